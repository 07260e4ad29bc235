/*
 * Creates, binds and releases the device surfaces behind render textures. Setters and
 * AwakeAfterLoad only prepare fields; Create turns them into colour, resolve and depth surfaces,
 * and SetActive calls it when a texture without surfaces is bound. SetActive then passes through
 * SetActiveSurfaces, which resolves multisampled textures that are leaving, switches the device
 * targets and sets the viewport. The device's active-texture slots and the intrusive list headed
 * by s_ListHead are shared state, so destruction must clear an object from both.
 */
#include "Runtime/Graphics/RenderTexture.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Graphics/Internal/TextureDeviceCalls.h"
#include "Runtime/Graphics/RenderTargetEnvironment.h"
#include "Runtime/Graphics/TextureCaps.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/GfxDevice/TexEnv.h"

IMPLEMENT_CLASS(RenderTexture)
IMPLEMENT_OBJECT_SERIALIZE(RenderTexture)

RenderTexture* RenderTexture::s_ListHead = nullptr;

namespace
{
// Colour-surface flags.
constexpr uint32_t kColorFlagMipMaps = 2;
constexpr uint32_t kColorFlagSRGB = 4;
constexpr uint32_t kColorFlagRequest = 16;
constexpr uint32_t kColorFlagNoColorTexture = 64;
constexpr uint32_t kColorFlagGenerateMips = 128;
// Depth-surface flags.
constexpr uint32_t kDepthFlagShadowMap = 8;
constexpr uint32_t kDepthFlagRequest = 32;
// Has the same value as kColorFlagNoColorTexture, so colour and depth flags must stay in separate
// words.
constexpr uint32_t kDepthFlagNoDepthBuffer = 64;

bool IsValidAntiAliasing(int samples)
{
    return samples == 1 || samples == 2 || samples == 4 || samples == 8;
}
} // namespace

int GetRenderTextureColorBytesPerPixel(int format)
{
    // Indexed by format id, one entry per id below kRTFormatIdCount. Raising the count without
    // adding an entry would leave a zero, and that format would count as having no colour storage.
    static const int kBytes[kRTFormatIdCount] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8, 16, 8, 4, 4, 2, 1, 16, 8, 4, 4};
    return format >= 0 && format < kRTFormatIdCount ? kBytes[format] : 0;
}

// Adds up colour bytes, then a third more for mips, then depth bytes. A 256x256 2D texture with 4
// colour bytes and 24-bit depth takes 262144 + 262144 = 524288; with mips the colour part grows to
// 349525 and the total to 611669.
int GetRenderTextureMemorySize(int width, int height, int volumeDepth, int colorFormat, int depthFormat, int dimension,
                               bool mipMap)
{
    int colorBytes = GetRenderTextureColorBytesPerPixel(colorFormat);
    // A native depth format keeps its data in the depth surface, so counting colour bytes as well
    // would charge for storage that has no texture.
    if ((colorFormat == kRTFormatDepthTexture && TextureCaps::HasNativeDepthTexture()) ||
        (colorFormat == kRTFormatShadowMapTexture && TextureCaps::HasNativeShadowMap()))
        colorBytes = 0;
    // The cast on the first factor makes the whole product 64-bit. 16384 x 16384 at 16 bytes is
    // 4294967296, which would overflow an int before the final clamp could limit it.
    int64_t size = int64_t(colorBytes) * width * height;
    if (dimension == kTexDimCUBE)
        size *= 6;
    else if (dimension == kTexDim3D)
        size *= std::max(volumeDepth, 1);
    if (TextureCaps::HasRenderTextureMipMaps() && mipMap)
        size += size / 3;
    const int depthBytes = depthFormat == kRTDepth16 ? 2 : depthFormat == kRTDepth24 ? 4 : 0;
    // Added after the face, slice and mip factors, so depth is counted once at full size whatever
    // the dimension.
    size += int64_t(width) * height * depthBytes;
    return int(std::clamp<int64_t>(size, 0, INT32_MAX));
}

RenderTexture::RenderTexture(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode)
{
    // A second ID beside m_TexID, reserved for the depth buffer. Create hands it to the device
    // only when the depth of a colour texture can be sampled.
    m_DepthTexID = TextureID(TextureDevice::CreateTextureID());
    m_TextureSettings.m_WrapMode = kTextureWrapClamp;
}

RenderTexture::~RenderTexture()
{
    // Release checks only slot 0, so the loop that follows looks through every slot for this
    // object. Surfaces go first, and the depth texture ID is freed last, once nothing created here
    // still uses it.
    Release();
    // The device must not keep a bound texture that no longer exists.
    RenderTexture* active[TextureDevice::kMaxActiveRenderTextures];
    const int count = TextureDevice::GetActiveRenderTextureCount();
    bool bound = false;
    for (int i = 0; i < TextureDevice::kMaxActiveRenderTextures; ++i)
    {
        active[i] = TextureDevice::GetActiveRenderTexture(i);
        if (active[i] == this)
        {
            active[i] = nullptr;
            bound = true;
        }
    }
    if (bound)
        TextureDevice::SetActiveRenderTextures(active, count);
    RemoveFromList();
    UnregisterTextureID(m_DepthTexID);
    TextureDevice::FreeTextureID(m_DepthTexID);
}

bool RenderTexture::IsEnabled()
{
    return TextureCaps::HasRenderTextures() && TextureDevice::HasDevice();
}

// Scales the one-sample size by the sample count: 524288 bytes at 4 samples gives 2097152. The
// product is again 64-bit and clamped, since the one-sample size may already be INT32_MAX.
int RenderTexture::GetRuntimeMemoryBytes()
{
    const int64_t bytes =
        int64_t(m_AntiAliasing) * GetRenderTextureMemorySize(m_Width, m_Height, m_VolumeDepth, m_ColorFormat,
                                                             m_DepthFormat, m_Dimension, m_MipMap);
    return int(std::clamp<int64_t>(bytes, 0, INT32_MAX));
}

// True when the texture's main ID refers to the depth surface rather than to colour. Without
// native support the same formats take the ordinary colour path in Create.
bool RenderTexture::IsNativeDepthTexture() const
{
    return (m_ColorFormat == kRTFormatDepthTexture && TextureCaps::HasNativeDepthTexture()) ||
           (m_ColorFormat == kRTFormatShadowMapTexture && TextureCaps::HasNativeShadowMap());
}

// Depends on m_Dimension, so a SetMipMap answer holds for the dimension set at that time; Create
// asks again before using it.
bool RenderTexture::MipMapsAllowed() const
{
    return TextureCaps::HasRenderTextureMipMaps() &&
           !(m_Dimension == kTexDimCUBE && TextureCaps::NoCubeRenderTextureMipMaps()) &&
           !(m_Dimension == kTexDim3D && TextureCaps::NoVolumeRenderTextureMipMaps());
}

// Validates the settings, picks which surface receives which texture ID, creates the surfaces and
// only then records memory and sampler state. Existing surfaces are destroyed first, so a second
// call rebuilds them. It can change the object's own settings: the size may shrink and a missing
// depth format may be replaced.
bool RenderTexture::Create()
{
    if (!IsEnabled())
        return false;
    DestroySurfaces();

    if (m_Width < 1 || m_Height < 1)
    {
        ErrorString("RenderTexture.Create failed: width & height must be larger than 0");
        return false;
    }
    const bool cube = m_Dimension == kTexDimCUBE;
    const bool volume = m_Dimension == kTexDim3D;
    if (cube && (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height) || m_Width != m_Height))
    {
        ErrorString("RenderTexture.Create failed: cube maps must be power of two and width must match height");
        return false;
    }
    // Halves both sides until the device accepts the size. If 4096 is the largest side it takes,
    // 8192x2048 becomes 4096x1024. The result is written to the members, so later size queries and
    // later Create calls see the reduced size. Sizes that are not powers of two fail instead of
    // being halved.
    while (!TextureDevice::SupportsRenderTextureSize(m_Width, m_Height, m_ColorFormat, m_DepthFormat))
    {
        if (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height))
        {
            ErrorString("RenderTexture.Create failed: requested size is too large.");
            return false;
        }
        if (TextureCaps::MaxRenderTextureSize() <= 3)
        {
            ErrorString("RenderTexture.Create failed: maxRenderTextureSize is too small");
            return false;
        }
        // Halving stops at 4x4: a device that refuses even that fails here
        // instead of being asked forever.
        if (m_Width <= 4 && m_Height <= 4)
        {
            ErrorString("RenderTexture.Create failed: requested size is too large.");
            return false;
        }
        m_Width = std::max(m_Width / 2, 4);
        m_Height = std::max(m_Height / 2, 4);
    }
    if (!TextureCaps::SupportsRenderTextureFormat(m_ColorFormat))
    {
        ErrorString("RenderTexture.Create failed: format unsupported.");
        return false;
    }
    if ((!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height)) && TextureCaps::NPOTRenderTextureSupport() == 0)
    {
        ErrorString("RenderTexture.Create failed: non-power-of-two sizes not supported.");
        return false;
    }
    if (cube && (!TextureCaps::HasRenderToCubemap() || IsDepthRenderTextureFormat(m_ColorFormat)))
    {
        ErrorString("RenderTexture.Create failed: cubemap not supported.");
        return false;
    }
    if (volume && (!TextureCaps::Has3DTexture() || !TextureCaps::HasRenderTo3D()))
    {
        ErrorString("RenderTexture.Create failed: volume texture not supported.");
        return false;
    }
    const bool nativeDepth = IsNativeDepthTexture();
    // Here the depth buffer is the texture's content, so it cannot be left out.
    if (nativeDepth && m_DepthFormat == kRTDepthNone)
    {
        WarningStringObject("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. "
                            "Changing to a 16 bit depth buffer.",
                            GetInstanceID());
        m_DepthFormat = kRTDepth16;
    }

    // Cube and volume textures, and devices without multisampling, fall back to one sample while
    // m_AntiAliasing keeps the requested number.
    const int samples = (m_Dimension == kTexDim2D && TextureCaps::HasMultiSample() && m_AntiAliasing >= 1)
                            ? std::min(m_AntiAliasing, 8)
                            : 1;
    const bool singleSampled = samples < 2;
    // Mips need a single-sampled, power-of-two texture. Otherwise the surfaces are made without
    // the mip flag, though m_MipMap itself stays set.
    const bool mipMaps =
        m_MipMap && MipMapsAllowed() && IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height) && singleSampled;

    TextureID colorTexture = 0;
    TextureID depthTexture = 0;
    bool resolveSurface = false;
    m_DepthSampledAsTexture = false;
    // m_TexID goes to the one surface that will be sampled: the depth surface for native depth,
    // the colour surface normally, or the resolve surface when the device cannot resolve samples
    // by itself. A multisampled native depth texture gets no texture ID at all.
    if (nativeDepth)
        depthTexture = singleSampled ? m_TexID : 0;
    else
    {
        if (!singleSampled && !TextureCaps::HasAutomaticMultisampleResolve())
            resolveSurface = true;
        else
            colorTexture = m_TexID;
        // Exposing depth through m_DepthTexID is limited to single-sampled 2D textures that have a
        // depth buffer. The flag set here later makes ApplySettings configure that second ID too.
        if (singleSampled && m_Dimension == kTexDim2D && m_DepthFormat != kRTDepthNone &&
            TextureCaps::CanSampleDepthBufferOfColorTexture())
        {
            depthTexture = m_DepthTexID;
            m_DepthSampledAsTexture = true;
        }
    }

    uint32_t colorFlags = 0;
    if (mipMaps)
        colorFlags |= kColorFlagMipMaps;
    if (m_GenerateMips)
        colorFlags |= kColorFlagGenerateMips;
    if (m_SRGB)
        colorFlags |= kColorFlagSRGB;
    if (m_ColorSurfaceRequest)
        colorFlags |= kColorFlagRequest;
    if (nativeDepth || (singleSampled && colorTexture == 0))
        colorFlags |= kColorFlagNoColorTexture;
    m_ColorHandle = TextureDevice::CreateRenderColorSurface(colorTexture, m_Width, m_Height, samples, m_VolumeDepth,
                                                            m_Dimension, m_ColorFormat, colorFlags);
    // Always one sample: this is the target that ResolveAntiAliasedSurface writes, and it carries
    // the m_TexID that the multisampled surface did not take.
    if (resolveSurface)
        m_ResolvedColorHandle = TextureDevice::CreateRenderColorSurface(m_TexID, m_Width, m_Height, 1, m_VolumeDepth,
                                                                        m_Dimension, m_ColorFormat, colorFlags);

    uint32_t depthFlags = 0;
    if (m_ColorFormat == kRTFormatShadowMapTexture)
        depthFlags |= kDepthFlagShadowMap;
    if (m_DepthSurfaceRequest)
        depthFlags |= kDepthFlagRequest;
    // Even without a depth buffer a depth surface object is requested, marked by this flag; the
    // check below treats a null handle as failure.
    if (depthTexture == 0 && m_DepthFormat == kRTDepthNone)
        depthFlags |= kDepthFlagNoDepthBuffer;
    m_DepthHandle = TextureDevice::CreateRenderDepthSurface(depthTexture, m_Width, m_Height, samples, m_Dimension,
                                                            m_DepthFormat, depthFlags);

    // Any missing surface fails the whole creation, and the others are destroyed. Memory is added
    // to the device total only after this point, so a failed attempt leaves that total unchanged.
    if (m_ColorHandle == nullptr || m_DepthHandle == nullptr || (resolveSurface && m_ResolvedColorHandle == nullptr))
    {
        ErrorString("RenderTexture.Create failed");
        TextureDevice::DestroyRenderSurface(m_ColorHandle);
        TextureDevice::DestroyRenderSurface(m_ResolvedColorHandle);
        TextureDevice::DestroyRenderSurface(m_DepthHandle);
        m_DepthSampledAsTexture = false;
        return false;
    }

    // The amount is stored because SetVolumeDepth, unlike most setters, works while surfaces
    // exist. Recomputing it in DestroySurfaces could then subtract a different number from the one
    // added.
    m_MemoryBytes = GetRuntimeMemoryBytes();
    TextureDevice::AddRenderTextureMemory(m_MemoryBytes);
    if (m_DiscardOnReuse)
    {
        TextureDevice::SetRenderSurfaceFlags(m_ColorHandle, 2, uint32_t(-4));
        TextureDevice::SetRenderSurfaceFlags(m_DepthHandle, 2, uint32_t(-4));
    }
    SetStoredColorSpaceNoApply(m_SRGB ? 1 : 0);
    // Has to follow the choice of m_DepthSampledAsTexture above, which decides whether one or two
    // texture IDs receive the settings.
    ApplySettings();
    UpdateTexelSize();
    return true;
}

// Does nothing without surfaces, which lets Create and Release call it unconditionally and keeps
// the memory total from being reduced twice.
void RenderTexture::DestroySurfaces()
{
    if (!IsCreated())
        return;
    TextureDevice::AddRenderTextureMemory(-int64_t(m_MemoryBytes));
    m_MemoryBytes = 0;
    TextureDevice::DestroyRenderSurface(m_ColorHandle);
    TextureDevice::DestroyRenderSurface(m_ResolvedColorHandle);
    TextureDevice::DestroyRenderSurface(m_DepthHandle);
}

// Unbinds before destroying, so the device is not left with slot 0 pointing at a texture whose
// surfaces are gone. The object stays in the list and can be created again by the next bind.
void RenderTexture::Release()
{
    if (GetActive() == this)
    {
        ErrorString("Releasing render texture that is set to be RenderTexture.active!");
        RenderTexture* none[1] = {nullptr};
        TextureDevice::SetActiveRenderTextures(none, 1);
    }
    DestroySurfaces();
}

void RenderTexture::DiscardContents(bool color, bool depth)
{
    if (!IsCreated())
        return;
    if (color)
    {
        TextureDevice::DiscardContents(m_ColorHandle);
        if (m_ResolvedColorHandle != nullptr)
            TextureDevice::DiscardContents(m_ResolvedColorHandle);
    }
    if (depth)
        TextureDevice::DiscardContents(m_DepthHandle);
}

// A no-op unless Create made a resolve surface, so callers need not check for single-sampled
// textures or devices that resolve automatically.
void RenderTexture::ResolveAntiAliasedSurface()
{
    if (m_ResolvedColorHandle != nullptr)
        TextureDevice::ResolveColorSurface(m_ColorHandle, m_ResolvedColorHandle);
}

void RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    if (!IsCreated())
        Create();
    // Pixels are written to the single-sampled surface that is sampled later, not to the
    // multisampled one. The null check also covers a Create that failed just above.
    RenderSurfaceBase* target = m_AntiAliasing > 1 ? m_ResolvedColorHandle : m_ColorHandle;
    if (target == nullptr)
        return;
    // The origin is clipped first, since that may change the size; the size is limited to the
    // texture afterwards.
    ClipRectToPositiveOrigin(x, y, width, height);
    width = std::min(width, m_Width);
    height = std::min(height, m_Height);
    TextureDevice::GrabIntoRenderTexture(target, m_DepthHandle, x, y, width, height);
    TextureDevice::CountGrab();
}

// Flips only the sign, so repeated calls with the same argument change nothing: at height 256,
// false turns 0.00390625 into -0.00390625 and a second false leaves it. UpdateTexelSize makes it
// positive again.
void RenderTexture::CorrectVerticalTexelSize(bool positive)
{
    if (TextureDevice::UsesRenderTargetOrientation())
        return;
    const float texelHeight = GetTexelSizeY();
    if ((positive && texelHeight < 0.0f) || (!positive && texelHeight > 0.0f))
        SetTexelSize(GetTexelSizeX(), -texelHeight);
}

void RenderTexture::SetGlobalProperty(const char* name)
{
    Tintforge::PropertySheet* sheet = Tintforge::GlobalPropertySheet;
    if (sheet == nullptr || name == nullptr)
        return;
    FastPropertyName property;
    property.Init(name);
    sheet->SetTexture(property.index, this);
    if (Tintforge::TexEnv* slot = sheet->FindTexEnv(property.index))
    {
        slot->SetScale(1.0f, 1.0f);
        slot->SetOffset(0.0f, 0.0f);
    }
}

void RenderTexture::UpdateTexelSize()
{
    SetUVScale(1.0f, 1.0f);
    NotifyUVScaleChanged();
    // SetWidth and SetHeight accept 0, which would make the reciprocal infinite; the previous
    // texel size is kept in that case.
    if (m_Width != 0 && m_Height != 0)
        SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));
}

void RenderTexture::ApplySettings()
{
    // Anisotropy is cleared in the stored settings, not just for this call, so it stays 0
    // afterwards.
    if (IsDepthRenderTextureFormat(m_ColorFormat) || m_DepthSampledAsTexture)
        m_TextureSettings.m_Aniso = 0;
    const int colorSpace = GetActiveColorSpaceForDevice();
    m_TextureSettings.Apply(m_TexID, m_Dimension, m_MipMap, colorSpace);
    if (m_DepthSampledAsTexture)
        m_TextureSettings.Apply(m_DepthTexID, m_Dimension, m_MipMap, colorSpace);
    NotifyMipBiasChanged();
}

// Brings every field into a range the rest of the class can use, then lists the object and
// computes its texel size. The order matters: width is corrected before a cube copies it to
// height, and both before the reciprocals are taken.
void RenderTexture::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // What a file holds is corrected with a message; what code set, silently.
    const bool loaded = (mode & kDidLoadFromDisk) != 0;
    // Logs only if the value came from disk and really changes; the assignment happens either way.
    auto correct = [&](int32_t& field, int32_t value, const char* name, const char* rule)
    {
        if (loaded && field != value)
            ErrorStringObject(
                FormatString("RenderTexture '%s': %s %d %s; %d is used", GetName(), name, field, rule, value),
                GetInstanceID());
        field = value;
    };
    correct(m_Width, std::max(m_Width, 1), "width", "is below 1");
    correct(m_Height, std::max(m_Height, 1), "height", "is below 1");
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    // The largest of 1, 2, 4 and 8 that is not above it.
    const int32_t samples = std::clamp(m_AntiAliasing, 1, 8);
    // Rounds down to a supported count: 3 becomes 2, 6 becomes 4, 100 becomes 8, and 0 or a
    // negative number becomes 1.
    correct(m_AntiAliasing,
            samples >= 8   ? 8
            : samples >= 4 ? 4
            : samples >= 2 ? 2
                           : 1,
            "anti-aliasing", "is not 1, 2, 4 or 8");
    if (m_DepthFormat < kRTDepthNone || m_DepthFormat > kRTDepth24)
        correct(m_DepthFormat, kRTDepth24, "depth format", "is not 0, 1 or 2");
    if (IsDepthRenderTextureFormat(m_ColorFormat))
        m_MipMap = false;
    if (m_Dimension == kTexDimCUBE)
        m_Height = m_Width;
    // Repeat wrapping is kept only for power-of-two sizes; 300x256 switches to clamp. Depth
    // formats clamp at any size.
    if ((!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height)) && m_TextureSettings.m_WrapMode == kTextureWrapRepeat)
        m_TextureSettings.m_WrapMode = kTextureWrapClamp;
    if (IsDepthRenderTextureFormat(m_ColorFormat))
        m_TextureSettings.m_WrapMode = kTextureWrapClamp;
    // Without linear filtering support on the device, formats that need it are sampled with point
    // filtering.
    if (NeedsFilterSupportRenderTextureFormat(m_ColorFormat) && !TextureCaps::HasHalfFloatLinearFilter())
        m_TextureSettings.m_FilterMode = kTextureFilterPoint;
    InsertInList();
    UpdateTexelSize();
}

// Pushes the object at the head. Removing it first makes repeated awakening harmless: the object
// moves to the front instead of being linked twice and corrupting the chain.
void RenderTexture::InsertInList()
{
    RemoveFromList();
    m_ListNext = s_ListHead;
    m_ListPrev = nullptr;
    if (s_ListHead != nullptr)
        s_ListHead->m_ListPrev = this;
    s_ListHead = this;
    m_InList = true;
}

void RenderTexture::RemoveFromList()
{
    // The links alone cannot show membership, because a sole entry also has two null links.
    // Without this flag, removing an object that was never listed would take the head branch and
    // set s_ListHead to null, losing every other entry.
    if (!m_InList)
        return;
    if (m_ListPrev != nullptr)
        m_ListPrev->m_ListNext = m_ListNext;
    else
        s_ListHead = m_ListNext;
    if (m_ListNext != nullptr)
        m_ListNext->m_ListPrev = m_ListPrev;
    m_ListPrev = m_ListNext = nullptr;
    m_InList = false;
}

// ---------------------------------------------------------------------------
// Setters

void RenderTexture::SetWidth(int width)
{
    if (IsCreated())
    {
        ErrorString("Resizing of render texture that is loaded not supported!");
        return;
    }
    // No range check here: Create rejects sizes below 1, and AwakeAfterLoad raises them to 1.
    m_Width = width;
    UpdateTexelSize();
}

void RenderTexture::SetHeight(int height)
{
    if (IsCreated())
    {
        ErrorString("Resizing of render texture that is loaded not supported!");
        return;
    }
    m_Height = height;
    UpdateTexelSize();
}

void RenderTexture::SetDepthFormat(int format)
{
    if (IsCreated())
    {
        ErrorString("Setting depth of render texture that is loaded not supported!");
        return;
    }
    m_DepthFormat = format;
}

void RenderTexture::SetColorFormat(int format)
{
    if (IsCreated())
    {
        ErrorString("Changing format of render texture that is loaded not supported!");
        return;
    }
    // The placeholder id is replaced at once, so later size, depth and support checks work with
    // the device's concrete format.
    if (format == kRTFormatDeviceDefault)
        format = TextureDevice::GetDefaultRTFormat();
    m_ColorFormat = format;
    if (IsDepthRenderTextureFormat(format))
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetDimension(int dimension)
{
    // Setting the current value is accepted quietly even while surfaces exist; only a real change
    // is refused.
    if (dimension == m_Dimension)
        return;
    if (IsCreated())
    {
        ErrorString("Setting dimension of already created render texture is not supported!");
        return;
    }
    m_Dimension = dimension;
}

void RenderTexture::SetAntiAliasing(int samples)
{
    if (samples == m_AntiAliasing)
        return;
    if (!IsValidAntiAliasing(samples))
    {
        ErrorString("Invalid antiAliasing value (must be 1, 2, 4 or 8)");
        return;
    }
    if (IsCreated())
    {
        ErrorString("Setting anti-aliasing of already created render texture is not supported!");
        return;
    }
    m_AntiAliasing = samples;
}

void RenderTexture::SetMipMap(bool mipMap)
{
    // The request is reduced to what the device supports before it is compared, so asking for mips
    // where they are unavailable ends as a quiet false. Set the dimension first, because the test
    // depends on it.
    const bool value = mipMap && MipMapsAllowed();
    if (value == m_MipMap)
        return;
    if (IsCreated())
    {
        ErrorString("Setting mipmap mode of render texture that is loaded not supported!");
        return;
    }
    m_MipMap = value;
}

void RenderTexture::SetSRGBReadWrite(bool sRGB)
{
    if (IsCreated())
    {
        ErrorString("Changing srgb mode of render texture that is loaded not supported!");
        return;
    }
    // Reads the current colour format, so call SetColorFormat first; a later format change does
    // not re-evaluate this. Outside linear colour space the result is false, without an error.
    m_SRGB = sRGB && IsActiveColorSpaceLinear() && m_ColorFormat != TextureDevice::GetDefaultHDRRTFormat();
}

// ---------------------------------------------------------------------------
// Binding

RenderTexture* RenderTexture::GetActive()
{
    return TextureDevice::GetActiveRenderTexture(0);
}

void RenderTexture::ApplySRGBWrite(const RenderTexture* rt)
{
    // A null texture stands for the back buffer, which gets sRGB writes whenever the colour space
    // is linear.
    TextureDevice::SetSRGBWrite(IsActiveColorSpaceLinear() && (rt == nullptr || rt->m_SRGB));
}

// Turns a texture into its surfaces, creating them on first use. If rendering to textures is
// disabled or creation fails, the back buffer is bound instead, so the caller still has a valid
// target but should not assume rt became active.
bool RenderTexture::SetActive(RenderTexture* rt, int mipLevel, int cubeFace, int flags)
{
    if (!IsEnabled())
        rt = nullptr;
    if (rt != nullptr && rt->m_ColorHandle == nullptr)
    {
        if (rt->m_DepthHandle == nullptr)
            rt->Create();
        if (rt->m_ColorHandle == nullptr && rt->m_DepthHandle == nullptr)
            rt = nullptr;
    }
    RenderSurfaceBase* color;
    RenderSurfaceBase* depth;
    int mip = 0;
    if (rt != nullptr)
    {
        color = rt->m_ColorHandle;
        depth = rt->m_DepthHandle;
        // A texture without mips has only level 0, so the requested level is ignored.
        mip = rt->m_MipMap ? mipLevel : 0;
    }
    else
    {
        color = TextureDevice::GetBackBufferColorSurface();
        depth = TextureDevice::GetBackBufferDepthSurface();
    }
    RenderTexture* textures[1] = {rt};
    return SetActiveSurfaces(1, &color, depth, textures, mip, cubeFace, flags);
}

// Works on local copies of the arrays, so the fallback can replace entries without touching the
// caller's. The sequence is fixed: read the previous targets, resolve the outgoing textures,
// switch the device, then update the active slots and the viewport.
bool RenderTexture::SetActiveSurfaces(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth,
                                      RenderTexture** textures, int mipLevel, int cubeFace, int flags)
{
    count = std::clamp(count, 1, int(TextureDevice::kMaxActiveRenderTextures));
    RenderSurfaceBase* newColors[TextureDevice::kMaxActiveRenderTextures] = {};
    RenderTexture* newTextures[TextureDevice::kMaxActiveRenderTextures] = {};
    for (int i = 0; i < count; ++i)
    {
        newColors[i] = colors[i];
        newTextures[i] = textures != nullptr ? textures[i] : nullptr;
    }
    if (!IsEnabled())
    {
        for (int i = 0; i < count; ++i)
        {
            newColors[i] = nullptr;
            newTextures[i] = nullptr;
        }
        newColors[0] = TextureDevice::GetBackBufferColorSurface();
        depth = TextureDevice::GetBackBufferDepthSurface();
    }

    RenderSurfaceBase* color0 = newColors[0];
    const bool backBuffer = color0 == nullptr || TextureDevice::IsBackBufferSurface(color0);
    // Size 1x1 leaves a single mip level, so the clamp below forces level 0 for the back buffer.
    const int width = backBuffer ? 1 : TextureDevice::GetSurfaceWidth(color0);
    const int height = backBuffer ? 1 : TextureDevice::GetSurfaceHeight(color0);
    mipLevel = std::clamp(mipLevel, 0, ComputeMipLevelCount(width, height, 1) - 1);

    RenderSurfaceBase* previousColor = TextureDevice::GetActiveRenderColorSurface(0);
    RenderSurfaceBase* previousDepth = TextureDevice::GetActiveRenderDepthSurface();

    // Runs while the slots still hold the outgoing textures. A multisampled texture that leaves
    // the targets is resolved now, or its sampled surface would miss the latest drawing; one that
    // stays bound is resolved only when kRTSetActiveResolveAll asks for it.
    const int activeCount = TextureDevice::GetActiveRenderTextureCount();
    for (int i = 0; i < activeCount && i < TextureDevice::kMaxActiveRenderTextures; ++i)
    {
        RenderTexture* active = TextureDevice::GetActiveRenderTexture(i);
        if (active == nullptr || active->m_AntiAliasing < 2)
            continue;
        const bool staysBound = std::find(newColors, newColors + count, active->m_ColorHandle) != newColors + count;
        if (!staysBound || (flags & kRTSetActiveResolveAll) != 0)
            active->ResolveAntiAliasedSurface();
    }

    // Bits 2 and 3 of the flags move to bits 0 and 1, and kRTSetActiveResolveAll (2) moves to 8.
    // kRTSetActiveKeepViewport is dropped, as it is handled below: flags 3 gives 8.
    const int deviceFlags = ((flags >> 2) & 3) | ((flags << 2) & 8);
    TextureDevice::SetRenderTargets(count, newColors, depth, mipLevel, cubeFace, deviceFlags);
    // The device call above is made even for unchanged surfaces, since mip level or face may
    // differ. The back buffer never leaves here, so its viewport is taken afresh from the window
    // rectangle on each bind.
    if (color0 == previousColor && depth == previousDepth && !backBuffer)
        return false;

    TextureDevice::SetActiveRenderTextures(newTextures, count);
    RenderTexture* rt = newTextures[0];
    const bool invert =
        rt != nullptr && rt->m_InvertProjectionWhenBound && !TextureDevice::UsesRenderTargetOrientation();
    if ((flags & kRTSetActiveKeepViewport) == 0)
    {
        // A texture's viewport covers the chosen mip level: 256x256 at level 2 gives 64x64. The
        // back buffer's comes from the environment, rounded to whole pixels and then flipped to
        // the target's orientation.
        if (rt != nullptr)
            TextureDevice::SetViewport(0, 0, rt->m_Width >> mipLevel, rt->m_Height >> mipLevel);
        else
        {
            const Rectf window = GetRenderTargetEnvironment().GetWindowRect();
            int x, y, w, h;
            TextureDevice::RoundRectToPixels(window.x, window.y, window.width, window.height, x, y, w, h);
            TextureDevice::FlipRectToRenderTarget(x, y, w, h);
            TextureDevice::SetViewport(x, y, w, h);
        }
    }
    TextureDevice::SetInvertProjectionMatrix(invert);
    return true;
}

// The back buffer is bound first, so Release does not find an active texture and log an error.
// Release leaves the list links alone, which makes it valid to read m_ListNext after each call.
void RenderTexture::ReleaseAll()
{
    SetActive(nullptr, 0, -1, 0);
    for (RenderTexture* rt = s_ListHead; rt != nullptr; rt = rt->m_ListNext)
        rt->Release();
}
