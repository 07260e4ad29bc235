#pragma once
// Small script classes shared by the runtime's tests.

#include "Host/ScriptRuntime/ScriptRuntime.h"

#include <string>

namespace RuntimeTests
{
using namespace ScriptRuntime;

inline constexpr const char* kEngineModule = "OrvexEngine.dll";
inline constexpr const char* kGameModule = "Assembly-CSharp.dll";

enum class Mode : uint8_t
{
    Idle,
    Run,
};

class SerializeFieldAttribute : public Attribute
{
    ORVEX_SCRIPT_OBJECT(SerializeFieldAttribute, Attribute)
};
class HideAttribute : public Attribute
{
    ORVEX_SCRIPT_OBJECT(HideAttribute, Attribute)
};

struct Vector3
{
    ORVEX_SCRIPT_VALUE(Vector3)
public:
    float x, y, z;
};

// A value type holding a reference, so value slots carry reference slots.
struct Tagged
{
    ORVEX_SCRIPT_VALUE(Tagged)
public:
    int32_t id;
    Ref<Object> payload;
};

class EngineObject : public Object
{
    ORVEX_SCRIPT_OBJECT(EngineObject, Object)
public:
    int32_t instanceID;
    void* cachedPtr;
};

class Behaviour : public EngineObject
{
    ORVEX_SCRIPT_OBJECT(Behaviour, EngineObject)
public:
    int32_t updates;
    virtual void Update() { ++updates; }
    virtual void Hit(int32_t) { updates += 100; }
    virtual void Hit(float) { updates += 1000; }
    int32_t Add(int32_t a, int32_t b) { return a + b; }
    static int32_t Twice(int32_t v) { return v * 2; }
};

// A game class: fields of several kinds, a script constructor, overloads, a coroutine.
class GameLogic : public Behaviour
{
    ORVEX_SCRIPT_OBJECT(GameLogic, Behaviour)
public:
    float speed;
    Ref<GameLogic> partner;
    Vector3 position;
    Ref<String> label;
    Tagged tagged;
    ArrayRef<float> samples;
    Mode mode;

    void ScriptConstructor() { speed = 5.0f; }
    void Update() override { updates += 10; }
    void Hit(float) override { updates += 10000; }
    void Move(int32_t steps) { position.x += static_cast<float>(steps); }
    void Move() { position.x += 1.0f; }
    static void Reset() {}
    Vector3 GetPosition() const { return position; }
    bool IsFast() const { return speed > 4.0f; }
    Ref<String> Describe(Ref<String> prefix) { return String::FromUtf8(ToUtf8(prefix) + ":" + std::to_string(speed)); }
    void Fail(Ref<String> message) { RaiseArgumentException(ToUtf8(message)); }
    void Touch(Ref<GameLogic> other) { other->speed += 1.0f; }
    void Output(Ref<String>& result) { result = String::FromUtf8("out"); }
    Enumerator Blink(int32_t count);
};

// Declared in the game module under a name that the core library also has.
class ShadowString : public Object
{
    ORVEX_SCRIPT_OBJECT(ShadowString, Object)
};

} // namespace RuntimeTests

ORVEX_SCRIPT_ENUM(RuntimeTests::Mode, RuntimeTests::kGameModule, "", "Mode")
