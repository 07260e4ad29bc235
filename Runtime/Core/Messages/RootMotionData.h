#pragma once

// What the animator sends with "OnAnimatorMoveBuiltin": the motion of its root
// in the frame. A body or character controller that takes it over sets
// didApply, and the animator then leaves the transform alone.

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

struct RootMotionData
{
    Vector3f deltaPosition;
    Quaternionf targetRotation;
    float gravityWeight = 0.0f;
    bool didApply = false;
};
