#pragma once

// Script-side colours: OrvexEngine.Color (four floats) and Color32 (four bytes).

#include <cstdint>

#include "Host/ScriptRuntime/ClassRegistration.h"

namespace OrvexEngine
{
struct Color
{
    ORVEX_SCRIPT_VALUE(Color)
public:
    float r, g, b, a;
};

struct Color32
{
    ORVEX_SCRIPT_VALUE(Color32)
public:
    uint8_t r, g, b, a;
};

static_assert(sizeof(Color) == 16 && sizeof(Color32) == 4, "packed channels");
} // namespace OrvexEngine
