/*
 * Creates managed arrays as one block, header first and elements straight after, and gives checked
 * access to reference elements. New sizes the block and has ArrayAccess::Construct fill in the
 * header inside the allocator's callback. A non-null slot owns one count on its target: SetRef
 * moves that count in, and the destructor gives it back.
 */
#include "Host/ScriptRuntime/ManagedArray.h"

#include "Host/ScriptRuntime/Internal/ReferenceWalk.h"
#include "Host/ScriptRuntime/ManagedException.h"

#include <cstdint>
#include <limits>

namespace ScriptRuntime
{
struct ArrayAccess
{
    static Object* Construct(void* memory, const Class& arrayClass, size_t length)
    {
        Array* array = ::new (memory) Array();
        array->m_Class = &arrayClass;
        array->m_Length = length;
        return array;
    }
};

Ref<Array> Array::New(const Class& elementClass, size_t length)
{
    if (elementClass.GetType().kind == TypeKind::Void || elementClass.IsGenericDefinition())
        return nullptr;
    if (elementClass.IsValueType() && elementClass.GetLayout().valueSize == 0)
        return nullptr;
    const Class& arrayClass = elementClass.GetArrayClass();
    size_t elementSize = elementClass.GetArrayElementSize();
    // The limit is reached by division, so length * elementSize is not computed until it is known
    // to fit. With 4-byte elements and a 64-bit size_t it lies just under 2^61.
    if (length > (std::numeric_limits<size_t>::max() - sizeof(Array)) / elementSize / 2)
        RaiseArgumentException("Array dimensions exceeded supported range.");
    bool tracked = arrayClass.GetLayout().tracked;
    Object* object =
        Detail::AllocateObject(sizeof(Array) + length * elementSize, tracked,
                               [&](void* memory) { return ArrayAccess::Construct(memory, arrayClass, length); });
    return Ref<Array>::Adopt(static_cast<Array*>(object));
}

Array::~Array()
{
    Detail::ForEachReferenceSlot(this,
                                 [](void* slot)
                                 {
                                     if (Object* target = Detail::LoadSlot(slot))
                                     {
                                         // Cleared before the release, so code run by the target's
                                         // destruction cannot find a dying object here.
                                         Detail::StoreSlot(slot, nullptr);
                                         target->Release();
                                     }
                                 });
}

Ref<Object> Array::GetRef(size_t index)
{
    if (index >= m_Length)
        Detail::ThrowIndexOutOfRange();
    if (!HoldsReferences())
        RaiseInvalidCastException("The array holds values, not references.");
    return Ref<Object>(Detail::LoadSlot(ElementAddress(index)));
}

void Array::SetRef(size_t index, Ref<Object> value)
{
    if (index >= m_Length)
        Detail::ThrowIndexOutOfRange();
    if (!HoldsReferences())
        RaiseInvalidCastException("The array holds values, not references.");
    // Null skips the class test and can be stored in any reference array.
    if (value && !value->IsInstanceOf(GetElementClass()))
        Detail::ThrowInvalidCast(value.Get(), GetElementClass());
    void* slot = ElementAddress(index);
    Object* old = Detail::LoadSlot(slot);
    // Detach hands the caller's count to the slot. The old object goes last, once the slot already
    // holds its new value.
    Detail::StoreSlot(slot, value.Detach());
    if (old)
        old->Release();
}

} // namespace ScriptRuntime
