#pragma once

// The component base of renderers: the serialized renderer settings, the
// transform information (world matrix, world and local bounds, dirty flags)
// that culling and the render loops read, and scene membership. A renderer is
// in the scene while it is enabled and its game object is active; changes
// queue it on the renderer update list and the once-per-frame
// UpdateQueuedRenderers brings its scene node up to date.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Runtime/Core/BaseClasses/Component.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Filters/BaseRenderer.h"
#include "Runtime/Filters/SceneCullingState.h"
#include "Runtime/Graphics/Mesh/MeshTransferTraits.h"

// The component part joined with the renderer data culling and the loops
// read (also what the batch renderer draws: its type is the renderer kind).
class Renderer : public Component, public BaseRenderer
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Renderer, Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    Renderer(MemLabelId label, ObjectCreationMode mode, RendererKind kind);

    ~Renderer() override;
    void Deactivate(DeactivateOperation operation) override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void SetGameObjectMessageMask(uint32_t mask) override;

    static void InitializeClass();
    static void CleanupClass();

    // Local bounds of what is drawn, written into the transform info.
    virtual void UpdateLocalAABB() {}
    using BaseRenderer::Render;
    virtual void SetSubsetIndex(int index, uint32_t value);
    // Called by the renderer update pass for renderers queued for it: joins,
    // refreshes or leaves the scene.
    virtual void UpdateRenderer();
    // Reactions of derived renderers to "OnBecameVisible" / "OnBecameInvisible".
    virtual void BecameVisible() {}
    virtual void BecameInvisible() {}

    // Scene membership.
    bool ShouldBeInScene() const;
    void UpdateSceneMembership();
    void RemoveFromScene();
    void SetOnUpdateList(bool on);
    bool IsOnUpdateList() const { return m_OnUpdateList; }
    void UpdateSceneEntry();
    SceneHandle GetSceneHandle() const { return m_SceneHandle; }
    void SetSceneHandle(SceneHandle handle) { m_SceneHandle = handle; }
    // Updates every queued renderer; the list is empty afterwards.
    static void UpdateQueuedRenderers();
    // Told by the scene's visibility pass; sends the messages to the owner.
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    int GetLayer() const override;
    Renderer* GetRendererComponent() override { return this; }
    // Marks the bounds dirty and queues the scene node for a refresh.
    void BoundsChanged();
    void OnLayersChanged();

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    int GetMaterialInstanceID(int index) const override { return m_Materials[index].GetInstanceID(); }
    void SetMaterialCount(int count);
    void SetMaterialInstanceID(int instanceID, int index)
    {
        m_Materials[index].SetInstanceID(instanceID);
        ListChanged();
    }
    // m_SubsetIndices[i] when statically batched, else i.
    uint32_t GetSubsetIndex(int index) const override;
    // The id of the layer the renderer sorts in: 0 for the default layer and
    // for a stored id that names no layer.
    uint32_t GetSortingLayerID() const;
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingLayerID(uint32_t id);
    void SetSortingOrder(int16_t order) { m_SortingOrder = order; }
    void UpdateLayeringKey();
    void UpdateSortingLayerValue();
    // The renderer's own property overrides (animated material values), drawn
    // over its materials; the custom properties from the first write on.
    ShaderPropertyBlock& GetOrCreatePropertyBlock();

    bool GetUseLightProbes() const { return m_UseLightProbes; }
    void SetUseLightProbes(bool use) { m_UseLightProbes = use; }
    const PPtr<Transform>& GetLightProbeAnchor() const { return m_LightProbeAnchor; }
    void SetLightProbeAnchorInstanceID(int instanceID) { m_LightProbeAnchor.SetInstanceID(instanceID); }
    // The light-probe cell found last: the next lookup starts its walk there.
    int GetLastLightProbeTetIndex() const { return m_LastLightProbeTetIndex; }
    void SetLastLightProbeTetIndex(int index) { m_LastLightProbeTetIndex = index; }
    // The probe lighting the lit passes use (9 spherical-harmonics
    // coefficients for each of r, g, b).
    const float* GetLightProbeCoefficients() const { return m_LightProbeCoefficients; }
    void SetLightProbeCoefficients(const float* coefficients)
    {
        std::copy(coefficients, coefficients + 27, m_LightProbeCoefficients);
    }
    const float* GetLightProbeLighting() const override
    {
        return m_UseLightProbes ? m_LightProbeCoefficients : nullptr;
    }
    bool IsStaticBatched() const final { return !m_SubsetIndices.empty(); }
    void PrefetchSubsetIndices() const { __builtin_prefetch(&m_SubsetIndices); }
    void ClearSubsetIndices()
    {
        m_SubsetIndices.clear();
        ListChanged();
    }
    const PPtr<Transform>& GetStaticBatchRoot() const { return m_StaticBatchRoot; }

    // Transform information.
    void SetTransformInfoDirty()
    {
        // Both flags with one store (they sit side by side); BoundsChanged's
        // own store of the second is then the same value again.
        const uint16_t both = 0x0101;
        std::memcpy(&m_TransformDirty, &both, sizeof(both));
        BoundsChanged();
    }
    // The transform information only; the local bounds stay as they are (the
    // world bounds still follow the new matrix).
    void SetTransformInfoOnlyDirty();
    // Brings world matrix and bounds up to date from the render transform.
    void UpdateTransformInfo() override;
    // GetWorldAABB into out for the scene's bounds refresh of a mesh
    // renderer (final, with this class's update): brought up to date without
    // a virtual call, and a moved one's new centre goes to out as it is made
    // (not read back from the narrower stores that wrote it).
    void RefreshMeshWorldAABBInto(AABB& out)
    {
        // Either flag set, with one load of the two side by side.
        uint16_t dirty;
        std::memcpy(&dirty, &m_TransformDirty, sizeof(dirty));
        if (dirty != 0)
            return UpdateMeshTransformInfo(out);
        out = m_WorldAABB;
    }
    // The owner's transform, or the static-batch root for a batched renderer.
    // The owner's is kept from the last call while no object has been
    // destroyed since and it still names this renderer's game object.
    Transform* GetRenderTransform() const;
    // Starts fetching what UpdateTransformInfo reads of this renderer (its
    // owner reference, the transform information, and each line of the run
    // from the cached transform pointer to a mesh renderer's mesh pointer);
    // PrefetchRenderTransform starts fetching the transform itself (its
    // pointer read may wait for the line, the caller does not).
    void PrefetchForTransformUpdate() const
    {
        __builtin_prefetch(this);
        __builtin_prefetch(&m_WorldMatrix);
        __builtin_prefetch(&m_LocalAABB);
        __builtin_prefetch(&m_InverseScale);
        const char* first = reinterpret_cast<const char*>(&m_CachedTransform);
        const char* last = reinterpret_cast<const char*>(&m_SubsetIndices + 1) + sizeof(void*) - 1;
        for (const char* at = first; at < last; at += 64)
            __builtin_prefetch(at);
        __builtin_prefetch(last);
    }
    void PrefetchRenderTransform() const
    {
        const char* transform = reinterpret_cast<const char*>(m_CachedTransform);
        for (int line = 0; line < 4; ++line)
            __builtin_prefetch(transform + 64 * line);
    }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    bool m_Enabled = true;
    // Material references by instance id ("PPtr<Material>" once materials exist).
    DynamicArray<PPtr<Object>> m_Materials;
    PPtr<Transform> m_StaticBatchRoot;
    bool m_UseLightProbes = false;
    PPtr<Transform> m_LightProbeAnchor;
    int m_LastLightProbeTetIndex = -1;
    std::unique_ptr<ShaderPropertyBlock> m_OwnProperties;
    float m_LightProbeCoefficients[27] = {};
    uint32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    // The layer's position relative to the default layer, from the id.
    int16_t m_SortingLayerValue = 0;

    // Renderer update list (a static head).
    Renderer* m_UpdatePrev = nullptr;
    Renderer* m_UpdateNext = nullptr;
    bool m_OnUpdateList = false;
    SceneHandle m_SceneHandle = kInvalidSceneHandle;

    // What the last full transform update of a root transform read, and the
    // world bounds' centre before the translation was added: while the same
    // transform, with no matrix kept (so it told of every change since), has
    // the same rotation, scale and local bounds, only the translation and
    // that centre move (valid while m_MoveCacheValid). While valid, a mesh
    // renderer's local bounds are localAABB: only the updates here write
    // them, and each either leaves localAABB equal or the cache invalid.
    struct MoveCache
    {
        const Transform* transform = nullptr;
        Quaternionf rotation;
        Vector3f scale;
        AABB boundsRead;
        AABB localAABB;
        Vector3f rotatedCentre;
        // The matrix the update left the transform keeping (with scale); its
        // translation is that update's.
        Matrix4x4f rootMatrix;
    };
    bool MoveWithCache(Transform& transform);
    // MoveWithCache's common case for a mesh renderer not statically
    // batched, without a call; where it does not apply, MoveOrUpdateFully.
    // Either way the world bounds are written to out as well.
    void MoveMeshWithCache(Transform& transform, AABB& out);
    // MoveWithCache, or else the full update; then the world bounds to out.
    void MoveOrUpdateFully(Transform& transform, AABB& out);
    // What a cached move writes; also the world bounds to out, if given.
    void ApplyCachedMove(Transform& transform, AABB* out);
    // kMesh: this is a mesh renderer, and out (else null) takes the world
    // bounds.
    template <bool kMesh>
    void UpdateTransformInfoOf(AABB* out);
    // UpdateTransformInfo of a mesh renderer; then the world bounds to out.
    void UpdateMeshTransformInfo(AABB& out);
    // UpdateTransformInfo past a transform kept from the last call.
    void UpdateTransformInfoFromOwner();
    // UpdateTransformInfo past the move cache: the matrix and bounds made anew.
    void UpdateTransformInfoFully(Transform* transform);

    // What the last full update of a transform with a parent read and wrote.
    // Its fields are a function of the composed matrix and type, the local
    // bounds read and, with non-uniform scale, the local values up the chain
    // (the split scale's only inputs): the same bits read give the same bits
    // written, without splitting the scale or moving the bounds again.
    struct ChildUpdate
    {
        static constexpr int kChainCapacity = 4;
        struct Link
        {
            Vector3f position;
            Quaternionf rotation;
            Vector3f scale;
            TransformType kind;
        };
        Matrix4x4f composed;
        TransformType type;
        AABB boundsRead;
        // -1 when the chain was not kept (uniform scale, or too deep).
        int chainDepth;
        Link chain[kChainCapacity];
        Matrix4x4f worldMatrix;
        AABB worldAABB;
        AABB localAABB;
        float inverseScale;
    };
    bool ReuseChildUpdate(const Transform& transform, TransformType type) const;
    void KeepChildUpdate(const Transform& transform, TransformType type, const Matrix4x4f& composed,
                         const AABB& boundsRead);
    std::unique_ptr<ChildUpdate> m_ChildUpdate;

    // Last, in the order a moved renderer's bounds refresh reads them, so
    // that they and the mesh renderer's first fields take few cache lines:
    // the owner's transform as GetRenderTransform last found it, the destroy
    // generation it was last known alive at, and its instance id; the move
    // cache; the subset indices (tested for static batching; the batch
    // drawer reads them with the mesh pointers).
    mutable Transform* m_CachedTransform = nullptr;
    mutable uint32_t m_CachedTransformGeneration = 0;
    mutable int m_CachedTransformID = 0;
    MoveCache m_MoveCache;
    DynamicArray<uint32_t> m_SubsetIndices;
};

template <class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Reads and reference remaps write the fields.
    ListChanged();
    transfer.Transfer(m_Enabled, "m_Enabled", 1);
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    transfer.Transfer(m_ReceiveShadows, "m_ReceiveShadows");
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", 0x800001);
    transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", 0x800001);
    transfer.Transfer(m_Materials, "m_Materials");
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", 1);
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", 1);
    transfer.Transfer(m_UseLightProbes, "m_UseLightProbes");
    transfer.Align();
    transfer.Transfer(m_LightProbeAnchor, "m_LightProbeAnchor");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", 1);
    if (transfer.IsReading())
        UpdateSortingLayerValue();
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", 1);
    transfer.Align();
}
