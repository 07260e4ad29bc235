/*
 * Tests how an avatar is registered, laid out, written, read back, repaired or refused, and how it
 * tells its users about changes. Most tests build a small humanoid inside an avatar's own
 * allocator, sometimes alter its constant, pass it through Write and Read, and inspect the copy.
 * Read includes the consistency check, so its result is either a usable tree or a null asset with
 * a failure text. Notification is observed through a test class whose message callback reads a
 * global avatar pointer, which has to be set before the message is sent and cleared once that
 * avatar is gone.
 */
#include "Runtime/Animation/Avatar.h"

#include <set>

#include "Runtime/Animation/RegisterAnimationClasses.h"
#include "Runtime/Animation/Tests/AnimationTestSupport.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Kinetra/Crc32.h"
#include "Runtime/Kinetra/Tests/KinetraTestSupport.h"
#include "Runtime/Serialize/FieldNameConversion.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"
#include "Runtime/TestSupport/TestClass.h"

using namespace AnimationTests;

namespace AvatarTestsDetail
{
using namespace kinetra;

// A node in an avatar's users list (under an id no engine class takes), recording what it heard.
class AvatarUser : public NamedObject
{
    ORVEX_TEST_CLASS(AvatarUser, NamedObject, 227, "AvatarUser", false)
public:
    AvatarUser(MemLabelId label, ObjectCreationMode mode)
        : NamedObject(label, mode),
          node(this)
    {
    }
    // Built with this object as its target, which is how a message sent along the avatar's user
    // list reaches the right receiver.
    UserListNode node;
    int modified = 0;
    // Length of the avatar's user list at the moment of the last message; -1 if no message came or
    // no avatar was set.
    int usersWhenTold = -1;
};

// The callback receives the user but not the sender, so the test leaves the avatar here. It is
// read while that avatar is being destroyed and dangles afterwards, so it has to be reset right
// after the destruction.
Avatar* gTellingAvatar = nullptr;

void OnAvatarModified(Object* receiver, int, MessageArgument&)
{
    // The cast holds because the callback is registered for the AvatarUser class id alone.
    AvatarUser* user = static_cast<AvatarUser*>(receiver);
    user->modified++;
    user->usersWhenTold = gTellingAvatar != nullptr ? gTellingAvatar->GetUsers().GetSize() : -1;
}

// Builds a skeleton whose node ids are hashes of full paths and whose parents are node indices, -1
// for a root. The size comes from the paths, so both lists need the same length: a longer parent
// list would write past the nodes.
Skeleton* NamedSkeleton(std::initializer_list<const char*> paths, std::initializer_list<int32_t> parents,
                        memory::Allocator& allocator)
{
    Skeleton* skeleton = CreateSkeleton(uint32_t(paths.size()), 0, allocator);
    uint32_t i = 0;
    for (const char* path : paths)
        skeleton->m_ID.Get()[i++] = CRC32(path);
    i = 0;
    for (int32_t parent : parents)
        skeleton->m_Node.Get()[i++].m_ParentId = parent;
    return skeleton;
}

// A model of five transforms; its human maps four nodes, "Hips/Spine/Head" not being in the model.
AvatarConstant* BuildHumanoid(Avatar& avatar)
{
    // Every record below comes from the avatar's own allocator, so the tree belongs to the avatar
    // and callers don't free the returned constant.
    memory::Allocator& allocator = avatar.GetAllocator();
    Skeleton* skeleton =
        NamedSkeleton({"", "Hips", "Hips/Spine", "Hips/Spine/Chest", "Prop"}, {-1, 0, 1, 2, 0}, allocator);
    SkeletonPose* pose = CreateSkeletonPose(skeleton, allocator);
    // One offset that differs from the default pose, on node 2 (Hips/Spine), so a round trip can
    // show that the avatar pose is really stored.
    pose->m_X.Get()[2].t = float4{0, 0.5f, 0, 0};
    Human* human = memory::NewRecord<Human>(allocator, 16);
    Skeleton* humanSkeleton =
        NamedSkeleton({"Hips", "Hips/Spine", "Hips/Spine/Chest", "Hips/Spine/Head"}, {-1, 0, 1, 1}, allocator);
    human->m_Skeleton.Set(humanSkeleton);
    human->m_SkeletonPose.Set(CreateSkeletonPose(humanSkeleton, allocator));
    // These are indices into the human skeleton, not the model: the hips are node 0 here but node
    // 1 in the model, whose root comes first. The head may name node 3 although the model has no
    // such transform.
    human->m_HumanBoneIndex[kHips] = 0;
    human->m_HumanBoneIndex[kSpine] = 1;
    human->m_HumanBoneIndex[kChest] = 2;
    human->m_HumanBoneIndex[kHead] = 3;
    human->m_Scale = 1.25f;
    // No root motion is set up: the skeleton argument is null and the bone index -1. The constant
    // returned already holds the arrays that map human nodes to model nodes and back, which later
    // tests overwrite.
    AvatarConstant* constant = CreateAvatarConstant(skeleton, pose, CreateSkeletonPose(skeleton, allocator), human,
                                                    nullptr, -1, xform::Identity(), allocator);
    // Name ids hash a node's own name, while the skeleton's ids hash its path: node 2 has the id
    // of "Hips/Spine" and the name id of "Spine". The count has to equal the five skeleton nodes
    // or loading refuses the avatar.
    uint32_t* names = memory::NewArray<uint32_t>(allocator, 5, 4);
    const char* ownNames[] = {"", "Hips", "Spine", "Chest", "Prop"};
    for (int i = 0; i < 5; ++i)
        names[i] = CRC32(ownNames[i]);
    constant->m_SkeletonNameIDCount = 5;
    constant->m_SkeletonNameIDArray.Set(names);
    avatar.SetAsset(constant);
    // Just one path gets a readable name, so a test can compare a lookup that succeeds with one
    // that finds nothing.
    avatar.GetNameTable()[CRC32("Hips/Spine")] = "Hips/Spine";
    return constant;
}

// The dump of the type tree with each record type's fields listed where it first appears only.
void DumpFirstExpansions(const TypeTree& node, int depth, std::set<std::string>& seen, std::string& out)
{
    // Containers don't count as records because their type names say nothing about their elements.
    // A vector of Node and a vector of int are both "vector", so shortening the second would hide
    // its element type from the dump.
    const bool record = !node.m_Children.empty() && node.m_Type != "Array" && node.m_Type != "vector" &&
                        node.m_Type != "staticvector" && node.m_Type != "OffsetPtr" && node.m_Type != "string";
    out += std::string(size_t(depth) * 2, ' ') + node.m_Name + " " + node.m_Type;
    if (node.m_Version != 1)
        out += " v" + std::to_string(node.m_Version);
    if ((node.m_MetaFlag & kAlignBytesFlag) != 0)
        out += " align";
    // The insert fails for a type met before, and that node then ends in "..." without its
    // children. So m_PreQ lists x, y, z and w, while m_PostQ, also a float4, is cut short. Leaves
    // skip the insert and print in full.
    if (record && !seen.insert(node.m_Type).second)
    {
        out += " ...\n";
        return;
    }
    out += "\n";
    for (const auto& child : node.m_Children)
        DumpFirstExpansions(*child, depth + 1, seen, out);
}

class AvatarTest : public AnimationTest
{
protected:
    void SetUp() override
    {
        AnimationTest::SetUp();
        RegisterAnimationModuleClasses();
        // Class and message registration outlive a single test while SetUp runs before each one,
        // so both are guarded against being done twice.
        if (Object::ClassIDToRTTI(AvatarUser::kClassIDStatic) == nullptr)
        {
            AvatarUser::RegisterClass();
            Object::InitializeAllClasses();
        }
        if (!GetMessageHandlerTable().HasMessageCallback(AvatarUser::kClassIDStatic, kOnDidModifyAvatar.messageID))
        {
            RegisterMessageHandler(AvatarUser::kClassIDStatic, kOnDidModifyAvatar, OnAvatarModified, 0);
            // The message tables are built after the handler is added so that they include it.
            BuildClassMessageTables();
        }
    }

    // Creates an object by its static class id and hands it to Track. A test that destroys its
    // object itself has to create it without this helper.
    template <class T>
    T& New()
    {
        return static_cast<T&>(
            Track(*Object::CreateObjectOfClass(T::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault)));
    }

    // Writing can change the avatar: one without a tree gets a default tree linked in, as the
    // default tree test shows.
    std::vector<uint8_t> Write(Avatar& avatar)
    {
        std::vector<uint8_t> bytes;
        WriteObjectToVector(avatar, bytes, kIgnoreObjectLinks);
        return bytes;
    }
    // A fresh avatar read from the bytes, checked as loading does.
    Avatar& Read(const std::vector<uint8_t>& bytes)
    {
        Avatar& avatar = New<Avatar>();
        ReadObjectFromVector(avatar, bytes, kIgnoreObjectLinks);
        // Repairs and refusals are judged after this call. The avatar is returned even when
        // refused, so callers have to test GetAsset() before using the tree.
        avatar.CheckConsistency();
        return avatar;
    }
};
} // namespace AvatarTestsDetail

using namespace AvatarTestsDetail;

TEST_F(AvatarTest, TheModuleListRegistersTheClassWithItsOldFieldNames)
{
    const Object::RTTI* rtti = Object::ClassIDToRTTI(90);
    ASSERT_NE(rtti, nullptr);
    EXPECT_EQ(rtti->className, "Avatar");
    EXPECT_FALSE(rtti->isAbstract);
    ASSERT_NE(rtti->base, nullptr);
    EXPECT_EQ(rtti->base->classID, 130);
    // Conversions are looked up by the current field name and give the set of old names accepted
    // for it, so data written with m_Skeleton still lands in m_AvatarSkeleton.
    for (const auto& [oldName, newName] :
         {std::pair{"m_Skeleton", "m_AvatarSkeleton"}, std::pair{"m_SkeletonPose", "m_AvatarSkeletonPose"}})
    {
        const auto* names = GetFieldNameConversions("AvatarConstant", newName);
        ASSERT_NE(names, nullptr) << newName;
        EXPECT_EQ(names->count(oldName), 1u) << newName;
    }
}

TEST_F(AvatarTest, ItsTypeTreeMatchesTheGoldenDump)
{
    Avatar& avatar = New<Avatar>();
    TypeTree tree;
    GenerateTypeTree(avatar, tree);
    std::string dump;
    std::set<std::string> seen;
    DumpFirstExpansions(tree, 0, seen, dump);
    // The whole text is compared, so a change in field order, type, version or alignment fails
    // here. A deliberate layout change also affects the byte offsets computed in the next test.
    EXPECT_EQ(dump, R"(Base Avatar
  m_Name string
    Array Array align
      size int
      data char
  m_AvatarSize unsigned int
  m_Avatar AvatarConstant v3
    m_AvatarSkeleton OffsetPtr
      data Skeleton
        m_Node vector
          Array Array
            size int
            data Node
              m_ParentId int
              m_AxesId int
        m_ID vector
          Array Array
            size int
            data unsigned int
        m_AxesArray vector
          Array Array
            size int
            data Axes
              m_PreQ float4
                x float
                y float
                z float
                w float
              m_PostQ float4 ...
              m_Sgn float4 ...
              m_Limit Limit
                m_Min float4 ...
                m_Max float4 ...
              m_Length float
              m_Type unsigned int
    m_AvatarSkeletonPose OffsetPtr
      data SkeletonPose
        m_X vector
          Array Array
            size int
            data xform
              t float4 ...
              q float4 ...
              s float4 ...
    m_DefaultPose OffsetPtr
      data SkeletonPose ...
    m_SkeletonNameIDArray vector
      Array Array
        size int
        data unsigned int
    m_Human OffsetPtr
      data Human
        m_RootX xform ...
        m_Skeleton OffsetPtr
          data Skeleton ...
        m_SkeletonPose OffsetPtr
          data SkeletonPose ...
        m_LeftHand OffsetPtr
          data Hand
            m_HandBoneIndex staticvector
              Array Array
                size int
                data int
        m_RightHand OffsetPtr
          data Hand ...
        m_Handles vector
          Array Array
            size int
            data Handle
              m_X xform ...
              m_ParentHumanIndex unsigned int
              m_ID unsigned int
        m_ColliderArray vector
          Array Array
            size int
            data Collider
              m_X xform ...
              m_Type unsigned int
              m_XMotionType unsigned int
              m_YMotionType unsigned int
              m_ZMotionType unsigned int
              m_MinLimitX float
              m_MaxLimitX float
              m_MaxLimitY float
              m_MaxLimitZ float
        m_HumanBoneIndex staticvector
          Array Array
            size int
            data int
        m_HumanBoneMass staticvector
          Array Array
            size int
            data float
        m_ColliderIndex staticvector
          Array Array
            size int
            data int
        m_Scale float
        m_ArmTwist float
        m_ForeArmTwist float
        m_UpperLegTwist float
        m_LegTwist float
        m_ArmStretch float
        m_LegStretch float
        m_FeetSpacing float
        m_HasLeftHand bool
        m_HasRightHand bool align
    m_HumanSkeletonIndexArray vector
      Array Array
        size int
        data int
    m_HumanSkeletonReverseIndexArray vector
      Array Array
        size int
        data int
    m_RootMotionBoneIndex int
    m_RootMotionBoneX xform ...
    m_RootMotionSkeleton OffsetPtr
      data Skeleton ...
    m_RootMotionSkeletonPose OffsetPtr
      data SkeletonPose ...
    m_RootMotionSkeletonIndexArray vector align
      Array Array
        size int
        data int
  m_TOS map
    Array Array
      size int
      data pair
        first unsigned int
        second string
          Array Array align
            size int
            data char
)");
}

TEST_F(AvatarTest, ANewAvatarWritesAWholeDefaultTree)
{
    Avatar& avatar = New<Avatar>();
    EXPECT_EQ(avatar.GetAsset(), nullptr);
    EXPECT_FALSE(avatar.IsHuman()) << "never read";
    // GetAsset() is null up to here; this call creates the default tree that the second half of
    // the test inspects.
    const std::vector<uint8_t> bytes = Write(avatar);
    // Name, size, three skeleton arrays, two poses, the ids; the human (536 bytes); two index arrays.
    const size_t boneIndexOffset = 4 + 4 + 12 + 4 + 4 + 4 + 536 + 4 + 4;
    // The offset adds up to 576. Behind it come the bone index (4), its transform (48), the root
    // motion skeleton's three empty arrays (12), its pose, its index array and the name map (4
    // each), 652 bytes in total.
    ASSERT_EQ(bytes.size(), boneIndexOffset + 4 + 48 + 12 + 4 + 4 + 4);
    int32_t boneIndex = 0;
    float rotationW = 0, scaleZ = 0;
    std::memcpy(&boneIndex, bytes.data() + boneIndexOffset, 4);
    // The transform is three float4 of 16 bytes: t, q, s. Past the 4-byte index, q.w lies at 16 +
    // 12 and s.z at 32 + 8, so the reads hit bytes 608 and 620.
    std::memcpy(&rotationW, bytes.data() + boneIndexOffset + 4 + 16 + 12, 4);
    std::memcpy(&scaleZ, bytes.data() + boneIndexOffset + 4 + 32 + 8, 4);
    EXPECT_EQ(boneIndex, -1);
    EXPECT_EQ(rotationW, 1.0f);
    EXPECT_EQ(scaleZ, 1.0f);

    const AvatarConstant* constant = avatar.GetAsset();
    ASSERT_NE(constant, nullptr) << "writing links a default tree";
    // Records made while writing have to come from the avatar's allocator like loaded ones, so
    // that they share its lifetime.
    for (const void* record :
         {static_cast<const void*>(constant->m_AvatarSkeleton.Get()),
          static_cast<const void*>(constant->m_DefaultPose.Get()), static_cast<const void*>(constant->m_Human.Get()),
          static_cast<const void*>(constant->m_RootMotionSkeleton.Get()),
          static_cast<const void*>(constant->m_RootMotionSkeletonPose.Get())})
        EXPECT_TRUE(avatar.GetAllocator().Owns(record));
    const Human& human = *constant->m_Human.Get();
    // -1 marks a human bone without a node.
    EXPECT_EQ(human.m_HumanBoneIndex[kHips], -1);
    EXPECT_EQ(human.m_Scale, 1.0f);
    EXPECT_FALSE(avatar.IsHuman()) << "a default human has no skeleton nodes";

    Avatar& copy = Read(bytes);
    ASSERT_NE(copy.GetAsset(), nullptr) << copy.GetReadFailure();
    EXPECT_EQ(Write(copy), bytes);
}

TEST_F(AvatarTest, AHumanoidRoundTripsByteForByteWithItsMappingsAndNames)
{
    Avatar& avatar = New<Avatar>();
    avatar.SetName("Painter");
    BuildHumanoid(avatar);
    const std::vector<uint8_t> bytes = Write(avatar);

    Avatar& copy = Read(bytes);
    const AvatarConstant* constant = copy.GetAsset();
    ASSERT_NE(constant, nullptr) << copy.GetReadFailure();
    EXPECT_EQ(Write(copy), bytes);
    EXPECT_STREQ(copy.GetName(), "Painter");
    EXPECT_TRUE(copy.IsHuman());
    // The counts are asserted before the vectors are built from raw pointers, since a shorter
    // array would be read past its end.
    ASSERT_EQ(constant->m_HumanSkeletonIndexCount, 4u);
    // Human to model: Hips, Spine and Chest are model nodes 1, 2 and 3, and the head has no match,
    // hence -1. The reverse array below has one entry per model node, with -1 for the root and the
    // prop, which no human node covers.
    EXPECT_EQ(
        std::vector<int32_t>(constant->m_HumanSkeletonIndexArray.Get(), constant->m_HumanSkeletonIndexArray.Get() + 4),
        (std::vector<int32_t>{1, 2, 3, -1}));
    ASSERT_EQ(constant->m_HumanSkeletonReverseIndexCount, 5u);
    EXPECT_EQ(std::vector<int32_t>(constant->m_HumanSkeletonReverseIndexArray.Get(),
                                   constant->m_HumanSkeletonReverseIndexArray.Get() + 5),
              (std::vector<int32_t>{-1, 0, 1, 2, -1}));
    EXPECT_EQ(constant->m_AvatarSkeletonPose.Get()->m_X.Get()[2].t, (float4{0, 0.5f, 0, 0}));
    EXPECT_EQ(constant->m_Human.Get()->m_Scale, 1.25f);
    EXPECT_EQ(copy.StringFromID(CRC32("Hips/Spine")), "Hips/Spine");
    // The prop is a skeleton node, but its path was not put in the name table, so the lookup gives
    // an empty string.
    EXPECT_EQ(copy.StringFromID(CRC32("Prop")), "");
}

TEST_F(AvatarTest, AHumanIndexArrayOfAnotherLengthIsRebuiltAfterLoading)
{
    // Only the length decides whether the array is rebuilt. With five human nodes, three stored
    // entries or none lead to a rebuild that gives -1 for the two unmatched nodes; five stored
    // entries are kept, which the trailing zeros prove.
    struct Case
    {
        const char* what;
        uint32_t storedEntries;
        std::vector<int32_t> expected;
    };
    // The human has a fifth node, "Hips/Tail", that the model lacks.
    const Case cases[] = {
        {"three of five entries", 3, {1, 2, 3, -1, -1}},
        {"no entries", 0, {1, 2, 3, -1, -1}},
        {"already complete", 5, {1, 2, 3, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Avatar& avatar = New<Avatar>();
        AvatarConstant* constant = BuildHumanoid(avatar);
        memory::Allocator& allocator = avatar.GetAllocator();
        Skeleton* humanSkeleton = NamedSkeleton(
            {"Hips", "Hips/Spine", "Hips/Spine/Chest", "Hips/Spine/Head", "Hips/Tail"}, {-1, 0, 1, 1, 0}, allocator);
        // The skeleton and its pose are replaced together so that both describe five nodes. The
        // index array still has its old length until it is set below.
        constant->m_Human.Get()->m_Skeleton.Set(humanSkeleton);
        constant->m_Human.Get()->m_SkeletonPose.Set(CreateSkeletonPose(humanSkeleton, allocator));
        // Stored entries that a rebuild would not give, so a needless one shows.
        int32_t* stored = c.storedEntries != 0 ? memory::NewArray<int32_t>(allocator, c.storedEntries, 4) : nullptr;
        const int32_t storedValues[] = {1, 2, 3, 0, 0};
        for (uint32_t i = 0; i < c.storedEntries; ++i)
            stored[i] = storedValues[i];
        // Count and pointer are set as a pair; for zero entries the pointer is null.
        constant->m_HumanSkeletonIndexCount = c.storedEntries;
        constant->m_HumanSkeletonIndexArray.Set(stored);

        Avatar& copy = Read(Write(avatar));
        const AvatarConstant* repaired = copy.GetAsset();
        ASSERT_NE(repaired, nullptr) << c.what << ": " << copy.GetReadFailure();
        ASSERT_EQ(repaired->m_HumanSkeletonIndexCount, 5u) << c.what;
        EXPECT_EQ(std::vector<int32_t>(repaired->m_HumanSkeletonIndexArray.Get(),
                                       repaired->m_HumanSkeletonIndexArray.Get() + 5),
                  c.expected)
            << c.what;
        // The reverse array is sized by the model's five nodes, so a longer human skeleton doesn't
        // change its length.
        EXPECT_EQ(repaired->m_HumanSkeletonReverseIndexCount, 5u) << c.what << ": the reverse array stays as read";
    }
}

// Each case damages one thing in a valid humanoid and expects the whole tree to be refused with a
// matching reason. Lengths are not treated alike: a human index array of the wrong length is
// rebuilt, as the test above shows, while a reverse array of the wrong length is refused. The
// index limits follow from the node counts: five model nodes make 5 the first bad index, four
// human nodes make it 4.
TEST_F(AvatarTest, ConstantsWhoseIndicesOrSizesDisagreeAreRefusedOnLoad)
{
    struct Case
    {
        const char* what;
        void (*damage)(AvatarConstant&, memory::Allocator&);
        // Part of the expected failure text, found by substring search, so it needn't be the full
        // message.
        const char* reason;
    };
    const Case cases[] = {
        {"a human index past the model",
         [](AvatarConstant& c, memory::Allocator&) { c.m_HumanSkeletonIndexArray.Get()[1] = 5; },
         "the human index array names a node the avatar skeleton lacks"},
        {"a reverse index past the human",
         [](AvatarConstant& c, memory::Allocator&) { c.m_HumanSkeletonReverseIndexArray.Get()[4] = 4; },
         "names a node the human skeleton lacks"},
        {"a reverse array of another length",
         [](AvatarConstant& c, memory::Allocator&) { c.m_HumanSkeletonReverseIndexCount = 3; },
         "the human reverse index array does not match"},
        {"a root motion bone past the model",
         [](AvatarConstant& c, memory::Allocator&) { c.m_RootMotionBoneIndex = 5; },
         "the root motion bone is not a node of the avatar skeleton"},
        {"a pose shorter than the skeleton",
         [](AvatarConstant& c, memory::Allocator&) { c.m_DefaultPose.Get()->m_Count = 2; },
         "an avatar pose does not match the avatar skeleton"},
        {"name ids of another length", [](AvatarConstant& c, memory::Allocator&) { c.m_SkeletonNameIDCount = 4; },
         "the avatar's name ids do not match its skeleton"},
        {"a human bone past the human skeleton",
         [](AvatarConstant& c, memory::Allocator&) { c.m_Human.Get()->m_HumanBoneIndex[kJaw] = 4; },
         "a human bone names a node the skeleton lacks"},
        {"a root motion index past the model",
         [](AvatarConstant& c, memory::Allocator& allocator)
         {
             // A one-node root motion skeleton with one index entry agrees in length, so the value
             // 9 is the sole mismatch and the check on the index itself has to catch it.
             Skeleton* root = NamedSkeleton({""}, {-1}, allocator);
             c.m_RootMotionSkeleton.Set(root);
             c.m_RootMotionSkeletonIndexArray.Set(memory::NewArray<int32_t>(allocator, 1, 4));
             c.m_RootMotionSkeletonIndexArray.Get()[0] = 9;
             c.m_RootMotionSkeletonIndexCount = 1;
         },
         "the root motion index array names a node the avatar skeleton lacks"},
    };
    for (const Case& c : cases)
    {
        Avatar& avatar = New<Avatar>();
        avatar.SetName("Broken");
        // The damage is done before writing, so it travels in the bytes and is first judged when
        // the copy is read.
        c.damage(*BuildHumanoid(avatar), avatar.GetAllocator());
        const std::vector<uint8_t> bytes = Write(avatar);
        // Capturing starts after the write, so the single expected message comes from the load. It
        // can name 'Broken' because the avatar keeps its name even though its tree is refused.
        PreLogCapture logs;
        Avatar& copy = Read(bytes);
        EXPECT_EQ(copy.GetAsset(), nullptr) << c.what;
        EXPECT_FALSE(copy.IsHuman()) << c.what;
        EXPECT_EQ(copy.StringFromID(CRC32("Hips/Spine")), "") << c.what << ": no names of a refused tree";
        EXPECT_NE(copy.GetReadFailure().find(c.reason), std::string::npos) << c.what << ": " << copy.GetReadFailure();
        EXPECT_EQ(CountLogs(logs, "The Avatar 'Broken' could not be read: m_Avatar: "), 1) << c.what;
    }
}

TEST_F(AvatarTest, LoadingAndDestructionTellEveryUserWhileTheLinksStillHold)
{
    // Created without New, and so without Track, because the test destroys this avatar itself.
    Avatar* avatar =
        static_cast<Avatar*>(Object::CreateObjectOfClass(ClassID(Avatar), 0, kMemBaseObject, kCreateObjectDefault));
    AvatarUser& first = New<AvatarUser>();
    AvatarUser& second = New<AvatarUser>();
    avatar->GetUsers().AddUser(first.node);
    avatar->GetUsers().AddUser(second.node);
    // Set before the first message; otherwise the callback would record -1 instead of the list
    // length.
    gTellingAvatar = avatar;
    avatar->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(first.modified, 1);
    EXPECT_EQ(second.modified, 1);
    EXPECT_EQ(avatar->GetUsers().GetSize(), 2) << "a load keeps the links; the users drop them themselves";

    Object::DestroyAndFree(avatar);
    gTellingAvatar = nullptr;
    for (AvatarUser* user : {&first, &second})
    {
        // One message came from the load and one from the destruction.
        EXPECT_EQ(user->modified, 2);
        // Both users have to see two links. If links were removed one at a time between messages,
        // the second user would see a shorter list.
        EXPECT_EQ(user->usersWhenTold, 2) << "told before the links were removed";
        EXPECT_FALSE(user->node.IsInList());
    }
}

TEST_F(AvatarTest, DamagedStreamsAreRefusedWholeAndADamagedSizeReservesLittle)
{
    Avatar& avatar = New<Avatar>();
    BuildHumanoid(avatar);
    std::vector<uint8_t> bytes = Write(avatar);

    // Every cut ends inside the tree or its names (short of the last name's
    // padding, which holds no data): nothing half-read is kept.
    const size_t padding = (4 - std::strlen("Hips/Spine") % 4) % 4;
    // One target takes all the cuts in turn, so anything left over from an earlier read would show
    // up as well. The padding is 2 bytes here: "Hips/Spine" has 10 characters, 10 % 4 is 2 and 4 -
    // 2 is 2. The outer % 4 gives 0 for a length that is already a multiple of four.
    Avatar& target = New<Avatar>();
    {
        ConsoleCapture quiet;
        PreLogCapture logs;
        // Starts with an empty stream. The condition leaves out cuts that lose nothing but
        // padding, so even the longest cut drops at least one character of the last name. Steps of
        // three still reach every position within a four-byte word.
        for (size_t length = 0; length + padding < bytes.size(); length += 3)
        {
            const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(length));
            ReadObjectFromVector(target, cut, kIgnoreObjectLinks);
            target.CheckConsistency();
            EXPECT_EQ(target.GetAsset(), nullptr) << length;
            EXPECT_FALSE(target.GetReadFailure().empty()) << length;
        }
    }

    // A stored size far beyond the data: read as usual, without a block of that size.
    const uint32_t huge = 0xFFFFFF00u;
    // The avatar has no name, so its name takes just the 4-byte length and the stored size follows
    // at offset 4. With a name set, this would overwrite characters instead.
    std::memcpy(bytes.data() + 4, &huge, 4);
    Avatar& copy = Read(bytes);
    ASSERT_NE(copy.GetAsset(), nullptr) << copy.GetReadFailure();
    EXPECT_EQ(copy.GetAvatarSize(), huge) << "the stored size is kept for the next write";
    // The first block has to be sized from the data at hand: eight times the stream is a loose
    // limit, yet far below the nearly 4 GiB that the stored size claims.
    EXPECT_LT(copy.GetAllocator().GetFirstBlock()->capacity, uint64_t(bytes.size()) * 8);
}
