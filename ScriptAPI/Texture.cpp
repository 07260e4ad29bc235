/*
 * Publishes the script classes Texture, Texture2D and RenderTexture and carries their calls to the
 * native textures behind them. A public method fetches a function from its InternalCallSlot and
 * calls it; the slot's signature string pairs it with the function registered under the same name
 * in the internal call table. That function turns the script object into its native object,
 * raising when there is none, and then does the work. Pixel work also passes through
 * ReadableTexture, which raises when the CPU copy may not be read. A Texture2D has no native
 * object until Internal_Create has run, so construction comes before the other instance calls.
 */
#include "ScriptAPI/Texture.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenReadPermission.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingNativeObject.h"
#include "Runtime/Mono/ScriptingWrappers.h"

namespace SR = ScriptRuntime;

// The Internal_ methods are public in C++ so that the inline getters and other code can reach
// them, but scripts see them as private.
ORVEX_SCRIPT_CLASS(OrvexEngine::Texture, "OrvexEngine.dll", "OrvexEngine", "Texture")
{
    using OrvexEngine::Texture;
    c.Method<&Texture::get_width>("get_width");
    c.Method<&Texture::get_height>("get_height");
    c.Method<&Texture::set_filterMode>("set_filterMode");
    c.Method<&Texture::Internal_GetWidth>("Internal_GetWidth", SR::MethodAttr::Private);
    c.Method<&Texture::Internal_GetHeight>("Internal_GetHeight", SR::MethodAttr::Private);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Texture2D, "OrvexEngine.dll", "OrvexEngine", "Texture2D")
{
    using OrvexEngine::Color;
    using Texture2D = OrvexEngine::Texture2D;
    using TextureFormat = OrvexEngine::TextureFormat;
    c.Attributes(SR::ClassAttr::Sealed);
    // Overloads share one script name, so each needs a cast to pick the C++ function meant. The
    // same holds for GetPixels and Apply below. GetPixelsInto is not in this list because it fills
    // a std::vector and serves C++ callers.
    c.Method<static_cast<void (Texture2D::*)(int32_t, int32_t)>(&Texture2D::Construct)>(".ctor");
    c.Method<static_cast<void (Texture2D::*)(int32_t, int32_t, TextureFormat, bool)>(&Texture2D::Construct)>(".ctor");
    c.Method<&Texture2D::Internal_Create>("Internal_Create", SR::MethodAttr::Private);
    c.Method<&Texture2D::get_whiteTexture>("get_whiteTexture");
    c.Method<&Texture2D::get_format>("get_format");
    c.Method<&Texture2D::SetPixel>("SetPixel");
    c.Method<&Texture2D::GetPixelBilinear>("GetPixelBilinear");
    c.Method<static_cast<SR::ArrayRef<Color> (Texture2D::*)(int32_t, int32_t, int32_t, int32_t)>(
        &Texture2D::GetPixels)>("GetPixels");
    c.Method<static_cast<SR::ArrayRef<Color> (Texture2D::*)(int32_t, int32_t, int32_t, int32_t, int32_t)>(
        &Texture2D::GetPixels)>("GetPixels");
    c.Method<static_cast<void (Texture2D::*)()>(&Texture2D::Apply)>("Apply");
    c.Method<static_cast<void (Texture2D::*)(bool, bool)>(&Texture2D::Apply)>("Apply");
    c.Method<&Texture2D::ReadPixels>("ReadPixels");
    c.Method<&Texture2D::EncodeToPNG>("EncodeToPNG");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::RenderTexture, "OrvexEngine.dll", "OrvexEngine", "RenderTexture")
{
    using OrvexEngine::RenderTexture;
    c.Method<&RenderTexture::get_width>("get_width");
    c.Method<&RenderTexture::get_height>("get_height");
}

namespace OrvexEngine
{
namespace
{
// The sampler's colour space a texture is stored in.
constexpr int kStoredColorSpaceLinear = 0;
constexpr int kStoredColorSpaceGamma = 1;

// Both conversions hand the channels over in r, g, b, a order, with no colour space conversion on
// the way.
ColorRGBAf TextureToNative(const Color& c)
{
    return ColorRGBAf(c.r, c.g, c.b, c.a);
}
Color TextureFromNative(const ColorRGBAf& c)
{
    return Color(c.r, c.g, c.b, c.a);
}

// Finds the native object behind a script object and checks its kind. GetNativeObjectOrThrow deals
// with a script object that has no native one; the cast then gives null when the native object is
// of another class, and that raises as well. Callers use the returned reference unchecked, so both
// raising functions must leave by exception. Inside this namespace a plain Texture2D is the script
// class, which is why the native one is written ::Texture2D.
template <class Native>
Native& TextureNativeOf(const Object* self)
{
    Native* native = dynamic_pptr_cast<Native>(GetNativeObjectOrThrow(const_cast<Object*>(self)));
    if (native == nullptr)
        RaiseNativeObjectMissing();
    return *native;
}

// Pixel calls need the CPU copy: an unreadable texture raises; a readable one
// without data is left to the texture, which logs it.
::Texture2D& ReadableTexture(const Texture2D* self)
{
    ::Texture2D& texture = TextureNativeOf<::Texture2D>(self);
    // The raise has to leave the function, as the line after it hands the texture out as readable.
    // The texture's name fills the %s of the message.
    if (!texture.IsReadable())
        RaiseOrvexException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You "
                            "can make the texture readable in the Texture Import Settings.",
                            texture.GetName());
    return texture;
}

// Asks for the base class ::Texture, so it serves native kinds derived from it too. RenderTexture
// overrides the getters with calls of its own, which read GetWidth and GetHeight instead of the
// data size used here.
int32_t Texture_Internal_GetWidth(Texture* texture)
{
    return TextureNativeOf<::Texture>(texture).GetDataWidth();
}
int32_t Texture_Internal_GetHeight(Texture* texture)
{
    return TextureNativeOf<::Texture>(texture).GetDataHeight();
}
// The enum is passed on as its number, Trilinear as 2 for instance, and no range check is made
// here.
void Texture_set_filterMode(Texture* self, FilterMode mode)
{
    ::Texture& texture = TextureNativeOf<::Texture>(self);
    // The setter applies the sampler only when the mode changes.
    texture.SetFilterMode(int(mode));
}

// Makes the native half of a script texture. The order matters: initialise, set the colour space,
// bind to the script object, then wake. A failure before the binding leaves the script object
// without a native texture.
void Texture2D_Internal_Create(Texture2D* mono, int32_t width, int32_t height, TextureFormat format, bool mipmap,
                               bool linear, intptr_t nativeTex)
{
    // Tested before anything is allocated, so a null script object raises with no native texture
    // to clean up.
    ScriptingCheckNotNull(mono);
    ::Texture2D* texture = static_cast<::Texture2D*>(
        ::Object::CreateObjectOfClass(ClassID(Texture2D), 0, kMemTexture, kCreateObjectDefault));
    texture->Reset();
    // Only the mipmap choice is turned into a flag. Size and format are judged by InitTexture,
    // whose false result is the one failure handled here.
    if (!texture->InitTexture(width, height, int(format), mipmap ? kTextureInitMipMap : 0, 1, nativeTex))
    {
        // No wrapper refers to the texture yet, so nothing else would free it once the exception
        // leaves this function. The delete must come before the raise.
        DeleteObjectNow(texture);
        RaiseOrvexException("Failed to create texture because of invalid parameters.");
    }
    // Only records the colour space, and does so before AwakeAfterLoad so that the value is in
    // place when the texture wakes. Construct passes linear as false, so its textures are marked
    // kStoredColorSpaceGamma.
    texture->SetStoredColorSpaceNoApply(linear ? kStoredColorSpaceLinear : kStoredColorSpaceGamma);
    // Bound only after InitTexture has succeeded, so scripts never hold a texture whose set-up
    // failed. The wake call follows so that it finds a complete texture with its script object
    // attached.
    CreateScriptingWrapperLocked(mono, texture);
    texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}
// The white texture belongs to the engine and is shared. An existing wrapper is used again, so
// repeated calls need not make a new script object for the same native texture.
Ref<Texture2D> Texture2D_get_whiteTexture()
{
    return SR::As<Texture2D>(Ref<SR::Object>(GetOrCreateScriptingWrapper(::Texture2D::GetWhiteTexture())));
}
// Reads a property and no pixels, so unreadable textures can answer too. A native format number
// that the enum does not name, such as 9, comes back as that bare number; a switch over the result
// needs a default.
TextureFormat Texture2D_get_format(Texture2D* self)
{
    return TextureFormat(TextureNativeOf<::Texture2D>(self).GetTextureFormat());
}
// The colour arrives by pointer, matching the by-reference Color& in the slot's signature, and is
// read during the call.
void Texture2D_INTERNAL_CALL_SetPixel(Texture2D* self, int32_t x, int32_t y, const Color* color)
{
    ReadableTexture(self).SetPixel(0, x, y, TextureToNative(*color));
}
Color Texture2D_INTERNAL_CALL_GetPixelBilinear(Texture2D* self, float u, float v)
{
    return TextureFromNative(ReadableTexture(self).GetPixelBilinear(0, u, v));
}
// Returns a new array of blockWidth * blockHeight colours, so a 4 by 2 block gives 8. The result
// of the native read is not looked at: a failed read leaves the array at the zeros it was made
// with. A negative side logs an error and gives an empty array instead of raising.
SR::ArrayRef<Color> Texture2D_GetPixels(Texture2D* self, int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                                        int32_t miplevel)
{
    ::Texture2D& texture = ReadableTexture(self);
    // Multiplied as 64-bit, since 65536 * 65536 = 4294967296 does not fit in 32 bits. The sides
    // are tested below rather than the product, because two negative sides give a positive one: -2
    // * -3 = 6.
    const int64_t count = int64_t(blockWidth) * int64_t(blockHeight);
    if (blockWidth < 0 || blockHeight < 0)
    {
        // The array could not be made; the block reader's own words.
        ErrorString("Width and height must be positive");
        return SR::ArrayRef<Color>::New(0);
    }
    SR::ArrayRef<Color> colors = SR::ArrayRef<Color>::New(size_t(count));
    // An empty array has no element 0, so this return must come before &colors[0] is taken.
    if (count == 0)
        return colors;
    // The native reader writes straight into the script array through a cast. The assert compares
    // sizes only; whoever changes either type must also keep the channels in the same order.
    static_assert(sizeof(Color) == sizeof(ColorRGBAf));
    texture.GetPixels(x, y, blockWidth, blockHeight, miplevel, reinterpret_cast<ColorRGBAf*>(&colors[0]));
    return colors;
}
// Uses ReadableTexture like the pixel calls, so applying an unreadable texture raises instead of
// uploading.
void Texture2D_Apply(Texture2D* self, bool updateMipmaps, bool makeNoLongerReadable)
{
    ReadableTexture(self).Apply(updateMipmaps, makeNoLongerReadable);
}
void Texture2D_INTERNAL_CALL_ReadPixels(Texture2D* self, const Rect* source, int32_t destX, int32_t destY,
                                        bool recalculateMipMaps)
{
    ::Texture2D& texture = ReadableTexture(self);
    // The readable check has already run, so an unreadable texture reports that first and the
    // permission is asked for only afterwards.
    if (!IsScreenReadAllowed())
        SR::RaiseSecurityException("Reading from the screen is not allowed when you have used a downloaded texture "
                                   "without proper crossdomain.xml authorization");
    // The casts drop fractions towards zero, for position and size alike: a rect at x 10.9 with
    // width 99.5 reads from 10 with width 99. Nothing is rounded up to cover a partly touched
    // pixel.
    texture.ReadPixels(0, int(source->m_XMin), int(source->m_YMin), int(source->m_Width), int(source->m_Height), destX,
                       destY, false, recalculateMipMaps);
}
SR::ArrayRef<uint8_t> Texture2D_EncodeToPNG(Texture2D* self)
{
    ::Texture2D& texture = ReadableTexture(self);
    DynamicArray<uint8_t> bytes;
    if (!texture.EncodeToPNG(bytes))
        return nullptr;
    // The view is given its length explicitly. PNG data contains zero bytes, and a view built from
    // the pointer alone would stop at the first of them.
    return SR::NewByteArray(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
// Casts to ::RenderTexture, so a script object whose native texture is of another kind raises here
// instead of answering with its size.
int32_t RenderTexture_Internal_GetWidth(RenderTexture* self)
{
    return TextureNativeOf<::RenderTexture>(self).GetWidth();
}
int32_t RenderTexture_Internal_GetHeight(RenderTexture* self)
{
    return TextureNativeOf<::RenderTexture>(self).GetHeight();
}

// These names carry no parameter list, while the slots below repeat them with one. The strings are
// not checked by the compiler: a renamed function needs its registration and its slot changed
// together.
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Texture::Internal_GetWidth", Texture_Internal_GetWidth);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Texture::Internal_GetHeight", Texture_Internal_GetHeight);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Texture::set_filterMode", Texture_set_filterMode);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Texture2D::Internal_Create", Texture2D_Internal_Create);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Texture2D::get_whiteTexture", Texture2D_get_whiteTexture);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Texture2D::get_format", Texture2D_get_format);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Texture2D::INTERNAL_CALL_SetPixel", Texture2D_INTERNAL_CALL_SetPixel);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Texture2D::INTERNAL_CALL_GetPixelBilinear",
                           Texture2D_INTERNAL_CALL_GetPixelBilinear);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Texture2D::GetPixels", Texture2D_GetPixels);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Texture2D::Apply", Texture2D_Apply);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Texture2D::INTERNAL_CALL_ReadPixels", Texture2D_INTERNAL_CALL_ReadPixels);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Texture2D::EncodeToPNG", Texture2D_EncodeToPNG);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.RenderTexture::Internal_GetWidth", RenderTexture_Internal_GetWidth);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.RenderTexture::Internal_GetHeight", RenderTexture_Internal_GetHeight);

// The slot takes its function type from decltype, so a changed C++ parameter list is followed by
// the calls below, but the parameter types inside the string must be edited by hand.
InternalCallSlot<decltype(&Texture_Internal_GetWidth)> gGetWidth(
    "OrvexEngine.Texture::Internal_GetWidth(OrvexEngine.Texture)");
InternalCallSlot<decltype(&Texture_Internal_GetHeight)> gGetHeight(
    "OrvexEngine.Texture::Internal_GetHeight(OrvexEngine.Texture)");
// For an instance method the signature leaves out the object, although the function receives it as
// its first argument. The Internal_ and INTERNAL_CALL_ entries do list it.
InternalCallSlot<decltype(&Texture_set_filterMode)> gSetFilterMode(
    "OrvexEngine.Texture::set_filterMode(OrvexEngine.FilterMode)");
InternalCallSlot<decltype(&Texture2D_Internal_Create)> gTextureCreate(
    "OrvexEngine.Texture2D::Internal_Create(OrvexEngine.Texture2D,System.Int32,System.Int32,OrvexEngine.TextureFormat,"
    "System.Boolean,System.Boolean,System.IntPtr)");
InternalCallSlot<decltype(&Texture2D_get_whiteTexture)> gWhiteTexture("OrvexEngine.Texture2D::get_whiteTexture()");
InternalCallSlot<decltype(&Texture2D_get_format)> gGetFormat("OrvexEngine.Texture2D::get_format()");
InternalCallSlot<decltype(&Texture2D_INTERNAL_CALL_SetPixel)> gSetPixel(
    "OrvexEngine.Texture2D::INTERNAL_CALL_SetPixel(OrvexEngine.Texture2D,System.Int32,System.Int32,OrvexEngine.Color&"
    ")");
InternalCallSlot<decltype(&Texture2D_INTERNAL_CALL_GetPixelBilinear)> gGetPixelBilinear(
    "OrvexEngine.Texture2D::INTERNAL_CALL_GetPixelBilinear(OrvexEngine.Texture2D,System.Single,System.Single)");
InternalCallSlot<decltype(&Texture2D_GetPixels)> gGetPixels(
    "OrvexEngine.Texture2D::GetPixels(System.Int32,System.Int32,System.Int32,System.Int32,System.Int32)");
InternalCallSlot<decltype(&Texture2D_Apply)> gApply("OrvexEngine.Texture2D::Apply(System.Boolean,System.Boolean)");
InternalCallSlot<decltype(&Texture2D_INTERNAL_CALL_ReadPixels)> gReadPixels(
    "OrvexEngine.Texture2D::INTERNAL_CALL_ReadPixels(OrvexEngine.Texture2D,OrvexEngine.Rect&,System.Int32,System.Int32,"
    "System.Boolean)");
InternalCallSlot<decltype(&Texture2D_EncodeToPNG)> gEncodeToPNG("OrvexEngine.Texture2D::EncodeToPNG()");
InternalCallSlot<decltype(&RenderTexture_Internal_GetWidth)> gRenderTextureWidth(
    "OrvexEngine.RenderTexture::Internal_GetWidth(OrvexEngine.RenderTexture)");
InternalCallSlot<decltype(&RenderTexture_Internal_GetHeight)> gRenderTextureHeight(
    "OrvexEngine.RenderTexture::Internal_GetHeight(OrvexEngine.RenderTexture)");
} // namespace

int32_t Texture::Internal_GetWidth(Ref<Texture> texture)
{
    return gGetWidth.Get()(texture.Get());
}
int32_t Texture::Internal_GetHeight(Ref<Texture> texture)
{
    return gGetHeight.Get()(texture.Get());
}
void Texture::set_filterMode(FilterMode mode)
{
    gSetFilterMode.Get()(this, mode);
}

void Texture2D::Construct(int32_t width, int32_t height)
{
    Construct(width, height, TextureFormat::ARGB32, true);
}
// Fixes linear at false and nativeTex at 0. A caller that wants other values has to use
// Internal_Create directly.
void Texture2D::Construct(int32_t width, int32_t height, TextureFormat format, bool mipmap)
{
    Internal_Create(Ref<Texture2D>(this), width, height, format, mipmap, false, 0);
}
// SR::New makes only the script object; Construct gives it the native texture. If Construct
// raises, the exception passes through and the caller gets no half-made texture.
Ref<Texture2D> Texture2D::New(int32_t width, int32_t height)
{
    Ref<Texture2D> texture = SR::New<Texture2D>();
    texture->Construct(width, height);
    return texture;
}
Ref<Texture2D> Texture2D::New(int32_t width, int32_t height, TextureFormat format, bool mipmap)
{
    Ref<Texture2D> texture = SR::New<Texture2D>();
    texture->Construct(width, height, format, mipmap);
    return texture;
}
void Texture2D::Internal_Create(Ref<Texture2D> mono, int32_t width, int32_t height, TextureFormat format, bool mipmap,
                                bool linear, intptr_t nativeTex)
{
    gTextureCreate.Get()(mono.Get(), width, height, format, mipmap, linear, nativeTex);
}
Ref<Texture2D> Texture2D::get_whiteTexture()
{
    return gWhiteTexture.Get()();
}
TextureFormat Texture2D::get_format() const
{
    return gGetFormat.Get()(const_cast<Texture2D*>(this));
}
// The colour is taken by value, so the address handed on is that of this call's own copy and holds
// only until the call returns.
void Texture2D::SetPixel(int32_t x, int32_t y, Color color)
{
    gSetPixel.Get()(this, x, y, &color);
}
Color Texture2D::GetPixelBilinear(float u, float v)
{
    return gGetPixelBilinear.Get()(this, u, v);
}
SR::ArrayRef<Color> Texture2D::GetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                                         int32_t miplevel)
{
    return gGetPixels.Get()(this, x, y, blockWidth, blockHeight, miplevel);
}
void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    gApply.Get()(this, updateMipmaps, makeNoLongerReadable);
}
void Texture2D::ReadPixels(Rect source, int32_t destX, int32_t destY)
{
    // The last argument is fixed at true, so a read through this method asks for the mipmaps to be
    // recalculated.
    gReadPixels.Get()(this, &source, destX, destY, true);
}
SR::ArrayRef<uint8_t> Texture2D::EncodeToPNG()
{
    return gEncodeToPNG.Get()(this);
}

namespace
{
// The pixels where GetPixels's array would have them: the native read writes
// all of them or none, and an array starts as zeros.
void Texture2D_GetPixelsInto(Texture2D* self, int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                             Color* colors)
{
    ::Texture2D& texture = ReadableTexture(self);
    static_assert(sizeof(Color) == sizeof(ColorRGBAf));
    // The caller's vector may still hold the previous block. Without the fill, a failed read would
    // pass those old pixels off as the new block, where GetPixels would show zeros.
    if (!texture.GetPixels(x, y, blockWidth, blockHeight, 0, reinterpret_cast<ColorRGBAf*>(colors)))
        std::fill_n(colors, size_t(blockWidth) * size_t(blockHeight), Color());
}
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Texture2D::GetPixelsInto", Texture2D_GetPixelsInto);
InternalCallSlot<decltype(&Texture2D_GetPixelsInto)> gGetPixelsInto(
    "OrvexEngine.Texture2D::GetPixelsInto(System.Int32,System.Int32,System.Int32,System.Int32,OrvexEngine.Color*)");
} // namespace

// Reads mip level 0 only. If the texture turns out to be unreadable, the exception comes after the
// resize, so `out` then has the new size but no pixels of this block.
void Texture2D::GetPixelsInto(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, std::vector<Color>& out)
{
    // Stricter than GetPixels, which answers an empty block with an empty array. The native
    // function behind this one has no size check of its own, so the test must stay ahead of the
    // call.
    if (blockWidth < 1 || blockHeight < 1)
        SR::RaiseArgumentException("the block must hold at least one pixel");
    // Shrinking a vector keeps its memory, so after a 16 by 16 block (256 colours) an 8 by 8 one
    // needs no allocation. The sides are widened before the multiplication so that it is not done
    // in 32 bits.
    out.resize(size_t(blockWidth) * size_t(blockHeight));
    gGetPixelsInto.Get()(this, x, y, blockWidth, blockHeight, out.data());
}

// Overrides the virtual getter, so a RenderTexture held as a plain Texture still reports its own
// size. The const_cast is needed because the internal call takes a non-const object.
int32_t RenderTexture::get_width() const
{
    return gRenderTextureWidth.Get()(const_cast<RenderTexture*>(this));
}
int32_t RenderTexture::get_height() const
{
    return gRenderTextureHeight.Get()(const_cast<RenderTexture*>(this));
}
} // namespace OrvexEngine
