/*
 * Drives animators through the manager's update and evaluate passes under a clock the tests set,
 * and checks registration, serialization, parameters, list keeping, culling, avatar binding and
 * the poses written. The simpler tests use controller references that resolve to nothing; the
 * pipeline tests build a real two-state controller whose clips move a child named "Cube". There
 * the animator gets its bindings from a replaceable factory, either the small one defined here or
 * the one the animation module installs, and both must give the same frames. The clock, the
 * bindings factory, the job scheduler and the script message list are global state, so the
 * fixtures set and restore them around each test.
 */
#include "Runtime/Animation/Animator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "Runtime/Animation/AnimatorBindingHooks.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorManager.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/Tests/AnimationTestScripts.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Kinetra/Tests/EvaluationTestSupport.h"
#include "Runtime/Mono/ScriptableObjectAndInvokes.h"
#include "Runtime/Animation/KinetraAnimation.h"
#include "Runtime/Animation/RegisterAnimationClasses.h"
#include "Runtime/Animation/Tests/AnimationTestSupport.h"
#include "Runtime/Animation/Tests/GenericBindingTestScene.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Kinetra/ChainedAllocator.h"
#include "Runtime/Kinetra/Crc32.h"
#include "Runtime/Kinetra/ValueArray.h"
#include "Runtime/Serialize/FieldNameConversion.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"
#include "Runtime/TestSupport/TypeTreeMatcher.h"

using namespace AnimationTests;

namespace AnimatorTestsDetail
{
using namespace kinetra;

AnimatorTimeSource gAnimatorTestTime;
// The manager takes a plain function pointer, which can't carry state, so the tests change the
// clock by assigning the global this returns.
AnimatorTimeSource AnimatorTestTime()
{
    return gAnimatorTestTime;
}

class AnimatorTest : public AnimationSceneTest
{
protected:
    void SetUp() override
    {
        AnimationSceneTest::SetUp();
        RegisterAnimationModuleClasses();
        // The clock in use is kept for TearDown. The values set below are, in order, the fixed
        // step, the frame step, the unscaled step and the time scale.
        m_PreviousTime = AnimatorManager::GetTimeFunction();
        AnimatorManager::SetTimeFunction(&AnimatorTestTime);
        gAnimatorTestTime = AnimatorTimeSource{0.02f, 0.016f, 0.016, 1.0f};
    }
    void TearDown() override
    {
        // The scene is torn down while the test clock is still installed; the earlier clock comes
        // back last.
        AnimationSceneTest::TearDown();
        AnimatorManager::SetTimeFunction(m_PreviousTime);
    }

    Animator& AddAnimator(GameObject& go)
    {
        std::string error;
        Component* component = AddComponent(go, ClassID(Animator), &error);
        EXPECT_NE(component, nullptr) << error;
        return *static_cast<Animator*>(component);
    }
    // A controller reference that resolves to nothing, as in data without a controller asset.
    static PPtr<RuntimeAnimatorController> Dangling()
    {
        PPtr<RuntimeAnimatorController> reference;
        // An id that no object has: the reference is set, so the animator is listed, yet looking
        // it up finds no controller.
        reference.SetInstanceID(0x7ffff0);
        return reference;
    }
    Avatar& NewAvatar(const char* name)
    {
        Avatar& avatar = static_cast<Avatar&>(
            Track(*Object::CreateObjectOfClass(ClassID(Avatar), 0, kMemBaseObject, kCreateObjectDefault)));
        avatar.SetName(name);
        return avatar;
    }
    // Nodes "", "Hips", "Hips/Spine" with the spine half a unit above the hips.
    Avatar& ThreeNodeAvatar(const char* name)
    {
        Avatar& avatar = NewAvatar(name);
        memory::Allocator& allocator = avatar.GetAllocator();
        Skeleton* skeleton = CreateSkeleton(3, 0, allocator);
        const char* paths[] = {"", "Hips", "Hips/Spine"};
        for (int i = 0; i < 3; ++i)
        {
            skeleton->m_ID.Get()[i] = CRC32(paths[i]);
            // Parents form a chain: -1 for the root, 0 for the hips, 1 for the spine.
            skeleton->m_Node.Get()[i].m_ParentId = i - 1;
        }
        SkeletonPose* defaults = CreateSkeletonPose(skeleton, allocator);
        // Only the default pose gets the offset; the other pose handed to the avatar constant
        // stays as it was created.
        defaults->m_X.Get()[2].t = float4{0, 0.5f, 0, 0};
        avatar.SetAsset(CreateAvatarConstant(skeleton, CreateSkeletonPose(skeleton, allocator), defaults, nullptr,
                                             nullptr, -1, xform::Identity(), allocator));
        return avatar;
    }
    // One frame is an update pass followed by an evaluate pass. The fixed passes are not run here,
    // so an animator in physics mode stands still unless a test calls them itself.
    void RunFramePasses(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            AnimatorManager::Get()->UpdatePass();
            AnimatorManager::Get()->EvaluatePass();
        }
    }

    AnimatorManager::TimeFunction m_PreviousTime = nullptr;
    // Clip data of the rigs below; it outlives the clips that point into it.
    memory::ChainedAllocator m_RigAllocator{1 << 16};
};
} // namespace AnimatorTestsDetail

using namespace AnimatorTestsDetail;

TEST_F(AnimatorTest, StartUpRegistersTheClassWithItsManagerAndSkinningModule)
{
    const Object::RTTI* rtti = Object::ClassIDToRTTI(95);
    ASSERT_NE(rtti, nullptr);
    EXPECT_EQ(rtti->className, "Animator");
    EXPECT_EQ(rtti->base->classID, 8);
    EXPECT_NE(AnimatorManager::Get(), nullptr);
    // The cast tells a registered module of the right type from an empty slot or another
    // implementation.
    EXPECT_NE(dynamic_cast<KinetraAnimation*>(GetModuleSlot<ISkinningAnimation>().GetRegistered()), nullptr);
    // Data stored under an older field name is found through these conversions. The lookup goes
    // from the new name to its set of old names, so each pair must appear exactly once.
    for (const auto& [className, oldName, newName] :
         {std::tuple{"ControllerConstant", "m_HumanLayerCount", "m_LayerCount"},
          std::tuple{"ControllerConstant", "m_HumanLayerArray", "m_LayerArray"},
          std::tuple{"StateConstant", "m_ID", "m_PathID"},
          std::tuple{"AvatarConstant", "m_Skeleton", "m_AvatarSkeleton"}})
    {
        const auto* names = GetFieldNameConversions(className, newName);
        ASSERT_NE(names, nullptr) << className << "." << newName;
        EXPECT_EQ(names->count(oldName), 1u) << className << "." << newName;
    }
}

TEST_F(AnimatorTest, ItsEightFieldsTravelInOrderAndRoundTripByteForByte)
{
    GameObject& go = NewGameObject("rig");
    Animator& animator = AddAnimator(go);
    Avatar& avatar = NewAvatar("Rig");
    animator.SetAvatar(&avatar);
    animator.SetRuntimeAnimatorController(Dangling());
    // The setters move their fields off the defaults that Reset restores at the end, so a field
    // lost on the way through the bytes would show up in the copy.
    animator.SetCullingMode(Animator::kCullBasedOnRenderers);
    animator.SetUpdateMode(Animator::kUpdateUnscaledTime);
    animator.SetApplyRootMotion(false);
    animator.SetHasTransformHierarchy(false);

    TypeTree tree;
    GenerateTypeTree(animator, tree);
    EXPECT_EQ(tree.m_Version, 3);
    EXPECT_EQ(TestSupport::TypeTreeFields(tree),
              (std::vector<std::string>{"m_GameObject:PPtr<GameObject>", "m_Enabled:UInt8", "m_Avatar:PPtr<Avatar>",
                                        "m_Controller:PPtr<RuntimeAnimatorController>", "m_CullingMode:int",
                                        "m_UpdateMode:int", "m_ApplyRootMotion:bool", "m_HasTransformHierarchy:bool",
                                        "m_AllowConstantClipSamplingOptimization:bool"}));
    // Only m_ApplyRootMotion carries the align flag. That is why three padding bytes follow it in
    // the data below, while the two bools after it sit side by side.
    const std::vector<std::pair<const char*, uint32_t>> flags = {{"m_Avatar", 0},
                                                                 {"m_CullingMode", 0},
                                                                 {"m_ApplyRootMotion", 0x800000 | kAlignBytesFlag},
                                                                 {"m_HasTransformHierarchy", 0x800000},
                                                                 {"m_AllowConstantClipSamplingOptimization", 0}};
    for (const auto& [name, expected] : flags)
    {
        const TypeTree* field = TestSupport::FindTypeTreeChild(tree, name);
        ASSERT_NE(field, nullptr) << name;
        EXPECT_EQ(field->m_MetaFlag, expected) << name;
    }
    EXPECT_TRUE(TestSupport::TypeTreeMatches(
        *TestSupport::FindTypeTreeChild(tree, "m_Controller"),
        {"m_Controller", "PPtr<RuntimeAnimatorController>", {{"m_FileID", "int"}, {"m_PathID", "int"}}}));

    std::vector<uint8_t> bytes;
    // The object links are left out of the bytes, which lets them be read into an animator on
    // another game object.
    WriteObjectToVector(animator, bytes, kIgnoreObjectLinks);
    // After the behaviour part: two references, two ints, a bool padded to 4, two bools.
    ASSERT_GE(bytes.size(), size_t(8 + 8 + 4 + 4 + 4 + 2));
    // The last six bytes are one bool, three bytes of padding and two bools. The size check before
    // it makes sure that the two ints read from eight bytes further back are inside the buffer.
    const uint8_t* tail = bytes.data() + bytes.size() - 6;
    EXPECT_EQ(tail[0], 0) << "m_ApplyRootMotion";
    EXPECT_EQ(tail[1] | tail[2] | tail[3], 0) << "padding after m_ApplyRootMotion";
    EXPECT_EQ(tail[4], 0) << "m_HasTransformHierarchy";
    EXPECT_EQ(tail[5], 1) << "m_AllowConstantClipSamplingOptimization, not aligned";
    int32_t modes[2];
    // Copied out because the bytes need not be aligned for an int. The culling mode comes first
    // and is 1, the update mode follows and is 2.
    std::memcpy(modes, tail - 8, 8);
    EXPECT_EQ(modes[0], 1);
    EXPECT_EQ(modes[1], 2);

    Animator& copy = AddAnimator(NewGameObject("copy"));
    ASSERT_TRUE(ReadObjectFromVector(copy, bytes, kIgnoreObjectLinks));
    std::vector<uint8_t> again;
    WriteObjectToVector(copy, again, kIgnoreObjectLinks);
    // Comparing the second writing with the first covers each serialized field at once, including
    // those that have no check of their own.
    EXPECT_EQ(again, bytes) << FirstDifference(again, bytes);
    EXPECT_EQ(copy.GetUpdateMode(), Animator::kUpdateUnscaledTime);
    EXPECT_FALSE(copy.GetHasTransformHierarchy());

    // Reset must undo what was just read, so these are the defaults: both modes 0 and both flags
    // on.
    copy.Reset();
    EXPECT_EQ(copy.GetCullingMode(), 0);
    EXPECT_EQ(copy.GetUpdateMode(), 0);
    EXPECT_TRUE(copy.GetApplyRootMotion());
    EXPECT_TRUE(copy.GetHasTransformHierarchy());
}

TEST_F(AnimatorTest, ParameterWritesAnswerTheirStatusAndOnlyTheLoggedCodesSpeak)
{
    memory::ChainedAllocator allocator(4096);
    // Grounded (bool 0), Fire (trigger 1), Blend (bool 2, driven by a curve), Speed (float 0).
    ValueArrayConstant* parameters = CreateValueArrayConstant(kBoolType, 4, allocator);
    const struct
    {
        const char* name;
        uint32_t type;
        uint32_t index;
    } declared[] = {
        {"Grounded", kBoolType, 0}, {"Fire", kTriggerType, 1}, {"Blend", kBoolType, 2}, {"Speed", kFloatType, 0}};
    // The index counts within the storage of a type, and triggers share the bool storage:
    // Grounded, Fire and Blend take bools 0 to 2, which makes the bool count 3, while Speed is
    // float 0.
    for (int i = 0; i < 4; ++i)
    {
        ValueConstant& value = parameters->m_ValueArray.Get()[i];
        value.m_ID = CRC32(declared[i].name);
        value.m_Type = declared[i].type;
        value.m_Index = declared[i].index;
    }
    ValueArray* values = CreateValueArray(parameters, allocator);
    ASSERT_EQ(values->m_BoolCount, 3u);
    // Runs parallel to the parameters, with -1 for one that no curve drives. Blend has curve 0, so
    // a write to it is refused.
    const int32_t curves[] = {-1, -1, 0, -1};

    struct Case
    {
        const char* name;
        bool value;
        int status;
        const char* message;
        std::vector<bool> after;
    };
    // The cases run in order on the same values, so each expected state includes what earlier
    // cases left. Grounded stays true to the end, setting Fire twice equals setting it once, and
    // the three refused writes change nothing.
    const Case cases[] = {
        {"Grounded", true, 0, "", {true, false, false}},
        {"Fire", true, 0, "", {true, true, false}},
        {"Fire", true, 0, "", {true, true, false}},
        {"Fire", false, 0, "", {true, false, false}},
        {"Jump", true, 2, "Parameter 'Jump' does not exist.", {true, false, false}},
        {"Speed", true, 1, "Parameter type 'Speed' does not match.", {true, false, false}},
        {"Blend", true, 4, "Parameter 'Blend' is controlled by a curve.", {true, false, false}},
    };
    for (const Case& c : cases)
    {
        const int status =
            WriteBoolOrTriggerParameter(parameters, values, curves, AnimatorStringToHash(c.name), c.value);
        EXPECT_EQ(status, c.status) << c.name;
        EXPECT_EQ(AnimatorParameterMessage(status, c.name), c.message) << c.name;
        const bool* bools = values->m_BoolValues.Get();
        // The copy spans exactly the three bools, so a write that landed on a neighbour would be
        // seen.
        EXPECT_EQ(std::vector<bool>(bools, bools + 3), c.after) << c.name << " " << c.value;
    }
    // Without values there is nothing to write to. This status has an empty message, unlike the
    // other refusals.
    EXPECT_EQ(WriteBoolOrTriggerParameter(parameters, nullptr, curves, CRC32("Fire"), true),
              kParameterNoControllerMemory);
    EXPECT_EQ(AnimatorParameterMessage(kParameterNoControllerMemory, "Fire"), "");

    // A null name hashes like an empty one, to 0. The third value pins the hash to the standard
    // CRC-32 of "abc".
    EXPECT_EQ(AnimatorStringToHash(nullptr), 0u);
    EXPECT_EQ(AnimatorStringToHash(""), 0u);
    EXPECT_EQ(AnimatorStringToHash("abc"), 0x352441C2u);

    PreLogCapture logs;
    // Three reports go in and one log comes out: a missing controller memory and a successful
    // write are both quiet.
    ReportAnimatorParameterError(kParameterDoesNotExist, "Jump", 0);
    ReportAnimatorParameterError(kParameterNoControllerMemory, "Jump", 0);
    ReportAnimatorParameterError(kParameterWritten, "Jump", 0);
    ASSERT_EQ(logs.Count(), 1u);
    EXPECT_EQ(logs.Entries()[0].message, "Parameter 'Jump' does not exist.");
}

TEST_F(AnimatorTest, TheGamesTriggerOnAnAnimatorWithoutControllerEndsSilently)
{
    GameObject& go = NewGameObject("painter");
    Animator& animator = AddAnimator(go);
    animator.SetRuntimeAnimatorController(Dangling());
    PreLogCapture logs;
    // The call by id returns the status, while the calls by name below return nothing and could
    // only show a failure by logging. The passes then run on an animator that never becomes valid,
    // and they must stay quiet too.
    EXPECT_EQ(animator.SetTriggerByID(CRC32("Jump")), kParameterNoControllerMemory);
    animator.SetTrigger("Jump");
    animator.ResetTrigger("Jump");
    RunFramePasses(3);
    EXPECT_EQ(logs.Count(), 0u);
    EXPECT_FALSE(animator.IsValid());
}

TEST_F(AnimatorTest, TheManagerKeepsListsByUpdateModeAndFillsARemovedPlaceWithTheLast)
{
    std::vector<Animator*> frame;
    for (const char* name : {"first", "second", "third"})
    {
        Animator& animator = AddAnimator(NewGameObject(name));
        animator.SetRuntimeAnimatorController(Dangling());
        frame.push_back(&animator);
    }
    Animator& withoutController = AddAnimator(NewGameObject("idle"));
    Animator& physics = AddAnimator(NewGameObject("physics"));
    // The mode is set before the controller reference, because setting the reference is what puts
    // an animator in a list.
    physics.SetUpdateMode(Animator::kUpdateAnimatePhysics);
    physics.SetRuntimeAnimatorController(Dangling());
    Animator& oddMode = AddAnimator(NewGameObject("odd"));
    // 3 is not one of the modes the other tests use; such an animator goes to the frame list, like
    // a normal one.
    oddMode.SetUpdateMode(3);
    oddMode.SetRuntimeAnimatorController(Dangling());

    AnimatorManager& manager = *AnimatorManager::Get();
    // Animators are appended in the order in which they got their controller reference, so the odd
    // one comes fourth.
    const std::vector<Animator*> expectedFrame = {frame[0], frame[1], frame[2], &oddMode};
    // Other tests' animators are gone with their objects; these lists hold only this test's.
    EXPECT_EQ(manager.GetFrameList(), expectedFrame);
    EXPECT_EQ(manager.GetFixedList(), std::vector<Animator*>{&physics});
    EXPECT_EQ(withoutController.GetFrameListIndex(), -1) << "no controller reference, never listed";
    EXPECT_EQ(physics.GetPhysicsListIndex(), 0);

    frame[0]->SetEnabled(false);
    // Place 0 is vacated and the last entry, the odd one, moves into it. The others keep their
    // places, so list order is not stable across removals.
    EXPECT_EQ(manager.GetFrameList(), (std::vector<Animator*>{&oddMode, frame[1], frame[2]}));
    frame[1]->GetGameObject().Deactivate(kNormalDeactivate);
    // Deactivating the game object removes the animator as disabling the component does. Place 1
    // is vacated and the third animator moves from 2 to 1.
    EXPECT_EQ(manager.GetFrameList(), (std::vector<Animator*>{&oddMode, frame[2]}));
    // An animator that was moved must learn its new place, since its own removal later relies on
    // that index.
    for (size_t i = 0; i < manager.GetFrameList().size(); ++i)
        EXPECT_EQ(manager.GetFrameList()[i]->GetFrameListIndex(), int(i));
    EXPECT_EQ(frame[0]->GetFrameListIndex(), -1);

    frame[2]->SetRuntimeAnimatorController(PPtr<RuntimeAnimatorController>());
    EXPECT_EQ(manager.GetFrameList(), std::vector<Animator*>{&oddMode}) << "dropping the reference leaves the list";
}

TEST_F(AnimatorTest, PassesRunByTheClockAndADanglingControllerIsResolvedOncePerChange)
{
    Animator& normal = AddAnimator(NewGameObject("normal"));
    normal.SetRuntimeAnimatorController(Dangling());
    Animator& unscaled = AddAnimator(NewGameObject("unscaled"));
    unscaled.SetUpdateMode(Animator::kUpdateUnscaledTime);
    unscaled.SetRuntimeAnimatorController(Dangling());
    Animator& physics = AddAnimator(NewGameObject("physics"));
    physics.SetUpdateMode(Animator::kUpdateAnimatePhysics);
    physics.SetRuntimeAnimatorController(Dangling());
    // Awake built each runtime once; a change clears it, so the passes show up in the build count.
    for (Animator* animator : {&normal, &unscaled, &physics})
        animator->ClearRuntime();
    const auto builds = [&]
    {
        return std::vector<int>{normal.GetRuntimeBuildCount(), unscaled.GetRuntimeBuildCount(),
                                physics.GetRuntimeBuildCount()};
    };
    const std::vector<int> before = builds();

    struct Case
    {
        const char* what;
        AnimatorTimeSource time;
        bool framePasses;
        bool fixedPasses;
    };
    // The frame passes need a nonzero frame step, or a time scale of 0 together with a nonzero
    // unscaled step, which is a paused game. The fixed passes depend on the fixed step alone: they
    // run in the second to last case although the frame clock stands still.
    const Case cases[] = {
        {"a running clock", {0.02f, 0.016f, 0.016, 1.0f}, true, true},
        {"a fixed step of 0", {0.0f, 0.016f, 0.016, 1.0f}, true, false},
        {"time scale 0 with a running clock", {0.02f, 0.0f, 0.016, 0.0f}, true, true},
        {"a stopped clock", {0.02f, 0.0f, 0.0, 1.0f}, false, true},
        {"time scale 0 and no unscaled step", {0.02f, 0.0f, 0.0, 0.0f}, false, true},
    };
    for (const Case& c : cases)
    {
        // With the runtime cleared, a pass that runs has to build it again, so the build count
        // tells whether the pass ran.
        for (Animator* animator : {&normal, &unscaled, &physics})
            animator->ClearRuntime();
        const std::vector<int> start = builds();
        gAnimatorTestTime = c.time;
        // Four frames but an expected count of 1: a controller that can't be found is tried once
        // and not again on each frame.
        for (int frame = 0; frame < 4; ++frame)
        {
            AnimatorManager::Get()->FixedUpdatePass();
            AnimatorManager::Get()->FixedEvaluatePass();
            RunFramePasses(1);
        }
        const std::vector<int> end = builds();
        EXPECT_EQ(end[0] - start[0], c.framePasses ? 1 : 0) << c.what << ": normal";
        EXPECT_EQ(end[1] - start[1], c.framePasses ? 1 : 0) << c.what << ": unscaled";
        EXPECT_EQ(end[2] - start[2], c.fixedPasses ? 1 : 0) << c.what << ": physics";
    }
    EXPECT_GT(builds()[0], before[0]);

    // Each change is resolved again exactly once.
    gAnimatorTestTime = AnimatorTimeSource{0.02f, 0.016f, 0.016, 1.0f};
    // The last case cleared the runtimes while the frame passes were off, so this frame does the
    // pending build and the count can be taken as settled.
    RunFramePasses(1);
    const int settled = normal.GetRuntimeBuildCount();
    RunFramePasses(5);
    EXPECT_EQ(normal.GetRuntimeBuildCount(), settled);
    MessageArgument none;
    // Tells the animator that its controller changed. Five frames follow, but the build count may
    // rise by just one.
    SendMessageToObject(&normal, kOnDidModifyAnimatorController, none);
    RunFramePasses(5);
    EXPECT_EQ(normal.GetRuntimeBuildCount(), settled + 1);
}

TEST_F(AnimatorTest, TheRuntimeBindsTheAvatarOrADefaultConstantAndLetsGoOnAChange)
{
    GameObject& go = NewGameObject("rig");
    Animator& animator = AddAnimator(go);
    // Asking for the constant builds the runtime if there is none. Without an avatar the animator
    // makes an empty constant and owns it.
    const AvatarConstant* defaults = animator.GetAvatarConstant();
    ASSERT_NE(defaults, nullptr);
    EXPECT_TRUE(animator.OwnsAvatarConstant());
    EXPECT_EQ(defaults->m_AvatarSkeleton.Get(), nullptr);
    EXPECT_EQ(defaults->m_RootMotionBoneIndex, -1);
    EXPECT_FALSE(AvatarHasRootMotion(*defaults)) << "no root motion without an avatar";

    Avatar& avatar = ThreeNodeAvatar("Rig");
    animator.SetAvatar(&avatar);
    // With an avatar the animator points at the avatar's own data and does not own it. It
    // registers as a user, so the avatar can tell it to let go before that data changes.
    EXPECT_EQ(animator.GetAvatarConstant(), avatar.GetAsset());
    EXPECT_FALSE(animator.OwnsAvatarConstant());
    EXPECT_EQ(avatar.GetUsers().GetSize(), 1);

    int released = 0;
    const auto count = [](void* data, Object*, int kind)
    {
        // The callback hears other kinds of event too, so it filters before counting.
        if (kind == Animator::kRuntimeReleasedEvent)
            ++*static_cast<int*>(data);
    };
    animator.AddEvent(count, &released);
    // Awaking the avatar again stands for a reload. The animator drops its runtime and leaves the
    // user list, then registers again when the constant is next asked for.
    avatar.AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(released, 1) << "a reloaded avatar releases the runtime";
    EXPECT_EQ(avatar.GetUsers().GetSize(), 0);
    EXPECT_EQ(animator.GetAvatarConstant(), avatar.GetAsset()) << "built again on the next need";
    EXPECT_EQ(avatar.GetUsers().GetSize(), 1);

    const int beforeDeactivation = released;
    go.Deactivate(kNormalDeactivate);
    EXPECT_EQ(released, beforeDeactivation + 1) << "deactivation releases the runtime";
    EXPECT_EQ(avatar.GetUsers().GetSize(), 0);
    // The callback writes to a local of this test, while the animator lives until TearDown, so it
    // has to be removed before the function returns.
    animator.RemoveEvent(count, &released);
}

TEST_F(AnimatorTest, SkinningMapsBoneHashesAndReportsAMismatchOncePerRuntime)
{
    GameObject& go = NewGameObject("rig");
    go.GetTransform().SetPosition(Vector3f(1, 2, 3));
    Animator& animator = AddAnimator(go);
    Avatar& avatar = ThreeNodeAvatar("Painter");
    animator.SetAvatar(&avatar);
    KinetraAnimation& skinning = *dynamic_cast<KinetraAnimation*>(GetModuleSlot<ISkinningAnimation>().GetRegistered());
    // Listed in another order than the skeleton, so the result must be real node indices, 2 and 1,
    // and not positions in this array.
    const uint32_t hashes[] = {CRC32("Hips/Spine"), CRC32("Hips")};
    const uint32_t unknown[] = {CRC32("Hips"), CRC32("Hips/Tail")};
    int16_t indices[2] = {};

    PreLogCapture logs;
    // With a transform hierarchy the answer is also false, but no error is logged: the caller has
    // to find the bones as transforms.
    EXPECT_FALSE(skinning.PathHashesToIndices(animator, hashes, 2, indices)) << "bones are transforms";
    EXPECT_EQ(logs.Count(), 0u);

    animator.SetHasTransformHierarchy(false);
    ASSERT_TRUE(skinning.PathHashesToIndices(animator, hashes, 2, indices));
    EXPECT_EQ(indices[0], 2);
    EXPECT_EQ(indices[1], 1);
    // One known and one unknown hash: a single missing bone fails the whole mapping. Three failed
    // attempts give one log entry.
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_FALSE(skinning.PathHashesToIndices(animator, unknown, 2, indices));
    const std::string message = "The input bones do not match the skeleton of the Avatar(Painter).\nPlease check if "
                                "the Avatar is generated in optimized mode, or if the Avatar is valid for the "
                                "attached SkinnedMeshRenderer.";
    EXPECT_EQ(CountLogs(logs, message), 1);
    MessageArgument none;
    // An avatar change starts a new runtime, and with it the once-only report is available again.
    SendMessageToObject(&animator, kOnDidModifyAvatar, none);
    EXPECT_FALSE(skinning.PathHashesToIndices(animator, unknown, 2, indices));
    EXPECT_EQ(CountLogs(logs, message), 2) << "a change may report again";

    // Never evaluated: the default pose placed at the animator's transform.
    EXPECT_EQ(skinning.GetGlobalSpaceSkeletonPose(animator), nullptr);
    const uint16_t nodes[] = {2, 0};
    Matrix4x4f matrices[2];
    // Node 2 rests at (0, 0.5, 0) below the hips, and the animator stands at (1, 2, 3), which
    // gives y 2 + 0.5 = 2.5. Node 0 is the animator's own position.
    ASSERT_TRUE(skinning.CalculateBoneMatrices(animator, nodes, 2, matrices));
    EXPECT_EQ(matrices[0].GetPosition(), Vector3f(1, 2.5f, 3));
    EXPECT_EQ(matrices[1].GetPosition(), Vector3f(1, 2, 3));
    animator.SetAvatar(nullptr);
    EXPECT_FALSE(skinning.CalculateBoneMatrices(animator, nodes, 2, matrices)) << "no skeleton without an avatar";
}

TEST_F(AnimatorTest, CullingByRenderersFollowsEveryRendererOfTheHierarchy)
{
    GameObject& rig = NewGameObject("rig");
    GameObject& body = NewGameObject("body", &rig);
    GameObject& hat = NewGameObject("hat", &body);
    Animator& animator = AddAnimator(rig);
    animator.SetCullingMode(Animator::kCullBasedOnRenderers);
    animator.InitializeCulling();
    EXPECT_FALSE(animator.IsVisible()) << "no renderer: never seen";

    std::string error;
    Renderer& bodyRenderer = *static_cast<Renderer*>(AddComponent(body, ClassID(MeshRenderer), &error));
    Renderer& hatRenderer = *static_cast<Renderer*>(AddComponent(hat, ClassID(MeshRenderer), &error));
    EXPECT_TRUE(animator.GetRenderers().empty()) << "the animator hears of renderers added to its own object only";
    Renderer& rigRenderer = *static_cast<Renderer*>(AddComponent(rig, ClassID(MeshRenderer), &error));
    // Adding a renderer to the animator's own object triggers a new search, which also picks up
    // the two below it that had gone unnoticed.
    EXPECT_EQ(animator.GetRenderers(), (std::vector<Renderer*>{&rigRenderer, &bodyRenderer, &hatRenderer}))
        << "a renderer added beside it gathers the hierarchy again, parents first";
    EXPECT_FALSE(animator.IsVisible());
    // Its work is done once the list is gathered; the steps below then depend on two renderers
    // only.
    DestroyObjectWithChecks(&rigRenderer);

    struct Step
    {
        const char* what;
        Renderer* renderer;
        bool visible;
        bool expected;
    };
    // The steps build on each other. The animator is visible while at least one renderer is, so
    // hiding the hat changes nothing until the body hides as well.
    const Step steps[] = {
        {"the hat shows", &hatRenderer, true, true},
        {"the body shows too", &bodyRenderer, true, true},
        {"the hat hides while the body shows", &hatRenderer, false, true},
        {"the body hides as well", &bodyRenderer, false, false},
    };
    for (const Step& step : steps)
    {
        if (step.visible)
            step.renderer->RendererBecameVisible();
        else
            step.renderer->RendererBecameInvisible();
        EXPECT_EQ(animator.IsVisible(), step.expected) << step.what;
    }

    // The body is hidden at this point, so the hat alone keeps the animator visible. Destroying it
    // must take back its share, although it never reported becoming invisible.
    hatRenderer.RendererBecameVisible();
    DestroyObjectWithChecks(&hatRenderer);
    EXPECT_EQ(animator.GetRenderers(), std::vector<Renderer*>{&bodyRenderer}) << "a destroyed renderer leaves";
    EXPECT_FALSE(animator.IsVisible()) << "the one that showed is gone";

    animator.SetCullingMode(Animator::kCullAlwaysAnimate);
    // Switching modes takes effect here: the renderers are released and the animator counts as
    // visible, whatever they report afterwards.
    animator.InitializeCulling();
    EXPECT_TRUE(animator.IsVisible());
    EXPECT_TRUE(animator.GetRenderers().empty());
    bodyRenderer.RendererBecameVisible();
    bodyRenderer.RendererBecameInvisible();
    EXPECT_TRUE(animator.IsVisible()) << "no longer listening to the renderers";
}

TEST_F(AnimatorTest, TheAvatarRootIsTheTransformMatchingMostOfTheSkeleton)
{
    // model > (Lamp, Armature > (Prop, Hips > Spine)); the skeleton is "", "Hips", "Hips/Spine".
    GameObject& model = NewGameObject("model");
    NewGameObject("Lamp", &model);
    GameObject& armature = NewGameObject("Armature", &model);
    NewGameObject("Prop", &armature);
    GameObject& hips = NewGameObject("Hips", &armature);
    NewGameObject("Spine", &hips);
    Animator& animator = AddAnimator(model);
    EXPECT_EQ(animator.GetAvatarRoot(), &model.GetTransform()) << "no avatar";

    Avatar& avatar = ThreeNodeAvatar("Rig");
    animator.SetAvatar(&avatar);
    // Seen from the armature, "Hips" and "Hips/Spine" both exist. Seen from the model the same
    // objects are "Armature/Hips" and "Armature/Hips/Spine", which the skeleton doesn't have.
    EXPECT_EQ(animator.GetAvatarRoot(), &armature.GetTransform()) << "by paths below the candidate";

    // Optimized: the names of direct children against the names "", "Hips", "Spine".
    AvatarConstant& constant = *avatar.GetAsset();
    // The array comes from the avatar's allocator because the avatar constant keeps pointing at
    // it. The edits through names below therefore change the constant directly.
    uint32_t* names = memory::NewArray<uint32_t>(avatar.GetAllocator(), 3, 4);
    names[0] = CRC32("");
    names[1] = CRC32("Hips");
    names[2] = CRC32("Spine");
    constant.m_SkeletonNameIDCount = 3;
    constant.m_SkeletonNameIDArray.Set(names);
    animator.SetHasTransformHierarchy(false);
    // The armature has the child "Hips" and the hips have the child "Spine", one match each, while
    // the model has none. The armature comes first on the way down and wins.
    EXPECT_EQ(animator.GetAvatarRoot(), &armature.GetTransform()) << "a tie goes to the earlier candidate";
    // Now the model matches through its child "Lamp", and the hips still match through "Spine".
    // The tie goes to the model. No change message is sent, so the root has to be worked out
    // afresh on each call.
    names[1] = CRC32("Lamp");
    EXPECT_EQ(animator.GetAvatarRoot(), &model.GetTransform());
    names[1] = CRC32("Tail");
    names[2] = CRC32("Fin");
    EXPECT_EQ(animator.GetAvatarRoot(), &model.GetTransform()) << "nothing matches: the animator's own";
}

// ---- Evaluation pipeline

namespace AnimatorTestsDetail
{
// The messages an animated object's script hears from its animator.
struct AnimatorMessage
{
    std::string name;
    // The layer index for OnAnimatorIK, and -1 for OnAnimatorMove, which has no layer.
    int layer;
};
// The engine creates the script instances, so the tests can't hand them a list; they record into
// this shared one. Tests clear it just before the passes whose messages they count.
std::vector<AnimatorMessage>& AnimatorMessages()
{
    static std::vector<AnimatorMessage> messages;
    return messages;
}
// Runs inside OnAnimatorMove, which lets a test act in the middle of a pass. An empty function
// means there is nothing to do.
std::function<void()>& OnAnimatorMoveHook()
{
    static std::function<void()> hook;
    return hook;
}

class AnimatorListener : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(AnimatorListener, OrvexEngine::MonoBehaviour)
public:
    void OnAnimatorIK(int32_t layer) { AnimatorMessages().push_back({"OnAnimatorIK", layer}); }
    void OnAnimatorMove()
    {
        AnimatorMessages().push_back({"OnAnimatorMove", -1});
        if (OnAnimatorMoveHook())
            OnAnimatorMoveHook()();
    }
};

// Binds the position of the child "Cube" (value 0) and, when asked, the
// animator's own position (value 1), to curves 0-2 and 3-5 of every clip.
bool gBindRoot = false;
// Stands in for the module's bindings with as little as the animator needs: which values exist,
// which curve of each clip feeds them, their defaults, and how results are written back. gBindRoot
// is read when the object is built, so a test must set it before the animator makes its bindings.
class CubeBindings : public AnimatorBindings
{
public:
    CubeBindings(Animator& animator, uint32_t clipCount)
        : m_Root(animator.GetTransformPtr()),
          m_BindRoot(gBindRoot)
    {
        // Looks only at direct children, and the last one named "Cube" wins. If there is none,
        // m_Cube stays null and neither defaults nor poses touch a transform.
        for (int i = 0; m_Root != nullptr && i < m_Root->GetChildrenCount(); ++i)
            if (std::string(m_Root->GetChild(i)->GetName()) == "Cube")
                m_Cube = m_Root->GetChild(i);
        m_Values = m_BindRoot ? EvaluationTests::NewValuesConstant(m_Allocator, {{CRC32("Cube"), 0, kPositionType, 0},
                                                                                 {CRC32(""), 0, kPositionType, 1}})
                              : EvaluationTests::NewValuesConstant(m_Allocator, {{CRC32("Cube"), 0, kPositionType, 0}});
        // Entry i is the first curve of value i, and a position takes three curves. So the cube
        // starts at curve 0 and the rig's own position at curve 3.
        m_Map = m_BindRoot ? std::vector<int32_t>{0, 3} : std::vector<int32_t>{0};
        // Every clip uses the same map, and these are pointers into m_Map, which therefore must
        // not change size from here on.
        m_Maps.assign(clipCount, m_Map.data());
    }
    const ValueArrayConstant* GetValuesConstant() const override { return m_Values; }
    const int32_t* const* GetClipCurveMaps() const override { return m_Maps.data(); }
    void ReadDefaultValues(ValueArray& values) const override
    {
        // Only the cube's value is read from the scene; value 1, the rig's own position, is left
        // as it was passed in.
        if (m_Cube != nullptr && values.m_PositionCount > 0)
        {
            const Vector3f p = m_Cube->GetLocalPosition();
            values.m_PositionValues.Get()[0] = float4{p.x, p.y, p.z, 0};
        }
    }
    bool BindsAnyTransform() const override { return m_Cube != nullptr; }
    bool BindsRootTransform() const override { return m_BindRoot; }
    // Value 1 exists only when the root is bound, which is also what BindsRootTransform answers. A
    // caller has to ask that first.
    void WriteRootTransform(const ValueArray& values, Transform& root) override
    {
        const float4 p = values.m_PositionValues.Get()[1];
        root.SetLocalPosition(Vector3f(p.x, p.y, p.z));
    }
    void WriteTransforms(const ValueArray& values) override
    {
        if (m_Cube == nullptr)
            return;
        const float4 p = values.m_PositionValues.Get()[0];
        m_Cube->SetLocalPositionDeferred(Vector3f(p.x, p.y, p.z));
    }

private:
    // Holds what m_Values points to, so both last as long as the bindings.
    memory::ChainedAllocator m_Allocator{4096};
    Transform* m_Root = nullptr;
    Transform* m_Cube = nullptr;
    bool m_BindRoot = false;
    const ValueArrayConstant* m_Values = nullptr;
    std::vector<int32_t> m_Map;
    std::vector<const int32_t*> m_Maps;
};

// The clip count sets how many curve maps are offered. Without an animation set it is 0 and the
// list of maps is empty.
AnimatorBindings* MakeCubeBindings(Animator& animator, const AnimationSet* set)
{
    return new CubeBindings(animator, set != nullptr ? set->m_ClipCount : 0);
}

class AnimatorPipelineTest : public AnimatorTest
{
protected:
    void SetUp() override
    {
        AnimatorTest::SetUp();
        // Comes after the base SetUp, because registering the module's classes is what installs
        // its factory. It is kept for UseModuleBindings and for TearDown.
        m_ModuleFactory = GetAnimatorBindingsFactory();
        SetAnimatorBindingsFactory(&MakeCubeBindings);
        gBindRoot = false;
        AnimatorMessages().clear();
        OnAnimatorMoveHook() = nullptr;
        gAnimatorTestTime = AnimatorTimeSource{0.02f, 1.0f / 30.0f, 1.0 / 30.0, 1.0f};
    }
    void TearDown() override
    {
        // The hook goes first, since it may capture locals of a test that has ended. The factory
        // is put back after the animators are gone, and the scheduler is cleared in case a test
        // left one set.
        OnAnimatorMoveHook() = nullptr;
        AnimatorTest::TearDown();
        SetAnimatorBindingsFactory(m_ModuleFactory);
        Animator::SetJobScheduler(nullptr);
    }

    // samples: frames of cube x, y, z (and root x, y, z when the root is bound), at rate frames per second.
    // extra: bindings of the curves past the cube's and the rig's positions.
    AnimationClip& RigClip(const char* name, uint32_t curves, int32_t frames, float rate, std::vector<float> samples,
                           bool loop, const std::vector<GenericBinding>& extra = {})
    {
        AnimationClip& clip = NewClip(name);
        // The samples are built into a separate constant whose parts are then attached to the
        // clip's own one. Both point into m_RigAllocator, which is why the rig data has to outlive
        // the clips.
        ClipMuscleConstant* built =
            EvaluationTests::NewDenseClip(m_RigAllocator, curves, frames, rate, std::move(samples), loop);
        ClipMuscleConstant* muscle = clip.GetOrCreateMuscleClip();
        muscle->m_Clip.Set(built->m_Clip.Get());
        muscle->m_StartTime = built->m_StartTime;
        muscle->m_StopTime = built->m_StopTime;
        muscle->m_LoopTime = loop;
        muscle->m_ValueArrayDeltaCount = built->m_ValueArrayDeltaCount;
        muscle->m_ValueArrayDelta.Set(built->m_ValueArrayDelta.Get());
        clip.SetMuscleClipSize(uint32_t(sizeof(ClipMuscleConstant)));
        // What the curves drive, for the module's bindings: the cube's
        // position, then the rig's own (the test bindings ignore these).
        if (curves >= 3)
            clip.GetBindingConstant().genericBindings.push_back(TransformCurve(NameHash("Cube"), 1));
        // The bindings must be in curve order: three for the cube, three for the rig, then the
        // extra ones. With a single curve neither position is added, so the first extra binding
        // gets curve 0.
        if (curves >= 6)
            clip.GetBindingConstant().genericBindings.push_back(TransformCurve(NameHash(""), 1));
        for (const GenericBinding& binding : extra)
            clip.GetBindingConstant().genericBindings.push_back(binding);
        return clip;
    }

    // From here on the animators bind through what the animation module installed.
    void UseModuleBindings()
    {
        // Has to be called before a rig is built, or followed by ClearRuntime, since existing
        // bindings stay with the factory that made them.
        ASSERT_NE(m_ModuleFactory, nullptr) << "the module installs its bindings when it registers";
        SetAnimatorBindingsFactory(m_ModuleFactory);
    }

    // Rigs jump at frames 3, 5, 7, ...; a hash of every cube position and state over 40 frames.
    uint64_t HashOfJumpingRigs(const std::vector<Animator*>& rigs, int workers);

    // Idle sways the cube along x (0, 1, 0 over a second, looping); Lift
    // raises it to y 2 over a second. The "Jump" trigger goes from Idle to
    // Lift in 0.25 of Idle; Lift goes back at exit time 0.9 in 0.1.
    AnimatorController& CubeController(uint32_t curves = 3, std::vector<float> sway = {0, 0, 0, 1, 0, 0, 0, 0, 0},
                                       std::vector<float> lift = {0, 0, 0, 0, 2, 0},
                                       const std::vector<GenericBinding>& extra = {})
    {
        AnimatorController& controller = NewController();
        controller.SetName("Cube");
        memory::Allocator& allocator = controller.GetAllocator();
        // The argument after the allocator is the state to go to and the next one the blend
        // length: 1 is "Lift", 0 is "Idle", matching the order in which the states are listed
        // below.
        TransitionConstant* toLift = ControllerTests::NewTransition(
            allocator, 1, 0.25f, {ControllerTests::NewCondition(allocator, kConditionIf, "Jump", 0, 0)});
        TransitionConstant* toIdle = ControllerTests::NewTransition(
            allocator, 0, 0.1f, {ControllerTests::NewCondition(allocator, kConditionExitTime, nullptr, 0, 0.9f)});
        StateMachineConstant* machine = EvaluationTests::NewStateMachine(
            allocator, {EvaluationTests::NewLeafState(allocator, "Idle", "Sway", 0, {toLift}),
                        EvaluationTests::NewLeafState(allocator, "Lift", "Lift", 1, {toIdle})});
        controller.SetController(EvaluationTests::NewController(allocator, {machine}, {EvaluationTests::LayerDesc{}}));
        // The states name their clips by index, so Sway must be added first and Lift second. Three
        // frames at 2 per second and two frames at 1 per second both last one second.
        controller.GetClipList().push_back(PPtr<AnimationClip>(&RigClip("Sway", curves, 3, 2.0f, sway, true, extra)));
        controller.GetClipList().push_back(PPtr<AnimationClip>(&RigClip("Lift", curves, 2, 1.0f, lift, false, extra)));
        // Called once the constant and both clips are in place, so what it prepares is based on
        // the complete controller.
        controller.AwakeAfterLoad(kDefaultAwakeFromLoad);
        return controller;
    }

    // A rig "name" with its child "Cube", animated by controller.
    Animator& CubeRig(const char* name, AnimatorController& controller)
    {
        GameObject& rig = NewGameObject(name);
        // The child is made before the controller is set, so it is there to be found whichever
        // later call builds the bindings. Cube() relies on it being child 0.
        NewGameObject("Cube", &rig);
        Animator& animator = AddAnimator(rig);
        animator.SetRuntimeAnimatorController(PPtr<RuntimeAnimatorController>(&controller));
        return animator;
    }
    AnimatorController& NewController()
    {
        return static_cast<AnimatorController&>(
            Track(*Object::CreateObjectOfClass(ClassID(AnimatorController), 0, kMemBaseObject, kCreateObjectDefault)));
    }
    static Transform& Cube(Animator& animator) { return *animator.GetTransform().GetChild(0); }

    AnimatorBindingsFactory m_ModuleFactory = nullptr;
};
} // namespace AnimatorTestsDetail

ORVEX_SCRIPT_CLASS(AnimatorTestsDetail::AnimatorListener, "Assembly-CSharp.dll", "", "AnimatorTestListener")
{
    c.Method<&AnimatorTestsDetail::AnimatorListener::OnAnimatorIK>("OnAnimatorIK");
    c.Method<&AnimatorTestsDetail::AnimatorListener::OnAnimatorMove>("OnAnimatorMove");
}

namespace AnimatorTestsDetail
{
// 64-bit FNV-1a over the bits of floats and ints.
struct StateHash
{
    uint64_t value = 1469598103934665603ull;
    // Takes the bytes from low to high by shifting, so the result does not depend on the byte
    // order of the machine.
    void Add(uint32_t bits)
    {
        for (int i = 0; i < 4; ++i)
        {
            value ^= (bits >> (8 * i)) & 0xFFu;
            value *= 1099511628211ull;
        }
    }
    void Add(float f)
    {
        uint32_t bits;
        // Copies the raw bits and does not round, so two runs agree only if their floats are
        // identical to the last bit.
        std::memcpy(&bits, &f, 4);
        Add(bits);
    }
};
} // namespace AnimatorTestsDetail

namespace
{
// Frame, state, cube x, y, z of the cube rig when "Jump" is set at frame 9.
std::vector<std::string> CubeRigFrames(Animator& animator, void (*runFrame)(int))
{
    Transform& cube = *animator.GetTransform().GetChild(0);

    std::vector<std::string> frames;
    for (int frame = 0; frame < 48; ++frame)
    {
        // Set before the passes of frame 9, yet that frame still shows the plain sway; the blend
        // becomes visible at frame 10.
        if (frame == 9)
            animator.SetTrigger("Jump");
        runFrame(1);
        const Vector3f p = cube.GetLocalPosition();
        char line[96];
        // Five decimals keep tiny differences in float rounding out of the comparison, while the
        // state index is compared exactly.
        std::snprintf(line, sizeof(line), "%d %d %.5f %.5f %.5f", frame, animator.GetCurrentStateIndex(0), p.x, p.y,
                      p.z);
        frames.push_back(line);
        // With this variable set, the lines are printed in the form of the table below, ready to
        // replace it after an intended change of behaviour.
        if (std::getenv("ORVEX_PRINT_GOLDEN") != nullptr)
            std::printf("    \"%s\",\n", line);
    }
    return frames;
}

const std::vector<std::string>& CubeRigGolden()
{
    // Frame n shows time (n + 1) / 30, so frame 0 has x 2 / 30 = 0.06667. At frame 10 the blend of
    // 0.25 s is 0.13333 done: x is 0.73333 * 0.86667 = 0.63556 and y is 0.06667 * 0.13333 =
    // 0.00889. The state index changes when a blend ends, at frame 17. After 0.9 of the lift, a
    // blend of three frames leads back: at frame 37 y is 1.86667 * 2 / 3 = 1.24444.
    static const std::vector<std::string> golden = {
        // frame, state, cube x, y, z: sway, the trigger at frame 9, the lift, the exit back to sway
        "0 0 0.06667 0.00000 0.00000",  "1 0 0.13333 0.00000 0.00000",  "2 0 0.20000 0.00000 0.00000",
        "3 0 0.26667 0.00000 0.00000",  "4 0 0.33333 0.00000 0.00000",  "5 0 0.40000 0.00000 0.00000",
        "6 0 0.46667 0.00000 0.00000",  "7 0 0.53333 0.00000 0.00000",  "8 0 0.60000 0.00000 0.00000",
        "9 0 0.66667 0.00000 0.00000",  "10 0 0.63556 0.00889 0.00000", "11 0 0.58667 0.03556 0.00000",
        "12 0 0.52000 0.08000 0.00000", "13 0 0.43556 0.14222 0.00000", "14 0 0.33333 0.22222 0.00000",
        "15 0 0.18667 0.32000 0.00000", "16 0 0.05778 0.43556 0.00000", "17 1 0.00000 0.53333 0.00000",
        "18 1 0.00000 0.60000 0.00000", "19 1 0.00000 0.66667 0.00000", "20 1 0.00000 0.73333 0.00000",
        "21 1 0.00000 0.80000 0.00000", "22 1 0.00000 0.86667 0.00000", "23 1 0.00000 0.93333 0.00000",
        "24 1 0.00000 1.00000 0.00000", "25 1 0.00000 1.06667 0.00000", "26 1 0.00000 1.13333 0.00000",
        "27 1 0.00000 1.20000 0.00000", "28 1 0.00000 1.26667 0.00000", "29 1 0.00000 1.33333 0.00000",
        "30 1 0.00000 1.40000 0.00000", "31 1 0.00000 1.46667 0.00000", "32 1 0.00000 1.53333 0.00000",
        "33 1 0.00000 1.60000 0.00000", "34 1 0.00000 1.66667 0.00000", "35 1 0.00000 1.73333 0.00000",
        "36 1 0.00000 1.79999 0.00000", "37 1 0.02222 1.24444 0.00000", "38 1 0.08889 0.64444 0.00000",
        "39 0 0.20000 0.00000 0.00000", "40 0 0.26667 0.00000 0.00000", "41 0 0.33333 0.00000 0.00000",
        "42 0 0.40000 0.00000 0.00000", "43 0 0.46667 0.00000 0.00000", "44 0 0.53333 0.00000 0.00000",
        "45 0 0.60000 0.00000 0.00000", "46 0 0.66667 0.00000 0.00000", "47 0 0.73333 0.00000 0.00000",
    };
    return golden;
}

// Does the same as the fixture's RunFramePasses, but as a free function, so that its address fits
// the callback parameter of CubeRigFrames.
void RunOneFramePass(int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        AnimatorManager::Get()->UpdatePass();
        AnimatorManager::Get()->EvaluatePass();
    }
}
} // namespace

TEST_F(AnimatorPipelineTest, ACubeRigFollowsItsTwoStatesAndTheTriggerFrameByFrame)
{
    AnimatorController& controller = CubeController();
    Animator& animator = CubeRig("rig", controller);
    ASSERT_TRUE(animator.IsValid());
    EXPECT_EQ(CubeRigFrames(animator, &RunOneFramePass), CubeRigGolden());
}

TEST_F(AnimatorPipelineTest, TheModuleBindingsMoveTheCubeRigAlongTheSameFrames)
{
    // The table is the one used with the test bindings, so any difference in frames comes from the
    // module's way of binding and writing.
    UseModuleBindings();
    AnimatorController& controller = CubeController();
    Animator& animator = CubeRig("rig", controller);
    ASSERT_TRUE(animator.IsValid());
    EXPECT_EQ(CubeRigFrames(animator, &RunOneFramePass), CubeRigGolden());
}

uint64_t AnimatorTestsDetail::AnimatorPipelineTest::HashOfJumpingRigs(const std::vector<Animator*>& rigs, int workers)
{
    JobScheduler scheduler(workers, JobScheduler::kDefaultGroupCount, -1);
    // The animators get a pointer to a local scheduler, so it is taken away again before this
    // function returns.
    Animator::SetJobScheduler(&scheduler);
    for (Animator* rig : rigs)
    {
        // Clearing the runtime restarts the state machines and makes the bindings anew with the
        // current factory. The cube is put back as well, because its position is read as the
        // default value. Without both, a second run would not start like the first.
        rig->ClearRuntime();
        Cube(*rig).SetLocalPosition(Vector3f(0, 0, 0));
    }
    StateHash hash;
    for (int frame = 0; frame < 40; ++frame)
    {
        for (size_t i = 0; i < rigs.size(); ++i)
            if (frame == int(3 + 2 * i))
                rigs[i]->SetTrigger("Jump");
        RunFramePasses(1);
        // Read after the passes have returned, in the order of the list, so the order in which
        // workers finish can't change the hash.
        for (Animator* rig : rigs)
        {
            const Vector3f p = Cube(*rig).GetLocalPosition();
            hash.Add(p.x);
            hash.Add(p.y);
            hash.Add(p.z);
            hash.Add(uint32_t(rig->GetCurrentStateIndex(0)));
        }
    }
    Animator::SetJobScheduler(nullptr);
    return hash.value;
}

TEST_F(AnimatorPipelineTest, TheStateHashIsBitIdenticalWithoutWorkersAndWithThree)
{
    AnimatorController& controller = CubeController();
    std::vector<Animator*> rigs;
    for (int i = 0; i < 12; ++i)
        rigs.push_back(&CubeRig(("rig" + std::to_string(i)).c_str(), controller));
    const auto run = [&](int workers) { return HashOfJumpingRigs(rigs, workers); };
    // With 0 workers there is no other thread, which makes this the reference for the threaded
    // run.
    const uint64_t inline0 = run(0);
    const uint64_t threaded = run(3);
    EXPECT_EQ(inline0, threaded);
    EXPECT_EQ(run(0), inline0) << "a second run from the same start";
    // The hash sees the motion: a rig that never jumps hashes otherwise.
    EXPECT_NE(inline0, StateHash().value);
}

TEST_F(AnimatorPipelineTest, TheModuleBindingsKeepTheStateHashBitIdenticalWithoutWorkersAndWithThree)
{
    UseModuleBindings();
    AnimatorController& controller = CubeController();
    std::vector<Animator*> rigs;
    for (int i = 0; i < 12; ++i)
        rigs.push_back(&CubeRig(("rig" + std::to_string(i)).c_str(), controller));
    const uint64_t inline0 = HashOfJumpingRigs(rigs, 0);
    EXPECT_EQ(HashOfJumpingRigs(rigs, 3), inline0);
    EXPECT_EQ(HashOfJumpingRigs(rigs, 0), inline0) << "a second run from the same start";
    // The same motion as through the test bindings: the hash is of the values written.
    SetAnimatorBindingsFactory(&MakeCubeBindings);
    // The changed factory takes effect because the function clears each runtime before its first
    // frame.
    EXPECT_EQ(HashOfJumpingRigs(rigs, 0), inline0);
}

TEST_F(AnimatorPipelineTest, ABoundChildDestroyedMidRunIsNoLongerWrittenAndTheRigKeepsRunning)
{
    UseModuleBindings();
    // Six curves: the cube's three stay at 0, and the rig's own x goes 0, 2, 4 over one second.
    // The six frames run here cover 0.2 s, well before the loop would take x back to 0.
    AnimatorController& controller =
        CubeController(6, {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 4, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Animator& animator = CubeRig("rig", controller);
    RunFramePasses(3);
    // The jobs would write through the freed transform if the bindings kept it.
    DestroyObjectWithChecks(&Cube(animator).GetGameObject());
    EXPECT_EQ(animator.GetTransform().GetChildrenCount(), 0);
    // Taken after the destruction, so the growth checked below comes from frames that ran without
    // the cube.
    const float before = animator.GetTransform().GetLocalPosition().x;
    RunFramePasses(3);
    EXPECT_TRUE(animator.IsValid());
    EXPECT_GT(animator.GetTransform().GetLocalPosition().x, before) << "the rig's own position is still animated";
}

TEST_F(AnimatorPipelineTest, AClipAnimatesAFloatFieldOfAScriptOnTheRig)
{
    UseModuleBindings();
    MonoScript& script = static_cast<MonoScript&>(
        Track(*Object::CreateObjectOfClass(ClassID(MonoScript), 0, kMemBaseObject, kCreateObjectDefault)));
    script.InitFromClass(&BindingTargets::StaticClass());
    script.Rebuild(&BindingTargets::StaticClass());
    // One curve: "glow" rises 0, 0.5, 1 over a second and loops; the cube is not animated.
    GenericBinding glow = MakeBinding(114, NameHash("glow"));
    // Ties the binding to this script, so the name hash is looked up among the fields of that
    // class.
    glow.script = script.GetInstanceID();
    // One curve only, so the clips carry no cube binding and glow is curve 0 in both of them.
    AnimatorController& controller = CubeController(1, {0, 0.5f, 1}, {0.25f, 0.25f}, {glow});

    GameObject& rig = NewGameObject("rig");
    NewGameObject("Cube", &rig);
    MonoBehaviour& behaviour = AddScript(rig, BindingTargets::StaticClass());
    BindingTargets& fields = *static_cast<BindingTargets*>(behaviour.GetInstance());
    // A value that neither clip produces, so the first frame's check can't pass without a write.
    fields.glow = 7.0f;
    Animator& animator = AddAnimator(rig);
    animator.SetRuntimeAnimatorController(PPtr<RuntimeAnimatorController>(&controller));
    ASSERT_TRUE(animator.IsValid());
    for (int frame = 0; frame < 20; ++frame)
    {
        RunFramePasses(1);
        // Glow rises by 1 per second, or 1 / 30 per frame, starting with the first. Twenty frames
        // stay inside the one-second loop, so there is no jump back.
        EXPECT_NEAR(fields.glow, float(frame + 1) / 30.0f, 1e-5f) << "frame " << frame;
        EXPECT_EQ(fields.applied, frame + 1) << "told once per frame its fields were written";
    }
    EXPECT_EQ(Cube(animator).GetLocalPosition(), Vector3f(0, 0, 0));
    // The trigger takes it to the other clip, which holds glow at 0.25.
    animator.SetTrigger("Jump");
    // The blend takes 0.25 s, which is 7.5 frames at 30 per second. Twelve frames see it finished,
    // and glow then holds the second clip's value with no remainder of the first.
    RunFramePasses(12);
    EXPECT_EQ(animator.GetCurrentStateIndex(0), 1);
    EXPECT_NEAR(fields.glow, 0.25f, 1e-6f);
}

TEST_F(AnimatorPipelineTest, AnOverrideSwapsAClipInARunningAnimator)
{
    UseModuleBindings();
    AnimatorController& base = CubeController();
    AnimatorOverrideController& override = static_cast<AnimatorOverrideController&>(Track(
        *Object::CreateObjectOfClass(ClassID(AnimatorOverrideController), 0, kMemBaseObject, kCreateObjectDefault)));
    override.SetController(&base);
    override.AwakeAfterLoad(kDefaultAwakeFromLoad);
    GameObject& rig = NewGameObject("rig");
    NewGameObject("Cube", &rig);
    Animator& animator = AddAnimator(rig);
    animator.SetRuntimeAnimatorController(PPtr<RuntimeAnimatorController>(&override));
    ASSERT_TRUE(animator.IsValid());

    // Without pairs it plays the base's sway.
    RunFramePasses(6);
    // Six frames at 1 / 30 s and a speed of 2 per second give 0.4.
    EXPECT_NEAR(Cube(animator).GetLocalPosition().x, 0.4f, 1e-5f);
    // Sway is replaced by a clip holding the cube at (5, 0, -1).
    AnimationClip& hold = RigClip("Hold", 3, 2, 1.0f, {5, 0, -1, 5, 0, -1}, true);
    // A pair names the base's clip first and its replacement second. The list alone changes
    // nothing in the running animator; the awake call after it passes the change on.
    override.GetClips().push_back(
        AnimationClipOverride{PPtr<AnimationClip>(base.GetClipList()[0]), PPtr<AnimationClip>(&hold)});
    override.AwakeAfterLoad(kDefaultAwakeFromLoad);
    RunFramePasses(1);
    // One frame is enough for the new clip to show, and the rig is still in state 0, so the pose
    // comes from the exchanged clip and not from a transition.
    EXPECT_EQ(animator.GetCurrentStateIndex(0), 0);
    EXPECT_EQ(Cube(animator).GetLocalPosition(), Vector3f(5, 0, -1));
    // The base itself is untouched: a second rig on it still sways.
    Animator& plain = CubeRig("plain", base);
    RunFramePasses(3);
    // Three frames of the base's sway: 3 * 2 / 30 = 0.2.
    EXPECT_NEAR(Cube(plain).GetLocalPosition().x, 0.2f, 1e-5f);
    EXPECT_EQ(Cube(animator).GetLocalPosition(), Vector3f(5, 0, -1));
    // Dropping the pair brings the sway back.
    override.GetClips().clear();
    override.AwakeAfterLoad(kDefaultAwakeFromLoad);
    RunFramePasses(1);
    EXPECT_NEAR(Cube(animator).GetLocalPosition().y, 0.0f, 1e-6f);
    // The held clip would give x 5. The exact place in the sway is left open here.
    EXPECT_LT(Cube(animator).GetLocalPosition().x, 1.0f);
}

TEST_F(AnimatorPipelineTest, OnAnimatorIKIsSentOncePerSecondPassForTheOneLayerAskingForIt)
{
    AnimatorController& controller = NewController();
    memory::Allocator& allocator = controller.GetAllocator();
    StateMachineConstant* machine =
        EvaluationTests::NewStateMachine(allocator, {EvaluationTests::NewLeafState(allocator, "Idle", "Sway", 0, {})});
    // Three layers on one state machine, and the last flag asks for the IK message. Only the
    // middle layer has it, so a message with index 1 shows that the others are skipped and that
    // the layer index is passed on.
    controller.SetController(
        EvaluationTests::NewController(allocator, {machine}, {{0, 1, 0, false}, {0, 1, 0, true}, {0, 1, 0, false}}));
    controller.GetClipList().push_back(
        PPtr<AnimationClip>(&RigClip("Sway", 3, 3, 2.0f, {0, 0, 0, 1, 0, 0, 0, 0, 0}, true)));
    controller.AwakeAfterLoad(kDefaultAwakeFromLoad);
    Avatar& avatar = NewAvatar("biped");
    avatar.SetAsset(EvaluationTests::MakeBipedAvatar(avatar.GetAllocator()));
    ASSERT_TRUE(avatar.IsHuman());

    Animator& animator = CubeRig("biped", controller);
    animator.SetAvatar(&avatar);
    AddScript(animator.GetGameObject(), AnimatorListener::StaticClass());
    ASSERT_TRUE(animator.IsValid());
    AnimatorManager::Get()->UpdatePass();
    // Drops what the update pass sent, so that only messages from the evaluate pass are counted.
    AnimatorMessages().clear();
    AnimatorManager::Get()->EvaluatePass();
    ASSERT_EQ(AnimatorMessages().size(), 1u);
    EXPECT_EQ(AnimatorMessages()[0].name, "OnAnimatorIK");
    EXPECT_EQ(AnimatorMessages()[0].layer, 1);
    // The script hears OnAnimatorMove in the first pass instead of the animator moving the rig.
    AnimatorMessages().clear();
    AnimatorManager::Get()->UpdatePass();
    ASSERT_EQ(AnimatorMessages().size(), 1u);
    EXPECT_EQ(AnimatorMessages()[0].name, "OnAnimatorMove");
}

TEST_F(AnimatorPipelineTest, APausedGameHoldsNormalAnimatorsWhileUnscaledOnesAdvance)
{
    AnimatorController& controller = CubeController();
    Animator& normal = CubeRig("normal", controller);
    Animator& unscaled = CubeRig("unscaled", controller);
    unscaled.SetUpdateMode(Animator::kUpdateUnscaledTime);
    ASSERT_TRUE(normal.IsValid() && unscaled.IsValid());
    // A time scale of 0 with an unscaled step of 0.125 s. The frame passes still run, and after
    // two of them the unscaled animator has moved 0.25 s, to x 0.5, while the normal one hasn't
    // left its start.
    gAnimatorTestTime = AnimatorTimeSource{0.02f, 0.0f, 0.125, 0.0f};
    RunFramePasses(2);
    struct Case
    {
        const char* what;
        Animator* animator;
        float stateTime;
        float cubeX;
    };
    for (const Case& c : {Case{"normal", &normal, 0.0f, 0.0f}, Case{"unscaled", &unscaled, 0.25f, 0.5f}})
    {
        const StateMachineMemory& memory = *c.animator->GetControllerMemory()->m_StateMachineMemory[0];
        EXPECT_FLOAT_EQ(memory.m_CurrentStatePreviousTime, c.stateTime) << c.what;
        EXPECT_NEAR(Cube(*c.animator).GetLocalPosition().x, c.cubeX, 1e-5f) << c.what;
        // The flag depends on the frame step and not on the animator's own step: it stays set even
        // for the unscaled animator, which did advance. The frame below, with a step above 0,
        // clears it for both.
        EXPECT_TRUE(c.animator->GetAvatarMemory()->m_FirstEval) << c.what << ": a zero frame step keeps it";
    }
    gAnimatorTestTime = AnimatorTimeSource{0.02f, 0.125f, 0.125, 1.0f};
    RunFramePasses(1);
    EXPECT_FALSE(normal.GetAvatarMemory()->m_FirstEval);
    EXPECT_FALSE(unscaled.GetAvatarMemory()->m_FirstEval);
}

TEST_F(AnimatorPipelineTest, RootCurvesOfAGenericRigAreWrittenInTheFirstPassWithoutRootMotion)
{
    // Must be set before the rigs are made, since the test bindings read it while they are being
    // built.
    gBindRoot = true;
    gAnimatorTestTime = AnimatorTimeSource{0.02f, 0.25f, 0.25, 1.0f};
    // Through the test's bindings, then through the module's (the clips bind the rig's own position).
    for (const char* name : {"rig", "module rig"})
    {
        SCOPED_TRACE(name);
        if (std::string(name) == "module rig")
            UseModuleBindings();
        AnimatorController& controller = CubeController(6, {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 4, 0, 0},
                                                        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        Animator& animator = CubeRig(name, controller);
        // The y of 5 is there to be overwritten: the curves hold y at 0, so a root that wasn't
        // written would keep it.
        animator.GetTransform().SetLocalPosition(Vector3f(0, 5, 0));
        // No evaluate pass follows, so the position checked below can only come from the update
        // pass.
        AnimatorManager::Get()->UpdatePass();
        EXPECT_FLOAT_EQ(animator.GetTransform().GetLocalPosition().x, 1.0f) << "half way to 2 after a quarter second";
        EXPECT_EQ(animator.GetTransform().GetLocalPosition().y, 0.0f);
        const Vector3f delta = animator.GetDeltaPosition();
        // The rig moved by 1, but as an animated position and not as root motion, so the reported
        // delta stays 0.
        EXPECT_EQ((std::vector<float>{delta.x, delta.y, delta.z}), (std::vector<float>{0, 0, 0}));
        EXPECT_EQ(animator.GetAvatarMemory()->m_AvatarX.t.x, 1.0f) << "the avatar follows its transform";
    }
}

TEST_F(AnimatorPipelineTest, AnEventThatDeactivatesTheRigEndsItsEventLoop)
{
    AnimatorController& controller = CubeController();
    AnimationClip& sway = *controller.GetClipList()[0];
    // Both times fall in the first half of the one-second sway and are added in ascending order,
    // before the rig that plays the clip is made.
    for (float time : {0.1f, 0.2f})
    {
        AnimationEvent event;
        event.time = time;
        event.functionName = "Hit";
        event.floatParameter = time;
        sway.GetEvents().push_back(event);
    }
    Animator& animator = CubeRig("rig", controller);
    AddScript(animator.GetGameObject(), EventRecorder::StaticClass());
    RecordedEvents().clear();
    // The first frame covers 0 to 0.15 s, which includes the event at 0.1 and leaves the one at
    // 0.2 for the next frame.
    gAnimatorTestTime = AnimatorTimeSource{0.02f, 0.15f, 0.15, 1.0f};
    RunFramePasses(1);
    ASSERT_EQ(RecordedEvents().size(), 1u) << "0.1 falls in the first frame";
    EXPECT_FLOAT_EQ(RecordedEvents()[0].value, 0.1f);

    // Deactivation releases the animator's runtime while its event is still being sent, so nothing
    // of that runtime may be used once the script returns.
    OnHit() = [&](float) { animator.GetGameObject().Deactivate(kNormalDeactivate); };
    RecordedEvents().clear();
    gAnimatorTestTime = AnimatorTimeSource{0.02f, 0.5f, 0.5, 1.0f};
    AnimatorManager::Get()->UpdatePass();
    // The function refers to a local of this test, so it is emptied before the test ends.
    OnHit() = nullptr;
    EXPECT_EQ(RecordedEvents().size(), 1u) << "the second event of the range is not fired";
    EXPECT_EQ(animator.GetControllerMemory(), nullptr) << "the runtime went with the deactivation";
}

TEST_F(AnimatorPipelineTest, AScriptCannotDestroyAnAnimatorThePassStillHolds)
{
    AnimatorController& controller = CubeController();
    Animator& first = CubeRig("first", controller);
    Animator& second = CubeRig("second", controller);
    AddScript(first.GetGameObject(), AnimatorListener::StaticClass());
    // The ids are noted up front, because after a successful destroy the references can't be used
    // to ask whether the object still exists.
    const int firstID = first.GetInstanceID();
    const int secondID = second.GetInstanceID();
    ConsoleCapture console;
    OnAnimatorMoveHook() = [&]
    {
        // Both targets are in use by the running pass: the animator whose script is being called,
        // through its game object, and another one whose frame isn't finished. Both calls are
        // refused with a message on the console.
        DestroyObjectImmediateFromScript(&second, false);
        DestroyObjectImmediateFromScript(&first.GetGameObject(), false);
    };
    gAnimatorTestTime = AnimatorTimeSource{0.02f, 0.25f, 0.25, 1.0f};
    RunFramePasses(1);
    OnAnimatorMoveHook() = nullptr;
    EXPECT_NE(FindObjectByInstanceID(firstID), nullptr);
    EXPECT_NE(FindObjectByInstanceID(secondID), nullptr);
    // A quarter second at 2 per second gives 0.5, so the second rig was both updated and evaluated
    // after the refused call.
    EXPECT_NEAR(Cube(second).GetLocalPosition().x, 0.5f, 1e-5f) << "the other animator finished its frame";
    EXPECT_NE(console.AllText().find("not permitted"), std::string::npos) << console.AllText();
    // Outside the pass the same call destroys.
    DestroyObjectImmediateFromScript(&second, false);
    EXPECT_EQ(FindObjectByInstanceID(secondID), nullptr);
    // One more frame shows that the manager's list no longer holds the destroyed animator.
    RunFramePasses(1);
}

TEST_F(AnimatorPipelineTest, ACatchUpDuringCullingHoldsItsScriptMessagesUntilTheFlush)
{
    AnimatorController& controller = NewController();
    memory::Allocator& allocator = controller.GetAllocator();
    StateMachineConstant* machine =
        EvaluationTests::NewStateMachine(allocator, {EvaluationTests::NewLeafState(allocator, "Idle", "Sway", 0, {})});
    controller.SetController(EvaluationTests::NewController(allocator, {machine}, {{0, 1, 0, true}}));
    controller.GetClipList().push_back(
        PPtr<AnimationClip>(&RigClip("Sway", 3, 3, 2.0f, {0, 0, 0, 1, 0, 0, 0, 0, 0}, true)));
    controller.AwakeAfterLoad(kDefaultAwakeFromLoad);
    Avatar& avatar = NewAvatar("biped");
    avatar.SetAsset(EvaluationTests::MakeBipedAvatar(avatar.GetAllocator()));
    Animator& animator = CubeRig("biped", controller);
    animator.SetAvatar(&avatar);
    AddScript(animator.GetGameObject(), AnimatorListener::StaticClass());
    std::string error;
    Renderer& renderer =
        *static_cast<Renderer*>(AddComponent(*Cube(animator).GetGameObjectPtr(), ClassID(MeshRenderer), &error));
    animator.SetCullingMode(Animator::kCullBasedOnRenderers);
    // Called after the renderer was added to the cube, which the animator does not notice by
    // itself, so that this search finds it.
    animator.InitializeCulling();
    ASSERT_FALSE(animator.IsVisible());

    gAnimatorTestTime = AnimatorTimeSource{0.02f, 0.25f, 0.25, 1.0f};
    RunFramePasses(1);
    // The state still advances by 0.25 s while culled. Only the pose is left out, and the catch-up
    // below depends on that time.
    EXPECT_EQ(Cube(animator).GetLocalPosition().x, 0.0f) << "culled: no pose written";
    AnimatorMessages().clear();
    // Becoming visible evaluates the pose at once, without waiting for the next pass: 0.25 s of
    // sway at 2 per second puts the cube at 0.5.
    renderer.RendererBecameVisible();
    EXPECT_TRUE(animator.IsVisible());
    EXPECT_NEAR(Cube(animator).GetLocalPosition().x, 0.5f, 1e-5f) << "the catch-up wrote the pose";
    EXPECT_TRUE(AnimatorMessages().empty()) << "no script runs inside the culling callback";
    EXPECT_TRUE(animator.GetAvatarMemory()->m_FirstEval);
    // The IK message produced by the catch-up was queued and goes out here. Sending empties the
    // queue, as the second flush shows.
    Animator::FlushDeferredMessages();
    ASSERT_EQ(AnimatorMessages().size(), 1u);
    EXPECT_EQ(AnimatorMessages()[0].name, "OnAnimatorIK");
    EXPECT_EQ(AnimatorMessages()[0].layer, 0);
    Animator::FlushDeferredMessages();
    EXPECT_EQ(AnimatorMessages().size(), 1u) << "sent once";
}

TEST_F(AnimatorPipelineTest, GenericRootMotionMovesTheRigUnlessAScriptTakesItOrItIsOff)
{
    // The walk's motion curves (0-2 position, 3-6 rotation) carry the root 2 along x in a second.
    AnimatorController& controller = NewController();
    memory::Allocator& allocator = controller.GetAllocator();
    StateMachineConstant* machine =
        EvaluationTests::NewStateMachine(allocator, {EvaluationTests::NewLeafState(allocator, "Walk", "Walk", 0, {})});
    controller.SetController(EvaluationTests::NewController(allocator, {machine}, {EvaluationTests::LayerDesc{}}));
    AnimationClip& walk = RigClip("Walk", 7, 2, 1.0f, {0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0, 1}, false);
    // Points each of the seven motion slots at the curve with the same number, three for the
    // position and four for the rotation.
    for (int slot = 0; slot < 7; ++slot)
        walk.GetMuscleClip()->m_IndexArray[slot] = slot;
    walk.GetMuscleClip()->m_MotionStopX.t = float4{2, 0, 0, 0};
    controller.GetClipList().push_back(PPtr<AnimationClip>(&walk));
    controller.AwakeAfterLoad(kDefaultAwakeFromLoad);
    Avatar& avatar = NewAvatar("root");
    memory::Allocator& avatarAllocator = avatar.GetAllocator();
    Skeleton* skeleton = CreateSkeleton(1, 0, avatarAllocator);
    // Passes a skeleton and index 0 where ThreeNodeAvatar passes null and -1, so this avatar,
    // unlike that one, has root motion.
    avatar.SetAsset(CreateAvatarConstant(skeleton, CreateSkeletonPose(skeleton, avatarAllocator),
                                         CreateSkeletonPose(skeleton, avatarAllocator), nullptr, skeleton, 0,
                                         xform::Identity(), avatarAllocator));

    struct Case
    {
        const char* what;
        bool apply;
        bool script;
        float x;
    };
    // Fifteen frames are half a second, in which the walk covers 1, so a rig that starts at x 5
    // ends at 6 if the motion is applied and stays at 5 otherwise.
    const Case cases[] = {
        {"applied", true, false, 6.0f},
        {"switched off", false, false, 5.0f},
        {"taken by a script", true, true, 5.0f},
    };
    for (const Case& c : cases)
    {
        Animator& animator = CubeRig(c.what, controller);
        animator.SetAvatar(&avatar);
        animator.SetApplyRootMotion(c.apply);
        if (c.script)
            AddScript(animator.GetGameObject(), AnimatorListener::StaticClass());
        animator.GetTransform().SetPosition(Vector3f(5, 0, 0));
        AnimatorMessages().clear();
        gAnimatorTestTime = AnimatorTimeSource{0.02f, 1.0f / 30.0f, 1.0 / 30.0, 1.0f};
        RunFramePasses(15);
        EXPECT_NEAR(animator.GetTransform().GetPosition().x, c.x, 1e-4f) << c.what;
        // The motion of the step, 2 / 30, is reported in all three cases. Switching it off or
        // taking it by a script changes who moves the rig, not what is measured.
        EXPECT_NEAR(animator.GetDeltaPosition().x, 2.0f / 30.0f, 1e-5f) << c.what << ": the step's motion";
        // The script hears OnAnimatorMove once per frame, which makes fifteen messages.
        EXPECT_EQ(AnimatorMessages().size(), c.script ? 15u : 0u) << c.what;
        // Takes the rig out of the frame list, so it doesn't run along or add messages in the next
        // case.
        animator.GetGameObject().Deactivate(kNormalDeactivate);
    }
}

TEST_F(AnimatorPipelineTest, AnAnimatorWithoutHierarchyKeepsItsEvaluatedPoseGlobal)
{
    AnimatorController& controller = CubeController();
    Avatar& avatar = ThreeNodeAvatar("three");
    Animator& animator = CubeRig("optimized", controller);
    // From here on the pose lives in the animator and not in transforms. The cube still exists as
    // a child, which lets the last check show that it isn't written.
    animator.SetHasTransformHierarchy(false);
    animator.SetAvatar(&avatar);
    animator.GetTransform().SetPosition(Vector3f(1, 2, 3));
    EXPECT_EQ(animator.GetGlobalSkeletonPose(), nullptr) << "nothing evaluated yet";
    RunFramePasses(1);
    const SkeletonPose* pose = animator.GetGlobalSkeletonPose();
    ASSERT_NE(pose, nullptr);
    ASSERT_EQ(pose->m_Count, 3u);
    // The root at the animator, the spine half a unit over it from the default pose.
    const float4 root = pose->m_X.Get()[0].t;
    const float4 spine = pose->m_X.Get()[2].t;
    EXPECT_EQ((std::vector<float>{root.x, root.y, root.z}), (std::vector<float>{1, 2, 3}));
    // The animator's y of 2 plus the default offset of 0.5. The controller has no curve for the
    // spine, so its default pose is what remains.
    EXPECT_EQ((std::vector<float>{spine.x, spine.y, spine.z}), (std::vector<float>{1, 2.5f, 3}));
    EXPECT_EQ(Cube(animator).GetLocalPosition().x, 0.0f) << "no hierarchy: no transform written";
}

TEST_F(AnimatorPipelineTest, EachUpdateModeAdvancesByItsOwnStep)
{
    AnimatorController& controller = CubeController();
    Animator& normal = CubeRig("normal", controller);
    Animator& unscaled = CubeRig("unscaled", controller);
    unscaled.SetUpdateMode(Animator::kUpdateUnscaledTime);
    // The mode is chosen before the controller puts it in a list.
    GameObject& physicsRig = NewGameObject("physics");
    NewGameObject("Cube", &physicsRig);
    Animator& physics = AddAnimator(physicsRig);
    physics.SetUpdateMode(Animator::kUpdateAnimatePhysics);
    physics.SetRuntimeAnimatorController(PPtr<RuntimeAnimatorController>(&controller));
    // Without a place in the physics list the fixed passes would pass this animator by, and its
    // position would tell nothing about the step.
    ASSERT_NE(physics.GetPhysicsListIndex(), -1);
    // Half speed: frame step 0.05, unscaled 0.1, fixed step 0.02; one frame, then one fixed step.
    gAnimatorTestTime = AnimatorTimeSource{0.02f, 0.05f, 0.1, 0.5f};
    // The frame pass moves the normal and the unscaled rig, the fixed passes only the physics one.
    // At 2 per second the steps 0.05, 0.1 and 0.02 give x 0.1, 0.2 and 0.04, so an animator that
    // took a wrong step or ran in both kinds of pass would miss its value.
    RunFramePasses(1);
    AnimatorManager::Get()->FixedUpdatePass();
    AnimatorManager::Get()->FixedEvaluatePass();
    struct Case
    {
        const char* what;
        Animator* animator;
        float x;
    };
    // The sway covers 2 per second in its first half second.
    for (const Case& c :
         {Case{"normal", &normal, 0.1f}, Case{"unscaled", &unscaled, 0.2f}, Case{"physics", &physics, 0.04f}})
        EXPECT_NEAR(Cube(*c.animator).GetLocalPosition().x, c.x, 1e-5f) << c.what;
}
