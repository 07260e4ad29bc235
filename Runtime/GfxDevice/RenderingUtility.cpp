/*
 * Converts float rects to pixel rects and flips them for the current target, builds orthographic
 * projections, and derives frustum planes for the shaders. The functions work on the state the
 * device holds at the time of the call, so the render target, viewport and matrices must be set
 * before the helpers that read them. The two saver classes copy matrices on construction and put
 * them back on destruction, refreshing the clip planes that depend on them.
 */
#include "Runtime/GfxDevice/RenderingUtility.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include <algorithm>

namespace
{
ScreenHeightFunc gScreenHeight = nullptr;

// Nearest integer with halves rounded up (toward +infinity).
int RoundToPixel(float value)
{
    float v = value + 0.5f;
    // The int cast truncates toward zero, so negative sums are first moved down by almost one:
    // -1.2 becomes -0.7, then about -1.7, then -1. Without this step it would end at 0.
    if (v < 0.0f)
        v -= 0.99999994f;
    return int(v);
}
} // namespace

RectInt RectfToRectInt(const Rectf& rect)
{
    RectInt out;
    out.x = RoundToPixel(rect.x);
    out.y = RoundToPixel(rect.y);
    // The size comes from the rounded edges, not the rounded width, so rects sharing an edge value
    // meet without gap or overlap. For x 0.4 and width 1.2 the edges round to 0 and 2, giving
    // width 2. A negative width becomes 0.
    out.width = std::max(RoundToPixel(rect.x + rect.width) - out.x, 0);
    out.height = std::max(RoundToPixel(rect.y + rect.height) - out.y, 0);
    return out;
}

void SetScreenHeightSource(ScreenHeightFunc source)
{
    gScreenHeight = source;
}

void FlipRectToRenderTarget(GfxDevice& device, RectInt& rect)
{
    if (device.GetActiveRenderTexture(0) != nullptr)
        return;
    if (device.UsesOpenGLTextureCoords() && !device.GetInvertProjectionMatrix())
        return;
    const GfxDeviceRenderer kind = device.GetRenderer();
    const int height = kind == 1 || kind == 2 || kind == kGfxRendererMetal
                           ? device.GetCurrentTargetHeight()
                           : (gScreenHeight != nullptr ? gScreenHeight() : 0);
    // With height 100, a rect at y 10 and 20 high has top 90 and bottom 70, so it moves to y 70
    // and keeps its height. One at y 90 has edges 10 and -10; the lower is clamped to 0 and the
    // height shrinks to 10. x and width need no change.
    const int top = height - rect.y;
    const int bottom = height - rect.y - rect.height;
    const int y = std::max(0, std::min(top, bottom));
    rect.height = std::max(top, bottom) - y;
    rect.y = y;
}

void SetGLViewport(const Rectf& rect)
{
    GfxDevice& device = GetGfxDevice();
    RectInt pixels = RectfToRectInt(rect);
    FlipRectToRenderTarget(device, pixels);
    device.SetViewport(pixels);
}

void LoadPixelOrthoMatrix(const Rectf& rect, Matrix4x4f& out)
{
    out.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
}

void ApplyHalfTexelOffset(GfxDevice& device, bool flipY, Matrix4x4f& matrix)
{
    if (!device.UsesHalfTexelOffset())
        return;
    const float hx = 0.5f;
    float hy = device.GetActiveRenderTexture(0) != nullptr ? 0.5f : -0.5f;
    if (flipY)
        hy = -hy;
    // Scaling the half pixel by the diagonal turns it into clip units: for a rect 200 wide the x
    // scale is 0.01 and the shift 0.005. This holds for orthographic matrices, where w stays 1.
    matrix.Get(0, 3) -= hx * matrix.Get(0, 0);
    matrix.Get(1, 3) -= hy * matrix.Get(1, 1);
}

void LoadFullScreenOrthoMatrixForRect(const Rectf& rect, GfxDevice& device, bool setView, bool flipY)
{
    Matrix4x4f projection;
    LoadPixelOrthoMatrix(rect, projection);
    // The offset must be added before the matrix is handed to the device, since it edits only the
    // local copy.
    ApplyHalfTexelOffset(device, flipY, projection);
    device.SetProjectionMatrix(projection);
    if (setView)
        device.SetViewMatrix(Matrix4x4f::Identity());
}

void LoadFullScreenOrthoMatrix(bool noOffset, GfxDevice& device, float nearPlane, float farPlane)
{
    float dx = 0.0f;
    float dy = 0.0f;
    if (device.UsesHalfTexelOffset() && !noOffset)
    {
        // The space here is 0..1, so half a pixel is 0.5 divided by the viewport size, 0.000625
        // for a width of 800. The viewport must already be the one drawn to; an empty one gives no
        // offset instead of a division by zero.
        const RectInt viewport = device.GetViewport();
        dx = viewport.width != 0 ? 0.5f / float(viewport.width) : 0.0f;
        dy = viewport.height != 0 ? 0.5f / float(viewport.height) : 0.0f;
        if (device.GetActiveRenderTexture(0) == nullptr)
            dy = -dy;
    }
    Matrix4x4f projection;
    projection.SetOrtho(dx, dx + 1.0f, dy, dy + 1.0f, nearPlane, farPlane);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f::Identity());
}

void ExtractProjectionPlanes(const Matrix4x4f& m, Plane planes[kPlaneFrustumCount])
{
    auto row = [&m](int r) { return Vector4f(m.Get(r, 0), m.Get(r, 1), m.Get(r, 2), m.Get(r, 3)); };
    const Vector4f r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // A point is inside when -w <= x, y, z <= w, and each sum or difference of rows is one of
    // those tests. The order must match FrustumPlane. The near plane r3 + r2 assumes clip depth
    // from -w to w.
    const Vector4f combined[kPlaneFrustumCount] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < kPlaneFrustumCount; ++i)
    {
        planes[i] = Plane(Vector3f(combined[i].x, combined[i].y, combined[i].z), combined[i].w);
        planes[i].Normalize();
    }
}

void SetCameraWorldClipPlanes(GfxDevice& device)
{
    // Including the view matrix puts the planes in world space; the projection alone would give
    // them in view space.
    const Matrix4x4f viewProjection = device.GetDeviceProjectionMatrix() * device.GetViewMatrix();
    Plane planes[kPlaneFrustumCount];
    ExtractProjectionPlanes(viewProjection, planes);
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    for (int i = 0; i < kPlaneFrustumCount; ++i)
        values.SetVectorParam(BuiltinShaderVectorParam(kShaderVecCameraWorldClipPlanes0 + i),
                              Vector4f(planes[i].normal, planes[i].distance));
}

SavedDeviceMatrices::SavedDeviceMatrices(GfxDevice& device)
    : m_Device(device),
      m_World(device.GetWorldMatrix()),
      m_View(device.GetViewMatrix()),
      m_Projection(device.GetProjectionMatrix())
{
}

SavedDeviceMatrices::~SavedDeviceMatrices()
{
    // The clip planes come last because they are computed from the projection and view just
    // restored.
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    m_Device.SetWorldMatrix(m_World);
    SetCameraWorldClipPlanes(m_Device);
}

// The world matrix is not saved, so a change made to it during nested drawing remains afterwards.
SavedDeviceViewProjection::SavedDeviceViewProjection(GfxDevice& device)
    : m_Device(device),
      m_View(device.GetViewMatrix()),
      m_Projection(device.GetProjectionMatrix())
{
}

SavedDeviceViewProjection::~SavedDeviceViewProjection()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    SetCameraWorldClipPlanes(m_Device);
}
