#include "ScriptAPI/TextGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingNativeObject.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/NativeTextGenerator.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Mathf.h"

namespace SR = ScriptRuntime;

static_assert(sizeof(OrvexEngine::UIVertex) == sizeof(::UIVertex), "script and native vertices share a layout");
static_assert(sizeof(OrvexEngine::UICharInfo) == sizeof(::UICharInfo), "script and native characters share a layout");
static_assert(sizeof(OrvexEngine::UILineInfo) == sizeof(::UILineInfo), "script and native lines share a layout");

ORVEX_SCRIPT_CLASS(OrvexEngine::UIVertex, "OrvexEngine.dll", "OrvexEngine", "UIVertex")
{
    using OrvexEngine::UIVertex;
    c.Field("position", &UIVertex::position);
    c.Field("normal", &UIVertex::normal);
    c.Field("color", &UIVertex::color);
    c.Field("uv0", &UIVertex::uv0);
    c.Field("uv1", &UIVertex::uv1);
    c.Field("tangent", &UIVertex::tangent);
    c.StaticField("s_DefaultColor", &UIVertex::s_DefaultColor, SR::FieldAttr::Private);
    c.StaticField("s_DefaultTangent", &UIVertex::s_DefaultTangent, SR::FieldAttr::Private);
    c.StaticField("simpleVert", &UIVertex::simpleVert);
}

OrvexEngine::Color32 OrvexEngine::UIVertex::s_DefaultColor{255, 255, 255, 255};
OrvexEngine::Vector4 OrvexEngine::UIVertex::s_DefaultTangent{1.0f, 0.0f, 0.0f, -1.0f};
OrvexEngine::UIVertex OrvexEngine::UIVertex::simpleVert{{0.0f, 0.0f, 0.0f},   {0.0f, 0.0f, -1.0f},
                                                        {255, 255, 255, 255}, {0.0f, 0.0f},
                                                        {0.0f, 0.0f},         {1.0f, 0.0f, 0.0f, -1.0f}};

ORVEX_SCRIPT_CLASS(OrvexEngine::UICharInfo, "OrvexEngine.dll", "OrvexEngine", "UICharInfo")
{
    c.Field("cursorPos", &OrvexEngine::UICharInfo::cursorPos);
    c.Field("charWidth", &OrvexEngine::UICharInfo::charWidth);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::UILineInfo, "OrvexEngine.dll", "OrvexEngine", "UILineInfo")
{
    c.Field("startCharIdx", &OrvexEngine::UILineInfo::startCharIdx);
    c.Field("height", &OrvexEngine::UILineInfo::height);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::TextGenerationSettings, "OrvexEngine.dll", "OrvexEngine", "TextGenerationSettings")
{
    using Settings = OrvexEngine::TextGenerationSettings;
    c.Field("font", &Settings::font);
    c.Field("color", &Settings::color);
    c.Field("fontSize", &Settings::fontSize);
    c.Field("lineSpacing", &Settings::lineSpacing);
    c.Field("richText", &Settings::richText);
    c.Field("scaleFactor", &Settings::scaleFactor);
    c.Field("fontStyle", &Settings::fontStyle);
    c.Field("textAnchor", &Settings::textAnchor);
    c.Field("resizeTextForBestFit", &Settings::resizeTextForBestFit);
    c.Field("resizeTextMinSize", &Settings::resizeTextMinSize);
    c.Field("resizeTextMaxSize", &Settings::resizeTextMaxSize);
    c.Field("updateBounds", &Settings::updateBounds);
    c.Field("verticalOverflow", &Settings::verticalOverflow);
    c.Field("horizontalOverflow", &Settings::horizontalOverflow);
    c.Field("generationExtents", &Settings::generationExtents);
    c.Field("pivot", &Settings::pivot);
    c.Field("generateOutOfBounds", &Settings::generateOutOfBounds);
    c.Method<&Settings::Equals>("Equals");
    c.Method<&Settings::CompareColors>("CompareColors", SR::MethodAttr::Private);
    c.Method<&Settings::CompareVector2>("CompareVector2", SR::MethodAttr::Private);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::TextGenerator, "OrvexEngine.dll", "OrvexEngine", "TextGenerator")
{
    using OrvexEngine::TextGenerator;
    using SR::FieldAttr::Private;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Implements<SR::IDisposableInterface>();
    c.Field("m_Ptr", &TextGenerator::m_Ptr, Private);
    c.Field("m_LastString", &TextGenerator::m_LastString, Private);
    c.Field("m_LastSettings", &TextGenerator::m_LastSettings, Private);
    c.Field("m_HasGenerated", &TextGenerator::m_HasGenerated, Private);
    c.Field("m_LastValid", &TextGenerator::m_LastValid, Private);
    c.Field("m_Verts", &TextGenerator::m_Verts, Private);
    c.Field("m_Characters", &TextGenerator::m_Characters, Private);
    c.Field("m_Lines", &TextGenerator::m_Lines, Private);
    c.Field("m_CachedVerts", &TextGenerator::m_CachedVerts, Private);
    c.Field("m_CachedCharacters", &TextGenerator::m_CachedCharacters, Private);
    c.Field("m_CachedLines", &TextGenerator::m_CachedLines, Private);
    c.Constructor(&TextGenerator::ScriptConstructor);
    c.Method<&TextGenerator::Construct>(".ctor");
    c.Method<&TextGenerator::Dispose>("Dispose");
    c.Method<&TextGenerator::Invalidate>("Invalidate");
    c.Method<&TextGenerator::Populate>("Populate");
    c.Method<&TextGenerator::PopulateAlways>("PopulateAlways", SR::MethodAttr::Private);
    c.Method<&TextGenerator::GetPreferredWidth>("GetPreferredWidth");
    c.Method<&TextGenerator::GetPreferredHeight>("GetPreferredHeight");
    c.Method<&TextGenerator::get_rectExtents>("get_rectExtents");
    c.Method<&TextGenerator::get_verts>("get_verts");
    c.Method<&TextGenerator::get_characters>("get_characters");
    c.Method<&TextGenerator::get_lines>("get_lines");
    c.Method<&TextGenerator::GetVertices>("GetVertices");
    c.Method<&TextGenerator::GetCharacters>("GetCharacters");
    c.Method<&TextGenerator::GetLines>("GetLines");
    c.Method<&TextGenerator::GetVerticesArray>("GetVerticesArray");
    c.Method<&TextGenerator::GetCharactersArray>("GetCharactersArray");
    c.Method<&TextGenerator::GetLinesArray>("GetLinesArray");
    c.Method<&TextGenerator::get_vertexCount>("get_vertexCount");
    c.Method<&TextGenerator::get_characterCount>("get_characterCount");
    c.Method<&TextGenerator::get_lineCount>("get_lineCount");
    c.Method<&TextGenerator::get_characterCountVisible>("get_characterCountVisible");
    c.Method<&TextGenerator::get_fontSizeUsedForBestFit>("get_fontSizeUsedForBestFit");
    c.Method<&TextGenerator::Init>("Init", SR::MethodAttr::Private);
    c.Method<&TextGenerator::Dispose_cpp>("Dispose_cpp", SR::MethodAttr::Private);
    c.Method<&TextGenerator::INTERNAL_CALL_Populate_Internal_cpp>("INTERNAL_CALL_Populate_Internal_cpp",
                                                                  SR::MethodAttr::Private);
}

namespace OrvexEngine
{
bool TextGenerationSettings::CompareColors(Color left, Color right)
{
    const Color32 a(left), b(right);
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool TextGenerationSettings::CompareVector2(Vector2 left, Vector2 right)
{
    return Mathf::Approximately(left.x, right.x) && Mathf::Approximately(left.y, right.y);
}

bool TextGenerationSettings::Equals(const TextGenerationSettings& other) const
{
    return CompareColors(color, other.color) && fontSize == other.fontSize &&
           Mathf::Approximately(scaleFactor, other.scaleFactor) && resizeTextMinSize == other.resizeTextMinSize &&
           resizeTextMaxSize == other.resizeTextMaxSize && Mathf::Approximately(lineSpacing, other.lineSpacing) &&
           fontStyle == other.fontStyle && richText == other.richText && textAnchor == other.textAnchor &&
           resizeTextForBestFit == other.resizeTextForBestFit && updateBounds == other.updateBounds &&
           horizontalOverflow == other.horizontalOverflow && verticalOverflow == other.verticalOverflow &&
           CompareVector2(generationExtents, other.generationExtents) && CompareVector2(pivot, other.pivot) &&
           OrvexEngine::Object::op_Equality(font, other.font);
}

namespace
{
// Sizes of the script-side result lists of a new generator.
constexpr int kDefaultCapacity = 50;
constexpr int kInitialLineCapacity = 20;

NativeTextGenerator& TextGeneratorGetRef(TextGenerator* self)
{
    if (self == nullptr || self->m_Ptr == nullptr)
        SR::RaiseNullReferenceException("GetRef");
    return *static_cast<NativeTextGenerator*>(self->m_Ptr);
}

uint8_t ColorByte(float value)
{
    const float clamped = !(value > 0.0f) ? 0.0f : (value > 1.0f ? 1.0f : value);
    return uint8_t(std::floor(clamped * 255.0f + 0.5f));
}

template <class T>
Ref<SR::List<T>> NewList(int capacity)
{
    Ref<SR::List<T>> list = SR::New<SR::List<T>>();
    list->_items = SR::ArrayRef<T>::New(size_t(capacity));
    return list;
}

// Copies native records into a script list the way the list itself would
// change: its array reused when long enough, its size set, its version stepped.
template <class Script, class Native>
void FillList(SR::List<Script>* list, const std::vector<Native>& records)
{
    static_assert(sizeof(Script) == sizeof(Native));
    if (list == nullptr)
        RaiseArgumentException("The results list cannot be null");
    const size_t count = records.size();
    if (!list->_items || list->_items.Length() < count)
        list->_items = SR::ArrayRef<Script>::New(count);
    for (size_t i = 0; i < count; ++i)
        std::memcpy(static_cast<void*>(&list->_items[i]), &records[i], sizeof(Script));
    list->_size = int32_t(count);
    list->_version++;
}

template <class Script, class Native>
SR::ArrayRef<Script> NewArrayOf(const std::vector<Native>& records, size_t count)
{
    SR::ArrayRef<Script> array = SR::ArrayRef<Script>::New(count);
    for (size_t i = 0; i < count && i < records.size(); ++i)
        std::memcpy(static_cast<void*>(&array[i]), &records[i], sizeof(Script));
    return array;
}

void TextGenerator_Dispose_cpp(TextGenerator* self);
void TextGenerator_Init(TextGenerator* self)
{
    // A second construction must not leak the first generator.
    TextGenerator_Dispose_cpp(self);
    self->m_Ptr = ORVEX_NEW(NativeTextGenerator, kMemFont);
}
void TextGenerator_Dispose_cpp(TextGenerator* self)
{
    if (self == nullptr || self->m_Ptr == nullptr)
        return;
    ORVEX_DELETE(static_cast<NativeTextGenerator*>(self->m_Ptr), kMemFont);
    self->m_Ptr = nullptr;
}
bool TextGenerator_INTERNAL_CALL_Populate_Internal_cpp(
    TextGenerator* self, SR::String* str, Font* font, const Color* color, int32_t fontSize, float scaleFactor,
    float lineSpacing, int32_t style, bool richText, bool resizeTextForBestFit, int32_t resizeTextMinSize,
    int32_t resizeTextMaxSize, int32_t verticalOverFlow, int32_t horizontalOverflow, bool updateBounds, int32_t anchor,
    float extentsX, float extentsY, float pivotX, float pivotY, bool generateOutOfBounds)
{
    NativeTextGenerator& generator = TextGeneratorGetRef(self);
    ::TextGenerationSettings settings;
    settings.font = static_cast<::Font*>(GetNativeObjectOfClass(font, ClassID(Font)));
    settings.color = ColorRGBA32(ColorByte(color->r), ColorByte(color->g), ColorByte(color->b), ColorByte(color->a));
    settings.fontSize = fontSize;
    settings.scaleFactor = scaleFactor;
    settings.lineSpacing = lineSpacing;
    settings.fontStyle = style;
    settings.richText = richText;
    settings.resizeTextForBestFit = resizeTextForBestFit;
    settings.resizeTextMinSize = resizeTextMinSize;
    settings.resizeTextMaxSize = resizeTextMaxSize;
    settings.verticalOverflow = verticalOverFlow;
    settings.horizontalOverflow = horizontalOverflow;
    settings.updateBounds = updateBounds;
    settings.textAnchor = anchor;
    settings.generationExtents = Vector2f(extentsX, extentsY);
    settings.pivot = Vector2f(pivotX, pivotY);
    settings.generateOutOfBounds = generateOutOfBounds;
    const UTF16String text(ScriptStringArg(str).ToUTF8());
    generator.Populate(text, settings);
    return generator.populated;
}
Rect TextGenerator_get_rectExtents(TextGenerator* self)
{
    const NativeTextGenerator& generator = TextGeneratorGetRef(self);
    return Rect(0.0f, 0.0f, generator.rectExtents.x, generator.rectExtents.y);
}
int32_t TextGenerator_get_vertexCount(TextGenerator* self)
{
    const NativeTextGenerator& generator = TextGeneratorGetRef(self);
    return generator.populated ? generator.vertexCount : 0;
}
int32_t TextGenerator_get_characterCount(TextGenerator* self)
{
    const NativeTextGenerator& generator = TextGeneratorGetRef(self);
    return generator.populated ? int32_t(generator.characters.size()) : 0;
}
int32_t TextGenerator_get_lineCount(TextGenerator* self)
{
    const NativeTextGenerator& generator = TextGeneratorGetRef(self);
    return generator.populated ? int32_t(generator.lines.size()) : 0;
}
int32_t TextGenerator_get_fontSizeUsedForBestFit(TextGenerator* self)
{
    return TextGeneratorGetRef(self).fontSizeUsedForBestFit;
}
void TextGenerator_GetVerticesInternal(TextGenerator* self, SR::List<UIVertex>* vertices)
{
    FillList(vertices, TextGeneratorGetRef(self).vertices);
}
void TextGenerator_GetCharactersInternal(TextGenerator* self, SR::List<UICharInfo>* characters)
{
    FillList(characters, TextGeneratorGetRef(self).characters);
}
void TextGenerator_GetLinesInternal(TextGenerator* self, SR::List<UILineInfo>* lines)
{
    FillList(lines, TextGeneratorGetRef(self).lines);
}
SR::ArrayRef<UIVertex> TextGenerator_GetVerticesArray(TextGenerator* self)
{
    const NativeTextGenerator& generator = TextGeneratorGetRef(self);
    return NewArrayOf<UIVertex>(generator.vertices, generator.populated ? size_t(generator.vertexCount) : 0);
}
SR::ArrayRef<UICharInfo> TextGenerator_GetCharactersArray(TextGenerator* self)
{
    const NativeTextGenerator& generator = TextGeneratorGetRef(self);
    return NewArrayOf<UICharInfo>(generator.characters, generator.populated ? generator.characters.size() : 0);
}
SR::ArrayRef<UILineInfo> TextGenerator_GetLinesArray(TextGenerator* self)
{
    const NativeTextGenerator& generator = TextGeneratorGetRef(self);
    return NewArrayOf<UILineInfo>(generator.lines, generator.populated ? generator.lines.size() : 0);
}

#define GENERATOR_CALL(name) ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.TextGenerator::" #name, TextGenerator_##name)
GENERATOR_CALL(Init);
GENERATOR_CALL(Dispose_cpp);
GENERATOR_CALL(INTERNAL_CALL_Populate_Internal_cpp);
GENERATOR_CALL(get_rectExtents);
GENERATOR_CALL(get_vertexCount);
GENERATOR_CALL(GetVerticesInternal);
GENERATOR_CALL(GetVerticesArray);
GENERATOR_CALL(get_characterCount);
GENERATOR_CALL(GetCharactersInternal);
GENERATOR_CALL(GetCharactersArray);
GENERATOR_CALL(get_lineCount);
GENERATOR_CALL(GetLinesInternal);
GENERATOR_CALL(GetLinesArray);
GENERATOR_CALL(get_fontSizeUsedForBestFit);
#undef GENERATOR_CALL

#define GENERATOR_SLOT(slot, name, parameters)                                                                         \
    InternalCallSlot<decltype(&TextGenerator_##name)> slot("OrvexEngine.TextGenerator::" #name parameters)
GENERATOR_SLOT(gTextGeneratorInit, Init, "()");
GENERATOR_SLOT(gDispose, Dispose_cpp, "()");
GENERATOR_SLOT(gPopulate, INTERNAL_CALL_Populate_Internal_cpp,
               "(OrvexEngine.TextGenerator,System.String,OrvexEngine.Font,OrvexEngine.Color&,System.Int32,"
               "System.Single,System.Single,OrvexEngine.FontStyle,System.Boolean,System.Boolean,System.Int32,"
               "System.Int32,OrvexEngine.VerticalWrapMode,OrvexEngine.HorizontalWrapMode,System.Boolean,"
               "OrvexEngine.TextAnchor,System.Single,System.Single,System.Single,System.Single,System.Boolean)");
GENERATOR_SLOT(gRectExtents, get_rectExtents, "()");
GENERATOR_SLOT(gVertexCount, get_vertexCount, "()");
GENERATOR_SLOT(gTextGeneratorGetVertices, GetVerticesInternal, "(System.Object)");
GENERATOR_SLOT(gVerticesArray, GetVerticesArray, "()");
GENERATOR_SLOT(gCharacterCount, get_characterCount, "()");
GENERATOR_SLOT(gGetCharacters, GetCharactersInternal, "(System.Object)");
GENERATOR_SLOT(gCharactersArray, GetCharactersArray, "()");
GENERATOR_SLOT(gLineCount, get_lineCount, "()");
GENERATOR_SLOT(gGetLines, GetLinesInternal, "(System.Object)");
GENERATOR_SLOT(gLinesArray, GetLinesArray, "()");
GENERATOR_SLOT(gBestFitSize, get_fontSizeUsedForBestFit, "()");
#undef GENERATOR_SLOT
} // namespace

TextGenerator::~TextGenerator()
{
    // The finaliser disposes; it must not throw, so an unbound table leaks instead.
    if (auto dispose = gDispose.TryGet())
        dispose(this);
}

Ref<TextGenerator> TextGenerator::New()
{
    return New(kDefaultCapacity);
}

Ref<TextGenerator> TextGenerator::New(int32_t initialCapacity)
{
    Ref<TextGenerator> generator = SR::New<TextGenerator>();
    generator->Construct(initialCapacity);
    return generator;
}

void TextGenerator::ScriptConstructor()
{
    Construct(kDefaultCapacity);
}

void TextGenerator::Construct(int32_t initialCapacity)
{
    m_Verts = NewList<UIVertex>((initialCapacity + 1) * 4);
    m_Characters = NewList<UICharInfo>(initialCapacity + 1);
    m_Lines = NewList<UILineInfo>(kInitialLineCapacity);
    Init();
}

void TextGenerator::Init()
{
    gTextGeneratorInit.Get()(this);
}
void TextGenerator::Dispose_cpp()
{
    gDispose.Get()(this);
}
void TextGenerator::Dispose()
{
    Dispose_cpp();
}

bool TextGenerator::Populate(Ref<SR::String> str, const TextGenerationSettings& settings)
{
    const bool sameString =
        (str == nullptr || m_LastString == nullptr) ? str == m_LastString : str->View() == m_LastString->View();
    if (m_HasGenerated && sameString && settings.Equals(m_LastSettings))
        return m_LastValid;
    return PopulateAlways(str, settings);
}

TextGenerationSettings TextGenerator::ValidatedSettings(const TextGenerationSettings& settings)
{
    TextGenerationSettings validated = settings;
    const bool dynamicFont =
        OrvexEngine::Object::op_Inequality(validated.font, nullptr) && validated.font->get_dynamic();
    if (dynamicFont)
        return validated;
    if (validated.fontSize != 0 || validated.fontStyle != FontStyle::Normal)
    {
        Debug::LogWarning(SR::String::FromUtf8("Font size and style overrides are only supported for dynamic fonts."));
        validated.fontSize = 0;
        validated.fontStyle = FontStyle::Normal;
    }
    if (validated.resizeTextForBestFit)
    {
        Debug::LogWarning(SR::String::FromUtf8("BestFit is only supported for dynamic fonts."));
        validated.resizeTextForBestFit = false;
    }
    return validated;
}

bool TextGenerator::PopulateAlways(Ref<SR::String> str, const TextGenerationSettings& settings)
{
    m_LastString = str;
    m_HasGenerated = true;
    m_CachedVerts = m_CachedCharacters = m_CachedLines = false;
    m_LastSettings = settings;
    TextGenerationSettings validated = ValidatedSettings(settings);
    m_LastValid = INTERNAL_CALL_Populate_Internal_cpp(
        Ref<TextGenerator>(this), str, validated.font, validated.color, validated.fontSize, validated.scaleFactor,
        validated.lineSpacing, validated.fontStyle, validated.richText, validated.resizeTextForBestFit,
        validated.resizeTextMinSize, validated.resizeTextMaxSize, validated.verticalOverflow,
        validated.horizontalOverflow, validated.updateBounds, validated.textAnchor, validated.generationExtents.x,
        validated.generationExtents.y, validated.pivot.x, validated.pivot.y, validated.generateOutOfBounds);
    return m_LastValid;
}

bool TextGenerator::INTERNAL_CALL_Populate_Internal_cpp(Ref<TextGenerator> self, Ref<SR::String> str, Ref<Font> font,
                                                        Color& color, int32_t fontSize, float scaleFactor,
                                                        float lineSpacing, FontStyle style, bool richText,
                                                        bool resizeTextForBestFit, int32_t resizeTextMinSize,
                                                        int32_t resizeTextMaxSize, VerticalWrapMode verticalOverFlow,
                                                        HorizontalWrapMode horizontalOverflow, bool updateBounds,
                                                        TextAnchor anchor, float extentsX, float extentsY, float pivotX,
                                                        float pivotY, bool generateOutOfBounds)
{
    return gPopulate.Get()(self.Get(), str.Get(), font.Get(), &color, fontSize, scaleFactor, lineSpacing,
                           int32_t(style), richText, resizeTextForBestFit, resizeTextMinSize, resizeTextMaxSize,
                           int32_t(verticalOverFlow), int32_t(horizontalOverflow), updateBounds, int32_t(anchor),
                           extentsX, extentsY, pivotX, pivotY, generateOutOfBounds);
}

float TextGenerator::GetPreferredWidth(Ref<SR::String> str, const TextGenerationSettings& settings)
{
    TextGenerationSettings preferred = settings;
    preferred.horizontalOverflow = HorizontalWrapMode::Overflow;
    preferred.verticalOverflow = VerticalWrapMode::Overflow;
    preferred.updateBounds = true;
    Populate(str, preferred);
    return get_rectExtents().m_Width;
}

float TextGenerator::GetPreferredHeight(Ref<SR::String> str, const TextGenerationSettings& settings)
{
    TextGenerationSettings preferred = settings;
    preferred.verticalOverflow = VerticalWrapMode::Overflow;
    preferred.updateBounds = true;
    Populate(str, preferred);
    return get_rectExtents().m_Height;
}

Rect TextGenerator::get_rectExtents()
{
    return gRectExtents.Get()(this);
}

Ref<SR::List<UIVertex>> TextGenerator::get_verts()
{
    if (!m_CachedVerts)
    {
        GetVertices(m_Verts);
        m_CachedVerts = true;
    }
    return m_Verts;
}
Ref<SR::List<UICharInfo>> TextGenerator::get_characters()
{
    if (!m_CachedCharacters)
    {
        GetCharacters(m_Characters);
        m_CachedCharacters = true;
    }
    return m_Characters;
}
Ref<SR::List<UILineInfo>> TextGenerator::get_lines()
{
    if (!m_CachedLines)
    {
        GetLines(m_Lines);
        m_CachedLines = true;
    }
    return m_Lines;
}
void TextGenerator::GetVertices(Ref<SR::List<UIVertex>> vertices)
{
    gTextGeneratorGetVertices.Get()(this, vertices.Get());
}
void TextGenerator::GetCharacters(Ref<SR::List<UICharInfo>> characters)
{
    gGetCharacters.Get()(this, characters.Get());
}
void TextGenerator::GetLines(Ref<SR::List<UILineInfo>> lines)
{
    gGetLines.Get()(this, lines.Get());
}
SR::ArrayRef<UIVertex> TextGenerator::GetVerticesArray()
{
    return gVerticesArray.Get()(this);
}
SR::ArrayRef<UICharInfo> TextGenerator::GetCharactersArray()
{
    return gCharactersArray.Get()(this);
}
SR::ArrayRef<UILineInfo> TextGenerator::GetLinesArray()
{
    return gLinesArray.Get()(this);
}
int32_t TextGenerator::get_vertexCount()
{
    return gVertexCount.Get()(this);
}
int32_t TextGenerator::get_characterCount()
{
    return gCharacterCount.Get()(this);
}
int32_t TextGenerator::get_lineCount()
{
    return gLineCount.Get()(this);
}
int32_t TextGenerator::get_characterCountVisible()
{
    if (m_LastString == nullptr || m_LastString->GetLength() == 0)
        return 0;
    // Integer division truncates towards zero, as in scripts.
    const int32_t quads = std::max(0, (get_vertexCount() - 4) / 4);
    return std::min(int32_t(m_LastString->GetLength()), quads);
}
int32_t TextGenerator::get_fontSizeUsedForBestFit()
{
    return gBestFitSize.Get()(this);
}
} // namespace OrvexEngine
