/*
 * Turns a string and font settings into the quads of a UI graphic and keeps them current when the
 * font's texture is rebuilt. The setters mark vertices and layout dirty; a later rebuild reaches
 * OnFillVBO, which fills a cached generator, scales its vertices from pixels to units and shifts
 * them onto the pixel grid. Preferred sizes come from a second generator, so measuring leaves the
 * drawn vertices alone. A static tracker lists texts by font instance and hooks one callback into
 * each font. It finds a text's list through the font the text holds, so a text must be untracked
 * before its font changes.
 */
#include "ScriptAPI/UI/Text.h"

#include <algorithm>

#include "ScriptAPI/SerializationAttributes.h"

namespace SR = ScriptRuntime;
using ScriptRuntime::Ref;

namespace OrvexEngine
{
namespace UI
{
using EventSystems::IsAlive;

namespace
{
// Shared by all texts; fetched on first use and again whenever the held material is no longer
// alive.
Ref<Material> s_DefaultText;

// Compares UTF-16 code units, with null equal to the empty string.
bool SameText(const Ref<SR::String>& a, const Ref<SR::String>& b)
{
    const std::u16string_view left = a ? a->View() : std::u16string_view();
    const std::u16string_view right = b ? b->View() : std::u16string_view();
    return left == right;
}

bool TextEmpty(const Ref<SR::String>& s)
{
    return !s || s->GetLength() == 0;
}
} // namespace

FontData FontData::get_defaultFontData()
{
    // The braces zero all members, so the font stays null until one is set.
    FontData data{};
    data.m_FontSize = 14;
    data.m_FontStyle = FontStyle::Normal;
    data.m_BestFit = false;
    data.m_MinSize = 10;
    data.m_MaxSize = 40;
    data.m_Alignment = TextAnchor::UpperLeft;
    data.m_RichText = true;
    data.m_HorizontalOverflow = HorizontalWrapMode::Wrap;
    data.m_VerticalOverflow = VerticalWrapMode::Truncate;
    data.m_LineSpacing = 1.0f;
    return data;
}

// Stored data can hold any number, so each size is brought into 0 to 300: 500 becomes 300 and -3
// becomes 0.
void FontData::OnAfterDeserialize()
{
    m_FontSize = std::clamp(m_FontSize, 0, 300);
    m_MinSize = std::clamp(m_MinSize, 0, 300);
    m_MaxSize = std::clamp(m_MaxSize, 0, 300);
}

void Text::ScriptConstructor()
{
    m_FontData = FontData::get_defaultFontData();
    m_Text = SR::String::FromUtf8("");
}

void Text::set_font(Ref<Font> value)
{
    // Without a live font now, a null or destroyed new one changes nothing. Equals is called just
    // on a live font.
    if (IsAlive(m_FontData.m_Font) ? m_FontData.m_Font->Equals(value) : !IsAlive(value))
        return;
    // UntrackText reads the text's current font, so it has to run before the assignment.
    // Afterwards it would search the new font's list and leave the text on the old one.
    FontUpdateTracker::UntrackText(this);
    m_FontData.m_Font = std::move(value);
    FontUpdateTracker::TrackText(this);
    SetAllDirty();
}

void Text::set_text(Ref<SR::String> value)
{
    // Null and empty are one case and are stored as an empty string, so setting a text never
    // leaves m_Text null.
    if (TextEmpty(value))
    {
        if (TextEmpty(m_Text))
            return;
        m_Text = SR::String::FromUtf8("");
        SetVerticesDirty();
        // The preferred size follows the text, so an emptied text must lay out again.
        SetLayoutDirty();
        return;
    }
    if (SameText(m_Text, value))
        return;
    m_Text = std::move(value);
    SetVerticesDirty();
    SetLayoutDirty();
}

// Made on first use, with the length of the text at that moment as its size. The same generator is
// kept when the text changes later.
Ref<TextGenerator> Text::get_cachedTextGenerator()
{
    if (!m_TextCache)
        m_TextCache =
            TextEmpty(m_Text) ? TextGenerator::New() : TextGenerator::New(static_cast<int32_t>(m_Text->GetLength()));
    return m_TextCache;
}

// Kept apart from the drawing generator because measuring uses other extents and would replace the
// vertices that OnFillVBO reads.
Ref<TextGenerator> Text::get_cachedTextGeneratorForLayout()
{
    if (!m_TextCacheForLayout)
        m_TextCacheForLayout = TextGenerator::New();
    return m_TextCacheForLayout;
}

Ref<Material> Text::get_defaultMaterial()
{
    if (!IsAlive(s_DefaultText))
        s_DefaultText = Canvas::GetDefaultCanvasTextMaterial();
    return s_DefaultText;
}

// Tries the texture of the font's material first, then that of the graphic's own material, then
// plain white. The font comes first because the glyph coordinates refer to its texture.
Ref<Texture> Text::get_mainTexture()
{
    const Ref<Font>& font = m_FontData.m_Font;
    if (IsAlive(font))
    {
        Ref<Material> material = font->get_material();
        if (IsAlive(material))
        {
            Ref<Texture> texture = material->get_mainTexture();
            if (IsAlive(texture))
                return texture;
        }
    }
    if (IsAlive(m_Material))
        return m_Material->get_mainTexture();
    return WhiteTexture();
}

// Says how many generated pixels make up one unit. A dynamic font makes glyphs for the canvas
// scale, so that scale is the answer. A static font has glyphs of one size, so the answer is the
// ratio of sizes: a font of 32 shown at 16 gives 2.
float Text::get_pixelsPerUnit()
{
    Ref<Canvas> c = get_canvas();
    if (!IsAlive(c))
        return 1.0f;
    const Ref<Font>& font = m_FontData.m_Font;
    if (!IsAlive(font) || font->get_dynamic())
        return c->get_scaleFactor();
    // Guards the division below; a size of 0 gives 1 and not infinity, which callers divide by in
    // turn.
    if (m_FontData.m_FontSize <= 0 || font->get_fontSize() <= 0)
        return 1.0f;
    return static_cast<float>(font->get_fontSize()) / static_cast<float>(m_FontData.m_FontSize);
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents)
{
    // Zeroed, so with a static font the three sizes below stay 0. The text's size then takes
    // effect through the scale factor and the division by pixels per unit.
    TextGenerationSettings settings{};
    settings.generationExtents = extents;
    if (IsAlive(m_FontData.m_Font) && m_FontData.m_Font->get_dynamic())
    {
        settings.fontSize = m_FontData.m_FontSize;
        settings.resizeTextMinSize = m_FontData.m_MinSize;
        settings.resizeTextMaxSize = m_FontData.m_MaxSize;
    }
    settings.textAnchor = m_FontData.m_Alignment;
    settings.scaleFactor = get_pixelsPerUnit();
    settings.color = m_Color;
    settings.font = m_FontData.m_Font;
    settings.pivot = get_rectTransform()->get_pivot();
    settings.richText = m_FontData.m_RichText;
    settings.lineSpacing = m_FontData.m_LineSpacing;
    settings.fontStyle = m_FontData.m_FontStyle;
    settings.resizeTextForBestFit = m_FontData.m_BestFit;
    settings.updateBounds = false;
    settings.horizontalOverflow = m_FontData.m_HorizontalOverflow;
    settings.verticalOverflow = m_FontData.m_VerticalOverflow;
    return settings;
}

// Gives the anchor as fractions of the rect, with x from left to right and y from bottom to top,
// so upper left is (0, 1).
Vector2 Text::GetTextAnchorPivot(TextAnchor anchor)
{
    switch (anchor)
    {
    case TextAnchor::UpperLeft:
        return Vector2(0.0f, 1.0f);
    case TextAnchor::UpperCenter:
        return Vector2(0.5f, 1.0f);
    case TextAnchor::UpperRight:
        return Vector2(1.0f, 1.0f);
    case TextAnchor::MiddleLeft:
        return Vector2(0.0f, 0.5f);
    case TextAnchor::MiddleCenter:
        return Vector2(0.5f, 0.5f);
    case TextAnchor::MiddleRight:
        return Vector2(1.0f, 0.5f);
    case TextAnchor::LowerLeft:
        return Vector2(0.0f, 0.0f);
    case TextAnchor::LowerCenter:
        return Vector2(0.5f, 0.0f);
    case TextAnchor::LowerRight:
        return Vector2(1.0f, 0.0f);
    }
    // Reached by a number that is no named anchor, which counts as lower left.
    return Vector2(0.0f, 0.0f);
}

// Without a live font the base update does not run, so the geometry already handed over stays as
// it is.
void Text::UpdateGeometry()
{
    if (IsAlive(m_FontData.m_Font))
        Graphic::UpdateGeometry();
}

void Text::OnFillVBO(Ref<VertexList> vbo)
{
    if (!IsAlive(m_FontData.m_Font))
        return;
    // Populate can make the font rebuild its texture, which calls FontTextureChanged on this text
    // too. The flag makes that call return early, so the generator is not invalidated while it is
    // being filled.
    m_DisableFontTextureChangedCallback = true;
    // Clears the flag on every way out, an exception included. A flag left set would make this
    // text ignore all later rebuilds of its font.
    struct Restore
    {
        bool& flag;
        ~Restore() { flag = false; }
    } restore{m_DisableFontTextureChangedCallback};

    const Rect r = get_rectTransform()->get_rect();
    const TextGenerationSettings settings = GetGenerationSettings(r.get_size());
    get_cachedTextGenerator()->Populate(m_Text, settings);

    const Vector2 anchorPivot = GetTextAnchorPivot(m_FontData.m_Alignment);
    Vector2 refPoint;
    // Only a right anchor snaps by the right edge and only a bottom anchor by the bottom one;
    // centred text uses the left and top edges. In a rect 401 wide the centre can sit on the grid
    // while both edges are half a pixel off.
    refPoint.x = anchorPivot.x == 1.0f ? r.get_xMax() : r.get_xMin();
    refPoint.y = anchorPivot.y == 0.0f ? r.get_yMin() : r.get_yMax();
    // How far the pixel grid moves the reference point; the whole text is shifted by this much, so
    // its glyphs keep their spacing.
    const Vector2 offset = PixelAdjustPoint(refPoint) - refPoint;

    Ref<VertexList> verts = get_cachedTextGenerator()->get_verts();
    // Generated positions are in pixels: with 2 pixels to a unit, x = 20 becomes 10.
    const float unitsPerPixel = 1.0f / get_pixelsPerUnit();
    // Counts what the list already holds, since the vertices are appended to it.
    EnsureCapacity(*vbo, vbo->Count() + verts->Count());
    for (int32_t i = 0; i < verts->Count(); ++i)
    {
        UIVertex vertex = (*verts)[i];
        vertex.position = vertex.position * unitsPerPixel;
        if (offset != Vector2(0.0f, 0.0f))
        {
            vertex.position.x += offset.x;
            vertex.position.y += offset.y;
        }
        vbo->Add(vertex);
    }
}

void Text::OnEnable()
{
    MaskableGraphic::OnEnable();
    // The font's texture may have been rebuilt while this text was off the list, so what was
    // generated earlier cannot be reused.
    get_cachedTextGenerator()->Invalidate();
    FontUpdateTracker::TrackText(this);
}

void Text::OnDisable()
{
    FontUpdateTracker::UntrackText(this);
    MaskableGraphic::OnDisable();
}

void Text::FontTextureChanged()
{
    // A tracked reference can outlive the engine object behind it. Such a text takes itself off
    // the list here instead of touching that object.
    if (!IsAlive(static_cast<const OrvexEngine::Object*>(this)))
    {
        FontUpdateTracker::UntrackText(this);
        return;
    }
    if (m_DisableFontTextureChangedCallback)
        return;
    // Done even for an inactive text, so that stale glyph coordinates are not used when it is
    // shown again.
    get_cachedTextGenerator()->Invalidate();
    if (!IsActive())
        return;
    // While the registry is working through its rebuilds, the geometry is made again on the spot;
    // at other times marking everything dirty leaves it to the next rebuild.
    if (CanvasUpdateRegistry::IsRebuildingGraphics() || CanvasUpdateRegistry::IsRebuildingLayout())
        UpdateGeometry();
    else
        SetAllDirty();
}

// Measures with zero extents, so the current width of the rect has no say, and turns the
// generator's pixels back into units.
float Text::get_preferredWidth()
{
    const TextGenerationSettings settings = GetGenerationSettings(Vector2(0.0f, 0.0f));
    return get_cachedTextGeneratorForLayout()->GetPreferredWidth(m_Text, settings) / get_pixelsPerUnit();
}

// Depends on the current width of the rect, because wrapping decides how many lines there are. The
// width must therefore be settled before the height is asked for.
float Text::get_preferredHeight()
{
    const TextGenerationSettings settings =
        GetGenerationSettings(Vector2(get_rectTransform()->get_rect().get_width(), 0.0f));
    return get_cachedTextGeneratorForLayout()->GetPreferredHeight(m_Text, settings) / get_pixelsPerUnit();
}

// Created on first use and never deleted, so the references it holds are not released by static
// destruction at exit.
std::unordered_map<int32_t, std::vector<Ref<Text>>>& FontUpdateTracker::m_Tracked()
{
    static auto* tracked = new std::unordered_map<int32_t, std::vector<Ref<Text>>>();
    return *tracked;
}

void FontUpdateTracker::TrackText(Text* t)
{
    const Ref<Font> font = t->get_font();
    if (!IsAlive(font))
        return;
    auto& tracked = m_Tracked();
    auto found = tracked.find(font->GetInstanceID());
    // Just the first text of a font installs a callback. UntrackText leaves the entry in place
    // even when its list is empty, so a later text finds it and no second callback is chained.
    if (found == tracked.end())
    {
        found = tracked.emplace(font->GetInstanceID(), std::vector<Ref<Text>>()).first;
        // Appended to whatever the font already calls.
        Ref<FontTextureRebuildCallback> previous = font->get_textureRebuildCallback();
        Ref<FontTextureRebuildCallback> ours = RebuildForFont(font);
        // A callback that was there before is kept and runs first, ahead of the notice to the
        // texts.
        if (previous)
            font->set_textureRebuildCallback(FontTextureRebuildCallback::Create(
                [previous, ours]
                {
                    previous->Invoke();
                    ours->Invoke();
                }));
        else
            font->set_textureRebuildCallback(ours);
    }
    std::vector<Ref<Text>>& texts = found->second;
    // A text can be tracked by set_font and again by OnEnable. Listing it once keeps it from being
    // told twice of one rebuild.
    if (std::none_of(texts.begin(), texts.end(), [t](const Ref<Text>& held) { return held.Get() == t; }))
        texts.push_back(Ref<Text>(t));
}

// Goes by the font the text holds at the time of the call; a text without a live font is left
// alone.
void FontUpdateTracker::UntrackText(Text* t)
{
    const Ref<Font> font = t->get_font();
    if (!IsAlive(font))
        return;
    auto found = m_Tracked().find(font->GetInstanceID());
    if (found == m_Tracked().end())
        return;
    std::vector<Ref<Text>>& texts = found->second;
    texts.erase(std::remove_if(texts.begin(), texts.end(), [t](const Ref<Text>& held) { return held.Get() == t; }),
                texts.end());
}

Ref<FontTextureRebuildCallback> FontUpdateTracker::RebuildForFont(Ref<Font> f)
{
    // The callback is kept by the font, so it captures the ID alone and holds no reference back to
    // the font.
    const int32_t fontID = f->GetInstanceID();
    return FontTextureRebuildCallback::Create(
        [fontID]
        {
            auto found = m_Tracked().find(fontID);
            if (found == m_Tracked().end())
                return;
            // A text may untrack itself (or others) while it is told.
            const std::vector<Ref<Text>> texts = found->second;
            for (const Ref<Text>& text : texts)
                text->FontTextureChanged();
        });
}

// Returns a copy, so the caller can go through it while texts come and go. A dead font and one
// never tracked both give an empty list.
std::vector<Ref<Text>> FontUpdateTracker::TrackedFor(const Ref<Font>& font)
{
    if (!IsAlive(font))
        return {};
    auto found = m_Tracked().find(font->GetInstanceID());
    return found == m_Tracked().end() ? std::vector<Ref<Text>>() : found->second;
}
} // namespace UI
} // namespace OrvexEngine

namespace UIT = OrvexEngine::UI;

ORVEX_SCRIPT_CLASS(UIT::FontData, "OrvexEngine.dll", "OrvexEngine.UI", "FontData")
{
    c.Attributes(SR::ClassAttr::Serializable);

    c.Implements<OrvexEngine::ISerializationCallbackReceiver>();
    const std::initializer_list<SR::ClassGetter> stored = {&OrvexEngine::SerializeField::StaticClass};
    c.Field("m_Font", &UIT::FontData::m_Font, SR::FieldAttr::Private, stored);
    // Applies to the field registered just before it, so each former name has to follow its own
    // field.
    c.FormerlySerializedAs("font");
    c.Field("m_FontSize", &UIT::FontData::m_FontSize, SR::FieldAttr::Private, stored);
    c.FormerlySerializedAs("fontSize");
    c.Field("m_FontStyle", &UIT::FontData::m_FontStyle, SR::FieldAttr::Private, stored);
    c.FormerlySerializedAs("fontStyle");
    c.Field("m_BestFit", &UIT::FontData::m_BestFit, SR::FieldAttr::Private, stored);
    c.Field("m_MinSize", &UIT::FontData::m_MinSize, SR::FieldAttr::Private, stored);
    c.Field("m_MaxSize", &UIT::FontData::m_MaxSize, SR::FieldAttr::Private, stored);
    c.Field("m_Alignment", &UIT::FontData::m_Alignment, SR::FieldAttr::Private, stored);
    c.FormerlySerializedAs("alignment");
    c.Field("m_RichText", &UIT::FontData::m_RichText, SR::FieldAttr::Private, stored);
    c.FormerlySerializedAs("richText");
    c.Field("m_HorizontalOverflow", &UIT::FontData::m_HorizontalOverflow, SR::FieldAttr::Private, stored);
    c.Field("m_VerticalOverflow", &UIT::FontData::m_VerticalOverflow, SR::FieldAttr::Private, stored);
    c.Field("m_LineSpacing", &UIT::FontData::m_LineSpacing, SR::FieldAttr::Private, stored);
    c.Method<&UIT::FontData::get_defaultFontData>("get_defaultFontData");
    c.Method<&UIT::FontData::OnBeforeSerialize>("OnBeforeSerialize");
    c.Method<&UIT::FontData::OnAfterDeserialize>("OnAfterDeserialize");
}

ORVEX_SCRIPT_CLASS(UIT::Text, "OrvexEngine.dll", "OrvexEngine.UI", "Text")
{
    c.Implements<UIT::ILayoutElement>();
    const std::initializer_list<SR::ClassGetter> stored = {&OrvexEngine::SerializeField::StaticClass};
    c.Field("m_FontData", &UIT::Text::m_FontData, SR::FieldAttr::Private, stored);
    c.Field("m_Text", &UIT::Text::m_Text, SR::FieldAttr::Private, stored);
    // This field and the two after it are working state and are registered without the
    // SerializeField attribute that the stored ones above carry.
    c.Field("m_TextCache", &UIT::Text::m_TextCache, SR::FieldAttr::Private);
    c.Field("m_TextCacheForLayout", &UIT::Text::m_TextCacheForLayout, SR::FieldAttr::Private);
    c.Field("m_DisableFontTextureChangedCallback", &UIT::Text::m_DisableFontTextureChangedCallback,
            SR::FieldAttr::Private);
    c.Constructor(&UIT::Text::ScriptConstructor);
    // Given to the text property's accessors below, which are registered as virtual.
    constexpr auto kVirtual = SR::MethodAttr::Public | SR::MethodAttr::Virtual;
    c.Method<&UIT::Text::get_font>("get_font");
    c.Method<&UIT::Text::set_font>("set_font");
    c.Method<&UIT::Text::get_text>("get_text", kVirtual);
    c.Method<&UIT::Text::set_text>("set_text", kVirtual);
    c.Method<&UIT::Text::get_fontSize>("get_fontSize");
    c.Method<&UIT::Text::set_fontSize>("set_fontSize");
    c.Method<&UIT::Text::get_alignment>("get_alignment");
    c.Method<&UIT::Text::set_alignment>("set_alignment");
    c.Method<&UIT::Text::get_cachedTextGenerator>("get_cachedTextGenerator");
    c.Method<&UIT::Text::get_cachedTextGeneratorForLayout>("get_cachedTextGeneratorForLayout");
    c.Method<&UIT::Text::get_pixelsPerUnit>("get_pixelsPerUnit");
    c.Method<&UIT::Text::GetGenerationSettings>("GetGenerationSettings");
    c.Method<&UIT::Text::GetTextAnchorPivot>("GetTextAnchorPivot");
    c.Method<&UIT::Text::FontTextureChanged>("FontTextureChanged");
}
