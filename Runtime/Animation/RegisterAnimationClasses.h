#pragma once

// Class callbacks of the legacy animation classes, in the module's order: the
// Animation component, then AnimationClip (with its base Motion).
void RegisterAnimationClassCallbacks();

// The module's class list: the classes above, then the abstract controller
// base (class 93) and the Avatar (90), which start-up leaves out.
void RegisterAnimationModuleClasses();
