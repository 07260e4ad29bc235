#pragma once
// System.Xml.XmlTextReader over a string: a forward-only walk of the nodes of
// an XML text, one node per Read(). pugixml parses the text; the walk hands
// out its nodes in document order, every element as a start and an end
// (an empty element <a/> too). Text made only of white space reads as a
// Whitespace node; white space outside the root element is not reported. A
// malformed text reads up to the place where the damage is (a text cut off by
// it is dropped, an element left open gets no end), then Read() raises
// System.Xml.XmlException naming the line and column.
//
// Also Int32.Parse, the class library's integer parsing.

#include "Host/ScriptRuntime/CoreLibrary.h"
#include "Host/ScriptRuntime/ManagedException.h"
#include "Host/ScriptRuntime/ManagedString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ScriptRuntime
{
// System.Xml.XmlNodeType, the values of the class library.
enum class XmlNodeType : int32_t
{
    None = 0,
    Element = 1,
    Text = 3,
    CDATA = 4,
    ProcessingInstruction = 7,
    Comment = 8,
    DocumentType = 10,
    Whitespace = 13,
    EndElement = 15,
    XmlDeclaration = 17,
};

class XmlException : public SystemException // System.Xml
{
    ORVEX_SCRIPT_OBJECT(XmlException, SystemException)
};

class XmlTextReader final : public Object
{
    ORVEX_SCRIPT_OBJECT(XmlTextReader, Object)
public:
    // new XmlTextReader(new StringReader(xml)); a null text raises ArgumentException.
    void Construct(Ref<String> xml);
    static Ref<XmlTextReader> New(Ref<String> xml);

    // Moves to the next node: false after the last one (and after Close).
    bool Read();
    XmlNodeType get_NodeType() const;
    // The element's name; empty for other nodes.
    Ref<String> get_Name() const;
    // The text of a text, white-space, comment or CDATA node; empty for elements.
    Ref<String> get_Value() const;
    // 0 for the root element, one more per level below it.
    int32_t get_Depth() const { return m_Depth; }
    // Of the current node, from 1; 0 before the first Read.
    int32_t get_LineNumber() const;
    void Close();
    // Name and Value as UTF-8, without making script strings (for native
    // readers); valid until the next Read.
    std::string_view GetNameUtf8() const;
    std::string_view GetValueUtf8() const;

    XmlTextReader();
    ~XmlTextReader() override;

private:
    struct Parsed;
    // The parsed text, walked depth first: the node, and whether the walk is
    // at an element's end rather than its start.
    std::unique_ptr<Parsed> m_Parsed;
    bool m_AtEnd = false;
    bool m_Started = false;
    bool m_Finished = false;
    bool m_Closed = false;
    int32_t m_Depth = 0;
    XmlNodeType m_Type = XmlNodeType::None;
    Ref<String> m_CachedName;
    Ref<String> m_CachedValue;
    bool Advance();
    bool IsOpen() const;
};

// System.Int32.Parse: optional white space, an optional sign and decimal
// digits, optional white space. Anything else raises FormatException, a
// number outside the 32-bit range OverflowException (as a FormatException
// here: the class library's overflow error is not modelled apart).
int32_t ParseInt32(const Ref<String>& text);
} // namespace ScriptRuntime

ORVEX_SCRIPT_ENUM(ScriptRuntime::XmlNodeType, "System.Xml.dll", "System.Xml", "XmlNodeType")
