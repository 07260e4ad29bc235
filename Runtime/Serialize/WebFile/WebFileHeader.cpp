/*
 * Decodes the header from however many bytes have arrived. Each call starts again at the first
 * byte and keeps no position, so a caller told to wait repeats the call with a longer buffer. A
 * signature test turns away foreign data before the fields are read in file order through a
 * bounds-checked cursor.
 */
#include "Runtime/Serialize/WebFile/WebFileHeader.h"

#include <cstring>

namespace
{
const char* const kSignatures[] = {"OrvexWeb", "OrvexRaw"};
const size_t kSignatureBytes = 9; // with the terminator

// A read that fails returns false and leaves the position where it was.
class HeaderReader
{
public:
    HeaderReader(const uint8_t* bytes, const uint8_t* end)
        : m_Position(bytes),
          m_End(end)
    {
    }

    size_t Remaining() const { return static_cast<size_t>(m_End - m_Position); }

    bool ReadWord(uint32_t& value)
    {
        if (Remaining() < 4)
            return false;
        // The casts come before the shifts so that a top byte of 0x80 or more does not shift into
        // the sign of an int. Bytes 00 00 01 02 give 258.
        value = (uint32_t(m_Position[0]) << 24) | (uint32_t(m_Position[1]) << 16) | (uint32_t(m_Position[2]) << 8) |
                uint32_t(m_Position[3]);
        m_Position += 4;
        return true;
    }

    bool ReadString(std::string& value)
    {
        const void* terminator = std::memchr(m_Position, 0, Remaining());
        if (terminator == nullptr)
            return false;
        const uint8_t* stop = static_cast<const uint8_t*>(terminator);
        value.assign(reinterpret_cast<const char*>(m_Position), static_cast<size_t>(stop - m_Position));
        m_Position = stop + 1;
        return true;
    }

    bool Skip(size_t count)
    {
        if (Remaining() < count)
            return false;
        m_Position += count;
        return true;
    }

private:
    const uint8_t* m_Position;
    const uint8_t* m_End;
};

bool CanStillBeSignature(const uint8_t* bytes, size_t available)
{
    // Three bytes "Orv" are compared over 3 bytes and still match; with no bytes nothing is
    // compared and the answer is to wait.
    const size_t compared = available < kSignatureBytes ? available : kSignatureBytes;
    for (const char* signature : kSignatures)
    {
        if (std::memcmp(bytes, signature, compared) == 0)
            return true;
    }
    return false;
}
} // namespace

int ParseWebHeader(WebHeader& header, const uint8_t* bytes, const uint8_t* end)
{
    if (bytes == nullptr || end < bytes)
        return kWebHeaderNeedMoreData;
    const size_t available = static_cast<size_t>(end - bytes);
    if (!CanStillBeSignature(bytes, available))
        return kWebHeaderNotWebFile;

    HeaderReader reader(bytes, end);
    if (!reader.ReadString(header.signature))
        return kWebHeaderNeedMoreData;
    if (!reader.ReadWord(header.formatVersion) || !reader.ReadString(header.versionString) ||
        !reader.ReadString(header.engineVersionString) || !reader.ReadWord(header.unusedWord) ||
        !reader.ReadWord(header.headerSize) || !reader.ReadWord(header.levelsNeeded))
        return kWebHeaderNeedMoreData;

    uint32_t levelCount = 0;
    if (!reader.ReadWord(levelCount))
        return kWebHeaderNeedMoreData;
    // More bytes cannot cure this, so it is rejected before the size check can ask for them.
    if (levelCount < header.levelsNeeded)
        return kWebHeaderNotWebFile;
    // A level takes two words. Dividing avoids the overflow levelCount * 8 could have in 32 bits:
    // 20 bytes left hold 2 levels, so a count of 3 waits.
    if (reader.Remaining() / 8 < levelCount)
        return kWebHeaderNeedMoreData;
    header.levelEnds.clear();
    header.levelEnds.reserve(levelCount);
    for (uint32_t i = 0; i < levelCount; ++i)
    {
        uint32_t unusedStart = 0, levelEnd = 0;
        // The check above guarantees both reads, so their results are not tested.
        reader.ReadWord(unusedStart);
        reader.ReadWord(levelEnd);
        header.levelEnds.push_back(levelEnd);
    }

    header.completeFileSize = 0;
    if (header.formatVersion >= 2 && !reader.ReadWord(header.completeFileSize))
        return kWebHeaderNeedMoreData;
    if (header.formatVersion >= 3 && !reader.Skip(4))
        return kWebHeaderNeedMoreData;
    // A complete result thus promises that headerSize lies within the given bytes, which
    // WebStreamLoader::ProcessChunk needs for its subtraction.
    if (available < header.headerSize)
        return kWebHeaderNeedMoreData;
    return kWebHeaderComplete;
}
