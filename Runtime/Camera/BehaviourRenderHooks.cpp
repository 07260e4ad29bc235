/*
 * Gives script behaviours their place in rendering through a table of three function pointers. One
 * hook registers a node with the render manager that calls the behaviour back, and hands the link
 * holding it to the caller. The other two look up the camera on the behaviour's game object and
 * add or remove an image filter that leads back to the behaviour's own filter method.
 */
#include "Runtime/Camera/BehaviourRenderHooks.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/MonoBehaviour.h"

namespace
{
class ManagerLink : public RenderObjectLink
{
public:
    // The callback holds a reference to the behaviour, so the link must not outlive it.
    explicit ManagerLink(MonoBehaviour& behaviour)
        : m_Node([&behaviour] { behaviour.CallOnRenderObject(); })
    {
    }
    RenderObjectCallbackNode m_Node;
};

std::unique_ptr<RenderObjectLink> LinkRenderObject(MonoBehaviour& behaviour)
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr)
        return nullptr;
    // The node is registered where it lies in the heap object, so its address stays put when the
    // pointer moves to the caller.
    auto link = std::make_unique<ManagerLink>(behaviour);
    manager->AddOnRenderObject(link->m_Node);
    return link;
}

void RunScriptFilter(Object* component, RenderTexture* source, RenderTexture* destination)
{
    // ScriptFilter stores a MonoBehaviour as the component, which makes the cast valid.
    static_cast<MonoBehaviour*>(component)->RenderImageFilter(source, destination);
}

Camera* CameraOf(MonoBehaviour& behaviour)
{
    GameObject* go = behaviour.GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<Camera>() : nullptr;
}

ImageFilter ScriptFilter(MonoBehaviour& behaviour, bool transformsToLDR, bool afterOpaque)
{
    ImageFilter filter;
    filter.component = &behaviour;
    filter.callback = &RunScriptFilter;
    filter.transformsToLDR = transformsToLDR;
    filter.afterOpaque = afterOpaque;
    return filter;
}

void AddImageFilter(MonoBehaviour& behaviour, bool transformsToLDR, bool afterOpaque)
{
    // Without a camera on the object the request is dropped.
    if (Camera* camera = CameraOf(behaviour))
        camera->AddImageFilter(ScriptFilter(behaviour, transformsToLDR, afterOpaque));
}

void RemoveImageFilter(MonoBehaviour& behaviour)
{
    if (Camera* camera = CameraOf(behaviour))
        camera->RemoveImageFilter(ScriptFilter(behaviour, false, false));
}
} // namespace

void InstallBehaviourRenderHooks()
{
    MonoBehaviourRenderHooks hooks;
    hooks.linkRenderObject = &LinkRenderObject;
    hooks.addImageFilter = &AddImageFilter;
    hooks.removeImageFilter = &RemoveImageFilter;
    SetMonoBehaviourRenderHooks(hooks);
}
