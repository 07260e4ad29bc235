/*
 * Draws a texture, or a part of it chosen by a UV rectangle, as one quad over the rect transform.
 * The setters dirty just what their value affects, and OnFillVBO later rebuilds the quad from the
 * texture size, UV rectangle, pivot and rect. SetNativeSize uses the same rounded size to fit the
 * rect to the texture.
 */
#include "ScriptAPI/UI/RawImage.h"

#include "ScriptAPI/Mathf.h"
#include "ScriptAPI/SerializationAttributes.h"

namespace SR = ScriptRuntime;
using ScriptRuntime::Ref;

namespace OrvexEngine
{
namespace UI
{
using EventSystems::IsAlive;

void RawImage::ScriptConstructor()
{
    m_UVRect = Rect(0.0f, 0.0f, 1.0f, 1.0f);
}

void RawImage::set_texture(Ref<Texture> value)
{
    // A missing and a destroyed texture count as equal, so swapping one for the other dirties
    // nothing.
    if (IsAlive(m_Texture) ? m_Texture->Equals(value) : !IsAlive(value))
        return;
    m_Texture = std::move(value);
    // The texture's size shapes the quad, so the vertices are stale along with the material.
    SetVerticesDirty();
    SetMaterialDirty();
}

void RawImage::set_uvRect(Rect value)
{
    if (m_UVRect == value)
        return;
    m_UVRect = value;
    // UVs live in the vertices; the material stays valid.
    SetVerticesDirty();
}

Ref<Texture> RawImage::get_mainTexture()
{
    return IsAlive(m_Texture) ? m_Texture : Ref<Texture>(WhiteTexture());
}

void RawImage::SetNativeSize()
{
    Ref<Texture> texture = get_mainTexture();
    if (!IsAlive(texture))
        return;
    // The size of the visible part: a 256 wide texture with a UV width of 0.5 gives 128.
    const int32_t w = Mathf::RoundToInt(static_cast<float>(texture->get_width()) * m_UVRect.get_width());
    const int32_t h = Mathf::RoundToInt(static_cast<float>(texture->get_height()) * m_UVRect.get_height());
    Ref<RectTransform> rect = get_rectTransform();
    // With both anchors at one point, sizeDelta is the size itself and not an offset from the
    // parent's.
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(Vector2(static_cast<float>(w), static_cast<float>(h)));
}

void RawImage::OnFillVBO(Ref<VertexList> vbo)
{
    Ref<Texture> texture = get_mainTexture();
    if (!IsAlive(texture))
        return;
    const int32_t w = Mathf::RoundToInt(static_cast<float>(texture->get_width()) * m_UVRect.get_width());
    const int32_t h = Mathf::RoundToInt(static_cast<float>(texture->get_height()) * m_UVRect.get_height());
    // A size that rounds to 0 would give 0 / 0: such a texture draws nothing.
    if (w == 0 || h == 0)
    {
        vbo->Clear();
        return;
    }
    // Odd sizes are rounded up to even, 101 to 102, while 100 stays.
    const int32_t paddedW = (w & 1) == 0 ? w : w + 1;
    const int32_t paddedH = (h & 1) == 0 ? h : h + 1;
    Ref<RectTransform> rectTransform = get_rectTransform();
    const Vector2 pivot = rectTransform->get_pivot();
    const Rect r = rectTransform->get_rect();
    const float x0 = (0.0f - pivot.x) * r.get_width();
    const float y0 = (0.0f - pivot.y) * r.get_height();
    // The quad stops short of the rect by the padding. For w = 101, a rect 102 wide and pivot 0.5,
    // x runs from -51 to (101 / 102 - 0.5) * 102 = 50, leaving one unit free.
    const float x1 = (static_cast<float>(w) / static_cast<float>(paddedW) - pivot.x) * r.get_width();
    const float y1 = (static_cast<float>(h) / static_cast<float>(paddedH) - pivot.y) * r.get_height();

    vbo->Clear();
    UIVertex vertex = ColoredVertex();
    // Runs bottom left, top left, top right, bottom right; each row pairs a position with its UV,
    // so they must be reordered together.
    const float corners[4][4] = {{x0, y0, m_UVRect.get_xMin(), m_UVRect.get_yMin()},
                                 {x0, y1, m_UVRect.get_xMin(), m_UVRect.get_yMax()},
                                 {x1, y1, m_UVRect.get_xMax(), m_UVRect.get_yMax()},
                                 {x1, y0, m_UVRect.get_xMax(), m_UVRect.get_yMin()}};
    for (const auto& c : corners)
    {
        vertex.position = Vector3(c[0], c[1], 0.0f);
        vertex.uv0 = Vector2(c[2], c[3]);
        vbo->Add(vertex);
    }
}
} // namespace UI
} // namespace OrvexEngine

namespace UIR = OrvexEngine::UI;

ORVEX_SCRIPT_CLASS(UIR::RawImage, "OrvexEngine.dll", "OrvexEngine.UI", "RawImage")
{
    const std::initializer_list<SR::ClassGetter> stored = {&OrvexEngine::SerializeField::StaticClass};
    c.Field("m_Texture", &UIR::RawImage::m_Texture, SR::FieldAttr::Private, stored);
    // Belongs to the m_Texture entry just above, so values saved as m_Tex still load.
    c.FormerlySerializedAs("m_Tex");
    c.Field("m_UVRect", &UIR::RawImage::m_UVRect, SR::FieldAttr::Private, stored);
    c.Constructor(&UIR::RawImage::ScriptConstructor);
    c.Method<&UIR::RawImage::get_texture>("get_texture");
    c.Method<&UIR::RawImage::set_texture>("set_texture");
    c.Method<&UIR::RawImage::get_uvRect>("get_uvRect");
    c.Method<&UIR::RawImage::set_uvRect>("set_uvRect");
}
