#pragma once

// Finds out whether this machine can be reached from outside, and behind
// which kind of NAT, by asking a tester service over a peer of its own. The
// network manager runs it from its frame update and keeps its last result.

#include <functional>
#include <memory>

#include "Host/RakNet/NatPunchthroughClient.h"
#include "Host/RakNet/RakPeer.h"

class NetworkManager;

class ConnectionTester
{
public:
    enum Result
    {
        kError = -2,
        kUndetermined = -1,
        kPublicIPIsConnectable = 2,
        kPublicIPPortBlocked = 3,
        kLimitedNATPunchthroughPortRestricted = 5,
        kLimitedNATPunchthroughSymmetric = 6,
        kNATPunchthroughFullCone = 7,
        kNATPunchthroughAddressRestrictedCone = 8,
    };
    enum Phase
    {
        kIdle = 0,
        kNATTest = 1,
        kPublicAddressTest = 2,
    };
    enum MessageID : uint8_t
    {
        kMsgTestRequest = 253,
        kMsgPortBlocked = 254,
    };

    // clock: wall-clock seconds. The manager supplies the listen port of the
    // public address test.
    ConnectionTester(const RakNet::SystemAddress& tester, NetworkManager& manager, std::function<double()> clock);
    ~ConnectionTester();

    // Connects to the tester and starts the phase's test; false (result -2)
    // when the connection cannot even be started.
    bool Start(int phase);
    // The per-frame step of a running test; answers the result.
    int Update();
    // Sends the test request of the current phase.
    void StartTest();
    // The tester reached this machine's listen port.
    void ReachedFromOutside();
    void Destroy();

    int GetResult() const { return m_Result; }
    int GetPhase() const { return m_Phase; }
    const RakNet::SystemAddress& GetAddress() const { return m_Address; }
    RakNet::RakPeer* GetPeer() const { return m_Peer.get(); }

private:
    void Finish(int result);

    NetworkManager& m_Manager;
    std::function<double()> m_Clock;
    std::unique_ptr<RakNet::RakPeer> m_Peer;
    RakNet::NatTypeDetectionClient m_Detection;
    RakNet::SystemAddress m_Address;
    int m_Result = kUndetermined;
    int m_Phase = kIdle;
    double m_StartTime = 0.0;
};
