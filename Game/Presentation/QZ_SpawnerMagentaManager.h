#pragma once

// The magenta-spawner manager as the game core uses it until effects land:
// a plain helper of the world manager whose steps record themselves.

class QZ_SpawnerMagentaManager
{
public:
    void Initialize();
    void Reset();
    void InitializeLevel();
};
