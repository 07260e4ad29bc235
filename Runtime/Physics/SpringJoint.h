#pragma once

// Keeps the two anchors within a distance range, pulled by a spring; a
// distance joint of the kit.

#include "Runtime/Physics/Joint.h"

class SpringJoint : public Joint
{
    REGISTER_DERIVED_CLASS(SpringJoint, Joint)
    DECLARE_OBJECT_SERIALIZE()
public:
    SpringJoint(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        TransferAnchors(transfer, false);
        transfer.Transfer(spring, "m_Spring", 0x800);
        transfer.Transfer(damper, "m_Damper", 0x800);
        transfer.Transfer(minDistance, "m_MinDistance", 0x800);
        transfer.Transfer(maxDistance, "m_MaxDistance", 0x800);
        TransferBreakAndCollision(transfer);
    }

    void Create() override;
    void ApplyDescription(int flags) override;
    void SetEnableCollision(bool enable) override;

    float minDistance = 0.0f;
    float maxDistance = 0.5f;
    float spring = 2.0f;
    float damper = 0.2f;
};
