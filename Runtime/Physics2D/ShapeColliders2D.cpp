/*
 * Turns the box, circle and edge colliders' stored sizes and points into Box2D shapes. Each
 * CreateFixtures asks FindBodyAndShapeMatrix for the body and a matrix, maps its geometry through
 * that matrix and hands the result to CreateFixturesFromDef. CheckConsistency repairs box and
 * circle values beforehand, but scale can still spoil them, so degenerate results are tested again
 * after mapping.
 */
#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <cmath>

#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

IMPLEMENT_CLASS(BoxCollider2D)
IMPLEMENT_OBJECT_SERIALIZE(BoxCollider2D)
IMPLEMENT_CLASS(CircleCollider2D)
IMPLEMENT_OBJECT_SERIALIZE(CircleCollider2D)
IMPLEMENT_CLASS(EdgeCollider2D)
IMPLEMENT_OBJECT_SERIALIZE(EdgeCollider2D)

namespace ShapeColliders2DCpp
{
bool IsFiniteVector(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// A NaN is out of range too: it becomes the lower bound.
float ClampRadius(float r)
{
    if (!(r >= 1e-4f))
        return 1e-4f;
    return r > 1e6f ? 1e6f : r;
}

// Mapped points closer than this (squared) to the last kept one are dropped.
constexpr float kEdgeWeldSquared = 5.025e-5f;
} // namespace ShapeColliders2DCpp

BoxCollider2D::BoxCollider2D(MemLabelId label, ObjectCreationMode mode)
    : Collider2D(label, mode)
{
}

void BoxCollider2D::Reset()
{
    Super::Reset();
    m_Size = Vector2f(1.0f, 1.0f);
    m_Center = Vector2f(0.0f, 0.0f);
}

void BoxCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    // One non-finite side resets both, as the other is no guide to the intended shape. Finite
    // sides are raised to at least 1e-4, so zero and negative sizes become a thin box.
    if (!ShapeColliders2DCpp::IsFiniteVector(m_Size))
        m_Size = Vector2f(1.0f, 1.0f);
    else
    {
        m_Size.x = m_Size.x > 1e-4f ? m_Size.x : 1e-4f;
        m_Size.y = m_Size.y > 1e-4f ? m_Size.y : 1e-4f;
    }
    if (!ShapeColliders2DCpp::IsFiniteVector(m_Center))
        m_Center = Vector2f(0.0f, 0.0f);
}

void BoxCollider2D::CreateFixtures(const Rigidbody2D* excluded)
{
    if (!IsGameObjectActive())
        return;
    Matrix4x4f matrix;
    b2Body* body = FindBodyAndShapeMatrix(excluded, matrix);
    const Vector2f h(m_Size.x * 0.5f, m_Size.y * 0.5f);
    const Vector2f c = m_Center;
    // All four corners are mapped, not just centre and size, so rotation and uneven scale are
    // kept. Before mapping, centre (1, 0) and size (2, 1) give x from 0 to 2 and y from -0.5 to
    // 0.5.
    const Vector2f corners[4] = {
        MapShapePoint2D(matrix, Vector2f(c.x - h.x, c.y - h.y)),
        MapShapePoint2D(matrix, Vector2f(c.x + h.x, c.y - h.y)),
        MapShapePoint2D(matrix, Vector2f(c.x + h.x, c.y + h.y)),
        MapShapePoint2D(matrix, Vector2f(c.x - h.x, c.y + h.y)),
    };
    // Checked before Set, because Box2D asserts on an outline that collapses. A refused box simply
    // has no fixture.
    if (!IsValidConvexPolygon(corners, 4))
        return;
    b2Vec2 points[4];
    for (int i = 0; i < 4; i++)
        points[i].Set(corners[i].x, corners[i].y);
    b2PolygonShape shape;
    shape.Set(points, 4);
    shape.m_radius = GetPhysics2DTunables().polygonRadius;
    b2FixtureDef def;
    def.shape = &shape;
    CreateFixturesFromDef(def, body, nullptr);
}

CircleCollider2D::CircleCollider2D(MemLabelId label, ObjectCreationMode mode)
    : Collider2D(label, mode)
{
}

void CircleCollider2D::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Center = Vector2f(0.0f, 0.0f);
}

void CircleCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    // Unlike a box size, a bad radius goes to a bound: infinity becomes 1e6.
    m_Radius = ShapeColliders2DCpp::ClampRadius(m_Radius);
    if (!ShapeColliders2DCpp::IsFiniteVector(m_Center))
        m_Center = Vector2f(0.0f, 0.0f);
}

void CircleCollider2D::CreateFixtures(const Rigidbody2D* excluded)
{
    if (!IsGameObjectActive())
        return;
    Matrix4x4f matrix;
    b2Body* body = FindBodyAndShapeMatrix(excluded, matrix);
    const Vector2f centre = MapShapePoint2D(matrix, m_Center);
    const Vector3f scale = GetTransform().GetLossyScale();
    b2CircleShape shape;
    shape.m_p.Set(centre.x, centre.y);
    // A circle cannot become an ellipse, so the larger scale wins: radius 0.5 under scale (-2, 3)
    // becomes 1.5. Clamping again keeps a zero scale from giving a zero radius.
    shape.m_radius = ShapeColliders2DCpp::ClampRadius(m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.y)));
    b2FixtureDef def;
    def.shape = &shape;
    CreateFixturesFromDef(def, body, nullptr);
}

EdgeCollider2D::EdgeCollider2D(MemLabelId label, ObjectCreationMode mode)
    : Collider2D(label, mode)
{
}

void EdgeCollider2D::Reset()
{
    Super::Reset();
    m_Points = {Vector2f(-0.5f, 0.0f), Vector2f(0.5f, 0.0f)};
}

// A refused call leaves the old points in place. True means that the points were stored; welding
// may still leave too few for a fixture.
bool EdgeCollider2D::SetPoints(const Vector2f* points, int count)
{
    if (points == nullptr || count < 2)
        return false;
    m_Points.assign(points, points + count);
    RecreateFixtures(true, nullptr);
    return true;
}

void EdgeCollider2D::CreateFixtures(const Rigidbody2D* excluded)
{
    if (!IsGameObjectActive() || m_Points.size() < 2)
        return;
    Matrix4x4f matrix;
    b2Body* body = FindBodyAndShapeMatrix(excluded, matrix);
    std::vector<b2Vec2> kept;
    kept.reserve(m_Points.size());
    for (const Vector2f& local : m_Points)
    {
        const Vector2f p = MapShapePoint2D(matrix, local);
        const b2Vec2 point(p.x, p.y);
        // A point that maps to no number (read so, or past single precision
        // once scaled) would make an edge of no length or direction, on which
        // Box2D's collision asserts and ends the process.
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            continue;
        // Distance is measured to the last kept point, so short steps add up: with points 0.005
        // apart, the second is dropped (2.5e-5) and the third kept (1e-4).
        if (!kept.empty() && !(b2DistanceSquared(point, kept.back()) > ShapeColliders2DCpp::kEdgeWeldSquared))
            continue;
        kept.push_back(point);
    }
    if (kept.size() < 2)
        return;
    // Sized once and never grown, because shapes holds pointers into it. N kept points make N - 1
    // separate segments.
    std::vector<b2EdgeShape> edges(kept.size() - 1);
    std::vector<const b2Shape*> shapes(edges.size());
    for (size_t i = 0; i + 1 < kept.size(); i++)
    {
        edges[i].SetTwoSided(kept[i], kept[i + 1]);
        edges[i].m_radius = GetPhysics2DTunables().polygonRadius;
        shapes[i] = &edges[i];
    }
    b2FixtureDef def;
    // The shapes travel in the list here, so def.shape stays unset.
    CreateFixturesFromDef(def, body, &shapes);
}
