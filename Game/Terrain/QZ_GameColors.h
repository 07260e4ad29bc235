#pragma once

// The game's colour tables: the player's aura for each paint colour in each
// of the five worlds, and the tint of the level's assets per world or per
// paint colour. Black entries (the eraser, and worlds without a colour) are white.

#include "Game/Base/TerrainColor.h"
#include "ScriptAPI/ColorTypes.h"
#include "ScriptAPI/MonoBehaviour.h"

class QZ_GameColors : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_GameColors, OrvexEngine::MonoBehaviour)
public:
    OrvexEngine::Color colorRedWorld01, colorRedWorld02, colorRedWorld03, colorRedWorld04, colorRedWorld05;
    OrvexEngine::Color colorBlueWorld01, colorBlueWorld02, colorBlueWorld03, colorBlueWorld04, colorBlueWorld05;
    OrvexEngine::Color colorGreenWorld01, colorGreenWorld02, colorGreenWorld03, colorGreenWorld04, colorGreenWorld05;
    OrvexEngine::Color colorYellowWorld01, colorYellowWorld02, colorYellowWorld03, colorYellowWorld04,
        colorYellowWorld05;
    OrvexEngine::Color colorBrownWorld01, colorBrownWorld02, colorBrownWorld03, colorBrownWorld04, colorBrownWorld05;
    OrvexEngine::Color colorBlackWorld01, colorBlackWorld02, colorBlackWorld03, colorBlackWorld04, colorBlackWorld05;
    OrvexEngine::Color levelRedAssetsColor;
    OrvexEngine::Color levelBlueAssetsColor;
    OrvexEngine::Color levelBrownAssetsColor;
    OrvexEngine::Color levelYellowAssetsColor;
    OrvexEngine::Color levelBlackAssetsColor;
    OrvexEngine::Color levelGreenAssetsColor;

    ~QZ_GameColors() override;
    void ScriptConstructor();

    // 1 blue, 2 green, 3 brown, 4 red, 5 yellow; any other world the black tint.
    OrvexEngine::Color GetAssetColor(int32_t world) const;
    // A paint colour's tint; any other colour the black tint.
    OrvexEngine::Color GetAssetColor(TerrainColor color) const;
    OrvexEngine::Color GetAssetColorOf(TerrainColor color) const { return GetAssetColor(color); }
    // Worlds 2 to 5 their own entry, any other world the first; colours without paint the black table.
    OrvexEngine::Color GetBornAuraColor(int32_t world, TerrainColor color) const;
};
