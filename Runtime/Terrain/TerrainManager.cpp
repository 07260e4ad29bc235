/*
 * Owns the terrain instances and draws the active ones for a camera. Scripts reach an instance
 * through a handle into the slot table, while the active and culled lists hold plain pointers to
 * the same instances, so DestroyInstance has to clear those before it frees one.
 * CullTerrainsForCamera does the frame's work in passes: it prepares each visible terrain's
 * renderers, links neighbours, evens out their levels of detail, and then draws. The remaining
 * methods answer queries about terrain data for callers that know it only as an Object.
 */
#include "Runtime/Terrain/TerrainManager.h"

#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInstance.h"

TerrainManager::TerrainManager() = default;
TerrainManager::~TerrainManager() = default;

Heightmap* TerrainManager::GetHeightmap(Object* terrainData)
{
    // The class is checked before the static_cast, so any other kind of object gives null rather
    // than a bad pointer.
    if (terrainData == nullptr || !terrainData->IsDerivedFrom(ClassID(TerrainData)))
        return nullptr;
    return &static_cast<TerrainData*>(terrainData)->GetHeightmap();
}

Vector3f TerrainManager::GetHeightmapScale(const Heightmap& heightmap)
{
    return heightmap.m_Scale;
}

void TerrainManager::LinkCollider(Heightmap& heightmap, Collider* collider)
{
    heightmap.LinkCollider(collider);
}

void TerrainManager::UnlinkCollider(Heightmap& heightmap, Collider* collider)
{
    heightmap.UnlinkCollider(collider);
}

PhysicsKit::HeightField* TerrainManager::GetPhysicsHeightField(Heightmap& heightmap)
{
    return heightmap.GetPhysicsHeightField();
}

int TerrainManager::GetPhysicsMaterialIndex(Heightmap& heightmap)
{
    return heightmap.GetPhysicsMaterialIndex();
}

Vector3f TerrainManager::GetHeightmapSize(const Heightmap& heightmap)
{
    return heightmap.GetSize();
}

void TerrainManager::GetTrees(Object* terrainData, std::vector<TerrainTree>& trees)
{
    // Cleared first, so the caller gets an empty list, not its old content, when the object isn't
    // terrain data.
    trees.clear();
    if (terrainData == nullptr || !terrainData->IsDerivedFrom(ClassID(TerrainData)))
        return;
    const TreeDatabase& database = static_cast<TerrainData*>(terrainData)->GetTreeDatabase();
    const std::vector<TreePrototype>& prototypes = database.m_Prototypes;
    trees.reserve(database.m_Instances.size());
    for (const TreeInstance& instance : database.m_Instances)
    {
        TerrainTree tree;
        tree.position = instance.position;
        tree.widthScale = instance.widthScale;
        tree.heightScale = instance.heightScale;
        // An index outside the prototypes, or a prefab that doesn't resolve, leaves tree.prefab at
        // its default. The tree is still added, so the output keeps one entry per instance in the
        // same order.
        if (instance.index >= 0 && size_t(instance.index) < prototypes.size())
            if (const GameObject* prefab = prototypes[size_t(instance.index)].prefab.Resolve())
                tree.prefab = prefab->GetInstanceID();
        trees.push_back(tree);
    }
}

// Works from its arguments alone, with no manager state or transform, so the caller supplies the
// terrain's position. On false, height is left untouched.
bool TerrainManager::SampleTerrainHeight(Object* object, const Vector3f& terrainPosition, const Vector3f& worldPosition,
                                         float& height) const
{
    if (object == nullptr || !object->IsDerivedFrom(ClassID(TerrainData)))
        return false;
    const Heightmap& heightmap = static_cast<TerrainData*>(object)->GetHeightmap();
    const Vector3f size = heightmap.GetSize();
    // With the terrain at x 100 and 200 wide, world x 150 gives 50 / 200 = 0.25. Both edges, 0 and
    // 1, count as inside.
    const float u = (worldPosition.x - terrainPosition.x) * (1.0f / size.x);
    if (u > 1.0f)
        return false;
    const float v = (worldPosition.z - terrainPosition.z) * (1.0f / size.z);
    // Written so that a NaN (an empty heightmap's size) is outside too.
    if (!(u >= 0.0f) || !(v <= 1.0f) || !(v >= 0.0f))
        return false;
    // The terrain's y is added, so this is a world height, unlike the result of
    // TerrainInstance::SampleHeight.
    height = terrainPosition.y + heightmap.GetInterpolatedHeight(u, v);
    return true;
}

void TerrainManager::CullAllTerrains(int cullingMask)
{
    // Cleared here too, so that with no current camera the list is empty instead of holding the
    // last camera's terrains.
    m_CulledTerrains.clear();
    RenderManager* renderManager = GetRenderManagerPtr();
    const Camera* camera = renderManager != nullptr ? renderManager->GetCurrentCamera() : nullptr;
    if (camera != nullptr)
        CullTerrainsForCamera(*camera, uint32_t(cullingMask));
}

void TerrainManager::CullTerrainsForCamera(const Camera& camera, uint32_t cullingMask)
{
    m_CulledTerrains.clear();
    // Without a source the frame stays 0; records then show an age of 0 and are not dropped for
    // disuse.
    const int frame = m_FrameCount != nullptr ? m_FrameCount() : 0;
    TerrainPatchRenderer::View view;
    view.position = camera.GetPosition();
    view.fieldOfView = camera.GetFov();
    view.nearClip = camera.GetNear();
    view.pixelHeight = camera.GetPixelRect().height;
    for (TerrainInstance* terrain : m_ActiveTerrains)
    {
        GameObject* owner = terrain->GetGameObject();
        if (owner == nullptr || (cullingMask & (1u << owner->GetLayer())) == 0)
            continue;
        m_CulledTerrains.push_back(terrain);
        const Vector3f position = terrain->GetPosition();
        // The renderers are given the position when they are built, so a moved terrain needs new
        // ones. This comes before the pending changes, which would otherwise reload records about
        // to be destroyed.
        if (!(position == terrain->GetCachedPosition()))
        {
            terrain->SetCachedPosition(position);
            terrain->Flush();
        }
        // Old records go first so that no reload is spent on them. ApplyPendingChanges then clears
        // the flags after serving the records of all cameras, not just this one, and a record
        // built after it already reads the current data.
        terrain->GarbageCollectRenderers(frame);
        terrain->ApplyPendingChanges();
        TerrainInstance::CameraRenderers* record = terrain->GetCameraRenderers(&camera, cullingMask, frame);
        // The basemap is brought up to date here, ahead of the pass that submits the patches.
        if (record != nullptr)
            if (TerrainData* data = record->patchRenderer->GetTerrainData())
                data->GetSplatDatabase().RecalculateBasemapIfDirty();
        if (record != nullptr && (terrain->editorRenderFlags & TerrainInstance::kRenderHeightmap))
        {
            // When the heightmap is the only thing to be rendered, the basemap distance is
            // replaced by the largest finite float. Any other combination of flags uses the
            // terrain's own setting.
            const float distance = terrain->editorRenderFlags == TerrainInstance::kRenderHeightmap
                                       ? 3.4028235e38f
                                       : terrain->basemapDistance;
            record->patchRenderer->SelectLevelsOfDetail(view, terrain->heightmapMaximumLOD,
                                                        terrain->heightmapPixelError, distance);
        }
    }
    // Gives null for a missing neighbour, one outside the mask, or one without a record for this
    // camera; it never builds a record. The patch renderer takes its neighbours as top, right,
    // bottom, left, while TerrainInstance::SetNeighbors starts with left.
    auto rendererOf = [&](TerrainInstance* terrain) -> TerrainPatchRenderer*
    { return terrain != nullptr ? terrain->FindPatchRenderer(&camera, cullingMask) : nullptr; };
    // Links and stitching over every culled terrain before any is drawn, so
    // that one terrain's forced splits reach its neighbours.
    for (TerrainInstance* terrain : m_CulledTerrains)
        if (TerrainPatchRenderer* renderer = rendererOf(terrain))
            if (terrain->editorRenderFlags & TerrainInstance::kRenderHeightmap)
                renderer->SetNeighbors(rendererOf(terrain->GetNeighbor(TerrainInstance::kTop)),
                                       rendererOf(terrain->GetNeighbor(TerrainInstance::kRight)),
                                       rendererOf(terrain->GetNeighbor(TerrainInstance::kBottom)),
                                       rendererOf(terrain->GetNeighbor(TerrainInstance::kLeft)));
    // A loop of its own, because the links of all culled terrains have to be set before levels are
    // compared across borders.
    for (TerrainInstance* terrain : m_CulledTerrains)
        if (TerrainPatchRenderer* renderer = rendererOf(terrain))
            if (terrain->editorRenderFlags & TerrainInstance::kRenderHeightmap)
                renderer->EnforceLevelDifference();
    const float deltaTime = m_DeltaTime != nullptr ? m_DeltaTime() : 0.0f;
    for (TerrainInstance* terrain : m_CulledTerrains)
    {
        // Looked up again instead of being kept from the first pass; null means there is nothing
        // to draw with.
        TerrainInstance::CameraRenderers* record = terrain->GetCameraRenderers(&camera, cullingMask, frame);
        if (record == nullptr)
            continue;
        GameObject* owner = terrain->GetGameObject();
        const int layer = owner != nullptr ? owner->GetLayer() : 0;
        Camera* target = const_cast<Camera*>(&camera);
        if (terrain->editorRenderFlags & TerrainInstance::kRenderHeightmap)
            record->patchRenderer->SubmitPatches(target, layer, terrain->castShadows,
                                                 PPtr<Material>::FromInstanceID(terrain->materialTemplate).Resolve());
        // Details and trees share the drawTreesAndFoliage switch, but each has its own flag and
        // distance, and a distance of 0.001 or less turns it off.
        if ((terrain->editorRenderFlags & TerrainInstance::kRenderDetails) && terrain->drawTreesAndFoliage &&
            terrain->detailObjectDistance > 0.001f)
            record->detailRenderer->Render(target, layer, terrain->detailObjectDistance,
                                           terrain->GetDetailObjectDensity(), terrain->collectDetailPatches, deltaTime);
        if (DrawsTrees(*terrain))
        {
            LightManager* lights = GetLightManagerPtr();
            // Without a light manager the trees are still drawn, with an empty light list.
            const std::vector<Light*> directional =
                lights != nullptr ? lights->GetLightsOfTypeInLayer(kLightDirectional, layer) : std::vector<Light*>();
            record->treeRenderer->Render(*target, directional, terrain->treeMaximumFullLODCount, layer,
                                         terrain->treeBillboardDistance, terrain->treeDistance,
                                         terrain->treeCrossFadeLength);
        }
    }
}

// Shared by the drawing and the collecting of trees, so that both choose the same terrains.
bool TerrainManager::DrawsTrees(const TerrainInstance& terrain)
{
    return (terrain.editorRenderFlags & TerrainInstance::kRenderTrees) && terrain.drawTreesAndFoliage &&
           terrain.treeDistance > 0.001f;
}

void TerrainManager::CollectTreeRenderers(std::vector<SceneNode>& nodes, std::vector<AABB>& bounds)
{
    RenderManager* renderManager = GetRenderManagerPtr();
    const Camera* camera = renderManager != nullptr ? renderManager->GetCurrentCamera() : nullptr;
    // Uses the camera's own culling mask, where CullAllTerrains is given one by its caller.
    if (camera != nullptr)
        CollectTreeRenderersForCamera(*camera, camera->GetCullingMask(), nodes, bounds);
}

void TerrainManager::CollectTreeRenderersForCamera(const Camera& camera, uint32_t cullingMask,
                                                   std::vector<SceneNode>& nodes, std::vector<AABB>& bounds)
{
    // GetCameraRenderers builds a missing record here as well, so this may run before the camera's
    // cull. Pending changes and moved terrains are not handled here; CullTerrainsForCamera does
    // that.
    const int frame = m_FrameCount != nullptr ? m_FrameCount() : 0;
    for (TerrainInstance* terrain : m_ActiveTerrains)
        if (DrawsTrees(*terrain))
            if (TerrainInstance::CameraRenderers* record = terrain->GetCameraRenderers(&camera, cullingMask, frame))
                record->treeRenderer->CollectTreeRenderers(nodes, bounds);
}

void TerrainManager::SetLightmapIndexOnAllTerrains(int lightmapIndex)
{
    // Reaches the active terrains only; an instance outside the list keeps its index.
    for (TerrainInstance* terrain : m_ActiveTerrains)
        terrain->SetLightmapIndex(lightmapIndex);
}

void TerrainManager::UnloadTerrainsFromGfxDevice()
{
    // The patch renderers hold no device buffers until patches are drawn
    // through them; flushing drops whatever the records hold.
    for (TerrainInstance* terrain : m_ActiveTerrains)
        terrain->Flush();
}

void TerrainManager::AddTerrainAndSetActive(TerrainInstance* terrain)
{
    // Adding a terrain twice keeps its place in the list and creates no second entry, but still
    // makes it the active one.
    if (std::find(m_ActiveTerrains.begin(), m_ActiveTerrains.end(), terrain) == m_ActiveTerrains.end())
        m_ActiveTerrains.push_back(terrain);
    m_ActiveTerrain = terrain;
}

void TerrainManager::RemoveTerrain(TerrainInstance* terrain)
{
    m_ActiveTerrains.erase(std::remove(m_ActiveTerrains.begin(), m_ActiveTerrains.end(), terrain),
                           m_ActiveTerrains.end());
    // No other terrain takes over; the active terrain stays null until the next
    // AddTerrainAndSetActive.
    if (m_ActiveTerrain == terrain)
        m_ActiveTerrain = nullptr;
}

// Makes the instance and its handle only. It joins the active list through AddTerrainAndSetActive.
TerrainManager::Handle TerrainManager::CreateInstance(GameObject* owner)
{
    uint32_t index;
    if (!m_FreeSlots.empty())
    {
        index = m_FreeSlots.back();
        m_FreeSlots.pop_back();
    }
    else
    {
        index = uint32_t(m_Slots.size());
        // Growing the table moves the slots but not the instances, which live behind unique_ptr,
        // so pointers to them stay valid. The Slot reference is therefore taken after this.
        m_Slots.emplace_back();
    }
    Slot& slot = m_Slots[index];
    slot.instance = std::make_unique<TerrainInstance>(owner);
    // The first slot in its first generation gives (1 << 32) | 1 = 4294967297. Adding one to the
    // index keeps the low half from being 0, which ResolveInstance rejects.
    return (Handle(slot.generation) << 32) | Handle(index + 1);
}

TerrainInstance* TerrainManager::ResolveInstance(Handle handle) const
{
    const uint32_t index = uint32_t(handle & 0xffffffffu), generation = uint32_t(handle >> 32);
    if (index == 0 || index > m_Slots.size())
        return nullptr;
    const Slot& slot = m_Slots[index - 1];
    // A freed slot holds no instance, so even a matching generation gives null there.
    return slot.generation == generation ? slot.instance.get() : nullptr;
}

void TerrainManager::DestroyInstance(Handle handle)
{
    TerrainInstance* instance = ResolveInstance(handle);
    if (instance == nullptr)
        return;
    // The lists are cleaned while the instance still exists; freeing it first would leave them
    // with a dangling pointer.
    RemoveTerrain(instance);
    m_CulledTerrains.erase(std::remove(m_CulledTerrains.begin(), m_CulledTerrains.end(), instance),
                           m_CulledTerrains.end());
    // SetNeighbors writes all four sides, so clearing one means passing the other three back: for
    // side 1, top becomes null and left, right and bottom stay as they are.
    for (TerrainInstance* terrain : m_ActiveTerrains)
        for (int side = 0; side < 4; ++side)
            if (terrain->GetNeighbor(TerrainInstance::Neighbor(side)) == instance)
                terrain->SetNeighbors(side == 0 ? nullptr : terrain->GetNeighbor(TerrainInstance::kLeft),
                                      side == 1 ? nullptr : terrain->GetNeighbor(TerrainInstance::kTop),
                                      side == 2 ? nullptr : terrain->GetNeighbor(TerrainInstance::kRight),
                                      side == 3 ? nullptr : terrain->GetNeighbor(TerrainInstance::kBottom));
    const uint32_t index = uint32_t(handle & 0xffffffffu) - 1;
    m_Slots[index].instance.reset();
    // Makes old handles to this slot fail. After generation 1 of slot 0 is destroyed, the next
    // instance there gets generation 2, and the old handle no longer matches. The bump must come
    // before the slot is reused.
    m_Slots[index].generation++;
    m_FreeSlots.push_back(index);
}
