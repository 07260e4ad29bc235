#pragma once
// Enumeration of an object's reference slots, from its class layout.

#include "Host/ScriptRuntime/Internal/Heap.h"
#include "Host/ScriptRuntime/ManagedArray.h"

namespace ScriptRuntime
{
namespace Detail
{
// klass is the object's class, for a caller that asked for it already.
template <class F>
void ForEachReferenceSlot(Object* object, const Class& klass, F&& f)
{
    if (klass.IsArray())
    {
        Array* array = static_cast<Array*>(object);
        const Class& element = array->GetElementClass();
        char* data = static_cast<char*>(array->GetData());
        size_t length = array->GetLength();
        if (!element.IsValueType())
        {
            for (size_t i = 0; i < length; ++i)
                f(data + i * sizeof(void*));
        }
        else
        {
            const auto& offsets = element.GetLayout().referenceOffsets;
            if (offsets.empty())
                return;
            size_t size = element.GetArrayElementSize();
            for (size_t i = 0; i < length; ++i)
                for (uint32_t offset : offsets)
                    f(data + i * size + offset - kObjectHeaderSize);
        }
        return;
    }
    char* base = reinterpret_cast<char*>(object);
    for (uint32_t offset : klass.GetLayout().referenceOffsets)
        f(base + offset);
}

template <class F>
void ForEachReferenceSlot(Object* object, F&& f)
{
    ForEachReferenceSlot(object, object->GetClass(), f);
}
} // namespace Detail
} // namespace ScriptRuntime
