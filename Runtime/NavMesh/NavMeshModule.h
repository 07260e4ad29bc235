#pragma once

// Registration of the navigation classes. Start-up enters only NavMeshLayers
// and NavMeshSettings (whose callbacks create the navigation manager); the
// module list enters the rest (tests run it).

// The module's class list, in its order: NavMeshLayers, NavMesh,
// NavMeshAgent, NavMeshSettings, OffMeshLink, NavMeshObstacle.
void RegisterNavMeshModuleClasses();
// The player's own: NavMeshLayers and NavMeshSettings.
void RegisterNavMeshPlayerClasses();
// Adds the module's pair (class list, internal calls: none) to the engine's module list.
void RegisterNavMeshModuleInitializer();
