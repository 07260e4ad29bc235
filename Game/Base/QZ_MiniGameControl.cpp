/*
 * Defines the destructor of the minigame interface and registers it without members.
 */
#include "Game/Base/QZ_MiniGameControl.h"

#include "Game/Base/GameRegistration.h"

QZ_MiniGameControl::~QZ_MiniGameControl() = default;

ORVEX_SCRIPT_CLASS(QZ_MiniGameControl, GameRegistration::kModule, "", "QZ_MiniGameControl") {}
