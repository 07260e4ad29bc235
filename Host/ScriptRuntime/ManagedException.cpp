/*
 * Makes managed exception objects and throws them through native frames inside a ScriptException.
 * The Raise functions all go through CreateException, which fills in message, stack trace and
 * result code, and then Throw, which wraps the object. The trace is taken at creation, not at the
 * throw, so an exception made early and thrown later still shows where it was made. The
 * registrations at the top give each class its name, module and fields.
 */
#include "Host/ScriptRuntime/ManagedException.h"

#include "Host/ScriptRuntime/Internal/ThreadState.h"
#include "Host/ScriptRuntime/Invocation.h"

namespace ScriptRuntime
{
ORVEX_SCRIPT_CLASS(Exception, kCoreLibraryName, "System", "Exception")
{
    c.Attributes(ClassAttr::Serializable);
    c.Field("_message", &Exception::_message, FieldAttr::Private);
    c.Field("_stackTraceString", &Exception::_stackTraceString, FieldAttr::Private);
    c.Field("_innerException", &Exception::_innerException, FieldAttr::Private);
    c.Field("_HResult", &Exception::_HResult, FieldAttr::Private);
}
ORVEX_SCRIPT_CLASS(SystemException, kCoreLibraryName, "System", "SystemException") {}
ORVEX_SCRIPT_CLASS(NullReferenceException, kCoreLibraryName, "System", "NullReferenceException") {}
ORVEX_SCRIPT_CLASS(IndexOutOfRangeException, kCoreLibraryName, "System", "IndexOutOfRangeException") {}
ORVEX_SCRIPT_CLASS(InvalidCastException, kCoreLibraryName, "System", "InvalidCastException") {}
ORVEX_SCRIPT_CLASS(ArgumentException, kCoreLibraryName, "System", "ArgumentException") {}
ORVEX_SCRIPT_CLASS(InvalidOperationException, kCoreLibraryName, "System", "InvalidOperationException") {}
ORVEX_SCRIPT_CLASS(NotSupportedException, kCoreLibraryName, "System", "NotSupportedException") {}
ORVEX_SCRIPT_CLASS(FormatException, kCoreLibraryName, "System", "FormatException") {}
ORVEX_SCRIPT_CLASS(SecurityException, kCoreLibraryName, "System.Security", "SecurityException") {}
ORVEX_SCRIPT_CLASS(OrvexException, kEngineModuleName, "OrvexEngine", "OrvexException")
{
    c.StaticField("Result", &OrvexException::Result, FieldAttr::Private);
    c.Field("orvexStackTrace", &OrvexException::orvexStackTrace, FieldAttr::Private);
}

// Builds the what() text up front, because what() is noexcept and returns a pointer that must live
// as long as this object. The body reads m_Exception since the parameter has been moved from. A
// null exception leaves the text empty.
ScriptException::ScriptException(Ref<Exception> exception)
    : m_Exception(std::move(exception))
{
    if (m_Exception)
        m_What = m_Exception->GetClass().GetFullName() + ": " + m_Exception->GetMessage();
}

// Follows the thread's frame links from the innermost call outwards. The declaring class is
// written with its full name and parameters with their short class names, so method M of class C
// taking Int32 and String gives "C:M (Int32,String)" and a newline. With no script method running
// the result is empty.
std::string CurrentStackTrace()
{
    const ThreadRecord& record = Detail::CurrentThreadRecord();
    std::string trace;
    // The thread's base link names no method.
    for (const FrameLink* frame = record.innermost; frame != nullptr && frame->method != nullptr; frame = frame->outer)
    {
        const Method& method = *frame->method;
        trace += method.GetDeclaringClass().GetFullName();
        trace += ':';
        trace += method.GetName();
        trace += " (";
        for (size_t i = 0; i < method.GetParamCount(); ++i)
        {
            if (i)
                trace += ',';
            trace += method.GetParamType(i)->GetClass().GetName();
        }
        trace += ")\n";
    }
    return trace;
}

Ref<Exception> CreateException(const Class& exceptionClass, std::string_view message)
{
    // Must come before the static_cast below, which does no check of its own.
    if (!exceptionClass.IsSubclassOf(Exception::StaticClass()))
        return nullptr;
    Ref<Object> object = New(exceptionClass);
    if (!object)
        return nullptr;
    Ref<Exception> exception(static_cast<Exception*>(object.Get()));
    exception->_message = String::FromUtf8(message);
    exception->_stackTraceString = String::FromUtf8(CurrentStackTrace());
    // Result is a writable static read at this moment, so a changed value reaches only engine
    // exceptions made afterwards.
    exception->_HResult =
        exceptionClass.IsSubclassOf(OrvexException::StaticClass()) ? OrvexException::Result : kExceptionResultCode;
    return exception;
}

void Throw(Ref<Exception> exception)
{
    // Throwing null turns into a NullReferenceException, so the ScriptException carries an object
    // for its catcher to hand on.
    if (!exception)
        exception = CreateException<NullReferenceException>("");
    throw ScriptException(std::move(exception));
}

void RaiseException(const Class& exceptionClass, std::string_view message)
{
    Ref<Exception> exception = CreateException(exceptionClass, message);
    // Null here means the class was refused or gave no object. The replacement names the class
    // that was asked for.
    if (!exception)
        exception = CreateException<InvalidCastException>(exceptionClass.GetFullName() + " is not an exception class.");
    Throw(std::move(exception));
}

// This and the helpers below pass the result on untested, since Throw deals with null.
void RaiseNullReferenceException(std::string_view message)
{
    Throw(CreateException<NullReferenceException>(message));
}
void RaiseIndexOutOfRangeException(std::string_view message)
{
    Throw(CreateException<IndexOutOfRangeException>(message));
}
void RaiseInvalidCastException(std::string_view message)
{
    Throw(CreateException<InvalidCastException>(message));
}
void RaiseArgumentException(std::string_view message)
{
    Throw(CreateException<ArgumentException>(message));
}
void RaiseSecurityException(std::string_view message)
{
    Throw(CreateException<SecurityException>(message));
}
void RaiseOrvexException(std::string_view message)
{
    Throw(CreateException<OrvexException>(message));
}

namespace Detail
{
void ThrowNullReference()
{
    RaiseNullReferenceException("Object reference not set to an instance of an object");
}
// ManagedArray.h declares this function itself, so its inline element access can raise without
// including the exception header. The message is the default argument of
// RaiseIndexOutOfRangeException.
void ThrowIndexOutOfRange()
{
    RaiseIndexOutOfRangeException();
}
// The object must not be null, as its class is read for the message. SetRef and Cast call this
// only after testing for that.
void ThrowInvalidCast(const Object* object, const Class& target)
{
    RaiseInvalidCastException("Cannot cast from source type '" + object->GetClass().GetFullName() +
                              "' to destination type '" + target.GetFullName() + "'.");
}
} // namespace Detail

} // namespace ScriptRuntime
