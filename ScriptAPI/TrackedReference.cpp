/*
 * Registers the TrackedReference script class and compares handles by the native record pointer
 * they hold, with Equals and the hash built on that same pointer.
 */
#include "ScriptAPI/TrackedReference.h"

ORVEX_SCRIPT_CLASS(OrvexEngine::TrackedReference, "OrvexEngine.dll", "OrvexEngine", "TrackedReference")
{
    using OrvexEngine::TrackedReference;
    c.Field("m_Ptr", &TrackedReference::m_Ptr, ScriptRuntime::FieldAttr::Private);
    c.Method<&TrackedReference::op_Equality>("op_Equality");
    c.Method<&TrackedReference::op_Inequality>("op_Inequality");
    c.Method<&TrackedReference::Equals>("Equals");
    c.Method<&TrackedReference::GetHashCode>("GetHashCode");
}

namespace OrvexEngine
{
bool TrackedReference::op_Equality(Ref x, Ref y)
{
    // Settled first, so the branches below can dereference the side that is not null.
    if (!x && !y)
        return true;
    if (!x)
        return y->m_Ptr == nullptr;
    if (!y)
        return x->m_Ptr == nullptr;
    return x->m_Ptr == y->m_Ptr;
}

bool TrackedReference::Equals(ScriptRuntime::Ref<ScriptRuntime::Object> o) const
{
    return op_Equality(ScriptRuntime::As<TrackedReference>(o), Ref(const_cast<TrackedReference*>(this)));
}

int32_t TrackedReference::GetHashCode() const
{
    // Handles holding the same record get the same hash; different records may still collide.
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(m_Ptr));
}
} // namespace OrvexEngine
