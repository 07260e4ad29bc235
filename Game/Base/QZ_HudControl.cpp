/*
 * Defines the HUD interface's destructor and registers its class without members.
 */
#include "Game/Base/QZ_HudControl.h"

#include "Game/Base/GameRegistration.h"

QZ_HudControl::~QZ_HudControl() = default;

ORVEX_SCRIPT_CLASS(QZ_HudControl, GameRegistration::kModule, "", "QZ_HudControl") {}
