#pragma once

// OrvexEngine.SystemInfo and OrvexEngine.iPhone: facts about the device the
// shell reports.

#include <cstdint>

#include "Host/ScriptRuntime/ScriptRuntime.h"

namespace OrvexEngine
{
// Device generation codes; the *Unknown values stand for models newer than the list.
enum class iPhoneGeneration : int32_t
{
    Unknown = 0,
    iPhone = 1,
    iPhone3G = 2,
    iPhone3GS = 3,
    iPodTouch1Gen = 4,
    iPodTouch2Gen = 5,
    iPodTouch3Gen = 6,
    iPad1Gen = 7,
    iPhone4 = 8,
    iPodTouch4Gen = 9,
    iPad2Gen = 10,
    iPhone4S = 11,
    iPad3Gen = 12,
    iPhone5 = 13,
    iPodTouch5Gen = 14,
    iPadMini1Gen = 15,
    iPad4Gen = 16,
    iPhone5C = 17,
    iPhone5S = 18,
    iPad5Gen = 19,
    iPadMini2Gen = 20,
    iPhone6 = 21,
    iPhone6Plus = 22,
    iPadMini3Gen = 23,
    iPadAir2 = 24,
    iPhoneUnknown = 10001,
    iPadUnknown = 10002,
    iPodTouchUnknown = 10003,
};
} // namespace OrvexEngine

ORVEX_SCRIPT_ENUM(OrvexEngine::iPhoneGeneration, "OrvexEngine.dll", "OrvexEngine", "iPhoneGeneration")

namespace OrvexEngine
{
class SystemInfo final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(SystemInfo, ScriptRuntime::Object)
public:
    // The same text on every run on this device; no raw hardware id.
    static ScriptRuntime::Ref<ScriptRuntime::String> get_deviceUniqueIdentifier();
};

class iPhone final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(iPhone, ScriptRuntime::Object)
public:
    static iPhoneGeneration get_generation();
};
} // namespace OrvexEngine
