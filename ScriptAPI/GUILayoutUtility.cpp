/*
 * Turns the layout requests of a script run into rectangles, by way of trees kept per behaviour or
 * window id. Begin or BeginWindow picks the stored cache and points the working cache at it; in a
 * Layout event DoGetRect and OpenLayoutGroup then fill a new tree, which Layout or
 * LayoutFromEditorWindow measures and places. In later events the same calls walk the placed tree
 * by the cursors of its groups, so a run has to repeat the requests of the Layout run in the same
 * order. The working cache shares groups and stack with the stored one, but its topLevel moves to
 * whichever group is open. Opening and closing must balance, as both go through that stack.
 */
#include "ScriptAPI/GUILayoutUtility.h"

#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/GUIWindows/GUIWindow.h"
#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Player/GUIState.h"
#include "ScriptAPI/Event.h"
#include "ScriptAPI/GUIUtility.h"
#include "ScriptAPI/Mathf.h"
#include "ScriptAPI/Screen.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::LayoutCache, "OrvexEngine.dll", "OrvexEngine", "LayoutCache")
{
    using OrvexEngine::LayoutCache;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Field("topLevel", &LayoutCache::topLevel);
    c.Field("layoutGroups", &LayoutCache::layoutGroups);
    c.Field("windows", &LayoutCache::windows);
    c.Constructor(&LayoutCache::ScriptConstructor);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::LayoutedWindow, "OrvexEngine.dll", "OrvexEngine", "LayoutedWindow")
{
    using OrvexEngine::LayoutedWindow;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Field("func", &LayoutedWindow::func, SR::FieldAttr::Private);
    c.Field("screenRect", &LayoutedWindow::screenRect, SR::FieldAttr::Private);
    c.Field("options", &LayoutedWindow::options, SR::FieldAttr::Private);
    c.Field("style", &LayoutedWindow::style, SR::FieldAttr::Private);
    c.Method<&LayoutedWindow::DoWindow>("DoWindow");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::GUILayoutUtility, "OrvexEngine.dll", "OrvexEngine", "GUILayoutUtility")
{
    using OrvexEngine::GUIContent;
    using OrvexEngine::GUILayoutOptions;
    using OrvexEngine::GUILayoutUtility;
    using OrvexEngine::GUIStyle;
    using OrvexEngine::Rect;
    using OrvexEngine::Ref;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    // Static fields are registered by address. StoredLayouts, StoredWindows and Current return a
    // reference to a Ref on the heap that is not freed, so their addresses stay valid.
    c.StaticField("storedLayouts", &GUILayoutUtility::StoredLayouts(), SR::FieldAttr::Private);
    c.StaticField("storedWindows", &GUILayoutUtility::StoredWindows(), SR::FieldAttr::Private);
    c.StaticField("current", &GUILayoutUtility::Current(), SR::FieldAttr::Private);
    c.StaticField("kDummyRect", &GUILayoutUtility::kDummyRect, SR::FieldAttr::Private);
    c.StaticField("s_SpaceStyle", &GUILayoutUtility::s_SpaceStyle(), SR::FieldAttr::Private);
    c.Method<&GUILayoutUtility::SelectIDList>("SelectIDList", SR::MethodAttr::Private);
    c.Method<&GUILayoutUtility::Begin>("Begin", SR::MethodAttr::Private);
    c.Method<&GUILayoutUtility::BeginWindow>("BeginWindow", SR::MethodAttr::Private);
    c.Method<&GUILayoutUtility::Layout>("Layout", SR::MethodAttr::Private);
    c.Method<&GUILayoutUtility::LayoutFromEditorWindow>("LayoutFromEditorWindow", SR::MethodAttr::Private);
    c.Method<&GUILayoutUtility::LayoutFreeGroup>("LayoutFreeGroup", SR::MethodAttr::Private);
    c.Method<&GUILayoutUtility::LayoutSingleGroup>("LayoutSingleGroup", SR::MethodAttr::Private);
    // GetRect has two overloads, and the cast selects which one each registration means; a changed
    // parameter list has to be changed in the cast as well.
    c.Method<static_cast<Rect (*)(Ref<GUIContent>, Ref<GUIStyle>, GUILayoutOptions)>(&GUILayoutUtility::GetRect)>(
        "GetRect");
    c.Method<static_cast<Rect (*)(float, float, Ref<GUIStyle>, GUILayoutOptions)>(&GUILayoutUtility::GetRect)>(
        "GetRect");
    c.Method<&GUILayoutUtility::BeginLayoutGroup>("BeginLayoutGroup", SR::MethodAttr::Private);
    c.Method<&GUILayoutUtility::EndLayoutGroup>("EndLayoutGroup", SR::MethodAttr::Private);
    c.Method<&GUILayoutUtility::BeginLayoutArea>("BeginLayoutArea", SR::MethodAttr::Private);
    c.Method<&GUILayoutUtility::CreateGUILayoutGroupInstanceOfType>("CreateGUILayoutGroupInstanceOfType",
                                                                    SR::MethodAttr::Private);
    c.Method<&GUILayoutUtility::get_spaceStyle>("get_spaceStyle", SR::MethodAttr::Private);
    c.Method<&GUILayoutUtility::EndGroup>("EndGroup", SR::MethodAttr::Private);
    c.Method<&GUILayoutUtility::Internal_GetWindowRect>("Internal_GetWindowRect", SR::MethodAttr::Private);
    c.Method<&GUILayoutUtility::Internal_MoveWindow>("Internal_MoveWindow", SR::MethodAttr::Private);
}

namespace OrvexEngine
{
namespace
{
Rect GUILayoutUtility_Internal_GetWindowRect(int32_t windowID)
{
    const Rectf r = GetWindowRect(GetGUIState(), windowID);
    return Rect(r.x, r.y, r.width, r.height);
}
void GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow(int32_t windowID, const Rect* r)
{
    MoveWindow(GetGUIState(), windowID, Rectf(r->m_XMin, r->m_YMin, r->m_Width, r->m_Height));
}

// Registers the native function under its script name and declares the slot it is called through.
// The slot's type comes from decltype but the parameter list is written by hand, so a new
// parameter has to be changed in both.
#define LAYOUT_UTILITY_CALL(name, parameters)                                                                          \
    ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.GUILayoutUtility::" #name, GUILayoutUtility_##name);                       \
    InternalCallSlot<decltype(&GUILayoutUtility_##name)> gLayoutUtility_##name(                                        \
        "OrvexEngine.GUILayoutUtility::" #name parameters)
LAYOUT_UTILITY_CALL(Internal_GetWindowRect, "(System.Int32)");
LAYOUT_UTILITY_CALL(INTERNAL_CALL_Internal_MoveWindow, "(System.Int32,OrvexEngine.Rect&)");
#undef LAYOUT_UTILITY_CALL

// Asked afresh by each request instead of once per run, so a type that changes midway, for
// instance to Used, takes effect from the next request on.
EventType LayoutEventType()
{
    return Event::get_current()->get_type();
}

// Copies references, not trees: afterwards both caches name the same groups and the same stack
// object. Moving to.topLevel later leaves from.topLevel at its root, which is how a stored cache
// keeps its root while groups are opened.
void CopyLayoutCache(const LayoutCache& from, LayoutCache& to)
{
    to.topLevel = from.topLevel;
    to.layoutGroups = from.layoutGroups;
    to.windows = from.windows;
}

// Returns the static slot itself, made on first use. Callers that keep the reference therefore see
// later changes to the working cache.
Ref<LayoutCache>& WorkingCache()
{
    Ref<LayoutCache>& current = GUILayoutUtility::Current();
    if (!current)
        current = LayoutCache::New();
    return current;
}

// A behaviour or window whose control ids died takes its layout cache and the
// state objects of its controls with it.
void DropGUIOwner(int ownerID, bool isWindow, std::span<const ControlIDList::Entry> entries)
{
    Ref<GUILayoutUtility::Caches>& caches =
        isWindow ? GUILayoutUtility::StoredWindows() : GUILayoutUtility::StoredLayouts();
    // The working cache may still refer to the groups of the dropped cache; they then live on
    // until it is pointed at another tree.
    if (caches)
        caches->Remove(ownerID);
    for (const ControlIDList::Entry& entry : entries)
        GUIStateObjects::Forget(entry.id);
}

// Its constructor installs the handler during static initialisation, so the one instance below
// exists just for that effect.
struct GUIOwnerDropRegistration
{
    GUIOwnerDropRegistration() { SetGUIOwnerDroppedHandler(&DropGUIOwner); }
};
const GUIOwnerDropRegistration gGUIOwnerDropRegistration;
} // namespace

// ---- LayoutCache, LayoutedWindow ------------------------------------------------------------

void LayoutCache::ScriptConstructor()
{
    topLevel = GUILayoutGroup::New();
    layoutGroups = SR::New<OrvexEngineInternal::GenericStack>();
    // The root lies at the bottom of the stack, so that after a balanced open and close
    // EndLayoutGroup still finds a group to peek at.
    layoutGroups->Push(topLevel);
    windows = GUILayoutGroup::New();
}

Ref<LayoutCache> LayoutCache::New()
{
    Ref<LayoutCache> cache = SR::New<LayoutCache>();
    cache->ScriptConstructor();
    return cache;
}

// The content argument is accepted but not kept. Null options are allowed: DoWindow tests them
// before applying them.
Ref<LayoutedWindow> LayoutedWindow::New(Ref<WindowFunction> f, Rect screenRect, Ref<GUIContent>,
                                        GUILayoutOptions options, Ref<GUIStyle> style)
{
    Ref<LayoutedWindow> window = SR::New<LayoutedWindow>();
    window->func = std::move(f);
    window->screenRect = screenRect;
    window->options = std::move(options);
    window->style = std::move(style);
    return window;
}

void LayoutedWindow::DoWindow(int32_t windowID)
{
    // Relies on the working cache already standing at this window's root, as BeginWindow leaves
    // it.
    Ref<GUILayoutGroup> root = WorkingCache()->topLevel;
    if (LayoutEventType() == EventType::Layout)
    {
        root->resetCoords = true;
        root->rect = screenRect;
        if (options)
            root->ApplyOptions(options);
        // Together with windowID this sends LayoutSingleGroup down its window branch, where the
        // size starts from the GUI window's own rectangle and the result is written back to it.
        root->isWindow = true;
        root->windowID = windowID;
        root->set_style(style);
    }
    else
        root->ResetCursor();
    // Runs in every event type: in Layout the script's function fills the root prepared above,
    // otherwise it reads the entries back from the reset cursor.
    SR::CheckNotNull(func.Get())->Invoke(windowID);
}

// ---- Caches -----------------------------------------------------------------------------------

Ref<GUILayoutUtility::Caches>& GUILayoutUtility::StoredLayouts()
{
    // The Ref is allocated with new and not deleted, so no destructor empties it at exit.
    static Ref<Caches>* caches = new Ref<Caches>(SR::New<Caches>());
    return *caches;
}

Ref<GUILayoutUtility::Caches>& GUILayoutUtility::StoredWindows()
{
    static Ref<Caches>* caches = new Ref<Caches>(SR::New<Caches>());
    return *caches;
}

Ref<LayoutCache>& GUILayoutUtility::Current()
{
    static Ref<LayoutCache>* current = new Ref<LayoutCache>();
    return *current;
}

// Behaviours and windows have separate dictionaries, so a window with id 5 and a behaviour with
// instance id 5 do not share a tree. An unknown id gets a new cache. The stored cache is returned
// because a Layout event must replace the tree in it, not just in the working copy.
Ref<LayoutCache> GUILayoutUtility::SelectIDList(int32_t instanceID, bool isWindow)
{
    Ref<Caches>& caches = isWindow ? StoredWindows() : StoredLayouts();
    Ref<LayoutCache> found;
    if (!caches->TryGetValue(instanceID, found))
    {
        found = LayoutCache::New();
        caches->set_Item(instanceID, found);
    }
    CopyLayoutCache(*found, *WorkingCache());
    return found;
}

namespace
{
// A Layout event starts the cache's tree afresh: a new root on a cleared
// stack and a new area list, shared with the working cache.
Ref<GUILayoutGroup> StartLayoutTree(LayoutCache& cache, LayoutCache& current)
{
    // Root and area list are assigned to both caches in one go. Were they set in the working cache
    // alone, the next event would copy the old tree back from the stored one.
    cache.topLevel = current.topLevel = GUILayoutGroup::New();
    // The stack object is reused; clearing it also drops groups that an earlier run left open.
    cache.layoutGroups->Clear();
    cache.layoutGroups->Push(cache.topLevel);
    current.layoutGroups = cache.layoutGroups;
    cache.windows = current.windows = GUILayoutGroup::New();
    return cache.topLevel;
}
} // namespace

// Outside Layout the stored tree is kept and the working topLevel goes back to its root, so
// requests are answered from the outermost group again.
void GUILayoutUtility::Begin(int32_t instanceID)
{
    Ref<LayoutCache> cache = SelectIDList(instanceID, false);
    if (LayoutEventType() == EventType::Layout)
        StartLayoutTree(*cache, *WorkingCache());
    else
        CopyLayoutCache(*cache, *WorkingCache());
}

void GUILayoutUtility::BeginWindow(int32_t windowID, Ref<GUIStyle> style, GUILayoutOptions options)
{
    Ref<LayoutCache> cache = SelectIDList(windowID, true);
    if (LayoutEventType() != EventType::Layout)
    {
        CopyLayoutCache(*cache, *WorkingCache());
        return;
    }
    Ref<GUILayoutGroup> root = StartLayoutTree(*cache, *WorkingCache());
    root->set_style(std::move(style));
    // An id other than -1 makes Layout hand this root to LayoutSingleGroup instead of fitting it
    // to the screen.
    root->windowID = windowID;
    if (options)
        root->ApplyOptions(options);
}

// Widths are settled before heights are measured, because the height of word-wrapped text depends
// on the width it was given. Areas come last and are laid out independently of the root.
void GUILayoutUtility::Layout()
{
    Ref<LayoutCache>& current = WorkingCache();
    Ref<GUILayoutGroup> root = current->topLevel;
    if (root->windowID == -1)
    {
        root->CalcWidth();
        // The root takes its maximum width but no more than the screen: on a screen 800 wide a
        // maxWidth of 300 gives 300, and one of 1000 gives 800. Height follows the same rule.
        root->SetHorizontal(0.0f, Mathf::Min(float(Screen::get_width()), root->maxWidth));
        root->CalcHeight();
        root->SetVertical(0.0f, Mathf::Min(float(Screen::get_height()), root->maxHeight));
    }
    else
        LayoutSingleGroup(root);
    LayoutFreeGroup(current->windows);
}

// Unlike Layout, the root gets the full screen size whatever its maximum is: with a screen width
// of 800 and a maxWidth of 300 it is placed at 800.
void GUILayoutUtility::LayoutFromEditorWindow()
{
    Ref<LayoutCache>& current = WorkingCache();
    Ref<GUILayoutGroup> root = current->topLevel;
    root->CalcWidth();
    root->SetHorizontal(0.0f, float(Screen::get_width()));
    root->CalcHeight();
    root->SetVertical(0.0f, float(Screen::get_height()));
    LayoutFreeGroup(current->windows);
}

// Each entry of the list must be a group, since it is cast to one. The cursor goes back to the
// start so that the next event's areas are matched from the first entry.
void GUILayoutUtility::LayoutFreeGroup(Ref<GUILayoutGroup> toplevel)
{
    for (int32_t i = 0; i < toplevel->entries->Count(); ++i)
        LayoutSingleGroup(SR::Cast<GUILayoutGroup>((*toplevel->entries)[i]));
    toplevel->ResetCursor();
}

void GUILayoutUtility::LayoutSingleGroup(Ref<GUILayoutGroup> i)
{
    if (!i->isWindow)
    {
        // The limits are read before CalcWidth and the measured maximum is clamped to them
        // afterwards: limits of 200 and 200 with a measured 350 give a width of 200. Reading them
        // after the measurement would lose the limits set beforehand. Position comes from the
        // group's own rect.
        const float minWidth = i->minWidth, maxWidth = i->maxWidth;
        i->CalcWidth();
        i->SetHorizontal(i->rect.m_XMin, Mathf::Clamp(i->maxWidth, minWidth, maxWidth));
        const float minHeight = i->minHeight, maxHeight = i->maxHeight;
        i->CalcHeight();
        i->SetVertical(i->rect.m_YMin, Mathf::Clamp(i->maxHeight, minHeight, maxHeight));
        return;
    }
    i->CalcWidth();
    const Rect r = Internal_GetWindowRect(i->windowID);
    // Here the measured limits bound the window's present size: a window 100 wide whose content
    // needs at least 150 grows to 150, and one within the limits keeps its width.
    i->SetHorizontal(r.m_XMin, Mathf::Clamp(r.m_Width, i->minWidth, i->maxWidth));
    i->CalcHeight();
    i->SetVertical(r.m_YMin, Mathf::Clamp(r.m_Height, i->minHeight, i->maxHeight));
    Internal_MoveWindow(i->windowID, i->rect);
}

// ---- Requests ---------------------------------------------------------------------------------

Rect GUILayoutUtility::GetRect(Ref<GUIContent> content, Ref<GUIStyle> style, GUILayoutOptions options)
{
    return DoGetRect(std::move(content), std::move(style), std::move(options));
}

// The single size serves as both minimum and maximum, so the entry starts out with a fixed size
// before style and options are applied.
Rect GUILayoutUtility::GetRect(float width, float height, Ref<GUIStyle> style, GUILayoutOptions options)
{
    return DoGetRect(width, width, height, height, std::move(style), std::move(options));
}

// Measures the content just in the Layout event. In Used a placeholder is returned without moving
// the cursor; in the remaining events the content is ignored and the next stored entry supplies
// the rectangle.
Rect GUILayoutUtility::DoGetRect(Ref<GUIContent> content, Ref<GUIStyle> style, GUILayoutOptions options)
{
    GUIUtility::CheckOnGUI();
    const EventType type = LayoutEventType();
    Ref<LayoutCache>& current = WorkingCache();
    if (type == EventType::Layout)
    {
        // Text whose height depends on its width cannot be measured yet, so a sizer keeps the
        // content until the width is known. Other content gets its size at once.
        if (SR::CheckNotNull(style.Get())->get_isHeightDependantOnWidth())
            current->topLevel->Add(GUIWordWrapSizer::New(style, std::move(content), std::move(options)));
        else
        {
            const Vector2 size = style->CalcSize(std::move(content));
            current->topLevel->Add(GUILayoutEntry::New(size.x, size.x, size.y, size.y, style, std::move(options)));
        }
        return kDummyRect;
    }
    if (type == EventType::Used)
        return kDummyRect;
    return current->topLevel->GetNext()->rect;
}

Rect GUILayoutUtility::DoGetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, Ref<GUIStyle> style,
                                 GUILayoutOptions options)
{
    const EventType type = LayoutEventType();
    Ref<LayoutCache>& current = WorkingCache();
    if (type == EventType::Layout)
    {
        current->topLevel->Add(
            GUILayoutEntry::New(minWidth, maxWidth, minHeight, maxHeight, std::move(style), std::move(options)));
        return kDummyRect;
    }
    if (type == EventType::Used)
        return kDummyRect;
    return current->topLevel->GetNext()->rect;
}

namespace
{
// A group opened in the Layout (or Used) event is made and appended to the
// list it belongs to; in the answer events it is the list's next entry.
Ref<GUILayoutGroup> OpenLayoutGroup(const Ref<GUILayoutGroup>& list, Ref<GUIStyle> style, GUILayoutOptions options,
                                    Ref<SR::TypeObject> layoutType)
{
    const EventType type = LayoutEventType();
    Ref<LayoutCache>& current = WorkingCache();
    Ref<GUILayoutGroup> group;
    // Used joins Layout here so that a group still exists to be pushed; EndLayoutGroup pops
    // whatever the event type is. A group added during Used stays in the list until the next
    // Layout event starts a new tree.
    if (type == EventType::Layout || type == EventType::Used)
    {
        group = GUILayoutUtility::CreateGUILayoutGroupInstanceOfType(std::move(layoutType));
        group->set_style(std::move(style));
        if (options)
            group->ApplyOptions(options);
        list->Add(group);
    }
    else
    {
        // GetNext raises an error past the last entry; As gives null when the entry is no group,
        // for example when the Layout run placed a leaf at this position.
        group = SR::As<GUILayoutGroup>(Ref<SR::Object>(list->GetNext()));
        if (!group)
            SR::RaiseArgumentException(std::string("GUILayout: Mismatched LayoutGroup.") +
                                       Event::GetTypeName(LayoutEventType()));
        group->ResetCursor();
    }
    // From here on requests go into this group, until EndLayoutGroup uncovers its parent.
    current->layoutGroups->Push(group);
    current->topLevel = group;
    return group;
}
} // namespace

Ref<GUILayoutGroup> GUILayoutUtility::BeginLayoutGroup(Ref<GUIStyle> style, GUILayoutOptions options,
                                                       Ref<SR::TypeObject> layoutType)
{
    return OpenLayoutGroup(WorkingCache()->topLevel, std::move(style), std::move(options), std::move(layoutType));
}

// With root and A on the stack, the pop leaves root, which becomes topLevel again. The popped
// group stays in the tree, as its parent's entries still hold it.
void GUILayoutUtility::EndLayoutGroup()
{
    Ref<LayoutCache>& current = WorkingCache();
    current->layoutGroups->Pop();
    current->topLevel = SR::Cast<GUILayoutGroup>(current->layoutGroups->Peek());
}

// The area is appended to the windows list, not to the open group, so it takes no room there. It
// goes on the same stack, so EndLayoutGroup closes it too and returns to the group that was open
// before.
Ref<GUILayoutGroup> GUILayoutUtility::BeginLayoutArea(Ref<GUIStyle> style, Ref<SR::TypeObject> layoutType)
{
    return OpenLayoutGroup(WorkingCache()->windows, std::move(style), nullptr, std::move(layoutType));
}

Ref<GUILayoutGroup> GUILayoutUtility::CreateGUILayoutGroupInstanceOfType(Ref<SR::TypeObject> layoutType)
{
    const SR::Class* klass = SR::Class::FromTypeObject(SR::CheckNotNull(layoutType.Get()));
    // Tested before the instance is made, so an unsuitable type ends in an argument error and not
    // in a failed cast.
    if (klass == nullptr || !klass->IsSubclassOf(GUILayoutGroup::StaticClass()))
        SR::RaiseArgumentException("LayoutType needs to be of type GUILayoutGroup");
    return SR::Cast<GUILayoutGroup>(SR::Activator::CreateInstance(*klass));
}

Ref<GUIStyle> GUILayoutUtility::get_spaceStyle()
{
    if (!s_SpaceStyle())
        s_SpaceStyle() = GUIStyle::New();
    // The instance is shared and handed out, so the flag is set back at each call in case a holder
    // has changed it.
    s_SpaceStyle()->set_stretchWidth(false);
    return s_SpaceStyle();
}

Rect GUILayoutUtility::Internal_GetWindowRect(int32_t windowID)
{
    return gLayoutUtility_Internal_GetWindowRect.Get()(windowID);
}

// The rectangle arrives by value, so the reference passed on points at this call's own copy and
// not at the caller's rectangle.
void GUILayoutUtility::Internal_MoveWindow(int32_t windowID, Rect r)
{
    INTERNAL_CALL_Internal_MoveWindow(windowID, r);
}

void GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow(int32_t windowID, Rect& r)
{
    gLayoutUtility_INTERNAL_CALL_Internal_MoveWindow.Get()(windowID, &r);
}
} // namespace OrvexEngine
