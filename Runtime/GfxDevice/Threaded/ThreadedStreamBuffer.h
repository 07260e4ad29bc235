#pragma once

// The command stream between the threaded client and its worker: the ring
// (or a recording) of CommandStreamBuffer plus the two forms a data blob
// travels in. Writer and reader choose the form from the same facts (the
// length, the ring's capacity, whether the stream records), so they always
// agree without a tag in the stream.
//
// Large form: a length item, then chunks of at most kChunkSize bytes each
// followed by a marker, published chunk by chunk so a blob larger than the
// ring flows through it. Small form: one item read in place, published on
// both sides so the reader never waits on bytes behind an unpublished blob.

#include <cstdint>
#include <vector>

#include "Runtime/Core/CommandStream/CommandStreamBuffer.h"
#include "Runtime/GfxDevice/Threaded/GfxCommands.h"

class ThreadedStreamBuffer : public CommandStreamBuffer
{
public:
    enum
    {
        kDefaultRingSize = 0x800000,
        kChunkSize = 4096,
        kBlobAlignment = 4,
    };

    // A ring shared with a worker, or (recording) a growable stream.
    bool CreateRing(uint32_t size = kDefaultRingSize) { return Create(kModeThreaded, size); }
    bool CreateRecording() { return Create(kModeGrowable, 0); }

    // Recordings and replays always take the small form.
    bool UsesLargeForm(uint32_t length) const { return GetMode() == kModeThreaded && length > GetSize() / 2; }

    void WriteCommand(GfxCommand id) { WriteValueType<int32_t>(id); }
    int32_t ReadCommand() { return ReadValueType<int32_t>(); }

    // A blob of the length carried in the command's header. Padding to the
    // next 4 bytes is zeroed so equal calls give equal streams.
    bool WriteStreamingData(const void* data, uint32_t length);
    // Always the large form, whatever the length (commands marked so).
    bool WriteLargeBlob(const void* data, uint32_t length);

    // The bytes of a blob written by WriteStreamingData: in place for the small
    // form (valid until the reader releases), else copied into scratch. Null
    // when the stream broke.
    const void* ReadStreamingData(uint32_t length, std::vector<uint8_t>& scratch);
    const void* ReadLargeBlob(uint32_t length, std::vector<uint8_t>& scratch);

    // kChunkSize, or less in a ring too small for two chunks.
    uint32_t GetChunkSize() const;

private:
    bool WriteSmallBlob(const void* data, uint32_t length);
};
