#pragma once

// The native side of the script classes Terrain and TerrainData: 50 internal
// calls registered with the engine's list. A terrain's instance travels to
// scripts as a handle of the terrain manager's table (an index with a
// generation), never as an address: a stale or made-up handle raises the
// null-reference exception instead of reaching freed memory.

#include <cstdint>

#include "Runtime/Mono/Facade/ScriptingTypes.h"

class TerrainInstance;

// Referenced from the terrain module so the calls' registrations are linked
// wherever the module is.
void LinkTerrainScriptBindings();

// The instance behind a script handle, or the null-reference exception.
TerrainInstance& ResolveTerrainHandleOrRaise(intptr_t handle);
