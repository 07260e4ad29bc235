#pragma once

// What culling, the render loops and the shadow code read of anything that
// draws, whether a renderer component or a one-frame intermediate renderer:
// the cached transform information, lightmap index and tiling, shadow flags,
// the layering key, property overrides and the visibility flag.

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/TransformType.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

#include <cstddef>
#include <cstdint>

struct VertexChannelBindings;
class Renderer;

// Hands a renderer's property overrides to the device for the next draw (the
// device forgets them after it); nothing without a block.
void SetCustomPropertiesOnDevice(const ShaderPropertyBlock* block);

// Kinds the derived constructors pass down.
enum RendererKind : uint8_t
{
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererCloth = 3,
    kRendererParticle = 8,
    kRendererIntermediate = 9,
    kRendererLegacyParticle = 10,
};

// What a render list's entries take of their renderer, read in one call (the
// lists are built from every visible renderer each frame). The first slot's
// material and sub-mesh come with it: most renderers have that slot alone.
struct RendererListFields
{
    float sortingFudge = 0.0f;
    int materialCount = 0;
    int firstMaterialID = 0;
    uint32_t firstSubsetIndex = 0;
    int staticBatchIndex = 0;
    uint16_t distanceSortingOrder = 0;
    uint8_t rendererType = 0;
    bool staticBatched = false;
};

class BaseRenderer : public BatchableRenderer
{
public:
    explicit BaseRenderer(RendererKind kind);
    ~BaseRenderer() override;
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    // Draws one sub-mesh with the pass's channels; the world matrix is set.
    virtual void Render(int subsetIndex, const VertexChannelBindings& channels) = 0;
    // Sets the renderer's property overrides on the device, then draws.
    void Render(int subsetIndex, const BatchPass& pass) final;
    // Brings world matrix and bounds up to date.
    virtual void UpdateTransformInfo() = 0;
    virtual void RendererBecameVisible() { m_IsVisibleInScene = true; }
    virtual void RendererBecameInvisible() { m_IsVisibleInScene = false; }
    virtual int GetLayer() const = 0;
    virtual float GetSortingFudge() const { return 0.0f; }
    virtual int GetMaterialCount() const = 0;
    virtual int GetMaterialInstanceID(int index) const = 0;
    // The sub-mesh drawn with a material slot.
    virtual uint32_t GetSubsetIndex(int index) const { return uint32_t(index); }
    virtual int GetStaticBatchIndex() const { return 0; }
    virtual bool IsStaticBatched() const { return false; }
    virtual uint16_t GetDistanceSortingOrder() const { return 0; }
    // Probe lighting for the lit passes; null when the renderer takes none.
    virtual const float* GetLightProbeLighting() const { return nullptr; }
    // The component this is part of; null for a one-frame renderer.
    virtual Renderer* GetRendererComponent() { return nullptr; }
    // What the getters above give, all at once (firstMaterialID and
    // firstSubsetIndex stay 0 without a material slot).
    virtual void GetListFields(RendererListFields& out) const;

    int GetRendererType() const override { return m_Kind; }
    RendererKind GetRendererKind() const { return m_Kind; }
    // Moves with every write of what a renderer's list entries take of it
    // (and with each renderer made or destroyed): lists kept between frames
    // are made again after it moved.
    static uint32_t GetListChangeCount() { return s_ListChangeCount; }

    bool IsVisibleInScene() const { return m_IsVisibleInScene; }
    // World bounds, refreshing the transform information first when dirty.
    const AABB& GetWorldAABB()
    {
        if (m_TransformDirty || m_BoundsDirty)
            UpdateTransformInfo();
        return m_WorldAABB;
    }
    const AABB& GetWorldAABB() const { return m_WorldAABB; }
    const AABB& GetLocalAABB() const { return m_LocalAABB; }
    void SetLocalAABB(const AABB& box) { m_LocalAABB = box; }
    const Matrix4x4f& GetWorldMatrix() const { return m_WorldMatrix; }
    // Starts fetching what the culling and render loops read: the object's
    // first lines and its transform data. Always inlined: a call of fetches
    // alone counts as one without effects, which the compiler may drop.
    __attribute__((always_inline)) void PrefetchForLoops() const
    {
        __builtin_prefetch(this);
        __builtin_prefetch(reinterpret_cast<const char*>(this) + 64);
        __builtin_prefetch(&m_WorldMatrix);
        __builtin_prefetch(&m_InverseScale);
    }
    TransformType GetTransformType() const { return m_TransformType; }
    // 1 / uniform scale of the world matrix (1 without scale).
    float GetInverseScale() const { return m_InverseScale; }
    // The transform fields from the world matrix to the transform type, in
    // this order, for one block copy (GetTransformBlockLayout gives where
    // each lies from the first).
    const void* GetTransformBlock() const { return &m_WorldMatrix; }
    struct TransformBlockLayout
    {
        size_t worldAABB, localAABB, inverseScale, transformType;
    };
    static constexpr TransformBlockLayout GetTransformBlockLayout();
    bool IsTransformInfoDirty() const { return m_TransformDirty; }
    bool AreBoundsDirty() const { return m_BoundsDirty; }

    uint8_t GetLightmapIndex() const { return m_LightmapIndex; }
    // -1 and values past 255 give 255 (no lightmap); past 255 is also reported.
    void SetLightmapIndex(int index);
    const Vector4f& GetLightmapTilingOffset() const { return m_LightmapTilingOffset; }
    bool GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(bool on)
    {
        m_CastShadows = on;
        ListChanged();
    }
    bool GetReceiveShadows() const { return m_ReceiveShadows; }
    void SetReceiveShadows(bool on)
    {
        m_ReceiveShadows = on;
        ListChanged();
    }
    // Sorting order in the high 16 bits, sorting layer value in the low 16.
    int32_t GetLayeringKey() const { return m_LayeringKey; }
    // The fields from the layering key to the lightmap tiling, in this order,
    // for one block copy (GetListBlockLayout gives where each lies from the
    // first; the bytes between them are other fields).
    const void* GetListBlock() const { return &m_LayeringKey; }
    struct ListBlockLayout
    {
        size_t kind, castShadows, receiveShadows, customPropertiesHash, customProperties, lightmapTilingOffset, size;
    };
    static constexpr ListBlockLayout GetListBlockLayout();

    // Property overrides drawn over the materials; null when there are none.
    const ShaderPropertyBlock* GetCustomProperties() const { return m_CustomProperties; }
    // Draw-state comparisons tell renderers with different overrides apart by it.
    uint32_t GetCustomPropertiesHash() const { return m_CustomPropertiesHash; }
    void ComputeCustomPropertiesHash();

protected:
    static void ListChanged() { ++s_ListChangeCount; }
    // What a renderer computing its own transform information stores; clears
    // both dirty flags.
    void SetTransformInfo(const Matrix4x4f& world, TransformType type, const AABB& worldAABB, const AABB& localAABB);

    // From here to the tiling in a render list entry's order from its
    // layering key (the entry walk copies them as one block, then writes the
    // lightmap index's and the visibility and dirty flags' bytes over).
    int32_t m_LayeringKey = 0;
    RendererKind m_Kind;
    uint8_t m_LightmapIndex = 255;
    bool m_CastShadows = true;
    bool m_ReceiveShadows = true;
    uint32_t m_CustomPropertiesHash = 0;
    bool m_IsVisibleInScene = false;
    // Side by side: Renderer tests and sets the two with one load or store.
    bool m_TransformDirty = true;
    bool m_BoundsDirty = true;
    // Renderer::UpdateTransformInfo's move cache still describes the
    // transform fields; whatever else writes them clears it.
    bool m_MoveCacheValid = false;
    const ShaderPropertyBlock* m_CustomProperties = nullptr;
    Vector4f m_LightmapTilingOffset = Vector4f(1, 1, 0, 0);
    // From here to m_TransformType in a visible node's order (culling copies
    // them as one block).
    Matrix4x4f m_WorldMatrix;
    AABB m_WorldAABB;
    AABB m_LocalAABB;
    float m_InverseScale = 1.0f;
    TransformType m_TransformType = kNoScaleTransform;

private:
    static inline uint32_t s_ListChangeCount = 0;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
constexpr BaseRenderer::TransformBlockLayout BaseRenderer::GetTransformBlockLayout()
{
    // A class with virtual functions still has fixed offsets for its own
    // non-virtual-base members.
    const size_t first = offsetof(BaseRenderer, m_WorldMatrix);
    return {offsetof(BaseRenderer, m_WorldAABB) - first, offsetof(BaseRenderer, m_LocalAABB) - first,
            offsetof(BaseRenderer, m_InverseScale) - first, offsetof(BaseRenderer, m_TransformType) - first};
}
constexpr BaseRenderer::ListBlockLayout BaseRenderer::GetListBlockLayout()
{
    const size_t first = offsetof(BaseRenderer, m_LayeringKey);
    return {offsetof(BaseRenderer, m_Kind) - first,
            offsetof(BaseRenderer, m_CastShadows) - first,
            offsetof(BaseRenderer, m_ReceiveShadows) - first,
            offsetof(BaseRenderer, m_CustomPropertiesHash) - first,
            offsetof(BaseRenderer, m_CustomProperties) - first,
            offsetof(BaseRenderer, m_LightmapTilingOffset) - first,
            offsetof(BaseRenderer, m_LightmapTilingOffset) + sizeof(Vector4f) - first};
}
#pragma GCC diagnostic pop
