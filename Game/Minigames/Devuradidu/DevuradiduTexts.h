/*
 * Gathers the strings by which the runner's code refers to animations, sounds, scene objects and
 * messages. Being inline constexpr, they can be included by several source files without clashing
 * definitions and need no initialisation at start-up. Code that needs a script string wraps them
 * in Game::Text.
 */
#pragma once

// The Devuradidu runner's names: its profile key, scene objects, tags,
// message, coroutines, animations and sounds.

namespace DevuradiduTexts
{
inline constexpr const char* kMinigameName = "Devuradidu";
inline constexpr const char* kPlayer = "DevuradiduPlayer";
inline constexpr const char* kScreens = "DevuradiduScreens";
inline constexpr const char* kTerrains = "DevuradiduTerrains";
inline constexpr const char* kCloudTag = "DevuradiduCloud";
inline constexpr const char* kMountainTag = "DevuradiduMountain";
inline constexpr const char* kTutorial1 = "DevuradiduTutorialJump";
inline constexpr const char* kTutorial2 = "DevuradiduTutorialAttack";
inline constexpr const char* kUnequalScreens =
    "Devuradidu: the screen tiles and the ground strips differ in number; the screens do not scroll";
// The spikes' message, answered by the player's PinchitoMoruno.
inline constexpr const char* kSpikesMessage = "PinchitoMoruno";

inline constexpr const char* kSpawnVoid = "SpawnVoid";
inline constexpr const char* kSpawnObstacles = "SpawnObstacles";

// Animations.
inline constexpr const char* kRun = "Run";
// Played by the player and the intro runners alike, as Run is; both hide their sprite once it has
// finished.
inline constexpr const char* kDeath = "Death";
inline constexpr const char* kAttack = "Attack";
inline constexpr const char* kJump = "Jump";
inline constexpr const char* kIceWalk = "IceWalk";
inline constexpr const char* kBoxIdle = "BoxIdle";
inline constexpr const char* kBoxCrash = "BoxCrash";
inline constexpr const char* kCoinIdle = "CoinIdle";
inline constexpr const char* kCoinPickUp = "CoinPickUp";

// Sounds.
inline constexpr const char* kDeathSound = "DevuradiduDeath";
// Started by the player's logic, not the box's, and only when the box is hit during an attack.
inline constexpr const char* kSmashSound = "DevuradiduSmash";
inline constexpr const char* kCoinSound = "DevuradiduCoin";
inline constexpr const char* kAttackSound = "DevuradiduAttack";
inline constexpr const char* kJumpSound = "DevuradiduJump";
} // namespace DevuradiduTexts
