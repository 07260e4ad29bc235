/*
 * Turns closed paths into Box2D fixtures. A build maps each path by the shape matrix and welds
 * close points, tessellates all paths together into convex pieces, drops the degenerate ones and
 * passes the rest to the base collider as one list. Nothing is cached between builds, so a change
 * to the paths shows only after the fixtures are created again. The concrete collider supplies the
 * paths and, on a reset, fits them to a sprite outline, the object's bounds or a unit pentagon.
 */
#include "Runtime/Physics2D/PolygonCollider2D.h"

#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>

#include "Host/Tess/Tessellator.h"
#include "Runtime/Camera/ObjectBounds.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

IMPLEMENT_ABSTRACT_CLASS(PolygonColliderBase2D)
IMPLEMENT_OBJECT_SERIALIZE(PolygonColliderBase2D)
IMPLEMENT_CLASS(PolygonCollider2D)
IMPLEMENT_OBJECT_SERIALIZE(PolygonCollider2D)

namespace PolygonCollider2DCpp
{
// The square of 0.005, compared with squared distances to save the root.
constexpr float kWeldSquared = 2.5e-5f;
// Box2D's stock limit for the vertices of one polygon, and also the stride of the tessellator's
// element array.
constexpr int kMaxPieceVertices = 8;
} // namespace PolygonCollider2DCpp

// Each point is compared with the last one kept, not the last one read, so a run of tiny steps
// cannot vanish whole: at x = 0, 0.003 and 0.006 the middle point goes and the third stays. The
// last point is not compared with the first. The mapped z counts in the range test but is not
// stored.
int TransformAndWeldPath(const std::vector<Vector2f>& path, const Matrix4x4f& m, std::vector<float>& outXY)
{
    outXY.clear();
    for (const Vector2f& p : path)
    {
        const float x = m[12] + p.x * m[0] + p.y * m[4];
        const float y = m[13] + p.x * m[1] + p.y * m[5];
        const float z = m[14] + p.x * m[2] + p.y * m[6];
        // One bad point discards the whole path, since leaving out just that point would change
        // the outline.
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || x * x + y * y + z * z > 1e12f)
        {
            outXY.clear();
            return 0;
        }
        if (!outXY.empty())
        {
            const float dx = x - outXY[outXY.size() - 2], dy = y - outXY.back();
            if (!(dx * dx + dy * dy > PolygonCollider2DCpp::kWeldSquared))
                continue;
        }
        outXY.push_back(x);
        outXY.push_back(y);
    }
    return int(outXY.size() / 2);
}

PolygonColliderBase2D::PolygonColliderBase2D(MemLabelId label, ObjectCreationMode mode)
    : Collider2D(label, mode)
{
}

bool PolygonColliderBase2D::DecomposeToConvexShapes(const std::vector<std::vector<Vector2f>>& paths,
                                                    const Matrix4x4f& matrix, std::vector<b2PolygonShape>& outShapes)
{
    using PolygonCollider2DCpp::kMaxPieceVertices;
    outShapes.clear();
    Tess::Tessellator tess;
    bool added = false;
    std::vector<float> mapped;
    for (const std::vector<Vector2f>& path : paths)
    {
        if (path.size() < 3)
            continue;
        const int count = TransformAndWeldPath(path, matrix, mapped);
        tess.AddContour(mapped.data(), count);
        added = true;
    }
    // Under the odd rule a path inside another cuts a hole whichever way it winds, and a third
    // inside that is solid again. This works only because all contours go in before the single
    // call.
    if (!added || !tess.Tessellate(Tess::kWindingOdd, kMaxPieceVertices))
        return false;
    const int elements = tess.GetElementCount();
    const float* vertices = tess.GetVertices();
    for (int e = 0; e < elements; e++)
    {
        // Each element owns 8 index places, and a piece with fewer vertices ends at the first -1.
        // Element 2 starts at index 16.
        const int* indices = tess.GetElements() + e * kMaxPieceVertices;
        Vector2f kept[kMaxPieceVertices];
        int n = 0;
        for (int k = 0; k < kMaxPieceVertices && indices[k] != -1; k++)
        {
            // Welded a second time because tessellation can place vertices of its own, for example
            // where paths cross.
            const Vector2f v(vertices[2 * indices[k]], vertices[2 * indices[k] + 1]);
            if (n > 0)
            {
                const float dx = v.x - kept[n - 1].x, dy = v.y - kept[n - 1].y;
                if (dx * dx + dy * dy <= PolygonCollider2DCpp::kWeldSquared)
                    continue;
            }
            kept[n++] = v;
        }
        // A rejected piece is skipped alone, so the collider may still be built from the others.
        // The check comes before Set, which requires at least 3 distinct points.
        if (n < 3 || !IsValidConvexPolygon(kept, n))
            continue;
        b2Vec2 points[kMaxPieceVertices];
        for (int k = 0; k < n; k++)
            points[k].Set(kept[k].x, kept[k].y);
        b2PolygonShape& shape = outShapes.emplace_back();
        shape.Set(points, n);
        // Replaces the radius that Box2D's shape constructor puts in.
        shape.m_radius = GetPhysics2DTunables().polygonRadius;
    }
    return !outShapes.empty();
}

void PolygonColliderBase2D::CreateFixtures(const Rigidbody2D* excluded)
{
    if (!IsGameObjectActive())
        return;
    const std::vector<std::vector<Vector2f>>& paths = GetPaths();
    // Only the first path is looked at for this test.
    if (paths.empty() || paths.front().size() < 3)
        return;
    Matrix4x4f matrix;
    b2Body* body = FindBodyAndShapeMatrix(excluded, matrix);
    std::vector<b2PolygonShape> shapes;
    if (!DecomposeToConvexShapes(paths, matrix, shapes))
        return;
    // Pointers are taken only once the shapes vector is complete, as growing it would move the
    // shapes. They point into a local and must not outlive this call.
    std::vector<const b2Shape*> list;
    list.reserve(shapes.size());
    for (const b2PolygonShape& shape : shapes)
        list.push_back(&shape);
    b2FixtureDef def;
    CreateFixturesFromDef(def, body, &list);
}

PolygonCollider2D::PolygonCollider2D(MemLabelId label, ObjectCreationMode mode)
    : PolygonColliderBase2D(label, mode)
{
}

void PolygonCollider2D::Reset()
{
    Super::Reset();
    MakeRegularPolygon(5, 1.0f, 1.0f, 0.0f, 0.0f);
}

namespace PolygonCollider2DCpp
{
// While this is null, ResetFromContext goes straight to the bounds.
SpriteOfRendererFunction gSpriteOfRenderer = nullptr;
} // namespace PolygonCollider2DCpp

void SetPolygonColliderSpriteFunction(SpriteOfRendererFunction function)
{
    PolygonCollider2DCpp::gSpriteOfRenderer = function;
}

void PolygonCollider2D::ResetFromContext()
{
    GameObject* go = GetGameObjectPtr();
    // The shown sprite's outline: solid above alpha 200, holes kept, a
    // quarter of the straightened vertices.
    Sprite* sprite = go != nullptr && PolygonCollider2DCpp::gSpriteOfRenderer != nullptr
                         ? PolygonCollider2DCpp::gSpriteOfRenderer(*go)
                         : nullptr;
    if (sprite != nullptr)
    {
        m_Poly.GenerateFromSprite(*sprite, Vector2f(0.0f, 0.0f), 200, true, 0.25f);
        // A sprite whose outline yields no path falls through to the bounds below.
        if (m_Poly.GetPathCount() >= 1)
            return;
    }
    // Else a pentagon round the object's own box, or the unit pentagon.
    AABB bounds;
    if (go != nullptr && CalculateLocalAABB(*go, bounds))
    {
        // The larger half size serves both axes, so the pentagon stays regular: extents (2, 0.5)
        // give radius 2.
        float radius = std::max(bounds.m_Extent.x, bounds.m_Extent.y);
        // With a zero radius all five points would coincide and weld into one, leaving nothing to
        // build.
        if (!(radius > 0.0f))
            radius = 1.0f;
        MakeRegularPolygon(5, radius, radius, bounds.m_Center.x, bounds.m_Center.y);
        return;
    }
    MakeRegularPolygon(5, 1.0f, 1.0f, 0.0f, 0.0f);
}

// Sine drives x and cosine y, hence the start at the top: five points of radius 1 are 72 degrees
// apart, beginning (0, 1), (0.951, 0.309). A count of 0 divides by 1 and stores an empty path.
void PolygonCollider2D::MakeRegularPolygon(int count, float radiusX, float radiusY, float centreX, float centreY)
{
    std::vector<Vector2f> points;
    const float step = 6.2831855f / float(count > 0 ? count : 1);
    float angle = 0.0f;
    for (int i = 0; i < count; i++, angle += step)
        points.emplace_back(std::sin(angle) * radiusX + centreX, std::cos(angle) * radiusY + centreY);
    // Drops any further paths, such as holes, and makes sure index 0 exists before it is set. No
    // fixtures are rebuilt here.
    m_Poly.SetPathCount(1);
    m_Poly.SetPath(0, points);
}
