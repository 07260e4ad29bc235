#pragma once

// A peer shaped like the calls networking makes of its network library, over
// ENet. Connection events are made in-band: the connecting side sends its
// GUID, password and clock; the host answers with its own or refuses with a
// code in the disconnect data. The caller pumps the peer from Receive on its
// own thread; nothing here runs behind its back.
//
// Channels: reliable-ordered and unreliable-sequenced share channel 0,
// reliable goes on channel 1.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace RakNet
{
class BitStream;

// Message numbers the peer produces or reads (the first byte of a packet).
enum MessageID : uint8_t
{
    ID_RPC = 11,
    ID_CONNECTION_REQUEST_ACCEPTED = 14,
    ID_CONNECTION_ATTEMPT_FAILED = 15,
    ID_ALREADY_CONNECTED = 16,
    ID_NEW_INCOMING_CONNECTION = 17,
    ID_NO_FREE_INCOMING_CONNECTIONS = 18,
    ID_DISCONNECTION_NOTIFICATION = 19,
    ID_CONNECTION_LOST = 20,
    ID_INVALID_PASSWORD = 23,
    ID_TIMESTAMP = 27,
    ID_PONG = 28,
};

enum PacketPriority
{
    IMMEDIATE_PRIORITY,
    HIGH_PRIORITY,
    MEDIUM_PRIORITY,
    LOW_PRIORITY,
};

enum PacketReliability
{
    UNRELIABLE,
    UNRELIABLE_SEQUENCED,
    RELIABLE,
    RELIABLE_ORDERED,
    RELIABLE_SEQUENCED,
};

// An IPv4 address and port, the address in network byte order.
struct SystemAddress
{
    uint32_t binaryAddress = 0xFFFFFFFFu;
    uint16_t port = 0xFFFF;

    // "a.b.c.d" or "a.b.c.d:port".
    std::string ToString(bool withPort = true) const;
    bool SetFromString(const char* text);
    bool IsUnassigned() const { return binaryAddress == 0xFFFFFFFFu && port == 0xFFFF; }
    friend bool operator==(const SystemAddress&, const SystemAddress&) = default;
};
inline const SystemAddress UNASSIGNED_SYSTEM_ADDRESS{};

// An address as relays and lobbies write it: the IPv4 address's four bytes in
// network order with every bit inverted, then the port (uint16).
void WriteInvertedAddress(BitStream& out, const SystemAddress& address);
bool ReadInvertedAddress(BitStream& in, SystemAddress& address);

struct RakNetGUID
{
    uint64_t g = ~uint64_t(0);
    std::string ToString() const;
    friend bool operator==(const RakNetGUID&, const RakNetGUID&) = default;
};

struct Packet
{
    SystemAddress systemAddress;
    RakNetGUID guid;
    uint32_t length = 0;
    uint8_t* data = nullptr;
};

// What a remote procedure receives: its argument bits, who sent it and when
// (in the receiver's clock; 0 when the call carried no time stamp).
struct RPCParameters
{
    const uint8_t* input = nullptr;
    uint32_t numberOfBitsOfData = 0;
    SystemAddress sender;
    uint64_t remoteTimestamp = 0;
    const char* functionName = nullptr;
};
using RPCFunction = std::function<void(const RPCParameters&)>;

struct PeerOptions
{
    // Milliseconds since some fixed start; tests give peers clocks apart.
    std::function<uint64_t()> clock;
    // How long an unanswered connection or a silent peer is waited for.
    uint32_t timeoutMs = 6000;
    uint64_t guid = 0; // 0: drawn from the system's random source
};

class RakPeer
{
public:
    explicit RakPeer(PeerOptions options = {});
    ~RakPeer();
    RakPeer(const RakPeer&) = delete;
    RakPeer& operator=(const RakPeer&) = delete;

    // Listens on the port (0: any free port) of 127.0.0.1 or all interfaces,
    // accepting up to maxIncoming connections (0: outgoing only).
    bool Startup(uint16_t maxIncoming, uint16_t port, bool loopbackOnly = false);
    // Notifies every connection, flushes for up to blockMs, then closes.
    void Shutdown(uint32_t blockMs);
    bool IsActive() const;

    // Starts a connection; its outcome arrives as a packet (14, 15, 18, 23).
    bool Connect(const char* host, uint16_t port, const char* password, int passwordLength);
    void CloseConnection(const SystemAddress& target, bool sendNotification);
    // An unconnected ping: any started peer at the address answers, and the
    // answer arrives as an ID_PONG packet (the sender's time as uint64) from
    // that address. False when this peer is not started or the host unknown.
    bool Ping(const char* host, uint16_t port);

    // Sends the stream's bytes to target, or with broadcast to everyone but
    // target. False when nothing could be queued.
    bool Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability, char channel,
              const SystemAddress& target, bool broadcast);
    bool Send(const uint8_t* data, uint32_t length, PacketPriority priority, PacketReliability reliability,
              char channel, const SystemAddress& target, bool broadcast);

    // Remote procedures by name. A call travels as an ID_RPC message (after
    // an ID_TIMESTAMP header when it has a time stamp): the name's length as
    // uint16, the name, the argument bit count as uint32 and the bytes.
    void RegisterAsRemoteProcedureCall(const char* name, RPCFunction function);
    bool RPC(const char* name, const BitStream* arguments, PacketPriority priority, PacketReliability reliability,
             char channel, const SystemAddress& target, bool broadcast, const uint64_t* timestamp);
    // The bytes RPC sends, for callers that put a header in front of them;
    // empty for a name RPC refuses.
    static std::vector<uint8_t> BuildRPCMessage(const char* name, const BitStream* arguments,
                                                const uint64_t* timestamp);
    // Decodes an ID_RPC packet taken from Receive and calls its procedure;
    // answers an error text, empty on success.
    std::string HandleRPCPacket(const uint8_t* data, uint32_t length, const SystemAddress& sender);

    // Pumps the network and hands out the next packet, or null. A packet
    // starting with ID_TIMESTAMP has its time moved into this peer's clock.
    Packet* Receive();
    void DeallocatePacket(Packet* packet);

    void SetIncomingPassword(const char* password, int length);
    std::string GetIncomingPassword() const;
    uint16_t NumberOfConnections() const;
    // An accepted connection to the address that is not being closed.
    bool IsConnected(const SystemAddress& address) const;
    SystemAddress GetInternalID() const;
    RakNetGUID GetMyGUID() const;
    RakNetGUID GetGuidFromSystemAddress(const SystemAddress& address) const;
    // Smoothed round trip in ms, -1 when not connected.
    int GetAveragePing(const SystemAddress& address) const;
    // Estimated remote clock minus local clock, in ms (0 when unknown).
    int64_t GetClockOffset(const SystemAddress& address) const;
    uint64_t GetTime() const;
    // Bytes the peer has put on the wire since it started, headers included.
    uint64_t GetSentBytes() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_Impl;
};
} // namespace RakNet
