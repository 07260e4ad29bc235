#pragma once

// The client of the master server (global manager slot 14): a lobby that
// keeps one row per registered game host. Registration goes over the network
// manager's peer; host-list queries over a second peer owned here. Packets
// from the master server reach ProcessPacket from either peer.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

    void ProcessPacket(const RakNet::Packet& packet, uint8_t id);
    void UnregisterHost();
    void DisconnectQueryPeer();

    const RakNet::SystemAddress& GetMasterServerAddress() const { return m_MasterServerAddress; }
    void SetMasterServerAddress(const RakNet::SystemAddress& address) { m_MasterServerAddress = address; }
    const std::vector<HostData>& GetHostList() const { return m_HostList; }
    int GetHostIdentifier() const { return m_HostIdentifier; }
    bool IsRegistered() const { return m_Registered; }
    RakNet::RakPeer& GetQueryPeer() { return *m_QueryPeer; }

    float m_UpdateRate = 10.0f;
    bool m_DedicatedServer = false;

private:
    std::unique_ptr<RakNet::RakPeer> m_QueryPeer;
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
