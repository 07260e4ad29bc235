#pragma once

// Renderers that are not components: one sub-mesh of a mesh drawn with one
// material at a matrix, queued for one frame (or one camera's render) by code
// that draws procedurally. They join culling, sorting and lighting like any
// renderer and are deleted when the list holding them is cleared.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Filters/BaseRenderer.h"
#include "Runtime/Filters/SceneCullingState.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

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
