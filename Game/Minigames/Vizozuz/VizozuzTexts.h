#pragma once

// The Vizozuz paint-eating game's names: its profile key, scene objects,
// coroutines, animations and sounds.

namespace VizozuzTexts
{
inline constexpr const char* kMinigameName = "Vizozuz";
inline constexpr const char* kTutorial1 = "VizozuzTutorialLeft";
inline constexpr const char* kTutorial2 = "VizozuzTutorialRight";
// A box prefab's children: its body, and the picture on while it is in play.
inline constexpr const char* kBoxBody = "VizozuzBoxBody";
inline constexpr const char* kBoxRenderer = "VizozuzBoxPicture";

inline constexpr const char* kStartPhysics = "StartPhysics";
inline constexpr const char* kPaintCoroutine = "PaintCoroutine";

inline constexpr const char* kBoxIdle = "BoxIdle";
inline constexpr const char* kBoxCrash = "BoxCrash";
inline constexpr const char* kCrashSound = "VizozuzBoxCrash";
inline constexpr const char* kPaintParticle = "PaintParticle";

// The Vizozuz's animations and sounds.
inline constexpr const char* kWalk = "Walk";
inline constexpr const char* kTurn = "Turn";
inline constexpr const char* kDeath = "Death";
inline constexpr const char* kWalkSound = "VizozuzWalk";
inline constexpr const char* kDeathSound = "VizozuzDeath";
// The floor's half width: the Vizozuz walks within it.
inline constexpr float kFloorHalfWidth = 240.0f;
} // namespace VizozuzTexts
