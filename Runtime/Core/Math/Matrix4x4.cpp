/*
 * Builds, multiplies, inverts and classifies 4x4 transforms and projections, and applies them to
 * arrays of points. Storage is column-major with the translation in elements 12 to 14, and vectors
 * are columns, so the right-hand factor of a product acts first. The composing setters start from
 * a call that fills the whole matrix and then adjust parts of it, which fixes their order.
 * Inverses and products gather their result in local storage before writing it out, so the output
 * may be one of the inputs. The affine variants save work by taking the bottom row as 0, 0, 0, 1.
 */
#include "Runtime/Core/Math/Matrix4x4.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    for (int i = 0; i < 16; ++i)
        m_Data[i] = 0.0f;
    m_Data[0] = m_Data[5] = m_Data[10] = m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    for (int i = 0; i < 16; ++i)
        m_Data[i] = 0.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::CopyFrom(const float data[16])
{
    std::memcpy(m_Data, data, sizeof(m_Data));
    return *this;
}

Matrix4x4f& Matrix4x4f::FromMatrix3x3(const Matrix3x3f& m3)
{
    SetZero();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m3.Get(r, c);
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& v)
{
    SetIdentity();
    m_Data[0] = v.x;
    m_Data[5] = v.y;
    m_Data[10] = v.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& v)
{
    SetIdentity();
    SetPosition(v);
    return *this;
}

// M := M * diag(v), so the scale acts before the existing transform and the translation column
// stays as it was.
Matrix4x4f& Matrix4x4f::Scale(const Vector3f& v)
{
    for (int r = 0; r < 4; ++r)
    {
        m_Data[r] *= v.x;
        m_Data[4 + r] *= v.y;
        m_Data[8 + r] *= v.z;
    }
    return *this;
}

// M := M * T(v): the offset is measured along the matrix's own axes. With a scale of 2,
// translating by (1,0,0) moves the position by 2 in x.
Matrix4x4f& Matrix4x4f::Translate(const Vector3f& v)
{
    for (int r = 0; r < 4; ++r)
        m_Data[12 + r] = m_Data[12 + r] + (m_Data[r] * v.x + m_Data[4 + r] * v.y + m_Data[8 + r] * v.z);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& t, const Quaternionf& q)
{
    // This fills all sixteen elements, so the position has to be set after it.
    QuaternionToMatrix4x4(q, *this);
    SetPosition(t);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& t, const Quaternionf& q, const Vector3f& s)
{
    QuaternionToMatrix4x4(q, *this);
    // Scaling the columns of the rotation makes the scale act first, then the rotation, then the
    // translation.
    for (int r = 0; r < 3; ++r)
    {
        m_Data[r] *= s.x;
        m_Data[4 + r] *= s.y;
        m_Data[8 + r] *= s.z;
    }
    SetPosition(t);
    return *this;
}

// The inverse of T * R is R^-1 * T^-1, so the conjugate goes in first and Translate then
// multiplies -t on the right. The conjugate equals the inverse only when q has unit length.
Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& t, const Quaternionf& q)
{
    QuaternionToMatrix4x4(Conjugate(q), *this);
    Translate(-t);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetRows(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    SetIdentity();
    for (int i = 0; i < 3; ++i)
    {
        Get(0, i) = a[i];
        Get(1, i) = b[i];
        Get(2, i) = c[i];
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::SetBasis(const Vector3f& origin, const Vector3f& xAxis, const Vector3f& yAxis,
                                 const Vector3f& zAxis)
{
    for (int r = 0; r < 3; ++r)
    {
        Get(r, 0) = xAxis[r];
        Get(r, 1) = yAxis[r];
        Get(r, 2) = zAxis[r];
        Get(r, 3) = origin[r];
    }
    Get(3, 0) = Get(3, 1) = Get(3, 2) = 0.0f;
    Get(3, 3) = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    // c starts past the diagonal so that each pair is swapped once; a full loop would swap
    // everything back.
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c)
            std::swap(Get(r, c), Get(c, r));
    return *this;
}

// Gaussian elimination with partial pivoting on the matrix joined to an identity, which turns into
// the inverse. It handles any bottom row, projections included. On a zero pivot it fills out with
// zeros and returns false.
bool Matrix4x4f::InvertGeneral(const Matrix4x4f& m, Matrix4x4f& out)
{
    // Each row holds the matrix row followed by the matching identity row.
    float rows[4][8];
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            rows[r][c] = m.Get(r, c);
            rows[r][4 + c] = r == c ? 1.0f : 0.0f;
        }
    }
    // Row exchanges swap these pointers, so no floats are moved; all later reads must go through
    // p.
    float* p[4] = {rows[0], rows[1], rows[2], rows[3]};

    // Neighbour swaps bring the largest magnitude of column j to row j. With 0, 3, -5, 1 from the
    // top, -5 passes 3 and then 0, leaving -5, 0, 3, 1.
    for (int j = 0; j < 4; ++j)
    {
        // Bubble the largest pivot candidate up from the bottom.
        for (int r = 3; r > j; --r)
            if (std::fabs(p[r][j]) > std::fabs(p[r - 1][j]))
                std::swap(p[r], p[r - 1]);
        // Only an exact zero counts as singular; a nearly singular matrix still returns true, with
        // very large elements.
        if (p[j][j] == 0.0f)
        {
            out.SetZero();
            return false;
        }
        for (int r = j + 1; r < 4; ++r)
        {
            const float factor = p[r][j] / p[j][j];
            // Starts at j + 1: the entry under the pivot keeps its old value, because nothing
            // reads it again.
            for (int c = j + 1; c < 4; ++c)
                p[r][c] -= factor * p[j][c];
            // The identity half is mostly zeros; skipping them keeps exact zeros exact.
            for (int c = 4; c < 8; ++c)
            {
                const float s = p[j][c];
                if (s != 0.0f)
                    p[r][c] -= factor * s;
            }
        }
    }

    // Back substitution, last row first.
    for (int j = 3; j >= 0; --j)
    {
        const float inv = 1.0f / p[j][j];
        for (int c = 4; c < 8; ++c)
        {
            // The rows below already hold their final inverse values, so their contribution is
            // subtracted before dividing by the pivot. This is why j runs downwards.
            float v = p[j][c];
            for (int k = 3; k > j; --k)
                v -= p[k][c] * p[j][k];
            p[j][c] = v * inv;
        }
    }

    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.Get(r, c) = p[r][4 + c];
    return true;
}

// Inverts an affine matrix: the upper 3x3 through cofactors over the determinant, then the
// translation. The bottom row of m is never read, so a projection must go through InvertGeneral
// instead.
bool Matrix4x4f::Invert3x3(const Matrix4x4f& m, Matrix4x4f& out)
{
    const float m00 = m.Get(0, 0), m01 = m.Get(0, 1), m02 = m.Get(0, 2);
    const float m10 = m.Get(1, 0), m11 = m.Get(1, 1), m12 = m.Get(1, 2);
    const float m20 = m.Get(2, 0), m21 = m.Get(2, 1), m22 = m.Get(2, 2);
    const Vector3f t = m.GetPosition();

    // Summing the positive and negative triple products apart keeps the
    // cancellation to one final addition.
    const float terms[6] = {
        m00 * m11 * m22, m10 * m21 * m02, m20 * m01 * m12, -m20 * m11 * m02, -m10 * m01 * m22, -m00 * m21 * m12,
    };
    float positive = 0.0f;
    float negative = 0.0f;
    for (float term : terms)
    {
        if (term > 0.0f)
            positive += term;
        else
            negative += term;
    }
    const float det = positive + negative;
    // Rejects |det| below about 3.2e-13. A uniform scale s has determinant s^3, so scales under
    // roughly 0.00007 already count as singular.
    if (double(det) * double(det) < 1e-25)
    {
        out.SetZero();
        return false;
    }

    const float invDet = 1.0f / det;
    Matrix4x4f r;
    r.Get(0, 0) = (m11 * m22 - m21 * m12) * invDet;
    r.Get(0, 1) = -(m01 * m22 - m21 * m02) * invDet;
    r.Get(0, 2) = (m01 * m12 - m11 * m02) * invDet;
    r.Get(1, 0) = -(m10 * m22 - m20 * m12) * invDet;
    r.Get(1, 1) = (m00 * m22 - m20 * m02) * invDet;
    r.Get(1, 2) = -(m00 * m12 - m10 * m02) * invDet;
    r.Get(2, 0) = (m10 * m21 - m20 * m11) * invDet;
    r.Get(2, 1) = -(m00 * m21 - m20 * m01) * invDet;
    r.Get(2, 2) = (m00 * m11 - m10 * m01) * invDet;
    // The inverse translation is the inverted 3x3 applied to -t, so all nine elements must be in
    // place first. A scale of 2 with position (4,0,0) inverts to position (-2,0,0).
    r.SetPosition(-r.MultiplyVector3(t));
    r.Get(3, 0) = r.Get(3, 1) = r.Get(3, 2) = 0.0f;
    r.Get(3, 3) = 1.0f;
    out = r;
    return true;
}

// The s values are minors of the two bottom rows, shared by the four cofactors c0 to c3. For
// diag(2, 3, 4, 1), s5 = 4, c0 = 12 and the result is 24. Elements are widened first so that the
// products are formed in double.
double Matrix4x4f::GetDeterminant() const
{
    double a[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            a[r][c] = Get(r, c);

    // Laplace expansion along the first row with 2x2 minors of the lower rows.
    const double s0 = a[2][0] * a[3][1] - a[2][1] * a[3][0];
    const double s1 = a[2][0] * a[3][2] - a[2][2] * a[3][0];
    const double s2 = a[2][0] * a[3][3] - a[2][3] * a[3][0];
    const double s3 = a[2][1] * a[3][2] - a[2][2] * a[3][1];
    const double s4 = a[2][1] * a[3][3] - a[2][3] * a[3][1];
    const double s5 = a[2][2] * a[3][3] - a[2][3] * a[3][2];

    const double c0 = a[1][1] * s5 - a[1][2] * s4 + a[1][3] * s3;
    const double c1 = a[1][0] * s5 - a[1][2] * s2 + a[1][3] * s1;
    const double c2 = a[1][0] * s4 - a[1][1] * s2 + a[1][3] * s0;
    const double c3 = a[1][0] * s3 - a[1][1] * s1 + a[1][2] * s0;
    return a[0][0] * c0 - a[0][1] * c1 + a[0][2] * c2 - a[0][3] * c3;
}

// The test is strict and rejects NaN; with an epsilon of 0 even an exact identity fails.
bool Matrix4x4f::IsIdentity(float epsilon) const
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            const float expected = r == c ? 1.0f : 0.0f;
            if (!(std::fabs(Get(r, c) - expected) < epsilon))
                return false;
        }
    }
    return true;
}

// fovy is the full vertical angle in degrees. 90 gives a half angle of pi/4 and a cotangent of 1;
// with aspect 2, element (0,0) becomes 0.5.
Matrix4x4f& Matrix4x4f::SetPerspective(float fovy, float aspect, float zNear, float zFar)
{
    const float halfAngle = fovy * 0.5f / 360.0f * 2.0f * kPI;
    const float cotangent = std::cos(halfAngle) / std::sin(halfAngle);
    SetPerspectiveCotan(cotangent, zNear, zFar);
    // Must follow the call above, which writes the plain cotangent to this element.
    Get(0, 0) = cotangent / aspect;
    return *this;
}

// The viewer looks down -z and depth maps to [-1, 1]. With zNear 1 and zFar 3, row 2 holds -2 and
// -3: z = -1 gives -1 over w = 1, and z = -3 gives 3 over w = 3, which is 1. The two planes must
// differ.
Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    const float deltaZ = zNear - zFar;
    SetZero();
    Get(0, 0) = cotangent;
    Get(1, 1) = cotangent;
    Get(2, 2) = (zNear + zFar) / deltaZ;
    Get(2, 3) = 2.0f * zNear * zFar / deltaZ;
    Get(3, 2) = -1.0f;
    return *this;
}

// Maps each range linearly to [-1, 1], with w staying 1. For left 0 and right 10 the x scale is
// 0.2 and the offset -1, so x = 5 lands on 0. Each pair of bounds must differ.
Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetZero();
    const float dx = right - left;
    const float dy = top - bottom;
    const float dz = zFar - zNear;
    Get(0, 0) = 2.0f / dx;
    Get(0, 3) = -(right + left) / dx;
    Get(1, 1) = 2.0f / dy;
    Get(1, 3) = -(bottom + top) / dy;
    Get(2, 2) = -2.0f / dz;
    Get(2, 3) = -(zFar + zNear) / dz;
    Get(3, 3) = 1.0f;
    return *this;
}

// top comes before bottom here, the reverse of SetOrtho. The bounds lie on the near plane; a
// window centred on the axis makes elements (0,2) and (1,2) zero.
Matrix4x4f& Matrix4x4f::SetFrustum(float left, float right, float top, float bottom, float zNear, float zFar)
{
    SetZero();
    const float dx = right - left;
    const float dy = top - bottom;
    const float dz = zFar - zNear;
    Get(0, 0) = 2.0f * zNear / dx;
    Get(0, 2) = (right + left) / dx;
    Get(1, 1) = 2.0f * zNear / dy;
    Get(1, 2) = (top + bottom) / dy;
    Get(2, 2) = -(zFar + zNear) / dz;
    Get(2, 3) = -2.0f * zFar * zNear / dz;
    Get(3, 2) = -1.0f;
    return *this;
}

bool Matrix4x4f::PerspectiveMultiplyPoint3(const Vector3f& v, Vector3f& out) const
{
    const float w = m_Data[3] * v.x + m_Data[7] * v.y + m_Data[11] * v.z + m_Data[15];
    // Only w of exactly 0 is refused, and out then keeps its old value. A negative w, a point
    // behind a perspective viewer, is still divided and returns true.
    if (w == 0.0f)
        return false;
    out = MultiplyPoint3(v) / w;
    return true;
}

void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    // One column of the result is a sum of a's columns weighted by b's column:
    // four-wide multiply-adds the compiler can keep in vector registers.
    float result[16];
    for (int c = 0; c < 4; ++c)
    {
        const float b0 = b.m_Data[c * 4 + 0];
        const float b1 = b.m_Data[c * 4 + 1];
        const float b2 = b.m_Data[c * 4 + 2];
        const float b3 = b.m_Data[c * 4 + 3];
        for (int r = 0; r < 4; ++r)
            result[c * 4 + r] = a.m_Data[r] * b0 + a.m_Data[4 + r] * b1 + a.m_Data[8 + r] * b2 + a.m_Data[12 + r] * b3;
    }
    out.CopyFrom(result);
}

// Passes a as both input and output, which relies on the local result array above.
void MultiplyMatrices4x4(Matrix4x4f& a, const Matrix4x4f& b)
{
    MultiplyMatrices4x4(a, b, a);
}

// Neither bottom row is read; both are taken as 0, 0, 0, 1. Do not pass a projection here, as its
// w row would be lost.
void MultiplyAffineMatrices(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    float result[16];
    for (int c = 0; c < 4; ++c)
    {
        const float b0 = b.m_Data[c * 4 + 0];
        const float b1 = b.m_Data[c * 4 + 1];
        const float b2 = b.m_Data[c * 4 + 2];
        for (int r = 0; r < 3; ++r)
        {
            float v = a.m_Data[r] * b0 + a.m_Data[4 + r] * b1 + a.m_Data[8 + r] * b2;
            // Only the last column of b has an implied w of 1, so only there does a's translation
            // enter.
            if (c == 3)
                v += a.m_Data[12 + r];
            result[c * 4 + r] = v;
        }
        result[c * 4 + 3] = c == 3 ? 1.0f : 0.0f;
    }
    out.CopyFrom(result);
}

// The tolerance is absolute, so a large translation is held to the same epsilon as a rotation
// element.
bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon)
{
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) < epsilon))
            return false;
    return true;
}

// Judges by the lengths of the three axes alone, so mirroring and shear go unnoticed: a scale of
// (-1, 1, 1) counts as no scale. Lengths 2, 2, 2 report uniform with outUniformScale 2, while 1,
// 1, 2 report non-uniform and leave it at 1.
TransformType ComputeMatrixTransformType(const Matrix4x4f& m, float& outUniformScale, float epsilon)
{
    outUniformScale = 1.0f;
    const float lx = Magnitude(m.GetAxisX());
    const float ly = Magnitude(m.GetAxisY());
    const float lz = Magnitude(m.GetAxisZ());
    const float minLen = std::fmin(lx, std::fmin(ly, lz));
    const float maxLen = std::fmax(lx, std::fmax(ly, lz));

    if (double(minLen) >= 1.0 - double(epsilon) && double(maxLen) <= 1.0 + double(epsilon))
        return kNoScaleTransform;
    // The zero test guards the division, so a matrix with a collapsed axis ends up as non-uniform.
    if (minLen != 0.0f && double(maxLen) / double(minLen) < 1.0 + double(epsilon))
    {
        outUniformScale = minLen;
        return kUniformScaleTransform;
    }
    return kNonUniformScaleTransform;
}

void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& out)
{
    Matrix3x3f m3;
    QuaternionToMatrix3x3(q, m3);
    out.FromMatrix3x3(m3);
}

void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t count)
{
    // Each result is complete before it is stored, so in and out may be the same array.
    for (size_t i = 0; i < count; ++i)
        out[i] = m.MultiplyVector3(in[i]);
}

void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        out[i] = m.MultiplyPoint3(in[i]);
}

// Vertex streams interleave positions with other attributes, so elements are
// read and written through memcpy at byte offsets rather than as Vector3f*.
template <bool kWithTranslation>
static void TransformPointsStrided(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride,
                                   size_t count)
{
    const uint8_t* src = static_cast<const uint8_t*>(in);
    uint8_t* dst = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < count; ++i)
    {
        // Copies just the 12 bytes of the vector, so the other attributes in the output element
        // are kept and no alignment is needed. With a stride of 32, the elements are at bytes 0,
        // 32 and 64. In-place use needs equal strides.
        Vector3f v;
        std::memcpy(&v, src, sizeof(v));
        v = kWithTranslation ? m.MultiplyPoint3(v) : m.MultiplyVector3(v);
        std::memcpy(dst, &v, sizeof(v));
        src += inStride;
        dst += outStride;
    }
}

void TransformPointsStrided3x3(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride,
                               size_t count)
{
    // Without translation, as directions need.
    TransformPointsStrided<false>(m, in, inStride, out, outStride, count);
}

void TransformPointsStrided3x4(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride,
                               size_t count)
{
    // With translation, as positions need; there is no divide by w.
    TransformPointsStrided<true>(m, in, inStride, out, outStride, count);
}
