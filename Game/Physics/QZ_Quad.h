#pragma once

// An axis-aligned rectangle with y up: bounds, centre and size. Every inside
// test counts the edges as inside. (The least the game core needs; the
// physics subsystem owns the rest of it.)

#include "ScriptAPI/MathTypes.h"

struct QZ_Quad
{
    ORVEX_SCRIPT_VALUE(QZ_Quad)
public:
    OrvexEngine::Vector3 center;
    float width;
    float height;
    float top;
    float bottom;
    float left;
    float right;

    // Bounds = centre +- half the size.
    static QZ_Quad Make(OrvexEngine::Vector3 center, float width, float height);
    void Construct(OrvexEngine::Vector3 centre, float w, float h) { *this = Make(centre, w, h); }

    bool IsPointInsideQuad(OrvexEngine::Vector3 point) const;
    bool IsPointInsideQuad(OrvexEngine::Vector3 point, OrvexEngine::Vector3 quadDisplacement) const;
    // The relative position ((x - left) / width, (y - bottom) / height) is given
    // also for points outside.
    bool IsPointInsideQuad(OrvexEngine::Vector2 point, OrvexEngine::Vector2 quadDisplacement,
                           OrvexEngine::Vector2& relativeHitPosition) const;
    // True unless this rectangle, widened by bordersX and bordersY on each
    // side, lies strictly apart from the other: touching counts.
    bool Overlaps(const QZ_Quad& otherQuad, float bordersX, float bordersY) const;
};
