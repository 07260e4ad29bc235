#include "ScriptAPI/GeometryTypes.h"

#include "Runtime/Mono/Serialization/NativeGUIStyle.h"

using namespace OrvexEngine;

ORVEX_SCRIPT_CLASS(OrvexEngine::Rect, "OrvexEngine.dll", "OrvexEngine", "Rect")
{
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed);
    c.Field("m_XMin", &Rect::m_XMin, ScriptRuntime::FieldAttr::Private);
    c.Field("m_YMin", &Rect::m_YMin, ScriptRuntime::FieldAttr::Private);
    c.Field("m_Width", &Rect::m_Width, ScriptRuntime::FieldAttr::Private);
    c.Field("m_Height", &Rect::m_Height, ScriptRuntime::FieldAttr::Private);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Bounds, "OrvexEngine.dll", "OrvexEngine", "Bounds")
{
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed);
    c.Field("m_Center", &Bounds::m_Center, ScriptRuntime::FieldAttr::Private);
    c.Field("m_Extents", &Bounds::m_Extents, ScriptRuntime::FieldAttr::Private);
}

namespace OrvexEngine
{
// A script object made without its constructor has no native value yet: it
// reads as zero offsets and gets one on the first write.
static const ::RectOffset kNoOffsets{};

RectOffset::~RectOffset() { delete static_cast<::RectOffset*>(m_Ptr); }

void RectOffset::ScriptConstructor()
{
    if (m_Ptr == nullptr)
        m_Ptr = new ::RectOffset();
}

static const ::RectOffset& RectOffsetNative(const RectOffset& self)
{
    return self.m_Ptr != nullptr ? *static_cast<const ::RectOffset*>(self.m_Ptr) : kNoOffsets;
}

static ::RectOffset& RectOffsetNative(RectOffset& self)
{
    self.ScriptConstructor();
    return *static_cast<::RectOffset*>(self.m_Ptr);
}

int32_t RectOffset::get_left() const { return RectOffsetNative(*this).m_Left; }
void RectOffset::set_left(int32_t value) { RectOffsetNative(*this).m_Left = value; }
int32_t RectOffset::get_right() const { return RectOffsetNative(*this).m_Right; }
void RectOffset::set_right(int32_t value) { RectOffsetNative(*this).m_Right = value; }
int32_t RectOffset::get_top() const { return RectOffsetNative(*this).m_Top; }
void RectOffset::set_top(int32_t value) { RectOffsetNative(*this).m_Top = value; }
int32_t RectOffset::get_bottom() const { return RectOffsetNative(*this).m_Bottom; }
void RectOffset::set_bottom(int32_t value) { RectOffsetNative(*this).m_Bottom = value; }
int32_t RectOffset::get_horizontal() const { return get_left() + get_right(); }
int32_t RectOffset::get_vertical() const { return get_top() + get_bottom(); }
} // namespace OrvexEngine

ORVEX_SCRIPT_CLASS(OrvexEngine::RectOffset, "OrvexEngine.dll", "OrvexEngine", "RectOffset")
{
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed |
                 ScriptRuntime::ClassAttr::Serializable);
    c.Field("m_Ptr", &OrvexEngine::RectOffset::m_Ptr, ScriptRuntime::FieldAttr::Private);
    c.Constructor(&OrvexEngine::RectOffset::ScriptConstructor);
    c.Method("get_left", &OrvexEngine::RectOffset::get_left);
    c.Method("set_left", &OrvexEngine::RectOffset::set_left);
    c.Method("get_right", &OrvexEngine::RectOffset::get_right);
    c.Method("set_right", &OrvexEngine::RectOffset::set_right);
    c.Method("get_top", &OrvexEngine::RectOffset::get_top);
    c.Method("set_top", &OrvexEngine::RectOffset::set_top);
    c.Method("get_bottom", &OrvexEngine::RectOffset::get_bottom);
    c.Method("set_bottom", &OrvexEngine::RectOffset::set_bottom);
    c.Method("get_horizontal", &OrvexEngine::RectOffset::get_horizontal);
    c.Method("get_vertical", &OrvexEngine::RectOffset::get_vertical);
}
