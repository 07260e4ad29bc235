#include "Host/TextureBlocks/PVRTCBlockOrder.h"

#include <algorithm>

namespace TextureBlocks
{
uint32_t PVRTCBlockIndex(uint32_t bx, uint32_t by, uint32_t columns, uint32_t rows)
{
    const uint32_t minDim = std::min(columns, rows);
    uint32_t index = 0, bit = 1, out = 1, shift = 0;
    while (bit < minDim)
    {
        if (by & bit)
            index |= out;
        if (bx & bit)
            index |= out << 1;
        bit <<= 1;
        out <<= 2;
        ++shift;
    }
    const uint32_t rest = (columns > rows ? bx : by) >> shift;
    return index | (rest << (2 * shift));
}
} // namespace TextureBlocks
