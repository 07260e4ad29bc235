/*
 * Supplies the script classes whose methods the animation events call, and the shared storage
 * through which tests see those calls. An event finds its handler by the name registered here; the
 * handler passes its argument to Record, which appends one entry to RecordedEvents(). That storage
 * lasts for the whole process, so a test has to clear it before it starts.
 */
#include "Runtime/Animation/Tests/AnimationTestScripts.h"

#include <stdexcept>

#include "ScriptAPI/YieldInstructions.h"

namespace SR = ScriptRuntime;
using AnimationTests::BoundFields;
using AnimationTests::EventRecorder;
using AnimationTests::SecondRecorder;

// The strings are what an event's functionName is matched against, and the class name appears in
// the message logged for a refused signature.
ORVEX_SCRIPT_CLASS(EventRecorder, "Assembly-CSharp.dll", "", "AnimationEventRecorder")
{
    c.Method<&EventRecorder::Hit>("Hit");
    c.Method<&EventRecorder::Count>("Count");
    c.Method<&EventRecorder::Say>("Say");
    c.Method<&EventRecorder::Whole>("Whole");
    c.Method<&EventRecorder::Target>("Target");
    c.Method<&EventRecorder::Option>("Option");
    c.Method<&EventRecorder::Bare>("Bare");
    c.Method<&EventRecorder::TwoFloats>("TwoFloats");
    c.Method<&EventRecorder::Vector>("Vector");
    c.Method<&EventRecorder::Routine>("Routine");
    c.Method<&EventRecorder::Throw>("Throw");
}

ORVEX_SCRIPT_CLASS(SecondRecorder, "Assembly-CSharp.dll", "", "AnimationSecondRecorder")
{
    // Registered under the same name as the first recorder's method, so one event can reach both
    // scripts.
    c.Method<&SecondRecorder::Hit>("Hit");
}

ORVEX_SCRIPT_CLASS(BoundFields, "Assembly-CSharp.dll", "", "AnimationBoundFields")
{
    c.Field("glow", &BoundFields::glow);
    c.Field("lit", &BoundFields::lit);
    c.Field("count", &BoundFields::count);
}

namespace AnimationTests
{
namespace
{
void Record(const char* method, float value = 0.0f, std::string text = std::string(), bool hadState = false)
{
    RecordedEvents().push_back(RecordedEvent{method, value, std::move(text), hadState});
}
} // namespace

std::vector<RecordedEvent>& RecordedEvents()
{
    // Created on first use and returned by reference, so handlers and tests work on the same list.
    static std::vector<RecordedEvent> events;
    return events;
}

std::function<void(float)>& OnHit()
{
    static std::function<void(float)> hook;
    return hook;
}

std::vector<SR::Ref<OrvexEngine::AnimationEvent>>& KeptEvents()
{
    static std::vector<SR::Ref<OrvexEngine::AnimationEvent>> kept;
    return kept;
}

void EventRecorder::Hit(float value)
{
    Record("Hit", value);
    // An empty hook is the normal case and calling one would throw. The entry is recorded first,
    // so it is kept whatever the hook does to the state.
    if (OnHit())
        OnHit()(value);
}
void EventRecorder::Count(int32_t value)
{
    Record("Count", float(value));
}
void EventRecorder::Say(SR::Ref<SR::String> text)
{
    Record("Say", 0.0f, text ? text->ToUtf8() : std::string("(null)"));
}
void EventRecorder::Whole(SR::Ref<OrvexEngine::AnimationEvent> event)
{
    // Reads everything while the event is still bound to the call; the reference stored below
    // cannot be read once the handler has returned.
    Record("Whole", event->get_floatParameter(), SR::ToUtf8(event->get_functionName().Get()),
           bool(event->get_animationState()));
    KeptEvents().push_back(event);
}
void EventRecorder::Target(SR::Ref<OrvexEngine::Object> target)
{
    Record("Target", 0.0f, target ? SR::ToUtf8(target->get_name().Get()) : std::string("(null)"));
}
void EventRecorder::Option(OrvexEngine::SendMessageOptions option)
{
    Record("Option", float(int32_t(option)));
}
void EventRecorder::Bare()
{
    Record("Bare");
}
void EventRecorder::TwoFloats(float a, float)
{
    // An entry here would mean that a refused signature had been called after all; the same holds
    // for Vector.
    Record("TwoFloats", a);
}
void EventRecorder::Vector(OrvexEngine::Vector3 v)
{
    Record("Vector", v.x);
}
SR::Enumerator EventRecorder::Routine()
{
    Record("Routine started");
    // Yields null once. The line after it runs when the coroutine is resumed, so a test that stops
    // earlier sees just the first entry.
    co_yield SR::Ref<SR::Object>();
    Record("Routine resumed");
}
void EventRecorder::Throw()
{
    // Recorded before raising, which proves that the handler was entered.
    Record("Throw");
    SR::RaiseNullReferenceException();
}

void SecondRecorder::Hit(float value)
{
    // The distinct name keeps these calls out of the "Hit" values, and the hook is not run a
    // second time.
    Record("Second.Hit", value);
}
} // namespace AnimationTests
