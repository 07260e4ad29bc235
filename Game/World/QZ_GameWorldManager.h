/*
 * Declares the one object that behaviours see through the narrow QZ_GameWorld interface and that
 * higher classes reach in full through Game::WorldManagerOf. Many calls do not act at once: they
 * leave a flag such as addPalette, activateChangeMode or loadAnotherLevel, and Update or
 * LateUpdate serves it at its own place in the frame. The fields have no initialisers here;
 * ScriptConstructor and Initialize supply the starting values they set. Manager references are of
 * use only after Initialize has run.
 */
#pragma once

// The spine of the game: the persistent manager that holds every other
// manager, owns the registry of the level's logic objects and the particle
// pools, drives the game frame in its fixed order (Update) and carries out a
// requested level change (LateUpdate). Its level life, pools, player and
// objects are implemented in QZ_GameWorldManager*.cpp by topic.

#include <memory>
#include <vector>

#include "Game/Base/GameState.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/PhysicsTypes.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_Quad.h"
#include "Game/Base/TerrainColor.h"
#include "Game/LevelObjects/QZ_LogicCheckPoint.h"
#include "Game/LevelObjects/QZ_LogicParticle.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/World/QZ_GameCamera.h"
#include "ScriptAPI/ColorTypes.h"
#include "ScriptAPI/RotationTypes.h"
#include "ScriptAPI/TextMesh.h"

namespace OrvexEngine
{
class Material;
}
class QZ_PhysicsManager;
class QZ_ScreenManager;
class QZ_HudControl;
class QZ_BrushManager;
class QZ_MenuFlow;
class QZ_TextManager;
class QZ_ProfileManager;
class QZ_InputManager;
class QZ_AudioManager;
class QZ_HudBetaDebug;
class QZ_HudItem;
class QZ_Profiler;
class QZ_GameColors;
class QZ_LogicCheckPoint;
class QZ_LogicBorn;
class QZ_Logic;
class QZ_Physics;
class QZ_Screen;
class QZ_Terrain;
// This class and the four other helper managers declared below it are held by unique_ptr. They are
// incomplete in this header, so code that creates or deletes them has to include their own
// headers.
class QZ_InternetAdLoader;
class AchievementChecker;
class QZ_LogicBackgorundManager;
class QZ_LogicAutoPaintManager;
class QZ_SpawnerMagentaManager;

// The overriding methods answer calls made through QZ_GameWorld. The other methods and the public
// fields need this full type, so using one of them ties a caller to this class and not just to the
// interface.
class QZ_GameWorldManager : public QZ_GameWorld
{
    ORVEX_SCRIPT_OBJECT(QZ_GameWorldManager, QZ_GameWorld)
public:
    using LevelFlags = ::LevelFlags;
    using LevelTemperature = ::LevelTemperature;
    using BornType = ::BornType;
    using GameEvent = ::GameEvent;
    using Achievements = ::Achievements;
    // A handle to a script list of handles. Copying a RefList gives a second handle to the same
    // list, not a second list, so a change made through one is seen through the other.
    template <class T>
    using RefList = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<T>>>;
    using ParticleList = RefList<QZ_LogicParticle>;
    using ParticleType = QZ_LogicParticle::ParticleType;

    // ---- Managers and components (found by Initialize) --------------------------
    ScriptRuntime::Ref<QZ_PhysicsManager> physicsManager;
    ScriptRuntime::Ref<QZ_ScreenManager> screenManager;
    ScriptRuntime::Ref<QZ_HudControl> hudManager;
    ScriptRuntime::Ref<QZ_BrushManager> brushManager;
    // Both the return to a checkpoint and the change of mode wait until this screen is opaque. If
    // it never became so, those requests would stay pending.
    ScriptRuntime::Ref<QZ_HudItem> hudLoading; // the HUD's loading screen (QZ_LoadingScreen)
    ScriptRuntime::Ref<QZ_GameCamera> gameCamera;
    // The source of the game state: Update asks it each time before letting physics run, and
    // LateUpdate moves it to LoadingNextLevel when a change starts.
    ScriptRuntime::Ref<QZ_MenuFlow> menuManager;
    ScriptRuntime::Ref<QZ_TextManager> textManager;
    ScriptRuntime::Ref<QZ_ProfileManager> profileManager;
    ScriptRuntime::Ref<QZ_InputManager> inputManager;
    ScriptRuntime::Ref<QZ_AudioManager> audioManager;
    ScriptRuntime::Ref<QZ_HudBetaDebug> hudBetaDebug;
    ScriptRuntime::Ref<QZ_HudItem> hudPalette;     // the palette (QZ_PaletteControl)
    ScriptRuntime::Ref<QZ_HudItem> hudAchievement; // the HUD's banner (QZ_AchievementBanner)
    ScriptRuntime::Ref<QZ_Profiler> pro;
    ScriptRuntime::Ref<QZ_GameColors> gameColors;
    // Initialize does not look up this checkpoint or the born below, unlike the managers above, so
    // neither can be relied on just because start-up is done.
    ScriptRuntime::Ref<QZ_LogicCheckPoint> currentCheckPoint;
    // May be null or refer to a destroyed object. Update and LateUpdate test it with Game::Alive
    // before use, and new code should do the same.
    ScriptRuntime::Ref<QZ_LogicBorn> born;

    // ---- Level identity, level change and frame control ----------------------
    int32_t currentLevelNumber; // world = number / 100
    // Taken from debuggingLevelFlags by Initialize in a debugging run.
    LevelFlags currentLevelFlag;
    LevelTemperature levelTemperature;
    // While set, play time does not grow. The rest of the frame does not depend on it.
    bool isMenuMode;
    bool isTutorialLevel;
    // Flipped by UpdateChangeMode just before it reloads the level. In a debugging run it is set
    // to match debuggingLevelFlags instead of being negated.
    bool challengeModeActivated;
    ScriptRuntime::Ref<ScriptRuntime::String> levelname;
    ScriptRuntime::Ref<ScriptRuntime::String> firstLevel;    // level data
    ScriptRuntime::Ref<ScriptRuntime::String> lastLevel;     // level data
    ScriptRuntime::Ref<ScriptRuntime::String> startingLevel; // level data: loaded by the boot loader
    ScriptRuntime::Ref<ScriptRuntime::String> addLevel;      // level data
    ScriptRuntime::ArrayRef<int32_t> levelNumbers;           // level data: the game's levels in order, the last last
    // The level being left, recorded by LateUpdate at the start of each change. It is not the
    // level now running.
    ScriptRuntime::Ref<ScriptRuntime::String> lastLevelPlayed;
    // A pending request, served and lowered by LateUpdate. loadLevelName must hold the target by
    // the time this is raised, because LateUpdate uses that name without testing it.
    bool loadAnotherLevel;
    bool endedSoundsAndEffects;
    bool changeSongAfterLoadLevel;
    // The target of the latest request. LateUpdate leaves it in place after starting the load.
    ScriptRuntime::Ref<ScriptRuntime::String> loadLevelName;
    bool isLoadingLevelAsync; // the frame does nothing while set
    // Tells whether nextLevelStartingGameState carries a request. The state has no value that
    // means none, so read this flag first.
    bool setNextLevelStartingGameState;
    GameState nextLevelStartingGameState;
    // A request to switch between normal and challenge mode. It can stay raised for several
    // frames, until the loading screen is opaque.
    bool activateChangeMode;
    // Stops the pulse, the play time, physics, the born's movement, the logic objects and the
    // achievement checks. The camera, input, the mouse and audio keep running.
    bool isPaused;
    int32_t skipPhysicsFramesAtReset; // level data
    // Physics runs only when this is zero or less. Update lowers it by one per frame and never
    // takes it below zero.
    int32_t currentPhysicsFramesToSkip;
    // The shortest time between two pulses. The real spacing is rounded up to whole frames.
    float pulseTime; // level data, seconds
    float currentPulseTime;
    // True for the single frame in which the timer fills up, or after ResetPulseTime until the
    // next update of the pulse. While paused it keeps its last value, so it can then stay true for
    // many frames.
    bool isPulseFrame;
    float currentProfileTimePlayed; // seconds, at most 5000
    bool limitFramerate;            // level data
    float maxFramerate;             // level data, frames per second
    // Real time at the end of the limiter's last run. A float grows coarser with size: beyond
    // 65536 seconds, about 18 hours, neighbouring values are 1/128 second apart, so adding a
    // period of 0.0222 gives a rounded sum. The limiter allows for that by comparing differences.
    float timeLastFrame;
    int32_t numberOfToughUpdateFrames; // level data
    // The slot handed out last, not the next one. It lies between 0 and numberOfToughUpdateFrames
    // - 1, or is 0 when there are no slots.
    int32_t currentToughUpdateFrame;
    // Holds for one frame: Update lowers it at the start, so a reader learns only of shots from
    // the current frame.
    bool playedZidoruzeShotThisFrame;
    // Asks for the palette to be put on the HUD. Update does so after the logic pass and then
    // lowers the flag.
    bool addPalette;
    // Null until Initialize. It may hold destroyed objects, so code that walks it must test each
    // entry with Game::Alive, as UpdateLogic does.
    RefList<QZ_Logic> logicObjects;
    // Raise it when the order may have changed. The next logic pass sorts once and lowers it,
    // however many objects came in.
    bool hasToSortLogicObjects;
    // Set while a return to the checkpoint is waiting for the loading screen to cover the picture.
    // Update then calls ResetLevel.
    bool isReturningToLastCheckPoint;
    // The opposite of the argument last given to SetNoTVMode. Setting the field directly would
    // leave the camera, the HUD notice and the audio manager unchanged.
    bool tvModeActive;

    // ---- Debug and content switches (level data) -------------------------------
    bool debugging;
    // Also changed at run time: UpdateChangeMode switches it between Normal and Challenge when
    // debugging, so it does not always keep the value from the level data.
    LevelFlags debuggingLevelFlags;
    bool isBeta;
    bool isJapaneseVersion;
    bool checkingZ;
    bool allowCheats;
    bool hideCursor;
    bool forceNoSoundsBetweenLoads;
    bool debuggingSounds;
    bool autochangelevels;
    bool autoChangeScreens;
    bool disableSoundVolumeModifications;

    // ---- Level life: checkpoints, progress animations, colours ---------------------
    bool checkPointIsPerformingRemovingAllPaintings;
    int32_t checkPointPerformingAllPaintingsId;
    ScriptRuntime::Ref<QZ_LogicCheckPoint> checkPointPerformingRemoveAllPaintings;
    bool doClearedLevelInChallengeModeAnimation;
    int32_t clearedLevelInChallengeModeAnimationNumber;
    bool doLastChallengeModeLevelAnimation;
    bool hasToDoUnclockLastLevelAnimation;
    TerrainColor hasPaintedOnMagentaSpriteColor; // NonTraspasableNonPaintable: none
    // Cleared by Initialize, so it is not remembered from one start to the next unless other code
    // sets it again.
    bool hasPromptedRateApplication;
    OrvexEngine::Color burnColor; // level data

    // ---- Settings -----------------------------------------------------------------
    bool mRenderToTexturePaintingsActivated; // level data
    // The value in force. Initialize copies it from the configured field above, and the activate
    // and deactivate calls change only this one.
    bool mCurrentTexturePaintingsActivated;
    bool mVSyncActivated;
    bool mHDTexturesActivated;
    bool mFullscreen;

    // ---- Particle pools -------------------------------------------------------------
    ParticleList iceParticles;
    // Each particle kind has its own list, so a search for a free particle stays within one kind.
    // All of the lists are null before Initialize and empty just after it.
    ParticleList bounceParticles;
    ParticleList paintParticles;
    ParticleList stickedParticles;
    ParticleList fireParticles;
    ParticleList sparkParticles;
    ParticleList stickedFloorParticles;
    ParticleList jumpParticles;
    ParticleList cursorParticles;
    ScriptRuntime::Ref<OrvexEngine::Object> iceParticlePrefab; // level data, as the other prefabs
    // There are fewer prefab fields than pools: paint and sticked floor particles have a list and
    // a count but no prefab field of their own here.
    ScriptRuntime::Ref<OrvexEngine::Object> bounceParticlePrefab;
    ScriptRuntime::Ref<OrvexEngine::Object> stickedStartParticlePrefab;
    ScriptRuntime::Ref<OrvexEngine::Object> fireParticlePrefab;
    ScriptRuntime::Ref<OrvexEngine::Object> sparkParticlePrefab;
    ScriptRuntime::Ref<OrvexEngine::Object> jumpParticlePrefab;
    ScriptRuntime::Ref<OrvexEngine::Object> cursorParticlePrefab;
    int32_t preCreatedIceParticles; // level data, as the other counts
    int32_t preCreatedBounceParticles;
    int32_t preCreatedPaintParticles;
    int32_t preCreatedStickedParticles;
    int32_t preCreatedFireParticles;
    int32_t preCreatedSparkParticles;
    int32_t preCreatedStickedFloorParticles;
    int32_t preCreatedJumpParticles;
    int32_t preCreatedCursorParticles;
    // Must agree with the pools. Initialize clears it in the same run that replaces the pools with
    // empty lists; if it stayed true, the empty lists would count as already filled.
    bool hasCreatedPersistentParticles;
    ScriptRuntime::Ref<OrvexEngine::Material> worldPaintParticleMaterial;
    ScriptRuntime::Ref<OrvexEngine::Object> paintElectricityPrefab; // level data: one electricity paint object

    // ---- Player character ----------------------------------------------------------
    BornType currentBornType;
    // Goes together with reusedBornType below: SetReusedBorn takes the object and its type in one
    // call, so the two should change together.
    ScriptRuntime::Ref<OrvexEngine::GameObject> reusedBorn;
    BornType reusedBornType;
    bool isBornEnabled;
    bool godModeActivated;
    float initialBornMaxSpeedX;
    float bornZ; // level data

    ~QZ_GameWorldManager() override;
    // Registered as the script-side constructor. It runs before Initialize and touches no other
    // manager, since none has been found yet.
    void ScriptConstructor();

    bool IsDebugging() const override { return debugging; }
    bool IsCursorHidden() const override { return hideCursor; }
    bool IsJapaneseVersion() const override { return isJapaneseVersion; }
    bool IsForcingNoSoundsBetweenLoads() const override { return forceNoSoundsBetweenLoads; }
    bool AreSoundVolumeModificationsDisabled() const override { return disableSoundVolumeModifications; }
    int32_t GetNumberOfToughUpdateFrames() const override { return numberOfToughUpdateFrames; }
    float GetBornZ() const override { return bornZ; }
    ScriptRuntime::Ref<QZ_InputManager> GetInputManager() const override;
    ScriptRuntime::Ref<QZ_ScreenMap> GetScreenManager() const override;
    ScriptRuntime::Ref<QZ_CameraControl> GetGameCamera() const override;
    ScriptRuntime::Ref<OrvexEngine::Object> GetPaintElectricityPrefab() const override
    {
        return paintElectricityPrefab;
    }

    // ---- Start-up and the frame (QZ_GameWorldManager.cpp) ---------------------------
    void Initialize() override;
    // Update and LateUpdate are not virtual here. They are registered by name with the script
    // runtime and work as a pair: Update runs the level, and LateUpdate replaces it once all of
    // the frame's logic is done.
    void Update();
    void LateUpdate();
    // Called only on frames that are not paused and have a positive delta time, so logic objects
    // may count on time having moved forward.
    void UpdateLogic();
    void UpdateChangeMode();
    // The limiter's wait, on the injected clock; a clock that does not move ends it.
    void LimitFramerate();
    // Means that a change has been asked for but not yet begun. It turns false as the teardown
    // starts, so during the load itself isLoadingLevelAsync is the flag to look at.
    bool IsLoadingAnotherLevel() const override { return loadAnotherLevel; }
    // Returns levelname as it was last set. Nothing in the setter below checks that two levels
    // have different ids.
    ScriptRuntime::Ref<ScriptRuntime::String> GetLevelUNIQUEID() const { return levelname; }
    void SetLevelUNIQUEID(ScriptRuntime::Ref<ScriptRuntime::String> id) { levelname = id; }
    void SetNoTVMode(bool activated);
    // Makes the current frame count as a pulse and starts the interval over.
    void ResetPulseTime();
    bool IsPulseFrame() const { return isPulseFrame; }
    void UpdatePulse();
    // The next stagger slot; 0 when no slots are configured.
    int32_t GetInitialToughUpdateFrame() override;
    void SetPlayedZidoruzeShotThisFrame(bool played) override { playedZidoruzeShotThisFrame = played; }
    bool GetPlayedZidoruzeShotThisFrame() const override { return playedZidoruzeShotThisFrame; }
    // Stores the value without a limit. One above 5000 is cut to 5000 by the next unpaused frame
    // outside the menu, so until then GetTimePlayed can return more.
    void SetTimePlayed(float seconds) { currentProfileTimePlayed = seconds; }
    float GetTimePlayed() const { return currentProfileTimePlayed; }
    void HudBetaDebug(ScriptRuntime::Ref<ScriptRuntime::String> lastDebug);
    void UpdateRateApp() {}
    // The helpers this manager owns (null before Initialize).
    QZ_InternetAdLoader* GetInternetAdLoader() const { return m_InternetAdLoader.get(); }
    // These getters hand out plain pointers while the manager keeps ownership. A caller must not
    // delete them or keep them beyond the manager's life.
    AchievementChecker* GetAchievementChecker() const { return m_AchievementChecker.get(); }
    QZ_LogicBackgorundManager* GetBackgroundManager() const { return m_BackgroundManager.get(); }
    QZ_LogicAutoPaintManager* GetAutoPaintManager() const { return m_AutoPaintManager.get(); }

    // ---- Level life (QZ_GameWorldManagerLevel.cpp) -----------------------------------
    void LoadLevel(ScriptRuntime::Ref<ScriptRuntime::String> level, bool changeSong) override;
    // The form with a starting state. The request can be read back with the two getters below,
    // where the flag says whether the state is meant to be used.
    void LoadLevel(ScriptRuntime::Ref<ScriptRuntime::String> level, bool changeSong,
                   GameState startingGameState) override;
    bool HasToSetNextLevelStartingGameState() const { return setNextLevelStartingGameState; }
    GameState GetNextLevelStartingGameState() const { return nextLevelStartingGameState; }
    // Returns the level named in the latest request, which can differ from the one running until
    // the load has finished.
    ScriptRuntime::Ref<ScriptRuntime::String> GetLoadedLevelName() const { return loadLevelName; }
    ScriptRuntime::Ref<ScriptRuntime::String> GetFirstLevel() const { return firstLevel; }
    bool IsLastLevel() override;
    LevelFlags GetCurrentLevelFlags() const { return currentLevelFlag; }
    int32_t GetLevelNumber() const override { return currentLevelNumber; }
    void SetIsTutorialLevel(bool value) { isTutorialLevel = value; }
    bool IsTutorialLevel() const override { return isTutorialLevel; }
    // Sets the flag and nothing more. The running level is not reloaded, as it is when the mode
    // changes through UpdateChangeMode.
    void SetChallengeModeActivated(bool value) { challengeModeActivated = value; }
    bool IsChallengeModeActivated() const override { return challengeModeActivated; }
    void SetLevelTemperature(LevelTemperature value) { levelTemperature = value; }
    LevelTemperature GetLevelTemperature() const override { return levelTemperature; }
    void ActivateChangeMode() override;
    void InitializeLevel(int32_t levelNumber, bool isCutSceneStoryTelling);
    void InitializeMenuMode();
    void InitializeGameObjects(bool isCutSceneStoryTelling);
    void InitializeAllLogicGameObjects();
    void CheckLevelFlags();
    void CheckZ();
    // Update calls this near the end of the frame, after the logic pass, so the registry is not
    // being walked at that moment.
    void ResetLevel();
    void ResetAndReturnToLastCheckPoint(bool fading) override;
    void Pause() override;
    void Unpause() override;
    bool IsPaused() const override { return isPaused; }

    int32_t GetCurrentScreenNumber();
    bool IsLastScreen();
    QZ_GameCamera::CameraMode GetCameraMode() override;
    void SetCameraMode(QZ_GameCamera::CameraMode mode, bool createStuffForCameraMode) override;
    Orientation GetOrientation();
    bool IsWideScreen() const { return true; }
    void OnScreenChange(ScriptRuntime::Ref<QZ_Screen> newScreen);

    ScriptRuntime::Ref<QZ_LogicCheckPoint> FindStartingCheckPoint();
    void SetCurrentCheckPoint(ScriptRuntime::Ref<QZ_LogicCheckPoint> cp) override;
    // Returns the stored reference as it is, with no test that the checkpoint is still alive.
    ScriptRuntime::Ref<QZ_LogicCheckPoint> GetCurrentCheckPoint() const override { return currentCheckPoint; }
    bool IsCurrentCheckPointStartingCheckPoint() override;
    OrvexEngine::Vector3 GetCurrentCheckPointRespawnPosition() override;
    void StartPerformingCheckPointRemoveAllPaintings(int32_t id, ScriptRuntime::Ref<QZ_LogicCheckPoint> cp);
    void EndPerformingCheckPointRemoveAllPaintings(int32_t id);
    bool IsPerformingCheckPointRemoveAllPaintings() const override
    {
        return checkPointIsPerformingRemovingAllPaintings;
    }
    void StartCheckPointEffect(int32_t id, ScriptRuntime::Ref<QZ_LogicCheckPoint> cp) override;
    void UpdateCheckPointEffect() override;
    void EndCheckPointEffect(int32_t id) override;
    bool CheckPaintingStuff(TerrainColor paintingColor, const QZ_Quad& paintQuad, bool ignoreAutoPaints,
                            TerrainColor& spritePaintingColor, bool ignoreBackgorunds) override;
    void RepaintMarkedAutoPaints(ScriptRuntime::Ref<QZ_Terrain> terrain, QZ_Quad& totalRemovedPaintQuad) override;
    void RepaintAutoPaintsOfTerrain(ScriptRuntime::Ref<QZ_Terrain> terrain, QZ_Quad& totalRemovedPaintQuad) override;
    bool HasPermanentAutoPaints(ScriptRuntime::Ref<QZ_Terrain> terrain);
    void SetAllAutoPaintsFlashing(bool flashing);
    void UpdateBackGorunds();
    bool HasActivatedBackGorundsLastFrame() override;
    // The colour stays until another call replaces it, since Update does not clear it. Passing
    // NonTraspasableNonPaintable takes it back to none.
    void SetHasPaintedOnMagentaSpriteColor(TerrainColor color) override { hasPaintedOnMagentaSpriteColor = color; }
    TerrainColor GetHasPaintedOnMagentaSpriteColor() const override { return hasPaintedOnMagentaSpriteColor; }

    bool EventHappened(GameEvent e) override;
    bool SetGameEventHappened(GameEvent e) override;
    void OnEventHappened(GameEvent e);
    // Static, so the event depends on the achievement alone and not on the state of the world.
    static GameEvent AchievementToEvent(Achievements a);
    bool SetAchievement(Achievements a) override;
    bool GetUnlockedOldSongs();
    void SetHasPromptedRateApplication(bool value) { hasPromptedRateApplication = value; }
    bool GetHasPromptedRateApplication() const { return hasPromptedRateApplication; }
    void DoClearedLevelInChallengeModeAnimation(int32_t n) override;
    // Lowers the flag but leaves the stored level number, so that number alone does not show that
    // an animation is due.
    void DoneClearedLevelInChallengeModeAnimation() { doClearedLevelInChallengeModeAnimation = false; }
    bool IsDoingClearedLevelInChallengeModeAnimation() const { return doClearedLevelInChallengeModeAnimation; }
    bool HasToDoClearedInChallengeModeAnimation(int32_t n) const;
    bool DoLastChallengeModeLevelAnimation() const;
    void SetHasDoneLastChallengeModeLevelAnimation() { doLastChallengeModeLevelAnimation = false; }
    void SetHasToDoUnclockLastLevelAnimation(bool value) { hasToDoUnclockLastLevelAnimation = value; }
    bool HasToDoUnclockLastLevelAnimation() const { return hasToDoUnclockLastLevelAnimation; }

    bool SetUnviewedSettings(SettingsUnviewedElements e);
    bool UnviewedSettingsHappened(SettingsUnviewedElements e);
    int32_t GetUnviewedSettingsCount();
    void RemoveUnviewedSettingsHappened(SettingsUnviewedElements e);
    bool SetUnlockedMinigameHappened(UnlockedMinigames e) override;
    bool UnlockedMinigameHappened(UnlockedMinigames e);
    int32_t GetUnlockedMinigameCount();
    void RemoveUnlockedMinigameHappened(UnlockedMinigames e);
    bool SetUnlockedArtGalleryHappened(UnlockedArtGallery e) override;
    bool UnlockedArtGalleryHappened(UnlockedArtGallery e);
    int32_t GetUnlockedArtGalleryCount();
    void RemoveUnlockedArtGalleryHappened(UnlockedArtGallery e);
    bool SetUnviewedMinigame(ExtrasUnviewedMinigameEvents e) override;
    bool UnviewedMinigameHappened(ExtrasUnviewedMinigameEvents e);
    int32_t GetUnviewedMinigameCount();
    void RemoveUnviewedMinigameHappened(ExtrasUnviewedMinigameEvents e);
    bool SetUnviewedArtGallery(ExtrasUnviewedArtGalleryEvents e) override;
    bool UnviewedArtGalleryHappened(ExtrasUnviewedArtGalleryEvents e);
    int32_t GetUnviewedArtGalleryCount();
    void RemoveUnviewedArtGalleryHappened(ExtrasUnviewedArtGalleryEvents e);

    // Whole-number division: level 305 belongs to world 3, level 300 as well, and a number below
    // 100 gives world 0. Level numbers must keep this form for the world to come out right.
    int32_t GetWorld() const { return currentLevelNumber / 100; }
    TerrainColor GetWorldColor() const override;
    OrvexEngine::Color GetWorldAssetColor() override;
    OrvexEngine::Color GetAssetColor(TerrainColor color) override;
    OrvexEngine::Color GetBornAuraColor(TerrainColor color) override;
    OrvexEngine::Color GetBurningColor(float perc) const override;
    TerrainColor GetNextColor();
    TerrainColor GetPreviousColor();

    bool PlayFx(ScriptRuntime::Ref<ScriptRuntime::String> name, ScriptRuntime::Ref<OrvexEngine::GameObject> source,
                bool ignorePosition = false, bool fadeIn = false) override;
    void StopFx(ScriptRuntime::Ref<ScriptRuntime::String> name, ScriptRuntime::Ref<OrvexEngine::GameObject> source,
                bool fadeOut = false) override;
    bool IsFxPlaying(ScriptRuntime::Ref<ScriptRuntime::String> name,
                     ScriptRuntime::Ref<OrvexEngine::GameObject> source) override;
    void PreventFxFromPausing(ScriptRuntime::Ref<ScriptRuntime::String> name,
                              ScriptRuntime::Ref<OrvexEngine::GameObject> source);
    void StopVoice(ScriptRuntime::Ref<ScriptRuntime::String> name, ScriptRuntime::Ref<OrvexEngine::GameObject> source,
                   bool fadeOut = false) override;
    void FadeOutSong() override;
    bool IsPlayFXEnabled() override;
    void ActivateRamble(RambleType ramble, bool gamepadIf2players, bool controller2, float timeToPlay) override;
    bool IsTVModeActive() const { return tvModeActive; }

    // ---- Settings (QZ_GameWorldManagerSettings.cpp) ----------------------------------
    void UpdateQualityMode();
    int32_t GetCurrentQuality();
    void ActivateVSync();
    void DeactivateVSync();
    void ActivateHDTextures();
    void DeactivateHDTextures();
    void ActivateFullscreen();
    void DeactivateFullscreen();
    // Changes only the current setting. The configured field is not touched, so the next
    // Initialize goes back to it.
    void ActivateRenderToTexturePaintings() { mCurrentTexturePaintingsActivated = true; }
    void DeactivateRenderToTexturePaintings() { mCurrentTexturePaintingsActivated = false; }
    bool GetVSyncActive() const { return mVSyncActivated; }
    bool GetHDTexturesActive() const { return mHDTexturesActivated; }
    bool GetFullscreen() const { return mFullscreen; }
    bool GetRenderToTexturePaintingsActive() const { return mCurrentTexturePaintingsActivated; }
    void SetMouseVisible(bool visible);
    void UpdateRTTSize();

    // ---- Particle pools (QZ_GameWorldManagerParticles.cpp) ----------------------------
    ScriptRuntime::Ref<QZ_ParticleItem> InitParticle(ParticleType type, OrvexEngine::TextAnchor anchor,
                                                     OrvexEngine::Vector3 position, OrvexEngine::Quaternion rotation,
                                                     float scale) override;
    ScriptRuntime::Ref<QZ_ParticleItem> InitParticle(ParticleType type, OrvexEngine::TextAnchor anchor,
                                                     OrvexEngine::Vector3 position, OrvexEngine::Quaternion rotation,
                                                     float scale,
                                                     ScriptRuntime::Ref<ScriptRuntime::String> particleAnimation,
                                                     bool forceCreate = false) override;
    // What InitParticle hands out, as the particle it is.
    ScriptRuntime::Ref<QZ_LogicParticle> MakeParticle(ParticleType type, OrvexEngine::TextAnchor anchor,
                                                      OrvexEngine::Vector3 position, OrvexEngine::Quaternion rotation,
                                                      float scale,
                                                      ScriptRuntime::Ref<ScriptRuntime::String> particleAnimation,
                                                      bool forceCreate);
    ScriptRuntime::Ref<OrvexEngine::GameObject> FindEmptySlot(const ParticleList& list);
    // The const protects the handle, not the list behind it, so it is no promise that the pool
    // keeps its content.
    ScriptRuntime::Ref<QZ_LogicParticle> CreateNewParticle(const ParticleList& list,
                                                           ScriptRuntime::Ref<OrvexEngine::Object> prefab,
                                                           OrvexEngine::Vector3 position,
                                                           OrvexEngine::Quaternion rotation);
    ScriptRuntime::Ref<QZ_LogicParticle> FindEmptyParticleSlotOrCreateNewParticle(
        const ParticleList& list, ScriptRuntime::Ref<OrvexEngine::Object> prefab, OrvexEngine::TextAnchor anchor,
        OrvexEngine::Vector3 position, OrvexEngine::Quaternion rotation, float scale,
        ScriptRuntime::Ref<ScriptRuntime::String> animation);
    void SetParticleParameters(const ScriptRuntime::Ref<OrvexEngine::GameObject>& particleObj,
                               const ScriptRuntime::Ref<QZ_LogicParticle>& particle, OrvexEngine::TextAnchor anchor,
                               float scale, const ScriptRuntime::Ref<ScriptRuntime::String>& animation);
    void CreateParticlesUntilMax(ParticleType type, int32_t maxParticles,
                                 std::vector<ScriptRuntime::Ref<QZ_LogicParticle>>& created,
                                 ScriptRuntime::Ref<ScriptRuntime::String> additionalParameter = nullptr);
    void InitializeLevelParticles();
    void CalculateWorldPaintParticleMaterial();
    // Returns the stored material without working it out, so what a caller gets is the result of
    // the last calculation, or whatever the field held before one.
    ScriptRuntime::Ref<OrvexEngine::Material> GetWorldPaintParticleMaterial() const override
    {
        return worldPaintParticleMaterial;
    }
    void FinishAllParticles();
    void FinishAllCursorParticles() override;
    int32_t GetNumberOfPaintParticles() override;
    void ClearUnusedParticles() {}
    // The pool of a type; null for a value outside the enumeration.
    const ParticleList* PoolOf(ParticleType type) const;

    // ---- Player character (QZ_GameWorldManagerBorn.cpp) ---------------------------
    ScriptRuntime::Ref<QZ_LogicBorn> GetBorn() const override { return born; }
    ScriptRuntime::Ref<QZ_PlayerAura> GetBornAura() const override;
    BornType GetBornType() const override { return currentBornType; }
    void SetBorn(ScriptRuntime::Ref<QZ_LogicBorn> b, BornType bornType);
    // The short form names no object: it passes null on to the overload below, so that overload
    // has to cope with a missing object.
    void SetBornType(BornType bornType) override { SetBornType(bornType, nullptr); }
    void SetBornType(BornType bornType, ScriptRuntime::Ref<OrvexEngine::GameObject> newBornGameObject);
    void SetReusedBorn(ScriptRuntime::Ref<OrvexEngine::GameObject> go, BornType type) override;
    // Acts on the current born, which can be null. LateUpdate uses the longer form, and only after
    // testing that the born is alive.
    void SetBornEnabled(bool enabled) override { SetBornEnabled(enabled, born); }
    void SetBornEnabled(bool enabled, ScriptRuntime::Ref<QZ_LogicBorn> logicBorn) override;
    bool IsBornEnabled() const override { return isBornEnabled; }
    bool IsBorn(ScriptRuntime::Ref<QZ_Physics> phys) override;
    OrvexEngine::Vector3 GetBornPosition() override;
    ScriptRuntime::Ref<QZ_Terrain> GetCurrentTerrain() override;
    void SetGodMode(bool activated) override;
    bool IsGodModeActivated() const override { return godModeActivated; }
    void TeleportToScreen(int32_t id) override;
    void TeleportToNextScreen() override;

    // ---- Objects (QZ_GameWorldManagerObjects.cpp) --------------------------------------
    ScriptRuntime::Ref<OrvexEngine::GameObject> CreateGameObject(
        ScriptRuntime::Ref<OrvexEngine::Object> prefab) override;
    ScriptRuntime::Ref<OrvexEngine::GameObject> CreateGameObject(ScriptRuntime::Ref<OrvexEngine::Object> prefab,
                                                                 OrvexEngine::Vector3 pos) override;
    ScriptRuntime::Ref<OrvexEngine::GameObject> CreateGameObject(ScriptRuntime::Ref<OrvexEngine::Object> prefab,
                                                                 OrvexEngine::Vector3 pos, OrvexEngine::Quaternion rot,
                                                                 bool reset = true) override;
    void RecycleGameObject(ScriptRuntime::Ref<OrvexEngine::GameObject> go, OrvexEngine::Vector3 position,
                           OrvexEngine::Quaternion rotation) override;
    void AddGameWorldManagerStuff(ScriptRuntime::Ref<OrvexEngine::GameObject> go);
    // With hasToSort a caller says whether the new object's place in the order matters; the sort
    // itself is left to the next logic pass.
    void AddLogicObject(ScriptRuntime::Ref<QZ_Logic> logic, bool hasToSort) override;
    void RemoveLogicObject(ScriptRuntime::Ref<QZ_Logic> logic);
    // Stable, by ordinal game-object name; destroyed objects go last.
    void SortLogicObjects();
    static void DisactivateGameObject(ScriptRuntime::Ref<OrvexEngine::GameObject> go);
    void DestroyGameObject(ScriptRuntime::Ref<OrvexEngine::GameObject> go, bool immediate) override;
    bool DestroyGameObjectAndSonsIfNotPersistent(ScriptRuntime::Ref<OrvexEngine::GameObject> go);
    // Used between two levels. LateUpdate sends the end-of-level message first and frees assets
    // afterwards, and both steps rely on that order.
    void DestroyAllNonPersistentGameObjects();
    static void SendEndLevelMessageToAllGameObjects();

    // This helper and the tests below it are static, so they judge an object from the argument
    // alone and can be used without a world manager.
    static ScriptRuntime::Ref<OrvexEngine::GameObject> RootOf(const ScriptRuntime::Ref<OrvexEngine::GameObject>& go);
    static bool BelongsToCamera(const ScriptRuntime::Ref<OrvexEngine::GameObject>& go);
    static bool BelongsToPersistentManager(const ScriptRuntime::Ref<OrvexEngine::GameObject>& go);
    static bool IsSong(const ScriptRuntime::Ref<OrvexEngine::GameObject>& go);
    static bool IsVoice(const ScriptRuntime::Ref<OrvexEngine::GameObject>& go);
    static bool IsSpriteAnimationPump(const ScriptRuntime::Ref<OrvexEngine::GameObject>& go);
    static bool IsHudElementCloneFromPersistent(const ScriptRuntime::Ref<OrvexEngine::GameObject>& go);
    static bool IsAudioHandler(const ScriptRuntime::Ref<OrvexEngine::GameObject>& go);
    static bool IsParticle(const ScriptRuntime::Ref<OrvexEngine::GameObject>& go);
    static bool IsPaint(const ScriptRuntime::Ref<OrvexEngine::GameObject>& go);
    static bool BelongsToBorn(const ScriptRuntime::Ref<OrvexEngine::GameObject>& go);
    static bool IsMiniGameController(const ScriptRuntime::Ref<OrvexEngine::GameObject>& go);
    static bool IsPersistent(const ScriptRuntime::Ref<OrvexEngine::GameObject>& go);
    // Answers through the interface with the same rule as IsPersistent, so a change to what
    // survives a level belongs there and the two answers cannot drift apart.
    bool IsKeptAcrossLevels(const ScriptRuntime::Ref<OrvexEngine::GameObject>& go) const override
    {
        return IsPersistent(go);
    }

private:
    // The helpers belong to this object and are created in Initialize; a second Initialize would
    // replace them and delete the old ones, leaving earlier plain pointers dangling. They are
    // destroyed in reverse order of declaration, so this loader goes last.
    std::unique_ptr<QZ_InternetAdLoader> m_InternetAdLoader;
    std::unique_ptr<AchievementChecker> m_AchievementChecker;
    std::unique_ptr<QZ_LogicBackgorundManager> m_BackgroundManager;
    std::unique_ptr<QZ_LogicAutoPaintManager> m_AutoPaintManager;
    std::unique_ptr<QZ_SpawnerMagentaManager> m_SpawnerMagentaManager;
};

namespace Game
{
// The world manager behind what the behaviours see of it (it is the one class
// that answers QZ_GameWorld), for the classes above it that need the rest.
inline ScriptRuntime::Ref<QZ_GameWorldManager> WorldManagerOf(const ScriptRuntime::Ref<QZ_GameWorld>& world)
{
    // The cast makes no check at run time. It is valid only while this is the one class that
    // implements QZ_GameWorld; with a second one it would have undefined behaviour. A null world
    // passes through the cast as a null pointer, so callers still have to test the result.
    return ScriptRuntime::Ref<QZ_GameWorldManager>(static_cast<QZ_GameWorldManager*>(world.Get()));
}
} // namespace Game
