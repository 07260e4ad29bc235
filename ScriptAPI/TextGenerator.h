#pragma once

// OrvexEngine.TextGenerator: lays a string out into vertices, character
// positions and lines for the UI's text controls. It remembers its last input
// and skips a generation whose string and settings match it; the results are
// copied to the script side only when read.

#include "ScriptAPI/ColorTypes.h"
#include "ScriptAPI/GeometryTypes.h"
#include "ScriptAPI/MathTypes.h"
#include "ScriptAPI/TextMesh.h"

namespace OrvexEngine
{
enum class FontStyle : int32_t
{
    Normal = 0,
    Bold = 1,
    Italic = 2,
    BoldAndItalic = 3,
};
enum class VerticalWrapMode : int32_t
{
    Truncate = 0,
    Overflow = 1,
};
enum class HorizontalWrapMode : int32_t
{
    Wrap = 0,
    Overflow = 1,
};

struct UIVertex
{
    ORVEX_SCRIPT_VALUE(UIVertex)
public:
    Vector3 position;
    Vector3 normal;
    Color32 color;
    Vector2 uv0;
    Vector2 uv1;
    Vector4 tangent;

    // What a fresh vertex holds: white, normal (0, 0, -1), tangent (1, 0, 0, -1).
    static Color32 s_DefaultColor;
    static Vector4 s_DefaultTangent;
    static UIVertex simpleVert;
};

struct UICharInfo
{
    ORVEX_SCRIPT_VALUE(UICharInfo)
public:
    Vector2 cursorPos;
    float charWidth;
};

struct UILineInfo
{
    ORVEX_SCRIPT_VALUE(UILineInfo)
public:
    int32_t startCharIdx;
    int32_t height;
};

struct TextGenerationSettings
{
    ORVEX_SCRIPT_VALUE(TextGenerationSettings)
public:
    Ref<Font> font;
    Color color;
    int32_t fontSize;
    float lineSpacing;
    bool richText;
    float scaleFactor;
    FontStyle fontStyle;
    TextAnchor textAnchor;
    bool resizeTextForBestFit;
    int32_t resizeTextMinSize;
    int32_t resizeTextMaxSize;
    bool updateBounds;
    VerticalWrapMode verticalOverflow;
    HorizontalWrapMode horizontalOverflow;
    Vector2 generationExtents;
    Vector2 pivot;
    bool generateOutOfBounds;

    // Whether a layout with `other` would come out the same; generateOutOfBounds takes no part.
    bool Equals(const TextGenerationSettings& other) const;
    static bool CompareColors(Color left, Color right);
    static bool CompareVector2(Vector2 left, Vector2 right);
};

class TextGenerator final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(TextGenerator, ScriptRuntime::Object)
public:
    ~TextGenerator() override;
    static Ref<TextGenerator> New();
    static Ref<TextGenerator> New(int32_t initialCapacity);
    // The script constructors.
    void ScriptConstructor();
    void Construct(int32_t initialCapacity);

    void Dispose();
    void Invalidate() { m_HasGenerated = false; }
    // Generates unless the string and settings match the last ones; whether the layout fits.
    bool Populate(Ref<ScriptRuntime::String> str, const TextGenerationSettings& settings);
    bool PopulateAlways(Ref<ScriptRuntime::String> str, const TextGenerationSettings& settings);
    float GetPreferredWidth(Ref<ScriptRuntime::String> str, const TextGenerationSettings& settings);
    float GetPreferredHeight(Ref<ScriptRuntime::String> str, const TextGenerationSettings& settings);

    Rect get_rectExtents();
    Ref<ScriptRuntime::List<UIVertex>> get_verts();
    Ref<ScriptRuntime::List<UICharInfo>> get_characters();
    Ref<ScriptRuntime::List<UILineInfo>> get_lines();
    void GetVertices(Ref<ScriptRuntime::List<UIVertex>> vertices);
    void GetCharacters(Ref<ScriptRuntime::List<UICharInfo>> characters);
    void GetLines(Ref<ScriptRuntime::List<UILineInfo>> lines);
    ScriptRuntime::ArrayRef<UIVertex> GetVerticesArray();
    ScriptRuntime::ArrayRef<UICharInfo> GetCharactersArray();
    ScriptRuntime::ArrayRef<UILineInfo> GetLinesArray();
    int32_t get_vertexCount();
    int32_t get_characterCount();
    int32_t get_lineCount();
    // Characters that produced a quad, never more than the string has.
    int32_t get_characterCountVisible();
    int32_t get_fontSizeUsedForBestFit();

    void Init();
    void Dispose_cpp();
    static bool INTERNAL_CALL_Populate_Internal_cpp(Ref<TextGenerator> self, Ref<ScriptRuntime::String> str,
                                                    Ref<Font> font, Color& color, int32_t fontSize, float scaleFactor,
                                                    float lineSpacing, FontStyle style, bool richText,
                                                    bool resizeTextForBestFit, int32_t resizeTextMinSize,
                                                    int32_t resizeTextMaxSize, VerticalWrapMode verticalOverFlow,
                                                    HorizontalWrapMode horizontalOverflow, bool updateBounds,
                                                    TextAnchor anchor, float extentsX, float extentsY, float pivotX,
                                                    float pivotY, bool generateOutOfBounds);

    void* m_Ptr = nullptr; // the native generator, owned
    Ref<ScriptRuntime::String> m_LastString;
    TextGenerationSettings m_LastSettings{};
    bool m_HasGenerated = false;
    bool m_LastValid = false;
    Ref<ScriptRuntime::List<UIVertex>> m_Verts;
    Ref<ScriptRuntime::List<UICharInfo>> m_Characters;
    Ref<ScriptRuntime::List<UILineInfo>> m_Lines;
    bool m_CachedVerts = false;
    bool m_CachedCharacters = false;
    bool m_CachedLines = false;

private:
    TextGenerationSettings ValidatedSettings(const TextGenerationSettings& settings);
};
} // namespace OrvexEngine

ORVEX_SCRIPT_ENUM(OrvexEngine::FontStyle, "OrvexEngine.dll", "OrvexEngine", "FontStyle")
ORVEX_SCRIPT_ENUM(OrvexEngine::VerticalWrapMode, "OrvexEngine.dll", "OrvexEngine", "VerticalWrapMode")
ORVEX_SCRIPT_ENUM(OrvexEngine::HorizontalWrapMode, "OrvexEngine.dll", "OrvexEngine", "HorizontalWrapMode")
