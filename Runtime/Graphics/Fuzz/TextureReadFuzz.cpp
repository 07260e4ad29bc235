// Feeds arbitrary bytes to the stored-texture readers: the first byte picks
// the class (Texture2D, Cubemap, Texture3D, RenderTexture), the rest is read
// as its serialized state. What was read is then awakened (uploaded to a null
// device, scaled and padded for a device without NPOT support), every pixel
// of every level read back and the texture written out again. Any crash,
// sanitizer report or leak is a finding. With ORVEX_FUZZ_SEED_DIR set,
// start-up first writes valid textures of each class there as seeds.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RegisterTextureClasses.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TextureCaps.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"

namespace
{
// The position in this array is the class number that WriteSeeds puts in front of each seed (0 to
// 3), so both must change together. Other first bytes wrap around: 7 % 4 = 3 picks RenderTexture.
const int kClasses[4] = {ClassID(Texture2D), ClassID(Cubemap), ClassID(Texture3D), ClassID(RenderTexture)};

void QuietLog(const std::string&, std::string&, std::string&, int, std::string&, int&, unsigned, int) {}
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

// Reset runs before the object is handed out, so seeds and fuzzed objects start from the same
// state. The caller owns the result and must end it with DeleteObjectNow.
Object* NewObject(int classID)
{
    Object* object = Object::CreateObjectOfClass(classID, 0, kMemBaseObject, kCreateObjectDefault);
    object->Reset();
    return object;
}

// Puts the class byte in front of the serialized state, the layout LLVMFuzzerTestOneInput takes
// apart. It consumes the object: the reference is dead on return, even when the file could not be
// opened and the seed was skipped.
void WriteSeed(const std::string& folder, const std::string& name, uint8_t kind, Object& object)
{
    std::vector<uint8_t> bytes;
    WriteObjectToVector(object, bytes);
    bytes.insert(bytes.begin(), kind);
    if (FILE* f = std::fopen((folder + "/" + name).c_str(), "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    DeleteObjectNow(&object);
}

void WriteSeeds(const std::string& folder)
{
    struct Seed2D
    {
        const char* name;
        int width, height, format, flags;
    } seeds[] = {{"rgba-mips", 8, 4, kTexFormatRGBA32, kTextureInitMipMap},
                 {"npot-rgb", 13, 5, kTexFormatRGB24, 0},
                 {"dxt1", 8, 8, kTexFormatDXT1, kTextureInitMipMap},
                 {"dxt5-odd", 6, 10, kTexFormatDXT5, 0},
                 {"etc2", 8, 4, kTexFormatETC2_RGBA8, 0},
                 {"pvrtc4", 8, 8, kTexFormatPVRTC_RGBA4, 0},
                 {"alpha16", 16, 1, kTexFormatAlpha16, 0}};
    for (const Seed2D& s : seeds)
    {
        Texture2D* texture = static_cast<Texture2D*>(NewObject(ClassID(Texture2D)));
        texture->InitTexture(s.width, s.height, s.format, s.flags);
        // The factor 37 is odd, so the pattern runs through all 256 byte values before it repeats;
        // i = 7 gives 259, stored as 3.
        for (size_t i = 0; i < texture->GetRawImageDataSize(); ++i)
            texture->GetRawImageData()[i] = uint8_t(i * 37);
        WriteSeed(folder, s.name, 0, *texture);
    }
    Cubemap* cubemap = static_cast<Cubemap*>(NewObject(ClassID(Cubemap)));
    cubemap->InitTexture(4, 4, kTexFormatARGB32, kTextureInitMipMap);
    WriteSeed(folder, "cubemap", 1, *cubemap);
    Texture3D* volume = static_cast<Texture3D*>(NewObject(ClassID(Texture3D)));
    volume->InitTexture(4, 2, 8, kTexFormatAlpha8, true);
    WriteSeed(folder, "volume", 2, *volume);
    RenderTexture* rt = static_cast<RenderTexture*>(NewObject(ClassID(RenderTexture)));
    rt->SetWidth(100);
    WriteSeed(folder, "rendertexture", 3, *rt);
}

void ReadBack(Texture2D& texture)
{
    // Without pixel data there is nothing to read back, and the reads below are skipped
    // altogether.
    if (texture.GetRawImageData() == nullptr)
        return;
    for (int mip = 0; mip < texture.CountMipmaps() + 1; ++mip)
    {
        // The shift can reach zero for the shorter side, so each is held at 1: an 8 x 2 texture
        // has 2 x 1 pixels at mip 2.
        const int w = std::max(1, texture.GetDataWidth() >> mip), h = std::max(1, texture.GetDataHeight() >> mip);
        // The buffer holds exactly one level, so a write beyond it leaves the heap block and shows
        // up in the sanitizer. Widening before the multiplication keeps the product out of int
        // range trouble.
        std::vector<ColorRGBA32> pixels(size_t(w) * size_t(h));
        texture.ReadPixels32(mip, pixels.data(), pixels.size());
        std::vector<ColorRGBAf> colors(pixels.size());
        for (int image = 0; image < texture.GetImageCount(); ++image)
            texture.GetPixels(0, 0, w, h, mip, colors.data(), image);
    }
    texture.GetPixelBilinear(0, 0.3f, 0.7f);
}
} // namespace

// Runs once before the first input. Seeds come last because WriteSeeds creates real textures,
// which needs the classes registered and the device and caps in place.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RecordMainThreadID();
    ThreadInitializeMemory();
    SetPreLogHook(QuietLog);
    SetConsoleHook(QuietConsole);
    RegisterNativeClasses();
    RegisterTextureClassCallbacks();
    Object::InitializeAllClasses();
    SetGfxDevice(new NullGfxDevice());
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.npotSupport = 0;
    caps.hasRenderToTexture = true;
    GetTextureCapsExtra().has3DTexture = true;
    if (const char* folder = std::getenv("ORVEX_FUZZ_SEED_DIR"))
        WriteSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An empty input has no class byte, so data[0] could not be read. A single byte is accepted
    // and gives an empty serialized state.
    if (size < 1)
        return 0;
    // An exact-size copy so the sanitizer sees any read past the input.
    const std::vector<uint8_t> bytes(data + 1, data + size);
    Object* object = NewObject(kClasses[data[0] % 4]);
    ReadObjectFromVector(*object, bytes);
    object->AwakeAfterLoad(kDidLoadFromDisk);
    if (Texture2D* texture = dynamic_pptr_cast<Texture2D>(object))
        ReadBack(*texture);
    else if (RenderTexture* rt = dynamic_pptr_cast<RenderTexture>(object))
    {
        // The target is made active and then released again, so that it is not the active one when
        // it is deleted below.
        RenderTexture::SetActive(rt);
        RenderTexture::SetActive(nullptr);
    }
    std::vector<uint8_t> written;
    // The written bytes are thrown away; the call is there to run the writer on state that came
    // from arbitrary input.
    WriteObjectToVector(*object, written);
    DeleteObjectNow(object);
    return 0;
}
