#pragma once

// The Vadizudada shooting game's names: its profile key, scene objects, HUD
// elements, coroutines, animations and sounds.

namespace VadizudadaTexts
{
inline constexpr const char* kMinigameName = "Vadizudada";

// HUD elements and scene objects looked up by name.
inline constexpr const char* kLivesPanel = "HudVadizudadaLives";
inline constexpr const char* kLifeIcons[5] = {"HudVadizudadaLife1", "HudVadizudadaLife2", "HudVadizudadaLife3",
                                              "HudVadizudadaLife4", "HudVadizudadaLife5"};
inline constexpr const char* kMultiplierX2 = "VadizudadaMultiplierX2";
inline constexpr const char* kMultiplierX4 = "VadizudadaMultiplierX4";
inline constexpr const char* kMultiplierX8 = "VadizudadaMultiplierX8";
inline constexpr const char* kMultiplierX8Extra = "VadizudadaMultiplierX8Extra";
inline constexpr const char* kScreenFlash = "HudVadizudadaScreenFlash";
inline constexpr const char* kBoomFlash = "HudVadizudadaBoomFlash";
inline constexpr const char* kMultiplierCounter = "HudVadizudadaMultiplierCounter";
// Between an object's name and its instance id in its HUD element's name.
inline constexpr const char* kHudNameSeparator = "_";
// The colour of the shot flash's material.
inline constexpr const char* kFlashColorProperty = "_Color";

// Coroutines started and stopped by name.
inline constexpr const char* kMultiplicadorAnimation = "MultiplicadorAnimation";
inline constexpr const char* kMultiplicadorCounterAnimation = "MultiplicadorCounterAnimation";
inline constexpr const char* kDisableMultiplicador = "DisableMultiplicador";
inline constexpr const char* kHideBoomFlash = "HideBoomFlash";

// Shooter animations.
inline constexpr const char* kAimAnimation = "Aim";
inline constexpr const char* kShotAnimation = "Shot";
inline constexpr const char* kIdleAnimation = "Idle";
inline constexpr const char* kAttackAnimation = "Attack";

// Sounds.
inline constexpr const char* kBonusSound = "VadizudadaBonus";
inline constexpr const char* kExplosionSound = "VadizudadaExplosion";
inline constexpr const char* kLifeLostSound = "VadizudadaLifeLost";
inline constexpr const char* kGameOverSound = "VadizudadaGameOver";
inline constexpr const char* kShotSound = "VadizudadaShot";
inline constexpr const char* kAttackSound = "VadizudadaAttack";
} // namespace VadizudadaTexts
