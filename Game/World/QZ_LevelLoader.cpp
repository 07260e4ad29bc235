/*
 * Brings a level up: makes sure the managers it needs exist, keeps references to them, starts them
 * updating and puts the game into the level's starting state. Start works in passes: missing
 * managers are instantiated from their prefabs, then they are found and the new ones initialized,
 * and TryInitializingGame starts them. From there SetGameWorldManagerStuff creates the born object
 * for a playing level, and SetInitialGameState hands the level's settings to the managers and
 * drives the menu flow through a loading state into the final one. The gameInitialized flag keeps
 * this last part to one run for each Start.
 */
#include <array>
#include <string_view>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTrace.h"
#include "Game/Base/QZ_HudControl.h"
#include "Game/Base/QZ_MenuFlow.h"
#include "Game/Base/QZ_Profiler.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/SpriteKit/SpriteAnimationPump.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "Game/World/QZ_GameLoader.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Game/World/QZ_ProfileManager.h"
#include "Game/World/QZ_ScreenManager.h"
#include "Game/World/SmallGameServices.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/Debug.h"

using ScriptRuntime::Ref;
using ScriptRuntime::String;

QZ_LevelLoader::~QZ_LevelLoader() = default;

void QZ_LevelLoader::ScriptConstructor()
{
    // Stands until level data replaces it: the field is registered as level data below, and
    // SetInitialGameState passes its value on to the world manager.
    paintedOnMagentaSpriteColor = TerrainColor::NonTraspasableNonPaintable;
}

namespace
{
// Makes the manager from its prefab when no live one exists; true when it was made now.
template <class T>
bool LevelLoaderEnsure(const Ref<OrvexEngine::Object>& prefab)
{
    // A reference that is found but no longer alive counts as missing, so a new manager is made in
    // its place.
    if (Game::Alive(Game::FindObject<T>()))
        return false;
    // Only instantiates. Initialize is left to LevelLoaderFind, because the managers later in the
    // list do not exist yet at this point.
    InstantiatePersistently(prefab);
    return true;
}

// Second pass over a manager: stores the live instance in the loader's field and initializes it
// only if this Start created it. One that was already there, such as a manager that outlived the
// previous level, keeps its state. The prefab used for T has to carry a T, as the found reference
// is used directly.
template <class T>
void LevelLoaderFind(Ref<T>& field, bool createdNow)
{
    field = Game::FindObject<T>();
    if (createdNow)
        field->Initialize();
}
} // namespace

// Creation and lookup are two separate passes over the managers. When the first Initialize runs,
// every manager in the list already exists, so an Initialize that looks up another manager can
// find it whatever the order. Merging the passes would make the result depend on that order.
void QZ_LevelLoader::Start()
{
    // Reset first, otherwise the guard in TryInitializingGame would turn a second Start on this
    // object into a no-op.
    gameInitialized = false;
    // Stays null unless the level's own starting state is Playing; see SetGameWorldManagerStuff.
    born = nullptr;
    GameTrace::Record("levelLoader.Start ", Game::Utf8(OrvexEngine::Application::get_loadedLevelName()));
    // The result is dropped: the pump has no field in the loader and gets no Initialize call from
    // here.
    LevelLoaderEnsure<SpriteAnimationPump>(spriteAnimationPumpPrefab);
    const bool text = LevelLoaderEnsure<QZ_TextManager>(textManagerPrefab);
    const bool audio = LevelLoaderEnsure<QZ_AudioManager>(audioManagerPrefab);
    const bool input = LevelLoaderEnsure<QZ_InputManager>(inputManagerPrefab);
    const bool social = LevelLoaderEnsure<QZ_SocialNetworkManager>(socialNetworkManagerPrefab);
    const bool adds = LevelLoaderEnsure<QZ_AddsManager>(addsManagerPrefab);
    const bool camera = LevelLoaderEnsure<QZ_GameCamera>(gameCameraPrefab);
    const bool screen = LevelLoaderEnsure<QZ_ScreenManager>(screenManagerPrefab);
    const bool hud = LevelLoaderEnsure<QZ_HudControl>(hudManagerPrefab);
    const bool menu = LevelLoaderEnsure<QZ_MenuFlow>(menuManagerPrefab);
    const bool brush = LevelLoaderEnsure<QZ_BrushManager>(brushManagerPrefab);
    const bool physics = LevelLoaderEnsure<QZ_PhysicsManager>(physicsManagerPrefab);
    // Kept in a field instead of a local, so the answer to whether this level made the profile
    // manager is still there after Start.
    createProfileManager = LevelLoaderEnsure<QZ_ProfileManager>(profileManagerPrefab);
    const bool world = LevelLoaderEnsure<QZ_GameWorldManager>(gameWorldManagerPrefab);
    const bool prof = LevelLoaderEnsure<QZ_Profiler>(profilerPrefab);

    LevelLoaderFind(textManager, text);
    LevelLoaderFind(audioManager, audio);
    LevelLoaderFind(inputManager, input);
    LevelLoaderFind(socialNetworkManager, social);
    LevelLoaderFind(gameCamera, camera);
    LevelLoaderFind(screenManager, screen);
    LevelLoaderFind(hudManager, hud);
    LevelLoaderFind(addsManager, adds);
    LevelLoaderFind(menuManager, menu);
    LevelLoaderFind(brushManager, brush);
    LevelLoaderFind(physicsManager, physics);
    LevelLoaderFind(gameWorldManager, world);
    // Set on every level, also when the world manager was already there, since the name changes
    // with the level. It comes before the profile manager's lookup, so a newly made profile
    // manager initializes with the current level's name in place.
    gameWorldManager->SetLevelUNIQUEID(OrvexEngine::Application::get_loadedLevelName());
    LevelLoaderFind(profileManager, createProfileManager);
    LevelLoaderFind(profiler, prof);

    TryInitializingGame();
    // Makes the next Update skip its own attempt, as Start has just made one.
    triedInitializingGame = true;
}

// The first Update after Start finds the flag set, skips the attempt and clears it. Later frames
// do call TryInitializingGame, which returns at once because gameInitialized is already true, so
// the cost per frame is one check.
void QZ_LevelLoader::Update()
{
    if (!triedInitializingGame)
        TryInitializingGame();
    triedInitializingGame = false;
}

void QZ_LevelLoader::TryInitializingGame()
{
    if (gameInitialized)
        return;
    // Raised before the work, so a call that comes back here while the managers are starting
    // returns immediately.
    gameInitialized = true;
    textManager->StartUpdating();
    audioManager->StartUpdating();
    inputManager->StartUpdating();
    socialNetworkManager->StartUpdating();
    screenManager->StartUpdating();
    addsManager->StartUpdating();
    hudManager->StartUpdating();
    menuManager->StartUpdating();
    brushManager->StartUpdating();
    physicsManager->StartUpdating();
    profileManager->StartUpdating();
    gameWorldManager->StartUpdating();
    profiler->StartUpdating();
    QZ_ConfigurationManager::GetInstance().UpdateResolution();
    // The order of these two matters: the born object is handed to the world manager before the
    // menu flow enters the Playing state.
    SetGameWorldManagerStuff();
    SetInitialGameState();
}

// Passes the tutorial flag on for any level, but creates a born object only for one that starts in
// Playing. The test reads the level's own startingGameState, because a state carried over by the
// world manager replaces it only later, in SetInitialGameState.
void QZ_LevelLoader::SetGameWorldManagerStuff()
{
    gameWorldManager->SetIsTutorialLevel(isTutorialLevel);
    if (startingGameState != GameState::Playing)
        return;
    // The level holds three forms, and the world manager's flags for this run choose among them.
    // With bornType Born and bornTypeChallenge BabyBorn, a normal run asks for Born and a
    // challenge run for BabyBorn.
    BornType form = bornType;
    switch (gameWorldManager->GetCurrentLevelFlags())
    {
    case LevelFlags::Challenge:
        form = bornTypeChallenge;
        break;
    case LevelFlags::AfterTutorial:
        form = bornTypeAfterTutorial;
        break;
    case LevelFlags::Normal:
        break;
    }
    // An output of CreateBornObject: the form really made can differ from the one asked for, and
    // SetBorn needs the real one.
    BornType finalForm = BornType::Born;
    born = CreateBornObject(form, finalForm);
    gameWorldManager->SetBorn(born, finalForm);
}

// Only a request for BabyBorn can give the baby prefab, and only until the
// ClearedLevelWithBabyBornTransform event has happened; every other case makes the standard one.
// So after that event a level asking for BabyBorn still reports Born in finalBornType.
Ref<QZ_LogicBorn> QZ_LevelLoader::CreateBornObject(BornType bornTypeToCreate, BornType& finalBornType)
{
    Ref<OrvexEngine::Object> prefab = bornPrefab;
    finalBornType = BornType::Born;
    if (bornTypeToCreate == BornType::BabyBorn &&
        !gameWorldManager->EventHappened(GameEvent::ClearedLevelWithBabyBornTransform))
    {
        prefab = babyBornPrefab;
        finalBornType = BornType::BabyBorn;
    }
    Ref<OrvexEngine::Object> made = OrvexEngine::Object::Instantiate(prefab, OrvexEngine::Vector3(0.0f, 0.0f, -6.5f),
                                                                     OrvexEngine::Quaternion::get_identity());
    // Instantiate returns a plain engine Object, so it is cast to GameObject before its
    // QZ_LogicBorn component can be fetched.
    return ScriptRuntime::Cast<OrvexEngine::GameObject>(Ref<ScriptRuntime::Object>(made.Get()))
        ->GetComponent<QZ_LogicBorn>();
}

// Applies the level's settings to the managers first and switches the game state last, so the
// state is entered with camera, temperature, terrain connections and song already set.
void QZ_LevelLoader::SetInitialGameState()
{
    // A level can force the borders on but not off: the default or the level's flag is enough. The
    // resolution is updated again right after, now with this level's choice in place.
    screenManager->usingBlackBorders = screenManager->usingBlackBordersDefault || forceBlackBorders;
    QZ_ConfigurationManager::GetInstance().UpdateResolution();
    gameWorldManager->SetCameraMode(cameraMode, false);
    gameWorldManager->SetHasPaintedOnMagentaSpriteColor(paintedOnMagentaSpriteColor);
    gameWorldManager->SetLevelTemperature(levelTemperature);
    physicsManager->SetLevelDisabledTerrainConnections(levelDisabledTerrainConnectionsA,
                                                       levelDisabledTerrainConnectionsB);
    audioManager->PlaySong(song, true);
    if (forceRestartSong)
        audioManager->RestartSong();
    // A state requested for the next level wins over the level data and overwrites the field
    // itself, so later reads see the replaced value.
    if (gameWorldManager->HasToSetNextLevelStartingGameState())
        startingGameState = gameWorldManager->GetNextLevelStartingGameState();

    const GameState state = startingGameState;
    if (state == GameState::Playing || state == GameState::Minigame)
    {
        // The level number goes in before the state changes, so it is current while the loading
        // state and the final state are entered.
        menuManager->SetCurrentLevelNumber(levelNumber);
        menuManager->SetGameState(GameState::LoadingPlayMode);
        menuManager->SetGameState(state);
    }
    else if (state == GameState::CutSceneStoryTelling)
    {
        menuManager->SetGameState(GameState::LoadingCutSceneStoryTelling);
        menuManager->SetGameState(GameState::CutSceneStoryTelling);
    }
    else if (state == GameState::MainMenu && !profileManager->hasSelectedDefaultLanguage)
    {
        // First arrival at the main menu with no default language chosen yet. This branch has to
        // stand before the general menu branch, which also takes MainMenu and would skip the
        // language choice. The language is set and saved before the menu is entered, and the flag
        // goes up before the save.
        menuManager->SetGameState(GameState::LoadingMenuMode);
        const OrvexEngine::SystemLanguage system = OrvexEngine::Application::get_systemLanguage();
        textManager->SetSelectedLanguage(
            GetLanguageBySystemLanguage(Game::Text(OrvexEngine::GetSystemLanguageName(system))));
        profileManager->hasSelectedDefaultLanguage = true;
        profileManager->SaveMetaProfileData();
        menuManager->SetGameState(GameState::MainMenu);
        menuManager->ForceMainMenuOutSideVoid();
        menuManager->StartingMenuForFirstTime();
    }
    else if (QZ_MenuFlow::IsMenuMode(state))
    {
        menuManager->SetGameState(GameState::LoadingMenuMode);
        menuManager->SetGameState(state);
        if (state == GameState::MainMenu)
        {
            menuManager->ForceMainMenuOutSideVoid();
            menuManager->StartingMenuForFirstTime();
        }
    }
    else
        // A starting state the loader has no entry for (a pause state, say):
        // the game-state machine stays where it is.
        OrvexEngine::Debug::LogWarning(Game::Text(
            "The level " + Game::Utf8(OrvexEngine::Application::get_loadedLevelName()) + " starts in game state " +
            std::to_string(int32_t(state)) + ", which the level loader does not enter; the state stays " +
            std::to_string(int32_t(menuManager->GetGameState()))));
}

// Matches the whole name, case included, and falls back to English for null and for a name outside
// the table: "German" gives German, while "Portuguese" or "german" gives English.
Language QZ_LevelLoader::GetLanguageBySystemLanguage(Ref<String> aLanguage)
{
    if (!aLanguage)
        return Language::English;
    // The system's names of the twelve languages the game has, each with the game's language.
    static const std::array<std::pair<std::string_view, Language>, 12> kTable = {{
        {"English", Language::English},
        {"Catalan", Language::Catalan},
        {"Spanish", Language::Spanish},
        {"Chinese", Language::Chinese},
        {"Galician", Language::Galician},
        {"French", Language::French},
        {"German", Language::German},
        {"Italian", Language::Italian},
        {"Japanese", Language::Japanese},
        {"Korean", Language::Korean},
        {"Polish", Language::Polish},
        {"Russian", Language::Russian},
    }};
    const std::string name = Game::Utf8(aLanguage);
    for (const auto& [system, language] : kTable)
        if (name == system)
            return language;
    return Language::English;
}

// Both helpers turn the member's name into the registered string, so the two cannot drift apart.
// They rely on c and T from the registration body where they are expanded. This one marks the
// field as level data.
#define QZ_REGISTER_LEVEL_PREFAB_FIELD(name) c.Field(#name, &T::name, GameRegistration::kLevelData);
// Marks the field as runtime state. The type argument is not used, but the list macro for the
// found managers passes a type with each name.
#define QZ_REGISTER_LEVEL_PREFAB_FIELD_MANAGER(type, name) c.Field(#name, &T::name, GameRegistration::kRuntime);

// Level settings are registered with kLevelData, while references and flags that Start fills in
// are kRuntime. The names are strings, so renaming a member does not rename what is registered.
ORVEX_SCRIPT_CLASS(QZ_LevelLoader, GameRegistration::kModule, "", "QZ_LevelLoader")
{
    using namespace GameRegistration;
    using T = QZ_LevelLoader;
    c.Constructor(&T::ScriptConstructor);
    QZ_MANAGER_PREFAB_FIELDS(QZ_REGISTER_LEVEL_PREFAB_FIELD)
    c.Field("babyBornPrefab", &T::babyBornPrefab, kLevelData);
    c.Field("startingGameState", &T::startingGameState, kLevelData);
    c.Field("cameraMode", &T::cameraMode, kLevelData);
    c.Field("bornType", &T::bornType, kLevelData);
    c.Field("bornTypeChallenge", &T::bornTypeChallenge, kLevelData);
    c.Field("bornTypeAfterTutorial", &T::bornTypeAfterTutorial, kLevelData);
    c.Field("levelNumber", &T::levelNumber, kLevelData);
    c.Field("isTutorialLevel", &T::isTutorialLevel, kLevelData);
    c.Field("song", &T::song, kLevelData);
    c.Field("forceRestartSong", &T::forceRestartSong, kLevelData);
    c.Field("paintedOnMagentaSpriteColor", &T::paintedOnMagentaSpriteColor, kLevelData);
    c.Field("levelTemperature", &T::levelTemperature, kLevelData);
    c.Field("levelDisabledTerrainConnectionsA", &T::levelDisabledTerrainConnectionsA, kLevelData);
    c.Field("levelDisabledTerrainConnectionsB", &T::levelDisabledTerrainConnectionsB, kLevelData);
    c.Field("forceBlackBorders", &T::forceBlackBorders, kLevelData);
    QZ_LOADER_FOUND_MANAGERS(QZ_REGISTER_LEVEL_PREFAB_FIELD_MANAGER)
    c.Field("born", &T::born, kRuntime);
    c.Field("createProfileManager", &T::createProfileManager, kRuntime);
    c.Field("gameInitialized", &T::gameInitialized, kRuntime);
    c.Field("triedInitializingGame", &T::triedInitializingGame, kRuntime);
    c.Method<&T::Start>("Start");
    c.Method<&T::Update>("Update");
    c.Method<&T::GetLanguageBySystemLanguage>("GetLanguageBySystemLanguage");
}
