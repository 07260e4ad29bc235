#pragma once

// The records that travel with UI events: the used flag and the owning event
// system, a navigation move, the whole state of one pointer, and one hit of a
// raycaster. Input modules own and reuse them from frame to frame.

#include <cstdint>
#include <string>

#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/MathTypes.h"

namespace OrvexEngine
{
class Camera;
namespace EventSystems
{
class EventSystem;
class BaseInputModule;
class BaseRaycaster;

enum class MoveDirection : int32_t
{
    Left = 0,
    Up = 1,
    Right = 2,
    Down = 3,
    None = 4,
};

class BaseEventData : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(BaseEventData, ScriptRuntime::Object)
public:
    static Ref<BaseEventData> New(Ref<EventSystem> eventSystem);

    void Reset() { m_Used = false; }
    void Use() { m_Used = true; }
    bool get_used() const { return m_Used; }
    Ref<BaseInputModule> get_currentInputModule() const;
    Ref<GameObject> get_selectedObject() const;
    void set_selectedObject(Ref<GameObject> value);

    Ref<EventSystem> m_EventSystem;
    bool m_Used;
};

class AxisEventData : public BaseEventData
{
    ORVEX_SCRIPT_OBJECT(AxisEventData, BaseEventData)
public:
    static Ref<AxisEventData> New(Ref<EventSystem> eventSystem);
    void ScriptConstructor() { moveDir = MoveDirection::None; }

    Vector2 get_moveVector() const { return moveVector; }
    void set_moveVector(Vector2 value) { moveVector = value; }
    MoveDirection get_moveDir() const { return moveDir; }
    void set_moveDir(MoveDirection value) { moveDir = value; }

    Vector2 moveVector;
    MoveDirection moveDir;
};

// One hit of a raycaster, copied by value.
struct RaycastResult
{
    ORVEX_SCRIPT_VALUE(RaycastResult)

    Ref<GameObject> m_GameObject;
    Ref<BaseRaycaster> module;
    float distance = 0.0f;
    float index = 0.0f;
    int32_t depth = 0;
    int32_t sortingLayer = 0;
    int32_t sortingOrder = 0;
    Vector3 worldPosition{};
    Vector3 worldNormal{};

    Ref<GameObject> get_gameObject() const { return m_GameObject; }
    void set_gameObject(Ref<GameObject> value) { m_GameObject = std::move(value); }
    bool get_isValid() const;
    void Clear();
    Ref<ScriptRuntime::String> ToString() const;
};

class PointerEventData : public BaseEventData
{
    ORVEX_SCRIPT_OBJECT(PointerEventData, BaseEventData)
public:
    enum class InputButton : int32_t
    {
        Left = 0,
        Right = 1,
        Middle = 2,
    };

    static Ref<PointerEventData> New(Ref<EventSystem> eventSystem);
    void ScriptConstructor();

    Ref<GameObject> get_pointerPress() const { return m_PointerPress; }
    // A real change moves the previous press into lastPress.
    void set_pointerPress(Ref<GameObject> value);
    bool IsPointerMoving() const { return delta.get_sqrMagnitude() > 0.0f; }
    bool IsScrolling() const { return scrollDelta.get_sqrMagnitude() > 0.0f; }
    Ref<Camera> get_enterEventCamera() const;
    Ref<Camera> get_pressEventCamera() const;
    Ref<ScriptRuntime::String> ToString() const;

    Ref<GameObject> m_PointerPress;
    Ref<GameObject> pointerEnter;
    Ref<GameObject> lastPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    bool eligibleForClick;
    int32_t pointerId;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector3 worldPosition;
    Vector3 worldNormal;
    float clickTime;
    int32_t clickCount;
    Vector2 scrollDelta;
    bool useDragThreshold;
    bool dragging;
    InputButton button;
};

// Engine-object presence: a destroyed object counts as none.
bool IsAlive(const OrvexEngine::Object* object);
template <class T>
bool IsAlive(const Ref<T>& object)
{
    return IsAlive(static_cast<const OrvexEngine::Object*>(object.Get()));
}
// Engine-object sameness: two dead objects are the same.
bool SameObject(const OrvexEngine::Object* a, const OrvexEngine::Object* b);
template <class A, class B>
bool SameObject(const Ref<A>& a, const Ref<B>& b)
{
    return SameObject(static_cast<const OrvexEngine::Object*>(a.Get()),
                      static_cast<const OrvexEngine::Object*>(b.Get()));
}
// "name" of a live object, "null" otherwise.
std::string NameOrNull(const OrvexEngine::Object* object);
} // namespace EventSystems
} // namespace OrvexEngine

ORVEX_SCRIPT_ENUM(OrvexEngine::EventSystems::MoveDirection, "OrvexEngine.dll", "OrvexEngine.EventSystems",
                  "MoveDirection")
ORVEX_SCRIPT_ENUM(OrvexEngine::EventSystems::PointerEventData::InputButton, "OrvexEngine.dll",
                  "OrvexEngine.EventSystems", "PointerEventData/InputButton")
