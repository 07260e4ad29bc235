#pragma once

// Script-side rotation and matrix value types (OrvexEngine.Quaternion,
// Matrix4x4), laid out like the engine's own: floats in declaration order.

#include "ScriptAPI/MathTypes.h"

namespace OrvexEngine
{
struct Quaternion
{
    ORVEX_SCRIPT_VALUE(Quaternion)
public:
    float x, y, z, w;
};

// Column-major: m<row><column>, stored column by column.
struct Matrix4x4
{
    ORVEX_SCRIPT_VALUE(Matrix4x4)
public:
    float m00, m10, m20, m30;
    float m01, m11, m21, m31;
    float m02, m12, m22, m32;
    float m03, m13, m23, m33;
};

static_assert(sizeof(Quaternion) == 16 && sizeof(Matrix4x4) == 64, "packed floats");
} // namespace OrvexEngine
