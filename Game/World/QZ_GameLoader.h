#pragma once

// The two behaviours that make the game's managers. The boot loader sits in
// the first scene: it makes the camera and the screen manager at Start, then
// one manager step per frame, and at last loads the starting level. The level
// loader sits in every level scene: it makes whatever manager is missing (so a
// level can start on its own), starts them all, creates the player and puts
// the game-state machine into the level's starting state.

#include "Game/Base/GameState.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/TerrainColor.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "Game/World/QZ_GameCamera.h"
#include "ScriptAPI/MonoBehaviour.h"

class QZ_InputManager;
class QZ_PaintingsCamera;
class QZ_HudCamera;
class QZ_ScreenManager;
class QZ_MenuFlow;
class QZ_HudControl;
class QZ_BrushManager;
class QZ_PhysicsManager;
class QZ_GameWorldManager;
class QZ_ProfileManager;
class QZ_AudioManager;
class QZ_Profiler;
class QZ_SocialNetworkManager;
class QZ_AddsManager;
class QZ_LogicBorn;
class QZ_Terrain;

// The prefabs of the managers, which both loaders hold, in their stored order.
#define QZ_MANAGER_PREFAB_FIELDS(X)                                                                                    \
    X(inputManagerPrefab)                                                                                              \
    X(gameCameraPrefab)                                                                                                \
    X(screenManagerPrefab)                                                                                             \
    X(menuManagerPrefab)                                                                                               \
    X(hudManagerPrefab)                                                                                                \
    X(debugPanelPrefab)                                                                                                \
    X(brushManagerPrefab)                                                                                              \
    X(physicsManagerPrefab)                                                                                            \
    X(textManagerPrefab)                                                                                               \
    X(gameWorldManagerPrefab)                                                                                          \
    X(profileManagerPrefab)                                                                                            \
    X(audioManagerPrefab)                                                                                              \
    X(socialNetworkManagerPrefab)                                                                                      \
    X(addsManagerPrefab)                                                                                               \
    X(bornPrefab)                                                                                                      \
    X(spriteAnimationPumpPrefab)                                                                                       \
    X(profilerPrefab)

// The managers both loaders find (run-time state), in their order.
#define QZ_LOADER_FOUND_MANAGERS(X)                                                                                    \
    X(QZ_InputManager, inputManager)                                                                                   \
    X(QZ_GameCamera, gameCamera)                                                                                       \
    X(QZ_PaintingsCamera, paintingsCamera)                                                                             \
    X(QZ_HudCamera, hudCamera)                                                                                         \
    X(QZ_ScreenManager, screenManager)                                                                                 \
    X(QZ_MenuFlow, menuManager)                                                                                        \
    X(QZ_HudControl, hudManager)                                                                                       \
    X(OrvexEngine::MonoBehaviour, debugPanel)                                                                          \
    X(QZ_BrushManager, brushManager)                                                                                   \
    X(QZ_PhysicsManager, physicsManager)                                                                               \
    X(QZ_TextManager, textManager)                                                                                     \
    X(QZ_GameWorldManager, gameWorldManager)                                                                           \
    X(QZ_ProfileManager, profileManager)                                                                               \
    X(QZ_AudioManager, audioManager)                                                                                   \
    X(QZ_Profiler, profiler)                                                                                           \
    X(QZ_SocialNetworkManager, socialNetworkManager)                                                                   \
    X(QZ_AddsManager, addsManager)

#define QZ_DECLARE_PREFAB_FIELD(name) ScriptRuntime::Ref<OrvexEngine::Object> name;
#define QZ_DECLARE_MANAGER_FIELD(type, name) ScriptRuntime::Ref<type> name;

// Object.Instantiate at the origin, then DontDestroyOnLoad: it survives every
// later level load. A null prefab raises.
ScriptRuntime::Ref<OrvexEngine::GameObject> InstantiatePersistently(
    const ScriptRuntime::Ref<OrvexEngine::Object>& prefab);

class QZ_GameLoader : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_GameLoader, OrvexEngine::MonoBehaviour)
public:
    static constexpr int32_t kBootSteps = 27;

    QZ_MANAGER_PREFAB_FIELDS(QZ_DECLARE_PREFAB_FIELD)
    QZ_LOADER_FOUND_MANAGERS(QZ_DECLARE_MANAGER_FIELD)
    int32_t loadStep;

    // What Start starts on the camera's game object (which lives through every
    // level change) once the camera is made: a walk the command line may ask
    // for. Installed at start-up by the class that answers, above the loaders,
    // so the boot needs no include of it; one at a time, none by default.
    using StartHook = void (*)(const ScriptRuntime::Ref<OrvexEngine::GameObject>& host);
    static void InstallStartHook(StartHook hook);

    ~QZ_GameLoader() override;
    void Start();
    // One step per frame; a step that fails is tried again the next frame.
    void Update();
    // The step of loadStep (0-based); false past the last.
    bool RunStep(int32_t step);
};

class QZ_LevelLoader : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_LevelLoader, OrvexEngine::MonoBehaviour)
public:
    QZ_MANAGER_PREFAB_FIELDS(QZ_DECLARE_PREFAB_FIELD)
    ScriptRuntime::Ref<OrvexEngine::Object> babyBornPrefab;
    // Level settings.
    GameState startingGameState;
    QZ_GameCamera::CameraMode cameraMode;
    BornType bornType;
    BornType bornTypeChallenge;
    BornType bornTypeAfterTutorial;
    int32_t levelNumber;
    bool isTutorialLevel;
    ScriptRuntime::Ref<ScriptRuntime::String> song;
    bool forceRestartSong;
    TerrainColor paintedOnMagentaSpriteColor;
    LevelTemperature levelTemperature;
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<QZ_Terrain>> levelDisabledTerrainConnectionsA;
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<QZ_Terrain>> levelDisabledTerrainConnectionsB;
    bool forceBlackBorders;
    // Found managers and run-time state.
    QZ_LOADER_FOUND_MANAGERS(QZ_DECLARE_MANAGER_FIELD)
    ScriptRuntime::Ref<QZ_LogicBorn> born;
    bool createProfileManager;
    bool gameInitialized;
    bool triedInitializingGame;

    ~QZ_LevelLoader() override;
    void ScriptConstructor();
    void Start();
    void Update();
    void TryInitializingGame();
    ScriptRuntime::Ref<QZ_LogicBorn> CreateBornObject(BornType bornTypeToCreate, BornType& finalBornType);
    void SetGameWorldManagerStuff();
    void SetInitialGameState();
    // English for null and for a name outside the table.
    static Language GetLanguageBySystemLanguage(ScriptRuntime::Ref<ScriptRuntime::String> aLanguage);
};

#undef QZ_DECLARE_PREFAB_FIELD
#undef QZ_DECLARE_MANAGER_FIELD
