#pragma once

// Script-side math value types of the engine (OrvexEngine.Vector2 ... Matrix4x4).
// Plain data laid out as the engine marshals them: floats in declaration order,
// no padding. The engine passes them by address (ScriptingInvocation::AddStruct)
// and reads their fields by offset.

#include "Host/ScriptRuntime/ClassRegistration.h"

namespace OrvexEngine
{
struct Vector2
{
    ORVEX_SCRIPT_VALUE(Vector2)
public:
    float x, y;
};

struct Vector3
{
    ORVEX_SCRIPT_VALUE(Vector3)
public:
    float x, y, z;
};

struct Vector4
{
    ORVEX_SCRIPT_VALUE(Vector4)
public:
    float x, y, z, w;
};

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

static_assert(sizeof(Vector2) == 8 && sizeof(Vector3) == 12 && sizeof(Vector4) == 16, "packed floats");
static_assert(sizeof(Quaternion) == 16 && sizeof(Matrix4x4) == 64, "packed floats");
} // namespace OrvexEngine
