/*
 * Defines the HUD item's destructor and registers its class without members.
 */
#include "Game/Base/QZ_HudItem.h"

#include "Game/Base/GameRegistration.h"

QZ_HudItem::~QZ_HudItem() = default;

ORVEX_SCRIPT_CLASS(QZ_HudItem, GameRegistration::kModule, "", "QZ_HudItem") {}
