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
} // namespace GameTexts
