#include "ScriptAPI/GeometryTypes.h"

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

ORVEX_SCRIPT_CLASS(OrvexEngine::RectOffset, "OrvexEngine.dll", "OrvexEngine", "RectOffset")
{
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed |
                 ScriptRuntime::ClassAttr::Serializable);
    c.Field("left", &RectOffset::left);
    c.Field("right", &RectOffset::right);
    c.Field("top", &RectOffset::top);
    c.Field("bottom", &RectOffset::bottom);
    c.Method("get_horizontal", &RectOffset::get_horizontal);
    c.Method("get_vertical", &RectOffset::get_vertical);
}
