#pragma once

// Small shared operations of the render code: pixel rects from float rects,
// flipping rects between bottom-left and top-left origin, orthographic
// matrices for full-screen and pixel-space drawing, frustum planes, the
// camera clip planes of the shaders, and saving the device matrices around
// nested drawing.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/GfxDevice/GfxDevice.h"

// x and y rounded to the nearest pixel (halves up), width and height from the
// rounded far edges; never negative.
RectInt RectfToRectInt(const Rectf& rect);

// Where FlipRectToRenderTarget takes the screen height from (the screen
// manager installs it; without one the height is 0).
typedef int (*ScreenHeightFunc)();
void SetScreenHeightSource(ScreenHeightFunc source);

// Converts between bottom-left and top-left origin in place, with the
// device's current target height (Metal) or the screen height. Devices that
// sample render textures the way up they render (both GL devices) flip only
// while the projection is inverted; nothing flips while a render texture is
// the active target.
void FlipRectToRenderTarget(GfxDevice& device, RectInt& rect);

// RectfToRectInt, FlipRectToRenderTarget, then the device's viewport.
void SetGLViewport(const Rectf& rect);

// Orthographic projection of the rect, near -1, far 100.
void LoadPixelOrthoMatrix(const Rectf& rect, Matrix4x4f& out);
// For devices with a half-texel offset only (never the GL ones).
void ApplyHalfTexelOffset(GfxDevice& device, bool flipY, Matrix4x4f& matrix);
void LoadFullScreenOrthoMatrixForRect(const Rectf& rect, GfxDevice& device, bool setView, bool flipY);
// 0..1 in x and y (offset by half a pixel on half-texel devices unless
// noOffset), identity view.
void LoadFullScreenOrthoMatrix(bool noOffset, GfxDevice& device, float nearPlane = -1.0f, float farPlane = 100.0f);

enum FrustumPlane
{
    kPlaneFrustumLeft = 0,
    kPlaneFrustumRight = 1,
    kPlaneFrustumBottom = 2,
    kPlaneFrustumTop = 3,
    kPlaneFrustumNear = 4,
    kPlaneFrustumFar = 5,
    kPlaneFrustumCount = 6,
};
// The six planes of a projection (or view-projection) matrix, normals inward
// and of unit length.
void ExtractProjectionPlanes(const Matrix4x4f& matrix, Plane planes[kPlaneFrustumCount]);
// orvex_CameraWorldClipPlanes0..5 from the device's projection and view.
void SetCameraWorldClipPlanes(GfxDevice& device);

// Restores the device's projection, view and world matrices (and the clip
// planes) when it goes out of scope.
class SavedDeviceMatrices
{
public:
    explicit SavedDeviceMatrices(GfxDevice& device);
    ~SavedDeviceMatrices();
    SavedDeviceMatrices(const SavedDeviceMatrices&) = delete;
    SavedDeviceMatrices& operator=(const SavedDeviceMatrices&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

// The same for projection and view only.
class SavedDeviceViewProjection
{
public:
    explicit SavedDeviceViewProjection(GfxDevice& device);
    ~SavedDeviceViewProjection();
    SavedDeviceViewProjection(const SavedDeviceViewProjection&) = delete;
    SavedDeviceViewProjection& operator=(const SavedDeviceViewProjection&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};
