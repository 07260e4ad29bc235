/*
 * Drives the Animation component through game objects and checks when its states are built, how
 * play, cross-fade and queue calls change them, which update list it is on and how it is stored
 * and synced. A typical test makes straight-line clips with LineClip, attaches them with
 * AddAnimation, starts one, moves the clock with UpdateAt and reads the sampled pose back as a
 * local x position. Times given to UpdateAt are points on the clock, not steps, so an expected x
 * follows from the time since the state was started. Where a test sets m_Clock.time itself,
 * another call does the sampling or takes the time, such as a pass over the update lists or a
 * renderer coming into view.
 */
#include "Runtime/Animation/Tests/AnimationTestSupport.h"

#include "Runtime/Animation/AnimationStateNetworkProvider.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"
#include "Runtime/TestSupport/TypeTreeMatcher.h"

using namespace AnimationTests;

namespace
{
// The transform changes only when a clip is sampled, so after a play call this still gives the old
// pose until an update has run.
float XOf(GameObject& go)
{
    return go.GetTransform().GetLocalPosition().x;
}

// Names come in the order of the component's own list, which sampling may re-sort. Reading that
// list builds nothing, so the result is empty until a lookup or a play call has built the states.
std::vector<std::string> StateNames(const Animation& animation)
{
    std::vector<std::string> names;
    for (const AnimationState* state : animation.GetStates())
        names.push_back(state->GetName());
    return names;
}
} // namespace

// Adds nothing to its base and only gives the suite its name. The test framework constructs a new
// fixture object for each test, and the expected values below count on a clock that starts at 0.
class AnimationComponent : public AnimationSceneTest
{
};

TEST_F(AnimationComponent, StatesAreBuiltOnFirstNeedAndOnlyForLegacyClips)
{
    GameObject& empty = NewGameObject("empty");
    Animation& none = AddAnimation(empty, {});
    EXPECT_EQ(none.GetStateCount(), 0);
    EXPECT_FALSE(none.GetUpdateNode().IsLinked()) << "a component without states is on no update list";
    EXPECT_FALSE(none.IsPlaying());

    AnimationClip& animator = NewClip("driven");
    animator.SetAnimationType(AnimationClip::kGeneric);
    GameObject& go = NewGameObject("door");
    // Three entries, of which one can become a state: a legacy clip, a generic clip and an empty
    // slot.
    Animation& animation = AddAnimation(go, {&LineClip("Open", 0, 1, 0, 1), &animator, nullptr});
    EXPECT_TRUE(animation.GetStates().empty());
    EXPECT_FALSE(animation.IsPlaying()) << "asking whether it plays builds nothing";
    EXPECT_TRUE(animation.GetStates().empty());
    // The capture must exist before the lookup below, because building the states is what logs the
    // complaint about the generic clip.
    PreLogCapture logs;
    ASSERT_NE(animation.GetState("Open"), nullptr) << "a lookup builds the states";
    EXPECT_EQ(animation.GetStateCount(), 1) << "a clip for the Animator and a missing clip get no state";
    EXPECT_EQ(CountLogs(logs, "The AnimationClip 'driven' used by the Animation component 'door' must be marked as "
                              "Legacy."),
              1);
    EXPECT_TRUE(animation.GetUpdateNode().IsLinked());
}

TEST_F(AnimationComponent, PlayingAStoppedStateStartsItFromZeroAndStopsTheOthersOfItsLayer)
{
    GameObject& go = NewGameObject("lift");
    // The arguments after the name are start time, stop time, first value and last value: Up runs
    // x from 0 to 2 in two seconds and Down runs it back from 2 to 0. The opposite slopes let x
    // tell which clip is playing and how far it has got.
    AnimationClip& up = LineClip("Up", 0, 2, 0, 2);
    AnimationClip& down = LineClip("Down", 0, 2, 2, 0);
    Animation& animation = AddAnimation(go, {&up, &down}, kWrapLoop);
    animation.Play("Up", Animation::kStopSameLayer);
    UpdateAt(animation, 0.5);
    EXPECT_FLOAT_EQ(XOf(go), 0.5f);
    animation.Play("Up", Animation::kStopSameLayer);
    EXPECT_DOUBLE_EQ(animation.GetState("Up")->GetTime(), 0.5) << "a playing state keeps its time";

    // Down starts while the clock reads 0.5. At 1.0 it has run for 0.5 s, so x is 2 - 0.5 = 1.5;
    // had it taken over Up's time it would be at 1.0 s, with x = 1.0.
    animation.Play("Down", Animation::kStopSameLayer);
    EXPECT_FALSE(animation.GetState("Up")->GetEnabled());
    EXPECT_EQ(animation.GetState("Up")->GetWeight(), 0.0f);
    UpdateAt(animation, 1.0);
    EXPECT_FLOAT_EQ(XOf(go), 1.5f) << "Down plays from its start";
    // Up was stopped at 0.5 s and starts again at clock 1.0, so at 1.25 its x is 0.25. Resuming
    // from the old time would give 0.75.
    animation.Play("Up", Animation::kStopAll);
    UpdateAt(animation, 1.25);
    EXPECT_FLOAT_EQ(XOf(go), 0.25f) << "a stopped state starts again at 0";
}

TEST_F(AnimationComponent, AnUnknownNameIsReportedAndPlayStillSucceeds)
{
    GameObject& go = NewGameObject("door");
    Animation& animation = AddAnimation(go, {&LineClip("Open", 0, 1, 0, 1)});
    PreLogCapture logs;
    // The result is true even though nothing starts, so a caller can't use it to find out whether
    // the name exists. The log entry, which carries the component's instance ID, is the only sign
    // checked here.
    EXPECT_TRUE(animation.Play("Shut", Animation::kStopSameLayer));
    ASSERT_EQ(logs.Count(), 1u);
    EXPECT_EQ(logs.Entries()[0].message,
              "The animation state Shut could not be played because it couldn't be found!\nPlease attach an animation "
              "clip with the name 'Shut' or call this function only for existing animations.");
    EXPECT_EQ(logs.Entries()[0].instanceID, animation.GetInstanceID());
    EXPECT_FALSE(animation.IsPlaying());
}

TEST_F(AnimationComponent, TheFrameAClipEndsSamplesItsStopAndNothingPlaysAfterwards)
{
    GameObject& go = NewGameObject("door");
    // The clip climbs from 0 to 3 in one second, so x is three times the clip time.
    Animation& animation = AddAnimation(go, {&LineClip("Open", 0, 1, 0, 3)}, kWrapOnce);
    animation.Play("Open", Animation::kStopSameLayer);
    UpdateAt(animation, 0.5);
    EXPECT_FLOAT_EQ(XOf(go), 1.5f);
    EXPECT_TRUE(animation.IsPlaying());
    // The clock is 0.2 s past the end of the clip. The time is held at the stop, giving 3.0 rather
    // than 3.6, and the pose has to be written before the state is switched off, or x would stay
    // at 1.5.
    UpdateAt(animation, 1.2);
    EXPECT_FLOAT_EQ(XOf(go), 3.0f) << "the last frame shows the clip at its stop time";
    EXPECT_FALSE(animation.IsPlaying()) << "and the state has stopped in that frame";
    UpdateAt(animation, 1.4);
    EXPECT_FLOAT_EQ(XOf(go), 3.0f);
}

TEST_F(AnimationComponent, CrossFadesMoveTheWeightsAndEndWithTheOthersStopped)
{
    GameObject& go = NewGameObject("blend");
    // A holds x at 0 and B holds it at 10 for their whole length, so clip time has no effect and x
    // is ten times B's share of the weight.
    Animation& animation = AddAnimation(go, {&LineClip("A", 0, 10, 0, 0), &LineClip("B", 0, 10, 10, 10)}, kWrapLoop);
    animation.Play("A", Animation::kStopSameLayer);
    UpdateAt(animation, 0.1);
    AnimationState& a = *animation.GetState("A");
    AnimationState& b = *animation.GetState("B");
    // The fade starts at clock 0.1 and lasts 0.5 s. At 0.35 it is half done, so both weights are
    // 0.5 and x is 0.5 * 0 + 0.5 * 10 = 5; by 0.7 it is over.
    animation.CrossFade(b, 0.5f, Animation::kStopSameLayer, true);
    EXPECT_TRUE(b.GetEnabled());
    UpdateAt(animation, 0.35);
    EXPECT_NEAR(a.GetWeight(), 0.5f, 1e-5f);
    EXPECT_NEAR(b.GetWeight(), 0.5f, 1e-5f);
    EXPECT_NEAR(XOf(go), 5.0f, 1e-4f) << "two states of one layer count by their weights";
    UpdateAt(animation, 0.7);
    EXPECT_FALSE(a.GetEnabled()) << "a faded-out state stops";
    EXPECT_FLOAT_EQ(b.GetWeight(), 1.0f);
    EXPECT_NEAR(XOf(go), 10.0f, 2e-3f) << "A's final sample counts next to nothing beside B";
    // One more update is needed for an exact 10: the frame that ended the fade still mixed in a
    // last sample of A, hence the wider tolerance above.
    UpdateAt(animation, 0.8);
    EXPECT_FLOAT_EQ(XOf(go), 10.0f);
}

TEST_F(AnimationComponent, PlayModeOneQueuesACloneAndLeavesTheNamedStateAlone)
{
    GameObject& go = NewGameObject("queue");
    // B's values, 5 to 6, don't overlap A's 0 to 1, so x shows which of the two is being sampled.
    Animation& animation = AddAnimation(go, {&LineClip("A", 0, 1, 0, 1), &LineClip("B", 0, 1, 5, 6)}, kWrapOnce);
    animation.Play("A", Animation::kStopSameLayer);
    // Queueing adds the clone to the state list at once, though it stays disabled until its turn.
    // The list therefore has three entries while B itself is untouched.
    animation.Play("B", Animation::kQueueBehind);
    EXPECT_FALSE(animation.GetState("B")->GetEnabled());
    ASSERT_EQ(animation.GetQueueLength(), 1);
    EXPECT_EQ(StateNames(animation), (std::vector<std::string>{"A", "B", "B - Queued Clone"}));
    UpdateAt(animation, 0.5);
    EXPECT_EQ(animation.GetQueueLength(), 1) << "the clone waits while A has time left";
    UpdateAt(animation, 1.1);
    EXPECT_EQ(animation.GetQueueLength(), 0) << "A ended: the clone starts";
    AnimationState* clone = animation.GetState("B - Queued Clone");
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->GetEnabled());
    EXPECT_FALSE(animation.GetState("B")->GetEnabled());
    // The clone started in the update at 1.1, not at 1.0 when A ran out, so at 1.5 it has played
    // 0.4 s and x is 5 + 0.4.
    UpdateAt(animation, 1.5);
    EXPECT_FLOAT_EQ(XOf(go), 5.4f);
    // At 2.3 the clone has run 1.2 s of a one-second clip and stops. The update at 2.4 follows so
    // that the stopped clone has been removed by the time the list is checked.
    UpdateAt(animation, 2.3);
    UpdateAt(animation, 2.4);
    EXPECT_EQ(animation.GetState("B - Queued Clone"), nullptr) << "a clone goes once it has stopped";
    EXPECT_EQ(animation.GetStateCount(), 2);
}

// Queue entries are judged one by one, not strictly first in, first out. An entry starts once the
// time left in the playing state is no longer than its own fade.
TEST_F(AnimationComponent, AQueueEntryWithALongerFadeMayStartFirst)
{
    GameObject& go = NewGameObject("queue");
    Animation& animation = AddAnimation(
        go, {&LineClip("A", 0, 2, 0, 1), &LineClip("Short", 0, 1, 0, 1), &LineClip("Long", 0, 1, 0, 1)}, kWrapOnce);
    animation.Play("A", Animation::kStopSameLayer);
    animation.Queue(*animation.GetState("Short"), false, Animation::kStopSameLayer, 0.2f);
    animation.Queue(*animation.GetState("Long"), false, Animation::kStopSameLayer, 0.7f);
    // A lasts 2 s, so 0.6 s remain at 1.4. That is within Long's 0.7 s fade but still more than
    // Short's 0.2 s, so Short waits although it was queued first.
    UpdateAt(animation, 1.4);
    ASSERT_EQ(animation.GetQueueLength(), 1) << "0.6 s left: only the entry with a 0.7 s fade starts";
    EXPECT_TRUE(animation.GetState("Long - Queued Clone")->GetEnabled());
    EXPECT_FALSE(animation.GetState("Short - Queued Clone")->GetEnabled());
}

TEST_F(AnimationComponent, PlayingAnotherStateClearsTheQueuedClonesOfItsLayer)
{
    GameObject& go = NewGameObject("queue");
    Animation& animation = AddAnimation(go, {&LineClip("A", 0, 1, 0, 1), &LineClip("B", 0, 1, 0, 1)}, kWrapOnce);
    animation.Play("A", Animation::kStopSameLayer);
    animation.Play("B", Animation::kQueueBehind);
    // A is already playing, yet playing it again still empties the queue. The queue entry goes at
    // once, while the clone's state object lasts until the next update.
    animation.Play("A", Animation::kStopSameLayer);
    EXPECT_EQ(animation.GetQueueLength(), 0);
    UpdateAt(animation, 0.1);
    EXPECT_EQ(animation.GetState("B - Queued Clone"), nullptr) << "its clone is destroyed at the next update";
}

TEST_F(AnimationComponent, ACrossFadeToAStateOfAnotherComponentChangesNothing)
{
    Animation& first = AddAnimation(NewGameObject("first"), {&LineClip("A", 0, 1, 0, 1)});
    Animation& second = AddAnimation(NewGameObject("second"), {&LineClip("B", 0, 1, 0, 1)});
    first.Play("A", Animation::kStopSameLayer);
    PreLogCapture logs;
    // Even with kStopAll the foreign state must be rejected before anything is stopped; otherwise
    // A would be disabled and nothing would take its place.
    first.CrossFade(*second.GetState("B"), 0.3f, Animation::kStopAll, true);
    EXPECT_EQ(CountLogs(logs, "The animation state B could not be played because it is not attached to the animation "
                              "component!"),
              1);
    EXPECT_TRUE(first.GetState("A")->GetEnabled());
    EXPECT_FALSE(second.GetState("B")->GetEnabled());
    // Queue makes the same ownership check and reports it by returning null instead of a clone, so
    // its result needs testing before use.
    EXPECT_EQ(first.Queue(*second.GetState("B"), false, 0, 0), nullptr);
}

TEST_F(AnimationComponent, TheUpdateListsFollowTheFixedFlagAndEachPassUpdatesItsComponentsOnce)
{
    AnimationUpdateLists& lists = *GetAnimationUpdateLists();
    GameObject& framed = NewGameObject("framed");
    GameObject& fixed = NewGameObject("fixed");
    Animation& frame = AddAnimation(framed, {&LineClip("Move", 0, 10, 0, 10)}, kWrapLoop);
    Animation& physics = AddAnimation(fixed, {&LineClip("Move", 0, 10, 0, 10)}, kWrapLoop);
    // The flag is set before Play, so the component is expected on the fixed list alone.
    physics.SetAnimatePhysics(true);
    frame.Play("Move", 0);
    physics.Play("Move", 0);
    EXPECT_TRUE(lists.Contains(frame, false));
    EXPECT_TRUE(lists.Contains(physics, true));
    EXPECT_FALSE(lists.Contains(physics, false));

    m_Clock.time = 0.5;
    m_Clock.inFixedStep = true;
    lists.Update();
    EXPECT_FLOAT_EQ(XOf(fixed), 0.5f) << "a fixed step updates the fixed list";
    EXPECT_FLOAT_EQ(XOf(framed), 0.0f);
    // A second fixed pass at 0.75, then a frame pass at 1.0. The fixed object stays at 0.75 and
    // the framed one jumps from 0 to 1.0, so neither kind of pass touches the other list.
    m_Clock.time = 0.75;
    lists.Update();
    m_Clock.inFixedStep = false;
    m_Clock.time = 1.0;
    lists.Update();
    EXPECT_FLOAT_EQ(XOf(fixed), 0.75f);
    EXPECT_FLOAT_EQ(XOf(framed), 1.0f);

    frame.SetEnabled(false);
    EXPECT_FALSE(lists.Contains(frame, false)) << "a disabled component leaves its list";
    frame.SetEnabled(true);
    EXPECT_TRUE(lists.Contains(frame, false));
}

TEST_F(AnimationComponent, ComponentsCulledByRenderersAnimateOnlyWhileARendererShows)
{
    GameObject& go = NewGameObject("shown");
    std::string error;
    Renderer& renderer = *static_cast<Renderer*>(AddComponent(go, ClassID(MeshRenderer), &error));
    Animation& animation = AddAnimation(go, {&LineClip("Move", 0, 10, 0, 10)}, kWrapLoop);
    animation.SetCullingType(Animation::kCullingBasedOnRenderers);
    animation.Play("Move", 0);
    ASSERT_EQ(animation.GetCullingRenderers().size(), 1u);
    EXPECT_FALSE(animation.GetUpdateNode().IsLinked()) << "nothing shows: no updates";
    // The clock moves to 2.0 without any update pass, so an x of 2.0 can only come from the
    // renderer's visibility call sampling by itself. The clip's time has gone on while the
    // component was off the lists.
    m_Clock.time = 2.0;
    renderer.RendererBecameVisible();
    EXPECT_TRUE(animation.GetUpdateNode().IsLinked());
    EXPECT_FLOAT_EQ(XOf(go), 2.0f) << "coming into view shows the current pose at once";
    renderer.RendererBecameInvisible();
    EXPECT_FALSE(animation.GetUpdateNode().IsLinked());

    GameObject& bare = NewGameObject("bare");
    Animation& unseen = AddAnimation(bare, {&LineClip("Move", 0, 10, 0, 10)});
    unseen.SetCullingType(Animation::kCullingBasedOnRenderers);
    unseen.Play("Move", 0);
    EXPECT_FALSE(unseen.GetUpdateNode().IsLinked()) << "without renderers never visible, never updated";
}

TEST_F(AnimationComponent, DeactivatingForALevelLoadLeavesStatesPlaying)
{
    GameObject& go = NewGameObject("door");
    Animation& animation = AddAnimation(go, {&LineClip("Open", 0, 1, 0, 1)});
    animation.Play("Open", 0);
    // The normal deactivation has to come second: it stops the states, and the level-load case
    // needs one still playing.
    animation.Deactivate(DeactivateOperation(1));
    EXPECT_TRUE(animation.IsPlaying());
    animation.Deactivate(kNormalDeactivate);
    EXPECT_FALSE(animation.IsPlaying());
}

TEST_F(AnimationComponent, TheDefaultClipPlaysWhenTheLoadedComponentAwakes)
{
    GameObject& go = NewGameObject("auto");
    AnimationClip& clip = LineClip("Idle", 0, 1, 0, 1);
    Animation& animation = AddAnimation(go, {&clip});
    // The default clip is also in the clip list, which is what lets it play on awake; the second
    // half sets one that isn't.
    animation.SetClip(&clip);
    animation.AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_TRUE(animation.IsPlaying());

    Animation& without = AddAnimation(NewGameObject("other"), {&LineClip("Walk", 0, 1, 0, 1)});
    without.SetClip(&NewClip("elsewhere"));
    PreLogCapture logs;
    // Unlike Play with an unknown name, this returns false when there is nothing to play, and it
    // logs a plain message rather than an error.
    EXPECT_FALSE(without.PlayDefault(Animation::kStopAll));
    ASSERT_EQ(logs.Count(), 1u);
    EXPECT_EQ(logs.Entries()[0].message, "Default clip could not be found in attached animations list.");
    EXPECT_EQ(logs.Entries()[0].mode, unsigned(kLog));
}

TEST_F(AnimationComponent, ItsFieldsTravelInOrderAndOldCullingTypesReadAsRendererCulling)
{
    GameObject& go = NewGameObject("stored");
    AnimationClip& clip = LineClip("Open", 0, 1, 0, 1);
    // The same clip is listed twice on purpose: the copy must come back with two entries, so
    // duplicates survive storing.
    Animation& animation = AddAnimation(go, {&clip, &clip});
    animation.SetClip(&clip);
    animation.SetWrapMode(kWrapLoop);
    animation.SetAnimatePhysics(true);
    TypeTree tree;
    GenerateTypeTree(animation, tree);
    EXPECT_EQ(tree.m_Version, 3);
    // The stored data follows this order, so a field that is moved, renamed or given another type
    // shows up here.
    EXPECT_EQ(TestSupport::TypeTreeFields(tree),
              (std::vector<std::string>{"m_GameObject:PPtr<GameObject>", "m_Enabled:UInt8",
                                        "m_Animation:PPtr<AnimationClip>", "m_Animations:vector", "m_WrapMode:int",
                                        "m_PlayAutomatically:bool", "m_AnimatePhysics:bool", "m_CullingType:int"}));

    // The culling type is the last field, a four-byte int, so its low byte sits four from the end
    // of the buffer. A field added after it would make the patch below hit something else.
    std::vector<uint8_t> bytes;
    WriteObjectToVector(animation, bytes, kIgnoreObjectLinks);
    // Culling type 3 of older data.
    bytes[bytes.size() - 4] = 3;
    Animation& copy = AddAnimation(NewGameObject("copy"), {});
    ASSERT_TRUE(ReadObjectFromVector(copy, bytes, kIgnoreObjectLinks));
    EXPECT_EQ(copy.GetCullingType(), Animation::kCullingBasedOnRenderers);
    EXPECT_EQ(copy.GetClips().size(), 2u);
    EXPECT_EQ(copy.GetClip().GetInstanceID(), clip.GetInstanceID());
    EXPECT_TRUE(copy.GetAnimatePhysics());
    EXPECT_EQ(copy.GetWrapMode(), kWrapLoop);
}

TEST_F(AnimationComponent, TheNetworkProviderExchangesOneRecordPerState)
{
    GameObject& go = NewGameObject("synced");
    Animation& animation = AddAnimation(go, {&LineClip("A", 0, 2, 0, 1), &LineClip("B", 0, 2, 0, 1)}, kWrapLoop);
    const AnimationStateNetworkProvider provider;
    EXPECT_EQ(provider.GetStateCount(animation), 2) << "asking builds the states";
    // Each record holds enabled, weight and time, in that order. They are written in list order,
    // which at this point is still A, then B.
    AnimationStateNetworkRecord records[2] = {{true, 0.75f, 1.25f}, {false, 0.25f, 0.5f}};
    m_Clock.time = 3.0;
    provider.WriteStates(animation, records, 2);
    AnimationState& a = *animation.GetState("A");
    EXPECT_TRUE(a.GetEnabled());
    EXPECT_FLOAT_EQ(a.GetWeight(), 0.75f);
    EXPECT_DOUBLE_EQ(a.GetTime(), 1.25);
    EXPECT_FALSE(animation.GetState("B")->GetEnabled());
    // A was set to 1.25 at clock 3.0, so 0.25 s later it is at 1.5.
    UpdateAt(animation, 3.25);
    EXPECT_DOUBLE_EQ(a.GetTime(), 1.5) << "enabling stamped the state with the clock's time";
    // The records follow the list, which sampling has sorted (names descending: B before A).
    ASSERT_EQ(StateNames(animation), (std::vector<std::string>{"B", "A"}));
    // After the sort, index 0 is B and index 1 is A, the reverse of the order used for writing.
    // Records carry no name, so an index only has meaning together with the current list order.
    AnimationStateNetworkRecord read[2] = {};
    provider.ReadStates(animation, read, 2);
    EXPECT_FALSE(read[0].enabled);
    EXPECT_FLOAT_EQ(read[0].weight, 0.25f);
    EXPECT_TRUE(read[1].enabled);
    EXPECT_FLOAT_EQ(read[1].time, 1.5f);
}
