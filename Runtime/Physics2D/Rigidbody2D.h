#pragma once

// The component that makes its game object simulated by the 2D world. It owns
// one Box2D body built from its serialized properties while the game object
// is active, follows its transform when scripts, animation or parents move it,
// and gives the body up when deactivated. Colliders on the object and its
// descendants put their fixtures on this body. Main thread.

#include <cstdint>

#include "Runtime/Core/BaseClasses/Component.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Physics2D/Physics2DManager.h"

class b2Body;
struct RootMotionData;

namespace Orvex
{
class GameObject;
}
using Orvex::Component;
using Orvex::GameObject;

class Rigidbody2D : public Component
{
    REGISTER_DERIVED_CLASS(Rigidbody2D, Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum Interpolation
    {
        kInterpolateNone = 0,
        kInterpolate = 1,
        kExtrapolate = 2
    };
    enum SleepingMode
    {
        kNeverSleep = 0,
        kStartAwake = 1,
        kStartAsleep = 2
    };
    enum ForceMode
    {
        kForce = 0,
        kImpulse = 1
    };

    // A world pose: position and rotation.
    struct Pose
    {
        Vector3f position;
        Quaternionf rotation;
    };

    Rigidbody2D(MemLabelId label, ObjectCreationMode mode);
    ~Rigidbody2D() override;

    // Registers the transform-change handler.
    static void InitializeClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Builds the body from the properties; nothing when one exists.
    void CreateBody();
    // Moves the colliders off the body (or removes them), destroys its joints
    // and the body.
    void DestroyBody(DeactivateOperation operation);
    // Applies a change of the transform (mask bits 1 position, 2 rotation,
    // 8 scale, 0x20 parent) to the body.
    void OnTransformChanged(int mask);
    // Takes the animator's root motion over: the body moves, the animator
    // leaves the transform alone.
    void OnAnimatorMoveBuiltin(RootMotionData& motion);

    void SetMass(float mass);
    void SetLinearDrag(float drag);
    void SetAngularDrag(float drag);
    void SetGravityScale(float scale);
    void SetIsKinematic(bool kinematic);
    void SetFixedAngle(bool fixedAngle);
    void SetInterpolation(int interpolation) { m_Interpolate = uint8_t(interpolation <= 2 ? interpolation : 0); }
    void SetSleepingMode(int mode);
    void SetCollisionDetection(int mode);

    float GetMass() const { return m_Mass; }
    float GetLinearDrag() const { return m_LinearDrag; }
    float GetAngularDrag() const { return m_AngularDrag; }
    float GetGravityScale() const { return m_GravityScale; }
    bool GetIsKinematic() const { return m_IsKinematic; }
    bool GetFixedAngle() const { return m_FixedAngle; }
    int GetInterpolation() const { return m_Interpolate; }
    int GetSleepingMode() const { return m_SleepingMode; }
    int GetCollisionDetection() const { return m_CollisionDetection; }

    bool IsSleeping() const;
    bool IsBodyActive() const;
    Vector2f GetVelocity() const;
    void SetVelocity(const Vector2f& velocity);
    // Degrees per second; while an angular drive is pending, the saved velocity.
    float GetAngularVelocityDegrees() const;
    void AddForce(const Vector2f& force, ForceMode mode);
    // Turns the body to the angle (radians) within the next fixed step.
    void DriveToAngle(float targetRadians);
    void EndAngularDrive();
    // Back at the origin with zero velocities (after a non-finite step).
    void ResetNonFiniteBody();
    // Every enabled collider of the object and its descendants rebuilds.
    void RecreateColliders();
    // The joints on the body rebuild (a body moved under them).
    void RecreateJoints();
    // Box2D's mass data replaced by the component's mass rule.
    void ApplyMassRule();

    b2Body* GetBody() const { return m_Body; }

    // State the manager reads and writes around the fixed step.
    Pose& PreviousPose() { return m_PreviousPose; }
    Pose& CurrentPose() { return m_CurrentPose; }
    Pose& WrittenPose() { return m_WrittenPose; }
    bool IsWriting() const { return m_Writing; }
    void SetWriting(bool writing) { m_Writing = writing; }
    bool HasPreviousPose() const { return m_HasPreviousPose; }
    void SetHasPreviousPose(bool has) { m_HasPreviousPose = has; }
    bool IsAngularDrivePending() const { return m_AngularDrivePending; }

private:
    friend class Physics2DManager;
    void ApplyAllProperties();

    float m_Mass;
    float m_LinearDrag;
    float m_AngularDrag;
    float m_GravityScale;
    bool m_FixedAngle;
    bool m_IsKinematic;
    uint8_t m_Interpolate;
    uint8_t m_SleepingMode;
    uint8_t m_CollisionDetection;

    b2Body* m_Body = nullptr;
    Physics2DListNode<Rigidbody2D> m_BucketNode;
    Physics2DListNode<Rigidbody2D> m_InterpolationNode;
    Pose m_PreviousPose;
    Pose m_CurrentPose;
    Pose m_WrittenPose;
    bool m_Writing = false;
    bool m_HasPreviousPose = false;
    bool m_AngularDrivePending = false;
    float m_SavedAngularVelocity = 0.0f;
};

template <class TransferFunction>
void Rigidbody2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_GravityScale, "m_GravityScale");
    transfer.Transfer(m_FixedAngle, "m_FixedAngle");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Transfer(m_SleepingMode, "m_SleepingMode");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    transfer.Align();
}

// The Rigidbody2D (class exactly 50) of the object when it is not the excluded
// one and its object is active, else of the nearest ancestor that has one.
Rigidbody2D* FindRigidbody2D(GameObject* gameObject, const Rigidbody2D* excluded);
// The z twist of a rotation: 2 atan2(z, w), radians.
float ZAngleOfRotation(const Quaternionf& q);
