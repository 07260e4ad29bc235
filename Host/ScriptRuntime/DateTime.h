#pragma once
// System.DateTime: a date and time as 100-nanosecond ticks since
// 0001-01-01 00:00:00. Written as "MM/dd/yyyy HH:mm:ss", the invariant form.

#include "Host/ScriptRuntime/CoreLibrary.h"
#include "Host/ScriptRuntime/ManagedString.h"

#include <cstdint>

namespace ScriptRuntime
{
struct DateTime
{
    ORVEX_SCRIPT_VALUE(DateTime)

    static constexpr int64_t kTicksPerSecond = 10000000;
    // 1970-01-01 00:00:00.
    static constexpr int64_t kUnixEpochTicks = 621355968000000000;

    int64_t ticks;

    static DateTime FromTicks(int64_t value) { return DateTime{value}; }
    static DateTime FromUnixSeconds(int64_t seconds) { return DateTime{kUnixEpochTicks + seconds * kTicksPerSecond}; }
    static DateTime get_MinValue() { return DateTime{0}; }
    // The local date and time.
    static DateTime get_Now();
    Ref<String> ToString() const;
    std::string ToUtf8() const;

    // Milliseconds rounded to whole ticks' milliseconds, as the class library does.
    DateTime AddMilliseconds(double value) const;
    static bool op_LessThan(DateTime a, DateTime b) { return a.ticks < b.ticks; }
    static bool op_GreaterThanOrEqual(DateTime a, DateTime b) { return a.ticks >= b.ticks; }

    bool operator==(const DateTime& other) const { return ticks == other.ticks; }
};

// Where get_Now reads the local time, in ticks; null restores the system clock.
typedef int64_t (*DateTimeNowSource)();
void SetDateTimeNowSource(DateTimeNowSource source);
} // namespace ScriptRuntime
