#pragma once

// The texts the terrain and painting code chooses for itself: names of scene
// objects, layers, shaders, material properties, resources and animations.
// The content uses the same names.

namespace TerrainTexts
{
// The HUD element over the play area (a scene object of this name).
inline constexpr const char* kHudTerrainPainter = "HudTerrainPainter";
// Its class, above the terrain: held as the HUD item it derives from.
inline constexpr const char* kHudTerrainPainterClass = "QZ_HudTerrainPainter";
// Paint meshes; the second layer holds paint nearer than the paintings camera sees and flying paint.
inline constexpr const char* kPaintLayer = "Paint";
inline constexpr const char* kSecondPaintLayer = "PaintNear";
// The brush manager's own painter (erased paint flying to the palette).
inline constexpr const char* kRemovingPaintLayer = "PaintRemoving";
// Shaders: texture x tint, plus a flash colour added on top.
inline constexpr const char* kBrushShader = "Orvex/Paint Brush";
inline constexpr const char* kHintShader = "Orvex/Paint Hint";
inline constexpr const char* kTintColorProperty = "_Color";
inline constexpr const char* kFlashColorProperty = "_FlashColor";
// Per-world resources: the base name followed by the world number, else the default.
inline constexpr const char* kLevelBrushesBase = "LevelBrushes/LevelBrushes";
inline constexpr const char* kLevelBrushesDefault = "LevelBrushes/LevelBrushesDefault";
inline constexpr const char* kPaintParticleBase = "Particles/PaintParticle";
inline constexpr const char* kPaintParticleDefault = "Particles/PaintParticleDefault";
inline constexpr const char* kStickedFloorParticleBase = "Particles/StickedFloorParticle";
inline constexpr const char* kStickedFloorParticleDefault = "Particles/StickedFloorParticleDefault";
inline constexpr const char* kPaintParticleAnimation = "PaintSplash";
// The cursor child of the brush manager's object.
inline constexpr const char* kCursorChild = "Cursor";
// World number in a scene name: the two digits after "World" ("World02Level05" is world 2).
inline constexpr const char* kLevelNamePrefix = "World";
inline constexpr const char* kLevelNamePattern = "";
// A name whose number starts with 'c' (a challenge scene) names world 0.
inline constexpr const char* kChallengeWorld = "0";
} // namespace TerrainTexts
