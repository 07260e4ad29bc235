#include "ScriptAPI/ColorTypes.h"

using namespace OrvexEngine;

ORVEX_SCRIPT_CLASS(OrvexEngine::Color, "OrvexEngine.dll", "OrvexEngine", "Color")
{
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed);
    c.Field("r", &Color::r);
    c.Field("g", &Color::g);
    c.Field("b", &Color::b);
    c.Field("a", &Color::a);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Color32, "OrvexEngine.dll", "OrvexEngine", "Color32")
{
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed);
    c.Field("r", &Color32::r);
    c.Field("g", &Color32::g);
    c.Field("b", &Color32::b);
    c.Field("a", &Color32::a);
}
