#include "ScriptAPI/SystemInfo.h"

#include "Host/UIKit/DeviceInfo.h"
#include "Runtime/Core/Process/SystemInfo.h"

ORVEX_SCRIPT_CLASS(OrvexEngine::SystemInfo, "OrvexEngine.dll", "OrvexEngine", "SystemInfo")
{
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed);
    c.Method("get_deviceUniqueIdentifier", &OrvexEngine::SystemInfo::get_deviceUniqueIdentifier);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::iPhone, "OrvexEngine.dll", "OrvexEngine", "iPhone")
{
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed);
    c.Method("get_generation", &OrvexEngine::iPhone::get_generation);
}

namespace OrvexEngine
{
ScriptRuntime::Ref<ScriptRuntime::String> SystemInfo::get_deviceUniqueIdentifier()
{
    return ScriptRuntime::String::FromUtf8(DeviceInfo::GetDeviceUniqueIdentifier(GetDocumentsFolder()));
}

iPhoneGeneration iPhone::get_generation()
{
    return static_cast<iPhoneGeneration>(DeviceInfo::GetDeviceGeneration());
}
} // namespace OrvexEngine
