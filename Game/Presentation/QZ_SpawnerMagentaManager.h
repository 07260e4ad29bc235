#pragma once

// A plain helper of the world manager: it knows the level's magenta-effect
// fog emitters. Its steps record themselves in the game trace.

#include <vector>

#include "Host/ScriptRuntime/ScriptRuntime.h"

class QZ_SpawnerMagentaEffect;

class QZ_SpawnerMagentaManager
{
public:
    QZ_SpawnerMagentaManager();
    ~QZ_SpawnerMagentaManager();

    std::vector<ScriptRuntime::Ref<QZ_SpawnerMagentaEffect>> levelMagentaSpawner;

    void Initialize();
    void Reset();
    void InitializeLevel();
};
