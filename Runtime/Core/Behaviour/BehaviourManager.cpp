#include "Runtime/Core/Behaviour/BehaviourManager.h"

#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Logging/Assert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

void BehaviourListNode::RemoveFromList()
{
    if (m_Next == nullptr)
        return;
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
// Whatever a pass has not reached yet goes back behind what it has run, which
// restores the running order, even when a call leaves by an exception.
struct IterationGuard
{
    BehaviourListNode& running;
    BehaviourListNode iteration;
    explicit IterationGuard(BehaviourListNode& r)
        : running(r)
    {
        BehaviourList::InitSentinel(iteration);
    }
    ~IterationGuard() { BehaviourList::SpliceBack(running, iteration); }
};
} // namespace

template <class CallOperation>
void BaseBehaviourManager::CommonUpdate(CallOperation call)
{
    for (auto& entry : m_Lists)
        BehaviourList::SpliceBack(*entry.second.running, *entry.second.pending);

    // Entries added during the pass do not disturb this walk (map iterators
    // stay valid); their behaviours wait in pending lists anyway.
    for (auto& entry : m_Lists)
    {
        BehaviourListNode& running = *entry.second.running;
        IterationGuard guard(running);
        BehaviourList::SpliceBack(guard.iteration, running);
        while (!BehaviourList::IsEmpty(guard.iteration))
        {
            BehaviourListNode* node = BehaviourList::First(guard.iteration);
            BehaviourList::Append(running, *node);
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
