/*
 * Builds an XML document by appending to one string in memory and refuses calls that come out of
 * order. The script calls and their UTF-8 twins lead into the same private UTF-16 methods, so both
 * get the same checks and escaping. m_Open is the stack of elements not yet ended. A start tag is
 * left without its ">" while m_StartTagOpen is set, so that attributes can follow or the element
 * can end in the short form; whatever writes content has to call CloseStartTag first.
 */
#include "Host/ScriptRuntime/XmlTextWriter.h"

#include "Host/ScriptRuntime/Internal/Utf8Append.h"

#include <cstdio>

namespace ScriptRuntime
{
// The casts pick the Ref<String> overloads: these names also have a string_view form, so their
// address alone would be ambiguous.
ORVEX_SCRIPT_CLASS(XmlTextWriter, kCoreLibraryName, "System.Xml", "XmlTextWriter")
{
    c.Method<&XmlTextWriter::get_Formatting>("get_Formatting");
    c.Method<&XmlTextWriter::set_Formatting>("set_Formatting");
    c.Method<&XmlTextWriter::WriteStartDocument>("WriteStartDocument");
    c.Method<static_cast<void (XmlTextWriter::*)(Ref<String>)>(&XmlTextWriter::WriteStartElement)>("WriteStartElement");
    c.Method<static_cast<void (XmlTextWriter::*)(Ref<String>, Ref<String>)>(&XmlTextWriter::WriteAttributeString)>(
        "WriteAttributeString");
    c.Method<static_cast<void (XmlTextWriter::*)(Ref<String>)>(&XmlTextWriter::WriteString)>("WriteString");
    c.Method<static_cast<void (XmlTextWriter::*)(Ref<String>)>(&XmlTextWriter::WriteCData)>("WriteCData");
    c.Method<static_cast<void (XmlTextWriter::*)(Ref<String>)>(&XmlTextWriter::WriteWhitespace)>("WriteWhitespace");
    c.Method<static_cast<void (XmlTextWriter::*)(Ref<String>, Ref<String>)>(&XmlTextWriter::WriteElementString)>(
        "WriteElementString");
    c.Method<&XmlTextWriter::WriteEndElement>("WriteEndElement");
    c.Method<&XmlTextWriter::WriteFullEndElement>("WriteFullEndElement");
    c.Method<&XmlTextWriter::WriteEndDocument>("WriteEndDocument");
    c.Method<&XmlTextWriter::Flush>("Flush");
    c.Method<&XmlTextWriter::Close>("Close");
}

namespace
{
[[noreturn]] void RaiseWriterMisuse(std::string_view message)
{
    Throw(CreateException<InvalidOperationException>(message));
}

// Only ASCII is told apart here. Each unit from 0x80 up counts as a name start, so a surrogate
// pair passes as two units.
bool IsXmlNameStart(char16_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

bool IsXmlNamePart(char16_t c)
{
    return IsXmlNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// "a9" passes, "9a" fails at its first character; the loop stops at the first bad unit.
void CheckXmlName(std::u16string_view name)
{
    if (name.empty())
        RaiseArgumentException("The empty string '' is not a valid name.");
    bool valid = IsXmlNameStart(name[0]);
    for (size_t i = 1; valid && i < name.size(); ++i)
        valid = IsXmlNamePart(name[i]);
    if (!valid)
        RaiseArgumentException("Invalid name character in '" + Utf16ToUtf8(name) + "'.");
}

// Code points of UTF-16 text; an unpaired surrogate and the three characters
// XML cannot carry even by number become U+FFFD.
template <class F>
void ForEachWritableCodePoint(std::u16string_view text, F&& f)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        char32_t c = text[i];
        // A pair is joined into one code point and ++i consumes its second half: D83D DE00 gives
        // 0x10000 + 0xF400 + 0x200 = 0x1F600. A high half at the end of the text has no partner
        // and falls to the next branch.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if ((c >= 0xD800 && c <= 0xDFFF) || c == 0 || c == 0xFFFE || c == 0xFFFF)
            c = 0xFFFD;
        f(c);
    }
}

void AppendNumericReference(std::string& out, char32_t c)
{
    // Room enough for eight hexadecimal digits, the four characters around them and the
    // terminator. A carriage return becomes "&#xD;".
    char reference[16];
    std::snprintf(reference, sizeof(reference), "&#x%X;", unsigned(c));
    out += reference;
}

// A parser turns a raw tab or line break in an attribute value into a space, so there they are
// written by number; in text they stay raw. A raw carriage return would be read back as a line
// feed, so it is written by number in both. Quotes matter only in attributes, which are delimited
// by them. Escaping ">" also keeps "]]>" out of text.
void AppendEscaped(std::string& out, std::u16string_view text, bool attribute)
{
    ForEachWritableCodePoint(text,
                             [&](char32_t c)
                             {
                                 if (c == '&')
                                     out += "&amp;";
                                 else if (c == '<')
                                     out += "&lt;";
                                 else if (c == '>')
                                     out += "&gt;";
                                 else if (attribute && c == '"')
                                     out += "&quot;";
                                 else if (c < 0x20 && (attribute || (c != '\t' && c != '\n')))
                                     AppendNumericReference(out, c);
                                 else
                                     Detail::AppendUtf8(out, c);
                             });
}
} // namespace

XmlTextWriter::~XmlTextWriter() = default;

void XmlTextWriter::WriteStartDocument()
{
    // Anything written earlier counts, white space included, since the declaration has to stand at
    // the very start.
    if (!m_Out.empty())
        RaiseWriterMisuse("WriteStartDocument needs to be the first call.");
    m_Out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
}

void XmlTextWriter::NewLineAndIndent(size_t depth)
{
    m_Out += '\n';
    m_Out.append(depth * 2, ' ');
}

void XmlTextWriter::CloseStartTag()
{
    if (m_StartTagOpen)
    {
        m_Out += '>';
        m_StartTagOpen = false;
    }
}

void XmlTextWriter::StartElement(std::u16string_view name)
{
    // The name is checked before anything is appended, so a refused name leaves the output and the
    // stack as they were.
    CheckXmlName(name);
    if (m_RootClosed)
        RaiseWriterMisuse("The document already has its root element.");
    CloseStartTag();
    bool mixed = false;
    if (!m_Open.empty())
    {
        m_Open.back().hasContent = true;
        m_Open.back().hasElements = true;
        // A child inherits the flag as it is now: below an element that already holds text, no
        // descendant is indented, however deep. Children written before the text keep their own
        // lines.
        mixed = m_Open.back().mixed;
    }
    // The depth is taken before the push: the root gets 0 and its children 1, which is two spaces.
    // With nothing written yet the line break is left out, so the output does not begin with an
    // empty line.
    if (m_Formatting == Formatting::Indented && !mixed && !m_Out.empty())
        NewLineAndIndent(m_Open.size());
    m_Out += '<';
    m_Out += Utf16ToUtf8(name);
    m_Open.push_back({Utf16ToUtf8(name), false, false, mixed});
    m_StartTagOpen = true;
}

void XmlTextWriter::Attribute(std::u16string_view name, std::u16string_view value)
{
    CheckXmlName(name);
    // The flag falls as soon as content or an end is written, so a late attribute is refused
    // instead of landing in the text.
    if (!m_StartTagOpen)
        RaiseWriterMisuse("An attribute can only follow a start tag.");
    m_Out += ' ';
    m_Out += Utf16ToUtf8(name);
    m_Out += "=\"";
    AppendEscaped(m_Out, value, true);
    m_Out += '"';
}

void XmlTextWriter::Text(std::u16string_view text)
{
    if (m_Open.empty())
        RaiseWriterMisuse("Text can only be written inside an element.");
    // Even an empty text closes the start tag, so the element then ends with a full end tag and
    // not with " />".
    CloseStartTag();
    m_Open.back().hasContent = true;
    m_Open.back().mixed = true;
    AppendEscaped(m_Out, text, false);
}

void XmlTextWriter::CData(std::u16string_view text)
{
    if (m_Open.empty())
        RaiseWriterMisuse("Text can only be written inside an element.");
    CloseStartTag();
    m_Open.back().hasContent = true;
    m_Open.back().mixed = true;
    // The whole section is converted first so that "]]>" can be searched for. Of "a]]>b" the first
    // section takes "a]]" and the next one begins with ">b", so neither contains the end mark and
    // a parser joins them back to the same text.
    std::string utf8;
    ForEachWritableCodePoint(text, [&](char32_t c) { Detail::AppendUtf8(utf8, c); });
    m_Out += "<![CDATA[";
    // A section cannot hold its own end: split it over two sections.
    for (size_t at; (at = utf8.find("]]>")) != std::string::npos; utf8.erase(0, at + 2))
        m_Out += utf8.substr(0, at + 2) + "]]><![CDATA[";
    m_Out += utf8;
    m_Out += "]]>";
}

void XmlTextWriter::Whitespace(std::u16string_view text)
{
    // The whole text is checked before any of it is written.
    for (char16_t c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            RaiseArgumentException("Only white space characters should be used.");
    // Outside the root element white space is allowed and simply appended. Inside an element it
    // counts as text and so turns off indentation there.
    if (!m_Open.empty())
    {
        CloseStartTag();
        m_Open.back().hasContent = true;
        m_Open.back().mixed = true;
    }
    m_Out += Utf16ToUtf8(text);
}

void XmlTextWriter::EndElement(bool full)
{
    if (m_Open.empty())
        RaiseWriterMisuse("There was no XML start tag open.");
    // A copy, because the pop destroys the entry while its name and flags are still needed. After
    // the pop m_Open.size() is the depth of the element itself, which is what its end tag is
    // indented by.
    const OpenElement element = m_Open.back();
    m_Open.pop_back();
    // A start tag still open means that the element has no content, since a child or a text would
    // have closed it.
    if (m_StartTagOpen && !full)
        m_Out += " />";
    else
    {
        CloseStartTag();
        // The end tag goes on a line of its own only below child elements. After text, or right
        // after the start tag, a line break would become part of the content.
        if (m_Formatting == Formatting::Indented && element.hasElements && !element.mixed)
            NewLineAndIndent(m_Open.size());
        m_Out += "</";
        m_Out += element.name;
        m_Out += '>';
    }
    // The short form does not pass through CloseStartTag; with the flag left set, the next write
    // would add a stray ">".
    m_StartTagOpen = false;
    if (m_Open.empty())
        m_RootClosed = true;
}

void XmlTextWriter::WriteEndElement()
{
    EndElement(false);
}

void XmlTextWriter::WriteFullEndElement()
{
    EndElement(true);
}

void XmlTextWriter::WriteEndDocument()
{
    // Each call pops one element, so the loop ends. With nothing open it does nothing, which lets
    // Close be called repeatedly.
    while (!m_Open.empty())
        EndElement(false);
}

ArrayRef<uint8_t> XmlTextWriter::ToArray() const
{
    // Open elements are not ended here; for a complete document WriteEndDocument or Close comes
    // first.
    return NewByteArray(m_Out);
}

void XmlTextWriter::WriteStartElement(Ref<String> name)
{
    StartElement(CheckNotNull(name.Get())->View());
}

void XmlTextWriter::WriteAttributeString(Ref<String> name, Ref<String> value)
{
    // A null value is written as an empty one.
    Attribute(CheckNotNull(name.Get())->View(), value ? value->View() : std::u16string_view());
}

void XmlTextWriter::WriteString(Ref<String> text)
{
    Text(text ? text->View() : std::u16string_view());
}

void XmlTextWriter::WriteCData(Ref<String> text)
{
    CData(text ? text->View() : std::u16string_view());
}

void XmlTextWriter::WriteWhitespace(Ref<String> text)
{
    Whitespace(text ? text->View() : std::u16string_view());
}

void XmlTextWriter::WriteElementString(Ref<String> name, Ref<String> value)
{
    StartElement(CheckNotNull(name.Get())->View());
    // An empty text is not passed on, because Text would close the start tag and the element would
    // lose its short form.
    if (value && value->GetLength() != 0)
        Text(value->View());
    EndElement(false);
}

void XmlTextWriter::WriteStartElement(std::string_view name)
{
    StartElement(Utf8ToUtf16(name));
}

void XmlTextWriter::WriteAttributeString(std::string_view name, std::string_view value)
{
    Attribute(Utf8ToUtf16(name), Utf8ToUtf16(value));
}

void XmlTextWriter::WriteString(std::string_view text)
{
    Text(Utf8ToUtf16(text));
}

void XmlTextWriter::WriteCData(std::string_view text)
{
    CData(Utf8ToUtf16(text));
}

void XmlTextWriter::WriteWhitespace(std::string_view text)
{
    Whitespace(Utf8ToUtf16(text));
}

void XmlTextWriter::WriteElementString(std::string_view name, std::string_view value)
{
    StartElement(Utf8ToUtf16(name));
    if (!value.empty())
        Text(Utf8ToUtf16(value));
    EndElement(false);
}
} // namespace ScriptRuntime
