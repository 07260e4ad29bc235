#pragma once

// Draws one terrain's trees for one camera. Near trees are their prefab
// meshes, bent and swayed by the wind; far trees are camera-facing quads
// textured from the imposter pictures. Between the two a tree cross-fades:
// its mesh is squashed toward the camera plane while its billboard fades in.
// Far trees are grouped in a binary tree whose leaves (at most 500 trees,
// 1000 after injections) carry one billboard mesh each, so a far group is one
// draw; the far trees of leaves partly near the camera go into one per-frame
// mesh sorted back to front. Owned by the terrain instance's per-camera
// record; main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Filters/IntermediateRenderer.h"
#include "Runtime/Filters/SceneCullingState.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "Runtime/Terrain/TerrainDatabases.h"

class Camera;
class Light;
class Mesh;
class ImposterRenderTexture;

namespace TreeRendering
{
struct Distances
{
    float treeDistance;
    float billboardDistance;
    float crossFadeLength;
    float sqrTreeDistance;
    float sqrFullBillboardDistance;
};
// The distances a frame uses: billboards within the tree distance, the
// cross-fade within the gap; without imposters meshes reach the billboard
// distance and nothing is drawn beyond.
Distances EffectiveDistances(bool imposterSupport, float billboardDistance, float treeDistance, float crossFadeLength);
// 1 for a full mesh, falling smoothly to 0 over the cross-fade.
float CrossFade(float fullBillboardDistance, float crossFadeLength, float sqrDistance);
inline float SquashAmount(float fade)
{
    return fade + (1.0f - fade) * 0.04f;
}
// 0..8: where the camera stands against the box in x (0, 1, 2) and z (6, 3, 0).
int ViewCase(const Vector3f& camera, const AABB& bounds);
Vector3f ViewCaseDirection(int viewCase);

struct BillboardVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv0;
    Vector2f uv1;
};
static_assert(sizeof(BillboardVertex) == 32, "the billboard vertex is 32 bytes");
// Instance colour times lightmap colour, to linear in a linear colour space.
ColorRGBA32 BillboardColor(const TreeInstance& tree, bool linear);
// The four corners of one tree's quad and the box around it.
void BillboardQuad(const TreeDatabase::Prototype& prototype, const TreeInstance& tree, const Vector3f& worldPosition,
                   float areaX, float areaWidth, bool linear, BillboardVertex out[4], AABB& bounds);
} // namespace TreeRendering

// A one-frame mesh renderer that lives in the tree renderer's own storage:
// deleting it runs the destructor and gives no memory back.
class TreeMeshIntermediateRenderer : public MeshIntermediateRenderer
{
public:
    static void* operator new(size_t, void* where) { return where; }
    static void operator delete(void*) {}
    static void operator delete(void*, void*) {}

    // The terrain's layer, which changes from frame to frame.
    int GetLayer() const override { return m_TreeLayer; }
    void SetTreeLayer(int layer) { m_TreeLayer = layer; }

private:
    int m_TreeLayer = 0;
};

class TreeBinaryTree
{
public:
    static constexpr int kTreesPerLeaf = 500;

    TreeBinaryTree(const TreeDatabase& database, std::vector<int> instances);
    ~TreeBinaryTree();
    TreeBinaryTree(const TreeBinaryTree&) = delete;
    TreeBinaryTree& operator=(const TreeBinaryTree&) = delete;

    // A root over every instance, split down to leaves of at most `perLeaf`.
    static std::unique_ptr<TreeBinaryTree> Build(const TreeDatabase& database, const Vector3f& terrainPosition,
                                                 const Vector3f& terrainSize, int perLeaf);
    // Takes the last instance into its leaf; false when that leaf is full.
    bool InjectTree(const Vector3f& terrainPosition, const Vector3f& terrainSize, int perLeaf);

    bool IsLeaf() const { return left == nullptr; }
    void DestroyBillboardMesh();

    const TreeDatabase* database;
    std::vector<int> instances;
    AABB bounds;
    Mesh* billboardMesh = nullptr;
    int sortCase = -1;
    int viewCase = 0;
    int billboardState = 0;
    Vector3f splitNormal = Vector3f(0, 0, 0);
    float splitDistance = 0;
    std::unique_ptr<TreeBinaryTree> left;
    std::unique_ptr<TreeBinaryTree> right;

private:
    void Split(const Vector3f& terrainPosition, const Vector3f& terrainSize, int perLeaf);
    void ComputeBounds(const Vector3f& terrainPosition, const Vector3f& terrainSize);
};

class TreeRenderer
{
public:
    TreeRenderer(TreeDatabase& database, const Vector3f& terrainPosition, int lightmapIndex);
    ~TreeRenderer();
    TreeRenderer(const TreeRenderer&) = delete;
    TreeRenderer& operator=(const TreeRenderer&) = delete;

    void ReloadTrees(int treesPerLeaf = TreeBinaryTree::kTreesPerLeaf);
    void InjectTree();
    void Render(Camera& camera, const std::vector<Light*>& lights, int maximumFullLODCount, int layer,
                float billboardDistance, float treeDistance, float crossFadeLength);
    void CollectTreeRenderers(std::vector<SceneNode>& nodes, std::vector<AABB>& bounds) const;

    // World position and bounds of an instance.
    Vector3f WorldPosition(const TreeInstance& tree) const;
    AABB TreeWorldBounds(const TreeInstance& tree) const;

    TreeDatabase* GetDatabase() const { return m_Database; }
    const TreeBinaryTree* GetRoot() const { return m_Root.get(); }
    const std::vector<int>& GetMeshTrees() const { return m_MeshTrees; }
    const std::vector<int>& GetBillboardTrees() const { return m_BillboardTrees; }
    const std::vector<TreeBinaryTree*>& GetVisibleNodes() const { return m_VisibleNodes; }
    const TreeRendering::Distances& GetDistances() const { return m_Distances; }
    ImposterRenderTexture* GetImposter() const { return m_Imposter.get(); }
    Mesh* GetCrossFadeBillboardMesh() const { return m_CrossFadeBillboardMesh; }
    // The mesh renderers that draw an instance (first -1: none).
    struct Range
    {
        int first;
        int count;
    };
    const std::vector<Range>& GetInstanceRanges() const { return m_InstanceRanges; }
    TreeMeshIntermediateRenderer* GetMeshRenderer(int index) const { return m_Renderers[size_t(index)]; }
    void GenerateBillboardMesh(Mesh& mesh, const std::vector<int>& trees, bool buildIndices) const;

    int lightmapIndex;

private:
    void CreateTreeRenderer(int instance);
    void DeleteTreeRenderers();
    void CullTrees(TreeBinaryTree* node, const Vector3f& camera, const Plane planes[6]);
    void EnsureNodeBillboard(TreeBinaryTree& node);
    void RenderBillboardMesh(Mesh& mesh, Camera& camera, int layer);
    void CleanupBillboardMeshes();
    void SetBillboardCameraProperties(const Camera& camera);
    void RenderMeshTrees(const Camera& camera, int layer, float offsetFactor, bool linear);
    void* AllocateRenderer();

    TreeDatabase* m_Database = nullptr;
    Orvex::Material* m_BillboardMaterial = nullptr;
    ShaderPropertyBlock m_BillboardProperties;
    Vector3f m_TerrainSize = Vector3f(0, 0, 0);
    Vector3f m_TerrainPosition = Vector3f(0, 0, 0);
    std::unique_ptr<TreeBinaryTree> m_Root;
    TreeRendering::Distances m_Distances = {0, 0, 0, 0, 0};
    Mesh* m_CrossFadeBillboardMesh = nullptr;
    std::vector<int> m_MeshTrees;
    std::vector<int> m_BillboardTrees;
    std::vector<TreeBinaryTree*> m_VisibleNodes;
    std::unique_ptr<ImposterRenderTexture> m_Imposter;
    bool m_LinearColorSpace = false;
    // The mesh renderers, placed in blocks of 8192 bytes.
    std::vector<std::unique_ptr<unsigned char[]>> m_Blocks;
    size_t m_BlockUsed = 0;
    std::vector<TreeMeshIntermediateRenderer*> m_Renderers;
    std::vector<SceneNode> m_RenderNodes;
    std::vector<AABB> m_RendererBounds;
    std::vector<Range> m_InstanceRanges;
};
