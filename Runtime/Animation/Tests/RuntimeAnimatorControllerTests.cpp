/*
 * Checks how an animator controller keeps its two lists: links to the clips it references, and the
 * users that play it. ListController supplies a settable clip list and stub answers, while
 * ControllerUser joins the users list and records messages through OnControllerModified. SetUp
 * must register both classes and the message callback before a test creates objects. The
 * destruction test passes the dying controller to the callback through gDestroyedController, so
 * the callback can look at the lists while they are being taken down.
 */
#include "Runtime/Animation/RuntimeAnimatorController.h"

#include "Runtime/Animation/RegisterAnimationClasses.h"
#include "Runtime/Animation/Tests/AnimationTestSupport.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"
#include "Runtime/TestSupport/TestClass.h"
#include "Runtime/TestSupport/TypeTreeMatcher.h"

using namespace AnimationTests;

namespace
{
// A controller that plays the clips it is given.
class ListController : public RuntimeAnimatorController
{
    ORVEX_TEST_CLASS(ListController, RuntimeAnimatorController, 4093, "ListController", false)
public:
    ListController(MemLabelId label, ObjectCreationMode mode)
        : RuntimeAnimatorController(label, mode)
    {
    }
    kinetra::ControllerConstant* GetAsset() override { return nullptr; }
    kinetra::AnimationSetBindings* GetAnimationSetBindings() override { return nullptr; }
    AnimationClipList GetAnimationClips() const override { return clips; }
    std::string StringFromID(uint32_t) const override { return ""; }
    AnimationClipList GetReferencedClips() const override { return clips; }

    // Both clip getters return this list, so a test changes what the controller references by
    // assigning it and calling RelinkClips.
    AnimationClipList clips;
};

// An animator stand-in (under an id the message tables cover and no engine class takes): a node in
// the controller's users list, counting the messages it gets.
class ControllerUser : public NamedObject
{
    ORVEX_TEST_CLASS(ControllerUser, NamedObject, 226, "ControllerUser", false)
public:
    ControllerUser(MemLabelId label, ObjectCreationMode mode)
        : NamedObject(label, mode),
          node(this)
    {
    }
    // Built with the owning object, so the list entry leads back to this user.
    UserListNode node;
    int modified = 0;
    // Whether the controller's lists still held when the message came.
    bool controllerStillLinked = false;
};

// Set only around the DeleteObjectNow call in the destruction test; at other times it is null and
// the callback records false.
ListController* gDestroyedController = nullptr;

void OnControllerModified(Object* receiver, int, MessageArgument&)
{
    // The cast holds because the callback is registered for ControllerUser's class id alone.
    ControllerUser* user = static_cast<ControllerUser*>(receiver);
    user->modified++;
    // The expected size is 2 because the destruction test adds two users. If the first were
    // unlinked before the second was told, the second would see 1 and record false.
    user->controllerStillLinked = gDestroyedController != nullptr && gDestroyedController->GetUsers().GetSize() == 2;
}

class RuntimeAnimatorControllerTest : public AnimationTest
{
protected:
    void SetUp() override
    {
        AnimationTest::SetUp();
        RegisterAnimationModuleClasses();
        // Class registration outlives a single test while SetUp runs before each one, so it
        // happens once; ListController's entry stands for both classes.
        if (Object::ClassIDToRTTI(ListController::kClassIDStatic) == nullptr)
        {
            ListController::RegisterClass();
            ControllerUser::RegisterClass();
            Object::InitializeAllClasses();
        }
        if (!GetMessageHandlerTable().HasMessageCallback(ControllerUser::kClassIDStatic,
                                                         kOnDidModifyAnimatorController.messageID))
        {
            RegisterMessageHandler(ControllerUser::kClassIDStatic, kOnDidModifyAnimatorController, OnControllerModified,
                                   0);
            // The tables are rebuilt after the new callback is registered, so that they take it
            // in.
            BuildClassMessageTables();
        }
    }

    // Creates an object by its class id and hands it to Track. The cast to T relies on the class
    // being registered under T's own id.
    template <class T>
    T& New()
    {
        return static_cast<T&>(
            Track(*Object::CreateObjectOfClass(T::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault)));
    }
};
} // namespace

TEST_F(RuntimeAnimatorControllerTest, TheModuleListRegistersTheAbstractBase)
{
    const Object::RTTI* rtti = Object::ClassIDToRTTI(93);
    ASSERT_NE(rtti, nullptr);
    EXPECT_EQ(rtti->className, "RuntimeAnimatorController");
    EXPECT_TRUE(rtti->isAbstract);
    EXPECT_EQ(rtti->factory, nullptr);
    ASSERT_NE(rtti->base, nullptr);
    EXPECT_EQ(rtti->base->classID, 130);
    // An abstract class has no factory, so asking for an instance by id gives null.
    EXPECT_EQ(Object::CreateObjectOfClass(93, 0, kMemBaseObject, kCreateObjectDefault), nullptr);

    ListController& controller = New<ListController>();
    controller.SetName("Locomotion");
    TypeTree tree;
    TypeTreeBuilder builder(tree, 0);
    // The qualified call picks the base class's own version, so the tree shows what
    // RuntimeAnimatorController itself serializes: just the name.
    controller.RuntimeAnimatorController::TransferTypeTree(builder);
    EXPECT_EQ(TestSupport::TypeTreeFields(tree), (std::vector<std::string>{"m_Name:string"}));
}

TEST_F(RuntimeAnimatorControllerTest, RelinkingLinksEachResolvableClipOnce)
{
    AnimationClip& walk = NewClip("walk");
    AnimationClip& run = NewClip("run");
    ListController& controller = New<ListController>();
    PPtr<AnimationClip> missing;
    // An instance id far from walk's stands for a reference whose object does not exist, unlike
    // the plain null reference in the same list.
    missing.SetInstanceID(walk.GetInstanceID() + 100000);
    controller.clips = {PPtr<AnimationClip>(&walk), PPtr<AnimationClip>(), missing, PPtr<AnimationClip>(&run)};
    controller.RelinkClips();
    // The second call runs on an unchanged list, so any link added again would show as a count
    // above one.
    controller.RelinkClips();
    EXPECT_EQ(controller.GetClipLinks().GetSize(), 2) << "a null and an unresolvable reference are skipped";
    EXPECT_EQ(walk.GetUserList().GetSize(), 1) << "relinking twice leaves one link";
    EXPECT_EQ(run.GetUserList().GetSize(), 1);
    EXPECT_TRUE(controller.GetClipLinks().Validate());

    controller.clips = {PPtr<AnimationClip>(&run)};
    controller.RelinkClips();
    EXPECT_EQ(walk.GetUserList().GetSize(), 0) << "a clip no longer referenced is unlinked on both sides";
    EXPECT_EQ(controller.GetClipLinks().GetSize(), 1);
}

TEST_F(RuntimeAnimatorControllerTest, DestructionTellsEveryUserBeforeTheListsGo)
{
    AnimationClip& clip = NewClip("idle");
    // Created without New because the test deletes the controller itself, so it must not be
    // tracked as well.
    ListController* controller = static_cast<ListController*>(
        Object::CreateObjectOfClass(ListController::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault));
    ControllerUser& first = New<ControllerUser>();
    ControllerUser& second = New<ControllerUser>();
    controller->GetUsers().AddUser(first.node);
    controller->GetUsers().AddUser(second.node);
    controller->clips = {PPtr<AnimationClip>(&clip)};
    controller->RelinkClips();
    // Without this check the final expectation of zero could pass on a link that was never made.
    ASSERT_EQ(clip.GetUserList().GetSize(), 1);

    gDestroyedController = controller;
    DeleteObjectNow(controller);
    // Cleared at once, since the pointer now refers to a deleted object.
    gDestroyedController = nullptr;
    for (ControllerUser* user : {&first, &second})
    {
        EXPECT_EQ(user->modified, 1);
        EXPECT_TRUE(user->controllerStillLinked);
        EXPECT_FALSE(user->node.IsInList());
    }
    EXPECT_EQ(clip.GetUserList().GetSize(), 0) << "the clip forgets the destroyed controller";
}
