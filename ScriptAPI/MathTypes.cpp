#include "ScriptAPI/MathTypes.h"

using namespace OrvexEngine;

ORVEX_SCRIPT_CLASS(OrvexEngine::Vector2, "OrvexEngine.dll", "OrvexEngine", "Vector2")
{
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed);
    c.Field("x", &Vector2::x);
    c.Field("y", &Vector2::y);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Vector3, "OrvexEngine.dll", "OrvexEngine", "Vector3")
{
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed);
    c.Field("x", &Vector3::x);
    c.Field("y", &Vector3::y);
    c.Field("z", &Vector3::z);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Vector4, "OrvexEngine.dll", "OrvexEngine", "Vector4")
{
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed);
    c.Field("x", &Vector4::x);
    c.Field("y", &Vector4::y);
    c.Field("z", &Vector4::z);
    c.Field("w", &Vector4::w);
}
