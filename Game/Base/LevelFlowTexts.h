#pragma once

// The text constants of the level objects: children found by name, sprite
// animations, sounds, material properties, songs and scene names, and the
// fixed strings of the in-level texts. The content uses the same names.

namespace LevelFlowTexts
{
// Material properties.
inline constexpr const char* kMainTexture = "_MainTex";
inline constexpr const char* kFlashColorProperty = "_FlashColor";
inline constexpr const char* kThresholdLow = "_ThresholdLow";
inline constexpr const char* kThresholdHigh = "_ThresholdHigh";
inline constexpr const char* kThresholdDistance = "_ThresholdDistance";
inline constexpr const char* kLavaTexture = "_LavaTex";
inline constexpr const char* kRockTexture = "_RockTex";
inline constexpr const char* kRockDetailTexture = "_RockDetailTex";
inline constexpr const char* kHeatStrength = "_HeatStrength";
inline constexpr const char* kBlendProperty = "_Blend";
inline constexpr const char* kScrollTexture = "_ScrollTex";
inline constexpr const char* kFontTexture = "_FontTex";

// The rest animation clip several level objects share.
inline constexpr const char* kRestAnimation = "Idle";

// Camera effects and small logic.
inline constexpr const char* kShakeCoroutine = "ShakeDaCam";
inline constexpr const char* kGodLightChild = "Light";
inline constexpr const char* kGodLightPointsChild = "LightPoints";

// Trigger variants and mechanisms.
inline constexpr const char* kButtonSound = "ButtonPress";
inline constexpr const char* kPistonHitSound = "PistonHit";
inline constexpr const char* kFireflyLitAnimation = "FirefliesLit";
inline constexpr const char* kFireflyLightingSound = "FirefliesLighting";
inline constexpr const char* kFireflyOverlayChild = "LightOverlay";

// Checkpoints: children, sprite animations, the flash effect and the stars' start message.
inline constexpr const char* kCheckPointInsider = "Insider";
inline constexpr const char* kCheckPointStars = "Stars";
inline constexpr const char* kCheckPointFugunas = "Glow";
inline constexpr const char* kCheckPointRespawnNode = "RespawnNode";
inline constexpr const char* kCheckPointDecorations[2] = {"BaseLeft", "BaseRight"};
inline constexpr const char* kCheckPointRestAnimation = "CheckPointIdle";
inline constexpr const char* kCheckPointRemovingAnimation = "CheckPointRemoving";
inline constexpr const char* kCheckPointFlashEffect = "CheckPointFlash";
inline constexpr const char* kCheckPointStarsStart = "StartStars";

// The debug panel: its HUD element and the line between its parts.
inline constexpr const char* kDebugPanelHudElement = "HudDebugPanel";
inline constexpr const char* kDebugPanelSeparator = "\n----\n";

// Level change: the songs of the Void and the menu scene.
inline constexpr const char* kVoidSong = "SongVoid";
inline constexpr const char* kVoidSongPreloaded = "SongVoidChase";
inline constexpr const char* kMenuScene = "Menu";

// In-level texts: children, the fallback, the line break and the prefix set first.
inline constexpr const char* kTextMeshChild = "Text";
inline constexpr const char* kTextEnableTrigger = "EnableTrigger";
inline constexpr const char* kTextShowTrigger = "ShowTrigger";
inline constexpr const char* kTextDisableTrigger = "DisableTrigger";
inline constexpr const char* kTextFallback = "...";
inline constexpr const char* kTextLineBreak = "\n";
inline constexpr const char* kTextPrefix = " ";

// Debug panels.
inline constexpr const char* kDebugPanelElement = "HudIphoneDebugPanel";
inline constexpr const char* kDebuggerTextObject = "AnimationDebugText";
inline constexpr const char* kDebuggerTextMesh = "TextMesh";
inline constexpr const char* kDebuggerMeshRenderer = "MeshRenderer";
inline constexpr const char* kDebuggerAnimationLabel = "anim: ";
inline constexpr const char* kDebuggerFramesLabel = "\nframes: ";
inline constexpr const char* kDebuggerLogSeparator = " frame ";
// The beta text's labels, in the order of its parts.
inline constexpr const char* kBetaLabels[7] = {
    "level: ", "\nlog: ", "\nscreen: ", "\nquality: ", "\nfps: ", "\nmemory: ", " bytes"};
inline constexpr const char* kBetaLogLabel = "HudBetaDebug: ";
} // namespace LevelFlowTexts
