/*
 * Checks the controller that plays another controller's states with some clips replaced. A test
 * builds a base over the clips P, Q, P, lays an override with clip pairs on it and looks at the
 * resulting clip list, the links and the cached bindings. Bindings are made on request and dropped
 * when a played clip or the base changes, and that news travels on to the override's own users.
 * The remaining tests cover bases that are null, not compiled or circular, and the stream format
 * with a damaged count.
 */
#include "Runtime/Animation/AnimatorOverrideController.h"

#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Tests/GenericBindingTestScene.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Kinetra/AnimationSet.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"

using namespace AnimationTests;

namespace
{
// Extends the binding scene with four clips and with builders for a base and for overrides on it.
// Objects come from New or the scene's builders and are freshly made for each test.
class OverrideControllerTest : public BindingSceneTest
{
protected:
    void SetUp() override
    {
        BindingSceneTest::SetUp();
        // The tables are rebuilt only while they hold no reaction of the override controller to a
        // changed clip; the tests on dropped bindings depend on that callback.
        if (!GetMessageHandlerTable().HasMessageCallback(ClassID(AnimatorOverrideController),
                                                         kOnDidModifyMotion.messageID))
            BuildClassMessageTables();
        // Each clip binds a different transform path, so the paths in a bindings object tell which
        // clips went into it. "slots", for instance, can only come from R.
        P = &BindingClip("P", {TransformCurve(NameHash("a"), 1)}, 3, {});
        Q = &BindingClip("Q", {TransformCurve(NameHash("a/b"), 1)}, 3, {});
        R = &BindingClip("R", {TransformCurve(NameHash("slots"), 3)}, 3, {});
        S = &BindingClip("S", {TransformCurve(NameHash("face"), 3)}, 3, {});
    }

    template <class T>
    T& New()
    {
        return static_cast<T&>(
            Track(*Object::CreateObjectOfClass(T::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault)));
    }

    // A compiled base over the clips (P, Q, P).
    AnimatorController& NewBase(bool compiled = true)
    {
        AnimatorController& base = New<AnimatorController>();
        base.SetName("Base");
        // Without a constant the base still gets its clips and wakes, but it has no asset and
        // nothing to build bindings from.
        if (compiled)
            base.SetController(NewControllerConstant({}));
        // P is listed twice so that a test can see a pair act on every occurrence, not just the
        // first.
        for (AnimationClip* clip : {P, Q, P})
            base.GetClipList().push_back(PPtr<AnimationClip>(clip));
        base.AwakeAfterLoad(kDefaultAwakeFromLoad);
        return base;
    }

    AnimatorOverrideController& NewOverride(RuntimeAnimatorController* base,
                                            const std::vector<std::pair<AnimationClip*, AnimationClip*>>& pairs)
    {
        AnimatorOverrideController& controller = New<AnimatorOverrideController>();
        controller.SetName("Override");
        // The base may be null, another override or a compiled controller. It and the pairs are
        // set before awake, because awake is what enters the override among the base's users.
        // Pairs keep the order given, which matters when two name the same original.
        controller.SetController(base);
        for (const auto& [original, replacement] : pairs)
            controller.GetClips().push_back(
                AnimationClipOverride{PPtr<AnimationClip>(original), PPtr<AnimationClip>(replacement)});
        controller.AwakeAfterLoad(kDefaultAwakeFromLoad);
        return controller;
    }

    // Reduces clips to instance IDs for comparison. A null reference becomes 0, the same value the
    // pair test's lambda gives for a null pointer.
    static std::vector<int> IDs(const RuntimeAnimatorController::AnimationClipList& clips)
    {
        std::vector<int> ids;
        for (const PPtr<AnimationClip>& clip : clips)
            ids.push_back(clip.GetInstanceID());
        return ids;
    }

    AnimationClip* P = nullptr;
    AnimationClip* Q = nullptr;
    AnimationClip* R = nullptr;
    AnimationClip* S = nullptr;
};
} // namespace

TEST_F(OverrideControllerTest, TheModuleListRegistersTheAsset)
{
    const Object::RTTI* rtti = Object::ClassIDToRTTI(221);
    ASSERT_NE(rtti, nullptr);
    EXPECT_EQ(rtti->className, "AnimatorOverrideController");
    EXPECT_FALSE(rtti->isAbstract);
    ASSERT_NE(rtti->base, nullptr);
    EXPECT_EQ(rtti->base->classID, 93);
    AnimatorOverrideController& controller = New<AnimatorOverrideController>();
    EXPECT_EQ(controller.GetClassIDVirtual(), 221);
    EXPECT_EQ(controller.GetAsset(), nullptr);
    // With no base there is no list to replace clips in, so the result is empty even before pairs
    // come into play.
    EXPECT_TRUE(controller.GetAnimationClips().empty());
    EXPECT_EQ(controller.StringFromID(1), "");
}

TEST_F(OverrideControllerTest, PairsReplaceEveryOccurrenceAndTheFirstPairWins)
{
    AnimatorController& base = NewBase();
    base.GetNameTable()[NameHash("Idle")] = "Idle";
    // Two results are expected per case. They differ when a pair's replacement is null: the played
    // list falls back to the original clip, while the list for user links keeps the null.
    struct Case
    {
        const char* what;
        std::vector<std::pair<AnimationClip*, AnimationClip*>> pairs;
        std::vector<AnimationClip*> played;
        std::vector<AnimationClip*> linked;
    };
    // The base plays P, Q, P. In the first case both P entries become R, and the later pair to S
    // has no effect. In the second Q stays in the played list but is null in the linked one. In
    // the third S is not in the base, so its pair changes nothing.
    const Case cases[] = {
        {"P to R, then P to S", {{P, R}, {P, S}}, {R, Q, R}, {R, Q, R}},
        {"Q to nothing", {{Q, nullptr}}, {P, Q, P}, {P, nullptr, P}},
        {"a clip the base does not play", {{S, R}}, {P, Q, P}, {P, Q, P}},
    };
    auto ids = [](const std::vector<AnimationClip*>& clips)
    {
        std::vector<int> out;
        for (AnimationClip* clip : clips)
            out.push_back(clip != nullptr ? clip->GetInstanceID() : 0);
        return out;
    };
    for (const Case& c : cases)
    {
        // The three overrides share one base and stay alive until TearDown, so the base gains a
        // user with each round.
        AnimatorOverrideController& controller = NewOverride(&base, c.pairs);
        EXPECT_EQ(IDs(controller.GetAnimationClips()), ids(c.played)) << c.what;
        EXPECT_EQ(IDs(controller.GetClipsForUserLinks()), ids(c.linked)) << c.what;
        // The override makes no constant of its own: it hands out the base's, and names are
        // likewise looked up through the base.
        EXPECT_EQ(controller.GetAsset(), base.GetAsset()) << c.what;
        EXPECT_EQ(controller.StringFromID(NameHash("Idle")), "Idle") << c.what;
        EXPECT_TRUE(controller.GetUserNode().IsInList()) << "awake joins the base's users";
    }
}

TEST_F(OverrideControllerTest, BindingsAreBuiltOnceAndDroppedWhenTheBaseOrAClipChanges)
{
    AnimatorController& base = NewBase();
    AnimatorOverrideController& controller = NewOverride(&base, {{P, R}});
    EXPECT_FALSE(controller.HasCachedBindings()) << "built on first request only";
    ClipSetBindings* bindings = controller.GetAnimationSetBindings();
    ASSERT_NE(bindings, nullptr);
    EXPECT_EQ(controller.GetAnimationSetBindings(), bindings) << "served from the cache";
    // The played clips are R, Q, R, and a repeated clip keeps its own slot, hence three and not
    // two.
    ASSERT_EQ(bindings->animationSet->m_ClipCount, 3u);
    EXPECT_EQ(bindings->animationSet->m_ClipConstant[0].m_Clip, R->GetMuscleClip());
    EXPECT_EQ(bindings->animationSet->m_ClipConstant[1].m_Clip, Q->GetMuscleClip());
    // R, Q, R bind "slots" and "a/b", which makes two, as the second R adds no path. The base's P,
    // Q, P would also give two, from "a" and "a/b", so it is the path checked next that tells them
    // apart.
    ASSERT_EQ(bindings->transformBindingCount, 2u) << "the override's clips, not the base's";
    EXPECT_EQ(bindings->transformBindings[1].path, NameHash("slots"));

    // Waking R stands for a change to it. The pointer taken above must not be used from here on,
    // since the bindings behind it have been dropped.
    R->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_FALSE(controller.HasCachedBindings()) << "a clip it plays changed";
    // The cache is filled again so that the next expectation can see it being emptied by the
    // base's message.
    ASSERT_NE(controller.GetAnimationSetBindings(), nullptr);
    EXPECT_TRUE(controller.HasCachedBindings());

    base.NotifyUsers(kOnDidModifyAnimatorController);
    EXPECT_FALSE(controller.HasCachedBindings()) << "the base changed";
    EXPECT_NE(controller.GetAnimationSetBindings(), nullptr);
}

TEST_F(OverrideControllerTest, AChangeReachesTheControllersOwnUsers)
{
    // An override of an override: the outer one is a user of the inner one,
    // as an animator would be, and must hear when the inner one's base changes.
    AnimatorController& base = NewBase();
    AnimatorOverrideController& inner = NewOverride(&base, {{P, R}});
    AnimatorOverrideController& outer = NewOverride(&inner, {{Q, S}});
    ClipSetBindings* bindings = outer.GetAnimationSetBindings();
    ASSERT_NE(bindings, nullptr);
    // Replacement runs through both layers: the inner override turns P, Q, P into R, Q, R, and the
    // outer one turns that into R, S, R.
    EXPECT_EQ(bindings->animationSet->m_ClipConstant[0].m_Clip, R->GetMuscleClip());
    EXPECT_EQ(bindings->animationSet->m_ClipConstant[1].m_Clip, S->GetMuscleClip());
    // The inner cache is filled as well; otherwise finding it empty after the message would prove
    // nothing.
    ASSERT_NE(inner.GetAnimationSetBindings(), nullptr);
    // The message is sent to the base's users, which include the inner override but not the outer
    // one. The outer cache can only be emptied if the inner override passes the news on.
    base.NotifyUsers(kOnDidModifyAnimatorController);
    EXPECT_FALSE(inner.HasCachedBindings());
    EXPECT_FALSE(outer.HasCachedBindings()) << "bindings its users hold are gone: they are told";
}

TEST_F(OverrideControllerTest, AnUnresolvedOrUncompiledBaseKeepsThePairs)
{
    AnimatorController& uncompiled = NewBase(false);
    for (RuntimeAnimatorController* base :
         {static_cast<RuntimeAnimatorController*>(nullptr), static_cast<RuntimeAnimatorController*>(&uncompiled)})
    {
        AnimatorOverrideController& controller = NewOverride(base, {{P, R}, {Q, S}});
        // The request fails for both bases, null and not compiled, and must leave the two pairs as
        // they are.
        EXPECT_EQ(controller.GetAnimationSetBindings(), nullptr);
        EXPECT_EQ(controller.GetClips().size(), 2u) << "a load-order accident must not lose the overrides";
        // Once the base is there and compiled, the same pairs are played.
        AnimatorController& compiled = NewBase();
        // Only the base is exchanged, with no second awake. The next request must take the new
        // base into account and play R, S, R, so slot 1 holds S.
        controller.SetController(&compiled);
        ClipSetBindings* bindings = controller.GetAnimationSetBindings();
        ASSERT_NE(bindings, nullptr);
        EXPECT_EQ(bindings->animationSet->m_ClipConstant[1].m_Clip, S->GetMuscleClip());
    }
}

TEST_F(OverrideControllerTest, BasesLeadingBackToTheControllerEndTheWalk)
{
    AnimatorOverrideController& self = NewOverride(nullptr, {{P, R}});
    // The shortest circle: the controller is its own base. Awake must not enter it in its own user
    // list, and looking for the asset must end without one.
    self.SetController(&self);
    self.AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_FALSE(self.GetUserNode().IsInList());
    EXPECT_EQ(self.GetAsset(), nullptr);

    AnimatorOverrideController& first = NewOverride(nullptr, {{P, R}});
    AnimatorOverrideController& second = NewOverride(&first, {{Q, S}});
    // The circle can be closed only afterwards, as second needs first to exist. First then wakes
    // again to join the users of its new base.
    first.SetController(&second);
    first.AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(first.GetAsset(), nullptr);
    EXPECT_TRUE(first.GetAnimationClips().empty());
    EXPECT_TRUE(second.GetClipsForUserLinks().empty());
    EXPECT_EQ(second.StringFromID(1), "");
    EXPECT_EQ(first.GetAnimationSetBindings(), nullptr);
    // Each is the other's user: a change goes round once and stops.
    first.NotifyUsers(kOnDidModifyAnimatorController);
    // Getting here at all shows that the message came to an end; the pair count shows that it left
    // the pairs alone.
    EXPECT_EQ(first.GetClips().size(), 1u);
}

TEST_F(OverrideControllerTest, TheAssetRoundTripsByteForByte)
{
    AnimatorController& base = NewBase();
    AnimatorOverrideController& controller = NewOverride(&base, {{P, R}, {Q, nullptr}});
    std::vector<uint8_t> bytes;
    WriteObjectToVector(controller, bytes);
    // Name "Override", the base reference, the count and four integers per pair.
    EXPECT_EQ(bytes.size(), size_t(4 + 8 + 8 + 4 + 2 * 16));

    AnimatorOverrideController& copy = New<AnimatorOverrideController>();
    ASSERT_TRUE(ReadObjectFromVector(copy, bytes));
    EXPECT_EQ(std::string(copy.GetName()), "Override");
    EXPECT_EQ(copy.GetController().GetInstanceID(), base.GetInstanceID());
    ASSERT_EQ(copy.GetClips().size(), 2u);
    EXPECT_EQ(copy.GetClips()[0].m_OriginalClip.GetInstanceID(), P->GetInstanceID());
    EXPECT_EQ(copy.GetClips()[0].m_OverrideClip.GetInstanceID(), R->GetInstanceID());
    // A pair whose replacement is null must survive as a pair with ID 0. Dropping it would change
    // the links, where such a pair yields null and an unpaired clip yields itself.
    EXPECT_EQ(copy.GetClips()[1].m_OverrideClip.GetInstanceID(), 0);
    std::vector<uint8_t> again;
    WriteObjectToVector(copy, again);
    EXPECT_EQ(again, bytes);

    TypeTree tree;
    GenerateTypeTree(controller, tree);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "AnimatorOverrideController");
    EXPECT_EQ(tree.m_Version, 1);
    ASSERT_EQ(tree.m_Children.size(), 3u);
    EXPECT_EQ(tree.m_Children[1]->m_Name, "m_Controller");
    EXPECT_EQ(tree.m_Children[1]->m_Type, "PPtr<RuntimeAnimatorController>");
    // The path steps through the vector's Array node to its element, whose type and two fields
    // describe one pair.
    const TypeTree* pair = FindTypeTreeChildByPath(tree, "m_Clips.Array.data");
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->m_Type, "AnimationClipOverride");
    ASSERT_EQ(pair->m_Children.size(), 2u);
    EXPECT_EQ(pair->m_Children[0]->m_Name, "m_OriginalClip");
    EXPECT_EQ(pair->m_Children[1]->m_Type, "PPtr<AnimationClip>");
}

TEST_F(OverrideControllerTest, ADamagedPairCountReadsNoPairsItCannotHold)
{
    AnimatorOverrideController& controller = NewOverride(nullptr, {{P, R}});
    std::vector<uint8_t> bytes;
    WriteObjectToVector(controller, bytes);
    // The pair count sits after the name (4 + 8 bytes) and the base reference (8).
    const uint32_t huge = 0x7FFFFFFFu;
    // The offset of 20 holds because the name "Override" has 8 letters and needs no padding. The
    // count now claims 2147483647 pairs, about 32 GiB at 16 bytes each, while the stream holds
    // one.
    std::memcpy(bytes.data() + 4 + 8 + 8, &huge, 4);
    AnimatorOverrideController& copy = New<AnimatorOverrideController>();
    EXPECT_FALSE(ReadObjectFromVector(copy, bytes));
    EXPECT_LE(copy.GetClips().size(), 1u) << "no more pairs than the stream holds";
    // The intact stream is 12 + 8 + 4 + 16 = 40 bytes. Cut to 34, it ends 10 bytes into the pair,
    // in the middle of its third integer, and still carries the huge count. This read must report
    // failure too.
    bytes.resize(bytes.size() - 6);
    AnimatorOverrideController& shortCopy = New<AnimatorOverrideController>();
    EXPECT_FALSE(ReadObjectFromVector(shortCopy, bytes));
}
