#pragma once

// The fixed texts and numbers of player profiles and their save files, one
// table each: the elements of the profile and meta documents (in the order
// they are written, with the rows a copy cannot do without), the two kinds of
// document (root element and file-name suffix), the texts of the record, the
// cheat name, the minigames' keys and the default cipher key.

#include <cstddef>
#include <cstdint>

namespace ProfileTables
{
struct SaveRow
{
    const char* element;
    bool required;
};

// The rows of a profile document.
enum class ProfileRow : int32_t
{
    Name,
    Language,
    NewSongs,
    HudMode,
    SongVolume,
    MouseSensibility,
    FxVolume,
    VoiceVolume,
    Level,
    LastLevelPlayed,
    ChallengeMode,
    TimePlayed,
    BrushColor,
    ScreenWidth,
    ScreenHeight,
    FullScreen,
    RenderToTexturePaintings,
    HDTextures,
    VSync,
    HappenedEvent,
    ClearedLevelInChallengeMode,
    UnlockedMinigame,
    UnlockedArtGallery,
    UnviewedMinigame,
    UnviewedArtGallery,
    UnviewedSetting,
    DevuradiduPoints,
    DevuradiduTrophy,
    RudozovozPoints,
    RudozovozTrophy,
    VadizudadaPoints,
    VadizudadaTrophy,
    VizozuzPoints,
    VizozuzTrophy,
    DuvozovazPoints,
    DuvozovazTrophy,
};
inline constexpr int32_t kProfileRowCount = 36;

inline constexpr SaveRow kProfileRows[kProfileRowCount] = {
    {"Name", true},
    {"Language", true},
    {"NewSongs", false},
    {"HudMode", true},
    {"SongVolume", true},
    {"TouchSpeed", false},
    {"FxVolume", true},
    {"VoiceVolume", false},
    {"Level", true},
    {"LastLevelPlayed", true},
    {"ChallengeMode", true},
    {"TimePlayed", true},
    {"BrushColor", true},
    {"ScreenWidth", false},
    {"ScreenHeight", false},
    {"FullScreen", false},
    {"RenderToTexturePaintings", false},
    {"HDTextures", false},
    {"VSync", false},
    {"Event", false},
    {"ClearedInChallengeMode", false},
    {"UnlockedMinigame", false},
    {"UnlockedPicture", false},
    {"UnviewedMinigame", false},
    {"UnviewedPicture", false},
    {"UnviewedSetting", false},
    {"DevuradiduPoints", false},
    {"DevuradiduTrophy", false},
    {"RudozovozPoints", false},
    {"RudozovozTrophy", false},
    {"VadizudadaPoints", false},
    {"VadizudadaTrophy", false},
    {"VizozuzPoints", false},
    {"VizozuzTrophy", false},
    {"DuvozovazPoints", false},
    {"DuvozovazTrophy", false},
};

// The rows of the meta document.
enum class MetaRow : int32_t
{
    SelectedProfile,
    Language,
    HasPromptedRateApplication,
    HasUnlockedInternetLanguage,
    UnlockedOldSongs,
    HasSelectedDefaultLanguage,
};
inline constexpr int32_t kMetaRowCount = 6;

inline constexpr SaveRow kMetaRows[kMetaRowCount] = {
    {"SelectedProfile", true},           {"Language", true},          {"RatePromptShown", true},
    {"InternetLanguageUnlocked", false}, {"OldSongsUnlocked", false}, {"FirstLanguageChosen", true},
};

struct SaveDocumentKind
{
    const char* root;
    const char* fileSuffix; // after the slot and copy numbers (or the copy number)
};
inline constexpr SaveDocumentKind kProfileDocument = {"PlayerProfile", "_profile.xml"};
inline constexpr SaveDocumentKind kMetaDocument = {"PlayerProfiles", "_profiles.xml"};

// The folder separator after the persistent data path, the text after a
// document's root, and what a damaged file is kept aside as.
inline constexpr const char* kPathSeparator = "/";
inline constexpr const char* kLineBreakAfterRoot = "\n";
inline constexpr const char* kDamagedSuffix = ".damaged";
// A copy larger than this is refused as damaged before any of it is read: a
// profile takes a few KB, one with every list full well under 100 KB.
inline constexpr size_t kMaxSaveFileBytes = 1024 * 1024;

// The record's fixed texts.
inline constexpr const char* kEmptySlotName = "- - -";
inline constexpr const char* kNoTrophy = "None";

// A profile of this name reaches every level, where cheats are allowed.
inline constexpr const char* kUnlockAllLevelsName = "OPEN SESAME";

// The minigames record their results under these keys, in the order of the
// record's points and trophies.
inline constexpr int32_t kMinigameCount = 5;
inline constexpr const char* kMinigameKeys[kMinigameCount] = {"Devuradidu", "Rudozovoz", "Vadizudada", "Vizozuz",
                                                              "Duvozovaz"};

// The default of the profile manager's cipher key setting: 16 bytes of UTF-8.
// The cipher only keeps save files from being read or edited by eye; it is
// obfuscation, not protection (the key ships with the game).
inline constexpr const char* kDefaultSaveFileKey = "Paint-the-Void!!";
} // namespace ProfileTables
