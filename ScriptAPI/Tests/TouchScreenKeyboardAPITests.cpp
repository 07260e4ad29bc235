#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Runtime/Platform/ScreenKeyboard.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/TouchScreenKeyboard.h"

namespace TouchScreenKeyboardAPITestsCpp
{

namespace SR = ScriptRuntime;
using OrvexEngine::TouchScreenKeyboard;
using OrvexEngine::TouchScreenKeyboardType;

namespace KeyboardTesting
{
// A name-entry screen: asks for a name, and takes it once the player is done.
class NameEntry : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(NameEntry, OrvexEngine::MonoBehaviour)
public:
    SR::Ref<TouchScreenKeyboard> keyboard;
    std::string name;
    // The four flags are, in order, autocorrection, multiline, secure and alert, so this asks for
    // a secure alert-style keyboard on a single line.
    void Ask()
    {
        keyboard = TouchScreenKeyboard::Open(SR::String::FromUtf8("Player"), TouchScreenKeyboardType::NamePhonePad,
                                             false, false, true, true, SR::String::FromUtf8("Your name"));
    }
    // Polled by hand in the test. Until Ask has run, keyboard is null and nothing happens. The
    // text must be copied before Destroy, because a destroyed request reads as empty. It also
    // reads as not done, so further calls leave name as it was.
    void Update()
    {
        if (keyboard && keyboard->get_done() && !keyboard->get_wasCanceled())
        {
            name = SR::ToUtf8(keyboard->get_text());
            keyboard->Destroy();
        }
    }
};
} // namespace KeyboardTesting

ORVEX_SCRIPT_CLASS(KeyboardTesting::NameEntry, "Assembly-CSharp.dll", "", "ScriptAPINameEntry") {}

namespace
{
// The device's one keyboard, as the shell would keep it.
struct SharedKeyboard
{
    int shows = 0;
    // Stays -1 until the first show, so a test can tell that a type really arrived.
    int type = -1;
    bool autocorrection = false, multiline = false, secure = false, alert = false;
    std::optional<std::string> shownText; // none: shown without new text
    std::string placeholder;
    std::string text;
    bool active = false, done = false, canceled = false, inputHidden = false;
};
SharedKeyboard gShared;

// The entries are matched to the hooks by position: show, hide, set text, get text, active, done,
// canceled, hide input. Swapping two with the same signature would still compile and mix up their
// answers.
const ScreenKeyboardHooks kSharedKeyboardHooks = {
    [](int type, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
       const char* placeholder)
    {
        gShared.shows++;
        gShared.type = type;
        gShared.autocorrection = autocorrection;
        gShared.multiline = multiline;
        gShared.secure = secure;
        gShared.alert = alert;
        // Keeps "no text sent" apart from "empty text sent". A null pointer gives nullopt and
        // leaves the current text alone, whereas "" gives an empty string and clears it.
        gShared.shownText = text != nullptr ? std::optional<std::string>(text) : std::nullopt;
        if (text != nullptr)
            gShared.text = text;
        // The placeholder must not be null here, since a std::string cannot be assigned from a
        // null pointer.
        gShared.placeholder = placeholder;
        gShared.active = true;
        // A new show starts a new round of input, so the outcome of the previous one is dropped.
        gShared.done = gShared.canceled = false;
    },
    [] { gShared.active = false; },
    [](const char* text) { gShared.text = text; },
    [] { return gShared.text; },
    [] { return gShared.active; },
    [] { return gShared.done; },
    [] { return gShared.canceled; },
    [](bool hidden) { gShared.inputHidden = hidden; },
};

class TouchScreenKeyboardAPITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptAPITesting::InitializeEngineForScriptAPI();
        // Assigning a new struct clears the show count, flags and texts left by the test before.
        gShared = SharedKeyboard();
        SetScreenKeyboardHooks(kSharedKeyboardHooks);
    }
    void TearDown() override { SetScreenKeyboardHooks({}); }
};
} // namespace

TEST_F(TouchScreenKeyboardAPITest, AScriptAsksForANameAndTakesItWhenDone)
{
    SR::Ref<KeyboardTesting::NameEntry> entry = SR::New<KeyboardTesting::NameEntry>();
    entry->Ask();
    EXPECT_EQ(1, gShared.shows);
    EXPECT_EQ(int(TouchScreenKeyboardType::NamePhonePad), gShared.type);
    EXPECT_FALSE(gShared.autocorrection);
    EXPECT_FALSE(gShared.multiline);
    EXPECT_TRUE(gShared.secure);
    EXPECT_TRUE(gShared.alert);
    EXPECT_EQ("Player", gShared.shownText.value_or("(none)"));
    EXPECT_EQ("Your name", gShared.placeholder);
    EXPECT_TRUE(entry->keyboard->get_active());

    // Plays the user typing. The keyboard is still not done, so the next Update must leave name
    // empty.
    gShared.text = "Ada";
    entry->Update();
    EXPECT_EQ("", entry->name) << "taken before the player was done";
    gShared.done = true;
    gShared.active = false;
    entry->Update();
    EXPECT_EQ("Ada", entry->name);
    // Update destroyed the request once it had the text, which clears the native pointer while the
    // script object itself lives on.
    EXPECT_EQ(nullptr, entry->keyboard->m_Ptr);
}

TEST_F(TouchScreenKeyboardAPITest, ShorterOpensDefaultToNoSecrecyNoAlertAndNoPlaceholder)
{
    // A leftover value makes the check below meaningful: the placeholder can only read empty if
    // Open sent an empty one.
    gShared.placeholder = "stale";
    SR::Ref<TouchScreenKeyboard> five =
        TouchScreenKeyboard::Open(SR::String::FromUtf8("a"), TouchScreenKeyboardType::URL, true, true, true);
    EXPECT_EQ(int(TouchScreenKeyboardType::URL), gShared.type);
    EXPECT_TRUE(gShared.autocorrection && gShared.multiline && gShared.secure);
    EXPECT_FALSE(gShared.alert);
    EXPECT_EQ("", gShared.placeholder);

    gShared.placeholder = "stale";
    SR::Ref<TouchScreenKeyboard> four =
        TouchScreenKeyboard::Open(nullptr, TouchScreenKeyboardType::EmailAddress, true, false);
    EXPECT_EQ(int(TouchScreenKeyboardType::EmailAddress), gShared.type);
    EXPECT_FALSE(gShared.secure || gShared.alert || gShared.multiline);
    EXPECT_EQ("", gShared.placeholder);
    // The fallback "(none)" would appear if no text had been sent, so this shows that a null
    // script string reaches the hook as "" and not as a null pointer.
    EXPECT_EQ("", gShared.shownText.value_or("(none)")) << "a null text starts the keyboard empty";
}

TEST_F(TouchScreenKeyboardAPITest, WrappersShareTheOneKeyboard)
{
    SR::Ref<TouchScreenKeyboard> first =
        TouchScreenKeyboard::Open(SR::String::FromUtf8("one"), TouchScreenKeyboardType::NumberPad, false, true);
    SR::Ref<TouchScreenKeyboard> second =
        TouchScreenKeyboard::Open(SR::String::FromUtf8("two"), TouchScreenKeyboardType::Default, true, false);
    // The second Open replaced the text on the one keyboard, so the first object now reads "two"
    // as well.
    EXPECT_EQ("two", SR::ToUtf8(first->get_text()));
    first->set_text(SR::String::FromUtf8("three"));
    EXPECT_EQ("three", SR::ToUtf8(second->get_text()));
    gShared.canceled = true;
    EXPECT_TRUE(first->get_wasCanceled());
    EXPECT_TRUE(second->get_wasCanceled());

    // Hiding through one hides it for both; showing again uses the asking
    // wrapper's own settings and keeps the text.
    second->set_active(false);
    EXPECT_FALSE(first->get_active());
    first->set_active(true);
    EXPECT_TRUE(second->get_active());
    // The second object opened with the Default type, autocorrection on and multiline off. Seeing
    // NumberPad with the opposite flags shows that each object remembers its own settings.
    EXPECT_EQ(int(TouchScreenKeyboardType::NumberPad), gShared.type);
    EXPECT_TRUE(gShared.multiline);
    EXPECT_FALSE(gShared.autocorrection);
    EXPECT_FALSE(gShared.shownText.has_value()) << "showing again sent a new text";
    EXPECT_EQ("three", SR::ToUtf8(first->get_text()));

    TouchScreenKeyboard::set_hideInput(true);
    EXPECT_TRUE(gShared.inputHidden);
    EXPECT_TRUE(TouchScreenKeyboard::get_isSupported());
}

TEST_F(TouchScreenKeyboardAPITest, ADestroyedRequestReadsEmptyAndIgnoresSetters)
{
    SR::Ref<TouchScreenKeyboard> keyboard =
        TouchScreenKeyboard::Open(SR::String::FromUtf8("kept"), TouchScreenKeyboardType::Default, true, false);
    // Both flags are set on the keyboard itself, so the false answers below must come from the
    // request being gone.
    gShared.done = true;
    gShared.canceled = true;
    keyboard->Destroy();
    keyboard->Destroy(); // a second time does nothing
    EXPECT_EQ("", SR::ToUtf8(keyboard->get_text()));
    EXPECT_FALSE(keyboard->get_active());
    EXPECT_FALSE(keyboard->get_done());
    EXPECT_FALSE(keyboard->get_wasCanceled());
    keyboard->set_text(SR::String::FromUtf8("lost"));
    keyboard->set_active(false);
    EXPECT_EQ("kept", gShared.text);
    EXPECT_TRUE(gShared.active) << "the shared keyboard outlives the request";
    EXPECT_EQ(1, gShared.shows);

    // Constructing again replaces the request (and frees the old one: the leak checker sees it).
    OrvexEngine::TouchScreenKeyboard_InternalConstructorHelperArguments arguments{};
    arguments.keyboardType = 3;
    // Runs twice in a row, so the second call finds a live request to replace, while the first
    // finds a destroyed one.
    keyboard->TouchScreenKeyboard_InternalConstructorHelper(arguments, nullptr, nullptr);
    keyboard->TouchScreenKeyboard_InternalConstructorHelper(arguments, nullptr, nullptr);
    EXPECT_NE(nullptr, keyboard->m_Ptr);
    EXPECT_EQ(3, gShared.type);
}

TEST_F(TouchScreenKeyboardAPITest, WithoutAShellKeyboardNothingShows)
{
    // Removes the hooks that SetUp installed. Open must still return a usable object, and the show
    // count of 0 confirms that the struct was not reached.
    SetScreenKeyboardHooks({});
    SR::Ref<TouchScreenKeyboard> keyboard =
        TouchScreenKeyboard::Open(SR::String::FromUtf8("x"), TouchScreenKeyboardType::Default, true, false);
    EXPECT_FALSE(keyboard->get_active());
    EXPECT_EQ("", SR::ToUtf8(keyboard->get_text()));
    EXPECT_EQ(0, gShared.shows);
}
} // namespace TouchScreenKeyboardAPITestsCpp
