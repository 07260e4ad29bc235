/*
 * Checks the rich text path from tag text to the format in force. ParseRichTextTags turns a string
 * into a list of changes, each with a position, a length to skip and flags; ParseRichTextColor
 * reads the colour values; TextFormatStack applies changes one after another. Malformed text
 * yields an empty list rather than a partial one.
 */
#include <gtest/gtest.h>

#include "Runtime/Text/RichText.h"

namespace
{
std::vector<TextFormatChange> Parse(const char* text)
{
    std::vector<TextFormatChange> changes;
    ParseRichTextTags(UTF16String(text), changes);
    return changes;
}

// Mirrors startPosition, skipCharacters and flags of a TextFormatChange, in that order. Format
// values are checked separately in TagValues.
struct ExpectedChange
{
    int start;
    int length;
    int flags;
};
} // namespace

TEST(RichText, TagsBecomeChangesWithTheirSpans)
{
    struct Case
    {
        const char* text;
        std::vector<ExpectedChange> expected;
    };
    // Positions count characters in the source text, tags included: in "<b>word</b>" the closing
    // tag starts at 3 + 4 = 7 and is 4 long. A closing change repeats the opening flags with
    // 0x8000 added. The quad has no closing tag, so its closing change sits at the end of the tag,
    // 31, with length 0; its width and height add no flag, leaving 0x20 | 0x8 = 0x28.
    const std::vector<Case> cases = {
        {"<b>word</b>", {{0, 3, 0x1}, {7, 4, 0x8001}}},
        {"a<I>b</i>", {{1, 3, 0x2}, {5, 4, 0x8002}}},
        {"<color=red>x</color>", {{0, 11, 0x4}, {12, 8, 0x8004}}},
        {"<size=20>x</size>", {{0, 9, 0x8}, {10, 7, 0x8008}}},
        {"<material=2>x</material>", {{0, 12, 0x10}, {13, 11, 0x8010}}},
        {"<quad width=2 height=1 size=20>", {{0, 31, 0x28}, {31, 0, 0x8028}}},
        {"<b=1>x</b>", {{0, 3, 0x1}, {6, 4, 0x8001}}}, // the bold tag ends at '='
        {"<bold>x", {}},                               // not a tag name: plain text
        {"1 < 2 > 0", {}},
        {"<b>open", {}},               // unbalanced
        {"<b><i>x</b></i>", {}},       // crossed
        {"<quad size=20></quad>", {}}, // a quad closes itself
        {"<x=1>y", {}},                // quad attribute outside a quad
        {"</b>", {}},
        {"<", {}},
    };
    for (const Case& c : cases)
    {
        const std::vector<TextFormatChange> changes = Parse(c.text);
        // Must stop the test on a mismatch, because the loop below indexes the expected list by
        // the position in the parsed one.
        ASSERT_EQ(c.expected.size(), changes.size()) << c.text;
        for (size_t i = 0; i < changes.size(); i++)
        {
            EXPECT_EQ(c.expected[i].start, changes[i].startPosition) << c.text << " change " << i;
            EXPECT_EQ(c.expected[i].length, changes[i].skipCharacters) << c.text << " change " << i;
            EXPECT_EQ(c.expected[i].flags, changes[i].flags) << c.text << " change " << i;
        }
    }
}

TEST(RichText, TagValues)
{
    // The space before -12 is accepted. Each tag gives an opening and a closing change, so the
    // material's opening change is at index 2.
    std::vector<TextFormatChange> changes = Parse("<size= -12>a</size><material=x>b</material>");
    ASSERT_EQ(4u, changes.size());
    EXPECT_EQ(-12, changes[0].format.size);
    EXPECT_EQ(0, changes[2].format.material) << "a non-numeric material is 0";

    changes = Parse("<quad material=3 x=0.5 y=-2.5e-1 width=0.25 height=junk color=#00ff00>");
    ASSERT_EQ(2u, changes.size());
    // No size attribute is given, so the 0x8 flag stays clear; position and dimensions again have
    // no flag.
    EXPECT_EQ(0x20 | 0x10 | 0x4, changes[0].flags);
    EXPECT_EQ(3, changes[0].format.material);
    // The fractions used here are exact in binary, so comparing floats for equality is sound.
    EXPECT_EQ(0.5f, changes[0].format.pictureX);
    EXPECT_EQ(-0.25f, changes[0].format.pictureY);
    EXPECT_EQ(0.25f, changes[0].format.pictureWidth);
    EXPECT_EQ(1.0f, changes[0].format.pictureHeight) << "an unreadable number keeps the previous value";
    EXPECT_EQ(ColorRGBA32(0, 255, 0, 255), changes[0].format.color);
}

TEST(RichText, ColorValues)
{
    struct Case
    {
        const char* value;
        ColorRGBA32 expected;
    };
    // Short forms double each digit, so the 8 in "#f008" becomes 0x88 = 136. A missing alpha is
    // 255. A wrong digit count (seven), an unknown name and an empty value all give opaque white.
    // Names ignore case.
    const Case cases[] = {
        {"#f00", {255, 0, 0, 255}},         {"#ff000080", {255, 0, 0, 128}},   {"#f008", {255, 0, 0, 136}},
        {"#ff00ff0", {255, 255, 255, 255}}, {"red", {255, 0, 0, 255}},         {"RED", {255, 0, 0, 255}},
        {"DarkBlue", {0, 0, 0xa0, 255}},    {"nothing", {255, 255, 255, 255}}, {"#00FF00", {0, 255, 0, 255}},
        {"", {255, 255, 255, 255}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ParseRichTextColor(c.value)) << c.value;

    // Quotes around a tag's value are dropped.
    for (const char* text : {"<color='red'>x</color>", "<color=\"red\">x</color>"})
    {
        const std::vector<TextFormatChange> changes = Parse(text);
        ASSERT_EQ(2u, changes.size()) << text;
        EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), changes[0].format.color) << text;
    }
}

TEST(TextFormatStack, ChangesPushAndClosingChangesPop)
{
    TextFormatStack stack;
    // The base entry has size 16 and style 2, so turning on the bold bit gives 2 | 1 = 3 below,
    // not 1.
    stack.Init(ColorRGBA32(1, 2, 3, 4), 16, 2);
    TextFormatChange bold;
    bold.flags = kFormatBold | kFormatSize;
    bold.format.size = 30;
    stack.Apply(bold);
    EXPECT_EQ(3, stack.Top().style);
    EXPECT_EQ(30, stack.Top().size);
    EXPECT_EQ(ColorRGBA32(1, 2, 3, 4), stack.Top().color) << "unflagged values are kept";
    // Only the flags are filled in: a closing change returns to the entry beneath and needs no
    // values of its own.
    TextFormatChange close;
    close.flags = kFormatClosing | kFormatBold | kFormatSize;
    stack.Apply(close);
    EXPECT_EQ(2, stack.Top().style);
    // One close too many. The stack must not empty, since Top is still read afterwards.
    stack.Apply(close);
    EXPECT_EQ(16, stack.Top().size) << "the base entry stays";
}
