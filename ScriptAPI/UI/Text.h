/*
 * Changing a setting and redrawing are separate steps. A setter that sees a new value stores it
 * and marks the vertices and the layout dirty, and the geometry and layout overrides do their work
 * when they are called later. The text keeps two generator references, so measuring for layout has
 * its own next to the one for drawing. The tracker works from outside the texts: it finds them by
 * font and tells them about a rebuilt texture through FontTextureChanged.
 */
#pragma once

// A string on a canvas, laid out by the engine's text generator with the
// settings of one FontData value; reports its preferred size to the layout.
// FontUpdateTracker keeps, per font, the texts that use it and makes them
// regenerate when a dynamic font rebuilds its glyph texture.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/UI/Layout.h"
#include "ScriptAPI/UI/MaskableGraphic.h"

namespace OrvexEngine
{
namespace UI
{
// Plain value with no initialisers on its fields, so whoever creates one has to fill it or start
// from get_defaultFontData.
struct FontData
{
    ORVEX_SCRIPT_VALUE(FontData)
public:
    Ref<Font> m_Font;
    int32_t m_FontSize;
    FontStyle m_FontStyle;
    bool m_BestFit;
    int32_t m_MinSize;
    int32_t m_MaxSize;
    TextAnchor m_Alignment;
    bool m_RichText;
    HorizontalWrapMode m_HorizontalOverflow;
    VerticalWrapMode m_VerticalOverflow;
    float m_LineSpacing;

    static FontData get_defaultFontData();
    // Empty because the fields are stored as they stand; the correction of sizes happens on the
    // loading side.
    void OnBeforeSerialize() {}
    // Sizes read from stored data are limited to [0, 300].
    void OnAfterDeserialize();
};

class Text : public MaskableGraphic, public ILayoutElement
{
    ORVEX_SCRIPT_OBJECT(Text, MaskableGraphic)
public:
    void ScriptConstructor();

    Ref<Font> get_font() const { return m_FontData.m_Font; }
    // The tracker files a text under its font's id, so a tracked text must move to the new font's
    // list when its font changes; the SetFontField path used by the other settings knows nothing
    // of that list.
    void set_font(Ref<Font> value);
    virtual Ref<ScriptRuntime::String> get_text() const { return m_Text; }
    virtual void set_text(Ref<ScriptRuntime::String> value);
    bool get_supportRichText() const { return m_FontData.m_RichText; }
    void set_supportRichText(bool value) { SetFontField(m_FontData.m_RichText, value); }
    bool get_resizeTextForBestFit() const { return m_FontData.m_BestFit; }
    void set_resizeTextForBestFit(bool value) { SetFontField(m_FontData.m_BestFit, value); }
    int32_t get_resizeTextMinSize() const { return m_FontData.m_MinSize; }
    void set_resizeTextMinSize(int32_t value) { SetFontField(m_FontData.m_MinSize, value); }
    int32_t get_resizeTextMaxSize() const { return m_FontData.m_MaxSize; }
    void set_resizeTextMaxSize(int32_t value) { SetFontField(m_FontData.m_MaxSize, value); }
    TextAnchor get_alignment() const { return m_FontData.m_Alignment; }
    void set_alignment(TextAnchor value) { SetFontField(m_FontData.m_Alignment, value); }
    int32_t get_fontSize() const { return m_FontData.m_FontSize; }
    // Stores the size as given. The [0, 300] limit belongs to loading, so a 500 set here is kept
    // as 500.
    void set_fontSize(int32_t value) { SetFontField(m_FontData.m_FontSize, value); }
    HorizontalWrapMode get_horizontalOverflow() const { return m_FontData.m_HorizontalOverflow; }
    void set_horizontalOverflow(HorizontalWrapMode value) { SetFontField(m_FontData.m_HorizontalOverflow, value); }
    VerticalWrapMode get_verticalOverflow() const { return m_FontData.m_VerticalOverflow; }
    void set_verticalOverflow(VerticalWrapMode value) { SetFontField(m_FontData.m_VerticalOverflow, value); }
    float get_lineSpacing() const { return m_FontData.m_LineSpacing; }
    void set_lineSpacing(float value) { SetFontField(m_FontData.m_LineSpacing, value); }
    FontStyle get_fontStyle() const { return m_FontData.m_FontStyle; }
    void set_fontStyle(FontStyle value) { SetFontField(m_FontData.m_FontStyle, value); }

    Ref<TextGenerator> get_cachedTextGenerator();
    Ref<TextGenerator> get_cachedTextGeneratorForLayout();
    Ref<Material> get_defaultMaterial() override;
    Ref<Texture> get_mainTexture() override;
    float get_pixelsPerUnit();
    TextGenerationSettings GetGenerationSettings(Vector2 extents);
    static Vector2 GetTextAnchorPivot(TextAnchor anchor);
    void FontTextureChanged();

    void UpdateGeometry() override;
    void OnFillVBO(Ref<VertexList> vbo) override;
    void OnEnable() override;
    void OnDisable() override;

    // Both calculate passes are empty: nothing is prepared in them, and the preferred sizes come
    // from their getters when asked.
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float get_minWidth() override { return 0.0f; }
    float get_preferredWidth() override;
    float get_flexibleWidth() override { return -1.0f; }
    float get_minHeight() override { return 0.0f; }
    float get_preferredHeight() override;
    float get_flexibleHeight() override { return -1.0f; }
    int32_t get_layoutPriority() override { return 0; }

    // Change it through the setters: a direct write to a field marks nothing dirty, so the drawn
    // text and the layout would keep the old setting.
    FontData m_FontData{};
    Ref<ScriptRuntime::String> m_Text;
    Ref<TextGenerator> m_TextCache;
    Ref<TextGenerator> m_TextCacheForLayout;
    bool m_DisableFontTextureChangedCallback = false;

private:
    // Shared path of the inline setters. The field is taken by reference, so one template serves
    // the bool, integer, float and enum settings inside m_FontData.
    template <class T>
    void SetFontField(T& field, T value)
    {
        // Writing the same value again costs no rebuild. A NaN line spacing compares unequal even
        // to itself, so it marks the text dirty on every write.
        if (field == value)
            return;
        field = value;
        // Both are marked because a setting such as the font size alters the glyph quads as well
        // as the preferred size.
        SetVerticesDirty();
        SetLayoutDirty();
    }
};

// Purely static registry. Since its lists hold references, a tracked text stays referenced until
// UntrackText takes it out.
class FontUpdateTracker
{
public:
    static void TrackText(Text* t);
    static void UntrackText(Text* t);
    // Calls FontTextureChanged on every text tracked for f, in order.
    static Ref<FontTextureRebuildCallback> RebuildForFont(Ref<Font> f);
    // The texts tracked for a font (empty when none).
    static std::vector<Ref<Text>> TrackedFor(const Ref<Font>& font);

private:
    // Keyed by the font's instance id; the texts are held by reference.
    static std::unordered_map<int32_t, std::vector<Ref<Text>>>& m_Tracked();
};
} // namespace UI
} // namespace OrvexEngine
