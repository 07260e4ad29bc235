#include "Runtime/Filters/SceneCullingState.h"

#include "Host/Occlusion/OcclusionKit.h"
#include "Runtime/Core/Logging/Assert.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Filters/IntermediateRenderer.h"
#include "Runtime/Filters/Renderer.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
std::unique_ptr<SceneCullingState> gSceneCullingState;
} // namespace

namespace
{
// Only component renderers are registered here (AddRenderer takes one).
Renderer* ComponentOf(const SceneNode& node)
{
    return node.renderer != nullptr ? node.renderer->GetRendererComponent() : nullptr;
}
} // namespace

SceneCullingState::SceneCullingState()
    : m_IntermediateRenderers(std::make_unique<IntermediateRenderers>())
{
}

void SceneCullingState::ClearIntermediateRenderers()
{
    m_IntermediateRenderers->Clear();
}

SceneCullingState::~SceneCullingState()
{
    OcclusionKit::Query::Destroy(m_OcclusionQuery);
}

SceneHandle SceneCullingState::AddRenderer(Renderer& renderer)
{
    if (m_CullingDepth > 0)
        return kInvalidSceneHandle;
    SceneNode node;
    node.renderer = &renderer;
    node.layer = renderer.GetLayer();
    m_Nodes.push_back(node);
    m_Bounds.push_back(renderer.GetWorldAABB());
    m_Visibility.push_back(0);
    return SceneHandle(m_Nodes.size() - 1);
}

Renderer* SceneCullingState::RemoveRenderer(SceneHandle handle)
{
    if (handle < 0 || handle >= GetNodeCount())
    {
        ErrorString("Invalid SceneHandle");
        return nullptr;
    }
    Renderer* renderer = ComponentOf(m_Nodes[size_t(handle)]);
    if (m_CullingDepth > 0)
    {
        m_PendingRemoval.push_back(handle);
        m_Nodes[size_t(handle)].pendingRemoval = true;
        return renderer;
    }
    RemoveNodeNow(handle);
    return renderer;
}

void SceneCullingState::RemoveNodeNow(SceneHandle handle)
{
    if (handle < m_StaticCount)
    {
        SceneNode& node = m_Nodes[size_t(handle)];
        m_Visibility[size_t(handle)] = 0;
        node.renderer = nullptr;
        node.dirtyBounds = false;
        return;
    }
    const size_t last = m_Nodes.size() - 1;
    if (size_t(handle) != last && m_Nodes[last].renderer != nullptr)
    {
        const bool wasDirty = m_Nodes[last].dirtyBounds;
        m_Nodes[size_t(handle)] = m_Nodes[last];
        m_Nodes[size_t(handle)].dirtyBounds = false;
        m_Bounds[size_t(handle)] = m_Bounds[last];
        // Only "visible now" moves along: the moved node may be told again.
        m_Visibility[size_t(handle)] = m_Visibility[last] != 0 ? kVisibleThisFrame : 0;
        if (wasDirty)
            SetDirtyBounds(handle);
        ComponentOf(m_Nodes[size_t(handle)])->SetSceneHandle(handle);
    }
    m_Nodes.resize(last);
    m_Bounds.resize(last);
    m_Visibility.resize(last);
}

void SceneCullingState::SetDirtyBounds(SceneHandle handle)
{
    SceneNode& node = m_Nodes[size_t(handle)];
    if (node.dirtyBounds)
        return;
    node.dirtyBounds = true;
    // Every moved renderer comes through here: the queue's storage is kept
    // full-sized so a push is a store. Growing is left to a tail call, so
    // the common path keeps nothing across a call.
    if (m_DirtyCount == m_DirtyBounds.size())
        return GrowDirtyQueueAndPush(handle);
    m_DirtyBounds[m_DirtyCount++] = handle;
}

__attribute__((noinline)) void SceneCullingState::GrowDirtyQueueAndPush(SceneHandle handle)
{
    m_DirtyBounds.resize(std::max<size_t>(16, 2 * m_DirtyBounds.size()));
    m_DirtyBounds[m_DirtyCount++] = handle;
}

// One queued handle: a stale one (past the nodes, or of a node no longer
// waiting) is passed over.
inline void SceneCullingState::RefreshQueuedBounds(int handle)
{
    if (handle >= GetNodeCount())
        return;
    SceneNode& node = m_Nodes[size_t(handle)];
    if (!node.dirtyBounds)
        return;
    node.dirtyBounds = false;
    if (node.renderer == nullptr)
        return;
    // A mesh renderer's refresh adds no node, so its bounds' place holds
    // across it; other kinds' updates are left free to.
    Renderer* renderer = static_cast<Renderer*>(node.renderer);
    if (renderer->GetRendererKind() == kRendererMesh)
        renderer->RefreshMeshWorldAABBInto(m_Bounds[size_t(handle)]);
    else
        m_Bounds[size_t(handle)] = renderer->GetWorldAABB();
}

void SceneCullingState::UpdateDirtyBounds()
{
    // Moved renderers and their transforms lie anywhere in memory: the ones a
    // few steps ahead are fetched, the transform through the pointer the
    // renderer keeps (a refresh runs no scripts and destroys nothing). A
    // node's renderer is live whether or not the node still waits, so the
    // fetches need no more than the handle's check.
    constexpr size_t kAhead = 4;
    // The refresh may queue more (the count is read again each step) but
    // never takes any off: while an entry kAhead on is queued, so is this one.
    size_t ahead = kAhead;
    for (; ahead < m_DirtyCount; ++ahead)
    {
        const size_t soon = size_t(unsigned(m_DirtyBounds[ahead]));
        // Only component renderers are registered: no virtual call is needed.
        if (soon < m_Nodes.size())
            if (const Renderer* renderer = static_cast<const Renderer*>(m_Nodes[soon].renderer))
            {
                renderer->PrefetchForTransformUpdate();
                renderer->PrefetchRenderTransform();
            }
        RefreshQueuedBounds(m_DirtyBounds[ahead - kAhead]);
    }
    // The loop above ends with ahead at the count (or never began): the rest
    // starts from the count, so the loop keeps no second index.
    for (size_t i = m_DirtyCount > kAhead ? m_DirtyCount - kAhead : 0; i < m_DirtyCount; ++i)
        RefreshQueuedBounds(m_DirtyBounds[i]);
    m_DirtyCount = 0;
}

void SceneCullingState::ApplyPendingRemovals()
{
    std::sort(m_PendingRemoval.begin(), m_PendingRemoval.end());
    for (size_t i = m_PendingRemoval.size(); i-- > 0;)
    {
        const int handle = m_PendingRemoval[i];
        if (i + 1 < m_PendingRemoval.size() && m_PendingRemoval[i + 1] == handle)
            continue;
        if (handle < GetNodeCount())
            RemoveNodeNow(handle);
    }
    m_PendingRemoval.clear();
}

bool SceneCullingState::MarkVisible(const int* statics, int staticCount, const int* dynamics, int dynamicCount)
{
    // Dynamic handles follow the static nodes as they are now.
    const size_t dynamicBase = size_t(m_StaticCount);
    // A node is told exactly when it had no bit but "visible this frame"
    // before: when no node had, nothing is told and nothing changes.
    uint8_t* bits = m_Visibility.data();
    bool anyToTell = false;
    for (int i = 0; i < staticCount; ++i)
        anyToTell |= MarkVisibleBit(bits[size_t(statics[i])]);
    for (int i = 0; i < dynamicCount; ++i)
        anyToTell |= MarkVisibleBit(bits[dynamicBase + size_t(dynamics[i])]);
    return anyToTell && TellBecameVisible(statics, staticCount, dynamics, dynamicCount);
}

bool SceneCullingState::TellBecameVisible(const int* statics, int staticCount, const int* dynamics, int dynamicCount)
{
    ++m_CullingDepth;
    // The renderers told may change the scene, so each is checked against it
    // as it is then.
    const size_t dynamicBase = size_t(m_StaticCount);
    bool told = false;
    auto tell = [this, &told](size_t handle)
    {
        if (handle < m_Visibility.size() && m_Visibility[handle] == kVisibleThisFrame)
        {
            m_Visibility[handle] |= kBecameVisibleSent;
            if (BaseRenderer* renderer = m_Nodes[handle].renderer)
            {
                told = true;
                renderer->RendererBecameVisible();
            }
        }
    };
    for (int i = 0; i < staticCount; ++i)
        tell(size_t(statics[i]));
    for (int i = 0; i < dynamicCount; ++i)
        tell(dynamicBase + size_t(dynamics[i]));
    --m_CullingDepth;
    return told;
}

void SceneCullingState::NotifyBecameInvisible()
{
    ++m_CullingDepth;
    // Eight nodes a step: a step without a byte equal to "visible last
    // frame" only has nothing to tell (the zero-byte test has no false
    // negatives, and a hit is checked byte by byte).
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    for (size_t i = 0; i < m_Visibility.size();)
    {
        if (i + 8 <= m_Visibility.size())
        {
            uint64_t word;
            std::memcpy(&word, m_Visibility.data() + i, sizeof(word));
            const uint64_t x = word ^ (kOnes * kVisibleLastFrame);
            if (((x - kOnes) & ~x & (kOnes << 7)) == 0)
            {
                i += 8;
                continue;
            }
        }
        if (m_Visibility[i] == kVisibleLastFrame && m_Nodes[i].renderer != nullptr)
            m_Nodes[i].renderer->RendererBecameInvisible();
        ++i;
    }
    // Each byte's bit 0 moves to bit 1, eight at a time.
    uint8_t* bits = m_Visibility.data();
    const size_t count = m_Visibility.size();
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        uint64_t word;
        std::memcpy(&word, bits + i, sizeof(word));
        word = (word & (kOnes * kVisibleThisFrame)) << 1;
        std::memcpy(bits + i, &word, sizeof(word));
    }
    for (; i < count; ++i)
        bits[i] = uint8_t((bits[i] & kVisibleThisFrame) << 1);
    --m_CullingDepth;
    // A renderer destroyed from its "OnBecameInvisible" must not stay behind
    // as a node until the next camera.
    ApplyPendingRemovals();
}

void SceneCullingState::Validate() const
{
    ORVEX_ASSERT(m_Bounds.size() == m_Nodes.size() && m_Visibility.size() == m_Nodes.size(),
                 "scene arrays out of step");
    for (size_t i = 0; i < m_Nodes.size(); ++i)
        if (m_Nodes[i].renderer != nullptr && !m_Nodes[i].pendingRemoval)
            ORVEX_ASSERT(ComponentOf(m_Nodes[i])->GetSceneHandle() == SceneHandle(i),
                         "renderer not told its scene handle");
}

void SceneCullingState::DropOcclusionMapping()
{
    m_OcclusionData = nullptr;
    OcclusionKit::Query::Destroy(m_OcclusionQuery);
    m_OcclusionQuery = nullptr;
    m_OcclusionQueryBlock.reset();
    m_GateStates.reset();
    m_GateStateSize = 0;
    for (SceneNode& node : m_Nodes)
        node.occlusionIndex = -1;
    // Every node is dynamic now; placeholders of the old data go.
    m_StaticCount = 0;
    for (size_t i = m_Nodes.size(); i-- > 0;)
        if (m_Nodes[i].renderer == nullptr)
            RemoveNodeNow(SceneHandle(i));
}

void SceneCullingState::SetOcclusionDirty()
{
    DropOcclusionMapping();
    m_NeedsRebuild = true;
}

void SceneCullingState::RebuildOcclusion(const OcclusionKit::Tome* tome, const OcclusionTables& tables)
{
    m_NeedsRebuild = false;
    // Handles move below: nothing may still wait for removal by handle.
    if (m_CullingDepth == 0)
        ApplyPendingRemovals();
    UpdateDirtyBounds();
    DropOcclusionMapping();
    if (tome == nullptr)
        return;
    m_OcclusionData = tome;

    // Each object's node: the registered node of the renderer its user index
    // names, else an empty placeholder. A renderer named twice keeps the
    // first object; the second gets a placeholder.
    const int objectCount = tome->GetObjectCount();
    std::vector<int> handleOf(size_t(objectCount), kInvalidSceneHandle);
    for (int object = 0; object < objectCount; ++object)
    {
        const int user = tome->GetObjectUserIndex(object);
        Renderer* renderer = user >= 0 && size_t(user) < tables.objects.size() ? tables.objects[size_t(user)] : nullptr;
        const SceneHandle handle = renderer != nullptr ? renderer->GetSceneHandle() : kInvalidSceneHandle;
        if (handle >= 0 && handle < GetNodeCount() && m_Nodes[size_t(handle)].renderer == renderer &&
            m_Nodes[size_t(handle)].occlusionIndex < 0)
        {
            m_Nodes[size_t(handle)].occlusionIndex = object;
            handleOf[size_t(object)] = handle;
            continue;
        }
        SceneNode placeholder;
        placeholder.occlusionIndex = object;
        m_Nodes.push_back(placeholder);
        m_Bounds.push_back(AABB());
        m_Visibility.push_back(0);
        handleOf[size_t(object)] = GetNodeCount() - 1;
    }

    // Object k to handle k; the node there moves to where object k was.
    for (int object = 0; object < objectCount; ++object)
    {
        const size_t from = size_t(handleOf[size_t(object)]);
        const size_t to = size_t(object);
        if (from == to)
            continue;
        std::swap(m_Nodes[from], m_Nodes[to]);
        std::swap(m_Bounds[from], m_Bounds[to]);
        std::swap(m_Visibility[from], m_Visibility[to]);
        const int displaced = m_Nodes[from].occlusionIndex;
        if (displaced >= 0)
            handleOf[size_t(displaced)] = SceneHandle(from);
        handleOf[size_t(object)] = SceneHandle(to);
        for (size_t moved : {from, to})
            if (Renderer* component = ComponentOf(m_Nodes[moved]))
                component->SetSceneHandle(SceneHandle(moved));
    }
    m_StaticCount = objectCount;

    m_OcclusionQueryBlock = std::make_unique<uint8_t[]>(OcclusionKit::kQueryBlockSize);
    m_OcclusionQuery = OcclusionKit::Query::Create(*tome, m_OcclusionQueryBlock.get(), OcclusionKit::kQueryBlockSize);
    if (m_OcclusionQuery == nullptr || tome->GetGateCount() == 0 || tables.portals.empty())
        return;
    // Gates start closed; each live portal sets its own.
    m_GateStateSize = m_OcclusionQuery->GetGateStateSize();
    m_GateStates = std::make_unique<uint8_t[]>(m_GateStateSize);
    std::fill_n(m_GateStates.get(), m_GateStateSize, uint8_t(0));
    m_OcclusionQuery->SetGateStates(m_GateStates.get(), m_GateStateSize);
    for (int gate = 0; gate < tome->GetGateCount(); ++gate)
    {
        const int portal = tome->GetGateUserIndex(gate) - objectCount;
        if (portal >= 0 && size_t(portal) < tables.portals.size() && tables.portals[size_t(portal)] >= 0)
            SetGateOpen(gate, tables.portals[size_t(portal)] != 0);
    }
}

bool SceneCullingState::SetGateOpen(int gate, bool open)
{
    if (m_GateStates == nullptr || gate < 0 || size_t(gate) >= m_GateStateSize * 8 ||
        gate >= m_OcclusionData->GetGateCount())
        return false;
    uint8_t& bits = m_GateStates[size_t(gate) / 8];
    const uint8_t bit = uint8_t(1u << (unsigned(gate) % 8));
    bits = open ? uint8_t(bits | bit) : uint8_t(bits & ~bit);
    return true;
}

bool SceneCullingState::IsGateOpen(int gate) const
{
    if (m_OcclusionQuery == nullptr || gate < 0 || gate >= m_OcclusionData->GetGateCount())
        return false;
    return m_OcclusionQuery->IsGateOpen(gate);
}

void CreateSceneCullingState()
{
    gSceneCullingState = std::make_unique<SceneCullingState>();
}

void DestroySceneCullingState()
{
    gSceneCullingState.reset();
}

SceneCullingState* GetSceneCullingStatePtr()
{
    return gSceneCullingState.get();
}

SceneCullingState& GetSceneCullingState()
{
    ORVEX_ASSERT(gSceneCullingState != nullptr, "no scene culling state");
    return *gSceneCullingState;
}
