#include "Game/Hud/QZ_MenuManager.h"

#include "Game/Core/GameLookup.h"
#include "Game/Core/GameRegistration.h"
#include "Game/Core/GameTrace.h"
#include "Game/Core/QZ_GameWorldManager.h"
#include "Game/Core/QZ_ProfileManager.h"
#include "Game/Core/GameTexts.h"
#include "Game/Core/RateApp.h"
#include "Game/Hud/QZ_HudElement.h"
#include "Game/Hud/QZ_HudLoading.h"
#include "Game/Presentation/QZ_TextManager.h"

QZ_MenuManager::~QZ_MenuManager() = default;

void QZ_MenuManager::ScriptConstructor()
{
    defaultSelectLevelState = GameState::MainMenu;
}

void QZ_MenuManager::Initialize()
{
    QZ_Manager::Initialize();
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    m_RateApp = std::make_unique<RateApp>();
    Game::Present(m_RateApp).Initialize(gameWorldManager, Game::FindObject<QZ_ProfileManager>());
    GameTrace::Record("menu.Initialize");
}

bool QZ_MenuManager::IsMenuMode(GameState state)
{
    const int32_t s = int32_t(state);
    switch (s)
    {
    case 1:
    case 3:
    case 4:
    case 14:
    case 15:
    case 21:
    case 22:
    case 23:
    case 43:
    case 47:
    case 48:
        return false;
    default:
        return !(s >= 33 && s <= 39);
    }
}

bool QZ_MenuManager::IsPauseGameState(GameState state)
{
    switch (int32_t(state))
    {
    case 21:
    case 22:
    case 23:
    case 43:
    case 47:
    case 48:
        return true;
    default:
        return false;
    }
}

bool QZ_MenuManager::IsLoadingScreenActive()
{
    ScriptRuntime::Ref<OrvexEngine::GameObject> go =
        OrvexEngine::GameObject::Find(Game::Text(GameTexts::kLoadingScreen));
    if (!Game::Alive(go))
        return false;
    ScriptRuntime::Ref<QZ_HudLoading> loading = go->GetComponent<QZ_HudLoading>();
    return Game::Alive(loading) && !loading->IsHidden();
}

bool QZ_MenuManager::IsPlayingGameState() const
{
    return gameState == GameState::Playing || gameState == GameState::CutSceneStoryTelling;
}

void QZ_MenuManager::SetGameState(GameState state)
{
    const GameState previous = gameState;
    gameState = state;
    GameTrace::Record("menu.SetGameState ", int32_t(state));
    if (!gameWorldManager)
        gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    if ((state == GameState::Playing || state == GameState::Minigame) && previous == GameState::LoadingPlayMode)
        gameWorldManager->InitializeLevel(currentLevelNumber, false);
    else if (state == GameState::CutSceneStoryTelling && previous == GameState::LoadingCutSceneStoryTelling)
        gameWorldManager->InitializeLevel(currentLevelNumber, true);
    else if (IsMenuMode(state) && previous == GameState::LoadingMenuMode)
    {
        gameWorldManager->InitializeMenuMode();
        if (state == GameState::MainMenu)
            CheckPromptRateApplication();
    }
}

void QZ_MenuManager::SetCurrentLevelNumber(int32_t levelNumber)
{
    currentLevelNumber = levelNumber;
}

void QZ_MenuManager::ForceMainMenuOutSideVoid()
{
    GameTrace::Record("menu.ForceMainMenuOutSideVoid");
}

void QZ_MenuManager::StartingMenuForFirstTime()
{
    startingMenuForFirstTime = true;
    GameTrace::Record("menu.StartingMenuForFirstTime");
}

void QZ_MenuManager::InitializeLevel()
{
    GameTrace::Record("menu.InitializeLevel");
}

void QZ_MenuManager::CheckPromptRateApplication()
{
    Game::Present(m_RateApp).RateAppPetition();
}

ORVEX_SCRIPT_CLASS(QZ_MenuManager, GameRegistration::kModule, "", "QZ_MenuManager")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_MenuManager::ScriptConstructor);
    c.Field("gameState", &QZ_MenuManager::gameState, kRuntime);
    c.Field("defaultSelectLevelState", &QZ_MenuManager::defaultSelectLevelState, kLevelData);
    c.Field("currentLevelNumber", &QZ_MenuManager::currentLevelNumber, kRuntime);
    c.Field("startingMenuForFirstTime", &QZ_MenuManager::startingMenuForFirstTime, kRuntime);
    c.Field("gameWorldManager", &QZ_MenuManager::gameWorldManager, kRuntime);
    c.Method<&QZ_MenuManager::GetGameState>("GetGameState");
    c.Method<&QZ_MenuManager::SetGameState>("SetGameState");
    c.Method<&QZ_MenuManager::IsMenuMode>("IsMenuMode");
    c.Method<&QZ_MenuManager::IsPlayingGameState>("IsPlayingGameState");
    c.Method<&QZ_MenuManager::SetCurrentLevelNumber>("SetCurrentLevelNumber");
    c.Method<&QZ_MenuManager::ForceMainMenuOutSideVoid>("ForceMainMenuOutSideVoid");
    c.Method<&QZ_MenuManager::StartingMenuForFirstTime>("StartingMenuForFirstTime");
    c.Method<&QZ_MenuManager::InitializeLevel>("InitializeLevel");
    c.Method<&QZ_MenuManager::CheckPromptRateApplication>("CheckPromptRateApplication");
}
