/*
 * Runs a connection test over a peer of its own. Start records the phase and opens the connection,
 * the accepted packet makes Update call StartTest, and the tester's answer, a failure or a timeout
 * ends the test through Finish. Update has to be called again and again, because packets are
 * received and the time limit is checked there. The phase doubles as the running flag, while the
 * result outlives the test, so an idle Update still answers it.
 */
#include "Runtime/Network/ConnectionTester.h"

#include "Host/RakNet/BitStream.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Network/NetworkManager.h"

ConnectionTester::ConnectionTester(const RakNet::SystemAddress& tester, NetworkManager& manager,
                                   std::function<double()> clock)
    : m_Manager(manager),
      m_Clock(std::move(clock)),
      m_Peer(std::make_unique<RakNet::RakPeer>()),
      m_Address(tester)
{
}

ConnectionTester::~ConnectionTester()
{
    Destroy();
}

bool ConnectionTester::Start(int phase)
{
    m_Phase = phase;
    // Reset before connecting, so a caller cannot take the previous test's answer for this one.
    m_Result = kUndetermined;
    m_StartTime = m_Clock();
    const std::string host = m_Address.ToString(false);
    // A peer still active from an earlier test is reused without a second Startup. If either step
    // fails, the test ends at once with kError.
    if ((!m_Peer->IsActive() && !m_Peer->Startup(0, 0)) || !m_Peer->Connect(host.c_str(), m_Address.port, nullptr, 0))
    {
        Finish(kError);
        return false;
    }
    return true;
}

void ConnectionTester::Finish(int result)
{
    m_Result = result;
    // Going back to kIdle is what stops Update from receiving packets and from timing out.
    m_Phase = kIdle;
}

void ConnectionTester::StartTest()
{
    // The detection client's answer comes back to Update as ID_NAT_TYPE_DETECTION_RESULT; another
    // phase sends the port request below instead.
    if (m_Phase == kNATTest)
    {
        m_Manager.NetworkLog("Starting NAT connection test.");
        m_Detection.Attach(m_Peer.get());
        m_Detection.DetectNATType(m_Address);
        return;
    }
    const int port = m_Manager.GetListenPort();
    RakNet::BitStream request;
    request.WriteUInt8(kMsgTestRequest);
    request.WriteInt32(port);
    m_Peer->Send(request, RakNet::HIGH_PRIORITY, RakNet::RELIABLE, 0, m_Address, false);
    m_Manager.NetworkLog("Connection Tester requesting test on external IP and port %d", port);
}

void ConnectionTester::ReachedFromOutside()
{
    Finish(kPublicIPIsConnectable);
    m_Peer->Shutdown(200);
}

int ConnectionTester::Update()
{
    // Checked before the peer's state, so a test whose peer has gone inactive still ends. Exactly
    // 60 seconds is not yet a timeout.
    if (m_Phase > kIdle && m_Clock() - m_StartTime > 60.0)
    {
        LogString("Timeout during connection test");
        Finish(kError);
        return m_Result;
    }
    if (!m_Peer->IsActive() || m_Phase <= kIdle)
        return m_Result;
    while (RakNet::Packet* packet = m_Peer->Receive())
    {
        // A packet without data gets id 0 instead of a read past its end.
        const uint8_t id = packet->length > 0 ? packet->data[0] : 0;
        const std::string sender = packet->systemAddress.ToString();
        // Answers that end the test keep this true; the cases that start a test and the unknown
        // ids clear it so that the peer stays open.
        bool shutDown = true;
        switch (id)
        {
        case RakNet::ID_CONNECTION_REQUEST_ACCEPTED:
            StartTest();
            shutDown = false;
            break;
        case RakNet::ID_CONNECTION_ATTEMPT_FAILED:
            m_Manager.NetworkLog("Failed to connect to connection tester at %s", sender.c_str());
            Finish(kError);
            break;
        case RakNet::ID_ALREADY_CONNECTED:
            m_Manager.NetworkLog("Already connected to connection tester, attempting to trigger new test.");
            StartTest();
            shutDown = false;
            break;
        case RakNet::ID_NO_FREE_INCOMING_CONNECTIONS:
            m_Manager.NetworkError("The connection tester is not accepting new connections, test finished.");
            Finish(kError);
            break;
        case RakNet::ID_DISCONNECTION_NOTIFICATION:
            m_Manager.NetworkLog("Disconnected from connection tester.");
            Finish(kError);
            break;
        case RakNet::ID_CONNECTION_LOST:
            m_Manager.NetworkError("Lost connection to connection tester.");
            Finish(kError);
            break;
        case 22:
            m_Manager.NetworkLog("The connection tester has banned this connection.");
            Finish(kError);
            break;
        case RakNet::ID_NAT_TYPE_DETECTION_RESULT:
        {
            // Indexed by the detected type: type 1 gives kNATPunchthroughFullCone (7), type 3
            // gives kLimitedNATPunchthroughPortRestricted (5). The range check below must match
            // the table's five entries.
            static const int kResults[] = {kPublicIPIsConnectable, kNATPunchthroughFullCone,
                                           kNATPunchthroughAddressRestrictedCone, kLimitedNATPunchthroughPortRestricted,
                                           kLimitedNATPunchthroughSymmetric};
            const int type = packet->length > 1 ? packet->data[1] : -1;
            if (type >= 0 && type <= 4)
                Finish(kResults[type]);
            else
            {
                m_Manager.NetworkError("Connection Tester returned invalid NAT type.");
                Finish(kError);
            }
            break;
        }
        case kMsgPortBlocked:
            Finish(kPublicIPPortBlocked);
            break;
        default:
            m_Manager.NetworkLog("Received invalid message type %d from connection tester at %s", int(id),
                                 sender.c_str());
            shutDown = false;
            break;
        }
        // The packet is handed back before a possible shutdown, and the loop then stops, so
        // nothing more is received from a closed peer.
        m_Peer->DeallocatePacket(packet);
        if (shutDown)
        {
            m_Peer->Shutdown(200);
            break;
        }
    }
    return m_Result;
}

void ConnectionTester::Destroy()
{
    // Detached first, while the peer it was attached to still exists.
    m_Detection.Attach(nullptr);
    if (m_Peer)
        m_Peer->Shutdown(0);
}
