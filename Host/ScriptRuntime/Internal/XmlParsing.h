#pragma once
// The one strict XML parser of the class library, over pugixml. It refuses
// what pugixml would let through: bytes that are not UTF-8 or characters XML
// does not allow, any document type declaration (so no entity is ever
// declared, let alone fetched from outside), references to entities other
// than the five predefined ones, text or a second element beside the root,
// a misplaced declaration or one naming another encoding, and repeated
// attributes. Text is kept decoded; white space is kept only where it is all
// an element holds (the indentation between elements is dropped).

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace ScriptRuntime::Detail
{
// A document (exactly one root element, an optional declaration first) or,
// with `fragment`, the content of an element (text and elements in any
// order). Raises XmlException; `document` is then left empty.
void ParseXmlStrictly(pugi::xml_document& document, std::string_view bytes, bool fragment);
} // namespace ScriptRuntime::Detail
