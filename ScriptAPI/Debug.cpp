/*
 * Turns script messages into UTF-8 text and writes them to the engine log at one of three levels.
 * The public overloads convert the message first and then call Internal_Log, whose slot leads to
 * Debug_Internal_Log and on to LogText. Because conversion comes first, an exception raised by a
 * script's ToString leaves before anything is logged. Exceptions take a parallel route through
 * Internal_LogException and are handed over as objects, not as text.
 */
#include "ScriptAPI/Debug.h"

#include "Runtime/Mono/InternalCallSlot.h"
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptingExceptions.h"

namespace SR = ScriptRuntime;

namespace OrvexEngine
{
namespace
{
// Log modes of the three levels; kMayIgnoreLineNumber keeps the fixed
// source location out of the stack trace.
constexpr unsigned kLevelModes[] = {
    kScriptingLog | kMayIgnoreLineNumber,
    kScriptingWarning | kMayIgnoreLineNumber,
    kScriptingError | kMayIgnoreLineNumber,
};

// Copies the payload that sits right behind the object header. Nothing here checks T against the
// box, so the caller must pick it from the type kind; int16_t, for example, reads exactly two
// bytes. memcpy avoids reading through a pointer of the wrong type or alignment.
template <class T>
T BoxedValue(const SR::Object& box)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&box) + SR::kObjectHeaderSize, sizeof value);
    return value;
}

// The text of a boxed primitive; false for anything else.
bool PrimitiveToString(const SR::Object& object, std::string& text)
{
    const SR::Class& klass = object.GetClass();
    // An enum is read through its underlying type, so the text is the number and not the member's
    // name: a value of 2 gives "2".
    const SR::Class* valueClass = klass.IsEnum() ? &klass.GetEnumBaseType()->GetClass() : &klass;
    // Ample for both formats below: "%.15g" needs at most 22 characters, as in
    // -1.23456789012345e-308, plus the terminator.
    char buffer[64];
    switch (valueClass->GetType().kind)
    {
    case SR::TypeKind::Boolean:
        text = BoxedValue<bool>(object) ? "True" : "False";
        return true;
    case SR::TypeKind::Char:
        // A script char is one UTF-16 unit, so it becomes a one-unit string before conversion.
        text = SR::Utf16ToUtf8(std::u16string(1, BoxedValue<char16_t>(object)));
        return true;
    case SR::TypeKind::SByte:
        // to_string promotes the 8-bit value to int, so 65 gives "65" and not the letter A.
        text = std::to_string(BoxedValue<int8_t>(object));
        return true;
    case SR::TypeKind::Byte:
        text = std::to_string(BoxedValue<uint8_t>(object));
        return true;
    case SR::TypeKind::Int16:
        text = std::to_string(BoxedValue<int16_t>(object));
        return true;
    case SR::TypeKind::UInt16:
        text = std::to_string(BoxedValue<uint16_t>(object));
        return true;
    case SR::TypeKind::Int32:
        text = std::to_string(BoxedValue<int32_t>(object));
        return true;
    case SR::TypeKind::UInt32:
        text = std::to_string(BoxedValue<uint32_t>(object));
        return true;
    case SR::TypeKind::Int64:
        text = std::to_string(BoxedValue<int64_t>(object));
        return true;
    case SR::TypeKind::UInt64:
        text = std::to_string(BoxedValue<uint64_t>(object));
        return true;
    case SR::TypeKind::Single:
        // Seven significant digits hide float noise: 0.1f gives "0.1". Values of seven integer
        // digits or more can lose digits, as 16777216 prints as 1.677722e+07.
        std::snprintf(buffer, sizeof buffer, "%.7g", double(BoxedValue<float>(object)));
        text = buffer;
        return true;
    case SR::TypeKind::Double:
        // Fifteen digits do the same for double: 0.1 + 0.2 prints as "0.3".
        std::snprintf(buffer, sizeof buffer, "%.15g", BoxedValue<double>(object));
        text = buffer;
        return true;
    default:
        // text stays untouched, and the caller falls back to the class name.
        return false;
    }
}

void LogText(int32_t level, const std::string& text, const Ref<OrvexEngine::Object>& context)
{
    // Comparing instead of indexing by level keeps a value such as -1 or 7 inside the three-entry
    // table; both select the error modes.
    const unsigned mode = level == 0 ? kLevelModes[0] : level == 1 ? kLevelModes[1] : kLevelModes[2];
    LogMessage(text, 0, Debug::kLogFile, Debug::kLogLine, mode, context ? context->GetInstanceID() : 0);
}

// Keeps null away from ScriptObjectToString, which raises on it. Only the one-argument Log and
// LogError go through here, so swapping the two helpers in an overload changes what scripts see
// for null.
std::string TextOrNullText(const Ref<SR::Object>& message)
{
    return message ? ScriptObjectToString(message) : std::string(Debug::kNullMessageText);
}
} // namespace

std::string ScriptObjectToString(const Ref<SR::Object>& message)
{
    // Must come first, since the steps below dereference message.
    if (!message)
        SR::RaiseNullReferenceException("Object reference not set to an instance of an object");
    // Strings are returned directly, without a method lookup or an invocation.
    if (SR::Ref<SR::String> text = SR::As<SR::String>(message))
        return SR::ToUtf8(text);
    // The class's own parameterless ToString wins. Boxed primitives reach the formatting below
    // only when this lookup finds nothing.
    if (const SR::Method* toString = message->GetClass().FindMethod("ToString", 0, SR::SearchOptions::InstanceOnly))
    {
        SR::Ref<SR::Exception> exception;
        SR::Ref<SR::Object> result = SR::Invoke(*toString, message.Get(), nullptr, &exception);
        // The invocation reports a script exception through the out parameter, so it has to be
        // rethrown here before result is used.
        if (exception)
            SR::Throw(exception);
        return SR::ToUtf8(SR::As<SR::String>(result));
    }
    std::string text;
    if (PrimitiveToString(*message, text))
        return text;
    return message->GetClass().GetFullName();
}

void Debug::Log(Ref<SR::Object> message)
{
    Internal_Log(0, SR::String::FromUtf8(TextOrNullText(message)), nullptr);
}

void Debug::LogWarning(Ref<SR::Object> message)
{
    Internal_Log(1, SR::String::FromUtf8(ScriptObjectToString(message)), nullptr);
}

void Debug::LogWarning(Ref<SR::Object> message, Ref<OrvexEngine::Object> context)
{
    Internal_Log(1, SR::String::FromUtf8(ScriptObjectToString(message)), context);
}

void Debug::LogError(Ref<SR::Object> message)
{
    Internal_Log(2, SR::String::FromUtf8(TextOrNullText(message)), nullptr);
}

void Debug::LogError(Ref<SR::Object> message, Ref<OrvexEngine::Object> context)
{
    Internal_Log(2, SR::String::FromUtf8(ScriptObjectToString(message)), context);
}

void Debug::LogException(Ref<SR::Exception> exception)
{
    Internal_LogException(exception, nullptr);
}

void Debug::LogException(Ref<SR::Exception> exception, Ref<OrvexEngine::Object> context)
{
    Internal_LogException(exception, context);
}

// Native end of the internal call. The text arrives as a script string because the bound signature
// takes System.String, so it is converted back to UTF-8 here.
static void Debug_Internal_Log(int32_t level, Ref<SR::String> msg, Ref<OrvexEngine::Object> obj)
{
    LogText(level, SR::ToUtf8(msg), obj);
}

static void Debug_Internal_LogException(Ref<SR::Exception> exception, Ref<OrvexEngine::Object> obj)
{
    LogScriptingException(exception.Get(), obj ? obj->GetInstanceID() : 0);
}
// ---- Internal calls, and the script side bound to them --------------------------

ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Debug::Internal_Log", Debug_Internal_Log);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Debug::Internal_LogException", Debug_Internal_LogException);
// The slot's pointer type follows the C++ function, but the signature text is a plain string the
// compiler can't compare with it. A parameter change has to be made in both, and in the wrapper
// below.
static InternalCallSlot<decltype(&Debug_Internal_Log)> gInternalLog(
    "OrvexEngine.Debug::Internal_Log(System.Int32,System.String,OrvexEngine.Object)");
static InternalCallSlot<decltype(&Debug_Internal_LogException)> gInternalLogException(
    "OrvexEngine.Debug::Internal_LogException(System.Exception,OrvexEngine.Object)");

void Debug::Internal_Log(int32_t level, Ref<SR::String> msg, Ref<OrvexEngine::Object> obj)
{
    gInternalLog.Get()(level, msg, obj);
}

void Debug::Internal_LogException(Ref<SR::Exception> exception, Ref<OrvexEngine::Object> obj)
{
    gInternalLogException.Get()(exception, obj);
}
} // namespace OrvexEngine

ORVEX_SCRIPT_CLASS(OrvexEngine::Debug, "OrvexEngine.dll", "OrvexEngine", "Debug")
{
    using OrvexEngine::Debug;
    using OrvexEngine::Ref;
    using Message = Ref<SR::Object>;
    using Context = Ref<OrvexEngine::Object>;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Method<&Debug::Log>("Log");
    // LogWarning, LogError and LogException each have two overloads; the cast picks one, as the
    // bare name would be ambiguous as a template argument.
    c.Method<static_cast<void (*)(Message)>(&Debug::LogWarning)>("LogWarning");
    c.Method<static_cast<void (*)(Message, Context)>(&Debug::LogWarning)>("LogWarning");
    c.Method<static_cast<void (*)(Message)>(&Debug::LogError)>("LogError");
    c.Method<static_cast<void (*)(Message, Context)>(&Debug::LogError)>("LogError");
    c.Method<static_cast<void (*)(Ref<SR::Exception>)>(&Debug::LogException)>("LogException");
    c.Method<static_cast<void (*)(Ref<SR::Exception>, Context)>(&Debug::LogException)>("LogException");
    // Public in C++ but registered as private, so scripts are meant to enter through the overloads
    // above.
    c.Method<&Debug::Internal_Log>("Internal_Log", SR::MethodAttr::Private);
    c.Method<&Debug::Internal_LogException>("Internal_LogException", SR::MethodAttr::Private);
}
