/*
 * Puts a recording graphics device behind the engine's global device pointer and lets tests steer
 * and inspect it through free functions. Install creates the device and Uninstall destroys it;
 * functions that go through Device() may only be called between the two. Switches set on the
 * device change its answers to later engine calls, while uploaded bytes are gathered as those
 * calls arrive.
 */
#include "Runtime/Graphics/Tests/TextureTestDevice.h"

#include <map>
#include <memory>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/Image/Image.h"

namespace TextureTestDevice
{
namespace
{
class TestDevice : public RecordingGfxDevice
{
public:
    bool refuseAllSizes = false;
    bool readbackPattern = false;
    // Keyed by texture id; a later upload to the same id replaces the earlier bytes.
    std::map<int, std::vector<uint8_t>> uploads;

    void UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int dataSize, int width,
                         int height, TextureFormat format, int mipCount, uint32_t uploadFlags, int skipMipLevels,
                         int usageMode, int colorSpace) override
    {
        RecordingGfxDevice::UploadTexture2D(texture, dim, data, dataSize, width, height, format, mipCount, uploadFlags,
                                            skipMipLevels, usageMode, colorSpace);
        // Copied, because the caller may free its buffer once the upload returns, as Texture2D
        // does with its temporary copies.
        uploads[int(texture)].assign(data, data + dataSize);
    }
    bool SupportsRenderTextureSize(int width, int height) const override
    {
        // The switch can only narrow the answer: sizes the base device refuses stay refused when
        // it is off.
        return !refuseAllSizes && RecordingGfxDevice::SupportsRenderTextureSize(width, height);
    }

    bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY) override
    {
        // The base call runs in both modes; its result is dropped and readbackPattern alone
        // decides what is returned.
        RecordingGfxDevice::ReadbackImage(image, x, y, width, height, destX, destY);
        if (!readbackPattern)
            return false;
        // Built as RGBA32 so the loop handles one layout of four bytes a pixel; the blit carries
        // it into the image's own format.
        Image source(width, height, kTexFormatRGBA32);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
            {
                uint8_t* p = source.GetRowPtr(row) + column * 4;
                // Coordinates are those of the read target and wrap at 256: x = 250 with column 10
                // gives byte 4.
                p[0] = uint8_t(x + column);
                p[1] = uint8_t(y + row);
                p[2] = uint8_t(x + column + y + row);
                p[3] = 255;
            }
        image.BlitImageAt(destX, destY, source);
        return true;
    }

    void SetInsideFrameForTest(bool inside) { m_InsideFrame = inside; }
};

std::unique_ptr<TestDevice> gDevice;

TestDevice& Device()
{
    return *gDevice;
}
} // namespace

void Install()
{
    gDevice = std::make_unique<TestDevice>();
    SetGfxDevice(gDevice.get());
}

void Uninstall()
{
    // Cleared before the device is destroyed, so the global pointer does not refer to freed
    // memory.
    SetGfxDevice(nullptr);
    gDevice.reset();
}

std::vector<std::string> Calls(const std::string& name)
{
    return Device().GetCallsNamed(name);
}

const std::vector<std::string>& AllCalls()
{
    return Device().GetCalls();
}

int CountCalls(const std::string& name)
{
    return Device().CountCalls(name);
}

void ClearCalls()
{
    Device().ClearCalls();
}

std::vector<uint8_t> UploadedBytes(int textureID)
{
    auto it = Device().uploads.find(textureID);
    return it != Device().uploads.end() ? it->second : std::vector<uint8_t>();
}

void SetRefuseAllRenderTextureSizes(bool refuse)
{
    Device().refuseAllSizes = refuse;
}

void SetReadbackPattern(bool enabled)
{
    Device().readbackPattern = enabled;
}

void SetInsideFrame(bool inside)
{
    Device().SetInsideFrameForTest(inside);
}

void SetBackBufferSize(int width, int height)
{
    RenderSurfaceBase* color = Device().GetBackBufferColorSurface();
    color->width = uint32_t(width);
    color->height = uint32_t(height);
}

SurfaceInfo Describe(const RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return SurfaceInfo{0, 0, 0, 0, 0, false};
    return SurfaceInfo{int(surface->textureID), int(surface->width), int(surface->height),
                       surface->samples,        surface->flags,      surface->colorSurface};
}

BuiltinSlot GetBuiltinSlot(int slot)
{
    BuiltinShaderParamValues& values = Device().GetBuiltinParamValues();
    const Tintforge::TexEnv& env = values.GetTexEnvParam(BuiltinShaderTexEnvParam(slot));
    BuiltinSlot out{int(env.GetAssignedTextureID()), {0, 0, 0, 0}};
    int vector = -1;
    // The vector is looked up by the slot's name plus its suffix. When no built-in vector has that
    // name, the four values stay 0.
    const std::string name = std::string(GetBuiltinTexEnvParamName(slot)) + "_TexelSize";
    if (IsBuiltinVectorParam(name.c_str(), &vector))
    {
        const Vector4f& v = values.GetVectorParam(BuiltinShaderVectorParam(vector));
        for (int i = 0; i < 4; ++i)
            out.texelVector[i] = v[i];
    }
    return out;
}

int64_t GetRenderTextureMemory()
{
    return Device().GetRunningStats().renderTextureMemoryBytes;
}
} // namespace TextureTestDevice
