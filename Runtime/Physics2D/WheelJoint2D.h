#pragma once

// A wheel on a suspension axis (degrees in the own body's space) with an
// optional motor; it needs a connected rigid body.

#include "Runtime/Physics2D/Joint2D.h"

class WheelJoint2D : public AnchoredJoint2D
{
    REGISTER_DERIVED_CLASS(WheelJoint2D, AnchoredJoint2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    WheelJoint2D(MemLabelId label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Reset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Suspension, "m_Suspension");
        transfer.Transfer(m_UseMotor, "m_UseMotor");
        transfer.Align();
        transfer.Transfer(m_Motor, "m_Motor");
    }

    JointSuspension2D m_Suspension;
    bool m_UseMotor = false;
    JointMotor2D m_Motor;

protected:
    void CreateJoint() override;
};
