/*
 * Defines the destructor out of line and registers the class for scripts.
 */
#include "Game/Terrain/QZ_TerrainPhysics.h"

#include "Game/Base/GameRegistration.h"

QZ_TerrainPhysics::~QZ_TerrainPhysics() = default;

ORVEX_SCRIPT_CLASS(QZ_TerrainPhysics, GameRegistration::kModule, "", "QZ_TerrainPhysics") {}
