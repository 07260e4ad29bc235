#pragma once

// Names the tutorials find their HUD elements, scene objects and hint
// animations by. The content uses the same names.

namespace TutorialTexts
{
// The controls the control tutorials take off the HUD and bring back.
inline constexpr const char* kSlider = "HudSlider";
inline constexpr const char* kJump = "HudJump";
inline constexpr const char* kPause = "HudPause";
// The child of a control tutorial whose body bars the way until it is active.
inline constexpr const char* kBarrierChild = "TutorialBarrier";
// The hint sprite's animations with tilt control.
inline constexpr const char* kTiltHintAnimation = "TutorialTilt";
inline constexpr const char* kJumpHintAnimation = "TutorialTiltJump";

// The colour tutorial's HUD elements.
inline constexpr const char* kDarkness = "HudFocusPointDarkness";
inline constexpr const char* kLightSpark = "HudFocusPointLightSpark";
inline constexpr const char* kPalette = "HudPalette";
inline constexpr const char* kTerrainPainter = "HudTerrainPainter";
inline constexpr const char* kGamepadHint = "HudTutorialGamepad";
// The palette buttons by colour (Black is the eraser).
inline constexpr const char* kColorBlack = "HudColorEraser";
inline constexpr const char* kColorBlue = "HudColorBlue";
inline constexpr const char* kColorRed = "HudColorRed";
inline constexpr const char* kColorYellow = "HudColorYellow";
inline constexpr const char* kColorGreen = "HudColorGreen";
inline constexpr const char* kColorBrown = "HudColorBrown";
} // namespace TutorialTexts
