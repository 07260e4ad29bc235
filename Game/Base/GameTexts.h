#pragma once

// The text constants the game core chooses for itself: names of scene
// objects and HUD elements it finds, resource paths, text ids, material
// properties and layer names. The content uses the same names.

namespace GameTexts
{
// Game objects found by name.
inline constexpr const char* kLoadingScreen = "HudLoading";
inline constexpr const char* kPalette = "HudPalette";
inline constexpr const char* kAchievementBanner = "HudAchievementUnlocked";
// HUD elements shown and removed by name.
inline constexpr const char* kNoTVNotice = "HudNoTVNotice";
inline constexpr const char* kBorderSideLeft = "HudBorderSideLeft";
inline constexpr const char* kBorderSideRight = "HudBorderSideRight";
inline constexpr const char* kBorderTop = "HudBorderTop";
inline constexpr const char* kBorderBottom = "HudBorderBottom";
inline constexpr const char* kBorderDistortionLeft = "HudBorderDistortionLeft";
inline constexpr const char* kBorderDistortionRight = "HudBorderDistortionRight";

// Children of the camera object.
inline constexpr const char* kPaintingsCameraChild = "PaintingsCamera";
inline constexpr const char* kCameraScaledChildren[2] = {"CameraBackdrop", "CameraOverlay"};
// Resources.
inline constexpr const char* kVoidSpritePrefab = "Void/VoidSprite";
inline constexpr const char* kVoidWallPrefab = "Void/VoidWall";

// The player object's children.
inline constexpr const char* kBornBody = "BornBody";
inline constexpr const char* kBornSprite = "BornSprite";
inline constexpr const char* kBornExtras = "BornExtras";

// Default scene names of the world manager (the content sets its own).
inline constexpr const char* kFirstLevel = "Level101";
inline constexpr const char* kLastLevel = "Level505";
inline constexpr const char* kStartingLevel = "Menu";
inline constexpr const char* kAddLevel = "AddLevel";

// Text ids of the rate prompt in the menu's text pack.
inline constexpr const char* kRateTitle = "RateTitle";
inline constexpr const char* kRateTitleSecond = "RateTitleSecond";
inline constexpr const char* kRateButtonRate = "RateButtonRate";
inline constexpr const char* kRateButtonLater = "RateButtonLater";
inline constexpr const char* kRateButtonNever = "RateButtonNever";

// Material colour properties.
inline constexpr const char* kColorProperty = "_Color";
inline constexpr const char* kBurningColorProperty = "_BurnColor";

// Layers of the level objects by the modes they appear in.
inline constexpr const char* kLayerBothModes = "BothModes";
inline constexpr const char* kLayerNormalMode = "NormalMode";
inline constexpr const char* kLayerChallengeMode = "ChallengeMode";
inline constexpr const char* kLayerAfterTutorial = "AfterTutorial";

// Default animation names of the fire and sticked particles.
inline constexpr const char* kFireStart = "FireStart";
inline constexpr const char* kFireEnd = "FireEnd";
inline constexpr const char* kStickedWalk = "StickedWalk";

// ---- The HUD --------------------------------------------------------------------------
// The control elements re-added when the control mode changes, in this order.
inline constexpr const char* kHudSlider = "HudSlider";
inline constexpr const char* kHudJump = "HudJump";
// The palette's companions and its balls (eraser, blue, red, green, yellow, brown).
inline constexpr const char* kHudColorBarCounter = "HudColorBarCounter";
inline constexpr const char* kHudColorBarEmpty = "HudColorBarEmpty";
inline constexpr const char* kHudNoMorePaintings = "HudNoMorePaintings";
inline constexpr const char* kHudPaletteResetLevel = "HudPaletteResetLevel";
inline constexpr const char* kHudPaletteFastAccess = "HudPaletteFastAccess";
inline constexpr const char* kHudColorEraser = "HudColorEraser";
inline constexpr const char* kHudColorBlue = "HudColorBlue";
inline constexpr const char* kHudColorRed = "HudColorRed";
inline constexpr const char* kHudColorGreen = "HudColorGreen";
inline constexpr const char* kHudColorYellow = "HudColorYellow";
inline constexpr const char* kHudColorBrown = "HudColorBrown";
// The child that carries an element's text mesh, and the suffix of a mirror copy's name.
inline constexpr const char* kHudTextChild = "Text";
inline constexpr const char* kHudCopySuffix = "_TV";
// Layers: the fixed HUD layer keeps its objects; every other element goes to the HUD layer.
inline constexpr const char* kLayerHud = "Hud";
inline constexpr const char* kLayerHudFixed = "HudFixed";
inline constexpr const char* kLayerHudTV = "HudTV";
inline constexpr const char* kLayerHudGamepad = "HudGamepad";
inline constexpr const char* kLayerBlackBorders = "BlackBorders";
// Material properties: the tint most elements fade through, the subtractive
// colour of the elements that hide by alpha (alpha 1 writes 0), the border band.
inline constexpr const char* kHudTintProperty = "_Color";
inline constexpr const char* kHudFadeProperty = "_FadeColor";
inline constexpr const char* kBorderBandStart = "_BandStart";
inline constexpr const char* kBorderBandEnd = "_BandEnd";
inline constexpr const char* kBorderBandWidth = "_BandWidth";
// Sounds.
inline constexpr const char* kHudButtonSound = "ButtonPressed";
inline constexpr const char* kPaletteOpenSound = "PaletteOpen";
inline constexpr const char* kPaletteCloseSound = "PaletteClose";
// Texts: what SetText writes first (so an equal text still rebuilds the mesh),
// what shows for a text that cannot be found, the palette's complaint.
inline constexpr const char* kHudTextPrefix = " ";
inline constexpr const char* kHudMissingText = "?";
inline constexpr const char* kPaletteUnknownColor = "The palette has no empty-bar picture for colour ";
// The scene the splash screen loads: the loading screen shows its stars there.
inline constexpr const char* kMainScene = "Menu";
// Animations of the sprite elements: the one played on the HUD, and the
// multiple-atlas element's opening one.
inline constexpr const char* kHudSpriteIdle = "Idle";
inline constexpr const char* kHudSpriteIntro = "Intro";
// The darkness's four side pieces; the light and the spark of the light spark.
inline constexpr const char* kDarknessSides[4] = {"Side1", "Side2", "Side3", "Side4"};
inline constexpr const char* kHudFocusLight = "HudFocusLight";
inline constexpr const char* kHudFocusSpark = "HudFocusSpark";
// The achievements screen: its text pack, the description keys' suffix, the
// back button, and the 28 elements in the order they go on the HUD.
inline constexpr const char* kAchievementsTextPack = "Achievements";
inline constexpr const char* kAchievementDescriptionSuffix = "_DESC";
inline constexpr const char* kAchievementsBack = "HudAchievementsBack";
inline constexpr const char* kAchievementsPages[6] = {"HudAchievementsPage1", "HudAchievementsPage2",
                                                      "HudAchievementsPage3", "HudAchievementsPage4",
                                                      "HudAchievementsPage5", "HudAchievementsPage6"};
inline constexpr const char* kAchievementsPrevious = "HudAchievementsPrevious";
inline constexpr const char* kAchievementsNext = "HudAchievementsNext";
// Per slot 1 to 4: background, title, tick, text, icon.
inline constexpr const char* kAchievementSlotParts[4][5] = {
    {"HudAchievementSlot1Background", "HudAchievementSlot1Title", "HudAchievementSlot1Tick", "HudAchievementSlot1Text",
     "HudAchievementSlot1Icon"},
    {"HudAchievementSlot2Background", "HudAchievementSlot2Title", "HudAchievementSlot2Tick", "HudAchievementSlot2Text",
     "HudAchievementSlot2Icon"},
    {"HudAchievementSlot3Background", "HudAchievementSlot3Title", "HudAchievementSlot3Tick", "HudAchievementSlot3Text",
     "HudAchievementSlot3Icon"},
    {"HudAchievementSlot4Background", "HudAchievementSlot4Title", "HudAchievementSlot4Tick", "HudAchievementSlot4Text",
     "HudAchievementSlot4Icon"},
};
} // namespace GameTexts
