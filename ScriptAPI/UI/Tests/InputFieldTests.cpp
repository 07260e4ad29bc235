/*
 * Checks an input field by driving it by hand and comparing its text, selection, label, events and
 * drawn vertices with worked-out values. In the in-place path, keys go into the global GUI event
 * queue and one OnUpdateSelected call handles them; in the on-screen path, the tests change a fake
 * keyboard's state and LateUpdate picks it up. Sinks subscribed to the field's two events record
 * the texts sent. The platform, keyboard, clock, copy buffer and event queue are globals shared by
 * the tests, so the fixtures set them before a test builds its fields. A second fixture adds a
 * fake clock for blinking and drag scrolling.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Platform/ScreenKeyboard.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Player/GUIState.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontEnvironment.h"
#include "Runtime/Text/Tests/FontTestSupport.h"
#include "ScriptAPI/GUIUtility.h"
#include "ScriptAPI/UI/InputField.h"
#include "ScriptAPI/UI/Tests/GraphicsTestSupport.h"
#include "ScriptAPI/UI/Text.h"

namespace UIGraphicsTesting
{
// Keeps the texts an input field sends.
class UIControlsTextSink : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(UIControlsTextSink, OrvexEngine::MonoBehaviour)
public:
    std::vector<std::string> texts;
    // Stores a UTF-8 copy, so a test can compare the whole list, order and count included, with
    // plain string literals.
    void Take(Ref<ScriptRuntime::String> text) { texts.push_back(ScriptRuntime::ToUtf8(text)); }
};
} // namespace UIGraphicsTesting

ORVEX_SCRIPT_CLASS(UIGraphicsTesting::UIControlsTextSink, "Assembly-CSharp.dll", "", "UIControlsTextSink")
{
    // Listen looks this method up by name and parameter count, so the registered name has to stay
    // "Take".
    c.Method<&UIGraphicsTesting::UIControlsTextSink::Take>("Take");
}

namespace
{
namespace SR = ScriptRuntime;
namespace ES = OrvexEngine::EventSystems;
using namespace UIGraphicsTesting;
using Field = UIS::InputField;
using Validation = Field::CharacterValidation;

// The device's one keyboard, as the shell would keep it.
struct FakeKeyboard
{
    // Written from both sides: the field sets it through the hooks, and a test assigns it to stand
    // for the user's typing.
    std::string text;
    bool active = false, done = false, canceled = false;
    // Counts how often the keyboard was opened, so a test can tell that focusing opened it exactly
    // once.
    int shows = 0;
};
FakeKeyboard gKeyboard;

// The entries are matched by position: show, hide, set text, get text, active, done, canceled, and
// a last setter that is ignored. The lambdas capture nothing and work on the global gKeyboard.
const ScreenKeyboardHooks kKeyboardHooks = {
    [](int, bool, bool, bool, bool, const char* text, const char*)
    {
        gKeyboard.shows++;
        // A null text leaves the earlier text in place; building a std::string from null would be
        // undefined.
        if (text != nullptr)
            gKeyboard.text = text;
        gKeyboard.active = true;
        // Opening starts a new session. Without this reset, a field focused after another one was
        // submitted would still find done set and could end at once.
        gKeyboard.done = gKeyboard.canceled = false;
    },
    [] { gKeyboard.active = false; },
    [](const char* text) { gKeyboard.text = text; },
    [] { return gKeyboard.text; },
    [] { return gKeyboard.active; },
    [] { return gKeyboard.done; },
    [] { return gKeyboard.canceled; },
    [](bool) {},
};

// Read through the function that SetUp installs, so assigning it changes the platform the field
// sees from then on; tests do so before focusing.
int32_t gPlatform = 13; // a desktop player: in-place editing

std::string U8(const Ref<SR::String>& s)
{
    return SR::ToUtf8(s);
}

// One key-down event. Press leaves the character 0 and Char leaves the key code 0; shortcuts such
// as ctrl-a are written out with both, {97, u'a', kCtrl}.
struct Key
{
    int keyCode;
    char16_t character;
    int modifiers;
};
// Bits of one mask, so they combine: kCtrl | kAlt is 6.
constexpr int kShift = 1, kCtrl = 2, kAlt = 4;
Key Char(char16_t c)
{
    return {0, c, 0};
}
Key Press(int keyCode, int modifiers = 0)
{
    return {keyCode, 0, modifiers};
}
// The arrows, Home and End lie above 255, so these codes need more than a byte; they fit the 16
// bits Type casts them to.
constexpr int kBackspace = 8, kDelete = 127, kReturn = 13, kEscape = 27, kRight = 275, kLeft = 276, kHome = 278,
              kEnd = 279;

// Gives each test a canvas, a current event system, two sinks and fresh globals. Fields are made
// by the test itself through NewField, because the platform often has to be chosen first.
class UIControlsInputField : public UIGraphicsFixture
{
protected:
    void SetUp() override
    {
        UIGraphicsFixture::SetUp();
        SetFontEnvironment(&m_Environment);
        // Replaces the whole state, so neither text nor the show count carries over from an
        // earlier test.
        gKeyboard = FakeKeyboard();
        SetScreenKeyboardHooks(kKeyboardHooks);
        gPlatform = 13;
        Field::s_RunningPlatform = [] { return gPlatform; };
        // The keyboard is a static member shared by all fields; one kept from an earlier test
        // would otherwise still be there when this test focuses.
        Field::m_Keyboard = nullptr;
        // The queue is global too, and left-over keys would be handled by the first
        // OnUpdateSelected of this test.
        GetGUIEventQueue().Clear();
        // A known starting value: a test that expects nothing to be copied checks that "before" is
        // still there.
        OrvexEngine::GUIUtility::set_systemCopyBuffer(SR::String::FromUtf8("before"));
        m_Canvas = NewCanvas("canvas", 800, 600);
        m_System = Add<ES::EventSystem>(NewElement("events", 1, 1));
        ES::EventSystem::set_current(m_System);
        m_Sink = Add<UIControlsTextSink>(NewElement("sink", 1, 1));
        m_Ends = Add<UIControlsTextSink>(NewElement("ends", 1, 1));
    }
    // The event system and the font environment are cleared after the base fixture's tear-down, so
    // both are still in place while it runs. The environment is a member of this fixture, so the
    // global pointer to it must be gone before the fixture is destroyed.
    void TearDown() override
    {
        Field::s_RunningPlatform = nullptr;
        Field::m_Keyboard = nullptr;
        GetGUIEventQueue().Clear();
        SetScreenKeyboardHooks({});
        UIGraphicsFixture::TearDown();
        ES::EventSystem::set_current(nullptr);
        SetFontEnvironment(nullptr);
    }
    // A static font: printable ASCII 10 wide, glyphs 16 tall, lines 20 apart.
    Ref<OrvexEngine::Font> GridFont()
    {
        ::Font& font =
            *static_cast<::Font*>(Object::CreateObjectOfClass(ClassID(Font), 0, kMemFont, kCreateObjectDefault));
        font.Reset();
        Track(font.GetInstanceID());
        // Covers codes 32 to 126. Tab, newline and accented letters get no glyph, which the test
        // of dropped characters relies on.
        for (unsigned c = 32; c < 127; c++)
        {
            CharacterInfo info;
            info.index = c;
            info.width = 10.0f;
            // The height is negative: the glyph starts at 0 and reaches 16 downwards.
            info.vert = Rectf(0, 0, 10, -16);
            // Each character has its own column, 1/128 wide; 'A', code 65, starts at 65/128.
            info.uv = Rectf(float(c) / 128, 0, 1.0f / 128, 1);
            font.m_CharacterRects.push_back(info);
        }
        font.m_LineSpacing = 20;
        font.m_FontSize = 16;
        // Called once the rectangles, spacing and size are filled in, as for a font whose data has
        // just been loaded.
        font.AwakeAfterLoad(kDidLoadFromDisk);
        return SR::As<OrvexEngine::Font>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(&font)));
    }
    // A 200 x 40 field whose text child is as large; the text set before editing.
    Ref<Field> NewField(const char* text, float w = 200, float h = 40)
    {
        Ref<ScriptRect> rect = NewElement("field", w, h, m_Canvas);
        Ref<ScriptRect> label = NewElement("label", w, h, rect);
        Ref<UIS::Text> t = Add<UIS::Text>(label);
        t->set_font(GridFont());
        t->set_fontSize(16);
        Ref<Field> field = Add<Field>(rect);
        // The field is switched off while it gets its text component and on again afterwards, so
        // that enabling it happens with the component already assigned.
        field->set_enabled(false);
        field->m_TextComponent = t;
        field->set_enabled(true);
        field->set_text(SR::String::FromUtf8(text));
        // The listeners are added after the starting text is set, so that text is not recorded.
        // All fields of a test share the two sinks, and their texts add up in one list.
        Listen(field->get_onValueChange(), m_Sink);
        Listen(field->get_onEndEdit(), m_Ends);
        return field;
    }
    template <class E>
    void Listen(const Ref<E>& event, const Ref<UIControlsTextSink>& sink)
    {
        // Binds the sink object to its registered one-parameter Take method. The lookup result is
        // dereferenced unchecked, so the class registration above has to match.
        event->AddListener(OrvexEngine::Events::OrvexAction<Ref<SR::String>>::Create(
            Ref<SR::Object>(sink.Get()), *sink->GetClass().FindMethod("Take", 1)));
    }
    // Requests the focus and runs the LateUpdate in which it is expected to take effect. A failed
    // ASSERT leaves this helper only; the calling test goes on.
    static void Focus(const Ref<Field>& field)
    {
        field->ActivateInputField();
        field->LateUpdate();
        ASSERT_TRUE(field->get_isFocused());
    }
    // Queues all keys first and then lets the field handle them in a single call. A key that ends
    // editing therefore leaves the later ones in the queue, which the submit test counts.
    static void Type(const Ref<Field>& field, const std::vector<Key>& keys)
    {
        for (const Key& key : keys)
        {
            InputEvent e;
            e.type = InputEvent::kKeyDown;
            e.keyCode = uint16_t(key.keyCode);
            e.character = uint16_t(key.character);
            e.modifiers = key.modifiers;
            GetGUIEventQueue().Push(e);
        }
        field->OnUpdateSelected(nullptr);
    }
    // Makes one key per byte, so the string must be plain ASCII; a UTF-8 sequence would be split
    // into several wrong characters.
    static std::vector<Key> Chars(const char* s)
    {
        std::vector<Key> keys;
        for (; *s != 0; ++s)
            keys.push_back(Char(char16_t(*s)));
        return keys;
    }

    TestFontEnvironment m_Environment;
    Ref<ScriptRect> m_Canvas;
    Ref<ES::EventSystem> m_System;
    // Receives the value-changed texts, while m_Ends receives the end-edit texts; keeping them
    // apart lets a test check either list alone.
    Ref<UIControlsTextSink> m_Sink;
    Ref<UIControlsTextSink> m_Ends;
};

// Calls the validation directly, without focus or key events. The same character can fare
// differently by context: under Name, 'X' after "Jo" becomes 'x' because a letter precedes it,
// while after "O'" it stays 'X'.
TEST_F(UIControlsInputField, ValidationAcceptsRefusesOrMapsEachCharacter)
{
    struct Case
    {
        Validation validation;
        const char16_t* text;
        // The index at which the character would be inserted: in "-12", a 5 is refused at 0 but
        // accepted at 3.
        int pos;
        char16_t ch;
        // 0 means refused, the same character means accepted, and another one means it was mapped,
        // as 'j' to 'J'.
        char16_t expected;
    };
    const Case cases[] = {
        {Validation::Integer, u"", 0, u'-', u'-'},
        {Validation::Integer, u"12", 1, u'-', 0},
        {Validation::Integer, u"-12", 0, u'5', 0}, // nothing before a minus sign
        {Validation::Integer, u"-12", 3, u'5', u'5'},
        {Validation::Integer, u"12", 2, u'.', 0},
        {Validation::Integer, u"12", 2, u'a', 0},
        {Validation::Decimal, u"12", 2, u'.', u'.'},
        {Validation::Decimal, u"1.2", 3, u'.', 0},
        {Validation::Alphanumeric, u"", 0, u'Z', u'Z'},
        {Validation::Alphanumeric, u"", 0, u'_', 0},
        {Validation::Alphanumeric, u"", 0, u'\u00e9', 0},
        {Validation::Name, u"", 0, u'j', u'J'}, // an empty text ends in a space
        {Validation::Name, u"Jo", 2, u'X', u'x'},
        {Validation::Name, u"Jo ", 3, u'\u00e9', u'\u00c9'}, // letters of any script
        {Validation::Name, u"Jo ", 3, u' ', 0},
        {Validation::Name, u"O'", 2, u' ', 0},
        {Validation::Name, u"O'", 2, u'X', u'X'},
        {Validation::Name, u"Jo", 2, u'\'', u'\''},
        {Validation::Name, u"O'Bri", 5, u'\'', 0},
        {Validation::Name, u"Jo", 2, u'3', 0},
        {Validation::EmailAddress, u"a", 1, u'@', u'@'},
        {Validation::EmailAddress, u"a@b", 3, u'@', 0},
        {Validation::EmailAddress, u"a", 1, u'+', u'+'},
        {Validation::EmailAddress, u"a.", 2, u'.', 0},
        {Validation::EmailAddress, u"", 0, u'.', u'.'},
        {Validation::EmailAddress, u"a", 1, u' ', 0},
    };
    Ref<Field> field = NewField("");
    for (const Case& c : cases)
    {
        // Set on the member itself, so just the rule changes between cases. One field is enough,
        // since the text to judge is passed as an argument.
        field->m_CharacterValidation = c.validation;
        EXPECT_EQ(int(c.expected), int(field->Validate(SR::String::New(c.text), c.pos, c.ch)))
            << "validation " << int(c.validation) << " text " << SR::Utf16ToUtf8(c.text) << " pos " << c.pos << " char "
            << int(c.ch);
    }
}

// Each case starts from a focused field with its whole text selected, which is why many begin with
// Home or End to collapse that selection. In "axc", Home and Right put the caret at 1, shift-Right
// selects the "b", and the typed x replaces it: the length goes from 3 to 2 and back to the limit
// of 3, with the caret at 2.
TEST_F(UIControlsInputField, KeySequencesGiveTextCaretAndSelection)
{
    struct Case
    {
        const char* name;
        const char* start;
        // 0 stands for no limit; the cases with 0 type and keep text freely.
        int limit;
        std::vector<Key> keys;
        const char* text;
        // The anchor is the end that stays put and the focus the end that moves, so the focus may
        // be the smaller one: ctrl-a in "hello" gives 5 and 0. Equal values are a plain caret.
        int anchor, focus;
    };
    // Focusing selects the whole text: anchor at the end, focus at 0.
    const Case cases[] = {
        {"typing replaces the selection", "old", 0, Chars("new"), "new", 3, 3},
        {"home then shift-right twice",
         "hello",
         0,
         {Press(kHome), Press(kRight, kShift), Press(kRight, kShift)},
         "hello",
         0,
         2},
        {"left collapses to the selection start", "hello", 0, {Press(kLeft)}, "hello", 0, 0},
        {"right collapses to the selection end", "hello", 0, {Press(kRight)}, "hello", 5, 5},
        {"backspace at the end", "hello", 0, {Press(kEnd), Press(kBackspace)}, "hell", 4, 4},
        {"delete at the start", "hello", 0, {Press(kHome), Press(kDelete)}, "ello", 0, 0},
        {"delete at the end does nothing", "hello", 0, {Press(kEnd), Press(kDelete)}, "hello", 5, 5},
        {"ctrl-left jumps to the word start",
         "one two three",
         0,
         {Press(kEnd), Press(kLeft, kCtrl)},
         "one two three",
         8,
         8},
        {"ctrl-right jumps past the separator",
         "one two three",
         0,
         {Press(kHome), Press(kRight, kCtrl)},
         "one two three",
         4,
         4},
        {"shift-end from the middle", "hello", 0, {Press(kHome), Press(kRight), Press(kEnd, kShift)}, "hello", 1, 5},
        {"limit drops the character", "abc", 3, {Press(kEnd), Char(u'x')}, "abc", 3, 3},
        {"a selection is deleted before the limit",
         "abc",
         3,
         {Press(kHome), Press(kRight), Press(kRight, kShift), Char(u'x')},
         "axc",
         2,
         2},
        {"ctrl-alt-a types an a", "bc", 0, {Press(kHome), {97, u'a', kCtrl | kAlt}}, "abc", 1, 1},
        {"ctrl-a selects all", "hello", 0, {Press(kEnd), {97, u'a', kCtrl}}, "hello", 5, 0},
        {"tab is dropped on one line", "ab", 0, {Press(kEnd), Char(u'\t')}, "ab", 2, 2},
        {"a character without a glyph is dropped", "ab", 0, {Press(kEnd), Char(u'\u00e9')}, "ab", 2, 2},
    };
    for (const Case& c : cases)
    {
        // A new field per case, so no text, limit or selection is carried over.
        Ref<Field> field = NewField(c.start);
        field->set_characterLimit(c.limit);
        Focus(field);
        Type(field, c.keys);
        EXPECT_EQ(c.text, U8(field->get_text())) << c.name;
        EXPECT_EQ(c.anchor, field->get_selectionAnchorPosition()) << c.name;
        EXPECT_EQ(c.focus, field->get_selectionFocusPosition()) << c.name;
        EXPECT_TRUE(field->get_isFocused()) << c.name;
    }
}

TEST_F(UIControlsInputField, NameValidationCapitalisesTypedWords)
{
    Ref<Field> field = NewField("");
    field->set_contentType(Field::ContentType::Name);
    Focus(field);
    // 'j' becomes 'J' at the start, the second space is refused because it follows a space, and
    // 's' becomes 'S' after the space that was kept. Seven keys give six characters.
    Type(field, Chars("john  s"));
    EXPECT_EQ("John S", U8(field->get_text()));
}

TEST_F(UIControlsInputField, CopyCutAndPasteGoThroughTheCopyBuffer)
{
    using OrvexEngine::GUIUtility;
    Ref<Field> field = NewField("hello");
    Focus(field);
    // Focusing has selected "hello", so ctrl-c copies all of it; End then drops the selection, and
    // the paste appends at 5 instead of replacing.
    Type(field, {{99, u'c', kCtrl}, Press(kEnd), {118, u'v', kCtrl}});
    EXPECT_EQ("hello", U8(GUIUtility::get_systemCopyBuffer()));
    EXPECT_EQ("hellohello", U8(field->get_text()));

    // An empty selection copies nothing; its cut still reports the unchanged text.
    m_Sink->texts.clear();
    Type(field, {{99, u'c', kCtrl}, {120, u'x', kCtrl}});
    EXPECT_EQ("hello", U8(GUIUtility::get_systemCopyBuffer()));
    // Exactly one entry: the copy sends nothing and the cut sends the text once.
    EXPECT_EQ(std::vector<std::string>{"hellohello"}, m_Sink->texts);

    // Home and two shift-Rights select 0 to 2, so the cut takes "he" and leaves "llohello".
    Type(field, {Press(kHome), Press(kRight, kShift), Press(kRight, kShift), {120, u'x', kCtrl}});
    EXPECT_EQ("he", U8(GUIUtility::get_systemCopyBuffer()));
    EXPECT_EQ("llohello", U8(field->get_text()));

    // Pasting keeps only printable characters.
    GUIUtility::set_systemCopyBuffer(SR::String::FromUtf8("a\nb\tc"));
    Type(field, {Press(kEnd), {118, u'v', kCtrl}});
    EXPECT_EQ("llohelloabc", U8(field->get_text()));
}

TEST_F(UIControlsInputField, APasswordNeverReachesTheCopyBuffer)
{
    using OrvexEngine::GUIUtility;
    for (Field::ContentType type : {Field::ContentType::Password, Field::ContentType::Pin})
    {
        // Digits, because the text must also be valid for Pin, whose preset validates integers;
        // the "99" pasted below is chosen alike.
        Ref<Field> field = NewField("1234");
        field->set_contentType(type);
        Focus(field);
        // The whole text is selected after focusing, so both a working copy and a working cut
        // would show in the checks below.
        Type(field, {{99, u'c', kCtrl}, {120, u'x', kCtrl}});
        EXPECT_EQ("before", U8(GUIUtility::get_systemCopyBuffer()));
        EXPECT_EQ("1234", U8(field->get_text()));
        GUIUtility::set_systemCopyBuffer(SR::String::FromUtf8("99"));
        Type(field, {Press(kEnd), {118, u'v', kCtrl}});
        EXPECT_EQ("123499", U8(field->get_text())) << "pasting stays allowed";
        // Puts the marker back for the next content type, whose first check expects "before"
        // again.
        GUIUtility::set_systemCopyBuffer(SR::String::FromUtf8("before"));
    }
}

TEST_F(UIControlsInputField, EndingKeysSubmitAndEscapeRestores)
{
    Ref<Field> field = NewField("start");
    Focus(field);
    // The x replaces the selected "start", so the text has really changed when Escape brings it
    // back. The end event is still sent, carrying the restored text.
    Type(field, {Char(u'x'), Press(kEscape)});
    EXPECT_FALSE(field->get_isFocused());
    EXPECT_TRUE(field->get_wasCanceled());
    EXPECT_EQ("start", U8(field->get_text()));
    EXPECT_EQ(std::vector<std::string>{"start"}, m_Ends->texts);

    Focus(field);
    // Focusing again selects everything, so y replaces "start" and Return submits "y".
    Type(field, {Char(u'y'), Press(kReturn), Char(u'z')});
    EXPECT_FALSE(field->get_isFocused());
    EXPECT_EQ("y", U8(field->get_text())) << "keys after the submit stay queued for others";
    EXPECT_EQ((std::vector<std::string>{"start", "y"}), m_Ends->texts);

    // The one event left is the z typed after Return. It must be cleared, or the next Type would
    // hand it to the second field.
    ASSERT_EQ(1u, GetGUIEventQueue().Size());
    GetGUIEventQueue().Clear();
    Ref<Field> lines = NewField("a");
    lines->set_lineType(Field::LineType::MultiLineNewline);
    Focus(lines);
    // With MultiLineNewline, Return adds to the text instead of submitting: its '\r' is stored as
    // '\n' and the field keeps the focus.
    Type(lines, {Press(kEnd), {kReturn, u'\r', 0}, Char(u'b')});
    EXPECT_TRUE(lines->get_isFocused());
    EXPECT_EQ("a\nb", U8(lines->get_text()));
}

TEST_F(UIControlsInputField, BackspaceAtTheStartRaisesNoEvent)
{
    Ref<Field> field = NewField("ab");
    Focus(field);
    // Drops whatever was recorded before, so the checks see just the events of the keys that
    // follow.
    m_Sink->texts.clear();
    Type(field, {Press(kHome), Press(kBackspace)});
    EXPECT_TRUE(m_Sink->texts.empty());
    Type(field, {Press(kEnd), Press(kBackspace)});
    EXPECT_EQ(std::vector<std::string>{"a"}, m_Sink->texts);
}

TEST_F(UIControlsInputField, ContentTypesPresetAndSettingsTurnThemCustom)
{
    using K = OrvexEngine::TouchScreenKeyboardType;
    Ref<Field> field = NewField("");
    // Set to several lines first, so that the single line found after choosing Pin must come from
    // the preset.
    field->set_lineType(Field::LineType::MultiLineNewline);
    field->set_contentType(Field::ContentType::Pin);
    EXPECT_EQ(Field::LineType::SingleLine, field->get_lineType());
    EXPECT_EQ(Field::InputType::Password, field->get_inputType());
    EXPECT_EQ(K::NumberPad, field->get_keyboardType());
    EXPECT_EQ(Validation::Integer, field->get_characterValidation());
    // Changing one preset value by hand makes the content type Custom but leaves the other preset
    // values, password input and integer validation, as they were.
    field->set_keyboardType(K::Default);
    EXPECT_EQ(Field::ContentType::Custom, field->get_contentType());
    EXPECT_EQ(Field::InputType::Password, field->get_inputType());
    EXPECT_EQ(Validation::Integer, field->get_characterValidation());

    struct Case
    {
        // The content type before and after switching to several lines: Standard and Autocorrected
        // survive it, EmailAddress becomes Custom.
        Field::ContentType before, after;
    };
    for (Case c : {Case{Field::ContentType::Standard, Field::ContentType::Standard},
                   Case{Field::ContentType::Autocorrected, Field::ContentType::Autocorrected},
                   Case{Field::ContentType::EmailAddress, Field::ContentType::Custom}})
    {
        field->set_contentType(c.before);
        field->set_lineType(Field::LineType::MultiLineNewline);
        EXPECT_EQ(c.after, field->get_contentType()) << int(c.before);
        // Back to one line, so that the next round's switch to several lines is a change again.
        field->set_lineType(Field::LineType::SingleLine);
    }
}

TEST_F(UIControlsInputField, TheKeyboardPathFiltersLimitsAndSubmits)
{
    // With this value, focusing opens the screen keyboard instead of editing in place. It has to
    // be set before Focus.
    gPlatform = 8;
    Ref<Field> field = NewField("");
    field->set_characterLimit(5);
    Focus(field);
    EXPECT_EQ(1, gKeyboard.shows);
    // Typing on the keyboard reaches the field only through its text.
    field->Append(u'q');
    EXPECT_EQ("", U8(field->m_Text));

    gKeyboard.text = "abcdefg";
    // LateUpdate fetches the keyboard's text. Of the seven characters five pass the limit, and the
    // cut text is written back to the keyboard so the two agree; the caret ends up behind the last
    // one, at 5.
    field->LateUpdate();
    EXPECT_EQ("abcde", U8(field->m_Text));
    EXPECT_EQ("abcde", gKeyboard.text) << "the keyboard shows the cut text";
    EXPECT_EQ(5, field->get_caretPosition());
    EXPECT_TRUE(field->get_isFocused());

    gKeyboard.done = true;
    field->LateUpdate();
    EXPECT_FALSE(field->get_isFocused());
    EXPECT_EQ(std::vector<std::string>{"abcde"}, m_Ends->texts);

    Ref<Field> lines = NewField("");
    lines->set_lineType(Field::LineType::MultiLineSubmit);
    Focus(lines);
    // With MultiLineSubmit a newline in the keyboard's text acts as the submit: "ab" is kept, and
    // the newline and "cd" are dropped, without done being set.
    gKeyboard.text = "ab\ncd";
    lines->LateUpdate();
    EXPECT_FALSE(lines->get_isFocused());
    EXPECT_EQ("ab", U8(lines->get_text()));
    EXPECT_EQ("ab", gKeyboard.text);
    EXPECT_EQ((std::vector<std::string>{"abcde", "ab"}), m_Ends->texts);
}

TEST_F(UIControlsInputField, TheKeyboardsCancelRestoresTheText)
{
    gPlatform = 8;
    Ref<Field> field = NewField("keep");
    Focus(field);
    gKeyboard.text = "changed";
    // Lets the field take over "changed" before the cancel, so the later "keep" shows a restore
    // and not merely an ignored text.
    field->LateUpdate();
    EXPECT_EQ("changed", U8(field->m_Text));
    // A cancel is reported with done and canceled both set and the keyboard closed.
    gKeyboard.done = gKeyboard.canceled = true;
    gKeyboard.active = false;
    field->LateUpdate();
    EXPECT_FALSE(field->get_isFocused());
    EXPECT_EQ("keep", U8(field->get_text()));
    EXPECT_EQ(std::vector<std::string>{"keep"}, m_Ends->texts);
}

TEST_F(UIControlsInputField, LabelMasksPasswordsAndShowsThePlaceholderWhenEmpty)
{
    Ref<Field> field = NewField("");
    Ref<UIS::Text> placeholder = Add<UIS::Text>(NewElement("hint", 100, 20, m_Canvas));
    field->set_placeholder(placeholder);
    field->UpdateLabel();
    EXPECT_TRUE(placeholder->get_enabled());
    EXPECT_EQ("", U8(field->get_textComponent()->get_text()));

    field->set_contentType(Field::ContentType::Password);
    // No UpdateLabel call follows: setting the text must itself refresh the label and switch the
    // placeholder off. The mask has one asterisk per character, while the field's own text stays
    // readable.
    field->set_text(SR::String::FromUtf8("abcde"));
    EXPECT_FALSE(placeholder->get_enabled());
    EXPECT_EQ("*****", U8(field->get_textComponent()->get_text()));
    EXPECT_EQ("abcde", U8(field->get_text()));
}

TEST_F(UIControlsInputField, ASingleLineWindowFollowsTheCaret)
{
    // 100 units hold 10 characters of the grid font.
    Ref<Field> field = NewField("abcdefghijklmnopqrst", 100, 40);
    Focus(field);
    Type(field, {Press(kEnd)});
    // The window runs from m_DrawStart up to but not including m_DrawEnd: the caret at 20 needs
    // the last ten characters, 10 to 19.
    EXPECT_EQ(10, field->m_DrawStart);
    EXPECT_EQ(20, field->m_DrawEnd);
    EXPECT_EQ("klmnopqrst", U8(field->get_textComponent()->get_text()));
    Type(field, {Press(kHome)});
    EXPECT_EQ(0, field->m_DrawStart);
    EXPECT_EQ("abcdefghij", U8(field->get_textComponent()->get_text()));
}

TEST_F(UIControlsInputField, AMultiLineWindowFollowsTheCaretAndGrowsDownwardsFirst)
{
    // Five lines of the grid font in a box two lines tall; line i starts at 3 i.
    Ref<Field> field = NewField("l0\nl1\nl2\nl3\nl4", 200, 40);
    field->set_lineType(Field::LineType::MultiLineNewline);
    // The lines below the box are laid out only when the text may overflow it.
    field->get_textComponent()->set_verticalOverflow(OrvexEngine::VerticalWrapMode::Overflow);
    Focus(field);
    Ref<OrvexEngine::TextGenerator> gen = field->get_cachedInputTextGenerator();
    // The window steps below rest on five laid-out lines, each 20 high, of which the 40 high box
    // holds two.
    ASSERT_EQ(5, gen->get_lineCount());
    ASSERT_EQ(20, (*gen->get_lines())[0].height);
    constexpr int kUp = 273, kDown = 274;
    struct Step
    {
        int key;
        // Text indices, with the end exclusive. A window that stops before the last line includes
        // its closing newline, which is why those shown texts end in one.
        int drawStart, drawEnd;
        const char* shown;
    };
    const Step steps[] = {
        {kEnd, 9, 14, "l3\nl4"},   // past the window: it ends at the caret's line
        {kLeft, 9, 14, "l3\nl4"},  // still inside: nothing moves
        {kUp, 9, 14, "l3\nl4"},    // up a line, the window keeps the lines below first
        {kUp, 6, 12, "l2\nl3\n"},  // above the start: the window starts at the caret's line
        {kHome, 0, 6, "l0\nl1\n"}, // the text start
        {kDown, 0, 6, "l0\nl1\n"}, // the second line is shown already
        {kDown, 3, 9, "l1\nl2\n"}, // one line below the window: it scrolls by one
    };
    // The steps build on each other: caret and window carry over. The caret goes 14, 13, 10, 7, 0,
    // 3, 6; at 7 it is on the line starting at 6, above the window start of 9, so the window
    // becomes 6 to 12.
    for (const Step& step : steps)
    {
        Type(field, {Press(step.key)});
        EXPECT_EQ(step.drawStart, field->m_DrawStart) << step.shown;
        EXPECT_EQ(step.drawEnd, field->m_DrawEnd) << step.shown;
        EXPECT_EQ(step.shown, U8(field->get_textComponent()->get_text()));
    }

    // A window starting on the last line has nothing below it, so it takes the line above.
    int start = 12, end = 14;
    // Position 13 is on the last line, which starts at 12. That line uses 20 of the 40 units and
    // the line above fits the rest, moving the start to 9.
    field->SetDrawRangeToContainCaretPosition(gen, 13, start, end);
    EXPECT_EQ(9, start);
    EXPECT_EQ(14, end);
    // Not even the caret's line fits a box of 10: the start stays where it was.
    Ref<Field> low = NewField("l0\nl1\nl2", 200, 10);
    low->set_lineType(Field::LineType::MultiLineNewline);
    low->get_textComponent()->set_verticalOverflow(OrvexEngine::VerticalWrapMode::Overflow);
    Focus(low);
    // Home puts the start at 0 first, so a start of 0 after End means it was left alone. The end
    // is then the text's length, 8. Two Type calls give each key its own update.
    Type(low, {Press(kHome)});
    Type(low, {Press(kEnd)});
    EXPECT_EQ(0, low->m_DrawStart);
    EXPECT_EQ(8, low->m_DrawEnd);
}

TEST_F(UIControlsInputField, LineHeightsSumAboveALineAndTheSelectionIsVisibleInsideTheWindow)
{
    Ref<Field> field = NewField("l0\nl1\nl2\nl3\nl4", 200, 40);
    field->set_lineType(Field::LineType::MultiLineNewline);
    // The lines below the box are laid out only when the text may overflow it.
    field->get_textComponent()->set_verticalOverflow(OrvexEngine::VerticalWrapMode::Overflow);
    Focus(field);
    Ref<OrvexEngine::TextGenerator> gen = field->get_cachedInputTextGenerator();
    ASSERT_EQ(5, gen->get_lineCount());
    struct Sum
    {
        int endLine;
        float height;
    };
    // Lines of the grid font are 20 apart; lines past the last add nothing.
    for (Sum c : {Sum{-1, 0.0f}, Sum{0, 0.0f}, Sum{1, 20.0f}, Sum{3, 60.0f}, Sum{5, 100.0f}, Sum{9, 100.0f}})
        EXPECT_EQ(c.height, Field::SumLineHeights(c.endLine, gen)) << c.endLine;

    // The window is set by hand to the lines "l1" and "l2".
    field->m_DrawStart = 3;
    field->m_DrawEnd = 9;
    struct Visible
    {
        int anchor, focus;
        // True when both ends lie from 3 to 9, limits included and in either order. A selection
        // that reaches past the window on both sides, 0 to 14, counts as not visible.
        bool visible;
    };
    for (Visible c : {Visible{3, 9, true}, Visible{9, 3, true}, Visible{5, 5, true}, Visible{2, 5, false},
                      Visible{5, 10, false}, Visible{0, 14, false}})
    {
        // Written to the members directly, so that moving the caret does not go through the calls
        // that might shift the window.
        field->m_CaretPosition = c.anchor;
        field->m_CaretSelectPosition = c.focus;
        EXPECT_EQ(c.visible, field->IsSelectionVisible()) << c.anchor << ".." << c.focus;
    }
}

TEST_F(UIControlsInputField, TheKeyboardsOwnTextBoxLeavesTheFieldWithoutACaret)
{
    struct Case
    {
        int32_t platform;
        bool hideMobileInput;
        // Vertices drawn by the separate caret object: 4 for one quad, 0 for none.
        size_t caretVertices;
    };
    // Players whose keyboard shows a text box of its own draw no caret unless that box is hidden.
    for (Case c : {Case{8, false, 0}, Case{11, false, 0}, Case{22, false, 0}, Case{8, true, 4}, Case{22, true, 4},
                   Case{13, false, 4}, Case{21, false, 4}})
    {
        gPlatform = c.platform;
        // The previous round may have opened a keyboard, and the static member would carry it into
        // this one.
        Field::m_Keyboard = nullptr;
        Ref<Field> field = NewField("ab");
        field->set_shouldHideMobileInput(c.hideMobileInput);
        Focus(field);
        Frame();
        std::vector<OrvexEngine::UIVertex> vbo;
        field->OnFillVBO(vbo);
        // The field itself yields a caret quad on every platform here; what differs is whether the
        // quad reaches the caret object, checked next. That object may not exist, which counts as
        // nothing drawn.
        EXPECT_EQ(4u, vbo.size()) << c.platform << ": the focused field has a caret";
        EXPECT_EQ(c.caretVertices, field->caretRectTrans ? Drawn(field->caretRectTrans).size() : 0u)
            << c.platform << " hide " << c.hideMobileInput;
        field->DeactivateInputField();
        Frame();
    }
}

TEST_F(UIControlsInputField, CaretAndHighlightQuads)
{
    Ref<Field> field = NewField("ab\ncd", 200, 100);
    field->set_lineType(Field::LineType::MultiLineNewline);
    Focus(field);
    // Collapses the selection made by focusing; otherwise highlight quads would be filled in
    // instead of a caret.
    Type(field, {Press(kHome)});
    Frame();
    std::vector<OrvexEngine::UIVertex> vbo;
    field->OnFillVBO(vbo);
    EXPECT_EQ(4u, vbo.size()) << "a caret";
    // The rebuild drew the same caret into the caret object behind the text.
    ASSERT_TRUE(field->caretRectTrans);
    EXPECT_EQ(4u, Drawn(field->caretRectTrans).size());

    // "b", the newline and "c": two displayed lines.
    Type(field, {Press(kRight), Press(kRight, kShift), Press(kRight, kShift), Press(kRight, kShift)});
    Frame();
    // Emptied before reuse, so the count covers this call alone.
    vbo.clear();
    field->OnFillVBO(vbo);
    ASSERT_EQ(8u, vbo.size()) << "one quad per line";
    // Vertices 2 and 6 are the same corner of the first and second quad, and y grows upwards.
    EXPECT_GT(vbo[2].position.y, vbo[6].position.y) << "the second quad is below the first";

    field->DeactivateInputField();
    vbo.clear();
    field->OnFillVBO(vbo);
    EXPECT_TRUE(vbo.empty());
}

TEST_F(UIControlsInputField, APointerMapsToTheNearestCharacterBoundary)
{
    Ref<Field> field = NewField("abcdef");
    Frame();
    Ref<OrvexEngine::TextGenerator> gen = field->get_textComponent()->get_cachedTextGenerator();
    ASSERT_GT(gen->get_characterCountVisible(), 0);
    // Offsets are measured from the first character's own position, so the test does not depend on
    // where the field lies. The y is taken 5 below the cursor position to fall inside the line.
    const float x0 = (*gen->get_characters())[0].cursorPos.x;
    const float y = (*gen->get_characters())[0].cursorPos.y - 5.0f;
    struct Case
    {
        // Character 2 spans 20 to 30 with its middle at 25, so 24 gives 2 and 26 gives 3. Points
        // beyond either end are clamped to 0 and 6.
        float dx;
        int index;
    };
    // Characters are 10 wide: a point in a character's left half names it, in its right half the next one.
    for (Case c : {Case{-50.0f, 0}, Case{3.0f, 0}, Case{7.0f, 1}, Case{24.0f, 2}, Case{26.0f, 3}, Case{59.0f, 6},
                   Case{500.0f, 6}})
        EXPECT_EQ(c.index, field->GetCharacterIndexFromPosition(OrvexEngine::Vector2(x0 + c.dx, y))) << c.dx;
}

double gNow = 0.0;
double FakeNow()
{
    return gNow;
}

// Replaces the real clock by gNow, so that blinking and drag scrolling move on exactly as far as a
// test says.
class UIControlsInputFieldBlink : public UIControlsInputField
{
protected:
    void SetUp() override
    {
        UIControlsInputField::SetUp();
        SetTimeSinceStartupSource(&FakeNow);
        // The start time is set before ResetTime, so the time manager starts from 100 and later
        // steps are plain differences.
        gNow = 100.0;
        GetTimeManager().SetTimeScale(1.0f);
        GetTimeManager().ResetTime();
        // The two frames after a reset run on the nominal step.
        GetTimeManager().Update();
        GetTimeManager().Update();
    }
    void TearDown() override
    {
        UIControlsInputField::TearDown();
        SetTimeSinceStartupSource(nullptr);
    }
    // Advances the clock, then the time manager, then the delayed calls, in that order, so that
    // the calls run with the new time already in place.
    static void Step(double seconds)
    {
        gNow += seconds;
        GetTimeManager().Update();
        GetDelayedCallManager().Update(RunAfterUpdate);
    }
};

TEST_F(UIControlsInputFieldBlink, TheCaretShowsForTheFirstHalfOfEachPeriod)
{
    Ref<Field> field = NewField("ab");
    // Two blinks a second make a period of 0.5 s, visible for the first 0.25 s. So 0.3 is hidden,
    // 0.55 is 0.05 into the second period and visible, and 0.8 is 0.3 into it and hidden.
    field->set_caretBlinkRate(2.0f);
    Focus(field);
    Type(field, {Press(kEnd)}); // a label update restarts the cycle
    const float start = field->m_BlinkStartTime;
    struct Probe
    {
        double at; // seconds after the restart
        bool visible;
    };
    double now = 0.0;
    for (Probe p : {Probe{0.1, true}, Probe{0.2, true}, Probe{0.3, false}, Probe{0.45, false}, Probe{0.55, true},
                    Probe{0.8, false}})
    {
        // The probes are absolute times after the restart, while Step takes a difference.
        Step(p.at - now);
        now = p.at;
        EXPECT_EQ(p.visible, field->m_CaretVisible) << p.at;
    }
    // The start is unchanged, so the probes ran through one uninterrupted cycle.
    EXPECT_EQ(start, field->m_BlinkStartTime);

    field->set_caretBlinkRate(0.0f);
    // The last probe left the caret hidden, so this also checks that a rate of 0 brings it back.
    Step(0.05);
    EXPECT_TRUE(field->m_CaretVisible) << "a steady caret";
    // Five steps add up to 0.65 s, longer than the old period of 0.5 s, so a caret that still
    // blinked would be caught hidden.
    for (int i = 0; i < 5; i++)
    {
        Step(0.13);
        EXPECT_TRUE(field->m_CaretVisible);
    }
}
} // namespace

namespace
{
TEST_F(UIControlsInputFieldBlink, DraggingLeftOfTheFieldSelectsOneMoreCharacterEveryStep)
{
    Ref<Field> field = NewField("abcdefghijklmnopqrst", 100, 40);
    Focus(field);
    // Puts the caret at 20 and the window at 10 to 20, leaving ten hidden characters on the left
    // for the drag to reach.
    Type(field, {Press(kEnd)});
    Frame();
    ASSERT_EQ(10, field->m_DrawStart);
    Ref<ES::PointerEventData> drag = ES::PointerEventData::New(m_System);
    drag->button = ES::PointerEventData::InputButton::Left;
    drag->position = OrvexEngine::Vector2(-300.0f, 0.0f);
    field->OnBeginDrag(drag);
    field->OnDrag(drag);
    ASSERT_TRUE(field->m_DragPositionOutOfBounds);
    // Read after OnDrag, which may move the focus itself; the steps are then counted from here, so
    // the exact starting index does not matter.
    const int first = field->get_selectionFocusPosition();
    EXPECT_EQ(20, field->get_selectionAnchorPosition());
    // Each step of 0.06 s is just longer than the 0.05 s wait, so two steps give two moves to the
    // left while the anchor stays at 20.
    Step(0.06);
    Step(0.06);
    EXPECT_EQ(first - 2, field->get_selectionFocusPosition()) << "one character per wait of 0.05 s";
    const int moved = field->get_selectionFocusPosition();
    field->OnEndDrag(drag);
    // The same two steps that moved the selection during the drag must now leave it alone.
    Step(0.06);
    Step(0.06);
    EXPECT_EQ(moved, field->get_selectionFocusPosition()) << "the end of the drag stops it";
    EXPECT_EQ(20, field->get_selectionAnchorPosition());
}
} // namespace
