#pragma once

// Where a sound's bytes come from: a block of memory, a range of a file, or
// the caller's file callbacks. Decoders read through this.

#include <cstdint>
#include <memory>
#include <string>

#include "Host/SoundEngine/SoundEngine.h"

namespace SoundEngine
{
inline constexpr uint64_t kUnknownSize = ~uint64_t(0);

class ByteSource
{
public:
    virtual ~ByteSource() = default;
    // Copies up to size bytes. kErrFileEOF at the end (after a short read);
    // kErrNotReady when nothing has arrived yet. Memory and files give kOK
    // only for full reads; callbacks also for a short read of what has
    // arrived so far, after which more may follow.
    virtual Result Read(void* buffer, size_t size, size_t* got) = 0;
    virtual Result Seek(uint64_t position) = 0;
    virtual uint64_t Tell() const = 0;
    // kUnknownSize when not known.
    virtual uint64_t Size() const = 0;
    // A second reader of the same bytes from the start (memory and files;
    // null for callbacks, which serve one reader).
    virtual std::unique_ptr<ByteSource> Clone() const = 0;
    // Whether a read may find its bytes not yet arrived (callbacks only).
    virtual bool CanStall() const { return false; }
    // All the bytes, when they lie in memory for the source's life (null
    // otherwise): a decoder may read them where they are.
    virtual const uint8_t* InPlace() const { return nullptr; }
};

// Bytes shared by the sources that read them: the sound's own copy, or the
// caller's block when it is used in place.
struct SharedBytes
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    // Owned copy (empty when used in place).
    std::unique_ptr<uint8_t[]> owned;
};

std::unique_ptr<ByteSource> MakeMemorySource(std::shared_ptr<const SharedBytes> bytes);
// A range of a file: from offset, length bytes (0: to the end of the file).
Result MakeFileSource(const std::string& path, uint64_t offset, uint64_t length, std::unique_ptr<ByteSource>* out);
// The caller's callbacks; opens the file at once.
Result MakeCallbackSource(const char* name, const CreateSoundInfo& info, std::unique_ptr<ByteSource>* out);
} // namespace SoundEngine
