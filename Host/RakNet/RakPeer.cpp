#include "RakPeer.h"

#include "BitStream.h"

#include <algorithm>
#include <arpa/inet.h>
#include <enet/enet.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <random>
#include <vector>

namespace RakNet
{
std::string SystemAddress::ToString(bool withPort) const
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr address;
    address.s_addr = binaryAddress;
    inet_ntop(AF_INET, &address, text, sizeof text);
    if (!withPort)
        return text;
    return std::string(text) + ":" + std::to_string(port);
}

bool SystemAddress::SetFromString(const char* text)
{
    std::string host = text ? text : "";
    uint16_t parsedPort = port;
    if (const size_t colon = host.find(':'); colon != std::string::npos)
    {
        parsedPort = uint16_t(std::strtoul(host.c_str() + colon + 1, nullptr, 10));
        host.resize(colon);
    }
    in_addr address;
    if (inet_pton(AF_INET, host.c_str(), &address) != 1)
        return false;
    binaryAddress = address.s_addr;
    port = parsedPort;
    return true;
}

std::string RakNetGUID::ToString() const
{
    char text[24];
    std::snprintf(text, sizeof text, "%" PRIu64, g);
    return text;
}

namespace
{
// The first byte of every datagram says what follows.
enum FrameKind : uint8_t
{
    kFrameUser = 0,
    kFrameHello = 1,   // guid, clock, password length, password
    kFrameWelcome = 2, // guid, clock, the hello's clock echoed
};

const enet_uint32 kChannelCount = 2;

void PutU64(std::vector<uint8_t>& out, uint64_t value)
{
    for (int shift = 56; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

bool GetU64(const uint8_t*& at, const uint8_t* end, uint64_t& value)
{
    if (end - at < 8)
        return false;
    value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | *at++;
    return true;
}

void InitializeENetOnce()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       if (enet_initialize() == 0)
                           std::atexit(enet_deinitialize);
                   });
}

SystemAddress ToSystemAddress(const ENetAddress& address)
{
    SystemAddress result;
    result.binaryAddress = address.host;
    result.port = address.port;
    return result;
}
} // namespace

struct RakPeer::Impl
{
    struct Connection
    {
        ENetPeer* peer = nullptr;
        SystemAddress address;
        RakNetGUID guid;
        bool outgoing = false;
        bool accepted = false;
        // Closed from this side: its disconnect event reports nothing.
        bool closing = false;
        int64_t clockOffset = 0;
        std::string password;
        uint64_t helloClock = 0;
    };
    struct OwnedPacket : Packet
    {
        std::vector<uint8_t> bytes;
    };

    PeerOptions options;
    ENetHost* host = nullptr;
    uint16_t maxIncoming = 0;
    bool loopbackOnly = false;
    RakNetGUID guid;
    std::string incomingPassword;
    std::list<Connection> connections;
    std::deque<OwnedPacket*> queue;
    std::map<std::string, RPCFunction> procedures;

    uint64_t Now() const { return options.clock(); }

    Connection* Find(const ENetPeer* peer)
    {
        for (Connection& c : connections)
            if (c.peer == peer)
                return &c;
        return nullptr;
    }
    Connection* Find(const SystemAddress& address)
    {
        for (Connection& c : connections)
            if (c.address == address)
                return &c;
        return nullptr;
    }
    void Remove(const ENetPeer* peer)
    {
        connections.remove_if([peer](const Connection& c) { return c.peer == peer; });
    }

    void Push(const Connection& from, const uint8_t* data, size_t length)
    {
        OwnedPacket* owned = new OwnedPacket;
        owned->bytes.assign(data, data + length);
        owned->systemAddress = from.address;
        owned->guid = from.guid;
        owned->length = uint32_t(length);
        owned->data = owned->bytes.data();
        queue.push_back(owned);
    }
    void PushId(const Connection& from, uint8_t id) { Push(from, &id, 1); }
    void PushUnconnected(const SystemAddress& from, const uint8_t* data, size_t length)
    {
        OwnedPacket* owned = new OwnedPacket;
        owned->bytes.assign(data, data + length);
        owned->systemAddress = from;
        owned->length = uint32_t(length);
        owned->data = owned->bytes.data();
        queue.push_back(owned);
    }

    bool SendFrame(ENetPeer* peer, const std::vector<uint8_t>& frame, enet_uint32 flags, enet_uint8 channel)
    {
        ENetPacket* packet = enet_packet_create(frame.data(), frame.size(), flags);
        if (packet == nullptr)
            return false;
        if (enet_peer_send(peer, channel, packet) != 0)
        {
            enet_packet_destroy(packet);
            return false;
        }
        return true;
    }

    void SendHello(Connection& c)
    {
        std::vector<uint8_t> frame{kFrameHello};
        PutU64(frame, guid.g);
        c.helloClock = Now();
        PutU64(frame, c.helloClock);
        const size_t length = std::min<size_t>(c.password.size(), 0xFFFF);
        frame.push_back(uint8_t(length >> 8));
        frame.push_back(uint8_t(length));
        frame.insert(frame.end(), c.password.begin(), c.password.begin() + long(length));
        SendFrame(c.peer, frame, ENET_PACKET_FLAG_RELIABLE, 0);
    }

    int AcceptedIncoming() const
    {
        int count = 0;
        for (const Connection& c : connections)
            count += (!c.outgoing && c.accepted) ? 1 : 0;
        return count;
    }

    // The host's side of the hello: refuse with a code, or welcome.
    void OnHello(Connection& c, const uint8_t* at, const uint8_t* end)
    {
        uint64_t remoteGuid = 0, remoteClock = 0;
        if (c.accepted || !GetU64(at, end, remoteGuid) || !GetU64(at, end, remoteClock) || end - at < 2)
            return;
        const size_t length = size_t(at[0]) << 8 | at[1];
        at += 2;
        if (size_t(end - at) != length)
            return;
        const std::string password(reinterpret_cast<const char*>(at), length);
        enet_uint32 refusal = 0;
        for (const Connection& other : connections)
            if (&other != &c && other.accepted && other.guid.g == remoteGuid)
                refusal = ID_ALREADY_CONNECTED;
        if (refusal == 0 && password != incomingPassword)
            refusal = ID_INVALID_PASSWORD;
        if (refusal == 0 && AcceptedIncoming() >= maxIncoming)
            refusal = ID_NO_FREE_INCOMING_CONNECTIONS;
        if (refusal != 0)
        {
            c.closing = true;
            enet_peer_disconnect_later(c.peer, refusal);
            return;
        }
        c.guid.g = remoteGuid;
        // One-way delay on a fresh connection is not known yet; it is left out.
        c.clockOffset = int64_t(remoteClock - Now());
        c.accepted = true;
        std::vector<uint8_t> frame{kFrameWelcome};
        PutU64(frame, guid.g);
        PutU64(frame, Now());
        PutU64(frame, remoteClock);
        SendFrame(c.peer, frame, ENET_PACKET_FLAG_RELIABLE, 0);
        PushId(c, ID_NEW_INCOMING_CONNECTION);
    }

    void OnWelcome(Connection& c, const uint8_t* at, const uint8_t* end)
    {
        uint64_t remoteGuid = 0, remoteClock = 0, echoed = 0;
        if (!c.outgoing || c.accepted || !GetU64(at, end, remoteGuid) || !GetU64(at, end, remoteClock) ||
            !GetU64(at, end, echoed) || echoed != c.helloClock)
            return;
        const uint64_t now = Now();
        const int64_t roundTrip = int64_t(now - c.helloClock);
        c.guid.g = remoteGuid;
        c.clockOffset = int64_t(remoteClock) + roundTrip / 2 - int64_t(now);
        c.accepted = true;
        PushId(c, ID_CONNECTION_REQUEST_ACCEPTED);
    }

    void OnUser(Connection& c, const uint8_t* data, size_t length)
    {
        if (!c.accepted)
            return;
        Push(c, data, length);
        OwnedPacket* owned = queue.back();
        if (length >= 9 && data[0] == ID_TIMESTAMP)
        {
            const uint8_t* at = owned->bytes.data() + 1;
            uint64_t remote = 0;
            GetU64(at, owned->bytes.data() + owned->bytes.size(), remote);
            // The offset is an estimate: a message can never have been sent
            // after it arrived.
            const uint64_t local = std::min(remote - uint64_t(c.clockOffset), Now());
            for (int i = 0; i < 8; ++i)
                owned->bytes[1 + i] = uint8_t(local >> (56 - 8 * i));
        }
    }

    void OnDisconnect(ENetPeer* peer, enet_uint32 data)
    {
        Connection* c = Find(peer);
        if (c == nullptr)
            return;
        if (!c->closing)
        {
            if (c->accepted)
                PushId(*c, data == ID_DISCONNECTION_NOTIFICATION ? ID_DISCONNECTION_NOTIFICATION : ID_CONNECTION_LOST);
            else if (c->outgoing)
            {
                const bool refused = data == ID_INVALID_PASSWORD || data == ID_NO_FREE_INCOMING_CONNECTIONS ||
                                     data == ID_ALREADY_CONNECTED;
                PushId(*c, refused ? uint8_t(data) : uint8_t(ID_CONNECTION_ATTEMPT_FAILED));
            }
        }
        Remove(peer);
    }

    void Pump()
    {
        if (host == nullptr)
            return;
        ENetEvent event;
        while (host != nullptr && enet_host_service(host, &event, 0) > 0)
        {
            switch (event.type)
            {
            case ENET_EVENT_TYPE_CONNECT:
            {
                Connection* c = Find(event.peer);
                if (c != nullptr && c->outgoing)
                    SendHello(*c);
                else if (c == nullptr)
                {
                    Connection incoming;
                    incoming.peer = event.peer;
                    incoming.address = ToSystemAddress(event.peer->address);
                    enet_peer_timeout(event.peer, 0, options.timeoutMs, options.timeoutMs);
                    connections.push_back(incoming);
                }
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE:
            {
                Connection* c = Find(event.peer);
                const uint8_t* data = event.packet->data;
                const size_t length = event.packet->dataLength;
                if (c != nullptr && length > 0)
                {
                    if (data[0] == kFrameUser)
                        OnUser(*c, data + 1, length - 1);
                    else if (data[0] == kFrameHello)
                        OnHello(*c, data + 1, data + length);
                    else if (data[0] == kFrameWelcome)
                        OnWelcome(*c, data + 1, data + length);
                }
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT:
                OnDisconnect(event.peer, event.data);
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
            }
        }
    }

    void ClearQueue()
    {
        for (OwnedPacket* owned : queue)
            delete owned;
        queue.clear();
    }
};

namespace
{
// Unconnected pings travel as raw datagrams beside ENet's own, marked so that
// ENet's receive path hands them here instead of parsing them.
const uint8_t kRawMagic[8] = {'O', 'R', 'V', 'X', 'P', 'I', 'N', 'G'};
const uint8_t kUnconnectedPing = 1;

std::map<const ENetHost*, RakPeer::Impl*>& RawHosts()
{
    static std::map<const ENetHost*, RakPeer::Impl*> hosts;
    return hosts;
}

bool SendRaw(ENetHost* host, const ENetAddress& to, uint8_t id, const uint8_t* payload, size_t length)
{
    std::vector<uint8_t> datagram(kRawMagic, kRawMagic + sizeof kRawMagic);
    datagram.push_back(id);
    datagram.insert(datagram.end(), payload, payload + length);
    ENetBuffer buffer;
    buffer.data = datagram.data();
    buffer.dataLength = datagram.size();
    return enet_socket_send(host->socket, &to, &buffer, 1) >= 0;
}

int InterceptRaw(ENetHost* host, ENetEvent*)
{
    const size_t length = host->receivedDataLength;
    const uint8_t* data = host->receivedData;
    if (length < sizeof kRawMagic + 1 || std::memcmp(data, kRawMagic, sizeof kRawMagic) != 0)
        return 0;
    const auto found = RawHosts().find(host);
    if (found == RawHosts().end())
        return 1;
    const uint8_t id = data[sizeof kRawMagic];
    const uint8_t* payload = data + sizeof kRawMagic + 1;
    const size_t payloadLength = length - sizeof kRawMagic - 1;
    if (id == kUnconnectedPing)
        SendRaw(host, host->receivedAddress, ID_PONG, payload, payloadLength);
    else if (id == ID_PONG)
    {
        std::vector<uint8_t> packet(1, ID_PONG);
        packet.insert(packet.end(), payload, payload + payloadLength);
        found->second->PushUnconnected(ToSystemAddress(host->receivedAddress), packet.data(), packet.size());
    }
    return 1;
}
} // namespace

bool RakPeer::Ping(const char* host, uint16_t port)
{
    Impl& impl = *m_Impl;
    ENetAddress address;
    if (impl.host == nullptr || host == nullptr || enet_address_set_host(&address, host) != 0)
        return false;
    address.port = port;
    std::vector<uint8_t> time;
    PutU64(time, impl.Now());
    return SendRaw(impl.host, address, kUnconnectedPing, time.data(), time.size());
}

RakPeer::RakPeer(PeerOptions options)
    : m_Impl(std::make_unique<Impl>())
{
    InitializeENetOnce();
    if (!options.clock)
        options.clock = []
        {
            return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count());
        };
    if (options.guid == 0)
    {
        std::random_device random;
        options.guid = (uint64_t(random()) << 32) | random();
    }
    m_Impl->guid.g = options.guid;
    m_Impl->options = std::move(options);
}

RakPeer::~RakPeer()
{
    Shutdown(0);
}

bool RakPeer::Startup(uint16_t maxIncoming, uint16_t port, bool loopbackOnly)
{
    if (m_Impl->host != nullptr)
        return false;
    ENetAddress address;
    address.host = loopbackOnly ? htonl(INADDR_LOOPBACK) : ENET_HOST_ANY;
    address.port = port;
    // Room for refused arrivals and outgoing connections beside the incoming ones.
    const size_t peers = size_t(maxIncoming) + 8;
    m_Impl->host = enet_host_create(&address, peers, kChannelCount, 0, 0);
    if (m_Impl->host == nullptr)
        return false;
    m_Impl->maxIncoming = maxIncoming;
    m_Impl->loopbackOnly = loopbackOnly;
    m_Impl->host->intercept = &InterceptRaw;
    RawHosts()[m_Impl->host] = m_Impl.get();
    return true;
}

void RakPeer::Shutdown(uint32_t blockMs)
{
    Impl& impl = *m_Impl;
    if (impl.host == nullptr)
        return;
    for (Impl::Connection& c : impl.connections)
    {
        c.closing = true;
        if (blockMs == 0)
            enet_peer_disconnect_now(c.peer, ID_DISCONNECTION_NOTIFICATION);
        else
            enet_peer_disconnect(c.peer, ID_DISCONNECTION_NOTIFICATION);
    }
    const uint64_t until = impl.Now() + blockMs;
    ENetEvent event;
    while (blockMs != 0 && !impl.connections.empty() && impl.Now() < until &&
           enet_host_service(impl.host, &event, 1) >= 0)
    {
        if (event.type == ENET_EVENT_TYPE_DISCONNECT)
            impl.Remove(event.peer);
        else if (event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
    }
    RawHosts().erase(impl.host);
    enet_host_destroy(impl.host);
    impl.host = nullptr;
    impl.connections.clear();
    impl.ClearQueue();
}

bool RakPeer::IsActive() const
{
    return m_Impl->host != nullptr;
}

bool RakPeer::Connect(const char* host, uint16_t port, const char* password, int passwordLength)
{
    Impl& impl = *m_Impl;
    if (impl.host == nullptr || host == nullptr)
        return false;
    ENetAddress address;
    if (enet_address_set_host(&address, host) != 0)
        return false;
    address.port = port;
    if (impl.Find(ToSystemAddress(address)) != nullptr)
        return false;
    ENetPeer* peer = enet_host_connect(impl.host, &address, kChannelCount, 0);
    if (peer == nullptr)
        return false;
    enet_peer_timeout(peer, 0, impl.options.timeoutMs, impl.options.timeoutMs);
    Impl::Connection c;
    c.peer = peer;
    c.address = ToSystemAddress(address);
    c.outgoing = true;
    if (password != nullptr && passwordLength > 0)
        c.password.assign(password, size_t(passwordLength));
    impl.connections.push_back(c);
    enet_host_flush(impl.host);
    return true;
}

void RakPeer::CloseConnection(const SystemAddress& target, bool sendNotification)
{
    Impl& impl = *m_Impl;
    Impl::Connection* c = impl.Find(target);
    if (c == nullptr)
        return;
    if (sendNotification)
    {
        c->closing = true;
        enet_peer_disconnect(c->peer, ID_DISCONNECTION_NOTIFICATION);
        enet_host_flush(impl.host);
        return;
    }
    enet_peer_reset(c->peer);
    impl.Remove(c->peer);
}

bool RakPeer::Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability, char channel,
                   const SystemAddress& target, bool broadcast)
{
    return Send(stream.GetData(), stream.GetNumberOfBytesUsed(), priority, reliability, channel, target, broadcast);
}

bool RakPeer::Send(const uint8_t* data, uint32_t length, PacketPriority, PacketReliability reliability, char,
                   const SystemAddress& target, bool broadcast)
{
    Impl& impl = *m_Impl;
    if (impl.host == nullptr || (length > 0 && data == nullptr))
        return false;
    enet_uint32 flags = 0;
    enet_uint8 enetChannel = 0;
    switch (reliability)
    {
    case UNRELIABLE:
        flags = ENET_PACKET_FLAG_UNSEQUENCED;
        break;
    case UNRELIABLE_SEQUENCED:
        break;
    case RELIABLE:
        flags = ENET_PACKET_FLAG_RELIABLE;
        enetChannel = 1;
        break;
    case RELIABLE_ORDERED:
    case RELIABLE_SEQUENCED:
        flags = ENET_PACKET_FLAG_RELIABLE;
        break;
    }
    std::vector<uint8_t> frame;
    frame.reserve(length + 1);
    frame.push_back(kFrameUser);
    frame.insert(frame.end(), data, data + length);
    bool sent = false;
    for (Impl::Connection& c : impl.connections)
    {
        if (!c.accepted || c.closing)
            continue;
        const bool isTarget = c.address == target;
        if (broadcast ? isTarget : !isTarget)
            continue;
        sent = impl.SendFrame(c.peer, frame, flags, enetChannel) || sent;
    }
    if (sent)
        enet_host_flush(impl.host);
    return sent;
}

void RakPeer::RegisterAsRemoteProcedureCall(const char* name, RPCFunction function)
{
    if (name != nullptr)
        m_Impl->procedures[name] = std::move(function);
}

std::vector<uint8_t> RakPeer::BuildRPCMessage(const char* name, const BitStream* arguments, const uint64_t* timestamp)
{
    const size_t nameLength = name != nullptr ? std::strlen(name) : 0;
    std::vector<uint8_t> message;
    if (nameLength == 0 || nameLength > 0xFFFF)
        return message;
    if (timestamp != nullptr)
    {
        message.push_back(ID_TIMESTAMP);
        PutU64(message, *timestamp);
    }
    message.push_back(ID_RPC);
    message.push_back(uint8_t(nameLength >> 8));
    message.push_back(uint8_t(nameLength));
    message.insert(message.end(), name, name + nameLength);
    const uint32_t bits = arguments != nullptr ? arguments->GetNumberOfBitsUsed() : 0;
    for (int shift = 24; shift >= 0; shift -= 8)
        message.push_back(uint8_t(bits >> shift));
    if (arguments != nullptr)
        message.insert(message.end(), arguments->GetData(), arguments->GetData() + arguments->GetNumberOfBytesUsed());
    return message;
}

bool RakPeer::RPC(const char* name, const BitStream* arguments, PacketPriority priority, PacketReliability reliability,
                  char channel, const SystemAddress& target, bool broadcast, const uint64_t* timestamp)
{
    const std::vector<uint8_t> message = BuildRPCMessage(name, arguments, timestamp);
    if (message.empty())
        return false;
    return Send(message.data(), uint32_t(message.size()), priority, reliability, channel, target, broadcast);
}

void WriteInvertedAddress(BitStream& out, const SystemAddress& address)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &address.binaryAddress, 4);
    for (uint8_t& byte : bytes)
        byte = uint8_t(~byte);
    out.WriteBytes(bytes, 4);
    out.WriteUInt16(address.port);
}

bool ReadInvertedAddress(BitStream& in, SystemAddress& address)
{
    uint8_t bytes[4] = {};
    uint16_t port = 0;
    if (!in.ReadBytes(bytes, 4) || !in.ReadUInt16(port))
        return false;
    for (uint8_t& byte : bytes)
        byte = uint8_t(~byte);
    std::memcpy(&address.binaryAddress, bytes, 4);
    address.port = port;
    return true;
}

std::string RakPeer::HandleRPCPacket(const uint8_t* data, uint32_t length, const SystemAddress& sender)
{
    const uint8_t* at = data;
    const uint8_t* end = data + length;
    uint64_t timestamp = 0;
    if (at < end && *at == ID_TIMESTAMP)
    {
        ++at;
        if (!GetU64(at, end, timestamp))
            return "Truncated RPC time stamp";
    }
    if (at == end || *at++ != ID_RPC)
        return "Not an RPC message";
    if (end - at < 2)
        return "Truncated RPC name";
    const size_t nameLength = size_t(at[0]) << 8 | at[1];
    at += 2;
    if (size_t(end - at) < nameLength + 4)
        return "Truncated RPC message";
    const std::string name(reinterpret_cast<const char*>(at), nameLength);
    at += nameLength;
    const uint32_t bits = uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
    at += 4;
    // The bit count may not claim more bytes than the message holds.
    if ((uint64_t(bits) + 7) / 8 > uint64_t(end - at))
        return "RPC argument length out of range in '" + name + "'";
    const auto procedure = m_Impl->procedures.find(name);
    if (procedure == m_Impl->procedures.end())
        return "RPC function '" + name + "' is not registered";
    RPCParameters parameters;
    parameters.input = at;
    parameters.numberOfBitsOfData = bits;
    parameters.sender = sender;
    parameters.remoteTimestamp = timestamp;
    parameters.functionName = procedure->first.c_str();
    procedure->second(parameters);
    return std::string();
}

Packet* RakPeer::Receive()
{
    Impl& impl = *m_Impl;
    if (impl.queue.empty())
        impl.Pump();
    if (impl.queue.empty())
        return nullptr;
    Impl::OwnedPacket* owned = impl.queue.front();
    impl.queue.pop_front();
    return owned;
}

void RakPeer::DeallocatePacket(Packet* packet)
{
    delete static_cast<Impl::OwnedPacket*>(packet);
}

void RakPeer::SetIncomingPassword(const char* password, int length)
{
    m_Impl->incomingPassword.assign(password != nullptr && length > 0 ? password : "", size_t(std::max(length, 0)));
}

std::string RakPeer::GetIncomingPassword() const
{
    return m_Impl->incomingPassword;
}

uint16_t RakPeer::NumberOfConnections() const
{
    uint16_t count = 0;
    for (const Impl::Connection& c : m_Impl->connections)
        count += c.accepted && !c.closing ? 1 : 0;
    return count;
}

SystemAddress RakPeer::GetInternalID() const
{
    if (m_Impl->host == nullptr)
        return UNASSIGNED_SYSTEM_ADDRESS;
    ENetAddress bound;
    if (enet_socket_get_address(m_Impl->host->socket, &bound) != 0)
        return UNASSIGNED_SYSTEM_ADDRESS;
    if (bound.host == ENET_HOST_ANY)
        bound.host = htonl(INADDR_LOOPBACK);
    return ToSystemAddress(bound);
}

RakNetGUID RakPeer::GetMyGUID() const
{
    return m_Impl->guid;
}

RakNetGUID RakPeer::GetGuidFromSystemAddress(const SystemAddress& address) const
{
    if (const Impl::Connection* c = m_Impl->Find(address); c != nullptr && c->accepted)
        return c->guid;
    return RakNetGUID();
}

bool RakPeer::IsConnected(const SystemAddress& address) const
{
    const Impl::Connection* c = m_Impl->Find(address);
    return c != nullptr && c->accepted && !c->closing;
}

int RakPeer::GetAveragePing(const SystemAddress& address) const
{
    const Impl::Connection* c = m_Impl->Find(address);
    return c != nullptr && c->accepted ? int(c->peer->roundTripTime) : -1;
}

int64_t RakPeer::GetClockOffset(const SystemAddress& address) const
{
    const Impl::Connection* c = m_Impl->Find(address);
    return c != nullptr ? c->clockOffset : 0;
}

uint64_t RakPeer::GetSentBytes() const
{
    return m_Impl->host != nullptr ? m_Impl->host->totalSentData : 0;
}

uint64_t RakPeer::GetTime() const
{
    return m_Impl->Now();
}
} // namespace RakNet
