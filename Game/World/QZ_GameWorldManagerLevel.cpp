// The world manager over a level's life: the level-change request, level and
// menu initialisation, deactivation by level flags, resets and checkpoint
// returns, pause, the painting permission, game events, the extras counters,
// the world colours and the audio forwarders.

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameTrace.h"
#include "Game/Base/QZ_AchievementBanner.h"
#include "Game/Base/QZ_HudControl.h"
#include "Game/Base/QZ_HudItem.h"
#include "Game/Base/QZ_LoadingScreen.h"
#include "Game/Base/QZ_MenuFlow.h"
#include "Game/Base/QZ_PaletteControl.h"
#include "Game/Base/TextOrder.h"
#include "Game/Creatures/QZ_LogicBackgorundManager.h"
#include "Game/LevelObjects/QZ_LogicAutoPaintManager.h"
#include "Game/LevelObjects/QZ_LogicCheckPoint.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/Presentation/QZ_SpawnerMagentaManager.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/Terrain/QZ_GameColors.h"
#include "Game/World/AchievementChecker.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Game/World/QZ_ProfileManager.h"
#include "Game/World/QZ_ScreenManager.h"
#include "Game/World/SmallGameServices.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using CameraMode = QZ_GameCamera::CameraMode;

namespace
{
// The flag is tested only in here, so callers build their text even when debugging is off.
void WorldDebugLog(const QZ_GameWorldManager& world, const std::string& line)
{
    if (world.debugging)
        OrvexEngine::Debug::Log(Game::Text(line));
}
} // namespace

// ---- Level change and identity ----------------------------------------------------------

void QZ_GameWorldManager::LoadLevel(Ref<String> level, bool changeSong)
{
    // Only records the request in fields; no level is loaded in this call. The starting state is
    // cleared so that one left from an earlier request cannot apply to this level.
    setNextLevelStartingGameState = false;
    loadAnotherLevel = true;
    endedSoundsAndEffects = true;
    loadLevelName = level;
    WorldDebugLog(*this,
                  "LoadLevel " + Game::Utf8(level) + ", change song " + (changeSongAfterLoadLevel ? "true" : "false"));
    // forceNoSoundsBetweenLoads overrides a caller that passes false.
    changeSongAfterLoadLevel = changeSong || forceNoSoundsBetweenLoads;
    // The tutorial test comes first, so leaving the tutorial gives AfterTutorial even with
    // challenge mode active. CheckLevelFlags reads the result when the level starts.
    if (isTutorialLevel)
        currentLevelFlag = LevelFlags::AfterTutorial;
    else if (challengeModeActivated)
        currentLevelFlag = LevelFlags::Challenge;
    else
        currentLevelFlag = LevelFlags::Normal;
    GameTrace::Record("world.LoadLevel ", Game::Utf8(level));
}

void QZ_GameWorldManager::LoadLevel(Ref<String> level, bool changeSong, GameState startingGameState)
{
    // This call has to come before the two assignments below, because it clears
    // setNextLevelStartingGameState.
    LoadLevel(level, changeSong || forceNoSoundsBetweenLoads);
    nextLevelStartingGameState = startingGameState;
    setNextLevelStartingGameState = true;
}

bool QZ_GameWorldManager::IsLastLevel()
{
    return Game::EqualOrdinal(OrvexEngine::Application::get_loadedLevelName(), lastLevel);
}

void QZ_GameWorldManager::ActivateChangeMode()
{
    // The change is only announced here: the screen is shown in white, effects fade and the flag
    // is raised. ResetLevel lowers the flag and hides the screen again.
    Game::InterfaceOf<QZ_LoadingScreen>(hudLoading).Show(true, true);
    Game::InterfaceOf<QZ_LoadingScreen>(hudLoading).SetColor(LoadingColor::White);
    audioManager->FadeOutAllFxSounds();
    activateChangeMode = true;
}

// ---- Level start -------------------------------------------------------------------------

void QZ_GameWorldManager::InitializeLevel(int32_t levelNumber, bool isCutSceneStoryTelling)
{
    WorldDebugLog(*this, "InitializeLevel " + Game::Utf8(OrvexEngine::Application::get_loadedLevelName()) + " " +
                             std::to_string(levelNumber) + " flag " + std::to_string(int32_t(currentLevelFlag)));
    GameTrace::Record("world.InitializeLevel ", levelNumber, " ", isCutSceneStoryTelling);
    isLoadingLevelAsync = false;
    // Time runs at normal speed from here, whatever scale was in force before the level.
    OrvexEngine::Time::set_timeScale(1.0f);
    isMenuMode = false;
    currentLevelNumber = levelNumber;
    profileManager->UpdateSelectedProfileLevel(currentLevelNumber, true);
    // Only the depth is corrected; x and y stay where the player was placed. ResetLevel uses the
    // same bornZ for the respawn position.
    if (Game::Alive(born))
    {
        Ref<OrvexEngine::Transform> transform = born->get_transform();
        const Vector3 position = transform->get_position();
        transform->set_position(Vector3(position.x, position.y, bornZ));
    }
    // Has to run before InitializeGameObjects, so that objects ruled out for this level are
    // already deactivated when the logic objects are gathered and sent Initialize.
    CheckLevelFlags();
    textManager->LoadTextPack(OrvexEngine::Application::get_loadedLevelName());
    InitializeGameObjects(isCutSceneStoryTelling);
    hudManager->SetFocus(Game::Text(""));
}

void QZ_GameWorldManager::InitializeMenuMode()
{
    GameTrace::Record("world.InitializeMenuMode");
    // Unlike InitializeLevel, this leaves the level number, time scale, level flags and text pack
    // alone.
    isLoadingLevelAsync = false;
    isMenuMode = true;
    InitializeGameObjects(false);
    // The respawn position is known only after InitializeGameObjects has found the starting
    // checkpoint. Without one, the screen is worked out from the origin.
    Ref<QZ_Screen> screen = screenManager->CalculateScreenByPosition(GetCurrentCheckPointRespawnPosition(), true);
    gameCamera->ForceCameraPos(screen->CalculateCamPos());
    hudManager->SetFocus(Game::Text(""));
}

// Shared by levels and menus. The order matters: the checkpoint and managers come first, then the
// logic objects, then the reset that brings everything to its starting state, and last the camera
// and HUD, which build on that state. The step lines in the debug log show how far a start got.
void QZ_GameWorldManager::InitializeGameObjects(bool isCutSceneStoryTelling)
{
    auto step = [&](const char* what) { WorldDebugLog(*this, std::string("InitializeGameObjects: ") + what); };
    isLoadingLevelAsync = false;
    // Found first because ResetLevel, further down, takes the camera mode and respawn position
    // from it.
    currentCheckPoint = FindStartingCheckPoint();
    step("starting checkpoint");
    inputManager->InitializeLevel();
    menuManager->InitializeLevel();
    screenManager->InitializeLevelScreens();
    physicsManager->InitializeLevel();
    // The player's body is registered after the physics manager has initialised itself for the
    // level.
    if (Game::Alive(born))
        physicsManager->AddPhysicsObject(born->GetBornPhysics());
    step("managers");
    brushManager->InitializeLevel(currentLevelNumber);
    step("brush");
    InitializeAllLogicGameObjects();
    step("logic objects");
    audioManager->InitializeLevelFx();
    audioManager->InitializeLevelVoices();
    step("audio");
    Game::Present(m_BackgroundManager).InitializeLevel();
    Game::Present(m_AutoPaintManager).InitializeLevel();
    Game::Present(m_SpawnerMagentaManager).InitializeLevel();
    step("level helpers");
    InitializeLevelParticles();
    step("particles");
    if (isCutSceneStoryTelling)
        SetBornEnabled(false, born);
    Game::Present(m_AchievementChecker).InitializeLevel();
    step("achievements");
    // Starting a level takes the same path as returning to a checkpoint, so objects get PreReset,
    // Reset and LateReset once before play begins. It follows the Initialize messages, so handlers
    // can count on that having happened.
    ResetLevel();
    step("reset");
    // The camera is set up after the reset, when the player and the current checkpoint are in
    // place.
    gameCamera->InitializeLevel();
    gameCamera->UpdateCamera();
    step("camera");
    hudManager->InitializeLevel();
    step("hud");
    CheckZ();
    if (debuggingSounds)
        WorldDebugLog(*this, "audio components: " + std::to_string(Game::FindObjects<QZ_AudioComponent>().size()));
}

// Rebuilds the list of logic objects from scratch. Each logic found is registered, including
// initialised and persistent ones; the tests below decide only whether its object is sent
// Initialize.
void QZ_GameWorldManager::InitializeAllLogicGameObjects()
{
    logicObjects->Clear();
    for (const Ref<QZ_Logic>& logic : Game::FindObjects<QZ_Logic>())
    {
        AddLogicObject(logic, false);
        Ref<OrvexEngine::GameObject> go = logic->get_gameObject();
        // The flag first: it answers most, and the persistence test only reads.
        if (logic->IsInitialized() || IsPersistent(go))
            continue;
        // A HUD item has its own initialised state, apart from that of the logic, so either one
        // being set holds the message back. Copies are never sent it from here.
        if (Ref<QZ_HudItem> hud = go->GetComponent<QZ_HudItem>())
            if (hud->IsCopy() || hud->IsInitialized())
                continue;
        SendGameMessage(go, GameMessage::Initialize);
    }
    // Sorting waits until the list is complete, as the entries were added in the order of the
    // search.
    SortLogicObjects();
}

// Besides searching, this stamps every checkpoint with the present form and camera mode, so a
// return to one that was never reached still has values to restore. The result is null when no
// checkpoint is marked as starting.
Ref<QZ_LogicCheckPoint> QZ_GameWorldManager::FindStartingCheckPoint()
{
    Ref<QZ_LogicCheckPoint> starting;
    for (const Ref<QZ_LogicCheckPoint>& cp : Game::FindObjects<QZ_LogicCheckPoint>())
    {
        cp->SetBornTypeWhenSaved(currentBornType);
        cp->SetCameraModeWhenSaved(gameCamera->cameraMode);
        // The first marked checkpoint wins; the loop still goes on, because the later ones need
        // their stamps.
        if (!starting && cp->startingCheckPoint)
            starting = cp;
    }
    return starting;
}

// Expects a checkpoint that exists. The form and camera mode are stored in it first, then each
// object found is told to save its own state, so that a later reset can return to this moment.
void QZ_GameWorldManager::SetCurrentCheckPoint(Ref<QZ_LogicCheckPoint> cp)
{
    currentCheckPoint = cp;
    cp->SetBornTypeWhenSaved(currentBornType);
    cp->SetCameraModeWhenSaved(gameCamera->cameraMode);
    // The list is taken once, and a SaveState handler may destroy an object that comes later in
    // it, hence the test on each turn.
    for (const Ref<OrvexEngine::GameObject>& go : Game::FindObjects<OrvexEngine::GameObject>())
        if (Game::Alive(go))
            SendGameMessage(go, GameMessage::SaveState);
}

// An object is deactivated when any of three rules applies: it is disabled for this kind of level,
// one of its required events is missing, or one of its excluding events has happened. Null or
// empty event lists rule nothing out.
void QZ_GameWorldManager::CheckLevelFlags()
{
    for (const Ref<QZ_GameObjectLevelFlags>& flags : Game::FindObjects<QZ_GameObjectLevelFlags>())
    {
        bool disabled = flags->IsDisabledIn(currentLevelFlag);
        // All listed events are needed: with two listed and one happened, the object is disabled.
        // The loop ends at the first missing one.
        if (!disabled && flags->disabledUnlessEventHappened)
            for (size_t i = 0; i < flags->disabledUnlessEventHappened.Length() && !disabled; i++)
                disabled = !EventHappened(flags->disabledUnlessEventHappened[i]);
        // Here a single event is enough: with two listed and one happened, the object is disabled.
        if (!disabled && flags->disabledIfEventHappened)
            for (size_t i = 0; i < flags->disabledIfEventHappened.Length() && !disabled; i++)
                disabled = EventHappened(flags->disabledIfEventHappened[i]);
        if (disabled)
            DisactivateGameObject(flags->get_gameObject());
    }
}

// A diagnostic that only writes to the log and moves nothing. It is controlled by checkingZ, not
// by the debugging flag.
void QZ_GameWorldManager::CheckZ()
{
    if (!checkingZ)
        return;
    for (const Ref<OrvexEngine::GameObject>& go : Game::FindObjects<OrvexEngine::GameObject>())
    {
        const Vector3 position = go->get_transform()->get_position();
        // The bound is strict: an object at z -10 is reported, one at exactly -9.5 is not. HUD
        // items are left out.
        if (position.z < -9.5f && !go->GetComponent<QZ_HudItem>())
            OrvexEngine::Debug::Log(
                Game::Text("CheckZ: " + Game::Utf8(go->get_name()) + " at z " + std::to_string(position.z)));
    }
}

// ---- Resets -----------------------------------------------------------------------------

void QZ_GameWorldManager::ResetLevel()
{
    // Returns the level to the current checkpoint. Helpers and managers are reset first, then the
    // objects in three passes, then the player is respawned, and only then is the loading screen
    // hidden, so the steps before stay covered if it was showing.
    GameTrace::Record("world.ResetLevel");
    currentPhysicsFramesToSkip = skipPhysicsFramesAtReset;
    FinishAllParticles();
    brushManager->Reset();
    activateChangeMode = false;
    Game::Present(m_BackgroundManager).Reset();
    Game::Present(m_AutoPaintManager).Reset();
    Game::Present(m_SpawnerMagentaManager).Reset();
    currentPulseTime = 0.0f;
    isPulseFrame = true;
    // Completes the request made by ResetAndReturnToLastCheckPoint with fading.
    isReturningToLastCheckPoint = false;
    // The player is switched on before the passes, so its objects are active when the reset
    // messages arrive.
    if (Game::Alive(born))
        SetBornEnabled(true, born);
    // Without a checkpoint there is no stored camera mode, so the screen manager is left as it is.
    if (Game::Alive(currentCheckPoint))
        screenManager->ReturnToLastCheckPoint(currentCheckPoint->GetCameraModeWhenSaved());
    physicsManager->ReturnToLastCheckPoint();
    // One list serves all three passes. Objects created by a handler during the reset are not in
    // it and get none of these messages; destroyed ones are skipped by the test in the loop.
    const std::vector<Ref<OrvexEngine::GameObject>> objects = Game::FindObjects<OrvexEngine::GameObject>();
    // Each object's HUD item is looked up once for the three passes (no
    // reset adds one), and again should it be gone; whether it is initialised
    // is asked in every pass, as a reset may initialise it.
    std::vector<Ref<QZ_HudItem>> huds(objects.size());
    // Needed because null is a valid lookup result: without it, objects that have no HUD item
    // would be searched again in every pass.
    std::vector<bool> looked(objects.size(), false);
    // Each pass finishes for all objects before the next begins. With objects A and B the order is
    // A and B PreReset, A and B Reset, A and B LateReset, so a Reset handler can rely on PreReset
    // having reached the others.
    for (GameMessage message : {GameMessage::PreReset, GameMessage::Reset, GameMessage::LateReset})
    {
        GameTrace::Record("world.ResetLevel pass ", GameMessageName(message));
        for (size_t i = 0; i < objects.size(); i++)
        {
            const Ref<OrvexEngine::GameObject>& go = objects[i];
            if (!Game::Alive(go))
                continue;
            Ref<QZ_HudItem>& hud = huds[i];
            if (!looked[i] || (hud && !Game::Alive(hud)))
            {
                hud = go->GetComponent<QZ_HudItem>();
                looked[i] = true;
            }
            // Objects without a HUD item always get the message; those with one get it only once
            // the item is initialised.
            if (!hud || hud->IsInitialized())
                SendGameMessage(go, message);
        }
    }
    const Vector3 p = GetCurrentCheckPointRespawnPosition();
    if (Game::Alive(born))
    {
        // The initial position is set before RespawnBorn, and its depth is bornZ whatever z the
        // checkpoint reports.
        born->SetInitialPosition(Vector3(p.x, p.y, bornZ));
        if (Game::Alive(currentCheckPoint))
            currentCheckPoint->RespawnBorn();
    }
    Game::InterfaceOf<QZ_LoadingScreen>(hudLoading).Hide();
    // Follows the respawn, so the player is already back at the checkpoint when the camera is
    // placed.
    if (Game::Alive(currentCheckPoint))
        screenManager->ResetCameraPosition();
    Game::Present(m_AchievementChecker).Reset();
    // A reset always ends unpaused, even when it was started from the pause state.
    Unpause();
}

// Without fading the reset happens before this returns. With fading only the flag is raised and
// the black screen shown, so callers must not expect the level to be reset yet.
void QZ_GameWorldManager::ResetAndReturnToLastCheckPoint(bool fading)
{
    if (!fading)
    {
        ResetLevel();
        return;
    }
    isReturningToLastCheckPoint = true;
    Game::InterfaceOf<QZ_LoadingScreen>(hudLoading).SetColor(LoadingColor::Black);
    Game::InterfaceOf<QZ_LoadingScreen>(hudLoading).Show(true, false);
}

void QZ_GameWorldManager::Pause()
{
    // The pause time starts over only on the change from running to paused; a second Pause call
    // keeps it.
    if (!isPaused)
        gameCamera->timePaused = 0.0f;
    isPaused = true;
    inputManager->DisableControl();
    // Follows DisableControl, since the left mouse button has to keep working while the rest is
    // disabled.
    inputManager->SetCanControlMouseLeft(true);
    // The count is read again on every turn, so the loop stays within the list if a handler
    // changes it. The message goes to the game object, so one with two registered logics receives
    // it twice.
    for (int32_t i = 0; i < logicObjects->Count(); i++)
        if (Game::Alive((*logicObjects)[i]))
            SendGameMessage((*logicObjects)[i]->get_gameObject(), GameMessage::Pause);
    audioManager->Pause();
    GameTrace::Record("world.Pause");
}

// Also runs at the end of every ResetLevel, so Unpause handlers must cope with being called when
// nothing was paused.
void QZ_GameWorldManager::Unpause()
{
    isPaused = false;
    inputManager->EnableControl();
    for (int32_t i = 0; i < logicObjects->Count(); i++)
        if (Game::Alive((*logicObjects)[i]))
            SendGameMessage((*logicObjects)[i]->get_gameObject(), GameMessage::Unpause);
    audioManager->Unpause();
    GameTrace::Record("world.Unpause");
}

// ---- Screens and camera ------------------------------------------------------------------

int32_t QZ_GameWorldManager::GetCurrentScreenNumber()
{
    // -1 means there is no screen manager.
    return Game::Alive(screenManager) ? screenManager->GetCurrentScreenNumber() : -1;
}

bool QZ_GameWorldManager::IsLastScreen()
{
    // Screen numbers count from 0: with 5 screens, number 4 is the last, as 4 + 1 equals the
    // count.
    return GetCurrentScreenNumber() + 1 == screenManager->levelScreens->Count();
}

CameraMode QZ_GameWorldManager::GetCameraMode()
{
    return gameCamera->cameraMode;
}

void QZ_GameWorldManager::SetCameraMode(CameraMode mode, bool createStuffForCameraMode)
{
    gameCamera->ChangeCameraMode(mode, createStuffForCameraMode);
}

Orientation QZ_GameWorldManager::GetOrientation()
{
    return gameCamera->GetOrientation();
}

void QZ_GameWorldManager::OnScreenChange(Ref<QZ_Screen> newScreen)
{
    Game::Present(m_BackgroundManager).RemovePossiblePaintings(newScreen);
}

// ---- Checkpoints and painting ---------------------------------------------------------------

bool QZ_GameWorldManager::IsCurrentCheckPointStartingCheckPoint()
{
    // Having no checkpoint counts as still being at the start.
    return !Game::Alive(currentCheckPoint) || currentCheckPoint->startingCheckPoint;
}

Vector3 QZ_GameWorldManager::GetCurrentCheckPointRespawnPosition()
{
    // Falls back to the origin without a checkpoint, which ResetLevel then uses as the player's
    // initial position.
    return Game::Alive(currentCheckPoint) ? currentCheckPoint->GetRespawnPosition() : Vector3(0.0f, 0.0f, 0.0f);
}

// A new start replaces the previous id and checkpoint, so only the latest one is tracked. While
// the flag is up, CheckPaintingStuff asks this checkpoint about every quad that passes its other
// tests.
void QZ_GameWorldManager::StartPerformingCheckPointRemoveAllPaintings(int32_t id, Ref<QZ_LogicCheckPoint> cp)
{
    checkPointIsPerformingRemovingAllPaintings = true;
    checkPointPerformingAllPaintingsId = id;
    checkPointPerformingRemoveAllPaintings = cp;
}

void QZ_GameWorldManager::EndPerformingCheckPointRemoveAllPaintings(int32_t id)
{
    // Only the latest holder may end the state: after a start with id 3 and another with id 7,
    // ending 3 changes nothing and ending 7 clears the flag.
    if (id == checkPointPerformingAllPaintingsId)
        checkPointIsPerformingRemovingAllPaintings = false;
}

void QZ_GameWorldManager::StartCheckPointEffect(int32_t id, Ref<QZ_LogicCheckPoint> cp)
{
    StartPerformingCheckPointRemoveAllPaintings(id, cp);
    Game::Present(m_AutoPaintManager).StartCheckPointEffect();
}

void QZ_GameWorldManager::UpdateCheckPointEffect()
{
    Game::Present(m_AutoPaintManager).UpdateCheckPointEffect();
}

void QZ_GameWorldManager::EndCheckPointEffect(int32_t id)
{
    // The id guards only the painting flag; the auto paint manager is told to end its effect
    // whatever the id.
    EndPerformingCheckPointRemoveAllPaintings(id);
    Game::Present(m_AutoPaintManager).EndCheckPointEffect();
}

// Decides whether a quad may be painted, asking backgrounds, auto paints and an active checkpoint
// in turn; the first refusal ends it. spritePaintingColor is handed to the auto paint check, which
// can change it, so it stays untouched when a background refuses first or auto paints are ignored.
bool QZ_GameWorldManager::CheckPaintingStuff(TerrainColor paintingColor, const QZ_Quad& paintQuad,
                                             bool ignoreAutoPaints, TerrainColor& spritePaintingColor,
                                             bool ignoreBackgorunds)
{
    bool allowed = true;
    // Black is not tested against backgrounds. A true answer from CheckBackgorunds means the quad
    // is blocked, hence the negation.
    if (paintingColor != TerrainColor::Black && !ignoreBackgorunds)
        allowed = !Game::Present(m_BackgroundManager).CheckBackgorunds(paintingColor, paintQuad);
    if (!allowed)
        return false;
    if (!ignoreAutoPaints &&
        !Game::Present(m_AutoPaintManager).CheckAutoPaints(paintingColor, paintQuad, spritePaintingColor))
        return false;
    // The checkpoint has the final say while it removes paintings, and its stored reference is
    // read only while the flag is up.
    if (checkPointIsPerformingRemovingAllPaintings)
        return checkPointPerformingRemoveAllPaintings->CanPaintQuadWhenRemovingAllPaintings(paintQuad);
    return true;
}

void QZ_GameWorldManager::RepaintMarkedAutoPaints(Ref<QZ_Terrain> terrain, QZ_Quad& totalRemovedPaintQuad)
{
    Game::Present(m_AutoPaintManager).RepaintMarkedAutoPaints(terrain, totalRemovedPaintQuad);
}

void QZ_GameWorldManager::RepaintAutoPaintsOfTerrain(Ref<QZ_Terrain> terrain, QZ_Quad& totalRemovedPaintQuad)
{
    Game::Present(m_AutoPaintManager).RepaintAutoPaintsOfTerrain(terrain, totalRemovedPaintQuad);
}

bool QZ_GameWorldManager::HasPermanentAutoPaints(Ref<QZ_Terrain> terrain)
{
    return Game::Present(m_AutoPaintManager).HasPermanentAutoPaints(terrain);
}

void QZ_GameWorldManager::SetAllAutoPaintsFlashing(bool flashing)
{
    Game::Present(m_AutoPaintManager).SetAllAutoPaintsFlashing(flashing);
}

void QZ_GameWorldManager::UpdateBackGorunds()
{
    Game::Present(m_BackgroundManager).UpdateBackgorunds();
}

bool QZ_GameWorldManager::HasActivatedBackGorundsLastFrame()
{
    return Game::Present(m_BackgroundManager).hasActivatedBackGorundLastFrame;
}

// ---- Game events and progress ---------------------------------------------------------------

bool QZ_GameWorldManager::EventHappened(GameEvent e)
{
    return profileManager->EventHappened(e);
}

// The profile manager decides whether the event is accepted. Follow-up effects run only then, and
// the result tells callers such as SetAchievement whether to go on.
bool QZ_GameWorldManager::SetGameEventHappened(GameEvent e)
{
    if (!profileManager->SetGameEventHappened(e))
        return false;
    OnEventHappened(e);
    return true;
}

// Turns one event into its consequences. Many cases set further events through
// SetGameEventHappened, which comes back here for each one accepted, so a new case must not form a
// cycle that the profile manager keeps accepting.
void QZ_GameWorldManager::OnEventHappened(GameEvent e)
{
    switch (e)
    {
    case GameEvent::GetBlueColor:
        SetGameEventHappened(GameEvent::GetEraserColor);
        break;
    case GameEvent::GetYellowColor:
        physicsManager->SetElectricityCanBeCut(true);
        break;
    case GameEvent::GameCleared:
        profileManager->UpdateSelectedProfileLevel(101, true);
        SetGameEventHappened(GameEvent::UnlockedChallengeMode);
        // Has to be tested before SetUnlockedOldSongs below; afterwards the songs would already
        // count as unlocked and the unviewed mark would not be set.
        if (!profileManager->GetUnlockedOldSongs())
            SetUnviewedSettings(SettingsUnviewedElements::HasViewedOldSongs);
        SetAchievement(Achievements::BEAT_STORY);
        profileManager->SetUnlockedOldSongs();
        profileManager->SaveMetaProfileData();
        break;
    case GameEvent::ClearedAllLevelsInChallengeModeExceptLast:
        doLastChallengeModeLevelAnimation = true;
        break;
    case GameEvent::GameClearedInChallengeMode:
        profileManager->UpdateSelectedProfileLevel(101, true);
        SetGameEventHappened(GameEvent::UnlockedNewBackground);
        SetAchievement(Achievements::BEAT_VOID);
        // Tested before the event is set on the next statement, so the mark is made only the first
        // time the language is unlocked. Setting the event then runs its own case below.
        if (!EventHappened(GameEvent::UnlockedInternetLanguage))
            SetUnviewedSettings(SettingsUnviewedElements::HasViewedInternetLanguage);
        SetGameEventHappened(GameEvent::UnlockedInternetLanguage);
        break;
    case GameEvent::UnlockedInternetLanguage:
        // Reads the text manager's state before it is overwritten. If the language was already
        // unlocked there, its label is marked as shown; with the order reversed that would happen
        // every time.
        if (textManager->HasUnlockedInternetLanguage())
            SetGameEventHappened(GameEvent::HasShownUnlockedInternetLanguageLabel);
        textManager->SetHasUnlockedInternetLanguage(true);
        profileManager->SaveMetaProfileData();
        break;
    case GameEvent::AutoActivateChallengeModeAnimationDone:
        // Once the animation is done, its cutscene and label both count as seen.
        SetGameEventHappened(GameEvent::HasDoneUnlockedChallengeModeCutScene);
        SetGameEventHappened(GameEvent::HasShownUnlockedChallengeModeLabel);
        break;
    case GameEvent::AutoActivateInternetLanguageDone:
        SetGameEventHappened(GameEvent::HasDoneUnlockedInternetLanguageCutScene);
        SetGameEventHappened(GameEvent::HasShownUnlockedInternetLanguageLabel);
        break;
    case GameEvent::YouAreBorn:
        SetAchievement(Achievements::YOU_ARE_BORN);
        break;
    default:
        break;
    }
}

GameEvent QZ_GameWorldManager::AchievementToEvent(Achievements a)
{
    const int32_t value = int32_t(a);
    // Achievements take a continuous block of events from 30 on: value 0 becomes event 30 and
    // value 5 becomes event 35. Values below 0 or from kAchievementCount up give Error.
    return value >= 0 && value < kAchievementCount ? GameEvent(30 + value) : GameEvent::Error;
}

// Achievements are stored as game events, so the banner appears only when the profile manager
// accepts the event, not on each later call.
bool QZ_GameWorldManager::SetAchievement(Achievements a)
{
    if (!SetGameEventHappened(AchievementToEvent(a)))
        return false;
    Game::InterfaceOf<QZ_AchievementBanner>(hudAchievement).SetAchievement(a);
    return true;
}

bool QZ_GameWorldManager::GetUnlockedOldSongs()
{
    return profileManager->GetUnlockedOldSongs();
}

void QZ_GameWorldManager::DoClearedLevelInChallengeModeAnimation(int32_t n)
{
    doClearedLevelInChallengeModeAnimation = true;
    clearedLevelInChallengeModeAnimationNumber = n;
}

bool QZ_GameWorldManager::HasToDoClearedInChallengeModeAnimation(int32_t n) const
{
    return doClearedLevelInChallengeModeAnimation && clearedLevelInChallengeModeAnimationNumber == n;
}

// The two animations take turns: the one for the last level is held back while the one for a
// cleared level is still flagged.
bool QZ_GameWorldManager::DoLastChallengeModeLevelAnimation() const
{
    return doLastChallengeModeLevelAnimation && !doClearedLevelInChallengeModeAnimation;
}

// ---- Extras counters ------------------------------------------------------------------------

bool QZ_GameWorldManager::SetUnviewedSettings(SettingsUnviewedElements e)
{
    // The extras counters keep no state here; the profile manager owns it, and these methods pass
    // its answers on.
    return profileManager->SetUnviewedSettings(e);
}
bool QZ_GameWorldManager::UnviewedSettingsHappened(SettingsUnviewedElements e)
{
    return profileManager->UnviewedSettingsHappened(e);
}
int32_t QZ_GameWorldManager::GetUnviewedSettingsCount()
{
    return profileManager->GetUnviewedSettingsCount();
}
void QZ_GameWorldManager::RemoveUnviewedSettingsHappened(SettingsUnviewedElements e)
{
    profileManager->RemoveUnviewedSettings(e);
}
bool QZ_GameWorldManager::SetUnlockedMinigameHappened(UnlockedMinigames e)
{
    return profileManager->SetUnlockedMinigameHappened(e);
}
bool QZ_GameWorldManager::UnlockedMinigameHappened(UnlockedMinigames e)
{
    return profileManager->UnlockedMinigameHappened(e);
}
int32_t QZ_GameWorldManager::GetUnlockedMinigameCount()
{
    return profileManager->GetUnlockedMinigameCount();
}
void QZ_GameWorldManager::RemoveUnlockedMinigameHappened(UnlockedMinigames e)
{
    profileManager->RemoveUnlockedMinigameHappened(e);
}
bool QZ_GameWorldManager::SetUnlockedArtGalleryHappened(UnlockedArtGallery e)
{
    return profileManager->SetUnlockedArtGalleryHappened(e);
}
bool QZ_GameWorldManager::UnlockedArtGalleryHappened(UnlockedArtGallery e)
{
    return profileManager->UnlockedArtGalleryHappened(e);
}
int32_t QZ_GameWorldManager::GetUnlockedArtGalleryCount()
{
    return profileManager->GetUnlockedArtGalleryCount();
}
void QZ_GameWorldManager::RemoveUnlockedArtGalleryHappened(UnlockedArtGallery e)
{
    profileManager->RemoveUnlockedArtGalleryHappened(e);
}
bool QZ_GameWorldManager::SetUnviewedMinigame(ExtrasUnviewedMinigameEvents e)
{
    return profileManager->SetUnviewedMinigame(e);
}
bool QZ_GameWorldManager::UnviewedMinigameHappened(ExtrasUnviewedMinigameEvents e)
{
    return profileManager->UnviewedMinigameHappened(e);
}
int32_t QZ_GameWorldManager::GetUnviewedMinigameCount()
{
    return profileManager->GetUnviewedMinigameCount();
}
void QZ_GameWorldManager::RemoveUnviewedMinigameHappened(ExtrasUnviewedMinigameEvents e)
{
    profileManager->RemoveUnviewedMinigameHappened(e);
}
bool QZ_GameWorldManager::SetUnviewedArtGallery(ExtrasUnviewedArtGalleryEvents e)
{
    return profileManager->SetUnviewedArtGallery(e);
}
bool QZ_GameWorldManager::UnviewedArtGalleryHappened(ExtrasUnviewedArtGalleryEvents e)
{
    return profileManager->UnviewedArtGalleryHappened(e);
}
int32_t QZ_GameWorldManager::GetUnviewedArtGalleryCount()
{
    return profileManager->GetUnviewedArtGalleryCount();
}
void QZ_GameWorldManager::RemoveUnviewedArtGalleryHappened(ExtrasUnviewedArtGalleryEvents e)
{
    // Removing this mark also saves the game, but only when the profile manager answers true, so a
    // call that changes nothing causes no save.
    if (profileManager->RemoveUnviewedArtGalleryHappened(e))
        profileManager->SaveGame();
}

// ---- World colours -------------------------------------------------------------------------

TerrainColor QZ_GameWorldManager::GetWorldColor() const
{
    // The hundreds of the level number pick the colour, with the lower bound included and the
    // upper one not: 100 and 199 give Blue, 200 gives Green. Numbers below 100 or from 600 up give
    // Black.
    const int32_t n = currentLevelNumber;
    if (n >= 100 && n < 200)
        return TerrainColor::Blue;
    if (n >= 200 && n < 300)
        return TerrainColor::Green;
    if (n >= 300 && n < 400)
        return TerrainColor::Brown;
    if (n >= 400 && n < 500)
        return TerrainColor::Red;
    if (n >= 500 && n < 600)
        return TerrainColor::Yellow;
    return TerrainColor::Black;
}

Color QZ_GameWorldManager::GetWorldAssetColor()
{
    return gameColors->GetAssetColor(GetWorld());
}

Color QZ_GameWorldManager::GetAssetColor(TerrainColor color)
{
    return gameColors->GetAssetColorOf(color);
}

Color QZ_GameWorldManager::GetBornAuraColor(TerrainColor color)
{
    // Depends on both the current world and the colour asked for, so the same colour can differ
    // between worlds.
    return gameColors->GetBornAuraColor(GetWorld(), color);
}

// Scales alpha along with the colour channels, so a lower perc also makes the result more
// transparent: 0.5 halves all four. perc is not limited to a range here.
Color QZ_GameWorldManager::GetBurningColor(float perc) const
{
    return Color(burnColor.r * perc, burnColor.g * perc, burnColor.b * perc, burnColor.a * perc);
}

// Steps through Blue, Green, Brown, Red, Yellow and back to Blue. From Black it returns to the
// last colour used instead of stepping.
TerrainColor QZ_GameWorldManager::GetNextColor()
{
    QZ_PaletteControl& palette = QZ_PaletteControl::Of(hudPalette);
    TerrainColor c = palette.GetCurrentColor();
    if (c == TerrainColor::Black)
        return palette.GetLastColor();
    // A next colour that is still locked wraps to Blue. At Green without the brown event the
    // answer is Blue, even if a colour further on were unlocked.
    auto unlocked = [&](GameEvent e, TerrainColor color) { return EventHappened(e) ? color : TerrainColor::Blue; };
    switch (c)
    {
    case TerrainColor::Blue:
        return unlocked(GameEvent::GetGreenColor, TerrainColor::Green);
    case TerrainColor::Green:
        return unlocked(GameEvent::GetBrownColor, TerrainColor::Brown);
    case TerrainColor::Brown:
        return unlocked(GameEvent::GetRedColor, TerrainColor::Red);
    case TerrainColor::Red:
        return unlocked(GameEvent::GetYellowColor, TerrainColor::Yellow);
    case TerrainColor::Yellow:
        return TerrainColor::Blue;
    default:
        return c;
    }
}

// The reverse of GetNextColor, with the same return from Black to the last colour. Steps down from
// Green to Yellow need no event test; only the wrap from Blue does.
TerrainColor QZ_GameWorldManager::GetPreviousColor()
{
    QZ_PaletteControl& palette = QZ_PaletteControl::Of(hudPalette);
    TerrainColor c = palette.GetCurrentColor();
    if (c == TerrainColor::Black)
        return palette.GetLastColor();
    switch (c)
    {
    case TerrainColor::Green:
        return TerrainColor::Blue;
    case TerrainColor::Brown:
        return TerrainColor::Green;
    case TerrainColor::Red:
        return TerrainColor::Brown;
    case TerrainColor::Yellow:
        return TerrainColor::Red;
    case TerrainColor::Blue:
        // The wrap from Blue looks for the highest unlocked colour, so the order of these tests
        // matters. With green and brown unlocked it gives Brown, from which GetNextColor leads
        // back to Blue. With none unlocked it stays on Blue.
        if (EventHappened(GameEvent::GetYellowColor))
            return TerrainColor::Yellow;
        if (EventHappened(GameEvent::GetRedColor))
            return TerrainColor::Red;
        if (EventHappened(GameEvent::GetBrownColor))
            return TerrainColor::Brown;
        if (EventHappened(GameEvent::GetGreenColor))
            return TerrainColor::Green;
        return TerrainColor::Blue;
    default:
        return c;
    }
}

// ---- Audio forwarders ----------------------------------------------------------------------

bool QZ_GameWorldManager::PlayFx(Ref<String> name, Ref<OrvexEngine::GameObject> source, bool ignorePosition,
                                 bool fadeIn)
{
    // The sound methods hold no state and do no checks of their own, so the audio manager must be
    // in place before they are called.
    return audioManager->PlayFx(name, source, ignorePosition, fadeIn);
}

void QZ_GameWorldManager::StopFx(Ref<String> name, Ref<OrvexEngine::GameObject> source, bool fadeOut)
{
    audioManager->StopFx(name, source, fadeOut);
}

bool QZ_GameWorldManager::IsFxPlaying(Ref<String> name, Ref<OrvexEngine::GameObject> source)
{
    return audioManager->IsFxPlaying(name, source);
}

void QZ_GameWorldManager::PreventFxFromPausing(Ref<String> name, Ref<OrvexEngine::GameObject> source)
{
    audioManager->PreventFxFromPausing(name, source);
}

void QZ_GameWorldManager::StopVoice(Ref<String> name, Ref<OrvexEngine::GameObject> source, bool fadeOut)
{
    audioManager->StopVoice(name, source, fadeOut);
}

void QZ_GameWorldManager::FadeOutSong()
{
    audioManager->FadeOutSong();
}

bool QZ_GameWorldManager::IsPlayFXEnabled()
{
    return audioManager->isPlayFxEnabled;
}

void QZ_GameWorldManager::ActivateRamble(RambleType ramble, bool gamepadIf2players, bool controller2, float timeToPlay)
{
    // Goes to the input manager, unlike the sound calls above.
    inputManager->ActivateRamble(ramble, gamepadIf2players, controller2, timeToPlay);
}
