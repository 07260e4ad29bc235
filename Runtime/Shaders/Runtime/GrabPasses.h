#pragma once

// Grab passes copy what has been rendered so far into a temporary texture that
// later passes sample. Unnamed grabs grab on every use; a named grab grabs once
// per camera rendering and is shared by every pass of that name until
// ReleaseGrabTextures returns the textures to the pool.
//
// Cameras, render textures and their pool belong to scene rendering, which
// plugs them in through GrabPassServices; without services no grab happens.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace Tintforge
{
class TexEnv;

// A temporary render texture of the pool, opaque here.
typedef void* GrabTexture;

struct GrabCameraInfo
{
    bool hdr = false;
    // The camera's pixel rectangle on screen (x, y, width, height).
    float screenRect[4] = {0, 0, 0, 0};
    // The rectangle to copy: the intermediate target's full size when the
    // camera renders into one, else screenRect.
    float grabRect[4] = {0, 0, 0, 0};
    Matrix4x4f projection;
};

class GrabPassServices
{
public:
    virtual ~GrabPassServices() {}
    // False without a current camera.
    virtual bool GetCurrentCamera(GrabCameraInfo& out) = 0;
    // False when no render texture is active.
    virtual bool GetActiveRenderTextureSize(int& width, int& height) = 0;
    // Null when the pool cannot give one.
    virtual GrabTexture GetTemporary(int width, int height, int depthFormat, RenderTextureFormat format) = 0;
    virtual void ReleaseTemporary(GrabTexture texture) = 0;
    // Copies the rectangle of the current target and corrects the texel height.
    virtual void GrabPixels(GrabTexture texture, const RectInt& rect) = 0;
    // Bilinear filtering, then bound to the global sheet's property with an
    // identity matrix; the slot, or null.
    virtual TexEnv* SetGlobalTexture(GrabTexture texture, int propertyName) = 0;
};

// Borrowed until replaced; null removes them.
void SetGrabPassServices(GrabPassServices* services);
GrabPassServices* GetGrabPassServices();

// Grabs (or reuses the named grab) and binds the texture; nameID -1 is the
// unnamed "_GrabTexture".
void ApplyGrabPass(int nameID);
// End of a camera's rendering: every grab texture back to the pool.
void ReleaseGrabTextures();
// Shutdown of the pool itself: forget the textures without releasing them.
void ForgetGrabTextures();
// Named grabs held now (for tests and statistics).
int GetNamedGrabCount();
} // namespace Tintforge
