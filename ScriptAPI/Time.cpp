#include "ScriptAPI/Time.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Player/TimeManager.h"

ORVEX_SCRIPT_CLASS(OrvexEngine::Time, "OrvexEngine.dll", "OrvexEngine", "Time")
{
    using OrvexEngine::Time;
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed);
    c.Method("get_time", &Time::get_time);
    c.Method("get_deltaTime", &Time::get_deltaTime);
    c.Method("get_unscaledTime", &Time::get_unscaledTime);
    c.Method("get_unscaledDeltaTime", &Time::get_unscaledDeltaTime);
    c.Method("get_timeScale", &Time::get_timeScale);
    c.Method("set_timeScale", &Time::set_timeScale);
    c.Method("get_frameCount", &Time::get_frameCount);
    c.Method("get_realtimeSinceStartup", &Time::get_realtimeSinceStartup);
}

namespace OrvexEngine
{
float Time::get_time()
{
    return static_cast<float>(GetTimeManager().GetCurTime());
}

float Time::get_deltaTime()
{
    return GetTimeManager().GetDeltaTime();
}

float Time::get_unscaledTime()
{
    return static_cast<float>(GetTimeManager().GetUnscaledTime());
}

float Time::get_unscaledDeltaTime()
{
    return static_cast<float>(GetTimeManager().GetUnscaledDeltaTime());
}

float Time::get_timeScale()
{
    return GetTimeManager().GetTimeScale();
}

void Time::set_timeScale(float value)
{
    // Written so that NaN fails the test too.
    if (!(value >= 0.0f && value <= 100.0f))
    {
        ErrorString("Time.timeScale is out of range. Needs to be between 0 and 100.");
        return;
    }
    GetTimeManager().SetTimeScale(value);
}

int32_t Time::get_frameCount()
{
    return GetTimeManager().GetFrameCount();
}

float Time::get_realtimeSinceStartup()
{
    return static_cast<float>(GetTimeManager().GetRealtimeSinceStartup());
}
} // namespace OrvexEngine
