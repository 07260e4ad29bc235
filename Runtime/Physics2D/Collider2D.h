#pragma once

// The base of 2D colliders: a component that turns its serialized shape into
// Box2D fixtures on the body of the nearest Rigidbody2D up its hierarchy, or on
// the world's static ground body. The collider's whole transform is baked
// into the fixture geometry, so anything that shaped the fixtures rebuilds
// them from scratch. Box2D headers stay out of this header. Main thread.

#include <vector>

#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"

class b2Body;
class b2Fixture;
class b2Shape;
struct b2FixtureDef;
class Rigidbody2D;

class Collider2D : public Behaviour
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Collider2D, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    Collider2D(MemLabelId label, ObjectCreationMode mode);
    ~Collider2D() override;

    // Registers the transform and layer change handlers.
    static void InitializeClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;
    void AddToUpdateManager() override;
    void RemoveFromUpdateManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Material, "m_Material");
        transfer.Transfer(m_IsTrigger, "m_IsTrigger");
        transfer.Align();
    }

    // Destroys the fixtures (marking its contacts as rebuilt when rebuilding)
    // and builds them again unless the collider is off or its object inactive.
    void RecreateFixtures(bool rebuilding, const Rigidbody2D* excluded);
    void DestroyFixtures(bool rebuilding);
    void OnTransformChanged(int mask);
    void OnLayersChanged();

    // The rigid body whose body holds the first fixture; null on the ground body.
    Rigidbody2D* GetAttachedRigidbody() const;
    bool OverlapPoint(const Vector2f& worldPoint) const;

    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger) { m_IsTrigger = trigger; }
    const PPtr<PhysicsMaterial2D>& GetMaterial() const { return m_Material; }
    void SetMaterial(PhysicsMaterial2D* material) { m_Material = material; }
    const std::vector<b2Fixture*>& GetFixtures() const { return m_Fixtures; }

    // The body the shape goes on and the matrix from the collider's local
    // space into that body's space.
    b2Body* FindBodyAndShapeMatrix(const Rigidbody2D* excluded, Matrix4x4f& outMatrix) const;
    // One fixture from the definition's shape, or one per listed shape, with
    // the collider's material, density 1 and its trigger flag.
    void CreateFixturesFromDef(b2FixtureDef& def, b2Body* body, const std::vector<const b2Shape*>* shapes);

protected:
    // Builds the shape(s); the excluded body must not be chosen.
    virtual void CreateFixtures(const Rigidbody2D* excluded) = 0;
    bool IsGameObjectActive() const;

    std::vector<b2Fixture*> m_Fixtures;

private:
    PPtr<PhysicsMaterial2D> m_Material;
    bool m_IsTrigger = false;
};

// A local shape point mapped by the shape matrix (z taken as 0).
Vector2f MapShapePoint2D(const Matrix4x4f& m, const Vector2f& p);
// Whether Box2D can build a proper convex polygon from the points.
bool IsValidConvexPolygon(const Vector2f* points, int count);
