/*
 * Exercises the script TextGenerator, largely through a label behaviour that owns a generator and
 * its settings, and reads the results back through counts, lists and arrays. The fixture builds a
 * static grid font with round sizes, so that expected positions can be worked out by hand.
 * Settings start from one set of defaults, and a test changes the fields whose effect it wants to
 * see. Where the script API does not show what happened, tests reach through m_Ptr to the native
 * record, plant a value there and look at what became of it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontEnvironment.h"
#include "Runtime/Text/NativeTextGenerator.h"
#include "Runtime/Text/Tests/FontTestSupport.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/TextGenerator.h"

namespace TextGeneratorAPITestsCpp
{

namespace SR = ScriptRuntime;
using OrvexEngine::HorizontalWrapMode;
using OrvexEngine::TextGenerator;
using OrvexEngine::VerticalWrapMode;
using ScriptFont = OrvexEngine::Font;
using ScriptSettings = OrvexEngine::TextGenerationSettings;

namespace TextGeneratorTesting
{
// A UI label: lays its text out and keeps what it drew.
class Label : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(Label, OrvexEngine::MonoBehaviour)
public:
    SR::Ref<TextGenerator> generator;
    ScriptSettings settings{};
    // Returns what Populate reports: false when the layout failed, and true also when an unchanged
    // input let the generation be skipped.
    bool Draw(const std::string& text)
    {
        // The generator is created on first use and then kept, so a later Draw meets the input and
        // results of the one before. The test of a failed layout after a good one depends on that.
        if (!generator)
            generator = TextGenerator::New();
        return generator->Populate(SR::String::FromUtf8(text), settings);
    }
};
} // namespace TextGeneratorTesting

ORVEX_SCRIPT_CLASS(TextGeneratorTesting::Label, "Assembly-CSharp.dll", "", "ScriptAPITextLabel") {}

namespace
{
// Joins exception type and message into one string, so that a single comparison covers both; a
// call that returns normally gives "no exception".
std::string TextGeneratorAPITestsScriptExceptionOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const SR::ScriptException& e)
    {
        return e.GetException()->GetClass().GetFullName() + ": " + e.GetException()->GetMessage();
    }
    return "no exception";
}

class TextGeneratorAPITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptAPITesting::InitializeModuleClassesForScriptAPI();
        SetFontEnvironment(&m_Environment);
        // The label sits on no game object: the tests call Draw directly, and Draw uses nothing
        // but the label's own fields.
        m_Label = SR::New<TextGeneratorTesting::Label>();
        m_Label->settings = DefaultSettings(GridFont());
    }
    void TearDown() override
    {
        // Drops the fixture's hold on the label, and with it the label's references to generator
        // and font, before the native fonts are deleted.
        m_Label = nullptr;
        SetFontEnvironment(nullptr);
        for (int id : m_Fonts)
            if (::Object* object = FindObjectByInstanceID(id))
                DeleteObjectNow(object);
    }

    // A static font: printable ASCII 10 wide, glyphs 16 tall, lines 20 apart.
    SR::Ref<ScriptFont> GridFont()
    {
        ::Font& font =
            *static_cast<::Font*>(Object::CreateObjectOfClass(ClassID(Font), 0, kMemFont, kCreateObjectDefault));
        font.Reset();
        m_Fonts.push_back(font.GetInstanceID());
        // Codes 32 to 126 give 95 glyphs. A newline is not among them.
        for (unsigned c = 32; c < 127; c++)
        {
            CharacterInfo info;
            info.index = c;
            info.width = 10.0f;
            info.vert = Rectf(0, 0, 10, -16);
            // Each glyph gets its own column, 1/128 of the texture wide: 'a' is code 97 and starts
            // at 97 / 128, about 0.758.
            info.uv = Rectf(float(c) / 128, 0, 1.0f / 128, 1);
            font.m_CharacterRects.push_back(info);
        }
        font.m_LineSpacing = 20;
        // Glyphs and line spacing are in place before this call, which finishes the font as if it
        // had come from disk.
        font.AwakeAfterLoad(kDidLoadFromDisk);
        return SR::As<ScriptFont>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(&font)));
    }

    // Fields not named here keep their value-initialised state. Tests rely on that: the text
    // anchor has to be upper left, and a size, style or best fit left switched on would log
    // warnings with the static font.
    static ScriptSettings DefaultSettings(SR::Ref<ScriptFont> font)
    {
        ScriptSettings s{};
        s.font = font;
        s.color = OrvexEngine::Color(0.5f, 0.5f, 0.5f, 1);
        s.lineSpacing = 1.0f;
        s.scaleFactor = 1.0f;
        // With the pivot in the middle, this rectangle reaches from -100 to 100 across and from
        // -50 to 50 upwards.
        s.generationExtents = OrvexEngine::Vector2(200, 100);
        s.pivot = OrvexEngine::Vector2(0.5f, 0.5f);
        return s;
    }

    // Needs a generator that is not disposed, since m_Ptr is null afterwards. Init frees the old
    // record, so call this again after it instead of keeping the reference.
    static NativeTextGenerator& Native(const SR::Ref<TextGenerator>& generator)
    {
        return *static_cast<NativeTextGenerator*>(generator->m_Ptr);
    }

    TestFontEnvironment m_Environment;
    std::vector<int> m_Fonts;
    SR::Ref<TextGeneratorTesting::Label> m_Label;
};
} // namespace

TEST_F(TextGeneratorAPITest, ALabelLaysItsTextOutInItsRectangle)
{
    // The values leave the range 0 to 1 on purpose. Clamped they are 1, 0.5, 0 and 1; as bytes
    // 255, 128 (0.5 * 255 = 127.5, rounded up), 0 and 255.
    m_Label->settings.color = OrvexEngine::Color(1.0f, 0.5f, -1.0f, 2.0f);
    ASSERT_TRUE(m_Label->Draw("ab"));
    SR::Ref<TextGenerator> generator = m_Label->generator;
    // Twelve vertices are three quads of four: one for each letter and one more that is not
    // counted as visible, so (12 - 4) / 4 = 2 characters.
    EXPECT_EQ(12, generator->get_vertexCount());
    EXPECT_EQ(2, generator->get_characterCountVisible());
    ASSERT_EQ(1, generator->get_lineCount());
    EXPECT_EQ(20, (*generator->get_lines())[0].height);
    EXPECT_EQ(0, (*generator->get_lines())[0].startCharIdx);
    const OrvexEngine::Rect extents = generator->get_rectExtents();
    EXPECT_EQ(0.0f, extents.m_XMin);
    EXPECT_NEAR(200.0f, extents.m_Width, 1e-3f);
    EXPECT_NEAR(100.0f, extents.m_Height, 1e-3f);

    // Upper left in a centred rectangle: the first character starts at (-w/2, h/2).
    SR::Ref<SR::List<OrvexEngine::UICharInfo>> characters = generator->get_characters();
    ASSERT_GE(characters->Count(), 2);
    EXPECT_NEAR(-100.0f, (*characters)[0].cursorPos.x, 1e-3f);
    EXPECT_NEAR(50.0f, (*characters)[0].cursorPos.y, 1e-3f);
    EXPECT_EQ(10.0f, (*characters)[0].charWidth);
    // One character width further right: -100 + 10 = -90.
    EXPECT_NEAR(-90.0f, (*characters)[1].cursorPos.x, 1e-3f);

    // The colour is clamped and rounded to bytes on the way in.
    SR::Ref<SR::List<OrvexEngine::UIVertex>> verts = generator->get_verts();
    ASSERT_EQ(12, verts->Count());
    const OrvexEngine::Color32 color = (*verts)[0].color;
    EXPECT_EQ(255, color.r);
    EXPECT_EQ(128, color.g);
    EXPECT_EQ(0, color.b);
    EXPECT_EQ(255, color.a);
    EXPECT_EQ(12u, generator->GetVerticesArray().Length());
    // Compared with the generator's own count and not with 2, because the character records may
    // outnumber the visible letters.
    EXPECT_EQ(size_t(generator->get_characterCount()), generator->GetCharactersArray().Length());
    EXPECT_EQ(1u, generator->GetLinesArray().Length());
}

// A generation that would give the same layout is skipped. The native
// record's best-fit size is overwritten to see whether a generation ran.
TEST_F(TextGeneratorAPITest, PopulateGeneratesOnlyWhenTheLayoutWouldChange)
{
    // A row names one change to the base input and says whether Populate must lay the text out
    // again.
    struct Case
    {
        const char* what;
        std::function<void(ScriptSettings&)> change;
        const char* text;
        bool regenerates;
    };
    // The tolerated rows sit just inside the limits. A red of 0.5015 gives 127.88 and so byte 128,
    // the same as 0.5; a green of 0.99 gives 252 and counts as a change. 200.00001f is the next
    // float above 200, about 0.000015 away.
    const std::vector<Case> cases = {
        {"nothing", [](ScriptSettings&) {}, "ab", false},
        {"out-of-bounds flag", [](ScriptSettings& s) { s.generateOutOfBounds = true; }, "ab", false},
        {"colour below one byte step", [](ScriptSettings& s) { s.color.r = 0.5015f; }, "ab", false},
        {"extents within tolerance", [](ScriptSettings& s) { s.generationExtents.x = 200.00001f; }, "ab", false},
        {"string", [](ScriptSettings&) {}, "abc", true},
        {"colour by a byte step", [](ScriptSettings& s) { s.color.g = 0.99f; }, "ab", true},
        {"extents", [](ScriptSettings& s) { s.generationExtents.x = 150; }, "ab", true},
        {"pivot", [](ScriptSettings& s) { s.pivot.y = 0; }, "ab", true},
        {"anchor", [](ScriptSettings& s) { s.textAnchor = OrvexEngine::TextAnchor::LowerRight; }, "ab", true},
        {"wrap mode", [](ScriptSettings& s) { s.horizontalOverflow = HorizontalWrapMode::Overflow; }, "ab", true},
        {"line spacing", [](ScriptSettings& s) { s.lineSpacing = 1.5f; }, "ab", true},
        {"rich text", [](ScriptSettings& s) { s.richText = true; }, "ab", true},
        {"bounds", [](ScriptSettings& s) { s.updateBounds = true; }, "ab", true},
        {"best-fit range", [](ScriptSettings& s) { s.resizeTextMaxSize = 41; }, "ab", true},
        {"scale", [](ScriptSettings& s) { s.scaleFactor = 2; }, "ab", true},
    };
    for (const Case& c : cases)
    {
        // A fresh generator for each row keeps the input remembered from one row out of the next.
        SR::Ref<TextGenerator> generator = TextGenerator::New();
        const ScriptSettings base = DefaultSettings(m_Label->settings.font);
        generator->Populate(SR::String::FromUtf8("ab"), base);
        // Planted after the first layout, which would have overwritten it. No real font size is
        // negative, so -7 can survive only if no generation ran.
        Native(generator).fontSizeUsedForBestFit = -7;
        ScriptSettings changed = base;
        c.change(changed);
        // Populate returns true whether it ran or was skipped, so the return value cannot tell the
        // two apart; the marker checked next does.
        EXPECT_TRUE(generator->Populate(SR::String::FromUtf8(c.text), changed)) << c.what;
        EXPECT_EQ(c.regenerates, Native(generator).fontSizeUsedForBestFit != -7) << c.what;
    }

    // Another font object with the same glyphs still counts as another font.
    SR::Ref<TextGenerator> generator = TextGenerator::New();
    ScriptSettings settings = m_Label->settings;
    generator->Populate(SR::String::FromUtf8("ab"), settings);
    Native(generator).fontSizeUsedForBestFit = -7;
    settings.font = GridFont();
    generator->Populate(SR::String::FromUtf8("ab"), settings);
    EXPECT_NE(-7, Native(generator).fontSizeUsedForBestFit) << "font";

    // Invalidate forgets the last input; PopulateAlways ignores it.
    Native(generator).fontSizeUsedForBestFit = -7;
    // Text and settings equal those of the last call, so without Invalidate the next Populate
    // would be skipped and the marker would stay.
    generator->Invalidate();
    generator->Populate(SR::String::FromUtf8("ab"), settings);
    EXPECT_NE(-7, Native(generator).fontSizeUsedForBestFit) << "after Invalidate";
    Native(generator).fontSizeUsedForBestFit = -7;
    generator->PopulateAlways(SR::String::FromUtf8("ab"), settings);
    EXPECT_NE(-7, Native(generator).fontSizeUsedForBestFit) << "PopulateAlways";
}

// get_verts hands out one list that the generator keeps and refills at the first request after a
// generation. Until the next generation a caller sees that same list, with any changes made to it.
TEST_F(TextGeneratorAPITest, ResultListsAreCopiedOncePerGeneration)
{
    ASSERT_TRUE(m_Label->Draw("abc"));
    SR::Ref<TextGenerator> generator = m_Label->generator;
    SR::Ref<SR::List<OrvexEngine::UIVertex>> verts = generator->get_verts();
    // Filling a list raises its version, so an unchanged version shows that no refill happened,
    // even one that wrote equal values.
    const int32_t version = verts->_version;
    (*verts)[0].position.x = 1234.0f; // a second copy would overwrite this
    EXPECT_EQ(verts.Get(), generator->get_verts().Get());
    EXPECT_EQ(version, verts->_version);
    EXPECT_EQ(1234.0f, (*generator->get_verts())[0].position.x);

    // The shorter text forces a generation: the list drops from 16 vertices to 12, and the edited
    // position is replaced.
    ASSERT_TRUE(m_Label->Draw("ab"));
    EXPECT_EQ(12, generator->get_verts()->Count());
    EXPECT_NE(1234.0f, (*generator->get_verts())[0].position.x);
}

TEST_F(TextGeneratorAPITest, FillingAListReusesItsArrayOnlyWhenLongEnough)
{
    ASSERT_TRUE(m_Label->Draw("ab"));
    SR::Ref<TextGenerator> generator = m_Label->generator;

    auto roomy = SR::New<SR::List<OrvexEngine::UILineInfo>>();
    // Eight slots for a single line: the array must stay, with just the count set to 1.
    roomy->_items = SR::ArrayRef<OrvexEngine::UILineInfo>::New(8);
    SR::Array* kept = roomy->_items.Get();
    generator->GetLines(roomy);
    EXPECT_EQ(kept, roomy->_items.Get());
    EXPECT_EQ(1, roomy->Count());
    // A new list starts at version 0 and one fill counts as one change, however many elements it
    // writes.
    EXPECT_EQ(1, roomy->_version);

    auto tight = SR::New<SR::List<OrvexEngine::UIVertex>>();
    // Three slots cannot take 12 vertices, so the list gets a new array of exactly 12, with no
    // spare room.
    tight->_items = SR::ArrayRef<OrvexEngine::UIVertex>::New(3);
    generator->GetVertices(tight);
    EXPECT_EQ(12u, tight->_items.Length());
    EXPECT_EQ(12, tight->Count());

    // A null list is reported as a bad argument, not as a null reference, and the three getters
    // share one message.
    EXPECT_EQ("System.ArgumentException: The results list cannot be null",
              TextGeneratorAPITestsScriptExceptionOf([&] { generator->GetVertices(nullptr); }));
    EXPECT_EQ("System.ArgumentException: The results list cannot be null",
              TextGeneratorAPITestsScriptExceptionOf([&] { generator->GetCharacters(nullptr); }));
    EXPECT_EQ("System.ArgumentException: The results list cannot be null",
              TextGeneratorAPITestsScriptExceptionOf([&] { generator->GetLines(nullptr); }));
}

TEST_F(TextGeneratorAPITest, AFailedLayoutReadsEmptyButListsStillCopyTheRecord)
{
    ASSERT_TRUE(m_Label->Draw("ab"));
    // Without a font the layout fails, but the native record keeps the lines of the layout before.
    // Counts and arrays report nothing in that state, while the list is still copied from the
    // record.
    m_Label->settings.font = nullptr;
    EXPECT_FALSE(m_Label->Draw("ab"));
    SR::Ref<TextGenerator> generator = m_Label->generator;
    EXPECT_EQ(0, generator->get_vertexCount());
    EXPECT_EQ(0, generator->get_characterCount());
    EXPECT_EQ(0, generator->get_lineCount());
    EXPECT_EQ(0, generator->get_characterCountVisible());
    EXPECT_EQ(0u, generator->GetVerticesArray().Length());
    EXPECT_EQ(0u, generator->GetCharactersArray().Length());
    EXPECT_EQ(0u, generator->GetLinesArray().Length());
    EXPECT_EQ(int32_t(Native(generator).lines.size()), generator->get_lines()->Count());
    EXPECT_EQ(1, generator->get_lines()->Count()) << "the lines of the earlier layout";

    // Initialising again starts an empty record (and frees the old one: the leak checker sees it).
    generator->Init();
    // Native is called anew here, because Init has replaced the record that m_Ptr pointed to.
    EXPECT_TRUE(Native(generator).lines.empty());
}

TEST_F(TextGeneratorAPITest, VisibleCharactersNeverExceedTheString)
{
    // An empty string is a successful layout with nothing visible, not a failure.
    EXPECT_TRUE(m_Label->Draw(""));
    EXPECT_EQ(0, m_Label->generator->get_characterCountVisible());
    EXPECT_TRUE(m_Label->Draw("abc"));
    EXPECT_EQ(3, m_Label->generator->get_characterCountVisible());
    // More quads than characters (markup, a longer record): the string's length caps it.
    Native(m_Label->generator).vertexCount = 40;
    // By vertices alone this would be (40 - 4) / 4 = 9 characters; the three letters of "abc"
    // limit it.
    EXPECT_EQ(3, m_Label->generator->get_characterCountVisible());
    Native(m_Label->generator).vertexCount = 2; // (2 - 4) / 4 truncates to 0
    EXPECT_EQ(0, m_Label->generator->get_characterCountVisible());
}

TEST_F(TextGeneratorAPITest, PreferredSizesMeasureTheWholeText)
{
    SR::Ref<TextGenerator> generator = TextGenerator::New();
    ScriptSettings settings = m_Label->settings;
    // At 10 per letter "abc" needs 30, twice the width given here. A result of 30 shows that the
    // width is measured without wrapping at the extents.
    settings.generationExtents = OrvexEngine::Vector2(15, 15);
    EXPECT_NEAR(30.0f, generator->GetPreferredWidth(SR::String::FromUtf8("abc"), settings), 1e-3f);
    settings.generationExtents = OrvexEngine::Vector2(200, 5);
    const float height = generator->GetPreferredHeight(SR::String::FromUtf8("a\nb\nc"), settings);
    EXPECT_GE(height, 40.0f);
    EXPECT_LE(height, 60.0f);
}

// Size, style and best fit only work with dynamic fonts: for others they are
// reset with a warning and the layout goes on.
TEST_F(TextGeneratorAPITest, SizeStyleAndBestFitAreDroppedForStaticFonts)
{
    PreLogCapture log;
    m_Label->settings.fontSize = 30;
    m_Label->settings.fontStyle = OrvexEngine::FontStyle::Bold;
    m_Label->settings.resizeTextForBestFit = true;
    EXPECT_TRUE(m_Label->Draw("ab"));
    EXPECT_EQ(0, m_Label->generator->get_fontSizeUsedForBestFit());
    // Two messages cover the three settings that were dropped.
    EXPECT_EQ(2u, log.Count());
    // The reset must not reach the remembered settings. If it did, the caller's unchanged settings
    // would differ from them at the next Populate, and the same layout would be generated again.
    EXPECT_EQ(30, m_Label->generator->m_LastSettings.fontSize) << "the remembered settings are the caller's";
}

TEST_F(TextGeneratorAPITest, ADisposedGeneratorRaisesGetRef)
{
    SR::Ref<TextGenerator> generator = TextGenerator::New(4);
    // The capacity of 4 characters becomes 4 + 1 = 5 character slots and 5 * 4 = 20 vertex slots.
    EXPECT_EQ(20u, generator->m_Verts->_items.Length());
    EXPECT_EQ(5u, generator->m_Characters->_items.Length());
    EXPECT_EQ(20u, generator->m_Lines->_items.Length());
    // Dispose clears m_Ptr, and that null is how later calls recognise a disposed generator.
    generator->Dispose();
    EXPECT_EQ(nullptr, generator->m_Ptr);
    generator->Dispose(); // a second disposal does nothing
    const ScriptSettings settings = m_Label->settings;
    // A real list, so that the exception for a null list cannot be the one GetVertices raises
    // below.
    auto list = SR::New<SR::List<OrvexEngine::UIVertex>>();
    // Each of these calls needs the native record, so each must raise the same exception. The name
    // is there to tell the failing row.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"Populate", [&] { generator->Populate(SR::String::FromUtf8("a"), settings); }},
        {"rectExtents", [&] { generator->get_rectExtents(); }},
        {"vertexCount", [&] { generator->get_vertexCount(); }},
        {"characterCount", [&] { generator->get_characterCount(); }},
        {"lineCount", [&] { generator->get_lineCount(); }},
        {"GetVertices", [&] { generator->GetVertices(list); }},
        {"GetVerticesArray", [&] { generator->GetVerticesArray(); }},
        {"GetCharactersArray", [&] { generator->GetCharactersArray(); }},
        {"GetLinesArray", [&] { generator->GetLinesArray(); }},
        {"fontSizeUsedForBestFit", [&] { generator->get_fontSizeUsedForBestFit(); }},
    };
    for (const auto& [name, call] : calls)
        EXPECT_EQ("System.NullReferenceException: GetRef", TextGeneratorAPITestsScriptExceptionOf(call)) << name;
}
} // namespace TextGeneratorAPITestsCpp
