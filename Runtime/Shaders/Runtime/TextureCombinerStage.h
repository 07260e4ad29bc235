#pragma once

// One fixed-function texture stage of a runtime pass, in the form the device
// builds its texture combiners from: the texture and matrix properties, the
// colour and alpha combiner words (layout in Parser/ParserShader.h) and the
// optional constant colour. It depends on device types only, so the device
// layer can take it over unchanged when its combiner code needs the fields.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace Tintforge
{
struct TextureCombinerStage
{
    ShaderPropertyID textureName = -1;
    ShaderPropertyID matrixName = -1;
    uint32_t colorCombiner = 0x01010000u;
    uint32_t alphaCombiner = 0x01050004u;
    GfxVectorSource constantColor;
    bool hasConstantColor = false;
};

// The parts of a combiner word (DecodeCombinerWord).
struct DecodedCombiner
{
    int source0 = 0;
    int operand0 = 0;
    int source1 = 0;
    int operand1 = 0;
    int source2 = 0;
    int operand2 = 0;
    int operation = 0;
    int scale = 1;
};

// Splits a combiner word for devices that build combiners themselves; the
// three-operand forms (bit 15) map to operations 5, 8, 10 or 9.
DecodedCombiner DecodeCombinerWord(uint32_t word, bool signedMultiplyAdd);
} // namespace Tintforge
