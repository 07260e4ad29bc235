// Network instantiation and destruction, and the view-id batches, over the
// engine's own remote procedures.

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/ObjectInstantiation.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptableObjectAndInvokes.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkStatePacker.h"
#include "Runtime/Network/NetworkView.h"

using RakNet::SystemAddress;

namespace NetworkManagerInstantiateCpp
{
// Carries out four engine remote calls: cloning a networked prefab, destroying a networked object,
// and requesting and delivering batches of view ids. An arriving instantiate call is checked
// against the sender's groups and quota, decoded, cloned, given its view ids, awakened and
// announced to its scripts; the server then relays and buffers it. The server hands out id batches
// through m_ViewIDAllocator, which also tells who owns a view when a destroy call arrives or a
// player departs. Counters per player bound instantiations and batches until that player's
// departure clears them.
const char* const kInstantiate = "__RPCNetworkInstantiate";
const char* const kReceiveBatch = "__RPCReceiveViewIDBatch";
const char* const kRequestBatch = "__RPCRequestViewIDBatch";
const char* const kDestroy = "__RPCNetworkDestroy";
const uint8_t kWholePrefab = 255;

// The network views of a hierarchy, depth first: a game object's components
// in order, then each child.
void CollectViews(Transform& transform, std::vector<NetworkView*>& views)
{
    // InstantiateFromPayload pairs ids with views by their position in this list, so changing the
    // traversal would put ids on different views.
    GameObject& object = transform.GetGameObject();
    for (int i = 0; i < object.GetComponentCount(); ++i)
        if (NetworkView* view = dynamic_cast<NetworkView*>(object.GetComponentPtrAtIndex(i)))
            views.push_back(view);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            CollectViews(*child, views);
}

// The same depth-first order as the views: a game object's components, then
// each child.
void CollectBehaviours(Transform& transform, std::vector<MonoBehaviour*>& behaviours)
{
    GameObject& object = transform.GetGameObject();
    for (int i = 0; i < object.GetComponentCount(); ++i)
        if (MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(object.GetComponentPtrAtIndex(i)))
            behaviours.push_back(behaviour);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            CollectBehaviours(*child, behaviours);
}
} // namespace NetworkManagerInstantiateCpp

using namespace NetworkManagerInstantiateCpp;

// m_Peer must exist before this runs, as it is dereferenced at once. The handlers capture a bare
// this, so the peer must not dispatch a call after the manager is destroyed.
void NetworkManager::RegisterEngineRPCs()
{
    RakNet::RakPeer& peer = *m_Peer;
    peer.RegisterAsRemoteProcedureCall(kInstantiate,
                                       [this](const RakNet::RPCParameters& p) { ReceiveNetworkInstantiate(p); });
    peer.RegisterAsRemoteProcedureCall(kReceiveBatch,
                                       [this](const RakNet::RPCParameters& p) { ReceiveViewIDBatch(p); });
    peer.RegisterAsRemoteProcedureCall(kRequestBatch,
                                       [this](const RakNet::RPCParameters& p) { ReceiveViewIDBatchRequest(p); });
    peer.RegisterAsRemoteProcedureCall(kDestroy, [this](const RakNet::RPCParameters& p) { ReceiveNetworkDestroy(p); });
}

void NetworkManager::ReceiveNetworkInstantiate(const RakNet::RPCParameters& call)
{
    // Kept unread: one copy serves to peek at the group, another is decoded from the start, and
    // this one is relayed whole.
    const RakNet::BitStream arguments = RakNet::BitStream::FromBits(call.input, call.numberOfBitsOfData);
    RakNet::BitStream reader = arguments;
    int32_t group = 0;
    const ConnectedPlayer* sender = FindPlayer(call.sender);
    // The range test comes before the shift, which is undefined for a negative or too large group,
    // and the null test before the dereference. Group 3 tests the bit worth 8, so a sender whose
    // receivingGroups is 5 is ignored and one with 12 passes.
    if (!reader.ReadInt32(group) || group < 0 || group > 31 || sender == nullptr ||
        (sender->receivingGroups & (1u << group)) == 0)
    {
        NetworkLog("Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    // A player cannot make the server instantiate without bound.
    if (IsServer() && m_InstantiationsByPlayer[sender->playerIndex] >= kMaxInstantiationsPerPlayer)
    {
        NetworkError("Network.Instantiate from player %d refused: it has made %d objects already", sender->playerIndex,
                     kMaxInstantiationsPerPlayer);
        return;
    }
    RakNet::BitStream payload = arguments;
    // A call that produced no object is neither counted against the player nor passed on, so the
    // buffer holds instantiations that worked here.
    if (InstantiateFromPayload(payload, call.sender, call.remoteTimestamp) == nullptr)
        return;
    if (IsServer())
        ++m_InstantiationsByPlayer[sender->playerIndex];
    RelayRPC(call.functionName, kRPCAll | kRPCBuffered, NetworkViewID(), group, call.remoteTimestamp, call.sender,
             arguments);
}

// Reads the payload in its fixed order: group, four guid words, component index, position,
// rotation, id count, then the ids. The caller has already judged the group, which is read here
// just to step over it. Nothing is cloned until the payload, asset and component index have passed
// their checks.
Object* NetworkManager::InstantiateFromPayload(RakNet::BitStream& payload, const SystemAddress& sender,
                                               uint64_t timestamp)
{
    NetworkStatePacker packer(payload, true);
    int32_t group = 0, count = 0;
    int32_t words[4] = {};
    uint8_t componentIndex = 0;
    float position[3] = {}, rotation[4] = {};
    packer.SerializeInt(&group);
    for (int32_t& word : words)
        packer.SerializeInt(&word);
    packer.SerializeByte(&componentIndex);
    packer.SerializeVector3(position, 0.0f);
    packer.SerializeQuaternion(rotation, 0.0f);
    packer.SerializeInt(&count);
    // Each compact id takes at least 16 bits: a count the payload cannot hold is refused.
    if (!packer.IsOk() || count < 0 || uint32_t(count) > payload.GetNumberOfUnreadBits() / 16)
    {
        NetworkError("Network.Instantiate from %s carried a damaged payload", sender.ToString().c_str());
        return nullptr;
    }
    // The bound just passed keeps this allocation in proportion to the payload: with 50 unread
    // bits, 50 / 16 gives 3, so a count of 4 does not get this far.
    std::vector<NetworkViewID> ids(static_cast<size_t>(count));
    for (NetworkViewID& id : ids)
        packer.SerializeViewID(&id);
    // The bound assumed the shortest ids; longer ones can still run past the end, so the stream is
    // checked again.
    if (!packer.IsOk())
    {
        NetworkError("Network.Instantiate from %s carried a damaged payload", sender.ToString().c_str());
        return nullptr;
    }
    NetworkAssetGUID guid;
    for (int i = 0; i < 4; ++i)
        guid.data[i] = uint32_t(words[i]);
    const auto found = m_AssetToPrefab.find(guid);
    if (found == m_AssetToPrefab.end())
    {
        NetworkError("Network.Instantiate on the receiving client failed because the asset couldn't be found in the "
                     "project");
        return nullptr;
    }
    GameObject* prefab = found->second;
    if (prefab == nullptr)
    {
        NetworkError("Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* source = prefab;
    if (componentIndex != kWholePrefab)
    {
        if (componentIndex >= prefab->GetComponentCount())
        {
            NetworkError("Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        source = prefab->GetComponentPtrAtIndex(componentIndex);
    }
    TempRemapTable clones;
    Object* clone = CloneAndPlace(*source, Vector3f(position[0], position[1], position[2]),
                                  Quaternionf(rotation[0], rotation[1], rotation[2], rotation[3]), clones);
    if (clone == nullptr)
        return nullptr;
    // Cloning a component yields a component, whose game object then supplies the root. For any
    // other kind of object root stays null, and views and scripts are skipped.
    Transform* root = nullptr;
    if (GameObject* object = dynamic_cast<GameObject*>(clone))
        root = &object->GetTransform();
    else if (Component* component = dynamic_cast<Component*>(clone))
        root = &component->GetGameObject().GetTransform();
    std::vector<NetworkView*> views;
    if (root != nullptr)
        CollectViews(*root, views);
    // Stops at the shorter list. With three views and two ids, the first two views get theirs, the
    // third keeps what it has, the mismatch is logged and the clone still stands.
    for (size_t i = 0; i < views.size() && i < ids.size(); ++i)
        AssignViewID(*views[i], ids[i]);
    if (views.size() != ids.size())
        NetworkError("Network.Instantiate received non-matching number of view id's as contained in prefab");
    // The ids are in place before the clones are awakened, so code run from there can already use
    // them; OnNetworkInstantiate follows afterwards.
    AwakeClonedObjects(clones);
    if (root != nullptr)
        CallOnNetworkInstantiate(*root, sender, timestamp);
    return clone;
}

void NetworkManager::CallOnNetworkInstantiate(Transform& root, const SystemAddress& sender, uint64_t timestamp)
{
    std::vector<MonoBehaviour*> behaviours;
    CollectBehaviours(root, behaviours);
    for (MonoBehaviour* behaviour : behaviours)
    {
        if (behaviour->GetClass() == nullptr)
        {
            ErrorStringObject(FormatString("Network instantiated object, %s, has a missing script component attached",
                                           behaviour->GetGameObject().GetName()),
                              behaviour->GetGameObject().GetInstanceID());
            continue;
        }
        const ScriptingMethodRef method = behaviour->GetMethod(kSlotOnNetworkInstantiate);
        if (!method)
            continue;
        // No arguments: only a method without parameters or with the info is called.
        RakNet::BitStream empty;
        InvokeArrivingRPC(*behaviour, method.method, behaviour->GetClass(), empty, sender, NetworkViewID(), timestamp,
                          nullptr);
    }
}

// Sets the owner's address first, then the id. An id this player owns gets its own address; for
// another's id the server looks up that player's address, while a client leaves address and port
// at zero.
void NetworkManager::AssignViewID(NetworkView& view, const NetworkViewID& id)
{
    NetworkLogFull("Assigning a view ID: old view ID '%s', new view ID '%s'\n", view.GetViewID().ToString().c_str(),
                   id.ToString().c_str());
    SystemAddress owner;
    owner.binaryAddress = 0;
    owner.port = 0;
    if (m_ViewIDAllocator.FindOwner(id) == m_OwnPlayerIndex)
        owner = GetOwnAddress();
    else if (IsServer())
        owner = GetPlayerAddress(m_ViewIDAllocator.FindOwner(id));
    view.SetOwnerAddress(owner);
    for (size_t i = 0; i < m_PlayerStateIndices.size(); ++i)
        view.IsInScope(int(i));
    view.SetViewID(id);
}

void NetworkManager::ReceiveNetworkDestroy(const RakNet::RPCParameters& call)
{
    RakNet::BitStream reader = RakNet::BitStream::FromBits(call.input, call.numberOfBitsOfData);
    NetworkViewID id;
    if (!id.Read(reader))
    {
        NetworkError("Network.Destroy from %s carried a damaged view id", call.sender.ToString().c_str());
        return;
    }
    NetworkLogFull("Network destroying view ID '%s'", id.ToString().c_str());
    // Only the view's owner, or the server, may destroy it.
    const ConnectedPlayer* sender = FindPlayer(call.sender);
    const bool fromServer = IsClient() && call.sender == m_ServerAddress;
    const bool fromOwner = IsServer() && sender != nullptr && m_ViewIDAllocator.FindOwner(id) == sender->playerIndex;
    if (!fromServer && !fromOwner)
    {
        NetworkError("Network.Destroy of view ID '%s' from %s refused: only its owner or the server may destroy it",
                     id.ToString().c_str(), call.sender.ToString().c_str());
        return;
    }
    // Stays 0 when the view is not found, and the server's relay then goes out under group 0.
    // Otherwise the group is read before destruction is requested.
    int group = 0;
    if (NetworkView* view = FindView(id))
    {
        group = view->GetGroup();
        DestroyObjectDelayed(view->GetGameObject().GetInstanceID(), -1.0f);
    }
    else
        NetworkError("Couldn't perform remote Network.Destroy because the network view '%s' could not be located.",
                     id.ToString().c_str());
    if (IsServer())
    {
        // Rebuilt from the raw input because reader has already moved past the id. The sender is
        // left out of the relay, having made the call itself.
        const RakNet::BitStream arguments = RakNet::BitStream::FromBits(call.input, call.numberOfBitsOfData);
        SendRPCToOthers(kDestroy, arguments, RakNet::HIGH_PRIORITY, call.sender, nullptr, group);
    }
}

void NetworkManager::ReceiveViewIDBatchRequest(const RakNet::RPCParameters& call)
{
    const int player = GetPlayerIndex(call.sender);
    if (!IsServer() || player < 0)
    {
        NetworkError("Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    if (m_BatchesByPlayer[player] >= kMaxBatchesPerPlayer)
    {
        NetworkError("View ID batch for player %d refused: it has %d batches already", player, kMaxBatchesPerPlayer);
        return;
    }
    // Counted before the answer goes out, since the batch is allocated to the player whether or
    // not the send succeeds.
    ++m_BatchesByPlayer[player];
    const uint32_t batch = m_ViewIDAllocator.AllocateBatch(player);
    RakNet::BitStream answer;
    answer.WriteUInt32(batch);
    if (RPCToPlayer(kReceiveBatch, &answer, RakNet::HIGH_PRIORITY, call.sender, nullptr))
        NetworkLogFull("Sent batch %d of size %d to %d\n", int(batch), int(m_ViewIDAllocator.GetBatchSize()), player);
    else
        NetworkError("Failed to send RPC batch to client!");
}

void NetworkManager::ReceiveViewIDBatch(const RakNet::RPCParameters& call)
{
    RakNet::BitStream reader = RakNet::BitStream::FromBits(call.input, call.numberOfBitsOfData);
    uint32_t batch = 0;
    // A message that is too short or not from the server's address leaves both the allocator's
    // batches and its count of pending requests unchanged.
    if (!reader.ReadUInt32(batch) || !(call.sender == m_ServerAddress))
    {
        NetworkError("Failed receiving RPC batch index");
        return;
    }
    m_ViewIDAllocator.AddBatch(batch);
    --m_ViewIDAllocator.m_PendingRequests;
}

// Must run while the allocator still attributes the ids to playerIndex, since ownership is looked
// up here. Returns the number of views, which exceeds the number of game objects when one object
// carries several of them.
int NetworkManager::DestroyDepartedPlayersObjects(int playerIndex)
{
    // Collected first: destroying an object takes its views out of the lists.
    std::vector<std::pair<NetworkViewID, int>> views;
    std::vector<int> objects;
    for (NetworkView* view : m_AllViews)
    {
        const NetworkViewID& id = view->GetViewID();
        if (id.IsZero() || m_ViewIDAllocator.FindOwner(id) != playerIndex)
            continue;
        views.emplace_back(id, view->GetGroup());
        objects.push_back(view->GetGameObject().GetInstanceID());
    }
    // Works from copied ids, so it does not touch the views again. No address is excluded, but
    // SendRPCToOthers still passes over players marked as disconnecting.
    for (const auto& [id, group] : views)
    {
        RakNet::BitStream arguments;
        id.Write(arguments);
        SendRPCToOthers(kDestroy, arguments, RakNet::HIGH_PRIORITY, RakNet::UNASSIGNED_SYSTEM_ADDRESS, nullptr, group);
    }
    for (int object : objects)
        DestroyObjectDelayed(object, -1.0f);
    // Clears both quotas, so a later player given the same index would start from zero.
    m_InstantiationsByPlayer.erase(playerIndex);
    m_BatchesByPlayer.erase(playerIndex);
    return int(views.size());
}
