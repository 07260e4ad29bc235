/*
 * Drives gtest cases over adding components to a game object and over destroying components,
 * objects and whole hierarchies. Adds are judged by the returned pointer, the error text and the
 * process-wide object count, destroys by ids that stop resolving, by the event log that recording
 * components write and by captured log entries. Hooks placed on a recording component run in the
 * middle of an add or destroy and change the hierarchy there. Hooks that need other objects reach
 * them through file-level globals, which a case must set before the trigger and clear afterwards.
 * Ids are read before a destroy, because the pointers are dead after it.
 */
#include <algorithm>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/TagManager.h"
#include "Runtime/Core/BaseClasses/Tests/ObjectTestFixture.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"

using namespace ObjectTests;

namespace
{
// Returns the class ids in component index order, so comparing the result with a literal list
// checks the number, the classes and the order at once. Indices run from 0, where the tests expect
// the Transform.
std::vector<int> ClassIDs(GameObject& go)
{
    std::vector<int> ids;
    for (int i = 0; i < go.GetComponentCount(); i++)
        ids.push_back(go.GetComponentClassIDAtIndex(i));
    return ids;
}

// Passes no output list and uses just the returned count. The number covers objects far beyond the
// one under test, so a bare value means nothing: callers take it before and after a step and
// compare the two.
int CountObjects()
{
    return Object::FindInstanceIDsOfClass(ClassID(Object), nullptr, false);
}
} // namespace

// The expected list is the whole object, not just the new part. Adding TextMesh to a host that has
// a Transform must give Transform at 0, the required MeshRenderer at 1 and TextMesh at 2.
TEST_F(ObjectTest, RequiredComponentsAreCreatedFirst)
{
    struct Case
    {
        int added;
        std::vector<int> expected;
    } cases[] = {
        {ClassID(TextMesh), {ClassID(Transform), ClassID(MeshRenderer), ClassID(TextMesh)}},
        {ClassID(GUILayer), {ClassID(Transform), ClassID(Camera), ClassID(GUILayer)}},
    };
    for (const Case& c : cases)
    {
        GameObject& go = MakeGameObject("host");
        std::string error;
        Component* added = AddComponent(go, c.added, &error);
        // An ASSERT, as the next line reads through the pointer; its message shows the reason the
        // add gave.
        ASSERT_NE(nullptr, added) << error;
        // One add can create several components, and the one handed back must be the class asked
        // for, not the requirement made just before it.
        EXPECT_EQ(c.added, added->GetClassID());
        EXPECT_EQ(c.expected, ClassIDs(go));
        EXPECT_TRUE(error.empty()) << error;
    }
}

TEST_F(ObjectTest, AnAddFromInsideAnotherAddLeavesTheOuterPlanWhole)
{
    GameObject& go = MakeGameObject("host");
    // Has to be on the object before the outer add starts, since it reacts to the announcements of
    // that add. It also takes index 1, which is why its class stands second in the expected list
    // below.
    RecordingComponent& watcher = AddRecording(go, "W");
    // The first announcement (the mesh renderer planned for the text mesh)
    // adds an audio source while the outer add still has the text mesh to make.
    watcher.onMessage = [](RecordingComponent& self, int)
    {
        // Cleared before the nested add, because that add announces its own component too and
        // would otherwise enter this hook again, adding one audio source after another without
        // end.
        self.onMessage = nullptr;
        EXPECT_NE(nullptr, AddComponent(self.GetGameObject(), ClassID(AudioSource), nullptr));
    };
    std::string error;
    Component* added = AddComponent(go, ClassID(TextMesh), &error);
    ASSERT_NE(nullptr, added) << error;
    EXPECT_EQ(ClassID(TextMesh), added->GetClassID()) << "the outer add returned another component";
    // Index 2 is the planned MeshRenderer, whose announcement runs the hook; the hook's
    // AudioSource lands at 3, and the outer add then resumes with TextMesh at 4. A plan shared
    // between the two adds would lose or swap one of the last entries.
    EXPECT_EQ((std::vector<int>{ClassID(Transform), RecordingComponent::kClassIDStatic, ClassID(MeshRenderer),
                                ClassID(AudioSource), ClassID(TextMesh)}),
              ClassIDs(go))
        << "the nested add disturbed the outer add's planned components";
    DestroyObjectWithChecks(&go);
}

// Two classes could meet the filter's requirement, so the add does not pick one for the caller. It
// returns null and lists both in the error, together with the object's name, which is why the host
// is called 'Speaker' here.
TEST_F(ObjectTest, AbstractRequirementNamesTheConcreteCandidates)
{
    GameObject& go = MakeGameObject("Speaker");
    std::string error;
    int before = CountObjects();
    EXPECT_EQ(nullptr, AddComponent(go, ClassID(AudioLowPassFilter), &error));
    EXPECT_EQ("Adding component failed. Add required component of type 'AudioListener' or 'AudioSource' to the game "
              "object 'Speaker' first.",
              error);
    // An equal count shows that the failed add left no half-made filter or stray requirement
    // behind.
    EXPECT_EQ(before, CountObjects());
}

// Rows build an object with the listed components, try one add and compare the full text, so a
// change of wording in the rules has to be repeated here. The rows also pin which check answers
// first: Component is reported as already added although the object starts with just a Transform,
// which derives from it, while Collider, with nothing derived from it present, gets the abstract
// text.
TEST_F(ObjectTest, EachRefusalOfAddComponentHasItsExactText)
{
    struct Case
    {
        // Passed to MakeGameObject as the components the object has before the add. An empty list
        // still leaves a Transform, which is what the last row collides with.
        std::vector<int> existing;
        int added;
        const char* expected;
    } cases[] = {
        {{}, ClassID(BoxCollider), "Can't add component because '' is not derived from Component."},
        {{}, ClassID(GameObject), "Can't add component because 'GameObject' is not derived from Component."},
        {{ClassID(Camera)},
         ClassID(Camera),
         "Can't add component 'Camera' to Obj because such a component is already added to the game object!"},
        {{},
         ClassID(Component),
         "Can't add component 'Component' to Obj because such a component is already added to the game object!"},
        {{},
         ClassID(Collider),
         "Cannot add component of type 'Collider' because it is abstract. Add component of type that is derived from "
         "'Collider' instead."},
        {{ClassID(Rigidbody)},
         ClassID(CircleCollider2D),
         "Can't add component 'CircleCollider2D' to Obj because it conflicts with the existing 'Rigidbody' derived "
         "component!"},
        {{},
         ClassID(Transform),
         "Can't add component 'Transform' to Obj because such a component is already added to the game object!"},
    };
    for (const Case& c : cases)
    {
        GameObject& go = MakeGameObject("Obj", c.existing);
        // Taken after the object and its existing components are made, so they are part of the
        // baseline and any difference comes from the refused add alone.
        int before = CountObjects();
        std::string error;
        EXPECT_EQ(nullptr, AddComponent(go, c.added, &error));
        EXPECT_EQ(c.expected, error);
        EXPECT_EQ(before, CountObjects()) << "a refused add created objects: " << c.expected;
    }
}

// The object is made to look like a generated prefab by combining the not-editable hide flag with
// the persistent flag. AudioSource is a class that other tests add freely, so the refusal here
// comes from the state of the object and not from the component rules.
TEST_F(ObjectTest, GeneratedPrefabRefusesNewComponents)
{
    GameObject& go = MakeGameObject("Prefab");
    go.SetHideFlags(kNotEditable);
    go.SetPersistentFlag(true);
    std::string error;
    EXPECT_EQ(nullptr, AddComponent(go, ClassID(AudioSource), &error));
    EXPECT_EQ("Can't add component 'AudioSource' to Prefab because the game object is a generated prefab and can only "
              "be modified through an AssetPostprocessor.",
              error);
    // Takes the persistent flag back once the refusal is checked, so the object is no longer
    // marked persistent when the fixture takes over.
    go.SetPersistentFlag(false);
}

// Permission belongs to the exact class: AudioSource may be added twice, yet the query for its
// base AudioBehaviour answers no. The object starts with one source, so one more add must bring
// the count to 2.
TEST_F(ObjectTest, MultipleInclusionIsAllowedOnlyForListedClasses)
{
    GameObject& go = MakeGameObject("Obj", {ClassID(AudioSource)});
    EXPECT_NE(nullptr, AddComponent(go, ClassID(AudioSource), nullptr));
    EXPECT_EQ(2, go.CountDerivedComponents(ClassID(AudioSource)));
    EXPECT_TRUE(DoesComponentAllowMultipleInclusion(ClassID(AudioSource)));
    EXPECT_FALSE(DoesComponentAllowMultipleInclusion(ClassID(AudioBehaviour)));
}

namespace ComponentRulesLateClasses
{
// Classes the rule tables name that these tests do not register up front, as
// the script behaviour class is registered only when the script layer starts.
class LateNetworkView : public Component
{
    // The id given here becomes kClassIDStatic, by which the test below looks up the rules. It has
    // to be the id the rule tables use for this class, or the late registration would have no rule
    // to meet.
    ORVEX_TEST_CLASS(LateNetworkView, Component, ClassID(NetworkView), "NetworkView", false)
public:
    LateNetworkView(MemLabelId label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }
};

// Expected to require a Camera once it is registered. Its class id is written as a number instead
// of through ClassID, and the lookups go through kClassIDStatic, so that number has to agree with
// the rule tables.
class LateFlareLayer : public Component
{
    ORVEX_TEST_CLASS(LateFlareLayer, Component, 203, "FlareLayer", false)
public:
    LateFlareLayer(MemLabelId label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }
};
} // namespace ComponentRulesLateClasses

// Asks the same questions before and after two classes are registered. A table that dropped rules
// for unknown classes when it was first filled would go on answering no and empty in the second
// half, so the early queries are part of the setup and must stay ahead of the registration.
TEST_F(ObjectTest, RulesOfClassesRegisteredAfterTheTablesWereFilledHold)
{
    using ComponentRulesLateClasses::LateFlareLayer;
    using ComponentRulesLateClasses::LateNetworkView;
    // Fill the tables while neither class exists.
    EXPECT_TRUE(DoesComponentAllowMultipleInclusion(ClassID(AudioSource)));
    // A class that is not registered yet gets a plain no here and an empty set on the next line
    // instead of a failure. Both hold just as long as nothing else in the process has registered
    // these two classes, so their registration cannot move to file scope.
    EXPECT_FALSE(DoesComponentAllowMultipleInclusion(LateNetworkView::kClassIDStatic));
    EXPECT_TRUE(FindRequiredComponentsForClass(LateFlareLayer::kClassIDStatic).empty());

    TestSupport::RegisterClassCallbacksOnce<LateNetworkView>();
    TestSupport::RegisterClassCallbacksOnce<LateFlareLayer>();
    // Run again after the callbacks are registered, so that both new classes are taken in before
    // the rules are asked a second time.
    InitializeObjectTestClasses();

    EXPECT_TRUE(DoesComponentAllowMultipleInclusion(LateNetworkView::kClassIDStatic));
    EXPECT_EQ(std::set<int>{ClassID(Camera)}, FindRequiredComponentsForClass(LateFlareLayer::kClassIDStatic));

    GameObject& go = MakeGameObject("Late");
    std::string error;
    ASSERT_NE(nullptr, AddComponent(go, LateNetworkView::kClassIDStatic, &error)) << error;
    EXPECT_NE(nullptr, AddComponent(go, LateNetworkView::kClassIDStatic, &error)) << error;
    // The first add alone would pass under a single-inclusion rule as well; the count of 2 proves
    // that the late class really is treated as one that may be repeated.
    EXPECT_EQ(2, go.CountDerivedComponents(LateNetworkView::kClassIDStatic));
    // The object has no camera at this point, so the one counted below can only have been made by
    // this add as the flare layer's requirement.
    ASSERT_NE(nullptr, AddComponent(go, LateFlareLayer::kClassIDStatic, &error)) << error;
    EXPECT_EQ(1, go.CountDerivedComponents(ClassID(Camera))) << "no camera was added for the flare layer";
    DestroyObjectWithChecks(&go);
}

// The namespace part of "OrvexEngine.AudioSource" is dropped before the class lookup. Of the
// failing names, two have no class at all, while TagManager is a known class that is no component
// and therefore gets the other text.
TEST_F(ObjectTest, AddComponentByNameStripsThePrefixAndReportsUnknownNames)
{
    GameObject& go = MakeGameObject("Obj");
    std::string error;
    Component* c = AddComponentByName(go, "OrvexEngine.AudioSource", &error);
    ASSERT_NE(nullptr, c) << error;
    EXPECT_EQ(ClassID(AudioSource), c->GetClassID());

    struct Case
    {
        const char* name;
        const char* expected;
    } cases[] = {
        {"NoSuchThing", "Can't add component because class 'NoSuchThing' doesn't exist!"},
        {"BoxCollider", "Can't add component because class 'BoxCollider' doesn't exist!"},
        {"TagManager", "Can't add component because 'TagManager' is not derived from Component."},
    };
    // The same error string serves all rows without being cleared, so a failing call has to
    // replace the old text; appending to it would break the comparison from the second row on.
    for (const Case& cs : cases)
    {
        EXPECT_EQ(nullptr, AddComponentByName(go, cs.name, &error));
        EXPECT_EQ(cs.expected, error);
    }
}

// Asking for a TextMesh also brings its MeshRenderer, at index 1. Destroying that renderer first
// is refused with a log entry that carries the renderer's own id. After the text mesh has gone,
// the same call on the same pointer succeeds, and the Transform is all that remains.
TEST_F(ObjectTest, DependentComponentBlocksImmediateRemoval)
{
    GameObject& go = MakeGameObject("Sign", {ClassID(TextMesh)});
    Component* renderer = go.QueryComponentExactClass(ClassID(MeshRenderer));
    ASSERT_NE(nullptr, renderer);
    LogCapture log;
    DestroyObjectWithChecks(renderer);
    const CapturedLog* entry = log.Find("Can't remove MeshRenderer because TextMesh depends on it");
    ASSERT_NE(nullptr, entry);
    // The renderer can still be read here because the refused destroy left it alive; the index
    // check that follows shows it was not detached either.
    EXPECT_EQ(renderer->GetInstanceID(), entry->instanceID);
    EXPECT_EQ(go.GetComponentPtrAtIndex(1), renderer);

    // Once the dependent is gone the renderer may go too.
    DestroyObjectWithChecks(go.QueryComponentExactClass(ClassID(TextMesh)));
    DestroyObjectWithChecks(renderer);
    EXPECT_EQ((std::vector<int>{ClassID(Transform)}), ClassIDs(go));
}

TEST_F(ObjectTest, TransformCannotBeDestroyedOnItsOwn)
{
    GameObject& go = MakeGameObject("Held");
    LogCapture log;
    // The refusal is judged by its text, which includes the object's name, and by the transform
    // pointer, which must still be set afterwards.
    DestroyObjectWithChecks(go.GetTransformPtr());
    EXPECT_NE(nullptr, log.Find("Can't destroy Transform component of 'Held'. If you want to destroy the game object, "
                                "please call 'Destroy' on the game object instead. Destroying the transform component "
                                "is not allowed."));
    EXPECT_NE(nullptr, go.GetTransformPtr());
}

TEST_F(ObjectTest, DestroyingAComponentDeactivatesAndDetachesIt)
{
    GameObject& go = MakeGameObject("Host");
    RecordingComponent& c = AddRecording(go, "R");
    // Kept so that the component can be asked for after it is gone: resolving it must give null,
    // whereas the plain reference may no longer be used.
    PPtr<RecordingComponent> ref(&c);
    // Adding the recorder writes events as well. Clearing after the setup leaves just those of the
    // destroy in the log.
    EventLog().clear();
    DestroyObjectWithChecks(&c);
    // Deactivation has to come before the will-destroy call, so the component is switched off
    // while it is still whole. The number is 2 when a component goes by itself; the hierarchy test
    // below expects 3 where the game object goes with it.
    EXPECT_EQ((std::vector<std::string>{"deactivate R 2", "willdestroy R"}), EventLog());
    EXPECT_EQ(nullptr, ref.Resolve());
    EXPECT_EQ(1, go.GetComponentCount());
}

// The names are a variadic list that ends at the null pointer, so that terminator must stay last.
// Eleven names go in, and the expected list is built to match: one Transform, eight audio sources,
// a mesh filter and a listener, with duplicates kept in their places.
TEST_F(ObjectTest, LongNameListsAddEveryComponentInOrder)
{
    // More names than fit the short list kept on the stack.
    GameObject& go =
        CreateGameObject("Many", "Transform", "AudioSource", "AudioSource", "AudioSource", "AudioSource", "AudioSource",
                         "AudioSource", "AudioSource", "AudioSource", "MeshFilter", "AudioListener", nullptr);
    std::vector<int> expected{ClassID(Transform)};
    expected.insert(expected.end(), 8, ClassID(AudioSource));
    expected.push_back(ClassID(MeshFilter));
    expected.push_back(ClassID(AudioListener));
    EXPECT_EQ(expected, ClassIDs(go));
    DestroyObjectWithChecks(&go);
}

// Twelve children with a Transform and a MeshFilter give three ids apiece, and the root adds two,
// so 38 objects have to go in one call. Order, count and lookup by id are all compared, which
// would expose an entry lost, repeated or moved when the list grows.
TEST_F(ObjectTest, LargeHierarchyIsDestroyedWhole)
{
    // Enough objects that the destroy list outgrows its stack part.
    GameObject& root = MakeGameObject("root");
    std::vector<int> expectedOrder;
    std::vector<int> destroyedOrder;
    // The user pointer carries the vector, so the lambda needs no capture and can be passed as a
    // plain callback. It stores the id and not the pointer, because the object is about to
    // disappear.
    auto record = [](void* user, Object* obj, int)
    { static_cast<std::vector<int>*>(user)->push_back(obj->GetInstanceID()); };
    for (int i = 0; i < 12; i++)
    {
        GameObject& child = MakeGameObject("child", {ClassID(MeshFilter)});
        SetParent(child, root);
        // Fills the expected order in the same pass that registers the callbacks: a child's
        // components by index, then the child itself, with the root's transform and the root added
        // after the loop.
        for (int c = 0; c < child.GetComponentCount(); c++)
        {
            child.GetComponentPtrAtIndex(c)->AddEvent(record, &destroyedOrder);
            expectedOrder.push_back(child.GetComponentPtrAtIndex(c)->GetInstanceID());
        }
        child.AddEvent(record, &destroyedOrder);
        expectedOrder.push_back(child.GetInstanceID());
    }
    root.GetTransformPtr()->AddEvent(record, &destroyedOrder);
    expectedOrder.push_back(root.GetTransformPtr()->GetInstanceID());
    root.AddEvent(record, &destroyedOrder);
    expectedOrder.push_back(root.GetInstanceID());
    // Read after the whole hierarchy exists, so the count must drop by exactly the number of
    // recorded ids.
    const int before = CountObjects();

    DestroyObjectWithChecks(&root);
    EXPECT_EQ(expectedOrder, destroyedOrder);
    EXPECT_EQ(before - int(expectedOrder.size()), CountObjects());
    for (int id : expectedOrder)
        EXPECT_EQ(nullptr, FindObjectByInstanceID(id));
}

// Three levels, root over child over grandchild, show that the passes run in different directions:
// deactivation and the final destruction go from the deepest object up, the will-destroy calls
// from the root down.
TEST_F(ObjectTest, HierarchyIsDestroyedChildrenFirstEachAfterItsComponents)
{
    GameObject& root = MakeGameObject("root");
    GameObject& child = MakeGameObject("child");
    GameObject& grandchild = MakeGameObject("grandchild");
    SetParent(child, root);
    SetParent(grandchild, child);
    // Left without a parent, so it is not part of the destroyed tree and must still be active at
    // the end.
    GameObject& sibling = MakeGameObject("sibling");
    RecordingComponent& rc = AddRecording(root, "root");
    AddRecording(child, "child");
    AddRecording(grandchild, "grandchild");
    EventLog().clear();

    std::vector<int> destroyedOrder;
    auto record = [](void* user, Object* obj, int)
    { static_cast<std::vector<int>*>(user)->push_back(obj->GetInstanceID()); };
    // Of the recorders, just the root's is watched, so the order below holds seven ids although
    // nine objects are destroyed. It is enough to show that an object's components go by index,
    // Transform first, before the object itself.
    std::vector<Object*> watched{&root,       root.GetTransformPtr(),      &rc, &child, child.GetTransformPtr(),
                                 &grandchild, grandchild.GetTransformPtr()};
    for (Object* o : watched)
        o->AddEvent(record, &destroyedOrder);
    // Ids are copied while the objects live, because the comparison after the destroy can no
    // longer read them through the references.
    const int rootID = root.GetInstanceID(), childID = child.GetInstanceID(), grandID = grandchild.GetInstanceID();
    const int rootTransformID = root.GetTransform().GetInstanceID(), rcID = rc.GetInstanceID();
    const int grandTransformID = grandchild.GetTransform().GetInstanceID();
    const int childTransformID = child.GetTransform().GetInstanceID();

    DestroyObjectWithChecks(&root);
    // Deactivation first (children first), then the preparation pass (parents first).
    EXPECT_EQ((std::vector<std::string>{"deactivate grandchild 3", "deactivate child 3", "deactivate root 3",
                                        "willdestroy root", "willdestroy child", "willdestroy grandchild"}),
              EventLog());
    EXPECT_EQ((std::vector<int>{grandTransformID, grandID, childTransformID, childID, rootTransformID, rcID, rootID}),
              destroyedOrder);
    EXPECT_EQ(nullptr, FindObjectByInstanceID(grandID));
    EXPECT_TRUE(sibling.IsActive());
}

// Hook that asks for the owner's destruction from inside a callback of one of its components. Used
// on will-destroy, the request arrives while that destruction is already running.
static void DestroyOwner(RecordingComponent& self)
{
    DestroyObjectWithChecks(self.GetGameObjectPtr());
}

// Hook by which a component asks for its own destruction. Used on deactivation, it must be
// refused, and the test goes on using the component afterwards.
static void DestroySelf(RecordingComponent& self)
{
    DestroyObjectWithChecks(&self);
}

namespace
{
// Hooks are plain function pointers and cannot capture, so the target reaches MoveOwnerUnderTarget
// through this pointer. It has to be set before the destroy starts.
GameObject* gHookTarget = nullptr;
// Gives the dying object a parent it did not have when the destroy began, so the new parent's
// child list must be cleaned up as well.
void MoveOwnerUnderTarget(RecordingComponent& self)
{
    SetParent(self.GetGameObject(), *gHookTarget);
}
// Expects the detach to be accepted, so leaving a parent is allowed even while the object is being
// deactivated on its way to destruction.
void DetachOwner(RecordingComponent& self)
{
    EXPECT_TRUE(self.GetGameObject().GetTransform().SetParent(nullptr, kWorldPositionStays));
}
} // namespace

// The destroy pass looks the transform up once where it can: a deactivation
// hook that changes the hierarchy must still be seen by the rest of the pass.
TEST_F(ObjectTest, HierarchyChangesMadeWhileDeactivatingAreSeenByTheDestroy)
{
    // Rows pair a starting parent with a hook. The first gains a parent during the pass, the
    // second loses one, and the two with a null hook are the same destroys undisturbed, for
    // comparison.
    struct Case
    {
        const char* what;
        bool startUnderTarget;
        void (*hook)(RecordingComponent&);
    };
    const Case cases[] = {
        {"moves itself under another object", false, MoveOwnerUnderTarget},
        {"leaves its parent", true, DetachOwner},
        {"does nothing", true, nullptr},
        {"does nothing, without a parent", false, nullptr},
    };
    for (const Case& c : cases)
    {
        GameObject& target = MakeGameObject("target");
        GameObject& dying = MakeGameObject("dying");
        if (c.startUnderTarget)
            SetParent(dying, target);
        RecordingComponent& rc = AddRecording(dying, "dying");
        gHookTarget = &target;
        rc.onDeactivate = c.hook;
        // Object, transform and recorder are the three things that must vanish, hence the drop of
        // exactly 3 in the object count below.
        const int ids[] = {dying.GetInstanceID(), dying.GetTransform().GetInstanceID(), rc.GetInstanceID()};
        const int before = CountObjects();

        DestroyObjectWithChecks(&dying);
        for (int id : ids)
            EXPECT_EQ(nullptr, FindObjectByInstanceID(id)) << c.what;
        EXPECT_EQ(before - 3, CountObjects()) << c.what;
        // For the row that moves under the target, this child entry was created during the destroy
        // itself. A parent remembered from before the hook would leave it in the list, pointing at
        // freed memory.
        EXPECT_EQ(0, target.GetTransform().GetChildrenCount()) << c.what << ": a destroyed child is still listed";
        EXPECT_TRUE(target.IsActive()) << c.what;
        DestroyObjectWithChecks(&target);
    }
    // The last target has been destroyed, so the pointer is dropped.
    gHookTarget = nullptr;
}

namespace
{
// The objects the hooks below reach for.
struct DestroyHookObjects
{
    // Filled anew for each case just before the trigger and reset right after it. "root" and
    // "later" belong to the hierarchy under test, while "outside" has no part in it.
    GameObject* root = nullptr;
    GameObject* later = nullptr;
    GameObject* outside = nullptr;
} gHooked;

// Removes an object that the running destroy still has ahead of it, so the pass must not meet it a
// second time.
void DestroyLaterSibling(RecordingComponent&)
{
    DestroyObjectWithChecks(gHooked.later);
}
// Takes a sibling out of the tree during the will-destroy calls; it must then survive whole, with
// its components, under its new parent.
void MoveLaterSiblingOutside(RecordingComponent&)
{
    SetParent(*gHooked.later, *gHooked.outside);
}
// The move is expected to be refused, since the root is being destroyed. That is why the outside
// object can still be checked as active when the case ends.
void MoveOutsideUnderRoot(RecordingComponent&)
{
    EXPECT_FALSE(gHooked.outside->GetTransform().SetParent(&gHooked.root->GetTransform(), kWorldPositionStays));
}
// Called while the hook's owner is being deactivated by a direct Deactivate call, so the destroy
// of the root begins inside another operation on one of its children.
void DestroyRoot(RecordingComponent&)
{
    DestroyObjectWithChecks(gHooked.root);
}
// Only one transform kind is registered here, and a second one is refused:
// the transform a pass looked up stays the object's.
void ReplaceRootTransform(RecordingComponent&)
{
    Transform* transform = gHooked.root->GetTransformPtr();
    EXPECT_EQ(nullptr, AddComponent(*gHooked.root, ClassID(RectTransform), nullptr));
    EXPECT_EQ(nullptr, AddComponent(*gHooked.root, ClassID(Transform), nullptr));
    EXPECT_EQ(transform, gHooked.root->GetTransformPtr());
}
} // namespace

// Callbacks run by the destroy may change the hierarchy being destroyed: each
// object is still destroyed once, or survives whole, and none is left behind.
TEST_F(ObjectTest, HierarchyChangesMadeByCallbacksOfTheDestroyLeaveNothingBehind)
{
    // Chooses how a case starts: by destroying the root, or by deactivating the first child so
    // that its hook begins the destruction.
    enum Trigger
    {
        kDestroyRoot,
        kDeactivateHookOwner
    };
    struct Case
    {
        const char* what;
        Trigger trigger;
        // Selects which of the two callback members receives the hook. Deactivation comes before
        // the will-destroy calls, so the same hook meets the pass at an earlier stage when this is
        // true.
        bool onDeactivate; // else on WillDestroy
        void (*hook)(RecordingComponent&);
        // Names of the objects that must remain complete, with all their components. An empty list
        // means that the whole hierarchy goes.
        std::vector<std::string> survivors;
    };
    // The hook sits on the first child; "later" is the second, followed by a third.
    const Case cases[] = {
        {"a child destroys its later sibling", kDestroyRoot, false, DestroyLaterSibling, {}},
        {"a child moves its later sibling out", kDestroyRoot, false, MoveLaterSiblingOutside, {"later"}},
        {"a child moves an outside object in", kDestroyRoot, false, MoveOutsideUnderRoot, {}},
        {"a child being deactivated destroys its later sibling", kDestroyRoot, true, DestroyLaterSibling, {}},
        {"a child being deactivated replaces the root's transform", kDestroyRoot, true, ReplaceRootTransform, {}},
        {"a child replaces the root's transform", kDestroyRoot, false, ReplaceRootTransform, {}},
        // The child is being deactivated, so it refuses the destroy and
        // leaves the hierarchy; its siblings after it go with the rest.
        {"a child being deactivated destroys the root", kDeactivateHookOwner, true, DestroyRoot, {"first"}},
    };
    // Positions matter: 0 is the root, 1 owns the hook, 2 is the sibling the hooks act on, and 3
    // comes after it to show that the pass carries on. The names double as the recorders' labels
    // in the event log.
    const char* const names[] = {"root", "first", "later", "last"};
    for (const Case& c : cases)
    {
        GameObject& outside = MakeGameObject("outside");
        GameObject* hierarchy[4];
        // Per object: its own id, then its components' ids.
        std::vector<int> ids[4];
        for (int i = 0; i < 4; i++)
        {
            GameObject& go = MakeGameObject(names[i]);
            hierarchy[i] = &go;
            if (i != 0)
                SetParent(go, *hierarchy[0]);
            // Comes after the Transform and so sits at index 1, which the cast to
            // RecordingComponent below relies on.
            AddRecording(go, names[i]);
            ids[i].push_back(go.GetInstanceID());
            for (int k = 0; k < go.GetComponentCount(); k++)
                ids[i].push_back(go.GetComponentPtrAtIndex(k)->GetInstanceID());
        }
        GameObject& first = *hierarchy[1];
        RecordingComponent& hooked = *static_cast<RecordingComponent*>(first.GetComponentPtrAtIndex(1));
        (c.onDeactivate ? hooked.onDeactivate : hooked.onWillDestroy) = c.hook;
        gHooked = {hierarchy[0], hierarchy[2], &outside};
        EventLog().clear();
        const int before = CountObjects();

        {
            // Captures the log just for the trigger, as some hooks provoke refusals.
            LogCapture log;
            if (c.trigger == kDestroyRoot)
                DestroyObjectWithChecks(hierarchy[0]);
            else
                first.Deactivate(kNormalDeactivate);
        }
        // Some of these pointers now lead to destroyed objects, so they are reset before anything
        // else can run a hook.
        gHooked = {};

        // Adds up the ids of the objects that should be gone. With three ids per object, a case
        // without survivors expects the count to fall by 12, and one with a single survivor by 9.
        int destroyed = 0;
        for (int i = 0; i < 4; i++)
        {
            const bool survives = std::find(c.survivors.begin(), c.survivors.end(), names[i]) != c.survivors.end();
            for (int id : ids[i])
                EXPECT_EQ(survives, FindObjectByInstanceID(id) != nullptr) << c.what << ": " << names[i];
            // Counts the log lines instead of looking for one: exactly 1 rules out both an object
            // that was skipped and one prepared twice, and a survivor must have none.
            const auto willDestroy =
                std::count(EventLog().begin(), EventLog().end(), std::string("willdestroy ") + names[i]);
            EXPECT_EQ(survives ? 0 : 1, willDestroy) << c.what << ": " << names[i];
            if (!survives)
                destroyed += int(ids[i].size());
        }
        EXPECT_EQ(before - destroyed, CountObjects()) << c.what << ": objects left behind or destroyed twice";
        EXPECT_TRUE(outside.IsActive()) << c.what;

        // Survivors are looked up again by the id stored first in their list, which is the game
        // object's own, so the next case starts without them.
        for (int i = 0; i < 4; i++)
            if (std::find(c.survivors.begin(), c.survivors.end(), names[i]) != c.survivors.end())
                DestroyObjectWithChecks(FindObjectByInstanceID(ids[i][0]));
        DestroyObjectWithChecks(&outside);
    }
}

// The blocks use separate objects and captures, so an entry found in one cannot come from another.
// Besides the text, they check which object the entry is tied to, and this differs from refusal to
// refusal.
TEST_F(ObjectTest, DestroyRefusalsAreLoggedWithTheirIDs)
{
    const char* const kMultiple =
        "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
    {
        // The owner's destruction asked again from a component's WillDestroy.
        GameObject& go = MakeGameObject("Twice");
        RecordingComponent& c = AddRecording(go, "R");
        c.onWillDestroy = DestroyOwner;
        LogCapture log;
        DestroyObjectWithChecks(&go);
        const CapturedLog* entry = log.Find(kMultiple);
        ASSERT_NE(nullptr, entry);
        // This refusal is logged with id 0, unlike the others here, which carry the id of an
        // object.
        EXPECT_EQ(0, entry->instanceID);
    }
    {
        GameObject& go = MakeGameObject("Busy");
        RecordingComponent& c = AddRecording(go, "R");
        c.onDeactivate = DestroySelf;
        LogCapture log;
        // Deactivates instead of destroying, so the component's request to destroy itself arrives
        // while its owner is changing state.
        go.Deactivate(kNormalDeactivate);
        const CapturedLog* entry =
            log.Find("Cannot destroy Component while GameObject is being activated or deactivated.");
        ASSERT_NE(nullptr, entry);
        // The entry belongs to the game object that is changing state, not to the component whose
        // destruction was asked for. The next check can read the component because the refusal
        // kept it.
        EXPECT_EQ(go.GetInstanceID(), entry->instanceID);
        EXPECT_EQ(&go, c.GetGameObjectPtr());
    }
    {
        GameObject& go = MakeGameObject("Physics");
        Component* source = AddComponent(go, ClassID(AudioSource), nullptr);
        LogCapture log;
        // Both destroys are made under the lock, and it is lifted before the checks. Left on, it
        // would refuse later destroys too, in this test and after it.
        SetDisallowImmediateDestroy(1);
        DestroyObjectWithChecks(source);
        DestroyObjectWithChecks(&go);
        SetDisallowImmediateDestroy(0);
        const CapturedLog* componentEntry = log.Find(
            "Destroying components immediately is not permitted during physics trigger/contact, animation event "
            "callbacks or OnValidate. You must use Destroy instead.");
        const CapturedLog* goEntry = log.Find(
            "Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event "
            "callbacks or OnValidate. You must use Destroy instead.");
        ASSERT_NE(nullptr, componentEntry);
        ASSERT_NE(nullptr, goEntry);
        EXPECT_EQ(source->GetInstanceID(), componentEntry->instanceID);
        EXPECT_EQ(go.GetInstanceID(), goEntry->instanceID);
        // Transform and AudioSource are both still there, so neither refused call removed
        // anything.
        EXPECT_EQ(2, go.GetComponentCount());
    }
    {
        Object* bundle = Object::CreateObjectOfClass(ClassID(AssetBundle), 0, kMemBaseObject, kCreateObjectDefault);
        LogCapture log;
        DestroyObjectWithChecks(bundle);
        const CapturedLog* entry = log.Find("Destroying AssetBundle directly is not permitted.\nUse "
                                            "AssetBundle.UnloadBundle to destroy an asset bundle.");
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(bundle->GetInstanceID(), entry->instanceID);
        // The checked destroy refuses asset bundles, so the bundle made above is removed by a call
        // that does not go through that check.
        DeleteObjectNow(bundle);
    }
}

TEST_F(ObjectTest, TagQueriesWalkTheTaggedList)
{
    GameObject& untagged = MakeGameObject("plain");
    GameObject& player = MakeGameObject("hero");
    player.SetTag(kPlayerTag);
    std::vector<GameObject*> found;
    // An object without a tag exists at this point, yet the query finds nothing: such objects are
    // not kept in the list that is searched.
    FindGameObjectsWithTag(kUntagged, found);
    EXPECT_TRUE(found.empty());
    FindGameObjectsWithTag(kPlayerTag, found);
    EXPECT_EQ((std::vector<GameObject*>{&player}), found);
    (void)untagged;

    GameObject& off = MakeGameObject("off", {ClassID(Camera)});
    off.SetTag(kMainCameraTag);
    // Switches off the camera and not its object, so tag and activity still match and the disabled
    // camera alone explains the null result.
    static_cast<Behaviour*>(off.QueryComponentExactClass(ClassID(Camera)))->SetEnabled(false);
    EXPECT_EQ(nullptr, FindMainCamera());
    GameObject& main = MakeGameObject("Main", {ClassID(Camera)});
    main.SetTag(kMainCameraTag);
    Component* camera = main.QueryComponentExactClass(ClassID(Camera));
    EXPECT_EQ(camera, FindMainCamera());
}

// The chain is root with a source, child with a listener and hidden with a source, the last one
// inactive. Queries by base class give 2 without inactive objects and 3 with them, while the
// exact-class query takes no such flag and finds both sources, including the inactive one.
TEST_F(ObjectTest, HierarchyQueries)
{
    GameObject& root = MakeGameObject("root", {ClassID(AudioSource)});
    GameObject& child = MakeGameObject("child", {ClassID(AudioListener)});
    SetParent(child, root);
    GameObject& hidden = MakeGameObject("hidden", {ClassID(AudioSource)});
    SetParent(hidden, child);
    hidden.Deactivate(kNormalDeactivate);

    std::vector<Component*> active;
    GetComponentsInChildren(root, false, ClassID(AudioBehaviour), active);
    EXPECT_EQ(2u, active.size());
    std::vector<Component*> all;
    GetComponentsInChildren(root, true, ClassID(AudioBehaviour), all);
    EXPECT_EQ(3u, all.size());
    std::vector<Component*> exact;
    GetComponentsOfExactClassInChildren(root, ClassID(AudioSource), exact);
    EXPECT_EQ(2u, exact.size());
    // The search upwards begins at the object itself, so the hidden object's own source is found
    // first. For a listener it climbs to the child, and from the root it finds none, since it does
    // not look downwards.
    EXPECT_EQ(hidden.QueryComponentExactClass(ClassID(AudioSource)),
              FindComponentInParents(hidden, ClassID(AudioSource)));
    EXPECT_EQ(child.QueryComponentExactClass(ClassID(AudioListener)),
              FindComponentInParents(hidden, ClassID(AudioListener)));
    EXPECT_EQ(nullptr, FindComponentInParents(root, ClassID(AudioListener)));
}

// A new component is awakened twice, with the did-add message in between. The first mode depends
// on the object, 8 when it is active and 0 when it is not; the second is 4 in both cases. The
// double spaces stand where AddRecording would have put a label.
TEST_F(ObjectTest, CreatedComponentIsAwakenedForActivationThenAsCreatedFromCode)
{
    GameObject& active = MakeGameObject("on");
    EventLog().clear();
    ASSERT_NE(nullptr, AddComponent(active, RecordingComponent::kClassIDStatic, nullptr));
    EXPECT_EQ((std::vector<std::string>{"awake  8", "message  OnDidAddComponent", "awake  4"}), EventLog());

    GameObject& inactive = MakeGameObject("off");
    inactive.Deactivate(kNormalDeactivate);
    // Clears what deactivating the object may have logged, so the list starts with the add.
    EventLog().clear();
    ASSERT_NE(nullptr, AddComponent(inactive, RecordingComponent::kClassIDStatic, nullptr));
    EXPECT_EQ((std::vector<std::string>{"awake  0", "message  OnDidAddComponent", "awake  4"}), EventLog());
}
