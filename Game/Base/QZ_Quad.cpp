/*
 * An axis-aligned rectangle, with y growing upward, that answers overlap and point tests for the
 * game. It stores bounds, corners, centre and size side by side, and SetFromBounds writes them
 * together so that they agree. The tests read the bounds and treat touching edges as a hit. Many
 * take displacements, which test the quad as if moved without changing it. Depth lives only in the
 * centre and plays no part in the tests.
 */
#include "Game/Base/QZ_Quad.h"

#include "Game/Base/GameRegistration.h"
#include "ScriptAPI/Random.h"

#include <algorithm>

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;

namespace QZ_QuadDetail
{
// Two extents overlap unless one ends before the other starts: touching counts.
bool ExtentsOverlap(float a0, float a1, float b0, float b1)
{
    return !(a1 < b0 || a0 > b1);
}
} // namespace QZ_QuadDetail

// Expects top above bottom and right beyond left; swapped bounds would give a negative size. The
// corners lie at z 0, and isInitialized is left to the caller.
void QZ_Quad::SetFromBounds(float top, float bottom, float left, float right, float depth)
{
    topBound = top;
    bottomBound = bottom;
    leftBound = left;
    rightBound = right;
    bottomLeft = Vector3(left, bottom, 0.0f);
    topLeft = Vector3(left, top, 0.0f);
    bottomRight = Vector3(right, bottom, 0.0f);
    topRight = Vector3(right, top, 0.0f);
    center = Vector3((left + right) * 0.5f, (top + bottom) * 0.5f, depth);
    width = right - left;
    height = top - bottom;
}

void QZ_Quad::SetQuadParameters(Vector3 centre, float w, float h)
{
    // A centre of (10, 5) with size 4 by 2 gives left 8, right 12, bottom 4 and top 6.
    SetFromBounds(centre.y + h * 0.5f, centre.y - h * 0.5f, centre.x - w * 0.5f, centre.x + w * 0.5f, centre.z);
    // The centre and size as given, not as recomputed from the bounds.
    center = centre;
    width = w;
    height = h;
    isInitialized = true;
}

QZ_Quad QZ_Quad::get_NotInitialized()
{
    QZ_Quad q(Vector3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f);
    // Cleared last, on a quad built with zero position and size, so the flag is what tells it from
    // a real quad of no size.
    q.isInitialized = false;
    return q;
}

void QZ_Quad::AddQuadToTotalArea(const QZ_Quad& other)
{
    SetFromBounds(std::max(topBound, other.topBound), std::min(bottomBound, other.bottomBound),
                  std::min(leftBound, other.leftBound), std::max(rightBound, other.rightBound), center.z);
}

bool QZ_Quad::Overlaps(const QZ_Quad& other) const
{
    return Overlaps(other, 0.0f, 0.0f);
}

bool QZ_Quad::Overlaps(const QZ_Quad& other, float bordersX, float bordersY) const
{
    // The borders widen this quad only, on both sides. With this right edge at 4, the other's left
    // edge at 5 and a border of 1, the extents touch at 5 and count as overlapping.
    return QZ_QuadDetail::ExtentsOverlap(leftBound - bordersX, rightBound + bordersX, other.leftBound,
                                         other.rightBound) &&
           QZ_QuadDetail::ExtentsOverlap(bottomBound - bordersY, topBound + bordersY, other.bottomBound,
                                         other.topBound);
}

bool QZ_Quad::Overlaps(const QZ_Quad& other, float bordersX, float bordersY, Vector3 d1, Vector3 d2) const
{
    // d1 moves this quad and d2 the other. Both axes must overlap, and each can be asked alone
    // through OverlapsX and OverlapsY.
    return OverlapsX(other, bordersX, bordersY, d1, d2) && OverlapsY(other, bordersX, bordersY, d1, d2);
}

bool QZ_Quad::Overlaps(const OrvexEngine::Bounds& other, float bordersX, float bordersY) const
{
    // Only the x and y of the box are compared, so its depth does not matter.
    const Vector3 mn = other.get_min();
    const Vector3 mx = other.get_max();
    return QZ_QuadDetail::ExtentsOverlap(leftBound - bordersX, rightBound + bordersX, mn.x, mx.x) &&
           QZ_QuadDetail::ExtentsOverlap(bottomBound - bordersY, topBound + bordersY, mn.y, mx.y);
}

bool QZ_Quad::OverlapsX(const QZ_Quad& other, float bordersX, float, Vector3 d1, Vector3 d2) const
{
    // Only the x parts of the displacements count here.
    return QZ_QuadDetail::ExtentsOverlap(leftBound + d1.x - bordersX, rightBound + d1.x + bordersX,
                                         other.leftBound + d2.x, other.rightBound + d2.x);
}

bool QZ_Quad::OverlapsY(const QZ_Quad& other, float, float bordersY, Vector3 d1, Vector3 d2) const
{
    return QZ_QuadDetail::ExtentsOverlap(bottomBound + d1.y - bordersY, topBound + d1.y + bordersY,
                                         other.bottomBound + d2.y, other.topBound + d2.y);
}

bool QZ_Quad::CompleteOverlaps(const QZ_Quad& other, Vector3 d1, Vector3 d2) const
{
    const float l = leftBound + d1.x, r = rightBound + d1.x, t = topBound + d1.y, b = bottomBound + d1.y;
    const float ol = other.leftBound + d2.x, orr = other.rightBound + d2.x, ot = other.topBound + d2.y,
                ob = other.bottomBound + d2.y;
    // True when either quad contains the other, shared edges included. Two quads crossing like a
    // plus sign overlap, yet neither contains the other, so the result is false.
    return (r <= orr && l >= ol && t <= ot && b >= ob) || (r >= orr && l <= ol && t >= ot && b <= ob);
}

bool QZ_Quad::IsPointInsideQuad(Vector3 point) const
{
    return IsPointInsideQuad(Vector2(point.x, point.y), Vector2(0.0f, 0.0f));
}

bool QZ_Quad::IsPointInsideQuad(Vector2 point) const
{
    return IsPointInsideQuad(point, Vector2(0.0f, 0.0f));
}

bool QZ_Quad::IsPointInsideQuad(Vector3 point, Vector3 d) const
{
    return IsPointInsideQuad(Vector2(point.x, point.y), Vector2(d.x, d.y));
}

bool QZ_Quad::IsPointInsideQuad(Vector2 point, Vector2 d) const
{
    // The displacement is added to the bounds, so it moves the quad and not the point. A point on
    // an edge is inside.
    return point.x >= leftBound + d.x && point.x <= rightBound + d.x && point.y >= bottomBound + d.y &&
           point.y <= topBound + d.y;
}

bool QZ_Quad::IsPointInsideQuad(Vector2 point, float bordersX, float bordersY) const
{
    return point.x >= leftBound - bordersX && point.x <= rightBound + bordersX && point.y >= bottomBound - bordersY &&
           point.y <= topBound + bordersY;
}

bool QZ_Quad::IsPointInsideQuadRelative(Vector2 point, Vector2& relativeHitPosition) const
{
    return IsPointInsideQuad(point, Vector2(0.0f, 0.0f), relativeHitPosition);
}

bool QZ_Quad::IsPointInsideQuad(Vector2 point, Vector2 d, Vector2& relativeHitPosition) const
{
    // Written whether or not the point is inside: (0, 0) is the bottom left corner and (1, 1) the
    // top right, and an outside point gives values beyond that range. With left 8 and width 4, x =
    // 9 gives 0.25.
    relativeHitPosition = Vector2((point.x - (leftBound + d.x)) / width, (point.y - (bottomBound + d.y)) / height);
    return IsPointInsideQuad(point, d);
}

// How deep the two quads reach into each other, as a signed fraction of this quad's size. Each
// axis is worked out alone, so x may be non-zero while the quads are apart in y; test Overlaps
// first if a real contact is meant.
Vector2 QZ_Quad::GetRelativeOverlap(const QZ_Quad& other, Vector3 d1, Vector3 d2) const
{
    const float l = leftBound + d1.x, r = rightBound + d1.x, t = topBound + d1.y, b = bottomBound + d1.y;
    const float ol = other.leftBound + d2.x, orr = other.rightBound + d2.x, ot = other.topBound + d2.y,
                ob = other.bottomBound + d2.y;
    const float cx = center.x + d1.x, cy = center.y + d1.y;
    const float ocx = other.center.x + d2.x, ocy = other.center.y + d2.y;
    Vector2 result(0.0f, 0.0f);
    // This quad is on the right, so the result is negative. With this at 3..7 and the other at
    // 0..4, it is (3 - 4) / 4 = -0.25.
    if (l < orr && cx > ocx)
        result.x = (l - orr) / width;
    else if (cx < ocx && r > ol)
        result.x = (r - ol) / width;
    // The same for y: negative when this quad is the upper one, positive when it is the lower.
    if (b < ot && cy > ocy)
        result.y = (b - ot) / height;
    else if (cy < ocy && t > ob)
        result.y = (t - ob) / height;
    return result;
}

Vector2 QZ_Quad::GetRandomPointInsideQuad() const
{
    // Measured from the stored corner and size, with x drawn before y; swapping the draws would
    // change the points a seeded sequence gives.
    const float x = bottomLeft.x + OrvexEngine::Random::Range(0.0f, width);
    const float y = bottomLeft.y + OrvexEngine::Random::Range(0.0f, height);
    return Vector2(x, y);
}

Vector3 QZ_Quad::GetRandomPointInsideQuad3() const
{
    const Vector2 p = GetRandomPointInsideQuad();
    // The z is drawn from a fixed range around 0 and does not depend on the depth of the quad's
    // centre.
    return Vector3(p.x, p.y, OrvexEngine::Random::Range(-10.0f, 10.0f));
}

ORVEX_SCRIPT_CLASS(QZ_Quad, GameRegistration::kModule, "", "QZ_Quad")
{
    using namespace GameRegistration;
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Serializable);
    c.Field("topBound", &QZ_Quad::topBound);
    c.Field("bottomBound", &QZ_Quad::bottomBound);
    c.Field("leftBound", &QZ_Quad::leftBound);
    c.Field("rightBound", &QZ_Quad::rightBound);
    c.Field("bottomLeft", &QZ_Quad::bottomLeft);
    c.Field("topLeft", &QZ_Quad::topLeft);
    c.Field("bottomRight", &QZ_Quad::bottomRight);
    c.Field("topRight", &QZ_Quad::topRight);
    c.Field("center", &QZ_Quad::center);
    c.Field("width", &QZ_Quad::width);
    c.Field("height", &QZ_Quad::height);
    c.Field("isInitialized", &QZ_Quad::isInitialized);
    c.Method<&QZ_Quad::Construct>(".ctor");
    c.Method<&QZ_Quad::SetQuadParameters>("SetQuadParameters");
    c.Method<&QZ_Quad::get_NotInitialized>("get_NotInitialized");
    c.Method<&QZ_Quad::IsInitialized>("IsInitialized");
    c.Method<&QZ_Quad::AddQuadToTotalArea>("AddQuadToTotalArea");
    // The casts pick one C++ overload each; all of them share a single script name and differ by
    // their parameters.
    c.Method<static_cast<bool (QZ_Quad::*)(const QZ_Quad&) const>(&QZ_Quad::Overlaps)>("Overlaps");
    c.Method<static_cast<bool (QZ_Quad::*)(const QZ_Quad&, float, float) const>(&QZ_Quad::Overlaps)>("Overlaps");
    c.Method<static_cast<bool (QZ_Quad::*)(const QZ_Quad&, float, float, Vector3, Vector3) const>(&QZ_Quad::Overlaps)>(
        "Overlaps");
    c.Method<static_cast<bool (QZ_Quad::*)(const OrvexEngine::Bounds&, float, float) const>(&QZ_Quad::Overlaps)>(
        "Overlaps");
    c.Method<&QZ_Quad::OverlapsX>("OverlapsX");
    c.Method<&QZ_Quad::OverlapsY>("OverlapsY");
    c.Method<&QZ_Quad::CompleteOverlaps>("CompleteOverlaps");
    c.Method<static_cast<bool (QZ_Quad::*)(Vector3) const>(&QZ_Quad::IsPointInsideQuad)>("IsPointInsideQuad");
    c.Method<static_cast<bool (QZ_Quad::*)(Vector2) const>(&QZ_Quad::IsPointInsideQuad)>("IsPointInsideQuad");
    c.Method<static_cast<bool (QZ_Quad::*)(Vector3, Vector3) const>(&QZ_Quad::IsPointInsideQuad)>("IsPointInsideQuad");
    c.Method<static_cast<bool (QZ_Quad::*)(Vector2, Vector2) const>(&QZ_Quad::IsPointInsideQuad)>("IsPointInsideQuad");
    c.Method<static_cast<bool (QZ_Quad::*)(Vector2, float, float) const>(&QZ_Quad::IsPointInsideQuad)>(
        "IsPointInsideQuad");
    // Has its own C++ name but the shared script name. As a C++ overload it would be ambiguous
    // with the (Vector2, Vector2) one when called with a variable.
    c.Method<&QZ_Quad::IsPointInsideQuadRelative>("IsPointInsideQuad");
    c.Method<static_cast<bool (QZ_Quad::*)(Vector2, Vector2, Vector2&) const>(&QZ_Quad::IsPointInsideQuad)>(
        "IsPointInsideQuad");
    c.Method<&QZ_Quad::GetCenterPosition>("GetCenterPosition");
    c.Method<&QZ_Quad::GetBottomCenterPosition>("GetBottomCenterPosition");
    c.Method<&QZ_Quad::GetTopCenterPosition>("GetTopCenterPosition");
    c.Method<&QZ_Quad::GetCenterLeftPosition>("GetCenterLeftPosition");
    c.Method<&QZ_Quad::GetCenterRightPosition>("GetCenterRightPosition");
    c.Method<&QZ_Quad::GetTopLeftPosition>("GetTopLeftPosition");
    c.Method<&QZ_Quad::GetTopRightPosition>("GetTopRightPosition");
    c.Method<&QZ_Quad::GetBottomLeftPosition>("GetBottomLeftPosition");
    c.Method<&QZ_Quad::GetBottomRightPosition>("GetBottomRightPosition");
    c.Method<&QZ_Quad::GetRelativeOverlap>("GetRelativeOverlap");
    c.Method<&QZ_Quad::GetRandomPointInsideQuad>("GetRandomPointInsideQuad");
    c.Method<&QZ_Quad::GetRandomPointInsideQuad3>("GetRandomPointInsideQuad3");
}
