/*
 * Checks how a device model string turns into a generation number, a screen density and a startup
 * rendering size, and how version texts compare. The first four tests are tables over functions
 * that take their input as arguments. The last one goes through the model override, whose value
 * outlives the call that set it, so it has to put the machine's own model back before it ends.
 */
#include <gtest/gtest.h>

#include "Host/UIKit/DeviceInfo.h"
#include "Host/UIKit/DeviceModel.h"

using namespace DeviceModel;

TEST(DeviceModel, ModelStringsGiveTheirGeneration)
{
    // The number after the comma matters: "iPad4,6" is 20 but "iPad4,7" is 23. A model missing
    // from its family's list gets that family's catch-all, 10001 for iPhone, 10002 for iPad and
    // 10003 for iPod, and so does the cut-off "iPad5,". Other families give 0.
    const struct
    {
        const char* model;
        int generation;
    } cases[] = {
        {"iPhone2,1", 3},  {"iPhone2,2", 10001}, {"iPhone3,3", 8},   {"iPhone4,1", 11},
        {"iPhone5,2", 13}, {"iPhone5,3", 17},    {"iPhone6,2", 18},  {"iPhone7,2", 21},
        {"iPhone7,1", 22}, {"iPhone1,2", 10001}, {"iPod1,1", 4},     {"iPod2,1", 5},
        {"iPod3,1", 6},    {"iPod4,1", 9},       {"iPod5,1", 14},    {"iPod6,1", 10003},
        {"iPad1,1", 7},    {"iPad1,2", 10002},   {"iPad2,4", 10},    {"iPad2,5", 15},
        {"iPad3,3", 12},   {"iPad3,4", 16},      {"iPad4,3", 19},    {"iPad4,4", 20},
        {"iPad4,6", 20},   {"iPad4,7", 23},      {"iPad5,1", 10002}, {"iPad5,3", 24},
        {"iPad5,", 10002}, {"AppleTV3,1", 0},    {"x86_64", 0},      {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.generation, GenerationFromModel(c.model)) << c.model;
}

TEST(DeviceModel, GenerationsGiveTheirDensity)
{
    // The catch-all generations have a density too, while 0 and 25 give -1, which callers must
    // tell apart from a real value.
    const struct
    {
        int generation;
        float dpi;
    } cases[] = {{1, 163},  {15, 163}, {7, 132},     {10, 132}, {8, 326}, {10001, 326}, {10003, 326},
                 {12, 264}, {24, 264}, {10002, 264}, {22, 401}, {0, -1},  {25, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.dpi, DPIForGeneration(c.generation)) << c.generation;
}

TEST(DeviceModel, TargetResolutionSettingGivesTheStartupRenderingSize)
{
    // Settings 3 and 4 scale the screen by a factor that depends on the generation: setting 3
    // gives 0.6 for generation 8, 0.5 for 7 and 0.75 for 0. Generation 18 keeps its full size
    // under setting 4, as do settings 0 and 9 here.
    const struct
    {
        int setting, generation, screenW, screenH, width, height;
    } cases[] = {
        {5, 8, 640, 960, 320, 480},
        {6, 0, 100, 100, 640, 960},
        {7, 12, 1536, 2048, 768, 1024},
        // 0.6f widened is a hair above 0.6: 640 * 0.6000000238 = 384.0000152.
        {3, 8, 640, 960, 384, 576},
        {3, 7, 768, 1024, 384, 512},
        {3, 0, 1024, 768, 768, 576},
        {4, 8, 640, 960, 512, 768},
        {4, 7, 768, 1024, 576, 768},
        {4, 18, 640, 1136, 640, 1136},
        {0, 8, 640, 960, 640, 960},
        {9, 0, 1334, 750, 1334, 750},
        // Truncation toward zero: 333 * 0.75 = 249.75.
        {3, 0, 333, 333, 249, 249},
    };
    for (const auto& c : cases)
    {
        RenderingSize size = RenderingResolutionFor(c.setting, c.generation, c.screenW, c.screenH);
        EXPECT_EQ(c.width, size.width) << "setting " << c.setting << " generation " << c.generation;
        EXPECT_EQ(c.height, size.height) << "setting " << c.setting << " generation " << c.generation;
    }
}

TEST(DeviceModel, VersionRangeComparesNumbersNotCharacters)
{
    // The upper bound is excluded. "7" falls below "7.0" because it has fewer parts, while "07.5"
    // counts as 7.5.
    const struct
    {
        const char* version;
        bool inRange; // [7.0, 8.0)
    } cases[] = {{"7.1.2", true}, {"7.0", true}, {"8.0", false},   {"6.1", false}, {"7.10", true},
                 {"10.0", false}, {"7", false},  {"8.0.0", false}, {"07.5", true}};
    for (const auto& c : cases)
        EXPECT_EQ(c.inRange, IsVersionInRange(c.version, "7.0", "8.0")) << c.version;
    EXPECT_LT(CompareVersions("7.9", "7.10"), 0);
    EXPECT_GT(CompareVersions("7.10", "7.9"), 0);
    EXPECT_EQ(0, CompareVersions("4.0", "4.0"));
}

// An injected model reaches the generation, the density and the script's
// generation; the machine's own model knows neither.
TEST(DeviceModel, InjectedModelIsTheDevicesAndUnknownModelsAreAskedAgain)
{
    SetDeviceModelOverride(std::string("AppleTV3,1"));
    EXPECT_EQ(0, GetDeviceGeneration());
    EXPECT_LT(GetDeviceDPI(), 0.0f);
    SetDeviceModelOverride(std::string("iPhone7,1"));
    EXPECT_EQ(22, GetDeviceGeneration()) << "an unknown generation was kept";
    EXPECT_EQ(401.0f, GetDeviceDPI());
    EXPECT_EQ(22, DeviceInfo::GetDeviceGeneration());
    // The checks above don't end the test when they fail, so this restore is reached either way.
    SetDeviceModelOverride(std::nullopt);
    EXPECT_EQ(0, GetDeviceGeneration()) << GetDeviceModel();
    EXPECT_FALSE(GetDeviceModel().empty());
}
