#pragma once

// The values a coroutine yields to choose its wait: WaitForSeconds,
// WaitForFixedUpdate, WaitForEndOfFrame, another Coroutine (the handle
// StartCoroutine returns) and an AsyncOperation. Null waits one frame.

#include "ScriptAPI/Object.h"

namespace OrvexEngine
{
class YieldInstruction : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(YieldInstruction, ScriptRuntime::Object)
};

class WaitForSeconds final : public YieldInstruction
{
    ORVEX_SCRIPT_OBJECT(WaitForSeconds, YieldInstruction)
public:
    float m_Seconds;
    void Construct(float seconds) { m_Seconds = seconds; }
    static Ref<WaitForSeconds> New(float seconds);
};

class WaitForFixedUpdate final : public YieldInstruction
{
    ORVEX_SCRIPT_OBJECT(WaitForFixedUpdate, YieldInstruction)
public:
    static Ref<WaitForFixedUpdate> New() { return ScriptRuntime::New<WaitForFixedUpdate>(); }
};

class WaitForEndOfFrame final : public YieldInstruction
{
    ORVEX_SCRIPT_OBJECT(WaitForEndOfFrame, YieldInstruction)
public:
    static Ref<WaitForEndOfFrame> New() { return ScriptRuntime::New<WaitForEndOfFrame>(); }
};

// The handle of a started coroutine; yielding it waits until that coroutine ends.
class Coroutine final : public YieldInstruction
{
    ORVEX_SCRIPT_OBJECT(Coroutine, YieldInstruction)
public:
    // Hands the engine record back when the handle goes away.
    ~Coroutine() override;
    // The finaliser's call: the engine keeps the record while it still runs it.
    void ReleaseCoroutine();
    void* m_Ptr; // the engine's coroutine record
};
} // namespace OrvexEngine
