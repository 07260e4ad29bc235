/*
 * Boots the game from the first scene, spread over frames. Start makes and initializes the camera,
 * then Update walks RunStep through its numbers. The steps form phases whose order matters: 0 to
 * 11 make objects from prefabs, 12 to 24 find managers, keep them in fields and initialize them,
 * 25 starts them updating, and 26 raises the loading screen and loads the starting level. Later
 * phases use the fields that earlier ones filled, so a step moved ahead of its source would work
 * on an unset reference.
 */
#include "Game/World/QZ_GameLoader.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/GameTrace.h"
#include "Game/Base/QZ_HudControl.h"
#include "Game/Base/QZ_LoadingScreen.h"
#include "Game/Base/QZ_MenuFlow.h"
#include "Game/Base/QZ_Profiler.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Game/World/QZ_ProfileManager.h"
#include "Game/World/QZ_ScreenManager.h"
#include "Game/World/SmallGameServices.h"
#include "ScriptAPI/Application.h"

using ScriptRuntime::Ref;

Ref<OrvexEngine::GameObject> InstantiatePersistently(const Ref<OrvexEngine::Object>& prefab)
{
    Ref<OrvexEngine::Object> made = OrvexEngine::Object::Instantiate(prefab, OrvexEngine::Vector3(0.0f, 0.0f, 0.0f),
                                                                     OrvexEngine::Quaternion::get_identity());
    OrvexEngine::Object::DontDestroyOnLoad(made);
    return ScriptRuntime::As<OrvexEngine::GameObject>(Ref<ScriptRuntime::Object>(made.Get()));
}

namespace
{
// Constant-initialized, so an installer running at start-up finds it ready.
QZ_GameLoader::StartHook gStartHook = nullptr;
} // namespace

// Keeps a single pointer, so a second call replaces the first hook and null removes it. Start
// reads it once, so a hook installed after that has no effect on that boot.
void QZ_GameLoader::InstallStartHook(StartHook hook)
{
    gStartHook = hook;
}

QZ_GameLoader::~QZ_GameLoader() = default;

// The camera is initialized and updated once here, before any boot step runs, so the managers and
// the hook meet a camera that is already set up. The screen manager is only made here; its
// Initialize waits for step 17.
void QZ_GameLoader::Start()
{
    loadStep = 0;
    InstantiatePersistently(gameCameraPrefab);
    InstantiatePersistently(screenManagerPrefab);
    gameCamera = Game::FindObject<QZ_GameCamera>();
    gameCamera->Initialize();
    gameCamera->UpdateCamera();
    if (gStartHook != nullptr)
        gStartHook(gameCamera->get_gameObject());
    GameTrace::Record("boot.Start");
}

void QZ_GameLoader::Update()
{
    // kBootSteps has to equal the number of cases in RunStep: 27 covers steps 0 to 26. A case
    // added at the end without raising it would never be reached.
    if (loadStep < kBootSteps)
    {
        GameTrace::Record("boot.step ", loadStep + 1);
        RunStep(loadStep);
    }
    // Reached only when RunStep returns. If a step raises, the count stays put, and the next frame
    // runs that same step again from its first line.
    loadStep++;
}

bool QZ_GameLoader::RunStep(int32_t step)
{
    switch (step)
    {
    case 0:
        InstantiatePersistently(textManagerPrefab);
        return true;
    case 1:
        InstantiatePersistently(audioManagerPrefab);
        return true;
    case 2:
        InstantiatePersistently(inputManagerPrefab);
        return true;
    case 3:
        InstantiatePersistently(socialNetworkManagerPrefab);
        return true;
    case 4:
        InstantiatePersistently(addsManagerPrefab);
        InstantiatePersistently(hudManagerPrefab);
        return true;
    case 5:
        InstantiatePersistently(menuManagerPrefab);
        return true;
    case 6:
        InstantiatePersistently(brushManagerPrefab);
        return true;
    case 7:
        InstantiatePersistently(physicsManagerPrefab);
        return true;
    case 8:
        InstantiatePersistently(profileManagerPrefab);
        return true;
    case 9:
        InstantiatePersistently(gameWorldManagerPrefab);
        return true;
    case 10:
        InstantiatePersistently(spriteAnimationPumpPrefab);
        return true;
    case 11:
        InstantiatePersistently(profilerPrefab);
        return true;
    // By now the prefabs of steps 0 to 11 are all instantiated, so an Initialize from here on can
    // look up a manager whose own turn comes later.
    case 12:
        textManager = Game::FindObject<QZ_TextManager>();
        textManager->Initialize();
        return true;
    case 13:
        audioManager = Game::FindObject<QZ_AudioManager>();
        audioManager->Initialize();
        return true;
    case 14:
        inputManager = Game::FindObject<QZ_InputManager>();
        inputManager->Initialize();
        return true;
    // No step instantiates a paintings camera from a prefab of its own, so one must already exist
    // by the time this lookup runs.
    case 15:
        paintingsCamera = Game::FindObject<QZ_PaintingsCamera>();
        paintingsCamera->Initialize();
        return true;
    case 16:
        socialNetworkManager = Game::FindObject<QZ_SocialNetworkManager>();
        socialNetworkManager->Initialize();
        return true;
    case 17:
        screenManager = Game::FindObject<QZ_ScreenManager>();
        screenManager->Initialize();
        return true;
    case 18:
        addsManager = Game::FindObject<QZ_AddsManager>();
        addsManager->Initialize();
        hudManager = Game::FindObject<QZ_HudControl>();
        hudManager->Initialize();
        return true;
    case 19:
        menuManager = Game::FindObject<QZ_MenuFlow>();
        menuManager->Initialize();
        return true;
    case 20:
        brushManager = Game::FindObject<QZ_BrushManager>();
        brushManager->Initialize();
        return true;
    case 21:
        physicsManager = Game::FindObject<QZ_PhysicsManager>();
        physicsManager->Initialize();
        return true;
    case 22:
        gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
        gameWorldManager->Initialize();
        return true;
    case 23:
        profileManager = Game::FindObject<QZ_ProfileManager>();
        profileManager->Initialize();
        return true;
    case 24:
        profiler = Game::FindObject<QZ_Profiler>();
        profiler->Initialize();
        return true;
    // Updating starts only after the last Initialize, so no manager is started while another still
    // waits for its setup. The calls go through the fields filled in steps 12 to 24.
    case 25:
        textManager->StartUpdating();
        audioManager->StartUpdating();
        inputManager->StartUpdating();
        socialNetworkManager->StartUpdating();
        screenManager->StartUpdating();
        hudManager->StartUpdating();
        menuManager->StartUpdating();
        brushManager->StartUpdating();
        physicsManager->StartUpdating();
        profileManager->StartUpdating();
        gameWorldManager->StartUpdating();
        profiler->StartUpdating();
        QZ_ConfigurationManager::GetInstance().UpdateResolution();
        return true;
    // Needs hudManager from step 18 and gameWorldManager from step 22. The screen is shown before
    // the load is requested, so it is up while the level loads in the background.
    case 26:
    {
        Ref<QZ_HudItem> loading =
            QZ_LoadingScreen::On(OrvexEngine::GameObject::Find(Game::Text(GameTexts::kLoadingScreen)));
        // On the HUD for good: placed over the view every frame, and never
        // switched off with the elements of a screen.
        hudManager->AddHudElement(Game::Text(GameTexts::kLoadingScreen));
        QZ_LoadingScreen& screen = Game::InterfaceOf<QZ_LoadingScreen>(loading);
        screen.Show(true, true);
        screen.ForceShow();
        GameTrace::Record("boot.LoadLevelAsync ", Game::Utf8(gameWorldManager->startingLevel));
        OrvexEngine::Application::LoadLevelAsync(gameWorldManager->startingLevel);
        return true;
    }
    default:
        return false;
    }
}

// Both macros use the member's own name as its script name: inputManagerPrefab becomes
// c.Field("inputManagerPrefab", &T::inputManagerPrefab, ...). Renaming a member therefore renames
// the registered field too.
#define QZ_REGISTER_PREFAB_FIELD(name) c.Field(#name, &T::name, GameRegistration::kLevelData);
#define QZ_REGISTER_PREFAB_FIELD_MANAGER(type, name) c.Field(#name, &T::name, GameRegistration::kRuntime);

ORVEX_SCRIPT_CLASS(QZ_GameLoader, GameRegistration::kModule, "", "QZ_GameLoader")
{
    using namespace GameRegistration;
    using T = QZ_GameLoader;
    // The header's lists drive both declaration and registration, so an entry added there is
    // registered here as well. loadStep is in neither list and needs its own line.
    QZ_MANAGER_PREFAB_FIELDS(QZ_REGISTER_PREFAB_FIELD)
    QZ_LOADER_FOUND_MANAGERS(QZ_REGISTER_PREFAB_FIELD_MANAGER)
    c.Field("loadStep", &T::loadStep, kRuntime);
    c.Method<&T::Start>("Start");
    c.Method<&T::Update>("Update");
}
