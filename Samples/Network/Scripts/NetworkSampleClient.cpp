// The client of the network sample: connects to the server on loopback and
// watches the crate of its own scene, which the server's view moves. Once
// the crate stands where the server put it (or the client gives up), it
// prints the end state, disconnects and quits.

#include <string>

#include "Samples/Common/Scripts/SampleLog.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Network.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

namespace Samples
{
class NetworkSampleClient : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(NetworkSampleClient, OrvexEngine::MonoBehaviour)
public:
    void ScriptConstructor()
    {
        port = 0;
        expectedX = 0.0f;
        giveUpAtFrame = 20000;
    }

    int32_t port;
    // Where the server leaves the crate.
    float expectedX;
    int32_t giveUpAtFrame;

    void Start()
    {
        m_Crate = OrvexEngine::GameObject::Find(ScriptRuntime::String::FromUtf8("Crate"));
        const int32_t result = OrvexEngine::Network::Connect(ScriptRuntime::String::FromUtf8("127.0.0.1"), port);
        Log("Sample client connects to port " + std::to_string(port) + ": " + std::to_string(result));
    }

    void Update()
    {
        if (m_Done || !m_Crate)
            return;
        const bool connected = OrvexEngine::Network::get_isClient();
        m_WasConnected = m_WasConnected || connected;
        const OrvexEngine::Vector3 position = m_Crate->get_transform()->get_position();
        const bool arrived = connected && position.x > expectedX - 0.001f && position.x < expectedX + 0.001f;
        if (!arrived && OrvexEngine::Time::get_frameCount() < giveUpAtFrame)
            return;
        m_Done = true;
        PrintEndState(std::string("connected=") + (m_WasConnected ? "yes" : "no") + " crateX=" + Number(position.x) +
                      " crateY=" + Number(position.y));
        OrvexEngine::Network::Disconnect(200);
        OrvexEngine::Application::Quit();
    }

private:
    ScriptRuntime::Ref<OrvexEngine::GameObject> m_Crate;
    bool m_WasConnected = false;
    bool m_Done = false;
};
} // namespace Samples

ORVEX_SCRIPT_CLASS(Samples::NetworkSampleClient, "Assembly-CSharp.dll", "Samples", "NetworkSampleClient")
{
    using Samples::NetworkSampleClient;
    c.Constructor(&NetworkSampleClient::ScriptConstructor);
    c.Field("port", &NetworkSampleClient::port);
    c.Field("expectedX", &NetworkSampleClient::expectedX);
    c.Field("giveUpAtFrame", &NetworkSampleClient::giveUpAtFrame);
    c.Method<&NetworkSampleClient::Start>("Start");
    c.Method<&NetworkSampleClient::Update>("Update");
}
