#pragma once

// The script behaviours the animation tests put on animated game objects:
// an event recorder whose methods take every kind of argument an event can
// pass (and some it cannot), and a behaviour with fields for curves to bind.

#include <functional>
#include <string>
#include <vector>

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/TestSupport/Scripts/TestScriptBehaviour.h"
#include "ScriptAPI/Animation.h"

namespace AnimationTests
{
// One call a recorder received.
struct RecordedEvent
{
    std::string method;
    float value = 0.0f;
    std::string text;
    // The firing state's wrapped time as the handler saw it (AnimationEvent argument only).
    bool hadState = false;
};

// Everything recorders received, in order; the test clears it.
std::vector<RecordedEvent>& RecordedEvents();
// Runs inside each Hit call after it was recorded (null: nothing).
std::function<void(float value)>& OnHit();
// The AnimationEvent objects a handler kept past its call.
std::vector<ScriptRuntime::Ref<OrvexEngine::AnimationEvent>>& KeptEvents();

class EventRecorder : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(EventRecorder, OrvexEngine::MonoBehaviour)
public:
    void Hit(float value);
    void Count(int32_t value);
    void Say(ScriptRuntime::Ref<ScriptRuntime::String> text);
    void Whole(ScriptRuntime::Ref<OrvexEngine::AnimationEvent> event);
    void Target(ScriptRuntime::Ref<OrvexEngine::Object> target);
    void Option(OrvexEngine::SendMessageOptions option);
    void Bare();
    void TwoFloats(float a, float b);
    void Vector(OrvexEngine::Vector3 v);
    ScriptRuntime::Enumerator Routine();
    void Throw();
};

// A second behaviour that answers only Hit, to see events reach every behaviour.
class SecondRecorder : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(SecondRecorder, OrvexEngine::MonoBehaviour)
public:
    void Hit(float value);
};

// Fields for curves to bind.
class BoundFields : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BoundFields, OrvexEngine::MonoBehaviour)
public:
    float glow;
    bool lit;
    int32_t count;
};
} // namespace AnimationTests
