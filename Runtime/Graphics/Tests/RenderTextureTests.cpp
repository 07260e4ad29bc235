/*
 * Drives RenderTexture through creation, binding, release, memory accounting and loading, and
 * judges it by what reaches a recording test device and the captured log. The usual path is to set
 * the device capabilities, build a texture with the fixture's helper, clear the log and the
 * recorded calls, act, then compare the last message, the surfaces or the calls. Capabilities,
 * log, call record and active texture are shared state, so the clearing has to come right before
 * the step under test. Size, formats, dimension and sample count must be set before the surfaces
 * exist, because the setters refuse a created texture. Loaded textures take another path: a
 * default object is written to bytes, single fields are patched by offset, and the awake step has
 * to repair them.
 */
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Graphics/RenderTargetEnvironment.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Tests/TextureTestFixture.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"

namespace
{
class RenderTextureTest : public TextureTest
{
protected:
    // Fills in the stored settings and stops there: the surfaces come with Create or with the
    // first SetActive. A test can therefore still change dimension or sample count on the returned
    // texture.
    RenderTexture& MakeRT(int width, int height, int colorFormat = 0, int depthFormat = kRTDepth24)
    {
        RenderTexture& rt = Make<RenderTexture>("rt");
        rt.SetWidth(width);
        rt.SetHeight(height);
        rt.SetColorFormat(colorFormat);
        rt.SetDepthFormat(depthFormat);
        return rt;
    }
};

// The origin is off zero and the size matches no texture in these tests, so a viewport of (5, 6,
// 320, 240) can have come from nowhere but this window.
class Window : public RenderTargetEnvironment
{
public:
    Rectf GetWindowRect() const override { return Rectf(5.0f, 6.0f, 320.0f, 240.0f); }
};
} // namespace

// A row starts from capabilities that allow nearly everything and takes away or grants what its
// refusal depends on, so the message names the check that stopped Create. The 3000x2048 row is
// refused at a limit of 1024, whereas a power-of-two size above the limit is halved instead. The
// depth cube row is refused although cube targets are switched on, which puts the blame on its
// colour format 1.
TEST_F(RenderTextureTest, CreateRefusalsAndTheirMessages)
{
    struct Case
    {
        const char* what;
        int width, height, dimension, colorFormat;
        // Applied on top of the common capabilities. Null means that the common ones already lead
        // to the refusal, as with a zero width.
        void (*setUp)(GraphicsCaps&, TextureCapsExtra&);
        // Compared as the whole text, so rewording a message in RenderTexture means changing it
        // here too.
        const char* message;
    } cases[] = {
        {"zero width", 0, 16, 2, 0, nullptr, "RenderTexture.Create failed: width & height must be larger than 0"},
        {"non-square cube", 64, 32, 4, 0, nullptr,
         "RenderTexture.Create failed: cube maps must be power of two and width must match height"},
        {"3000x2048 over the limit", 3000, 2048, 2, 0,
         [](GraphicsCaps& c, TextureCapsExtra&) { c.maxRenderTextureSize = 1024; },
         "RenderTexture.Create failed: requested size is too large."},
        {"limit of 2", 8, 8, 2, 0, [](GraphicsCaps& c, TextureCapsExtra&) { c.maxRenderTextureSize = 2; },
         "RenderTexture.Create failed: maxRenderTextureSize is too small"},
        {"unsupported format", 16, 16, 2, 11,
         [](GraphicsCaps& c, TextureCapsExtra&) { c.supportsRTFormat[11] = false; },
         "RenderTexture.Create failed: format unsupported."},
        {"300x200 without NPOT targets", 300, 200, 2, 0,
         [](GraphicsCaps& c, TextureCapsExtra&) { c.npotRTSupport = 0; },
         "RenderTexture.Create failed: non-power-of-two sizes not supported."},
        {"cube without cube targets", 16, 16, 4, 0, nullptr, "RenderTexture.Create failed: cubemap not supported."},
        {"depth cube", 16, 16, 4, 1, [](GraphicsCaps& c, TextureCapsExtra&) { c.hasRenderToCubemap = true; },
         "RenderTexture.Create failed: cubemap not supported."},
        {"volume without volume targets", 16, 16, 3, 0,
         [](GraphicsCaps&, TextureCapsExtra& e) { e.has3DTexture = true; },
         "RenderTexture.Create failed: volume texture not supported."},
    };
    for (const Case& c : cases)
    {
        // The common capabilities are written again for every row, because the row before may have
        // lowered the size limit or turned a format off and the caps outlive it.
        Caps().maxRenderTextureSize = 4096;
        Caps().npotRTSupport = 2;
        Caps().hasRenderToCubemap = false;
        for (bool& supported : Caps().supportsRTFormat)
            supported = true;
        // Has to run before the row's setUp, or it would wipe the has3DTexture flag that the
        // volume row sets.
        ResetTextureCapsExtra();
        if (c.setUp != nullptr)
            c.setUp(Caps(), CapsExtra());
        RenderTexture& rt = MakeRT(c.width, c.height, c.colorFormat);
        rt.SetDimension(c.dimension);
        // Cleared after the setters have run, so the last message can come from Create alone.
        Log().Clear();
        TextureTestDevice::ClearCalls();
        EXPECT_FALSE(rt.Create()) << c.what;
        EXPECT_EQ(Log().Last(), c.message) << c.what;
        EXPECT_FALSE(rt.IsCreated()) << c.what;
        // A refusal must come before the first colour surface is made; otherwise a failed Create
        // would leave a surface behind.
        EXPECT_EQ(TextureTestDevice::CountCalls("CreateRenderColorSurface"), 0) << c.what;
    }
}

// With a limit of 1024 the size goes 4096, 2048, 1024 on both axes. The stored width and height
// take the reduced value, and the texel size has to follow it: 1/1024 and not 1/4096.
TEST_F(RenderTextureTest, TooLargePowerOfTwoSizesAreHalvedSilently)
{
    Caps().maxRenderTextureSize = 1024;
    RenderTexture& rt = MakeRT(4096, 4096);
    ASSERT_TRUE(rt.Create());
    EXPECT_TRUE(Log().Empty()) << Log().Last();
    EXPECT_EQ(rt.GetWidth(), 1024);
    EXPECT_EQ(rt.GetHeight(), 1024);
    EXPECT_FLOAT_EQ(rt.GetTexelSizeX(), 1.0f / 1024.0f);
}

// Halving alone cannot succeed when the device turns down every size, so Create must give up and
// return false instead of shrinking without end. It reports this with the same message as a size
// that is too large.
TEST_F(RenderTextureTest, CreateEndsWhenTheDeviceRefusesEverySize)
{
    TextureTestDevice::SetRefuseAllRenderTextureSizes(true);
    RenderTexture& rt = MakeRT(256, 256);
    EXPECT_FALSE(rt.Create());
    EXPECT_EQ(Log().Last(), "RenderTexture.Create failed: requested size is too large.");
    EXPECT_FALSE(rt.IsCreated());
}

// Shows which surface carries the texture for the different ways of rendering to it. With
// multisampling resolved by hand, the colour surface has no texture id and a separate resolve
// surface carries it ("0t0"). When the device resolves by itself, the colour surface carries the
// id and there is no resolve surface ("t-0"). With a native depth texture, the depth surface
// carries the texture's own id and colour has none ("0-t").
TEST_F(RenderTextureTest, SurfacesCarryTheRightTextureIdsAndFlags)
{
    struct Case
    {
        const char* what;
        int colorFormat, depthFormat, antiAliasing;
        // Device capabilities, not requests. The row resolved by hand has depthSampling on and
        // still expects '0' for depth, so a multisampled depth surface is not offered for
        // sampling.
        bool nativeDepth, multisample, autoResolve, depthSampling;
        // Expected: which id the colour, resolve and depth surfaces carry
        // ('t' the texture's, 'd' the depth texture id, '0' none, '-' no surface).
        const char* ids;
        // Bit 64 is expected on the depth surface when no depth buffer is asked for, and on the
        // colour surface when the texture itself is the depth.
        uint32_t colorFlags, depthFlags;
    } cases[] = {
        {"plain", 0, kRTDepth24, 1, false, false, false, false, "t-0", 128, 0},
        {"depth sampled", 0, kRTDepth24, 1, false, false, false, true, "t-d", 128, 0},
        {"no depth buffer", 0, kRTDepthNone, 1, false, false, false, false, "t-0", 128, 64},
        {"multisampled, resolved by hand", 0, kRTDepth24, 4, false, true, false, true, "0t0", 128, 0},
        {"multisampled, resolved itself", 0, kRTDepth24, 4, false, true, true, false, "t-0", 128, 0},
        {"native depth texture", 1, kRTDepth24, 1, true, false, false, false, "0-t", 128 | 64, 0},
        {"shadow map without native maps", 3, kRTDepth24, 1, false, false, false, false, "t-0", 128, 8},
    };
    for (const Case& c : cases)
    {
        // The rows that sample depth need the native depth capability as well as stencil in depth
        // textures, hence the "or" here and the second flag below.
        Caps().hasNativeDepthTexture = c.nativeDepth || c.depthSampling;
        Caps().hasStencilInDepthTexture = c.depthSampling;
        Caps().hasMultiSample = c.multisample;
        Caps().gles.hasMultisampledRenderToTexture = c.autoResolve;
        RenderTexture& rt = MakeRT(64, 64, c.colorFormat, c.depthFormat);
        rt.SetAntiAliasing(c.antiAliasing);
        ASSERT_TRUE(rt.Create()) << c.what << ": " << Log().Last();
        // Turns a surface into one letter so that three surfaces compare as a short string. Null
        // is handled before Describe is called, and id 0 is tested before the two texture ids, so
        // a texture whose depth id is 0 cannot turn a plain surface into 'd'. An id that belongs
        // to neither comes out as '?', which no row expects.
        auto id = [&](const RenderSurfaceBase* surface)
        {
            if (surface == nullptr)
                return '-';
            const int texture = TextureTestDevice::Describe(surface).textureID;
            return texture == 0                             ? '0'
                   : texture == int(rt.GetTextureID())      ? 't'
                   : texture == int(rt.GetDepthTextureID()) ? 'd'
                                                            : '?';
        };
        // The order colour, resolve, depth must match the order of the letters in the table.
        const std::string ids = {id(rt.GetColorSurface()), id(rt.GetResolvedColorSurface()), id(rt.GetDepthSurface())};
        EXPECT_EQ(ids, c.ids) << c.what;
        EXPECT_EQ(TextureTestDevice::Describe(rt.GetColorSurface()).flags, c.colorFlags) << c.what;
        EXPECT_EQ(TextureTestDevice::Describe(rt.GetDepthSurface()).flags, c.depthFlags) << c.what;
        // The sample count is checked on the colour surface even where the device resolves by
        // itself: that row still expects 4.
        EXPECT_EQ(TextureTestDevice::Describe(rt.GetColorSurface()).samples, c.multisample ? c.antiAliasing : 1)
            << c.what;
        // Holds only when the depth surface has a depth texture id of its own. In the native depth
        // row it carries the texture's id ('t'), and the answer must be false.
        EXPECT_EQ(rt.IsDepthSampledAsTexture(), c.ids[2] == 'd') << c.what;
    }
}

// A depth texture without a depth buffer is not refused. Create succeeds, raises the depth format
// to 16 bits and logs that it did so; the stored format changes too, so later reads see the real
// one.
TEST_F(RenderTextureTest, NativeDepthTextureWithoutDepthBufferGetsSixteenBits)
{
    Caps().hasNativeDepthTexture = true;
    RenderTexture& rt = MakeRT(32, 32, kRTFormatDepthTexture, kRTDepthNone);
    ASSERT_TRUE(rt.Create());
    EXPECT_EQ(Log().Last(), "RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. "
                            "Changing to a 16 bit depth buffer.");
    EXPECT_EQ(rt.GetDepthFormat(), kRTDepth16);
}

TEST_F(RenderTextureTest, MemoryCounterFollowsCreateAndRelease)
{
    // The counter is a running total, so the test compares differences from this starting value
    // and not absolute amounts.
    const int64_t before = TextureTestDevice::GetRenderTextureMemory();
    RenderTexture& rt = MakeRT(64, 32, 2, kRTDepth16);
    rt.SetAntiAliasing(2);
    ASSERT_TRUE(rt.Create());
    // (8 colour + 2 depth bytes) per pixel, two samples.
    EXPECT_EQ(TextureTestDevice::GetRenderTextureMemory() - before, 2 * 64 * 32 * (8 + 2));
    // Two samples of 64 x 32 pixels at 10 bytes make 40960 bytes, and Release must take off
    // exactly what Create added. The two destroyed surfaces are colour and depth.
    rt.Release();
    EXPECT_EQ(TextureTestDevice::GetRenderTextureMemory(), before);
    EXPECT_EQ(TextureTestDevice::CountCalls("DestroyRenderSurface"), 2);
}

// Computes sizes from plain numbers without creating a texture. Colour format 0 costs 4 bytes a
// pixel and the 24 bit depth another 4, giving 16 * 16 * 8; a cube counts six faces and a volume
// its depth in slices. A mip chain multiplies by 4/3 in integers: 1024 * 4 / 3 = 1365.
TEST_F(RenderTextureTest, MemorySizeTable)
{
    struct Case
    {
        int width, height, depth, color, depthFormat, dimension;
        // The first is what the caller asks for, the other two are what the device offers. Mips
        // asked for on a device without mipmapped targets add nothing, so that row stays at 1024
        // bytes.
        bool mips, rtMips, nativeDepth;
        // Format 1 with a 16 bit depth costs 2 bytes a pixel with native depth textures, since the
        // depth is then the texture, and 4 + 2 bytes without them.
        int expected;
    } cases[] = {
        {16, 16, 1, 0, kRTDepth24, 2, false, false, false, 16 * 16 * 8},
        {16, 16, 1, 16, kRTDepthNone, 2, false, false, false, 16 * 16},
        {16, 16, 1, 0, kRTDepthNone, 4, false, false, false, 16 * 16 * 4 * 6},
        {16, 16, 8, 0, kRTDepthNone, 3, false, false, false, 16 * 16 * 4 * 8},
        {16, 16, 1, 0, kRTDepthNone, 2, true, true, false, 16 * 16 * 4 * 4 / 3},
        {16, 16, 1, 0, kRTDepthNone, 2, true, false, false, 16 * 16 * 4},
        {16, 16, 1, 1, kRTDepth16, 2, false, false, true, 16 * 16 * 2},
        {16, 16, 1, 1, kRTDepth16, 2, false, false, false, 16 * 16 * 6},
    };
    for (const Case& c : cases)
    {
        Caps().gles.hasMipMappedRenderTextures = c.rtMips;
        Caps().hasNativeDepthTexture = c.nativeDepth;
        EXPECT_EQ(GetRenderTextureMemorySize(c.width, c.height, c.depth, c.color, c.depthFormat, c.dimension, c.mips),
                  c.expected)
            << "format " << c.color << " dimension " << c.dimension;
    }
}

// Once the surfaces exist, a changed setting would no longer describe them, so the setters log and
// leave the value alone. The same texture runs through the whole table, and its settings are
// compared at the end.
TEST_F(RenderTextureTest, SettersRefuseCreatedTextures)
{
    RenderTexture& rt = MakeRT(32, 32);
    ASSERT_TRUE(rt.Create());
    struct Case
    {
        // A lambda without captures, which converts to a plain function pointer. The value it sets
        // must differ from the current one, because an unchanged value is accepted without a
        // message.
        void (*set)(RenderTexture&);
        const char* message;
    } cases[] = {
        {[](RenderTexture& t) { t.SetWidth(8); }, "Resizing of render texture that is loaded not supported!"},
        {[](RenderTexture& t) { t.SetHeight(8); }, "Resizing of render texture that is loaded not supported!"},
        {[](RenderTexture& t) { t.SetDepthFormat(0); },
         "Setting depth of render texture that is loaded not supported!"},
        {[](RenderTexture& t) { t.SetColorFormat(2); },
         "Changing format of render texture that is loaded not supported!"},
        {[](RenderTexture& t) { t.SetDimension(4); },
         "Setting dimension of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetAntiAliasing(2); },
         "Setting anti-aliasing of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetSRGBReadWrite(true); },
         "Changing srgb mode of render texture that is loaded not supported!"},
    };
    for (const Case& c : cases)
    {
        Log().Clear();
        c.set(rt);
        EXPECT_EQ(Log().Last(), c.message);
    }
    // The messages alone do not prove a refusal: a setter could log and still store the value.
    // These are the settings from before the table.
    EXPECT_EQ(rt.GetWidth(), 32);
    EXPECT_EQ(rt.GetHeight(), 32);
    EXPECT_EQ(rt.GetDepthFormat(), kRTDepth24);
    EXPECT_EQ(rt.GetColorFormat(), 0);
    EXPECT_EQ(rt.GetDimension(), 2);
    EXPECT_EQ(rt.GetAntiAliasing(), 1);

    // Unchanged values pass quietly; a bad sample count is refused even before creation.
    Log().Clear();
    rt.SetAntiAliasing(1);
    rt.SetDimension(2);
    EXPECT_TRUE(Log().Empty()) << Log().Last();
    RenderTexture& fresh = MakeRT(16, 16);
    // The texture is not created yet, so this refusal comes from the value itself and not from the
    // state. The old count of 1 stays.
    fresh.SetAntiAliasing(3);
    EXPECT_EQ(Log().Last(), "Invalid antiAliasing value (must be 1, 2, 4 or 8)");
    EXPECT_EQ(fresh.GetAntiAliasing(), 1);
}

// SetActive reports whether the binding changed. The first call creates the surfaces and sets the
// viewport to the full 64 x 32; the repeat returns false and must not touch the viewport.
TEST_F(RenderTextureTest, BindingTheSameTextureTwiceChangesNothing)
{
    RenderTexture& rt = MakeRT(64, 32);
    TextureTestDevice::ClearCalls();
    EXPECT_TRUE(RenderTexture::SetActive(&rt));
    EXPECT_TRUE(rt.IsCreated()) << "binding creates the surfaces";
    EXPECT_EQ(RenderTexture::GetActive(), &rt);
    // Comparing the full list of calls also catches a viewport that is set twice.
    EXPECT_EQ(TextureTestDevice::Calls("SetViewport"), (std::vector<std::string>{"SetViewport((0, 0, 64, 32))"}));
    TextureTestDevice::ClearCalls();
    EXPECT_FALSE(RenderTexture::SetActive(&rt));
    EXPECT_EQ(TextureTestDevice::CountCalls("SetViewport"), 0);
}

TEST_F(RenderTextureTest, BackBufferGetsTheWindowViewportAndNoInversion)
{
    Window window;
    // The environment supplies the window rectangle from which the back buffer takes its viewport.
    SetRenderTargetEnvironment(&window);
    RenderTexture& rt = MakeRT(64, 32);
    // A texture is bound first so that the switch to null is a real change; its own viewport call
    // is cleared away before the switch.
    ASSERT_TRUE(RenderTexture::SetActive(&rt));
    TextureTestDevice::ClearCalls();
    EXPECT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(TextureTestDevice::Calls("SetViewport"), (std::vector<std::string>{"SetViewport((5, 6, 320, 240))"}));
    // The window is a local object, so the global pointer to it is taken back before it goes out
    // of scope.
    SetRenderTargetEnvironment(nullptr);
}

// The bind itself still goes through and returns true; the flag holds back nothing but the
// viewport call.
TEST_F(RenderTextureTest, KeepViewportFlagLeavesTheViewportAlone)
{
    RenderTexture& rt = MakeRT(64, 32);
    TextureTestDevice::ClearCalls();
    EXPECT_TRUE(RenderTexture::SetActive(&rt, 0, -1, kRTSetActiveKeepViewport));
    EXPECT_EQ(TextureTestDevice::CountCalls("SetViewport"), 0);
}

// Samples are resolved when the texture stops being the target, not while it is bound. The calls
// are therefore cleared between the two binds, and the one resolve counted belongs to the switch
// to the other texture.
TEST_F(RenderTextureTest, LeavingAMultisampledTextureResolvesIt)
{
    Caps().hasMultiSample = true;
    RenderTexture& msaa = MakeRT(32, 32);
    msaa.SetAntiAliasing(4);
    RenderTexture& other = MakeRT(32, 32);
    ASSERT_TRUE(RenderTexture::SetActive(&msaa));
    TextureTestDevice::ClearCalls();
    RenderTexture::SetActive(&other);
    EXPECT_EQ(TextureTestDevice::CountCalls("ResolveColorSurface"), 1);
}

// Releasing a bound texture is allowed but reported. The binding has to go back to null, or the
// active target would have no surfaces. The object and its settings survive, so Create works on it
// afterwards.
TEST_F(RenderTextureTest, ReleasingTheActiveTextureLogsAndUnbindsIt)
{
    RenderTexture& rt = MakeRT(16, 16);
    ASSERT_TRUE(RenderTexture::SetActive(&rt));
    Log().Clear();
    rt.Release();
    EXPECT_EQ(Log().Last(), "Releasing render texture that is set to be RenderTexture.active!");
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_FALSE(rt.IsCreated());
    // It can be created again.
    EXPECT_TRUE(rt.Create());
}

// Destroying the object without a release first must also clear the binding, or GetActive would
// return a pointer to a dead object.
TEST_F(RenderTextureTest, DestroyedBoundTextureIsNotLeftWithTheDevice)
{
    RenderTexture& rt = MakeRT(16, 16);
    ASSERT_TRUE(RenderTexture::SetActive(&rt));
    Destroy(rt);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
}

// One texture is created by Create and the other by being bound, and both must be released.
// Binding the back buffer first is what keeps the log empty: releasing a texture while it is still
// active would log a message.
TEST_F(RenderTextureTest, ReleaseAllBindsTheBackBufferAndReleasesEveryTexture)
{
    RenderTexture& a = MakeRT(16, 16);
    RenderTexture& b = MakeRT(32, 32);
    ASSERT_TRUE(a.Create());
    ASSERT_TRUE(RenderTexture::SetActive(&b));
    Log().Clear();
    RenderTexture::ReleaseAll();
    EXPECT_FALSE(a.IsCreated());
    EXPECT_FALSE(b.IsCreated());
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_TRUE(Log().Empty()) << Log().Last();
}

// Stored values as a loader reads them, then awake makes them usable.
TEST_F(RenderTextureTest, AwakeMakesStoredSettingsUsable)
{
    // Stream offsets of an unnamed render texture.
    enum : size_t
    {
        // The empty name takes the first four bytes, so the fields begin at 4. The offsets follow
        // the serialized layout: adding or moving a field of RenderTexture means adjusting them,
        // since the patching below writes without any check.
        kWidth = 4,
        kHeight = 8,
        kAntiAliasing = 12,
        kColorFormat = 20,
        kMipMap = 24,
        kFilter = 28,
        kWrap = 40
    };
    // The first columns are the stored values, the expected ones what awake must make of them. A
    // size of 0 x -5 becomes 1 x 1, a sample count of 0 becomes 1 and 16 becomes 8. A cube stored
    // as 64 x 32 becomes square, 64 x 64. The 100 x 64 texture has its wrap mode changed from 0 to
    // 1. Format 1 loses its mips and has filter 0 and wrap 1 forced on it, while format 0 keeps
    // them.
    struct Case
    {
        int width, height, antiAliasing, colorFormat, wrapMode;
        bool mipMap, cube;
        int expectedWidth, expectedHeight, expectedAA, expectedWrap, expectedFilter;
        bool expectedMip;
    } cases[] = {
        {0, -5, 0, 0, 0, false, false, 1, 1, 1, 0, 1, false},
        {64, 64, 16, 0, 0, false, false, 64, 64, 8, 0, 1, false},
        {100, 64, 1, 0, 0, false, false, 100, 64, 1, 1, 1, false},
        {64, 32, 1, 0, 0, false, true, 64, 64, 1, 0, 1, false},
        {64, 64, 1, 1, 0, true, false, 64, 64, 1, 1, 0, false},
        {64, 64, 1, 0, 0, true, false, 64, 64, 1, 0, 1, true},
    };
    for (const Case& c : cases)
    {
        // Writing a default object first gives a complete stream in the right layout, so a row
        // patches just the fields it cares about.
        std::vector<uint8_t> bytes;
        WriteObjectToVector(Make<RenderTexture>(), bytes);
        auto put = [&](size_t offset, int32_t value) { std::memcpy(&bytes[offset], &value, 4); };
        put(kWidth, c.width);
        put(kHeight, c.height);
        put(kAntiAliasing, c.antiAliasing);
        put(kColorFormat, c.colorFormat);
        // Filter mode 1 is stored in every row, so the 0 expected for format 1 can only be the
        // work of awake.
        put(kFilter, 1);
        put(kWrap, c.wrapMode);
        // The mip flag is patched as a single byte, unlike the four-byte fields above it.
        bytes[kMipMap] = c.mipMap ? 1 : 0;
        RenderTexture& rt = Make<RenderTexture>();
        // The dimension is not among the patched fields. It is set on the object before the read
        // and has to be there by the time awake squares the size.
        if (c.cube)
            rt.SetDimension(4);
        ASSERT_TRUE(ReadObjectFromVector(rt, bytes));
        rt.AwakeAfterLoad(kDidLoadFromDisk);
        EXPECT_EQ(rt.GetWidth(), c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(rt.GetHeight(), c.expectedHeight) << c.width << "x" << c.height;
        EXPECT_EQ(rt.GetAntiAliasing(), c.expectedAA) << c.antiAliasing;
        EXPECT_EQ(rt.GetWrapMode(), c.expectedWrap) << c.width << "x" << c.height;
        EXPECT_EQ(rt.GetFilterMode(), c.expectedFilter) << "format " << c.colorFormat;
        EXPECT_EQ(rt.HasMipMap(), c.expectedMip) << "format " << c.colorFormat;
        EXPECT_EQ(RenderTexture::GetFirstInList(), &rt) << "awake puts the texture at the head of the list";
    }
}

// Surfaces a file asks for that no device makes are corrected with a message
// naming the texture; the same values set from code are corrected silently.
TEST_F(RenderTextureTest, LoadedSurfacesNoDeviceMakesAreCorrectedByName)
{
    enum : size_t
    {
        kWidth = 4,
        kAntiAliasing = 12,
        kDepthFormat = 16,
    };
    // An unsupported sample count falls to the next lower one: 3 gives 2, 6 gives 4, 100 gives 8.
    // A depth format out of range becomes 2 whether it is too high (7) or negative (-1).
    const struct
    {
        size_t offset;
        int32_t stored;
        const char* message;
    } cases[] = {
        {kWidth, 0, "RenderTexture 'Target': width 0 is below 1; 1 is used"},
        {kAntiAliasing, 3, "RenderTexture 'Target': anti-aliasing 3 is not 1, 2, 4 or 8; 2 is used"},
        {kAntiAliasing, 6, "RenderTexture 'Target': anti-aliasing 6 is not 1, 2, 4 or 8; 4 is used"},
        {kAntiAliasing, 100, "RenderTexture 'Target': anti-aliasing 100 is not 1, 2, 4 or 8; 8 is used"},
        {kDepthFormat, 7, "RenderTexture 'Target': depth format 7 is not 0, 1 or 2; 2 is used"},
        {kDepthFormat, -1, "RenderTexture 'Target': depth format -1 is not 0, 1 or 2; 2 is used"},
    };
    for (const auto& c : cases)
    {
        RenderTexture& original = Make<RenderTexture>();
        original.SetName("Target");
        std::vector<uint8_t> bytes;
        WriteObjectToVector(original, bytes);
        // The name "Target" takes six bytes padded to eight more than an empty one.
        std::memcpy(&bytes[c.offset + 8], &c.stored, 4);
        // A second object reads the bytes, so the name in the message must come from the stream
        // and not from the object it was first given to.
        RenderTexture& rt = Make<RenderTexture>();
        ASSERT_TRUE(ReadObjectFromVector(rt, bytes));
        PreLogCapture log;
        rt.AwakeAfterLoad(kDidLoadFromDisk);
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
        // Exactly one message: correcting one field must not set off complaints about others.
        EXPECT_EQ(1u, log.Count()) << c.message;

        // The bytes are read again because the first awake has already corrected the object.
        // Without this the second awake would find nothing wrong and its silence would prove
        // nothing.
        ASSERT_TRUE(ReadObjectFromVector(rt, bytes));
        log.Clear();
        rt.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        EXPECT_EQ(0u, log.Count()) << c.message << " (from code)";
    }
}

// Eight samples of the largest surface no longer overflow the memory count.
TEST_F(RenderTextureTest, RuntimeMemoryOfAHugeMultisampledTextureSaturates)
{
    // 65536 x 65536 is 2^32 pixels, which already overflows 32 bits. At 8 bytes a pixel and 8
    // samples the total is 2^38 bytes, so the result has to stop at INT32_MAX and not wrap to a
    // small or negative number. The texture is never created; the size is worked out from its
    // settings.
    RenderTexture& rt = MakeRT(65536, 65536);
    rt.SetAntiAliasing(8);
    EXPECT_EQ(INT32_MAX, rt.GetRuntimeMemoryBytes());
}
