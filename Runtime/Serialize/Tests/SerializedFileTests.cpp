/*
 * Tests the writer and the reader of serialized files against each other, from the header down to
 * single objects. Most tests write a file into a byte vector, often patch a field at a known
 * offset, open it from memory and compare the result and the log. Header damage is expected to
 * fail without a message, while damage found in the metadata after it logs the corrupted-file
 * message. Object contents are looked at only by ReadObject, so a file with broken object bytes
 * still opens.
 */
#include <memory>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/SerializeTestFixture.h"
#include "Runtime/TestSupport/TempFolder.h"

using namespace SerializeTests;

namespace
{
// Files opened from memory appear in messages under the name 'none'.
const char* kCorrupted = "Failed to read file 'none' because it is corrupted.";

// (0, local id) <-> fixed instance ids; other files' references by table too.
class LocalIDConverter : public FileReferenceConverter
{
public:
    // Keyed by instance id. File id 0 stands for the file being read or written, and 1 for its
    // first external reference.
    std::map<int, FileIdentifierPair> toFile;
    void InstanceIDToFileReference(int instanceID, FileIdentifierPair& out) override
    {
        auto it = toFile.find(instanceID);
        // An instance id without an entry is written as the pair (0, 0).
        out = it != toFile.end() ? it->second : FileIdentifierPair{0, 0};
    }
    void FileReferenceToInstanceID(const FileIdentifierPair& ref, int& out) override
    {
        // A pair that is not in the table gives instance id 0, the null reference. The scan does
        // not stop at a match, so of several equal pairs the one with the highest instance id
        // would win; the tests keep the pairs distinct.
        out = 0;
        for (auto& entry : toFile)
            if (entry.second.fileID == ref.fileID && entry.second.pathID == ref.pathID)
                out = entry.first;
    }
};

// A serialized file held in one memory block.
struct MemoryFile
{
    explicit MemoryFile(std::vector<uint8_t> content)
        : bytes(std::move(content))
    {
    }
    // The opened file works on this memory, so the vector must not be resized while the file is in
    // use. Members are destroyed in reverse order, which means file goes before block and bytes.
    std::vector<uint8_t> bytes;
    uint8_t* block = nullptr;
    std::unique_ptr<SerializedFile> file;

    bool Open(uint32_t options = 0)
    {
        // Tests call Open again after editing bytes, so the pointer is fetched anew and a new
        // SerializedFile replaces the earlier one. After a failed open, file still points to an
        // object, which lets tests check that its table is empty.
        block = bytes.data();
        file = std::make_unique<SerializedFile>();
        return file->OpenMemory(&block, bytes.size(), 0, options);
    }
};

std::vector<uint8_t> Write(SerializedFileWriter& writer)
{
    std::vector<uint8_t> bytes;
    // EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(writer.WriteToBuffer(bytes));
    return bytes;
}

// A file of one raw object of `size` bytes under the given settings.
std::vector<uint8_t> OneRawObjectFile(const SerializedFileWriter::Settings& settings, int classID = 4001,
                                      size_t size = 8)
{
    SerializedFileWriter writer(settings);
    // The object gets local id 1, which the tests use to look it up, and its contents are zeros.
    writer.AddRawObject(1, classID, std::vector<uint8_t>(size, 0));
    return Write(writer);
}

void PutBE32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    // Header words are big-endian. The tests patch the metadata size at byte 0, the file size at
    // 4, the version at 8 and the data offset at 12. The vector must already reach at + 4 bytes.
    bytes[at] = uint8_t(value >> 24);
    bytes[at + 1] = uint8_t(value >> 16);
    bytes[at + 2] = uint8_t(value >> 8);
    bytes[at + 3] = uint8_t(value);
}

uint32_t GetLE32(const std::vector<uint8_t>& bytes, size_t at)
{
    // Each byte is widened to uint32_t before its shift, because a plain uint8_t would be promoted
    // to int and a high byte shifted by 24 could overflow it.
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

void PutLE32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    // Used for metadata fields, which are little-endian in these files, unlike the header. It
    // overwrites bytes in place and never grows the vector.
    for (int i = 0; i < 4; i++)
        bytes[at + i] = uint8_t(value >> (8 * i));
}

// Version 9, "1.7.3r2": the first entry's path id starts after the header,
// the version string, the platform, the type-tree and wide flags and the count.
const size_t kFirstEntryOffset = 20 + 8 + 4 + 4 + 4 + 4;
} // namespace

TEST_F(SerializeTest, FilesOfSeveralObjectsRoundTripThroughWriterAndReader)
{
    struct Case
    {
        uint32_t version;
        bool wide;
        uint32_t options;
    };
    // Versions before 7 carry no engine version: only built-in files load them.
    const Case cases[] = {{9, false, 0},
                          {9, true, 0},
                          {8, false, 0},
                          {7, true, 0},
                          {6, false, kSerializedFileBuiltinResources},
                          {5, false, kSerializedFileBuiltinResources},
                          {2, false, kSerializedFileBuiltinResources}};
    for (const Case& c : cases)
    {
        // New objects are made for every case. The links cover a reference inside the file (a to
        // b, component to a) and one to another file (b to elsewhere).
        SerTestAsset& a = *NewTestObject<SerTestAsset>();
        SerTestAsset& b = *NewTestObject<SerTestAsset>();
        SerTestComponent& component = *NewTestObject<SerTestComponent>();
        SerTestAsset& elsewhere = *NewTestObject<SerTestAsset>();
        a.SetName("first");
        a.m_Text = "hello";
        a.m_Values = {1, 2, 3};
        a.m_Other = &b;
        a.m_Blob = {1, 2, 3, 4, 5};
        b.SetName("second");
        b.m_Other = &elsewhere;
        b.m_Table = {{"x", 1}, {"yy", 2}};
        component.m_Speed = 4.5f;
        component.m_Target = &a;

        SerializedFileWriter::Settings settings;
        settings.version = c.version;
        settings.widePathIDs = c.wide;
        SerializedFileWriter writer(settings);
        LocalIDConverter externals;
        // Only elsewhere needs an entry here, since the writer knows the objects added to it.
        // Object 77 of file 1 belongs to the single external reference added below.
        externals.toFile[elsewhere.GetInstanceID()] = FileIdentifierPair{1, 77};
        writer.SetReferenceConverter(&externals);
        // The ids are added out of order and one is negative, so the sorted table checked later
        // cannot come from the order of insertion, and the sign has to survive both id widths.
        writer.AddObject(20, component);
        writer.AddObject(-4, a);
        writer.AddObject(10, b);
        ExternalReference external;
        external.pathName = "library/other assets";
        external.type = 3;
        external.guid[0] = 0xDEADBEEF;
        writer.AddExternal(external);

        // The folder is declared before the file, so the file is destroyed first and no longer
        // uses the path when the folder goes. Version 9 runs twice, narrow and wide, under the
        // same file name.
        TestSupport::TempFolder folder("ser_roundtrip");
        const std::string path = folder.Join("ser_roundtrip_" + std::to_string(c.version) + ".bin");
        ASSERT_TRUE(writer.WriteToFile(path));

        SerializedFile file;
        LogCapture log;
        ASSERT_TRUE(file.OpenFile(path, ResourceImageGroup(), 7168, 2, c.options)) << "version " << c.version;
        EXPECT_EQ(0u, log.Count()) << "version " << c.version;
        ASSERT_EQ(3u, file.GetObjectTable().size());
        EXPECT_EQ(-4, file.GetObjectTable()[0].localID) << "entries in ascending local id order";
        ASSERT_EQ(1u, file.GetExternalRefs().size());
        EXPECT_EQ("library/other assets", file.GetExternalRefs()[0].pathName);
        // The type and guid are compared only from version 5 on; for the version 2 case the path
        // name is the only part checked.
        if (c.version >= 5)
        {
            EXPECT_EQ(3, file.GetExternalRefs()[0].type);
            EXPECT_EQ(0xDEADBEEFu, file.GetExternalRefs()[0].guid[0]);
        }
        std::vector<int> ids;
        file.GetAllLocalIDs(ids);
        EXPECT_EQ((std::vector<int>{-4, 10, 20}), ids);

        // Loaded objects get ids of the file range; references resolve through them.
        LocalIDConverter reading;
        reading.toFile[5002] = FileIdentifierPair{0, -4};
        reading.toFile[5004] = FileIdentifierPair{0, 10};
        reading.toFile[5006] = FileIdentifierPair{0, 20};
        reading.toFile[5008] = FileIdentifierPair{1, 77};
        // The converter must be set before the first ReadObject, because references are turned
        // into instance ids while an object is being read. For example, a refers to b, stored as
        // (0, 10), which becomes 5004.
        file.SetReferenceConverter(&reading);
        Object* loadedA = nullptr;
        Object* loadedB = nullptr;
        Object* loadedC = nullptr;
        file.ReadObject(-4, 5002, kCreateObjectDefault, true, loadedA);
        file.ReadObject(10, 5004, kCreateObjectDefault, true, loadedB);
        // This object is read as if on a loading thread and without the persistent flag, so the
        // checks below expect it to be neither persistent nor findable by id.
        file.ReadObject(20, 5006, kCreateObjectFromNonMainThread, false, loadedC);
        EXPECT_EQ(0u, log.Count()) << "version " << c.version << ": " << (log.Count() ? log.Entries()[0].message : "");
        ASSERT_NE(nullptr, loadedA);
        ASSERT_NE(nullptr, loadedB);
        ASSERT_NE(nullptr, loadedC);

        SerTestAsset& readA = *static_cast<SerTestAsset*>(loadedA);
        EXPECT_EQ(5002, readA.GetInstanceID());
        EXPECT_TRUE(readA.IsPersistent());
        EXPECT_EQ(&readA, FindObjectByInstanceID(5002)) << "main-thread loads are registered";
        EXPECT_STREQ("first", readA.GetName());
        EXPECT_EQ("hello", readA.m_Text);
        EXPECT_EQ((std::vector<float>{1, 2, 3}), readA.m_Values);
        EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4, 5}), readA.m_Blob);
        EXPECT_EQ(5004, readA.m_Other.GetInstanceID());
        SerTestAsset& readB = *static_cast<SerTestAsset*>(loadedB);
        EXPECT_EQ(2, readB.m_Table["yy"]);
        // Nothing was loaded under 5008; the reference holds just the id, so it can be checked
        // without its target.
        EXPECT_EQ(5008, readB.m_Other.GetInstanceID()) << "reference into the external file";
        SerTestComponent& readC = *static_cast<SerTestComponent*>(loadedC);
        EXPECT_FALSE(readC.IsPersistent());
        EXPECT_EQ(nullptr, FindObjectByInstanceID(5006)) << "loading-thread objects are registered later";
        EXPECT_EQ(4.5f, readC.m_Speed);
        EXPECT_EQ(5002, readC.m_Target.GetInstanceID());

        // The next case loads under the same instance ids, so the registered objects must be gone
        // by then. The third was never registered and is freed directly.
        DeleteObjectNowSkipPersistence(loadedA);
        DeleteObjectNowSkipPersistence(loadedB);
        Object::DestructAndFree(loadedC);
    }
}

TEST_F(SerializeTest, HeaderChecksFollowTheVersionMatrix)
{
    struct Case
    {
        uint32_t version;
        bool opens;
    };
    const Case cases[] = {{0, true}, {1, false}, {2, true}, {3, true}, {4, true},  {5, true},
                          {6, true}, {7, true},  {8, true}, {9, true}, {10, false}};
    for (const Case& c : cases)
    {
        SerializedFileWriter::Settings settings;
        // The writer is not asked for versions 1 and 10. Those cases start from a version 9 file
        // and get their number from the patch below, so the version word is what makes them fail.
        settings.version = c.version <= 9 && c.version != 1 ? c.version : 9;
        MemoryFile file{OneRawObjectFile(settings)};
        PutBE32(file.bytes, 8, c.version);
        LogCapture log;
        // The built-in option keeps the engine version check out of the way, as files before
        // version 7 have no engine version to compare.
        EXPECT_EQ(c.opens, file.Open(kSerializedFileBuiltinResources)) << "version " << c.version;
        if (!c.opens)
        {
            EXPECT_EQ(0u, log.Count()) << "header failures are silent";
        }
    }
}

TEST_F(SerializeTest, DamagedHeadersFailSilently)
{
    struct Case
    {
        const char* what;
        void (*damage)(std::vector<uint8_t>& bytes);
    };
    // Each case breaks one rule of the 20-byte header. The values sit close to the limits: 19
    // bytes is one short of a header, size + 1 is the first offset past the end, and a metadata
    // size equal to the whole file leaves no room for the header itself.
    const Case cases[] = {
        {"19 bytes", [](std::vector<uint8_t>& b) { b.resize(19); }},
        {"metadata size all ones", [](std::vector<uint8_t>& b) { PutBE32(b, 0, 0xFFFFFFFFu); }},
        {"data offset past the end", [](std::vector<uint8_t>& b) { PutBE32(b, 12, uint32_t(b.size() + 1)); }},
        {"file size past the data", [](std::vector<uint8_t>& b) { PutBE32(b, 4, uint32_t(b.size() + 1)); }},
        {"metadata past the file", [](std::vector<uint8_t>& b) { PutBE32(b, 0, uint32_t(b.size())); }},
        {"endianness 2", [](std::vector<uint8_t>& b) { b[16] = 2; }},
    };
    for (const Case& c : cases)
    {
        MemoryFile file{OneRawObjectFile(SerializedFileWriter::Settings())};
        c.damage(file.bytes);
        LogCapture log;
        EXPECT_FALSE(file.Open()) << c.what;
        EXPECT_EQ(0u, log.Count()) << c.what;
    }

    // A data offset equal to the file size still passes the header.
    SerializedFileWriter empty;
    // The file holds no objects, so an empty data region at its very end is valid.
    MemoryFile file{Write(empty)};
    PutBE32(file.bytes, 12, uint32_t(file.bytes.size()));
    EXPECT_TRUE(file.Open());
}

TEST_F(SerializeTest, OlderVersionsKeepTheEndiannessByteInFrontOfTrailingMetadata)
{
    SerializedFileWriter::Settings settings;
    settings.version = 8;
    MemoryFile file{OneRawObjectFile(settings)};
    // In version 8 the metadata lies at the end of the file, so its first byte is found by
    // counting back from the end. A 100-byte file with 60 bytes of metadata has the endianness
    // byte at 40.
    const uint32_t metadataSize =
        uint32_t(file.bytes[0]) << 24 | uint32_t(file.bytes[1]) << 16 | uint32_t(file.bytes[2]) << 8 | file.bytes[3];
    EXPECT_EQ(0, file.bytes[file.bytes.size() - metadataSize]);
    ASSERT_TRUE(file.Open());
    // The value 2 is refused here just as it is at byte 16 of a version 9 header.
    file.bytes[file.bytes.size() - metadataSize] = 2;
    EXPECT_FALSE(file.Open());
}

TEST_F(SerializeTest, EngineVersionCheckAndItsEscapes)
{
    struct Case
    {
        const char* engineVersion;
        uint32_t typeTreeFlag;
        uint32_t options;
        bool withObject;
        bool opens;
    };
    // The part after a line break decides when there is one: a 1 there accepts any text before it,
    // while a 2 is refused even behind the matching version.
    const Case cases[] = {
        {"1.7.3r2", 0, 0, true, true},
        {"1.7.3r3", 0, 0, true, false},
        {"any text\n1", 0, 0, true, true},
        {"1.7.3r2\n2", 0, 0, true, false},
        {"1.7.3r3", 0, 0, false, true},                            // empty table skips the check
        {"1.7.3r3", 1, 0, true, true},                             // type trees turn the check off
        {"4.0.0", 0, kSerializedFileBuiltinResources, true, true}, // built-in resources load any version
    };
    for (const Case& c : cases)
    {
        SerializedFileWriter::Settings settings;
        settings.engineVersion = c.engineVersion;
        settings.typeTreeFlag = c.typeTreeFlag;
        SerializedFileWriter writer(settings);
        if (c.withObject)
            writer.AddRawObject(1, 4001, std::vector<uint8_t>(8, 0));
        MemoryFile file{Write(writer)};
        LogCapture log;
        EXPECT_EQ(c.opens, file.Open(c.options)) << c.engineVersion;
        // The message quotes the stored string whole, including a line break and the number after
        // it.
        const std::string mismatch = std::string("Invalid serialized file version. File: \"none\". Expected version: "
                                                 "1.7.3r2. Actual version: ") +
                                     c.engineVersion + ".";
        EXPECT_EQ(!c.opens, log.Contains(mismatch)) << c.engineVersion;
        EXPECT_EQ(!c.opens, log.Contains(kCorrupted)) << c.engineVersion;
        // The type-tree notice is a warning and not a failure: the case that logs it still opens.
        EXPECT_EQ(c.typeTreeFlag != 0, log.Contains("Serialized file contains typetrees but the target can't use "
                                                    "them. Will ignore typetrees."));
    }
}

TEST_F(SerializeTest, ForeignBuildTargetIsRefused)
{
    // Only the platform word differs from a file that opens. The word is read from the metadata,
    // so unlike a header failure this one is logged.
    SerializedFileWriter::Settings settings;
    settings.targetPlatform = 5;
    MemoryFile file{OneRawObjectFile(settings)};
    LogCapture log;
    EXPECT_FALSE(file.Open());
    EXPECT_TRUE(log.Contains("The file can not be loaded because it was created for another build target that is not "
                             "compatible with this platform.\nPlease make sure to build asset bundles using the build "
                             "target platform that it is used by.\nFile's Build target is: 5\n"));
    EXPECT_TRUE(log.Contains(kCorrupted));
    EXPECT_TRUE(file.file->GetObjectTable().empty()) << "nothing of a failed file stays usable";
}

TEST_F(SerializeTest, BigEndianFilesParseButAreRefusedWithAMessage)
{
    SerializedFileWriter::Settings settings;
    settings.bigEndianMetadata = true;
    MemoryFile file{OneRawObjectFile(settings)};
    LogCapture log;
    EXPECT_FALSE(file.Open());
    // A count of one also shows that the corrupted-file message is not added for this refusal.
    ASSERT_EQ(1u, log.Count()) << "the big-endian platform word 9 is read correctly, so only the refusal shows";
    EXPECT_EQ("The file 'none' is big-endian; this platform can only load little-endian serialized files.",
              log.Entries()[0].message);
    EXPECT_TRUE(file.file->GetObjectTable().empty());
}

TEST_F(SerializeTest, WidePathIDsMustFitInThirtyTwoBits)
{
    SerializedFileWriter::Settings settings;
    settings.widePathIDs = true;
    SerializedFileWriter writer(settings);
    writer.AddRawObject(5, 4001, std::vector<uint8_t>(4, 0));
    MemoryFile file{Write(writer)};
    ASSERT_TRUE(file.Open());
    EXPECT_TRUE(file.file->IsAvailable(5));

    // The id is little-endian and 8 bytes wide, so byte 4 is the lowest byte of its upper half.
    // Setting it to 1 adds 4294967296 to the 5, giving the 4294967301 of the message.
    file.bytes[kFirstEntryOffset + 4] = 1; // 0x0000000100000005
    LogCapture log;
    EXPECT_FALSE(file.Open());
    EXPECT_TRUE(log.Contains("The file 'none' holds the object path id 4294967301, which does not fit in 32 bits."));
    EXPECT_TRUE(log.Contains(kCorrupted));
}

TEST_F(SerializeTest, ClassID1012ReadsAs1011)
{
    // The id is written as 1012 and must be changed in both places it can be asked for, the lookup
    // by local id and the table entry.
    MemoryFile file{OneRawObjectFile(SerializedFileWriter::Settings(), 1012)};
    ASSERT_TRUE(file.Open());
    EXPECT_EQ(1011, file.file->GetClassIDForLocalID(1));
    EXPECT_EQ(1011, file.file->GetObjectTable()[0].typeID);
}

TEST_F(SerializeTest, ObjectsMustEndWithinTheData)
{
    MemoryFile file{OneRawObjectFile(SerializedFileWriter::Settings())};
    // With narrow ids the size is the third 4-byte word of an entry, at byte 52 of the file. The
    // check for 8 confirms the offset before it is patched.
    const size_t sizeField = kFirstEntryOffset + 8;
    ASSERT_EQ(8u, GetLE32(file.bytes, sizeField));
    EXPECT_TRUE(file.Open()) << "an object ending exactly at the end of the file";
    // The 8-byte object ends with the file, so a size of 9 runs over by a single byte.
    PutLE32(file.bytes, sizeField, 9);
    LogCapture log;
    EXPECT_FALSE(file.Open());
    EXPECT_TRUE(log.Contains(kCorrupted));
}

// Cutting a small file anywhere (optionally with the header's sizes patched
// to the cut, so only the inner checks can notice) fails the open and
// leaves no object behind.
TEST_F(SerializeTest, TruncatedFilesFailAtEveryCutPoint)
{
    // The two versions cover both layouts: metadata right after the header in version 9 and at the
    // end of the file in version 8.
    for (uint32_t version : {9u, 8u})
    {
        SerTestAsset& a = *NewTestObject<SerTestAsset>();
        a.SetName("truncate me");
        a.m_Values = {1, 2};
        SerTestComponent& c = *NewTestObject<SerTestComponent>();
        c.m_Target = &a;
        SerializedFileWriter::Settings settings;
        settings.version = version;
        SerializedFileWriter writer(settings);
        writer.AddObject(1, a);
        writer.AddObject(2, c);
        ExternalReference external;
        external.pathName = "other";
        writer.AddExternal(external);
        const std::vector<uint8_t> whole = Write(writer);

        for (size_t cut = 0; cut < whole.size(); cut++)
        {
            for (bool patchSizes : {false, true})
            {
                MemoryFile file{std::vector<uint8_t>(whole.begin(), whole.begin() + cut)};
                // Below 20 bytes there is no full header to patch, and cut - 20 would wrap around
                // as an unsigned value. Such cuts are simply tried twice unpatched.
                if (patchSizes && cut >= 20)
                {
                    PutBE32(file.bytes, 4, uint32_t(cut));
                    if (version < 9)
                    {
                        // Keep the metadata region inside the cut file.
                        const uint32_t metadataSize =
                            uint32_t(whole[0]) << 24 | uint32_t(whole[1]) << 16 | uint32_t(whole[2]) << 8 | whole[3];
                        // With 60 bytes of metadata, a cut at 150 keeps 60, while a cut at 50
                        // lowers it to 30, all that is left behind the header. Otherwise the
                        // header check would fail first and the parser would not be reached.
                        PutBE32(file.bytes, 0, std::min<uint32_t>(metadataSize, uint32_t(cut) - 20));
                    }
                }
                LogCapture log;
                EXPECT_FALSE(file.Open()) << "version " << version << " cut at " << cut;
                EXPECT_TRUE(file.file->GetObjectTable().empty()) << "version " << version << " cut at " << cut;
                std::vector<int> ids;
                file.file->GetAllLocalIDs(ids);
                EXPECT_TRUE(ids.empty());
            }
        }
    }
}

TEST_F(SerializeTest, CorruptMetadataCountsFailTheParse)
{
    struct Case
    {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    const size_t countOffset = kFirstEntryOffset - 4;
    // One narrow entry takes 20 bytes, so the external count follows at 64, directly behind the
    // only object.
    const size_t externalCountOffset = kFirstEntryOffset + 20;
    // The negative values have the top bit set. The huge object count is 268435456, and at 20
    // bytes an entry it would need 5368709120 bytes, more than 32 bits can express, so a size
    // check done in 32 bits could be fooled.
    const Case cases[] = {{"negative object count", countOffset, 0xFFFFFFFFu},
                          {"huge object count", countOffset, 0x10000000u},
                          {"object count one too many", countOffset, 2},
                          {"negative external count", externalCountOffset, 0x80000000u},
                          {"huge external count", externalCountOffset, 0x7FFFFFFFu}};
    for (const Case& c : cases)
    {
        MemoryFile file{OneRawObjectFile(SerializedFileWriter::Settings())};
        // Reading the old value first proves that the offset points at the right count: 1 object,
        // 0 externals. The names are compared as std::string because comparing the raw pointers
        // would not compare the text.
        ASSERT_EQ(c.what == std::string("negative external count") || c.what == std::string("huge external count") ? 0u
                                                                                                                   : 1u,
                  GetLE32(file.bytes, c.offset))
            << c.what;
        PutLE32(file.bytes, c.offset, c.value);
        LogCapture log;
        EXPECT_FALSE(file.Open()) << c.what;
        EXPECT_TRUE(log.Contains(kCorrupted)) << c.what;
    }
}

// Found by fuzzing: an empty metadata block reached the string reader as null pointers.
TEST_F(SerializeTest, EmptyMetadataBlockFailsTheParse)
{
    MemoryFile file{OneRawObjectFile(SerializedFileWriter::Settings())};
    // A size of zero gets through the header checks, which would have failed silently; the logged
    // message shows that the parse refused it.
    PutBE32(file.bytes, 0, 0);
    LogCapture log;
    EXPECT_FALSE(file.Open());
    EXPECT_TRUE(log.Contains(kCorrupted));
}

TEST_F(SerializeTest, CorruptObjectDataGivesNoObject)
{
    Bytes bytes;
    bytes.I32(0x7FFFFFF0).Text("name"); // a name length far past the object's bytes
    SerializedFileWriter writer;
    // The object is added raw because the writer could not produce such a length from a real
    // object. The table entry is correct, so the file opens and the damage shows up only in
    // ReadObject.
    writer.AddRawObject(1, SerTestAsset::kClassIDStatic, bytes.data);
    MemoryFile file{Write(writer)};
    ASSERT_TRUE(file.Open());
    LogCapture log;
    Object* object = nullptr;
    file.file->ReadObject(1, 6002, kCreateObjectDefault, true, object);
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(nullptr, FindObjectByInstanceID(6002)) << "the half-read object must be gone";
    EXPECT_TRUE(log.Contains("Failed to read object 1 of file 'none' because it is corrupted."));
    EXPECT_TRUE(log.ContainsPrefix("The file 'none' is corrupted! Remove it and launch orvex again!"));
}

TEST_F(SerializeTest, SizeMismatchIsReportedAndTheObjectKept)
{
    // A real component is written first to get valid bytes. Its entry gives the start and size of
    // those bytes within the file, and they are copied out and lengthened by 4 zeros, from 20 to
    // 24.
    SerTestComponent& component = *NewTestObject<SerTestComponent>();
    component.m_Speed = 3.0f;
    SerializedFileWriter inner;
    inner.AddObject(1, component);
    MemoryFile source{Write(inner)};
    ASSERT_TRUE(source.Open());
    const ObjectTableEntry entry = source.file->GetObjectTable()[0];
    std::vector<uint8_t> longer(source.bytes.begin() + entry.byteStart,
                                source.bytes.begin() + entry.byteStart + entry.byteSize);
    longer.resize(longer.size() + 4, 0);

    SerializedFileWriter writer;
    writer.AddRawObject(1, SerTestComponent::kClassIDStatic, longer);
    MemoryFile file{Write(writer)};
    ASSERT_TRUE(file.Open());
    LogCapture log;
    Object* object = nullptr;
    file.file->ReadObject(1, 6004, kCreateObjectDefault, false, object);
    ASSERT_NE(nullptr, object);
    // The extra bytes lie behind the last field, so the values read before them are still right.
    EXPECT_EQ(3.0f, static_cast<SerTestComponent*>(object)->m_Speed);
    EXPECT_TRUE(log.Contains("Mismatched serialization in the builtin class 'SerTestComponent'. (Read 20 bytes but "
                             "expected 24 bytes)"));
    DeleteObjectNowSkipPersistence(object);
}

TEST_F(SerializeTest, TableQueriesDestroyedEntriesAndUnproducibleClasses)
{
    SerializedFileWriter writer;
    // Entries 1, 4 and 6 are ordinary, 2 and 5 have a class that cannot be created, and 3 is
    // marked destroyed by the last argument. The zero contents do not matter, as only ids 2, 3 and
    // 99 are passed to ReadObject.
    writer.AddRawObject(1, 4001, std::vector<uint8_t>(28, 0));
    writer.AddRawObject(2, 3999, std::vector<uint8_t>(4, 0)); // no such class
    writer.AddRawObject(3, 4001, std::vector<uint8_t>(28, 0), true);
    // Classes alternating with an unproducible one.
    writer.AddRawObject(4, 4001, std::vector<uint8_t>(28, 0));
    writer.AddRawObject(5, 3999, std::vector<uint8_t>(4, 0));
    writer.AddRawObject(6, 4001, std::vector<uint8_t>(28, 0));
    MemoryFile file{Write(writer)};
    ASSERT_TRUE(file.Open());
    std::vector<int> ids;
    file.file->GetAllLocalIDs(ids);
    // The list leaves out destroyed entries and those of unknown classes. IsAvailable is less
    // strict: entry 2 counts as available although no object can be made from it.
    EXPECT_EQ((std::vector<int>{1, 4, 6}), ids);
    EXPECT_TRUE(file.file->IsAvailable(2));
    EXPECT_FALSE(file.file->IsAvailable(3));

    LogCapture log;
    Object* object = nullptr;
    file.file->ReadObject(2, 6010, kCreateObjectDefault, true, object);
    EXPECT_EQ(nullptr, object);
    EXPECT_TRUE(log.Contains("Could not produce class with ID 3999"));

    SerTestAsset& existing = *NewTestObject<SerTestAsset>();
    existing.m_Int = 42;
    // ReadObject leaves the pointer as it was when the entry is absent or destroyed. A caller that
    // wants to notice this must set it to null beforehand, as is done with none below.
    Object* given = &existing;
    file.file->ReadObject(3, 6012, kCreateObjectDefault, true, given);
    file.file->ReadObject(99, 6012, kCreateObjectDefault, true, given);
    EXPECT_EQ(&existing, given);
    EXPECT_EQ(42, existing.m_Int) << "absent or destroyed entries leave the object alone";
    Object* none = nullptr;
    file.file->ReadObject(99, 6014, kCreateObjectDefault, true, none);
    EXPECT_EQ(nullptr, none);

    EXPECT_TRUE(file.file->MarkDestroyed(1));
    EXPECT_FALSE(file.file->IsAvailable(1));
    // Id 7 is one past the last entry and is not in the table, so there is nothing to mark.
    EXPECT_FALSE(file.file->MarkDestroyed(7));
    EXPECT_FALSE(file.file->IsAvailable(7));
    EXPECT_FALSE(file.file->IsAvailable(99));
}

TEST_F(SerializeTest, BuiltinResourceObjectsComeOutFullyHidden)
{
    SerTestAsset& asset = *NewTestObject<SerTestAsset>();
    SerializedFileWriter writer;
    writer.AddObject(1, asset);
    MemoryFile file{Write(writer)};
    ASSERT_TRUE(file.Open(kSerializedFileBuiltinResources));
    // Opening with the built-in option alone also turns on kSerializedFileAlwaysSet.
    EXPECT_EQ(kSerializedFileBuiltinResources | kSerializedFileAlwaysSet, file.file->GetOptions());
    Object* object = nullptr;
    file.file->ReadObject(1, 6020, kCreateObjectDefault, true, object);
    ASSERT_NE(nullptr, object);
    // 0xF means that all four low bits of the hide flags are set.
    EXPECT_EQ(0xF, object->GetHideFlags());
    DeleteObjectNowSkipPersistence(object);
}

TEST_F(SerializeTest, ObjectsReadInAnyOrderEachGetTheirOwnEntry)
{
    // Local id 2 is listed twice: the first listed is the one read, whatever was read before it.
    const struct
    {
        int localID;
        int value;
    } written[] = {{1, 10}, {2, 20}, {2, 21}, {3, 30}, {5, 50}};
    SerializedFileWriter writer;
    for (const auto& w : written)
    {
        SerTestAsset& asset = *NewTestObject<SerTestAsset>();
        asset.m_Int = w.value;
        writer.AddObject(w.localID, asset);
    }
    MemoryFile memory(Write(writer));
    ASSERT_TRUE(memory.Open());

    // The orders go up, go down, repeat ids and jump around, so a lookup that depends on the
    // previous read would return a wrong value. After 5, for instance, reading 1 must still give
    // 10.
    const std::vector<std::vector<int>> orders = {{1, 2, 3, 5}, {5, 3, 2, 1}, {1, 1, 2, 2, 3}, {2, 5, 1, 3, 2}};
    const std::map<int, int> expected = {{1, 10}, {2, 20}, {3, 30}, {5, 50}};
    for (const std::vector<int>& order : orders)
    {
        for (int localID : order)
        {
            Object* object = nullptr;
            // Instance id 0 is passed because the same entries are loaded many times, and each
            // object is deleted before the next read.
            memory.file->ReadObject(localID, 0, kCreateObjectDefault, false, object);
            ASSERT_NE(nullptr, object) << "local id " << localID;
            EXPECT_EQ(expected.at(localID), static_cast<SerTestAsset*>(object)->m_Int)
                << "local id " << localID << " read another entry's bytes";
            DeleteObjectNowSkipPersistence(object);
        }
        Object* missing = nullptr;
        // Id 4 falls in the gap between 3 and 5, so a search that settles on a neighbour would
        // return an object here.
        memory.file->ReadObject(4, 0, kCreateObjectDefault, false, missing);
        EXPECT_EQ(nullptr, missing) << "no entry for local id 4";
    }
}
