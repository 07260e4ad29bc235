/*
 * Checks what a clip settles about itself apart from its stream: the time range, the animation
 * type with the muscle data that depends on it, and the link to the states that play it. The tests
 * fill a clip through its accessors and then make the call that has to react, which is
 * AwakeAfterLoad, CheckConsistency or the destruction. A range that was asked for once stays
 * cached until the next AwakeAfterLoad, so later edits don't show by themselves.
 */
#include "Runtime/Animation/Tests/AnimationTestSupport.h"

#include <functional>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"

using namespace AnimationTests;

class AnimationClipAsset : public AnimationTest
{
};

TEST_F(AnimationClipAsset, TheRangeCoversEveryCurveAndEventAndIsKeptUntilTheNextLoad)
{
    struct Case
    {
        const char* what;
        std::function<void(AnimationClip&)> fill;
        std::pair<float, float> range;
    };
    const Case cases[] = {
        {"an empty clip", [](AnimationClip&) {}, {0.0f, 1.0f}},
        {"an object curve's last key lasts one frame",
         [](AnimationClip& c)
         {
             c.SetSampleRate(30);
             PPtrCurve curve;
             curve.curve.push_back(PPtrKeyframe{2.0f, {}});
             c.GetPPtrCurves().push_back(curve);
         },
         {2.0f, 2.0f + 1.0f / 30.0f}},
        {"events alone",
         [](AnimationClip& c)
         {
             AnimationEvent a, b;
             a.time = 0.5f;
             b.time = 1.5f;
             c.GetEvents().push_back(a);
             c.GetEvents().push_back(b);
         },
         {0.5f, 1.5f}},
        {"every kind of curve widens it",
         [](AnimationClip& c)
         {
             ClipQuaternionCurve r;
             r.curve.GetKeysForEdit().push_back(KeyframeTpl<Quaternionf>(-1, {}, {}, {}));
             c.GetRotationCurves().push_back(r);
             Vector3Curve s;
             s.curve.GetKeysForEdit().push_back(KeyframeTpl<Vector3f>(3, {}, {}, {}));
             c.GetScaleCurves().push_back(s);
             FloatCurve f;
             f.curve.GetKeysForEdit().push_back(Keyframe(0.5f, 0));
             c.GetFloatCurves().push_back(f);
             // A curve without keys must not widen the range: it stays -1 to 3, from the rotation
             // key and the scale key.
             c.GetPositionCurves().push_back(Vector3Curve());
         },
         {-1.0f, 3.0f}},
    };
    for (const Case& c : cases)
    {
        AnimationClip& clip = NewClip(c.what);
        c.fill(clip);
        clip.AwakeAfterLoad(kDidLoadFromDisk);
        EXPECT_EQ(clip.GetRange(), c.range) << c.what;
    }
    AnimationClip& clip = NewClip("kept");
    // This first call fills the cache. Without it, the check after the edit could not tell a kept
    // range from a new one.
    EXPECT_EQ(clip.GetRange(), std::make_pair(0.0f, 1.0f));
    FloatCurve longer;
    longer.curve.GetKeysForEdit().push_back(Keyframe(4, 0));
    clip.GetFloatCurves().push_back(longer);
    EXPECT_EQ(clip.GetRange(), std::make_pair(0.0f, 1.0f)) << "the range is cached";
    clip.AwakeAfterLoad(kDidLoadFromDisk);
    // A single key at 4 gives a range of no length; it isn't stretched to the one second of an
    // empty clip.
    EXPECT_EQ(clip.GetRange(), std::make_pair(4.0f, 4.0f)) << "a reloaded clip computes it anew";
}

TEST_F(AnimationClipAsset, AnUnknownAnimationTypeBecomesLegacyWithoutMuscleClip)
{
    struct Case
    {
        int type;
        int after;
        bool keepsMuscleClip;
        bool animatorMotion;
    };
    // Types 0 and 4 fall back to 1 and lose muscle clip and bindings together, while a stored 1
    // keeps both. Types 2 and 3 alone count as animator motion.
    const Case cases[] = {
        {0, 1, false, false}, {4, 1, false, false}, {1, 1, true, false}, {2, 2, true, true}, {3, 3, true, true}};
    for (const Case& c : cases)
    {
        AnimationClip& clip = NewClip();
        clip.SetAnimationType(c.type);
        // The size must not be 0 here, or GetMuscleClip would give null for each type and the rows
        // would prove nothing.
        clip.SetMuscleClipSize(100);
        clip.GetOrCreateMuscleClip();
        clip.GetBindingConstant().genericBindings.push_back(GenericBinding());
        clip.CheckConsistency();
        EXPECT_EQ(clip.GetAnimationType(), c.after) << c.type;
        EXPECT_EQ(clip.GetMuscleClip() != nullptr, c.keepsMuscleClip) << c.type;
        EXPECT_EQ(clip.GetBindingConstant().genericBindings.empty(), !c.keepsMuscleClip) << c.type;
        EXPECT_EQ(clip.IsAnimatorMotion(), c.animatorMotion) << c.type;
    }
    AnimationClip& sized = NewClip();
    sized.GetOrCreateMuscleClip();
    EXPECT_EQ(sized.GetMuscleClip(), nullptr) << "a muscle clip of size 0 counts as none";
}

TEST_F(AnimationClipAsset, ADestroyedClipLeavesTheStatesThatPlayedItWithout)
{
    GameObject& go = CreateGameObject("player", "Transform", nullptr);
    Track(go);
    AnimationClip& clip = NewClip("gone");
    std::string error;
    Animation& animation = *static_cast<Animation*>(AddComponent(go, ClassID(Animation), &error));
    // Setting the clips makes a state, which the clip then lists among its legacy states. The
    // destruction below has to reach the state from the clip's side.
    animation.SetClips({PPtr<AnimationClip>(&clip)});
    AnimationState& state = *animation.GetStateAtIndex(0);
    EXPECT_EQ(clip.GetLegacyStates().GetSize(), 1);
    // Takes the flags left over from the setup, so the dirty bit tested at the end comes from the
    // destruction.
    state.TakeOwnerDirty();
    DestroyObjectWithChecks(&clip);
    EXPECT_EQ(state.GetClip(), nullptr);
    EXPECT_FALSE(state.HasFlag(AnimationState::kHasEvents));
    EXPECT_NE(state.TakeOwnerDirty() & AnimationState::kDirtyBindings, 0u) << "its owner must bind again";
}
