/*
 * Exercises the object registry through its public calls: how instance ids are handed out, how
 * objects enter and leave the id lookup, what class and name queries answer, how lazy references
 * resolve, and how events, shared names and callback lists behave. Most tests create objects by
 * class id, look them up by instance id and then delete them; an object that was refused a
 * registry entry is mostly destructed and freed directly instead. Class table, registry and id
 * counter belong to the whole process, so tests measure against a baseline, pick ids of their own,
 * or skip when the process is no longer fresh.
 */
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include "Runtime/Core/BaseClasses/CallbackList.h"
#include "Runtime/Core/BaseClasses/InstanceIDRegistration.h"
#include "Runtime/Core/BaseClasses/ObjectWalk.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/BaseClasses/RefCountedName.h"
#include "Runtime/Core/BaseClasses/Tests/ObjectTestFixture.h"
#include "Runtime/Core/Transform/Transform.h"

using namespace ObjectTests;

namespace
{
// Id 0 asks for a fresh runtime id; the tests below see these as negative even numbers going down
// in steps of 2.
Object* NewObject(int classID)
{
    return Object::CreateObjectOfClass(classID, 0, kMemBaseObject, kCreateObjectDefault);
}
} // namespace

// Needs a process in which no object was made yet (CTest runs it in one of its own).
TEST_F(ObjectTest, RuntimeIDsCountDownFromMinus12AndJumpAfterTheReset)
{
    // The exact ids below hold only from an untouched start: destroy generation 1 and not one
    // registered object of any class.
    if (GetObjectDestroyGeneration() != 1 || Object::FindInstanceIDsOfClass(ClassID(Object), nullptr, false) != 0)
        GTEST_SKIP() << "objects were made earlier in this process";
    Object* a = NewObject(ClassID(EditorExtension));
    Object* b = NewObject(ClassID(EditorExtension));
    // Steps of 2 keep ids even, which leaves bit 0 free to mark an unresolved reference word.
    EXPECT_EQ(-12, a->GetInstanceID());
    EXPECT_EQ(-14, b->GetInstanceID());

    // Abstract and unused ids produce nothing and use up no id.
    EXPECT_EQ(nullptr, Object::CreateObjectOfClass(ClassID(LevelGameManager), 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(nullptr, Object::CreateObjectOfClass(7, 0, kMemBaseObject, kCreateObjectDefault));
    // Neither refused call took a number, so -14 is followed directly by -16.
    EXPECT_EQ(-16, NewObject(ClassID(EditorExtension))->GetInstanceID());

    // Without the reset the next id would be -18. The jump goes downwards, away from the ids
    // already in use.
    ResetRuntimeInstanceIDCounter();
    EXPECT_EQ(-10002, NewObject(ClassID(EditorExtension))->GetInstanceID());

    // A counter already below the reset value stays where it is.
    Object* last = nullptr;
    // Ids fall by 2 from -10002, so the loop stops exactly at -20000, and the next object must get
    // -20002 whether or not the reset is called.
    while (last == nullptr || last->GetInstanceID() > -20000)
        last = NewObject(ClassID(EditorExtension));
    ResetRuntimeInstanceIDCounter();
    EXPECT_EQ(-20002, NewObject(ClassID(EditorExtension))->GetInstanceID());
}

// Class id, memory label, hide flags and persistent flag are kept together in the header, so the
// test writes some of them and reads the others back to catch a write that spills over.
TEST_F(ObjectTest, NewObjectCarriesClassIDLabelAndFlagsInItsHeader)
{
    Object* obj = Object::CreateObjectOfClass(ClassID(GameObject), 0, kMemResource, kCreateObjectDefault);
    EXPECT_EQ(ClassID(GameObject), obj->GetClassID());
    EXPECT_EQ(kMemResource, obj->GetMemoryLabel());
    EXPECT_EQ(0, obj->GetInstanceID() & 1);
    EXPECT_LT(obj->GetInstanceID(), 0);
    EXPECT_STREQ("GameObject", obj->GetClassName());

    // Hide flags are four bits wide: 0xFF is cut down to 0xF instead of running into the bits
    // beside them.
    obj->SetHideFlags(0xFF);
    EXPECT_EQ(0xF, obj->GetHideFlags());
    obj->SetPersistentFlag(true);
    EXPECT_TRUE(obj->IsPersistent());
    // Neither touched the class or label bits.
    EXPECT_EQ(ClassID(GameObject), obj->GetClassID());
    EXPECT_EQ(kMemResource, obj->GetMemoryLabel());
    // Clearing the persistent flag must leave the hide flags as they were set before it.
    obj->SetPersistentFlag(false);
    EXPECT_FALSE(obj->IsPersistent());
    EXPECT_EQ(0xF, obj->GetHideFlags());
    DeleteObjectNow(obj);
}

// With kCreateObjectFromNonMainThread the object carries its id at once but is not entered in the
// lookup. RegisterInstanceIDLocked makes it visible as a separate step.
TEST_F(ObjectTest, LoadingThreadObjectIsInvisibleUntilRegistered)
{
    Object* t = Object::CreateObjectOfClass(ClassID(Transform), 1234, kMemBaseObject, kCreateObjectFromNonMainThread);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(ClassID(Transform), t->GetClassID());
    EXPECT_EQ(1234, t->GetInstanceID());
    EXPECT_EQ(nullptr, FindObjectByInstanceID(1234));
    RegisterInstanceIDLocked(t);
    EXPECT_EQ(t, FindObjectByInstanceID(1234));

    // A second registration of the same id keeps the first entry.
    Object* other =
        Object::CreateObjectOfClass(ClassID(Transform), 1234, kMemBaseObject, kCreateObjectFromNonMainThread);
    RegisterInstanceIDLocked(other);
    EXPECT_EQ(t, FindObjectByInstanceID(1234));
    // The entry for 1234 belongs to t, so t takes the normal delete path. The refused object has
    // no entry to remove and is destructed and freed directly.
    DeleteObjectNow(t);
    Object::DestructAndFree(other);
}

// The factories are called without an id; the range call then numbers the objects firstID + 2 * i,
// here 60000, 60002, 60004 and 60006.
TEST_F(ObjectTest, RangeRegistrationNumbersAndRegistersABatch)
{
    const int firstID = 60000;
    const int classes[] = {ClassID(GameObject), ClassID(Transform), ClassID(GameObject), ClassID(Transform)};
    std::vector<Object*> batch;
    for (int classID : classes)
        batch.push_back(Object::ClassIDToRTTI(classID)->factory(kMemBaseObject, kCreateObjectFromNonMainThread));
    // The second id is taken already: that entry stays.
    Object* holder =
        Object::CreateObjectOfClass(ClassID(GameObject), firstID + 2, kMemBaseObject, kCreateObjectDefault);

    // The result counts the entries made, not the objects passed: four objects less the one
    // refused for 60002 gives 3.
    EXPECT_EQ(3u, RegisterInstanceIDRange(batch.data(), firstID, batch.size()));
    for (size_t i = 0; i < batch.size(); i++)
    {
        // The refused object is still numbered and keeps its class; just the lookup answers with
        // the earlier holder.
        EXPECT_EQ(firstID + 2 * int(i), batch[i]->GetInstanceID());
        EXPECT_EQ(classes[i], batch[i]->GetClassID());
        EXPECT_EQ(i == 1 ? holder : batch[i], FindObjectByInstanceID(firstID + 2 * int(i)));
    }
    // 60008 is one step past the batch and must have no entry.
    EXPECT_EQ(nullptr, FindObjectByInstanceID(firstID + 2 * int(batch.size())));

    // The refused object is freed on its own and holder takes its slot, so the loop below deletes
    // exactly the four objects that own the ids.
    Object::DestructAndFree(batch[1]);
    batch[1] = holder;
    for (Object* obj : batch)
        DeleteObjectNow(obj);
    for (size_t i = 0; i < batch.size(); i++)
        EXPECT_EQ(nullptr, FindObjectByInstanceID(firstID + 2 * int(i)));
}

// A class counts as derived from itself. Ids without a class, such as 7 and -1, and a base id of
// 5000 answer false instead of failing.
TEST_F(ObjectTest, DerivationQueriesFollowTheBaseChain)
{
    struct Case
    {
        int derived, base;
        bool expected;
    } cases[] = {
        {ClassID(Texture2D), ClassID(Texture), true},
        {ClassID(Texture2D), ClassID(NamedObject), true},
        {ClassID(Texture2D), ClassID(EditorExtension), true},
        {ClassID(Texture2D), ClassID(Object), true},
        {ClassID(Texture2D), ClassID(Texture2D), true},
        {ClassID(Texture), ClassID(Texture2D), false},
        {ClassID(Transform), ClassID(Component), true},
        {ClassID(GameObject), ClassID(Component), false},
        {7, ClassID(Object), false},
        {ClassID(BoxCollider), ClassID(Component), false},
        {-1, ClassID(Object), false},
        {ClassID(Texture2D), 5000, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Object::IsDerivedFromClassID(c.derived, c.base)) << c.derived << " from " << c.base;

    // With true the result leaves out Texture itself and has four classes; with false Texture
    // comes first and makes it five. The comparison of whole vectors also fixes the order.
    std::vector<int> concrete;
    Object::FindAllDerivedClasses(ClassID(Texture), concrete, true);
    EXPECT_EQ((std::vector<int>{ClassID(Texture2D), ClassID(RenderTexture), ClassID(Cubemap), ClassID(Texture3D)}),
              concrete);
    std::vector<int> all;
    Object::FindAllDerivedClasses(ClassID(Texture), all, false);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(ClassID(Texture), all.front());
    EXPECT_EQ(5u, all.size());
}

// The queries have different answers for an unknown class: null for the RTTI, empty text for the
// name, 0 for the superclass and -1 for a name lookup.
TEST_F(ObjectTest, RegistryAnswersForUnknownClasses)
{
    EXPECT_EQ(nullptr, Object::ClassIDToRTTI(7));
    EXPECT_EQ("", Object::ClassIDToString(7));
    EXPECT_EQ(0, Object::GetSuperClassID(7));
    EXPECT_EQ(-1, Object::StringToClassID("NoSuchClass"));
    EXPECT_EQ(ClassID(TagManager), Object::StringToClassID(std::string("TagManager")));

    // Bases registered on demand.
    Object::RTTI* input = Object::ClassIDToRTTI(ClassID(InputManager));
    ASSERT_NE(nullptr, input);
    EXPECT_EQ(ClassID(GlobalGameManager), Object::GetSuperClassID(ClassID(InputManager)));
    Object::RTTI* root = Object::ClassIDToRTTI(ClassID(Object));
    ASSERT_NE(nullptr, root);
    EXPECT_TRUE(root->isAbstract);
    EXPECT_EQ(nullptr, root->base);
    // The root answers 0 just as the unknown id 7 does, so a superclass of 0 does not tell the two
    // apart.
    EXPECT_EQ(0, Object::GetSuperClassID(ClassID(Object)));

    // The first registration of an id wins, silently.
    Object::RegisterClass(ClassID(InputManager), ClassID(Object), "Impostor", 8, nullptr, true);
    EXPECT_EQ("InputManager", Object::ClassIDToString(ClassID(InputManager)));
    // The refused registration must not leave its name in the name lookup either.
    EXPECT_EQ(-1, Object::StringToClassID("Impostor"));
}

// A lookup must go by the characters and not by the address, since the same buffer holds another
// name in the next round.
TEST_F(ObjectTest, NameLookupsInARowEachAnswerForTheirOwnText)
{
    // One buffer rewritten between lookups, as a caller reusing a name buffer does.
    char buffer[32];
    struct Case
    {
        const char* text;
        int expected;
    };
    // Repeats, near misses one letter longer or shorter, and misses between hits are mixed so that
    // an answer carried over from the previous lookup shows up as a wrong one.
    const Case cases[] = {
        {"Transform", ClassID(Transform)},
        {"Transform", ClassID(Transform)},
        {"GameObject", ClassID(GameObject)},
        {"Transform", ClassID(Transform)},
        {"Transforms", -1},
        {"Transfor", -1},
        {"Transform", ClassID(Transform)},
        {"", -1},
        {"TagManager", ClassID(TagManager)},
        {"NoSuchClass", -1},
        {"TagManager", ClassID(TagManager)},
    };
    for (const Case& c : cases)
    {
        std::snprintf(buffer, sizeof(buffer), "%s", c.text);
        EXPECT_EQ(c.expected, Object::StringToClassID(buffer)) << "'" << c.text << "' from a reused buffer";
        // The same text from a different address, asked straight after, must give the same answer.
        EXPECT_EQ(c.expected, Object::StringToClassID(c.text)) << "'" << c.text << "'";
    }
    // A null name is a miss like any unknown one.
    EXPECT_EQ(-1, Object::StringToClassID(nullptr));

    // Another thread's lookups leave this thread's answers alone.
    EXPECT_EQ(ClassID(Transform), Object::StringToClassID("Transform"));
    int otherAnswer = 0;
    std::thread other([&] { otherAnswer = Object::StringToClassID("GameObject"); });
    // The join comes before otherAnswer is read, so a plain int is enough to pass the result
    // between the threads.
    other.join();
    EXPECT_EQ(ClassID(GameObject), otherAnswer);
    EXPECT_EQ(ClassID(Transform), Object::StringToClassID("Transform"));
}

// When a name is registered again under another id, the name lookup must move to the new id, even
// if the old answer was given a moment ago.
TEST_F(ObjectTest, ANameRegisteredAgainIsLookedUpUnderItsNewID)
{
    // Ids far above every real class; registrations cannot be undone, so the
    // name is one no other test asks for.
    constexpr int kFirstID = 4001;
    constexpr int kSecondID = 4003;
    // On a repeat the name would already answer 4003, so the first check against 4001 could not
    // hold.
    if (Object::ClassIDToRTTI(kFirstID) != nullptr)
        GTEST_SKIP() << "registered by an earlier run in this process";
    Object::RegisterClass(kFirstID, ClassID(Object), "RenamedLookupProbe", 8, nullptr, true);
    // Asked twice, so that both a first and a repeated lookup have answered 4001 before the name
    // moves.
    EXPECT_EQ(kFirstID, Object::StringToClassID("RenamedLookupProbe"));
    EXPECT_EQ(kFirstID, Object::StringToClassID("RenamedLookupProbe"));
    Object::RegisterClass(kSecondID, ClassID(Object), "RenamedLookupProbe", 8, nullptr, true);
    EXPECT_EQ(kSecondID, Object::StringToClassID("RenamedLookupProbe"));
}

// The callbacks add different amounts, so the total tells who ran: 1 for the first, 10 for the
// second, 11 for both.
static int gCallbackHits = 0;
static void FirstCallback()
{
    gCallbackHits += 1;
}
static void SecondCallback()
{
    gCallbackHits += 10;
}

TEST_F(ObjectTest, ClassCallbacksRegisteredTwiceReportAndTheLaterWin)
{
    // Class callbacks cannot be unregistered, so a second run would see 200 taken.
    static bool ranInThisProcess = false;
    if (ranInThisProcess)
        GTEST_SKIP() << "class 200's callbacks stay registered; this needs a fresh process";
    ranInThisProcess = true;
    LogCapture log;
    // The second call for the same class id logs a message and still replaces the first callback.
    RegisterClassCallbacks(200, FirstCallback, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(200, SecondCallback, nullptr, nullptr, nullptr);
    const CapturedLog* entry = log.Find("ClassID: 200 is already registered. ClassID's have to be unique");
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(0x8011u, entry->mode);
    // Zeroed here so that the total counts the calls made by InitializeAllClasses alone.
    gCallbackHits = 0;
    // Running the register phase again is harmless: registered classes stay as they are.
    Object::InitializeAllClasses();
    // Ten means SecondCallback ran exactly once and FirstCallback not at all.
    EXPECT_EQ(10, gCallbackHits);
    EXPECT_TRUE(Object::IsDerivedFromClassID(ClassID(Texture2D), ClassID(Texture)));
}

TEST_F(ObjectTest, FindInstanceIDsOfClassCountsAndSorts)
{
    // Counts are checked relative to this baseline, so objects that are already alive do not
    // disturb the test. A null output vector asks for the count alone.
    int before = Object::FindInstanceIDsOfClass(ClassID(Object), nullptr, false);
    EXPECT_EQ(before, Object::FindObjectsOfClass(ClassID(Object), nullptr, false));
    int transformsBefore = Object::FindInstanceIDsOfClass(ClassID(Transform), nullptr, false);
    GameObject& a = MakeGameObject("a");
    GameObject& b = MakeGameObject("b");
    // Each game object and its transform.
    EXPECT_EQ(before + 4, Object::FindInstanceIDsOfClass(ClassID(Object), nullptr, false));

    // The vector starts with one entry to show that results are appended and that the sort takes
    // in what was there before. The return value counts just the ids found: with no earlier
    // transforms it is 2 while the size is 3.
    std::vector<int> ids{12345};
    EXPECT_EQ(transformsBefore + 2, Object::FindInstanceIDsOfClass(ClassID(Transform), &ids, true));
    ASSERT_EQ(size_t(transformsBefore + 3), ids.size());
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_NE(ids.end(), std::find(ids.begin(), ids.end(), a.GetTransform().GetInstanceID()));
    EXPECT_NE(ids.end(), std::find(ids.begin(), ids.end(), b.GetTransform().GetInstanceID()));
}

// A class query reads the registry's lists of each class; whatever road an
// object took into the registry (made at run time, a loaded batch, a range,
// refused for a taken id) and out of it again, the query must give what a walk
// over every registered object gives, in the same order.
TEST_F(ObjectTest, ClassQueriesGiveWhatAWalkOverEveryObjectGives)
{
    // Forty objects with the classes in turn: 14 game objects, 13 transforms and 13 editor
    // extensions.
    std::vector<Object*> made;
    for (int i = 0; i < 40; i++)
        made.push_back(NewObject(i % 3 == 0   ? ClassID(GameObject)
                                 : i % 3 == 1 ? ClassID(Transform)
                                              : ClassID(EditorExtension)));
    // A batch of loaded objects, one of whose ids is held by a live object.
    Object* holder = Object::CreateObjectOfClass(ClassID(EditorExtension), 81004, kMemBaseObject, kCreateObjectDefault);
    // The pointer sits inside a record so that the batch call is used the way a loader uses it,
    // with a stride.
    struct Record
    {
        Object* object;
    };
    std::vector<Record> loaded;
    // Six ids: 81000, 81004 and 81008 are multiples of 4 and become transforms, the other three
    // game objects. The one for 81004 will be refused, as holder has that id.
    for (int id = 81000; id <= 81010; id += 2)
        loaded.push_back(Record{Object::CreateObjectOfClass(id % 4 == 0 ? ClassID(Transform) : ClassID(GameObject), id,
                                                            kMemBaseObject, kCreateObjectFromNonMainThread)});
    RegisterLoadedInstanceIDs(&loaded[0].object, loaded.size(), sizeof(Record));
    // A range far from the others, so that its ids open chunks of their own.
    std::vector<Object*> range;
    for (int i = 0; i < 5; i++)
        range.push_back(Object::ClassIDToRTTI(i % 2 == 0 ? ClassID(Transform) : ClassID(GameObject))
                            ->factory(kMemBaseObject, kCreateObjectFromNonMainThread));
    // The ids 9000000 to 9000008 are free, so all five objects are entered.
    EXPECT_EQ(5u, RegisterInstanceIDRange(range.data(), 9000000, range.size()));
    // Some go again, from the middle of their classes' lists.
    for (size_t i = 5; i < made.size(); i += 7)
    {
        // Indices 5, 12, 19, 26 and 33 go, which touches all three classes. The null marks them so
        // that the cleanup does not delete them twice.
        DeleteObjectNow(made[i]);
        made[i] = nullptr;
    }

    // Builds the expected answer the slow way: take the list of all objects and keep those that
    // derive from the class, without changing their order.
    auto walk = [](int classID)
    {
        std::vector<Object*> all, of;
        Object::FindObjectsOfClass(ClassID(Object), &all, false);
        for (Object* obj : all)
            if (obj->IsDerivedFrom(classID))
                of.push_back(obj);
        return of;
    };
    // The set mixes the root, base classes and classes with objects of their own. No Texture2D is
    // made here, so that query has nothing new to find.
    for (int classID : {ClassID(Object), ClassID(Transform), ClassID(GameObject), ClassID(Component),
                        ClassID(EditorExtension), ClassID(Texture2D)})
    {
        SCOPED_TRACE(Object::ClassIDToString(classID));
        const std::vector<Object*> expected = walk(classID);
        // A count alone reads the lists' sizes.
        EXPECT_EQ(int(expected.size()), Object::FindInstanceIDsOfClass(classID, nullptr, false));
        EXPECT_EQ(int(expected.size()), Object::FindObjectsOfClass(classID, nullptr, false));
        std::vector<Object*> objects;
        EXPECT_EQ(int(expected.size()), Object::FindObjectsOfClass(classID, &objects, false));
        EXPECT_EQ(expected, objects);
        // Objects come in registry order but the id query is asked to sort, so the expected ids
        // are sorted before the comparison.
        std::vector<int> ids, expectedIDs;
        for (Object* obj : expected)
            expectedIDs.push_back(obj->GetInstanceID());
        std::sort(expectedIDs.begin(), expectedIDs.end());
        EXPECT_EQ(int(expected.size()), Object::FindInstanceIDsOfClass(classID, &ids, true));
        EXPECT_EQ(expectedIDs, ids);
    }
    // The list of every object holds each once, in the same order (the
    // unused-asset collection destroys in it), after what the list held.
    std::vector<Object*> listed{nullptr};
    AppendRegisteredObjects(listed);
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(nullptr, listed.front());
    EXPECT_EQ(walk(ClassID(Object)), std::vector<Object*>(listed.begin() + 1, listed.end()));

    for (Object* obj : made)
        if (obj != nullptr)
            DeleteObjectNow(obj);
    for (Record& r : loaded)
    {
        // This record was refused its id, which belongs to holder. It is freed directly, and
        // holder is deleted separately below.
        if (r.object->GetInstanceID() == 81004)
            Object::DestructAndFree(r.object);
        else
            DeleteObjectNow(r.object);
    }
    for (Object* obj : range)
        DeleteObjectNow(obj);
    DeleteObjectNow(holder);
    // Compared once more after the cleanup, because taking entries out changes the class lists as
    // much as putting them in.
    for (int classID : {ClassID(Transform), ClassID(GameObject), ClassID(EditorExtension)})
    {
        std::vector<Object*> objects;
        Object::FindObjectsOfClass(classID, &objects, false);
        EXPECT_EQ(walk(classID), objects);
    }
}

// ---------------------------------------------------------------------------
// Lookups and lazy references

TEST_F(ObjectTest, DereferenceOfZeroAndNegativeLoadsNothing)
{
    // Id 0 stands for no object, and negative ids are the ones handed out at run time. Neither may
    // lead to a load.
    EXPECT_EQ(nullptr, DereferenceInstanceID(0));
    EXPECT_EQ(nullptr, LoadObjectByInstanceID(-12));
    EXPECT_EQ(nullptr, LoadObjectByInstanceID(0));
    EXPECT_FALSE(IsObjectAvailable(0));
}

TEST_F(ObjectTest, UnresolvedWordHoldsTheIDWithBitZeroSet)
{
    // The word is the id with its lowest bit set: -12 | 1 is -11 and 10000 | 1 is 10001. Ids are
    // even, so clearing that bit gives the id back.
    EXPECT_EQ(intptr_t(-11), LazyReferenceFromInstanceID(-12));
    EXPECT_EQ(-12, InstanceIDFromLazyReference(-11));
    EXPECT_EQ(intptr_t(10001), LazyReferenceFromInstanceID(10000));
    // Zero is the exception: it stays 0 instead of becoming 1, so a null reference remains a zero
    // word.
    EXPECT_EQ(0, LazyReferenceFromInstanceID(0));

    Object* obj = NewObject(ClassID(EditorExtension));
    PPtr<EditorExtension> ref;
    // The reference now knows the id but has no pointer, so Resolve has to find the object through
    // the registry.
    ref.SetUnresolvedWord(LazyReferenceFromInstanceID(obj->GetInstanceID()));
    EXPECT_EQ(obj->GetInstanceID(), ref.GetInstanceID());
    EXPECT_EQ(obj, ref.Resolve());
    // Resolving must not change what the reference reports as its unresolved word.
    EXPECT_EQ(LazyReferenceFromInstanceID(obj->GetInstanceID()), ref.GetUnresolvedWord());
    DeleteObjectNow(obj);
}

TEST_F(ObjectTest, ResolvedReferenceDoesNotDangleAfterItsTargetIsDestroyed)
{
    GameObject& go = MakeGameObject("target");
    PPtr<GameObject> ref(&go);
    PPtr<Object> untyped = PPtr<Object>::FromInstanceID(go.GetInstanceID());
    // Both references are resolved once before the destroy, so a pointer remembered from here
    // would be stale afterwards.
    ASSERT_EQ(&go, ref.Resolve());
    ASSERT_EQ(static_cast<Object*>(&go), untyped.Resolve());
    // Read now, because go must not be touched once it is destroyed.
    const int id = go.GetInstanceID();

    DestroyObjectWithChecks(&go);
    // A new object may reuse the freed storage; the reference must not follow it.
    GameObject& reuse = MakeGameObject("reuse");
    (void)reuse;
    EXPECT_EQ(nullptr, ref.Resolve());
    EXPECT_EQ(nullptr, static_cast<GameObject*>(ref));
    EXPECT_EQ(nullptr, untyped.Resolve());
    // The reference keeps the id of its lost target. It therefore resolves to null without being a
    // null reference itself.
    EXPECT_EQ(id, ref.GetInstanceID());
    EXPECT_FALSE(ref.IsNull());
}

TEST_F(ObjectTest, ReferenceOfAnotherClassResolvesToNull)
{
    GameObject& go = MakeGameObject("go");
    // The id belongs to a live GameObject, so the lookup succeeds and the class check has to turn
    // it down. Without that check the caller would get a Transform pointer to something else.
    PPtr<Transform> wrong = PPtr<Transform>::FromInstanceID(go.GetInstanceID());
    EXPECT_EQ(nullptr, wrong.Resolve());
    EXPECT_STREQ("PPtr<Transform>", PPtr<Transform>::GetTypeString());
    EXPECT_STREQ("PPtr<GameObject>", PPtr<GameObject>::GetTypeString());
}

TEST_F(ObjectTest, DestroyingAnObjectWhoseIDWasRefusedKeepsTheLiveEntry)
{
    Object* live = Object::CreateObjectOfClass(ClassID(EditorExtension), 4568, kMemBaseObject, kCreateObjectDefault);
    // twin carries id 4568 too, but the entry stays with live, which came first.
    Object* twin = Object::CreateObjectOfClass(ClassID(EditorExtension), 4568, kMemBaseObject, kCreateObjectDefault);
    ASSERT_EQ(live, FindObjectByInstanceID(4568));
    // Removal has to check which object the entry points to. Going by the id alone would take out
    // live's entry when twin is deleted.
    DeleteObjectNow(twin);
    EXPECT_EQ(live, FindObjectByInstanceID(4568));
    EXPECT_EQ(live, DereferenceInstanceID(4568));
    DeleteObjectNow(live);
    EXPECT_EQ(nullptr, FindObjectByInstanceID(4568));
}

TEST_F(ObjectTest, LoadedBatchRegistersEveryObjectAndKeepsExistingEntries)
{
    // Records as a loader keeps them: the object pointer inside a larger item.
    struct Record
    {
        Object* object;
        int instanceID;
        int classID;
    };
    // Takes 7004 before the batch arrives, so one of the six records will be refused.
    Object* existing =
        Object::CreateObjectOfClass(ClassID(EditorExtension), 7004, kMemBaseObject, kCreateObjectDefault);
    std::vector<Record> records;
    for (int id = 7000; id <= 7010; id += 2)
    {
        // 7000, 7004 and 7008 are multiples of 4 and become EditorExtension, the others Transform.
        // Two classes let the check below notice a mix-up between records.
        const int classID = id % 4 == 0 ? ClassID(EditorExtension) : ClassID(Transform);
        Object* obj = Object::CreateObjectOfClass(classID, id, kMemBaseObject, kCreateObjectFromNonMainThread);
        ASSERT_NE(nullptr, obj);
        records.push_back(Record{obj, id, classID});
        // 7004 already answers with existing; the other ids must stay unknown until the batch
        // call.
        if (id != 7004)
        {
            EXPECT_EQ(nullptr, FindObjectByInstanceID(id));
        }
    }
    // The call gets the address of the first object pointer and the distance to the next one, so
    // object may sit anywhere in the record as long as the stride is sizeof(Record).
    RegisterLoadedInstanceIDs(&records[0].object, records.size(), sizeof(Record));
    for (const Record& r : records)
    {
        SCOPED_TRACE(r.instanceID);
        Object* expected = r.instanceID == 7004 ? existing : r.object;
        EXPECT_EQ(expected, FindObjectByInstanceID(r.instanceID));
        // Registration must leave the class id in the header alone, for the refused record as
        // well.
        EXPECT_EQ(r.classID, r.object->GetClassID());
    }
    for (const Record& r : records)
    {
        if (r.instanceID == 7004)
            Object::DestructAndFree(r.object);
        else
            DeleteObjectNow(r.object);
    }
    // existing goes too, so that 7004 is as empty as the other ids in the loop below.
    DeleteObjectNow(existing);
    for (const Record& r : records)
        EXPECT_EQ(nullptr, FindObjectByInstanceID(r.instanceID));
}

// A reference is tied to an id and not to one object: when 9000 is taken again after a delete, the
// same reference finds the new holder.
TEST_F(ObjectTest, ReferenceFollowsAFileIDThatComesBack)
{
    Object* first = Object::CreateObjectOfClass(ClassID(EditorExtension), 9000, kMemBaseObject, kCreateObjectDefault);
    PPtr<EditorExtension> ref = PPtr<EditorExtension>::FromInstanceID(9000);
    ASSERT_EQ(first, ref.Resolve());
    // An unrelated destroy leaves the reference on its target.
    DeleteObjectNow(NewObject(ClassID(EditorExtension)));
    EXPECT_EQ(first, ref.Resolve());
    DeleteObjectNow(first);
    // ref has already resolved to first, so a pointer kept without checking would show up here.
    EXPECT_EQ(nullptr, ref.ResolveLoaded());
    Object* second = Object::CreateObjectOfClass(ClassID(EditorExtension), 9000, kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(second, ref.Resolve());
    DeleteObjectNow(second);
}

// Another thread looks objects up while this one creates and destroys others.
TEST_F(ObjectTest, LookupsOnAnotherThreadRaceCreationAndDestruction)
{
    // The reader asks just for these 32 objects, which live through the whole run. A miss is
    // therefore an error of the lookup and never an object that was rightly deleted.
    std::vector<Object*> stable;
    for (int i = 0; i < 32; i++)
        stable.push_back(NewObject(ClassID(EditorExtension)));
    std::atomic<bool> done{false};
    std::atomic<int> missed{0};
    std::thread reader(
        [&]
        {
            size_t i = 0;
            while (!done.load(std::memory_order_acquire))
            {
                // The vector is not changed while the reader runs, so reading it here needs no
                // lock.
                Object* obj = stable[i++ % stable.size()];
                if (FindObjectByInstanceID(obj->GetInstanceID()) != obj)
                    missed.fetch_add(1);
            }
        });
    std::vector<Object*> churn;
    // Twenty rounds of 1000 objects send 20000 entries into and out of the registry while the
    // other thread reads it.
    for (int round = 0; round < 20; round++)
    {
        for (int i = 0; i < 1000; i++)
            churn.push_back(NewObject(ClassID(EditorExtension)));
        for (Object* obj : churn)
            DeleteObjectNow(obj);
        churn.clear();
    }
    done.store(true, std::memory_order_release);
    // The reader dereferences the stable objects, so it must have ended before they are deleted
    // below.
    reader.join();
    EXPECT_EQ(0, missed.load());
    for (Object* obj : stable)
        DeleteObjectNow(obj);
}

// ---------------------------------------------------------------------------
// Events

namespace
{
// Handed to AddEvent as the user pointer. It must outlive the object, because deleting the object
// runs the remaining events and they write here.
struct EventRecord
{
    std::vector<std::string> calls;
    bool sawRegistered = false;
    int idSeen = 0;
};

// Looks the object up from inside the event, which shows whether it was still registered at that
// moment. The kind is appended as a number, so a destroy is recorded as A2 and a
// kBecameVisibleEvent as A0.
void RecordA(void* user, Object* obj, int kind)
{
    EventRecord* r = static_cast<EventRecord*>(user);
    r->calls.push_back("A" + std::to_string(kind));
    r->idSeen = obj->GetInstanceID();
    r->sawRegistered = FindObjectByInstanceID(obj->GetInstanceID()) == obj;
}

// Removes its own node while the event list is being run, so the walk must not depend on that node
// once the call returns.
void RemoveSelf(void* user, Object* obj, int kind)
{
    static_cast<EventRecord*>(user)->calls.push_back("self" + std::to_string(kind));
    obj->RemoveEvent(RemoveSelf, user);
}
} // namespace

TEST_F(ObjectTest, DestroyEventsRunNewestFirstWhileTheObjectIsStillRegistered)
{
    Object* obj = NewObject(ClassID(EditorExtension));
    EventRecord record;
    obj->AddEvent(RecordA, &record);
    obj->AddEvent(RemoveSelf, &record); // newest: runs first and removes its own node
    EXPECT_TRUE(obj->HasEvent(RecordA, &record));
    // A match needs both the function and the user pointer.
    EXPECT_FALSE(obj->HasEvent(RecordA, nullptr));

    const int id = obj->GetInstanceID();
    DeleteObjectNow(obj);
    // A2 after self2 shows that the walk went on to the older node although the newer one had
    // removed itself.
    EXPECT_EQ((std::vector<std::string>{"self2", "A2"}), record.calls);
    EXPECT_TRUE(record.sawRegistered);
    EXPECT_EQ(id, record.idSeen);
    EXPECT_EQ(nullptr, FindObjectByInstanceID(id));
}

TEST_F(ObjectTest, RemoveEventTakesOneMatchingNode)
{
    Object* obj = NewObject(ClassID(EditorExtension));
    EventRecord record;
    obj->AddEvent(RecordA, &record);
    // The same function and user pointer may be added twice and then take two nodes.
    obj->AddEvent(RecordA, &record);
    obj->RemoveEvent(RecordA, nullptr); // no match: unchanged
    obj->RemoveEvent(RecordA, &record);
    obj->InvokeEvent(kBecameVisibleEvent);
    // One of the two nodes is left, so the event is recorded once and not twice.
    EXPECT_EQ((std::vector<std::string>{"A0"}), record.calls);
    // The remaining node runs again for the destroy, which is why record has to be alive until
    // here.
    DeleteObjectNow(obj);
}

// ---------------------------------------------------------------------------
// Shared names and callback lists

TEST(RefCountedNameTest, ConstantNamesAllocateNothing)
{
    // A text found in the constant name table is used in place: GetText returns the table's own
    // pointer and no shared block is made.
    for (const char* text : {"", "TextMesh"})
    {
        RefCountedName name;
        name.Assign(text, kMemBaseObject);
        EXPECT_FALSE(name.IsShared()) << text;
        EXPECT_EQ(GetConstantNameTable().Find(text), name.GetText());
    }
    EXPECT_EQ(nullptr, GetConstantNameTable().Find("Other"));
    // A name that was never assigned reads as empty text, whereas one that has been released
    // returns null.
    RefCountedName fresh;
    EXPECT_STREQ("", fresh.GetText());
}

TEST(RefCountedNameTest, SharedTextOutlivesItsFirstHolder)
{
    // Held on the heap so that it can be destroyed while the second holder lives on.
    RefCountedName* first = new RefCountedName();
    first->Assign("Player", kMemBaseObject);
    ASSERT_TRUE(first->IsShared());
    RefCountedName second;
    second.AssignShared(*first);
    // Equal addresses show that the text is shared and not copied.
    EXPECT_EQ(first->GetText(), second.GetText());
    EXPECT_EQ(2, second.GetShareCount());
    delete first;
    EXPECT_STREQ("Player", second.GetText());
    EXPECT_EQ(1, second.GetShareCount());
    second.Release();
    EXPECT_EQ(nullptr, second.GetText());
}

TEST(RefCountedNameTest, AssigningItsOwnTextKeepsTheText)
{
    RefCountedName name;
    name.Assign("Wanderer", kMemBaseObject);
    RefCountedName other;
    // Sharing and letting go takes the count to 2 and back to 1, which leaves name as the one
    // holder when it is assigned its own text.
    other.AssignShared(name);
    // Sole holder: releasing before copying would read a freed block.
    other.Release();
    name.Assign(name.GetText(), kMemBaseObject);
    EXPECT_STREQ("Wanderer", name.GetText());
    EXPECT_EQ(1, name.GetShareCount());
}

TEST(RefCountedNameTest, ShareCountNeverSpillsIntoTheLabel)
{
    RefCountedName original;
    original.Assign("Crowded", kMemResource);
    // 65534 holders and the original make 65535, the highest value a 16-bit count can hold.
    std::vector<RefCountedName> holders(65534);
    for (RefCountedName& h : holders)
        h.AssignShared(original);
    EXPECT_EQ(65535, original.GetShareCount());

    // A 65536th holder gets its own copy instead of overflowing the count.
    RefCountedName extra;
    extra.AssignShared(original);
    EXPECT_STREQ("Crowded", extra.GetText());
    EXPECT_NE(original.GetText(), extra.GetText());
    EXPECT_EQ(1, extra.GetShareCount());
    EXPECT_EQ(65535, original.GetShareCount());

    // Lets go of all 65534 shares at once. The count returns to 1 and the text survives, because
    // original still holds it.
    holders.clear();
    EXPECT_EQ(1, original.GetShareCount());
    EXPECT_STREQ("Crowded", original.GetText());
}

// Running number shared by both callbacks. Each stores the position of its latest call, and 0
// means it has not run since the last reset.
static int gListOrder = 0;
static int gFirstAt = 0;
static int gSecondAt = 0;
static void ListFirst()
{
    gFirstAt = ++gListOrder;
}
static void ListSecond()
{
    gSecondAt = ++gListOrder;
}

TEST(CallbackListTest, SixSlotsInOrderAndUnregisterClearsDuplicates)
{
    // The six slots end up as First, Second, First, Second, Second, Second; the fourth pass of the
    // loop finds no room.
    CallbackList6 list;
    list.Register(ListFirst);
    list.Register(ListSecond);
    list.Register(ListFirst);
    for (int i = 0; i < 4; i++)
        list.Register(ListSecond); // the seventh is ignored
    EXPECT_EQ(6, list.GetRegisteredCount());

    // Both entries of ListFirst go with one call: 6 - 2 = 4.
    list.Unregister(ListFirst);
    EXPECT_EQ(4, list.GetRegisteredCount());
    gListOrder = gFirstAt = gSecondAt = 0;
    list.Invoke();
    EXPECT_EQ(0, gFirstAt);
    // Four calls in all, and none of them went to ListFirst.
    EXPECT_EQ(4, gListOrder);

    // A freed slot is reused from the front.
    list.Register(ListFirst);
    gListOrder = gFirstAt = gSecondAt = 0;
    list.Invoke();
    // ListFirst went into the first slot, which Unregister had freed, and so runs ahead of the
    // four entries already there.
    EXPECT_EQ(1, gFirstAt);
}

TEST(CallbackListTest, GlobalTableHasEightListsAndModuleListFillsOnce)
{
    EXPECT_EQ(0, GetGlobalCallbacks()[kDidInitializeEngine].GetRegisteredCount());
    RunModuleInternalCallRegistration();
    EXPECT_EQ(7, GetModuleInitializerCount());
    // A second run must not add the module entries again: the count stays 7 instead of reaching
    // 14.
    RunModuleInternalCallRegistration();
    EXPECT_EQ(7, GetModuleInitializerCount());
}
