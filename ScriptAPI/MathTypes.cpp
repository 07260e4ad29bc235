#include "ScriptAPI/MathTypes.h"

#include "Host/ScriptRuntime/Boxing.h"
#include "Host/ScriptRuntime/ManagedException.h"
#include "Host/ScriptRuntime/ManagedString.h"
#include "ScriptAPI/OrvexString.h"

using namespace OrvexEngine;
namespace SR = ScriptRuntime;

namespace
{
// The constants are readonly statics on the script side; scripts read them by field.
float g_Vector2Epsilon = Vector2::kEpsilon;
float g_Vector3Epsilon = Vector3::kEpsilon;
float g_Vector4Epsilon = Vector4::kEpsilon;
constexpr uint32_t kConstantField = SR::FieldAttr::Public | SR::FieldAttr::InitOnly;

// The value inside a box of exactly T, else null (other classes and null).
template <class T>
const T* UnboxExact(const Ref<SR::Object>& other)
{
    if (!other || &other->GetClass() != &T::StaticClass())
        return nullptr;
    return static_cast<const T*>(SR::UnboxAddress(other.Get()));
}
} // namespace

ORVEX_SCRIPT_CLASS(OrvexEngine::Vector2, "OrvexEngine.dll", "OrvexEngine", "Vector2")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Field("x", &Vector2::x);
    c.Field("y", &Vector2::y);
    c.StaticField("kEpsilon", &g_Vector2Epsilon, kConstantField);
    c.Method(".ctor", &Vector2::Construct);
    c.Method("get_Item", &Vector2::get_Item);
    c.Method("set_Item", &Vector2::set_Item);
    c.Method("get_zero", &Vector2::get_zero);
    c.Method("get_one", &Vector2::get_one);
    c.Method("get_up", &Vector2::get_up);
    c.Method("get_magnitude", &Vector2::get_magnitude);
    c.Method("get_sqrMagnitude", &Vector2::get_sqrMagnitude);
    c.Method("SqrMagnitude", &Vector2::SqrMagnitude);
    c.Method("Distance", &Vector2::Distance);
    c.Method("Scale", &Vector2::Scale);
    c.Method("op_Addition", &Vector2::op_Addition);
    c.Method("op_Subtraction", &Vector2::op_Subtraction);
    c.Method("op_Multiply", &Vector2::op_Multiply);
    c.Method("op_Division", &Vector2::op_Division);
    c.Method("op_Equality", &Vector2::op_Equality);
    c.Method("op_Inequality", &Vector2::op_Inequality);
    c.Method("op_Implicit", static_cast<Vector2 (*)(Vector3)>(&Vector2::op_Implicit));
    c.Method("op_Implicit", static_cast<Vector3 (*)(Vector2)>(&Vector2::op_Implicit));
    c.Method("Equals", &Vector2::Equals);
    c.Method("GetHashCode", &Vector2::GetHashCode);
    c.Method("ToString", &Vector2::ToString);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Vector3, "OrvexEngine.dll", "OrvexEngine", "Vector3")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Field("x", &Vector3::x);
    c.Field("y", &Vector3::y);
    c.Field("z", &Vector3::z);
    c.StaticField("kEpsilon", &g_Vector3Epsilon, kConstantField);
    c.Method(".ctor", static_cast<void (Vector3::*)(float, float, float)>(&Vector3::Construct));
    c.Method(".ctor", static_cast<void (Vector3::*)(float, float)>(&Vector3::Construct));
    c.Method("get_Item", &Vector3::get_Item);
    c.Method("set_Item", &Vector3::set_Item);
    c.Method("get_zero", &Vector3::get_zero);
    c.Method("get_one", &Vector3::get_one);
    c.Method("get_forward", &Vector3::get_forward);
    c.Method("get_back", &Vector3::get_back);
    c.Method("get_up", &Vector3::get_up);
    c.Method("get_down", &Vector3::get_down);
    c.Method("get_right", &Vector3::get_right);
    c.Method("get_left", &Vector3::get_left);
    c.Method("get_magnitude", &Vector3::get_magnitude);
    c.Method("Magnitude", &Vector3::Magnitude);
    c.Method("get_sqrMagnitude", &Vector3::get_sqrMagnitude);
    c.Method("SqrMagnitude", &Vector3::SqrMagnitude);
    c.Method("Normalize", static_cast<Vector3 (*)(Vector3)>(&Vector3::Normalize));
    c.Method("Normalize", static_cast<void (Vector3::*)()>(&Vector3::Normalize));
    c.Method("get_normalized", &Vector3::get_normalized);
    c.Method("Dot", &Vector3::Dot);
    c.Method("Distance", &Vector3::Distance);
    c.Method("Lerp", &Vector3::Lerp);
    c.Method("Min", &Vector3::Min);
    c.Method("Max", &Vector3::Max);
    c.Method("op_Addition", &Vector3::op_Addition);
    c.Method("op_Subtraction", &Vector3::op_Subtraction);
    c.Method("op_UnaryNegation", &Vector3::op_UnaryNegation);
    c.Method("op_Multiply", static_cast<Vector3 (*)(Vector3, float)>(&Vector3::op_Multiply));
    c.Method("op_Multiply", static_cast<Vector3 (*)(float, Vector3)>(&Vector3::op_Multiply));
    c.Method("op_Division", &Vector3::op_Division);
    c.Method("op_Equality", &Vector3::op_Equality);
    c.Method("op_Inequality", &Vector3::op_Inequality);
    c.Method("Equals", &Vector3::Equals);
    c.Method("GetHashCode", &Vector3::GetHashCode);
    c.Method("ToString", static_cast<Ref<SR::String> (Vector3::*)() const>(&Vector3::ToString));
    c.Method("ToString", static_cast<Ref<SR::String> (Vector3::*)(Ref<SR::String>) const>(&Vector3::ToString));
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Vector4, "OrvexEngine.dll", "OrvexEngine", "Vector4")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Field("x", &Vector4::x);
    c.Field("y", &Vector4::y);
    c.Field("z", &Vector4::z);
    c.Field("w", &Vector4::w);
    c.StaticField("kEpsilon", &g_Vector4Epsilon, kConstantField);
    c.Method(".ctor", &Vector4::Construct);
    c.Method("get_Item", &Vector4::get_Item);
    c.Method("set_Item", &Vector4::set_Item);
    c.Method("get_zero", &Vector4::get_zero);
    c.Method("Dot", &Vector4::Dot);
    c.Method("get_sqrMagnitude", &Vector4::get_sqrMagnitude);
    c.Method("SqrMagnitude", &Vector4::SqrMagnitude);
    c.Method("op_Subtraction", &Vector4::op_Subtraction);
    c.Method("op_Division", &Vector4::op_Division);
    c.Method("op_Equality", &Vector4::op_Equality);
    c.Method("op_Inequality", &Vector4::op_Inequality);
    c.Method("Equals", &Vector4::Equals);
    c.Method("GetHashCode", &Vector4::GetHashCode);
    c.Method("ToString", &Vector4::ToString);
}

namespace OrvexEngine
{
float Vector2::get_Item(int32_t index) const
{
    switch (index)
    {
    case 0:
        return x;
    case 1:
        return y;
    default:
        SR::RaiseIndexOutOfRangeException("Invalid Vector2 index!");
    }
}

void Vector2::set_Item(int32_t index, float value)
{
    switch (index)
    {
    case 0:
        x = value;
        break;
    case 1:
        y = value;
        break;
    default:
        SR::RaiseIndexOutOfRangeException("Invalid Vector2 index!");
    }
}

bool Vector2::Equals(Ref<SR::Object> other) const
{
    const Vector2* v = UnboxExact<Vector2>(other);
    return v && FloatEquals(x, v->x) && FloatEquals(y, v->y);
}

Ref<SR::String> Vector2::ToString() const
{
    return FormatBoxed("({0:F1}, {1:F1})", {SR::Box(x), SR::Box(y)});
}

float Vector3::get_Item(int32_t index) const
{
    switch (index)
    {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return z;
    default:
        SR::RaiseIndexOutOfRangeException("Invalid Vector3 index!");
    }
}

void Vector3::set_Item(int32_t index, float value)
{
    switch (index)
    {
    case 0:
        x = value;
        break;
    case 1:
        y = value;
        break;
    case 2:
        z = value;
        break;
    default:
        SR::RaiseIndexOutOfRangeException("Invalid Vector3 index!");
    }
}

bool Vector3::Equals(Ref<SR::Object> other) const
{
    const Vector3* v = UnboxExact<Vector3>(other);
    return v && FloatEquals(x, v->x) && FloatEquals(y, v->y) && FloatEquals(z, v->z);
}

Ref<SR::String> Vector3::ToString() const
{
    return FormatBoxed("({0:F1}, {1:F1}, {2:F1})", {SR::Box(x), SR::Box(y), SR::Box(z)});
}

Ref<SR::String> Vector3::ToString(Ref<SR::String> format) const
{
    return FormatBoxed("({0}, {1}, {2})", {SingleToString(x, format.Get()), SingleToString(y, format.Get()),
                                           SingleToString(z, format.Get())});
}

float Vector4::get_Item(int32_t index) const
{
    switch (index)
    {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return z;
    case 3:
        return w;
    default:
        SR::RaiseIndexOutOfRangeException("Invalid Vector4 index!");
    }
}

void Vector4::set_Item(int32_t index, float value)
{
    switch (index)
    {
    case 0:
        x = value;
        break;
    case 1:
        y = value;
        break;
    case 2:
        z = value;
        break;
    case 3:
        w = value;
        break;
    default:
        SR::RaiseIndexOutOfRangeException("Invalid Vector4 index!");
    }
}

bool Vector4::Equals(Ref<SR::Object> other) const
{
    const Vector4* v = UnboxExact<Vector4>(other);
    return v && FloatEquals(x, v->x) && FloatEquals(y, v->y) && FloatEquals(z, v->z) && FloatEquals(w, v->w);
}

Ref<SR::String> Vector4::ToString() const
{
    return FormatBoxed(kVector4FormatText, {SR::Box(x), SR::Box(y), SR::Box(z), SR::Box(w)});
}
} // namespace OrvexEngine
