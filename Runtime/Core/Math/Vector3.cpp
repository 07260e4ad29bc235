#include "Runtime/Core/Math/Vector3.h"

#include <cmath>

Vector3f OrthoNormalVector(const Vector3f& n)
{
    // Pick the plane that avoids the axis n is closest to, so k stays finite.
    const float kOneOverSqrt2 = 0.70710677f;
    if (std::fabs(n.z) > kOneOverSqrt2)
    {
        float k = 1.0f / std::sqrt(n.y * n.y + n.z * n.z);
        return Vector3f(0.0f, -n.z * k, n.y * k);
    }
    float k = 1.0f / std::sqrt(n.x * n.x + n.y * n.y);
    return Vector3f(-n.y * k, n.x * k, 0.0f);
}

void OrthoNormalize(Vector3f* a, Vector3f* b)
{
    float magA = Magnitude(*a);
    if (magA > 1e-5f)
        *a /= magA;
    else
        *a = Vector3f(1.0f, 0.0f, 0.0f);

    *b -= *a * Dot(*a, *b);
    float magB = Magnitude(*b);
    if (magB < 1e-5f)
        *b = OrthoNormalVector(*a);
    else
        *b /= magB;
}

Vector3f NormalizeRobust(const Vector3f& v, float& outInvLength)
{
    float c[3];
    float absC[3];
    for (int i = 0; i < 3; ++i)
    {
        float a = std::fabs(v[i]);
        // Tiny components would only add noise and risk underflow after the division.
        c[i] = a < 1e-5f ? 0.0f : v[i];
        absC[i] = a < 1e-5f ? 0.0f : a;
    }

    int largest = 0;
    if (absC[1] > absC[largest])
        largest = 1;
    if (absC[2] > absC[largest])
        largest = 2;

    if (absC[largest] == 0.0f)
    {
        outInvLength = 0.0f;
        return Vector3f(0.0f, 1.0f, 0.0f);
    }

    // Dividing by the largest magnitude first keeps the sum of squares near 1,
    // so neither huge nor small inputs overflow or underflow.
    const float m = absC[largest];
    const int i1 = (largest + 1) % 3;
    const int i2 = (largest + 2) % 3;
    const float a = c[i1] / m;
    const float b = c[i2] / m;
    const float k = float(1.0 / std::sqrt(double(a * a + b * b + 1.0f)));

    Vector3f result;
    result[i1] = a * k;
    result[i2] = b * k;
    result[largest] = c[largest] > 0.0f ? k : -k;
    outInvLength = k / m;
    return result;
}
