/*
 * Defines the destructor of the language interface and registers it without members.
 */
#include "Game/Base/QZ_LanguageSelection.h"

#include "Game/Base/GameRegistration.h"

QZ_LanguageSelection::~QZ_LanguageSelection() = default;

ORVEX_SCRIPT_CLASS(QZ_LanguageSelection, GameRegistration::kModule, "", "QZ_LanguageSelection") {}
