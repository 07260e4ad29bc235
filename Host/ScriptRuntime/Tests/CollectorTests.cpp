#include "Host/ScriptRuntime/Tests/TestClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <thread>

namespace RuntimeTests
{
namespace
{
// Counts its live instances, so a test can tell what was freed.
class Node : public Object
{
    ORVEX_SCRIPT_OBJECT(Node, Object)
public:
    static inline std::atomic<int> s_Live{0};
    static inline Ref<Node> s_Root; // a static field: a root of the liveness walk

    Ref<Node> next;
    Ref<Object> other;
    ArrayRef<Ref<Node>> children;
    Tagged tagged;
    int32_t id;

    static Ref<Node> Make(int32_t id)
    {
        Ref<Node> node = New<Node>();
        node->id = id;
        ++s_Live;
        return node;
    }
    ~Node() override
    {
        if (id != 0)
            --s_Live;
    }
};
ORVEX_SCRIPT_CLASS(Node, kGameModule, "", "Node")
{
    c.StaticField("s_Root", &Node::s_Root);
    c.Field("next", &Node::next);
    c.Field("other", &Node::other);
    c.Field("children", &Node::children);
    c.Field("tagged", &Node::tagged);
    c.Field("id", &Node::id);
}

std::set<int32_t> WalkIds(const std::vector<Object*>& roots, bool statics)
{
    std::set<int32_t> ids;
    std::vector<Object*> reported;
    LivenessWalk walk(
        GameLogic::StaticClass(), 1,
        [](Object* const* objects, size_t count, void* user)
        {
            auto* out = static_cast<std::vector<Object*>*>(user);
            out->insert(out->end(), objects, objects + count);
        },
        &reported);
    for (Object* root : roots)
        walk.FromRoot(root);
    if (statics)
        walk.FromStatics();
    for (Object* object : reported)
        ids.insert(static_cast<int32_t>(static_cast<GameLogic*>(object)->speed));
    EXPECT_EQ(ids.size(), reported.size()) << "an object was reported twice";
    return ids;
}
} // namespace

class CollectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Initialize();
        Collect();
        m_StartLive = Node::s_Live.load();
    }
    void TearDown() override { Node::s_Root = nullptr; }
    int Created() const { return Node::s_Live.load() - m_StartLive; }
    int m_StartLive = 0;
};

TEST_F(CollectorTest, CyclesAreReclaimedButLocalsSurvive)
{
    Ref<Node> kept;
    {
        // Garbage: a two-node cycle, a self-cycle, a cycle through an array, and one
        // through a reference inside a value-type field.
        Ref<Node> a = Node::Make(1), b = Node::Make(2);
        a->next = b;
        b->next = a;
        Ref<Node> self = Node::Make(3);
        self->other = self;
        Ref<Node> parent = Node::Make(4);
        parent->children = ArrayRef<Ref<Node>>::New(2);
        parent->children[1] = Node::Make(5);
        parent->children[1]->next = parent;
        Ref<Node> boxed = Node::Make(6);
        boxed->tagged.payload = boxed;

        // Kept: a cycle whose only outside reference is a C++ local.
        kept = Node::Make(7);
        kept->next = Node::Make(8);
        kept->next->next = kept;
    }
    ASSERT_EQ(Created(), 8) << "reference counting alone cannot free cycles";
    CollectStats stats = Collect();
    EXPECT_EQ(Created(), 2);
    EXPECT_EQ(stats.reclaimed, 7u) << "six nodes and the array between two of them";
    EXPECT_EQ(kept->next->next, kept) << "the kept cycle must be intact";
    EXPECT_EQ(kept->next->id, 8);

    // Reachable from a held object through an unlisted path: a local inside a cycle member.
    Ref<Node> only = kept->next;
    kept = nullptr;
    Collect();
    EXPECT_EQ(Created(), 2) << "a cycle held by a local through another member survives";
    EXPECT_EQ(only->next->id, 7);
    only = nullptr;
    Collect();
    EXPECT_EQ(Created(), 0);
}

TEST_F(CollectorTest, HandlesAreRootsAndWeakHandlesClear)
{
    GCHandle weak, strong, pinned;
    {
        Ref<Node> a = Node::Make(1), b = Node::Make(2), c = Node::Make(3);
        a->next = b;
        b->next = a;
        c->other = c;
        weak = NewHandle(a.Get(), HandleKind::Weak);
        strong = NewHandle(c.Get(), HandleKind::Strong);
        pinned = NewHandle(c.Get(), HandleKind::Pinned);
        EXPECT_EQ(GetHandleTarget(weak), a);
    }
    Collect();
    EXPECT_EQ(GetHandleTarget(weak), nullptr) << "weak handle of a collected cycle must read null";
    EXPECT_EQ(Created(), 1) << "the strongly held self-cycle survives";
    ASSERT_TRUE(GetHandleTarget(strong));
    EXPECT_EQ(Cast<Node>(GetHandleTarget(strong))->id, 3);
    FreeHandle(strong);
    Collect();
    EXPECT_EQ(Created(), 1) << "the pinned handle still holds it";
    FreeHandle(pinned);
    Collect();
    EXPECT_EQ(Created(), 0);
    EXPECT_EQ(GetHandleTarget(strong), nullptr) << "a freed handle resolves to null";
    FreeHandle(strong); // stale: ignored
    FreeHandle(weak);

    // A weak handle also clears when plain counting frees its target.
    Ref<Node> single = Node::Make(9);
    GCHandle weakSingle = NewHandle(single.Get(), HandleKind::Weak);
    single = nullptr;
    EXPECT_EQ(GetHandleTarget(weakSingle), nullptr);
    FreeHandle(weakSingle);
    EXPECT_EQ(NewHandle(nullptr, HandleKind::Strong), 0u);
}

// Freed slots are handed out again newest first, each under a new
// generation, so a stale handle never reaches the slot's next target; a stale
// free leaves the free slots as they were.
TEST_F(CollectorTest, FreedHandleSlotsAreReusedNewestFirst)
{
    constexpr GCHandle kIndexMask = (1u << 24) - 1;
    Ref<Node> node = Node::Make(1);
    GCHandle first[3];
    for (GCHandle& handle : first)
        handle = NewHandle(node.Get(), HandleKind::Strong);
    FreeHandle(first[0]);
    FreeHandle(first[2]);
    FreeHandle(first[1]);
    FreeHandle(first[1]); // stale: ignored

    const HandleKind kinds[] = {HandleKind::Strong, HandleKind::Weak, HandleKind::Pinned};
    const int reused[] = {1, 2, 0};
    GCHandle again[3];
    for (int i = 0; i < 3; i++)
    {
        again[i] = NewHandle(node.Get(), kinds[i]);
        SCOPED_TRACE(i);
        EXPECT_EQ(again[i] & kIndexMask, first[reused[i]] & kIndexMask) << "not the newest freed slot";
        EXPECT_NE(again[i], first[reused[i]]) << "a reused slot kept its generation";
        EXPECT_EQ(GetHandleTarget(first[reused[i]]), nullptr) << "a stale handle reads the slot's new target";
        EXPECT_EQ(GetHandleTarget(again[i]), node);
    }
    for (GCHandle handle : again)
        FreeHandle(handle);
    EXPECT_EQ(Created(), 1);
}

// The static fields are read by every walk as they are then, not as the first walk saw them.
TEST_F(CollectorTest, EachLivenessWalkReadsTheStaticFieldsAnew)
{
    const std::pair<float, bool> steps[] = {{11, true}, {12, true}, {0, false}, {13, true}};
    for (const auto& [id, held] : steps)
    {
        Node::s_Root = nullptr;
        if (held)
        {
            Node::s_Root = Node::Make(1);
            Ref<GameLogic> object = New<GameLogic>();
            object->speed = id;
            Node::s_Root->other = object;
        }
        EXPECT_EQ(WalkIds({}, true), held ? std::set<int32_t>{int32_t(id)} : std::set<int32_t>{}) << id;
    }
    Node::s_Root = nullptr;
}

TEST_F(CollectorTest, LivenessWalkReportsExactlyTheReachableObjectsOfTheClass)
{
    auto logic = [](float id)
    {
        Ref<GameLogic> object = New<GameLogic>();
        object->speed = id;
        return object;
    };
    Ref<GameLogic> root = logic(1);
    root->partner = logic(2);
    root->partner->partner = root; // a cycle: each reported once
    Ref<Node> holder = Node::Make(1);
    holder->children = ArrayRef<Ref<Node>>::New(1);
    holder->children[0] = Node::Make(2);
    holder->children[0]->other = logic(3);
    holder->tagged.payload = logic(4);
    Ref<List<Ref<GameLogic>>> list = New<List<Ref<GameLogic>>>();
    list->Add(logic(5));
    holder->next = Node::Make(3);
    holder->next->other = list;
    Ref<GameLogic> unreachable = logic(6);
    Node::s_Root = Node::Make(4);
    Node::s_Root->other = logic(7);

    EXPECT_EQ(WalkIds({root.Get()}, false), (std::set<int32_t>{1, 2}));
    EXPECT_EQ(WalkIds({holder.Get()}, false), (std::set<int32_t>{3, 4, 5}));
    EXPECT_EQ(WalkIds({holder.Get(), root.Get(), nullptr}, true), (std::set<int32_t>{1, 2, 3, 4, 5, 7}));
    EXPECT_EQ(WalkIds({}, true), (std::set<int32_t>{7}));

    // A ring far larger than the walk's first table: each member once, none missed.
    constexpr int kRing = 5000;
    Ref<GameLogic> first = logic(100);
    Ref<GameLogic> last = first;
    for (int i = 1; i < kRing; ++i)
    {
        Ref<GameLogic> next = logic(float(100 + i));
        last->partner = next;
        last = next;
    }
    last->partner = first;
    std::set<int32_t> ring = WalkIds({first.Get(), last.Get()}, false);
    EXPECT_EQ(ring.size(), size_t(kRing));
    EXPECT_EQ(*ring.begin(), 100);
    EXPECT_EQ(*ring.rbegin(), 100 + kRing - 1);
    last->partner = nullptr; // break the ring for counting
}

TEST_F(CollectorTest, LivenessWalkAnswersEachClassByItsOwnBases)
{
    // Objects of every kind in turn along one chain, many times over, with a
    // filter in the middle of a hierarchy: subclasses are reported, bases and
    // unrelated classes never, whatever the walk saw just before.
    struct Case
    {
        const char* kind;
        Ref<Object> (*make)();
        bool reported;
    };
    const Case cases[] = {
        {"the filter's base", [] { return Ref<Object>(New<EngineObject>()); }, false},
        {"the filter itself", [] { return Ref<Object>(New<Behaviour>()); }, true},
        {"a subclass", [] { return Ref<Object>(New<GameLogic>()); }, true},
        {"an unrelated class", [] { return Ref<Object>(New<ShadowString>()); }, false},
        {"a list", [] { return Ref<Object>(New<List<Ref<GameLogic>>>()); }, false},
        {"a string", [] { return Ref<Object>(String::FromUtf8("text")); }, false},
    };
    Ref<Node> head = Node::Make(1);
    Ref<Node> tail = head;
    std::set<const Object*> expected;
    std::vector<std::pair<const Object*, const char*>> kinds;
    for (int round = 0; round < 200; ++round)
        for (const Case& c : cases)
        {
            Ref<Node> next = Node::Make(2);
            next->other = c.make();
            kinds.emplace_back(next->other.Get(), c.kind);
            if (c.reported)
                expected.insert(next->other.Get());
            tail->next = next;
            tail = next;
        }
    std::vector<Object*> reported;
    LivenessWalk walk(
        Behaviour::StaticClass(), 1,
        [](Object* const* objects, size_t count, void* user)
        {
            auto* out = static_cast<std::vector<Object*>*>(user);
            out->insert(out->end(), objects, objects + count);
        },
        &reported);
    walk.FromRoot(head.Get());
    const std::set<const Object*> got(reported.begin(), reported.end());
    EXPECT_EQ(got.size(), reported.size()) << "an object was reported twice";
    for (const auto& [object, kind] : kinds)
        EXPECT_EQ(expected.count(object), got.count(object)) << kind << " misjudged by the filter";
}

TEST_F(CollectorTest, LongChainsAreFreedWithoutDeepRecursion)
{
    {
        Ref<Node> head = Node::Make(1);
        Node* tail = head.Get();
        for (int i = 2; i <= 200000; ++i)
        {
            tail->next = Node::Make(i);
            tail = tail->next.Get();
        }
        tail->next = head; // and a cycle over all of it
    }
    EXPECT_EQ(Created(), 200000);
    CollectStats stats = Collect();
    EXPECT_EQ(stats.reclaimed, 200000u);
    EXPECT_EQ(Created(), 0);
}

TEST_F(CollectorTest, CollectionWhileOtherThreadsMutateKeepsTheirObjects)
{
    constexpr int kWorkers = 3;
    constexpr int kRounds = 300;
    std::atomic<int> finished{0};
    std::atomic<int> broken{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kWorkers; ++t)
    {
        workers.emplace_back(
            [&, t]
            {
                ScopedThreadAttach attach;
                for (int round = 0; round < kRounds; ++round)
                {
                    // A local cycle, rewired while collections run; it must stay whole.
                    Ref<Node> a = Node::Make(100 + t), b = Node::Make(200 + t);
                    a->next = b;
                    b->next = a;
                    for (int i = 0; i < 20; ++i)
                    {
                        Ref<Node> moved = std::move(a->next);
                        a->next = moved;
                        Ref<Node> garbage = Node::Make(300 + t);
                        garbage->other = garbage;
                    }
                    if (a->next != b || b->next != a)
                        ++broken;
                }
                ++finished;
            });
    }
    int collections = 0;
    while (finished.load() < kWorkers)
    {
        Collect();
        ++collections;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(broken.load(), 0) << "a collection cleared a cycle a thread still held (" << collections
                                << " collections)";
    Collect();
    EXPECT_EQ(Created(), 0);
}
// A static reference lets go of its objects after the thread's own
// thread-local state is gone, when the process exits: they are freed all the
// same, and nothing freed is touched.
TEST(CollectorExitTest, StaticReferencesReleasedAtExitFreeTheirObjects)
{
    EXPECT_EXIT(
        {
            static Ref<Node> held = Node::Make(1);
            held->next = Node::Make(2);
            held->next->next = Node::Make(3);
            {
                // A chain released now: the thread's release queue holds storage from here on.
                Ref<Node> chain = Node::Make(4);
                chain->next = Node::Make(5);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
} // namespace RuntimeTests
