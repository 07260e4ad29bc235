/*
 * Implements the records that travel with UI events, and the presence and identity tests that the
 * event code uses on engine objects. A record holds its event system and asks it for the current
 * module and selection, so it stores no second copy of either. The New functions attach the event
 * system first and then run the script constructor where the type has one. Pointer records also
 * hold two raycast results, and their cameras come from the raycasters named there. The
 * registrations at the end expose the same fields and methods to scripts.
 */
#include "ScriptAPI/EventSystems/EventData.h"

#include <cstdio>
#include <string>

#include "Host/ScriptRuntime/Invocation.h"
#include "ScriptAPI/Camera.h"
#include "ScriptAPI/EventSystems/EventSystem.h"

namespace SR = ScriptRuntime;
using ScriptRuntime::Ref;

namespace OrvexEngine
{
namespace EventSystems
{
// A reference can outlast the engine object it names. A plain null test would let such a reference
// through, so the native object behind it is tested too.
bool IsAlive(const OrvexEngine::Object* object)
{
    return object != nullptr && GetNativeObject(object) != nullptr;
}

bool SameObject(const OrvexEngine::Object* a, const OrvexEngine::Object* b)
{
    bool aliveA = IsAlive(a);
    bool aliveB = IsAlive(b);
    // With at least one side dead, the two are the same exactly when both are dead: null against a
    // destroyed object gives true, null against a live one gives false.
    if (!aliveA || !aliveB)
        return aliveA == aliveB;
    // Compares the native objects and not the wrappers, so two wrappers of one native object count
    // as the same.
    return GetNativeObject(a) == GetNativeObject(b);
}

// The live test comes first because get_name is called on the object itself; a destroyed one
// yields the text "null".
std::string NameOrNull(const OrvexEngine::Object* object)
{
    if (!IsAlive(object))
        return "null";
    return SR::ToUtf8(object->get_name());
}

Ref<BaseEventData> BaseEventData::New(Ref<EventSystem> eventSystem)
{
    Ref<BaseEventData> data = SR::New<BaseEventData>();
    data->m_EventSystem = std::move(eventSystem);
    return data;
}

// Asks the event system at each call, so a record kept across a module change reports the new
// module. The record must have been given an event system.
Ref<BaseInputModule> BaseEventData::get_currentInputModule() const
{
    return SR::CheckNotNull(m_EventSystem.Get())->get_currentInputModule();
}

Ref<GameObject> BaseEventData::get_selectedObject() const
{
    return SR::CheckNotNull(m_EventSystem.Get())->get_currentSelectedGameObject();
}

// Passes this record on as the event data, so the deselect and select handlers that the change
// sets off receive it. The event system refuses the change while another selection is in progress.
void BaseEventData::set_selectedObject(Ref<GameObject> value)
{
    SR::CheckNotNull(m_EventSystem.Get())->SetSelectedGameObject(std::move(value), Ref<BaseEventData>(this));
}

Ref<AxisEventData> AxisEventData::New(Ref<EventSystem> eventSystem)
{
    Ref<AxisEventData> data = SR::New<AxisEventData>();
    data->m_EventSystem = std::move(eventSystem);
    // Needed because the zero value of moveDir means Left; the constructor sets it to None. It
    // leaves the event system assigned above untouched.
    data->ScriptConstructor();
    return data;
}

// Both halves are needed: a hit whose object or raycaster has since been destroyed is no longer
// valid, even though its references are still set.
bool RaycastResult::get_isValid() const
{
    return IsAlive(module) && IsAlive(m_GameObject);
}

void RaycastResult::Clear()
{
    m_GameObject = nullptr;
    module = nullptr;
    distance = 0.0f;
    index = 0.0f;
    depth = 0;
    sortingLayer = 0;
    sortingOrder = 0;
    worldPosition = Vector3(0.0f, 0.0f, 0.0f);
    // A cleared result has an upward normal, while a freshly constructed one has a zero normal, so
    // the two are not equal field by field.
    worldNormal = Vector3(0.0f, 1.0f, 0.0f);
}

namespace
{
// One decimal for each component: (12.34, 5) becomes "(12.3, 5.0)". snprintf cuts an overlong text
// at the buffer's end.
std::string EventDataVectorText(Vector2 v)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", v.x, v.y);
    return text;
}
std::string EventDataVectorText(Vector3 v)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", v.x, v.y, v.z);
    return text;
}
// dynamic_cast gives null for a null pointer as well as for an object of another class, so one
// test covers both before the live check.
std::string EventDataObjectText(const SR::Object* object)
{
    const auto* engineObject = dynamic_cast<const OrvexEngine::Object*>(object);
    if (engineObject == nullptr)
        return "null";
    if (!IsAlive(engineObject))
        return "null";
    return SR::ToUtf8(engineObject->ToString());
}
} // namespace

Ref<SR::String> RaycastResult::ToString() const
{
    // An invalid hit prints as an empty string. Past this point the module is alive, which the
    // priority calls further down rely on.
    if (!get_isValid())
        return SR::String::FromUtf8("");
    // This is the module's get_camera, not the get_eventCamera that the pointer record uses. If it
    // is no Camera, the line reads "null".
    Ref<Camera> camera = module ? SR::As<Camera>(module->get_camera()) : nullptr;
    std::string text = "Name: " + NameOrNull(m_GameObject.Get()) + "\n";
    text += "module: " + EventDataObjectText(module.Get()) + "\n";
    text += "module camera: " + EventDataObjectText(camera.Get()) + "\n";
    // std::to_string writes a float with six decimals, so a distance of 2.5 appears as "2.500000".
    text += "distance: " + std::to_string(distance) + "\n";
    text += "index: " + std::to_string(index) + "\n";
    text += "depth: " + std::to_string(depth) + "\n";
    text += "worldNormal: " + EventDataVectorText(worldNormal) + "\n";
    text += "worldPosition: " + EventDataVectorText(worldPosition) + "\n";
    text += "module.sortOrderPriority: " + std::to_string(module->get_sortOrderPriority()) + "\n";
    text += "module.renderOrderPriority: " + std::to_string(module->get_renderOrderPriority()) + "\n";
    text += "sortingLayer: " + std::to_string(sortingLayer) + "\n";
    text += "sortingOrder: " + std::to_string(sortingOrder);
    return SR::String::FromUtf8(text);
}

Ref<PointerEventData> PointerEventData::New(Ref<EventSystem> eventSystem)
{
    Ref<PointerEventData> data = SR::New<PointerEventData>();
    data->m_EventSystem = std::move(eventSystem);
    data->ScriptConstructor();
    return data;
}

// Sets the starting values that differ from zero, such as pointerId, useDragThreshold and the
// button, along with the counters and vectors. The object references and the two raycast results
// are left to their own default construction.
void PointerEventData::ScriptConstructor()
{
    eligibleForClick = false;
    pointerId = -1;
    position = Vector2(0.0f, 0.0f);
    delta = Vector2(0.0f, 0.0f);
    pressPosition = Vector2(0.0f, 0.0f);
    clickTime = 0.0f;
    clickCount = 0;
    scrollDelta = Vector2(0.0f, 0.0f);
    useDragThreshold = true;
    dragging = false;
    button = InputButton::Left;
}

void PointerEventData::set_pointerPress(Ref<GameObject> value)
{
    // Setting the same object again must not touch lastPress, or the previous press would be lost.
    // Two dead references also count as the same, so assigning null after the pressed object was
    // destroyed changes nothing.
    if (SameObject(m_PointerPress, value))
        return;
    // The old press has to move out before it is overwritten. Pressing A, then B, then null leaves
    // lastPress at A after the second step and at B after the third.
    lastPress = std::move(m_PointerPress);
    m_PointerPress = std::move(value);
}

// Uses the raycast of the pointer's present position, whereas get_pressEventCamera uses the one
// recorded for the press; during a drag the two can name different cameras. Without a live
// raycaster there is none.
Ref<Camera> PointerEventData::get_enterEventCamera() const
{
    if (!IsAlive(pointerCurrentRaycast.module))
        return nullptr;
    return pointerCurrentRaycast.module->get_eventCamera();
}

Ref<Camera> PointerEventData::get_pressEventCamera() const
{
    if (!IsAlive(pointerPressRaycast.module))
        return nullptr;
    return pointerPressRaycast.module->get_eventCamera();
}

// Writes one line per field with bold tags around the labels, each ended by a line break.
// Destroyed objects appear as "null", and the label lastPointerPress shows the field lastPress.
Ref<SR::String> PointerEventData::ToString() const
{
    std::string text;
    text += "<b>Position</b>: " + EventDataVectorText(position) + "\n";
    text += "<b>delta</b>: " + EventDataVectorText(delta) + "\n";
    text += std::string("<b>eligibleForClick</b>: ") + (eligibleForClick ? "True" : "False") + "\n";
    text += "<b>pointerEnter</b>: " + EventDataObjectText(pointerEnter.Get()) + "\n";
    text += "<b>pointerPress</b>: " + EventDataObjectText(m_PointerPress.Get()) + "\n";
    text += "<b>lastPointerPress</b>: " + EventDataObjectText(lastPress.Get()) + "\n";
    text += "<b>pointerDrag</b>: " + EventDataObjectText(pointerDrag.Get()) + "\n";
    text += std::string("<b>Use Drag Threshold</b>: ") + (useDragThreshold ? "True" : "False") + "\n";
    return SR::String::FromUtf8(text);
}
} // namespace EventSystems
} // namespace OrvexEngine

using OrvexEngine::EventSystems::AxisEventData;
using OrvexEngine::EventSystems::BaseEventData;
using OrvexEngine::EventSystems::PointerEventData;
using OrvexEngine::EventSystems::RaycastResult;

ORVEX_SCRIPT_CLASS(BaseEventData, "OrvexEngine.dll", "OrvexEngine.EventSystems", "BaseEventData")
{
    // Both fields are registered as Private; the methods below are the way to the used flag and
    // the event system's state.
    c.Field("m_EventSystem", &BaseEventData::m_EventSystem, SR::FieldAttr::Private);
    c.Field("m_Used", &BaseEventData::m_Used, SR::FieldAttr::Private);
    c.Method<&BaseEventData::Reset>("Reset");
    c.Method<&BaseEventData::Use>("Use");
    c.Method<&BaseEventData::get_used>("get_used");
    c.Method<&BaseEventData::get_currentInputModule>("get_currentInputModule");
    c.Method<&BaseEventData::get_selectedObject>("get_selectedObject");
    c.Method<&BaseEventData::set_selectedObject>("set_selectedObject");
}

ORVEX_SCRIPT_CLASS(AxisEventData, "OrvexEngine.dll", "OrvexEngine.EventSystems", "AxisEventData")
{
    c.Field("moveVector", &AxisEventData::moveVector);
    c.Field("moveDir", &AxisEventData::moveDir);
    c.Constructor(&AxisEventData::ScriptConstructor);
    c.Method<&AxisEventData::get_moveVector>("get_moveVector");
    c.Method<&AxisEventData::set_moveVector>("set_moveVector");
    c.Method<&AxisEventData::get_moveDir>("get_moveDir");
    c.Method<&AxisEventData::set_moveDir>("set_moveDir");
}

// Registers m_GameObject as Private behind its getter and setter, while the other fields of the
// hit are registered directly.
ORVEX_SCRIPT_CLASS(RaycastResult, "OrvexEngine.dll", "OrvexEngine.EventSystems", "RaycastResult")
{
    c.Field("m_GameObject", &RaycastResult::m_GameObject, SR::FieldAttr::Private);
    c.Field("module", &RaycastResult::module);
    c.Field("distance", &RaycastResult::distance);
    c.Field("index", &RaycastResult::index);
    c.Field("depth", &RaycastResult::depth);
    c.Field("sortingLayer", &RaycastResult::sortingLayer);
    c.Field("sortingOrder", &RaycastResult::sortingOrder);
    c.Field("worldPosition", &RaycastResult::worldPosition);
    c.Field("worldNormal", &RaycastResult::worldNormal);
    c.Method<&RaycastResult::get_gameObject>("get_gameObject");
    c.Method<&RaycastResult::set_gameObject>("set_gameObject");
    c.Method<&RaycastResult::get_isValid>("get_isValid");
    c.Method<&RaycastResult::Clear>("Clear");
    c.Method<&RaycastResult::ToString>("ToString");
}

ORVEX_SCRIPT_CLASS(PointerEventData, "OrvexEngine.dll", "OrvexEngine.EventSystems", "PointerEventData")
{
    // Private, so that a new press goes through set_pointerPress, which keeps lastPress in step.
    // Writing the field directly would skip that.
    c.Field("m_PointerPress", &PointerEventData::m_PointerPress, SR::FieldAttr::Private);
    c.Field("pointerEnter", &PointerEventData::pointerEnter);
    c.Field("lastPress", &PointerEventData::lastPress);
    c.Field("rawPointerPress", &PointerEventData::rawPointerPress);
    c.Field("pointerDrag", &PointerEventData::pointerDrag);
    c.Field("pointerCurrentRaycast", &PointerEventData::pointerCurrentRaycast);
    c.Field("pointerPressRaycast", &PointerEventData::pointerPressRaycast);
    c.Field("eligibleForClick", &PointerEventData::eligibleForClick);
    c.Field("pointerId", &PointerEventData::pointerId);
    c.Field("position", &PointerEventData::position);
    c.Field("delta", &PointerEventData::delta);
    c.Field("pressPosition", &PointerEventData::pressPosition);
    c.Field("worldPosition", &PointerEventData::worldPosition);
    c.Field("worldNormal", &PointerEventData::worldNormal);
    c.Field("clickTime", &PointerEventData::clickTime);
    c.Field("clickCount", &PointerEventData::clickCount);
    c.Field("scrollDelta", &PointerEventData::scrollDelta);
    c.Field("useDragThreshold", &PointerEventData::useDragThreshold);
    c.Field("dragging", &PointerEventData::dragging);
    c.Field("button", &PointerEventData::button);
    c.Constructor(&PointerEventData::ScriptConstructor);
    c.Method<&PointerEventData::get_pointerPress>("get_pointerPress");
    c.Method<&PointerEventData::set_pointerPress>("set_pointerPress");
    c.Method<&PointerEventData::IsPointerMoving>("IsPointerMoving");
    c.Method<&PointerEventData::IsScrolling>("IsScrolling");
    c.Method<&PointerEventData::get_enterEventCamera>("get_enterEventCamera");
    c.Method<&PointerEventData::get_pressEventCamera>("get_pressEventCamera");
    c.Method<&PointerEventData::ToString>("ToString");
}
