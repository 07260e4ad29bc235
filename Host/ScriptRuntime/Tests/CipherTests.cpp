/*
 * Checks the AES cipher and the Base64 conversion with known answers, round trips and the
 * exceptions that bad input must raise. Binary data travels as std::string, and FromHex turns
 * hexadecimal vectors into it. Cipher sets up a new cipher object on each call, so no key or
 * padding carries over between checks. Enciphering under one padding mode and deciphering under
 * another lets a test look at the padding bytes or forge them.
 */
#include <gtest/gtest.h>

#include <string>

#include "Host/ScriptRuntime/Convert.h"
#include "Host/ScriptRuntime/Rijndael.h"

namespace SR = ScriptRuntime;

namespace
{
// Reads two digits per byte, so "69c4" becomes 0x69 0xC4. An odd last digit is dropped silently.
std::string FromHex(const std::string& hex)
{
    std::string bytes;
    // Comparing i + 1 keeps the empty string out of the loop; hex.size() - 1 would wrap around to
    // a huge number.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// Takes a plain function pointer, so only lambdas without captures fit and each case has to build
// its own cipher. A call that throws nothing yields "none", which then fails the comparison with
// the expected text.
std::string CipherCallFailure(void (*call)())
{
    try
    {
        call();
    }
    catch (const SR::ScriptException& e)
    {
        return e.GetException()->GetClass().GetName() + ": " + e.GetException()->GetMessage();
    }
    return "none";
}

// Mode and block size stay as Create leaves them, so the known answers also pin those defaults.
std::string Cipher(const std::string& key, SR::PaddingMode padding, bool encrypt, const std::string& data)
{
    SR::Ref<SR::RijndaelManaged> rijndael = SR::RijndaelManaged::Create();
    rijndael->SetKey(key);
    rijndael->set_Padding(padding);
    return (encrypt ? rijndael->CreateEncryptor() : rijndael->CreateDecryptor())->Transform(data);
}
} // namespace

TEST(RijndaelTests, MatchesTheStandardsKnownAnswersForEveryKeySize)
{
    // The example vectors of the AES standard (FIPS-197, appendix C).
    struct Case
    {
        const char* key;
        const char* cipherText;
    };
    const Case cases[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089"},
    };
    const std::string plain = FromHex("00112233445566778899aabbccddeeff");
    for (const Case& c : cases)
    {
        // The same block goes in twice: a chained mode would give a different second half, so the
        // doubled cipher text would not match.
        const std::string enciphered = Cipher(FromHex(c.key), SR::PaddingMode::None, true, plain + plain);
        EXPECT_EQ(enciphered, FromHex(std::string(c.cipherText) + c.cipherText))
            << "each block is enciphered on its own";
        EXPECT_EQ(Cipher(FromHex(c.key), SR::PaddingMode::None, false, enciphered), plain + plain);
    }
}

TEST(RijndaelTests, PadsWithPkcs7AndRefusesPaddingThatDoesNotCheckOut)
{
    const std::string key = "0123456789abcdef";
    for (size_t length : {0u, 1u, 15u, 16u, 17u, 40u})
    {
        const std::string plain(length, 'p');
        const std::string enciphered = Cipher(key, SR::PaddingMode::PKCS7, true, plain);
        // The padding runs from 1 to 16 bytes and is never empty: length 15 gets 1, length 16 gets
        // a whole block of 16, and length 40 gets 8, making 48.
        const size_t pad = 16 - length % 16;
        ASSERT_EQ(enciphered.size(), length + pad) << length;
        // Deciphering without a padding mode leaves the padding in place, so its bytes can be
        // compared.
        const std::string raw = Cipher(key, SR::PaddingMode::None, false, enciphered);
        EXPECT_EQ(raw, plain + std::string(pad, char(pad))) << length;
        EXPECT_EQ(Cipher(key, SR::PaddingMode::PKCS7, false, enciphered), plain) << length;
    }

    // Blocks whose deciphered ends are not padding: a zero, more than a block,
    // bytes that disagree with the count.
    const std::string badEnds[] = {std::string(15, 'x') + '\0', std::string(15, 'x') + char(17),
                                   std::string(13, 'x') + "\x02\x03\x03"};
    for (const std::string& end : badEnds)
    {
        // The bad ends are exactly 16 bytes long, so they can be enciphered unpadded. In the last
        // one the final 3 claims three padding bytes, but the first of those is a 2.
        const std::string enciphered = Cipher(key, SR::PaddingMode::None, true, end);
        EXPECT_THROW(Cipher(key, SR::PaddingMode::PKCS7, false, enciphered), SR::ScriptException);
    }
    const std::string good = Cipher(key, SR::PaddingMode::PKCS7, true, "some text");
    // The good text is one block, so the cuts are 0, 15 and 17 bytes long. The empty one is
    // refused too, since padded data has at least one block.
    for (const std::string& cut : {std::string(), good.substr(0, 15), good + "x"})
    {
        try
        {
            Cipher(key, SR::PaddingMode::PKCS7, false, cut);
            ADD_FAILURE() << "a cipher text of " << cut.size() << " bytes was deciphered";
        }
        catch (const SR::ScriptException& e)
        {
            EXPECT_EQ(e.GetException()->GetClass().GetName(), "CryptographicException");
        }
    }
}

TEST(RijndaelTests, RefusesKeysModesAndBlocksItDoesNotKnow)
{
    struct Case
    {
        const char* what;
        void (*call)();
        const char* failure;
    };
    const Case cases[] = {
        {"15-byte key", [] { SR::RijndaelManaged::Create()->SetKey("0123456789abcde"); },
         "CryptographicException: Specified key is not a valid size for this algorithm."},
        {"33-byte key", [] { SR::RijndaelManaged::Create()->SetKey(std::string(33, 'k')); },
         "CryptographicException: Specified key is not a valid size for this algorithm."},
        {"no key", [] { SR::RijndaelManaged::Create()->CreateEncryptor(); }, "CryptographicException: No key was set."},
        {"chained mode",
         []
         {
             SR::Ref<SR::RijndaelManaged> r = SR::RijndaelManaged::Create();
             r->SetKey(std::string(16, 'k'));
             r->set_Mode(SR::CipherMode::CBC);
             r->CreateDecryptor();
         },
         "CryptographicException: Only the electronic-codebook mode is supported."},
        {"256-bit block",
         []
         {
             SR::Ref<SR::RijndaelManaged> r = SR::RijndaelManaged::Create();
             r->SetKey(std::string(16, 'k'));
             r->set_BlockSize(256);
             r->CreateEncryptor();
         },
         "CryptographicException: Only the 128-bit block is supported."},
        {"unpadded part block", [] { Cipher(std::string(16, 'k'), SR::PaddingMode::None, true, "abc"); },
         "CryptographicException: The data to encrypt is not a whole number of blocks."},
    };
    // A case passes whichever of its calls throws, setter or Create; only the class and message
    // count.
    for (const Case& c : cases)
        EXPECT_EQ(CipherCallFailure(c.call), c.failure) << c.what;
}

TEST(Base64Tests, EncodesAndDecodesTheStandardsExamples)
{
    // RFC 4648, section 10, and bytes outside ASCII.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\x00\xff\xfe", 3), "AP/+"},
    };
    // The last pair reaches the two symbols that are not letters or digits: 00 FF FE splits into
    // the six-bit values 0, 15, 63 and 62, written A, P, / and +. Its explicit length keeps the
    // leading zero byte.
    for (const auto& [bytes, text] : cases)
    {
        EXPECT_EQ(SR::Convert::ToBase64(bytes), text);
        EXPECT_EQ(SR::Convert::FromBase64(text), bytes) << text;
    }
    EXPECT_EQ(SR::Convert::FromBase64(" Zm9v\r\nYmFy\t"), "foobar") << "white space is skipped";
    EXPECT_EQ(SR::ByteArrayToString(SR::Convert::FromBase64String(SR::Convert::ToBase64String(SR::NewByteArray("ok")))),
              "ok");
}

TEST(Base64Tests, RefusesTextThatIsNotBase64)
{
    // Some of these have a length divisible by four, so a length check alone would not refuse
    // them: "Zg==Zg==" goes on after its padding, and "Zm=9" has padding before a digit.
    for (const char* text : {"Zg", "Zg=", "Z===", "Zm9v!", "Zg==Zg==", "Zm=9", "=Zm9", "Zm9v\xC3\xA9==", "Zm9vYmF"})
    {
        try
        {
            SR::Convert::FromBase64(text);
            ADD_FAILURE() << "\"" << text << "\" was decoded";
        }
        catch (const SR::ScriptException& e)
        {
            EXPECT_EQ(e.GetException()->GetClass().GetName(), "FormatException") << text;
        }
    }
}
