#pragma once

// The 16-byte header in front of every block of the headered allocators
// (general heap, fallback heap, new/delete heap).
//
//   raw ... [padding] [size: 64 bits][padding: 32 bits][tag: 32 bits] block ...
//                                                                     ^ ptr
//
// The tag mixes the block address, its size and the owning allocator's cookie,
// so an allocator recognises its own live blocks by reading 16 bytes in front
// of the pointer. A freed block's tag is cleared, so a second free is not
// mistaken for a live block.
//
// Reading in front of a foreign pointer is safe as long as the pointer is not
// the first byte of a page: the header then lies on the same (mapped) page.
// Blocks that start a page are therefore also kept in a side table, and a
// page-aligned pointer is only ever looked up there. Large blocks always start
// a page (see kOwnPagesSize).

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace AllocationHeader
{
constexpr size_t kSize = 16;
constexpr uintptr_t kPageSize = 4096;

struct Fields
{
    uint64_t size;
    uint32_t padding; // bytes between the raw block and the header
    uint32_t tag;
};
static_assert(sizeof(Fields) == kSize, "header layout");

inline uint32_t MakeCookie(int allocatorIdentifier)
{
    uint32_t x = uint32_t(allocatorIdentifier) * 0x9E3779B1u;
    return (x ^ (x >> 15)) | 1u;
}

// Computed on every allocation and free, so one multiply: the high half of
// the product depends on every bit of the address and of the (rotated) size.
inline uint32_t ComputeTag(const void* ptr, uint64_t size, uint32_t cookie)
{
    const uint64_t mixed = uint64_t(reinterpret_cast<uintptr_t>(ptr)) ^ ((size << 32) | (size >> 32));
    // The low bit is always set: 0 marks a freed block.
    return (uint32_t((mixed * 0x9E3779B97F4A7C15ull) >> 32) ^ cookie) | 1u;
}

// Blocks this big may get mappings of their own that go back to the system
// when freed, so a second free could not read in front of them: they are
// placed at a page start, where a stale pointer is looked up in the side table.
constexpr size_t kOwnPagesSize = 64 * 1024;

// The alignment a block of size bytes is placed at.
inline size_t PlacementAlign(size_t size, size_t align)
{
    return size >= kOwnPagesSize && align < kPageSize ? kPageSize : align;
}

inline bool IsPageStart(const void* ptr)
{
    return (reinterpret_cast<uintptr_t>(ptr) & (kPageSize - 1)) == 0;
}

inline bool CanHoldHeader(const void* ptr)
{
    return ptr != nullptr && (reinterpret_cast<uintptr_t>(ptr) & 15) == 0;
}

typedef uint64_t __attribute__((may_alias)) AliasedU64;
typedef uint32_t __attribute__((may_alias)) AliasedU32;

// Probing in front of a pointer that may not be ours is the point of the
// ownership test, so the sanitizers' checks are skipped for this read: the
// redzone check, and the race check (the bytes may be another thread's block)
// (plain loads: memcpy would be intercepted).
__attribute__((no_sanitize("address", "thread"))) inline Fields Read(const void* ptr)
{
    const char* header = static_cast<const char*>(ptr) - kSize;
    Fields fields;
    fields.size = *reinterpret_cast<const AliasedU64*>(header);
    fields.padding = *reinterpret_cast<const AliasedU32*>(header + 8);
    fields.tag = *reinterpret_cast<const AliasedU32*>(header + 12);
    return fields;
}

inline void Write(void* ptr, uint64_t size, uint32_t padding, uint32_t cookie)
{
    Fields fields{size, padding, ComputeTag(ptr, size, cookie)};
    std::memcpy(static_cast<char*>(ptr) - kSize, &fields, kSize);
}

inline void ClearTag(void* ptr)
{
    uint32_t zero = 0;
    std::memcpy(static_cast<char*>(ptr) - sizeof(uint32_t), &zero, sizeof(zero));
}

// Only for pointers that are not page starts (see above).
inline bool HasTag(const void* ptr, uint32_t cookie)
{
    Fields fields = Read(ptr);
    return fields.tag == ComputeTag(ptr, fields.size, cookie);
}

inline char* RawFromPointer(const void* ptr, const Fields& fields)
{
    return const_cast<char*>(static_cast<const char*>(ptr)) - kSize - fields.padding;
}

// The first align-aligned address at least kSize bytes after raw.
inline char* PlaceBlock(char* raw, size_t align)
{
    uintptr_t p = reinterpret_cast<uintptr_t>(raw) + kSize;
    p = (p + (align - 1)) & ~uintptr_t(align - 1);
    return reinterpret_cast<char*>(p);
}
} // namespace AllocationHeader
