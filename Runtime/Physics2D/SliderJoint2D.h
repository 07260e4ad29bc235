#pragma once

// A prismatic joint along an axis at m_Angle degrees in the own body's space,
// with an optional motor and translation limits. Its reference angle survives
// rebuilds like the hinge's.

#include "Runtime/Physics2D/Joint2D.h"

class SliderJoint2D : public AnchoredJoint2D
{
    REGISTER_DERIVED_CLASS(SliderJoint2D, AnchoredJoint2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    SliderJoint2D(MemLabelId label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Reset() override;
    void DestroyJoint(bool final) override;
    bool HasReferenceAngle() const { return m_HasReferenceAngle; }
    float GetReferenceAngle() const { return m_ReferenceAngle; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_Angle, "m_Angle");
        transfer.Transfer(m_UseMotor, "m_UseMotor");
        transfer.Align();
        transfer.Transfer(m_Motor, "m_Motor");
        transfer.Transfer(m_UseLimits, "m_UseLimits");
        transfer.Align();
        transfer.Transfer(m_TranslationLimits, "m_TranslationLimits");
    }

    float m_Angle = 0.0f; // degrees
    bool m_UseMotor = false;
    JointMotor2D m_Motor;
    bool m_UseLimits = false;
    JointTranslationLimits2D m_TranslationLimits;

protected:
    void CreateJoint() override;

private:
    float m_ReferenceAngle = 0.0f; // radians
    bool m_HasReferenceAngle = false;
};
