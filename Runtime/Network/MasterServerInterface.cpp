#include "Runtime/Network/MasterServerInterface.h"

#include <cstring>

#include "Host/RakNet/BitStream.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Network/NetworkManager.h"

IMPLEMENT_CLASS(MasterServerInterface)
IMPLEMENT_OBJECT_SERIALIZE(MasterServerInterface)

namespace MasterServerInterfaceCpp
{
void SendToAll(EngineMessage& message, int value)
{
    MessageArgument argument = MessageArgument::Int(value);
    SendMessageToAllActiveGameObjects(message, argument);
}

// The network manager's informational lines follow its debug level.
void Informational(const std::string& text)
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->NetworkLog("%s", text.c_str());
}

RakNet::SystemAddress ClearedAddress()
{
    RakNet::SystemAddress address;
    address.binaryAddress = 0;
    address.port = MasterServerInterface::kDefaultPort;
    return address;
}
} // namespace MasterServerInterfaceCpp

using namespace MasterServerInterfaceCpp;

MasterServerInterface::MasterServerInterface(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode),
      m_QueryPeer(std::make_unique<RakNet::RakPeer>()),
      m_LastQueryTime(GetTimeSinceStartup()),
      m_MasterServerAddress(ClearedAddress())
{
}

MasterServerInterface::~MasterServerInterface()
{
    m_QueryPeer->Shutdown(0);
}

MasterServerInterface* GetMasterServerInterfacePtr()
{
    return static_cast<MasterServerInterface*>(GetGameManagerRaw(kMasterServerInterface));
}

void MasterServerInterface::FrameUpdate()
{
    if (!m_QueryPeer->IsActive())
        return;
    if (!m_Registered && !m_RegistrationPending && GetTimeSinceStartup() - m_LastQueryTime > 20.0)
    {
        m_QueryPeer->Shutdown(50);
        return;
    }
    while (RakNet::Packet* packet = m_QueryPeer->Receive())
    {
        const uint8_t id = packet->length > 0 ? packet->data[0] : 0;
        ProcessPacket(*packet, id);
        m_QueryPeer->DeallocatePacket(packet);
    }
}

void MasterServerInterface::ShutdownForQuit()
{
    m_QueryPeer->Shutdown(100);
    m_HostList.clear();
    m_MasterServerAddress = ClearedAddress();
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_RegistrationPending = false;
    m_QueryPending = false;
    m_HostIdentifier = -1;
    m_Registered = false;
    m_UpdateRate = 10.0f;
    m_DedicatedServer = false;
}

void MasterServerInterface::DisconnectQueryPeer()
{
    m_QueryPeer->Shutdown(200);
}

void MasterServerInterface::UnregisterHost()
{
    m_HostIdentifier = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

void MasterServerInterface::ProcessPacket(const RakNet::Packet& packet, uint8_t id)
{
    const std::string sender = packet.systemAddress.ToString();
    RakNet::BitStream in(packet.data, packet.length);
    uint8_t skipped = 0;
    in.ReadUInt8(skipped);
    switch (id)
    {
    case RakNet::ID_CONNECTION_REQUEST_ACCEPTED:
        Informational(FormatString("Connected to master server at %s", sender.c_str()));
        m_RegistrationPending = false;
        m_QueryPending = false;
        return;
    case RakNet::ID_CONNECTION_ATTEMPT_FAILED:
        ErrorString(FormatString("Failed to connect to master server at %s", sender.c_str()));
        SendToAll(kOnFailedToConnectToMasterServer, id);
        m_RegistrationPending = false;
        m_Registered = false;
        return;
    case RakNet::ID_ALREADY_CONNECTED:
        ErrorString("Already connected to the master server, the server probably hasn't cleaned up because of an "
                    "abrupt disconnection.");
        SendToAll(kOnFailedToConnectToMasterServer, id);
        m_QueryPending = false;
        return;
    case RakNet::ID_DISCONNECTION_NOTIFICATION:
        Informational("Disconnected from master server");
        SendToAll(kOnDisconnectedFromMasterServer, id);
        m_QueryPending = false;
        return;
    case RakNet::ID_CONNECTION_LOST:
        if (NetworkManager* manager = GetNetworkManagerPtr(); manager != nullptr && manager->IsServer())
        {
            Informational("Lost connection to master server, reconnecting and resending host info");
            m_RegistrationPending = false;
            m_Registered = false;
            return;
        }
        ErrorString("Connection with master server lost");
        SendToAll(kOnDisconnectedFromMasterServer, id);
        m_QueryPending = false;
        return;
    case 22:
        ErrorString("Temporarily banned from the master server");
        SendToAll(kOnFailedToConnectToMasterServer, id);
        return;
    case 79:
        ErrorString("Unkown game type");
        return;
    case 80:
        ErrorString("Incorrect master server password");
        return;
    case kMsgMasterHostIdentifier:
    {
        uint32_t identifier = 0;
        if (!in.ReadUInt32(identifier))
            return;
        Informational(FormatString("Received identifier %u from master server", identifier));
        SendToAll(kOnMasterServerEvent, kRegistrationSucceeded);
        m_HostIdentifier = int(identifier);
        return;
    }
    case kMsgMasterText:
    {
        uint32_t length = 0;
        if (!in.ReadUInt32(length) || length == 0 || length > in.GetNumberOfUnreadBits() / 8)
            return;
        std::string text(length, '\0');
        in.ReadBytes(text.data(), length);
        text.resize(std::strlen(text.c_str()));
        LogString(FormatString("Message from master server: %s", text.c_str()));
        return;
    }
    default:
        ErrorString(FormatString("Unknown message from master server (%s) %d", sender.c_str(), int(id)));
        return;
    }
}
