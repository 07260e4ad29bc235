// The menus' screens: each one's elements up and down again, the achievements
// page, the main menu's column, a level page's links, first-run naming and a
// missing element.

#include "Game/Hud/Tests/MenuTestScene.h"

using namespace MenuManagerTestsDetail;

// Enters each screen from a given state and compares the names on the HUD with an exact set, so an
// element too many fails just as one too few does. Going on to NotInitialized must then leave the
// HUD empty.
TEST(QZ_MenuManagerTests, EachScreenPutsUpItsElementsAndTakesThemAllDownAgain)
{
    using S = GameState;
    // The state to come from, the state to enter, and the full set of names expected there.
    struct Case
    {
        S from, state;
        std::set<std::string> elements;
    };
    // Shared by the three settings screens, which differ just in their back button and their
    // frame.
    std::set<std::string> settings = {MT::kSettings1, MT::kSettingsControls[0], MT::kSettingsControls[1],
                                      MT::kSettingsControls[2]};
    for (const char* name : MT::kSettings2To6)
        settings.insert(name);
    // Takes the set by value, so adding a screen's own names leaves the shared set as it was for
    // the next row.
    auto with = [](std::set<std::string> a, std::initializer_list<std::string> more)
    {
        a.insert(more);
        return a;
    };
    std::set<std::string> languages = {MT::kLanguageFrame};
    // One of the 13 language buttons, at kInternetButton, is not expected on any language screen,
    // which leaves 12.
    for (int i = 0; i < 13; i++)
        if (i != MT::kInternetButton)
            languages.insert(MT::kLanguageButtons[i]);
    // The second world's page, so the per-page names use index 1. There is a previous button but
    // no next one, because the progress set below ends at 206, inside this world.
    std::set<std::string> world2 = {MT::kChallengeMode,       MT::kLowerLeft,          MT::kSelectLevelBack[1],
                                    MT::kSelectLevelLabel[1], MT::kSelectLevelPage[1], MT::kSelectLevelPrevious[1],
                                    MT::kSelectLevelPaintings};
    // All eight buttons, 201 to 208, are expected although the progress stops at 206: levels not
    // yet reached are still on the page.
    for (int k = 1; k <= 8; k++)
        world2.insert(QZ_MenuManager::LevelButtonName(200 + k));
    std::set<std::string> quality(std::begin(MT::kQualityElements), std::end(MT::kQualityElements));
    std::set<std::string> finish(std::begin(MT::kMinigameFinish), std::end(MT::kMinigameFinish));
    // Similar screens come in menu and pause forms, told apart by their back button's index and by
    // kMenuFrame or kPauseFrame, so a mix-up of the two forms fails.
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
                MT::kExtrasLabels[0]})},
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
        // A new scene for each row, so elements left by one screen cannot affect the next.
        MenuScene scene;
        scene.SetLevels(206, 203);
        scene.Force(c.from);
        scene.world.menu->SetGameState(c.state);
        // Stops here if the manager went to another state, since the comparison below would then
        // describe the wrong screen.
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
    // The names given to the scene are left out of it, because MakeAchievementsScreen supplies the
    // achievements elements for this test.
    MenuScene scene({MT::kAchievementsElements[0], MT::kAchievementsElements[1], MT::kAchievementsElements[2],
                     GameTexts::kAchievementsBack});
    Ref<QZ_HudAchievementsManager> screen =
        HudTestContent::MakeAchievementsScreen(scene.world, scene.world.hud->get_gameObject());
    auto onHud = [&](const char* name) { return scene.world.hud->HasHudElement(Game::Text(name)); };
    // The second visit follows one that ended on page 3, so it shows that entering sets the page
    // back to 1.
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
        // Brings up the previous-page button, which was not there on entry; leaving the screen
        // must take it down too.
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
        // Unlocked before the menu is entered, because entering is what sets the links checked
        // below.
        if (unlocked)
            scene.world.world->SetUnlockedMinigameHappened(UnlockedMinigames::HasUnlockedMinigame1);
        scene.Force(GameState::NotInitialized);
        scene.world.menu->SetGameState(GameState::MainMenu);
        // The extras button is e[7] and sits between e[2] and e[6]. While nothing is unlocked,
        // those two link straight to each other; afterwards both lead to e[7]. Both directions are
        // checked, since a link is set separately on each side.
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
    // The back button's neighbour is the last level reached on the page, or the button itself when
    // there is none. The last level button leads right to the next-page button if the following
    // world is reached, and otherwise to the back button.
    struct Case
    {
        GameState page;
        int32_t highest;
        std::string backNeighbour;
        std::string lastRowRight;
    };
    using S = GameState;
    // With 100 no level of the first world is reached, so back links to itself. 204 lies beyond
    // world 1, so its page ends at 109 and offers the next one. 206 stops partway through world 2,
    // so the neighbour is 206 and not 208. 650 is past all these pages, yet the fifth still has no
    // next button.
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
        // The states of worlds 2 to 5 follow one another, so subtracting 16 gives the page index:
        // the second world's page is 1 and its levels start from 200. The first world's state does
        // not fit that sum and is handled apart. Inserting a state among them would break this.
        const int page = c.page == S::SelectLevelMenuWorld01 ? 0 : int(c.page) - 16;
        const int32_t world = (page + 1) * 100;
        Ref<QZ_HudElement> back = scene.E(MT::kSelectLevelBack[page]);
        // The checks below use the button's links, so a missing button has to end the test here.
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
    // Goes directly from one page to another, without passing through the main menu, so the
    // remembered world must change from 300 to 400 and not be cleared.
    scene.world.menu->SetGameState(S::SelectLevelMenuWorld04);
    EXPECT_EQ(scene.world.menu->mLastLevelSelector, 400);
    scene.world.menu->SetGameState(S::MainMenu);
    EXPECT_EQ(scene.world.menu->mLastLevelSelector, 0);
}

// Follows the first naming from the opening of the keyboard to its end, once with a name and once
// without. A name fills the slot, records StartedGame and leads on to choosing the controls; an
// empty one goes back to the main menu and leaves the slot empty.
TEST(QZ_MenuManagerTests, TheFirstRunNamingCreatesAProfileOnlyForATypedName)
{
    for (const std::string typed : {"Lia", ""})
    {
        // Declared before the scene, so it is destroyed after it and the keyboard is there for as
        // long as the menu can use it.
        ScopedMenuKeyboard keyboard;
        MenuScene scene;
        QZ_MenuManager& m = *scene.world.menu;
        // The slot must start out empty, or the IsProfileEmpty check at the end would tell nothing
        // about whether a profile was created.
        scene.world.profile->Profile(1).isEmpty = true;
        m.SetCurrentInputProfileSlot(1);
        scene.Force(GameState::MainMenu);
        m.SetGameState(GameState::KeyboardInputProfileNameFirstTime);
        EXPECT_FALSE(m.keyboardShown) << "the first-run keyboard waits for the next frame";
        m.Update();
        EXPECT_TRUE(m.keyboardShown);
        EXPECT_EQ(gMenuKeyboard.shows, 1);
        // The line break must not reach the box: "Lia" and a break are shown as "Lia", and a break
        // alone counts as no name.
        gMenuKeyboard.text = typed + "\n";
        m.Update();
        Ref<OrvexEngine::Transform> text =
            scene.E(MT::kNameBox)->get_transform()->Find(Game::Text(GameTexts::kHudTextChild));
        EXPECT_EQ(Game::Utf8(text->get_gameObject()->GetComponent<OrvexEngine::TextMesh>()->get_text()), typed);
        EXPECT_FALSE(text->get_gameObject()->GetComponent<OrvexEngine::TextMesh>()->get_richText())
            << "a typed name is drawn without markup";
        // Finishing is noticed at the following Update, so the state is checked after that.
        gMenuKeyboard.done = true;
        m.Update();
        EXPECT_EQ(m.GetGameState(), typed.empty() ? GameState::MainMenu : GameState::SelectControlsFirstTime);
        EXPECT_EQ(scene.world.profile->IsProfileEmpty(1), typed.empty());
        EXPECT_EQ(scene.world.profile->EventHappened(GameEvent::StartedGame), !typed.empty());
        // The box is gone on both ways out, with a name or without.
        EXPECT_FALSE(scene.Screen().count(MT::kNameBox));
    }
}

TEST(QZ_MenuManagerTests, ANameAtItsLimitSaysSoUnderTheBox)
{
    ScopedMenuKeyboard keyboard;
    MenuScene scene;
    QZ_MenuManager& m = *scene.world.menu;
    // Lowered to 5 so that a short text can pass it; it is set before the naming screen opens.
    scene.world.profile->maxProfileNameCharacters = 5;
    scene.Force(GameState::SelectProfileMenu);
    m.SetGameState(GameState::KeyboardInputProfileName);
    Ref<QZ_HudText> hint = ScriptRuntime::As<QZ_HudText>(scene.E(MT::kNameHint));
    ASSERT_TRUE(hint);
    // typed | what the hint says (the keyboard's text is cut to the limit)
    const std::pair<const char*, const char*> cases[] = {
        {"Lia", MT::kNameHintTexts[0]}, {"Lianne", MT::kNameHintTexts[1]}, {"Lian", MT::kNameHintTexts[0]}};
    // "Lianne" has six letters and is cut to five, which is the limit, so the hint changes. "Lian"
    // has four, and the hint goes back to the first text, so it follows the present length and
    // does not stay once shown.
    for (const auto& [typed, says] : cases)
    {
        gMenuKeyboard.text = typed;
        m.Update();
        EXPECT_EQ(Game::Utf8(hint->textID), says) << typed;
    }
    // A text under the limit is left in the keyboard as it was typed.
    EXPECT_EQ(gMenuKeyboard.text, "Lian");
}

TEST(QZ_MenuManagerTests, AMissingElementIsLoggedOnceAndTheRestOfTheScreenShows)
{
    // Leaves the third profile element out of the scene, so the menu asks for a name it cannot
    // find.
    MenuScene scene({MT::kProfiles[2]});
    ScriptLogCapture log;
    // The second round asks for the same missing name again, which must not add another line to
    // the log.
    for (int round = 0; round < 2; round++)
    {
        scene.Force(GameState::SettingsMenu);
        scene.world.menu->SetGameState(GameState::SelectProfileMenu);
        EXPECT_EQ(scene.Screen(),
                  Names({MT::kProfiles[0], MT::kProfiles[1], MT::kProfiles[3], MT::kProfiles[4], MT::kMenuFrame}));
        scene.world.menu->SetGameState(GameState::NotInitialized);
    }
    std::vector<std::string> missing;
    // Counts just the lines that name the missing element, so other messages do not disturb the
    // result.
    for (const std::string& line : log.Take())
        if (line.find(MT::kProfiles[2]) != std::string::npos)
            missing.push_back(line);
    EXPECT_EQ(missing.size(), 1u);
}
