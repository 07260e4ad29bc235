/*
 * Answers script queries about displays and keeps the list of Display objects. A query goes from a
 * Display method through its internal call slot to a Display_ function, which calls whatever
 * platform function is installed. In the other direction, UpdateDisplayListInEngine passes screen
 * handles to the script method that rebuilds the list. The static list starts as a single
 * placeholder on first access and is replaced whole by RecreateDisplayList. That method doesn't
 * notify listeners; FireDisplaysUpdated is a separate step and should follow it if they are to see
 * the new list.
 */
#include "ScriptAPI/Display.h"

#include <algorithm>
#include <mutex>

#include "Runtime/Mono/CommonScriptClasses.h"
#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace SR = ScriptRuntime;

namespace OrvexEngine
{
namespace
{
// Guards gDisplayServices, so a reader gets its three pointers from one installation and never a
// mixture of two.
std::mutex gDisplayServicesMutex;
DisplayPlatformServices gDisplayServices;

// Returns a copy, so the platform function runs after the lock is released and may itself install
// new services without deadlocking. A call already under way can still use the previous function,
// which therefore has to stay callable after a replacement.
DisplayPlatformServices DisplayServices()
{
    std::lock_guard<std::mutex> lock(gDisplayServicesMutex);
    return gDisplayServices;
}

void Display_GetSurfaceSize(intptr_t handle, int32_t* width, int32_t* height)
{
    // The zeros are the answer when no size function is installed.
    unsigned w = 0, h = 0;
    if (auto get = DisplayServices().getSurfaceSize)
        get(uintptr_t(handle), &w, &h);
    *width = int32_t(w);
    *height = int32_t(h);
}
// Rendering and system sizes are the same surface size on this device.
void Display_GetRenderingExtImpl(intptr_t handle, int32_t* width, int32_t* height)
{
    Display_GetSurfaceSize(handle, width, height);
}
void Display_GetSystemExtImpl(intptr_t handle, int32_t* width, int32_t* height)
{
    Display_GetSurfaceSize(handle, width, height);
}
void Display_GetRenderingBuffersImpl(intptr_t handle, RenderBuffer* color, RenderBuffer* depth)
{
    // Both outputs are written in every case; without a platform function they hold null surfaces.
    // The texture instance ID is 0 and the surface address travels in m_BufferPtr.
    void* colorSurface = nullptr;
    void* depthSurface = nullptr;
    if (auto get = DisplayServices().getRenderBuffers)
        get(uintptr_t(handle), &colorSurface, &depthSurface);
    *color = RenderBuffer{0, intptr_t(colorSurface)};
    *depth = RenderBuffer{0, intptr_t(depthSurface)};
}
// Every connected display is already active.
void Display_ActivateDisplayImpl(intptr_t) {}
// Without an installed function the request is dropped silently.
void Display_SetRenderingResolutionImpl(intptr_t handle, int32_t w, int32_t h)
{
    if (auto set = DisplayServices().setRenderingResolution)
        set(uintptr_t(handle), w, h);
}

// One name yields both halves of a registration: GetSystemExtImpl gives the script name
// "OrvexEngine.Display::GetSystemExtImpl" and the function Display_GetSystemExtImpl. The two must
// keep matching names for this to compile.
#define DISPLAY_CALL(name) ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Display::" #name, Display_##name)
DISPLAY_CALL(GetRenderingExtImpl);
DISPLAY_CALL(GetSystemExtImpl);
DISPLAY_CALL(GetRenderingBuffersImpl);
DISPLAY_CALL(ActivateDisplayImpl);
DISPLAY_CALL(SetRenderingResolutionImpl);
#undef DISPLAY_CALL

// In these signatures "&" marks a by-reference parameter, matching a pointer in the C++ function:
// System.Int32& pairs with int32_t*. The text has to be kept in step with the function by hand.
InternalCallSlot<decltype(&Display_GetRenderingExtImpl)> gGetRenderingExt(
    "OrvexEngine.Display::GetRenderingExtImpl(System.IntPtr,System.Int32&,System.Int32&)");
InternalCallSlot<decltype(&Display_GetSystemExtImpl)> gGetSystemExt(
    "OrvexEngine.Display::GetSystemExtImpl(System.IntPtr,System.Int32&,System.Int32&)");
InternalCallSlot<decltype(&Display_GetRenderingBuffersImpl)> gGetRenderingBuffers(
    "OrvexEngine.Display::GetRenderingBuffersImpl(System.IntPtr,OrvexEngine.RenderBuffer&,OrvexEngine.RenderBuffer&)");
InternalCallSlot<decltype(&Display_ActivateDisplayImpl)> gActivateDisplay(
    "OrvexEngine.Display::ActivateDisplayImpl(System.IntPtr)");
InternalCallSlot<decltype(&Display_SetRenderingResolutionImpl)> gSetRenderingResolution(
    "OrvexEngine.Display::SetRenderingResolutionImpl(System.IntPtr,System.Int32,System.Int32)");

// The static constructor's list: one placeholder display with handle zero.
void EnsureDisplayList()
{
    // RecreateDisplayList fills the same field, so screens reported before the first script access
    // are not overwritten by the placeholder.
    if (Display::displays)
        return;
    // One object serves as both the list's only entry and the main display, so the two agree from
    // the start.
    Ref<Display> placeholder = Display::New(0);
    auto list = SR::ArrayRef<Ref<Display>>::New(1);
    list->SetRef(0, placeholder);
    Display::displays = list;
    Display::_mainDisplay = placeholder;
}
} // namespace

// Replaces the whole set: an entry left null in services removes the function installed before it.
void SetDisplayPlatformServices(const DisplayPlatformServices& services)
{
    std::lock_guard<std::mutex> lock(gDisplayServicesMutex);
    gDisplayServices = services;
}

void UpdateDisplayListInEngine(const std::vector<uintptr_t>& screens)
{
    // A null method or an absent manager means there is no script side to tell, and the update is
    // dropped, not queued.
    ScriptingMethodPtr recreate = GetCommonScriptClasses().Display_RecreateDisplayList;
    if (GetMonoManagerIfPresent() == nullptr || recreate == nullptr)
        return;
    // Order is preserved, since the receiver takes the first handle as the main display.
    auto handles = SR::ArrayRef<intptr_t>::New(screens.size());
    for (size_t i = 0; i < screens.size(); ++i)
        handles[i] = intptr_t(screens[i]);
    ScriptingInvocation invocation(recreate);
    invocation.AddArray(handles.Get());
    invocation.Invoke();
}

// ---------------------------------------------------------------------------
// DisplaysUpdatedDelegate

Ref<DisplaysUpdatedDelegate> DisplaysUpdatedDelegate::Create(Target target)
{
    // The counter is shared by all delegates and incremented before use, so the first id is 1. Ids
    // are needed because std::function objects can't be compared with each other.
    static uint64_t sNextId = 0;
    Ref<DisplaysUpdatedDelegate> callback = SR::New<DisplaysUpdatedDelegate>();
    callback->m_Targets.push_back({++sNextId, std::move(target)});
    return callback;
}

Ref<DisplaysUpdatedDelegate> DisplaysUpdatedDelegate::Combine(Ref<DisplaysUpdatedDelegate> a,
                                                              Ref<DisplaysUpdatedDelegate> b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    // Builds a new delegate and leaves a and b unchanged. Entries keep their ids, which is what
    // lets Remove find them later: [1,2] with [3] gives [1,2,3].
    Ref<DisplaysUpdatedDelegate> combined = SR::New<DisplaysUpdatedDelegate>();
    combined->m_Targets = a->m_Targets;
    combined->m_Targets.insert(combined->m_Targets.end(), b->m_Targets.begin(), b->m_Targets.end());
    return combined;
}

Ref<DisplaysUpdatedDelegate> DisplaysUpdatedDelegate::Remove(Ref<DisplaysUpdatedDelegate> a,
                                                             Ref<DisplaysUpdatedDelegate> b)
{
    // Nothing can be removed in these cases; a list longer than a can't occur inside it.
    if (!a || !b || b->m_Targets.empty() || b->m_Targets.size() > a->m_Targets.size())
        return a;
    const auto same = [](const Entry& x, const Entry& y) { return x.id == y.id; };
    // The last run of b's targets goes, as the class library's removal does.
    auto found =
        std::find_end(a->m_Targets.begin(), a->m_Targets.end(), b->m_Targets.begin(), b->m_Targets.end(), same);
    // The run must be contiguous and in order: removing [1,3] from [1,2,3] finds nothing and
    // returns a itself.
    if (found == a->m_Targets.end())
        return a;
    // A match of equal length covers everything. Null, and not an empty delegate, is what
    // FireDisplaysUpdated tests for.
    if (a->m_Targets.size() == b->m_Targets.size())
        return nullptr;
    // Joins what lies before and after the run. With a = [1,2,3,2,4] and b = [2], found is index
    // 3, so [1,2,3] and [4] give [1,2,3,4].
    Ref<DisplaysUpdatedDelegate> rest = SR::New<DisplaysUpdatedDelegate>();
    rest->m_Targets.assign(a->m_Targets.begin(), found);
    rest->m_Targets.insert(rest->m_Targets.end(), found + std::ptrdiff_t(b->m_Targets.size()), a->m_Targets.end());
    return rest;
}

void DisplaysUpdatedDelegate::Invoke()
{
    // A copy: a listener may change the list while it runs.
    const std::vector<Entry> targets = m_Targets;
    // Empty targets are skipped because calling an empty std::function throws. An exception from
    // one target ends the loop, and later targets don't run.
    for (const Entry& entry : targets)
        if (entry.target)
            entry.target();
}

// ---------------------------------------------------------------------------
// Display

Ref<Display> Display::New(intptr_t handle)
{
    Ref<Display> display = SR::New<Display>();
    display->nativeDisplay = handle;
    return display;
}

// A list fetched earlier doesn't follow a rebuild, which installs a new array, so callers should
// ask again after an update.
SR::ArrayRef<Ref<Display>> Display::get_displays()
{
    EnsureDisplayList();
    return displays;
}

Ref<Display> Display::get_main()
{
    // Needed although the list isn't returned: _mainDisplay is set together with it.
    EnsureDisplayList();
    return _mainDisplay;
}

void Display::add_onDisplaysUpdated(Ref<DisplaysUpdatedDelegate> value)
{
    onDisplaysUpdated = DisplaysUpdatedDelegate::Combine(onDisplaysUpdated, std::move(value));
}

// Matching is by id, so the caller must pass the delegate it added; a second Create around the
// same function has a new id and removes nothing.
void Display::remove_onDisplaysUpdated(Ref<DisplaysUpdatedDelegate> value)
{
    onDisplaysUpdated = DisplaysUpdatedDelegate::Remove(onDisplaysUpdated, std::move(value));
}

// The internal call fills both extents, and each getter keeps one. Width and height are therefore
// two separate queries, and a resize between them can give a mixed pair.
int32_t Display::get_renderingWidth()
{
    int32_t w = 0, h = 0;
    gGetRenderingExt.Get()(nativeDisplay, &w, &h);
    return w;
}
int32_t Display::get_renderingHeight()
{
    int32_t w = 0, h = 0;
    gGetRenderingExt.Get()(nativeDisplay, &w, &h);
    return h;
}
int32_t Display::get_systemWidth()
{
    int32_t w = 0, h = 0;
    gGetSystemExt.Get()(nativeDisplay, &w, &h);
    return w;
}
int32_t Display::get_systemHeight()
{
    int32_t w = 0, h = 0;
    gGetSystemExt.Get()(nativeDisplay, &w, &h);
    return h;
}
// Fetches both surfaces because the call has no form for just one; get_depthBuffer does the same
// and keeps the other.
RenderBuffer Display::get_colorBuffer()
{
    RenderBuffer color{}, depth{};
    gGetRenderingBuffers.Get()(nativeDisplay, &color, &depth);
    return color;
}
RenderBuffer Display::get_depthBuffer()
{
    RenderBuffer color{}, depth{};
    gGetRenderingBuffers.Get()(nativeDisplay, &color, &depth);
    return depth;
}
void Display::Activate()
{
    gActivateDisplay.Get()(nativeDisplay);
}
void Display::SetRenderingResolution(int32_t w, int32_t h)
{
    gSetRenderingResolution.Get()(nativeDisplay, w, h);
}

// The parameter hides the field of the same name. Each rebuild creates new Display objects, even
// for handles seen before, so scripts holding an old Display keep the old object. Handles {5,9}
// give two entries, with the one for 5 as main.
void Display::RecreateDisplayList(SR::ArrayRef<intptr_t> nativeDisplay)
{
    // A null array counts as an empty one.
    const size_t count = nativeDisplay ? nativeDisplay.Length() : 0;
    auto list = SR::ArrayRef<Ref<Display>>::New(count);
    std::vector<Ref<Display>> made;
    for (size_t i = 0; i < count; ++i)
    {
        made.push_back(Display::New(nativeDisplay[i]));
        list->SetRef(i, made.back());
    }
    // Assigned before the check below, so an empty input leaves displays empty and _mainDisplay as
    // it was when the exception is raised.
    displays = list;
    // The runtime's checked read: an empty list raises IndexOutOfRangeException.
    list->At<void*>(0);
    _mainDisplay = made[0];
}

void Display::FireDisplaysUpdated()
{
    // Works on the delegate read at the start: listeners added or removed during the run take
    // effect at the next firing.
    if (Ref<DisplaysUpdatedDelegate> listeners = onDisplaysUpdated)
        listeners->Invoke();
}
} // namespace OrvexEngine

ORVEX_SCRIPT_CLASS(OrvexEngine::RenderBuffer, "OrvexEngine.dll", "OrvexEngine", "RenderBuffer")
{
    using OrvexEngine::RenderBuffer;
    c.Field("m_RenderTextureInstanceID", &RenderBuffer::m_RenderTextureInstanceID, SR::FieldAttr::Private);
    c.Field("m_BufferPtr", &RenderBuffer::m_BufferPtr, SR::FieldAttr::Private);
}

// Only Invoke is registered; Create, Combine and Remove are reached from C++, for instance by the
// add and remove accessors of Display.
ORVEX_SCRIPT_CLASS(OrvexEngine::DisplaysUpdatedDelegate, "OrvexEngine.dll", "OrvexEngine", "DisplaysUpdatedDelegate")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Method<&OrvexEngine::DisplaysUpdatedDelegate::Invoke>("Invoke");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Display, "OrvexEngine.dll", "OrvexEngine", "Display")
{
    using OrvexEngine::Display;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Field("nativeDisplay", &Display::nativeDisplay, SR::FieldAttr::Private);
    c.StaticField("displays", &Display::displays);
    c.StaticField("_mainDisplay", &Display::_mainDisplay, SR::FieldAttr::Private);
    c.StaticField("onDisplaysUpdated", &Display::onDisplaysUpdated, SR::FieldAttr::Private);
    c.Method<&Display::get_displays>("get_displays");
    c.Method<&Display::get_main>("get_main");
    c.Method<&Display::add_onDisplaysUpdated>("add_onDisplaysUpdated");
    c.Method<&Display::remove_onDisplaysUpdated>("remove_onDisplaysUpdated");
    c.Method<&Display::get_renderingWidth>("get_renderingWidth");
    c.Method<&Display::get_renderingHeight>("get_renderingHeight");
    c.Method<&Display::get_systemWidth>("get_systemWidth");
    c.Method<&Display::get_systemHeight>("get_systemHeight");
    c.Method<&Display::get_colorBuffer>("get_colorBuffer");
    c.Method<&Display::get_depthBuffer>("get_depthBuffer");
    c.Method<&Display::Activate>("Activate");
    c.Method<&Display::SetRenderingResolution>("SetRenderingResolution");
    // Private to scripts, as these two are entry points for the engine. UpdateDisplayListInEngine
    // invokes its target through a method pointer, not through a C++ call.
    c.Method<&Display::RecreateDisplayList>("RecreateDisplayList", SR::MethodAttr::Private);
    c.Method<&Display::FireDisplaysUpdated>("FireDisplaysUpdated", SR::MethodAttr::Private);
}
