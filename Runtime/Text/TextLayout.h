#pragma once

// Lays a UTF-16 text out with a font: four vertices per text unit (the first
// of unit i at 4 x i), six indices per visible character in up to eight
// per-material lists, word wrap, tab stops, line breaks, kerning, rich text,
// per-line alignment, pixel snapping and a cursor position per unit.
// The pen's y grows downwards, one line height per line. Main thread.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Text/TextFormatStack.h"
#include "Runtime/Text/UIVertex.h"
#include "Runtime/Text/UTF16String.h"

class Font;

struct TextLayoutSettings
{
    ColorRGBA32 color{255, 255, 255, 255};
    int fontSize = 0; // 0: the font's own
    Vector2f extents; // wrap width (<= 0: none) and maximum height
    bool richText = false;
    int fontStyle = 0;
    float scale = 1.0f;       // canvas scale applied to markup sizes
    float lineSpacing = 1.0f; // factor on the font's line spacing
    float sizeScale = 1.0f;   // best-fit size over the starting size
    int alignment = 0;        // 0 left, 1 centre, 2 right
    float tabSize = 4.0f;     // in space widths
    bool pixelCorrect = false;
    bool keepGoing = false; // go on past the maximum height
};

class TextLayout
{
public:
    static constexpr int kMaxMaterials = 8;

    // output: sized 4 x (length + 1) by the caller; borrowed until the run ends.
    void Setup(const UTF16String& text, Font* font, const TextLayoutSettings& settings, std::vector<UIVertex>& output);
    bool Prepare();
    bool Run();
    // The laid-out block relative to the layout origin.
    Rectf GetBounds() const;

    int GetMaterialCount() const { return m_MaterialCount; }
    const std::vector<uint16_t>& GetIndices(int material) const { return m_Indices[material]; }
    std::vector<uint16_t>& ReserveIndices(int material) { return m_Indices[material]; }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    const std::vector<float>& GetCharacterAdvances() const { return m_CharacterAdvances; }
    const std::vector<int>& GetLineStarts() const { return m_LineStarts; }
    const std::vector<float>& GetLineHeights() const { return m_LineHeights; }
    int GetVertexCount() const { return m_VertexCount; }
    float GetLineHeight() const { return m_LineHeight; }
    float GetDefaultLineHeight() const { return m_DefaultLineHeight; }
    int GetMaxCharacters() const { return m_MaxCharacters; }
    int GetSize() const { return m_Size; }

private:
    float Round(float v) const;
    void SetCharacterHeight(int index, float height);
    float MaxCharacterHeight(int from, int to) const; // inclusive range; height at from when empty
    void WriteQuad(int index, const Vector2f* positions, const Vector2f* uvs, ColorRGBA32 color);
    void WriteEmptyQuad(int index);
    void AppendIndices(int index, int material);
    void MoveUnits(int from, int count, float dx, float dy);
    void AlignLine(int count, float width);
    float BaselineShift(float height) const;
    void RecordLine(int start, float height);
    bool ApplyFormatChanges(int& index);
    bool CharacterStep(int index, uint16_t ch);
    void SpaceStep(int index);
    bool TabStep(int index);
    bool LineBreakStep(int index, bool& nextFits);
    bool FinishLine(int index, bool& nextFits);

    Font* m_Font = nullptr;
    UTF16String m_Text;
    std::vector<UIVertex>* m_Output = nullptr;
    TextLayoutSettings m_Settings;
    int m_Size = 0;
    int m_TabWidth = 0;
    int m_Index = 0;
    int m_PreviousCharacter = -1;
    int m_WordStart = 0, m_LineStart = 0, m_SpaceStart = 0;
    int m_MaxCharacters = 0;
    int m_MaterialCount = 1;
    int m_SmallestSize = 0;
    float m_LineHeight = 0, m_DefaultLineHeight = 0;
    float m_LineWidth = 0, m_WordWidth = 0, m_MaxLineWidth = 0;
    float m_SpaceStartX = 0, m_WordStartX = 0, m_TrailingSpaceWidth = 0;
    int m_TrailingSpaceCount = 0;
    Vector3f m_Pen{0, 0, 0};
    TextFormatStack m_Formats;
    std::vector<TextFormatChange> m_Changes;
    size_t m_NextChange = 0;
    std::vector<float> m_CharacterHeights;
    bool m_Fits = true;
    std::vector<Vector2f> m_CursorPositions;
    std::vector<int> m_LineStarts;
    std::vector<float> m_LineHeights;
    std::vector<float> m_CharacterAdvances;
    int m_VertexCount = 0;
    std::vector<uint16_t> m_Indices[kMaxMaterials];
};
