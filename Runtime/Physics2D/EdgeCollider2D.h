#pragma once

// An open polyline in the collider's local space. Box2D 2.4's chains are
// one-sided, so each kept segment becomes a two-sided edge fixture.

#include <vector>

#include "Runtime/Physics2D/Collider2D.h"

class EdgeCollider2D : public Collider2D
{
    REGISTER_DERIVED_CLASS(EdgeCollider2D, Collider2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    EdgeCollider2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Points, "m_Points");
    }

    const std::vector<Vector2f>& GetPoints() const { return m_Points; }
    // False and nothing changed for fewer than 2 points; otherwise copies and rebuilds.
    bool SetPoints(const Vector2f* points, int count);

protected:
    void CreateFixtures(const Rigidbody2D* excluded) override;

private:
    std::vector<Vector2f> m_Points;
};
