#pragma once

// Per-particle random numbers: a 128-bit xorshift generator seeded with the
// particle's seed plus an offset of its own for each property, so every
// property of a particle draws its own repeatable value.

#include <cstdint>

class XorShiftRandom
{
public:
    explicit XorShiftRandom(uint32_t seed)
        : m_X(seed),
          m_Y(m_X * 1812433253u + 1u),
          m_Z(m_Y * 1812433253u + 1u),
          m_W(m_Z * 1812433253u + 1u)
    {
    }
    uint32_t Next()
    {
        const uint32_t t = m_X ^ (m_X << 11);
        m_X = m_Y;
        m_Y = m_Z;
        m_Z = m_W;
        m_W = m_W ^ (m_W >> 19) ^ t ^ (t >> 8);
        return m_W;
    }
    // In [0, 1), from the low 23 bits.
    float Next01() { return float(Next() & 0x7FFFFFu) * (1.0f / 8388608.0f); }
    uint8_t NextByte() { return uint8_t((Next() >> 15) & 0xFFu); }

    static const char* GetTypeString() { return "XorShiftRandom"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "x");
        transfer.Transfer(m_Y, "y");
        transfer.Transfer(m_Z, "z");
        transfer.Transfer(m_W, "w");
    }

private:
    uint32_t m_X, m_Y, m_Z, m_W;
};

// Offsets added to a particle's seed (modulo 2^32), one per property.
enum ParticleRandomOffset : uint32_t
{
    kParticleRandomStartSpeed = uint32_t(-1767223837),
    kParticleRandomMeshChoice = uint32_t(-1135456673),
    kParticleRandomVelocityLimit = 322376503u,
    kParticleRandomColorOverLifetime = 1494990940u,
    kParticleRandomColorBySpeed = 1089181156u,
};

inline float Random01(uint32_t seed, uint32_t offset)
{
    return XorShiftRandom(seed + offset).Next01();
}

inline uint8_t RandomByte(uint32_t seed, uint32_t offset)
{
    return XorShiftRandom(seed + offset).NextByte();
}
