/*
 * Checks the pool that lends out temporary render textures: which requests it accepts, when it
 * reuses a released texture, and when it destroys one. A texture moves from Get to Release onto a
 * free list, from where a matching Get takes it again or a collection destroys it. The fixture
 * starts the pool before a test and cleans it up afterwards, and the tests follow textures through
 * the in-use, free and created counts. Destroyed textures are looked up by instance id, since
 * their pointers may no longer be used.
 */
#include <string>

#include "Runtime/Graphics/RenderTargetEnvironment.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTextures.h"
#include "Runtime/Graphics/Tests/TextureTestFixture.h"

namespace
{
// Replaces the default environment with one that reports a current camera, which relative sizes
// are derived from.
class Camera1024x768 : public RenderTargetEnvironment
{
public:
    bool GetCurrentCameraPixelRect(Rectf& rect) const override
    {
        rect = Rectf(0.0f, 0.0f, 1024.0f, 768.0f);
        return true;
    }
};

class TemporaryRenderTexturesTest : public TextureTest
{
protected:
    // The base fixture is set up before the pool is started, and the pointer is fetched after
    // that, because it is valid only between init and cleanup.
    void SetUp() override
    {
        TextureTest::SetUp();
        InitTemporaryRenderTextures();
        m_Pool = GetTemporaryRenderTextures();
    }
    // Runs in the reverse order: the pool destroys its textures while the base fixture is still
    // up. Clearing the environment here keeps a test's local camera from being seen by the next
    // test.
    void TearDown() override
    {
        CleanupTemporaryRenderTextures();
        SetRenderTargetEnvironment(nullptr);
        TextureTest::TearDown();
    }
    TemporaryRenderTextures& Pool() { return *m_Pool; }
    static bool Alive(int instanceID) { return FindObjectByInstanceID(instanceID) != nullptr; }

private:
    TemporaryRenderTextures* m_Pool = nullptr;
};
} // namespace

// A negative size divides the camera's: -2 gives 1024 / 2 = 512 and 768 / 2 = 384, and a height of
// -3 gives 256. Positive sizes such as 64 x 32 are taken as they are.
TEST_F(TemporaryRenderTexturesTest, SizesComeFromTheCurrentCameraWhenNotGiven)
{
    Camera1024x768 camera;
    SetRenderTargetEnvironment(&camera);
    struct Case
    {
        int width, height, expectedWidth, expectedHeight;
    } cases[] = {{-2, -2, 512, 384}, {0, 100, 1024, 768}, {-4, 0, 256, 768}, {-1, -3, 1024, 256}, {64, 32, 64, 32}};
    for (const Case& c : cases)
    {
        RenderTexture* rt = Pool().Get(c.width, c.height, kRTDepth24, 0);
        ASSERT_NE(rt, nullptr) << c.width << "x" << c.height;
        EXPECT_EQ(rt->GetWidth(), c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(rt->GetHeight(), c.expectedHeight) << c.width << "x" << c.height;
    }
}

// Get answers null without logging, so callers have to test the result. A derived size needs a
// camera, and none is set here; a cube needs an explicit, square, power-of-two size, which rules
// out 48; three samples are not a valid count.
TEST_F(TemporaryRenderTexturesTest, ImpossibleRequestsGiveNullQuietly)
{
    struct Case
    {
        const char* what;
        int width, height, flags, antiAliasing;
    } cases[] = {
        {"derived size without a camera", -1, -1, 0, 1},
        {"derived cube size", 0, 0, kTempRTCube, 1},
        {"non-square cube", 64, 32, kTempRTCube, 1},
        {"cube of 48", 48, 48, kTempRTCube, 1},
        {"three samples", 64, 64, 0, 3},
    };
    for (const Case& c : cases)
    {
        Log().Clear();
        EXPECT_EQ(Pool().Get(c.width, c.height, kRTDepth24, 0, c.flags, 0, c.antiAliasing), nullptr) << c.what;
        EXPECT_TRUE(Log().Empty()) << c.what << ": " << Log().Last();
    }
    // Nothing may be created on the way to a refusal.
    EXPECT_EQ(Pool().GetCreatedCount(), 0);
}

// A released texture is reused only for a request that matches it, here in size and depth format.
// The names count creations, so two requests at the same time give buffers 1 and 2.
TEST_F(TemporaryRenderTexturesTest, ReleasedTexturesAreHandedOutAgain)
{
    RenderTexture* first = Pool().Get(64, 64, kRTDepth24, 0);
    RenderTexture* second = Pool().Get(64, 64, kRTDepth24, 0);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    EXPECT_NE(first, second);
    EXPECT_STREQ(first->GetName(), "TempBuffer 1");
    EXPECT_STREQ(second->GetName(), "TempBuffer 2");
    EXPECT_EQ(first->GetHideFlags(), kDontSave);

    // The borrower changes the sampler settings, which the next borrower must not inherit.
    first->GetWritableSettings().m_FilterMode = kTextureFilterPoint;
    first->GetWritableSettings().m_WrapMode = kTextureWrapRepeat;
    Pool().Release(first);
    EXPECT_EQ(Pool().Get(32, 64, kRTDepth24, 0) == first, false) << "another size reused the texture";
    EXPECT_EQ(Pool().Get(64, 64, kRTDepth16, 0) == first, false) << "another depth format reused the texture";
    RenderTexture* again = Pool().Get(64, 64, kRTDepth24, 0);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->GetFilterMode(), kTextureFilterBilinear) << "sampler settings not reset on reuse";
    EXPECT_EQ(again->GetWrapMode(), kTextureWrapClamp);
    // First, second, the 32 x 64 one and the 16 bit one; the last request was served from the free
    // list and creates nothing.
    EXPECT_EQ(Pool().GetCreatedCount(), 4);
}

// The free list works as a queue: b is released before a and comes back before a, whatever the
// order of creation.
TEST_F(TemporaryRenderTexturesTest, TheOldestReleaseIsHandedOutFirst)
{
    RenderTexture* a = Pool().Get(16, 16, kRTDepthNone, 0);
    RenderTexture* b = Pool().Get(16, 16, kRTDepthNone, 0);
    Pool().Release(b);
    Pool().Release(a);
    EXPECT_EQ(Pool().Get(16, 16, kRTDepthNone, 0), b);
    EXPECT_EQ(Pool().Get(16, 16, kRTDepthNone, 0), a);
}

// With the discard flag a reused texture keeps its surfaces but gives up their contents, one call
// for each of the two surfaces. Callers must not expect the old picture.
TEST_F(TemporaryRenderTexturesTest, ReuseWithDiscardThrowsTheContentsAway)
{
    RenderTexture* rt = Pool().Get(16, 16, kRTDepth24, 0);
    ASSERT_TRUE(rt->Create());
    Pool().Release(rt);
    TextureTestDevice::ClearCalls();
    ASSERT_EQ(Pool().Get(16, 16, kRTDepth24, 0, kTempRTDiscardOnReuse), rt);
    EXPECT_TRUE(rt->GetDiscardOnReuse());
    EXPECT_EQ(TextureTestDevice::CountCalls("DiscardContents"), 2) << "colour and depth";
}

TEST_F(TemporaryRenderTexturesTest, IdleTexturesGoOnTheSixteenthCollection)
{
    RenderTexture* rt = Pool().Get(16, 16, kRTDepth24, 0);
    // Taken while the texture is alive; afterwards the pointer may be dangling.
    const int id = rt->GetInstanceID();
    Pool().Release(rt);
    // With a limit of 15 a free texture survives fifteen collections and goes on the next one, so
    // the limit itself still counts as young enough.
    for (int i = 0; i < 15; ++i)
        Pool().GarbageCollect(15);
    EXPECT_TRUE(Alive(id)) << "destroyed by the 15th collection";
    Pool().GarbageCollect(15);
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(Pool().GetFreeCount(), 0u);
}

// A limit of 0 leaves a free texture no grace at all, but a texture in use is never collected,
// whatever the limit.
TEST_F(TemporaryRenderTexturesTest, CollectionAfterALevelLoadDestroysEveryFreeTexture)
{
    RenderTexture* free = Pool().Get(16, 16, kRTDepth24, 0);
    RenderTexture* used = Pool().Get(16, 16, kRTDepth24, 0);
    const int freeID = free->GetInstanceID();
    Pool().Release(free);
    Pool().GarbageCollect(0);
    EXPECT_FALSE(Alive(freeID));
    EXPECT_TRUE(Alive(used->GetInstanceID()));
}

// Release accepts only textures that are currently lent out. A second release fails the same test
// as a foreign texture. If it were accepted, the free list would hold the texture twice and two
// callers could be given the same one.
TEST_F(TemporaryRenderTexturesTest, ForeignTexturesAreRefused)
{
    RenderTexture& foreign = Make<RenderTexture>();
    Log().Clear();
    Pool().Release(&foreign);
    EXPECT_EQ(Log().Last(), "Attempting to release RenderTexture that were not gotten as a temp buffer");
    EXPECT_EQ(Pool().GetFreeCount(), 0u);
    RenderTexture* rt = Pool().Get(16, 16, kRTDepth24, 0);
    Pool().Release(rt);
    Log().Clear();
    Pool().Release(rt);
    EXPECT_EQ(Log().Last(), "Attempting to release RenderTexture that were not gotten as a temp buffer")
        << "a second release of the same texture";
    EXPECT_EQ(Pool().GetFreeCount(), 1u);
}

// The pool must notice that a free texture was deleted behind its back and drop the entry, not
// hand out the dead pointer. The name with number 2 shows that a new texture was made.
TEST_F(TemporaryRenderTexturesTest, TexturesDestroyedElsewhereLeaveThePool)
{
    RenderTexture* rt = Pool().Get(16, 16, kRTDepth24, 0);
    Pool().Release(rt);
    DeleteObjectNow(rt);
    RenderTexture* fresh = Pool().Get(16, 16, kRTDepth24, 0);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Pool().GetFreeCount(), 0u);
    EXPECT_STREQ(fresh->GetName(), "TempBuffer 2");
}

// Unlike a collection, this also destroys textures that are still lent out, so pointers held by
// borrowers are dead afterwards.
TEST_F(TemporaryRenderTexturesTest, ReleaseAllDestroysTexturesInUseAndFree)
{
    RenderTexture* used = Pool().Get(16, 16, kRTDepth24, 0);
    RenderTexture* free = Pool().Get(32, 32, kRTDepth24, 0);
    const int usedID = used->GetInstanceID(), freeID = free->GetInstanceID();
    Pool().Release(free);
    Pool().ReleaseAll();
    EXPECT_FALSE(Alive(usedID));
    EXPECT_FALSE(Alive(freeID));
    EXPECT_EQ(Pool().GetInUseCount(), 0u);
    EXPECT_EQ(Pool().GetFreeCount(), 0u);
}

// The default formats are placeholders that Get replaces with a concrete format, so the texture
// reports the real one. The sRGB request is dropped for the HDR format.
TEST_F(TemporaryRenderTexturesTest, DeviceDefaultFormatsAreResolved)
{
    RenderTexture* rt = Pool().Get(16, 16, kRTDepth24, kRTFormatDeviceDefault);
    EXPECT_EQ(rt->GetColorFormat(), kRTFormatDefaultColor);
    RenderTexture* hdr = Pool().Get(16, 16, kRTDepth24, kRTFormatDeviceDefaultHDR, 0, kTempRTReadWriteSRGB);
    EXPECT_EQ(hdr->GetColorFormat(), kRTFormatDefaultHDR);
    EXPECT_FALSE(hdr->GetSRGBReadWrite()) << "the HDR format is never sRGB";
}
