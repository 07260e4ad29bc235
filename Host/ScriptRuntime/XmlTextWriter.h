#pragma once
// System.Xml.XmlTextWriter, writing UTF-8 (no byte-order mark) into memory;
// the caller stores the bytes (File::ReplaceDurably). Indented formatting puts
// each element on a line of its own, children two spaces further in; an
// element that holds text keeps its content and end tag on its line. An
// element without content is written "<name />". Text is escaped: "&", "<"
// and ">" by name, control characters and carriage returns by number (so
// they survive a round trip), an unpaired surrogate as U+FFFD. Misuse (an
// end with nothing open, a bad name, a declaration after content) raises
// InvalidOperationException or ArgumentException.

#include "Host/ScriptRuntime/ManagedArray.h"
#include "Host/ScriptRuntime/ManagedString.h"
#include "Host/ScriptRuntime/XmlCommon.h"

#include <string>
#include <string_view>
#include <vector>

namespace ScriptRuntime
{
class XmlTextWriter final : public Object
{
    ORVEX_SCRIPT_OBJECT(XmlTextWriter, Object)
public:
    ~XmlTextWriter() override;

    Formatting get_Formatting() const { return m_Formatting; }
    void set_Formatting(Formatting formatting) { m_Formatting = formatting; }

    // <?xml version="1.0" encoding="utf-8"?>
    void WriteStartDocument();
    void WriteStartElement(Ref<String> name);
    // Inside the start tag just opened.
    void WriteAttributeString(Ref<String> name, Ref<String> value);
    void WriteString(Ref<String> text);
    void WriteCData(Ref<String> text);
    // Only spaces, tabs and line breaks; written as they are.
    void WriteWhitespace(Ref<String> text);
    // A start tag, the text (none when empty) and the end.
    void WriteElementString(Ref<String> name, Ref<String> value);
    void WriteEndElement();
    // The end as an end tag even when the element is empty.
    void WriteFullEndElement();
    // Ends every open element.
    void WriteEndDocument();
    void Flush() {}
    void Close() { WriteEndDocument(); }
    // The bytes written so far.
    ArrayRef<uint8_t> ToArray() const;

    // The same on UTF-8 texts (malformed UTF-8 is written as U+FFFD).
    void WriteStartElement(std::string_view name);
    void WriteAttributeString(std::string_view name, std::string_view value);
    void WriteString(std::string_view text);
    void WriteCData(std::string_view text);
    void WriteWhitespace(std::string_view text);
    void WriteElementString(std::string_view name, std::string_view value);
    const std::string& GetBytes() const { return m_Out; }

private:
    struct OpenElement
    {
        std::string name;
        bool hasContent;
        bool hasElements;
        bool mixed; // text inside: no more indentation within it
    };
    void StartElement(std::u16string_view name);
    void Attribute(std::u16string_view name, std::u16string_view value);
    void Text(std::u16string_view text);
    void CData(std::u16string_view text);
    void Whitespace(std::u16string_view text);
    void CloseStartTag();
    void EndElement(bool full);
    void NewLineAndIndent(size_t depth);

    std::string m_Out;
    std::vector<OpenElement> m_Open;
    Formatting m_Formatting;
    bool m_StartTagOpen;
    bool m_RootClosed;
};
} // namespace ScriptRuntime
