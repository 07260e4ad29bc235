/*
 * Defines the numbers that game code and scripts share for levels, recorded events, achievements,
 * unlocks, particles and camera modes. Several enums are tied together by position: an achievement
 * leads to its event by a fixed offset, and an unlocked picture has the same number as its
 * unviewed entry. Inserting or reordering a member therefore shifts the values after it and can
 * break the link to another enum. The count constants are plain literals and have to be changed
 * along with the lists.
 */
#pragma once

// The game-wide enumerations the world manager declares (scripts see them as
// nested in QZ_GameWorldManager). A member's value is its declaration position.

#include <cstdint>

#include "Host/ScriptRuntime/ScriptRuntime.h"

// Positions, not bits, despite the name: the values are 0, 1 and 2. Combining AfterTutorial and
// Challenge with a bitwise or would give 3, which is no member.
enum class LevelFlags : int32_t
{
    Normal,
    AfterTutorial,
    Challenge,
};

// The numbers don't run from cold to hot: Hot is 1, Cold 2 and VeryCold 3. Compare for equality; a
// less-than test says nothing about which level is warmer.
enum class LevelTemperature : int32_t
{
    Normal,
    Hot,
    Cold,
    VeryCold,
};

// Born is 0, so a value-initialised BornType means Born.
enum class BornType : int32_t
{
    Born,
    BabyBorn,
};

// Recorded per profile; 30 to 53 are the achievements' own events.
enum class GameEvent : int32_t
{
    GetBlueColor,
    GetEraserColor,
    GetRedColor,
    GetGreenColor,
    GetYellowColor,
    GetBrownColor,
    // The tutorial events that follow list the colours in another order than the colour events
    // above, so no fixed offset links them: blue goes from 0 to 8, eraser from 1 to 7 and red from
    // 2 to 11.
    ClearedLevelWithBabyBornTransform,
    ClearedLevelWithEraserTutorial,
    ClearedLevelWithBlueTutorial,
    ClearedLevelWithGreenTutorial,
    ClearedLevelWithYellowTutorial,
    ClearedLevelWithRedTutorial,
    ClearedLevelWithBrownTutorial,
    GameCleared,
    ClearedAllLevelsInChallengeModeExceptLast,
    GameClearedInChallengeMode,
    UnlockedChallengeMode,
    HasDoneUnlockedChallengeModeCutScene,
    UnlockedInternetLanguage,
    HasDoneUnlockedInternetLanguageCutScene,
    AutoActivateChallengeModeAnimationDone,
    AutoActivateInternetLanguageDone,
    UnlockedNewBackground,
    HasSeenCredits,
    HasDoneEraserTutorial,
    HasShownUnlockedChallengeModeLabel,
    HasShownUnlockedInternetLanguageLabel,
    StartedGame,
    TriedInternetLanguage,
    // Event 29 is separate from the achievement event of nearly the same name,
    // UnlockAchievement_YOU_ARE_BORN, which is 52. Recording one doesn't stand for the other.
    YouAreBorn,
    // From here the events follow the order of Achievements, so an achievement's event is its
    // value plus 30: EASTER_EGG is 12 and its event is 42. A new event placed above this line
    // would move the whole block and break that sum.
    UnlockAchievement_CHAPTER_1_NORMAL,
    UnlockAchievement_CHAPTER_2_NORMAL,
    UnlockAchievement_CHAPTER_3_NORMAL,
    UnlockAchievement_CHAPTER_4_NORMAL,
    UnlockAchievement_CHAPTER_5_NORMAL,
    UnlockAchievement_CHAPTER_1_VOID,
    UnlockAchievement_CHAPTER_2_VOID,
    UnlockAchievement_CHAPTER_3_VOID,
    UnlockAchievement_CHAPTER_4_VOID,
    UnlockAchievement_CHAPTER_5_VOID,
    UnlockAchievement_BEAT_STORY,
    UnlockAchievement_BEAT_VOID,
    UnlockAchievement_EASTER_EGG,
    UnlockAchievement_SECRET_LANGUAGE,
    UnlockAchievement_MASTER_OF_COLORS,
    UnlockAchievement_VOID_IS_HARD,
    UnlockAchievement_SNAIL_SLAYER,
    UnlockAchievement_DEATH_BRINGER,
    UnlockAchievement_REBOUND_KING,
    UnlockAchievement_AGAINST_THE_CURRENT,
    UnlockAchievement_CAROM_SHOT,
    UnlockAchievement_FEED_ME_SEYMOUR,
    UnlockAchievement_YOU_ARE_BORN,
    UnlockAchievement_PACIFIST,
    // Comes after the achievement events, as 54. An event added at the end of the block pushes it
    // up by one.
    Error
};
// Counts Error too: the values run from 0 to 54, so an array indexed by GameEvent needs 55
// entries.
inline constexpr int32_t kGameEventCount = 55;

// Must stay in step with the achievement events of GameEvent, member for member. An achievement
// added here needs its event at the same place in that block, and both counts raised.
enum class Achievements : int32_t
{
    CHAPTER_1_NORMAL,
    CHAPTER_2_NORMAL,
    CHAPTER_3_NORMAL,
    CHAPTER_4_NORMAL,
    CHAPTER_5_NORMAL,
    CHAPTER_1_VOID,
    CHAPTER_2_VOID,
    CHAPTER_3_VOID,
    CHAPTER_4_VOID,
    CHAPTER_5_VOID,
    BEAT_STORY,
    BEAT_VOID,
    EASTER_EGG,
    SECRET_LANGUAGE,
    MASTER_OF_COLORS,
    VOID_IS_HARD,
    SNAIL_SLAYER,
    DEATH_BRINGER,
    REBOUND_KING,
    AGAINST_THE_CURRENT,
    CAROM_SHOT,
    FEED_ME_SEYMOUR,
    YOU_ARE_BORN,
    PACIFIST
};
// The values run from 0 to 23; with the offset of 30 they cover events 30 to 53.
inline constexpr int32_t kAchievementCount = 24;

// None takes 0, so minigame n has the value n.
enum class UnlockedMinigames : int32_t
{
    None,
    HasUnlockedMinigame1,
    HasUnlockedMinigame2,
    HasUnlockedMinigame3,
    HasUnlockedMinigame4,
    HasUnlockedMinigame5,
};

// There is no None here, so minigame n has the value n - 1, one less than in UnlockedMinigames:
// minigame 3 is 3 there and 2 here. Converting between the two needs that shift, and None has no
// counterpart.
enum class ExtrasUnviewedMinigameEvents : int32_t
{
    HasUnViewedMinigame1,
    HasUnViewedMinigame2,
    HasUnViewedMinigame3,
    HasUnViewedMinigame4,
    HasUnViewedMinigame5,
};

// Page-major: value = page x 6 + image.
enum class UnlockedArtGallery : int32_t
{
    // Page and image both count from 0. Page 2, image 3 is 2 x 6 + 3 = 15; going back, 15 / 6
    // gives page 2 and the remainder gives image 3.
    HasUnlockedPage0Image00,
    HasUnlockedPage0Image01,
    HasUnlockedPage0Image02,
    HasUnlockedPage0Image03,
    HasUnlockedPage0Image04,
    HasUnlockedPage0Image05,
    HasUnlockedPage1Image00,
    HasUnlockedPage1Image01,
    HasUnlockedPage1Image02,
    HasUnlockedPage1Image03,
    HasUnlockedPage1Image04,
    HasUnlockedPage1Image05,
    HasUnlockedPage2Image00,
    HasUnlockedPage2Image01,
    HasUnlockedPage2Image02,
    HasUnlockedPage2Image03,
    HasUnlockedPage2Image04,
    HasUnlockedPage2Image05,
    HasUnlockedPage3Image00,
    HasUnlockedPage3Image01,
    HasUnlockedPage3Image02,
    HasUnlockedPage3Image03,
    HasUnlockedPage3Image04,
    HasUnlockedPage3Image05,
    HasUnlockedPage4Image00,
    HasUnlockedPage4Image01,
    HasUnlockedPage4Image02,
    HasUnlockedPage4Image03,
    HasUnlockedPage4Image04,
    HasUnlockedPage4Image05,
    HasUnlockedPage5Image00,
    HasUnlockedPage5Image01,
    HasUnlockedPage5Image02,
    HasUnlockedPage5Image03,
    HasUnlockedPage5Image04,
    HasUnlockedPage5Image05,
    HasUnlockedPage6Image00,
    HasUnlockedPage6Image01,
    HasUnlockedPage6Image02,
    HasUnlockedPage6Image03,
    HasUnlockedPage6Image04,
    HasUnlockedPage6Image05,
    HasUnlockedPage7Image00,
    HasUnlockedPage7Image01,
    HasUnlockedPage7Image02,
    HasUnlockedPage7Image03,
    HasUnlockedPage7Image04,
    HasUnlockedPage7Image05,
    HasUnlockedPage8Image00,
    HasUnlockedPage8Image01,
    HasUnlockedPage8Image02,
    HasUnlockedPage8Image03,
    HasUnlockedPage8Image04,
    HasUnlockedPage8Image05
};

// As UnlockedArtGallery; image 05 of every page is spelled with a lower-case v.
enum class ExtrasUnviewedArtGalleryEvents : int32_t
{
    // Each picture has the same number as in UnlockedArtGallery, so one index serves both: 17 is
    // page 2, image 5 in either. Code that builds a member's name as text must follow the
    // differing spelling of image 05.
    HasUnViewedPage0Image00,
    HasUnViewedPage0Image01,
    HasUnViewedPage0Image02,
    HasUnViewedPage0Image03,
    HasUnViewedPage0Image04,
    HasUnviewedPage0Image05,
    HasUnViewedPage1Image00,
    HasUnViewedPage1Image01,
    HasUnViewedPage1Image02,
    HasUnViewedPage1Image03,
    HasUnViewedPage1Image04,
    HasUnviewedPage1Image05,
    HasUnViewedPage2Image00,
    HasUnViewedPage2Image01,
    HasUnViewedPage2Image02,
    HasUnViewedPage2Image03,
    HasUnViewedPage2Image04,
    HasUnviewedPage2Image05,
    HasUnViewedPage3Image00,
    HasUnViewedPage3Image01,
    HasUnViewedPage3Image02,
    HasUnViewedPage3Image03,
    HasUnViewedPage3Image04,
    HasUnviewedPage3Image05,
    HasUnViewedPage4Image00,
    HasUnViewedPage4Image01,
    HasUnViewedPage4Image02,
    HasUnViewedPage4Image03,
    HasUnViewedPage4Image04,
    HasUnviewedPage4Image05,
    HasUnViewedPage5Image00,
    HasUnViewedPage5Image01,
    HasUnViewedPage5Image02,
    HasUnViewedPage5Image03,
    HasUnViewedPage5Image04,
    HasUnviewedPage5Image05,
    HasUnViewedPage6Image00,
    HasUnViewedPage6Image01,
    HasUnViewedPage6Image02,
    HasUnViewedPage6Image03,
    HasUnViewedPage6Image04,
    HasUnviewedPage6Image05,
    HasUnViewedPage7Image00,
    HasUnViewedPage7Image01,
    HasUnViewedPage7Image02,
    HasUnViewedPage7Image03,
    HasUnViewedPage7Image04,
    HasUnviewedPage7Image05,
    HasUnViewedPage8Image00,
    HasUnViewedPage8Image01,
    HasUnViewedPage8Image02,
    HasUnViewedPage8Image03,
    HasUnViewedPage8Image04,
    HasUnviewedPage8Image05
};
// Nine pages of six images, with 53 as the highest value. It fits both gallery enums, so a new
// page has to be added to each of them.
inline constexpr int32_t kArtGalleryCount = 54;

// Consecutive positions 0 to 2, not bit masks.
enum class SettingsUnviewedElements : int32_t
{
    HasViewedInternetLanguage,
    HasViewedNewSongs,
    HasViewedOldSongs,
};

// In the script names a slash separates the outer class from the enum nested in it, while the C++
// types themselves stand in the global namespace. Renaming a C++ enum leaves the script name as it
// is, because that is a separate string.
ORVEX_SCRIPT_ENUM(LevelFlags, "Assembly-CSharp.dll", "", "QZ_GameWorldManager/LevelFlags")
ORVEX_SCRIPT_ENUM(LevelTemperature, "Assembly-CSharp.dll", "", "QZ_GameWorldManager/LevelTemperature")
ORVEX_SCRIPT_ENUM(BornType, "Assembly-CSharp.dll", "", "QZ_GameWorldManager/BornType")
ORVEX_SCRIPT_ENUM(GameEvent, "Assembly-CSharp.dll", "", "QZ_GameWorldManager/GameEvent")
ORVEX_SCRIPT_ENUM(Achievements, "Assembly-CSharp.dll", "", "QZ_GameWorldManager/Achievements")
ORVEX_SCRIPT_ENUM(UnlockedMinigames, "Assembly-CSharp.dll", "", "QZ_GameWorldManager/UnlockedMinigames")
ORVEX_SCRIPT_ENUM(ExtrasUnviewedMinigameEvents, "Assembly-CSharp.dll", "",
                  "QZ_GameWorldManager/ExtrasUnviewedMinigameEvents")
ORVEX_SCRIPT_ENUM(UnlockedArtGallery, "Assembly-CSharp.dll", "", "QZ_GameWorldManager/UnlockedArtGallery")
ORVEX_SCRIPT_ENUM(ExtrasUnviewedArtGalleryEvents, "Assembly-CSharp.dll", "",
                  "QZ_GameWorldManager/ExtrasUnviewedArtGalleryEvents")
ORVEX_SCRIPT_ENUM(SettingsUnviewedElements, "Assembly-CSharp.dll", "", "QZ_GameWorldManager/SettingsUnviewedElements")

// The pools of the world manager's particles.
enum class ParticleType : int32_t
{
    // The values run from 0 to 8 without a gap, so a table indexed by ParticleType needs nine
    // entries. StickedFloor is 6, apart from Sticked at 3.
    Ice = 0,
    Bounce = 1,
    Paint = 2,
    Sticked = 3,
    Fire = 4,
    Spark = 5,
    StickedFloor = 6,
    JumpStart = 7,
    Cursor = 8,
};

// How the game camera follows: the player, the void between screens, a zoom, the menu.
enum class CameraMode : int32_t
{
    // Zero, so a value-initialised CameraMode follows the player.
    CameraNormal = 0,
    CameraVoid = 1,
    ZoomIn = 2,
    ZoomOut = 3,
    CameraMenu = 4,
};
