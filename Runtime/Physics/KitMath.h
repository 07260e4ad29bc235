/*
 * Copies vectors, quaternions and poses component by component between the two libraries, with no
 * change of axes, handedness or units.
 */
#pragma once

// Conversions between the engine's math types and the physics kit's.

#include "Host/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

inline PhysicsKit::Vec3 ToKit(const Vector3f& v)
{
    return PhysicsKit::Vec3(v.x, v.y, v.z);
}

inline Vector3f FromKit(const PhysicsKit::Vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

// Both sides take x, y, z, w in that order, with w last.
inline PhysicsKit::Quat ToKit(const Quaternionf& q)
{
    return PhysicsKit::Quat(q.x, q.y, q.z, q.w);
}

inline Quaternionf FromKit(const PhysicsKit::Quat& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

inline PhysicsKit::Mat33 ToKitMatrix(const Quaternionf& q)
{
    return PhysicsKit::MatFromQuat(ToKit(q));
}

// The rotation part and translation of a rigid matrix.
inline PhysicsKit::Pose ToKitPose(const Matrix4x4f& m)
{
    PhysicsKit::Pose pose;
    // Copied as is, row by column, without normalising, so any scale in the matrix would end up in
    // the pose's rotation.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            pose.M.m[row][column] = m.Get(row, column);
    pose.t = ToKit(m.GetPosition());
    return pose;
}

inline PhysicsKit::Pose MakeKitPose(const Vector3f& position, const Quaternionf& rotation)
{
    PhysicsKit::Pose pose;
    // Built from a quaternion, so a unit rotation gives a matrix without scale.
    pose.M = ToKitMatrix(rotation);
    pose.t = ToKit(position);
    return pose;
}

// Expects pose.M to be a pure rotation, as a quaternion can't hold scale.
inline Quaternionf RotationOfKitPose(const PhysicsKit::Pose& pose)
{
    return FromKit(PhysicsKit::QuatFromMat(pose.M));
}
