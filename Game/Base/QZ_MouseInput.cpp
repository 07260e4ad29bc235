/*
 * Defines the destructor and registers the abstract class without script members.
 */
#include "Game/Base/QZ_MouseInput.h"

#include "Game/Base/GameRegistration.h"

QZ_MouseInput::~QZ_MouseInput() = default;

ORVEX_SCRIPT_CLASS(QZ_MouseInput, GameRegistration::kModule, "", "QZ_MouseInput") {}
