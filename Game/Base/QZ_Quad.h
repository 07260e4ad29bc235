#pragma once

// The game's axis-aligned rectangle with y up, a value copied on assignment:
// bounds, corners (always at depth 0), centre (with its own depth) and size,
// kept consistent by every operation. Every overlap and point test counts
// the edges as inside; widening by borders applies to this quad only.

#include "ScriptAPI/GeometryTypes.h"
#include "ScriptAPI/MathTypes.h"

struct QZ_Quad
{
    ORVEX_SCRIPT_VALUE(QZ_Quad)
public:
    float topBound;
    float bottomBound;
    float leftBound;
    float rightBound;
    OrvexEngine::Vector3 bottomLeft;
    OrvexEngine::Vector3 topLeft;
    OrvexEngine::Vector3 bottomRight;
    OrvexEngine::Vector3 topRight;
    OrvexEngine::Vector3 center;
    float width;
    float height;
    bool isInitialized;

    QZ_Quad() = default;
    QZ_Quad(OrvexEngine::Vector3 centre, float w, float h) { SetQuadParameters(centre, w, h); }
    static QZ_Quad Make(OrvexEngine::Vector3 centre, float w, float h) { return QZ_Quad(centre, w, h); }
    void Construct(OrvexEngine::Vector3 centre, float w, float h) { SetQuadParameters(centre, w, h); }

    void SetQuadParameters(OrvexEngine::Vector3 centre, float w, float h);
    // The origin with size 0, not initialised: no quad set yet.
    static QZ_Quad get_NotInitialized();
    bool IsInitialized() const { return isInitialized; }
    // Grows to the bounding box of both; keeps this centre's depth and the initialised flag.
    void AddQuadToTotalArea(const QZ_Quad& otherQuad);

    bool Overlaps(const QZ_Quad& otherQuad) const;
    bool Overlaps(const QZ_Quad& otherQuad, float bordersX, float bordersY) const;
    bool Overlaps(const QZ_Quad& otherQuad, float bordersX, float bordersY, OrvexEngine::Vector3 displacement1,
                  OrvexEngine::Vector3 displacement2) const;
    // Against the x/y extent of a bounds box.
    bool Overlaps(const OrvexEngine::Bounds& otherQuad, float bordersX, float bordersY) const;
    bool OverlapsX(const QZ_Quad& otherQuad, float bordersX, float bordersY, OrvexEngine::Vector3 displacement1,
                   OrvexEngine::Vector3 displacement2) const;
    bool OverlapsY(const QZ_Quad& otherQuad, float bordersX, float bordersY, OrvexEngine::Vector3 displacement1,
                   OrvexEngine::Vector3 displacement2) const;
    // One wholly inside the other, in either order, after shifting.
    bool CompleteOverlaps(const QZ_Quad& otherQuad, OrvexEngine::Vector3 displacement1,
                          OrvexEngine::Vector3 displacement2) const;

    bool IsPointInsideQuad(OrvexEngine::Vector3 point) const;
    bool IsPointInsideQuad(OrvexEngine::Vector2 point) const;
    bool IsPointInsideQuad(OrvexEngine::Vector3 point, OrvexEngine::Vector3 quadDisplacement) const;
    bool IsPointInsideQuad(OrvexEngine::Vector2 point, OrvexEngine::Vector2 quadDisplacement) const;
    bool IsPointInsideQuad(OrvexEngine::Vector2 point, float bordersX, float bordersY) const;
    // relativeHitPosition = ((x - left) / width, (y - bottom) / height), written also
    // for points outside (not finite for a zero size). Scripts call it IsPointInsideQuad.
    bool IsPointInsideQuadRelative(OrvexEngine::Vector2 point, OrvexEngine::Vector2& relativeHitPosition) const;
    bool IsPointInsideQuad(OrvexEngine::Vector2 point, OrvexEngine::Vector2 quadDisplacement,
                           OrvexEngine::Vector2& relativeHitPosition) const;

    OrvexEngine::Vector3 GetCenterPosition() const { return center; }
    OrvexEngine::Vector3 GetBottomCenterPosition() const { return {center.x, bottomBound, center.z}; }
    OrvexEngine::Vector3 GetTopCenterPosition() const { return {center.x, topBound, center.z}; }
    OrvexEngine::Vector3 GetCenterLeftPosition() const { return {leftBound, center.y, center.z}; }
    OrvexEngine::Vector3 GetCenterRightPosition() const { return {rightBound, center.y, center.z}; }
    OrvexEngine::Vector3 GetTopLeftPosition() const { return topLeft; }
    OrvexEngine::Vector3 GetTopRightPosition() const { return topRight; }
    OrvexEngine::Vector3 GetBottomLeftPosition() const { return bottomLeft; }
    OrvexEngine::Vector3 GetBottomRightPosition() const { return bottomRight; }

    // Penetration of this quad into the other per axis, in units of this
    // quad's size: negative when this one lies right of (above) the other.
    OrvexEngine::Vector2 GetRelativeOverlap(const QZ_Quad& otherQuad, OrvexEngine::Vector3 displacement1,
                                            OrvexEngine::Vector3 displacement2) const;
    OrvexEngine::Vector2 GetRandomPointInsideQuad() const;
    OrvexEngine::Vector3 GetRandomPointInsideQuad3() const;

private:
    void SetFromBounds(float top, float bottom, float left, float right, float depth);
};
