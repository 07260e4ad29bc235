/*
 * Turns polled mouse, touch, axis and button input into pointer and navigation events, and
 * supplies the physics raycasters that report which scene objects lie under a pointer. The record
 * kept for a pointer id is refreshed from input and a raycast, then press and release are handled,
 * then hover, then drag. Records stay in a map between frames, which is how a release finds the
 * object that was pressed. The mouse and touch modules share these steps and differ in their input
 * source and in how long a record is kept.
 */
#include "ScriptAPI/Attributes.h"
#include "ScriptAPI/EventSystems/InputModules.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Host/ScriptRuntime/Invocation.h"
#include "ScriptAPI/Mathf.h"
#include "ScriptAPI/Physics.h"
#include "ScriptAPI/Physics2D.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/SerializationAttributes.h"
#include "ScriptAPI/Time.h"

namespace SR = ScriptRuntime;
using ScriptRuntime::Ref;

namespace OrvexEngine
{
namespace EventSystems
{
namespace
{
// The multi-click window, in unscaled seconds.
constexpr float kInputModulesClickWindow = 0.3f;

// The screen position is the x and y of the engine's three-component value; z is dropped.
Vector2 InputModulesMousePosition()
{
    Vector3 mouse = Input::get_mousePosition();
    return Vector2(mouse.x, mouse.y);
}

// There is no tolerance: the smallest change counts as a move. The squared length is enough for a
// comparison with zero, so no root is taken.
bool InputModulesMoved(Vector2 now, Vector2 before)
{
    float dx = now.x - before.x;
    float dy = now.y - before.y;
    return dx * dx + dy * dy > 0.0f;
}
} // namespace

// ---- Pointer module base -----------------------------------------------------

bool PointerInputModule::MouseState::AnyPressesThisFrame() const
{
    for (const ButtonState& b : m_TrackedButtons)
        if (b.m_EventData.PressedThisFrame())
            return true;
    return false;
}

bool PointerInputModule::MouseState::AnyReleasesThisFrame() const
{
    for (const ButtonState& b : m_TrackedButtons)
        if (b.m_EventData.ReleasedThisFrame())
            return true;
    return false;
}

// Adds an entry for a button seen for the first time, so the result is valid for any button. The
// reference points into m_TrackedButtons; do not keep it across a call that may add another
// button.
PointerInputModule::ButtonState& PointerInputModule::MouseState::GetButtonState(PointerEventData::InputButton button)
{
    for (ButtonState& b : m_TrackedButtons)
        if (b.m_Button == button)
            return b;
    m_TrackedButtons.push_back(ButtonState{button, MouseButtonEventData{}});
    return m_TrackedButtons.back();
}

void PointerInputModule::MouseState::SetButtonState(PointerEventData::InputButton button,
                                                    FramePressState stateForMouseButton, Ref<PointerEventData> data)
{
    ButtonState& state = GetButtonState(button);
    state.m_EventData.buttonState = stateForMouseButton;
    state.m_EventData.buttonData = std::move(data);
}

// The return value says whether a record was created, not whether one was found. An existing
// record and a missing one with create off both give false; they are told apart by data, which is
// null in the second case.
bool PointerInputModule::GetPointerData(int32_t id, Ref<PointerEventData>& data, bool create)
{
    auto found = m_PointerData.find(id);
    if (found != m_PointerData.end())
    {
        data = found->second;
        return false;
    }
    if (!create)
    {
        data = nullptr;
        return false;
    }
    data = PointerEventData::New(m_EventSystem);
    // The id is stored in the record as well as used as the key, because RemovePointerData erases
    // by the id it reads from the record.
    data->pointerId = id;
    m_PointerData.emplace(id, data);
    return true;
}

void PointerInputModule::RemovePointerData(const Ref<PointerEventData>& data)
{
    m_PointerData.erase(data->pointerId);
}

// Refreshes the record of one finger and reports through pressed and released what happened to it
// this frame. The press itself is not handled here; the caller passes the two flags on.
Ref<PointerEventData> PointerInputModule::GetTouchPointerEventData(const Touch& input, bool& pressed, bool& released)
{
    Ref<PointerEventData> data;
    bool created = GetPointerData(input.get_fingerId(), data, true);
    data->Reset();
    TouchPhase phase = input.get_phase();
    // A finger without a record counts as pressed whatever its phase, so a touch that was already
    // down when this module first sees it still gets a proper press.
    pressed = created || phase == TouchPhase::Began;
    released = phase == TouchPhase::Canceled || phase == TouchPhase::Ended;
    Vector2 position = input.get_position();
    if (created)
        data->position = position;
    // The delta needs the previous position, so it is computed before position is overwritten.
    // From (100, 200) to (110, 195) it is (10, -5). A press reports zero, so no movement is left
    // over from before the finger was down.
    data->delta = pressed ? Vector2(0.0f, 0.0f) : Vector2(position.x - data->position.x, position.y - data->position.y);
    data->position = position;
    data->button = PointerEventData::InputButton::Left;
    // The raycast reads the record, so position must be up to date by now. The result list is a
    // member reused by other pointers and is cleared once the first hit has been taken.
    m_EventSystem->RaycastAll(data, m_RaycastResultCache);
    data->pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
    m_RaycastResultCache.clear();
    return data;
}

// Copies what the mouse buttons have in common: where the mouse is and what lies under it. Press,
// click and drag state is left out on purpose, since each button tracks its own.
void PointerInputModule::CopyFromTo(const PointerEventData& from, PointerEventData& to)
{
    to.position = from.position;
    to.delta = from.delta;
    to.scrollDelta = from.scrollDelta;
    to.pointerCurrentRaycast = from.pointerCurrentRaycast;
    to.pointerEnter = from.pointerEnter;
}

PointerInputModule::FramePressState PointerInputModule::StateForMouseButton(int32_t buttonId)
{
    bool down = Input::GetMouseButtonDown(buttonId);
    bool up = Input::GetMouseButtonUp(buttonId);
    // A quick click can go down and up within one frame. It gets its own state, tested first,
    // because either of the single tests below would lose half of it.
    if (down && up)
        return FramePressState::PressedAndReleased;
    if (down)
        return FramePressState::Pressed;
    if (up)
        return FramePressState::Released;
    return FramePressState::NotChanged;
}

// Refreshes the three mouse records with a single raycast, done for the left button and copied to
// the other two. The returned state is a member that the next call overwrites.
PointerInputModule::MouseState& PointerInputModule::GetMousePointerEventData()
{
    Ref<PointerEventData> left;
    bool created = GetPointerData(kMouseLeftId, left, true);
    left->Reset();
    Vector2 pos = InputModulesMousePosition();
    // A new record has no earlier position, so it starts at the current one and the delta below
    // comes out as zero.
    if (created)
        left->position = pos;
    left->delta = Vector2(pos.x - left->position.x, pos.y - left->position.y);
    left->position = pos;
    Vector3 scroll = Input::get_mouseScrollDelta();
    left->scrollDelta = Vector2(scroll.x, scroll.y);
    left->button = PointerEventData::InputButton::Left;
    m_EventSystem->RaycastAll(left, m_RaycastResultCache);
    left->pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
    m_RaycastResultCache.clear();

    Ref<PointerEventData> right;
    // The result is ignored because CopyFromTo fills in the position whether the record is new or
    // not.
    GetPointerData(kMouseRightId, right, true);
    CopyFromTo(*left, *right);
    right->button = PointerEventData::InputButton::Right;
    Ref<PointerEventData> middle;
    GetPointerData(kMouseMiddleId, middle, true);
    CopyFromTo(*left, *middle);
    middle->button = PointerEventData::InputButton::Middle;

    // The numbers passed to StateForMouseButton are the engine's button indices; the records are
    // keyed by the separate kMouse ids.
    m_MouseState.SetButtonState(PointerEventData::InputButton::Left, StateForMouseButton(0), left);
    m_MouseState.SetButtonState(PointerEventData::InputButton::Right, StateForMouseButton(1), right);
    m_MouseState.SetButtonState(PointerEventData::InputButton::Middle, StateForMouseButton(2), middle);
    return m_MouseState;
}

// Looks without creating, so asking about an unknown pointer gives null and leaves the map as it
// was.
Ref<PointerEventData> PointerInputModule::GetLastPointerEventData(int32_t id)
{
    Ref<PointerEventData> data;
    GetPointerData(id, data, false);
    return data;
}

bool PointerInputModule::ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold, bool useDragThreshold)
{
    if (!useDragThreshold)
        return true;
    float dx = pressPos.x - currentPos.x;
    float dy = pressPos.y - currentPos.y;
    // Compares squares and includes the limit itself. With a threshold of 10, going from (100,
    // 100) to (106, 108) gives 36 + 64 = 100, which is not below 100, so the drag starts.
    return dx * dx + dy * dy >= threshold * threshold;
}

// A null object under the pointer is passed on as it is, which is how the pointer leaves the last
// object it was over.
void PointerInputModule::ProcessMove(const Ref<PointerEventData>& pointerEvent)
{
    HandlePointerExitAndEnter(pointerEvent, pointerEvent->pointerCurrentRaycast.m_GameObject);
}

// Starts a drag once the pointer has gone far enough and then reports its movement. It relies on
// pointerDrag and pressPosition as set by ProcessPress, so it has to run after it in the frame.
void PointerInputModule::ProcessDrag(const Ref<PointerEventData>& pointerEvent)
{
    // A pointer that is held still sends no drag events, not even during a drag.
    if (!pointerEvent->IsPointerMoving())
        return;
    Ref<BaseEventData> data = pointerEvent;
    if (IsAlive(pointerEvent->pointerDrag) && !pointerEvent->dragging &&
        ShouldStartDrag(pointerEvent->pressPosition, pointerEvent->position,
                        static_cast<float>(m_EventSystem->get_pixelDragThreshold()), pointerEvent->useDragThreshold))
    {
        ExecuteEvents::Execute<IBeginDragHandler>(pointerEvent->pointerDrag, data, ExecuteEvents::beginDragHandler());
        // Set whether or not the object has a begin handler, so an object with IDragHandler alone
        // still receives OnDrag. The block below runs in this same call, so the first OnDrag
        // follows the begin event at once.
        pointerEvent->dragging = true;
    }
    if (pointerEvent->dragging && IsAlive(pointerEvent->pointerDrag))
    {
        // The drag belongs to another object than the press, such as a list being dragged by one
        // of its buttons. The button gets its pointer-up now and loses the click, so letting go
        // later does not trigger it. When both are the same object, the press stays in place.
        if (!SameObject(pointerEvent->m_PointerPress, pointerEvent->pointerDrag))
        {
            ExecuteEvents::Execute<IPointerUpHandler>(pointerEvent->m_PointerPress, data,
                                                      ExecuteEvents::pointerUpHandler());
            pointerEvent->eligibleForClick = false;
            pointerEvent->set_pointerPress(nullptr);
            pointerEvent->rawPointerPress = nullptr;
        }
        ExecuteEvents::Execute<IDragHandler>(pointerEvent->pointerDrag, data, ExecuteEvents::dragHandler());
    }
}

// Answers from the last processed frame: no new raycast is made, and an unknown pointer or a
// destroyed object gives false.
bool PointerInputModule::IsPointerOverGameObject(int32_t pointerId)
{
    Ref<PointerEventData> last = GetLastPointerEventData(pointerId);
    return last && IsAlive(last->pointerEnter);
}

void PointerInputModule::ClearSelection()
{
    Ref<BaseEventData> baseEventData = GetBaseEventData();
    // Exit has to be sent before the map is cleared, because the records are what knows which
    // objects the pointers are over.
    for (auto& [id, record] : m_PointerData)
        HandlePointerExitAndEnter(record, nullptr);
    m_PointerData.clear();
    m_EventSystem->SetSelectedGameObject(nullptr, baseEventData);
}

void PointerInputModule::DeselectIfSelectionChanged(const Ref<GameObject>& currentOverGo,
                                                    const Ref<BaseEventData>& pointerEvent)
{
    // Compares the nearest object that can be selected, not the one directly hit. Pressing the
    // label of a selected button finds the button and keeps the selection; pressing something that
    // leads to another object, or to none, drops it.
    Ref<GameObject> selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
    if (!SameObject(selectHandler, m_EventSystem->get_currentSelectedGameObject()))
        m_EventSystem->SetSelectedGameObject(nullptr, pointerEvent);
}

std::string PointerInputModule::Describe() const
{
    std::string text = "<b>Pointer Input Module of type: </b>" + GetClass().GetName() + "\n";
    for (const auto& [id, record] : m_PointerData)
        if (record)
            text += "<B>Pointer:</b> " + std::to_string(id) + "\n" + SR::ToUtf8(record->ToString()) + "\n";
    return text;
}

// Handles press and release of one pointer; with neither flag set it does nothing. Both flags may
// be set for a click that fits in one frame, and the press part then runs first and leaves the
// state the release part reads. The touch flag selects how hover is handled, as a finger is over
// nothing before it lands or after it lifts.
void PointerInputModule::ProcessPress(const Ref<PointerEventData>& pointerEvent, bool pressed, bool released,
                                      bool touch)
{
    Ref<BaseEventData> data = pointerEvent;
    Ref<GameObject> currentOverGo = pointerEvent->pointerCurrentRaycast.m_GameObject;
    if (pressed)
    {
        pointerEvent->eligibleForClick = true;
        pointerEvent->delta = Vector2(0.0f, 0.0f);
        pointerEvent->dragging = false;
        pointerEvent->useDragThreshold = true;
        pointerEvent->pressPosition = pointerEvent->position;
        pointerEvent->pointerPressRaycast = pointerEvent->pointerCurrentRaycast;
        // Runs before the pointer-down event, so a handler that selects its object in response is
        // not deselected again by this call.
        DeselectIfSelectionChanged(currentOverGo, data);
        // The mouse has its hover brought up to date by ProcessMove, but a finger lands without
        // warning, so enter is sent here, ahead of pointer-down.
        if (touch && !SameObject(pointerEvent->pointerEnter, currentOverGo))
        {
            HandlePointerExitAndEnter(pointerEvent, currentOverGo);
            pointerEvent->pointerEnter = currentOverGo;
        }
        Ref<GameObject> newPressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
            currentOverGo, data, ExecuteEvents::pointerDownHandler());
        // With no pointer-down handler in the chain, the nearest click handler becomes the pressed
        // object. Without this step an object that handles nothing but clicks would have no press
        // to match on release.
        if (!IsAlive(newPressed))
            newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
        float time = Time::get_unscaledTime();
        if (SameObject(newPressed, pointerEvent->lastPress))
        {
            float diffTime = time - pointerEvent->clickTime;
            // The window runs from the previous press, since clickTime is renewed on each one.
            // Presses on one object at 10.0, 10.2 and 10.6 seconds count 1, 2 and then 1 again,
            // because the last gap of about 0.4 is not below 0.3.
            pointerEvent->clickCount = diffTime < kInputModulesClickWindow ? pointerEvent->clickCount + 1 : 1;
        }
        else
            pointerEvent->clickCount = 1;
        pointerEvent->set_pointerPress(newPressed);
        // Keeps the object directly hit, which may be a child of the one stored as pressed.
        pointerEvent->rawPointerPress = currentOverGo;
        pointerEvent->clickTime = time;
        // The drag target is fixed at press time and keeps its role wherever the pointer goes. It
        // is found by IDragHandler, so an object with just a begin or end handler is not chosen.
        pointerEvent->pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(currentOverGo);
        if (IsAlive(pointerEvent->pointerDrag))
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(pointerEvent->pointerDrag, data,
                                                                    ExecuteEvents::initializePotentialDrag());
    }
    if (released)
    {
        // Pointer-up goes to the object that was pressed, even if the pointer has since moved off
        // it, and comes before a click or a drop.
        ExecuteEvents::Execute<IPointerUpHandler>(pointerEvent->m_PointerPress, data,
                                                  ExecuteEvents::pointerUpHandler());
        Ref<GameObject> clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
        // A click needs press and release to lead to the same click handler, so pressing a button
        // and letting go elsewhere does not click. eligibleForClick adds the veto set by
        // ProcessDrag. A release that fails this test becomes a drop if there is a drag target.
        if (IsAlive(pointerEvent->m_PointerPress) && SameObject(pointerEvent->m_PointerPress, clickHandler) &&
            pointerEvent->eligibleForClick)
            ExecuteEvents::Execute<IPointerClickHandler>(pointerEvent->m_PointerPress, data,
                                                         ExecuteEvents::pointerClickHandler());
        else if (IsAlive(pointerEvent->pointerDrag))
            ExecuteEvents::ExecuteHierarchy<IDropHandler>(currentOverGo, data, ExecuteEvents::dropHandler());
        pointerEvent->eligibleForClick = false;
        pointerEvent->set_pointerPress(nullptr);
        pointerEvent->rawPointerPress = nullptr;
        // Runs after the drop, so the drop handler acts while the drag is still in progress. The
        // drag fields are reset only afterwards, because this call needs them.
        if (IsAlive(pointerEvent->pointerDrag) && pointerEvent->dragging)
            ExecuteEvents::Execute<IEndDragHandler>(pointerEvent->pointerDrag, data, ExecuteEvents::endDragHandler());
        pointerEvent->dragging = false;
        pointerEvent->pointerDrag = nullptr;
        if (touch)
        {
            // A lifted finger is over nothing any more. The exit event goes to the nearest object
            // with a handler for it, starting at the last entered one.
            ExecuteEvents::ExecuteHierarchy<IPointerExitHandler>(pointerEvent->pointerEnter, data,
                                                                 ExecuteEvents::pointerExitHandler());
            pointerEvent->pointerEnter = nullptr;
        }
        else if (!SameObject(currentOverGo, pointerEvent->pointerEnter))
        {
            // The mouse stays where it is after a release. Leaving everything and entering again
            // rebuilds the hover state for an object that differs from the recorded one.
            HandlePointerExitAndEnter(pointerEvent, nullptr);
            HandlePointerExitAndEnter(pointerEvent, currentOverGo);
        }
    }
}

// ---- Standalone module -------------------------------------------------------

void StandaloneInputModule::ScriptConstructor()
{
    m_HorizontalAxis = SR::String::FromUtf8("Horizontal");
    m_VerticalAxis = SR::String::FromUtf8("Vertical");
    m_SubmitButton = SR::String::FromUtf8("Submit");
    m_CancelButton = SR::String::FromUtf8("Cancel");
    // Ten actions per second means that a held direction repeats every 0.1 seconds; see
    // SendMoveEventToSelectedObject.
    m_InputActionsPerSecond = 10.0f;
}

void StandaloneInputModule::UpdateModule()
{
    // The old position has to be saved before the new one is read, or ShouldActivateModule would
    // compare a position with itself and see no movement.
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = InputModulesMousePosition();
}

bool StandaloneInputModule::IsModuleSupported()
{
    return m_AllowActivationOnMobileDevice || Input::get_mousePresent();
}

bool StandaloneInputModule::ShouldActivateModule()
{
    if (!BaseInputModule::ShouldActivateModule())
        return false;
    // Any one sign of use is enough. The tests are joined with |=, which does not short-circuit,
    // so all the inputs are read on each call.
    bool shouldActivate = Input::GetButtonDown(m_SubmitButton);
    shouldActivate |= Input::GetButtonDown(m_CancelButton);
    shouldActivate |= !Mathf::Approximately(Input::GetAxisRaw(m_HorizontalAxis), 0.0f);
    shouldActivate |= !Mathf::Approximately(Input::GetAxisRaw(m_VerticalAxis), 0.0f);
    shouldActivate |= InputModulesMoved(m_MousePosition, m_LastMousePosition);
    shouldActivate |= Input::GetMouseButtonDown(0);
    return shouldActivate;
}

void StandaloneInputModule::ActivateModule()
{
    BaseInputModule::ActivateModule();
    // Both positions start at the same point, so activation itself does not look like a mouse
    // movement.
    m_MousePosition = InputModulesMousePosition();
    m_LastMousePosition = m_MousePosition;
    Ref<GameObject> toSelect = m_EventSystem->get_currentSelectedGameObject();
    // A live selection is kept; the configured first object is used only when there is none.
    if (!IsAlive(toSelect))
        toSelect = m_EventSystem->get_firstSelectedGameObject();
    m_EventSystem->SetSelectedGameObject(toSelect, GetBaseEventData());
}

// The order sets the priority: the selected object sees its update event first, and if it uses
// that, move and submit are not sent this frame. A text field can thus keep keys for itself. Mouse
// handling comes last and does not depend on what was used.
void StandaloneInputModule::Process()
{
    bool usedEvent = SendUpdateEventToSelectedObject();
    if (m_EventSystem->get_sendNavigationEvents())
    {
        if (!usedEvent)
            usedEvent |= SendMoveEventToSelectedObject();
        if (!usedEvent)
            SendSubmitEventToSelectedObject();
    }
    ProcessMouseEvent();
}

// True means a handler marked the record as used, not merely that one was called.
bool StandaloneInputModule::SendUpdateEventToSelectedObject()
{
    Ref<GameObject> selected = m_EventSystem->get_currentSelectedGameObject();
    if (!IsAlive(selected))
        return false;
    Ref<BaseEventData> data = GetBaseEventData();
    ExecuteEvents::Execute<IUpdateSelectedHandler>(selected, data, ExecuteEvents::updateSelectedHandler());
    return data->get_used();
}

bool StandaloneInputModule::AllowMoveEventProcessing(float time)
{
    // A fresh press of an axis button passes at once, while a held one waits for m_NextAction.
    // Quick tapping is therefore not slowed down to the repeat rate.
    bool allow = Input::GetButtonDown(m_HorizontalAxis);
    allow |= Input::GetButtonDown(m_VerticalAxis);
    allow |= time > m_NextAction;
    return allow;
}

// In the frame an axis button goes down, its value may have risen only a little. It is pushed to
// full strength with its sign kept, so 0.2 becomes 1 and -0.2 becomes -1, and the first tap is not
// mistaken for a weak push. Zero stays zero, and later frames use the raw value.
Vector2 StandaloneInputModule::GetRawMoveVector()
{
    Vector2 move(Input::GetAxisRaw(m_HorizontalAxis), Input::GetAxisRaw(m_VerticalAxis));
    if (Input::GetButtonDown(m_HorizontalAxis))
    {
        if (move.x < 0.0f)
            move.x = -1.0f;
        if (move.x > 0.0f)
            move.x = 1.0f;
    }
    if (Input::GetButtonDown(m_VerticalAxis))
    {
        if (move.y < 0.0f)
            move.y = -1.0f;
        if (move.y > 0.0f)
            move.y = 1.0f;
    }
    return move;
}

bool StandaloneInputModule::SendMoveEventToSelectedObject()
{
    float time = Time::get_unscaledTime();
    if (!AllowMoveEventProcessing(time))
        return false;
    Vector2 movement = GetRawMoveVector();
    Ref<AxisEventData> axisEventData = GetAxisEventData(movement.x, movement.y, 0.6f);
    // No event is sent when the resulting move vector is zero on both axes.
    if (!Mathf::Approximately(axisEventData->moveVector.x, 0.0f) ||
        !Mathf::Approximately(axisEventData->moveVector.y, 0.0f))
        ExecuteEvents::Execute<IMoveHandler>(m_EventSystem->get_currentSelectedGameObject(), axisEventData,
                                             ExecuteEvents::moveHandler());
    // Set after every allowed pass, including one that sent nothing. At time 5.0 with ten actions
    // per second, the next held move is allowed once the time is past 5.1.
    m_NextAction = time + 1.0f / m_InputActionsPerSecond;
    return axisEventData->get_used();
}

bool StandaloneInputModule::SendSubmitEventToSelectedObject()
{
    Ref<GameObject> selected = m_EventSystem->get_currentSelectedGameObject();
    if (!IsAlive(selected))
        return false;
    // Submit and cancel share one record, so the result is true if either handler used it. Both
    // can be sent in the same frame.
    Ref<BaseEventData> data = GetBaseEventData();
    if (Input::GetButtonDown(m_SubmitButton))
        ExecuteEvents::Execute<ISubmitHandler>(selected, data, ExecuteEvents::submitHandler());
    if (Input::GetButtonDown(m_CancelButton))
        ExecuteEvents::Execute<ICancelHandler>(selected, data, ExecuteEvents::cancelHandler());
    return data->get_used();
}

// Pressed and released cover all buttons, while movement and scrolling are read from one record,
// which is enough because CopyFromTo gives the buttons the same values.
bool StandaloneInputModule::UseMouse(bool pressed, bool released, const PointerEventData& pointerData)
{
    return pressed || released || pointerData.IsPointerMoving() || pointerData.IsScrolling();
}

void StandaloneInputModule::ProcessMousePress(const MouseButtonEventData& data)
{
    ProcessPress(data.buttonData, data.PressedThisFrame(), data.ReleasedThisFrame(), false);
}

void StandaloneInputModule::ProcessMouseEvent()
{
    MouseState& mouseData = GetMousePointerEventData();
    bool pressed = mouseData.AnyPressesThisFrame();
    bool released = mouseData.AnyReleasesThisFrame();
    // Copies: the entries hold the records, and processing may not add buttons.
    MouseButtonEventData left = mouseData.GetButtonState(PointerEventData::InputButton::Left).m_EventData;
    // With the mouse at rest nothing is sent, not even enter or exit for an object that moved
    // under it.
    if (!UseMouse(pressed, released, *left.buttonData))
        return;
    ProcessMousePress(left);
    // Hover is handled once, with the left record, since there is one mouse position for all
    // buttons. Right and middle below get press and drag handling alone.
    ProcessMove(left.buttonData);
    ProcessDrag(left.buttonData);
    for (PointerEventData::InputButton button :
         {PointerEventData::InputButton::Right, PointerEventData::InputButton::Middle})
    {
        MouseButtonEventData other = mouseData.GetButtonState(button).m_EventData;
        ProcessMousePress(other);
        ProcessDrag(other.buttonData);
    }
    if (!Mathf::Approximately(left.buttonData->scrollDelta.get_sqrMagnitude(), 0.0f))
    {
        // The nearest object able to scroll is looked up first and the event is sent from there,
        // so a wheel turn over a list item reaches the list around it.
        Ref<GameObject> scrollHandler =
            ExecuteEvents::GetEventHandler<IScrollHandler>(left.buttonData->pointerCurrentRaycast.m_GameObject);
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(scrollHandler, left.buttonData, ExecuteEvents::scrollHandler());
    }
}

// ---- Touch module ------------------------------------------------------------

void TouchInputModule::UpdateModule()
{
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = InputModulesMousePosition();
}

bool TouchInputModule::IsModuleSupported()
{
    return m_AllowActivationOnStandalone || Input::get_touchSupported();
}

bool TouchInputModule::ShouldActivateModule()
{
    // The base class can veto activation; input is looked at only after it agrees.
    if (!BaseInputModule::ShouldActivateModule())
        return false;
    // Without real touches the mouse stands in for a finger, so a left press or a mouse movement
    // activates the module.
    if (UseFakeInput())
        return Input::GetMouseButtonDown(0) || InputModulesMoved(m_MousePosition, m_LastMousePosition);
    for (int32_t i = 0; i < Input::get_touchCount(); ++i)
    {
        TouchPhase phase = Input::GetTouch(i).get_phase();
        // A finger that is just ending or being cancelled does not activate the module, as there
        // would be nothing left to follow.
        if (phase == TouchPhase::Began || phase == TouchPhase::Moved || phase == TouchPhase::Stationary)
            return true;
    }
    return false;
}

void TouchInputModule::Process()
{
    if (UseFakeInput())
        FakeTouches();
    else
        ProcessTouchEvents();
}

// Runs the left mouse button through the touch steps. Its record is kept under the mouse id
// between frames, unlike a finger's record, which is removed on release.
void TouchInputModule::FakeTouches()
{
    MouseState& mouseData = GetMousePointerEventData();
    MouseButtonEventData left = mouseData.GetButtonState(PointerEventData::InputButton::Left).m_EventData;
    // The mouse moves before it is pressed, a finger does not. Clearing the delta makes the press
    // look as it does in GetTouchPointerEventData.
    if (left.PressedThisFrame())
        left.buttonData->delta = Vector2(0.0f, 0.0f);
    ProcessTouchPress(left.buttonData, left.PressedThisFrame(), left.ReleasedThisFrame());
    // Hover and drag are handled only while the button is held, because a finger that is not down
    // is nowhere on the screen.
    if (Input::GetMouseButton(0))
    {
        ProcessMove(left.buttonData);
        ProcessDrag(left.buttonData);
    }
}

// Each finger is handled on its own, so several can press and drag at the same time without
// sharing state.
void TouchInputModule::ProcessTouchEvents()
{
    for (int32_t i = 0; i < Input::get_touchCount(); ++i)
    {
        Touch touch = Input::GetTouch(i);
        bool pressed = false;
        bool released = false;
        Ref<PointerEventData> pointer = GetTouchPointerEventData(touch, pressed, released);
        ProcessTouchPress(pointer, pressed, released);
        // A finger that lifted gets no more hover or drag events, since the release has already
        // sent its exit. Its record is dropped so that a later touch with the same finger id
        // starts afresh and counts as a new press.
        if (!released)
        {
            ProcessMove(pointer);
            ProcessDrag(pointer);
        }
        else
            RemovePointerData(pointer);
    }
}

bool TouchInputModule::IsPointerOverGameObject(int32_t pointerId)
{
    // Touch records are keyed by finger id; no mouse record is ever made here,
    // so the mouse's id would always answer false on a touch screen.
    if (pointerId != kMouseLeftId || UseFakeInput())
        return PointerInputModule::IsPointerOverGameObject(pointerId);
    // Asked with the mouse id, the answer is true when at least one finger is over a live object.
    for (const auto& [id, record] : m_PointerData)
        if (id >= 0 && record && IsAlive(record->pointerEnter))
            return true;
    return false;
}

std::string TouchInputModule::Describe() const
{
    std::string text = UseFakeInput() ? "Input: Faked" : "Input: Touch";
    text += "\n";
    if (UseFakeInput())
    {
        // Uses find and not a call that creates a record, because describing the module must not
        // change its pointers.
        auto found = m_PointerData.find(kMouseLeftId);
        if (found != m_PointerData.end() && found->second)
            text += SR::ToUtf8(found->second->ToString());
        return text;
    }
    for (const auto& [id, record] : m_PointerData)
        if (record)
            text += std::to_string(id) + " " + SR::ToUtf8(record->ToString()) + "\n";
    return text;
}

// ---- Physics raycasters ------------------------------------------------------

Ref<Camera> PhysicsRaycaster::get_eventCamera()
{
    // The camera found on this object is cached and looked up again once it has been destroyed.
    // The main camera is a fallback that is not cached, so a camera added to this object later
    // takes over on the next call.
    if (!IsAlive(m_EventCamera))
        m_EventCamera = GetComponent<Camera>();
    if (IsAlive(m_EventCamera))
        return m_EventCamera;
    return Camera::get_main();
}

int32_t PhysicsRaycaster::get_depth()
{
    Ref<Camera> camera = get_eventCamera();
    // With no camera to ask, a large fixed value is used instead of failing.
    if (!IsAlive(camera))
        return 0xFFFFFF;
    return static_cast<int32_t>(camera->get_depth());
}

int32_t PhysicsRaycaster::get_finalEventMask()
{
    Ref<Camera> camera = get_eventCamera();
    // -1 has all bits set, so without a camera no layer is filtered out. Otherwise a layer must be
    // both drawn by the camera and allowed by the event mask: 0b0110 and 0b0011 leave 0b0010.
    if (!IsAlive(camera))
        return -1;
    return camera->get_cullingMask() & m_EventMask.m_Mask;
}

void PhysicsRaycaster::Raycast(const Ref<PointerEventData>& eventData, RaycastResultList& resultAppendList)
{
    Ref<Camera> camera = get_eventCamera();
    if (!IsAlive(camera))
        return;
    Ray ray = camera->ScreenPointToRay(Vector3(eventData->position.x, eventData->position.y, 0.0f));
    // The ray covers the depth the camera can see. With near plane 1 and far plane 1000 it is 999
    // long.
    float distance = camera->get_farClipPlane() - camera->get_nearClipPlane();
    SR::ArrayRef<RaycastHit> hits = Physics::RaycastAll(ray, distance, get_finalEventMask());
    if (!hits)
        return;
    // The hits are copied so that they can be sorted without touching the engine's array.
    std::vector<RaycastHit> sorted(hits.Length());
    for (size_t i = 0; i < hits.Length(); ++i)
        sorted[i] = hits[i];
    if (sorted.size() > 1)
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const RaycastHit& a, const RaycastHit& b) { return a.get_distance() < b.get_distance(); });
    for (const RaycastHit& hit : sorted)
    {
        RaycastResult result;
        Ref<Collider> collider = hit.get_collider();
        result.m_GameObject = collider ? collider->get_gameObject() : nullptr;
        result.module = Ref<BaseRaycaster>(this);
        result.distance = hit.get_distance();
        result.worldPosition = hit.get_point();
        result.worldNormal = hit.get_normal();
        // The index is the place in the shared result list, not among this raycaster's hits. If
        // two results are already there, the first one added here gets 2.
        result.index = static_cast<float>(resultAppendList.size());
        resultAppendList.push_back(result);
    }
}

// Follows the 3D version but keeps the hits in the order they arrive, without sorting, and adds
// sprite sorting data to the results.
void Physics2DRaycaster::Raycast(const Ref<PointerEventData>& eventData, RaycastResultList& resultAppendList)
{
    Ref<Camera> camera = get_eventCamera();
    if (!IsAlive(camera))
        return;
    Ray ray = camera->ScreenPointToRay(Vector3(eventData->position.x, eventData->position.y, 0.0f));
    float distance = camera->get_farClipPlane() - camera->get_nearClipPlane();
    Vector3 origin = ray.get_origin();
    Vector3 direction = ray.get_direction();
    // The 2D query works in the x and y plane, so the z parts of the ray's origin and direction
    // are dropped.
    SR::ArrayRef<RaycastHit2D> hits = Physics2D::RaycastAll(
        Vector2(origin.x, origin.y), Vector2(direction.x, direction.y), distance, get_finalEventMask());
    if (!hits)
        return;
    Vector3 cameraPosition = camera->get_transform()->get_position();
    for (size_t i = 0; i < hits.Length(); ++i)
    {
        const RaycastHit2D& hit = hits[i];
        Ref<Collider2D> collider = hit.get_collider();
        Ref<GameObject> go = collider ? collider->get_gameObject() : nullptr;
        // The renderer is looked up by class name and then narrowed to Renderer, which is the type
        // the sorting values are read from. It stays null for a hit without a live object.
        Ref<Renderer> sprite =
            IsAlive(go) ? SR::As<Renderer>(go->GetComponentByName(SR::String::FromUtf8("SpriteRenderer"))) : nullptr;
        RaycastResult result;
        result.m_GameObject = go;
        result.module = Ref<BaseRaycaster>(this);
        Ref<Transform> hitTransform = SR::As<Transform>(hit.get_transform());
        if (IsAlive(hitTransform))
        {
            Vector3 p = hitTransform->get_position();
            float dx = cameraPosition.x - p.x, dy = cameraPosition.y - p.y, dz = cameraPosition.z - p.z;
            // Measured to the position of the hit object's transform, not to the hit point, which
            // has no depth. A camera at z -10 and an object at z 5 on the same x and y give 15.
            result.distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        }
        Vector2 point = hit.get_point();
        Vector2 normal = hit.get_normal();
        result.worldPosition = Vector3(point.x, point.y, 0.0f);
        result.worldNormal = Vector3(normal.x, normal.y, 0.0f);
        result.index = static_cast<float>(resultAppendList.size());
        // Objects without a sprite renderer keep the default sorting values of RaycastResult.
        if (IsAlive(sprite))
        {
            result.sortingLayer = sprite->get_sortingLayerID();
            result.sortingOrder = sprite->get_sortingOrder();
        }
        resultAppendList.push_back(result);
    }
}
} // namespace EventSystems
} // namespace OrvexEngine

namespace ES = OrvexEngine::EventSystems;

// Registered as abstract, so scripts see the class as a base. The member names are plain strings
// and have to be kept in step with the C++ names by hand.
ORVEX_SCRIPT_CLASS(ES::PointerInputModule, "OrvexEngine.dll", "OrvexEngine.EventSystems", "PointerInputModule")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Abstract);
    c.Method<&ES::PointerInputModule::ClearSelection>("ClearSelection");
    c.Method<&ES::PointerInputModule::GetLastPointerEventData>("GetLastPointerEventData");
    c.Method<&ES::PointerInputModule::ShouldStartDrag>("ShouldStartDrag");
}

ORVEX_SCRIPT_CLASS(ES::StandaloneInputModule, "OrvexEngine.dll", "OrvexEngine.EventSystems", "StandaloneInputModule")
{
    // The first three fields are running state and carry no attribute. The later ones carry
    // SerializeField, which marks them as settings although they are private.
    c.Field("m_NextAction", &ES::StandaloneInputModule::m_NextAction, SR::FieldAttr::Private);
    c.Field("m_LastMousePosition", &ES::StandaloneInputModule::m_LastMousePosition, SR::FieldAttr::Private);
    c.Field("m_MousePosition", &ES::StandaloneInputModule::m_MousePosition, SR::FieldAttr::Private);
    c.Field("m_HorizontalAxis", &ES::StandaloneInputModule::m_HorizontalAxis, SR::FieldAttr::Private,
            {&OrvexEngine::SerializeField::StaticClass});
    c.Field("m_VerticalAxis", &ES::StandaloneInputModule::m_VerticalAxis, SR::FieldAttr::Private,
            {&OrvexEngine::SerializeField::StaticClass});
    c.Field("m_SubmitButton", &ES::StandaloneInputModule::m_SubmitButton, SR::FieldAttr::Private,
            {&OrvexEngine::SerializeField::StaticClass});
    c.Field("m_CancelButton", &ES::StandaloneInputModule::m_CancelButton, SR::FieldAttr::Private,
            {&OrvexEngine::SerializeField::StaticClass});
    c.Field("m_InputActionsPerSecond", &ES::StandaloneInputModule::m_InputActionsPerSecond, SR::FieldAttr::Private,
            {&OrvexEngine::SerializeField::StaticClass});
    c.Field("m_AllowActivationOnMobileDevice", &ES::StandaloneInputModule::m_AllowActivationOnMobileDevice,
            SR::FieldAttr::Private, {&OrvexEngine::SerializeField::StaticClass});
    // Registers the function that fills in the default axis names, button names and action rate.
    c.Constructor(&ES::StandaloneInputModule::ScriptConstructor);
    c.Method<&ES::StandaloneInputModule::get_inputMode>("get_inputMode");
    c.Method<&ES::StandaloneInputModule::get_horizontalAxis>("get_horizontalAxis");
    c.Method<&ES::StandaloneInputModule::set_horizontalAxis>("set_horizontalAxis");
    c.Method<&ES::StandaloneInputModule::get_verticalAxis>("get_verticalAxis");
    c.Method<&ES::StandaloneInputModule::set_verticalAxis>("set_verticalAxis");
    c.Method<&ES::StandaloneInputModule::get_submitButton>("get_submitButton");
    c.Method<&ES::StandaloneInputModule::set_submitButton>("set_submitButton");
    c.Method<&ES::StandaloneInputModule::get_cancelButton>("get_cancelButton");
    c.Method<&ES::StandaloneInputModule::set_cancelButton>("set_cancelButton");
    c.Method<&ES::StandaloneInputModule::get_inputActionsPerSecond>("get_inputActionsPerSecond");
    c.Method<&ES::StandaloneInputModule::set_inputActionsPerSecond>("set_inputActionsPerSecond");
    c.Method<&ES::StandaloneInputModule::get_allowActivationOnMobileDevice>("get_allowActivationOnMobileDevice");
    c.Method<&ES::StandaloneInputModule::set_allowActivationOnMobileDevice>("set_allowActivationOnMobileDevice");
}

ORVEX_SCRIPT_CLASS(ES::TouchInputModule, "OrvexEngine.dll", "OrvexEngine.EventSystems", "TouchInputModule")
{
    c.Field("m_LastMousePosition", &ES::TouchInputModule::m_LastMousePosition, SR::FieldAttr::Private);
    c.Field("m_MousePosition", &ES::TouchInputModule::m_MousePosition, SR::FieldAttr::Private);
    // The one setting of this module; the two positions above are per-frame state used to detect
    // movement.
    c.Field("m_AllowActivationOnStandalone", &ES::TouchInputModule::m_AllowActivationOnStandalone,
            SR::FieldAttr::Private, {&OrvexEngine::SerializeField::StaticClass});
    c.Method<&ES::TouchInputModule::get_allowActivationOnStandalone>("get_allowActivationOnStandalone");
    c.Method<&ES::TouchInputModule::set_allowActivationOnStandalone>("set_allowActivationOnStandalone");
}

ORVEX_SCRIPT_CLASS(ES::PhysicsRaycaster, "OrvexEngine.dll", "OrvexEngine.EventSystems", "PhysicsRaycaster")
{
    // Declares that this component needs a camera beside it, the one get_eventCamera looks for
    // first.
    c.CustomAttribute(&OrvexEngine::RequireComponent::StaticClass,
                      &OrvexEngine::RequireComponent::Of<OrvexEngine::Camera>);
    c.Field("m_EventCamera", &ES::PhysicsRaycaster::m_EventCamera, SR::FieldAttr::Private);
    c.Field("m_EventMask", &ES::PhysicsRaycaster::m_EventMask, SR::FieldAttr::Private,
            {&OrvexEngine::SerializeField::StaticClass});
    c.Constructor(&ES::PhysicsRaycaster::ScriptConstructor);
    // Registered as virtual, so that it counts as an override point on the script side as well.
    c.Method<&ES::PhysicsRaycaster::get_depth>("get_depth", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&ES::PhysicsRaycaster::get_eventMask>("get_eventMask");
    c.Method<&ES::PhysicsRaycaster::set_eventMask>("set_eventMask");
    c.Method<&ES::PhysicsRaycaster::get_finalEventMask>("get_finalEventMask");
}

// The body is empty because the class registers no members of its own.
ORVEX_SCRIPT_CLASS(ES::Physics2DRaycaster, "OrvexEngine.dll", "OrvexEngine.EventSystems", "Physics2DRaycaster") {}
