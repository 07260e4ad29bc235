/*
 * Draws a GL texture onto the screen through the engine's own blit. BlitTargetToScreenGLES borrows
 * the screen manager's proxy texture, SetFrame ties the GL name to the proxy's texture id, and
 * ImageFilters::Blit then draws from the proxy as from an ordinary texture. The same proxy serves
 * each copy, so its size and name hold only until the next SetFrame.
 */
#include "Runtime/Platform/LowerResBlitTexture.h"

#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Platform/ScreenManagerIPhone.h"

LowerResBlitTexture::LowerResBlitTexture(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode)
{
}

LowerResBlitTexture::~LowerResBlitTexture()
{
    // Forgotten before the base frees the id: freeing it must not delete the shell's texture.
    if (m_NameMapped && TextureIdMap::IsInitialized())
        TextureIdMap::RemoveTexture(GetTextureID());
}

void LowerResBlitTexture::SetFrame(uint32_t width, uint32_t height, uint32_t glTextureName)
{
    m_DataWidth = width;
    m_DataHeight = height;
    // A zero side gives a texel size of 0 instead of a division by zero; a 960 x 640 frame gives
    // 1/960 and 1/640.
    SetTexelSize(width > 0 ? 1.0f / float(width) : 0.0f, height > 0 ? 1.0f / float(height) : 0.0f);
    if (GfxDevice* device = GetUncheckedGfxDevice())
    {
        device->RegisterNativeTexture(GetTextureID(), intptr_t(glTextureName));
        // Set only when there was a device to register with, so the destructor removes no entry
        // that was never made.
        m_NameMapped = true;
    }
}

LowerResBlitTexture* CreateLowerResBlitTexture()
{
    auto* texture =
        static_cast<LowerResBlitTexture*>(ProduceObject<LowerResBlitTexture>(kMemBaseObject, kCreateObjectDefault));
    Object::AssignNewInstanceID(texture);
    texture->Reset();
    texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    texture->SetHideFlags(kHideAndDontSave);
    return texture;
}

void DestroyLowerResBlitTexture(LowerResBlitTexture* texture)
{
    if (texture != nullptr)
        DeleteObjectNow(texture);
}

void BlitTargetToScreenGLES(uint32_t texture, int tw, int th, int sw, int sh)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    ScreenManager* screen = GetScreenManagerOrNull();
    if (device == nullptr || screen == nullptr || texture == 0 || tw <= 0 || th <= 0)
        return;
    RenderManager& renders = GetRenderManager();
    const Rectf window = renders.GetWindowRect();
    // The old rectangle is saved first and put back at the end; the early return lies above, so it
    // cannot leave the screen-sized one in place.
    renders.SetWindowRect(Rectf(0.0f, 0.0f, float(sw), float(sh)));

    LowerResBlitTexture& proxy = screen->GetLowerResBlitTexture();
    proxy.SetFrame(uint32_t(tw), uint32_t(th), texture);

    device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    GfxDepthState depth;
    depth.depthWrite = 0;
    depth.depthFunc = 0;
    device->SetDepthState(device->CreateDepthState(depth));
    ImageFilters::Blit(&proxy, nullptr);

    renders.SetWindowRect(window);
}
