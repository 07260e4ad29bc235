/*
 * Answers the will-render message by writing a wind vector into the renderer's property block.
 * RegisterTreeClass hands over InitializeClass, which registers the handler, and the handler
 * forwards to OnWillRenderObject.
 */
#include "Runtime/Terrain/Tree.h"

#include "Runtime/Core/BaseClasses/CallbackList.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Geometry/WindSource.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

IMPLEMENT_CLASS(Tree)
IMPLEMENT_OBJECT_SERIALIZE(Tree)

namespace TreeCpp
{
void OnWillRenderObjectHandler(Object* receiver, int, MessageArgument&)
{
    static_cast<Tree*>(receiver)->OnWillRenderObject();
}
} // namespace TreeCpp

Tree::Tree(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode)
{
}

void Tree::InitializeClass()
{
    RegisterMessageHandler(ClassID(Tree), kOnWillRenderObject, &TreeCpp::OnWillRenderObjectHandler, 0);
}

void Tree::OnWillRenderObject()
{
    GameObject* object = GetGameObjectPtr();
    if (object == nullptr)
        return;
    // The lookup is by exact class, so a renderer of a derived class is not found and gets no
    // wind.
    auto* renderer = static_cast<MeshRenderer*>(object->QueryComponentExactClass(ClassID(MeshRenderer)));
    if (renderer == nullptr)
        return;
    const Vector4f wind = ComputeWindAtBounds(GetWindSourceList(), renderer->GetWorldAABB());
    // Only x, y and z form a direction and are turned; w is passed on as it is.
    const Vector3f local = object->GetTransform().InverseTransformDirection(Vector3f(wind.x, wind.y, wind.z));
    static const FastPropertyName windName("_Wind");
    ShaderPropertyBlock& block = renderer->GetOrCreatePropertyBlock();
    // Clearing drops whatever else the block held, leaving _Wind alone in it.
    block.Clear();
    const float value[4] = {local.x, local.y, local.z, wind.w};
    block.AddVector(windName.index, value);
    // Computed after the write, so that the hash matches the new contents.
    renderer->ComputeCustomPropertiesHash();
}

void RegisterTreeClass()
{
    if (!ClassCallbacksRegistered(Tree::kClassIDStatic))
        RegisterClassCallbacks(Tree::kClassIDStatic, Tree::RegisterClass, &Tree::InitializeClass, nullptr, nullptr);
}
