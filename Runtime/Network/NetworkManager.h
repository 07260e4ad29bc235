#pragma once

// The built-in multiplayer layer (global manager slot 13): one peer, the list
// of connected players, the dispatch of incoming packets and the script
// messages of connection events. Everything runs on the main thread: the
// peer is pumped from the frame update.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Host/RakNet/BitStream.h"
#include "Host/RakNet/NatPunchthroughClient.h"
#include "Host/RakNet/RakPeer.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Process/GUID.h"
#include "Runtime/Mono/Facade/ScriptingTypes.h"
#include "Runtime/Network/ViewIDAllocator.h"
#include "Runtime/Serialize/ObjectSerialize.h"

// An asset GUID as the prefab map stores it, ordered word by word from data[0].
struct NetworkAssetGUID : GUID
{
    static const char* GetTypeString() { return "GUID"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(data[0], "data[0]");
        transfer.Transfer(data[1], "data[1]");
        transfer.Transfer(data[2], "data[2]");
        transfer.Transfer(data[3], "data[3]");
    }
    friend bool operator<(const NetworkAssetGUID& a, const NetworkAssetGUID& b)
    {
        for (int i = 0; i < 4; ++i)
            if (a.data[i] != b.data[i])
                return a.data[i] < b.data[i];
        return false;
    }
};

struct ConnectedPlayer
{
    int playerIndex = -1;
    int stateIndex = -1;
    RakNet::SystemAddress address;
    uint32_t receivingGroups = 0xFFFFFFFFu;
    uint32_t sendingGroups = 0xFFFFFFFFu;
    bool disconnecting = false;
    bool relayedThroughProxy = false;
    std::string guid;
    // The server's count of this player's remote calls in the current second.
    double callWindowStart = 0.0;
    int callsInWindow = 0;
};

// A call the server keeps to replay to players that connect later.
struct RPCBufferEntry
{
    std::string name;
    NetworkViewID viewID;
    int sender = -1;
    int group = 0;
    std::vector<uint8_t> data;
    uint32_t bitCount = 0;
};

// Call modes: the low two bits choose the targets, bit 2 buffers the call.
enum RPCMode
{
    kRPCServer = 0,
    kRPCOthers = 1,
    kRPCAll = 2,
    kRPCBuffered = 4,
};

enum PeerRole
{
    kDisconnected = 0,
    kServer = 1,
    kClient = 2,
};

// This system's own message numbers on the wire.
enum NetworkMessageID : uint8_t
{
    kMsgStateUpdate = 127,
    kMsgStateInitial = 128,
    kMsgClientInit = 129,
    kMsgRemoveRPCs = 130,
    kMsgRequestInit = 131,
    kMsgProxyClientRequest = 132,
    kMsgProxyStatePrefix = 133,
    kMsgProxyRelayTo = 134,
    kMsgProxyRelay = 135,
    kMsgProxyAnswer = 136,
};

struct PingTime;
class NetworkView;
class MonoBehaviour;
class ConnectionTester;
class Transform;

class NetworkManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(NetworkManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    NetworkManager(MemLabelId label, ObjectCreationMode mode);
    ~NetworkManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    bool SkipReferencesInAssetGC() override { return true; }
    void FrameUpdate() override;
    void ShutdownForQuit() override;

    // Starts listening as a server on the port (0: any free port).
    bool InitializeServer(int connections, uint16_t port, bool loopbackOnly = false);
    // 0, -2 when the proxy could not be reached, -3 when the peer refused.
    int ConnectToServer(const char* host, uint16_t port, const std::string& password);
    void Disconnect(uint32_t blockMs, bool resetSecurity);
    void SetIncomingPassword(const std::string& password);

    bool IsServer() const { return m_PeerRole == kServer; }
    bool IsClient() const { return m_PeerRole == kClient; }
    PeerRole GetPeerRole() const { return m_PeerRole; }
    unsigned GetPlayerCount() const { return unsigned(m_Players.size()); }
    int GetPlayerIndex(const RakNet::SystemAddress& address) const;
    const ConnectedPlayer* FindPlayer(const RakNet::SystemAddress& address) const;
    RakNet::SystemAddress GetPlayerAddress(int playerIndex) const;
    bool IsSendingGroupEnabled(const RakNet::SystemAddress& address, int group) const;
    RakNet::SystemAddress GetOwnAddress() const;
    uint16_t GetListenPort() const;
    bool HasIncomingPassword() const;
    int GetMaximumConnections() const { return m_MaxConnections; }
    int GetOwnPlayerIndex() const { return m_OwnPlayerIndex; }
    uint32_t GetEnabledSendGroups() const { return m_EnabledSendGroups; }
    RakNet::RakPeer& GetPeer() { return *m_Peer; }
    std::vector<ConnectedPlayer> CopyPlayers() const { return m_Players; }
    const ViewIDAllocator& GetViewIDAllocator() const { return m_ViewIDAllocator; }
    bool IsViewIDMine(const NetworkViewID& id) const { return m_ViewIDAllocator.FindOwner(id) == m_OwnPlayerIndex; }
    // NAT punch-through: the plug-in is attached to the peer.
    bool GetUseNat() const { return m_UseNat; }
    bool IsNATPunchthroughEnabled() const { return m_UseNat; }
    void SetUseNat(bool use);
    // Closes the current facilitator's connection and takes the new address;
    // connects to it when the previous one was still connected.
    void ChangeFacilitatorAddress(const RakNet::SystemAddress& address);
    void SetFacilitatorAddress(const RakNet::SystemAddress& address) { m_FacilitatorAddress = address; }
    const RakNet::SystemAddress& GetFacilitatorAddress() const { return m_FacilitatorAddress; }
    const RakNet::SystemAddress& GetPreviousFacilitatorAddress() const { return m_PreviousFacilitatorAddress; }
    void SetOldMasterServerAddress(const RakNet::SystemAddress& address) { m_OldMasterServerAddress = address; }
    const RakNet::SystemAddress& GetOldMasterServerAddress() const { return m_OldMasterServerAddress; }
    // A client behind NAT: connects to the facilitator, which then opens a
    // path to the server with that GUID. 0, or -3 when the peer refused.
    int ConnectToServerThroughNAT(const RakNet::RakNetGUID& target, const std::string& password);
    // Before punching through, a client may ping the target's addresses on
    // its local network: the first to answer is connected to directly, and
    // five seconds without an answer send "OnFailedToConnect" -5.
    void PingNATTargets(const std::vector<std::string>& addresses, uint16_t port, const std::string& password);
    bool IsPingingNATTargets() const { return m_PingingNATTargets; }
    // A server behind NAT keeps a connection to its facilitator.
    bool ConnectServerToFacilitator();

    // The connection tester: phase 1 tests the NAT type, 2 the public
    // address. The result is -1 while it runs (or before any test), then one
    // of ConnectionTester::Result.
    void TestConnection(int phase);
    int GetConnectionTesterResult() const { return m_ConnectionTesterResult; }
    void SetConnectionTesterAddress(const RakNet::SystemAddress& address) { m_ConnectionTesterAddress = address; }
    ConnectionTester* GetConnectionTester() const { return m_ConnectionTester.get(); }

    // The relaying proxy: a client connects to it and names its server; a
    // server registers with it for a relay port and reaches its relayed
    // players through it.
    void SetUseProxy(bool use) { m_UseProxy = use; }
    bool GetUseProxy() const { return m_UseProxy; }
    void SetProxyAddress(const RakNet::SystemAddress& address) { m_ProxyAddress = address; }
    const RakNet::SystemAddress& GetProxyAddress() const { return m_ProxyAddress; }
    void SetProxyPassword(const std::string& password) { m_ProxyPassword = password; }
    uint16_t GetRelayPort() const { return m_RelayPort; }
    bool ConnectServerToProxy();
    // Sends to a player, through the proxy with the relay header when it is
    // relayed there.
    bool SendToPlayer(const uint8_t* data, uint32_t length, RakNet::PacketPriority priority,
                      RakNet::PacketReliability reliability, char channel, const RakNet::SystemAddress& to);
    bool SendToPlayer(const RakNet::BitStream& stream, RakNet::PacketPriority priority,
                      RakNet::PacketReliability reliability, char channel, const RakNet::SystemAddress& to)
    {
        return SendToPlayer(stream.GetData(), stream.GetNumberOfBytesUsed(), priority, reliability, channel, to);
    }
    bool RPCToPlayer(const char* name, const RakNet::BitStream* arguments, RakNet::PacketPriority priority,
                     const RakNet::SystemAddress& to, const uint64_t* timestamp);

    static const uint16_t kDefaultFacilitatorPort = 50005;
    static const uint16_t kDefaultConnectionTesterPort = 10737;
    static const uint16_t kDefaultProxyPort = 10746;
    // The services' host name used when their address is cleared ("localhost"
    // unless configured: no public services are assumed).
    static void SetDefaultServiceHost(const std::string& host);
    static const std::string& GetDefaultServiceHost();

    // Log levels: errors always; informational from 1; full from 2.
    void NetworkError(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void NetworkLog(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void NetworkLogFull(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    // Views join while enabled: the synchronised ones are sent by the frame
    // update, the others only found by id.
    void AddView(NetworkView& view);
    void RemoveView(NetworkView& view);
    NetworkView* FindView(const NetworkViewID& id);
    const std::vector<NetworkView*>& GetAllViews() const { return m_AllViews; }

    // Remote procedure calls (the server relays and buffers them).
    void RelayRPC(const std::string& name, int mode, const NetworkViewID& viewID, int group, uint64_t timestamp,
                  const RakNet::SystemAddress& sender, const RakNet::BitStream& arguments);
    void SendRPCToOthers(const std::string& name, const RakNet::BitStream& arguments, RakNet::PacketPriority priority,
                         const RakNet::SystemAddress& excluded, const uint64_t* timestamp, int group);
    // False when the sender's share of the buffer is full.
    bool AddToRPCBuffer(const std::string& name, int sender, const NetworkViewID& viewID, int group,
                        const RakNet::BitStream& arguments);
    void RemoveRPCs(int playerIndex, const NetworkViewID& viewID, uint32_t groupMask);
    void SendBufferedRPCs(const ConnectedPlayer& player);
    const std::vector<RPCBufferEntry>& GetRPCBuffer() const { return m_RPCBuffer; }
    // Decodes the call's arguments for the method's parameters and calls it
    // on the behaviour's script; false (and nothing called) when they do not
    // match, or when the script threw. timestamp: the sender's, in ms.
    bool InvokeArrivingRPC(MonoBehaviour& behaviour, ScriptingMethodPtr method, ScriptingClassPtr klass,
                           RakNet::BitStream& arguments, const RakNet::SystemAddress& sender,
                           const NetworkViewID& viewID, uint64_t timestamp, Object* context);
    // Calls one player may keep in the buffer; calls and bytes all players
    // together may keep.
    static const int kMaxBufferedRPCsPerPlayer = 1024;
    static const int kMaxBufferedRPCs = 16384;
    static const size_t kMaxBufferedRPCBytes = size_t(16) << 20;
    // A player who leaves takes its buffered calls (and those to its views)
    // and its network-instantiated objects with it, on the server and on
    // every other player; a game that hands them over to those who stay
    // keeps them.
    void SetKeepDepartedPlayers(bool keep) { m_KeepDepartedPlayers = keep; }
    bool GetKeepDepartedPlayers() const { return m_KeepDepartedPlayers; }
    // Remote calls a server takes from one player in a second; the rest of
    // that second's are dropped (one error line says so). 0: no limit.
    static const int kDefaultMaxCallsPerPlayerPerSecond = 600;
    void SetMaxCallsPerPlayerPerSecond(int calls) { m_MaxCallsPerPlayerPerSecond = calls; }
    int GetMaxCallsPerPlayerPerSecond() const { return m_MaxCallsPerPlayerPerSecond; }

    // Network instantiation, destruction and view-id batches: the engine's
    // own remote procedures, registered on the peer.
    Object* InstantiateFromPayload(RakNet::BitStream& payload, const RakNet::SystemAddress& sender, uint64_t timestamp);
    void AssignViewID(NetworkView& view, const NetworkViewID& id);
    // Per player: instantiations the server performs and batches it hands out.
    static const int kMaxInstantiationsPerPlayer = 1024;
    static const int kMaxBatchesPerPlayer = 64;

    // Queues a ping; the ping thread takes its own reference. The frame
    // update starts the oldest when no ping runs.
    void QueuePing(PingTime* ping);
    bool IsPingRunning() const { return m_PingRunning.load(); }

    // Seconds since start-up, as the send pass measures it.
    void SetRealtimeSource(std::function<double()> source) { m_Realtime = std::move(source); }
    // Replaces the peer (tests give peers their own clocks and time-outs).
    void SetPeerOptions(const RakNet::PeerOptions& options);

    int m_DebugLevel = 0;
    float m_Sendrate = 15.0f;
    std::map<NetworkAssetGUID, PPtr<GameObject>> m_AssetToPrefab;

private:
    void Dispatch(RakNet::Packet& packet, uint8_t id);
    void OnConnectionAccepted(const RakNet::Packet& packet);
    // relayedFrom: the client's address when the request came through the proxy.
    void OnInitializationRequest(const RakNet::Packet& packet, const RakNet::SystemAddress* relayedFrom = nullptr);
    void OnClientInitialization(const RakNet::Packet& packet);
    void OnDisconnection(const RakNet::Packet& packet, uint8_t id);
    void RemovePlayer(const RakNet::SystemAddress& address);
    // False (and counted) when the sender is a player past its calls for this second.
    bool AdmitCall(const RakNet::SystemAddress& sender);
    // What a departed player leaves on the server: its buffered calls and
    // those to its views, its views' objects (destroyed on every player too).
    int RemoveDepartedPlayersCalls(int playerIndex);
    int DestroyDepartedPlayersObjects(int playerIndex);
    int AllocatePlayerStateIndex();
    void SendFailedToConnect(int code);
    void OnRemoveRPCs(const RakNet::Packet& packet);
    void ReceiveState(const RakNet::Packet& packet);
    void SendViewStates();
    void RegisterEngineRPCs();
    void ReceiveNetworkInstantiate(const RakNet::RPCParameters& call);
    void ReceiveNetworkDestroy(const RakNet::RPCParameters& call);
    void ReceiveViewIDBatchRequest(const RakNet::RPCParameters& call);
    void ReceiveViewIDBatch(const RakNet::RPCParameters& call);
    void OnNatResult(RakNet::Packet& packet, uint8_t id);
    void OnProxyAnswer(const RakNet::Packet& packet);
    void OnProxyRelay(const RakNet::Packet& packet);
    void SendProxiedInitializationRequest();
    void ResolveServiceAddress(RakNet::SystemAddress& address, const char* errorText);
    // Each script of a network-instantiated hierarchy hears "OnNetworkInstantiate".
    void CallOnNetworkInstantiate(Transform& root, const RakNet::SystemAddress& sender, uint64_t timestamp);
    // Removes matching entries; with a requesting client only its own calls
    // and the calls of views it owns.
    int RemoveBufferedRPCs(int playerIndex, const NetworkViewID& viewID, uint32_t groupMask, int requester);

    std::unique_ptr<RakNet::RakPeer> m_Peer;
    std::function<double()> m_Realtime;
    bool m_MessageQueueRunning = true;
    double m_LastSendTime = -1.0;
    PeerRole m_PeerRole = kDisconnected;
    int m_OwnPlayerIndex = -1;
    bool m_UseNat = false;
    RakNet::NatPunchthroughClient m_NatClient;
    RakNet::RakNetGUID m_NatTarget;
    RakNet::SystemAddress m_FacilitatorAddress;
    RakNet::SystemAddress m_PreviousFacilitatorAddress;
    RakNet::SystemAddress m_OldMasterServerAddress;
    std::unique_ptr<ConnectionTester> m_ConnectionTester;
    int m_ConnectionTesterResult = -1;
    RakNet::SystemAddress m_ConnectionTesterAddress;
    RakNet::SystemAddress m_TesterIncomingAddress;
    bool m_PingingNATTargets = false;
    double m_PingingNATTargetsSince = 0.0;
    bool m_UseProxy = false;
    RakNet::SystemAddress m_ProxyAddress;
    std::string m_ProxyPassword;
    uint16_t m_RelayPort = 0;
    int m_LastPlayerIndex = 0;
    uint32_t m_MinimumAllocatableViewIDs = 100;
    RakNet::BitStream m_Scratch;
    RakNet::SystemAddress m_ServerAddress;
    std::string m_ServerPassword;
    std::vector<ConnectedPlayer> m_Players;
    ViewIDAllocator m_ViewIDAllocator;
    uint32_t m_EnabledSendGroups = 0;
    bool m_ConnectingAsClient = false;
    std::vector<bool> m_PlayerStateIndices;
    int m_MaxConnections = 0;
    std::map<int, NetworkAssetGUID> m_PrefabToAsset;
    std::vector<RPCBufferEntry> m_RPCBuffer;
    bool m_KeepDepartedPlayers = false;
    int m_MaxCallsPerPlayerPerSecond = kDefaultMaxCallsPerPlayerPerSecond;
    std::map<int, int> m_InstantiationsByPlayer;
    std::map<int, int> m_BatchesByPlayer;
    std::vector<NetworkView*> m_SyncedViews;
    std::vector<NetworkView*> m_OtherViews;
    std::vector<NetworkView*> m_AllViews;
    std::deque<PingTime*> m_PingQueue;
    std::thread m_PingThread;
    std::atomic<bool> m_PingRunning{false};

    void StartNextPing();
    void StopPingThread();
};

template <class TransferFunction>
void NetworkManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");
    transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab");
}

// Global manager slot 13, or null.
NetworkManager* GetNetworkManagerPtr();
