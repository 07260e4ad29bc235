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
::NetworkViewID ToNative(const NetworkViewID& id)
{
    return ::NetworkViewID{id.a, id.b, id.c};
}

NetworkViewID FromNative(const ::NetworkViewID& id)
{
    return NetworkViewID{id.m_LevelPrefix, id.m_ID, id.m_Kind};
}
} // namespace

Ref<SR::String> NetworkPlayer::ToString() const
{
    return SR::String::FromUtf8(FormatString("%d", index));
}

bool NetworkViewID::get_isMine() const
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr && manager->IsViewIDMine(ToNative(*this));
}

NetworkPlayer NetworkViewID::get_owner() const
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return NetworkPlayer{manager != nullptr ? manager->GetViewIDAllocator().FindOwner(ToNative(*this)) : -1};
}

Ref<SR::String> NetworkViewID::ToString() const
{
    return SR::String::FromUtf8(ToNative(*this).ToString());
}

NetworkStatePacker& BitStream::GetPacker() const
{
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
    int32_t wide = value;
    GetPacker().SerializeInt(&wide);
    value = char16_t(wide);
}

void BitStream::SerializeShort(int16_t& value)
{
    int32_t wide = value;
    GetPacker().SerializeInt(&wide);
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
    GetPacker().SerializeVector3(&value.x, maxDelta);
}

void BitStream::SerializeQuaternion(Quaternion& value, float maxDelta)
{
    GetPacker().SerializeQuaternion(&value.x, maxDelta);
}

void BitStream::SerializePlayer(NetworkPlayer& value)
{
    GetPacker().SerializeInt(&value.index);
}

void BitStream::SerializeViewID(NetworkViewID& value)
{
    ::NetworkViewID native = ToNative(value);
    GetPacker().SerializeViewID(&native);
    value = FromNative(native);
}
} // namespace OrvexEngine

ORVEX_SCRIPT_CLASS(OrvexEngine::NetworkPlayer, "OrvexEngine.dll", "OrvexEngine", "NetworkPlayer")
{
    using OrvexEngine::NetworkPlayer;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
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

ORVEX_SCRIPT_CLASS(OrvexEngine::BitStream, "OrvexEngine.dll", "OrvexEngine", "BitStream")
{
    using OrvexEngine::BitStream;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Field("m_Ptr", &BitStream::m_Ptr, SR::FieldAttr::Private);
    c.Method<&BitStream::get_isReading>("get_isReading");
    c.Method<&BitStream::get_isWriting>("get_isWriting");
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
