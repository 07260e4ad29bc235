/*
 * Keeps one pool for each list type and destroys objects in the way the running mode allows. Get
 * and Release of either pool reach the same static through ListPoolOf, which empties a list as it
 * comes back, so idle lists hold no references.
 */
#include "ScriptAPI/UI/ListPool.h"

#include "Host/ScriptRuntime/Invocation.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/Transform.h"
#include "ScriptAPI/UI/ObjectPool.h"

namespace SR = ScriptRuntime;
using ScriptRuntime::Ref;

namespace OrvexEngine
{
namespace UI
{
namespace
{
template <class List>
ObjectPool<Ref<List>>& ListPoolOf()
{
    // Lives for the whole run, as the pooled lists do.
    static auto* pool =
        new ObjectPool<Ref<List>>([] { return SR::New<List>(); }, nullptr, [](Ref<List>& list) { list->Clear(); });
    return *pool;
}
} // namespace

Ref<CanvasList> CanvasListPool::Get()
{
    return ListPoolOf<CanvasList>().Get();
}

void CanvasListPool::Release(Ref<CanvasList> list)
{
    ListPoolOf<CanvasList>().Release(std::move(list));
}

Ref<ComponentList> ComponentListPool::Get()
{
    return ListPoolOf<ComponentList>().Get();
}

void ComponentListPool::Release(Ref<ComponentList> list)
{
    ListPoolOf<ComponentList>().Release(std::move(list));
}

void Misc::Destroy(Ref<OrvexEngine::Object> obj)
{
    // A null or already destroyed object converts to false and is left alone.
    if (!OrvexEngine::Object::op_Implicit(obj))
        return;
    if (Application::get_isPlaying())
    {
        // Destroy takes effect late, so detaching at once keeps the former parent from still
        // counting this child.
        if (Ref<GameObject> go = SR::As<GameObject>(obj))
            go->get_transform()->set_parent(nullptr);
        OrvexEngine::Object::Destroy(obj);
    }
    else
        OrvexEngine::Object::DestroyImmediate(obj);
}

void Misc::DestroyImmediate(Ref<OrvexEngine::Object> obj)
{
    if (!OrvexEngine::Object::op_Implicit(obj))
        return;
    // The editor destroys at once even in play mode.
    if (Application::get_isEditor())
        OrvexEngine::Object::DestroyImmediate(obj);
    else
        OrvexEngine::Object::Destroy(obj);
}
} // namespace UI
} // namespace OrvexEngine
