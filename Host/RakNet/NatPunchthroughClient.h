#pragma once

// The clients of the NAT services: punch-through through a facilitator, and
// NAT type detection by a tester. Both borrow a peer and only send requests;
// their results arrive on that peer as packets.
//
// Punch-through request (68): the target's GUID (uint64). The facilitator's
// answers: 69 (target not connected to it) and 71 (connection to the target
// lost), each followed by the target's GUID; 73 (failed), followed by one bit
// that is set on the initiating side; 74 (succeeded), followed by a byte that
// is non-zero on the initiating side and the target's address (IPv4 in
// network order and port), which TranslateSuccess moves into the packet's
// sender as a peer that really punched through would report it.
// NAT type detection: request 107 without fields, answer 108 with the type
// byte.

#include <cstdint>

#include "Host/RakNet/RakPeer.h"

namespace RakNet
{
enum NatMessageID : uint8_t
{
    ID_NAT_PUNCHTHROUGH_REQUEST = 68,
    ID_NAT_TARGET_NOT_CONNECTED = 69,
    ID_NAT_TARGET_UNRESPONSIVE = 70,
    ID_NAT_CONNECTION_TO_TARGET_LOST = 71,
    ID_NAT_ALREADY_IN_PROGRESS = 72,
    ID_NAT_PUNCHTHROUGH_FAILED = 73,
    ID_NAT_PUNCHTHROUGH_SUCCEEDED = 74,
    ID_NAT_TYPE_DETECTION_REQUEST = 107,
    ID_NAT_TYPE_DETECTION_RESULT = 108,
};

class NatPunchthroughClient
{
public:
    void Attach(RakPeer* peer) { m_Peer = peer; }
    RakPeer* GetPeer() const { return m_Peer; }
    // False when not attached or the request could not be sent.
    bool OpenNAT(const RakNetGUID& target, const SystemAddress& facilitator);
    // A success packet from the facilitator names the target: the packet
    // then comes from the target. False (packet untouched) when it names none.
    static bool TranslateSuccess(Packet& packet);

private:
    RakPeer* m_Peer = nullptr;
};

class NatTypeDetectionClient
{
public:
    void Attach(RakPeer* peer) { m_Peer = peer; }
    RakPeer* GetPeer() const { return m_Peer; }
    bool DetectNATType(const SystemAddress& tester);

private:
    RakPeer* m_Peer = nullptr;
};
} // namespace RakNet
