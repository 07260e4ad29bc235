#pragma once

// Connects script behaviours with "OnRenderObject" and "OnRenderImage" to the
// render manager and to the camera of their game object.
void InstallBehaviourRenderHooks();
