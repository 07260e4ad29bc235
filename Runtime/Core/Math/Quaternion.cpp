#include "Runtime/Core/Math/Quaternion.h"

#include "Runtime/Core/Math/Matrix3x3.h"

#include <algorithm>
#include <cmath>

Quaternionf EulerToQuaternion(const Vector3f& euler)
{
    const float cx = std::cos(euler.x * 0.5f);
    const float sx = std::sin(euler.x * 0.5f);
    const float cy = std::cos(euler.y * 0.5f);
    const float sy = std::sin(euler.y * 0.5f);
    const float cz = std::cos(euler.z * 0.5f);
    const float sz = std::sin(euler.z * 0.5f);

    // t = qY * qX, then t * qZ, expanded with the zero terms dropped.
    const float tx = sx * cy;
    const float ty = cx * sy;
    const float tz = -sx * sy;
    const float tw = cx * cy;

    return Quaternionf(tx * cz + ty * sz, ty * cz - tx * sz, tw * sz + tz * cz, tw * cz - tz * sz);
}

Vector3f QuaternionToEuler(const Quaternionf& q)
{
    Vector3f euler;
    MatrixToEuler(QuaternionToMatrix3x3(q), euler);
    return euler;
}

Quaternionf QuaternionSlerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    Quaternionf to = b;
    float d = Dot(a, b);
    if (d < 0.0f)
    {
        // q and -q are the same rotation; take the shorter arc.
        to = -to;
        d = -d;
    }

    if (d < 0.95f)
    {
        const float angle = std::acos(d);
        const float wa = std::sin((1.0f - t) * angle);
        const float wb = std::sin(t * angle);
        return (a * wa + to * wb) / std::sin(angle);
    }

    // Nearly parallel: sin(angle) is too small to divide by, and a normalized
    // linear blend is indistinguishable.
    Quaternionf r = a + (to - a) * t;
    return Normalize(r);
}

float QuaternionAngle(const Quaternionf& a, const Quaternionf& b)
{
    const float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    return 2.0f * std::acos(d);
}

Quaternionf FromToQuaternionUnit(const Vector3f& from, const Vector3f& to)
{
    Matrix3x3f m;
    m.SetFromToRotation(from, to);
    return MatrixToQuaternion(m);
}

Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to)
{
    const float fromMag = Magnitude(from);
    const float toMag = Magnitude(to);
    if (fromMag < 1e-5f || toMag < 1e-5f)
        return Quaternionf::identity();
    return FromToQuaternionUnit(from / fromMag, to / toMag);
}
