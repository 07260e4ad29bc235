#pragma once

// Class callbacks of the legacy animation classes, in the module's order: the
// Animation component, then AnimationClip (with its base Motion).
void RegisterAnimationClassCallbacks();
