/*
 * Gives grab passes access to the current camera, the active render texture and the temporary
 * texture pool through one stateless service object. A grab texture obtained from GetTemporary is
 * filled by GrabPixels, bound by SetGlobalTexture and given back through ReleaseTemporary,
 * travelling as a GrabTexture handle in between. InstallCameraGrabPassServices has to register the
 * object before grab passes can reach it.
 */
#include "Runtime/Camera/CameraGrabPasses.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/TexEnv.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTextures.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Runtime/GrabPasses.h"
#include "Runtime/Shaders/ShaderGlobals.h"

namespace
{
// The cast has no runtime check, so the handle must really refer to a RenderTexture, as those from
// GetTemporary do.
RenderTexture* AsRenderTexture(Tintforge::GrabTexture texture)
{
    return static_cast<RenderTexture*>(texture);
}

// Stores position then size, not two corners: x 10, y 20, width 640, height 480 becomes {10, 20,
// 640, 480}.
void CopyRect(const Rectf& from, float to[4])
{
    to[0] = from.x;
    to[1] = from.y;
    to[2] = from.width;
    to[3] = from.height;
}

class CameraGrabPassServices : public Tintforge::GrabPassServices
{
public:
    // Returns false without touching out when there is no render manager or no current camera, so
    // out may be read only after true.
    bool GetCurrentCamera(Tintforge::GrabCameraInfo& out) override
    {
        RenderManager* manager = GetRenderManagerPtr();
        Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
        if (camera == nullptr)
            return false;
        out.hdr = camera->GetUsingHDR();
        CopyRect(camera->GetScreenViewportRect(true), out.screenRect);
        // The whole intermediate target when the camera draws into one.
        CopyRect(camera->GetRenderRectangle(), out.grabRect);
        out.projection = camera->GetProjectionMatrix();
        return true;
    }

    bool GetActiveRenderTextureSize(int& width, int& height) override
    {
        RenderTexture* active = RenderTexture::GetActive();
        if (active == nullptr)
            return false;
        width = active->GetWidth();
        height = active->GetHeight();
        return true;
    }

    Tintforge::GrabTexture GetTemporary(int width, int height, int depthFormat, RenderTextureFormat format) override
    {
        TemporaryRenderTextures* pool = GetTemporaryRenderTextures();
        return pool != nullptr ? pool->Get(width, height, depthFormat, int(format), 0, kTempRTReadWriteDefault, 1)
                               : nullptr;
    }

    void ReleaseTemporary(Tintforge::GrabTexture texture) override
    {
        if (TemporaryRenderTextures* pool = GetTemporaryRenderTextures())
            pool->Release(AsRenderTexture(texture));
    }

    void GrabPixels(Tintforge::GrabTexture texture, const RectInt& rect) override
    {
        // Unlike the pool calls, this dereferences the texture unconditionally, so a null from
        // GetTemporary must not get here.
        RenderTexture* rt = AsRenderTexture(texture);
        rt->GrabPixels(rect.x, rect.y, rect.width, rect.height);
        rt->CorrectVerticalTexelSize(false);
    }

    Tintforge::TexEnv* SetGlobalTexture(Tintforge::GrabTexture texture, int propertyName) override
    {
        Tintforge::PropertySheet* sheet = Tintforge::GlobalPropertySheet;
        if (sheet == nullptr)
            return nullptr;
        RenderTexture* rt = AsRenderTexture(texture);
        rt->SetFilterMode(kTextureFilterBilinear);
        sheet->SetTexture(propertyName, rt);
        // The slot is looked up after the texture is set, then given unit scale and zero offset so
        // that no earlier tiling carries over to the grab.
        Tintforge::TexEnv* slot = sheet->FindTexEnv(propertyName);
        if (slot != nullptr)
        {
            slot->SetScale(1.0f, 1.0f);
            slot->SetOffset(0.0f, 0.0f);
        }
        return slot;
    }
};

CameraGrabPassServices gCameraGrabPassServices;
} // namespace

void InstallCameraGrabPassServices()
{
    Tintforge::SetGrabPassServices(&gCameraGrabPassServices);
}

void UninstallCameraGrabPassServices()
{
    if (Tintforge::GetGrabPassServices() == &gCameraGrabPassServices)
        Tintforge::SetGrabPassServices(nullptr);
}
