#pragma once

// The names the minigame scenes and their scripts share: scene objects, HUD
// elements, coroutines, sounds and the trophy texts stored in the profile.

namespace MinigameTexts
{
// Scene objects the controller looks up by name.
inline constexpr const char* kScoreDisplay = "HudMinigamePuntuation";
inline constexpr const char* kLogo = "HudMinigameLogo";
inline constexpr const char* kTrophyBar = "MinigameTrophyBar";
inline constexpr const char* kTrophy = "MinigameTrophy";
inline constexpr const char* kBarFlash = "MinigameTrophyBarFlash";
inline constexpr const char* kMedalFlash = "MinigameTrophyMedalFlash";
// Added to the finish menu when a medal was won.
inline constexpr const char* kFinishRecord = "HudMinigameFinishRecord";

// Coroutines started and stopped by name.
inline constexpr const char* kTrophyAnimation = "TrophyAnimation";
inline constexpr const char* kMakeFlash = "MakeFlash";
inline constexpr const char* kMakeMedalFlash = "MakeMedalFlash";
inline constexpr const char* kStopMedalFlash = "StopMedalFlash";
inline constexpr const char* kDisappearLogo = "DisappearLogo";
inline constexpr const char* kSpawnFinishMenu = "SpawnFinishMenu";
inline constexpr const char* kHideHudLoading = "HideHudLoading";
inline constexpr const char* kHideHudFlash = "HideHudFlash";

// Finish sounds.
inline constexpr const char* kBarFlashSound = "MinigameTrophyBarFlash";
inline constexpr const char* kMedalSound = "MinigameMedal";

// Trophies as the profile stores them (the no-trophy text is the record's own).
inline constexpr const char* kTrophyGold = "Gold";
inline constexpr const char* kTrophySilver = "Silver";
inline constexpr const char* kTrophyBronze = "Bronze";

// Companion logics.
inline constexpr const char* kFlashAnimation = "Flash";
inline constexpr const char* kTutorialColorProperty = "_Color";
inline constexpr const char* kLifeIdleAnimation = "Idle";
inline constexpr const char* kLifeCrashAnimation = "Crash";
inline constexpr const char* kLifeCrashSound = "MinigameLifeLost";

// The score display's thousands separator: the menu pack's text in the
// player's language ("," in English, "." in Spanish), this one where the pack
// has none.
inline constexpr const char* kThousandsSeparator = ".";
inline constexpr const char* kThousandsSeparatorText[2] = {"Menu", "ThousandsSeparator"};
} // namespace MinigameTexts
