#pragma once

// The identity of a network view: three 32-bit fields compared one by one.
// State buffers keep it in this in-memory form (12 bytes); the wire carries
// a compact form of 16 or 32 bits.

#include <cstdint>
#include <string>

namespace RakNet
{
class BitStream;
}

struct NetworkViewID
{
    enum Kind : uint32_t
    {
        kAllocated = 0,
        kScene = 1,
    };

    uint32_t m_LevelPrefix = 0;
    uint32_t m_ID = 0;
    uint32_t m_Kind = kAllocated;

    static NetworkViewID Scene(uint32_t id, uint32_t levelPrefix) { return {levelPrefix, id, kScene}; }
    static NetworkViewID Allocated(uint32_t id) { return {0, id, kAllocated}; }

    bool IsZero() const { return m_LevelPrefix == 0 && m_ID == 0 && m_Kind == 0; }
    // "SceneID: %u Level Prefix: %u" or "AllocatedID: %u", as log lines show views.
    std::string ToString() const;

    // Within the ranges of the compact form.
    bool IsWritable() const { return m_Kind == kScene ? (m_ID <= 16383 && m_LevelPrefix <= 32767) : m_ID <= 536870911; }
    // Writes nothing for an id outside the compact ranges; false then.
    bool Write(RakNet::BitStream& stream) const;
    // False, with the id cleared, when the stream runs out.
    bool Read(RakNet::BitStream& stream);

    friend bool operator==(const NetworkViewID&, const NetworkViewID&) = default;

    // A view stored in a scene keeps its number and kind; the level prefix
    // comes from the level it loads with.
    static const char* GetTypeString() { return "NetworkViewID"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_Kind, "m_Type");
    }
};
static_assert(sizeof(NetworkViewID) == 12);
