#pragma once

// The one terrain manager behind the terrain interface: the active terrains
// in order of enabling, the most recently added one, and the terrains culled
// for the current camera. Main thread, except SampleTerrainHeight.

#include <vector>

#include "Runtime/Mono/ITerrainManager.h"

class TerrainManager : public ITerrainManager
{
public:
    TerrainManager() = default;
    ~TerrainManager() override = default;

    int GetPhysicsMaterialIndex(Heightmap& heightmap) override;
    Vector3f GetHeightmapSize(const Heightmap& heightmap) override;
    bool SampleTerrainHeight(Object* object, const Vector3f& terrainPosition, const Vector3f& worldPosition,
                             float& height) const override;
    void CullAllTerrains(int cullingMask) override;
    void AddTerrainAndSetActive(TerrainInstance* terrain) override;
    void RemoveTerrain(TerrainInstance* terrain) override;
    TerrainInstance* GetActiveTerrain() const override { return m_ActiveTerrain; }
    const std::vector<TerrainInstance*>& GetActiveTerrains() const override { return m_ActiveTerrains; }
    const std::vector<TerrainInstance*>& GetCulledTerrains() const { return m_CulledTerrains; }

private:
    std::vector<TerrainInstance*> m_CulledTerrains;
    std::vector<TerrainInstance*> m_ActiveTerrains;
    TerrainInstance* m_ActiveTerrain = nullptr;
};
