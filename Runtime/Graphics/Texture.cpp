/*
 * Holds what textures share: device id ownership, sampler settings, the map from device id to
 * texture, and the process-wide quality settings. A setter that changes a value goes through
 * StoreAndApply to the virtual ApplySettings, which sends the settings to the device. A new
 * anisotropy mode only reapplies settings, whereas a new master limit needs fresh uploads, which
 * ReloadTextures makes.
 */
#include "Runtime/Graphics/Texture.h"

#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Internal/TextureDeviceCalls.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"

IMPLEMENT_ABSTRACT_CLASS(Texture)

namespace
{
constexpr int kMaxAnisotropy = 16;
constexpr int kForcedMinAnisotropy = 9;

int gMasterTextureLimit = 0;
int gAnisoFilteringMode = 1;

TextureReloadClients gNullReloadClients;
// Refers to the do-nothing client by default, so the reload code needs no null test.
TextureReloadClients* gReloadClients = &gNullReloadClients;

// Device id -> the texture last uploaded under it. Ordered so a walk over it
// is stable.
std::map<TextureID, Texture*>& TextureIDMap()
{
    // Built on first use, so it is ready whatever the order in which static objects are
    // constructed.
    static std::map<TextureID, Texture*> map;
    return map;
}

void ApplySettingsToAllTextures()
{
    std::vector<Object*> textures;
    Object::FindObjectsOfClass(ClassID(Texture), &textures, false);
    for (Object* object : textures)
        static_cast<Texture*>(object)->ApplySettings();
}
} // namespace

void SetTextureReloadClients(TextureReloadClients* clients)
{
    gReloadClients = clients != nullptr ? clients : &gNullReloadClients;
}

int NextPowerOfTwo(int v)
{
    int p = 1;
    // The second test stops the shift at 2^30, the largest power of two an int can hold. 100 gives
    // 128, and 128 stays 128.
    while (p < v && p < (1 << 30))
        p <<= 1;
    return p;
}

Texture::Texture(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
    m_TexID = TextureID(TextureDevice::CreateTextureID());
}

Texture::~Texture()
{
    // Out of the map before the id is freed, so a lookup cannot return a destroyed texture.
    UnregisterTextureID(m_TexID);
    TextureDevice::FreeTextureID(m_TexID);
}

void Texture::Reset()
{
    Super::Reset();
    m_LightmapFormat = 0;
    m_ColorSpace = 0;
}

void Texture::CheckConsistency()
{
    Super::CheckConsistency();
    m_TextureSettings.CheckConsistency();
}

int Texture::GetActiveColorSpaceForDevice() const
{
    return IsActiveColorSpaceLinear() ? m_ColorSpace : 0;
}

void Texture::ApplySettings()
{
    m_TextureSettings.Apply(m_TexID, GetDimension(), HasMipMap(), GetActiveColorSpaceForDevice());
    NotifyMipBiasChanged();
}

template <class T>
void Texture::StoreAndApply(T& field, T value)
{
    // Equal values are dropped, so a change made through GetWritableSettings is not sent by a
    // later setter call with the same value; it needs its own ApplySettings.
    if (field == value)
        return;
    field = value;
    // Virtual, so Texture2D can extend it to cover its second device id.
    ApplySettings();
}

void Texture::SetFilterMode(int mode)
{
    StoreAndApply(m_TextureSettings.m_FilterMode, int32_t(mode));
}

void Texture::SetWrapMode(int mode)
{
    StoreAndApply(m_TextureSettings.m_WrapMode, int32_t(mode));
}

void Texture::SetAnisoLevel(int level)
{
    StoreAndApply(m_TextureSettings.m_Aniso, int32_t(level));
}

void Texture::SetMipMapBias(float bias)
{
    StoreAndApply(m_TextureSettings.m_MipBias, bias);
}

void Texture::SetUsageMode(int lightmapFormat)
{
    StoreAndApply(m_LightmapFormat, int32_t(lightmapFormat));
}

void Texture::SetStoredColorSpace(int space)
{
    StoreAndApply(m_ColorSpace, int32_t(space));
}

bool CanRebuildMipMaps(int format)
{
    if (!IsCompressedTextureFormat(format))
        return true;
    ErrorString("Rebuilding mipmaps of compressed textures is not supported");
    return false;
}

void ClipRectToPositiveOrigin(int& x, int& y, int& width, int& height)
{
    if (x < 0)
    {
        // Adding a negative x shortens the width: x = -3 with width 10 becomes x = 0 with width 7.
        // A rectangle wholly below 0 ends with a width of 0 or less, which the caller must test.
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
}

void Texture::RegisterTextureID(TextureID id)
{
    // Replaces an earlier holder of the id, which is why UnregisterTextureID compares the pointer
    // before erasing.
    TextureIDMap()[id] = this;
}

void Texture::UnregisterTextureID(TextureID id)
{
    std::map<TextureID, Texture*>& map = TextureIDMap();
    auto it = map.find(id);
    // Another texture may have taken the id over since.
    if (it != map.end() && it->second == this)
        map.erase(it);
}

Texture* Texture::FindTextureByID(TextureID id)
{
    std::map<TextureID, Texture*>& map = TextureIDMap();
    auto it = map.find(id);
    return it != map.end() ? it->second : nullptr;
}

size_t Texture::GetTextureIDMapSize()
{
    return TextureIDMap().size();
}

void Texture::SetMasterTextureLimit(int limit, bool reloadTextures)
{
    if (gMasterTextureLimit == limit)
        return;
    // Stored before the reload, because the uploads read it to choose their base level.
    gMasterTextureLimit = limit;
    if (reloadTextures)
        ReloadTextures(true, true, false, false);
}

int Texture::GetMasterTextureLimit()
{
    return gMasterTextureLimit;
}

void Texture::SetAnisotropicFilteringMode(int mode, bool force)
{
    // With force the mode's limits are set again even if the mode is the same, for instance after
    // SetAnisoLimits has replaced them.
    if (gAnisoFilteringMode == mode && !force)
        return;
    gAnisoFilteringMode = mode;
    if (mode == 0)
        SetUserAnisoLimits(1, 1);
    else if (mode == 2)
        SetUserAnisoLimits(kForcedMinAnisotropy, kMaxAnisotropy);
    else
        SetUserAnisoLimits(1, kMaxAnisotropy);
    ApplySettingsToAllTextures();
}

int Texture::GetAnisotropicFilteringMode()
{
    return gAnisoFilteringMode;
}

void Texture::SetAnisoLimits(int minAniso, int maxAniso)
{
    // A limit out of range would reach the device as an anisotropy it cannot
    // take (or 0): the pair is refused and the old limits stay.
    bool valid = true;
    if (minAniso <= 0)
    {
        ErrorString("gUserMinAniso < 1");
        valid = false;
    }
    if (maxAniso > kMaxAnisotropy)
    {
        ErrorString("gUserMaxAniso > 16");
        valid = false;
    }
    if (valid)
        SetUserAnisoLimits(minAniso, maxAniso);
}

void Texture::GetAnisoLimits(int& minAniso, int& maxAniso)
{
    minAniso = GetUserMinAniso();
    maxAniso = GetUserMaxAniso();
}

void Texture::ReloadAll(bool unload, bool load, bool forceUnloadAll)
{
    ReloadTextures(unload, load, forceUnloadAll, true);
}

void Texture::ReloadTextures(bool unload, bool load, bool forceUnloadAll, bool clearSlots)
{
    std::vector<Object*> textures;
    Object::FindObjectsOfClass(ClassID(Texture), &textures, false);
    for (Object* object : textures)
    {
        // Procedural textures are left to the reload client called after the loop.
        if (object->IsDerivedFrom(kClassIDProceduralTexture))
            continue;
        Texture* texture = static_cast<Texture*>(object);
        if (unload)
        {
            // Unloading first makes the upload that follows create the device texture anew.
            texture->UnloadFromGfxDevice(forceUnloadAll);
            if (clearSlots)
                texture->ClearTexEnvUsers();
        }
        if (load)
            texture->UploadToGfxDevice();
    }
    gReloadClients->ReloadProceduralMaterials(unload, load);
    gReloadClients->RefreshSpriteRenderData();
    if (unload && load && forceUnloadAll)
        gReloadClients->RebuildTexturesWithoutCopy();
}

void Texture::ResetGlobalSettings()
{
    // Assigned directly, so no texture is reloaded or reapplied; existing ones keep their device
    // state until their next upload or apply.
    gMasterTextureLimit = 0;
    gAnisoFilteringMode = 1;
    SetUserAnisoLimits(1, kMaxAnisotropy);
}
