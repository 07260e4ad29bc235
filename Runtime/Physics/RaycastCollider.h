#pragma once

// A thin segment from the centre down the object's Y axis, as a swept
// capsule of the kit; thicker while it is a trigger. It keeps the body it was
// made on when re-parented, and never changes its body's mass.

#include "Runtime/Physics/Collider.h"

class RaycastCollider : public Collider
{
    REGISTER_DERIVED_CLASS(RaycastCollider, Collider)
    DECLARE_OBJECT_SERIALIZE()
public:
    RaycastCollider(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void ResetFromContext() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    void Create(Rigidbody* ignore) override;
    void ScaleChanged() override;
    bool ComputeShapeLocalPose(Transform& colliderTransform, Transform& bodyTransform, Matrix4x4f& out) override;
    void TransformChanged(int changeMask) override;
    void ApplyShapeWorldPose() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    float GetLength() const { return m_Length; }
    const Vector3f& GetCenter() const { return m_Center; }
    void SetLength(float length);
    void SetCenter(const Vector3f& center);
    float GetScaledLength() const;
    void GetWorldPose(Vector3f& position, Quaternionf& rotation) const;

private:
    Vector3f m_Center;
    float m_Length = 1.0f;
};

template <class TransferFunction>
void RaycastCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Align();
    transfer.Transfer(m_Center, "m_Center", 0x800);
    transfer.Transfer(m_Length, "m_Length", 0x800);
}
