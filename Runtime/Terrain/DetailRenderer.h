#pragma once

// The details of one terrain as one camera sees them: per render mode a
// cache of patch meshes (made on first visit, kept while used), culled by
// distance and frustum each frame and queued as one-frame renderers with the
// waving-grass properties. Owned by the camera record. Main thread.

#include <cstdint>
#include <map>

#include "Runtime/Core/Math/Vector3.h"

class Camera;
class Mesh;
class TerrainData;
namespace Orvex
{
class Material;
}

class DetailRenderer
{
public:
    static constexpr int kModeCount = 3;

    DetailRenderer(TerrainData* terrainData, int lightmapIndex, const Vector3f& position);
    // Destroys the materials and every cached mesh.
    ~DetailRenderer();
    DetailRenderer(const DetailRenderer&) = delete;
    DetailRenderer& operator=(const DetailRenderer&) = delete;

    // deltaTime: the frame's game time step (0 while not playing), which
    // moves the grass's wave.
    void Render(Camera* camera, int layer, float distance, float density, bool collect, float deltaTime);
    // Drops every cached patch mesh.
    void ReloadAllDetails();
    // Drops the cached meshes of patches marked dirty.
    void RemoveDirtyDetails();
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }

    struct PatchMesh
    {
        Mesh* mesh = nullptr;
        bool visible = false;
        bool empty = false;
        bool initialised = false;
        int lastUsedFrame = 0;
        int x = 0, y = 0;
    };
    // Keyed by x + y * patch count.
    const std::map<int, PatchMesh>& GetPatchMeshes(int mode) const { return m_PatchMeshes[mode]; }
    Orvex::Material* GetMaterial(int mode) const { return m_Materials[mode]; }
    float GetWaveTime() const { return m_WaveTime; }
    int GetFrameCounter() const { return m_FrameCounter; }

private:
    TerrainData* GetTerrainData() const;
    PatchMesh& GetPatchMesh(int mode, int x, int y, int patchCount, float density);
    void DestroyPatchMesh(PatchMesh& entry);

    Orvex::Material* m_Materials[kModeCount] = {};
    int m_TerrainData = 0;
    Vector3f m_TerrainSize = Vector3f(0, 0, 0);
    int m_LightmapIndex = -1;
    std::map<int, PatchMesh> m_PatchMeshes[kModeCount];
    Vector3f m_Position;
    int m_FrameCounter = 0;
    float m_WaveTime = 0;
};
