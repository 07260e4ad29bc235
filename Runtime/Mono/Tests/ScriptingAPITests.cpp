/*
 * Checks the scripting facade's reflection, object, string, array, garbage collection and liveness
 * calls against small script classes supplied by the fixture. Reflection tests ask a class for its
 * fields, methods or traits and compare the answers with the known layout of those classes. Object
 * tests create instances through the facade, then read the same storage back through the C++ class
 * to show where a write landed. The lifetime tests build object graphs inside inner scopes, so
 * that leaving the scope drops the local references before a collection or handle is examined. The
 * liveness test hands its walk a callback that gathers reported objects into a vector.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/Tests/ScriptingTestFixture.h"

using namespace ScriptingFacadeTests;

namespace
{
class ScriptingAPITest : public ScriptingFixture
{
};

// Liveness callback. It appends instead of assigning because one walk may call it several times,
// and each call brings just its own batch. userData must point to the vector given to
// ScriptingLivenessBegin; the cast is unchecked.
void CollectBatch(ScriptingObjectPtr* objects, size_t count, void* userData)
{
    auto& seen = *static_cast<std::vector<ScriptingObjectPtr>*>(userData);
    seen.insert(seen.end(), objects, objects + count);
}
} // namespace

TEST_F(ScriptingAPITest, FieldReflectionGivesOwnFieldsWithOffsetsAndFlags)
{
    std::vector<ScriptingFieldPtr> fields;
    ScriptingClassGetFields(&EngineObject::StaticClass(), fields);
    // The assertion ends the test on a wrong count, since the lines below index the vector
    // directly.
    ASSERT_EQ(2u, fields.size());
    EXPECT_STREQ("m_InstanceID", ScriptingFieldGetName(fields[0]));
    EXPECT_EQ(16, ScriptingFieldGetOffset(fields[0])) << "offsets count the object header";
    // The id is a 4-byte integer at 16, so it ends at 20. The pointer after it needs 8-byte
    // alignment and therefore starts at 24.
    EXPECT_EQ(24, ScriptingFieldGetOffset(fields[1]));
    EXPECT_EQ(int(SR::TypeKind::Int32), ScriptingTypeGetKind(ScriptingFieldGetType(fields[0])));
    EXPECT_FALSE(ScriptingFieldIsPublic(ScriptingFieldGetFlags(fields[0])));
    EXPECT_EQ(&EngineObject::StaticClass(), ScriptingFieldGetParent(fields[0]));

    std::vector<ScriptingFieldPtr> derivedOwn;
    ScriptingClassGetFields(&Texture2D::StaticClass(), derivedOwn);
    EXPECT_TRUE(derivedOwn.empty()) << "bases' fields are not the class's own";
    // Texture2D has no fields of its own, yet the lookup by name returns the very same field
    // pointer that EngineObject listed, so field pointers can be compared by identity.
    EXPECT_EQ(fields[1], ScriptingClassGetField(&Texture2D::StaticClass(), "m_CachedPtr")) << "lookup walks bases";

    // Value-type fields count the header as well (boxed layout).
    ScriptingFieldPtr y = ScriptingClassGetField(&Vector3Like::StaticClass(), "y");
    // The 16-byte header plus the 4-byte float before y gives 20. Code holding an unboxed
    // Vector3Like has to take the header off again: y lies 4 bytes into the bare value.
    EXPECT_EQ(20, ScriptingFieldGetOffset(y));
    ScriptingFieldPtr next = ScriptingClassGetField(&Node::StaticClass(), "next");
    EXPECT_TRUE(ScriptingFieldIsPublic(ScriptingFieldGetFlags(next)));
    EXPECT_EQ("System.Object", ScriptingTypeGetName(ScriptingFieldGetType(next)));
}

TEST_F(ScriptingAPITest, MethodReflectionGivesSignatures)
{
    // With -1 the lookup accepts Mix whatever its parameter count; the LogFromScript lookup
    // further down passes 1 and asks for exactly one parameter.
    ScriptingMethodPtr mix = ScriptingClassGetMethodByName(&Calls::StaticClass(), "Mix", -1);
    ASSERT_NE(nullptr, mix);
    EXPECT_EQ(7, ScriptingMethodGetParamCount(mix));
    EXPECT_EQ(int(SR::TypeKind::Boolean), ScriptingTypeGetKind(ScriptingMethodGetParamType(mix, 0)));
    EXPECT_EQ(int(SR::TypeKind::String), ScriptingTypeGetKind(ScriptingMethodGetParamType(mix, 3)));
    EXPECT_EQ(int(SR::TypeKind::ValueType), ScriptingTypeGetKind(ScriptingMethodGetParamType(mix, 5)));
    // Seven parameters have the indexes 0 to 6, so 7 is the first one out of range. It yields
    // null, which lets a caller probe past the end.
    EXPECT_EQ(nullptr, ScriptingMethodGetParamType(mix, 7));
    EXPECT_EQ(int(SR::TypeKind::Single), ScriptingTypeGetKind(ScriptingMethodGetReturnType(mix)));
    EXPECT_TRUE(ScriptingMethodIsInstance(mix));
    EXPECT_EQ(&Calls::StaticClass(), ScriptingMethodGetClass(mix));
    EXPECT_FALSE(ScriptingMethodIsInstance(ScriptingClassGetMethodByName(&Calls::StaticClass(), "LogFromScript", 1)));

    std::vector<ScriptingMethodRef> methods;
    ScriptingClassGetMethods(&SearchBase::StaticClass(), methods);
    // SearchBase declares two methods, and they come back in declaration order, which is why index
    // 0 can be expected to be Count.
    ASSERT_EQ(2u, methods.size());
    EXPECT_STREQ("Count", ScriptingMethodGetName(methods[0].method));
    EXPECT_EQ(nullptr, methods[0].secondWord);
}

TEST_F(ScriptingAPITest, ClassQueries)
{
    EXPECT_TRUE(ScriptingClassIsSubclassOf(&Texture2D::StaticClass(), &EngineObject::StaticClass()));
    EXPECT_FALSE(ScriptingClassIsSubclassOf(&EngineObject::StaticClass(), &Texture2D::StaticClass()));
    EXPECT_EQ("MonoFacadeTests", ScriptingClassGetImageName(&Texture2D::StaticClass()));
    EXPECT_TRUE(ScriptingClassIsAbstract(&Texture::StaticClass()));
    EXPECT_TRUE(ScriptingClassIsValueType(&Vector3Like::StaticClass()));
    // Arrays of value types store the elements inline, so three 4-byte floats make 12. Node is a
    // reference type, so its array holds one 8-byte pointer for each element.
    EXPECT_EQ(12, ScriptingClassGetArrayElementSize(&Vector3Like::StaticClass()));
    EXPECT_EQ(8, ScriptingClassGetArrayElementSize(&Node::StaticClass()));
    ScriptingClassPtr arrayClass = ScriptingClassGetArrayClass(&Vector3Like::StaticClass(), 1);
    EXPECT_EQ(12, ScriptingArrayClassGetElementSize(arrayClass));
    // The second argument is the array rank. One dimension gives a class, two give null, so
    // callers asking for a higher rank must test the result.
    EXPECT_EQ(nullptr, ScriptingClassGetArrayClass(&Vector3Like::StaticClass(), 2));
    ScriptingObjectPtr type = ScriptingClassGetSystemType(&Node::StaticClass());
    // Class to type object and back must end at the same class pointer, as classes are compared by
    // address.
    EXPECT_EQ(&Node::StaticClass(), ScriptingClassFromSystemType(type));
    EXPECT_EQ(nullptr, ScriptingClassGetSystemType(nullptr));

    ScriptingClassPtr list = &SR::List<int32_t>::StaticClass();
    EXPECT_TRUE(ScriptingClassIsGenericList(list));
    ASSERT_NE(nullptr, ScriptingListGetItemsField(list));
    EXPECT_STREQ("_items", ScriptingFieldGetName(ScriptingListGetItemsField(list)));
    EXPECT_FALSE(ScriptingClassIsGenericList(&Node::StaticClass()));
    EXPECT_EQ(nullptr, ScriptingListGetItemsField(&Node::StaticClass()));
}

TEST_F(ScriptingAPITest, TwinFieldsOnlyOnEngineObjects)
{
    ScriptingObjectRef wrapper = ScriptingObjectNew(&Texture2D::StaticClass());
    ScriptingObjectSetInstanceID(wrapper.Get(), -12);
    // The address is a mere marker to be read back. No Object lives there, so nothing in this test
    // may dereference it.
    ScriptingObjectSetNativePointer(wrapper.Get(), reinterpret_cast<Object*>(0x1000));
    EXPECT_EQ(-12, ScriptingObjectGetInstanceID(wrapper.Get()));
    EXPECT_EQ(reinterpret_cast<Object*>(0x1000), ScriptingObjectGetNativeObject(wrapper.Get()));
    // Reading the C++ member directly shows that the setter wrote the real field and not some side
    // table that the getter happens to share.
    EXPECT_EQ(-12, static_cast<EngineObject*>(wrapper.Get())->m_InstanceID);

    // A node's first slots are references: writing an id there would corrupt it.
    ScriptingObjectRef node = ScriptingObjectNew(&Node::StaticClass());
    // The setter has to ignore a class without the twin fields. The getter then answers 0, not 99,
    // and the reference slot stays null.
    ScriptingObjectSetInstanceID(node.Get(), 99);
    EXPECT_EQ(0, ScriptingObjectGetInstanceID(node.Get()));
    EXPECT_FALSE(static_cast<Node*>(node.Get())->next);
    EXPECT_EQ(0, ScriptingObjectGetInstanceID(nullptr));
    EXPECT_EQ(nullptr, ScriptingObjectGetNativeObject(nullptr));
}

TEST_F(ScriptingAPITest, TwinFieldsFollowEachObjectsClassAsClassesAlternate)
{
    // A walk meets objects of many classes in turn; each answer is its own class's.
    struct Case
    {
        ScriptingObjectRef object;
        bool twin;
    };
    // Neighbouring entries alternate between classes with and without the twin fields, so an
    // answer carried over from the previous object's class would show up as a wrong value. The
    // references also keep all fifteen objects alive through both rounds.
    std::vector<Case> cases;
    for (int i = 0; i < 3; ++i)
    {
        cases.push_back({ScriptingObjectNew(&Texture2D::StaticClass()), true});
        cases.push_back({ScriptingObjectNew(&Node::StaticClass()), false});
        cases.push_back({ScriptingObjectNew(&EngineObject::StaticClass()), true});
        cases.push_back({ScriptingObjectNew(&SR::List<int32_t>::StaticClass()), false});
        cases.push_back({SR::Array::New(Node::StaticClass(), 4), false});
    }
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < cases.size(); ++i)
        {
            SCOPED_TRACE(cases[i].object->GetClass().GetName() + " " + std::to_string(i));
            // The round is part of the id so that a value left from round one cannot pass in round
            // two: entry 2 gets 102 first and 1102 afterwards.
            const int id = int(100 + i + 1000 * size_t(round));
            ScriptingObjectSetInstanceID(cases[i].object.Get(), id);
            EXPECT_EQ(cases[i].twin ? id : 0, ScriptingObjectGetInstanceID(cases[i].object.Get()));
            ScriptingObjectSetNativePointer(cases[i].object.Get(), reinterpret_cast<Object*>(0x1000 + 16 * i));
            EXPECT_EQ(cases[i].twin ? reinterpret_cast<Object*>(0x1000 + 16 * i) : nullptr,
                      ScriptingObjectGetNativeObject(cases[i].object.Get()));
        }
    // Each pass of the filling loop adds five entries, so index 1 is the first node and index 3
    // the first list. Both must still look freshly made after two rounds of refused writes.
    EXPECT_FALSE(static_cast<Node*>(cases[1].object.Get())->next) << "a node's reference was written over";
    EXPECT_EQ(0, static_cast<SR::List<int32_t>*>(cases[3].object.Get())->Count()) << "a list was written over";
}

TEST_F(ScriptingAPITest, WrappersOfDestroyedObjectsCompareAsNull)
{
    Object* live = NewNative(28);
    Object* doomed = NewNative(28);
    // Unbound wrappers: only their instance ids tell the objects apart.
    auto wrapperOf = [](Object* native)
    {
        // The native pointer is left unset on purpose for this test, so the liveness answers below
        // must come from looking up the id.
        ScriptingObjectRef wrapper = ScriptingObjectNew(&Texture2D::StaticClass());
        ScriptingObjectSetInstanceID(wrapper.Get(), native->GetInstanceID());
        return wrapper;
    };
    ScriptingObjectRef liveA = wrapperOf(live);
    ScriptingObjectRef liveB = wrapperOf(live);
    // The wrapper has to be made before the deletion, because wrapperOf reads the id from the
    // native object itself.
    ScriptingObjectRef dead = wrapperOf(doomed);
    DeleteObjectNow(doomed);
    auto engine = [](const ScriptingObjectRef& wrapper) { return ToEngineScriptingObject(wrapper.Get()); };

    // A managed wrapper still exists here, but its native object is gone, so it must equal null
    // just as a missing wrapper would.
    EXPECT_TRUE(CompareBaseObjects(nullptr, engine(dead)));
    EXPECT_FALSE(CompareBaseObjects(nullptr, engine(liveA)));
    // Two separate wrappers with the same id count as the same object; comparing the wrapper
    // addresses would say otherwise.
    EXPECT_TRUE(CompareBaseObjects(engine(liveA), engine(liveB)));
    EXPECT_FALSE(CompareBaseObjects(engine(liveA), engine(dead)));
    EXPECT_TRUE(IsNativeObjectAlive(engine(liveA)));
    EXPECT_FALSE(IsNativeObjectAlive(engine(dead)));
    DeleteObjectNow(live);
    EXPECT_FALSE(IsNativeObjectAlive(engine(liveA))) << "a wrapper outlived its object as alive";
}

TEST_F(ScriptingAPITest, StringsAndArrays)
{
    EXPECT_EQ("", ScriptingStringToUtf8(nullptr));
    // Without a length the text ends at the first zero byte, so "cd" is lost. The variant with a
    // length keeps all five bytes, including the embedded zero.
    EXPECT_EQ("ab", ScriptingStringToUtf8(ScriptingStringNew("ab\0cd").Get()));
    EXPECT_EQ(std::string("ab\0cd", 5), ScriptingStringToUtf8(ScriptingStringNewLength("ab\0cd", 5).Get()));
    // A four-byte UTF-8 sequence lies beyond the 16-bit range, so it shows that the conversion in
    // both directions copes with such characters.
    EXPECT_EQ("\xF0\x9F\x98\x80", ScriptingStringToUtf8(ScriptingStringNew("\xF0\x9F\x98\x80").Get()));

    ScriptingArrayRef nodes = ScriptingArrayNew(&Node::StaticClass(), 3);
    EXPECT_EQ(3u, ScriptingArrayLength(nodes.Get()));
    EXPECT_EQ(0u, ScriptingArrayLength(nullptr));
    // A raw pointer, which adds no reference of its own. It lets the count be read after the
    // owning local has gone out of scope.
    ScriptingObjectPtr node;
    {
        ScriptingObjectRef made = ScriptingObjectNew(&Node::StaticClass());
        node = made.Get();
        ScriptingArraySetRef(nodes.Get(), 1, node);
    }
    EXPECT_EQ(1u, node->GetRefCount()) << "the array slot holds the only reference";
    EXPECT_EQ(node, ScriptingArrayGetRef(nodes.Get(), 1));
    // Emptying the slot drops the last reference, so node must not be used after this line.
    ScriptingArraySetRef(nodes.Get(), 1, nullptr);

    // ScriptingArrayElementAddress relies on the caller for the element size. Index 2 with 4-byte
    // elements is 8 bytes past the first element, and At<int32_t>(2) has to find the 17 there.
    ScriptingArrayRef values = ScriptingArrayNew(&SR::ClassOf<int32_t>(), 4);
    *static_cast<int32_t*>(ScriptingArrayElementAddress(values.Get(), 2, 4)) = 17;
    EXPECT_EQ(17, values->At<int32_t>(2));
}

TEST_F(ScriptingAPITest, CollectionReclaimsCyclesButNotWhatALocalHolds)
{
    ScriptingGCHandle weakA, weakB, weakKeptC;
    ScriptingObjectRef kept;
    {
        ScriptingObjectRef a = ScriptingObjectNew(&Node::StaticClass());
        ScriptingObjectRef b = ScriptingObjectNew(&Node::StaticClass());
        static_cast<Node*>(a.Get())->next = b;
        static_cast<Node*>(b.Get())->next = a;
        // Weak handles let the test watch the nodes without keeping them alive. They must be taken
        // inside the scope, while a and b still exist.
        weakA = ScriptingGCHandleNewWeak(a.Get());
        weakB = ScriptingGCHandleNewWeak(b.Get());

        // A second cycle, held from a C++ local only.
        kept = ScriptingObjectNew(&Node::StaticClass());
        ScriptingObjectRef c = ScriptingObjectNew(&Node::StaticClass());
        static_cast<Node*>(kept.Get())->next = c;
        static_cast<Node*>(c.Get())->next = kept;
        weakKeptC = ScriptingGCHandleNewWeak(c.Get());
    }
    // The locals a and b are gone, but each node is still referenced by the other, so both counts
    // stay above zero until a collection runs.
    ASSERT_TRUE(ScriptingGCHandleGetTarget(weakA)) << "counts alone cannot free a cycle";
    ScriptingGCCollect();
    EXPECT_FALSE(ScriptingGCHandleGetTarget(weakA));
    EXPECT_FALSE(ScriptingGCHandleGetTarget(weakB));
    // The local holds just the first node of this cycle; c survives because the collector follows
    // kept's next field to it.
    EXPECT_TRUE(ScriptingGCHandleGetTarget(weakKeptC)) << "reachable from a local: must survive";
    EXPECT_TRUE(static_cast<Node*>(kept.Get())->next);
    for (ScriptingGCHandle h : {weakA, weakB, weakKeptC})
        ScriptingGCHandleFree(h);
}

TEST_F(ScriptingAPITest, StrongHandleKeepsAndFreeReleases)
{
    ScriptingGCHandle strong, weak;
    {
        ScriptingObjectRef a = ScriptingObjectNew(&Node::StaticClass());
        strong = ScriptingGCHandleNew(a.Get(), false);
        weak = ScriptingGCHandleNewWeak(a.Get());
    }
    ScriptingGCCollect();
    EXPECT_TRUE(ScriptingGCHandleGetTarget(weak));
    // No collection follows. The strong handle owned the last reference, so freeing it must
    // release the object at once and clear the weak handle.
    ScriptingGCHandleFree(strong);
    EXPECT_FALSE(ScriptingGCHandleGetTarget(weak));
    EXPECT_FALSE(ScriptingGCHandleGetTarget(strong)) << "a freed handle resolves to null";
    ScriptingGCHandleFree(weak);
}

TEST_F(ScriptingAPITest, LivenessWalkReportsExactlyTheReachableWrappers)
{
    ScriptingObjectRef reachedByRoot = ScriptingObjectNew(&Texture2D::StaticClass());
    ScriptingObjectRef reachedTwice = ScriptingObjectNew(&Texture2D::StaticClass());
    ScriptingObjectRef reachedByStatic = ScriptingObjectNew(&Texture2D::StaticClass());
    ScriptingObjectRef unreachable = ScriptingObjectNew(&Texture2D::StaticClass());
    ScriptingObjectRef root = ScriptingObjectNew(&Node::StaticClass());
    ScriptingObjectRef middle = ScriptingObjectNew(&Node::StaticClass());
    static_cast<Node*>(root.Get())->next = middle;
    // reachedTwice hangs from both root and middle, so the walk meets it on two paths and has to
    // report it once.
    static_cast<Node*>(root.Get())->other = reachedTwice;
    static_cast<Node*>(middle.Get())->next = reachedByRoot;
    static_cast<Node*>(middle.Get())->other = reachedTwice;
    ScriptingObjectRef holder = ScriptingObjectNew(&Node::StaticClass());
    static_cast<Node*>(holder.Get())->next = reachedByStatic;
    // The holder is put into a script static, so its wrapper can be found by the pass over statics
    // but not from root.
    StaticHolder::held = holder;

    std::vector<ScriptingObjectPtr> seen;
    // The class is a filter on what is reported, not on what is followed: nodes are no
    // EngineObjects, yet the walk must pass through them to reach the textures.
    ScriptingLivenessState* walk = ScriptingLivenessBegin(&EngineObject::StaticClass(), 1, &CollectBatch, &seen);
    ScriptingLivenessFromRoot(root.Get(), walk);
    ScriptingLivenessFromRoot(root.Get(), walk); // a second root pass reports nothing new
    ScriptingLivenessFromStatics(walk);
    ScriptingLivenessEnd(walk);
    // The static outlives the test, so it is cleared to keep the holder from turning up in later
    // walks and collections.
    StaticHolder::held = nullptr;

    std::vector<ScriptingObjectPtr> expected = {reachedByRoot.Get(), reachedTwice.Get(), reachedByStatic.Get()};
    // The addresses are sorted on both sides because the order of the reports is not part of what
    // is checked.
    std::sort(seen.begin(), seen.end());
    std::sort(expected.begin(), expected.end());
    // Other suites' statics may hold engine objects of their own: look only at ours.
    std::vector<ScriptingObjectPtr> ours;
    // The filter also lets through the unreachable texture and the two nodes, so a wrong report of
    // one of them makes the lists differ instead of being dropped here.
    for (ScriptingObjectPtr object : seen)
        if (object == reachedByRoot.Get() || object == reachedTwice.Get() || object == reachedByStatic.Get() ||
            object == unreachable.Get() || object == root.Get() || object == middle.Get())
            ours.push_back(object);
    EXPECT_EQ(expected, ours) << "each reachable wrapper once, the unreachable one and non-wrappers never";
    // Without a filter class no walk is begun, so there is no state to end either.
    EXPECT_EQ(nullptr, ScriptingLivenessBegin(nullptr, 10, &CollectBatch, &seen));
}
