#pragma once

// Draws its mesh sub-mesh by sub-mesh with the renderer's materials. It keeps
// a pointer to the mesh, hears the mesh's change messages through the mesh's
// user list, supplies its local bounds and bakes non-uniform scale into a
// private copy of the mesh.

#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

class MeshRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(MeshRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE()
public:
    MeshRenderer(MemLabelId label, ObjectCreationMode mode);
    ~MeshRenderer() override;

    static void InitializeClass();
    static void CleanupClass();
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;
    void UpdateLocalAABB() override;
    void SetSubsetIndex(int index, uint32_t value) override;
    using Renderer::Render;
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    // The batch renderer's drawer of runs of mesh renderers: statically
    // batched runs share one index draw, small meshes are merged into one
    // dynamic batch, the rest are drawn one by one.
    static void RenderMultiple(const BatchInstance* entries, size_t count, const BatchPass& pass);
    // Small enough to be transformed on the CPU into a dynamic batch.
    static bool CanDynamicBatch(const Mesh& mesh, uint32_t channels, uint32_t vertexCount);

    const PPtr<Mesh>& GetSharedMesh() const { return m_Mesh; }
    void SetSharedMesh(const PPtr<Mesh>& mesh);
    void UpdateCachedMesh();
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    // Asks for the mesh it draws ahead of reading it.
    void PrefetchMeshForRendering() const { __builtin_prefetch(m_ScaledMesh != nullptr ? m_ScaledMesh : m_CachedMesh); }
    // The mesh to draw: the cached mesh, or its copy with baked scale.
    Mesh* GetMeshForRendering();
    void ClearScaledMesh();
    // Instance id of the mesh of a statically batched renderer, else 0.
    int GetStaticBatchIndex() const override;
    // The sort key: the cached mesh's mesh id, 0 without a mesh.
    uint32_t GetMeshID() const;
    bool HasScaledMesh() const { return m_ScaledMesh != nullptr; }
    // The scale baked into the mesh drawn, when that mesh is the renderer's
    // scaled copy; else null.
    const Matrix4x4f* GetBakedScale(const Mesh* drawn) const
    {
        return m_ScaledMesh != nullptr && drawn == m_ScaledMesh ? &m_ScaleMatrix : nullptr;
    }

    // Message handling.
    void OnTransformChanged(int changeMask);
    void OnMeshBoundsChanged();
    void OnMeshDeleted();
    void OnMeshChanged();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // m_Mesh is the filter's to store.
        Super::Transfer(transfer);
    }

private:
    MeshUserLink m_MeshLink;
    Mesh* m_CachedMesh = nullptr;
    PPtr<Mesh> m_Mesh;
    Mesh* m_ScaledMesh = nullptr;
    Matrix4x4f m_ScaleMatrix;
    bool m_ScaledMeshDirty = true;
    bool m_MeshChanged = false;
};
