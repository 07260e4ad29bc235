#include "Runtime/Filters/SkinnedMeshRenderer.h"

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Filters/BlendshapePropertyBinding.h"
#include "Runtime/Filters/SkinnedMeshServices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Runtime/Graphics/Mesh/MeshDrawing.h"
#include "Runtime/Serialize/FieldNameConversion.h"

#include <cmath>
#include <cstdio>

IMPLEMENT_CLASS(SkinnedMeshRenderer)
IMPLEMENT_OBJECT_SERIALIZE(SkinnedMeshRenderer)

namespace
{
// Sentinel of the renderers awaiting the frame's skinning.
GfxListNode gSkinnedList;

void HandleBecameVisible(Object* receiver, int, MessageArgument&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->BecameVisible();
}
void HandleBecameInvisible(Object* receiver, int, MessageArgument&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->BecameInvisible();
}
void HandleMeshDelete(Object* receiver, int, MessageArgument&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->OnMeshDeleted();
}
void HandleMeshChanged(Object* receiver, int, MessageArgument&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->OnMeshChanged();
}
void HandleTransformChanged(Object* receiver, int, MessageArgument&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->SetTransformInfoDirty();
}

void EncapsulateTransformed(MinMaxBox& out, const Vector3f& min, const Vector3f& max, const Matrix4x4f& m)
{
    for (int corner = 0; corner < 8; ++corner)
        out.Encapsulate(m.MultiplyPoint3(
            Vector3f(corner & 1 ? max.x : min.x, corner & 2 ? max.y : min.y, corner & 4 ? max.z : min.z)));
}

AABB ToAABB(const MinMaxBox& box)
{
    AABB out;
    if (!box.IsEmpty())
        out.SetMinMax(box.min, box.max);
    return out;
}

AABB TransformAABB(const AABB& box, const Matrix4x4f& m)
{
    MinMaxBox out = MinMaxBox::Empty();
    EncapsulateTransformed(out, box.GetMin(), box.GetMax(), m);
    return ToAABB(out);
}

// Scratch bone matrices: on the stack while small, else on the heap.
class BoneMatrixScratch
{
public:
    explicit BoneMatrixScratch(size_t count)
    {
        if (count * sizeof(Matrix4x4f) + 15 < 2000)
            m_Data = m_Local;
        else
        {
            m_Heap.resize(count);
            m_Data = m_Heap.data();
        }
    }
    Matrix4x4f* Get() { return m_Data; }

private:
    Matrix4x4f m_Local[31];
    std::vector<Matrix4x4f> m_Heap;
    Matrix4x4f* m_Data;
};
} // namespace

void SkinnedMeshRenderer::InitializeClass()
{
    RegisterMessageHandler(ClassID(SkinnedMeshRenderer), kOnBecameVisible, HandleBecameVisible, 0);
    RegisterMessageHandler(ClassID(SkinnedMeshRenderer), kOnBecameInvisible, HandleBecameInvisible, 0);
    RegisterMessageHandler(ClassID(SkinnedMeshRenderer), kOnDidModifyMeshDelete, HandleMeshDelete, 0);
    RegisterMessageHandler(ClassID(SkinnedMeshRenderer), kOnDidModifyMesh, HandleMeshChanged, 0);
    RegisterMessageHandler(ClassID(SkinnedMeshRenderer), kOnTransformChanged, HandleTransformChanged, 0);
    RegisterFieldNameConversion("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    RegisterFieldNameConversion("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
    BlendshapePropertyBinding::Register();
}

void SkinnedMeshRenderer::CleanupClass()
{
    BlendshapePropertyBinding::Unregister();
}

SkinnedMeshRenderer::SkinnedMeshRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererSkinnedMesh),
      m_Bones(label),
      m_BlendShapeWeights(label),
      m_MeshLink(this)
{
    m_SkinnedListNode.owner = this;
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    m_SkinnedListNode.Unlink();
    m_MeshLink.Unlink();
    // The Animator must not call back into a destroyed renderer.
    DropAnimatorBinding();
    if (IsGfxDevice())
    {
        if (m_GPUSkinningInfo != nullptr)
            GetGfxDevice().DeleteGPUSkinningInfo(m_GPUSkinningInfo);
        if (m_VBO != nullptr)
            GetGfxDevice().DeleteVBO(m_VBO);
    }
    m_GPUSkinningInfo = nullptr;
    m_VBO = nullptr;
}

void SkinnedMeshRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    if (m_GPUSkinningInfo == nullptr && IsGfxDevice())
        m_GPUSkinningInfo = GetGfxDevice().CreateGPUSkinningInfo();
    Super::AwakeAfterLoad(mode);
    UpdateCachedMesh();
    UpdateSkinnedListMembership();
    SetTransformInfoDirty();
    m_BlendShapeWeights.resize(m_BlendShapeCount, 0.0f);
}

void SkinnedMeshRenderer::Reset()
{
    Super::Reset();
    m_AABB = AABB();
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
}

void SkinnedMeshRenderer::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    UpdateSkinnedListMembership(true);
    DropAnimatorBinding();
}

void SkinnedMeshRenderer::SetMesh(Mesh* mesh)
{
    m_Mesh = PPtr<Mesh>(mesh);
    UpdateCachedMesh();
}

void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh.Resolve();
    if (mesh != m_CachedMesh)
    {
        m_MeshModified = true;
        m_CachedMesh = mesh;
        SetTransformInfoDirty();
        m_MeshLink.Unlink();
        if (mesh != nullptr)
            mesh->AddUser(m_MeshLink);
    }
    m_BlendShapeCount = mesh != nullptr ? mesh->GetBlendShapeChannelCount() : 0;
    DropAnimatorBinding();
}

void SkinnedMeshRenderer::OnMeshDeleted()
{
    m_CachedMesh = nullptr;
    m_BlendShapeCount = 0;
    m_MeshLink.Unlink();
}

void SkinnedMeshRenderer::SetBones(const std::vector<PPtr<Transform>>& bones)
{
    m_Bones.assign(bones.begin(), bones.end());
    if (!m_Bones.empty())
        DropAnimatorBinding();
}

Transform* SkinnedMeshRenderer::GetActualRootBoneOrSelf() const
{
    if (Transform* root = m_RootBone.Resolve())
        return root;
    return GetTransformPtr();
}

float SkinnedMeshRenderer::GetBlendShapeWeight(uint32_t index) const
{
    const uint32_t count = std::min(m_BlendShapeCount, uint32_t(m_BlendShapeWeights.size()));
    return index < count ? m_BlendShapeWeights[index] : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(uint32_t index, float value)
{
    if (index >= m_BlendShapeCount)
    {
        char message[96];
        std::snprintf(message, sizeof(message), "Array index (%d) is out of bounds (size=%d)", int(index),
                      int(m_BlendShapeWeights.size()));
        ErrorStringObject(message, GetInstanceID());
        return;
    }
    if (index >= m_BlendShapeWeights.size())
        m_BlendShapeWeights.resize(m_BlendShapeCount, 0.0f);
    m_BlendShapeWeights[index] = value;
}

void SkinnedMeshRenderer::UpdateSkinnedListMembership(bool forceRemove)
{
    const bool belongs = !forceRemove && m_Visible && GetEnabled() && IsActive();
    if (belongs == m_SkinnedListNode.IsLinked())
        return;
    if (belongs)
        m_SkinnedListNode.InsertAfter(gSkinnedList);
    else
        m_SkinnedListNode.Unlink();
}

std::vector<SkinnedMeshRenderer*> SkinnedMeshRenderer::GetSkinnedList()
{
    std::vector<SkinnedMeshRenderer*> out;
    for (GfxListNode* node = gSkinnedList.next; node != &gSkinnedList; node = node->next)
        out.push_back(static_cast<SkinnedMeshRenderer*>(node->owner));
    return out;
}

void SkinnedMeshRenderer::UpdateRenderer()
{
    if (GetEnabled() && IsActive() && (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0))
        SetTransformInfoDirty();
    UpdateSkinnedListMembership();
    Super::UpdateRenderer();
}

void SkinnedMeshRenderer::BecameVisible()
{
    m_Visible = true;
    if (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0)
        SetTransformInfoOnlyDirty();
    UpdateSkinnedListMembership();
    m_BecameVisible = true;
}

void SkinnedMeshRenderer::BecameInvisible()
{
    m_Visible = false;
    UpdateSkinnedListMembership();
}

// ---- Bones ------------------------------------------------------------------

bool SkinnedMeshRenderer::CalculateBoneWorldMatrices(Matrix4x4f* out)
{
    Mesh* mesh = m_CachedMesh;
    const size_t boneCount = mesh != nullptr ? mesh->GetBindposes().size() : 0;
    if (!m_Bones.empty())
    {
        if (boneCount == 0 || boneCount > m_Bones.size())
            return false;
        bool anyResolved = false;
        for (size_t i = 0; i < boneCount; ++i)
        {
            if (Transform* bone = m_Bones[i].Resolve())
            {
                out[i] = bone->GetLocalToWorldMatrix();
                anyResolved = true;
            }
            else
                out[i].SetIdentity();
        }
        return anyResolved;
    }
    if (boneCount == 0)
        return false;
    EnsureAnimatorBinding();
    if (m_BoundAnimator == nullptr || m_SkeletonIndices.size() < boneCount)
        return false;
    return GetModule<ISkinningAnimation>().GetBoneWorldMatrices(*m_BoundAnimator, m_SkeletonIndices.data(),
                                                                int(boneCount), out);
}

void SkinnedMeshRenderer::EnsureAnimatorBinding()
{
    if (m_BoundAnimator != nullptr)
        return;
    DropAnimatorBinding();
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;
    const DynamicArray<uint32_t>& hashes = mesh->GetBoneNameHashes();
    if (hashes.size() != mesh->GetBindposes().size())
    {
        ErrorStringObject("Bones do not match bindpose.", mesh->GetInstanceID());
        return;
    }
    GameObject* go = GetGameObjectPtr();
    Component* animator = go != nullptr ? FindComponentInParents(*go, ClassID(Animator)) : nullptr;
    if (animator == nullptr || !GetModuleSlot<ISkinningAnimation>().IsPresent())
        return;
    m_SkeletonIndices.resize(hashes.size());
    if (!GetModule<ISkinningAnimation>().MapBoneHashesToSkeleton(*animator, hashes.data(), int(hashes.size()),
                                                                 m_SkeletonIndices.data()))
        m_SkeletonIndices.clear();
    animator->AddEvent(OnAnimatorEvent, this);
    m_BoundAnimator = animator;
}

void SkinnedMeshRenderer::DropAnimatorBinding()
{
    if (m_BoundAnimator != nullptr)
        m_BoundAnimator->RemoveEvent(OnAnimatorEvent, this);
    m_SkeletonIndices.clear();
    m_BoundAnimator = nullptr;
}

void SkinnedMeshRenderer::OnAnimatorEvent(void* userData, Object*, int eventKind)
{
    if (eventKind == kWillDestroyEvent)
        static_cast<SkinnedMeshRenderer*>(userData)->DropAnimatorBinding();
}

// ---- Bounds -----------------------------------------------------------------

bool SkinnedMeshRenderer::CalculateBonesBounds(const Matrix4x4f* worlds, const Matrix4x4f& base, MinMaxBox& out)
{
    Mesh* mesh = m_CachedMesh;
    const size_t boneCount = mesh->GetBindposes().size();
    const DynamicArray<MinMaxBox>& boxes = mesh->GetCachedBonesBounds();
    if (size_t(mesh->GetMaxBoneIndex()) >= boneCount || boxes.size() < boneCount)
        return false;
    out = MinMaxBox::Empty();
    for (size_t i = 0; i < boneCount; ++i)
    {
        if (boxes[i].IsEmpty())
            continue;
        EncapsulateTransformed(out, boxes[i].min, boxes[i].max, base * worlds[i]);
    }
    return true;
}

void SkinnedMeshRenderer::UpdateTransformInfo()
{
    Transform* rootPtr = GetActualRootBoneOrSelf();
    if (rootPtr == nullptr)
    {
        Renderer::UpdateTransformInfo();
        return;
    }
    Transform& root = *rootPtr;
    Vector3f position;
    Quaternionf rotation;
    const TransformType rootType = root.GetPositionRotationAndType(position, rotation);
    Mesh* mesh = m_CachedMesh;
    const bool blendShapesOnly = mesh != nullptr && mesh->GetSkin().empty();

    Matrix4x4f world;
    TransformType type;
    bool boneDriven;
    if (blendShapesOnly && rootType != kNoScaleTransform)
    {
        world = root.GetLocalToWorldMatrix();
        float uniformScale = 1.0f;
        type = ComputeMatrixTransformType(world, uniformScale, 0.00001f);
        boneDriven = false;
    }
    else
    {
        world.SetTR(position, rotation);
        type = rootType & kOddNegativeScaleTransform;
        boneDriven = !blendShapesOnly;
    }
    const int bonesPerVertex = m_Quality != 0 ? m_Quality : GetModule<ISkinningHost>().GetBlendWeights();
    // Blended vertices are not normalised by the bones; bits 1 and 2 never go
    // together, so uniform gives way to non-uniform.
    if (bonesPerVertex != 1)
        type = (type & ~kUniformScaleTransform) | kNonUniformScaleTransform;

    Matrix4x4f rootInverse;
    rootInverse.SetTRInverse(position, rotation);
    const size_t boneCount = mesh != nullptr ? mesh->GetBindposes().size() : 0;
    if (m_UpdateWhenOffscreen && boneDriven && boneCount > 0)
    {
        BoneMatrixScratch worlds(boneCount);
        MinMaxBox box;
        if (CalculateBoneWorldMatrices(worlds.Get()) && CalculateBonesBounds(worlds.Get(), Matrix4x4f(), box))
        {
            const AABB worldBounds = ToAABB(box);
            SetTransformInfo(world, type, worldBounds, TransformAABB(worldBounds, rootInverse));
            return;
        }
    }
    if (m_DirtyAABB)
    {
        if (boneDriven || mesh == nullptr)
        {
            m_AABB = AABB();
            if (boneCount > 0)
            {
                BoneMatrixScratch worlds(boneCount);
                MinMaxBox box;
                if (CalculateBoneWorldMatrices(worlds.Get()) &&
                    CalculateBonesBounds(worlds.Get(), root.GetWorldToLocalMatrix(), box))
                    m_AABB = ToAABB(box);
            }
        }
        else
            m_AABB = mesh->GetLocalAABB();
        m_DirtyAABB = false;
    }
    if (rootType == kNoScaleTransform)
    {
        Matrix4x4f moved;
        moved.SetTR(position, rotation);
        SetTransformInfo(world, type, TransformAABB(m_AABB, moved), m_AABB);
        return;
    }
    const Matrix4x4f localToWorld = root.GetLocalToWorldMatrix();
    SetTransformInfo(world, type, TransformAABB(m_AABB, localToWorld),
                     TransformAABB(m_AABB, rootInverse * localToWorld));
}

// ---- Drawing ------------------------------------------------------------------

void SkinnedMeshRenderer::Render(int subsetIndex, const VertexChannelBindings& channels)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;
    if (mesh->GetSkin().empty() && mesh->GetBlendShapeChannelCount() == 0)
    {
        ErrorStringObject("SkinnedMeshRenderer requires a mesh with skinning or blendshape information.",
                          GetInstanceID());
        return;
    }
    uint32_t wanted = ChannelMaskOf(channels);
    if (m_Cloth != nullptr)
        wanted |= kChannelMaskNormal;
    if (m_BecameVisible || m_MeshModified || m_VBO == nullptr || m_VBO->IsVertexBufferLost())
    {
        if (!SkinNow(wanted))
            return;
    }
    if (m_VBO == nullptr)
        return;
    DrawSubMeshVBO(*m_VBO, *mesh, channels, uint32_t(subsetIndex));
}
