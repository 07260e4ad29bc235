#pragma once

// Script-side rectangles and boxes: OrvexEngine.Rect, Bounds (value types) and
// RectOffset (a class: GUI styles hand out shared instances).

#include "Host/ScriptRuntime/ClassRegistration.h"
#include "ScriptAPI/MathTypes.h"

namespace OrvexEngine
{
struct Rect
{
    ORVEX_SCRIPT_VALUE(Rect)
public:
    float m_XMin, m_YMin, m_Width, m_Height;
};

struct Bounds
{
    ORVEX_SCRIPT_VALUE(Bounds)
public:
    Vector3 m_Center;
    Vector3 m_Extents;
};

class RectOffset : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(RectOffset, ScriptRuntime::Object)
public:
    int32_t left, right, top, bottom;

    int32_t get_horizontal() const { return left + right; }
    int32_t get_vertical() const { return top + bottom; }
};

static_assert(sizeof(Rect) == 16 && sizeof(Bounds) == 24, "packed floats");
} // namespace OrvexEngine
