/*
 * Tests audio sources and listeners, from their stored settings to the sound that comes out. The
 * usual path is to add a source to a new game object, give it a clip, call StartPlayback and then
 * the manager's UpdateAudio, since a fresh channel stays paused until that update. Mix then
 * renders frames and moves the DSP clock. Its result is interleaved stereo, so frame n has its
 * left sample at 2n and its right one at 2n + 1.
 */
#include "Runtime/Audio/Tests/AudioTestFixture.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"

using namespace AudioTests;

namespace AudioSourceTestsLocal
{
// Frames of a ramp: frame i is (i + 1) / 4096.
std::vector<float> Ramp(unsigned frames)
{
    std::vector<float> out(frames);
    // Frame 0 is 1 / 4096 and not silence, and frame 4095 reaches 1.0. Longer ramps go above full
    // scale, which does not matter to tests that read only the position.
    for (unsigned i = 0; i < frames; ++i)
        out[i] = float(i + 1) / 4096.0f;
    return out;
}

unsigned PositionOf(AudioSource& source)
{
    // Starts at 0, so a channel that gives no position reads the same as one at its first sample.
    unsigned position = 0;
    source.GetChannel().GetPosition(&position, SoundEngine::kUnitSamples);
    return position;
}
} // namespace AudioSourceTestsLocal

using AudioSourceTestsLocal::PositionOf;
using AudioSourceTestsLocal::Ramp;

TEST_F(AudioTest, SourceSettingsAreClampedByTheConsistencyCheck)
{
    NewManager();
    struct Case
    {
        const char* what;
        // Setter and getter are held as functions so that one loop serves all the settings. The
        // getters return float, which holds the integer priority 255 exactly.
        std::function<void(AudioSource&)> set;
        std::function<float(AudioSource&)> get;
        float expected;
    };
    // Each value lies outside its range on one side, so each row proves one bound: volume,
    // priority and Doppler from above, min distance and pan from below.
    const Case cases[] = {
        {"volume", [](AudioSource& s) { s.SetVolume(1.7f); }, [](AudioSource& s) { return s.GetVolume(); }, 1.0f},
        {"priority", [](AudioSource& s) { s.SetPriority(300); }, [](AudioSource& s) { return float(s.GetPriority()); },
         255.0f},
        {"doppler", [](AudioSource& s) { s.SetDopplerLevel(9.0f); }, [](AudioSource& s) { return s.GetDopplerLevel(); },
         5.0f},
        {"min distance", [](AudioSource& s) { s.SetMinDistance(-2.0f); },
         [](AudioSource& s) { return s.GetMinDistance(); }, 0.0f},
        {"pan", [](AudioSource& s) { s.SetPan(-4.0f); }, [](AudioSource& s) { return s.GetPan(); }, -1.0f},
    };
    for (const Case& c : cases)
    {
        // A new source for each row keeps the settings of one row out of the next.
        AudioSource& source = Add<AudioSource>(NewGameObject());
        c.set(source);
        source.CheckConsistency();
        EXPECT_EQ(c.get(source), c.expected) << c.what;
    }
    // Pitch is stored as set and clamped when checked; the distances keep a gap.
    AudioSource& source = Add<AudioSource>(NewGameObject());
    source.SetPitch(-5.0f);
    EXPECT_EQ(source.GetPitch(), -5.0f);
    // With min and max both 0, the check moves max to 1e-6, so that max stays above min.
    source.SetMinDistance(0.0f);
    source.SetMaxDistance(0.0f);
    source.CheckConsistency();
    EXPECT_EQ(source.GetPitch(), -3.0f);
    EXPECT_EQ(source.GetMaxDistance(), 1e-6f);
}

TEST_F(AudioTest, SourceCurvesGetTheirDefaultKeysAtTheirFirstCheck)
{
    NewManager();
    AudioSource& source = Add<AudioSource>(NewGameObject());
    // A curve without keys is what the check fills: the rolloff gets a fall from 1 at time 0 to 0
    // at time 1, the pan level a single key of 1.
    source.GetRolloffCurve().GetKeysForEdit().clear();
    source.GetPanLevelCurve().GetKeysForEdit().clear();
    // This curve is not emptied, because index 0 relies on the key it has from the start.
    source.GetSpreadCurve().GetKeysForEdit()[0].value = 1.5f;
    source.CheckConsistency();
    // Asserted, because keys 0 and 1 are read right after.
    ASSERT_EQ(source.GetRolloffCurve().GetKeyCount(), 2);
    EXPECT_EQ(source.GetRolloffCurve().GetKey(0).time, 0.0f);
    EXPECT_EQ(source.GetRolloffCurve().GetKey(0).value, 1.0f);
    EXPECT_EQ(source.GetRolloffCurve().GetKey(1).time, 1.0f);
    EXPECT_EQ(source.GetRolloffCurve().GetKey(1).value, 0.0f);
    ASSERT_EQ(source.GetPanLevelCurve().GetKeyCount(), 1);
    EXPECT_EQ(source.GetPanLevelCurve().GetKey(0).value, 1.0f);
    EXPECT_EQ(source.GetSpreadCurve().GetKey(0).value, 1.0f) << "a single key above 1 was not clamped";
}

TEST_F(AudioTest, RolloffModesGiveTheirGains)
{
    NewManager();
    struct Case
    {
        int mode;
        float minDistance, maxDistance, scale, distance, gain;
    };
    // The logarithmic gains fit min / (min + scale * (distance - min)): at distance 2 with min 1,
    // scale 1 gives 1 / 2 and scale 2 gives 1 / 3, while inside min the gain stays 1. The linear
    // ones fit (max - distance) / (max - min), so (11 - 6) / 10 = 0.5, and 0 beyond max. Custom
    // reads the curve at distance / max, 250 / 500 = 0.5. An empty range or an unknown mode such
    // as 7 gives 1.
    const Case cases[] = {
        {AudioSource::kRolloffLogarithmic, 1, 500, 1, 2, 0.5f},
        {AudioSource::kRolloffLogarithmic, 1, 500, 1, 0.5f, 1.0f},
        {AudioSource::kRolloffLogarithmic, 1, 500, 2, 2, 1.0f / 3.0f},
        {AudioSource::kRolloffLinear, 1, 11, 1, 6, 0.5f},
        {AudioSource::kRolloffLinear, 1, 11, 1, 20, 0.0f},
        {AudioSource::kRolloffLinear, 3, 3, 1, 20, 1.0f},
        {AudioSource::kRolloffCustom, 1, 500, 1, 250, 0.5f},
        {AudioSource::kRolloffCustom, 0, 0, 1, 250, 1.0f},
        {7, 1, 500, 1, 250, 1.0f},
    };
    for (const Case& c : cases)
    {
        AudioSource& source = Add<AudioSource>(NewGameObject());
        // The check comes first to make sure that the custom curve has its keys. Run after the
        // distances were set, it would widen the pair 0 and 0 to a gap of 1e-6, and that row would
        // no longer test an empty range.
        source.CheckConsistency();
        source.SetRolloffMode(c.mode);
        source.SetMinDistance(c.minDistance);
        source.SetMaxDistance(c.maxDistance);
        EXPECT_NEAR(source.ComputeRolloff(c.distance, c.scale), c.gain, 1e-6)
            << "mode " << c.mode << " distance " << c.distance << " scale " << c.scale;
    }
}

// The sound engine asks the source of a 3D channel for its attenuation; the
// mix carries it.
TEST_F(AudioTest, TheRolloffOfA3DSourceReachesTheMix)
{
    NewManager();
    AudioListener& listener = Add<AudioListener>(NewGameObject("listener"));
    (void)listener;
    GameObject& go = NewGameObject();
    go.QueryComponent<Transform>()->SetPosition(Vector3f(0.0f, 0.0f, 4.0f));
    AudioSource& source = Add<AudioSource>(go);
    // The last argument makes the clip a 3D one; without it the distance would play no part.
    source.SetClip(&MakeClip(std::vector<float>(9600, 0.5f), 1, 48000, true));
    source.StartPlayback(0.0);
    Manager().UpdateAudio();
    std::vector<float> out = Mix(64);
    // Logarithmic at distance 4 with min 1: a quarter; in front: pan 0 at constant power.
    const float expected = 0.5f * 0.25f * float(std::sqrt(0.5));
    // Items 40 and 41 are the left and right samples of frame 20. The value is 0.5 * 0.25 *
    // 0.7071, about 0.0884.
    EXPECT_NEAR(out[40], expected, 2e-4);
    EXPECT_NEAR(out[41], expected, 2e-4);
}

TEST_F(AudioTest, PlayStartsAtTheNextUpdateAndADelayOnTheDSPClock)
{
    NewManager();
    AudioSource& source = Add<AudioSource>(NewGameObject());
    source.SetClip(&MakeClip(std::vector<float>(48000, 0.5f), 1, 48000));
    source.StartPlayback(0.0);
    bool paused = false;
    source.GetChannel().GetPaused(&paused);
    EXPECT_TRUE(paused) << "the channel waits for the manager's update";
    // Even a start without delay is listed among the delayed ones until the update takes it.
    EXPECT_EQ(Manager().CountDelayedStarts(), 1);
    Manager().UpdateAudio();
    source.GetChannel().GetPaused(&paused);
    EXPECT_FALSE(paused);
    EXPECT_NE(Mix(4)[0], 0.0f);

    // Half a second later: the first sound comes 24000 samples after the update.
    source.StopPlayback();
    source.StartPlayback(-0.5);
    Manager().UpdateAudio();
    // Read after the update and before the mix, because the delay counts from the update.
    const uint64_t start = Clock();
    // 25000 frames reach 1000 past the expected start at 0.5 * 48000 = 24000. If no sound came,
    // first would end at 25000 and the check below would fail.
    std::vector<float> out = Mix(25000);
    size_t first = 0;
    while (first < 25000 && out[first * 2] == 0.0f)
        first++;
    // The mix moved the clock by 25000, so Clock() - 25000 is the clock of the first mixed frame.
    EXPECT_EQ(Clock() - 25000 + first, start + 24000);
}

TEST_F(AudioTest, PlayingAPausedSourceResumesAndAPlayingOneRestarts)
{
    NewManager();
    AudioSource& source = Add<AudioSource>(NewGameObject());
    source.SetClip(&MakeClip(Ramp(48000), 1, 48000));
    source.StartPlayback(0.0);
    Manager().UpdateAudio();
    // The clip has the rate of the mix, so 1000 frames move the position by exactly 1000.
    Mix(1000);
    source.PausePlayback();
    // A paused channel does not advance, so these 500 frames leave the position at 1000.
    Mix(500);
    EXPECT_EQ(PositionOf(source), 1000u);
    // The handle is copied so that it can still be compared and queried once the source holds
    // another one.
    SoundEngine::Channel channel = source.GetChannel();
    source.StartPlayback(0.0);
    EXPECT_EQ(source.GetChannel(), channel) << "a paused source got a new channel";
    EXPECT_EQ(PositionOf(source), 1000u);
    EXPECT_TRUE(source.IsPlaybackActive());
    // This call finds the source playing, not paused, and so starts over: a new channel at
    // position 0, while the old handle becomes invalid.
    source.StartPlayback(0.0);
    EXPECT_FALSE(source.GetChannel() == channel) << "a playing source kept its channel";
    bool playing = false;
    EXPECT_EQ(channel.IsPlaying(&playing), SoundEngine::kErrInvalidHandle);
    EXPECT_EQ(PositionOf(source), 0u);
}

TEST_F(AudioTest, StoppingASourceThatNeverPlayedLeavesItUnlisted)
{
    NewManager();
    AudioSource& source = Add<AudioSource>(NewGameObject());
    // Stopping without a channel is allowed and quiet, and neither list may gain the source by it.
    source.StopPlayback();
    EXPECT_FALSE(Manager().IsListedPlaying(source));
    EXPECT_FALSE(Manager().IsListedPaused(source));
    EXPECT_FALSE(source.IsPlaybackActive());
    EXPECT_TRUE(Log().Empty());
}

TEST_F(AudioTest, SetTimeMovesTheStartSampleByTheClipsRate)
{
    NewManager();
    AudioSource& source = Add<AudioSource>(NewGameObject());
    source.SetClip(&MakeClip(Ramp(88200), 1, 22050));
    // 2.5 s at the clip's 22050 Hz is sample 55125, inside the clip's 88200 samples, or 4 s. The
    // rate of the mix plays no part.
    source.SetTime(2.5f);
    EXPECT_EQ(source.GetStartSample(), 55125u);
    source.StartPlayback(0.0);
    // No channel existed when the time was set, so the source had to keep the start sample and
    // hand it to the new channel.
    EXPECT_EQ(PositionOf(source), 55125u);
    // With a channel present the time acts on it at once as well, and a negative time becomes 0.
    source.SetTime(-1.0f);
    EXPECT_EQ(source.GetStartSample(), 0u);
    EXPECT_EQ(PositionOf(source), 0u);
}

TEST_F(AudioTest, PitchSetsTheChannelsFrequencyAndRefusesInfiniteAndNaN)
{
    NewManager();
    AudioSource& source = Add<AudioSource>(NewGameObject());
    source.SetClip(&MakeClip(std::vector<float>(4410, 0.5f), 1, 44100));
    source.StartPlayback(0.0);
    // Reaches the live channel without an update: 44100 * 2 = 88200.
    source.SetPitch(2.0f);
    float frequency = 0.0f;
    source.GetChannel().GetFrequency(&frequency);
    EXPECT_EQ(frequency, 88200.0f);
    // A refused value changes nothing: the pitch stays at 2 and each call leaves its own message.
    // NaN compares false with any bound, so a plain range check would not catch it.
    source.SetPitch(std::numeric_limits<float>::infinity());
    source.SetPitch(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(source.GetPitch(), 2.0f);
    EXPECT_EQ(Log().Count("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!"), 1);
    EXPECT_EQ(Log().Count("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!"), 1);
}

TEST_F(AudioTest, ASourceWithoutClipOrScriptFilterPlaysNothingAndSaysNothing)
{
    NewManager();
    AudioSource& source = Add<AudioSource>(NewGameObject());
    // Having nothing to play is not reported, unlike playing a disabled source in the next test.
    source.StartPlayback(0.0);
    EXPECT_TRUE(source.GetChannel().IsNull());
    EXPECT_TRUE(Log().Empty()) << Log().Last();
}

TEST_F(AudioTest, ADisabledSourceRefusesToPlay)
{
    NewManager();
    AudioSource& source = Add<AudioSource>(NewGameObject());
    source.SetClip(&MakeClip(std::vector<float>(480, 0.5f), 1, 48000));
    // Disabled with its clip already set, so the refusal comes from the disabled state alone.
    source.SetEnabled(false);
    source.StartPlayback(0.0);
    EXPECT_TRUE(source.GetChannel().IsNull());
    EXPECT_EQ(Log().Count("Can not play a disabled audio source"), 1);
}

TEST_F(AudioTest, ASourcePlaysOnAwakeWhenItIsEnabledAndStopsWhenDisabled)
{
    NewManager();
    GameObject& go = NewGameObject();
    AudioSource& source = Add<AudioSource>(go);
    EXPECT_TRUE(source.GetChannel().IsNull()) << "no clip yet";
    // Disabled while the clip is set, so that enabling is what starts the sound. The test never
    // calls StartPlayback and relies on play-on-awake being on by default.
    source.SetEnabled(false);
    source.SetClip(&MakeClip(std::vector<float>(4800, 0.5f), 1, 48000));
    source.SetEnabled(true);
    EXPECT_FALSE(source.GetChannel().IsNull());
    EXPECT_TRUE(Manager().IsListedPlaying(source));
    // One call stops the sound, drops the channel and takes the source off the playing list.
    source.SetEnabled(false);
    EXPECT_TRUE(source.GetChannel().IsNull());
    EXPECT_FALSE(Manager().IsListedPlaying(source));
}

// The listener's filters act on effect sounds only; the manager volume on all.
TEST_F(AudioTest, BypassingListenerEffectsSkipsTheListenersFiltersButNotTheVolume)
{
    for (bool bypass : {false, true})
    {
        AudioManager& manager = NewManager();
        // Set on a running manager, so it has to act on the existing groups.
        manager.SetVolume(0.5f);
        GameObject& listenerObject = NewGameObject("listener");
        Add<AudioListener>(listenerObject);
        AudioDistortionFilter& distortion = Add<AudioDistortionFilter>(listenerObject);
        distortion.SetDistortionLevel(0.9f);
        distortion.Update();
        listenerObject.QueryComponent<AudioListener>()->ApplyFilters();
        AudioSource& source = Add<AudioSource>(NewGameObject());
        source.SetBypassListenerEffects(bypass);
        // Panned fully left, the sample reaches the left side without the constant-power factor of
        // a centred sound.
        source.SetPan(-1.0f);
        source.SetClip(&MakeClip(std::vector<float>(4800, 0.25f), 1, 48000));
        source.StartPlayback(0.0);
        manager.UpdateAudio();
        // Index 20 is the left sample of frame 10.
        const float left = Mix(16)[20];
        // k is 1.8 / 0.1 = 18 and x is 0.125, so the filter gives 19 * 0.125 / (1 + 18 * 0.125) =
        // 2.375 / 3.25, about 0.731. With the volume applied after the filter it would be about
        // 0.432, so the value also fixes the order of the two.
        const float k = 2.0f * 0.9f / (1.0f - 0.9f);
        const float x = 0.25f * 0.5f;
        // Distortion after the volume group when it applies: "FX_IgnoreVol" holds it.
        const float expected = bypass ? x : (1.0f + k) * x / (1.0f + k * x);
        EXPECT_NEAR(left, expected, 2e-4) << (bypass ? "bypassing" : "through the listener's filter");
    }
}

TEST_F(AudioTest, TheFiltersOfTheSourcesObjectRunInItsWetGroupUnlessBypassed)
{
    for (bool bypass : {false, true})
    {
        NewManager();
        GameObject& go = NewGameObject();
        AudioSource& source = Add<AudioSource>(go);
        AudioDistortionFilter& distortion = Add<AudioDistortionFilter>(go);
        distortion.SetDistortionLevel(0.5f);
        distortion.Update();
        source.SetBypassEffects(bypass);
        source.SetPan(-1.0f);
        source.SetClip(&MakeClip(std::vector<float>(4800, 0.25f), 1, 48000));
        source.StartPlayback(0.0);
        Manager().UpdateAudio();
        const float left = Mix(16)[20];
        // Follows from the level 0.5: 2 * 0.5 / (1 - 0.5) = 2. The filter then gives 3 * 0.25 /
        // 1.5 = 0.5, twice the bypassed 0.25.
        const float k = 2.0f;
        const float expected = bypass ? 0.25f : (1.0f + k) * 0.25f / (1.0f + k * 0.25f);
        EXPECT_NEAR(left, expected, 2e-4) << (bypass ? "bypassing" : "through the filter");
    }
}

// A destroyed source takes its channel with it, so the sound engine never
// calls back with a source that is gone.
TEST_F(AudioTest, ADestroyedSourceStopsItsChannelAndClearsItsUserData)
{
    NewManager();
    GameObject& go = NewGameObject();
    AudioSource& source = Add<AudioSource>(go);
    source.SetClip(&MakeClip(std::vector<float>(48000, 0.5f), 1, 48000, true));
    source.StartPlayback(0.0);
    Manager().UpdateAudio();
    // Copied out, since the source and its own handle are gone after Destroy.
    SoundEngine::Channel channel = source.GetChannel();
    ASSERT_EQ(AudioSource::FromChannel(channel), &source);
    Destroy(source);
    bool playing = false;
    EXPECT_EQ(channel.IsPlaying(&playing), SoundEngine::kErrInvalidHandle);
    // Called by hand with the dead channel: there is no source behind it any more, and the answer
    // is a gain of 0.
    EXPECT_EQ(AudioSource::RolloffCallback(channel, 3.0f), 0.0f);
    // A destroyed source left in a list would be touched by this update; the count of 0 shows that
    // it was taken off.
    Manager().UpdateAudio();
    EXPECT_EQ(Manager().CountPlayingSources(), 0);
}

TEST_F(AudioTest, TheSourceRoundTripsByteForByteInItsLayout)
{
    NewManager();
    AudioSource& source = Add<AudioSource>(NewGameObject());
    // Makes sure that the curves have their default keys, on which the count of 2 at offset 64
    // depends.
    source.CheckConsistency();
    source.SetVolume(0.5f);
    source.SetPitch(1.5f);
    source.SetLoop(true);
    source.SetPriority(7);
    source.SetMaxDistance(40.0f);
    source.SetPan(0.25f);
    source.SetRolloffMode(2);
    source.SetBypassReverbZones(true);
    // Adds a second key to the default one, so the copy has to bring back a curve that differs
    // from a new source's.
    source.GetPanLevelCurve().AddKey(Keyframe(1.0f, 0.5f));
    std::vector<uint8_t> bytes;
    WriteObjectToVector(source, bytes);
    auto at = [&bytes](size_t offset)
    {
        int32_t v;
        std::memcpy(&v, &bytes[offset], 4);
        return v;
    };
    // The component's game object (8), enabled + padding, clip (8),
    // play-on-awake + padding, volume, pitch, loop, mute + padding, priority ...
    EXPECT_EQ(bytes[8], 1);
    EXPECT_EQ(bytes[20], 1);
    EXPECT_EQ(bytes[32], 1) << "loop";
    EXPECT_EQ(at(36), 7) << "priority";
    EXPECT_EQ(at(56), 2) << "rolloff mode";
    // The mode ends at 60 and single bytes follow, this one being the third. The curve's key count
    // then starts at the next multiple of 4, which is 64.
    EXPECT_EQ(bytes[62], 1) << "bypass reverb zones";
    EXPECT_EQ(at(64), 2) << "rolloff curve keys";
    AudioSource& copy = Add<AudioSource>(NewGameObject());
    ASSERT_TRUE(ReadObjectFromVector(copy, bytes));
    std::vector<uint8_t> again;
    WriteObjectToVector(copy, again);
    // Equality of the whole buffers includes the game object reference in the first 8 bytes,
    // although the copy was added to another object.
    EXPECT_EQ(again, bytes);
    EXPECT_EQ(copy.GetPanLevelCurve().GetKeyCount(), 2);
    TypeTree tree;
    GenerateTypeTree(copy, tree);
    EXPECT_EQ(tree.m_Type, "AudioSource");
    EXPECT_EQ(tree.m_Version, 3);
    // Without this flag a missing or renamed curve would skip the checks inside the loop and the
    // test would still pass.
    bool sawCurve = false;
    for (const auto& child : tree.m_Children)
        if (child->m_Name == "rolloffCustomCurve")
        {
            sawCurve = true;
            EXPECT_EQ(child->m_Type, "AnimationCurve");
            ASSERT_EQ(child->m_Children.size(), 3u);
            EXPECT_EQ(child->m_Children[0]->m_Name, "m_Curve");
            EXPECT_EQ(child->m_Children[1]->m_Name, "m_PreInfinity");
        }
    EXPECT_TRUE(sawCurve);
}

TEST_F(AudioTest, ListenerAttributesFollowItsStepAndItsTransform)
{
    NewManager();
    Host().inverseDelta = 50.0f;
    GameObject& go = NewGameObject("listener");
    AudioListener& listener = Add<AudioListener>(go);
    // Records the origin as the last position. The velocity is the move since then times the
    // inverse step, (1 - 0) * 50.
    listener.Update();
    EXPECT_EQ(listener.GetVelocityUpdateMode(), 2);
    go.QueryComponent<Transform>()->SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    // A 3D source at the listener's right hears the velocity as Doppler.
    GameObject& sourceObject = NewGameObject();
    sourceObject.QueryComponent<Transform>()->SetPosition(Vector3f(11.0f, 0.0f, 0.0f));
    AudioSource& source = Add<AudioSource>(sourceObject);
    source.SetClip(&MakeClip(std::vector<float>(48000, 0.5f), 1, 48000, true));
    source.StartPlayback(0.0);
    // The listener's own Update is not called again; the manager's update moves it, which is why
    // its last position is 1 afterwards.
    Manager().UpdateAudio();
    float pan = 0.0f, doppler = 0.0f;
    source.GetChannel().Get3DState(nullptr, &pan, &doppler);
    EXPECT_NEAR(pan, 1.0f, 1e-5);
    // The listener moved 1 unit towards the source in a 0.02 s step: 50 units/s.
    EXPECT_NEAR(doppler, (340.0f + 50.0f) / 340.0f, 1e-4);
    EXPECT_EQ(listener.GetLastPosition().x, 1.0f);
}

TEST_F(AudioTest, AListenerUnderARigidBodyMovesOnlyInFixedSteps)
{
    NewManager();
    GameObject& parent = NewGameObject("body");
    AddComponentOfClass(parent, 54);
    GameObject& go = NewGameObject("listener");
    go.QueryComponent<Transform>()->SetParent(parent.QueryComponent<Transform>());
    AudioListener& listener = Add<AudioListener>(go);
    // Moved after the listener was added, so the position it remembers, 0, differs from the new
    // one and a wrong update would show.
    go.QueryComponent<Transform>()->SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
    // In mode 1 the frame update leaves the position to FixedUpdate, so that a move is measured
    // over one kind of step only.
    listener.Update();
    EXPECT_EQ(listener.GetVelocityUpdateMode(), 1);
    EXPECT_EQ(listener.GetLastPosition().x, 0.0f) << "a frame update moved it";
    listener.FixedUpdate();
    EXPECT_EQ(listener.GetLastPosition().x, 3.0f);
}

TEST_F(AudioTest, TheDeviceCallbackSelectsTheDefaultDevice)
{
    NewManager();
    // A callback of a type other than the device change must answer kOK as well.
    EXPECT_EQ(OnDefaultAudioDeviceChanged(System(), 1), SoundEngine::kOK);
    EXPECT_EQ(OnDefaultAudioDeviceChanged(System(), SoundEngine::kSystemCallbackDeviceListChanged), SoundEngine::kOK);
    // Starts at -1, so a 0 read back must have been written by GetDriver.
    int driver = -1;
    System()->GetDriver(&driver);
    EXPECT_EQ(driver, 0);
    // After the two direct calls the change is simulated in the engine itself, and the Update that
    // follows must pass without an error or a message.
    System()->SimulateDeviceListChange();
    EXPECT_EQ(System()->Update(), SoundEngine::kOK);
    EXPECT_TRUE(Log().Empty()) << Log().Last();
}
