/*
 * Tests the script-side object base: equality, text, cloning, surviving a level load and finding
 * by type. A test makes script objects that stand for native engine objects, changes or destroys
 * the native side, and checks what the script side then answers. The link between the two is an
 * instance ID, so several cases forge a second script object by copying that ID. Native objects
 * outlive the script references to them here, so the tests destroy what they create through
 * DestroyObjectWithChecks. The level tests also write a small level file to a temporary folder and
 * load it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/TestSupport/TempFolder.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/RotationTypes.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

namespace ObjectAPITestsCpp
{

namespace SR = ScriptRuntime;
using ScriptRuntime::Ref;

namespace
{
// A script behaviour with one object reference, to see references remapped.
class ObjectApiHolder : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(ObjectApiHolder, OrvexEngine::MonoBehaviour)
public:
    // Registered below under the name "partner"; the cloning test points it once inside and once
    // outside the copied hierarchy.
    Ref<OrvexEngine::Object> partner;
};
} // namespace
ORVEX_SCRIPT_CLASS(ObjectApiHolder, "Assembly-CSharp.dll", "", "ObjectApiHolder")
{
    c.Field("partner", &ObjectApiHolder::partner);
}

namespace
{
using OrvexEngine::Object;

// Goes from a native object to its script object, the reverse of ObjectAPITestsNative. T cannot be
// deduced from the argument, so the caller has to name it.
template <class T>
Ref<T> ObjectAPITestsScriptOf(::Object* native)
{
    return SR::As<T>(Ref<SR::Object>(GetOrCreateScriptingWrapper(native)));
}

Ref<OrvexEngine::GameObject> NewGameObject(const char* name)
{
    return OrvexEngine::GameObject::New(SR::String::FromUtf8(name));
}

::GameObject& ObjectAPITestsNative(const Ref<OrvexEngine::GameObject>& go)
{
    // The static_cast does no check of its own, and the checked getter needs a live native object,
    // so call this before the object is destroyed, not after.
    return static_cast<::GameObject&>(go->GetNativeObjectChecked());
}

// Parents through the native transforms, since the hierarchy belongs to the transforms and not to
// the game objects themselves.
void SetParent(const Ref<OrvexEngine::GameObject>& child, const Ref<OrvexEngine::GameObject>& parent)
{
    ObjectAPITestsNative(child).GetTransform().SetParent(&ObjectAPITestsNative(parent).GetTransform());
}

std::string ObjectAPITestsExceptionMessage(const SR::ScriptException& e)
{
    return e.GetException()->GetMessage();
}

class ObjectAPITest : public ::testing::Test
{
protected:
    void SetUp() override { ScriptAPITesting::InitializeEngineForScriptAPI(); }
};

// A destroyed object has to behave as null in comparisons while its script object still exists and
// keeps its ID. Live objects are the same when their IDs match, even if the script objects differ.
TEST_F(ObjectAPITest, CompareBaseObjectsTreatsDeadAsNullAndComparesLiveByInstanceID)
{
    Ref<OrvexEngine::GameObject> a = NewGameObject("a");
    Ref<OrvexEngine::GameObject> b = NewGameObject("b");
    // A second, unbound script object of a's native object.
    Ref<OrvexEngine::GameObject> aAgain = SR::New<OrvexEngine::GameObject>();
    // Only the ID is copied, so aAgain knows which object it means but holds no link to it.
    // Comparing it with a therefore cannot succeed by comparing script object addresses.
    aAgain->m_OrvexRuntimeReferenceData.instanceID = a->GetInstanceID();
    Ref<OrvexEngine::GameObject> deadA = NewGameObject("deadA");
    Ref<OrvexEngine::GameObject> deadB = NewGameObject("deadB");
    // Kept before the destruction so that the ID the script object reports afterwards can be
    // compared with it.
    const int deadAID = deadA->GetInstanceID();
    DestroyObjectWithChecks(&ObjectAPITestsNative(deadA));
    DestroyObjectWithChecks(&ObjectAPITestsNative(deadB));
    // An unbound script object of a script behaviour does not count as alive.
    Ref<ObjectApiHolder> holder = a->AddComponent<ObjectApiHolder>();
    ASSERT_TRUE(holder);
    Ref<ObjectApiHolder> unboundHolder = SR::New<ObjectApiHolder>();
    unboundHolder->m_OrvexRuntimeReferenceData.instanceID = holder->GetInstanceID();

    struct Case
    {
        Ref<Object> lhs, rhs;
        bool equal;
        const char* why;
    };
    const Case cases[] = {
        {nullptr, nullptr, true, "null equals null"},
        {a, nullptr, false, "a live object equals null"},
        {nullptr, a, false, "null equals a live object"},
        {deadA, nullptr, true, "a destroyed object must equal null"},
        {nullptr, deadA, true, "null must equal a destroyed object"},
        {deadA, deadB, true, "two different destroyed objects must be equal"},
        {deadA, a, false, "a destroyed object equals a live one"},
        {a, aAgain, true, "two script objects of one native object must be equal"},
        {a, b, false, "two live objects compared equal"},
        {unboundHolder, nullptr, true, "an unbound script behaviour counts as alive"},
        {holder, unboundHolder, false, "an unbound script behaviour equals its live one"},
    };
    // Each pair goes through the internal comparison and both operators. EXPECT_NE on the
    // inequality operator demands the opposite answer: for a and nullptr, equal is false, so
    // op_Inequality must give true.
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.equal, Object::CompareBaseObjectsInternal(c.lhs, c.rhs)) << c.why;
        EXPECT_EQ(c.equal, Object::op_Equality(c.lhs, c.rhs)) << c.why;
        EXPECT_NE(c.equal, Object::op_Inequality(c.lhs, c.rhs)) << c.why;
    }
    EXPECT_TRUE(Object::op_Implicit(a));
    EXPECT_FALSE(Object::op_Implicit(deadA)) << "a destroyed object tests true";
    EXPECT_TRUE(Object::op_Implicit(aAgain)) << "an unbound live object tests false";
    EXPECT_EQ(deadAID, deadA->GetInstanceID()) << "destruction changed the script object's id";
    EXPECT_EQ(deadAID, deadA->GetHashCode());

    // Equals takes anything that is not an engine object as null.
    const Ref<SR::Object> text = SR::String::FromUtf8("a");
    // The string counts as null here, so the live a differs from it, while the destroyed deadA,
    // itself equal to null, matches it.
    EXPECT_TRUE(a->Equals(aAgain));
    EXPECT_FALSE(a->Equals(text));
    EXPECT_TRUE(deadA->Equals(text)) << "a destroyed object must equal a non-object (null)";
    EXPECT_TRUE(deadA->Equals(deadB));
    // aAgain shares a's native object and needs no destruction of its own; deadA and deadB are
    // already gone.
    DestroyObjectWithChecks(&ObjectAPITestsNative(a));
    DestroyObjectWithChecks(&ObjectAPITestsNative(b));
}

// The ID alone must lead an unbound script object to its native object, but only if that object is
// of the script object's kind. The ID itself stays readable after the target has died.
TEST_F(ObjectAPITest, AnUnboundScriptObjectReachesANativeObjectOfItsKindOnly)
{
    Ref<OrvexEngine::GameObject> go = NewGameObject("target");
    Ref<OrvexEngine::GameObject> unbound = SR::New<OrvexEngine::GameObject>();
    unbound->m_OrvexRuntimeReferenceData.instanceID = go->GetInstanceID();
    EXPECT_EQ("target", SR::ToUtf8(unbound->get_name())) << "the native object was not found by its id";
    EXPECT_EQ("target (OrvexEngine.GameObject)", SR::ToUtf8(unbound->ToString()));

    // A script object of another kind under the same id reaches nothing.
    Ref<OrvexEngine::Component> wrongKind = SR::New<OrvexEngine::Component>();
    // The ID is valid but belongs to a game object, and a game object is not a component. The
    // plain getter must answer null and a call that needs the native object must raise.
    wrongKind->m_OrvexRuntimeReferenceData.instanceID = go->GetInstanceID();
    EXPECT_EQ(nullptr, wrongKind->GetNativeObject());
    EXPECT_THROW(wrongKind->get_name(), SR::ScriptException);

    // Read while the object lives; the last check shows that the unbound object still reports the
    // same number after destruction.
    const int id = go->GetInstanceID();
    DestroyObjectWithChecks(&ObjectAPITestsNative(go));
    EXPECT_THROW(unbound->get_name(), SR::ScriptException) << "a destroyed object was reached";
    EXPECT_EQ(id, unbound->GetInstanceID());
}

// The text is the object's name followed by a class in brackets. Components show the name of their
// game object, so the transform and the holder both read "hero".
TEST_F(ObjectAPITest, ToStringNamesTheScriptClassOfABehaviourAndTheEngineClassOfOthers)
{
    Ref<OrvexEngine::GameObject> go = NewGameObject("hero");
    Ref<OrvexEngine::Component> holder = go->AddComponent(OrvexEngine::ScriptTypeOf<ObjectApiHolder>());
    ASSERT_TRUE(holder);
    // The transform came with the game object, so its script object is fetched from the native
    // side instead of being returned by AddComponent.
    Ref<OrvexEngine::Component> transform =
        ObjectAPITestsScriptOf<OrvexEngine::Component>(ObjectAPITestsNative(go).GetTransformPtr());
    Ref<OrvexEngine::GameObject> dead = NewGameObject("gone");
    DestroyObjectWithChecks(&ObjectAPITestsNative(dead));

    struct Case
    {
        Ref<Object> object;
        const char* expected;
    };
    const Case cases[] = {
        {go, "hero (OrvexEngine.GameObject)"},
        {transform, "hero (OrvexEngine.Transform)"},
        {holder, "hero (ObjectApiHolder)"},
        {dead, "null"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, SR::ToUtf8(c.object->ToString()));
    DestroyObjectWithChecks(&ObjectAPITestsNative(go));
}

// The copy must be deep for the hierarchy and shallow for everything outside it. The two holders
// cover both: one refers to a child that is copied too, the other to an object that is not.
TEST_F(ObjectAPITest, InstantiateClonesTheHierarchyRenamesTheRootAndRemapsInnerReferences)
{
    Ref<OrvexEngine::GameObject> root = NewGameObject("hero");
    Ref<OrvexEngine::GameObject> arm = NewGameObject("arm");
    Ref<OrvexEngine::GameObject> outsider = NewGameObject("outsider");
    SetParent(arm, root);
    Ref<ObjectApiHolder> holder = root->AddComponent<ObjectApiHolder>();
    Ref<ObjectApiHolder> armHolder = arm->AddComponent<ObjectApiHolder>();
    ASSERT_TRUE(holder && armHolder);
    // The inner reference, root to arm, must lead to the copied arm in the clone; the outer one,
    // arm to outsider, must still lead to the same outsider.
    holder->partner = arm;
    armHolder->partner = outsider;

    Ref<OrvexEngine::GameObject> clone = SR::As<OrvexEngine::GameObject>(Object::Instantiate(root));
    ASSERT_TRUE(clone);
    EXPECT_NE(root->GetInstanceID(), clone->GetInstanceID());
    EXPECT_EQ("hero(Clone)", SR::ToUtf8(clone->get_name()));
    EXPECT_EQ("hero", SR::ToUtf8(root->get_name())) << "the original was renamed";

    ::Transform& cloneTransform = ObjectAPITestsNative(clone).GetTransform();
    // Fatal on purpose: the next line takes child 0, which exists only if the count is right.
    ASSERT_EQ(1, cloneTransform.GetChildrenCount());
    ::GameObject* cloneArm = cloneTransform.GetChild(0)->GetGameObjectPtr();
    ASSERT_NE(nullptr, cloneArm);
    EXPECT_NE(&ObjectAPITestsNative(arm), cloneArm) << "the child was shared, not copied";
    EXPECT_EQ(1, ObjectAPITestsNative(root).GetTransform().GetChildrenCount()) << "the original lost or gained a child";

    Ref<ObjectApiHolder> cloneHolder = clone->GetComponent<ObjectApiHolder>();
    ASSERT_TRUE(cloneHolder);
    EXPECT_NE(holder.Get(), cloneHolder.Get());
    ASSERT_TRUE(cloneHolder->partner);
    EXPECT_EQ(cloneArm->GetInstanceID(), cloneHolder->partner->GetInstanceID())
        << "a reference inside the copied hierarchy must point at the copy";
    // The copied arm is known only as a native pointer so far, so its script object is obtained
    // first and the holder is then looked up on that.
    Ref<ObjectApiHolder> cloneArmHolder =
        ObjectAPITestsScriptOf<OrvexEngine::GameObject>(cloneArm)->GetComponent<ObjectApiHolder>();
    ASSERT_TRUE(cloneArmHolder && cloneArmHolder->partner);
    EXPECT_EQ(outsider->GetInstanceID(), cloneArmHolder->partner->GetInstanceID())
        << "a reference to an object outside the hierarchy must stay";

    // Cloning a clone appends the suffix again; cloning a component copies its game object.
    Ref<Object> second = Object::Instantiate(clone);
    EXPECT_EQ("hero(Clone)(Clone)", SR::ToUtf8(second->get_name()));
    // Given a component, Instantiate returns the matching component of the copy, not the game
    // object. The copy is named after the original root, so the suffix appears once here.
    Ref<ObjectApiHolder> componentClone = SR::As<ObjectApiHolder>(Object::Instantiate(holder));
    ASSERT_TRUE(componentClone);
    EXPECT_NE(holder->GetInstanceID(), componentClone->GetInstanceID());
    EXPECT_EQ("hero(Clone)", SR::ToUtf8(componentClone->get_gameObject()->get_name()));

    // Lists the top of each hierarchy and the outsider. The arms are left out because they belong
    // to the hierarchies above them.
    for (Ref<Object> o : {Ref<Object>(root), Ref<Object>(outsider), Ref<Object>(clone), second,
                          Ref<Object>(componentClone->get_gameObject())})
        DestroyObjectWithChecks(o->GetNativeObject());
}

// The placement given to Instantiate has to replace the original's own position, so the original
// sits at (5, 5, 5), away from the requested (1, -2, 3).
TEST_F(ObjectAPITest, InstantiateWithPlacementSetsTheCloneWorldPositionAndRotation)
{
    Ref<OrvexEngine::GameObject> root = NewGameObject("placed");
    ObjectAPITestsNative(root).GetTransform().SetPosition(Vector3f(5.0f, 5.0f, 5.0f));
    // A turn by angle t about y is the quaternion (0, sin(t/2), 0, cos(t/2)). For 90 degrees both
    // terms are sqrt(0.5), about 0.7071.
    const float half = std::sqrt(0.5f);
    const OrvexEngine::Quaternion quarterTurnY(0.0f, half, 0.0f, half);

    Ref<OrvexEngine::GameObject> clone = SR::As<OrvexEngine::GameObject>(
        Object::Instantiate(root, OrvexEngine::Vector3(1.0f, -2.0f, 3.0f), quarterTurnY));
    ASSERT_TRUE(clone);
    EXPECT_EQ("placed(Clone)", SR::ToUtf8(clone->get_name()));
    const Vector3f position = ObjectAPITestsNative(clone).GetTransform().GetPosition();
    EXPECT_FLOAT_EQ(1.0f, position.x);
    EXPECT_FLOAT_EQ(-2.0f, position.y);
    EXPECT_FLOAT_EQ(3.0f, position.z);
    // A quaternion and its negation describe the same rotation, but these checks go component by
    // component and so also require the sign that was passed in.
    const Quaternionf rotation = ObjectAPITestsNative(clone).GetTransform().GetRotation();
    EXPECT_NEAR(0.0f, rotation.x, 1e-5f);
    EXPECT_NEAR(half, rotation.y, 1e-5f);
    EXPECT_NEAR(0.0f, rotation.z, 1e-5f);
    EXPECT_NEAR(half, rotation.w, 1e-5f);
    EXPECT_FLOAT_EQ(5.0f, ObjectAPITestsNative(root).GetTransform().GetPosition().x) << "the original was moved";

    // Written as try and catch because EXPECT_THROW would check the exception's type only; here
    // the script exception class and its message matter as well.
    try
    {
        Object::Instantiate(nullptr, OrvexEngine::Vector3(0.0f, 0.0f, 0.0f), quarterTurnY);
        ADD_FAILURE() << "a null original was cloned";
    }
    catch (const SR::ScriptException& e)
    {
        EXPECT_TRUE(e.GetException()->IsInstanceOf(SR::ArgumentException::StaticClass()));
        EXPECT_FALSE(ObjectAPITestsExceptionMessage(e).empty());
    }
    EXPECT_THROW(Object::Instantiate(nullptr), SR::ScriptException);
    DestroyObjectWithChecks(&ObjectAPITestsNative(root));
    DestroyObjectWithChecks(&ObjectAPITestsNative(clone));
}

// A data folder with one level file ("level0": a game object "arrival").
class ObjectAPILevelTest : public ObjectAPITest
{
protected:
    // The base set-up must come first because the engine has to be running before objects can be
    // created and written.
    void SetUp() override
    {
        ObjectAPITest::SetUp();
        SetApplicationFolder(m_Folder);
        ResetLoadedLevelState(0);

        ::GameObject& arrival = CreateGameObject("arrival", "Transform", nullptr);
        // The game object and its transform are separate objects in the file, so each is added
        // under its own number.
        SerializedFileWriter writer;
        writer.AddObject(1, arrival);
        writer.AddObject(2, arrival.GetTransform());
        ASSERT_TRUE(writer.WriteToFile(m_Folder + "/level0"));
        // With the source object gone, a later search for "arrival" can succeed only through the
        // level load.
        DestroyObjectWithChecks(&arrival);
    }
    // Runs before the members are destroyed, so the application folder stops pointing at the
    // temporary folder while that folder still exists.
    void TearDown() override
    {
        DestroyPreloadManager();
        SetApplicationFolder("");
    }

    // Drives the load by hand, as a frame loop would, and returns once it is done. It returns void
    // because the ASSERT macro inside needs a void function; a failed assert leaves this function
    // but not the test that called it.
    static void LoadLevelSingle()
    {
        PreloadLevelOperation* operation =
            PreloadLevelOperation::Create("level0", "sharedassets1.assets", 1, kLoadLevelSingle, false);
        // Bounded so that a stuck load fails instead of hanging: 5000 rounds of at least 200
        // microseconds give it at least one second.
        for (int frames = 0; !operation->IsDone() && frames < 5000; frames++)
        {
            GetPreloadManager().UpdatePreloading();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        GetPreloadManager().UpdatePreloading();
        ASSERT_TRUE(operation->IsDone()) << "the level load did not finish";
        operation->Release();
    }

    // Must stay above m_Folder: members are initialised in order of declaration, and m_Folder
    // reads the path from m_Temp.
    TestSupport::TempFolder m_Temp{"orvex_objectapi"};
    const std::string m_Folder = m_Temp.Path();
};

// One marked object with a child, and one unmarked object as the control that shows the load
// really clears the scene.
TEST_F(ObjectAPILevelTest, DontDestroyOnLoadKeepsTheTargetThroughASingleLevelLoad)
{
    Ref<OrvexEngine::GameObject> kept = NewGameObject("kept");
    Ref<OrvexEngine::GameObject> keptChild = NewGameObject("keptChild");
    SetParent(keptChild, kept);
    Ref<OrvexEngine::GameObject> gone = NewGameObject("gone");
    Ref<OrvexEngine::GameObject> dead = NewGameObject("dead");
    DestroyObjectWithChecks(&ObjectAPITestsNative(dead));
    // Taken before the load so that the checks afterwards can ask the engine by ID, without going
    // through script objects whose native side may be gone.
    const int keptID = kept->GetInstanceID(), childID = keptChild->GetInstanceID(), goneID = gone->GetInstanceID();

    Object::DontDestroyOnLoad(kept);
    // Null and destroyed targets must be accepted quietly; an exception from either call would
    // fail the test.
    Object::DontDestroyOnLoad(nullptr);
    Object::DontDestroyOnLoad(dead);
    LoadLevelSingle();

    // Checked first, since survival of the marked object means nothing unless the level was
    // loaded.
    EXPECT_TRUE(OrvexEngine::GameObject::Find(SR::String::FromUtf8("arrival"))) << "the level was not loaded";
    EXPECT_NE(nullptr, FindObjectByInstanceID(keptID)) << "the marked object was destroyed by the level load";
    EXPECT_NE(nullptr, FindObjectByInstanceID(childID)) << "the marked object's child was destroyed";
    EXPECT_EQ(nullptr, FindObjectByInstanceID(goneID)) << "an unmarked scene object survived the level load";
    EXPECT_TRUE(Object::op_Implicit(kept));
    EXPECT_FALSE(Object::op_Implicit(gone));
    // Being kept across a load must not show up as the DontSave hide flag.
    EXPECT_EQ(0, ObjectAPITestsNative(kept).GetHideFlags() & int(OrvexEngine::HideFlags::DontSave));
    DestroyObjectWithChecks(&ObjectAPITestsNative(kept));
}

// Two holders exist, and only the one on the active game object may be found. Once it is
// destroyed, the inactive one remains and the answer must be null.
TEST_F(ObjectAPITest, FindObjectOfTypeAnswersTheFirstActiveObjectOrNull)
{
    Ref<OrvexEngine::GameObject> first = NewGameObject("first");
    Ref<OrvexEngine::GameObject> inactive = NewGameObject("inactive");
    inactive->SetActive(false);
    Ref<ObjectApiHolder> activeHolder =
        SR::As<ObjectApiHolder>(first->AddComponent(OrvexEngine::ScriptTypeOf<ObjectApiHolder>()));
    inactive->AddComponent(OrvexEngine::ScriptTypeOf<ObjectApiHolder>());
    // Carries no holder and so plays no part in the search; it checks that a hide flag set from
    // script arrives as the same number on the native side.
    Ref<OrvexEngine::GameObject> hidden = NewGameObject("hidden");
    hidden->set_hideFlags(OrvexEngine::HideFlags::DontSave);
    EXPECT_EQ(int(OrvexEngine::HideFlags::DontSave), ObjectAPITestsNative(hidden).GetHideFlags());

    Ref<Object> found = Object::FindObjectOfType(OrvexEngine::ScriptTypeOf<ObjectApiHolder>());
    EXPECT_EQ(activeHolder.Get(), found.Get()) << "not the one behaviour on an active game object";
    DestroyObjectWithChecks(&ObjectAPITestsNative(first));
    EXPECT_FALSE(Object::FindObjectOfType(OrvexEngine::ScriptTypeOf<ObjectApiHolder>()))
        << "a behaviour of an inactive game object was found";

    // The capture has to exist before the failing call, or the message would be missed.
    PreLogCapture log;
    EXPECT_THROW(Object::FindObjectOfType(nullptr), SR::ScriptException)
        << "a failed search must raise when its first element is read";
    EXPECT_TRUE(log.Contains("FindAllObjectsOfType: Invalid Type"));
    DestroyObjectWithChecks(&ObjectAPITestsNative(inactive));
    DestroyObjectWithChecks(&ObjectAPITestsNative(hidden));
}
} // namespace
} // namespace ObjectAPITestsCpp
