/*
 * Turns text into positioned quads, with the calls made in the order Setup, Prepare, Run. Prepare
 * parses the markup, requests the glyphs and sizes the per-unit arrays; Run then sends each unit
 * to the step for tabs, spaces, line breaks or visible characters. The steps share the pen and the
 * starts of the current line and word. A line is first written from x = 0 and aligned only when it
 * ends, by moving its vertices and cursor positions. Wrapping likewise moves a word that has
 * already been written.
 */
#include "Runtime/Text/TextLayout.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/RichText.h"

// Halves go up, also below zero: 2.5 becomes 3 and -2.5 becomes -2.
float TextLayout::Round(float v) const
{
    return m_Settings.pixelCorrect ? std::floor(v + 0.5f) : v;
}

// The object is reset first, so nothing of an earlier run survives. The output is kept as a
// pointer and has to outlive Run.
void TextLayout::Setup(const UTF16String& text, Font* font, const TextLayoutSettings& settings,
                       std::vector<UIVertex>& output)
{
    *this = TextLayout();
    m_Font = font;
    m_Text = text;
    m_Settings = settings;
    m_Output = &output;
    // With fontSize 0, a font size of 16 and sizeScale 1.25, m_Size becomes 20. A null font is
    // tolerated here and turned down by Prepare and Run.
    const int size = settings.fontSize != 0 ? settings.fontSize : (font != nullptr ? font->m_FontSize : 0);
    m_Size = int(std::floor(float(size) * settings.sizeScale + 0.5f));
    m_Formats.Init(settings.color, m_Size, settings.fontStyle);
    m_PreviousCharacter = -1;
    m_Fits = true;
}

// Returns false without a font or output, and also when one default line is taller than the
// extents. In the second case the setup is complete all the same.
bool TextLayout::Prepare()
{
    if (m_Font == nullptr || m_Output == nullptr)
        return false;
    if (m_Settings.richText)
        ParseRichTextTags(m_Text, m_Changes);

    m_MaterialCount = 1;
    m_SmallestSize = INT_MAX;
    for (TextFormatChange& change : m_Changes)
    {
        if (change.flags & kFormatClosing)
            continue;
        if (change.flags & kFormatSize)
        {
            // An explicit size gets both factors and is cut to a whole number: 10 * 1.5 * 1.25 =
            // 18.75 becomes 18. Size 0 means the base size, and m_Size already contains sizeScale,
            // so only scale is applied.
            change.format.size = change.format.size != 0
                                     ? int(float(change.format.size) * m_Settings.scale * m_Settings.sizeScale)
                                     : int(float(m_Size) * m_Settings.scale);
            m_SmallestSize = std::min(m_SmallestSize, change.format.size);
        }
        if (change.flags & (kFormatMaterial | kFormatPicture))
        {
            // The material later picks one of the eight index lists, so values outside 0 to 7
            // become 0. Material 3 raises the count to 4.
            if (change.format.material >= kMaxMaterials || change.format.material < 0)
            {
                WarningString(FormatString("Only %d materials are allowed per TextMesh.", kMaxMaterials));
                change.format.material = 0;
            }
            m_MaterialCount = std::max(m_MaterialCount, change.format.material + 1);
        }
    }
    m_SmallestSize = std::min(m_SmallestSize, m_Size);

    // The space is requested on its own because the tab width is measured from it even when the
    // text has none.
    const uint16_t space = ' ';
    m_Font->RequestCharactersInTexture(&space, 1, m_Size, m_Settings.fontStyle, {});
    m_Font->RequestCharactersInTexture(m_Text.text, m_Text.length, m_Size, m_Settings.fontStyle, m_Changes);

    float spaceAdvance = m_Font->GetCharacterWidth(' ', m_Size, m_Settings.fontStyle);
    if (spaceAdvance == 0)
        spaceAdvance = 4;
    m_TabWidth = int(m_Settings.tabSize * spaceAdvance);

    // Lines start from the smallest size in use and grow with their characters, so a line of small
    // text is not held open by the base size.
    m_DefaultLineHeight = m_LineHeight = Round(m_Font->GetLineSpacing(m_SmallestSize) * m_Settings.lineSpacing);

    // One quad is held back for the line break that closes the text: 44 vertices leave room for 10
    // units. The int arithmetic lets an empty output go negative, which max turns into 0.
    const int room = (int(m_Output->size()) - 4) / 4;
    m_MaxCharacters = std::max(0, std::min(room, m_Text.length));
    // Indices are 16-bit: 4 * 16382 + 4 = 65532 vertices fit, one more unit would make 65536.
    if (4 * m_MaxCharacters + 4 > 65535)
        m_MaxCharacters = 16382;
    m_CursorPositions.assign(size_t(m_MaxCharacters) + 1, Vector2f());
    m_CharacterAdvances.assign(size_t(m_MaxCharacters) + 1, 0.0f);
    m_VertexCount = 0;
    m_Fits = m_DefaultLineHeight <= m_Settings.extents.y;
    return m_Fits;
}

void TextLayout::SetCharacterHeight(int index, float height)
{
    if (size_t(index) >= m_CharacterHeights.size())
        m_CharacterHeights.resize(size_t(index) + 1, m_LineHeight);
    m_CharacterHeights[size_t(index)] = height;
}

float TextLayout::MaxCharacterHeight(int from, int to) const
{
    auto at = [&](int i)
    { return size_t(i) < m_CharacterHeights.size() ? m_CharacterHeights[size_t(i)] : m_LineHeight; };
    float result = at(from);
    for (int i = from + 1; i <= to; i++)
        result = std::max(result, at(i));
    return result;
}

// A quad that would run past the output is dropped. m_VertexCount is a high-water mark, so
// rewriting an earlier unit does not lower it.
void TextLayout::WriteQuad(int index, const Vector2f* positions, const Vector2f* uvs, ColorRGBA32 color)
{
    const size_t base = size_t(index) * 4;
    if (base + 4 > m_Output->size())
        return;
    for (int k = 0; k < 4; k++)
    {
        UIVertex& v = (*m_Output)[base + size_t(k)];
        v.position = Vector3f(positions[k].x, positions[k].y, m_Pen.z);
        v.color = color;
        v.uv0 = uvs[k];
    }
    m_VertexCount = std::max(m_VertexCount, int(base) + 4);
}

// Gives an undrawn unit its four vertices at the pen but no indices, which keeps the numbering of
// later units intact.
void TextLayout::WriteEmptyQuad(int index)
{
    const Vector2f pen(m_Pen.x, m_Pen.y);
    const Vector2f positions[4] = {pen, pen, pen, pen};
    const Vector2f uvs[4] = {};
    WriteQuad(index, positions, uvs, m_Formats.Top().color);
}

// Unit 2 owns vertices 8 to 11 and yields 9, 10, 8 and 10, 11, 8. The limit set in Prepare keeps
// index * 4 within 16 bits.
void TextLayout::AppendIndices(int index, int material)
{
    const uint16_t b = uint16_t(index * 4);
    std::vector<uint16_t>& list = m_Indices[material];
    list.insert(list.end(), {uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3), b});
}

// Vertices and cursor positions move together, so the caret stays with its glyph. The pen is left
// for the caller to adjust.
void TextLayout::MoveUnits(int from, int count, float dx, float dy)
{
    for (int unit = from; unit < from + count; unit++)
    {
        const size_t base = size_t(unit) * 4;
        for (size_t k = 0; k < 4 && base + k < m_Output->size(); k++)
        {
            (*m_Output)[base + k].position.x += dx;
            (*m_Output)[base + k].position.y += dy;
        }
        if (size_t(unit) < m_CursorPositions.size())
        {
            m_CursorPositions[size_t(unit)].x += dx;
            m_CursorPositions[size_t(unit)].y += dy;
        }
    }
}

// Expects a line still written from 0: a width of 30 ends up at -15 to 15 when centred and at -30
// to 0 when right-aligned.
void TextLayout::AlignLine(int count, float width)
{
    if (m_Settings.alignment == 1)
        MoveUnits(m_LineStart, count, Round(-width / 2), 0);
    else if (m_Settings.alignment == 2)
        MoveUnits(m_LineStart, count, -width, 0);
}

// For a dynamic font the line spacing factor is divided out first. With ascent 12, font line
// spacing 16, factor 1 and height 24 the shift is 12 * (24 / 16 - 1) = 6.
float TextLayout::BaselineShift(float height) const
{
    if (!m_Font->IsDynamic())
        return height - m_DefaultLineHeight;
    const float h = m_Settings.lineSpacing > 0 ? height / m_Settings.lineSpacing : height;
    if (m_Font->m_LineSpacing == 0)
        return 0;
    return Round(m_Font->m_Ascent * (h / m_Font->m_LineSpacing - 1));
}

void TextLayout::RecordLine(int start, float height)
{
    m_LineStarts.push_back(start);
    m_LineHeights.push_back(height);
}

// Applies the changes that start at or before index and moves index past their markup, so the
// caller goes on with the first unit behind the tags. The changes must be sorted by position, as
// m_NextChange only moves forwards.
bool TextLayout::ApplyFormatChanges(int& index)
{
    while (m_NextChange < m_Changes.size() && m_Changes[m_NextChange].startPosition <= index)
    {
        const TextFormatChange& change = m_Changes[m_NextChange];
        const int tagStart = index;
        index += change.skipCharacters;
        // A tag reaching past the character limit ends the text: index stops at the limit, where
        // Run puts the closing line break.
        if (index > m_MaxCharacters)
        {
            index = m_MaxCharacters;
            SetCharacterHeight(index, m_LineHeight);
            return false;
        }
        // The markup's own units stay in place as empty quads.
        for (int unit = tagStart; unit < index; unit++)
        {
            WriteEmptyQuad(unit);
            SetCharacterHeight(unit, m_LineHeight);
            m_CursorPositions[size_t(unit)] = Vector2f(m_Pen.x, m_Pen.y);
        }
        m_Formats.Apply(change);
        // The picture takes over the quad of the unit before index, the last one of its tag, hence
        // the check for index > 0.
        if ((change.flags & kFormatPicture) && !(change.flags & kFormatClosing) && index > 0)
        {
            const TextFormat& top = m_Formats.Top();
            const float ascent = m_Font->m_Ascent;
            const float base = float(m_Font->m_FontSize);
            float ph = ascent;
            if (base != 0 && (m_Font->IsDynamic() || m_Font->m_FontSize != 0))
                ph = (float(top.size != 0 ? top.size : m_Font->m_FontSize) / base) * ascent;
            // The bottom edge lies one ascent below the pen. Size 32 in a font of size 16 with
            // ascent 12 gives a height of 24, so the picture runs from 12 above the pen to 12
            // below.
            const float bottom = m_Pen.y + ascent;
            const float topY = bottom - ph;
            const float pw = top.pictureHeight != 0 ? ph * (top.pictureWidth / top.pictureHeight) : 0.0f;
            const float x = top.pictureX, y = top.pictureY, w = top.pictureWidth, h = top.pictureHeight;
            const Vector2f positions[4] = {
                {m_Pen.x, topY}, {m_Pen.x + pw, topY}, {m_Pen.x + pw, bottom}, {m_Pen.x, bottom}};
            const Vector2f uvs[4] = {{x, y + h}, {x + w, y + h}, {x + w, y}, {x, y}};
            WriteQuad(index - 1, positions, uvs, top.color);
            AppendIndices(index - 1, top.material);
            m_Pen.x += Round(pw);
            m_LineWidth = m_Pen.x;
            m_LineHeight = std::max(m_LineHeight, pw);
        }
        m_NextChange++;
    }
    // Set before the caller's step runs, because wrapping and line breaks look up the height of
    // the unit at index.
    SetCharacterHeight(index, Round(m_Font->GetLineSpacing(m_Formats.Top().size) * m_Settings.lineSpacing));
    return true;
}

// Writes the glyph at the pen as if it fitted, then wraps if it passes the extents. Returns false
// only when the next line does not fit the height and keepGoing is off.
bool TextLayout::CharacterStep(int index, uint16_t ch)
{
    const TextFormat& format = m_Formats.Top();
    Rectf vert, uv;
    bool flipped = false;
    m_Font->GetCharacterRenderInfo(ch, format.size, format.style, vert, uv, flipped);
    const float advance = Round(m_Font->GetCharacterWidth(ch, format.size, format.style));
    m_CharacterAdvances[size_t(index)] = advance;
    const float gx = Round(vert.x), gy = Round(vert.y), gw = Round(vert.width), gh = Round(vert.height);

    if (!m_Font->m_KerningValues.empty() && m_PreviousCharacter != -1)
    {
        float k;
        if (m_Font->FindKerning(uint32_t(m_PreviousCharacter), ch, k))
        {
            // Kerning is scaled from the font's own size: -2 at size 16 becomes -4 at size 32.
            if (m_Size != 0 && m_Font->m_FontSize != 0)
                k = Round(k * float(m_Size) / float(m_Font->m_FontSize));
            m_Pen.x += k;
        }
    }

    const float px = m_Pen.x, py = m_Pen.y;
    const Vector2f positions[4] = {
        {gx + px, py - gy}, {gx + gw + px, py - gy}, {gx + gw + px, py - (gy + gh)}, {gx + px, py - (gy + gh)}};
    const Vector2f straight[4] = {
        {uv.x, uv.y + uv.height}, {uv.x + uv.width, uv.y + uv.height}, {uv.x + uv.width, uv.y}, {uv.x, uv.y}};
    const Vector2f rotated[4] = {
        {uv.x + uv.width, uv.y}, {uv.x + uv.width, uv.y + uv.height}, {uv.x, uv.y + uv.height}, {uv.x, uv.y}};
    WriteQuad(index, positions, flipped ? rotated : straight, format.color);
    AppendIndices(index, format.material);
    const int material = format.material;
    m_LineHeight = std::max(m_LineHeight, MaxCharacterHeight(index, index));

    // With advances of 10 and a width of 50, "AAA BBB" breaks at the second B: the pen is at 50
    // and 60 > 50. The word starting at unit 4 then moves down.
    if (m_Settings.extents.x > 0 && m_Pen.x + advance > m_Settings.extents.x)
    {
        if (m_WordStart == m_LineStart)
        {
            // One word longer than the line: break before this character.
            m_WordStart = index;
            m_WordWidth = 0;
            m_WordStartX = m_SpaceStartX = m_Pen.x;
            m_SpaceStart = m_LineStart;
        }
        float finishedHeight = m_WordStart > m_LineStart ? MaxCharacterHeight(m_LineStart, m_WordStart - 1)
                                                         : MaxCharacterHeight(m_LineStart, m_LineStart);
        const float newLineHeight = std::max(m_DefaultLineHeight, MaxCharacterHeight(m_WordStart, index));
        bool lastLine = false;
        // The next line needs room below the one being finished: 16 + 0 + 16 = 32 does not fit a
        // height of 30.
        if (finishedHeight + m_Pen.y + newLineHeight > m_Settings.extents.y)
        {
            m_Fits = false;
            if (!m_Settings.keepGoing)
            {
                lastLine = true;
                if (index > m_WordStart)
                    finishedHeight = std::max(finishedHeight, MaxCharacterHeight(m_WordStart, index - 1));
            }
        }
        m_LineHeight = newLineHeight;
        const float shift = BaselineShift(m_LineHeight);
        if (shift != 0)
            MoveUnits(m_LineStart, (lastLine ? index : m_WordStart) - m_LineStart, 0, shift);
        RecordLine(m_LineStart, finishedHeight);
        if (lastLine)
        {
            // Takes back the two triangles just added for this character and blanks its quad; the
            // units before it stay visible.
            std::vector<uint16_t>& list = m_Indices[material];
            list.resize(list.size() - 6);
            WriteEmptyQuad(index);
            AlignLine(index - m_LineStart - m_TrailingSpaceCount, m_Pen.x - m_TrailingSpaceWidth);
            m_MaxLineWidth = std::max(m_MaxLineWidth, m_Pen.x);
            m_Pen.y += finishedHeight;
            return false;
        }
        // m_SpaceStartX is where the text ended before the spaces, 30 in the example and not 40,
        // so spaces at the break do not shift the line.
        AlignLine(m_WordStart - m_LineStart, m_SpaceStartX);
        m_MaxLineWidth = std::max(m_MaxLineWidth, m_WordStartX);
        m_Pen.y += finishedHeight;
        // The + 1 takes in the current character, already written on the old line. In the example
        // units 4 and 5 move left by 40 and the pen goes from 50 to 10.
        MoveUnits(m_WordStart, index - m_WordStart + 1, -m_WordStartX, finishedHeight);
        m_Pen.x -= m_WordStartX;
        m_LineWidth = m_WordWidth;
        m_LineStart = m_WordStart;
        m_WordStartX = 0;
        m_SpaceStart = m_WordStart;
    }

    m_WordWidth += advance;
    m_Pen.x += advance;
    // Pending spaces join the line width only once a visible character follows them.
    m_LineWidth += advance + m_TrailingSpaceWidth;
    m_TrailingSpaceWidth = 0;
    m_TrailingSpaceCount = 0;
    m_PreviousCharacter = ch;
    return true;
}

void TextLayout::SpaceStep(int index)
{
    WriteEmptyQuad(index);
    const TextFormat& format = m_Formats.Top();
    const float advance = m_Font->GetCharacterWidth(' ', format.size, format.style);
    m_CharacterAdvances[size_t(index)] = advance;
    if (m_TrailingSpaceWidth == 0)
    {
        m_SpaceStartX = m_Pen.x;
        m_SpaceStart = index;
    }
    m_TrailingSpaceWidth += advance;
    m_TrailingSpaceCount++;
    m_WordStart = index + 1;
    m_WordWidth = 0;
    m_Pen.x += advance;
    m_WordStartX = m_Pen.x;
}

// The unit at index closes the line and belongs to it, hence the + 1 in the counts. The result is
// false whenever nextFits is, but the state for a new line is still prepared if keepGoing is on.
bool TextLayout::FinishLine(int index, bool& nextFits)
{
    AlignLine(index - m_LineStart + 1, m_LineWidth);
    const float shift = BaselineShift(m_LineHeight);
    if (shift != 0)
        MoveUnits(m_LineStart, index - m_LineStart + 1, 0, shift);
    RecordLine(m_LineStart, m_LineHeight);
    m_MaxLineWidth = std::max(m_MaxLineWidth, m_LineWidth);
    m_Pen.y += m_LineHeight;
    // m_Pen.y already includes the finished line. With heights of 16 and a limit of 40, 16 + 16
    // fits after the first line, but 32 + 16 after the second does not.
    nextFits = m_Pen.y + MaxCharacterHeight(index, index) <= m_Settings.extents.y;
    if (!nextFits && !m_Settings.keepGoing)
        return false;
    m_LineHeight = m_DefaultLineHeight;
    m_Pen.x = 0;
    m_LineWidth = 0;
    m_TrailingSpaceWidth = 0;
    m_TrailingSpaceCount = 0;
    m_WordStart = m_LineStart = m_SpaceStart = index + 1;
    return nextFits;
}

bool TextLayout::TabStep(int index)
{
    if (m_TrailingSpaceWidth == 0)
    {
        m_SpaceStartX = m_Pen.x;
        m_SpaceStart = index;
    }
    m_TrailingSpaceWidth = 0;
    m_TrailingSpaceCount = 0;
    // A zero tab width leaves the pen where it is instead of dividing by zero.
    const float stop = m_TabWidth > 0 ? float(m_TabWidth) * (std::floor(m_Pen.x / float(m_TabWidth)) + 1) : m_Pen.x;
    // The stop is the next multiple beyond the pen: with a tab width of 16, a pen at 20 goes to 32
    // and a pen at 32 to 48. A tab that would pass the wrap width ends the line instead.
    if (m_Settings.extents.x <= 0 || stop <= m_Settings.extents.x)
    {
        m_Pen.x = stop;
        m_LineWidth = stop;
        WriteEmptyQuad(index);
        m_WordStart = index + 1;
        m_WordWidth = 0;
        m_WordStartX = m_Pen.x;
        return true;
    }
    WriteEmptyQuad(index);
    m_CharacterAdvances[size_t(index)] = 0;
    bool nextFits = true;
    FinishLine(index, nextFits);
    if (!nextFits)
    {
        m_Fits = false;
        return m_Settings.keepGoing;
    }
    return true;
}

bool TextLayout::LineBreakStep(int index, bool& nextFits)
{
    WriteEmptyQuad(index);
    m_CharacterAdvances[size_t(index)] = 0;
    return FinishLine(index, nextFits);
}

bool TextLayout::Run()
{
    if (m_Font == nullptr || m_Output == nullptr)
        return false;
    // The pass at m_MaxCharacters acts as a line break that closes the last line, so even an empty
    // text records one line.
    for (int index = 0; index <= m_MaxCharacters; index++)
    {
        ApplyFormatChanges(index);
        const uint16_t ch = index == m_MaxCharacters ? uint16_t(10) : m_Text.text[index];
        // Stored before the step moves the pen, so the caret stands in front of the unit.
        m_CursorPositions[size_t(index)] = Vector2f(m_Pen.x, m_Pen.y);
        if (ch == 9)
        {
            if (!TabStep(index))
                return false;
        }
        else if (ch == 32)
        {
            SpaceStep(index);
        }
        else if (ch == 10)
        {
            bool nextFits = true;
            if (!LineBreakStep(index, nextFits))
            {
                m_Fits = false;
                if (!m_Settings.keepGoing)
                    return m_Fits;
                index = m_MaxCharacters;
            }
        }
        else if (!CharacterStep(index, ch))
        {
            return false;
        }
    }
    return m_Fits;
}

// Mirrors AlignLine: a widest line of 30 gives x = -15 centred and -30 right-aligned. The height
// is the pen's y after the last finished line, and an alignment outside 0 to 2 gives no width.
Rectf TextLayout::GetBounds() const
{
    const float w = m_MaxLineWidth, h = m_Pen.y;
    switch (m_Settings.alignment)
    {
    case 0:
        return Rectf(0, 0, w, h);
    case 1:
        return Rectf(Round(-w / 2), 0, Round(w), h);
    case 2:
        return Rectf(-w, 0, Round(w), h);
    default:
        return Rectf(0, 0, 0, h);
    }
}
