/*
 * Checks the controller asset from registration through serialization to awake, change messages
 * and destruction. Most tests start from NewTwoStateController, which joins a runtime constant, a
 * name table and a clip list; they write it to bytes, read those into a fresh controller and
 * compare the two. The awake tests follow the next step, where the constant and the clips yield
 * bindings and links to the clips. Those links carry a clip's change to the controller, which
 * passes it on to its own users, played here by ControllerPlayer objects that count messages.
 */
#include "Runtime/Animation/AnimatorController.h"

#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/RegisterAnimationClasses.h"
#include "Runtime/Animation/Tests/AnimationTestSupport.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Kinetra/AnimationSet.h"
#include "Runtime/Kinetra/Tests/ControllerTestSupport.h"
#include "Runtime/Kinetra/Tests/KinetraTestSupport.h"
#include "Runtime/Serialize/FieldNameConversion.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"
#include "Runtime/TestSupport/TestClass.h"

using namespace AnimationTests;

namespace
{
// An animator stand-in in the controller's users list, counting what it hears.
class ControllerPlayer : public NamedObject
{
    ORVEX_TEST_CLASS(ControllerPlayer, NamedObject, 218, "ControllerPlayer", false)
public:
    ControllerPlayer(MemLabelId label, ObjectCreationMode mode)
        : NamedObject(label, mode),
          node(this)
    {
    }
    // Built with this object as its owner, so a message sent through a controller's user list
    // arrives with the player as receiver.
    UserListNode node;
    int modified = 0;
};

// Adds one for each delivery and ignores the message's data, so the counter shows how often a
// player was told, not why.
void OnPlayedControllerModified(Object* receiver, int, MessageArgument&)
{
    static_cast<ControllerPlayer*>(receiver)->modified++;
}

// Adds the animation module's classes and the counting player to the base set-up, and builds
// controllers whose constant, names and clips fit together.
class AnimatorControllerTest : public AnimationTest
{
protected:
    void SetUp() override
    {
        AnimationTest::SetUp();
        RegisterAnimationModuleClasses();
        // SetUp runs before each test, but class registrations outlive it, so the lookup keeps the
        // player and its handler from being registered twice.
        if (Object::ClassIDToRTTI(ControllerPlayer::kClassIDStatic) == nullptr)
        {
            // The module list registered the asset after start-up; the class tables take it in here.
            ControllerPlayer::RegisterClass();
            Object::InitializeAllClasses();
            RegisterMessageHandler(ControllerPlayer::kClassIDStatic, kOnDidModifyAnimatorController,
                                   OnPlayedControllerModified, 0);
        }
        // The tables are built after the handler above is registered, and only if one of the two
        // callbacks is not in them yet. One is the player's, the other is the controller's own
        // reaction to a changed clip; without either, the change test would count nothing.
        if (!GetMessageHandlerTable().HasMessageCallback(ControllerPlayer::kClassIDStatic,
                                                         kOnDidModifyAnimatorController.messageID) ||
            !GetMessageHandlerTable().HasMessageCallback(ClassID(AnimatorController), kOnDidModifyMotion.messageID))
            BuildClassMessageTables();
    }

    // The class is chosen by T's own ID, which is what makes the unchecked cast valid. The object
    // is tracked, so TearDown destroys it unless the test did.
    template <class T>
    T& New()
    {
        return static_cast<T&>(
            Track(*Object::CreateObjectOfClass(T::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault)));
    }

    // The two-state controller of the runtime tests over four clips, with its names.
    AnimatorController& NewTwoStateController(size_t clipCount = 4)
    {
        AnimatorController& controller = New<AnimatorController>();
        controller.SetName("Locomotion");
        // The constant is built in the controller's own allocator, the one the awake test later
        // finds to own the bindings as well.
        controller.SetController(ControllerTests::MakeTwoStateController(controller.GetAllocator()));
        // Names are keyed by the CRC32 of their text. Clip names are left out on purpose of the
        // lookup: "Run" is a clip below but has no entry here, which the round-trip test uses as
        // its unknown identifier.
        for (const char* name : {"Idle", "Jump", "Speed", "Base Layer.Idle"})
            controller.GetNameTable()[kinetra::CRC32(name)] = name;
        const char* clips[] = {"Stand", "Walk", "Run", "Leap"};
        // clipCount may go from 0 to 4, the length of the array. With 3 the list ends at index 2
        // and "Leap" is left out, while the constant still refers to clip 3.
        for (size_t i = 0; i < clipCount; ++i)
            controller.GetClipList().push_back(PPtr<AnimationClip>(&NewClip(clips[i])));
        return controller;
    }
};

// Turns the dump's output parameter into a return value, so a tree can be compared within one
// expectation. The depth sets the starting indentation.
std::string AnimatorControllerTreeDump(const TypeTree& node, int depth)
{
    std::string out;
    KinetraTests::DumpTypeTree(node, depth, out);
    return out;
}
} // namespace

TEST_F(AnimatorControllerTest, TheModuleListRegistersTheAsset)
{
    const Object::RTTI* rtti = Object::ClassIDToRTTI(91);
    ASSERT_NE(rtti, nullptr);
    EXPECT_EQ(rtti->className, "AnimatorController");
    EXPECT_FALSE(rtti->isAbstract);
    ASSERT_NE(rtti->base, nullptr);
    EXPECT_EQ(rtti->base->classID, 93);
    AnimatorController& controller = New<AnimatorController>();
    EXPECT_EQ(91, controller.GetClassIDVirtual());
    // Creation alone gives neither a constant nor bindings; the first comes from SetController or
    // a read, the second from awake.
    EXPECT_EQ(nullptr, controller.GetAsset());
    EXPECT_EQ(nullptr, controller.GetAnimationSetBindings());
}

TEST_F(AnimatorControllerTest, TypeTreeOfTheAsset)
{
    AnimatorController& controller = New<AnimatorController>();
    TypeTree tree;
    GenerateTypeTree(controller, tree);
    ASSERT_EQ(5u, tree.m_Children.size());
    const TypeTree& constant = *tree.m_Children[2];
    // The constant's own shape is pinned with the runtime records; here it must be that shape.
    EXPECT_EQ(KinetraTests::TypeTreeDump<kinetra::ControllerConstant>("m_Controller"),
              AnimatorControllerTreeDump(constant, 0));
    // The constant's subtree has just been compared in full, so it is emptied here. That leaves
    // m_Controller as one line in the text below, and a change inside the constant does not break
    // this expectation.
    tree.m_Children[2]->m_Children.clear();
    EXPECT_EQ(AnimatorControllerTreeDump(tree, 0), R"(Base AnimatorController v2
  m_Name string
    Array Array align
      size int
      data char
  m_ControllerSize unsigned int
  m_Controller ControllerConstant
  m_TOS map
    Array Array
      size int
      data pair
        first unsigned int
        second string
          Array Array align
            size int
            data char
  m_AnimationClips vector align
    Array Array
      size int
      data PPtr<AnimationClip>
        m_FileID int
        m_PathID int
)");
}

TEST_F(AnimatorControllerTest, ANewControllerWritesAnEmptyTree)
{
    AnimatorController& controller = New<AnimatorController>();
    std::vector<uint8_t> bytes;
    WriteObjectToVector(controller, bytes);
    // The controller was given no constant, yet m_Controller is not skipped: it is written as nine
    // zero integers, two for the layers and state machines, one for the values and six for the
    // arrays.
    StreamBytes expected;
    expected.String("").Align();
    expected.UInt(0);                       // m_ControllerSize
    expected.Int(0).Int(0);                 // layers, state machines
    expected.Int(0);                        // the parameters' values
    for (int array = 0; array < 6; ++array) // the default values' six arrays
        expected.Int(0);
    expected.Int(0).Int(0); // m_TOS, m_AnimationClips
    EXPECT_EQ(expected.Get(), bytes);
}

TEST_F(AnimatorControllerTest, AControllerRoundTripsByteForByteAndNamesItsIdentifiers)
{
    AnimatorController& controller = NewTwoStateController();
    std::vector<uint8_t> bytes;
    WriteObjectToVector(controller, bytes);

    AnimatorController& copy = New<AnimatorController>();
    ASSERT_TRUE(ReadObjectFromVector(copy, bytes));
    ASSERT_NE(copy.GetAsset(), nullptr) << copy.GetReadFailure();
    EXPECT_EQ("Locomotion", std::string(copy.GetName()));
    std::vector<uint8_t> again;
    WriteObjectToVector(copy, again);
    // Comparing a second write with the first covers every serialized field at once, including
    // those without an expectation of their own below.
    EXPECT_EQ(bytes, again);

    EXPECT_EQ("Jump", copy.StringFromID(kinetra::CRC32("Jump")));
    EXPECT_EQ("", copy.StringFromID(kinetra::CRC32("Run")));
    const RuntimeAnimatorController::AnimationClipList clips = copy.GetAnimationClips();
    ASSERT_EQ(4u, clips.size());
    // The last reference is compared by instance ID, so the read must keep the order of the list
    // as well as its length.
    EXPECT_EQ(controller.GetClipList()[3].GetInstanceID(), clips[3].GetInstanceID());
    EXPECT_EQ(clips.size(), copy.GetReferencedClips().size());
}

TEST_F(AnimatorControllerTest, LeafClipsPastTheClipListRefuseTheController)
{
    // The Jump state's leaf plays clip 3; only three clips are listed.
    AnimatorController& controller = NewTwoStateController(3);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(controller, bytes);
    AnimatorController& copy = New<AnimatorController>();
    PreLogCapture logs;
    // The result is not checked here. Refusal shows in the state left behind: no constant, a
    // recorded size of 0 and exactly one log entry that names the asset and the reason.
    ReadObjectFromVector(copy, bytes);
    EXPECT_EQ(nullptr, copy.GetAsset());
    EXPECT_EQ(0u, copy.GetControllerSize());
    EXPECT_EQ(1, CountLogs(logs, "The AnimatorController 'Locomotion' could not be read: m_Controller: a state's "
                                 "leaf clips lie past the clip list."));
    // Awake must cope with a refused controller: with no constant there is nothing to bind.
    copy.AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(nullptr, copy.GetAnimationSetBindings());
}

TEST_F(AnimatorControllerTest, AHugeRecordedSizeReservesNoMoreThanTheStreamCanHold)
{
    AnimatorController& controller = NewTwoStateController();
    // The recorded size claims 4294967040 bytes, just under 4 GiB, for a constant that is far
    // smaller. A read that reserved memory by this number alone would ask for all of it.
    controller.SetControllerSize(0xFFFFFF00u);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(controller, bytes);
    AnimatorController& copy = New<AnimatorController>();
    ASSERT_TRUE(ReadObjectFromVector(copy, bytes));
    ASSERT_NE(copy.GetAsset(), nullptr) << copy.GetReadFailure();
    EXPECT_EQ(0xFFFFFF00u, copy.GetControllerSize()) << "the recorded size is kept for the next write";
    const kinetra::memory::ChainedAllocator::Block* block = copy.GetAllocator().GetFirstBlock();
    ASSERT_NE(block, nullptr);
    // The limit is 1 MiB, far above what this small constant needs and far below the claimed size.
    EXPECT_LT(block->capacity, uint64_t(1) << 20);
}

TEST_F(AnimatorControllerTest, AwakeBuildsTheBindingsOnceAndLinksTheClips)
{
    // This controller lists a clip but has no constant. Awake then makes no link either, so a clip
    // in the list is not enough to become its user.
    AnimatorController& never = New<AnimatorController>();
    never.GetClipList().push_back(PPtr<AnimationClip>(&NewClip("Unread")));
    never.AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(nullptr, never.GetAnimationSetBindings()) << "no constant, no bindings";
    EXPECT_EQ(0, never.GetClipLinks().GetSize());

    AnimatorController& controller = NewTwoStateController();
    controller.AwakeAfterLoad(kDefaultAwakeFromLoad);
    kinetra::AnimationSetBindings* bindings = controller.GetAnimationSetBindings();
    ASSERT_NE(bindings, nullptr);
    ASSERT_NE(bindings->animationSet, nullptr);
    // The two fours have different origins: four clips are listed, and two leaves weighted at once
    // are doubled.
    EXPECT_EQ(4u, bindings->animationSet->m_ClipCount);
    EXPECT_EQ(4u, bindings->animationSet->m_MaxBlendState) << "twice the two leaves a 1D node weights at once";
    EXPECT_EQ(4, controller.GetClipLinks().GetSize());
    EXPECT_TRUE(controller.GetAllocator().Owns(bindings)) << "the bindings live with the constant";
    // A second awake must return the same pointer, since a rebuild would leave holders of the
    // first bindings with an outdated one.
    controller.AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(bindings, controller.GetAnimationSetBindings());
}

TEST_F(AnimatorControllerTest, AChangedClipReachesEveryPlayerAndDestructionTellsThem)
{
    // Held by pointer because the test deletes the controller itself. TearDown then finds no
    // object under its ID and passes over it.
    AnimatorController* controller = &NewTwoStateController();
    controller->AwakeAfterLoad(kDefaultAwakeFromLoad);
    ControllerPlayer& first = New<ControllerPlayer>();
    ControllerPlayer& second = New<ControllerPlayer>();
    controller->GetUsers().AddUser(first.node);
    controller->GetUsers().AddUser(second.node);

    AnimationClip* walk = controller->GetClipList()[1];
    // Waking the clip stands for a change to it. The message goes from the clip to the controller,
    // which awake made its user, and from there once to each player.
    walk->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(1, first.modified);
    EXPECT_EQ(1, second.modified);

    // Destruction adds two messages to the one already counted, so each player ends at 1 + 2 = 3.
    // The controller's link must also leave the clip's user list, or the clip would later notify a
    // deleted object.
    DeleteObjectNow(controller);
    EXPECT_EQ(3, first.modified) << "the asset, then its base";
    EXPECT_EQ(3, second.modified);
    EXPECT_EQ(0, walk->GetUserList().GetSize());
}

TEST_F(AnimatorControllerTest, OlderFieldNamesReadIntoTheNewOnes)
{
    struct Case
    {
        const char* record;
        const char* newName;
        const char* oldName;
    };
    const Case cases[] = {{"ControllerConstant", "m_LayerCount", "m_HumanLayerCount"},
                          {"ControllerConstant", "m_LayerArray", "m_HumanLayerArray"},
                          {"StateConstant", "m_PathID", "m_ID"}};
    for (const Case& c : cases)
    {
        // Looks up the old names accepted for a record's new field name. This covers the
        // conversion table alone; no stream with old names is read.
        const auto* oldNames = GetFieldNameConversions(c.record, c.newName);
        ASSERT_NE(oldNames, nullptr) << c.newName;
        EXPECT_EQ(1u, oldNames->count(c.oldName)) << c.newName;
    }
}
