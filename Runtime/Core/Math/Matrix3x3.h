#pragma once

// Matrix3x3f: nine float32 in column-major order (row r, column c at index
// c * 3 + r), acting on column vectors; A * B applies B first.

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

class Matrix4x4f;

class Matrix3x3f
{
public:
    float m_Data[9];

    // Identity.
    Matrix3x3f() { SetIdentity(); }
    Matrix3x3f(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22);
    explicit Matrix3x3f(const Matrix4x4f& m4) { FromMatrix4x4(m4); }

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 3]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetColumn(int c) const { return Vector3f(m_Data[c * 3], m_Data[c * 3 + 1], m_Data[c * 3 + 2]); }
    Vector3f GetRow(int r) const { return Vector3f(m_Data[r], m_Data[r + 3], m_Data[r + 6]); }
    void SetColumn(int c, const Vector3f& v)
    {
        m_Data[c * 3] = v.x;
        m_Data[c * 3 + 1] = v.y;
        m_Data[c * 3 + 2] = v.z;
    }

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    // Upper-left 3x3 of m4.
    Matrix3x3f& FromMatrix4x4(const Matrix4x4f& m4);
    Matrix3x3f& SetRows(const Vector3f& a, const Vector3f& b, const Vector3f& c);
    Matrix3x3f& SetScale(const Vector3f& v);
    // M := M * diag(v): columns scaled by v.x, v.y, v.z.
    Matrix3x3f& Scale(const Vector3f& v);
    // M := M * B.
    Matrix3x3f& Multiply(const Matrix3x3f& b);
    Matrix3x3f& Transpose();
    // Inverted in place through the general 4x4 inverse; a singular matrix
    // becomes all zeros and false is returned.
    bool Invert();
    bool InvertTranspose();
    // Rotation turning the unit vector from into the unit vector to.
    Matrix3x3f& SetFromToRotation(const Vector3f& from, const Vector3f& to);
    float GetDeterminant() const;

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
    // Transpose(M) * v.
    Vector3f MultiplyVector3Transpose(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[1] * v.y + m_Data[2] * v.z,
                        m_Data[3] * v.x + m_Data[4] * v.y + m_Data[5] * v.z,
                        m_Data[6] * v.x + m_Data[7] * v.y + m_Data[8] * v.z);
    }
    Matrix3x3f& operator*=(float s);

    static Matrix3x3f Identity() { return Matrix3x3f(); }
};

static_assert(sizeof(Matrix3x3f) == 36, "Matrix3x3f is nine packed floats");

// A * B (applies B first).
Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b);
inline Vector3f operator*(const Matrix3x3f& m, const Vector3f& v)
{
    return m.MultiplyVector3(v);
}

bool CompareApproximately(const Matrix3x3f& a, const Matrix3x3f& b, float epsilon = 1e-5f);

void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& out);
inline Matrix3x3f QuaternionToMatrix3x3(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    return m;
}

// Unit quaternion of a rotation matrix.
Quaternionf MatrixToQuaternion(const Matrix3x3f& m);

// Euler angles (radians) of a rotation matrix m = Ry * Rx * Rz. Returns false
// at the gimbal poles (x at pi/2 or 3pi/2), where z is set to 0.
bool MatrixToEuler(const Matrix3x3f& m, Vector3f& outEuler);

// Orthonormal basis with z along forward and y in the plane of forward and up.
// Returns false (out = identity) for a zero forward or up parallel to forward.
bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f& out);
