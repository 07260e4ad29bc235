/*
 * Tests screen points against a transformed rectangle and rounds element-space points to the
 * canvas's pixel grid. The hit test builds the four world corners, then either runs the flat
 * quadrilateral test or intersects the camera's ray with two triangles. Both adjusting functions
 * fill a Snapper through MakeSnapper, which gathers the matrices and the ancestors' rounding
 * offset, and then call Adjust for each point. When MakeSnapper returns false the Snapper is not
 * filled, so the callers hand back the input instead.
 */
#include "Runtime/UI/RectTransformUtility.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/UI/RectTransform.h"

namespace UI
{
namespace RectTransformUtilityCpp
{
constexpr float kDegenerateW = 1e-7f;
constexpr int kWorldSpaceRenderMode = 2;

float SqrDistanceToSegment(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    // The nearest point is a + t * (b - a) with t clamped to the segment. For p (12, 5), a (0, 0),
    // b (10, 0), t is 1.2 clamped to 1 and the result is 4 + 25 = 29. A segment of zero length
    // keeps t at 0 and measures to a.
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float lengthSq = dx * dx + dy * dy;
    float t = 0.0f;
    if (lengthSq > 0.0f)
        t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSq, 0.0f, 1.0f);
    const float ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
}

// Rows 0..2 of m times (p, 1) over row 3's result; zero when that is tiny.
Vector3f ProjectPoint(const Matrix4x4f& m, const Vector3f& p)
{
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
    // Negated so that a NaN w also takes the zero branch.
    if (!(std::fabs(w) > kDegenerateW))
        return Vector3f(0.0f, 0.0f, 0.0f);
    return m.MultiplyPoint3(p) * (1.0f / w);
}

struct Snapper
{
    Matrix4x4f forward;
    Matrix4x4f backward;
    Vector2f origin; // the canvas rectangle's x and y
    float scale = 1.0f;
    Vector3f residual;

    Vector3f Adjust(const Vector2f& point) const
    {
        const Vector3f q = ProjectPoint(forward, Vector3f(point.x + residual.x, point.y + residual.y, residual.z));
        // Adding 0.5 before floor rounds to the nearest step: with origin 0 and scale 2, 10.3
        // becomes 20.6, then 21, then 10.5. The division by scale is why MakeSnapper refuses a
        // scale of 0.
        const Vector3f snapped((origin.x + std::floor(scale * q.x - origin.x + 0.5f)) / scale,
                               (origin.y + std::floor(scale * q.y - origin.y + 0.5f)) / scale, q.z);
        return ProjectPoint(backward, snapped);
    }
};

// False when the canvas leaves the element as it is.
bool MakeSnapper(Transform& element, const CanvasPixelGrid* canvas, Snapper& out)
{
    if (canvas == nullptr || canvas->renderMode == kWorldSpaceRenderMode || canvas->scaleFactor == 0.0f ||
        canvas->canvasTransform == nullptr)
        return false;
    RectTransform& canvasTransform = *canvas->canvasTransform;
    // Element local space to world, then world to canvas local space; backward is the inverse and
    // brings the snapped point home.
    MultiplyMatrices4x4(canvasTransform.GetWorldToLocalMatrix(), element.GetLocalToWorldMatrix(), out.forward);
    Matrix4x4f::InvertGeneral(out.forward, out.backward);
    const Rectf& rect = canvasTransform.GetRect();
    out.origin = Vector2f(rect.x, rect.y);
    const float s = canvas->scaleFactor;
    out.scale = s;
    Vector2f sum(0.0f, 0.0f);
    // Sums how far rounding would shift each ancestor strictly between the element and the canvas.
    // A local x of 1.3 at scale 2 is 2.6, rounds to 3 and adds 0.4, which is 0.2 after the final
    // division. An exact half rounds down because of 0.4999.
    for (Transform* t = element.GetParent(); t != nullptr && t != &canvasTransform; t = t->GetParent())
    {
        const Vector3f& v = t->GetLocalPosition();
        sum.x += std::floor(v.x * s + 0.4999f) - v.x * s;
        sum.y += std::floor(v.y * s + 0.4999f) - v.y * s;
    }
    out.residual = Vector3f(sum.x / s, sum.y / s, 0.0f);
    return true;
}
} // namespace RectTransformUtilityCpp

bool QuadContainsPoint(const Vector2f corners[4], const Vector2f& point)
{
    bool inside = false;
    for (int i = 0, j = 3; i < 4; j = i++)
    {
        const Vector2f& a = corners[i];
        const Vector2f& b = corners[j];
        // The first test holds only when the edge straddles the point's y, so b.y - a.y cannot be
        // 0 in the division.
        if ((a.y > point.y) != (b.y > point.y) && point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    if (inside)
        return true;
    // The crossing test misses some edges: on the unit square (1, 0.5) crosses nothing to its
    // right. A distance of exactly 0 to an edge makes up for that.
    float nearest = INFINITY;
    for (int i = 0, j = 3; i < 4; j = i++)
        nearest = std::min(nearest, RectTransformUtilityCpp::SqrDistanceToSegment(point, corners[j], corners[i]));
    return nearest == 0.0f;
}

bool RectangleContainsScreenPoint(RectTransform* rectTransform, const Vector2f& screenPoint, const Camera* camera)
{
    if (rectTransform == nullptr)
        return true;
    const Rectf rect = rectTransform->GetRect();
    // Perimeter order: neighbours form the edges, and corners 0 and 2 the diagonal that both
    // triangles share.
    const Vector3f corners[4] = {
        rectTransform->TransformPoint(Vector3f(rect.x, rect.y, 0.0f)),
        rectTransform->TransformPoint(Vector3f(rect.x, rect.y + rect.height, 0.0f)),
        rectTransform->TransformPoint(Vector3f(rect.x + rect.width, rect.y + rect.height, 0.0f)),
        rectTransform->TransformPoint(Vector3f(rect.x + rect.width, rect.y, 0.0f)),
    };
    if (camera == nullptr)
    {
        const Vector2f flat[4] = {Vector2f(corners[0].x, corners[0].y), Vector2f(corners[1].x, corners[1].y),
                                  Vector2f(corners[2].x, corners[2].y), Vector2f(corners[3].x, corners[3].y)};
        return QuadContainsPoint(flat, screenPoint);
    }
    const Ray ray = camera->ScreenPointToRay(screenPoint);
    return IntersectRayTriangle(ray, corners[0], corners[1], corners[2]) ||
           IntersectRayTriangle(ray, corners[0], corners[2], corners[3]);
}

Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, const CanvasPixelGrid* canvas)
{
    RectTransformUtilityCpp::Snapper snapper;
    if (element == nullptr || !RectTransformUtilityCpp::MakeSnapper(*element, canvas, snapper))
        return point;
    const Vector3f adjusted = snapper.Adjust(point);
    return Vector2f(adjusted.x, adjusted.y);
}

Rectf PixelAdjustRect(RectTransform* rectTransform, const CanvasPixelGrid* canvas)
{
    if (rectTransform == nullptr)
        return Rectf();
    const Rectf rect = rectTransform->GetRect();
    RectTransformUtilityCpp::Snapper snapper;
    if (!RectTransformUtilityCpp::MakeSnapper(*rectTransform, canvas, snapper))
        return rect;
    // Each edge is snapped at its midpoint and gives one coordinate, so the size can change with
    // the position. With no rotation, scale 1 and origin 0, x 0.4 and width 10.2 become 0 and 11.
    const Vector3f left = snapper.Adjust(Vector2f(rect.x, rect.y + rect.height / 2.0f));
    const Vector3f bottom = snapper.Adjust(Vector2f(rect.x + rect.width / 2.0f, rect.y));
    const Vector3f right = snapper.Adjust(Vector2f(rect.x + rect.width, rect.y + rect.height / 2.0f));
    const Vector3f top = snapper.Adjust(Vector2f(rect.x + rect.width / 2.0f, rect.y + rect.height));
    return Rectf(left.x, bottom.y, right.x - left.x, top.y - bottom.y);
}
} // namespace UI
