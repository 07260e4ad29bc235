/*
 * Drives one network peer as server, as client or as neither, and turns what arrives on it into
 * player bookkeeping, remote calls, view states and script messages. FrameUpdate is the engine: it
 * drains the peer, hands the master server's packets to its client and the rest to Dispatch, then
 * sends view states at the send rate. Connecting is asynchronous: the connect methods only send a
 * request, and the role becomes client once the server's initialization message has been read. NAT
 * and proxy connections add steps before that handshake but end in the same two initialization
 * methods. Disconnect returns the shared state to its starting point, and the constructor uses it
 * for the same purpose.
 */
#include "Runtime/Network/NetworkManager.h"

#include <chrono>
#include <cmath>

#include <cstdarg>
#include <cstring>
#include <thread>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/Ping.h"

IMPLEMENT_CLASS(NetworkManager)
IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)

using RakNet::Packet;
using RakNet::SystemAddress;

namespace NetworkManagerCpp
{
// Written in both directions of the handshake. The server logs the number a client sends; the
// client reads past the server's.
const int kProtocolVersion = 1;
// Used when the constructor and InitializeServer reset the allocator. A client does not rely on
// it: it resets its own allocator with the batch size carried in the server's initialization
// message.
const int kViewIDBatchSize = 50;

// Formats in up to two passes. The first tries a stack buffer and also yields the full length; a
// second, into a string of exactly that size, runs only when the text did not fit. A formatting
// error gives an empty string.
std::string FormatArgs(const char* format, va_list args)
{
    char small[512];
    // The first vsnprintf uses up the list it is given, so it works on a copy and leaves args
    // intact for the second pass.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (length < 0)
        return std::string();
    // The returned length leaves out the terminator, hence the strict comparison: 511 characters
    // fit in the 512 bytes, while 512 characters would lose their last one and take the second
    // pass.
    if (size_t(length) < sizeof small)
        return std::string(small, size_t(length));
    // One byte more than the text, because vsnprintf also writes a terminator; the resize below
    // drops it again.
    std::string text(size_t(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(size_t(length));
    return text;
}

// The attribute makes the compiler check the arguments against the format string at each call.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatArgs(format, args);
    va_end(args);
    return text;
}

// Takes finished text, so a percent sign in it is not read as a format. Like NetworkError, it does
// not look at the debug level.
void AlwaysError(const std::string& text)
{
    ErrorString(text);
}

void AlwaysLog(const std::string& text)
{
    LogString(text);
}

void SendToAll(EngineMessage& message, MessageArgument argument)
{
    SendMessageToAllActiveGameObjects(message, argument);
}
// Host part zero, port set. The three service addresses start in this form and go through
// ResolveServiceAddress before a connection to them is attempted.
RakNet::SystemAddress ClearedAddress(uint16_t port)
{
    RakNet::SystemAddress address;
    address.binaryAddress = 0;
    address.port = port;
    return address;
}

// A function-local static is built on first use, so it can be set or read even during the start-up
// of other static objects. The one string is shared by all managers.
std::string& DefaultServiceHost()
{
    static std::string host = "localhost";
    return host;
}

// Time since the epoch, handed to the connection tester. The manager's own timers use m_Realtime,
// which counts from startup, so values of the two clocks must not be compared.
double WallClockSeconds()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}
} // namespace NetworkManagerCpp

using namespace NetworkManagerCpp;

// Takes effect at the next ResolveServiceAddress call, which reads the host anew each time.
void NetworkManager::SetDefaultServiceHost(const std::string& host)
{
    DefaultServiceHost() = host;
}

const std::string& NetworkManager::GetDefaultServiceHost()
{
    return DefaultServiceHost();
}

NetworkManager::NetworkManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode),
      m_Peer(std::make_unique<RakNet::RakPeer>()),
      m_Realtime([] { return GetTimeSinceStartup(); }),
      m_FacilitatorAddress(ClearedAddress(kDefaultFacilitatorPort)),
      m_ConnectionTesterAddress(ClearedAddress(kDefaultConnectionTesterPort)),
      m_ProxyAddress(ClearedAddress(kDefaultProxyPort))
{
    // The last two arguments are the server's player index and this peer's own: 0 for the server,
    // and -1 here because no player number has been assigned yet.
    m_ViewIDAllocator.Reset(kViewIDBatchSize, m_MinimumAllocatableViewIDs, 0, -1);
    RegisterEngineRPCs();
    // Used for its resets rather than to end a session. The peer must exist by now, because
    // Disconnect shuts it down and clears its password.
    Disconnect(0, true);
}

// The tester was given a reference to this manager and the ping thread captured its pointer, so
// both must be gone before the members are. The join can wait for a ping in progress. Pings still
// queued never ran, so the reference QueuePing took is released here.
NetworkManager::~NetworkManager()
{
    m_ConnectionTester.reset();
    StopPingThread();
    for (PingTime* ping : m_PingQueue)
        ping->Release();
    if (m_Peer)
        m_Peer->Shutdown(0);
}

// Ends any session on the old peer first, which also tells scripts about it. The new peer is not
// started; the engine's calls are registered again because they would otherwise be missing on it.
void NetworkManager::SetPeerOptions(const RakNet::PeerOptions& options)
{
    Disconnect(0, true);
    m_Peer = std::make_unique<RakNet::RakPeer>(options);
    RegisterEngineRPCs();
}

// Rebuilds the reverse map from the loaded one. It is cleared first so that a repeated load leaves
// no stale prefabs. If two guids name the same prefab, the one visited last wins.
void NetworkManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    m_PrefabToAsset.clear();
    for (const auto& [guid, prefab] : m_AssetToPrefab)
        m_PrefabToAsset[prefab.GetInstanceID()] = guid;
}

void NetworkManager::NetworkError(const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    ErrorString(FormatArgs(format, args));
    va_end(args);
}

// Printed from debug level 1 up. The level is tested before any formatting, so a silenced call
// costs little beyond evaluating its arguments.
void NetworkManager::NetworkLog(const char* format, ...) const
{
    if (m_DebugLevel < 1)
        return;
    va_list args;
    va_start(args, format);
    LogString(FormatArgs(format, args));
    va_end(args);
}

// Printed from debug level 2 up, for detail that would be noise at level 1.
void NetworkManager::NetworkLogFull(const char* format, ...) const
{
    if (m_DebugLevel < 2)
        return;
    va_list args;
    va_start(args, format);
    LogString(FormatArgs(format, args));
    va_end(args);
}

// Returns false, changing nothing, while a session is running or when the count lies outside 0 to
// 65535. The upper limit matters because the count is narrowed to 16 bits below: 65536 would turn
// into 0.
bool NetworkManager::InitializeServer(int connections, uint16_t port, bool loopbackOnly)
{
    if (m_PeerRole != kDisconnected || connections < 0 || connections > 0xFFFF)
        return false;
    // The peer can be active although the role is disconnected, for instance after a connection
    // attempt or a NAT ping started it on port 0. It has to be restarted to listen on the
    // requested port.
    if (m_Peer->IsActive())
        m_Peer->Shutdown(0);
    if (!m_Peer->Startup(uint16_t(connections), port, loopbackOnly))
    {
        NetworkError("Failed to initialize network interface. Is the listen port already in use?");
        return false;
    }
    m_MaxConnections = connections;
    m_PeerRole = kServer;
    // The server is itself player 0. Client numbers come from incrementing m_LastPlayerIndex,
    // which Disconnect leaves at 0, so the first client becomes player 1.
    m_OwnPlayerIndex = 0;
    m_EnabledSendGroups = 0xFFFFFFFFu;
    m_ViewIDAllocator.Reset(kViewIDBatchSize, m_MinimumAllocatableViewIDs, 0, 0);
    NetworkLog("Running as server. Player ID is 0.");
    return true;
}

// A result of 0 only means that the request went out; acceptance or failure arrives later through
// Dispatch. The other results are -3 when the peer cannot start or connect and -2 when the request
// to the proxy fails.
int NetworkManager::ConnectToServer(const char* host, uint16_t port, const std::string& password)
{
    m_ConnectingAsClient = true;
    // A peer that is already active is reused as it is. Otherwise it starts with no incoming
    // connections and no fixed port, since a client listens for nobody.
    if (!m_Peer->IsActive() && !m_Peer->Startup(0, 0))
    {
        AlwaysError("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing "
                    "connections.");
        return -3;
    }
    if (m_UseProxy)
    {
        ResolveServiceAddress(m_ProxyAddress, "Cannot resolve proxy address, make sure you are connected to the "
                                              "internet before connecting to a server.");
        const std::string proxy = m_ProxyAddress.ToString(false);
        if (!m_Peer->Connect(proxy.c_str(), m_ProxyAddress.port, m_ProxyPassword.data(), int(m_ProxyPassword.size())))
        {
            AlwaysError(FormatText("Failed to connect to proxy server at %s\n", m_ProxyAddress.ToString().c_str()));
            return -2;
        }
        NetworkLog("Sent connect request to proxy at %s\n", m_ProxyAddress.ToString().c_str());
        // The connection goes to the proxy, so the real server's address is only noted here.
        // SendProxiedInitializationRequest passes it on once the proxy has accepted.
        m_ServerAddress.SetFromString(host);
        m_ServerAddress.port = port;
        if (!password.empty())
            m_ServerPassword = password;
        NetworkLog("Running as client. No player ID set yet.");
        return 0;
    }
    m_ServerPassword = password;
    if (!m_Peer->Connect(host, port, password.data(), int(password.size())))
    {
        AlwaysError("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing "
                    "connections.");
        return -3;
    }
    NetworkLog("Running as client. No player ID set yet.");
    return 0;
}

void NetworkManager::SetIncomingPassword(const std::string& password)
{
    m_Peer->SetIncomingPassword(password.data(), int(password.size()));
}

// Ends the session in an order that matters: the master server is told first, then the peer goes
// down, then scripts hear of it, and only then is the state cleared. Without resetSecurity the
// incoming password survives for the next session.
void NetworkManager::Disconnect(uint32_t blockMs, bool resetSecurity)
{
    // Must come before the shutdown, because host registration travels over this same peer. The
    // manager pointer can be null.
    if (MasterServerInterface* master = GetMasterServerInterfacePtr())
    {
        master->UnregisterHost();
        master->DisconnectQueryPeer();
    }
    m_Peer->Shutdown(blockMs);
    // Sent while role and players are still in place, so handlers can look at the session that is
    // ending. The role test keeps the call silent in the constructor and when Disconnect is
    // repeated. A server receives the message too.
    if (m_PeerRole == kServer || m_PeerRole == kClient)
        SendToAll(kOnDisconnectedFromServer, MessageArgument::Int(RakNet::ID_DISCONNECTION_NOTIFICATION));
    if (resetSecurity)
        m_Peer->SetIncomingPassword(nullptr, 0);
    m_Players.clear();
    m_PeerRole = kDisconnected;
    m_MessageQueueRunning = true;
    m_EnabledSendGroups = 0;
    m_ServerAddress = RakNet::UNASSIGNED_SYSTEM_ADDRESS;
    m_ServerPassword.clear();
    m_OwnPlayerIndex = -1;
    m_LastPlayerIndex = 0;
    // A time before any real one, so the first send is not held back: at time 0 with a rate of 15,
    // 0 is greater than -1 + 0.067.
    m_LastSendTime = -1.0;
    m_ConnectingAsClient = false;
    m_PingingNATTargets = false;
    // The slot list and the views are reset together, since each view keeps scope and
    // initial-state flags under these slot numbers.
    m_PlayerStateIndices.clear();
    m_RPCBuffer.clear();
    m_InstantiationsByPlayer.clear();
    m_BatchesByPlayer.clear();
    for (NetworkView* view : m_AllViews)
        view->ResetForDisconnect();
}

// Joins the running ping but leaves queued ones alone; the destructor releases those. The tester
// is told to Destroy before its object is deleted.
void NetworkManager::ShutdownForQuit()
{
    Disconnect(100, true);
    if (m_ConnectionTester)
        m_ConnectionTester->Destroy();
    m_ConnectionTester.reset();
    m_ConnectionTesterResult = -1;
    m_UseProxy = false;
    m_RelayPort = 0;
    m_MinimumAllocatableViewIDs = 100;
    m_MaxConnections = 0;
    StopPingThread();
}

// Each queue entry holds its own reference, so the caller may drop its own right after the call.
// Queuing the same ping twice gives two entries and two references. Null is ignored.
void NetworkManager::QueuePing(PingTime* ping)
{
    if (ping == nullptr)
        return;
    ping->Retain();
    m_PingQueue.push_back(ping);
}

// Runs at most one ping at a time and returns without waiting for the result. FrameUpdate calls it
// every frame, so a queue of three pings is worked off one after another.
void NetworkManager::StartNextPing()
{
    if (m_PingQueue.empty() || m_PingRunning.load())
        return;
    // A thread that has finished still counts as joinable, and assigning over a joinable
    // std::thread terminates the program. The wait is short, because the running flag is cleared
    // as the thread's last step.
    if (m_PingThread.joinable())
        m_PingThread.join();
    PingTime* ping = m_PingQueue.front();
    m_PingQueue.pop_front();
    // Set before the thread exists. Set afterwards, it could overwrite the false stored by a very
    // quick ping, and no later ping would ever start.
    m_PingRunning = true;
    m_PingThread = std::thread(
        [this, ping]
        {
            PingThreadMain(ping);
            m_PingRunning = false;
        });
}

void NetworkManager::StopPingThread()
{
    if (m_PingThread.joinable())
        m_PingThread.join();
}

void NetworkManager::FrameUpdate()
{
    // While the message queue is paused nothing is taken from the peer, but pings, the NAT
    // timeout, the tester and outgoing states go on as usual.
    Packet* packet = m_MessageQueueRunning ? m_Peer->Receive() : nullptr;
    StartNextPing();
    // Whole seconds are compared, so the wait lasts between just over 5 and 6 seconds. Started at
    // 10.0 it ends at 16.0, since 15 - 10 is not above 5; started at 10.9 it also ends at 16.0,
    // after 5.1 seconds.
    if (m_PingingNATTargets && std::floor(m_Realtime()) - std::floor(m_PingingNATTargetsSince) > 5.0)
    {
        m_PingingNATTargets = false;
        NetworkError("Unable to connect internally to NAT target(s), no response.");
        SendFailedToConnect(-5);
    }
    if (m_ConnectionTester)
        m_ConnectionTesterResult = m_ConnectionTester->Update();
    while (packet != nullptr)
    {
        // An empty packet gets id 0 instead of a read past its data. A stamped one keeps its real
        // id at index 9, after one id byte and eight stamp bytes, so it needs at least 10 bytes.
        uint8_t id = packet->length > 0 ? packet->data[0] : 0;
        // A time-stamped packet names its message after the 8-byte stamp.
        if (id == RakNet::ID_TIMESTAMP)
            id = packet->length >= 10 ? packet->data[9] : uint8_t(RakNet::ID_TIMESTAMP);
        // The master server's packets are its client's, whatever their id.
        MasterServerInterface* master = GetMasterServerInterfacePtr();
        // Compared by sender and before Dispatch, so even an accepted or lost connection to the
        // master server never reaches the code that would take it for the game server or a player.
        if (master != nullptr && packet->systemAddress == master->GetMasterServerAddress())
            master->ProcessPacket(*packet, id);
        else
            Dispatch(*packet, id);
        // The packet's data ends here. Handlers must copy whatever they want to keep, and relayed
        // packets point into the same buffer.
        m_Peer->DeallocatePacket(packet);
        // The flag is read again after each packet, so a handler that pauses the queue stops the
        // loop at once and leaves the rest in the peer.
        packet = m_MessageQueueRunning ? m_Peer->Receive() : nullptr;
    }
    // A handler above may have shut the peer down, for example by calling Disconnect.
    if (!m_Peer->IsActive())
        return;
    const double now = m_Realtime();
    // The gap is the inverse of the rate: 15 per second gives about 0.067 seconds. A rate of 0
    // makes the gap infinite, so no states are sent. Missed intervals are not made up, because the
    // next gap counts from now.
    if (now > m_LastSendTime + 1.0 / double(m_Sendrate) && !m_Players.empty())
    {
        SendViewStates();
        m_LastSendTime = now;
    }
    std::this_thread::yield();
}

// Negative codes are this manager's own, such as -5 for unanswered NAT pings; positive ones are
// the id of the message that reported the failure.
void NetworkManager::SendFailedToConnect(int code)
{
    SendToAll(kOnFailedToConnect, MessageArgument::Int(code));
}

// Routes one packet by id, with the sender's address deciding where the same id can mean different
// things. The packet is not const because a successful punch-through is translated in place.
// Relayed client messages do not come back through here; OnProxyRelay has its own, shorter list.
void NetworkManager::Dispatch(Packet& packet, uint8_t id)
{
    const std::string sender = packet.systemAddress.ToString();
    switch (id)
    {
    case 1: // unconnected ping
        return;
    case RakNet::ID_RPC:
    {
        if (!AdmitCall(packet.systemAddress))
            return;
        const std::string error = m_Peer->HandleRPCPacket(packet.data, packet.length, packet.systemAddress);
        if (!error.empty())
            NetworkError("%s", error.c_str());
        return;
    }
    case kMsgRemoveRPCs:
        OnRemoveRPCs(packet);
        return;
    case kMsgStateUpdate:
    case kMsgStateInitial:
        ReceiveState(packet);
        return;
    case RakNet::ID_CONNECTION_REQUEST_ACCEPTED:
        // An accepted connection can be to the facilitator, the proxy or the game server, and only
        // the address tells them apart. The two services are tested first; whatever is left is
        // treated as the game server.
        if (packet.systemAddress == m_FacilitatorAddress)
        {
            NetworkLog("Connected to facilitator at %s\n", sender.c_str());
            // Only a client opens a path to its target. A server merely stays connected to the
            // facilitator, so that clients can be introduced to it.
            if (m_UseNat && !IsServer())
            {
                NetworkLog("Doing NAT punch through to %s using %s\n", m_NatTarget.ToString().c_str(), sender.c_str());
                m_NatClient.OpenNAT(m_NatTarget, m_FacilitatorAddress);
            }
            return;
        }
        if (packet.systemAddress == m_ProxyAddress)
        {
            if (IsServer())
            {
                if (!m_UseProxy)
                {
                    AlwaysError("Connected to proxy server but proxy support not enabled.");
                    return;
                }
                m_Scratch.Reset();
                // The same id serves in both directions: sent by the server it asks the proxy for
                // a relay port, and received from the proxy it carries the reply that
                // OnProxyAnswer reads.
                m_Scratch.WriteUInt8(kMsgProxyAnswer);
                m_Scratch.WriteInt32(1);
                if (m_Peer->Send(m_Scratch, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, m_ProxyAddress, false))
                    NetworkLog("Sending init req. to proxy server at %s", sender.c_str());
                else
                    AlwaysError("Failed to send server init to proxy server.");
                return;
            }
            if (m_UseProxy)
            {
                SendProxiedInitializationRequest();
                return;
            }
        }
        OnConnectionAccepted(packet);
        return;
    case kMsgProxyAnswer:
    case kMsgProxyRelay:
        // Only the proxy relays; anyone else naming a client address is refused.
        if (!(packet.systemAddress == m_ProxyAddress) || !IsServer())
        {
            NetworkError("Proxy message %d from %s, which is not the proxy, was ignored", int(id), sender.c_str());
            return;
        }
        if (id == kMsgProxyAnswer)
            OnProxyAnswer(packet);
        else
            OnProxyRelay(packet);
        return;
    case RakNet::ID_NAT_TARGET_NOT_CONNECTED:
    case RakNet::ID_NAT_CONNECTION_TO_TARGET_LOST:
    case RakNet::ID_NAT_PUNCHTHROUGH_FAILED:
    case RakNet::ID_NAT_PUNCHTHROUGH_SUCCEEDED:
        // Only the facilitator speaks for punch-through: a success names an
        // address this peer then connects to.
        if (!(packet.systemAddress == m_FacilitatorAddress))
        {
            NetworkError("NAT message %d from %s, which is not the facilitator, was ignored", int(id), sender.c_str());
            return;
        }
        OnNatResult(packet, id);
        return;
    case RakNet::ID_CONNECTION_ATTEMPT_FAILED:
        AlwaysError(FormatText("The connection request to %s failed. Are you sure the server can be connected to?",
                               sender.c_str()));
        SendFailedToConnect(id);
        return;
    case RakNet::ID_ALREADY_CONNECTED:
        NetworkError("Failed to connect to %s because this system is already connected. This can occur when the "
                     "network connection is disconnected too quickly for the remote system to receive the disconnect "
                     "notification, for example when using Network.Disconnect(0).",
                     sender.c_str());
        SendFailedToConnect(id);
        return;
    case RakNet::ID_NEW_INCOMING_CONNECTION:
        // The tester's own connection comes from its address on a port of its
        // choosing; only a running public-address test waits for it.
        if (m_ConnectionTester && m_ConnectionTester->GetPhase() == ConnectionTester::kPublicAddressTest &&
            packet.systemAddress.binaryAddress == m_ConnectionTesterAddress.binaryAddress)
        {
            // Remembered so that OnDisconnection can later ignore the end of this connection,
            // which never belonged to a player.
            m_TesterIncomingAddress = packet.systemAddress;
            m_ConnectionTester->ReachedFromOutside();
            m_ConnectionTesterResult = m_ConnectionTester->GetResult();
            return;
        }
        if (IsServer())
        {
            // Only a log line: the connection becomes a player when its initialization request
            // arrives, not before.
            NetworkLog("New connection established (%s)", sender.c_str());
            return;
        }
        m_Peer->CloseConnection(packet.systemAddress, true);
        NetworkError("New incoming connection but not a server.");
        return;
    case RakNet::ID_NO_FREE_INCOMING_CONNECTIONS:
        AlwaysError("The system we attempted to connect to is not accepting new connections.");
        SendFailedToConnect(id);
        return;
    case RakNet::ID_DISCONNECTION_NOTIFICATION:
    case RakNet::ID_CONNECTION_LOST:
        OnDisconnection(packet, id);
        return;
    case 21:
        AlwaysError("We preset an RSA public key which does not match what the system we connected to is using.");
        SendFailedToConnect(id);
        return;
    case 22:
        AlwaysError("We are banned from the system we attempted to connect to.");
        SendFailedToConnect(id);
        return;
    case RakNet::ID_INVALID_PASSWORD:
        if (packet.systemAddress == m_ProxyAddress)
            AlwaysError("The proxy server is using a password and has refused our connection because we did not set "
                        "it correctly.");
        else
            AlwaysError("The remote system is using a password and has refused our connection because we did not set "
                        "the correct password.");
        SendFailedToConnect(id);
        return;
    case 26:
        AlwaysError("A packet has been tampered with in transit.");
        return;
    case RakNet::ID_PONG:
        AlwaysLog(FormatText("Received pong from %s", sender.c_str()));
        // The first target to answer wins. Clearing the flag stops the timeout in FrameUpdate and
        // makes later pongs do no more than log. The password is the one PingNATTargets stored.
        if (m_PingingNATTargets)
        {
            m_PingingNATTargets = false;
            const std::string host = packet.systemAddress.ToString(false);
            ConnectToServer(host.c_str(), packet.systemAddress.port, m_ServerPassword);
        }
        return;
    case kMsgClientInit:
        OnClientInitialization(packet);
        return;
    case kMsgRequestInit:
        OnInitializationRequest(packet);
        return;
    default:
        NetworkError("Unhandled message %d from %s", int(id), sender.c_str());
        return;
    }
}

// First half of the client's handshake: asks the accepted system to initialise this peer. The role
// stays disconnected until OnClientInitialization has read the reply.
void NetworkManager::OnConnectionAccepted(const Packet& packet)
{
    m_Scratch.Reset();
    m_Scratch.WriteUInt8(kMsgRequestInit);
    m_Scratch.WriteInt32(kProtocolVersion);
    // OnClientInitialization accepts a direct reply from this address alone, so it has to hold the
    // address that really answered.
    m_ServerAddress = packet.systemAddress;
    if (!m_Peer->Send(m_Scratch, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, packet.systemAddress, false))
        AlwaysError("Failed to send client init to server.");
    NetworkLog("Connected to %s\n", packet.systemAddress.ToString().c_str());
}

// Hands out the lowest free slot, or a new one at the end. With slots used, free, used the result
// is 1; with three used slots it is 3. Unlike player numbers, slots are reused, which keeps the
// per-view flags from growing with every reconnect. RemovePlayer frees them.
int NetworkManager::AllocatePlayerStateIndex()
{
    for (size_t i = 0; i < m_PlayerStateIndices.size(); ++i)
        if (!m_PlayerStateIndices[i])
        {
            // A reused index starts over: in scope, initial state not sent.
            m_PlayerStateIndices[i] = true;
            for (NetworkView* view : m_AllViews)
            {
                view->SetInitialStateSent(int(i), false);
                view->SetScope(int(i), true);
            }
            return int(i);
        }
    m_PlayerStateIndices.push_back(true);
    const int index = int(m_PlayerStateIndices.size() - 1);
    for (NetworkView* view : m_AllViews)
        view->SetScope(index, true);
    return index;
}

// Removing first makes a second call harmless and moves a view to the right list when its
// synchronization mode has changed. The lists hold plain pointers, so a view must be taken out
// with RemoveView before it is destroyed.
void NetworkManager::AddView(NetworkView& view)
{
    RemoveView(view);
    m_AllViews.push_back(&view);
    if (view.GetStateSynchronization() != NetworkView::kSyncOff)
        m_SyncedViews.push_back(&view);
    else
        m_OtherViews.push_back(&view);
}

void NetworkManager::RemoveView(NetworkView& view)
{
    for (std::vector<NetworkView*>* list : {&m_AllViews, &m_SyncedViews, &m_OtherViews})
        std::erase(*list, &view);
}

// The two lists searched together hold every view that was added. A miss is logged here as well as
// reported by null, so this does not suit a mere test for existence.
NetworkView* NetworkManager::FindView(const NetworkViewID& id)
{
    for (std::vector<NetworkView*>* list : {&m_SyncedViews, &m_OtherViews})
        for (NetworkView* view : *list)
            if (view->GetViewID() == id)
                return view;
    ErrorString(FormatText("View ID %s not found during lookup. Strange behaviour may occur", id.ToString().c_str()));
    return nullptr;
}

void NetworkManager::SendViewStates()
{
    // A send can log and scripts can react; walk a copy.
    const std::vector<NetworkView*> views = m_SyncedViews;
    // Fetched once for the whole walk; a client compares it with each view's owner below.
    const SystemAddress own = GetOwnAddress();
    for (NetworkView* view : views)
    {
        // Masking with 31 keeps the shift within the 32 bits: group 3 tests bit 3, and group 33
        // would test bit 1.
        if ((m_EnabledSendGroups & (1u << (view->GetGroup() & 31))) == 0)
            continue;
        // A client sends only the views it owns, and only to its server. A server sends every
        // enabled synchronized view, its clients' included.
        if (IsClient())
        {
            if (view->GetOwnerAddress() == own)
                view->SendState(m_ServerAddress, false);
        }
        else if (IsServer())
            view->SendStateToAll();
    }
}

// Checks a state message step by step before the view sees it: readable header, known view, known
// sender with the group enabled, and the right to send this view. Relayed packets pass through the
// same checks, with the client's address as sender.
void NetworkManager::ReceiveState(const Packet& packet)
{
    RakNet::BitStream in(packet.data, packet.length);
    uint8_t id = 0;
    double time = -1.0;
    if (!in.ReadUInt8(id))
        return;
    if (id == RakNet::ID_TIMESTAMP)
    {
        uint32_t high = 0, low = 0;
        if (!in.ReadUInt32(high) || !in.ReadUInt32(low) || !in.ReadUInt8(id))
            return;
        // Two 32-bit halves form a count of milliseconds, turned into seconds. High 0 and low 2500
        // give 2.5; high 1 and low 0 give 4294967.296. A message without a stamp keeps the time at
        // -1.
        time = double((uint64_t(high) << 32) | low) / 1000.0;
    }
    NetworkViewID viewID;
    if (!viewID.Read(in))
    {
        NetworkError("Dropped a state message with a damaged view id from %s", packet.systemAddress.ToString().c_str());
        return;
    }
    const ConnectedPlayer* sender = FindPlayer(packet.systemAddress);
    NetworkView* view = FindView(viewID);
    if (view == nullptr)
    {
        NetworkError("Received state update for view id' %s' but the NetworkView doesn't exist",
                     viewID.ToString().c_str());
        return;
    }
    // An unknown sender is dropped together with a disabled group. It must be tested here, since
    // the code below reads the sender's player number.
    if (sender == nullptr || (sender->receivingGroups & (1u << (view->GetGroup() & 31))) == 0)
    {
        NetworkLog("Received state update for view '%s' and ignored it because the channel %d is disabled.\n",
                   viewID.ToString().c_str(), view->GetGroup());
        return;
    }
    if (IsClient())
    {
        // On a client, a view with a non-zero owner address is refused: its state flows from this
        // peer to the server, not back.
        const SystemAddress& owner = view->GetOwnerAddress();
        if (owner.binaryAddress != 0 || owner.port != 0)
        {
            NetworkError("State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        if (!(packet.systemAddress == m_ServerAddress))
        {
            NetworkError("State update was received from someone else than the server. Packet was ignored. Sender "
                         "was %s",
                         packet.systemAddress.ToString().c_str());
            return;
        }
    }
    else if (IsServer())
    {
        // Only the owner of a view may send its state.
        if (m_ViewIDAllocator.FindOwner(viewID) != sender->playerIndex)
        {
            NetworkError("State update for view %s from player %d, who does not own it. Packet was ignored.",
                         viewID.ToString().c_str(), sender->playerIndex);
            return;
        }
    }
    NetworkMessageInfo info;
    info.timestamp = time;
    info.sender = sender->playerIndex;
    info.viewID = viewID;
    // The stream now stands just behind the view id, so the view reads on from there. The id,
    // taken from behind any time stamp, tells an initial state from an update.
    view->ApplyState(in, info, id);
}

// Second half of the handshake, on the server: turns a connection into a player, sends its numbers
// and view id batches, then brings it up to date. relayedFrom is the client's address when the
// request came through the proxy, and null for a direct one.
void NetworkManager::OnInitializationRequest(const Packet& packet, const SystemAddress* relayedFrom)
{
    const SystemAddress& from = relayedFrom != nullptr ? *relayedFrom : packet.systemAddress;
    // Accepted once per connection and only by a server.
    if (!IsServer() || FindPlayer(from) != nullptr)
        return;
    RakNet::BitStream in(packet.data, packet.length);
    uint8_t id = 0;
    int32_t version = 0;
    if (!in.ReadUInt8(id) || !in.ReadInt32(version))
        return;
    // Counted up only after the request has been read, so a damaged one uses no number. Numbers
    // are not reused within a session, unlike the state slot taken below.
    const int playerIndex = ++m_LastPlayerIndex;
    NetworkLogFull("Network protocol version %d connected", version);

    ConnectedPlayer player;
    player.playerIndex = playerIndex;
    player.stateIndex = AllocatePlayerStateIndex();
    player.address = from;
    player.relayedThroughProxy = relayedFrom != nullptr;
    player.guid = packet.guid.ToString();
    if (player.relayedThroughProxy)
        NetworkLog("Registering new proxied client %s", from.ToString().c_str());
    // Must come before the send: SendToPlayer looks the player up here to learn whether its
    // messages have to go through the proxy.
    m_Players.push_back(player);

    m_Scratch.Reset();
    m_Scratch.WriteUInt8(kMsgClientInit);
    m_Scratch.WriteInt32(kProtocolVersion);
    m_Scratch.WriteInt32(m_OwnPlayerIndex);
    m_Scratch.WriteInt32(playerIndex);
    // From here the layout is batch size, batch count, then one 32-bit value per batch.
    // OnClientInitialization reads the fields in this order, so the two methods have to change
    // together.
    const uint32_t batchSize = m_ViewIDAllocator.GetBatchSize();
    const uint32_t batchCount = m_ViewIDAllocator.GetInitialBatchCount();
    m_Scratch.WriteUInt32(batchSize);
    m_Scratch.WriteUInt32(batchCount);
    for (uint32_t i = 0; i < batchCount; ++i)
        m_Scratch.WriteUInt32(m_ViewIDAllocator.AllocateBatch(playerIndex));
    NetworkLogFull("Allocated %d batches of size %d for player %d", int(batchCount), int(batchSize), playerIndex);
    if (SendToPlayer(m_Scratch, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, from))
        NetworkLog("Sent initalization to player %d", playerIndex);
    else
        AlwaysError("Failed to send initialization message to new client");
    // Comes after the initialization message, because the client needs its player number and view
    // ids before the buffered calls can mean anything to it.
    SendBufferedRPCs(m_Players.back());
    SendToAll(kOnPlayerConnected, MessageArgument::Int(playerIndex));
}

void NetworkManager::OnClientInitialization(const Packet& packet)
{
    // Only the server this client connected to initialises it, once.
    // Through the proxy everything from the server comes from the proxy,
    // which from now on stands for the server.
    const bool fromProxy = m_UseProxy && packet.systemAddress == m_ProxyAddress;
    if (IsServer() || IsClient() || !(fromProxy || packet.systemAddress == m_ServerAddress))
        return;
    // ReceiveState checks senders against this address and SendViewStates sends to it, so it has
    // to name the proxy, not the server behind it.
    if (fromProxy)
        m_ServerAddress = m_ProxyAddress;
    RakNet::BitStream in(packet.data, packet.length);
    uint8_t id = 0;
    int32_t ignored = 0, serverPlayer = 0, ownPlayer = 0;
    uint32_t batchSize = 0, batchCount = 0;
    // The batch count comes from the packet, so it is checked against what is left: with 64 unread
    // bits, a claim of 3 batches fails because 64 / 32 is 2. This bounds the loop below and lets
    // it skip checking each read.
    if (!in.ReadUInt8(id) || !in.ReadInt32(ignored) || !in.ReadInt32(serverPlayer) || !in.ReadInt32(ownPlayer) ||
        !in.ReadUInt32(batchSize) || !in.ReadUInt32(batchCount) || in.GetNumberOfUnreadBits() / 32 < batchCount)
    {
        NetworkError("Failed to read the server's initialization message");
        return;
    }
    m_OwnPlayerIndex = ownPlayer;
    // Reset comes before the batches are added and uses the server's batch size, so both sides
    // agree on how many ids one batch covers.
    m_ViewIDAllocator.Reset(batchSize, m_MinimumAllocatableViewIDs, serverPlayer, ownPlayer);
    for (uint32_t i = 0; i < batchCount; ++i)
    {
        uint32_t batch = 0;
        in.ReadUInt32(batch);
        m_ViewIDAllocator.AddBatch(batch);
    }
    ConnectedPlayer server;
    // A client's player list holds just the server. Without this entry ReceiveState would find no
    // sender and drop every state.
    server.playerIndex = serverPlayer;
    server.stateIndex = 0;
    server.address = packet.systemAddress;
    m_Players.push_back(server);
    // The role is set before scripts are told, so a handler of the message already sees a
    // connected client.
    m_PeerRole = kClient;
    m_EnabledSendGroups = 0xFFFFFFFFu;
    SendToAll(kOnConnectedToServer, MessageArgument());
    NetworkLog("Set player ID to %d\n", ownPlayer);
}

// Sorts a lost connection by whose it was: services that may go quietly, the facilitator, the
// proxy, the client's server, and last a player of this server. The order matters because the
// later branches take any address not caught before.
void NetworkManager::OnDisconnection(const Packet& packet, uint8_t id)
{
    const SystemAddress& from = packet.systemAddress;
    if ((IsServer() && (from == m_OldMasterServerAddress || from == m_PreviousFacilitatorAddress)) ||
        from == m_ConnectionTesterAddress || from == m_TesterIncomingAddress)
        return;
    if (from == m_FacilitatorAddress)
    {
        // A server must stay reachable for clients arriving through NAT, so it connects again at
        // once. The call only sends the request, and its result comes back through Dispatch.
        if (IsServer())
        {
            const std::string host = m_FacilitatorAddress.ToString(false);
            if (m_Peer->Connect(host.c_str(), m_FacilitatorAddress.port, nullptr, 0))
                AlwaysLog("Connection lost to NAT facilitator, reconnecting.\n");
            else
                AlwaysError(FormatText("Failed to reconnect to NAT facilitator at %s\n",
                                       m_FacilitatorAddress.ToString().c_str()));
        }
        // A client's facilitator is not its server: losing it ends no game.
        return;
    }
    if (from == m_ProxyAddress)
    {
        NetworkLogFull("Lost connection to proxy server at %s", from.ToString().c_str());
        // For a client the proxy stands for the server, so losing it ends the session. A server
        // only logs the loss and keeps its players.
        if (!IsServer())
        {
            SendToAll(kOnDisconnectedFromServer, MessageArgument::Int(id));
            m_PeerRole = kDisconnected;
            m_Players.clear();
        }
        return;
    }
    // Any address that gets this far on a peer that is not a server is taken to be its server. The
    // role and the players are cleared after the message, so handlers still see them; the peer
    // itself stays active.
    if (!IsServer())
    {
        AlwaysLog("The server has disconnected from the client. Most likely the server has shut down.");
        SendToAll(kOnDisconnectedFromServer, MessageArgument::Int(id));
        m_PeerRole = kDisconnected;
        m_Players.clear();
        return;
    }
    NetworkLog("A client has disconnected from this server. Player ID %d, IP %s", GetPlayerIndex(packet.systemAddress),
               packet.systemAddress.ToString().c_str());
    RemovePlayer(packet.systemAddress);
}

// Takes one player out, for a direct loss as well as for a relayed goodbye. Scripts hear of it
// while the player is still listed; the state slot, the list entry and, unless departed players
// are kept, the buffered calls and objects follow.
void NetworkManager::RemovePlayer(const SystemAddress& address)
{
    for (size_t i = 0; i < m_Players.size(); ++i)
    {
        if (!(m_Players[i].address == address))
            continue;
        m_Players[i].disconnecting = true;
        // A copy, because a script handling the message may change the player list, which would
        // leave a reference pointing at nothing valid.
        const ConnectedPlayer player = m_Players[i];
        SendToAll(kOnPlayerDisconnected, MessageArgument::Int(player.playerIndex));
        // The range is checked because a handler that called Disconnect has already emptied the
        // slot list.
        if (player.stateIndex >= 0 && size_t(player.stateIndex) < m_PlayerStateIndices.size())
            m_PlayerStateIndices[size_t(player.stateIndex)] = false;
        // Searched again instead of reusing i, since handlers may have moved or removed entries in
        // the meantime. Finding nothing is fine.
        for (size_t j = 0; j < m_Players.size(); ++j)
            if (m_Players[j].address == address)
            {
                m_Players.erase(m_Players.begin() + long(j));
                break;
            }
        // Otherwise a peer that connects again and again grows the server,
        // and every later player receives all it left behind.
        if (IsServer() && !m_KeepDepartedPlayers)
        {
            const int calls = RemoveDepartedPlayersCalls(player.playerIndex);
            const int views = DestroyDepartedPlayersObjects(player.playerIndex);
            if (calls > 0 || views > 0)
                AlwaysLog(FormatText("Player %d left: its %d buffered calls and the objects of its %d network views "
                                     "were removed",
                                     player.playerIndex, calls, views));
        }
        return;
    }
    // Also reached by a system that connected but left before its initialization request was
    // accepted, as it was never listed.
    AlwaysError("A client which was not in the connected player list disconnected. ???");
}

int NetworkManager::GetPlayerIndex(const SystemAddress& address) const
{
    const ConnectedPlayer* player = FindPlayer(address);
    return player != nullptr ? player->playerIndex : -1;
}

// The pointer goes into the player list, so it is valid only until a player is added or removed.
// Relayed players are listed under their own address, not the proxy's.
const ConnectedPlayer* NetworkManager::FindPlayer(const SystemAddress& address) const
{
    for (const ConnectedPlayer& player : m_Players)
        if (player.address == address)
            return &player;
    return nullptr;
}

SystemAddress NetworkManager::GetPlayerAddress(int playerIndex) const
{
    for (const ConnectedPlayer& player : m_Players)
        if (player.playerIndex == playerIndex)
            return player.address;
    return RakNet::UNASSIGNED_SYSTEM_ADDRESS;
}

// False for an unknown address and for groups outside 0 to 31. The range is tested first, since
// shifting by 32 or more is undefined.
bool NetworkManager::IsSendingGroupEnabled(const SystemAddress& address, int group) const
{
    const ConnectedPlayer* player = FindPlayer(address);
    if (player == nullptr)
    {
        NetworkLog("NetworkPlayer instance not found for address %s, probably not connected",
                   address.ToString().c_str());
        return false;
    }
    return group >= 0 && group < 32 && (player->sendingGroups & (1u << group)) != 0;
}

SystemAddress NetworkManager::GetOwnAddress() const
{
    return m_Peer->GetInternalID();
}

uint16_t NetworkManager::GetListenPort() const
{
    return m_Peer->IsActive() ? m_Peer->GetInternalID().port : 0;
}

bool NetworkManager::HasIncomingPassword() const
{
    return !m_Peer->GetIncomingPassword().empty();
}

// Also attaches the punch-through client to the peer, or detaches it with null, so the flag and
// the client change together.
void NetworkManager::SetUseNat(bool use)
{
    m_UseNat = use;
    m_NatClient.Attach(use ? m_Peer.get() : nullptr);
}

void NetworkManager::ResolveServiceAddress(SystemAddress& address, const char* errorText)
{
    ResolveDefaultHost(address, DefaultServiceHost().c_str(), errorText);
}

// Connects to the new facilitator only if the old one was connected; otherwise the address is just
// stored for the next attempt.
void NetworkManager::ChangeFacilitatorAddress(const SystemAddress& address)
{
    // Whether it was connected, asked before the close takes effect.
    const bool wasConnected = m_Peer->IsConnected(m_FacilitatorAddress);
    m_Peer->CloseConnection(m_FacilitatorAddress, true);
    // Saved before it is overwritten: a server's OnDisconnection ignores this address, where it
    // would otherwise look for a player and report an unknown client.
    m_PreviousFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    if (!wasConnected)
        return;
    const std::string host = address.ToString(false);
    if (!m_Peer->Connect(host.c_str(), address.port, nullptr, 0))
        AlwaysError("Internal problem connecting to new facilitator address");
}

// Starts a chain that Dispatch continues: once the facilitator accepts, the path to the target is
// opened; on success OnNatResult connects to the address found, and the usual handshake follows. 0
// means only that the first request was sent.
int NetworkManager::ConnectToServerThroughNAT(const RakNet::RakNetGUID& target, const std::string& password)
{
    m_ConnectingAsClient = true;
    ResolveServiceAddress(m_FacilitatorAddress, "Cannot resolve facilitator address, make sure you are connected to "
                                                "the internet before connecting to a server.");
    if (!m_Peer->IsActive() && !m_Peer->Startup(0, 0))
        return -3;
    // Has to be set before the facilitator answers, because Dispatch begins the punch-through only
    // with this flag on.
    SetUseNat(true);
    m_NatTarget = target;
    m_ServerPassword = password;
    const std::string host = m_FacilitatorAddress.ToString(false);
    if (!m_Peer->Connect(host.c_str(), m_FacilitatorAddress.port, nullptr, 0))
    {
        AlwaysError("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing "
                    "connections.");
        return -3;
    }
    NetworkLog("Running as client. No player ID set yet.");
    return 0;
}

// Pings every address a target may have and lets the first pong decide which one to connect to. If
// none comes, FrameUpdate gives up and reports -5. A repeated call restarts the wait.
void NetworkManager::PingNATTargets(const std::vector<std::string>& addresses, uint16_t port,
                                    const std::string& password)
{
    if (!m_Peer->IsActive() && !m_Peer->Startup(0, 0))
        return;
    m_ServerPassword = password;
    m_PingingNATTargets = true;
    m_PingingNATTargetsSince = m_Realtime();
    for (const std::string& address : addresses)
        m_Peer->Ping(address.c_str(), port);
}

bool NetworkManager::ConnectServerToFacilitator()
{
    if (!IsServer())
        return false;
    ResolveServiceAddress(m_FacilitatorAddress, "Cannot resolve facilitator address, make sure you are connected to "
                                                "the internet before connecting to a server.");
    SetUseNat(true);
    const std::string host = m_FacilitatorAddress.ToString(false);
    return m_Peer->Connect(host.c_str(), m_FacilitatorAddress.port, nullptr, 0);
}

void NetworkManager::OnNatResult(Packet& packet, uint8_t id)
{
    RakNet::BitStream in(packet.data, packet.length);
    uint8_t skipped = 0;
    in.ReadUInt8(skipped);
    // Reads a target's 64-bit guid, high half first. If the packet is too short, the default guid
    // is returned, so the error text is still printed.
    auto readTarget = [&in]
    {
        uint32_t high = 0, low = 0;
        RakNet::RakNetGUID guid;
        if (in.ReadUInt32(high) && in.ReadUInt32(low))
            guid.g = (uint64_t(high) << 32) | low;
        return guid;
    };
    switch (id)
    {
    case RakNet::ID_NAT_TARGET_NOT_CONNECTED:
        AlwaysError(FormatText("NAT target %s not connected to NAT facilitator %s\n", readTarget().ToString().c_str(),
                               m_FacilitatorAddress.ToString().c_str()));
        SendFailedToConnect(id);
        return;
    case RakNet::ID_NAT_CONNECTION_TO_TARGET_LOST:
        AlwaysError(FormatText("Connection to target %s lost\n", readTarget().ToString().c_str()));
        SendFailedToConnect(id);
        return;
    case RakNet::ID_NAT_PUNCHTHROUGH_FAILED:
    {
        // Stays false when the bit is missing, which counts as the receiving side. Only the
        // initiating side tells scripts, since only there was a connection asked for.
        bool initiating = false;
        in.ReadBit(initiating);
        if (initiating)
        {
            AlwaysError(FormatText("Initiating NAT punchthrough attempt to target %s failed\n",
                                   packet.guid.ToString().c_str()));
            SendFailedToConnect(id);
        }
        else
            AlwaysError(FormatText("Receiving NAT punchthrough attempt from target %s failed\n",
                                   packet.guid.ToString().c_str()));
        return;
    }
    case RakNet::ID_NAT_PUNCHTHROUGH_SUCCEEDED:
    {
        // Read before the translation, which is handed the packet to change. From then on the
        // packet's address is used as the target's, no longer the facilitator's.
        const bool initiating = packet.length > 1 && packet.data[1] != 0;
        RakNet::NatPunchthroughClient::TranslateSuccess(packet);
        const std::string target = packet.systemAddress.ToString();
        if (!initiating)
        {
            NetworkLog("Successfully accepted NAT punchthrough connection from %s\n", target.c_str());
            return;
        }
        NetworkLog("Successfully performed NAT punchthrough to %s\n", target.c_str());
        m_ServerAddress = packet.systemAddress;
        const std::string host = packet.systemAddress.ToString(false);
        if (!m_Peer->Connect(host.c_str(), packet.systemAddress.port, m_ServerPassword.data(),
                             int(m_ServerPassword.size())))
            AlwaysError("Failed to connect. This is caused by an incorrect parameters, internal error or too many "
                        "existing connections.");
        return;
    }
    default:
        return;
    }
}

bool NetworkManager::ConnectServerToProxy()
{
    if (!IsServer())
        return false;
    // Set before connecting: when the proxy accepts, Dispatch refuses to ask for a relay port
    // unless this flag is on.
    m_UseProxy = true;
    ResolveServiceAddress(m_ProxyAddress, "Cannot resolve proxy address, make sure you are connected to the internet "
                                          "before connecting to a server.");
    const std::string host = m_ProxyAddress.ToString(false);
    return m_Peer->Connect(host.c_str(), m_ProxyAddress.port, m_ProxyPassword.data(), int(m_ProxyPassword.size()));
}

// Sends directly unless the player was registered through the proxy. Then the message is wrapped
// as one id byte, the player's address and the unchanged message, and goes to the proxy. An
// address not in the player list is sent to directly.
bool NetworkManager::SendToPlayer(const uint8_t* data, uint32_t length, RakNet::PacketPriority priority,
                                  RakNet::PacketReliability reliability, char channel, const SystemAddress& to)
{
    const ConnectedPlayer* player = FindPlayer(to);
    if (player == nullptr || !player->relayedThroughProxy)
        return m_Peer->Send(data, length, priority, reliability, channel, to, false);
    RakNet::BitStream relayed;
    relayed.WriteUInt8(kMsgProxyRelayTo);
    RakNet::WriteInvertedAddress(relayed, to);
    relayed.WriteBytes(data, length);
    return m_Peer->Send(relayed, priority, reliability, channel, m_ProxyAddress, false);
}

// Builds the complete call message itself, so that SendToPlayer can wrap it for the proxy like any
// other. An empty message means there is nothing to send and gives false.
bool NetworkManager::RPCToPlayer(const char* name, const RakNet::BitStream* arguments, RakNet::PacketPriority priority,
                                 const SystemAddress& to, const uint64_t* timestamp)
{
    const std::vector<uint8_t> message = RakNet::RakPeer::BuildRPCMessage(name, arguments, timestamp);
    return !message.empty() &&
           SendToPlayer(message.data(), uint32_t(message.size()), priority, RakNet::RELIABLE_ORDERED, 0, to);
}

// Asks the proxy to pass an initialization request on to the server noted by ConnectToServer. The
// answer is the server's initialization message, which then arrives from the proxy's address.
void NetworkManager::SendProxiedInitializationRequest()
{
    m_Scratch.Reset();
    m_Scratch.WriteUInt8(kMsgProxyClientRequest);
    m_Scratch.WriteInt32(1);
    RakNet::WriteInvertedAddress(m_Scratch, m_ServerAddress);
    // The bit says whether a length and the password bytes follow, so an empty password takes a
    // single bit.
    m_Scratch.WriteBit(!m_ServerPassword.empty());
    if (!m_ServerPassword.empty())
    {
        m_Scratch.WriteUInt32(uint32_t(m_ServerPassword.size()));
        m_Scratch.WriteBytes(m_ServerPassword.data(), m_ServerPassword.size());
    }
    m_Scratch.WriteBit(m_UseNat);
    m_Scratch.WriteInt32(1);
    if (m_Peer->Send(m_Scratch, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, m_ProxyAddress, false))
        NetworkLog("Sending init req. to %s, relayed through proxy", m_ServerAddress.ToString().c_str());
    else
        AlwaysError("Failed to send client init to server.");
}

// Reports the outcome through the server-initialized message: -2 when a relay port was assigned,
// -1 when the proxy had none. A malformed answer reports nothing to scripts.
void NetworkManager::OnProxyAnswer(const Packet& packet)
{
    RakNet::BitStream in(packet.data, packet.length);
    uint8_t id = 0;
    uint32_t version = 0;
    uint16_t port = 0;
    if (!in.ReadUInt8(id) || !in.ReadUInt32(version) || !in.ReadUInt16(port))
    {
        NetworkError("Received a malformed relay answer from the proxy");
        return;
    }
    NetworkLogFull("Proxy version %d", int(version));
    if (port == 0)
    {
        NetworkLogFull("Failed to initialize relay service from proxy server. No available ports reported.");
        SendToAll(kOnServerInitialized, MessageArgument::Int(-1));
        return;
    }
    m_RelayPort = port;
    NetworkLogFull("Successfully initialized relay service from proxy server. Using port %u.", unsigned(port));
    SendToAll(kOnServerInitialized, MessageArgument::Int(-2));
}

void NetworkManager::OnProxyRelay(const Packet& packet)
{
    RakNet::BitStream in(packet.data, packet.length);
    uint8_t id = 0;
    SystemAddress client;
    // One id byte, four address bytes and two port bytes. A packet of exactly 7 bytes is refused
    // too, because the code below reads the first byte of the inner message; one of 20 bytes
    // leaves 13 for it.
    const uint32_t kHeader = 7;
    if (!in.ReadUInt8(id) || !RakNet::ReadInvertedAddress(in, client) || packet.length <= kHeader)
    {
        NetworkError("Received a malformed relayed message from the proxy");
        return;
    }
    // The client's own message, as it would have arrived directly.
    Packet inner = packet;
    // Only the copy's address, start and length change; the bytes still belong to the outer
    // packet, which FrameUpdate frees. With the client as sender, the handlers below find the
    // right player.
    inner.systemAddress = client;
    inner.data = packet.data + kHeader;
    inner.length = packet.length - kHeader;
    uint8_t innerID = inner.data[0];
    if (innerID == RakNet::ID_TIMESTAMP)
        innerID = inner.length > 9 ? inner.data[9] : uint8_t(RakNet::ID_TIMESTAMP);
    switch (innerID)
    {
    case RakNet::ID_RPC:
    {
        // Relayed calls are taken only from clients already registered through an initialization
        // request.
        if (FindPlayer(client) == nullptr)
        {
            NetworkError("Error receiving proxy RPC: %s is not a relayed player", client.ToString().c_str());
            return;
        }
        if (!AdmitCall(client))
            return;
        const std::string error = m_Peer->HandleRPCPacket(inner.data, inner.length, client);
        if (!error.empty())
            NetworkError("Error receiving proxy RPC: %s", error.c_str());
        return;
    }
    case RakNet::ID_DISCONNECTION_NOTIFICATION:
        NetworkLog("A proxied client has disconnected from this server. Player ID %d, IP %s", GetPlayerIndex(client),
                   client.ToString().c_str());
        RemovePlayer(client);
        return;
    case kMsgStateUpdate:
    case kMsgStateInitial:
        NetworkLogFull("State update from client %s, through proxy", client.ToString().c_str());
        ReceiveState(inner);
        return;
    case kMsgRequestInit:
    {
        // A stream of its own for the check, so OnInitializationRequest can read the same message
        // again from its first byte.
        RakNet::BitStream request(inner.data, inner.length);
        uint8_t skipped = 0;
        uint32_t version = 0;
        if (!request.ReadUInt8(skipped) || !request.ReadUInt32(version))
        {
            NetworkError("Received a malformed relayed initialization from %s", client.ToString().c_str());
            return;
        }
        NetworkLogFull("Proxy version %d", int(version));
        OnInitializationRequest(inner, &client);
        return;
    }
    default:
        NetworkError("Unhandled relayed message %d from %s", int(innerID), packet.systemAddress.ToString().c_str());
        return;
    }
}

void NetworkManager::TestConnection(int phase)
{
    ResolveServiceAddress(m_ConnectionTesterAddress,
                          "Cannot resolve connection tester address, you must be connected to the internet before "
                          "performing this or set the address to something accessible to you.");
    // Replaces any earlier tester. The tester keeps working through this manager, so it must not
    // outlive it; FrameUpdate advances it and refreshes the result each frame.
    m_ConnectionTester = std::make_unique<ConnectionTester>(m_ConnectionTesterAddress, *this, &WallClockSeconds);
    m_ConnectionTester->Start(phase);
    m_ConnectionTesterResult = m_ConnectionTester->GetResult();
}

// The cast is unchecked, so the slot must hold a NetworkManager or nothing; an empty slot gives
// null.
NetworkManager* GetNetworkManagerPtr()
{
    return static_cast<NetworkManager*>(GetGameManagerRaw(kNetworkManager));
}
