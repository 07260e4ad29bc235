#include "Host/ScriptRuntime/XmlCommon.h"

namespace ScriptRuntime
{
ORVEX_SCRIPT_CLASS(XmlException, kCoreLibraryName, "System.Xml", "XmlException") {}
} // namespace ScriptRuntime
