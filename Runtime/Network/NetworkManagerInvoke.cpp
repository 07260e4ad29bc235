// An arriving remote call run on a script method: its arguments are decoded
// for the method's declared parameters, and a call whose parameters do not
// match the payload is never made.

#include <memory>
#include <vector>

#include "Host/RakNet/StringCompressor.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Mono/CommonScriptClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkStatePacker.h"
#include "Runtime/Network/NetworkView.h"

namespace
{
// Turns the bits of an arriving call into arguments for a script method and invokes it. The
// method's declared parameter types drive the decoding: each one takes its value from the stream
// in turn, and the first that cannot be filled stops the loop and leads to the error report. Plain
// values are placed in a ScratchArena and passed by address, while strings and arrays are script
// objects held by references until the call returns. Exceptions are logged here, and a returned
// object goes to the behaviour's coroutine handling.
const int kMaxRPCStringBytes = 4096;

// Element type codes of the script runtime.
enum : int
{
    kKindBoolean = 2,
    kKindByte = 5,
    kKindInt32 = 8,
    kKindSingle = 12,
    kKindString = 14,
    kKindValueType = 17,
    kKindArray = 29,
};

// Decoded values live until the call ends; blocks never move, so the argument
// vector can point into them.
class ScratchArena
{
public:
    // Rounds each request up to a multiple of 16, so offsets within a block stay multiples of 16:
    // 4 becomes 16, and 20 becomes 32. The memory is released without running destructors, so only
    // types that need none belong here.
    void* Allocate(size_t size)
    {
        size = (size + 15) & ~size_t(15);
        // A request that does not fit starts a new block and gives up the rest of the old one,
        // which stays allocated because earlier arguments still point into it.
        if (m_Blocks.empty() || m_Used + size > m_BlockSize)
        {
            m_BlockSize = size > 1024 ? size : 1024;
            m_Blocks.push_back(std::make_unique<unsigned char[]>(m_BlockSize));
            m_Used = 0;
        }
        void* at = m_Blocks.back().get() + m_Used;
        m_Used += size;
        return at;
    }

private:
    std::vector<std::unique_ptr<unsigned char[]>> m_Blocks;
    // Size of the last block alone; m_Used likewise counts bytes in that block.
    size_t m_BlockSize = 0;
    size_t m_Used = 0;
};

// Element size of an array parameter the payload can fill, 0 for any other.
int ArrayElementSize(ScriptingClassPtr element, const CommonScriptClasses& common)
{
    if (element == nullptr)
        return 0;
    switch (ScriptingTypeGetKind(ScriptingClassGetType(element)))
    {
    case kKindBoolean:
    case kKindByte:
        return 1;
    case kKindInt32:
    case kKindSingle:
        return 4;
    case kKindValueType:
        // Value types share one kind, so they are told apart by class. A player is one 4-byte
        // integer, a view id or vector is 12 bytes and a quaternion 16; an unlisted struct yields
        // 0, which the caller refuses.
        if (element == common.networkPlayer)
            return 4;
        if (element == common.networkViewID || element == common.vector3)
            return 12;
        if (element == common.quaternion)
            return 16;
        return 0;
    default:
        return 0;
    }
}
} // namespace

bool NetworkManager::InvokeArrivingRPC(MonoBehaviour& behaviour, ScriptingMethodPtr method, ScriptingClassPtr klass,
                                       RakNet::BitStream& arguments, const RakNet::SystemAddress& sender,
                                       const NetworkViewID& viewID, uint64_t timestamp, Object* context)
{
    const CommonScriptClasses& common = GetCommonScriptClasses();
    // The packer and the string decoder read from the same stream, so each parameter starts where
    // the one before it ended.
    NetworkStatePacker packer(arguments, true);
    ScratchArena arena;
    std::vector<void*> args;
    std::vector<ScriptingObjectRef> keep; // strings and arrays made for the call
    // A null method gets no parameters to decode and goes straight to the error report below.
    bool matched = method != nullptr;
    const int count = matched ? ScriptingMethodGetParamCount(method) : 0;
    for (int i = 0; i < count && matched; ++i)
    {
        ScriptingTypePtr type = ScriptingMethodGetParamType(method, i);
        const int kind = ScriptingTypeGetKind(type);
        ScriptingClassPtr typeClass = ScriptingTypeGetElementClass(type);
        switch (kind)
        {
        case kKindBoolean:
        {
            bool* value = static_cast<bool*>(arena.Allocate(sizeof(bool)));
            *value = false;
            packer.SerializeBool(value);
            args.push_back(value);
            break;
        }
        case kKindInt32:
        {
            int32_t* value = static_cast<int32_t*>(arena.Allocate(sizeof(int32_t)));
            *value = 0;
            packer.SerializeInt(value);
            args.push_back(value);
            break;
        }
        case kKindSingle:
        {
            float* value = static_cast<float*>(arena.Allocate(sizeof(float)));
            *value = 0.0f;
            packer.SerializeFloat(value, 0.0f);
            args.push_back(value);
            break;
        }
        case kKindString:
        {
            std::string text;
            if (!RakNet::StringCompressor::DecodeString(text, kMaxRPCStringBytes, arguments))
            {
                matched = false;
                break;
            }
            ScriptingStringRef string = ScriptingStringNewLength(text.data(), text.size());
            args.push_back(string.Get());
            keep.push_back(ScriptingObjectRef(string));
            break;
        }
        case kKindValueType:
        {
            if (typeClass == nullptr)
            {
                matched = false;
            }
            else if (typeClass == common.networkMessageInfo)
            {
                // Filled from the call's own data and takes nothing from the payload, so it may
                // stand anywhere among the parameters. A timestamp of 1500 becomes 1.5.
                NetworkMessageInfo* info = new (arena.Allocate(sizeof(NetworkMessageInfo))) NetworkMessageInfo();
                info->timestamp = double(timestamp) / 1000.0;
                info->sender = GetPlayerIndex(sender);
                info->viewID = viewID;
                args.push_back(info);
            }
            else if (typeClass == common.networkPlayer)
            {
                int32_t* value = static_cast<int32_t*>(arena.Allocate(sizeof(int32_t)));
                *value = 0;
                packer.SerializeInt(value);
                args.push_back(value);
            }
            else if (typeClass == common.networkViewID)
            {
                NetworkViewID* value = new (arena.Allocate(sizeof(NetworkViewID))) NetworkViewID();
                packer.SerializeViewID(value);
                args.push_back(value);
            }
            else if (typeClass == common.vector3)
            {
                float* value = static_cast<float*>(arena.Allocate(3 * sizeof(float)));
                value[0] = value[1] = value[2] = 0.0f;
                packer.SerializeVector3(value, 0.0f);
                args.push_back(value);
            }
            else if (typeClass == common.quaternion)
            {
                float* value = static_cast<float*>(arena.Allocate(4 * sizeof(float)));
                value[0] = value[1] = value[2] = value[3] = 0.0f;
                packer.SerializeQuaternion(value, 0.0f);
                args.push_back(value);
            }
            else
                matched = false;
            break;
        }
        case kKindArray:
        {
            const int elementSize = ArrayElementSize(typeClass, common);
            int32_t length = 0;
            packer.SerializeInt(&length);
            // Checked before the array is created, so a claimed length cannot allocate more than
            // the payload could fill: 1000 vectors need 1000 * 12 * 8 = 96000 unread bits. The
            // product is taken in 64 bits because a large length would overflow 32.
            if (elementSize == 0 || !packer.IsOk() || length < 0 ||
                uint64_t(length) * uint64_t(elementSize) * 8 > arguments.GetNumberOfUnreadBits())
            {
                matched = false;
                break;
            }
            ScriptingArrayRef array = ScriptingArrayNew(typeClass, size_t(length));
            // An empty array has no element 0 whose address could be taken.
            if (length > 0)
                packer.SerializeBytes(static_cast<uint8_t*>(ScriptingArrayElementAddress(array.Get(), 0, elementSize)),
                                      length * elementSize);
            args.push_back(array.Get());
            keep.push_back(ScriptingObjectRef(array));
            break;
        }
        default:
            // A single byte, and every other parameter type, has no form in
            // the payload.
            matched = false;
            break;
        }
        // Catches a payload that ran out during this parameter. The default value already pushed
        // to args is then unused, because the method is not invoked.
        if (!packer.IsOk())
            matched = false;
    }

    ScriptingObjectPtr instance = behaviour.GetInstance();
    if (!matched || instance == nullptr)
    {
        const std::string message = FormatString(
            "Failed to invoke arriving RPC method because the parameters didn't match the function declaration. "
            "'%s' of '%s'.",
            method != nullptr ? ScriptingMethodGetName(method) : "",
            klass != nullptr ? ScriptingClassGetName(klass) : "");
        if (context != nullptr)
            ErrorStringObject(message, context->GetInstanceID());
        else
            ErrorString(message);
        return false;
    }

    ScriptingExceptionRef exception;
    // The pointers in args must stay valid during this call, which is why arena and keep are
    // declared at function level and not inside the loop.
    ScriptingObjectRef result = ScriptingInvokeMethodRaw(method, instance, args.data(), &exception);
    // A method that threw returns false just as a mismatch does, but its exception is logged
    // against the behaviour rather than context.
    if (exception)
    {
        LogScriptingException(exception.Get(), behaviour.GetInstanceID());
        return false;
    }
    if (result)
        behaviour.HandleCoroutineReturnValue(ScriptingMethodRef{method, nullptr}, result.Get());
    return true;
}
