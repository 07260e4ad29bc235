/*
 * Draws GUI pictures and text cut to the current clip rectangle, by way of a small alpha texture
 * and a matrix derived from that rectangle. The three material getters share one maker, which also
 * sets up the clip texture, so a draw that asks for its material needs no separate setup call. The
 * draws take no clip rectangle of their own, so SetGUIClipRect has to come before the ones it
 * should cut. The materials are held through PPtr globals, and one that no longer resolves is made
 * again on the next request.
 */
#include "Runtime/IMGUI/GUITexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Geometry/DynamicVBO.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RenderingUtility.h"
#include "Runtime/GfxDevice/TexturePropertyDefault.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/Serialization/NativeGUIStyle.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/GUI/DrawGUITexture.h"
#include "Runtime/Text/TextMeshGenerator.h"

namespace
{
PPtr<Orvex::Material> gBlitMaterial;
PPtr<Orvex::Material> gClipMaterial;
PPtr<Orvex::Material> gTextMaterial;
PPtr<Texture2D> gClipTexture;
// Kept beside the device's matrix so that GetGUIClipRect has an answer without a graphics device.
// The unit square holds until the first SetGUIClipRect and again after a reset.
Rectf gGUIClipRect(0.0f, 0.0f, 1.0f, 1.0f);

// Position, colour and first texture coordinate: what the text mesh holds.
constexpr uint32_t kGUITextChannels = 13;

// At 16 x 16, x and y from 1 to 14 give 255 while 0 and 15 give 0, so 14 of 16 texels per axis are
// opaque. GUIClipTextureMatrix relies on exactly this proportion.
void ClipTexturePixel(Texture2D*, uint8_t* pixel, int x, int y, int width, int height)
{
    *pixel = (x > 0 && x < width - 1 && y > 0 && y < height - 1) ? 255 : 0;
}

// Without resources the shader stays null and a material is still made from it. That material
// resolves on later calls, so the shader is not looked up again until ResetGUITextureResources
// clears the slot.
Orvex::Material* GUIMaterial(PPtr<Orvex::Material>& kept, const char* shaderName)
{
    if (Orvex::Material* material = kept.Resolve())
        return material;
    Shader* shader = nullptr;
    if (BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr())
        shader = static_cast<Shader*>(resources->GetResource(ClassID(Shader), shaderName));
    Orvex::Material* material = Orvex::Material::CreateMaterial(shader, kHideAndDontSave);
    kept = material;
    InitGUIClipTexture();
    return material;
}
} // namespace

Orvex::Material* GetGUIBlitMaterial()
{
    return GUIMaterial(gBlitMaterial, "Internal-GUITextureBlit.shader");
}

Orvex::Material* GetGUIClipMaterial()
{
    return GUIMaterial(gClipMaterial, "Internal-GUITextureClip.shader");
}

Orvex::Material* GetGUITextMaterial()
{
    return GUIMaterial(gTextMaterial, "Internal-GUITextureClipText.shader");
}

void InitGUIClipTexture()
{
    if (gClipTexture.Resolve() != nullptr)
        return;
    Texture2D* texture = CreateTextureFromCallback(16, 16, kTexFormatAlpha8, &ClipTexturePixel, false);
    if (texture == nullptr)
        return;
    // Nearest filtering keeps the cut hard, where linear filtering would blend the border's 0 into
    // the 255 beside it. Clamping makes points far outside the rectangle read the border instead
    // of wrapping round to the opaque inside.
    texture->SetFilterMode(kTexFilterNearest);
    texture->SetWrapMode(kTexWrapClamp);
    gClipTexture = texture;
    if (Tintforge::GlobalPropertySheet == nullptr)
        return;
    // Eye-linear coordinates are the GUI's local ones (the clip stack keeps the
    // view at identity; text moves by the view), which the matrix maps.
    static const FastPropertyName clipTextureName("_GUIClipTexture");
    Tintforge::TexturePropertyDefault slot;
    slot.matrixName = "_GUIClipTextureMatrix";
    slot.dimension = kTexDim2D;
    slot.texGenMode = kTexGenEyeLinear;
    // A slot that is already in the global sheet keeps its settings; only its texture is replaced
    // below.
    if (Tintforge::GlobalPropertySheet->FindTexEnv(clipTextureName.index) == nullptr)
        Tintforge::GlobalPropertySheet->SetTexEnvFromDefault(clipTextureName.index, slot);
    Tintforge::GlobalPropertySheet->SetTexture(clipTextureName.index, texture);
}

Texture2D* GetGUIClipTexture()
{
    return gClipTexture.Resolve();
}

// Scales the rectangle to 14/16 = 0.875 of the texture and shifts it by one texel, 1/16 = 0.0625.
// For x = 100 and width = 200, sx is 0.004375: x = 100 maps to 0.0625, x = 300 to 0.9375, and x =
// 99 to about 0.058, which lies in the transparent border.
Matrix4x4f GUIClipTextureMatrix(const Rectf& rect)
{
    Matrix4x4f matrix;
    matrix.SetZero();
    // The negated comparisons also catch a NaN size, which a test for <= 0 would let through to
    // the divisions.
    if (!(rect.width > 0.0f) || !(rect.height > 0.0f))
    {
        // Every point samples texel (0, 0), on the transparent border.
        matrix.Get(2, 3) = 1.0f;
        matrix.Get(3, 3) = 1.0f;
        return matrix;
    }
    const float sx = 0.875f / rect.width;
    const float sy = 0.875f / rect.height;
    matrix.Get(0, 0) = sx;
    matrix.Get(0, 3) = 0.0625f - rect.x * sx;
    matrix.Get(1, 1) = sy;
    matrix.Get(1, 3) = 0.0625f - rect.y * sy;
    matrix.Get(2, 3) = 1.0f;
    matrix.Get(3, 3) = 1.0f;
    return matrix;
}

void SetGUIClipRect(const Rectf& rect)
{
    gGUIClipRect = rect;
    if (IsGfxDevice())
        GetGfxDevice().GetBuiltinParamValues().SetMatrixParam(kShaderMatGUIClipTextureMatrix,
                                                              GUIClipTextureMatrix(rect));
}

const Rectf& GetGUIClipRect()
{
    return gGUIClipRect;
}

void DrawGUIClippedTexture(const Rectf& rect, Texture* texture, const ColorRGBAf& color, int leftBorder,
                           int rightBorder, int topBorder, int bottomBorder)
{
    DrawGUITexture(rect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), leftBorder, rightBorder, topBorder, bottomBorder,
                   GUIColorToRGBA32(color), GetGUIClipMaterial());
}

// Sets tint and glyph texture on the shared text material, then draws the whole mesh once per
// material pass. Both values are written on each call because the previous text may have used
// another font or colour.
void DrawGUIStyleText(const GUIStyle& style, const Rectf& textRect, TextMeshGenerator& generator,
                      const ColorRGBAf& color)
{
    static const FastPropertyName colorName("_Color");
    static const FastPropertyName mainTexName("_MainTex");
    Font* font = IMGUI::GetCurrentFont(style);
    Orvex::Material* material = GetGUITextMaterial();
    if (material == nullptr || !IsGfxDevice())
        return;
    if (material->GetProperties() == nullptr)
        material->BuildProperties();
    Tintforge::PropertySheet* sheet = material->GetProperties();
    if (sheet == nullptr)
        return;
    material->OnPropertySheetChanged();
    const float tint[4] = {color.r, color.g, color.b, color.a};
    sheet->SetVector(colorName.index, tint);
    // The font's own texture comes first, then the main texture of its default material. When
    // neither is there, null is still set, so the glyphs of the font drawn before are not left
    // bound.
    Texture* glyphs = font != nullptr ? font->m_Texture.Resolve() : nullptr;
    if (glyphs == nullptr && font != nullptr)
        if (Orvex::Material* fontMaterial = font->m_DefaultMaterial.Resolve())
            glyphs = dynamic_pptr_cast<Texture>(fontMaterial->GetTexture(mainTexName.index));
    sheet->SetTexture(mainTexName.index, glyphs);

    const TextMeshData& mesh = generator.GetMesh();
    // Comes before the test for an empty mesh, so a generator that has nothing to draw is marked
    // as well.
    generator.MarkUsed();
    size_t indexCount = 0;
    for (const std::vector<uint16_t>& subMesh : mesh.subMeshes)
        indexCount += subMesh.size();
    if (mesh.vertices.empty() || indexCount == 0)
        return;

    GfxDevice& device = GetGfxDevice();
    // The view matrix is changed below and not put back by hand; that rests on the lifetime of
    // this local.
    SavedDeviceMatrices saved(device);
    const Vector2f offset = TextMeshGenerator::GetRawTextOffset(generator, textRect);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(offset.x, offset.y, 0.0f));
    device.SetViewMatrix(view);
    DynamicVBO& vbo = device.GetDynamicVBO();
    const int passes = material->GetPassCount();
    for (int pass = 0; pass < passes; ++pass)
    {
        const VertexChannelBindings* channels = material->SetPass(pass, 0);
        if (channels == nullptr)
            continue;
        void* vertexMemory = nullptr;
        void* indexMemory = nullptr;
        if (!vbo.GetChunk(kGUITextChannels, uint32_t(mesh.vertices.size()), uint32_t(indexCount), kDrawIndexedTriangles,
                          &vertexMemory, &indexMemory))
            return;
        // A raw byte copy, so the layout of TextMeshVertex has to match the channels named in
        // kGUITextChannels.
        std::memcpy(vertexMemory, mesh.vertices.data(), mesh.vertices.size() * sizeof(TextMeshVertex));
        uint16_t* indices = static_cast<uint16_t*>(indexMemory);
        // The submeshes are joined without adding an offset, since their indices all refer to the
        // one vertex array copied above.
        for (const std::vector<uint16_t>& subMesh : mesh.subMeshes)
            indices = std::copy(subMesh.begin(), subMesh.end(), indices);
        vbo.ReleaseChunk(uint32_t(mesh.vertices.size()), uint32_t(indexCount));
        vbo.DrawChunk(*channels);
    }
}

void ResetGUITextureResources()
{
    // The objects are destroyed while the PPtrs still lead to them; clearing the PPtrs first would
    // lose the only references held here.
    for (PPtr<Orvex::Material>* kept : {&gBlitMaterial, &gClipMaterial, &gTextMaterial})
        if (Orvex::Material* material = kept->Resolve())
            DestroyObjectWithChecks(material);
    if (Texture2D* clip = gClipTexture.Resolve())
        DestroyObjectWithChecks(clip);
    gClipTexture = PPtr<Texture2D>();
    gBlitMaterial = PPtr<Orvex::Material>();
    gClipMaterial = PPtr<Orvex::Material>();
    gTextMaterial = PPtr<Orvex::Material>();
    gGUIClipRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
}
