#include "ScriptAPI/YieldInstructions.h"

#include "Runtime/Mono/Coroutine.h"

ORVEX_SCRIPT_CLASS(OrvexEngine::YieldInstruction, "OrvexEngine.dll", "OrvexEngine", "YieldInstruction") {}

ORVEX_SCRIPT_CLASS(OrvexEngine::WaitForSeconds, "OrvexEngine.dll", "OrvexEngine", "WaitForSeconds")
{
    c.Attributes(ScriptRuntime::ClassAttr::Sealed);
    c.Field("m_Seconds", &OrvexEngine::WaitForSeconds::m_Seconds, ScriptRuntime::FieldAttr::Private);
    c.Method(".ctor", &OrvexEngine::WaitForSeconds::Construct);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::WaitForFixedUpdate, "OrvexEngine.dll", "OrvexEngine", "WaitForFixedUpdate")
{
    c.Attributes(ScriptRuntime::ClassAttr::Sealed);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::WaitForEndOfFrame, "OrvexEngine.dll", "OrvexEngine", "WaitForEndOfFrame")
{
    c.Attributes(ScriptRuntime::ClassAttr::Sealed);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Coroutine, "OrvexEngine.dll", "OrvexEngine", "Coroutine")
{
    c.Attributes(ScriptRuntime::ClassAttr::Sealed);
    c.Field("m_Ptr", &OrvexEngine::Coroutine::m_Ptr, ScriptRuntime::FieldAttr::Private);
}

namespace OrvexEngine
{
Ref<WaitForSeconds> WaitForSeconds::New(float seconds)
{
    Ref<WaitForSeconds> wait = ScriptRuntime::New<WaitForSeconds>();
    wait->Construct(seconds);
    return wait;
}

Coroutine::~Coroutine()
{
    ::Coroutine::CleanupCoroutine(m_Ptr);
}
} // namespace OrvexEngine
