// The server's relay and buffer of remote procedure calls.

#include "Runtime/Network/NetworkManager.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"

using RakNet::SystemAddress;

// Relays remote calls from the server to the other players and keeps buffered ones to be replayed
// to a player later. RelayRPC does nothing beyond logging on a client; on the server it sends to
// the other players if the mode asks for it, then buffers the call if the mode has that flag.
// m_RPCBuffer is the shared state: calls are appended within limits, sent in the order they were
// added, and removed by request or when a player departs. AdmitCall separately limits how many
// calls a player may make per second.
void NetworkManager::RelayRPC(const std::string& name, int mode, const NetworkViewID& viewID, int group,
                              uint64_t timestamp, const SystemAddress& sender, const RakNet::BitStream& arguments)
{
    NetworkLogFull("Relay RPC - name: %s - mode %d - sender %s", name.c_str(), mode & 3, sender.ToString().c_str());
    if (!IsServer())
        return;
    // The low two bits choose the targets; the buffering flag is tested separately, so a call can
    // be buffered without being sent to the others now.
    const int targets = mode & 3;
    if (targets == kRPCOthers || targets == kRPCAll)
        SendRPCToOthers(name, arguments, RakNet::HIGH_PRIORITY, sender, &timestamp, group);
    if ((mode & kRPCBuffered) != 0)
        AddToRPCBuffer(name, GetPlayerIndex(sender), viewID, group, arguments);
}

void NetworkManager::SendRPCToOthers(const std::string& name, const RakNet::BitStream& arguments,
                                     RakNet::PacketPriority priority, const SystemAddress& excluded,
                                     const uint64_t* timestamp, int group)
{
    for (const ConnectedPlayer& player : m_Players)
    {
        // A group outside 0 to 31 reaches nobody, and the range is tested before the shift. With
        // group 2, a player needs the bit worth 4 in sendingGroups.
        if (player.address == excluded || player.disconnecting || group < 0 || group > 31 ||
            (player.sendingGroups & (1u << group)) == 0)
            continue;
        if (!RPCToPlayer(name.c_str(), &arguments, priority, player.address, timestamp))
            NetworkError(player.relayedThroughProxy ? "Couldn't send RPC function '%s' through proxy\n"
                                                    : "Couldn't send RPC function '%s'\n",
                         name.c_str());
    }
}

bool NetworkManager::AddToRPCBuffer(const std::string& name, int sender, const NetworkViewID& viewID, int group,
                                    const RakNet::BitStream& arguments)
{
    // Neither a player nor all of them together grow the server's buffer without bound.
    int held = 0;
    size_t bytes = 0;
    // The totals are counted afresh for each call, so the code that removes entries has no running
    // counters to keep in step.
    for (const RPCBufferEntry& entry : m_RPCBuffer)
    {
        held += entry.sender == sender ? 1 : 0;
        bytes += entry.data.size() + entry.name.size();
    }
    // An index of 0 or below is exempt from the limit per player, but still falls under the limits
    // on the whole buffer.
    if (sender > 0 && held >= kMaxBufferedRPCsPerPlayer)
    {
        NetworkError("RPC '%s' not buffered: player %d already has %d buffered calls", name.c_str(), sender, held);
        return false;
    }
    const size_t adding = arguments.GetNumberOfBytesUsed() + name.size();
    if (m_RPCBuffer.size() >= size_t(kMaxBufferedRPCs) || bytes + adding > kMaxBufferedRPCBytes)
    {
        NetworkError(
            "RPC '%s' of player %d not buffered: the buffer holds %d calls of %zu bytes, its limit is %d calls "
            "of %zu bytes",
            name.c_str(), sender, int(m_RPCBuffer.size()), bytes, kMaxBufferedRPCs, kMaxBufferedRPCBytes);
        return false;
    }
    RPCBufferEntry entry;
    entry.name = name;
    entry.sender = sender;
    entry.viewID = viewID;
    entry.group = group;
    entry.data.assign(arguments.GetData(), arguments.GetData() + arguments.GetNumberOfBytesUsed());
    // The byte count alone would lose the true length: a call of 10 bits is stored as 2 bytes, and
    // replaying 16 bits would add 6 that were not sent.
    entry.bitCount = arguments.GetNumberOfBitsUsed();
    m_RPCBuffer.push_back(std::move(entry));
    NetworkLog("Added RPC '%s' to buffer.", name.c_str());
    return true;
}

void NetworkManager::SendBufferedRPCs(const ConnectedPlayer& player)
{
    // Taken once, so all the replayed calls carry the time of the replay and not that of the
    // original call.
    const uint64_t now = m_Peer->GetTime();
    for (const RPCBufferEntry& entry : m_RPCBuffer)
    {
        // The copy holds whole bytes; the call carries the exact bit count.
        const RakNet::BitStream exact = RakNet::BitStream::FromBits(entry.data.data(), entry.bitCount);
        if (!RPCToPlayer(entry.name.c_str(), &exact, RakNet::HIGH_PRIORITY, player.address, &now))
            ErrorString(player.relayedThroughProxy ? "Couldn't send buffered RPCs to proxied client"
                                                   : "Couldn't send buffered RPCs to client");
    }
}

void NetworkManager::RemoveRPCs(int playerIndex, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (IsClient())
    {
        // The scratch stream is shared, so it is emptied first. The order of the fields must match
        // the reads in OnRemoveRPCs.
        m_Scratch.Reset();
        m_Scratch.WriteUInt8(kMsgRemoveRPCs);
        m_Scratch.WriteInt32(playerIndex);
        viewID.Write(m_Scratch);
        m_Scratch.WriteUInt32(groupMask);
        if (m_Peer->Send(m_Scratch, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, m_ServerAddress, false))
            NetworkLog("Sent remove RPCs player command to server");
        else
            NetworkError("Failed to send remove RPCs command to network");
        return;
    }
    // A requester of -1 marks the server's own removal, which skips the ownership test.
    RemoveBufferedRPCs(playerIndex, viewID, groupMask, -1);
}

void NetworkManager::OnRemoveRPCs(const RakNet::Packet& packet)
{
    const int requester = GetPlayerIndex(packet.systemAddress);
    if (!IsServer() || requester < 0)
        return;
    RakNet::BitStream in(packet.data, packet.length);
    uint8_t id = 0;
    int32_t playerIndex = 0;
    NetworkViewID viewID;
    uint32_t groupMask = 0;
    if (!in.ReadUInt8(id) || !in.ReadInt32(playerIndex) || !viewID.Read(in) || !in.ReadUInt32(groupMask))
    {
        NetworkError("Malformed remove RPCs command from %s", packet.systemAddress.ToString().c_str());
        return;
    }
    RemoveBufferedRPCs(playerIndex, viewID, groupMask, requester);
}

// An entry must match all three filters, where a zero view id or a playerIndex of -1 matches
// anything. The group mask has no such wildcard: 5 covers groups 0 and 2, and 0 removes nothing.
int NetworkManager::RemoveBufferedRPCs(int playerIndex, const NetworkViewID& viewID, uint32_t groupMask, int requester)
{
    int removed = 0;
    for (size_t i = 0; i < m_RPCBuffer.size();)
    {
        const RPCBufferEntry& entry = m_RPCBuffer[i];
        const bool inGroup = entry.group >= 0 && entry.group < 32 && (groupMask & (1u << entry.group)) != 0;
        const bool matches = inGroup && (viewID.IsZero() || entry.viewID == viewID) &&
                             (playerIndex == -1 || entry.sender == playerIndex);
        // A player may remove calls it sent or calls on a view it owns: player 2 can remove player
        // 3's call if player 2 owns the view.
        const bool allowed = requester < 0 || entry.sender == requester ||
                             (!entry.viewID.IsZero() && m_ViewIDAllocator.FindOwner(entry.viewID) == requester);
        if (!matches || !allowed)
        {
            ++i;
            continue;
        }
        NetworkLog("RPC %s with %s, player ID %d and group %d, removed from RPC buffer.", entry.name.c_str(),
                   entry.viewID.ToString().c_str(), entry.sender, entry.group);
        // The index stays put, because the next entry moves into this slot. The log line comes
        // first, as entry refers to the element being erased.
        m_RPCBuffer.erase(m_RPCBuffer.begin() + long(i));
        ++removed;
    }
    NetworkLog("%d RPC function were removed with RemoveRPC", removed);
    return removed;
}

// Ownership is looked up here, so the allocator must still attribute the departed player's view
// ids to that index.
int NetworkManager::RemoveDepartedPlayersCalls(int playerIndex)
{
    const size_t before = m_RPCBuffer.size();
    m_RPCBuffer.erase(std::remove_if(m_RPCBuffer.begin(), m_RPCBuffer.end(),
                                     [&](const RPCBufferEntry& entry)
                                     {
                                         return entry.sender == playerIndex ||
                                                (!entry.viewID.IsZero() &&
                                                 m_ViewIDAllocator.FindOwner(entry.viewID) == playerIndex);
                                     }),
                      m_RPCBuffer.end());
    return int(before - m_RPCBuffer.size());
}

bool NetworkManager::AdmitCall(const SystemAddress& sender)
{
    if (!IsServer() || m_MaxCallsPerPlayerPerSecond <= 0)
        return true;
    for (ConnectedPlayer& player : m_Players)
    {
        if (!(player.address == sender))
            continue;
        const double now = m_Realtime();
        // Opens a new window on the first call, after a full second, or when the clock has gone
        // backwards, which could otherwise keep an old window open for long.
        if (player.callsInWindow == 0 || now - player.callWindowStart >= 1.0 || now < player.callWindowStart)
        {
            player.callWindowStart = now;
            player.callsInWindow = 0;
        }
        if (++player.callsInWindow <= m_MaxCallsPerPlayerPerSecond)
            return true;
        // Logs once per window. With a limit of 2, calls one and two pass, the third is dropped
        // with a message and the fourth is dropped silently.
        if (player.callsInWindow == m_MaxCallsPerPlayerPerSecond + 1)
            NetworkError("Player %d sent more than %d remote calls in a second: the rest of this second's are dropped",
                         player.playerIndex, m_MaxCallsPerPlayerPerSecond);
        return false;
    }
    return true;
}
