#pragma once

// A ball-and-socket joint for ragdoll limbs: a twist range about its axis and
// two swing ranges, on the kit's six-degree joint with the linear motions
// locked. Angles are in degrees here and in radians in the kit.

#include <cstdint>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Physics/Joint.h"

struct SoftJointLimit
{
    static const char* GetTypeString() { return "SoftJointLimit"; }

    float limit = 0.0f;
    float bounciness = 0.0f;
    float spring = 0.0f;
    float damper = 0.0f;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(limit, "limit", 0x800);
        transfer.Transfer(bounciness, "bounciness", 0x800);
        transfer.Transfer(spring, "spring", 0x800);
        transfer.Transfer(damper, "damper", 0x800);
    }
};

class CharacterJoint : public Joint
{
    REGISTER_DERIVED_CLASS(CharacterJoint, Joint)
    DECLARE_OBJECT_SERIALIZE()
public:
    CharacterJoint(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void GetWorldAnchorAndAxes(Vector3f& anchor, Vector3f& axis, Vector3f& normal) override;
    void Create() override;
    void ApplyDescription(int flags) override;
    void SetEnableCollision(bool enable) override;
    virtual void SetSwingAxis(const Vector3f& axis);

    const Vector3f& GetSwingAxis() const { return m_SwingAxis; }

    SoftJointLimit lowTwistLimit;
    SoftJointLimit highTwistLimit;
    SoftJointLimit swing1Limit;
    SoftJointLimit swing2Limit;

private:
    // No way in: the drive stays off (mode 0) with its reset values.
    uint8_t m_RotationDriveMode = 0;
    Quaternionf m_CreationRotation = Quaternionf::identity();
    Vector3f m_TargetAngularVelocity;
    Quaternionf m_ConfigurationRotation = Quaternionf::identity();
    Vector3f m_SwingAxis;
    float m_RotationDriveSpring = 50.0f;
    float m_RotationDriveDamper = 5.0f;
    float m_RotationDriveMaximumForce = 20.0f;
};

template <class TransferFunction>
void CharacterJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferAnchors(transfer, true);
    transfer.Transfer(m_SwingAxis, "m_SwingAxis", kVectorNodeFlag);
    transfer.Transfer(lowTwistLimit, "m_LowTwistLimit");
    transfer.Transfer(highTwistLimit, "m_HighTwistLimit");
    transfer.Transfer(swing1Limit, "m_Swing1Limit");
    transfer.Transfer(swing2Limit, "m_Swing2Limit");
    TransferBreakAndCollision(transfer);
}
