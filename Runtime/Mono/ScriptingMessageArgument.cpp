/*
 * Fits a message's value to the receiver's parameter when comparing classes has not already
 * settled it. The parameter's kind picks the route: numbers are copied or converted into
 * m_Storage, while strings, objects and value types are passed as a pointer to or into the value.
 * Failure returns before m_Args is written. The resulting vector refers to this object or to the
 * value, so both must outlive the call.
 */
#include "Runtime/Mono/ScriptingMessageArgument.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Host/ScriptRuntime/Boxing.h"
#include "Runtime/Mono/ScriptingAPI.h"

namespace
{
using ScriptRuntime::TypeKind;

// Truncation toward zero that stays defined for NaN and out-of-range values.
int32_t TruncateToInt32(double value)
{
    // NaN fails both range comparisons below, so it needs its own test before the cast, which is
    // undefined for it.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The value of the argument converted for a primitive parameter, in storage;
// false when no conversion exists.
bool ConvertPrimitive(int paramKind, int argKind, ScriptingObjectPtr argument, uint64_t& storage)
{
    const void* value = ScriptRuntime::UnboxAddress(argument);
    if (value == nullptr)
        return false;
    // The same kind on both sides needs no conversion, so this also serves kinds the numeric path
    // refuses, such as Byte to Byte.
    if (paramKind == argKind)
    {
        std::memcpy(&storage, value,
                    std::min<size_t>(sizeof storage,
                                     size_t(ScriptingClassGetArrayElementSize(ScriptingObjectGetClass(argument)))));
        return true;
    }
    // A double holds every float and int32 exactly, so going through it loses nothing; only the
    // final step to the parameter's type can round.
    double source;
    if (argKind == int(TypeKind::Single))
        source = *static_cast<const float*>(value);
    else if (argKind == int(TypeKind::Double))
        source = *static_cast<const double*>(value);
    else if (argKind == int(TypeKind::Int32))
        source = *static_cast<const int32_t*>(value);
    else
        return false;

    if (paramKind == int(TypeKind::Double) && argKind != int(TypeKind::Double))
    {
        double d = source;
        std::memcpy(&storage, &d, sizeof d);
        return true;
    }
    if (paramKind == int(TypeKind::Single) && argKind != int(TypeKind::Single))
    {
        // Large integers may round here: Int32 16777217 arrives as 16777216.
        float f = static_cast<float>(source);
        std::memcpy(&storage, &f, sizeof f);
        return true;
    }
    if (paramKind == int(TypeKind::Int32) && argKind != int(TypeKind::Int32))
    {
        // 2.9 becomes 2, -2.9 becomes -2, and 3e9 is clamped to 2147483647.
        int32_t i = TruncateToInt32(source);
        std::memcpy(&storage, &i, sizeof i);
        return true;
    }
    return false;
}
} // namespace

bool ScriptingMessageArgument::MatchOther(const ScriptRuntime::Type& param, ScriptingObjectPtr value)
{
    const int paramKind = int(param.kind);
    ScriptingClassPtr paramClass = param.klass;
    ScriptingClassPtr argClass = ScriptingObjectGetClass(value);
    const int argKind = ScriptingTypeGetKind(ScriptingClassGetType(argClass));

    // This range test relies on the enum keeping the primitive kinds together from Boolean to
    // Double.
    if (paramKind >= int(TypeKind::Boolean) && paramKind <= int(TypeKind::Double))
    {
        if (!ConvertPrimitive(paramKind, argKind, value, m_Storage))
            return false;
        m_Args[0] = &m_Storage;
        return true;
    }
    if (paramKind == int(TypeKind::String))
    {
        if (argKind != int(TypeKind::String))
            return false;
        m_Args[0] = value;
        return true;
    }
    if (paramKind == int(TypeKind::Object))
    {
        m_Args[0] = value;
        return true;
    }
    if (paramKind == int(TypeKind::ValueType))
    {
        // Value types need the identical class, since their bytes are read with the parameter's
        // layout.
        if (argClass != paramClass)
            return false;
        m_Args[0] = ScriptRuntime::UnboxAddress(value);
        return true;
    }
    if (argClass == nullptr || paramClass == nullptr || !ScriptingClassIsSubclassOf(argClass, paramClass))
        return false;
    m_Args[0] = value;
    return true;
}
