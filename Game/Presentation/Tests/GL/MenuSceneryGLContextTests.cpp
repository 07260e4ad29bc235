// The main menu's scenery drawn through the OpenGL ES 2.0 device on Mesa's
// software driver at 128 x 128: the magenta layer, parallax layers, motes,
// fog and a spinning sprite at a fixed time, and again 100 frames later. Moving, pulsing,
// blended layers cannot be worked out by hand, so each frame is compared with
// a small PNG golden, every channel within 2. ORVEX_UPDATE_GOLDEN=1 writes
// the goldens anew from the frames drawn.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Game/Presentation/Tests/MenuSceneryScene.h"
#include "Host/EAGL/GLESHost.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/IntermediateRenderer.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Filters/SceneCullingState.h"
#include "Runtime/GfxDevice/GLES/GLESSurfaceHooks.h"
#include "Runtime/GfxDevice/GLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Image/Image.h"
#include "Runtime/Graphics/Image/ImageDecodeTarget.h"
#include "Runtime/Graphics/Image/PNGCodec.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

namespace MenuSceneryGLTests
{
constexpr int kPixels = 128;
constexpr double kSceneryFrameTime = 1.0 / 30.0;

// SetUp builds the stack from the bottom: process state, host, GL functions, device, surfaces,
// then the engine's managers. TearDown takes it down from the top, so nothing is released before
// its user.
class GLES2MenuSceneryFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(1024);
        GLESHostSettings settings;
        settings.apiVersion = 2;
        settings.width = kPixels;
        settings.height = kPixels;
        GLESHostResult result = CreateHeadlessGLESHost(settings);
        // A failed ASSERT leaves SetUp early and skips the test body, but gtest still runs
        // TearDown, which therefore has to cope with a missing host, device or scene.
        ASSERT_NE(nullptr, result.host) << result.error;
        m_Host = std::move(result.host);
        SetMainGLESHost(m_Host.get());
        // The loader callback captures a plain pointer; m_Host goes on owning the host until the
        // end of TearDown.
        GLESHost* host = m_Host.get();
        GLLoadResult loaded = LoadGLFunctions(m_GL, [host](const char* name) { return host->GetProcAddress(name); });
        ASSERT_TRUE(loaded.ok) << loaded.error;
        m_Device = std::make_unique<GfxDeviceGLES20>(m_GL);
        // The device is made current before the host's framebuffer is adopted and before any
        // manager or scene is created.
        SetGfxDevice(m_Device.get());
        ASSERT_TRUE(AdoptHostMainFramebuffer(2, m_Host->GetMainFramebuffer(), m_Surfaces));
        ScriptAPITesting::InitializeModuleClassesForScriptAPI();
        // The manager is not destroyed in TearDown, so a later test in the same process may find
        // one already there.
        if (GetRenderManagerPtr() == nullptr)
            RenderManager::InitializeClass();
        CreateIntermediateRendererPools();
        CreateSceneCullingState();
    }
    void TearDown() override
    {
        // The scene goes first, while the culling state, the renderer pools and the device still
        // exist; the queued renderer changes are then worked off before the pools are destroyed.
        m_Scene.reset();
        Renderer::UpdateQueuedRenderers();
        DestroySceneCullingState();
        DestroyIntermediateRendererPools();
        // Without a device SetUp stopped before adopting the framebuffer, so there is nothing to
        // give back.
        if (m_Device != nullptr)
            ReleaseHostMainFramebuffer(2, m_Surfaces);
        // The global pointer is cleared before its object is destroyed, here and for the host
        // below, so it never dangles.
        SetGfxDevice(nullptr);
        m_Device.reset();
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(-1);
        SetMainGLESHost(nullptr);
        m_Host.reset();
    }

    // The frame as RGBA rows, bottom row first.
    std::vector<uint8_t> Draw()
    {
        GetRenderManager().SetWindowRect(Rectf(0, 0, float(kPixels), float(kPixels)));
        Renderer::UpdateQueuedRenderers();
        m_Device->BeginFrame();
        GetRenderManager().RenderCameras();
        m_Device->EndFrame();
        // Four bytes a pixel: 128 x 128 x 4 = 65536 bytes, zeroed before the capture.
        std::vector<uint8_t> rgba(size_t(kPixels) * kPixels * 4);
        // An EXPECT, because gtest's ASSERT macros need a function returning void.
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, kPixels, kPixels, rgba.data()));
        return rgba;
    }

    // Compares with the golden of the name; the frame is written next to the
    // build's test output (or over the golden when asked) so a change can be looked at.
    void ExpectGolden(const std::vector<uint8_t>& rgba, const std::string& name)
    {
        const std::string golden = std::string(ORVEX_SCENERY_GOLDEN) + "/" + name + ".png";
        // The reference wants a writable pointer, hence the cast; here it serves only as the
        // source for the encoder.
        ImageReference frame(kPixels, kPixels, kPixels * 4, kTexFormatRGBA32, const_cast<uint8_t*>(rgba.data()));
        const char* update = std::getenv("ORVEX_UPDATE_GOLDEN");
        if (update != nullptr && std::string(update) == "1")
        {
            ASSERT_TRUE(EncodeImageToPNGFile(frame, golden)) << golden;
            // Writing the golden ends the check, so an update run compares nothing.
            return;
        }
        // The result is ignored on purpose of the comparison: a copy that cannot be written does
        // not fail the test.
        EncodeImageToPNGFile(frame, (std::filesystem::temp_directory_path() / (name + ".png")).string());
        std::ifstream file(golden, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration. A missing
        // file gives an empty vector, which the assertion below reports.
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        Image expected;
        ImageBufferTarget target(expected);
        ASSERT_TRUE(!bytes.empty() && LoadPNGIntoTexture(target, bytes.data(), bytes.size()))
            << "no golden " << golden << " (ORVEX_UPDATE_GOLDEN=1 writes it)";
        ASSERT_EQ(kPixels, expected.GetWidth());
        ASSERT_EQ(kPixels, expected.GetHeight());
        // off counts pixels, not channels, while worst keeps the largest single channel
        // difference.
        int off = 0, worst = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < kPixels; y++)
        {
            const uint8_t* row = expected.GetRowPtr(y);
            for (int x = 0; x < kPixels; x++)
            {
                // The decoded golden is ARGB in memory; the frame RGBA.
                const uint8_t* got = &rgba[(size_t(y) * kPixels + size_t(x)) * 4];
                // Skipping the leading alpha lines the colours up: for x = 2 the golden's bytes 9,
                // 10 and 11 meet the frame's bytes 8, 9 and 10 of the row.
                const int want[3] = {row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
                int d = 0;
                for (int c = 0; c < 3; c++)
                    d = std::max(d, std::abs(int(got[c]) - want[c]));
                // 127 against 129 passes, 127 against 130 counts.
                if (d > 2)
                {
                    // The old value of off is tested, so only the first bad pixel is remembered.
                    // Its y counts from the bottom row.
                    if (off++ == 0)
                    {
                        firstX = x;
                        firstY = y;
                    }
                }
                worst = std::max(worst, d);
            }
        }
        EXPECT_EQ(0, off) << name << ": " << off << " pixels differ by more than 2 (worst " << worst
                          << "), the first at (" << firstX << ", " << firstY << ")";
    }

    std::unique_ptr<GLESHost> m_Host;
    GLFunctions m_GL;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
    GLESMainSurfaces m_Surfaces;
    std::unique_ptr<MenuSceneryTesting::MenuScenery> m_Scene;
};

TEST_F(GLES2MenuSceneryFrame, TheMenuSceneryAtTwoSecondsAndOneHundredFramesLater)
{
    MenuSceneryTesting::SceneryCounts counts;
    counts.bands = 3;
    counts.motes = 24;
    counts.puffs = 10;
    m_Scene = std::make_unique<MenuSceneryTesting::MenuScenery>(kPixels, counts);
    // 60 frames of 1/30 s make the two seconds.
    for (int i = 0; i < 60; i++)
        m_Scene->Frame(kSceneryFrameTime);
    const std::vector<uint8_t> first = Draw();
    ExpectGolden(first, "menu_scenery_2s");
    // The same scene runs on, so the second picture is at 160 frames, about 5.33 s. A mismatch in
    // the first picture does not prevent this one from being checked.
    for (int i = 0; i < 100; i++)
        m_Scene->Frame(kSceneryFrameTime);
    const std::vector<uint8_t> later = Draw();
    ExpectGolden(later, "menu_scenery_2s_plus_100");
    // Counts bytes, so one changed pixel can add up to four; over 1000 of the 65536 must differ.
    int changed = 0;
    for (size_t i = 0; i < first.size(); i++)
        changed += first[i] != later[i] ? 1 : 0;
    EXPECT_LT(1000, changed) << "the scenery moves between the two frames";
}
} // namespace MenuSceneryGLTests
