#pragma once

// Pooled lists of canvases and of components, taken for one query and given
// back; and the destroy helpers that suit play mode and the player.

#include "Host/ScriptRuntime/ManagedList.h"
#include "ScriptAPI/Canvas.h"
#include "ScriptAPI/Component.h"

namespace OrvexEngine
{
namespace UI
{
using CanvasList = ScriptRuntime::List<Ref<Canvas>>;
using ComponentList = ScriptRuntime::List<Ref<Component>>;

// A taken list comes out empty; a released list is emptied. Callers give back
// every list they take and do not use it afterwards.
struct CanvasListPool
{
    static Ref<CanvasList> Get();
    static void Release(Ref<CanvasList> list);
};

struct ComponentListPool
{
    static Ref<ComponentList> Get();
    static void Release(Ref<ComponentList> list);
};

struct Misc
{
    // In play mode a game object is first detached from its parent, then
    // destroyed at the end of the frame; outside play mode at once.
    static void Destroy(Ref<OrvexEngine::Object> obj);
    // The player destroys at the end of the frame.
    static void DestroyImmediate(Ref<OrvexEngine::Object> obj);
};
} // namespace UI
} // namespace OrvexEngine
