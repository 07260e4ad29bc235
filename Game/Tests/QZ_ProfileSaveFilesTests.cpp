/*
 * Checks how profiles and the shared meta data go to disk and come back, including damaged copies,
 * failed writes and a process killed in mid-save. Each slot and the meta data have two copies: a
 * save writes copy 0 and then copy 1, and a start reads copy 1 when copy 0 cannot be used. Most
 * tests prepare files with one start of the game world, change them, start again on the same
 * folder and compare the record, the log and the bytes. SaveGame only asks for a save, which
 * SaveIfNeeded then carries out. The kill tests run this program again as a child and learn
 * through a pipe which saves it finished.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <clocale>
#include <locale.h>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/ProfileTables.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "Game/Tests/ProfileTestSupport.h"
#include "Host/ScriptRuntime/Convert.h"
#include "Host/ScriptRuntime/Rijndael.h"
#include "Host/ScriptRuntime/XmlDocument.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"

using ProfileTesting::FixturePath;
using ProfileTesting::ReadFileBytes;
using ProfileTesting::WriteFileBytes;

namespace ProfileSaveFilesTestsDetail
{
// Mixes characters of several UTF-8 bytes with the markup characters < & >, so both the encoding
// and the escaping of a name have to survive the round trip.
const char* const kGoldenName = "Zo\xC3\xAB <&> \xE7\x94\xBB\xE5\xAE\xB6";

// Ends each entry with a line break, so a searched phrase cannot match by accident across two log
// entries.
std::string JoinedLog(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

// The document with the line of the element taken out, or with that line replaced.
std::string WithLine(const std::string& document, const std::string& element, const std::string& replacement)
{
    // Finds the first line indented by two spaces whose element name begins with the given text.
    // It is a prefix match, so a shorter name would also find a longer one that stands earlier.
    const size_t at = document.find("  <" + element);
    // Returns text that is no XML, so a mistyped element name cannot let a case run on an
    // unchanged document.
    if (at == std::string::npos)
        return "missing element " + element;
    const size_t end = document.find('\n', at);
    // A replacement carries no line break, so the old one is kept. For a removal the break goes
    // too, otherwise an empty line would be left behind.
    return document.substr(0, at) + replacement + document.substr(end + (replacement.empty() ? 1 : 0));
}

// Base64 cipher text of the bytes under the default key, without padding
// (the bytes are whole blocks) or with it.
std::string EncipheredText(const std::string& bytes, ScriptRuntime::PaddingMode padding)
{
    ScriptRuntime::Ref<ScriptRuntime::RijndaelManaged> rijndael = ScriptRuntime::RijndaelManaged::Create();
    rijndael->SetKey(ProfileTables::kDefaultSaveFileKey);
    // With None the caller must supply whole blocks of 16 bytes; with PKCS7 the cipher fills the
    // last block itself.
    rijndael->set_Padding(padding);
    return ScriptRuntime::Convert::ToBase64(rijndael->CreateEncryptor()->Transform(bytes));
}

// Only the content of the root element is enciphered. The root's own name stays readable around
// the Base64 text.
std::string EncipheredDocument(const std::string& root, const std::string& text)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<" + root + ">" + text + "</" + root + ">";
}
} // namespace ProfileSaveFilesTestsDetail
using namespace ProfileSaveFilesTestsDetail;

// Compares with stored golden files byte for byte, so any change in the order, format or escaping
// of the rows shows up here, even one that still reads back correctly.
TEST(QZ_ProfileSaveFilesTests, AProfileInEveryRowIsWrittenAsItsGoldenFilesAndReadBackWhole)
{
    ProfileTesting::ProfileFolder folder;
    QZ_ProfileManager& pm = *folder.Start().profile;
    ProfileTesting::FillEveryRow(pm.Profile(2), kGoldenName);
    // The screen rows are the settings in use: full screen, as the row holds.
    QZ_ConfigurationManager::GetInstance().SetFullScreen(true);
    for (const bool encipher : {false, true})
    {
        SCOPED_TRACE(encipher ? "enciphered" : "plain");
        const std::string golden =
            ReadFileBytes(FixturePath(encipher ? "profile-enciphered.xml" : "profile-plain.xml"));
        ASSERT_FALSE(golden.empty());
        pm.EncryptData = encipher;
        ASSERT_TRUE(pm.WriteProfile(2, 0));
        EXPECT_EQ(ReadFileBytes(folder.ProfileFile(2, 0)), golden);

        // The bytes of slot 2 are read as slot 3, which leaves two records in memory to compare
        // field by field.
        WriteFileBytes(folder.ProfileFile(3, 0), golden);
        bool corrupted = true;
        // LoadProfile answers true for a copy it refuses, so false is the good result.
        EXPECT_FALSE(pm.LoadProfile(3, 0, corrupted, false));
        EXPECT_EQ(ProfileTesting::RecordDifferences(pm.Profile(2), pm.Profile(3)), "");
        // Writing the record just read closes the circle: a value altered slightly by reading
        // would change the bytes here.
        ASSERT_TRUE(pm.WriteProfile(3, 0));
        EXPECT_EQ(ReadFileBytes(folder.ProfileFile(3, 0)), golden) << "written again, the bytes changed";

        // A save writes both copies, each the golden bytes.
        for (int copy : {0, 1})
            WriteFileBytes(folder.ProfileFile(2, copy), "stale");
        // Both copies were planted with stale text, so a copy that the save passes over is found
        // by its content.
        pm.SaveGame(2);
        pm.SaveIfNeeded();
        for (int copy : {0, 1})
            EXPECT_EQ(ReadFileBytes(folder.ProfileFile(2, copy)), golden) << "copy " << copy << " of a save";
    }
    // Building the enciphered copy in memory gives what enciphering the plain file gives.
    const std::string plainPath = folder.Join("plain.xml");
    WriteFileBytes(plainPath, ReadFileBytes(FixturePath("profile-plain.xml")));
    // Replaces the file in place, so the same path holds the enciphered form afterwards.
    pm.EncryptXML(Game::Text(plainPath));
    EXPECT_EQ(ReadFileBytes(plainPath), ReadFileBytes(FixturePath("profile-enciphered.xml")));
    // DecryptXML is also given the plain file, and must return the same document for both forms.
    EXPECT_EQ(Game::Utf8(pm.DecryptXML(Game::Text(plainPath))),
              Game::Utf8(pm.DecryptXML(Game::Text(FixturePath("profile-plain.xml")))));

    // Without deciphering, an enciphered copy has none of the rows a copy needs.
    pm.DecryptData = false;
    bool corrupted = false;
    // The last pass of the loop left an enciphered copy in slot 3. Read as it stands, it is
    // refused and the slot is marked corrupted.
    EXPECT_TRUE(pm.LoadProfile(3, 0, corrupted, false));
    EXPECT_TRUE(pm.Profile(3).isCorrupted);
}

// Writes the meta data with one set of values, switches the settings to others, reads the file and
// expects the first set again.
TEST(QZ_ProfileSaveFilesTests, TheMetaDataIsWrittenAsItsGoldenFilesAndReadBack)
{
    ProfileTesting::ProfileFolder folder;
    GameTesting::GameWorld& world = folder.Start();
    QZ_ProfileManager& pm = *world.profile;
    // Moves these settings between two states that differ in every one of them. True is the state
    // held in the golden files; false makes sure a later load has something to change.
    auto setState = [&](bool on)
    {
        pm.selectedProfile = on ? 2 : 0;
        world.text->SetSelectedLanguage(on ? Language::French : Language::English);
        world.world->SetHasPromptedRateApplication(on);
        world.text->SetHasUnlockedInternetLanguage(on);
        pm.unlockedOldSongs = on;
        pm.hasSelectedDefaultLanguage = on;
    };
    for (const bool encipher : {false, true})
    {
        SCOPED_TRACE(encipher ? "enciphered" : "plain");
        const std::string golden = ReadFileBytes(FixturePath(encipher ? "meta-enciphered.xml" : "meta-plain.xml"));
        ASSERT_FALSE(golden.empty());
        setState(true);
        pm.EncryptData = encipher;
        ASSERT_TRUE(pm.SaveMetaProfileData(0));
        EXPECT_EQ(ReadFileBytes(folder.MetaFile(0)), golden);
        // A save writes both copies, each the golden bytes.
        for (int copy : {0, 1})
            WriteFileBytes(folder.MetaFile(copy), "stale");
        // Without a copy number this only asks for the save; the form with a number, used above,
        // writes that copy at once and reports success.
        pm.SaveMetaProfileData();
        pm.SaveIfNeeded();
        for (int copy : {0, 1})
            EXPECT_EQ(ReadFileBytes(folder.MetaFile(copy)), golden) << "copy " << copy << " of a save";

        setState(false);
        // setState does not cover this field, so it is set by hand to something other than the
        // French that the load must bring.
        pm.defaultLanguge = Language::English;
        bool corrupted = true;
        pm.LoadMetaProfileData(0, corrupted);
        EXPECT_FALSE(corrupted);
        EXPECT_EQ(pm.selectedProfile, 2);
        EXPECT_EQ(world.text->GetSelectedLanguage(), Language::French);
        EXPECT_EQ(pm.defaultLanguge, Language::French);
        EXPECT_TRUE(world.world->GetHasPromptedRateApplication());
        EXPECT_TRUE(world.text->HasUnlockedInternetLanguage());
        EXPECT_TRUE(pm.unlockedOldSongs);
        EXPECT_TRUE(pm.hasSelectedDefaultLanguage);
        // Built again from the loaded settings, the document must equal the file, which shows that
        // reading lost nothing that is written.
        EXPECT_EQ(encipher ? pm.EncryptDocument(pm.BuildMetaDocument()) : pm.BuildMetaDocument(), golden);
    }
}

// Each row plants one kind of copy 0 beside a good copy 1. The name found after the start tells
// which copy was used, and the log tells why.
TEST(QZ_ProfileSaveFilesTests, ADamagedCopyIsRefusedWithItsReasonAndCopyOneIsRead)
{
    struct Case
    {
        const char* what;
        // Receives the whole plain document and the content of its root, and returns the bytes to
        // plant as copy 0. Rows with enciphered content use the second.
        std::function<std::string(const std::string& plain, const std::string& inner)> copy0;
        const char* reason; // empty: the copy is good
    };
    // The rows mark the line between damage and tolerance: without a voice volume the copy still
    // loads, without a time played it is refused. An empty trophy is a value, an empty level is
    // not a number.
    const Case cases[] = {
        {"no time played", [](const std::string& d, const std::string&) { return WithLine(d, "TimePlayed", ""); },
         "the element <TimePlayed> is missing"},
        {"no voice volume", [](const std::string& d, const std::string&) { return WithLine(d, "VoiceVolume", ""); },
         ""},
        {"an empty trophy",
         [](const std::string& d, const std::string&)
         { return WithLine(d, "DuvozovazTrophy", "  <DuvozovazTrophy />"); },
         ""},
        {"a name of spaces",
         [](const std::string& d, const std::string&) { return WithLine(d, "Name", "  <Name>   </Name>"); }, ""},
        {"an empty level", [](const std::string& d, const std::string&) { return WithLine(d, "Level", "  <Level />"); },
         "the value \"\" of <Level> does not read"},
        {"a decimal comma",
         [](const std::string& d, const std::string&)
         { return WithLine(d, "VoiceVolume", "  <VoiceVolume>0,75</VoiceVolume>"); },
         "the value \"0,75\" of <VoiceVolume> does not read"},
        {"an unknown language",
         [](const std::string& d, const std::string&)
         { return WithLine(d, "Language", "  <Language>Klingon</Language>"); },
         "the value \"Klingon\" of <Language> does not read"},
        {"an element inside a value",
         [](const std::string& d, const std::string&) { return WithLine(d, "Level", "  <Level><x/></Level>"); },
         "<Level> holds no text"},
        {"truncated", [](const std::string& d, const std::string&) { return d.substr(0, d.size() / 2); },
         "XmlException"},
        {"zero length", [](const std::string&, const std::string&) { return std::string(); },
         "XmlException: Root element is missing"},
        {"random bytes",
         [](const std::string&, const std::string&)
         {
             // The seed is fixed, so every run plants the same 300 bytes and a failure can be
             // repeated.
             std::mt19937 random(7);
             std::string bytes(300, '\0');
             for (char& c : bytes)
                 c = char(random());
             return bytes;
         },
         "XmlException"},
        {"an external entity",
         [](const std::string& d, const std::string&)
         {
             // The name refers to an entity declared here. The expected reason is the DTD itself,
             // so the copy must be refused before the entity is ever resolved.
             const std::string doctype = "<!DOCTYPE PlayerProfile [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>\n";
             std::string withEntity = WithLine(d, "Name", "  <Name>&xxe;</Name>");
             // Goes in after the first line because the XML declaration has to stay at the very
             // start of the document.
             return withEntity.insert(withEntity.find('\n') + 1, doctype);
         },
         "XmlException: DTD is prohibited in this document."},
        {"bad Base64",
         [](const std::string&, const std::string& inner)
         {
             std::string text = EncipheredText(inner, ScriptRuntime::PaddingMode::PKCS7);
             // Replaces one character and keeps the length, so the only thing wrong is a sign
             // outside the Base64 alphabet.
             text[text.size() / 2] = '!';
             return EncipheredDocument("PlayerProfile", text);
         },
         "FormatException"},
        {"bad padding",
         [](const std::string&, const std::string& inner)
         {
             // Fills up to whole blocks with at least 17 spaces: 100 bytes leave 4 over, so 28 are
             // added and 128 make 8 blocks. The last block is then filler alone.
             std::string blocks = inner + std::string(32 - inner.size() % 16, ' ');
             // PKCS7 ends with the number of filler bytes, from 1 to 16, so a final 0 can never be
             // valid.
             blocks.back() = '\0';
             return EncipheredDocument("PlayerProfile", EncipheredText(blocks, ScriptRuntime::PaddingMode::None));
         },
         "CryptographicException: Padding is invalid and cannot be removed."},
        {"deciphered bytes that are not UTF-8",
         [](const std::string&, const std::string& inner)
         {
             std::string bytes = inner;
             // The byte C3 opens a sequence of two bytes and an opening bracket cannot continue
             // it. Deciphering succeeds, and the fault is found only when the text is read.
             bytes.insert(bytes.find("</Name>"), "\xC3(");
             return EncipheredDocument("PlayerProfile", EncipheredText(bytes, ScriptRuntime::PaddingMode::PKCS7));
         },
         "XmlException: Invalid UTF-8"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProfileTesting::ProfileFolder folder;
        std::string plain;
        std::string inner;
        {
            // This start only prepares the material. The block ends the reference with it, because
            // Start is called again below and returns the manager of a new world.
            QZ_ProfileManager& pm = *folder.Start().profile;
            pm.EncryptData = false;
            ProfileTesting::FillEveryRow(pm.Profile(0), "One");
            // Copy 1 is written as "One" before the record becomes "Zero", so the two copies can
            // be told apart by name.
            ASSERT_TRUE(pm.WriteProfile(0, 1));
            ProfileTesting::FillEveryRow(pm.Profile(0), "Zero");
            plain = pm.BuildProfileDocument(0);
            ScriptRuntime::Ref<ScriptRuntime::XmlDocument> document = ScriptRuntime::New<ScriptRuntime::XmlDocument>();
            document->LoadUtf8(plain);
            inner = document->get_DocumentElement()->InnerXmlUtf8();
        }
        const std::string copy0 = c.copy0(plain, inner);
        WriteFileBytes(folder.ProfileFile(0, 0), copy0);
        const std::string copy1 = ReadFileBytes(folder.ProfileFile(0, 1));

        // The capture must exist before the start, since the copies are read, and refusals logged,
        // while the game starts.
        ScriptLogCapture log;
        QZ_ProfileManager& pm = *folder.Start().profile;
        const std::string logged = JoinedLog(log.Take());
        const QZ_Profile& slot = pm.Profile(0);
        const bool refused = *c.reason != '\0';
        // A refused copy gives way to "One" from copy 1. Otherwise copy 0 counts, and a name of
        // three spaces must come back as three spaces, not trimmed.
        EXPECT_EQ(Game::Utf8(slot.name), refused ? "One" : c.what == std::string("a name of spaces") ? "   " : "Zero");
        EXPECT_FALSE(slot.isEmpty);
        EXPECT_FALSE(slot.isCorrupted) << "copy 1 was good";
        const std::string refusal = "Refused profile 0 copy 0 (" + folder.ProfileFile(0, 0) + "): " + c.reason;
        if (refused)
        {
            EXPECT_NE(logged.find(refusal), std::string::npos) << logged;
            EXPECT_NE(logged.find("was read from copy 1"), std::string::npos) << logged;
        }
        else
            EXPECT_EQ(logged.find("Refused"), std::string::npos) << logged;
        // A start only reads: neither the damaged copy nor the good one may be changed until
        // something is saved.
        EXPECT_EQ(ReadFileBytes(folder.ProfileFile(0, 0)), copy0) << "reading changed the damaged copy";
        EXPECT_EQ(ReadFileBytes(folder.ProfileFile(0, 1)), copy1);
        if (std::string(c.what) == "no voice volume")
        {
            EXPECT_EQ(slot.voiceVolume, 1.0f) << "a missing voice volume reads as the reset's";
        }
        if (std::string(c.what) == "an empty trophy")
        {
            EXPECT_EQ(Game::Utf8(slot.DuvozovazTrophy), "");
        }
    }
}

// Covers the slots that cannot be rescued. Values read from a copy before its damage was noticed
// must not stay in the record.
TEST(QZ_ProfileSaveFilesTests, ASlotWithoutAGoodCopyHoldsNothingOfTheDamagedOnes)
{
    struct Case
    {
        const char* what;
        const char* copy0; // null: no file
        const char* copy1;
        bool empty;
        bool corrupted;
        const char* name;
    };
    // A marker in the table that is swapped for a real document below; any other text is written
    // as it stands.
    const std::string good = "good";
    // An empty string plants a file of zero length, whereas null plants no file. The first counts
    // as damage, the second as a slot never used, so only the first sets the corrupted mark.
    const Case cases[] = {
        {"copy 0 damaged, no copy 1", "<PlayerProfile><Name>Half", nullptr, true, true, ProfileTables::kEmptySlotName},
        {"both damaged", "<PlayerProfile><Name>Half", "", true, true, ProfileTables::kEmptySlotName},
        {"copy 0 good, copy 1 damaged", "good", "garbage", false, false, "Zero"},
        {"no files", nullptr, nullptr, true, false, ProfileTables::kEmptySlotName},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProfileTesting::ProfileFolder folder;
        std::string goodDocument;
        {
            QZ_ProfileManager& pm = *folder.Start().profile;
            ProfileTesting::FillEveryRow(pm.Profile(1), "Zero");
            // Built in memory without writing, so the folder receives no profile copy for slot 1
            // but those the row plants.
            goodDocument = pm.EncryptDocument(pm.BuildProfileDocument(1));
        }
        for (int copy = 0; copy < 2; ++copy)
        {
            const char* content = copy == 0 ? c.copy0 : c.copy1;
            if (content)
                WriteFileBytes(folder.ProfileFile(1, copy), content == good ? goodDocument : std::string(content));
        }
        ScriptLogCapture log;
        QZ_ProfileManager& pm = *folder.Start().profile;
        const std::string logged = JoinedLog(log.Take());
        const QZ_Profile& slot = pm.Profile(1);
        // A damaged slot is empty as well as corrupted, while one without files is empty only.
        EXPECT_EQ(slot.isEmpty, c.empty);
        EXPECT_EQ(slot.isCorrupted, c.corrupted);
        EXPECT_EQ(Game::Utf8(slot.name), c.name);
        if (c.corrupted)
        {
            EXPECT_EQ(slot.level, 0) << "a value of a damaged copy stayed";
            EXPECT_EQ(slot.happenedEvents->Count(), 0);
            EXPECT_NE(pm.selectedProfile, 1) << "a damaged slot was chosen";
        }
        // Null is tested first, because a null pointer may not be compared with a std::string.
        if (c.copy0 && c.copy0 == good)
        {
            EXPECT_EQ(logged.find("Refused profile 1 copy 1"), std::string::npos)
                << "copy 1 is not read after a good copy 0: " << logged;
        }
    }
}

// The meta data names the slot to select. A copy that names an impossible one must be refused as a
// whole, so that copy 1 decides instead of some default slot.
TEST(QZ_ProfileSaveFilesTests, ADamagedMetaCopyIsRefusedAndCopyOneChoosesTheSlot)
{
    struct Case
    {
        const char* what;
        const char* selected;
        const char* reason;
    };
    // 7 and -1 read as numbers but lie outside 0 to 4, while "two" fails earlier, when the number
    // is read. The reasons in the log differ accordingly.
    const Case cases[] = {
        {"slot 7", "7", "the selected slot 7 is not among slots 0 to 4"},
        {"slot -1", "-1", "the selected slot -1 is not among slots 0 to 4"},
        {"no number", "two", "the value \"two\" of <SelectedProfile> does not read"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProfileTesting::ProfileFolder folder;
        {
            QZ_ProfileManager& pm = *folder.Start().profile;
            pm.EncryptData = false;
            ProfileTesting::FillEveryRow(pm.Profile(3), "Three");
            // Both profile copies are good, so only the choice of the slot is under test.
            ASSERT_TRUE(pm.WriteProfile(3, 0) && pm.WriteProfile(3, 1));
            pm.selectedProfile = 3;
            ASSERT_TRUE(pm.SaveMetaProfileData(1));
            std::string damaged = pm.BuildMetaDocument();
            // The 19 characters are the 17 of the opening tag, the digit 3 and the next bracket,
            // which the replacement puts back. Including the bracket ties the match to a value of
            // exactly 3.
            damaged.replace(damaged.find("<SelectedProfile>3<"), 19,
                            std::string("<SelectedProfile>") + c.selected + "<");
            WriteFileBytes(folder.MetaFile(0), damaged);
        }
        const std::string meta0 = ReadFileBytes(folder.MetaFile(0));
        const std::string meta1 = ReadFileBytes(folder.MetaFile(1));
        ScriptLogCapture log;
        QZ_ProfileManager& pm = *folder.Start().profile;
        const std::string logged = JoinedLog(log.Take());
        EXPECT_EQ(pm.selectedProfile, 3) << "copy 1 chose slot 3";
        EXPECT_EQ(Game::Utf8(pm.GetCurrentProfileName()), "Three");
        EXPECT_NE(logged.find("Refused the profiles' meta data copy 0 (" + folder.MetaFile(0) + "): " + c.reason),
                  std::string::npos)
            << logged;
        EXPECT_EQ(ReadFileBytes(folder.MetaFile(0)), meta0);
        EXPECT_EQ(ReadFileBytes(folder.MetaFile(1)), meta1);
    }
}

namespace ProfileSaveFilesTestsDetail
{
// What can stand at a copy 0 instead of a good file.
struct CopyZeroCase
{
    const char* what;
    // A plain function pointer, so the entries below cannot capture anything and get all they need
    // from the path. It returns void, which the ASSERT macros inside them require.
    void (*plant)(const std::string& path);
    bool regular; // a file that is read (and refused), not passed over
};

void RemoveEntry(const std::string& path)
{
    // Takes away a file, a folder with its content or a link without touching the link's target,
    // and does nothing when the path is absent. Each entry can thus be planted over whatever
    // stands there.
    std::filesystem::remove_all(path);
}

// Used by the next test and by the test that kills a save at each step, which takes only the
// entries that are not regular files.
const CopyZeroCase kCopyZeroCases[] = {
    {"missing", [](const std::string& p) { RemoveEntry(p); }, false},
    {"a folder",
     [](const std::string& p)
     {
         RemoveEntry(p);
         std::filesystem::create_directory(p);
     },
     false},
    {"a FIFO",
     [](const std::string& p)
     {
         RemoveEntry(p);
         // Opening a FIFO for reading normally waits for a writer. None comes here, so a start
         // that simply opened it would hang.
         ASSERT_EQ(mkfifo(p.c_str(), 0600), 0);
     },
     false},
    {"a link to a device",
     [](const std::string& p)
     {
         RemoveEntry(p);
         // The device never reports an end, so following the link and reading to the end would not
         // finish.
         ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0);
     },
     false},
    {"a link to nothing",
     [](const std::string& p)
     {
         RemoveEntry(p);
         // The link exists but its target does not, which differs from an absent path for code
         // that looks at the entry itself.
         ASSERT_EQ(symlink((p + ".gone").c_str(), p.c_str()), 0);
     },
     false},
    {"larger than a save may be",
     [](const std::string& p) { WriteFileBytes(p, std::string(ProfileTables::kMaxSaveFileBytes + 1, ' ')); }, true},
};
} // namespace ProfileSaveFilesTestsDetail

// Plants the same obstacle at copy 0 of both the profile and the meta data. The start must take
// slot 3 and its content from copy 1, and say so in the log.
TEST(QZ_ProfileSaveFilesTests, ACopyZeroThatIsMissingOrNoFileLeavesTheProfileAndTheMetaDataToCopyOne)
{
    for (const CopyZeroCase& c : kCopyZeroCases)
    {
        SCOPED_TRACE(c.what);
        ProfileTesting::ProfileFolder folder;
        {
            QZ_ProfileManager& pm = *folder.Start().profile;
            ProfileTesting::FillEveryRow(pm.Profile(3), "Three");
            ASSERT_TRUE(pm.WriteProfile(3, 0) && pm.WriteProfile(3, 1));
            pm.selectedProfile = 3;
            ASSERT_TRUE(pm.SaveMetaProfileData(0) && pm.SaveMetaProfileData(1));
        }
        const std::string profile0 = folder.ProfileFile(3, 0);
        const std::string meta0 = folder.MetaFile(0);
        c.plant(profile0);
        c.plant(meta0);
        const std::string profile1Bytes = ReadFileBytes(folder.ProfileFile(3, 1));
        const std::string meta1Bytes = ReadFileBytes(folder.MetaFile(1));

        ScriptLogCapture log;
        QZ_ProfileManager& pm = *folder.Start().profile;
        const std::string logged = JoinedLog(log.Take());
        EXPECT_EQ(pm.selectedProfile, 3) << "the meta data's copy 1 did not choose the slot";
        EXPECT_EQ(Game::Utf8(pm.GetCurrentProfileName()), "Three") << "the profile in copy 1 was lost";
        EXPECT_FALSE(pm.IsProfileEmpty(3));
        EXPECT_FALSE(pm.IsProfileCorrupted(3));
        EXPECT_EQ(ReadFileBytes(folder.ProfileFile(3, 1)), profile1Bytes) << "the start wrote over copy 1";
        EXPECT_EQ(ReadFileBytes(folder.MetaFile(1)), meta1Bytes) << "the start wrote over the meta data's copy 1";
        // The oversized file, one byte over the limit, is read and refused with an error. The
        // other entries are passed over with a notice, so the two groups expect different lines.
        const std::vector<std::string> said =
            c.regular ? std::vector<std::string>{"Refused profile 3 copy 0 (" + profile0 + "): IOException",
                                                 "Refused the profiles' meta data copy 0 (" + meta0 + "): IOException",
                                                 "more than the 1048576 it may hold."}
                      : std::vector<std::string>{
                            "Profile slot 3 copy 0 (" + profile0 + ") is missing or not a regular file.",
                            "The profiles' meta data copy 0 (" + meta0 +
                                ") is missing or not a regular file: copy 1 (" + folder.MetaFile(1) + ") is read."};
        for (const std::string& line : said)
            EXPECT_NE(logged.find(line), std::string::npos) << line << "\n" << logged;
        EXPECT_NE(logged.find("Profile slot 3 was read from copy 1 (" + folder.ProfileFile(3, 1) + ")."),
                  std::string::npos)
            << logged;

        // The next save puts both copies back (a folder in the way is no file to replace).
        pm.SaveGame(3);
        pm.SaveIfNeeded();
        if (std::string(c.what) != "a folder")
        {
            // Compared inside EXPECT_TRUE, so a failure prints the message and not the content of
            // two files.
            EXPECT_TRUE(ReadFileBytes(profile0) == ReadFileBytes(folder.ProfileFile(3, 1))) << "copy 0 was not saved";
            // A refused meta copy waits for the next change of the shared settings.
            if (!c.regular)
            {
                EXPECT_TRUE(ReadFileBytes(meta0) == ReadFileBytes(folder.MetaFile(1)))
                    << "the meta data's copy 0 was not put back";
            }
        }
        if (c.regular)
        {
            // The refused file was moved out of the way by the save above. Its full size shows
            // that it was neither cut nor copied in part.
            EXPECT_EQ(std::filesystem::file_size(profile0 + ProfileTables::kDamagedSuffix),
                      ProfileTables::kMaxSaveFileBytes + 1)
                << "the refused copy was not kept aside whole";
        }
        // A third start reads what the save left, so a repair that looks right but does not load
        // would be found.
        QZ_ProfileManager& restarted = *folder.Start().profile;
        EXPECT_EQ(Game::Utf8(restarted.GetCurrentProfileName()), "Three");
    }
}

// A damaged copy may still hold something of value to the player, so saving or deleting has to
// move it to another name first.
TEST(QZ_ProfileSaveFilesTests, ADamagedFileIsKeptAsideBeforeItIsWrittenOverOrDeleted)
{
    ProfileTesting::ProfileFolder folder;
    {
        QZ_ProfileManager& pm = *folder.Start().profile;
        for (int slot : {0, 1})
        {
            ProfileTesting::FillEveryRow(pm.Profile(slot), "Slot " + std::to_string(slot));
            // Only copy 1 is written here; copy 0 of both slots is planted as damaged below.
            ASSERT_TRUE(pm.WriteProfile(slot, 1));
        }
    }
    const std::string damaged = "<?xml version=\"1.0\"?><PlayerProfile>cut he";
    WriteFileBytes(folder.ProfileFile(0, 0), damaged);
    // The two damaged texts differ, so each kept file can be matched to its own slot.
    WriteFileBytes(folder.ProfileFile(1, 0), damaged + "re");

    QZ_ProfileManager& pm = *folder.Start().profile;
    ASSERT_EQ(Game::Utf8(pm.GetProfileName(0)), "Slot 0");
    ScriptLogCapture log;
    pm.SaveGame(0);
    pm.SaveIfNeeded();
    const std::string aside = folder.ProfileFile(0, 0) + ".damaged";
    EXPECT_EQ(ReadFileBytes(aside), damaged);
    EXPECT_NE(JoinedLog(log.Take()).find("The damaged file " + folder.ProfileFile(0, 0) + " is kept as " + aside),
              std::string::npos);
    EXPECT_EQ(ReadFileBytes(folder.ProfileFile(0, 0)), ReadFileBytes(folder.ProfileFile(0, 1))) << "copy 0 was mended";
    // Copy 0 is sound by now. A save that set aside whatever it found would replace the kept
    // damaged text with this good copy.
    pm.SaveGame(0);
    pm.SaveIfNeeded();
    EXPECT_EQ(ReadFileBytes(aside), damaged) << "a sound copy was kept aside over the damaged one";

    pm.DeleteProfile(1);
    EXPECT_EQ(ReadFileBytes(folder.ProfileFile(1, 0) + ".damaged"), damaged + "re");
    // Deleting removes both copies under their usual names, while the damaged text just checked
    // remains beside them.
    EXPECT_FALSE(ProfileTesting::FileExists(folder.ProfileFile(1, 0)));
    EXPECT_FALSE(ProfileTesting::FileExists(folder.ProfileFile(1, 1)));
}

// Lets one file operation fail for one copy and then checks three things: what stands on disk,
// that the save is still pending, and what a new start would load.
TEST(QZ_ProfileSaveFilesTests, AFailedCopyLeavesTheNewestCompleteSaveAndStaysPending)
{
    struct Case
    {
        const char* operation;
        int copy;
    };
    // The four operations are made to fail for each copy in turn. They differ in how much of the
    // new file exists by then, but the old copy must survive in all of them.
    const Case cases[] = {{"open", 0}, {"write", 0}, {"fsync", 0}, {"rename", 0},
                          {"open", 1}, {"write", 1}, {"fsync", 1}, {"rename", 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.operation) + " of copy " + std::to_string(c.copy));
        ProfileTesting::ProfileFolder folder;
        QZ_ProfileManager& pm = *folder.Start().profile;
        pm.CreateProfile(Game::Text("Ada"), 0);
        // Read from copy 0 but later compared with copy 1 too, which holds because creating the
        // profile leaves both copies equal.
        const std::string before = ReadFileBytes(folder.ProfileFile(0, 0));
        pm.UpdateSelectedProfileLevel(203, true);
        std::string logged;
        {
            // Acts only inside this block and only on the file named, so the retry further down
            // meets a working disk.
            ProfileTesting::FailingFileLayer failing(c.operation, c.copy == 0 ? "00_profile.xml" : "01_profile.xml",
                                                     ENOSPC);
            ScriptLogCapture log;
            pm.SaveIfNeeded();
            logged = JoinedLog(log.Take());
            // Guards against a test that passes because the chosen operation was never reached.
            EXPECT_GE(failing.Failures(), 1);
        }
        EXPECT_TRUE(pm.doSaveGame) << "the failed save was dropped";
        EXPECT_TRUE(pm.IsSaveOfSlotPending(0));
        EXPECT_NE(logged.find("Could not save profile 0 copy " + std::to_string(c.copy) + " (" +
                              folder.ProfileFile(0, c.copy) + "): "),
                  std::string::npos)
            << logged;
        EXPECT_NE(logged.find(std::strerror(ENOSPC)), std::string::npos) << logged;
        const std::string copy0 = ReadFileBytes(folder.ProfileFile(0, 0));
        const std::string copy1 = ReadFileBytes(folder.ProfileFile(0, 1));
        EXPECT_EQ(c.copy == 0 ? copy0 : copy1, before) << "the failed copy changed";
        // Copy 1 is written only after copy 0 succeeded. If copy 0 fails both stay old; if copy 1
        // fails copy 0 already holds the new save. One complete copy therefore exists at any
        // moment.
        if (c.copy == 1)
            EXPECT_NE(copy0, before) << "copy 0 holds the new save";
        else
            EXPECT_EQ(copy1, before) << "copy 1 was written after copy 0 failed";
        // A failed write must also take away its temporary file.
        for (const std::string& name : ProfileTesting::FolderNames(folder.Path()))
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;

        // The next safe moment writes it.
        pm.SaveIfNeeded();
        EXPECT_FALSE(pm.doSaveGame);
        EXPECT_EQ(ReadFileBytes(folder.ProfileFile(0, 0)), ReadFileBytes(folder.ProfileFile(0, 1)));

        // A start from the files as the failure left them loads the newest complete save.
        folder.Stop();
        WriteFileBytes(folder.ProfileFile(0, 0), copy0);
        WriteFileBytes(folder.ProfileFile(0, 1), copy1);
        QZ_ProfileManager& restarted = *folder.Start().profile;
        EXPECT_EQ(Game::Utf8(restarted.GetCurrentProfileName()), "Ada");
        // A failure at copy 0 leaves two old copies with level 0. A failure at copy 1 leaves level
        // 203 in copy 0, which is read first.
        EXPECT_EQ(restarted.GetSelectedProfileLevel(), c.copy == 0 ? 0 : 203);
        EXPECT_FALSE(restarted.IsProfileCorrupted(0)) << "a copy was left partial";
    }
}

TEST(QZ_ProfileSaveFilesTests, AFailedMetaCopyKeepsTheMetaSavePending)
{
    ProfileTesting::ProfileFolder folder;
    GameTesting::GameWorld& world = folder.Start();
    QZ_ProfileManager& pm = *world.profile;
    const std::string meta0 = ReadFileBytes(folder.MetaFile(0));
    const std::string meta1 = ReadFileBytes(folder.MetaFile(1));
    // Changes a value that the meta data holds, so the new bytes differ from the old ones; the
    // last checks depend on that.
    world.world->SetHasPromptedRateApplication(true);
    pm.SaveMetaProfileData();
    {
        ProfileTesting::FailingFileLayer failing("fsync", "0_profiles.xml", EIO);
        ScriptLogCapture log;
        pm.SaveIfNeeded();
        EXPECT_NE(JoinedLog(log.Take()).find("Could not save the profiles' meta data copy 0 (" + folder.MetaFile(0)),
                  std::string::npos);
    }
    // The flag must stay up after the failure, because the next SaveIfNeeded relies on it to try
    // again.
    EXPECT_TRUE(pm.hasToSaveMetaprofileData) << "the failed meta save was dropped";
    EXPECT_EQ(ReadFileBytes(folder.MetaFile(0)), meta0);
    EXPECT_EQ(ReadFileBytes(folder.MetaFile(1)), meta1) << "copy 1 was written after copy 0 failed";
    pm.SaveIfNeeded();
    EXPECT_FALSE(pm.hasToSaveMetaprofileData);
    EXPECT_NE(ReadFileBytes(folder.MetaFile(1)), meta1);
    EXPECT_EQ(ReadFileBytes(folder.MetaFile(0)), ReadFileBytes(folder.MetaFile(1)));
}

// Writes numbers under the C locale, reads and writes them under one with a decimal comma, and
// expects the same values and the same text.
TEST(QZ_ProfileSaveFilesTests, NumbersReadAndWriteTheSameUnderACommaLocale)
{
    if (std::getenv("LOCPATH") == nullptr)
        GTEST_SKIP() << "needs the German locale of the game_profiles entry (LOCPATH)";
    ProfileTesting::ProfileFolder folder;
    {
        QZ_ProfileManager& pm = *folder.Start().profile;
        // Left plain, so that the numbers stand in the file as readable text.
        pm.EncryptData = false;
        ProfileTesting::FillEveryRow(pm.Profile(4), "Comma");
        ASSERT_TRUE(pm.WriteProfile(4, 0));
    }
    // This thread's C locale: what printf, strtod and the like would follow.
    locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", locale_t(0));
    ASSERT_NE(german, locale_t(0)) << "the German locale is missing";
    // Restores the thread's locale on every way out, including a failed ASSERT, which returns at
    // once. The locale is taken out of use before it is freed, since one still in use may not be
    // freed.
    struct GermanLocaleInUse
    {
        locale_t german;
        ~GermanLocaleInUse()
        {
            uselocale(LC_GLOBAL_LOCALE);
            freelocale(german);
        }
    } inUse{german};
    uselocale(german);
    char decimal[16];
    // Proves that the locale really is in force. If printf still wrote "0.5", all the checks below
    // would pass without testing anything.
    std::snprintf(decimal, sizeof(decimal), "%.1f", 0.5);
    ASSERT_STREQ(decimal, "0,5") << "the locale does not use a decimal comma";

    QZ_ProfileManager& pm = *folder.Start().profile;
    // A reader that followed the locale would stop at the point in 0.75, so the copy would be
    // refused or give another number.
    EXPECT_FALSE(pm.IsProfileCorrupted(4)) << "the numbers written in the C locale did not read";
    EXPECT_EQ(pm.Profile(4).voiceVolume, 0.75f);
    EXPECT_EQ(pm.Profile(4).timePlayed, 4321.5f);
    // Built while the German locale is active and compared with a second build after it is
    // switched off, so only the locale differs between them.
    const std::string underGerman = pm.BuildProfileDocument(4);
    uselocale(LC_GLOBAL_LOCALE);
    EXPECT_EQ(underGerman, pm.BuildProfileDocument(4)) << "the locale changed the written numbers";
    EXPECT_NE(underGerman.find("<TimePlayed>4321.5</TimePlayed>"), std::string::npos);
    EXPECT_NE(underGerman.find("<VoiceVolume>0.75</VoiceVolume>"), std::string::npos);
}

namespace ProfileSaveFilesTestsDetail
{
constexpr const char* kCrashFolderVariable = "ORVEX_PROFILE_CRASH_FOLDER";
// The number under which the child finds the write end of the pipe. StartSaveLoop places it there
// and the child tests write to it without being told.
constexpr int kCrashReportDescriptor = 3;

// The save of number n: every value the loop changes follows from n.
void CheckSavedState(const QZ_Profile& p, const char* which, int32_t& n)
{
    // The level tells which save this is, and the other values must belong to it: level 12 needs
    // the name "Save 12", time 12 and 84 points. A mixture of two saves fails.
    n = p.level;
    EXPECT_FALSE(p.isCorrupted) << which << " was left partial";
    EXPECT_EQ(Game::Utf8(p.name), "Save " + std::to_string(n)) << which;
    EXPECT_EQ(p.timePlayed, float(n)) << which;
    EXPECT_EQ(p.DevuradiduPoints, 7 * n) << which;
}

// Starts this test program in the save loop (or another disabled test of
// this suite); its reports arrive on `reports`.
pid_t StartSaveLoop(const std::string& folder, int& reports, const char* test = "DISABLED_SavesUntilItIsKilled",
                    const std::string& extraEnvironment = "")
{
    int pipeEnds[2];
    // Both ends close on exec, so the child receives none of them except the copy made for it
    // below.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return -1;
    // Both ends above the report's number, so that placing the write end
    // there cannot close or keep either of them in the child.
    for (int& end : pipeEnds)
    {
        // Asks for the lowest free number from 10 upwards and keeps the close-on-exec mark.
        const int moved = fcntl(end, F_DUPFD_CLOEXEC, 10);
        close(end);
        end = moved;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate made by dup2 does not carry the close-on-exec mark, so it stays open in the
    // new program.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], kCrashReportDescriptor);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    environment.push_back(std::string(kCrashFolderVariable) + "=" + folder);
    if (!extraEnvironment.empty())
        environment.push_back(extraEnvironment);
    // The pointers are collected only once the list of strings is complete, because adding another
    // string could move the earlier ones and leave pointers to old memory.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    // Names the running program itself, so the child is this same test binary with another filter.
    std::string program = "/proc/self/exe";
    // The child tests carry the DISABLED_ prefix, which GoogleTest skips without this option.
    std::string all = "--gtest_also_run_disabled_tests";
    std::string filter = std::string("--gtest_filter=QZ_ProfileSaveFilesTests.") + test;
    char* argv[] = {program.data(), all.data(), filter.data(), nullptr};
    pid_t child = -1;
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data()) != 0)
        child = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its own write end. While it stayed open, reading would not come to
    // an end after the child's death.
    close(pipeEnds[1]);
    // The caller owns the read end and has to close it.
    reports = pipeEnds[0];
    return child;
}

// The numbers the loop reported as saved, read until `enough` or the end.
std::vector<int32_t> ReadSaveReports(int reports, size_t enough, std::string& pending)
{
    std::vector<int32_t> saved;
    char buffer[256];
    // Can return more than asked for, since one read may bring several lines.
    while (saved.size() < enough)
    {
        const ssize_t got = read(reports, buffer, sizeof(buffer));
        // Zero means that the writer is gone and a negative value is an error; either way the
        // numbers gathered so far are returned.
        if (got <= 0)
            break;
        // A read can end in the middle of a line. After "12\n1" the number 12 is taken and the "1"
        // waits in pending, which is why the caller passes the same text to the next call.
        pending.append(buffer, size_t(got));
        for (size_t line; (line = pending.find('\n')) != std::string::npos; pending.erase(0, line + 1))
            saved.push_back(std::stoi(pending.substr(0, line)));
    }
    return saved;
}
} // namespace ProfileSaveFilesTestsDetail

// Run only as the child of the test below.
TEST(QZ_ProfileSaveFilesTests, DISABLED_SavesUntilItIsKilled)
{
    const char* folder = std::getenv(kCrashFolderVariable);
    ASSERT_NE(folder, nullptr);
    GameTesting::GameWorld world(true, 1024, 768, folder);
    QZ_ProfileManager& pm = *world.profile;
    // Only the first round finds an empty slot; later rounds go on from the profile that the
    // killed child left.
    if (pm.IsProfileEmpty(0))
        pm.CreateProfile(Game::Text("Save 0"), 0);
    // A limit of 60 seconds, so the child ends by itself if nobody kills it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Counts on from the level loaded, so the numbers keep rising from one round to the next and
    // the parent can see progress.
    for (int32_t n = pm.GetProfileLevel(0) + 1; std::chrono::steady_clock::now() < deadline; ++n)
    {
        QZ_Profile& p = pm.Profile(0);
        p.level = n;
        p.name = Game::Text("Save " + std::to_string(n));
        p.DevuradiduPoints = 7 * n;
        // The time is set through the world manager and not in the record, yet the saved profile
        // has to show n there too.
        world.world->SetTimePlayed(float(n));
        pm.SaveGame();
        pm.SaveIfNeeded();
        ASSERT_FALSE(pm.doSaveGame);
        // Sent only after SaveIfNeeded has finished, so a reported number stands for a completed
        // save that may not be lost.
        const std::string report = std::to_string(n) + "\n";
        if (write(kCrashReportDescriptor, report.data(), report.size()) < 0)
            return;
    }
}

// Twelve children in turn continue the same profile and are killed at varying moments. After each,
// the slot and both copies must be a complete save and not an older one than was reported.
TEST(QZ_ProfileSaveFilesTests, AKilledSaveLoopAlwaysLeavesAProfileThatWasSaved)
{
    ProfileTesting::ProfileFolder folder;
    std::mt19937 random(2024);
    int32_t lastLoaded = 0;
    for (int round = 0; round < 12; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        int reports = -1;
        const pid_t child = StartSaveLoop(folder.Path(), reports);
        ASSERT_GT(child, 0);
        std::string pending;
        // Three reports show that the loop is running, so the kill does not fall into the start of
        // the program.
        std::vector<int32_t> saved = ReadSaveReports(reports, 3, pending);
        // Somewhere in a later save: before, between or inside its two copies.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 1500));
        kill(child, SIGKILL);
        int status = 0;
        // Waits for the child to be gone before its files are read, so nothing can still be
        // writing to the folder.
        waitpid(child, &status, 0);
        // Collects the reports sent between the first reading and the kill. The huge limit means
        // read to the end, which comes because the child's death closed its end.
        for (int32_t n : ReadSaveReports(reports, size_t(-1), pending))
            saved.push_back(n);
        close(reports);
        ASSERT_FALSE(saved.empty()) << "the save loop did not start";
        EXPECT_TRUE(WIFSIGNALED(status)) << "the save loop ended before it was killed";

        QZ_ProfileManager& pm = *folder.Start().profile;
        int32_t loaded = -1;
        CheckSavedState(pm.Profile(0), "the slot", loaded);
        EXPECT_GE(loaded, saved.back()) << "a save that was reported done is lost";
        // If 57 was the last report, 57 or 58 may be loaded: the kill can fall after copy 0 of 58
        // was written but before its report. 59 cannot have begun without that report.
        EXPECT_LE(loaded, saved.back() + 1);
        EXPECT_GT(loaded, lastLoaded);
        for (int copy = 0; copy < 2; ++copy)
        {
            bool corrupted = true;
            // Loads each copy by number into the same slot, replacing the record, because the
            // start alone would not show the state of copy 1 when copy 0 is good.
            pm.LoadProfile(0, copy, corrupted, false);
            int32_t n = -1;
            CheckSavedState(pm.Profile(0), copy == 0 ? "copy 0" : "copy 1", n);
            EXPECT_GE(n, saved.back() - 1);
        }
        lastLoaded = loaded;
        // The world must be down before the next round's child begins writing to the same folder.
        folder.Stop();
    }
}

namespace ProfileSaveFilesTestsDetail
{
constexpr const char* kKillStepVariable = "ORVEX_PROFILE_KILL_STEP";

// Kills its process at the chosen flush or rename, before it happens.
class KillingFileLayer : public ScriptRuntime::FileLayer
{
public:
    explicit KillingFileLayer(int step)
        : m_Step(step)
    {
        // Takes over file operations for as long as the object lives; the destructor gives null to
        // end that.
        ScriptRuntime::SetFileLayer(this);
    }
    ~KillingFileLayer() override { ScriptRuntime::SetFileLayer(nullptr); }
    int Fsync(int fd) override
    {
        // Counted before the real call, so at the chosen step the flush or rename has not yet
        // taken place.
        Count();
        return ScriptRuntime::FileLayer::Fsync(fd);
    }
    int Rename(const char* from, const char* to) override
    {
        Count();
        return ScriptRuntime::FileLayer::Rename(from, to);
    }

private:
    void Count()
    {
        // Flushes and renames share one count starting at 1. A step beyond the last call of the
        // save never matches, so that save runs to its end.
        if (++m_Seen == m_Step)
            raise(SIGKILL);
    }
    int m_Step;
    int m_Seen = 0;
};
} // namespace ProfileSaveFilesTestsDetail

// Run only as the child of the test below: "Save 1" becomes "Save 2".
TEST(QZ_ProfileSaveFilesTests, DISABLED_SavesOnceAndIsKilledAtItsStep)
{
    const char* folder = std::getenv(kCrashFolderVariable);
    const char* step = std::getenv(kKillStepVariable);
    ASSERT_TRUE(folder != nullptr && step != nullptr);
    GameTesting::GameWorld world(true, 1024, 768, folder);
    QZ_ProfileManager& pm = *world.profile;
    ASSERT_EQ(Game::Utf8(pm.Profile(0).name), "Save 1");
    // Installed only after the world has loaded, so the count covers the save below and not the
    // start.
    KillingFileLayer killing(std::atoi(step));
    pm.Profile(0).name = Game::Text("Save 2");
    pm.Profile(0).level = 2;
    pm.SaveGame();
    pm.SaveIfNeeded();
    const char done[] = "2\n";
    // The size is reduced by one to leave out the closing null character of the text.
    if (write(kCrashReportDescriptor, done, sizeof(done) - 1) < 0)
        return;
}

// Replaces chance with counting: the save is stopped before its first flush or rename, then its
// second and so on, until a child gets through it without being killed.
TEST(QZ_ProfileSaveFilesTests, AKillAtEveryFlushAndRenameOfASaveLeavesTheOldOrTheNewProfile)
{
    // Each stop of the save, then each state its copy 0 can be found in.
    for (int step = 1;; ++step)
    {
        SCOPED_TRACE("killed at flush or rename " + std::to_string(step));
        ProfileTesting::ProfileFolder folder;
        {
            QZ_ProfileManager& pm = *folder.Start().profile;
            pm.CreateProfile(Game::Text("Save 1"), 0);
            // Leaves nothing pending, so the child begins from a complete "Save 1" at level 0.
            pm.SaveIfNeeded();
        }
        folder.Stop();
        int reports = -1;
        const pid_t child = StartSaveLoop(folder.Path(), reports, "DISABLED_SavesOnceAndIsKilledAtItsStep",
                                          std::string(kKillStepVariable) + "=" + std::to_string(step));
        ASSERT_GT(child, 0);
        std::string pending;
        const std::vector<int32_t> saved = ReadSaveReports(reports, 1, pending);
        close(reports);
        int status = 0;
        waitpid(child, &status, 0);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        // Only two endings are accepted: killed at the step, or finished with status 0. A failed
        // assertion in the child gives another status and is not mistaken for the end of the save.
        ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "the save failed";
        // The report is sent after the save, so it must be absent exactly when the child was
        // killed.
        EXPECT_EQ(saved.empty(), killed);

        // Keeps every file as the kill left it, temporary ones included, because each plant below
        // starts from that state and a start may change the folder.
        std::map<std::string, std::string> left;
        for (const std::string& name : ProfileTesting::FolderNames(folder.Path()))
            left[name] = ReadFileBytes(folder.Join(name));
        struct Plant
        {
            const char* what;
            void (*plant)(const std::string& path);
        };
        // The first plant changes nothing. The others take copy 0 away or put something unreadable
        // in its place, so that copy 1 alone has to hold a whole profile.
        std::vector<Plant> plants = {{"as the kill left it", [](const std::string&) {}}};
        for (const CopyZeroCase& c : kCopyZeroCases)
            if (!c.regular)
                plants.push_back({c.what, c.plant});
        for (const Plant& plant : plants)
        {
            SCOPED_TRACE(std::string("copy 0 ") + plant.what);
            // Empties the folder first, since writing the kept files back would not remove a
            // planted folder, FIFO or link, or files that an earlier start added.
            for (const std::string& name : ProfileTesting::FolderNames(folder.Path()))
                std::filesystem::remove_all(folder.Join(name));
            for (const auto& [name, bytes] : left)
                WriteFileBytes(folder.Join(name), bytes);
            plant.plant(folder.ProfileFile(0, 0));
            QZ_ProfileManager& pm = *folder.Start().profile;
            const std::string name = Game::Utf8(pm.Profile(0).name);
            EXPECT_TRUE(name == "Save 1" || name == "Save 2") << "the profile was lost: " << name;
            EXPECT_FALSE(pm.IsProfileCorrupted(0));
            // The level must fit the name: 2 belongs to "Save 2" and 0 to "Save 1". Any other pair
            // would be a mixture of both saves.
            EXPECT_EQ(pm.Profile(0).level, name == "Save 2" ? 2 : 0);
            if (!killed)
            {
                // Holds for every plant, so after a finished save copy 1 must be new as well, even
                // with copy 0 gone.
                EXPECT_EQ(name, "Save 2") << "a save reported done is lost";
            }
            folder.Stop();
        }
        // A child that was not killed has passed its last flush and rename, so all stops have been
        // tried.
        if (!killed)
            break;
        // Keeps the loop finite should each child go on being killed.
        ASSERT_LT(step, 40) << "the save never ended";
    }
}
