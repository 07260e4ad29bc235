/*
 * Keeps every level of a patch quad tree in one flat array and turns it, frame by frame, into node
 * renderers and vertex buffers. SelectLevelsOfDetail chooses the patch states,
 * EnforceLevelDifference splits patches that are too coarse beside a drawn one, and SubmitPatches
 * compares state with previousState to recycle buffers, set dirty bits and queue node renderers.
 * DrawPatch runs later, when a queued renderer draws, and fills the buffer. Linked renderers read
 * and split each other's patches, so each step has to be finished on all of them before the next
 * one begins.
 */
#include "Runtime/Terrain/TerrainPatchRenderer.h"

#include <algorithm>
#include <cmath>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/SplatMaterialSet.h"
#include "Runtime/Terrain/TerrainData.h"

namespace TerrainPatchRendererCpp
{
// Adds up, axis by axis, the square of how far the point lies outside the box. A point inside
// gives 0; with centre 0 and extent 2 on x, a point at x = 5 that is within the box on y and z
// gives 3 * 3 = 9.
float SquaredDistanceToBounds(const Vector3f& p, const AABB& bounds)
{
    float sum = 0;
    const float point[3] = {p.x, p.y, p.z};
    const float center[3] = {bounds.m_Center.x, bounds.m_Center.y, bounds.m_Center.z};
    const float extent[3] = {bounds.m_Extent.x, bounds.m_Extent.y, bounds.m_Extent.z};
    for (int i = 0; i < 3; ++i)
    {
        const float d = std::fabs(point[i] - center[i]) - extent[i];
        if (d > 0)
            sum += d * d;
    }
    return sum;
}
} // namespace TerrainPatchRendererCpp

// Keeps the asset's instance id, not its pointer, so each use resolves it again and can find it
// gone. The position must be set before ReloadAll, which builds the world bounds from it.
TerrainPatchRenderer::TerrainPatchRenderer(TerrainData* terrainData, const Vector3f& position, int lightmapIndex)
    : m_Position(position),
      m_TerrainData(terrainData != nullptr ? terrainData->GetInstanceID() : 0),
      m_LightmapIndex(lightmapIndex)
{
    // The neighbour links are listed top, right, bottom, left; kept by direction.
    ReloadAll();
}

TerrainPatchRenderer::~TerrainPatchRenderer()
{
    // Node renderers hold pointers to the patches, so they are cut loose before the buffers and
    // the patch array go away.
    UnbindNodeRenderers();
    ReleaseAllBuffers();
}

void TerrainPatchRenderer::UnbindNodeRenderers()
{
    // The loop ends only because Unbind has to take the renderer off the head of this list; an
    // Unbind that left it there would spin forever.
    while (m_BoundRenderers != nullptr)
        m_BoundRenderers->Unbind();
}

int TerrainPatchRenderer::GetBoundNodeRendererCount() const
{
    int count = 0;
    for (const QuadTreeNodeRenderer* r = m_BoundRenderers; r != nullptr; r = r->m_NextBound)
        ++count;
    return count;
}

// Bit 0 of i picks the column and bit 1 the row, one level finer: child 2 of patch (3, 1) is (6,
// 3). The patch must not be at level 0, which has no children.
TerrainPatch& TerrainPatchRenderer::Child(const TerrainPatch& patch, int i)
{
    return GetPatch(2 * patch.x + (i & 1), 2 * patch.y + (i >> 1), patch.level - 1);
}

// The buffer is kept for reuse, not deleted. The dirty bits are cleared with it, so a caller that
// wants the patch refilled must set them after this call, as SubmitFrom does.
void TerrainPatchRenderer::ReleasePatchBuffer(TerrainPatch& patch)
{
    if (patch.vertexBuffer != nullptr)
        m_FreeBuffers.push_back(patch.vertexBuffer);
    patch.vertexBuffer = nullptr;
    patch.flags &= uint8_t(~(TerrainPatch::kVerticesDirty | TerrainPatch::kIndicesDirty));
}

VBO* TerrainPatchRenderer::AcquirePatchBuffer()
{
    // A recycled buffer still holds another patch's vertices and indices, so its new patch needs
    // both dirty bits set before it is drawn.
    if (!m_FreeBuffers.empty())
    {
        VBO* buffer = m_FreeBuffers.back();
        m_FreeBuffers.pop_back();
        return buffer;
    }
    return GetGfxDevice().CreateVBO();
}

void TerrainPatchRenderer::ReleaseAllBuffers()
{
    // The patches' buffers join the free list first, so one loop deletes those in use and those
    // waiting.
    for (TerrainPatch& patch : m_Patches)
        ReleasePatchBuffer(patch);
    // Without a device (after shutdown) its buffers are gone with it.
    if (!m_FreeBuffers.empty() && IsGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        for (VBO* buffer : m_FreeBuffers)
            device.DeleteVBO(buffer);
    }
    m_FreeBuffers.clear();
}

void TerrainPatchRenderer::ResetPatchStates()
{
    // Node renderers still queued this frame point at these patches.
    UnbindNodeRenderers();
    for (TerrainPatch& patch : m_Patches)
    {
        // Either state can mean that a buffer is held: previousState covers a patch that was drawn
        // last time and has since been hidden or split.
        if (patch.state == TerrainPatch::kDrawn || patch.previousState == TerrainPatch::kDrawn)
            ReleasePatchBuffer(patch);
        patch.state = patch.previousState = TerrainPatch::kHidden;
    }
}

TerrainData* TerrainPatchRenderer::GetTerrainData() const
{
    return PPtr<TerrainData>::FromInstanceID(m_TerrainData).Resolve();
}

// Levels lie one after another, finest first, each row by row. With m_Levels = 2, level 0 takes
// indices 0 to 15, level 1 takes 16 to 19 and the root is 20; patch (1, 1) of level 1 is 1 + 2 +
// 16 = 19.
int TerrainPatchRenderer::PatchIndex(int x, int y, int level) const
{
    int offset = 0;
    for (int i = 0; i < level; ++i)
        offset += 1 << (2 * (m_Levels - i));
    return x + (y << (m_Levels - level)) + offset;
}

void TerrainPatchRenderer::ReloadAll()
{
    // Has to come before m_Patches is cleared, because it returns the patches' buffers to the free
    // list and unbinds the renderers that point into the array.
    ResetPatchStates();
    // Made before the early return below, so the set exists even without an asset; SubmitPatches
    // uses it without a null check.
    m_SplatMaterials = std::make_unique<SplatMaterialSet>(m_TerrainData);
    m_Patches.clear();
    m_Levels = 0;
    m_Scale = Vector3f(1, 1, 1);
    TerrainData* data = GetTerrainData();
    // A heightmap whose patch data does not fit (an empty one) has no patches.
    if (data == nullptr || !data->GetHeightmap().IsConsistent())
        return;
    m_Scale = data->GetHeightmap().m_Scale;
    // PatchIndex depends on m_Levels, so it must be set before BuildPatches sizes and fills the
    // array.
    m_Levels = data->GetHeightmap().m_Levels;
    BuildPatches();
}

void TerrainPatchRenderer::BuildPatches()
{
    // The root has the highest index, so its index plus one is the patch count (21 for m_Levels =
    // 2), and m_Patches.back() is the root wherever a walk starts.
    m_Patches.assign(size_t(PatchIndex(0, 0, m_Levels) + 1), TerrainPatch());
    for (int level = 0; level <= m_Levels; ++level)
        for (int y = 0; y < (1 << (m_Levels - level)); ++y)
            for (int x = 0; x < (1 << (m_Levels - level)); ++x)
            {
                TerrainPatch& patch = GetPatch(x, y, level);
                patch.x = x;
                patch.y = y;
                patch.level = level;
            }
    ReloadPrecomputedError();
    ReloadBounds();
}

void TerrainPatchRenderer::ReloadPrecomputedError()
{
    TerrainData* data = GetTerrainData();
    // With a different level count the patch coordinates would address other patches of the
    // heightmap, so the old errors stay until ReloadAll rebuilds the array.
    if (data == nullptr || !data->GetHeightmap().IsConsistent() || data->GetHeightmap().m_Levels != m_Levels)
        return;
    for (TerrainPatch& patch : m_Patches)
        patch.maxHeightError = data->GetHeightmap().GetMaximumHeightError(patch.x, patch.y, patch.level);
}

void TerrainPatchRenderer::ReloadBounds()
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr || !data->GetHeightmap().IsConsistent() || data->GetHeightmap().m_Levels != m_Levels)
        return;
    for (TerrainPatch& patch : m_Patches)
    {
        patch.localBounds = data->GetHeightmap().GetPatchBounds(patch.x, patch.y, patch.level);
        patch.worldBounds = patch.localBounds;
        // Only the centre moves: terrains are translated, never rotated or scaled here, so the
        // extent is the same in both spaces.
        patch.worldBounds.m_Center = patch.localBounds.m_Center + m_Position;
    }
}

float TerrainPatchRenderer::DistanceSquared(const TerrainPatch& patch) const
{
    return TerrainPatchRendererCpp::SquaredDistanceToBounds(m_CameraPosition, patch.worldBounds);
}

void TerrainPatchRenderer::SelectLevelsOfDetail(const View& view, int maximumLOD, float pixelError,
                                                float basemapDistance)
{
    // Level 0 is the finest, so a larger maximumLOD means a coarser limit. Clamping to 0..m_Levels
    // guarantees that MarkPatch, going down from the root, meets this level and stops.
    m_MaximumLevel = maximumLOD >= 0 ? std::min(m_Levels, maximumLOD) : 0;
    const float n = view.nearClip;
    const float halfAngle = std::tan(view.fieldOfView * 0.5f / 360.0f * 2.0f * 3.1415927f);
    // Gives the distance per unit of height error at which the error covers pixelError pixels.
    // With a 90 degree field of view, 1000 pixels and an error of 5 it is 1 / (10 / 1000) = 100,
    // so a patch with a height error of 2 is split within a distance of 200.
    m_ScreenFactor = (n / std::fabs(n * halfAngle)) / ((pixelError + pixelError) / view.pixelHeight);
    m_CameraPosition = view.position;
    m_SquaredBasemapDistance = basemapDistance * basemapDistance;
    if (!m_Patches.empty())
        MarkPatch(m_Patches.back());
}

void TerrainPatchRenderer::ShowPatch(TerrainPatch& patch)
{
    patch.state = TerrainPatch::kDrawn;
    if (DistanceSquared(patch) < m_SquaredBasemapDistance)
        patch.flags |= TerrainPatch::kNear;
    else
        patch.flags &= uint8_t(~TerrainPatch::kNear);
    // A patch that was split before may have drawn descendants, which would otherwise overlap it.
    // Only state changes; previousState still tells SubmitFrom which buffers to take back.
    HideDescendants(patch);
}

void TerrainPatchRenderer::HideDescendants(const TerrainPatch& patch)
{
    if (patch.level == 0)
        return;
    for (int i = 0; i < 4; ++i)
    {
        TerrainPatch& child = GetPatch(2 * patch.x + (i & 1), 2 * patch.y + (i >> 1), patch.level - 1);
        child.state = TerrainPatch::kHidden;
        HideDescendants(child);
    }
}

void TerrainPatchRenderer::MarkPatch(TerrainPatch& patch)
{
    const float d2 = DistanceSquared(patch);
    const float allowed = m_ScreenFactor * patch.maxHeightError;
    // Both sides are squared to avoid a root. A patch with an infinite error never passes the
    // distance test, so it is split down to m_MaximumLevel.
    if (d2 > allowed * allowed || patch.level == m_MaximumLevel)
    {
        ShowPatch(patch);
        return;
    }
    patch.state = TerrainPatch::kSplit;
    for (int i = 0; i < 4; ++i)
        MarkPatch(GetPatch(2 * patch.x + (i & 1), 2 * patch.y + (i >> 1), patch.level - 1));
}

// The pointers are borrowed and FindPatch follows them, so a link must be replaced before the
// renderer it points to is destroyed.
void TerrainPatchRenderer::SetNeighbors(TerrainPatchRenderer* top, TerrainPatchRenderer* right,
                                        TerrainPatchRenderer* bottom, TerrainPatchRenderer* left)
{
    m_Neighbors[kTop] = top;
    m_Neighbors[kRight] = right;
    m_Neighbors[kBottom] = bottom;
    m_Neighbors[kLeft] = left;
}

// Only one border is crossed per round, then the coordinates are tested again in the new renderer.
// Levels are matched by number, so a neighbour with fewer levels than asked for gives null.
TerrainPatch* TerrainPatchRenderer::FindPatch(int x, int y, int level, TerrainPatchRenderer*& owner)
{
    TerrainPatchRenderer* renderer = this;
    for (;;)
    {
        if (renderer == nullptr || renderer->m_Patches.empty() || renderer->m_Levels < level)
            return nullptr;
        const int side = 1 << (renderer->m_Levels - level);
        TerrainPatchRenderer* next = nullptr;
        if (x < 0)
            next = renderer->m_Neighbors[kLeft];
        else if (x >= side)
            next = renderer->m_Neighbors[kRight];
        else if (y >= side)
            next = renderer->m_Neighbors[kTop];
        else if (y < 0)
            next = renderer->m_Neighbors[kBottom];
        else
        {
            owner = renderer;
            return &renderer->GetPatch(x, y, level);
        }
        if (next == nullptr || next->m_Patches.empty() || next->m_Levels < level)
            return nullptr;
        const int nextSide = 1 << (next->m_Levels - level);
        // Enters at the facing edge, using the neighbour's own size: stepping left from x = 0
        // gives -1, which becomes 3 in a neighbour four patches wide. The other coordinate is
        // kept.
        if (x < 0)
            x = nextSide - 1;
        else if (x >= side)
            x = 0;
        else if (y >= side)
            y = 0;
        else
            y = nextSide - 1;
        renderer = next;
    }
}

const TerrainPatch* TerrainPatchRenderer::FindPatch(int x, int y, int level) const
{
    TerrainPatchRenderer* owner = nullptr;
    return const_cast<TerrainPatchRenderer*>(this)->FindPatch(x, y, level, owner);
}

TerrainPatch* TerrainPatchRenderer::Parent(const TerrainPatch& patch)
{
    if (patch.level >= m_Levels)
        return nullptr;
    return &GetPatch(patch.x / 2, patch.y / 2, patch.level + 1);
}

void TerrainPatchRenderer::EnforceLevelDifference()
{
    if (!m_Patches.empty())
        EnforceFrom(m_Patches.back());
}

// Goes down through split patches to the drawn ones. Patches that ForceSplit creates behind the
// walk are not missed, since it checks its new children itself.
void TerrainPatchRenderer::EnforceFrom(TerrainPatch& patch)
{
    if (patch.state == TerrainPatch::kHidden)
        return;
    if (patch.state == TerrainPatch::kDrawn)
    {
        CheckDrawnPatch(patch);
        return;
    }
    for (int i = 0; i < 4; ++i)
        EnforceFrom(GetPatch(2 * patch.x + (i & 1), 2 * patch.y + (i >> 1), patch.level - 1));
}

void TerrainPatchRenderer::CheckDrawnPatch(TerrainPatch& patch)
{
    static const int kSteps[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    for (const auto& step : kSteps)
    {
        TerrainPatchRenderer* owner = nullptr;
        TerrainPatch* neighbor = FindPatch(patch.x + step[0], patch.y + step[1], patch.level, owner);
        // A hidden neighbour is covered by a coarser drawn patch. One that is drawn or split needs
        // nothing from this side, and a root has no parent to look at.
        if (neighbor == nullptr || neighbor->state != TerrainPatch::kHidden || neighbor->level == owner->m_Levels)
            continue;
        TerrainPatch* parent = owner->Parent(*neighbor);
        // A hidden parent as well means the drawn patch is at least two levels coarser. Splitting
        // until the parent is drawn leaves a difference of one.
        if (parent->state == TerrainPatch::kHidden)
            owner->ForceSplit(*parent);
    }
}

void TerrainPatchRenderer::ForceSplit(TerrainPatch& patch)
{
    TerrainPatch* parent = Parent(patch);
    if (parent == nullptr)
        return;
    // Works from the coarse end: the recursion first makes the parent a drawn patch, which can
    // then be split so that this patch is drawn.
    if (parent->state == TerrainPatch::kHidden)
        ForceSplit(*parent);
    if (parent->state != TerrainPatch::kDrawn)
        return;
    parent->state = TerrainPatch::kSplit;
    TerrainPatch* children[4];
    for (int i = 0; i < 4; ++i)
    {
        children[i] = &GetPatch(2 * parent->x + (i & 1), 2 * parent->y + (i >> 1), parent->level - 1);
        ShowPatch(*children[i]);
    }
    // The new children are finer than what they replace and may now be too fine for their own
    // neighbours, so the rule spreads outwards. A check can split a sibling, hence the second look
    // at the state.
    for (TerrainPatch* child : children)
        if (child->state == TerrainPatch::kDrawn)
            CheckDrawnPatch(*child);
}

uint8_t TerrainPatchRenderer::ComputeEdgeMask(const TerrainPatch& patch) const
{
    // The order must match Direction, as i is also the bit number. If only the right neighbour is
    // hidden, the mask is 1 + 4 + 8 = 13.
    static const int kSteps[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    uint8_t mask = 0;
    for (int i = 0; i < 4; ++i)
    {
        const TerrainPatch* neighbor = FindPatch(patch.x + kSteps[i][0], patch.y + kSteps[i][1], patch.level);
        if (neighbor == nullptr || neighbor->state != TerrainPatch::kHidden)
            mask |= uint8_t(1 << i);
    }
    return mask;
}

void TerrainPatchRenderer::SubmitPatches(Camera* camera, int layer, bool castShadows, Material* materialTemplate)
{
    int passCount = 0;
    Material* const* materials = m_SplatMaterials->GetSplatMaterials(materialTemplate, passCount);
    Material* basemap = m_SplatMaterials->GetSplatBaseMaterial(materialTemplate);
    int passes[SplatMaterialSet::kMaxPasses];
    for (int i = 0; i < passCount; ++i)
        passes[i] = materials[i] != nullptr ? materials[i]->GetInstanceID() : 0;
    SubmitPatches(camera, layer, castShadows, passes, passCount, basemap != nullptr ? basemap->GetInstanceID() : 0);
}

void TerrainPatchRenderer::SubmitPatches(Camera* camera, int layer, bool castShadows, const int* passMaterials,
                                         int passCount, int basemapMaterial)
{
    m_Camera = camera;
    m_Layer = layer;
    m_CastShadows = castShadows;
    if (!m_Patches.empty())
        SubmitFrom(m_Patches.back(), passMaterials, passCount, basemapMaterial);
}

void TerrainPatchRenderer::SubmitFrom(TerrainPatch& patch, const int* passMaterials, int passCount, int basemapMaterial)
{
    const int state = patch.state, previous = patch.previousState;
    if (state == TerrainPatch::kDrawn)
    {
        const uint8_t mask = ComputeEdgeMask(patch);
        if (previous != TerrainPatch::kDrawn)
        {
            // The release clears the dirty bits, so it has to come before they are set below.
            ReleasePatchBuffer(patch);
            TerrainData* data = GetTerrainData();
            if (data != nullptr && data->GetHeightmap().IsConsistent() && data->GetHeightmap().m_Levels == m_Levels)
                patch.localBounds = data->GetHeightmap().GetPatchBounds(patch.x, patch.y, patch.level);
            patch.flags |= TerrainPatch::kVerticesDirty | TerrainPatch::kIndicesDirty;
            patch.edgeMask = mask;
        }
        else if (std::isinf(patch.maxHeightError))
        {
            // A patch edited but not yet recomputed: its vertices follow the edits.
            patch.flags |= TerrainPatch::kVerticesDirty;
            if (mask != patch.edgeMask)
            {
                patch.flags |= TerrainPatch::kIndicesDirty;
                patch.edgeMask = mask;
            }
        }
        else if (mask != patch.edgeMask)
        {
            patch.flags |= TerrainPatch::kIndicesDirty;
            patch.edgeMask = mask;
        }
        RenderPatch(patch, passMaterials, passCount, basemapMaterial);
        // The walk stops at a drawn patch, so the buffers its descendants held last time must be
        // collected here.
        if (previous == TerrainPatch::kSplit)
            for (int i = 0; i < 4; ++i)
                ReleaseSubtree(Child(patch, i));
    }
    else if (state == TerrainPatch::kSplit)
    {
        // Handing the buffer back before going down lets a child take it over when it is drawn.
        if (previous == TerrainPatch::kDrawn)
            ReleasePatchBuffer(patch);
        for (int i = 0; i < 4; ++i)
            SubmitFrom(Child(patch, i), passMaterials, passCount, basemapMaterial);
    }
    else
    {
        if (previous == TerrainPatch::kDrawn)
            ReleasePatchBuffer(patch);
        else if (previous == TerrainPatch::kSplit)
            for (int i = 0; i < 4; ++i)
                ReleaseSubtree(Child(patch, i));
    }
    // Written last, since the whole comparison above depends on last time's value.
    patch.previousState = state;
}

// Follows previousState, because HideDescendants has already set state to hidden and it no longer
// shows where the buffers are.
void TerrainPatchRenderer::ReleaseSubtree(TerrainPatch& patch)
{
    if (patch.previousState == TerrainPatch::kSplit)
    {
        for (int i = 0; i < 4; ++i)
            ReleaseSubtree(Child(patch, i));
    }
    else if (patch.previousState == TerrainPatch::kDrawn)
        ReleasePatchBuffer(patch);
    patch.previousState = TerrainPatch::kHidden;
}

void TerrainPatchRenderer::RenderPatch(TerrainPatch& patch, const int* passMaterials, int passCount,
                                       int basemapMaterial)
{
    Matrix4x4f matrix;
    // Patch bounds and vertices stay in terrain space; this translation puts them at the terrain's
    // position.
    matrix.SetTranslate(m_Position);
    const bool near = (patch.flags & TerrainPatch::kNear) != 0;
    const int count = near ? passCount : 1;
    for (int i = 0; i < count; ++i)
    {
        const int material = near ? passMaterials[i] : basemapMaterial;
        QuadTreeNodeRenderer* renderer =
            QuadTreeNodeRenderer::Create(matrix, patch.localBounds, material, m_Layer, m_CastShadows, true, m_Camera);
        // Gives up on the remaining passes too, not just this one.
        if (renderer == nullptr)
            return;
        renderer->Bind(this, &patch);
        renderer->SetLightmapIndex(m_LightmapIndex);
    }
}

void TerrainPatchRenderer::DrawPatch(TerrainPatch& patch, const VertexChannelBindings& channels)
{
    // Buffers are taken at the first draw, so a queued patch that is never drawn costs none.
    if (patch.vertexBuffer == nullptr)
        patch.vertexBuffer = AcquirePatchBuffer();
    if (patch.vertexBuffer == nullptr)
        return;
    TerrainData* data = GetTerrainData();
    // Vertices can only be made from the heightmap these patches were built for.
    if (data == nullptr || !data->GetHeightmap().IsConsistent() || data->GetHeightmap().m_Levels != m_Levels)
        return;
    // The bits are cleared once the work is done, so with several passes the first draw fills the
    // buffer and the others reuse it. After an early return above they stay set for the next draw.
    if (patch.flags & TerrainPatch::kVerticesDirty)
    {
        data->GetHeightmap().UpdatePatchMesh(*patch.vertexBuffer, patch, patch.x, patch.y, patch.level, this);
        patch.flags &= uint8_t(~TerrainPatch::kVerticesDirty);
    }
    if (patch.flags & TerrainPatch::kIndicesDirty)
    {
        Heightmap::UpdatePatchIndices(*patch.vertexBuffer, patch, patch.edgeMask);
        patch.flags &= uint8_t(~TerrainPatch::kIndicesDirty);
    }
    if (patch.indexCount > 0)
        patch.vertexBuffer->DrawVBO(channels, uint32_t(patch.firstIndex) * 2u, uint32_t(patch.indexCount),
                                    patch.topology, uint32_t(patch.firstVertex), uint32_t(patch.vertexCount));
}
