/*
 * Writes a string as a 16-bit byte count followed by its raw bytes, and reads it back after
 * checking the count against the cap and the unread bits.
 */
#include "Host/RakNet/StringCompressor.h"

#include <algorithm>

#include "Host/RakNet/BitStream.h"

namespace RakNet
{
void StringCompressor::EncodeString(const std::string& input, int maxBytes, BitStream& output)
{
    // The count field holds 16 bits, so larger caps stop at 0xFFFF. A cap of 1 or less writes an
    // empty string.
    const size_t cap = maxBytes > 1 ? std::min<size_t>(size_t(maxBytes - 1), 0xFFFF) : 0;
    const size_t count = std::min(input.size(), cap);
    output.WriteUInt16(uint16_t(count));
    output.WriteBytes(input.data(), count);
}

bool StringCompressor::DecodeString(std::string& output, int maxBytes, BitStream& input)
{
    output.clear();
    const uint32_t start = input.GetReadOffset();
    uint16_t count = 0;
    if (!input.ReadUInt16(count))
        return false;
    if (maxBytes < 1 || count > maxBytes - 1 || uint32_t(count) * 8 > input.GetNumberOfUnreadBits())
    {
        input.SetReadOffset(start);
        return false;
    }
    output.resize(count);
    input.ReadBytes(output.data(), count);
    return true;
}
} // namespace RakNet
