/*
 * Gives the sound engine one way to read bytes by position, whether they lie in memory, in a range
 * of a file or behind a caller's callbacks. The Make functions build the sources; those that open
 * something hand out a source only when they return kOK. Each source keeps its own position, which
 * starts at 0 and which Read and Seek move. Read reports its byte count apart from its result, so
 * a caller has to use the count even when the result is not kOK.
 */
#include "Host/SoundEngine/Internal/ByteSource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace SoundEngine
{
namespace ByteSourceImpl
{
class MemorySource : public ByteSource
{
public:
    explicit MemorySource(std::shared_ptr<const SharedBytes> bytes)
        : m_Bytes(std::move(bytes))
    {
    }
    Result Read(void* buffer, size_t size, size_t* got) override
    {
        // Cannot wrap: Seek refuses positions past the size and Read stops at it. With 10 bytes
        // left, a request for 16 gets 10 and kErrFileEOF; a request for exactly 10 gets kOK, and
        // only the next one meets the end.
        const size_t left = m_Bytes->size - size_t(m_Position);
        const size_t n = std::min(left, size);
        if (n > 0)
            std::memcpy(buffer, m_Bytes->data + m_Position, n);
        m_Position += n;
        *got = n;
        return n < size ? kErrFileEOF : kOK;
    }
    Result Seek(uint64_t position) override
    {
        if (position > m_Bytes->size)
            return kErrFileCouldNotSeek;
        m_Position = position;
        return kOK;
    }
    uint64_t Tell() const override { return m_Position; }
    uint64_t Size() const override { return m_Bytes->size; }
    // The copy shares the bytes but begins at position 0, not at this source's position.
    std::unique_ptr<ByteSource> Clone() const override { return std::make_unique<MemorySource>(m_Bytes); }
    // Points to the start of the bytes whatever the position is, and is valid only while something
    // still holds them.
    const uint8_t* InPlace() const override { return m_Bytes->data; }

private:
    std::shared_ptr<const SharedBytes> m_Bytes;
    uint64_t m_Position = 0;
};

// A range of a file, with positions counted from m_Offset. It owns the open file and closes it.
// The constructor does not seek, so the file has to be standing at the offset already.
class FileSource : public ByteSource
{
public:
    FileSource(std::string path, std::FILE* file, uint64_t offset, uint64_t length)
        : m_Path(std::move(path)),
          m_File(file),
          m_Offset(offset),
          m_Length(length)
    {
    }
    ~FileSource() override { std::fclose(m_File); }
    Result Read(void* buffer, size_t size, size_t* got) override
    {
        const uint64_t left = m_Length - m_Position;
        // Held to the range, so bytes that follow it in the same file are never handed out.
        const size_t want = size_t(std::min<uint64_t>(left, size));
        size_t n = want > 0 ? std::fread(buffer, 1, want, m_File) : 0;
        m_Position += n;
        *got = n;
        // A short count alone may only mean that the file ends early; ferror tells a failed read
        // from that.
        if (n < want && std::ferror(m_File))
            return kErrFileRead;
        return n < size ? kErrFileEOF : kOK;
    }
    Result Seek(uint64_t position) override
    {
        // The position equal to the length is allowed and makes the next Read report the end. With
        // offset 100, position 20 seeks to byte 120.
        if (position > m_Length || fseeko(m_File, off_t(m_Offset + position), SEEK_SET) != 0)
            return kErrFileCouldNotSeek;
        m_Position = position;
        return kOK;
    }
    uint64_t Tell() const override { return m_Position; }
    uint64_t Size() const override { return m_Length; }
    std::unique_ptr<ByteSource> Clone() const override
    {
        std::unique_ptr<ByteSource> copy;
        // Opens the path anew, because two sources on one FILE would move each other's position.
        if (MakeFileSource(m_Path, m_Offset, m_Length, &copy) != kOK)
            return nullptr;
        return copy;
    }

private:
    std::string m_Path;
    std::FILE* m_File;
    uint64_t m_Offset;
    uint64_t m_Length;
    uint64_t m_Position = 0;
};

// Reads through the functions in a CreateSoundInfo, of which it keeps its own copy. It owns the
// handle that fileOpen gave and passes it to fileClose, if there is one, when destroyed.
class CallbackSource : public ByteSource
{
public:
    CallbackSource(const CreateSoundInfo& info, void* handle, void* userData, unsigned size)
        : m_Info(info),
          m_Handle(handle),
          m_UserData(userData),
          m_Size(size)
    {
    }
    ~CallbackSource() override
    {
        if (m_Info.fileClose != nullptr)
            m_Info.fileClose(m_Handle, m_UserData);
    }
    Result Read(void* buffer, size_t size, size_t* got) override
    {
        unsigned read = 0;
        // The callback counts in unsigned, so one call asks for at most 0x7FFFFFFF bytes and a
        // larger request comes back short.
        const unsigned ask = unsigned(std::min<size_t>(size, 0x7FFFFFFF));
        Result result = m_Info.fileRead(m_Handle, buffer, ask, &read, m_UserData);
        // A callback that claims more than it was asked for is held to the request, so the count
        // never exceeds the caller's buffer.
        read = std::min(read, ask);
        m_Position += read;
        *got = read;
        // A short read is what has arrived so far; nothing at all is "not yet".
        if (result == kOK && read == 0 && size > 0)
            return kErrNotReady;
        // Unlike the other sources, a short read does not become kErrFileEOF here: the end is
        // known only from the callback's own result.
        return result;
    }
    Result Seek(uint64_t position) override
    {
        // The callback takes an unsigned position; a larger one is refused instead of being cut to
        // a wrong place.
        if (m_Info.fileSeek == nullptr || position > 0xFFFFFFFFu)
            return kErrFileCouldNotSeek;
        Result result = m_Info.fileSeek(m_Handle, unsigned(position), m_UserData);
        if (result == kOK)
            m_Position = position;
        return result;
    }
    uint64_t Tell() const override { return m_Position; }
    uint64_t Size() const override { return m_Size == 0xFFFFFFFFu ? kUnknownSize : m_Size; }
    // There is one handle, and a second source on it would share its position and close it twice.
    std::unique_ptr<ByteSource> Clone() const override { return nullptr; }
    bool CanStall() const override { return true; }

private:
    CreateSoundInfo m_Info;
    void* m_Handle;
    void* m_UserData;
    unsigned m_Size;
    uint64_t m_Position = 0;
};
} // namespace ByteSourceImpl

std::unique_ptr<ByteSource> MakeMemorySource(std::shared_ptr<const SharedBytes> bytes)
{
    return std::make_unique<ByteSourceImpl::MemorySource>(std::move(bytes));
}

Result MakeFileSource(const std::string& path, uint64_t offset, uint64_t length, std::unique_ptr<ByteSource>* out)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return kErrFileNotFound;
    if (fseeko(file, 0, SEEK_END) != 0)
    {
        std::fclose(file);
        return kErrFileBad;
    }
    const uint64_t fileSize = uint64_t(ftello(file));
    // An offset right at the file's end is accepted and gives an empty source. Until the
    // FileSource exists, each failing path has to close the file itself.
    if (offset > fileSize || fseeko(file, off_t(offset), SEEK_SET) != 0)
    {
        std::fclose(file);
        return kErrFileBad;
    }
    const uint64_t available = fileSize - offset;
    // A length of 0 means up to the end of the file, and one that is too long is cut. In a file of
    // 1000 bytes, offset 900 with length 0 or 200 gives 100.
    if (length == 0 || length > available)
        length = available;
    *out = std::make_unique<ByteSourceImpl::FileSource>(path, file, offset, length);
    return kOK;
}

Result MakeCallbackSource(const char* name, const CreateSoundInfo& info, std::unique_ptr<ByteSource>* out)
{
    // Opening and reading are required; fileSeek and fileClose may be null and are tested where
    // they are used.
    if (info.fileOpen == nullptr || info.fileRead == nullptr)
        return kErrInvalidParam;
    unsigned size = 0;
    void* handle = nullptr;
    void* userData = nullptr;
    Result result = info.fileOpen(name, &size, &handle, &userData);
    // No source exists yet, so fileClose is not called after a failed open.
    if (result != kOK)
        return result;
    *out = std::make_unique<ByteSourceImpl::CallbackSource>(info, handle, userData, size);
    return kOK;
}
} // namespace SoundEngine
