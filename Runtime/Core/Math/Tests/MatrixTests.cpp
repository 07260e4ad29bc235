/*
 * Exercises the 3x3 and 4x4 matrix code against hand-worked numbers, or against a second route to
 * the same result, such as a builder against the product it stands for. Small helpers build inputs
 * from row tables, scales and axis-angle rotations, and the comparison helpers check element by
 * element so that a failure names the position. A tolerance of 0 demands equal values and marks
 * results that are exact or that two routes must compute alike. Where a call must overwrite its
 * output even on failure, the output is prefilled with a value that cannot pass. The tests share
 * no state, so their order does not matter.
 */
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

namespace
{
// Uses the non-fatal EXPECT_NEAR, so one call reports all wrong elements instead of stopping at
// the first. With eps = 0 the values must be equal, though 0 and -0 still match; a NaN fails at
// any eps.
void ExpectMatrixNear(const Matrix4x4f& actual, const Matrix4x4f& expected, float eps, const char* what)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.Get(r, c), expected.Get(r, c), eps) << what << " at (" << r << ", " << c << ")";
}

void ExpectMatrixNear(const Matrix3x3f& actual, const Matrix3x3f& expected, float eps, const char* what)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(actual.Get(r, c), expected.Get(r, c), eps) << what << " at (" << r << ", " << c << ")";
}

void ExpectVectorNear(const Vector3f& actual, const Vector3f& expected, float eps, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, eps) << what;
    EXPECT_NEAR(actual.y, expected.y, eps) << what;
    EXPECT_NEAR(actual.z, expected.z, eps) << what;
}

// Lets a matrix be written as it reads on paper. Going through Get(r, c) matters: passing the
// table to the float[16] constructor would take each row as a column and give the transpose. For
// example, rows[0][3] must land in m_Data[12], not m_Data[3].
Matrix4x4f FromRows(const float rows[4][4])
{
    Matrix4x4f m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.Get(r, c) = rows[r][c];
    return m;
}

// Element (3, 3) stays 1, so the 4x4 determinant is x * y * z, and Diag(0, 0, 0) is not the zero
// matrix.
Matrix4x4f Diag(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(x, y, z));
    return m;
}

// The axis may have any nonzero length: it is normalized here because AxisAngleToQuaternion
// multiplies it by the half-angle sine as it stands and would otherwise return a non-unit
// quaternion.
Quaternionf AxisAngle(float x, float y, float z, float degrees)
{
    return AxisAngleToQuaternion(Normalize(Vector3f(x, y, z)), degrees * kDeg2Rad);
}

Matrix4x4f TRS(const Vector3f& t, const Quaternionf& q, const Vector3f& s)
{
    Matrix4x4f m;
    m.SetTRS(t, q, s);
    return m;
}
} // namespace

TEST(MatrixTests, StorageIsColumnMajorWithTranslationAt12)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(5, 6, 7));
    EXPECT_EQ(m.m_Data[12], 5.0f);
    EXPECT_EQ(m.m_Data[13], 6.0f);
    EXPECT_EQ(m.m_Data[14], 7.0f);
    // Comparing addresses shows that Get refers to the storage itself: row 2, column 3 is index 2
    // + 3 * 4 = 14.
    EXPECT_EQ(&m.Get(2, 3), &m.m_Data[14]);
    ExpectVectorNear(m.MultiplyPoint3(Vector3f(1, 1, 1)), Vector3f(6, 7, 8), 0.0f, "translation of a point");
    ExpectVectorNear(m.MultiplyVector3(Vector3f(1, 1, 1)), Vector3f(1, 1, 1), 0.0f, "directions ignore translation");

    Matrix3x3f m3;
    // The 3x3 type is column-major too, but with a stride of 3, so (0, 1) is at index 3 where a
    // 4x4 matrix has it at index 4.
    m3.SetRows(Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9));
    EXPECT_EQ(m3.m_Data[1], 4.0f) << "element (1, 0) at index 1";
    EXPECT_EQ(m3.m_Data[3], 2.0f) << "element (0, 1) at index 3";
}

TEST(MatrixTests, ProductAppliesRightOperandFirst)
{
    Matrix4x4f t, r;
    t.SetTranslate(Vector3f(10, 0, 0));
    r.SetTR(Vector3f(0, 0, 0), AxisAngle(0, 0, 1, 90));
    // T * R: rotate first, then translate.
    ExpectVectorNear((t * r).MultiplyPoint3(Vector3f(1, 0, 0)), Vector3f(10, 1, 0), 1e-6f, "T * R");
    // Here the point moves first, to (11, 0, 0), and the quarter turn about z then carries it to
    // (0, 11, 0). The tolerance is wider because the rounding error in the rotation is multiplied
    // by 11.
    ExpectVectorNear((r * t).MultiplyPoint3(Vector3f(1, 0, 0)), Vector3f(0, 11, 0), 1e-5f, "R * T");

    // In-place form gives the same, even with both arguments the same object.
    Matrix4x4f a = t;
    MultiplyMatrices4x4(a, r);
    ExpectMatrixNear(a, t * r, 0.0f, "in-place product");
    // With both arguments the same object, writing an element of the result too early would change
    // an input still to be read. The out-of-place product serves as the reference.
    Matrix4x4f sq = r;
    MultiplyMatrices4x4(sq, sq);
    ExpectMatrixNear(sq, r * r, 0.0f, "aliased in-place product");
}

TEST(MatrixTests, TRSBuildersMatchComposedProducts)
{
    const Vector3f t(1, -2, 3);
    const Quaternionf q = AxisAngle(1, 2, -1, 50);
    // Unequal factors make the order visible, since a uniform scale commutes with a rotation and
    // would hide a swapped R and S. The negative z also covers mirroring.
    const Vector3f s(2, 0.5f, -3);

    Matrix4x4f tm, rm, sm;
    tm.SetTranslate(t);
    QuaternionToMatrix4x4(q, rm);
    sm.SetScale(s);
    ExpectMatrixNear(TRS(t, q, s), tm * rm * sm, 1e-5f, "SetTRS = T * R * S");

    Matrix4x4f tr;
    tr.SetTR(t, q);
    ExpectMatrixNear(tr, tm * rm, 1e-6f, "SetTR = T * R");

    Matrix4x4f inv;
    inv.SetTRInverse(t, q);
    EXPECT_TRUE((inv * tr).IsIdentity(1e-5f)) << "SetTRInverse must undo SetTR";

    // Scale and Translate multiply on the right.
    Matrix4x4f scaled = tr;
    scaled.Scale(s);
    ExpectMatrixNear(scaled, tr * sm, 1e-6f, "Scale = M * S");
    Matrix4x4f moved = tr;
    // Multiplying on the right means the offset is turned by the rotation of tr before it is added
    // to the translation.
    moved.Translate(Vector3f(4, 5, 6));
    Matrix4x4f t2;
    t2.SetTranslate(Vector3f(4, 5, 6));
    ExpectMatrixNear(moved, tr * t2, 1e-5f, "Translate = M * T");
}

TEST(MatrixTests, BasisRowsAndThreeByThreeConversions)
{
    Matrix4x4f basis;
    // The z axis is the negated x axis, so this matrix is singular. That does no harm here, as the
    // test looks at where the values are stored and never inverts it.
    basis.SetBasis(Vector3f(7, 8, 9), Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(-1, -2, -3));
    EXPECT_EQ(basis.GetAxisY(), Vector3f(4, 5, 6));
    EXPECT_EQ(basis.GetPosition(), Vector3f(7, 8, 9));
    EXPECT_EQ(basis.Get(3, 3), 1.0f);
    EXPECT_EQ(basis.Get(3, 0), 0.0f);

    Matrix4x4f rows;
    rows.SetRows(Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9));
    Matrix4x4f transposed = rows;
    transposed.Transpose();
    EXPECT_EQ(transposed.Get(0, 1), 4.0f);
    EXPECT_EQ(transposed.Get(2, 0), 3.0f);

    // The 3x3 form has no room for the translation (7, 8, 9), so the trip back must fill in zero
    // translation and the (0, 0, 0, 1) bottom row.
    Matrix3x3f m3(basis);
    EXPECT_EQ(m3.GetColumn(2), Vector3f(-1, -2, -3));
    Matrix4x4f back(m3);
    EXPECT_EQ(back.GetPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(back.Get(3, 3), 1.0f);
    EXPECT_EQ(back.Get(3, 2), 0.0f);
}

TEST(MatrixTests, AffineProductMatchesFullProductAndDropsBottomRow)
{
    const Matrix4x4f a = TRS(Vector3f(1, 2, 3), AxisAngle(0, 1, 1, 30), Vector3f(2, 2, 1));
    const Matrix4x4f b = TRS(Vector3f(-4, 0, 1), AxisAngle(1, 0, 0, -70), Vector3f(1, 3, 1));
    Matrix4x4f out;
    MultiplyAffineMatrices(a, b, out);
    ExpectMatrixNear(out, a * b, 1e-5f, "affine product");

    // A garbage bottom row is ignored, not propagated.
    Matrix4x4f dirty = b;
    dirty.Get(3, 0) = 5.0f;
    dirty.Get(3, 3) = 9.0f;
    // The reference is still a * b with the intact b. A full product would multiply the
    // translation of a by the 9 in element (3, 3) and miss it by far.
    MultiplyAffineMatrices(a, dirty, out);
    ExpectMatrixNear(out, a * b, 1e-5f, "bottom row of operands ignored");
}

TEST(MatrixTests, GeneralInverseOfAssortedMatrices)
{
    const float needsPivot[4][4] = {{0, 2, 0, 1}, {1, 0, 0, 0}, {0, 0, 3, 0}, {0, 1, 0, 1}};
    const float dense[4][4] = {{4, -2, 1, 3}, {3, 6, -4, 2}, {2, 1, 8, -5}, {1, 2, 3, 4}};
    Matrix4x4f persp;
    persp.SetPerspective(60.0f, 1.5f, 0.3f, 1000.0f);

    // Each case stresses something different: a zero at (0, 0) that forces a row exchange, a
    // matrix with no zeros, an ordinary affine one, a projection whose bottom row rules out the
    // affine inverse, and a scale whose 1e-3 entry must not be taken for a zero pivot.
    const Matrix4x4f cases[] = {
        FromRows(needsPivot),
        FromRows(dense),
        TRS(Vector3f(1, 2, 3), AxisAngle(1, 1, 0, 40), Vector3f(0.5f, 2, 4)),
        persp,
        Diag(1e-3f, 1e3f, 1),
    };
    for (const Matrix4x4f& m : cases)
    {
        Matrix4x4f inv;
        ASSERT_TRUE(Matrix4x4f::InvertGeneral(m, inv));
        // Both products are checked because rounding can leave one close to the identity and the
        // other not.
        EXPECT_TRUE((m * inv).IsIdentity(1e-4f)) << "M * inverse is not the identity";
        EXPECT_TRUE((inv * m).IsIdentity(1e-4f)) << "inverse * M is not the identity";
    }
}

TEST(MatrixTests, GeneralInverseOfSingularMatrixIsAllZeros)
{
    const float zeroRow[4][4] = {{1, 2, 3, 4}, {0, 0, 0, 0}, {5, 6, 7, 8}, {1, 0, 1, 0}};
    // The second row is twice the first, so no row looks empty at the start and the zero pivot
    // appears during elimination. These small numbers cancel to exactly 0.
    const float dependent[4][4] = {{1, 2, 3, 4}, {2, 4, 6, 8}, {0, 1, 0, 1}, {1, 0, 1, 0}};
    for (const auto* rows : {zeroRow, dependent})
    {
        // Starts out nonzero, so a failing call that leaves out untouched is caught.
        Matrix4x4f out = Diag(3, 3, 3);
        EXPECT_FALSE(Matrix4x4f::InvertGeneral(FromRows(rows), out));
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(out.m_Data[i], 0.0f) << "singular inverse must be all zeros, index " << i;
    }
}

TEST(MatrixTests, InverseInPlace)
{
    const Matrix4x4f m = TRS(Vector3f(-3, 1, 2), AxisAngle(2, -1, 1, 120), Vector3f(1, 2, 3));
    Matrix4x4f expected;
    ASSERT_TRUE(Matrix4x4f::InvertGeneral(m, expected));

    Matrix4x4f general = m;
    ASSERT_TRUE(Matrix4x4f::InvertGeneral(general, general));
    // Aliasing must not change a single value, hence tolerance 0. The affine inverse below takes
    // another path to the result and is allowed rounding differences.
    ExpectMatrixNear(general, expected, 0.0f, "in-place general inverse");

    Matrix4x4f affine = m;
    ASSERT_TRUE(Matrix4x4f::Invert3x3(affine, affine));
    ExpectMatrixNear(affine, expected, 1e-5f, "in-place affine inverse agrees with the general one");
}

TEST(MatrixTests, AffineInverse)
{
    // The second case mirrors x and so has a negative determinant, which must not count as
    // singular. The third has determinant 1e-9 and must still invert, in contrast to the 1e-27
    // further down.
    const Matrix4x4f cases[] = {
        TRS(Vector3f(1, 2, 3), AxisAngle(1, 1, 1, 45), Vector3f(1, 1, 1)),
        TRS(Vector3f(-5, 0, 9), AxisAngle(0, 1, 0, 200), Vector3f(-2, 0.25f, 3)),
        Diag(1e-3f, 1e-3f, 1e-3f),
    };
    for (const Matrix4x4f& m : cases)
    {
        Matrix4x4f inv;
        ASSERT_TRUE(Matrix4x4f::Invert3x3(m, inv));
        EXPECT_TRUE((m * inv).IsIdentity(1e-4f));
        // The bottom row is compared exactly: an affine inverse has (0, 0, 0, 1) there with no
        // rounding.
        EXPECT_EQ(inv.Get(3, 3), 1.0f);
        EXPECT_EQ(inv.Get(3, 0), 0.0f);
    }

    // det = 1e-27, det^2 far below the threshold.
    Matrix4x4f out = Diag(5, 5, 5);
    EXPECT_FALSE(Matrix4x4f::Invert3x3(Diag(1e-9f, 1e-9f, 1e-9f), out));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out.m_Data[i], 0.0f);
}

TEST(MatrixTests, DeterminantInDoublePrecision)
{
    const float permutation[4][4] = {{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const float dense[4][4] = {{4, -2, 1, 3}, {3, 6, -4, 2}, {2, 1, 8, -5}, {1, 2, 3, 4}};
    EXPECT_DOUBLE_EQ(Diag(2, 3, 4).GetDeterminant(), 24.0);
    EXPECT_DOUBLE_EQ(FromRows(permutation).GetDeterminant(), -1.0);
    EXPECT_DOUBLE_EQ(FromRows(dense).GetDeterminant(), 1713.0);
    // A rotation has determinant 1 and the translation adds nothing, so the scale alone gives 2 *
    // 3 * 4 = 24.
    EXPECT_NEAR(TRS(Vector3f(4, 5, 6), AxisAngle(1, 2, 3, 77), Vector3f(2, 3, 4)).GetDeterminant(), 24.0, 1e-4);
    // Tiny entries whose float product would lose the value entirely.
    EXPECT_NEAR(Diag(1e-20f, 1e-20f, 1e-20f).GetDeterminant(), 1e-60, 1e-64);
}

TEST(MatrixTests, IdentityAndApproximateComparisonAreStrict)
{
    Matrix4x4f m;
    EXPECT_TRUE(m.IsIdentity(1e-5f));
    m.Get(1, 2) = 1e-5f;
    EXPECT_FALSE(m.IsIdentity(1e-5f)) << "difference equal to epsilon must fail";
    EXPECT_TRUE(m.IsIdentity(2e-5f));

    Matrix4x4f a, b;
    // The difference from the identity is exactly 0.5, which float represents without rounding, so
    // this tests the strict comparison at the boundary itself.
    b.Get(3, 3) = 1.5f;
    EXPECT_FALSE(CompareApproximately(a, b, 0.5f));
    EXPECT_TRUE(CompareApproximately(a, b, 0.6f));
}

TEST(MatrixTests, TransformTypeFromColumnLengths)
{
    struct Case
    {
        Matrix4x4f m;
        TransformType expected;
        float expectedScale;
    };
    // Lengths within epsilon of 1 count as no scale, as 1.000001 shows. Three zero columns have
    // equal lengths, yet the expected class is non-uniform with scale 1, so a caller never
    // receives a uniform scale of 0 for that matrix.
    const Case cases[] = {
        {Diag(2, 2, 2), kUniformScaleTransform, 2.0f},
        {Diag(1, 1, 1.000001f), kNoScaleTransform, 1.0f},
        {Diag(1, 2, 1), kNonUniformScaleTransform, 1.0f},
        {TRS(Vector3f(3, 4, 5), AxisAngle(1, 1, 0, 33), Vector3f(1, 1, 1)), kNoScaleTransform, 1.0f},
        {TRS(Vector3f(0, 0, 0), AxisAngle(0, 1, 0, 60), Vector3f(0.5f, 0.5f, 0.5f)), kUniformScaleTransform, 0.5f},
        // Mirroring is not detected here.
        {Diag(-1, 1, 1), kNoScaleTransform, 1.0f},
        {Diag(0, 0, 0), kNonUniformScaleTransform, 1.0f},
    };
    for (const Case& c : cases)
    {
        // No case expects -7, so the function must write the scale whatever class it returns.
        float scale = -7.0f;
        EXPECT_EQ(ComputeMatrixTransformType(c.m, scale, 1e-5f), c.expected);
        EXPECT_NEAR(scale, c.expectedScale, 1e-6f);
    }
}

TEST(MatrixTests, PerspectiveMapsNearAndFarToClipDepth)
{
    const float zNear = 0.5f, zFar = 200.0f;
    Matrix4x4f p;
    p.SetPerspective(90.0f, 2.0f, zNear, zFar);
    EXPECT_NEAR(p.Get(0, 0), 0.5f, 1e-6f) << "cot(45 degrees) / aspect";
    EXPECT_NEAR(p.Get(1, 1), 1.0f, 1e-6f);
    EXPECT_EQ(p.Get(3, 2), -1.0f);
    EXPECT_EQ(p.Get(3, 3), 0.0f);

    Vector3f clip;
    // The bottom row (0, 0, -1, 0) makes w = -z. At z = -0.5 that is w = 0.5, so the depth before
    // division has to be -0.5 to end at -1.
    ASSERT_TRUE(p.PerspectiveMultiplyPoint3(Vector3f(0, 0, -zNear), clip));
    EXPECT_NEAR(clip.z, -1.0f, 1e-5f);
    ASSERT_TRUE(p.PerspectiveMultiplyPoint3(Vector3f(0, 0, -zFar), clip));
    EXPECT_NEAR(clip.z, 1.0f, 1e-5f);
    // The edge of the vertical field of view maps to y = 1.
    ASSERT_TRUE(p.PerspectiveMultiplyPoint3(Vector3f(0, 10, -10), clip));
    EXPECT_NEAR(clip.y, 1.0f, 1e-5f);

    Matrix4x4f cot;
    // A cotangent of 1 is the same 90 degree field of view, but there is no aspect argument, so
    // element (0, 0) stays 1 instead of 0.5. The depth terms must match exactly.
    cot.SetPerspectiveCotan(1.0f, zNear, zFar);
    EXPECT_EQ(cot.Get(0, 0), 1.0f);
    EXPECT_EQ(cot.Get(2, 2), p.Get(2, 2));
    EXPECT_EQ(cot.Get(2, 3), p.Get(2, 3));

    // A symmetric frustum is the same projection.
    Matrix4x4f f;
    // At the near plane the half height is zNear * tan(45 degrees) = 0.5 and the half width is
    // twice that, matching the aspect of 2. Top is passed before bottom.
    f.SetFrustum(-2.0f * zNear, 2.0f * zNear, zNear, -zNear, zNear, zFar);
    ExpectMatrixNear(f, p, 1e-5f, "symmetric frustum vs perspective");

    // Unprojecting through the inverse gives the view-space point back.
    Matrix4x4f inv;
    ASSERT_TRUE(Matrix4x4f::InvertGeneral(p, inv));
    const Vector3f viewPoint(1.5f, -0.5f, -7.0f);
    ASSERT_TRUE(p.PerspectiveMultiplyPoint3(viewPoint, clip));
    Vector3f back;
    // The inverse needs the division as well. The view point has w = 7, which clip has already
    // been divided by, so the inverse yields the point scaled by 1/7 with w = 1/7, and dividing
    // restores it.
    ASSERT_TRUE(inv.PerspectiveMultiplyPoint3(clip, back));
    ExpectVectorNear(back, viewPoint, 1e-3f, "unprojected point");
}

TEST(MatrixTests, OffCentreFrustumAndOrtho)
{
    Matrix4x4f f;
    f.SetFrustum(-1.0f, 3.0f, 2.0f, -1.0f, 1.0f, 10.0f);
    Vector3f clip;
    ASSERT_TRUE(f.PerspectiveMultiplyPoint3(Vector3f(3, 2, -1), clip));
    ExpectVectorNear(clip, Vector3f(1, 1, -1), 1e-5f, "near top-right corner");
    // Frustum edges grow with distance: left = -1 and bottom = -1 at depth 1 become -10 and -10 at
    // depth 10.
    ASSERT_TRUE(f.PerspectiveMultiplyPoint3(Vector3f(-10, -10, -10), clip));
    ExpectVectorNear(clip, Vector3f(-1, -1, 1), 1e-5f, "far bottom-left corner");

    Matrix4x4f o;
    // Bottom comes before top here, unlike in SetFrustum.
    o.SetOrtho(-4.0f, 2.0f, 1.0f, 5.0f, 0.1f, 50.0f);
    ExpectVectorNear(o.MultiplyPoint3(Vector3f(-4, 1, -0.1f)), Vector3f(-1, -1, -1), 1e-5f, "ortho near corner");
    ExpectVectorNear(o.MultiplyPoint3(Vector3f(2, 5, -50)), Vector3f(1, 1, 1), 1e-5f, "ortho far corner");
    EXPECT_EQ(o.Get(3, 3), 1.0f);

    Matrix4x4f oi;
    ASSERT_TRUE(Matrix4x4f::Invert3x3(o, oi)) << "an orthographic projection is affine";
    // The clip origin maps back to the middle of the box: x = (-4 + 2) / 2, y = (1 + 5) / 2 and z
    // = -(0.1 + 50) / 2 = -25.05.
    ExpectVectorNear(oi.MultiplyPoint3(Vector3f(0, 0, 0)), Vector3f(-1, 3, -25.05f), 1e-4f, "ortho centre");
}

TEST(MatrixTests, ThreeByThreeInverse)
{
    Matrix3x3f m = QuaternionToMatrix3x3(AxisAngle(1, 2, 3, 45));
    m.Scale(Vector3f(2, 3, 4));
    Matrix3x3f inv = m;
    ASSERT_TRUE(inv.Invert());
    ExpectMatrixNear(m * inv, Matrix3x3f(), 1e-5f, "3x3 inverse");

    // The unequal scale matters: for a pure rotation the inverse transpose is the matrix itself,
    // and a call that did nothing would pass.
    Matrix3x3f invT = m;
    ASSERT_TRUE(invT.InvertTranspose());
    Matrix3x3f expected = inv;
    expected.Transpose();
    ExpectMatrixNear(invT, expected, 0.0f, "inverse transpose");

    Matrix3x3f singular;
    singular.SetRows(Vector3f(1, 2, 3), Vector3f(2, 4, 6), Vector3f(0, 1, 0));
    EXPECT_FALSE(singular.Invert());
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(singular.m_Data[i], 0.0f);

    Matrix3x3f a;
    a.SetScale(Vector3f(1, 2, 3));
    a.Multiply(QuaternionToMatrix3x3(AxisAngle(0, 0, 1, 90)));
    // The rotation takes (1, 0, 0) to (0, 1, 0) and the scale then doubles it. In the other order
    // the result would be (0, 1, 0).
    ExpectVectorNear(a.MultiplyVector3(Vector3f(1, 0, 0)), Vector3f(0, 2, 0), 1e-6f, "M := M * B applies B first");
}

TEST(MatrixTests, FromToRotation)
{
    Matrix3x3f m;
    m.SetFromToRotation(Vector3f(0, 1, 0), Vector3f(0, 1, 0));
    ExpectMatrixNear(m, Matrix3x3f(), 0.0f, "from = to");

    // Opposite vectors have no unique rotation axis, since their cross product is zero. This pins
    // the choice made for x: a half turn about y.
    m.SetFromToRotation(Vector3f(1, 0, 0), Vector3f(-1, 0, 0));
    ExpectMatrixNear(m, Matrix3x3f(-1, 0, 0, 0, 1, 0, 0, 0, -1), 1e-6f, "half turn about y");

    struct Case
    {
        Vector3f from;
        Vector3f to;
    };
    // All vectors have unit length, as the function takes them without normalizing in the tests
    // above. The first three pairs are opposite, the fourth is perpendicular and the last is a
    // general obtuse angle.
    const Case cases[] = {
        {{0, 1, 0}, {0, -1, 0}},
        {{0, 0, 1}, {0, 0, -1}},
        {{0.6f, 0.8f, 0}, {-0.6f, -0.8f, 0}},
        {{1, 0, 0}, {0, 0, 1}},
        {{0.48f, 0.6f, 0.64f}, {0, 0.6f, -0.8f}},
    };
    for (const Case& c : cases)
    {
        m.SetFromToRotation(c.from, c.to);
        ExpectVectorNear(m.MultiplyVector3(c.from), c.to, 1e-5f, "from mapped onto to");
        // Mapping from onto to is not proof enough, because a reflection can do that too; its
        // determinant would be -1.
        EXPECT_NEAR(m.GetDeterminant(), 1.0f, 1e-5f) << "must be a rotation, not a reflection";
        Matrix3x3f mt = m;
        mt.Transpose();
        ExpectMatrixNear(m * mt, Matrix3x3f(), 1e-5f, "orthonormal");
    }
}

TEST(MatrixTests, LookRotation)
{
    Matrix3x3f m;
    EXPECT_TRUE(LookRotationToMatrix(Vector3f(0, 0, 5), Vector3f(0, 1, 0), m));
    ExpectMatrixNear(m, Matrix3x3f(), 1e-6f, "looking down +z");

    // The up vector is deliberately not perpendicular to forward. Its cross product with forward
    // is (0, 0, -2), normalized to (0, 0, -1) for x, and y is then rebuilt as z cross x = (0, 1,
    // 0).
    EXPECT_TRUE(LookRotationToMatrix(Vector3f(1, 0, 0), Vector3f(0.5f, 2, 0), m));
    ExpectVectorNear(m.GetColumn(2), Vector3f(1, 0, 0), 1e-6f, "z along forward");
    ExpectVectorNear(m.GetColumn(0), Vector3f(0, 0, -1), 1e-6f, "x = up cross forward");
    ExpectVectorNear(m.GetColumn(1), Vector3f(0, 1, 0), 1e-6f, "y orthogonal to both");

    struct Case
    {
        Vector3f forward;
        Vector3f up;
    };
    // Up parallel to forward, zero forward and zero up: in each the cross product is zero and
    // defines no x axis.
    const Case failures[] = {{{0, 3, 0}, {0, 1, 0}}, {{0, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, 0}}};
    for (const Case& c : failures)
    {
        Matrix3x3f out;
        out.SetScale(Vector3f(7, 7, 7));
        EXPECT_FALSE(LookRotationToMatrix(c.forward, c.up, out));
        ExpectMatrixNear(out, Matrix3x3f(), 0.0f, "failure gives the identity");
    }
}

TEST(MatrixTests, BatchTransforms)
{
    const Matrix4x4f m = TRS(Vector3f(1, 2, 3), AxisAngle(0, 1, 0, 90), Vector3f(2, 2, 2));
    const Vector3f in[3] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 1}};
    Vector3f out[3];
    // The batch result must equal the single-point method exactly, so callers can switch between
    // them without values shifting.
    TransformPoints3x4(m, in, out, 3);
    for (int i = 0; i < 3; ++i)
        ExpectVectorNear(out[i], m.MultiplyPoint3(in[i]), 0.0f, "3x4 batch");
    TransformPoints3x3(m, in, out, 3);
    for (int i = 0; i < 3; ++i)
        ExpectVectorNear(out[i], m.MultiplyVector3(in[i]), 0.0f, "3x3 batch");

    // Interleaved vertices: only the position bytes are read and written.
    struct Vertex
    {
        Vector3f position;
        float uv[2];
    };
    Vertex verts[3];
    for (int i = 0; i < 3; ++i)
    {
        verts[i].position = in[i];
        verts[i].uv[0] = float(i);
        verts[i].uv[1] = -1.0f;
    }
    Vector3f packed[3];
    // The two strides differ: the source advances by a whole Vertex, while the destination is
    // tightly packed.
    TransformPointsStrided3x4(m, verts, sizeof(Vertex), packed, sizeof(Vector3f), 3);
    for (int i = 0; i < 3; ++i)
        ExpectVectorNear(packed[i], m.MultiplyPoint3(in[i]), 0.0f, "strided 3x4 read");

    // Source and destination coincide, so a position must be read in full before its x is written,
    // or y and z would be computed from the new x. The previous call wrote to packed, so verts
    // still holds the original positions.
    TransformPointsStrided3x3(m, verts, sizeof(Vertex), verts, sizeof(Vertex), 3);
    for (int i = 0; i < 3; ++i)
    {
        ExpectVectorNear(verts[i].position, m.MultiplyVector3(in[i]), 0.0f, "strided 3x3 in place");
        EXPECT_EQ(verts[i].uv[0], float(i)) << "bytes between positions must be untouched";
        EXPECT_EQ(verts[i].uv[1], -1.0f);
    }
}
