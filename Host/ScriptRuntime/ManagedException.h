#pragma once
// Managed exceptions. A managed exception travels through C++ code as a ScriptException
// (a C++ exception carrying the managed exception object); the reflective invocation
// catches it and hands the object back to its caller. The stack trace text is taken
// from the calling thread's record of invoked script methods when the exception is made.

#include "Host/ScriptRuntime/ClassRegistration.h"
#include "Host/ScriptRuntime/ManagedString.h"

#include <exception>
#include <string>
#include <string_view>

namespace ScriptRuntime
{
inline constexpr const char* kCoreLibraryName = "mscorlib.dll";
inline constexpr const char* kEngineModuleName = "OrvexEngine.dll";

class Exception : public Object
{
    ORVEX_SCRIPT_OBJECT(Exception, Object)
public:
    Ref<String> _message;
    Ref<String> _stackTraceString;
    Ref<Exception> _innerException;
    int32_t _HResult; // the result code; set when the exception is made

    std::string GetMessage() const { return ToUtf8(_message); }
    std::string GetStackTrace() const { return ToUtf8(_stackTraceString); }
};

class SystemException : public Exception
{
    ORVEX_SCRIPT_OBJECT(SystemException, Exception)
};
class NullReferenceException : public SystemException
{
    ORVEX_SCRIPT_OBJECT(NullReferenceException, SystemException)
};
class IndexOutOfRangeException : public SystemException
{
    ORVEX_SCRIPT_OBJECT(IndexOutOfRangeException, SystemException)
};
class InvalidCastException : public SystemException
{
    ORVEX_SCRIPT_OBJECT(InvalidCastException, SystemException)
};
class ArgumentException : public SystemException
{
    ORVEX_SCRIPT_OBJECT(ArgumentException, SystemException)
};
class InvalidOperationException : public SystemException
{
    ORVEX_SCRIPT_OBJECT(InvalidOperationException, SystemException)
};
class NotSupportedException : public SystemException
{
    ORVEX_SCRIPT_OBJECT(NotSupportedException, SystemException)
};
class FormatException : public SystemException
{
    ORVEX_SCRIPT_OBJECT(FormatException, SystemException)
};
class SecurityException : public SystemException // System.Security
{
    ORVEX_SCRIPT_OBJECT(SecurityException, SystemException)
};
class OrvexException : public Exception // OrvexEngine, in the engine module
{
    ORVEX_SCRIPT_OBJECT(OrvexException, Exception)
public:
    static inline int32_t Result = int32_t(0x80004003u); // the result code of every engine exception
    Ref<String> orvexStackTrace;
};

// The result code of exceptions that do not set their own.
inline constexpr int32_t kExceptionResultCode = int32_t(0x80131500u);

// The C++ exception that carries a managed exception through native frames.
class ScriptException : public std::exception
{
public:
    explicit ScriptException(Ref<Exception> exception);
    const Ref<Exception>& GetException() const { return m_Exception; }
    const char* what() const noexcept override { return m_What.c_str(); }

private:
    Ref<Exception> m_Exception;
    std::string m_What;
};

// A new exception of the class (which must derive from System.Exception, else null)
// with the message and the current script stack trace.
Ref<Exception> CreateException(const Class& exceptionClass, std::string_view message);
template <class E>
Ref<E> CreateException(std::string_view message)
{
    return Ref<E>::Adopt(static_cast<E*>(CreateException(E::StaticClass(), message).Detach()));
}

[[noreturn]] void Throw(Ref<Exception> exception);
// Raises an exception of the class; a class that is not an exception class raises
// InvalidCastException instead.
[[noreturn]] void RaiseException(const Class& exceptionClass, std::string_view message);
[[noreturn]] void RaiseNullReferenceException(std::string_view message = {});
[[noreturn]] void RaiseIndexOutOfRangeException(
    std::string_view message = "Index was outside the bounds of the array.");
[[noreturn]] void RaiseInvalidCastException(std::string_view message);
[[noreturn]] void RaiseArgumentException(std::string_view message);
[[noreturn]] void RaiseSecurityException(std::string_view message);
[[noreturn]] void RaiseOrvexException(std::string_view message);

// Returns the object; a null object raises NullReferenceException with the text "(null)".
template <class T>
T* CheckNotNull(T* object)
{
    if (!object)
        RaiseNullReferenceException("(null)");
    return object;
}

// Casts: Cast raises InvalidCastException when the object is not an instance of T;
// As gives null then. A null object gives null for both.
template <class T>
Ref<T> As(const Ref<Object>& object)
{
    if (object && object->IsInstanceOf(ClassOf<T>()))
        return Ref<T>(static_cast<T*>(object.Get()));
    return nullptr;
}
template <class T>
Ref<T> Cast(const Ref<Object>& object)
{
    if (object && !object->IsInstanceOf(ClassOf<T>()))
        Detail::ThrowInvalidCast(object.Get(), ClassOf<T>());
    return Ref<T>(static_cast<T*>(object.Get()));
}

// The current thread's script stack trace, innermost frame first, one line per frame.
std::string CurrentStackTrace();

} // namespace ScriptRuntime
