/*
 * Encrypts and decrypts byte strings with AES through nettle, on behalf of script classes
 * registered at the top. Settings and key gather in a RijndaelManaged, whose setters for mode,
 * padding and block size accept anything; the combination is judged only when MakeTransform builds
 * a RijndaelTransform. That object carries its own key, padding and direction, and
 * TransformFinalBlock hands it the whole message at once. A key must be set before either Create
 * call, and refusals surface as CryptographicException.
 */
#include "Host/ScriptRuntime/Rijndael.h"

#include "Host/ScriptRuntime/Invocation.h"

#include <nettle/aes.h>
#include <nettle/nettle-meta.h>

#include <cstring>
#include <vector>

namespace ScriptRuntime
{
ORVEX_SCRIPT_CLASS(CryptographicException, kCoreLibraryName, "System.Security.Cryptography", "CryptographicException")
{
}
ORVEX_SCRIPT_CLASS(RijndaelTransform, kCoreLibraryName, "System.Security.Cryptography", "RijndaelManagedTransform")
{
    c.Method<&RijndaelTransform::TransformFinalBlock>("TransformFinalBlock");
}
ORVEX_SCRIPT_CLASS(RijndaelManaged, kCoreLibraryName, "System.Security.Cryptography", "RijndaelManaged")
{
    c.Constructor(&RijndaelManaged::ScriptConstructor);
    c.Method<&RijndaelManaged::get_Key>("get_Key");
    c.Method<&RijndaelManaged::set_Key>("set_Key");
    c.Method<&RijndaelManaged::get_Mode>("get_Mode");
    c.Method<&RijndaelManaged::set_Mode>("set_Mode");
    c.Method<&RijndaelManaged::get_Padding>("get_Padding");
    c.Method<&RijndaelManaged::set_Padding>("set_Padding");
    c.Method<&RijndaelManaged::get_BlockSize>("get_BlockSize");
    c.Method<&RijndaelManaged::set_BlockSize>("set_BlockSize");
    c.Method<&RijndaelManaged::CreateEncryptor>("CreateEncryptor");
    c.Method<&RijndaelManaged::CreateDecryptor>("CreateDecryptor");
}

namespace
{
[[noreturn]] void RaiseCryptographic(std::string_view message)
{
    Throw(CreateException<CryptographicException>(message));
}

// Null marks an unsupported length, so SetKey uses this as its validity test and Transform uses it
// to pick the cipher.
const nettle_cipher* AesForKeyLength(size_t length)
{
    switch (length)
    {
    case AES128_KEY_SIZE:
        return &nettle_aes128;
    case AES192_KEY_SIZE:
        return &nettle_aes192;
    case AES256_KEY_SIZE:
        return &nettle_aes256;
    }
    return nullptr;
}
} // namespace

Ref<RijndaelManaged> RijndaelManaged::Create()
{
    Ref<RijndaelManaged> cipher = New<RijndaelManaged>();
    cipher->ScriptConstructor();
    return cipher;
}

void RijndaelManaged::ScriptConstructor()
{
    Mode = CipherMode::ECB;
    Padding = PaddingMode::PKCS7;
    BlockSize = 128;
}

ArrayRef<uint8_t> RijndaelManaged::get_Key() const
{
    return NewByteArray(m_Key);
}

void RijndaelManaged::set_Key(ArrayRef<uint8_t> key)
{
    SetKey(ByteArrayToString(CheckNotNull(key.Get())));
}

void RijndaelManaged::SetKey(std::string_view key)
{
    // Checked before the assignment, so a refused key leaves the earlier one in place.
    if (!AesForKeyLength(key.size()))
        RaiseCryptographic("Specified key is not a valid size for this algorithm.");
    m_Key = std::string(key);
}

Ref<RijndaelTransform> RijndaelManaged::CreateEncryptor() const
{
    return MakeTransform(true);
}

Ref<RijndaelTransform> RijndaelManaged::CreateDecryptor() const
{
    return MakeTransform(false);
}

Ref<RijndaelTransform> RijndaelManaged::MakeTransform(bool encrypt) const
{
    // SetKey refuses a zero length, so an empty key can only mean that none was set.
    if (m_Key.empty())
        RaiseCryptographic("No key was set.");
    if (BlockSize != 128)
        RaiseCryptographic("Only the 128-bit block is supported.");
    if (Mode != CipherMode::ECB)
        RaiseCryptographic("Only the electronic-codebook mode is supported.");
    if (Padding != PaddingMode::PKCS7 && Padding != PaddingMode::None)
        RaiseCryptographic("Only PKCS #7 padding or none is supported.");
    Ref<RijndaelTransform> transform = New<RijndaelTransform>();
    // A copy, so giving the RijndaelManaged another key later does not alter transforms already
    // made.
    transform->m_Key = m_Key;
    transform->m_Padding = Padding;
    transform->m_Encrypt = encrypt;
    return transform;
}

std::string RijndaelTransform::Transform(std::string_view input) const
{
    // Not null here: MakeTransform passes on only a key whose length SetKey has accepted.
    const nettle_cipher* aes = AesForKeyLength(m_Key.size());
    // Rounds the byte size up to whole 64-bit words, which also aligns the context for nettle; 20
    // bytes would take 3 words.
    std::vector<uint64_t> context((aes->context_size + 7) / 8);
    const uint8_t* key = reinterpret_cast<const uint8_t*>(m_Key.data());
    std::string data(input);
    if (m_Encrypt)
    {
        if (m_Padding == PaddingMode::PKCS7)
        {
            // Ranges from 1 to 16: 5 bytes of input gain 11 bytes of value 11, while 16 bytes gain
            // a full block of 16s, so there is always padding to remove.
            const size_t pad = AES_BLOCK_SIZE - data.size() % AES_BLOCK_SIZE;
            data.append(pad, char(pad));
        }
        else if (data.size() % AES_BLOCK_SIZE != 0)
            RaiseCryptographic("The data to encrypt is not a whole number of blocks.");
        aes->set_encrypt_key(context.data(), key);
        // Each block on its own: the electronic-codebook mode.
        aes->encrypt(context.data(), data.size(), reinterpret_cast<uint8_t*>(data.data()),
                     reinterpret_cast<const uint8_t*>(data.data()));
        return data;
    }
    // Padded data has at least one block, and reading its last byte below relies on that. Without
    // padding, empty input is accepted and gives an empty result.
    if (data.size() % AES_BLOCK_SIZE != 0 || (m_Padding == PaddingMode::PKCS7 && data.empty()))
        RaiseCryptographic("Length of the data to decrypt is invalid.");
    aes->set_decrypt_key(context.data(), key);
    aes->decrypt(context.data(), data.size(), reinterpret_cast<uint8_t*>(data.data()),
                 reinterpret_cast<const uint8_t*>(data.data()));
    if (m_Padding == PaddingMode::PKCS7)
    {
        const size_t pad = uint8_t(data.back());
        // The range test comes first, keeping the loop inside the final block. A last byte of 3
        // requires the last three bytes to be 3; 16 drops a whole block.
        bool valid = pad >= 1 && pad <= AES_BLOCK_SIZE;
        for (size_t i = 0; valid && i < pad; ++i)
            valid = uint8_t(data[data.size() - 1 - i]) == pad;
        if (!valid)
            RaiseCryptographic("Padding is invalid and cannot be removed.");
        data.resize(data.size() - pad);
    }
    return data;
}

ArrayRef<uint8_t> RijndaelTransform::TransformFinalBlock(ArrayRef<uint8_t> input, int32_t offset, int32_t count)
{
    CheckNotNull(input.Get());
    // Signs are tested before widening, so the sum of two non-negative 32-bit values cannot wrap.
    // A count of zero passes, even with the offset at the array's end.
    if (offset < 0 || count < 0 || size_t(offset) + size_t(count) > input.Length())
        RaiseArgumentException("Offset and length were out of bounds for the array.");
    const char* bytes = static_cast<const char*>(input->GetData());
    return NewByteArray(Transform(std::string_view(bytes + offset, size_t(count))));
}
} // namespace ScriptRuntime
