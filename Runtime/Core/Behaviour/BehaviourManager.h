#pragma once

// The per-frame passes over behaviours. Each manager keeps, per execution
// order, a running list and a pending list. A pass first moves every pending
// list onto its running list, then walks the running lists in ascending order
// through a private iteration list, so behaviours may be enabled, disabled,
// added and destroyed from inside the calls; additions wait for the next pass.
// Main thread only.

#include <map>

class Behaviour;

// The link by which a behaviour sits in one update list; it lives inside the
// behaviour. Unlinked when both links are null. A list is a circular chain
// around a sentinel node (owner null); empty when the sentinel points to itself.
class BehaviourListNode
{
public:
    explicit BehaviourListNode(Behaviour* owner = nullptr)
        : m_Owner(owner)
    {
    }
    // A node never outlives its place in a list.
    ~BehaviourListNode() { RemoveFromList(); }
    BehaviourListNode(const BehaviourListNode&) = delete;
    BehaviourListNode& operator=(const BehaviourListNode&) = delete;

    bool IsInList() const { return m_Next != nullptr; }
    void RemoveFromList();
    Behaviour* GetOwner() const { return m_Owner; }
    void SetOwner(Behaviour* owner) { m_Owner = owner; }

private:
    friend class BehaviourList;
    BehaviourListNode* m_Prev = nullptr;
    BehaviourListNode* m_Next = nullptr;
    Behaviour* m_Owner;
};

// Operations on a list given by its sentinel; the sentinel may live anywhere
// (the heap for a manager's lists, the stack for a pass's iteration list).
class BehaviourList
{
public:
    static void InitSentinel(BehaviourListNode& sentinel);
    static bool IsEmpty(const BehaviourListNode& sentinel) { return sentinel.m_Next == &sentinel; }
    static BehaviourListNode* First(const BehaviourListNode& sentinel) { return sentinel.m_Next; }
    static void Append(BehaviourListNode& sentinel, BehaviourListNode& node);
    // Moves every node of `from`, in order, to the tail of `to`; `from` ends empty.
    static void SpliceBack(BehaviourListNode& to, BehaviourListNode& from);
    // Unlinks every node without touching the behaviours otherwise.
    static void DetachAll(BehaviourListNode& sentinel);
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

    // Puts the node at the tail of the pending list of that order (unlinking it
    // first), so a behaviour removed and added again runs last in its order.
    void AddBehaviour(BehaviourListNode& node, int executionOrder);
    // Unlinks the node from whatever list holds it; nothing for an unlinked node.
    void RemoveBehaviour(BehaviourListNode& node) { node.RemoveFromList(); }

protected:
    template <class CallOperation>
    void CommonUpdate(CallOperation call);

private:
    struct Lists
    {
        BehaviourListNode* running;
        BehaviourListNode* pending;
    };
    std::map<int, Lists> m_Lists; // ascending execution order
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
