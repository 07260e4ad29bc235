#pragma once

// What a texture slot (Tintforge::TexEnv) reads of the texture it shows, and
// the texture's list of slots that show it. Textures derive from this, so a
// change of their mip bias or UV scale reaches every slot, and a destroyed
// texture clears its slots' back-references instead of leaving them dangling.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace Tintforge
{
class TexEnv;

// Names of the texture dimensions (TextureDimension): "NONE", "1D", "2D",
// "3D", "cubemap", "any"; "NONE" outside 0-5.
const char* TextureDimensionName(int dimension);
} // namespace Tintforge

class TexEnvTexture
{
public:
    TexEnvTexture() = default;
    TexEnvTexture(const TexEnvTexture&) = delete;
    TexEnvTexture& operator=(const TexEnvTexture&) = delete;

    virtual TextureID GetUnscaledTextureID() const = 0;
    virtual int GetDimension() const = 0;
    // Uploaded size; the texel sizes are 1/width and 1/height (the vertical
    // one negative for flipped render textures).
    virtual int GetGLWidth() const = 0;
    virtual int GetGLHeight() const = 0;
    virtual float GetTexelSizeX() const = 0;
    virtual float GetTexelSizeY() const = 0;
    virtual float GetMipBias() const = 0;
    virtual float GetUVScaleX() const = 0;
    virtual float GetUVScaleY() const = 0;

    // Appends the slot and stores the back-reference (this, its position).
    void AddTexEnvUser(Tintforge::TexEnv* slot);
    // Moves the last user into the freed position and clears the slot's
    // back-reference.
    void RemoveTexEnvUser(Tintforge::TexEnv* slot, size_t index);
    void ClearTexEnvUsers();
    // Hand the current mip bias / UV scale to every slot that shows this texture.
    void NotifyMipBiasChanged();
    void NotifyUVScaleChanged();

    size_t GetTexEnvUserCount() const { return m_TexEnvUsers.size(); }
    Tintforge::TexEnv* GetTexEnvUser(size_t index) const { return m_TexEnvUsers[index]; }

protected:
    // Destruction unbinds the texture from every slot that shows it.
    virtual ~TexEnvTexture();

private:
    DynamicArray<Tintforge::TexEnv*> m_TexEnvUsers;
};
