#pragma once

// The colour tables of the content: a tint per world for the level's assets
// and, per world, the player's aura colour for each terrain colour.

#include "Game/Terrain/TerrainColor.h"
#include "ScriptAPI/ColorTypes.h"
#include "ScriptAPI/MonoBehaviour.h"

class QZ_GameColors : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_GameColors, OrvexEngine::MonoBehaviour)
public:
    static constexpr int kWorldCount = 6;        // 0 black, then blue, green, brown, red, yellow
    static constexpr int kTerrainColorCount = 9; // TerrainColor values

    // World w's tint at index w.
    ScriptRuntime::ArrayRef<OrvexEngine::Color> assetColors;
    // World w's aura colour for terrain colour c at w x 9 + c.
    ScriptRuntime::ArrayRef<OrvexEngine::Color> bornAuraColors;

    ~QZ_GameColors() override;
    void ScriptConstructor();

    // A world outside 0..5 gives the black tint.
    OrvexEngine::Color GetAssetColor(int32_t world) const;
    // Blue, Red, Yellow, Green, Brown their own; any other the black one.
    OrvexEngine::Color GetAssetColorOf(TerrainColor color) const;
    OrvexEngine::Color GetBornAuraColor(int32_t world, TerrainColor color) const;

    // The world of a paint colour's tint (0 for colours without one).
    static int32_t WorldOfColor(TerrainColor color);
};
