/*
 * Defines the level text's destructor and registers its class without members.
 */
#include "Game/Base/QZ_LevelText.h"

#include "Game/Base/GameRegistration.h"

QZ_LevelText::~QZ_LevelText() = default;

ORVEX_SCRIPT_CLASS(QZ_LevelText, GameRegistration::kModule, "", "QZ_LevelText") {}
