#include "Host/ScriptRuntime/XmlTextReader.h"

#include "Host/ScriptRuntime/Invocation.h"

#include <pugixml.hpp>

#include <algorithm>
#include <limits>

namespace ScriptRuntime
{
namespace
{
constexpr const char* kXmlModule = "System.Xml.dll";

bool IsXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Line of a byte offset, from 1, with the line starts found once.
class XmlLineTable
{
public:
    explicit XmlLineTable(const std::string& text)
    {
        m_Starts.push_back(0);
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n')
                m_Starts.push_back(i + 1);
    }
    int32_t LineOf(ptrdiff_t offset) const
    {
        if (offset < 0)
            return 0;
        auto it = std::upper_bound(m_Starts.begin(), m_Starts.end(), size_t(offset));
        return int32_t(it - m_Starts.begin());
    }
    int32_t ColumnOf(ptrdiff_t offset) const
    {
        const int32_t line = LineOf(offset);
        return line == 0 ? 0 : int32_t(size_t(offset) - m_Starts[size_t(line - 1)]) + 1;
    }

private:
    std::vector<size_t> m_Starts;
};
} // namespace

ORVEX_SCRIPT_CLASS(XmlException, kXmlModule, "System.Xml", "XmlException") {}

ORVEX_SCRIPT_CLASS(XmlTextReader, kXmlModule, "System.Xml", "XmlTextReader")
{
    c.Method<&XmlTextReader::Construct>(".ctor");
    c.Method<&XmlTextReader::Read>("Read");
    c.Method<&XmlTextReader::get_NodeType>("get_NodeType");
    c.Method<&XmlTextReader::get_Name>("get_Name");
    c.Method<&XmlTextReader::get_Value>("get_Value");
    c.Method<&XmlTextReader::get_Depth>("get_Depth");
    c.Method<&XmlTextReader::get_LineNumber>("get_LineNumber");
    c.Method<&XmlTextReader::Close>("Close");
}

struct XmlTextReader::Parsed
{
    std::string text;         // as given, for line numbers
    std::vector<char> buffer; // the text the document's nodes point into (changed by the parse)
    pugi::xml_document document;
    pugi::xml_node node;
    // Set when the text is malformed: raised once the walk reaches the damage.
    bool failed = false;
    std::string error;
    // The elements a damaged text left open (the last element's ancestors and itself).
    std::vector<pugi::xml_node> open;
    std::unique_ptr<XmlLineTable> lines; // made on the first line query
};

XmlTextReader::XmlTextReader() = default;
XmlTextReader::~XmlTextReader() = default;

Ref<XmlTextReader> XmlTextReader::New(Ref<String> xml)
{
    Ref<XmlTextReader> reader = ScriptRuntime::New<XmlTextReader>();
    reader->Construct(std::move(xml));
    return reader;
}

void XmlTextReader::Construct(Ref<String> xml)
{
    if (!xml)
        RaiseArgumentException("String reader needs a string: the text is null.");
    m_Parsed = std::make_unique<Parsed>();
    Parsed& p = *m_Parsed;
    p.text = xml->ToUtf8();
    const std::string& text = p.text;
    p.buffer.assign(text.begin(), text.end());
    // In place, so every node knows its offset in the text (for line numbers).
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_comments |
                             pugi::parse_declaration | pugi::parse_pi | pugi::parse_doctype;
    const pugi::xml_parse_result result =
        p.document.load_buffer_inplace(p.buffer.data(), p.buffer.size(), options, pugi::encoding_utf8);
    p.failed = !result;
    if (result.status == pugi::status_no_document_element)
        p.error = "Root element is missing.";
    else if (p.failed)
    {
        const XmlLineTable lines(text);
        p.error = std::string(result.description()) + ". Line " + std::to_string(lines.LineOf(result.offset)) +
                  ", position " + std::to_string(lines.ColumnOf(result.offset)) + ".";
    }
    // A damaged text leaves the elements it was inside open: the walk stops
    // before their ends, where the reader of the text would meet the damage.
    if (p.failed)
        for (pugi::xml_node n = p.document.last_child(); n; n = n.last_child())
            if (n.type() == pugi::node_element)
                p.open.push_back(n);
    if (!p.failed && !p.document.first_child())
    {
        p.failed = true;
        p.error = "Root element is missing.";
    }
}

bool XmlTextReader::IsOpen() const
{
    const std::vector<pugi::xml_node>& open = m_Parsed->open;
    return std::find(open.begin(), open.end(), m_Parsed->node) != open.end();
}

// One step of the depth-first walk; false at the end of the document. An
// element's start and end are at its own depth, its children one deeper.
bool XmlTextReader::Advance()
{
    pugi::xml_node& node = m_Parsed->node;
    if (!m_Started)
    {
        m_Started = true;
        node = m_Parsed->document.first_child();
        m_AtEnd = false;
        m_Depth = 0;
        return bool(node);
    }
    if (!m_AtEnd && node.type() == pugi::node_element)
    {
        if (pugi::xml_node child = node.first_child())
        {
            node = child;
            ++m_Depth;
        }
        else
            m_AtEnd = true;
        return true;
    }
    if (pugi::xml_node next = node.next_sibling())
    {
        node = next;
        m_AtEnd = false;
        return true;
    }
    pugi::xml_node parent = node.parent();
    if (!parent || parent.type() == pugi::node_document)
        return false;
    node = parent;
    m_AtEnd = true;
    --m_Depth;
    return true;
}

bool XmlTextReader::Read()
{
    if (m_Closed || m_Finished || !m_Parsed)
        return false;
    m_CachedName = nullptr;
    m_CachedValue = nullptr;
    while (Advance())
    {
        const pugi::xml_node& n = m_Parsed->node;
        if (m_AtEnd && m_Parsed->failed && IsOpen())
            break;
        switch (n.type())
        {
        case pugi::node_element:
            m_Type = m_AtEnd ? XmlNodeType::EndElement : XmlNodeType::Element;
            return true;
        case pugi::node_pcdata:
        {
            const char* v = n.value();
            bool blank = true;
            for (; *v != 0 && blank; ++v)
                blank = IsXmlSpace(*v);
            m_Type = blank ? XmlNodeType::Whitespace : XmlNodeType::Text;
            return true;
        }
        case pugi::node_cdata:
            m_Type = XmlNodeType::CDATA;
            return true;
        case pugi::node_comment:
            m_Type = XmlNodeType::Comment;
            return true;
        case pugi::node_pi:
            m_Type = XmlNodeType::ProcessingInstruction;
            return true;
        case pugi::node_declaration:
            m_Type = XmlNodeType::XmlDeclaration;
            return true;
        case pugi::node_doctype:
            m_Type = XmlNodeType::DocumentType;
            return true;
        default:
            break;
        }
    }
    m_Finished = true;
    m_Type = XmlNodeType::None;
    if (m_Parsed->failed)
    {
        // Raised once: a caller that goes on reading meets the end.
        m_Parsed->failed = false;
        RaiseException(XmlException::StaticClass(), m_Parsed->error);
    }
    return false;
}

XmlNodeType XmlTextReader::get_NodeType() const
{
    return m_Closed ? XmlNodeType::None : m_Type;
}

std::string_view XmlTextReader::GetNameUtf8() const
{
    const XmlNodeType type = get_NodeType();
    if (type != XmlNodeType::Element && type != XmlNodeType::EndElement && type != XmlNodeType::ProcessingInstruction &&
        type != XmlNodeType::XmlDeclaration)
        return {};
    return m_Parsed->node.name();
}

std::string_view XmlTextReader::GetValueUtf8() const
{
    const XmlNodeType type = get_NodeType();
    if (type == XmlNodeType::None || type == XmlNodeType::Element || type == XmlNodeType::EndElement ||
        type == XmlNodeType::XmlDeclaration)
        return {};
    return m_Parsed->node.value();
}

Ref<String> XmlTextReader::get_Name() const
{
    if (!m_CachedName)
        const_cast<XmlTextReader*>(this)->m_CachedName = String::FromUtf8(GetNameUtf8());
    return m_CachedName;
}

Ref<String> XmlTextReader::get_Value() const
{
    if (!m_CachedValue)
        const_cast<XmlTextReader*>(this)->m_CachedValue = String::FromUtf8(GetValueUtf8());
    return m_CachedValue;
}

int32_t XmlTextReader::get_LineNumber() const
{
    if (get_NodeType() == XmlNodeType::None)
        return 0;
    Parsed& p = *m_Parsed;
    if (!p.lines)
        p.lines = std::make_unique<XmlLineTable>(p.text);
    return p.lines->LineOf(p.node.offset_debug());
}

void XmlTextReader::Close()
{
    m_Closed = true;
    m_Parsed.reset();
    m_CachedName = nullptr;
    m_CachedValue = nullptr;
}

int32_t ParseInt32(const Ref<String>& text)
{
    if (!text)
        RaiseArgumentException("Value cannot be null.\nParameter name: s");
    const std::u16string_view s = text->View();
    size_t i = 0;
    auto space = [](char16_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (i < s.size() && space(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    const size_t digitsStart = i;
    int64_t value = 0;
    bool overflow = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
    {
        value = value * 10 + (s[i] - '0');
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
        {
            overflow = true;
            value = int64_t(std::numeric_limits<int32_t>::max()) + 1;
        }
        ++i;
    }
    const size_t digitsEnd = i;
    while (i < s.size() && space(s[i]))
        ++i;
    if (digitsEnd == digitsStart || i != s.size())
        RaiseException(FormatException::StaticClass(), "Input string was not in a correct format.");
    if (negative)
        value = -value;
    if (overflow || value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
        RaiseException(FormatException::StaticClass(), "Value was either too large or too small for an Int32.");
    return int32_t(value);
}
} // namespace ScriptRuntime
