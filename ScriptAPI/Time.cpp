/*
 * Gives scripts the time manager's clocks, frame count and time scale, and a way to wait for a
 * moment in real time. Each public method calls through a slot to a static function registered
 * under the same name, and that function asks GetTimeManager() afresh, so no time is cached here.
 * Only two calls do more than pass a value on: set_timeScale checks its range, and
 * WaitUntilRealtime converts between two clocks.
 */
#include "ScriptAPI/Time.h"

#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Player/TimeManager.h"

ORVEX_SCRIPT_CLASS(OrvexEngine::Time, "OrvexEngine.dll", "OrvexEngine", "Time")
{
    using OrvexEngine::Time;
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed);
    c.Method<&Time::get_time>("get_time");
    c.Method<&Time::get_deltaTime>("get_deltaTime");
    c.Method<&Time::get_unscaledTime>("get_unscaledTime");
    c.Method<&Time::get_unscaledDeltaTime>("get_unscaledDeltaTime");
    c.Method<&Time::get_timeScale>("get_timeScale");
    c.Method<&Time::set_timeScale>("set_timeScale");
    c.Method<&Time::get_frameCount>("get_frameCount");
    c.Method<&Time::get_realtimeSinceStartup>("get_realtimeSinceStartup");
    c.Method<&Time::WaitUntilRealtime>("WaitUntilRealtime");
}

namespace OrvexEngine
{
// Narrowed to float for scripts, so the steps grow coarser as the value rises: near 100000 seconds
// neighbouring floats lie about 0.0078 apart. Short intervals are better taken from the delta
// calls than by subtracting two such times.
static float Time_get_time()
{
    return static_cast<float>(GetTimeManager().GetCurTime());
}

static float Time_get_deltaTime()
{
    return GetTimeManager().GetDeltaTime();
}

static float Time_get_unscaledTime()
{
    return static_cast<float>(GetTimeManager().GetUnscaledTime());
}

static float Time_get_unscaledDeltaTime()
{
    return static_cast<float>(GetTimeManager().GetUnscaledDeltaTime());
}

static float Time_get_timeScale()
{
    return GetTimeManager().GetTimeScale();
}

// Comparisons with NaN are false, so the negated test rejects it, where `value < 0 || value > 100`
// would let it through. The limits themselves pass: 0 and 100 are set, 100.5 is refused.
static void Time_set_timeScale(float value)
{
    // Written so that NaN fails the test too.
    if (!(value >= 0.0f && value <= 100.0f))
    {
        ErrorString("Time.timeScale is out of range. Needs to be between 0 and 100.");
        return;
    }
    GetTimeManager().SetTimeScale(value);
}

static int32_t Time_get_frameCount()
{
    return GetTimeManager().GetFrameCount();
}

static float Time_get_realtimeSinceStartup()
{
    return static_cast<float>(GetTimeManager().GetRealtimeSinceStartup());
}
// Turns the script's real time into a moment on the startup clock. With the startup clock at 50
// and real time at 20 the origin is 30, so a request for 25 waits until 55. A request for 10 gives
// 40, which has already passed.
static void Time_WaitUntilRealtime(float realtimeSinceStartup)
{
    // Real time counts from the time manager's origin on the startup clock.
    const double origin = GetTimeSinceStartup() - GetTimeManager().GetRealtimeSinceStartup();
    // The float is widened before the addition, so the sum is made in double and the origin loses
    // no precision.
    WaitUntilTimeSinceStartup(origin + double(realtimeSinceStartup));
}
// ---- Internal calls, and the script side bound to them --------------------------

ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Time::get_time", Time_get_time);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Time::get_deltaTime", Time_get_deltaTime);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Time::get_unscaledTime", Time_get_unscaledTime);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Time::get_unscaledDeltaTime", Time_get_unscaledDeltaTime);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Time::get_timeScale", Time_get_timeScale);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Time::set_timeScale", Time_set_timeScale);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Time::get_frameCount", Time_get_frameCount);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Time::get_realtimeSinceStartup", Time_get_realtimeSinceStartup);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Time::WaitUntilRealtime", Time_WaitUntilRealtime);
// Each string must name a function registered above, followed by its parameter types; the compiler
// does not compare the two lists.
static InternalCallSlot<decltype(&Time_get_time)> gTimeGetTime("OrvexEngine.Time::get_time()");
static InternalCallSlot<decltype(&Time_get_deltaTime)> gGetDeltaTime("OrvexEngine.Time::get_deltaTime()");
static InternalCallSlot<decltype(&Time_get_unscaledTime)> gGetUnscaledTime("OrvexEngine.Time::get_unscaledTime()");
static InternalCallSlot<decltype(&Time_get_unscaledDeltaTime)> gGetUnscaledDeltaTime(
    "OrvexEngine.Time::get_unscaledDeltaTime()");
static InternalCallSlot<decltype(&Time_get_timeScale)> gGetTimeScale("OrvexEngine.Time::get_timeScale()");
static InternalCallSlot<decltype(&Time_set_timeScale)> gSetTimeScale("OrvexEngine.Time::set_timeScale(System.Single)");
static InternalCallSlot<decltype(&Time_get_frameCount)> gGetFrameCount("OrvexEngine.Time::get_frameCount()");
static InternalCallSlot<decltype(&Time_get_realtimeSinceStartup)> gGetRealtimeSinceStartup(
    "OrvexEngine.Time::get_realtimeSinceStartup()");

float Time::get_time()
{
    return gTimeGetTime.Get()();
}

float Time::get_deltaTime()
{
    return gGetDeltaTime.Get()();
}

float Time::get_unscaledTime()
{
    return gGetUnscaledTime.Get()();
}

float Time::get_unscaledDeltaTime()
{
    return gGetUnscaledDeltaTime.Get()();
}

float Time::get_timeScale()
{
    return gGetTimeScale.Get()();
}

// No check on this side. A refused value raises nothing, so a caller that must know reads
// get_timeScale afterwards.
void Time::set_timeScale(float value)
{
    gSetTimeScale.Get()(value);
}

int32_t Time::get_frameCount()
{
    return gGetFrameCount.Get()();
}

float Time::get_realtimeSinceStartup()
{
    return gGetRealtimeSinceStartup.Get()();
}

static InternalCallSlot<decltype(&Time_WaitUntilRealtime)> gWaitUntilRealtime(
    "OrvexEngine.Time::WaitUntilRealtime(System.Single)");

void Time::WaitUntilRealtime(float realtimeSinceStartup)
{
    gWaitUntilRealtime.Get()(realtimeSinceStartup);
}
} // namespace OrvexEngine
