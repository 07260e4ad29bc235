// Feeds arbitrary bytes as a downloaded web file: header parse, then the
// stream the loader would create (memory or disk cache, LZMA or stored), in
// pieces, with the per-frame incremental directory parse between pieces, and
// completion with a CRC check. The last input byte picks the piece size, the
// stream kind and whether a CRC is expected. Any crash, sanitizer report,
// leak or runaway allocation is a finding. With ORVEX_FUZZ_SEED_DIR set,
// start-up first writes a few valid web files there as seeds.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Serialize/WebFile/CachingManager.h"
#include "Runtime/Serialize/WebFile/FileStream.h"
#include "Runtime/Serialize/WebFile/StreamDiskCache.h"
#include "Runtime/Serialize/WebFile/WebFileHeader.h"
#include "Runtime/Serialize/WebFile/WebHashes.h"
#include "Runtime/Serialize/WebFile/WebStreamLoader.h"

extern "C"
{
#include <LzmaEnc.h>
}

namespace
{
std::string g_CacheRoot;

std::string FuzzLibrary()
{
    return g_CacheRoot;
}

void NoBackup(const std::string&) {}

// The caching manager is released before the cache directory goes, and the error_code overload
// reports a failed removal without throwing.
void RemoveCacheRoot()
{
    ReleaseCachingManager();
    std::error_code ignored;
    std::filesystem::remove_all(g_CacheRoot, ignored);
}

void QuietLog(const std::string&, std::string&, std::string&, int, std::string&, int&, unsigned, int) {}
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

// Most significant byte first: 855 becomes 00 00 03 57.
void PutBig32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

void PutString(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

void* EncoderAlloc(void*, size_t size)
{
    return malloc(size);
}

void EncoderFree(void*, void* address)
{
    free(address);
}

// Builds the .lzma layout: 5 property bytes, the decoded length in 8 bytes, then the encoded
// stream from offset 13.
std::vector<uint8_t> Compress(const std::vector<uint8_t>& data)
{
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.dictSize = 1 << 16;
    ISzAlloc alloc = {EncoderAlloc, EncoderFree};
    // Twice the input plus 1024 leaves room for data that grows when encoded; the resize at the
    // end cuts off the rest.
    std::vector<uint8_t> out(data.size() * 2 + 1024);
    SizeT size = out.size() - 13;
    SizeT propsSize = 5;
    LzmaEncode(out.data() + 13, &size, data.data(), data.size(), &props, out.data(), &propsSize, 0, nullptr, &alloc,
               &alloc);
    // Little-endian, unlike the numbers PutBig32 writes: length 855 is stored as 57 03 and six
    // zero bytes.
    for (int i = 0; i < 8; ++i)
        out[5 + i] = uint8_t(uint64_t(data.size()) >> (8 * i));
    out.resize(13 + size);
    return out;
}

// Builds one decoded directory with its contents, then wraps it as four files: compressed and raw,
// each under versions 1 and 3.
void WriteSeeds(const std::string& folder)
{
    const std::vector<std::string> names = {"CAB-one", "CAB-one.resS", "empty"};
    const std::vector<size_t> sizes = {300, 500, 0};
    std::vector<uint8_t> decoded;
    PutBig32(decoded, uint32_t(names.size()));
    // Contents start after the directory: 4 bytes for the count, then per name its text, a NUL and
    // two 32-bit numbers. Here that is 4 + 16 + 21 + 14 = 55, so the entries end at 355, 855 and
    // 855.
    uint32_t offset = 4;
    for (const std::string& name : names)
        offset += uint32_t(name.size() + 1 + 8);
    std::vector<uint32_t> ends;
    for (size_t i = 0; i < names.size(); ++i)
    {
        PutString(decoded, names[i]);
        PutBig32(decoded, offset);
        PutBig32(decoded, uint32_t(sizes[i]));
        offset += uint32_t(sizes[i]);
        ends.push_back(offset);
    }
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t b = 0; b < sizes[i]; ++b)
            decoded.push_back(uint8_t(b * 7 + i));

    for (const bool compressed : {true, false})
    {
        for (const uint32_t version : {1u, 3u})
        {
            const std::vector<uint8_t> data = compressed ? Compress(decoded) : decoded;
            std::vector<uint8_t> file;
            PutString(file, compressed ? "OrvexWeb" : "OrvexRaw");
            PutBig32(file, version);
            PutString(file, "3.x.x");
            PutString(file, "1.7.3r2");
            PutBig32(file, 0);
            // The header's length is known only once the header is built, so a zero holds the
            // place and is overwritten below.
            const size_t headerSizeAt = file.size();
            PutBig32(file, 0);
            PutBig32(file, 2);
            PutBig32(file, 3);
            for (uint32_t end : ends)
            {
                PutBig32(file, 0);
                PutBig32(file, end);
            }
            const size_t completeAt = file.size();
            if (version >= 2)
                PutBig32(file, 0);
            if (version >= 3)
                PutBig32(file, 0);
            const uint32_t headerSize = uint32_t(file.size());
            // Leaves out the options byte appended later. The raw version 3 seed has a 75-byte
            // header and 855 data bytes, giving 930.
            const uint32_t complete = uint32_t(headerSize + data.size());
            for (int i = 0; i < 4; ++i)
            {
                file[headerSizeAt + i] = uint8_t(headerSize >> (24 - 8 * i));
                // Version 1 has no such field; completeAt is then the end of the vector, and
                // writing there would be out of bounds.
                if (version >= 2)
                    file[completeAt + i] = uint8_t(complete >> (24 - 8 * i));
            }
            file.insert(file.end(), data.begin(), data.end());
            // The options byte: small pieces, memory kind, with a CRC.
            file.push_back(compressed ? 0x25 : 0x26);
            const std::string path = folder + "/seed_" + (compressed ? "web_v" : "raw_v") + std::to_string(version);
            WriteBytesToFile(file.data(), file.size(), path);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RecordMainThreadID();
    ThreadInitializeMemory();
    SetPreLogHook(QuietLog);
    SetConsoleHook(QuietConsole);
    // The process id keeps fuzzers running side by side out of each other's cache directory.
    g_CacheRoot = (std::filesystem::temp_directory_path() / ("orvex-web-fuzz-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(g_CacheRoot);
    SetUserLibraryPathSource(FuzzLibrary);
    std::atexit(RemoveCacheRoot);
    SetNoBackupFlagSetter(NoBackup);
    if (const char* folder = std::getenv("ORVEX_FUZZ_SEED_DIR"))
        WriteSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // back() below needs at least one byte.
    if (size == 0)
        return 0;
    // An exact-size copy so the sanitizer sees any read past the input.
    const std::vector<uint8_t> bytes(data, data + size);
    // Bits 0 and 1 pick the piece size, bits 2 and 3 together the disk cache, bit 5 the CRC. 0x25
    // means 7-byte pieces, memory kind and a CRC.
    const uint8_t options = bytes.back();
    static const size_t kPieceSizes[] = {1, 7, 64, 1000};
    const size_t pieceSize = kPieceSizes[options & 3];
    const bool diskCache = (options & 0x0C) == 0x0C;
    const bool withCRC = (options & 0x20) != 0;

    // The loader parses the header from its first chunk only.
    const size_t first = std::min(bytes.size(), kWebStreamChunkSize);
    WebHeader header;
    if (ParseWebHeader(header, bytes.data(), bytes.data() + first) != kWebHeaderComplete)
        return 0;

    std::unique_ptr<FileStream> stream;
    if (header.IsCompressed())
    {
        if (diskCache)
            stream = std::make_unique<CompressedFileStreamDiskCache>("http://fuzz.example/bundle", options >> 4);
        else
            stream = std::make_unique<CompressedFileStreamMemory>();
    }
    else
    {
        // Without this check the unsigned subtraction would wrap: 10 - 20 becomes 4294967286
        // expected bytes.
        if (header.completeFileSize < header.headerSize)
            return 0;
        const uint32_t expected = header.completeFileSize - header.headerSize;
        if (diskCache)
            stream =
                std::make_unique<UncompressedFileStreamDiskCache>("http://fuzz.example/bundle", options >> 4, expected);
        else
            stream = std::make_unique<UncompressedFileStream>(expected);
    }
    // Derived from the input's first four bytes, so a rerun gets the same value; the set low bit
    // keeps it from being zero.
    if (withCRC)
        stream->SetExpectedCRC(~CRC32Update(kCRC32Start, bytes.data(), 4) | 1);

    // Starts right after the header and stops at the first error. With 64-byte pieces, 856
    // remaining bytes make 13 full pieces and one of 24.
    for (size_t position = header.headerSize; position < bytes.size() && stream->GetError().empty();
         position += pieceSize)
    {
        stream->ProcessData(bytes.data() + position, std::min(pieceSize, bytes.size() - position));
        if (!stream->IsDiskKind())
            stream->ParseDirectoryFromBlocks(false);
    }
    // Exactly one of Complete and Abort ends the stream: a failed input is aborted, as is one
    // whose processed size differs from the total.
    if (stream->GetError().empty() && stream->GetProcessedSize() == stream->GetTotalSize())
        stream->Complete();
    else
        stream->Abort();
    return 0;
}
