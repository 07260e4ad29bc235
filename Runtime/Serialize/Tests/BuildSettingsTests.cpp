/*
 * Checks how build settings are stored by passing them through serialized files built in memory.
 * ReadRaw wraps raw object bytes in a one-object file, loads them and wakes the result, while
 * WriteRaw writes an object to such a file and cuts its bytes back out. GoldenStream holds a
 * hand-built stream that pins the byte layout in both directions. The remaining tests cover values
 * derived from the stored fields, the manager slot and the type tree. Tests own the objects they
 * create or read, and delete them explicitly.
 */
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/BuildSettings.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Tests/SerializeTestFixture.h"

using namespace SerializeTests;

namespace
{
class BuildSettingsTest : public SerializeTest
{
protected:
    void SetUp() override
    {
        SerializeTest::SetUp();
        // SetUp runs before each test of the fixture, so registration is skipped once the class id
        // already has type information.
        if (Object::ClassIDToRTTI(ClassID(BuildSettings)) == nullptr)
            BuildSettings::RegisterClass();
    }

    static BuildSettings& NewSettings()
    {
        return *static_cast<BuildSettings*>(
            Object::CreateObjectOfClass(ClassID(BuildSettings), 0, kMemBaseObject, kCreateObjectDefault));
    }

    // Reads one object of the given bytes as build settings and wakes it.
    static BuildSettings* ReadRaw(const std::vector<uint8_t>& objectBytes, int instanceID)
    {
        SerializedFileWriter writer;
        // The local id 1 given here has to match the one passed to ReadObject below.
        writer.AddRawObject(1, ClassID(BuildSettings), objectBytes);
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(writer.WriteToBuffer(bytes));
        uint8_t* block = bytes.data();
        // Declared after the byte buffer, so it is destroyed first and never outlives the memory
        // it was opened on.
        SerializedFile file;
        EXPECT_TRUE(file.OpenMemory(&block, bytes.size(), 0, 0));
        Object* object = nullptr;
        file.ReadObject(1, instanceID, kCreateObjectDefault, true, object);
        auto* settings = dynamic_cast<BuildSettings*>(object);
        // A failed read or a wrong type leaves null here, which is returned for the caller's
        // ASSERT_NE to catch.
        if (settings != nullptr)
            settings->AwakeAfterLoad(kDidLoadFromDisk);
        return settings;
    }

    static std::vector<uint8_t> WriteRaw(BuildSettings& settings)
    {
        SerializedFileWriter writer;
        writer.AddObject(1, settings);
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(writer.WriteToBuffer(bytes));
        uint8_t* block = bytes.data();
        SerializedFile file;
        EXPECT_TRUE(file.OpenMemory(&block, bytes.size(), 0, 0));
        // The file holds a single object, so entry 0 is the one just added. Its byteStart counts
        // from the start of the whole buffer, so the slice leaves out the surrounding file data.
        const ObjectTableEntry entry = file.GetObjectTable()[0];
        return std::vector<uint8_t>(bytes.begin() + entry.byteStart, bytes.begin() + entry.byteStart + entry.byteSize);
    }
};

// No levels, every switch flipped from its default, version "1.7.3", two hashes.
Bytes GoldenStream()
{
    // The parts add up to 60 bytes: 4 for the level count, 15 switches padded to 16, 4 + 5 padded
    // to 12 for the version, 4 + 3 padded to 8 for the token, and 4 + 2 * 8 for the hashes.
    Bytes b;
    b.I32(0);
    // Entry i matches child i + 1 of the type tree, because child 0 is the level list. So entry 7
    // is hasShadows, entry 11 enableDynamicBatching and entry 14 hasOculusPlugin.
    const uint8_t switches[15] = {0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    for (uint8_t s : switches)
        b.U8(s);
    b.Pad4();
    b.I32(5).Text("1.7.3").Pad4();
    b.I32(3).Text("tok").Pad4();
    // Key 114 comes before key 1 on purpose, so a reader that sorted by key would be noticed. The
    // first hash does not fit a signed 32-bit value, hence the cast here and the unsigned
    // comparison in the test.
    b.I32(2).I32(114).I32(int32_t(0xCAFEBABE)).I32(1).I32(7);
    return b;
}
} // namespace

TEST_F(BuildSettingsTest, ByteLayoutMatchesTheStoredFormatBothWays)
{
    LogCapture log;
    BuildSettings* read = ReadRaw(GoldenStream().data, 7402);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(0u, log.Count()) << (log.Count() ? log.Entries()[0].message : "");
    EXPECT_FALSE(read->hasRenderTexture);
    EXPECT_FALSE(read->hasShadows);
    EXPECT_FALSE(read->hasSoftShadows);
    EXPECT_FALSE(read->hasLocalLightShadows);
    EXPECT_FALSE(read->enableDynamicBatching);
    EXPECT_FALSE(read->usesOnMouseEvents);
    EXPECT_TRUE(read->hasOculusPlugin);
    EXPECT_EQ("1.7.3", read->m_Version);
    EXPECT_EQ(VersionStringToNumber("1.7.3"), read->GetVersionNumber());
    EXPECT_EQ("tok", read->m_AuthToken);
    const std::vector<std::pair<int32_t, uint32_t>> hashes = {{114, 0xCAFEBABEu}, {1, 7u}};
    EXPECT_EQ(hashes, read->runtimeClassHashes.entries) << "file order, not key order";

    // Written back, the stream is the same bytes (the reserved switches included).
    read->levels.clear();
    EXPECT_EQ(GoldenStream().data, WriteRaw(*read));
    DeleteObjectNowSkipPersistence(read);
}

TEST_F(BuildSettingsTest, DefaultsRoundTripAndDeriveLevelFileNames)
{
    BuildSettings& settings = NewSettings();
    EXPECT_EQ("1.6.0", settings.m_Version);
    EXPECT_EQ(VersionStringToNumber("1.6.0"), settings.GetVersionNumber());
    settings.levels = {"Assets/Intro.unity", "Assets/World1.unity", "Assets/World2.unity"};
    // The settings are still alive during the read, so the copy is loaded under its own instance
    // id.
    BuildSettings* read = ReadRaw(WriteRaw(settings), 7404);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(settings.levels, read->levels);
    EXPECT_TRUE(read->hasRenderTexture && read->hasShadows && read->hasSoftShadows && read->hasLocalLightShadows &&
                read->enableDynamicBatching && read->usesOnMouseEvents);
    EXPECT_FALSE(read->hasOculusPlugin);
    EXPECT_EQ(3, read->GetLevelCount());
    // The first level lives in mainData and later ones are numbered from zero, so index 2 gives
    // level1. Indices 3 and -1 lie just outside the three levels and give an empty string.
    EXPECT_EQ("mainData", read->GetLevelFileName(0));
    EXPECT_EQ("level0", read->GetLevelFileName(1));
    EXPECT_EQ("level1", read->GetLevelFileName(2));
    EXPECT_EQ("", read->GetLevelFileName(3));
    EXPECT_EQ("", read->GetLevelFileName(-1));
    // The level name is the path without folder and extension: Assets/World2.unity becomes World2.
    EXPECT_EQ("World2", read->GetLevelName(2));
    EXPECT_EQ("", read->GetLevelName(3));
    DeleteObjectNowSkipPersistence(read);
    DeleteObjectNowSkipPersistence(&settings);
}

TEST_F(BuildSettingsTest, LevelLookupByName)
{
    BuildSettings& settings = NewSettings();
    settings.levels = {"Assets/Intro.unity", "Assets/World1.unity", "Assets/world1.scene", "Assets/World2.unity"};
    // Woken by hand, since these settings do not pass through ReadRaw.
    settings.AwakeAfterLoad(kDidLoadFromDisk);
    // Matching ignores case and compares bare names, so a leading folder or an extension in the
    // query finds nothing. Entries 1 and 2 both reduce to the same name when case is ignored, and
    // the lower index wins.
    const struct
    {
        const char* name;
        int index;
    } cases[] = {{"world1", 1},        {"WORLD1", 1},         {"World2", 3}, {"Intro", 0},
                 {"World1.unity", -1}, {"Assets/World1", -1}, {"", -1},      {"Missing", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.index, settings.GetLevelIndex(c.name)) << c.name;
    DeleteObjectNowSkipPersistence(&settings);
}

TEST_F(BuildSettingsTest, NoLevelsStillMeansOneLevelInMainData)
{
    BuildSettings& settings = NewSettings();
    settings.AwakeAfterLoad(kDidLoadFromDisk);
    // An empty list counts as one level, which has a file but no name. Index 1 is therefore
    // already out of range.
    EXPECT_EQ(1, settings.GetLevelCount());
    EXPECT_EQ("mainData", settings.GetLevelFileName(0));
    EXPECT_EQ("", settings.GetLevelName(0));
    EXPECT_EQ("", settings.GetLevelFileName(1));
    DeleteObjectNowSkipPersistence(&settings);
}

TEST_F(BuildSettingsTest, UnparsableVersionStillLoads)
{
    for (const char* version : {"", "not a version"})
    {
        BuildSettings& settings = NewSettings();
        settings.m_Version = version;
        BuildSettings* read = ReadRaw(WriteRaw(settings), 7406);
        ASSERT_NE(nullptr, read) << version;
        EXPECT_EQ(version, read->m_Version);
        // The number only has to agree with what VersionStringToNumber gives for the same text;
        // the text itself must survive unchanged.
        EXPECT_EQ(VersionStringToNumber(version), read->GetVersionNumber());
        // Deleted within the loop because the next pass reads under the same instance id.
        DeleteObjectNowSkipPersistence(read);
        DeleteObjectNowSkipPersistence(&settings);
    }
}

TEST_F(BuildSettingsTest, LivesInItsManagerSlot)
{
    EXPECT_EQ(nullptr, GetBuildSettingsIfLoaded());
    BuildSettings& settings = NewSettings();
    SetGameManager(kBuildSettings, &settings);
    EXPECT_EQ(&settings, GetBuildSettingsIfLoaded());
    EXPECT_EQ(&settings, &GetBuildSettings());
    // The slot is emptied before the object is deleted, otherwise it would keep pointing at freed
    // memory.
    SetGameManager(kBuildSettings, nullptr);
    DeleteObjectNowSkipPersistence(&settings);
}

TEST_F(BuildSettingsTest, TypeTreeDescribesTheFieldsInStreamOrder)
{
    BuildSettings& settings = NewSettings();
    TypeTree root;
    TypeTreeBuilder builder(root, 0);
    settings.TransferTypeTree(builder);
    EXPECT_EQ("BuildSettings", root.m_Type);
    EXPECT_EQ(2, root.m_Version);
    // One level list, fifteen switches, then version, token and hashes: 1 + 15 + 3 = 19. A field
    // added to the transfer changes this count and the indices below.
    ASSERT_EQ(19u, root.m_Children.size());
    EXPECT_EQ("levels", root.m_Children[0]->m_Name);
    EXPECT_EQ("vector", root.m_Children[0]->m_Type);
    for (size_t i = 1; i <= 15; i++)
        EXPECT_EQ("bool", root.m_Children[i]->m_Type) << i;
    EXPECT_EQ("hasRenderTexture", root.m_Children[1]->m_Name);
    EXPECT_EQ("hasShadows", root.m_Children[8]->m_Name);
    EXPECT_EQ("enableDynamicBatching", root.m_Children[12]->m_Name);
    EXPECT_EQ("usesOnMouseEvents", root.m_Children[14]->m_Name);
    EXPECT_EQ("hasOculusPlugin", root.m_Children[15]->m_Name);
    EXPECT_EQ("m_Version", root.m_Children[16]->m_Name);
    EXPECT_EQ("string", root.m_Children[16]->m_Type);
    EXPECT_EQ("m_AuthToken", root.m_Children[17]->m_Name);
    const TypeTree& hashes = *root.m_Children[18];
    EXPECT_EQ("runtimeClassHashes", hashes.m_Name);
    EXPECT_EQ("map", hashes.m_Type);
    ASSERT_EQ(1u, hashes.m_Children.size());
    ASSERT_EQ(2u, hashes.m_Children[0]->m_Children.size());
    // The map has one child, which has two of its own; the second describes a key and hash pair.
    const TypeTree& pair = *hashes.m_Children[0]->m_Children[1];
    EXPECT_EQ("pair", pair.m_Type);
    ASSERT_EQ(2u, pair.m_Children.size());
    EXPECT_EQ("int", pair.m_Children[0]->m_Type);
    EXPECT_EQ("unsigned int", pair.m_Children[1]->m_Type);
    DeleteObjectNowSkipPersistence(&settings);
}
