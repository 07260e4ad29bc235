/*
 * Ties one terrain to its data, its owner and one set of renderers per camera. Data and owner are
 * kept as instance ids and resolved on each use, so the methods here handle a null result.
 * GetCameraRenderers finds or builds a camera's record; the change methods update records that
 * already exist, or leave flags through OnTerrainChanged for ApplyPendingChanges to work off
 * later. Flush throws the records away, and with them the pointers GetCameraRenderers handed out.
 */
#include "Runtime/Terrain/TerrainInstance.h"

#include <algorithm>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Terrain/TerrainData.h"

TerrainInstance::TerrainInstance(GameObject* owner)
    : m_GameObject(owner != nullptr ? owner->GetInstanceID() : 0)
{
}

void TerrainInstance::SetTerrainData(TerrainData* data)
{
    m_TerrainData = data != nullptr ? data->GetInstanceID() : 0;
}

TerrainData* TerrainInstance::GetTerrainData() const
{
    return PPtr<TerrainData>::FromInstanceID(m_TerrainData).Resolve();
}

GameObject* TerrainInstance::GetGameObject() const
{
    return PPtr<GameObject>::FromInstanceID(m_GameObject).Resolve();
}

void TerrainInstance::OnEnable()
{
    if (TerrainData* data = GetTerrainData())
        data->AddUser(GetGameObject());
}

void TerrainInstance::OnDisable()
{
    if (TerrainData* data = GetTerrainData())
        data->RemoveUser(GetGameObject());
    Flush();
}

void TerrainInstance::Flush()
{
    // Swapping with an empty temporary also frees the vector's storage, which clear() would keep.
    std::vector<CameraRenderers>().swap(m_CameraRecords);
}

Vector3f TerrainInstance::GetPosition() const
{
    // Without an owner or a transform the terrain counts as standing at the origin.
    GameObject* owner = GetGameObject();
    Transform* transform = owner != nullptr ? owner->GetTransformPtr() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
}

void TerrainInstance::SetNeighbors(TerrainInstance* left, TerrainInstance* top, TerrainInstance* right,
                                   TerrainInstance* bottom)
{
    m_Neighbors[kLeft] = left;
    m_Neighbors[kTop] = top;
    m_Neighbors[kRight] = right;
    m_Neighbors[kBottom] = bottom;
}

void TerrainInstance::OnTerrainChanged(int flags)
{
    if (flags & kTerrainRemoveDirtyDetailsImmediately)
        for (CameraRenderers& record : m_CameraRecords)
            record.detailRenderer->RemoveDirtyDetails();
    // A flush returns without storing the new flags, as no record is left to reload. Flags
    // collected by earlier calls stay pending.
    if (flags & kTerrainFlushEverythingImmediately)
    {
        Flush();
        return;
    }
    m_PendingChanges |= flags;
}

void TerrainInstance::ApplyPendingChanges()
{
    // The flags are taken and cleared before the loop, so one raised while a renderer reloads
    // waits for the next call instead of being lost. A heightmap change reloads trees, details and
    // patches; a tree change reloads the trees alone.
    const int pending = m_PendingChanges;
    m_PendingChanges = 0;
    for (CameraRenderers& record : m_CameraRecords)
    {
        if (pending & kTerrainDelayedHeightmapUpdate)
            record.patchRenderer->ReloadPrecomputedError();
        if (pending & (kTerrainHeightmap | kTerrainTreeInstances))
            record.treeRenderer->ReloadTrees();
        if (pending & kTerrainHeightmap)
        {
            record.detailRenderer->ReloadAllDetails();
            record.patchRenderer->ReloadAll();
        }
    }
}

void TerrainInstance::ApplyDelayedHeightmapModification()
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return;
    std::vector<int> recomputed;
    data->GetHeightmap().RecomputeInvalidPatches(recomputed);
    // No recomputed patch means no height changed, which spares the tree and detail work below.
    if (recomputed.empty())
        return;
    // The shared tree database is updated once, ahead of the per-camera loop.
    data->GetTreeDatabase().RecalculateTreePositions();
    for (CameraRenderers& record : m_CameraRecords)
    {
        record.patchRenderer->ReloadPrecomputedError();
        record.patchRenderer->ReloadBounds();
        record.detailRenderer->ReloadAllDetails();
    }
}

void TerrainInstance::AddTreeInstance(const TreeInstance& tree)
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return;
    TreeDatabase& trees = data->GetTreeDatabase();
    // Read before AddTree, which would make the list non-empty in either case.
    const bool hadTrees = !trees.m_Instances.empty();
    if (!trees.AddTree(tree))
        return;
    // The first tree has no binary tree to go into: the renderers start over.
    for (CameraRenderers& record : m_CameraRecords)
        if (hadTrees)
            record.treeRenderer->InjectTree();
        else
            record.treeRenderer = std::make_unique<TreeRenderer>(trees, GetPosition(), m_LightmapIndex);
}

void TerrainInstance::RemoveTrees(const Vector2f& position, float radius, int prototypeIndex)
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr || data->GetTreeDatabase().RemoveTrees(position, radius, prototypeIndex) == 0)
        return;
    // Reached only when at least one tree was removed.
    for (CameraRenderers& record : m_CameraRecords)
        record.treeRenderer->ReloadTrees();
}

float TerrainInstance::SampleHeight(const Vector3f& p) const
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return 0;
    const Vector3f position = GetPosition();
    const Vector3f size = data->GetHeightmap().GetSize();
    // Turns a world position into a fraction of the terrain's size: with the terrain at x 100 and
    // 500 wide, p.x 350 gives 250 / 500 = 0.5. There is no range test here, so a point off the
    // terrain passes a fraction outside 0..1.
    return data->GetHeightmap().GetInterpolatedHeight((p.x - position.x) / size.x, (p.z - position.z) / size.z);
}

bool TerrainInstance::IsInMask(uint32_t cullingMask) const
{
    GameObject* owner = GetGameObject();
    // Layer 8 tests bit 256. The unsigned 1 keeps the shift valid for layer 31 too.
    return owner != nullptr && (cullingMask & (1u << owner->GetLayer())) != 0;
}

TerrainInstance::CameraRenderers* TerrainInstance::GetCameraRenderers(const Camera* camera, uint32_t cullingMask,
                                                                      int frame)
{
    if (!IsInMask(cullingMask))
        return nullptr;
    for (CameraRenderers& record : m_CameraRecords)
        if (record.camera == camera)
        {
            // A record whose patch renderer no longer finds its terrain data can't be used. All
            // records were built from this terrain's data, so all are dropped and this camera's is
            // built again below.
            if (record.patchRenderer->GetTerrainData() != nullptr)
            {
                record.lastUsedFrame = frame;
                return &record;
            }
            // Flush destroys the vector being walked, so the loop must be left at once and record
            // not touched again.
            Flush();
            break;
        }
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return nullptr;
    CameraRenderers record;
    record.camera = camera;
    record.patchRenderer = std::make_unique<TerrainPatchRenderer>(data, GetPosition(), m_LightmapIndex);
    record.treeRenderer = std::make_unique<TreeRenderer>(data->GetTreeDatabase(), GetPosition(), m_LightmapIndex);
    record.detailRenderer = std::make_unique<DetailRenderer>(data, m_LightmapIndex, GetPosition());
    record.lastUsedFrame = frame;
    m_CameraRecords.push_back(std::move(record));
    // Points into the vector: adding another camera's record, a flush or a garbage collection can
    // invalidate it, so callers should look it up again rather than store it.
    return &m_CameraRecords.back();
}

// Lookup only: unlike GetCameraRenderers it builds nothing and doesn't renew lastUsedFrame.
TerrainPatchRenderer* TerrainInstance::FindPatchRenderer(const Camera* camera, uint32_t cullingMask) const
{
    if (!IsInMask(cullingMask))
        return nullptr;
    for (const CameraRenderers& record : m_CameraRecords)
        if (record.camera == camera)
            return record.patchRenderer.get();
    return nullptr;
}

void TerrainInstance::GarbageCollectRenderers(int frame)
{
    m_CameraRecords.erase(std::remove_if(m_CameraRecords.begin(), m_CameraRecords.end(),
                                         [frame](const CameraRenderers& record) {
                                             // A record last used in frame 104 is kept in frame
                                             // 204 (difference 100) and dropped in 205. The
                                             // unsigned subtraction stays right when the counter
                                             // wraps; if the counter goes back, the difference
                                             // becomes huge and the record is dropped.
                                             return record.camera == nullptr ||
                                                    uint32_t(frame) - uint32_t(record.lastUsedFrame) > 100u;
                                         }),
                          m_CameraRecords.end());
}

void TerrainInstance::SetLightmapIndex(int index)
{
    // Stored for records built later, then handed to the existing ones.
    m_LightmapIndex = index;
    for (CameraRenderers& record : m_CameraRecords)
    {
        record.patchRenderer->SetLightmapIndex(index);
        record.treeRenderer->lightmapIndex = index;
        record.detailRenderer->SetLightmapIndex(index);
    }
}

void TerrainInstance::SetDetailObjectDensity(float density)
{
    // Clamped before comparing, so setting 1.5 while the density is 1 reloads nothing.
    const float clamped = std::clamp(density, 0.0f, 1.0f);
    if (clamped == m_DetailObjectDensity)
        return;
    m_DetailObjectDensity = clamped;
    for (CameraRenderers& record : m_CameraRecords)
        record.detailRenderer->ReloadAllDetails();
}
