#pragma once

// Draws its mesh sub-mesh by sub-mesh with the renderer's materials. It keeps
// a pointer to the mesh, hears the mesh's change messages through the mesh's
// user list, supplies its local bounds and bakes non-uniform scale into a
// copy of the mesh, shared by the renderers drawing that mesh at that scale.

#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

// A mesh with a scale baked into its vertices, shared by every mesh renderer
// drawing the same mesh at exactly that scale.
struct SharedScaledMesh
{
    Mesh* copy = nullptr;
    Matrix4x4f scale;
    const Mesh* source = nullptr;
    int sourceID = 0;
    int users = 0;
    // The source changed since the copy was made.
    bool stale = false;
};

// Final: its list fields read the getters without a virtual call each.
class MeshRenderer final : public Renderer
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
    // Drops the runs' kept plans: the next draw of each works it out anew.
    static void ForgetBatchPlans();

    const PPtr<Mesh>& GetSharedMesh() const { return m_Mesh; }
    void SetSharedMesh(const PPtr<Mesh>& mesh);
    void UpdateCachedMesh();
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    // Asks for the mesh it draws ahead of reading it.
    void PrefetchMeshForRendering() const
    {
        if (const Mesh* mesh = GetDrawnMeshIfKnown())
            mesh->PrefetchForDrawing();
    }
    // Starts fetching what the batch drawer reads of this renderer: its
    // subset indices and its mesh pointers and flags.
    void PrefetchForBatching() const
    {
        PrefetchSubsetIndices();
        __builtin_prefetch(&m_CachedMesh);
    }
    // Once the mesh's own fields are in: its sub-mesh array.
    void PrefetchSubMeshes() const
    {
        if (const Mesh* mesh = GetDrawnMeshIfKnown())
            mesh->PrefetchSubMeshes();
    }
    // The mesh to draw: the cached mesh, or its copy with baked scale.
    Mesh* GetMeshForRendering();
    // Lets go of the scaled copy (deleted once no renderer draws it).
    void ClearScaledMesh();
    // Instance id of the mesh of a statically batched renderer, else 0.
    int GetStaticBatchIndex() const final;
    // Inline: the entry walk asks it of every visible mesh renderer. Only a
    // statically batched one calls for its sub-mesh and batch index; the
    // others answer their slot index and 0.
    void GetListFields(RendererListFields& out) const override
    {
        const bool batched = IsStaticBatched();
        out.sortingFudge = GetSortingFudge();
        out.materialCount = GetMaterialCount();
        if (out.materialCount > 0)
        {
            out.firstMaterialID = GetMaterialInstanceID(0);
            out.firstSubsetIndex = batched ? GetSubsetIndex(0) : 0u;
        }
        out.staticBatchIndex = batched ? GetStaticBatchIndex() : 0;
        out.distanceSortingOrder = GetDistanceSortingOrder();
        out.rendererType = uint8_t(GetRendererType());
        out.staticBatched = batched;
    }
    // Hands GetListFields' answer to use, called apart for a renderer that
    // is not statically batched (most are): its fields' sub-mesh and batch
    // index are then known to be 0 where use is inlined.
    template <class Use>
    __attribute__((always_inline)) void WithListFields(Use&& use) const
    {
        RendererListFields fields;
        MeshRenderer::GetListFields(fields);
        if (!fields.staticBatched)
        {
            fields.firstSubsetIndex = 0;
            fields.staticBatchIndex = 0;
            use(fields);
        }
        else
            use(fields);
    }
    // The sort key: the cached mesh's mesh id, 0 without a mesh.
    uint32_t GetMeshID() const;
    bool HasScaledMesh() const { return m_ScaledMesh != nullptr; }
    // The scale baked into the mesh drawn, when that mesh is the renderer's
    // scaled copy; else null.
    const Matrix4x4f* GetBakedScale(const Mesh* drawn) const
    {
        return m_ScaledMesh != nullptr && drawn == m_ScaledMesh->copy ? &m_ScaledMesh->scale : nullptr;
    }
    // Live scaled copies of all mesh renderers (each shared by its users).
    static size_t GetSharedScaledMeshCount();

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
        // The static batching's sub-meshes may have been read.
        if (transfer.IsReading())
            NoteMeshBatchInputChange();
    }

private:
    // First, right after the renderer's own fields: the bounds refresh and
    // the batch drawer read these, and they share a line with the renderer's
    // cached transform pointer, which the refresh fetches ahead.
    Mesh* m_CachedMesh = nullptr;
    SharedScaledMesh* m_ScaledMesh = nullptr;
    bool m_ScaledMeshDirty = true;
    bool m_MeshChanged = false;
    MeshUserLink m_MeshLink;
    PPtr<Mesh> m_Mesh;

    const Mesh* GetDrawnMeshIfKnown() const { return m_ScaledMesh != nullptr ? m_ScaledMesh->copy : m_CachedMesh; }
};
