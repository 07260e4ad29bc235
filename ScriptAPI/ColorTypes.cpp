/*
 * Registers both colour types with the script runtime and implements the members that need boxing
 * or strings. Registration ties script names to the inline functions of the header, while Equals
 * unboxes its argument and the ToString methods box each channel for the formatter.
 */
#include "ScriptAPI/ColorTypes.h"

#include "Host/ScriptRuntime/Boxing.h"
#include "Host/ScriptRuntime/ManagedString.h"
#include "ScriptAPI/OrvexString.h"

namespace SR = ScriptRuntime;

namespace OrvexEngine
{
ORVEX_SCRIPT_CLASS(OrvexEngine::Color, "OrvexEngine.dll", "OrvexEngine", "Color")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Field("r", &Color::r);
    c.Field("g", &Color::g);
    c.Field("b", &Color::b);
    c.Field("a", &Color::a);
    // C++ constructors have no address, so the script constructors bind to Construct. The cast
    // picks the overload by its parameter list.
    c.Method<static_cast<void (Color::*)(float, float, float, float)>(&Color::Construct)>(".ctor");
    c.Method<static_cast<void (Color::*)(float, float, float)>(&Color::Construct)>(".ctor");
    c.Method<&Color::get_red>("get_red");
    c.Method<&Color::get_green>("get_green");
    c.Method<&Color::get_blue>("get_blue");
    c.Method<&Color::get_white>("get_white");
    c.Method<&Color::get_black>("get_black");
    c.Method<&Color::get_yellow>("get_yellow");
    c.Method<&Color::get_cyan>("get_cyan");
    c.Method<&Color::get_magenta>("get_magenta");
    c.Method<&Color::get_gray>("get_gray");
    c.Method<&Color::get_grey>("get_grey");
    c.Method<&Color::Lerp>("Lerp");
    c.Method<&Color::op_Addition>("op_Addition");
    c.Method<static_cast<Color (*)(Color, float)>(&Color::op_Multiply)>("op_Multiply");
    c.Method<static_cast<Color (*)(float, Color)>(&Color::op_Multiply)>("op_Multiply");
    c.Method<&Color::op_Equality>("op_Equality");
    c.Method<&Color::op_Inequality>("op_Inequality");
    c.Method<&Color::op_Implicit>("op_Implicit");
    c.Method<&Color::Equals>("Equals");
    c.Method<&Color::GetHashCode>("GetHashCode");
    c.Method<&Color::ToString>("ToString");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Color32, "OrvexEngine.dll", "OrvexEngine", "Color32")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Field("r", &Color32::r);
    c.Field("g", &Color32::g);
    c.Field("b", &Color32::b);
    c.Field("a", &Color32::a);
    c.Method<&Color32::Construct>(".ctor");
    // The two conversions share a name and differ in direction, so each cast spells out both
    // parameter and result.
    c.Method<static_cast<Color32 (*)(Color)>(&Color32::op_Implicit)>("op_Implicit");
    c.Method<static_cast<Color (*)(Color32)>(&Color32::op_Implicit)>("op_Implicit");
    c.Method<&Color32::ToString>("ToString");
}

bool Color::Equals(Ref<SR::Object> other) const
{
    // The exact class check must come before unboxing, which reads the payload as four floats.
    // Null and a boxed Color32 both give false; nothing is converted.
    if (!other || &other->GetClass() != &Color::StaticClass())
        return false;
    const Color* c = static_cast<const Color*>(SR::UnboxAddress(other.Get()));
    // Compares channel by channel with FloatEquals, not through the Vector4 comparison that
    // op_Equality uses.
    return FloatEquals(r, c->r) && FloatEquals(g, c->g) && FloatEquals(b, c->b) && FloatEquals(a, c->a);
}

Ref<SR::String> Color::ToString() const
{
    // F3 prints three decimals: red becomes RGBA(1.000, 0.000, 0.000, 1.000).
    return FormatBoxed("RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})", {SR::Box(r), SR::Box(g), SR::Box(b), SR::Box(a)});
}

Ref<SR::String> Color32::ToString() const
{
    // Channels print as whole numbers: opaque red is RGBA(255, 0, 0, 255).
    return FormatBoxed("RGBA({0}, {1}, {2}, {3})", {SR::Box(r), SR::Box(g), SR::Box(b), SR::Box(a)});
}
} // namespace OrvexEngine
