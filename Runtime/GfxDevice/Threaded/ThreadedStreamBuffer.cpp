#include "Runtime/GfxDevice/Threaded/ThreadedStreamBuffer.h"

#include <algorithm>
#include <cstring>

namespace
{
uint32_t RoundUpToBlobAlignment(uint32_t length)
{
    return (length + ThreadedStreamBuffer::kBlobAlignment - 1) & ~(uint32_t)(ThreadedStreamBuffer::kBlobAlignment - 1);
}
} // namespace

bool ThreadedStreamBuffer::WriteSmallBlob(const void* data, uint32_t length)
{
    // What precedes the blob may be what the reader waits for.
    PublishWrites();
    const uint32_t padded = RoundUpToBlobAlignment(length);
    uint8_t* dest = static_cast<uint8_t*>(GetWriteDataPointer(padded, kBlobAlignment));
    if (dest == nullptr)
        return false;
    if (length != 0)
        std::memcpy(dest, data, length);
    std::memset(dest + length, 0, padded - length);
    PublishWrites();
    return true;
}

bool ThreadedStreamBuffer::WriteStreamingData(const void* data, uint32_t length)
{
    if (UsesLargeForm(length))
        return WriteLargeBlob(data, length);
    return WriteSmallBlob(data, length);
}

uint32_t ThreadedStreamBuffer::GetChunkSize() const
{
    // A chunk, its marker and the length before it must fit the room the
    // reader frees at the latest before it waits for the marker: a chunk that
    // wraps may only use what lies behind the reader, so in a ring under four
    // chunks the marker could wait for room the reader frees only after it.
    if (IsRing() && GetSize() < 4 * kChunkSize)
        return std::max<uint32_t>((GetSize() / 4) & ~(uint32_t)(kBlobAlignment - 1), kBlobAlignment);
    return kChunkSize;
}

bool ThreadedStreamBuffer::WriteLargeBlob(const void* data, uint32_t length)
{
    return WriteLargeData(data, length, kBlobAlignment, GetChunkSize());
}

const void* ThreadedStreamBuffer::ReadStreamingData(uint32_t length, std::vector<uint8_t>& scratch)
{
    // The command's header is copied out by now: its room may be what the
    // writer waits for before it can place the blob.
    ReleaseReads();
    if (UsesLargeForm(length))
        return ReadLargeBlob(length, scratch);
    return GetReadDataPointer(RoundUpToBlobAlignment(length), kBlobAlignment);
}

const void* ThreadedStreamBuffer::ReadLargeBlob(uint32_t length, std::vector<uint8_t>& scratch)
{
    // Never empty: a null result means the stream broke.
    scratch.resize(length != 0 ? length : 1);
    if (!ReadLargeData(scratch.data(), length, kBlobAlignment, GetChunkSize()))
        return nullptr;
    return scratch.data();
}
