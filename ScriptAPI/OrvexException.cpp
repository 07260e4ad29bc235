/*
 * Builds the engine's script exception for its three constructor forms, the fullest one on top of
 * the message form.
 */
#include "ScriptAPI/OrvexException.h"

namespace SR = ScriptRuntime;

namespace OrvexEngine
{
SR::Ref<OrvexException> NewOrvexException()
{
    return SR::CreateException<OrvexException>(kOrvexExceptionDefaultMessage);
}

SR::Ref<OrvexException> NewOrvexException(SR::Ref<SR::String> message)
{
    // Created with an empty text first, because the script string is then stored directly as the
    // message.
    SR::Ref<OrvexException> exception = SR::CreateException<OrvexException>("");
    exception->_message = message;
    return exception;
}

SR::Ref<OrvexException> NewOrvexException(SR::Ref<SR::String> message, SR::Ref<SR::Exception> innerException)
{
    SR::Ref<OrvexException> exception = NewOrvexException(std::move(message));
    exception->_innerException = std::move(innerException);
    return exception;
}
} // namespace OrvexEngine
