#pragma once

// The scenery effects' names of sounds and properties: content, chosen here.

namespace SceneryTexts
{
// Lightning: the loop that plays while it is active and each bolt's crack.
inline constexpr const char* kLightningLoopSound = "LightningAmbient";
inline constexpr const char* kLightningBoltSound = "LightningBolt";
} // namespace SceneryTexts
