#pragma once

// The script side of networking: the value types the network layer fills in
// (a player, a view identity, the information passed with a remote call) and
// the bit stream a script's "OnSerializeNetworkView" reads or writes.
//
//   void OnSerializeNetworkView(Ref<BitStream> stream, NetworkMessageInfo info)
//   {
//       stream->Serialize(health);        // written on the owner, read elsewhere
//       stream->Serialize(position);
//   }
//
// The bit stream is only usable during that call: outside it its packer is
// detached and every Serialize raises "The BitStream is not attached".

#include <cstddef>
#include <cstdint>

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/NetworkViewID.h"
#include "ScriptAPI/MathTypes.h"
#include "ScriptAPI/RotationTypes.h"

class NetworkStatePacker;

namespace OrvexEngine
{
struct NetworkPlayer
{
    ORVEX_SCRIPT_VALUE(NetworkPlayer)
public:
    int32_t get_index() const { return index; }
    Ref<ScriptRuntime::String> ToString() const;

    int32_t index;
};
static_assert(sizeof(NetworkPlayer) == 4, "the network layer writes a player as its index");

struct NetworkViewID
{
    ORVEX_SCRIPT_VALUE(NetworkViewID)
public:
    bool get_isMine() const;
    NetworkPlayer get_owner() const;
    Ref<ScriptRuntime::String> ToString() const;
    static NetworkViewID get_unassigned() { return NetworkViewID{}; }

    // The native id's level prefix, number and kind, in its order.
    uint32_t a;
    uint32_t b;
    uint32_t c;
};
static_assert(sizeof(NetworkViewID) == sizeof(::NetworkViewID), "view ids are copied in their native form");

struct NetworkMessageInfo
{
    ORVEX_SCRIPT_VALUE(NetworkMessageInfo)
public:
    double get_timestamp() const { return m_TimeStamp; }
    NetworkPlayer get_sender() const { return NetworkPlayer{m_Sender}; }
    NetworkViewID get_networkView() const { return m_ViewID; }

    double m_TimeStamp;
    int32_t m_Sender;
    NetworkViewID m_ViewID;
};
static_assert(sizeof(NetworkMessageInfo) == sizeof(::NetworkMessageInfo) &&
                  offsetof(NetworkMessageInfo, m_Sender) == offsetof(::NetworkMessageInfo, sender) &&
                  offsetof(NetworkMessageInfo, m_ViewID) == offsetof(::NetworkMessageInfo, viewID),
              "the network layer fills the info in its native form");

// One host of a lobby's host list, as the master server's client read it.
class HostData final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(HostData, ScriptRuntime::Object)
public:
    static Ref<HostData> FromNative(const ::HostData& host);

    bool get_useNat() const { return m_Nat != 0; }
    Ref<ScriptRuntime::String> get_gameType() const { return m_GameType; }
    Ref<ScriptRuntime::String> get_gameName() const { return m_GameName; }
    int32_t get_connectedPlayers() const { return m_ConnectedPlayers; }
    int32_t get_playerLimit() const { return m_PlayerLimit; }
    ScriptRuntime::ArrayRef<Ref<ScriptRuntime::String>> get_ip() const { return m_IP; }
    int32_t get_port() const { return m_Port; }
    bool get_passwordProtected() const { return m_PasswordProtected != 0; }
    Ref<ScriptRuntime::String> get_comment() const { return m_Comment; }
    Ref<ScriptRuntime::String> get_guid() const { return m_GUID; }

    int32_t m_Nat;
    Ref<ScriptRuntime::String> m_GameType;
    Ref<ScriptRuntime::String> m_GameName;
    int32_t m_ConnectedPlayers;
    int32_t m_PlayerLimit;
    ScriptRuntime::ArrayRef<Ref<ScriptRuntime::String>> m_IP;
    int32_t m_Port;
    int32_t m_PasswordProtected;
    Ref<ScriptRuntime::String> m_Comment;
    Ref<ScriptRuntime::String> m_GUID;
};

class BitStream final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(BitStream, ScriptRuntime::Object)
public:
    bool get_isReading() const;
    bool get_isWriting() const;
    void SerializeBool(bool& value);
    void SerializeChar(char16_t& value);
    void SerializeShort(int16_t& value);
    void SerializeInt(int32_t& value);
    // Without maxDelta a float moves the delta form once it changes by 1e-5.
    void SerializeFloat(float& value, float maxDelta);
    void SerializeFloatDefault(float& value) { SerializeFloat(value, kDefaultMaxDelta); }
    void SerializeVector3(Vector3& value, float maxDelta);
    void SerializeVector3Default(Vector3& value) { SerializeVector3(value, kDefaultMaxDelta); }
    void SerializeQuaternion(Quaternion& value, float maxDelta);
    void SerializeQuaternionDefault(Quaternion& value) { SerializeQuaternion(value, kDefaultMaxDelta); }
    void SerializePlayer(NetworkPlayer& value);
    void SerializeViewID(NetworkViewID& value);

    static constexpr float kDefaultMaxDelta = 1e-5f;

    // The packer of the running "OnSerializeNetworkView" call; null outside it.
    void* m_Ptr;

private:
    NetworkStatePacker& GetPacker() const;
};
// OrvexEngine.Network: starting a server and connecting to one, what a game
// needs before its views can synchronise. Results are NetworkConnectionError
// numbers: 0 for no error, -1 when the peer could not start.
class Network final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(Network, ScriptRuntime::Object)
public:
    // Listens on the port (0: any free one) for up to `connections` players.
    static int32_t InitializeServer(int32_t connections, int32_t listenPort, bool useNat);
    static int32_t Connect(Ref<ScriptRuntime::String> ip, int32_t remotePort);
    // Closes every connection (waiting up to timeout ms for the goodbyes).
    static void Disconnect(int32_t timeout);
    static bool get_isServer();
    static bool get_isClient();
    // The port a server listens on (the one picked when it asked for any).
    static int32_t get_listenPort();
};
} // namespace OrvexEngine
