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
        return Match(param, MatchOf(param), ScriptingMessageValue(value));
    }
    // The same with the parameter's match kind (MatchOf) and the value's class
    // read beforehand: what messages mostly pass is decided here without a
    // call, an object for a System.Object parameter or one of its own class,
    // a number of the parameter's own type (copied, as a converted one is).
    bool Match(const ScriptRuntime::Type& param, ScriptingMessageMatch match, const ScriptingMessageValue& value)
    {
        switch (match)
        {
        case ScriptingMessageMatch::kAnyObject:
            m_Args[0] = value.object;
            return true;
        case ScriptingMessageMatch::kSameClass:
            if (param.klass != value.klass)
                break;
            m_Args[0] = value.object;
            return true;
        case ScriptingMessageMatch::kCopy1:
            return param.klass == value.klass ? Copy(value.object, 1) : MatchOther(param, value.object);
        case ScriptingMessageMatch::kCopy2:
            return param.klass == value.klass ? Copy(value.object, 2) : MatchOther(param, value.object);
        case ScriptingMessageMatch::kCopy4:
            return param.klass == value.klass ? Copy(value.object, 4) : MatchOther(param, value.object);
        case ScriptingMessageMatch::kCopy8:
            return param.klass == value.klass ? Copy(value.object, 8) : MatchOther(param, value.object);
        case ScriptingMessageMatch::kGeneral:
            break;
        }
        return MatchOther(param, value.object);
    }
    // How a value reaches a parameter of the type, which depends on the type
    // alone: worked out once per parameter (ScriptingResolveCallFor).
    static ScriptingMessageMatch MatchOf(const ScriptRuntime::Type& param)
    {
        using ScriptRuntime::TypeKind;
        switch (param.kind)
        {
        case TypeKind::Object:
            return ScriptingMessageMatch::kAnyObject;
        case TypeKind::Class:
            return ScriptingMessageMatch::kSameClass;
        case TypeKind::Boolean:
        case TypeKind::SByte:
        case TypeKind::Byte:
            return ScriptingMessageMatch::kCopy1;
        case TypeKind::Char:
        case TypeKind::Int16:
        case TypeKind::UInt16:
            return ScriptingMessageMatch::kCopy2;
        case TypeKind::Int32:
        case TypeKind::UInt32:
        case TypeKind::Single:
            return ScriptingMessageMatch::kCopy4;
        case TypeKind::Int64:
        case TypeKind::UInt64:
        case TypeKind::Double:
            return ScriptingMessageMatch::kCopy8;
        default:
            return ScriptingMessageMatch::kGeneral;
        }
    }
    void* const* GetArguments() const { return m_Args; }

private:
    bool MatchOther(const ScriptRuntime::Type& param, ScriptingObjectPtr value);
    // A boxed number's bytes (as many as its type has) into the storage.
    bool Copy(ScriptingObjectPtr boxed, size_t size)
    {
        std::memcpy(&m_Storage, reinterpret_cast<const unsigned char*>(boxed) + ScriptRuntime::kObjectHeaderSize, size);
        m_Args[0] = &m_Storage;
        return true;
    }

    // Left unset until a match writes them: a call reads only what its
    // match wrote (the bytes of the parameter's type).
    uint64_t m_Storage;
    void* m_Args[1];
};
