#pragma once

// The client of the master server (global manager slot 14): a lobby that
// keeps one row per registered game host. Registration goes over the network
// manager's peer; host-list queries over a second peer owned here. Packets
// from the master server reach ProcessPacket from either peer.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Host/RakNet/LightweightDatabaseClient.h"
#include "Host/RakNet/RakPeer.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Serialize/ObjectSerialize.h"

// Values of "OnMasterServerEvent".
enum MasterServerEvent
{
    kRegistrationFailedGameType = 0,
    kRegistrationFailedGameName = 1,
    kRegistrationFailedNoServer = 2,
    kRegistrationSucceeded = 3,
    kHostListReceived = 4,
};

// The master server's own message numbers.
enum MasterServerMessageID : uint8_t
{
    kMsgMasterHostIdentifier = 200,
    kMsgMasterRedirect = 201,
    kMsgMasterText = 202,
};

struct HostData
{
    int useNat = 0;
    std::string gameType;
    std::string gameName;
    int connectedPlayers = 0;
    int playerLimit = 0;
    std::vector<std::string> ip;
    int port = 0;
    bool passwordProtected = false;
    std::string comment;
    std::string guid;
};

class MasterServerInterface : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(MasterServerInterface, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    static const uint16_t kDefaultPort = 23466;

    MasterServerInterface(MemLabelId label, ObjectCreationMode mode);
    ~MasterServerInterface() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    void FrameUpdate() override;
    void ShutdownForQuit() override;

    // Registers this server's host row under the game type (a table of the
    // lobby); it is refreshed every update-rate seconds while it changes.
    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void SendHostUpdate();
    void UnregisterHost();
    // Asks for the hosts of a game type; the reply fills the host list and
    // sends "OnMasterServerEvent" 4.
    void QueryHostList(const std::string& gameType);
    void ProcessPacket(const RakNet::Packet& packet, uint8_t id);
    void DisconnectQueryPeer();

    // The lobby's host name when no address was set ("localhost" unless
    // configured): there is no public lobby to default to.
    static void SetDefaultMasterServerHost(const std::string& host);
    static const std::string& GetDefaultMasterServerHost();
    // Wall-clock seconds; tests set their own.
    void SetClock(std::function<double()> clock);

    const RakNet::SystemAddress& GetMasterServerAddress() const { return m_MasterServerAddress; }
    void SetMasterServerAddress(const RakNet::SystemAddress& address) { m_MasterServerAddress = address; }
    const std::vector<HostData>& GetHostList() const { return m_HostList; }
    int GetHostIdentifier() const { return m_HostIdentifier; }
    bool IsRegistered() const { return m_Registered; }
    RakNet::RakPeer& GetQueryPeer() { return *m_QueryPeer; }

    float m_UpdateRate = 10.0f;
    bool m_DedicatedServer = false;

private:
    void RegisterHostNow(const std::string& gameType, const std::string& gameName, const std::string& comment);
    bool EnsureRegistrationConnection();
    void ConnectQueryPeer();
    void ResolveMasterServerAddress();
    // True when a value differs from the row last sent (the cells are then
    // set anew).
    bool BuildHostCells();
    bool SendHostRow(bool withIdentifier);
    void ReadHostList(RakNet::BitStream& in);
    void ReadRedirect(RakNet::BitStream& in);

    std::function<double()> m_Clock;
    std::unique_ptr<RakNet::RakPeer> m_QueryPeer;
    RakNet::LightweightDatabaseClient m_QueryClient;
    RakNet::LightweightDatabaseClient m_RegistrationClient;
    std::vector<RakNet::DatabaseCellUpdate> m_HostCells;
    bool m_RegistrationPending = false;
    bool m_QueryPending = false;
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    std::vector<HostData> m_HostList;
    int m_HostIdentifier = -1;
    bool m_Registered = false;
    double m_LastUpdateTime = 0.0;
    double m_LastQueryTime = 0.0;
    RakNet::SystemAddress m_MasterServerAddress;
};

// Global manager slot 14, or null.
MasterServerInterface* GetMasterServerInterfacePtr();
