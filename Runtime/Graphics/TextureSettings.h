#pragma once

// The sampler settings every texture carries (serialized as
// "GLTextureSettings") and the process-wide anisotropy limits they are
// clamped to when handed to the device.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

enum TextureFilterModeValue
{
    kTextureFilterPoint = 0,
    kTextureFilterBilinear = 1,
    kTextureFilterTrilinear = 2,
};

enum TextureWrapModeValue
{
    kTextureWrapRepeat = 0,
    kTextureWrapClamp = 1,
};

struct TextureSettings
{
    int32_t m_FilterMode = kTextureFilterBilinear;
    int32_t m_Aniso = 1;
    float m_MipBias = 0.0f;
    int32_t m_WrapMode = kTextureWrapRepeat;

    static const char* GetTypeString() { return "GLTextureSettings"; }

    // Filter 1, anisotropy 1, bias 0, repeat.
    void Reset();
    // Filter into 0..2, wrap into 0..1.
    void CheckConsistency();
    // The anisotropy the device gets: 1 for point filtering or level 0, else
    // the level clamped to the user limits.
    int EffectiveAnisotropy() const;
    // Hands the settings to the device for the texture id.
    void Apply(TextureID textureID, int dimension, bool hasMipMap, int colorSpace) const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FilterMode, "m_FilterMode");
        transfer.Transfer(m_Aniso, "m_Aniso");
        transfer.Transfer(m_MipBias, "m_MipBias");
        transfer.Transfer(m_WrapMode, "m_WrapMode");
    }
};

// The limits TextureSettings::Apply clamps to (1 and 16 at start).
int GetUserMinAniso();
int GetUserMaxAniso();
void SetUserAnisoLimits(int minAniso, int maxAniso);
