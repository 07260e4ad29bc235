#include "ScriptAPI/SystemInfo.h"

#include "Runtime/Mono/InternalCallSlot.h"
#include "Host/UIKit/DeviceInfo.h"
#include "Runtime/Core/Process/SystemInfo.h"

ORVEX_SCRIPT_CLASS(OrvexEngine::SystemInfo, "OrvexEngine.dll", "OrvexEngine", "SystemInfo")
{
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed);
    c.Method<&OrvexEngine::SystemInfo::get_deviceUniqueIdentifier>("get_deviceUniqueIdentifier");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::iPhone, "OrvexEngine.dll", "OrvexEngine", "iPhone")
{
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed);
    c.Method<&OrvexEngine::iPhone::get_generation>("get_generation");
}

namespace OrvexEngine
{
static ScriptRuntime::Ref<ScriptRuntime::String> SystemInfo_get_deviceUniqueIdentifier()
{
    return ScriptRuntime::String::FromUtf8(DeviceInfo::GetDeviceUniqueIdentifier(GetDocumentsFolder()));
}

static iPhoneGeneration iPhone_get_generation()
{
    return static_cast<iPhoneGeneration>(DeviceInfo::GetDeviceGeneration());
}
// ---- Internal calls, and the script side bound to them --------------------------

ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.SystemInfo::get_deviceUniqueIdentifier", SystemInfo_get_deviceUniqueIdentifier);
static InternalCallSlot<decltype(&SystemInfo_get_deviceUniqueIdentifier)> gGetDeviceUniqueIdentifier(
    "OrvexEngine.SystemInfo::get_deviceUniqueIdentifier()");

ScriptRuntime::Ref<ScriptRuntime::String> SystemInfo::get_deviceUniqueIdentifier()
{
    return gGetDeviceUniqueIdentifier.Get()();
}
// ---- Internal calls, and the script side bound to them --------------------------

ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.iPhone::get_generation", iPhone_get_generation);
static InternalCallSlot<decltype(&iPhone_get_generation)> gGetGeneration("OrvexEngine.iPhone::get_generation()");

iPhoneGeneration iPhone::get_generation()
{
    return gGetGeneration.Get()();
}
} // namespace OrvexEngine
