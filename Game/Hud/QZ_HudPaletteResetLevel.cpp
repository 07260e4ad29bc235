#include "Game/Hud/QZ_HudPaletteResetLevel.h"

#include "Game/Core/GameRegistration.h"

ORVEX_SCRIPT_CLASS(QZ_HudPaletteResetLevel, GameRegistration::kModule, "", "QZ_HudPaletteResetLevel") {}
