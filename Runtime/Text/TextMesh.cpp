/*
 * Turns a component's text and layout settings into vertices, and looks up the built-in font. The
 * setters store a changed value and call ApplyToMesh, which resolves the font, asks
 * TextMeshGenerator for a layout, scales and places it, and copies it into the component's own
 * Mesh. GetMesh creates that Mesh on first use; ApplyToMesh and SetupMeshRenderer hand it to a
 * MeshRenderer on the same game object. Fields written directly, such as m_Color or m_Anchor, show
 * up only after the next ApplyToMesh.
 */
#include "Runtime/Text/TextMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Geometry/DynamicVBO.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontEnvironment.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Text/UTF16String.h"

IMPLEMENT_CLASS(TextMesh)
IMPLEMENT_OBJECT_SERIALIZE(TextMesh)

namespace
{
// Lets a MeshRenderer that arrives after this component still receive the mesh.
void OnDidAddComponent(Object* receiver, int, MessageArgument&)
{
    static_cast<TextMesh*>(receiver)->SetupMeshRenderer();
}

// Holds the last successful lookup. A failed one stores nothing, so the next call searches all
// fonts again.
PPtr<Font> gBuiltinFont;
} // namespace

Font* FontEnvironment::GetBuiltinFont()
{
    if (Font* font = gBuiltinFont.Resolve())
        return font;
    std::vector<Object*> fonts;
    Object::FindObjectsOfClass(ClassID(Font), &fonts, true);
    for (Object* object : fonts)
        if (std::strcmp(object->GetName(), "Arial.ttf") == 0)
        {
            gBuiltinFont = static_cast<Font*>(object);
            return static_cast<Font*>(object);
        }
    return nullptr;
}

Font* GetBuiltinFont()
{
    return GetFontEnvironment().GetBuiltinFont();
}

// ApplyToMesh goes through the layout cache, so an unchanged key gets its existing layout back. A
// caller that needs fresh layouts has to drop the old entries first, with TextMeshGenerator's
// Flush or ForgetFont.
void FontEnvironment::RefreshAllTextMeshes()
{
    std::vector<Object*> meshes;
    Object::FindObjectsOfClass(ClassID(TextMesh), &meshes, false);
    for (Object* object : meshes)
        static_cast<TextMesh*>(object)->ApplyToMesh();
}

TextMesh::TextMesh(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode)
{
}

TextMesh::~TextMesh()
{
    if (m_Mesh != nullptr)
    {
        DeleteObjectNow(m_Mesh);
        m_Mesh = nullptr;
    }
}

void TextMesh::InitializeClass()
{
    RegisterMessageHandler(ClassID(TextMesh), kOnDidAddComponent, OnDidAddComponent, 0);
}

// Text, font, font size, style, colour and rich text keep their values, and the mesh is not
// rebuilt here.
void TextMesh::Reset()
{
    m_OffsetZ = 0.0f;
    m_Alignment = 0;
    m_Anchor = 0;
    m_CharacterSize = 1.0f;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
}

void TextMesh::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActive())
    {
        // ApplyToMesh returns early without a font; in that case this call is what gives the
        // renderer its mesh.
        SetupMeshRenderer();
        ApplyToMesh();
    }
}

Font* TextMesh::GetFont() const
{
    if (Font* font = m_Font.Resolve())
        return font;
    return GetBuiltinFont();
}

void TextMesh::SetFont(const PPtr<Font>& font)
{
    if (font.GetInstanceID() == m_Font.GetInstanceID())
        return;
    m_Font = font;
    ApplyToMesh();
}

void TextMesh::SetText(const std::string& text)
{
    if (text == m_Text)
        return;
    m_Text = text;
    ApplyToMesh();
}

void TextMesh::SetFontSize(int size)
{
    if (size == m_FontSize)
        return;
    m_FontSize = size;
    ApplyToMesh();
}

void TextMesh::SetRichText(bool richText)
{
    if (richText == m_RichText)
        return;
    m_RichText = richText;
    ApplyToMesh();
}

void TextMesh::SetCharacterSize(float size)
{
    if (size == m_CharacterSize)
        return;
    m_CharacterSize = size;
    ApplyToMesh();
}

Mesh* TextMesh::GetMesh()
{
    if (m_Mesh == nullptr)
    {
        m_Mesh =
            static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        m_Mesh->Reset();
        m_Mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        // The mesh can be rebuilt from the component's fields, so it need not be saved itself.
        m_Mesh->SetHideFlags(kHideAndDontSave);
    }
    return m_Mesh;
}

void TextMesh::SetupMeshRenderer()
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    if (Component* renderer = go->QueryComponentExactClass(ClassID(MeshRenderer)))
        static_cast<MeshRenderer*>(renderer)->SetSharedMesh(PPtr<Mesh>(GetMesh()));
}

void TextMesh::ApplyToMesh()
{
    Mesh* mesh = GetMesh();
    Font* font = GetFont();
    if (font == nullptr)
        return; // no font at all: the mesh keeps its last contents
    UTF16String text(m_Text);
    TextMeshGenerator* generator = TextMeshGenerator::Get(text, font, m_Anchor, m_Alignment, m_RichText, false, m_Color,
                                                          m_FontSize, 0.0f, m_TabSize, m_LineSpacing, m_FontStyle);
    if (generator == nullptr)
        return;
    // Counts each layout that gets applied, including one answered from the cache.
    m_RebuildCount++;
    const float w = generator->GetBounds().width;
    const float h = generator->GetBounds().height;
    // The negative width and doubled height make the rectangle formula place the block around the
    // component's origin. For anchor 4, w = 40 and h = 10, x is -40 / 2 = -20 and y is (0 + 20 -
    // 10) / 2 = 5. After the y flip below, the lines run from 5 down to -5, times s. With
    // alignment 1 the next step adds 20 to x, giving 0, which suits lines already centred on x 0.
    Vector2f offset = TextMeshGenerator::GetRawTextOffset(*generator, Rectf(0.0f, 0.0f, -w, 2.0f * h));
    // The layout centres or right-aligns lines on x 0; this moves the box back
    // to start at 0 so the anchor alone places it.
    if (m_Alignment == 1)
        offset.x += w / 2.0f;
    else if (m_Alignment == 2)
        offset.x += w;
    const float s = m_CharacterSize * font->m_PixelScale;

    Matrix4x4f matrix;
    // The offset is in layout units and is scaled by s, while m_OffsetZ is used as it stands. The
    // negative y scale turns the layout's downward y into upward y.
    matrix.SetTranslate(Vector3f(offset.x * s, offset.y * s, m_OffsetZ));
    matrix.Scale(Vector3f(s, -s, s));

    const TextMeshData& data = generator->GetMesh();
    const size_t count = data.vertices.size();
    std::vector<Vector3f> positions(count);
    std::vector<Vector2f> uvs(count);
    std::vector<ColorRGBAf> colors(count);
    // The y flip swaps the low and high edges, so the box is grown from transformed corners
    // instead of carrying over min and max.
    MinMaxBox box = MinMaxBox::Empty();
    for (size_t i = 0; i < count; i++)
    {
        const TextMeshVertex& v = data.vertices[i];
        positions[i] = matrix.MultiplyPoint3(v.position);
        uvs[i] = v.uv0;
        colors[i] = ColorRGBAf(v.color.r / 255.0f, v.color.g / 255.0f, v.color.b / 255.0f, v.color.a / 255.0f);
    }
    // The layout's box, moved into the component's space corner by corner.
    if (count != 0)
        for (int corner = 0; corner < 8; corner++)
        {
            const Vector3f p((corner & 1) ? data.boundsMax.x : data.boundsMin.x,
                             (corner & 2) ? data.boundsMax.y : data.boundsMin.y,
                             (corner & 4) ? data.boundsMax.z : data.boundsMin.z);
            box.Encapsulate(matrix.MultiplyPoint3(p));
        }

    // One vertex layout for all three channels: each set below then writes in place.
    mesh->Clear(true);
    mesh->SetVertexCountAndChannels(uint32_t(count), kChannelMaskVertex | kChannelMaskColor | kChannelMaskTexCoord0);
    mesh->SetVertices(positions.data(), uint32_t(count));
    mesh->SetColors(colors.data(), uint32_t(count));
    mesh->SetUv(0, uvs.data(), uint32_t(count));
    // At least one submesh is kept even if the layout has no materials.
    mesh->SetSubMeshCount(uint32_t(std::max<size_t>(data.subMeshes.size(), 1)), false);
    for (size_t i = 0; i < data.subMeshes.size(); i++)
        mesh->SetSubMeshIndices(data.subMeshes[i].data(), uint32_t(data.subMeshes[i].size()), uint32_t(i),
                                kPrimitiveTriangles, kSubMeshIndices16);
    // With no vertices, box is still the Empty() one, which must not become the mesh's bounds; the
    // default AABB is set instead.
    AABB bounds;
    if (count != 0)
        bounds.SetMinMax(box.min, box.max);
    mesh->SetBounds(bounds);

    GameObject* go = GetGameObjectPtr();
    if (go != nullptr)
        if (Component* renderer = go->QueryComponentExactClass(ClassID(MeshRenderer)))
            static_cast<MeshRenderer*>(renderer)->SetSharedMesh(PPtr<Mesh>(mesh));
}
