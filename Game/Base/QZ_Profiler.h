#pragma once

// Timing of named sections of the game (the physics update) on real time,
// with a periodic printout; the slowest frame's section times are kept.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Game/Base/QZ_Manager.h"

class QZ_Profiler : public QZ_Manager
{
    ORVEX_SCRIPT_OBJECT(QZ_Profiler, QZ_Manager)
public:
    bool activateProfiler; // level data, as the switches below
    bool resetTimeEachPrint;
    int32_t numberOfFramesBetweenPrints; // 0 or less: never prints
    bool discardMinimals;
    bool profileMaxDeltaTime;
    bool showDeltaTimeEachFrame;
    bool printedResultsFrame;
    float minPercToPrint;
    float maxDeltaTime;
    float minDeltaTime;
    int32_t frameCount;
    float elapsedTimeAtLastReset;

    ~QZ_Profiler() override;
    void ScriptConstructor();
    void Initialize() override;
    void StartSection(ScriptRuntime::Ref<ScriptRuntime::String> id);
    // A section never started raises the missing-key error.
    void EndSection(ScriptRuntime::Ref<ScriptRuntime::String> id);
    // The same for game code that names its sections in UTF-8: the physics
    // update times ten sections a frame, and a script string made and read
    // back for each cost more than the timing.
    void StartSectionUtf8(std::string_view id);
    void EndSectionUtf8(std::string_view id);
    // The same, with what the start found kept for the end, so that the
    // end need not look the name up again.
    struct SectionHandle
    {
        int32_t index = -1;
        uint32_t generation = 0;
    };
    SectionHandle BeginSectionUtf8(std::string_view id);
    // The same given the handle of this name's last begin, which spares the
    // look-up while the entries it points into are still the ones it found.
    SectionHandle BeginSectionUtf8(std::string_view id, SectionHandle last);
    void EndSectionUtf8(std::string_view id, SectionHandle begun);
    void ResetAllCounters();
    void UpdateProfiler();
    void PrintStatus();

    // Per section: summed time and calls, and the time in the slowest frame.
    float GetTotalTime(const std::string& id) const;
    int32_t GetCallCount(const std::string& id) const;
    float GetTimeAtMaxDeltaTime(const std::string& id) const;

private:
    // Transparent order, so a section's name finds its entry without a copy.
    template <class Value>
    using SectionMap = std::map<std::string, Value, std::less<>>;
    SectionMap<float> lastFramesMaxDeltaTime;
    SectionMap<float> profiledAtMaxDeltaTime;
    SectionMap<float> profiledTotalTime;
    SectionMap<float> profiledTimeEnd;
    SectionMap<float> profiledTimeStart;
    SectionMap<int32_t> profiledNumberCalls;

    // A section's entries in the maps, found once: the physics update times ten
    // sections a frame. Each pointer is set when the map first gets the entry
    // (the maps only grow between clears, so their entries stay put); a copy
    // of the profiler starts without any.
    struct SectionEntries
    {
        std::string name;
        const char* key = nullptr; // the text the name was last asked with
        float* start = nullptr;
        float* end = nullptr;
        float* total = nullptr;
        int32_t* calls = nullptr;
        float* lastMax = nullptr;
    };
    struct SectionCache
    {
        SectionCache() = default;
        SectionCache(const SectionCache&) {}
        SectionCache& operator=(const SectionCache&) { return *this; }
        std::vector<SectionEntries> sections;
        // New for each profiler, copy and clear: a handle of another is stale.
        uint32_t generation = NextGeneration();
        static uint32_t NextGeneration();
    };
    bool Holds(SectionHandle handle) const;
    SectionHandle Begin(SectionEntries& entries, std::string_view id);
    SectionCache sectionCache;
    SectionEntries& EntriesOf(std::string_view id);
    void EndSectionOf(SectionEntries& entries, std::string_view id);
};
