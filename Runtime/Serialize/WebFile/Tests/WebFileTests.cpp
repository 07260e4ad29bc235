/*
 * Tests web file reading from the bottom up: checksums, header parsing, then the loader and the
 * opening of local files. Most loader tests build a file with the test support, damage or split
 * it, feed it in and compare the state, error text or directory with what the layout implies.
 * Tests that stop halfway feed two chunks, wait for the processed count and only then look at
 * levels and publishing. The CRC test installs a process-wide publish target and has to remove it
 * again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Serialize/WebFile/FileStream.h"
#include "Runtime/Serialize/WebFile/Tests/WebFileTestSupport.h"
#include "Runtime/Serialize/WebFile/WebFileHeader.h"
#include "Runtime/Serialize/WebFile/WebHashes.h"
#include "Runtime/Serialize/WebFile/WebRequestProvider.h"
#include "Runtime/Serialize/WebFile/WebStreamLoader.h"
#include "Runtime/TestSupport/TempFolder.h"

using namespace WebFileTests;

namespace
{
// Holds the loader's one reference for the test's scope.
struct LoaderHandle
{
    // Takes the first reference on a newly made loader. adopted has its default of false here, so
    // only a null pointer skips the Retain.
    explicit LoaderHandle(WebStreamLoader* l)
        : loader(l)
    {
        if (loader != nullptr && !adopted)
            loader->Retain();
    }
    // For a loader that arrives with a reference already held for the caller; a second Retain
    // would keep it alive after the handle is gone.
    LoaderHandle(WebStreamLoader* l, bool alreadyRetained)
        : loader(l),
          adopted(alreadyRetained)
    {
    }
    // Null is allowed because opening a stream can fail and return no loader.
    ~LoaderHandle()
    {
        if (loader != nullptr)
            loader->Release();
    }
    WebStreamLoader* operator->() const { return loader; }
    WebStreamLoader* loader;
    bool adopted = false;
};

// Noise keeps the compressed form large enough to need many pieces, and different seeds make
// swapped files noticeable. The second name carries a path so that name normalisation is tested
// too.
std::vector<TestFile> TwoFiles(size_t firstSize, size_t secondSize)
{
    return {{"CAB-first", NoiseBytes(firstSize, 1)}, {"sub/../second.resS", NoiseBytes(secondSize, 2)}};
}

// start and end are positions within the shared blocks, with end exclusive, so a file of 150000
// bytes is read across block borders in one call.
std::vector<uint8_t> ReadEntry(const FileStream::Entry& entry)
{
    std::vector<uint8_t> bytes(entry.end - entry.start);
    entry.blocks->Read(entry.start, bytes.data(), bytes.size());
    return bytes;
}

std::vector<uint8_t> HeaderPrefix(const std::vector<uint8_t>& bytes, size_t count)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::min(count, bytes.size()));
}

int Parse(const std::vector<uint8_t>& bytes)
{
    WebHeader header;
    return ParseWebHeader(header, bytes.data(), bytes.data() + bytes.size());
}
} // namespace

TEST(WebHashesTests, CRC32AndSHA1MatchStandardValues)
{
    const char* text = "123456789";
    // CRC32Update returns the running value without the final inversion, which is why it can be
    // continued and why the caller applies ~ at the end.
    EXPECT_EQ(~CRC32Update(kCRC32Start, text, 9), 0xCBF43926u) << "CRC-32 check value wrong";
    // Split updates give the same result.
    uint32_t crc = CRC32Update(kCRC32Start, text, 4);
    EXPECT_EQ(~CRC32Update(crc, text + 4, 5), 0xCBF43926u) << "CRC-32 not continuable across pieces";
    EXPECT_EQ(SHA1ToHex("abc", 3), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(WebFileHeaderTests, ParseResultsForCompleteCutAndForeignHeaders)
{
    const std::vector<uint32_t> levels = {100, 200};
    WebFileLayout v1, v2, v3, raw;
    v1.formatVersion = 1;
    v2.formatVersion = 2;
    raw.compressed = false;
    const std::vector<uint8_t> headerV1 = BuildWebHeader(v1, 2, levels.data(), 50);
    const std::vector<uint8_t> headerV2 = BuildWebHeader(v2, 2, levels.data(), 50);
    const std::vector<uint8_t> headerV3 = BuildWebHeader(v3, 2, levels.data(), 50);
    const std::vector<uint8_t> headerRaw = BuildWebHeader(raw, 2, levels.data(), 50);
    WebFileLayout greedy;
    // Three levels needed but two listed can never be satisfied, so the parser must refuse it
    // instead of waiting for more data.
    greedy.levelsNeeded = 3;
    const std::vector<uint8_t> tooFewLevels = BuildWebHeader(greedy, 2, levels.data(), 50);

    // A level count far beyond the bytes present must wait, not reserve.
    std::vector<uint8_t> hugeLevelCount = HeaderPrefix(headerV3, 9 + 4 + 6 + 8 + 4 + 4 + 4);
    // The 39 bytes kept stop right before the level count, so these four are read as a count of
    // 0x7FFFFFFF with no entries behind it.
    hugeLevelCount.insert(hugeLevelCount.end(), {0x7F, 0xFF, 0xFF, 0xFF});
    // "OrvexRaw", its terminator and the version word, cut before the second string.
    std::vector<uint8_t> rawCut = HeaderPrefix(headerRaw, 9 + 4 + 6);
    const std::string html = "<html><body>not a web file";

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        int expected;
    };
    // A cut header must ask for more data, a foreign one must be refused as early as possible:
    // five bytes of the right signature wait, while "Orx" already differs at its third letter and
    // is rejected.
    const Case cases[] = {
        {"complete version 3 header", headerV3, kWebHeaderComplete},
        {"complete version 1 header", headerV1, kWebHeaderComplete},
        {"complete stored header", headerRaw, kWebHeaderComplete},
        {"stored header cut before its second string", rawCut, kWebHeaderNeedMoreData},
        {"signature cut short", HeaderPrefix(headerV3, 5), kWebHeaderNeedMoreData},
        {"version 3 without its last word", HeaderPrefix(headerV3, headerV3.size() - 4), kWebHeaderNeedMoreData},
        {"version 2 without its complete size", HeaderPrefix(headerV2, headerV2.size() - 2), kWebHeaderNeedMoreData},
        {"huge level count", hugeLevelCount, kWebHeaderNeedMoreData},
        {"fewer levels than needed", tooFewLevels, kWebHeaderNotWebFile},
        {"another file type", std::vector<uint8_t>(html.begin(), html.end()), kWebHeaderNotWebFile},
        {"another signature in few bytes", {'O', 'r', 'x'}, kWebHeaderNotWebFile},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.bytes), c.expected) << c.what;

    WebHeader header;
    ASSERT_EQ(ParseWebHeader(header, headerV1.data(), headerV1.data() + headerV1.size()), kWebHeaderComplete);
    EXPECT_EQ(header.completeFileSize, 0u) << "format version 1 has no complete size";
    EXPECT_EQ(header.headerSize, headerV1.size());
    // The same header object is parsed into again, so the level ends must be replaced; appending
    // would leave four entries and fail the comparison below.
    ASSERT_EQ(ParseWebHeader(header, headerV3.data(), headerV3.data() + headerV3.size()), kWebHeaderComplete);
    // The version 3 header with two levels is 67 bytes long, so the complete size is 67 + 50 =
    // 117.
    EXPECT_EQ(header.completeFileSize, headerV3.size() + 50);
    EXPECT_EQ(header.levelEnds, levels);
    EXPECT_TRUE(header.IsCompressed());
}

// Both kinds, with no CRC, the right CRC and a wrong one, fed in random
// pieces: multi-chunk data, files across 100 KiB block borders.
TEST(WebStreamLoaderTests, DecodesInRandomPiecesAndChecksCRC)
{
    // The directory takes 49 bytes, so the first file spans 49 to 150049 and crosses the border at
    // 102400; the second runs to 340049 and crosses those at 204800 and 307200.
    const std::vector<TestFile> files = TwoFiles(150000, 190000);
    const uint32_t rightCRC = ContentCRC(files);
    struct Case
    {
        bool compressed;
        uint32_t crc;
        bool expectFailure;
    };
    // The wrong values differ from the right one in a single bit, the lowest and the highest, so a
    // comparison of just part of the word would be caught.
    const Case cases[] = {
        {true, 0, false},  {true, rightCRC, false},  {true, rightCRC ^ 1, true},
        {false, 0, false}, {false, rightCRC, false}, {false, rightCRC ^ 0x80000000u, true},
    };
    // Counting up gives each case its own split into pieces, still the same on every run.
    uint32_t seed = 7;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << (c.compressed ? "OrvexWeb" : "OrvexRaw") << " crc " << std::hex << c.crc);
        WebFileLayout layout;
        layout.compressed = c.compressed;
        const std::vector<uint8_t> file = BuildWebFile(files, layout);
        LoaderHandle loader(new WebStreamLoader("", 0, c.crc));
        FeedInRandomPieces(*loader.loader, file, seed++);
        loader->WaitForCompletion();

        EXPECT_TRUE(loader->IsDone());
        EXPECT_EQ(loader->HasFailed(), c.expectFailure) << loader->GetError();
        if (c.expectFailure)
        {
            EXPECT_EQ(
                loader->GetError(),
                FormatString("CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load AssetBundle",
                             c.crc, rightCRC));
            continue;
        }
        // One level per file, since the layout leaves levelEnds empty.
        EXPECT_EQ(loader->GetCompletedLevels(), 2);
        FileStream* stream = loader->GetStream();
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->GetKind(), c.compressed ? FileStream::kCompressedMemory : FileStream::kUncompressedMemory);
        const std::vector<FileStream::Entry> directory = stream->GetDirectory();
        ASSERT_EQ(directory.size(), 2u);
        EXPECT_EQ(directory[0].name, "CAB-first");
        EXPECT_EQ(directory[1].name, "second.resS") << "directory names are normalised";
        EXPECT_EQ(ReadEntry(directory[0]), files[0].bytes) << "first file corrupted";
        EXPECT_EQ(ReadEntry(directory[1]), files[1].bytes) << "second file corrupted";
        // Counts bytes as they were delivered, header included, so for a compressed file this is
        // the stored size and not the decoded one.
        EXPECT_EQ(loader->GetTotalBytesProcessed(), file.size());
    }
}

TEST(WebStreamLoaderTests, BrokenFilesFailWithClearErrors)
{
    const std::vector<TestFile> files = TwoFiles(3000, 4000);
    WebFileLayout compressed;
    WebFileLayout stored;
    stored.compressed = false;

    // A compressed file whose data stops after 12 bytes of LZMA header.
    std::vector<uint8_t> shortLzma = BuildWebFile(files, compressed);
    // Also used further down to find the LZMA header in other files. That works because they share
    // the same files and layout, and so the same header length.
    WebHeader header;
    ASSERT_EQ(ParseWebHeader(header, shortLzma.data(), shortLzma.data() + shortLzma.size()), kWebHeaderComplete);
    shortLzma.resize(header.headerSize + 12);

    // A compressed file cut in the middle of its LZMA data.
    std::vector<uint8_t> cutLzma = BuildWebFile({{"big", NoiseBytes(400000, 3)}}, compressed);
    // The end is announced while the decoder still misses data that the size field promised.
    cutLzma.resize(cutLzma.size() - 1000);

    // A stored file longer than its header says.
    WebFileLayout lying = stored;
    lying.completeSizeDelta = -100;
    const std::vector<uint8_t> tooLong = BuildWebFile(files, lying);

    // A stored file whose complete size is smaller than the header itself.
    WebFileLayout absurd = stored;
    // Header plus data, minus the data, minus 10 leaves a complete size 10 bytes below the
    // header's own length.
    absurd.completeSizeDelta = -int64_t(BuildDecodedData(files).size()) - 10;
    const std::vector<uint8_t> sizeBelowHeader = BuildWebFile(files, absurd);

    // LZMA properties the decoder refuses (lc + lp beyond range: 9 * 5 * 5 = 225).
    std::vector<uint8_t> badProps = BuildWebFile(files, compressed);
    // 230 is e6 in hexadecimal, the value the expected error text starts its properties with.
    badProps[header.headerSize] = 230;

    // A header that claims 4 GiB of data and a 4 GiB dictionary.
    std::vector<uint8_t> giantDictionary = BuildWebFile(files, compressed);
    // Bytes 1 to 4 are the dictionary size and 5 to 8 the low half of the data size. Byte 0 keeps
    // the ordinary properties value 5d, so the refusal has to come from the dictionary.
    for (int i = 1; i < 9; ++i)
        giantDictionary[header.headerSize + i] = 0xFF;

    // A directory with far more files than bytes, and one whose file runs past the data.
    std::vector<uint8_t> decoded = BuildDecodedData(files);
    std::vector<uint8_t> hugeCount = decoded;
    // Changes the top byte of the big-endian count, turning 2 files into 0x7F000002.
    hugeCount[0] = 0x7F;
    std::vector<uint8_t> pastEnd = decoded;
    // Skips the count, the name with its terminator and the offset: 4 + 9 + 1 + 4 = 18, the top
    // byte of the first file's size. Setting it to 0x10 turns 3000 into 268438456.
    const size_t sizeField = 4 + files[0].name.size() + 1 + 4;
    pastEnd[sizeField] = 0x10;
    // Builds a header that agrees with the damaged data, so the directory is the one thing wrong
    // with the file.
    auto storedWith = [&](const std::vector<uint8_t>& data)
    {
        const uint32_t end = uint32_t(data.size());
        std::vector<uint8_t> file = BuildWebHeader(stored, 1, &end, data.size());
        file.insert(file.end(), data.begin(), data.end());
        return file;
    };

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string error;
    };
    const Case cases[] = {
        {"truncated LZMA header", shortLzma, "Invalid Orvex Web File (LZMA header to short, got 12, needed 13)."},
        {"cut LZMA data", cutLzma, "Bad file length."},
        {"stored data longer than declared", tooLong, "Bad file length."},
        {"complete size below header size", sizeBelowHeader,
         "Invalid Orvex Web File (File size in header is smaller than the header)."},
        {"bad LZMA properties", badProps, "Invalid Orvex Web File (Couldn't Decode LZMA Header, Error 4, props: e6"},
        {"giant dictionary", giantDictionary,
         "Invalid Orvex Web File (Couldn't Decode LZMA Header, Error 4, props: 5dffffffff)"},
        {"huge directory count", storedWith(hugeCount), "Invalid Orvex Web File (Can't read Directory)."},
        {"file past the data", storedWith(pastEnd), "Invalid Orvex Web File (Can't read Directory)."},
    };
    for (const Case& c : cases)
    {
        PreLogCapture logs;
        LoaderHandle loader(new WebStreamLoader("", 0, 0));
        FeedInRandomPieces(*loader.loader, c.bytes, 11);
        loader->WaitForCompletion();
        EXPECT_TRUE(loader->IsDone()) << c.what;
        EXPECT_TRUE(loader->HasFailed()) << c.what << " was not reported as a failure";
        // Compares just the beginning, so an expected text may stop early; the one for bad
        // properties leaves out the bytes after e6.
        EXPECT_EQ(loader->GetError().substr(0, c.error.size()), c.error) << c.what;
    }
}

TEST(WebStreamLoaderTests, StoredOverrunIsLoggedWithBothSizes)
{
    WebFileLayout lying;
    lying.compressed = false;
    lying.completeSizeDelta = -10;
    const std::vector<uint8_t> file = BuildWebFile(TwoFiles(100, 100), lying);
    PreLogCapture logs;
    LoaderHandle loader(new WebStreamLoader("", 0, 0));
    loader->Feed(file.data(), file.size(), true);
    loader->WaitForCompletion();
    // Both sizes exclude the header: the data is 49 + 200 = 249 bytes, so the message must name
    // 239 expected and 249 received.
    const uint64_t expected = BuildDecodedData(TwoFiles(100, 100)).size() - 10;
    EXPECT_TRUE(
        logs.Contains(FormatString("Web file holds more data than its header declares (expected %llu bytes, got %llu).",
                                   (unsigned long long)expected, (unsigned long long)expected + 10)));
    EXPECT_EQ(loader->GetError(), "Bad file length.");
}

// Levels complete while data still arrives; the directory lists only files
// that are complete, and without a CRC the loader is done once the needed
// levels are in.
TEST(WebStreamLoaderTests, IncrementalDirectoryListsOnlyCompleteFiles)
{
    const std::vector<TestFile> files = TwoFiles(20000, 300000);
    WebFileLayout layout;
    layout.compressed = false;
    layout.levelsNeeded = 1;
    const std::vector<uint8_t> file = BuildWebFile(files, layout);

    LoaderHandle loader(new WebStreamLoader("", 0, 0));
    // Two full chunks: the first file and part of the second.
    loader->Feed(file.data(), 2 * kWebStreamChunkSize, false);
    // Waits for the loader to work through both chunks before Update is called. The bounded loop
    // lets the assertion below report a stall.
    for (int i = 0; i < 200 && loader->GetTotalBytesProcessed() < 2 * kWebStreamChunkSize; ++i)
        Thread::Sleep(0.01);
    ASSERT_EQ(loader->GetTotalBytesProcessed(), 2 * kWebStreamChunkSize);
    loader->Update();
    EXPECT_EQ(loader->GetCompletedLevels(), 1);
    EXPECT_TRUE(loader->IsDone()) << "one needed level is complete";
    const std::vector<FileStream::Entry> directory = loader->GetStream()->GetDirectory();
    ASSERT_EQ(directory.size(), 1u) << "an incomplete file was listed";
    // The finished file must be readable while the second one is still incomplete.
    EXPECT_EQ(ReadEntry(directory[0]), files[0].bytes);

    // Feeding goes on after IsDone has turned true: done means that the needed levels are in, not
    // that the download has ended.
    loader->Feed(file.data() + 2 * kWebStreamChunkSize, file.size() - 2 * kWebStreamChunkSize, true);
    loader->WaitForCompletion();
    EXPECT_EQ(loader->GetCompletedLevels(), 2);
    EXPECT_EQ(loader->GetStream()->GetDirectory().size(), 2u);
}

namespace
{
struct RecordingPublishTarget : WebStreamPublishTarget
{
    void Lock() override { ++locks; }
    void Unlock() override {}
    // Answers from the recorded names, so a file handed over once counts as loaded from then on.
    bool IsStreamLoaded(const std::string& name) override
    {
        for (const std::string& n : published)
            if (n == name)
                return true;
        return false;
    }
    // Keeps the name alone; the blocks and the range are not needed to see what was published and
    // in which order.
    void LoadFromMemory(const std::string& name, const WebStreamBlocks&, uint32_t, uint32_t) override
    {
        published.push_back(name);
    }
    std::vector<std::string> published;
    int locks = 0;
};
} // namespace

// With a CRC, nothing counts as done or is handed out before the whole
// content has been checked, and content that fails the check never is.
TEST(WebStreamLoaderTests, CRCGatesDoneAndPublishing)
{
    const std::vector<TestFile> files = TwoFiles(20000, 300000);
    WebFileLayout layout;
    layout.compressed = false;
    layout.levelsNeeded = 1;
    const std::vector<uint8_t> file = BuildWebFile(files, layout);
    RecordingPublishTarget target;
    SetWebStreamPublishTarget(&target);

    for (const uint32_t crc : {ContentCRC(files), ContentCRC(files) + 1})
    {
        // Names from the first pass would make IsStreamLoaded return true and the checks for an
        // empty list fail.
        target.published.clear();
        LoaderHandle loader(new WebStreamLoader("", 0, crc));
        loader->SetPublishFiles(true);
        loader->Feed(file.data(), 2 * kWebStreamChunkSize, false);
        for (int i = 0; i < 200 && loader->GetTotalBytesProcessed() < 2 * kWebStreamChunkSize; ++i)
            Thread::Sleep(0.01);
        // Gives the loader its chance to publish. The first level is complete at this point, so it
        // is the pending CRC check that holds the files back.
        UpdateWebStreams();
        EXPECT_FALSE(loader->IsDone()) << "done before the content was checked";
        EXPECT_TRUE(target.published.empty()) << "files published before the CRC check";

        loader->Feed(file.data() + 2 * kWebStreamChunkSize, file.size() - 2 * kWebStreamChunkSize, true);
        loader->WaitForCompletion();
        EXPECT_TRUE(loader->IsDone());
        if (crc == ContentCRC(files))
        {
            EXPECT_FALSE(loader->HasFailed()) << loader->GetError();
            // Files arrive in directory order and under their normalised names.
            EXPECT_EQ(target.published, (std::vector<std::string>{"CAB-first", "second.resS"}));
        }
        else
        {
            EXPECT_TRUE(loader->HasFailed());
            EXPECT_TRUE(target.published.empty()) << "content that failed its CRC was published";
        }
    }
    // The target is a local object, so it must be uninstalled before the test returns.
    SetWebStreamPublishTarget(nullptr);
}

TEST(WebRequestProviderTests, OpensLocalFilesAndFileAddresses)
{
    TestSupport::TempFolder temp("orvex-web");
    const std::string folder = temp.Path();
    const std::vector<TestFile> files = TwoFiles(5000, 70000);
    const std::vector<uint8_t> file = BuildWebFile(files);
    const std::string path = folder + "/bundle.orvex3d";
    {
        FILE* out = fopen(path.c_str(), "wb");
        fwrite(file.data(), 1, file.size(), out);
        fclose(out);
        out = fopen((folder + "/page.html").c_str(), "wb");
        fputs("<html></html>", out);
        fclose(out);
    }

    // A plain path, a file address without a host and one naming localhost must all lead to the
    // same file.
    for (const std::string& url : {path, "file://" + path, "file://localhost" + path})
    {
        std::string error;
        // OpenWebStream hands over a reference, so the handle adopts it and does not retain again.
        LoaderHandle loader(OpenWebStream(url, "", 0, ContentCRC(files), error), true);
        ASSERT_NE(loader.loader, nullptr) << url << ": " << error;
        loader->WaitForCompletion();
        EXPECT_TRUE(loader->IsDone());
        EXPECT_FALSE(loader->HasFailed()) << loader->GetError();
        EXPECT_EQ(loader->GetStream()->GetDirectory().size(), 2u);
    }

    std::string error;
    // The file exists and can be opened, so this refusal has to come from its content; the missing
    // file below fails one step earlier with a different text.
    EXPECT_EQ(OpenWebStream("file://" + folder + "/page.html", "", 0, 0, error), nullptr);
    EXPECT_NE(error.find("is not a web file"), std::string::npos) << error;
    EXPECT_EQ(OpenWebStream(folder + "/missing", "", 0, 0, error), nullptr);
    EXPECT_NE(error.find("Couldn't open file"), std::string::npos) << error;
    // A network address yields no loader, as for the other failures, so callers must test the
    // result for null.
    EXPECT_EQ(OpenWebStream("https://example.invalid/x", "", 0, 0, error), nullptr) << "no network provider yet";
}
