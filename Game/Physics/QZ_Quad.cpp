/*
 * Keeps an axis-aligned rectangle as bounds, corners, centre and size all at once, and answers
 * overlap and point tests on it. SetQuadParameters derives the stored values from a centre and
 * size, and RecalculateFromBounds derives them from the four bounds, so code that changes a bound
 * must call the latter. The tests read the bounds directly and can shift each quad by an offset,
 * which lets a quad stored around its own origin be tested at a body's position. Edges count as
 * inside throughout.
 */
#include "Game/Physics/QZ_Quad.h"

#include <algorithm>

#include "Game/Core/GameRegistration.h"
#include "ScriptAPI/Random.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;

namespace
{
// Extents [a0, a1] and [b0, b1] overlap unless one lies wholly past the other: touching counts.
bool QuadExtentsOverlap(float a0, float a1, float b0, float b1)
{
    // [0, 2] and [2, 3] overlap because 2 < 2 is false, while [0, 2] and [2.1, 3] do not. Both
    // extents must run from low to high.
    return !(a1 < b0 || a0 > b1);
}
} // namespace

QZ_Quad QZ_Quad::Make(Vector3 centre, float w, float h)
{
    QZ_Quad q{};
    q.SetQuadParameters(centre, w, h);
    return q;
}

void QZ_Quad::SetQuadParameters(Vector3 centre, float w, float h)
{
    center = centre;
    width = w;
    height = h;
    // A centre y of 5 and a height of 4 give bounds 3 and 7. The size must not be negative, or top
    // and bottom, or left and right, would change places.
    topBound = centre.y + h / 2.0f;
    bottomBound = centre.y - h / 2.0f;
    leftBound = centre.x - w / 2.0f;
    rightBound = centre.x + w / 2.0f;
    // Corners lie at z 0 whatever the depth of the centre; only center keeps the z it was given.
    bottomLeft = Vector3(leftBound, bottomBound, 0.0f);
    topLeft = Vector3(leftBound, topBound, 0.0f);
    bottomRight = Vector3(rightBound, bottomBound, 0.0f);
    topRight = Vector3(rightBound, topBound, 0.0f);
    isInitialized = true;
}

QZ_Quad QZ_Quad::NotInitialized()
{
    // Make marks the quad as initialized, so the flag has to be cleared afterwards.
    QZ_Quad q = Make(Vector3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f);
    q.isInitialized = false;
    return q;
}

void QZ_Quad::RecalculateFromBounds(float centreZ)
{
    // Rebuilds what depends on the bounds. The depth is passed in because the bounds hold none,
    // and isInitialized is left as it was.
    bottomLeft = Vector3(leftBound, bottomBound, 0.0f);
    topLeft = Vector3(leftBound, topBound, 0.0f);
    bottomRight = Vector3(rightBound, bottomBound, 0.0f);
    topRight = Vector3(rightBound, topBound, 0.0f);
    center = Vector3((leftBound + rightBound) / 2.0f, (topBound + bottomBound) / 2.0f, centreZ);
    width = rightBound - leftBound;
    height = topBound - bottomBound;
}

void QZ_Quad::AddQuadToTotalArea(const QZ_Quad& other)
{
    // Grows to the smallest rectangle holding both, including any gap: x from 0 to 4 joined with 6
    // to 8 gives 0 to 8, centre 4 and width 8. isInitialized is not looked at, so an empty quad at
    // the origin would stretch the area to the origin.
    topBound = std::max(topBound, other.topBound);
    bottomBound = std::min(bottomBound, other.bottomBound);
    leftBound = std::min(leftBound, other.leftBound);
    rightBound = std::max(rightBound, other.rightBound);
    RecalculateFromBounds(center.z);
}

bool QZ_Quad::Overlaps(const QZ_Quad& other) const
{
    return Overlaps(other, 0.0f, 0.0f, Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f));
}

bool QZ_Quad::Overlaps(const QZ_Quad& other, float bordersX, float bordersY) const
{
    return Overlaps(other, bordersX, bordersY, Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f));
}

bool QZ_Quad::Overlaps(const QZ_Quad& other, float bordersX, float bordersY, Vector3 d1, Vector3 d2) const
{
    // d1 shifts this quad and d2 the other one. Both axes must overlap, so quads that share only a
    // range of x do not count.
    return OverlapsX(other, bordersX, bordersY, d1, d2) && OverlapsY(other, bordersX, bordersY, d1, d2);
}

bool QZ_Quad::OverlapsX(const QZ_Quad& other, float bordersX, float, Vector3 d1, Vector3 d2) const
{
    // The border widens this quad alone, on both sides: 0 to 2 with a border of 0.5 is tested as
    // -0.5 to 2.5. The y border is accepted but not used on this axis.
    return QuadExtentsOverlap(leftBound + d1.x - bordersX, rightBound + d1.x + bordersX, other.leftBound + d2.x,
                              other.rightBound + d2.x);
}

bool QZ_Quad::OverlapsY(const QZ_Quad& other, float, float bordersY, Vector3 d1, Vector3 d2) const
{
    return QuadExtentsOverlap(bottomBound + d1.y - bordersY, topBound + d1.y + bordersY, other.bottomBound + d2.y,
                              other.topBound + d2.y);
}

bool QZ_Quad::CompleteOverlaps(const QZ_Quad& other, Vector3 d1, Vector3 d2) const
{
    // Both quads are shifted first, so the comparison is made in one common space.
    const float l = leftBound + d1.x, r = rightBound + d1.x, b = bottomBound + d1.y, t = topBound + d1.y;
    const float ol = other.leftBound + d2.x, orr = other.rightBound + d2.x, ob = other.bottomBound + d2.y,
                ot = other.topBound + d2.y;
    // True if either quad holds the other, so the order of the two does not matter. Shared edges
    // are allowed, and two equal quads at the same place pass. x from 0 to 4 against 1 to 5 fails
    // because neither holds the other.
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
    // Depth is dropped from both the point and the offset.
    return IsPointInsideQuad(Vector2(point.x, point.y), Vector2(d.x, d.y));
}

bool QZ_Quad::IsPointInsideQuad(Vector2 point, Vector2 d) const
{
    return point.x >= leftBound + d.x && point.x <= rightBound + d.x && point.y >= bottomBound + d.y &&
           point.y <= topBound + d.y;
}

bool QZ_Quad::IsPointInsideQuad(Vector2 point, float bordersX, float bordersY) const
{
    // Positive borders enlarge the area on all four sides and negative ones shrink it.
    return point.x >= leftBound - bordersX && point.x <= rightBound + bordersX && point.y >= bottomBound - bordersY &&
           point.y <= topBound + bordersY;
}

bool QZ_Quad::IsPointInsideQuadRelative(Vector2 point, Vector2& relativeHitPosition) const
{
    return IsPointInsideQuad(point, Vector2(0.0f, 0.0f), relativeHitPosition);
}

bool QZ_Quad::IsPointInsideQuad(Vector2 point, Vector2 d, Vector2& relativeHitPosition) const
{
    // Gives the point as a fraction from the bottom left: with left 2 and width 4, x 5 gives 0.75.
    // It is written even when the point is outside, where a fraction falls below 0 or above 1.
    // Width and height must not be zero, since both are divisors.
    relativeHitPosition = Vector2((point.x - (leftBound + d.x)) / width, (point.y - (bottomBound + d.y)) / height);
    return IsPointInsideQuad(point, d);
}

Vector2 QZ_Quad::GetRelativeOverlap(const QZ_Quad& other, Vector3 d1, Vector3 d2) const
{
    const float l = leftBound + d1.x, r = rightBound + d1.x, b = bottomBound + d1.y, t = topBound + d1.y;
    const float ol = other.leftBound + d2.x, orr = other.rightBound + d2.x, ob = other.bottomBound + d2.y,
                ot = other.topBound + d2.y;
    // The centres decide which side of this quad the overlap is measured from, so they are shifted
    // by the same offsets as the bounds.
    const float cx = center.x + d1.x, cy = center.y + d1.y;
    const float ocx = other.center.x + d2.x, ocy = other.center.y + d2.y;
    Vector2 result(0.0f, 0.0f);
    // The result is a signed share of this quad's own size, negative when the other lies to the
    // left or below. With l 2, orr 3 and width 4, x is -0.25. Equal centres give 0 on that axis,
    // even for quads that fully overlap. The axes are worked out separately, so x can be set while
    // the quads are apart in y.
    if (l < orr && cx > ocx)
        result.x = (l - orr) / width;
    else if (cx < ocx && r > ol)
        result.x = (r - ol) / width;
    if (b < ot && cy > ocy)
        result.y = (b - ot) / height;
    else if (cy < ocy && t > ob)
        result.y = (t - ob) / height;
    return result;
}

Vector2 QZ_Quad::GetRandomPointInsideQuad() const
{
    // Measured from the stored corner without any offset, so the point is in the quad's own
    // coordinates.
    const float x = bottomLeft.x + OrvexEngine::Random::Range(0.0f, width);
    const float y = bottomLeft.y + OrvexEngine::Random::Range(0.0f, height);
    return Vector2(x, y);
}

Vector3 QZ_Quad::GetRandomPointInsideQuad3() const
{
    const Vector2 p = GetRandomPointInsideQuad();
    // The depth is drawn between -10 and 10 and has no link to the depth of the centre.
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
    c.Method<&QZ_Quad::IsInitialized>("IsInitialized");
    c.Method<&QZ_Quad::AddQuadToTotalArea>("AddQuadToTotalArea");
    // The casts pick one overload each, since the name alone does not tell the compiler which
    // member is meant.
    c.Method<static_cast<bool (QZ_Quad::*)(const QZ_Quad&) const>(&QZ_Quad::Overlaps)>("Overlaps");
    c.Method<static_cast<bool (QZ_Quad::*)(const QZ_Quad&, float, float) const>(&QZ_Quad::Overlaps)>("Overlaps");
    c.Method<static_cast<bool (QZ_Quad::*)(const QZ_Quad&, float, float, Vector3, Vector3) const>(&QZ_Quad::Overlaps)>(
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
    // Registered under the same name as the other point tests, although the C++ method is named
    // differently.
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
