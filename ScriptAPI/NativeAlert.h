#pragma once

// OrvexEngine.NativeAlert: the platform's modal alert that script code shows
// (the rate prompt). Headless there is no alert: the request is logged and
// answered as dismissed.

#include <cstdint>

#include "Host/ScriptRuntime/ScriptRuntime.h"

namespace OrvexEngine
{
class NativeAlert final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(NativeAlert, ScriptRuntime::Object)
public:
    // The index of the button chosen, or -1 when the alert was dismissed
    // without one ("later"). Null texts show as empty; a null list has no buttons.
    static int32_t Show(ScriptRuntime::Ref<ScriptRuntime::String> title,
                        ScriptRuntime::Ref<ScriptRuntime::String> message,
                        ScriptRuntime::ArrayRef<ScriptRuntime::Ref<ScriptRuntime::String>> buttons);
};
} // namespace OrvexEngine
