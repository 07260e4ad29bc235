#pragma once

// The one value a message sent by name (SendMessage, StartCoroutine with a
// value) passes to its receiver's single parameter: a number converted to the
// parameter's number type, a string to a string, a value of exactly the
// parameter's value type by value, an object to a parameter of its class or
// one of its bases. It points into itself: neither copied nor moved.

#include <cstdint>
#include <cstring>

#include "Host/ScriptRuntime/Class.h"
#include "Runtime/Mono/Facade/ScriptingTypes.h"

class ScriptingMessageArgument
{
public:
    ScriptingMessageArgument() = default;
    ScriptingMessageArgument(const ScriptingMessageArgument&) = delete;
    ScriptingMessageArgument& operator=(const ScriptingMessageArgument&) = delete;

    // Sets the argument vector for a parameter of the type from the value
    // (not null); false when the value fits none of the ways above.
    bool Match(const ScriptRuntime::Type& param, ScriptingObjectPtr value)
    {
        const ScriptingMessageFit fit = FitOf(param);
        if (&value->GetClass() != fit.klass && !fit.anyObject)
            return MatchOther(param, value);
        m_Args[0] = fit.argument == 0 ? static_cast<void*>(value)
                                      : reinterpret_cast<char*>(value) + ScriptRuntime::kObjectHeaderSize;
        return true;
    }
    // The argument vector passing the value (not null) to a parameter of the
    // type, whose fit (FitOf) and the value's class and vectors were worked
    // out beforehand: what messages mostly pass is the value's own vector,
    // decided by one comparison; else this argument's, after the general
    // match. Null when the value fits none of the ways above.
    void* const* Match(const ScriptRuntime::Type& param, const ScriptingMessageFit& fit,
                       const ScriptingMessageValue& value)
    {
        if (value.klass == fit.klass) [[likely]]
            return &value.arguments[fit.argument];
        if (fit.anyObject)
            return &value.arguments[0];
        return MatchOther(param, value.object) ? m_Args : nullptr;
    }
    // Match for a resolved call's first parameter, read only when the value
    // is not of the class the fit names.
    void* const* Match(const ScriptingResolvedCall& resolved, const ScriptingMessageValue& value)
    {
        const ScriptingMessageFit& fit = resolved.firstParamFit;
        if (value.klass == fit.klass) [[likely]]
            return &value.arguments[fit.argument];
        if (fit.anyObject)
            return &value.arguments[0];
        return MatchOther(*resolved.firstParam, value.object) ? m_Args : nullptr;
    }
    // How a value reaches a parameter of the type, which depends on the type
    // alone: worked out once per parameter (ScriptingResolveCallFor).
    static ScriptingMessageFit FitOf(const ScriptRuntime::Type& param)
    {
        using ScriptRuntime::TypeKind;
        switch (param.kind)
        {
        case TypeKind::Object:
            return {nullptr, true, 0};
        case TypeKind::String:
        case TypeKind::Class:
            return {param.klass, false, 0};
        case TypeKind::Boolean:
        case TypeKind::Char:
        case TypeKind::SByte:
        case TypeKind::Byte:
        case TypeKind::Int16:
        case TypeKind::UInt16:
        case TypeKind::Int32:
        case TypeKind::UInt32:
        case TypeKind::Int64:
        case TypeKind::UInt64:
        case TypeKind::Single:
        case TypeKind::Double:
            return Number(param);
        default:
            return {};
        }
    }
    void* const* GetArguments() const { return m_Args; }

private:
    // A number of the parameter's own type taken by value: its boxed bytes as
    // they are. One taken by reference writes to what it is given: the
    // general match gives it a copy.
    static ScriptingMessageFit Number(const ScriptRuntime::Type& param)
    {
        return param.byRef ? ScriptingMessageFit() : ScriptingMessageFit{param.klass, false, 1};
    }
    bool MatchOther(const ScriptRuntime::Type& param, ScriptingObjectPtr value);

    // Left unset until a match writes them: a call reads only what its
    // match wrote (the bytes of the parameter's type).
    uint64_t m_Storage;
    void* m_Args[1];
};
