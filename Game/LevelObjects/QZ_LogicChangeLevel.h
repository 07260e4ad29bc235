#pragma once

// The player triggers that drive a level's flow: the level's end (the
// player's exit, the wait for the Void, the loading screen, then the progress
// recorded and the next level requested), scripted actions applied to the
// player (undone on a reset to the level's start), and the easter egg.

#include "Game/Base/GameState.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/PhysicsTypes.h"
#include "Game/LevelObjects/QZ_LogicTriggers.h"
#include "ScriptAPI/ColorTypes.h"

namespace OrvexEngine
{
class Material;
}
class QZ_HudItem;
class QZ_ProfileProgress;
class QZ_MenuFlow;
class QZ_AudioManager;
class QZ_TextManager;
class QZ_LogicCheckPoint;

enum class ChangeLevelType : int32_t
{
    AdvanceRight = 0,
    Fall = 1,
    Teleport = 2,
};
ORVEX_SCRIPT_ENUM(ChangeLevelType, "Assembly-CSharp.dll", "", "ChangeLevelType")

class QZ_LogicChangeLevel : public QZ_LogicBornTrigger
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicChangeLevel, QZ_LogicBornTrigger)
public:
    template <class T>
    using ArrayOf = ScriptRuntime::ArrayRef<T>;

    ScriptRuntime::Ref<ScriptRuntime::String> levelName; // level data: the scene loaded next
    int32_t levelNumber;                                 // level data
    bool hasBeenActivated;                               // the level's end is under way
    ScriptRuntime::Ref<QZ_HudItem> hudLoading;           // the HUD's loading screen (QZ_LoadingScreen)
    ScriptRuntime::Ref<QZ_ProfileProgress> profileManager;
    ScriptRuntime::Ref<QZ_MenuFlow> menuManager;
    ScriptRuntime::Ref<QZ_AudioManager> audioManager;
    ScriptRuntime::Ref<QZ_TextManager> textManager;
    ScriptRuntime::Ref<OrvexEngine::GameObject> changeLevelLight; // level data, optional
    ScriptRuntime::Ref<OrvexEngine::Material> lightMaterial;
    OrvexEngine::Color initColor;
    float lightAlphaAmount; // share of the alpha that pulses
    float lightAlphaSpeed;  // radians per second of game time
    bool changeSongAfterThisLevel;
    float changeLevelLightZ;
    ChangeLevelType changeLevelType;
    LoadingColor loadingColor;
    ArrayOf<GameEvent> gameEventstoAddWhenLevelIsCleared;
    ArrayOf<Achievements> achievementsToUnlockNormalWhenLevelIsCleared;
    ArrayOf<UnlockedArtGallery> extrasUnlockedEventstoAddWhenLevelIsCleared;
    ArrayOf<UnlockedMinigames> minigameToUnlock;
    ArrayOf<UnlockedArtGallery> challengeExtrasUnlockedEventsToAddWhenLevelIsCleared;
    ArrayOf<ExtrasUnviewedMinigameEvents> extrasUnviewedMinigameEventsToAddWhenLevelIsCleared;
    ArrayOf<ExtrasUnviewedArtGalleryEvents> extrasUnviewedArtGalleryEventsToAddWhenLevelIsCleared;
    ArrayOf<ExtrasUnviewedArtGalleryEvents> challengeExtrasUnviewedArtGalleryEventsToAddWhenLevelIsCleared;
    bool waitingToVoidEatScreen;
    float colorMultiplier; // light colour = colour x m + (1 - m) per channel
    bool waitVoidToEatScreenAtEndLevel;

    ~QZ_LogicChangeLevel() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void OnActivated() override { DoChangeLevel(); }
    void LateUpdate() override;
    void DoChangeLevel();
    void DoEndLevelStuff();
    void ForceChangeLevel();
    void CancelChangeLevel() { hasBeenActivated = false; }
    bool IsLoadingLevel() const { return hasBeenActivated && !waitingToVoidEatScreen; }

private:
    void RecordLevelCleared();
    void PulseLight();
};

class QZ_LogicBornAutomaticActionsTrigger : public QZ_LogicBornTrigger
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicBornAutomaticActionsTrigger, QZ_LogicBornTrigger)
public:
    bool hasBeenActivated;
    bool activateOnlyOnce;
    bool onlyReactivateIfResetIsStartingCheckpoint;
    bool nextLandIsCrash;
    bool ignoreTerrainCollisions;
    bool ignoreObjectCollisions;
    bool activateAutoMove;
    MoveDirection autoMoveDirection;
    bool disactivateAutoMove;
    bool doLookAnimation;
    bool changeCameraMode;
    CameraMode cameraMode;
    bool setChaseSpeedEqualToBornMaxWalkSpeed;
    ScriptRuntime::Ref<QZ_AudioManager> audioManager;
    bool changeTimeScale;
    float timeScale;
    ScriptRuntime::Ref<ScriptRuntime::String> songBeforeTrigger;
    bool hasTouchedCheckPointAfterChangedSong;
    ScriptRuntime::Ref<QZ_LogicCheckPoint> checkPointWhenActivated;

    ~QZ_LogicBornAutomaticActionsTrigger() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void OnActivated() override;
    void LateReset();
};

class QZ_LogicUnlockEasterEgg : public QZ_LogicBornTrigger
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicUnlockEasterEgg, QZ_LogicBornTrigger)
public:
    bool hasBeenActivated;
    ScriptRuntime::ArrayRef<UnlockedArtGallery> extrasUnlockedEventstoAddWhenLevelIsCleared;
    ScriptRuntime::ArrayRef<ExtrasUnviewedArtGalleryEvents> extrasUnviewedArtGalleryEventsToAddWhenLevelIsCleared;

    ~QZ_LogicUnlockEasterEgg() override;
    void Initialize() override;
    void Reset() override;
    void OnActivated() override { DoUnlock(); }
    void DoUnlock() { hasBeenActivated = true; }
    void LateUpdate() override;
};
