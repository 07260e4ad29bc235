// The menus walked from the splash into a level and back, against a golden trace.

#include "Game/Hud/Tests/MenuTestScene.h"

using namespace MenuManagerTestsDetail;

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
                splashOnly = line.rfind("splash.", 0) == 0;
                // The splash asks for the boot, whose loader ends in the main menu.
                requested = splashOnly ? std::string(MT::kMainMenuLevel) : line.substr(line.find(' ') + 1);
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
