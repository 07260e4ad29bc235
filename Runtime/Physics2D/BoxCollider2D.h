#pragma once

// A box in the collider's local space (size and centre); one four-point
// polygon fixture, a parallelogram under sheared parents.

#include "Runtime/Physics2D/Collider2D.h"

class BoxCollider2D : public Collider2D
{
    REGISTER_DERIVED_CLASS(BoxCollider2D, Collider2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    BoxCollider2D(MemLabelId label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Reset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Size, "m_Size");
        transfer.Transfer(m_Center, "m_Center");
    }

    const Vector2f& GetSize() const { return m_Size; }
    const Vector2f& GetCenter() const { return m_Center; }
    void SetSize(const Vector2f& size) { m_Size = size; }
    void SetCenter(const Vector2f& center) { m_Center = center; }

protected:
    void CreateFixtures(const Rigidbody2D* excluded) override;

private:
    Vector2f m_Size;
    Vector2f m_Center;
};
