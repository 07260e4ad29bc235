/*
 * Builds a set of small textures by running a filler function over every pixel, keeps them in one
 * file-wide set and binds them to the device's texture slots. The Create functions share one
 * pattern: make a hidden object, allocate its image, fill it, then hand it to the device.
 * InitializeBuiltinTextures must run before the getters have anything to return, and it registers
 * the callback that supplies default texture ids. CleanupBuiltinTextures undoes this in the
 * reverse direction, callback and slots first, textures last, and leaves the state ready for
 * another start.
 */
#include "Runtime/Graphics/BuiltinTextures.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/TextureCaps.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/GfxDevice/TexEnv.h"

namespace
{
// The set holds PPtr references that are resolved at each use, not raw pointers. The initialized
// flag tells whether the set has been built, even if single members are null.
struct BuiltinSet
{
    bool initialized = false;
    PPtr<Texture2D> white, black, red, gray, grayscaleRamp, bump, randomRotation, attenuation, halo, default2D;
    PPtr<Texture3D> default3D, ditherMask;
    PPtr<Cubemap> defaultCube;
};
BuiltinSet gSet;

// xorshift128 whose state starts as the words s' = s * 1812433253 + 1 from s = 0.
struct RotationRandom
{
    uint32_t x = 0, y = 1, z = 0x6C078966u, w = 0x714ACB3Fu;
    // Shifts the four words along and mixes a new last one. From the starting state x is 0, so t
    // is 0 and the first result is 0x714ACB3F ^ 0xE29 = 0x714AC516.
    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};
// Shared by all calls of FillRandomRotation, so the pixels depend on how many numbers were drawn
// before. One 16x16 texture takes 256 draws.
RotationRandom gRotationRandom;

// Clamps before converting, as a float outside the byte's range must not reach the cast. Inside it
// rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.
uint8_t UnitToByte(float v)
{
    if (v < 0.0f)
        return 0;
    if (v > 1.0f)
        return 255;
    return uint8_t(int(v * 255.0f + 0.5f));
}

void SetRGBA(uint8_t* pixel, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    pixel[0] = r;
    pixel[1] = g;
    pixel[2] = b;
    pixel[3] = a;
}

void FillWhite(Texture2D*, uint8_t* p, int, int, int, int)
{
    SetRGBA(p, 255, 255, 255, 255);
}
// Alpha is 0 as well, so this black is also fully transparent; the red filler does the same.
void FillBlack(Texture2D*, uint8_t* p, int, int, int, int)
{
    SetRGBA(p, 0, 0, 0, 0);
}
void FillRed(Texture2D*, uint8_t* p, int, int, int, int)
{
    SetRGBA(p, 255, 0, 0, 0);
}
void FillGray(Texture2D*, uint8_t* p, int, int, int, int)
{
    SetRGBA(p, 127, 127, 127, 127);
}
void FillDefault(Texture2D*, uint8_t* p, int, int, int, int)
{
    SetRGBA(p, 128, 128, 128, 128);
}
// Blue is full and the rest near the middle, so unpacking with 2v - 1 gives about (0, 0, 1), a
// normal pointing straight out.
void FillBump(Texture2D*, uint8_t* p, int, int, int, int)
{
    SetRGBA(p, 127, 127, 255, 127);
}
void FillRamp(Texture2D*, uint8_t* p, int x, int, int, int)
{
    // The column number is the grey value, which fits a byte because the ramp is 256 pixels wide.
    const uint8_t v = uint8_t(x);
    SetRGBA(p, v, v, v, v);
}

// Stores a 2x2 rotation matrix in one pixel as (cos, -sin, sin, cos), each moved from -1..1 to
// 0..1. An angle of 0 gives the bytes 255, 128, 128, 255.
void FillRandomRotation(Texture2D*, uint8_t* p, int, int, int, int)
{
    const uint32_t bits = gRotationRandom.Next();
    // The low 23 bits times about 2^-23 give a fraction from 0 to about 1, which is then scaled to
    // a full turn in radians.
    const float angle = float(bits & 0x7FFFFF) * 1.192093e-7f * 6.2831855f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    SetRGBA(p, UnitToByte(c * 0.5f + 0.5f), UnitToByte(-s * 0.5f + 0.5f), UnitToByte(s * 0.5f + 0.5f),
            UnitToByte(c * 0.5f + 0.5f));
}

// Column x stands for t = x / width, so t = 1 itself is never stored. At x = 512 of 1024 the
// falloff is 1 / 13.5, about 0.074, which becomes 19.
void FillAttenuation8(Texture2D*, uint8_t* p, int x, int, int width, int)
{
    const float f = BuiltinAttenuationFalloff(float(x) / float(width));
    p[0] = uint8_t(std::floor(f * 255.0f + 0.5f));
}

// The same curve in 65535 steps, which keeps the dim tail apart where 8 bits would round
// neighbouring pixels to one value. The middle pixel of 1024 becomes 4854 instead of 19.
void FillAttenuation16(Texture2D*, uint16_t* p, int x, int, int width, int)
{
    const float f = BuiltinAttenuationFalloff(float(x) / float(width));
    p[0] = uint16_t(std::floor(f * 65535.0f + 0.5f));
}

// Brightness falls with the squared distance from the centre pixel and is 0 outside the circle. In
// a 64x64 image, pixel (32, 32) gets 255, (48, 32) gets 0.75 * 255 rounded to 191, and (0, 32)
// gets 0. Both sides must be at least 2, or the half size used as divisor is 0.
void FillHalo(Texture2D*, uint8_t* p, int x, int y, int width, int height)
{
    const int cx = width / 2;
    const int cy = height / 2;
    const float dx = float(x - cx) / float(cx);
    const float dy = float(y - cy) / float(cy);
    const float g = dx * dx + dy * dy;
    p[0] = g > 1.0f ? 0 : uint8_t(std::floor((1.0f - g) * 255.0f + 0.5f));
}

void FillDefaultVolume(uint8_t* p, int, int, int, int, int, int)
{
    SetRGBA(p, 128, 128, 128, 128);
}

void FillDefaultCube(uint8_t* p, float, float, float)
{
    SetRGBA(p, 128, 128, 128, 128);
}

// One threshold per pixel of a 4x4 slice, row by row.
const int kDitherThresholds[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};

// Turns the threshold table into 16 patterns of rising coverage. Slice 4 lights the thresholds 0
// to 3, so 4 of 16 pixels; its mirror, slice 11, lights the other 12. Slice 0 is empty and slice
// 15 full.
void FillDitherMask(uint8_t* p, int x, int y, int z, int width, int, int)
{
    // The table has 16 entries, so this lookup holds only for slices 4 pixels wide and 4 high.
    const int t = kDitherThresholds[y * width + x];
    // Slices 0-7 fill up with their index; 15-8 mirror them.
    p[0] = z < 8 ? (t < z ? 255 : 0) : (t >= 15 - z ? 255 : 0);
}

// Made from code as engine objects are (registered, reset, awakened), hidden.
template <class T>
T* CreateHiddenObject()
{
    T* object =
        static_cast<T*>(Object::CreateObjectOfClass(T::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault));
    object->Reset();
    object->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    object->SetHideFlags(kHideAndDontSave);
    return object;
}

// Shared body of the 8-bit and 16-bit versions. Pixel is only the type the filler writes through;
// the step between pixels comes from the format, so the two must agree. Returns null, with the
// half-made object deleted, when the image cannot be set up.
template <class Pixel, class Function>
Texture2D* CreateTexture2D(int width, int height, int format, Function function, bool mipMaps)
{
    Texture2D* texture = CreateHiddenObject<Texture2D>();
    if (!texture->InitTexture(width, height, format, mipMaps ? kTextureInitMipMap : 0, 1))
    {
        DeleteObjectNow(texture);
        return nullptr;
    }
    texture->GetWritableSettings().m_Aniso = 0;
    const int bpp = TextureFormatBytesPerPixel(format);
    uint8_t* row = texture->GetRawImageData();
    // The pointer runs on from row to row without padding and covers width * height pixels, which
    // is the first mip level only.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, row += bpp)
            function(texture, reinterpret_cast<Pixel*>(row), x, y, width, height);
    if (mipMaps)
        texture->UpdateImageData();
    else
        texture->UpdateImageDataKeepMips();
    return texture;
}

// Maps a missing texture to id 0, so callers can pass an unresolved member straight in.
TextureID IDOf(const Texture* texture)
{
    return texture != nullptr ? texture->GetTextureID() : 0;
}

// The device slot shows the texture (and joins its user list); its
// "<slot>_TexelSize" vector gets the texel size.
void BindSlot(int slot, Texture* texture)
{
    int texelVector = -1;
    const std::string name = std::string(GetBuiltinTexEnvParamName(slot)) + "_TexelSize";
    // A slot without a texel size vector passes -1 on, whatever the failed lookup left in the
    // variable.
    if (!IsBuiltinVectorParam(name.c_str(), &texelVector))
        texelVector = -1;
    GetBuiltinShaderParamValues()
        .GetWritableTexEnvParam(BuiltinShaderTexEnvParam(slot))
        .SetTextureAndTexelSize(texture, nullptr, texelVector);
}

// Reads the set at each call, so the ids handed out follow the textures that exist at that moment.
TextureID DefaultTextureIDForSlots(int dimension)
{
    return GetDefaultTextureID(dimension);
}
} // namespace

// Expects t of 0 or more. At 0 the result is 1, at 0.64 it is 1 / 17, and at 0.82 the linear
// factor is one half, giving 0.5 / 21.5 or about 0.023. The factor brings the curve to 0 at the
// end, where 1 / 26 would otherwise leave a visible edge.
float BuiltinAttenuationFalloff(float t)
{
    if (t > 1.0f)
        return 0.0f;
    float f = 1.0f / (25.0f * t + 1.0f);
    if (t >= 0.64000005f)
        f *= (t - 0.64000005f) / -0.35999995f + 1.0f;
    return f;
}

Texture2D* CreateBuiltinTexture2D(int width, int height, int format, BuiltinPixelFunc function, bool mipMaps)
{
    return CreateTexture2D<uint8_t>(width, height, format, function, mipMaps);
}

Texture2D* CreateBuiltinTexture2D16(int width, int height, int format, BuiltinPixelFunc16 function, bool mipMaps)
{
    return CreateTexture2D<uint16_t>(width, height, format, function, mipMaps);
}

Texture3D* CreateBuiltinTexture3D(int width, int height, int depth, int format, BuiltinVolumePixelFunc function)
{
    // The object exists before its size and format are accepted, so a refusal has to delete it
    // again.
    Texture3D* texture = CreateHiddenObject<Texture3D>();
    if (!texture->InitTexture(width, height, depth, format, false))
    {
        DeleteObjectNow(texture);
        return nullptr;
    }
    texture->GetWritableSettings().m_Aniso = 0;
    const int bpp = TextureFormatBytesPerPixel(format);
    uint8_t* pixel = texture->GetImageData();
    for (int z = 0; z < depth; ++z)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, pixel += bpp)
                function(pixel, x, y, z, width, height, depth);
    // The upload comes after the loop because the device should receive the filled pixels.
    texture->UploadToGfxDevice(false);
    return texture;
}

Cubemap* CreateBuiltinCubemap(int size, int format, BuiltinCubePixelFunc function)
{
    Cubemap* cubemap = CreateHiddenObject<Cubemap>();
    if (!cubemap->InitTexture(size, size, format, 0, Cubemap::kFaceCount))
    {
        DeleteObjectNow(cubemap);
        return nullptr;
    }
    const int bpp = TextureFormatBytesPerPixel(format);
    for (int face = 0; face < Cubemap::kFaceCount; ++face)
    {
        // Faces lie one complete image apart, mip levels included, so the start is worked out per
        // face instead of running on from the last pixel.
        uint8_t* pixel = cubemap->GetRawImageData() + size_t(face) * size_t(cubemap->GetCompleteImageSize());
        for (int j = 0; j < size; ++j)
        {
            for (int k = 0; k < size; ++k, pixel += bpp)
            {
                const float u = float(k) / float(size) * 2.0f - 1.0f;
                const float v = float(j) / float(size) * 2.0f - 1.0f;
                float dir[3];
                // The face's own axis is fixed at 1 or -1 and u and v fill the other two, so the
                // vector is not of unit length. The default case is face 5, -Z.
                switch (face)
                {
                case 0:
                    dir[0] = 1.0f, dir[1] = -v, dir[2] = -u;
                    break;
                case 1:
                    dir[0] = -1.0f, dir[1] = -v, dir[2] = u;
                    break;
                case 2:
                    dir[0] = u, dir[1] = 1.0f, dir[2] = v;
                    break;
                case 3:
                    dir[0] = u, dir[1] = -1.0f, dir[2] = -v;
                    break;
                case 4:
                    dir[0] = u, dir[1] = -v, dir[2] = 1.0f;
                    break;
                default:
                    dir[0] = -u, dir[1] = -v, dir[2] = -1.0f;
                    break;
                }
                function(pixel, dir[0], dir[1], dir[2]);
            }
        }
    }
    cubemap->UpdateImageDataKeepMips();
    cubemap->GetWritableSettings().m_WrapMode = kTextureWrapClamp;
    cubemap->ApplySettings();
    return cubemap;
}

void InitializeBuiltinTextures()
{
    if (gSet.initialized)
        return;
    // Set before the work starts, so a texture that could not be made stays null and is not tried
    // again until CleanupBuiltinTextures has run.
    gSet.initialized = true;

    gSet.bump = CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32, FillBump, false);
    gSet.white = CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32, FillWhite, false);
    gSet.black = CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32, FillBlack, false);
    gSet.randomRotation = CreateBuiltinTexture2D(16, 16, kTexFormatRGBA32, FillRandomRotation, false);
    gSet.red = CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32, FillRed, true);
    gSet.gray = CreateBuiltinTexture2D(4, 4, kTexFormatRGBA32, FillGray, false);
    Texture2D* ramp = CreateBuiltinTexture2D(256, 2, kTexFormatRGBA32, FillRamp, false);
    // With repeat wrapping, filtering at the ends of the ramp would blend the value 255 with 0
    // from the opposite side.
    ramp->GetWritableSettings().m_WrapMode = kTextureWrapClamp;
    ramp->ApplySettings();
    gSet.grayscaleRamp = ramp;
    gSet.halo = CreateBuiltinTexture2D(64, 64, kTexFormatAlpha8, FillHalo, false);
    // The 16-bit curve is used where the device can sample it; the 8-bit one has the same 1024
    // pixels, so users see only a coarser curve.
    if (TextureCaps::SupportsTextureFormat(kTexFormatAlpha16))
        gSet.attenuation = CreateBuiltinTexture2D16(1024, 1, kTexFormatAlpha16, FillAttenuation16, false);
    else
        gSet.attenuation = CreateBuiltinTexture2D(1024, 1, kTexFormatAlpha8, FillAttenuation8, false);
    gSet.default2D = CreateBuiltinTexture2D(16, 16, kTexFormatRGBA32, FillDefault, false);
    if (TextureCaps::Has3DTexture())
        gSet.default3D = CreateBuiltinTexture3D(1, 1, 1, kTexFormatRGBA32, FillDefaultVolume);
    gSet.defaultCube = CreateBuiltinCubemap(1, kTexFormatRGBA32, FillDefaultCube);
    if (TextureCaps::Has3DTexture())
    {
        Texture3D* dither = CreateBuiltinTexture3D(4, 4, 16, kTexFormatAlpha8, FillDitherMask);
        if (dither != nullptr)
        {
            // Filtering would blend neighbouring thresholds and slices into greys, while the mask
            // needs plain 0 or 255.
            dither->GetWritableSettings().m_FilterMode = kTextureFilterPoint;
            dither->ApplySettings();
        }
        gSet.ditherMask = dither;
    }

    // The position in this list is the slot number, so the order must not change. Grey fills slots
    // 3 and 4, the ramp 5 and 6, black 1 and 8 to 11. Slot 12 gets null without volume textures.
    Texture* slots[kShaderTexEnvCount] = {
        gSet.white.Resolve(),      gSet.black.Resolve(),          gSet.red.Resolve(),           gSet.gray.Resolve(),
        gSet.gray.Resolve(),       gSet.grayscaleRamp.Resolve(),  gSet.grayscaleRamp.Resolve(), gSet.bump.Resolve(),
        gSet.black.Resolve(),      gSet.black.Resolve(),          gSet.black.Resolve(),         gSet.black.Resolve(),
        gSet.ditherMask.Resolve(), gSet.randomRotation.Resolve(),
    };
    for (int slot = 0; slot < kShaderTexEnvCount; ++slot)
        BindSlot(slot, slots[slot]);
    // Registered last, once the default textures it looks up have been made.
    Tintforge::SetDefaultTextureIDFunc(&DefaultTextureIDForSlots);
}

void CleanupBuiltinTextures()
{
    if (!gSet.initialized)
        return;
    // The callback and the slots let go first, so neither can lead to a texture that is being
    // destroyed below.
    Tintforge::SetDefaultTextureIDFunc(nullptr);
    for (int slot = 0; slot < kShaderTexEnvCount; ++slot)
        BindSlot(slot, nullptr);
    for (PPtr<Texture2D>* p : {&gSet.white, &gSet.black, &gSet.red, &gSet.gray, &gSet.grayscaleRamp, &gSet.bump,
                               &gSet.randomRotation, &gSet.attenuation, &gSet.halo, &gSet.default2D})
        DeleteObjectNow(p->Resolve());
    DeleteObjectNow(gSet.default3D.Resolve());
    DeleteObjectNow(gSet.ditherMask.Resolve());
    DeleteObjectNow(gSet.defaultCube.Resolve());
    // Clears the references and the initialized flag together, which lets
    // InitializeBuiltinTextures build a new set.
    gSet = BuiltinSet();
    // A new set is a new run of the rotation generator.
    gRotationRandom = RotationRandom();
}

Texture2D* Texture2D::GetWhiteTexture()
{
    return gSet.white.Resolve();
}

Texture2D* Texture2D::GetBlackTexture()
{
    return gSet.black.Resolve();
}

Texture2D* GetAttenuationTexture()
{
    return gSet.attenuation.Resolve();
}

Texture2D* GetHaloFalloffTexture()
{
    return gSet.halo.Resolve();
}

// Compares names exactly, including case, and needs a non-null string. An unknown name gives null,
// as do the volume and cube textures, which have getters of their own.
Texture2D* GetBuiltinTexture(const char* slotName)
{
    static const struct
    {
        const char* name;
        // A pointer to member names a field of the set, so the constant table stays right when
        // gSet is replaced.
        PPtr<Texture2D> BuiltinSet::*texture;
    } kNames[] = {
        {"white", &BuiltinSet::white},
        {"black", &BuiltinSet::black},
        {"red", &BuiltinSet::red},
        {"gray", &BuiltinSet::gray},
        {"grayscaleRamp", &BuiltinSet::grayscaleRamp},
        {"bump", &BuiltinSet::bump},
        {"randomRotation", &BuiltinSet::randomRotation},
        {"attenuation", &BuiltinSet::attenuation},
        {"halo", &BuiltinSet::halo},
        {"default2D", &BuiltinSet::default2D},
    };
    for (const auto& entry : kNames)
        if (std::strcmp(entry.name, slotName) == 0)
            return (gSet.*entry.texture).Resolve();
    return nullptr;
}

Texture3D* GetDitherMaskTexture()
{
    return gSet.ditherMask.Resolve();
}

Texture3D* GetDefault3DTexture()
{
    return gSet.default3D.Resolve();
}

Cubemap* GetDefaultCubemap()
{
    return gSet.defaultCube.Resolve();
}

TextureID GetBlackTextureID()
{
    return IDOf(gSet.black.Resolve());
}

// A 2D slot and one that takes any dimension share the same texture. The volume case gives 0 when
// the device has no volume textures.
TextureID GetDefaultTextureID(int dimension)
{
    switch (dimension)
    {
    case kTexDim2D:
    case kTexDimAny:
        return IDOf(gSet.default2D.Resolve());
    case kTexDim3D:
        return IDOf(gSet.default3D.Resolve());
    case kTexDimCUBE:
        return IDOf(gSet.defaultCube.Resolve());
    default:
        return 0;
    }
}
