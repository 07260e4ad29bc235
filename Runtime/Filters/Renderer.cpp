#include "Runtime/Filters/Renderer.h"

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/TagManager.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Filters/RendererAnimationBinding.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"

#include <cstring>

IMPLEMENT_ABSTRACT_CLASS(Renderer)
IMPLEMENT_OBJECT_SERIALIZE(Renderer)

namespace
{
// Head of the renderer update list (front insertion).
struct UpdateListHead
{
    Renderer* first = nullptr;
};
UpdateListHead gRendererUpdateList;

// The game object answers "OnWillRenderObject" (bit of its message mask).
constexpr uint32_t kWillRenderObjectMessageBit = 16;

void HandleLayersChanged(Object* receiver, int, MessageArgument&)
{
    static_cast<Renderer*>(receiver)->OnLayersChanged();
}

template <class T>
T LoadBits(const void* at)
{
    T bits;
    std::memcpy(&bits, at, sizeof(T));
    return bits;
}

// Zero exactly when each pair is equal bit for bit (as memcmp of each): the
// words' differences are joined so that the caller branches once.
uint64_t RotationScaleAndBoundsDiffer(const Quaternionf& rotationA, const Vector3f& scaleA, const AABB& boundsA,
                                      const Quaternionf& rotationB, const Vector3f& scaleB, const AABB& boundsB)
{
    static_assert(sizeof(Quaternionf) == 16 && sizeof(Vector3f) == 12 && sizeof(AABB) == 24);
    const char* ra = reinterpret_cast<const char*>(&rotationA);
    const char* rb = reinterpret_cast<const char*>(&rotationB);
    const char* sa = reinterpret_cast<const char*>(&scaleA);
    const char* sb = reinterpret_cast<const char*>(&scaleB);
    const char* ba = reinterpret_cast<const char*>(&boundsA);
    const char* bb = reinterpret_cast<const char*>(&boundsB);
    return (LoadBits<uint64_t>(ra) ^ LoadBits<uint64_t>(rb)) |
           (LoadBits<uint64_t>(ra + 8) ^ LoadBits<uint64_t>(rb + 8)) |
           (LoadBits<uint64_t>(sa) ^ LoadBits<uint64_t>(sb)) |
           (LoadBits<uint32_t>(sa + 8) ^ LoadBits<uint32_t>(sb + 8)) |
           (LoadBits<uint64_t>(ba) ^ LoadBits<uint64_t>(bb)) |
           (LoadBits<uint64_t>(ba + 8) ^ LoadBits<uint64_t>(bb + 8)) |
           (LoadBits<uint64_t>(ba + 16) ^ LoadBits<uint64_t>(bb + 16));
}
} // namespace

void Renderer::InitializeClass()
{
    RegisterMessageHandler(ClassID(Renderer), kOnLayersChanged, HandleLayersChanged, 0);
    RegisterRendererAnimationBindings();
}

void Renderer::CleanupClass()
{
    CleanupRendererAnimationBindings();
}

ShaderPropertyBlock& Renderer::GetOrCreatePropertyBlock()
{
    if (m_OwnProperties == nullptr)
    {
        m_OwnProperties = std::make_unique<ShaderPropertyBlock>();
        m_CustomProperties = m_OwnProperties.get();
        ListChanged();
    }
    return *m_OwnProperties;
}

Renderer::Renderer(MemLabelId label, ObjectCreationMode mode, RendererKind kind)
    : Component(label, mode),
      BaseRenderer(kind),
      m_Materials(label),
      m_SubsetIndices(label)
{
}

Renderer::~Renderer()
{
    SetOnUpdateList(false);
}

void Renderer::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    RemoveFromScene();
    SetOnUpdateList(false);
    m_TransformDirty = true;
    m_BoundsDirty = true;
}

void Renderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode & kDidLoadFromDisk) == 0)
        UpdateSceneMembership();
    GameObject* go = GetGameObjectPtr();
    SetOnUpdateList(go != nullptr && go->IsActive());
    UpdateLayeringKey();
}

void Renderer::UpdateSortingLayerValue()
{
    const TagManager* tags = GetTagManagerPtr();
    m_SortingLayerValue = int16_t(tags != nullptr ? tags->SortingLayerValueFromUniqueID(m_SortingLayerID) : 0);
}

void Renderer::UpdateLayeringKey()
{
    // The layers may have been read after this renderer.
    UpdateSortingLayerValue();
    m_LayeringKey = int32_t((uint32_t(uint16_t(m_SortingOrder)) << 16) | uint32_t(uint16_t(m_SortingLayerValue)));
    ListChanged();
}

void Renderer::SetSortingLayerID(uint32_t id)
{
    m_SortingLayerID = id;
    UpdateSortingLayerValue();
}

uint32_t Renderer::GetSortingLayerID() const
{
    const TagManager* tags = GetTagManagerPtr();
    if (m_SortingLayerValue == 0 || tags == nullptr)
        return 0;
    return tags->SortingLayerUniqueIDFromValue(m_SortingLayerValue);
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    UpdateSceneMembership();
}

bool Renderer::ShouldBeInScene() const
{
    const GameObject* go = GetGameObjectPtr();
    return m_Enabled && go != nullptr && go->IsActive();
}

void Renderer::UpdateSceneMembership()
{
    const bool should = ShouldBeInScene();
    const bool inScene = m_SceneHandle != kInvalidSceneHandle;
    if (should == inScene)
        return;
    if (!should)
    {
        RemoveFromScene();
        SetOnUpdateList(false);
        InvokeEvent(1);
    }
    else
        SetOnUpdateList(true);
}

void Renderer::RemoveFromScene()
{
    if (m_SceneHandle == kInvalidSceneHandle)
        return;
    const bool wasVisible = m_IsVisibleInScene;
    if (SceneCullingState* scene = GetSceneCullingStatePtr())
        scene->RemoveRenderer(m_SceneHandle);
    m_SceneHandle = kInvalidSceneHandle;
    if (wasVisible)
        RendererBecameInvisible();
}

void Renderer::SetOnUpdateList(bool on)
{
    if (on == m_OnUpdateList)
        return;
    if (on)
    {
        m_UpdatePrev = nullptr;
        m_UpdateNext = gRendererUpdateList.first;
        if (m_UpdateNext != nullptr)
            m_UpdateNext->m_UpdatePrev = this;
        gRendererUpdateList.first = this;
    }
    else
    {
        if (m_UpdatePrev != nullptr)
            m_UpdatePrev->m_UpdateNext = m_UpdateNext;
        else
            gRendererUpdateList.first = m_UpdateNext;
        if (m_UpdateNext != nullptr)
            m_UpdateNext->m_UpdatePrev = m_UpdatePrev;
        m_UpdatePrev = nullptr;
        m_UpdateNext = nullptr;
    }
    m_OnUpdateList = on;
}

void Renderer::UpdateQueuedRenderers()
{
    while (Renderer* renderer = gRendererUpdateList.first)
    {
        renderer->SetOnUpdateList(false);
        renderer->UpdateRenderer();
    }
}

void Renderer::UpdateRenderer()
{
    if (!ShouldBeInScene())
    {
        RemoveFromScene();
        return;
    }
    SceneCullingState* scene = GetSceneCullingStatePtr();
    if (scene == nullptr)
        return;
    if (m_SceneHandle == kInvalidSceneHandle)
        m_SceneHandle = scene->AddRenderer(*this);
    UpdateSceneEntry();
}

void Renderer::UpdateSceneEntry()
{
    SceneCullingState* scene = GetSceneCullingStatePtr();
    if (m_SceneHandle == kInvalidSceneHandle || scene == nullptr)
        return;
    scene->GetNodeBounds(m_SceneHandle) = GetWorldAABB();
    SceneNode& node = scene->GetNode(m_SceneHandle);
    node.dirtyBounds = false;
    const GameObject* go = GetGameObjectPtr();
    node.needsCullCallback = go != nullptr && (go->GetSupportedMessages() & kWillRenderObjectMessageBit) != 0;
    node.layer = GetLayer();
    node.lodGroup = 0;
    node.lodIndexMask = 0;
}

void Renderer::SetGameObjectMessageMask(uint32_t)
{
    SceneCullingState* scene = GetSceneCullingStatePtr();
    const GameObject* go = GetGameObjectPtr();
    if (m_SceneHandle != kInvalidSceneHandle && scene != nullptr && go != nullptr)
        scene->GetNode(m_SceneHandle).needsCullCallback =
            (go->GetSupportedMessages() & kWillRenderObjectMessageBit) != 0;
}

void Renderer::OnLayersChanged()
{
    SceneCullingState* scene = GetSceneCullingStatePtr();
    if (m_SceneHandle != kInvalidSceneHandle && scene != nullptr)
        scene->GetNode(m_SceneHandle).layer = GetLayer();
}

int Renderer::GetLayer() const
{
    const GameObject* go = GetGameObjectPtr();
    return go != nullptr ? int(go->GetLayer()) : 0;
}

namespace
{
// Every moved renderer comes through here: the invalid handle (negative)
// fails the one unsigned test against the node count.
void QueueBoundsRefresh(SceneHandle handle)
{
    SceneCullingState* scene = GetSceneCullingStatePtr();
    if (scene != nullptr && unsigned(handle) < unsigned(scene->GetNodeCount()))
        scene->SetDirtyBounds(handle);
}
} // namespace

void Renderer::BoundsChanged()
{
    m_BoundsDirty = true;
    QueueBoundsRefresh(m_SceneHandle);
}

void Renderer::SetTransformInfoOnlyDirty()
{
    m_TransformDirty = true;
    QueueBoundsRefresh(m_SceneHandle);
}

void Renderer::RendererBecameVisible()
{
    m_IsVisibleInScene = true;
    InvokeEvent(0);
    if (GetGameObjectPtr() != nullptr)
    {
        MessageArgument none;
        SendMessageToGameObject(kOnBecameVisible, none);
    }
}

void Renderer::RendererBecameInvisible()
{
    m_IsVisibleInScene = false;
    if (GetGameObjectPtr() != nullptr)
    {
        MessageArgument none;
        SendMessageToGameObject(kOnBecameInvisible, none);
    }
    InvokeEvent(1);
}

void Renderer::SetMaterialCount(int count)
{
    if (count == GetMaterialCount() || count < 0)
        return;
    // Down to none ends the static batching.
    NoteMeshBatchInputChange();
    m_Materials.resize(size_t(count));
    ListChanged();
    if (!m_SubsetIndices.empty())
    {
        const size_t old = m_SubsetIndices.size();
        m_SubsetIndices.resize(size_t(count));
        for (size_t k = old; k < m_SubsetIndices.size(); ++k)
            m_SubsetIndices[k] = uint32_t(k);
    }
    BoundsChanged();
}

uint32_t Renderer::GetSubsetIndex(int index) const
{
    return m_SubsetIndices.empty() ? uint32_t(index) : m_SubsetIndices[size_t(index)];
}

void Renderer::SetSubsetIndex(int index, uint32_t value)
{
    ListChanged();
    if (m_SubsetIndices.empty())
    {
        m_SubsetIndices.resize(m_Materials.size());
        for (size_t k = 0; k < m_SubsetIndices.size(); ++k)
            m_SubsetIndices[k] = uint32_t(k);
    }
    if (index >= 0 && size_t(index) < m_SubsetIndices.size())
        m_SubsetIndices[size_t(index)] = value;
    BoundsChanged();
}

Transform* Renderer::GetRenderTransform() const
{
    if (IsStaticBatched())
        return m_StaticBatchRoot.Resolve();
    // The walk from the game object to its component list misses the cache
    // for every renderer culled. A transform found at the current destroy
    // generation is alive, and so is one the id table still lists by its id
    // (objects die every frame: scaled mesh copies, effects); one still
    // naming this renderer's game object is that object's transform (a
    // component taken off its game object or moved to another names another
    // one or none).
    const int owner = GetGameObjectInstanceID();
    const uint32_t generation = GetObjectDestroyGeneration();
    if (m_CachedTransform != nullptr && owner != 0 &&
        (m_CachedTransformGeneration == generation ||
         FindObjectByInstanceID(m_CachedTransformID) == m_CachedTransform) &&
        m_CachedTransform->GetGameObjectInstanceID() == owner)
    {
        m_CachedTransformGeneration = generation;
        return m_CachedTransform;
    }
    m_CachedTransformGeneration = generation;
    m_CachedTransform = GetTransformPtr();
    m_CachedTransformID = m_CachedTransform != nullptr ? m_CachedTransform->GetInstanceID() : 0;
    return m_CachedTransform;
}

bool Renderer::MoveWithCache(Transform& transform)
{
    // A root's matrix is its local one: rotation and scale give the upper
    // 3x3, the position alone the translation (Transform::GetLocalMatrix). A
    // matrix the transform keeps may predate values set without notification.
    MoveCache& cache = m_MoveCache;
    if (cache.transform != &transform || transform.HasCachedMatrix() || transform.GetParent() != nullptr ||
        std::memcmp(&cache.rotation, &transform.GetLocalRotation(), sizeof(Quaternionf)) != 0 ||
        std::memcmp(&cache.scale, &transform.GetLocalScale(), sizeof(Vector3f)) != 0)
        return false;
    // The same local bounds as the full update reads them (the type is the last one's).
    if (m_BoundsDirty || IsNonUniformScaleTransform(m_TransformType))
        UpdateLocalAABB();
    if (std::memcmp(&m_LocalAABB, &cache.boundsRead, sizeof(AABB)) != 0)
        return false;
    m_LocalAABB = cache.localAABB;
    ApplyCachedMove(transform, nullptr);
    return true;
}

void Renderer::MoveMeshWithCache(Transform& transform, AABB& out)
{
    // MoveWithCache's tests without its calls: the parent link null and not
    // resolved (GetParent() is then null), the local bounds the mesh's own
    // (MeshRenderer::UpdateLocalAABB's common case), compared where they
    // are. Anything else is left to MoveWithCache and the full update, as a
    // tail call: nothing is written before, and the caller keeps nothing
    // across the call. The local bounds are left as they are: a mesh
    // renderer's are the cache's already (see MoveCache). The caller has
    // seen that the renderer is not statically batched.
    const MoveCache& cache = m_MoveCache;
    const PPtr<Transform>& parent = transform.GetParentLink();
    if (cache.transform != &transform || transform.HasCachedMatrix() || !parent.IsNull() ||
        parent.GetIfResolved() != nullptr)
        return MoveOrUpdateFully(transform, out);
    const AABB* bounds = &m_LocalAABB;
    if (m_BoundsDirty || IsNonUniformScaleTransform(m_TransformType))
    {
        const Mesh* mesh = static_cast<const MeshRenderer*>(this)->GetCachedMesh();
        if (mesh == nullptr)
            return MoveOrUpdateFully(transform, out);
        bounds = &mesh->GetLocalAABB();
    }
    if (RotationScaleAndBoundsDiffer(cache.rotation, cache.scale, cache.boundsRead, transform.GetLocalRotation(),
                                     transform.GetLocalScale(), *bounds) != 0)
        return MoveOrUpdateFully(transform, out);
    ApplyCachedMove(transform, &out);
}

// Out of line: the cached move above then needs no stack frame.
__attribute__((noinline)) void Renderer::MoveOrUpdateFully(Transform& transform, AABB& out)
{
    if (!MoveWithCache(transform))
        UpdateTransformInfoFully(&transform);
    out = m_WorldAABB;
}

inline void Renderer::ApplyCachedMove(Transform& transform, AABB* out)
{
    // TransformAABB's centre is the rotated sum plus the translation, in this
    // order. The transform keeps its matrix as a full update leaves it (the
    // cache's translation is the last full update's, replaced there). The
    // local bounds are the caller's to set.
    MoveCache& cache = m_MoveCache;
    const Vector3f& t = transform.GetLocalPosition();
    transform.SetCachedRootMatrix(cache.rootMatrix, m_TransformType);
    m_WorldMatrix.m_Data[12] = t.x;
    m_WorldMatrix.m_Data[13] = t.y;
    m_WorldMatrix.m_Data[14] = t.z;
    const float x = cache.rotatedCentre.x + t.x;
    const float y = cache.rotatedCentre.y + t.y;
    const float z = cache.rotatedCentre.z + t.z;
    if (out != nullptr)
    {
        // The extents are the last update's.
        out->m_Extent = m_WorldAABB.m_Extent;
        out->m_Center.x = x;
        out->m_Center.y = y;
        out->m_Center.z = z;
    }
    m_WorldAABB.m_Center.x = x;
    m_WorldAABB.m_Center.y = y;
    m_WorldAABB.m_Center.z = z;
    m_TransformDirty = false;
    m_BoundsDirty = false;
}

template <bool kMesh>
inline void Renderer::UpdateTransformInfoOf(AABB* out)
{
    // GetRenderTransform's first answer without its call: the transform kept
    // at the current destroy generation, still naming the owner (the kept
    // generation is then current already).
    Transform* kept = m_CachedTransform;
    const int owner = GetGameObjectInstanceID();
    if (kept != nullptr && owner != 0 && !IsStaticBatched() &&
        m_CachedTransformGeneration == GetObjectDestroyGeneration() && kept->GetGameObjectInstanceID() == owner)
    {
        if (kMesh && m_MoveCacheValid)
            return MoveMeshWithCache(*kept, *out);
        if (!m_MoveCacheValid || !MoveWithCache(*kept))
            UpdateTransformInfoFully(kept);
    }
    else
        UpdateTransformInfoFromOwner();
    if (kMesh)
        *out = m_WorldAABB;
}

void Renderer::UpdateTransformInfo()
{
    UpdateTransformInfoOf<false>(nullptr);
}

void Renderer::UpdateMeshTransformInfo(AABB& out)
{
    UpdateTransformInfoOf<true>(&out);
}

// Out of line: the kept transform's path above then saves fewer registers.
__attribute__((noinline)) void Renderer::UpdateTransformInfoFromOwner()
{
    Transform* transform = GetRenderTransform();
    if (transform != nullptr && m_MoveCacheValid && MoveWithCache(*transform))
        return;
    UpdateTransformInfoFully(transform);
}

namespace
{
template <class T>
bool SameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
} // namespace

bool Renderer::ReuseChildUpdate(const Transform& transform, TransformType type) const
{
    const ChildUpdate* kept = m_ChildUpdate.get();
    if (kept == nullptr || kept->type != type || !SameBits(kept->composed, m_WorldMatrix) ||
        !SameBits(kept->boundsRead, m_LocalAABB))
        return false;
    if (!IsNonUniformScaleTransform(type))
        return true;
    if (kept->chainDepth < 0)
        return false;
    int depth = 0;
    for (const Transform* a = &transform; a != nullptr; a = a->GetParent(), ++depth)
    {
        if (depth == kept->chainDepth)
            return false;
        const ChildUpdate::Link& link = kept->chain[depth];
        if (link.kind != a->GetScaleKind() || !SameBits(link.position, a->GetLocalPosition()) ||
            !SameBits(link.rotation, a->GetLocalRotation()) || !SameBits(link.scale, a->GetLocalScale()))
            return false;
    }
    return depth == kept->chainDepth;
}

void Renderer::KeepChildUpdate(const Transform& transform, TransformType type, const Matrix4x4f& composed,
                               const AABB& boundsRead)
{
    if (m_ChildUpdate == nullptr)
        m_ChildUpdate = std::make_unique<ChildUpdate>();
    ChildUpdate& kept = *m_ChildUpdate;
    kept.composed = composed;
    kept.type = type;
    kept.boundsRead = boundsRead;
    kept.chainDepth = -1;
    if (IsNonUniformScaleTransform(type))
    {
        int depth = 0;
        for (const Transform* a = &transform; a != nullptr; a = a->GetParent(), ++depth)
        {
            if (depth == ChildUpdate::kChainCapacity)
            {
                depth = -1;
                break;
            }
            kept.chain[depth] =
                ChildUpdate::Link{a->GetLocalPosition(), a->GetLocalRotation(), a->GetLocalScale(), a->GetScaleKind()};
        }
        kept.chainDepth = depth;
    }
    kept.worldMatrix = m_WorldMatrix;
    kept.worldAABB = m_WorldAABB;
    kept.localAABB = m_LocalAABB;
    kept.inverseScale = m_InverseScale;
}

// Out of line: the cached move above then needs no stack frame this size.
__attribute__((noinline)) void Renderer::UpdateTransformInfoFully(Transform* transform)
{
    const bool root = transform != nullptr && transform->GetParent() == nullptr && !transform->HasCachedMatrix();
    // Under a parent the composition below is CalculateLocalToWorldMatrix
    // and, with non-uniform scale, CalculateMatrixSplitScale; the first runs
    // always (it fills the transforms' matrices), the second only when the
    // last update's results do not hold.
    const bool child = transform != nullptr && transform->GetParent() != nullptr;
    Matrix4x4f withoutScale;
    Matrix4x4f scaleMatrix;
    if (child)
        m_TransformType = transform->CalculateLocalToWorldMatrix(m_WorldMatrix);
    else if (transform != nullptr)
        m_TransformType = transform->CalculateLocalToWorldMatrixAndSplitScale(m_WorldMatrix, withoutScale, scaleMatrix);
    else
    {
        m_WorldMatrix.SetIdentity();
        m_TransformType = kNoScaleTransform;
    }
    // Non-uniform scale is baked into what is drawn (the mesh renderer's
    // scaled copy), so the stored matrix keeps only rotation and position and
    // the local bounds move into its space; the world bounds come from the
    // full matrix.
    const bool nonUniform = transform != nullptr && IsNonUniformScaleTransform(m_TransformType);
    if (m_BoundsDirty || nonUniform)
        UpdateLocalAABB();
    if (child && ReuseChildUpdate(*transform, m_TransformType))
    {
        const ChildUpdate& kept = *m_ChildUpdate;
        m_WorldMatrix = kept.worldMatrix;
        m_WorldAABB = kept.worldAABB;
        m_LocalAABB = kept.localAABB;
        m_InverseScale = kept.inverseScale;
        m_TransformDirty = false;
        m_BoundsDirty = false;
        m_MoveCache.localAABB = m_LocalAABB;
        m_MoveCacheValid = false;
        return;
    }
    const Matrix4x4f composed = m_WorldMatrix;
    const AABB boundsRead = m_LocalAABB;
    if (child && nonUniform)
    {
        float uniformScale = 1.0f;
        transform->CalculateMatrixSplitScale(withoutScale, scaleMatrix, uniformScale);
    }
    TransformAABB(m_LocalAABB, m_WorldMatrix, m_WorldAABB);
    if (root)
    {
        const float* m = m_WorldMatrix.m_Data;
        const Vector3f& c = m_LocalAABB.m_Center;
        m_MoveCache.transform = transform;
        m_MoveCache.rootMatrix = m_WorldMatrix;
        m_MoveCache.rotation = transform->GetLocalRotation();
        m_MoveCache.scale = transform->GetLocalScale();
        m_MoveCache.boundsRead = m_LocalAABB;
        m_MoveCache.rotatedCentre = Vector3f(m[0] * c.x + m[4] * c.y + m[8] * c.z, m[1] * c.x + m[5] * c.y + m[9] * c.z,
                                             m[2] * c.x + m[6] * c.y + m[10] * c.z);
    }
    const float scale = Magnitude(m_WorldMatrix.GetAxisX());
    if (nonUniform)
    {
        m_WorldMatrix = withoutScale;
        AABB scaled;
        TransformAABB(m_LocalAABB, scaleMatrix, scaled);
        m_LocalAABB = scaled;
    }
    // Zero scale gives an infinite inverse scale, which the render loop skips.
    m_InverseScale = (m_TransformType & kUniformScaleTransform) != 0 ? 1.0f / scale : 1.0f;
    m_TransformDirty = false;
    m_BoundsDirty = false;
    m_MoveCache.localAABB = m_LocalAABB;
    m_MoveCacheValid = root;
    if (child)
        KeepChildUpdate(*transform, m_TransformType, composed, boundsRead);
}
