#pragma once

// The per-frame passes over behaviours. Each manager keeps, per execution
// order, a running array and a pending array of entries. A pass first moves
// every pending entry onto its running array, then walks the running arrays in
// ascending order, so behaviours may be enabled, disabled, added and destroyed
// from inside the calls: a behaviour that leaves leaves a hole its turn skips,
// and additions wait in the pending arrays for the next pass.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class Behaviour;
class BehaviourListNode;
struct BehaviourSlots;
struct BehaviourEntry;

// A shortcut for a node's pass operation, doing what the owner's operation
// would do right now. Owners set it while they can say so (a script
// behaviour: its script instance and resolved method) and clear it when that
// changes; without it the pass calls the owner's operation.
// run(entries, count) is handed the rest of the array from an entry carrying
// it, so the work common to many calls is done once: it makes the calls of
// entries[0], entries[1], ... while each, read afresh after every call, is a
// hole (skipped) or carries this same run, and returns how many entries it
// went past. RunEachDirect makes such a run from a function for one call.
struct BehaviourDirectCall
{
    size_t (*run)(const BehaviourEntry* entries, size_t count) = nullptr;
    void* object = nullptr;
    const void* method = nullptr;
};

struct BehaviourEntry
{
    BehaviourListNode* node; // null for a hole
    BehaviourDirectCall direct;
};

template <void (*kInvoke)(void* object, const void* method)>
size_t RunEachDirect(const BehaviourEntry* entries, size_t count)
{
    size_t i = 0;
    for (; i < count; ++i)
    {
        const BehaviourEntry current = entries[i];
        if (current.node == nullptr)
            continue;
        if (current.direct.run != &RunEachDirect<kInvoke>)
            break;
        kInvoke(current.direct.object, current.direct.method);
    }
    return i;
}

// The place by which a behaviour sits in one update array; it lives inside the
// behaviour and leaves its array when destroyed.
class BehaviourListNode
{
public:
    explicit BehaviourListNode(Behaviour* owner = nullptr)
        : m_Owner(owner)
    {
    }
    ~BehaviourListNode() { RemoveFromList(); }
    BehaviourListNode(const BehaviourListNode&) = delete;
    BehaviourListNode& operator=(const BehaviourListNode&) = delete;

    bool IsInList() const { return m_Slots != nullptr; }
    void RemoveFromList();
    Behaviour* GetOwner() const { return m_Owner; }
    void SetOwner(Behaviour* owner) { m_Owner = owner; }
    // Takes effect at once, also for a node already in an array.
    void SetDirectCall(const BehaviourDirectCall& call);
    const BehaviourDirectCall& GetDirectCall() const { return m_Direct; }

private:
    friend class BaseBehaviourManager;
    friend struct BehaviourSlots;
    BehaviourSlots* m_Slots = nullptr; // the array holding the node
    uint32_t m_Index = 0;
    Behaviour* m_Owner;
    BehaviourDirectCall m_Direct;
};

// One array of a manager: its entries in calling order. A node that leaves
// turns its entry into a hole; holes are squeezed out when no walk can be over
// the array, keeping the order of the rest.
struct BehaviourSlots
{
    using Entry = BehaviourEntry;
    std::vector<Entry> entries;
    uint32_t holes = 0;

    void Append(BehaviourListNode& node);
    void Remove(BehaviourListNode& node);
    void Compact();
    // Leaves the nodes unlinked without touching the behaviours otherwise.
    void DetachAll();
};

class BaseBehaviourManager
{
public:
    BaseBehaviourManager() = default;
    virtual ~BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    // One pass over every behaviour that was running at its start.
    virtual void Update() = 0;

    // Puts the node at the tail of the pending array of that order (taking it
    // out first), so a behaviour removed and added again runs last in its order.
    void AddBehaviour(BehaviourListNode& node, int executionOrder);
    // Takes the node out of whatever array holds it; nothing for a free node.
    void RemoveBehaviour(BehaviourListNode& node) { node.RemoveFromList(); }

protected:
    template <class CallOperation>
    void CommonUpdate(CallOperation call);

private:
    struct Lists
    {
        BehaviourSlots running;
        BehaviourSlots pending;
    };
    std::map<int, Lists> m_Lists; // ascending execution order; values never move
    bool m_InPass = false;
};

class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Runs Update like BehaviourManager; a separate pass late in the frame.
class UpdateManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();
UpdateManager& GetUpdateManager();

// Made by Behaviour's class initialisation, destroyed by its cleanup, in the
// order Behaviour, Fixed, Late, Update.
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
