/*
 * Walks a parsed pugixml tree in document order and presents it as a stream of nodes, with one
 * extra stop at the end of an element that has content. The first Read parses the source through
 * Load, later ones move on through Advance; both finish in SkipUnreported, which lets TakeCurrent
 * fill in what the getters return. The position is m_Node, m_Closing and m_Depth together, so a
 * change to one has to keep the others in step. A null m_Node stands both for "not begun" and for
 * "at the end"; m_Started tells the two apart.
 */
#include "Host/ScriptRuntime/XmlTextReader.h"

#include "Host/ScriptRuntime/File.h"
#include "Host/ScriptRuntime/Invocation.h"
#include "Host/ScriptRuntime/Internal/XmlParsing.h"

namespace ScriptRuntime
{
ORVEX_SCRIPT_CLASS(XmlTextReader, kCoreLibraryName, "System.Xml", "XmlTextReader")
{
    c.Method<&XmlTextReader::Read>("Read");
    c.Method<&XmlTextReader::get_NodeType>("get_NodeType");
    c.Method<&XmlTextReader::get_Name>("get_Name");
    c.Method<&XmlTextReader::get_Value>("get_Value");
    c.Method<&XmlTextReader::get_IsEmptyElement>("get_IsEmptyElement");
    c.Method<&XmlTextReader::get_Depth>("get_Depth");
    c.Method<&XmlTextReader::get_EOF>("get_EOF");
    c.Method<&XmlTextReader::Close>("Close");
}

namespace
{
bool IsAllXmlSpace(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

const std::string& EmptyXmlText()
{
    static const std::string empty;
    return empty;
}
} // namespace

XmlTextReader::~XmlTextReader() = default;

Ref<XmlTextReader> XmlTextReader::FromText(Ref<String> xml)
{
    return FromUtf8(CheckNotNull(xml.Get())->ToUtf8());
}

Ref<XmlTextReader> XmlTextReader::FromUtf8(std::string bytes)
{
    Ref<XmlTextReader> reader = New<XmlTextReader>();
    reader->m_Source = std::move(bytes);
    return reader;
}

Ref<XmlTextReader> XmlTextReader::FromFile(Ref<String> path)
{
    Ref<XmlTextReader> reader = New<XmlTextReader>();
    reader->m_Source = CheckNotNull(path.Get())->ToUtf8();
    reader->m_SourceIsFile = true;
    return reader;
}

void XmlTextReader::Load()
{
    // After Rewind the tree is still here and only the position is reset. The source text is gone
    // by then, so it could not be parsed a second time.
    if (!m_Document)
    {
        // The parse fills a local document, so an exception leaves m_Document null and Rewind then
        // answers false.
        auto document = std::make_unique<pugi::xml_document>();
        Detail::ParseXmlStrictly(*document, m_SourceIsFile ? File::ReadAllBytes(m_Source) : m_Source, false);
        m_Source.clear();
        m_Document = std::move(document);
    }
    m_Node = m_Document->first_child().internal_object();
    m_Closing = false;
    m_Depth = 0;
    SkipUnreported();
}

// For "<a>x<b/></a>" the stops are a (depth 0), x (1), b (1, empty) and the end of a (0). Without
// the m_Closing test the end of a would lead down into x again, without end.
void XmlTextReader::Advance()
{
    const pugi::xml_node node(m_Node);
    // An element with content goes down into it; anything else goes on to
    // its next sibling or, after the last one, to its parent's end.
    if (!m_Closing && node.type() == pugi::node_element && node.first_child())
    {
        m_Node = node.first_child().internal_object();
        ++m_Depth;
    }
    else
        StepOver();
    SkipUnreported();
}

void XmlTextReader::StepOver()
{
    const pugi::xml_node node(m_Node);
    if (node.next_sibling())
    {
        m_Node = node.next_sibling().internal_object();
        m_Closing = false;
    }
    else if (node.parent() && node.parent().type() == pugi::node_element)
    {
        // The end of an element is reported at the depth of its start. The parent of a top-level
        // node is the document, not an element, so the walk ends there instead.
        m_Node = node.parent().internal_object();
        m_Closing = true;
        --m_Depth;
    }
    else
        m_Node = nullptr;
}

void XmlTextReader::SkipUnreported()
{
    // Only declarations, elements, text and CDATA are reported (an element's
    // end always is).
    while (m_Node != nullptr && !m_Closing)
    {
        const pugi::xml_node_type type = pugi::xml_node(m_Node).type();
        if (type == pugi::node_declaration || type == pugi::node_element || type == pugi::node_pcdata ||
            type == pugi::node_cdata)
            break;
        // StepOver, not Advance, so that nothing below an unreported node is visited. It may land
        // on the parent's end, which ends the loop through m_Closing.
        StepOver();
    }
    TakeCurrent();
}

void XmlTextReader::TakeCurrent()
{
    m_Name.clear();
    m_Value.clear();
    m_IsEmpty = false;
    if (m_Node == nullptr)
    {
        m_Type = XmlNodeType::None;
        m_Depth = 0;
        return;
    }
    const pugi::xml_node node(m_Node);
    if (m_Closing)
    {
        m_Type = XmlNodeType::EndElement;
        m_Name = node.name();
        return;
    }
    switch (node.type())
    {
    case pugi::node_declaration:
        m_Type = XmlNodeType::XmlDeclaration;
        m_Name = "xml";
        break;
    case pugi::node_element:
        m_Type = XmlNodeType::Element;
        m_Name = node.name();
        // The same test as in Advance: an element reported as empty is one that gets no end node.
        m_IsEmpty = !node.first_child();
        break;
    case pugi::node_pcdata:
        m_Value = node.value();
        m_Type = IsAllXmlSpace(m_Value) ? XmlNodeType::Whitespace : XmlNodeType::Text;
        break;
    default: // CDATA
        m_Type = XmlNodeType::CDATA;
        m_Value = node.value();
        break;
    }
}

bool XmlTextReader::Read()
{
    if (!m_Started)
    {
        // A document that fails to parse leaves the reader at its end.
        m_Started = true;
        Load();
        return m_Node != nullptr;
    }
    if (m_Node != nullptr)
        Advance();
    return m_Node != nullptr;
}

XmlNodeType XmlTextReader::get_NodeType() const
{
    // Close drops m_Node without calling TakeCurrent, so m_Type, m_Name and the rest may be left
    // over from the last node; the getters therefore look at m_Node first.
    return m_Node != nullptr ? m_Type : XmlNodeType::None;
}

const std::string& XmlTextReader::NameUtf8() const
{
    return m_Node != nullptr ? m_Name : EmptyXmlText();
}

const std::string& XmlTextReader::ValueUtf8() const
{
    return m_Node != nullptr ? m_Value : EmptyXmlText();
}

Ref<String> XmlTextReader::get_Name() const
{
    return String::FromUtf8(NameUtf8());
}

Ref<String> XmlTextReader::get_Value() const
{
    return String::FromUtf8(ValueUtf8());
}

bool XmlTextReader::get_IsEmptyElement() const
{
    return m_Node != nullptr && m_IsEmpty;
}

int32_t XmlTextReader::get_Depth() const
{
    return m_Node != nullptr ? m_Depth : 0;
}

void XmlTextReader::SkipToEndOfElementAt(int32_t depth)
{
    // Each level of depth is one parent step, so a depth from 0 to below m_Depth is sure to meet
    // an enclosing element. From depth 3 to depth 1 the loop climbs twice.
    if (m_Node == nullptr || depth < 0 || depth >= m_Depth)
        return;
    while (m_Depth > depth)
    {
        m_Node = pugi::xml_node(m_Node).parent().internal_object();
        --m_Depth;
    }
    m_Closing = true;
    TakeCurrent();
}

bool XmlTextReader::Rewind()
{
    if (!m_Document)
        return false;
    // With m_Started false the next Read goes through Load again, which finds the tree already
    // there.
    m_Started = false;
    m_Node = nullptr;
    TakeCurrent();
    return true;
}

void XmlTextReader::Close()
{
    m_Node = nullptr;
    m_Document.reset();
    m_Source.clear();
    // Marks the reader as begun, so that Read answers false and get_EOF true instead of Load
    // parsing the emptied source.
    m_Started = true;
}
} // namespace ScriptRuntime
