#pragma once

// Geometry the script-side UI asks of native code: whether a screen point
// lies in a rect transform's rectangle, and snapping points and rectangles of
// an element onto its canvas's pixel grid. Nothing here changes state.

#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"

class Camera;
class Transform;

namespace UI
{
class RectTransform;

// What the snapping needs of a canvas: its rect transform, its effective
// render mode (2 is world space) and its root canvas's scale factor.
struct CanvasPixelGrid
{
    RectTransform* canvasTransform = nullptr;
    int renderMode = 0;
    float scaleFactor = 1.0f;
};

// No rect transform contains every point. Without camera the world units are
// screen pixels and a point on an edge counts as inside; with a camera the
// rectangle's two triangles are hit by the camera's ray through the point.
bool RectangleContainsScreenPoint(RectTransform* rectTransform, const Vector2f& screenPoint, const Camera* camera);

// Even-odd crossing over the quadrilateral, or on one of its edges.
bool QuadContainsPoint(const Vector2f corners[4], const Vector2f& point);

// A null canvas, a world-space canvas, a scale factor of 0 or a canvas
// without rect transform leave the input as it is.
Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, const CanvasPixelGrid* canvas);
// No rect transform gives the empty rectangle.
Rectf PixelAdjustRect(RectTransform* rectTransform, const CanvasPixelGrid* canvas);
} // namespace UI
