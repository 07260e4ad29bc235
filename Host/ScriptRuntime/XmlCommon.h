#pragma once
// What the class library's XML classes share: the kinds of node, the writer's
// formatting, and XmlException, raised for a document that is not well-formed
// (its message says what and at which byte).

#include "Host/ScriptRuntime/ManagedException.h"

#include <cstdint>

namespace ScriptRuntime
{
class XmlException : public SystemException // System.Xml
{
    ORVEX_SCRIPT_OBJECT(XmlException, SystemException)
};

// System.Xml.XmlNodeType, the class library's numbers.
enum class XmlNodeType : int32_t
{
    None = 0,
    Element = 1,
    Text = 3,
    CDATA = 4,
    Document = 9,
    Whitespace = 13,
    EndElement = 15,
    XmlDeclaration = 17,
};

// System.Xml.Formatting.
enum class Formatting : int32_t
{
    None = 0,
    Indented = 1,
};
} // namespace ScriptRuntime

ORVEX_SCRIPT_ENUM(ScriptRuntime::XmlNodeType, ScriptRuntime::kCoreLibraryName, "System.Xml", "XmlNodeType")
ORVEX_SCRIPT_ENUM(ScriptRuntime::Formatting, ScriptRuntime::kCoreLibraryName, "System.Xml", "Formatting")
