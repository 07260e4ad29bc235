#pragma once

// The native side of a terrain in a scene: its run-time settings, its terrain
// data (by instance id), its neighbour terrains and, per camera that drew it
// lately, a record of that camera's renderers. Not an engine object: the
// terrain manager owns it and scripts hold it by a handle. Main thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/TerrainDatabases.h"
#include "Runtime/Terrain/TerrainPatchRenderer.h"
#include "Runtime/Terrain/TreeRenderer.h"

class Camera;
class TerrainData;

class TerrainInstance
{
public:
    enum RenderFlags
    {
        kRenderHeightmap = 1,
        kRenderTrees = 2,
        kRenderDetails = 4,
        kRenderAll = 7
    };
    enum Neighbor
    {
        kLeft = 0,
        kTop = 1,
        kRight = 2,
        kBottom = 3
    };
    // One camera's renderers of this terrain. Declared so that a dropped
    // record destroys its trees, then its patches, then its details.
    struct CameraRenderers
    {
        const Camera* camera = nullptr;
        std::unique_ptr<DetailRenderer> detailRenderer;
        std::unique_ptr<TerrainPatchRenderer> patchRenderer;
        std::unique_ptr<TreeRenderer> treeRenderer;
        int lastUsedFrame = 0;
    };

    explicit TerrainInstance(GameObject* owner);

    void SetTerrainData(TerrainData* data);
    // Stores the reference only (a script's object may not be loaded yet).
    void SetTerrainDataInstanceID(int instanceID) { m_TerrainData = instanceID; }
    TerrainData* GetTerrainData() const;
    GameObject* GetGameObject() const;

    // Take and release the data's user place (the manager's list is the
    // binding's business); disabling also flushes the renderers.
    void OnEnable();
    void OnDisable();
    // Destroys every camera record.
    void Flush();
    Vector3f GetPosition() const;
    const Vector3f& GetCachedPosition() const { return m_CachedPosition; }
    void SetCachedPosition(const Vector3f& position) { m_CachedPosition = position; }

    void SetNeighbors(TerrainInstance* left, TerrainInstance* top, TerrainInstance* right, TerrainInstance* bottom);
    TerrainInstance* GetNeighbor(Neighbor side) const { return m_Neighbors[side]; }

    // Flush now (8), or collect the flags for the next frame.
    void OnTerrainChanged(int flags);
    int GetPendingChanges() const { return m_PendingChanges; }
    void ApplyPendingChanges();
    // Recomputes stale patches; the renderers reload what changed.
    void ApplyDelayedHeightmapModification();
    // Through the terrain data's tree database; the tree renderers of the
    // camera records follow when they exist.
    void AddTreeInstance(const TreeInstance& tree);
    void RemoveTrees(const Vector2f& position, float radius, int prototypeIndex);
    // Height under p relative to the terrain (its y not added).
    float SampleHeight(const Vector3f& p) const;

    // The camera's record, made when missing and the data resolves; null when
    // the terrain's layer is outside the mask.
    CameraRenderers* GetCameraRenderers(const Camera* camera, uint32_t cullingMask, int frame);
    TerrainPatchRenderer* FindPatchRenderer(const Camera* camera, uint32_t cullingMask) const;
    // Drops the records of gone cameras and those unused for over 100 frames.
    void GarbageCollectRenderers(int frame);
    const std::vector<CameraRenderers>& GetCameraRecords() const { return m_CameraRecords; }

    void SetLightmapIndex(int index);
    int GetLightmapIndex() const { return m_LightmapIndex; }
    // Kept in 0..1.
    void SetDetailObjectDensity(float density);
    float GetDetailObjectDensity() const { return m_DetailObjectDensity; }
    // Reported only: the setter stores nothing.
    int GetLightmapSize() const { return 1024; }
    void SetLightmapSize(int) {}

    float heightmapPixelError = 5;
    int heightmapMaximumLOD = 0;
    float basemapDistance = 1000;
    float treeDistance = 5000;
    float treeBillboardDistance = 50;
    float treeCrossFadeLength = 5;
    int treeMaximumFullLODCount = 50;
    float detailObjectDistance = 80;
    bool castShadows = true;
    bool drawTreesAndFoliage = true;
    bool collectDetailPatches = true;
    int materialTemplate = 0;
    int editorRenderFlags = kRenderAll;

private:
    bool IsInMask(uint32_t cullingMask) const;

    int m_TerrainData = 0;
    Vector3f m_CachedPosition = Vector3f(0, 0, 0);
    int m_GameObject = 0;
    int m_LightmapIndex = -1;
    float m_DetailObjectDensity = 1;
    TerrainInstance* m_Neighbors[4] = {};
    int m_PendingChanges = 0;
    std::vector<CameraRenderers> m_CameraRecords;
};
