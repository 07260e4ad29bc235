/*
 * Writes web files byte by byte so that the tests control every header field, including wrong
 * ones. BuildWebFile joins the steps: the directory and contents are laid out first, then
 * compressed if asked, and the header is written last because it needs the level ends and the
 * stored data size. Words are big-endian and strings end in a zero byte. ContentCRC, NoiseBytes
 * and FeedInRandomPieces supply the matching checksum, the contents and a repeatable way to
 * deliver them.
 */
#include "Runtime/Serialize/WebFile/Tests/WebFileTestSupport.h"

#include <random>

#include "Runtime/Serialize/WebFile/WebHashes.h"
#include "Runtime/Serialize/WebFile/WebStreamLoader.h"

// The encoder is C code; without C linkage its function names would be mangled and not link.
extern "C"
{
#include <LzmaEnc.h>
}

namespace WebFileTests
{
namespace
{
// Shifts make the order independent of the host: 0x01020304 is appended as 01 02 03 04.
void PutBig32(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value >> 24));
    out.push_back(uint8_t(value >> 16));
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

void PutString(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// The first parameter is the allocator object the encoder passes along; it carries no state here.
void* EncoderAlloc(void*, size_t size)
{
    return malloc(size);
}

void EncoderFree(void*, void* address)
{
    free(address);
}
} // namespace

// Offsets count from the start of the decoded data, so the directory's size is needed before the
// first entry is written. With "a" of 10 bytes and "bc" of 5, the directory takes 4 + 10 + 11 = 25
// bytes, the files start at 25 and 35, and fileEnds receives 35 and 40.
std::vector<uint8_t> BuildDecodedData(const std::vector<TestFile>& files, std::vector<uint32_t>* fileEnds)
{
    size_t directorySize = 4;
    for (const TestFile& file : files)
        directorySize += file.name.size() + 1 + 8;
    std::vector<uint8_t> out;
    PutBig32(out, uint32_t(files.size()));
    uint32_t offset = uint32_t(directorySize);
    for (const TestFile& file : files)
    {
        PutString(out, file.name);
        PutBig32(out, offset);
        PutBig32(out, uint32_t(file.bytes.size()));
        offset += uint32_t(file.bytes.size());
    }
    for (const TestFile& file : files)
    {
        out.insert(out.end(), file.bytes.begin(), file.bytes.end());
        if (fileEnds != nullptr)
            fileEnds->push_back(uint32_t(out.size()));
    }
    return out;
}

std::vector<uint8_t> LzmaCompress(const std::vector<uint8_t>& data, uint32_t dictionarySize)
{
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.level = 5;
    props.dictSize = dictionarySize;
    ISzAlloc alloc = {EncoderAlloc, EncoderFree};
    // Incompressible input can grow, hence the extra half plus 1024 bytes; the last 13 are for the
    // header in front.
    std::vector<uint8_t> out(data.size() + data.size() / 2 + 1024 + 13);
    // Passes the available room in and receives the length written.
    SizeT outSize = out.size() - 13;
    SizeT propsSize = 5;
    // The 0 after propsSize asks for no end mark, so a decoder depends on the size field written
    // below to know where the data stops.
    const SRes result = LzmaEncode(out.data() + 13, &outSize, data.data(), data.size(), &props, out.data(), &propsSize,
                                   0, nullptr, &alloc, &alloc);
    if (result != SZ_OK)
        return {};
    const uint64_t size = data.size();
    for (int i = 0; i < 8; ++i)
        out[5 + i] = uint8_t(size >> (8 * i));
    out.resize(13 + outSize);
    return out;
}

std::vector<uint8_t> BuildWebHeader(const WebFileLayout& layout, uint32_t levelCount, const uint32_t* levelEnds,
                                    uint64_t dataSize)
{
    std::vector<uint8_t> header;
    PutString(header, layout.compressed ? "OrvexWeb" : "OrvexRaw");
    PutBig32(header, layout.formatVersion);
    PutString(header, "3.x.x");
    PutString(header, "1.7.3r2");
    PutBig32(header, 0);
    // The header's length is unknown until its last field is written, so a zero holds the place
    // and is overwritten further down.
    const size_t sizeField = header.size();
    PutBig32(header, 0);
    PutBig32(header, layout.levelsNeeded < 0 ? levelCount : uint32_t(layout.levelsNeeded));
    PutBig32(header, levelCount);
    for (uint32_t i = 0; i < levelCount; ++i)
    {
        PutBig32(header, 0);
        PutBig32(header, levelEnds[i]);
    }
    size_t completeField = 0;
    if (layout.formatVersion >= 2)
    {
        completeField = header.size();
        PutBig32(header, 0);
    }
    if (layout.formatVersion >= 3)
        PutBig32(header, 0);
    const uint32_t headerSize = uint32_t(header.size());
    for (int i = 0; i < 4; ++i)
        header[sizeField + i] = uint8_t(headerSize >> (24 - 8 * i));
    if (layout.formatVersion >= 2)
    {
        // Signed arithmetic lets the delta shrink the total: a 67-byte header with 50 data bytes
        // and a delta of -10 declares 107.
        const uint32_t complete = uint32_t(int64_t(headerSize + dataSize) + layout.completeSizeDelta);
        for (int i = 0; i < 4; ++i)
            header[completeField + i] = uint8_t(complete >> (24 - 8 * i));
    }
    return header;
}

std::vector<uint8_t> BuildWebFile(const std::vector<TestFile>& files, const WebFileLayout& layout)
{
    std::vector<uint32_t> fileEnds;
    const std::vector<uint8_t> decoded = BuildDecodedData(files, &fileEnds);
    // Level ends are positions in the decoded data, even when the file is compressed; the size
    // given to the header is that of the stored data.
    const std::vector<uint32_t>& levels = layout.levelEnds.empty() ? fileEnds : layout.levelEnds;
    const std::vector<uint8_t> data = layout.compressed ? LzmaCompress(decoded) : decoded;
    std::vector<uint8_t> file = BuildWebHeader(layout, uint32_t(levels.size()), levels.data(), data.size());
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// Names and directory are left out, so the value is the same for compressed and stored files.
uint32_t ContentCRC(const std::vector<TestFile>& files)
{
    uint32_t crc = kCRC32Start;
    for (const TestFile& file : files)
        crc = CRC32Update(crc, file.bytes.data(), file.bytes.size());
    return ~crc;
}

std::vector<uint8_t> NoiseBytes(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes)
        b = uint8_t(random());
    return bytes;
}

void FeedInRandomPieces(WebStreamLoader& loader, const std::vector<uint8_t>& bytes, uint32_t seed, bool last)
{
    std::mt19937 random(seed);
    size_t position = 0;
    while (position < bytes.size())
    {
        // Mostly small pieces, sometimes several chunks at once.
        size_t piece = (random() % 4 == 0) ? 1 + random() % (3 * kWebStreamChunkSize) : 1 + random() % 5000;
        // Cuts the last piece to what is left, so the loop ends exactly at the end of the bytes.
        piece = std::min(piece, bytes.size() - position);
        loader.Feed(bytes.data() + position, piece, false);
        position += piece;
    }
    // The end is announced by a separate feed without bytes, so the loader must accept a null
    // pointer with size 0.
    if (last)
        loader.Feed(nullptr, 0, true);
}
} // namespace WebFileTests
