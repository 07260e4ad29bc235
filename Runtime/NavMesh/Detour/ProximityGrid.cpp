/*
 * Stores each id once per cell its box touches, in hash buckets whose entries are chained by index
 * through one fixed pool. clear empties the buckets and restarts the pool, after which addItem
 * fills it and queryItems walks the chains. Buckets can mix cells, so every entry carries its own
 * cell coordinates and readers compare them.
 */
#include "Runtime/NavMesh/Detour/ProximityGrid.h"

#include <algorithm>
#include <cmath>

#include "Runtime/NavMesh/Detour/NavMeshTypes.h"

namespace Nav
{
namespace ProximityGridCpp
{
// The pool holds at most 65535 entries, so the highest index is 0xfffe and this end mark cannot
// clash with one.
constexpr uint16_t kNone = 0xffff;

float SaneCellSize(float size)
{
    return size > 0 && std::isfinite(size) ? size : 1.0f;
}

// Floors into int range, so far-off or non-finite coordinates stay defined.
int FloorCell(float v)
{
    const float f = std::floor(v);
    // Written as a negated comparison so that NaN lands here too; converting NaN or an
    // out-of-range float to int is undefined.
    if (!(f > -1.0e9f))
        return -1000000000;
    if (f > 1.0e9f)
        return 1000000000;
    return int(f);
}
} // namespace ProximityGridCpp

bool dtProximityGrid::init(int poolSize, float cellSizeX, float cellSizeZ)
{
    if (poolSize <= 0 || poolSize > 0xffff)
        return false;
    m_poolSize = poolSize;
    m_pool.assign(size_t(poolSize), Item{0, ProximityGridCpp::kNone, 0, 0});
    // Bucket masks with the size minus one, which needs a power of two: a pool of 100 gets 128
    // buckets.
    m_buckets.assign(size_t(dtNextPow2(uint32_t(poolSize))), ProximityGridCpp::kNone);
    clear(cellSizeX, cellSizeZ);
    return true;
}

void dtProximityGrid::clear(float cellSizeX, float cellSizeZ)
{
    std::fill(m_buckets.begin(), m_buckets.end(), ProximityGridCpp::kNone);
    m_poolHead = 0;
    m_cellSizeX = ProximityGridCpp::SaneCellSize(cellSizeX);
    m_cellSizeZ = ProximityGridCpp::SaneCellSize(cellSizeZ);
    m_invCellSizeX = 1.0f / m_cellSizeX;
    m_invCellSizeZ = 1.0f / m_cellSizeZ;
}

int dtProximityGrid::CellX(float v) const
{
    return ProximityGridCpp::FloorCell(v * m_invCellSizeX);
}

int dtProximityGrid::CellZ(float v) const
{
    return ProximityGridCpp::FloorCell(v * m_invCellSizeZ);
}

int dtProximityGrid::Bucket(int x, int z) const
{
    // Unsigned arithmetic lets negative cells and large products wrap in a defined way.
    const uint32_t h = (uint32_t(x) * 73856093u) ^ (uint32_t(z) * 19349663u);
    return int(h & uint32_t(m_buckets.size() - 1));
}

void dtProximityGrid::addItem(uint16_t id, float minx, float minz, float maxx, float maxz)
{
    if (m_buckets.empty())
        return;
    const int x0 = CellX(minx), x1 = CellX(maxx);
    const int z0 = CellZ(minz), z1 = CellZ(maxz);
    // With cells 2 wide, a box from x -1 to 3 covers cells -1, 0 and 1 and takes three entries per
    // row. When the pool runs out midway, the box stays registered only in the cells reached so
    // far.
    for (int z = z0; z <= z1 && m_poolHead < m_poolSize; ++z)
        for (int x = x0; x <= x1 && m_poolHead < m_poolSize; ++x)
        {
            const int h = Bucket(x, z);
            const uint16_t idx = uint16_t(m_poolHead++);
            m_pool[idx] = Item{id, m_buckets[size_t(h)], x, z};
            m_buckets[size_t(h)] = idx;
        }
}

int dtProximityGrid::queryItems(float minx, float minz, float maxx, float maxz, float dirX, float dirZ, uint16_t* ids,
                                int maxIds) const
{
    if (m_buckets.empty() || ids == nullptr || maxIds <= 0)
        return 0;
    const int x0 = CellX(minx), x1 = CellX(maxx);
    const int z0 = CellZ(minz), z1 = CellZ(maxz);
    if (x1 < x0 || z1 < z0)
        return 0;
    // For cells 2 to 4 and a negative dirX, the visit order is 4, 3, 2. Rows along z form the
    // outer loop, so a cut-short answer favours the first rows.
    const int stepX = dirX >= 0 ? 1 : -1, stepZ = dirZ >= 0 ? 1 : -1;
    const int firstX = stepX > 0 ? x0 : x1, firstZ = stepZ > 0 ? z0 : z1;
    const int nx = x1 - x0 + 1, nz = z1 - z0 + 1;
    int n = 0;
    for (int j = 0, z = firstZ; j < nz; ++j, z += stepZ)
        for (int i = 0, x = firstX; i < nx; ++i, x += stepX)
            for (uint16_t idx = m_buckets[size_t(Bucket(x, z))]; idx != ProximityGridCpp::kNone; idx = m_pool[idx].next)
            {
                const Item& item = m_pool[idx];
                // Skips entries of other cells in the same bucket and ids already found through
                // another cell.
                if (item.x != x || item.z != z || std::find(ids, ids + n, item.id) != ids + n)
                    continue;
                if (n >= maxIds)
                    return n;
                ids[n++] = item.id;
            }
    return n;
}

int dtProximityGrid::getItemCountAt(int x, int z) const
{
    if (m_buckets.empty())
        return 0;
    int n = 0;
    // Counts entries, not distinct ids, so an id added twice to this cell counts twice.
    for (uint16_t idx = m_buckets[size_t(Bucket(x, z))]; idx != ProximityGridCpp::kNone; idx = m_pool[idx].next)
        n += m_pool[idx].x == x && m_pool[idx].z == z ? 1 : 0;
    return n;
}

} // namespace Nav
