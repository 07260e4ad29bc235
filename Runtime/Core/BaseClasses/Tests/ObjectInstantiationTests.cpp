/*
 * Exercises cloning from end to end: test classes holding each kind of reference are built into a
 * small hierarchy, cloned, and checked for data, names, parents, references, hide flags and awake
 * order. A clone's data travels through a block writer and is read back, while a table of source
 * and clone ids redirects references that point inside the copied set. The table and the block
 * writer are then tested on their own, without the object fixture. Awake calls are observed
 * through the shared EventLog, so tests that compare it clear it after building their sources.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ObjectInstantiation.h"
#include "Runtime/Core/BaseClasses/Tests/ObjectTestFixture.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/ObjectSerialize.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"

namespace InstantiationTests
{
using namespace ObjectTests;

// Test classes take ids no engine class uses (the derivation test covers ids below 236).
// An asset with a value and a reference to another asset.
class InstAsset : public NamedObject
{
    ORVEX_TEST_CLASS(InstAsset, NamedObject, 112, "InstAsset", false)
    DECLARE_OBJECT_SERIALIZE()
public:
    InstAsset(MemLabelId label, ObjectCreationMode mode)
        : NamedObject(label, mode)
    {
    }

    // Reading and writing both run through this one template, so the field order here is the
    // layout of the data. A new field must be transferred in the same place for both directions,
    // which a single body guarantees.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Other, "m_Other");
    }

    int32_t m_Value = 0;
    // The reference can be compared by its stored id or resolved to an object. The two differ once
    // the target is destroyed: the id stays, while Resolve gives null.
    PPtr<InstAsset> m_Other;
};

// A component holding references of every kind a prefab has: to a sibling, to
// objects below it, to an asset and to an object outside the hierarchy.
class InstComponent : public Component
{
    ORVEX_TEST_CLASS(InstComponent, Component, 113, "InstComponent", false)
    DECLARE_OBJECT_SERIALIZE()
public:
    InstComponent(MemLabelId label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Speed, "m_Speed");
        // The text has no fixed length and comes before the references, so changing its length
        // moves every reference to another offset in the data. The block size test depends on this
        // order.
        transfer.Transfer(m_Text, "m_Text");
        transfer.Transfer(m_Sibling, "m_Sibling");
        transfer.Transfer(m_Bones, "m_Bones");
        transfer.Transfer(m_Asset, "m_Asset");
        transfer.Transfer(m_Outside, "m_Outside");
    }

    void AwakeAfterLoad(AwakeFromLoadMode mode) override
    {
        Super::AwakeAfterLoad(mode);
        // What the awake sees: the mode and whether its references are already the copies'.
        Transform* sibling = m_Sibling.Resolve();
        // A reference that was not yet remapped would resolve to the source's transform, whose
        // game object is not this one, and log "no"; a null sibling logs "no" as well. A good
        // clone of the hull logs "awake hull 4 sibling-of-own-object yes".
        EventLog().push_back("awake " + m_Text + " " + std::to_string(int(mode)) + " sibling-of-own-object " +
                             (sibling != nullptr && sibling->GetGameObjectPtr() == GetGameObjectPtr() ? "yes" : "no"));
    }

    float m_Speed = 0.0f;
    std::string m_Text;
    PPtr<Transform> m_Sibling;
    std::vector<PPtr<Transform>> m_Bones;
    PPtr<InstAsset> m_Asset;
    PPtr<GameObject> m_Outside;
};

// Stands in for the script behaviour class (its id and name): a clone takes
// its source's script class, which must happen before its data is read; a
// script that cannot be used takes its behaviour with it, as the script layer's does.
class MonoBehaviour : public Component
{
    ORVEX_TEST_CLASS(MonoBehaviour, Component, ClassID(MonoBehaviour), "MonoBehaviour", false)
    DECLARE_OBJECT_SERIALIZE()
public:
    MonoBehaviour(MemLabelId label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        // Records whether a script class was already bound at the moment the data arrives. It is
        // set only when reading, so writing the source leaves the source's flag alone, and it is
        // not transferred itself, so a clone cannot inherit it.
        if (transfer.IsReading())
            boundWhenRead = boundClass != 0;
        transfer.Transfer(m_Value, "m_Value");
    }

    // Called on the clone with its source as argument. The cast is unchecked, so the source must
    // be a MonoBehaviour too.
    void CopyScriptFrom(const Component& source) override
    {
        const MonoBehaviour& other = static_cast<const MonoBehaviour&>(source);
        // With a broken script the clone destroys itself here, so nothing may touch its members
        // after the call; the assignment therefore sits in the other branch. The source stays
        // alive and keeps its value.
        if (other.boundClass == kBrokenScript)
            DestroyObjectWithChecks(this);
        else
            boundClass = other.boundClass;
    }

    static constexpr int kUsableScript = 1;
    static constexpr int kBrokenScript = 2;
    // Zero means not bound. The field is left out of Transfer on purpose of the test: a non-zero
    // value in a clone can only have come through CopyScriptFrom.
    int boundClass = 0;
    bool boundWhenRead = false;
    int32_t m_Value = 0;
};

IMPLEMENT_OBJECT_SERIALIZE(InstAsset)
IMPLEMENT_OBJECT_SERIALIZE(MonoBehaviour)
IMPLEMENT_OBJECT_SERIALIZE(InstComponent)

template <class T>
T* New()
{
    // The object is made by class id and then cast without a check, so the factory registered for
    // that id must be the one that produces T. The fixture's SetUp registers the test classes
    // before any test body gets here.
    return static_cast<T*>(Object::CreateObjectOfClass(T::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault));
}

// Returns a reference to the component after attaching it, so that callers can fill in the
// remaining fields; the text is the name it logs on awake.
InstComponent& AddInst(GameObject& go, const char* text)
{
    InstComponent* c = New<InstComponent>();
    c->m_Text = text;
    go.AddComponentInternal(c);
    return *c;
}

class ObjectInstantiationTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        TestSupport::RegisterClassCallbacksOnce<InstAsset>();
        TestSupport::RegisterClassCallbacksOnce<MonoBehaviour>();
        TestSupport::RegisterClassCallbacksOnce<InstComponent>();
        ObjectTest::SetUp();
    }
};

// Root "Ship" (InstComponent "hull") > children "Turret" (InstComponent "gun", with
// grandchild "Barrel") and "Flag".
struct Prefab
{
    GameObject* root;
    GameObject* turret;
    GameObject* barrel;
    InstComponent* hull;
    InstComponent* gun;
    InstAsset* asset;
    GameObject* outside;
};

// Builds the hierarchy first and fills in references afterwards, because the references need the
// finished transforms. Only the objects under "Ship" belong to the clone: four game objects, their
// four transforms and two InstComponents, ten in all.
Prefab MakePrefab()
{
    Prefab p;
    p.root = &MakeGameObject("Ship");
    p.turret = &MakeGameObject("Turret");
    p.barrel = &MakeGameObject("Barrel");
    GameObject& flag = MakeGameObject("Flag");
    // The order of these calls sets the child order that the tests index by: "Turret" is child 0
    // of the root and "Flag" is child 1.
    SetParent(*p.turret, *p.root);
    SetParent(flag, *p.root);
    SetParent(*p.barrel, *p.turret);
    p.asset = New<InstAsset>();
    p.asset->SetName("Steel");
    p.outside = &MakeGameObject("Camera");
    // The hull must be made before the gun: the awake test expects the gun to have the lower id
    // and so to awake first.
    p.hull = &AddInst(*p.root, "hull");
    p.gun = &AddInst(*p.turret, "gun");
    p.hull->m_Speed = 2.5f;
    p.hull->m_Sibling = &p.root->GetTransform();
    // One bone is a child and the other a grandchild, so remapping has to reach deeper than the
    // direct children.
    p.hull->m_Bones = {PPtr<Transform>(&p.turret->GetTransform()), PPtr<Transform>(&p.barrel->GetTransform())};
    p.hull->m_Asset = p.asset;
    p.hull->m_Outside = p.outside;
    p.gun->m_Sibling = &p.turret->GetTransform();
    p.gun->m_Asset = p.asset;
    p.root->GetTransform().SetLocalPosition(Vector3f(1, 2, 3));
    p.turret->GetTransform().SetLocalPosition(Vector3f(0, 1, 0));
    return p;
}

TEST_F(ObjectInstantiationTest, CloningAComponentCopiesItsWholeHierarchyAndRemapsOnlyInternalReferences)
{
    Prefab p = MakePrefab();
    // Passing a component returns the matching component of the copy, not the copied root, so the
    // test reaches the rest through its game object.
    InstComponent* hull = dynamic_pptr_cast<InstComponent>(CloneObject(p.hull));
    ASSERT_NE(nullptr, hull);
    ASSERT_NE(p.hull, hull);

    GameObject& rootClone = hull->GetGameObject();
    EXPECT_STREQ("Ship(Clone)", rootClone.GetName()) << "the clone's game object is not named after its source";
    EXPECT_STREQ("Ship", p.root->GetName()) << "the source was renamed";

    // Components keep order and class ids; the transform subtree is copied in order.
    ASSERT_EQ(p.root->GetComponentCount(), rootClone.GetComponentCount());
    for (int i = 0; i < rootClone.GetComponentCount(); i++)
    {
        // The class id kept in the game object's component list and the one the component reports
        // are checked separately, since either could be wrong alone. The back pointer to the game
        // object is checked as a third link.
        EXPECT_EQ(p.root->GetComponentClassIDAtIndex(i), rootClone.GetComponentClassIDAtIndex(i));
        EXPECT_EQ(p.root->GetComponentPtrAtIndex(i)->GetClassID(), rootClone.GetComponentPtrAtIndex(i)->GetClassID());
        EXPECT_EQ(&rootClone, rootClone.GetComponentPtrAtIndex(i)->GetGameObjectPtr());
    }
    Transform& rootT = rootClone.GetTransform();
    EXPECT_EQ(nullptr, rootT.GetParent());
    ASSERT_EQ(2, rootT.GetChildrenCount());
    EXPECT_STREQ("Flag", rootT.GetChild(1)->GetGameObject().GetName()) << "children out of order";
    Transform* turretT = rootT.GetChild(0);
    ASSERT_NE(nullptr, turretT);
    EXPECT_NE(&p.turret->GetTransform(), turretT) << "the child list still names the source's child";
    // Only the root of the copy gets the "(Clone)" suffix; objects below it keep their source's
    // name.
    EXPECT_STREQ("Turret", turretT->GetGameObject().GetName());
    EXPECT_EQ(&rootT, turretT->GetParent());
    ASSERT_EQ(1, turretT->GetChildrenCount());
    Transform* barrelT = turretT->GetChild(0);
    EXPECT_STREQ("Barrel", barrelT->GetGameObject().GetName());
    EXPECT_TRUE(rootT.Validate() && turretT->Validate() && barrelT->Validate());
    EXPECT_EQ(Vector3f(1, 2, 3), rootT.GetLocalPosition());
    EXPECT_EQ(Vector3f(0, 1, 0), turretT->GetLocalPosition());

    // Data copied, internal references onto the copies, external ones untouched.
    EXPECT_EQ(2.5f, hull->m_Speed);
    EXPECT_EQ("hull", hull->m_Text);
    EXPECT_EQ(&rootT, hull->m_Sibling.Resolve());
    ASSERT_EQ(2u, hull->m_Bones.size());
    EXPECT_EQ(turretT, hull->m_Bones[0].Resolve());
    EXPECT_EQ(barrelT, hull->m_Bones[1].Resolve());
    EXPECT_EQ(p.asset, hull->m_Asset.Resolve()) << "a reference to an asset was redirected";
    EXPECT_EQ(p.outside, hull->m_Outside.Resolve()) << "a reference outside the hierarchy was redirected";
    InstComponent* gun = turretT->GetGameObject().QueryComponent<InstComponent>();
    ASSERT_NE(nullptr, gun);
    EXPECT_EQ(turretT, gun->m_Sibling.Resolve());

    // The sources are untouched.
    EXPECT_EQ(&p.root->GetTransform(), p.hull->m_Sibling.Resolve());
    EXPECT_EQ(&p.turret->GetTransform(), p.hull->m_Bones[0].Resolve());
    EXPECT_EQ(2, p.root->GetTransform().GetChildrenCount());
}

// What each kind of reference of a cloned component becomes: references into
// the copied hierarchy follow the copy, everything else keeps its target, a
// reference to a destroyed object keeps its id; cloning the clone maps onto
// the second copy, not back onto the first or the prefab.
TEST_F(ObjectInstantiationTest, EachKindOfReferenceOfACloneAndOfTheCloneOfACloneEndsWhereItShould)
{
    Prefab p = MakePrefab();
    GameObject& doomed = MakeGameObject("Doomed");
    const int doomedID = doomed.GetInstanceID();
    // The reference is set while the target is alive and the target is destroyed before cloning.
    // The clone then has only an id to copy, with no object behind it.
    p.gun->m_Outside = &doomed;
    DestroyObjectWithChecks(&doomed);
    // Puts an outside transform and a null into the same list as the two internal bones, so each
    // element has to be decided by itself: entries 0 and 1 move to the copy, entry 2 keeps its
    // target and entry 3 stays null.
    p.hull->m_Bones.push_back(PPtr<Transform>(&p.outside->GetTransform()));
    p.hull->m_Bones.push_back(PPtr<Transform>());

    InstComponent* first = dynamic_pptr_cast<InstComponent>(CloneObject(p.hull));
    ASSERT_NE(nullptr, first);
    InstComponent* second = dynamic_pptr_cast<InstComponent>(CloneObject(first));
    ASSERT_NE(nullptr, second);
    ASSERT_NE(first, second);

    struct Copy
    {
        const char* what;
        InstComponent* hull;
    };
    // Both copies pass through the same checks against their own transforms. If the second clone
    // still pointed at the first one or at the prefab, the ids below would differ.
    for (const Copy& copy : {Copy{"first clone", first}, Copy{"clone of the clone", second}})
    {
        SCOPED_TRACE(copy.what);
        GameObject& root = copy.hull->GetGameObject();
        Transform& rootT = root.GetTransform();
        ASSERT_EQ(2, rootT.GetChildrenCount());
        Transform* turretT = rootT.GetChild(0);
        ASSERT_NE(nullptr, turretT);
        ASSERT_EQ(1, turretT->GetChildrenCount());
        Transform* barrelT = turretT->GetChild(0);
        InstComponent* gun = turretT->GetGameObject().QueryComponent<InstComponent>();
        ASSERT_NE(nullptr, gun);
        for (int i = 0; i < root.GetComponentCount(); i++)
            EXPECT_EQ(&root, root.GetComponentPtrAtIndex(i)->GetGameObjectPtr()) << "component " << i;
        EXPECT_EQ(&rootT, turretT->GetParent());
        EXPECT_EQ(turretT, barrelT->GetParent());

        struct Reference
        {
            const char* what;
            int id;
            const Object* expected;
        };
        // Stops the test before the table below indexes the list up to element 2 and the later
        // check reads element 3.
        ASSERT_EQ(4u, copy.hull->m_Bones.size());
        const Reference references[] = {
            {"own transform", copy.hull->m_Sibling.GetInstanceID(), &rootT},
            {"a child's transform", copy.hull->m_Bones[0].GetInstanceID(), turretT},
            {"a grandchild's transform", copy.hull->m_Bones[1].GetInstanceID(), barrelT},
            {"a transform outside", copy.hull->m_Bones[2].GetInstanceID(), &p.outside->GetTransform()},
            {"a game object outside", copy.hull->m_Outside.GetInstanceID(), p.outside},
            {"an asset", copy.hull->m_Asset.GetInstanceID(), p.asset},
            {"a child's own transform", gun->m_Sibling.GetInstanceID(), turretT},
        };
        // Compares stored ids instead of resolved pointers, so a wrong id shows up as such and not
        // merely as a null.
        for (const Reference& r : references)
            EXPECT_EQ(r.expected->GetInstanceID(), r.id) << r.what;
        EXPECT_EQ(0, copy.hull->m_Bones[3].GetInstanceID()) << "a null reference was given an object";
        EXPECT_EQ(doomedID, gun->m_Outside.GetInstanceID()) << "a reference to a destroyed object changed";
        EXPECT_EQ(nullptr, gun->m_Outside.Resolve());
    }
    EXPECT_NE(&first->GetGameObject(), &second->GetGameObject());
    EXPECT_EQ(&p.root->GetTransform(), p.hull->m_Sibling.Resolve()) << "the prefab's references moved";
    EXPECT_EQ(&first->GetGameObject().GetTransform(), first->m_Sibling.Resolve())
        << "cloning the clone moved the first clone's references";
}

// The bytes a clone writes for the object.
size_t WrittenSize(Object& object)
{
    Orvex::BlockMemoryCacheWriter blocks(kMemTempAlloc);
    StreamedBinaryWrite writer;
    CacheWriteCursor& cursor = writer.Init(kIgnoreObjectLinks);
    cursor.InitWrite(blocks);
    object.TransferWrite(writer);
    cursor.CompleteWriting();
    return blocks.GetFileSize();
}

// Data that fits one block and data that spans several read back alike, and
// what follows the text (references) still lands on the copies.
TEST_F(ObjectInstantiationTest, DataBelowAtAndAboveOneBlockIsCopiedWhole)
{
    Prefab p = MakePrefab();
    bool sawOneBlock = false, sawExactBlock = false, sawMoreBlocks = false;
    // Growing the text a character at a time walks the written size from below one block to beyond
    // two. The three flags gather over all passes which sizes were really met.
    for (size_t length = 150; length < 600; length++)
    {
        std::string text(length, 'a');
        // The letters depend on both position and length, so a swapped or stale block shows.
        // Length 150 starts with 'u' (150 % 26 = 20) followed by 'b' (157 % 26 = 1), while length
        // 151 starts with 'v'.
        for (size_t i = 0; i < length; i++)
            text[i] = char('a' + (i * 7 + length) % 26);
        p.hull->m_Text = text;
        const size_t size = WrittenSize(*p.hull);
        sawOneBlock |= size < BlockMemoryCacheWriter::kBlockSize;
        // The exact fit is the edge case where the data ends on the last byte of a block, so it
        // needs its own flag.
        sawExactBlock |= size == BlockMemoryCacheWriter::kBlockSize;
        sawMoreBlocks |= size > 2 * BlockMemoryCacheWriter::kBlockSize;

        InstComponent* hull = dynamic_pptr_cast<InstComponent>(CloneObject(p.hull));
        ASSERT_NE(nullptr, hull) << "length " << length;
        Transform& rootT = hull->GetGameObject().GetTransform();
        ASSERT_EQ(2, rootT.GetChildrenCount());
        EXPECT_EQ(text, hull->m_Text) << "written size " << size;
        EXPECT_EQ(2.5f, hull->m_Speed) << "written size " << size;
        // The sibling and everything checked after it lie behind the text in the data, so one byte
        // lost or repeated at a block boundary would upset them too.
        EXPECT_EQ(&rootT, hull->m_Sibling.Resolve()) << "written size " << size;
        ASSERT_EQ(2u, hull->m_Bones.size()) << "written size " << size;
        EXPECT_EQ(rootT.GetChild(0), hull->m_Bones[0].Resolve()) << "written size " << size;
        EXPECT_EQ(p.asset, hull->m_Asset.Resolve()) << "written size " << size;
        EXPECT_EQ(p.outside, hull->m_Outside.Resolve()) << "written size " << size;
    }
    // Without this check, a change to the fields or their layout could shift the sizes away from a
    // boundary and leave the test passing without covering it.
    EXPECT_TRUE(sawOneBlock && sawExactBlock && sawMoreBlocks) << "the lengths miss a block boundary";
}

TEST_F(ObjectInstantiationTest, CloneOfAChildIsARootPlacedWhereAsked)
{
    Prefab p = MakePrefab();
    // A quarter turn about y: half of 90 degrees is 45, whose sine and cosine are both about
    // 0.7071, giving equal y and w.
    const Quaternionf rotation(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    Object* clone = InstantiateObject(*p.turret, Vector3f(10, 20, 30), rotation);
    GameObject* go = dynamic_pptr_cast<GameObject>(clone);
    ASSERT_NE(nullptr, go);
    EXPECT_STREQ("Turret(Clone)", go->GetName());
    Transform& t = go->GetTransform();
    EXPECT_EQ(nullptr, t.GetParent()) << "the clone was attached to the source's parent";
    EXPECT_EQ(2, p.root->GetTransform().GetChildrenCount()) << "the source's parent gained a child";
    // The source has the local position (0, 1, 0), so a clone that kept its copied placement would
    // fail here.
    const Vector3f position = t.GetPosition();
    EXPECT_NEAR(10.0f, position.x, 1e-5f);
    EXPECT_NEAR(20.0f, position.y, 1e-5f);
    EXPECT_NEAR(30.0f, position.z, 1e-5f);
    const Quaternionf r = t.GetRotation();
    EXPECT_NEAR(rotation.y, r.y, 1e-5f);
    EXPECT_NEAR(rotation.w, r.w, 1e-5f);
    // The copied child follows its new parent.
    ASSERT_EQ(1, t.GetChildrenCount());
    EXPECT_STREQ("Barrel", t.GetChild(0)->GetGameObject().GetName());
}

TEST_F(ObjectInstantiationTest, ObjectWithoutGameObjectIsCopiedAloneAndEachCloneAddsASuffix)
{
    InstAsset* source = New<InstAsset>();
    source->SetName("Steel");
    source->m_Value = 42;
    source->m_Other = source; // a self reference becomes the copy's own
    // Counting live objects before and after shows that exactly one was created, so no companion
    // object came along with the copy.
    const int objectsBefore = Object::FindObjectsOfClass(ClassID(Object), nullptr, false);

    InstAsset* clone = dynamic_pptr_cast<InstAsset>(CloneObject(source));
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(objectsBefore + 1, Object::FindObjectsOfClass(ClassID(Object), nullptr, false));
    EXPECT_STREQ("Steel(Clone)", clone->GetName());
    EXPECT_EQ(42, clone->m_Value);
    EXPECT_EQ(clone, clone->m_Other.Resolve());
    EXPECT_EQ(source, source->m_Other.Resolve());

    InstAsset* second = dynamic_pptr_cast<InstAsset>(CloneObject(clone));
    ASSERT_NE(nullptr, second);
    // The suffix is added to whatever name the source has, even one that already ends in it.
    EXPECT_STREQ("Steel(Clone)(Clone)", second->GetName());
    EXPECT_EQ(nullptr, CloneObject(nullptr));
}

TEST_F(ObjectInstantiationTest, ClonesAreVisibleAndAwakenedOnlyOnceCompleteWithModeFour)
{
    Prefab p = MakePrefab();
    // Root and child get different flags, so the checks show that clearing reaches below the root
    // and does not depend on one particular value.
    p.root->SetHideFlags(kHideAndDontSave);
    p.turret->SetHideFlags(kHideInHierarchy);
    // Drops whatever was logged while the prefab was built, leaving only the awakes caused by
    // cloning.
    EventLog().clear();

    InstComponent* hull = dynamic_pptr_cast<InstComponent>(CloneObject(p.hull));
    ASSERT_NE(nullptr, hull);
    GameObject& root = hull->GetGameObject();
    EXPECT_EQ(0, root.GetHideFlags());
    for (int i = 0; i < root.GetComponentCount(); i++)
        EXPECT_EQ(0, root.GetComponentPtrAtIndex(i)->GetHideFlags()) << "component " << i << " stayed hidden";
    EXPECT_EQ(0, root.GetTransform().GetChild(0)->GetGameObject().GetHideFlags());
    EXPECT_EQ(kHideAndDontSave, p.root->GetHideFlags()) << "the source lost its hide flags";

    // Only the copies awake, each once, after every reference was remapped, in
    // the order of their sources' ids (gun was made after hull: its id is lower).
    ASSERT_LT(p.gun->GetInstanceID(), p.hull->GetInstanceID());
    // Exactly two entries are expected because, of the ten copies, only the InstComponents write
    // to this log; a source awakened again would add a third. The 4 is the load mode as a number.
    const std::vector<std::string> expected = {"awake gun 4 sibling-of-own-object yes",
                                               "awake hull 4 sibling-of-own-object yes"};
    EXPECT_EQ(expected, EventLog());
    EXPECT_TRUE(root.IsActive());
}

TEST_F(ObjectInstantiationTest, CloneAndPlaceLeavesAwakeningToTheCaller)
{
    Prefab p = MakePrefab();
    EventLog().clear();
    TempRemapTable table;
    // Runs the copying half alone and hands the table back to the caller, who must then pass it to
    // AwakeClonedObjects to finish the clone.
    Object* clone = CloneAndPlace(*p.hull, Vector3f(0, 0, 0), Quaternionf::identity(), table);
    ASSERT_NE(nullptr, clone);
    EXPECT_TRUE(EventLog().empty()) << "a clone was awakened before the caller asked";
    // Ship, its transform and hull; Turret, transform, gun; Barrel, Flag and their transforms.
    EXPECT_EQ(10u, table.size());
    // The table leads from source id to clone id, and the returned object is the entry for the
    // object that was passed in.
    EXPECT_EQ(clone->GetInstanceID(), table.Find(p.hull->GetInstanceID()));
    // The table is all this step receives, so it must still hold the pairs from the cloning. The
    // two events are the hull and the gun.
    AwakeClonedObjects(table);
    EXPECT_EQ(2u, EventLog().size());
}

TEST_F(ObjectInstantiationTest, ScriptBehaviourClonesAreBoundToTheirScriptBeforeTheirDataIsRead)
{
    // Must come before the first New of this class: if another factory owns the class id, the
    // unchecked cast in New would treat a foreign object as this test's type.
    if (Object::ClassIDToRTTI(ClassID(MonoBehaviour))->factory != &MonoBehaviour::Produce)
        GTEST_SKIP() << "another script behaviour class is registered in this process";
    GameObject& actor = MakeGameObject("Actor");
    MonoBehaviour* usable = New<MonoBehaviour>();
    usable->boundClass = MonoBehaviour::kUsableScript;
    usable->m_Value = 17;
    actor.AddComponentInternal(usable);
    MonoBehaviour* broken = New<MonoBehaviour>();
    broken->boundClass = MonoBehaviour::kBrokenScript;
    actor.AddComponentInternal(broken);

    GameObject* clone = dynamic_pptr_cast<GameObject>(CloneObject(&actor));
    ASSERT_NE(nullptr, clone);
    // The source has three components: its transform, the usable behaviour and the broken one. Two
    // remain in the clone, with the usable behaviour at index 1 behind the transform.
    ASSERT_EQ(2, clone->GetComponentCount()) << "the behaviour that could not be bound was not left out";
    MonoBehaviour* copy = dynamic_pptr_cast<MonoBehaviour>(clone->GetComponentPtrAtIndex(1));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(MonoBehaviour::kUsableScript, copy->boundClass);
    EXPECT_TRUE(copy->boundWhenRead) << "the data was read before the script was bound";
    EXPECT_EQ(17, copy->m_Value);
    EXPECT_EQ(clone, copy->GetGameObjectPtr());
}

// ---------------------------------------------------------------------------
// Remap table and functor

TEST(TempRemapTableTest, KeepsPairsSortedUniqueAndAnswersBySource)
{
    Orvex::TempRemapTable table;
    struct Case
    {
        int source, clone;
        bool inserted;
    };
    // The sources arrive out of order on purpose: -4 goes before 10, 4 between them and 12 at the
    // end. The second 10 and the second 12 are refused, so eight pairs leave six entries: -20, -4,
    // 0, 4, 10, 12.
    const Case cases[] = {{10, -2, true}, {-4, -6, true},   {4, -8, true},   {10, -99, false},
                          {0, -10, true}, {-20, -12, true}, {12, -14, true}, {12, -98, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.inserted, table.Insert(c.source, c.clone)) << "pair " << c.source << " " << c.clone;

    ASSERT_EQ(6u, table.size());
    // A strict comparison of neighbours proves order and uniqueness at once.
    for (size_t i = 1; i < table.size(); i++)
        EXPECT_LT(table[i - 1].first, table[i].first) << "table out of order at " << i;
    EXPECT_EQ(-2, table.Find(10)) << "a repeated source replaced the first clone";
    EXPECT_EQ(-12, table.Find(-20));
    EXPECT_EQ(-14, table.Find(12)) << "a repeated last source replaced the first clone";
    // Find answers 0 for a source it does not hold, unlike the functor below, which hands the id
    // back unchanged.
    EXPECT_EQ(0, table.Find(6));

    Orvex::RemapFunctorTempRemapTable remap(table);
    // The first and last sources, and ids just past them, test the range's edges.
    const int ids[][2] = {{10, -2}, {4, -8}, {-20, -12}, {6, 6}, {-14, -14}, {0, 0}, {12, -14}, {13, 13}, {-21, -21}};
    // Id 0 stays 0 although the table holds the pair 0 to -10, so a null reference cannot gain an
    // object. Id -14 stays too: it appears only as a clone of 12, and lookups go by source.
    for (const auto& id : ids)
        EXPECT_EQ(id[1], remap.GenerateInstanceID(id[0], 0)) << "id " << id[0];

    Orvex::TempRemapTable empty;
    // With no pairs at all, an id still passes through unchanged.
    EXPECT_EQ(7, Orvex::RemapFunctorTempRemapTable(empty).GenerateInstanceID(7, 0));
}

// ---------------------------------------------------------------------------
// Block writer

TEST(BlockMemoryCacheWriterTest, KeepsSizeOver256PlusOneBlocksAndReadsBackInPlace)
{
    Orvex::BlockMemoryCacheWriter writer(kMemTempAlloc);
    EXPECT_EQ(256u, writer.GetBlockPointerCapacity());
    // One writer serves every size, and large sizes are followed by small ones, so blocks left
    // over from an earlier pass would show in the count. The values around 256 test both sides of
    // a block's end.
    const size_t sizes[] = {1000, 0, 1, 255, 256, 257, 512, 3};
    for (size_t size : sizes)
    {
        std::vector<uint8_t> data(size);
        for (size_t i = 0; i < size; i++)
            data[i] = uint8_t(i * 7 + size);
        CacheWriteCursor cursor;
        cursor.InitWrite(writer);
        // An empty vector may return a null pointer from data(), so the zero size skips the write,
        // and later the read, and checks only the writer's own counts.
        if (size > 0)
            cursor.Write(data.data(), size);
        EXPECT_TRUE(cursor.CompleteWriting());

        EXPECT_EQ(size, writer.GetFileSize());
        // There is one block more than the full ones, even when the data fits exactly: 255 bytes
        // take 1 block, 256 take 2, 512 take 3 and 1000 take 4. Size 0 still has 1.
        EXPECT_EQ(size / 256 + 1, writer.GetBlockCount()) << "size " << size;
        EXPECT_EQ(0, writer.GetLockedBlockCount()) << "a block stayed handed out, size " << size;
        for (size_t b = 0; b < writer.GetBlockCount(); b++)
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(writer.GetBlocks()[b]) % 16) << "block " << b << " misaligned";

        // Reads straight from the writer's blocks, so the writer must outlive the reader and must
        // not be written to in between.
        MemoryCacherReadBlocks reader(writer.GetBlocks(), writer.GetFileSize(), 256);
        std::vector<uint8_t> back(size);
        if (size > 0)
            reader.DirectRead(back.data(), 0, size);
        EXPECT_EQ(data, back) << "size " << size;
    }
}

TEST(BlockMemoryCacheWriterTest, KeptSpareBlocksStayInPlaceAndOnlyTheWrittenBytesReadBack)
{
    Orvex::BlockMemoryCacheWriter writer(kMemTempAlloc);
    writer.SetKeepsSpareBlocks(true);
    struct Case
    {
        size_t size, blocks;
    };
    // The block count never falls, only the file size does: 300 bytes need 2 blocks, 10 would need
    // 1 but keeps 2, 700 raises it to 3, 256 needs 2 and keeps 3, 768 raises it to 4, and 1 keeps
    // 4.
    const Case cases[] = {{300, 2}, {10, 2}, {0, 2}, {700, 3}, {256, 3}, {768, 4}, {1, 4}};
    uint8_t* first = nullptr;
    for (const Case& c : cases)
    {
        std::vector<uint8_t> data(c.size);
        for (size_t i = 0; i < c.size; i++)
            data[i] = uint8_t(i * 3 + c.size);
        CacheWriteCursor cursor;
        cursor.InitWrite(writer);
        if (c.size > 0)
            cursor.Write(data.data(), c.size);
        EXPECT_TRUE(cursor.CompleteWriting());
        EXPECT_EQ(c.size, writer.GetFileSize());
        EXPECT_EQ(c.blocks, writer.GetBlockCount()) << "size " << c.size;
        // The first pass records the address and later passes compare with it, so the check starts
        // to tell something from the second size on.
        if (first == nullptr)
            first = writer.GetBlocks()[0];
        EXPECT_EQ(first, writer.GetBlocks()[0]) << "the first block was made again, size " << c.size;

        // The reader is bounded by the file size and not by the block count, since spare blocks
        // still hold bytes of earlier, longer passes.
        MemoryCacherReadBlocks reader(writer.GetBlocks(), writer.GetFileSize(), 256);
        std::vector<uint8_t> back(c.size);
        if (c.size > 0)
            reader.DirectRead(back.data(), 0, c.size);
        EXPECT_EQ(data, back) << "size " << c.size;
    }
}

TEST(BlockMemoryCacheWriterTest, PointerRoomDoublesAndMemoryIsNotAddressable)
{
    Orvex::BlockMemoryCacheWriter writer(kMemTempAlloc);
    uint8_t* start = nullptr;
    uint8_t* end = nullptr;
    // Locking index 300 on a fresh writer creates every block up to it, 0 to 300, hence 301. The
    // pointer array starts with room for 256, so one doubling to 512 is enough.
    writer.LockBlock(300, start, end);
    EXPECT_EQ(301u, writer.GetBlockCount());
    EXPECT_EQ(512u, writer.GetBlockPointerCapacity());
    EXPECT_EQ(256, end - start);
    EXPECT_EQ(writer.GetBlocks()[300], start);
    EXPECT_EQ(1, writer.GetLockedBlockCount());
    // Each lock is paired with an unlock of the same index; the count of locked blocks returns to
    // 0 only then.
    writer.UnlockBlock(300);
    EXPECT_EQ(0, writer.GetLockedBlockCount());
    EXPECT_EQ("MemoryStream", writer.GetPathName());

    // The capture has to exist before the call below, as it is what receives the message that call
    // logs.
    PreLogCapture log;
    EXPECT_EQ(nullptr, writer.GetAddressOfMemory());
    EXPECT_TRUE(log.Contains("GetAddressOfMemory called on CacheWriterBase which does not support it"));
}

} // namespace InstantiationTests
