#include "Game/Hud/QZ_HudPause.h"

#include "Game/Core/GameRegistration.h"

ORVEX_SCRIPT_CLASS(QZ_HudPause, GameRegistration::kModule, "", "QZ_HudPause") {}
