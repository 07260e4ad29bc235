/*
 * Feeds text and key events straight into the keyboard delegate and reads the outcome back through
 * the free query functions, with no real window. The fixture installs the delegate on a recording
 * driver before each of its tests and releases it afterwards, so the last test, which does not use
 * the fixture, runs with no delegate installed. A request starts with ShowKeyboard and ends as
 * done, canceled, hidden or replaced; the tests check the text and flags left behind by each
 * ending.
 */
#include <gtest/gtest.h>

#include "Classes/UI/Keyboard.h"
#include "Host/UIKit/ShellDriver.h"

namespace
{
// Counts the window's text entry starts and stops.
class TextEntryDriver : public NullShellDriver
{
public:
    // The flag holds the latest request, so a test sees whether entry is on now, not how often it
    // was switched.
    void StartTextInput() override { entering = true; }
    void StopTextInput() override { entering = false; }
    bool entering = false;
};

class KeyboardTest : public ::testing::Test
{
protected:
    // The driver member is built before this body runs and destroyed after the destructor body, so
    // the delegate has a live driver from Initialize to Release.
    KeyboardTest() { KeyboardDelegate::Initialize(driver); }
    ~KeyboardTest() override { KeyboardDelegate::Release(); }

    static void Type(const std::string& text) { KeyboardDelegate::HandleText(text); }
    // Returns the answer to the key going down; the answer to the release is dropped.
    static bool Press(int key)
    {
        const bool used = KeyboardDelegate::HandleKey(key, true);
        KeyboardDelegate::HandleKey(key, false);
        return used;
    }

    TextEntryDriver driver;
};

TEST_F(KeyboardTest, TypedTextEndsWithReturnLikeDone)
{
    ShowKeyboard(0, true, false, false, false, "Zo", "Name");
    EXPECT_TRUE(IsKeyboardActive());
    EXPECT_TRUE(driver.entering);
    // One character in two UTF-8 bytes: the second backspace below must take both, leaving "Zo"
    // and not a broken byte.
    Type("\xc3\xab");
    Type("x");
    EXPECT_TRUE(Press(8)); // backspace takes the last character only
    EXPECT_EQ(GetKeyboardText(), "Zo\xc3\xab");
    EXPECT_TRUE(Press(8));
    EXPECT_EQ(GetKeyboardText(), "Zo");
    Type("e");
    EXPECT_TRUE(Press(13));
    EXPECT_TRUE(IsKeyboardDone());
    EXPECT_FALSE(WasKeyboardCanceled());
    EXPECT_FALSE(IsKeyboardActive());
    EXPECT_FALSE(driver.entering);
    EXPECT_EQ(GetKeyboardText(), "Zoe");
    // Keys reach the game again.
    EXPECT_FALSE(Press(13));
}

TEST_F(KeyboardTest, HeldBackspaceGoesOnDeletingWhileOtherRepeatsDoNothing)
{
    ShowKeyboard(0, true, false, false, false, "", "Name");
    Type("Ad\xc3\xab");
    EXPECT_TRUE(KeyboardDelegate::HandleKey(8, true));
    // The press and this one repeat each delete a character: "Adë" becomes "Ad", then "A".
    EXPECT_TRUE(KeyboardDelegate::HandleKeyRepeat(8)); // held: the window repeats it
    EXPECT_EQ(GetKeyboardText(), "A");
    EXPECT_FALSE(KeyboardDelegate::HandleKeyRepeat(13)) << "a held Return finished the entry";
    EXPECT_FALSE(IsKeyboardDone());
    EXPECT_TRUE(KeyboardDelegate::HandleKeyRepeat(8));
    // The repeat before this one removed the "A", so this one finds nothing to delete and must
    // still report the key as used.
    EXPECT_TRUE(KeyboardDelegate::HandleKeyRepeat(8)) << "an empty text takes the repeat too";
    EXPECT_EQ(GetKeyboardText(), "");
    KeyboardDelegate::HandleKey(8, false);
    HideKeyboard();
    EXPECT_FALSE(KeyboardDelegate::HandleKeyRepeat(8)) << "a closed keyboard took the repeat";
}

TEST_F(KeyboardTest, CancelReportsTheTextTheRequestStartedWith)
{
    ShowKeyboard(0, true, false, false, false, "Ada", "");
    Type("mant");
    // The typed "Adamant" is dropped and the starting "Ada" comes back; a cancel sets the done
    // flag as well as the canceled one.
    EXPECT_TRUE(Press(27));
    EXPECT_TRUE(IsKeyboardDone());
    EXPECT_TRUE(WasKeyboardCanceled());
    EXPECT_EQ(GetKeyboardText(), "Ada");
}

TEST_F(KeyboardTest, MultilineReturnIsANewLineAndKeypadEnterIsDone)
{
    ShowKeyboard(0, true, true, false, false, nullptr, "");
    Type("a");
    // Here 13 adds a line break and leaves the entry open, unlike in the single-line test, where
    // it finishes; 271 ends this one.
    Press(13);
    Type("b");
    EXPECT_FALSE(IsKeyboardDone());
    Press(271);
    EXPECT_TRUE(IsKeyboardDone());
    EXPECT_EQ(GetKeyboardText(), "a\nb");
}

TEST_F(KeyboardTest, ASecondRequestEndsTheFirstAndReopensEmpty)
{
    ShowKeyboard(0, true, false, false, false, "one", "");
    // The new request must clear both the old text "one" and any done flag from the first, and a
    // null starting text reads as empty.
    ShowKeyboard(0, true, false, false, false, nullptr, "");
    EXPECT_TRUE(IsKeyboardActive());
    EXPECT_FALSE(IsKeyboardDone());
    EXPECT_EQ(GetKeyboardText(), "");
    HideKeyboard();
    EXPECT_TRUE(IsKeyboardDone());
}

TEST_F(KeyboardTest, HiddenInputOnlyForTextKeyboards)
{
    const struct
    {
        int type;
        bool hidden;
    } cases[] = {{0, true}, {1, true}, {2, true}, {3, true}, {4, false}, {5, false}, {6, false}, {7, true}};
    // Set before any keyboard is shown: the wish outlives each ShowKeyboard, and the type then
    // decides whether it applies.
    SetKeyboardInputHidden(true);
    for (const auto& c : cases)
    {
        ShowKeyboard(c.type, true, false, false, false, "", "");
        EXPECT_EQ(KeyboardDelegate::Instance()->IsInputHidden(), c.hidden) << c.type;
    }
    // Type 7, shown last, had its input hidden, so this proves the setting also reaches a keyboard
    // that is already open.
    SetKeyboardInputHidden(false);
    EXPECT_FALSE(KeyboardDelegate::Instance()->IsInputHidden());
}

TEST(KeyboardWithoutDelegate, QueriesAnswerFalse)
{
    EXPECT_FALSE(IsKeyboardActive());
    EXPECT_FALSE(IsKeyboardDone());
    EXPECT_EQ(GetKeyboardText(), "");
    HideKeyboard();
    EXPECT_FALSE(KeyboardDelegate::HandleKey(13, true));
}
} // namespace
