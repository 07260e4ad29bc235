// The menus' state machine: menu and pause sets, End before Start, pause
// chains, the default level page, values outside the enumeration, and the
// back and pause keys.

#include "Game/Hud/Tests/MenuTestScene.h"

#include "Game/Minigames/QZ_HudPuntuationMinigame.h"

// Places the menu manager in a state, sends it a state change, a key action or a frame, and
// compares what follows with the expected states. Table rows that need a scene build a new one, so
// levels, pause memory and trace start afresh. The key state lives outside the scene, which is why
// the Escape tests release their key at the end of a row. The class registered here is the
// minigame controller of one Escape test.
ORVEX_SCRIPT_CLASS(MenuManagerTestsDetail::EscapeForwardingMinigame, "Assembly-CSharp.dll", "",
                   "MenuManagerTestsEscapeForwardingMinigame")
{
}

using namespace MenuManagerTestsDetail;

// The two sets are not opposites: 26 and 40 are pause states that still count as menu mode, while
// 1, 3, 14, 15 and 33 are neither. A state that is added or renumbered has to be weighed against
// both lists.
TEST(QZ_MenuManagerTests, MenuModeAndPauseSetsOverEveryValue)
{
    const std::set<int> notMenu = {1, 3, 4, 14, 15, 21, 22, 23, 33, 34, 35, 36, 37, 38, 39, 43, 47, 48};
    const std::set<int> pause = {4, 21, 22, 23, 26, 34, 35, 36, 37, 38, 39, 40, 43, 47, 48};
    // The range takes in numbers that SetGameState refuses, such as -1, 27 and 44. The predicates
    // still answer for them: -1 is in neither set, so menu mode must be true and pause false.
    for (int v = -1; v <= 52; v++)
    {
        EXPECT_EQ(QZ_MenuManager::IsMenuMode(GameState(v)), notMenu.count(v) == 0) << v;
        EXPECT_EQ(QZ_MenuManager::IsPauseGameState(GameState(v)), pause.count(v) == 1) << v;
    }
}

// A listed change passes through a void state, traced as 31 or 32. From MainMenu (5) to
// SettingsMenu (6) the first call ends 5, then a second one ends 31 and starts 6, so Start sees 31
// as the state it came from. A change off the lists, such as 5 to 7, gives one End and one Start.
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
        // Searching with rfind at position 0 is a starts-with test. It keeps the three kinds of
        // line whose order the rows fix and lets other menu trace lines come and go.
        for (const std::string& line : scene.MenuTrace())
            if (line.rfind("menu.SetGameState", 0) == 0 || line.rfind("menu.End", 0) == 0 ||
                line.rfind("menu.Start", 0) == 0)
                trace.push_back(line);
        EXPECT_EQ(trace, c.trace) << int(c.from) << " -> " << int(c.to);
        EXPECT_EQ(scene.world.menu->GetGameState(), c.to);
        // Setting the state in force runs nothing.
        scene.world.menu->SetGameState(c.to);
        // The loop above has already taken the lines of the first change, so a line found here
        // would come from the repeated call.
        EXPECT_TRUE(scene.MenuTrace().empty());
    }
}

// Two memories are kept apart. The state before the pause is recorded on the way in from play and
// left alone by moves between pause screens; gameStateBeforeDisconnectedPad holds the screen that
// the pad notice covered. If the notice overwrote the first one, resuming would lead to
// PauseQualityOptions instead of Playing.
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
    // One call leaves the whole chain. The world must run again after it, which would fail if the
    // pause screens had each added a pause that needed its own undoing.
    m.SetGameStateBeforePause();
    EXPECT_EQ(m.GetGameState(), GameState::Playing);
    EXPECT_FALSE(scene.world.world->IsPaused());
}

// The hundreds of a level stand for its page, so 206 opens World02 and 399 opens World03. Asking
// for the page can also write: the first challenge run moves the last level played from 305 to
// 101. That is why the page is asked for before the levels are read back.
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
    // Rows whose two levels lie in different worlds show which one decides. In challenge mode with
    // the activation event set, 503 with last 305 opens World03, by the last level played, yet 500
    // with 305 opens World05, by the profile's level. With GameCleared set, 508 with 203 goes by
    // the last level to World02.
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

// Level 0 has no level page; its default in the table above is MainMenu. The request for
// SelectLevelDefault then turns into a scene load, and the manager stays in the state it was in.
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
    // 27 and 44 lie between valid numbers, so a check against just the lowest and highest state
    // would let them through.
    for (int v : {-1, 27, 44, 50})
        scene.world.menu->SetGameState(GameState(v));
    EXPECT_EQ(scene.world.menu->GetGameState(), GameState::MainMenu);
    const std::vector<std::string> lines = log.Take();
    // This has to be an ASSERT, since with fewer lines the index below would read past the vector.
    // One line per call puts the message for 27 at index 1.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[1].find("27 is no game state"), std::string::npos) << lines[1];
}

// Back goes up one screen, while the pause key leaves the pause altogether: from
// PauseQualityOptions back gives PauseSettingsMenu and pause gives Playing. In Playing the back
// action changes nothing, though in Minigame it opens MinigamePause.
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
        // Force enters a pause screen with no play before it, so the state to resume is written by
        // hand. The pause-key rows that leave a pause screen end in Playing because of this line.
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
        // The first is the state after the frame in which the key goes down, the second after
        // another frame with it still down. From PauseMinigameSettingsMenu a press counted twice
        // would run on through MinigamePause to Minigame.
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
        // Without the release the next row's first frame would see a held key, not a new press,
        // and its state would not change.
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
    // QualityOptions shows what the held column guards: the press gives SettingsMenu, which has
    // its own way back to MainMenu, so a press counted twice would end there.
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
        // The row's own key is released; JoystickButton0 left down would count as held in the
        // later rows that press it.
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
    // The painter element exists and the player has paint, so the hold is what keeps the palette
    // off in the first pass. The second pass has the same element and paint and shows the palette.
    scene.world.menu->SetDoNotAddPalette(true);
    scene.Force(GameState::LoadingPlayMode);
    scene.world.menu->SetGameState(GameState::Playing);
    EXPECT_FALSE(scene.world.hud->HasHudElement(Game::Text(TerrainTexts::kHudTerrainPainter)))
        << "the tale's own scene shows no palette";
    scene.Force(GameState::LoadingPlayMode);
    // The first pass has no such step. The hold must be gone before Playing is entered, because
    // that change puts the palette on the HUD.
    scene.world.menu->InitializeLevel();
    scene.world.menu->SetGameState(GameState::Playing);
    EXPECT_TRUE(scene.world.hud->HasHudElement(Game::Text(TerrainTexts::kHudTerrainPainter)))
        << "the next scene left the palette held back";
}
