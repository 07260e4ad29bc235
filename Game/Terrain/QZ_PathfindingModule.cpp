#include "Game/Terrain/QZ_PathfindingModule.h"

#include "Game/Base/GameLookup.h"
#include "Game/Creatures/QZ_EnergyPoint.h"

using ScriptRuntime::Ref;

QZ_PathfindingModule::QZ_PathfindingModule() = default;
QZ_PathfindingModule::~QZ_PathfindingModule() = default;

void QZ_PathfindingModule::InitializeLevel()
{
    generators = Game::FindObjects<QZ_EnergyGenerator>();
    generatorsLeft.insert(generatorsLeft.end(), generators.begin(), generators.end());
    recievers = Game::FindObjects<QZ_EnergyReciever>();
}

void QZ_PathfindingModule::ReactivatePathfinding()
{
    for (const Ref<QZ_EnergyGenerator>& g : generators)
        if (Game::Alive(g) && g->IsEnabled())
            g->RestartPathFinding();
}

void QZ_PathfindingModule::ReactivatePathfinding(int32_t generatorId)
{
    for (const Ref<QZ_EnergyGenerator>& g : generators)
        if (Game::Alive(g) && g->GetInstanceID() == generatorId && g->IsEnabled())
            g->RestartPathFinding();
}

void QZ_PathfindingModule::CheckIfElectricityPathHasBeenCut(const QZ_Quad& electricityRemoved)
{
    for (const Ref<QZ_EnergyReciever>& r : recievers)
        if (Game::Alive(r))
            r->CheckIfElectricityPathHasBeenCut(electricityRemoved);
}

void QZ_PathfindingModule::CheckIfElectricityPathHasBeenCutOutside(const QZ_Quad& electricityRemoved)
{
    for (const Ref<QZ_EnergyReciever>& r : recievers)
        if (Game::Alive(r))
            r->CheckIfElectricityPathHasBeenCutOutside(electricityRemoved);
}
