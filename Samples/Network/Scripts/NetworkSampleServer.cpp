// The server of the network sample: listens on a port, says which, and moves
// the crate its scene's network view observes from one side to the other.
// The view sends the crate's transform to every client by itself.

#include <string>

#include "Samples/Common/Scripts/SampleLog.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Network.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

namespace Samples
{
class NetworkSampleServer : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(NetworkSampleServer, OrvexEngine::MonoBehaviour)
public:
    void ScriptConstructor()
    {
        port = 0;
        fromX = -2.0f;
        toX = 2.0f;
        moveFrames = 60;
    }

    // 0: any free port (the sample's check reads which from the log).
    int32_t port;
    float fromX;
    float toX;
    int32_t moveFrames;

    void Start()
    {
        if (OrvexEngine::Network::InitializeServer(4, port, false) != 0)
        {
            Log("Sample server cannot listen on port " + std::to_string(port));
            return;
        }
        Log("Sample server listening on port " + std::to_string(OrvexEngine::Network::get_listenPort()));
        m_Crate = OrvexEngine::GameObject::Find(ScriptRuntime::String::FromUtf8("Crate"));
    }

    void Update()
    {
        if (!m_Crate)
            return;
        const int32_t frame = OrvexEngine::Time::get_frameCount();
        const float t = frame >= moveFrames ? 1.0f : float(frame) / float(moveFrames);
        ScriptRuntime::Ref<OrvexEngine::Transform> transform = m_Crate->get_transform();
        OrvexEngine::Vector3 position = transform->get_position();
        position.x = fromX + (toX - fromX) * t;
        transform->set_position(position);
    }

private:
    ScriptRuntime::Ref<OrvexEngine::GameObject> m_Crate;
};
} // namespace Samples

ORVEX_SCRIPT_CLASS(Samples::NetworkSampleServer, "Assembly-CSharp.dll", "Samples", "NetworkSampleServer")
{
    using Samples::NetworkSampleServer;
    c.Constructor(&NetworkSampleServer::ScriptConstructor);
    c.Field("port", &NetworkSampleServer::port);
    c.Field("fromX", &NetworkSampleServer::fromX);
    c.Field("toX", &NetworkSampleServer::toX);
    c.Field("moveFrames", &NetworkSampleServer::moveFrames);
    c.Method<&NetworkSampleServer::Start>("Start");
    c.Method<&NetworkSampleServer::Update>("Update");
}
