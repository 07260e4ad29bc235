#pragma once

// The achievement checker as the world manager uses it until the
// achievement conditions land: a plain helper whose steps record themselves.

#include "Host/ScriptRuntime/ScriptRuntime.h"

class QZ_GameWorldManager;

class AchievementChecker
{
public:
    void Initialize(const ScriptRuntime::Ref<QZ_GameWorldManager>& gameWorldManager);
    void InitializeLevel();
    void Reset();
    void Update();
};
