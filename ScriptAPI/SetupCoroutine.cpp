/*
 * Calls a script method by name with zero or one argument and returns its result. Both entry
 * points pick a class and a search option and then share InvokeByName, which finds the method,
 * checks the argument against its parameter, invokes it and raises any failure as a script
 * exception.
 */
#include "ScriptAPI/SetupCoroutine.h"

#include <string>

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::SetupCoroutine, "OrvexEngine.dll", "OrvexEngine", "SetupCoroutine")
{
    using OrvexEngine::SetupCoroutine;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&SetupCoroutine::InvokeMember>("InvokeMember");
    c.Method<&SetupCoroutine::InvokeStatic>("InvokeStatic");
}

namespace OrvexEngine
{
namespace
{
// Reflection's binding of one method by name: with an argument, the method of
// that name with one parameter the argument fits; without, the one without
// parameters.
SR::Ref<SR::Object> InvokeByName(const SR::Class& klass, SR::Object* target, const SR::Ref<SR::String>& name,
                                 const SR::Ref<SR::Object>& variable, int options)
{
    const std::string methodName = SR::ToUtf8(SR::CheckNotNull(name.Get()));
    // A null variable means "no argument", so a one-parameter method cannot be called with null
    // this way: the search then looks for a method without parameters.
    const int paramCount = variable ? 1 : 0;
    const SR::Method* method = klass.FindMethod(methodName, paramCount, options);
    if (method == nullptr)
    {
        const SR::Class* missing = SR::Registry::FindClass("System", "MissingMethodException");
        const std::string message = "Method '" + klass.GetFullName() + "." + methodName + "' not found.";
        // If the exception class itself cannot be found, the same message goes out as an argument
        // exception.
        if (missing != nullptr)
            SR::RaiseException(*missing, message);
        SR::RaiseArgumentException(message);
    }
    void* args[1] = {nullptr};
    if (variable)
    {
        const SR::Type* param = method->GetParamType(0);
        const SR::Class* paramClass = param != nullptr ? param->klass : nullptr;
        const SR::Class& argClass = variable->GetClass();
        // A value type must match exactly, as nothing is converted here: a boxed Int32 does not
        // fit an Int64 parameter. A reference type also accepts subclasses. A parameter without a
        // known class is let through.
        const bool fits = paramClass == nullptr ||
                          (paramClass->IsValueType() ? &argClass == paramClass : argClass.IsSubclassOf(*paramClass));
        if (!fits)
            SR::RaiseArgumentException("Object of type '" + argClass.GetFullName() + "' cannot be converted to type '" +
                                       paramClass->GetFullName() + "'.");
        // The invocation takes value types as the address of the data inside the box, and
        // reference types as the object pointer itself.
        args[0] = paramClass != nullptr && paramClass->IsValueType() ? SR::UnboxAddress(variable.Get())
                                                                     : static_cast<void*>(variable.Get());
    }
    SR::Ref<SR::Exception> exception;
    SR::Ref<SR::Object> result = SR::Invoke(*method, target, args, &exception);
    // An exception thrown by the called method is caught in this variable first and then raised
    // again for the caller.
    if (exception)
        SR::Throw(exception);
    return result;
}
} // namespace

SR::Ref<SR::Object> SetupCoroutine::InvokeMember(ObjectRef behaviour, SR::Ref<SR::String> name, ObjectRef variable)
{
    // Must come before the next line, which reads the class from the object.
    SR::CheckNotNull(behaviour.Get());
    return InvokeByName(behaviour->GetClass(), behaviour.Get(), name, variable, SR::SearchOptions::InstanceOnly);
}

SR::Ref<SR::Object> SetupCoroutine::InvokeStatic(SR::Ref<SR::TypeObject> klass, SR::Ref<SR::String> name,
                                                 ObjectRef variable)
{
    const SR::Class* target = SR::Class::FromTypeObject(SR::CheckNotNull(klass.Get()));
    SR::CheckNotNull(target);
    return InvokeByName(*target, nullptr, name, variable, SR::SearchOptions::StaticOnly);
}
} // namespace OrvexEngine
