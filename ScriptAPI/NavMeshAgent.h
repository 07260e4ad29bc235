#pragma once

// OrvexEngine.NavMeshAgent: what a script asks of a navigation agent, the
// point it walks to. Everything else of the agent comes from its data.

#include "ScriptAPI/MathTypes.h"
#include "ScriptAPI/MonoBehaviour.h"

namespace OrvexEngine
{
class NavMeshAgent final : public Behaviour
{
    ORVEX_SCRIPT_OBJECT(NavMeshAgent, Behaviour)
public:
    // False (with the agent's error logged) when the agent is not on a NavMesh.
    bool SetDestination(Vector3 target) { return INTERNAL_CALL_SetDestination(target); }
    bool INTERNAL_CALL_SetDestination(Vector3& target);
};
} // namespace OrvexEngine
