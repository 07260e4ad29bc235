#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Game/Core/GameLookup.h"
#include "Game/Core/ProfileTables.h"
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
const char* const kGoldenName = "Zo\xC3\xAB <&> \xE7\x94\xBB\xE5\xAE\xB6";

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
    const size_t at = document.find("  <" + element);
    if (at == std::string::npos)
        return "missing element " + element;
    const size_t end = document.find('\n', at);
    return document.substr(0, at) + replacement + document.substr(end + (replacement.empty() ? 1 : 0));
}

// Base64 cipher text of the bytes under the default key, without padding
// (the bytes are whole blocks) or with it.
std::string EncipheredText(const std::string& bytes, ScriptRuntime::PaddingMode padding)
{
    ScriptRuntime::Ref<ScriptRuntime::RijndaelManaged> rijndael = ScriptRuntime::RijndaelManaged::Create();
    rijndael->SetKey(ProfileTables::kDefaultSaveFileKey);
    rijndael->set_Padding(padding);
    return ScriptRuntime::Convert::ToBase64(rijndael->CreateEncryptor()->Transform(bytes));
}

std::string EncipheredDocument(const std::string& root, const std::string& text)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<" + root + ">" + text + "</" + root + ">";
}
} // namespace ProfileSaveFilesTestsDetail
using namespace ProfileSaveFilesTestsDetail;

TEST(QZ_ProfileSaveFilesTests, AProfileInEveryRowIsWrittenAsItsGoldenFilesAndReadBackWhole)
{
    ProfileTesting::ProfileFolder folder;
    QZ_ProfileManager& pm = *folder.Start().profile;
    ProfileTesting::FillEveryRow(pm.Profile(2), kGoldenName);
    for (const bool encipher : {false, true})
    {
        SCOPED_TRACE(encipher ? "enciphered" : "plain");
        const std::string golden =
            ReadFileBytes(FixturePath(encipher ? "profile-enciphered.xml" : "profile-plain.xml"));
        ASSERT_FALSE(golden.empty());
        pm.EncryptData = encipher;
        ASSERT_TRUE(pm.WriteProfile(2, 0));
        EXPECT_EQ(ReadFileBytes(folder.ProfileFile(2, 0)), golden);

        WriteFileBytes(folder.ProfileFile(3, 0), golden);
        bool corrupted = true;
        EXPECT_FALSE(pm.LoadProfile(3, 0, corrupted, false));
        EXPECT_EQ(ProfileTesting::RecordDifferences(pm.Profile(2), pm.Profile(3)), "");
        ASSERT_TRUE(pm.WriteProfile(3, 0));
        EXPECT_EQ(ReadFileBytes(folder.ProfileFile(3, 0)), golden) << "written again, the bytes changed";
    }
    // Building the enciphered copy in memory gives what enciphering the plain file gives.
    const std::string plainPath = folder.Join("plain.xml");
    WriteFileBytes(plainPath, ReadFileBytes(FixturePath("profile-plain.xml")));
    pm.EncryptXML(Game::Text(plainPath));
    EXPECT_EQ(ReadFileBytes(plainPath), ReadFileBytes(FixturePath("profile-enciphered.xml")));
    EXPECT_EQ(Game::Utf8(pm.DecryptXML(Game::Text(plainPath))),
              Game::Utf8(pm.DecryptXML(Game::Text(FixturePath("profile-plain.xml")))));

    // Without deciphering, an enciphered copy has none of the rows a copy needs.
    pm.DecryptData = false;
    bool corrupted = false;
    EXPECT_TRUE(pm.LoadProfile(3, 0, corrupted, false));
    EXPECT_TRUE(pm.Profile(3).isCorrupted);
}

TEST(QZ_ProfileSaveFilesTests, TheMetaDataIsWrittenAsItsGoldenFilesAndReadBack)
{
    ProfileTesting::ProfileFolder folder;
    GameTesting::GameWorld& world = folder.Start();
    QZ_ProfileManager& pm = *world.profile;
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

        setState(false);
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
        EXPECT_EQ(encipher ? pm.EncryptDocument(pm.BuildMetaDocument()) : pm.BuildMetaDocument(), golden);
    }
}

TEST(QZ_ProfileSaveFilesTests, ADamagedCopyIsRefusedWithItsReasonAndCopyOneIsRead)
{
    struct Case
    {
        const char* what;
        std::function<std::string(const std::string& plain, const std::string& inner)> copy0;
        const char* reason; // empty: the copy is good
    };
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
             const std::string doctype = "<!DOCTYPE PlayerProfile [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>\n";
             std::string withEntity = WithLine(d, "Name", "  <Name>&xxe;</Name>");
             return withEntity.insert(withEntity.find('\n') + 1, doctype);
         },
         "XmlException: DTD is prohibited in this document."},
        {"bad Base64",
         [](const std::string&, const std::string& inner)
         {
             std::string text = EncipheredText(inner, ScriptRuntime::PaddingMode::PKCS7);
             text[text.size() / 2] = '!';
             return EncipheredDocument("PlayerProfile", text);
         },
         "FormatException"},
        {"bad padding",
         [](const std::string&, const std::string& inner)
         {
             std::string blocks = inner + std::string(32 - inner.size() % 16, ' ');
             blocks.back() = '\0';
             return EncipheredDocument("PlayerProfile", EncipheredText(blocks, ScriptRuntime::PaddingMode::None));
         },
         "CryptographicException: Padding is invalid and cannot be removed."},
        {"deciphered bytes that are not UTF-8",
         [](const std::string&, const std::string& inner)
         {
             std::string bytes = inner;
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
            QZ_ProfileManager& pm = *folder.Start().profile;
            pm.EncryptData = false;
            ProfileTesting::FillEveryRow(pm.Profile(0), "One");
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

        ScriptLogCapture log;
        QZ_ProfileManager& pm = *folder.Start().profile;
        const std::string logged = JoinedLog(log.Take());
        const QZ_Profile& slot = pm.Profile(0);
        const bool refused = *c.reason != '\0';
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
        EXPECT_EQ(ReadFileBytes(folder.ProfileFile(0, 0)), copy0) << "reading changed the damaged copy";
        EXPECT_EQ(ReadFileBytes(folder.ProfileFile(0, 1)), copy1);
        if (std::string(c.what) == "no voice volume")
            EXPECT_EQ(slot.voiceVolume, 1.0f) << "a missing voice volume reads as the reset's";
        if (std::string(c.what) == "an empty trophy")
            EXPECT_EQ(Game::Utf8(slot.DuvozovazTrophy), "");
    }
}
