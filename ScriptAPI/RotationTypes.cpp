/*
 * Gives scripts their Quaternion and Matrix4x4: registers the members, does the arithmetic and
 * builds the text. Plain products, comparisons and element access are computed directly on the
 * script structs. Inversion, Euler conversion, projection and the like go from the public method
 * through an InternalCallSlot to a native function, which mostly converts to engine types,
 * computes and converts back. Matrix elements lie column by column, index = row + 4 * column, and
 * the accessors, the text output and the raw copies all depend on that order. The ValueMath
 * helpers near the middle supply the number formatting for both types.
 */
#include "ScriptAPI/RotationTypes.h"

#include "Runtime/Mono/InternalCallSlot.h"
#include <cmath>
#include <cstring>

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "ScriptAPI/OrvexString.h"

namespace SR = ScriptRuntime;

namespace OrvexEngine
{
namespace
{
// A writable copy for reflection; scripts read the constant.
float g_QuaternionEpsilon = Quaternion::kEpsilon;
} // namespace

ORVEX_SCRIPT_CLASS(OrvexEngine::Quaternion, "OrvexEngine.dll", "OrvexEngine", "Quaternion")
{
    using V = Vector3;
    using Q = Quaternion;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Field("x", &Q::x);
    c.Field("y", &Q::y);
    c.Field("z", &Q::z);
    c.Field("w", &Q::w);
    // InitOnly marks the field read-only for scripts, although the variable behind it is writable.
    c.StaticField("kEpsilon", &g_QuaternionEpsilon, SR::FieldAttr::Public | SR::FieldAttr::InitOnly);
    c.Method<&Q::Ctor>(".ctor");
    c.Method<&Q::get_identity>("get_identity");
    c.Method<&Q::Dot>("Dot");
    // The casts pick one overload each: quaternion times quaternion here, quaternion times vector
    // on the next line.
    c.Method<static_cast<Q (*)(Q, Q)>(&Q::op_Multiply)>("op_Multiply");
    c.Method<static_cast<V (*)(Q, V)>(&Q::op_Multiply)>("op_Multiply");
    c.Method<&Q::op_Inequality>("op_Inequality");
    c.Method<static_cast<Q (*)(float, float, float)>(&Q::Euler)>("Euler");
    c.Method<static_cast<Q (*)(V)>(&Q::Euler)>("Euler");
    c.Method<&Q::get_eulerAngles>("get_eulerAngles");
    c.Method<&Q::ToAngleAxis>("ToAngleAxis");
    c.Method<&Q::FromToRotation>("FromToRotation");
    c.Method<&Q::Inverse>("Inverse");
    // The radian helpers are registered as private; scripts use the public members, which work in
    // degrees.
    c.Method<&Q::Internal_FromEulerRad>("Internal_FromEulerRad", SR::MethodAttr::Private);
    c.Method<&Q::Internal_ToEulerRad>("Internal_ToEulerRad", SR::MethodAttr::Private);
    c.Method<&Q::Internal_ToAxisAngleRad>("Internal_ToAxisAngleRad", SR::MethodAttr::Private);
    c.Method<&Q::Equals>("Equals");
    c.Method<&Q::GetHashCode>("GetHashCode");
    c.Method<&Q::ToString>("ToString");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Matrix4x4, "OrvexEngine.dll", "OrvexEngine", "Matrix4x4")
{
    using M = Matrix4x4;
    using S = Ref<SR::String>;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    // Listed down each column in turn, in storage order: m10 is index 1 and m01 is index 4.
    c.Field("m00", &M::m00);
    c.Field("m10", &M::m10);
    c.Field("m20", &M::m20);
    c.Field("m30", &M::m30);
    c.Field("m01", &M::m01);
    c.Field("m11", &M::m11);
    c.Field("m21", &M::m21);
    c.Field("m31", &M::m31);
    c.Field("m02", &M::m02);
    c.Field("m12", &M::m12);
    c.Field("m22", &M::m22);
    c.Field("m32", &M::m32);
    c.Field("m03", &M::m03);
    c.Field("m13", &M::m13);
    c.Field("m23", &M::m23);
    c.Field("m33", &M::m33);
    // One index addresses the 16 elements in storage order, two indices give row and column; the
    // casts tell the overloads apart.
    c.Method<static_cast<float (M::*)(int32_t) const>(&M::get_Item)>("get_Item");
    c.Method<static_cast<void (M::*)(int32_t, float)>(&M::set_Item)>("set_Item");
    c.Method<static_cast<float (M::*)(int32_t, int32_t) const>(&M::get_Item)>("get_Item");
    c.Method<static_cast<void (M::*)(int32_t, int32_t, float)>(&M::set_Item)>("set_Item");
    c.Method<&M::GetColumn>("GetColumn");
    c.Method<&M::SetColumn>("SetColumn");
    c.Method<&M::GetRow>("GetRow");
    c.Method<&M::SetRow>("SetRow");
    c.Method<&M::get_zero>("get_zero");
    c.Method<&M::get_identity>("get_identity");
    c.Method<&M::Scale>("Scale");
    c.Method<&M::TRS>("TRS");
    c.Method<&M::SetTRS>("SetTRS");
    c.Method<&M::Inverse>("Inverse");
    c.Method<&M::get_inverse>("get_inverse");
    c.Method<&M::Invert>("Invert");
    c.Method<&M::Transpose>("Transpose");
    c.Method<&M::get_transpose>("get_transpose");
    c.Method<&M::get_isIdentity>("get_isIdentity");
    c.Method<&M::Ortho>("Ortho");
    c.Method<&M::Perspective>("Perspective");
    c.Method<&M::MultiplyPoint>("MultiplyPoint");
    c.Method<&M::MultiplyPoint3x4>("MultiplyPoint3x4");
    c.Method<&M::MultiplyVector>("MultiplyVector");
    c.Method<static_cast<M (*)(M, M)>(&M::op_Multiply)>("op_Multiply");
    c.Method<static_cast<Vector4 (*)(M, Vector4)>(&M::op_Multiply)>("op_Multiply");
    c.Method<&M::op_Equality>("op_Equality");
    c.Method<&M::op_Inequality>("op_Inequality");
    c.Method<&M::Equals>("Equals");
    c.Method<&M::GetHashCode>("GetHashCode");
    c.Method<static_cast<S (M::*)() const>(&M::ToString)>("ToString");
    c.Method<static_cast<S (M::*)(S) const>(&M::ToString)>("ToString");
}

namespace
{
// Degrees to radians and back, as the script side writes them.
constexpr float kDeg2Rad = 0.017453292f;
constexpr float kRad2Deg = 57.29578f;

// The conversions share two overloaded names, so the bodies below read alike for each type.
// Vectors and quaternions are copied member by member, without normalising.
Vector3f RotationTypesToNative(Vector3 v)
{
    return Vector3f(v.x, v.y, v.z);
}
Vector3 RotationTypesFromNative(const Vector3f& v)
{
    return Vector3{v.x, v.y, v.z};
}
Quaternionf RotationTypesToNative(Quaternion q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}
Quaternion RotationTypesFromNative(const Quaternionf& q)
{
    return Quaternion(q.x, q.y, q.z, q.w);
}

// Passes the 16 floats in their stored order, with no transposing, so the engine matrix must be
// column by column as well.
Matrix4x4f RotationTypesToNative(const Matrix4x4& m)
{
    return Matrix4x4f(m.Data());
}

Matrix4x4 RotationTypesFromNative(const Matrix4x4f& m)
{
    Matrix4x4 out;
    // Fills the whole of out, which is why it needs no initial value. The size is that of the
    // script struct, so another data member in Matrix4x4 would make this read past the engine's
    // elements.
    std::memcpy(out.Data(), m.GetPtr(), sizeof out);
    return out;
}

// Length below 1e-5 gives the identity.
Quaternion NormalizedOrIdentity(Quaternion q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Written as a negated >= so that a NaN length also ends in the identity; a plain < would let
    // it through to the division.
    if (!(length >= 1e-5f))
        return Quaternion::get_identity();
    return Quaternion(q.x / length, q.y / length, q.z / length, q.w / length);
}

// 3x3 rotation matrix to a unit quaternion; m[row][column].
Quaternion MatrixToRotation(const float m[3][3])
{
    float q[3];
    float w;
    const float trace = m[0][0] + m[1][1] + m[2][2];
    // A positive trace means w is large enough to divide by. The identity matrix has trace 3, so s
    // = 2, w = 1, t = 0.25, and the differences of its zero off-diagonal elements give x = y = z =
    // 0.
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f);
        w = s / 2.0f;
        const float t = 0.5f / s;
        q[0] = t * (m[2][1] - m[1][2]);
        q[1] = t * (m[0][2] - m[2][0]);
        q[2] = t * (m[1][0] - m[0][1]);
    }
    else
    {
        // Otherwise start from the largest diagonal element, which keeps s well away from zero.
        // Half a turn about z has the diagonal (-1, -1, 1): i becomes 2, s = sqrt(1 + 1 + 1 + 1) =
        // 2, and the result is (0, 0, 1, 0).
        int i = m[1][1] > m[0][0] ? 1 : 0;
        if (m[2][2] > m[i][i])
            i = 2;
        // The other two axes in cyclic order, which the sign of w below depends on: i = 2 gives j
        // = 0 and k = 1.
        const int j = (i + 1) % 3;
        const int k = (j + 1) % 3;
        const float s = std::sqrt(m[i][i] - m[j][j] - m[k][k] + 1.0f);
        q[i] = s / 2.0f;
        const float t = 0.5f / s;
        w = t * (m[k][j] - m[j][k]);
        q[j] = t * (m[j][i] + m[i][j]);
        q[k] = t * (m[k][i] + m[i][k]);
    }
    // Takes out the rounding error of the matrix, so that callers get unit length.
    const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + w * w);
    return Quaternion(q[0] / length, q[1] / length, q[2] / length, w / length);
}

// Being noreturn, it lets the accessors go straight on to the element after their range test.
[[noreturn]] void RaiseBadMatrixIndex()
{
    SR::RaiseIndexOutOfRangeException("Invalid matrix index!");
}

Ref<SR::String> RotationTypesText(const std::string& text)
{
    return SR::String::FromUtf8(text);
}
} // namespace

// ---- Quaternion -----------------------------------------------------------------

float Quaternion::Dot(Quaternion a, Quaternion b)
{
    // For unit quaternions this is the cosine of half the angle between the two rotations, up to
    // sign: 1 for equal values, -1 for q and -q.
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// The order matters: the product l * r turns a vector by r first and then by l.
Quaternion Quaternion::op_Multiply(Quaternion l, Quaternion r)
{
    return Quaternion(l.w * r.x + l.x * r.w + l.y * r.z - l.z * r.y, l.w * r.y + l.y * r.w + l.z * r.x - l.x * r.z,
                      l.w * r.z + l.z * r.w + l.x * r.y - l.y * r.x, l.w * r.w - l.x * r.x - l.y * r.y - l.z * r.z);
}

// Expands q into its 3x3 rotation matrix and applies it to p, which is a pure rotation only for a
// unit q. With q = (0, 0, 0.7071, 0.7071) and p = (1, 0, 0), z2 is 1.4142 and the result is (0, 1,
// 0), a quarter turn about z.
Vector3 Quaternion::op_Multiply(Quaternion q, Vector3 p)
{
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    return Vector3{(1.0f - (q.y * y2 + q.z * z2)) * p.x + (q.x * y2 - q.w * z2) * p.y + (q.x * z2 + q.w * y2) * p.z,
                   (q.x * y2 + q.w * z2) * p.x + (1.0f - (q.x * x2 + q.z * z2)) * p.y + (q.y * z2 - q.w * x2) * p.z,
                   (q.x * z2 - q.w * y2) * p.x + (q.y * z2 + q.w * x2) * p.y + (1.0f - (q.x * x2 + q.y * y2)) * p.z};
}

// Compares by dot product, not by component, and is meant for unit quaternions. Since q and -q
// give -1, they count as different although they turn vectors alike.
bool Quaternion::op_Inequality(Quaternion lhs, Quaternion rhs)
{
    return Dot(lhs, rhs) <= 1.0f - kEpsilon;
}

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees)
{
    // Takes degrees and passes radians on: 90 becomes about 1.5708.
    return Internal_FromEulerRad(Vector3{xDegrees * kDeg2Rad, yDegrees * kDeg2Rad, zDegrees * kDeg2Rad});
}

Quaternion Quaternion::Euler(Vector3 e)
{
    return Euler(e.x, e.y, e.z);
}

Vector3 Quaternion::get_eulerAngles() const
{
    const Vector3 r = Internal_ToEulerRad(*this);
    return Vector3{r.x * kRad2Deg, r.y * kRad2Deg, r.z * kRad2Deg};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const
{
    // The helper takes the axis before the angle, the reverse of this method's parameters. It
    // writes radians, so the conversion to degrees has to follow the call.
    Internal_ToAxisAngleRad(*this, axis, angle);
    angle *= kRad2Deg;
}

// The conjugate is the inverse only at unit length. Nothing here divides by the squared length, so
// the caller must pass a unit quaternion.
static Quaternion QuaternionInverseBody(Quaternion q)
{
    return RotationTypesFromNative(Conjugate(RotationTypesToNative(q)));
}

static Quaternion QuaternionInternal_FromEulerRadBody(Vector3 euler)
{
    return RotationTypesFromNative(EulerToQuaternion(RotationTypesToNative(euler)));
}

static Vector3 QuaternionInternal_ToEulerRadBody(Quaternion rotation)
{
    // Normalised first, so a scaled quaternion gives the same angles as its unit form and a zero
    // one gives those of the identity.
    return RotationTypesFromNative(QuaternionToEuler(RotationTypesToNative(NormalizedOrIdentity(rotation))));
}

static void QuaternionInternal_ToAxisAngleRadBody(Quaternion q, Vector3& axis, float& angle)
{
    q = NormalizedOrIdentity(q);
    // Rounding in the normalisation can put |w| a hair above 1; acos would
    // then give NaN for what is the identity.
    const float w = q.w > 1.0f ? 1.0f : (q.w < -1.0f ? -1.0f : q.w);
    // The angle lies between 0 and 2 pi, and a negative w gives more than half a turn. For w =
    // 0.7071 it is about 1.5708, a quarter turn.
    angle = 2.0f * std::acos(w);
    // The squared sine of half the angle, which is also the squared length of (x, y, z) in a unit
    // quaternion.
    const float sinSquared = 1.0f - w * w;
    // w = -1 is the identity too (a full turn); its axis would be 0 * inf.
    if (std::fabs(angle) < 1e-6f || !(sinSquared > 0.0f))
    {
        // No direction can be recovered here, so x stands in as a valid unit axis. The angle keeps
        // its value: 0 for w = 1, about 6.2832 for w = -1.
        axis = Vector3{1.0f, 0.0f, 0.0f};
        return;
    }
    // Scales (x, y, z) to unit length: with w = 0.7071 the squared sine is 0.5 and s is 1.4142, so
    // z = 0.7071 becomes 1.
    const float s = 1.0f / std::sqrt(sinSquared);
    axis = Vector3{q.x * s, q.y * s, q.z * s};
}

// Finds the turn that takes the direction of from to that of to. It treats three cases by the
// cosine e: nearly equal, nearly opposite, and the rest, where the cross product gives a usable
// axis. The last two build a matrix and leave the quaternion to MatrixToRotation.
static Quaternion QuaternionFromToRotationBody(Vector3 from, Vector3 to)
{
    using ValueMath::Cross;
    using ValueMath::Mul;
    using ValueMath::V3;
    const float fromLength = std::sqrt(ValueMath::Dot(from, from));
    const float toLength = std::sqrt(ValueMath::Dot(to, to));
    // A vector this short has no reliable direction, and the divisions below would blow up its
    // rounding error.
    if (fromLength < 1e-5f || toLength < 1e-5f)
        return Quaternion::get_identity();
    from = Mul(from, 1.0f / fromLength);
    to = Mul(to, 1.0f / toLength);
    const float e = ValueMath::Dot(from, to);
    // For nearly equal directions the cross product is close to zero, and dividing by its squared
    // length further down would be meaningless.
    if (e > 0.999999f)
        return Quaternion::get_identity();

    float m[3][3];
    if (e < -0.999999f)
    {
        // Opposite directions: half a turn about an axis perpendicular to from.
        Vector3 p = Cross(from, V3(1.0f, 0.0f, 0.0f));
        // When from lies along x, its cross product with x vanishes, so y is used instead. For
        // from = (1, 0, 0) this gives p = (0, 0, 1).
        if (from.y * from.y + from.z * from.z < 1e-6f)
            p = Cross(from, V3(0.0f, 1.0f, 0.0f));
        p = ValueMath::Normalize(p);
        // The turning axis is n, a unit vector because from and p are perpendicular unit vectors.
        // In the example it is (0, -1, 0).
        const Vector3 n = Cross(from, p);
        const float a[3] = {n.x, n.y, n.z};
        // Half a turn about a unit axis a is 2 * a * aT - I. The example gives the diagonal (-1,
        // 1, -1), which sends x to -x, and the quaternion (0, 1, 0, 0).
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                m[r][col] = 2.0f * a[r] * a[col] - (r == col ? 1.0f : 0.0f);
        return MatrixToRotation(m);
    }

    // v points along the turning axis and its length is the sine of the angle, so neither v nor
    // the matrix below needs an explicit angle.
    const Vector3 v = Cross(from, to);
    // Equal to 1 / (1 + e), as the squared length of v is 1 - e * e. Turning x to y gives e = 0, v
    // = (0, 0, 1), h = 1, and in the end the quaternion (0, 0, 0.7071, 0.7071).
    const float h = (1.0f - e) / ValueMath::Dot(v, v);
    m[0][0] = e + h * v.x * v.x;
    m[1][1] = e + h * v.y * v.y;
    m[2][2] = e + h * v.z * v.z;
    m[0][1] = h * v.x * v.y - v.z;
    m[1][0] = h * v.x * v.y + v.z;
    m[0][2] = h * v.x * v.z + v.y;
    m[2][0] = h * v.x * v.z - v.y;
    m[1][2] = h * v.y * v.z - v.x;
    m[2][1] = h * v.y * v.z + v.x;
    return MatrixToRotation(m);
}

bool Quaternion::Equals(Ref<SR::Object> other) const
{
    // Null is ruled out before the class is read, and the class must be exactly this one before
    // the object may be unboxed as a Quaternion.
    if (!other || &other->GetClass() != &StaticClass())
        return false;
    const Quaternion o = SR::Unbox<Quaternion>(other);
    return ValueMath::FloatEquals(x, o.x) && ValueMath::FloatEquals(y, o.y) && ValueMath::FloatEquals(z, o.z) &&
           ValueMath::FloatEquals(w, o.w);
}

// Uses the four-component hash, so a quaternion and a Vector4 with the same components hash alike.
int32_t Quaternion::GetHashCode() const
{
    return ValueMath::HashVector4(Vector4{x, y, z, w});
}

Ref<SR::String> Quaternion::ToString() const
{
    using ValueMath::FormatSingle;
    std::string text = "(";
    // One decimal per component in the layout (x, y, z, w), with w last as in the constructor.
    text += FormatSingle(x, "F1") + ", " + FormatSingle(y, "F1") + ", " + FormatSingle(z, "F1") + ", " +
            FormatSingle(w, "F1") + ")";
    return RotationTypesText(text);
}

// ---- Matrix4x4 --------------------------------------------------------------------

float Matrix4x4::get_Item(int32_t index) const
{
    // The index counts down the columns, so 13 is row 1 of column 3, the element m13.
    if (index < 0 || index > 15)
        RaiseBadMatrixIndex();
    return Data()[index];
}

void Matrix4x4::set_Item(int32_t index, float value)
{
    if (index < 0 || index > 15)
        RaiseBadMatrixIndex();
    Data()[index] = value;
}

Vector4 Matrix4x4::GetColumn(int32_t i) const
{
    // A column is four neighbouring elements: column 3 is 12 to 15. The range test is left to
    // get_Item, so column 4 raises at index 16.
    return Vector4{get_Item(i * 4), get_Item(i * 4 + 1), get_Item(i * 4 + 2), get_Item(i * 4 + 3)};
}

void Matrix4x4::SetColumn(int32_t i, Vector4 v)
{
    set_Item(i * 4, v.x);
    set_Item(i * 4 + 1, v.y);
    set_Item(i * 4 + 2, v.z);
    set_Item(i * 4 + 3, v.w);
}

Vector4 Matrix4x4::GetRow(int32_t i) const
{
    // A row takes every fourth element: row 1 is 1, 5, 9 and 13. Row 4 raises at its last element,
    // index 16.
    return Vector4{get_Item(i), get_Item(i + 4), get_Item(i + 8), get_Item(i + 12)};
}

void Matrix4x4::SetRow(int32_t i, Vector4 v)
{
    set_Item(i, v.x);
    set_Item(i + 4, v.y);
    set_Item(i + 8, v.z);
    set_Item(i + 12, v.w);
}

Matrix4x4 Matrix4x4::get_zero()
{
    return Matrix4x4{};
}

Matrix4x4 Matrix4x4::get_identity()
{
    // The empty braces clear all 16 elements; only the diagonal is then set.
    Matrix4x4 m{};
    m.m00 = m.m11 = m.m22 = m.m33 = 1.0f;
    return m;
}

Matrix4x4 Matrix4x4::Scale(Vector3 v)
{
    Matrix4x4 m{};
    m.m00 = v.x;
    m.m11 = v.y;
    m.m22 = v.z;
    // Stays 1 whatever the scale, so that points keep w = 1.
    m.m33 = 1.0f;
    return m;
}

static Matrix4x4 Matrix4x4TRSBody(Vector3 pos, Quaternion q, Vector3 s)
{
    Matrix4x4f m;
    // The quaternion goes in as given; unlike the Euler and axis-angle paths, nothing normalises
    // it here.
    m.SetTRS(RotationTypesToNative(pos), RotationTypesToNative(q), RotationTypesToNative(s));
    return RotationTypesFromNative(m);
}

// Writes dest on success and on failure alike, so callers never see an old or unset value there.
static bool Matrix4x4InvertBody(Matrix4x4 in, Matrix4x4& dest)
{
    Matrix4x4f out;
    const bool ok = Matrix4x4f::InvertGeneral(RotationTypesToNative(in), out);
    dest = ok ? RotationTypesFromNative(out) : Matrix4x4::get_zero();
    return ok;
}

static Matrix4x4 Matrix4x4InverseBody(Matrix4x4 m)
{
    Matrix4x4 out;
    // The success flag is dropped on purpose of the return type: a matrix that cannot be inverted
    // comes back as all zeros, and callers who must tell the difference use Invert.
    Matrix4x4InvertBody(m, out);
    return out;
}

static Matrix4x4 Matrix4x4TransposeBody(Matrix4x4 m)
{
    Matrix4x4f n = RotationTypesToNative(m);
    // Works in place on the converted copy, so the caller's matrix is unchanged.
    n.Transpose();
    return RotationTypesFromNative(n);
}

static Matrix4x4 Matrix4x4_Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4f m;
    m.SetOrtho(left, right, bottom, top, zNear, zFar);
    return RotationTypesFromNative(m);
}

static Matrix4x4 Matrix4x4_Perspective(float fov, float aspect, float zNear, float zFar)
{
    Matrix4x4f m;
    m.SetPerspective(fov, aspect, zNear, zFar);
    return RotationTypesFromNative(m);
}

// Full projective transform: the affine part first, then a division by w from the bottom row. With
// the bottom row (0, 0, 1, 0) and v.z = 4, w is 4 and the three results are scaled by 0.25.
Vector3 Matrix4x4::MultiplyPoint(Vector3 v) const
{
    const Vector3 p = MultiplyPoint3x4(v);
    const float w = m30 * v.x + m31 * v.y + m32 * v.z + m33;
    const float inv = 1.0f / w;
    return Vector3{p.x * inv, p.y * inv, p.z * inv};
}

// Leaves out the bottom row and the division, so it agrees with MultiplyPoint only where that row
// is (0, 0, 0, 1).
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 v) const
{
    return Vector3{m00 * v.x + m01 * v.y + m02 * v.z + m03, m10 * v.x + m11 * v.y + m12 * v.z + m13,
                   m20 * v.x + m21 * v.y + m22 * v.z + m23};
}

// For directions: the translation in m03, m13 and m23 is left out, so moving an object does not
// change the result.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const
{
    return Vector3{m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z,
                   m20 * v.x + m21 * v.y + m22 * v.z};
}

Matrix4x4 Matrix4x4::op_Multiply(Matrix4x4 lhs, Matrix4x4 rhs)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(RotationTypesToNative(lhs), RotationTypesToNative(rhs), out);
    return RotationTypesFromNative(out);
}

// Uses v.w as given and returns w undivided: w = 1 applies the translation in full, w = 0 not at
// all.
Vector4 Matrix4x4::op_Multiply(Matrix4x4 m, Vector4 v)
{
    return Vector4{
        m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w, m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
        m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w, m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
}

// Compares whole columns with NearlyEqual, whereas Equals below goes element by element through
// FloatEquals; the two can therefore disagree on close values.
bool Matrix4x4::op_Equality(Matrix4x4 lhs, Matrix4x4 rhs)
{
    for (int c = 0; c < 4; ++c)
    {
        if (!ValueMath::NearlyEqual(lhs.GetColumn(c), rhs.GetColumn(c)))
            return false;
    }
    return true;
}

bool Matrix4x4::Equals(Ref<SR::Object> other) const
{
    // Same guard as in Quaternion: a non-null object of exactly this class, before it is unboxed.
    if (!other || &other->GetClass() != &StaticClass())
        return false;
    const Matrix4x4 o = SR::Unbox<Matrix4x4>(other);
    for (int i = 0; i < 16; ++i)
    {
        if (!ValueMath::FloatEquals(Data()[i], o.Data()[i]))
            return false;
    }
    return true;
}

int32_t Matrix4x4::GetHashCode() const
{
    using ValueMath::HashVector4;
    // Each column's hash is shifted differently before the XOR. Unshifted, two equal columns would
    // cancel out, and swapping columns would not change the hash.
    return HashVector4(GetColumn(0)) ^ (HashVector4(GetColumn(1)) << 2) ^ (HashVector4(GetColumn(2)) >> 2) ^
           (HashVector4(GetColumn(3)) >> 1);
}

Ref<SR::String> Matrix4x4::ToString() const
{
    std::string text;
    // Prints by row although storage is by column: r = 1, c = 2 reads index 9, which is m12. Tabs
    // separate the columns, and each row ends in a newline, the last one included.
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            text += ValueMath::FormatSingle(Data()[r + 4 * c], "F5") + (c < 3 ? "\t" : "\n");
    }
    return RotationTypesText(text);
}

Ref<SR::String> Matrix4x4::ToString(Ref<SR::String> format) const
{
    // Converted once, then used for all 16 elements; the layout is that of the overload without a
    // format.
    const std::string numberFormat = SR::ToUtf8(format);
    std::string text;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            text += ValueMath::FormatSingle(Data()[r + 4 * c], numberFormat) + (c < 3 ? "\t" : "\n");
    }
    return RotationTypesText(text);
}

// ---- Shared value helpers ------------------------------------------------------------

namespace ValueMath
{
// One number format for every value type, so a Quaternion prints its
// components exactly as a Vector4 does.
std::string FormatSingle(float value, std::string_view format)
{
    // Widens each char to one UTF-16 unit, which carries over ASCII formats such as "F5"
    // unchanged.
    const std::u16string format16(format.begin(), format.end());
    // The qualification is needed: inside ValueMath the bare name finds this function first and
    // hides the one in OrvexEngine.
    return ScriptRuntime::Utf16ToUtf8(OrvexEngine::FormatSingle(value, format16));
}

std::string FormatVector3(Vector3 v)
{
    return FormatVector3(v, "F1");
}

std::string FormatVector3(Vector3 v, std::string_view format)
{
    std::string text = "(";
    text += FormatSingle(v.x, format) + ", " + FormatSingle(v.y, format) + ", " + FormatSingle(v.z, format) + ")";
    return text;
}
} // namespace ValueMath

// ---- Internal calls: value types travel by address -----------------------------------

Quaternion Quaternion_INTERNAL_CALL_Inverse(const Quaternion* q)
{
    return QuaternionInverseBody(*q);
}

Quaternion Quaternion_INTERNAL_CALL_Internal_FromEulerRad(const Vector3* euler)
{
    return QuaternionInternal_FromEulerRadBody(*euler);
}

Vector3 Quaternion_INTERNAL_CALL_Internal_ToEulerRad(const Quaternion* rotation)
{
    return QuaternionInternal_ToEulerRadBody(*rotation);
}

void Quaternion_INTERNAL_CALL_Internal_ToAxisAngleRad(const Quaternion* q, Vector3* axis, float* angle)
{
    // The call passes addresses while the body takes references, so axis and angle are written
    // straight into the caller's variables.
    QuaternionInternal_ToAxisAngleRadBody(*q, *axis, *angle);
}

Quaternion Quaternion_INTERNAL_CALL_FromToRotation(const Vector3* from, const Vector3* to)
{
    return QuaternionFromToRotationBody(*from, *to);
}

// Registered by method name alone, while the slots below ask for the name with its parameter list;
// both strings must follow when a method is renamed.
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Quaternion::INTERNAL_CALL_Inverse", Quaternion_INTERNAL_CALL_Inverse);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad",
                           Quaternion_INTERNAL_CALL_Internal_FromEulerRad);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad",
                           Quaternion_INTERNAL_CALL_Internal_ToEulerRad);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Quaternion::INTERNAL_CALL_Internal_ToAxisAngleRad",
                           Quaternion_INTERNAL_CALL_Internal_ToAxisAngleRad);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Quaternion::INTERNAL_CALL_FromToRotation",
                           Quaternion_INTERNAL_CALL_FromToRotation);
static InternalCallSlot<decltype(&Quaternion_INTERNAL_CALL_Inverse)> gQuaternionInverse(
    "OrvexEngine.Quaternion::INTERNAL_CALL_Inverse(OrvexEngine.Quaternion&)");
static InternalCallSlot<decltype(&Quaternion_INTERNAL_CALL_Internal_FromEulerRad)> gQuaternionFromEulerRad(
    "OrvexEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad(OrvexEngine.Vector3&)");
static InternalCallSlot<decltype(&Quaternion_INTERNAL_CALL_Internal_ToEulerRad)> gQuaternionToEulerRad(
    "OrvexEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad(OrvexEngine.Quaternion&)");
// The parameter types in the string stand in the order of the native arguments: quaternion, axis,
// angle.
static InternalCallSlot<decltype(&Quaternion_INTERNAL_CALL_Internal_ToAxisAngleRad)> gQuaternionToAxisAngleRad(
    "OrvexEngine.Quaternion::INTERNAL_CALL_Internal_ToAxisAngleRad(OrvexEngine.Quaternion&,OrvexEngine.Vector3&,System."
    "Single&)");
static InternalCallSlot<decltype(&Quaternion_INTERNAL_CALL_FromToRotation)> gQuaternionFromToRotation(
    "OrvexEngine.Quaternion::INTERNAL_CALL_FromToRotation(OrvexEngine.Vector3&,OrvexEngine.Vector3&)");

Quaternion Quaternion::Inverse(Quaternion q)
{
    // The parameter is this method's own copy, so its address is valid for the length of the call
    // and the caller's value is out of reach.
    return gQuaternionInverse.Get()(&q);
}

Quaternion Quaternion::Internal_FromEulerRad(Vector3 euler)
{
    return gQuaternionFromEulerRad.Get()(&euler);
}

Vector3 Quaternion::Internal_ToEulerRad(Quaternion rotation)
{
    return gQuaternionToEulerRad.Get()(&rotation);
}

void Quaternion::Internal_ToAxisAngleRad(Quaternion q, Vector3& axis, float& angle)
{
    gQuaternionToAxisAngleRad.Get()(&q, &axis, &angle);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to)
{
    return gQuaternionFromToRotation.Get()(&from, &to);
}

// ---- Internal calls: value types travel by address -----------------------------------

Matrix4x4 Matrix4x4_INTERNAL_CALL_TRS(const Vector3* pos, const Quaternion* q, const Vector3* s)
{
    return Matrix4x4TRSBody(*pos, *q, *s);
}

Matrix4x4 Matrix4x4_INTERNAL_CALL_Inverse(const Matrix4x4* m)
{
    return Matrix4x4InverseBody(*m);
}

int32_t Matrix4x4_INTERNAL_CALL_Invert(const Matrix4x4* in, Matrix4x4* dest)
{
    // The bool result widens to 1 or 0, which gives the call a plain 32-bit return value; the
    // script side turns it back into a bool.
    return Matrix4x4InvertBody(*in, *dest);
}

Matrix4x4 Matrix4x4_INTERNAL_CALL_Transpose(const Matrix4x4* m)
{
    return Matrix4x4TransposeBody(*m);
}

ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Matrix4x4::INTERNAL_CALL_TRS", Matrix4x4_INTERNAL_CALL_TRS);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Matrix4x4::INTERNAL_CALL_Inverse", Matrix4x4_INTERNAL_CALL_Inverse);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Matrix4x4::INTERNAL_CALL_Invert", Matrix4x4_INTERNAL_CALL_Invert);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Matrix4x4::INTERNAL_CALL_Transpose", Matrix4x4_INTERNAL_CALL_Transpose);
static InternalCallSlot<decltype(&Matrix4x4_INTERNAL_CALL_TRS)> gMatrix4x4TRS(
    "OrvexEngine.Matrix4x4::INTERNAL_CALL_TRS(OrvexEngine.Vector3&,OrvexEngine.Quaternion&,OrvexEngine.Vector3&)");
static InternalCallSlot<decltype(&Matrix4x4_INTERNAL_CALL_Inverse)> gMatrix4x4Inverse(
    "OrvexEngine.Matrix4x4::INTERNAL_CALL_Inverse(OrvexEngine.Matrix4x4&)");
static InternalCallSlot<decltype(&Matrix4x4_INTERNAL_CALL_Invert)> gMatrix4x4Invert(
    "OrvexEngine.Matrix4x4::INTERNAL_CALL_Invert(OrvexEngine.Matrix4x4&,OrvexEngine.Matrix4x4&)");
static InternalCallSlot<decltype(&Matrix4x4_INTERNAL_CALL_Transpose)> gMatrix4x4Transpose(
    "OrvexEngine.Matrix4x4::INTERNAL_CALL_Transpose(OrvexEngine.Matrix4x4&)");

Matrix4x4 Matrix4x4::TRS(Vector3 pos, Quaternion q, Vector3 s)
{
    return gMatrix4x4TRS.Get()(&pos, &q, &s);
}

Matrix4x4 Matrix4x4::Inverse(Matrix4x4 m)
{
    return gMatrix4x4Inverse.Get()(&m);
}

bool Matrix4x4::Invert(Matrix4x4 in, Matrix4x4& dest)
{
    // Since in is a copy, the caller may pass the same matrix as source and as dest.
    return gMatrix4x4Invert.Get()(&in, &dest) != 0;
}

Matrix4x4 Matrix4x4::Transpose(Matrix4x4 m)
{
    return gMatrix4x4Transpose.Get()(&m);
}
// ---- Script side: bound through the internal-call table ----------------------

ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Matrix4x4::Ortho", Matrix4x4_Ortho);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Matrix4x4::Perspective", Matrix4x4_Perspective);
static InternalCallSlot<decltype(&Matrix4x4_Ortho)> gMatrixOrtho(
    "OrvexEngine.Matrix4x4::Ortho(System.Single,System.Single,System.Single,System.Single,System.Single,System."
    "Single)");
static InternalCallSlot<decltype(&Matrix4x4_Perspective)> gMatrixPerspective(
    "OrvexEngine.Matrix4x4::Perspective(System.Single,System.Single,System.Single,System.Single)");

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    // Plain floats are passed by value here, unlike the vectors and matrices above, which go by
    // address.
    return gMatrixOrtho.Get()(left, right, bottom, top, zNear, zFar);
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar)
{
    return gMatrixPerspective.Get()(fov, aspect, zNear, zFar);
}
// The receiver travels by address.
static int32_t Matrix4x4_get_isIdentity(const Matrix4x4* self)
{
    // The 1e-5 tolerance lets a matrix with small rounding errors still count as the identity.
    return RotationTypesToNative(*self).IsIdentity(1e-5f) ? 1 : 0;
}
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Matrix4x4::get_isIdentity", Matrix4x4_get_isIdentity);
static InternalCallSlot<decltype(&Matrix4x4_get_isIdentity)> gMatrixIsIdentity(
    "OrvexEngine.Matrix4x4::get_isIdentity(OrvexEngine.Matrix4x4&)");

bool Matrix4x4::get_isIdentity() const
{
    // Passes the object itself, not a copy; the native side takes it as const and only reads it.
    return gMatrixIsIdentity.Get()(this) != 0;
}

} // namespace OrvexEngine
