#pragma once

// The scenery effects' names of sounds and properties: content, chosen here.

namespace SceneryTexts
{
// Lightning: the loop that plays while it is active and each bolt's crack.
inline constexpr const char* kLightningLoopSound = "LightningAmbient";
inline constexpr const char* kLightningBoltSound = "LightningBolt";
} // namespace SceneryTexts

namespace SceneryTexts
{
// The magenta background's material: its two scrolling textures and the
// colour that carries its sparks.
inline constexpr const char* kMagentaFirstTexture = "_MainTex";
inline constexpr const char* kMagentaSecondTexture = "_SecondTex";
inline constexpr const char* kMagentaLightingColor = "_Color";
} // namespace SceneryTexts

namespace SceneryTexts
{
// The path spawner's debug lines.
inline constexpr const char* kSpawnerDirectionLine = "Spawner particle heads for its next node";
inline constexpr const char* kSpawnerReachedLine = "Spawner particle reached its node";
} // namespace SceneryTexts

namespace SceneryTexts
{
// The fog material's float that blends its two textures.
inline constexpr const char* kFogTextureBlend = "_Blend";
} // namespace SceneryTexts
