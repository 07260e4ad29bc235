/*
 * Collects the level's energy nodes by script class name and passes restarts to the generators and
 * cut checks to the receivers; InitializeLevel has to run first, as the other calls do nothing on
 * empty lists.
 */
#include "Game/Terrain/QZ_PathfindingModule.h"

#include "Game/Base/GameLookup.h"
#include "Game/Terrain/QZ_EnergyNode.h"

using ScriptRuntime::Ref;

QZ_PathfindingModule::QZ_PathfindingModule() = default;
QZ_PathfindingModule::~QZ_PathfindingModule() = default;

void QZ_PathfindingModule::InitializeLevel()
{
    generators = Game::FindObjectsNamed<QZ_EnergyNode>(QZ_EnergyNode::kGeneratorClass);
    generatorsLeft.insert(generatorsLeft.end(), generators.begin(), generators.end());
    recievers = Game::FindObjectsNamed<QZ_EnergyNode>(QZ_EnergyNode::kRecieverClass);
}

void QZ_PathfindingModule::ReactivatePathfinding()
{
    // Destroyed nodes stay in the list, so each one is tested for being alive before it is asked
    // whether it is enabled.
    for (const Ref<QZ_EnergyNode>& g : generators)
        if (Game::Alive(g) && g->IsEnabled())
            g->RestartPathFinding();
}

void QZ_PathfindingModule::ReactivatePathfinding(int32_t generatorId)
{
    // An id that matches no live, enabled generator restarts nothing and raises no error.
    for (const Ref<QZ_EnergyNode>& g : generators)
        if (Game::Alive(g) && g->GetInstanceID() == generatorId && g->IsEnabled())
            g->RestartPathFinding();
}

void QZ_PathfindingModule::CheckIfElectricityPathHasBeenCut(const QZ_Quad& electricityRemoved)
{
    for (const Ref<QZ_EnergyNode>& r : recievers)
        if (Game::Alive(r))
            r->CheckIfElectricityPathHasBeenCut(electricityRemoved);
}

void QZ_PathfindingModule::CheckIfElectricityPathHasBeenCutOutside(const QZ_Quad& electricityRemoved)
{
    for (const Ref<QZ_EnergyNode>& r : recievers)
        if (Game::Alive(r))
            r->CheckIfElectricityPathHasBeenCutOutside(electricityRemoved);
}
