/*
 * Builds, combines and inverts 3x3 matrices and converts rotations to and from quaternions, Euler
 * angles and look directions. The setters overwrite the matrix in place and return it, so calls
 * can be chained. Inversion goes through the 4x4 elimination code, while the conversions read and
 * write elements directly and take their input as already a unit quaternion or a pure rotation.
 * Functions returning bool report a degenerate case, and what they leave in the output differs
 * from one to the next.
 */
#include "Runtime/Core/Math/Matrix3x3.h"

#include "Runtime/Core/Math/Matrix4x4.h"

#include <cmath>
#include <utility>

Matrix3x3f::Matrix3x3f(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
                       float m22)
{
    Get(0, 0) = m00;
    Get(0, 1) = m01;
    Get(0, 2) = m02;
    Get(1, 0) = m10;
    Get(1, 1) = m11;
    Get(1, 2) = m12;
    Get(2, 0) = m20;
    Get(2, 1) = m21;
    Get(2, 2) = m22;
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    for (int i = 0; i < 9; ++i)
        m_Data[i] = 0.0f;
    m_Data[0] = m_Data[4] = m_Data[8] = 1.0f;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    for (int i = 0; i < 9; ++i)
        m_Data[i] = 0.0f;
    return *this;
}

Matrix3x3f& Matrix3x3f::FromMatrix4x4(const Matrix4x4f& m4)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m4.Get(r, c);
    return *this;
}

Matrix3x3f& Matrix3x3f::SetRows(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    for (int i = 0; i < 3; ++i)
    {
        Get(0, i) = a[i];
        Get(1, i) = b[i];
        Get(2, i) = c[i];
    }
    return *this;
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& v)
{
    SetZero();
    m_Data[0] = v.x;
    m_Data[4] = v.y;
    m_Data[8] = v.z;
    return *this;
}

Matrix3x3f& Matrix3x3f::Scale(const Vector3f& v)
{
    for (int r = 0; r < 3; ++r)
    {
        Get(r, 0) *= v.x;
        Get(r, 1) *= v.y;
        Get(r, 2) *= v.z;
    }
    return *this;
}

// The product is built in a separate matrix before it is assigned, so b may be this same matrix.
Matrix3x3f& Matrix3x3f::Multiply(const Matrix3x3f& b)
{
    *this = *this * b;
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(1, 2), Get(2, 1));
    return *this;
}

bool Matrix3x3f::Invert()
{
    Matrix4x4f m4(*this);
    // Source and destination can be the same because InvertGeneral copies its input into work rows
    // before it writes anything.
    bool ok = Matrix4x4f::InvertGeneral(m4, m4);
    // A failed general inverse leaves m4 all zeros, which is what we keep.
    FromMatrix4x4(m4);
    return ok;
}

// Suits normals under non-uniform scale: diag(2, 1, 1) becomes diag(0.5, 1, 1). After a failed
// inverse the transpose leaves the zeros as they are.
bool Matrix3x3f::InvertTranspose()
{
    bool ok = Invert();
    Transpose();
    return ok;
}

float Matrix3x3f::GetDeterminant() const
{
    return Get(0, 0) * (Get(1, 1) * Get(2, 2) - Get(1, 2) * Get(2, 1)) -
           Get(0, 1) * (Get(1, 0) * Get(2, 2) - Get(1, 2) * Get(2, 0)) +
           Get(0, 2) * (Get(1, 0) * Get(2, 1) - Get(1, 1) * Get(2, 0));
}

Matrix3x3f& Matrix3x3f::operator*=(float s)
{
    for (int i = 0; i < 9; ++i)
        m_Data[i] *= s;
    return *this;
}

// Computes e * I + [v]x + h * v * vT, with v the cross product and e the cosine, which needs no
// trigonometry. For from = (1,0,0) and to = (0,1,0), e = 0, v = (0,0,1) and h = 1, giving the rows
// (0,-1,0), (1,0,0), (0,0,1).
Matrix3x3f& Matrix3x3f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    const float e = Dot(from, to);
    // Nearly parallel vectors have a cross product near 0, and h below would divide by its square.
    if (e > 0.999999)
        return SetIdentity();

    if (e < -0.999999)
    {
        // Opposite vectors: half a turn about any axis perpendicular to from.
        Vector3f left(0.0f, from.z, -from.y);
        // The first candidate is from crossed with the x axis, which vanishes when from lies along
        // x; the second crosses with y instead. For from = (1,0,0) it gives (0,0,1).
        if (left.y * left.y + left.z * left.z < 1e-6)
            left = Vector3f(-from.z, 0.0f, from.x);
        left = Normalize(left);
        const Vector3f up = Cross(left, from);
        // Keeps up and negates from and left, which is the half turn about up.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                Get(r, c) = up[r] * up[c] - from[r] * from[c] - left[r] * left[c];
        return *this;
    }

    const Vector3f v = Cross(from, to);
    const float h = (1.0f - e) / Dot(v, v);
    const float hvx = h * v.x;
    const float hvz = h * v.z;
    const float hvxy = hvx * v.y;
    const float hvxz = hvx * v.z;
    const float hvyz = hvz * v.y;

    Get(0, 0) = e + hvx * v.x;
    Get(0, 1) = hvxy - v.z;
    Get(0, 2) = hvxz + v.y;
    Get(1, 0) = hvxy + v.z;
    Get(1, 1) = e + h * v.y * v.y;
    Get(1, 2) = hvyz - v.x;
    Get(2, 0) = hvxz - v.y;
    Get(2, 1) = hvyz + v.x;
    Get(2, 2) = e + hvz * v.z;
    return *this;
}

Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b)
{
    Matrix3x3f out;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            out.Get(r, c) = a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c) + a.Get(r, 2) * b.Get(2, c);
    return out;
}

bool CompareApproximately(const Matrix3x3f& a, const Matrix3x3f& b, float epsilon)
{
    // Written as a negated less-than so that a NaN difference counts as unequal.
    for (int i = 0; i < 9; ++i)
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) < epsilon))
            return false;
    return true;
}

// The 1 - (yy + zz) form holds for unit quaternions only. A quarter turn about z has z = w =
// 0.7071, so zz and wz are both 1 and the first row comes out as (0, -1, 0).
void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& m)
{
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;

    m.Get(0, 0) = 1.0f - (yy + zz);
    m.Get(0, 1) = xy - wz;
    m.Get(0, 2) = xz + wy;
    m.Get(1, 0) = xy + wz;
    m.Get(1, 1) = 1.0f - (xx + zz);
    m.Get(1, 2) = yz - wx;
    m.Get(2, 0) = xz - wy;
    m.Get(2, 1) = yz + wx;
    m.Get(2, 2) = 1.0f - (xx + yy);
}

Quaternionf MatrixToQuaternion(const Matrix3x3f& m)
{
    Quaternionf q;
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    if (trace > 0.0f)
    {
        // For a rotation the trace is 4w^2 - 1, so s is 2w here. The off-diagonal differences are
        // 4wx, 4wy and 4wz, and 0.5 / s reduces them to x, y and z.
        float s = std::sqrt(trace + 1.0f);
        q.w = s * 0.5f;
        s = 0.5f / s;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * s;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * s;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * s;
    }
    else
    {
        // Start from the largest diagonal element so s stays well away from 0.
        static const int kNext[3] = {1, 2, 0};
        int i = 0;
        if (m.Get(1, 1) > m.Get(0, 0))
            i = 1;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        // j and k follow i cyclically, so one set of formulas serves all three axes. For diag(1,
        // -1, -1), i = 0 and s = 2, giving x = 1 and the rest 0.
        const int j = kNext[i];
        const int k = kNext[j];

        float s = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        q[i] = s * 0.5f;
        s = 0.5f / s;
        q.w = (m.Get(k, j) - m.Get(j, k)) * s;
        q[j] = (m.Get(j, i) + m.Get(i, j)) * s;
        q[k] = (m.Get(k, i) + m.Get(i, k)) * s;
    }
    return Normalize(q);
}

// One turn is enough because asin and atan2 return values within [-pi, pi]. The small negative
// margin keeps round-off such as -0.00005 from jumping to almost 2pi.
static float WrapEulerAngle(float a)
{
    // Keeps successful conversions inside [-1e-4, 2pi - 1e-4].
    if (a < -1e-4f)
        a += kTwoPI;
    else if (a > 6.2830853f)
        a -= kTwoPI;
    return a;
}

bool MatrixToEuler(const Matrix3x3f& m, Vector3f& v)
{
    const float m12 = m.Get(1, 2);
    if (m12 < 0.999f)
    {
        if (m12 > -0.999f)
        {
            // Element (1,2) is -sin x. The two atan2 calls take pairs that share the factor cos x,
            // which cancels while it is positive. With m12 = 0.5, x is -0.5236 and wraps to
            // 5.7596.
            v.x = std::asin(-m12);
            v.y = std::atan2(m.Get(0, 2), m.Get(2, 2));
            v.z = std::atan2(m.Get(1, 0), m.Get(1, 1));
            v.x = WrapEulerAngle(v.x);
            v.y = WrapEulerAngle(v.y);
            v.z = WrapEulerAngle(v.z);
            return true;
        }
        // Gimbal pole at x = pi/2: only y + z is defined, so z takes 0.
        v.x = kHalfPI;
        // With sin x at 1, element (0,1) is sin(y - z) and (0,0) is cos(y - z), so y absorbs the
        // whole remaining turn.
        v.y = WrapEulerAngle(std::atan2(m.Get(0, 1), m.Get(0, 0)));
        v.z = 0.0f;
        return false;
    }
    // Gimbal pole at x = 3pi/2 (that is, -pi/2).
    v.x = 4.712389f;
    // With sin x at -1, element (0,1) is -sin(y + z), hence the minus sign.
    v.y = WrapEulerAngle(std::atan2(-m.Get(0, 1), m.Get(0, 0)));
    v.z = 0.0f;
    return false;
}

bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f& out)
{
    const float forwardMag = Magnitude(forward);
    if (forwardMag < 1e-5f)
    {
        out.SetIdentity();
        return false;
    }
    const Vector3f z = forward / forwardMag;
    // up need not be unit length or perpendicular to forward, since x is normalised and y is
    // rebuilt from z and x. Forward (0,0,2) with up (0,1,0) gives the identity.
    Vector3f x = Cross(up, z);
    const float xMag = Magnitude(x);
    if (xMag < 1e-5f)
    {
        out.SetIdentity();
        return false;
    }
    x /= xMag;
    const Vector3f y = Cross(z, x);
    // Also catches NaN input, which passes both length tests above. This exit leaves out
    // untouched, whereas the earlier ones set it to identity.
    if (!(std::fabs(SqrMagnitude(y) - 1.0f) < 1e-6f))
        return false;

    out.SetColumn(0, x);
    out.SetColumn(1, y);
    out.SetColumn(2, z);
    return true;
}
