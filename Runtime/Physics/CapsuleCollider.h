#pragma once

// A capsule of the kit: m_Height is its whole height, hemispheres included.
// The Y scale always scales the height and the larger of the X and Z scales
// the radius, whichever axis the capsule lies along.

#include "Runtime/Physics/Collider.h"

class CapsuleCollider : public Collider
{
    REGISTER_DERIVED_CLASS(CapsuleCollider, Collider)
    DECLARE_OBJECT_SERIALIZE()
public:
    CapsuleCollider(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void ResetFromContext() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    AABB GetBounds() override;
    void Create(Rigidbody* ignore) override;
    void ScaleChanged() override;
    bool ComputeShapeLocalPose(Transform& colliderTransform, Transform& bodyTransform, Matrix4x4f& out) override;
    void TransformChanged(int changeMask) override;
    void ApplyShapeWorldPose() override;
    PhysicsKit::CCDSkeleton* CreateCCDSkeleton(float scale) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    float GetRadius() const { return m_Radius; }
    float GetHeight() const { return m_Height; }
    int GetDirection() const { return m_Direction; }
    const Vector3f& GetCenter() const { return m_Center; }
    void SetRadius(float radius);
    void SetHeight(float height);
    void SetDirection(int direction) { m_Direction = direction; }
    void SetCenter(const Vector3f& center);

    // The kit's radius, and its height between the hemisphere centres.
    float GetScaledRadius() const;
    float GetScaledHeight() const;
    // The capsule's frame in world space: the kit's Y axis along the direction.
    void GetWorldPose(Vector3f& position, Quaternionf& rotation) const;

private:
    float m_Radius = 0.5f;
    float m_Height = 1.0f;
    int m_Direction = 1;
    Vector3f m_Center;
};

template <class TransferFunction>
void CapsuleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Align();
    transfer.Transfer(m_Radius, "m_Radius", 0x800);
    transfer.Transfer(m_Height, "m_Height", 0x800);
    transfer.Transfer(m_Direction, "m_Direction");
    transfer.Transfer(m_Center, "m_Center");
}
