// The save files of the profile manager: paths, the documents' bytes, the
// durable writers, the readers and what they refuse, and the cipher.

#include <array>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/ProfileEnumNames.h"
#include "Game/Base/ProfileTables.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Game/World/QZ_ProfileManager.h"
#include "Host/ScriptRuntime/Convert.h"
#include "Host/ScriptRuntime/File.h"
#include "Host/ScriptRuntime/InvariantCulture.h"
#include "Host/ScriptRuntime/Rijndael.h"
#include "Host/ScriptRuntime/XmlDocument.h"
#include "Host/ScriptRuntime/XmlTextReader.h"
#include "Host/ScriptRuntime/XmlTextWriter.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/Debug.h"

namespace ProfileSaveFiles
{
using ProfileTables::MetaRow;
using ProfileTables::ProfileRow;
namespace IC = ScriptRuntime::InvariantCulture;

// Why a copy is refused.
class DamagedCopy : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

std::string ElementText(const char* element)
{
    return std::string("<") + element + ">";
}

// Does not return, so the readers below can call it in their failure branch and go on to return
// the parsed value. The load methods catch the exception and turn its text into the reason for
// refusing the copy.
[[noreturn]] void RefuseValue(const char* element, const std::string& text)
{
    throw DamagedCopy("the value \"" + text + "\" of " + ElementText(element) + " does not read");
}

// Strict reading: text that does not parse refuses the whole copy, whereas ReadRecord replaces
// such text by 0.
int32_t ReadInt32(const char* element, const std::string& text)
{
    int32_t value = 0;
    if (!IC::ParseInt32(text, value))
        RefuseValue(element, text);
    return value;
}

// A minigame's best score that is no whole number in range (letters, "NaN",
// a fraction, too many digits) counts as no record, and the rest of the copy
// is kept: one damaged score must not cost the player the whole profile.
int32_t ReadRecord(const char* element, const std::string& text)
{
    int32_t value = 0;
    if (IC::ParseInt32(text, value))
        return value;
    // A warning and no exception, so the loader still marks the row as seen and goes on to the
    // next element.
    OrvexEngine::Debug::LogWarning(
        Game::Text("The value \"" + text + "\" of " + ElementText(element) + " is no score; it counts as no record"));
    return 0;
}

float ReadSingle(const char* element, const std::string& text)
{
    float value = 0.0f;
    if (!IC::ParseSingle(text, value))
        RefuseValue(element, text);
    return value;
}

bool ReadBoolean(const char* element, const std::string& text)
{
    bool value = false;
    if (!IC::ParseBoolean(text, value))
        RefuseValue(element, text);
    return value;
}

// The template argument at the call picks the enum whose names ValueOf searches. A name it does
// not know refuses the copy.
template <class E>
E ReadMember(const char* element, const std::string& text)
{
    E value{};
    if (!ProfileEnumNames::ValueOf(text, value))
        RefuseValue(element, text);
    return value;
}

// The row of an element name among `count` rows, or -1.
int32_t RowOfElement(const ProfileTables::SaveRow* rows, int32_t count, const std::string& name)
{
    // The comparison is exact, and the first match wins. The index found is cast to ProfileRow or
    // MetaRow by the loaders, so those enums have to list their members in the order of the
    // tables.
    for (int32_t i = 0; i < count; ++i)
        if (name == rows[i].element)
            return i;
    return -1;
}

// The text of the element the reader stands on. An element written empty
// holds the empty text; one holding other elements is refused.
std::string TextOfElement(ScriptRuntime::XmlTextReader& reader)
{
    // The name is taken before Read moves the reader off the start tag, because the messages below
    // still need it.
    const std::string element = reader.NameUtf8();
    // Such an element has no end tag of its own. Reading on would take up the node after it, and
    // the loader's loop would then miss that node.
    if (reader.get_IsEmptyElement())
        return std::string();
    // One step leads from the start tag to the content. With the content 12 the reader stops on
    // the text node and returns "12"; the end tag is passed over later by the caller's loop, which
    // reacts to start tags alone.
    if (!reader.Read())
        throw DamagedCopy("the document ends inside " + ElementText(element.c_str()));
    switch (reader.get_NodeType())
    {
    case ScriptRuntime::XmlNodeType::Text:
    case ScriptRuntime::XmlNodeType::CDATA:
    case ScriptRuntime::XmlNodeType::Whitespace:
        return reader.ValueUtf8();
    // A start tag followed at once by its end tag counts the same as an element written empty.
    case ScriptRuntime::XmlNodeType::EndElement:
        return std::string();
    default:
        throw DamagedCopy(ElementText(element.c_str()) + " holds no text");
    }
}

// Values go straight into the record as they are read, without the checking pass the meta data
// gets. When a later row refuses the copy, the rows before it have already been stored, and
// LoadProfile marks the record as corrupted.
void ApplyProfileRow(QZ_Profile& p, ProfileRow row, const std::string& text)
{
    const char* e = ProfileTables::kProfileRows[int32_t(row)].element;
    switch (row)
    {
    // Besides the name itself, this row marks the slot as occupied; no other row clears isEmpty.
    case ProfileRow::Name:
        p.name = Game::Text(text);
        p.isEmpty = false;
        break;
    case ProfileRow::Language:
        p.selectedLanguage = ReadMember<Language>(e, text);
        break;
    case ProfileRow::NewSongs:
        p.newSongs = ReadBoolean(e, text);
        break;
    case ProfileRow::HudMode:
        p.hudMode = ReadMember<HudMode>(e, text);
        break;
    case ProfileRow::SongVolume:
        p.songVolume = ReadSingle(e, text);
        break;
    case ProfileRow::MouseSensibility:
        p.mouseSensibility = ReadSingle(e, text);
        break;
    case ProfileRow::FxVolume:
        p.fxVolume = ReadSingle(e, text);
        break;
    case ProfileRow::VoiceVolume:
        p.voiceVolume = ReadSingle(e, text);
        break;
    case ProfileRow::Level:
        p.level = ReadInt32(e, text);
        break;
    case ProfileRow::LastLevelPlayed:
        p.lastLevelPlayed = ReadInt32(e, text);
        break;
    case ProfileRow::ChallengeMode:
        p.challengeModeActivated = ReadBoolean(e, text);
        break;
    case ProfileRow::TimePlayed:
        p.timePlayed = ReadSingle(e, text);
        break;
    case ProfileRow::BrushColor:
        p.selectedBrushManagerColor = ReadMember<TerrainColor>(e, text);
        break;
    case ProfileRow::ScreenWidth:
        p.lWidth = ReadSingle(e, text);
        break;
    case ProfileRow::ScreenHeight:
        p.lHeight = ReadSingle(e, text);
        break;
    case ProfileRow::FullScreen:
        p.lFullscreen = ReadBoolean(e, text);
        break;
    case ProfileRow::VSync:
        p.lVSync = ReadBoolean(e, text);
        break;
    // The loader still marks these rows as seen once this call returns, so their text is ignored
    // but their presence counts.
    case ProfileRow::RenderToTexturePaintings:
    case ProfileRow::HDTextures:
        break; // written, never read back
    // Rows such as this one may occur several times in a document. The loader does not refuse
    // repeats, so each element passes its own member to the setter.
    case ProfileRow::HappenedEvent:
        p.SetGameEventHappened(ReadMember<GameEvent>(e, text));
        break;
    case ProfileRow::ClearedLevelInChallengeMode:
        p.SetClearedLevelInChallengeMode(ReadInt32(e, text));
        break;
    case ProfileRow::UnlockedMinigame:
        p.SetUnlockedMinigameHappened(ReadMember<UnlockedMinigames>(e, text));
        break;
    case ProfileRow::UnlockedArtGallery:
        p.SetUnlockedArtGalleryHappened(ReadMember<UnlockedArtGallery>(e, text));
        break;
    case ProfileRow::UnviewedMinigame:
        p.SetUnviewedMinigame(ReadMember<ExtrasUnviewedMinigameEvents>(e, text));
        break;
    case ProfileRow::UnviewedArtGallery:
        p.SetUnviewedArtGallery(ReadMember<ExtrasUnviewedArtGalleryEvents>(e, text));
        break;
    case ProfileRow::UnviewedSetting:
        p.SetUnviewedSettings(ReadMember<SettingsUnviewedElements>(e, text));
        break;
    // The points rows use the lenient reader: the text "abc" gives 0 here, while the same text in
    // the Level row refuses the copy.
    case ProfileRow::DevuradiduPoints:
        p.DevuradiduPoints = ReadRecord(e, text);
        break;
    case ProfileRow::DevuradiduTrophy:
        p.DevuradiduTrophy = Game::Text(text);
        break;
    case ProfileRow::RudozovozPoints:
        p.RudozovozPoints = ReadRecord(e, text);
        break;
    case ProfileRow::RudozovozTrophy:
        p.RudozovozTrophy = Game::Text(text);
        break;
    case ProfileRow::VadizudadaPoints:
        p.VadizudadaPoints = ReadRecord(e, text);
        break;
    case ProfileRow::VadizudadaTrophy:
        p.VadizudadaTrophy = Game::Text(text);
        break;
    case ProfileRow::VizozuzPoints:
        p.VizozuzPoints = ReadRecord(e, text);
        break;
    case ProfileRow::VizozuzTrophy:
        p.VizozuzTrophy = Game::Text(text);
        break;
    case ProfileRow::DuvozovazPoints:
        p.DuvozovazPoints = ReadRecord(e, text);
        break;
    case ProfileRow::DuvozovazTrophy:
        p.DuvozovazTrophy = Game::Text(text);
        break;
    }
}

// The rows a copy must have that it lacks, as a reason, or the empty text.
template <size_t N>
std::string MissingRows(const ProfileTables::SaveRow (&rows)[N], const std::array<bool, N>& seen)
{
    // Reports the first required row without a mark, in table order. Optional rows may be absent,
    // and a repeated element just sets its mark again.
    for (size_t i = 0; i < N; ++i)
        if (rows[i].required && !seen[i])
            return "the element " + ElementText(rows[i].element) + " is missing";
    return std::string();
}

// The reason as the end of a sentence.
std::string Sentence(const std::string& reason)
{
    // Messages of script exceptions may already end with a full stop, while the DamagedCopy texts
    // do not; the check keeps the log from showing two.
    return !reason.empty() && reason.back() == '.' ? reason : reason + ".";
}

// The class name goes in front of the message, so the log tells a format failure from a file
// failure even when the messages are alike.
std::string ReasonOf(const ScriptRuntime::ScriptException& e)
{
    return e.GetException()->GetClass().GetName() + ": " + e.GetException()->GetMessage();
}

// A meta copy's values, checked before any is applied.
struct MetaValue
{
    MetaRow row;
    // The text is kept, not the parsed value, so one struct serves numbers, names and flags alike.
    // It is parsed a second time when applied, by the same reader that accepted it before.
    std::string text;
};
} // namespace ProfileSaveFiles

using ScriptRuntime::Ref;
using ScriptRuntime::String;

// ---- Paths ------------------------------------------------------------------------------------

void QZ_ProfileManager::SetPath()
{
    const std::string folder = Game::Utf8(OrvexEngine::Application::get_persistentDataPath());
    // An empty profilesPath is the sign that there is no folder, and the load and save methods
    // test for it. Without this return the path would consist of the separator alone, which is not
    // empty, and those tests would let it through.
    if (folder.empty())
    {
        OrvexEngine::Debug::LogError(
            Game::Text("There is no persistent data folder: profiles are neither read nor saved."));
        profilesPath = Game::Text("");
        return;
    }
    // The separator is added once here, so the methods below can append a file name directly.
    profilesPath = Game::Text(folder + ProfileTables::kPathSeparator);
}

// Slot and copy number are joined with nothing between them: slot 2, copy 1 gives 21 before the
// suffix. The names stay distinct as long as the copy number has one digit, as the 0 and 1 of the
// writers do.
Ref<String> QZ_ProfileManager::GetProfileFile(int32_t profileSlot, int32_t fileCopyNumber) const
{
    return Game::Text(Game::Utf8(profilesPath) + std::to_string(profileSlot) + std::to_string(fileCopyNumber) +
                      ProfileTables::kProfileDocument.fileSuffix);
}

// The name carries no slot, because the slots share this data: copy 1 becomes 1 followed by the
// meta suffix.
Ref<String> QZ_ProfileManager::GetProfileMetaDataFile(int32_t fileCopyNumber) const
{
    return Game::Text(Game::Utf8(profilesPath) + std::to_string(fileCopyNumber) +
                      ProfileTables::kMetaDocument.fileSuffix);
}

// ---- Writing ----------------------------------------------------------------------------------

std::string QZ_ProfileManager::BuildProfileDocument(int32_t profileSlot)
{
    // The document is built in memory and handed back as bytes, so an exception on the way leaves
    // the file on disk as it was.
    Ref<ScriptRuntime::XmlTextWriter> writer = ScriptRuntime::New<ScriptRuntime::XmlTextWriter>();
    writer->set_Formatting(ScriptRuntime::Formatting::Indented);
    writer->WriteStartDocument();
    writer->WriteStartElement(std::string_view(ProfileTables::kProfileDocument.root));
    // V-sync is played from the world manager; another slot keeps its own.
    if (profileSlot == selectedProfile && Game::Alive(gameWorldManager))
        Profile(profileSlot).lVSync = gameWorldManager->GetVSyncActive();
    // Comes after the V-sync update, so the record already holds the current setting when its rows
    // are written. The rows land inside the root element, which is still open here.
    Profile(profileSlot).SaveProfileStuff(writer, gameWorldManager);
    writer->WriteEndElement();
    writer->WriteWhitespace(std::string_view(ProfileTables::kLineBreakAfterRoot));
    writer->WriteEndDocument();
    return writer->GetBytes();
}

// Gathers settings from this manager, the text manager and the world manager. Both of the others
// have to be set before a save, since they are used here directly.
std::string QZ_ProfileManager::BuildMetaDocument()
{
    using ProfileTables::kMetaRows;
    namespace IC = ScriptRuntime::InvariantCulture;
    Ref<ScriptRuntime::XmlTextWriter> writer = ScriptRuntime::New<ScriptRuntime::XmlTextWriter>();
    writer->set_Formatting(ScriptRuntime::Formatting::Indented);
    writer->WriteStartDocument();
    writer->WriteStartElement(std::string_view(ProfileTables::kMetaDocument.root));
    // The element name comes from the same table the loader searches, so what is written under a
    // row is found again under that row.
    auto row = [&](ProfileTables::MetaRow r, const std::string& text)
    { writer->WriteElementString(kMetaRows[int32_t(r)].element, text); };
    // Has to stay ahead of UnlockedOldSongs: the loader applies values in the document's order,
    // and the old-songs rule acts on the slot selected by then.
    row(ProfileTables::MetaRow::SelectedProfile, IC::FormatInt32(selectedProfile));
    row(ProfileTables::MetaRow::Language, ProfileEnumNames::NameOf(textManager->GetSelectedLanguage()));
    row(ProfileTables::MetaRow::HasPromptedRateApplication,
        IC::FormatBoolean(gameWorldManager->GetHasPromptedRateApplication()));
    row(ProfileTables::MetaRow::HasUnlockedInternetLanguage,
        IC::FormatBoolean(textManager->HasUnlockedInternetLanguage()));
    row(ProfileTables::MetaRow::UnlockedOldSongs, IC::FormatBoolean(unlockedOldSongs));
    row(ProfileTables::MetaRow::HasSelectedDefaultLanguage, IC::FormatBoolean(hasSelectedDefaultLanguage));
    writer->WriteEndElement();
    writer->WriteWhitespace(std::string_view(ProfileTables::kLineBreakAfterRoot));
    writer->WriteEndDocument();
    return writer->GetBytes();
}

namespace
{
std::string ProfileCopyText(int32_t profileSlot, int32_t fileCopyNumber)
{
    return "profile " + std::to_string(profileSlot) + " copy " + std::to_string(fileCopyNumber);
}

std::string MetaCopyText(int32_t fileCopyNumber)
{
    return "the profiles' meta data copy " + std::to_string(fileCopyNumber);
}
} // namespace

// Fills bytes and returns true, or logs the failure and returns false. Script exceptions from
// building or enciphering end here, so the callers' && chains stop before a file is touched.
bool QZ_ProfileManager::MakeProfileBytes(int32_t profileSlot, const std::string& what, std::string& bytes)
{
    try
    {
        // Plain XML is made first in either case. With EncryptData set, EncryptDocument parses it
        // again and replaces the root's content; otherwise the plain bytes go to disk.
        bytes = BuildProfileDocument(profileSlot);
        if (EncryptData)
            bytes = EncryptDocument(bytes);
    }
    catch (const ScriptRuntime::ScriptException& e)
    {
        OrvexEngine::Debug::LogError(Game::Text("Could not save " + what + ": " + ProfileSaveFiles::ReasonOf(e)));
        return false;
    }
    return true;
}

// Works like MakeProfileBytes, with the shared settings as its source: false means that the
// failure is logged and bytes must not be written.
bool QZ_ProfileManager::MakeMetaBytes(const std::string& what, std::string& bytes)
{
    try
    {
        bytes = BuildMetaDocument();
        if (EncryptData)
            bytes = EncryptDocument(bytes);
    }
    catch (const ScriptRuntime::ScriptException& e)
    {
        OrvexEngine::Debug::LogError(Game::Text("Could not save " + what + ": " + ProfileSaveFiles::ReasonOf(e)));
        return false;
    }
    return true;
}

// Writes a single copy. The order in the && matters: the left side fills bytes before the right
// side uses them, and a failure there leaves the file alone.
bool QZ_ProfileManager::WriteProfile(int32_t profileSlot, int32_t fileCopyNumber)
{
    const std::string what = ProfileCopyText(profileSlot, fileCopyNumber);
    std::string bytes;
    return MakeProfileBytes(profileSlot, what, bytes) &&
           ReplaceSaveFile(Game::Utf8(GetProfileFile(profileSlot, fileCopyNumber)), bytes, what);
}

bool QZ_ProfileManager::SaveMetaProfileData(int32_t fileCopyNumber)
{
    const std::string what = MetaCopyText(fileCopyNumber);
    std::string bytes;
    return MakeMetaBytes(what, bytes) &&
           ReplaceSaveFile(Game::Utf8(GetProfileMetaDataFile(fileCopyNumber)), bytes, what);
}

// The two copies hold the same bytes: they are made once, as writing a file
// changes nothing a document reads. Copy 1 only over a copy 0 that holds the
// new save.
bool QZ_ProfileManager::WriteBothProfileCopies(int32_t profileSlot)
{
    // When the second replacement fails, the result is false although copy 0 already holds the new
    // save; copy 1 then still has the older one. A false therefore does not mean that nothing was
    // written.
    std::string bytes;
    return MakeProfileBytes(profileSlot, ProfileCopyText(profileSlot, 0), bytes) &&
           ReplaceSaveFile(Game::Utf8(GetProfileFile(profileSlot, 0)), bytes, ProfileCopyText(profileSlot, 0)) &&
           ReplaceSaveFile(Game::Utf8(GetProfileFile(profileSlot, 1)), bytes, ProfileCopyText(profileSlot, 1));
}

// Keeps the same order as the profile copies, so a failure on copy 0 leaves copy 1 untouched. The
// loader calls it on a first start and plans another save when it returns false.
bool QZ_ProfileManager::WriteMetaCopies()
{
    std::string bytes;
    return MakeMetaBytes(MetaCopyText(0), bytes) &&
           ReplaceSaveFile(Game::Utf8(GetProfileMetaDataFile(0)), bytes, MetaCopyText(0)) &&
           ReplaceSaveFile(Game::Utf8(GetProfileMetaDataFile(1)), bytes, MetaCopyText(1));
}

// The last step of the writers above. It checks for a folder, moves a refused file out of the way
// and then replaces the file; each of these can fail, and the result is false with the cause
// logged.
bool QZ_ProfileManager::ReplaceSaveFile(const std::string& path, const std::string& bytes, const std::string& what)
{
    // Without a folder the path would be a bare file name, which the system would resolve against
    // the working directory.
    if (Game::Utf8(profilesPath).empty())
    {
        OrvexEngine::Debug::LogError(Game::Text("Could not save " + what + ": there is no persistent data folder."));
        return false;
    }
    // Has to come before the replacement, which would otherwise destroy the refused file. Nothing
    // is logged here because the method called has already logged its failure.
    if (!KeepDamagedFileAside(path))
        return false;
    try
    {
        ScriptRuntime::File::ReplaceDurably(path, bytes);
        return true;
    }
    catch (const ScriptRuntime::ScriptException& e)
    {
        // The new attempt is not made here. It depends on a caller acting on the false, as
        // LoadMetaProfileData does by setting hasToSaveMetaprofileData.
        OrvexEngine::Debug::LogError(Game::Text("Could not save " + what + " (" + path +
                                                "): " + e.GetException()->GetMessage() +
                                                " The save is tried again at the next safe moment."));
        return false;
    }
}

bool QZ_ProfileManager::KeepDamagedFileAside(const std::string& path)
{
    // The set holds the paths the load methods have refused and no save has dealt with since. For
    // other paths there is nothing to keep, and the write may go ahead.
    if (m_DamagedFiles.count(path) == 0)
        return true;
    const std::string aside = path + ProfileTables::kDamagedSuffix;
    try
    {
        // The file may have gone since it was refused. Then there is nothing to move, and dropping
        // the entry is enough.
        if (ScriptRuntime::File::Exists(path))
        {
            // Moved, not copied: a copy refused for its size is never read.
            ScriptRuntime::File::MoveDurably(path, aside);
            OrvexEngine::Debug::Log(Game::Text("The damaged file " + path + " is kept as " + aside + "."));
        }
        // Erased only after the move has succeeded. If the move throws, the entry stays, and the
        // next save tries to move the file again instead of overwriting it.
        m_DamagedFiles.erase(path);
        return true;
    }
    catch (const ScriptRuntime::ScriptException& e)
    {
        OrvexEngine::Debug::LogError(Game::Text("Could not keep the damaged file " + path + " aside as " + aside +
                                                " (" + e.GetException()->GetMessage() +
                                                "): it is neither overwritten nor deleted."));
        return false;
    }
}

// ---- Reading ----------------------------------------------------------------------------------

bool QZ_ProfileManager::LoadProfile(int32_t profileSlot, int32_t fileCopyNumber, bool& corruptedFile, bool)
{
    using ProfileTables::kProfileRowCount;
    using ProfileTables::kProfileRows;
    // The return value equals corruptedFile on every path: true for a refused copy, false for a
    // good one and for a missing file. A missing file shows in the record's isEmpty instead.
    corruptedFile = false;
    const std::string path = Game::Utf8(GetProfileFile(profileSlot, fileCopyNumber));
    QZ_Profile& record = Profile(profileSlot);
    if (Game::Utf8(profilesPath).empty() || !ScriptRuntime::File::Exists(path))
    {
        // Just the name and isEmpty change here. ResetProfile is not called for a missing file, so
        // the record's other fields keep what they held.
        record.name = Game::Text(ProfileTables::kEmptySlotName);
        record.isEmpty = true;
        return false;
    }
    std::string reason;
    try
    {
        // The limit keeps an oversized file from being loaded into memory; the exception ends in
        // the first catch below and refuses the copy.
        const std::string stored = ScriptRuntime::File::ReadAllBytes(path, ProfileTables::kMaxSaveFileBytes);
        Ref<ScriptRuntime::XmlTextReader> reader =
            ScriptRuntime::XmlTextReader::FromUtf8(DecryptData ? DecryptDocument(stored) : stored);
        // Comes after the file is read and deciphered, so a failure up to here leaves the record's
        // values alone apart from isCorrupted. A failure after this line leaves the record with
        // the rows applied so far.
        ResetProfile(profileSlot);
        std::array<bool, kProfileRowCount> seen{};
        // TextOfElement moves this same reader forward inside the loop. Texts and end tags are
        // passed over by the first test below, so the loop needs no knowledge of the document's
        // depth.
        while (reader->Read())
        {
            if (reader->get_NodeType() != ScriptRuntime::XmlNodeType::Element)
                continue;
            const int32_t row = ProfileSaveFiles::RowOfElement(kProfileRows, kProfileRowCount, reader->NameUtf8());
            // Elements outside the table are skipped and do not refuse the copy, so a document
            // with additional elements still loads.
            if (row < 0)
                continue;
            ProfileSaveFiles::ApplyProfileRow(record, ProfileTables::ProfileRow(row),
                                              ProfileSaveFiles::TextOfElement(*reader));
            seen[size_t(row)] = true;
        }
        reader->Close();
        // Runs once the last row has been applied, and before the check for missing rows, so it
        // also runs for a copy that is then refused for lacking one.
        CheckColorEventsClearedLevelsAndGetColors(profileSlot);
        reason = ProfileSaveFiles::MissingRows(kProfileRows, seen);
    }
    catch (const ScriptRuntime::ScriptException& e)
    {
        // Failures of the file, the cipher and the XML parser arrive as script exceptions, refused
        // values as DamagedCopy. Both end as a reason, so neither leaves this method.
        reason = ProfileSaveFiles::ReasonOf(e);
    }
    catch (const ProfileSaveFiles::DamagedCopy& e)
    {
        reason = e.what();
    }
    // An empty reason is the only sign of success: the catches and the check for missing rows
    // report through the same string.
    if (reason.empty())
        return false;
    corruptedFile = true;
    record.isCorrupted = true;
    // Makes the next save to this path move the refused file aside before writing.
    m_DamagedFiles.insert(path);
    OrvexEngine::Debug::LogWarning(Game::Text("Refused profile " + std::to_string(profileSlot) + " copy " +
                                              std::to_string(fileCopyNumber) + " (" + path +
                                              "): " + ProfileSaveFiles::Sentence(reason)));
    return true;
}

void QZ_ProfileManager::LoadMetaProfileData(int32_t fileCopyNumber, bool& corruptedFile)
{
    using ProfileSaveFiles::MetaValue;
    using ProfileTables::kMetaRowCount;
    using ProfileTables::kMetaRows;
    using ProfileTables::MetaRow;
    // Works in two passes: the first checks the whole copy and collects its values, the second
    // applies them. A copy refused halfway has changed no setting, so the other copy or the
    // defaults can still take effect.
    corruptedFile = false;
    const std::string path = Game::Utf8(GetProfileMetaDataFile(fileCopyNumber));
    // corruptedFile stays false, so the caller regards the matter as settled and does not go on to
    // copy 1.
    if (Game::Utf8(profilesPath).empty())
        return;
    // Also reached for copy 1 when copy 0 was refused and copy 1 does not exist. WriteMetaCopies
    // then moves the damaged copy 0 aside and writes both copies from the current settings.
    if (!ScriptRuntime::File::Exists(path))
    {
        // A first start: both copies from the settings as they are.
        if (!WriteMetaCopies())
            hasToSaveMetaprofileData = true;
        return;
    }
    std::vector<MetaValue> values;
    std::string reason;
    try
    {
        const std::string stored = ScriptRuntime::File::ReadAllBytes(path, ProfileTables::kMaxSaveFileBytes);
        Ref<ScriptRuntime::XmlTextReader> reader =
            ScriptRuntime::XmlTextReader::FromUtf8(DecryptData ? DecryptDocument(stored) : stored);
        std::array<bool, kMetaRowCount> seen{};
        while (reader->Read())
        {
            if (reader->get_NodeType() != ScriptRuntime::XmlNodeType::Element)
                continue;
            const int32_t row = ProfileSaveFiles::RowOfElement(kMetaRows, kMetaRowCount, reader->NameUtf8());
            if (row < 0)
                continue;
            const char* element = kMetaRows[row].element;
            const std::string text = ProfileSaveFiles::TextOfElement(*reader);
            // Every value is checked here; none is applied before the whole copy reads.
            switch (MetaRow(row))
            {
            case MetaRow::SelectedProfile:
            {
                // The slot is later used to reach a profile, so the number must be in range and
                // not merely readable. With numProfiles at 3, the texts 0 to 2 pass and 3 refuses
                // the copy.
                const int32_t slot = ProfileSaveFiles::ReadInt32(element, text);
                if (slot < 0 || slot >= numProfiles)
                    throw ProfileSaveFiles::DamagedCopy("the selected slot " + std::to_string(slot) +
                                                        " is not among slots 0 to " + std::to_string(numProfiles - 1));
                break;
            }
            case MetaRow::Language:
                // The result is dropped; the call is made for the exception it throws when the
                // name is unknown.
                ProfileSaveFiles::ReadMember<Language>(element, text);
                break;
            // Covers the four rows that hold a Boolean. A new row of another type needs its own
            // case here, or its text would be refused as no Boolean.
            default:
                ProfileSaveFiles::ReadBoolean(element, text);
                break;
            }
            // A repeated element is collected again, so the later value wins when the list is
            // applied.
            values.push_back({MetaRow(row), text});
            seen[size_t(row)] = true;
        }
        reason = ProfileSaveFiles::MissingRows(kMetaRows, seen);
    }
    catch (const ScriptRuntime::ScriptException& e)
    {
        reason = ProfileSaveFiles::ReasonOf(e);
    }
    catch (const ProfileSaveFiles::DamagedCopy& e)
    {
        reason = e.what();
    }
    if (!reason.empty())
    {
        corruptedFile = true;
        m_DamagedFiles.insert(path);
        OrvexEngine::Debug::LogWarning(Game::Text("Refused the profiles' meta data copy " +
                                                  std::to_string(fileCopyNumber) + " (" + path +
                                                  "): " + ProfileSaveFiles::Sentence(reason)));
        // Leaves before the second pass, which keeps the refused copy's collected values out of
        // the settings.
        return;
    }
    // In the file's order: the old-songs rule takes the slot read before it.
    for (const MetaValue& value : values)
    {
        const char* element = kMetaRows[int32_t(value.row)].element;
        switch (value.row)
        {
        case MetaRow::SelectedProfile:
            // Cannot throw although it stands outside the try block: this text has already been
            // read and its range checked in the first pass.
            selectedProfile = ProfileSaveFiles::ReadInt32(element, value.text);
            break;
        case MetaRow::Language:
            // The language is set in the text manager and then read back, so the default becomes
            // the one the text manager actually holds.
            textManager->SetSelectedLanguage(ProfileSaveFiles::ReadMember<Language>(element, value.text));
            defaultLanguge = textManager->GetSelectedLanguage();
            break;
        case MetaRow::HasPromptedRateApplication:
            gameWorldManager->SetHasPromptedRateApplication(ProfileSaveFiles::ReadBoolean(element, value.text));
            break;
        case MetaRow::HasUnlockedInternetLanguage:
            textManager->SetHasUnlockedInternetLanguage(ProfileSaveFiles::ReadBoolean(element, value.text));
            break;
        case MetaRow::UnlockedOldSongs:
            unlockedOldSongs = ProfileSaveFiles::ReadBoolean(element, value.text);
            // Only a false has a further effect. With slot 1 read before it, profile 1 gets
            // newSongs; if the slot came later in the file, the profile selected until then would
            // get it.
            if (!unlockedOldSongs)
                Profile(selectedProfile).newSongs = true;
            break;
        case MetaRow::HasSelectedDefaultLanguage:
            hasSelectedDefaultLanguage = ProfileSaveFiles::ReadBoolean(element, value.text);
            break;
        }
    }
}

void QZ_ProfileManager::LoadMetaProfileData()
{
    // Copy 1 is read when copy 0 was refused, or when copy 0 is absent and copy 1 exists.
    // Otherwise the call for copy 0 settles everything, including a first start.
    bool corrupted = false;
    const std::string copy0 = Game::Utf8(GetProfileMetaDataFile(0));
    const std::string copy1 = Game::Utf8(GetProfileMetaDataFile(1));
    // Without a readable first copy the second one holds the settings: a
    // first start's fresh copies would write over it.
    const bool onlyCopy1 =
        !Game::Utf8(profilesPath).empty() && !ScriptRuntime::File::Exists(copy0) && ScriptRuntime::File::Exists(copy1);
    if (onlyCopy1)
    {
        OrvexEngine::Debug::LogWarning(Game::Text("The profiles' meta data copy 0 (" + copy0 +
                                                  ") is missing or not a regular file: copy 1 (" + copy1 +
                                                  ") is read."));
        // Copy 0 is written again at the next safe moment.
        hasToSaveMetaprofileData = true;
    }
    else
    {
        LoadMetaProfileData(0, corrupted);
        // Not corrupted covers a good copy, a missing folder and a first start whose files were
        // just written. In these cases copy 1 is not needed.
        if (!corrupted)
            return;
    }
    // The call resets the flag at its start, so the warning below reflects copy 1 alone and not
    // the earlier refusal of copy 0.
    LoadMetaProfileData(1, corrupted);
    if (corrupted)
        OrvexEngine::Debug::LogWarning(
            Game::Text("No copy of the profiles' meta data reads: the shared settings keep their defaults."));
}

// ---- The cipher -------------------------------------------------------------------------------

std::string QZ_ProfileManager::CipherKey() const
{
    // The key is made of the UTF-8 bytes of the string, so a character outside ASCII adds more
    // than one byte to its length.
    return Game::Utf8(saveFileKey);
}

// Both directions get their cipher here, so they agree on key, mode and padding. Changing one of
// these makes files enciphered before unreadable.
Ref<ScriptRuntime::RijndaelManaged> QZ_ProfileManager::MakeSaveFileCipher() const
{
    Ref<ScriptRuntime::RijndaelManaged> rijndael = ScriptRuntime::RijndaelManaged::Create();
    rijndael->SetKey(CipherKey());
    // This mode takes no initialisation vector, so the file holds the enciphered text alone and
    // reading it back needs nothing besides the key.
    rijndael->set_Mode(ScriptRuntime::CipherMode::ECB);
    // Padding fills the last block and is removed on deciphering. With 16-byte blocks, 20 bytes
    // become 32, and 16 bytes also become 32, because a full block is added.
    rijndael->set_Padding(ScriptRuntime::PaddingMode::PKCS7);
    return rijndael;
}

// Undoes EncipherToBase64 in reverse order. The result is raw bytes that need not be UTF-8, so the
// callers check it: Decrypt by a round trip, DecryptDocument by parsing.
std::string QZ_ProfileManager::DecipherBytes(const std::string& base64) const
{
    return MakeSaveFileCipher()->CreateDecryptor()->Transform(ScriptRuntime::Convert::FromBase64(base64));
}

// The cipher yields arbitrary bytes. Base64 turns them into characters that can stand in an XML
// element without escaping.
std::string QZ_ProfileManager::EncipherToBase64(const std::string& plain) const
{
    return ScriptRuntime::Convert::ToBase64(MakeSaveFileCipher()->CreateEncryptor()->Transform(plain));
}

Ref<String> QZ_ProfileManager::Encrypt(Ref<String> toEncrypt)
{
    return Game::Text(EncipherToBase64(Game::Utf8(toEncrypt)));
}

Ref<String> QZ_ProfileManager::Decrypt(Ref<String> toDecrypt)
{
    const std::string plain = DecipherBytes(Game::Utf8(toDecrypt));
    // Valid UTF-8 comes back unchanged from the trip through UTF-16. Bytes that do not, such as a
    // lone 0xFF, raise the exception instead of reaching the caller as altered text.
    if (ScriptRuntime::Utf16ToUtf8(ScriptRuntime::Utf8ToUtf16(plain)) != plain)
        ScriptRuntime::Throw(
            ScriptRuntime::CreateException<ScriptRuntime::FormatException>("The deciphered bytes are not UTF-8."));
    return Game::Text(plain);
}

// Replaces what is inside the root by one enciphered text. The root element itself stays readable,
// so the result is still an XML document.
std::string QZ_ProfileManager::EncryptDocument(const std::string& plain)
{
    Ref<ScriptRuntime::XmlDocument> document = ScriptRuntime::New<ScriptRuntime::XmlDocument>();
    document->LoadUtf8(plain);
    Ref<ScriptRuntime::XmlElement> root = document->get_DocumentElement();
    // An enciphered document has a single text under its root, so fewer than two children means
    // there is nothing to do. This makes a second call on an enciphered document harmless.
    if (root->get_ChildCount() < 2)
        return plain;
    // Base64 is ASCII: the enciphered text goes in without a script string's round trip.
    root->SetInnerText(EncipherToBase64(Game::Utf8(Game::Text(root->InnerXmlUtf8()))));
    return document->SaveToUtf8();
}

// The counterpart of EncryptDocument, using the same count to tell the forms apart. A root with
// two or more children is plain and passes through, so plain saves load even with DecryptData set.
std::string QZ_ProfileManager::DecryptDocument(const std::string& stored)
{
    Ref<ScriptRuntime::XmlDocument> document = ScriptRuntime::New<ScriptRuntime::XmlDocument>();
    document->LoadUtf8(stored);
    Ref<ScriptRuntime::XmlElement> root = document->get_DocumentElement();
    // The deciphered bytes go to the parser as they are: bytes that are not
    // UTF-8 are refused there, not papered over.
    if (root->get_ChildCount() <= 1)
        root->SetInnerXml(DecipherBytes(root->InnerTextUtf8()));
    // Returns the root element with its content and without the XML declaration, which the reader
    // does not need.
    return root->OuterXmlUtf8();
}

void QZ_ProfileManager::EncryptXML(Ref<String> aFileName)
{
    const std::string path = Game::Utf8(aFileName);
    const std::string stored = ScriptRuntime::File::ReadAllBytes(path);
    const std::string enciphered = EncryptDocument(stored);
    // Equal bytes mean the document was left as it was, so the file is not rewritten. Exceptions
    // are not caught here and reach the caller.
    if (enciphered != stored)
        ScriptRuntime::File::ReplaceDurably(path, enciphered);
}

// The file stays enciphered on disk; just the returned text is plain.
Ref<String> QZ_ProfileManager::DecryptXML(Ref<String> aFileName)
{
    return Game::Text(DecryptDocument(ScriptRuntime::File::ReadAllBytes(Game::Utf8(aFileName))));
}

// ---- Members by name --------------------------------------------------------------------------

namespace ProfileSaveFiles
{
// Uses the same lookup as ReadMember, but an unknown name raises a script argument exception,
// since no loader stands above these calls to catch a DamagedCopy.
template <class E>
E MemberByName(const Ref<String>& name)
{
    E value{};
    if (!ProfileEnumNames::ValueOf(Game::Utf8(name), value))
        ScriptRuntime::RaiseArgumentException("Requested value '" + Game::Utf8(name) + "' was not found.");
    return value;
}
} // namespace ProfileSaveFiles

// The four methods from here on differ in the enum alone, which selects the names searched.
GameEvent QZ_ProfileManager::StringToEvent(Ref<String> name)
{
    return ProfileSaveFiles::MemberByName<GameEvent>(name);
}

Language QZ_ProfileManager::StringToLanguage(Ref<String> name)
{
    return ProfileSaveFiles::MemberByName<Language>(name);
}

HudMode QZ_ProfileManager::StringToHudMode(Ref<String> name)
{
    return ProfileSaveFiles::MemberByName<HudMode>(name);
}

TerrainColor QZ_ProfileManager::StringToTerrainColor(Ref<String> name)
{
    return ProfileSaveFiles::MemberByName<TerrainColor>(name);
}
