/*
 * Hands each GUI event to the script behaviours that have OnGUI and keeps what must outlive an
 * event. DoGUI and Repaint feed DoGUIEvent, which lends the manager's keyboard focus and window
 * list to the shared GUIState, calls the behaviours through IMGUI::HandleGUIEvent and takes the
 * state back. Behaviours without the layout pass get the event during gathering; the others first
 * see Layout, which yields their depth, then the event in depth order. OnGUI can enable, disable
 * or destroy behaviours, so the later passes hold instance ids and look them up again.
 */
#include "Runtime/IMGUI/GUIManager.h"

#include <algorithm>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/IMGUI/GUIStateCalls.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUITexture.h"
#include "Runtime/IMGUI/GUIWindows/GUIWindow.h"
#include "Runtime/Mono/CommonScriptClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Player/GUIState.h"
#include "Runtime/Text/Font.h"

// Ties one behaviour to the manager's list. A node linked to itself counts as unlinked, so Unlink
// on it changes nothing. The destructor unlinks too, which keeps dead nodes out of the list.
class GUIScriptNode final : public GUIScriptLink
{
public:
    explicit GUIScriptNode(MonoBehaviour& behaviour)
        : behaviour(behaviour),
          controlIDs(behaviour.GetInstanceID(), false)
    {
        node.owner = this;
    }
    ~GUIScriptNode() override { Unlink(); }
    void Link() override
    {
        if (GUIManager* manager = GetGUIManagerPtr())
            manager->AddGUIScript(*this);
    }
    void Unlink() override
    {
        node.prev->next = node.next;
        node.next->prev = node.prev;
        node.prev = node.next = &node;
    }
    bool IsLinked() const { return node.next != &node; }

    GUIScriptListNode node;
    MonoBehaviour& behaviour;
    ControlIDList controlIDs;
};

namespace
{
GUIManager* gGUIManager = nullptr;
// Keeps a window list declared while no manager exists (tests of single calls).
std::unique_ptr<GUIWindowList> gUnmanagedWindowList;

using ScriptNode = GUIScriptListNode;

// The node must be unlinked on entry: old neighbours are not updated here and would go on pointing
// at it.
void LinkAtEnd(ScriptNode& sentinel, ScriptNode& node)
{
    node.prev = sentinel.prev;
    node.next = &sentinel;
    sentinel.prev->next = &node;
    sentinel.prev = &node;
}

MonoBehaviour* FindGUIBehaviour(int instanceID)
{
    return dynamic_pptr_cast<MonoBehaviour>(FindObjectByInstanceID(instanceID));
}

std::unique_ptr<GUIScriptLink> CreateGUIScriptNode(MonoBehaviour& behaviour)
{
    return std::make_unique<GUIScriptNode>(behaviour);
}
} // namespace

GUIManager::GUIManager() = default;

GUIManager::~GUIManager()
{
    // The nodes are not the manager's and can outlive it. Unlinking turns each back to itself, so
    // a later Unlink does not write into the destroyed sentinel.
    ScriptNode& sentinel = m_Scripts;
    while (sentinel.next != &sentinel)
        sentinel.next->owner->Unlink();
}

void GUIManager::AddGUIScript(GUIScriptNode& script)
{
    script.Unlink();
    LinkAtEnd(m_Scripts, script.node);
}

void GUIManager::RemoveGUIScript(GUIScriptNode& script)
{
    script.Unlink();
}

size_t GUIManager::GetGUIScriptCount() const
{
    size_t count = 0;
    const ScriptNode& sentinel = m_Scripts;
    for (const ScriptNode* node = sentinel.next; node != &sentinel; node = node->next)
        ++count;
    return count;
}

void GUIManager::LendKeyboardState(GUIState& state)
{
    state.keyboardControl = m_KeyboardState.keyboardControl;
    state.showKeyboardControl = m_KeyboardState.showKeyboardControl;
    state.windowList = m_KeyboardState.windows.get();
}

// Overwrites a focus set on the manager during the event. Windows need no copy: a list made
// meanwhile by AcquireGUIWindowList is already held by m_KeyboardState.
void GUIManager::TakeBackKeyboardState(GUIState& state)
{
    m_KeyboardState.keyboardControl = state.keyboardControl;
    m_KeyboardState.showKeyboardControl = state.showKeyboardControl;
    state.windowList = nullptr;
}

bool GUIManager::CallEntry(int instanceID, int layoutType)
{
    MonoBehaviour* behaviour = FindGUIBehaviour(instanceID);
    return behaviour != nullptr && IMGUI::HandleGUIEvent(*behaviour, layoutType, 0);
}

void GUIManager::DoGUI()
{
    GUIEventQueue& queue = GetGUIEventQueue();
    // Kept before dispatch, MouseMove included, so Repaint has the latest mouse position; with an
    // empty queue the event of an earlier frame stays.
    if (queue.GetCount() > 0)
        m_LastInputEvent = queue.GetEvent(queue.GetCount() - 1);
    m_UsedEvents.clear();
    for (int i = 0; i < queue.GetCount(); ++i)
    {
        InputEvent event = queue.GetEvent(i);
        if (event.type == InputEvent::kMouseMove)
            continue;
        DoGUIEvent(event, true);
        if (event.type == InputEvent::kUsed)
            m_UsedEvents.push_back(i);
    }
    // From the highest index down, so a removal does not shift those still to go: with 1 and 3
    // used, taking 1 first would move event 3 to index 2. The bound check covers a queue that
    // became shorter during dispatch.
    for (auto it = m_UsedEvents.rbegin(); it != m_UsedEvents.rend(); ++it)
        if (*it < queue.GetCount())
            queue.RemoveEvent(*it);
}

void GUIManager::Repaint()
{
    InputEvent event = m_LastInputEvent;
    event.type = InputEvent::kRepaint;
    DoGUIEvent(event, false);
}

void GUIManager::DoGUIEvent(InputEvent& event, bool isInputEvent)
{
    GUIState& state = GetGUIState();
    IMGUI::SetEvent(state, event);
    InputEvent& evt = *state.currentEvent;
    LendKeyboardState(state);

    ScriptNode& sentinel = m_Scripts;
    if (sentinel.next == &sentinel)
    {
        m_MouseUsed = false;
        TakeBackKeyboardState(state);
        return;
    }

    const int t0 = evt.type;
    int tabDirection = 0;
    if (t0 == InputEvent::kKeyDown && (evt.character == 9 || evt.character == 25))
        tabDirection = (evt.modifiers & 1) != 0 ? -1 : 1;

    // Gathering. The list is detached and each node put back just before its
    // behaviour is looked at: one removed meanwhile is not met again, one
    // added meanwhile joins the list but waits for the next event.
    m_Deferred.clear();
    bool used = false;
    ScriptNode pending;
    if (sentinel.next != &sentinel)
    {
        // The local sentinel takes over the whole chain, then the real one is made empty. The loop
        // below runs until no node points at pending, which dies with this call.
        pending.next = sentinel.next;
        pending.prev = sentinel.prev;
        pending.next->prev = &pending;
        pending.prev->next = &pending;
        sentinel.next = sentinel.prev = &sentinel;
    }
    while (pending.next != &pending)
    {
        ScriptNode& node = *pending.next;
        node.owner->Unlink();
        LinkAtEnd(sentinel, node);
        MonoBehaviour& behaviour = node.owner->behaviour;
        // Behaviours with the layout pass are only noted by id. The rest get the event at once, in
        // list order and without regard to depth, until one uses it.
        if (behaviour.GetUseGUILayout())
            m_Deferred.push_back(behaviour.GetInstanceID());
        else if (!used)
            used = IMGUI::HandleGUIEvent(behaviour, 0, 0);
    }

    GUIClipState& clip = GetGUIClipState();
    m_Entries.clear();
    if (!m_Deferred.empty())
    {
        evt.type = InputEvent::kLayout;
        GUIWindowList::BeginWindows(state, true);
        for (int instanceID : m_Deferred)
        {
            CallEntry(instanceID, 1);
            // BeginOnGUI sets depth to 1 and OnGUI may change it, so it has to be read right after
            // the call, before the next behaviour resets it.
            m_Entries.push_back(Entry{state.depth, instanceID});
        }
        clip.BeginOnGUI(evt);
        GUIWindowList::EndWindows(state);
        clip.EndOnGUI(evt);
        // Lowest depth first, equal depths in list order. Input walks this forwards and Repaint
        // backwards: depths 2, 0, 1 sort to 0, 1, 2, so depth 0 is asked first and drawn last, on
        // top of the others.
        std::stable_sort(m_Entries.begin(), m_Entries.end(),
                         [](const Entry& a, const Entry& b) { return a.depth < b.depth; });
        evt.type = t0;
    }

    if (!isInputEvent)
    {
        // The flag starts afresh with each Repaint; DrawForControl raises it again when it draws a
        // control under the mouse.
        state.mouseUsed = false;
        m_MouseUsed = false;
        GUIWindowList::BeginWindows(state, true);
        bool windowsDrawn = false;
        for (size_t i = m_Entries.size(); i-- > 0;)
        {
            CallEntry(m_Entries[i].instanceID, 1);
            // Windows are drawn once, after the entries of depth 1 and up and before the next one
            // of depth 0 or less: for depths 0, 1, 2 they come between 1 and 0. At least one entry
            // is drawn before them.
            if (!windowsDrawn && (i == 0 || m_Entries[i - 1].depth < 1))
            {
                windowsDrawn = true;
                clip.BeginOnGUI(evt);
                GUIWindowList::EndWindows(state);
                clip.EndOnGUI(evt);
            }
        }
    }
    else
    {
        state.mouseUsed = m_MouseUsed;
        if (!m_Entries.empty() && !used)
        {
            bool windowsHadEvent = false;
            for (size_t i = 0; i < m_Entries.size(); ++i)
            {
                // Windows get the event once, around the first entry with a depth above 0, or
                // around the last entry if there is none. For depths 0, 1, 2 that is the second
                // entry, so depth 0 comes before the windows.
                const bool windowsNow = !windowsHadEvent && (i + 1 == m_Entries.size() || m_Entries[i].depth > 0);
                if (windowsNow)
                {
                    windowsHadEvent = true;
                    GUIWindowList::BeginWindows(state, true);
                }
                used = CallEntry(m_Entries[i].instanceID, 1);
                if (windowsNow)
                    GUIWindowList::EndWindows(state);
                if (used)
                    break;
            }
        }
        // A click that no control took clears the keyboard focus.
        if (t0 == InputEvent::kMouseDown && !used)
            state.keyboardControl = 0;
        if (t0 == InputEvent::kMouseDown || t0 == InputEvent::kMouseUp)
            state.mouseUsed = state.mouseUsed || used;
    }

    // The focus moves only if no OnGUI used the key. A focused window confines the cycle to its
    // own controls; otherwise the lists of the entries are joined in depth order. The pointers are
    // good for this step only, as their owners can go later.
    if (tabDirection != 0 && !used && !m_Entries.empty())
    {
        m_CycleLists.clear();
        GUIWindow* focused = state.windowList != nullptr ? state.windowList->GetFocusedWindow() : nullptr;
        if (focused != nullptr)
            m_CycleLists.push_back(&focused->controlIDs);
        else
            for (const Entry& entry : m_Entries)
                if (MonoBehaviour* behaviour = FindGUIBehaviour(entry.instanceID))
                    if (ControlIDList* list = IMGUI::GetBehaviourIDList(*behaviour))
                        m_CycleLists.push_back(list);
        if (!m_CycleLists.empty())
            state.keyboardControl = CycleKeyboardFocus(m_CycleLists, tabDirection > 0);
    }

    if (state.windowList != nullptr)
        state.windowList->ReleaseScriptHandles();
    TakeBackKeyboardState(state);
    m_MouseUsed = state.mouseUsed;
    event.type = evt.type;
}

GUIManager* GetGUIManagerPtr()
{
    return gGUIManager;
}

GUIManager& GetGUIManager()
{
    return *gGUIManager;
}

void CreateGUIManager()
{
    if (gGUIManager != nullptr)
        return;
    gGUIManager = new GUIManager();
    GetGUIState() = GUIState();
}

void DestroyGUIManager()
{
    // The state is reset first, so its borrowed windowList does not point at a list the manager
    // deletes next.
    GetGUIState() = GUIState();
    delete gGUIManager;
    gGUIManager = nullptr;
    gUnmanagedWindowList.reset();
}

GUIWindowList& AcquireGUIWindowList(GUIState& state)
{
    if (state.windowList != nullptr)
        return *state.windowList;
    // The new list goes to an owner that outlives the event; state.windowList only borrows it.
    // Later events get the manager's list through LendKeyboardState.
    std::unique_ptr<GUIWindowList>& owner =
        gGUIManager != nullptr ? gGUIManager->m_KeyboardState.windows : gUnmanagedWindowList;
    if (owner == nullptr)
        owner = std::make_unique<GUIWindowList>();
    state.windowList = owner.get();
    return *owner;
}

namespace IMGUI
{
ControlIDList* GetBehaviourIDList(MonoBehaviour& behaviour)
{
    GUIScriptNode* node = static_cast<GUIScriptNode*>(behaviour.GetGUILink());
    return node != nullptr ? &node->controlIDs : nullptr;
}

bool EndGUIFromException(ScriptingExceptionPtr exception)
{
    ScriptingInvocation invocation("OrvexEngine.dll", "OrvexEngine", "GUIUtility", "EndGUIFromException");
    if (invocation.method == nullptr)
        return false;
    invocation.logExceptions = false;
    invocation.AddObject(exception);
    return invocation.InvokeReturnBool();
}

bool HandleGUIEvent(MonoBehaviour& behaviour, int layoutType, int skinMode)
{
    ScriptingObjectRef instance(behaviour.GetInstance());
    const ScriptingMethodRef onGUI = behaviour.GetMethod(kSlotOnGUI);
    if (!instance || !onGUI)
        return false;
    if (!behaviour.GetStartCalled())
    {
        behaviour.CallStart();
        // Start is script code and may destroy the behaviour. The instance reference taken above
        // lets this be checked before the behaviour is touched again.
        if (!MonoBehaviour::IsInstanceBoundTo(instance.Get(), &behaviour))
            return false;
    }
    GUIState& state = GetGUIState();
    InputEvent& evt = *state.currentEvent;
    GUIClipState& clip = GetGUIClipState();
    // Taken now because OnGUI may destroy the behaviour; once the GUI functions run, only this id
    // is used.
    const int instanceID = behaviour.GetInstanceID();
    clip.BeginOnGUI(evt);
    BeginOnGUI(state, GetBehaviourIDList(behaviour));

    const CommonScriptClasses& common = GetCommonScriptClasses();
    ScriptingExceptionRef exception;
    if (common.GUIUtility_BeginGUI != nullptr)
    {
        ScriptingInvocation begin(common.GUIUtility_BeginGUI);
        begin.logExceptions = false;
        begin.AddInt(skinMode);
        begin.AddInt(instanceID);
        begin.AddInt(layoutType);
        begin.Invoke();
        exception = begin.exception;
    }
    if (!exception)
    {
        ScriptingInvocationNoArgs call(onGUI);
        call.object = instance.Get();
        call.objectInstanceID = instanceID;
        call.logExceptions = false;
        call.Invoke();
        exception = call.exception;
    }
    if (!exception && common.GUIUtility_EndGUI != nullptr)
    {
        ScriptingInvocation end(common.GUIUtility_EndGUI);
        end.logExceptions = false;
        end.AddInt(layoutType);
        end.Invoke();
        exception = end.exception;
    }
    if (!exception)
    {
        EndOnGUI(state);
        clip.EndOnGUI(evt);
        // Tells the event's state, not who used it: an event already Used on entry gives true as
        // well.
        return evt.type == InputEvent::kUsed;
    }
    // The script side is asked first whether this was a quiet end. The clip then ends by its
    // exception path, and EndOnGUI still runs to keep guiDepth balanced.
    const bool handled = EndGUIFromException(exception.Get());
    clip.EndThroughException();
    EndOnGUI(state);
    if (handled)
        return evt.type == InputEvent::kUsed;
    LogScriptingException(exception.Get(), instanceID);
    return false;
}
} // namespace IMGUI

GUIModule::GUIModule()
{
    MonoBehaviourGUIHooks hooks;
    hooks.createLink = &CreateGUIScriptNode;
    SetMonoBehaviourGUIHooks(hooks);
}

GUIModule::~GUIModule()
{
    SetMonoBehaviourGUIHooks(MonoBehaviourGUIHooks());
}

void GUIModule::CreateGUIManager()
{
    ::CreateGUIManager();
}

void GUIModule::DeleteGUIManager()
{
    ::DestroyGUIManager();
}

void GUIModule::SetDefaultFont(int fontInstanceID)
{
    // An id that resolves to no font arrives as null, for which IMGUI::SetDefaultFont takes the
    // built-in one.
    IMGUI::SetDefaultFont(dynamic_pptr_cast<Font>(PPtr<Object>::FromInstanceID(fontInstanceID).Resolve()));
}

void GUIModule::ProcessInput()
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->DoGUI();
}

bool GUIModule::IsMouseUsed()
{
    GUIManager* manager = GetGUIManagerPtr();
    return manager != nullptr && manager->GetMouseUsed();
}

void GUIModule::Repaint()
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->Repaint();
}

void GUIModule::DropProcessedEvents()
{
    GetGUIEventQueue().Clear();
}
