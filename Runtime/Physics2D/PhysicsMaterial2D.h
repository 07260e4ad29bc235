#pragma once

// The friction and bounciness colliders copy into their fixtures when they
// build them; a change reaches a collider only when it rebuilds.

#include "Runtime/Core/BaseClasses/NamedObject.h"

class PhysicsMaterial2D : public NamedObject
{
    REGISTER_DERIVED_CLASS(PhysicsMaterial2D, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    PhysicsMaterial2D(MemLabelId label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Reset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(friction, "friction", 0x800);
        transfer.Transfer(bounciness, "bounciness", 0x800);
    }

    float friction = 0.4f;
    float bounciness = 0.0f;
};
