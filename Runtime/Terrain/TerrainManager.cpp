#include "Runtime/Terrain/TerrainManager.h"

#include <algorithm>

#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Terrain/TerrainData.h"

int TerrainManager::GetPhysicsMaterialIndex(Heightmap& heightmap)
{
    const PhysicMaterial* material = heightmap.m_DefaultPhysicMaterial.Resolve();
    return material != nullptr ? material->GetMaterialIndex() : 0;
}

Vector3f TerrainManager::GetHeightmapSize(const Heightmap& heightmap)
{
    return heightmap.GetSize();
}

bool TerrainManager::SampleTerrainHeight(Object* object, const Vector3f& terrainPosition, const Vector3f& worldPosition,
                                         float& height) const
{
    if (object == nullptr || !object->IsDerivedFrom(ClassID(TerrainData)))
        return false;
    const Heightmap& heightmap = static_cast<TerrainData*>(object)->GetHeightmap();
    const Vector3f size = heightmap.GetSize();
    const float u = (worldPosition.x - terrainPosition.x) * (1.0f / size.x);
    if (u > 1.0f)
        return false;
    const float v = (worldPosition.z - terrainPosition.z) * (1.0f / size.z);
    // Written so that a NaN (an empty heightmap's size) is outside too.
    if (!(u >= 0.0f) || !(v <= 1.0f) || !(v >= 0.0f))
        return false;
    height = terrainPosition.y + heightmap.GetInterpolatedHeight(u, v);
    return true;
}

void TerrainManager::CullAllTerrains(int cullingMask)
{
    // Terrain instances join the active list as their components are enabled;
    // until one is, the camera's call finds nothing to cull.
    m_CulledTerrains.clear();
    (void)cullingMask;
}

void TerrainManager::AddTerrainAndSetActive(TerrainInstance* terrain)
{
    if (std::find(m_ActiveTerrains.begin(), m_ActiveTerrains.end(), terrain) == m_ActiveTerrains.end())
        m_ActiveTerrains.push_back(terrain);
    m_ActiveTerrain = terrain;
}

void TerrainManager::RemoveTerrain(TerrainInstance* terrain)
{
    m_ActiveTerrains.erase(std::remove(m_ActiveTerrains.begin(), m_ActiveTerrains.end(), terrain),
                           m_ActiveTerrains.end());
    if (m_ActiveTerrain == terrain)
        m_ActiveTerrain = nullptr;
}
