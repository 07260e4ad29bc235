#pragma once

// A packed colour as it is stored: one "ColorRGBA" node holding the four bytes
// r, g, b, a as one "rgba" word.

#include <cstdint>
#include <cstring>

#include "Runtime/Core/Math/Color.h"

struct ColorRGBA32Field
{
    ColorRGBA32& color;

    static const char* GetTypeString() { return "ColorRGBA"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        uint32_t rgba;
        std::memcpy(&rgba, &color, sizeof(rgba));
        transfer.Transfer(rgba, "rgba", 1);
        std::memcpy(static_cast<void*>(&color), &rgba, sizeof(rgba));
    }
};
