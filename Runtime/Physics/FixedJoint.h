#pragma once

// Locks two bodies together: a six-degree joint of the kit with every motion
// locked. Stores no anchor, though the base's anchor and axis still shape
// the frames.

#include "Runtime/Physics/Joint.h"

class FixedJoint : public Joint
{
    REGISTER_DERIVED_CLASS(FixedJoint, Joint)
    DECLARE_OBJECT_SERIALIZE()
public:
    FixedJoint(MemLabelId label, ObjectCreationMode mode);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        TransferBreakAndCollision(transfer);
    }

    void Create() override;
    void ApplyDescription(int flags) override;
    void SetEnableCollision(bool enable) override;
};
