#pragma once

// The game's binary min-heap, ordered by the elements' own CompareTo.
// Element 0 of the list is a placeholder (the type's default value), so the
// heap occupies 1..Count, the children of i are 2i and 2i + 1 and its parent
// i / 2. Clear drops the placeholder too (Count -1) until Remake puts it back.

#include <cstdint>
#include <vector>

template <class T>
class PriorityQueue
{
public:
    std::vector<T> storedValues{T()};

    int32_t Count() const { return int32_t(storedValues.size()) - 1; }
    void Clear() { storedValues.clear(); }
    void Remake() { storedValues.push_back(T()); }
    // The placeholder included.
    bool Contains(const T& value) const
    {
        for (const T& stored : storedValues)
            if (stored.Equals(value))
                return true;
        return false;
    }
    T Peek() const { return Count() > 0 ? storedValues[1] : T(); }
    void Enqueue(const T& value)
    {
        storedValues.push_back(value);
        BubbleUp(Count());
    }
    T Dequeue()
    {
        if (Count() <= 0)
            return T();
        T top = storedValues[1];
        if (storedValues.size() <= 2)
            storedValues.erase(storedValues.begin() + 1);
        else
        {
            storedValues[1] = storedValues.back();
            storedValues.pop_back();
            BubbleDown(1);
        }
        return top;
    }
    void BubbleUp(int32_t i)
    {
        while (IsParentBigger(i))
        {
            std::swap(storedValues[size_t(i)], storedValues[size_t(i / 2)]);
            i /= 2;
        }
    }
    void BubbleDown(int32_t i)
    {
        while (IsLeftChildSmaller(i) || IsRightChildSmaller(i))
        {
            const int32_t child = CompareChild(i) < 0 ? 2 * i : 2 * i + 1;
            std::swap(storedValues[size_t(i)], storedValues[size_t(child)]);
            i = child;
        }
    }
    bool IsParentBigger(int32_t i) const
    {
        return i > 1 && storedValues[size_t(i / 2)].CompareTo(storedValues[size_t(i)]) > 0;
    }
    bool IsLeftChildSmaller(int32_t i) const
    {
        return size_t(2 * i) < storedValues.size() &&
               storedValues[size_t(2 * i)].CompareTo(storedValues[size_t(i)]) < 0;
    }
    bool IsRightChildSmaller(int32_t i) const
    {
        return size_t(2 * i + 1) < storedValues.size() &&
               storedValues[size_t(2 * i + 1)].CompareTo(storedValues[size_t(i)]) < 0;
    }
    // 0 when neither child is smaller; -1 left, 1 right (the smaller when both are).
    int32_t CompareChild(int32_t i) const
    {
        const bool left = IsLeftChildSmaller(i), right = IsRightChildSmaller(i);
        if (!left && !right)
            return 0;
        if (left && !right)
            return -1;
        if (right && !left)
            return 1;
        return storedValues[size_t(2 * i)].CompareTo(storedValues[size_t(2 * i + 1)]) <= 0 ? -1 : 1;
    }
};
