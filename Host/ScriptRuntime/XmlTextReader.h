#pragma once
// System.Xml.XmlTextReader: a forward reader over a whole XML document, from
// a text or a file, parsed strictly at the first Read (Internal/XmlParsing.h:
// no document type declaration, no entity but the five predefined ones, only
// UTF-8). A document that is not well-formed raises XmlException from Read;
// a file that cannot be read raises IOException there.
//
// Nodes come in document order: the declaration, each element's start, its
// text (Text, CDATA, or Whitespace for text that is nothing but white space)
// and its end (an empty element "<a/>" has no end node). White space between
// elements is not reported.

#include "Host/ScriptRuntime/ManagedString.h"
#include "Host/ScriptRuntime/XmlCommon.h"

#include <memory>
#include <string>
#include <string_view>

namespace pugi
{
class xml_document;
struct xml_node_struct;
} // namespace pugi

namespace ScriptRuntime
{
class XmlTextReader final : public Object
{
    ORVEX_SCRIPT_OBJECT(XmlTextReader, Object)
public:
    ~XmlTextReader() override;

    // Over the text (a StringReader's).
    static Ref<XmlTextReader> FromText(Ref<String> xml);
    static Ref<XmlTextReader> FromUtf8(std::string bytes);
    // Over the file at the path, read at the first Read.
    static Ref<XmlTextReader> FromFile(Ref<String> path);

    // False at the end of the document.
    bool Read();
    XmlNodeType get_NodeType() const;
    Ref<String> get_Name() const;
    Ref<String> get_Value() const;
    bool get_IsEmptyElement() const;
    int32_t get_Depth() const;
    bool get_EOF() const { return m_Started && m_Node == nullptr; }
    void Close();

    // The current node's name and value in UTF-8 (until the next move).
    const std::string& NameUtf8() const;
    const std::string& ValueUtf8() const;
    // From a node inside the element at the depth, to that element's end:
    // what lies between is passed over unread.
    void SkipToEndOfElementAt(int32_t depth);
    // Back to before the first node of a document read without failing,
    // which is read again without parsing it again; false (and nothing
    // changes) when there is none such.
    bool Rewind();

private:
    void Load();
    // Moves to the next node to report, from the current one.
    void Advance();
    // To the current node's next sibling or, after the last one, to its
    // parent's end (past the end after the document's last node).
    void StepOver();
    // Stops at the first node from the current one that is reported.
    void SkipUnreported();
    void TakeCurrent();

    std::string m_Source; // the text, or the file's path
    bool m_SourceIsFile = false;
    bool m_Started = false;
    // The parsed document, walked in place: a node's reading is made only
    // when the walk reaches it.
    std::unique_ptr<pugi::xml_document> m_Document;
    pugi::xml_node_struct* m_Node = nullptr; // null at the end
    bool m_Closing = false;                  // at the end node of m_Node
    XmlNodeType m_Type = XmlNodeType::None;
    int32_t m_Depth = 0;
    bool m_IsEmpty = false;
    std::string m_Name;
    std::string m_Value;
};
} // namespace ScriptRuntime
