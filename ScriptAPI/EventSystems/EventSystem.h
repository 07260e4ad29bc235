/*
 * Two shared points tie these types together: the static raycaster registry, and the static
 * current event system. Hits travel as a RaycastResultList that a caller owns and passes by
 * reference, first to be filled by raycasters and then to be searched by FindFirstRaycast. Input
 * modules hold a reference back to their event system, which in turn holds the module list and the
 * current module.
 */
#pragma once

// The component that drives the script-side UI each frame: it keeps the input
// modules of its game object and lets the current one process input, owns the
// selection, and runs every registered raycaster over a pointer. Also the
// abstract bases of input modules and raycasters and the raycaster registry.

#include <cstdint>
#include <vector>

#include "ScriptAPI/Camera.h"
#include "ScriptAPI/EventSystems/ExecuteEvents.h"

namespace OrvexEngine
{
namespace EventSystems
{
// Declared ahead of its definition because BaseInputModule stores a reference to it while
// EventSystem also refers to BaseInputModule.
class EventSystem;
using RaycastResultList = std::vector<RaycastResult>;

// A concrete raycaster has to supply Raycast and the event camera; the priorities have defaults
// and need overriding only where order matters.
class BaseRaycaster : public UIBehaviour
{
    ORVEX_SCRIPT_OBJECT(BaseRaycaster, UIBehaviour)
public:
    // Hits are added to the caller's list, so one list can gather the results of several
    // raycasters. An implementation that cleared it would drop what earlier ones found.
    virtual void Raycast(const Ref<PointerEventData>& eventData, RaycastResultList& resultAppendList) = 0;
    virtual Ref<Camera> get_eventCamera() = 0;
    virtual int32_t get_priority() { return 0; }
    // INT32_MIN is the lowest value of the type, so a raycaster that keeps this default can never
    // compare above one that reports a real sort order.
    virtual int32_t get_sortOrderPriority() { return INT32_MIN; }
    virtual int32_t get_renderOrderPriority() { return INT32_MIN; }
    Ref<ScriptRuntime::String> ToString() const;

    void OnEnable() override;
    void OnDisable() override;
};

// GetRaycasters hands out a mutable reference to a vector, so adding or removing a raycaster while
// looping over it can invalidate the loop's iterators.
struct RaycasterManager
{
    static void AddRaycaster(Ref<BaseRaycaster> baseRaycaster);
    static void RemoveRaycasters(const Ref<BaseRaycaster>& baseRaycaster);
    // The live registry list itself.
    static std::vector<Ref<BaseRaycaster>>& GetRaycasters();
};

// Process is the one virtual declared here without a default. The activate, deactivate and update
// hooks do nothing unless overridden, and a module counts as supported until it says otherwise.
class BaseInputModule : public UIBehaviour
{
    ORVEX_SCRIPT_OBJECT(BaseInputModule, UIBehaviour)
public:
    virtual void Process() = 0;
    virtual Ref<AxisEventData> GetAxisEventData(float x, float y, float moveDeadZone);
    virtual Ref<BaseEventData> GetBaseEventData();
    virtual bool IsPointerOverGameObject(int32_t pointerId);
    virtual bool ShouldActivateModule();
    virtual void DeactivateModule() {}
    virtual void ActivateModule() {}
    virtual void UpdateModule() {}
    virtual bool IsModuleSupported() { return true; }
    virtual std::string Describe() const;

    Ref<EventSystem> get_eventSystem() const { return m_EventSystem; }
    static RaycastResult FindFirstRaycast(const RaycastResultList& candidates);
    // Callers that give no dead zone get 0.6 through the three-argument overload.
    static MoveDirection DetermineMoveDirection(float x, float y) { return DetermineMoveDirection(x, y, 0.6f); }
    static MoveDirection DetermineMoveDirection(float x, float y, float deadZone);
    static Ref<GameObject> FindCommonRoot(const Ref<GameObject>& g1, const Ref<GameObject>& g2);
    void HandlePointerExitAndEnter(const Ref<PointerEventData>& currentPointerData,
                                   const Ref<GameObject>& newEnterTarget);

    void OnEnable() override;
    void OnDisable() override;

    RaycastResultList m_RaycastResultCache;
    Ref<AxisEventData> m_AxisEventData;
    Ref<EventSystem> m_EventSystem;
    Ref<BaseEventData> m_BaseEventData;
};

class EventSystem : public UIBehaviour
{
    ORVEX_SCRIPT_OBJECT(EventSystem, UIBehaviour)
public:
    void ScriptConstructor();

    static Ref<EventSystem> get_current();
    static void set_current(Ref<EventSystem> value);

    bool get_sendNavigationEvents() const { return m_sendNavigationEvents; }
    void set_sendNavigationEvents(bool value) { m_sendNavigationEvents = value; }
    int32_t get_pixelDragThreshold() const { return m_DragThreshold; }
    // The value is stored as given, with no range check, so zero and negative thresholds are kept.
    void set_pixelDragThreshold(int32_t value) { m_DragThreshold = value; }
    Ref<GameObject> get_firstSelectedGameObject() const { return m_FirstSelected; }
    void set_firstSelectedGameObject(Ref<GameObject> value) { m_FirstSelected = std::move(value); }
    Ref<BaseInputModule> get_currentInputModule() const { return m_CurrentInputModule; }
    Ref<GameObject> get_currentSelectedGameObject() const { return m_CurrentSelected; }
    bool get_alreadySelecting() const { return m_SelectionGuard; }
    // Kept for old callers: always none.
    Ref<GameObject> get_lastSelectedGameObject() const { return nullptr; }

    void UpdateModules();
    void SetSelectedGameObject(Ref<GameObject> selected, Ref<BaseEventData> pointer);
    // For callers with no event at hand, this passes the event system's own cached event data to
    // the full overload.
    void SetSelectedGameObject(Ref<GameObject> selected)
    {
        SetSelectedGameObject(std::move(selected), get_baseEventDataCache());
    }
    void RaycastAll(const Ref<PointerEventData>& eventData, RaycastResultList& raycastResults);
    bool IsPointerOverGameObject() { return IsPointerOverGameObject(-1); }
    bool IsPointerOverGameObject(int32_t pointerId);
    Ref<ScriptRuntime::String> ToString() const;

    Ref<BaseEventData> get_baseEventDataCache();
    // The result is a signed three-way value, not a bool. Handing this straight to std::sort would
    // turn both negative and positive results into true, so a sort needs a wrapper that tests the
    // sign.
    static int32_t RaycastComparer(const RaycastResult& lhs, const RaycastResult& rhs);
    void TickModules();
    void ChangeEventModule(const Ref<BaseInputModule>& module);
    virtual void Update();

    void OnEnable() override;
    void OnDisable() override;

    Ref<ScriptRuntime::List<Ref<BaseInputModule>>> m_SystemInputModules;
    Ref<BaseInputModule> m_CurrentInputModule;
    Ref<GameObject> m_FirstSelected;
    bool m_sendNavigationEvents;
    int32_t m_DragThreshold;
    Ref<GameObject> m_CurrentSelected;
    bool m_SelectionGuard;
    Ref<BaseEventData> m_DummyData;
};
} // namespace EventSystems
} // namespace OrvexEngine
