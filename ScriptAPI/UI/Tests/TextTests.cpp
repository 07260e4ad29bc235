/*
 * Checks how a Text turns generated glyphs into vertices, when it marks itself dirty, and how the
 * rebuild of a font's texture reaches the texts that use the font. The fixture installs a test
 * font environment and builds static fonts by hand, so the size of every glyph is known. Tests
 * then compare the vertices handed to the canvas with those still held by the text's own
 * generator, or count dirty callbacks with a probe component.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontEnvironment.h"
#include "Runtime/Text/Tests/FontTestSupport.h"
#include "Runtime/UI/Canvas.h"
#include "ScriptAPI/UI/Tests/GraphicsTestSupport.h"
#include "ScriptAPI/UI/Text.h"

namespace UIGraphicsTesting
{
// Counts the dirty callbacks a graphic sends it.
class UIGraphicsCallbackProbe : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(UIGraphicsCallbackProbe, OrvexEngine::MonoBehaviour)
public:
    int32_t hits;
    void Hit() { ++hits; }
};
} // namespace UIGraphicsTesting

ORVEX_SCRIPT_CLASS(UIGraphicsTesting::UIGraphicsCallbackProbe, "Assembly-CSharp.dll", "", "UIGraphicsCallbackProbe")
{
    // Counter finds this entry by the name "Hit" and no arguments.
    c.Method<&UIGraphicsTesting::UIGraphicsCallbackProbe::Hit>("Hit");
}

namespace
{
namespace SR = ScriptRuntime;
using namespace UIGraphicsTesting;
using OrvexEngine::TextAnchor;
using OrvexEngine::Vector2;
using Text = UIS::Text;

class UIGraphicsText : public UIGraphicsFixture
{
protected:
    void SetUp() override
    {
        UIGraphicsFixture::SetUp();
        SetFontEnvironment(&m_Environment);
    }
    // The environment is a member of the fixture, so the global pointer to it must be gone before
    // the fixture is. It is cleared after the base tear-down, which can thus still use it.
    void TearDown() override
    {
        UIGraphicsFixture::TearDown();
        SetFontEnvironment(nullptr);
    }
    // A static font: printable ASCII 10 wide, glyphs 16 tall, lines 20 apart.
    Ref<OrvexEngine::Font> GridFont(int fontSize)
    {
        ::Font& font =
            *static_cast<::Font*>(Object::CreateObjectOfClass(ClassID(Font), 0, kMemFont, kCreateObjectDefault));
        font.Reset();
        Track(font.GetInstanceID());
        // Codes 32 to 126, which leaves out the control character 127.
        for (unsigned c = 32; c < 127; c++)
        {
            CharacterInfo info;
            info.index = c;
            info.width = 10.0f;
            // The negative height makes the glyph run downwards from its origin.
            info.vert = Rectf(0, 0, 10, -16);
            // Each character has a column of its own, 1/128 of the texture wide: 'A', code 65,
            // starts at 65/128.
            info.uv = Rectf(float(c) / 128, 0, 1.0f / 128, 1);
            font.m_CharacterRects.push_back(info);
        }
        font.m_LineSpacing = 20;
        font.m_FontSize = fontSize;
        // Comes after the fields are filled in, because it treats the font as one whose data has
        // just been loaded.
        font.AwakeAfterLoad(kDidLoadFromDisk);
        return SR::As<OrvexEngine::Font>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(&font)));
    }
    Ref<Text> NewText(const Ref<ScriptRect>& canvas, const Ref<OrvexEngine::Font>& font, const char* text)
    {
        Ref<Text> t = Add<Text>(NewElement("text", 400, 100, canvas));
        t->set_font(font);
        t->set_text(SR::String::FromUtf8(text));
        return t;
    }
    static Ref<OrvexEngine::Events::OrvexAction<>> Counter(const Ref<UIGraphicsCallbackProbe>& probe)
    {
        return OrvexEngine::Events::OrvexAction<>::Create(Ref<SR::Object>(probe.Get()),
                                                          *probe->GetClass().FindMethod("Hit", 0));
    }

    TestFontEnvironment m_Environment;
};

// The font is 32 and the text 16, so there are 32 / 16 = 2 font pixels to a unit and each
// generated position must be halved. The equality also shows that no snapping offset is added on
// this canvas.
TEST_F(UIGraphicsText, AStaticFontAtHalfItsSizeHalvesTheVertices)
{
    Ref<ScriptRect> canvas = NewCanvas("canvas", 800, 600);
    Ref<OrvexEngine::Font> font = GridFont(32);
    Ref<Text> text = NewText(canvas, font, "AB");
    text->set_fontSize(16);
    EXPECT_FLOAT_EQ(2.0f, text->get_pixelsPerUnit());
    const std::vector<Corner> corners = Fill(*text);
    Ref<UIS::VertexList> generated = text->get_cachedTextGenerator()->get_verts();
    ASSERT_GE(generated->Count(), 8) << "a quad per letter";
    ASSERT_EQ(size_t(generated->Count()), corners.size());
    for (int i = 0; i < generated->Count(); ++i)
    {
        EXPECT_FLOAT_EQ((*generated)[i].position.x / 2, corners[size_t(i)].x) << i;
        EXPECT_FLOAT_EQ((*generated)[i].position.y / 2, corners[size_t(i)].y) << i;
    }
    // Dividing the font's size by a text size of 0 has no usable result.
    text->set_fontSize(0);
    EXPECT_FLOAT_EQ(1.0f, text->get_pixelsPerUnit()) << "a size of 0 falls back to 1";
}

TEST_F(UIGraphicsText, EmptyingTheTextMarksItsLayoutToo)
{
    Ref<ScriptRect> canvas = NewCanvas("canvas", 800, 600);
    Ref<Text> text = NewText(canvas, GridFont(16), "");
    Ref<UIGraphicsCallbackProbe> layout = Add<UIGraphicsCallbackProbe>(NewElement("probe", 1, 1));
    Ref<UIGraphicsCallbackProbe> verts = Add<UIGraphicsCallbackProbe>(NewElement("probe", 1, 1));
    text->RegisterDirtyLayoutCallback(Counter(layout));
    text->RegisterDirtyVerticesCallback(Counter(verts));

    // Null and the empty string count as the same text, so nothing may be marked.
    text->set_text(nullptr);
    EXPECT_EQ(0, layout->hits + verts->hits) << "null over an empty text";
    text->set_text(SR::String::FromUtf8("Hello"));
    EXPECT_EQ(1, layout->hits);
    EXPECT_EQ(1, verts->hits);
    text->set_text(SR::String::FromUtf8("Hello"));
    EXPECT_EQ(1, verts->hits) << "the same text";
    text->set_text(SR::String::FromUtf8(""));
    EXPECT_EQ(2, verts->hits);
    EXPECT_EQ(2, layout->hits) << "an emptied text kept its old preferred size";
    EXPECT_FLOAT_EQ(0.0f, text->get_preferredWidth());

    // Counter builds a new action here, so the removal has to match by target and method, not by
    // the action object.
    text->UnregisterDirtyLayoutCallback(Counter(layout));
    // The vertex count going up proves that the change did send its marks, so the unchanged layout
    // count is down to the removal.
    text->set_alignment(TextAnchor::MiddleCenter);
    EXPECT_EQ(2, layout->hits) << "an unregistered callback was called";
    EXPECT_EQ(3, verts->hits);
}

TEST_F(UIGraphicsText, AFontRebuildReachesTheOtherTextsOfTheFont)
{
    Ref<ScriptRect> canvas = NewCanvas("canvas", 800, 600);
    Ref<OrvexEngine::Font> font = GridFont(16);
    Ref<Text> first = NewText(canvas, font, "one");
    Ref<Text> second = NewText(canvas, font, "two");
    // A second font object of the same size: texts are tracked by font instance, not by what the
    // font looks like.
    Ref<Text> other = NewText(canvas, GridFont(16), "three");
    EXPECT_EQ(2u, UIS::FontUpdateTracker::TrackedFor(font).size());
    // Lets the canvas rebuild, so a dirty flag found below can only come from the callback.
    Frame();

    // The first text's own generation rebuilt the font's texture.
    first->m_DisableFontTextureChangedCallback = true;
    font->get_textureRebuildCallback()->Invoke();
    first->m_DisableFontTextureChangedCallback = false;
    EXPECT_FALSE(first->verticesDirty()) << "the text that caused the rebuild";
    EXPECT_TRUE(second->verticesDirty());
    EXPECT_FALSE(other->verticesDirty()) << "a text of another font";

    second->set_enabled(false);
    EXPECT_EQ(1u, UIS::FontUpdateTracker::TrackedFor(font).size()) << "a disabled text is untracked";
    // Changing the font has to take the text off the old font's list, which is empty after this as
    // the second text left when it was disabled.
    first->set_font(nullptr);
    EXPECT_TRUE(UIS::FontUpdateTracker::TrackedFor(font).empty());
}

// The element is 401 x 101, so its edges are 200.5 and 50.5 from its centre. Snapping by the left
// and top edges moves the text by half a pixel, while snapping by the centre would not move it at
// all.
TEST_F(UIGraphicsText, CentredTextSnapsByItsLeftAndTopEdges)
{
    // A pixel-perfect overlay canvas; the text's edges sit half a pixel off the grid, its centre on it.
    Ref<ScriptRect> canvas = NewCanvas("canvas", 800, 600, 0);
    // Pixel-perfect mode is set on the native canvas, reached through the transform behind the
    // script wrapper.
    GameObject* go = static_cast<::Transform*>(OrvexEngine::GetNativeObject(canvas.Get()))->GetGameObjectPtr();
    static_cast<UI::Canvas*>(go->QueryComponentExactClass(ClassID(Canvas)))->SetPixelPerfect(true);
    Ref<Text> text = Add<Text>(NewElement("text", 401, 101, canvas));
    // 14 is also a text's default size, so one pixel is one unit and the difference measured below
    // is the snapping offset alone.
    text->set_font(GridFont(14));
    text->set_text(SR::String::FromUtf8("A"));
    text->set_alignment(TextAnchor::MiddleCenter);
    const std::vector<Corner> corners = Fill(*text);
    Ref<UIS::VertexList> generated = text->get_cachedTextGenerator()->get_verts();
    ASSERT_FALSE(corners.empty());
    // The absolute value leaves open which way half a pixel is rounded.
    EXPECT_FLOAT_EQ(0.5f, std::fabs(corners[0].x - (*generated)[0].position.x)) << "not snapped by the left edge";
    EXPECT_FLOAT_EQ(0.5f, std::fabs(corners[0].y - (*generated)[0].position.y)) << "not snapped by the top edge";
}

TEST_F(UIGraphicsText, AnchorPivotsAndStoredSizes)
{
    // The last row is no named anchor and must fall back to the lower left pivot.
    const std::pair<TextAnchor, Vector2> pivots[] = {
        {TextAnchor::UpperLeft, {0, 1}},          {TextAnchor::UpperCenter, {0.5f, 1}},
        {TextAnchor::UpperRight, {1, 1}},         {TextAnchor::MiddleLeft, {0, 0.5f}},
        {TextAnchor::MiddleCenter, {0.5f, 0.5f}}, {TextAnchor::MiddleRight, {1, 0.5f}},
        {TextAnchor::LowerLeft, {0, 0}},          {TextAnchor::LowerCenter, {0.5f, 0}},
        {TextAnchor::LowerRight, {1, 0}},         {static_cast<TextAnchor>(42), {0, 0}},
    };
    for (const auto& [anchor, pivot] : pivots)
        EXPECT_TRUE(Text::GetTextAnchorPivot(anchor) == pivot) << static_cast<int>(anchor);

    UIS::FontData data = UIS::FontData::get_defaultFontData();
    EXPECT_EQ(14, data.m_FontSize);
    // One value above the limit, one below it and one exactly on it; the last must come through
    // unchanged.
    data.m_FontSize = 500;
    data.m_MinSize = -3;
    data.m_MaxSize = 300;
    data.OnAfterDeserialize();
    EXPECT_EQ(300, data.m_FontSize);
    EXPECT_EQ(0, data.m_MinSize);
    EXPECT_EQ(300, data.m_MaxSize);
}
} // namespace
