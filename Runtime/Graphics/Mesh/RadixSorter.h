#pragma once

// Linear-time ranking of 32-bit keys, least significant byte first. Ranks
// survive between calls of the same count, so sorting by one key after
// another refines the order (stable multi-key sort, last key most
// significant); a call with another count starts from fresh ranks. Byte
// passes whose keys all share the byte are skipped, and keys already
// ascending in rank order return at once.

#include <cstdint>
#include <vector>

class RadixSorter
{
public:
    RadixSorter& Sort(const uint32_t* keys, uint32_t count, bool isSigned);
    RadixSorter& Sort(const int32_t* keys, uint32_t count)
    {
        return Sort(reinterpret_cast<const uint32_t*>(keys), count, true);
    }
    // Indices of the keys in ascending order.
    const uint32_t* GetRanks() const { return m_Ranks.data(); }

private:
    std::vector<uint32_t> m_Ranks;
    std::vector<uint32_t> m_Ranks2;
    uint32_t m_Histogram[4][256];
    uint32_t m_Offsets[256];
};
