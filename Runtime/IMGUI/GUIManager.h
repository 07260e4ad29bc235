#pragma once

// The GUI manager runs the immediate-mode GUI: every enabled script behaviour
// whose script has OnGUI takes part. Each GUI event goes to every taking part
// behaviour, whose OnGUI declares its controls again and reacts to it; the
// manager decides who gets an event and in which order, runs the layout pass
// before it, brings the windows in, tells whether the event was used and
// whether the GUI had the mouse, and thins the event queue. Two entry points
// per frame: DoGUI after input is read, Repaint after the cameras rendered.
// Main thread.

#include <memory>
#include <vector>

#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/Mono/Facade/ScriptingTypes.h"
#include "Runtime/Player/InputEvent.h"
#include "Runtime/Player/ModuleInterfaces/IGUI.h"

class GUIWindowList;
class MonoBehaviour;
struct GUIState;

// A behaviour's node in the manager's list and its control ids.
class GUIScriptNode;
struct GUIScriptListNode
{
    GUIScriptListNode* prev = this;
    GUIScriptListNode* next = this;
    GUIScriptNode* owner = nullptr; // null for the list's sentinel
};

class GUIManager
{
public:
    GUIManager();
    ~GUIManager();
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    // Appends the behaviour's node (unlinking it first when it is listed).
    void AddGUIScript(GUIScriptNode& node);
    void RemoveGUIScript(GUIScriptNode& node);

    // The queued input events of the frame: each goes out (MouseMove events
    // stay for Event.PopEvent); the used ones leave the queue.
    void DoGUI();
    // The Repaint event, made from the newest input event.
    void Repaint();
    // One event; on return event.type is its type after dispatch.
    void DoGUIEvent(InputEvent& event, bool isInputEvent);

    bool GetMouseUsed() const { return m_MouseUsed; }
    const InputEvent& GetLastInputEvent() const { return m_LastInputEvent; }
    // The window list the manager keeps between events (null until a window
    // was declared).
    GUIWindowList* GetWindowList() const { return m_KeyboardState.windows.get(); }
    int GetKeyboardControl() const { return m_KeyboardState.keyboardControl; }
    void SetKeyboardControl(int id) { m_KeyboardState.keyboardControl = id; }
    size_t GetGUIScriptCount() const;

private:
    friend GUIWindowList& AcquireGUIWindowList(GUIState& state);

    struct Entry
    {
        int depth;
        int instanceID; // the behaviour, found again at the call: it may be gone
    };
    struct KeyboardState
    {
        int keyboardControl = 0;
        bool showKeyboardControl = true;
        std::unique_ptr<GUIWindowList> windows;
    };

    void LendKeyboardState(GUIState& state);
    void TakeBackKeyboardState(GUIState& state);
    static bool CallEntry(int instanceID, int layoutType);

    // Sentinel of the intrusive list of behaviour nodes, in the order of enabling.
    GUIScriptListNode m_Scripts;
    bool m_MouseUsed = false;
    InputEvent m_LastInputEvent;
    KeyboardState m_KeyboardState;
    // Reused from event to event, so the per-event rebuild allocates nothing.
    std::vector<Entry> m_Entries;
    std::vector<int> m_Deferred;
    std::vector<ControlIDList*> m_CycleLists;
    std::vector<int> m_UsedEvents;
};

// Null before CreateGUIManager and after DestroyGUIManager.
GUIManager* GetGUIManagerPtr();
GUIManager& GetGUIManager();
// Creates the manager (and resets the GUI state); destroys it, unlinking
// every behaviour and deleting every window.
void CreateGUIManager();
void DestroyGUIManager();

// The window list of the state, made (and owned by the manager, or by a
// process-wide keeper without one) when there is none.
GUIWindowList& AcquireGUIWindowList(GUIState& state);

namespace IMGUI
{
// A behaviour's GUI for the current event: GUIUtility.BeginGUI, OnGUI,
// GUIUtility.EndGUI inside the clip and state brackets. True when the event
// is Used afterwards. An ExitGUIException ends it quietly; any other is
// logged with the behaviour's instance id and the result is false.
bool HandleGUIEvent(MonoBehaviour& behaviour, int layoutType, int skinMode);
// The behaviour's control-id list, made on first use; lives as long as the behaviour.
ControlIDList* GetBehaviourIDList(MonoBehaviour& behaviour);
// GUIUtility.EndGUIFromException by name: whether the exception was the
// quiet end of a GUI function.
bool EndGUIFromException(ScriptingExceptionPtr exception);
} // namespace IMGUI

// The immediate-mode GUI as the player's module.
class GUIModule : public IGUI
{
public:
    // Installs the behaviour hooks (and takes them down again at destruction).
    GUIModule();
    ~GUIModule() override;
    void CreateGUIManager() override;
    void DeleteGUIManager() override;
    void SetDefaultFont(int fontInstanceID) override;
    void ProcessInput() override;
    bool IsMouseUsed() override;
    void Repaint() override;
    void DropProcessedEvents() override;
};
