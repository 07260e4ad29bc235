#include "Runtime/Core/Process/GUID.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace
{
// 16 random bytes shaped as a version-4 UUID, like the platform generator's.
void GenerateUUIDBytes(uint8_t bytes[16])
{
    size_t filled = 0;
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
    {
        while (filled < 16)
        {
            const ssize_t got = read(fd, bytes + filled, 16 - filled);
            if (got > 0)
                filled += static_cast<size_t>(got);
            else if (got < 0 && errno == EINTR)
                continue;
            else
                break;
        }
        close(fd);
    }
    if (filled < 16)
    {
        std::random_device device;
        for (; filled < 16; ++filled)
            bytes[filled] = static_cast<uint8_t>(device());
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
}
} // namespace

void GUIDFromBytes(const uint8_t bytes[16], GUID& guid)
{
    for (int word = 0; word < 4; ++word)
    {
        const uint8_t* b = bytes + word * 4;
        guid.data[word] = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                          (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    }
}

void CreateGUID(GUID& guid)
{
    uint8_t bytes[16];
    GenerateUUIDBytes(bytes);
    GUIDFromBytes(bytes, guid);
}

std::string GUIDToString(const GUID& guid)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text(32, '0');
    for (int word = 0; word < 4; ++word)
    {
        uint32_t value = guid.data[word];
        for (int nibble = 0; nibble < 8; ++nibble, value >>= 4)
            text[word * 8 + nibble] = kDigits[value & 0xF];
    }
    return text;
}
