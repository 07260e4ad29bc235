/*
 * Builds a blob by appending zero-filled blocks to one byte buffer and tracking the open ones on a
 * stack. BeginOffsetPointer writes an offset into the top block and advances past it; the Push
 * that follows then creates the target. Blocks are kept as offsets, because each resize may move
 * the buffer.
 */
#include "Runtime/Serialize/BlobWrite.h"

namespace
{
// Works for alignments that are not powers of two: 13 aligned to 8 gives 20 / 8 * 8 = 16.
uint32_t AlignUp(uint32_t value, uint32_t alignment)
{
    return alignment <= 1 ? value : (value + alignment - 1) / alignment * alignment;
}
} // namespace

BlobWriter::BlobWriter(std::vector<uint8_t>& buffer, uint32_t transferFlags, int targetPlatform)
    : m_Buffer(buffer),
      m_Flags(transferFlags),
      m_TargetPlatform(targetPlatform),
      m_OpenBlock(true)
{
}

void BlobWriter::Push(uint32_t size, const void* source, uint32_t alignment)
{
    const uint32_t start = AlignUp(uint32_t(m_Buffer.size()), alignment);
    m_Buffer.resize(size_t(start) + size, 0);
    m_Blocks.push_back(Block{start, 0, source, size});
    m_OpenBlock = false;
}

void BlobWriter::BeginOffsetPointer(bool nonNull, OffsetPointerRecord& record, uint32_t alignment)
{
    m_OpenBlock = nonNull;
    Block& top = Top();
    // Push computes its start the same way, so the target must be the next block pushed, with the
    // same alignment. A pointer at 8 to a target at 32 stores 24; null stores 0.
    const uint32_t target = AlignUp(uint32_t(m_Buffer.size()), alignment);
    const uint32_t location = top.start + top.writePosition;
    const int64_t offset = nonNull ? int64_t(target) - int64_t(location) : 0;
    std::memcpy(m_Buffer.data() + location, &offset, sizeof(offset));
    if (nonNull)
        record = OffsetPointerRecord{location, target, uint32_t(m_Buffer.size())};
    else
        record = OffsetPointerRecord{};
    top.writePosition += 8;
    if (HasDebugPointers())
    {
        std::memset(m_Buffer.data() + location + 8, 0, 8);
        top.writePosition += 8;
    }
}
