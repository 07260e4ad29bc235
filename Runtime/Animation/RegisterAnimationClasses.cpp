#include "Runtime/Animation/RegisterAnimationClasses.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/AnimatorSceneBindings.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Kinetra/ClipBindings.h"
#include "Runtime/Kinetra/Crc32.h"

void RegisterAnimationClassCallbacks()
{
    RegisterAnimationClass();
    RegisterAnimationClipClasses();
    RegisterAnimatorClass();
}

void RegisterAnimationModuleClasses()
{
    RegisterAnimationClassCallbacks();
    RegisterRuntimeAnimatorControllerClass();
    RegisterAvatarClass();
    RegisterAnimatorControllerClass();
    RegisterAnimatorOverrideControllerClass();
    // Animators write their evaluated values into their own hierarchy.
    SetAnimatorBindingsFactory(&CreateSceneAnimatorBindings);
    // Before any animator exists; the channel identifiers hash with the same table.
    kinetra::GetCRC32Table();
    kinetra::InitializeMuscleCurveTable();
}
