/*
 * Declares the modules that turn mouse, button and touch input into pointer records and events,
 * and the raycasters that append their hits to a caller's list. PointerInputModule holds the state
 * the other two modules build on: a map of records keyed by pointer id, and the press state of the
 * mouse buttons. The touch module hands its presses to the base's ProcessPress with the touch flag
 * set, so a change to those shared steps affects every finger as well as the mouse. The raycasters
 * stand apart from that state and share only a camera and a layer mask between themselves.
 */
#pragma once

// Input modules that turn pointers into UI events: the pointer module base
// (one record per pointer id, the mouse's three buttons, touches, drags), the
// standalone module (mouse and named navigation axes and buttons) and the
// touch module (each touch its own pointer; the default on this platform).
// Also the raycasters that hit scene colliders.

#include <cstdint>
#include <map>
#include <string>

#include "ScriptAPI/EngineValueTypes.h"
#include "ScriptAPI/EventSystems/EventSystem.h"
#include "ScriptAPI/Input.h"

namespace OrvexEngine
{
namespace EventSystems
{
// The records and the mouse state are instance members, so each module keeps its own. A press or
// drag held by one module is not carried over when another takes its place.
class PointerInputModule : public BaseInputModule
{
    ORVEX_SCRIPT_OBJECT(PointerInputModule, BaseInputModule)
public:
    // The mouse ids are negative, which leaves zero and up free for touches in the same
    // m_PointerData map.
    static constexpr int32_t kMouseLeftId = -1;
    static constexpr int32_t kMouseRightId = -2;
    static constexpr int32_t kMouseMiddleId = -3;

    // Registered for scripts at the end of the file, so these numbers are visible outside C++ and
    // must not be reordered.
    enum class FramePressState : int32_t
    {
        Pressed = 0,
        Released = 1,
        PressedAndReleased = 2,
        NotChanged = 3,
    };
    struct MouseButtonEventData
    {
        // Starting at NotChanged means an entry nobody has filled yet reports neither a press nor
        // a release.
        FramePressState buttonState = FramePressState::NotChanged;
        Ref<PointerEventData> buttonData;
        // PressedAndReleased counts both here and in ReleasedThisFrame. A click that begins and
        // ends inside one frame therefore answers true to both questions, and code testing only
        // for Pressed would miss it.
        bool PressedThisFrame() const
        {
            return buttonState == FramePressState::Pressed || buttonState == FramePressState::PressedAndReleased;
        }
        bool ReleasedThisFrame() const
        {
            return buttonState == FramePressState::Released || buttonState == FramePressState::PressedAndReleased;
        }
    };
    struct ButtonState
    {
        // Has no default, unlike the event data beside it, so whoever builds a ButtonState must
        // set the button before the entry is searched for.
        PointerEventData::InputButton m_Button;
        MouseButtonEventData m_EventData;
    };
    struct MouseState
    {
        // Growing this vector can move its elements, so do not keep a reference to an entry across
        // a call that may add another.
        std::vector<ButtonState> m_TrackedButtons;
        bool AnyPressesThisFrame() const;
        bool AnyReleasesThisFrame() const;
        ButtonState& GetButtonState(PointerEventData::InputButton button);
        void SetButtonState(PointerEventData::InputButton button, FramePressState stateForMouseButton,
                            Ref<PointerEventData> data);
    };

    bool GetPointerData(int32_t id, Ref<PointerEventData>& data, bool create);
    void RemovePointerData(const Ref<PointerEventData>& data);
    Ref<PointerEventData> GetTouchPointerEventData(const Touch& input, bool& pressed, bool& released);
    // Source first, target second, the reverse of memcpy.
    static void CopyFromTo(const PointerEventData& from, PointerEventData& to);
    static FramePressState StateForMouseButton(int32_t buttonId);
    virtual MouseState& GetMousePointerEventData();
    Ref<PointerEventData> GetLastPointerEventData(int32_t id);
    static bool ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold, bool useDragThreshold);
    virtual void ProcessMove(const Ref<PointerEventData>& pointerEvent);
    virtual void ProcessDrag(const Ref<PointerEventData>& pointerEvent);
    bool IsPointerOverGameObject(int32_t pointerId) override;
    void ClearSelection();
    void DeselectIfSelectionChanged(const Ref<GameObject>& currentOverGo, const Ref<BaseEventData>& pointerEvent);
    std::string Describe() const override;

    // The press and release steps shared by the mouse and touches; the touch
    // form enters on press and exits up the chain on release.
    void ProcessPress(const Ref<PointerEventData>& pointerEvent, bool pressed, bool released, bool touch);

    // Ordered by id, so walks over the records repeat exactly.
    std::map<int32_t, Ref<PointerEventData>> m_PointerData;
    MouseState m_MouseState;
};

class StandaloneInputModule : public PointerInputModule
{
    ORVEX_SCRIPT_OBJECT(StandaloneInputModule, PointerInputModule)
public:
    enum class InputMode : int32_t
    {
        Mouse = 0,
        Buttons = 1,
    };
    void ScriptConstructor();

    // A constant answer: Buttons is never reported, whatever input the module is handling.
    InputMode get_inputMode() const { return InputMode::Mouse; }
    Ref<ScriptRuntime::String> get_horizontalAxis() const { return m_HorizontalAxis; }
    // Taken by value and moved into the field, as in the three name setters below. Nothing is
    // checked here, so a null or unknown name is stored as it comes.
    void set_horizontalAxis(Ref<ScriptRuntime::String> value) { m_HorizontalAxis = std::move(value); }
    Ref<ScriptRuntime::String> get_verticalAxis() const { return m_VerticalAxis; }
    void set_verticalAxis(Ref<ScriptRuntime::String> value) { m_VerticalAxis = std::move(value); }
    Ref<ScriptRuntime::String> get_submitButton() const { return m_SubmitButton; }
    void set_submitButton(Ref<ScriptRuntime::String> value) { m_SubmitButton = std::move(value); }
    Ref<ScriptRuntime::String> get_cancelButton() const { return m_CancelButton; }
    void set_cancelButton(Ref<ScriptRuntime::String> value) { m_CancelButton = std::move(value); }
    float get_inputActionsPerSecond() const { return m_InputActionsPerSecond; }
    // This is a rate, so the time between two actions is its reciprocal: 10 means 0.1 seconds. The
    // value is stored without clamping.
    void set_inputActionsPerSecond(float value) { m_InputActionsPerSecond = value; }
    bool get_allowActivationOnMobileDevice() const { return m_AllowActivationOnMobileDevice; }
    void set_allowActivationOnMobileDevice(bool value) { m_AllowActivationOnMobileDevice = value; }

    void UpdateModule() override;
    bool IsModuleSupported() override;
    bool ShouldActivateModule() override;
    void ActivateModule() override;
    // Does not call the base version, so work added to a base DeactivateModule would not run for
    // this module. The touch module does the same.
    void DeactivateModule() override { ClearSelection(); }
    void Process() override;

    bool SendUpdateEventToSelectedObject();
    bool SendMoveEventToSelectedObject();
    bool SendSubmitEventToSelectedObject();
    void ProcessMouseEvent();
    bool AllowMoveEventProcessing(float time);
    Vector2 GetRawMoveVector();
    static bool UseMouse(bool pressed, bool released, const PointerEventData& pointerData);
    void ProcessMousePress(const MouseButtonEventData& data);

    float m_NextAction;
    Vector2 m_LastMousePosition;
    Vector2 m_MousePosition;
    Ref<ScriptRuntime::String> m_HorizontalAxis;
    Ref<ScriptRuntime::String> m_VerticalAxis;
    Ref<ScriptRuntime::String> m_SubmitButton;
    Ref<ScriptRuntime::String> m_CancelButton;
    float m_InputActionsPerSecond;
    bool m_AllowActivationOnMobileDevice;
};

class TouchInputModule : public PointerInputModule
{
    ORVEX_SCRIPT_OBJECT(TouchInputModule, PointerInputModule)
public:
    bool get_allowActivationOnStandalone() const { return m_AllowActivationOnStandalone; }
    void set_allowActivationOnStandalone(bool value) { m_AllowActivationOnStandalone = value; }

    void UpdateModule() override;
    bool IsModuleSupported() override;
    bool ShouldActivateModule() override;
    void DeactivateModule() override { ClearSelection(); }
    void Process() override;
    std::string Describe() const override;
    // With real touches the left mouse button's id (what the question without
    // an id asks) stands for the touches: is any finger over an object.
    bool IsPointerOverGameObject(int32_t pointerId) override;

    // Asked afresh on each call rather than cached, so the answer follows what Input reports at
    // that moment.
    bool UseFakeInput() const { return !Input::get_touchSupported(); }
    void FakeTouches();
    void ProcessTouchEvents();
    void ProcessTouchPress(const Ref<PointerEventData>& pointerEvent, bool pressed, bool released)
    {
        ProcessPress(pointerEvent, pressed, released, true);
    }

    // Separate from the pair of the same name in StandaloneInputModule. The two classes are
    // siblings, so moving one module's positions leaves the other's alone.
    Vector2 m_LastMousePosition;
    Vector2 m_MousePosition;
    bool m_AllowActivationOnStandalone;
};

class PhysicsRaycaster : public BaseRaycaster
{
    ORVEX_SCRIPT_OBJECT(PhysicsRaycaster, BaseRaycaster)
public:
    static constexpr int32_t kNoEventMaskSet = -1;
    // The value -1 has every bit set, so combining it with another mask by a bitwise AND leaves
    // that mask unchanged: 5 & -1 is 5.
    void ScriptConstructor() { m_EventMask.m_Mask = kNoEventMaskSet; }

    Ref<Camera> get_eventCamera() override;
    virtual int32_t get_depth();
    LayerMask get_eventMask() const { return m_EventMask; }
    void set_eventMask(LayerMask value) { m_EventMask = value; }
    int32_t get_finalEventMask();
    void Raycast(const Ref<PointerEventData>& eventData, RaycastResultList& resultAppendList) override;

    Ref<Camera> m_EventCamera;
    LayerMask m_EventMask;
};

// Replaces only the Raycast step. The camera, depth, event mask and its starting value all come
// from PhysicsRaycaster, so changes there reach this class too.
class Physics2DRaycaster : public PhysicsRaycaster
{
    ORVEX_SCRIPT_OBJECT(Physics2DRaycaster, PhysicsRaycaster)
public:
    void Raycast(const Ref<PointerEventData>& eventData, RaycastResultList& resultAppendList) override;
};
} // namespace EventSystems
} // namespace OrvexEngine

// A nested enum is named by its outer class, a slash and its own name. These strings are plain
// literals, so renaming a class or enum means editing them by hand.
ORVEX_SCRIPT_ENUM(OrvexEngine::EventSystems::PointerInputModule::FramePressState, "OrvexEngine.dll",
                  "OrvexEngine.EventSystems", "PointerInputModule/FramePressState")
ORVEX_SCRIPT_ENUM(OrvexEngine::EventSystems::StandaloneInputModule::InputMode, "OrvexEngine.dll",
                  "OrvexEngine.EventSystems", "StandaloneInputModule/InputMode")
