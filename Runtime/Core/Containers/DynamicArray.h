#pragma once

// DynamicArray: the engine's labelled growable array.
//
// Layout: data pointer, memory label, size, capacity. A capacity with its top
// bit set means the array borrows memory it does not own (AssignExternal): the
// array never frees it, and copies it into an own block before it grows.
// Growth by one element doubles the capacity (1 when empty); resize grows the
// capacity to exactly the new size.
//
// Note: the one-argument constructor takes the memory label, not a size.
//
// A failed allocation is reported by the memory manager and then thrown as
// std::bad_alloc, so an element is never silently dropped.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "Runtime/Core/Memory/MemoryMacros.h"

template <typename T, size_t Align = alignof(T)>
class DynamicArray
{
public:
    typedef T value_type;
    typedef T* iterator;
    typedef const T* const_iterator;
    typedef T& reference;
    typedef const T& const_reference;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;

    static constexpr size_t kBorrowedBit = size_t(1) << (sizeof(size_t) * 8 - 1);

    explicit DynamicArray(MemLabelId label = kMemDynamicArray)
        : m_data(nullptr),
          m_label(label),
          m_size(0),
          m_capacity(0)
    {
    }

    DynamicArray(size_t count, const T& value, MemLabelId label = kMemDynamicArray)
        : DynamicArray(label)
    {
        resize(count, value);
    }

    DynamicArray(std::initializer_list<T> values, MemLabelId label = kMemDynamicArray)
        : DynamicArray(label)
    {
        assign(values.begin(), values.end());
    }

    // A copy owns its memory, even when the source borrows.
    DynamicArray(const DynamicArray& other)
        : DynamicArray(other.m_label)
    {
        assign(other.begin(), other.end());
    }

    DynamicArray(DynamicArray&& other) noexcept
        : m_data(other.m_data),
          m_label(other.m_label),
          m_size(other.m_size),
          m_capacity(other.m_capacity)
    {
        other.m_data = nullptr;
        other.m_size = 0;
        other.m_capacity = 0;
    }

    ~DynamicArray() { free_storage(); }

    DynamicArray& operator=(const DynamicArray& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }

    DynamicArray& operator=(DynamicArray&& other) noexcept
    {
        if (this != &other)
        {
            free_storage();
            m_data = other.m_data;
            m_label = other.m_label;
            m_size = other.m_size;
            m_capacity = other.m_capacity;
            other.m_data = nullptr;
            other.m_size = 0;
            other.m_capacity = 0;
        }
        return *this;
    }

    // Element access
    T& operator[](size_t i) { return m_data[i]; }
    const T& operator[](size_t i) const { return m_data[i]; }
    T& front() { return m_data[0]; }
    const T& front() const { return m_data[0]; }
    T& back() { return m_data[m_size - 1]; }
    const T& back() const { return m_data[m_size - 1]; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }

    iterator begin() { return m_data; }
    iterator end() { return m_data + m_size; }
    const_iterator begin() const { return m_data; }
    const_iterator end() const { return m_data + m_size; }
    const_iterator cbegin() const { return m_data; }
    const_iterator cend() const { return m_data + m_size; }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    size_t capacity() const { return m_capacity & ~kBorrowedBit; }
    bool owns_data() const { return (m_capacity & kBorrowedBit) == 0; }
    MemLabelId get_memory_label() const { return m_label; }
    // Only meaningful while the array holds no owned block.
    void set_memory_label(MemLabelId label) { m_label = label; }

    // Makes room for n elements. Borrowed memory is always copied into an own
    // block here, so the array can be written to and grown freely afterwards.
    void reserve(size_t n)
    {
        if (!owns_data())
            reallocate(std::max(n, m_size));
        else if (n > capacity())
            reallocate(n);
    }
    void Reserve(size_t n) { reserve(n); }

    void resize(size_t n)
    {
        grow_exact(n);
        if (n > m_size)
            std::uninitialized_value_construct(m_data + m_size, m_data + n);
        else
            std::destroy(m_data + n, m_data + m_size);
        m_size = n;
    }

    // resize for plain bytes and numbers that leaves new elements unset: for
    // arrays about to be filled whole (a read straight into them).
    void resize_uninitialized(size_t n)
    {
        static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                      "only plain values may be left unset");
        grow_exact(n);
        m_size = n;
    }

    void resize(size_t n, const T& value)
    {
        if (n > m_size && value_is_inside(value))
        {
            T copy(value);
            resize(n, copy);
            return;
        }
        grow_exact(n);
        if (n > m_size)
            std::uninitialized_fill(m_data + m_size, m_data + n, value);
        else
            std::destroy(m_data + n, m_data + m_size);
        m_size = n;
    }

    // Size becomes 0; the storage (owned or borrowed) stays.
    void clear()
    {
        std::destroy(m_data, m_data + m_size);
        m_size = 0;
    }

    // Size becomes 0 and owned storage is returned.
    void free()
    {
        free_storage();
        m_data = nullptr;
        m_size = 0;
        m_capacity = 0;
    }

    void shrink_to_fit()
    {
        if (owns_data() && capacity() > m_size)
            reallocate(m_size);
    }

    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }

    template <typename... Args>
    T& emplace_back(Args&&... args)
    {
        if (m_size == capacity() || !owns_data())
        {
            // Build first: args may refer to an element of this array.
            T temp(std::forward<Args>(args)...);
            grow_for_one();
            new (m_data + m_size) T(std::move(temp));
        }
        else
        {
            new (m_data + m_size) T(std::forward<Args>(args)...);
        }
        return m_data[m_size++];
    }

    template <typename... Args>
    T& EmplaceBack(Args&&... args)
    {
        return emplace_back(std::forward<Args>(args)...);
    }

    void pop_back()
    {
        --m_size;
        m_data[m_size].~T();
    }

    iterator insert(const_iterator pos, const T& value) { return insert(pos, size_t(1), value); }

    iterator insert(const_iterator pos, T&& value)
    {
        size_t index = size_t(pos - m_data);
        T temp(std::move(value));
        open_gap(index, 1);
        new (m_data + index) T(std::move(temp));
        return m_data + index;
    }

    iterator insert(const_iterator pos, size_t count, const T& value)
    {
        size_t index = size_t(pos - m_data);
        if (count == 0)
            return m_data + index;
        T temp(value);
        open_gap(index, count);
        std::uninitialized_fill(m_data + index, m_data + index + count, temp);
        return m_data + index;
    }

    template <typename InputIt, typename = std::enable_if_t<!std::is_integral_v<InputIt>>>
    iterator insert(const_iterator pos, InputIt first, InputIt last)
    {
        size_t index = size_t(pos - m_data);
        // Copy the range first: it may lie inside this array.
        DynamicArray temp(m_label);
        temp.assign(first, last);
        if (temp.empty())
            return m_data + index;
        open_gap(index, temp.size());
        std::uninitialized_move(temp.begin(), temp.end(), m_data + index);
        return m_data + index;
    }

    iterator erase(const_iterator pos) { return erase(pos, pos + 1); }

    iterator erase(const_iterator first, const_iterator last)
    {
        size_t index = size_t(first - m_data);
        size_t count = size_t(last - first);
        if (count == 0)
            return m_data + index;
        if (!owns_data())
            reserve(m_size);
        std::move(m_data + index + count, m_data + m_size, m_data + index);
        std::destroy(m_data + m_size - count, m_data + m_size);
        m_size -= count;
        return m_data + index;
    }

    // Replaces the contents with a copy of [first, last).
    template <typename InputIt, typename = std::enable_if_t<!std::is_integral_v<InputIt>>>
    void assign(InputIt first, InputIt last)
    {
        if constexpr (std::is_base_of_v<std::forward_iterator_tag,
                                        typename std::iterator_traits<InputIt>::iterator_category>)
        {
            size_t n = size_t(std::distance(first, last));
            if (n > 0 && owns_data() && m_data != nullptr && (is_inside(&*first) || n > capacity()))
            {
                DynamicArray temp(m_label);
                temp.reserve(n);
                for (; first != last; ++first)
                    temp.emplace_back(*first);
                swap_storage(temp);
                return;
            }
            clear();
            if (!owns_data())
                drop_borrowed();
            reserve(n);
            std::uninitialized_copy(first, last, m_data);
            m_size = n;
        }
        else
        {
            DynamicArray temp(m_label);
            for (; first != last; ++first)
                temp.emplace_back(*first);
            swap_storage(temp);
        }
    }
    void assign(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
    template <typename InputIt>
    void Assign(InputIt first, InputIt last)
    {
        assign(first, last);
    }

    // Borrows [begin, end): owned memory is freed first; the borrowed memory is
    // never freed by the array and is copied before the array grows.
    void assign_external(T* begin, T* end)
    {
        static_assert(std::is_trivially_destructible_v<T>, "only plain data can be borrowed");
        free_storage();
        m_data = begin;
        m_size = size_t(end - begin);
        m_capacity = m_size | kBorrowedBit;
    }
    void AssignExternal(T* begin, T* end) { assign_external(begin, end); }

    void swap(DynamicArray& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_label, other.m_label);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

private:
    bool is_inside(const T* p) const { return m_data != nullptr && p >= m_data && p < m_data + m_size; }
    bool value_is_inside(const T& value) const { return is_inside(std::addressof(value)); }

    void drop_borrowed()
    {
        m_data = nullptr;
        m_size = 0;
        m_capacity = 0;
    }

    // Swaps storage but keeps this array's label.
    void swap_storage(DynamicArray& other)
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

    void free_storage()
    {
        if (owns_data())
        {
            std::destroy(m_data, m_data + m_size);
            if (m_data != nullptr)
                LabelFree(m_data, m_label);
        }
    }

    static size_t max_elements() { return (kBorrowedBit - 1) / sizeof(T); }

    // Moves the contents into a new owned block of exactly n elements (n >= size).
    void reallocate(size_t n)
    {
        if (n > max_elements())
            throw std::bad_alloc();
        T* block = nullptr;
        if (n > 0)
        {
            block = static_cast<T*>(LabelAlloc(n * sizeof(T), Align, m_label, kAllocateOptionNone, __FILE__, __LINE__));
            if (block == nullptr)
                throw std::bad_alloc();
        }
        if (owns_data())
        {
            std::uninitialized_move(m_data, m_data + m_size, block);
            std::destroy(m_data, m_data + m_size);
            if (m_data != nullptr)
                LabelFree(m_data, m_label);
        }
        else
        {
            std::uninitialized_copy(m_data, m_data + m_size, block);
        }
        m_data = block;
        m_capacity = n;
    }

    void grow_exact(size_t n)
    {
        if (!owns_data() && n > m_size)
            reallocate(n);
        else if (n > capacity())
            reallocate(n);
    }

    void grow_for_one()
    {
        size_t cap = capacity();
        if (m_size < cap && owns_data())
            return;
        size_t wanted = cap == 0 ? 1 : cap * 2;
        if (wanted <= m_size)
            wanted = m_size + 1;
        reallocate(wanted);
    }

    // Makes [index, index + count) raw storage, shifting the tail up.
    void open_gap(size_t index, size_t count)
    {
        size_t needed = m_size + count;
        if (needed > capacity() || !owns_data())
        {
            size_t cap = capacity();
            size_t wanted = cap == 0 ? 1 : cap * 2;
            reallocate(std::max(wanted, needed));
        }
        T* p = m_data;
        size_t tail = m_size - index;
        if (tail > 0)
        {
            // Move-construct the part of the tail that lands past the old end,
            // then move-assign the rest backwards, then end the moved-from gap.
            size_t newEnd = m_size + count;
            size_t constructFrom = std::max(index + count, m_size);
            for (size_t dst = newEnd; dst-- > constructFrom;)
                new (p + dst) T(std::move(p[dst - count]));
            for (size_t dst = constructFrom; dst-- > index + count;)
                p[dst] = std::move(p[dst - count]);
            std::destroy(p + index, p + std::min(index + count, m_size));
        }
        m_size = needed;
    }

    T* m_data;
    MemLabelId m_label;
    size_t m_size;
    size_t m_capacity;
};
