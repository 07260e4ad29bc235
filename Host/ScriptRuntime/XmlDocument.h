#pragma once
// System.Xml.XmlDocument, as far as a document is read, its root element's
// content replaced, and the document written back: loading parses strictly
// (Internal/XmlParsing.h); white space between elements is not kept. Saving
// writes through XmlTextWriter, indented; a file is replaced durably
// (File::ReplaceDurably). The inner and outer XML texts are unformatted.

#include "Host/ScriptRuntime/ManagedString.h"
#include "Host/ScriptRuntime/XmlCommon.h"

#include <memory>
#include <string>
#include <string_view>

namespace pugi
{
class xml_document;
}

namespace ScriptRuntime
{
class XmlDocument;

// The document's root element. A later Load or LoadXml gives the document a
// new root: this one then raises InvalidOperationException when used.
class XmlElement final : public Object
{
    ORVEX_SCRIPT_OBJECT(XmlElement, Object)
public:
    Ref<String> get_Name() const;
    // ChildNodes.Count: elements, texts and sections directly inside.
    int32_t get_ChildCount() const;
    Ref<String> get_InnerText() const;
    // The content becomes one text (none when empty).
    void set_InnerText(Ref<String> text);
    Ref<String> get_InnerXml() const;
    // Parses the text as the element's new content; XmlException when it is
    // not well-formed, and the content stays as it was.
    void set_InnerXml(Ref<String> xml);
    Ref<String> get_OuterXml() const;
    // Removes the content and the attributes.
    void RemoveAll();

    std::string InnerTextUtf8() const;
    void SetInnerText(std::string_view text);
    std::string InnerXmlUtf8() const;
    void SetInnerXml(std::string_view xml);
    std::string OuterXmlUtf8() const;

private:
    friend class XmlDocument;
    Ref<XmlDocument> m_Document;
    uint32_t m_Generation;
};

class XmlDocument final : public Object
{
    ORVEX_SCRIPT_OBJECT(XmlDocument, Object)
public:
    ~XmlDocument() override;

    void Load(Ref<String> path);
    void LoadXml(Ref<String> xml);
    void Save(Ref<String> path) const;
    // Null before a document was loaded.
    Ref<XmlElement> get_DocumentElement();

    void LoadUtf8(std::string_view bytes);
    // The document as Save writes it.
    std::string SaveToUtf8() const;

private:
    friend class XmlElement;
    pugi::xml_document& Tree() const;
    void CheckElement(const XmlElement& element) const;

    std::unique_ptr<pugi::xml_document> m_Tree;
    uint32_t m_Generation;
};
} // namespace ScriptRuntime
