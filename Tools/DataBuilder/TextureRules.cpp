/*
 * Checks a decoded texture object field by field and gathers what is wrong as (field, message)
 * pairs. CheckStoredTexture picks the rules by class ID: one set compares an image's size, format
 * and byte count, the other tests the numbers of a render texture. Both read their fields by name
 * through ReadTextureField, which leaves the caller's starting value in place when a field is
 * absent. Nothing is changed in the value, and an empty list means that no rule was broken.
 */
#include "Tools/DataBuilder/TextureRules.h"

#include <cstdint>
#include <cstring>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"

namespace DataBuilder
{
namespace
{
// The same type as CheckStoredTexture returns, so the list the checks fill is handed back as it
// is.
typedef std::vector<std::pair<std::string, std::string>> TextureProblems;

// A scalar field as a signed number (booleans as 0 or 1); false when the
// value has no such field.
bool ReadTextureField(const Value& value, const char* name, int64_t& out)
{
    // On false, `out` keeps what it held, which lets callers set a default first and ignore the
    // result.
    const Value* field = value.FindChild(name);
    if (field == nullptr || field->kind != ValueKind::kScalar)
        return false;
    const int bytes = field->node->m_ByteSize;
    const uint64_t bits = field->scalarBits;
    // Four-byte fields are sign-extended: the bits 0xFFFFFFFF become -1, not 4294967295, so the
    // tests for negative sizes work. One-byte fields stay in 0 to 255.
    out = bytes == 4 ? int64_t(int32_t(uint32_t(bits))) : bytes == 1 ? int64_t(bits & 0xFF) : int64_t(bits);
    return true;
}

void CheckTexture2DImage(int classID, const Value& value, TextureProblems& problems)
{
    // These values stand in for absent fields: one image, two-dimensional, without mip maps. A
    // field that is present overwrites its default.
    int64_t width = 0, height = 0, format = 0, mipMap = 0, imageCount = 1, completeSize = 0, dimension = kTexDim2D;
    ReadTextureField(value, "m_Width", width);
    ReadTextureField(value, "m_Height", height);
    ReadTextureField(value, "m_TextureFormat", format);
    ReadTextureField(value, "m_MipMap", mipMap);
    ReadTextureField(value, "m_ImageCount", imageCount);
    ReadTextureField(value, "m_CompleteImageSize", completeSize);
    ReadTextureField(value, "m_TextureDimension", dimension);
    // A missing "image data" field counts as empty data. With no bytes held, neither
    // m_CompleteImageSize nor the data length is compared below.
    const Value* data = value.FindChild("image data");
    const size_t dataLength = data != nullptr ? data->bytes.size() : 0;
    const bool cube = Object::IsDerivedFromClassID(classID, ClassID(Cubemap));

    // The chain stops at the first problem, and its order matters: the size and format must have
    // passed before they are narrowed to int and given to the size functions. A new rule that
    // needs a valid size or format belongs after these tests.
    if (width < 0 || height < 0 || width > kMaxTextureSide || height > kMaxTextureSide)
        problems.emplace_back("m_Width", "the size " + std::to_string(width) + " x " + std::to_string(height) +
                                             " is out of range (0 to " + std::to_string(kMaxTextureSide) + ")");
    else if (!IsValidTextureFormat(int(format)))
        problems.emplace_back("m_TextureFormat", std::to_string(format) + " is no texture format");
    else if (imageCount < 1)
        problems.emplace_back("m_ImageCount", "must be at least 1, got " + std::to_string(imageCount));
    else if (dimension != (cube ? kTexDimCUBE : kTexDim2D))
        problems.emplace_back("m_TextureDimension", "must be " + std::to_string(cube ? kTexDimCUBE : kTexDim2D) +
                                                        " for its class, got " + std::to_string(dimension));
    else if (cube && (imageCount != 6 || width != height))
        problems.emplace_back("m_ImageCount", "a cubemap has six square faces, got " + std::to_string(imageCount) +
                                                  " of " + std::to_string(width) + " x " + std::to_string(height));
    else if (dataLength > 0)
    {
        // `image` is the byte size of one image, with its whole mip chain if m_MipMap is set. If
        // it comes to 64 bytes, m_CompleteImageSize must be 64, and a cubemap with six images must
        // hold 64 * 6 = 384 bytes of data.
        const int64_t image = mipMap != 0 ? ComputeFullMipChainSize(int(width), int(height), int(format))
                                          : ComputeTextureImageSize(int(width), int(height), int(format));
        // The size of one image is settled first, so the total length is only judged once the
        // stored size agrees with the computed one.
        if (completeSize != image)
            problems.emplace_back("m_CompleteImageSize", "must be " + std::to_string(image) + " for one " +
                                                             std::to_string(width) + " x " + std::to_string(height) +
                                                             " image of format " + std::to_string(format) +
                                                             (mipMap != 0 ? " with its mip maps" : "") + ", got " +
                                                             std::to_string(completeSize));
        else if (int64_t(dataLength) != image * imageCount)
            problems.emplace_back("image data", "holds " + std::to_string(dataLength) + " bytes where " +
                                                    std::to_string(imageCount) + " image(s) of " +
                                                    std::to_string(image) + " bytes are stored");
    }
}

// Unlike the image check, these tests don't depend on each other, so one call can report several
// fields. The defaults pass every test, so an absent field is never reported.
void CheckRenderTextureSurfaces(const Value& value, TextureProblems& problems)
{
    int64_t width = 1, height = 1, antiAliasing = 1, depthFormat = kRTDepth24;
    ReadTextureField(value, "m_Width", width);
    ReadTextureField(value, "m_Height", height);
    ReadTextureField(value, "m_AntiAliasing", antiAliasing);
    ReadTextureField(value, "m_DepthFormat", depthFormat);
    if (width < 1)
        problems.emplace_back("m_Width", "must be at least 1, got " + std::to_string(width));
    if (height < 1)
        problems.emplace_back("m_Height", "must be at least 1, got " + std::to_string(height));
    // The sample count must be one of these four powers of two; 3 or 16 is refused.
    if (antiAliasing != 1 && antiAliasing != 2 && antiAliasing != 4 && antiAliasing != 8)
        problems.emplace_back("m_AntiAliasing", "must be 1, 2, 4 or 8, got " + std::to_string(antiAliasing));
    // Works as a range test because the depth formats are consecutive, from 0 (none) to 2 (24
    // bits).
    if (depthFormat < kRTDepthNone || depthFormat > kRTDepth24)
        problems.emplace_back("m_DepthFormat",
                              "must be 0 (none), 1 (16 bits) or 2 (24 bits), got " + std::to_string(depthFormat));
}
} // namespace

std::vector<std::pair<std::string, std::string>> CheckStoredTexture(int classID, const Value& value)
{
    TextureProblems problems;
    // Derived classes count too. A Cubemap is meant for this branch, where CheckTexture2DImage
    // tells it apart and asks for six square faces.
    if (Object::IsDerivedFromClassID(classID, ClassID(Texture2D)))
        CheckTexture2DImage(classID, value, problems);
    else if (Object::IsDerivedFromClassID(classID, ClassID(RenderTexture)))
        CheckRenderTextureSurfaces(value, problems);
    return problems;
}
} // namespace DataBuilder
