#pragma once

// Draws a mesh deformed by bones and blend-shape weights. Every frame each
// visible skinned renderer (the skinned list) prepares one skinning job: bone
// matrices from its bone transforms (or the Animator of an optimised
// skeleton), blend-shape weights, CPU or GPU; the result lands in a vertex
// buffer of its own that Render draws with the mesh's sub-meshes. Its bounds
// follow the bones. Main thread only; the CPU jobs run on the job scheduler
// between GfxDevice::BeginSkinning and EndSkinning.
//
// Sections of the implementation: SkinnedMeshRenderer.cpp (component, bones,
// bounds, drawing), SkinnedMeshSkinning.cpp (the per-frame skinning passes).

#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

#include <vector>

class GPUSkinningInfo;
struct AnimatorJobRecord;
struct SkinMeshInfo;

// Flags of a skinning preparation.
enum SkinPreparationFlags
{
    // Skin into the renderer's CPU copy instead of its VBO (cloth).
    kSkinIntoCPUCopy = 2,
    // Positions relative to the root bone's world position only.
    kSkinRootPositionOnly = 4,
    kSkinAllowGPU = 8,
};

class SkinnedMeshRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(SkinnedMeshRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE()
public:
    SkinnedMeshRenderer(MemLabelId label, ObjectCreationMode mode);
    ~SkinnedMeshRenderer() override;

    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    void BecameVisible() override;
    void BecameInvisible() override;
    using Renderer::Render;
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;

    // ---- Mesh, bones, weights ------------------------------------------------
    void SetMesh(Mesh* mesh);
    Mesh* GetMesh() const { return m_Mesh.Resolve(); }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    void UpdateCachedMesh();
    // A non-empty list drops the Animator binding.
    void SetBones(const std::vector<PPtr<Transform>>& bones);
    const DynamicArray<PPtr<Transform>>& GetBones() const { return m_Bones; }
    void SetRootBone(Transform* root) { m_RootBone = PPtr<Transform>(root); }
    Transform* GetRootBone() const { return m_RootBone.Resolve(); }
    // Null only for a renderer without a game object.
    Transform* GetActualRootBoneOrSelf() const;
    // 0 for an index at or past min(channel count, weight count).
    float GetBlendShapeWeight(uint32_t index) const;
    // Logs and stores nothing for an index at or past the channel count.
    void SetBlendShapeWeight(uint32_t index, float value);
    uint32_t GetBlendShapeChannelCount() const { return m_BlendShapeCount; }
    const DynamicArray<float>& GetBlendShapeWeights() const { return m_BlendShapeWeights; }

    int GetQuality() const { return m_Quality; }
    void SetQuality(int quality) { m_Quality = quality; }
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    void SetUpdateWhenOffscreen(bool on) { m_UpdateWhenOffscreen = on; }
    const AABB& GetStoredAABB() const { return m_AABB; }
    void SetStoredAABB(const AABB& box)
    {
        m_AABB = box;
        m_DirtyAABB = false;
    }
    bool IsAABBDirty() const { return m_DirtyAABB; }
    bool IsVisible() const { return m_Visible; }
    bool IsInSkinnedList() const { return m_SkinnedListNode.IsLinked(); }

    // Set by the physics module.
    void SetCloth(Object* cloth) { m_Cloth = cloth; }
    Object* GetCloth() const { return m_Cloth; }
    const std::vector<uint8_t>& GetCPUCopy() const { return m_CPUCopy; }
    VBO* GetSkinVBO() const { return m_VBO; }
    GPUSkinningInfo* GetGPUSkinningInfo() const { return m_GPUSkinningInfo; }
    Component* GetBoundAnimator() const { return m_BoundAnimator; }
    const std::vector<uint16_t>& GetSkeletonIndices() const { return m_SkeletonIndices; }

    // Local-to-world matrices of the bind-pose bones into out (bone count
    // entries); false when none resolves or the lists disagree.
    bool CalculateBoneWorldMatrices(Matrix4x4f* out);
    void EnsureAnimatorBinding();
    void DropAnimatorBinding();

    // ---- Skinning passes (SkinnedMeshSkinning.cpp) -----------------------------
    // pass 1: once per frame by the player loop; pass 0: by the physics step
    // for cloth, processed (when given) receives the prepared renderers.
    static void UpdateAllSkinnedMeshes(int pass, std::vector<SkinnedMeshRenderer*>* processed);
    static void CopyClothVerticesToVBO(const std::vector<SkinnedMeshRenderer*>& renderers);
    // False when nothing is to be drawn.
    bool PrepareSkinning(uint32_t wantedChannels, int flags, SkinMeshInfo& info, AnimatorJobRecord* record);
    bool EnsureSkinVBO(bool skin, bool blend, bool gpu);
    void ExecuteSkinning(SkinMeshInfo& info, bool lastGPU, uint32_t fence, int flags);
    bool SkinNow(uint32_t wantedChannels);
    // The renderers in the skinned list, head first.
    static std::vector<SkinnedMeshRenderer*> GetSkinnedList();

    // Message handling.
    void OnMeshDeleted();
    void OnMeshChanged() { m_MeshModified = true; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void UpdateSkinnedListMembership(bool forceRemove = false);
    // Bone-driven bounds: union of the per-bone bind-space boxes through
    // base x world[i]; false when the mesh's bone data does not fit.
    bool CalculateBonesBounds(const Matrix4x4f* worlds, const Matrix4x4f& base, MinMaxBox& out);
    static void OnAnimatorEvent(void* userData, Object* object, int eventKind);

    PPtr<Mesh> m_Mesh;
    Mesh* m_CachedMesh = nullptr;
    DynamicArray<PPtr<Transform>> m_Bones;
    PPtr<Transform> m_RootBone;
    std::vector<uint16_t> m_SkeletonIndices;
    Component* m_BoundAnimator = nullptr;
    uint32_t m_BlendShapeCount = 0;
    DynamicArray<float> m_BlendShapeWeights;
    AABB m_AABB;
    int32_t m_Quality = 0;
    bool m_UpdateWhenOffscreen = false;
    bool m_DirtyAABB = true;
    bool m_Visible = false;
    VBO* m_VBO = nullptr;
    std::vector<uint8_t> m_CPUCopy;
    uint32_t m_AvailableChannels = 0;
    bool m_MeshModified = false;
    bool m_BecameVisible = false;
    Object* m_Cloth = nullptr;
    GPUSkinningInfo* m_GPUSkinningInfo = nullptr;
    // The GPU info has this renderer's source data.
    bool m_GPUDestinationSet = false;
    MeshUserLink m_MeshLink;
    GfxListNode m_SkinnedListNode;
};

template <class TransferFunction>
void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Quality, "m_Quality");
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen");
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones");
    transfer.Align();
    transfer.Transfer(m_BlendShapeWeights, "m_BlendShapeWeights");
    transfer.Transfer(m_RootBone, "m_RootBone");
    transfer.Transfer(m_AABB, "m_AABB");
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB");
    transfer.Align();
}
