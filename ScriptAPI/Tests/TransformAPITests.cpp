/*
 * Tests the script Transform class over native transforms: hierarchy, world and local values,
 * rotation, enumeration, change messages and behaviour after destruction. MakeNode builds a native
 * game object with a transform and a recorder component, and hands back the script wrapper that
 * the tests work on. Changes made through that wrapper send messages to the game object, and the
 * recorder's handler appends them to one shared list. Tests clear that list, make a change and
 * compare what was noted. The engine must be initialized and the recorder class registered before
 * any node is built, which SetUp does in that order. Script exceptions are turned into strings so
 * that they can be compared like other values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/TestSupport/TestClass.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/Transform.h"

namespace TransformAPITestsCpp
{

namespace SR = ScriptRuntime;
using OrvexEngine::Matrix4x4;
using OrvexEngine::Quaternion;
using OrvexEngine::Space;
using OrvexEngine::Vector3;
using ScriptTransform = OrvexEngine::Transform;

namespace
{
// An id no engine class uses.
constexpr int kRecorderClassID = 199;

// The one list shared by the handler, the fixture and the tests. As a function-local static it is
// built on first use, whatever order the globals are initialized in.
std::vector<std::string>& ChangeMessages()
{
    static std::vector<std::string> messages;
    return messages;
}

// Notes each "OnTransformChanged" its game object receives, as "name:mask".
class ChangeRecorder : public Orvex::Component
{
    ORVEX_TEST_CLASS(ChangeRecorder, Orvex::Component, kRecorderClassID, "TransformChangeRecorder", false)
    ChangeRecorder(MemLabelId label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }

    // The cast relies on the handler being registered for the recorder's class, and GetInt on its
    // being registered with ParamInt. A component without a game object gives an empty name, as in
    // ":1".
    static void Record(Object* receiver, int, MessageArgument& argument)
    {
        GameObject* go = static_cast<Orvex::Component*>(receiver)->GetGameObjectPtr();
        ChangeMessages().push_back((go != nullptr ? go->GetName() : std::string()) + ":" +
                                   std::to_string(argument.GetInt()));
    }
};

void RegisterRecorderOnce()
{
    // Class and handler registration belong to the process and not to a test, while SetUp runs for
    // each test, so the flag lets the work happen once.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ChangeRecorder::RegisterClass();
    Object::InitializeAllClasses();
    RegisterMessageHandler(kRecorderClassID, kOnTransformChanged, &ChangeRecorder::Record, ParamInt);
    // Comes last, when the class and its handler are both registered.
    BuildClassMessageTables();
}

::testing::AssertionResult TransformAPITestsNear(Vector3 expected, Vector3 actual, float tolerance = 1e-5f)
{
    // Compares axis by axis and not by distance, with the tolerance itself still accepted. A NaN
    // in any axis fails, because comparisons with NaN are false.
    if (std::fabs(expected.x - actual.x) <= tolerance && std::fabs(expected.y - actual.y) <= tolerance &&
        std::fabs(expected.z - actual.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ") got (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

::testing::AssertionResult TransformAPITestsSameRotation(Quaternion expected, Quaternion actual,
                                                         float tolerance = 1e-5f)
{
    // A quaternion and its negation describe the same rotation, so the actual one is flipped when
    // the two point to opposite sides. For (0, 0, 0, 1) and (0, 0, 0, -1) the dot product is -1,
    // the sign becomes -1 and w compares as 1 against 1.
    const float sign = Quaternion::Dot(expected, actual) < 0 ? -1.0f : 1.0f;
    if (std::fabs(expected.x - sign * actual.x) <= tolerance && std::fabs(expected.y - sign * actual.y) <= tolerance &&
        std::fabs(expected.z - sign * actual.z) <= tolerance && std::fabs(expected.w - sign * actual.w) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ", " << expected.w << ") got (" << actual.x << ", " << actual.y << ", "
                                         << actual.z << ", " << actual.w << ")";
}

// Returns "Full.TypeName: message" for a script exception, or "no exception" if the call returns
// normally. Other C++ exceptions pass through and fail the test. Callers that care about the type
// alone cut the result to the length of the type name.
std::string TransformAPITestsScriptExceptionOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const SR::ScriptException& e)
    {
        return e.GetException()->GetClass().GetFullName() + ": " + e.GetException()->GetMessage();
    }
    return "no exception";
}

class TransformAPITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptAPITesting::InitializeEngineForScriptAPI();
        RegisterRecorderOnce();
        ChangeMessages().clear();
    }

    // An active game object with a transform (and a change recorder), under parent.
    SR::Ref<ScriptTransform> MakeNode(const char* name, const SR::Ref<ScriptTransform>& parent = nullptr)
    {
        GameObject* go = static_cast<GameObject*>(
            Object::CreateObjectOfClass(ClassID(GameObject), 0, kMemBaseObject, kCreateObjectDefault));
        go->Reset();
        go->SetName(name);
        Transform* t = static_cast<Transform*>(
            Object::CreateObjectOfClass(ClassID(Transform), 0, kMemBaseObject, kCreateObjectDefault));
        t->Reset();
        // The order matters: the transform goes in first and the recorder second, and some tests
        // fetch the recorder as component 1.
        go->AddComponentInternal(t);
        go->AddComponentInternal(static_cast<Orvex::Component*>(
            Object::CreateObjectOfClass(kRecorderClassID, 0, kMemBaseObject, kCreateObjectDefault)));
        go->Activate();
        SR::Ref<ScriptTransform> script = SR::As<ScriptTransform>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(t)));
        // Passing false keeps the local values, so a new child sits at its default local pose
        // under the parent instead of keeping its world pose.
        if (parent)
            script->SetParent(parent, false);
        // Building and parenting may send messages of their own, so they are dropped here. This
        // also means that making a node in the middle of a test discards whatever was noted
        // before.
        ChangeMessages().clear();
        return script;
    }

    // Lists the children in sibling order, so it shows reordering as well as membership.
    static std::vector<std::string> Names(const SR::Ref<ScriptTransform>& parent)
    {
        std::vector<std::string> names;
        for (int i = 0; i < parent->get_childCount(); ++i)
            names.push_back(SR::ToUtf8(parent->GetChild(i)->get_name()));
        return names;
    }
};
} // namespace

TEST_F(TransformAPITest, NativeTransformsGetTransformScriptObjects)
{
    SR::Ref<ScriptTransform> t = MakeNode("node");
    ASSERT_TRUE(t) << "the wrapper of a native transform is not an OrvexEngine.Transform";
    EXPECT_EQ("OrvexEngine.Transform", t->GetClass().GetFullName());
    // The component's and the game object's transform are that same object.
    EXPECT_EQ(t.Get(), t->get_transform().Get());
    // Goes from the transform to its game object and back. Comparing pointers shows that the same
    // script object returns, not a second wrapper of the same native transform.
    EXPECT_EQ(t.Get(), t->get_gameObject()->get_transform().Get());
    EXPECT_EQ(t.Get(), t->InternalGetTransform().Get());
}

TEST_F(TransformAPITest, AComponentsTransformIsAskedAfreshOnceAnythingWasDestroyed)
{
    SR::Ref<ScriptTransform> t = MakeNode("node");
    GameObject& go = t->GetNativeTransform().GetGameObject();
    Orvex::Component* recorder = go.GetComponentPtrAtIndex(1);
    SR::Ref<OrvexEngine::Component> script =
        SR::As<OrvexEngine::Component>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(recorder)));
    ASSERT_TRUE(script);
    EXPECT_EQ(t.Get(), script->get_transform().Get());
    // Asked twice on purpose, so that an answer remembered from the first call would be checked
    // too.
    EXPECT_EQ(t.Get(), script->get_transform().Get());
    // Another object's end leaves the answer as it was.
    SR::Ref<ScriptTransform> other = MakeNode("other");
    EXPECT_EQ(other.Get(), other->get_transform().Get());
    DestroyObjectWithChecks(other->get_gameObject()->GetNativeObject());
    EXPECT_EQ(t.Get(), script->get_transform().Get());

    const std::string nullReference = "System.NullReferenceException";
    // Destroys the recorder alone. Its game object and transform are still alive, so the exception
    // below must come from the component's own state and not from a missing transform.
    DestroyObjectWithChecks(recorder);
    EXPECT_EQ(nullReference,
              TransformAPITestsScriptExceptionOf([&] { script->get_transform(); }).substr(0, nullReference.size()))
        << "a destroyed component still answered with its owner's transform";
    SR::Ref<OrvexEngine::GameObject> owner = t->get_gameObject();
    // Both wrappers answer correctly just before the destruction, so a remembered answer would be
    // at hand to return wrongly afterwards.
    EXPECT_EQ(t.Get(), t->get_transform().Get());
    EXPECT_EQ(t.Get(), owner->get_transform().Get());
    // Takes the attached transform down with the game object, so the wrappers of both must raise
    // from here on.
    DestroyObjectWithChecks(&go);
    EXPECT_EQ(nullReference,
              TransformAPITestsScriptExceptionOf([&] { t->get_transform(); }).substr(0, nullReference.size()))
        << "a destroyed transform still answered with itself";
    EXPECT_EQ(nullReference,
              TransformAPITestsScriptExceptionOf([&] { owner->get_transform(); }).substr(0, nullReference.size()))
        << "a destroyed game object still answered with its transform";
}

TEST_F(TransformAPITest, ARepairedComponentListIsAskedAfreshForTheTransform)
{
    // A list that names another object's transform first: the owner's check
    // after loading drops it, and the component's transform is its own again.
    SR::Ref<ScriptTransform> own = MakeNode("own");
    SR::Ref<ScriptTransform> foreign = MakeNode("foreign");
    GameObject& go = own->GetNativeTransform().GetGameObject();
    // Fetched before the list is changed, because the insertion below moves the recorder from
    // index 1 to index 2.
    Orvex::Component* recorder = go.GetComponentPtrAtIndex(1);
    // Writes to the container directly instead of adding a component the normal way, which leaves
    // the foreign transform still belonging to its own game object.
    go.GetComponentContainerInternal().insert(
        go.GetComponentContainerInternal().begin(),
        GameObject::ComponentPair{ClassID(Transform), PPtr<Orvex::Component>(&foreign->GetNativeTransform())});
    SR::Ref<OrvexEngine::Component> script =
        SR::As<OrvexEngine::Component>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(recorder)));
    ASSERT_TRUE(script);
    SR::Ref<OrvexEngine::GameObject> owner = own->get_gameObject();
    // These reads must come before the repair: they give both wrappers a chance to remember the
    // foreign transform, which the checks after it would then expose.
    EXPECT_EQ(foreign.Get(), script->get_transform().Get());
    EXPECT_EQ(foreign.Get(), owner->get_transform().Get());
    go.CheckConsistency();
    EXPECT_EQ(own.Get(), script->get_transform().Get()) << "the answer from before the repair was kept";
    EXPECT_EQ(own.Get(), owner->get_transform().Get()) << "the game object kept its answer from before the repair";
}

// A stored rotation has length 1. For example (0, 3, 0, 4) has length 5 and is stored as (0, 0.6,
// 0, 0.8). A quaternion with almost no length, such as 1e-6 in x alone, has no usable direction
// and becomes identity, just like all zeros.
TEST_F(TransformAPITest, LocalRotationIsStoredNormalisedAndAZeroQuaternionAsIdentity)
{
    SR::Ref<ScriptTransform> t = MakeNode("node");
    struct Case
    {
        Quaternion value, stored;
    } cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0, 1}},
        {{0, 0, 2, 0}, {0, 0, 1, 0}},
        {{0, 3, 0, 4}, {0, 0.6f, 0, 0.8f}},
        {{1e-6f, 0, 0, 0}, {0, 0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        // Starts from a rotation other than identity, so that an ignored assignment cannot pass
        // for one stored as identity.
        t->set_localRotation(Quaternion(0.5f, 0.5f, 0.5f, 0.5f));
        t->set_localRotation(c.value);
        EXPECT_TRUE(TransformAPITestsSameRotation(c.stored, t->get_localRotation(), 1e-6f))
            << c.value.x << " " << c.value.w;
    }
    // The world setter follows the same rule. The tolerance of 0 asks for exact identity, apart
    // from the overall sign.
    t->set_rotation(Quaternion(0, 0, 0, 0));
    EXPECT_TRUE(TransformAPITestsSameRotation(Quaternion(0, 0, 0, 1), t->get_rotation(), 0.0f));
}

TEST_F(TransformAPITest, WorldSettersWorkThroughTheParentChain)
{
    SR::Ref<ScriptTransform> grandparent = MakeNode("grandparent");
    grandparent->set_localRotation(Quaternion::Euler(90, 0, 0));
    grandparent->set_localPosition(Vector3{0, 0, -1});
    SR::Ref<ScriptTransform> parent = MakeNode("parent", grandparent);
    parent->set_localPosition(Vector3{1, 2, 3});
    parent->set_localRotation(Quaternion::Euler(0, 90, 0));
    parent->set_localScale(Vector3{2, 2, 2});
    SR::Ref<ScriptTransform> child = MakeNode("child", parent);

    const Vector3 targets[] = {{5, 2, 3}, {0, 0, 0}, {-4, 7.5f, 1}};
    for (const Vector3& target : targets)
    {
        child->set_position(target);
        EXPECT_TRUE(TransformAPITestsNear(target, child->get_position(), 1e-4f));
        // A second route to the same point: the parent maps the stored local position back to the
        // target, so a wrong local value cannot hide behind get_position.
        EXPECT_TRUE(TransformAPITestsNear(target, parent->TransformPoint(child->get_localPosition()), 1e-4f));
    }

    // Without the grandparent: parent maps p to (1, 2, 3) + Ry90(2p).
    grandparent->set_localRotation(Quaternion::get_identity());
    grandparent->set_localPosition(Vector3{});
    child->set_position(Vector3{5, 2, 3});
    // Worked backwards: (5, 2, 3) minus the parent's (1, 2, 3) is (4, 0, 0), undoing the quarter
    // turn about y gives (0, 0, 4), and dividing by the scale of 2 gives (0, 0, 2).
    EXPECT_TRUE(TransformAPITestsNear(Vector3{0, 0, 2}, child->get_localPosition()));
    EXPECT_TRUE(
        TransformAPITestsNear(Vector3{5, 2, 3}, parent->get_localToWorldMatrix().MultiplyPoint(Vector3{0, 0, 2})));
    EXPECT_TRUE(
        TransformAPITestsNear(Vector3{0, 0, 2}, parent->get_worldToLocalMatrix().MultiplyPoint(Vector3{5, 2, 3})));
    EXPECT_TRUE(TransformAPITestsNear(Vector3{0, 0, 2}, parent->InverseTransformPoint(Vector3{5, 2, 3})));
    // Directions turn but do not scale or move.
    EXPECT_TRUE(TransformAPITestsNear(Vector3{0, 0, -1}, parent->TransformDirection(Vector3{1, 0, 0})));

    // Turns the grandparent again, so the parent's world rotation is a product of two turns and
    // the setter has to undo both.
    grandparent->set_localRotation(Quaternion::Euler(0, 0, 30));
    const Quaternion wanted = Quaternion::Euler(10, 200, -40);
    child->set_rotation(wanted);
    EXPECT_TRUE(TransformAPITestsSameRotation(wanted, child->get_rotation()));
    // World rotation is the parent's rotation times the local one, so the local one must be the
    // parent's inverse times the wanted rotation. The factors cannot be swapped.
    EXPECT_TRUE(TransformAPITestsSameRotation(Quaternion::Inverse(parent->get_rotation()) * wanted,
                                              child->get_localRotation()));
    EXPECT_TRUE(TransformAPITestsNear(wanted * Vector3{0, 0, 1}, child->get_forward()));
}

// The starting tilt leaves forward at (0, -1, 0) and the transform's own y axis at world (0, 0,
// 1). A quarter turn about its own y therefore swings forward to (1, 0, 0). A turn about world y
// leaves forward alone, because forward lies along that axis. World z coincides with the tilted y
// axis and gives (1, 0, 0) again.
TEST_F(TransformAPITest, RotateTurnsAboutOwnOrWorldAxes)
{
    // Tilted a quarter turn about x: forward points down.
    struct Case
    {
        std::function<void(ScriptTransform&)> rotate;
        Vector3 forward;
        const char* what;
    } cases[] = {
        {[](ScriptTransform& t) {
             t.Rotate(Vector3{0, 90, 0});
         },
         {1, 0, 0},
         "Euler angles, own axes by default"},
        {[](ScriptTransform& t) {
             t.Rotate(Vector3{0, 90, 0}, Space::Self);
         },
         {1, 0, 0},
         "Euler angles, Self"},
        {[](ScriptTransform& t) {
             t.Rotate(Vector3{0, 90, 0}, Space::World);
         },
         {0, -1, 0},
         "Euler angles, World"},
        {[](ScriptTransform& t) {
             t.Rotate(Vector3{0, 1, 0}, 90.0f);
         },
         {1, 0, 0},
         "axis and angle, own axes"},
        {[](ScriptTransform& t) {
             t.Rotate(Vector3{0, 1, 0}, 90.0f, Space::World);
         },
         {0, -1, 0},
         "axis and angle, World"},
        {[](ScriptTransform& t) {
             t.Rotate(Vector3{0, 0, 1}, 90.0f, Space::World);
         },
         {1, 0, 0},
         "about world z"},
        {[](ScriptTransform& t) {
             t.RotateAround(Vector3{0, 0, 1}, 1.5707964f);
         },
         {1, 0, 0},
         "RotateAround takes a world axis and radians"},
    };
    for (const Case& c : cases)
    {
        // A new node for each case, so that turns do not add up from one case to the next.
        SR::Ref<ScriptTransform> t = MakeNode("node");
        t->set_rotation(Quaternion::Euler(90, 0, 0));
        c.rotate(*t);
        EXPECT_TRUE(TransformAPITestsNear(c.forward, t->get_forward(), 1e-5f)) << c.what;
    }

    // Under a rotated parent, Self still means the transform's own axes.
    SR::Ref<ScriptTransform> parent = MakeNode("parent");
    parent->set_rotation(Quaternion::Euler(0, 0, 90));
    SR::Ref<ScriptTransform> child = MakeNode("child", parent);
    const Quaternion before = child->get_rotation();
    child->Rotate(Vector3{30, 0, 0}, Space::Self);
    // A turn about the transform's own axes is multiplied on the right of the current rotation.
    EXPECT_TRUE(TransformAPITestsSameRotation(before * Quaternion::Euler(30, 0, 0), child->get_rotation()));
    // A turn about a world axis goes on the left instead, so the expected value has the 45 degrees
    // in front of everything done before.
    child->Rotate(Vector3{0, 0, 1}, 45.0f, Space::World);
    EXPECT_TRUE(TransformAPITestsSameRotation(Quaternion::Euler(0, 0, 45) * before * Quaternion::Euler(30, 0, 0),
                                              child->get_rotation()));
}

TEST_F(TransformAPITest, HalfTurnsInRadiansAndDegreesAgree)
{
    SR::Ref<ScriptTransform> radians = MakeNode("radians");
    // The angle is less than 3e-6 short of pi, which keeps the result within the 1e-5 tolerance
    // used below.
    radians->RotateAround(Vector3{0, 1, 0}, 3.14159f);
    SR::Ref<ScriptTransform> degrees = MakeNode("degrees");
    degrees->Rotate(Vector3{0, 1, 0}, 180.0f);
    EXPECT_TRUE(TransformAPITestsNear(Vector3{0, 0, -1}, radians->get_forward(), 1e-5f));
    EXPECT_TRUE(TransformAPITestsNear(Vector3{0, 0, -1}, degrees->get_forward(), 1e-5f));
    EXPECT_TRUE(TransformAPITestsSameRotation(radians->get_rotation(), degrees->get_rotation(), 1e-5f));
    // Half a turn about y has sin 90 = 1 in y and cos 90 = 0 in w, which gives (0, 1, 0, 0).
    EXPECT_TRUE(TransformAPITestsSameRotation(Quaternion(0, 1, 0, 0), degrees->get_rotation(), 1e-6f));
}

// An axis counts only if its squared length is above 1e-5. Beyond that its length has no effect on
// the angle, because the axis is normalised first. A shorter one makes the call do nothing, and no
// change message is sent either.
TEST_F(TransformAPITest, AnAxisTooShortToNormaliseLeavesTheRotationAlone)
{
    struct Case
    {
        Vector3 axis;
        bool turns;
    } cases[] = {
        {{0, 0, 0}, false},
        {{0.003f, 0, 0}, false}, // squared length 9e-6: not above 1e-5
        {{0.004f, 0, 0}, true},  // 1.6e-5: normalised and used in full
    };
    for (const Case& c : cases)
    {
        SR::Ref<ScriptTransform> t = MakeNode("node");
        const Quaternion start = Quaternion::Euler(10, 20, 30);
        t->set_localRotation(start);
        // Setting the start rotation sent a message of its own, which must not count among those
        // of the two turns.
        ChangeMessages().clear();
        t->RotateAround(c.axis, 1.5707964f);
        t->Rotate(c.axis, 90.0f, Space::World);
        if (c.turns)
        {
            // Both calls make a full quarter turn about world x, one given in radians and one in
            // degrees, so together they add 180 degrees on the left of the start.
            EXPECT_TRUE(TransformAPITestsSameRotation(Quaternion::Euler(180, 0, 0) * start, t->get_rotation(), 1e-5f));
            // One message for each call, with the mask that a rotation change sends.
            EXPECT_EQ((std::vector<std::string>{"node:2", "node:2"}), ChangeMessages());
        }
        else
        {
            // Exact comparison: a skipped turn must not even renormalise the stored rotation.
            EXPECT_TRUE(TransformAPITestsSameRotation(start, t->get_localRotation(), 0.0f)) << c.axis.x;
            EXPECT_TRUE(ChangeMessages().empty()) << "a no-op rotation announced a change";
        }
    }
}

TEST_F(TransformAPITest, ChildLookupAndItsBounds)
{
    SR::Ref<ScriptTransform> root = MakeNode("root");
    SR::Ref<ScriptTransform> a = MakeNode("a", root);
    SR::Ref<ScriptTransform> b = MakeNode("b", root);
    SR::Ref<ScriptTransform> deep = MakeNode("deep", b);
    EXPECT_EQ(2, root->get_childCount());
    EXPECT_EQ(2, root->GetChildCount());
    EXPECT_EQ(a.Get(), root->GetChild(0).Get());
    EXPECT_EQ(b.Get(), root->GetChild(1).Get());
    EXPECT_EQ(root.Get(), b->get_parent().Get());
    // A root answers with a null reference and does not raise.
    EXPECT_FALSE(root->get_parent());

    // With two children the valid indices are 0 and 1, so this tries one below, the count itself
    // and one far beyond.
    for (int index : {-1, 2, 1000})
        EXPECT_EQ("OrvexEngine.OrvexException: Transform child out of bounds",
                  TransformAPITestsScriptExceptionOf([&] { root->GetChild(index); }))
            << index;
    EXPECT_EQ("OrvexEngine.OrvexException: Transform child out of bounds",
              TransformAPITestsScriptExceptionOf([&] { deep->GetChild(0); }));

    EXPECT_EQ(deep.Get(), root->Find(SR::String::FromUtf8("b/deep")).Get());
    // FindChild must give the same answer as Find, including for paths with several steps.
    EXPECT_EQ(deep.Get(), root->FindChild(SR::String::FromUtf8("b/deep")).Get());
    EXPECT_EQ(a.Get(), root->Find(SR::String::FromUtf8("a")).Get());
    EXPECT_FALSE(root->Find(SR::String::FromUtf8("deep"))) << "only paths relative to this transform";
    // The node "deep" is a child of b, so a path that starts at a must not reach it.
    EXPECT_FALSE(root->Find(SR::String::FromUtf8("a/deep")));
}

TEST_F(TransformAPITest, EnumerationReadsTheChildCountAtEveryStep)
{
    SR::Ref<ScriptTransform> root = MakeNode("root");
    MakeNode("first", root);
    MakeNode("second", root);

    // The enumerator starts before the first child, so MoveNext has to come before the first
    // get_Current.
    SR::Ref<ScriptTransform::Enumerator> e = root->GetEnumerator();
    std::vector<std::string> seen;
    while (e->MoveNext())
    {
        SR::Ref<ScriptTransform> child = SR::Cast<ScriptTransform>(e->get_Current());
        seen.push_back(SR::ToUtf8(child->get_name()));
        // Adds a third child while the walk is at the first. It is still visited, since MoveNext
        // compares with the current count and not with one taken at the start. Doing this on the
        // first step alone keeps the loop finite.
        if (seen.size() == 1)
            MakeNode("added", root);
    }
    EXPECT_EQ((std::vector<std::string>{"first", "second", "added"}), seen);
    // After MoveNext has returned false the position is one past the last child, and reading there
    // fails in the same way as GetChild with a bad index.
    EXPECT_EQ("OrvexEngine.OrvexException: Transform child out of bounds",
              TransformAPITestsScriptExceptionOf([&] { e->get_Current(); }))
        << "Current past the end";

    // Created directly instead of through GetEnumerator, so it has no transform to walk and raises
    // a null reference.
    SR::Ref<ScriptTransform::Enumerator> orphan = SR::New<ScriptTransform::Enumerator>();
    EXPECT_EQ("System.NullReferenceException",
              TransformAPITestsScriptExceptionOf([&] { orphan->MoveNext(); }).substr(0, 29));
}

TEST_F(TransformAPITest, ReparentingKeepsWorldOrLocalValuesAndRefusesLoops)
{
    SR::Ref<ScriptTransform> parent = MakeNode("parent");
    parent->set_position(Vector3{10, 0, 0});
    parent->set_localRotation(Quaternion::Euler(0, 90, 0));
    SR::Ref<ScriptTransform> child = MakeNode("child");
    child->set_position(Vector3{1, 2, 3});

    child->set_parent(parent);
    EXPECT_EQ(parent.Get(), child->get_parent().Get());
    EXPECT_TRUE(TransformAPITestsNear(Vector3{1, 2, 3}, child->get_position(), 1e-5f))
        << "the parent property keeps world values";

    // Without the second argument SetParent keeps the world pose, like the parent property. A null
    // parent detaches the child.
    child->SetParent(nullptr);
    EXPECT_FALSE(child->get_parent());
    EXPECT_TRUE(TransformAPITestsNear(Vector3{1, 2, 3}, child->get_position(), 1e-5f));

    child->SetParent(parent, false);
    EXPECT_TRUE(TransformAPITestsNear(Vector3{1, 2, 3}, child->get_localPosition(), 1e-5f))
        << "SetParent(p, false) keeps local values";
    // The parent's quarter turn about y takes (1, 2, 3) to (3, 2, -1), and its position of (10, 0,
    // 0) then gives (13, 2, -1).
    EXPECT_TRUE(TransformAPITestsNear(Vector3{13, 2, -1}, child->get_position(), 1e-5f));

    // Under its own child or itself: refused, nothing changes.
    SR::Ref<ScriptTransform> grandchild = MakeNode("grandchild", child);
    // Three ways to form a loop: under a grandchild, under a direct child and under itself. They
    // go through both SetParent and the property, and with both settings of the world flag.
    parent->SetParent(grandchild);
    parent->set_parent(child);
    parent->SetParent(parent, false);
    EXPECT_FALSE(parent->get_parent());
    EXPECT_EQ(child.Get(), grandchild->get_parent().Get());
    EXPECT_EQ(parent.Get(), child->get_parent().Get());
    // The child counts show that a refused call did not leave a half-made link behind in either
    // list.
    EXPECT_EQ(1, parent->get_childCount());
    EXPECT_EQ(1, child->get_childCount());
    EXPECT_TRUE(TransformAPITestsNear(Vector3{10, 0, 0}, parent->get_position()));

    // A destroyed parent argument makes the transform a root.
    SR::Ref<ScriptTransform> doomed = MakeNode("doomed");
    // The script object doomed is still there, but its native transform is gone, so it is treated
    // like a null parent.
    DestroyObjectWithChecks(doomed->get_gameObject()->GetNativeObject());
    grandchild->SetParent(doomed);
    EXPECT_FALSE(grandchild->get_parent());
}

// Expected entries read "name:mask", where the mask is a set of bits. The cases show 1 for
// position and 2 for rotation. A scale change sends 11, which is 8 + 2 + 1 and so carries those
// two bits as well. The 257 that children receive is 256 + 1, the parent's position bit plus the
// mark for a change from above. The cases run in order on the same nodes, so a later one can
// depend on an earlier one.
TEST_F(TransformAPITest, SettersSendTheirChangeMasks)
{
    SR::Ref<ScriptTransform> root = MakeNode("root");
    SR::Ref<ScriptTransform> first = MakeNode("first", root);
    SR::Ref<ScriptTransform> second = MakeNode("second", root);
    ChangeMessages().clear();
    struct Case
    {
        std::function<void()> change;
        std::vector<std::string> expected;
        const char* what;
    } cases[] = {
        {[&] {
             second->set_localPosition(Vector3{1, 0, 0});
         },
         {"second:1"},
         "localPosition"},
        {[&] {
             second->set_position(Vector3{0, 1, 0});
         },
         {"second:1"},
         "position"},
        {[&] { second->set_localRotation(Quaternion::Euler(0, 10, 0)); }, {"second:2"}, "localRotation"},
        {[&] { second->set_rotation(Quaternion::Euler(0, 20, 0)); }, {"second:2"}, "rotation"},
        {[&] {
             second->set_localScale(Vector3{1, 2, 1});
         },
         {"second:11"},
         "localScale"},
        {[&] {
             second->Rotate(Vector3{0, 5, 0});
         },
         {"second:2"},
         "Rotate"},
        {[&] { second->SetAsFirstSibling(); }, {"second:128"}, "SetAsFirstSibling"},
        {[&] { second->SetAsFirstSibling(); }, {}, "already first"},
        {[&] { root->SetAsFirstSibling(); }, {}, "no parent"},
        // Children hear about their parent's move, marked as coming from above.
        {[&] {
             root->set_localPosition(Vector3{0, 0, 5});
         },
         {"root:1", "second:257", "first:257"},
         "a parent's move"},
    };
    for (const Case& c : cases)
    {
        // Clears the list before each change, so that a case sees its own messages alone. An empty
        // expected list means that the call must stay silent.
        ChangeMessages().clear();
        c.change();
        EXPECT_EQ(c.expected, ChangeMessages()) << c.what;
    }
    // The earlier SetAsFirstSibling moved "second" to the front, which is also why it hears about
    // the parent's move before "first" does.
    EXPECT_EQ((std::vector<std::string>{"second", "first"}), Names(root));
}

TEST_F(TransformAPITest, DestroyedOrDetachedObjectsRaise)
{
    SR::Ref<ScriptTransform> t = MakeNode("node");
    SR::Ref<OrvexEngine::GameObject> go = t->get_gameObject();
    // Destroys the native objects while the script references t and go are still held, so the
    // calls below run on wrappers with nothing behind them.
    DestroyObjectWithChecks(go->GetNativeObject());
    const std::string nullReference = "System.NullReferenceException";
    EXPECT_EQ(nullReference,
              TransformAPITestsScriptExceptionOf([&] { t->get_position(); }).substr(0, nullReference.size()));
    EXPECT_EQ(nullReference, TransformAPITestsScriptExceptionOf(
                                 [&] {
                                     t->Rotate(Vector3{0, 1, 0});
                                 })
                                 .substr(0, nullReference.size()));
    EXPECT_EQ(nullReference,
              TransformAPITestsScriptExceptionOf([&] { t->get_childCount(); }).substr(0, nullReference.size()));
    EXPECT_EQ(nullReference,
              TransformAPITestsScriptExceptionOf([&] { go->get_transform(); }).substr(0, nullReference.size()));

    // A transform that belongs to no game object has no owner to ask.
    Transform* bare = static_cast<Transform*>(
        Object::CreateObjectOfClass(ClassID(Transform), 0, kMemBaseObject, kCreateObjectDefault));
    // The transform is never added to a game object, so it is alive but has no owner.
    bare->Reset();
    SR::Ref<ScriptTransform> script = SR::As<ScriptTransform>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(bare)));
    ASSERT_TRUE(script);
    // A different exception from the destroyed case: the native object exists, so this is no null
    // reference but a complaint about the missing game object.
    EXPECT_EQ("OrvexEngine.OrvexException: The component is not attached to any game object!",
              TransformAPITestsScriptExceptionOf([&] { script->get_transform(); }));
    // The transform's own members do not need the owner.
    script->set_localPosition(Vector3{1, 2, 3});
    // With no parent, the local position is also the world position.
    EXPECT_TRUE(TransformAPITestsNear(Vector3{1, 2, 3}, script->get_position()));
}
} // namespace TransformAPITestsCpp
