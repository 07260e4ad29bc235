#pragma once

// The process-wide cache of finished text layouts, keyed by font, text and
// every layout setting. GUI code measures and draws the same key in one
// frame, so repeated work is free; a layout unused for more than 5 frames is
// dropped. Each entry holds its mesh data (position, colour, uv0; 16-bit
// triangle lists per material) for the renderer to copy. Main thread only.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Text/UTF16String.h"

class Font;

struct TextMeshVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv0;
};
static_assert(sizeof(TextMeshVertex) == 24, "text mesh vertices are 24 bytes");

struct TextMeshData
{
    std::vector<TextMeshVertex> vertices;
    std::vector<std::vector<uint16_t>> subMeshes; // one triangle list per material
    Vector3f boundsMin;
    Vector3f boundsMax;
};

class TextMeshGenerator
{
public:
    static constexpr int kAnyAnchor = 9;
    static constexpr int kAutoAlignment = 3;

    // A finished layout for the settings, from the cache or made now. A null
    // font means the built-in font; null when there is none either.
    // Valid for the current frame.
    static TextMeshGenerator* Get(const UTF16String& text, Font* font, int anchor, int alignment, bool richText,
                                  bool pixelCorrect, ColorRGBA32 color, int fontSize, float wrapWidth, float tabSize,
                                  float lineSpacing, int fontStyle);
    // Where the layout origin goes to put the text block in the rectangle.
    static Vector2f GetRawTextOffset(const TextMeshGenerator& generator, const Rectf& rect);
    static Vector2f GetCursorPosition(const TextMeshGenerator& generator, const Rectf& rect, int index);
    // Drops layouts unused for more than 5 frames; once per frame.
    static void GarbageCollect();
    static void Flush();
    // Drops the layouts of a font that goes away: a later font at the same
    // address must not find them.
    static void ForgetFont(const Font* font);
    static size_t GetCacheSize();

    // Drawing or reading the mesh counts as a use this frame.
    void MarkUsed();

    const Rectf& GetBounds() const { return m_Bounds; }
    const TextMeshData& GetMesh() const { return m_Mesh; }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    int GetLastUsedFrame() const { return m_LastUsedFrame; }

private:
    void Generate();

    float m_WrapWidth = 0;
    int m_Anchor = 0;
    int m_Alignment = 0;
    float m_LineSpacing = 1;
    float m_TabSize = 4;
    bool m_RichText = false;
    Font* m_Font = nullptr;
    int m_FontSize = 0;
    int m_FontStyle = 0;
    ColorRGBA32 m_Color;
    bool m_PixelCorrect = false;
    Rectf m_Bounds;
    UTF16String m_Text;
    TextMeshData m_Mesh;
    std::vector<Vector2f> m_CursorPositions;
    int m_LastUsedFrame = 0;
};
