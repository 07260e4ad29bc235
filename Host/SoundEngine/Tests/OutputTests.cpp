/*
 * Drives the engine's WAV, null and SDL outputs end to end through System and checks the DSP
 * clock, voice state and written file. The WAV tests step a fake clock held in a global and call
 * Update after most steps, so their results repeat exactly. The null and SDL tests run on real
 * time and give up after ten seconds. Except for the null output, which is set on the system
 * itself, the output is chosen as a process default that must be in place before System::Create.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <sndfile.h>

#include "Host/SoundEngine/Tests/SoundTestSupport.h"
#include "Runtime/TestSupport/TempFolder.h"

using namespace SoundEngine;

namespace OutputTestsLocal
{
// Seconds, as the WAV writer sees them. The value outlives a test, so a test that steps it sets it
// to zero before creating its system.
double gNow = 0.0;
double Now()
{
    return gNow;
}

// Restores the process's output choice.
struct DefaultOutputScope
{
    DefaultOutputScope(OutputType type, const OutputOptions& options) { SetDefaultOutput(type, options); }
    // Goes back to the manual output, not to whatever was chosen before, so these scopes are not
    // meant to nest.
    ~DefaultOutputScope() { SetDefaultOutput(kOutputManual); }
};
} // namespace OutputTestsLocal

// The WAV writer mixes as much as its clock says has passed, and what is left
// when it closes.
TEST(SoundOutputs, TheWAVWriterWritesTheClocksLengthOfTheMix)
{
    TestSupport::TempFolder folder("sound-wav");
    const std::string path = folder.Join("out.wav");
    OutputOptions options;
    // Only a pointer into path is handed over; path is declared outside the block so that it
    // outlives the system.
    options.wavPath = path.c_str();
    options.wavClock = &OutputTestsLocal::Now;
    OutputTestsLocal::gNow = 0.0;
    {
        OutputTestsLocal::DefaultOutputScope scope(kOutputWAVWriter, options);
        System* system = nullptr;
        ASSERT_EQ(System::Create(&system), kOK);
        int type = 0;
        system->GetOutput(&type);
        EXPECT_EQ(type, kOutputWAVWriter);
        ASSERT_EQ(system->Init(16, 0, nullptr), kOK);
        Sound* sound = SoundTestSupport::MakeRawSound(system, std::vector<float>(48000 * 2, 0.25f), 2, 48000);
        Channel channel;
        system->PlaySound(-1, sound, false, &channel);
        // The sound is made without looping and lasts one second, but the file runs for 1.25 s.
        // Without the loop the last frame checked below would have no sound behind it.
        channel.SetMode(kModeLoop);
        for (int frame = 1; frame <= 30; ++frame)
        {
            // Each step is 1600 frames at 48 kHz, so frame 30 lands on 48000. The expected value
            // is rounded because frame / 30.0 is not exact, and truncating could come out one
            // short.
            OutputTestsLocal::gNow = frame / 30.0;
            system->Update();
            unsigned high = 0, low = 0;
            system->GetDSPClock(&high, &low);
            EXPECT_EQ(low, unsigned(std::llround(frame / 30.0 * 48000.0))) << "frame " << frame;
        }
        // Time moves on with no Update after it, so the last 0.25 s (12000 frames) is left for
        // Release to write: 48000 + 12000 = 60000.
        OutputTestsLocal::gNow = 1.25;
        system->Release();
    }
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.frames, 60000);
    EXPECT_EQ(info.samplerate, 48000);
    EXPECT_EQ(info.channels, 2);
    std::vector<float> frames(size_t(info.frames) * 2);
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    // The tolerance is one 16-bit step at a full scale of 1.0. The last frame is checked too, as
    // it comes from the part written on close.
    EXPECT_NEAR(frames[0], 0.25f, 1.0 / 32768.0);
    EXPECT_NEAR(frames.back(), 0.25f, 1.0 / 32768.0);
}

// A writer that drops its mix runs the same clock and plays each voice to
// the same sample as one that writes it, and leaves no file behind.
TEST(SoundOutputs, TheWAVWriterDroppingItsMixPlaysAsOneThatWritesIt)
{
    // What can be observed after one update. The defaulted comparison covers all three fields, so
    // comparing two vectors of steps compares whole runs, length included.
    struct Step
    {
        unsigned clock, position;
        bool playing;
        bool operator==(const Step&) const = default;
    };
    // A failed ASSERT returns from this lambda only, not from the test; a run cut short then shows
    // as a step list of the wrong length.
    auto run = [](const std::string& path, bool discard, std::vector<Step>& steps)
    {
        OutputOptions options;
        options.wavPath = path.empty() ? nullptr : path.c_str();
        options.wavClock = &OutputTestsLocal::Now;
        options.wavDiscard = discard;
        OutputTestsLocal::gNow = 0.0;
        OutputTestsLocal::DefaultOutputScope scope(kOutputWAVWriter, options);
        System* system = nullptr;
        ASSERT_EQ(System::Create(&system), kOK);
        ASSERT_EQ(system->Init(16, 0, nullptr), kOK);
        // Half a second at 44.1 kHz: resampled, and over before the run ends.
        Sound* sound = SoundTestSupport::MakeRawSound(system, std::vector<float>(22050 * 2, 0.25f), 2, 44100);
        Channel channel;
        system->PlaySound(-1, sound, false, &channel);
        for (int frame = 1; frame <= 24; ++frame)
        {
            // The extra 0, 1 or 2 ms makes the updates uneven while time still rises: the steps
            // are about 34.3, 34.3 and 31.3 ms. Frame 24 falls on 0.8 s, well past the sound's
            // half second.
            OutputTestsLocal::gNow = frame / 30.0 + (frame % 3) * 0.001;
            system->Update();
            // Zeroed first, because the channel calls below go on after the voice has ended and
            // their results are not checked.
            Step step{};
            unsigned high = 0;
            system->GetDSPClock(&high, &step.clock);
            channel.IsPlaying(&step.playing);
            channel.GetPosition(&step.position, kUnitSamples);
            steps.push_back(step);
        }
        system->Release();
    };
    TestSupport::TempFolder folder("sound-wav-drop");
    std::vector<Step> written, dropped, droppedWithAPath;
    run(folder.Join("written.wav"), false, written);
    run("", true, dropped);
    run(folder.Join("dropped.wav"), true, droppedWithAPath);
    // Has to stop the test here if the first run failed early, since back() and front() on an
    // empty vector are undefined.
    ASSERT_EQ(written.size(), 24u);
    EXPECT_TRUE(written.back().playing == false && written.front().playing) << "the sound ends within the run";
    EXPECT_TRUE(written == dropped) << "the dropped mix played otherwise";
    EXPECT_TRUE(written == droppedWithAPath);
    EXPECT_TRUE(std::filesystem::exists(folder.Join("written.wav")));
    EXPECT_FALSE(std::filesystem::exists(folder.Join("dropped.wav"))) << "a dropped mix writes no file";
}

// The options set neither a path nor wavDiscard. Create still succeeds and the failure comes from
// Init, so the system exists and has to be released even though it never started.
TEST(SoundOutputs, TheWAVWriterWithoutAFileDoesNotStart)
{
    OutputTestsLocal::DefaultOutputScope scope(kOutputWAVWriter, OutputOptions());
    System* system = nullptr;
    ASSERT_EQ(System::Create(&system), kOK);
    EXPECT_EQ(system->Init(16, 0, nullptr), kErrOutputInit);
    EXPECT_FALSE(system->IsInitialized());
    system->Release();
}

// The null output is a clock: a voice lasts its real length.
TEST(SoundOutputs, TheNullOutputEndsVoicesInRealTime)
{
    System* system = nullptr;
    ASSERT_EQ(System::Create(&system), kOK);
    ASSERT_EQ(system->SetOutput(kOutputNoSound), kOK);
    // Set before Init. At 48 kHz a block of 256 frames is about 5.3 ms, short beside the 50 ms
    // sound.
    ASSERT_EQ(system->SetDSPBufferSize(256, 4), kOK);
    ASSERT_EQ(system->Init(16, 0, nullptr), kOK);
    // 50 ms of sound.
    Sound* sound = SoundTestSupport::MakeRawSound(system, std::vector<float>(2400 * 2, 0.1f), 2, 48000);
    Channel channel;
    // Taken before PlaySound, so the measured time cannot be shorter than the voice's life.
    const auto start = std::chrono::steady_clock::now();
    system->PlaySound(-1, sound, false, &channel);
    bool playing = true;
    // The end shows as a result other than kOK, not as playing turning false; the flag itself is
    // not read.
    while (channel.IsPlaying(&playing) == kOK)
    {
        ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "the voice never ended";
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // 2400 frames at 48 kHz are 50 ms, and the bound allows 5 ms less, about one block. There is
    // no tight upper bound because sleeps can overrun on a busy machine.
    EXPECT_GE(elapsed, 0.045);
    system->Release();
}

TEST(SoundOutputs, SDLPullsTheMixThroughItsDummyDriver)
{
    OutputOptions options;
    options.sdlDriver = "dummy";
    OutputTestsLocal::DefaultOutputScope scope(kOutputSDL, options);
    System* system = nullptr;
    ASSERT_EQ(System::Create(&system), kOK);
    int drivers = 0;
    system->GetNumDrivers(&drivers);
    // The drivers are counted before Init so that a machine without audio skips instead of
    // failing. GTEST_SKIP returns from the test, so Release comes first.
    if (drivers == 0)
    {
        system->Release();
        GTEST_SKIP() << "SDL has no audio here";
    }
    ASSERT_EQ(system->Init(16, 0, nullptr), kOK);
    const auto start = std::chrono::steady_clock::now();
    unsigned high = 0, low = 0;
    // Nothing here calls Update or Mix, so the clock can leave zero only if the output asks for
    // blocks by itself.
    while (low == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        system->GetDSPClock(&high, &low);
    }
    EXPECT_GT(low, 0u) << "SDL never asked for a block";
    // Switching the device reopens it; the mix goes on.
    EXPECT_EQ(system->SetDriver(0), kOK);
    system->Release();
}
