#pragma once
// Boxing of primitive and struct values: a box is an object of the value's class whose
// value sits right after the 16-byte header.

#include "Host/ScriptRuntime/ClassRegistration.h"

namespace ScriptRuntime
{
// Null when the class is not a value type.
Ref<Object> Box(const Class& valueClass, const void* value);
template <class T>
Ref<Object> Box(const T& value)
{
    return Box(ClassOf<T>(), &value);
}
// Address of the boxed value; null for null or for an object that is not a box.
void* UnboxAddress(Object* box);
// Checked unboxing: NullReferenceException for null, InvalidCastException for a box of another class.
template <class T>
T Unbox(const Ref<Object>& box);

namespace Detail
{
void* CheckedUnbox(Object* box, const Class& valueClass);
}
template <class T>
T Unbox(const Ref<Object>& box)
{
    return *static_cast<T*>(Detail::CheckedUnbox(box.Get(), ClassOf<T>()));
}
} // namespace ScriptRuntime
