/*
 * Turns single values into bits and back, with one method for both directions, so that a sender
 * and a receiver can run the same calls. A new-state buffer selects the delta form; without one
 * the plain form is used. Two offsets walk the previous and the new state in step, by the size of
 * each value, so both ends must pass the same types in the same order. A failed read clears m_Ok,
 * which no later call sets again, so one test after the last value covers the reads before it.
 */
#include "NetworkStatePacker.h"

#include "Host/RakNet/BitStream.h"

#include <cmath>
#include <cstring>

// A null previous state gets size 0 whatever was passed, so delta values are then compared with
// zero.
NetworkStatePacker::NetworkStatePacker(RakNet::BitStream& stream, std::vector<uint8_t>* newState,
                                       const uint8_t* previous, int previousSize, bool reading)
    : m_Stream(stream),
      m_PreviousData(previous),
      m_PreviousSize(previous ? previousSize : 0),
      m_NewState(newState),
      m_Reading(reading)
{
}

NetworkStatePacker::NetworkStatePacker(RakNet::BitStream& stream, bool reading)
    : m_Stream(stream),
      m_Reading(reading)
{
}

void NetworkStatePacker::ReadPrevious(void* out, int size)
{
    // A value that does not fit wholly in the previous state counts as zero.
    std::memset(out, 0, size_t(size));
    if (m_PreviousData != nullptr && m_PreviousOffset + size <= m_PreviousSize)
        std::memcpy(out, m_PreviousData + m_PreviousOffset, size_t(size));
    // The offset advances even past the end, which keeps it in step with the new state. In a
    // 6-byte state a float at offset 4 would need 8 bytes, so it reads as 0 and the offset becomes
    // 8.
    m_PreviousOffset += size;
}

void NetworkStatePacker::AppendNewState(const void* value, int size)
{
    if (m_NewState == nullptr)
        return;
    if (m_NewState->size() < size_t(m_NewStateOffset + size))
        m_NewState->resize(size_t(m_NewStateOffset + size), 0);
    std::memcpy(m_NewState->data() + m_NewStateOffset, value, size_t(size));
    m_NewStateOffset += size;
}

// The delta and plain forms of every value but bool; equal(v, p) says unchanged.
template <class T, class Equal, class WriteValue, class ReadValue>
void NetworkStatePacker::SerializeDelta(T* value, Equal equal, WriteValue writeValue, ReadValue readValue)
{
    const bool delta = m_NewState != nullptr;
    if (!delta)
    {
        if (m_Reading)
        {
            // A short stream leaves the caller's value as it was.
            T received = *value;
            if (readValue(received))
                *value = received;
            else
                m_Ok = false;
            return;
        }
        writeValue(*value);
        m_Changed = true;
        return;
    }
    T previous;
    ReadPrevious(&previous, int(sizeof(T)));
    if (!m_Reading)
    {
        if (equal(*value, previous))
        {
            m_Stream.Write0();
            // The old value is kept, not the current one, because the receiver still holds the old
            // one. With a threshold of 0.01 and 1.0 sent, 1.006 counts as unchanged; 1.012 is then
            // still compared with 1.0 and sent. Storing 1.006 would let slow drift go unsent.
            AppendNewState(&previous, int(sizeof(T)));
            return;
        }
        m_Stream.Write1();
        writeValue(*value);
        AppendNewState(value, int(sizeof(T)));
        m_Changed = true;
        return;
    }
    bool changedBit = false;
    if (!m_Stream.ReadBit(changedBit))
    {
        m_Ok = false;
        *value = previous;
    }
    else if (changedBit)
    {
        T received = previous;
        if (readValue(received))
            *value = received;
        else
        {
            m_Ok = false;
            *value = previous;
        }
    }
    else
        *value = previous;
    AppendNewState(value, int(sizeof(T)));
}

// The comparison is strict, so a threshold of 0 sends the float even when it is equal.
void NetworkStatePacker::SerializeFloat(float* value, float threshold)
{
    SerializeDelta(
        value,
        [threshold](float v, float p)
        {
            // A NaN difference fails the comparison and so counts as changed.
            return std::fabs(v - p) < threshold;
        },
        [this](float v) { m_Stream.WriteFloat(v); }, [this](float& v) { return m_Stream.ReadFloat(v); });
}

void NetworkStatePacker::SerializeVector3(float* value, float threshold)
{
    for (int i = 0; i < 3; ++i)
        SerializeFloat(value + i, threshold);
}

void NetworkStatePacker::SerializeQuaternion(float* value, float threshold)
{
    for (int i = 0; i < 4; ++i)
        SerializeFloat(value + i, threshold);
}

void NetworkStatePacker::SerializeInt(int32_t* value)
{
    SerializeDelta(
        value, [](int32_t v, int32_t p) { return v == p; }, [this](int32_t v) { m_Stream.WriteInt32(v); },
        [this](int32_t& v) { return m_Stream.ReadInt32(v); });
}

void NetworkStatePacker::SerializeByte(uint8_t* value)
{
    SerializeDelta(
        value, [](uint8_t v, uint8_t p) { return v == p; }, [this](uint8_t v) { m_Stream.WriteUInt8(v); },
        [this](uint8_t& v) { return m_Stream.ReadUInt8(v); });
}

void NetworkStatePacker::SerializeViewID(NetworkViewID* value)
{
    SerializeDelta(
        value, [](const NetworkViewID& v, const NetworkViewID& p) { return v == p; },
        [this](const NetworkViewID& v) { v.Write(m_Stream); }, [this](NetworkViewID& v) { return v.Read(m_Stream); });
}

void NetworkStatePacker::SerializeBool(bool* value)
{
    // A bool is its own single bit in both forms, with no changed bit before it. The previous byte
    // is read to set m_Changed and to move the offset on.
    const bool delta = m_NewState != nullptr;
    uint8_t previous = 0;
    if (delta)
        ReadPrevious(&previous, 1);
    if (!m_Reading)
    {
        m_Stream.WriteBit(*value);
        if (!delta)
        {
            m_Changed = true;
            return;
        }
        // The new state holds a bool as 0 or 1, whatever byte came before.
        const uint8_t now = *value ? 1 : 0;
        AppendNewState(&now, 1);
        if ((previous != 0) != *value)
            m_Changed = true;
        return;
    }
    // When the bit is missing, the caller's value stays and enters the new state, whereas
    // SerializeDelta falls back to the previous value.
    bool bit = false;
    if (m_Stream.ReadBit(bit))
        *value = bit;
    else
        m_Ok = false;
    if (delta)
    {
        const uint8_t now = *value ? 1 : 0;
        AppendNewState(&now, 1);
    }
}

void NetworkStatePacker::SerializeBytes(uint8_t* buffer, int length)
{
    // A refused call leaves the buffer and m_Ok untouched.
    if (!m_Reading || m_NewState != nullptr || length < 0)
        return;
    if (!m_Stream.ReadBytes(buffer, size_t(length)))
        m_Ok = false;
}
