#pragma once

// Makes a group of spikes and pistons work in step: once every spike is out
// (or every piston rests at the top) they all get the signal to move on, at
// most once every cycleTime seconds.

#include "Game/Base/QZ_Logic.h"

class QZ_Spikes;
class QZ_Piston;

class QZ_LogicTimerManager : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicTimerManager, QZ_Logic)
public:
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<QZ_Spikes>> spikes; // level data; empty cells allowed
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<QZ_Piston>> piston; // level data; empty cells allowed
    float cycleTime;                                               // level data
    float currentTime;

    ~QZ_LogicTimerManager() override;
    void Initialize() override;
    void Reset() override;
    void LateUpdate() override;
    void MakeAPulse();
    bool PreparedToSpikePulse() const;
    bool PreparedToPistonPulse() const;
};
