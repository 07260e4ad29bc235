#pragma once

// The particle module's interface lives with the module, below the player.
#include "Runtime/Particles/IParticles.h"
