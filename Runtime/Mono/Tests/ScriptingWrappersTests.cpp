/*
 * Tests the link between native objects and their script wrappers, from the class tables up to
 * single bindings. Class lookups are checked in both directions, then wrapper creation, including
 * two threads racing for one object, and last the records that keep their wrapper through a GC
 * handle. A native object holds its wrapper by a handle, so deleting the object is part of what is
 * tested as well as cleanup.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Mono/ScriptingThreadAttach.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/Tests/ScriptingTestFixture.h"

using namespace ScriptingFacadeTests;

namespace
{
class ScriptingWrappersTest : public ScriptingFixture
{
};

// A handle of 0 means no wrapper exists yet. GetOrCreateManagedHandleObject receives the record's
// address and stores the new handle in it.
struct HandleKeptRecord
{
    uint32_t handle;
    int payload;
};

// A script engine object whose name no native class has until a test registers one.
class LateNative : public EngineObject
{
    ORVEX_SCRIPT_OBJECT(LateNative, EngineObject)
};
} // namespace

ORVEX_SCRIPT_CLASS(LateNative, kTestGameModule, "", "LateNativeStandIn") {}

TEST_F(ScriptingWrappersTest, ClassTablesMapNativeIdsToScriptClasses)
{
    EXPECT_EQ(&Texture2D::StaticClass(), Manager().GetClassForClassID(28));
    // Id 23 has no script class of its own and takes the one of its native base, id 25. The
    // reverse lookup below answers 25 for the same script class.
    EXPECT_EQ(&Renderer::StaticClass(), Manager().GetClassForClassID(23));
    EXPECT_EQ(&EngineObject::StaticClass(), Manager().GetClassForClassID(ClassID(MonoManager)));
    EXPECT_EQ(&AudioOnlyStandIn::StaticClass(), Manager().GetClassForClassID(227));
    // An id outside the table must give null instead of indexing it.
    EXPECT_EQ(nullptr, Manager().GetClassForClassID(-1));

    EXPECT_EQ(25, Manager().GetClassIDForClass(&Renderer::StaticClass()));
    EXPECT_EQ(0, Manager().GetClassIDForClass(&EngineObject::StaticClass()));
    EXPECT_EQ(-1, Manager().GetClassIDForClass(&Node::StaticClass())) << "only direct name matches are listed";
}

TEST_F(ScriptingWrappersTest, ScriptClassToClassIDWalksUpAndChecksScriptness)
{
    struct Case
    {
        const SR::Class* klass;
        int expected;
    };
    // The walk goes up the script bases to the nearest one with a native match. ScriptableObject
    // ends at the MonoBehaviour id, although its script class does not derive from MonoBehaviour;
    // a class outside the engine hierarchy, or null, gives -1.
    const Case cases[] = {
        {&Texture2D::StaticClass(), 28},
        {&ScriptableObject::StaticClass(), ClassID(MonoBehaviour)},
        {&MonoBehaviour::StaticClass(), ClassID(MonoBehaviour)},
        // A behaviour named like the native Transform is not taken for it.
        {&GameTransform::StaticClass(), ClassID(MonoBehaviour)},
        {&SR::String::StaticClass(), -1},
        {nullptr, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ScriptingClassToClassID(c.klass)) << (c.klass ? c.klass->GetFullName() : "null");
}

TEST_F(ScriptingWrappersTest, ScriptClassToClassIDFollowsANativeClassRegisteredAfterALookUp)
{
    const SR::Class& klass = LateNative::StaticClass();
    // This first lookup is needed for the test: it gives the code a chance to remember the answer
    // that the registration below makes outdated.
    ASSERT_EQ(ClassID(Object), ScriptingClassToClassID(&klass)) << "with no native twin, its nearest native base";
    int freeID = -1;
    // Searches for an id without RTTI, so that the new class does not collide with a registered
    // one.
    for (int id = 1; id < kLargestRegisteredClassIDPlusOne && freeID == -1; id++)
        if (Object::ClassIDToRTTI(id) == nullptr)
            freeID = id;
    ASSERT_NE(-1, freeID);
    // The name equals the script name of LateNative, which is what turns the new id into its
    // direct match.
    Object::RegisterClass(freeID, ClassID(Object), "LateNativeStandIn", sizeof(Object), nullptr, true);
    EXPECT_EQ(freeID, ScriptingClassToClassID(&klass))
        << "an answer remembered before the registration outlived the native class table";
}

TEST_F(ScriptingWrappersTest, WrapperIsCreatedOnceAndCarriesTheNativeObject)
{
    Object* texture = NewNative(28);
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(texture);
    ASSERT_NE(nullptr, wrapper);
    EXPECT_EQ(&Texture2D::StaticClass(), &wrapper->GetClass());
    EXPECT_EQ(texture->GetInstanceID(), ScriptingObjectGetInstanceID(wrapper));
    EXPECT_EQ(texture, ScriptingObjectGetNativeObject(wrapper));
    EXPECT_EQ(wrapper, GetOrCreateScriptingWrapper(texture));
    EXPECT_EQ(wrapper, GetScriptingWrapperForInstanceID(texture->GetInstanceID()));
    EXPECT_EQ(nullptr, GetScriptingWrapperForInstanceID(0));

    // The native object's handle keeps the wrapper alive; its destruction lets go.
    ScriptingGCHandle weak = ScriptingGCHandleNewWeak(wrapper);
    // A weak handle does not keep its target alive, so it goes empty once the native object's
    // handle lets the wrapper go.
    DeleteObjectNow(texture);
    EXPECT_FALSE(ScriptingGCHandleGetTarget(weak)) << "destroying the native object must release its wrapper";
    // The weak handle is a resource of its own and is freed even though its target is gone.
    ScriptingGCHandleFree(weak);
}

TEST_F(ScriptingWrappersTest, BehavioursAndClasslessObjectsGetNoWrapper)
{
    EXPECT_EQ(nullptr, GetOrCreateScriptingWrapper(nullptr));
    Object* behaviour = NewNative(ClassID(MonoBehaviour));
    ASSERT_NE(nullptr, behaviour);
    EXPECT_EQ(nullptr, GetOrCreateScriptingWrapper(behaviour));
    DeleteObjectNow(behaviour);
}

TEST_F(ScriptingWrappersTest, RacingThreadsEndWithOneBinding)
{
    // Whether the two calls overlap depends on timing, so one round would prove little.
    constexpr int kRounds = 200;
    for (int round = 0; round < kRounds; round++)
    {
        Object* texture = NewNative(28);
        std::atomic<int> ready{0};
        ScriptingObjectPtr seen[2] = {nullptr, nullptr};
        std::thread threads[2];
        for (int t = 0; t < 2; t++)
        {
            threads[t] = std::thread(
                [&, t]
                {
                    // A new thread has to be attached before it touches script objects; the scope
                    // detaches it again when the lambda ends.
                    ScopedScriptingThreadAttach attach;
                    ready.fetch_add(1);
                    // Spins without yielding so that both threads reach the call below as close
                    // together as possible.
                    while (ready.load() < 2)
                    {
                    }
                    // Each thread writes its own slot and the main thread reads after the joins,
                    // so no lock is needed.
                    seen[t] = GetOrCreateScriptingWrapper(texture);
                });
        }
        for (std::thread& thread : threads)
            thread.join();
        ASSERT_NE(nullptr, seen[0]);
        ASSERT_EQ(seen[0], seen[1]) << "round " << round << ": two wrappers for one object";
        ASSERT_EQ(ToEngineScriptingObject(seen[0]), texture->GetCachedScriptingObject());
        // A count of 1 also shows that neither thread left a reference behind.
        ASSERT_EQ(1u, seen[0]->GetRefCount()) << "only the native object's handle holds the winner";
        DeleteObjectNow(texture);
    }
}

TEST_F(ScriptingWrappersTest, LockedCreationKeepsAnExistingBinding)
{
    Object* texture = NewNative(28);
    ScriptingObjectRef first = ScriptingObjectNew(&Texture2D::StaticClass());
    ScriptingObjectRef second = ScriptingObjectNew(&Texture2D::StaticClass());
    EXPECT_EQ(first.Get(), CreateScriptingWrapperLocked(first.Get(), texture));
    // The object is bound to the first wrapper already, so the call returns that one and ignores
    // the candidate passed in.
    EXPECT_EQ(first.Get(), CreateScriptingWrapperLocked(second.Get(), texture));
    EXPECT_EQ(0, ScriptingObjectGetInstanceID(second.Get())) << "the loser must stay unbound";
    DeleteObjectNow(texture);
}

TEST_F(ScriptingWrappersTest, HandleKeptRecordReusesLiveWrapperAndReplacesDeadOne)
{
    HandleKeptRecord record{0, 5};
    ScriptingObjectPtr wrapper = GetOrCreateManagedHandleObject(&record, &TrackedReference::StaticClass());
    ASSERT_NE(nullptr, wrapper);
    EXPECT_NE(0u, record.handle);
    EXPECT_EQ(&record, static_cast<TrackedReference*>(wrapper)->m_Ptr);
    EXPECT_EQ(wrapper, GetOrCreateManagedHandleObject(&record, &TrackedReference::StaticClass()));

    // A handle whose target is gone (freed elsewhere) is dropped and replaced.
    ScriptingGCHandleFree(record.handle);
    ScriptingObjectPtr replacement = GetOrCreateManagedHandleObject(&record, &TrackedReference::StaticClass());
    ASSERT_NE(nullptr, replacement);
    EXPECT_EQ(replacement, ScriptingGCHandleGetTarget(record.handle).Get());
    // The record is a plain local with no destructor, so the test frees its handle itself.
    ScriptingGCHandleFree(record.handle);

    EXPECT_EQ(nullptr, GetOrCreateManagedHandleObject(nullptr, &TrackedReference::StaticClass()));
    HandleKeptRecord other{0, 0};
    // Node begins with the counted reference next, whereas TrackedReference begins with the raw
    // pointer m_Ptr. Writing the record's address into a counted slot would have it treated as a
    // script object, so the call refuses and leaves the handle at 0.
    EXPECT_EQ(nullptr, GetOrCreateManagedHandleObject(&other, &Node::StaticClass()))
        << "a class whose first field is a counted reference cannot point back at the record";
    EXPECT_EQ(0u, other.handle);
}
