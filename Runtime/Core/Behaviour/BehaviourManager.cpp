#include "Runtime/Core/Behaviour/BehaviourManager.h"

#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Logging/Assert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

void BehaviourListNode::RemoveFromList()
{
    if (m_Slots != nullptr)
        m_Slots->Remove(*this);
}

void BehaviourListNode::SetDirectCall(const BehaviourDirectCall& call)
{
    m_Direct = call;
    if (m_Slots != nullptr)
        m_Slots->entries[m_Index].direct = call;
}

void BehaviourSlots::Append(BehaviourListNode& node)
{
    node.m_Slots = this;
    node.m_Index = uint32_t(entries.size());
    entries.push_back(Entry{&node, node.m_Direct});
}

void BehaviourSlots::Remove(BehaviourListNode& node)
{
    // A walk over this array may be under way: leave a hole, move nothing.
    entries[node.m_Index] = Entry{nullptr, {}};
    holes++;
    node.m_Slots = nullptr;
    node.m_Index = 0;
}

void BehaviourSlots::Compact()
{
    if (holes == 0)
        return;
    size_t kept = 0;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i].node == nullptr)
            continue;
        if (kept != i)
        {
            entries[kept] = entries[i];
            entries[kept].node->m_Index = uint32_t(kept);
        }
        kept++;
    }
    entries.resize(kept);
    holes = 0;
}

void BehaviourSlots::DetachAll()
{
    for (Entry& entry : entries)
        if (entry.node != nullptr)
        {
            entry.node->m_Slots = nullptr;
            entry.node->m_Index = 0;
        }
    entries.clear();
    holes = 0;
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    // Behaviours still in an array keep their nodes; they must not point into
    // freed arrays when they leave later.
    for (auto& entry : m_Lists)
    {
        entry.second.running.DetachAll();
        entry.second.pending.DetachAll();
    }
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int executionOrder)
{
    node.RemoveFromList();
    BehaviourSlots& pending = m_Lists[executionOrder].pending;
    // Churn between passes must not grow the array without bound; no walk
    // ever runs over a pending array.
    if (pending.holes > 32 && pending.holes * 2 >= pending.entries.size())
        pending.Compact();
    pending.Append(node);
}

namespace
{
struct PassScope
{
    bool& inPass;
    explicit PassScope(bool& flag)
        : inPass(flag)
    {
        inPass = true;
    }
    ~PassScope() { inPass = false; }
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;
};
} // namespace

template <class CallOperation>
void BaseBehaviourManager::CommonUpdate(CallOperation call)
{
    // A nested pass of the same manager would also call what the outer walk
    // has not reached yet.
    ORVEX_ASSERT(!m_InPass, "a behaviour pass does not run from inside one of its own calls");

    // Integrate. Holes in a running array are squeezed out once they are a
    // fair share of it (moving an entry touches its behaviour's node).
    for (auto& entry : m_Lists)
    {
        BehaviourSlots& running = entry.second.running;
        BehaviourSlots& pending = entry.second.pending;
        if (running.holes * 4 >= running.entries.size())
            running.Compact();
        for (const BehaviourSlots::Entry& added : pending.entries)
            if (added.node != nullptr)
                running.Append(*added.node);
        pending.entries.clear();
        pending.holes = 0;
    }

    // Only integration appends to running arrays (and moves them), so each
    // walk sees exactly the entries present at the start, where they were; it
    // reads each entry afresh, so one emptied by an earlier call is skipped.
    // Orders added during the pass do not disturb the map walk; their
    // behaviours wait in pending arrays anyway.
    PassScope scope(m_InPass);
    for (auto& entry : m_Lists)
    {
        const BehaviourSlots::Entry* entries = entry.second.running.entries.data();
        const size_t count = entry.second.running.entries.size();
        for (size_t i = 0; i < count;)
        {
            const BehaviourSlots::Entry& current = entries[i];
            if (current.node == nullptr)
                i++;
            else if (current.direct.run != nullptr)
            {
                size_t passed = current.direct.run(entries + i, count - i);
                ORVEX_ASSERT(passed > 0, "a direct run makes at least the call it was handed");
                i += passed > 0 ? passed : 1;
            }
            else
            {
                i++;
                call(*current.node->GetOwner());
            }
        }
    }
}

void BehaviourManager::Update()
{
    ORVEX_ASSERT_MAIN_THREAD();
    CommonUpdate([](Behaviour& behaviour) { behaviour.Update(); });
}

void FixedBehaviourManager::Update()
{
    CommonUpdate([](Behaviour& behaviour) { behaviour.FixedUpdate(); });
}

void LateBehaviourManager::Update()
{
    CommonUpdate([](Behaviour& behaviour) { behaviour.LateUpdate(); });
}

void UpdateManager::Update()
{
    CommonUpdate([](Behaviour& behaviour) { behaviour.Update(); });
}

namespace
{
BehaviourManager* gBehaviourManager = nullptr;
FixedBehaviourManager* gFixedBehaviourManager = nullptr;
LateBehaviourManager* gLateBehaviourManager = nullptr;
UpdateManager* gUpdateManager = nullptr;
} // namespace

BehaviourManager& GetBehaviourManager()
{
    return *gBehaviourManager;
}

FixedBehaviourManager& GetFixedBehaviourManager()
{
    return *gFixedBehaviourManager;
}

LateBehaviourManager& GetLateBehaviourManager()
{
    return *gLateBehaviourManager;
}

UpdateManager& GetUpdateManager()
{
    return *gUpdateManager;
}

void CreateBehaviourManagers()
{
    DestroyBehaviourManagers();
    gBehaviourManager = ORVEX_NEW(BehaviourManager, kMemDefault);
    gFixedBehaviourManager = ORVEX_NEW(FixedBehaviourManager, kMemDefault);
    gLateBehaviourManager = ORVEX_NEW(LateBehaviourManager, kMemDefault);
    gUpdateManager = ORVEX_NEW(UpdateManager, kMemDefault);
}

void DestroyBehaviourManagers()
{
    ORVEX_DELETE(gBehaviourManager, kMemDefault);
    ORVEX_DELETE(gFixedBehaviourManager, kMemDefault);
    ORVEX_DELETE(gLateBehaviourManager, kMemDefault);
    ORVEX_DELETE(gUpdateManager, kMemDefault);
    gBehaviourManager = nullptr;
    gFixedBehaviourManager = nullptr;
    gLateBehaviourManager = nullptr;
    gUpdateManager = nullptr;
}
