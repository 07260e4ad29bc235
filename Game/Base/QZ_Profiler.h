#pragma once

// Timing of named sections of the game (the physics update) on real time,
// with a periodic printout; the slowest frame's section times are kept.

#include <map>
#include <string>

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
    void ResetAllCounters();
    void UpdateProfiler();
    void PrintStatus();

    // Per section: summed time and calls, and the time in the slowest frame.
    float GetTotalTime(const std::string& id) const;
    int32_t GetCallCount(const std::string& id) const;
    float GetTimeAtMaxDeltaTime(const std::string& id) const;

private:
    std::map<std::string, float> lastFramesMaxDeltaTime;
    std::map<std::string, float> profiledAtMaxDeltaTime;
    std::map<std::string, float> profiledTotalTime;
    std::map<std::string, float> profiledTimeEnd;
    std::map<std::string, float> profiledTimeStart;
    std::map<std::string, int32_t> profiledNumberCalls;
};
