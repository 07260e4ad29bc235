#pragma once
// System.Security.Cryptography.RijndaelManaged: the Rijndael cipher with a
// 128-bit block (AES) over nettle, in the electronic-codebook mode, with
// PKCS #7 padding or none. Keys of 16, 24 or 32 bytes. Other modes, block
// sizes and paddings raise CryptographicException when a transform is made.

#include "Host/ScriptRuntime/ManagedArray.h"
#include "Host/ScriptRuntime/ManagedException.h"

#include <string>
#include <string_view>

namespace ScriptRuntime
{
class CryptographicException : public SystemException // System.Security.Cryptography
{
    ORVEX_SCRIPT_OBJECT(CryptographicException, SystemException)
};

// The class library's numbers of the members.
enum class CipherMode : int32_t
{
    CBC = 1,
    ECB = 2,
    OFB = 3,
    CFB = 4,
    CTS = 5,
};
enum class PaddingMode : int32_t
{
    None = 1,
    PKCS7 = 2,
    Zeros = 3,
    ANSIX923 = 4,
    ISO10126 = 5,
};

// One direction of the cipher with a copy of the key (ICryptoTransform).
class RijndaelTransform final : public Object
{
    ORVEX_SCRIPT_OBJECT(RijndaelTransform, Object)
public:
    // The whole message: count bytes from offset. Deciphering refuses a length
    // that is not whole blocks and padding that does not check out.
    ArrayRef<uint8_t> TransformFinalBlock(ArrayRef<uint8_t> input, int32_t offset, int32_t count);
    std::string Transform(std::string_view input) const;

private:
    friend class RijndaelManaged;
    std::string m_Key;
    PaddingMode m_Padding;
    bool m_Encrypt;
};

class RijndaelManaged final : public Object
{
    ORVEX_SCRIPT_OBJECT(RijndaelManaged, Object)
public:
    // New, with the defaults of the script constructor.
    static Ref<RijndaelManaged> Create();
    void ScriptConstructor(); // ECB, PKCS #7, block size 128, no key

    ArrayRef<uint8_t> get_Key() const;
    // A length other than 16, 24 or 32 bytes raises CryptographicException.
    void set_Key(ArrayRef<uint8_t> key);
    void SetKey(std::string_view key);
    CipherMode get_Mode() const { return Mode; }
    void set_Mode(CipherMode mode) { Mode = mode; }
    PaddingMode get_Padding() const { return Padding; }
    void set_Padding(PaddingMode padding) { Padding = padding; }
    int32_t get_BlockSize() const { return BlockSize; }
    void set_BlockSize(int32_t bits) { BlockSize = bits; }

    Ref<RijndaelTransform> CreateEncryptor() const;
    Ref<RijndaelTransform> CreateDecryptor() const;

    CipherMode Mode;
    PaddingMode Padding;
    int32_t BlockSize;

private:
    Ref<RijndaelTransform> MakeTransform(bool encrypt) const;
    std::string m_Key;
};
} // namespace ScriptRuntime

ORVEX_SCRIPT_ENUM(ScriptRuntime::CipherMode, ScriptRuntime::kCoreLibraryName, "System.Security.Cryptography",
                  "CipherMode")
ORVEX_SCRIPT_ENUM(ScriptRuntime::PaddingMode, ScriptRuntime::kCoreLibraryName, "System.Security.Cryptography",
                  "PaddingMode")
