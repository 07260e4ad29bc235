// Where the menus' buttons lead: play, back from a pause, the menu and resume
// buttons, the finish and gallery buttons, the first-run language button and
// the splash.

#include "Game/Hud/Tests/MenuTestScene.h"

using namespace MenuManagerTestsDetail;

// Drives single buttons through a press and checks where the player ends up. Menu buttons switch
// the manager's state at once; buttons that change scene raise the loading screen and wait, and
// their Update asks for the load once the screen covers everything. The state to open there is
// handed over through the world's next starting state. The tests share their suite name with the
// state machine's tests, so a test name must not repeat one used there.
TEST(QZ_MenuManagerTests, PlayRoutesANewPlayerThroughTheFirstRunAndOthersToTheirPage)
{
    struct Case
    {
        bool empty;
        int32_t level;
        GameState state;   // after the press
        bool fadesToPages; // the loading screen goes up and the level pages load
    };
    // The empty flag counts before the level. A named player at level 50 is still below the first
    // world and is sent to SelectControlsFirstTime like one at 0, while 204 leads to the pages.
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
        // Setting the state in force runs nothing, so MainMenu has to be entered from another
        // state for its Start to run.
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
        // The press has left the state at MainMenu. With the screen now up, the next Update asks
        // for the scene, and level 204 makes World02 its starting state.
        scene.world.loading->ForceShow();
        play->Update();
        EXPECT_EQ(Game::Utf8(scene.world.world->loadLevelName), MenuTexts::kLevelSelectionScene);
        EXPECT_EQ(scene.world.world->GetNextLevelStartingGameState(), GameState::SelectLevelMenuWorld02);
    }
}

// The state before the pause decides first, the level second. Level 305 leads to ExtrasMenu from a
// minigame but to World03 from play, and play at level 50, below the first world, leads to the
// main scene.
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
        // SetGameState is used here and not Force, so that the manager itself records the state
        // before the pause, which the button goes by.
        scene.world.menu->SetGameState(c.paused == GameState::Minigame ? GameState::MinigamePause
                                                                       : GameState::PauseMainMenu);
        // A scale other than 1 makes the restoring visible. It is checked before the loading
        // screen is shown, so the press has to do it, not the later load.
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

// The pause is entered screen by screen from Playing, so there is a state to resume. The resume
// button is given no target and must go straight there from PauseQualityOptions.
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
    // At level 305 the finish button opens World03 after play and ExtrasMenu after a minigame. The
    // gallery rows differ in changeSong alone, which must arrive in the world as set; the finish
    // rows expect true without being given a setting.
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
            // The finish button is told its scene here; the gallery button is told none and must
            // still load the main scene.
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
        // This press falls in the wait for the loading screen. It and the second Update after
        // ForceShow must add no load, so the count further down stays at one.
        Release(button);
        EXPECT_EQ(OrvexEngine::Time::get_timeScale(), 1.0f);
        button->Update();
        // The prefix names no scene, so a load of any scene before the screen covers fails here.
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
    // A frame without a press sets the neighbour above but must leave the state alone.
    button->ApplyHudElementEffects();
    EXPECT_EQ(NameOf(button->mUpHudElement), MenuTexts::kLanguageFirstTimeUp);
    EXPECT_EQ(scene.world.menu->GetGameState(), GameState::SelectLanguageFirstTime);
    Release(button);
    EXPECT_EQ(scene.world.menu->GetGameState(), GameState::MainMenu);
}

// The splash hides its ball and stars, then in its first frame starts loading
// the boot scene once, shows them and plays the stars; the ball turns every frame.
TEST(QZ_MenuManagerTests, TheSplashLoadsTheBootSceneOnceAndTurnsItsBall)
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
    // The stars and the ball have to exist by now, because Start hides them.
    splash->Start();
    auto drawn = [](OrvexEngine::Component& c)
    { return ScriptRuntime::As<OrvexEngine::Renderer>(c.get_renderer())->get_enabled(); };
    EXPECT_FALSE(drawn(*stars) || drawn(*ball));
    // Clears the trace, so the load counted below comes from the Updates.
    scene.world.TakeTrace();
    GameTesting::TestClock clock;
    float turned = ball->currentRotation;
    for (int frame = 0; frame < 3; frame++)
    {
        clock.Frame(0.1);
        splash->Update();
        EXPECT_NE(turned, ball->currentRotation) << "frame " << frame;
        // The comparison moves on with every frame. A ball that turned once and stopped would
        // still differ from its first angle, but not from the previous frame's.
        turned = ball->currentRotation;
    }
    // The whole list is compared, so three frames must give exactly one load.
    EXPECT_EQ(std::vector<std::string>{"splash.LoadLevelAsync Boot"},
              scene.world.TraceStartingWith("splash.LoadLevelAsync"));
    EXPECT_TRUE(drawn(*stars) && drawn(*ball));
    EXPECT_TRUE(stars->IsAnimating());
}
