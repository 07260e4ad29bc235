#include "Host/RakNet/NatPunchthroughClient.h"

#include <cstring>

#include "Host/RakNet/BitStream.h"

namespace RakNet
{
bool NatPunchthroughClient::OpenNAT(const RakNetGUID& target, const SystemAddress& facilitator)
{
    if (m_Peer == nullptr)
        return false;
    BitStream out;
    out.WriteUInt8(ID_NAT_PUNCHTHROUGH_REQUEST);
    out.WriteUInt32(uint32_t(target.g >> 32));
    out.WriteUInt32(uint32_t(target.g));
    return m_Peer->Send(out, HIGH_PRIORITY, RELIABLE_ORDERED, 0, facilitator, false);
}

bool NatPunchthroughClient::TranslateSuccess(Packet& packet)
{
    // id, side, address (4 bytes in network order) and port.
    if (packet.length < 8 || packet.data[0] != ID_NAT_PUNCHTHROUGH_SUCCEEDED)
        return false;
    std::memcpy(&packet.systemAddress.binaryAddress, packet.data + 2, 4);
    packet.systemAddress.port = uint16_t((packet.data[6] << 8) | packet.data[7]);
    return true;
}

bool NatTypeDetectionClient::DetectNATType(const SystemAddress& tester)
{
    if (m_Peer == nullptr)
        return false;
    const uint8_t request = ID_NAT_TYPE_DETECTION_REQUEST;
    return m_Peer->Send(&request, 1, HIGH_PRIORITY, RELIABLE_ORDERED, 0, tester, false);
}
} // namespace RakNet
