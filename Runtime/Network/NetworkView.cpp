/*
 * Sends the state of one observed component to other peers and applies it on arrival. SendState
 * sorts the players into those that still need an initial state and those that can take an update,
 * and PackState builds one message for each group. ApplyState decodes such a message. Both
 * directions go through SerializeObserved and the same helper for each kind of component, so the
 * order of values in a helper is the wire format. In reliable mode the state last sent and the
 * state last received serve as matching bases for the next delta.
 */
#include "Runtime/Network/NetworkView.h"

#include <cmath>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Mono/CommonScriptClasses.h"
#include "Runtime/Mono/IAnimationStateNetworkProvider.h"
#include "Runtime/Mono/IPhysics.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkStatePacker.h"
#include "Runtime/Physics/Rigidbody.h"

IMPLEMENT_CLASS(NetworkView)
IMPLEMENT_OBJECT_SERIALIZE(NetworkView)

using RakNet::SystemAddress;

namespace NetworkViewCpp
{
// Thresholds are absolute and apply to each component separately. The position threshold also
// serves velocities and scale.
const float kPositionThreshold = 1e-5f;
const float kRotationThreshold = 1e-4f;
const float kAnimationThreshold = 0.01f;

// Components are thresholded and sent one by one, so a received rotation need not have unit
// length: (0, 0, 0, 2) becomes (0, 0, 0, 1). A length near zero, as when all four components
// decode to 0, would make the division meaningless and yields the default quaternion instead.
Quaternionf NormalizedOrIdentity(const Quaternionf& q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length < 1e-5f)
        return Quaternionf();
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

// Body state: position, rotation, velocity and angular velocity, through the
// physics module. A read applies only when the whole state arrived.
bool SerializeRigidbody(Rigidbody& body, NetworkStatePacker& packer)
{
    IPhysics& physics = GetModuleSlot<IPhysics>().Get();
    RigidbodyState state;
    // The current state is fetched when reading too, but the delta form then overwrites each value
    // with the received or the previous one.
    physics.GetRigidbodyState(&body, state);
    // Passing the address of x relies on the components lying next to each other in memory as
    // floats.
    packer.SerializeVector3(&state.position.x, kPositionThreshold);
    packer.SerializeQuaternion(&state.rotation.x, kRotationThreshold);
    packer.SerializeVector3(&state.velocity.x, kPositionThreshold);
    packer.SerializeVector3(&state.avelocity.x, kPositionThreshold);
    if (packer.IsReading() && packer.IsOk())
    {
        state.rotation = NormalizedOrIdentity(state.rotation);
        physics.SetRigidbodyState(&body, state);
    }
    return packer.HasChanged();
}

// Per animation state: enabled (a byte), weight and time; nothing without the
// legacy animation module. Both ends count the states themselves.
bool SerializeAnimation(Animation& animation, NetworkStatePacker& packer)
{
    const IAnimationStateNetworkProvider& provider = GetModuleSlot<IAnimationStateNetworkProvider>().Get();
    const int count = provider.GetStateCount(animation);
    if (count <= 0)
        return packer.HasChanged();
    // The count is not in the stream, so sender and receiver must have the same number of states
    // in the same order. Two states make six values: enabled, weight and time for the first, then
    // for the second.
    std::vector<AnimationStateNetworkRecord> records(static_cast<size_t>(count));
    provider.ReadStates(animation, records.data(), count);
    for (AnimationStateNetworkRecord& record : records)
    {
        uint8_t enabled = record.enabled ? 1 : 0;
        packer.SerializeByte(&enabled);
        packer.SerializeFloat(&record.weight, kAnimationThreshold);
        packer.SerializeFloat(&record.time, kAnimationThreshold);
        record.enabled = enabled != 0;
    }
    if (packer.IsReading() && packer.IsOk())
        provider.WriteStates(animation, records.data(), count);
    return packer.HasChanged();
}

// A script's own state: its "OnSerializeNetworkView" reads or writes the
// packer through a script bit stream that is detached again afterwards.
bool SerializeScript(MonoBehaviour& behaviour, NetworkStatePacker& packer, const NetworkMessageInfo& info)
{
    const ScriptingMethodRef method = behaviour.GetMethod(kSlotOnSerializeNetworkView);
    ScriptingObjectPtr instance = behaviour.GetInstance();
    const CommonScriptClasses& common = GetCommonScriptClasses();
    // Leaving here writes no value. With a fresh packer the result is then false, and SendState
    // sends no update.
    if (!behaviour.GetGameObject().IsActive() || instance == nullptr || !method || common.bitStream == nullptr)
        return packer.HasChanged();
    ScriptingFieldPtr pointerField = ScriptingClassGetField(common.bitStream, "m_Ptr");
    ScriptingObjectRef stream = ScriptingObjectNew(common.bitStream);
    if (!stream || pointerField == nullptr)
        return packer.HasChanged();
    // The script object holds a bare pointer to a packer that the caller owns. It is valid just
    // for the invocation, and clearing it afterwards keeps a script that stored the stream from
    // reaching a packer that is gone.
    void** attached =
        reinterpret_cast<void**>(reinterpret_cast<char*>(stream.Get()) + ScriptingFieldGetOffset(pointerField));
    *attached = &packer;
    // The script is handed the address of a copy, so the caller's const info cannot be changed
    // through it.
    NetworkMessageInfo infoCopy = info;
    void* args[2] = {stream.Get(), &infoCopy};
    ScriptingExceptionRef exception;
    ScriptingInvokeMethodRaw(method.method, instance, args, &exception);
    *attached = nullptr;
    // An exception is logged and goes no further. Values written before it stay in the stream and
    // count towards the result.
    if (exception)
        LogScriptingException(exception.Get(), behaviour.GetInstanceID());
    return packer.HasChanged();
}

// Transform state: local position, rotation and scale.
bool SerializeTransform(Transform& transform, NetworkStatePacker& packer)
{
    Vector3f position = transform.GetLocalPosition();
    Quaternionf rotation = transform.GetLocalRotation();
    Vector3f scale = transform.GetLocalScale();
    packer.SerializeVector3(&position.x, kPositionThreshold);
    packer.SerializeQuaternion(&rotation.x, kRotationThreshold);
    packer.SerializeVector3(&scale.x, kPositionThreshold);
    // Unlike the body and animation helpers, this one applies the values without asking IsOk.
    // ApplyState relies on its own saved copy to undo a partial read.
    if (packer.IsReading())
    {
        rotation = NormalizedOrIdentity(rotation);
        transform.SetLocalPosition(position);
        transform.SetLocalRotation(rotation);
        transform.SetLocalScale(scale);
    }
    return packer.HasChanged();
}

// Returns the bit at index, lengthening the list when needed. The slots added on the way get
// grownValue as well: with 2 bits and index 5, slots 2 to 5 are filled. A negative index gives
// false and adds nothing.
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
    // SendStateToAll passes the owner address as the one to leave out. ResetForDisconnect returns
    // to this same zero pair.
    m_OwnerAddress.binaryAddress = 0;
    m_OwnerAddress.port = 0;
}

NetworkView::~NetworkView() = default;

// A manager set on the view wins over the global one. The result can be null, so callers test it.
NetworkManager* NetworkView::GetManager() const
{
    return m_Manager != nullptr ? m_Manager : GetNetworkManagerPtr();
}

void NetworkView::AddToUpdateManager()
{
    // The manager joined is remembered because SetManager may change the answer of GetManager
    // before removal; the view must leave the list it entered.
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

// Not const, because asking about an unknown index adds it. Such an index starts in scope, and so
// do the lower ones added with it; a negative index is out of scope.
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
    // Called for its growth alone. Setting index 3 on an empty list leaves 0 to 2 in scope,
    // whatever index 3 is given.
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
    // Growth fills with false, so the indices skipped over still count as needing an initial
    // state.
    GrowingBit(m_InitialStateSent, stateIndex, false, grew);
    if (!grew)
        if (NetworkManager* manager = GetManager())
            manager->NetworkLog("Initial state being sent to index %d", stateIndex);
    m_InitialStateSent[size_t(stateIndex)] = sent;
}

// An index beyond the list counts as not sent, which makes SendState choose an initial state for
// it. Unlike IsInScope, the query adds no slot.
bool NetworkView::GetInitialStateSent(int stateIndex) const
{
    return stateIndex >= 0 && size_t(stateIndex) < m_InitialStateSent.size() && m_InitialStateSent[size_t(stateIndex)];
}

// Forgetting what was sent makes the next SendState begin with an initial state for each player it
// reaches. The scope bits are kept.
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
    // The prefix has to come before the timestamp, as the first byte of the message, when a client
    // sends through the proxy.
    if (manager != nullptr && manager->IsClient() && manager->GetUseProxy())
        stream.WriteUInt8(kMsgProxyStatePrefix);
    stream.WriteUInt8(RakNet::ID_TIMESTAMP);
    // The 64-bit time goes out as two halves, high half first. Without a manager it is 0.
    stream.WriteUInt32(uint32_t(now >> 32));
    stream.WriteUInt32(uint32_t(now));
    stream.WriteUInt8(messageID);
    // The packer starts at offset 0 and never shrinks the buffer, so bytes left from a longer
    // state would remain at its end.
    written.clear();
    // An id outside the compact ranges writes nothing; the message would be
    // misread, so it is refused before anything is sent.
    if (!m_ViewID.Write(stream))
        return false;
    // The buffer is passed in each case, so states always use the delta form. A null previous
    // state means a comparison with zero.
    NetworkStatePacker packer(stream, &written, previous != nullptr ? previous->data() : nullptr,
                              previous != nullptr ? int(previous->size()) : 0, false);
    Component* observed = GetObserved();
    NetworkMessageInfo info;
    info.viewID = m_ViewID;
    bool changed = false;
    // The return value says whether this kind of component is supported; changed says whether a
    // value differs from the base.
    if (SerializeObserved(observed, packer, info, changed))
        return changed;
    ErrorStringObject(FormatString("Network View synchronization of  %s is not supported. Pack the state manually "
                                   "from a script.",
                                   observed != nullptr ? observed->GetClassName() : "nothing"),
                      GetInstanceID());
    return false;
}

// The first matching kind decides the format, and both directions take the same branch for the
// same component. When the result is false, changed is left as it was and the packer is untouched.
bool NetworkView::SerializeObserved(Component* observed, NetworkStatePacker& packer, const NetworkMessageInfo& info,
                                    bool& changed)
{
    if (observed == nullptr)
        return false;
    if (observed->IsDerivedFrom(ClassID(Rigidbody)))
        changed = SerializeRigidbody(static_cast<Rigidbody&>(*observed), packer);
    else if (Transform* transform = dynamic_cast<Transform*>(observed))
        changed = SerializeTransform(*transform, packer);
    else if (observed->IsDerivedFrom(ClassID(Animation)))
        changed = SerializeAnimation(static_cast<Animation&>(*observed), packer);
    else if (MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(observed))
        changed = SerializeScript(*behaviour, packer, info);
    else
        return false;
    return true;
}

void NetworkView::SendState(const SystemAddress& target, bool broadcast)
{
    NetworkManager* manager = GetManager();
    if (manager == nullptr)
        return;
    // Tested before players are sorted, so an ID that cannot be written marks nobody as having
    // received an initial state.
    if (!m_ViewID.IsWritable())
    {
        ErrorStringObject(FormatString("The view ID %s cannot be sent", m_ViewID.ToString().c_str()), GetInstanceID());
        return;
    }
    // Each receiver with whether it is reached through the proxy.
    std::vector<std::pair<SystemAddress, bool>> updates, initials;
    for (const ConnectedPlayer& player : manager->CopyPlayers())
    {
        // In a broadcast the target is the one left out; otherwise it is the one player chosen.
        const bool matches = broadcast ? !(player.address == target) : player.address == target;
        // A client's one player is its server, which always receives.
        const bool receiver = manager->IsClient() || (matches && (player.sendingGroups & (1u << (m_Group & 31))) != 0);
        if (!receiver || !IsInScope(player.stateIndex))
            continue;
        if (GetInitialStateSent(player.stateIndex))
            updates.emplace_back(player.address, player.relayedThroughProxy);
        else
        {
            initials.emplace_back(player.address, player.relayedThroughProxy);
            // From the next call on this player is among the updates, which presume that it holds
            // an initial state.
            SetInitialStateSent(player.stateIndex, true);
        }
    }
    const char* broadcastText = broadcast ? "on" : "off";
    if (!updates.empty())
    {
        RakNet::BitStream message;
        std::vector<uint8_t> written;
        // One message serves all the update receivers, since they share a single base. An
        // unchanged state is not sent, and the base then stays as it is.
        if (PackState(message, IsReliable() ? &m_LastSentState : nullptr, written, kMsgStateUpdate))
        {
            for (const auto& [address, relayed] : updates)
            {
                if (relayed)
                    manager->NetworkLogFull("Sending state update relay message through proxy, destination is %s",
                                            address.ToString().c_str());
                // Each reliable delta builds on the one before, so a lost or reordered message
                // would be decoded against the wrong base. In the other modes the state is packed
                // against zero and stands alone, so a lost message costs no more than that update.
                if (!manager->SendToPlayer(message, RakNet::HIGH_PRIORITY,
                                           IsReliable() ? RakNet::RELIABLE_ORDERED : RakNet::UNRELIABLE_SEQUENCED, 0,
                                           address))
                    ErrorStringObject(relayed ? "Failed to send relayed state update" : "Failed to send state update",
                                      GetInstanceID());
            }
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
        // Packed against an empty state, so values near zero cost one 0 bit: a position of (0, 5,
        // 0) is 0, then 1 and the float, then 0. The result is not tested because a state of zeros
        // must go out too; a reliable receiver refuses updates until an initial state has come.
        PackState(message, &empty, written, kMsgStateInitial);
        for (const auto& [address, relayed] : initials)
        {
            if (relayed)
                manager->NetworkLogFull("Sending initial state relay message through proxy, destination is %s",
                                        address.ToString().c_str());
            if (!manager->SendToPlayer(message, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, address))
                ErrorStringObject(relayed ? "Failed to send relayed initial update" : "Failed to send initial update",
                                  GetInstanceID());
        }
        manager->NetworkLogFull("Sending generic initial state update, broadcast %s, view ID '%s'\n", broadcastText,
                                m_ViewID.ToString().c_str());
        // The next reliable update is packed against this state, the one the new receivers have
        // just been sent.
        m_LastSentState = written;
    }
}

// The stream must already stand behind the view ID that PackState wrote, because decoding starts
// with the first value.
void NetworkView::ApplyState(RakNet::BitStream& stream, const NetworkMessageInfo& info, uint8_t messageID)
{
    if (messageID == kMsgStateInitial)
    {
        m_InitialStateReceived = true;
        // The initial state was packed against nothing, so an older base would give wrong values
        // wherever a 0 bit arrives.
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
    const std::vector<uint8_t>* base = IsReliable() ? &m_LastReceivedState : nullptr;
    NetworkStatePacker packer(stream, &read, base != nullptr ? base->data() : nullptr,
                              base != nullptr ? int(base->size()) : 0, true);
    Component* observed = GetObserved();
    if (observed == nullptr)
    {
        LogString("Receiving state for an object whose network view exists but the observed object no longer exists");
        return;
    }
    // A transform cut short is put back as it was; bodies and animations
    // only take a whole state.
    Transform* transform = dynamic_cast<Transform*>(observed);
    Vector3f position, scale;
    Quaternionf rotation;
    if (transform != nullptr)
    {
        position = transform->GetLocalPosition();
        rotation = transform->GetLocalRotation();
        scale = transform->GetLocalScale();
    }
    bool changed = false;
    if (!SerializeObserved(observed, packer, info, changed))
    {
        ErrorStringObject("Network View synchronization error. Received packet but the observed class is not supported "
                          "as a synchronization type",
                          GetInstanceID());
        return;
    }
    if (!packer.IsOk())
    {
        // The body test follows the order in SerializeObserved, where a Rigidbody is handled first
        // and does not go through SerializeTransform.
        if (transform != nullptr && !observed->IsDerivedFrom(ClassID(Rigidbody)))
        {
            transform->SetLocalPosition(position);
            transform->SetLocalRotation(rotation);
            transform->SetLocalScale(scale);
        }
        if (NetworkManager* manager = GetManager())
            manager->NetworkError("Dropped a damaged state for view ID %s", m_ViewID.ToString().c_str());
        // Returning here leaves the partly decoded state out of m_LastReceivedState.
        return;
    }
    if (NetworkManager* manager = GetManager())
        manager->NetworkLogFull("Received state update for view ID %s\n", m_ViewID.ToString().c_str());
    // The buffer holds the whole state, not just the changes, so it can be the next base. From (1,
    // 2, 3), an update that moves x to 4 carries one float and leaves (4, 2, 3) here.
    if (IsReliable())
        m_LastReceivedState = read;
}
