// The world manager's objects: creation from prefabs (initialise and reset
// messages, children first, then registration), the logic registry, the
// persistence tests, and destruction, one object or every non-persistent one.

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameTrace.h"
#include "Game/Base/QZ_HudItem.h"
#include "Game/Base/TextOrder.h"
#include "Game/LevelObjects/QZ_LogicParticle.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_Physics.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/SpriteKit/SpriteAnimationPump.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/Terrain/QZ_Paint.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Quaternion;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

// ---- Creation ---------------------------------------------------------------------------

Ref<OrvexEngine::GameObject> QZ_GameWorldManager::CreateGameObject(Ref<OrvexEngine::Object> prefab)
{
    return CreateGameObject(prefab, Vector3(0.0f, 0.0f, 0.0f), Quaternion::get_identity(), true);
}

Ref<OrvexEngine::GameObject> QZ_GameWorldManager::CreateGameObject(Ref<OrvexEngine::Object> prefab, Vector3 pos)
{
    return CreateGameObject(prefab, pos, Quaternion::get_identity(), true);
}

Ref<OrvexEngine::GameObject> QZ_GameWorldManager::CreateGameObject(Ref<OrvexEngine::Object> prefab, Vector3 pos,
                                                                   Quaternion rot, bool reset)
{
    Ref<OrvexEngine::GameObject> go = ScriptRuntime::Cast<OrvexEngine::GameObject>(
        Ref<ScriptRuntime::Object>(OrvexEngine::Object::Instantiate(prefab, pos, rot).Get()));
    if (debugging)
        OrvexEngine::Debug::Log(Game::Text("CreateGameObject " + Game::Utf8(prefab->get_name())));
    if (Ref<OrvexEngine::Renderer> renderer = go->GetComponent<OrvexEngine::Renderer>())
    {
        renderer->set_castShadows(false);
        renderer->set_receiveShadows(false);
    }
    SendMessageInitialize(go);
    if (reset)
        SendMessageReset(go);
    AddGameWorldManagerStuff(go);
    return go;
}

void QZ_GameWorldManager::RecycleGameObject(Ref<OrvexEngine::GameObject> go, Vector3 position, Quaternion rotation)
{
    Ref<OrvexEngine::Transform> transform = go->get_transform();
    transform->set_position(position);
    transform->set_rotation(rotation);
    SendMessageReset(go);
}

void QZ_GameWorldManager::AddGameWorldManagerStuff(Ref<OrvexEngine::GameObject> go)
{
    if (!canStartUpdating)
        return;
    audioManager->AddGameObjectVoice(go);
    audioManager->AddGameObjectFx(go);
    if (Ref<QZ_Logic> logic = go->GetComponent<QZ_Logic>())
        AddLogicObject(logic, true);
    for (const Ref<OrvexEngine::GameObject>& child : ChildrenOf(go))
        AddGameWorldManagerStuff(child);
}

// ---- The logic registry ------------------------------------------------------------------

void QZ_GameWorldManager::AddLogicObject(Ref<QZ_Logic> logic, bool hasToSort)
{
    for (int32_t i = 0; i < logicObjects->Count(); i++)
        if ((*logicObjects)[i] == logic)
            return;
    logicObjects->Add(logic);
    if (hasToSort)
        hasToSortLogicObjects = true;
}

void QZ_GameWorldManager::RemoveLogicObject(Ref<QZ_Logic> logic)
{
    for (int32_t i = 0; i < logicObjects->Count(); i++)
        if ((*logicObjects)[i] == logic)
        {
            logicObjects->RemoveAt(i);
            return;
        }
}

void QZ_GameWorldManager::SortLogicObjects()
{
    // Each name is read once; the order is ordinal and stable, so equal names
    // keep their registration order on every machine.
    std::vector<std::pair<Ref<ScriptRuntime::String>, Ref<QZ_Logic>>> keyed;
    keyed.reserve(size_t(logicObjects->Count()));
    for (int32_t i = 0; i < logicObjects->Count(); i++)
    {
        const Ref<QZ_Logic>& logic = (*logicObjects)[i];
        keyed.emplace_back(Game::Alive(logic) ? logic->get_name() : nullptr, logic);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b)
                     {
                         if (!a.first || !b.first)
                             return a.first && !b.first; // destroyed objects go last
                         return Game::CompareOrdinal(a.first, b.first) < 0;
                     });
    for (size_t i = 0; i < keyed.size(); i++)
        (*logicObjects)[int32_t(i)] = keyed[i].second;
}

// ---- Persistence --------------------------------------------------------------------------

Ref<OrvexEngine::GameObject> QZ_GameWorldManager::RootOf(const Ref<OrvexEngine::GameObject>& go)
{
    Ref<OrvexEngine::Transform> transform = go->get_transform();
    while (Ref<OrvexEngine::Transform> parent = transform->get_parent())
        transform = parent;
    return transform->get_gameObject();
}

namespace
{
// The tests below on a root found already (RootOf of a root is the root).
bool RootBelongsToCamera(const Ref<OrvexEngine::GameObject>& root)
{
    return root->GetComponent<QZ_GameCamera>() || root->GetComponent<QZ_PaintingsCamera>();
}

bool RootIsHudElementCloneFromPersistent(const Ref<OrvexEngine::GameObject>& root)
{
    Ref<QZ_HudItem> element = root->GetComponent<QZ_HudItem>();
    if (!element || !element->IsCopy())
        return false;
    Ref<QZ_HudItem> source = element->GetHudItemSyncedFrom();
    return Game::Alive(source) && QZ_GameWorldManager::IsPersistent(source->get_gameObject());
}

bool RootIsParticle(const Ref<OrvexEngine::GameObject>& root)
{
    Ref<QZ_LogicParticle> particle = root->GetComponent<QZ_LogicParticle>();
    return particle && particle->IsPersistent();
}
} // namespace

bool QZ_GameWorldManager::BelongsToCamera(const Ref<OrvexEngine::GameObject>& go)
{
    return RootBelongsToCamera(RootOf(go));
}

bool QZ_GameWorldManager::BelongsToPersistentManager(const Ref<OrvexEngine::GameObject>& go)
{
    return static_cast<bool>(RootOf(go)->GetComponent<QZ_Manager>());
}

bool QZ_GameWorldManager::IsSong(const Ref<OrvexEngine::GameObject>& go)
{
    return static_cast<bool>(RootOf(go)->GetComponent<QZ_Song>());
}

bool QZ_GameWorldManager::IsVoice(const Ref<OrvexEngine::GameObject>& go)
{
    return static_cast<bool>(RootOf(go)->GetComponent<QZ_Voice>());
}

bool QZ_GameWorldManager::IsSpriteAnimationPump(const Ref<OrvexEngine::GameObject>& go)
{
    return static_cast<bool>(go->GetComponent<SpriteAnimationPump>());
}

bool QZ_GameWorldManager::IsHudElementCloneFromPersistent(const Ref<OrvexEngine::GameObject>& go)
{
    return RootIsHudElementCloneFromPersistent(RootOf(go));
}

bool QZ_GameWorldManager::IsAudioHandler(const Ref<OrvexEngine::GameObject>& go)
{
    return static_cast<bool>(RootOf(go)->GetComponent<QZ_AudioSourceHandler>());
}

bool QZ_GameWorldManager::IsParticle(const Ref<OrvexEngine::GameObject>& go)
{
    return RootIsParticle(RootOf(go));
}

bool QZ_GameWorldManager::IsPaint(const Ref<OrvexEngine::GameObject>& go)
{
    return static_cast<bool>(RootOf(go)->GetComponent<QZ_Paint>());
}

bool QZ_GameWorldManager::BelongsToBorn(const Ref<OrvexEngine::GameObject>& go)
{
    return static_cast<bool>(RootOf(go)->GetComponent<QZ_LogicBorn>());
}

bool QZ_GameWorldManager::IsMiniGameController(const Ref<OrvexEngine::GameObject>& go)
{
    Ref<QZ_Manager> manager = go->GetComponent<QZ_Manager>();
    return manager && manager->IsMinigameController();
}

namespace
{
// What IsPersistent asks of the root of an object, kept for the other objects
// under the same root while a level reset walks them: the walk destroys
// objects of the root's own tree only, which changes none of the root's
// components. Only whether it is a copy of a persistent hud element hangs on
// another object; that is asked again each time it keeps the root.
struct RootPersistence
{
    Ref<OrvexEngine::GameObject> root;
    int8_t keptByItsComponents = -1; // camera, manager, song or voice; -1 not asked yet
    int8_t keptOtherwise = -1;       // audio handler or persistent particle, when no hud copy
};

bool IsPersistentUnder(const Ref<OrvexEngine::GameObject>& go, RootPersistence& known)
{
    // The tests in the order of the ones above; all but the pump's ask the root.
    if (!known.root)
        known.root = QZ_GameWorldManager::RootOf(go);
    const Ref<OrvexEngine::GameObject>& root = known.root;
    if (known.keptByItsComponents < 0)
        known.keptByItsComponents = RootBelongsToCamera(root) || root->GetComponent<QZ_Manager>() ||
                                    root->GetComponent<QZ_Song>() || root->GetComponent<QZ_Voice>();
    if (known.keptByItsComponents || QZ_GameWorldManager::IsSpriteAnimationPump(go))
        return true;
    if (known.keptOtherwise < 0)
    {
        if (RootIsHudElementCloneFromPersistent(root))
            return true;
        known.keptOtherwise = root->GetComponent<QZ_AudioSourceHandler>() || RootIsParticle(root);
    }
    return known.keptOtherwise;
}

// Objects a pass over every object has walked and kept under a root that its
// own components keep: such a root keeps every object under it, and its
// minigame controllers went at that walk, so walking one of them again
// destroys nothing. The pass lists children before their parents, so most
// of them come again as a parent's children. Each is held, so that no other
// object takes its address during the pass.
struct KeptForGood
{
    std::unordered_set<const OrvexEngine::GameObject*> objects;
    std::vector<Ref<OrvexEngine::GameObject>> held;

    bool Has(const Ref<OrvexEngine::GameObject>& go) const { return objects.count(go.Get()) != 0; }
    void Add(const Ref<OrvexEngine::GameObject>& go)
    {
        if (objects.insert(go.Get()).second)
            held.push_back(go);
    }
};

// The objects of the tree from `go` (its children first) that are not
// persistent, and minigame controllers, are destroyed; true when `go` was.
bool DestroyTreeIfNotPersistent(const Ref<OrvexEngine::GameObject>& go, RootPersistence& known,
                                KeptForGood* keptForGood)
{
    if (!Game::Alive(go))
        return false;
    Ref<OrvexEngine::Transform> transform = go->get_transform();
    for (int32_t i = 0; i < transform->get_childCount();)
    {
        // A child destroyed at once has left the list: the same index holds the next one.
        const Ref<OrvexEngine::GameObject> child = transform->GetChild(i)->get_gameObject();
        if ((keptForGood != nullptr && keptForGood->Has(child)) ||
            !DestroyTreeIfNotPersistent(child, known, keptForGood))
            i++;
    }
    if (Game::Alive(go) && (!IsPersistentUnder(go, known) || QZ_GameWorldManager::IsMiniGameController(go)))
    {
        OrvexEngine::Object::DestroyImmediate(Ref<OrvexEngine::Object>(go));
        return true;
    }
    if (keptForGood != nullptr && known.keptByItsComponents == 1 && Game::Alive(go))
        keptForGood->Add(go);
    return false;
}
} // namespace

bool QZ_GameWorldManager::IsPersistent(const Ref<OrvexEngine::GameObject>& go)
{
    RootPersistence known;
    return IsPersistentUnder(go, known);
}

// ---- Destruction ------------------------------------------------------------------------------

void QZ_GameWorldManager::DisactivateGameObject(Ref<OrvexEngine::GameObject> go)
{
    go->SetActive(false);
    for (const Ref<OrvexEngine::GameObject>& child : ChildrenOf(go))
        DisactivateGameObject(child);
}

void QZ_GameWorldManager::DestroyGameObject(Ref<OrvexEngine::GameObject> go, bool immediate)
{
    if (!Game::Alive(go))
        return;
    // The children as they are now: an immediate destruction takes each out
    // of the parent's list while the list is walked.
    for (const Ref<OrvexEngine::GameObject>& child : ChildrenOf(go))
        DestroyGameObject(child, immediate);
    if (Ref<QZ_Physics> body = go->GetComponent<QZ_Physics>())
        physicsManager->RemovePhysicsObjectFromManager(body);
    if (Ref<QZ_Logic> logic = go->GetComponent<QZ_Logic>())
        RemoveLogicObject(logic);
    audioManager->RemoveGameObjectFx(go);
    audioManager->RemoveGameObjectVoice(go);
    if (immediate)
        OrvexEngine::Object::DestroyImmediate(Ref<OrvexEngine::Object>(go));
    else
        OrvexEngine::Object::Destroy(Ref<OrvexEngine::Object>(go));
}

bool QZ_GameWorldManager::DestroyGameObjectAndSonsIfNotPersistent(Ref<OrvexEngine::GameObject> go)
{
    RootPersistence known;
    return DestroyTreeIfNotPersistent(go, known, nullptr);
}

void QZ_GameWorldManager::DestroyAllNonPersistentGameObjects()
{
    GameTrace::Record("world.DestroyAllNonPersistentGameObjects");
    logicObjects->Clear();
    brushManager->ReleaseBrushTextures();
    if (changeSongAfterLoadLevel || forceNoSoundsBetweenLoads)
        audioManager->StopSong();
    physicsManager->DeleteAllPaintingObjects(true);
    gameCamera->DestroyVoidObjects();
    // Every object comes in the list, children too: a tree walked already is
    // not walked again where that is sure to destroy nothing, and what a root
    // answers is kept for the pass. The pass destroys objects and asks no
    // root's components to change; a root that goes takes its whole tree.
    const std::vector<Ref<OrvexEngine::GameObject>> objects = Game::FindObjects<OrvexEngine::GameObject>();
    KeptForGood keptForGood;
    keptForGood.objects.reserve(objects.size());
    keptForGood.held.reserve(objects.size());
    std::unordered_map<const OrvexEngine::GameObject*, RootPersistence> roots;
    for (const Ref<OrvexEngine::GameObject>& go : objects)
        if (Game::Alive(go) && !keptForGood.Has(go))
        {
            Ref<OrvexEngine::GameObject> root = RootOf(go);
            RootPersistence& known = roots[root.Get()];
            if (!known.root)
                known.root = std::move(root);
            DestroyTreeIfNotPersistent(go, known, &keptForGood);
        }
}

void QZ_GameWorldManager::SendEndLevelMessageToAllGameObjects()
{
    GameTrace::Record("world.SendEndLevelMessageToAllGameObjects");
    for (const Ref<OrvexEngine::GameObject>& go : Game::FindObjects<OrvexEngine::GameObject>())
        if (Game::Alive(go))
            SendGameMessage(go, GameMessage::EndLevel);
}
