#pragma once

// The base of the 3D joints: ties the rigid body of its game object to a
// connected body or, without one, to the world, through one kit joint in the
// main scene that exists while the object is active. Owns the shared fields,
// the anchors and axes in the bodies' frames and the common part of the kit
// descriptor; each kind fills its own descriptor. A kit joint that breaks is
// forgotten here; the manager then sends the message and destroys the
// component. Main thread.

#include <cstdint>

#include "Host/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/BaseClasses/Component.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/BaseClasses/PPtr.h"

class Rigidbody;
class Transform;

class Joint : public Component
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Joint, Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Which frames ApplyDescription recomputes.
    enum FrameFlags
    {
        kFrameAxes = 1,
        kFrameAnchors = 2,
    };

    Joint(MemLabelId label, ObjectCreationMode mode);
    ~Joint() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void ResetFromContext() override;
    void Deactivate(DeactivateOperation operation) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // ---- The class's own slots ----------------------------------------------
    virtual void SetAxis(const Vector3f& axis);
    virtual void SetAnchor(const Vector3f& anchor);
    virtual void SetConnectedAnchor(const Vector3f& anchor);
    virtual void SetAutoConfigureConnectedAnchor(bool autoConfigure);
    virtual void SetEnableCollision(bool enable);
    virtual void GetWorldAnchorAndAxes(Vector3f& anchor, Vector3f& axis, Vector3f& normal);
    // Builds or updates the kit joint from the fields.
    virtual void Create() = 0;
    // Recomputes anchors and/or axes (FrameFlags) on the live kit joint.
    virtual void ApplyDescription(int flags) = 0;

    // ---- For the other parts ------------------------------------------------
    void ReleaseJoint();
    // The break report's way in: the kit has freed the joint itself.
    void ForgetBrokenKitJoint() { m_KitJoint = nullptr; }
    PhysicsKit::Joint* GetKitJoint() const { return m_KitJoint; }

    const Vector3f& GetAxis() const { return m_Axis; }
    const Vector3f& GetAnchor() const { return m_Anchor; }
    const Vector3f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    bool GetEnableCollision() const { return m_EnableCollision; }
    float GetBreakForce() const { return m_BreakForce; }
    float GetBreakTorque() const { return m_BreakTorque; }
    void SetBreakForce(float force) { m_BreakForce = force; }
    void SetBreakTorque(float torque) { m_BreakTorque = torque; }
    void SetConnectedBody(Rigidbody* body);
    Rigidbody* GetConnectedBody() const;

protected:
    // The flag the layout gives vector values.
    static constexpr int kVectorNodeFlag = 0x200000;
    // The shared fields around a kind's own: anchors (and the axis) after the
    // connected body, then the break limits and the collision flag last.
    template <class TransferFunction>
    void TransferAnchors(TransferFunction& transfer, bool withAxis);
    template <class TransferFunction>
    void TransferBreakAndCollision(TransferFunction& transfer);

    // The creation frame every kind follows: defaults, the live joint's
    // description read back while it simulates, the kind's fields (fill),
    // the common completion, then update or create.
    template <class Desc, class Fill>
    void CreateWith(Fill fill);
    template <class Desc>
    void ApplyDescriptionWith(int flags);
    template <class Desc>
    void SetEnableCollisionWith(bool enable);

    // Both local frames from the fields into the descriptor.
    void SetupAxesAndAnchors(PhysicsKit::JointDesc& desc, int flags);
    // Break limits, user data and flags, and the two actors; false when the
    // object has no rigid body (no kit joint then).
    bool FinalizeDescription(PhysicsKit::JointDesc& desc, int ownIndex);
    void CreateOrUpdate(const PhysicsKit::JointDesc& desc);
    bool CanApply() const;

    PhysicsKit::Joint* m_KitJoint = nullptr;
    bool m_AutoConfigureConnectedAnchor = true;
    Vector3f m_Anchor;
    Vector3f m_ConnectedAnchor;
    Vector3f m_Axis;
    bool m_FramesComputed = false;
    float m_BreakForce;
    float m_BreakTorque;
    bool m_EnableCollision = false;
    PPtr<Rigidbody> m_ConnectedBody;

private:
    Vector3f ConnectedWorldAnchor();
};

template <class TransferFunction>
void Joint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", 0x800);
}

template <class TransferFunction>
void Joint::TransferAnchors(TransferFunction& transfer, bool withAxis)
{
    transfer.Transfer(m_Anchor, "m_Anchor", 0x800 | kVectorNodeFlag);
    if (withAxis)
        transfer.Transfer(m_Axis, "m_Axis", 0x800 | kVectorNodeFlag);
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor", 0x800);
    transfer.Align();
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", 0x800 | kVectorNodeFlag);
}

template <class TransferFunction>
void Joint::TransferBreakAndCollision(TransferFunction& transfer)
{
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
    transfer.Transfer(m_EnableCollision, "m_EnableCollision");
}

template <class Desc, class Fill>
void Joint::CreateWith(Fill fill)
{
    Desc desc;
    if (m_KitJoint != nullptr && m_KitJoint->getState() == PhysicsKit::kJointSimulating)
        m_KitJoint->saveToDesc(desc);
    fill(desc);
    if (!FinalizeDescription(desc, 0))
        return;
    CreateOrUpdate(desc);
}

template <class Desc>
void Joint::ApplyDescriptionWith(int flags)
{
    if (!CanApply())
        return;
    Desc desc;
    m_KitJoint->saveToDesc(desc);
    SetupAxesAndAnchors(desc, flags);
    m_KitJoint->loadFromDesc(desc);
}

template <class Desc>
void Joint::SetEnableCollisionWith(bool enable)
{
    if (m_KitJoint != nullptr)
    {
        Desc desc;
        m_KitJoint->saveToDesc(desc);
        if (enable)
            desc.jointFlags |= PhysicsKit::kJointCollisionEnabled;
        else
            desc.jointFlags &= ~uint32_t(PhysicsKit::kJointCollisionEnabled);
        m_KitJoint->loadFromDesc(desc);
    }
    m_EnableCollision = enable;
}
