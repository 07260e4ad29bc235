#pragma once

// Renderers that are not components: one sub-mesh of a mesh drawn with one
// material at a matrix, queued for one frame (or one camera's render) by code
// that draws procedurally. They join culling, sorting and lighting like any
// renderer and are deleted when the list holding them is cleared.

#include "Runtime/Core/Allocator/FixedSizeBlockAllocator.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Filters/BaseRenderer.h"
#include "Runtime/Filters/SceneCullingState.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

// One-frame renderers come from three pools of equal-size blocks, made at
// engine start-up and freed at shutdown: a frame's renderers reuse the blocks
// the previous frame's gave back instead of reaching the heap.
enum IntermediateRendererPool
{
    kMeshIntermediateRendererPool,
    kDistanceSortedIntermediateRendererPool,
    kSpriteIntermediateRendererPool,
    kIntermediateRendererPoolCount
};

constexpr uint32_t kIntermediateRendererBlockSizes[kIntermediateRendererPoolCount] = {288, 288, 296};
constexpr int kIntermediateRendererChunkBytes = 65536;

void CreateIntermediateRendererPools();
// Every block handed out becomes invalid: call once no list holds a renderer.
void DestroyIntermediateRendererPools();
// Null before start-up and after shutdown.
FixedSizeBlockAllocator* GetIntermediateRendererPool(IntermediateRendererPool pool);
// For the classes' own operator new and delete; allocating without the pool
// is a programmer error and throws std::bad_alloc.
void* AllocateIntermediateRenderer(IntermediateRendererPool pool, size_t size);
void FreeIntermediateRenderer(IntermediateRendererPool pool, void* block);

class IntermediateRenderer : public BaseRenderer
{
public:
    IntermediateRenderer();
    ~IntermediateRenderer() override;

    // Stores the data once; it never changes afterwards. A layer of 32 or
    // more becomes 0.
    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, int materialInstanceID, int layer,
                    bool castShadows, bool receiveShadows);
    // Copies the overrides; the renderer draws with them.
    void SetPropertyBlock(const ShaderPropertyBlock& block);

    void UpdateTransformInfo() override {}
    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return 1; }
    int GetMaterialInstanceID(int) const override { return m_Material; }
    uint32_t GetLayerMask() const { return 1u << uint32_t(m_Layer); }

private:
    int m_Material = 0;
    int m_Layer = 0;
    ShaderPropertyBlock m_Properties;
};

class MeshIntermediateRenderer : public IntermediateRenderer, private MeshNoticeReceiver
{
public:
    MeshIntermediateRenderer() = default;
    ~MeshIntermediateRenderer() override;

    // Deleting through any base pointer returns the block to this pool.
    static void* operator new(size_t size) { return AllocateIntermediateRenderer(kMeshIntermediateRendererPool, size); }
    static void operator delete(void* block) { FreeIntermediateRenderer(kMeshIntermediateRendererPool, block); }

    // A sub-mesh index that is negative or past the mesh's count becomes 0
    // (kept as given without a mesh).
    void Initialize(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds, int materialInstanceID, int layer,
                    bool castShadows, bool receiveShadows, int subMesh);

    using BaseRenderer::Render;
    // Draws nothing once the mesh is gone.
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    uint32_t GetSubsetIndex(int) const override { return uint32_t(m_SubMesh); }
    Mesh* GetMesh() const { return m_Mesh; }

private:
    void OnMeshNotice(int notice) override;

    Mesh* m_Mesh = nullptr;
    int m_SubMesh = 0;
};

class MeshIntermediateRendererWithDistanceSortingOrder : public MeshIntermediateRenderer
{
public:
    explicit MeshIntermediateRendererWithDistanceSortingOrder(uint16_t order)
        : m_DistanceSortingOrder(order)
    {
    }
    uint16_t GetDistanceSortingOrder() const override { return m_DistanceSortingOrder; }

    static void* operator new(size_t size)
    {
        return AllocateIntermediateRenderer(kDistanceSortedIntermediateRendererPool, size);
    }
    static void operator delete(void* block)
    {
        FreeIntermediateRenderer(kDistanceSortedIntermediateRendererPool, block);
    }

private:
    uint16_t m_DistanceSortingOrder;
};

// A list culling walks: scene nodes and their world bounds, side by side.
// The list owns its renderers.
class IntermediateRenderers
{
public:
    IntermediateRenderers();
    ~IntermediateRenderers();
    IntermediateRenderers(const IntermediateRenderers&) = delete;
    IntermediateRenderers& operator=(const IntermediateRenderers&) = delete;

    void Add(IntermediateRenderer* renderer, int layer);
    // Deletes the renderers from index first on; the ones before stay.
    void Clear(size_t first = 0);

    size_t GetCount() const { return m_Nodes.size(); }
    const SceneNode* GetNodes() const { return m_Nodes.data(); }
    const AABB* GetBounds() const { return m_Bounds.data(); }

private:
    DynamicArray<SceneNode> m_Nodes;
    DynamicArray<AABB> m_Bounds;
};
