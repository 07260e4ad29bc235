#pragma once

// Script classes the invocation benchmarks call, declared here so that a second
// override of their virtuals can live in another file: the direct-call
// baselines then make a real virtual call instead of one the compiler folds.

#include <cstdint>

#include "Host/ScriptRuntime/ScriptRuntime.h"

namespace BenchTargets
{
class InvocationTarget : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(InvocationTarget, ScriptRuntime::Object)
public:
    int32_t counter;
    ScriptRuntime::Ref<ScriptRuntime::Object> next;
    virtual void Update();
    virtual int32_t Add(int32_t a, int32_t b);
    // A Start whose result the caller reads (the enumerator of a coroutine
    // Start; here `next`, null), and a message receiver taking a value.
    virtual ScriptRuntime::Ref<ScriptRuntime::Object> Start();
    virtual void OnMessage(int32_t value);
};

class BenchBehaviour : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(BenchBehaviour, ScriptRuntime::Object)
public:
    int32_t counter;
    ScriptRuntime::Ref<BenchBehaviour> next;
    virtual void Update();
    virtual int32_t Add(int32_t a, int32_t b);
};

} // namespace BenchTargets
