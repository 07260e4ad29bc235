/*
 * Tracks carving obstacles and replaces the navigation mesh tiles their boxes touch. Update
 * refreshes the bounds of changed obstacles, keeps the bounds they left as dirty boxes, and hands
 * both to TilePass. TilePass swaps a hit tile for its baked data and calls CarveTile to cut the
 * hulls out again, so a cut starts from baked geometry and earlier cuts do not pile up. Both
 * methods save the off-mesh connection settings before a tile is removed and write them back once
 * its replacement is added, and that order must hold.
 */
#include "Runtime/NavMesh/Carving/NavMeshCarving.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/NavMesh/Carving/CarvedTileData.h"
#include "Runtime/NavMesh/Detour/NavMeshSet.h"
#include "Runtime/NavMesh/NavMesh.h"

namespace NavMeshCarvingCpp
{
// Strict overlap on all three axes; boxes that only touch do not overlap.
template <class Box>
bool Overlaps(const Box& a, const Box& b)
{
    // With a at 0..2 and b at 2..4 the centres are 2 apart and the half sizes add up to 2, so the
    // test fails. The negated comparison also makes a NaN bound count as no overlap.
    for (int k = 0; k < 3; ++k)
    {
        const float centreDistance = std::fabs((a.min[k] + a.max[k]) - (b.min[k] + b.max[k])) * 0.5f;
        const float halfSizes = (a.max[k] - a.min[k]) * 0.5f + (b.max[k] - b.min[k]) * 0.5f;
        if (!(centreDistance < halfSizes))
            return false;
    }
    return true;
}

// What scripts set on a tile's baked off-mesh connections survives the
// tile being rebuilt (restored or carved): ids, costs and activation.
struct SavedLinks
{
    std::vector<uint32_t> userIds;
    std::vector<Nav::dtOffMeshState> states;
};

// Copies the values out, so they outlive the tile; call it before removeTile.
SavedLinks SaveLinks(const Nav::dtMeshTile& tile)
{
    SavedLinks saved;
    for (int i = 0; i < tile.header->offMeshConCount; ++i)
        saved.userIds.push_back(tile.offMeshCons[i].userId);
    saved.states = tile.offMeshStates;
    return saved;
}

// Matches connections by position in the tile, up to the shorter of the two lists. The reference
// base is read from the tile now in the slot, so the references carry its current salt.
void RestoreLinks(Nav::dtNavMesh& mesh, int slot, const SavedLinks& saved)
{
    const Nav::dtMeshTile* tile = mesh.getTile(slot);
    if (tile->header == nullptr)
        return;
    const Nav::dtPolyRef base = mesh.getPolyRefBase(tile);
    const size_t count = std::min(saved.userIds.size(), size_t(tile->header->offMeshConCount));
    for (size_t i = 0; i < count; ++i)
    {
        const Nav::dtPolyRef ref = base | Nav::dtPolyRef(tile->header->offMeshBase + int(i));
        mesh.setOffMeshConnectionUserID(ref, saved.userIds[i]);
        mesh.setOffMeshConnectionCostOverride(ref, saved.states[i].costOverride);
        mesh.setOffMeshConnectionActive(ref, saved.states[i].active);
    }
}

float LengthSq(const float* v)
{
    return v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
}
} // namespace NavMeshCarvingCpp

int NavMeshCarving::AddObstacle(CarvingObstacle& obstacle)
{
    Entry entry;
    entry.obstacle = &obstacle;
    m_Entries.push_back(entry);
    return int(m_Entries.size()) - 1;
}

// Queues the old bounds, so the next Update restores the tiles the obstacle had cut. Removing
// index 1 of 4 moves entry 3 to index 1 and tells that obstacle; removing the last entry tells
// nobody.
void NavMeshCarving::RemoveObstacle(int& index)
{
    if (index < 0 || size_t(index) >= m_Entries.size())
    {
        index = -1;
        return;
    }
    if (m_Entries[index].hasBounds)
        m_DirtyBounds.push_back(m_Entries[index].bounds);
    if (size_t(index) + 1 != m_Entries.size())
    {
        m_Entries[index] = m_Entries.back();
        m_Entries[index].obstacle->SetCarvingIndex(index);
    }
    m_Entries.pop_back();
    index = -1;
}

bool NavMeshCarving::Update(NavMesh* asset)
{
    // Leaves before any obstacle is asked, so pending changes and queued dirty bounds wait until
    // there is a mesh.
    if (asset == nullptr || asset->GetInternalNavMesh() == nullptr)
        return false;
    std::vector<int> changed;
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        Entry& entry = m_Entries[i];
        if (!entry.obstacle->NeedsCarveUpdate())
            continue;
        // The old bounds must be queued before they are overwritten below, or tiles the obstacle
        // has left would keep its hole.
        if (entry.hasBounds)
            m_DirtyBounds.push_back(entry.bounds);
        entry.obstacle->GetCarveShape(entry.shape);
        // Fits an axis-aligned box round the oriented one by summing what each axis adds. Unit
        // half extents turned 45 degrees about y give 0.707 + 0 + 0.707 = 1.414 along x.
        for (int k = 0; k < 3; ++k)
        {
            float extent = 0;
            for (int a = 0; a < 3; ++a)
                extent += std::fabs(entry.shape.axes[a][k]) * entry.shape.halfExtents[a];
            entry.bounds.min[k] = entry.shape.translation[k] - extent;
            entry.bounds.max[k] = entry.shape.translation[k] + extent;
        }
        entry.hasBounds = true;
        changed.push_back(int(i));
    }
    if (changed.empty() && m_DirtyBounds.empty())
        return false;
    return TilePass(*asset, changed);
}

bool NavMeshCarving::TilePass(NavMesh& asset, const std::vector<int>& changed)
{
    using NavMeshCarvingCpp::Overlaps;
    Nav::dtNavMesh& mesh = *asset.GetInternalNavMesh();
    std::vector<Nav::dtNavMeshSetRecord> records;
    const std::vector<uint8_t>& baked = asset.GetMeshData();
    Nav::dtReadNavMeshSetRecords(baked.data(), baked.size(), records);

    bool touched = false;
    std::vector<const Entry*> collected;
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
    {
        const Nav::dtMeshTile* tile = mesh.getTile(i);
        if (tile->header == nullptr)
            continue;
        const Nav::dtMeshHeader& h = *tile->header;
        const float r = h.walkableRadius;
        // Widened by the agent radius because the hulls are widened too: an obstacle just beside
        // the tile can still cut into it.
        const Box tileBox{{h.bmin[0] - r, h.bmin[1], h.bmin[2] - r}, {h.bmax[0] + r, h.bmax[1] + r, h.bmax[2] + r}};
        bool carve = false;
        for (int index : changed)
            carve = carve || Overlaps(m_Entries[index].bounds, tileBox);
        bool dirty = false;
        if (!carve)
            for (const Box& box : m_DirtyBounds)
                dirty = dirty || Overlaps(box, tileBox);
        if (!carve && !dirty)
            continue;
        // Collects unchanged obstacles as well, since restoring the tile also undoes their cuts.
        // This is why a tile that is only dirty may still need carving.
        collected.clear();
        for (const Entry& entry : m_Entries)
            if (entry.hasBounds && Overlaps(entry.bounds, tileBox))
                collected.push_back(&entry);
        carve = carve || !collected.empty();
        // Sorting by place, then larger box first, keeps the cutting order from depending on entry
        // indices, which RemoveObstacle shuffles.
        std::sort(collected.begin(), collected.end(),
                  [](const Entry* a, const Entry* b)
                  {
                      const float* ta = a->shape.translation;
                      const float* tb = b->shape.translation;
                      if (ta[0] != tb[0])
                          return ta[0] < tb[0];
                      if (ta[2] != tb[2])
                          return ta[2] < tb[2];
                      if (ta[1] != tb[1])
                          return ta[1] < tb[1];
                      return NavMeshCarvingCpp::LengthSq(a->shape.halfExtents) >
                             NavMeshCarvingCpp::LengthSq(b->shape.halfExtents);
                  });

        // Restore: the baked record whose reference names this slot (the
        // records need not follow slot order), under an advanced salt.
        touched = true;
        const NavMeshCarvingCpp::SavedLinks links = NavMeshCarvingCpp::SaveLinks(*tile);
        mesh.removeTile(mesh.getTileRef(tile), nullptr, nullptr);
        const Nav::dtNavMeshSetRecord* record = nullptr;
        for (const Nav::dtNavMeshSetRecord& candidate : records)
            if (candidate.ref != 0 && candidate.size > 0 && mesh.decodePolyIdTile(candidate.ref) == uint32_t(i))
            {
                record = &candidate;
                break;
            }
        if (record == nullptr)
            continue;
        uint8_t* data = Nav::dtAllocTileData(record->size);
        if (data == nullptr)
            continue;
        std::memcpy(data, baked.data() + record->offset, size_t(record->size));
        // Read after removeTile, so the reference takes the slot's salt as the removal left it.
        const Nav::dtTileRef wanted = mesh.encodePolyId(mesh.getTile(i)->salt, uint32_t(i), 0);
        if (Nav::dtStatusFailed(mesh.addTile(data, record->size, Nav::DT_TILE_FREE_DATA, wanted, nullptr)))
        {
            // The mesh takes over the buffer only when addTile succeeds, so a refused one is freed
            // here.
            Nav::dtFreeTileData(data);
            continue;
        }
        NavMeshCarvingCpp::RestoreLinks(mesh, i, links);
        if (carve)
            CarveTile(asset, i, collected);
    }
    m_DirtyBounds.clear();
    return touched;
}

// Expects the freshly restored tile in the slot. If loading, cutting or building gives nothing, it
// returns before the removal and the restored tile stays.
void NavMeshCarving::CarveTile(NavMesh& asset, int slot, std::vector<const Entry*>& entries)
{
    Nav::dtNavMesh& mesh = *asset.GetInternalNavMesh();
    const Nav::dtMeshTile* tile = mesh.getTile(slot);
    if (entries.empty() || tile->header == nullptr)
        return;
    const Nav::dtMeshHeader& h = *tile->header;
    // The hull planes, the loaded vertices and the rebuilt tile data all use this origin, so the
    // same centre must go to all three.
    float centre[3];
    for (int k = 0; k < 3; ++k)
        centre[k] = (h.bmin[k] + h.bmax[k]) * 0.5f;
    std::vector<CarveHull> hulls;
    for (const Entry* entry : entries)
    {
        CarveHull hull;
        if (BuildCarveHull(entry->shape.axes, entry->shape.translation, entry->shape.halfExtents, centre,
                           h.walkableRadius, h.walkableHeight, hull))
            hulls.push_back(std::move(hull));
    }
    CarveMesh carveMesh(h.bmax[0] - h.bmin[0]);
    if (!carveMesh.LoadTile(*tile, centre) || !carveMesh.Carve(hulls))
        return;
    carveMesh.CompactVertices();
    carveMesh.BuildNeighbours();
    int size = 0;
    uint8_t* data = BuildCarvedTileData(carveMesh, *tile, centre, &size);
    if (data == nullptr)
        return;
    // The new data has been built from the source tile by now; removal may free that tile's
    // memory, so it has to come after.
    const Nav::dtTileRef ref = mesh.getTileRef(tile);
    const NavMeshCarvingCpp::SavedLinks links = NavMeshCarvingCpp::SaveLinks(*tile);
    mesh.removeTile(ref, nullptr, nullptr);
    if (Nav::dtStatusFailed(mesh.addTile(data, size, Nav::DT_TILE_FREE_DATA, ref, nullptr)))
    {
        Nav::dtFreeTileData(data);
        return;
    }
    NavMeshCarvingCpp::RestoreLinks(mesh, slot, links);
}
