/*
 * Times named sections by storing a start time, then adding the difference to a total and a call
 * count when the section ends. UpdateProfiler closes each frame: it keeps the section times of the
 * slowest frame, zeroes the per-frame ones and prints at a fixed interval. Sorted maps hold the
 * figures, and a cache of pointers into their entries spares repeated look-ups. Initialize must
 * therefore drop the cache whenever it clears the maps, while a counter reset only writes zeros in
 * place.
 */
#include "Game/Base/QZ_Profiler.h"

#include <atomic>
#include <cstdio>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Time.h"

using ScriptRuntime::Ref;

namespace
{
void ProfilerLog(const std::string& line)
{
    OrvexEngine::Debug::Log(Game::Text(line));
}

std::string ProfilerNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

// The map's entry for a section, made zero on first use (operator[] with a
// borrowed name).
template <class Map>
typename Map::mapped_type& ProfilerSlot(Map& map, std::string_view id)
{
    // The find works on the borrowed text; a string is built only when the section is new.
    auto it = map.find(id);
    if (it == map.end())
        it = map.emplace(std::string(id), typename Map::mapped_type()).first;
    return it->second;
}

template <class Map>
typename Map::mapped_type ProfilerValueOf(const Map& map, const std::string& id)
{
    // Reads without inserting, so a query for an unknown section gives zero and leaves the map as
    // it was.
    const auto it = map.find(id);
    return it != map.end() ? it->second : typename Map::mapped_type();
}
} // namespace

QZ_Profiler::~QZ_Profiler() = default;

void QZ_Profiler::ScriptConstructor()
{
    activateProfiler = true;
    numberOfFramesBetweenPrints = 1000;
    profileMaxDeltaTime = true;
    minPercToPrint = 0.5f;
    // Starts high so that the first ordinary frame lowers it.
    minDeltaTime = 100.0f;
}

void QZ_Profiler::Initialize()
{
    QZ_Manager::Initialize();
    frameCount = 0;
    elapsedTimeAtLastReset = OrvexEngine::Time::get_realtimeSinceStartup();
    lastFramesMaxDeltaTime.clear();
    profiledAtMaxDeltaTime.clear();
    profiledTotalTime.clear();
    profiledTimeEnd.clear();
    profiledTimeStart.clear();
    profiledNumberCalls.clear();
    // The cached pointers lead into the maps just cleared, so they have to go too. The new
    // generation makes handles given out earlier fail in Holds.
    sectionCache.sections.clear();
    sectionCache.generation = SectionCache::NextGeneration();
    canStartUpdating = true;
    printedResultsFrame = false;
    ResetAllCounters();
}

void QZ_Profiler::ResetAllCounters()
{
    elapsedTimeAtLastReset = OrvexEngine::Time::get_realtimeSinceStartup();
    // Every section ever started gets a zero total, even one that has not ended yet. Values are
    // overwritten and no entry is erased, which keeps the cached pointers valid.
    for (const auto& [id, start] : profiledTimeStart)
    {
        profiledTotalTime[id] = 0.0f;
        profiledNumberCalls[id] = 0;
    }
    maxDeltaTime = 0.0f;
    minDeltaTime = 100.0f;
}

void QZ_Profiler::StartSection(Ref<ScriptRuntime::String> id)
{
    // The switch is tested first, so a profiler that is off does not convert the name.
    if (activateProfiler)
        StartSectionUtf8(Game::Utf8(id));
}

void QZ_Profiler::EndSection(Ref<ScriptRuntime::String> id)
{
    if (activateProfiler)
        EndSectionUtf8(Game::Utf8(id));
}

QZ_Profiler::SectionEntries& QZ_Profiler::EntriesOf(std::string_view id)
{
    // A linear search, cheap for a handful of sections. The reference returned holds only until
    // another section is added, since the vector may then move; handles carry an index for that
    // reason.
    std::vector<SectionEntries>& sections = sectionCache.sections;
    // A caller names its sections with the same literals every frame; the text
    // is compared too, as a temporary name may come at a place another had.
    for (SectionEntries& s : sections)
        if (s.key == id.data() && s.name == id)
            return s;
    for (SectionEntries& s : sections)
        if (s.name == id)
        {
            // Same name from another address: remember the new address so the first loop finds it
            // next time.
            s.key = id.data();
            return s;
        }
    SectionEntries& added = sections.emplace_back();
    added.name = std::string(id);
    added.key = id.data();
    return added;
}

void QZ_Profiler::StartSectionUtf8(std::string_view id)
{
    BeginSectionUtf8(id);
}

uint32_t QZ_Profiler::SectionCache::NextGeneration()
{
    static std::atomic<uint32_t> last{0};
    // The first value given is 1, so the 0 of a default handle matches no cache before the counter
    // wraps.
    return ++last;
}

// Tests the generation and the range but not the name, so a caller must pass a handle together
// with the name it was begun with.
bool QZ_Profiler::Holds(SectionHandle handle) const
{
    // The entries only grow between clears: an entry keeps its place and name.
    return handle.generation == sectionCache.generation && handle.index >= 0 &&
           size_t(handle.index) < sectionCache.sections.size();
}

QZ_Profiler::SectionHandle QZ_Profiler::BeginSectionUtf8(std::string_view id)
{
    if (!activateProfiler)
        return SectionHandle();
    return Begin(EntriesOf(id), id);
}

QZ_Profiler::SectionHandle QZ_Profiler::BeginSectionUtf8(std::string_view id, SectionHandle last)
{
    if (!activateProfiler)
        return SectionHandle();
    return Begin(Holds(last) ? sectionCache.sections[size_t(last.index)] : EntriesOf(id), id);
}

QZ_Profiler::SectionHandle QZ_Profiler::Begin(SectionEntries& entries, std::string_view id)
{
    const float now = OrvexEngine::Time::get_realtimeSinceStartup();
    // The clock was read above, so adding a new map entry counts toward the section's own time.
    if (entries.start == nullptr)
        entries.start = &ProfilerSlot(profiledTimeStart, id);
    *entries.start = now;
    SectionHandle handle;
    // The index comes from pointer subtraction, so entries must be an element of the cache's
    // vector.
    handle.index = int32_t(&entries - sectionCache.sections.data());
    handle.generation = sectionCache.generation;
    return handle;
}

void QZ_Profiler::EndSectionUtf8(std::string_view id, SectionHandle begun)
{
    if (!activateProfiler)
        return;
    EndSectionOf(Holds(begun) ? sectionCache.sections[size_t(begun.index)] : EntriesOf(id), id);
}

void QZ_Profiler::EndSectionUtf8(std::string_view id)
{
    if (!activateProfiler)
        return;
    EndSectionOf(EntriesOf(id), id);
}

void QZ_Profiler::EndSectionOf(SectionEntries& entries, std::string_view id)
{
    // No cached start means this cache has not begun the section. The map is still asked, because
    // a copied profiler has the times but an empty cache.
    if (entries.start == nullptr)
    {
        const auto start = profiledTimeStart.find(id);
        if (start == profiledTimeStart.end())
            ScriptRuntime::RaiseArgumentException("The given key was not present in the dictionary.");
        entries.start = &start->second;
    }
    // The clock is read before the totals are updated, so that work stays out of the measured
    // time.
    const float end = OrvexEngine::Time::get_realtimeSinceStartup();
    if (entries.end == nullptr)
        entries.end = &ProfilerSlot(profiledTimeEnd, id);
    *entries.end = end;
    const float d = end - *entries.start;
    if (entries.total == nullptr)
    {
        // A total can exist though it is not cached: ResetAllCounters makes a zero one for a
        // section that was started but not ended.
        const auto total = profiledTotalTime.find(id);
        if (total != profiledTotalTime.end())
            entries.total = &total->second;
    }
    if (entries.total != nullptr)
    {
        *entries.total += d;
        if (entries.calls == nullptr)
            entries.calls = &ProfilerSlot(profiledNumberCalls, id);
        *entries.calls += 1;
    }
    else
    {
        // First end of the section. Ends after 0.002 s and then 0.003 s leave a total of 0.005 s
        // and 2 calls.
        entries.total = &profiledTotalTime.emplace(std::string(id), d).first->second;
        if (entries.calls == nullptr)
            entries.calls = &ProfilerSlot(profiledNumberCalls, id);
        *entries.calls = 1;
    }
    // Assigned, not added: of two runs in one frame, the later one's time stays here, while the
    // total has both.
    if (profileMaxDeltaTime)
    {
        if (entries.lastMax == nullptr)
            entries.lastMax = &ProfilerSlot(lastFramesMaxDeltaTime, id);
        *entries.lastMax = d;
    }
}

void QZ_Profiler::UpdateProfiler()
{
    if (!canStartUpdating || !activateProfiler)
        return;
    const float delta = OrvexEngine::Time::get_deltaTime();
    if (showDeltaTimeEachFrame)
        ProfilerLog("frame time " + ProfilerNumber(delta));
    if (profileMaxDeltaTime)
    {
        // The frame after a printout cannot become the slowest, as the cost of printing would be
        // in it. Frame times 0.016, 0.040, 0.020 leave a maximum of 0.040 with the second frame's
        // sections.
        if (maxDeltaTime < delta && !printedResultsFrame)
        {
            // The copy must be taken before the loop below zeroes the times. No cached pointer
            // leads into this map, so it can be replaced whole.
            profiledAtMaxDeltaTime = lastFramesMaxDeltaTime;
            maxDeltaTime = delta;
            if (showDeltaTimeEachFrame)
                ProfilerLog("slowest frame so far " + ProfilerNumber(maxDeltaTime));
        }
        printedResultsFrame = false;
        if (minDeltaTime > delta)
            minDeltaTime = delta;
        // Zeroed rather than cleared: the cached pointers stay valid, and a section that does not
        // run next frame reads 0.
        for (auto& [id, time] : lastFramesMaxDeltaTime)
            time = 0.0f;
    }
    frameCount += 1;
    // The test for a positive interval comes first and also prevents a modulo by zero. With 1000
    // it prints at frames 1000, 2000 and so on; a counter reset leaves frameCount alone.
    if (numberOfFramesBetweenPrints > 0 && frameCount % numberOfFramesBetweenPrints == 0)
    {
        // Comes after the flag was lowered above, so the flag PrintStatus raises lasts until the
        // next update. The reset follows the printing, or the totals would print as zero.
        PrintStatus();
        if (resetTimeEachPrint)
            ResetAllCounters();
    }
}

void QZ_Profiler::PrintStatus()
{
    printedResultsFrame = true;
    const float elapsed = OrvexEngine::Time::get_realtimeSinceStartup() - elapsedTimeAtLastReset;
    ProfilerLog("profile after " + std::to_string(frameCount) + " frames, " + ProfilerNumber(elapsed) + " s");
    for (const auto& [id, total] : profiledTotalTime)
    {
        // Share of the real time since the last reset: 0.5 s out of 20 s gives 2.5%.
        const double percentage = elapsed > 0.0f ? double(total) / elapsed * 100.0 : 0.0;
        // A share exactly at the limit is discarded too.
        if (discardMinimals && !(percentage > minPercToPrint))
            continue;
        ProfilerLog("  " + id + " " + ProfilerNumber(percentage) + "% " + ProfilerNumber(total) + " s in " +
                    std::to_string(ProfilerValueOf(profiledNumberCalls, id)) + " calls");
    }
    if (!profileMaxDeltaTime)
        return;
    ProfilerLog("slowest frame " + ProfilerNumber(maxDeltaTime));
    for (const auto& [id, time] : profiledAtMaxDeltaTime)
    {
        // Here the share is of the slowest frame alone: 0.008 s of 0.040 s gives 20%.
        const double percentage = maxDeltaTime > 0.0f ? double(time) / maxDeltaTime * 100.0 : 0.0;
        if (discardMinimals && !(percentage > minPercToPrint))
            continue;
        ProfilerLog("  " + id + " " + ProfilerNumber(time) + " s, " + ProfilerNumber(percentage) + "%");
    }
    ProfilerLog("frame times from " + ProfilerNumber(minDeltaTime) + " to " + ProfilerNumber(maxDeltaTime));
}

float QZ_Profiler::GetTotalTime(const std::string& id) const
{
    return ProfilerValueOf(profiledTotalTime, id);
}

int32_t QZ_Profiler::GetCallCount(const std::string& id) const
{
    return ProfilerValueOf(profiledNumberCalls, id);
}

float QZ_Profiler::GetTimeAtMaxDeltaTime(const std::string& id) const
{
    return ProfilerValueOf(profiledAtMaxDeltaTime, id);
}

// The switches are registered as level data and the running figures as runtime state. The maps and
// the UTF-8 calls are not registered, so scripts time sections through StartSection and
// EndSection.
ORVEX_SCRIPT_CLASS(QZ_Profiler, GameRegistration::kModule, "", "QZ_Profiler")
{
    using namespace GameRegistration;
    using T = QZ_Profiler;
    c.Constructor(&T::ScriptConstructor);
    c.Field("activateProfiler", &T::activateProfiler, kLevelData);
    c.Field("resetTimeEachPrint", &T::resetTimeEachPrint, kLevelData);
    c.Field("numberOfFramesBetweenPrints", &T::numberOfFramesBetweenPrints, kLevelData);
    c.Field("discardMinimals", &T::discardMinimals, kLevelData);
    c.Field("profileMaxDeltaTime", &T::profileMaxDeltaTime, kLevelData);
    c.Field("showDeltaTimeEachFrame", &T::showDeltaTimeEachFrame, kLevelData);
    c.Field("printedResultsFrame", &T::printedResultsFrame, kRuntime);
    c.Field("minPercToPrint", &T::minPercToPrint, kLevelData);
    c.Field("maxDeltaTime", &T::maxDeltaTime, kRuntime);
    c.Field("minDeltaTime", &T::minDeltaTime, kRuntime);
    c.Field("frameCount", &T::frameCount, kRuntime);
    c.Field("elapsedTimeAtLastReset", &T::elapsedTimeAtLastReset, kRuntime);
    c.Method<&T::StartSection>("StartSection");
    c.Method<&T::EndSection>("EndSection");
    c.Method<&T::ResetAllCounters>("ResetAllCounters");
    c.Method<&T::UpdateProfiler>("UpdateProfiler");
    c.Method<&T::PrintStatus>("PrintStatus");
}
