#include "Host/ScriptRuntime/XmlDocument.h"

#include "Host/ScriptRuntime/File.h"
#include "Host/ScriptRuntime/Invocation.h"
#include "Host/ScriptRuntime/Internal/XmlParsing.h"
#include "Host/ScriptRuntime/XmlTextWriter.h"

#include <vector>

namespace ScriptRuntime
{
ORVEX_SCRIPT_CLASS(XmlElement, kCoreLibraryName, "System.Xml", "XmlElement")
{
    c.Method<&XmlElement::get_Name>("get_Name");
    c.Method<&XmlElement::get_ChildCount>("get_ChildCount");
    c.Method<&XmlElement::get_InnerText>("get_InnerText");
    c.Method<&XmlElement::set_InnerText>("set_InnerText");
    c.Method<&XmlElement::get_InnerXml>("get_InnerXml");
    c.Method<&XmlElement::set_InnerXml>("set_InnerXml");
    c.Method<&XmlElement::get_OuterXml>("get_OuterXml");
    c.Method<&XmlElement::RemoveAll>("RemoveAll");
}
ORVEX_SCRIPT_CLASS(XmlDocument, kCoreLibraryName, "System.Xml", "XmlDocument")
{
    c.Method<&XmlDocument::Load>("Load");
    c.Method<&XmlDocument::LoadXml>("LoadXml");
    c.Method<&XmlDocument::Save>("Save");
    c.Method<&XmlDocument::get_DocumentElement>("get_DocumentElement");
}

namespace
{
// Writes the node and everything in it (an explicit stack: nesting is the
// document's to choose).
void WriteXmlSubtree(XmlTextWriter& writer, pugi::xml_node top)
{
    struct Step
    {
        pugi::xml_node node;
        bool closing;
    };
    std::vector<Step> steps{{top, false}};
    while (!steps.empty())
    {
        const Step step = steps.back();
        steps.pop_back();
        if (step.closing)
        {
            writer.WriteEndElement();
            continue;
        }
        switch (step.node.type())
        {
        case pugi::node_element:
            writer.WriteStartElement(std::string_view(step.node.name()));
            for (pugi::xml_attribute a = step.node.first_attribute(); a; a = a.next_attribute())
                writer.WriteAttributeString(std::string_view(a.name()), std::string_view(a.value()));
            steps.push_back({step.node, true});
            for (pugi::xml_node child = step.node.last_child(); child; child = child.previous_sibling())
                steps.push_back({child, false});
            break;
        case pugi::node_pcdata:
            writer.WriteString(std::string_view(step.node.value()));
            break;
        case pugi::node_cdata:
            writer.WriteCData(std::string_view(step.node.value()));
            break;
        default:
            break;
        }
    }
}

Ref<XmlTextWriter> NewXmlWriter(Formatting formatting)
{
    Ref<XmlTextWriter> writer = New<XmlTextWriter>();
    writer->set_Formatting(formatting);
    return writer;
}

pugi::xml_node RootElementOf(const pugi::xml_document& tree)
{
    return tree.document_element();
}
} // namespace

XmlDocument::~XmlDocument() = default;

pugi::xml_document& XmlDocument::Tree() const
{
    if (!m_Tree)
        const_cast<XmlDocument*>(this)->m_Tree = std::make_unique<pugi::xml_document>();
    return *m_Tree;
}

void XmlDocument::LoadUtf8(std::string_view bytes)
{
    auto tree = std::make_unique<pugi::xml_document>();
    Detail::ParseXmlStrictly(*tree, bytes, false);
    m_Tree = std::move(tree);
    ++m_Generation;
}

void XmlDocument::Load(Ref<String> path)
{
    LoadUtf8(File::ReadAllBytes(CheckNotNull(path.Get())->ToUtf8()));
}

void XmlDocument::LoadXml(Ref<String> xml)
{
    LoadUtf8(CheckNotNull(xml.Get())->ToUtf8());
}

std::string XmlDocument::SaveToUtf8() const
{
    Ref<XmlTextWriter> writer = NewXmlWriter(Formatting::Indented);
    if (Tree().first_child().type() == pugi::node_declaration)
        writer->WriteStartDocument();
    if (pugi::xml_node root = RootElementOf(Tree()))
        WriteXmlSubtree(*writer, root);
    return writer->GetBytes();
}

void XmlDocument::Save(Ref<String> path) const
{
    File::ReplaceDurably(CheckNotNull(path.Get())->ToUtf8(), SaveToUtf8());
}

Ref<XmlElement> XmlDocument::get_DocumentElement()
{
    if (!RootElementOf(Tree()))
        return nullptr;
    Ref<XmlElement> element = New<XmlElement>();
    element->m_Document = Ref<XmlDocument>(this);
    element->m_Generation = m_Generation;
    return element;
}

void XmlDocument::CheckElement(const XmlElement& element) const
{
    if (element.m_Generation != m_Generation || !RootElementOf(Tree()))
        Throw(CreateException<InvalidOperationException>("The element no longer belongs to its document."));
}

Ref<String> XmlElement::get_Name() const
{
    m_Document->CheckElement(*this);
    return String::FromUtf8(RootElementOf(m_Document->Tree()).name());
}

int32_t XmlElement::get_ChildCount() const
{
    m_Document->CheckElement(*this);
    int32_t count = 0;
    for (pugi::xml_node child : RootElementOf(m_Document->Tree()).children())
        if (child.type() == pugi::node_element || child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            ++count;
    return count;
}

std::string XmlElement::InnerTextUtf8() const
{
    m_Document->CheckElement(*this);
    std::string text;
    std::vector<pugi::xml_node> pending{RootElementOf(m_Document->Tree())};
    while (!pending.empty())
    {
        const pugi::xml_node node = pending.back();
        pending.pop_back();
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            text += node.value();
        for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling())
            pending.push_back(child);
    }
    return text;
}

void XmlElement::SetInnerText(std::string_view text)
{
    m_Document->CheckElement(*this);
    pugi::xml_node root = RootElementOf(m_Document->Tree());
    while (root.first_child())
        root.remove_child(root.first_child());
    if (!text.empty())
        root.append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
}

std::string XmlElement::InnerXmlUtf8() const
{
    m_Document->CheckElement(*this);
    // The content inside a wrapper, which the text then loses.
    Ref<XmlTextWriter> writer = NewXmlWriter(Formatting::None);
    writer->WriteStartElement(std::string_view("x"));
    for (pugi::xml_node child : RootElementOf(m_Document->Tree()).children())
        WriteXmlSubtree(*writer, child);
    writer->WriteFullEndElement();
    const std::string& wrapped = writer->GetBytes();
    return wrapped.substr(3, wrapped.size() - 7);
}

void XmlElement::SetInnerXml(std::string_view xml)
{
    m_Document->CheckElement(*this);
    pugi::xml_document fragment;
    Detail::ParseXmlStrictly(fragment, xml, true);
    pugi::xml_node root = RootElementOf(m_Document->Tree());
    while (root.first_child())
        root.remove_child(root.first_child());
    for (pugi::xml_node child : fragment.children())
        root.append_copy(child);
}

std::string XmlElement::OuterXmlUtf8() const
{
    m_Document->CheckElement(*this);
    Ref<XmlTextWriter> writer = NewXmlWriter(Formatting::None);
    WriteXmlSubtree(*writer, RootElementOf(m_Document->Tree()));
    return writer->GetBytes();
}

void XmlElement::RemoveAll()
{
    m_Document->CheckElement(*this);
    pugi::xml_node root = RootElementOf(m_Document->Tree());
    while (root.first_child())
        root.remove_child(root.first_child());
    while (root.first_attribute())
        root.remove_attribute(root.first_attribute());
}

Ref<String> XmlElement::get_InnerText() const
{
    return String::FromUtf8(InnerTextUtf8());
}

void XmlElement::set_InnerText(Ref<String> text)
{
    SetInnerText(text ? text->ToUtf8() : std::string());
}

Ref<String> XmlElement::get_InnerXml() const
{
    return String::FromUtf8(InnerXmlUtf8());
}

void XmlElement::set_InnerXml(Ref<String> xml)
{
    SetInnerXml(xml ? xml->ToUtf8() : std::string());
}

Ref<String> XmlElement::get_OuterXml() const
{
    return String::FromUtf8(OuterXmlUtf8());
}
} // namespace ScriptRuntime
