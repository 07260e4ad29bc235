#pragma once

// The base of every collider: owns at most one kit shape, on the actor of the
// nearest active rigid body in the object's hierarchy or, without one, on a
// static actor of its own at the collider's world pose. Holds the enabled and
// trigger flags and the material; decides when a shape exists, creates,
// moves and releases it, and maps the layer and the scripts' collision
// interest onto the kit. Derived classes fill a shape descriptor and keep its
// dimensions in step with their fields and the transform's scale. Main thread.

#include <cstdint>

#include "Host/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/BaseClasses/Component.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Mono/Facade/ScriptingTypes.h"

class PhysicMaterial;
class Rigidbody;
struct Collision;

// Colliders add this bit to a change mask when their own centre moved.
constexpr int kColliderCenterChanged = int(0x80000000u);

class Collider : public Component
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Collider, Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    Collider(MemLabelId label, ObjectCreationMode mode);
    ~Collider() override;

    static void InitializeClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void SetGameObjectMessageMask(uint32_t mask) override;
    void Deactivate(DeactivateOperation operation) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // ---- The class's own slots --------------------------------------------
    virtual void SetEnabled(bool enabled);
    virtual bool HasMaterialProperty() const { return true; }
    virtual void SetIsTrigger(bool trigger);
    virtual AABB GetBounds();
    // Builds the class's descriptor and ends in CreateShapeFromDesc; a body
    // given is not attached to (it is releasing its actor).
    virtual void Create(Rigidbody* ignore) = 0;
    virtual void ScaleChanged() = 0;
    virtual void Cleanup();
    virtual void ReCreate();
    // The collider's frame in the body's; false for a non-finite result.
    virtual bool ComputeShapeLocalPose(Transform& colliderTransform, Transform& bodyTransform, Matrix4x4f& out);
    virtual void TransformChanged(int changeMask);
    virtual void ApplyShapeWorldPose();
    virtual PhysicsKit::CCDSkeleton* CreateCCDSkeleton(float scale);

    // ---- For the other parts ------------------------------------------------
    bool GetEnabled() const { return m_Enabled; }
    bool GetIsTrigger() const { return m_IsTrigger; }
    PhysicsKit::Shape* GetShape() const { return m_Shape; }
    PhysicsKit::Shape* EnsureShape();
    Rigidbody* GetAttachedRigidbody() const;
    void RecreateWithout(Rigidbody* leaving);
    const PPtr<PhysicMaterial>& GetMaterial() const { return m_Material; }
    void SetMaterial(const PPtr<PhysicMaterial>& material);
    int GetMaterialIndex() const;
    Rigidbody* FindRigidbodyInParents(Rigidbody* ignore) const;
    static ScriptingObjectRef ConvertCollisionToScript(Collision& collision);

protected:
    // Completes the descriptor (trigger flags, user data, material, group)
    // and creates the shape on the body's actor or a static actor.
    void CreateShapeFromDesc(PhysicsKit::ShapeDesc& desc, bool applyMaterial, Rigidbody* ignore);
    bool ComputeShapeLocalPoseWithCenter(Transform& colliderTransform, Transform& bodyTransform, const Vector3f& center,
                                         Matrix4x4f& out);
    void ApplyShapeWorldPoseWithCenter(const Vector3f& center);
    void UpdateBodyMassDistribution();
    void RefreshCCDSkeleton();
    // A live shape's size changed: the body's mass and the CCD skeleton follow.
    void DimensionsChanged()
    {
        UpdateBodyMassDistribution();
        RefreshCCDSkeleton();
    }
    // After a transform change of a live shape: the new local or world pose,
    // the body's mass when the shape moved within it (another object's, a new
    // scale or centre) unless the class keeps out of the mass, then the new
    // dimensions for a scale change.
    void MoveShapeAfterTransformChange(int changeMask, bool updateMass = true);
    // The finiteness check of a local pose, with its message.
    static bool CheckLocalPose(const Matrix4x4f& pose);
    // The group of a static actor: which contacts the scripts want reported.
    static uint16_t ReportGroupOf(uint32_t messageMask);
    void SetShapeInternal(PhysicsKit::Shape* shape) { m_Shape = shape; }

    PPtr<PhysicMaterial> m_Material;
    PhysicsKit::Shape* m_Shape = nullptr;
    bool m_IsTrigger = false;
    bool m_Enabled = true;
};

template <class TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (HasMaterialProperty())
        transfer.Transfer(m_Material, "m_Material", 0x800);
    transfer.Transfer(m_IsTrigger, "m_IsTrigger", 0x800);
    transfer.Transfer(m_Enabled, "m_Enabled", 0x101);
    transfer.Align();
}

// The kit's world bounds of a shape as centre and extents.
AABB KitBoundsToAABB(const PhysicsKit::Bounds3& bounds);
