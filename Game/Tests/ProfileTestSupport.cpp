/*
 * Supports tests of saving and loading profiles: it keeps one temporary folder while game worlds
 * come and go, fills and compares records, and makes chosen file operations fail. A typical path
 * fills a record, lets the game save it, starts a new world on the same folder and compares what
 * was read back. The failing layer sits between the game's file code and the real one, and follows
 * open descriptors so that writes and syncs, which carry no path, can be matched to a file.
 */
#include "Game/Tests/ProfileTestSupport.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Game/Base/GameLookup.h"
#include "Host/ScriptRuntime/File.h"

namespace ProfileTesting
{
// Binary mode keeps line endings as they are on disk. A missing file reads as an empty string; use
// FileExists to tell the two apart.
std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Replaces the whole content. It uses a standard stream, not the script file layer, so an
// installed FailingFileLayer has no effect on it.
void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

bool FileExists(const std::string& path)
{
    return std::filesystem::exists(path);
}

std::string FixturePath(const std::string& name)
{
    return std::string(ORVEX_GAME_FIXTURES) + "/" + name;
}

// Subfolders are listed as well, and a folder that does not exist throws. The order of a directory
// iterator is unspecified, so the sort is what lets tests compare against a fixed list.
std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

GameTesting::GameWorld& ProfileFolder::Start()
{
    // The old world must be gone before the new one is built; assignment alone would construct the
    // new world while the old one still lived. References taken from an earlier Start are invalid
    // from here on.
    m_World.reset();
    m_World = std::make_unique<GameTesting::GameWorld>(true, 1024, 768, m_Folder.Path());
    return *m_World;
}

// Slot and copy are written side by side: slot 2, copy 1 gives "21_profile.xml".
std::string ProfileFolder::ProfileFile(int slot, int copy) const
{
    return Join(std::to_string(slot) + std::to_string(copy) + "_profile.xml");
}

// The plural keeps these apart from slot files: copy 1 gives "1_profiles.xml".
std::string ProfileFolder::MetaFile(int copy) const
{
    return Join(std::to_string(copy) + "_profiles.xml");
}

// Overwrites the plain fields but adds to the sets, so start from a new record if the sets must
// hold exactly these entries.
void FillEveryRow(QZ_Profile& p, const std::string& name)
{
    p.name = Game::Text(name);
    p.isEmpty = false;
    p.selectedLanguage = Language::French;
    p.newSongs = false;
    p.hudMode = HudMode::OneFingerRight;
    // The volumes differ from each other, so a mix-up between rows shows in the comparison. 0.25,
    // 0.5 and 0.75 are exact in binary, while 0.6 above tests a value that has to be rounded.
    p.songVolume = 0.25f;
    p.mouseSensibility = 0.6f;
    p.fxVolume = 0.5f;
    p.voiceVolume = 0.75f;
    p.level = 305;
    p.lastLevelPlayed = 203;
    p.challengeModeActivated = true;
    p.timePlayed = 4321.5f;
    p.selectedBrushManagerColor = TerrainColor::Green;
    p.lWidth = 1024.0f;
    p.lHeight = 768.0f;
    p.lFullscreen = true;
    // The Internet language first: reading a slot starts from a record that
    // has it when some slot has tried it.
    for (GameEvent e : {GameEvent::TriedInternetLanguage, GameEvent::GetBlueColor, GameEvent::GetEraserColor,
                        GameEvent::ClearedLevelWithBlueTutorial, GameEvent::GetGreenColor,
                        GameEvent::ClearedLevelWithGreenTutorial, GameEvent::UnlockAchievement_YOU_ARE_BORN})
        p.SetGameEventHappened(e);
    for (int32_t level : {101, 203, 508})
        p.SetClearedLevelInChallengeMode(level);
    // Minigame 5 goes in before 2, so the calls do not follow the numbering.
    p.SetUnlockedMinigameHappened(UnlockedMinigames::HasUnlockedMinigame5);
    p.SetUnlockedMinigameHappened(UnlockedMinigames::HasUnlockedMinigame2);
    p.SetUnlockedArtGalleryHappened(UnlockedArtGallery::HasUnlockedPage0Image05);
    p.SetUnlockedArtGalleryHappened(UnlockedArtGallery::HasUnlockedPage8Image05);
    p.SetUnviewedMinigame(ExtrasUnviewedMinigameEvents::HasUnViewedMinigame3);
    p.SetUnviewedArtGallery(ExtrasUnviewedArtGalleryEvents::HasUnviewedPage8Image05);
    p.SetUnviewedArtGallery(ExtrasUnviewedArtGalleryEvents::HasUnViewedPage1Image02);
    p.SetUnviewedSettings(SettingsUnviewedElements::HasViewedNewSongs);
    // The points cover a negative number, zero and the largest 32-bit signed value, and the
    // trophies include characters that XML must escape.
    p.DevuradiduPoints = 1200;
    p.DevuradiduTrophy = Game::Text("Gold & <Silver>");
    p.RudozovozPoints = -3;
    // UTF-8 given as bytes, two for the accented capital and three for the star, so the text does
    // not depend on the encoding of the source.
    p.RudozovozTrophy = Game::Text("\xC3\x89meraude \xE2\x98\x85");
    p.VadizudadaPoints = 0;
    p.VadizudadaTrophy = Game::Text("Bronze");
    p.VizozuzPoints = 2147483647;
    p.VizozuzTrophy = Game::Text("");
    p.DuvozovazPoints = 42;
    p.DuvozovazTrophy = Game::Text("None");
}

namespace
{
// The cast lets enum and integer lists share one form: 101, 203 and 508 become "101 203 508 ". The
// list must not be null; an empty one gives an empty text.
template <class T>
std::string ListText(const ScriptRuntime::Ref<ScriptRuntime::List<T>>& list)
{
    std::string text;
    for (int32_t i = 0; i < list->Count(); ++i)
        text += std::to_string(int64_t((*list)[i])) + " ";
    return text;
}
} // namespace

// Names are written out by hand, so a field added to the record goes unnoticed until it gets a
// line here.
std::string RecordDifferences(const QZ_Profile& a, const QZ_Profile& b)
{
    std::ostringstream out;
    // Compares with == and prints on a mismatch, for example "level: 305 / 304". Floats must match
    // exactly but print with six significant digits, so two that are very close can be reported
    // with the same text on both sides. Enums are passed as int because the stream needs a
    // printable type.
    auto field = [&](const char* name, auto x, auto y)
    {
        if (!(x == y))
            out << name << ": " << x << " / " << y << "\n";
    };
    field("name", Game::Utf8(a.name), Game::Utf8(b.name));
    field("isEmpty", a.isEmpty, b.isEmpty);
    field("isCorrupted", a.isCorrupted, b.isCorrupted);
    field("newSongs", a.newSongs, b.newSongs);
    field("selectedLanguage", int(a.selectedLanguage), int(b.selectedLanguage));
    field("level", a.level, b.level);
    field("lastLevelPlayed", a.lastLevelPlayed, b.lastLevelPlayed);
    field("hudMode", int(a.hudMode), int(b.hudMode));
    field("fxVolume", a.fxVolume, b.fxVolume);
    field("songVolume", a.songVolume, b.songVolume);
    field("voiceVolume", a.voiceVolume, b.voiceVolume);
    field("mouseSensibility", a.mouseSensibility, b.mouseSensibility);
    field("challengeModeActivated", a.challengeModeActivated, b.challengeModeActivated);
    field("timePlayed", a.timePlayed, b.timePlayed);
    field("selectedBrushManagerColor", int(a.selectedBrushManagerColor), int(b.selectedBrushManagerColor));
    field("DevuradiduPoints", a.DevuradiduPoints, b.DevuradiduPoints);
    field("DevuradiduTrophy", Game::Utf8(a.DevuradiduTrophy), Game::Utf8(b.DevuradiduTrophy));
    field("RudozovozPoints", a.RudozovozPoints, b.RudozovozPoints);
    field("RudozovozTrophy", Game::Utf8(a.RudozovozTrophy), Game::Utf8(b.RudozovozTrophy));
    field("VadizudadaPoints", a.VadizudadaPoints, b.VadizudadaPoints);
    field("VadizudadaTrophy", Game::Utf8(a.VadizudadaTrophy), Game::Utf8(b.VadizudadaTrophy));
    field("VizozuzPoints", a.VizozuzPoints, b.VizozuzPoints);
    field("VizozuzTrophy", Game::Utf8(a.VizozuzTrophy), Game::Utf8(b.VizozuzTrophy));
    field("DuvozovazPoints", a.DuvozovazPoints, b.DuvozovazPoints);
    field("DuvozovazTrophy", Game::Utf8(a.DuvozovazTrophy), Game::Utf8(b.DuvozovazTrophy));
    // Lists are compared as text, so the same entries in another order count as a difference.
    field("happenedEvents", ListText(a.happenedEvents), ListText(b.happenedEvents));
    field("clearedLevelsInChallengeMode", ListText(a.clearedLevelsInChallengeMode),
          ListText(b.clearedLevelsInChallengeMode));
    field("mUnlockedArtGallery", ListText(a.mUnlockedArtGallery), ListText(b.mUnlockedArtGallery));
    field("mUnlockedMinigames", ListText(a.mUnlockedMinigames), ListText(b.mUnlockedMinigames));
    field("mExtrasUnviewedMinigame", ListText(a.mExtrasUnviewedMinigame), ListText(b.mExtrasUnviewedMinigame));
    field("mExtrasUnviewedArtGallery", ListText(a.mExtrasUnviewedArtGallery), ListText(b.mExtrasUnviewedArtGallery));
    field("mSettingsUnviewedElements", ListText(a.mSettingsUnviewedElements), ListText(b.mSettingsUnviewedElements));
    field("lWidth", a.lWidth, b.lWidth);
    field("lHeight", a.lHeight, b.lHeight);
    field("lFullscreen", a.lFullscreen, b.lFullscreen);
    return out.str();
}

// Installs itself for the whole process once its members are set; file code reaches it from then
// on.
FailingFileLayer::FailingFileLayer(std::string operation, std::string pathSuffix, int error)
    : m_Operation(std::move(operation)),
      m_Suffix(std::move(pathSuffix)),
      m_Error(error)
{
    ScriptRuntime::SetFileLayer(this);
}

// Puts back the default layer, not the one that was there before, so these objects should not be
// nested.
FailingFileLayer::~FailingFileLayer()
{
    ScriptRuntime::SetFileLayer(nullptr);
}

// A plain ending test: "0_profile.xml" matches both "10_profile.xml" and "20_profile.xml", so
// include the slot or folder to pick one file. The second check covers a save that is written to a
// temporary file first.
bool FailingFileLayer::Matches(const std::string& path) const
{
    // The length check comes first so that the subtraction cannot wrap on a path shorter than the
    // suffix.
    auto endsWith = [](const std::string& text, const std::string& end)
    { return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0; };
    return endsWith(path, m_Suffix) || endsWith(path, m_Suffix + ScriptRuntime::File::kTemporarySuffix);
}

int FailingFileLayer::Open(const char* path, int flags, mode_t mode)
{
    // Read-only opens pass even for a matching path, so a test can still load the file whose
    // saving fails.
    const bool writing = (flags & (O_WRONLY | O_RDWR)) != 0;
    if (m_Operation == "open" && writing && Matches(path))
    {
        ++m_Failures;
        // Set right before returning, so the caller reads this code and not one left by another
        // call. The real open is not reached, so the file is neither created nor truncated.
        errno = m_Error;
        return -1;
    }
    const int fd = ScriptRuntime::FileLayer::Open(path, flags, mode);
    // Successful opens are recorded whatever the operation; Write and Fsync find their path
    // through this list.
    if (fd >= 0)
        m_Open.emplace_back(fd, path);
    return fd;
}

ssize_t FailingFileLayer::Write(int fd, const void* data, size_t size)
{
    for (const auto& [open, path] : m_Open)
        if (open == fd && m_Operation == "write" && Matches(path))
        {
            // Half the bytes reach the file first, as on a disk that fills up.
            if (size > 1)
                return ScriptRuntime::FileLayer::Write(fd, data, size / 2);
            // Reached when a single byte or none is left. A caller that retries the rest of 100
            // bytes gets 50, 25, 12, 6, 3, 2 and 1 through, then fails on the last byte, so this
            // counts one failure, not one per short write.
            ++m_Failures;
            errno = m_Error;
            return -1;
        }
    return ScriptRuntime::FileLayer::Write(fd, data, size);
}

int FailingFileLayer::Fsync(int fd)
{
    for (const auto& [open, path] : m_Open)
        if (open == fd && m_Operation == "fsync" && Matches(path))
        {
            // The sync is skipped, but bytes written earlier stay in the file.
            ++m_Failures;
            errno = m_Error;
            return -1;
        }
    return ScriptRuntime::FileLayer::Fsync(fd);
}

int FailingFileLayer::Close(int fd)
{
    // Forgotten before the real close, because the system reuses descriptor numbers and an old
    // entry would tie a new file to the wrong path.
    m_Open.erase(std::remove_if(m_Open.begin(), m_Open.end(), [fd](const auto& open) { return open.first == fd; }),
                 m_Open.end());
    return ScriptRuntime::FileLayer::Close(fd);
}

int FailingFileLayer::Rename(const char* from, const char* to)
{
    // The target decides, since the source carries the temporary name. On failure nothing is
    // moved: an existing target keeps its content and the source file stays.
    if (m_Operation == "rename" && Matches(to))
    {
        ++m_Failures;
        errno = m_Error;
        return -1;
    }
    return ScriptRuntime::FileLayer::Rename(from, to);
}
} // namespace ProfileTesting
