#include "Runtime/Animation/RegisterAnimationClasses.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"

void RegisterAnimationClassCallbacks()
{
    RegisterAnimationClass();
    RegisterAnimationClipClasses();
}
