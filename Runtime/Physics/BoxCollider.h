/*
 * Declares a collider that stores a box as a local centre and size and feeds it to a kit shape
 * through overrides of Collider's hooks; the setters also update a live shape, while Reset writes
 * the fields alone.
 */
#pragma once

// A box of the kit, its half extents the size times the transform's scale.

#include "Runtime/Physics/Collider.h"

class BoxCollider : public Collider
{
    REGISTER_DERIVED_CLASS(BoxCollider, Collider)
    DECLARE_OBJECT_SERIALIZE()
public:
    BoxCollider(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void ResetFromContext() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    void Create(Rigidbody* ignore) override;
    void ScaleChanged() override;
    bool ComputeShapeLocalPose(Transform& colliderTransform, Transform& bodyTransform, Matrix4x4f& out) override;
    void TransformChanged(int changeMask) override;
    void ApplyShapeWorldPose() override;
    PhysicsKit::CCDSkeleton* CreateCCDSkeleton(float scale) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const Vector3f& GetSize() const { return m_Size; }
    const Vector3f& GetCenter() const { return m_Center; }
    void SetSize(const Vector3f& size);
    void SetCenter(const Vector3f& center);
    // abs(size x lossy scale x 0.5), per axis.
    Vector3f GetGlobalExtents() const;

private:
    Vector3f m_Center;
    // Full edge lengths in local units, before scale; their sign is dropped when the world extents
    // are computed.
    Vector3f m_Size;
};

template <class TransferFunction>
void BoxCollider::Transfer(TransferFunction& transfer)
{
    // Base data comes first and size precedes centre, so data read by position depends on this
    // order.
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Align();
    transfer.Transfer(m_Size, "m_Size", 0x800);
    transfer.Transfer(m_Center, "m_Center");
}
