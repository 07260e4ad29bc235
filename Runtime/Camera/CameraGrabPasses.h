#pragma once

// What grab passes need of scene rendering: the render manager's current
// camera, the active render texture, and textures of the temporary pool that
// the camera's rendered pixels are copied into. Each camera render returns
// its grab textures to the pool when it ends (Camera::Render), so a named
// grab is taken again by the first pass of that name in the next render.

// Installs the services (until UninstallCameraGrabPassServices); the player's
// rendering module does this at start, tests that draw grab passes too.
void InstallCameraGrabPassServices();
// Leaves no services installed when ours were.
void UninstallCameraGrabPassServices();
