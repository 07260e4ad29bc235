/*
 * Checks three small rules applied to values passed between the engine and its shell: frame rate,
 * rendering API and anti-aliasing, each with a table of inputs and expected answers.
 */
#include <gtest/gtest.h>

#include "Runtime/Platform/EngineBridge.h"

namespace
{
TEST(ShellBorderRules, TargetFrameRateForTheShell)
{
    // Zero and below fall back to 30, 1 to 60 pass unchanged, and anything above is held at 60.
    const int cases[][2] = {{-1, 30}, {0, 30}, {1, 1}, {45, 45}, {60, 60}, {61, 60}, {240, 60}};
    for (const auto& c : cases)
        EXPECT_EQ(ShellTargetFrameRateFor(c[0]), c[1]) << c[0];
}

TEST(ShellBorderRules, RenderingAPIAllowedBySetting)
{
    struct Case
    {
        int setting, api;
        bool allowed;
    };
    // A setting of -1 allows every API tried here. Otherwise the API number must not exceed the
    // setting: 3 refuses 4 but allows 3.
    const Case cases[] = {{-1, 4, true}, {4, 4, true},  {3, 4, false}, {3, 3, true}, {2, 3, false},
                          {2, 2, true},  {-1, 2, true}, {4, 2, true},  {0, 2, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsRenderingAPIAllowedBySetting(c.setting, c.api), c.allowed) << c.setting << " " << c.api;
}

TEST(ShellBorderRules, AntiAliasingIsClampedToFourSamples)
{
    // Negative counts become 0 and counts above 4 become 4; those between pass through.
    const int cases[][2] = {{-3, 0}, {0, 0}, {2, 2}, {4, 4}, {5, 4}, {8, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(ClampAntiAliasing(c[0]), c[1]) << c[0];
}
} // namespace
