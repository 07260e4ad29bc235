#pragma once

// A circle in the collider's local space; one circle fixture whose radius
// takes the larger factor of the world scale.

#include "Runtime/Physics2D/Collider2D.h"

class CircleCollider2D : public Collider2D
{
    REGISTER_DERIVED_CLASS(CircleCollider2D, Collider2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    CircleCollider2D(MemLabelId label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Reset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_Center, "m_Center");
    }

    float GetRadius() const { return m_Radius; }
    const Vector2f& GetCenter() const { return m_Center; }
    void SetRadius(float radius) { m_Radius = radius; }
    void SetCenter(const Vector2f& center) { m_Center = center; }

protected:
    void CreateFixtures(const Rigidbody2D* excluded) override;

private:
    float m_Radius = 0.0f;
    Vector2f m_Center;
};
