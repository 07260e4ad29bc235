/*
 * Implements a growable list on top of a managed array, where the first _size elements are in use
 * and the rest is spare capacity. Add enlarges the array through Grow when it is full, while
 * RemoveAt and Clear keep the array and reset the slots they vacate. StaticClass builds one class
 * record for each T and links it to the shared generic definition.
 */
#pragma once
// The core library's generic list, System.Collections.Generic.List`1.
// Own fields in declaration order: the static EmptyArray, then _items (backing array),
// _size (count) and _version (bumped by every change), as the engine reads them.

#include "Host/ScriptRuntime/CoreLibrary.h"
#include "Host/ScriptRuntime/ManagedArray.h"
#include "Host/ScriptRuntime/ManagedException.h"

#include <algorithm>
#include <cstdint>

namespace ScriptRuntime
{
namespace Detail
{
void MakeGenericInstance(Class& instance, const Class& definition, const Class& argument);
}

template <class T>
class List final : public Object
{
public:
    using ScriptBase = Object;
    static const Class& StaticClass();
    const Class& GetClass() const override { return StaticClass(); }

    // Can be null, as in a list that has had no Add yet, so Add and Grow test it before asking for
    // its length.
    ArrayRef<T> _items;
    int32_t _size;
    int32_t _version;
    static inline ArrayRef<T> EmptyArray;

    int32_t Count() const { return _size; }
    void Add(const T& item)
    {
        if (!_items || static_cast<size_t>(_size) == _items.Length())
            Grow(static_cast<size_t>(_size) + 1);
        _items[static_cast<size_t>(_size)] = item;
        ++_size;
        ++_version;
    }
    // Checked against the count, not the capacity.
    T& operator[](int32_t index)
    {
        if (index < 0 || index >= _size)
            RaiseArgumentException(
                "Index was out of range. Must be non-negative and less than the size of the collection.");
        return _items[static_cast<size_t>(index)];
    }
    void RemoveAt(int32_t index)
    {
        (void)(*this)[index];
        // Removing index 1 from a, b, c, d shifts to a, c, d, d. The stale last copy is then
        // reset.
        for (int32_t i = index; i + 1 < _size; ++i)
            _items[static_cast<size_t>(i)] = _items[static_cast<size_t>(i) + 1];
        // Lowered first, so that _size is the index of the vacated slot in the next line.
        --_size;
        // Without this a reference element would stay alive in the spare capacity.
        _items[static_cast<size_t>(_size)] = T();
        ++_version;
    }
    void Clear()
    {
        // Resets only the used slots. The capacity stays for later calls to Add.
        for (int32_t i = 0; i < _size; ++i)
            _items[static_cast<size_t>(i)] = T();
        _size = 0;
        ++_version;
    }

private:
    void Grow(size_t needed)
    {
        size_t capacity = _items ? _items.Length() : 0;
        // Starts at 4 and doubles: a full array of 4 with 5 needed becomes 8. Doubling keeps the
        // average copying cost of an Add constant.
        size_t next = std::max<size_t>(needed, capacity == 0 ? 4 : capacity * 2);
        ArrayRef<T> grown = ArrayRef<T>::New(next);
        for (int32_t i = 0; i < _size; ++i)
            grown[static_cast<size_t>(i)] = _items[static_cast<size_t>(i)];
        // The old array is given up only after its elements have been copied.
        _items = std::move(grown);
    }
};

template <class T>
const Class& List<T>::StaticClass()
{
    // The static local builds the record on the first call for this T, and later calls return the
    // same one.
    static const Class& klass = ClassBuilder<List<T>>::Build(
        kCoreLibraryName, "System.Collections.Generic", "List`1",
        [](ClassBuilder<List<T>>& c)
        {
            c.StaticField("EmptyArray", &List<T>::EmptyArray, FieldAttr::Private | FieldAttr::InitOnly);
            c.Field("_items", &List<T>::_items, FieldAttr::Private);
            c.Field("_size", &List<T>::_size, FieldAttr::Private);
            c.Field("_version", &List<T>::_version, FieldAttr::Private);
            c.template Method<&List<T>::Count>("get_Count");
            c.template Method<&List<T>::Add>("Add");
            c.template Method<&List<T>::RemoveAt>("RemoveAt");
            c.template Method<&List<T>::Clear>("Clear");
            Detail::MakeGenericInstance(c.Record(), ListDefinition::StaticClass(), Detail::ElementClassOf<T>());
        },
        false);
    return klass;
}

} // namespace ScriptRuntime
