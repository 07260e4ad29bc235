/*
 * Poses transforms from one or more clips and checks the blended result, the weights behind it and
 * the binding of curves to their targets. ComputeBlendWeights is tested alone on bare states; the
 * other tests go through a real Animation, where Pose or Play enables states, UpdateAt samples
 * them and the transform is read back. Most clips hold a constant value, so the result depends on
 * the weights and not on the sampling time.
 */
#include "Runtime/Animation/Tests/AnimationTestSupport.h"

#include <cmath>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Transform/Transform.h"

using namespace AnimationTests;

class AnimationBlending : public AnimationSceneTest
{
protected:
    // A clip holding the transform at x = value.
    AnimationClip& HoldClip(const char* name, float value, const char* path = "")
    {
        return LineClip(name, 0, 1, value, value, path);
    }
    // Two equal keys with zero tangents hold the rotation still from 0 to 1. A second key is
    // needed because a curve with one key is bound but writes nothing, as a later test shows for
    // positions.
    AnimationClip& TurnClip(const char* name, const Quaternionf& q)
    {
        AnimationClip& clip = NewClip(name);
        ClipQuaternionCurve curve;
        // A tangent with all components zero, not a rotation.
        const Quaternionf zero(0, 0, 0, 0);
        curve.curve.GetKeysForEdit().push_back(KeyframeTpl<Quaternionf>(0, q, zero, zero));
        curve.curve.GetKeysForEdit().push_back(KeyframeTpl<Quaternionf>(1, q, zero, zero));
        clip.GetRotationCurves().push_back(std::move(curve));
        clip.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return clip;
    }
    // Enables every state with its weight and layer, then samples.
    void Pose(Animation& animation, const std::vector<std::pair<float, int>>& weightsAndLayers)
    {
        // Entry i belongs to the state at index i, which follows the order of the clips given to
        // AddAnimation. There may be fewer entries than states: the rest are left as they are,
        // which lets one entry pose its clip alone.
        for (size_t i = 0; i < weightsAndLayers.size(); ++i)
        {
            AnimationState& state = *animation.GetStateAtIndex(int(i));
            state.SetEnabled(true);
            state.SetWeightImmediate(weightsAndLayers[i].first, false);
            state.SetLayer(weightsAndLayers[i].second);
            // Blending reads the states in sorted order, and the layer has just changed, so the
            // list is marked for sorting before the update.
            state.AddOwnerDirty(AnimationState::kDirtySort);
        }
        // Counts from the current clock, so a further update moves time forward.
        UpdateAt(animation, m_Clock.time + 0.1);
    }
};

TEST(AnimationBlendWeights, LayersTakeWhatTheLayersAboveLeaveThenTheWeightsAreNormalised)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<float, int>> states; // weight, layer, in list (sorted) order
        // Whether the state has a curve for the target being blended; one without a curve takes no
        // share, whatever its weight.
        std::vector<bool> contributes;
        std::vector<float> weights;
    };
    // A layer takes at most what the layers above left, and the shares are then scaled to sum to
    // 1. Two states at 0.2 on the upper layer take 0.4 and leave 0.6 to the lower one. A lone 0.3
    // is scaled up to 1, while a total of zero stays zero instead of being divided by.
    const Case cases[] = {
        {"one state of weight 0.3 counts fully", {{0.3f, 0}}, {true}, {1.0f}},
        {"two of one layer at 1 and 1 count half each", {{1, 0}, {1, 0}}, {true, true}, {0.5f, 0.5f}},
        {"a full upper layer leaves nothing below", {{1, 1}, {1, 0}}, {true, true}, {1.0f, 0.0f}},
        {"an upper layer at 0.25 leaves 0.75", {{0.25f, 1}, {1, 0}}, {true, true}, {0.25f, 0.75f}},
        {"a candidate without a curve counts nothing", {{1, 0}, {1, 0}}, {true, false}, {1.0f, 0.0f}},
        {"weights of an upper layer below 1 share what they take",
         {{0.2f, 1}, {0.2f, 1}, {1, 0}},
         {true, true, true},
         {0.2f, 0.2f, 0.6f}},
        {"nothing at all gives nothing", {{0.0f, 0}}, {true}, {0.0f}},
    };
    for (const Case& c : cases)
    {
        // Sized once and never grown, so the pointers collected below stay valid.
        std::vector<AnimationState> states(c.states.size());
        std::vector<AnimationState*> pointers;
        for (size_t i = 0; i < c.states.size(); ++i)
        {
            states[i].SetWeightImmediate(c.states[i].first, false);
            states[i].SetLayer(c.states[i].second);
            pointers.push_back(&states[i]);
        }
        // A vector of bool packs its elements and cannot supply a pointer to bool, so the flags
        // are copied into a plain array.
        std::unique_ptr<bool[]> contributes(new bool[c.contributes.size()]);
        for (size_t i = 0; i < c.contributes.size(); ++i)
            contributes[i] = c.contributes[i];
        std::vector<float> weights(c.states.size());
        ComputeBlendWeights(pointers.data(), int(pointers.size()), contributes.get(), weights.data());
        for (size_t i = 0; i < weights.size(); ++i)
            EXPECT_NEAR(weights[i], c.weights[i], 1e-6f) << c.what << ", state " << i;
    }
}

TEST_F(AnimationBlending, WeightsBlendTheCurvesOfEachTarget)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<float, int>> states;
        float x;
    };
    // The clips hold x at 2 and 8. Weight 0.3 alone gives 2 and not 0.6, because weights are
    // normalised; equal weights give 5; 0.25 over 1 gives 0.5 + 6 = 6.5.
    const Case cases[] = {
        {"alone at 0.3, the clip's own pose", {{0.3f, 0}}, 2.0f},
        {"1 and 1 on one layer: the mean", {{1, 0}, {1, 0}}, 5.0f},
        {"an upper layer at 0.25 over a lower one at 1", {{0.25f, 1}, {1, 0}}, 0.25f * 2 + 0.75f * 8},
    };
    for (const Case& c : cases)
    {
        // A fresh object for each case, so no pose or weight carries over from the case before.
        GameObject& go = NewGameObject(c.what);
        Animation& animation = AddAnimation(go, {&HoldClip("two", 2), &HoldClip("eight", 8)}, kWrapLoop);
        Pose(animation, c.states);
        EXPECT_NEAR(go.GetTransform().GetLocalPosition().x, c.x, 1e-4f) << c.what;
    }
}

// q and -q are the same rotation, but their plain average is zero, which is no rotation at all.
// The blend has to bring the two to one sign before adding them.
TEST_F(AnimationBlending, AQuaternionAndItsNegationDoNotCancel)
{
    GameObject& go = NewGameObject("turned");
    const float s = std::sqrt(0.5f);
    Animation& animation = AddAnimation(
        go, {&TurnClip("q", Quaternionf(0, s, 0, s)), &TurnClip("minus q", Quaternionf(0, -s, 0, -s))}, kWrapLoop);
    Pose(animation, {{1, 0}, {1, 0}});
    const Quaternionf r = go.GetTransform().GetLocalRotation();
    // Either sign of the result is correct, so magnitudes are compared. The product below is s * s
    // = 0.5 for both q and -q, and would be negative for a turn the opposite way.
    EXPECT_NEAR(std::fabs(r.y), s, 1e-5f);
    EXPECT_NEAR(std::fabs(r.w), s, 1e-5f);
    EXPECT_NEAR(r.y * r.w, 0.5f, 1e-5f) << "the sign of the sum follows the first state";
}

TEST_F(AnimationBlending, MoreThanThirtyTwoStatesBlendOverTheWholeList)
{
    GameObject& go = NewGameObject("crowd");
    std::vector<AnimationClip*> clips;
    std::vector<std::pair<float, int>> weights;
    // One state more than the 32 that can be cached. All have weight 1 on one layer, so x must be
    // the plain mean, 528 / 33 = 16; dropping the last state would give 15.5.
    for (int i = 0; i < 33; ++i)
    {
        clips.push_back(&HoldClip(("hold " + std::to_string(i)).c_str(), float(i)));
        weights.push_back({1.0f, 0});
    }
    Animation& animation = AddAnimation(go, clips, kWrapLoop);
    Pose(animation, weights);
    EXPECT_EQ(animation.GetActiveStateCount(), 0) << "33 contributing states cannot be cached";
    EXPECT_NEAR(go.GetTransform().GetLocalPosition().x, 16.0f, 1e-3f) << "the mean of 0 .. 32";
    // Down to 32: the cache serves again.
    animation.GetStateAtIndex(0)->SetEnabled(false);
    // The count is read after another update, which works out the active states again.
    UpdateAt(animation, m_Clock.time + 0.1);
    EXPECT_EQ(animation.GetActiveStateCount(), 32);
}

TEST_F(AnimationBlending, ADestroyedTargetRebindsAndTheOthersGoOnAnimating)
{
    GameObject& root = NewGameObject("root");
    GameObject& left = NewGameObject("left", &root);
    GameObject& right = NewGameObject("right", &root);
    // Runs from 0 to 10 over 10 s, so x equals the time and each expected value is simply the
    // clock time.
    AnimationClip& clip = LineClip("swing", 0, 10, 0, 10, "left");
    // Copied by value: adding to the list while holding a reference into it could leave that
    // reference dangling. The copy drives "right" exactly as the first curve drives "left".
    Vector3Curve other = clip.GetPositionCurves()[0];
    other.path = "right";
    clip.GetPositionCurves().push_back(std::move(other));
    // Run again now that the clip has its second curve.
    clip.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    Animation& animation = AddAnimation(root, {&clip}, kWrapLoop);
    animation.Play("swing", 0);
    UpdateAt(animation, 1.0);
    EXPECT_FLOAT_EQ(right.GetTransform().GetLocalPosition().x, 1.0f);
    // The name left refers to a destroyed object from here on, so the checks below use right
    // alone.
    DestroyObjectWithChecks(&left);
    UpdateAt(animation, 2.0);
    EXPECT_FLOAT_EQ(right.GetTransform().GetLocalPosition().x, 2.0f);
    // The entry stays in the list with its kind cleared, so index 0 still means the curve for
    // "left".
    EXPECT_EQ(animation.GetBoundCurves()[0].GetKind(), uint32_t(kBindNone)) << "the gone transform is unbound";
}

TEST_F(AnimationBlending, ACurveOfOneKeyNeverWritesItsProperty)
{
    GameObject& go = NewGameObject("still");
    AnimationClip& clip = NewClip("one key");
    Vector3Curve curve;
    curve.curve.GetKeysForEdit().push_back(KeyframeTpl<Vector3f>(0, Vector3f(5, 5, 5), Vector3f(), Vector3f()));
    clip.GetPositionCurves().push_back(std::move(curve));
    clip.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // Differs from the key's value in every component, so any write by the curve would show.
    go.GetTransform().SetLocalPosition(Vector3f(1, 2, 3));
    Animation& animation = AddAnimation(go, {&clip}, kWrapLoop);
    animation.Play("one key", 0);
    UpdateAt(animation, 0.5);
    // Rules out the other explanation for an untouched position, that the curve found no target.
    EXPECT_EQ(animation.GetBoundCurves().size(), 1u) << "it is bound";
    EXPECT_EQ(go.GetTransform().GetLocalPosition(), Vector3f(1, 2, 3)) << "but writes nothing";
}

TEST_F(AnimationBlending, AFloatCurveUnderATransformPropertyNameNeverFeedsThatProperty)
{
    // Its key equals that of a position curve, so it shares the position's
    // target; it must not be read as a curve of three floats.
    GameObject& go = NewGameObject("misnamed");
    AnimationClip& clip = NewClip("misnamed");
    FloatCurve curve;
    curve.classID = 4;
    curve.attribute = "m_LocalPosition";
    // Constant at 7, a value absent from the position set below, so a float written to any
    // component would be noticed.
    curve.curve.GetKeysForEdit().push_back(Keyframe(0, 7));
    curve.curve.GetKeysForEdit().push_back(Keyframe(1, 7));
    clip.GetFloatCurves().push_back(std::move(curve));
    clip.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    go.GetTransform().SetLocalPosition(Vector3f(1, 2, 3));
    Animation& animation = AddAnimation(go, {&clip}, kWrapLoop);
    animation.Play("misnamed", 0);
    UpdateAt(animation, 0.5);
    // Stops the test here if the list has another size, since the next check reads its first
    // entry.
    ASSERT_EQ(animation.GetBoundCurves().size(), 1u);
    // The target is shared with positions, yet the position must stay as it was: a matching kind
    // does not make the float curve a source for it.
    EXPECT_EQ(animation.GetBoundCurves()[0].GetKind(), uint32_t(kBindLocalPosition));
    EXPECT_EQ(go.GetTransform().GetLocalPosition(), Vector3f(1, 2, 3));
}
