/*
 * Renders short stretches of audio on a sound system that the test drives by hand and compares
 * samples, voice positions and handle results with values worked out beside them. The usual path
 * is to build a sound from raw frames, start it on a Channel, change its settings, then pull
 * interleaved stereo frames with Mix. Time moves by the frames the test asks for, so settings made
 * between Play and Mix hold from the first frame mixed. Tests that place a source or listener call
 * Update before they read the 3D state or mix. The later tests run one setup on two systems, with
 * the output kept on one and dropped on the other, and require the same state or samples from
 * both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "Host/SoundEngine/Internal/SystemImpl.h"
#include "Host/SoundEngine/Tests/SoundTestSupport.h"

using namespace SoundEngine;
using SoundTestSupport::MakeRawSound;
using SoundTestSupport::ManualSystem;
using SoundTestSupport::Ramp;

namespace MixerTestsLocal
{
// Index of the first frame whose left sample is not zero, or -1.
long FirstSound(const std::vector<float>& stereo)
{
    for (size_t i = 0; i < stereo.size() / 2; ++i)
        if (stereo[i * 2] != 0.0f)
            return long(i);
    // A caller that adds the clock offset of 100 gets 99 for silent output. That is below each
    // start time it compares with, so silence fails the test as well.
    return -1;
}

// Slot -1 leaves the choice of slot to the system; tests that need a given slot call PlaySound
// themselves. The result is checked with EXPECT because the ASSERT macros return without a value
// and so need a void function.
Channel Play(System* system, Sound* sound, bool paused = false)
{
    Channel channel;
    EXPECT_EQ(system->PlaySound(-1, sound, paused, &channel), kOK);
    return channel;
}
} // namespace MixerTestsLocal

using MixerTestsLocal::FirstSound;
using MixerTestsLocal::Play;

// The voice sits in inner, inner in outer, and outer below the master, though no line here adds
// outer to the master. A new group must therefore hang under the master by itself for the master's
// factor to show.
TEST(SoundMixer, GroupVolumesMultiplyDownTheTree)
{
    struct Case
    {
        float voice, inner, outer, master;
    };
    // Apart from 0.8 the factors are powers of two or zero, so they bring no rounding of their
    // own. The exact comparison therefore holds in whatever order the mixer multiplies the volumes
    // along the path.
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, 1.0f}, {0.5f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.5f, 0.25f, 1.0f},
        {0.8f, 0.5f, 0.5f, 0.5f}, {1.0f, 0.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        ManualSystem system;
        // A stereo constant: pan 0 leaves both sides at full gain.
        Sound* sound = MakeRawSound(system.Get(), std::vector<float>(512 * 2, 0.5f), 2, 48000);
        ChannelGroup *outer = nullptr, *inner = nullptr, *master = nullptr;
        ASSERT_EQ(system->CreateChannelGroup("outer", &outer), kOK);
        ASSERT_EQ(system->CreateChannelGroup("inner", &inner), kOK);
        ASSERT_EQ(outer->AddGroup(inner), kOK);
        ASSERT_EQ(system->GetMasterChannelGroup(&master), kOK);
        outer->SetVolume(c.outer);
        inner->SetVolume(c.inner);
        master->SetVolume(c.master);
        Channel channel = Play(system.Get(), sound);
        channel.SetVolume(c.voice);
        // The voice has already started when it changes group. Nothing has been mixed yet, so the
        // first frame already passes through inner and outer.
        channel.SetChannelGroup(inner);
        std::vector<float> out = system.Mix(64);
        // For the third case this is 0.5 * 1 * 0.5 * 0.25 * 1 = 0.0625. A zero anywhere on the
        // path, as in the last case, silences the voice.
        const float expected = 0.5f * c.voice * c.inner * c.outer * c.master;
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], expected) << "volumes " << c.voice << " " << c.inner << " " << c.outer << " " << c.master
                                        << " at " << i;
    }
}

TEST(SoundMixer, AStartAtAClockValueSoundsFirstAtThatSample)
{
    // Blocks are 256 frames: starts inside a block, on its edge, and later.
    for (uint64_t start : {100ull, 256ull, 300ull, 511ull, 700ull})
    {
        ManualSystem system(48000, 256);
        // Moves the clock to 100 before the voice exists. A delay counted from the moment of
        // playing instead of from clock zero would then come out 100 frames late. The first case,
        // a start at 100, means the very next frame.
        system.Mix(100);
        Sound* sound = MakeRawSound(system.Get(), std::vector<float>(4096 * 2, 0.25f), 2, 48000);
        // Started paused so that the delay is in place before the voice may run; unpausing then
        // leaves it waiting for its clock value.
        Channel channel = Play(system.Get(), sound, true);
        // The 64-bit clock value is passed as two 32-bit halves, high half first. The starts used
        // here all fit in the low half.
        ASSERT_EQ(channel.SetDelay(kDelayStartAtClock, unsigned(start >> 32), unsigned(start)), kOK);
        ASSERT_EQ(channel.SetPaused(false), kOK);
        std::vector<float> out = system.Mix(1024);
        // The mixed frames begin at clock 100, so for a start at 300 the first sounding frame has
        // index 200, and 200 + 100 gives 300 back.
        EXPECT_EQ(FirstSound(out) + 100, long(start)) << "start at " << start;
    }
}

TEST(SoundMixer, APausedVoiceNeitherSoundsNorAdvances)
{
    ManualSystem system;
    // Frame i of the ramp holds (i + 1) / 1024, so a sample tells which frame it came from. The
    // step is a power of two, which makes the values exact and lets them be compared with
    // EXPECT_EQ.
    const std::vector<float> ramp = Ramp(1000, 2, 1.0f / 1024.0f);
    Channel channel = Play(system.Get(), MakeRawSound(system.Get(), ramp, 2, 48000));
    std::vector<float> first = system.Mix(100);
    channel.SetPaused(true);
    std::vector<float> held = system.Mix(300);
    for (float v : held)
        ASSERT_EQ(v, 0.0f);
    unsigned position = 0;
    channel.GetPosition(&position, kUnitSamples);
    EXPECT_EQ(position, 100u) << "a paused voice moved on";
    channel.SetPaused(false);
    // Of the 400 frames mixed so far the voice ran for 100, so it must go on with source frame
    // 100. Frame 400 here would mean that the paused stretch was counted.
    std::vector<float> resumed = system.Mix(10);
    EXPECT_EQ(resumed[0], ramp[100 * 2]);
    EXPECT_EQ(first[99 * 2], ramp[99 * 2]);
}

TEST(SoundMixer, PitchScalesTheLengthAndReadsTheSampleAtItsRate)
{
    struct Case
    {
        float pitch;
        unsigned expectedFrames; // frames the voice lasts
    };
    // The length is 1000 / pitch rounded up. At pitch 3 frame 333 reads position 999, which is
    // still inside the sound, so the voice lasts 334 frames and not 333.
    const Case cases[] = {{1.0f, 1000}, {2.0f, 500}, {0.5f, 2000}, {3.0f, 334}};
    for (const Case& c : cases)
    {
        ManualSystem system;
        const std::vector<float> ramp = Ramp(1000, 2, 1.0f / 1024.0f);
        Channel channel = Play(system.Get(), MakeRawSound(system.Get(), ramp, 2, 48000));
        ASSERT_EQ(channel.SetFrequency(48000.0f * c.pitch), kOK);
        // Stops one frame short of the expected length, where the handle must still answer. The
        // single frame mixed after the loop then has to finish the voice, which pins its end to
        // the exact frame.
        std::vector<float> out = system.Mix(c.expectedFrames - 1);
        bool playing = false;
        EXPECT_EQ(channel.IsPlaying(&playing), kOK) << "ended early at pitch " << c.pitch;
        for (unsigned k = 0; k + 1 < c.expectedFrames; ++k)
        {
            // Linear interpolation reproduces a ramp exactly.
            const double at = double(k) * c.pitch;
            // At pitch 0.5, frame 3 reads position 1.5, halfway between source frames worth 2/1024
            // and 3/1024, so 2.5/1024 is expected.
            const double expected = at + 1.0 >= 1000.0 ? 0.0 : (at + 1.0) / 1024.0;
            // Interpolation needs the source frame after the current one. From position 999 on
            // there is none within the 1000 frames, so those output samples are left uncompared.
            if (at + 1.0 < 1000.0 && std::floor(at) + 1.0 < 1000.0)
            {
                ASSERT_NEAR(out[k * 2], expected, 1e-6) << "pitch " << c.pitch << " frame " << k;
            }
        }
        system.Mix(1);
        EXPECT_EQ(channel.IsPlaying(&playing), kErrInvalidHandle) << "pitch " << c.pitch << " outlived its sound";
    }
}

TEST(SoundMixer, AResampledVoiceIsTheLinearInterpolationAtItsPositionBitForBit)
{
    // The position is a double that gains the rate ratio each frame (a
    // second of it, far into the sound: a position rounded otherwise soon
    // shows in the fraction); frame w and w + 1 are mixed by the fraction as
    // a float. Blocks of 255 frames give runs of odd and even lengths; a
    // second voice on the same group sums onto the first.
    struct Case
    {
        int channels;
        float rate;
        unsigned start;
        float secondRate; // 0: one voice
    };
    const Case cases[] = {
        {1, 44100.0f, 0, 0.0f},
        {1, 22050.0f, 3, 33333.0f},
        {2, 44100.0f, 0, 47999.0f},
        {2, 30011.0f, 7, 0.0f},
        {1, 96000.0f, 1, 0.0f},
        {2, 123457.0f, 0, 22050.0f},
        {1, 47999.0f, 0, 44100.0f},
        {2, 48000.5f, 2, 0.0f},
        // Millions of frames in: whole frames past 2^21 and fewer fraction bits.
        {1, 22050.0f, 3000001, 0.0f},
        // Slow mono voices (eight frames span at most seven source frames),
        // the fastest of them and one over the slowest, to the sound's end.
        {1, 40799.0f, 5, 11025.0f},
        {1, 22050.0f, 0, 41200.0f},
    };
    constexpr unsigned kFrames = 48000;
    constexpr double kPi = 3.14159265358979323846;
    for (const Case& c : cases)
    {
        ManualSystem system(48000, 255);
        struct Played
        {
            std::vector<float> samples;
            double step;
        };
        std::vector<Played> played;
        // The seed depends on the case alone, so a failure repeats with the same samples. It runs
        // on from the first voice to the second, which gives the two different noise and makes a
        // mix-up between them visible.
        uint32_t seed = 12345u + uint32_t(c.channels) * 7u + c.start;
        for (float rate : {c.rate, c.secondRate})
        {
            if (rate == 0.0f)
                continue;
            // Source frames per output frame: 44100 Hz gives 0.91875. The sound itself is declared
            // at 48000, so the ratio comes from the SetFrequency call below.
            const double step = double(rate) / 48000.0;
            // The sound must outlast the run and hold a frame after the last position. At 44100 Hz
            // from frame 0 it has 44104 frames, while the last output frame reads near 44099.08
            // and needs source frames 44099 and 44100.
            const unsigned length = c.start + unsigned(std::ceil(kFrames * step)) + 4;
            std::vector<float> samples(size_t(length) * c.channels);
            for (float& x : samples)
            {
                // Unsigned overflow wraps by definition, so the sequence is the same on all
                // platforms.
                seed = seed * 1664525u + 1013904223u;
                // The upper 24 bits of the seed, shifted down by 2^23, lie in -2^23 to 2^23 - 1. A
                // float holds such whole numbers exactly and the divisor is a power of two, so x
                // lies in [-1, 1) without rounding.
                x = float(int32_t(seed >> 8) - (1 << 23)) / float(1 << 23);
            }
            // Paused until rate and position are set, so that the voice starts from c.start at the
            // wanted step.
            Channel channel = Play(system.Get(), MakeRawSound(system.Get(), samples, c.channels, 48000), true);
            ASSERT_EQ(channel.SetFrequency(rate), kOK);
            ASSERT_EQ(channel.SetPosition(c.start, kUnitSamples), kOK);
            ASSERT_EQ(channel.SetPaused(false), kOK);
            played.push_back({std::move(samples), step});
        }
        const std::vector<float> out = system.Mix(kFrames);
        // Pan 0: a mono voice at constant power, a stereo one as it is.
        const float sideGains[2] = {c.channels == 1 ? float(std::cos(kPi / 4.0)) : 1.0f,
                                    c.channels == 1 ? float(std::sin(kPi / 4.0)) : 1.0f};
        std::vector<float> expected(size_t(kFrames) * 2, 0.0f);
        for (size_t v = 0; v < played.size(); ++v)
        {
            double position = c.start;
            // The position is summed step by step on purpose. Computing c.start + k * step would
            // round once instead of k times and drift away from the mixer's bits over 48000
            // frames.
            for (unsigned k = 0; k < kFrames; ++k, position += played[v].step)
            {
                const size_t whole = size_t(position);
                // The whole part is subtracted as a double and only the remainder is rounded to
                // float. From position 3 with 22050 Hz the second frame is at 3.459375, which
                // gives frame 3 and a fraction of 0.459375. Converting the position to float first
                // would lose fraction bits far into the sound.
                const float fraction = float(position - double(whole));
                for (int side = 0; side < 2; ++side)
                {
                    const int from = c.channels == 1 ? 0 : side;
                    const float a = played[v].samples[whole * c.channels + from];
                    const float b = played[v].samples[(whole + 1) * c.channels + from];
                    // The form of this expression is part of what is tested: the difference is
                    // scaled, added to a, then multiplied by the side's gain. An equal formula
                    // such as a * (1 - fraction) + b * fraction rounds differently and would not
                    // match.
                    const float sample = (a + fraction * (b - a)) * sideGains[side];
                    float& into = expected[size_t(k) * 2 + side];
                    into = v == 0 ? sample : into + sample;
                }
            }
        }
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], expected[i]) << c.channels << " channels at " << c.rate << " Hz from frame " << c.start
                                           << (c.secondRate != 0.0f ? " with a second voice" : "") << ": frame "
                                           << i / 2 << " side " << i % 2 << " resampled wrong";
    }
}

// A rate of -48000 moves the position by -1 each frame, so output frame k must be source frame 99
// - k. Having sounded frame 0 after 100 frames, the voice ends and its handle goes invalid, as at
// the far end when playing forwards.
TEST(SoundMixer, ANegativePitchPlaysBackwards)
{
    ManualSystem system;
    const std::vector<float> ramp = Ramp(100, 2, 0.01f);
    Channel channel = Play(system.Get(), MakeRawSound(system.Get(), ramp, 2, 48000));
    // Starts on the last frame, so that the whole sound lies ahead of a voice that moves towards
    // frame 0.
    channel.SetPosition(99, kUnitSamples);
    channel.SetFrequency(-48000.0f);
    std::vector<float> out = system.Mix(100);
    for (unsigned k = 0; k < 100; ++k)
        ASSERT_FLOAT_EQ(out[k * 2], ramp[(99 - k) * 2]) << k;
    bool playing = false;
    EXPECT_EQ(channel.IsPlaying(&playing), kErrInvalidHandle);
}

// Each way of losing a voice must leave the old handle answering kErrInvalidHandle to getters and
// setters alike, also when another sound has since taken the slot.
TEST(SoundMixer, HandlesAnswerInvalidAfterTheVoiceIsGone)
{
    enum How
    {
        kEnded,
        kStopped,
        kSoundReleased,
        kStolen,
    };
    for (How how : {kEnded, kStopped, kSoundReleased, kStolen})
    {
        ManualSystem system(48000, 256, 4);
        Sound* sound = MakeRawSound(system.Get(), std::vector<float>(64 * 2, 0.1f), 2, 48000);
        Channel channel = Play(system.Get(), sound);
        float volume = 0.0f;
        // Shows that the handle worked before the voice is lost; the errors further down then come
        // from the loss itself.
        ASSERT_EQ(channel.GetVolume(&volume), kOK);
        if (how == kEnded)
            system.Mix(64);
        else if (how == kStopped)
            ASSERT_EQ(channel.Stop(), kOK);
        else if (how == kSoundReleased)
            ASSERT_EQ(sound->Release(), kOK);
        else
        {
            // Four voices: the fifth play takes the least important one.
            channel.SetPriority(200);
            channel.SetPaused(true);
            for (int i = 0; i < 4; ++i)
                Play(system.Get(), sound);
        }
        EXPECT_EQ(channel.GetVolume(&volume), kErrInvalidHandle) << "case " << how;
        EXPECT_EQ(channel.SetPaused(false), kErrInvalidHandle) << "case " << how;
        // Set to true so that the check after the call shows IsPlaying writing false even though
        // it returns an error.
        bool playing = true;
        EXPECT_EQ(channel.IsPlaying(&playing), kErrInvalidHandle);
        EXPECT_FALSE(playing);
    }
}

TEST(SoundMixer, NoVoiceIsTakenFromMoreImportantSounds)
{
    ManualSystem system(48000, 256, 3);
    Sound* sound = MakeRawSound(system.Get(), std::vector<float>(64 * 2, 0.1f), 2, 48000);
    std::vector<Channel> held;
    for (int i = 0; i < 3; ++i)
    {
        held.push_back(Play(system.Get(), sound));
        // The three voices are made more important than a newly started one. The fourth play then
        // finds no voice that it may take.
        held.back().SetPriority(10);
    }
    Channel channel;
    // A refused play must leave the caller's Channel null and the three held voices untouched;
    // both are checked below.
    EXPECT_EQ(system->PlaySound(-1, sound, false, &channel), kErrNoFreeVoice);
    EXPECT_TRUE(channel.IsNull());
    int playing = 0;
    system->GetChannelsPlaying(&playing);
    EXPECT_EQ(playing, 3);
}

TEST(SoundMixer, PanIsConstantPowerForOneChannel)
{
    struct Case
    {
        float pan, left, right;
    };
    const float h = float(std::sqrt(0.5));
    // The last case goes beyond the range: a pan of -5 must act as -1. In the middle each side
    // gets about 0.7071, whose squares add up to 1, so a mono voice keeps its power wherever it is
    // panned.
    const Case cases[] = {{-1.0f, 1.0f, 0.0f}, {0.0f, h, h}, {1.0f, 0.0f, 1.0f}, {-5.0f, 1.0f, 0.0f}};
    for (const Case& c : cases)
    {
        ManualSystem system;
        Channel channel = Play(system.Get(), MakeRawSound(system.Get(), std::vector<float>(64, 1.0f), 1, 48000));
        channel.SetPan(c.pan);
        std::vector<float> out = system.Mix(8);
        EXPECT_NEAR(out[0], c.left, 1e-6) << "pan " << c.pan;
        EXPECT_NEAR(out[1], c.right, 1e-6) << "pan " << c.pan;
        EXPECT_NEAR(out[0] * out[0] + out[1] * out[1], 1.0, 1e-6);
    }
}

// Unlike a pause, muting lets the position run on: after 64 silent frames the voice stands at 64,
// and the first frame after unmuting sounds at once.
TEST(SoundMixer, MuteSilencesWithoutStopping)
{
    ManualSystem system;
    Channel channel = Play(system.Get(), MakeRawSound(system.Get(), std::vector<float>(256 * 2, 0.5f), 2, 48000));
    channel.SetMute(true);
    for (float v : system.Mix(64))
        ASSERT_EQ(v, 0.0f);
    channel.SetMute(false);
    unsigned position = 0;
    channel.GetPosition(&position, kUnitSamples);
    EXPECT_EQ(position, 64u);
    EXPECT_EQ(system.Mix(1)[0], 0.5f);
}

TEST(SoundMixer, ALoopingVoiceWrapsToItsStart)
{
    ManualSystem system;
    const std::vector<float> ramp = Ramp(10, 2, 0.1f);
    Channel channel = Play(system.Get(), MakeRawSound(system.Get(), ramp, 2, 48000));
    channel.SetMode(kModeLoop);
    // 35 frames of a 10-frame sound cross its end three times, at output frames 10, 20 and 30.
    // Each time the next frame must be source frame 0, with no gap and no repeated frame. The loop
    // mode is set on the channel after the play.
    std::vector<float> out = system.Mix(35);
    for (unsigned k = 0; k < 35; ++k)
        ASSERT_FLOAT_EQ(out[k * 2], ramp[(k % 10) * 2]) << k;
    bool playing = false;
    EXPECT_EQ(channel.IsPlaying(&playing), kOK);
}

// The units added to a group run in the order of the AddDSP calls, each reading the output of the
// one before. Doubling and adding do not commute, so a wrong order changes the result: 1.25 with
// the doubling first, 1.5 with the adding first.
TEST(SoundMixer, UnitsOfAGroupRunInOrderAndPassThroughWhenBypassed)
{
    // Two custom units: one doubles, one adds 0.25.
    struct Units
    {
        static Result Double(DSP*, const float* in, float* out, unsigned length, int channels)
        {
            // The length counts frames, not samples, so interleaved buffers hold length * channels
            // values.
            for (unsigned i = 0; i < length * unsigned(channels); ++i)
                out[i] = in[i] * 2.0f;
            return kOK;
        }
        static Result AddQuarter(DSP*, const float* in, float* out, unsigned length, int channels)
        {
            for (unsigned i = 0; i < length * unsigned(channels); ++i)
                out[i] = in[i] + 0.25f;
            return kOK;
        }
        static Result Fail(DSP*, const float*, float* out, unsigned length, int channels)
        {
            // Fills the output before it reports failure. The mixer then has to drop what was
            // written and hand on the input, or 99 would reach the output.
            for (unsigned i = 0; i < length * unsigned(channels); ++i)
                out[i] = 99.0f;
            return kErrInvalidParam;
        }
    };
    struct Case
    {
        bool doubleFirst;
        bool bypassDouble;
        bool deactivateAdd;
        float expected;
    };
    const Case cases[] = {
        {true, false, false, 0.5f * 2.0f + 0.25f},
        {false, false, false, (0.5f + 0.25f) * 2.0f},
        {true, true, false, 0.5f + 0.25f},
        {true, false, true, 0.5f * 2.0f},
    };
    for (const Case& c : cases)
    {
        ManualSystem system;
        ChannelGroup* group = nullptr;
        system->CreateChannelGroup("g", &group);
        DSPDescription doubling;
        doubling.read = &Units::Double;
        DSPDescription adding;
        adding.read = &Units::AddQuarter;
        DSP *twice = nullptr, *plus = nullptr;
        system->CreateDSP(&doubling, &twice);
        system->CreateDSP(&adding, &plus);
        group->AddDSP(c.doubleFirst ? twice : plus);
        group->AddDSP(c.doubleFirst ? plus : twice);
        // A bypassed unit and an inactive one both pass their input through. With the doubling
        // bypassed the result is 0.5 + 0.25 = 0.75, and with the adding inactive it is 0.5 * 2 =
        // 1.
        twice->SetBypass(c.bypassDouble);
        plus->SetActive(!c.deactivateAdd);
        Channel channel = Play(system.Get(), MakeRawSound(system.Get(), std::vector<float>(64 * 2, 0.5f), 2, 48000));
        channel.SetChannelGroup(group);
        EXPECT_FLOAT_EQ(system.Mix(4)[0], c.expected);
    }
    // A unit whose callback fails passes its input on.
    ManualSystem system;
    DSPDescription failing;
    failing.read = &Units::Fail;
    DSP* unit = nullptr;
    system->CreateDSP(&failing, &unit);
    ChannelGroup* master = nullptr;
    system->GetMasterChannelGroup(&master);
    master->AddDSP(unit);
    Play(system.Get(), MakeRawSound(system.Get(), std::vector<float>(64 * 2, 0.5f), 2, 48000));
    EXPECT_EQ(system.Mix(4)[0], 0.5f);
}

TEST(SoundMixer, AGroupFallenSilentGivesSilenceAndUnitsStillSoundOnSilence)
{
    // A short sound in a nested group: the next block must not repeat it.
    {
        ManualSystem system;
        ChannelGroup *outer = nullptr, *inner = nullptr;
        system->CreateChannelGroup("outer", &outer);
        system->CreateChannelGroup("inner", &inner);
        outer->AddGroup(inner);
        Channel channel = Play(system.Get(), MakeRawSound(system.Get(), std::vector<float>(100 * 2, 0.5f), 2, 48000));
        channel.SetChannelGroup(inner);
        // The sound lasts 100 frames, so frame 200 of this run is already silent; the index is
        // doubled because the samples are interleaved stereo. The second run has no voice left and
        // would expose samples that stay behind in a group's buffer.
        const std::vector<float> first = system.Mix(1024);
        EXPECT_EQ(first[0], 0.5f);
        EXPECT_EQ(first[2 * 200], 0.0f);
        const std::vector<float> second = system.Mix(1024);
        EXPECT_TRUE(std::all_of(second.begin(), second.end(), [](float v) { return v == 0.0f; }));
    }
    // A unit on a group no voice plays into makes its sound from silence,
    // however deep under silent groups it sits.
    struct Tone
    {
        static Result Read(DSP*, const float* in, float* out, unsigned length, int channels)
        {
            for (unsigned i = 0; i < length * unsigned(channels); ++i)
                out[i] = in[i] + 0.25f;
            return kOK;
        }
    };
    for (int depth : {1, 2, 3})
    {
        ManualSystem system;
        ChannelGroup* group = nullptr;
        // Each new group goes under the one made before it, so group ends up as the deepest. With
        // a depth of 3 the unit's sound must pass through two groups that have neither voices nor
        // units.
        for (int level = 0; level < depth; ++level)
        {
            ChannelGroup* parent = group;
            system->CreateChannelGroup("g", &group);
            if (parent != nullptr)
                parent->AddGroup(group);
        }
        DSPDescription tone;
        tone.read = &Tone::Read;
        DSP* unit = nullptr;
        system->CreateDSP(&tone, &unit);
        group->AddDSP(unit);
        // The unit turns silence into 0.25 and the group's volume is applied after its units,
        // which gives 0.125. Applied before them, the volume would act on silence and leave 0.25.
        group->SetVolume(0.5f);
        const std::vector<float> out = system.Mix(64);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.125f; }))
            << "a unit " << depth << " groups down was not heard";
    }
}

// A unit played through PlayDSP gets silence as its input, so the 0.125 it adds is all that is
// heard. The voice depends on the unit: releasing the unit ends the voice and makes its handle
// invalid.
TEST(SoundMixer, AUnitPlayedAsAVoiceMakesItsOwnSound)
{
    struct Tone
    {
        static Result Fill(DSP*, const float* in, float* out, unsigned length, int channels)
        {
            for (unsigned i = 0; i < length * unsigned(channels); ++i)
                out[i] = in[i] + 0.125f;
            return kOK;
        }
    };
    ManualSystem system;
    DSPDescription description;
    description.read = &Tone::Fill;
    DSP* unit = nullptr;
    system->CreateDSP(&description, &unit);
    Channel channel;
    ASSERT_EQ(system->PlayDSP(-1, unit, false, &channel), kOK);
    std::vector<float> out = system.Mix(8);
    // Stereo at pan 0: both sides at full gain.
    EXPECT_FLOAT_EQ(out[0], 0.125f);
    EXPECT_FLOAT_EQ(out[1], 0.125f);
    ASSERT_EQ(unit->Release(), kOK);
    bool playing = false;
    EXPECT_EQ(channel.IsPlaying(&playing), kErrInvalidHandle) << "releasing the unit stops its voice";
}

TEST(SoundMixer, TheRolloffCallbackGivesTheDistanceGainOfA3DVoice)
{
    struct Rolloff
    {
        static float Half(Channel channel, float distance)
        {
            // The distance goes back to the test through the channel's user data. The pointer is
            // used without a null check, so SetUserData has to come before the first call of this
            // callback.
            void* user = nullptr;
            channel.GetUserData(&user);
            *static_cast<float*>(user) = distance;
            return 0.5f / distance;
        }
    };
    ManualSystem system;
    system->Set3DRolloffCallback(&Rolloff::Half);
    // The callback is set on the system, and the sound asks for it through its mode flags,
    // combined here with 3D.
    Channel channel = Play(system.Get(), MakeRawSound(system.Get(), std::vector<float>(512 * 2, 0.5f), 2, 48000,
                                                      kMode3D | kModeRolloffByCallback));
    float seen = 0.0f;
    channel.SetUserData(&seen);
    Vector listener{1.0f, 0.0f, 0.0f};
    system->Set3DListenerAttributes(0, &listener, nullptr, nullptr, nullptr);
    // Straight ahead of the listener, 2 units away: no pan.
    Vector position{1.0f, 0.0f, 2.0f};
    channel.Set3DAttributes(&position, nullptr);
    // Update works out the distance and calls the rolloff. The source is at distance 2 from the
    // listener, so the callback returns 0.5 / 2 = 0.25, and samples of 0.5 come out as 0.125.
    ASSERT_EQ(system->Update(), kOK);
    EXPECT_FLOAT_EQ(seen, 2.0f);
    std::vector<float> out = system.Mix(4);
    EXPECT_NEAR(out[0], 0.5f * 0.25f, 1e-6);
    EXPECT_NEAR(out[1], 0.5f * 0.25f, 1e-6);
    // Half of it in 3D: halfway between no attenuation and the rolloff's.
    channel.Set3DPanLevel(0.5f);
    // The level blends the distance gain with 1: 1 + 0.5 * (0.25 - 1) = 0.625, so a sample of 0.5
    // becomes 0.3125. It acts on the next mix without another Update.
    EXPECT_NEAR(system.Mix(1)[0], 0.5f * (1.0f + 0.5f * (0.25f - 1.0f)), 1e-6);
}

TEST(SoundMixer, ThreeDPanFollowsTheListenersOrientationAndSpread)
{
    struct Case
    {
        Vector source;
        Vector forward;
        float spread;
        float pan;
    };
    // With +y up, facing +z puts +x on the right, and facing +x puts +z on the left. The source at
    // +x also shows the spread: 0 degrees keeps it fully right, 180 brings it to the middle and
    // 360 carries it over to the left side.
    const Case cases[] = {
        {{5.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 0.0f, 1.0f},
        {{-5.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 0.0f, -1.0f},
        {{0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 1.0f}, 0.0f, 0.0f},
        // Facing +x, a source at +z is on the left.
        {{0.0f, 0.0f, 5.0f}, {1.0f, 0.0f, 0.0f}, 0.0f, -1.0f},
        {{5.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 180.0f, 0.0f},
        {{5.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 360.0f, -1.0f},
    };
    for (const Case& c : cases)
    {
        ManualSystem system;
        Channel channel =
            Play(system.Get(), MakeRawSound(system.Get(), std::vector<float>(64, 1.0f), 1, 48000, kMode3D));
        Vector up{0.0f, 1.0f, 0.0f};
        // Only the orientation is given. The null position leaves the listener where a new system
        // puts it, and the expected pans rely on that being the origin.
        system->Set3DListenerAttributes(0, nullptr, nullptr, &c.forward, &up);
        channel.Set3DAttributes(&c.source, nullptr);
        channel.Set3DSpread(c.spread);
        system->Update();
        // Starts far outside the pan range, so a Get3DState that wrote nothing would fail the
        // check.
        float pan = 99.0f;
        channel.Get3DState(nullptr, &pan, nullptr);
        EXPECT_NEAR(pan, c.pan, 1e-5) << "source " << c.source.x << "," << c.source.z << " spread " << c.spread;
    }
}

TEST(SoundMixer, DopplerRaisesAnApproachingSourcesPitch)
{
    struct Case
    {
        float sourceVelocity; // along the line to the listener, + away
        float dopplerLevel;
        float factor;
    };
    // With the listener at rest the factor is 340 / (340 + velocity). A source approaching at 34
    // gives 340 / 306, about 1.111, and one leaving gives 340 / 374, about 0.909. A doppler level
    // of 0 turns the effect off and gives 1 despite the movement.
    const Case cases[] = {
        {0.0f, 1.0f, 1.0f}, {-34.0f, 1.0f, 340.0f / 306.0f}, {34.0f, 1.0f, 340.0f / 374.0f}, {-34.0f, 0.0f, 1.0f}};
    for (const Case& c : cases)
    {
        ManualSystem system;
        Channel channel =
            Play(system.Get(), MakeRawSound(system.Get(), std::vector<float>(64, 1.0f), 1, 48000, kMode3D));
        // The source lies on the z axis and its velocity has no other component, so positive
        // values lead straight away from the listener.
        Vector position{0.0f, 0.0f, 10.0f};
        Vector velocity{0.0f, 0.0f, c.sourceVelocity};
        channel.Set3DAttributes(&position, &velocity);
        channel.Set3DDopplerLevel(c.dopplerLevel);
        system->Update();
        float doppler = 0.0f;
        channel.Get3DState(nullptr, nullptr, &doppler);
        EXPECT_NEAR(doppler, c.factor, 1e-5) << c.sourceVelocity;
    }
}

TEST(SoundMixer, TheReverbZoneAddsATailOnlyToVoicesThatSendToIt)
{
    for (int room : {0, -10000})
    {
        ManualSystem system;
        Reverb3D* zone = nullptr;
        ASSERT_EQ(system->CreateReverb(&zone), kOK);
        ReverbProperties properties;
        properties.room = 0;
        properties.reverb = 0;
        properties.reflections = 0;
        properties.decayTime = 1.0f;
        zone->SetProperties(&properties);
        Vector origin;
        zone->Set3DAttributes(&origin, 10.0f, 20.0f);
        // A short click: whatever sounds after it is the reverb's.
        Channel channel =
            Play(system.Get(), MakeRawSound(system.Get(), std::vector<float>(16, 1.0f), 1, 48000, kMode3D));
        ChannelReverbProperties send;
        // The zone stays the same in both runs and only the voice's own send differs, so whether a
        // tail appears depends on the send alone.
        send.room = room;
        channel.SetReverbProperties(&send);
        system->Update();
        std::vector<float> out = system.Mix(9600);
        double tail = 0.0;
        // Skips the first 64 frames, well past the 16-frame click. The index counts samples, hence
        // the factor of 2. Absolute values are summed, so the total is exactly zero only if each
        // sample of the rest is zero.
        for (size_t i = 64 * 2; i < out.size(); ++i)
            tail += std::fabs(out[i]);
        if (room == 0)
            EXPECT_GT(tail, 0.1) << "no reverb tail";
        else
            EXPECT_EQ(tail, 0.0) << "a voice that sends nothing got a tail";
    }
}

// Neither amount is a multiple of the 300-frame block. A clock that counted whole blocks would
// show 1200 after the first call instead of 1000.
TEST(SoundMixer, TheDSPClockCountsMixedFrames)
{
    ManualSystem system(48000, 300);
    system.Mix(1000);
    system.Mix(7);
    EXPECT_EQ(system.Clock(), 1007u);
}

TEST(SoundMixer, TheDeviceListCallbackRunsAtTheNextUpdate)
{
    struct Record
    {
        static Result Callback(System*, int type)
        {
            Seen().push_back(type);
            return kOK;
        }
        // The callback receives no user pointer, and a local struct cannot have static data
        // members, so the record sits in a static inside a function. It outlives the test, which
        // is why it is cleared before use.
        static std::vector<int>& Seen()
        {
            static std::vector<int> seen;
            return seen;
        }
    };
    Record::Seen().clear();
    ManualSystem system;
    system->SetCallback(&Record::Callback);
    system->SimulateDeviceListChange();
    // The change must be held back until Update and not reported from inside the simulating call.
    // The second Update must not report it again: the list is expected to hold exactly one entry.
    EXPECT_TRUE(Record::Seen().empty());
    system->Update();
    system->Update();
    EXPECT_EQ(Record::Seen(), std::vector<int>{kSystemCallbackDeviceListChanged});
}

TEST(SoundResults, EveryCodeHasItsOwnTextAndOthersAreUnknown)
{
    std::vector<std::string> texts;
    for (int code = 0; code < kResultCodeCount; ++code)
    {
        const std::string text = ResultText(code);
        EXPECT_FALSE(text.empty()) << code;
        // Each text is compared with those gathered before it, so by the end of the loop each pair
        // of codes has been compared once.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), text), 0) << "text of " << code << " repeats";
        texts.push_back(text);
    }
    EXPECT_STREQ(ResultText(25), "Unsupported file or audio format.");
    EXPECT_STREQ(ResultText(96), "Unknown error.");
    EXPECT_STREQ(ResultText(-1), "Unknown error.");
}

namespace DroppedMixLocal
{
// What a voice slot holds that scripts and the engine can see, bit for bit.
struct VoiceState
{
    uint32_t id, generation;
    // The position is a double kept as its bit pattern, so a difference in the last place, or
    // between 0 and -0, counts as a change.
    uint64_t position;
    bool paused;
    uint64_t windowStart;
    unsigned windowFrames;
    bool decoderEnded;
    // The defaulted operator compares all members, so a field added here takes part in the
    // comparison by itself. Snapshot must then fill it as well.
    bool operator==(const VoiceState&) const = default;
};

// Copies the slots in their order, so two snapshots are compared slot by slot, including the id
// and generation of each.
std::vector<VoiceState> Snapshot(System* system)
{
    std::vector<VoiceState> states;
    for (const Voice& v : system->GetImpl().voices)
        states.push_back({v.id, v.generation, std::bit_cast<uint64_t>(v.position), v.paused, v.windowStart,
                          v.windowFrames, v.decoderEnded});
    return states;
}

// Mixes frames the way the output would: into out, or dropped (out null).
void MixFrames(System* system, unsigned frames, bool drop)
{
    std::vector<float> out(size_t(frames) * 2);
    system->GetImpl().MixToOutput(drop ? nullptr : out.data(), frames, 2);
}

Sound* MakeStream(System* system, const std::vector<float>& frames, int channels, int rate, bool loop)
{
    static std::vector<std::vector<uint8_t>> files; // a stream reads its memory as it plays
    // Growing the outer vector moves the inner ones, and a moved vector keeps its heap block. The
    // pointers given to earlier streams therefore stay valid. Nothing is removed, so the bytes
    // last until the program ends.
    files.push_back(SoundTestSupport::EncodeWithSndfile(frames, channels, rate, 0x010000 | 0x0002));
    CreateSoundInfo info;
    // The length is in bytes. It goes along because the sound is given as a bare pointer, passed
    // where a file name would otherwise stand.
    info.length = unsigned(files.back().size());
    Sound* sound = nullptr;
    EXPECT_EQ(system->CreateSound(reinterpret_cast<const char*>(files.back().data()),
                                  kModeStream | kModeNameIsMemory | (loop ? kModeLoop : kModeNoLoop), &info, &sound),
              kOK);
    return sound;
}

// A unit that keeps what it was given, block by block.
Result Record(DSP* dsp, const float* in, float* out, unsigned length, int channels)
{
    void* user = nullptr;
    dsp->GetUserData(&user);
    // The pointer is used unchecked, so it must be set before the unit is first mixed;
    // MakeRecordingUnit sets it right after creating the unit.
    auto& seen = *static_cast<std::vector<float>*>(user);
    seen.insert(seen.end(), in, in + size_t(length) * unsigned(channels));
    // The output differs from the input and stays above zero on silence, so the unit is still
    // heard once the sound feeding it has ended.
    for (unsigned i = 0; i < length * unsigned(channels); ++i)
        out[i] = in[i] * 0.5f + 0.001f;
    return kOK;
}

// A recording unit and what it will have seen (the caller owns it).
DSP* MakeRecordingUnit(System* system, std::vector<float>*& seen)
{
    // The unit writes here whenever it is mixed, so the caller must keep the vector alive for as
    // long as the system may mix.
    seen = new std::vector<float>;
    DSPDescription description;
    description.read = &Record;
    DSP* unit = nullptr;
    system->CreateDSP(&description, &unit);
    unit->SetUserData(seen);
    return unit;
}
} // namespace DroppedMixLocal

// Dropping a block may skip the work on samples but not the bookkeeping: positions, stream
// windows, ends of sounds and freed slots must come out as if it had been mixed. Two systems get
// the same calls and are compared after each stretch.
TEST(SoundMixer, ADroppedMixAdvancesEveryVoiceAsMixingWould)
{
    using DroppedMixLocal::Snapshot;
    struct Case
    {
        const char* name;
        // Called once for each of the two systems, so it must make its sounds from the system it
        // is given and give the same result both times.
        std::function<void(System*, std::vector<Channel>&)> setUp;
        // Run after each stretch of frames: the changes a game makes between frames.
        std::function<void(System*, std::vector<Channel>&, int)> between;
    };
    auto none = [](System*, std::vector<Channel>&, int) {};
    auto play = [](System* system, Sound* sound, bool paused = false)
    {
        Channel channel;
        EXPECT_EQ(system->PlaySound(-1, sound, paused, &channel), kOK);
        return channel;
    };
    // The lengths are matched to the stretches below, which add up to 8254 frames. The 356-frame
    // sound ends exactly with the second stretch, since 100 + 256 = 356. The paused voice runs
    // only in the second and third stretches, being released after the first and paused again
    // after the third.
    const Case cases[] = {
        {"a resampled looping voice",
         [&](System* s, std::vector<Channel>& c)
         {
             c.push_back(play(s, MakeRawSound(s, Ramp(1000, 1, 0.001f), 1, 44100)));
             c.back().SetMode(kModeLoop);
         },
         none},
        {"a one-shot that ends inside a block",
         [&](System* s, std::vector<Channel>& c)
         { c.push_back(play(s, MakeRawSound(s, Ramp(700, 2, 0.001f), 2, 44100))); },
         none},
        {"a one-shot that ends on the last frame of a stretch",
         [&](System* s, std::vector<Channel>& c)
         { c.push_back(play(s, MakeRawSound(s, Ramp(356, 1, 0.001f), 1, 48000))); },
         none},
        {"a paused voice",
         [&](System* s, std::vector<Channel>& c)
         { c.push_back(play(s, MakeRawSound(s, Ramp(9000, 1, 0.0001f), 1, 32000), true)); },
         [](System*, std::vector<Channel>& c, int stretch) { c[0].SetPaused(stretch != 1 && stretch != 2); }},
        {"a pitch change mid-run",
         [&](System* s, std::vector<Channel>& c)
         { c.push_back(play(s, MakeRawSound(s, Ramp(6000, 2, 0.0001f), 2, 30000))); },
         [](System*, std::vector<Channel>& c, int stretch)
         { c[0].SetFrequency(stretch % 2 == 0 ? 61234.5f : 22050.0f + float(stretch)); }},
        {"a 3D voice",
         [&](System* s, std::vector<Channel>& c)
         {
             c.push_back(play(s, MakeRawSound(s, Ramp(20000, 1, 0.00005f), 1, 44100, kMode3D)));
             const Vector at{3.0f, 0.0f, 4.0f}, velocity{-40.0f, 0.0f, 10.0f};
             c.back().Set3DAttributes(&at, &velocity);
         },
         [](System* s, std::vector<Channel>& c, int stretch)
         {
             const Vector at{3.0f - float(stretch), 0.5f, 4.0f}, velocity{-40.0f + 13.0f * float(stretch), 0.0f, 10.0f};
             c[0].Set3DAttributes(&at, &velocity);
             // Update turns the new place and velocity into the voice's 3D state. With the doppler
             // shift changing from stretch to stretch, the position must follow a changing step
             // too.
             s->Update();
         }},
        {"a voice with a fade",
         [&](System* s, std::vector<Channel>& c)
         { c.push_back(play(s, MakeRawSound(s, Ramp(8000, 2, 0.0001f), 2, 48000))); },
         [](System*, std::vector<Channel>& c, int stretch)
         {
             // The volume goes 0.7, 0.4, 0.1 and then stays at 0 from the fourth stretch on, where
             // the mute joins in. A voice that cannot be heard must still advance and end in its
             // time.
             c[0].SetVolume(std::max(0.0f, 1.0f - 0.3f * float(stretch)));
             c[0].SetMute(stretch >= 4);
         }},
        {"a start inside a block and a voice going backwards to its start",
         [&](System* s, std::vector<Channel>& c)
         {
             c.push_back(play(s, MakeRawSound(s, Ramp(3000, 1, 0.0003f), 1, 48000), true));
             // Clock 333 falls inside the second stretch, which covers frames 100 to 355, so the
             // voice advances for only part of a block.
             c.back().SetDelay(kDelayStartAtClock, 0, 333);
             c.back().SetPaused(false);
             c.push_back(play(s, MakeRawSound(s, Ramp(1500, 2, 0.0003f), 2, 44100)));
             c.back().SetPosition(1400, kUnitSamples);
             // Each output frame moves back 30000 / 48000 = 0.625 source frames, so from frame
             // 1400 the start is reached after about 2240 frames, in the middle of the 2048-frame
             // stretch.
             c.back().SetFrequency(-30000.0f);
         },
         none},
        {"streams, one looping, one ending",
         [&](System* s, std::vector<Channel>& c)
         {
             c.push_back(play(s, DroppedMixLocal::MakeStream(s, Ramp(2500, 1, 0.0003f), 1, 44100, true)));
             // At 22050 Hz the 1800 frames last about 3918 output frames, so this stream ends
             // inside the 513-frame stretch. The looping one starts over after about 2721.
             c.push_back(play(s, DroppedMixLocal::MakeStream(s, Ramp(1800, 2, 0.0003f), 2, 22050, false)));
         },
         none},
        {"a six-channel sample",
         [&](System* s, std::vector<Channel>& c)
         { c.push_back(play(s, MakeRawSound(s, Ramp(1200, 6, 0.0005f), 6, 44100))); },
         none},
        {"a freed channel taken by the next sound",
         [&](System* s, std::vector<Channel>& c)
         { c.push_back(play(s, MakeRawSound(s, Ramp(300, 1, 0.001f), 1, 48000))); },
         [&](System* s, std::vector<Channel>& c, int stretch)
         {
             // The first sound lasts 300 frames and is over by the end of the second stretch, at
             // frame 356. The new sound can then take its slot, and both systems must agree on the
             // slot's id and generation.
             if (stretch == 2)
                 c.push_back(play(s, MakeRawSound(s, Ramp(500, 1, 0.001f), 1, 40000)));
         }},
    };
    // Stretches across block edges, shorter and longer than a block (256).
    const unsigned stretches[] = {100, 256, 300, 1000, 37, 2048, 513, 4000};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ManualSystem mixed, dropped;
        std::vector<Channel> mixedChannels, droppedChannels;
        c.setUp(mixed.Get(), mixedChannels);
        c.setUp(dropped.Get(), droppedChannels);
        // Both systems must start out equal; otherwise a later difference would say nothing about
        // the dropped blocks.
        ASSERT_EQ(Snapshot(mixed.Get()), Snapshot(dropped.Get()));
        bool everPlayed = false;
        for (int i = 0; i < int(std::size(stretches)); ++i)
        {
            DroppedMixLocal::MixFrames(mixed.Get(), stretches[i], false);
            DroppedMixLocal::MixFrames(dropped.Get(), stretches[i], true);
            ASSERT_EQ(mixed.Clock(), dropped.Clock());
            ASSERT_TRUE(Snapshot(mixed.Get()) == Snapshot(dropped.Get())) << "after stretch " << i;
            for (size_t v = 0; v < mixedChannels.size(); ++v)
            {
                bool a = false, b = false;
                mixedChannels[v].IsPlaying(&a);
                droppedChannels[v].IsPlaying(&b);
                ASSERT_EQ(a, b) << "voice " << v << " after stretch " << i;
                // Guards against a case in which no voice ever played: the comparisons would then
                // hold without testing anything.
                everPlayed |= a;
            }
            // The number passed is the count of stretches done, so the first call gets 1 and not
            // 0.
            c.between(mixed.Get(), mixedChannels, i + 1);
            c.between(dropped.Get(), droppedChannels, i + 1);
        }
        EXPECT_TRUE(everPlayed);
        // Nothing read the dropped blocks: none was made.
        EXPECT_FALSE(mixed.Get()->GetImpl().master->buffer.empty());
        for (const GroupImpl* group : dropped.Get()->GetImpl().groups)
            EXPECT_TRUE(group->buffer.empty()) << "a dropped block was mixed into " << group->name;
    }
}

// Units and reverbs carry state from block to block, so their blocks must be computed even when
// the output is thrown away. The test drops some blocks, mixes one more for real and requires it
// to match a run without drops bit for bit.
TEST(SoundMixer, ADroppedMixStillMixesForWhatReadsOrKeepsItsSamples)
{
    struct Case
    {
        const char* name;
        // Returns what the readers saw.
        std::function<std::vector<float>*(System*)> setUp;
    };
    const Case cases[] = {
        {"a reading unit on the master",
         [](System* s)
         {
             std::vector<float>* seen = nullptr;
             DSP* unit = DroppedMixLocal::MakeRecordingUnit(s, seen);
             ChannelGroup* master = nullptr;
             s->GetMasterChannelGroup(&master);
             master->AddDSP(unit);
             return seen;
         }},
        {"an echo on a group",
         [](System* s)
         {
             ChannelGroup* group = nullptr;
             s->CreateChannelGroup("echoed", &group);
             DSP* echo = nullptr;
             s->CreateDSPByType(kDSPTypeEcho, &echo);
             echo->SetParameter(0, 10.0f); // echoes that come back within the run
             group->AddDSP(echo);
             return static_cast<std::vector<float>*>(nullptr);
         }},
        {"the reverb of a zone",
         [](System* s)
         {
             Reverb3D* zone = nullptr;
             s->CreateReverb(&zone);
             ReverbProperties properties;
             properties.room = 0;
             properties.reverb = 0;
             properties.reflections = 0;
             zone->SetProperties(&properties);
             Vector origin;
             zone->Set3DAttributes(&origin, 10.0f, 20.0f);
             return static_cast<std::vector<float>*>(nullptr);
         }},
        {"a unit played as a voice",
         [](System* s)
         {
             std::vector<float>* seen = nullptr;
             DSP* unit = DroppedMixLocal::MakeRecordingUnit(s, seen);
             Channel channel;
             s->PlayDSP(-1, unit, false, &channel);
             return seen;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<float> lastBlock[2];
        // Index 0 is the mixed run and 1 the dropped one. The recordings are declared outside the
        // inner loop because they must outlive the system whose unit writes into them. Cases
        // without a recording unit leave them null.
        std::unique_ptr<std::vector<float>> seen[2];
        for (int drop = 0; drop < 2; ++drop)
        {
            ManualSystem system;
            seen[drop].reset(c.setUp(system.Get()));
            // A short 3D click into every group there is: what follows it is
            // the units' and the reverb's.
            Sound* click = MakeRawSound(system.Get(), std::vector<float>(40, 0.8f), 1, 44100, kMode3D);
            Channel channel;
            ASSERT_EQ(system->PlaySound(-1, click, false, &channel), kOK);
            // The cases make at most one group besides the master, so the click ends up in that
            // group if there is one and otherwise stays where the play put it.
            for (GroupImpl* group : system.Get()->GetImpl().groups)
                if (group != system.Get()->GetImpl().master)
                    channel.SetChannelGroup(group);
            system->Update();
            for (unsigned n : {300u, 256u, 700u})
                DroppedMixLocal::MixFrames(system.Get(), n, drop == 1);
            // Mixed for real in both runs. An echo or reverb that missed the dropped blocks would
            // hold a different history, and its tail would differ here.
            lastBlock[drop] = system.Mix(512);
        }
        for (size_t i = 0; i < lastBlock[0].size(); ++i)
            ASSERT_EQ(std::bit_cast<uint32_t>(lastBlock[0][i]), std::bit_cast<uint32_t>(lastBlock[1][i]))
                << "sample " << i << " after dropped blocks";
        double energy = 0.0;
        for (float v : lastBlock[0])
            energy += std::fabs(v);
        EXPECT_GT(energy, 0.0) << "the case's tail is silent: it shows nothing";
        if (seen[0])
        {
            // The run covers 300 + 256 + 700 + 512 = 1768 stereo frames, or 3536 samples. The unit
            // must have been given all of them, the dropped ones included.
            EXPECT_EQ(seen[0]->size(), size_t(300 + 256 + 700 + 512) * 2);
            EXPECT_TRUE(*seen[0] == *seen[1]) << "the reading unit saw other blocks";
        }
    }
}

// AdvancePosition must land on the same bits as a loop of additions, which round after each step.
// A plain position + count * step rounds differently and would let the position of a dropped voice
// drift from that of a mixed one.
TEST(SoundMixer, SummedStepsGiveTheBitsOfAddingThemOneByOne)
{
    struct Case
    {
        double position, step;
        uint64_t count;
    };
    // This is below the smallest normal double, where the spacing between neighbouring values no
    // longer shrinks with the value.
    const double tiny = std::ldexp(1.0, -1060);
    // Near 2^20 neighbouring doubles are 2^-32 apart, so the extra 2^-33 in a step is exactly half
    // a gap and rounds to the even neighbour. Near 2^30 the gap is 2^-22: a step of 2^-25 is lost
    // in rounding and the position stays, while 1.5 * 2^-23, three quarters of a gap, moves it a
    // whole gap each time.
    const Case cases[] = {
        {0.0, 44100.0 / 48000.0, 200000},                         // from the start across many binades
        {-0.0, 22050.0 / 48000.0, 5000},                          // a -0 start
        {1000.0, 1.0, 3000},                                      // the output's rate
        {65535.7, 61234.5 / 48000.0, 1024},                       // across a binade's end
        {12345.678, 0.3333333333333333, 100000},                  // slow
        {std::ldexp(1.0, 20), 0.75 + std::ldexp(1.0, -33), 4000}, // halfway steps round to even
        {std::ldexp(1.0, 20) + std::ldexp(1.0, -32), 0.75 + std::ldexp(1.0, -33), 4000},
        {std::ldexp(1.0, 30), std::ldexp(1.0, -25), 1000},       // below half an ulp: stays
        {std::ldexp(1.0, 30), std::ldexp(1.0, -23) * 1.5, 1000}, // at an odd ulp count
        {tiny, tiny * 0.75, 100},                                // positions with tiny ulps
        {3.0, 7.5, 100000},                                      // steps wider than the start
        // Long runs over many binades' ends, with steps of every kind of low bits.
        {0.0, 0.1, 400000},
        {0.0, 0.7071067811865476, 400000},
        {0.0, 1.0000001, 400000},
        {0.25, 22050.0 / 48000.0 * 1.37, 400000},
        {0.0, 3.0 / 7.0, 400000},
    };
    for (const Case& c : cases)
    {
        // A count of 0 must give the position back unchanged, including the sign of -0, which only
        // a comparison of bits can see.
        for (uint64_t count : {uint64_t(0), uint64_t(1), c.count / 3, c.count})
        {
            double oneByOne = c.position;
            for (uint64_t i = 0; i < count; ++i)
                oneByOne += c.step;
            EXPECT_EQ(std::bit_cast<uint64_t>(AdvancePosition(c.position, c.step, count)),
                      std::bit_cast<uint64_t>(oneByOne))
                << "from " << c.position << " by " << c.step << " " << count << " times";
        }
    }
}

// The first voice takes a slot of the system's choosing and the second slot 97, which leaves free
// slots among them. A walk that stopped at the first gap, or after as many slots as there are
// voices, would miss the second one in Update or in the mix.
TEST(SoundMixer, AVoiceOnAChosenSlotPastTheOthersIsMixedAndPlaced)
{
    for (bool drop : {false, true})
    {
        SCOPED_TRACE(drop ? "dropped" : "mixed");
        ManualSystem system;
        Sound* sound = MakeRawSound(system.Get(), std::vector<float>(4096, 0.5f), 1, 48000, kMode3D);
        Play(system.Get(), sound);
        Channel far;
        ASSERT_EQ(system->PlaySound(97, sound, false, &far), kOK);
        const Vector at{0.0f, 0.0f, 50.0f};
        ASSERT_EQ(far.Set3DAttributes(&at, nullptr), kOK);
        system->Update();
        // The gain starts at 1, so the check for less than 0.1 fails if it was not computed for
        // the voice at distance 50.
        float gain = 1.0f, pan = 0.0f, doppler = 0.0f;
        ASSERT_EQ(far.Get3DState(&gain, &pan, &doppler), kOK);
        EXPECT_LT(gain, 0.1f) << "the voice's 3D state was not computed";
        std::vector<float> out(512 * 2);
        system.Get()->GetImpl().MixToOutput(drop ? nullptr : out.data(), 512, 2);
        unsigned position = 0;
        ASSERT_EQ(far.GetPosition(&position, kUnitSamples), kOK);
        // The sound runs at 48000 Hz and neither side has been given a velocity, so 512 output
        // frames are 512 source frames, dropped or not.
        EXPECT_EQ(position, 512u) << "the voice did not advance";
    }
}

// A unit may start a voice from inside its read callback, while the mixer is walking the voices.
// The walk must notice the voice added in a later slot and mix it from the first frame of the same
// block.
TEST(SoundMixer, AVoiceAUnitStartsWhileTheBlockMixesSoundsInThatBlock)
{
    struct Starter
    {
        System* system = nullptr;
        Sound* sound = nullptr;
        static Result Read(DSP* dsp, const float*, float* out, unsigned length, int channels)
        {
            void* user = nullptr;
            dsp->GetUserData(&user);
            auto& starter = *static_cast<Starter*>(user);
            if (starter.sound != nullptr)
            {
                // A later slot than the unit's own: the walk of this block reaches it.
                Channel channel;
                EXPECT_EQ(starter.system->PlaySound(50, starter.sound, false, &channel), kOK);
                // Clears the pointer so that later blocks do not start the sound again.
                starter.sound = nullptr;
            }
            // The unit itself stays silent, so the 0.25 found in the output can only come from the
            // voice it started.
            std::fill(out, out + size_t(length) * unsigned(channels), 0.0f);
            return kOK;
        }
    };
    ManualSystem system;
    Starter starter{system.Get(), MakeRawSound(system.Get(), std::vector<float>(1024 * 2, 0.25f), 2, 48000)};
    DSPDescription description;
    description.read = &Starter::Read;
    DSP* unit = nullptr;
    ASSERT_EQ(system->CreateDSP(&description, &unit), kOK);
    // The unit keeps a pointer to a local variable, so starter has to live until the last mix is
    // done.
    unit->SetUserData(&starter);
    Channel channel;
    ASSERT_EQ(system->PlayDSP(0, unit, false, &channel), kOK);
    const std::vector<float> out = system.Mix(64);
    EXPECT_EQ(out[0], 0.25f) << "the voice the unit started waited for the next block";
}

// Releasing a group must not stop its voices. The ones in slots 0 and 97 go to the master, and the
// one in slot 40, which belongs to another group, stays where it is.
TEST(SoundMixer, ReleasingAGroupMovesEachOfItsVoicesToTheMaster)
{
    // Voices in the first and in the last slot taken, and one of another group between them.
    ManualSystem system;
    Sound* sound = MakeRawSound(system.Get(), std::vector<float>(4096, 0.5f), 1, 48000);
    ChannelGroup *released = nullptr, *other = nullptr, *master = nullptr;
    ASSERT_EQ(system->CreateChannelGroup("released", &released), kOK);
    ASSERT_EQ(system->CreateChannelGroup("other", &other), kOK);
    ASSERT_EQ(system->GetMasterChannelGroup(&master), kOK);
    Channel first, middle, last;
    ASSERT_EQ(system->PlaySound(0, sound, false, &first), kOK);
    ASSERT_EQ(system->PlaySound(40, sound, false, &middle), kOK);
    ASSERT_EQ(system->PlaySound(97, sound, false, &last), kOK);
    first.SetChannelGroup(released);
    middle.SetChannelGroup(other);
    last.SetChannelGroup(released);
    ASSERT_EQ(released->Release(), kOK);
    struct Expected
    {
        Channel* channel;
        ChannelGroup* group;
        const char* why;
    };
    for (const Expected& e : {Expected{&first, master, "first slot"}, Expected{&middle, other, "other group's"},
                              Expected{&last, master, "last slot taken"}})
    {
        ChannelGroup* group = nullptr;
        ASSERT_EQ(e.channel->GetChannelGroup(&group), kOK) << e.why;
        EXPECT_EQ(group, e.group) << e.why;
    }
    int masterVoices = -1, otherVoices = -1;
    ASSERT_EQ(master->GetNumChannels(&masterVoices), kOK);
    ASSERT_EQ(other->GetNumChannels(&otherVoices), kOK);
    // The master counts the two voices moved to it but not the one in the other group, so the
    // number covers a group's own voices and not those of the groups below it.
    EXPECT_EQ(masterVoices, 2);
    EXPECT_EQ(otherVoices, 1);
}
