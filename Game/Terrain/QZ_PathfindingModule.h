#pragma once

// The level's electricity network as the paint sees it: every generator and
// receiver, the restart of the searches when paint changes, and the checks
// after erasing that let receivers decide whether their path was cut.

#include <cstdint>
#include <vector>

#include "Game/Base/QZ_Quad.h"
#include "Host/ScriptRuntime/ScriptRuntime.h"

class QZ_EnergyNode;

class QZ_PathfindingModule
{
public:
    std::vector<ScriptRuntime::Ref<QZ_EnergyNode>> generators;
    std::vector<ScriptRuntime::Ref<QZ_EnergyNode>> recievers;
    std::vector<ScriptRuntime::Ref<QZ_EnergyNode>> generatorsLeft;

    // Out of line, where the energy node is complete: whoever makes the
    // module needs only its declaration.
    QZ_PathfindingModule();
    ~QZ_PathfindingModule();
    void InitializeLevel();
    // Every enabled generator starts a new search cycle.
    void ReactivatePathfinding();
    // The same for the generator of that instance id.
    void ReactivatePathfinding(int32_t generatorId);
    void CheckIfElectricityPathHasBeenCut(const QZ_Quad& electricityRemoved);
    void CheckIfElectricityPathHasBeenCutOutside(const QZ_Quad& electricityRemoved);
    void NextPathfind() {}
};
