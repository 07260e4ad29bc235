#include "Runtime/Network/NetworkView.h"

#include <cmath>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkStatePacker.h"

IMPLEMENT_CLASS(NetworkView)
IMPLEMENT_OBJECT_SERIALIZE(NetworkView)

using RakNet::SystemAddress;

namespace NetworkViewCpp
{
const float kPositionThreshold = 1e-5f;
const float kRotationThreshold = 1e-4f;

// Transform state: local position, rotation and scale.
bool SerializeTransform(Transform& transform, NetworkStatePacker& packer)
{
    Vector3f position = transform.GetLocalPosition();
    Quaternionf rotation = transform.GetLocalRotation();
    Vector3f scale = transform.GetLocalScale();
    packer.SerializeVector3(&position.x, kPositionThreshold);
    packer.SerializeQuaternion(&rotation.x, kRotationThreshold);
    packer.SerializeVector3(&scale.x, kPositionThreshold);
    if (packer.IsReading())
    {
        const float length = std::sqrt(rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z +
                                       rotation.w * rotation.w);
        if (length < 1e-5f)
            rotation = Quaternionf();
        else
            rotation = Quaternionf(rotation.x / length, rotation.y / length, rotation.z / length, rotation.w / length);
        transform.SetLocalPosition(position);
        transform.SetLocalRotation(rotation);
        transform.SetLocalScale(scale);
    }
    return packer.HasChanged();
}

bool GrowingBit(std::vector<bool>& bits, int index, bool grownValue, bool& grew)
{
    grew = false;
    if (index < 0)
        return false;
    if (size_t(index) >= bits.size())
    {
        bits.resize(size_t(index) + 1, grownValue);
        grew = true;
    }
    return bits[size_t(index)];
}
} // namespace NetworkViewCpp

using namespace NetworkViewCpp;

NetworkView::NetworkView(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
    m_OwnerAddress.binaryAddress = 0;
    m_OwnerAddress.port = 0;
}

NetworkView::~NetworkView() = default;

NetworkManager* NetworkView::GetManager() const
{
    return m_Manager != nullptr ? m_Manager : GetNetworkManagerPtr();
}

void NetworkView::AddToUpdateManager()
{
    m_JoinedManager = GetManager();
    if (m_JoinedManager != nullptr)
        m_JoinedManager->AddView(*this);
}

void NetworkView::RemoveFromUpdateManager()
{
    if (m_JoinedManager != nullptr)
        m_JoinedManager->RemoveView(*this);
    m_JoinedManager = nullptr;
}

Component* NetworkView::GetObserved() const
{
    return m_Observed;
}

bool NetworkView::IsInScope(int stateIndex)
{
    bool grew = false;
    const bool bit = GrowingBit(m_Scope, stateIndex, true, grew);
    return grew || bit;
}

void NetworkView::SetScope(int stateIndex, bool inScope)
{
    if (stateIndex < 0)
        return;
    bool grew = false;
    GrowingBit(m_Scope, stateIndex, true, grew);
    m_Scope[size_t(stateIndex)] = inScope;
    if (NetworkManager* manager = GetManager())
        manager->NetworkLog(grew ? "New scope index %d is now %s scope for %s"
                                 : "Scope index %d is now %s scope for %s",
                            stateIndex, inScope ? "in" : "out of", m_ViewID.ToString().c_str());
}

void NetworkView::SetInitialStateSent(int stateIndex, bool sent)
{
    if (stateIndex < 0)
        return;
    bool grew = false;
    GrowingBit(m_InitialStateSent, stateIndex, false, grew);
    if (!grew)
        if (NetworkManager* manager = GetManager())
            manager->NetworkLog("Initial state being sent to index %d", stateIndex);
    m_InitialStateSent[size_t(stateIndex)] = sent;
}

bool NetworkView::GetInitialStateSent(int stateIndex) const
{
    return stateIndex >= 0 && size_t(stateIndex) < m_InitialStateSent.size() && m_InitialStateSent[size_t(stateIndex)];
}

void NetworkView::ResetForDisconnect()
{
    m_InitialStateSent.clear();
    m_OwnerAddress.binaryAddress = 0;
    m_OwnerAddress.port = 0;
}

bool NetworkView::PackState(RakNet::BitStream& stream, const std::vector<uint8_t>* previous,
                            std::vector<uint8_t>& written, uint8_t messageID)
{
    NetworkManager* manager = GetManager();
    const uint64_t now = manager != nullptr ? manager->GetPeer().GetTime() : 0;
    stream.WriteUInt8(RakNet::ID_TIMESTAMP);
    stream.WriteUInt32(uint32_t(now >> 32));
    stream.WriteUInt32(uint32_t(now));
    stream.WriteUInt8(messageID);
    written.clear();
    // An id outside the compact ranges writes nothing; the message would be
    // misread, so it is refused before anything is sent.
    if (!m_ViewID.Write(stream))
        return false;
    NetworkStatePacker packer(stream, &written, previous != nullptr ? previous->data() : nullptr,
                              previous != nullptr ? int(previous->size()) : 0, false);
    Component* observed = GetObserved();
    if (Transform* transform = dynamic_cast<Transform*>(observed))
        return SerializeTransform(*transform, packer);
    ErrorStringObject(FormatString("Network View synchronization of  %s is not supported. Pack the state manually "
                                   "from a script.",
                                   observed != nullptr ? observed->GetClassName() : "nothing"),
                      GetInstanceID());
    return false;
}

void NetworkView::SendState(const SystemAddress& target, bool broadcast)
{
    NetworkManager* manager = GetManager();
    if (manager == nullptr)
        return;
    if (!m_ViewID.IsWritable())
    {
        ErrorStringObject(FormatString("The view ID %s cannot be sent", m_ViewID.ToString().c_str()), GetInstanceID());
        return;
    }
    std::vector<SystemAddress> updates, initials;
    for (const ConnectedPlayer& player : manager->CopyPlayers())
    {
        const bool matches = broadcast ? !(player.address == target) : player.address == target;
        // A client's one player is its server, which always receives.
        const bool receiver = manager->IsClient() || (matches && (player.sendingGroups & (1u << (m_Group & 31))) != 0);
        if (!receiver || !IsInScope(player.stateIndex))
            continue;
        if (GetInitialStateSent(player.stateIndex))
            updates.push_back(player.address);
        else
        {
            initials.push_back(player.address);
            SetInitialStateSent(player.stateIndex, true);
        }
    }
    const char* broadcastText = broadcast ? "on" : "off";
    if (!updates.empty())
    {
        RakNet::BitStream message;
        std::vector<uint8_t> written;
        if (PackState(message, IsReliable() ? &m_LastSentState : nullptr, written, kMsgStateUpdate))
        {
            for (const SystemAddress& address : updates)
                if (!manager->GetPeer().Send(message, RakNet::HIGH_PRIORITY,
                                             IsReliable() ? RakNet::RELIABLE_ORDERED : RakNet::UNRELIABLE_SEQUENCED, 0,
                                             address, false))
                    ErrorStringObject("Failed to send state update", GetInstanceID());
            manager->NetworkLogFull("Sending generic state update, broadcast %s, view ID '%s'\n", broadcastText,
                                    m_ViewID.ToString().c_str());
            m_LastSentState = written;
        }
    }
    if (!initials.empty())
    {
        RakNet::BitStream message;
        std::vector<uint8_t> written;
        const std::vector<uint8_t> empty;
        PackState(message, &empty, written, kMsgStateInitial);
        for (const SystemAddress& address : initials)
            if (!manager->GetPeer().Send(message, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, address, false))
                ErrorStringObject("Failed to send initial update", GetInstanceID());
        manager->NetworkLogFull("Sending generic initial state update, broadcast %s, view ID '%s'\n", broadcastText,
                                m_ViewID.ToString().c_str());
        m_LastSentState = written;
    }
}

void NetworkView::ApplyState(RakNet::BitStream& stream, const NetworkMessageInfo&, uint8_t messageID)
{
    if (messageID == kMsgStateInitial)
    {
        m_InitialStateReceived = true;
        m_LastReceivedState.clear();
    }
    else if (IsReliable() && !m_InitialStateReceived)
    {
        ErrorString(FormatString(
            "Received state update for view ID %s but no initial state has ever been sent. Ignoring message.\n",
            m_ViewID.ToString().c_str()));
        return;
    }
    std::vector<uint8_t> read;
    const std::vector<uint8_t> base = IsReliable() ? m_LastReceivedState : std::vector<uint8_t>();
    NetworkStatePacker packer(stream, &read, base.data(), int(base.size()), true);
    Component* observed = GetObserved();
    if (observed == nullptr)
    {
        LogString("Receiving state for an object whose network view exists but the observed object no longer exists");
        return;
    }
    Transform* transform = dynamic_cast<Transform*>(observed);
    if (transform == nullptr)
    {
        ErrorStringObject("Network View synchronization error. Received packet but the observed class is not supported "
                          "as a synchronization type",
                          GetInstanceID());
        return;
    }
    // A message cut short leaves the object as it was.
    Vector3f position = transform->GetLocalPosition();
    Quaternionf rotation = transform->GetLocalRotation();
    Vector3f scale = transform->GetLocalScale();
    SerializeTransform(*transform, packer);
    if (!packer.IsOk())
    {
        transform->SetLocalPosition(position);
        transform->SetLocalRotation(rotation);
        transform->SetLocalScale(scale);
        if (NetworkManager* manager = GetManager())
            manager->NetworkError("Dropped a damaged state for view ID %s", m_ViewID.ToString().c_str());
        return;
    }
    if (NetworkManager* manager = GetManager())
        manager->NetworkLogFull("Received state update for view ID %s\n", m_ViewID.ToString().c_str());
    if (IsReliable())
        m_LastReceivedState = read;
}
