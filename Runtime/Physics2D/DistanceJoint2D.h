#pragma once

// Keeps the anchors at a fixed distance, or (max distance only) at most that far apart:
// Box2D 2.4 has no rope joint, so the upper bound is a distance joint whose
// minimum length is near zero.

#include "Runtime/Physics2D/Joint2D.h"

class DistanceJoint2D : public AnchoredJoint2D
{
    REGISTER_DERIVED_CLASS(DistanceJoint2D, AnchoredJoint2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    DistanceJoint2D(MemLabelId label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Reset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Distance, "m_Distance");
        transfer.Transfer(m_MaxDistanceOnly, "m_MaxDistanceOnly");
        transfer.Align();
    }

    float m_Distance = 1.0f;
    bool m_MaxDistanceOnly = false;

protected:
    void CreateJoint() override;
};
