#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "ScriptAPI/ColorTypes.h"

namespace ColorTestsCpp
{

namespace SR = ScriptRuntime;
using namespace OrvexEngine;

namespace
{
const float kColorTestsNaN = std::numeric_limits<float>::quiet_NaN();

class ColorTest : public ::testing::Test
{
protected:
    void SetUp() override { SR::Initialize(); }
};

void ExpectColor(Color actual, Color expected)
{
    EXPECT_EQ(std::bit_cast<uint32_t>(actual.r), std::bit_cast<uint32_t>(expected.r));
    EXPECT_EQ(std::bit_cast<uint32_t>(actual.g), std::bit_cast<uint32_t>(expected.g));
    EXPECT_EQ(std::bit_cast<uint32_t>(actual.b), std::bit_cast<uint32_t>(expected.b));
    EXPECT_EQ(std::bit_cast<uint32_t>(actual.a), std::bit_cast<uint32_t>(expected.a));
}
} // namespace

TEST_F(ColorTest, ToColor32ClampsThenTruncates)
{
    struct Case
    {
        float value;
        uint8_t expected;
    } cases[] = {
        {1.0f, 255},
        {0.5f, 127},
        {-0.1f, 0},
        {2.0f, 255},
        {kColorTestsNaN, 0},
        {0.999f, 254}, // 254.745 truncated, not rounded
        {std::numeric_limits<float>::infinity(), 255},
        {-std::numeric_limits<float>::infinity(), 0},
        {-0.0f, 0},
        {1.0f / 255.0f, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        const Color32 each = Color(c.value, c.value, c.value, c.value);
        EXPECT_EQ(each.r, c.expected);
        EXPECT_EQ(each.a, c.expected);
    }
    const Color32 mixed = Color32::op_Implicit(Color(1, 0.5f, -0.1f, 2));
    EXPECT_EQ(mixed.r, 255);
    EXPECT_EQ(mixed.g, 127);
    EXPECT_EQ(mixed.b, 0);
    EXPECT_EQ(mixed.a, 255);
}

TEST_F(ColorTest, EveryByteSurvivesTheRoundTripThroughColor)
{
    for (int value = 0; value < 256; ++value)
    {
        const uint8_t byte = static_cast<uint8_t>(value);
        const Color color = Color32(byte, 0, 255, byte);
        EXPECT_EQ(color.r, value / 255.0f);
        EXPECT_EQ(color.b, 1.0f);
        const Color32 back = color;
        EXPECT_EQ(back.r, byte);
        EXPECT_EQ(back.a, byte);
    }
}

TEST_F(ColorTest, Color32IsOneWordWithRedInTheLowByte)
{
    EXPECT_EQ(std::bit_cast<uint32_t>(Color32(0x11, 0x22, 0x33, 0x44)), 0x44332211u);
}

TEST_F(ColorTest, NamedColorsAndConstructors)
{
    ExpectColor(Color::get_yellow(), Color(1, 0.92156863f, 0.015686275f, 1));
    // The named yellow is the 8-bit (255, 235, 4) colour.
    ExpectColor(Color::get_yellow(), Color32(255, 235, 4, 255));
    ExpectColor(Color::get_gray(), Color(0.5f, 0.5f, 0.5f, 1));
    ExpectColor(Color::get_grey(), Color::get_gray());
    ExpectColor(Color::get_magenta(), Color(1, 0, 1, 1));
    ExpectColor(Color(0.1f, 0.2f, 0.3f), Color(0.1f, 0.2f, 0.3f, 1)); // three channels: opaque
}

TEST_F(ColorTest, ArithmeticIncludesAlphaAndNeverClamps)
{
    ExpectColor(Color::get_white() * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
    ExpectColor(0.5f * Color::get_white(), Color(0.5f, 0.5f, 0.5f, 0.5f));
    ExpectColor(Color(0.75f, 0.5f, 1, 1) + Color(0.75f, 0, 1, 1), Color(1.5f, 0.5f, 2, 2));

    const Color a(0, 1, 0.5f, 0), b(1, 0, 0.5f, 1);
    ExpectColor(Color::Lerp(a, b, 0.25f), Color(0.25f, 0.75f, 0.5f, 0.25f));
    ExpectColor(Color::Lerp(a, b, 3.0f), b);
    ExpectColor(Color::Lerp(a, b, -3.0f), a);

    const Vector4 v = Color(1, 2, 3, 4);
    EXPECT_EQ(v.x, 1);
    EXPECT_EQ(v.w, 4);
}

TEST_F(ColorTest, EqualsAndToString)
{
    EXPECT_TRUE(Color(1, kColorTestsNaN, 0, 1).Equals(SR::Box(Color(1, kColorTestsNaN, -0.0f, 1))));
    EXPECT_FALSE(Color(1, 1, 1, 1).Equals(SR::Box(Vector4(1, 1, 1, 1))));
    EXPECT_FALSE(Color(1, 1, 1, 1).Equals(SR::Box(Color(1, 1, 1, 0.99999994f))));
    EXPECT_EQ(SR::ToUtf8(Color::get_yellow().ToString()), "RGBA(1.000, 0.922, 0.016, 1.000)");
    EXPECT_EQ(SR::ToUtf8(Color(-0.0004f, 0.0005f, 2, kColorTestsNaN).ToString()), "RGBA(0.000, 0.001, 2.000, NaN)");
    EXPECT_EQ(SR::ToUtf8(Color32(255, 127, 0, 9).ToString()), "RGBA(255, 127, 0, 9)");
}

TEST_F(ColorTest, ScriptConversionsAndConstructorsReachTheRightOverloads)
{
    SR::Ref<SR::Exception> exception;
    int conversions = 0;
    for (const SR::Method& method : Color32::StaticClass().GetMethods())
    {
        if (method.GetName() != "op_Implicit")
            continue;
        ++conversions;
        if (&method.GetParamType(0)->GetClass() == &Color::StaticClass())
        {
            Color color(1, 0.5f, -0.1f, 2);
            void* args[] = {&color};
            SR::Ref<SR::Object> result = SR::Invoke(method, nullptr, args, &exception);
            ASSERT_FALSE(exception);
            EXPECT_EQ(std::bit_cast<uint32_t>(SR::Unbox<Color32>(result)), 0xFF007FFFu); // a, b, g, r from the top
        }
        else
        {
            Color32 bytes(255, 0, 51, 255);
            void* args[] = {&bytes};
            SR::Ref<SR::Object> result = SR::Invoke(method, nullptr, args, &exception);
            ASSERT_FALSE(exception);
            ExpectColor(SR::Unbox<Color>(result), Color(1, 0, 0.2f, 1));
        }
    }
    EXPECT_EQ(conversions, 2);

    // The three-channel constructor makes the colour opaque even on a used box.
    SR::Ref<SR::Object> box = SR::Box(Color(9, 9, 9, 0));
    float r = 0.25f, g = 0.5f, b = 0.75f;
    void* ctorArgs[] = {&r, &g, &b};
    const SR::Method* ctor = Color::StaticClass().FindMethod(".ctor", 3);
    ASSERT_NE(ctor, nullptr);
    SR::Invoke(*ctor, box.Get(), ctorArgs, &exception);
    ASSERT_FALSE(exception);
    ExpectColor(SR::Unbox<Color>(box), Color(0.25f, 0.5f, 0.75f, 1));
}
} // namespace ColorTestsCpp
