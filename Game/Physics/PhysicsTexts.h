#pragma once

// The texts the player and the input manager choose for themselves: the
// player object's child and HUD element names, its animation and sound-effect
// names, and the palette's switch sounds. The content uses the same names.

namespace PhysicsTexts
{
// The player object's aura child (the body and sprite children are the game core's).
inline constexpr const char* kBornAura = "Aura";
// The material colour property the player's sprite is tinted through.
inline constexpr const char* kSubtractColorProperty = "_SubtractColor";

// The player's animations.
inline constexpr const char* kAnimIdle = "Idle";
inline constexpr const char* kAnimWalk = "Walk";
inline constexpr const char* kAnimDie = "Die";
inline constexpr const char* kAnimDieSmashed = "DieSmashed";
inline constexpr const char* kAnimVanish = "Vanish";
inline constexpr const char* kAnimRising = "JumpRising";
inline constexpr const char* kAnimFall = "Fall";
inline constexpr const char* kAnimLanding = "Landing";
inline constexpr const char* kAnimPushStart = "PushStart";
inline constexpr const char* kAnimPushLoop = "PushLoop";
inline constexpr const char* kAnimPushEnd = "PushEnd";
inline constexpr const char* kAnimSlide = "Slide";
inline constexpr const char* kAnimSlideStop = "SlideStop";
inline constexpr const char* kAnimLearnColor = "LearnColor";
inline constexpr const char* kAnimCrash = "Crash";
inline constexpr const char* kAnimJumpStart = "JumpStart";
inline constexpr const char* kAnimJumpTop = "JumpTop";
inline constexpr const char* kAnimRoofStart = "StickedRoofStart";
inline constexpr const char* kAnimLeftStart = "StickedLeftStart";
inline constexpr const char* kAnimRightStart = "StickedRightStart";
inline constexpr const char* kAnimRoofLoop = "StickedRoofLoop";
inline constexpr const char* kAnimLeftLoop = "StickedLeftLoop";
inline constexpr const char* kAnimRightLoop = "StickedRightLoop";
inline constexpr const char* kAnimBorder = "IdleBorder";
inline constexpr const char* kAnimTurn = "Turn";
inline constexpr const char* kAnimIceWalkLoop = "IceWalkLoop";
inline constexpr const char* kAnimIceStart = "IceStart";
inline constexpr const char* kAnimIceStopLoop = "IceStopLoop";
inline constexpr const char* kAnimIceWalkEnd = "IceWalkEnd";
inline constexpr const char* kAnimWalkStart = "WalkStart";
inline constexpr const char* kAnimWalkEnd = "WalkEnd";
inline constexpr const char* kAnimStoryTelling = "StoryTelling";
inline constexpr const char* kAnimAppearStart = "AppearStart";
inline constexpr const char* kAnimAppear = "Appear";
inline constexpr const char* kAnimBlink = "Blink";
inline constexpr const char* kAnimIdleCold = "IdleCold";
inline constexpr const char* kAnimIdleHot = "IdleHot";
inline constexpr const char* kAnimSneeze = "Sneeze";
inline constexpr const char* kAnimIdleToHot = "IdleToHot";
inline constexpr const char* kAnimHotToIdle = "HotToIdle";

// The player's sound effects.
inline constexpr const char* kFxJump = "BornJump";
inline constexpr const char* kFxLanding = "BornLanding";
inline constexpr const char* kFxCrash = "BornCrash";
inline constexpr const char* kFxDie = "BornDie";
inline constexpr const char* kFxSneeze = "BornSneeze";
inline constexpr const char* kFxTeleport = "BornTeleport";
} // namespace PhysicsTexts

namespace PhysicsTexts
{
// The HUD's control elements, found by game-object name.
inline constexpr const char* kHudPause = "HudPause";
inline constexpr const char* kHudJump = "HudJump";
inline constexpr const char* kHudTerrainPainter = "HudTerrainPainter";
inline constexpr const char* kHudSlider = "HudSlider";
inline constexpr const char* kHudBlue = "HudBlue";
inline constexpr const char* kHudRed = "HudRed";
inline constexpr const char* kHudGreen = "HudGreen";
inline constexpr const char* kHudYellow = "HudYellow";
inline constexpr const char* kHudEraser = "HudEraser";
inline constexpr const char* kHudBrown = "HudBrown";
inline constexpr const char* kHudPaletteFastAccess = "HudPaletteFastAccess";
inline constexpr const char* kHudPaletteResetLevel = "HudPaletteResetLevel";
// Their classes, above the input: it holds each as the HUD item it is.
inline constexpr const char* kHudPauseClass = "QZ_HudPause";
inline constexpr const char* kHudJumpClass = "QZ_HudJump";
inline constexpr const char* kHudTerrainPainterClass = "QZ_HudTerrainPainter";
inline constexpr const char* kHudSliderClass = "QZ_HudSlider";
inline constexpr const char* kHudColorClass = "QZ_HudColor";
inline constexpr const char* kHudPaletteFastAccessClass = "QZ_HudPaletteFastAccess";
inline constexpr const char* kHudPaletteResetLevelClass = "QZ_HudPaletteResetLevel";
// The two HUD elements the debug keys 7 and 8 click.
inline constexpr const char* kHudDebugSeven = "HudDebugSkipScreen";
inline constexpr const char* kHudDebugEight = "HudDebugRestartLevel";
// The palette's colour switch sounds.
inline constexpr const char* kFxPaletteHide = "PaletteHide";
inline constexpr const char* kFxPaletteShow = "PaletteShow";
} // namespace PhysicsTexts
