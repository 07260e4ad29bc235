#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Game/Core/GameLookup.h"
#include "Game/Core/QZ_MiniGameController.h"
#include "Game/Hud/QZ_HudAchievements.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudText.h"
#include "Game/Terrain/TerrainTexts.h"
#include "Game/Hud/QZ_HudButtonLoadLevel.h"
#include "Game/Hud/QZ_HudButtonProfile.h"
#include "Game/Hud/QZ_HudMenuButtons.h"
#include "Game/Hud/QZ_HudMenuContentButtons.h"
#include "Game/Hud/QZ_HudLoading.h"
#include "Game/Hud/QZ_HudMenuBackgroundControllerMainMenu.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/SpriteKit/PackedSprite.h"
#include "Game/SpriteKit/Tests/SpriteKitTestScene.h"
#include "Game/Tests/HudTestContent.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/Tests/HudScene.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Platform/ScreenKeyboard.h"
#include "Runtime/Player/InputManager.h"
#include "ScriptAPI/Input.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

namespace MenuManagerTestsDetail
{
using GameTesting::GameWorld;
using ScriptRuntime::Ref;
namespace MT = MenuTexts;

// Every element the screens name that the scene lacks, as a plain element
// under the HUD object (the name box and the profile display profile buttons
// with their text child), and the main menu's background controller.
void MakeMenuElements(GameWorld& world, const std::set<std::string>& leaveOut)
{
    Ref<OrvexEngine::GameObject> hudObject = world.hud->get_gameObject();
    for (const std::string& name : MT::AllElementNames())
    {
        if (leaveOut.count(name) || OrvexEngine::GameObject::Find(Game::Text(name)))
            continue;
        if (name == MT::kNameBox || name == MT::kProfileDisplay)
        {
            Ref<OrvexEngine::GameObject> box = world.Make(name, hudObject);
            world.Add<QZ_HudButtonProfile>(box);
            world.Add<OrvexEngine::TextMesh>(world.Make(GameTexts::kHudTextChild, box));
        }
        else if (name == MT::kNameHint)
        {
            Ref<OrvexEngine::GameObject> hint = world.Make(name, hudObject);
            world.Add<QZ_HudText>(hint);
            world.Add<OrvexEngine::TextMesh>(world.Make(GameTexts::kHudTextChild, hint));
        }
        else
            world.MakeWith<QZ_HudElement>(name, hudObject);
    }
    world.MakeWith<QZ_HudMenuBackgroundControllerMainMenu>("MenuBackgrounds");
}

// A menu scene: every element the screens name, as a plain element under the
// HUD object (the name box a profile button with its text child, the name
// hint a text element), the main
// menu's background controller, and a selected profile with a name.
struct MenuScene
{
    explicit MenuScene(const std::set<std::string>& leaveOut = {})
    {
        MakeMenuElements(world, leaveOut);
        world.InitializeAndStart();
        world.menu->InitializeLevel();
        world.profile->Profile(0).isEmpty = false;
        world.profile->Profile(0).name = Game::Text("Ana");
        world.profile->SetSelectedProfile(0, false);
        baseline = OnHud();
        world.TakeTrace();
    }

    // The names on the HUD.
    std::set<std::string> OnHud() const
    {
        std::set<std::string> names;
        for (int32_t i = 0; i < world.hud->hudElements->Count(); i++)
            names.insert(Game::Utf8((*world.hud->hudElements)[i]->get_gameObject()->get_name()));
        return names;
    }
    // The names on the HUD that were not there when the scene started.
    std::set<std::string> Screen() const
    {
        std::set<std::string> shown;
        for (const std::string& name : OnHud())
            if (!baseline.count(name))
                shown.insert(name);
        return shown;
    }
    Ref<QZ_HudElement> E(const std::string& name) const { return world.hud->GetHudElement(Game::Text(name)); }
    std::vector<std::string> MenuTrace()
    {
        std::vector<std::string> lines;
        for (const std::string& line : world.TakeTrace())
            if (line.rfind("menu.", 0) == 0 || line.rfind("world.LoadLevel", 0) == 0)
                lines.push_back(line);
        return lines;
    }
    void SetLevels(int32_t level, int32_t last)
    {
        world.profile->Profile(0).level = level;
        world.profile->Profile(0).lastLevelPlayed = last;
    }
    // The state is forced without running handlers (a start point of a test).
    void Force(GameState s) { world.menu->currentGameState = s; }

    GameWorld world{false};
    std::set<std::string> baseline;
};

// The device's keyboard as the shell keeps it: the test types, finishes or cancels.
struct MenuTestKeyboard
{
    std::string text;
    bool active = false, done = false, canceled = false;
    int shows = 0;
};
MenuTestKeyboard gMenuKeyboard;

struct ScopedMenuKeyboard
{
    ScopedMenuKeyboard()
    {
        gMenuKeyboard = {};
        ScreenKeyboardHooks hooks;
        hooks.show = [](int, bool, bool, bool, bool, const char* text, const char*)
        {
            gMenuKeyboard.shows++;
            gMenuKeyboard.active = true;
            gMenuKeyboard.done = gMenuKeyboard.canceled = false;
            gMenuKeyboard.text = text ? text : "";
        };
        hooks.hide = [] { gMenuKeyboard.active = false; };
        hooks.setText = [](const char* utf8) { gMenuKeyboard.text = utf8 ? utf8 : ""; };
        hooks.getText = [] { return gMenuKeyboard.text; };
        hooks.isActive = [] { return gMenuKeyboard.active; };
        hooks.isDone = [] { return gMenuKeyboard.done; };
        hooks.wasCanceled = [] { return gMenuKeyboard.canceled; };
        SetScreenKeyboardHooks(hooks);
    }
    ~ScopedMenuKeyboard() { SetScreenKeyboardHooks(ScreenKeyboardHooks()); }
};

std::set<std::string> Names(std::initializer_list<std::string> names)
{
    return std::set<std::string>(names);
}

std::string NameOf(const Ref<QZ_HudElement>& element)
{
    return element ? Game::Utf8(element->get_gameObject()->get_name()) : "none";
}

// A minigame that does with Escape what every minigame's keys do: the back key.
class EscapeForwardingMinigame : public QZ_MiniGameController
{
    ORVEX_SCRIPT_OBJECT(EscapeForwardingMinigame, QZ_MiniGameController)
public:
    void ProcessKeyboardInput() override
    {
        if (OrvexEngine::Input::GetKeyDown(OrvexEngine::KeyCode::Escape))
            Game::FindObject<QZ_MenuManager>()->OnESCAction();
    }
};

// One input frame with the key held (pressed when it was up the frame before).
void EscapeFrame(GameWorld& world, OrvexEngine::KeyCode key = OrvexEngine::KeyCode::Escape)
{
    InputManager& keys = ScriptAPITesting::ManagerInSlot<InputManager>(kInputManager);
    keys.InputEndFrame();
    if (!keys.GetKey(int(key)))
        keys.SetKeyState(int(key), true);
    keys.ProcessInput();
    world.input->UpdateInput();
}

void ReleaseEscape(OrvexEngine::KeyCode key = OrvexEngine::KeyCode::Escape)
{
    InputManager& keys = ScriptAPITesting::ManagerInSlot<InputManager>(kInputManager);
    keys.SetKeyState(int(key), false);
    keys.InputEndFrame();
    keys.ProcessInput();
}
} // namespace MenuManagerTestsDetail

ORVEX_SCRIPT_CLASS(MenuManagerTestsDetail::EscapeForwardingMinigame, "Assembly-CSharp.dll", "",
                   "MenuManagerTestsEscapeForwardingMinigame")
{
}

using namespace MenuManagerTestsDetail;

TEST(QZ_MenuManagerTests, MenuModeAndPauseSetsOverEveryValue)
{
    const std::set<int> notMenu = {1, 3, 4, 14, 15, 21, 22, 23, 33, 34, 35, 36, 37, 38, 39, 43, 47, 48};
    const std::set<int> pause = {4, 21, 22, 23, 26, 34, 35, 36, 37, 38, 39, 40, 43, 47, 48};
    for (int v = -1; v <= 52; v++)
    {
        EXPECT_EQ(QZ_MenuManager::IsMenuMode(GameState(v)), notMenu.count(v) == 0) << v;
        EXPECT_EQ(QZ_MenuManager::IsPauseGameState(GameState(v)), pause.count(v) == 1) << v;
    }
}

TEST(QZ_MenuManagerTests, EndRunsBeforeStartAndTheVoidTransitionsAreOnlyOnTheirLists)
{
    struct Case
    {
        GameState from, to;
        std::vector<std::string> trace;
    };
    const std::vector<Case> cases = {
        {GameState::MainMenu,
         GameState::SettingsMenu,
         {"menu.SetGameState 6", "menu.End 5 -> 6", "menu.SetGameState 6", "menu.End 31 -> 6", "menu.Start 31 -> 6"}},
        {GameState::SettingsMenu,
         GameState::MainMenu,
         {"menu.SetGameState 5", "menu.End 6 -> 5", "menu.SetGameState 5", "menu.End 32 -> 5", "menu.Start 32 -> 5"}},
        {GameState::MainMenu,
         GameState::SelectControlsFirstTime,
         {"menu.SetGameState 24", "menu.End 5 -> 24", "menu.SetGameState 24", "menu.End 31 -> 24",
          "menu.Start 31 -> 24"}},
        // Entered through the transition, but not left through it.
        {GameState::SelectControlsFirstTime,
         GameState::MainMenu,
         {"menu.SetGameState 5", "menu.End 24 -> 5", "menu.Start 24 -> 5"}},
        {GameState::SelectLanguageFirstTime,
         GameState::MainMenu,
         {"menu.SetGameState 5", "menu.End 25 -> 5", "menu.SetGameState 5", "menu.End 32 -> 5", "menu.Start 32 -> 5"}},
        {GameState::MainMenu,
         GameState::SelectLevelMenuWorld01,
         {"menu.SetGameState 7", "menu.End 5 -> 7", "menu.Start 5 -> 7"}},
    };
    for (const Case& c : cases)
    {
        MenuScene scene;
        scene.SetLevels(101, 101);
        scene.Force(c.from);
        scene.world.menu->SetGameState(c.to);
        std::vector<std::string> trace;
        for (const std::string& line : scene.MenuTrace())
            if (line.rfind("menu.SetGameState", 0) == 0 || line.rfind("menu.End", 0) == 0 ||
                line.rfind("menu.Start", 0) == 0)
                trace.push_back(line);
        EXPECT_EQ(trace, c.trace) << int(c.from) << " -> " << int(c.to);
        EXPECT_EQ(scene.world.menu->GetGameState(), c.to);
        // Setting the state in force runs nothing.
        scene.world.menu->SetGameState(c.to);
        EXPECT_TRUE(scene.MenuTrace().empty());
    }
}

TEST(QZ_MenuManagerTests, APauseChainKeepsTheFirstStateAndTheWorldPausedOnce)
{
    MenuScene scene;
    QZ_MenuManager& m = *scene.world.menu;
    scene.Force(GameState::Playing);
    m.SetGameState(GameState::PauseMainMenu);
    EXPECT_TRUE(scene.world.world->IsPaused());
    m.SetGameState(GameState::PauseSettingsMenu);
    m.SetGameState(GameState::PauseQualityOptions);
    EXPECT_EQ(m.GetGameStateBeforePause(), GameState::Playing);
    // A disconnected pad remembers the pause screen; the pause keeps its older state.
    m.SetGameState(GameState::PauseDisconnectedPad);
    EXPECT_EQ(m.gameStateBeforeDisconnectedPad, GameState::PauseQualityOptions);
    EXPECT_EQ(m.GetGameStateBeforePause(), GameState::Playing);
    // A controller is connected (always, here): the next frame goes back.
    m.Update();
    EXPECT_EQ(m.GetGameState(), GameState::PauseQualityOptions);
    EXPECT_TRUE(scene.world.world->IsPaused());
    m.SetGameStateBeforePause();
    EXPECT_EQ(m.GetGameState(), GameState::Playing);
    EXPECT_FALSE(scene.world.world->IsPaused());
}

TEST(QZ_MenuManagerTests, TheDefaultLevelPageFollowsTheProfile)
{
    struct Case
    {
        int32_t level, last;
        bool challenge;
        std::vector<GameEvent> events;
        GameState page;
        int32_t lastAfter;
    };
    using E = GameEvent;
    const std::vector<Case> cases = {
        {0, 0, false, {}, GameState::MainMenu, 0},
        {101, 101, false, {}, GameState::SelectLevelMenuWorld01, 101},
        {206, 203, false, {}, GameState::SelectLevelMenuWorld02, 203},
        {399, 301, false, {}, GameState::SelectLevelMenuWorld03, 301},
        {401, 401, false, {}, GameState::SelectLevelMenuWorld04, 401},
        {650, 502, false, {}, GameState::SelectLevelMenuWorld05, 502},
        // Challenge: the first run starts on world 1; the profile's level stays.
        {503, 305, true, {}, GameState::SelectLevelMenuWorld01, 101},
        {503, 305, true, {E::AutoActivateChallengeModeAnimationDone}, GameState::SelectLevelMenuWorld03, 305},
        {500, 305, true, {E::AutoActivateChallengeModeAnimationDone}, GameState::SelectLevelMenuWorld05, 305},
        {508,
         203,
         false,
         {E::GameCleared, E::AutoActivateChallengeModeAnimationDone},
         GameState::SelectLevelMenuWorld02,
         203},
        // Only the last level is left in challenge mode.
        {508,
         203,
         true,
         {E::AutoActivateChallengeModeAnimationDone, E::ClearedAllLevelsInChallengeModeExceptLast},
         GameState::SelectLevelMenuWorld05,
         203},
        {508,
         203,
         true,
         {E::AutoActivateChallengeModeAnimationDone, E::ClearedAllLevelsInChallengeModeExceptLast,
          E::GameClearedInChallengeMode},
         GameState::SelectLevelMenuWorld02,
         203},
    };
    for (const Case& c : cases)
    {
        MenuScene scene;
        scene.SetLevels(c.level, c.last);
        scene.world.world->SetChallengeModeActivated(c.challenge);
        for (GameEvent e : c.events)
            scene.world.profile->SetGameEventHappened(e);
        EXPECT_EQ(scene.world.menu->GetDefaultSelectLevelState(), c.page) << c.level << " " << c.challenge;
        EXPECT_EQ(scene.world.profile->GetSelectedProfileLastLevelPlayed(), c.lastAfter) << c.level;
        EXPECT_EQ(scene.world.profile->GetSelectedProfileLevel(), c.level) << "the profile's level never falls";
    }
}

TEST(QZ_MenuManagerTests, TheDefaultPageBelowTheFirstWorldLoadsTheMainSceneAndChangesNothing)
{
    for (GameState from : {GameState::MainMenu, GameState::SelectProfileMenu})
    {
        MenuScene scene;
        scene.SetLevels(0, 0);
        scene.Force(from);
        const std::set<std::string> before = scene.OnHud();
        scene.world.menu->SetGameState(GameState::SelectLevelDefault);
        EXPECT_EQ(scene.world.menu->GetGameState(), from);
        EXPECT_EQ(Game::Utf8(scene.world.world->loadLevelName), MT::kMainMenuLevel);
        EXPECT_EQ(scene.OnHud(), before);
        EXPECT_FALSE(scene.world.world->IsPaused());
    }
}

TEST(QZ_MenuManagerTests, AValueOutsideTheEnumerationIsRefusedWithALogLine)
{
    MenuScene scene;
    scene.Force(GameState::MainMenu);
    ScriptLogCapture log;
    for (int v : {-1, 27, 44, 50})
        scene.world.menu->SetGameState(GameState(v));
    EXPECT_EQ(scene.world.menu->GetGameState(), GameState::MainMenu);
    const std::vector<std::string> lines = log.Take();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[1].find("27 is no game state"), std::string::npos) << lines[1];
}

TEST(QZ_MenuManagerTests, TheBackAndPauseKeysFollowTheirTables)
{
    struct Case
    {
        GameState from;
        bool pauseKey;
        GameState to;
    };
    using S = GameState;
    const std::vector<Case> cases = {
        {S::KeyboardInputProfileName, false, S::SelectProfileMenu},
        {S::DeleteProfileConfirmation, false, S::SelectProfileMenu},
        {S::KeyboardInputProfileNameFirstTime, false, S::MainMenu},
        {S::SettingsMenu, false, S::MainMenu},
        {S::SelectProfileMenu, false, S::MainMenu},
        {S::ExtrasMenu, false, S::MainMenu},
        {S::SelectControlsFirstTime, false, S::MainMenu},
        {S::PauseSettingsMenu, false, S::PauseMainMenu},
        {S::PauseConfirmBackToMainMenu, false, S::PauseMainMenu},
        {S::PauseConfirmResetLevel, false, S::PauseMainMenu},
        {S::PauseHudPaletteConfirmResetLevel, false, S::Playing},
        {S::ConfirmMinigameBackToMainMenu, false, S::MinigameFinish},
        {S::ConfirmMinigameResetLevel, false, S::MinigameFinish},
        {S::MinigamePause, false, S::Minigame},
        // A minigame's back key pauses it, as the pause key does.
        {S::Minigame, false, S::MinigamePause},
        {S::ConfirmPauseMinigameBackToMainMenu, false, S::MinigamePause},
        {S::ConfirmPauseMinigameResetLevel, false, S::MinigamePause},
        {S::PauseMinigameSettingsMenu, false, S::MinigamePause},
        {S::QualityOptions, false, S::SettingsMenu},
        {S::SelectLanguage, false, S::SettingsMenu},
        {S::PauseQualityOptions, false, S::PauseSettingsMenu},
        {S::SelectLanguagePause, false, S::PauseSettingsMenu},
        {S::MainMenu, false, S::MainMenu},
        {S::Playing, false, S::Playing},
        // The pause key: play pauses, the pause screens resume the state before.
        {S::Playing, true, S::PauseMainMenu},
        {S::PauseMainMenu, true, S::Playing},
        {S::PauseQualityOptions, true, S::Playing},
        {S::SelectLanguagePause, true, S::Playing},
        {S::PauseHudPaletteConfirmResetLevel, true, S::Playing},
        {S::Minigame, true, S::MinigamePause},
        {S::MainMenu, true, S::MainMenu},
        {S::PauseConfirmBackToMainMenu, true, S::Playing},
    };
    for (const Case& c : cases)
    {
        MenuScene scene;
        scene.SetLevels(101, 101);
        scene.world.loading->ForceHide(); // clear
        scene.world.input->EnableControl();
        scene.Force(c.from);
        scene.world.menu->gameStateBeforePause = S::Playing;
        if (c.pauseKey)
            scene.world.menu->OnPauseButtonAction();
        else
            scene.world.menu->OnESCAction();
        EXPECT_EQ(scene.world.menu->GetGameState(), c.to) << int(c.from) << (c.pauseKey ? " pause" : " back");
    }
}

TEST(QZ_MenuManagerTests, EscapeOnAMinigamesPauseOptionsAndQuestionsGoesBackAsTheBackKeyDoes)
{
    // The minigame reads Escape only while it runs; over its paused screens
    // the press must still go back, once per press, and the press that
    // paused the game must not resume it in the same frame.
    using S = GameState;
    struct Case
    {
        S from, pressed, held;
    };
    const Case cases[] = {
        {S::Minigame, S::MinigamePause, S::MinigamePause},
        {S::MinigamePause, S::Minigame, S::Minigame},
        {S::PauseMinigameSettingsMenu, S::MinigamePause, S::MinigamePause},
        {S::ConfirmPauseMinigameBackToMainMenu, S::MinigamePause, S::MinigamePause},
        {S::ConfirmPauseMinigameResetLevel, S::MinigamePause, S::MinigamePause},
        {S::ConfirmMinigameBackToMainMenu, S::MinigameFinish, S::MinigameFinish},
        {S::ConfirmMinigameResetLevel, S::MinigameFinish, S::MinigameFinish},
        {S::MinigameFinish, S::MinigameFinish, S::MinigameFinish},
    };
    for (const Case& c : cases)
    {
        MenuScene scene;
        scene.world.loading->ForceHide(); // clear
        scene.world.input->Reset();
        scene.world.input->minigameController = scene.world.MakeWith<EscapeForwardingMinigame>("Minigame");
        scene.Force(c.from);
        scene.world.menu->gameStateBeforePause = S::Minigame;
        EscapeFrame(scene.world);
        EXPECT_EQ(scene.world.menu->GetGameState(), c.pressed) << int(c.from) << " pressed";
        EscapeFrame(scene.world);
        EXPECT_EQ(scene.world.menu->GetGameState(), c.held) << int(c.from) << " held on";
        ReleaseEscape();
    }
}

TEST(QZ_MenuManagerTests, EscapeLeavesThePauseAndGoesBackOnTheMenusOncePerPress)
{
    // Escape, or a controller's pause button, in the level's pause resumes
    // as its play button does; on the screens over the pause and on the menus
    // it goes back as their back arrows do. A held key does nothing more.
    using S = GameState;
    using K = OrvexEngine::KeyCode;
    struct Case
    {
        S from;
        K key;
        S pressed, held;
    };
    const Case cases[] = {
        {S::PauseMainMenu, K::Escape, S::Playing, S::Playing},
        {S::PauseMainMenu, K::JoystickButton0, S::Playing, S::Playing},
        {S::PauseSettingsMenu, K::Escape, S::PauseMainMenu, S::PauseMainMenu},
        {S::PauseConfirmBackToMainMenu, K::Escape, S::PauseMainMenu, S::PauseMainMenu},
        {S::PauseConfirmResetLevel, K::JoystickButton0, S::PauseMainMenu, S::PauseMainMenu},
        {S::PauseQualityOptions, K::Escape, S::PauseSettingsMenu, S::PauseSettingsMenu},
        {S::SelectLanguagePause, K::Escape, S::PauseSettingsMenu, S::PauseSettingsMenu},
        {S::SettingsMenu, K::Escape, S::MainMenu, S::MainMenu},
        {S::QualityOptions, K::Escape, S::SettingsMenu, S::SettingsMenu},
        {S::ExtrasMenu, K::Escape, S::MainMenu, S::MainMenu},
        {S::SelectProfileMenu, K::JoystickButton0, S::MainMenu, S::MainMenu},
        {S::SelectControlsFirstTime, K::Escape, S::MainMenu, S::MainMenu},
        {S::MainMenu, K::Escape, S::MainMenu, S::MainMenu},
        // The pad's button pauses play and a minigame, which read only Escape.
        {S::Minigame, K::JoystickButton0, S::MinigamePause, S::MinigamePause},
    };
    for (const Case& c : cases)
    {
        MenuScene scene;
        scene.SetLevels(101, 101);
        scene.world.loading->ForceHide(); // clear
        scene.world.input->Reset();
        scene.Force(c.from);
        scene.world.menu->gameStateBeforePause = c.from == S::Minigame ? S::Minigame : S::Playing;
        EscapeFrame(scene.world, c.key);
        EXPECT_EQ(scene.world.menu->GetGameState(), c.pressed) << int(c.from) << " pressed";
        EscapeFrame(scene.world, c.key);
        EXPECT_EQ(scene.world.menu->GetGameState(), c.held) << int(c.from) << " held on";
        ReleaseEscape(c.key);
    }
}

TEST(QZ_MenuManagerTests, ThePaletteHeldBackByTheColourTaleComesBackInTheNextScene)
{
    // The colour tale holds the palette back; the level after it (and the
    // level started again there) must show the palette of a player with paint.
    MenuScene scene;
    scene.SetLevels(101, 101);
    scene.world.MakeWith<QZ_HudElement>(TerrainTexts::kHudTerrainPainter)->Initialize();
    scene.world.profile->SetGameEventHappened(GameEvent::GetGreenColor);
    scene.world.menu->SetDoNotAddPalette(true);
    scene.Force(GameState::LoadingPlayMode);
    scene.world.menu->SetGameState(GameState::Playing);
    EXPECT_FALSE(scene.world.hud->HasHudElement(Game::Text(TerrainTexts::kHudTerrainPainter)))
        << "the tale's own scene shows no palette";
    scene.Force(GameState::LoadingPlayMode);
    scene.world.menu->InitializeLevel();
    scene.world.menu->SetGameState(GameState::Playing);
    EXPECT_TRUE(scene.world.hud->HasHudElement(Game::Text(TerrainTexts::kHudTerrainPainter)))
        << "the next scene left the palette held back";
}

TEST(QZ_MenuManagerTests, EachScreenPutsUpItsElementsAndTakesThemAllDownAgain)
{
    using S = GameState;
    struct Case
    {
        S from, state;
        std::set<std::string> elements;
    };
    std::set<std::string> settings = {MT::kSettings1, MT::kSettingsControls[0], MT::kSettingsControls[1],
                                      MT::kSettingsControls[2]};
    for (const char* name : MT::kSettings2To6)
        settings.insert(name);
    auto with = [](std::set<std::string> a, std::initializer_list<std::string> more)
    {
        a.insert(more);
        return a;
    };
    std::set<std::string> languages = {MT::kLanguageFrame};
    for (int i = 0; i < 13; i++)
        if (i != MT::kInternetButton)
            languages.insert(MT::kLanguageButtons[i]);
    std::set<std::string> world2 = {MT::kChallengeMode,       MT::kLowerLeft,          MT::kSelectLevelBack[1],
                                    MT::kSelectLevelLabel[1], MT::kSelectLevelPage[1], MT::kSelectLevelPrevious[1],
                                    MT::kSelectLevelPaintings};
    for (int k = 1; k <= 8; k++)
        world2.insert(QZ_MenuManager::LevelButtonName(200 + k));
    std::set<std::string> quality(std::begin(MT::kQualityElements), std::end(MT::kQualityElements));
    std::set<std::string> finish(std::begin(MT::kMinigameFinish), std::end(MT::kMinigameFinish));
    const std::vector<Case> cases = {
        {S::NotInitialized, S::MainMenu,
         Names({MT::kMenuFrame, MT::kMainMenu[0], MT::kMainMenu[1], MT::kMainMenu[2], MT::kMainMenu[3],
                MT::kMainMenu[4], MT::kMainMenu[5], MT::kMainMenu[6], MT::kMainMenu[7], MT::kMainMenuBackground,
                MT::kMainMenuBanner})},
        {S::MainMenu, S::SelectProfileMenu,
         Names({MT::kProfiles[0], MT::kProfiles[1], MT::kProfiles[2], MT::kProfiles[3], MT::kProfiles[4],
                MT::kMenuFrame})},
        {S::SelectProfileMenu, S::KeyboardInputProfileName, Names({MT::kNameBox, MT::kMenuFrame, MT::kNameHint})},
        {S::SelectProfileMenu, S::DeleteProfileConfirmation,
         Names({MT::kProfileDisplay, MT::kDeleteConfirm[0], MT::kDeleteConfirm[1], MT::kDeleteConfirm[2],
                MT::kDeleteConfirm[3], MT::kMenuFrame})},
        {S::MainMenu, S::ExtrasMenu,
         Names({MT::kExtrasTitle, MT::kExtrasBack, MT::kMinigameButtons[0], MT::kMinigameButtons[1],
                MT::kMinigameButtons[2], MT::kMinigameButtons[3], MT::kMinigameButtons[4], MT::kMenuFrame,
                MT::kExtrasLabels[0], MT::kExtrasGallery})},
        {S::ExtrasMenu, S::ArtGallery,
         with(
             Names({MT::kExtrasBack, MT::kMenuFrame, MT::kGalleryPanel, MT::kExtrasTitle, MT::kGalleryNext,
                    MT::kGalleryLowResolution, MT::kGalleryFurther[0], MT::kGalleryFurther[1], MT::kGalleryFurther[2]}),
             {MT::kGallerySlots[0], MT::kGallerySlots[1], MT::kGallerySlots[2], MT::kGallerySlots[3],
              MT::kGallerySlots[4], MT::kGallerySlots[5]})},
        {S::MainMenu, S::Achievements,
         Names({MT::kMenuFrame, GameTexts::kAchievementsBack, MT::kAchievementsElements[0],
                MT::kAchievementsElements[1], MT::kAchievementsElements[2]})},
        {S::MainMenu, S::SettingsMenu, with(settings, {MT::kSettingsBack[0], MT::kMenuFrame})},
        {S::PauseMainMenu, S::PauseSettingsMenu, with(settings, {MT::kSettingsBack[1], MT::kPauseFrame})},
        {S::MinigamePause, S::PauseMinigameSettingsMenu, with(settings, {MT::kSettingsBack[2], MT::kPauseFrame})},
        {S::SettingsMenu, S::SelectLanguage, with(languages, {MT::kLanguageBack[0], MT::kMenuFrame})},
        {S::PauseSettingsMenu, S::SelectLanguagePause, with(languages, {MT::kLanguageBack[1], MT::kPauseFrame})},
        {S::MainMenu, S::SelectLanguageFirstTime, with(languages, {MT::kMenuFrame})},
        {S::SettingsMenu, S::QualityOptions, with(quality, {MT::kQualityBack[0], MT::kMenuFrame})},
        {S::PauseSettingsMenu, S::PauseQualityOptions, with(quality, {MT::kQualityBack[1], MT::kPauseFrame})},
        {S::MainMenu, S::SelectControlsFirstTime,
         Names({MT::kControlsFirstTime[0], MT::kControlsFirstTime[1], MT::kControlsFirstTime[2],
                MT::kControlsFirstTime[3], MT::kControlsFirstTime[4], MT::kControlsFirstTime[5], MT::kMenuFrame})},
        {S::MainMenu, S::SelectLevelMenuWorld02, world2},
        {S::LoadingPlayMode, S::Playing, Names({MT::kHudPause, GameTexts::kHudJump, GameTexts::kHudSlider})},
        {S::Playing, S::PauseMainMenu,
         Names({MT::kPauseMenu[0], MT::kPauseMenu[1], MT::kPauseMenu[2], MT::kPauseMenu[3], MT::kPauseFrame})},
        {S::PauseMainMenu, S::PauseConfirmBackToMainMenu,
         Names({MT::kPauseConfirmMainMenu[0], MT::kPauseConfirmMainMenu[1], MT::kPauseConfirmMainMenu[2],
                MT::kPauseConfirmMainMenu[3], MT::kPauseFrame})},
        {S::PauseMainMenu, S::PauseConfirmResetLevel,
         Names({MT::kPauseConfirmReset[0], MT::kResetButton, MT::kResetText, MT::kPauseConfirmReset[1],
                MT::kPauseFrame})},
        {S::Playing, S::PauseHudPaletteConfirmResetLevel,
         Names({MT::kPaletteConfirmReset[0], MT::kResetButton, MT::kResetText, MT::kPaletteConfirmReset[1],
                MT::kPauseFrame})},
        {S::Playing, S::PauseDisconnectedPad, Names({MT::kPauseFrame})},
        {S::Minigame, S::MinigameFinish, finish},
        {S::Minigame, S::MinigamePause,
         Names({MT::kMinigameScreens[2][0], MT::kMinigameScreens[2][1], MT::kMinigameScreens[2][2],
                MT::kMinigameScreens[2][3], MT::kPauseFrame})},
        {S::MinigameFinish, S::ConfirmMinigameResetLevel,
         Names({MT::kMinigameScreens[1][0], MT::kMinigameScreens[1][1], MT::kMinigameScreens[1][2],
                MT::kMinigameScreens[1][3], MT::kPauseFrame})},
        {S::MainMenu, S::AddsScreen, Names({MT::kMenuFrame})},
    };
    for (const Case& c : cases)
    {
        MenuScene scene;
        scene.SetLevels(206, 203);
        scene.Force(c.from);
        scene.world.menu->SetGameState(c.state);
        ASSERT_EQ(scene.world.menu->GetGameState(), c.state);
        EXPECT_EQ(scene.Screen(), c.elements) << "screen " << int(c.state);
        scene.world.menu->SetGameState(GameState::NotInitialized);
        EXPECT_EQ(scene.Screen(), std::set<std::string>()) << "left on the HUD by " << int(c.state);
    }
}

// The achievements screen entered from the main menu opens on page 1 with
// no way back a page, and comes back the same after leaving it on page 3.
TEST(QZ_MenuManagerTests, TheAchievementsScreenOpensOnItsFirstPageWithoutThePreviousPageButton)
{
    MenuScene scene({MT::kAchievementsElements[0], MT::kAchievementsElements[1], MT::kAchievementsElements[2],
                     GameTexts::kAchievementsBack});
    Ref<QZ_HudAchievementsManager> screen =
        HudTestContent::MakeAchievementsScreen(scene.world, scene.world.hud->get_gameObject());
    auto onHud = [&](const char* name) { return scene.world.hud->HasHudElement(Game::Text(name)); };
    for (int visit = 0; visit < 2; visit++)
    {
        scene.Force(GameState::MainMenu);
        scene.world.menu->SetGameState(GameState::Achievements);
        const std::string what = "visit " + std::to_string(visit);
        ASSERT_TRUE(onHud("HudAchievementsScreen")) << what;
        EXPECT_EQ(1, screen->currentPage) << what;
        EXPECT_FALSE(onHud(GameTexts::kAchievementsPrevious)) << what;
        EXPECT_TRUE(onHud(GameTexts::kAchievementsNext)) << what;
        EXPECT_TRUE(onHud(GameTexts::kAchievementsBack)) << what;
        screen->SetPage(3);
        EXPECT_TRUE(onHud(GameTexts::kAchievementsPrevious)) << what;
        scene.world.menu->SetGameState(GameState::MainMenu);
        EXPECT_FALSE(onHud(GameTexts::kAchievementsPrevious)) << what;
        EXPECT_FALSE(onHud("HudAchievementsScreen")) << what;
    }
}

TEST(QZ_MenuManagerTests, TheMainMenuColumnSkipsTheExtrasUntilSomethingIsUnlocked)
{
    for (bool unlocked : {false, true})
    {
        MenuScene scene;
        if (unlocked)
            scene.world.world->SetUnlockedMinigameHappened(UnlockedMinigames::HasUnlockedMinigame1);
        scene.Force(GameState::NotInitialized);
        scene.world.menu->SetGameState(GameState::MainMenu);
        const char* const* e = MT::kMainMenu;
        EXPECT_EQ(NameOf(scene.E(e[2])->mDownHudElement), unlocked ? e[7] : e[6]);
        EXPECT_EQ(NameOf(scene.E(e[6])->mUpHudElement), unlocked ? e[7] : e[2]);
        // A usable profile: the column leads right to the profile bar.
        EXPECT_EQ(NameOf(scene.E(e[0])->mRightHudElement), e[5]);
        EXPECT_EQ(NameOf(scene.E(e[6])->mDownHudElement), e[5]);
        EXPECT_EQ(NameOf(scene.E(e[5])->mUpHudElement), e[6]);
    }
}

TEST(QZ_MenuManagerTests, ALevelPageLinksItsButtonsByTheProfilesProgress)
{
    struct Case
    {
        GameState page;
        int32_t highest;
        std::string backNeighbour;
        std::string lastRowRight;
    };
    using S = GameState;
    const std::vector<Case> cases = {
        {S::SelectLevelMenuWorld01, 100, MT::kSelectLevelBack[0], MT::kSelectLevelBack[0]},
        {S::SelectLevelMenuWorld01, 204, "HudLevel109", MT::kSelectLevelNext[0]},
        {S::SelectLevelMenuWorld02, 206, "HudLevel206", MT::kSelectLevelBack[1]},
        {S::SelectLevelMenuWorld04, 650, "HudLevel408", MT::kSelectLevelNext[3]},
        {S::SelectLevelMenuWorld05, 650, "HudLevel508", MT::kSelectLevelBack[4]},
    };
    for (const Case& c : cases)
    {
        MenuScene scene;
        scene.SetLevels(c.highest, 101);
        scene.Force(S::MainMenu);
        scene.world.menu->SetGameState(c.page);
        const int page = c.page == S::SelectLevelMenuWorld01 ? 0 : int(c.page) - 16;
        const int32_t world = (page + 1) * 100;
        Ref<QZ_HudElement> back = scene.E(MT::kSelectLevelBack[page]);
        ASSERT_TRUE(back);
        EXPECT_EQ(NameOf(back->mLeftHudElement), c.backNeighbour) << c.highest;
        EXPECT_EQ(NameOf(back->mUpHudElement), c.backNeighbour) << c.highest;
        const int last = MT::kLevelsPerWorld[page];
        EXPECT_EQ(NameOf(scene.E(QZ_MenuManager::LevelButtonName(world + last))->mRightHudElement), c.lastRowRight);
        EXPECT_EQ(scene.world.menu->mLastLevelSelector, world);
    }
    // Moving between pages keeps the last page; leaving the selection clears it.
    MenuScene scene;
    scene.SetLevels(650, 101);
    scene.Force(S::MainMenu);
    scene.world.menu->SetGameState(S::SelectLevelMenuWorld03);
    scene.world.menu->SetGameState(S::SelectLevelMenuWorld04);
    EXPECT_EQ(scene.world.menu->mLastLevelSelector, 400);
    scene.world.menu->SetGameState(S::MainMenu);
    EXPECT_EQ(scene.world.menu->mLastLevelSelector, 0);
}

// A world of six levels on a page with room for nine: the page shows the six
// in two rows of three and links them as such, the back button beside the
// furthest level reached and no way right into the missing buttons.
TEST(QZ_MenuManagerTests, ALevelPageShowsOnlyTheLevelsItsWorldHas)
{
    using S = GameState;
    const std::string L[7] = {"",
                              QZ_MenuManager::LevelButtonName(101),
                              QZ_MenuManager::LevelButtonName(102),
                              QZ_MenuManager::LevelButtonName(103),
                              QZ_MenuManager::LevelButtonName(104),
                              QZ_MenuManager::LevelButtonName(105),
                              QZ_MenuManager::LevelButtonName(106)};
    const struct
    {
        int32_t highest;
        std::string backNeighbour;
    } cases[] = {{100, MT::kSelectLevelBack[0]}, {104, L[4]}, {160, L[6]}};
    for (const auto& c : cases)
    {
        MenuScene scene({QZ_MenuManager::LevelButtonName(107), QZ_MenuManager::LevelButtonName(108),
                         QZ_MenuManager::LevelButtonName(109)});
        scene.SetLevels(c.highest, 101);
        scene.Force(S::MainMenu);
        scene.world.menu->SetGameState(S::SelectLevelMenuWorld01);
        std::set<std::string> levels;
        for (const std::string& name : scene.Screen())
            if (name.rfind(MT::kLevelButtonPrefix, 0) == 0)
                levels.insert(name);
        EXPECT_EQ(levels, std::set<std::string>(L + 1, L + 7)) << c.highest;
        const char* back = MT::kSelectLevelBack[0];
        EXPECT_EQ(NameOf(scene.E(back)->mLeftHudElement), c.backNeighbour) << c.highest;
        // Each row's last button leads right to the way back.
        EXPECT_EQ(NameOf(scene.E(L[3])->mRightHudElement), back) << c.highest;
        EXPECT_EQ(NameOf(scene.E(L[6])->mRightHudElement), back) << c.highest;
        EXPECT_EQ(NameOf(scene.E(MT::kLowerLeft)->mRightHudElement), L[4]) << c.highest;
        EXPECT_EQ(NameOf(scene.E(L[4])->mLeftHudElement), MT::kLowerLeft) << c.highest;
        EXPECT_EQ(NameOf(scene.E(L[5])->mDownHudElement), MT::kLowerLeft) << c.highest;
        EXPECT_EQ(NameOf(scene.E(L[6])->mDownHudElement), "none") << c.highest;
    }
}

TEST(QZ_MenuManagerTests, TheFirstRunNamingCreatesAProfileOnlyForATypedName)
{
    for (const std::string typed : {"Lia", ""})
    {
        ScopedMenuKeyboard keyboard;
        MenuScene scene;
        QZ_MenuManager& m = *scene.world.menu;
        scene.world.profile->Profile(1).isEmpty = true;
        m.SetCurrentInputProfileSlot(1);
        scene.Force(GameState::MainMenu);
        m.SetGameState(GameState::KeyboardInputProfileNameFirstTime);
        EXPECT_FALSE(m.keyboardShown) << "the first-run keyboard waits for the next frame";
        m.Update();
        EXPECT_TRUE(m.keyboardShown);
        EXPECT_EQ(gMenuKeyboard.shows, 1);
        gMenuKeyboard.text = typed + "\n";
        m.Update();
        Ref<OrvexEngine::Transform> text =
            scene.E(MT::kNameBox)->get_transform()->Find(Game::Text(GameTexts::kHudTextChild));
        EXPECT_EQ(Game::Utf8(text->get_gameObject()->GetComponent<OrvexEngine::TextMesh>()->get_text()), typed);
        EXPECT_FALSE(text->get_gameObject()->GetComponent<OrvexEngine::TextMesh>()->get_richText())
            << "a typed name is drawn without markup";
        gMenuKeyboard.done = true;
        m.Update();
        EXPECT_EQ(m.GetGameState(), typed.empty() ? GameState::MainMenu : GameState::SelectControlsFirstTime);
        EXPECT_EQ(scene.world.profile->IsProfileEmpty(1), typed.empty());
        EXPECT_EQ(scene.world.profile->EventHappened(GameEvent::StartedGame), !typed.empty());
        EXPECT_FALSE(scene.Screen().count(MT::kNameBox));
    }
}

TEST(QZ_MenuManagerTests, ANameAtItsLimitSaysSoUnderTheBox)
{
    ScopedMenuKeyboard keyboard;
    MenuScene scene;
    QZ_MenuManager& m = *scene.world.menu;
    scene.world.profile->maxProfileNameCharacters = 5;
    scene.Force(GameState::SelectProfileMenu);
    m.SetGameState(GameState::KeyboardInputProfileName);
    Ref<QZ_HudText> hint = ScriptRuntime::As<QZ_HudText>(scene.E(MT::kNameHint));
    ASSERT_TRUE(hint);
    // typed | what the hint says (the keyboard's text is cut to the limit)
    const std::pair<const char*, const char*> cases[] = {
        {"Lia", MT::kNameHintTexts[0]}, {"Lianne", MT::kNameHintTexts[1]}, {"Lian", MT::kNameHintTexts[0]}};
    for (const auto& [typed, says] : cases)
    {
        gMenuKeyboard.text = typed;
        m.Update();
        EXPECT_EQ(Game::Utf8(hint->textID), says) << typed;
    }
    EXPECT_EQ(gMenuKeyboard.text, "Lian");
}

TEST(QZ_MenuManagerTests, AMissingElementIsLoggedOnceAndTheRestOfTheScreenShows)
{
    MenuScene scene({MT::kProfiles[2]});
    ScriptLogCapture log;
    for (int round = 0; round < 2; round++)
    {
        scene.Force(GameState::SettingsMenu);
        scene.world.menu->SetGameState(GameState::SelectProfileMenu);
        EXPECT_EQ(scene.Screen(),
                  Names({MT::kProfiles[0], MT::kProfiles[1], MT::kProfiles[3], MT::kProfiles[4], MT::kMenuFrame}));
        scene.world.menu->SetGameState(GameState::NotInitialized);
    }
    std::vector<std::string> missing;
    for (const std::string& line : log.Take())
        if (line.find(MT::kProfiles[2]) != std::string::npos)
            missing.push_back(line);
    EXPECT_EQ(missing.size(), 1u);
}

namespace MenuManagerTestsDetail
{
// A button of the class on its own object with a text child, initialised.
template <class T>
Ref<T> MakeMenuButton(MenuScene& scene, const std::string& name)
{
    Ref<OrvexEngine::GameObject> go = scene.world.Make(name);
    Ref<T> button = scene.world.Add<T>(go);
    scene.world.Add<OrvexEngine::TextMesh>(scene.world.Make(GameTexts::kHudTextChild, go));
    button->Initialize();
    return button;
}

// A press released over the element this frame, then its effects.
void Release(const Ref<QZ_HudElement>& element)
{
    element->my_enabled = true;
    element->isPressUp = true;
    element->ApplyHudElementEffects();
    element->isPressUp = false;
}
} // namespace MenuManagerTestsDetail

TEST(QZ_MenuManagerTests, PlayRoutesANewPlayerThroughTheFirstRunAndOthersToTheirPage)
{
    struct Case
    {
        bool empty;
        int32_t level;
        GameState state;   // after the press
        bool fadesToPages; // the loading screen goes up and the level pages load
    };
    const std::vector<Case> cases = {
        {true, 0, GameState::KeyboardInputProfileNameFirstTime, false},
        {false, 0, GameState::SelectControlsFirstTime, false},
        {false, 50, GameState::SelectControlsFirstTime, false},
        {false, 204, GameState::MainMenu, true},
    };
    for (const Case& c : cases)
    {
        MenuScene scene;
        scene.SetLevels(c.level, c.level);
        scene.world.profile->Profile(0).isEmpty = c.empty;
        scene.Force(GameState::NotInitialized);
        scene.world.menu->SetGameState(GameState::MainMenu);
        Ref<QZ_HudButtonPlayGame> play = MakeMenuButton<QZ_HudButtonPlayGame>(scene, "HudTestPlay");
        play->Reset();
        Release(play);
        EXPECT_EQ(scene.world.menu->GetGameState(), c.state) << c.level;
        EXPECT_EQ(play->hasBeenActivated, c.fadesToPages);
        if (!c.fadesToPages)
            continue;
        // A second press while the screen fades in does nothing more.
        Release(play);
        EXPECT_EQ(scene.world.menu->GetGameState(), GameState::MainMenu);
        scene.world.loading->ForceShow();
        play->Update();
        EXPECT_EQ(Game::Utf8(scene.world.world->loadLevelName), MenuTexts::kLevelSelectionScene);
        EXPECT_EQ(scene.world.world->GetNextLevelStartingGameState(), GameState::SelectLevelMenuWorld02);
    }
}

TEST(QZ_MenuManagerTests, BackToTheMenusFromAPauseLoadsTheSceneOfWhereThePauseCameFrom)
{
    struct Case
    {
        GameState paused;
        int32_t level;
        const char* scene;
        GameState starting;
    };
    const std::vector<Case> cases = {
        {GameState::Minigame, 305, MenuTexts::kLevelSelectionScene, GameState::ExtrasMenu},
        {GameState::Playing, 50, MenuTexts::kMainMenuLevel, GameState::MainMenu},
        {GameState::Playing, 305, MenuTexts::kLevelSelectionScene, GameState::SelectLevelMenuWorld03},
    };
    for (const Case& c : cases)
    {
        MenuScene scene;
        scene.SetLevels(c.level, c.level);
        scene.Force(c.paused);
        scene.world.menu->SetGameState(c.paused == GameState::Minigame ? GameState::MinigamePause
                                                                       : GameState::PauseMainMenu);
        OrvexEngine::Time::set_timeScale(0.5f);
        Ref<QZ_HudButtonPauseBackToMainMenu> back =
            MakeMenuButton<QZ_HudButtonPauseBackToMainMenu>(scene, "HudTestBackToMenus");
        back->Reset();
        Release(back);
        EXPECT_TRUE(back->hasBeenActivated);
        EXPECT_EQ(OrvexEngine::Time::get_timeScale(), 1.0f);
        scene.world.loading->ForceShow();
        back->Update();
        EXPECT_FALSE(back->hasBeenActivated);
        EXPECT_EQ(Game::Utf8(scene.world.world->loadLevelName), c.scene) << int(c.paused) << " " << c.level;
        EXPECT_EQ(scene.world.world->GetNextLevelStartingGameState(), c.starting);
    }
}

TEST(QZ_MenuManagerTests, MenuAndResumeButtonsSwitchOnAReleasedPress)
{
    MenuScene scene;
    scene.Force(GameState::Playing);
    scene.world.menu->SetGameState(GameState::PauseMainMenu);
    scene.world.menu->SetGameState(GameState::PauseSettingsMenu);
    Ref<QZ_HudMenuButton> quality = MakeMenuButton<QZ_HudMenuButton>(scene, "HudTestQuality");
    quality->gameStateWhenPressed = GameState::PauseQualityOptions;
    quality->ApplyHudElementEffects(); // no press: nothing
    EXPECT_EQ(scene.world.menu->GetGameState(), GameState::PauseSettingsMenu);
    Release(quality);
    EXPECT_EQ(scene.world.menu->GetGameState(), GameState::PauseQualityOptions);
    Ref<QZ_HudButtonPauseResumeGame> resume = MakeMenuButton<QZ_HudButtonPauseResumeGame>(scene, "HudTestResume");
    Release(resume);
    EXPECT_EQ(scene.world.menu->GetGameState(), GameState::Playing) << "resume skips the pause screens";
    EXPECT_FALSE(scene.world.world->IsPaused());
}

// The minigame finish screen and the art gallery leave behind the loading
// screen like the pause menu's way back: the scene, starting state and song
// change by button and by where the player came from.
TEST(QZ_MenuManagerTests, TheFinishAndGalleryButtonsLoadTheirMenuSceneOnceCovered)
{
    struct Case
    {
        const char* button;
        GameState before; // gameStateBeforePause
        bool changeSong;  // the gallery's setting
        const char* scene;
        GameState starting;
    };
    const std::vector<Case> cases = {
        {"finish", GameState::Minigame, true, "MinigameMenus", GameState::ExtrasMenu},
        {"finish", GameState::Playing, true, "MinigameMenus", GameState::SelectLevelMenuWorld03},
        {"gallery", GameState::ArtGallery, true, MenuTexts::kMainMenuLevel, GameState::MainMenu},
        {"gallery", GameState::ArtGallery, false, MenuTexts::kMainMenuLevel, GameState::MainMenu},
    };
    for (const Case& c : cases)
    {
        MenuScene scene;
        scene.SetLevels(305, 305);
        scene.world.menu->gameStateBeforePause = c.before;
        scene.world.world->forceNoSoundsBetweenLoads = false;
        Ref<QZ_HudButton> button;
        if (std::string(c.button) == "finish")
        {
            Ref<QZ_HudButtonFinishMainMenuMinigame> finish =
                MakeMenuButton<QZ_HudButtonFinishMainMenuMinigame>(scene, "HudTestFinish");
            finish->levelName = Game::Text("MinigameMenus");
            button = finish;
        }
        else
        {
            Ref<QZ_HudButtonLoadLevelArtGallery> gallery =
                MakeMenuButton<QZ_HudButtonLoadLevelArtGallery>(scene, "HudTestGallery");
            gallery->changeSong = c.changeSong;
            button = gallery;
        }
        button->Reset();
        OrvexEngine::Time::set_timeScale(0.0f);
        Release(button);
        Release(button);
        EXPECT_EQ(OrvexEngine::Time::get_timeScale(), 1.0f);
        button->Update();
        EXPECT_TRUE(scene.world.TraceStartingWith("world.LoadLevel").empty()) << "loaded under a fading screen";
        scene.world.loading->ForceShow();
        button->Update();
        button->Update();
        const std::string what = std::string(c.button) + " after " + std::to_string(int(c.before));
        EXPECT_EQ(1u, scene.world.TraceStartingWith(std::string("world.LoadLevel ") + c.scene).size()) << what;
        EXPECT_EQ(scene.world.world->GetNextLevelStartingGameState(), c.starting) << what;
        EXPECT_EQ(scene.world.world->changeSongAfterLoadLevel, c.changeSong) << what;
    }
}

// The first-run language button takes the first language as its neighbour
// above once it is on the screen, then switches like a menu button.
TEST(QZ_MenuManagerTests, TheFirstRunLanguageButtonFixesItsNeighbourAbove)
{
    MenuScene scene;
    scene.Force(GameState::SelectControlsFirstTime);
    scene.world.menu->SetGameState(GameState::SelectLanguageFirstTime);
    Ref<QZ_HudButtonLanguageFirstTime> button =
        MakeMenuButton<QZ_HudButtonLanguageFirstTime>(scene, "HudTestLanguageDone");
    button->gameStateWhenPressed = GameState::MainMenu;
    button->Reset();
    button->ApplyHudElementEffects();
    EXPECT_EQ(NameOf(button->mUpHudElement), MenuTexts::kLanguageFirstTimeUp);
    EXPECT_EQ(scene.world.menu->GetGameState(), GameState::SelectLanguageFirstTime);
    Release(button);
    EXPECT_EQ(scene.world.menu->GetGameState(), GameState::MainMenu);
}

// The splash hides its ball and stars, then in its first frame starts loading
// the main scene once, shows them and plays the stars; the ball turns every frame.
TEST(QZ_MenuManagerTests, TheSplashLoadsTheMainSceneOnceAndTurnsItsBall)
{
    MenuScene scene;
    SpriteKitTesting::SpriteKitScene kit;
    SpriteKitTesting::TestAtlas atlas = kit.MakeAtlas({OrvexEngine::Color(1, 1, 1, 1), OrvexEngine::Color(0, 0, 0, 1)});
    Ref<PackedSprite> stars = kit.MakePackedSprite(
        MenuTexts::kSplashStars, atlas,
        {SpriteKitTesting::SpriteKitScene::MakeAnimation(MenuTexts::kSplashStarsAnimation, atlas.cells, 10, -1)});
    Ref<OrvexEngine::GameObject> ballObject =
        scene.world.Make(MenuTexts::kSplashBall, scene.world.hud->get_gameObject());
    HudTestContent::GiveMesh(ballObject, HudTestContent::Quad("SplashBall", 10.0f, 10.0f),
                             HudTestContent::FlatMaterial(OrvexEngine::Color(1, 1, 1, 1)));
    Ref<QZ_HudLoadingBall> ball = scene.world.Add<QZ_HudLoadingBall>(ballObject);
    scene.world.hud->AddHudElement(ballObject->get_name());
    Ref<SplashScreenLoader> splash = scene.world.MakeWith<SplashScreenLoader>("Splash");
    splash->Start();
    auto drawn = [](OrvexEngine::Component& c)
    { return ScriptRuntime::As<OrvexEngine::Renderer>(c.get_renderer())->get_enabled(); };
    EXPECT_FALSE(drawn(*stars) || drawn(*ball));
    scene.world.TakeTrace();
    GameTesting::TestClock clock;
    float turned = ball->currentRotation;
    for (int frame = 0; frame < 3; frame++)
    {
        clock.Frame(0.1);
        splash->Update();
        EXPECT_NE(turned, ball->currentRotation) << "frame " << frame;
        turned = ball->currentRotation;
    }
    EXPECT_EQ(1u, scene.world.TraceStartingWith("splash.LoadLevelAsync").size());
    EXPECT_TRUE(drawn(*stars) && drawn(*ball));
    EXPECT_TRUE(stars->IsAnimating());
}

namespace MenuManagerTestsDetail
{
// The walk's world: the HUD scene's frames (every behaviour's Update and
// LateUpdate at a fixed step) over a scene with every menu element, the
// buttons the walk presses, three profile slots (Ana at level 204, saved;
// two empty ones) and a seeded random source. A scene the game asks for
// "arrives" on the next frame as the level loader starts it: the loading
// screen taken down and the machine set to the state the request named (a
// game level: play).
struct MenuWalk
{
    MenuWalk()
    {
        OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(48));
        Ref<OrvexEngine::GameObject> hudObject = world.hud->get_gameObject();
        for (int slot = 0; slot < 3; slot++)
        {
            Ref<OrvexEngine::GameObject> go = world.Make(MT::kProfiles[slot], hudObject);
            Ref<QZ_HudButtonProfile> b = world.Add<QZ_HudButtonProfile>(go);
            b->profileSlotNumber = slot;
            world.Add<OrvexEngine::TextMesh>(world.Make(GameTexts::kHudTextChild, go));
            world.profile->Profile(slot).isEmpty = slot != 0;
        }
        // Level 203's button of the second world's page, a real one.
        const std::string levelName = QZ_MenuManager::LevelButtonName(203);
        Ref<OrvexEngine::GameObject> levelObject = world.Make(levelName, hudObject);
        HudTestContent::GiveMesh(levelObject, HudTestContent::Quad(levelName, 20.0f, 20.0f),
                                 HudTestContent::FlatMaterial(OrvexEngine::Color(1, 1, 1, 1)));
        world.Add<OrvexEngine::TextMesh>(world.Make(GameTexts::kHudTextChild, levelObject));
        level = world.Add<QZ_HudButtonLoadLevel>(levelObject);
        level->levelNumber = 203;
        level->levelName = Game::Text("Level203");
        // The second world's page leads back to the main scene through its back button.
        Ref<OrvexEngine::GameObject> backObject = world.Make(MT::kSelectLevelBack[1], hudObject);
        world.Add<OrvexEngine::TextMesh>(world.Make(GameTexts::kHudTextChild, backObject));
        Ref<QZ_HudMenuButtonOnlyTextLoadLevel> pageBack = world.Add<QZ_HudMenuButtonOnlyTextLoadLevel>(backObject);
        pageBack->LevelToLoad = Game::Text(MT::kMainMenuLevel);
        pageBack->mStateToLoad = GameState::MainMenu;
        MakeMenuElements(world, {});
        world.menu->InitializeLevel();
        world.profile->Profile(0).name = Game::Text("Ana");
        world.profile->Profile(0).level = 204;
        world.profile->Profile(0).lastLevelPlayed = 203;
        world.profile->SaveGame(0);
        world.profile->SetSelectedProfile(0, false);
        profiles = Button<QZ_HudMenuButton>("HudWalkProfiles");
        profiles->gameStateWhenPressed = GameState::SelectProfileMenu;
        play = Button<QZ_HudButtonPlayGame>("HudWalkPlay");
        world.TakeTrace();
    }
    template <class T>
    Ref<T> Button(const std::string& name)
    {
        Ref<OrvexEngine::GameObject> go = world.Make(name);
        Ref<T> b = world.Add<T>(go);
        world.Add<OrvexEngine::TextMesh>(world.Make(GameTexts::kHudTextChild, go));
        b->Initialize();
        return b;
    }
    // A release over the button after it was put up afresh, as a screen does.
    void Press(const Ref<QZ_HudElement>& b)
    {
        b->Reset();
        Release(b);
    }

    // Frames until the machine is in the state (at most `limit`), each one
    // logged: the frame, the state, and the lines of the machine, the loading
    // screen, the splash and the scene requests the frame produced.
    void RunUntil(GameState state, int limit = 120)
    {
        for (int i = 0; i < limit; i++)
        {
            Frame();
            if (world.menu->GetGameState() == state && !arriving)
                return;
        }
        std::string tail;
        for (size_t i = lines.size() > 60 ? lines.size() - 60 : 0; i < lines.size(); i++)
            tail += "\n  " + lines[i];
        ADD_FAILURE() << "the walk did not reach state " << int(state) << " by frame " << frame
                      << "; last lines:" << tail;
    }
    void Wait(int frames)
    {
        for (int i = 0; i < frames; i++)
            Frame();
    }
    void Frame()
    {
        frame++;
        scene.Frame(1.0 / 30.0);
        Take();
        if (arriving)
        {
            arriving = false;
            // The menu scenes start in the state asked for; a game level starts in play.
            const bool menuScene = requested == MT::kMainMenuLevel || requested == MT::kLevelSelectionScene;
            const GameState starting = splashOnly  ? GameState::MainMenu
                                       : menuScene ? world.world->GetNextLevelStartingGameState()
                                                   : GameState::Playing;
            Log("walk.SceneStarts " + requested + " in state " + std::to_string(int(starting)));
            world.loading->ForceHide();
            world.menu->SetGameState(starting);
            splashOnly = false;
            Take();
        }
    }
    void Take()
    {
        for (const std::string& line : world.TakeTrace())
        {
            const bool request = line.rfind("world.LoadLevel ", 0) == 0 || line.rfind("splash.LoadLevelAsync", 0) == 0;
            if (request)
            {
                arriving = true;
                requested = line.substr(line.find(' ') + 1);
                splashOnly = line.rfind("splash.", 0) == 0;
            }
            if (request || line.rfind("menu.", 0) == 0 || line.rfind("hudLoading.", 0) == 0)
                Log(line);
        }
    }
    void Log(const std::string& line)
    {
        lines.push_back("f" + std::to_string(frame) + " s" + std::to_string(int(world.menu->GetGameState())) + " " +
                        line);
    }

    HudTesting::HudScene scene;
    GameWorld& world = scene.world;
    Ref<QZ_HudMenuButton> profiles;
    Ref<QZ_HudButtonPlayGame> play;
    Ref<QZ_HudButtonPauseBackToMainMenu> backToMenus;
    Ref<QZ_HudButtonLoadLevel> level;
    std::vector<std::string> lines;
    int frame = 0;
    bool arriving = false, splashOnly = false;
    std::string requested;
};
} // namespace MenuManagerTestsDetail

// The menus walked from the splash into a level and back, at a fixed step:
// splash, main menu, profiles, naming a new profile (typed, Done), naming
// another (Cancel), the saved profile picked, play, the level page, a level
// loaded, pause, back to the menus and the page's back button to the main menu. The
// golden trace holds every frame's state, handler, scene request and loading
// screen call.
TEST(QZ_MenuWalk, SplashToALevelAndBackToTheMainMenu)
{
    ScopedMenuKeyboard keyboard;
    MenuWalk walk;
    QZ_MenuManager& m = *walk.world.menu;
    Ref<SplashScreenLoader> splash = walk.world.MakeWith<SplashScreenLoader>("Splash");
    splash->Start();
    walk.RunUntil(GameState::MainMenu);
    walk.Wait(40); // the start-up delay lifts

    for (const char* typed : {static_cast<const char*>("Lia"), static_cast<const char*>(nullptr)})
    {
        walk.Press(walk.profiles);
        walk.Take();
        ASSERT_EQ(m.GetGameState(), GameState::SelectProfileMenu);
        walk.Press(m.hudManager->GetHudElement(Game::Text(MT::kProfiles[typed ? 1 : 2])));
        walk.Take();
        ASSERT_EQ(m.GetGameState(), GameState::KeyboardInputProfileName);
        walk.Frame();
        if (typed)
        {
            gMenuKeyboard.text = typed;
            walk.Frame();
            gMenuKeyboard.done = true;
            walk.RunUntil(GameState::MainMenu, 10);
        }
        else
        {
            gMenuKeyboard.text = "Zoe";
            walk.Frame();
            gMenuKeyboard.done = gMenuKeyboard.canceled = true;
            walk.RunUntil(GameState::SelectProfileMenu, 10);
        }
    }
    EXPECT_FALSE(walk.world.profile->IsProfileEmpty(1));
    EXPECT_EQ(Game::Utf8(walk.world.profile->Profile(1).name), "Lia");
    EXPECT_TRUE(walk.world.profile->IsProfileEmpty(2)) << "a cancelled name makes no profile";

    walk.Press(m.hudManager->GetHudElement(Game::Text(MT::kProfiles[0])));
    walk.Take();
    ASSERT_EQ(m.GetGameState(), GameState::MainMenu);
    walk.Frame();
    walk.Press(walk.play);
    walk.RunUntil(GameState::SelectLevelMenuWorld02);
    walk.Frame();
    ASSERT_TRUE(walk.world.hud->HasHudElement(walk.level->get_gameObject()->get_name()));
    walk.Press(walk.level);
    walk.RunUntil(GameState::Playing);
    walk.Frame();
    m.OnPauseButtonAction();
    walk.Take();
    ASSERT_EQ(m.GetGameState(), GameState::PauseMainMenu);
    walk.Frame();
    // The level's own pause button (the level load took the menu scene's buttons away).
    walk.backToMenus = walk.Button<QZ_HudButtonPauseBackToMainMenu>("HudWalkBackToMenus");
    walk.Press(walk.backToMenus);
    walk.RunUntil(GameState::SelectLevelMenuWorld02);
    walk.Frame();
    walk.Press(m.hudManager->GetHudElement(Game::Text(MT::kSelectLevelBack[1])));
    walk.RunUntil(GameState::MainMenu);
    walk.Frame();
    HudTesting::ExpectGolden("menu_walk", walk.lines);
}
