/*
 * Checks the replay file from both ends, and the clock a replay runs on. ParseReplaySettings takes
 * the settings out of a file and leaves the event lines for InputReplay, while
 * RecordingShellDriver writes such a file as events pass through it to the application. The
 * round-trip test joins these: it records a session, reads the file back, replays it frame by
 * frame and compares the events. The clock tests show that time in a replay comes from the frame
 * length and a small step per read, not from real time.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "Host/UIKit/InputReplay.h"
#include "Host/UIKit/ReplayClock.h"
#include "Host/UIKit/ReplayFile.h"

namespace ReplayFileTestsDetail
{
struct EventList : ShellEventSink
{
    void OnShellEvent(const ShellEvent& event) override { events.push_back(event); }
    std::vector<ShellEvent> events;
};

std::string ReadAll(const std::string& path)
{
    // A file that can't be opened gives an empty text rather than an error.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// What a test compares of an event.
std::string Describe(const ShellEvent& event)
{
    // Event times are left out because the recording uses 0.1 and 0.2 while the replay delivers at
    // 0.0. Events of the remaining types are compared by type alone.
    std::ostringstream out;
    out << int(event.type);
    for (const ShellTouch& touch : event.touches)
        out << " touch " << touch.phase << " " << touch.x << "," << touch.y;
    if (event.type == ShellEventType::kKey)
        out << " key " << event.key << " " << event.down << (event.repeat ? " repeat" : "");
    if (event.type == ShellEventType::kText)
        out << " text " << event.text;
    if (event.type == ShellEventType::kAcceleration)
        out << " accel " << event.acceleration[0] << "," << event.acceleration[1] << "," << event.acceleration[2];
    return out.str();
}
} // namespace ReplayFileTestsDetail

using ReplayFileTestsDetail::Describe;
using ReplayFileTestsDetail::EventList;
using ReplayFileTestsDetail::ReadAll;

TEST(ReplayFile, SettingsAreReadAndTheEventsKeepTheirLineNumbers)
{
    ReplaySettings settings;
    std::string events, error;
    // Settings may stand between events and in any order. "5 bogus" passes here because event
    // lines are not judged at this stage. The seed is the largest 32-bit value.
    ASSERT_TRUE(ParseReplaySettings("# a run\n"
                                    "seed 4294967295\n"
                                    "frametime 0.02\n"
                                    "3 key 110 down\n"
                                    "tick 0.0005\n"
                                    "language French\n"
                                    "5 bogus\n"
                                    "screen 1136 640\n",
                                    settings, events, error))
        << error;
    EXPECT_EQ(1136, settings.screenWidth);
    EXPECT_EQ(640, settings.screenHeight);
    EXPECT_EQ(4294967295u, settings.seed);
    EXPECT_EQ(0.02, settings.frameTime);
    EXPECT_EQ(0.0005, settings.tick);
    EXPECT_EQ("French", settings.language);

    // The input replay reports the bad event by its line in the file.
    InputReplay replay;
    EXPECT_FALSE(replay.Parse(events, error));
    EXPECT_NE(std::string::npos, error.find("7")) << error;
}

TEST(ReplayFile, ABadSettingIsRefusedWithItsLine)
{
    // Several of these would slip through a plain number conversion: 4294967296 is one more than
    // 32 bits hold, "12x" starts with a valid number, and the C library's conversion accepts "nan"
    // and "inf". A screen size has an upper limit too, which 99999 exceeds.
    const char* lines[] = {"seed -1",
                           "seed 4294967296",
                           "seed 12x",
                           "seed",
                           "seed 1 2",
                           "frametime 0",
                           "frametime -0.5",
                           "frametime nan",
                           "tick inf",
                           "tick",
                           "language",
                           "language English French",
                           "screen",
                           "screen 1136",
                           "screen 0 640",
                           "screen 1136 -640",
                           "screen 1136 640 3",
                           "screen 99999 640",
                           "screen 1136x 640"};
    for (const char* line : lines)
    {
        ReplaySettings settings;
        std::string events, error;
        // A valid event comes first, so the error must count lines of the whole file and not just
        // of the settings.
        EXPECT_FALSE(ParseReplaySettings(std::string("1 key 97 down\n") + line + "\n", settings, events, error))
            << line;
        EXPECT_NE(std::string::npos, error.find("line 2")) << line << ": " << error;
    }
}

TEST(ReplayFile, ARecordingReplaysAsTheEventsItSaw)
{
    const std::string path = ::testing::TempDir() + "orvex_recording.replay";
    NullShellDriver window;
    long frame = 0;
    // The callback reads the variable afresh, so setting frame below decides which frame the
    // following events are recorded under.
    RecordingShellDriver recorder(window, [&frame] { return frame; });
    ReplaySettings settings;
    settings.seed = 1234;
    // This value has no short decimal form. The exact comparison after reading it back holds only
    // if enough digits are written; 0.0166667 would fail.
    settings.frameTime = 1.0 / 60.0;
    settings.language = "Japanese";
    std::string error;
    ASSERT_TRUE(recorder.Open(path, settings, error)) << error;

    EventList seen;
    frame = 4;
    recorder.InjectMouseButton(true, 10.5f, 20.0f, 0.1);
    recorder.InjectMouseMotion(12.0f, 22.25f, 0.1);
    recorder.InjectKey(275, true);
    recorder.InjectKeyRepeat(8);
    recorder.PumpEvents(seen);
    frame = 9;
    recorder.InjectMouseButton(false, 12.0f, 22.25f, 0.2);
    recorder.InjectKey(275, false);
    recorder.InjectText("héllo wörld");
    recorder.InjectAcceleration(0.125f, -0.5f, -0.75f, 0.2);
    recorder.InjectLifeCycle(ShellEventType::kWillResignActive);
    recorder.InjectLifeCycle(ShellEventType::kDidBecomeActive);
    recorder.PumpEvents(seen);
    // The file is read back after this call, so the whole recording has to be on disk by then.
    recorder.Shutdown();
    // Four events were injected at frame 4 and six at frame 9.
    ASSERT_EQ(10u, seen.events.size()) << "the window's events did not all reach the application";

    ReplaySettings read;
    std::string events;
    ASSERT_TRUE(ParseReplaySettings(ReadAll(path), read, events, error)) << error;
    EXPECT_EQ(1234u, read.seed);
    EXPECT_EQ(settings.frameTime, read.frameTime);
    EXPECT_EQ(settings.tick, read.tick);
    EXPECT_EQ("Japanese", read.language);
    InputReplay replay;
    ASSERT_TRUE(replay.Parse(events, error)) << error;

    NullShellDriver replayed;
    EventList again;
    for (long f = 0; f <= 9; f++)
    {
        replay.Deliver(f, replayed, 0.0);
        const size_t before = again.events.size();
        replayed.PumpEvents(again);
        // The counts are checked for each frame, so an event replayed too early or too late fails
        // here even if the full list matches in the end.
        const size_t expected = f == 4 ? 4 : f == 9 ? 6 : 0;
        EXPECT_EQ(expected, again.events.size() - before) << "frame " << f;
    }
    ASSERT_EQ(seen.events.size(), again.events.size());
    for (size_t i = 0; i < seen.events.size(); i++)
        EXPECT_EQ(Describe(seen.events[i]), Describe(again.events[i])) << i;
    std::remove(path.c_str());
}

TEST(ReplayFile, ARecordingThatCannotBeWrittenSaysWhere)
{
    NullShellDriver window;
    RecordingShellDriver recorder(window, [] { return 0L; });
    std::string error;
    // A failed open must leave the recorder closed and name the path in its error.
    EXPECT_FALSE(recorder.Open("/nonexistent-folder/run.replay", ReplaySettings(), error));
    EXPECT_NE(std::string::npos, error.find("/nonexistent-folder/run.replay")) << error;
    EXPECT_FALSE(recorder.IsOpen());
}

TEST(ReplayClock, FramesAreEvenlySpacedAndEveryReadTicks)
{
    // Frames are 0.5 long and each read adds 0.001 before it answers, so the first read after a
    // start at 0 gives 0.001.
    ReplayClock clock(0.5, 0.001);
    clock.WaitUntil(0.0);
    const double first = clock.Now();
    EXPECT_DOUBLE_EQ(0.001, first);
    EXPECT_DOUBLE_EQ(0.002, clock.Now());

    // Asked early, the next frame still starts a frame time after the last.
    clock.WaitUntil(0.1);
    // The frame starts at the latest of three times: the last start plus 0.5, the time asked for,
    // and the time already reached. Here that is 0.5, and the read adds its step.
    EXPECT_DOUBLE_EQ(0.501, clock.Now());
    // Asked late, it starts at the time asked for.
    clock.WaitUntil(1.25);
    // The frame was due at 1.0 but is asked for at 1.25, so the later time wins.
    EXPECT_DOUBLE_EQ(1.251, clock.Now());
    // A frame that ran past its time: the next starts at once.
    clock.WaitWithinFrame(2.0);
    EXPECT_DOUBLE_EQ(2.001, clock.Now());
    clock.WaitUntil(0.0);
    // The frame would be due at 1.75, but the clock already stands at 2.001 and stays there; the
    // read makes it 2.002.
    EXPECT_DOUBLE_EQ(2.002, clock.Now());
    // A wait within a frame never goes back.
    clock.WaitWithinFrame(1.0);
    EXPECT_DOUBLE_EQ(2.003, clock.Now());
}

TEST(ReplayClock, APacedClockWaitsForEachFrameOnItsPace)
{
    auto pace = std::make_unique<ManualShellClock>();
    // The reference is taken before the pointer is moved away. It stays valid because the replay
    // clock then owns the same object, so it must not be used once that clock is gone.
    ManualShellClock& real = *pace;
    ReplayClock clock(0.25, 0.001, std::move(pace));
    clock.WaitUntil(0.0);
    clock.WaitUntil(0.0);
    EXPECT_DOUBLE_EQ(0.25, real.Now()) << "the window ran ahead of the frames";
    // The first frame waits on the pace clock as well, even though it is due at 0.
    EXPECT_EQ(2, real.GetWaitCount());
    // The frames' times are the replay's, not the pace clock's.
    real.Advance(10.0);
    clock.WaitUntil(0.0);
    // The third frame starts at 0.5 although the pace clock has jumped ahead by ten seconds.
    EXPECT_DOUBLE_EQ(0.501, clock.Now());
}
