#pragma once

// OrvexEngine.Time: the clocks of the player's time manager as scripts see
// them (seconds, converted to float). Main thread.

#include <cstdint>

#include "Host/ScriptRuntime/ScriptRuntime.h"

namespace OrvexEngine
{
class Time final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(Time, ScriptRuntime::Object)
public:
    static float get_time();
    static float get_deltaTime();
    static float get_unscaledTime();
    static float get_unscaledDeltaTime();
    static float get_timeScale();
    // 0 to 100 inclusive; anything else (NaN too) logs an error and keeps the old scale.
    static void set_timeScale(float value);
    static int32_t get_frameCount();
    static float get_realtimeSinceStartup();
    // Returns once realtimeSinceStartup has reached the value: the platform's
    // clock waits (a test or replay clock moves on at once; one that cannot be
    // waited on returns at once).
    static void WaitUntilRealtime(float realtimeSinceStartup);
};
} // namespace OrvexEngine
