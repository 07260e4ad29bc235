#pragma once

// A reader's code table: a fixed number of codes, all zero until written.
// Only the prefix written so far is stored, so a table sized for the largest
// terrain costs what the terrains read into it use, not the whole square.

#include <cstddef>
#include <cstdint>
#include <vector>

class TerrainCodeTable
{
public:
    using Code = uint16_t;

    // count codes, all zero.
    void Reset(size_t count)
    {
        m_Count = count;
        m_Stored.clear();
    }
    size_t size() const { return m_Count; }
    // The first count codes stored (count <= size()), new ones zero.
    void Store(size_t count)
    {
        if (count > m_Stored.size())
            m_Stored.resize(count, Code(0));
    }
    size_t StoredCount() const { return m_Stored.size(); }
    Code operator[](size_t i) const { return i < m_Stored.size() ? m_Stored[i] : Code(0); }
    // The code to write; i < size().
    Code& At(size_t i)
    {
        Store(i + 1);
        return m_Stored[i];
    }
    // The stored prefix; valid until the next Store, At or Reset.
    Code* data() { return m_Stored.data(); }
    const Code* data() const { return m_Stored.data(); }
    // Every code of other, which has the same size.
    void CopyFrom(const TerrainCodeTable& other);
    // Whether every code is other's, whatever either stored.
    bool SameCodes(const TerrainCodeTable& other) const;

private:
    size_t m_Count = 0;
    std::vector<Code> m_Stored;
};
