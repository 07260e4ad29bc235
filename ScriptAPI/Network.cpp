/*
 * Gives scripts their view of the native networking: players, view IDs, host entries, the bit
 * stream and the Network calls. Unlike classes bound through call slots, these methods use
 * NetworkManager and NetworkStatePacker directly. The manager is fetched afresh on each call and
 * may be absent, in which case queries give a neutral answer and the start and connect calls
 * return -1. BitStream hands its values by address to the packer, so one Serialize call serves
 * both reading and writing.
 */
#include "ScriptAPI/Network.h"

#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkStatePacker.h"

namespace SR = ScriptRuntime;

namespace OrvexEngine
{
namespace
{
::NetworkViewID NetworkToNative(const NetworkViewID& id)
{
    // The initialiser goes by position. It must stay the mirror of NetworkFromNative, which fills
    // a, b and c from m_LevelPrefix, m_ID and m_Kind, or an ID would not survive the round trip.
    return ::NetworkViewID{id.a, id.b, id.c};
}

NetworkViewID NetworkFromNative(const ::NetworkViewID& id)
{
    return NetworkViewID{id.m_LevelPrefix, id.m_ID, id.m_Kind};
}
} // namespace

Ref<SR::String> NetworkPlayer::ToString() const
{
    // Plain decimal text: index 3 gives "3" and index -1 gives "-1".
    return SR::String::FromUtf8(FormatString("%d", index));
}

bool NetworkViewID::get_isMine() const
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    // Without a manager no view counts as the script's own.
    return manager != nullptr && manager->IsViewIDMine(NetworkToNative(*this));
}

NetworkPlayer NetworkViewID::get_owner() const
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    // Index -1 stands for "no owner known" when there is no manager.
    return NetworkPlayer{manager != nullptr ? manager->GetViewIDAllocator().FindOwner(NetworkToNative(*this)) : -1};
}

Ref<SR::String> NetworkViewID::ToString() const
{
    return SR::String::FromUtf8(NetworkToNative(*this).ToString());
}

// Builds a separate script object from a native host entry, so later changes to the native entry
// don't show in it.
Ref<HostData> HostData::FromNative(const ::HostData& host)
{
    Ref<HostData> data = SR::New<HostData>();
    data->m_Nat = host.useNat;
    data->m_GameType = SR::String::FromUtf8(host.gameType);
    data->m_GameName = SR::String::FromUtf8(host.gameName);
    data->m_ConnectedPlayers = host.connectedPlayers;
    data->m_PlayerLimit = host.playerLimit;
    // The array gets its full length before the loop fills it by index. A host without addresses
    // yields an empty array, not a null one.
    data->m_IP = SR::ArrayRef<Ref<SR::String>>::New(host.ip.size());
    for (size_t i = 0; i < host.ip.size(); ++i)
        data->m_IP[i] = SR::String::FromUtf8(host.ip[i]);
    data->m_Port = host.port;
    // Stored as 0 or 1 rather than as a bool.
    data->m_PasswordProtected = host.passwordProtected ? 1 : 0;
    data->m_Comment = SR::String::FromUtf8(host.comment);
    data->m_GUID = SR::String::FromUtf8(host.guid);
    return data;
}

NetworkStatePacker& BitStream::GetPacker() const
{
    // The one place where m_Ptr is checked and cast. Every BitStream method here goes through it,
    // so using a stream without a packer raises instead of dereferencing null.
    if (m_Ptr == nullptr)
        RaiseNullReferenceExceptionFormat("The BitStream is not attached");
    return *static_cast<NetworkStatePacker*>(m_Ptr);
}

bool BitStream::get_isReading() const
{
    return GetPacker().IsReading();
}

bool BitStream::get_isWriting() const
{
    // Defined as the opposite of reading, so on an attached stream exactly one of the two is true.
    return !GetPacker().IsReading();
}

void BitStream::SerializeBool(bool& value)
{
    GetPacker().SerializeBool(&value);
}

// A char and a short travel as an int, so that the delta form keeps its one
// comparison per value.
void BitStream::SerializeChar(char16_t& value)
{
    // Widening a char16_t never gives a negative number: 0xFFFF travels as 65535 and narrows back
    // to 0xFFFF.
    int32_t wide = value;
    GetPacker().SerializeInt(&wide);
    value = char16_t(wide);
}

void BitStream::SerializeShort(int16_t& value)
{
    int32_t wide = value;
    // The packer works on the local int, so the assignment after it is what brings a received
    // value back to the caller.
    GetPacker().SerializeInt(&wide);
    // Narrowing keeps the low 16 bits. A sent -2 returns as -2, but a received 70000 would become
    // 4464.
    value = int16_t(wide);
}

void BitStream::SerializeInt(int32_t& value)
{
    GetPacker().SerializeInt(&value);
}

void BitStream::SerializeFloat(float& value, float maxDelta)
{
    GetPacker().SerializeFloat(&value, maxDelta);
}

void BitStream::SerializeVector3(Vector3& value, float maxDelta)
{
    // Passing the address of x hands over the whole vector, which requires x, y and z to be
    // adjacent floats in that order.
    GetPacker().SerializeVector3(&value.x, maxDelta);
}

void BitStream::SerializeQuaternion(Quaternion& value, float maxDelta)
{
    // The same layout rule holds for the quaternion's four components.
    GetPacker().SerializeQuaternion(&value.x, maxDelta);
}

void BitStream::SerializePlayer(NetworkPlayer& value)
{
    // A player is sent as its bare index.
    GetPacker().SerializeInt(&value.index);
}

void BitStream::SerializeViewID(NetworkViewID& value)
{
    ::NetworkViewID native = NetworkToNative(value);
    // The packer knows the native ID type, so the value goes through a native copy. Without the
    // conversion back, an ID that was read would be lost with that copy.
    GetPacker().SerializeViewID(&native);
    value = NetworkFromNative(native);
}
} // namespace OrvexEngine

ORVEX_SCRIPT_CLASS(OrvexEngine::NetworkPlayer, "OrvexEngine.dll", "OrvexEngine", "NetworkPlayer")
{
    using OrvexEngine::NetworkPlayer;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    // The field is registered as private; scripts read it through get_index.
    c.Field("index", &NetworkPlayer::index, SR::FieldAttr::Private);
    c.Method<&NetworkPlayer::get_index>("get_index");
    c.Method<&NetworkPlayer::ToString>("ToString");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::NetworkViewID, "OrvexEngine.dll", "OrvexEngine", "NetworkViewID")
{
    using OrvexEngine::NetworkViewID;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Field("a", &NetworkViewID::a, SR::FieldAttr::Private);
    c.Field("b", &NetworkViewID::b, SR::FieldAttr::Private);
    c.Field("c", &NetworkViewID::c, SR::FieldAttr::Private);
    c.Method<&NetworkViewID::get_isMine>("get_isMine");
    c.Method<&NetworkViewID::get_owner>("get_owner");
    c.Method<&NetworkViewID::get_unassigned>("get_unassigned");
    c.Method<&NetworkViewID::ToString>("ToString");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::NetworkMessageInfo, "OrvexEngine.dll", "OrvexEngine", "NetworkMessageInfo")
{
    using OrvexEngine::NetworkMessageInfo;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Field("m_TimeStamp", &NetworkMessageInfo::m_TimeStamp, SR::FieldAttr::Private);
    c.Field("m_Sender", &NetworkMessageInfo::m_Sender, SR::FieldAttr::Private);
    c.Field("m_ViewID", &NetworkMessageInfo::m_ViewID, SR::FieldAttr::Private);
    c.Method<&NetworkMessageInfo::get_timestamp>("get_timestamp");
    c.Method<&NetworkMessageInfo::get_sender>("get_sender");
    c.Method<&NetworkMessageInfo::get_networkView>("get_networkView");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::HostData, "OrvexEngine.dll", "OrvexEngine", "HostData")
{
    using OrvexEngine::HostData;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    // The names given here belong to the script class, so they have to stay as they are even if a
    // C++ member is renamed.
    c.Field("m_Nat", &HostData::m_Nat, SR::FieldAttr::Private);
    c.Field("m_GameType", &HostData::m_GameType, SR::FieldAttr::Private);
    c.Field("m_GameName", &HostData::m_GameName, SR::FieldAttr::Private);
    c.Field("m_ConnectedPlayers", &HostData::m_ConnectedPlayers, SR::FieldAttr::Private);
    c.Field("m_PlayerLimit", &HostData::m_PlayerLimit, SR::FieldAttr::Private);
    c.Field("m_IP", &HostData::m_IP, SR::FieldAttr::Private);
    c.Field("m_Port", &HostData::m_Port, SR::FieldAttr::Private);
    c.Field("m_PasswordProtected", &HostData::m_PasswordProtected, SR::FieldAttr::Private);
    c.Field("m_Comment", &HostData::m_Comment, SR::FieldAttr::Private);
    c.Field("m_GUID", &HostData::m_GUID, SR::FieldAttr::Private);
    c.Method<&HostData::get_useNat>("get_useNat");
    c.Method<&HostData::get_gameType>("get_gameType");
    c.Method<&HostData::get_gameName>("get_gameName");
    c.Method<&HostData::get_connectedPlayers>("get_connectedPlayers");
    c.Method<&HostData::get_playerLimit>("get_playerLimit");
    c.Method<&HostData::get_ip>("get_ip");
    c.Method<&HostData::get_port>("get_port");
    c.Method<&HostData::get_passwordProtected>("get_passwordProtected");
    c.Method<&HostData::get_comment>("get_comment");
    c.Method<&HostData::get_guid>("get_guid");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::BitStream, "OrvexEngine.dll", "OrvexEngine", "BitStream")
{
    using OrvexEngine::BitStream;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Field("m_Ptr", &BitStream::m_Ptr, SR::FieldAttr::Private);
    c.Method<&BitStream::get_isReading>("get_isReading");
    c.Method<&BitStream::get_isWriting>("get_isWriting");
    // All the entries from here on are overloads of a single script method, Serialize, and the
    // parameter list decides which one a script call reaches.
    c.Method<&BitStream::SerializeBool>("Serialize");
    c.Method<&BitStream::SerializeChar>("Serialize");
    c.Method<&BitStream::SerializeShort>("Serialize");
    c.Method<&BitStream::SerializeInt>("Serialize");
    c.Method<&BitStream::SerializeFloatDefault>("Serialize");
    c.Method<&BitStream::SerializeFloat>("Serialize");
    c.Method<&BitStream::SerializeVector3Default>("Serialize");
    c.Method<&BitStream::SerializeVector3>("Serialize");
    c.Method<&BitStream::SerializeQuaternionDefault>("Serialize");
    c.Method<&BitStream::SerializeQuaternion>("Serialize");
    c.Method<&BitStream::SerializePlayer>("Serialize");
    c.Method<&BitStream::SerializeViewID>("Serialize");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Network, "OrvexEngine.dll", "OrvexEngine", "Network")
{
    using OrvexEngine::Network;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&Network::InitializeServer>("InitializeServer");
    c.Method<&Network::Connect>("Connect");
    c.Method<&Network::Disconnect>("Disconnect");
    c.Method<&Network::get_isServer>("get_isServer");
    c.Method<&Network::get_isClient>("get_isClient");
    c.Method<&Network::get_listenPort>("get_listenPort");
}

namespace OrvexEngine
{
int32_t Network::InitializeServer(int32_t connections, int32_t listenPort, bool useNat)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    // The range is tested before the cast to uint16_t, which would otherwise wrap: 65536 would
    // become port 0. Port 0 itself is let through.
    if (manager == nullptr || listenPort < 0 || listenPort > 65535)
        return -1;
    // Set before the server starts, so that the start already sees the requested NAT setting.
    manager->SetUseNat(useNat);
    return manager->InitializeServer(connections, uint16_t(listenPort)) ? 0 : -1;
}

int32_t Network::Connect(Ref<SR::String> ip, int32_t remotePort)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    // Covers the null address as well, which must be caught before ip is dereferenced below.
    if (manager == nullptr || !ip || remotePort < 0 || remotePort > 65535)
        return -1;
    // Past the checks, the result is whatever ConnectToServer reports, not a plain 0 or -1 as in
    // InitializeServer.
    return manager->ConnectToServer(ip->ToUtf8().c_str(), uint16_t(remotePort), std::string());
}

void Network::Disconnect(int32_t timeout)
{
    // Negative timeouts are raised to 0 before the unsigned cast; -5 would otherwise turn into
    // 4294967291. Without a manager the call does nothing.
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->Disconnect(uint32_t(timeout > 0 ? timeout : 0), false);
}

bool Network::get_isServer()
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    // False when there is no manager, so a script may ask before networking exists.
    return manager != nullptr && manager->IsServer();
}

bool Network::get_isClient()
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr && manager->IsClient();
}

int32_t Network::get_listenPort()
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    // Gives 0 unless this side is running as a server, so a client gets 0 as well.
    return manager != nullptr && manager->IsServer() ? int32_t(manager->GetListenPort()) : 0;
}
} // namespace OrvexEngine
