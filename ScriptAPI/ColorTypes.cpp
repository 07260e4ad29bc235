#include "ScriptAPI/ColorTypes.h"

#include "Host/ScriptRuntime/Boxing.h"
#include "Host/ScriptRuntime/ManagedString.h"
#include "ScriptAPI/OrvexString.h"

using namespace OrvexEngine;
namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::Color, "OrvexEngine.dll", "OrvexEngine", "Color")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Field("r", &Color::r);
    c.Field("g", &Color::g);
    c.Field("b", &Color::b);
    c.Field("a", &Color::a);
    c.Method(".ctor", static_cast<void (Color::*)(float, float, float, float)>(&Color::Construct));
    c.Method(".ctor", static_cast<void (Color::*)(float, float, float)>(&Color::Construct));
    c.Method("get_red", &Color::get_red);
    c.Method("get_green", &Color::get_green);
    c.Method("get_blue", &Color::get_blue);
    c.Method("get_white", &Color::get_white);
    c.Method("get_black", &Color::get_black);
    c.Method("get_yellow", &Color::get_yellow);
    c.Method("get_cyan", &Color::get_cyan);
    c.Method("get_magenta", &Color::get_magenta);
    c.Method("get_gray", &Color::get_gray);
    c.Method("get_grey", &Color::get_grey);
    c.Method("Lerp", &Color::Lerp);
    c.Method("op_Addition", &Color::op_Addition);
    c.Method("op_Multiply", static_cast<Color (*)(Color, float)>(&Color::op_Multiply));
    c.Method("op_Multiply", static_cast<Color (*)(float, Color)>(&Color::op_Multiply));
    c.Method("op_Equality", &Color::op_Equality);
    c.Method("op_Inequality", &Color::op_Inequality);
    c.Method("op_Implicit", &Color::op_Implicit);
    c.Method("Equals", &Color::Equals);
    c.Method("GetHashCode", &Color::GetHashCode);
    c.Method("ToString", &Color::ToString);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Color32, "OrvexEngine.dll", "OrvexEngine", "Color32")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Field("r", &Color32::r);
    c.Field("g", &Color32::g);
    c.Field("b", &Color32::b);
    c.Field("a", &Color32::a);
    c.Method(".ctor", &Color32::Construct);
    c.Method("op_Implicit", static_cast<Color32 (*)(Color)>(&Color32::op_Implicit));
    c.Method("op_Implicit", static_cast<Color (*)(Color32)>(&Color32::op_Implicit));
    c.Method("ToString", &Color32::ToString);
}

namespace OrvexEngine
{
bool Color::Equals(Ref<SR::Object> other) const
{
    if (!other || &other->GetClass() != &Color::StaticClass())
        return false;
    const Color* c = static_cast<const Color*>(SR::UnboxAddress(other.Get()));
    return FloatEquals(r, c->r) && FloatEquals(g, c->g) && FloatEquals(b, c->b) && FloatEquals(a, c->a);
}

Ref<SR::String> Color::ToString() const
{
    return FormatBoxed("RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})", {SR::Box(r), SR::Box(g), SR::Box(b), SR::Box(a)});
}

Ref<SR::String> Color32::ToString() const
{
    return FormatBoxed("RGBA({0}, {1}, {2}, {3})", {SR::Box(r), SR::Box(g), SR::Box(b), SR::Box(a)});
}
} // namespace OrvexEngine
