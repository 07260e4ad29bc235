#pragma once

// A game world with terrains, for the tests of terrains, painting and
// electricity: the managers started as the boot loader starts them, one
// brush per colour with the game's brush shader and flat paint textures of
// 32x32 pixels (cells of 8x8), a disc as the brush mask, and terrains made
// from ASCII art (TerrainFixtures.h) on quads of a given world size.

#include <string>
#include <vector>

#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "Game/Terrain/QZ_TerrainPainter.h"
#include "Game/Tests/GameTestWorld.h"

namespace TerrainTesting
{
using ScriptRuntime::Ref;

// The game's shader of that file in Content/Game/Shaders, made findable by name.
void LoadGameShader(const std::string& file);
// A readable texture of the art (rows top first).
Ref<OrvexEngine::Texture2D> ArtTexture(const std::vector<std::string>& rowsTopFirst);
// A w x h texture of one colour.
Ref<OrvexEngine::Texture2D> FlatTexture(int32_t w, int32_t h, OrvexEngine::Color color);
// A size x size texture whose alpha is 1 inside the centred disc, 0 outside.
Ref<OrvexEngine::Texture2D> DiscTexture(int32_t size);

class TerrainScene
{
public:
    // `configure` runs on the not yet started world (tunables, brush size).
    explicit TerrainScene(const std::function<void(TerrainScene&)>& configure = nullptr);

    // A terrain object: renderer with a material showing the picture, painter, terrain.
    Ref<QZ_Terrain> AddTerrain(const std::string& name, const std::vector<std::string>& rowsTopFirst,
                               OrvexEngine::Vector3 centre, OrvexEngine::Vector2 worldSize);
    // The physics manager's level start, then every terrain gets a slot and is read in full.
    void StartLevel();
    Ref<QZ_Brush> Brush(TerrainColor color) const { return world.brush->GetBrushFromColor(color); }
    void Select(TerrainColor color) { world.brush->SetSelectedBrushColor(color); }
    // One colour stamp (or erase) at a pixel, as the finger's line stamps.
    int32_t Stamp(const Ref<QZ_Terrain>& terrain, int32_t x, int32_t y, TerrainColor color, bool usePainting = true);
    // The code map as rows top first.
    std::vector<std::vector<int>> Codes(const Ref<QZ_Terrain>& terrain) const;
    int Code(const Ref<QZ_Terrain>& terrain, int32_t x, int32_t y) const;
    // Live quads of the painter's paint meshes (all colours).
    int32_t LivePaintQuads(const Ref<QZ_TerrainPainter>& painter) const;

    GameTesting::TestClock clock;
    GameTesting::GameWorld world;
};
} // namespace TerrainTesting
