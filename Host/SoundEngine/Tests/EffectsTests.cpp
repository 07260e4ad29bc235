/*
 * Checks the effect units by comparing their output with values worked out from formulas: gains
 * for filters, repeats for the echo, a curve for the distortion, taps for the chorus and a decay
 * rate for the reverb. RunThrough does the common part, sending a stereo input through one unit on
 * the master group and returning the interleaved mix. Impulse supplies the input where delays are
 * to be seen, and Amplitude measures steady sines. One last test sets parameters directly to check
 * their limits and counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Host/SoundEngine/Tests/SoundTestSupport.h"

using namespace SoundEngine;
using SoundTestSupport::MakeRawSound;
using SoundTestSupport::ManualSystem;

namespace EffectsTestsLocal
{
// Used for both the system and the input sound, so nothing is resampled and one millisecond is
// exactly 48 frames.
constexpr int kRate = 48000;

// The output of a unit of the given kind and parameters, fed with input
// (stereo) through the master group.
std::vector<float> RunThrough(int type, const std::vector<std::pair<int, float>>& parameters,
                              const std::vector<float>& input, unsigned frames)
{
    ManualSystem system(kRate, 512);
    DSP* unit = nullptr;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(system->CreateDSPByType(type, &unit), kOK);
    for (const auto& p : parameters)
        EXPECT_EQ(unit->SetParameter(p.first, p.second), kOK);
    ChannelGroup* master = nullptr;
    system->GetMasterChannelGroup(&master);
    // The unit is set up and attached before the sound starts, so the first mixed frame already
    // passes through it.
    master->AddDSP(unit);
    Channel channel;
    system->PlaySound(-1, MakeRawSound(system.Get(), input, 2, kRate), false, &channel);
    return system.Mix(frames);
}

// A single frame of 1.0 on both sides, then silence, so the output is the unit's impulse response.
// At least one frame must be asked for.
std::vector<float> Impulse(unsigned frames)
{
    std::vector<float> in(size_t(frames) * 2, 0.0f);
    in[0] = in[1] = 1.0f;
    return in;
}

// Amplitude of a sine on the left channel over [from, to), from its power.
double Amplitude(const std::vector<float>& stereo, size_t from, size_t to)
{
    double power = 0.0;
    for (size_t i = from; i < to; ++i)
        power += double(stereo[i * 2]) * stereo[i * 2];
    // A sine of amplitude A has mean power A * A / 2, so 0.5 gives 0.125 and the square root of
    // twice that is 0.5 again. The range must not be empty.
    return std::sqrt(2.0 * power / double(to - from));
}
} // namespace EffectsTestsLocal

using EffectsTestsLocal::Amplitude;
using EffectsTestsLocal::Impulse;
using EffectsTestsLocal::RunThrough;

// A resonant biquad passes its pass band at unit gain, has gain Q at the
// cutoff and nothing at the far end of its stop band.
TEST(SoundEffects, BiquadsMatchTheirClosedFormGains)
{
    struct Case
    {
        int type;
        float cutoff;
        float q;
        double frequency;
        double gain;
        double tolerance;
    };
    const Case cases[] = {
        {kDSPTypeLowPass, 5000.0f, 1.0f, 5000.0, 1.0, 2e-3},  {kDSPTypeLowPass, 1000.0f, 2.0f, 1000.0, 2.0, 4e-3},
        {kDSPTypeLowPass, 2000.0f, 1.0f, 30.0, 1.0, 2e-3},    {kDSPTypeLowPass, 500.0f, 1.0f, 20000.0, 0.0, 5e-3},
        {kDSPTypeHighPass, 5000.0f, 1.0f, 5000.0, 1.0, 2e-3}, {kDSPTypeHighPass, 1000.0f, 4.0f, 1000.0, 4.0, 8e-3},
        {kDSPTypeHighPass, 100.0f, 1.0f, 12000.0, 1.0, 2e-3}, {kDSPTypeHighPass, 8000.0f, 1.0f, 30.0, 0.0, 2e-3},
    };
    for (const Case& c : cases)
    {
        // The second half, 12000 frames, holds a whole number of half periods for each listed
        // frequency, 7.5 periods at 30 Hz, so the mean power is not skewed by a cut wave.
        const unsigned frames = 24000;
        std::vector<float> sine = SoundTestSupport::StereoSine(frames, c.frequency, EffectsTestsLocal::kRate, 0.5f);
        std::vector<float> out = RunThrough(c.type, {{0, c.cutoff}, {1, c.q}}, sine, frames);
        // After the transient: the output's amplitude over the input's.
        const double amplitude = Amplitude(out, frames / 2, frames);
        // The tolerance grows with gains above 1: for Q 4 it is 8e-3 * 4 = 0.032. With gain 0 it
        // stays absolute.
        EXPECT_NEAR(amplitude / 0.5, c.gain, c.tolerance * std::max(1.0, c.gain))
            << (c.type == kDSPTypeLowPass ? "low" : "high") << " pass " << c.cutoff << " Hz Q " << c.q << " at "
            << c.frequency << " Hz";
    }
}

// The impulse must come out at once at the dry level, after one delay at the wet level and after
// two at wet times decay. For the second case that is 0.5 at frame 0, 0.75 at 960 and 0.1875 at
// 1920.
TEST(SoundEffects, EchoRepeatsAtItsDelayWithItsDecay)
{
    struct Case
    {
        float delayMS, decay, dry, wet;
    };
    const Case cases[] = {{10.0f, 0.5f, 1.0f, 1.0f}, {20.0f, 0.25f, 0.5f, 0.75f}, {3.0f, 0.5f, 1.0f, 1.0f}};
    for (const Case& c : cases)
    {
        std::vector<float> out =
            RunThrough(kDSPTypeEcho, {{0, c.delayMS}, {1, c.decay}, {3, c.dry}, {4, c.wet}}, Impulse(8), 4000);
        // Below its range the delay is 10 ms.
        const size_t d = size_t(std::lround(std::max(10.0f, c.delayMS) * 48.0f));
        EXPECT_FLOAT_EQ(out[0], c.dry) << c.delayMS;
        EXPECT_FLOAT_EQ(out[d * 2], c.wet) << c.delayMS;
        EXPECT_FLOAT_EQ(out[2 * d * 2], c.wet * c.decay) << c.delayMS;
        EXPECT_EQ(out[(d - 1) * 2], 0.0f);
        EXPECT_EQ(out[(d + 1) * 2], 0.0f);
    }
}

// The curve depends on the current sample alone, so a constant input and its first output frame
// are enough. Level 0.5 gives k = 2 and turns 0.5 into 3 * 0.5 / 2 = 0.75; level 0 leaves the
// input as it is.
TEST(SoundEffects, DistortionIsItsSoftClipCurve)
{
    for (float level : {0.0f, 0.5f, 0.9f})
        for (float x : {-0.9f, -0.25f, 0.1f, 0.5f, 1.0f})
        {
            std::vector<float> out = RunThrough(kDSPTypeDistortion, {{0, level}}, std::vector<float>(64 * 2, x), 8);
            const double k = 2.0 * level / (1.0 - level);
            EXPECT_NEAR(out[0], (1.0 + k) * x / (1.0 + k * std::fabs(x)), 1e-6) << "level " << level << " x " << x;
        }
}

TEST(SoundEffects, ChorusTapsReadTheirSwungDelays)
{
    // Rate 0 freezes the swing at the taps' phases 0, 120 and 240 degrees.
    const float delayMS = 10.0f;
    const float depth = 0.2f;
    std::vector<float> out =
        RunThrough(kDSPTypeChorus, {{0, 0.5f}, {1, 0.2f}, {2, 0.3f}, {3, 0.4f}, {4, delayMS}, {5, 0.0f}, {6, depth}},
                   Impulse(8), 2000);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    const float wets[3] = {0.2f, 0.3f, 0.4f};
    double total = 0.0;
    for (int t = 0; t < 3; ++t)
    {
        // The taps land at 480, about 563.14 and about 396.86 frames. The second, with wet 0.3,
        // leaves about 0.259 in frame 563 and 0.041 in frame 564.
        const double delay = delayMS * 48.0 * (1.0 + depth * std::sin(t * 2.0 * 3.14159265358979323846 / 3.0));
        const size_t whole = size_t(delay);
        const double fraction = delay - double(whole);
        // Linear interpolation spreads the impulse over the two frames around the delay.
        EXPECT_NEAR(out[whole * 2], wets[t] * (1.0 - fraction), 1e-5) << "tap " << t;
        EXPECT_NEAR(out[(whole + 1) * 2], wets[t] * fraction, 1e-5) << "tap " << t;
        total += wets[t];
    }
    double sum = 0.0;
    // Starts after the dry frame. The sum must equal the three wet levels, 0.9, so an extra or
    // missing tap is noticed wherever it falls.
    for (size_t i = 1; i < 2000; ++i)
        sum += out[i * 2];
    EXPECT_NEAR(sum, total, 1e-5);
}

// The tail loses 60 dB over the decay time (within a fifth of it).
TEST(SoundEffects, ReverbTailDecaysOverItsDecayTime)
{
    for (float decay : {0.5f, 1.5f})
    {
        // Runs for 1.6 decay times, so the last window, which starts at 0.9 of the decay, lies
        // well inside the output.
        const unsigned frames = unsigned(decay * 48000.0f * 1.6f);
        std::vector<float> out = RunThrough(
            kDSPTypeSFXReverb,
            {{0, -10000.0f}, {1, 0.0f}, {2, 0.0f}, {3, decay}, {4, 1.0f}, {5, -10000.0f}, {7, 0.0f}, {9, 100.0f}},
            Impulse(8), frames);
        // Energy in 50 ms windows, in dB; fit the drop between two points of the tail.
        auto energyDB = [&](double seconds)
        {
            const size_t from = size_t(seconds * 48000.0);
            double e = 0.0;
            for (size_t i = from; i < from + 2400; ++i)
                e += double(out[i * 2]) * out[i * 2] + double(out[i * 2 + 1]) * out[i * 2 + 1];
            // The tiny term keeps the logarithm finite for a silent window, which then reads -300
            // dB.
            return 10.0 * std::log10(e + 1e-30);
        };
        const double t0 = 0.1 * decay + 0.05;
        const double t1 = 0.9 * decay;
        const double slope = (energyDB(t1) - energyDB(t0)) / (t1 - t0);
        // Turns the slope into the time for a 60 dB drop: -120 dB per second gives 0.5 s.
        const double measured = -60.0 / slope;
        EXPECT_NEAR(measured, decay, 0.2 * decay) << "decay " << decay;
    }
}

// A value out of range is moved to the nearest limit, 3 to 10 and 9000 to 5000, while a parameter
// index or unit type that does not exist is refused with kErrInvalidParam.
TEST(SoundEffects, ParametersStayInsideTheirRanges)
{
    ManualSystem system;
    DSP* echo = nullptr;
    system->CreateDSPByType(kDSPTypeEcho, &echo);
    echo->SetParameter(0, 3.0f);
    float value = 0.0f;
    echo->GetParameter(0, &value);
    EXPECT_EQ(value, 10.0f);
    echo->SetParameter(0, 9000.0f);
    echo->GetParameter(0, &value);
    EXPECT_EQ(value, 5000.0f);
    EXPECT_EQ(echo->SetParameter(5, 1.0f), kErrInvalidParam);
    int count = 0;
    echo->GetNumParameters(&count);
    EXPECT_EQ(count, 5);
    DSP* unit = nullptr;
    EXPECT_EQ(system->CreateDSPByType(42, &unit), kErrInvalidParam);
    const int kinds[] = {kDSPTypeLowPass,    kDSPTypeHighPass, kDSPTypeEcho,
                         kDSPTypeDistortion, kDSPTypeChorus,   kDSPTypeSFXReverb};
    // Matches kinds entry by entry, so both arrays and the loop limit have to change together when
    // a unit is added.
    const int counts[] = {2, 2, 5, 1, 7, 14};
    for (int i = 0; i < 6; ++i)
    {
        ASSERT_EQ(system->CreateDSPByType(kinds[i], &unit), kOK);
        unit->GetNumParameters(&count);
        EXPECT_EQ(count, counts[i]) << kinds[i];
        int type = 0;
        unit->GetType(&type);
        EXPECT_EQ(type, kinds[i]);
    }
}
