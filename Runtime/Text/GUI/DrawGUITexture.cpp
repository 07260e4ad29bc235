/*
 * Turns a screen rectangle, a texture and four border widths into indexed triangles in the shared
 * dynamic vertex buffer, then draws them once per material pass. The draw call reserves a chunk,
 * has the geometry builder fill it, releases it, binds the texture to the material and only then
 * sets passes and draws. The geometry builder touches no device state, so it can run on plain
 * arrays. A lazily made material is kept in a file-wide pointer and stands in when the caller
 * gives none. Binding writes into the material itself, so a caller's material keeps the texture
 * and UV scale afterwards.
 */
#include "Runtime/Text/GUI/DrawGUITexture.h"

#include <cstring>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Filled on the first successful GetGUITextureMaterial call; a failed shader lookup leaves it
// empty, so the next call tries again.
PPtr<Orvex::Material> gGUITextureMaterial;

// Position, colour and first texture coordinate.
constexpr uint32_t kGUITextureChannels = 13;

// Truncation for v >= 0, v - 0.99999994 truncated otherwise.
float SnapFloor(float v)
{
    // The cast truncates toward zero, so negatives are first moved down by almost one: -0.3
    // becomes about -1.3 and gives -1, where plain truncation would give 0. The value must fit an
    // int.
    return v >= 0.0f ? float(int(v)) : float(int(v - 0.99999994f));
}

// Rounds to the nearest whole pixel, halves upward for positive values: 10.4 gives 10, 10.5 gives
// 11, -1.3 gives -1.
float SnapToPixel(float v)
{
    return SnapFloor(v + 0.5f);
}

// The built-in resource, through the source the player backs with its
// built-in resource manager.
Shader* FindGUITextureShader()
{
    BuiltinShaderSource source = GetBuiltinShaderSource();
    return source != nullptr ? source("Internal-GUITexture.shader") : nullptr;
}
} // namespace

Orvex::Material* GetGUITextureMaterial()
{
    if (Orvex::Material* material = gGUITextureMaterial.Resolve())
        return material;
    Shader* shader = FindGUITextureShader();
    if (shader == nullptr)
        return nullptr;
    Orvex::Material* material = Orvex::Material::CreateMaterial(shader, kHideAndDontSave);
    gGUITextureMaterial = material;
    return material;
}

int BuildGUITextureGeometry(const Rectf& rect, int tw, int th, const Rectf& source, int left, int right, int top,
                            int bottom, ColorRGBA32 color, GUITextureVertex* vertices, uint16_t* indices,
                            int& indexCount)
{
    // Edges are snapped, not the size: x 10.4 with width 5.2 spans 10 to 16, and a neighbour
    // starting at 15.6 also starts at 16, so no gap opens between them.
    const float x0 = SnapToPixel(rect.x), x1 = SnapToPixel(rect.x + rect.width);
    const float yt = SnapToPixel(rect.y), yb = SnapToPixel(rect.y + rect.height);
    const float ua = source.x, ub = source.x + source.width;
    const float va = source.y, vb = source.y + source.height;
    const bool plain = left == 0 && right == 0 && top == 0 && bottom == 0;
    const int columns = plain ? 2 : 4;

    float xs[4], us[4], ys[4], vs[4];
    if (plain)
    {
        xs[0] = x0, xs[1] = x1, us[0] = ua, us[1] = ub;
        // Row 0 lies at rect.y + rect.height and takes the lowest v, so v grows toward rect.y.
        ys[0] = yb, ys[1] = yt, vs[0] = va, vs[1] = vb;
    }
    else
    {
        // Borders are texture pixels drawn one to one: left 16 on a 64 texel wide texture moves x
        // by 16 and u by 0.25. The UV step divides by the full texture size, not the source
        // rectangle, so tw and th must not be zero here.
        xs[0] = x0, xs[1] = x0 + float(left), xs[2] = x1 - float(right), xs[3] = x1;
        us[0] = ua, us[1] = ua + float(left) / float(tw), us[2] = ub - float(right) / float(tw), us[3] = ub;
        ys[0] = yb, ys[1] = yb - float(bottom), ys[2] = yt + float(top), ys[3] = yt;
        vs[0] = va, vs[1] = va + float(bottom) / float(th), vs[2] = vb - float(top) / float(th), vs[3] = vb;
    }
    for (int row = 0; row < columns; row++)
        for (int column = 0; column < columns; column++)
        {
            GUITextureVertex& v = vertices[row * columns + column];
            v.position = Vector3f(xs[column], ys[row], 0.0f);
            v.color = color;
            v.uv = Vector2f(us[column], vs[row]);
        }
    indexCount = 0;
    for (int row = 0; row + 1 < columns; row++)
        for (int column = 0; column + 1 < columns; column++)
        {
            // Two triangles per cell, sharing the edge from k + c to k + 1. In the 4 by 4 grid,
            // row 1, column 2 has k = 6 and gives 6, 10, 7 and 7, 10, 11.
            const uint16_t k = uint16_t(row * columns + column);
            const uint16_t c = uint16_t(columns);
            const uint16_t cell[6] = {
                k, uint16_t(k + c), uint16_t(k + 1), uint16_t(k + 1), uint16_t(k + c), uint16_t(k + c + 1)};
            for (uint16_t index : cell)
                indices[indexCount++] = index;
        }
    return columns * columns;
}

void BindGUITexture(Orvex::Material& material, Texture& texture)
{
    static const FastPropertyName mainTex("_MainTex");
    if (material.GetProperties() == nullptr)
        material.BuildProperties();
    Tintforge::PropertySheet* sheet = material.GetProperties();
    if (sheet == nullptr)
        return;
    material.OnPropertySheetChanged();
    sheet->SetTexture(mainTex.index, &texture);
    const Tintforge::TexEnvEntry* entry = sheet->FindTexEnvEntry(mainTex.index);
    if (entry == nullptr || entry->scaleOffset == nullptr)
        return;
    float sx = texture.GetUVScaleX(), sy = texture.GetUVScaleY();
    const int tw = texture.GetDataWidth(), th = texture.GetDataHeight();
    if (texture.GetDimension() == kTexDim2D && (!IsPowerOfTwo(tw) || !IsPowerOfTwo(th)) && !texture.CanUseNPOTSize() &&
        texture.GetUsageMode() != 6)
    {
        // The device holds the texture padded to a larger size: sample only the image.
        const int shift = texture.HasMipMap() ? Texture::GetMasterTextureLimit() : 0;
        // Both sizes drop by the same mip shift, so the ratio is that of the level in use: 100
        // texels in a 128 wide device texture give 0.78125. A size shifted down to zero leaves the
        // scale alone.
        const int dw = texture.GetGLWidth() >> shift, dh = texture.GetGLHeight() >> shift;
        const float fx = dw >= 1 ? float(tw >> shift) / float(dw) : 1.0f;
        const float fy = dh >= 1 ? float(th >> shift) / float(dh) : 1.0f;
        sx *= fx;
        sy *= fy;
        entry->texEnv->SetTextureIDWithUVScale(texture.GetTextureID(), sx, sy);
    }
    entry->scaleOffset[0] = sx;
    entry->scaleOffset[1] = sy;
    entry->scaleOffset[2] = 0.0f;
    entry->scaleOffset[3] = 0.0f;
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder, int rightBorder,
                    int topBorder, int bottomBorder, ColorRGBA32 color, Orvex::Material* material)
{
    Orvex::Material* guiMaterial = GetGUITextureMaterial();
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    // Must stay the same test as in BuildGUITextureGeometry, since it sizes the chunk that
    // function fills without bounds checks.
    const bool plain = leftBorder == 0 && rightBorder == 0 && topBorder == 0 && bottomBorder == 0;
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertexMemory = nullptr;
    void* indexMemory = nullptr;
    if (!vbo.GetChunk(kGUITextureChannels, plain ? 4 : 16, plain ? 6 : 54, kDrawIndexedTriangles, &vertexMemory,
                      &indexMemory))
        return;
    int indexCount = 0;
    const int vertexCount = BuildGUITextureGeometry(screenRect, texture->GetDataWidth(), texture->GetDataHeight(),
                                                    sourceRect, leftBorder, rightBorder, topBorder, bottomBorder, color,
                                                    static_cast<GUITextureVertex*>(vertexMemory),
                                                    static_cast<uint16_t*>(indexMemory), indexCount);
    vbo.ReleaseChunk(uint32_t(vertexCount), uint32_t(indexCount));

    if (material == nullptr)
        material = guiMaterial;
    // The chunk is already released here, so leaving early just drops the geometry undrawn.
    if (material == nullptr)
        return; // no GUI texture shader in the built-in resources
    BindGUITexture(*material, *texture);
    const int passes = material->GetPassCount();
    // A pass for which SetPass returns null is skipped; the others reuse the same chunk.
    for (int pass = 0; pass < passes; pass++)
        if (const VertexChannelBindings* channels = material->SetPass(pass, 0))
            vbo.DrawChunk(*channels);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Orvex::Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0, 0, 1, 1), leftBorder, rightBorder, topBorder, bottomBorder, color,
                   material);
}
