#pragma once

// A hashed grid of 16-bit ids over the xz plane, rebuilt every frame from the
// crowd's agents and obstacles to find neighbours. Cells may be wider along x
// than along z. A query visits cells from a chosen corner of its box, so the
// ids nearest that corner are found first when the answer is cut short.
// Entries beyond the pool are dropped silently.

#include <cstdint>
#include <vector>

namespace Nav
{
class dtProximityGrid
{
public:
    // poolSize cell entries (at most 65535), as many buckets rounded up to a power of two.
    bool init(int poolSize, float cellSizeX, float cellSizeZ);
    // Empties the grid and sets new cell sizes (a size that is not positive and finite counts as 1).
    void clear(float cellSizeX, float cellSizeZ);
    void addItem(uint16_t id, float minx, float minz, float maxx, float maxz);
    // Distinct ids in the cells the box touches, at most maxIds. Cells are
    // visited from low to high x when dirX >= 0, else from high to low (z likewise).
    int queryItems(float minx, float minz, float maxx, float maxz, float dirX, float dirZ, uint16_t* ids,
                   int maxIds) const;
    int getItemCountAt(int x, int z) const;

    int getPoolSize() const { return m_poolSize; }
    float getCellSizeX() const { return m_cellSizeX; }
    float getCellSizeZ() const { return m_cellSizeZ; }

private:
    struct Item
    {
        uint16_t id;
        uint16_t next;
        int32_t x, z;
    };
    int CellX(float v) const;
    int CellZ(float v) const;
    int Bucket(int x, int z) const;

    std::vector<Item> m_pool;
    std::vector<uint16_t> m_buckets;
    int m_poolSize = 0;
    int m_poolHead = 0;
    float m_cellSizeX = 1, m_cellSizeZ = 1;
    float m_invCellSizeX = 1, m_invCellSizeZ = 1;
};

} // namespace Nav
