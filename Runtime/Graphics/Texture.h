#pragma once

// The abstract base of every engine texture: sampler settings, the device
// texture id, usage mode (the "lightmap format"), stored colour space, texel
// size and UV scale, and (through TexEnvTexture) the shader slots that show
// it. Also the process-wide texture quality settings: the master texture
// limit and the anisotropic filtering mode and limits.
//
// Main thread, except where a class says otherwise.

#include <map>

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/GfxDevice/TexEnvTexture.h"

class ImageReference;

// The usage mode whose data is padded, never scaled, to what the device takes.
constexpr int kTexUsageLightmapPadded = 6;
// Class ids the texture reload treats apart.
constexpr int kClassIDProceduralTexture = 186;

// Modules whose own textures follow a reload of all textures.
class TextureReloadClients
{
public:
    virtual ~TextureReloadClients() = default;
    // Re-creates the textures of every procedural material.
    virtual void ReloadProceduralMaterials(bool /*unload*/, bool /*load*/) {}
    // Marks every sprite renderer to rebuild its render data.
    virtual void RefreshSpriteRenderData() {}
    // A reload that dropped every device texture (a lost context) also lost
    // the textures that keep no CPU copy of their pixels: their owners
    // (dynamic fonts) draw them again.
    virtual void RebuildTexturesWithoutCopy() {}
};
// Borrowed until replaced; null puts back the one that does nothing.
void SetTextureReloadClients(TextureReloadClients* clients);

class Texture : public NamedObject, public TexEnvTexture
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Texture, NamedObject)
public:
    Texture(MemLabelId label, ObjectCreationMode mode);
    ~Texture() override;

    // Object slots.
    void Reset() override;
    void CheckConsistency() override;
    bool SkipReferencesInAssetGC() override { return true; }

    // Texture slots, in their order.
    int GetDimension() const override = 0;
    // Fills the image (of its own size and format) from the texture's pixels.
    virtual bool ExtractImage(ImageReference& image, int imageIndex = 0) const = 0;
    TextureID GetUnscaledTextureID() const override { return m_TexID; }
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual bool CanUseNPOTSize() const { return false; }
    int GetGLWidth() const override { return GetDataWidth(); }
    int GetGLHeight() const override { return GetDataHeight(); }
    virtual bool HasMipMap() const = 0;
    virtual int CountMipmaps() const = 0;
    virtual void ApplySettings();
    virtual void UnloadFromGfxDevice(bool forceUnloadAll) = 0;
    virtual void UploadToGfxDevice() = 0;

    // TexEnvTexture.
    float GetTexelSizeX() const override { return m_TexelSizeX; }
    float GetTexelSizeY() const override { return m_TexelSizeY; }
    float GetMipBias() const override { return m_TextureSettings.m_MipBias; }
    float GetUVScaleX() const override { return m_UVScaleX; }
    float GetUVScaleY() const override { return m_UVScaleY; }

    TextureID GetTextureID() const { return m_TexID; }
    const TextureSettings& GetSettings() const { return m_TextureSettings; }
    TextureSettings& GetWritableSettings() { return m_TextureSettings; }
    int GetFilterMode() const { return m_TextureSettings.m_FilterMode; }
    int GetWrapMode() const { return m_TextureSettings.m_WrapMode; }
    int GetAnisoLevel() const { return m_TextureSettings.m_Aniso; }
    int GetUsageMode() const { return m_LightmapFormat; }
    int GetStoredColorSpace() const { return m_ColorSpace; }

    // Each stores the value and applies the settings only when it changed.
    void SetFilterMode(int mode);
    void SetWrapMode(int mode);
    void SetAnisoLevel(int level);
    void SetMipMapBias(float bias);
    void SetUsageMode(int lightmapFormat);
    void SetStoredColorSpace(int space);
    void SetStoredColorSpaceNoApply(int space) { m_ColorSpace = space; }

    // The colour space handed to the device: the stored one in linear
    // rendering, else 0.
    int GetActiveColorSpaceForDevice() const;
    void SetTexelSize(float x, float y)
    {
        m_TexelSizeX = x;
        m_TexelSizeY = y;
    }
    void SetUVScale(float x, float y)
    {
        m_UVScaleX = x;
        m_UVScaleY = y;
    }

    // Process-wide quality settings.
    static void SetMasterTextureLimit(int limit, bool reloadTextures);
    static int GetMasterTextureLimit();
    static void SetAnisotropicFilteringMode(int mode, bool force = false);
    static int GetAnisotropicFilteringMode();
    // Invalid limits (min below 1, max above 16) are refused with an error.
    static void SetAnisoLimits(int minAniso, int maxAniso);
    static void GetAnisoLimits(int& minAniso, int& maxAniso);
    // Device reset: per texture unload (forced, slots cleared) and/or upload,
    // then the procedural materials and sprites.
    static void ReloadAll(bool unload, bool load, bool forceUnloadAll);
    // Back to start-up values (tests, graphics reset).
    static void ResetGlobalSettings();

    // The texture last uploaded under a device id, or null.
    static Texture* FindTextureByID(TextureID id);
    static size_t GetTextureIDMapSize();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

protected:
    // Every texture but procedural ones unloaded and/or uploaded again, then
    // the procedural materials and sprites.
    static void ReloadTextures(bool unload, bool load, bool forceUnloadAll, bool clearSlots);
    // Stores the value and applies the settings when it changed.
    template <class T>
    void StoreAndApply(T& field, T value);
    // Enters (id -> this) in the id map; every upload calls it.
    void RegisterTextureID(TextureID id);
    void UnregisterTextureID(TextureID id);

    TextureSettings m_TextureSettings;
    TextureID m_TexID = 0;
    int32_t m_LightmapFormat = 0;
    int32_t m_ColorSpace = 0;
    float m_UVScaleX = 1.0f;
    float m_UVScaleY = 1.0f;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
};

// Whether a positive size is a power of two.
inline bool IsPowerOfTwo(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}
// The smallest power of two not below v (1 for v <= 1).
int NextPowerOfTwo(int v);
// False (with the error) for compressed formats, whose mips are not rebuilt.
bool CanRebuildMipMaps(int format);
// A negative x or y shortens the rectangle by as much and becomes 0.
void ClipRectToPositiveOrigin(int& x, int& y, int& width, int& height);
