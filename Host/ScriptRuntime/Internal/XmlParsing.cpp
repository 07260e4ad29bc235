/*
 * Reads XML in stages, each relying on the one before. The raw bytes are checked as UTF-8 and as
 * XML characters, pugixml then builds a tree with references left as written, the top level is
 * checked, and last a walk over the tree decodes references and refuses repeated attributes. The
 * top level must be checked before decoding: "&#32;" beside the root is still seen as data there,
 * not as white space. A broken rule raises XmlException through RaiseXml, and ParseXmlStrictly
 * empties the document before passing any exception on.
 */
#include "Host/ScriptRuntime/Internal/XmlParsing.h"

#include "Host/ScriptRuntime/Internal/Utf8Append.h"
#include "Host/ScriptRuntime/XmlCommon.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

namespace ScriptRuntime::Detail
{
namespace
{
[[noreturn]] void RaiseXml(const std::string& message)
{
    Throw(CreateException<XmlException>(message));
}

std::string ByteOffsetText(size_t offset)
{
    return " at byte offset " + std::to_string(offset) + ".";
}

// XML's Char production.
bool IsXmlCharacter(uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
void CheckUtf8AndCharacters(std::string_view bytes)
{
    // Unsigned bytes, because with a signed char the bytes from 0x80 up would be negative and fail
    // the range tests below.
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = bytes.size();
    for (size_t i = 0; i < n;)
    {
        // Most of a document is printable ASCII and the three white-space
        // controls, which need none of the checks below.
        while (i < n && ((p[i] >= 0x20 && p[i] < 0x80) || p[i] == '\n' || p[i] == '\t' || p[i] == '\r'))
            ++i;
        if (i == n)
            break;
        const uint8_t lead = p[i];
        uint32_t c;
        size_t length;
        if (lead < 0x80)
        {
            c = lead;
            length = 1;
        }
        else if (lead >= 0xC2 && lead <= 0xDF)
        {
            // Leads 0xC0 and 0xC1 are refused by the range above, as they could only begin
            // overlong forms of ASCII.
            c = lead & 0x1Fu;
            length = 2;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            c = lead & 0x0Fu;
            length = 3;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            c = lead & 0x07u;
            length = 4;
        }
        else
            RaiseXml("Invalid UTF-8" + ByteOffsetText(i));
        // Comes before any continuation byte is read, so a sequence cut off by the end of the
        // input is refused without reading past the view.
        if (i + length > n)
            RaiseXml("Invalid UTF-8" + ByteOffsetText(i));
        for (size_t k = 1; k < length; ++k)
        {
            if ((p[i + k] & 0xC0) != 0x80)
                RaiseXml("Invalid UTF-8" + ByteOffsetText(i));
            // Each continuation byte adds six bits: E2 82 AC starts with c = 0x2, becomes 0x82,
            // then 0x20AC.
            c = (c << 6) | (p[i + k] & 0x3Fu);
        }
        // Two-byte forms need no overlong test, since their lead range rules it out. E0 80 80
        // gives 0, below 0x800, and is refused here; F4 90 80 80 gives 0x110000 and fails the
        // upper limit.
        const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
        if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            RaiseXml("Invalid UTF-8" + ByteOffsetText(i));
        // Well-formed UTF-8 can still name a character XML bars, such as U+0001 or U+FFFE, so this
        // gets its own message.
        if (!IsXmlCharacter(c))
        {
            char code[16];
            std::snprintf(code, sizeof(code), "U+%04X", unsigned(c));
            RaiseXml(std::string("The character ") + code + " is not allowed in XML" + ByteOffsetText(i));
        }
        i += length;
    }
}

// A character reference's code point, or 0 when it names none that may be
// written. Control characters are taken: the class library's writer refers to
// them so that they survive a round trip.
uint32_t CharacterReferenceValue(std::string_view digits, bool hex)
{
    // Eight digits at most keep the value within 32 bits: the largest are FFFFFFFF in hex and
    // 99999999 in decimal, so the sum below cannot wrap round into the allowed range.
    if (digits.empty() || digits.size() > 8)
        return 0;
    uint32_t value = 0;
    for (char d : digits)
    {
        uint32_t digit;
        if (d >= '0' && d <= '9')
            digit = uint32_t(d - '0');
        else if (hex && d >= 'a' && d <= 'f')
            digit = uint32_t(d - 'a' + 10);
        else if (hex && d >= 'A' && d <= 'F')
            digit = uint32_t(d - 'A' + 10);
        else
            return 0;
        value = value * (hex ? 16 : 10) + digit;
    }
    const bool allowed =
        value >= 1 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF) && value != 0xFFFE && value != 0xFFFF;
    // Zero can stand for failure because the reference to character 0 is itself refused.
    return allowed ? value : 0;
}

// Decodes in one pass from left to right and does not scan its own output again, so "&amp;lt;"
// becomes the text "&lt;" and not "<".
std::string DecodeReferences(std::string_view raw)
{
    if (raw.find('&') == std::string_view::npos)
        return std::string(raw);
    static const struct
    {
        const char* name;
        char value;
    } kPredefined[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size();)
    {
        if (raw[i] != '&')
        {
            out += raw[i++];
            continue;
        }
        const size_t end = raw.find(';', i);
        if (end == std::string_view::npos)
            RaiseXml("An entity reference is not closed by ';'.");
        const std::string_view name = raw.substr(i + 1, end - i - 1);
        bool known = false;
        if (!name.empty() && name[0] == '#')
        {
            // Only a lower-case "x" marks hex. "&#X41;" is read as decimal, where "X" is no digit,
            // and is refused; "&#;" and "&#x;" leave no digits and are refused too.
            const bool hex = name.size() > 1 && name[1] == 'x';
            const uint32_t c = CharacterReferenceValue(name.substr(hex ? 2 : 1), hex);
            if (c == 0)
                RaiseXml("Invalid character reference '&" + std::string(name) + ";'.");
            AppendUtf8(out, c);
            known = true;
        }
        for (const auto& entity : kPredefined)
            if (!known && name == entity.name)
            {
                out += entity.value;
                known = true;
            }
        // An empty name, as in "&;", matches nothing and ends here as well.
        if (!known)
            RaiseXml("Reference to undeclared entity '" + std::string(name) + "'.");
        i = end + 1;
    }
    return out;
}

// True for an empty string too.
bool IsXmlSpaceOnly(const char* text)
{
    for (; *text; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r')
            return false;
    return true;
}

void CheckDeclaration(const pugi::xml_node& declaration)
{
    const pugi::xml_attribute version = declaration.attribute("version");
    // A declaration without a version is refused like one with a wrong version; a missing encoding
    // is accepted below.
    if (!version || std::strcmp(version.value(), "1.0") != 0)
        RaiseXml("Version number '" + std::string(version.value()) + "' is invalid.");
    const pugi::xml_attribute encoding = declaration.attribute("encoding");
    if (encoding && strcasecmp(encoding.value(), "utf-8") != 0 && strcasecmp(encoding.value(), "utf8") != 0)
        RaiseXml("Only UTF-8 documents are read, not '" + std::string(encoding.value()) + "'.");
}

// Decodes text and attribute values in place and checks every node; an
// explicit stack, so a deeply nested document cannot exhaust the real one.
void CheckAndDecodeTree(pugi::xml_node root)
{
    // Children are pushed last to first, so they are popped in document order and the first
    // offending node is the one reported.
    std::vector<pugi::xml_node> pending;
    // The document's declaration was checked on its own.
    for (pugi::xml_node child = root.last_child(); child; child = child.previous_sibling())
        if (child.type() != pugi::node_declaration)
            pending.push_back(child);
    while (!pending.empty())
    {
        pugi::xml_node node = pending.back();
        pending.pop_back();
        switch (node.type())
        {
        // RaiseXml does not return, so these cases need no break.
        case pugi::node_doctype:
            RaiseXml("DTD is prohibited in this document.");
        case pugi::node_declaration:
            RaiseXml("Unexpected XML declaration: it must be the first node in the document.");
        case pugi::node_pcdata:
            // Text without a reference decodes to itself.
            if (std::strchr(node.value(), '&'))
                node.set_value(DecodeReferences(node.value()).c_str());
            break;
        case pugi::node_element:
            for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
                 attribute = attribute.next_attribute())
            {
                // Looking only at later attributes compares each pair once. Names are compared as
                // written, with prefix and case.
                for (pugi::xml_attribute other = attribute.next_attribute(); other; other = other.next_attribute())
                    if (std::strcmp(attribute.name(), other.name()) == 0)
                        RaiseXml("'" + std::string(attribute.name()) + "' is a duplicate attribute name.");
                if (std::strchr(attribute.value(), '&'))
                    attribute.set_value(DecodeReferences(attribute.value()).c_str());
            }
            for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling())
                pending.push_back(child);
            break;
        // CDATA lands here and keeps any "&" as it stands, because references are not recognised
        // inside it.
        default:
            break;
        }
    }
}

// Expects `bytes` without a byte order mark and a tree whose references are not yet decoded.
void CheckDocumentLevel(pugi::xml_document& document, std::string_view bytes)
{
    int elements = 0;
    bool first = true;
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling(), first = false)
    {
        switch (node.type())
        {
        case pugi::node_element:
            if (++elements > 1)
                RaiseXml("There are multiple root elements.");
            break;
        case pugi::node_declaration:
            // Being the first node is not enough: pugixml drops comments under the flags used
            // here, so a declaration behind one would still come first in the tree. The look at
            // the bytes catches that.
            if (!first || bytes.substr(0, 5) != "<?xml")
                RaiseXml("Unexpected XML declaration: it must be the first node in the document.");
            CheckDeclaration(node);
            break;
        case pugi::node_pcdata:
            if (!IsXmlSpaceOnly(node.value()))
                RaiseXml("Data at the root level is invalid.");
            break;
        case pugi::node_doctype:
            RaiseXml("DTD is prohibited in this document.");
        default:
            RaiseXml("Data at the root level is invalid.");
        }
    }
    // Parsing as a fragment lets empty input succeed, so a missing root has to be noticed here.
    if (elements == 0)
        RaiseXml("Root element is missing.");
    // White space around the root is no content of the document.
    for (pugi::xml_node node = document.first_child(); node;)
    {
        // Fetched before the removal, which destroys the node and its link to the next one.
        pugi::xml_node next = node.next_sibling();
        if (node.type() == pugi::node_pcdata)
            document.remove_child(node);
        node = next;
    }
}
} // namespace

void ParseXmlStrictly(pugi::xml_document& document, std::string_view bytes, bool fragment)
{
    document.reset();
    // The mark must go first, or the "<?xml" test in CheckDocumentLevel would look at it instead
    // of the markup. Byte offsets in messages therefore count from after the mark.
    if (!fragment && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    try
    {
        CheckUtf8AndCharacters(bytes);
        // Always as a fragment, which keeps text beside the root where the
        // checks below can see it; references are decoded here, strictly.
        const unsigned flags = pugi::parse_cdata | pugi::parse_eol | pugi::parse_declaration | pugi::parse_doctype |
                               pugi::parse_ws_pcdata_single | pugi::parse_fragment;
        // pugixml parses a copy of its own, so the caller's bytes are not changed and need not
        // outlive the call.
        const pugi::xml_parse_result result =
            document.load_buffer(bytes.data(), bytes.size(), flags, pugi::encoding_utf8);
        if (!result)
            RaiseXml(std::string(result.description()) + ByteOffsetText(size_t(result.offset)));
        if (!fragment)
            CheckDocumentLevel(document, bytes);
        else
            for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling())
                if (node.type() == pugi::node_declaration || node.type() == pugi::node_doctype)
                    RaiseXml("A fragment cannot hold a declaration.");
        // Declarations still in the tree have been checked by now, or refused in a fragment, which
        // is why the walk may skip those at the top.
        CheckAndDecodeTree(document);
    }
    catch (...)
    {
        // Drops a tree that may be only partly checked or decoded, so the caller cannot go on with
        // it.
        document.reset();
        throw;
    }
}
} // namespace ScriptRuntime::Detail
