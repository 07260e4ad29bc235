/*
 * Checks how a property block stores shader values and how colours are converted on the way in and
 * out. A block keeps one record per added property and one flat array of floats; a read looks for
 * the name together with the shape, and a replace updates a matching record, creates a missing one
 * or refuses a record of another shape. Colour conversion depends on a process-wide colour space
 * function, which the tests set through a scoped helper. The last test checks the two conversion
 * curves on their own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

namespace
{
const char kShapeMessage[] = "The material property is different from already stored property.";

int LinearSpace()
{
    return 1;
}

// Switches to linear space for the life of the object. The destructor restores the default even
// when a failed ASSERT leaves the test early, so later tests are not affected.
struct LinearColorSpace
{
    LinearColorSpace() { SetActiveColorSpaceFunc(&LinearSpace); }
    ~LinearColorSpace() { SetActiveColorSpaceFunc(nullptr); }
};

TEST(ShaderPropertyBlockTest, AddAppendsAndReadsTakeTheFirstOfTheShape)
{
    ShaderPropertyBlock block;
    block.AddFloat(1, 0.5f);
    // A second Add under the same name appends a record instead of replacing the first, and reads
    // keep finding 0.5.
    block.AddFloat(1, 0.75f);
    const float vector[4] = {1, 2, 3, 4};
    block.AddVector(2, vector);
    float matrix[16] = {};
    matrix[15] = 9.0f;
    block.AddMatrix(3, matrix);
    EXPECT_EQ(4u, block.GetPropertyCount());
    // Two floats, a vector and a matrix: 1 + 1 + 4 + 16.
    EXPECT_EQ(22u, block.GetValues().size());
    ASSERT_NE(nullptr, block.GetFloat(1));
    EXPECT_EQ(0.5f, *block.GetFloat(1));
    EXPECT_EQ(nullptr, block.GetVector(1)) << "a float is not a vector";
    EXPECT_EQ(nullptr, block.GetFloat(2));
    EXPECT_EQ(4.0f, block.GetVector(2)[3]);
    EXPECT_EQ(9.0f, block.FindProperty(3, 4, 4)[15]);
    EXPECT_EQ(nullptr, block.FindProperty(7, 1, 1));
}

TEST(ShaderPropertyBlockTest, ReplaceComponentCreatesOrUpdatesAVector)
{
    ShaderPropertyBlock block;
    // No record exists yet, so this creates a vector with zeros in the other components. The next
    // call finds that vector and gives {1, 0, 0.5, 0} in one record.
    block.ReplacePropertyComponent(5, 4, 2, 0.5f);
    block.ReplacePropertyComponent(5, 4, 0, 1.0f);
    ASSERT_EQ(1u, block.GetPropertyCount());
    const float* value = block.GetVector(5);
    ASSERT_NE(nullptr, value);
    EXPECT_EQ(1.0f, value[0]);
    EXPECT_EQ(0.0f, value[1]);
    EXPECT_EQ(0.5f, value[2]);
    EXPECT_EQ(0.0f, value[3]);
}

TEST(ShaderPropertyBlockTest, ReplaceOfAnotherShapeLogsAndChangesNothing)
{
    ShaderPropertyBlock block;
    const float vector[4] = {1, 2, 3, 4};
    block.AddVector(6, vector);
    float matrix[16] = {};
    block.AddMatrix(7, matrix);
    PreLogCapture log;
    block.ReplacePropertyFloat(6, 9.0f);
    block.ReplacePropertyComponent(7, 4, 0, 9.0f);
    // One message for each refused call.
    EXPECT_EQ(2u, log.Count());
    EXPECT_TRUE(log.Contains(kShapeMessage));
    EXPECT_EQ(1.0f, block.GetVector(6)[0]);
    EXPECT_EQ(0.0f, block.FindProperty(7, 4, 4)[0]);
    EXPECT_EQ(2u, block.GetPropertyCount());
}

TEST(ShaderPropertyBlockTest, TexturesStoreTheirIdBitsAndDimension)
{
    ShaderPropertyBlock block;
    block.AddTexture(8, 4, 0x12345678u);
    ASSERT_EQ(1u, block.GetPropertyCount());
    EXPECT_EQ(4, block.GetProperty(0).texDim);
    uint32_t bits = 0;
    // The id is stored as raw bits in a float slot and has to be copied out as bits. Converted by
    // value, 0x12345678 would round to a multiple of 32 and lose its low digits.
    std::memcpy(&bits, block.GetFloat(8), sizeof(bits));
    EXPECT_EQ(0x12345678u, bits);
}

TEST(ShaderPropertyBlockTest, ColoursGoThroughTheSrgbCurveOnlyInLinearSpace)
{
    ShaderPropertyBlock gamma;
    gamma.AddColor(9, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(0.5f, gamma.GetVector(9)[0]);

    // Conversion happens when a colour is added, so the space must be set before AddColor; the
    // block above was filled without it and holds 0.5 unchanged.
    LinearColorSpace linear;
    ShaderPropertyBlock block;
    block.AddColor(9, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_NEAR(0.214f, block.GetVector(9)[0], 0.001f);
    EXPECT_EQ(0.5f, block.GetVector(9)[3]) << "alpha is not converted";
    ColorRGBAf color;
    // GetColor applies the inverse curve, which takes the stored 0.214 back to about 0.5.
    ASSERT_TRUE(block.GetColor(9, &color));
    EXPECT_NEAR(0.5f, color.r, 1e-4f);
    EXPECT_EQ(0.5f, color.a);
    EXPECT_FALSE(block.GetColor(10, &color));
    block.ReplacePropertyColorComponent(9, 4, 3, 0.5f);
    EXPECT_NEAR(0.214f, block.GetVector(9)[3], 0.001f) << "a replaced component converts whatever its index";
}

TEST(ShaderPropertyBlockTest, BorrowedRecordsAreNotGrownInPlace)
{
    // The block starts out on these caller-owned arrays, which have room for one property. The
    // second Add has to move to storage of its own.
    MaterialProperty records[1] = {{11, 1, 1, 0, 1, 0}};
    const float values[1] = {2.5f};
    ShaderPropertyBlock block(records, 1, values, 1);
    EXPECT_EQ(2.5f, *block.GetFloat(11));
    block.AddFloat(12, 1.0f);
    EXPECT_EQ(11, records[0].name);
    EXPECT_EQ(2u, block.GetPropertyCount());
    EXPECT_EQ(1.0f, *block.GetFloat(12));
}

TEST(ColorSpaceConversionTest, CurvePoints)
{
    struct Case
    {
        // 0.04045 is the point where the sRGB curve changes from a straight line to a power.
        float srgb;
        float linear;
    } cases[] = {{0.0f, 0.0f}, {0.04045f, 0.04045f / 12.92f}, {0.5f, 0.2140411f}, {1.0f, 1.0f}};
    for (const Case& c : cases)
    {
        EXPECT_NEAR(c.linear, GammaToLinearSpace(c.srgb), 1e-6f) << c.srgb;
        EXPECT_NEAR(c.srgb, LinearToGammaSpace(c.linear), 2e-4f) << c.linear;
    }
    EXPECT_EQ(0.0f, LinearToGammaSpace(-1.0f));
    // Above 1 a plain power of 2.4 applies, giving about 5.28 for 2; the sRGB formula with its
    // 0.055 offset would give about 4.95.
    EXPECT_NEAR(std::pow(2.0f, 2.4f), GammaToLinearSpace(2.0f), 1e-5f);
}
} // namespace
