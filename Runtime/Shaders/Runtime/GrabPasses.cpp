/*
 * Copies the current camera's screen area into temporary textures and publishes them as global
 * shader textures with a matching projection matrix. An unnamed grab is taken afresh on each call,
 * while a named one is taken once and reused until the textures are released or forgotten. The
 * state is global and unlocked, and the services must be set before a grab can happen.
 */
#include "Runtime/Shaders/Runtime/GrabPasses.h"

#include <cmath>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TexEnv.h"

namespace Tintforge
{
namespace
{
GrabPassServices* gServices = nullptr;
GrabTexture gUnnamedGrab = nullptr;
std::vector<std::pair<int, GrabTexture>> gNamedGrabs;

int RoundHalfUp(float value)
{
    // floor keeps halves going up for negative values too: 2.5 gives 3 and -2.5 gives -2.
    return int(std::floor(value + 0.5f));
}

// RectfToRectInt: position rounded, size from the rounded far edges.
RectInt ToRectInt(const float rect[4])
{
    RectInt out;
    out.x = RoundHalfUp(rect[0]);
    out.y = RoundHalfUp(rect[1]);
    // Rounding the far edge makes adjacent rectangles meet: x 0.4 and width 10.2 give x 0 and
    // width 11.
    out.width = RoundHalfUp(rect[0] + rect[2]) - out.x;
    out.height = RoundHalfUp(rect[1] + rect[3]) - out.y;
    return out;
}
} // namespace

void SetGrabPassServices(GrabPassServices* services)
{
    // Only the pointer is kept, so the object must outlive its use here; null turns grabbing off.
    gServices = services;
}

GrabPassServices* GetGrabPassServices()
{
    return gServices;
}

void ApplyGrabPass(int nameID)
{
    GrabPassServices* services = gServices;
    GrabCameraInfo camera;
    if (services == nullptr || !services->GetCurrentCamera(camera))
        return;
    int width = 0;
    int height = 0;
    if (!services->GetActiveRenderTextureSize(width, height))
    {
        width = int(unsigned(camera.screenRect[2] + 0.5f));
        height = int(unsigned(camera.screenRect[3] + 0.5f));
    }
    GfxDevice& device = GetGfxDevice();
    const RenderTextureFormat format = camera.hdr ? device.GetDefaultHDRRTFormat() : device.GetDefaultRTFormat();
    auto grabInto = [&](GrabTexture texture)
    {
        if (texture != nullptr)
            services->GrabPixels(texture, ToRectInt(camera.grabRect));
    };

    GrabTexture texture = nullptr;
    if (nameID == -1)
    {
        // The previous unnamed texture goes back first, so at most one is held.
        if (gUnnamedGrab != nullptr)
            services->ReleaseTemporary(gUnnamedGrab);
        gUnnamedGrab = services->GetTemporary(width, height, kDepthFormat24, format);
        texture = gUnnamedGrab;
        grabInto(texture);
    }
    else
    {
        bool found = false;
        for (const std::pair<int, GrabTexture>& entry : gNamedGrabs)
        {
            if (entry.first == nameID && entry.second != nullptr)
            {
                texture = entry.second;
                found = true;
                break;
            }
        }
        // A name found above skips the grab, but its texture and matrix are still published again
        // below.
        if (!found)
        {
            // An entry left without a texture by a failed earlier request
            // gets a fresh one that grabs, like a first use.
            texture = services->GetTemporary(width, height, kDepthFormat24, format);
            gNamedGrabs.emplace_back(nameID, texture);
            grabInto(texture);
        }
    }

    static const int kGrabTextureName = FastPropertyName("_GrabTexture").index;
    const int property = nameID == -1 ? kGrabTextureName : nameID;
    if (texture == nullptr)
        return;
    TexEnv* slot = services->SetGlobalTexture(texture, property);
    if (slot == nullptr)
        return;
    // The bias maps -1..1 to 0..1. With s = -0.5, y is flipped as well: 1 becomes 0 and -1 becomes
    // 1.
    float s;
    if (device.GetInvertProjectionMatrix())
        s = 0.5f;
    else
        s = device.UsesOpenGLTextureCoords() ? 0.5f : -0.5f;
    Matrix4x4f bias;
    bias.SetIdentity();
    bias.Get(0, 0) = 0.5f;
    bias.Get(0, 3) = 0.5f;
    bias.Get(1, 1) = s;
    bias.Get(1, 3) = 0.5f;
    bias.Get(2, 2) = 0.5f;
    bias.Get(2, 3) = 0.5f;
    // The bias stands on the left, so it applies after the projection.
    const Matrix4x4f matrix = bias * camera.projection;
    slot->SetMatrix(matrix.GetPtr());
    slot->SetTexGen(kTexGenEyeLinear);
}

void ReleaseGrabTextures()
{
    // Without services the textures cannot be handed back and are only forgotten, so call this
    // before clearing the services.
    if (gServices != nullptr)
    {
        if (gUnnamedGrab != nullptr)
            gServices->ReleaseTemporary(gUnnamedGrab);
        for (const std::pair<int, GrabTexture>& entry : gNamedGrabs)
            if (entry.second != nullptr)
                gServices->ReleaseTemporary(entry.second);
    }
    gUnnamedGrab = nullptr;
    gNamedGrabs.clear();
}

// Drops the handles without releasing them, for when they are no longer ours to return.
void ForgetGrabTextures()
{
    gUnnamedGrab = nullptr;
    gNamedGrabs.clear();
}

int GetNamedGrabCount()
{
    // Includes entries whose texture request failed.
    return int(gNamedGrabs.size());
}
} // namespace Tintforge
