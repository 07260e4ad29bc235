#include "Runtime/Animation/RegisterAnimationClasses.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"

void RegisterAnimationClassCallbacks()
{
    RegisterAnimationClass();
    RegisterAnimationClipClasses();
}

void RegisterAnimationModuleClasses()
{
    RegisterAnimationClassCallbacks();
    RegisterRuntimeAnimatorControllerClass();
}
