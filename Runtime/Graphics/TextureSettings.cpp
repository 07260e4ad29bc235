/*
 * Brings sampler settings into their valid ranges and hands them to the device. The anisotropy is
 * worked out at each Apply from two process-wide limits; changing those limits only stores them,
 * so a texture set up earlier needs another Apply.
 */
#include "Runtime/Graphics/TextureSettings.h"

#include <algorithm>

#include "Runtime/Graphics/Internal/TextureDeviceCalls.h"

namespace
{
int gUserMinAniso = 1;
int gUserMaxAniso = 16;
} // namespace

int GetUserMinAniso()
{
    return gUserMinAniso;
}

int GetUserMaxAniso()
{
    return gUserMaxAniso;
}

void SetUserAnisoLimits(int minAniso, int maxAniso)
{
    gUserMinAniso = minAniso;
    gUserMaxAniso = maxAniso;
}

void TextureSettings::Reset()
{
    *this = TextureSettings();
}

void TextureSettings::CheckConsistency()
{
    m_FilterMode = std::clamp<int32_t>(m_FilterMode, kTextureFilterPoint, kTextureFilterTrilinear);
    m_WrapMode = std::clamp<int32_t>(m_WrapMode, kTextureWrapRepeat, kTextureWrapClamp);
}

int TextureSettings::EffectiveAnisotropy() const
{
    if (m_Aniso == 0 || m_FilterMode == kTextureFilterPoint)
        return 1;
    // With limits 2 and 8, level 1 gives 2, level 4 stays 4 and level 16 gives 8.
    if (m_Aniso < gUserMinAniso)
        return gUserMinAniso;
    return std::min(m_Aniso, gUserMaxAniso);
}

void TextureSettings::Apply(TextureID textureID, int dimension, bool hasMipMap, int colorSpace) const
{
    TextureDevice::SetTextureParams(textureID, dimension, m_FilterMode, m_WrapMode, EffectiveAnisotropy(), hasMipMap,
                                    colorSpace);
}
