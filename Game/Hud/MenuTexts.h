#pragma once

// The names of the menu screens' HUD elements (scene objects the state
// machine puts on the HUD by name), the scenes and text packs it loads and its
// sounds. The menu content is built from the same table, so a name spelt
// differently in the scene and here is caught when the content is built and
// tested, not by a player.

#include <string>
#include <vector>

#include "Game/Base/GameTexts.h"
#include "Game/Base/LevelFlowTexts.h"

namespace MenuTexts
{
// ---- Shared by the manager --------------------------------------------------------------
inline constexpr const char* kSplash[2] = {"HudSplash", "HudSplashLogo"};
// The full-screen elements of cut scenes and of the level-loading buttons; the first starts hidden.
inline constexpr const char* kFullScreen[2] = {"HudFullScreenFade", "HudFullScreenLevelFade"};
inline constexpr const char* kBetaDebug = "HudBetaDebug";
inline constexpr const char* kMainMenuLevel = GameTexts::kMainScene;
// The scene of the level pages and the extras menus.
inline constexpr const char* kLevelSelectionScene = LevelFlowTexts::kMenuScene;
inline constexpr const char* kMainMenuTextPack = GameTexts::kMainScene;
inline constexpr const char* kAlertSound = "Alert";
inline constexpr const char* kButtonSound = GameTexts::kHudButtonSound;
inline constexpr const char* kPauseSound = "PausePressed";
// Main-menu decorations, found per scene.
inline constexpr const char* kQuadMainMenu = "QuadMainMenu";
inline constexpr const char* kCostatsL = "CostatsL";
inline constexpr const char* kCostatsR = "CostatsR";
// The loop of the menu background that sounds while it is shown.
inline constexpr const char* kMenuBackgroundLoopSound = "MenuBackgroundLoop";

// ---- Main menu and extras ----------------------------------------------------------------
inline constexpr const char* kMenuFrame = "HudMenuFrame";
// Element n of the main menu is kMainMenu[n - 1].
inline constexpr const char* kMainMenu[8] = {"HudMainMenuPlay",     "HudMainMenuTitle",        "HudMainMenuProfiles",
                                             "HudMainMenuShare",    "HudMainMenuAchievements", "HudMainMenuProfileBar",
                                             "HudMainMenuSettings", "HudMainMenuExtras"};
// The share button's ways: rating the game, a message on the social service, the web.
inline constexpr const char* kShareButtons[3] = {"HudShareRate", "HudShareMessage", "HudShareWeb"};
inline constexpr const char* kMainMenuFurther = "HudMainMenuNews";
// The promotion banner: on the main menu with the other elements, shown only
// once a promotion server has handed out a record and both pictures.
inline constexpr const char* kMainMenuBanner = "HudMainMenuBanner";
// The selected player's name under the title.
inline constexpr const char* kMainMenuPlayerName = "HudMainMenuPlayerName";
inline constexpr const char* kExtrasTitle = "HudExtrasTitle";
inline constexpr const char* kExtrasBack = "HudExtrasBack";
// The minigame buttons bear the minigames' names.
inline constexpr const char* kMinigameButtons[5] = {"Devuradidu", "Rudozovoz", "Vadizudada", "Vizozuz", "Duvozovaz"};
// The minigames' names under their buttons, in the buttons' order.
inline constexpr const char* kExtrasLabels[5] = {"HudExtrasLabel1", "HudExtrasLabel2", "HudExtrasLabel3",
                                                 "HudExtrasLabel4", "HudExtrasLabel5"};
// The way from the extras into the art gallery.
inline constexpr const char* kExtrasGallery = "HudExtrasGallery";
// The art gallery.
inline constexpr const char* kGalleryTextPack = "ArtGallery";
inline constexpr const char* kGalleryPanel = "HudGalleryPanel";
// A slot is named by the page prefix, its page, the separator and its slot
// (0 to 5); the same name keys its title in the gallery's text pack. The
// screen's six slots are page 0's.
inline constexpr const char* kGalleryPagePrefix = "HudGalleryPage";
inline constexpr const char* kGallerySlotSeparator = "_";
inline constexpr int kGalleryPages = 9;
inline constexpr int kGallerySlotsPerPage = 6;
inline constexpr const char* kGallerySlots[6] = {"HudGalleryPage0_0", "HudGalleryPage0_1", "HudGalleryPage0_2",
                                                 "HudGalleryPage0_3", "HudGalleryPage0_4", "HudGalleryPage0_5"};
inline std::string GallerySlotName(int page, int slot)
{
    return kGalleryPagePrefix + std::to_string(page) + kGallerySlotSeparator + std::to_string(slot);
}
// The enlarged view's background button and the full-screen backdrop behind it.
inline constexpr const char* kGalleryHighBackground = "HudGalleryHighBackground";
inline constexpr const char* kGalleryBackdrop = "HudGalleryBackdrop";
// The title key of a locked slot.
inline constexpr const char* kGalleryLockedText = "HudGalleryLocked";
inline constexpr const char* kGalleryNext = "HudGalleryNext";
inline constexpr const char* kGalleryPrevious = "HudGalleryPrevious";
inline constexpr const char* kGalleryLowResolution = "HudGalleryLowResolution";
inline constexpr const char* kGalleryHighResolution = "HudGalleryHighResolution";
// The element after the low-resolution button, then the two last ones.
inline constexpr const char* kGalleryFurther[3] = {"HudGalleryPageSelector", "HudGalleryUnlockMark",
                                                   "HudGalleryCaption"};
// The achievements screen: its back element and three elements. The page
// buttons go up before the screen, which opens on page 1 and takes the
// previous-page button down again: put up after it, that button would stay.
inline constexpr const char* kAchievementsElements[3] = {GameTexts::kAchievementsPrevious, GameTexts::kAchievementsNext,
                                                         "HudAchievementsScreen"};

// ---- Profiles and the first run -----------------------------------------------------------
inline constexpr const char* kProfiles[5] = {"HudProfile1", "HudProfile2", "HudProfile3", "HudProfileDelete",
                                             "HudProfileBack"};
inline constexpr const char* kProfileDisplay = "HudProfileDisplay";
inline constexpr const char* kDeleteConfirm[4] = {"HudDeleteTitle", "HudDeleteNo", "HudDeleteYes", "HudDeleteText"};
inline constexpr const char* kNameBox = "HudNameBox";
inline constexpr const char* kNameHint = "HudNameHint";
// The name hint's texts: while typing, and once the name is as long as a name may be.
inline constexpr const char* kNameHintTexts[2] = {"TypeName", "NameFull"};
// The naming screens' two ways out: on into the game with the name typed, and back.
inline constexpr const char* kNamePlay = "HudNamePlay";
inline constexpr const char* kNameBack = "HudNameBack";
// A profile slot button's children: the six colour marks (blue, brown,
// green, yellow, red, black) and the progress bar.
inline constexpr const char* kProfileColorMarks[6] = {"ProfileBlue",   "ProfileBrown", "ProfileGreen",
                                                      "ProfileYellow", "ProfileRed",   "ProfileBlack"};
inline constexpr const char* kProfileBar = "ProfileBar";
inline constexpr const char* kProfileCurrentMark = "ProfileCurrent";
inline constexpr const char* kCorruptedProfileText = "CorruptedProfile";
// The profile page's title and its two texts.
inline constexpr const char* kSelectProfileTitle = "HudSelectProfileTitle";
inline constexpr const char* kSelectProfileTitleText = "SelectProfile";
inline constexpr const char* kDeleteProfileTitleText = "DeleteProfile";
// The first run's ways to steer: its title, the button that starts the game
// with the way chosen, the three ways (toggles, chosen on touch) and the way back.
inline constexpr const char* kControlsFirstTime[6] = {"HudControlsTitle",          "HudControlsPlay",
                                                      "HudControlsTwoFingers",     "HudControlsKeys",
                                                      "HudControlsOneFingerRight", "HudControlsBack"};
// The ways to steer's way to the first run's language screen.
inline constexpr const char* kControlsLanguage = "HudControlsLanguage";
// The first run's language screen round the selector: its way on (back to the
// ways to steer, where play starts), its title, the band along its top, the
// line under the title, the ribbon at its corner and the speech bubble.
inline constexpr const char* kLanguageFirstTime[6] = {"HudLanguageFirstTimeDone",   "HudLanguageFirstTimeTitle",
                                                      "HudLanguageFirstTimeBand",   "HudLanguageFirstTimeLine",
                                                      "HudLanguageFirstTimeRibbon", "HudLanguageFirstTimeBubble"};

// ---- Level selection ------------------------------------------------------------------------
inline constexpr const char* kChallengeMode = "HudChallengeMode";
inline constexpr const char* kLowerLeft = "HudSelectLevelAchievements";
inline constexpr const char* kSelectLevelFurther = "HudSelectLevelNewContent";
inline constexpr const char* kSelectLevelBack[5] = {"HudSelectLevelBack1", "HudSelectLevelBack2", "HudSelectLevelBack3",
                                                    "HudSelectLevelBack4", "HudSelectLevelBack5"};
// World 5 has no label.
inline constexpr const char* kSelectLevelLabel[5] = {"HudSelectLevelLabel1", "HudSelectLevelLabel2",
                                                     "HudSelectLevelLabel3", "HudSelectLevelLabel4", nullptr};
inline constexpr const char* kSelectLevelPage[5] = {"HudSelectLevelPage1", "HudSelectLevelPage2", "HudSelectLevelPage3",
                                                    "HudSelectLevelPage4", "HudSelectLevelPage5"};
inline constexpr const char* kSelectLevelNext[5] = {"HudSelectLevelNext1", "HudSelectLevelNext2", "HudSelectLevelNext3",
                                                    "HudSelectLevelNext4", nullptr};
inline constexpr const char* kSelectLevelPrevious[5] = {nullptr, "HudSelectLevelPrevious2", "HudSelectLevelPrevious3",
                                                        "HudSelectLevelPrevious4", "HudSelectLevelPrevious5"};
inline constexpr const char* kWorld5Extra = "HudSelectLevelWorld5Extra";
// (The page element of each world is its background controller.) The
// screen's paintings layer, on every page.
inline constexpr const char* kSelectLevelPaintings = "HudSelectLevelPaintings";
// The main menu's background controller (found by type by the manager too).
inline constexpr const char* kMainMenuBackground = "HudMainMenuBackground";
// Level buttons are "HudLevel" followed by the level number (HudLevel101 ... HudLevel508).
inline constexpr const char* kLevelButtonPrefix = "HudLevel";
// Buttons per world page: world 1 has nine, the others eight.
inline constexpr int kLevelsPerWorld[5] = {9, 8, 8, 8, 8};
// A level button's children: its animated look and the challenge-mode overlay.
inline constexpr const char* kLevelAnimationChild = "LevelAnimation";
inline constexpr const char* kMagentaDarkChild = "MagentaDark";
// The animations of a level button's animated look.
inline constexpr const char* kLevelIdle = "LevelIdle";
inline constexpr const char* kLevelHighlighted = "LevelHighlighted";
inline constexpr const char* kLevelClearedIdle = "LevelClearedIdle";
inline constexpr const char* kLevelClearedHighlighted = "LevelClearedHighlighted";
inline constexpr const char* kLevelLocked = "LevelLocked";
inline constexpr const char* kLevelClear = "LevelClear";
inline constexpr const char* kLevelClearSound = "LevelClearReward";
// The game's last level, unlocked last in challenge mode.
inline constexpr int32_t kLastLevel = 508;

// ---- Play and pause --------------------------------------------------------------------------
inline constexpr const char* kPauseFrame = "HudPauseFrame";
inline constexpr const char* kHudPause = "HudPause";
inline constexpr const char* kDebugElements[2] = {LevelFlowTexts::kDebugPanelHudElement,
                                                  LevelFlowTexts::kDebugPanelElement};
inline constexpr const char* kPauseMenu[4] = {"HudPauseResume", "HudPauseSettings", "HudPauseMainMenu",
                                              "HudPauseResetLevel"};
inline constexpr const char* kPauseConfirmMainMenu[4] = {"HudConfirmMainMenuTitle", "HudConfirmMainMenuNo",
                                                         "HudConfirmMainMenuYes", "HudConfirmMainMenuText"};
inline constexpr const char* kResetButton = "HudConfirmResetButton";
inline constexpr const char* kResetText = "HudConfirmResetText";
inline constexpr const char* kPauseConfirmReset[2] = {"HudConfirmResetYes", "HudConfirmResetTitle"};
inline constexpr const char* kPaletteConfirmReset[2] = {"HudPaletteConfirmResetYes", "HudPaletteConfirmResetTitle"};

// ---- Settings, language, quality ------------------------------------------------------------
// Element 1, the three control-mode buttons, elements 2 to 6.
inline constexpr const char* kSettings1 = "HudSettingsTitle";
inline constexpr const char* kSettingsControls[3] = {"HudSettingsTwoFingers", "HudSettingsKeys",
                                                     "HudSettingsOneFingerRight"};
inline constexpr const char* kSettings2To6[5] = {"HudSettingsMusic", "HudSettingsEffects", "HudSettingsVoices",
                                                 "HudSettingsLanguage", "HudSettingsQuality"};
inline constexpr const char* kOldSongs = "HudSettingsOldSongs";
inline constexpr const char* kOldSongsToggle = "HudSettingsOldSongsToggle";
// Main menu, pause, minigame pause.
inline constexpr const char* kSettingsBack[3] = {"HudSettingsBack", "HudPauseSettingsBack", "HudMinigameSettingsBack"};
inline constexpr const char* kLanguageFrame = "HudLanguageFrame";
// In the order they go on the HUD.
inline constexpr const char* kLanguageButtons[13] = {
    "HudLanguageEnglish",  "HudLanguageGerman",   "HudLanguageFrench",  "HudLanguageItalian",  "HudLanguageSpanish",
    "HudLanguageGalician", "HudLanguageCatalan",  "HudLanguageRussian", "HudLanguageInternet", "HudLanguageChinese",
    "HudLanguageKorean",   "HudLanguageJapanese", "HudLanguagePolish"};
inline constexpr int kInternetButton = 8;
inline constexpr const char* kLanguageBack[2] = {"HudLanguageBack", "HudPauseLanguageBack"};
// The first-run language screen's button keeps the first language above it.
inline constexpr const char* kLanguageFirstTimeUp = "HudLanguageEnglish";
// The scene the splash scene loads: the boot scene, whose loader makes the
// managers one step a frame and then loads the main scene.
inline constexpr const char* kSplashLoadsScene = "Boot";
// The splash scene's loading ball and stars, and the stars' animation.
inline constexpr const char* kSplashBall = "SplashLoadingBall";
inline constexpr const char* kSplashStars = "SplashLoadingStars";
inline constexpr const char* kSplashStarsAnimation = "Stars";
// The new-content mark under a menu button, and the minigame button's neighbour.
inline constexpr const char* kNewContentMark = "NewContent";
inline constexpr const char* kMinigameButtonNeighbour = "HudExtrasBack";
// Element 1, the resolution label, 2, 3, the shared options element, 4 to 8.
inline constexpr const char* kQualityElements[10] = {
    "HudQualityTitle",      "HudQualityResolution", "HudQualityLow",     "HudQualityHigh",    "HudQualityOptions",
    "HudQualityFullScreen", "HudQualityVSync",      "HudQualityShadows", "HudQualityEffects", "HudQualityApply"};
inline constexpr const char* kQualityBack[2] = {"HudQualityBack", "HudPauseQualityBack"};

// ---- Minigames -------------------------------------------------------------------------------
inline constexpr const char* kMinigameFinish[9] = {"HudMinigameFinish1", "HudMinigameFinish2", "HudMinigameFinish3",
                                                   "HudMinigameFinish4", "HudMinigameFinish5", "HudMinigameFinish6",
                                                   "HudMinigameFinish7", "HudMinigameFinish8", "HudMinigameFinish9"};
inline constexpr const char* kMinigameFinishMenu = "HudMinigameFinishMenu";
inline constexpr const char* kMinigameFinishFurther = "HudMinigameFinishRecord";
// ConfirmMinigameBackToMainMenu, ConfirmMinigameResetLevel, MinigamePause,
// ConfirmPauseMinigameBackToMainMenu, ConfirmPauseMinigameResetLevel.
inline constexpr const char* kMinigameScreens[5][4] = {
    {"HudMinigameConfirmMenu1", "HudMinigameConfirmMenu2", "HudMinigameConfirmMenu3", "HudMinigameConfirmMenu4"},
    {"HudMinigameConfirmReset1", "HudMinigameConfirmReset2", "HudMinigameConfirmReset3", "HudMinigameConfirmReset4"},
    {"HudMinigamePause1", "HudMinigamePause2", "HudMinigamePause3", "HudMinigamePause4"},
    {"HudMinigamePauseConfirmMenu1", "HudMinigamePauseConfirmMenu2", "HudMinigamePauseConfirmMenu3",
     "HudMinigamePauseConfirmMenu4"},
    {"HudMinigamePauseConfirmReset1", "HudMinigamePauseConfirmReset2", "HudMinigamePauseConfirmReset3",
     "HudMinigamePauseConfirmReset4"},
};

// ---- Settings controls ------------------------------------------------------------------------
// A sliding bar's knob child, the effect its sound test plays and the text
// whose voice the test speaks (pack, id).
inline constexpr const char* kSlidingBarKnob = "SlidingBarKnob";
inline constexpr const char* kSlidingBarTestFx = "SettingsSoundTest";
inline constexpr const char* kSlidingBarVoiceTest[2] = {"Menu", "SettingsVoiceTest"};
// The mouse bar's neighbour: the minigame pause settings' back button there, the main one elsewhere.
inline constexpr const char* kMouseBarNeighbour[2] = {"HudMinigameSettingsBack", "HudSettingsBack"};
// The control-mode toggles' animations.
inline constexpr const char* kControlsIdleAnimation = "ControlsIdle";
inline constexpr const char* kControlsChosenAnimation = "ControlsChosen";
// The language entry's flag element, the quality entry's neighbours (menu, pause).
inline constexpr const char* kLanguageFlag = "HudSettingsLanguageFlag";
inline constexpr const char* kQualityEntryNeighbour[2] = {"HudSettingsBack", "HudPauseSettingsBack"};
// The resolution label's separator between width and height.
inline constexpr const char* kResolutionSeparator = " x ";
inline constexpr const char* kResolutionDebugLine = "Resolution chooser on the minigame pause settings";
// The challenge-mode switch's background object, its animated child and its
// two animations (the overlay child is the level buttons' kMagentaDarkChild).
inline constexpr const char* kChallengeBackground = "HudChallengeBackground";
inline constexpr const char* kChallengeAnimationsChild = "ChallengeAnimations";
inline constexpr const char* kChallengeIdle = "ChallengeIdle";
inline constexpr const char* kChallengeSelected = "ChallengeSelected";

// Every element name above that a menu scene must hold (the level buttons
// spelt out), for the content that builds the scene and the tests that check it.
inline std::vector<std::string> AllElementNames()
{
    std::vector<std::string> names;
    auto add = [&names](const char* name)
    {
        if (name)
            names.emplace_back(name);
    };
    auto addAll = [&add](const auto& list)
    {
        for (const char* name : list)
            add(name);
    };
    addAll(kSplash);
    addAll(kFullScreen);
    for (const char* name : {kMenuFrame,
                             kMainMenuFurther,
                             kMainMenuBanner,
                             kMainMenuPlayerName,
                             kExtrasTitle,
                             kExtrasBack,
                             kExtrasGallery,
                             kGalleryPanel,
                             kGalleryNext,
                             kGalleryPrevious,
                             kGalleryLowResolution,
                             kGalleryHighResolution,
                             kGalleryHighBackground,
                             kGalleryBackdrop,
                             kProfileDisplay,
                             kNameBox,
                             kNameHint,
                             kNamePlay,
                             kNameBack,
                             kControlsLanguage,
                             kChallengeMode,
                             kLowerLeft,
                             kSelectLevelFurther,
                             kWorld5Extra,
                             kSelectLevelPaintings,
                             kMainMenuBackground,
                             kPauseFrame,
                             kHudPause,
                             kResetButton,
                             kResetText,
                             kSettings1,
                             kOldSongs,
                             kOldSongsToggle,
                             kLanguageFrame,
                             kMinigameFinishMenu,
                             kMinigameFinishFurther,
                             GameTexts::kAchievementsBack,
                             GameTexts::kHudJump,
                             GameTexts::kHudSlider,
                             GameTexts::kPalette})
        add(name);
    addAll(kMainMenu);
    addAll(kShareButtons);
    addAll(kMinigameButtons);
    addAll(kExtrasLabels);
    for (int page = 0; page < kGalleryPages; page++)
        for (int slot = 0; slot < kGallerySlotsPerPage; slot++)
            names.push_back(GallerySlotName(page, slot));
    addAll(kGalleryFurther);
    addAll(kAchievementsElements);
    addAll(kProfiles);
    addAll(kDeleteConfirm);
    addAll(kControlsFirstTime);
    addAll(kLanguageFirstTime);
    addAll(kSelectLevelBack);
    addAll(kSelectLevelLabel);
    addAll(kSelectLevelPage);
    addAll(kSelectLevelNext);
    addAll(kSelectLevelPrevious);
    for (int page = 0; page < 5; page++)
        for (int k = 1; k <= kLevelsPerWorld[page]; k++)
            names.push_back(kLevelButtonPrefix + std::to_string((page + 1) * 100 + k));
    addAll(kDebugElements);
    addAll(kPauseMenu);
    addAll(kPauseConfirmMainMenu);
    addAll(kPauseConfirmReset);
    addAll(kPaletteConfirmReset);
    addAll(kSettingsControls);
    addAll(kSettings2To6);
    addAll(kSettingsBack);
    addAll(kLanguageButtons);
    addAll(kLanguageBack);
    addAll(kQualityElements);
    addAll(kQualityBack);
    addAll(kMinigameFinish);
    for (const auto& screen : kMinigameScreens)
        addAll(screen);
    return names;
}
} // namespace MenuTexts

namespace MenuTexts
{
// The minigame finish label's texts: the score earned a medal, or it did not.
inline constexpr const char* kScoreLabelMedal = "MinigameFinishScoreMedal";
inline constexpr const char* kScoreLabelNoMedal = "MinigameFinishScoreNoMedal";
} // namespace MenuTexts

namespace MenuTexts
{
// A minigame button's trophy object is named after the minigame's scene with this suffix.
inline constexpr const char* kMinigameTrophySuffix = "Trophy";
} // namespace MenuTexts

namespace MenuTexts
{
// The promotion buttons' content: the game's page on the social service and
// the shader of the banner when the scene gives it no material.
inline constexpr const char* kSocialPageAddress = "https://www.facebook.com/orvexgame";
inline constexpr const char* kBannerShader = "Orvex/Hud Flat";
} // namespace MenuTexts

namespace MenuTexts
{
// The main-menu title's material: the scrolled texture and the alpha it takes.
inline constexpr const char* kTitleTextureProperty = "_MainTex";
inline constexpr const char* kTitleAlphaProperty = "_Alpha";
} // namespace MenuTexts
