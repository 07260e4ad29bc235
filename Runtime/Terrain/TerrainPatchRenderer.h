#pragma once

// The heightmap of one terrain as one camera sees it: a quad tree of patches
// of 17 x 17 vertices, all levels, finest first (the heightmap's patch
// numbering). Every frame it picks a level per patch by a screen-space error
// rule, splits patches so that drawn neighbours differ by at most one level
// (across the borders of neighbouring terrains too), and gives each drawn
// patch the edge mask of the sides it stitches to a coarser neighbour.
// Main thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Core/Geometry/DynamicVBO.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3.h"

class Camera;
namespace Orvex
{
class Material;
}
using Orvex::Material;
class QuadTreeNodeRenderer;
class SplatMaterialSet;
class TerrainData;
class VBO;
struct VertexChannelBindings;

struct TerrainPatch
{
    enum State
    {
        kHidden = 0,
        kSplit = 1,
        kDrawn = 2
    };
    enum Flags : uint8_t
    {
        kNear = 1,
        kVerticesDirty = 2,
        kIndicesDirty = 4
    };

    VBO* vertexBuffer = nullptr;
    int firstIndex = 0;
    int indexCount = 0;
    GfxPrimitiveType topology = kPrimitiveTriangleStripDeprecated;
    int firstVertex = 0;
    int vertexCount = 0;
    AABB localBounds;
    uint8_t edgeMask = 15;
    float maxHeightError = 0;
    int state = kHidden;
    int previousState = kHidden;
    int x = 0, y = 0, level = 0;
    AABB worldBounds;
    uint8_t flags = 0;
};

class TerrainPatchRenderer
{
public:
    // What level selection needs of the camera.
    struct View
    {
        Vector3f position;
        float fieldOfView = 60; // degrees
        float nearClip = 0.3f;
        float pixelHeight = 0; // of the camera's pixel viewport
    };
    enum Direction
    {
        kLeft = 0,
        kRight = 1,
        kTop = 2,
        kBottom = 3
    };

    TerrainPatchRenderer(TerrainData* terrainData, const Vector3f& position, int lightmapIndex);
    // Deletes its vertex buffers on the device and unbinds the node
    // renderers still queued for it.
    ~TerrainPatchRenderer();
    TerrainPatchRenderer(const TerrainPatchRenderer&) = delete;
    TerrainPatchRenderer& operator=(const TerrainPatchRenderer&) = delete;

    void SelectLevelsOfDetail(const View& view, int maximumLOD, float pixelError, float basemapDistance);
    void SetNeighbors(TerrainPatchRenderer* top, TerrainPatchRenderer* right, TerrainPatchRenderer* bottom,
                      TerrainPatchRenderer* left);
    void EnforceLevelDifference();
    // Bit i set unless the same-level neighbour in direction i is hidden.
    uint8_t ComputeEdgeMask(const TerrainPatch& patch) const;
    // Walks the quad tree after the level choice: buffers of patches no
    // longer drawn go back to the free list, drawn ones get their edge mask
    // and dirty bits and one node renderer per pass on the camera's list
    // (near patches one per splat pass, far ones one with the base map).
    void SubmitPatches(Camera* camera, int layer, bool castShadows, Material* materialTemplate);
    // The same with the materials given as instance ids (0 draws nothing).
    void SubmitPatches(Camera* camera, int layer, bool castShadows, const int* passMaterials, int passCount,
                       int basemapMaterial);
    // What a node renderer does when it draws: fills the patch's buffer as
    // its dirty bits ask and draws it with the channels.
    void DrawPatch(TerrainPatch& patch, const VertexChannelBindings& channels);

    void ReloadPrecomputedError();
    void ReloadBounds();
    // Rebuilds the patches from the heightmap (after its size or levels changed).
    void ReloadAll();
    // Buffers of drawn patches back to the free list, every patch hidden.
    void ResetPatchStates();
    // Deletes every buffer on the device, the free list's too.
    void ReleaseAllBuffers();
    size_t GetFreeBufferCount() const { return m_FreeBuffers.size(); }
    // Node renderers bound to this renderer's patches.
    int GetBoundNodeRendererCount() const;
    SplatMaterialSet& GetSplatMaterialSet() { return *m_SplatMaterials; }

    int GetLevels() const { return m_Levels; }
    TerrainPatch& GetPatch(int x, int y, int level) { return m_Patches[size_t(PatchIndex(x, y, level))]; }
    const std::vector<TerrainPatch>& GetPatches() const { return m_Patches; }
    // The neighbour terrain's renderer in a direction, or null.
    TerrainPatchRenderer* GetNeighbor(Direction direction) const { return m_Neighbors[direction]; }
    // Null when the asset is gone.
    TerrainData* GetTerrainData() const;
    int GetLightmapIndex() const { return m_LightmapIndex; }
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }

private:
    friend class QuadTreeNodeRenderer;
    void SubmitFrom(TerrainPatch& patch, const int* passMaterials, int passCount, int basemapMaterial);
    void RenderPatch(TerrainPatch& patch, const int* passMaterials, int passCount, int basemapMaterial);
    void ReleaseSubtree(TerrainPatch& patch);
    void ReleasePatchBuffer(TerrainPatch& patch);
    VBO* AcquirePatchBuffer();
    void UnbindNodeRenderers();
    TerrainPatch& Child(const TerrainPatch& patch, int i);
    int PatchIndex(int x, int y, int level) const;
    void BuildPatches();
    void MarkPatch(TerrainPatch& patch);
    void HideDescendants(const TerrainPatch& patch);
    void ShowPatch(TerrainPatch& patch);
    void EnforceFrom(TerrainPatch& patch);
    void CheckDrawnPatch(TerrainPatch& patch);
    void ForceSplit(TerrainPatch& patch);
    // The same-level patch at (x, y), stepping into the neighbour renderers
    // past the borders; null when there is none. `owner` receives its renderer.
    TerrainPatch* FindPatch(int x, int y, int level, TerrainPatchRenderer*& owner);
    const TerrainPatch* FindPatch(int x, int y, int level) const;
    TerrainPatch* Parent(const TerrainPatch& patch);
    float DistanceSquared(const TerrainPatch& patch) const;

    // top, right, bottom, left by direction index.
    TerrainPatchRenderer* m_Neighbors[4] = {};
    Vector3f m_Scale;
    int m_Levels = 0;
    std::vector<TerrainPatch> m_Patches;
    Vector3f m_Position;
    Vector3f m_CameraPosition;
    int m_MaximumLevel = 0;
    float m_ScreenFactor = 0;
    float m_SquaredBasemapDistance = 0;
    std::unique_ptr<SplatMaterialSet> m_SplatMaterials;
    Camera* m_Camera = nullptr;
    int m_Layer = 0;
    bool m_CastShadows = true;
    int m_TerrainData = 0;
    int m_LightmapIndex = -1;
    // Most recently freed last; handed out again first.
    std::vector<VBO*> m_FreeBuffers;
    QuadTreeNodeRenderer* m_BoundRenderers = nullptr;
};
