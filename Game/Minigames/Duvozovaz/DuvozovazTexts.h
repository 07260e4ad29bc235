#pragma once

// The Duvozovaz rounds game's names: its profile key, scene objects, HUD
// elements, texts, animations and sounds.

namespace DuvozovazTexts
{
inline constexpr const char* kMinigameName = "Duvozovaz";

// Scene objects found by name. The figure is not "Duvozovaz": the extras' button
// to this game has that name and would be found first.
inline constexpr const char* kDuvozovaz = "DuvozovazBrute";
inline constexpr const char* kArm1Path[2] = {"ArmsLeft", "ArmLeft"};
inline constexpr const char* kArm2Path[2] = {"ArmsRight", "ArmRight"};
inline constexpr const char* kEye = "Eye";
inline constexpr const char* kRecountQuad = "DuvozovazRecountQuad";
inline constexpr const char* kUpSteelBlind = "DuvozovazUpSteelBlind";
inline constexpr const char* kDownSteelBlind = "DuvozovazDownSteelBlind";
inline constexpr const char* kTutorials[3] = {"DuvozovazTutorialLeft", "DuvozovazTutorialRight",
                                              "DuvozovazTutorialHead"};

// HUD elements: the play screen's three, the recount screen's ten.
inline constexpr const char* kRoundCounter = "HudDuvozovazRoundTimer";
inline constexpr const char* kRoundsCounter = "HudDuvozovazRounds";
inline constexpr const char* kTimeCounter = "HudDuvozovazTime";
inline constexpr const char* kRecountRounds = "HudDuvozovazRecountRounds";
inline constexpr const char* kRecountPairs[3][2] = {{"HudDuvozovazKillsLabel", "HudDuvozovazKills"},
                                                    {"HudDuvozovazAccuracyLabel", "HudDuvozovazAccuracy"},
                                                    {"HudDuvozovazPointsLabel", "HudDuvozovazPoints"}};
inline constexpr const char* kTotalCounterLogo = "HudDuvozovazTotalLogo";
inline constexpr const char* kTotalCounter = "HudDuvozovazTotal";
inline constexpr const char* kNextRound = "HudDuvozovazNextRound";

inline constexpr const char* kRoundPrefix = "x";
inline constexpr const char* kAccuracySuffix = "%";

// Coroutines.
inline constexpr const char* kFinishRound = "FinishRound";
inline constexpr const char* kAppearNewRoundTimer = "AppearNewRoundTimer";
inline constexpr const char* kDisappearNewRoundTimer = "DisappearNewRoundTimer";
inline constexpr const char* kResetJump = "ResetJump";
inline constexpr const char* kResetSalto = "ResetSalto";

// Children of a target creature, and the message they are sent at Initialize.
inline constexpr const char* kAuraChild = "Aura";
inline constexpr const char* kBodyChild = "Body";
inline constexpr const char* kSpriteChild = "Sprite";
inline constexpr const char* kPartMessage = "Initialize";

// Animations.
inline constexpr const char* kWalk = "Walk";
inline constexpr const char* kTurn = "Turn";
inline constexpr const char* kJump = "Jump";
inline constexpr const char* kLanding = "Landing";
inline constexpr const char* kDeath = "Death";
inline constexpr const char* kAttack = "Attack";
inline constexpr const char* kAttackEnd = "AttackEnd";
inline constexpr const char* kRest = "Rest";

// Sounds.
inline constexpr const char* kShutterSound = "DuvozovazShutter";
inline constexpr const char* kCountSound = "DuvozovazCount";
inline constexpr const char* kTotalSound = "DuvozovazTotal";
inline constexpr const char* kSmashSound = "DuvozovazSmash";
inline constexpr const char* kDeathSound = "DuvozovazCreatureDeath";
inline constexpr const char* kWalkSound = "DuvozovazCreatureWalk";
} // namespace DuvozovazTexts
