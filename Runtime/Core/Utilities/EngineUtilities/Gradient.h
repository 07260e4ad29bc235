#pragma once

// Colour gradient value type: up to 8 colour keys (r, g, b of key i at
// ctime i) and up to 8 alpha keys (a of key i at atime i); times are 16-bit
// fixed point, 0..65535 for 0..1.

#include <cstdint>
#include <cstring>

#include "Runtime/Core/Math/Color.h"

// Precomputed form for per-particle evaluation: the merged key times with the
// colour at each, and per interval 0x1000000 / (t[i+1] - t[i]) + 1 so that a
// lerp factor needs a multiply instead of a divide.
struct GradientOptimized
{
    static constexpr int kMaxTimes = 16;
    uint32_t times[kMaxTimes] = {};
    ColorRGBA32 colors[kMaxTimes] = {};
    uint32_t reciprocals[kMaxTimes] = {};
    uint32_t count = 0;
};

class Gradient
{
public:
    static constexpr int kMaxKeys = 8;

    Gradient();

    static const char* GetTypeString() { return "Gradient"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Brings counts and times read from data back into a usable shape.
    void FixupAfterRead();

    void InitializeOptimized(GradientOptimized& out) const;

    ColorRGBA32 key[kMaxKeys];
    uint16_t ctime[kMaxKeys];
    uint16_t atime[kMaxKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;
};

// A key moves as one packed 4-byte word, r in the lowest byte.
struct GradientKeyField
{
    ColorRGBA32& color;

    static const char* GetTypeString() { return "ColorRGBA"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        uint32_t rgba;
        std::memcpy(&rgba, &color, sizeof(rgba));
        transfer.Transfer(rgba, "rgba");
        std::memcpy(static_cast<void*>(&color), &rgba, sizeof(rgba));
    }
};

template <class TransferFunction>
void Gradient::Transfer(TransferFunction& transfer)
{
    static const char* const kKeyNames[kMaxKeys] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
    static const char* const kColorTimeNames[kMaxKeys] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                          "ctime4", "ctime5", "ctime6", "ctime7"};
    static const char* const kAlphaTimeNames[kMaxKeys] = {"atime0", "atime1", "atime2", "atime3",
                                                          "atime4", "atime5", "atime6", "atime7"};
    for (int i = 0; i < kMaxKeys; ++i)
    {
        GradientKeyField field{key[i]};
        transfer.Transfer(field, kKeyNames[i], 1);
    }
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(ctime[i], kColorTimeNames[i], 1);
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(atime[i], kAlphaTimeNames[i], 1);
    transfer.Transfer(m_NumColorKeys, "m_NumColorKeys", 1);
    transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys", 1);
    transfer.Align();
    if (transfer.IsReading())
        FixupAfterRead();
}
