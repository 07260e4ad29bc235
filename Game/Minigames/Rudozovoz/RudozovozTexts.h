#pragma once

// The Rudozovoz feeding game's names: its profile key, scene objects, HUD
// elements, food kinds, messages, coroutine, animations, sounds and material
// properties.

namespace RudozovozTexts
{
inline constexpr const char* kMinigameName = "Rudozovoz";
// The palette's class, above the minigames: the actors only sound from its game object.
inline constexpr const char* kPaletteClass = "QZ_HudPalette";

// The three creatures and the HUD pieces, found by name.
inline constexpr const char* kRudozovozA = "RudozovozA";
inline constexpr const char* kRudozovozB = "RudozovozB";
inline constexpr const char* kRudozovozC = "RudozovozC";
inline constexpr const char* kMenuCounter = "HudRudozovozMenu";
inline constexpr const char* kRoundsCounter = "HudRudozovozRounds";
inline constexpr const char* kLoading = "HudLoading";
inline constexpr const char* kLivesFrame = "HudRudozovozLives";
inline constexpr const char* kLifeIcons[5] = {"HudRudozovozLife1", "HudRudozovozLife2", "HudRudozovozLife3",
                                              "HudRudozovozLife4", "HudRudozovozLife5"};
inline constexpr const char* kRoundsPrefix = "x";

// The seven food kinds, in menu order; also the names of each creature's
// three menu display children (the first three kinds).
inline constexpr const char* kFoodKinds[7] = {"Apple", "Fish", "Cheese", "Carrot", "Cake", "Bone", "Pepper"};

// Messages: the creatures' death and the swallow.
inline constexpr const char* kKillMessage = "KillIt";
inline constexpr const char* kSwallowMessage = "ComerAlimento";
// The drag handle's name: its own, this separator, the food's instance id.
inline constexpr const char* kHandleSeparator = "_";

inline constexpr const char* kBurnCoroutine = "DisableRudozovozMultiplierAndBurn";
// Stopped at every reset and at the level's end.
inline constexpr const char* kStoppedCoroutine = "SpawnFinishMenu";

inline constexpr const char* kPoolGrown = "Rudozovoz: a food pool ran out and grew by one";

// Animations.
inline constexpr const char* kSuck = "Suck";
inline constexpr const char* kEat = "Eat";
inline constexpr const char* kDeath = "Death";
inline constexpr const char* kDudevedIdle = "Idle";
inline constexpr const char* kDudevedEat = "Eat";
inline constexpr const char* kDudevedDeath = "Death";

// Sounds.
inline constexpr const char* kLifeLostSound = "RudozovozLifeLost";
inline constexpr const char* kBonusSound = "RudozovozBonus";
inline constexpr const char* kSuckSound = "RudozovozSuck";
inline constexpr const char* kEatSound = "RudozovozEat";
inline constexpr const char* kDeathSound = "RudozovozDeath";
inline constexpr const char* kBurnSound = "RudozovozBurn";
inline constexpr const char* kDudevedEatSound = "RudozovozDudevedEat";
inline constexpr const char* kDudevedDeathSound = "RudozovozDudevedDeath";
inline constexpr const char* kGrabSound = "RudozovozGrab";
inline constexpr const char* kReleaseSound = "RudozovozRelease";

// The wind's material properties.
inline constexpr const char* kWindColor = "_Color";
inline constexpr const char* kWindTexture = "_MainTex";
} // namespace RudozovozTexts
