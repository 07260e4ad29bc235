#pragma once

// Adds the scene-rendering classes to the engine's class list (before the
// registry is built): meshes, mesh filters and renderers, and cameras.
void RegisterCameraClassCallbacks();
