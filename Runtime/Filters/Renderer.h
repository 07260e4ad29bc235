#pragma once

// The component base of renderers: the serialized renderer settings and the
// transform information (world matrix, world and local bounds, dirty flags)
// that culling and the render loops read. Only the data part is here; scene
// membership, the renderer update list and material instances come with the
// scene-rendering module.

#include "Runtime/Core/BaseClasses/Component.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Graphics/Mesh/MeshTransferTraits.h"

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

    void Deactivate(DeactivateOperation operation) override;

    // Local bounds of what is drawn, written into the transform info.
    virtual void UpdateLocalAABB() {}
    virtual void Render(int subsetIndex, const VertexChannelBindings& channels) = 0;
    virtual void SetSubsetIndex(int index, uint32_t value);
    // Called by the renderer update pass for renderers queued for it.
    virtual void UpdateRenderer() {}
    // "OnBecameVisible" / "OnBecameInvisible" of the scene's visibility pass.
    virtual void BecameVisible() {}
    virtual void BecameInvisible() {}

    int GetRendererType() const override { return m_Kind; }
    void Render(int subsetIndex, const BatchPass& pass) final;

    RendererKind GetRendererKind() const { return m_Kind; }
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    int GetMaterialCount() const { return int(m_Materials.size()); }
    int GetMaterialInstanceID(int index) const { return m_Materials[index].GetInstanceID(); }
    void SetMaterialCount(int count);
    void SetMaterialInstanceID(int instanceID, int index) { m_Materials[index].SetInstanceID(instanceID); }
    // m_SubsetIndices[i] when statically batched, else i.
    uint32_t GetSubsetIndex(int index) const;
    bool IsStaticBatched() const { return !m_SubsetIndices.empty(); }
    void ClearSubsetIndices() { m_SubsetIndices.clear(); }
    const PPtr<Transform>& GetStaticBatchRoot() const { return m_StaticBatchRoot; }

    // Transform information.
    void SetTransformInfoDirty() { m_TransformDirty = true, m_BoundsDirty = true; }
    // The transform information only; the bounds stay as they are.
    void SetTransformInfoOnlyDirty() { m_TransformDirty = true; }
    bool IsTransformInfoDirty() const { return m_TransformDirty; }
    bool AreBoundsDirty() const { return m_BoundsDirty; }
    // Brings world matrix and bounds up to date from the render transform.
    virtual void UpdateTransformInfo();
    const AABB& GetLocalAABB() const { return m_LocalAABB; }
    void SetLocalAABB(const AABB& box) { m_LocalAABB = box; }
    const AABB& GetWorldAABB() const { return m_WorldAABB; }
    const Matrix4x4f& GetWorldMatrix() const { return m_WorldMatrix; }
    TransformType GetTransformType() const { return m_TransformType; }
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
    uint32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;

    Matrix4x4f m_WorldMatrix;
    AABB m_WorldAABB;
    TransformType m_TransformType = kNoScaleTransform;
    bool m_TransformDirty = true;
    bool m_BoundsDirty = true;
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
