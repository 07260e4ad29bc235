#pragma once

// An upright capsule moved by the kit's character-controller library rather
// than by a body: it slides along walls, climbs steps, refuses slopes that are
// too steep, tells the character's scripts what it touched and writes where
// it ended up back to the transform. The kit's controller owns a kinematic
// actor whose one shape this collider takes as its own. Moves come from the
// animator's root motion, which adds gravity. Also the kit's one controller
// manager, made with the physics scene. Main thread.

#include <cstdint>

#include "Host/PhysicsKit/PhysicsKit.h"
#include "Runtime/Physics/Collider.h"

struct RootMotionData;

void CreateControllerManager();
void DestroyControllerManager();
// Null without SDK.
PhysicsKit::ControllerManager* GetControllerManager();

class CharacterController : public Collider
{
    REGISTER_DERIVED_CLASS(CharacterController, Collider)
    DECLARE_OBJECT_SERIALIZE()
public:
    CharacterController(MemLabelId label, ObjectCreationMode mode);
    ~CharacterController() override;

    static void InitializeClass();

    void Reset() override;
    void ResetFromContext() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    bool HasMaterialProperty() const override { return false; }
    void SetIsTrigger(bool trigger) override;
    AABB GetBounds() override;
    void Create(Rigidbody* ignore) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void TransformChanged(int changeMask) override;

    // Moves by the displacement; the kit's collision flags (sides 1, up 2, down 4).
    int Move(const Vector3f& displacement);
    void ApplyRootMotion(RootMotionData& motion);

    void SetRadius(float radius);
    void SetHeight(float height);
    void SetSlopeLimit(float degrees) { m_SlopeLimit = degrees; }
    void SetStepOffset(float offset) { m_StepOffset = offset; }
    void SetCenter(const Vector3f& center) { m_Center = center; }
    float GetRadius() const { return m_Radius; }
    float GetHeight() const { return m_Height; }
    // The kit's dimensions: the scaled radius and the height between the
    // hemisphere centres.
    float GetKitRadius() const;
    float GetKitHeight() const;
    const Vector3f& GetVelocity() const { return m_Velocity; }
    int GetCollisionFlags() const { return m_CollisionFlags; }
    float GetVerticalSpeed() const { return m_VerticalSpeed; }
    PhysicsKit::Controller* GetController() const { return m_Controller; }

private:
    PhysicsKit::Controller* m_Controller = nullptr;
    float m_MinMoveDistance = 0.0f;
    float m_SkinWidth = 0.08f;
    float m_SlopeLimit = 45.0f;
    float m_StepOffset = 0.3f;
    float m_Height = 2.0f;
    float m_Radius = 0.3f;
    Vector3f m_Center;
    bool m_CollisionsEnabled = true;
    float m_VerticalSpeed = 0.0f;
    Vector3f m_Velocity;
    int m_CollisionFlags = 0;
    // Set while the controller moves its own transform, so it does not follow itself.
    bool m_MovingTransform = false;
};

template <class TransferFunction>
void CharacterController::Transfer(TransferFunction& transfer)
{
    // The collider's material, trigger and enabled flags are not stored.
    Component::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Height, "m_Height", 0x800);
    transfer.Transfer(m_Radius, "m_Radius", 0x800);
    transfer.Transfer(m_SlopeLimit, "m_SlopeLimit", 0x800);
    transfer.Transfer(m_StepOffset, "m_StepOffset", 0x800);
    transfer.Transfer(m_SkinWidth, "m_SkinWidth", 0x800);
    transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
    transfer.Transfer(m_Center, "m_Center");
}
