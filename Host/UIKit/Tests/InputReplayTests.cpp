/*
 * Checks that a text script of input lines becomes shell events or sensor readings at the right
 * frames. Parse turns the text into entries, and Deliver hands over those that have come due.
 * Input goes into the driver's queue, from which PumpEvents passes it to a sink, while sensor
 * lines go straight to a callback with the delivery time.
 */
#include <gtest/gtest.h>

#include "Host/UIKit/InputReplay.h"

namespace
{
// Records what the replay hands to the driver, as the events it queues.
struct Recorder : ShellEventSink
{
    void OnShellEvent(const ShellEvent& event) override { events.push_back(event); }
    std::vector<ShellEvent> events;
};

TEST(InputReplay, EventsReachTheDriverBeforeTheirFrameInOrder)
{
    InputReplay replay;
    std::string error;
    // The line for frame 3 stands before the one for frame 2, so the entries have to be ordered by
    // frame. The comment and the blank line yield no entry.
    ASSERT_TRUE(replay.Parse("# a click, a key and a tilt\n"
                             "3 up 10 20\n"
                             "2 down 10 20\n"
                             "  \n"
                             "4 key 97 down\n"
                             "4 text hé llo\n"
                             "5 accel 0.5 -0.25 -1\n"
                             "6 quit\n",
                             error))
        << error;
    NullShellDriver driver;
    Recorder sink;
    replay.Deliver(1, driver, 0.0);
    driver.PumpEvents(sink);
    EXPECT_TRUE(sink.events.empty());

    // Frame 2 was skipped, so its press is delivered now, ahead of the release of frame 3. Phase 0
    // is the press and phase 3 the release.
    replay.Deliver(3, driver, 0.5);
    driver.PumpEvents(sink);
    ASSERT_EQ(sink.events.size(), 2u);
    EXPECT_EQ(sink.events[0].type, ShellEventType::kTouches);
    EXPECT_EQ(sink.events[0].touches[0].phase, 0);
    EXPECT_EQ(sink.events[1].touches[0].phase, 3);
    EXPECT_EQ(sink.events[1].touches[0].x, 10.0f);

    sink.events.clear();
    // A jump to frame 10 catches up on frames 4 to 6. The two entries of frame 4 keep the order
    // they have in the file, and the text keeps its inner space.
    replay.Deliver(10, driver, 1.0);
    driver.PumpEvents(sink);
    ASSERT_EQ(sink.events.size(), 4u);
    EXPECT_EQ(sink.events[0].key, 97);
    EXPECT_TRUE(sink.events[0].down);
    EXPECT_EQ(sink.events[1].text, "hé llo");
    EXPECT_EQ(sink.events[2].type, ShellEventType::kAcceleration);
    EXPECT_EQ(sink.events[2].acceleration[1], -0.25f);
    EXPECT_EQ(sink.events[3].type, ShellEventType::kQuitRequested);
    EXPECT_TRUE(replay.IsFinished());
}

TEST(InputReplay, MalformedLinesAreRefusedWithTheirNumber)
{
    // These cover a frame that is no number or is negative, unknown kinds, a wrong number of
    // values and a value that is no number.
    const char* bad[] = {"x down 1 2",          "1 down 1",    "1 jump",     "-1 quit",
                         "1 key 5 sideways",    "1 accel 1 2", "1 gyro 1 2", "1 location 52 13 0 5",
                         "1 heading 10 x 0 0 0"};
    for (const char* line : bad)
    {
        InputReplay replay;
        std::string error;
        EXPECT_FALSE(replay.Parse(std::string("1 quit\n") + line + "\n", error)) << line;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
        // The first line is valid, yet it is dropped as well: a failed parse leaves no entries
        // behind.
        EXPECT_TRUE(replay.GetEntries().empty());
    }
}

// Sensor readings go to the sink with their numbers, at their frame.
TEST(InputReplay, SensorEntriesReachTheSensorSink)
{
    InputReplay replay;
    std::string error;
    // Sorting by frame moves the location line first, while gyro stays ahead of heading because
    // both belong to frame 2 and keep their file order.
    ASSERT_TRUE(replay.Parse("2 gyro 0.5 0.25 -1\n1 location 52.5 13.4 34 5 3\n2 heading 10 12 1 2 3\n", error))
        << error;
    std::vector<std::string> seen;
    replay.SetSensorSink(
        [&](const InputReplayEntry& e, double time)
        {
            // std::to_string writes six decimals, which is why 52.5 is expected as 52.500000.
            std::string line = std::to_string(e.frame) + " " + e.kind;
            for (double v : e.values)
                line += " " + std::to_string(v);
            seen.push_back(line + " at " + std::to_string(time));
        });
    NullShellDriver driver;
    driver.Initialize(320, 480);
    replay.Deliver(1, driver, 1.0);
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ("1 location 52.500000 13.400000 34.000000 5.000000 3.000000 at 1.000000", seen[0]);
    replay.Deliver(2, driver, 2.0);
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ("2 gyro 0.500000 0.250000 -1.000000 at 2.000000", seen[1]);
    EXPECT_EQ("2 heading 10.000000 12.000000 1.000000 2.000000 3.000000 at 2.000000", seen[2]);
    EXPECT_TRUE(replay.IsFinished());
}
} // namespace
