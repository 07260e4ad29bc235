/*
 * Ends a level and starts the next one, and holds two more player triggers: one that scripts the
 * player, camera, song and time scale, and one that unlocks extras. Ending a level runs in stages:
 * DoChangeLevel prepares the player, DoEndLevelStuff brings up the loading screen, and LateUpdate
 * waits until that screen is opaque before RecordLevelCleared stores the rewards and loads. With
 * the void camera, the second stage waits until the void has eaten the screen. hasBeenActivated
 * carries the state between these calls, and RecordLevelCleared clears it first so that the
 * rewards are given once.
 */
#include "Game/LevelObjects/QZ_LogicChangeLevel.h"

#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/GameTrace.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/LevelFlowTexts.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_LoadingScreen.h"
#include "Game/Base/QZ_MenuFlow.h"
#include "Game/Base/QZ_ProfileProgress.h"
#include "Game/Base/QZ_ScreenMap.h"
#include "Game/Base/ReplayNotes.h"
#include "Game/LevelObjects/QZ_LogicCheckPoint.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_LogicChangeLevel::~QZ_LogicChangeLevel() = default;
QZ_LogicBornAutomaticActionsTrigger::~QZ_LogicBornAutomaticActionsTrigger() = default;
QZ_LogicUnlockEasterEgg::~QZ_LogicUnlockEasterEgg() = default;

// ---- QZ_LogicChangeLevel --------------------------------------------------------------------------

void QZ_LogicChangeLevel::ScriptConstructor()
{
    lightAlphaAmount = 0.3f;
    lightAlphaSpeed = 0.3f;
    changeLevelLightZ = -9.0f;
    changeLevelType = ChangeLevelType::Fall;
    loadingColor = LoadingColor::Black;
    colorMultiplier = 1.0f;
    waitVoidToEatScreenAtEndLevel = true;
}

void QZ_LogicChangeLevel::Initialize()
{
    QZ_LogicBornTrigger::Initialize();
    audioManager = Game::FindObject<QZ_AudioManager>();
    profileManager = Game::FindObject<QZ_ProfileProgress>();
    textManager = Game::FindObject<QZ_TextManager>();
    menuManager = Game::FindObject<QZ_MenuFlow>();
    hudLoading = QZ_LoadingScreen::On(OrvexEngine::GameObject::Find(Game::Text(GameTexts::kLoadingScreen)));
    hasBeenActivated = false;
    // Without a light lightMaterial is not set here, and PulseLight does nothing while it is null.
    // Everything the level change itself needs has been looked up above this point.
    if (!Game::Alive(changeLevelLight))
        return;
    lightMaterial = changeLevelLight->GetComponent<OrvexEngine::Renderer>()->get_material();
    Ref<OrvexEngine::Transform> light = changeLevelLight->get_transform();
    const Vector3 position = light->get_position();
    // Only the depth changes; the light keeps the x and y it was placed at.
    light->set_position(Vector3(position.x, position.y, changeLevelLightZ));
    const Color c = lightMaterial->GetColor(Game::Text(GameTexts::kColorProperty));
    const float m = colorMultiplier;
    // Blends the colour towards white as the multiplier falls: 1 keeps it, 0 gives pure white, and
    // a channel of 0.2 with a multiplier of 0.5 becomes 0.2 * 0.5 + 0.5 = 0.6. Alpha is left alone
    // because PulseLight works from it.
    initColor = Color(c.r * m + (1.0f - m), c.g * m + (1.0f - m), c.b * m + (1.0f - m), c.a);
}

void QZ_LogicChangeLevel::Reset()
{
    hasBeenActivated = false;
    waitingToVoidEatScreen = false;
    QZ_LogicBornTrigger::Reset();
}

// Starts the end of the level but loads nothing itself. It sets hasBeenActivated last, and from
// then on LateUpdate carries the sequence to the load.
void QZ_LogicChangeLevel::DoChangeLevel()
{
    GameTrace::Record("changeLevel.DoChangeLevel ", Game::Utf8(get_name()), " type ", int32_t(changeLevelType));
    const bool challenge = gameWorldManager->IsChallengeModeActivated();
    if (textManager->GetSelectedLanguage() == Language::Internet && !challenge)
        gameWorldManager->SetAchievement(Achievements::SECRET_LANGUAGE);
    // The void has to cover the screen first, so the loading screen is held back and LateUpdate
    // brings it up later. With any other camera mode it comes up at once.
    if (gameCamera->GetCameraMode() == CameraMode::CameraVoid)
    {
        waitingToVoidEatScreen = true;
        gameCamera->SetChaseSpeedEqualToBornMaxWalkSpeed(true);
    }
    else
        DoEndLevelStuff();
    Ref<QZ_LogicBorn> born = gameWorldManager->GetBorn();
    // Sets how the player leaves. Falling and walking off to the right both switch dying off, so
    // that the player can't die while the loading screen closes; the teleport only plays the
    // disappearance.
    switch (changeLevelType)
    {
    case ChangeLevelType::Teleport:
        born->DoTeleportDisappear(false);
        break;
    case ChangeLevelType::Fall:
        born->SetEnableDie(false);
        break;
    case ChangeLevelType::AdvanceRight:
        born->SetAutoMove(true, MoveDirection::Right);
        born->SetEnableDie(false);
        break;
    }
    hasBeenActivated = true;
}

void QZ_LogicChangeLevel::DoEndLevelStuff()
{
    GameTrace::Record("changeLevel.DoEndLevelStuff ", Game::Utf8(get_name()));
    Game::InterfaceOf<QZ_LoadingScreen>(hudLoading).Show(true, true);
    Game::InterfaceOf<QZ_LoadingScreen>(hudLoading).SetColor(loadingColor);
    // The song goes on into the next level unless this level asks for a change. Challenge mode
    // fades it out in any case, as it normally goes back to the menu.
    if (changeSongAfterThisLevel || gameWorldManager->IsChallengeModeActivated())
        gameWorldManager->FadeOutSong();
    audioManager->FadeOutAllFxSounds();
    // Opens the second stage in LateUpdate, which does not look at the loading screen while this
    // is set.
    waitingToVoidEatScreen = false;
}

// Skips the wait for the void: DoChangeLevel may have set waitingToVoidEatScreen, and the second
// call clears it and shows the loading screen straight away.
void QZ_LogicChangeLevel::ForceChangeLevel()
{
    DoChangeLevel();
    DoEndLevelStuff();
}

void QZ_LogicChangeLevel::LateUpdate()
{
    if (hasBeenActivated)
    {
        // Turning waitVoidToEatScreenAtEndLevel off ends the wait at the first LateUpdate after
        // the change began, whatever the void has covered by then.
        if (waitingToVoidEatScreen && (gameCamera->VoidFinishedEatScreen() || !waitVoidToEatScreenAtEndLevel))
            DoEndLevelStuff();
        // Tested after the step above, so both stages can pass in one call if the screen is
        // already opaque. Waiting for it keeps the load out of the player's sight.
        if (!waitingToVoidEatScreen && Game::InterfaceOf<QZ_LoadingScreen>(hudLoading).IsOpaque())
            RecordLevelCleared();
    }
    PulseLight();
}

namespace
{
// Unlocks every entry; true when at least one was new.
template <class E, class Unlock>
bool ChangeLevelUnlockAll(const ScriptRuntime::ArrayRef<E>& entries, Unlock unlock)
{
    // The unlock call stands before the or on purpose. Written the other way round, the first new
    // entry would short-circuit the rest and leave them locked. A missing array counts as nothing
    // new.
    bool any = false;
    if (entries)
        for (size_t i = 0; i < entries.Length(); i++)
            any = unlock(entries[i]) || any;
    return any;
}
} // namespace

// Gives out the rewards, updates the profile and then loads. world.GetLevelNumber() is the level
// just finished, while levelNumber and levelName describe the one that follows.
void QZ_LogicChangeLevel::RecordLevelCleared()
{
    hasBeenActivated = false;
    QZ_GameWorld& world = *gameWorldManager;
    const bool challenge = world.IsChallengeModeActivated();
    GameTrace::Record("changeLevel.LevelCleared ", world.GetLevelNumber(), " next ", Game::Utf8(levelName), " ",
                      levelNumber, " challenge ", challenge);
    ReplayNotes::NoteLevelCleared(world.GetLevelNumber());
    if (gameEventstoAddWhenLevelIsCleared)
        for (size_t i = 0; i < gameEventstoAddWhenLevelIsCleared.Length(); i++)
            world.SetGameEventHappened(gameEventstoAddWhenLevelIsCleared[i]);
    // Challenge runs don't give these achievements; the game events above are set in both modes.
    if (!challenge && achievementsToUnlockNormalWhenLevelIsCleared)
        for (size_t i = 0; i < achievementsToUnlockNormalWhenLevelIsCleared.Length(); i++)
            world.SetAchievement(achievementsToUnlockNormalWhenLevelIsCleared[i]);
    // The lists of marks are optional, so a missing one is skipped.
    auto markAll = [&](const auto& marks)
    {
        if (marks)
            for (size_t i = 0; i < marks.Length(); i++)
                world.SetUnviewedArtGallery(marks[i]);
    };
    // The unlocking is the first operand, so it happens even when there is no list of marks. The
    // marks are set only if at least one minigame was new, so clearing the level again does not
    // flag them as unviewed once more. One new minigame is enough to set every mark in the list.
    if (ChangeLevelUnlockAll(minigameToUnlock,
                             [&](UnlockedMinigames m) { return world.SetUnlockedMinigameHappened(m); }) &&
        extrasUnviewedMinigameEventsToAddWhenLevelIsCleared)
        for (size_t i = 0; i < extrasUnviewedMinigameEventsToAddWhenLevelIsCleared.Length(); i++)
            world.SetUnviewedMinigame(extrasUnviewedMinigameEventsToAddWhenLevelIsCleared[i]);
    auto unlockArt = [&](UnlockedArtGallery a) { return world.SetUnlockedArtGalleryHappened(a); };
    if (ChangeLevelUnlockAll(extrasUnlockedEventstoAddWhenLevelIsCleared, unlockArt))
        markAll(extrasUnviewedArtGalleryEventsToAddWhenLevelIsCleared);
    if (challenge)
    {
        // The animation is tied to the return value of the profile call, so it is requested only
        // when that call reports true for this level.
        if (profileManager->SetClearedLevelInChallengeMode(world.GetLevelNumber()))
            world.DoClearedLevelInChallengeModeAnimation(world.GetLevelNumber());
        // These extras come on top of the normal ones above, which a challenge run unlocks as
        // well.
        if (ChangeLevelUnlockAll(challengeExtrasUnlockedEventsToAddWhenLevelIsCleared, unlockArt))
            markAll(challengeExtrasUnviewedArtGalleryEventsToAddWhenLevelIsCleared);
    }
    profileManager->UpdateSelectedProfileLevel(levelNumber, !challenge);
    // A challenge run goes back to the level selection in the menu. The tutorial and the last
    // level are exceptions and continue to levelName, as a normal run does.
    if (challenge && !world.IsTutorialLevel() && !world.IsLastLevel())
        world.LoadLevel(Game::Text(LevelFlowTexts::kMenuScene), true, menuManager->GetDefaultSelectLevelState());
    else
        world.LoadLevel(levelName, changeSongAfterThisLevel);
}

// Swings the alpha around a reduced base, working from initColor and not from the material's
// current colour, so that the changes don't add up. With an alpha of 1 and an amount of 0.3 it
// moves between 0.7 - 0.3 = 0.4 and 0.7 + 0.3 = 1. At the default speed of 0.3 one full swing
// takes about 21 seconds.
void QZ_LogicChangeLevel::PulseLight()
{
    if (!lightMaterial)
        return;
    const float a = initColor.a;
    const float pulse = std::sin(OrvexEngine::Time::get_time() * lightAlphaSpeed);
    lightMaterial->SetColor(
        Game::Text(GameTexts::kColorProperty),
        Color(initColor.r, initColor.g, initColor.b, a * (1.0f - lightAlphaAmount) + a * lightAlphaAmount * pulse));
}

// ---- QZ_LogicBornAutomaticActionsTrigger ------------------------------------------------------------

void QZ_LogicBornAutomaticActionsTrigger::ScriptConstructor()
{
    activateOnlyOnce = true;
    onlyReactivateIfResetIsStartingCheckpoint = true;
    nextLandIsCrash = true;
    timeScale = 1.0f;
}

void QZ_LogicBornAutomaticActionsTrigger::Initialize()
{
    QZ_LogicBornTrigger::Initialize();
    audioManager = Game::FindObject<QZ_AudioManager>();
    // A first value for Reset to return to; OnActivated replaces it just before it starts the void
    // song.
    songBeforeTrigger = audioManager->GetSongName();
    hasTouchedCheckPointAfterChangedSong = false;
    checkPointWhenActivated = nullptr;
}

// Applies the configured actions in a fixed order. A trigger that has fired stays spent while
// activateOnlyOnce is set, until Reset clears hasBeenActivated.
void QZ_LogicBornAutomaticActionsTrigger::OnActivated()
{
    if (hasBeenActivated && activateOnlyOnce)
        return;
    GameTrace::Record("automaticActions.OnActivated ", Game::Utf8(get_name()));
    QZ_GameWorld& world = *gameWorldManager;
    Ref<QZ_LogicBorn> born = world.GetBorn();
    if (nextLandIsCrash)
    {
        // The player is turned to the side the current checkpoint starts him on before the crash
        // landing is requested. This branch needs a current checkpoint, as it is used without a
        // test.
        Ref<QZ_LogicCheckPoint> checkpoint = world.GetCurrentCheckPoint();
        born->ForceDirection(checkpoint->startLookingRightAfterReset ? MoveDirection::Right : MoveDirection::Left);
        born->NextLandIsCrash();
    }
    if (doLookAnimation)
        born->DoLookAnimation();
    // God mode is mixed in so that a trigger with the option off does not switch the player's
    // object collisions back on. Both collision settings are written on each activation, so a
    // trigger with them off also ends what an earlier trigger had set.
    born->SetIgnoreObjectCollisions(ignoreObjectCollisions || world.IsGodModeActivated());
    born->SetIgnoreTerrainCollisions(ignoreTerrainCollisions);
    if (activateAutoMove)
        born->SetAutoMove(true, autoMoveDirection);
    // Comes after the start of the automatic move, so stopping wins when both options are set.
    if (disactivateAutoMove)
        born->SetAutoMove(false, MoveDirection::Stop);
    // Nothing in this block runs if the camera is already in the wanted mode, so a void chase in
    // progress keeps its position, and its song is not saved as the one to go back to.
    if (changeCameraMode && gameCamera->GetCameraMode() != cameraMode)
    {
        world.SetCameraMode(cameraMode, true);
        if (cameraMode == CameraMode::CameraVoid)
        {
            // The void starts from the camera position of the screen the player is on, not from
            // wherever its sprite was left.
            Ref<QZ_ScreenArea> screen = screenManager->ScreenAt(world.GetBornPosition(), true);
            gameCamera->ResetVoidSpriteToPositionX(screen->CalculateCamPos().x);
            // Must be read before PlaySong below, or Reset would bring back the void song instead
            // of the one before it.
            songBeforeTrigger = audioManager->GetSongName();
            audioManager->PlaySong(Game::Text(LevelFlowTexts::kVoidSong), false);
            checkPointWhenActivated = world.GetCurrentCheckPoint();
        }
    }
    // Asks for the mode again after the possible change above, so it covers both a chase that has
    // just begun and one that was already running.
    if (gameCamera->GetCameraMode() == CameraMode::CameraVoid)
        gameCamera->SetChaseSpeedEqualToBornMaxWalkSpeed(setChaseSpeedEqualToBornMaxWalkSpeed);
    if (changeTimeScale)
        OrvexEngine::Time::set_timeScale(timeScale);
    hasBeenActivated = true;
}

void QZ_LogicBornAutomaticActionsTrigger::Reset()
{
    // The time scale is global, so it goes back to normal before the early return below and on
    // every Reset, whether or not this trigger changed it.
    OrvexEngine::Time::set_timeScale(1.0f);
    // After a respawn at a later checkpoint only the base is reset. hasBeenActivated survives, so
    // a trigger that fires only once stays spent until the player starts again from the starting
    // checkpoint.
    if (onlyReactivateIfResetIsStartingCheckpoint && !gameWorldManager->IsCurrentCheckPointStartingCheckPoint())
    {
        QZ_LogicBornTrigger::Reset();
        return;
    }
    // True when the void chase began at one checkpoint and the player now respawns at another. If
    // it began at A, a respawn at A brings the earlier song back, while one at B leaves the
    // current song playing. With no checkpoint remembered it is false, so an activated trigger
    // restores the song.
    hasTouchedCheckPointAfterChangedSong =
        Game::Alive(checkPointWhenActivated) &&
        checkPointWhenActivated->GetInstanceID() != gameWorldManager->GetCurrentCheckPoint()->GetInstanceID();
    if (hasBeenActivated && !hasTouchedCheckPointAfterChangedSong)
        audioManager->PlaySong(songBeforeTrigger, false);
    hasBeenActivated = false;
    QZ_LogicBornTrigger::Reset();
}

void QZ_LogicBornAutomaticActionsTrigger::LateReset()
{
    // Only a trigger that can start the void chase loads its songs ahead, before OnActivated has
    // to play one.
    if (changeCameraMode && cameraMode == CameraMode::CameraVoid)
    {
        audioManager->PreloadSong(Game::Text(LevelFlowTexts::kVoidSong));
        audioManager->PreloadSong(Game::Text(LevelFlowTexts::kVoidSongPreloaded));
    }
}

// ---- QZ_LogicUnlockEasterEgg --------------------------------------------------------------------------

void QZ_LogicUnlockEasterEgg::Initialize()
{
    QZ_LogicBornTrigger::Initialize();
    hasBeenActivated = false;
}

void QZ_LogicUnlockEasterEgg::Reset()
{
    hasBeenActivated = false;
    QZ_LogicBornTrigger::Reset();
}

// Does the unlocking once for each activation, clearing the flag before the work.
void QZ_LogicUnlockEasterEgg::LateUpdate()
{
    if (!hasBeenActivated)
        return;
    hasBeenActivated = false;
    QZ_GameWorld& world = *gameWorldManager;
    // As at the end of a level, the marks are set only when at least one entry was new. The
    // achievement below does not depend on that and is requested each time.
    if (ChangeLevelUnlockAll(extrasUnlockedEventstoAddWhenLevelIsCleared,
                             [&](UnlockedArtGallery a) { return world.SetUnlockedArtGalleryHappened(a); }) &&
        extrasUnviewedArtGalleryEventsToAddWhenLevelIsCleared)
        for (size_t i = 0; i < extrasUnviewedArtGalleryEventsToAddWhenLevelIsCleared.Length(); i++)
            world.SetUnviewedArtGallery(extrasUnviewedArtGalleryEventsToAddWhenLevelIsCleared[i]);
    world.SetAchievement(Achievements::EASTER_EGG);
}

ORVEX_SCRIPT_CLASS(QZ_LogicChangeLevel, GameRegistration::kModule, "", "QZ_LogicChangeLevel")
{
    using namespace GameRegistration;
    using T = QZ_LogicChangeLevel;
    c.Constructor(&T::ScriptConstructor);
    c.Field("levelName", &T::levelName, kLevelData);
    c.Field("levelNumber", &T::levelNumber, kLevelData);
    c.Field("hasBeenActivated", &T::hasBeenActivated, kRuntime);
    c.Field("hudLoading", &T::hudLoading, kRuntime);
    c.Field("profileManager", &T::profileManager, kRuntime);
    c.Field("menuManager", &T::menuManager, kRuntime);
    c.Field("audioManager", &T::audioManager, kRuntime);
    c.Field("textManager", &T::textManager, kRuntime);
    c.Field("changeLevelLight", &T::changeLevelLight, kLevelData);
    c.Field("lightMaterial", &T::lightMaterial, kRuntime);
    c.Field("initColor", &T::initColor, kRuntime);
    c.Field("lightAlphaAmount", &T::lightAlphaAmount, kLevelData);
    c.Field("lightAlphaSpeed", &T::lightAlphaSpeed, kLevelData);
    c.Field("changeSongAfterThisLevel", &T::changeSongAfterThisLevel, kLevelData);
    c.Field("changeLevelLightZ", &T::changeLevelLightZ, kLevelData);
    c.Field("changeLevelType", &T::changeLevelType, kLevelData);
    c.Field("loadingColor", &T::loadingColor, kLevelData);
    c.Field("gameEventstoAddWhenLevelIsCleared", &T::gameEventstoAddWhenLevelIsCleared, kLevelData);
    c.Field("achievementsToUnlockNormalWhenLevelIsCleared", &T::achievementsToUnlockNormalWhenLevelIsCleared,
            kLevelData);
    c.Field("extrasUnlockedEventstoAddWhenLevelIsCleared", &T::extrasUnlockedEventstoAddWhenLevelIsCleared, kLevelData);
    c.Field("minigameToUnlock", &T::minigameToUnlock, kLevelData);
    c.Field("challengeExtrasUnlockedEventsToAddWhenLevelIsCleared",
            &T::challengeExtrasUnlockedEventsToAddWhenLevelIsCleared, kLevelData);
    c.Field("extrasUnviewedMinigameEventsToAddWhenLevelIsCleared",
            &T::extrasUnviewedMinigameEventsToAddWhenLevelIsCleared, kLevelData);
    c.Field("extrasUnviewedArtGalleryEventsToAddWhenLevelIsCleared",
            &T::extrasUnviewedArtGalleryEventsToAddWhenLevelIsCleared, kLevelData);
    c.Field("challengeExtrasUnviewedArtGalleryEventsToAddWhenLevelIsCleared",
            &T::challengeExtrasUnviewedArtGalleryEventsToAddWhenLevelIsCleared, kLevelData);
    // Runtime state, like hasBeenActivated: both describe a level change in progress, and Reset
    // clears them together.
    c.Field("waitingToVoidEatScreen", &T::waitingToVoidEatScreen, kRuntime);
    c.Field("colorMultiplier", &T::colorMultiplier, kLevelData);
    c.Field("waitVoidToEatScreenAtEndLevel", &T::waitVoidToEatScreenAtEndLevel, kLevelData);
    c.Method<&T::ForceChangeLevel>("ForceChangeLevel");
    c.Method<&T::CancelChangeLevel>("CancelChangeLevel");
    c.Method<&T::IsLoadingLevel>("IsLoadingLevel");
    c.Method<&T::DoChangeLevel>("DoChangeLevel");
    c.Method<&T::DoEndLevelStuff>("DoEndLevelStuff");
}

ORVEX_SCRIPT_CLASS(QZ_LogicBornAutomaticActionsTrigger, GameRegistration::kModule, "",
                   "QZ_LogicBornAutomaticActionsTrigger")
{
    using namespace GameRegistration;
    using T = QZ_LogicBornAutomaticActionsTrigger;
    c.Constructor(&T::ScriptConstructor);
    c.Field("hasBeenActivated", &T::hasBeenActivated, kRuntime);
    c.Field("activateOnlyOnce", &T::activateOnlyOnce, kLevelData);
    c.Field("onlyReactivateIfResetIsStartingCheckpoint", &T::onlyReactivateIfResetIsStartingCheckpoint, kLevelData);
    c.Field("nextLandIsCrash", &T::nextLandIsCrash, kLevelData);
    c.Field("ignoreTerrainCollisions", &T::ignoreTerrainCollisions, kLevelData);
    c.Field("ignoreObjectCollisions", &T::ignoreObjectCollisions, kLevelData);
    c.Field("activateAutoMove", &T::activateAutoMove, kLevelData);
    c.Field("autoMoveDirection", &T::autoMoveDirection, kLevelData);
    c.Field("disactivateAutoMove", &T::disactivateAutoMove, kLevelData);
    c.Field("doLookAnimation", &T::doLookAnimation, kLevelData);
    c.Field("changeCameraMode", &T::changeCameraMode, kLevelData);
    c.Field("cameraMode", &T::cameraMode, kLevelData);
    c.Field("setChaseSpeedEqualToBornMaxWalkSpeed", &T::setChaseSpeedEqualToBornMaxWalkSpeed, kLevelData);
    c.Field("audioManager", &T::audioManager, kRuntime);
    c.Field("changeTimeScale", &T::changeTimeScale, kLevelData);
    c.Field("timeScale", &T::timeScale, kLevelData);
    // This field and the two after it are Reset's memory of the void chase: the song to restore
    // and the checkpoint to compare with.
    c.Field("songBeforeTrigger", &T::songBeforeTrigger, kRuntime);
    c.Field("hasTouchedCheckPointAfterChangedSong", &T::hasTouchedCheckPointAfterChangedSong, kRuntime);
    c.Field("checkPointWhenActivated", &T::checkPointWhenActivated, kRuntime);
    c.Method<&T::LateReset>("LateReset");
}

ORVEX_SCRIPT_CLASS(QZ_LogicUnlockEasterEgg, GameRegistration::kModule, "", "QZ_LogicUnlockEasterEgg")
{
    using namespace GameRegistration;
    using T = QZ_LogicUnlockEasterEgg;
    c.Field("hasBeenActivated", &T::hasBeenActivated, kRuntime);
    c.Field("extrasUnlockedEventstoAddWhenLevelIsCleared", &T::extrasUnlockedEventstoAddWhenLevelIsCleared, kLevelData);
    c.Field("extrasUnviewedArtGalleryEventsToAddWhenLevelIsCleared",
            &T::extrasUnviewedArtGalleryEventsToAddWhenLevelIsCleared, kLevelData);
    c.Method<&T::DoUnlock>("DoUnlock");
}
