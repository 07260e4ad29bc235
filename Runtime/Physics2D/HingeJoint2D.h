#pragma once

// A revolute joint with an optional motor and angle limits (degrees). Its
// reference angle survives rebuilds; only a destroy path measures it anew.

#include "Runtime/Physics2D/Joint2D.h"

class HingeJoint2D : public AnchoredJoint2D
{
    REGISTER_DERIVED_CLASS(HingeJoint2D, AnchoredJoint2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    HingeJoint2D(MemLabelId label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Reset() override;
    void DestroyJoint(bool final) override;
    bool HasReferenceAngle() const { return m_HasReferenceAngle; }
    float GetReferenceAngle() const { return m_ReferenceAngle; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_UseMotor, "m_UseMotor");
        transfer.Align();
        transfer.Transfer(m_Motor, "m_Motor");
        transfer.Transfer(m_UseLimits, "m_UseLimits");
        transfer.Align();
        transfer.Transfer(m_AngleLimits, "m_AngleLimits");
    }

    bool m_UseMotor = false;
    JointMotor2D m_Motor;
    bool m_UseLimits = false;
    JointAngleLimit2D m_AngleLimits;

protected:
    void CreateJoint() override;

private:
    float m_ReferenceAngle = 0.0f; // radians
    bool m_HasReferenceAngle = false;
};
