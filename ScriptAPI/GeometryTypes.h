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

// The offsets live in a native RectOffset behind m_Ptr, the form the field
// serialization copies through; the script object owns it.
class RectOffset : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(RectOffset, ScriptRuntime::Object)
public:
    ~RectOffset() override;
    void ScriptConstructor();

    int32_t get_left() const;
    void set_left(int32_t value);
    int32_t get_right() const;
    void set_right(int32_t value);
    int32_t get_top() const;
    void set_top(int32_t value);
    int32_t get_bottom() const;
    void set_bottom(int32_t value);
    int32_t get_horizontal() const;
    int32_t get_vertical() const;

    void* m_Ptr; // the native ::RectOffset, owned
};

static_assert(sizeof(Rect) == 16 && sizeof(Bounds) == 24, "packed floats");
} // namespace OrvexEngine
