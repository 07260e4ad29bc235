#pragma once

// Cuts the footprints of carving obstacles out of the live navigation mesh:
// each frame the obstacles that moved are refreshed, every tile they touch
// (or left) is restored from the asset's baked tiles and rebuilt without the
// obstacles' hulls, under the same tile reference.

#include <cstddef>
#include <vector>

class NavMesh;

// An oriented box: the local-to-world matrix (columns x, y, z axis with
// their scale, then translation) and the half extents along its axes.
struct CarveShape
{
    float axes[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    float translation[3] = {0, 0, 0};
    float halfExtents[3] = {0, 0, 0};
};

// What carving needs of an obstacle.
class CarvingObstacle
{
public:
    virtual ~CarvingObstacle() = default;
    // Moved, turned or scaled beyond its thresholds since the last shape.
    virtual bool NeedsCarveUpdate() = 0;
    // The current shape; remembers the pose it was taken at.
    virtual void GetCarveShape(CarveShape& shape) = 0;
    virtual void SetCarvingIndex(int index) = 0;
};

class NavMeshCarving
{
public:
    // The obstacle's carving index.
    int AddObstacle(CarvingObstacle& obstacle);
    // Frees the entry (the last one moves into its place); index becomes -1.
    void RemoveObstacle(int& index);

    // True when at least one tile was restored or rebuilt.
    bool Update(NavMesh* asset);

    size_t GetObstacleCount() const { return m_Entries.size(); }

private:
    struct Box
    {
        float min[3];
        float max[3];
    };
    struct Entry
    {
        CarveShape shape;
        Box bounds;
        bool hasBounds = false;
        CarvingObstacle* obstacle = nullptr;
    };

    bool TilePass(NavMesh& asset, const std::vector<int>& changed);
    void CarveTile(NavMesh& asset, int slot, std::vector<const Entry*>& entries);

    std::vector<Entry> m_Entries;
    std::vector<Box> m_DirtyBounds;
};
