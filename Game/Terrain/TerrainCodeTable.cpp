/*
 * Copies and compares tables whose stored prefixes may differ in length, counting codes past a
 * prefix as zero.
 */
#include "Game/Terrain/TerrainCodeTable.h"

#include <algorithm>
#include <cstring>

void TerrainCodeTable::CopyFrom(const TerrainCodeTable& other)
{
    // Past the longer stored prefix both tables are zero already.
    const size_t source = other.m_Stored.size();
    if (source > m_Stored.size())
        m_Stored.resize(source);
    std::copy(other.m_Stored.begin(), other.m_Stored.end(), m_Stored.begin());
    // The prefix is not shrunk, so old codes past the source must be cleared: with 5 stored and 3
    // copied, indices 3 and 4 become zero.
    std::fill(m_Stored.begin() + ptrdiff_t(source), m_Stored.end(), Code(0));
}

bool TerrainCodeTable::SameCodes(const TerrainCodeTable& other) const
{
    const std::vector<Code>& shorter = m_Stored.size() <= other.m_Stored.size() ? m_Stored : other.m_Stored;
    const std::vector<Code>& longer = &shorter == &m_Stored ? other.m_Stored : m_Stored;
    // An empty vector's data() may be null, which memcmp does not accept even for zero bytes.
    if (!shorter.empty() && std::memcmp(shorter.data(), longer.data(), shorter.size() * sizeof(Code)) != 0)
        return false;
    // Past the shorter prefix its codes are zero.
    return std::all_of(longer.begin() + ptrdiff_t(shorter.size()), longer.end(), [](Code c) { return c == 0; });
}
