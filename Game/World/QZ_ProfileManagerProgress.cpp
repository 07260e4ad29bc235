// The rules that turn the selected profile's progress into game events,
// achievements and unlocked pictures, and keep the colour events in step with
// the tutorials cleared. Events and achievements go through the world
// manager, which records them here and reacts to them.

#include "Game/Base/ChallengeLevels.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Game/World/QZ_ProfileManager.h"

namespace ProfileProgressRules
{
// LevelStep::achievement is a plain integer so that it can hold this marker. A step carrying it
// makes no SetAchievement call.
inline constexpr int32_t kNoAchievement = -1;

// Reached outside challenge mode by a level beyond `above`; each step only
// after every step before it. The achievement (when there is one) comes
// between the step's first events and its last.
struct LevelStep
{
    // Exclusive bound: a step with 102 first applies at level 103, and level 102 itself gives
    // nothing.
    int32_t above;
    // Only this many entries of events are meaningful. The rest are zero-filled by the initialiser
    // and would name an unintended event if read, so keep the count equal to the events listed (at
    // most four).
    int32_t eventCount;
    GameEvent events[4];
    int32_t achievement;
    // Works as a flag: any value above 0 sends the single eventAfter once.
    int32_t eventsAfterCount;
    GameEvent eventAfter;
};
constexpr int32_t Grant(Achievements a)
{
    return int32_t(a);
}
// Rows must stay in ascending order of their bound, because the reader stops at the first row the
// level does not pass. Level 203, for example, passes 102, 103, 199 and 202 and stops at 299: it
// gets the blue, eraser and green events and CHAPTER_1_NORMAL.
const LevelStep kLevelSteps[] = {
    {102,
     4,
     {GameEvent::ClearedLevelWithBabyBornTransform, GameEvent::GetBlueColor, GameEvent::GetEraserColor,
      GameEvent::ClearedLevelWithBlueTutorial},
     kNoAchievement,
     0,
     {}},
    {103, 2, {GameEvent::HasDoneEraserTutorial, GameEvent::ClearedLevelWithEraserTutorial}, kNoAchievement, 0, {}},
    {199, 0, {}, Grant(Achievements::CHAPTER_1_NORMAL), 0, {}},
    {202, 2, {GameEvent::GetGreenColor, GameEvent::ClearedLevelWithGreenTutorial}, kNoAchievement, 0, {}},
    {299, 0, {}, Grant(Achievements::CHAPTER_2_NORMAL), 0, {}},
    {302, 2, {GameEvent::GetBrownColor, GameEvent::ClearedLevelWithBrownTutorial}, kNoAchievement, 0, {}},
    {399, 0, {}, Grant(Achievements::CHAPTER_3_NORMAL), 0, {}},
    {402, 2, {GameEvent::GetRedColor, GameEvent::ClearedLevelWithRedTutorial}, kNoAchievement, 0, {}},
    {499, 0, {}, Grant(Achievements::CHAPTER_4_NORMAL), 0, {}},
    {502, 2, {GameEvent::GetYellowColor, GameEvent::ClearedLevelWithYellowTutorial}, kNoAchievement, 0, {}},
    {599, 0, {}, Grant(Achievements::CHAPTER_5_NORMAL), 1, GameEvent::GameCleared},
};

// Challenge mode records all of these, whatever the level.
const GameEvent kChallengeModeEvents[] = {
    GameEvent::ClearedLevelWithBabyBornTransform,
    GameEvent::GetBlueColor,
    GameEvent::GetEraserColor,
    GameEvent::ClearedLevelWithBlueTutorial,
    GameEvent::HasDoneEraserTutorial,
    GameEvent::ClearedLevelWithEraserTutorial,
    GameEvent::GetGreenColor,
    GameEvent::ClearedLevelWithGreenTutorial,
    GameEvent::GetBrownColor,
    GameEvent::ClearedLevelWithBrownTutorial,
    GameEvent::GetRedColor,
    GameEvent::ClearedLevelWithRedTutorial,
    GameEvent::GetYellowColor,
    GameEvent::ClearedLevelWithYellowTutorial,
    GameEvent::UnlockedChallengeMode,
    GameEvent::GameCleared,
};

const GameEvent kAllColors[] = {GameEvent::GetRedColor, GameEvent::GetBlueColor, GameEvent::GetYellowColor,
                                GameEvent::GetGreenColor, GameEvent::GetBrownColor};
const GameEvent kAllVoidChapters[] = {
    GameEvent::UnlockAchievement_CHAPTER_1_VOID, GameEvent::UnlockAchievement_CHAPTER_2_VOID,
    GameEvent::UnlockAchievement_CHAPTER_3_VOID, GameEvent::UnlockAchievement_CHAPTER_4_VOID,
    GameEvent::UnlockAchievement_CHAPTER_5_VOID};

// Granted by the highest level reached, from the lowest threshold.
struct LevelAchievement
{
    // Inclusive, unlike LevelStep::above: 200 here and 199 there describe the same moment.
    int32_t atLeast;
    Achievements achievement;
};
// Each row is tested on its own, so two rows may share a threshold, as the two at 600 do.
const LevelAchievement kLevelAchievements[] = {
    {100, Achievements::YOU_ARE_BORN},     {200, Achievements::CHAPTER_1_NORMAL}, {300, Achievements::CHAPTER_2_NORMAL},
    {400, Achievements::CHAPTER_3_NORMAL}, {500, Achievements::CHAPTER_4_NORMAL}, {600, Achievements::CHAPTER_5_NORMAL},
    {600, Achievements::BEAT_STORY},
};

// Indexed by world number minus one, so the order must follow the worlds. A larger kWorldCount
// would leave zero-filled entries at the end without a compile error.
const Achievements kVoidChapters[ChallengeLevels::kWorldCount] = {
    Achievements::CHAPTER_1_VOID, Achievements::CHAPTER_2_VOID, Achievements::CHAPTER_3_VOID,
    Achievements::CHAPTER_4_VOID, Achievements::CHAPTER_5_VOID};

// Picture p unlocks with its unviewed mark p: at `level` (the highest level
// reached at least, or a level cleared in challenge mode) pictures `first` to
// `last`.
struct PictureUnlock
{
    int32_t level;
    // The range includes both ends; equal values mean a single picture. Each number is cast to
    // both gallery enums, so the two must keep the same numbering.
    int32_t first;
    int32_t last;
};
// Level 203 passes the rows from 101 to 203 and so earns pictures 0 to 8.
const PictureUnlock kPicturesByLevel[] = {
    {101, 0, 0},   {102, 1, 1},   {103, 2, 2},   {104, 3, 3},   {105, 4, 4},   {107, 5, 6},
    {201, 7, 7},   {203, 8, 8},   {205, 9, 10},  {206, 11, 12}, {207, 13, 13}, {301, 14, 14},
    {302, 16, 17}, {304, 18, 19}, {401, 20, 20}, {403, 21, 21}, {405, 22, 23}, {501, 24, 25},
    {503, 26, 27}, {505, 28, 29}, {508, 30, 30}, {600, 31, 32},
};
// Here the level must itself be cleared in challenge mode; a higher one does not count for it.
// Clearing only 103 gives pictures 34 and 35 but not 33. The numbers start after the last one used
// by kPicturesByLevel, so no picture has two conditions.
const PictureUnlock kPicturesByChallenge[] = {
    {101, 33, 33}, {103, 34, 35}, {105, 36, 36}, {201, 37, 37}, {202, 38, 38}, {203, 39, 39}, {205, 40, 40},
    {303, 41, 42}, {305, 43, 43}, {306, 44, 44}, {308, 45, 45}, {403, 46, 46}, {404, 47, 47}, {406, 48, 48},
    {408, 49, 49}, {502, 50, 50}, {504, 51, 51}, {507, 52, 52}, {508, 53, 53},
};

// A tutorial's colour events go while the tutorial is not cleared; a brush of
// that colour goes back to the default.
struct ColorTutorial
{
    GameEvent tutorial;
    int32_t colorEventCount;
    GameEvent colorEvents[2];
    // When false, brushColor is only a filler and is not compared, as in the eraser row.
    bool hasBrushColor;
    TerrainColor brushColor;
};
// The terrain colour need not share the event's name: the blue tutorial is paired with
// TerrainColor::Black.
const ColorTutorial kColorTutorials[] = {
    {GameEvent::ClearedLevelWithBlueTutorial,
     2,
     {GameEvent::GetBlueColor, GameEvent::GetEraserColor},
     true,
     TerrainColor::Black},
    {GameEvent::ClearedLevelWithGreenTutorial, 1, {GameEvent::GetGreenColor}, true, TerrainColor::Green},
    {GameEvent::ClearedLevelWithBrownTutorial, 1, {GameEvent::GetBrownColor}, true, TerrainColor::Brown},
    {GameEvent::ClearedLevelWithRedTutorial, 1, {GameEvent::GetRedColor}, true, TerrainColor::Red},
    {GameEvent::ClearedLevelWithYellowTutorial, 1, {GameEvent::GetYellowColor}, true, TerrainColor::Yellow},
    {GameEvent::ClearedLevelWithEraserTutorial, 1, {GameEvent::HasDoneEraserTutorial}, false, TerrainColor::White},
};
} // namespace ProfileProgressRules

// The level passed in may be lower than the highest reached, as when an early level is replayed.
// The step events follow the level passed in, while CheckForAchievements works from the profile's
// stored progress.
void QZ_ProfileManager::UpdateSelectedProfileLevel(int32_t level, bool updateLastLevelPlayed)
{
    using namespace ProfileProgressRules;
    // A reference to the live record, so the assignments below change the profile itself. A
    // selected slot outside the range fails here, before anything has changed.
    QZ_Profile& record = Profile(selectedProfile);
    if (updateLastLevelPlayed)
        record.lastLevelPlayed = level;
    // The highest level only rises, whereas lastLevelPlayed may go down.
    if (record.level < level)
        record.level = level;
    if (textManager->HasUnlockedInternetLanguage() && !EventHappened(GameEvent::UnlockedInternetLanguage))
        gameWorldManager->SetGameEventHappened(GameEvent::UnlockedInternetLanguage);
    // The debugging flag can choose the challenge branch without the mode being active. The record
    // below still stores only the real mode.
    const bool challenge =
        gameWorldManager->IsChallengeModeActivated() ||
        (gameWorldManager->debugging && gameWorldManager->debuggingLevelFlags == LevelFlags::Challenge);
    if (!challenge)
    {
        // Earlier steps are sent again on each call, with no check for events already recorded. A
        // profile that skipped levels therefore catches up in one call.
        for (const LevelStep& step : kLevelSteps)
        {
            if (level <= step.above)
                break;
            for (int32_t i = 0; i < step.eventCount; ++i)
                gameWorldManager->SetGameEventHappened(step.events[i]);
            if (step.achievement != kNoAchievement)
                gameWorldManager->SetAchievement(Achievements(step.achievement));
            if (step.eventsAfterCount > 0)
                gameWorldManager->SetGameEventHappened(step.eventAfter);
        }
    }
    else
        for (GameEvent e : kChallengeModeEvents)
            gameWorldManager->SetGameEventHappened(e);
    record.challengeModeActivated = gameWorldManager->IsChallengeModeActivated();
    record.selectedBrushManagerColor = brushManager->GetSelectedBrushTerrainColor();
    // Must follow the events above, since it reads them back. Outside challenge mode, level 503
    // sends GetYellowColor, the last of the five colours, and MASTER_OF_COLORS can then be granted
    // in the same call.
    CheckForAchievements();
    // Requested even when the highest level did not rise, because the last level played, the mode
    // or the brush colour may have changed.
    RequestSave(selectedProfile);
}

// Works out each achievement afresh from the recorded progress and keeps no note of what was
// granted before, so repeated calls report the same achievements again.
void QZ_ProfileManager::CheckForAchievements()
{
    using namespace ProfileProgressRules;
    // The list is taken by reference to keep its array length; passed by value it would become a
    // pointer that the loop cannot walk.
    const auto all = [this](const auto& events)
    {
        for (GameEvent e : events)
            if (!EventHappened(e))
                return false;
        return true;
    };
    if (all(kAllColors))
        gameWorldManager->SetAchievement(Achievements::MASTER_OF_COLORS);
    if (EventHappened(GameEvent::GameCleared))
        gameWorldManager->SetAchievement(Achievements::BEAT_STORY);
    if (EventHappened(GameEvent::GameClearedInChallengeMode))
        gameWorldManager->SetAchievement(Achievements::BEAT_VOID);
    const int32_t level = GetSelectedProfileLevel();
    // No early exit: level 400 grants YOU_ARE_BORN and the normal achievements of chapters 1 to 3.
    for (const LevelAchievement& step : kLevelAchievements)
        if (level >= step.atLeast)
            gameWorldManager->SetAchievement(step.achievement);
    for (int32_t world = 1; world <= ChallengeLevels::kWorldCount; ++world)
    {
        bool cleared = true;
        // The assignment inside the condition is intended: the loop stops at the first level not
        // cleared and leaves the flag false for the test below.
        for (int32_t levelNumber : ChallengeLevels::ForWorld(world))
            if (!(cleared = HasClearedLevelInChallengeMode(levelNumber)))
                break;
        if (cleared)
            gameWorldManager->SetAchievement(kVoidChapters[world - 1]);
    }
    // A second route to BEAT_VOID, from the recorded chapter events and not from the loop's
    // results.
    if (all(kAllVoidChapters))
        gameWorldManager->SetAchievement(Achievements::BEAT_VOID);
}

// The order of levelNumbers matters, because its final entry is treated as the last level of the
// game.
void QZ_ProfileManager::CheckClearedInChallengeModeGameEvents()
{
    const ScriptRuntime::ArrayRef<int32_t>& levels = gameWorldManager->levelNumbers;
    // Without this exit an empty list would pass the loop below and count as cleared, and the
    // final entry would then be read from nothing.
    if (!levels || levels.Length() == 0)
        return;
    // Leaves out the final entry. Of three levels it checks the first two, and the third is tested
    // on its own afterwards; with a single level the first event is sent at once.
    for (size_t i = 0; i + 1 < levels.Length(); ++i)
        if (!HasClearedLevelInChallengeMode(levels[i]))
            return;
    gameWorldManager->SetGameEventHappened(GameEvent::ClearedAllLevelsInChallengeModeExceptLast);
    if (HasClearedLevelInChallengeMode(levels[levels.Length() - 1]))
        gameWorldManager->SetGameEventHappened(GameEvent::GameClearedInChallengeMode);
}

// Reads stored progress, so it must run after that progress is updated; UpdateSelectedProfileLevel
// does not call it.
void QZ_ProfileManager::CheckForUnlockedArt()
{
    using namespace ProfileProgressRules;
    const int32_t level = GetSelectedProfileLevel();
    for (const PictureUnlock& unlock : kPicturesByLevel)
        if (level >= unlock.level)
            for (int32_t picture = unlock.first; picture <= unlock.last; ++picture)
                DoUnlock(UnlockedArtGallery(picture), ExtrasUnviewedArtGalleryEvents(picture));
    for (const PictureUnlock& unlock : kPicturesByChallenge)
        if (HasClearedLevelInChallengeMode(unlock.level))
            for (int32_t picture = unlock.first; picture <= unlock.last; ++picture)
                DoUnlock(UnlockedArtGallery(picture), ExtrasUnviewedArtGalleryEvents(picture));
}

void QZ_ProfileManager::DoUnlock(UnlockedArtGallery unlockedArt, ExtrasUnviewedArtGalleryEvents unviewedArt)
{
    // The unviewed mark depends on the result of the unlock. Set unconditionally, it would return
    // on every check, even for pictures the player has already looked at.
    if (gameWorldManager->SetUnlockedArtGalleryHappened(unlockedArt))
        gameWorldManager->SetUnviewedArtGallery(unviewedArt);
}

void QZ_ProfileManager::CheckColorEventsClearedLevelsAndGetColors()
{
    CheckColorEventsClearedLevelsAndGetColors(selectedProfile);
}

// Despite the name, it grants no colour; it only removes events whose tutorial is not cleared.
// Removal goes straight to the given slot's record, not through the world manager.
void QZ_ProfileManager::CheckColorEventsClearedLevelsAndGetColors(int32_t profileSlot)
{
    for (const ProfileProgressRules::ColorTutorial& row : ProfileProgressRules::kColorTutorials)
    {
        // Rows are independent, so a cleared tutorial skips only its own row. With all but the
        // eraser tutorial cleared, just HasDoneEraserTutorial is removed.
        if (EventHappened(profileSlot, row.tutorial))
            continue;
        for (int32_t i = 0; i < row.colorEventCount; ++i)
            RemoveEventHappened(profileSlot, row.colorEvents[i]);
        // The brush in use belongs to the selected profile, so checking another slot must leave it
        // alone.
        if (profileSlot == selectedProfile && row.hasBrushColor &&
            brushManager->GetSelectedBrushTerrainColor() == row.brushColor)
            brushManager->SetSelectedBrushColor(brushManager->defaultBrushColor);
    }
    // Runs on every call, even when nothing was removed or the slot is not the selected one.
    brushManager->ResetAddedPaletteColors();
}
