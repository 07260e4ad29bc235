/*
 * Tests the helpers that move object state outside the normal load path: through a byte buffer,
 * from one object to another, by type tree path and along references. Objects come from the
 * fixture, which frees its test classes at tear-down. Failures show up as logged errors, so a
 * LogCapture is cleared between steps to tie a message to the call before it. Awake records are
 * drained in the same way before a copy is judged.
 */
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/Tests/PersistentManagerTestFixture.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"

using namespace PersistTests;

namespace
{
TypeTree& AddNamedChild(TypeTree& parent, const char* name)
{
    TypeTree& child = parent.AddChild();
    child.m_Name = name;
    return child;
}
} // namespace

TEST_F(PersistentManagerTest, ObjectStateRoundTripsThroughAByteBuffer)
{
    PMTestAsset& source = NewAsset(17);
    source.SetName("source");
    source.m_Text = "some text";
    source.m_Ref = &NewAsset(1);
    // Stale bytes on purpose: if the write appended to them instead of replacing them, the read
    // below would start on the nines and fail to be exact.
    std::vector<uint8_t> buffer = {9, 9, 9};

    SerializeTests::LogCapture log;
    WriteObjectToVector(source, buffer);
    // Starts with value 0 and no text, so the 17 and the strings checked below can only have come
    // from the buffer.
    PMTestAsset& target = NewAsset(0);
    EXPECT_TRUE(ReadObjectFromVector(target, buffer)) << "an exact read";
    EXPECT_EQ(0u, log.Count());
    EXPECT_EQ(17, target.m_Value);
    EXPECT_STREQ("source", target.GetName());
    EXPECT_EQ("some text", target.m_Text);
    EXPECT_EQ(source.m_Ref.GetInstanceID(), target.m_Ref.GetInstanceID());

    // A buffer cut short: the read would need more than it holds.
    buffer.resize(buffer.size() - 4);
    // The four bytes cut off belong to the end of m_Text, the field PMTestAsset transfers last.
    EXPECT_FALSE(ReadObjectFromVector(target, buffer));
    EXPECT_TRUE(log.Contains("Error while reading serialized data."));
    log.Clear();
    ReadObjectFromVector(target, std::vector<uint8_t>());
    EXPECT_TRUE(log.Contains("Error while reading serialized data.")) << "an empty buffer";
    log.Clear();
    // A longer buffer reads short, which is not an error.
    WriteObjectToVector(source, buffer);
    buffer.resize(buffer.size() + 8, 0);
    EXPECT_FALSE(ReadObjectFromVector(target, buffer)) << "a short read is told apart, though not logged";
    EXPECT_EQ(0u, log.Count());
}

TEST_F(PersistentManagerTest, CopySerializedCopiesOnlyBetweenMatchingTypes)
{
    PMTestAsset& asset = NewAsset(5);
    QueueTestComponent& component = *static_cast<QueueTestComponent*>(CreateQueueTestObject(kQueueTestComponentID, 0));
    component.m_Value = 99;
    SerializeTests::LogCapture log;
    // Drops whatever was recorded while the objects were created, so that the check for no awakes
    // after the refused copy sees that copy alone.
    TakeAwakes();
    CopySerialized(asset, component);
    EXPECT_TRUE(log.Contains("Source and Destination Types do not match"));
    EXPECT_EQ(99, component.m_Value);
    EXPECT_TRUE(TakeAwakes().empty()) << "a refused copy awakened its destination";

    // Same class: copied, awakened with mode 4, the destination's owner kept.
    GameObject& owner = *static_cast<GameObject*>(
        Object::CreateObjectOfClass(ClassID(GameObject), 0, kMemBaseObject, kCreateObjectDefault));
    QueueTestComponent& other = *static_cast<QueueTestComponent*>(CreateQueueTestObject(kQueueTestComponentID, 0));
    // The source component has no owner. Had the copy carried the owner over as well, this one
    // would be lost.
    other.SetGameObjectInternal(&owner);
    log.Clear();
    CopySerialized(component, other);
    EXPECT_EQ(0u, log.Count());
    EXPECT_EQ(99, other.m_Value);
    EXPECT_EQ(owner.GetInstanceID(), other.GetGameObjectInstanceID());
    const std::vector<AwakeRecord> awakes = TakeAwakes();
    ASSERT_EQ(1u, awakes.size());
    EXPECT_EQ(other.GetInstanceID(), awakes[0].instanceID);
    EXPECT_EQ(int(kInstantiateOrCreateFromCodeAwakeFromLoad), awakes[0].mode);
    // GameObject is not among the classes the fixture frees, so the owner is deleted by hand. The
    // component lets go of it first and does not point at a deleted object when tear-down reaches
    // it.
    other.SetGameObjectInternal(nullptr);
    DeleteObjectNowSkipPersistence(&owner);

    // Script behaviours of one class id copy only when their fields match.
    const struct
    {
        int sourceFields;
        int destinationFields;
        bool copies;
    } cases[] = {{1, 1, true}, {1, 2, false}, {0, 1, false}};
    for (const auto& c : cases)
    {
        // Both objects share a class id, so the id alone cannot tell them apart. m_ExtraFields
        // sets how many m_Extra entries Transfer emits and is not transferred itself: 1 against 2
        // gives two different layouts, and the destination keeps its 0.
        QueueTestComponent& from = *static_cast<QueueTestComponent*>(CreateQueueTestObject(ClassID(MonoBehaviour), 0));
        QueueTestComponent& to = *static_cast<QueueTestComponent*>(CreateQueueTestObject(ClassID(MonoBehaviour), 0));
        from.m_ExtraFields = c.sourceFields;
        to.m_ExtraFields = c.destinationFields;
        from.m_Value = 7;
        log.Clear();
        CopySerialized(from, to);
        EXPECT_EQ(c.copies ? 7 : 0, to.m_Value) << c.sourceFields << " -> " << c.destinationFields;
        EXPECT_EQ(!c.copies, log.Contains("Source and Destination Types do not match"));
    }
}

TEST_F(PersistentManagerTest, TypeTreeChildrenAreFoundByDottedPath)
{
    TypeTree root;
    // These references stay valid while siblings are added, because a parent holds its children
    // through pointers and growing the list does not move the nodes.
    TypeTree& materials = AddNamedChild(root, "m_Materials");
    TypeTree& array = AddNamedChild(materials, "Array");
    AddNamedChild(array, "data");
    AddNamedChild(root, "m_Mat");
    TypeTree rootWithEmpty;
    TypeTree& unnamed = AddNamedChild(rootWithEmpty, "");
    AddNamedChild(unnamed, "x");

    // A path is split at the dots and each part must equal a whole child name, case included.
    // "m_Mat" therefore does not stop at "m_Materials", although that child comes first. An empty
    // part is a name like any other: "m_Materials." fails because no child there is unnamed, while
    // ".x" goes through the unnamed child to "x".
    const struct
    {
        const TypeTree* tree;
        const char* path;
        const TypeTree* found;
    } cases[] = {
        {&root, "m_Materials.Array", &array},
        {&root, "m_Materials.Array.data", array.m_Children[0].get()},
        {&root, "m_Materials", &materials},
        {&root, "m_Mat", root.m_Children[1].get()},
        {&root, "m_Materials.", nullptr},
        {&root, "m_Materials..Array", nullptr},
        {&root, "", nullptr},
        {&root, "m_Materials.array", nullptr},
        {&rootWithEmpty, "", &unnamed},
        {&rootWithEmpty, ".x", unnamed.m_Children[0].get()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.found, FindTypeTreeChildByPath(*c.tree, c.path)) << '"' << c.path << '"';

    // Over a generated tree.
    TypeTree generated;
    GenerateTypeTree(NewAsset(0), generated);
    const TypeTree* fileID = FindTypeTreeChildByPath(generated, "m_Ref.m_FileID");
    ASSERT_NE(nullptr, fileID);
    EXPECT_EQ(4, fileID->m_ByteSize);
}

TEST_F(PersistentManagerTest, CollectPPtrsFollowsFlaggedReferencesThroughCyclesAndFiles)
{
    PMTestAsset& a = NewAsset(1);
    PMTestAsset& b = NewAsset(2);
    PMTestAsset& notFollowed = NewAsset(3);
    a.m_Ref = &b;
    b.m_Ref = &a;
    // m_Plain is transferred without the dependency flag, so its target must stay out of the set.
    // The cycle between a and b must end with each id collected once, the starting object
    // included.
    a.m_Plain = &notFollowed;
    std::set<int> ids;
    CollectPPtrs(a, ids);
    EXPECT_EQ((std::set<int>{a.GetInstanceID(), b.GetInstanceID()}), ids);

    // A reference into a file loads what it names and goes on from there.
    const std::string path = PathOf("deps");
    {
        PMTestAsset& first = NewAsset(10);
        PMTestAsset& second = NewAsset(20);
        first.m_Ref = &second;
        // No external entries are given, so the test relies on the writer to turn first.m_Ref into
        // local id 2 by itself; the fixture's converter would answer with a null pair.
        FileContents contents;
        contents.objects = {{1, &first}, {2, &second}};
        WriteFile(path, contents);
    }
    PMTestAsset& holder = NewAsset(0);
    holder.m_Ref = PPtr<Object>::FromInstanceID(Manager().GetInstanceIDForPath(path, 1));
    ids.clear();
    CollectPPtrs(holder, ids);
    // The expected ids are those the manager assigns to the file's objects, not those of first and
    // second, which are still alive. Local id 2 can only be reached by loading object 1 and
    // following its m_Ref.
    EXPECT_EQ((std::set<int>{holder.GetInstanceID(), Manager().GetInstanceIDForPath(path, 1),
                             Manager().GetInstanceIDForPath(path, 2)}),
              ids);
}
