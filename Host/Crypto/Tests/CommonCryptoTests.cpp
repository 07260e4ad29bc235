/*
 * Checks the digest functions against published vectors, comparing lower-case hex text. SHA-1 is
 * tested both in one shot and in pieces, including reuse of a context after Final; MD5 only has
 * the one-shot form.
 */
#include "Host/Crypto/CommonCrypto.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
std::string Hex(const unsigned char* digest, int length = CC_SHA1_DIGEST_LENGTH)
{
    std::string text;
    // Two hex digits and the terminating zero that snprintf writes.
    char buffer[3];
    for (int i = 0; i < length; ++i)
    {
        // The zero padding keeps two characters per byte: 10 becomes 0a, so 20 bytes always give
        // 40 characters.
        std::snprintf(buffer, sizeof(buffer), "%02x", digest[i]);
        text += buffer;
    }
    return text;
}

// The MD5 test uses this type too, as it only pairs an input with its expected hex text.
struct Sha1Case
{
    std::string input;
    const char* digest;
};
} // namespace

// FIPS 180 test vectors.
TEST(CommonCryptoTests, Sha1MatchesStandardVectors)
{
    // The lengths matter: 56 bytes plus the padding byte and the 8-byte length make 65, one more
    // than a 64-byte block, so the third case needs a second block. The million bytes fill 15625
    // blocks exactly.
    const Sha1Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Sha1Case& c : cases)
    {
        unsigned char digest[CC_SHA1_DIGEST_LENGTH];
        CC_SHA1(c.input.data(), static_cast<CC_LONG>(c.input.size()), digest);
        EXPECT_EQ(Hex(digest), c.digest) << "one-shot digest wrong for input of length " << c.input.size();
    }
}

TEST(CommonCryptoTests, PiecewiseUpdatesEqualOneShotAndFinalResets)
{
    const std::string text = "The quick brown fox jumps over the lazy dog";
    CC_SHA1_CTX context;
    CC_SHA1_Init(&context);
    // The text has 43 characters, giving six pieces of 7 and a last one of 1, which the min cuts
    // to size.
    for (size_t i = 0; i < text.size(); i += 7)
        CC_SHA1_Update(&context, text.data() + i, static_cast<CC_LONG>(std::min<size_t>(7, text.size() - i)));
    unsigned char digest[CC_SHA1_DIGEST_LENGTH];
    CC_SHA1_Final(digest, &context);
    EXPECT_EQ(Hex(digest), "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12");

    // After Final the context starts over, as the platform's does.
    CC_SHA1_Update(&context, "abc", 3);
    CC_SHA1_Final(digest, &context);
    EXPECT_EQ(Hex(digest), "a9993e364706816aba3e25717850c26c9cd0d89d") << "context not reset by Final";
}

// RFC 1321 test suite.
TEST(CommonCryptoTests, Md5MatchesStandardVectors)
{
    const Sha1Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Sha1Case& c : cases)
    {
        unsigned char digest[CC_MD5_DIGEST_LENGTH];
        CC_MD5(c.input.data(), static_cast<CC_LONG>(c.input.size()), digest);
        // The length must be passed here: the default of 20 would read past the 16-byte array.
        EXPECT_EQ(Hex(digest, CC_MD5_DIGEST_LENGTH), c.digest) << "input of length " << c.input.size();
    }
}
