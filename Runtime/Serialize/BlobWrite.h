#pragma once

// Lays out relocatable blobs: one block of memory in which every pointer is an
// offset from its own location, so the blob can be copied as bytes. Offsets
// are 8 bytes, each followed by an 8-byte debug slot left 0.

#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

struct OffsetPointerRecord
{
    static constexpr uint32_t kNull = 0xfffff;
    uint32_t location = kNull;    // where the offset is stored
    uint32_t targetStart = kNull; // where the target block starts
    uint32_t bufferSize = kNull;  // buffer size before the target
};

class BlobWriter
{
public:
    struct Block
    {
        uint32_t start;         // offset of the block in the buffer
        uint32_t writePosition; // within the block
        const void* source;
        uint32_t size;
    };

    BlobWriter(std::vector<uint8_t>& buffer, uint32_t transferFlags, int targetPlatform);

    void Push(uint32_t size, const void* source, uint32_t alignment);
    void Pop() { m_Blocks.pop_back(); }
    Block& Top() { return m_Blocks.back(); }
    size_t GetDepth() const { return m_Blocks.size(); }

    void BeginOffsetPointer(bool nonNull, OffsetPointerRecord& record, uint32_t alignment);
    void EndOffsetPointer(OffsetPointerRecord&, uint32_t) {}

    // Copies a scalar into the top block at its write position and advances it.
    template <class T>
    void WriteScalar(const T& value)
    {
        Block& top = Top();
        std::memcpy(m_Buffer.data() + top.start + top.writePosition, &value, sizeof(T));
        top.writePosition += sizeof(T);
    }

    bool HasDebugPointers() const { return m_TargetPlatform == -2; }
    bool ShouldOpenBlock() const { return m_OpenBlock; }
    uint32_t GetFlags() const { return m_Flags; }
    void Align() {}

private:
    std::vector<uint8_t>& m_Buffer;
    uint32_t m_Flags;
    int m_TargetPlatform;
    bool m_OpenBlock;
    std::deque<Block> m_Blocks;
};
