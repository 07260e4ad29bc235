#pragma once

// Matrix4x4f: sixteen float32 in column-major order (row r, column c at index
// c * 4 + r), acting on column vectors (p' = M * p). The translation of an
// affine matrix is in elements 12, 13, 14; A * B applies B first.
// Projections look along -z with clip depth -1..1 (element (3, 2) is -1).

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/TransformType.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstddef>

class Matrix4x4f
{
public:
    float m_Data[16];

    // Identity.
    Matrix4x4f() { SetIdentity(); }
    explicit Matrix4x4f(const float data[16]) { CopyFrom(data); }
    explicit Matrix4x4f(const Matrix3x3f& m3) { FromMatrix3x3(m3); }

    float& Get(int row, int column) { return m_Data[row + column * 4]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 4]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    void SetPosition(const Vector3f& v)
    {
        m_Data[12] = v.x;
        m_Data[13] = v.y;
        m_Data[14] = v.z;
    }

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    Matrix4x4f& CopyFrom(const float data[16]);
    // m3 in the upper 3x3, zero translation and bottom row, element (3, 3) = 1.
    Matrix4x4f& FromMatrix3x3(const Matrix3x3f& m3);
    // diag(v.x, v.y, v.z, 1).
    Matrix4x4f& SetScale(const Vector3f& v);
    // Identity with translation v.
    Matrix4x4f& SetTranslate(const Vector3f& v);
    // M := M * diag(v, 1).
    Matrix4x4f& Scale(const Vector3f& v);
    // M := M * T(v).
    Matrix4x4f& Translate(const Vector3f& v);
    // T(t) * R(q).
    Matrix4x4f& SetTR(const Vector3f& t, const Quaternionf& q);
    // T(t) * R(q) * S(s).
    Matrix4x4f& SetTRS(const Vector3f& t, const Quaternionf& q, const Vector3f& s);
    // R(conjugate q) * T(-t): the inverse of SetTR(t, q) for a unit q.
    Matrix4x4f& SetTRInverse(const Vector3f& t, const Quaternionf& q);
    // Upper 3x3 with rows a, b, c; zero translation; bottom row (0, 0, 0, 1).
    Matrix4x4f& SetRows(const Vector3f& a, const Vector3f& b, const Vector3f& c);
    // Columns x, y, z, origin; bottom row (0, 0, 0, 1).
    Matrix4x4f& SetBasis(const Vector3f& origin, const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis);
    Matrix4x4f& Transpose();

    // Gauss-Jordan with partial pivoting; out may be m. A zero pivot gives an
    // all-zero out and false.
    static bool InvertGeneral(const Matrix4x4f& m, Matrix4x4f& out);
    // Inverse of an affine matrix (bottom row 0, 0, 0, 1); out may be m. A
    // (near) singular upper 3x3 gives an all-zero out and false.
    static bool Invert3x3(const Matrix4x4f& m, Matrix4x4f& out);

    // Full determinant, expanded in double precision.
    double GetDeterminant() const;
    // Strict: diagonal within epsilon of 1, the rest within epsilon of 0.
    bool IsIdentity(float epsilon = 1e-5f) const;

    // fovy in degrees.
    Matrix4x4f& SetPerspective(float fovy, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float zNear, float zFar);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Note the order: top before bottom.
    Matrix4x4f& SetFrustum(float left, float right, float top, float bottom, float zNear, float zFar);

    // M * (v, 1) without the projective division.
    Vector3f MultiplyPoint3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z + m_Data[12],
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z + m_Data[13],
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z + m_Data[14]);
    }
    // Upper 3x3 times v.
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
    // M * (v, 1) divided by the resulting w; false (and out untouched) when w is 0.
    bool PerspectiveMultiplyPoint3(const Vector3f& v, Vector3f& out) const;

    static Matrix4x4f Identity() { return Matrix4x4f(); }
};

static_assert(sizeof(Matrix4x4f) == 64, "Matrix4x4f is sixteen packed floats");

// A := A * B in place.
void MultiplyMatrices4x4(Matrix4x4f& a, const Matrix4x4f& b);
// out = A * B; out may alias either operand.
void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
// out = A * B using only the upper 3x4 parts; bottom row of out (0, 0, 0, 1).
void MultiplyAffineMatrices(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);

inline Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(a, b, out);
    return out;
}

// All sixteen |a_i - b_i| < epsilon.
bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon = 1e-5f);

// Scale class from the lengths of the first three columns; uniformScale is
// the common scale for UniformScale and 1 otherwise. Never sets bit 4.
TransformType ComputeMatrixTransformType(const Matrix4x4f& m, float& outUniformScale, float epsilon = 1e-5f);

void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& out);
inline Matrix4x4f QuaternionToMatrix4x4(const Quaternionf& q)
{
    Matrix4x4f m;
    QuaternionToMatrix4x4(q, m);
    return m;
}

// Batch transforms of point arrays; in and out may be the same array.
void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t count);
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t count);
// Strides are in bytes between consecutive elements of each array.
void TransformPointsStrided3x3(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride,
                               size_t count);
void TransformPointsStrided3x4(const Matrix4x4f& m, const void* in, size_t inStride, void* out, size_t outStride,
                               size_t count);
