/*
 * Registers this machine's game with a master server and fetches the list of hosts for a game
 * type. Registration travels over the network manager's peer, while host list queries use a peer
 * owned here; both share the server address and m_GameType. A request made without a connection
 * sets a pending flag, and ProcessPacket runs it again once the connection is accepted.
 * FrameUpdate must be called regularly, since it sends host updates, receives the query peer's
 * packets and closes that peer when idle. Results go to active game objects as messages.
 */
#include "Runtime/Network/MasterServerInterface.h"

#include <chrono>
#include <cmath>
#include <cstring>

#include "Host/RakNet/BitStream.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/Ping.h"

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
    // Without a network manager the line is dropped.
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->NetworkLog("%s", text.c_str());
}

void InformationalFull(const std::string& text)
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->NetworkLogFull("%s", text.c_str());
}

// Shared by the constructor and ShutdownForQuit, so quitting leaves the same address a new object
// starts with.
RakNet::SystemAddress ClearedAddress()
{
    RakNet::SystemAddress address;
    address.binaryAddress = 0;
    address.port = MasterServerInterface::kDefaultPort;
    return address;
}

double WallClockSeconds()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The static is created on the first call, so other static initialisers can use it early. The
// setter assigns through the returned reference, and the value is shared by the whole process, not
// held per object.
std::string& DefaultHost()
{
    static std::string host = "localhost";
    return host;
}

// The position in this list ties a name to its entry in kColumnTypes and to the cell
// BuildHostCells fills, so the three have to change together.
const char* const kColumnNames[8] = {
    "NAT", "Game name", "Connected players", "Player limit", "Password protected", "IP address", "Port", "Comment"};
const DataStructures::Table::ColumnType kColumnTypes[8] = {
    DataStructures::Table::NUMERIC, DataStructures::Table::STRING,  DataStructures::Table::NUMERIC,
    DataStructures::Table::NUMERIC, DataStructures::Table::NUMERIC, DataStructures::Table::BINARY,
    DataStructures::Table::NUMERIC, DataStructures::Table::STRING};

// Reply columns: 0 to 3 are the master server's own.
enum HostColumn
{
    // The cells sent by BuildHostCells come back four columns later: cell 0, "NAT", is column 4
    // and cell 7, "Comment", is column 11. Column 12 is not among the cells sent.
    kColumnNat = 4,
    kColumnName = 5,
    kColumnPlayers = 6,
    kColumnLimit = 7,
    kColumnPassword = 8,
    kColumnAddresses = 9,
    kColumnPort = 10,
    kColumnComment = 11,
    kColumnGUID = 12,
};
} // namespace MasterServerInterfaceCpp

using namespace MasterServerInterfaceCpp;

MasterServerInterface::MasterServerInterface(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode),
      m_Clock(&WallClockSeconds),
      m_QueryPeer(std::make_unique<RakNet::RakPeer>()),
      m_LastQueryTime(WallClockSeconds()),
      m_MasterServerAddress(ClearedAddress())
{
}

void MasterServerInterface::SetClock(std::function<double()> clock)
{
    m_Clock = std::move(clock);
    // Restarted from the new clock, because a time taken from the old one could not be compared
    // with it in FrameUpdate.
    m_LastQueryTime = m_Clock();
}

void MasterServerInterface::SetDefaultMasterServerHost(const std::string& host)
{
    DefaultHost() = host;
}

const std::string& MasterServerInterface::GetDefaultMasterServerHost()
{
    return DefaultHost();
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
    const double now = m_Clock();
    // A rate of 0 or less turns periodic updates off, and so does a name shorter than two
    // characters. With a rate of 10 and the last update at 100, nothing goes out at 110.0 but an
    // update is tried at 110.1. A pending registration holds updates back, so a connection attempt
    // is not started over on each frame.
    if (m_UpdateRate > 0.0f && m_Registered && now - m_LastUpdateTime > double(m_UpdateRate) &&
        m_GameName.size() >= 2 && !m_RegistrationPending)
        SendHostUpdate();
    if (!m_QueryPeer->IsActive())
        return;
    // QueryHostList renews m_LastQueryTime on each call, so the query peer closes only after more
    // than 20 seconds without a query; ConnectQueryPeer starts it again when needed.
    if (!m_Registered && !m_RegistrationPending && now - m_LastQueryTime > 20.0)
    {
        m_QueryPeer->Shutdown(50);
        return;
    }
    while (RakNet::Packet* packet = m_QueryPeer->Receive())
    {
        const uint8_t id = packet->length > 0 ? packet->data[0] : 0;
        ProcessPacket(*packet, id);
        // Handed back after ProcessPacket returns, because the bit stream there is built on the
        // packet's data.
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
    // SendHostUpdate takes -1 to mean that no identifier has been received yet.
    m_HostIdentifier = -1;
    m_Registered = false;
    m_UpdateRate = 10.0f;
    m_DedicatedServer = false;
}

void MasterServerInterface::DisconnectQueryPeer()
{
    m_QueryPeer->Shutdown(200);
    // ConnectQueryPeer attaches the client again before the next query.
    m_QueryClient.Attach(nullptr);
}

void MasterServerInterface::ResolveMasterServerAddress()
{
    ResolveDefaultHost(m_MasterServerAddress, DefaultHost().c_str(),
                       "Cannot resolve master server address, you must be connected to the internet before using it "
                       "or set the address to something accessible to you.");
}

// True means connected now, so the caller may send. False means it must stop: either there is no
// manager, or a connection was asked for and the work has to wait for the accepted packet.
bool MasterServerInterface::EnsureRegistrationConnection()
{
    ResolveMasterServerAddress();
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return false;
    RakNet::RakPeer& peer = manager->GetPeer();
    if (peer.IsActive() && peer.IsConnected(m_MasterServerAddress))
        return true;
    const std::string host = m_MasterServerAddress.ToString(false);
    if (!peer.Connect(host.c_str(), m_MasterServerAddress.port, nullptr, 0))
    {
        ErrorString("Internal error while attempting to connect to master server\n");
        SendToAll(kOnFailedToConnectToMasterServer, -5);
    }
    Informational(
        FormatString("Attempting to connect to master server at %s:%d", host.c_str(), int(m_MasterServerAddress.port)));
    // Makes the accepted packet call RegisterHostNow with the stored type, name and comment, so a
    // caller has to store those before it comes here.
    m_RegistrationPending = true;
    return false;
}

// Rebuilds the row and answers whether a value differs from the row built before. Needs a network
// manager, which it does not check for; both callers have made sure of one by then.
bool MasterServerInterface::BuildHostCells()
{
    NetworkManager& manager = *GetNetworkManagerPtr();
    // A server that is not dedicated counts its own player too: 3 connected of at most 8 are
    // published as 4 of 9.
    const int extra = m_DedicatedServer ? 0 : 1;
    // Zeroed, so bytes that are not written have a fixed value and an unchanged address list
    // compares equal to the previous one.
    char slots[kLocalAddressSlots * kLocalAddressSlotSize] = {};
    const int found = GetLocalIPAddresses(slots);
    if (found == 0)
        ErrorString("Could not retrieve internal IP address. Host registration failed.");
    std::vector<RakNet::DatabaseCellUpdate> cells(8);
    for (int i = 0; i < 8; ++i)
    {
        cells[size_t(i)].columnName = kColumnNames[i];
        cells[size_t(i)].columnType = kColumnTypes[i];
    }
    cells[0].cellValue.Set(manager.GetUseNat() ? 1.0 : 0.0);
    cells[1].cellValue.Set(m_GameName);
    cells[2].cellValue.Set(double(manager.GetPlayerCount()) + extra);
    cells[3].cellValue.Set(double(manager.GetMaximumConnections()) + extra);
    cells[4].cellValue.Set(manager.HasIncomingPassword() ? 1.0 : 0.0);
    // Sends whole fixed-size slots, padding included; ReadHostList splits the data by the same
    // slot size.
    cells[5].cellValue.SetBinary(slots, size_t(found) * kLocalAddressSlotSize);
    cells[6].cellValue.Set(double(manager.GetListenPort()));
    cells[7].cellValue.Set(m_Comment);
    // Names and types are constant, so comparing values is enough. The very first row differs by
    // size, since m_HostCells is still empty.
    bool same = m_HostCells.size() == cells.size();
    for (size_t i = 0; same && i < cells.size(); ++i)
        same = m_HostCells[i].cellValue == cells[i].cellValue;
    if (same)
        return false;
    m_HostCells = std::move(cells);
    return true;
}

bool MasterServerInterface::SendHostRow(bool withIdentifier)
{
    // Without an identifier the row number is passed as 0 with its flag off, so the -1 marker is
    // not turned into 4294967295 and sent as a row.
    return m_RegistrationClient.UpdateRow(m_GameType, std::string(), 1, withIdentifier,
                                          withIdentifier ? uint32_t(m_HostIdentifier) : 0, m_HostCells.data(),
                                          uint8_t(m_HostCells.size()), m_MasterServerAddress, false);
}

void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName,
                                         const std::string& comment)
{
    // Counts in whole seconds: after an update at 10.9 a call at 12.0 passes (12 - 10 = 2), while
    // after one at 10.0 a call at 11.9 is dropped (11 - 10 = 1). Dropped calls give no message.
    if (m_RegistrationPending || std::floor(m_Clock()) - std::floor(m_LastUpdateTime) < 2.0)
        return;
    RegisterHostNow(gameType, gameName, comment);
}

// The registration without the rate limit, which is also the path for a deferred one. Each
// rejected argument sends its own failure event and leaves the stored type, name and comment as
// they were.
void MasterServerInterface::RegisterHostNow(const std::string& gameType, const std::string& gameName,
                                            const std::string& comment)
{
    const double now = m_Clock();
    NetworkManager* manager = GetNetworkManagerPtr();
    if (gameType.empty())
    {
        ErrorString("Empty game type given during host registration, aborting");
        SendToAll(kOnMasterServerEvent, kRegistrationFailedGameType);
        return;
    }
    if (gameName.empty())
    {
        ErrorString("Empty game name given during host registration, aborting");
        SendToAll(kOnMasterServerEvent, kRegistrationFailedGameName);
        return;
    }
    // A listen port of 0 is taken to mean that no server is running.
    if (manager == nullptr || manager->GetListenPort() == 0)
    {
        ErrorString("It's not possible to register a host until it is running.");
        SendToAll(kOnMasterServerEvent, kRegistrationFailedNoServer);
        return;
    }
    // Stored before the connection check, because a deferred registration is repeated from these
    // members.
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    // Attached on each registration, since UnregisterHost detaches the client on a server.
    m_RegistrationClient.Attach(&manager->GetPeer());
    if (!EnsureRegistrationConnection())
        return;
    // The answer is not used: a registration is sent even when no value has changed, unlike an
    // update.
    BuildHostCells();
    m_LastUpdateTime = now;
    SendHostRow(false);
    // Set on sending, not on confirmation; the server's identifier comes later in a packet of its
    // own.
    m_Registered = true;
    const int extra = m_DedicatedServer ? 0 : 1;
    InformationalFull(FormatString("Sent host registration to master server, registering a %sNAT assisted game as\n "
                                   "\"%s\", %d, %d, %s, \"%s\"",
                                   manager->GetUseNat() ? "" : "non-", m_GameName.c_str(),
                                   int(manager->GetPlayerCount()) + extra, manager->GetMaximumConnections() + extra,
                                   manager->HasIncomingPassword() ? "password protected" : "not password protected",
                                   m_Comment.c_str()));
}

void MasterServerInterface::SendHostUpdate()
{
    // The order matters: BuildHostCells stores the new row as the known one, so running it without
    // a connection would make the change look sent already. An unchanged row leaves
    // m_LastUpdateTime alone, so FrameUpdate tries again each frame and a later change goes out at
    // once.
    if (!EnsureRegistrationConnection() || !BuildHostCells())
        return;
    m_LastUpdateTime = m_Clock();
    if (m_HostIdentifier == -1)
    {
        SendHostRow(false);
        Informational("Sent new host update to master server");
    }
    else
    {
        SendHostRow(true);
        Informational(FormatString("Sent host update to master server with identifier %d", m_HostIdentifier));
    }
    m_Registered = true;
}

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    // Renewed even when the call is dropped below, so repeated calls keep the query peer from
    // being closed as idle.
    m_LastQueryTime = m_Clock();
    // A waiting query absorbs further calls; it runs once when the connection is accepted.
    if (m_QueryPending)
        return;
    if (gameType.empty())
    {
        ErrorString("Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    m_GameType = gameType;
    ResolveMasterServerAddress();
    if (m_QueryPeer->IsActive() && m_QueryPeer->IsConnected(m_MasterServerAddress))
    {
        m_QueryClient.QueryTable(m_GameType, std::string(), m_MasterServerAddress, false);
        return;
    }
    // Not connected yet, so nothing is sent here; ProcessPacket repeats the query after the
    // connection is accepted.
    ConnectQueryPeer();
    m_QueryPending = true;
}

void MasterServerInterface::ConnectQueryPeer()
{
    ResolveMasterServerAddress();
    if (!m_QueryPeer->IsActive() && !m_QueryPeer->Startup(0, 0))
        SendToAll(kOnFailedToConnectToMasterServer, -2);
    m_QueryClient.Attach(m_QueryPeer.get());
    const std::string host = m_MasterServerAddress.ToString(false);
    if (m_QueryPeer->Connect(host.c_str(), m_MasterServerAddress.port, nullptr, 0))
        return;
    if (m_QueryPeer->NumberOfConnections() >= 1)
        ErrorString("Internal error while connecting to master server. Too many connected peers.");
    else
    {
        ErrorString("Internal error while attempting to connect to master server.");
        SendToAll(kOnFailedToConnectToMasterServer, -3);
    }
}

void MasterServerInterface::ReadHostList(RakNet::BitStream& in)
{
    Informational("Incoming host list query response from master server.");
    DataStructures::Table table;
    // Cleared before parsing, so a reply that cannot be read leaves an empty list and not the
    // previous one. The event at the end is sent in either case.
    m_HostList.clear();
    if (DataStructures::TableSerializer::DeserializeTable(in, table))
    {
        const unsigned columns = table.GetColumnCount();
        for (const DataStructures::Table::Row& row : table.GetRows())
        {
            // Treats a column the table lacks like an empty cell: both give null, so shorter
            // tables can be read without running past a row's end.
            auto cell = [&](unsigned column) -> const DataStructures::Table::Cell*
            { return column < columns && !row.cells[column].isEmpty ? &row.cells[column] : nullptr; };
            const DataStructures::Table::Cell* name = cell(kColumnName);
            const DataStructures::Table::Cell* addresses = cell(kColumnAddresses);
            const DataStructures::Table::Cell* port = cell(kColumnPort);
            const DataStructures::Table::Cell* guid = cell(kColumnGUID);
            // Name, addresses, port and GUID are required, and port 0 counts as missing. A bad row
            // is skipped and the rows after it are still read.
            if (name == nullptr || addresses == nullptr || addresses->c.empty() || port == nullptr ||
                int(port->i) == 0 || guid == nullptr)
            {
                ErrorString("Received malformed data in the host list from the master server\n");
                continue;
            }
            // For optional columns, where a missing number reads as 0.
            auto number = [&](unsigned column)
            {
                const DataStructures::Table::Cell* found = cell(column);
                return found != nullptr ? int(found->i) : 0;
            };
            HostData host;
            host.useNat = number(kColumnNat);
            // Taken from the current game type, not from a column of the reply.
            host.gameType = m_GameType;
            host.gameName = name->c;
            host.connectedPlayers = number(kColumnPlayers);
            host.playerLimit = number(kColumnLimit);
            const size_t size = addresses->c.size();
            if (size % kLocalAddressSlotSize != 0)
                ErrorString(FormatString("Malformed data inside IP information packet. Size was %f", double(size)));
            else
                for (size_t at = 0; at < size; at += kLocalAddressSlotSize)
                {
                    // strnlen stops at the slot size, since an address that fills its slot has no
                    // terminating zero. The first empty slot ends the list.
                    const std::string slot(addresses->c.data() + at,
                                           strnlen(addresses->c.data() + at, kLocalAddressSlotSize));
                    if (slot.empty())
                        break;
                    host.ip.push_back(slot);
                }
            host.port = int(port->i);
            host.passwordProtected = number(kColumnPassword) != 0;
            if (const DataStructures::Table::Cell* comment = cell(kColumnComment))
                host.comment = comment->c;
            host.guid = guid->c;
            m_HostList.push_back(std::move(host));
        }
    }
    SendToAll(kOnMasterServerEvent, kHostListReceived);
}

void MasterServerInterface::ReadRedirect(RakNet::BitStream& in)
{
    RakNet::SystemAddress master, facilitator;
    // Both addresses are read before anything is changed, so a malformed redirect leaves the
    // current server in use.
    if (!RakNet::ReadInvertedAddress(in, master) || !RakNet::ReadInvertedAddress(in, facilitator))
    {
        ErrorString("Received a malformed redirect from the master server");
        return;
    }
    NetworkManager* manager = GetNetworkManagerPtr();
    // A copy, because the member is overwritten below while closing the connection still needs the
    // old address.
    const RakNet::SystemAddress old = m_MasterServerAddress;
    if (manager != nullptr)
    {
        manager->ChangeFacilitatorAddress(facilitator);
        manager->SetOldMasterServerAddress(old);
    }
    m_MasterServerAddress = master;
    // Anything pending or registered belonged to the old server; clearing the flags lets the work
    // start anew with the new one.
    m_RegistrationPending = false;
    m_Registered = false;
    if (manager != nullptr && manager->IsServer())
    {
        manager->GetPeer().CloseConnection(old, true);
        Informational(FormatString("Redirecting master server host updates to %s", master.ToString().c_str()));
        Informational(FormatString("Changing facilitator location to %s", facilitator.ToString().c_str()));
        // With no connection to the new address yet, this starts one and leaves the registration
        // pending; the accepted packet then sends the full row.
        SendHostUpdate();
        return;
    }
    Informational(FormatString("Redirecting master server host list queries to %s", master.ToString().c_str()));
    Informational(FormatString("Changing facilitator location to %s", facilitator.ToString().c_str()));
    // The query peer is still tied to the old server. Closing it first makes QueryHostList connect
    // to the new address.
    DisconnectQueryPeer();
    QueryHostList(m_GameType);
}

void MasterServerInterface::UnregisterHost()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
    {
        if (manager->GetPeer().IsConnected(m_MasterServerAddress))
        {
            // A temporary client on the manager's peer, so the removal works whatever
            // m_RegistrationClient is attached to.
            RakNet::LightweightDatabaseClient removal;
            removal.Attach(&manager->GetPeer());
            removal.RemoveRow(m_GameType, std::string(), uint32_t(m_HostIdentifier), m_MasterServerAddress, false);
        }
        if (manager->IsServer())
            m_RegistrationClient.Attach(nullptr);
    }
    // Reset after the removal, which needs both the identifier and the game type.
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
    // Moves past the id byte, which the caller has already read, so the readers below start at the
    // payload.
    in.ReadUInt8(skipped);
    switch (id)
    {
    case RakNet::ID_CONNECTION_REQUEST_ACCEPTED:
    {
        Informational(FormatString("Connected to master server at %s", sender.c_str()));
        // Each deferred request runs again on the peer whose connection this
        // was; the other may still be connecting.
        NetworkManager* manager = GetNetworkManagerPtr();
        if (m_RegistrationPending && manager != nullptr && manager->GetPeer().IsConnected(m_MasterServerAddress))
        {
            // Cleared before the retry, because EnsureRegistrationConnection may set it again and
            // that must not be overwritten.
            m_RegistrationPending = false;
            // Not rate-limited: a registration that waited for its
            // connection would otherwise be dropped.
            RegisterHostNow(std::string(m_GameType), std::string(m_GameName), std::string(m_Comment));
        }
        if (m_QueryPending && m_QueryPeer->IsConnected(m_MasterServerAddress))
        {
            // Has to be cleared first, or QueryHostList would return at its own pending check.
            m_QueryPending = false;
            QueryHostList(std::string(m_GameType));
        }
        return;
    }
    case RakNet::ID_CONNECTION_ATTEMPT_FAILED:
        ErrorString(FormatString("Failed to connect to master server at %s", sender.c_str()));
        // Listeners get the packet id here, while failures found locally are reported as negative
        // numbers such as -2 or -3.
        SendToAll(kOnFailedToConnectToMasterServer, id);
        // Left set, this flag would make RegisterHost ignore later calls and FrameUpdate hold back
        // updates.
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
            // With the connection gone this starts a new one; once it is accepted, RegisterHostNow
            // sends the whole row without the old identifier.
            SendHostUpdate();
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
    case RakNet::ID_DATABASE_QUERY_REPLY:
        ReadHostList(in);
        return;
    case kMsgMasterRedirect:
        ReadRedirect(in);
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
        // A packet too short for the identifier is ignored and sends no event.
        if (!in.ReadUInt32(identifier))
            return;
        Informational(FormatString("Received identifier %u from master server", identifier));
        SendToAll(kOnMasterServerEvent, kRegistrationSucceeded);
        // From here on SendHostUpdate addresses this row by its identifier.
        m_HostIdentifier = int(identifier);
        return;
    }
    case kMsgMasterText:
    {
        uint32_t length = 0;
        // The announced length is checked against what is left in the packet before memory is
        // reserved: 100 announced with 20 bytes left is dropped.
        if (!in.ReadUInt32(length) || length == 0 || length > in.GetNumberOfUnreadBits() / 8)
            return;
        std::string text(length, '\0');
        in.ReadBytes(text.data(), length);
        // Cuts the text at its first zero byte, so padding the sender may have included does not
        // stay in the string.
        text.resize(std::strlen(text.c_str()));
        LogString(FormatString("Message from master server: %s", text.c_str()));
        return;
    }
    default:
        ErrorString(FormatString("Unknown message from master server (%s) %d", sender.c_str(), int(id)));
        return;
    }
}
