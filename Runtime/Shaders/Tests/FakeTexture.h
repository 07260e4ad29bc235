/*
 * Answers the texture queries from plain members, so that slot code can be tested without creating
 * a real texture.
 */
#pragma once

// A texture for slot tests: fixed id, dimension and sizes; settable mip bias
// and UV scale.

#include "Runtime/GfxDevice/TexEnvTexture.h"

class FakeTexture : public TexEnvTexture
{
public:
    // The default width and height differ, so code that swaps the two gives a visibly wrong
    // result.
    FakeTexture(TextureID id, int dimension, int width = 64, int height = 32)
        : m_ID(id),
          m_Dimension(dimension),
          m_Width(width),
          m_Height(height)
    {
    }
    ~FakeTexture() override = default;

    TextureID GetUnscaledTextureID() const override { return m_ID; }
    int GetDimension() const override { return m_Dimension; }
    int GetGLWidth() const override { return m_Width; }
    int GetGLHeight() const override { return m_Height; }
    // Derived from the size, which must not be zero: the default 64 gives 0.015625.
    float GetTexelSizeX() const override { return 1.0f / float(m_Width); }
    float GetTexelSizeY() const override { return 1.0f / float(m_Height); }
    float GetMipBias() const override { return mipBias; }
    float GetUVScaleX() const override { return uvScale[0]; }
    float GetUVScaleY() const override { return uvScale[1]; }

    // Public, so a test can change it between two reads.
    float mipBias = 0.0f;
    float uvScale[2] = {1.0f, 1.0f};

private:
    TextureID m_ID;
    int m_Dimension;
    int m_Width;
    int m_Height;
};
