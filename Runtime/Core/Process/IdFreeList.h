#pragma once

// A free list of small integer ids (meshes take one each). Id 0 is never
// handed out. Entry i of the array, for a free id i, holds the next free id.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"

class IdFreeList
{
public:
    IdFreeList();
    IdFreeList(const IdFreeList&) = delete;
    IdFreeList& operator=(const IdFreeList&) = delete;

    uint32_t Allocate();
    // Ids that this list never handed out (0, or beyond its array) are refused
    // with an error instead of corrupting the list.
    void Release(uint32_t id);

    size_t GetArraySize() const { return m_Next.size(); }

private:
    DynamicArray<uint32_t> m_Next{kMemDynamicArray};
    uint32_t m_Head = 1;
};

// The process's list, used for meshes.
IdFreeList& GetMeshIdFreeList();
