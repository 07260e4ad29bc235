/*
 * Registers the three vector types with the script runtime and implements the members that need
 * it: indexing, boxed equality and text. The arithmetic itself is inline in the header, and the
 * registration tables point at those same functions, so scripts and C++ code compute alike.
 * Indexers share one checked helper driven by a table of component pointers, Equals first opens
 * the box of the other value, and the ToString forms hand boxed or already formatted components to
 * FormatBoxed.
 */
#include "ScriptAPI/MathTypes.h"

#include "Host/ScriptRuntime/Boxing.h"
#include "Host/ScriptRuntime/ManagedException.h"
#include "Host/ScriptRuntime/ManagedString.h"
#include "ScriptAPI/OrvexString.h"

namespace SR = ScriptRuntime;

namespace OrvexEngine
{
namespace
{
// The constants are readonly statics on the script side; scripts read them by field.
float g_Vector2Epsilon = Vector2::kEpsilon;
// These variables only publish the value to scripts. C++ code such as Normalize reads the
// constexpr kEpsilon, so a new value belongs in the header constant, which feeds both.
float g_Vector3Epsilon = Vector3::kEpsilon;
float g_Vector4Epsilon = Vector4::kEpsilon;
constexpr uint32_t kConstantField = SR::FieldAttr::Public | SR::FieldAttr::InitOnly;

// The value inside a box of exactly T, else null (other classes and null).
template <class T>
const T* UnboxExact(const Ref<SR::Object>& other)
{
    // The null test must come first, because GetClass() needs an object. Classes are compared by
    // address, so a boxed Vector3 given to Vector2::Equals is no match even though the two types
    // convert implicitly.
    if (!other || &other->GetClass() != &T::StaticClass())
        return nullptr;
    // The result points into the box and is valid only while the caller keeps that object alive.
    return static_cast<const T*>(SR::UnboxAddress(other.Get()));
}
// The component `index` of a vector whose components are `parts`, in order;
// out of range it raises what a script expects, with `message`.
template <class V, size_t N>
auto& VectorPart(V& v, float std::remove_const_t<V>::*const (&parts)[N], int32_t index, const char* message)
{
    // For Vector3 N is 3: indexes 0 to 2 pass, while 3 and -1 raise before the table is read.
    if (index < 0 || size_t(index) >= N)
        SR::RaiseIndexOutOfRangeException(message);
    // Returns a reference to the component itself, const when the vector is const, so the same
    // helper serves both reading and writing.
    return v.*parts[index];
}

// The order here defines the script index: 0 is x, 1 is y, and so on in the tables below.
constexpr float Vector2::*kVector2Parts[] = {&Vector2::x, &Vector2::y};
constexpr float Vector3::*kVector3Parts[] = {&Vector3::x, &Vector3::y, &Vector3::z};
constexpr float Vector4::*kVector4Parts[] = {&Vector4::x, &Vector4::y, &Vector4::z, &Vector4::w};
} // namespace

ORVEX_SCRIPT_CLASS(OrvexEngine::Vector2, "OrvexEngine.dll", "OrvexEngine", "Vector2")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Field("x", &Vector2::x);
    c.Field("y", &Vector2::y);
    c.StaticField("kEpsilon", &g_Vector2Epsilon, kConstantField);
    c.Method<&Vector2::Construct>(".ctor");
    c.Method<&Vector2::get_Item>("get_Item");
    c.Method<&Vector2::set_Item>("set_Item");
    c.Method<&Vector2::get_zero>("get_zero");
    c.Method<&Vector2::get_one>("get_one");
    c.Method<&Vector2::get_up>("get_up");
    c.Method<&Vector2::get_magnitude>("get_magnitude");
    c.Method<&Vector2::get_sqrMagnitude>("get_sqrMagnitude");
    c.Method<&Vector2::SqrMagnitude>("SqrMagnitude");
    c.Method<&Vector2::Distance>("Distance");
    c.Method<&Vector2::Scale>("Scale");
    c.Method<&Vector2::op_Addition>("op_Addition");
    c.Method<&Vector2::op_Subtraction>("op_Subtraction");
    c.Method<&Vector2::op_Multiply>("op_Multiply");
    c.Method<&Vector2::op_Division>("op_Division");
    c.Method<&Vector2::op_Equality>("op_Equality");
    c.Method<&Vector2::op_Inequality>("op_Inequality");
    // The two conversions share one name and differ in parameter and return type, so each cast
    // selects a direction: this one drops z, the next adds it as 0.
    c.Method<static_cast<Vector2 (*)(Vector3)>(&Vector2::op_Implicit)>("op_Implicit");
    c.Method<static_cast<Vector3 (*)(Vector2)>(&Vector2::op_Implicit)>("op_Implicit");
    c.Method<&Vector2::Equals>("Equals");
    c.Method<&Vector2::GetHashCode>("GetHashCode");
    c.Method<&Vector2::ToString>("ToString");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Vector3, "OrvexEngine.dll", "OrvexEngine", "Vector3")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Field("x", &Vector3::x);
    c.Field("y", &Vector3::y);
    c.Field("z", &Vector3::z);
    c.StaticField("kEpsilon", &g_Vector3Epsilon, kConstantField);
    // The two-argument constructor sets z to 0 through the three-argument one.
    c.Method<static_cast<void (Vector3::*)(float, float, float)>(&Vector3::Construct)>(".ctor");
    c.Method<static_cast<void (Vector3::*)(float, float)>(&Vector3::Construct)>(".ctor");
    c.Method<&Vector3::get_Item>("get_Item");
    c.Method<&Vector3::set_Item>("set_Item");
    c.Method<&Vector3::get_zero>("get_zero");
    c.Method<&Vector3::get_one>("get_one");
    c.Method<&Vector3::get_forward>("get_forward");
    c.Method<&Vector3::get_back>("get_back");
    c.Method<&Vector3::get_up>("get_up");
    c.Method<&Vector3::get_down>("get_down");
    c.Method<&Vector3::get_right>("get_right");
    c.Method<&Vector3::get_left>("get_left");
    c.Method<&Vector3::get_magnitude>("get_magnitude");
    c.Method<&Vector3::Magnitude>("Magnitude");
    c.Method<&Vector3::get_sqrMagnitude>("get_sqrMagnitude");
    c.Method<&Vector3::SqrMagnitude>("SqrMagnitude");
    // One script name covers two behaviours: the static form returns a new vector, while the
    // instance form overwrites the vector it is called on.
    c.Method<static_cast<Vector3 (*)(Vector3)>(&Vector3::Normalize)>("Normalize");
    c.Method<static_cast<void (Vector3::*)()>(&Vector3::Normalize)>("Normalize");
    c.Method<&Vector3::get_normalized>("get_normalized");
    c.Method<&Vector3::Dot>("Dot");
    c.Method<&Vector3::Distance>("Distance");
    c.Method<&Vector3::Lerp>("Lerp");
    c.Method<&Vector3::Min>("Min");
    c.Method<&Vector3::Max>("Max");
    c.Method<&Vector3::op_Addition>("op_Addition");
    c.Method<&Vector3::op_Subtraction>("op_Subtraction");
    c.Method<&Vector3::op_UnaryNegation>("op_UnaryNegation");
    c.Method<static_cast<Vector3 (*)(Vector3, float)>(&Vector3::op_Multiply)>("op_Multiply");
    c.Method<static_cast<Vector3 (*)(float, Vector3)>(&Vector3::op_Multiply)>("op_Multiply");
    c.Method<&Vector3::op_Division>("op_Division");
    c.Method<&Vector3::op_Equality>("op_Equality");
    c.Method<&Vector3::op_Inequality>("op_Inequality");
    c.Method<&Vector3::Equals>("Equals");
    c.Method<&Vector3::GetHashCode>("GetHashCode");
    c.Method<static_cast<Ref<SR::String> (Vector3::*)() const>(&Vector3::ToString)>("ToString");
    c.Method<static_cast<Ref<SR::String> (Vector3::*)(Ref<SR::String>) const>(&Vector3::ToString)>("ToString");
}

// Vector4 offers fewer operations than Vector3: addition, multiplication and magnitude, for
// instance, are not among its members.
ORVEX_SCRIPT_CLASS(OrvexEngine::Vector4, "OrvexEngine.dll", "OrvexEngine", "Vector4")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Field("x", &Vector4::x);
    c.Field("y", &Vector4::y);
    c.Field("z", &Vector4::z);
    c.Field("w", &Vector4::w);
    c.StaticField("kEpsilon", &g_Vector4Epsilon, kConstantField);
    c.Method<&Vector4::Construct>(".ctor");
    c.Method<&Vector4::get_Item>("get_Item");
    c.Method<&Vector4::set_Item>("set_Item");
    c.Method<&Vector4::get_zero>("get_zero");
    c.Method<&Vector4::Dot>("Dot");
    c.Method<&Vector4::get_sqrMagnitude>("get_sqrMagnitude");
    c.Method<&Vector4::SqrMagnitude>("SqrMagnitude");
    c.Method<&Vector4::op_Subtraction>("op_Subtraction");
    c.Method<&Vector4::op_Division>("op_Division");
    c.Method<&Vector4::op_Equality>("op_Equality");
    c.Method<&Vector4::op_Inequality>("op_Inequality");
    c.Method<&Vector4::Equals>("Equals");
    c.Method<&Vector4::GetHashCode>("GetHashCode");
    c.Method<&Vector4::ToString>("ToString");
}

float Vector2::get_Item(int32_t index) const
{
    return VectorPart(*this, kVector2Parts, index, "Invalid Vector2 index!");
}

void Vector2::set_Item(int32_t index, float value)
{
    // The index is checked before the assignment, so a bad one raises and leaves the vector
    // unchanged.
    VectorPart(*this, kVector2Parts, index, "Invalid Vector2 index!") = value;
}

bool Vector2::Equals(Ref<SR::Object> other) const
{
    const Vector2* v = UnboxExact<Vector2>(other);
    // Compares component by component without tolerance, unlike op_Equality. An x of 1 against
    // 1.000001 is unequal here but equal under ==, as the squared difference, about 1e-12, is
    // below the tolerance. NaN matches NaN here and never under ==.
    return v && FloatEquals(x, v->x) && FloatEquals(y, v->y);
}

Ref<SR::String> Vector2::ToString() const
{
    // The components are boxed because the formatter takes objects, and F1 gives one decimal: x 1
    // and y 2.5 read (1.0, 2.5).
    return FormatBoxed("({0:F1}, {1:F1})", {SR::Box(x), SR::Box(y)});
}

float Vector3::get_Item(int32_t index) const
{
    return VectorPart(*this, kVector3Parts, index, "Invalid Vector3 index!");
}

void Vector3::set_Item(int32_t index, float value)
{
    VectorPart(*this, kVector3Parts, index, "Invalid Vector3 index!") = value;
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
    // The placeholders carry no format of their own, since each component is already text when it
    // is inserted. With "F3", the vector 1, 2, 3 reads (1.000, 2.000, 3.000).
    return FormatBoxed("({0}, {1}, {2})", {SingleToString(x, format.Get()), SingleToString(y, format.Get()),
                                           SingleToString(z, format.Get())});
}

float Vector4::get_Item(int32_t index) const
{
    return VectorPart(*this, kVector4Parts, index, "Invalid Vector4 index!");
}

void Vector4::set_Item(int32_t index, float value)
{
    VectorPart(*this, kVector4Parts, index, "Invalid Vector4 index!") = value;
}

bool Vector4::Equals(Ref<SR::Object> other) const
{
    const Vector4* v = UnboxExact<Vector4>(other);
    // A null or wrongly typed argument makes v null, and the && chain then ends before any
    // component is read.
    return v && FloatEquals(x, v->x) && FloatEquals(y, v->y) && FloatEquals(z, v->z) && FloatEquals(w, v->w);
}

Ref<SR::String> Vector4::ToString() const
{
    // The text comes from the shared header constant, so an edit there reaches its other users as
    // well.
    return FormatBoxed(kVector4FormatText, {SR::Box(x), SR::Box(y), SR::Box(z), SR::Box(w)});
}
} // namespace OrvexEngine
