#pragma once

// The kit's one character-controller manager, made with the physics scene.

#include "Host/PhysicsKit/PhysicsKit.h"

void CreateControllerManager();
void DestroyControllerManager();
// Null without SDK.
PhysicsKit::ControllerManager* GetControllerManager();
