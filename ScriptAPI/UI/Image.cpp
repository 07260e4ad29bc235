/*
 * Builds the vertices of a sprite drawn on a canvas and decides whether a screen point hits it.
 * Setters store a value and mark the graphic dirty when it changed; OnFillVBO then picks one of
 * four generators by m_Type. Each generator takes its area from GetPixelAdjustedRect, directly or
 * through GetDrawingDimensions, and emits quads through AddQuad. For hits, IsRaycastLocationValid
 * maps the point back to sprite pixels with MapCoordinate and compares the texture's alpha there
 * with the threshold.
 */
#include "ScriptAPI/UI/Image.h"

#include <cmath>

#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Mathf.h"
#include "ScriptAPI/OrvexException.h"
#include "ScriptAPI/SerializationAttributes.h"
#include "ScriptAPI/UI/SetPropertyUtility.h"

namespace SR = ScriptRuntime;
using OrvexEngine::Sprites::DataUtility;
using ScriptRuntime::Ref;

namespace OrvexEngine
{
namespace UI
{
using EventSystems::IsAlive;

namespace
{
// Scratch corners shared by every image: vertex generation is not reentrant.
Vector2 s_Xy[4];
// Holds the UV of the corner with the same index in s_Xy. Both arrays are cut with the same
// factors, so their indices must stay in step.
Vector2 s_Uv[4];

// Fixed parts of the unreadable-texture error of the alpha test.
constexpr const char* kUnreadableBefore = "Using clickAlphaThreshold lower than 1 on Image whose sprite texture cannot "
                                          "be read. ";
constexpr const char* kUnreadableAfter = " Also make sure to disable sprite packing for this sprite.";

float Lerp(float a, float b, float t)
{
    return Mathf::Lerp(a, b, t);
}

// Borders are laid out as left, bottom, right, top, so for axis i the opposite border is at i + 2.
float ImageAxis(Vector4 v, int i)
{
    return i == 0 ? v.x : i == 1 ? v.y : i == 2 ? v.z : v.w;
}

float& ImageAxis(Vector2& v, int i)
{
    return i == 0 ? v.x : v.y;
}
} // namespace

void Image::ScriptConstructor()
{
    m_Type = Type::Simple;
    m_PreserveAspect = false;
    m_FillCenter = true;
    m_FillMethod = FillMethod::Radial360;
    m_FillAmount = 1.0f;
    m_FillClockwise = true;
    m_FillOrigin = 0;
    m_EventAlphaThreshold = 1.0f;
}

// The texture, the border and the preferred size all come from the sprite, so a change marks
// everything dirty and not just the vertices.
void Image::set_sprite(Ref<Sprite> value)
{
    if (SetPropertyUtility::SetClass(m_Sprite, std::move(value)))
        SetAllDirty();
}

// An override that is no longer alive counts as none. The fallback m_Sprite may be missing as
// well, so the result still needs a check.
Ref<Sprite> Image::get_overrideSprite() const
{
    return IsAlive(m_OverrideSprite) ? m_OverrideSprite : m_Sprite;
}

void Image::set_overrideSprite(Ref<Sprite> value)
{
    if (SetPropertyUtility::SetClass(m_OverrideSprite, std::move(value)))
        SetAllDirty();
}

void Image::set_type(Type value)
{
    if (SetPropertyUtility::SetStruct(m_Type, value))
        SetVerticesDirty();
}

void Image::set_preserveAspect(bool value)
{
    if (SetPropertyUtility::SetStruct(m_PreserveAspect, value))
        SetVerticesDirty();
}

void Image::set_fillCenter(bool value)
{
    if (SetPropertyUtility::SetStruct(m_FillCenter, value))
        SetVerticesDirty();
}

// What an origin number means depends on the method, so a new method starts again at 0. Setting
// the current method once more returns early and keeps the chosen origin.
void Image::set_fillMethod(FillMethod value)
{
    if (!SetPropertyUtility::SetStruct(m_FillMethod, value))
        return;
    SetVerticesDirty();
    m_FillOrigin = 0;
}

void Image::set_fillAmount(float value)
{
    // Clamped before the comparison, so setting 1.5 on an image already at 1 marks nothing dirty.
    if (SetPropertyUtility::SetStruct(m_FillAmount, Mathf::Clamp01(value)))
        SetVerticesDirty();
}

void Image::set_fillClockwise(bool value)
{
    if (SetPropertyUtility::SetStruct(m_FillClockwise, value))
        SetVerticesDirty();
}

void Image::set_fillOrigin(int32_t value)
{
    if (SetPropertyUtility::SetStruct(m_FillOrigin, value))
        SetVerticesDirty();
}

Ref<Texture> Image::get_mainTexture()
{
    Ref<Sprite> sprite = get_overrideSprite();
    if (!IsAlive(sprite))
        return WhiteTexture();
    return sprite->get_texture();
}

// The sum of squares is above zero as soon as one side has a border. Without one, a sliced image
// is drawn as a simple one and a tiled image gets no edge strips.
bool Image::get_hasBorder() const
{
    Ref<Sprite> sprite = get_overrideSprite();
    if (!IsAlive(sprite))
        return false;
    const Vector4 b = sprite->get_border();
    return b.x * b.x + b.y * b.y + b.z * b.z + b.w * b.w > 0.0f;
}

// Sprite pixels per canvas unit: a sprite at 200 on a canvas with a reference of 100 gives 2, so
// 64 pixels take 32 units. Either value falls back to 100 when its source is missing. The density
// is read from m_Sprite even while an override is shown.
float Image::get_pixelsPerUnit()
{
    const float spritePixelsPerUnit = IsAlive(m_Sprite) ? m_Sprite->get_pixelsPerUnit() : 100.0f;
    Ref<Canvas> c = get_canvas();
    const float referencePixelsPerUnit = IsAlive(c) ? c->get_referencePixelsPerUnit() : 100.0f;
    return spritePixelsPerUnit / referencePixelsPerUnit;
}

// Loaded fields have not gone through the setters, so their ranges are restored here. Horizontal
// and vertical fills know only the origins 0 and 1, radial ones 0 to 3. A loaded 3 thus stays for
// a radial fill but becomes 0 for a horizontal one.
void Image::OnAfterDeserialize()
{
    if (m_FillOrigin < 0)
        m_FillOrigin = 0;
    else if ((m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical) && m_FillOrigin > 1)
        m_FillOrigin = 0;
    else if (m_FillOrigin > 3)
        m_FillOrigin = 0;
    m_FillAmount = Mathf::Clamp01(m_FillAmount);
}

// Sliced and tiled images ask only for the sprite's minimum size, since their middle can stretch
// or repeat; the other types ask for the full sprite width. At a ratio of 2, 200 pixels give 100
// units.
float Image::get_preferredWidth()
{
    Ref<Sprite> sprite = get_overrideSprite();
    if (!IsAlive(sprite))
        return 0.0f;
    if (m_Type == Type::Sliced || m_Type == Type::Tiled)
        return DataUtility::GetMinSize(sprite).x / get_pixelsPerUnit();
    return sprite->get_rect().get_width() / get_pixelsPerUnit();
}

float Image::get_preferredHeight()
{
    Ref<Sprite> sprite = get_overrideSprite();
    if (!IsAlive(sprite))
        return 0.0f;
    if (m_Type == Type::Sliced || m_Type == Type::Tiled)
        return DataUtility::GetMinSize(sprite).y / get_pixelsPerUnit();
    return sprite->get_rect().get_height() / get_pixelsPerUnit();
}

void Image::SetNativeSize()
{
    Ref<Sprite> sprite = get_overrideSprite();
    if (!IsAlive(sprite))
        return;
    const float w = sprite->get_rect().get_width() / get_pixelsPerUnit();
    const float h = sprite->get_rect().get_height() / get_pixelsPerUnit();
    Ref<RectTransform> rect = get_rectTransform();
    // With both anchors at one point the size delta is the size itself; with anchors apart it
    // would be added to the distance between them.
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(Vector2(w, h));
    SetAllDirty();
}

void Image::OnFillVBO(Ref<VertexList> vbo)
{
    // The generators use the sprite without checking it, so a missing one must be turned away
    // here.
    if (!IsAlive(get_overrideSprite()))
    {
        Graphic::OnFillVBO(vbo);
        return;
    }
    switch (m_Type)
    {
    case Type::Simple:
        GenerateSimpleSprite(*vbo, m_PreserveAspect);
        break;
    case Type::Sliced:
        GenerateSlicedSprite(*vbo);
        break;
    case Type::Tiled:
        GenerateTiledSprite(*vbo);
        break;
    case Type::Filled:
        GenerateFilledSprite(*vbo, m_PreserveAspect);
        break;
    }
}

// Returns min x, min y, max x and max y of the drawn area. The rect is fitted to the sprite's
// aspect if asked, then inset by the padding as a share of the sprite size. A sprite 100 pixels
// wide with a padding of 10 left and 20 right gives 0.1 and 0.8, so a rect from 0 to 200 is drawn
// from 20 to 160.
Vector4 Image::GetDrawingDimensions(bool shouldPreserveAspect)
{
    Ref<Sprite> sprite = get_overrideSprite();
    const Vector4 p = DataUtility::GetPadding(sprite);
    const Rect spriteRect = sprite->get_rect();
    const Vector2 s(spriteRect.get_width(), spriteRect.get_height());
    const float sw = static_cast<float>(Mathf::RoundToInt(s.x));
    const float sh = static_cast<float>(Mathf::RoundToInt(s.y));
    const Vector4 f(p.x / sw, p.y / sh, (sw - p.z) / sw, (sh - p.w) / sh);
    Rect r = GetPixelAdjustedRect();
    if (shouldPreserveAspect && s.get_sqrMagnitude() > 0.0f)
    {
        const float spriteRatio = s.x / s.y;
        const float rectRatio = r.get_width() / r.get_height();
        const Vector2 pivot = get_rectTransform()->get_pivot();
        // The sprite is wider than the rect, so the width stays and the height shrinks. A 2:1
        // sprite in a 100 by 100 rect becomes 100 by 50, and at pivot.y 0.5 half of the freed 50
        // units goes below it.
        if (spriteRatio > rectRatio)
        {
            const float oldHeight = r.get_height();
            r.set_height(r.get_width() * (1.0f / spriteRatio));
            r.set_y(r.get_y() + (oldHeight - r.get_height()) * pivot.y);
        }
        else
        {
            const float oldWidth = r.get_width();
            r.set_width(r.get_height() * spriteRatio);
            r.set_x(r.get_x() + (oldWidth - r.get_width()) * pivot.x);
        }
    }
    return Vector4(r.get_x() + r.get_width() * f.x, r.get_y() + r.get_height() * f.y, r.get_x() + r.get_width() * f.z,
                   r.get_y() + r.get_height() * f.w);
}

// Shrinks two opposite borders by one factor when together they exceed the rect, so that they meet
// instead of overlapping. Borders of 30 and 10 in a width of 20 are halved to 15 and 5. The border
// is passed by value, so the caller's own stays as it was.
Vector4 Image::GetAdjustedBorders(Vector4 border, Rect rect)
{
    const float sizes[2] = {rect.get_width(), rect.get_height()};
    float* first[2] = {&border.x, &border.y};
    float* second[2] = {&border.z, &border.w};
    for (int axis = 0; axis < 2; ++axis)
    {
        const float combined = *first[axis] + *second[axis];
        if (sizes[axis] < combined && combined != 0.0f)
        {
            const float borderScale = sizes[axis] / combined;
            *first[axis] *= borderScale;
            *second[axis] *= borderScale;
        }
    }
    return border;
}

// Corners go lower left, upper left, upper right, lower right. The filled sprite's arrays and the
// indices in RadialCut follow the same order, so it cannot be changed in one place alone.
void Image::AddQuad(VertexList& vbo, Vector2 posMin, Vector2 posMax, Vector2 uvMin, Vector2 uvMax) const
{
    UIVertex vertex = ColoredVertex();
    const float corners[4][4] = {{posMin.x, posMin.y, uvMin.x, uvMin.y},
                                 {posMin.x, posMax.y, uvMin.x, uvMax.y},
                                 {posMax.x, posMax.y, uvMax.x, uvMax.y},
                                 {posMax.x, posMin.y, uvMax.x, uvMin.y}};
    for (const auto& c : corners)
    {
        vertex.position = Vector3(c[0], c[1], 0.0f);
        vertex.uv0 = Vector2(c[2], c[3]);
        vbo.Add(vertex);
    }
}

// The corners need not form a rectangle: after a radial cut two of them may coincide, and the quad
// then covers a triangle.
void Image::AddQuad(VertexList& vbo, const Vector2* xy, const Vector2* uv) const
{
    UIVertex vertex = ColoredVertex();
    for (int k = 0; k < 4; ++k)
    {
        vertex.position = Vector3(xy[k].x, xy[k].y, 0.0f);
        vertex.uv0 = uv[k];
        vbo.Add(vertex);
    }
}

void Image::GenerateSimpleSprite(VertexList& vbo, bool preserveAspect)
{
    const Vector4 v = GetDrawingDimensions(preserveAspect);
    const Vector4 uv = DataUtility::GetOuterUV(get_overrideSprite());
    AddQuad(vbo, Vector2(v.x, v.y), Vector2(v.z, v.w), Vector2(uv.x, uv.y), Vector2(uv.z, uv.w));
}

// Draws a grid of 3 by 3 cells in which the corners keep their border size, the edges stretch
// along one axis and the middle along both.
void Image::GenerateSlicedSprite(VertexList& vbo)
{
    if (!get_hasBorder())
    {
        // Nothing to slice without a border. The aspect is not preserved, as sliced images ignore
        // m_PreserveAspect.
        GenerateSimpleSprite(vbo, false);
        return;
    }
    Ref<Sprite> sprite = get_overrideSprite();
    const Vector4 outer = DataUtility::GetOuterUV(sprite);
    const Vector4 inner = DataUtility::GetInnerUV(sprite);
    const Vector4 padding = DataUtility::GetPadding(sprite);
    const Vector4 border = sprite->get_border();
    const Rect r = GetPixelAdjustedRect();
    const float ppu = get_pixelsPerUnit();
    const Vector4 b = GetAdjustedBorders(border / ppu, r);
    const Vector4 p = padding / ppu;

    // Four cut lines per axis, measured from the rect's corner. A width of 100 with borders of 10
    // and no padding gives 0, 10, 90 and 100. ux and uy hold the UV at the same lines, so cell i
    // runs from entry i to i + 1 in both.
    const float px[4] = {p.x, b.x, r.get_width() - b.z, r.get_width() - p.z};
    const float py[4] = {p.y, b.y, r.get_height() - b.w, r.get_height() - p.w};
    const float ux[4] = {outer.x, inner.x, inner.z, outer.z};
    const float uy[4] = {outer.y, inner.y, inner.w, outer.w};
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            if (!m_FillCenter && i == 1 && j == 1)
                continue;
            AddQuad(vbo, Vector2(px[i] + r.get_x(), py[j] + r.get_y()),
                    Vector2(px[i + 1] + r.get_x(), py[j + 1] + r.get_y()), Vector2(ux[i], uy[j]),
                    Vector2(ux[i + 1], uy[j + 1]));
        }
    }
}

// Repeats the sprite's middle between the borders and the edge strips along their sides, and draws
// each corner once. Tiling starts at the lower left, so cut tiles end up at the right and top. The
// outer edge is the rect itself, with no padding applied.
void Image::GenerateTiledSprite(VertexList& vbo)
{
    Ref<Sprite> sprite = get_overrideSprite();
    const Vector4 outer = DataUtility::GetOuterUV(sprite);
    const Vector4 inner = DataUtility::GetInnerUV(sprite);
    const Vector4 border = sprite->get_border();
    const Vector2 spriteSize(sprite->get_rect().get_width(), sprite->get_rect().get_height());
    const Rect r = GetPixelAdjustedRect();
    const float ppu = get_pixelsPerUnit();

    // A tile is the sprite without its borders: 64 pixels with borders of 8 on both sides leave
    // 48, or 24 units at a ratio of 2.
    float tileWidth = (spriteSize.x - border.x - border.z) / ppu;
    float tileHeight = (spriteSize.y - border.y - border.w) / ppu;
    const Vector4 b = GetAdjustedBorders(border / ppu, r);
    const Vector2 uvMin(inner.x, inner.y);
    const Vector2 uvMax(inner.z, inner.w);

    const float xMin = b.x, xMax = r.get_width() - b.z;
    const float yMin = b.y, yMax = r.get_height() - b.w;
    // About 100 tiles per axis at most; this also replaces empty or negative tiles.
    if (xMax - xMin > tileWidth * 100.0f || yMax - yMin > tileHeight * 100.0f)
    {
        // Both sizes are replaced even if only one axis is over the limit. A span of 500 with
        // tiles of 2 gets tiles of 5. The loop in step depends on this, because it would not
        // advance over a non-empty span with a tile size of zero.
        tileWidth = (xMax - xMin) / 100.0f;
        tileHeight = (yMax - yMin) / 100.0f;
    }
    const Vector2 shift(r.get_x(), r.get_y());

    // Steps [lo, hi) by t; the last tile is cut, and its UV end with it.
    auto step = [](float lo, float hi, float t, float uvLo, float uvHi, auto emit)
    {
        for (float a = lo; a < hi;)
        {
            float bEnd = a + t;
            float uvEnd = uvHi;
            if (bEnd > hi)
            {
                // Uses t and a before bEnd is cut. From 0 to 250 in steps of 100 the last tile
                // covers 200 to 250, and its UV ends halfway between uvLo and uvHi.
                uvEnd = uvLo + (uvHi - uvLo) * (hi - a) / t;
                bEnd = hi;
            }
            emit(a, bEnd, uvEnd);
            a = bEnd;
        }
    };

    if (m_FillCenter && yMin < yMax)
    {
        // The outer step walks rows and the inner one columns. cx and cy are the UV ends, which
        // fall short of uvMax only for a cut tile.
        step(yMin, yMax, tileHeight, uvMin.y, uvMax.y,
             [&](float y1, float y2, float cy)
             {
                 if (xMin < xMax)
                     step(xMin, xMax, tileWidth, uvMin.x, uvMax.x,
                          [&](float x1, float x2, float cx)
                          { AddQuad(vbo, Vector2(x1, y1) + shift, Vector2(x2, y2) + shift, uvMin, Vector2(cx, cy)); });
             });
    }
    // Without a border the strips and corners would have no area, so only the middle is drawn.
    if (!get_hasBorder())
        return;
    if (yMin < yMax)
    {
        // Left and right strips tile along y only; across the border their UV runs once between
        // the outer and the inner edge.
        step(yMin, yMax, tileHeight, uvMin.y, uvMax.y,
             [&](float y1, float y2, float cy)
             {
                 AddQuad(vbo, Vector2(0.0f, y1) + shift, Vector2(xMin, y2) + shift, Vector2(outer.x, uvMin.y),
                         Vector2(uvMin.x, cy));
                 AddQuad(vbo, Vector2(xMax, y1) + shift, Vector2(r.get_width(), y2) + shift, Vector2(uvMax.x, uvMin.y),
                         Vector2(outer.z, cy));
             });
    }
    if (xMin < xMax)
    {
        step(xMin, xMax, tileWidth, uvMin.x, uvMax.x,
             [&](float x1, float x2, float cx)
             {
                 AddQuad(vbo, Vector2(x1, 0.0f) + shift, Vector2(x2, yMin) + shift, Vector2(uvMin.x, outer.y),
                         Vector2(cx, uvMin.y));
                 AddQuad(vbo, Vector2(x1, yMax) + shift, Vector2(x2, r.get_height()) + shift, Vector2(uvMin.x, uvMax.y),
                         Vector2(cx, outer.w));
             });
    }
    // Corners do not depend on the spans above: when the borders use up the rect on both axes,
    // they are all that is drawn.
    AddQuad(vbo, Vector2(0.0f, 0.0f) + shift, Vector2(xMin, yMin) + shift, Vector2(outer.x, outer.y), uvMin);
    AddQuad(vbo, Vector2(xMax, 0.0f) + shift, Vector2(r.get_width(), yMin) + shift, Vector2(uvMax.x, outer.y),
            Vector2(outer.z, uvMin.y));
    AddQuad(vbo, Vector2(0.0f, yMax) + shift, Vector2(xMin, r.get_height()) + shift, Vector2(outer.x, uvMax.y),
            Vector2(uvMin.x, outer.w));
    AddQuad(vbo, Vector2(xMax, yMax) + shift, Vector2(r.get_width(), r.get_height()) + shift, uvMax,
            Vector2(outer.z, outer.w));
}

// Draws the share of the sprite given by m_FillAmount. Horizontal and vertical fills shorten the
// rectangle; radial ones split it into one, two or four pieces and let RadialCut trim each. A full
// radial fill skips the cutting and ends at the last AddQuad, as the straight fills do.
void Image::GenerateFilledSprite(VertexList& vbo, bool preserveAspect)
{
    if (m_FillAmount < 0.001f)
        return;
    Vector4 v = GetDrawingDimensions(preserveAspect);
    const Vector4 outer = DataUtility::GetOuterUV(get_overrideSprite());
    float tx0 = outer.x, ty0 = outer.y, tx1 = outer.z, ty1 = outer.w;

    if (m_FillMethod == FillMethod::Horizontal)
    {
        // Position and UV lose the same share, so the sprite is cropped and not squeezed. Origin 1
        // keeps the far end: at 0.25, with x from 0 to 200 and u from 0 to 1, x starts at 150 and
        // u at 0.75.
        const float fill = (tx1 - tx0) * m_FillAmount;
        const float w = (v.z - v.x) * m_FillAmount;
        if (m_FillOrigin == 1)
        {
            v.x = v.z - w;
            tx0 = tx1 - fill;
        }
        else
        {
            v.z = v.x + w;
            tx1 = tx0 + fill;
        }
    }
    else if (m_FillMethod == FillMethod::Vertical)
    {
        // The same crop along y, where origin 1 keeps the top.
        const float fill = (ty1 - ty0) * m_FillAmount;
        const float h = (v.w - v.y) * m_FillAmount;
        if (m_FillOrigin == 1)
        {
            v.y = v.w - h;
            ty0 = ty1 - fill;
        }
        else
        {
            v.w = v.y + h;
            ty1 = ty0 + fill;
        }
    }

    s_Xy[0] = Vector2(v.x, v.y);
    s_Xy[1] = Vector2(v.x, v.w);
    s_Xy[2] = Vector2(v.z, v.w);
    s_Xy[3] = Vector2(v.z, v.y);
    s_Uv[0] = Vector2(tx0, ty0);
    s_Uv[1] = Vector2(tx0, ty1);
    s_Uv[2] = Vector2(tx1, ty1);
    s_Uv[3] = Vector2(tx1, ty0);

    // One part of the rect: x between fx0 and fx1, y between fy0 and fy1 (fractions).
    auto part = [&](float fx0, float fx1, float fy0, float fy1)
    {
        // Sets all four corners anew from the whole rectangle, because RadialCut has moved those
        // of the previous piece.
        s_Xy[0].x = s_Xy[1].x = Lerp(v.x, v.z, fx0);
        s_Xy[2].x = s_Xy[3].x = Lerp(v.x, v.z, fx1);
        s_Xy[0].y = s_Xy[3].y = Lerp(v.y, v.w, fy0);
        s_Xy[1].y = s_Xy[2].y = Lerp(v.y, v.w, fy1);
        s_Uv[0].x = s_Uv[1].x = Lerp(tx0, tx1, fx0);
        s_Uv[2].x = s_Uv[3].x = Lerp(tx0, tx1, fx1);
        s_Uv[0].y = s_Uv[3].y = Lerp(ty0, ty1, fy0);
        s_Uv[1].y = s_Uv[2].y = Lerp(ty0, ty1, fy1);
    };

    if (m_FillAmount < 1.0f && m_FillMethod != FillMethod::Horizontal && m_FillMethod != FillMethod::Vertical)
    {
        if (m_FillMethod == FillMethod::Radial90)
        {
            // A single quarter turn over the whole rectangle. The origin serves directly as the
            // corner index, from 0 at the lower left clockwise to 3 at the lower right.
            if (RadialCut(s_Xy, s_Uv, m_FillAmount, m_FillClockwise, m_FillOrigin))
                AddQuad(vbo, s_Xy, s_Uv);
            return;
        }
        if (m_FillMethod == FillMethod::Radial180)
        {
            // Two halves, each swept by a quarter turn around the middle of one edge: bottom,
            // left, top or right for origins 0 to 3. Side 0 is the half that a clockwise sweep
            // reaches first.
            for (int side = 0; side < 2; ++side)
            {
                const int even = m_FillOrigin > 1 ? 1 : 0;
                float fx0, fx1, fy0, fy1;
                if (m_FillOrigin == 0 || m_FillOrigin == 2)
                {
                    fy0 = 0.0f;
                    fy1 = 1.0f;
                    fx0 = side == even ? 0.0f : 0.5f;
                    fx1 = side == even ? 0.5f : 1.0f;
                }
                else
                {
                    fx0 = 0.0f;
                    fx1 = 1.0f;
                    fy0 = side == even ? 0.5f : 0.0f;
                    fy1 = side == even ? 1.0f : 0.5f;
                }
                part(fx0, fx1, fy0, fy1);
                // Spreads the amount over the halves. Clockwise at 0.75 the values are 1.5 and
                // 0.5, so after clamping side 0 is full and side 1 half swept; counterclockwise
                // the roles swap.
                const float value = m_FillClockwise ? m_FillAmount * 2.0f - static_cast<float>(side)
                                                    : m_FillAmount * 2.0f - static_cast<float>(1 - side);
                // The last argument is the corner of this half that touches the pivot. For origin
                // 0 it is 3 in the left half and 0 in the right one, both at the middle of the
                // bottom edge.
                if (RadialCut(s_Xy, s_Uv, Mathf::Clamp01(value), m_FillClockwise, (side + m_FillOrigin + 3) % 4))
                    AddQuad(vbo, s_Xy, s_Uv);
            }
            return;
        }
        // Four quarters, numbered clockwise from the lower left. Each turns around the centre of
        // the rectangle, which is the corner opposite its own number, hence corner + 2 below.
        for (int corner = 0; corner < 4; ++corner)
        {
            const float fx0 = corner < 2 ? 0.0f : 0.5f;
            const float fx1 = corner < 2 ? 0.5f : 1.0f;
            const float fy0 = corner == 0 || corner == 3 ? 0.0f : 0.5f;
            const float fy1 = corner == 0 || corner == 3 ? 0.5f : 1.0f;
            part(fx0, fx1, fy0, fy1);
            // k is the quarter's place in a clockwise sweep. With origin 0 and an amount of 0.5
            // the clockwise values are 2, 1, 0 and -1, so the two left quarters are full and the
            // right ones are dropped.
            const int k = (corner + m_FillOrigin) % 4;
            const float value = m_FillClockwise ? m_FillAmount * 4.0f - static_cast<float>(k)
                                                : m_FillAmount * 4.0f - static_cast<float>(3 - k);
            if (RadialCut(s_Xy, s_Uv, Mathf::Clamp01(value), m_FillClockwise, (corner + 2) % 4))
                AddQuad(vbo, s_Xy, s_Uv);
        }
        return;
    }
    AddQuad(vbo, s_Xy, s_Uv);
}

// Trims a piece to the wedge that the fill sweeps in a quarter turn around corner, and returns
// false if nothing is left to draw. The corner must be 0 to 3, since it indexes the arrays.
// Positions and UVs are cut with the same sine and cosine, which keeps the picture in place under
// the cut.
bool Image::RadialCut(Vector2* xy, Vector2* uv, float fill, bool invert, int32_t corner)
{
    if (fill < 0.001f)
        return false;
    // Going clockwise, the next corner lies along y from an even corner but along x from an odd
    // one, so the sense of the sweep flips.
    if ((corner & 1) == 1)
        invert = !invert;
    // A full piece needs no cut. An inverted piece at fill 1 goes on with an angle of 0, which
    // leaves its corners where they are.
    if (!invert && fill > 0.999f)
        return true;
    float angle = Mathf::Clamp01(fill);
    if (invert)
        angle = 1.0f - angle;
    angle *= 1.5707964f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    RadialCut(xy, c, s, invert, corner);
    RadialCut(uv, c, s, invert, corner);
    return true;
}

// Moves corners onto a ray that starts at i0. Dividing by the larger of sine and cosine puts the
// ray's end on the rectangle's edge. For corner 0 of a unit square, not inverted, at fill 0.25,
// the cosine 0.924 and sine 0.383 become 1 and 0.414; corners 1 and 2 both land on (1, 0.414),
// which leaves a triangle along the bottom.
void Image::RadialCut(Vector2* xy, float cos, float sin, bool invert, int32_t corner)
{
    const int i0 = corner;
    const int i1 = (corner + 1) % 4;
    const int i2 = (corner + 2) % 4;
    const int i3 = (corner + 3) % 4;
    if ((corner & 1) == 1)
    {
        if (sin > cos)
        {
            cos /= sin;
            sin = 1.0f;
            if (invert)
            {
                xy[i1].x = Lerp(xy[i0].x, xy[i2].x, cos);
                xy[i2].x = xy[i1].x;
            }
        }
        else if (cos > sin)
        {
            sin /= cos;
            cos = 1.0f;
            if (!invert)
            {
                xy[i2].y = Lerp(xy[i0].y, xy[i2].y, sin);
                xy[i3].y = xy[i2].y;
            }
        }
        else
        {
            // At exactly 45 degrees the ray ends in the opposite corner i2, which therefore stays
            // put.
            cos = 1.0f;
            sin = 1.0f;
        }
        // Reads i2 only on the axis that the branches above left alone, so it still marks the far
        // edge here.
        if (invert)
            xy[i1].y = Lerp(xy[i0].y, xy[i2].y, sin);
        else
            xy[i3].x = Lerp(xy[i0].x, xy[i2].x, cos);
    }
    else
    {
        // The same cut with the neighbours swapped: at even corners i1 lies along y and i3 along
        // x.
        if (cos > sin)
        {
            sin /= cos;
            cos = 1.0f;
            if (!invert)
            {
                xy[i1].y = Lerp(xy[i0].y, xy[i2].y, sin);
                xy[i2].y = xy[i1].y;
            }
        }
        else if (sin > cos)
        {
            cos /= sin;
            sin = 1.0f;
            if (invert)
            {
                xy[i2].x = Lerp(xy[i0].x, xy[i2].x, cos);
                xy[i3].x = xy[i2].x;
            }
        }
        else
        {
            cos = 1.0f;
            sin = 1.0f;
        }
        if (invert)
            xy[i3].y = Lerp(xy[i0].y, xy[i2].y, sin);
        else
            xy[i1].x = Lerp(xy[i0].x, xy[i2].x, cos);
    }
}

// Converts a point measured from the rect's lower left corner into sprite pixels. Simple and
// filled images just scale, so 50 in a rect 200 wide with a 100 pixel sprite becomes 25. Sliced
// and tiled ones treat each axis separately, by the zone the point falls in.
Vector2 Image::MapCoordinate(Vector2 local, Rect rect)
{
    // Mapped through the assigned sprite; an override shown without one maps
    // through itself, so the test never reads a missing sprite.
    Ref<Sprite> sprite = IsAlive(m_Sprite) ? m_Sprite : get_overrideSprite();
    const Rect spriteRect = sprite->get_rect();
    if (m_Type == Type::Simple || m_Type == Type::Filled)
        return Vector2(local.x * spriteRect.get_width() / rect.get_width(),
                       local.y * spriteRect.get_height() / rect.get_height());
    const Vector4 border = sprite->get_border();
    const Vector4 adjusted = GetAdjustedBorders(border / get_pixelsPerUnit(), rect);
    const float rectSize[2] = {rect.get_width(), rect.get_height()};
    const float spriteSize[2] = {spriteRect.get_width(), spriteRect.get_height()};
    for (int i = 0; i < 2; ++i)
    {
        float& value = ImageAxis(local, i);
        if (value <= ImageAxis(adjusted, i))
            continue;
        if (rectSize[i] - value <= ImageAxis(adjusted, i + 2))
        {
            // Past the far border the distance to the end is kept: with a rect of 200 and a sprite
            // of 50, 195 becomes 45.
            value -= rectSize[i] - spriteSize[i];
            continue;
        }
        if (m_Type == Type::Sliced)
        {
            // The stretched middle maps back in proportion. With a rect of 200, a sprite of 50 and
            // borders of 10 at a ratio of 1, 100 is halfway and becomes 25.
            const float t = Mathf::InverseLerp(ImageAxis(adjusted, i), rectSize[i] - ImageAxis(adjusted, i + 2), value);
            value = Lerp(ImageAxis(border, i), spriteSize[i] - ImageAxis(border, i + 2), t);
        }
        else
        {
            // The repeated middle wraps around. With the same sizes 105 is 95 past the border, 5
            // into a tile of 30, and becomes 15.
            value = Mathf::Repeat(value - ImageAxis(adjusted, i),
                                  spriteSize[i] - ImageAxis(border, i) - ImageAxis(border, i + 2)) +
                    ImageAxis(border, i);
        }
    }
    return local;
}

// Reports a hit where the sprite's alpha reaches the threshold. A threshold of 1 or more, a
// missing sprite and a texture that cannot be read all count as hits, so the image stays clickable
// in these cases.
bool Image::IsRaycastLocationValid(Vector2 screenPoint, Ref<Camera> eventCamera)
{
    if (m_EventAlphaThreshold >= 1.0f)
        return true;
    Ref<Sprite> sprite = get_overrideSprite();
    if (!IsAlive(sprite))
        return true;
    Vector2 local;
    RectTransformUtility::ScreenPointToLocalPointInRectangle(get_rectTransform(), screenPoint, eventCamera, local);
    const Rect r = GetPixelAdjustedRect();
    const Vector2 pivot = get_rectTransform()->get_pivot();
    // The local point is relative to the pivot, while MapCoordinate counts from the lower left
    // corner. With a pivot of 0.5 and a width of 200, -100 becomes 0.
    local.x += pivot.x * r.get_width();
    local.y += pivot.y * r.get_height();
    local = MapCoordinate(local, r);
    try
    {
        const Rect tr = sprite->get_textureRect();
        Ref<Texture2D> texture = sprite->get_texture();
        // Moves the point into the sprite's part of the texture and scales it to the 0 to 1 range.
        // With a part from 64 to 96 in a texture 256 wide, 16 lands on 80 and gives 0.3125.
        const float u = Lerp(tr.get_x(), tr.get_xMax(), local.x / tr.get_width()) / texture->get_width();
        const float v = Lerp(tr.get_y(), tr.get_yMax(), local.y / tr.get_height()) / texture->get_height();
        return texture->GetPixelBilinear(u, v).a >= m_EventAlphaThreshold;
    }
    catch (const SR::ScriptException& e)
    {
        // Only an OrvexException is logged and answered with a hit; other script exceptions go on
        // to the caller.
        if (!SR::As<OrvexException>(Ref<SR::Object>(e.GetException().Get())))
            throw;
        Debug::LogError(
            SR::String::FromUtf8(std::string(kUnreadableBefore) + e.GetException()->GetMessage() + kUnreadableAfter),
            Ref<OrvexEngine::Object>(this));
        return true;
    }
}
} // namespace UI
} // namespace OrvexEngine

namespace UII = OrvexEngine::UI;

// Binds script names to the members. Fields passed with stored carry the SerializeField mark;
// m_OverrideSprite and m_EventAlphaThreshold go without it. The old name m_Frame belongs to
// m_Sprite, the field registered just before it.
ORVEX_SCRIPT_CLASS(UII::Image, "OrvexEngine.dll", "OrvexEngine.UI", "Image")
{
    c.Implements<UII::ILayoutElement>();
    c.Implements<UII::ICanvasRaycastFilter>();
    c.Implements<OrvexEngine::ISerializationCallbackReceiver>();
    const std::initializer_list<SR::ClassGetter> stored = {&OrvexEngine::SerializeField::StaticClass};
    c.Field("m_Sprite", &UII::Image::m_Sprite, SR::FieldAttr::Private, stored);
    c.FormerlySerializedAs("m_Frame");
    c.Field("m_OverrideSprite", &UII::Image::m_OverrideSprite, SR::FieldAttr::Private);
    c.Field("m_Type", &UII::Image::m_Type, SR::FieldAttr::Private, stored);
    c.Field("m_PreserveAspect", &UII::Image::m_PreserveAspect, SR::FieldAttr::Private, stored);
    c.Field("m_FillCenter", &UII::Image::m_FillCenter, SR::FieldAttr::Private, stored);
    c.Field("m_FillMethod", &UII::Image::m_FillMethod, SR::FieldAttr::Private, stored);
    c.Field("m_FillAmount", &UII::Image::m_FillAmount, SR::FieldAttr::Private, stored);
    c.Field("m_FillClockwise", &UII::Image::m_FillClockwise, SR::FieldAttr::Private, stored);
    c.Field("m_FillOrigin", &UII::Image::m_FillOrigin, SR::FieldAttr::Private, stored);
    c.Field("m_EventAlphaThreshold", &UII::Image::m_EventAlphaThreshold, SR::FieldAttr::Private);
    c.Constructor(&UII::Image::ScriptConstructor);
    c.Method<&UII::Image::get_sprite>("get_sprite");
    c.Method<&UII::Image::set_sprite>("set_sprite");
    c.Method<&UII::Image::get_overrideSprite>("get_overrideSprite");
    c.Method<&UII::Image::set_overrideSprite>("set_overrideSprite");
    c.Method<&UII::Image::get_type>("get_type");
    c.Method<&UII::Image::set_type>("set_type");
    c.Method<&UII::Image::get_fillAmount>("get_fillAmount");
    c.Method<&UII::Image::set_fillAmount>("set_fillAmount");
    c.Method<&UII::Image::get_fillMethod>("get_fillMethod");
    c.Method<&UII::Image::set_fillMethod>("set_fillMethod");
    c.Method<&UII::Image::get_fillOrigin>("get_fillOrigin");
    c.Method<&UII::Image::set_fillOrigin>("set_fillOrigin");
    c.Method<&UII::Image::get_hasBorder>("get_hasBorder");
    c.Method<&UII::Image::get_pixelsPerUnit>("get_pixelsPerUnit");
    c.Method<&UII::Image::OnBeforeSerialize>("OnBeforeSerialize", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&UII::Image::OnAfterDeserialize>("OnAfterDeserialize", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&UII::Image::IsRaycastLocationValid>("IsRaycastLocationValid",
                                                  SR::MethodAttr::Public | SR::MethodAttr::Virtual);
}
