/*
 * Defines the destructor and registers the aura base without script members.
 */
#include "Game/Base/QZ_PlayerAura.h"

#include "Game/Base/GameRegistration.h"

QZ_PlayerAura::~QZ_PlayerAura() = default;

ORVEX_SCRIPT_CLASS(QZ_PlayerAura, GameRegistration::kModule, "", "QZ_PlayerAura") {}
