/*
 * Checks game object activation, tags, layers, component lists, load repair, path lookup and
 * naming through the ObjectTest fixture. Many tests attach RecordingComponents with a short label
 * and compare the strings these leave in the shared EventLog with an expected sequence. That log
 * accumulates, so a test clears it, or filters it by prefix, before judging a step. The
 * load-repair tests bypass the normal attach path: they write the component container or the owner
 * pointer directly, run CheckConsistency, then read the resulting list. Where messages matter, a
 * LogCapture is constructed before the call that should log them.
 */
#include <cstring>
#include <string_view>

#include "Runtime/Core/BaseClasses/TagManager.h"
#include "Runtime/Core/BaseClasses/Tests/ObjectTestFixture.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"

using namespace ObjectTests;

namespace
{
typedef std::vector<std::string> Events;

// Copies the matching entries in log order, so the result stays valid after the log is cleared. An
// entry shorter than the prefix does not match, because compare() clamps to the entry's length.
// The match is purely textual: "awake C" would also pick up "awake C1 8", so labels in one test
// must not be prefixes of each other where that matters.
Events EventsStartingWith(const std::string& prefix)
{
    Events out;
    for (const std::string& e : EventLog())
        if (e.compare(0, prefix.size(), prefix) == 0)
            out.push_back(e);
    return out;
}

// The list is circular and head is a sentinel: the walk starts after it and stops on coming back
// to it, so head's own owner is not read. An empty list has head->next == head and gives false at
// once.
bool InList(GameObjectListNode* head, GameObject& go)
{
    for (GameObjectListNode* n = head->next; n != head; n = n->next)
        if (n->owner == &go)
            return true;
    return false;
}
} // namespace

TEST_F(ObjectTest, ActivatingAParentAwakesChildrenFirstAfterTheWholePass)
{
    GameObject& parent = MakeGameObject("parent");
    GameObject& child = MakeGameObject("child");
    SetParent(child, parent);
    AddRecording(parent, "P");
    AddRecording(child, "C");
    // Only the parent's own flag is cleared. The child keeps its own flag but counts as inactive,
    // since IsActive also depends on the parent.
    parent.Deactivate(kNormalDeactivate);
    EXPECT_TRUE(child.IsSelfActive());
    EXPECT_FALSE(child.IsActive());
    // Children are deactivated before the parent's own components.
    EXPECT_EQ((Events{"deactivate C 0", "deactivate P 0"}), EventsStartingWith("deactivate"));

    // Drops what the setup and the deactivation logged, so the awake entries compared below come
    // from Activate alone.
    EventLog().clear();
    parent.Activate();
    EXPECT_TRUE(child.IsActive());
    EXPECT_EQ((Events{"awake C 8", "awake P 8"}), EventsStartingWith("awake"));
}

TEST_F(ObjectTest, ActivationAwakesInQueuedOrderNotByInstanceID)
{
    GameObject& parent = MakeGameObject("parent");
    GameObject& child = MakeGameObject("child");
    SetParent(child, parent);
    // Made first, so their ids are higher than the child's: an id sort would
    // put the child's second component first and the parent's before it.
    AddRecording(parent, "P1");
    AddRecording(parent, "P2");
    AddRecording(child, "C1");
    AddRecording(child, "C2");
    parent.Deactivate(kNormalDeactivate);
    EventLog().clear();

    // The expected order is child before parent and, within one object, the order in which its
    // components were added.
    parent.Activate();
    EXPECT_EQ((Events{"awake C1 8", "awake C2 8", "awake P1 8", "awake P2 8"}), EventsStartingWith("awake"));
}

TEST_F(ObjectTest, DeactivatingAnInactiveObjectOnlyClearsItsFlag)
{
    GameObject& parent = MakeGameObject("parent");
    GameObject& child = MakeGameObject("child");
    SetParent(child, parent);
    AddRecording(child, "C");
    parent.Deactivate(kNormalDeactivate);
    EventLog().clear();

    // The child is already inactive through its parent, so its component has no activity left to
    // lose: the flag changes and the log must stay empty.
    child.Deactivate(kNormalDeactivate);
    EXPECT_FALSE(child.IsSelfActive());
    EXPECT_TRUE(EventLog().empty());
    // The own flag now keeps the child inactive under an active parent.
    parent.Activate();
    EXPECT_FALSE(child.IsActive());
    EXPECT_TRUE(EventsStartingWith("awake C").empty());
}

TEST_F(ObjectTest, SetActiveRecursivelySetsEveryOwnFlag)
{
    GameObject& root = MakeGameObject("root");
    GameObject& mid = MakeGameObject("mid");
    GameObject& leaf = MakeGameObject("leaf");
    SetParent(mid, root);
    SetParent(leaf, mid);
    // Starts from mixed flags on purpose. If the recursive call merely restored earlier states,
    // mid would stay off afterwards and leaf would be inactive with it.
    mid.Deactivate(kNormalDeactivate);
    root.SetActiveRecursively(false);
    EXPECT_FALSE(root.IsSelfActive() || mid.IsSelfActive() || leaf.IsSelfActive());
    root.SetActiveRecursively(true);
    EXPECT_TRUE(root.IsActive() && mid.IsActive() && leaf.IsActive());
}

TEST_F(ObjectTest, PersistentGameObjectIsNeverActive)
{
    GameObject& go = MakeGameObject("asset");
    // The object is made inactive first, so that Activate has a real change to make while the
    // persistent flag is set. The own flag is then set as usual, yet IsActive stays false.
    go.Deactivate(kNormalDeactivate);
    go.SetPersistentFlag(true);
    go.Activate();
    EXPECT_TRUE(go.IsSelfActive());
    EXPECT_FALSE(go.IsActive());
    go.SetPersistentFlag(false);
}

TEST_F(ObjectTest, ReentrantActivationIsRefused)
{
    GameObject& go = MakeGameObject("busy");
    RecordingComponent& c = AddRecording(go, "R");
    // Runs from inside go.Deactivate, while the object is halfway through its change, and asks for
    // the opposite state. The nested request must be refused with a logged message, and the outer
    // call must still finish: the object ends inactive and IsActivating is false again.
    c.onDeactivate = [](RecordingComponent& self) { self.GetGameObject().SetActive(true); };
    LogCapture log;
    go.Deactivate(kNormalDeactivate);
    const CapturedLog* entry = log.Find("GameObject is already being activated or deactivated.");
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(go.GetInstanceID(), entry->instanceID);
    EXPECT_FALSE(go.IsActivating());
    EXPECT_FALSE(go.IsActive());
}

TEST_F(ObjectTest, ActiveListsFollowActivityAndTag)
{
    GameObject& go = MakeGameObject("listed");
    // The list heads are fetched once and walked again after each change, so the test relies on
    // the heads staying the same while objects move between the lists.
    ActiveGameObjectLists lists = GetActiveGameObjectLists();
    EXPECT_TRUE(InList(lists.untagged, go));
    go.SetTag(kPlayerTag);
    // Tagging must move the object, not add it to a second list, hence one check for presence and
    // one for absence.
    EXPECT_TRUE(InList(lists.tagged, go));
    EXPECT_FALSE(InList(lists.untagged, go));
    go.Deactivate(kNormalDeactivate);
    EXPECT_FALSE(InList(lists.tagged, go) || InList(lists.untagged, go));
    // The tag outlives the inactive period, so the object comes back into the tagged list rather
    // than the untagged one.
    go.Activate();
    EXPECT_TRUE(InList(lists.tagged, go));
}

TEST_F(ObjectTest, SetLayerAcceptsZeroToThirtyOne)
{
    GameObject& go = MakeGameObject("layered");
    AddRecording(go, "L");
    EventLog().clear();
    go.SetLayer(31);
    EXPECT_EQ(31u, go.GetLayer());
    EXPECT_EQ((Events{"message L OnLayersChanged"}), EventsStartingWith("message"));

    EventLog().clear();
    LogCapture log;
    // 32 is the first value out of range. A refused call keeps the old layer, 31, and sends no
    // OnLayersChanged, so the event log stays empty.
    go.SetLayer(32);
    EXPECT_EQ(31u, go.GetLayer());
    EXPECT_TRUE(EventLog().empty());
    const CapturedLog* entry =
        log.Find("A game object can only be in one layer. The layer needs to be in the range [0...31]");
    ASSERT_NE(nullptr, entry);
    // The mode is a bit mask, so only the kError bit is tested and other bits may be set beside
    // it.
    EXPECT_EQ(kError, entry->mode & kError);
}

TEST_F(ObjectTest, AttachingAwakesAndAnnouncesAndUpdatesTheMask)
{
    GameObject& go = MakeGameObject("host");
    RecordingComponent& first = AddRecording(go, "A");
    first.interestMask = 4;
    EventLog().clear();

    RecordingComponent* second = static_cast<RecordingComponent*>(
        Object::CreateObjectOfClass(RecordingComponent::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault));
    // Label and mask are set before attaching, because AddComponentInternal awakes the component,
    // which logs under its label, and brings the object's message mask up to date.
    second->tag = "B";
    second->interestMask = 16;
    // Set on the object before the attach, so the check below shows that a newly attached
    // component takes over its owner's hide flags.
    go.SetHideFlags(kDontSave);
    go.AddComponentInternal(second);
    EXPECT_EQ(&go, second->GetGameObjectPtr());
    EXPECT_EQ(kDontSave, second->GetHideFlags());
    // The whole log is compared here, not a prefix: the new component is awakened first, and only
    // then are both components told, the new one included.
    EXPECT_EQ((Events{"awake B 8", "message A OnDidAddComponent", "message B OnDidAddComponent"}), EventLog());
    // 4 and 16 are separate bits, so their union, 20, proves that both components count. After the
    // removal below only the first one's 4 remains.
    EXPECT_EQ(20u, go.GetSupportedMessages());
    EXPECT_EQ(20u, first.receivedMask);

    // Removal detaches and recomputes without telling anybody.
    EventLog().clear();
    int index = go.GetComponentIndex(second);
    go.RemoveComponentAtIndex(index);
    EXPECT_EQ(nullptr, second->GetGameObjectPtr());
    EXPECT_EQ(4u, go.GetSupportedMessages());
    EXPECT_EQ(-1, go.GetComponentIndex(second));
    EXPECT_TRUE(EventsStartingWith("message").empty());
    // Without a game object the component reports its class name. While attached, it reports the
    // name of its object instead.
    EXPECT_STREQ("RecordingComponent", second->GetName());
    // Removal only detaches. The component is still alive and no longer reachable through go, so
    // it has to be destroyed separately.
    DestroyObjectWithChecks(second);
}

TEST_F(ObjectTest, ComponentListKeepsItsEntriesWhileGrowingPastThePooledSizes)
{
    GameObject& go = MakeGameObject("long");
    // Mirrors the list the object should hold. The transform is entry 0, so component i of the
    // loop below lands at index i + 1.
    std::vector<Component*> expected{go.GetTransformPtr()};
    // 41 entries: the list moves through every pooled block size onto the heap.
    for (int i = 0; i < 40; i++)
        expected.push_back(AddComponent(go, ClassID(AudioSource), nullptr));
    // Shrinking from the middle keeps the order of the rest.
    for (int index : {30, 20, 10, 1})
    {
        // Destroying a component also takes it out of its object's list, so the mirror erases the
        // same position. Four removals leave 37 of the 41 entries, and the transform at index 0 is
        // not touched.
        DestroyObjectWithChecks(expected[size_t(index)]);
        expected.erase(expected.begin() + index);
    }
    // Fatal on a mismatch, because the loop below indexes the object's list by the size of the
    // mirror.
    ASSERT_EQ(int(expected.size()), go.GetComponentCount());
    for (size_t i = 0; i < expected.size(); i++)
    {
        ASSERT_NE(nullptr, expected[i]);
        EXPECT_EQ(expected[i], go.GetComponentPtrAtIndex(int(i))) << "entry " << i << " lost or moved";
    }
    // Ids are gathered while the components still exist. After the object is destroyed the
    // pointers in expected dangle, and only a lookup by id can tell that the components went with
    // it.
    std::vector<int> ids;
    for (Component* c : expected)
        ids.push_back(c->GetInstanceID());
    DestroyObjectWithChecks(&go);
    for (int id : ids)
        EXPECT_EQ(nullptr, FindObjectByInstanceID(id));
}

TEST_F(ObjectTest, AFreedComponentListBlockServesTheNextListOfItsSizeOnly)
{
    // Sizes at both edges of each pooled class: a block must go back to the
    // class it came from, or the next list of that size would not get it.
    for (size_t bytes : {32u, 64u, 65u, 128u, 129u, 256u, 257u, 512u})
    {
        // The size is handed to both calls, so a block must be released with the same byte count
        // it was requested with: that count selects the class it returns to.
        void* block = AllocateComponentListStorage(bytes);
        std::memset(block, 0xA5, bytes);
        FreeComponentListStorage(block, bytes);
        void* again = AllocateComponentListStorage(bytes);
        // Expects the block released last to be the one handed out next within its class. An
        // allocator that reuses blocks in another order would fail here even if its classes were
        // right.
        EXPECT_EQ(block, again) << bytes << " bytes freed into another class";
        FreeComponentListStorage(again, bytes);
    }
    void* small = AllocateComponentListStorage(64);
    FreeComponentListStorage(small, 64);
    void* larger = AllocateComponentListStorage(65);
    // 64 and 65 fall into neighbouring classes. The freed block is used only as an address to
    // compare and is not read or written.
    EXPECT_NE(small, larger) << "a 64-byte block served a 65-byte list";
    FreeComponentListStorage(larger, 65);
    // Past the pooled sizes the heap serves, which a sanitized build checks.
    void* heap = AllocateComponentListStorage(513);
    std::memset(heap, 0x5A, 513);
    FreeComponentListStorage(heap, 513);
}

TEST_F(ObjectTest, ComponentQueriesUseTheStoredClassIDs)
{
    // With the transform in front the list has four entries: Transform at 0, MeshRenderer at 1 and
    // the two AudioSources at 2 and 3. The indices and counts below follow from that.
    GameObject& a = MakeGameObject("a", {ClassID(MeshRenderer), ClassID(AudioSource), ClassID(AudioSource)});
    GameObject& b = MakeGameObject("b");
    ASSERT_NE(nullptr, a.GetTransformPtr());
    EXPECT_EQ(0, a.GetComponentIndex(a.GetTransformPtr()));
    EXPECT_EQ(-1, a.GetComponentIndex(b.GetTransformPtr()));
    // The exact query looks for the class itself and ignores a MeshRenderer, while the derived
    // query on the next line accepts it as a Renderer.
    EXPECT_EQ(nullptr, a.QueryComponentExactClass(ClassID(Renderer)));
    EXPECT_EQ(a.GetComponentPtrAtIndex(1), a.QueryComponentDerivedFrom(ClassID(Renderer)));
    EXPECT_EQ(2, a.CountDerivedComponents(ClassID(AudioBehaviour)));
    EXPECT_EQ(4, a.CountDerivedComponents(ClassID(Component)));
    EXPECT_STREQ("a", a.GetComponentPtrAtIndex(1)->GetName());
}

TEST_F(ObjectTest, LoadRepairDropsForeignAndMissingComponentsAndFixesBrokenOwners)
{
    GameObject& go = MakeGameObject("loaded");
    GameObject& other = MakeGameObject("other");
    RecordingComponent& foreign = AddRecording(other, "foreign");
    // Created without an owner, so its entry in the list below will point to a component whose
    // game object reference is still empty.
    RecordingComponent* orphan = static_cast<RecordingComponent*>(
        Object::CreateObjectOfClass(RecordingComponent::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault));

    // Three entries go in behind the transform, each broken in its own way: an id with no object
    // behind it, a component without an owner, and one owned by another object. Writing to the
    // container directly skips the attach step, which would have set the owner.
    GameObject::Container& list = go.GetComponentContainerInternal();
    list.push_back(
        GameObject::ComponentPair{RecordingComponent::kClassIDStatic, PPtr<Component>::FromInstanceID(-999998)});
    list.push_back(GameObject::ComponentPair{RecordingComponent::kClassIDStatic, PPtr<Component>(orphan)});
    list.push_back(GameObject::ComponentPair{RecordingComponent::kClassIDStatic, PPtr<Component>(&foreign)});

    LogCapture log;
    go.CheckConsistency();
    // Each repair names the game object.
    const std::string where = " (the game object 'loaded')";
    EXPECT_NE(
        nullptr,
        log.Find("Component RecordingComponent could not be loaded when loading game object. Cleaning up!" + where));
    EXPECT_NE(nullptr, log.Find("Component (RecordingComponent) has a broken GameObject reference. Fixing!" + where));
    EXPECT_NE(nullptr, log.Find("Failed to load component (RecordingComponent)! Removing it!" + where));
    // Each captured message must carry the id of the object under repair, also when its text is
    // about a component that belongs elsewhere.
    for (const CapturedLog& e : log.Entries())
        EXPECT_EQ(go.GetInstanceID(), e.instanceID) << e.message;

    // Of the four entries the missing and the foreign one are dropped. The orphan moves up from
    // index 2 to 1 and gets go as its owner.
    ASSERT_EQ(2, go.GetComponentCount());
    EXPECT_EQ(orphan, go.GetComponentPtrAtIndex(1));
    EXPECT_EQ(&go, orphan->GetGameObjectPtr());
    // Dropping the entry does not destroy the foreign component or take it from its real owner,
    // but its hide flags do become kHideAndDontSave.
    EXPECT_EQ(&other, foreign.GetGameObjectPtr());
    EXPECT_EQ(kHideAndDontSave, foreign.GetHideFlags());
}

// A file may list one component twice, or under another class's id: listed
// twice it would be told and destroyed twice; under a transform's id it would
// be taken for the transform.
TEST_F(ObjectTest, LoadRepairDropsARepeatedComponentAndCorrectsAWrongClassID)
{
    GameObject& go = MakeGameObject("loaded");
    RecordingComponent& c = AddRecording(go, "c");
    GameObject::Container& list = go.GetComponentContainerInternal();
    list.push_back(GameObject::ComponentPair{RecordingComponent::kClassIDStatic, PPtr<Component>(&c)});
    list.push_back(GameObject::ComponentPair{ClassID(Transform), PPtr<Component>(&go.GetTransform())});
    // The list now reads Transform, c under the transform's id, c, Transform. Entry 1 gets its
    // class id corrected, entry 2 goes as a repeat of c and entry 3 as a repeat of the transform.
    // That makes the three messages and the two remaining entries expected below.
    list[1].classID = ClassID(Transform);

    LogCapture log;
    go.CheckConsistency();
    EXPECT_EQ(3u, log.Count());
    const std::string where = " (the game object 'loaded')";
    EXPECT_NE(nullptr, log.Find("Component (RecordingComponent) is listed with the wrong class id 4. Fixing!" + where));
    EXPECT_NE(nullptr, log.Find("Component (RecordingComponent) is listed more than once on the game object. Removing "
                                "the repeat!" +
                                where));
    EXPECT_NE(
        nullptr,
        log.Find("Component (Transform) is listed more than once on the game object. Removing the repeat!" + where));
    ASSERT_EQ(2, go.GetComponentCount()) << "a repeated entry was kept";
    EXPECT_EQ(&c, go.GetComponentPtrAtIndex(1)) << "the first entry of a component is the one kept";
    EXPECT_EQ(RecordingComponent::kClassIDStatic, go.GetComponentClassIDAtIndex(1));
    EXPECT_EQ(&go.GetTransform(), go.QueryComponentExactClass(ClassID(Transform)));
    EXPECT_EQ(&go.GetTransform(), go.GetTransformPtr());

    // Destroyed with its game object once, without a second teardown.
    EventLog().clear();
    DestroyObjectWithChecks(&go);
    EXPECT_EQ((Events{"willdestroy c"}), EventsStartingWith("willdestroy"));
}

TEST_F(ObjectTest, LoadRepairAddsAMissingTransformAtTheFront)
{
    // Created through the class factory, since an object from MakeGameObject would already have
    // its transform.
    GameObject* go = static_cast<GameObject*>(
        Object::CreateObjectOfClass(ClassID(GameObject), 0, kMemBaseObject, kCreateObjectDefault));
    RecordingComponent* c = static_cast<RecordingComponent*>(
        Object::CreateObjectOfClass(RecordingComponent::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault));
    go->GetComponentContainerInternal().push_back(
        GameObject::ComponentPair{RecordingComponent::kClassIDStatic, PPtr<Component>(c)});
    // Completes the component's side of the link, so that the missing transform is the one defect
    // left to repair.
    c->SetGameObjectInternal(go);

    LogCapture log;
    go->CheckConsistency();
    EXPECT_NE(nullptr, log.Find("Transform component could not be found on game object. Adding one!"));
    ASSERT_EQ(2, go->GetComponentCount());
    // The new transform goes in front of the component that was already listed, which keeps the
    // rule that the transform is component 0.
    EXPECT_EQ(ClassID(Transform), go->GetComponentClassIDAtIndex(0));
    EXPECT_NE(nullptr, go->GetTransformPtr());
}

TEST_F(ObjectTest, LoadRepairMergesADuplicateTransformIntoTheFirst)
{
    GameObject& go = MakeGameObject("twice");
    GameObject& child = MakeGameObject("child");
    Transform* second = static_cast<Transform*>(
        Object::CreateObjectOfClass(ClassID(Transform), 0, kMemBaseObject, kCreateObjectDefault));
    second->SetGameObjectInternal(&go);
    go.GetComponentContainerInternal().push_back(
        GameObject::ComponentPair{ClassID(Transform), PPtr<Component>(second)});
    // The duplicate holds a child, as a corrupted file could.
    child.GetTransform().SetParentInternal(second);
    // SetParentInternal is paired with a manual entry in the child list, so both ends of the link
    // name the duplicate as the parent. The repair then has to move both ends.
    second->GetChildrenInternal().push_back(Transform::TransformLink(&child.GetTransform()));
    // Taken before the check because the repair destroys the duplicate. Resolving the reference
    // afterwards gives null, where the raw pointer would dangle.
    PPtr<Transform> secondRef(second);

    go.CheckConsistency();
    EXPECT_EQ(1, go.CountDerivedComponents(ClassID(Transform)));
    EXPECT_EQ(nullptr, secondRef.Resolve());
    // The child must hang under the surviving transform on both sides: its parent pointer and that
    // transform's child list.
    EXPECT_EQ(&go.GetTransform(), child.GetTransform().GetParent());
    EXPECT_EQ(1, go.GetTransform().GetChildrenCount());
}

TEST_F(ObjectTest, ComponentNotListedByItsOwnerIsReattached)
{
    GameObject& go = MakeGameObject("owner");
    RecordingComponent* c = static_cast<RecordingComponent*>(
        Object::CreateObjectOfClass(RecordingComponent::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault));
    // Sets only the component's pointer to its owner. The object's list still lacks the component,
    // and it is the component's own check, not the object's, that has to add it.
    c->SetGameObjectInternal(&go);
    LogCapture log;
    c->CheckConsistency();
    const CapturedLog* entry =
        log.Find("CheckConsistency: GameObject does not reference component RecordingComponent. Fixing.");
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(go.GetInstanceID(), entry->instanceID);
    EXPECT_EQ(1, go.GetComponentIndex(c));
}

// Data can list a component its owner does not, and leave out the transform:
// the checks mend both, and the component is not awakened by its own check,
// before the owner's adds the transform (a body once took it for granted there).
TEST_F(ObjectTest, AComponentReattachedByItsCheckWaitsForItsOwnersTransform)
{
    GameObject& go = *static_cast<GameObject*>(
        Object::CreateObjectOfClass(ClassID(GameObject), 0, kMemBaseObject, kCreateObjectDefault));
    RecordingComponent* c = static_cast<RecordingComponent*>(
        Object::CreateObjectOfClass(RecordingComponent::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault));
    c->tag = "unlisted";
    c->SetGameObjectInternal(&go);
    EventLog().clear();
    LogCapture log;
    c->CheckConsistency();
    EXPECT_EQ(1, go.CountDerivedComponents(RecordingComponent::kClassIDStatic));
    EXPECT_TRUE(EventsStartingWith("awake").empty()) << "the check awakened a component of a half-read object";
    ASSERT_EQ(go.GetTransformPtr(), nullptr);
    // The order of the two checks is the point: the component's own check has only listed it, and
    // the object is still without a transform until this call.
    go.CheckConsistency();
    ASSERT_NE(go.GetTransformPtr(), nullptr) << "no transform was added";
    EXPECT_EQ(go.GetTransform().GetPosition(), Vector3f(0.0f, 0.0f, 0.0f));
    // The component was listed first, so the added transform must be inserted ahead of it and not
    // appended.
    EXPECT_EQ(go.GetComponentIndex(&go.GetTransform()), 0) << "the transform is not the first component";
    const CapturedLog* entry = log.Find("Transform component could not be found on game object. Adding one!");
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(go.GetInstanceID(), entry->instanceID);
    DestroyObjectWithChecks(&go);
}

// A second transform that names the object as its owner, hung below the
// object's own: walks by game object (activation, destruction) went from it
// back to the object for ever.
TEST_F(ObjectTest, AStrayTransformBelowItsOwnersOwnIsNoWayBackToTheOwner)
{
    GameObject& go = MakeGameObject("owner");
    Transform* stray = static_cast<Transform*>(
        Object::CreateObjectOfClass(ClassID(Transform), 0, kMemBaseObject, kCreateObjectDefault));
    stray->SetGameObjectInternal(&go);
    // Together with the child entry below this closes a loop: go leads to its transform, that to
    // the stray child, and the stray's game object is go again. The stray is not in go's component
    // list.
    stray->SetParentInternal(&go.GetTransform());
    go.GetTransform().GetChildrenInternal().push_back(Transform::TransformLink(stray));
    // Saved now because the stray may be destroyed along with go. The lookup at the end works in
    // either case and cleans up only if something is left.
    const int strayID = stray->GetInstanceID();
    // A walk that followed the loop would not return, so simply getting past these calls is part
    // of the test.
    go.Deactivate(kNormalDeactivate);
    go.Activate();
    EXPECT_TRUE(go.IsActive());
    DestroyObjectWithChecks(&go);
    if (Object* left = FindObjectByInstanceID(strayID))
        DestroyObjectWithChecks(left);
}

TEST_F(ObjectTest, RootPathLookupUsesActiveRootsAndNamePrefixes)
{
    GameObject& nested = MakeGameObject("X");
    GameObject& holder = MakeGameObject("Holder");
    SetParent(nested, holder);
    // The only X so far sits below Holder, and a path with a leading slash must match a root.
    EXPECT_EQ(nullptr, FindTransformByRootPath("/X"));
    GameObject& rootX = MakeGameObject("X");
    EXPECT_EQ(&rootX.GetTransform(), FindTransformByRootPath("/X"));

    // A root named Foo matches "Foobar"; the remainder "bar" is looked up below it.
    GameObject& foo = MakeGameObject("Foo");
    GameObject& bar = MakeGameObject("bar");
    SetParent(bar, foo);
    EXPECT_EQ(&bar.GetTransform(), FindTransformByRootPath("Foobar"));
    EXPECT_EQ(&bar.GetTransform(), FindTransformByRootPath("Foo/bar"));
    // Foo is still an active root, so the failed lookup shows that an inactive object further down
    // the path is not found either.
    bar.Deactivate(kNormalDeactivate);
    EXPECT_EQ(nullptr, FindTransformByRootPath("Foo/bar"));
}

TEST_F(ObjectTest, GameObjectNamesOfEveryLengthReadBackAsSet)
{
    // Neighbouring lengths: the steps go from 15 to 16 characters and later from 16 back to 15,
    // and an empty name is tried both in the middle and at the end.
    const std::string fifteen(15, 'f');
    const std::string sixteen(16, 's');
    const std::string longName = "A rather long name for a game object";
    // Each step renames the same object, so every change of storage (short to
    // long, long to short, constant to either) is crossed.
    const std::string steps[] = {"Bench",    fifteen, sixteen, "",      "Cube", longName,
                                 "TextMesh", "x",     sixteen, fifteen, ""};
    GameObject& go = MakeGameObject("Start");
    for (const std::string& name : steps)
    {
        go.SetName(name.c_str());
        EXPECT_EQ(name, go.GetName()) << "name lost after renaming to \"" << name << "\"";
        // Renaming to its own current text keeps it.
        go.SetName(go.GetName());
        // The argument of the rename above came from the object's own name, so SetName must not
        // release or overwrite that text before it has read it.
        EXPECT_EQ(name, go.GetName()) << "self-rename changed \"" << name << "\"";
    }
}

TEST_F(ObjectTest, RenamingOneGameObjectLeavesAnotherWithTheSameNameAlone)
{
    // One short and one long name, in case they are stored differently. The second object's name
    // is read after the first is renamed and again after it is destroyed, the two moments at which
    // shared text could be changed or freed under it.
    for (const char* name : {"Twin", "A twin whose name is long"})
    {
        GameObject& a = MakeGameObject(name);
        GameObject& b = MakeGameObject(name);
        a.SetName("Other");
        EXPECT_STREQ(name, b.GetName());
        DestroyObjectWithChecks(&a);
        EXPECT_STREQ(name, b.GetName());
        DestroyObjectWithChecks(&b);
    }
}
