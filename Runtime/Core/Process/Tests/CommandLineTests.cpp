#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Process/CommandLine.h"

namespace
{
void SetArguments(std::vector<const char*> arguments)
{
    SetupArgv(static_cast<int>(arguments.size()), arguments.data());
}
} // namespace

TEST(CommandLineTest, SwitchesMatchWithoutAsciiCase)
{
    SetArguments({"program", "-BatchMode"});
    EXPECT_TRUE(HasArgument("batchmode"));
    EXPECT_TRUE(HasArgument("BATCHMODE"));
    EXPECT_TRUE(IsBatchmode());
    EXPECT_FALSE(IsAutomated());
    EXPECT_FALSE(IsHumanControllingUs());
    EXPECT_FALSE(HasArgument("batch"));
    EXPECT_FALSE(HasArgument("batchmodes"));
}

TEST(CommandLineTest, ModeFlags)
{
    struct Case
    {
        std::vector<const char*> arguments;
        bool batchmode, automated, human;
    };
    const Case cases[] = {
        {{"program"}, false, false, true},
        {{"program", "batchmode"}, false, false, true},
        {{"program", "--batchmode"}, false, false, true},
        {{"program", "-AUTOMATED"}, false, true, false},
        {{"program", "-automated", "-batchmode"}, true, true, false},
        {{"-batchmode"}, true, false, false},
    };
    for (const Case& c : cases)
    {
        SetArguments(c.arguments);
        EXPECT_EQ(IsBatchmode(), c.batchmode) << c.arguments.back();
        EXPECT_EQ(IsAutomated(), c.automated) << c.arguments.back();
        EXPECT_EQ(IsHumanControllingUs(), c.human) << c.arguments.back();
    }
}

TEST(CommandLineTest, ValuesFollowTheFirstMatchingSwitch)
{
    SetArguments({"program", "-fmoddebuglevel", "3", "4", "-x", "5", "-FmodDebugLevel", "9"});
    EXPECT_EQ(GetValuesForArgument("fmoddebuglevel"), (std::vector<std::string>{"3", "4"}));
    EXPECT_EQ(GetFirstValueForArgument("fmoddebuglevel"), "3");
    EXPECT_EQ(GetValuesForArgument("x"), (std::vector<std::string>{"5"}));
    EXPECT_TRUE(HasArgument("x"));
    EXPECT_FALSE(HasArgument("fmodprofiler"));
    EXPECT_TRUE(GetValuesForArgument("missing").empty());
    EXPECT_EQ(GetFirstValueForArgument("missing"), "");
    ASSERT_EQ(GetArguments().size(), 8u);
    EXPECT_EQ(GetArguments()[0], "program");
}

TEST(CommandLineTest, SwitchWithoutValues)
{
    SetArguments({"program", "-fmoddebuglevel", "-fmodprofiler"});
    EXPECT_TRUE(GetValuesForArgument("fmoddebuglevel").empty());
    EXPECT_EQ(GetFirstValueForArgument("fmoddebuglevel"), "");
    EXPECT_TRUE(HasArgument("fmodprofiler"));

    SetArguments({"program", "-fmoddebuglevel"});
    EXPECT_EQ(GetFirstValueForArgument("fmoddebuglevel"), "");
}

TEST(CommandLineTest, SetupReplacesEarlierArguments)
{
    SetArguments({"program", "-batchmode"});
    SetArguments({"program"});
    EXPECT_FALSE(HasArgument("batchmode"));
    EXPECT_FALSE(IsBatchmode());
}
