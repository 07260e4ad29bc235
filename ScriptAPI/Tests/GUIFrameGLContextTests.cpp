// The immediate-mode GUI on real contexts: a pause overlay (a half-clear
// full-screen picture with a picture button on it) drawn by a behaviour's
// OnGUI, and dismissed by a touch replayed through the touch input, whose
// emulated mouse events reach the GUI through its event queue. The frames are
// checked against the blend worked out here.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Host/EAGL/GLESHost.h"
#include "Host/UIKit/ShellInput.h"
#include "Runtime/GfxDevice/GLES/GLESSurfaceHooks.h"
#include "Runtime/GfxDevice/GLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Platform/Tests/PlatformInputTestTarget.h"
#include "Runtime/Platform/TouchInput.h"
#include "Runtime/Player/GUIState.h"
#include "ScriptAPI/GUI.h"
#include "ScriptAPI/GUIUtility.h"
#include "ScriptAPI/Tests/GUITestSupport.h"

namespace SR = ScriptRuntime;
using OrvexEngine::Color;
using OrvexEngine::GUI;
using OrvexEngine::Rect;

namespace GUIFrameTesting
{
constexpr int kTolerance = 2;

struct FrameRGB
{
    float r, g, b;
};

class GLES2GUIFrame : public GUITesting::GUITest
{
protected:
    virtual int APIVersion() const { return 2; }
    virtual GfxDeviceGLES20* MakeDevice(const GLFunctions& gl) { return new GfxDeviceGLES20(gl); }
    GfxDevice& FrameDevice() override { return *m_Device; }

    void SetUp() override
    {
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(1024);
        GLESHostSettings settings;
        settings.apiVersion = APIVersion();
        settings.width = kScreenWidth;
        settings.height = kScreenHeight;
        GLESHostResult result = CreateHeadlessGLESHost(settings);
        ASSERT_NE(nullptr, result.host) << result.error;
        m_Host = std::move(result.host);
        SetMainGLESHost(m_Host.get());
        GLESHost* host = m_Host.get();
        GLLoadResult loaded = LoadGLFunctions(m_GL, [host](const char* name) { return host->GetProcAddress(name); });
        ASSERT_TRUE(loaded.ok) << loaded.error;
        m_Device.reset(MakeDevice(m_GL));
        SetGfxDevice(m_Device.get());
        ASSERT_TRUE(AdoptHostMainFramebuffer(APIVersion(), m_Host->GetMainFramebuffer(), m_Surfaces));
        m_Device->SetViewport(RectInt{0, 0, kScreenWidth, kScreenHeight});
        GUITest::SetUp();

        // Touches in points of a main view as large as the screen.
        TouchViewGeometry main;
        main.width = float(kScreenWidth);
        main.height = float(kScreenHeight);
        SetTouchViewGeometry(0, main);
        StartInputSensors();
        ResetMouseEmulation();
    }

    void TearDown() override
    {
        StopInputSensors();
        ResetMouseEmulation();
        GUITest::TearDown();
        if (m_Device != nullptr)
            ReleaseHostMainFramebuffer(APIVersion(), m_Surfaces);
        SetGfxDevice(nullptr);
        m_Device.reset();
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(-1);
        SetMainGLESHost(nullptr);
        m_Host.reset();
    }

    // One frame of the player: the touches of the frame become mouse events
    // in the GUI queue, the GUI handles them, the queue is emptied, then the
    // GUI repaints over the cleared screen.
    std::vector<uint8_t> Frame(const std::vector<ShellTouch>& touches)
    {
        if (!touches.empty())
            ProcessTouchEvents(touches.data(), int(touches.size()), touches.data(), int(touches.size()));
        UpdateTouchFrame();
        GetGUIManager().DoGUI();
        GetGUIEventQueue().Clear();
        m_Device->Clear(kGfxClearAll, ColorRGBAf(kClear.r / 255.0f, kClear.g / 255.0f, kClear.b / 255.0f, 1), 1.0f, 0);
        Repaint();
        std::vector<uint8_t> pixels(size_t(kScreenWidth) * kScreenHeight * 4);
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, kScreenWidth, kScreenHeight, pixels.data()));
        return pixels;
    }

    static ShellTouch Touch(int phase, float x, float y, double time)
    {
        ShellTouch t;
        t.identity = 1;
        t.phase = phase;
        t.x = t.previousX = x;
        t.y = t.previousY = y;
        t.timestamp = time;
        return t;
    }

    // Counts the pixels off the expected colour (GUI rectangles, y down)
    // and names the first.
    static int Mismatches(const std::vector<uint8_t>& pixels, const std::function<FrameRGB(int, int)>& expected,
                          std::string& first)
    {
        int count = 0;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
            {
                // Read-back rows run upwards.
                const uint8_t* p = &pixels[(size_t(kScreenHeight - 1 - y) * kScreenWidth + size_t(x)) * 4];
                const FrameRGB e = expected(x, y);
                if (std::abs(p[0] - e.r) <= kTolerance && std::abs(p[1] - e.g) <= kTolerance &&
                    std::abs(p[2] - e.b) <= kTolerance)
                    continue;
                if (count++ == 0)
                    first = std::to_string(x) + "," + std::to_string(y) + ": got " + std::to_string(p[0]) + " " +
                            std::to_string(p[1]) + " " + std::to_string(p[2]) + ", expected " + std::to_string(e.r) +
                            " " + std::to_string(e.g) + " " + std::to_string(e.b);
            }
        return count;
    }

    void RunPauseOverlay();

    static constexpr FrameRGB kClear = {0, 0, 128};
    std::unique_ptr<GLESHost> m_Host;
    GLFunctions m_GL;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
    GLESMainSurfaces m_Surfaces;
    PlatformInputTests::RecordingInputTarget m_Input;
};

class GLES3GUIFrame : public GLES2GUIFrame
{
protected:
    int APIVersion() const override { return 3; }
    GfxDeviceGLES20* MakeDevice(const GLFunctions& gl) override { return new GfxDeviceGLES30(gl); }
};

void GLES2GUIFrame::RunPauseOverlay()
{
    // The backdrop: one colour at half cover, stretched over the screen. The
    // picture: as large as the button (a button shows its picture at its own
    // size), its upper half yellow and its lower half cyan.
    const FrameRGB backdropColor = {200, 40, 40};
    const float backdropAlpha = 128.0f / 255.0f;
    SR::Ref<OrvexEngine::Texture2D> backdrop = MakeTexture(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            backdrop->SetPixel(x, y, Color(200 / 255.0f, 40 / 255.0f, 40 / 255.0f, backdropAlpha));
    SR::Ref<OrvexEngine::Texture2D> picture = MakeTexture(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            // Texture rows run upwards: the upper half is rows 16 to 31.
            picture->SetPixel(x, y, y >= 16 ? Color(1, 1, 0, 1) : Color(0, 1, 1, 1));
    picture->set_filterMode(OrvexEngine::FilterMode::Point);
    backdrop->Apply();
    picture->Apply();
    // The button shows just its picture.
    SR::Ref<OrvexEngine::GUIStyle> button = skin->get_button();
    button->get_normal()->set_background(nullptr);

    bool paused = true;
    int clicks = 0;
    Spawn(
        [&]
        {
            if (!paused)
                return;
            GUI::DrawTexture(Rect(0, 0, float(kScreenWidth), float(kScreenHeight)), backdrop);
            // A group narrower than the button cuts its right quarter off.
            GUI::BeginGroup(Rect(288, 224, 48, 32));
            if (GUI::Button(Rect(0, 0, 64, 32), picture))
            {
                ++clicks;
                paused = false;
            }
            GUI::EndGroup();
        },
        false);

    const FrameRGB behind = {backdropColor.r * backdropAlpha + kClear.r * (1 - backdropAlpha),
                             backdropColor.g * backdropAlpha + kClear.g * (1 - backdropAlpha),
                             backdropColor.b * backdropAlpha + kClear.b * (1 - backdropAlpha)};
    const auto overlay = [&](int x, int y) -> FrameRGB
    {
        const bool inButton = x >= 288 && x < 336 && y >= 224 && y < 256;
        if (!inButton)
            return behind;
        return y < 240 ? FrameRGB{255, 255, 0} : FrameRGB{0, 255, 255};
    };
    std::string first;

    EXPECT_EQ(0, Mismatches(Frame({}), overlay, first)) << "the overlay: " << first;

    // A tap beside the button changes nothing.
    Frame({Touch(kTouchBegan, 100, 100, 1.0)});
    EXPECT_EQ(0, Mismatches(Frame({Touch(kTouchEnded, 100, 100, 1.1)}), overlay, first))
        << "after a tap beside the button: " << first;
    EXPECT_EQ(0, clicks);

    // Pressing the button holds it; lifting the finger on it clicks it, and
    // the next frame shows the game again.
    EXPECT_EQ(0, Mismatches(Frame({Touch(kTouchBegan, 320, 240, 2.0)}), overlay, first))
        << "while the button is held: " << first;
    EXPECT_NE(0, OrvexEngine::GUIUtility::get_hotControl()) << "the press went to the button";
    EXPECT_EQ(0, clicks);
    const auto cleared = [](int, int) { return kClear; };
    EXPECT_EQ(0, Mismatches(Frame({Touch(kTouchEnded, 321, 241, 2.1)}), cleared, first))
        << "after the click: " << first;
    EXPECT_EQ(1, clicks);
    EXPECT_EQ(0, OrvexEngine::GUIUtility::get_hotControl());
}

TEST_F(GLES2GUIFrame, PauseOverlay)
{
    RunPauseOverlay();
}

TEST_F(GLES3GUIFrame, PauseOverlay)
{
    ASSERT_EQ(kGfxRendererOpenGLES30, m_Device->GetRenderer());
    RunPauseOverlay();
}
} // namespace GUIFrameTesting
