#pragma once

// Pushes the rigid body of its own game object with four constant vectors in
// every fixed step, ahead of the script behaviours of the default order.

#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/Behaviour/BehaviourManager.h"
#include "Runtime/Core/Math/Vector3.h"

class ConstantForce : public Behaviour
{
    REGISTER_DERIVED_CLASS(ConstantForce, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    ConstantForce(MemLabelId label, ObjectCreationMode mode);
    ~ConstantForce() override;

    void Reset() override;
    void FixedUpdate() override;
    void AddToUpdateManager() override;
    void RemoveFromUpdateManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    Vector3f force;
    Vector3f relativeForce;
    Vector3f torque;
    Vector3f relativeTorque;

private:
    BehaviourListNode m_FixedNode;
};

template <class TransferFunction>
void ConstantForce::Transfer(TransferFunction& transfer)
{
    // Each vector's node carries the flag the layout has for vector values.
    constexpr int kVectorNodeFlag = 0x200000;
    Super::Transfer(transfer);
    transfer.Transfer(force, "m_Force", kVectorNodeFlag);
    transfer.Transfer(relativeForce, "m_RelativeForce", kVectorNodeFlag);
    transfer.Transfer(torque, "m_Torque", kVectorNodeFlag);
    transfer.Transfer(relativeTorque, "m_RelativeTorque", kVectorNodeFlag);
}
