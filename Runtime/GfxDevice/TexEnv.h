#pragma once

// Tintforge::TexEnv: one texture slot of a property sheet (or of the device's
// built-in textures, or a default slot). It knows the texture bound to it,
// the dimension its property declares, the scale/offset/matrix the
// fixed-function path uses, and the "_ST" vector of its sheet that mirrors
// scale and offset. While a texture is bound the slot sits on that texture's
// user list (TexEnvTexture), so texture changes reach it.

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TexEnvTexture.h"
#include "Runtime/GfxDevice/TexturePropertyDefault.h"

class ShaderPropertySheet;

namespace Tintforge
{

class TexEnv
{
public:
    // A fresh slot: declared dimension "any", nothing bound.
    TexEnv();
    // From a property's parsed default.
    explicit TexEnv(const TexturePropertyDefault& parsed);
    // Copies every field but the owner sheet and the "_ST" link, and joins the
    // same texture's user list.
    TexEnv(const TexEnv& other);
    TexEnv& operator=(const TexEnv&) = delete;
    // Leaves the texture's user list.
    ~TexEnv();

    void SetTexture(TextureID id, int dimension, TexEnvTexture* texture, float* linkedST);
    void SetTextureIDWithUVScale(TextureID id, float uvScaleX, float uvScaleY);
    // Binds without an "_ST" link; with a texture, its texel size goes to
    // `texelSizeOut` (when given) and to the device's built-in vector
    // `builtinVectorIndex` (when not -1).
    void SetTextureAndTexelSize(TexEnvTexture* texture, float* texelSizeOut, int builtinVectorIndex);
    void SetScale(float x, float y);
    void SetOffset(float x, float y);
    void SetScaleOffsetComponent(int component, float value);
    void SetMatrix(const float matrix[16]);
    void SetTexGen(int mode) { m_TexGenMode = mode; }
    void SetMipBias(float bias);
    void SetUVScale(float x, float y);
    void DetachFromTexture();
    // The bound texture is being destroyed: the slot shows nothing, as after
    // binding no texture (the texture has already dropped it from its list).
    void ForgetDestroyedTexture();

    // Fills `out` for the device (its sampler unit left 0); resolves and
    // caches the default texture of the declared dimension when nothing is
    // bound. A matrix name is looked up in `sheet`, or in the global sheet
    // without one.
    void PrepareData(int nameID, int matrixNameOverride, const ShaderPropertySheet* sheet, TextureBindingRecord* out);

    // False only for 3D stages on a device without 3D textures.
    static bool IsCombinerDimensionSupported(int dimension);

    int GetBoundDimension() const { return m_BoundDimension; }
    int GetDeclaredDimension() const { return m_DeclaredDimension; }
    void SetDeclaredDimension(int dimension) { m_DeclaredDimension = dimension; }
    TextureID GetAssignedTextureID() const { return m_AssignedTextureID; }
    TextureID GetEffectiveTextureID() const { return m_EffectiveTextureID; }
    TexEnvTexture* GetTexture() const { return m_Texture; }
    size_t GetTextureIndex() const { return m_TextureIndex; }
    ShaderPropertySheet* GetOwnerSheet() const { return m_OwnerSheet; }
    void SetOwnerSheet(ShaderPropertySheet* sheet) { m_OwnerSheet = sheet; }
    float* GetLinkedST() const { return m_LinkedST; }
    void SetLinkedST(float* st) { m_LinkedST = st; }
    float GetUVScaleX() const { return m_UVScale[0]; }
    float GetUVScaleY() const { return m_UVScale[1]; }
    float GetMipBias() const { return m_MipBias; }
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }
    int GetMatrixName() const { return m_MatrixName; }
    float GetScaleX() const { return m_Scale[0]; }
    float GetScaleY() const { return m_Scale[1]; }
    float GetOffsetX() const { return m_Offset[0]; }
    float GetOffsetY() const { return m_Offset[1]; }
    bool IsIdentity() const { return m_IsIdentity != 0; }
    int GetTexGen() const { return m_TexGenMode; }
    int GetDefaultTextureName() const { return m_DefaultTextureName; }

    // Only the texture's user list writes this.
    void SetTextureBackReference(TexEnvTexture* texture, size_t index)
    {
        m_Texture = texture;
        m_TextureIndex = index;
    }

private:
    void SetMatrixPair(float* pair, int elementX, int elementY, float x, float y, float neutral);
    void PrepareTexture();
    void PrepareMatrix(int matrixNameOverride, const ShaderPropertySheet* sheet, Matrix4x4f& matrix,
                       bool& identity) const;
    TextureID ResolveDefaultTextureID() const;
    void MarkOwnerChanged();

    int m_BoundDimension;
    int m_DeclaredDimension;
    TextureID m_AssignedTextureID = 0;
    TextureID m_EffectiveTextureID = 0;
    TexEnvTexture* m_Texture = nullptr;
    size_t m_TextureIndex = 0;
    ShaderPropertySheet* m_OwnerSheet = nullptr;
    float* m_LinkedST = nullptr;
    float m_UVScale[2] = {1.0f, 1.0f};
    float m_MipBias = 0.0f;
    Matrix4x4f m_Matrix;
    int m_MatrixName = -1;
    float m_Scale[2] = {1.0f, 1.0f};
    float m_Offset[2] = {0.0f, 0.0f};
    int m_IsIdentity = 1;
    int m_TexGenMode = 0;
    int m_DefaultTextureName = -1;
};

// Seams to the layers above. The built-in default texture of a dimension (0
// when the texture layer registered none).
typedef TextureID (*DefaultTextureIDFunc)(int dimension);
void SetDefaultTextureIDFunc(DefaultTextureIDFunc func);
TextureID GetDefaultTextureID(int dimension);
// Whether the back end samples 3D textures in fixed-function combiners.
void SetCombinerSupports3DTextures(bool supported);
} // namespace Tintforge
