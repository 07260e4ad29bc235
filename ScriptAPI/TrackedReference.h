#pragma once

// OrvexEngine.TrackedReference: the base of script handles to native records
// that are not engine objects (animation states). Two handles are equal when
// they hold the same record; a handle without a record equals null.

#include <cstdint>

#include "Host/ScriptRuntime/ScriptRuntime.h"

namespace OrvexEngine
{
class TrackedReference : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(TrackedReference, ScriptRuntime::Object)
public:
    using Ref = ScriptRuntime::Ref<TrackedReference>;
    static bool op_Equality(Ref x, Ref y);
    static bool op_Inequality(Ref x, Ref y) { return !op_Equality(x, y); }
    // Anything that is not a TrackedReference counts as null.
    bool Equals(ScriptRuntime::Ref<ScriptRuntime::Object> o) const;
    // The record's address, cut to 32 bits.
    int32_t GetHashCode() const;

    void* m_Ptr;
};
} // namespace OrvexEngine
