#pragma once

// 2D joints: a component that constrains the Rigidbody2D on its game object
// against the connected one, or the world's ground body. Its settings live in
// engine units (degrees, anchors per object); whenever the joint must exist it
// fills a Box2D definition and creates the Box2D joint, and any change
// destroys and creates it anew. Box2D headers stay out of this header.

#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Physics2D/Internal/Joint2DHooks.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

class b2Body;
class b2Joint;
struct b2JointDef;

struct JointMotor2D
{
    float m_MotorSpeed = 0.0f; // degrees per second (units per second for the slider)
    float m_MaximumMotorForce = 10000.0f;

    static const char* GetTypeString() { return "JointMotor2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_MotorSpeed, "m_MotorSpeed");
        transfer.Transfer(m_MaximumMotorForce, "m_MaximumMotorForce");
    }
};

struct JointAngleLimit2D
{
    float m_LowerAngle = 0.0f; // degrees
    float m_UpperAngle = 359.0f;

    static const char* GetTypeString() { return "JointAngleLimit2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerAngle, "m_LowerAngle");
        transfer.Transfer(m_UpperAngle, "m_UpperAngle");
    }
};

struct JointTranslationLimits2D
{
    float m_LowerTranslation = 0.0f;
    float m_UpperTranslation = 0.0f;

    static const char* GetTypeString() { return "JointTranslationLimits2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerTranslation, "m_LowerTranslation");
        transfer.Transfer(m_UpperTranslation, "m_UpperTranslation");
    }
};

struct JointSuspension2D
{
    float m_DampingRatio = 0.7f;
    float m_Frequency = 2.0f; // Hz
    float m_Angle = 90.0f;    // degrees, the axis in the own body's space

    static const char* GetTypeString() { return "JointSuspension2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_DampingRatio, "m_DampingRatio");
        transfer.Transfer(m_Frequency, "m_Frequency");
        transfer.Transfer(m_Angle, "m_Angle");
    }
};

class Joint2D : public Behaviour, public Joint2DOwner
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Joint2D, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    Joint2D(MemLabelId label, ObjectCreationMode mode);
    ~Joint2D() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;
    void AddToUpdateManager() override;
    void RemoveFromUpdateManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_CollideConnected, "m_CollideConnected");
        transfer.Align();
        transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody");
    }

    // Destroys the joint and, while the object is active and the joint on,
    // creates it again.
    void RecreateJoint(bool final) override;
    void DestroyJoint(bool final) override;

    b2Joint* GetJoint() const { return m_Joint; }
    bool GetCollideConnected() const { return m_CollideConnected; }
    void SetCollideConnected(bool collide) { m_CollideConnected = collide; }
    Rigidbody2D* GetConnectedBody() const;
    void SetConnectedBody(Rigidbody2D* body);

protected:
    // Fills the definition and hands it to CreateJointFromDef.
    virtual void CreateJoint() = 0;
    // Whether the connected body (when one is named) is on an active object.
    bool CanConnect(bool requireConnectedBody) const;
    void CreateJointFromDef(b2JointDef& def);
    b2Body* GetBodyA() const;
    b2Body* GetBodyB() const;
    bool IsGameObjectActive() const;

    b2Joint* m_Joint = nullptr;

private:
    bool m_CollideConnected = false;
    PPtr<Rigidbody2D> m_ConnectedRigidBody;
};

class AnchoredJoint2D : public Joint2D
{
    REGISTER_DERIVED_ABSTRACT_CLASS(AnchoredJoint2D, Joint2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    AnchoredJoint2D(MemLabelId label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Reset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Anchor, "m_Anchor");
        transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor");
    }

    void SetAnchor(const Vector2f& anchor);
    void SetConnectedAnchor(const Vector2f& anchor);
    const Vector2f& GetAnchor() const { return m_Anchor; }
    const Vector2f& GetConnectedAnchor() const { return m_ConnectedAnchor; }

protected:
    // The anchors in body space: each scaled by its transform's lossy scale.
    void GetLocalAnchors(Vector2f& outA, Vector2f& outB) const;
    void RepairAnchors();

    Vector2f m_Anchor;
    Vector2f m_ConnectedAnchor;
};

namespace Joint2DRepair
{
// A NaN is out of range too: it becomes the lower bound.
float Clamp(float value, float low, float high);
} // namespace Joint2DRepair
