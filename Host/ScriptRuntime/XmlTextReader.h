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

#include <string>
#include <string_view>
#include <vector>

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
    bool get_EOF() const { return m_Started && m_Position >= m_Nodes.size(); }
    void Close();

    // The current node's name and value in UTF-8.
    const std::string& NameUtf8() const;
    const std::string& ValueUtf8() const;

private:
    struct Node
    {
        XmlNodeType type;
        std::string name;
        std::string value;
        int32_t depth;
        bool isEmpty;
    };
    void Load();

    std::string m_Source; // the text, or the file's path
    bool m_SourceIsFile;
    bool m_Started;
    size_t m_Position;
    std::vector<Node> m_Nodes;
};
} // namespace ScriptRuntime
