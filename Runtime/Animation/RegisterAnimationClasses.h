#pragma once

// Class callbacks of the animation classes start-up registers, in the module's
// order: the Animation component, AnimationClip (with its base Motion), then
// the Animator.
void RegisterAnimationClassCallbacks();

// The module's class list: the classes above, then the abstract controller
// base (class 93) and the Avatar (90), which start-up leaves out.
void RegisterAnimationModuleClasses();
