#pragma once

// A network identity on a game object and the component whose state it
// sends: initial states and delta-packed updates to every player in scope,
// applied to the same view on the receiving peer.

#include <cstdint>
#include <vector>

#include "Host/RakNet/BitStream.h"
#include "Host/RakNet/RakPeer.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Serialize/ObjectSerialize.h"

class NetworkManager;
class NetworkStatePacker;

struct NetworkMessageInfo
{
    double timestamp = -1.0;
    int sender = -1;
    NetworkViewID viewID;
};

class NetworkView : public Behaviour
{
    REGISTER_DERIVED_CLASS(NetworkView, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum StateSynchronization
    {
        kSyncOff = 0,
        kReliableDeltaCompressed = 1,
        kUnreliable = 2,
    };

    NetworkView(MemLabelId label, ObjectCreationMode mode);
    ~NetworkView() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void AddToUpdateManager() override;
    void RemoveFromUpdateManager() override;

    // Sends to every player but target (broadcast) or to target alone.
    void SendState(const RakNet::SystemAddress& target, bool broadcast);
    void SendStateToAll() { SendState(m_OwnerAddress, true); }
    // One state message; true when a value was written or changed.
    bool PackState(RakNet::BitStream& stream, const std::vector<uint8_t>* previous, std::vector<uint8_t>& written,
                   uint8_t messageID);
    void ApplyState(RakNet::BitStream& stream, const NetworkMessageInfo& info, uint8_t messageID);

    bool IsInScope(int stateIndex);
    void SetScope(int stateIndex, bool inScope);
    void SetInitialStateSent(int stateIndex, bool sent);
    bool GetInitialStateSent(int stateIndex) const;
    void ResetForDisconnect();

    const NetworkViewID& GetViewID() const { return m_ViewID; }
    void SetViewID(const NetworkViewID& id) { m_ViewID = id; }
    const RakNet::SystemAddress& GetOwnerAddress() const { return m_OwnerAddress; }
    void SetOwnerAddress(const RakNet::SystemAddress& address) { m_OwnerAddress = address; }
    int GetGroup() const { return m_Group; }
    void SetGroup(int group) { m_Group = group & 31; }
    int GetStateSynchronization() const { return m_StateSynchronization; }
    void SetStateSynchronization(int mode) { m_StateSynchronization = mode; }
    void SetObserved(Component* observed) { m_Observed = observed; }
    Component* GetObserved() const;
    bool HasReceivedInitialState() const { return m_InitialStateReceived; }

    // The manager whose lists the view joins (slot 13 unless set; tests run
    // several managers in one process).
    void SetManager(NetworkManager* manager) { m_Manager = manager; }
    NetworkManager* GetManager() const;

private:
    // Writes or reads the observed object's state by its kind (body,
    // transform, animation, script); false for any other kind.
    bool SerializeObserved(Component* observed, NetworkStatePacker& packer, const NetworkMessageInfo& info,
                           bool& changed);
    bool IsReliable() const { return m_StateSynchronization == kReliableDeltaCompressed; }

    int m_StateSynchronization = kReliableDeltaCompressed;
    PPtr<Component> m_Observed;
    NetworkViewID m_ViewID;
    int m_Group = 0;
    RakNet::SystemAddress m_OwnerAddress;
    bool m_InitialStateReceived = false;
    std::vector<uint8_t> m_LastSentState;
    std::vector<uint8_t> m_LastReceivedState;
    std::vector<bool> m_InitialStateSent;
    std::vector<bool> m_Scope;
    NetworkManager* m_Manager = nullptr;
    NetworkManager* m_JoinedManager = nullptr;
};

template <class TransferFunction>
void NetworkView::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Transfer(m_Observed, "m_Observed");
    transfer.Transfer(m_ViewID, "m_ViewID");
}
