#pragma once

// Polygon colliders: one or more closed paths (concave outlines, holes,
// islands) cut at every build into convex pieces of at most 8 vertices under
// the odd winding rule, one fixture per accepted piece.

#include <vector>

#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Text/Outline/Polygon2D.h"

class b2PolygonShape;

class PolygonColliderBase2D : public Collider2D
{
    REGISTER_DERIVED_ABSTRACT_CLASS(PolygonColliderBase2D, Collider2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    PolygonColliderBase2D(MemLabelId label, ObjectCreationMode mode);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    // The paths in the collider's local space.
    virtual const std::vector<std::vector<Vector2f>>& GetPaths() const = 0;

    // The accepted convex pieces of the paths mapped by the shape matrix;
    // false when none is accepted.
    static bool DecomposeToConvexShapes(const std::vector<std::vector<Vector2f>>& paths, const Matrix4x4f& matrix,
                                        std::vector<b2PolygonShape>& outShapes);

protected:
    void CreateFixtures(const Rigidbody2D* excluded) override;
};

class PolygonCollider2D : public PolygonColliderBase2D
{
    REGISTER_DERIVED_CLASS(PolygonCollider2D, PolygonColliderBase2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    PolygonCollider2D(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void ResetFromContext() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const std::vector<std::vector<Vector2f>>& GetPaths() const override { return m_Poly.m_Paths; }
    Polygon2D& GetPolygon() { return m_Poly; }
    // One path of n points around the centre, the first straight above it, clockwise.
    void MakeRegularPolygon(int count, float radiusX, float radiusY, float centreX, float centreY);

private:
    Polygon2D m_Poly;
};

// The sprite a game object's sprite renderer shows (null when it has none or
// it shows nothing): the polygon collider fits itself to its outline. Sprite
// renderers live outside this module, which hands it in; null removes it.
using SpriteOfRendererFunction = Sprite* (*)(GameObject& go);
void SetPolygonColliderSpriteFunction(SpriteOfRendererFunction function);

// The stored form of a Polygon2D: its paths.
struct Polygon2DField
{
    Polygon2D& polygon;

    static const char* GetTypeString() { return "Polygon2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(polygon.m_Paths, "m_Paths");
    }
};

template <class TransferFunction>
void PolygonCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    Polygon2DField field{m_Poly};
    transfer.Transfer(field, "m_Poly");
}

// A path mapped by the shape matrix, consecutive points closer than 0.005
// merged; 0 points when a mapped point is not finite or beyond 1e6.
int TransformAndWeldPath(const std::vector<Vector2f>& path, const Matrix4x4f& matrix, std::vector<float>& outXY);
