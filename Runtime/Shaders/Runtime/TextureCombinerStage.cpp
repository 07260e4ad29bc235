/*
 * Unpacks a packed combiner word into sources, operands, operation and scale by shifting and
 * masking.
 */
#include "Runtime/Shaders/Runtime/TextureCombinerStage.h"

namespace Tintforge
{
DecodedCombiner DecodeCombinerWord(uint32_t word, bool signedMultiplyAdd)
{
    DecodedCombiner out;
    out.source0 = int((word >> 16) & 3);
    out.operand0 = int((word >> 18) & 0x3F);
    out.source1 = int(word & 3);
    out.operand1 = int((word >> 2) & 0x3F);
    out.scale = int((word >> 24) & 0xFF);
    // Bit 15 changes what bits 8 to 14 mean: a plain operation number without it, the third
    // operand and the form with it.
    if ((word & 0x8000u) == 0)
    {
        out.operation = int((word >> 8) & 0xFF);
        return out;
    }
    static const int kThreeOperandOps[4] = {5, 8, 10, 9};
    const int form = int((word >> 13) & 3);
    out.operation = kThreeOperandOps[form];
    if (form == 2 && !signedMultiplyAdd)
        out.operation = 5;
    out.source2 = int((word >> 8) & 3);
    // Always odd: field value 2 gives 5.
    out.operand2 = int(((word >> 11) & 3) << 1) | 1;
    return out;
}
} // namespace Tintforge
