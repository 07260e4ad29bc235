#pragma once

// The terrain module's class lists. Start-up registers the terrain data (whose
// class initialisation installs the terrain manager); the module list adds
// the rest, and announces itself to the module initialisers.

void RegisterTerrainPlayerClasses();
void RegisterTerrainModuleClasses();
void RegisterTerrainModuleInitializer();
