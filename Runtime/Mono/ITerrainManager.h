#pragma once

// The terrain engine as the rest of the engine reaches it: camera culling
// culls and draws the active terrains through it, the terrain collider reaches
// the heightmap's collision data, navigation samples terrain heights and the
// script bindings keep the active list. Declared at the script layer so that
// the modules below the player (cameras, physics, navigation) can hold it
// without the terrain engine's own types. The null implementation stands in
// while no terrain manager is installed: nothing is culled or sampled.

#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Utilities/ModuleSlot.h"

class Object;
class Collider;
class Heightmap;
class TerrainInstance;
struct SceneNode;
namespace PhysicsKit
{
class HeightField;
} // namespace PhysicsKit

// A tree of a terrain data object as its collider reads it: the position
// normalized across the terrain, the scales, and the instance id of the
// prototype's prefab (0 when the prototype index or the prefab is missing).
struct TerrainTree
{
    Vector3f position;
    float widthScale = 0;
    float heightScale = 0;
    int prefab = 0;
};

class ITerrainManager
{
public:
    virtual ~ITerrainManager() = default;

    // The heightmap of a terrain data object; null for anything else.
    virtual Heightmap* GetHeightmap(Object*) { return nullptr; }
    // World size of one cell (x, z) and the height of the top sample (y).
    virtual Vector3f GetHeightmapScale(const Heightmap&) { return Vector3f(1, 1, 1); }
    // Colliders whose shapes stand on the heightmap's height field; they are
    // built again when it is.
    virtual void LinkCollider(Heightmap&, Collider*) {}
    virtual void UnlinkCollider(Heightmap&, Collider*) {}
    virtual PhysicsKit::HeightField* GetPhysicsHeightField(Heightmap&) { return nullptr; }
    virtual int GetPhysicsMaterialIndex(Heightmap&) { return 0; }
    virtual Vector3f GetHeightmapSize(const Heightmap&) { return Vector3f(0, 0, 0); }
    // Every tree instance of a terrain data object, in order; none for
    // anything else.
    virtual void GetTrees(Object*, std::vector<TerrainTree>& trees) { trees.clear(); }
    // Height of the terrain data `object` placed at `terrainPosition` under
    // `worldPosition`; false outside its rectangle. Safe from job threads
    // while the main thread leaves terrains alone.
    virtual bool SampleTerrainHeight(Object*, const Vector3f&, const Vector3f&, float&) const { return false; }
    virtual void CullAllTerrains(int /*cullingMask*/) {}
    virtual void SetLightmapIndexOnAllTerrains(int /*lightmapIndex*/) {}
    virtual void AddTerrainAndSetActive(TerrainInstance*) {}
    virtual void RemoveTerrain(TerrainInstance*) {}
    virtual TerrainInstance* GetActiveTerrain() const { return nullptr; }
    virtual const std::vector<TerrainInstance*>& GetActiveTerrains() const
    {
        static const std::vector<TerrainInstance*> none;
        return none;
    }
    virtual void UnloadTerrainsFromGfxDevice() {}
    virtual void ReloadTerrainsToGfxDevice() {}
    // Appends the scene nodes and bounds of the mesh-drawn trees the current
    // camera sees.
    virtual void CollectTreeRenderers(std::vector<SceneNode>& /*nodes*/, std::vector<AABB>& /*bounds*/) {}
};

class NullTerrainManager : public ITerrainManager
{
};

ORVEX_DEFINE_MODULE_SLOT(ITerrainManager, NullTerrainManager)

inline ITerrainManager* GetITerrainManager()
{
    return GetModuleSlot<ITerrainManager>().GetRegistered();
}
inline void SetITerrainManager(ITerrainManager* terrainManager)
{
    GetModuleSlot<ITerrainManager>().Set(terrainManager);
}
