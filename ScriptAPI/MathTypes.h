#pragma once

// Script-side vector value types of the engine (OrvexEngine.Vector2 ... Vector4).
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

static_assert(sizeof(Vector2) == 8 && sizeof(Vector3) == 12 && sizeof(Vector4) == 16, "packed floats");
} // namespace OrvexEngine
