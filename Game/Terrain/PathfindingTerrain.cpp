/*
 * Runs a generator's A* search over yellow cells in portions, so that it can stop and go on
 * between frames. RestartPathfinding clears the lists, queues the yellow cells on the generator's
 * border and adds the receiver's border as targets. DoNextPathFindingStep then expands the
 * cheapest open cell again and again until a target is reached or the open cells, the shared frame
 * budget or the insertion limit run out. Closed cells carry the index of their parent, from which
 * the path is read back. Initialize must come first, because grid size and terrains are asked of
 * the physics manager.
 */
#include "Game/Terrain/PathfindingTerrain.h"

#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMath.h"
#include "Game/Terrain/QZ_EnergyNode.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "Game/Terrain/QZ_TerrainPhysics.h"
#include "Game/Terrain/TerrainTextureReader.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Time.h"

using ScriptRuntime::Ref;

// A position without a reader equals nothing, not even itself. Cost and parent are left out, so a
// cell reached by two routes compares equal and the second one can be dropped.
bool TerrainPosition::Equals(const TerrainPosition& other) const
{
    return reader != nullptr && other.reader != nullptr && x == other.x && y == other.y &&
           reader->GetTerrainId() == other.reader->GetTerrainId();
}

// Uses the three values Equals compares and no others, so equal positions hash alike whatever
// their cost or parent.
size_t TerrainPosition::GetHashCode() const
{
    const size_t terrain = reader != nullptr ? size_t(uint32_t(reader->GetTerrainId())) : 0;
    return (size_t(uint32_t(x)) * 73856093u) ^ (size_t(uint32_t(y)) * 19349663u) ^ (terrain * 83492791u);
}

void PathfindingTerrain::Initialize(Ref<QZ_EnergyNode> generator, Ref<QZ_TerrainPhysics> pm)
{
    source = std::move(generator);
    openList = PriorityQueue<TerrainPosition>();
    closedList.clear();
    targetCell.clear();
    physicsManager = std::move(pm);
}

int32_t PathfindingTerrain::Reduction() const
{
    return physicsManager->GetPathfindingReduction();
}

int32_t PathfindingTerrain::CorrectCellNumberByReduction(int32_t n) const
{
    // Rounds toward zero onto the grid: with r = 4, 11 gives 8 and -3 gives 0. The test for 0
    // keeps the division from failing.
    const int32_t r = Reduction();
    return r == 0 ? 0 : r * (n / r);
}

TerrainPosition PathfindingTerrain::CorrectTerrainPositionByReduction(TerrainPosition p) const
{
    p.x = CorrectCellNumberByReduction(p.x);
    p.y = CorrectCellNumberByReduction(p.y);
    return p;
}

TerrainPosition PathfindingTerrain::CalculateProperTerrainPositions(TerrainPosition p) const
{
    // Snapping comes last: the terrain's answer may lie between grid cells, and Equals matches
    // exact coordinates only.
    Ref<QZ_Terrain> terrain = physicsManager->GetLevelTerrain(p.reader->GetTerrainId());
    return CorrectTerrainPositionByReduction(terrain->CalculateProperTerrainPositions(p));
}

// Gives the whole cost that orders the open list, not the estimate alone: the straight distance
// plus the moves made so far. A cell 3 across and 4 down from the target after 2 moves costs 5 + 2
// = 7. Each end is converted by its own terrain, so the two may lie on different ones.
float PathfindingTerrain::GetHeuristic(const TerrainPosition& from, const TerrainPosition& to) const
{
    Ref<QZ_Terrain> a = physicsManager->GetLevelTerrain(from.reader->GetTerrainId());
    Ref<QZ_Terrain> b = physicsManager->GetLevelTerrain(to.reader->GetTerrainId());
    const float dx = a->CalculateTerrainX(from.x) - b->CalculateTerrainX(to.x);
    const float dy = a->CalculateTerrainH(from.y) - b->CalculateTerrainH(to.y);
    return std::sqrt(dx * dx + dy * dy) + float(from.parentCount);
}

std::vector<TerrainPosition> PathfindingTerrain::WalkAroundArea(const TerrainPosition& c, int32_t areaWidth,
                                                                int32_t areaHeight,
                                                                std::vector<TerrainPosition>* reachedByMoves) const
{
    const int32_t r = Reduction();
    Ref<QZ_Terrain> terrain = physicsManager->GetLevelTerrain(c.reader->GetTerrainId());
    const int32_t w = Game::SaturatingTruncate(float(areaWidth) * terrain->worldToTerrainPixelFactor.x);
    const int32_t h = Game::SaturatingTruncate(float(areaHeight) * terrain->worldToTerrainPixelFactor.y);
    const int32_t k = r > 0 ? w / r : 0;
    const int32_t m = r > 0 ? h / r : 0;
    TerrainPosition cur = c;
    cur.x = CorrectCellNumberByReduction(c.x + w / 2);
    cur.y = c.y - r;
    // The start too may lie beyond the picture: it is placed like every moved position.
    cur = CalculateProperTerrainPositions(cur);
    // With c at (100, 100), w = h = 16 and r = 4, the walk starts at (108, 96), turns at (92, 96),
    // (92, 112) and (112, 112) and ends at (112, 92), as long as no terrain moves a position. The
    // last two sides are one move longer, so it ends past its start.
    const struct
    {
        int32_t dx, dy, moves;
    } sides[4] = {{-r, 0, k}, {0, r, m}, {r, 0, k + 1}, {0, -r, m + 1}};
    std::vector<TerrainPosition> walk;
    for (const auto& side : sides)
    {
        walk.push_back(cur);
        for (int32_t i = 0; i < side.moves; i++)
        {
            cur.x += side.dx;
            cur.y += side.dy;
            cur = CalculateProperTerrainPositions(cur);
            walk.push_back(cur);
            if (reachedByMoves != nullptr)
                reachedByMoves->push_back(cur);
        }
    }
    return walk;
}

bool PathfindingTerrain::PrepareStartPathfinding(bool found, TerrainPosition c, int32_t width, int32_t height)
{
    const std::vector<TerrainPosition> walk = WalkAroundArea(c, width, height, nullptr);
    bool remade = false;
    for (size_t i = 0; i + 1 < walk.size(); i++)
    {
        TerrainPosition cell = walk[i];
        if (cell.reader->GetTerrainColor(cell.x, cell.y) != TerrainColor::Yellow)
            continue;
        cell.h = GetHeuristic(cell, targetCell[0]);
        cell.parent = -1;
        if (!remade)
        {
            // Clear has dropped the queue's placeholder, and the heap needs element 0 filled
            // before the first Enqueue. It is put back once, at the first yellow cell; without one
            // the count stays below 1 and the next iteration answers kNoPath.
            openList.Remake();
            remade = true;
        }
        openList.Enqueue(cell);
        found = true;
    }
    return found;
}

bool PathfindingTerrain::PrepareEndPathfinding(bool found, TerrainPosition c, int32_t width, int32_t height)
{
    std::vector<TerrainPosition> reached;
    const std::vector<TerrainPosition> walk = WalkAroundArea(c, width, height, &reached);
    // Targets are taken whatever their colour. One that is not yellow is never reached, since only
    // yellow cells are queued.
    for (const TerrainPosition& cell : reached)
        targetCell.push_back(cell);
    for (size_t i = 0; i + 1 < walk.size(); i++)
        if (walk[i].reader->GetTerrainColor(walk[i].x, walk[i].y) == TerrainColor::Yellow)
            found = true;
    return found;
}

void PathfindingTerrain::RestartPathfinding(int32_t j, int32_t i, int32_t jF, int32_t iF,
                                            TerrainTextureReader* initialReader, TerrainTextureReader* finalReader,
                                            int32_t width, int32_t height, int32_t widthR, int32_t heightR)
{
    targetCell.clear();
    startingCell = TerrainPosition(CorrectCellNumberByReduction(j), CorrectCellNumberByReduction(i), initialReader, -1);
    // Must be in place before PrepareStartPathfinding, which measures its costs to targetCell[0].
    targetCell.push_back(
        TerrainPosition(CorrectCellNumberByReduction(jF), CorrectCellNumberByReduction(iF), finalReader, -1));
    openList.Clear();
    closedList.clear();
    closedFinishList.clear();
    profilerTime = 0.0f;
    // Each search gets its own insertion budget: an earlier failed search must not cut this one short.
    actualIterations = 0;
    const TerrainPosition firstTarget = targetCell[0];
    bool ready = PrepareStartPathfinding(false, startingCell, width, height);
    // The receiver's border must itself hold yellow (the search starts that answer from false).
    if (ready)
        ready = PrepareEndPathfinding(false, firstTarget, widthR, heightR);
    else
        PrepareEndPathfinding(false, firstTarget, widthR, heightR);
    if (!ready)
        source->SetPathFindingEnded(false);
}

void PathfindingTerrain::InsertPositionToOpenList(TerrainPosition p)
{
    // Counted before the tests, so rejected neighbours use up the budget too. At four per
    // expansion, the limit of 5000 is passed by the 1251st expansion.
    actualIterations++;
    if (p.reader->GetTerrainColor(p.x, p.y) != TerrainColor::Yellow)
        return;
    p.h = GetHeuristic(p, targetCell[0]);
    for (const TerrainPosition& closed : closedList)
        if (closed.Equals(p))
            return;
    // A cell already open keeps its first cost and parent, even if this route is shorter.
    if (openList.Contains(p))
        return;
    openList.Enqueue(p);
}

int32_t PathfindingTerrain::DoNextPathFindingIteration()
{
    const int32_t r = Reduction();
    while (true)
    {
        if (openList.Count() < 1)
        {
            if (debugging)
                OrvexEngine::Debug::Log(Game::Text("Electricity search: no cell left to expand"));
            return kNoPath;
        }
        const TerrainPosition cur = openList.Peek();
        // The cell's place in closedList becomes the parent index of its neighbours, so entries
        // must not be moved or removed during a search.
        closedList.push_back(cur);
        openList.Dequeue();
        for (const TerrainPosition& target : targetCell)
            if (cur.Equals(target))
            {
                // Follows the parent indexes back until the -1 of a border cell.
                for (int32_t k = int32_t(closedList.size()) - 1; k != -1; k = closedList[size_t(k)].parent)
                    closedFinishList.push_back(closedList[size_t(k)]);
                return kPathFound;
            }
        profilerTime += OrvexEngine::Time::get_deltaTime();
        const int32_t parentIndex = int32_t(closedList.size()) - 1;
        const int32_t offsets[4][2] = {{-r, 0}, {r, 0}, {0, -r}, {0, r}};
        for (const auto& o : offsets)
        {
            TerrainPosition n(cur.x + o[0], cur.y + o[1], cur.reader, parentIndex);
            n.parentCount = cur.parentCount + 1;
            InsertPositionToOpenList(CalculateProperTerrainPositions(n));
        }
        physicsManager->IncreaseYellowIterationsThisFrame();
        // All state stays in the lists, so the next call goes on with the next open cell.
        if (physicsManager->GetNumberOfYellowIterationsThisFrame() >= physicsManager->GetMaxYellowIterationsPerFrame())
            return kPaused;
        if (actualIterations > maxIterations)
        {
            actualIterations = 0;
            return kNoPath;
        }
    }
}

bool PathfindingTerrain::DoNextPathFindingStep()
{
    const int32_t result = DoNextPathFindingIteration();
    if (result == kNoPath || result == kPathFound)
    {
        source->SetPathFindingEnded(result == kPathFound);
        return false;
    }
    return true;
}
