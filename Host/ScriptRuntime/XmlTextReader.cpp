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
    const std::string text = xml->ToUtf8();
    pugi::xml_document document;
    // In place, so every node knows its offset in the text (for line numbers).
    std::vector<char> buffer(text.begin(), text.end());
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_comments |
                             pugi::parse_declaration | pugi::parse_pi | pugi::parse_doctype;
    const pugi::xml_parse_result result =
        document.load_buffer_inplace(buffer.data(), buffer.size(), options, pugi::encoding_utf8);
    const XmlLineTable lines(text);
    m_Failed = !result;
    if (result.status == pugi::status_no_document_element)
        m_Error = "Root element is missing.";
    else if (m_Failed)
        m_Error = std::string(result.description()) + ". Line " + std::to_string(lines.LineOf(result.offset)) +
                  ", position " + std::to_string(lines.ColumnOf(result.offset)) + ".";

    // A damaged text leaves the elements it was inside open: the walk stops
    // before their ends, where the reader of the text would meet the damage.
    std::vector<pugi::xml_node> open;
    if (m_Failed)
        for (pugi::xml_node n = document.last_child(); n; n = n.last_child())
            if (n.type() == pugi::node_element)
                open.push_back(n);
    auto isOpen = [&open](const pugi::xml_node& n) { return std::find(open.begin(), open.end(), n) != open.end(); };

    struct Frame
    {
        pugi::xml_node node;
        bool entered;
    };
    std::vector<Frame> stack;
    for (pugi::xml_node n = document.last_child(); n; n = n.previous_sibling())
        stack.push_back({n, false});
    auto lineOf = [&](const pugi::xml_node& n) { return lines.LineOf(n.offset_debug()); };
    int32_t depth = 0; // elements entered and not yet ended
    while (!stack.empty())
    {
        const Frame frame = stack.back();
        stack.pop_back();
        const pugi::xml_node n = frame.node;
        if (frame.entered)
        {
            if (isOpen(n))
                break;
            --depth;
            m_Nodes.push_back({XmlNodeType::EndElement, n.name(), std::string(), depth, lineOf(n)});
            continue;
        }
        switch (n.type())
        {
        case pugi::node_element:
            m_Nodes.push_back({XmlNodeType::Element, n.name(), std::string(), depth, lineOf(n)});
            ++depth;
            stack.push_back({n, true});
            for (pugi::xml_node child = n.last_child(); child; child = child.previous_sibling())
                stack.push_back({child, false});
            break;
        case pugi::node_pcdata:
        {
            const std::string value = n.value();
            const bool blank = std::all_of(value.begin(), value.end(), IsXmlSpace);
            m_Nodes.push_back(
                {blank ? XmlNodeType::Whitespace : XmlNodeType::Text, std::string(), value, depth, lineOf(n)});
            break;
        }
        case pugi::node_cdata:
            m_Nodes.push_back({XmlNodeType::CDATA, std::string(), n.value(), depth, lineOf(n)});
            break;
        case pugi::node_comment:
            m_Nodes.push_back({XmlNodeType::Comment, std::string(), n.value(), depth, lineOf(n)});
            break;
        case pugi::node_pi:
            m_Nodes.push_back({XmlNodeType::ProcessingInstruction, n.name(), n.value(), depth, lineOf(n)});
            break;
        case pugi::node_declaration:
            m_Nodes.push_back({XmlNodeType::XmlDeclaration, n.name(), std::string(), depth, lineOf(n)});
            break;
        case pugi::node_doctype:
            m_Nodes.push_back({XmlNodeType::DocumentType, std::string(), n.value(), depth, lineOf(n)});
            break;
        default:
            break;
        }
    }
    if (!m_Failed && m_Nodes.empty())
    {
        m_Failed = true;
        m_Error = "Root element is missing.";
    }
}

const XmlTextReader::Node* XmlTextReader::Current() const
{
    if (m_Closed || m_Next == 0 || m_Next > m_Nodes.size())
        return nullptr;
    return &m_Nodes[m_Next - 1];
}

bool XmlTextReader::Read()
{
    if (m_Closed)
        return false;
    m_CachedName = nullptr;
    m_CachedValue = nullptr;
    if (m_Next < m_Nodes.size())
    {
        ++m_Next;
        return true;
    }
    m_Next = m_Nodes.size() + 1;
    if (m_Failed)
    {
        // Raised once: a caller that goes on reading meets the end.
        m_Failed = false;
        RaiseException(XmlException::StaticClass(), m_Error);
    }
    return false;
}

XmlNodeType XmlTextReader::get_NodeType() const
{
    const Node* node = Current();
    return node ? node->type : XmlNodeType::None;
}

Ref<String> XmlTextReader::get_Name() const
{
    const Node* node = Current();
    if (!m_CachedName)
        const_cast<XmlTextReader*>(this)->m_CachedName = String::FromUtf8(node ? node->name : std::string());
    return m_CachedName;
}

Ref<String> XmlTextReader::get_Value() const
{
    const Node* node = Current();
    if (!m_CachedValue)
        const_cast<XmlTextReader*>(this)->m_CachedValue = String::FromUtf8(node ? node->value : std::string());
    return m_CachedValue;
}

const std::string& XmlTextReader::GetNameUtf8() const
{
    static const std::string none;
    const Node* node = Current();
    return node ? node->name : none;
}

const std::string& XmlTextReader::GetValueUtf8() const
{
    static const std::string none;
    const Node* node = Current();
    return node ? node->value : none;
}

int32_t XmlTextReader::get_Depth() const
{
    const Node* node = Current();
    return node ? node->depth : 0;
}

int32_t XmlTextReader::get_LineNumber() const
{
    const Node* node = Current();
    return node ? node->line : 0;
}

void XmlTextReader::Close()
{
    m_Closed = true;
    m_Nodes.clear();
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
