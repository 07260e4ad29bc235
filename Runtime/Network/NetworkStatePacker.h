#pragma once

// Every value a network view sends, or a remote call carries, passes through
// one packer. In the delta form each value is compared with the one sent last
// time: an unchanged value costs one 0 bit, a changed one a 1 bit and the
// value; the new-state buffer receives what the receiver holds afterwards.
// The plain form writes and reads values as they are.

#include "NetworkViewID.h"

#include <cstdint>
#include <vector>

namespace RakNet
{
class BitStream;
}

class NetworkStatePacker
{
public:
    NetworkStatePacker(RakNet::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previous,
                       int previousSize, bool reading);
    NetworkStatePacker(RakNet::BitStream& stream, bool reading);

    void SerializeFloat(float* value, float threshold);
    void SerializeVector3(float* value, float threshold);
    void SerializeQuaternion(float* value, float threshold);
    void SerializeInt(int32_t* value);
    void SerializeByte(uint8_t* value);
    void SerializeBool(bool* value);
    void SerializeViewID(NetworkViewID* value);
    // Reads exactly length bytes at the current bit position; the count
    // travels separately. Only the plain form reads bytes.
    void SerializeBytes(uint8_t* buffer, int length);

    // The spelling the network views use.
    void Serialize(NetworkViewID* value) { SerializeViewID(value); }

    bool HasChanged() const { return m_Changed; }
    bool IsOk() const { return m_Ok; }
    bool IsReading() const { return m_Reading; }
    int GetPreviousStateOffset() const { return m_PreviousOffset; }

private:
    // The next size bytes of the previous state, zero past its end; advances.
    void ReadPrevious(void* out, int size);
    void AppendNewState(const void* value, int size);
    template <class T, class Equal, class WriteValue, class ReadValue>
    void SerializeDelta(T* value, Equal equal, WriteValue writeValue, ReadValue readValue);

    RakNet::BitStream& m_Stream;
    int m_PreviousOffset = 0;
    const uint8_t* m_PreviousData = nullptr;
    int m_PreviousSize = 0;
    std::vector<uint8_t>* m_NewState = nullptr;
    int m_NewStateOffset = 0;
    bool m_Changed = false;
    bool m_Reading = false;
    bool m_Ok = true;
};
