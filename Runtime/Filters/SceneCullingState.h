#pragma once

// The flat registry of every renderer that can be seen: one node per
// renderer with its world bounds, layer and visibility bits, addressed by a
// scene handle. It lives with the renderers because they register
// themselves; culling a camera against it is the camera module's.
//
// Handles of other renderers change when nodes are compacted; the moved
// renderer is always told (Renderer::SetSceneHandle). While culling runs
// (m_CullingDepth > 0) additions are refused and removals wait.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/AABB.h"

#include <cstdint>
#include <memory>
#include <vector>

class BaseRenderer;
class IntermediateRenderers;
class Renderer;
namespace OcclusionKit
{
class Tome;
class Query;
} // namespace OcclusionKit

typedef int SceneHandle;
enum
{
    kInvalidSceneHandle = -1
};

struct SceneNode
{
    BaseRenderer* renderer = nullptr;
    int layer = 0;
    int occlusionIndex = -1;
    int lodGroup = 0;
    int lodIndexMask = 0;
    bool needsCullCallback = false;
    bool dirtyBounds = false;
    bool pendingRemoval = false;
};

// Visibility bits per node.
enum SceneVisibility : uint8_t
{
    kVisibleThisFrame = 1,
    kVisibleLastFrame = 2,
    kBecameVisibleSent = 4,
};

// What the level's tables say about the occlusion data's objects and portals,
// by user index.
struct OcclusionTables
{
    // The renderer an object user index names; null where the entry does not
    // resolve to a live renderer.
    std::vector<Renderer*> objects;
    // Per portal user index (less the object count): 1 open, 0 closed, -1
    // where the entry is no live portal.
    std::vector<int8_t> portals;
};

class SceneCullingState
{
public:
    SceneCullingState();
    ~SceneCullingState();

    // -1 while culling.
    SceneHandle AddRenderer(Renderer& renderer);
    // The node's renderer, or null for a bad handle (logged).
    Renderer* RemoveRenderer(SceneHandle handle);
    // Queues the node for a bounds refresh once.
    void SetDirtyBounds(SceneHandle handle);
    void UpdateDirtyBounds();
    void ApplyPendingRemovals();
    // End of frame: "became invisible" for nodes seen last frame but not this
    // one, then this frame's bits move to last frame.
    void NotifyBecameInvisible();
    // Sets bit 0 for the visible nodes and tells the renderers that were not
    // seen last frame and not yet told this frame, in order: the static
    // nodes by handle, then the dynamic ones by their place after the static
    // nodes. True when a renderer was told.
    bool MarkVisible(const int* statics, int staticCount, const int* dynamics, int dynamicCount);
    // MarkVisible in two steps, for a caller walking the visible nodes
    // anyway: MarkVisibleBit on each node's bits (GetVisibilityBits), then,
    // when one answered true, TellBecameVisible with the same lists.
    static bool MarkVisibleBit(uint8_t& bits)
    {
        const uint8_t before = bits;
        bits = uint8_t(before | kVisibleThisFrame);
        return (before & ~kVisibleThisFrame) == 0;
    }
    uint8_t* GetVisibilityBits() { return m_Visibility.data(); }
    bool TellBecameVisible(const int* statics, int staticCount, const int* dynamics, int dynamicCount);

    int GetNodeCount() const { return int(m_Nodes.size()); }
    // Nodes below this index are static (fixed by the occlusion data).
    int GetStaticNodeCount() const { return m_StaticCount; }
    SceneNode& GetNode(SceneHandle handle) { return m_Nodes[size_t(handle)]; }
    const SceneNode* GetNodes() const { return m_Nodes.data(); }
    const AABB* GetBounds() const { return m_Bounds.data(); }
    AABB& GetNodeBounds(SceneHandle handle) { return m_Bounds[size_t(handle)]; }
    uint8_t GetVisibility(SceneHandle handle) const { return m_Visibility[size_t(handle)]; }
    bool IsCulling() const { return m_CullingDepth > 0; }
    void BeginCulling() { ++m_CullingDepth; }
    void EndCulling() { --m_CullingDepth; }

    // One-frame renderers of the whole scene; cleared at the end of each frame.
    IntermediateRenderers& GetIntermediateRenderers() { return *m_IntermediateRenderers; }
    void ClearIntermediateRenderers();

    // Checks handles and the parallel arrays against each other.
    void Validate() const;

    // The level's baked occlusion data changed or goes away: the mapping is
    // dropped now and rebuilt before the next camera.
    void SetOcclusionDirty();
    bool NeedsOcclusionRebuild() const { return m_NeedsRebuild; }
    // Maps the scene onto the tome (null for none): the renderers the tables
    // name become its static nodes, at handles equal to their object index,
    // and the query is built with the portals' gate states.
    void RebuildOcclusion(const OcclusionKit::Tome* tome, const OcclusionTables& tables = OcclusionTables());
    // Opens or closes a gate of the mapped data; false when the data has no
    // such gate or no gate states (all its gates are then open).
    bool SetGateOpen(int gate, bool open);
    bool IsGateOpen(int gate) const;
    const OcclusionKit::Tome* GetOcclusionData() const { return m_OcclusionData; }
    OcclusionKit::Query* GetOcclusionQuery() const { return m_OcclusionQuery; }

private:
    void RemoveNodeNow(SceneHandle handle);
    void GrowDirtyQueueAndPush(SceneHandle handle);
    void RefreshQueuedBounds(int handle);
    void DropOcclusionMapping();

    DynamicArray<int> m_PendingRemoval;
    DynamicArray<SceneNode> m_Nodes;
    DynamicArray<AABB> m_Bounds;
    DynamicArray<uint8_t> m_Visibility;
    // The handles waiting for a bounds refresh are the first m_DirtyCount.
    DynamicArray<int> m_DirtyBounds;
    size_t m_DirtyCount = 0;
    int m_StaticCount = 0;
    int m_CullingDepth = 0;
    const OcclusionKit::Tome* m_OcclusionData = nullptr;
    OcclusionKit::Query* m_OcclusionQuery = nullptr;
    std::unique_ptr<uint8_t[]> m_OcclusionQueryBlock;
    std::unique_ptr<uint8_t[]> m_GateStates;
    size_t m_GateStateSize = 0;
    bool m_NeedsRebuild = false;
    std::unique_ptr<IntermediateRenderers> m_IntermediateRenderers;
};

// Exists between the scene settings' class initialisation and clean-up.
void CreateSceneCullingState();
void DestroySceneCullingState();
SceneCullingState* GetSceneCullingStatePtr();
SceneCullingState& GetSceneCullingState();
