// Registration of the terrain types the game core only names.

#include "Game/Core/GameRegistration.h"
#include "Game/Terrain/QZ_Paint.h"
#include "Game/Terrain/QZ_Terrain.h"

ORVEX_SCRIPT_CLASS(QZ_Paint, GameRegistration::kModule, "", "QZ_Paint") {}

ORVEX_SCRIPT_CLASS(QZ_Terrain, GameRegistration::kModule, "", "QZ_Terrain")
{
    using namespace GameRegistration;
    c.Field("worldToTerrainPixelFactor", &QZ_Terrain::worldToTerrainPixelFactor, kLevelData);
    c.Field("terrainPixelToWorldFactor", &QZ_Terrain::terrainPixelToWorldFactor, kLevelData);
    c.Field("quad", &QZ_Terrain::quad, kRuntime);
    c.Method<&QZ_Terrain::IsReaded>("IsReaded");
}
