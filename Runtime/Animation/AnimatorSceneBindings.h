#pragma once

// The animation module's bindings behind the Animator's seam: the
// controller's shared clip set tied to the animator's own hierarchy (value
// bindings for transforms, fields and properties; skeleton bindings for an
// avatar's bones), made per animator when its runtime is built.

#include "Runtime/Animation/AnimatorBindingHooks.h"

// The factory the module installs; null when the animator has no transform,
// controller or clip set.
AnimatorBindings* CreateSceneAnimatorBindings(Animator& animator, const kinetra::AnimationSet* set);
