/*
 * Registers the abstract screen lookup with scripts, exposing none of its members.
 */
#include "Game/Base/QZ_ScreenMap.h"

#include "Game/Base/GameRegistration.h"

QZ_ScreenMap::~QZ_ScreenMap() = default;

ORVEX_SCRIPT_CLASS(QZ_ScreenMap, GameRegistration::kModule, "", "QZ_ScreenMap") {}
