/*
 * Lays out a string with a font, draws it over the camera's picture and reports the rectangle it
 * covers. Drawing and the rectangle use the same font, generator and view matrix, so a hit test
 * agrees with the picture. Drawing resolves the font and material, gets a generator, computes the
 * matrices, then uploads the mesh for each usable material pass. A built-in font shared by all
 * texts fills in what a text lacks.
 */
#include "Runtime/Text/GUI/GUIText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RenderingUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Text/UTF16String.h"

IMPLEMENT_CLASS(GUIText)
IMPLEMENT_OBJECT_SERIALIZE(GUIText)

namespace
{
// The built-in font as the default of every GUI text; loaded once it exists.
PPtr<Font> gDefaultFont;
bool gDefaultFontLoaded = false;

float RoundPixel(float v)
{
    // Halves go up: 2.5 becomes 3 and -2.5 becomes -2.
    return std::floor(v + 0.5f);
}

// Position, colour and first texture coordinate: the layout's vertex format.
constexpr uint32_t kTextChannels = 13;

void DrawGeneratorMesh(const TextMeshData& mesh, const VertexChannelBindings& channels)
{
    // The submeshes index one shared vertex array, so their indices are joined unchanged into a
    // single chunk and drawn with one call.
    size_t indexCount = 0;
    for (const std::vector<uint16_t>& indices : mesh.subMeshes)
        indexCount += indices.size();
    if (mesh.vertices.empty() || indexCount == 0)
        return;
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!vbo.GetChunk(kTextChannels, uint32_t(mesh.vertices.size()), uint32_t(indexCount), kDrawIndexedTriangles,
                      &vertices, &indices))
        return;
    // This is a raw copy, so TextMeshVertex has to match the format chosen by kTextChannels byte
    // for byte.
    std::memcpy(vertices, mesh.vertices.data(), mesh.vertices.size() * sizeof(TextMeshVertex));
    uint16_t* out = static_cast<uint16_t*>(indices);
    for (const std::vector<uint16_t>& subMesh : mesh.subMeshes)
        out = std::copy(subMesh.begin(), subMesh.end(), out);
    vbo.ReleaseChunk(uint32_t(mesh.vertices.size()), uint32_t(indexCount));
    vbo.DrawChunk(channels);
}
} // namespace

GUIText::GUIText(MemLabelId label, ObjectCreationMode mode)
    : GUIElement(label, mode)
{
}

GUIText::~GUIText() = default;

void GUIText::Reset()
{
    // The text, font, material, size, style, colour and rich text flag are not among the fields
    // set here.
    Super::Reset();
    m_Anchor = 0;
    m_Alignment = 0;
    m_PixelOffset = Vector2f(0, 0);
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelCorrect = true;
}

bool GUIText::GetFontAndMaterial(Font*& font, Orvex::Material*& material)
{
    // A text's own material wins over its font's default one; the shared fallback is looked up
    // only if either is still missing.
    font = m_Font.Resolve();
    material = m_Material.Resolve();
    if (font != nullptr && material == nullptr)
        material = font->m_DefaultMaterial.Resolve();
    if (font != nullptr && material != nullptr)
        return true;

    // Resolved on each call that needs it, so the built-in font is fetched again if the pointer no
    // longer leads to an object.
    Font* fallback = gDefaultFont.Resolve();
    if (fallback == nullptr || !gDefaultFontLoaded)
    {
        fallback = GetBuiltinFont();
        if (fallback == nullptr)
        {
            LogString("Couldn't load default font!");
            return false;
        }
        gDefaultFont = fallback;
        gDefaultFontLoaded = true;
        if (fallback->m_DefaultMaterial.Resolve() == nullptr)
        {
            LogString("Couldn't load default font material!");
            return false;
        }
    }
    // Font and material are filled in separately, so a text can keep its own font and borrow the
    // fallback's material. The result depends on the font alone, which is why Draw tests the
    // material itself.
    if (font == nullptr)
        font = fallback;
    if (material == nullptr)
        material = fallback->m_DefaultMaterial.Resolve();
    return font != nullptr;
}

TextMeshGenerator* GUIText::GetGenerator(Font* font)
{
    // The current fields are passed on each call, so the setters need not announce a change.
    UTF16String text(m_Text);
    return TextMeshGenerator::Get(text, font, m_Anchor, m_Alignment, m_RichText, m_PixelCorrect, m_Color, m_FontSize,
                                  0.0f, m_TabSize, m_LineSpacing, m_FontStyle);
}

Vector2f GUIText::GetDrawOffset(const TextMeshGenerator& generator)
{
    const float w = generator.GetBounds().width;
    const float h = generator.GetBounds().height;
    Vector2f offset = TextMeshGenerator::GetRawTextOffset(generator, Rectf(0.0f, 0.0f, -w, 2.0f * h));
    // Alignment 1 adds half the width and 2 all of it. A width of 25 gives 13 when pixel-correct,
    // where 12.5 would put the glyphs between pixels.
    if (m_Alignment == 1)
        offset.x += m_PixelCorrect ? RoundPixel(w / 2.0f) : w / 2.0f;
    else if (m_Alignment == 2)
        offset.x += w;
    return offset;
}

Vector2f GUIText::GetViewportScale(const Font& font)
{
    const Vector3f scale = GetTransform().GetLossyScale();
    // The y factor has the opposite sign, which turns the layout's downward y into the viewport's
    // upward one. A scale of 1 with a pixel scale of 2 gives 0.1 and -0.1.
    return Vector2f(scale.x * font.m_PixelScale * 0.05f, scale.y * font.m_PixelScale * -0.05f);
}

bool GUIText::GetDrawMatrices(const Rectf& r, Matrix4x4f& view, Matrix4x4f& projection)
{
    Font* font = nullptr;
    Orvex::Material* material = nullptr;
    if (m_Text.empty() || !GetFontAndMaterial(font, material))
        return false;
    TextMeshGenerator* generator = GetGenerator(font);
    if (generator == nullptr)
        return false;
    const Vector2f offset = GetDrawOffset(*generator);
    const Vector3f pos = GetTransform().GetPosition();
    Matrix4x4f step;
    if (m_PixelCorrect)
    {
        LoadPixelOrthoMatrix(Rectf(0.0f, 0.0f, r.width, r.height), projection);
        // Rounded after the pixel offset is added, so the text starts on a whole pixel: position
        // 0.5 in a width of 801 with no offset gives 400.5, then 401.
        const float x = RoundPixel(pos.x * r.width + m_PixelOffset.x);
        const float y = RoundPixel(pos.y * r.height + m_PixelOffset.y);
        view.SetTranslate(Vector3f(x, y, 0.0f));
        view.Scale(Vector3f(1.0f, -1.0f, 1.0f));
        step.SetTranslate(Vector3f(offset.x, -offset.y, 0.0f));
        view = view * step;
    }
    else
    {
        projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        const Vector2f k = GetViewportScale(*font);
        // The offset is in layout units, so it is multiplied by k before it joins the viewport
        // position.
        view.SetTranslate(Vector3f(pos.x + offset.x * k.x, pos.y - offset.y * k.y, 0.0f));
        view.Scale(Vector3f(k.x, k.y, 1.0f));
    }
    return true;
}

Rectf GUIText::GetScreenRect(const Rectf& cameraRect)
{
    // Taken from the drawing matrices and the layout's box, so the rectangle
    // is where the text is drawn in the camera rectangle, for every alignment.
    Matrix4x4f view, projection;
    if (!GetDrawMatrices(cameraRect, view, projection))
        return Rectf(0, 0, 0, 0);
    Font* font = nullptr;
    Orvex::Material* material = nullptr;
    // GetDrawMatrices has just succeeded with the same fields, so the font and generator are taken
    // again without checks.
    GetFontAndMaterial(font, material);
    const Rectf& b = GetGenerator(font)->GetBounds();
    Vector3f a = view.MultiplyPoint3(Vector3f(b.x, b.y, 0.0f));
    Vector3f c = view.MultiplyPoint3(Vector3f(b.x + b.width, b.y + b.height, 0.0f));
    // Viewport units run from 0 to 1 across the camera rectangle; multiplying by its size gives
    // the pixels that the other mode already has.
    if (!m_PixelCorrect)
    {
        a = Vector3f(a.x * cameraRect.width, a.y * cameraRect.height, 0.0f);
        c = Vector3f(c.x * cameraRect.width, c.y * cameraRect.height, 0.0f);
    }
    Rectf rect(a.x, a.y, c.x - a.x, c.y - a.y);
    // A negative x scale mirrors the text and leaves the two corners swapped.
    if (rect.width < 0.0f)
    {
        rect.x += rect.width;
        rect.width = -rect.width;
    }
    // The y flip swaps the corners: y 40 with height -20 becomes y 20 with height 20.
    // GUIElement::HitTest finds no point in a rectangle of negative size.
    if (rect.height < 0.0f)
    {
        rect.y += rect.height;
        rect.height = -rect.height;
    }
    return rect;
}

void GUIText::Draw(const Rectf& cameraRect)
{
    Font* font = nullptr;
    Orvex::Material* material = nullptr;
    // An empty string stops here before any font is looked up.
    if (m_Text.empty() || !GetFontAndMaterial(font, material) || material == nullptr)
        return;
    TextMeshGenerator* generator = GetGenerator(font);
    if (generator == nullptr || generator->GetMesh().subMeshes.empty())
        return;
    Matrix4x4f view, projection;
    if (!GetDrawMatrices(cameraRect, view, projection))
        return;
    GfxDevice& device = GetGfxDevice();
    // Declared ahead of the first matrix change so that its scope spans all three.
    SavedDeviceMatrices saved(device);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(Matrix4x4f());
    generator->MarkUsed();
    const int passes = material->GetPassCount();
    // A pass that yields no channels is skipped; the mesh is uploaded again for each one that
    // does.
    for (int pass = 0; pass < passes; pass++)
        if (const VertexChannelBindings* channels = material->SetPass(pass, 0))
            DrawGeneratorMesh(generator->GetMesh(), *channels);
}
