/*
 * Computes a table-driven CRC-32 and a hexadecimal SHA-1. The CRC state travels through the
 * caller, so content can be checked in pieces; the SHA-1 takes its whole input in one call.
 */
#include "Runtime/Serialize/WebFile/WebHashes.h"

#include "Host/Crypto/CommonCrypto.h"

namespace
{
struct CRC32Table
{
    uint32_t entries[256];

    CRC32Table()
    {
        for (uint32_t i = 0; i < 256; ++i)
        {
            // Entry 128 shifts down to 1 in seven steps, and the eighth turns it into 0xEDB88320.
            uint32_t value = i;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
            entries[i] = value;
        }
    }
};

const CRC32Table& GetCRC32Table()
{
    // Built on first use; the static's initialisation is thread-safe.
    static const CRC32Table table;
    return table;
}
} // namespace

// A length of 0 returns crc unchanged.
uint32_t CRC32Update(uint32_t crc, const void* bytes, size_t length)
{
    const uint32_t* table = GetCRC32Table().entries;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < length; ++i)
        crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

std::string SHA1ToHex(const void* bytes, size_t length)
{
    static const char kDigits[] = "0123456789abcdef";
    CC_SHA1_CTX context;
    CC_SHA1_Init(&context);
    // The platform call takes 32-bit lengths.
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    while (length > 0)
    {
        // Casting a larger length directly could drop its high bits. An input of 0x50000000 bytes
        // goes in as 0x40000000 and then 0x10000000.
        const CC_LONG piece = length > 0x40000000u ? 0x40000000u : static_cast<CC_LONG>(length);
        CC_SHA1_Update(&context, p, piece);
        p += piece;
        length -= piece;
    }
    unsigned char digest[CC_SHA1_DIGEST_LENGTH];
    CC_SHA1_Final(digest, &context);
    std::string text(CC_SHA1_DIGEST_LENGTH * 2, '0');
    for (int i = 0; i < CC_SHA1_DIGEST_LENGTH; ++i)
    {
        // High half first: 0xA3 becomes "a3".
        text[i * 2] = kDigits[digest[i] >> 4];
        text[i * 2 + 1] = kDigits[digest[i] & 0xF];
    }
    return text;
}
