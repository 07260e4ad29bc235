/*
 * Turns enumeration values into their names and back. NameOf and ValueOf both go through
 * MemberNames, which picks the list of names for the type; a name's position in that list is the
 * member's value. Values outside the list travel as decimal numbers instead, so they survive being
 * written and read. The templates are defined here and instantiated at the end for the nine
 * profile enumerations.
 */
#include "Game/Base/ProfileEnumNames.h"

#include <vector>

#include "Host/ScriptRuntime/InvariantCulture.h"

namespace ProfileEnumNames
{
namespace
{
// The order has to follow the enumeration, since the index is the value: GetEraserColor is 1
// because it stands second. The spelling matters as much, because ValueOf compares whole strings
// and a renamed entry no longer matches text saved under the old name.
const char* const kGameEventNames[] = {
    "GetBlueColor",
    "GetEraserColor",
    "GetRedColor",
    "GetGreenColor",
    "GetYellowColor",
    "GetBrownColor",
    "ClearedLevelWithBabyBornTransform",
    "ClearedLevelWithEraserTutorial",
    "ClearedLevelWithBlueTutorial",
    "ClearedLevelWithGreenTutorial",
    "ClearedLevelWithYellowTutorial",
    "ClearedLevelWithRedTutorial",
    "ClearedLevelWithBrownTutorial",
    "GameCleared",
    "ClearedAllLevelsInChallengeModeExceptLast",
    "GameClearedInChallengeMode",
    "UnlockedChallengeMode",
    "HasDoneUnlockedChallengeModeCutScene",
    "UnlockedInternetLanguage",
    "HasDoneUnlockedInternetLanguageCutScene",
    "AutoActivateChallengeModeAnimationDone",
    "AutoActivateInternetLanguageDone",
    "UnlockedNewBackground",
    "HasSeenCredits",
    "HasDoneEraserTutorial",
    "HasShownUnlockedChallengeModeLabel",
    "HasShownUnlockedInternetLanguageLabel",
    "StartedGame",
    "TriedInternetLanguage",
    "YouAreBorn",
    "UnlockAchievement_CHAPTER_1_NORMAL",
    "UnlockAchievement_CHAPTER_2_NORMAL",
    "UnlockAchievement_CHAPTER_3_NORMAL",
    "UnlockAchievement_CHAPTER_4_NORMAL",
    "UnlockAchievement_CHAPTER_5_NORMAL",
    "UnlockAchievement_CHAPTER_1_VOID",
    "UnlockAchievement_CHAPTER_2_VOID",
    "UnlockAchievement_CHAPTER_3_VOID",
    "UnlockAchievement_CHAPTER_4_VOID",
    "UnlockAchievement_CHAPTER_5_VOID",
    "UnlockAchievement_BEAT_STORY",
    "UnlockAchievement_BEAT_VOID",
    "UnlockAchievement_EASTER_EGG",
    "UnlockAchievement_SECRET_LANGUAGE",
    "UnlockAchievement_MASTER_OF_COLORS",
    "UnlockAchievement_VOID_IS_HARD",
    "UnlockAchievement_SNAIL_SLAYER",
    "UnlockAchievement_DEATH_BRINGER",
    "UnlockAchievement_REBOUND_KING",
    "UnlockAchievement_AGAINST_THE_CURRENT",
    "UnlockAchievement_CAROM_SHOT",
    "UnlockAchievement_FEED_ME_SEYMOUR",
    "UnlockAchievement_YOU_ARE_BORN",
    "UnlockAchievement_PACIFIST",
    "Error",
};
const char* const kLanguageNames[] = {
    "English", "Spanish", "French",   "Italian", "German", "Catalan",  "Internet",
    "Russian", "Polish",  "Japanese", "Chinese", "Korean", "Galician", "Error",
};
const char* const kHudModeNames[] = {
    "TwoFingers", "OneFingerLeft", "OneFingerRight", "Accelerometer", "AccelerometerWithJump",
};
const char* const kTerrainColorNames[] = {
    "White", "Black", "Blue", "Red", "Yellow", "Green", "Brown", "NonTraspasableNonPaintable", "Object",
};
const char* const kUnlockedMinigamesNames[] = {
    "None",
    "HasUnlockedMinigame1",
    "HasUnlockedMinigame2",
    "HasUnlockedMinigame3",
    "HasUnlockedMinigame4",
    "HasUnlockedMinigame5",
};
// Starts at 0 with minigame 1, whereas the unlocked table has None at 0 and minigame 1 at 1. The
// same minigame therefore has different numbers in the two enumerations.
const char* const kUnviewedMinigameNames[] = {
    "HasUnViewedMinigame1", "HasUnViewedMinigame2", "HasUnViewedMinigame3",
    "HasUnViewedMinigame4", "HasUnViewedMinigame5",
};
const char* const kSettingsUnviewedNames[] = {
    "HasViewedInternetLanguage",
    "HasViewedNewSongs",
    "HasViewedOldSongs",
};

// Taking the array by reference lets N be deduced from it, so no length has to be passed along; a
// plain pointer would lose it.
template <size_t N>
std::vector<std::string> ProfileNamesFromTable(const char* const (&table)[N])
{
    return std::vector<std::string>(table, table + N);
}

// Page-major, six images a page; image 05 of the unviewed marks is spelled
// with a lower-case v.
std::vector<std::string> ArtGalleryNames(bool unviewed)
{
    // The push order makes the index page * 6 + image: page 2, image 3 lands at 15, and the last
    // name, page 8, image 5, at 53.
    std::vector<std::string> names;
    for (int page = 0; page < 9; ++page)
        for (int image = 0; image < 6; ++image)
        {
            const char* prefix = !unviewed ? "HasUnlockedPage" : image == 5 ? "HasUnviewedPage" : "HasUnViewedPage";
            names.push_back(prefix + std::to_string(page) + "Image0" + std::to_string(image));
        }
    return names;
}

// Has no general body, so an enumeration without a specialization below fails to build rather than
// getting an empty list.
template <class E>
const std::vector<std::string>& MemberNames();

template <>
const std::vector<std::string>& MemberNames<GameEvent>()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls cost no allocation. The other specializations do the same.
    static const std::vector<std::string> names = ProfileNamesFromTable(kGameEventNames);
    return names;
}
template <>
const std::vector<std::string>& MemberNames<Language>()
{
    static const std::vector<std::string> names = ProfileNamesFromTable(kLanguageNames);
    return names;
}
template <>
const std::vector<std::string>& MemberNames<HudMode>()
{
    static const std::vector<std::string> names = ProfileNamesFromTable(kHudModeNames);
    return names;
}
template <>
const std::vector<std::string>& MemberNames<TerrainColor>()
{
    static const std::vector<std::string> names = ProfileNamesFromTable(kTerrainColorNames);
    return names;
}
template <>
const std::vector<std::string>& MemberNames<UnlockedMinigames>()
{
    static const std::vector<std::string> names = ProfileNamesFromTable(kUnlockedMinigamesNames);
    return names;
}
template <>
const std::vector<std::string>& MemberNames<ExtrasUnviewedMinigameEvents>()
{
    static const std::vector<std::string> names = ProfileNamesFromTable(kUnviewedMinigameNames);
    return names;
}
template <>
const std::vector<std::string>& MemberNames<SettingsUnviewedElements>()
{
    static const std::vector<std::string> names = ProfileNamesFromTable(kSettingsUnviewedNames);
    return names;
}
template <>
const std::vector<std::string>& MemberNames<UnlockedArtGallery>()
{
    static const std::vector<std::string> names = ArtGalleryNames(false);
    return names;
}
template <>
const std::vector<std::string>& MemberNames<ExtrasUnviewedArtGalleryEvents>()
{
    static const std::vector<std::string> names = ArtGalleryNames(true);
    return names;
}

// These compare sizes, not spelling or order: a missing entry stops the build, but two swapped
// names would pass.
static_assert(std::size(kGameEventNames) == size_t(kGameEventCount));
static_assert(std::size(kLanguageNames) == size_t(Language::Error) + 1);
static_assert(std::size(kHudModeNames) == size_t(HudMode::AccelerometerWithJump) + 1);
static_assert(std::size(kTerrainColorNames) == size_t(TerrainColor::Object) + 1);
static_assert(std::size(kUnlockedMinigamesNames) == size_t(UnlockedMinigames::HasUnlockedMinigame5) + 1);
static_assert(std::size(kUnviewedMinigameNames) == size_t(ExtrasUnviewedMinigameEvents::HasUnViewedMinigame5) + 1);
static_assert(std::size(kSettingsUnviewedNames) == size_t(SettingsUnviewedElements::HasViewedOldSongs) + 1);
// Ties the enumeration's last member to kArtGalleryCount. The loop bounds in ArtGalleryNames are
// not part of this check, so a new page means changing them too.
static_assert(int32_t(UnlockedArtGallery::HasUnlockedPage8Image05) + 1 == kArtGalleryCount);
static_assert(int32_t(ExtrasUnviewedArtGalleryEvents::HasUnviewedPage8Image05) + 1 == kArtGalleryCount);
} // namespace

template <class E>
std::string NameOf(E value)
{
    const std::vector<std::string>& names = MemberNames<E>();
    const int32_t index = int32_t(value);
    // The sign is tested before the cast, as a negative index would turn into a huge size_t.
    // Language 13 gives "Error", 14 gives "14".
    if (index >= 0 && size_t(index) < names.size())
        return names[size_t(index)];
    return ScriptRuntime::InvariantCulture::FormatInt32(index);
}

template <class E>
bool ValueOf(std::string_view text, E& value)
{
    const std::vector<std::string>& names = MemberNames<E>();
    // Names are tried first. No name in the lists begins with a digit or a minus sign, so none can
    // be confused with a number.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == text)
        {
            value = E(int32_t(i));
            return true;
        }
    int32_t number = 0;
    // The empty test has to come first, because text[0] needs a character. Text such as "+5" or "
    // 5" is turned away before ParseInt32 sees it. On failure the caller's value is left
    // untouched.
    if (text.empty() || !(text[0] == '-' || (text[0] >= '0' && text[0] <= '9')) ||
        !ScriptRuntime::InvariantCulture::ParseInt32(text, number))
        return false;
    // The number is not held to the list's range: "99" becomes Language(99), which NameOf writes
    // as "99" again.
    value = E(number);
    return true;
}

// Other source files see just the declarations, so both functions must be instantiated here for
// each type they use. A new enumeration needs a MemberNames specialization and a line below.
#define ORVEX_PROFILE_ENUM_NAMES(E)                                                                                    \
    template std::string NameOf<E>(E);                                                                                 \
    template bool ValueOf<E>(std::string_view, E&);
ORVEX_PROFILE_ENUM_NAMES(GameEvent)
ORVEX_PROFILE_ENUM_NAMES(Language)
ORVEX_PROFILE_ENUM_NAMES(HudMode)
ORVEX_PROFILE_ENUM_NAMES(TerrainColor)
ORVEX_PROFILE_ENUM_NAMES(UnlockedMinigames)
ORVEX_PROFILE_ENUM_NAMES(ExtrasUnviewedMinigameEvents)
ORVEX_PROFILE_ENUM_NAMES(SettingsUnviewedElements)
ORVEX_PROFILE_ENUM_NAMES(UnlockedArtGallery)
ORVEX_PROFILE_ENUM_NAMES(ExtrasUnviewedArtGalleryEvents)
#undef ORVEX_PROFILE_ENUM_NAMES
} // namespace ProfileEnumNames
