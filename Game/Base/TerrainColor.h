#pragma once

// The colour of a terrain pixel: empty space, plain ground (and the eraser),
// the five paint colours, unpaintable ground, another body.

#include <cstdint>

#include "Host/ScriptRuntime/ScriptRuntime.h"

enum class TerrainColor : int32_t
{
    White = 0,
    Black = 1,
    Blue = 2,
    Red = 3,
    Yellow = 4,
    Green = 5,
    Brown = 6,
    NonTraspasableNonPaintable = 7,
    Object = 8,
};

ORVEX_SCRIPT_ENUM(TerrainColor, "Assembly-CSharp.dll", "", "TerrainColor")
