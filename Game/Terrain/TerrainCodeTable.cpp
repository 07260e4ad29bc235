#include "Game/Terrain/TerrainCodeTable.h"

#include <algorithm>

void TerrainCodeTable::CopyFrom(const TerrainCodeTable& other)
{
    // Past the longer stored prefix both tables are zero already.
    const size_t source = other.m_Stored.size();
    if (source > m_Stored.size())
        m_Stored.resize(source);
    std::copy(other.m_Stored.begin(), other.m_Stored.end(), m_Stored.begin());
    std::fill(m_Stored.begin() + ptrdiff_t(source), m_Stored.end(), Code(0));
}
