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
    pugi::xml_document document;
    Detail::ParseXmlStrictly(document, m_SourceIsFile ? File::ReadAllBytes(m_Source) : m_Source, false);
    m_Source.clear();
    // Flatten the tree into the forward order, with an explicit stack.
    struct Step
    {
        pugi::xml_node node;
        int32_t depth;
        bool closing;
    };
    std::vector<Step> steps;
    for (pugi::xml_node child = document.last_child(); child; child = child.previous_sibling())
        steps.push_back({child, 0, false});
    while (!steps.empty())
    {
        const Step step = steps.back();
        steps.pop_back();
        const pugi::xml_node node = step.node;
        if (step.closing)
        {
            m_Nodes.push_back({XmlNodeType::EndElement, node.name(), {}, step.depth, false});
            continue;
        }
        switch (node.type())
        {
        case pugi::node_declaration:
            m_Nodes.push_back({XmlNodeType::XmlDeclaration, "xml", {}, step.depth, false});
            break;
        case pugi::node_element:
            m_Nodes.push_back({XmlNodeType::Element, node.name(), {}, step.depth, !node.first_child()});
            if (node.first_child())
            {
                steps.push_back({node, step.depth, true});
                for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling())
                    steps.push_back({child, step.depth + 1, false});
            }
            break;
        case pugi::node_pcdata:
            m_Nodes.push_back({IsAllXmlSpace(node.value()) ? XmlNodeType::Whitespace : XmlNodeType::Text,
                               {},
                               node.value(),
                               step.depth,
                               false});
            break;
        case pugi::node_cdata:
            m_Nodes.push_back({XmlNodeType::CDATA, {}, node.value(), step.depth, false});
            break;
        default:
            break;
        }
    }
}

bool XmlTextReader::Read()
{
    if (!m_Started)
    {
        m_Started = true;
        m_Position = 0;
        Load();
        return !m_Nodes.empty();
    }
    if (m_Position < m_Nodes.size())
        ++m_Position;
    return m_Position < m_Nodes.size();
}

XmlNodeType XmlTextReader::get_NodeType() const
{
    return m_Started && m_Position < m_Nodes.size() ? m_Nodes[m_Position].type : XmlNodeType::None;
}

const std::string& XmlTextReader::NameUtf8() const
{
    return m_Started && m_Position < m_Nodes.size() ? m_Nodes[m_Position].name : EmptyXmlText();
}

const std::string& XmlTextReader::ValueUtf8() const
{
    return m_Started && m_Position < m_Nodes.size() ? m_Nodes[m_Position].value : EmptyXmlText();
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
    return m_Started && m_Position < m_Nodes.size() && m_Nodes[m_Position].isEmpty;
}

int32_t XmlTextReader::get_Depth() const
{
    return m_Started && m_Position < m_Nodes.size() ? m_Nodes[m_Position].depth : 0;
}

void XmlTextReader::Close()
{
    m_Nodes.clear();
    m_Source.clear();
    m_Started = true;
    m_Position = 0;
}
} // namespace ScriptRuntime
