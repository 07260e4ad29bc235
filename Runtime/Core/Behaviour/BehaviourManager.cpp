#include "Runtime/Core/Behaviour/BehaviourManager.h"

#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Logging/Assert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
// A pass walks each running list in place instead of moving its nodes through
// an iteration list: nothing is relinked per call. Only the pass's integrate
// step appends to running lists (additions go to pending lists), so the walk
// simply runs to the sentinel. The cursor holds the node the walk calls next;
// unlinking that node from inside a call moves the cursor past it. Cursors of
// passes of different managers may nest (a call that runs another manager's
// pass), so they form a chain, innermost first.
struct PassCursor
{
    const BaseBehaviourManager* manager;
    BehaviourListNode* next;
    PassCursor* outer;
};
PassCursor* gPassCursors = nullptr;
} // namespace

void BehaviourListNode::RemoveFromList()
{
    if (m_Next == nullptr)
        return;
    for (PassCursor* cursor = gPassCursors; cursor != nullptr; cursor = cursor->outer)
        if (cursor->next == this)
            cursor->next = m_Next;
    m_Prev->m_Next = m_Next;
    m_Next->m_Prev = m_Prev;
    m_Prev = nullptr;
    m_Next = nullptr;
}

void BehaviourList::InitSentinel(BehaviourListNode& sentinel)
{
    sentinel.m_Prev = &sentinel;
    sentinel.m_Next = &sentinel;
}

void BehaviourList::Append(BehaviourListNode& sentinel, BehaviourListNode& node)
{
    node.RemoveFromList();
    BehaviourListNode* last = sentinel.m_Prev;
    node.m_Prev = last;
    node.m_Next = &sentinel;
    last->m_Next = &node;
    sentinel.m_Prev = &node;
}

void BehaviourList::SpliceBack(BehaviourListNode& to, BehaviourListNode& from)
{
    if (IsEmpty(from))
        return;
    BehaviourListNode* first = from.m_Next;
    BehaviourListNode* last = from.m_Prev;
    BehaviourListNode* tail = to.m_Prev;
    tail->m_Next = first;
    first->m_Prev = tail;
    last->m_Next = &to;
    to.m_Prev = last;
    InitSentinel(from);
}

void BehaviourList::DetachAll(BehaviourListNode& sentinel)
{
    while (!IsEmpty(sentinel))
        sentinel.m_Next->RemoveFromList();
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (auto& entry : m_Lists)
    {
        // Behaviours still linked keep their nodes; they must not point into
        // freed sentinels when they unlink later.
        BehaviourList::DetachAll(*entry.second.running);
        BehaviourList::DetachAll(*entry.second.pending);
        ORVEX_DELETE(entry.second.running, kMemDefault);
        ORVEX_DELETE(entry.second.pending, kMemDefault);
    }
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int executionOrder)
{
    auto it = m_Lists.find(executionOrder);
    if (it == m_Lists.end())
    {
        Lists lists;
        lists.running = ORVEX_NEW(BehaviourListNode, kMemDefault);
        lists.pending = ORVEX_NEW(BehaviourListNode, kMemDefault);
        BehaviourList::InitSentinel(*lists.running);
        BehaviourList::InitSentinel(*lists.pending);
        it = m_Lists.emplace(executionOrder, lists).first;
    }
    BehaviourList::Append(*it->second.pending, node);
}

namespace
{
// Keeps a pass's cursor in the chain for the length of the pass, even when a
// call leaves by an exception (the lists themselves are never out of order).
struct CursorScope
{
    PassCursor cursor;
    explicit CursorScope(const BaseBehaviourManager* manager)
        : cursor{manager, nullptr, gPassCursors}
    {
        gPassCursors = &cursor;
    }
    ~CursorScope() { gPassCursors = cursor.outer; }
    CursorScope(const CursorScope&) = delete;
    CursorScope& operator=(const CursorScope&) = delete;
};

[[maybe_unused]] bool InPassOf(const BaseBehaviourManager* manager)
{
    for (const PassCursor* cursor = gPassCursors; cursor != nullptr; cursor = cursor->outer)
        if (cursor->manager == manager)
            return true;
    return false;
}
} // namespace

template <class CallOperation>
void BaseBehaviourManager::CommonUpdate(CallOperation call)
{
    // A nested pass of the same manager would also call what the outer walk
    // has not reached yet.
    ORVEX_ASSERT(!InPassOf(this), "a behaviour pass does not run from inside one of its own calls");

    for (auto& entry : m_Lists)
        BehaviourList::SpliceBack(*entry.second.running, *entry.second.pending);

    // Entries added during the pass do not disturb this walk (map iterators
    // stay valid); their behaviours wait in pending lists anyway.
    CursorScope scope(this);
    PassCursor& cursor = scope.cursor;
    for (auto& entry : m_Lists)
    {
        BehaviourListNode& running = *entry.second.running;
        cursor.next = BehaviourList::First(running);
        while (cursor.next != &running)
        {
            BehaviourListNode* node = cursor.next;
            // First of a node is the node after it.
            cursor.next = BehaviourList::First(*node);
            call(*node->GetOwner());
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
