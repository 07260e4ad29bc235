#pragma once

// Rotates about one axis, with optional angle limits, a spring towards an
// angle and a motor; a revolute joint of the kit. Angles are in degrees here
// and in radians in the kit.

#include "Runtime/Physics/Joint.h"

struct JointLimits
{
    static const char* GetTypeString() { return "JointLimits"; }

    float min = 0.0f;
    float minBounce = 0.0f;
    float minHardness = 0.0f; // no setter, never stored
    float max = 0.0f;
    float maxBounce = 0.0f;
    float maxHardness = 0.0f; // no setter, never stored

    // Stored in another order than held.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(min, "min", 0x800);
        transfer.Transfer(max, "max", 0x800);
        transfer.Transfer(minBounce, "minBounce", 0x800);
        transfer.Transfer(maxBounce, "maxBounce", 0x800);
    }
};

struct JointSpring
{
    static const char* GetTypeString() { return "JointSpring"; }

    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(spring, "spring", 0x800);
        transfer.Transfer(damper, "damper", 0x800);
        transfer.Transfer(targetPosition, "targetPosition", 0x800);
    }
};

struct JointMotor
{
    static const char* GetTypeString() { return "JointMotor"; }

    float targetVelocity = 0.0f;
    float force = 0.0f;
    int freeSpin = 0;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(targetVelocity, "targetVelocity", 0x800);
        transfer.Transfer(force, "force");
        transfer.Transfer(freeSpin, "freeSpin", 0x100);
    }
};

class HingeJoint : public Joint
{
    REGISTER_DERIVED_CLASS(HingeJoint, Joint)
    DECLARE_OBJECT_SERIALIZE()
public:
    HingeJoint(MemLabelId label, ObjectCreationMode mode);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Create() override;
    void ApplyDescription(int flags) override;
    void SetEnableCollision(bool enable) override;

    // Fills the kind's part of a revolute descriptor.
    void FillDescription(PhysicsKit::RevoluteJointDesc& desc) const;

    JointLimits limits;
    JointSpring spring;
    JointMotor motor;
    bool useLimits = false;
    bool useMotor = false;
    bool useSpring = false;
};

template <class TransferFunction>
void HingeJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferAnchors(transfer, true);
    transfer.Transfer(useSpring, "m_UseSpring");
    transfer.Align();
    transfer.Transfer(spring, "m_Spring");
    transfer.Transfer(useMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(motor, "m_Motor");
    transfer.Transfer(useLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(limits, "m_Limits");
    TransferBreakAndCollision(transfer);
}
