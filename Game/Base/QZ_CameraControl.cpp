/*
 * Gives the abstract camera interface its destructor and its script registration.
 */
#include "Game/Base/QZ_CameraControl.h"

#include "Game/Base/GameRegistration.h"

QZ_CameraControl::~QZ_CameraControl() = default;

ORVEX_SCRIPT_CLASS(QZ_CameraControl, GameRegistration::kModule, "", "QZ_CameraControl") {}
