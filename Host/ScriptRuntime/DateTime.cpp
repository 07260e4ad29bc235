/*
 * Turns tick counts into calendar text and reads the current local time as ticks. get_Now asks the
 * installed source or, without one, the system clock; ToUtf8 splits ticks into days and seconds of
 * the day and lets CivilFromDays work out the date. The state shared between calls is one atomic
 * function pointer.
 */
#include "Host/ScriptRuntime/DateTime.h"

#include "Host/ScriptRuntime/ManagedException.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace ScriptRuntime
{
namespace
{
std::atomic<DateTimeNowSource> g_NowSource{nullptr};

int64_t SystemNowTicks()
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    tm local;
    localtime_r(&now.tv_sec, &local);
    // Adding the zone offset makes the ticks count local wall time. 250 nanoseconds give 2 ticks.
    return DateTime::kUnixEpochTicks + (int64_t(now.tv_sec) + local.tm_gmtoff) * DateTime::kTicksPerSecond +
           now.tv_nsec / 100;
}

// Year, month, day of a day count since 1970-01-01 (proleptic Gregorian).
void CivilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day)
{
    // The shift makes years start on March 1, so a leap day falls last. Day 0 becomes 719468: era
    // 4, year 369 of it, day 306, which comes out as 1970-01-01.
    days += 719468;
    // Rounds down for negative days too, keeping dayOfEra within 0 to 146096.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = unsigned(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    year = int64_t(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}
} // namespace

ORVEX_SCRIPT_CLASS(DateTime, kCoreLibraryName, "System", "DateTime")
{
    c.Field("ticks", &DateTime::ticks, FieldAttr::Private);
    c.Method<&DateTime::get_MinValue>("get_MinValue");
    c.Method<&DateTime::get_Now>("get_Now");
    c.Method<&DateTime::ToString>("ToString");
    c.Method<&DateTime::AddMilliseconds>("AddMilliseconds");
    c.Method<&DateTime::op_LessThan>("op_LessThan");
    c.Method<&DateTime::op_GreaterThanOrEqual>("op_GreaterThanOrEqual");
}

DateTime DateTime::AddMilliseconds(double value) const
{
    // Whole milliseconds, halves away from zero.
    const double milliseconds = value < 0.0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5);
    // 2.5 becomes 3 and adds 30000 ticks; -2.5 becomes -3.
    return DateTime{ticks + int64_t(milliseconds) * (kTicksPerSecond / 1000)};
}

DateTime DateTime::get_Now()
{
    // Loaded once, so the null test and the call use the same pointer even if it is replaced
    // meanwhile.
    const DateTimeNowSource source = g_NowSource.load();
    return DateTime{source != nullptr ? source() : SystemNowTicks()};
}

std::string DateTime::ToUtf8() const
{
    // Division truncates toward zero, so a negative remainder takes off one more second: one tick
    // before 1970 is second -1, printed as 12/31/1969 23:59:59.
    const int64_t seconds =
        (ticks - kUnixEpochTicks) / kTicksPerSecond - ((ticks - kUnixEpochTicks) % kTicksPerSecond < 0 ? 1 : 0);
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    if (rest < 0)
    {
        rest += 86400;
        days -= 1;
    }
    int64_t year = 0;
    unsigned month = 0;
    unsigned day = 0;
    CivilFromDays(days, year, month, day);
    char text[48];
    std::snprintf(text, sizeof text, "%02u/%02u/%04lld %02lld:%02lld:%02lld", month, day, static_cast<long long>(year),
                  static_cast<long long>(rest / 3600), static_cast<long long>(rest / 60 % 60),
                  static_cast<long long>(rest % 60));
    return text;
}

Ref<String> DateTime::ToString() const
{
    return String::FromUtf8(ToUtf8());
}

void SetDateTimeNowSource(DateTimeNowSource source)
{
    g_NowSource.store(source);
}
} // namespace ScriptRuntime
