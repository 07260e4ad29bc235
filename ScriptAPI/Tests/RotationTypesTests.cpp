/*
 * Pins down the conventions of the script types Quaternion and Matrix4x4: multiplication and Euler
 * order, storage layout, projection ranges, equality rules and text output. Most tests run tables
 * of inputs with results worked out by hand. Comparisons go through overloads that reduce vectors,
 * quaternions and matrices to float arrays; a tolerance of 0 demands equal values, while larger
 * ones leave room for rounding. Where the sign of a quaternion does not matter, the same-rotation
 * check is used instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "ScriptAPI/RotationTypes.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

namespace RotationTypesTestsCpp
{

namespace SR = ScriptRuntime;
using namespace OrvexEngine;

namespace
{
class RotationTypesTest : public ::testing::Test
{
protected:
    // The rotation methods are internal calls: they need the script runtime's call table.
    void SetUp() override { ScriptAPITesting::InitializeEngineForScriptAPI(); }
};

std::string Show(const float* v, int n)
{
    std::ostringstream s;
    // Nine significant digits are enough to tell any two different floats apart, so a failure
    // message never shows two equal-looking numbers for a mismatch.
    s.precision(9);
    s << "(";
    for (int i = 0; i < n; ++i)
        s << (i ? ", " : "") << v[i];
    return s.str() + ")";
}

::testing::AssertionResult RotationTypesTestsNear(const float* expected, const float* actual, int n, float tolerance)
{
    for (int i = 0; i < n; ++i)
    {
        // Written as "not within tolerance" so that NaN fails: a comparison with NaN is false, and
        // the negation turns that into a failure. Testing for "greater than tolerance" would let
        // NaN through.
        if (!(std::fabs(expected[i] - actual[i]) <= tolerance))
            return ::testing::AssertionFailure() << "expected " << Show(expected, n) << " got " << Show(actual, n);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RotationTypesTestsNear(Vector3 expected, Vector3 actual, float tolerance = 1e-5f)
{
    // Reads the vector as an array starting at x, so x, y and z must lie next to each other in
    // that order.
    return RotationTypesTestsNear(&expected.x, &actual.x, 3, tolerance);
}

::testing::AssertionResult RotationTypesTestsNear(Vector4 expected, Vector4 actual, float tolerance = 1e-5f)
{
    return RotationTypesTestsNear(&expected.x, &actual.x, 4, tolerance);
}

// q and -q are one rotation.
::testing::AssertionResult RotationTypesTestsSameRotation(Quaternion expected, Quaternion actual,
                                                          float tolerance = 1e-5f)
{
    // Tries the value as it is first, then with all four signs flipped. If both fail, the message
    // shows the flipped components as the actual value.
    if (RotationTypesTestsNear(&expected.x, &actual.x, 4, tolerance))
        return ::testing::AssertionSuccess();
    const Quaternion negated(-actual.x, -actual.y, -actual.z, -actual.w);
    return RotationTypesTestsNear(&expected.x, &negated.x, 4, tolerance);
}

::testing::AssertionResult RotationTypesTestsNear(const Matrix4x4& expected, const Matrix4x4& actual,
                                                  float tolerance = 1e-5f)
{
    return RotationTypesTestsNear(expected.Data(), actual.Data(), 16, tolerance);
}

// Returns text instead of asserting, so the caller decides how much of class and message to
// compare.
template <class F>
std::string ScriptExceptionClassOf(F&& call)
{
    try
    {
        call();
    }
    catch (const SR::ScriptException& e)
    {
        return e.GetException()->GetClass().GetFullName() + ": " + e.GetException()->GetMessage();
    }
    return "no exception";
}

// Lets matrices be written the way they look on paper, whatever their storage order. Value i goes
// to row i / 4 and column i % 4, so i = 6 lands in m12. Missing values stay 0. Pass at most 16: a
// seventeenth would be row 4, column 0, whose combined index 4 is m01.
Matrix4x4 FromRows(std::initializer_list<float> rowMajor)
{
    Matrix4x4 m{};
    int i = 0;
    for (float v : rowMajor)
    {
        m.set_Item(i / 4, i % 4, v);
        ++i;
    }
    return m;
}

// Sine and cosine of 45 degrees, the half angle that a quarter turn stores in a quaternion.
const float kHalfSqrt2 = 0.70710678f;
} // namespace

// ---- Quaternion -------------------------------------------------------------------------

TEST_F(RotationTypesTest, HamiltonProductAppliesTheRightOperandFirst)
{
    // Swapping the operands flips only the cross product. For the first pair, x is 4 * 5 + 1 * 8 =
    // 28 plus 2 * 7 - 3 * 6 = -4, which is 24; in the other order it is 28 + 4 = 32. The real part
    // is 32 - 5 - 12 - 21 = -6 both ways.
    struct Case
    {
        Quaternion lhs, rhs, expected;
    } cases[] = {
        {{1, 2, 3, 4}, {5, 6, 7, 8}, {24, 48, 48, -6}},
        {{5, 6, 7, 8}, {1, 2, 3, 4}, {32, 32, 56, -6}},
        // i * j = k, j * i = -k
        {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}},
        {{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, -1, 0}},
    };
    for (const Case& c : cases)
    {
        const Quaternion product = c.lhs * c.rhs;
        // Small whole numbers are exact in floats, so no tolerance is needed.
        EXPECT_TRUE(RotationTypesTestsNear(&c.expected.x, &product.x, 4, 0.0f));
    }

    // A quarter turn about x first, then about y: (0, 0, 1) -> (0, -1, 0) -> (0, -1, 0).
    const Quaternion xThenY = Quaternion::Euler(0, 90, 0) * Quaternion::Euler(90, 0, 0);
    EXPECT_TRUE(RotationTypesTestsNear(Vector3{0, -1, 0}, xThenY * Vector3{0, 0, 1}));
    // The other order: (0, 0, 1) -> (1, 0, 0) -> (1, 0, 0).
    const Quaternion yThenX = Quaternion::Euler(90, 0, 0) * Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(RotationTypesTestsNear(Vector3{1, 0, 0}, yThenX * Vector3{0, 0, 1}));
}

TEST_F(RotationTypesTest, EulerTurnsAboutFixedAxesZThenXThenY)
{
    struct Case
    {
        Vector3 euler, point, expected;
    } cases[] = {
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 0}, {1, 2, 3}, {1, 2, 3}},
        // z first: (1, 0, 0) -> (0, 1, 0); then x: -> (0, 0, 1); then y: -> (1, 0, 0).
        {{90, 90, 90}, {1, 0, 0}, {1, 0, 0}},
        // z: (0, 1, 0) -> (-1, 0, 0); x leaves it; y: -> (0, 0, 1).
        {{90, 90, 90}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(RotationTypesTestsNear(c.expected, Quaternion::Euler(c.euler) * c.point))
            << c.euler.x << " " << c.euler.y;

    // Read from right to left: z by 90, then x by 30, then y by 60. The arguments of Euler are
    // still given as x, y, z.
    const Quaternion composed = Quaternion::Euler(0, 60, 0) * Quaternion::Euler(30, 0, 0) * Quaternion::Euler(0, 0, 90);
    EXPECT_TRUE(RotationTypesTestsSameRotation(composed, Quaternion::Euler(30, 60, 90)));
    const Quaternion fromFloats = Quaternion::Euler(30, 60, 90);
    const Quaternion fromVector = Quaternion::Euler(Vector3{30, 60, 90});
    // Both overloads must take the same path to the result, down to the last bit of rounding.
    EXPECT_TRUE(RotationTypesTestsNear(&fromFloats.x, &fromVector.x, 4, 0.0f));
}

TEST_F(RotationTypesTest, EulerAnglesReadBackInZeroTo360WithGimbalPolesFoldedIntoY)
{
    // Negative angles are moved up by a full turn: -10 reads 350, -45 reads 315 and -170 reads
    // 190. At x = 90 the remaining turn is y - z, so 30 - 40 = -10 reads 350; at x = 270 it is y +
    // z, so 30 + 40 = 70.
    struct Case
    {
        Quaternion rotation;
        Vector3 expected;
    } cases[] = {
        {Quaternion::Euler(10, 20, 30), {10, 20, 30}},
        {Quaternion::Euler(-10, 0, 0), {350, 0, 0}},
        {Quaternion::Euler(0, -45, -170), {0, 315, 190}},
        {Quaternion::Euler(90, 30, 0), {90, 30, 0}},
        {Quaternion::Euler(-90, 30, 0), {270, 30, 0}},
        // At the poles only y and z together are defined: z reads 0, y takes the rest.
        {Quaternion::Euler(90, 30, 40), {90, 350, 0}},
        {Quaternion::Euler(-90, 30, 40), {270, 70, 0}},
        // The value is normalised first; a zero quaternion reads as the identity.
        {Quaternion(0, 0, 0, 0), {0, 0, 0}},
        {Quaternion(0, 0, 0, 3), {0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(RotationTypesTestsNear(c.expected, c.rotation.get_eulerAngles(), 2e-3f))
            << c.expected.x << " " << c.expected.y;

    // A non-unit quaternion reads like its unit version.
    const Quaternion unit = Quaternion::Euler(10, 20, 30);
    // Scaling all four components by 2 keeps the rotation but not the unit length, which a reader
    // that skipped normalising would get wrong.
    const Quaternion doubled(unit.x * 2, unit.y * 2, unit.z * 2, unit.w * 2);
    EXPECT_TRUE(RotationTypesTestsNear(Vector3{10, 20, 30}, doubled.get_eulerAngles(), 2e-3f));
}

TEST_F(RotationTypesTest, ToAngleAxisGivesDegreesAndAUnitAxis)
{
    const float third = 0.57735027f;
    // The angle is twice the arc cosine of the normalised w: (0, 0, 2, 2) has w = 0.7071, so 2 *
    // 45 = 90. A turn of -90 about z comes back as 90 about -z. Where the vector part is zero
    // there is no axis to recover, and x is given.
    struct Case
    {
        Quaternion rotation;
        float angle;
        Vector3 axis;
    } cases[] = {
        {Quaternion::get_identity(), 0, {1, 0, 0}},
        {Quaternion(0, 0, 0, 0), 0, {1, 0, 0}},
        {Quaternion::Euler(0, 90, 0), 90, {0, 1, 0}},
        {Quaternion::Euler(0, 0, -90), 90, {0, 0, -1}},
        // 120 degrees about (1, 1, 1): (sin 60 / sqrt 3 per axis, cos 60).
        {Quaternion(0.5f, 0.5f, 0.5f, 0.5f), 120, {third, third, third}},
        // Not unit: normalised first.
        {Quaternion(0, 0, 2, 2), 90, {0, 0, 1}},
        // -identity is a full turn; its axis must not come out as NaN.
        {Quaternion(0, 0, 0, -1), 360, {1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        // Neither start value occurs among the expected results, so an output that was never
        // written is noticed.
        float angle = -1;
        Vector3 axis{};
        c.rotation.ToAngleAxis(angle, axis);
        EXPECT_NEAR(c.angle, angle, 2e-3f) << c.rotation.x << " " << c.rotation.w;
        EXPECT_TRUE(RotationTypesTestsNear(c.axis, axis, 1e-5f)) << c.rotation.x << " " << c.rotation.w;
    }
}

TEST_F(RotationTypesTest, FromToRotationMapsTheFirstDirectionOntoTheSecond)
{
    // Only directions count, not lengths: from (0, 0, 5) to (0, 3, 0) is a quarter turn of -90
    // degrees about x, so x holds the sine of -45. A vector as short as 1e-6 is handled like a
    // zero vector.
    struct Case
    {
        Vector3 from, to;
        Quaternion expected;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, kHalfSqrt2, kHalfSqrt2}},
        {{0, 0, 5}, {0, 3, 0}, {-kHalfSqrt2, 0, 0, kHalfSqrt2}},
        // Opposite directions: half turns about y and about x.
        {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0, 0}},
        {{0, 0, 1}, {0, 0, -1}, {1, 0, 0, 0}},
        // Degenerate and parallel inputs give the identity.
        {{0, 0, 0}, {0, 1, 0}, {0, 0, 0, 1}},
        {{0, 1, 0}, {0, 0, 1e-6f}, {0, 0, 0, 1}},
        {{0, 2, 0}, {0, 7, 0}, {0, 0, 0, 1}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(RotationTypesTestsSameRotation(c.expected, Quaternion::FromToRotation(c.from, c.to)))
            << c.from.x << c.from.y << c.from.z << " -> " << c.to.x << c.to.y << c.to.z;

    // General directions, including the near-opposite and the trace <= 0 paths.
    const Vector3 pairs[][2] = {{{1, 2, 3}, {-3, 1, 0.5f}},
                                {{0.3f, -0.2f, 0.9f}, {-0.31f, 0.18f, -0.88f}},
                                {{1, 1e-4f, 0}, {-1, 0, 1e-4f}},
                                {{0, -1, 0}, {0.1f, 1, 0}}};
    // There are no hand-made results for these pairs, so two properties are tested: the quaternion
    // has unit length, and it carries the first normalised direction onto the second.
    for (const auto& pair : pairs)
    {
        const Quaternion q = Quaternion::FromToRotation(pair[0], pair[1]);
        EXPECT_NEAR(1.0f, Quaternion::Dot(q, q), 1e-5f);
        EXPECT_TRUE(RotationTypesTestsNear(ValueMath::Normalize(pair[1]), q * ValueMath::Normalize(pair[0]), 1e-4f));
    }
}

TEST_F(RotationTypesTest, InverseIsTheConjugateAndKeepsTheLength)
{
    const Quaternion q(1, 2, 3, 4);
    // Only x, y and z change sign, with no division by the squared length, here 1 + 4 + 9 + 16 =
    // 30. The result therefore undoes a rotation only for unit quaternions, which is why the
    // second half of the test uses one.
    const Quaternion inverse = Quaternion::Inverse(q);
    const Quaternion expected(-1, -2, -3, 4);
    EXPECT_TRUE(RotationTypesTestsNear(&expected.x, &inverse.x, 4, 0.0f));

    const Quaternion unit = Quaternion::Euler(12, -70, 33);
    EXPECT_TRUE(RotationTypesTestsSameRotation(Quaternion::get_identity(), unit * Quaternion::Inverse(unit)));
}

TEST_F(RotationTypesTest, InequalityComparesTheDotProductSoNegatedRotationsDiffer)
{
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    const Quaternion negated(-q.x, -q.y, -q.z, -q.w);
    // The dot product of q and its negation is -1, far below the limit, although both describe the
    // same rotation.
    EXPECT_TRUE(q != negated);
    EXPECT_FALSE(q != q);
    // 0.1 degree apart: dot about 0.9999996, above 1 - 1e-6.
    EXPECT_FALSE(q != Quaternion::Euler(10.1f, 20, 30));
    // One degree apart gives a dot product of cos(0.5 degrees), about 0.99996, which is under 1 -
    // 1e-6.
    EXPECT_TRUE(q != Quaternion::Euler(11, 20, 30));
    // Dot of a non-unit value with itself is far above 1: still "equal".
    EXPECT_FALSE(Quaternion(1, 2, 3, 4) != Quaternion(1, 2, 3, 4));
}

TEST_F(RotationTypesTest, EqualsNeedsAQuaternionAndComparesFloatsExactly)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Quaternion q(1, 2, 3, 4);
    EXPECT_TRUE(q.Equals(SR::Box(Quaternion(1, 2, 3, 4))));
    EXPECT_FALSE(q.Equals(SR::Box(Vector4{1, 2, 3, 4}))) << "a Vector4 with the same floats";
    EXPECT_FALSE(q.Equals(nullptr));
    // Near 4, neighbouring floats are about 5e-7 apart, so 4.000001 is a different value and exact
    // comparison must see it.
    EXPECT_FALSE(q.Equals(SR::Box(Quaternion(1, 2, 3, 4.000001f))));
    // NaN equals NaN and -0 equals 0 here. A plain == per component would fail on the first, and a
    // comparison of raw bytes on the second.
    EXPECT_TRUE(Quaternion(nan, 0, -0.0f, 1).Equals(SR::Box(Quaternion(nan, 0, 0, 1))));
    EXPECT_EQ(Quaternion(1, 2, 3, 4).GetHashCode(), Quaternion(1, 2, 3, 4).GetHashCode());
    // The same four numbers in another order must hash differently, so position has to enter the
    // hash.
    EXPECT_NE(Quaternion(1, 2, 3, 4).GetHashCode(), Quaternion(2, 1, 3, 4).GetHashCode());
    // One decimal is printed, and the halfway value 0.25 is rounded up to 0.3.
    EXPECT_EQ("(1.0, -2.5, 0.3, 1.0)", Quaternion(1, -2.5f, 0.25f, 1).ToString()->ToUtf8());
}

TEST_F(RotationTypesTest, ScriptMembersAreReachableByName)
{
    const SR::Class& klass = Quaternion::StaticClass();
    EXPECT_EQ("OrvexEngine.Quaternion", klass.GetFullName());
    // The lookup goes by name and argument count. Three arguments select the overload with
    // separate floats, not the one that takes a vector.
    const SR::Method* euler = klass.FindMethod("Euler", 3);
    ASSERT_NE(euler, nullptr);
    float x = 0, y = 90, z = 0;
    // Arguments are passed as pointers to the values, so x, y and z must stay alive until the call
    // returns. Euler is static, hence the null receiver, and its result comes back boxed.
    void* args[] = {&x, &y, &z};
    SR::Ref<SR::Exception> exception;
    SR::Ref<SR::Object> boxed = SR::Invoke(*euler, nullptr, args, &exception);
    ASSERT_FALSE(exception);
    EXPECT_TRUE(RotationTypesTestsSameRotation(Quaternion(0, kHalfSqrt2, 0, kHalfSqrt2), SR::Unbox<Quaternion>(boxed)));
}

// ---- Matrix4x4 ---------------------------------------------------------------------------

TEST_F(RotationTypesTest, MatrixIndexersUseColumnMajorStorageAndCheckOnlyTheCombinedIndex)
{
    Matrix4x4 m{};
    // The index is row + 4 * column, so each element is given its own index as value: m10 holds 1,
    // m01 holds 4, and m23 holds 2 + 4 * 3 = 14.
    for (int i = 0; i < 16; ++i)
        m.set_Item(i, float(i));
    EXPECT_EQ(1.0f, m.m10);
    EXPECT_EQ(4.0f, m.m01);
    EXPECT_EQ(14.0f, m.m23);
    EXPECT_EQ(14.0f, m.get_Item(2, 3));
    // Row 4, column 0 is index 4: m01.
    EXPECT_EQ(m.m01, m.get_Item(4, 0));
    EXPECT_TRUE(RotationTypesTestsNear(Vector4{4, 5, 6, 7}, m.GetColumn(1)));
    EXPECT_TRUE(RotationTypesTestsNear(Vector4{2, 6, 10, 14}, m.GetRow(2)));
    m.SetRow(3, Vector4{-1, -2, -3, -4});
    EXPECT_EQ(-3.0f, m.m32);
    m.SetColumn(0, Vector4{9, 8, 7, 6});
    // Row 3 was overwritten just before, so m30 held -1 until the column was set. The later write
    // wins where row and column cross.
    EXPECT_EQ(6.0f, m.m30);

    const std::string outOfRange = "System.IndexOutOfRangeException: Invalid matrix index!";
    EXPECT_EQ(outOfRange, ScriptExceptionClassOf([&] { m.get_Item(16); }));
    EXPECT_EQ(outOfRange, ScriptExceptionClassOf([&] { m.set_Item(-1, 0); }));
    // Row 1, column 4 combines to 17, past the last index 15.
    EXPECT_EQ(outOfRange, ScriptExceptionClassOf([&] { m.get_Item(1, 4); }));
    EXPECT_EQ(outOfRange, ScriptExceptionClassOf([&] { m.GetColumn(4); }));
    // For row -1 only the first element falls outside, at index -1; the other three combine to 3,
    // 7 and 11, which are valid positions of other elements. The check must come before those
    // writes.
    EXPECT_EQ(outOfRange, ScriptExceptionClassOf([&] { m.SetRow(-1, Vector4{}); }));
    EXPECT_EQ(9.0f, m.m00) << "a failed SetRow(-1) wrote before raising";
}

TEST_F(RotationTypesTest, TRSScalesRotatesThenTranslates)
{
    const Matrix4x4 m = Matrix4x4::TRS(Vector3{1, 2, 3}, Quaternion::Euler(0, 90, 0), Vector3{2, 3, 4});
    // (1, 1, 1) scaled (2, 3, 4), turned about y (x, y, z) -> (z, y, -x) = (4, 3, -2), moved.
    EXPECT_TRUE(RotationTypesTestsNear(Vector3{5, 5, 1}, m.MultiplyPoint3x4(Vector3{1, 1, 1}), 1e-5f));
    EXPECT_TRUE(RotationTypesTestsNear(Vector3{5, 5, 1}, m.MultiplyPoint(Vector3{1, 1, 1}), 1e-5f));
    // A vector is scaled and turned but not moved, so the result is the point's (5, 5, 1) minus
    // the translation (1, 2, 3).
    EXPECT_TRUE(RotationTypesTestsNear(Vector3{4, 3, -2}, m.MultiplyVector(Vector3{1, 1, 1}), 1e-5f));
    EXPECT_TRUE(RotationTypesTestsNear(Vector4{0, 0, 0, 1}, m.GetRow(3), 0.0f));

    Matrix4x4 set{};
    set.SetTRS(Vector3{1, 2, 3}, Quaternion::Euler(0, 90, 0), Vector3{2, 3, 4});
    // SetTRS on a zeroed matrix must fill in every element just as TRS does, including the last
    // row.
    EXPECT_TRUE(RotationTypesTestsNear(m, set, 0.0f));

    // The quaternion is used as given, not normalised: (0, 0, 2, 0) gives m00 = 1 - 2 * 4.
    EXPECT_EQ(-7.0f, Matrix4x4::TRS(Vector3{}, Quaternion(0, 0, 2, 0), Vector3{1, 1, 1}).m00);
    EXPECT_TRUE(RotationTypesTestsNear(Matrix4x4::Scale(Vector3{2, 3, 4}),
                                       Matrix4x4::TRS(Vector3{}, Quaternion::get_identity(), Vector3{2, 3, 4}), 0.0f));
}

TEST_F(RotationTypesTest, InverseUndoesTheMatrixAndSingularMatricesGiveZero)
{
    const Matrix4x4 trs = Matrix4x4::TRS(Vector3{1, -2, 3}, Quaternion::Euler(20, 40, 60), Vector3{2, 0.5f, 3});
    // The inverse is tested on the right here and on the left in the next line, the second time
    // through the property instead of the static method.
    EXPECT_TRUE(RotationTypesTestsNear(Matrix4x4::get_identity(), trs * Matrix4x4::Inverse(trs), 1e-5f));
    EXPECT_TRUE(RotationTypesTestsNear(Matrix4x4::get_identity(), trs.get_inverse() * trs, 1e-5f));

    // Zeros on the diagonal need row exchanges: a permutation inverts to its transpose.
    const Matrix4x4 permutation = FromRows({0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1});
    EXPECT_TRUE(RotationTypesTestsNear(Matrix4x4::Transpose(permutation), Matrix4x4::Inverse(permutation), 0.0f));
    // A projective matrix.
    const Matrix4x4 projection = Matrix4x4::Perspective(60, 1.5f, 0.3f, 100);
    EXPECT_TRUE(RotationTypesTestsNear(Matrix4x4::get_identity(), projection * Matrix4x4::Inverse(projection), 1e-4f));

    // Row 2 is all zeros, and column 2 is 2 times column 0 plus 3 times column 1, so the
    // determinant is 0 and no inverse exists.
    const Matrix4x4 zeroColumn = FromRows({1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    // Starts as the identity so that a failed Invert which left its output alone would be caught;
    // it has to write zeros.
    Matrix4x4 dest = Matrix4x4::get_identity();
    EXPECT_FALSE(Matrix4x4::Invert(zeroColumn, dest));
    EXPECT_TRUE(RotationTypesTestsNear(Matrix4x4::get_zero(), dest, 0.0f));
    EXPECT_TRUE(RotationTypesTestsNear(Matrix4x4::get_zero(), Matrix4x4::Inverse(zeroColumn), 0.0f));
    EXPECT_TRUE(Matrix4x4::Invert(trs, dest));
    EXPECT_TRUE(RotationTypesTestsNear(Matrix4x4::Inverse(trs), dest, 0.0f));
}

TEST_F(RotationTypesTest, ProductsTransposeAndIdentityTest)
{
    // Row 0 of a times column 0 of b is 1 * 2 + 4 * 1 = 6, and times column 3 it is 1 * 1 + 4 * 1
    // = 5. The matrix b is not symmetric, so swapped operands or mixed-up rows and columns change
    // the result.
    const Matrix4x4 a = FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    const Matrix4x4 b = FromRows({2, 0, 0, 1, 0, 1, 0, 0, 0, 0, 3, 0, 1, 0, 0, 1});
    // Row r of a times column c of b, by hand.
    const Matrix4x4 expected = FromRows({6, 2, 9, 5, 18, 6, 21, 13, 30, 10, 33, 21, 42, 14, 45, 29});
    EXPECT_TRUE(RotationTypesTestsNear(expected, a * b, 0.0f));
    EXPECT_TRUE(RotationTypesTestsNear(Vector4{30, 70, 110, 150}, a * Vector4{1, 2, 3, 4}, 0.0f));
    EXPECT_EQ(a.m12, Matrix4x4::Transpose(a).m21);
    EXPECT_EQ(a.m30, a.get_transpose().m03);

    // Indices are column-major: 5 is m11, 12 is m03 and 3 is m30. The deltas bracket the limit
    // between 9e-6 and 2e-5, on and off the diagonal, and one of them is negative so that the
    // absolute difference has to be used.
    struct Case
    {
        int index;
        float delta;
        bool identity;
    } cases[] = {{0, 0, true}, {5, 9e-6f, true}, {5, 2e-5f, false}, {12, -9e-6f, true}, {3, 2e-5f, false}};
    for (const Case& c : cases)
    {
        Matrix4x4 m = Matrix4x4::get_identity();
        m.set_Item(c.index, m.get_Item(c.index) + c.delta);
        EXPECT_EQ(c.identity, m.get_isIdentity()) << c.index << " " << c.delta;
    }
}

TEST_F(RotationTypesTest, ProjectionsMapTheirVolumeOntoTheClipCube)
{
    // The view looks along -z, so near 1 and far 11 are the planes z = -1 and z = -11. The two
    // opposite corners of the volume must land on (-1, -1, -1) and (1, 1, 1).
    const Matrix4x4 ortho = Matrix4x4::Ortho(-2, 6, -1, 3, 1, 11);
    EXPECT_TRUE(RotationTypesTestsNear(Vector3{-1, -1, -1}, ortho.MultiplyPoint(Vector3{-2, -1, -1})));
    EXPECT_TRUE(RotationTypesTestsNear(Vector3{1, 1, 1}, ortho.MultiplyPoint(Vector3{6, 3, -11})));
    EXPECT_EQ(1.0f, ortho.m33);

    // 90 degrees: cot(45) = 1.
    const Matrix4x4 perspective = Matrix4x4::Perspective(90, 2, 1, 10);
    // With near 1, far 10 and aspect 2, m00 is 1 / 2, m22 is -(10 + 1) / (10 - 1) = -11 / 9 and
    // m23 is -2 * 10 * 1 / 9 = -20 / 9. The -1 in the last row makes w equal to -z.
    const Matrix4x4 expected = FromRows({0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -11.0f / 9, -20.0f / 9, 0, 0, -1, 0});
    EXPECT_TRUE(RotationTypesTestsNear(expected, perspective, 1e-6f));
    // MultiplyPoint divides by w: the near plane lands on -1, the far one on +1.
    EXPECT_TRUE(RotationTypesTestsNear(Vector3{0.5f, 1, -1}, perspective.MultiplyPoint(Vector3{1, 1, -1}), 1e-5f));
    // At z = -10 the third row gives 110 / 9 - 20 / 9 = 10 and w is 10, so the quotient is 1.
    EXPECT_TRUE(RotationTypesTestsNear(Vector3{0, 0, 1}, perspective.MultiplyPoint(Vector3{0, 0, -10}), 1e-5f));
    // MultiplyPoint3x4 ignores row 3.
    EXPECT_TRUE(RotationTypesTestsNear(Vector3{0, 0, 11.0f / 9 - 20.0f / 9},
                                       perspective.MultiplyPoint3x4(Vector3{0, 0, -1}), 1e-5f));
}

TEST_F(RotationTypesTest, MatrixEqualityIsPerColumnWithToleranceButEqualsIsExact)
{
    const Matrix4x4 identity = Matrix4x4::get_identity();
    Matrix4x4 close = identity;
    // A difference of 1e-6 is within the tolerance of == but not of Equals, which is tested on the
    // same matrix further down.
    close.m12 += 1e-6f;
    Matrix4x4 far = identity;
    far.m12 += 1e-4f;
    EXPECT_TRUE(identity == close);
    EXPECT_FALSE(identity != close);
    EXPECT_FALSE(identity == far);
    EXPECT_TRUE(identity != far);
    // 8e-6 in each of two columns passes; in one column the squares add up and fail.
    Matrix4x4 spread = identity;
    // Each column is judged by the sum of its squared differences. One difference of 8e-6 gives
    // 6.4e-11, which passes; two in the same column give 1.28e-10, which does not.
    spread.m00 += 8e-6f;
    spread.m11 += 8e-6f;
    EXPECT_TRUE(identity == spread);
    Matrix4x4 oneColumn = identity;
    oneColumn.m00 += 8e-6f;
    oneColumn.m10 += 8e-6f;
    EXPECT_FALSE(identity == oneColumn);

    EXPECT_TRUE(identity.Equals(SR::Box(Matrix4x4::get_identity())));
    EXPECT_FALSE(identity.Equals(SR::Box(close)));
    // A boxed value of another type is unequal and raises nothing.
    EXPECT_FALSE(identity.Equals(SR::Box(Quaternion(1, 0, 0, 0))));
    EXPECT_EQ(identity.GetHashCode(), Matrix4x4::get_identity().GetHashCode());
    EXPECT_NE(identity.GetHashCode(),
              Matrix4x4::Transpose(FromRows({1, 0.5f, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})).GetHashCode());
}

TEST_F(RotationTypesTest, MatrixTextListsTheElementsRowByRow)
{
    Matrix4x4 m = Matrix4x4::get_identity();
    // The two changed elements show the direction of the listing: m01 must appear second in the
    // first line, and m30 first in the last.
    m.m01 = 5;
    m.m30 = -0.25f;
    // Without a format there are five decimals. Tabs separate the columns, and each row ends in a
    // line break, the last one included.
    EXPECT_EQ("1.00000\t5.00000\t0.00000\t0.00000\n"
              "0.00000\t1.00000\t0.00000\t0.00000\n"
              "0.00000\t0.00000\t1.00000\t0.00000\n"
              "-0.25000\t0.00000\t0.00000\t1.00000\n",
              m.ToString()->ToUtf8());
    // The format applies to each element. With one decimal, -0.25 is rounded away from zero to
    // -0.3.
    EXPECT_EQ("1.0\t5.0\t0.0\t0.0\n"
              "0.0\t1.0\t0.0\t0.0\n"
              "0.0\t0.0\t1.0\t0.0\n"
              "-0.3\t0.0\t0.0\t1.0\n",
              m.ToString(SR::String::FromUtf8("F1"))->ToUtf8());
    EXPECT_EQ("System.FormatException: Format specifier was invalid.",
              ScriptExceptionClassOf([&] { m.ToString(SR::String::FromUtf8("Q")); }).substr(0, 55))
        << ScriptExceptionClassOf([&] { m.ToString(SR::String::FromUtf8("Q")); });
}
} // namespace RotationTypesTestsCpp
