#pragma once

// Makes its game object a dynamic body of the physics kit: one actor with a
// body whose shapes the colliders of the object and its descendants add.
// While the object is active the actor lives in the main scene, while it is
// inactive in the scene that is never simulated, so velocities and sleep
// survive deactivation. Keeps the actor and the transform in step both ways,
// joins the manager's interpolation list and parent-first write-back, and
// takes root motion from the animator. Main thread.

#include <cstdint>

#include "Host/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/BaseClasses/Component.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Physics/Internal/PhysicsList.h"

struct InterpolationInfo;
struct RootMotionData;

class Rigidbody : public Component
{
    REGISTER_DERIVED_CLASS(Rigidbody, Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum Interpolation
    {
        kNoInterpolation = 0,
        kInterpolate = 1,
        kExtrapolate = 2,
    };

    Rigidbody(MemLabelId label, ObjectCreationMode mode);
    ~Rigidbody() override;

    static void InitializeClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void SetGameObjectMessageMask(uint32_t mask) override;
    void Deactivate(DeactivateOperation operation) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Makes sure the actor exists in the scene that matches `active`.
    void Create(bool active);
    // Cleans up the colliders of its shapes, releases the actor and, when
    // asked, lets those colliders attach elsewhere.
    void ReleaseActor(bool recreateColliders);
    void SetActorPoseFromTransform();
    void UpdateMassDistribution();

    PhysicsKit::Actor* GetActor() const { return m_Actor; }
    bool IsInMainScene() const { return m_InMainScene; }
    bool IsTransformDriven() const { return m_TransformDriven; }
    int GetInterpolation() const { return m_Interpolate; }
    InterpolationInfo* GetInterpolationInfo() const { return m_InterpolationInfo; }

    float GetMass() const;
    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    bool IsSleeping() const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);

    // mode: PhysicsKit::ForceMode. Nothing for a kinematic body.
    void AddForce(const Vector3f& force, int mode);
    void AddRelativeForce(const Vector3f& force, int mode);
    void AddTorque(const Vector3f& torque, int mode);
    void AddRelativeTorque(const Vector3f& torque, int mode);

    void SetMass(float mass);
    void SetIsKinematic(bool kinematic);
    void SetUseGravity(bool useGravity);
    // Bits 1..6: frozen position x, y, z and rotation x, y, z.
    void SetConstraints(int constraints);
    void SetCollisionDetectionMode(int mode);
    void SetDrag(float drag);
    void SetAngularDrag(float drag);
    void SetInterpolation(int interpolation);

    float GetStoredMass() const { return m_Mass; }
    float GetDrag() const { return m_Drag; }
    float GetAngularDrag() const { return m_AngularDrag; }
    bool GetUseGravity() const { return m_UseGravity; }
    bool GetIsKinematic() const { return m_IsKinematic; }
    int GetConstraints() const { return m_Constraints; }
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }

    void TransformChanged(int changeMask);
    void ApplyRootMotion(RootMotionData& motion);

private:
    void UpdateInterpolationRegistration();
    void UpdateDepth();
    void MarkTeleported();
    void ApplyPoseFromTransform(int changeMask);

    PhysicsListNode<Rigidbody> m_DepthNode{this};
    PhysicsKit::Actor* m_Actor = nullptr;
    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_InMainScene = true;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    int m_Constraints = 0;
    int m_CollisionDetection = 0;
    int m_AppliedCollisionDetection = 0;
    uint8_t m_Interpolate = kNoInterpolation;
    bool m_TransformDriven = false;
    InterpolationInfo* m_InterpolationInfo = nullptr;
};

template <class TransferFunction>
void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Mass, "m_Mass", 0x800);
    transfer.Transfer(m_Drag, "m_Drag", 0x800);
    transfer.Transfer(m_AngularDrag, "m_AngularDrag", 0x800);
    transfer.Transfer(m_UseGravity, "m_UseGravity", 0x800);
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Align();
    transfer.Transfer(m_Constraints, "m_Constraints", 0x400001);
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
}
