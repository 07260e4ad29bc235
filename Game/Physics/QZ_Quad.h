#pragma once

// The game's axis-aligned rectangle with y up: bounds, corners, centre and
// size, kept consistent with one another. Every overlap and inside test
// counts the edges as inside. Only the centre carries a depth; the corners
// always have z 0.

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

    // Bounds = centre +- half the size; initialised.
    static QZ_Quad Make(OrvexEngine::Vector3 center, float width, float height);
    void Construct(OrvexEngine::Vector3 centre, float w, float h) { SetQuadParameters(centre, w, h); }
    void SetQuadParameters(OrvexEngine::Vector3 centre, float w, float h);
    // The origin with size 0, not initialised: "no quad set yet".
    static QZ_Quad NotInitialized();
    bool IsInitialized() const { return isInitialized; }
    // Grows to the bounding box of both; the centre keeps this quad's z.
    void AddQuadToTotalArea(const QZ_Quad& otherQuad);

    bool Overlaps(const QZ_Quad& otherQuad) const;
    // This quad widened by the borders on each side (negative ones shrink it).
    bool Overlaps(const QZ_Quad& otherQuad, float bordersX, float bordersY) const;
    // This quad shifted by displacement1 and widened, the other shifted by displacement2 (z ignored).
    bool Overlaps(const QZ_Quad& otherQuad, float bordersX, float bordersY, OrvexEngine::Vector3 displacement1,
                  OrvexEngine::Vector3 displacement2) const;
    bool OverlapsX(const QZ_Quad& otherQuad, float bordersX, float bordersY, OrvexEngine::Vector3 displacement1,
                   OrvexEngine::Vector3 displacement2) const;
    bool OverlapsY(const QZ_Quad& otherQuad, float bordersX, float bordersY, OrvexEngine::Vector3 displacement1,
                   OrvexEngine::Vector3 displacement2) const;
    // After shifting, one quad lies wholly inside the other (either way; equal ones too).
    bool CompleteOverlaps(const QZ_Quad& otherQuad, OrvexEngine::Vector3 displacement1,
                          OrvexEngine::Vector3 displacement2) const;

    bool IsPointInsideQuad(OrvexEngine::Vector3 point) const;
    bool IsPointInsideQuad(OrvexEngine::Vector2 point) const;
    bool IsPointInsideQuad(OrvexEngine::Vector3 point, OrvexEngine::Vector3 quadDisplacement) const;
    bool IsPointInsideQuad(OrvexEngine::Vector2 point, OrvexEngine::Vector2 quadDisplacement) const;
    bool IsPointInsideQuad(OrvexEngine::Vector2 point, float bordersX, float bordersY) const;
    // The relative position ((x - left) / width, (y - bottom) / height) is
    // written also for points outside.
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

    // How far this quad penetrates the other, in units of its own size;
    // negative when it lies right of (above) the other.
    OrvexEngine::Vector2 GetRelativeOverlap(const QZ_Quad& otherQuad, OrvexEngine::Vector3 displacement1,
                                            OrvexEngine::Vector3 displacement2) const;
    // Two draws of the engine's Random.
    OrvexEngine::Vector2 GetRandomPointInsideQuad() const;
    // Three draws: x, y, then z in [-10, 10].
    OrvexEngine::Vector3 GetRandomPointInsideQuad3() const;

private:
    void RecalculateFromBounds(float centreZ);
};
