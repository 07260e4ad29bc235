#pragma once

// The text constants of the level mechanisms: children found by name, sprite
// animations, sounds and profiler sections. The content uses the same names.

namespace MechanismTexts
{
// Energy network.
inline constexpr const char* kPathfindingSection = "YellowPathfinding";
inline constexpr const char* kSparkAnimation = "Spark";
inline constexpr const char* kAntenaReciever1 = "Reciever1";
inline constexpr const char* kAntenaReciever2 = "Reciever2";
inline constexpr const char* kAntenaGenerator1 = "Generator1";
inline constexpr const char* kAntenaGenerator2 = "Generator2";
inline constexpr const char* kAntenaHead1 = "Head1";
inline constexpr const char* kAntenaHead2 = "Head2";
// The heads', the rays' and the magnet waves' rest animation.
inline constexpr const char* kEnergyIdleAnimation = "EnergyIdle";
inline constexpr const char* kAntenaActiveAnimation = "EnergyActive";
inline constexpr const char* kAntenaOnSound = "AntenaOn";
inline constexpr const char* kAntenaOffSound = "AntenaOff";

// Mobile platform.
inline constexpr const char* kPlatformDepthReference = "Base";
inline constexpr const char* kPlatformFront = "Front";
inline constexpr const char* kPlatformBack = "Back";
inline constexpr const char* kPlatformTop = "Top";
inline constexpr const char* kPlatformMovingSound = "PlatformMoving";
inline constexpr const char* kPlatformStopSound = "PlatformStop";

// Magnets.
inline constexpr const char* kMagnetWaveChild = "MagnetWaves";
inline constexpr const char* kMagnetOnSound = "MagnetOn";

// Pistons, spikes and doors.
inline constexpr const char* kPistonDust1 = "Dust1";
inline constexpr const char* kPistonDust2 = "Dust2";
inline constexpr const char* kPistonDustAnimation = "Dust";
inline constexpr const char* kSpikesSound = "Spikes";
inline constexpr const char* kDoorAnimation = "DoorOpen";
inline constexpr const char* kDoorClosingLine = "The door closes";

// Wind.
inline constexpr const char* kWindAmbientSound = "WindAmbient";
inline constexpr const char* kWindGustSound = "WindGust";

// Door rays: the sibling graphics, then the sounds.
inline constexpr const char* kDoorRayBase = "DoorBase";
inline constexpr const char* kDoorRayCanal = "DoorCanal";
inline constexpr const char* kDoorRayLight = "DoorLight";
inline constexpr const char* kDoorRayCap = "DoorCap";
inline constexpr const char* kDoorRayButton = "DoorButton";
inline constexpr const char* kDoorRayOpenSound = "DoorRayOpen";
inline constexpr const char* kDoorRayCloseSound = "DoorRayClose";

// Lava: the second scrolling layer (the first is the main texture).
inline constexpr const char* kLavaBackgroundTexture = "_BackTex";

// Coconut rain and coconuts.
inline constexpr const char* kCoconutPrefabPath = "Prefabs/Coconut";
inline constexpr const char* kFireCheckerChild = "FireChecker";
inline constexpr const char* kIdleAnimation = "Idle";
inline constexpr const char* kZidoRuzeBurningAnimation = "Burning";
inline constexpr const char* kZidoRuzeShotAnimation = "Shoot";
inline constexpr const char* kZidoRuzeBurningShotAnimation = "BurningShoot";
inline constexpr const char* kZidoRuzeShotSound = "CoconutShot";
inline constexpr const char* kCoconutFlyingAnimation = "Attack";
inline constexpr const char* kCoconutCrashAnimation = "Crash";
inline constexpr const char* kCoconutCrashSound = "CoconutCrash";

// Paint-absorbing backgrounds.
inline constexpr const char* kBackgroundTransitionAnimation = "ToErasing";
inline constexpr const char* kBackgroundErasingAnimation = "Erasing";
inline constexpr const char* kBackgroundErasingSound = "BackgroundErasing";

// Weather and colour flowers.
inline constexpr const char* kFlowerLight = "FlowerLight";
inline constexpr const char* kFlowerGlow = "FlowerGlow";
inline constexpr const char* kFlowerLightPoints = "FlowerLightPoints";
inline constexpr const char* kFlowerAmbientSound = "FlowerAmbient";
inline constexpr const char* kFlowerTakeSound = "FlowerTake";
inline constexpr const char* kFlowerJingleSound = "FlowerJingle";
inline constexpr const char* kFlowerLightPointsTexture = "_MainTex";
} // namespace MechanismTexts
