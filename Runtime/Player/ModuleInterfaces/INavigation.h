#pragma once

// The navigation module's interface lives with the module, below the player.
#include "Runtime/NavMesh/INavigation.h"
