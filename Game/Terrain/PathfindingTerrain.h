#pragma once

// One generator's search for a path of yellow paint: A* over the code maps
// of the terrains' readers on a grid coarsened by the physics manager's
// pathfindingReduction, from the border of the generator's area to the
// border of a receiver's, across connected terrains. Expansions run a few
// per frame under the physics manager's shared budget.

#include <cstdint>
#include <vector>

#include "Game/Base/TerrainColor.h"
#include "Game/Terrain/PriorityQueue.h"
#include "Game/Terrain/TerrainPosition.h"
#include "Host/ScriptRuntime/ScriptRuntime.h"

class QZ_EnergyNode;
class QZ_TerrainPhysics;
class TerrainTextureReader;

class PathfindingTerrain
{
public:
    enum IterationResult : int32_t
    {
        kPaused = 1, // the frame's budget is used
        kNoPath = 2,
        kPathFound = 3,
    };

    ScriptRuntime::Ref<QZ_EnergyNode> source; // the generator
    bool debugging = false;
    PriorityQueue<TerrainPosition> openList;
    std::vector<TerrainPosition> closedList;       // a cell's parent indexes this list
    std::vector<TerrainPosition> closedFinishList; // the found path, target first
    TerrainColor final = TerrainColor::White;
    TerrainPosition startingCell;
    std::vector<TerrainPosition> targetCell; // the first is the receiver's connection point
    ScriptRuntime::Ref<QZ_TerrainPhysics> physicsManager;
    float profilerTime = 0.0f;
    int32_t maxIterations = 5000;
    int32_t actualIterations = 0; // neighbour insertions of this search

    void Initialize(ScriptRuntime::Ref<QZ_EnergyNode> generator, ScriptRuntime::Ref<QZ_TerrainPhysics> pm);
    void Reset() {}
    // Areas in world units around the generator's and the receiver's connection pixels.
    void RestartPathfinding(int32_t j, int32_t i, int32_t jF, int32_t iF, TerrainTextureReader* initialReader,
                            TerrainTextureReader* finalReader, int32_t width, int32_t height, int32_t widthR,
                            int32_t heightR);
    // True while the search goes on; at its end the generator is told.
    bool DoNextPathFindingStep();
    int32_t DoNextPathFindingIteration();
    void InsertPositionToOpenList(TerrainPosition p);
    float GetHeuristic(const TerrainPosition& from, const TerrainPosition& to) const;
    bool PrepareStartPathfinding(bool found, TerrainPosition startingCell, int32_t width, int32_t height);
    bool PrepareEndPathfinding(bool found, TerrainPosition targetCell1, int32_t width, int32_t height);
    int32_t CorrectCellNumberByReduction(int32_t n) const;
    TerrainPosition CorrectTerrainPositionByReduction(TerrainPosition p) const;
    TerrainPosition CalculateProperTerrainPositions(TerrainPosition p) const;

private:
    // The positions of the walk around an area, each side's corner twice.
    std::vector<TerrainPosition> WalkAroundArea(const TerrainPosition& c, int32_t areaWidth, int32_t areaHeight,
                                                std::vector<TerrainPosition>* reachedByMoves) const;
    int32_t Reduction() const;
};
