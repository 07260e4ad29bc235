/*
 * Tests the XML writer, reader and document against each other and against literal text. Small
 * helpers turn a reader's progress into plain ReadNode lists, so whole documents can be compared
 * at once, and turn a raised script exception into its class name and message. The writer tests
 * compare bytes or read them back; the reader tests cover node order, refusal of malformed input,
 * skipping, rewinding and deep nesting. The document test edits one tree in sequence, so each step
 * there starts from the content the previous one left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/ScriptRuntime/File.h"
#include "Host/ScriptRuntime/Invocation.h"
#include "Host/ScriptRuntime/XmlDocument.h"
#include "Host/ScriptRuntime/XmlTextReader.h"
#include "Host/ScriptRuntime/XmlTextWriter.h"

namespace SR = ScriptRuntime;

namespace
{
// The class of the managed exception the call raised and its message, or "none".
template <class F>
std::pair<std::string, std::string> XmlCallFailure(F call)
{
    // Just script exceptions are translated; another C++ exception passes through and fails the
    // test.
    try
    {
        call();
    }
    catch (const SR::ScriptException& e)
    {
        // Both texts become std::string values in the returned pair, so they stay valid after the
        // handler has ended.
        return {e.GetException()->GetClass().GetName(), e.GetException()->GetMessage()};
    }
    return {"none", ""};
}

// Hands out a new writer each time, because a writer remembers its open elements and whether a
// root was written. Indentation is switched on before the first write.
SR::Ref<SR::XmlTextWriter> IndentedWriter()
{
    SR::Ref<SR::XmlTextWriter> writer = SR::New<SR::XmlTextWriter>();
    writer->set_Formatting(SR::Formatting::Indented);
    return writer;
}

// A copy of what the reader says about one node, which stays valid when the reader moves on. The
// defaulted comparison covers all five fields, so vectors of nodes can be compared directly.
struct ReadNode
{
    SR::XmlNodeType type;
    std::string name;
    std::string value;
    int32_t depth;
    bool isEmpty;
    bool operator==(const ReadNode&) const = default;
};

// Reads to the end and returns the nodes in order. An exception from the reader passes to the
// caller and the nodes gathered so far are lost, which suits the tests that expect a refusal.
std::vector<ReadNode> ReadAll(const std::string& xml)
{
    SR::Ref<SR::XmlTextReader> reader = SR::XmlTextReader::FromUtf8(xml);
    std::vector<ReadNode> nodes;
    while (reader->Read())
        nodes.push_back({reader->get_NodeType(), reader->NameUtf8(), reader->ValueUtf8(), reader->get_Depth(),
                         reader->get_IsEmptyElement()});
    return nodes;
}

// Takes the same five fields in the same order as ReadAll, so the results of both can be compared.
// It does not move the reader.
ReadNode CurrentNode(const SR::XmlTextReader& reader)
{
    return {reader.get_NodeType(), reader.NameUtf8(), reader.ValueUtf8(), reader.get_Depth(),
            reader.get_IsEmptyElement()};
}

// The node the reader is at and every one after it.
std::vector<ReadNode> CurrentAndRest(SR::XmlTextReader& reader)
{
    std::vector<ReadNode> nodes;
    // At the end there is no current node to record, so the list stays empty.
    if (reader.get_EOF())
        return nodes;
    // The current node is recorded before the first Read, which would otherwise step past it.
    do
        nodes.push_back(CurrentNode(reader));
    while (reader.Read());
    return nodes;
}

// The text of the one element of a document written around it.
std::string TextThroughWriterAndReader(const std::u16string& text)
{
    SR::Ref<SR::XmlTextWriter> writer = IndentedWriter();
    writer->WriteStartDocument();
    writer->WriteElementString(SR::String::FromUtf8("t"), SR::String::New(text));
    SR::Ref<SR::XmlTextReader> reader = SR::XmlTextReader::FromUtf8(writer->GetBytes());
    std::string value;
    // Every node but element starts and ends adds its value, because white space alone comes back
    // as a Whitespace node, not as Text. The declaration is included too but has an empty value.
    while (reader->Read())
        if (reader->get_NodeType() != SR::XmlNodeType::Element && reader->get_NodeType() != SR::XmlNodeType::EndElement)
            value += reader->ValueUtf8();
    return value;
}
} // namespace

TEST(XmlTextWriterTests, IndentsElementsKeepsTextOnItsLineAndEscapesIt)
{
    SR::Ref<SR::XmlTextWriter> writer = IndentedWriter();
    writer->WriteStartDocument();
    writer->WriteStartElement(std::string_view("Root"));
    writer->WriteElementString(std::string_view("Name"), std::string_view("a<b & c>\xC3\xA9"));
    // An empty string is written as the short form "<Empty />", not as a start and end pair.
    writer->WriteElementString(std::string_view("Empty"), std::string_view(""));
    writer->WriteStartElement(std::string_view("List"));
    writer->WriteElementString(std::string_view("Item"), std::string_view("1"));
    writer->WriteEndElement();
    writer->WriteStartElement(std::string_view("Mixed"));
    // Text inside Mixed turns off indentation for what follows in that element, since added white
    // space would become part of its content. In therefore stays on the same line.
    writer->WriteString(std::string_view("x"));
    writer->WriteElementString(std::string_view("In"), std::string_view("y"));
    writer->WriteEndElement();
    writer->WriteEndElement();
    // White space is allowed after the root has closed, where ordinary text is refused. The
    // expected output has exactly this one line break after </Root>.
    writer->WriteWhitespace(std::string_view("\n"));
    writer->WriteEndDocument();
    EXPECT_EQ(writer->GetBytes(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                  "<Root>\n"
                                  "  <Name>a&lt;b &amp; c&gt;\xC3\xA9</Name>\n"
                                  "  <Empty />\n"
                                  "  <List>\n"
                                  "    <Item>1</Item>\n"
                                  "  </List>\n"
                                  "  <Mixed>x<In>y</In></Mixed>\n"
                                  "</Root>\n");
}

TEST(XmlTextWriterTests, TextSurvivesTheRoundTripThroughTheReader)
{
    struct Case
    {
        std::u16string written;
        std::string read;
    };
    // What XML cannot carry is replaced: a lone surrogate and U+0000 both come back as U+FFFD, the
    // bytes EF BF BD. The length 10 is given because the text holds a zero, at which a plain
    // literal would end: 4 units before it, the zero and 5 after. Bell and escape must survive
    // although the reader refuses a raw U+0001.
    const Case cases[] = {
        {u"plain", "plain"},
        {u"tab\tline\nreturn\r", "tab\tline\nreturn\r"},
        {u"bell\x07 escape\x1B", "bell\x07 escape\x1B"},
        {u"  ", "  "},
        {u"\U0001F3A8 \u00E9\u20AC", "\xF0\x9F\x8E\xA8 \xC3\xA9\xE2\x82\xAC"},
        {std::u16string(u"lone \xD800 surrogate"), "lone \xEF\xBF\xBD surrogate"},
        {std::u16string(u"nul \0 char", 10), "nul \xEF\xBF\xBD char"},
        {u"&amp; is text", "&amp; is text"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextThroughWriterAndReader(c.written), c.read) << SR::Utf16ToUtf8(c.written);

    SR::Ref<SR::XmlTextWriter> writer = IndentedWriter();
    writer->WriteStartElement(std::string_view("c"));
    // The text contains "]]>", which would end the section early, so the writer has to spread it
    // over two sections.
    writer->WriteCData(std::string_view("a]]>b"));
    writer->WriteEndElement();
    const std::vector<ReadNode> nodes = ReadAll(writer->GetBytes());
    // The four nodes are the element's start, two CDATA sections and the element's end. Joining
    // the two values leaves open where the split falls.
    ASSERT_EQ(nodes.size(), 4u) << writer->GetBytes();
    EXPECT_EQ(nodes[1].value + nodes[2].value, "a]]>b") << "a section end inside a section was not split";
}

TEST(XmlTextWriterTests, MisuseIsRefusedWithTheClassLibrarysExceptions)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. Each receives
        // its writer as an argument, so no case sees another's state.
        void (*call)(SR::XmlTextWriter&);
        const char* exception;
    };
    const Case cases[] = {
        {"end with nothing open", [](SR::XmlTextWriter& w) { w.WriteEndElement(); }, "InvalidOperationException"},
        {"name with a space", [](SR::XmlTextWriter& w) { w.WriteStartElement(std::string_view("a b")); },
         "ArgumentException"},
        {"empty name", [](SR::XmlTextWriter& w) { w.WriteStartElement(std::string_view("")); }, "ArgumentException"},
        {"name starting with a digit", [](SR::XmlTextWriter& w) { w.WriteStartElement(std::string_view("1a")); },
         "ArgumentException"},
        {"second root",
         [](SR::XmlTextWriter& w)
         {
             // This completes the root element, so the next start would make a second root.
             w.WriteElementString(std::string_view("a"), std::string_view("1"));
             w.WriteStartElement(std::string_view("b"));
         },
         "InvalidOperationException"},
        {"declaration after content",
         [](SR::XmlTextWriter& w)
         {
             w.WriteStartElement(std::string_view("a"));
             w.WriteStartDocument();
         },
         "InvalidOperationException"},
        {"text outside any element", [](SR::XmlTextWriter& w) { w.WriteString(std::string_view("x")); },
         "InvalidOperationException"},
        {"attribute after content",
         [](SR::XmlTextWriter& w)
         {
             w.WriteStartElement(std::string_view("a"));
             // Content closes the start tag, after which an attribute has no place to go.
             w.WriteString(std::string_view("x"));
             w.WriteAttributeString(std::string_view("k"), std::string_view("v"));
         },
         "InvalidOperationException"},
        {"white space that is not", [](SR::XmlTextWriter& w) { w.WriteWhitespace(std::string_view(" x")); },
         "ArgumentException"},
    };
    for (const Case& c : cases)
    {
        SR::Ref<SR::XmlTextWriter> writer = IndentedWriter();
        // A call that raises nothing gives "none", which matches no expected class name and so
        // fails the case.
        EXPECT_EQ(XmlCallFailure([&] { c.call(*writer); }).first, c.exception) << c.what;
    }
}

TEST(XmlTextReaderTests, GivesTheNodesInDocumentOrder)
{
    // The input mixes a byte order mark, both kinds of line end, character references in
    // hexadecimal and decimal, and both spellings of an empty element.
    const std::string xml = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                            "<Root>\r\n"
                            "  <Name>a &lt;&#x41;&#66;&amp;</Name>\r\n"
                            "  <Empty/>\n"
                            "  <Open></Open>\n"
                            "  <Space>  </Space>\n"
                            "  <Lines>one\r\ntwo</Lines>\n"
                            "  <Section><![CDATA[<not markup>]]></Section>\n"
                            "</Root>\n";
    using T = SR::XmlNodeType;
    // The byte order mark and the indentation between elements give no nodes, while the blanks
    // that are the whole content of Space do. "<Open></Open>" is reported like "<Empty/>": flagged
    // empty, with no end node. The references &#x41; and &#66; become A and B, and the line end
    // inside Lines is reduced to a single line feed. Content lies one level deeper than its
    // element, so the text of Name has depth 2.
    const std::vector<ReadNode> expected = {
        {T::XmlDeclaration, "xml", "", 0, false}, {T::Element, "Root", "", 0, false},
        {T::Element, "Name", "", 1, false},       {T::Text, "", "a <AB&", 2, false},
        {T::EndElement, "Name", "", 1, false},    {T::Element, "Empty", "", 1, true},
        {T::Element, "Open", "", 1, true},        {T::Element, "Space", "", 1, false},
        {T::Whitespace, "", "  ", 2, false},      {T::EndElement, "Space", "", 1, false},
        {T::Element, "Lines", "", 1, false},      {T::Text, "", "one\ntwo", 2, false},
        {T::EndElement, "Lines", "", 1, false},   {T::Element, "Section", "", 1, false},
        {T::CDATA, "", "<not markup>", 2, false}, {T::EndElement, "Section", "", 1, false},
        {T::EndElement, "Root", "", 0, false},
    };
    EXPECT_EQ(ReadAll(xml), expected);
}

TEST(XmlTextReaderTests, RefusesDocumentsThatAreNotWellFormed)
{
    struct Case
    {
        const char* what;
        std::string xml;
        const char* message; // part of the XmlException's message
    };
    // The messages are matched in part, so the wording around them may change. The offset in the
    // overlong case is exact: "<Root>" fills bytes 0 to 5, so the bad sequence starts at 6. The
    // last case passes its length because it contains a zero byte.
    const Case cases[] = {
        {"empty", "", "Root element is missing"},
        {"only white space", " \n ", "Root element is missing"},
        {"truncated", "<Root><A>1</A><B>2</", "mismatch"},
        {"unclosed root", "<Root><A>1</A>", "mismatch"},
        {"text after the root", "<Root/>junk", "root level"},
        {"text before the root", "junk<Root/>", "root level"},
        {"two roots", "<A/><B/>", "multiple root"},
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE Root [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><Root>&x;</Root>",
         "DTD is prohibited"},
        {"document type only", "<!DOCTYPE Root><Root/>", "DTD is prohibited"},
        {"undeclared entity", "<Root>&x;</Root>", "undeclared entity 'x'"},
        {"unclosed reference", "<Root>a & b</Root>", "not closed"},
        {"reference to nothing", "<Root>&#0;</Root>", "Invalid character reference"},
        {"reference to a surrogate", "<Root>&#xD800;</Root>", "Invalid character reference"},
        {"overlong UTF-8", "<Root>\xC0\xAF</Root>", "Invalid UTF-8 at byte offset 6"},
        {"encoded surrogate", "<Root>\xED\xA0\x80</Root>", "Invalid UTF-8"},
        {"cut sequence", "<Root>\xE2\x82</Root>", "Invalid UTF-8"},
        {"Latin-1 byte", "<Root>caf\xE9</Root>", "Invalid UTF-8"},
        {"control character", "<Root>\x01</Root>", "U+0001 is not allowed"},
        {"other encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Root/>", "Only UTF-8"},
        {"late declaration", "<Root/><?xml version=\"1.0\"?>", "declaration"},
        {"repeated attribute", "<Root a=\"1\" a=\"2\"/>", "duplicate attribute"},
        {"random bytes", std::string("\x8f\x12\xfe<\x00\x41", 6), "Invalid UTF-8"},
    };
    for (const Case& c : cases)
    {
        // The document is read to its end, so an error counts wherever the reader raises it.
        const auto [exception, message] = XmlCallFailure([&] { ReadAll(c.xml); });
        EXPECT_EQ(exception, "XmlException") << c.what;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    }
    // Opening and reading are both inside the call, so the test accepts the exception from either
    // step.
    EXPECT_EQ(XmlCallFailure([] { SR::XmlTextReader::FromFile(SR::String::FromUtf8("/nonexistent/file.xml"))->Read(); })
                  .first,
              "FileNotFoundException");
}

TEST(XmlTextReaderTests, SkipsToTheEndOfTheEnclosingElementAtADepth)
{
    const std::string xml = "<R><A>t<B><C>x</C>y</B><D/></A><E>z</E></R>";
    // The places used below are indexes into this list: 0 R, 1 A, 2 t, 3 B, 4 C, 5 x, 6 end of C,
    // 7 y, 8 end of B, 9 D, 10 end of A, 11 E, 12 z, 13 end of E, 14 end of R.
    const std::vector<ReadNode> all = ReadAll(xml);
    ASSERT_EQ(all.size(), 15u);
    struct Case
    {
        const char* what;
        size_t at;     // the node skipped from, by its place in the document
        int32_t depth; // skipped to the end of the element at this depth
        size_t next;   // the node the reader is at then
    };
    // The skip stops on the end node itself, not after it. From x at place 5 and depth 4, a skip
    // to depth 1 lands on the end of A at place 10. A depth equal to the node's own, greater than
    // it or negative leaves the reader where it is.
    const Case cases[] = {
        {"text deep inside, to the outer element", 5, 1, 10}, {"text deep inside, to the middle element", 5, 2, 8},
        {"an element's start, to its parent", 4, 2, 8},       {"an element's end, to its parent", 6, 2, 8},
        {"the first text, to its own element", 2, 1, 10},     {"an empty element, to its parent", 9, 1, 10},
        {"a second element at the same depth", 12, 1, 13},    {"the element's own depth: no move", 4, 3, 4},
        {"deeper than the node: no move", 2, 3, 2},           {"no depth: no move", 1, -1, 1},
    };
    for (const Case& c : cases)
    {
        SR::Ref<SR::XmlTextReader> reader = SR::XmlTextReader::FromUtf8(xml);
        // A new reader stands before the first node, so reaching place n takes n + 1 reads.
        for (size_t i = 0; i <= c.at; ++i)
            ASSERT_TRUE(reader->Read()) << c.what;
        ASSERT_EQ(CurrentNode(*reader), all[c.at]) << c.what;
        reader->SkipToEndOfElementAt(c.depth);
        // Comparing all the remaining nodes also shows that reading continues correctly after the
        // skip.
        EXPECT_EQ(CurrentAndRest(*reader), std::vector<ReadNode>(all.begin() + std::ptrdiff_t(c.next), all.end()))
            << c.what;
    }
}

TEST(XmlTextReaderTests, RewindReadsAParsedDocumentAgainFromItsStart)
{
    const std::string xml = "<?xml version=\"1.0\"?><R><A>one</A><B/><C><![CDATA[two]]></C></R>";
    const std::vector<ReadNode> all = ReadAll(xml);
    SR::Ref<SR::XmlTextReader> reader = SR::XmlTextReader::FromUtf8(xml);
    EXPECT_FALSE(reader->Rewind()) << "nothing was parsed yet";
    for (size_t stop : {all.size(), size_t(3), size_t(1)}) // after the end, in the middle, at the start
    {
        // Reads exactly stop nodes. With 3, the counter falls to 2, 1 and 0, and the loop leaves
        // the reader on the third node, A.
        while (reader->Read() && --stop > 0)
        {
        }
        ASSERT_TRUE(reader->Rewind());
        EXPECT_FALSE(reader->get_EOF());
        ASSERT_TRUE(reader->Read());
        EXPECT_EQ(CurrentAndRest(*reader), all);
        EXPECT_TRUE(reader->get_EOF());
        // Puts the reader back before the first node, so the next round counts its reads from
        // there.
        ASSERT_TRUE(reader->Rewind());
    }
    reader->Close();
    EXPECT_FALSE(reader->Rewind()) << "a closed reader started again";
    EXPECT_FALSE(reader->Read());

    SR::Ref<SR::XmlTextReader> broken = SR::XmlTextReader::FromUtf8("<R><A></R>");
    // The first Read already raises, although the mismatched tag comes after two valid starts: the
    // whole document is checked before a node is handed out.
    EXPECT_EQ(XmlCallFailure([&] { broken->Read(); }).first, "XmlException");
    EXPECT_FALSE(broken->Rewind()) << "a document that failed to parse started again";
    // After the failure the reader counts as finished, so another Read answers false and does not
    // raise again.
    EXPECT_FALSE(broken->Read());
    EXPECT_TRUE(broken->get_EOF());
}

TEST(XmlTextReaderTests, DeeplyNestedDocumentsAreReadWithoutRecursion)
{
    // Code that used a stack frame or more for each level would risk running out of stack at this
    // depth.
    const int depth = 100000;
    std::string xml;
    for (int i = 0; i < depth; ++i)
        xml += "<a>";
    for (int i = 0; i < depth; ++i)
        xml += "</a>";
    SR::Ref<SR::XmlTextReader> reader = SR::XmlTextReader::FromUtf8(xml);
    int nodes = 0;
    int deepest = 0;
    while (reader->Read())
    {
        ++nodes;
        deepest = std::max(deepest, reader->get_Depth());
    }
    // The innermost "<a></a>" counts as one empty element, so 100000 starts and 99999 ends make
    // 199999 nodes. Depth starts at 0, which makes the deepest 99999.
    EXPECT_EQ(nodes, 2 * depth - 1) << "the innermost element is empty: no end node";
    EXPECT_EQ(deepest, depth - 1);

    SR::Ref<SR::XmlDocument> document = SR::New<SR::XmlDocument>();
    document->LoadUtf8(xml);
    // The innermost pair shrinks from the 7 characters of "<a></a>" to 5, so 700000 characters
    // become 699998.
    EXPECT_EQ(document->get_DocumentElement()->OuterXmlUtf8().size(), xml.size() - 7 + 5)
        << "the innermost element is written \"<a />\"";
}

TEST(XmlDocumentTests, ReplacesTheRootsContentAndWritesItBack)
{
    SR::Ref<SR::XmlDocument> document = SR::New<SR::XmlDocument>();
    document->LoadUtf8("<?xml version=\"1.0\"?>\n<Root>\n  <A>1 &amp; 2</A>\n  <B />\n  <C>  </C>\n</Root>\n");
    SR::Ref<SR::XmlElement> root = document->get_DocumentElement();
    EXPECT_EQ(SR::ToUtf8(root->get_Name()), "Root");
    EXPECT_EQ(root->get_ChildCount(), 3) << "indentation between elements is no child";
    EXPECT_EQ(root->InnerXmlUtf8(), "<A>1 &amp; 2</A><B /><C>  </C>");
    // The texts of all children are joined in order: "1 & 2" from A, nothing from B and the two
    // blanks from C.
    EXPECT_EQ(root->InnerTextUtf8(), "1 & 2  ");

    // The three child elements are replaced by one text node, so the count drops to 1.
    root->SetInnerText("opaque");
    EXPECT_EQ(root->get_ChildCount(), 1);
    // The saved declaration names utf-8 although the loaded one gave no encoding.
    EXPECT_EQ(document->SaveToUtf8(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Root>opaque</Root>");

    root->SetInnerXml("<X>1</X><Y><Z>2</Z></Y>");
    // OuterXmlUtf8 writes the tree without added white space, while SaveToUtf8 indents the same
    // tree.
    EXPECT_EQ(root->OuterXmlUtf8(), "<Root><X>1</X><Y><Z>2</Z></Y></Root>");
    EXPECT_EQ(document->SaveToUtf8(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                      "<Root>\n  <X>1</X>\n  <Y>\n    <Z>2</Z>\n  </Y>\n</Root>");

    // A fragment has to be accepted as a whole before the old children are dropped, so both
    // refusals leave X and Y in place.
    EXPECT_EQ(XmlCallFailure([&] { root->SetInnerXml("<X>1</Y>"); }).first, "XmlException");
    EXPECT_EQ(XmlCallFailure([&] { root->SetInnerXml("<!DOCTYPE X><X/>"); }).first, "XmlException");
    EXPECT_EQ(root->InnerXmlUtf8(), "<X>1</X><Y><Z>2</Z></Y>") << "a refused fragment changed the content";

    root->RemoveAll();
    EXPECT_EQ(root->get_ChildCount(), 0);
    EXPECT_EQ(root->OuterXmlUtf8(), "<Root />");

    // Loading again replaces the tree. The reference in root still exists but belongs to the
    // earlier content, so using it raises an exception.
    document->LoadUtf8("<Other/>");
    EXPECT_EQ(XmlCallFailure([&] { root->get_ChildCount(); }).first, "InvalidOperationException")
        << "the element of an earlier document was still used";
    EXPECT_EQ(XmlCallFailure([&] { document->LoadUtf8("<Root>"); }).first, "XmlException");
}
