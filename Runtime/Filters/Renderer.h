#pragma once

// The component base of renderers: the serialized renderer settings, the
// transform information (world matrix, world and local bounds, dirty flags)
// that culling and the render loops read, and scene membership. A renderer is
// in the scene while it is enabled and its game object is active; changes
// queue it on the renderer update list and the once-per-frame
// UpdateQueuedRenderers brings its scene node up to date.

#include <algorithm>
#include <memory>

#include "Runtime/Core/BaseClasses/Component.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Filters/SceneCullingState.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Graphics/Mesh/MeshTransferTraits.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

struct VertexChannelBindings;

// Kinds the derived constructors pass down.
enum RendererKind : uint8_t
{
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererCloth = 3,
};

// Also what the batch renderer draws: its type is the renderer kind and a
// batched draw goes to Render with the pass's channels.
class Renderer : public Component, public BatchableRenderer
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
    virtual void Render(int subsetIndex, const VertexChannelBindings& channels) = 0;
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
    void RendererBecameVisible();
    void RendererBecameInvisible();
    bool IsVisibleInScene() const { return m_IsVisibleInScene; }
    int GetLayer() const;
    // World bounds, refreshing the transform information first when dirty.
    const AABB& GetWorldAABB();
    // Marks the bounds dirty and queues the scene node for a refresh.
    void BoundsChanged();
    void OnLayersChanged();

    int GetRendererType() const override { return m_Kind; }
    void Render(int subsetIndex, const BatchPass& pass) final;

    RendererKind GetRendererKind() const { return m_Kind; }
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    int GetMaterialCount() const { return int(m_Materials.size()); }
    int GetMaterialInstanceID(int index) const { return m_Materials[index].GetInstanceID(); }
    void SetMaterialCount(int count);
    void SetMaterialInstanceID(int instanceID, int index) { m_Materials[index].SetInstanceID(instanceID); }
    // m_SubsetIndices[i] when statically batched, else i.
    uint32_t GetSubsetIndex(int index) const;
    uint32_t GetSortingLayerID() const { return m_SortingLayerID; }
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingLayerID(uint32_t id) { m_SortingLayerID = id; }
    void SetSortingOrder(int16_t order) { m_SortingOrder = order; }
    // Sorting order in the high 16 bits, sorting layer value in the low 16.
    int32_t GetLayeringKey() const { return m_LayeringKey; }
    void UpdateLayeringKey();
    uint8_t GetLightmapIndex() const { return m_LightmapIndex; }
    // -1 and values past 255 give 255 (no lightmap); past 255 is also reported.
    void SetLightmapIndex(int index);
    const Vector4f& GetLightmapTilingOffset() const { return m_LightmapTilingOffset; }
    // The renderer's own property overrides (animated material values), drawn
    // over its materials; null until the first write.
    const ShaderPropertyBlock* GetCustomProperties() const { return m_CustomProperties.get(); }
    ShaderPropertyBlock& GetOrCreatePropertyBlock();
    // Draw-state comparisons tell renderers with different overrides apart by it.
    uint32_t GetCustomPropertiesHash() const { return m_CustomPropertiesHash; }
    void ComputeCustomPropertiesHash();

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
    bool GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(bool on) { m_CastShadows = on; }
    bool GetReceiveShadows() const { return m_ReceiveShadows; }
    void SetReceiveShadows(bool on) { m_ReceiveShadows = on; }
    bool IsStaticBatched() const { return !m_SubsetIndices.empty(); }
    void ClearSubsetIndices() { m_SubsetIndices.clear(); }
    const PPtr<Transform>& GetStaticBatchRoot() const { return m_StaticBatchRoot; }

    // Transform information.
    void SetTransformInfoDirty()
    {
        m_TransformDirty = true;
        BoundsChanged();
    }
    // The transform information only; the local bounds stay as they are (the
    // world bounds still follow the new matrix).
    void SetTransformInfoOnlyDirty();
    bool IsTransformInfoDirty() const { return m_TransformDirty; }
    bool AreBoundsDirty() const { return m_BoundsDirty; }
    // Brings world matrix and bounds up to date from the render transform.
    virtual void UpdateTransformInfo();
    const AABB& GetLocalAABB() const { return m_LocalAABB; }
    void SetLocalAABB(const AABB& box) { m_LocalAABB = box; }
    const AABB& GetWorldAABB() const { return m_WorldAABB; }
    const Matrix4x4f& GetWorldMatrix() const { return m_WorldMatrix; }
    TransformType GetTransformType() const { return m_TransformType; }
    // 1 / uniform scale of the world matrix (1 without scale).
    float GetInverseScale() const { return m_InverseScale; }
    // The owner's transform, or the static-batch root for a batched renderer.
    Transform* GetRenderTransform() const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    // What a renderer computing its own transform information stores; clears
    // both dirty flags.
    void SetTransformInfo(const Matrix4x4f& world, TransformType type, const AABB& worldAABB, const AABB& localAABB);

    AABB m_LocalAABB;

private:
    RendererKind m_Kind;
    bool m_Enabled = true;
    bool m_CastShadows = true;
    bool m_ReceiveShadows = true;
    uint8_t m_LightmapIndex = 255;
    Vector4f m_LightmapTilingOffset = Vector4f(1, 1, 0, 0);
    // Material references by instance id ("PPtr<Material>" once materials exist).
    DynamicArray<PPtr<Object>> m_Materials;
    DynamicArray<uint32_t> m_SubsetIndices;
    PPtr<Transform> m_StaticBatchRoot;
    bool m_UseLightProbes = false;
    PPtr<Transform> m_LightProbeAnchor;
    int m_LastLightProbeTetIndex = -1;
    std::unique_ptr<ShaderPropertyBlock> m_CustomProperties;
    uint32_t m_CustomPropertiesHash = 0;
    float m_LightProbeCoefficients[27] = {};
    uint32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;

    // Renderer update list (a static head).
    Renderer* m_UpdatePrev = nullptr;
    Renderer* m_UpdateNext = nullptr;
    bool m_OnUpdateList = false;
    SceneHandle m_SceneHandle = kInvalidSceneHandle;
    bool m_IsVisibleInScene = false;

    Matrix4x4f m_WorldMatrix;
    AABB m_WorldAABB;
    TransformType m_TransformType = kNoScaleTransform;
    float m_InverseScale = 1.0f;
    bool m_TransformDirty = true;
    bool m_BoundsDirty = true;
    int32_t m_LayeringKey = 0;
};

template <class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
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
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", 1);
    transfer.Align();
}
