/*
 * Sends initialise and reset messages through an object hierarchy, depth first, with ChildrenOf
 * listing each level for both walks.
 */
#include "Game/Base/QZ_GameWorld.h"

#include "Game/Base/GameMessages.h"
#include "Game/Base/GameRegistration.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;

QZ_GameWorld::~QZ_GameWorld() = default;

void QZ_GameWorld::SendMessageInitialize(const Ref<OrvexEngine::GameObject>& go)
{
    // The children are copied into a list first, so a handler that reparents an object does not
    // upset this loop.
    for (const Ref<OrvexEngine::GameObject>& child : ChildrenOf(go))
        SendMessageInitialize(child);
    SendGameMessage(go, GameMessage::Initialize);
}

void QZ_GameWorld::SendMessageReset(const Ref<OrvexEngine::GameObject>& go)
{
    for (const Ref<OrvexEngine::GameObject>& child : ChildrenOf(go))
        SendMessageReset(child);
    // One object gets all three before the next gets any: a child has had its LateReset before its
    // parent's PreReset.
    SendGameMessage(go, GameMessage::PreReset);
    SendGameMessage(go, GameMessage::Reset);
    SendGameMessage(go, GameMessage::LateReset);
}

std::vector<Ref<OrvexEngine::GameObject>> QZ_GameWorld::ChildrenOf(const Ref<OrvexEngine::GameObject>& go)
{
    std::vector<Ref<OrvexEngine::GameObject>> children;
    Ref<OrvexEngine::Transform> transform = go->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); i++)
        children.push_back(transform->GetChild(i)->get_gameObject());
    return children;
}

ORVEX_SCRIPT_CLASS(QZ_GameWorld, GameRegistration::kModule, "", "QZ_GameWorld") {}
