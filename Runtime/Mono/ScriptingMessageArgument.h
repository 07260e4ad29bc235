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
        using ScriptRuntime::TypeKind;
        // What messages mostly pass, decided here without a call but the
        // value's class: an object for a System.Object parameter or one of
        // its own class, a number of the parameter's own type (copied, as a
        // converted one is).
        if (param.kind == TypeKind::Object)
        {
            m_Args[0] = value;
            return true;
        }
        if (param.klass == &value->GetClass())
        {
            if (param.kind == TypeKind::Class)
            {
                m_Args[0] = value;
                return true;
            }
            if (param.kind >= TypeKind::Boolean && param.kind <= TypeKind::Double)
            {
                CopyNumber(param.kind,
                           reinterpret_cast<const unsigned char*>(value) + ScriptRuntime::kObjectHeaderSize);
                m_Args[0] = &m_Storage;
                return true;
            }
        }
        return MatchOther(param, value);
    }
    void* const* GetArguments() const { return m_Args; }

private:
    bool MatchOther(const ScriptRuntime::Type& param, ScriptingObjectPtr value);
    // A boxed number's bytes (as many as its type has) into the storage.
    void CopyNumber(ScriptRuntime::TypeKind kind, const unsigned char* data)
    {
        using ScriptRuntime::TypeKind;
        switch (kind)
        {
        case TypeKind::Boolean:
        case TypeKind::SByte:
        case TypeKind::Byte:
            std::memcpy(&m_Storage, data, 1);
            break;
        case TypeKind::Char:
        case TypeKind::Int16:
        case TypeKind::UInt16:
            std::memcpy(&m_Storage, data, 2);
            break;
        case TypeKind::Int32:
        case TypeKind::UInt32:
        case TypeKind::Single:
            std::memcpy(&m_Storage, data, 4);
            break;
        default:
            std::memcpy(&m_Storage, data, 8);
            break;
        }
    }

    uint64_t m_Storage = 0;
    void* m_Args[1] = {};
};
