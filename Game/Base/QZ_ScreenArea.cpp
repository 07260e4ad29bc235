/*
 * Registers the abstract screen type with scripts, exposing none of its members.
 */
#include "Game/Base/QZ_ScreenArea.h"

#include "Game/Base/GameRegistration.h"

QZ_ScreenArea::~QZ_ScreenArea() = default;

ORVEX_SCRIPT_CLASS(QZ_ScreenArea, GameRegistration::kModule, "", "QZ_ScreenArea") {}
