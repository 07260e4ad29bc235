#pragma once

// OrvexEngine.OrvexException, the engine's own script exception. The class
// record belongs to the runtime (native code raises it without the script
// API); the constructors scripts use live here.

#include "Host/ScriptRuntime/ScriptRuntime.h"

namespace OrvexEngine
{
using OrvexException = ScriptRuntime::OrvexException;

inline constexpr const char* kOrvexExceptionDefaultMessage = "An engine error occurred.";

// new OrvexException(): the default message.
ScriptRuntime::Ref<OrvexException> NewOrvexException();
// new OrvexException(message); a null message reads as empty.
ScriptRuntime::Ref<OrvexException> NewOrvexException(ScriptRuntime::Ref<ScriptRuntime::String> message);
// new OrvexException(message, innerException).
ScriptRuntime::Ref<OrvexException> NewOrvexException(ScriptRuntime::Ref<ScriptRuntime::String> message,
                                                     ScriptRuntime::Ref<ScriptRuntime::Exception> innerException);
} // namespace OrvexEngine
