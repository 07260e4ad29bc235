#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Containers/DynamicArray.h"

// Appends with doubling growth, so encoders writing many small pieces stay linear.
inline void AppendBytes(DynamicArray<uint8_t>& bytes, const void* data, size_t count)
{
    const size_t size = bytes.size();
    if (size + count > bytes.capacity())
        bytes.reserve(std::max(bytes.capacity() * 2, size + count));
    bytes.resize(size + count);
    std::memcpy(bytes.data() + size, data, count);
}
