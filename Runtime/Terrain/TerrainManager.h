#pragma once

// The one terrain manager behind the terrain interface: the terrain instances
// (reached by handles: an index with a generation, so a stale or forged
// handle finds nothing), the active terrains in order of enabling, the most
// recently added one, and the terrains culled for the current camera. Main
// thread, except SampleTerrainHeight.

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Filters/SceneCullingState.h"
#include "Runtime/Mono/ITerrainManager.h"

class Camera;

class TerrainManager : public ITerrainManager
{
public:
    // Low 32 bits the slot index plus one, high 32 bits its generation; 0 is no instance.
    typedef uint64_t Handle;

    TerrainManager();
    ~TerrainManager() override;

    Heightmap* GetHeightmap(Object* terrainData) override;
    Vector3f GetHeightmapScale(const Heightmap& heightmap) override;
    void LinkCollider(Heightmap& heightmap, Collider* collider) override;
    void UnlinkCollider(Heightmap& heightmap, Collider* collider) override;
    PhysicsKit::HeightField* GetPhysicsHeightField(Heightmap& heightmap) override;
    int GetPhysicsMaterialIndex(Heightmap& heightmap) override;
    Vector3f GetHeightmapSize(const Heightmap& heightmap) override;
    void GetTrees(Object* terrainData, std::vector<TerrainTree>& trees) override;
    bool SampleTerrainHeight(Object* object, const Vector3f& terrainPosition, const Vector3f& worldPosition,
                             float& height) const override;
    // For the render manager's current camera.
    void CullAllTerrains(int cullingMask) override;
    void SetLightmapIndexOnAllTerrains(int lightmapIndex) override;
    void AddTerrainAndSetActive(TerrainInstance* terrain) override;
    void RemoveTerrain(TerrainInstance* terrain) override;
    TerrainInstance* GetActiveTerrain() const override { return m_ActiveTerrain; }
    const std::vector<TerrainInstance*>& GetActiveTerrains() const override { return m_ActiveTerrains; }
    void UnloadTerrainsFromGfxDevice() override;
    const std::vector<TerrainInstance*>& GetCulledTerrains() const { return m_CulledTerrains; }

    // Culls for one camera; CullAllTerrains passes the current one.
    void CullTerrainsForCamera(const Camera& camera, uint32_t cullingMask);
    // The scene nodes and bounds of the trees the current camera draws as
    // meshes, appended for scene culling to test.
    void CollectTreeRenderers(std::vector<SceneNode>& nodes, std::vector<AABB>& bounds) override;
    void CollectTreeRenderersForCamera(const Camera& camera, uint32_t cullingMask, std::vector<SceneNode>& nodes,
                                       std::vector<AABB>& bounds);

    Handle CreateInstance(GameObject* owner);
    // Null for a handle whose instance is gone, or that never was one.
    TerrainInstance* ResolveInstance(Handle handle) const;
    // Takes the instance out of the active list too.
    void DestroyInstance(Handle handle);

    // The frame counter camera records are aged by (the player's frame count).
    void SetFrameCountSource(int (*source)()) { m_FrameCount = source; }
    // The game time step that moves the grass's wave (0 while paused).
    void SetDeltaTimeSource(float (*source)()) { m_DeltaTime = source; }

private:
    static bool DrawsTrees(const TerrainInstance& terrain);

    struct Slot
    {
        std::unique_ptr<TerrainInstance> instance;
        uint32_t generation = 1;
    };
    std::vector<Slot> m_Slots;
    std::vector<uint32_t> m_FreeSlots;
    std::vector<TerrainInstance*> m_CulledTerrains;
    std::vector<TerrainInstance*> m_ActiveTerrains;
    TerrainInstance* m_ActiveTerrain = nullptr;
    int (*m_FrameCount)() = nullptr;
    float (*m_DeltaTime)() = nullptr;
};
