#pragma once

// The texture that stands for a frame rendered at a lower resolution while it
// is drawn onto the full-size screen: it has no pixels of its own, only the
// size of the rendered frame and, through the texture id map, the GL name of
// the texture the frame went into. The screen manager makes it once
// (GetLowerResBlitTexture); the presenting code sets size and name each time.
// Main thread.

#include <cstdint>

#include "Runtime/Graphics/Texture.h"

class LowerResBlitTexture : public Texture
{
public:
    LowerResBlitTexture(MemLabelId label, ObjectCreationMode mode);
    // Lets go of the GL name it stood for: that texture is the shell's.
    ~LowerResBlitTexture() override;

    // Size of the frame and the GL texture it lies in (texel size 1 / size).
    void SetFrame(uint32_t width, uint32_t height, uint32_t glTextureName);

    int GetDimension() const override { return kTexDim2D; }
    bool ExtractImage(ImageReference&, int = 0) const override { return false; }
    int GetDataWidth() const override { return int(m_DataWidth); }
    int GetDataHeight() const override { return int(m_DataHeight); }
    bool HasMipMap() const override { return false; }
    int CountMipmaps() const override { return 1; }
    void ApplySettings() override {}
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    virtual bool IsReadableFromScripts() const { return false; }

private:
    uint32_t m_DataWidth = 0;
    uint32_t m_DataHeight = 0;
    bool m_NameMapped = false;
};

// Made as engine objects are made from code: a new instance id, reset, awake
// (mode 4), hidden and never saved.
LowerResBlitTexture* CreateLowerResBlitTexture();
void DestroyLowerResBlitTexture(LowerResBlitTexture* texture);

// The engine's copy of a frame rendered into GL texture `texture` (tw x th)
// onto the current back buffer (sw x sh): the window rectangle spans the
// screen for the copy, the screen is cleared and the frame drawn over it with
// the built-in copy shader, filtered linearly. For contexts that cannot blit
// one framebuffer into another. Main thread, the context current.
void BlitTargetToScreenGLES(uint32_t texture, int tw, int th, int sw, int sh);
