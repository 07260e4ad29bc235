#pragma once

// Cycles through screens and levels on its own under the world manager's
// debugging switches: after a few steps, or on the last screen, it loads a
// set level or forces the level change.

#include "Game/Base/QZ_Logic.h"

class QZ_AudioManager;

class AutoLoadLevel : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(AutoLoadLevel, QZ_Logic)
public:
    // Seconds between two steps; steps and seconds after which the level goes.
    static constexpr float kStepTime = 0.3f;
    static constexpr int32_t kMaxScreenChanges = 10;
    static constexpr float kMaxTime = 3.5f;

    float time;                                      // seconds since the last step
    float totalTime;                                 // seconds since initialisation
    bool loadAConcreteLevel;                         // level data
    ScriptRuntime::Ref<ScriptRuntime::String> level; // level data: the scene to load
    int32_t changeScreenCount;
    ScriptRuntime::Ref<QZ_AudioManager> audioManager;

    ~AutoLoadLevel() override;
    void Initialize() override;
    LogicState UpdateState() override;
};
