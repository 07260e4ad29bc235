#pragma once

// OrvexEngineInternal.GenericStack: a last-in first-out stack of objects for
// the script API's own bookkeeping. The core library here has no
// System.Collections.Stack to derive from, so the stack's usual members live
// on this class; the items sit in a managed array so the collector sees them.

#include <cstdint>

#include "Host/ScriptRuntime/ScriptRuntime.h"

namespace OrvexEngineInternal
{
class GenericStack final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(GenericStack, ScriptRuntime::Object)
public:
    int32_t get_Count() const { return _size; }
    void Push(ScriptRuntime::Ref<ScriptRuntime::Object> item);
    // An empty stack raises InvalidOperationException "Stack empty.".
    ScriptRuntime::Ref<ScriptRuntime::Object> Pop();
    ScriptRuntime::Ref<ScriptRuntime::Object> Peek() const;
    void Clear();

    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<ScriptRuntime::Object>> _array;
    int32_t _size;
};
} // namespace OrvexEngineInternal
