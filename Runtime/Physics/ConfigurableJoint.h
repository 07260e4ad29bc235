/*
 * Holds the settings of a joint whose six motions can each be set apart, and defines their stored
 * form. Most settings are plain public fields that Create reads when it fills the kit's
 * descriptor, so writing one does nothing to a live joint by itself. The secondary axis is private
 * because its setter also applies the new frame. Transfer sets the names and order in which
 * everything is stored.
 */
#pragma once

// Every motion, limit and drive of the kit's six-degree joint, with the axes
// in the body's frame or the world's and the bodies' roles swappable.

#include <cstdint>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Physics/CharacterJoint.h"

struct JointDrive
{
    static const char* GetTypeString() { return "JointDrive"; }

    // The values combine as bits: 3 is 1 and 2 together, and 0 drives nothing.
    int mode = 0; // 1 position, 2 velocity, 3 both
    float positionSpring = 0.0f;
    float positionDamper = 0.0f;
    // The largest finite float, so by default the force is in effect not capped.
    float maximumForce = 3.4028235e38f;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(mode, "mode", 0x800);
        transfer.Transfer(positionSpring, "positionSpring", 0x800);
        transfer.Transfer(positionDamper, "positionDamper", 0x800);
        transfer.Transfer(maximumForce, "maximumForce", 0x800);
    }
};

class ConfigurableJoint : public Joint
{
    REGISTER_DERIVED_CLASS(ConfigurableJoint, Joint)
    DECLARE_OBJECT_SERIALIZE()
public:
    ConfigurableJoint(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void GetWorldAnchorAndAxes(Vector3f& anchor, Vector3f& axis, Vector3f& normal) override;
    void Create() override;
    void ApplyDescription(int flags) override;
    void SetEnableCollision(bool enable) override;
    virtual void SetSecondaryAxis(const Vector3f& axis);

    int xMotion = 2, yMotion = 2, zMotion = 2;
    int angularXMotion = 2, angularYMotion = 2, angularZMotion = 2;
    // A distance, handed to the kit unconverted, unlike the angular limits below, which are in
    // degrees.
    SoftJointLimit linearLimit;
    // The x rotation has a separate low and high limit; y and z have one limit each.
    SoftJointLimit lowAngularXLimit, highAngularXLimit, angularYLimit, angularZLimit;
    JointDrive xDrive, yDrive, zDrive, angularYZDrive, angularXDrive, slerpDrive;
    int projectionMode = 0;
    float projectionDistance = 0.1f;
    float projectionAngle = 5.0f;
    // Zero uses the x drive and the shared yz drive; anything else uses slerpDrive.
    int rotationDriveMode = 0;
    bool configuredInWorldSpace = false;
    bool swapBodies = false;
    Vector3f targetPosition;
    Quaternionf targetRotation = Quaternionf::identity();
    Vector3f targetVelocity;
    Vector3f targetAngularVelocity;

protected:
    // Tells the base which role the joint's own body takes; swapBodies has no other reader in the
    // descriptor code.
    bool OwnBodyIsSecond() const override { return swapBodies; }

private:
    Vector3f m_SecondaryAxis;
};

// The order of the calls is the stored layout and differs from the order of the fields: the target
// rotation, for one, comes after the linear drives. New fields must not be slipped in without
// regard to data already stored.
template <class TransferFunction>
void ConfigurableJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferAnchors(transfer, true);
    transfer.Transfer(m_SecondaryAxis, "m_SecondaryAxis", kVectorNodeFlag);
    transfer.Transfer(xMotion, "m_XMotion");
    transfer.Transfer(yMotion, "m_YMotion");
    transfer.Transfer(zMotion, "m_ZMotion");
    transfer.Transfer(angularXMotion, "m_AngularXMotion");
    transfer.Transfer(angularYMotion, "m_AngularYMotion");
    transfer.Transfer(angularZMotion, "m_AngularZMotion");
    transfer.Transfer(linearLimit, "m_LinearLimit");
    transfer.Transfer(lowAngularXLimit, "m_LowAngularXLimit");
    transfer.Transfer(highAngularXLimit, "m_HighAngularXLimit");
    transfer.Transfer(angularYLimit, "m_AngularYLimit");
    transfer.Transfer(angularZLimit, "m_AngularZLimit");
    transfer.Transfer(targetPosition, "m_TargetPosition", kVectorNodeFlag);
    transfer.Transfer(targetVelocity, "m_TargetVelocity", kVectorNodeFlag);
    transfer.Transfer(xDrive, "m_XDrive");
    transfer.Transfer(yDrive, "m_YDrive");
    transfer.Transfer(zDrive, "m_ZDrive");
    transfer.Transfer(targetRotation, "m_TargetRotation", kVectorNodeFlag);
    transfer.Transfer(targetAngularVelocity, "m_TargetAngularVelocity", kVectorNodeFlag);
    transfer.Transfer(rotationDriveMode, "m_RotationDriveMode");
    transfer.Transfer(angularXDrive, "m_AngularXDrive");
    transfer.Transfer(angularYZDrive, "m_AngularYZDrive");
    transfer.Transfer(slerpDrive, "m_SlerpDrive");
    transfer.Transfer(projectionMode, "m_ProjectionMode");
    transfer.Transfer(projectionDistance, "m_ProjectionDistance");
    transfer.Transfer(projectionAngle, "m_ProjectionAngle");
    transfer.Transfer(configuredInWorldSpace, "m_ConfiguredInWorldSpace");
    transfer.Transfer(swapBodies, "m_SwapBodies");
    // Two one-byte flags come just before, so the stream is padded before the base's values
    // follow.
    transfer.Align();
    TransferBreakAndCollision(transfer);
}
