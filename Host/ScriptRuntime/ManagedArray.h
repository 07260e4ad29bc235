#pragma once
// One-dimensional managed arrays of values or references.
// Layout: 16-byte header, array class, length, then the elements at offset 32.

#include "Host/ScriptRuntime/ClassRegistration.h"

#include <cstddef>

namespace ScriptRuntime
{
namespace Detail
{
[[noreturn]] void ThrowIndexOutOfRange();
} // namespace Detail

class Array : public Object
{
public:
    using ScriptBase = Object;
    static const Class& StaticClass(); // System.Array
    const Class& GetClass() const override { return *m_Class; }
    ~Array() override;

    // New array with zeroed elements; null for an element class that cannot be stored.
    static Ref<Array> New(const Class& elementClass, size_t length);

    size_t GetLength() const { return m_Length; }
    const Class& GetElementClass() const { return *m_Class->GetElementClass(); }
    size_t GetElementSize() const { return m_Class->GetElementClass()->GetArrayElementSize(); }
    bool HoldsReferences() const { return !m_Class->GetElementClass()->IsValueType(); }

    void* GetData() { return reinterpret_cast<char*>(this) + sizeof(Array); }
    const void* GetData() const { return reinterpret_cast<const char*>(this) + sizeof(Array); }
    // No bounds check: the caller keeps the index below the length.
    void* ElementAddress(size_t index) { return static_cast<char*>(GetData()) + index * GetElementSize(); }

    // Checked element access: raises IndexOutOfRangeException past the end.
    template <class T>
    T& At(size_t index)
    {
        if (index >= m_Length)
            Detail::ThrowIndexOutOfRange();
        return static_cast<T*>(GetData())[index];
    }
    Ref<Object> GetRef(size_t index);
    // Checked store into a reference array: bounds and element class are checked.
    void SetRef(size_t index, Ref<Object> value);

private:
    friend struct ArrayAccess;
    Array() = default;
    const Class* m_Class;
    size_t m_Length;
};
static_assert(sizeof(Array) == 32, "array elements start 32 bytes into the object");

template <class E>
class ArrayRef : public Ref<Array>
{
public:
    using Ref<Array>::Ref;
    ArrayRef() = default;
    ArrayRef(Ref<Array> array)
        : Ref<Array>(std::move(array))
    {
    }

    static ArrayRef New(size_t length) { return ArrayRef(Array::New(Detail::ElementClassOf<E>(), length)); }
    size_t Length() const { return (*this)->GetLength(); }
    E& operator[](size_t index) const { return (*this)->template At<E>(index); }
};
static_assert(sizeof(ArrayRef<int>) == sizeof(void*));

} // namespace ScriptRuntime
