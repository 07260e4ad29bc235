/*
 * Defines the destructor and registers the abstract progress class without script members.
 */
#include "Game/Base/QZ_ProfileProgress.h"

#include "Game/Base/GameRegistration.h"

QZ_ProfileProgress::~QZ_ProfileProgress() = default;

ORVEX_SCRIPT_CLASS(QZ_ProfileProgress, GameRegistration::kModule, "", "QZ_ProfileProgress") {}
