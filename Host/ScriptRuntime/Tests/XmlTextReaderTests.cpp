#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "Host/ScriptRuntime/XmlTextReader.h"

namespace SR = ScriptRuntime;
using SR::XmlNodeType;

namespace XmlTextReaderTestsDetail
{
// "type name|value@depth" per node, as a reader of the text sees them.
std::vector<std::string> Walk(const std::string& xml, std::string* error = nullptr)
{
    std::vector<std::string> seen;
    SR::Ref<SR::XmlTextReader> reader = SR::XmlTextReader::New(SR::String::FromUtf8(xml));
    try
    {
        while (reader->Read())
            seen.push_back(std::to_string(int(reader->get_NodeType())) + " " + reader->get_Name()->ToUtf8() + "|" +
                           reader->get_Value()->ToUtf8() + "@" + std::to_string(reader->get_Depth()));
    }
    catch (const SR::ScriptException& e)
    {
        if (error != nullptr)
            *error = e.GetException()->GetClass().GetName() + ": " + e.GetException()->GetMessage();
        else
            ADD_FAILURE() << e.what();
    }
    return seen;
}
} // namespace XmlTextReaderTestsDetail
using namespace XmlTextReaderTestsDetail;

TEST(XmlTextReaderTests, NodesComeInDocumentOrderWithEndsAndWhitespaceApart)
{
    const std::string xml = "<?xml version=\"1.0\"?>\n<a>\n <b>x &amp; y</b><c/><!-- note --><![CDATA[<raw>]]>\n</a>";
    const std::vector<std::string> expected = {
        "17 xml|@0", "1 a|@0",  "13 |\n @1",   "1 b|@1",     "3 |x & y@2", "15 b|@1",
        "1 c|@1",    "15 c|@1", "8 | note @1", "4 |<raw>@1", "13 |\n@1",   "15 a|@0",
    };
    EXPECT_EQ(expected, Walk(xml));

    // (White space outside the root element is not reported.) Compact text has no whitespace nodes at all; every
    // element still ends.
    EXPECT_EQ((std::vector<std::string>{"1 r|@0", "1 s|@1", "3 |1@2", "15 s|@1", "15 r|@0"}), Walk("<r><s>1</s></r>"));

    SR::Ref<SR::XmlTextReader> lines = SR::XmlTextReader::New(SR::String::FromUtf8("<a>\r\n\r\n  <b/></a>"));
    while (lines->Read() && lines->get_Name()->ToUtf8() != "b")
    {
    }
    EXPECT_EQ(3, lines->get_LineNumber()) << "the line of an element after two line ends";

    SR::Ref<SR::XmlTextReader> reader = SR::XmlTextReader::New(SR::String::FromUtf8("<r>t</r>"));
    EXPECT_EQ(XmlNodeType::None, reader->get_NodeType()) << "a node before the first Read";
    ASSERT_TRUE(reader->Read());
    reader->Close();
    EXPECT_FALSE(reader->Read()) << "a closed reader went on";
    EXPECT_EQ(XmlNodeType::None, reader->get_NodeType());
}

TEST(XmlTextReaderTests, DamagedTextReadsUpToTheDamageThenRaisesOnce)
{
    struct Case
    {
        const char* xml;
        std::vector<std::string> before;
        const char* where;
    };
    const Case cases[] = {
        // The second pack never closes: its start comes, its end does not.
        {"<r>\n<p>A</p>\n<p>B", {"1 r|@0", "13 |\n@1", "1 p|@1", "3 |A@2", "15 p|@1", "13 |\n@1", "1 p|@1"}, "Line 3"},
        {"<r><p>A</q></r>", {"1 r|@0", "1 p|@1", "3 |A@2"}, "Line 1"},
        {"", {}, "Root element is missing."},
        {"   ", {}, "Root element is missing."},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_EQ(c.before, Walk(c.xml, &error)) << c.xml;
        EXPECT_EQ(0u, error.rfind("XmlException: ", 0)) << c.xml << ": " << error;
        EXPECT_NE(std::string::npos, error.find(c.where)) << c.xml << ": " << error;
    }
    SR::Ref<SR::XmlTextReader> reader = SR::XmlTextReader::New(SR::String::FromUtf8("<r>"));
    EXPECT_TRUE(reader->Read()) << "the start before the damage";
    EXPECT_THROW(reader->Read(), SR::ScriptException);
    EXPECT_FALSE(reader->Read()) << "the damage was raised twice";
    EXPECT_THROW(SR::XmlTextReader::New(nullptr), SR::ScriptException);
}

TEST(XmlTextReaderTests, Int32ParseTakesSignsAndSpacesAndRefusesTheRest)
{
    struct Good
    {
        const char* text;
        int32_t value;
    } good[] = {{"0", 0},
                {"42", 42},
                {" -17 ", -17},
                {"+8", 8},
                {"2147483647", 2147483647},
                {"-2147483648", int32_t(-2147483647 - 1)},
                {"\t007\n", 7}};
    for (const Good& g : good)
        EXPECT_EQ(g.value, SR::ParseInt32(SR::String::FromUtf8(g.text))) << g.text;
    for (const char* bad :
         {"", " ", "12a", "1 2", "--1", "+", "1.5", "0x10", "2147483648", "-2147483649", "99999999999999999999"})
    {
        try
        {
            SR::ParseInt32(SR::String::FromUtf8(bad));
            ADD_FAILURE() << "'" << bad << "' parsed";
        }
        catch (const SR::ScriptException& e)
        {
            EXPECT_TRUE(e.GetException()->IsInstanceOf(SR::FormatException::StaticClass())) << bad;
        }
    }
}
