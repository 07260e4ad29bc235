/*
 * Runs the game's frame and its level changes from one long-lived object. ScriptConstructor fills
 * in defaults, Initialize finds the other managers and builds the helper objects, and after that
 * Update and LateUpdate do the work. Update takes the frame through pulse, physics, input, the
 * born and the logic objects in a set order, and returns early while a level is loading.
 * LateUpdate acts on requests left in flags: it ends the running level, frees what it held and
 * starts the next load. The registration at the end exposes fields and methods to the script
 * runtime by name.
 */
#include "Game/World/QZ_GameWorldManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Game/Base/ChallengeLevels.h"
#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/GameTrace.h"
#include "Game/Base/QZ_AchievementBanner.h"
#include "Game/Base/QZ_HudControl.h"
#include "Game/Base/QZ_LoadingScreen.h"
#include "Game/Base/QZ_MenuFlow.h"
#include "Game/Base/QZ_PaletteControl.h"
#include "Game/Base/QZ_Profiler.h"
#include "Game/Creatures/QZ_LogicBackgorundManager.h"
#include "Game/LevelObjects/QZ_LogicAutoPaintManager.h"
#include "Game/LevelObjects/QZ_LogicCheckPoint.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/Presentation/GameEdition.h"
#include "Game/Presentation/QZ_SpawnerMagentaManager.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/Terrain/QZ_GameColors.h"
#include "Game/World/AchievementChecker.h"
#include "Game/World/QZ_HudBetaDebug.h"
#include "Game/World/QZ_InternetAdLoader.h"
#include "Game/World/QZ_ProfileManager.h"
#include "Game/World/QZ_ScreenManager.h"
#include "Host/ScriptRuntime/Environment.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Resources.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
constexpr const char* kDebuggingOption = "--debugging";

// The option must equal a whole argument: with "--debugging", an argument such as "--debugging=1"
// does not match. A null argument array or a null entry counts as no match.
bool HasCommandLineOption(const char* option)
{
    const ScriptRuntime::ArrayRef<Ref<String>> args = ScriptRuntime::Environment::GetCommandLineArgs();
    for (size_t i = 0; args && i < args.Length(); i++)
        if (args[i] && Game::Utf8(args[i]) == option)
            return true;
    return false;
}
} // namespace

// Defaulted here and not in the header, because the unique_ptr helpers can only be deleted where
// their classes are complete, and the header merely forward-declares them.
QZ_GameWorldManager::~QZ_GameWorldManager() = default;

Ref<QZ_InputManager> QZ_GameWorldManager::GetInputManager() const
{
    return inputManager;
}

// Defined here because turning a Ref to QZ_ScreenManager into one to QZ_ScreenMap needs the full
// class, which the header only forward-declares.
Ref<QZ_ScreenMap> QZ_GameWorldManager::GetScreenManager() const
{
    return screenManager;
}

Ref<QZ_CameraControl> QZ_GameWorldManager::GetGameCamera() const
{
    return gameCamera;
}

// Gives the object its values from before Initialize. Fields not named here, such as pulseTime,
// get no value from this method. Initialize later replaces some of these defaults, for example
// mCurrentTexturePaintingsActivated, which it takes from mRenderToTexturePaintingsActivated.
void QZ_GameWorldManager::ScriptConstructor()
{
    firstLevel = Game::Text(GameTexts::kFirstLevel);
    lastLevel = Game::Text(GameTexts::kLastLevel);
    startingLevel = Game::Text(GameTexts::kStartingLevel);
    addLevel = Game::Text(GameTexts::kAddLevel);
    // The array is sized from kLevelCount but filled world by world with one running index, so the
    // counts in kWorlds must add up to kLevelCount. Two worlds of 3 and 2 levels would fill
    // entries 0 to 2 and then 3 to 4. A larger sum would index past the end, and a smaller one
    // would leave the tail of the array without level numbers.
    levelNumbers = ScriptRuntime::ArrayRef<int32_t>::New(size_t(ChallengeLevels::kLevelCount));
    size_t levelIndex = 0;
    for (const ChallengeLevels::WorldLevels& world : ChallengeLevels::kWorlds)
        for (int32_t i = 0; i < world.count; ++i)
            levelNumbers[levelIndex++] = world.levels[i];
    skipPhysicsFramesAtReset = 2;
    limitFramerate = true;
    maxFramerate = 45.0f;
    numberOfToughUpdateFrames = 5;
    debugging = true;
    isBeta = true;
    isJapaneseVersion = GameEdition::kJapaneseEdition;
    checkingZ = true;
    allowCheats = true;
    hideCursor = true;
    forceNoSoundsBetweenLoads = true;
    debuggingSounds = true;
    hasPaintedOnMagentaSpriteColor = TerrainColor::NonTraspasableNonPaintable;
    burnColor = OrvexEngine::Color(0.6f, 0.0f, 0.0f, 0.0f);
    mCurrentTexturePaintingsActivated = true;
    mHDTexturesActivated = true;
    preCreatedIceParticles = 1;
    preCreatedBounceParticles = 1;
    preCreatedPaintParticles = 20;
    preCreatedStickedParticles = 1;
    preCreatedFireParticles = 1;
    preCreatedSparkParticles = 0;
    preCreatedStickedFloorParticles = 1;
    preCreatedJumpParticles = 1;
    preCreatedCursorParticles = 10;
    isBornEnabled = true;
    bornZ = -6.5f;
}

// ---- Start-up -------------------------------------------------------------------

void QZ_GameWorldManager::Initialize()
{
    // The order of the steps below matters. The manager lookups come first, because the ad loader,
    // SetNoTVMode and the background and auto-paint helpers all work with their results. A new
    // step that uses a manager belongs after the line that finds it.
    QZ_Manager::Initialize();
    // A run started with "--debugging" is the world's debug build: its debug aids open.
    if (HasCommandLineOption(kDebuggingOption))
        debugging = true;
    physicsManager = Game::FindObject<QZ_PhysicsManager>();
    screenManager = Game::FindObject<QZ_ScreenManager>();
    hudManager = Game::FindObject<QZ_HudControl>();
    brushManager = Game::FindObject<QZ_BrushManager>();
    // The loading screen, the palette and the achievement banner are found by game-object name,
    // unlike the managers, which are found by type. Renaming one of those objects therefore means
    // changing its entry in GameTexts too.
    hudLoading = QZ_LoadingScreen::On(OrvexEngine::GameObject::Find(Game::Text(GameTexts::kLoadingScreen)));
    gameCamera = Game::FindObject<QZ_GameCamera>();
    menuManager = Game::FindObject<QZ_MenuFlow>();
    textManager = Game::FindObject<QZ_TextManager>();
    profileManager = Game::FindObject<QZ_ProfileManager>();
    inputManager = Game::FindObject<QZ_InputManager>();
    audioManager = Game::FindObject<QZ_AudioManager>();
    hudBetaDebug = Game::FindObject<QZ_HudBetaDebug>();
    m_InternetAdLoader = std::make_unique<QZ_InternetAdLoader>();
    // The loader is given profileManager here, so this has to stay below the lookup of that
    // manager.
    Game::Present(m_InternetAdLoader).Initialize(Ref<QZ_GameWorldManager>(this), profileManager);
    hasToSortLogicObjects = false;
    hasCreatedPersistentParticles = false;
    hudBetaDebug->Initialize();
    hudPalette = QZ_PaletteControl::On(OrvexEngine::GameObject::Find(Game::Text(GameTexts::kPalette)));
    hudAchievement = ScriptRuntime::As<QZ_HudItem>(Game::ComponentNamed(
        OrvexEngine::GameObject::Find(Game::Text(GameTexts::kAchievementBanner)), QZ_AchievementBanner::kClassName));

    // Starts with the TV mode on and the notice removed. The call reaches the camera, the HUD and
    // the audio manager, so all of them must have been looked up by now.
    SetNoTVMode(false);

    doClearedLevelInChallengeModeAnimation = false;
    doLastChallengeModeLevelAnimation = false;
    isBornEnabled = true;
    isLoadingLevelAsync = false;
    hasPaintedOnMagentaSpriteColor = TerrainColor::NonTraspasableNonPaintable;
    gameColors = GetComponentInChildren<QZ_GameColors>();
    currentBornType = BornType::Born;
    pro = Game::FindObject<QZ_Profiler>();

    m_AchievementChecker = std::make_unique<AchievementChecker>();
    Game::Present(m_AchievementChecker).Initialize(Ref<QZ_GameWorldManager>(this));
    // A fresh, empty registry. It has to exist before the first UpdateLogic, which reads its count
    // without testing for null.
    logicObjects = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Logic>>>();

    // In a debugging run the level flag starts from debuggingLevelFlags. Otherwise Initialize
    // leaves currentLevelFlag as it is.
    if (debugging)
        currentLevelFlag = debuggingLevelFlags;

    checkPointIsPerformingRemovingAllPaintings = false;
    challengeModeActivated = false;
    currentProfileTimePlayed = 0.0f;
    hasPromptedRateApplication = false;
    setNextLevelStartingGameState = false;
    isReturningToLastCheckPoint = false;
    addPalette = false;
    isPaused = false;

    // The loop goes over the addresses of the pool fields so that each new list lands in the
    // member itself; looping over the values would only fill copies. Each pool starts as its own
    // empty list, which fits hasCreatedPersistentParticles having been cleared above.
    for (ParticleList* pool : {&iceParticles, &bounceParticles, &paintParticles, &stickedParticles, &fireParticles,
                               &sparkParticles, &stickedFloorParticles, &jumpParticles, &cursorParticles})
        *pool = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_LogicParticle>>>();

    // One Ref to this object, handed to the helpers that need the world. The helpers also receive
    // managers found at the top of this method, so they cannot be built any earlier.
    const Ref<QZ_GameWorldManager> self(this);
    m_BackgroundManager = std::make_unique<QZ_LogicBackgorundManager>();
    Game::Present(m_BackgroundManager).Initialize(brushManager, self, physicsManager, gameCamera, screenManager);
    m_AutoPaintManager = std::make_unique<QZ_LogicAutoPaintManager>();
    Game::Present(m_AutoPaintManager).Initialize(brushManager, gameCamera, self, screenManager);
    m_SpawnerMagentaManager = std::make_unique<QZ_SpawnerMagentaManager>();
    Game::Present(m_SpawnerMagentaManager).Initialize();

    currentToughUpdateFrame = 0;
    // The configured value becomes the current one. Later switching changes only the current
    // value, so the configured one stays available.
    mCurrentTexturePaintingsActivated = mRenderToTexturePaintingsActivated;
    UpdateQualityMode();
    hasToDoUnclockLastLevelAnimation = false;
    GameTrace::Record("world.Initialize");
}

// The argument has the opposite sense of the stored flag: SetNoTVMode(true) leaves tvModeActive
// false. The camera and the audio manager are told in both cases, while the notice is added to the
// HUD only when the TV mode goes off.
void QZ_GameWorldManager::SetNoTVMode(bool activated)
{
    tvModeActive = !activated;
    gameCamera->SetNoTVMode(activated);
    if (activated)
    {
        hudManager->AddHudElement(Game::Text(GameTexts::kNoTVNotice));
        // The notice is fetched from the HUD by the same name it was just added under, so adding
        // has to come before showing.
        hudManager->GetHudElement(Game::Text(GameTexts::kNoTVNotice))->Show();
    }
    else
        hudManager->RemoveHudElement(Game::Text(GameTexts::kNoTVNotice));
    audioManager->SetNoTVMode(activated);
}

// ---- The frame --------------------------------------------------------------------

void QZ_GameWorldManager::UpdatePulse()
{
    // The timer goes back to zero at a pulse instead of keeping the excess, so a pulse falls on a
    // whole frame and the real interval can be longer than pulseTime. With pulseTime 0.5 and
    // frames of 0.2 the sum runs 0.2, 0.4, 0.6: the third frame is the pulse and the extra 0.1 is
    // dropped. With a pulseTime of 0 each call gives a pulse.
    currentPulseTime += OrvexEngine::Time::get_deltaTime();
    isPulseFrame = currentPulseTime >= pulseTime;
    if (isPulseFrame)
        currentPulseTime = 0.0f;
}

// Forces a pulse at once. The flag holds until the next UpdatePulse works it out anew, and the
// full pulseTime is then counted from here.
void QZ_GameWorldManager::ResetPulseTime()
{
    currentPulseTime = 0.0f;
    isPulseFrame = true;
}

// The game's frame. The order is part of its behaviour: physics comes before input, and input
// comes before the born and the logic objects, so those last two run with what UpdateInput has
// just gathered. Moving a step changes which frame's data the others see.
void QZ_GameWorldManager::Update()
{
    if (isLoadingLevelAsync)
    {
        GameTrace::Record("world.Update: level loading");
        return;
    }
    // Lowered once per frame, before anything can raise it, so that a true value means a shot was
    // played in this very frame.
    playedZidoruzeShotThisFrame = false;
    // The boot loader creates this manager frames before it initialises it;
    // until then there is no ad loader, and the frame stops below anyway.
    if (m_InternetAdLoader)
        m_InternetAdLoader->Update();
    // Read once, so that the play time and both tests for a running clock use the same value.
    const float dt = OrvexEngine::Time::get_deltaTime();
    // Up to here only the loading test, the shot flag and the ad loader have been dealt with. What
    // follows uses managers that Initialize provides.
    if (!canStartUpdating)
        return;
    GameTrace::Record("world.Update");
    // The count of repaints is per frame, so it is reset before any physics or logic of this frame
    // can add to it.
    Game::Present(m_AutoPaintManager).ResetNumRepaintsThisFrame();
    gameCamera->UpdateCamera();
    if (!isPaused)
    {
        // Worked out before the logic pass, so all objects updated in this frame read the same
        // answer from IsPulseFrame. During a pause the call is left out and the flag keeps its
        // last value.
        UpdatePulse();
        if (!isMenuMode)
        {
            // Play time grows only outside the menu and outside a pause, and stops at 5000
            // seconds. From 4999.99 a frame of 0.02 gives 5000.01, which is cut back to 5000.
            currentProfileTimePlayed += dt;
            if (currentProfileTimePlayed > 5000.0f)
                currentProfileTimePlayed = 5000.0f;
        }
    }
    // The counter drops before the physics test reads it. Starting from 2, the first frame brings
    // it to 1 and holds physics back, and the second brings it to 0 and lets physics run. It also
    // counts down while the game is paused.
    if (currentPhysicsFramesToSkip > 0)
        currentPhysicsFramesToSkip--;
    if (!isPaused && dt > 0.0f)
    {
        // Physics steps only in the Playing and Minigame states. A delta time of zero, as with a
        // stopped game clock, keeps it from running as well.
        const GameState state = menuManager->GetGameState();
        if ((state == GameState::Playing || state == GameState::Minigame) && currentPhysicsFramesToSkip <= 0)
            physicsManager->UpdatePhysics();
    }
    // Input and the mouse stay outside the pause test, so both keep being refreshed while the game
    // is paused.
    inputManager->UpdateInput();
    brushManager->UpdateMouse();
    if (!isPaused && dt > 0.0f)
    {
        // The born can be missing or already destroyed, for instance between levels, so it is
        // tested before use. It moves before the logic pass, which lets distance checks there use
        // its new position.
        if (Game::Alive(born))
            born->UpdateBornMovements();
        UpdateLogic();
        Game::Present(m_AchievementChecker).Update();
    }
    audioManager->UpdateAudio();
    // The reset waits until the loading screen fully covers the picture, so neither the jump back
    // nor the pause for the collection is visible. The flag is not lowered here: if it stayed set
    // after ResetLevel, the reset would run again in the next frame.
    if (isReturningToLastCheckPoint && Game::InterfaceOf<QZ_LoadingScreen>(hudLoading).IsOpaque())
    {
        ResetLevel();
        ScriptRuntime::Collect();
    }
    // A one-time request, served after the logic pass and then withdrawn so the palette is added
    // once for each request.
    if (addPalette)
    {
        hudManager->AddHudElement(Game::Text(GameTexts::kPalette));
        addPalette = false;
    }
    // Kept as the last step, so the time spent on the whole frame counts towards the frame's
    // period.
    if (limitFramerate)
        LimitFramerate();
}

// Holds the frame back until at least one period has passed since the previous call ended. It
// measures real time, not game time, so a paused or slowed game is limited in the same way.
void QZ_GameWorldManager::LimitFramerate()
{
    // Not a number or no positive rate: no limit (1 / 0 would wait forever).
    if (!(maxFramerate > 0.0f))
        return;
    const float period = 1.0f / maxFramerate;
    // At 45 frames per second the period is about 0.0222 seconds. If the last frame ended at
    // 10.000 and it is now 10.010, the target is 10.0222 and the wait lasts about 0.012. If it is
    // already 10.030, the loop is skipped.
    float target = timeLastFrame + period;
    float now = OrvexEngine::Time::get_realtimeSinceStartup();
    while (now - timeLastFrame < period)
    {
        OrvexEngine::Time::WaitUntilRealtime(target);
        const float after = OrvexEngine::Time::get_realtimeSinceStartup();
        if (!(after > now))
            break; // a clock that does not move cannot be waited on
        now = after;
        // The sum rounds: the next wait is one step of the float later.
        target = std::nextafter(std::max(target, now), std::numeric_limits<float>::infinity());
    }
    // The clock is read again instead of storing the target. A frame that came late therefore
    // starts a full new period, and the lost time is not made up by shorter frames afterwards.
    timeLastFrame = OrvexEngine::Time::get_realtimeSinceStartup();
}

// Hands out slots in turn from one counter shared by all callers, so that heavy work can be spread
// over frames. With 5 slots and the counter at 0 after Initialize, successive calls return 1, 2,
// 3, 4, 0 and then 1 again.
int32_t QZ_GameWorldManager::GetInitialToughUpdateFrame()
{
    // No slots (0, or the -1 of "not staggered"): every caller gets slot 0.
    if (numberOfToughUpdateFrames <= 0)
        currentToughUpdateFrame = 0;
    else
        currentToughUpdateFrame = (currentToughUpdateFrame + 1) % numberOfToughUpdateFrames;
    return currentToughUpdateFrame;
}

void QZ_GameWorldManager::HudBetaDebug(Ref<String> lastDebug)
{
    hudBetaDebug->SetLastLog(lastDebug);
}

void QZ_GameWorldManager::UpdateLogic()
{
    // The sort is put off until a pass is about to start, so many objects added together cost one
    // sort, and it is done before the index loop begins.
    if (hasToSortLogicObjects)
    {
        SortLogicObjects();
        hasToSortLogicObjects = false;
    }
    GameTrace::Record("world.UpdateLogic ", logicObjects->Count());
    // The count is read at every step: objects added now update this frame.
    for (int32_t i = 0; i < logicObjects->Count(); i++)
    {
        QZ_Logic* logic = (*logicObjects)[i].Get();
        // A destroyed object waits in the registry until the next level; it is never used.
        if (!Game::Alive(logic))
            continue;
        // Objects without this switch are updated wherever they are. The others need to be near
        // the born.
        if (logic->updateOnlyIfInsidePhysicsRadium)
        {
            // The born's position is asked for again at each such object, so a move made by an
            // earlier object in the same pass counts. With a radius of 10 and an offset of 2 the
            // limit is 12: an object at exactly 12 is updated, one at 12.5 is passed over.
            const float distance = Vector3::Distance(GetBornPosition(), logic->GetPositionToCheckPhysicsRadium());
            if (distance > physicsManager->physicsUpdateRadium + logic->radiumOffset)
                continue;
        }
        logic->UpdateLogic();
    }
}

// ---- The level change -----------------------------------------------------------------

void QZ_GameWorldManager::UpdateChangeMode()
{
    // The request flag is tested first, so the loading screen is not consulted unless a change is
    // wanted. That matters because LateUpdate calls this method without the canStartUpdating test
    // that guards Update.
    if (!activateChangeMode || !Game::InterfaceOf<QZ_LoadingScreen>(hudLoading).IsOpaque())
        return;
    // Lowered before the switch, so one request flips the mode once even though the screen stays
    // opaque for several frames.
    activateChangeMode = false;
    if (debugging)
    {
        // When debugging, the mode follows debuggingLevelFlags, and both are set together so they
        // agree afterwards. A flag other than Challenge goes to Challenge, and Challenge goes to
        // Normal.
        if (debuggingLevelFlags == LevelFlags::Challenge)
        {
            debuggingLevelFlags = LevelFlags::Normal;
            challengeModeActivated = false;
        }
        else
        {
            debuggingLevelFlags = LevelFlags::Challenge;
            challengeModeActivated = true;
        }
    }
    else
        challengeModeActivated = !challengeModeActivated;
    // Reloads the level that is already running, since the new mode takes effect through a level
    // load. The false keeps the song from being changed.
    LoadLevel(OrvexEngine::Application::get_loadedLevelName(), false);
}

// Carries out a requested level change after the frame's updates. The mode change is handled
// first, so a load request raised by it is served in this same call.
void QZ_GameWorldManager::LateUpdate()
{
    UpdateChangeMode();
    if (!loadAnotherLevel)
        return;
    GameTrace::Record("world.LateUpdate: change to ", Game::Utf8(loadLevelName));
    // Read before the new load starts, while the engine still reports the level that is being
    // left.
    lastLevelPlayed = OrvexEngine::Application::get_loadedLevelName();
    menuManager->SetGameState(GameState::LoadingNextLevel);
    profileManager->SaveIfNeeded();
    // Lowering the request here makes the teardown below run once for each request.
    loadAnotherLevel = false;
    // The message goes out before anything is destroyed, so objects of the ending level can still
    // react to it.
    SendEndLevelMessageToAllGameObjects();
    if (Game::Alive(born))
        SetBornEnabled(true, born);
    audioManager->EndLevel();
    DestroyAllNonPersistentGameObjects();
    // A UTF-8 copy of the name for the log lines. The load itself uses loadLevelName.
    const std::string target = Game::Utf8(loadLevelName);
    if (debugging)
        OrvexEngine::Debug::Log(Game::Text("Unloading unused assets before " + target));
    // Comes after the level's objects are destroyed, because assets they still used would not
    // count as unused.
    OrvexEngine::Resources::UnloadUnusedAssets();
    ScriptRuntime::Collect();
    if (debugging)
        OrvexEngine::Debug::Log(Game::Text("Unloading the text packs before " + target));
    textManager->UnLoadAllTextPacksExceptMenu();
    // Raised before the load is started, so from the next frame on Update returns at its first
    // test and touches nothing of the half-loaded level.
    isLoadingLevelAsync = true;
    if (debugging)
        OrvexEngine::Debug::Log(Game::Text("Loading " + target));
    // No second collection here: dropping the text packs and starting the
    // load only release objects no cycle holds, which go at once, and the
    // collection above has taken the cycles the level's end left.
    OrvexEngine::Application::LoadLevelAsync(loadLevelName);
    if (debugging)
        OrvexEngine::Debug::Log(Game::Text("Loading " + target + " started"));
}

// ---- Registration ----------------------------------------------------------------------

ORVEX_SCRIPT_CLASS(QZ_GameWorldManager, GameRegistration::kModule, "", "QZ_GameWorldManager")
{
    using namespace GameRegistration;
    using T = QZ_GameWorldManager;
    // Each entry ties a name in text to a member. The text does not follow when a member is
    // renamed in C++, so whatever looks it up by name depends on it staying the same. The
    // unique_ptr helpers are not registered and exist on the C++ side alone.
    c.Constructor(&T::ScriptConstructor);
    c.Field("physicsManager", &T::physicsManager, kRuntime);
    c.Field("screenManager", &T::screenManager, kRuntime);
    c.Field("hudManager", &T::hudManager, kRuntime);
    c.Field("brushManager", &T::brushManager, kRuntime);
    c.Field("hudLoading", &T::hudLoading, kRuntime);
    c.Field("gameCamera", &T::gameCamera, kRuntime);
    c.Field("menuManager", &T::menuManager, kRuntime);
    c.Field("textManager", &T::textManager, kRuntime);
    c.Field("profileManager", &T::profileManager, kRuntime);
    c.Field("inputManager", &T::inputManager, kRuntime);
    c.Field("audioManager", &T::audioManager, kRuntime);
    c.Field("hudBetaDebug", &T::hudBetaDebug, kRuntime);
    c.Field("hudPalette", &T::hudPalette, kRuntime);
    c.Field("hudAchievement", &T::hudAchievement, kRuntime);
    c.Field("pro", &T::pro, kRuntime);
    c.Field("gameColors", &T::gameColors, kRuntime);
    c.Field("currentCheckPoint", &T::currentCheckPoint, kRuntime);
    c.Field("born", &T::born, kRuntime);
    c.Field("currentLevelNumber", &T::currentLevelNumber, kRuntime);
    c.Field("currentLevelFlag", &T::currentLevelFlag, kRuntime);
    c.Field("levelTemperature", &T::levelTemperature, kRuntime);
    c.Field("isMenuMode", &T::isMenuMode, kRuntime);
    c.Field("isTutorialLevel", &T::isTutorialLevel, kRuntime);
    c.Field("challengeModeActivated", &T::challengeModeActivated, kRuntime);
    c.Field("levelname", &T::levelname, kRuntime);
    c.Field("firstLevel", &T::firstLevel, kLevelData);
    c.Field("lastLevel", &T::lastLevel, kLevelData);
    c.Field("startingLevel", &T::startingLevel, kLevelData);
    c.Field("addLevel", &T::addLevel, kLevelData);
    c.Field("levelNumbers", &T::levelNumbers, kLevelData);
    c.Field("lastLevelPlayed", &T::lastLevelPlayed, kRuntime);
    c.Field("loadAnotherLevel", &T::loadAnotherLevel, kRuntime);
    c.Field("endedSoundsAndEffects", &T::endedSoundsAndEffects, kRuntime);
    c.Field("changeSongAfterLoadLevel", &T::changeSongAfterLoadLevel, kRuntime);
    c.Field("loadLevelName", &T::loadLevelName, kRuntime);
    c.Field("isLoadingLevelAsync", &T::isLoadingLevelAsync, kRuntime);
    c.Field("setNextLevelStartingGameState", &T::setNextLevelStartingGameState, kRuntime);
    c.Field("nextLevelStartingGameState", &T::nextLevelStartingGameState, kRuntime);
    c.Field("activateChangeMode", &T::activateChangeMode, kRuntime);
    c.Field("isPaused", &T::isPaused, kRuntime);
    c.Field("skipPhysicsFramesAtReset", &T::skipPhysicsFramesAtReset, kLevelData);
    c.Field("currentPhysicsFramesToSkip", &T::currentPhysicsFramesToSkip, kRuntime);
    c.Field("pulseTime", &T::pulseTime, kLevelData);
    c.Field("currentPulseTime", &T::currentPulseTime, kRuntime);
    c.Field("isPulseFrame", &T::isPulseFrame, kRuntime);
    c.Field("currentProfileTimePlayed", &T::currentProfileTimePlayed, kRuntime);
    c.Field("limitFramerate", &T::limitFramerate, kLevelData);
    c.Field("maxFramerate", &T::maxFramerate, kLevelData);
    c.Field("timeLastFrame", &T::timeLastFrame, kRuntime);
    c.Field("numberOfToughUpdateFrames", &T::numberOfToughUpdateFrames, kLevelData);
    c.Field("currentToughUpdateFrame", &T::currentToughUpdateFrame, kRuntime);
    c.Field("playedZidoruzeShotThisFrame", &T::playedZidoruzeShotThisFrame, kRuntime);
    c.Field("addPalette", &T::addPalette, kRuntime);
    c.Field("logicObjects", &T::logicObjects, kRuntime);
    c.Field("hasToSortLogicObjects", &T::hasToSortLogicObjects, kRuntime);
    c.Field("isReturningToLastCheckPoint", &T::isReturningToLastCheckPoint, kRuntime);
    c.Field("tvModeActive", &T::tvModeActive, kRuntime);
    c.Field("debugging", &T::debugging, kLevelData);
    c.Field("debuggingLevelFlags", &T::debuggingLevelFlags, kLevelData);
    c.Field("isBeta", &T::isBeta, kLevelData);
    c.Field("isJapaneseVersion", &T::isJapaneseVersion, kLevelData);
    c.Field("checkingZ", &T::checkingZ, kLevelData);
    c.Field("allowCheats", &T::allowCheats, kLevelData);
    c.Field("hideCursor", &T::hideCursor, kLevelData);
    c.Field("forceNoSoundsBetweenLoads", &T::forceNoSoundsBetweenLoads, kLevelData);
    c.Field("debuggingSounds", &T::debuggingSounds, kLevelData);
    c.Field("autochangelevels", &T::autochangelevels, kLevelData);
    c.Field("autoChangeScreens", &T::autoChangeScreens, kLevelData);
    c.Field("disableSoundVolumeModifications", &T::disableSoundVolumeModifications, kLevelData);
    c.Field("checkPointIsPerformingRemovingAllPaintings", &T::checkPointIsPerformingRemovingAllPaintings, kRuntime);
    c.Field("checkPointPerformingAllPaintingsId", &T::checkPointPerformingAllPaintingsId, kRuntime);
    c.Field("checkPointPerformingRemoveAllPaintings", &T::checkPointPerformingRemoveAllPaintings, kRuntime);
    c.Field("doClearedLevelInChallengeModeAnimation", &T::doClearedLevelInChallengeModeAnimation, kRuntime);
    c.Field("clearedLevelInChallengeModeAnimationNumber", &T::clearedLevelInChallengeModeAnimationNumber, kRuntime);
    c.Field("doLastChallengeModeLevelAnimation", &T::doLastChallengeModeLevelAnimation, kRuntime);
    c.Field("hasToDoUnclockLastLevelAnimation", &T::hasToDoUnclockLastLevelAnimation, kRuntime);
    c.Field("hasPaintedOnMagentaSpriteColor", &T::hasPaintedOnMagentaSpriteColor, kRuntime);
    c.Field("hasPromptedRateApplication", &T::hasPromptedRateApplication, kRuntime);
    c.Field("burnColor", &T::burnColor, kLevelData);
    c.Field("mRenderToTexturePaintingsActivated", &T::mRenderToTexturePaintingsActivated, kLevelData);
    c.Field("mCurrentTexturePaintingsActivated", &T::mCurrentTexturePaintingsActivated, kRuntime);
    c.Field("mVSyncActivated", &T::mVSyncActivated, kRuntime);
    c.Field("mHDTexturesActivated", &T::mHDTexturesActivated, kRuntime);
    c.Field("mFullscreen", &T::mFullscreen, kRuntime);
    c.Field("iceParticles", &T::iceParticles, kRuntime);
    c.Field("bounceParticles", &T::bounceParticles, kRuntime);
    c.Field("paintParticles", &T::paintParticles, kRuntime);
    c.Field("stickedParticles", &T::stickedParticles, kRuntime);
    c.Field("fireParticles", &T::fireParticles, kRuntime);
    c.Field("sparkParticles", &T::sparkParticles, kRuntime);
    c.Field("stickedFloorParticles", &T::stickedFloorParticles, kRuntime);
    c.Field("jumpParticles", &T::jumpParticles, kRuntime);
    c.Field("cursorParticles", &T::cursorParticles, kRuntime);
    c.Field("iceParticlePrefab", &T::iceParticlePrefab, kLevelData);
    c.Field("bounceParticlePrefab", &T::bounceParticlePrefab, kLevelData);
    c.Field("stickedStartParticlePrefab", &T::stickedStartParticlePrefab, kLevelData);
    c.Field("fireParticlePrefab", &T::fireParticlePrefab, kLevelData);
    c.Field("sparkParticlePrefab", &T::sparkParticlePrefab, kLevelData);
    c.Field("jumpParticlePrefab", &T::jumpParticlePrefab, kLevelData);
    c.Field("cursorParticlePrefab", &T::cursorParticlePrefab, kLevelData);
    c.Field("preCreatedIceParticles", &T::preCreatedIceParticles, kLevelData);
    c.Field("preCreatedBounceParticles", &T::preCreatedBounceParticles, kLevelData);
    c.Field("preCreatedPaintParticles", &T::preCreatedPaintParticles, kLevelData);
    c.Field("preCreatedStickedParticles", &T::preCreatedStickedParticles, kLevelData);
    c.Field("preCreatedFireParticles", &T::preCreatedFireParticles, kLevelData);
    c.Field("preCreatedSparkParticles", &T::preCreatedSparkParticles, kLevelData);
    c.Field("preCreatedStickedFloorParticles", &T::preCreatedStickedFloorParticles, kLevelData);
    c.Field("preCreatedJumpParticles", &T::preCreatedJumpParticles, kLevelData);
    c.Field("preCreatedCursorParticles", &T::preCreatedCursorParticles, kLevelData);
    c.Field("hasCreatedPersistentParticles", &T::hasCreatedPersistentParticles, kRuntime);
    c.Field("worldPaintParticleMaterial", &T::worldPaintParticleMaterial, kRuntime);
    c.Field("paintElectricityPrefab", &T::paintElectricityPrefab, kLevelData);
    c.Field("currentBornType", &T::currentBornType, kRuntime);
    c.Field("reusedBorn", &T::reusedBorn, kRuntime);
    c.Field("reusedBornType", &T::reusedBornType, kRuntime);
    c.Field("isBornEnabled", &T::isBornEnabled, kRuntime);
    c.Field("godModeActivated", &T::godModeActivated, kRuntime);
    c.Field("initialBornMaxSpeedX", &T::initialBornMaxSpeedX, kRuntime);
    c.Field("bornZ", &T::bornZ, kLevelData);
    c.Method<&T::Update>("Update");
    c.Method<&T::LateUpdate>("LateUpdate");
    // LoadLevel has two overloads, so a plain member address would be ambiguous. The cast picks
    // one by its parameters, and both are registered under the same name.
    c.Method<static_cast<void (T::*)(Ref<String>, bool)>(&T::LoadLevel)>("LoadLevel");
    c.Method<static_cast<void (T::*)(Ref<String>, bool, GameState)>(&T::LoadLevel)>("LoadLevel");
    c.Method<&T::InitializeLevel>("InitializeLevel");
    c.Method<&T::InitializeMenuMode>("InitializeMenuMode");
    c.Method<&T::ResetAndReturnToLastCheckPoint>("ResetAndReturnToLastCheckPoint");
    c.Method<&T::SetCurrentCheckPoint>("SetCurrentCheckPoint");
    c.Method<&T::GetBorn>("GetBorn");
    c.Method<&T::GetBornPosition>("GetBornPosition");
    c.Method<&T::IsPaused>("IsPaused");
    c.Method<&T::EventHappened>("EventHappened");
    c.Method<&T::SetGameEventHappened>("SetGameEventHappened");
    c.Method<&T::SetAchievement>("SetAchievement");
    c.Method<&T::GetInitialToughUpdateFrame>("GetInitialToughUpdateFrame");
    c.Method<&T::IsPulseFrame>("IsPulseFrame");
}
