#pragma once

// Strings inside remote-call payloads: a 16-bit byte count, then the bytes.
// Both ends run this façade, so the form only has to agree with itself; the
// count is bounded so that a forged payload cannot ask for more than the cap.

#include <string>

namespace RakNet
{
class BitStream;

class StringCompressor
{
public:
    // Writes at most maxBytes - 1 bytes of input (the cap counts a terminator,
    // as callers size their buffers).
    static void EncodeString(const std::string& input, int maxBytes, BitStream& output);
    // False, with output cleared and the cursor where it was, when the stream
    // runs out or the count exceeds maxBytes - 1.
    static bool DecodeString(std::string& output, int maxBytes, BitStream& input);
};
} // namespace RakNet
