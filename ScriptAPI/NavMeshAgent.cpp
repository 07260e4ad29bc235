/*
 * Sends a script's destination to the native navigation agent. The inline SetDestination in the
 * header calls INTERNAL_CALL_SetDestination, which passes the vector by address through the slot.
 */
#include "ScriptAPI/NavMeshAgent.h"

#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingNativeObject.h"
#include "Runtime/NavMesh/NavMeshAgent.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::NavMeshAgent, "OrvexEngine.dll", "OrvexEngine", "NavMeshAgent")
{
    using OrvexEngine::NavMeshAgent;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&NavMeshAgent::SetDestination>("SetDestination");
    c.Method<&NavMeshAgent::INTERNAL_CALL_SetDestination>("INTERNAL_CALL_SetDestination", SR::MethodAttr::Private);
}

namespace OrvexEngine
{
namespace NavMeshAgentApiCpp
{
bool NavMeshAgent_INTERNAL_CALL_SetDestination(NavMeshAgent* self, const Vector3* target)
{
    // Checks the native object's class and throws on a mismatch, which makes the static_cast
    // valid.
    auto& agent = *static_cast<::NavMeshAgent*>(GetNativeObjectOfClassOrThrow(self, ClassID(NavMeshAgent)));
    // Copies the script vector into the engine's type; the caller's vector is left unchanged.
    return agent.SetDestination(Vector3f(target->x, target->y, target->z));
}

ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.NavMeshAgent::INTERNAL_CALL_SetDestination",
                           NavMeshAgent_INTERNAL_CALL_SetDestination);

// The trailing & in the name marks the by-reference parameter and must stay in step with the
// pointer.
InternalCallSlot<decltype(&NavMeshAgent_INTERNAL_CALL_SetDestination)> gSetDestination(
    "OrvexEngine.NavMeshAgent::INTERNAL_CALL_SetDestination(OrvexEngine.Vector3&)");
} // namespace NavMeshAgentApiCpp

bool NavMeshAgent::INTERNAL_CALL_SetDestination(Vector3& target)
{
    return NavMeshAgentApiCpp::gSetDestination.Get()(this, &target);
}
} // namespace OrvexEngine
