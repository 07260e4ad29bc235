#include "Runtime/GfxDevice/TexEnv.h"

#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

namespace Tintforge
{
namespace
{
TextureID NoDefaultTexture(int)
{
    return 0;
}

DefaultTextureIDFunc& DefaultTextureFunc()
{
    static DefaultTextureIDFunc func = &NoDefaultTexture;
    return func;
}

bool& Combiner3DSupport()
{
    static bool supported = true;
    return supported;
}

int InternOrNone(const std::string& text)
{
    if (text.empty())
        return -1;
    FastPropertyName name;
    name.Init(text.c_str());
    return name.index;
}

bool IsBuiltinTexEnvID(int id)
{
    FastPropertyName name;
    name.index = id;
    return name.IsBuiltinTexEnv();
}
} // namespace

void SetDefaultTextureIDFunc(DefaultTextureIDFunc func)
{
    DefaultTextureFunc() = func != nullptr ? func : &NoDefaultTexture;
}

TextureID GetDefaultTextureID(int dimension)
{
    return DefaultTextureFunc()(dimension);
}

void SetCombinerSupports3DTextures(bool supported)
{
    Combiner3DSupport() = supported;
}

bool TexEnv::IsCombinerDimensionSupported(int dimension)
{
    return dimension != kTexDim3D || Combiner3DSupport();
}

TexEnv::TexEnv()
    : m_BoundDimension(kTexDimNone),
      m_DeclaredDimension(kTexDimAny)
{
}

TexEnv::TexEnv(const TexturePropertyDefault& parsed)
    : m_BoundDimension(parsed.dimension),
      m_DeclaredDimension(parsed.dimension)
{
    FastPropertyName defaultName;
    defaultName.Init(parsed.defaultTextureName.c_str());
    m_DefaultTextureName = defaultName.index;
    m_MatrixName = InternOrNone(parsed.matrixName);
    m_IsIdentity = parsed.matrixName.empty() ? 1 : 0;
    m_TexGenMode = parsed.texGenMode;
}

TexEnv::TexEnv(const TexEnv& other)
    : m_BoundDimension(other.m_BoundDimension),
      m_DeclaredDimension(other.m_DeclaredDimension),
      m_AssignedTextureID(other.m_AssignedTextureID),
      m_EffectiveTextureID(other.m_EffectiveTextureID),
      m_UVScale{other.m_UVScale[0], other.m_UVScale[1]},
      m_MipBias(other.m_MipBias),
      m_Matrix(other.m_Matrix),
      m_MatrixName(other.m_MatrixName),
      m_Scale{other.m_Scale[0], other.m_Scale[1]},
      m_Offset{other.m_Offset[0], other.m_Offset[1]},
      m_IsIdentity(other.m_IsIdentity),
      m_TexGenMode(other.m_TexGenMode),
      m_DefaultTextureName(other.m_DefaultTextureName)
{
    if (other.m_Texture != nullptr)
        other.m_Texture->AddTexEnvUser(this);
}

TexEnv::~TexEnv()
{
    DetachFromTexture();
}

TextureID TexEnv::ResolveDefaultTextureID() const
{
    if (m_DefaultTextureName == -1)
        return 0;
    if (FastPropertyName::IsBuiltinID(m_DefaultTextureName))
    {
        // Only a built-in texture name stands for a device slot; a vector or
        // matrix name given as a default texture shows nothing.
        if (!IsBuiltinTexEnvID(m_DefaultTextureName))
            return 0;
        FastPropertyName name;
        name.index = m_DefaultTextureName;
        return GetBuiltinShaderParamValues()
            .GetTexEnvParam(BuiltinShaderTexEnvParam(name.BuiltinIndex()))
            .GetEffectiveTextureID();
    }
    const ShaderPropertySheet* globalSheet = GetGlobalShaderPropertySheet();
    if (globalSheet == nullptr)
        return 0;
    const TexEnv* global = globalSheet->FindTexEnv(m_DefaultTextureName);
    return global != nullptr ? global->GetEffectiveTextureID() : 0;
}

void TexEnv::SetTexture(TextureID id, int dimension, TexEnvTexture* texture, float* linkedST)
{
    m_LinkedST = linkedST;
    m_AssignedTextureID = id;
    m_EffectiveTextureID = id != 0 ? id : ResolveDefaultTextureID();
    m_BoundDimension = dimension;
    m_UVScale[0] = 1.0f;
    m_UVScale[1] = 1.0f;
    m_MipBias = 0.0f;
    if (texture == nullptr)
        return;
    m_UVScale[0] = texture->GetUVScaleX();
    m_UVScale[1] = texture->GetUVScaleY();
    m_MipBias = texture->GetMipBias();
    if (m_Texture != texture)
    {
        DetachFromTexture();
        texture->AddTexEnvUser(this);
    }
    const int textureDimension = texture->GetDimension();
    if (m_DeclaredDimension != kTexDimAny && textureDimension != m_DeclaredDimension)
        ErrorString(FormatString("Error assigning %s texture to %s texture property: Dimensions must match",
                                 TextureDimensionName(textureDimension), TextureDimensionName(m_DeclaredDimension)));
}

void TexEnv::SetTextureIDWithUVScale(TextureID id, float uvScaleX, float uvScaleY)
{
    m_EffectiveTextureID = id;
    m_MipBias = 0.0f;
    DetachFromTexture();
    m_UVScale[0] = uvScaleX;
    m_UVScale[1] = uvScaleY;
    m_LinkedST = nullptr;
}

void TexEnv::SetTextureAndTexelSize(TexEnvTexture* texture, float* texelSizeOut, int builtinVectorIndex)
{
    if (texture == nullptr)
    {
        SetTexture(0, kTexDimNone, nullptr, nullptr);
        return;
    }
    SetTexture(texture->GetUnscaledTextureID(), texture->GetDimension(), texture, nullptr);
    const float texelSize[4] = {texture->GetTexelSizeX(), texture->GetTexelSizeY(), float(texture->GetGLWidth()),
                                float(texture->GetGLHeight())};
    if (texelSizeOut != nullptr)
        for (int i = 0; i < 4; ++i)
            texelSizeOut[i] = texelSize[i];
    if (builtinVectorIndex != -1)
    {
        GetBuiltinShaderParamValues().SetVectorParam(BuiltinShaderVectorParam(builtinVectorIndex),
                                                     Vector4f(texelSize[0], texelSize[1], texelSize[2], texelSize[3]));
    }
}

void TexEnv::SetMatrixPair(float* pair, int elementX, int elementY, float x, float y, float neutral)
{
    // A value within 1e-6 of neutral snaps to it and leaves the identity mark alone.
    if (std::fabs(x - neutral) < 1e-6f && std::fabs(y - neutral) < 1e-6f)
        x = y = neutral;
    else
        m_IsIdentity = 0;
    pair[0] = x;
    pair[1] = y;
    m_Matrix[elementX] = x;
    m_Matrix[elementY] = y;
}

void TexEnv::SetScale(float x, float y)
{
    SetMatrixPair(m_Scale, 0, 5, x, y, 1.0f);
}

void TexEnv::SetOffset(float x, float y)
{
    SetMatrixPair(m_Offset, 12, 13, x, y, 0.0f);
}

void TexEnv::SetScaleOffsetComponent(int component, float value)
{
    m_IsIdentity = 0;
    switch (component)
    {
    case 0:
        m_Scale[0] = value;
        break;
    case 1:
        m_Scale[1] = value;
        break;
    case 2:
        m_Offset[0] = value;
        break;
    case 3:
        m_Offset[1] = value;
        break;
    default:
        return;
    }
    m_Matrix[0] = m_Scale[0];
    m_Matrix[5] = m_Scale[1];
    m_Matrix[12] = m_Offset[0];
    m_Matrix[13] = m_Offset[1];
}

void TexEnv::SetMatrix(const float matrix[16])
{
    m_MatrixName = -1;
    m_Matrix.CopyFrom(matrix);
    m_IsIdentity = 0;
}

void TexEnv::MarkOwnerChanged()
{
    if (m_OwnerSheet != nullptr && m_OwnerSheet->GetOwner() != nullptr)
        m_OwnerSheet->GetOwner()->OnPropertySheetChanged();
}

void TexEnv::SetMipBias(float bias)
{
    m_MipBias = bias;
    MarkOwnerChanged();
}

void TexEnv::SetUVScale(float x, float y)
{
    m_UVScale[0] = x;
    m_UVScale[1] = y;
    if (m_LinkedST != nullptr)
    {
        m_LinkedST[0] = m_Scale[0] * x;
        m_LinkedST[1] = m_Scale[1] * y;
        m_LinkedST[2] = m_Offset[0];
        m_LinkedST[3] = m_Offset[1];
    }
    MarkOwnerChanged();
}

void TexEnv::DetachFromTexture()
{
    if (m_Texture != nullptr)
        m_Texture->RemoveTexEnvUser(this, m_TextureIndex);
}

void TexEnv::ForgetDestroyedTexture()
{
    m_Texture = nullptr;
    m_TextureIndex = 0;
    SetTexture(0, kTexDimNone, nullptr, m_LinkedST);
    SetUVScale(1.0f, 1.0f);
}

void TexEnv::PrepareTexture()
{
    if (m_EffectiveTextureID == 0)
    {
        m_EffectiveTextureID = GetDefaultTextureID(m_DeclaredDimension);
        if (m_BoundDimension == kTexDimNone || m_BoundDimension == kTexDimAny)
            m_BoundDimension = kTexDim2D;
    }
}

void TexEnv::PrepareMatrix(int matrixNameOverride, const ShaderPropertySheet* sheet, Matrix4x4f& matrix,
                           bool& identity) const
{
    const int blockName = matrixNameOverride != -1 ? matrixNameOverride : m_MatrixName;
    if (blockName == -1)
    {
        matrix = m_Matrix;
        identity = m_IsIdentity != 0;
    }
    else
    {
        // A block is at least 16 floats here: shorter ones fall through to
        // the global sheet or the identity.
        const ShaderPropertySheet* from = sheet != nullptr ? sheet : GetGlobalShaderPropertySheet();
        uint32_t length = 0;
        PropertySource source;
        if (from != nullptr)
            matrix.CopyFrom(from->FindFloatBlockWithSource(blockName, 16, &length, &source));
        else
            matrix.SetIdentity();
        identity = false;
    }
    if (m_UVScale[0] != 1.0f || m_UVScale[1] != 1.0f)
    {
        for (int i = 0; i < 16; i += 4)
        {
            matrix[i] *= m_UVScale[0];
            matrix[i + 1] *= m_UVScale[1];
        }
        identity = false;
    }
}

void TexEnv::PrepareData(int nameID, int matrixNameOverride, const ShaderPropertySheet* sheet,
                         TextureBindingRecord* out)
{
    *out = TextureBindingRecord();
    out->matrix.SetZero();
    PrepareTexture();
    out->textureID = m_EffectiveTextureID;
    out->nameID = nameID;
    out->mipBias = m_MipBias;
    out->flags = TextureBindingRecord::PackFlags(m_BoundDimension, m_TexGenMode, false);
    bool identity = false;
    PrepareMatrix(matrixNameOverride, sheet, out->matrix, identity);
    if (identity)
        out->flags |= 0x100;
}
} // namespace Tintforge
