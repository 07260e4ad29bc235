/*
 * Makes the yield types known to the script runtime and gives a coroutine handle its way back to
 * the engine. The wait types carry no behaviour here; they are only sealed classes, one of them
 * with a duration. A Coroutine handle gives its record back through an internal call, either from
 * ReleaseCoroutine or from its destructor.
 */
#include "ScriptAPI/YieldInstructions.h"

#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/InternalCallSlot.h"

ORVEX_SCRIPT_CLASS(OrvexEngine::YieldInstruction, "OrvexEngine.dll", "OrvexEngine", "YieldInstruction") {}

ORVEX_SCRIPT_CLASS(OrvexEngine::WaitForSeconds, "OrvexEngine.dll", "OrvexEngine", "WaitForSeconds")
{
    c.Attributes(ScriptRuntime::ClassAttr::Sealed);
    c.Field("m_Seconds", &OrvexEngine::WaitForSeconds::m_Seconds, ScriptRuntime::FieldAttr::Private);
    c.Method<&OrvexEngine::WaitForSeconds::Construct>(".ctor");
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
    c.Method<&OrvexEngine::Coroutine::ReleaseCoroutine>("ReleaseCoroutine", ScriptRuntime::MethodAttr::Private);
}

namespace OrvexEngine
{
Ref<WaitForSeconds> WaitForSeconds::New(float seconds)
{
    Ref<WaitForSeconds> wait = ScriptRuntime::New<WaitForSeconds>();
    // Construct is the registered ".ctor"; without this call nothing here would give m_Seconds its
    // value.
    wait->Construct(seconds);
    return wait;
}

namespace
{
// The leading :: matters: inside OrvexEngine a plain Coroutine is the script handle, while
// ::Coroutine is the engine's own class.
void Coroutine_ReleaseCoroutine(Coroutine* self)
{
    ::Coroutine::CleanupCoroutine(self->m_Ptr);
}
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Coroutine::ReleaseCoroutine", Coroutine_ReleaseCoroutine);
InternalCallSlot<decltype(&Coroutine_ReleaseCoroutine)> gReleaseCoroutine("OrvexEngine.Coroutine::ReleaseCoroutine()");
} // namespace

void Coroutine::ReleaseCoroutine()
{
    // Passes the handle, not the record; the bound function takes m_Ptr out of it.
    gReleaseCoroutine.Get()(this);
}

Coroutine::~Coroutine()
{
    // A handle the engine never started has nothing to give back.
    // A finaliser must not throw: without the binding the record goes back directly.
    if (m_Ptr == nullptr)
        return;
    if (auto release = gReleaseCoroutine.TryGet())
        release(this);
    else
        ::Coroutine::CleanupCoroutine(m_Ptr);
}
} // namespace OrvexEngine
