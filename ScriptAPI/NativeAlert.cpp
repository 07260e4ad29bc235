/*
 * Lets a script put up a modal alert and learn which button was chosen. Show passes through its
 * slot to NativeAlert_Show, which converts the texts to UTF-8 and either hands them to the host's
 * presenter or logs the request and reports a dismissal.
 */
#include "ScriptAPI/NativeAlert.h"

#include <string>
#include <vector>

#include "Host/UIKit/AlertView.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/InternalCallSlot.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::NativeAlert, "OrvexEngine.dll", "OrvexEngine", "NativeAlert")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Method<&OrvexEngine::NativeAlert::Show>("Show");
}

namespace OrvexEngine
{
static int32_t NativeAlert_Show(SR::Ref<SR::String> title, SR::Ref<SR::String> message,
                                SR::ArrayRef<SR::Ref<SR::String>> buttons)
{
    std::vector<std::string> labels;
    // A null array leaves the labels empty. Array order is kept, so label positions equal the
    // script's button indices.
    if (buttons)
        for (size_t i = 0; i < buttons.Length(); i++)
            labels.push_back(SR::ToUtf8(buttons[i]));
    if (AlertPresenter present = GetAlertPresenter())
        return present(SR::ToUtf8(title), SR::ToUtf8(message), labels);
    // For title Rate with buttons Yes and No the line ends in "answered later): [Yes] [No]".
    std::string shown = "Alert \"" + SR::ToUtf8(title) + "\" (no window to show it in; answered later):";
    for (const std::string& label : labels)
        shown += " [" + label + "]";
    LogString(shown);
    return -1;
}
// ---- Internal calls, and the script side bound to them --------------------------

ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.NativeAlert::Show", NativeAlert_Show);
static InternalCallSlot<decltype(&NativeAlert_Show)> gNativeAlertShow(
    "OrvexEngine.NativeAlert::Show(System.String,System.String,System.String[])");

int32_t NativeAlert::Show(SR::Ref<SR::String> title, SR::Ref<SR::String> message,
                          SR::ArrayRef<SR::Ref<SR::String>> buttons)
{
    return gNativeAlertShow.Get()(title, message, buttons);
}
} // namespace OrvexEngine
