/*
 * Copies values into heap objects and gives back the address of the value inside such a box. Box
 * refuses with null where it can't build one, while CheckedUnbox raises managed exceptions and
 * UnboxAddress returns null.
 */
#include "Host/ScriptRuntime/Boxing.h"

#include "Host/ScriptRuntime/ManagedException.h"

namespace ScriptRuntime
{
Ref<Object> Box(const Class& valueClass, const void* value)
{
    const Class::Layout& layout = valueClass.GetLayout();
    if (!valueClass.IsValueType() || !layout.boxCopy || !value)
        return nullptr;
    Object* object = Detail::AllocateObject(layout.boxSize, layout.tracked,
                                            [&](void* memory)
                                            {
                                                layout.boxCopy(memory, value);
                                                return static_cast<Object*>(memory);
                                            });
    // Adopt takes over the new object's reference.
    return Ref<Object>::Adopt(object);
}

namespace Detail
{
Ref<Object> BoxValue(const Class& valueClass, const void* value)
{
    return Box(valueClass, value);
}

void* CheckedUnbox(Object* box, const Class& valueClass)
{
    if (!box)
        RaiseNullReferenceException();
    // Records are compared by address, so the class must match exactly: a box of an enum doesn't
    // unbox as its underlying integer.
    if (&box->GetClass() != &valueClass)
        ThrowInvalidCast(box, valueClass);
    return reinterpret_cast<char*>(box) + kObjectHeaderSize;
}
} // namespace Detail

void* UnboxAddress(Object* box)
{
    if (!box || !box->GetClass().IsValueType())
        return nullptr;
    return reinterpret_cast<char*>(box) + kObjectHeaderSize;
}

} // namespace ScriptRuntime
