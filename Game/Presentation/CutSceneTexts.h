#pragma once

// Names the cut scenes find their scene objects and HUD elements by, the
// effects and songs they play and the animations they set. The content uses
// the same names.

namespace CutSceneTexts
{
// Children of a cut scene's object.
inline constexpr const char* kSkipButtonChild = "HudSkipCutScene";
inline constexpr const char* kTextDisplayChildren[6] = {"TextDisplay1", "TextDisplay2", "TextDisplay3",
                                                        "TextDisplay4", "TextDisplay5", "TextDisplay6"};
// Children of the end-game's pack 6, the four Void screens.
inline constexpr const char* kVoidChildren[4] = {"Void1", "Void2", "Void3", "Void4"};

// The sprite screens' default animation.
inline constexpr const char* kScreenAnimation = "Idle";

// The end of the normal game.
inline constexpr const char* kFinaleSongs[2] = {"SongFinale", "SongCredits"};
inline constexpr const char* kWindFx = "CutSceneWind";
inline constexpr const char* kEndGameFx[5] = {"CutSceneVoidRoar", "CutSceneImpact", "CutSceneFlash", "CutSceneBlast",
                                              "CutSceneBloom"};
inline constexpr const char* kEndGameAnimations[4] = {"Hold", "Struggle", "Burst", "Bloom"};

// Credits and unlock announcements: labels, the menu level.
inline constexpr const char* kUnlockedChallengeLabel = "HudUnlockedChallengeMode";
inline constexpr const char* kUnlockedInternetLabel = "HudUnlockedInternetLanguage";
inline constexpr const char* kMenuLevel = "Menu";
inline constexpr const char* kVoidParticleLoops[2] = {"VoidLoop", "VoidLoopSlow"};
inline constexpr const char* kVoidParticleAnimation = "VoidLoop";
// The end of the challenge mode: the worlds' Void goes, the normal background comes.
inline constexpr const char* kChallengeEndingFx[2] = {"CutSceneVoidFades", "CutSceneWorldReturns"};

// In-level cut scenes.
inline constexpr const char* kEndWorldTextPack = "EndWorld";
inline constexpr const char* kEndWorldVoidFx = "CutSceneVoidEat";
inline constexpr const char* kGameStartFx = "CutSceneThunder";
inline constexpr const char* kDarknessElement = "HudFocusPointDarkness";
inline constexpr const char* kLightSparkElement = "HudFocusPointLightSpark";
inline constexpr const char* kBlackQuad = "BlackQuad";
inline constexpr const char* kStartGameText = "TextSystemStartGame";
} // namespace CutSceneTexts
