// Sends the navigation agent on its game object to a point of the NavMesh
// once the level has started. The agent finds its path and walks it by
// itself; nothing else of the walk is scripted.

#include <string>

#include "Samples/Common/Scripts/SampleLog.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/NavMeshAgent.h"

namespace Samples
{
class AgentWalker : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(AgentWalker, OrvexEngine::MonoBehaviour)
public:
    void ScriptConstructor()
    {
        targetX = 0.0f;
        targetY = 0.0f;
        targetZ = 0.0f;
    }

    // Where to walk, in world space.
    float targetX;
    float targetY;
    float targetZ;

    void Start()
    {
        ScriptRuntime::Ref<OrvexEngine::NavMeshAgent> agent = GetComponent<OrvexEngine::NavMeshAgent>();
        const bool sent = agent && agent->SetDestination(OrvexEngine::Vector3(targetX, targetY, targetZ));
        Log(std::string("The agent ") + (sent ? "walks to " : "cannot walk to ") + Number(targetX) + ", " +
            Number(targetY) + ", " + Number(targetZ));
    }
};
} // namespace Samples

ORVEX_SCRIPT_CLASS(Samples::AgentWalker, "Assembly-CSharp.dll", "Samples", "AgentWalker")
{
    using Samples::AgentWalker;
    c.Constructor(&AgentWalker::ScriptConstructor);
    c.Field("targetX", &AgentWalker::targetX);
    c.Field("targetY", &AgentWalker::targetY);
    c.Field("targetZ", &AgentWalker::targetZ);
    c.Method<&AgentWalker::Start>("Start");
}
