#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/Player/InputEvent.h"

TEST(InputEventTest, DefaultIsAnIgnoreEventWithNothingElseSet)
{
    InputEvent event;
    EXPECT_EQ(InputEvent::kIgnore, event.type);
    EXPECT_EQ(11, event.type);
    EXPECT_EQ(nullptr, event.GetCommandName());
    EXPECT_EQ(0.0f, event.mousePosition.x);
    EXPECT_EQ(0.0f, event.mousePosition.y);
    EXPECT_EQ(0.0f, event.delta.x);
    EXPECT_EQ(0.0f, event.delta.y);
    EXPECT_EQ(0, event.button);
    EXPECT_EQ(0, event.modifiers);
    EXPECT_EQ(0.0f, event.pressure);
    EXPECT_EQ(0, event.clickCount);
    EXPECT_EQ(0, event.character);
    EXPECT_EQ(0, event.keyCode);
}

namespace
{
InputEvent SampleEvent()
{
    InputEvent event;
    event.type = InputEvent::kExecuteCommand;
    event.mousePosition = Vector2f(12.5f, 40.0f);
    event.delta = Vector2f(-1.0f, 2.0f);
    event.button = 1;
    event.modifiers = 1;
    event.pressure = 1.0f;
    event.clickCount = 2;
    event.character = 0x263A;
    event.keyCode = 13;
    event.SetCommandName("Copy");
    return event;
}

void ExpectSameFields(const InputEvent& expected, const InputEvent& actual)
{
    EXPECT_EQ(expected.type, actual.type);
    EXPECT_EQ(expected.mousePosition.x, actual.mousePosition.x);
    EXPECT_EQ(expected.mousePosition.y, actual.mousePosition.y);
    EXPECT_EQ(expected.delta.x, actual.delta.x);
    EXPECT_EQ(expected.delta.y, actual.delta.y);
    EXPECT_EQ(expected.button, actual.button);
    EXPECT_EQ(expected.modifiers, actual.modifiers);
    EXPECT_EQ(expected.pressure, actual.pressure);
    EXPECT_EQ(expected.clickCount, actual.clickCount);
    EXPECT_EQ(expected.character, actual.character);
    EXPECT_EQ(expected.keyCode, actual.keyCode);
}
} // namespace

TEST(InputEventTest, CopiesOwnTheirCommandName)
{
    const InputEvent original = SampleEvent();

    InputEvent constructed(original);
    InputEvent assigned;
    assigned.SetCommandName("Paste");
    assigned = original;

    for (const InputEvent* copy : {&constructed, &assigned})
    {
        ExpectSameFields(original, *copy);
        ASSERT_NE(nullptr, copy->GetCommandName());
        EXPECT_STREQ("Copy", copy->GetCommandName());
        EXPECT_NE(original.GetCommandName(), copy->GetCommandName()) << "a copy shares the command name buffer";
    }

    // Changing or destroying one leaves the others intact.
    constructed.SetCommandName("Cut");
    EXPECT_STREQ("Copy", original.GetCommandName());
    {
        InputEvent temporary(assigned);
    }
    EXPECT_STREQ("Copy", assigned.GetCommandName());
}

TEST(InputEventTest, AssigningAnEventWithoutANameDropsTheOldOne)
{
    InputEvent event = SampleEvent();
    event = InputEvent();
    EXPECT_EQ(nullptr, event.GetCommandName());
    EXPECT_EQ(InputEvent::kIgnore, event.type);
}

TEST(InputEventTest, SelfAssignmentKeepsTheName)
{
    InputEvent event = SampleEvent();
    InputEvent& same = event;
    event = same;
    ASSERT_NE(nullptr, event.GetCommandName());
    EXPECT_STREQ("Copy", event.GetCommandName());
}

TEST(InputEventTest, EventsSurviveAGrowingQueue)
{
    // A queue of events reallocates and copies them; every copy keeps its own name.
    std::vector<InputEvent> queue;
    for (int i = 0; i < 50; i++)
    {
        InputEvent event = SampleEvent();
        event.clickCount = i;
        queue.push_back(event);
    }
    for (int i = 0; i < 50; i++)
    {
        EXPECT_EQ(i, queue[size_t(i)].clickCount);
        EXPECT_STREQ("Copy", queue[size_t(i)].GetCommandName());
    }
}
