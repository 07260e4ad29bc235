#pragma once

// A terrain of the level as the game core sees it before the terrain
// subsystem lands: its rectangle and pixel factors; no code map is read yet.

#include "Game/Physics/QZ_Quad.h"
#include "ScriptAPI/MonoBehaviour.h"

class QZ_Terrain : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_Terrain, OrvexEngine::MonoBehaviour)
public:
    OrvexEngine::Vector2 worldToTerrainPixelFactor;
    OrvexEngine::Vector2 terrainPixelToWorldFactor;
    QZ_Quad quad;

    // True once the terrain's picture is read into its code map: never yet.
    bool IsReaded() const { return false; }
};
