/*
 * Draws script-side UI into a 128 x 128 headless surface and checks the pixels that come back. The
 * fixture builds a GLES host, a device and the framebuffer before the base fixture, and takes them
 * down in reverse. Draw runs one canvas frame and returns RGBA bytes, which the tests compare with
 * probe colours or with PNG goldens. The menu test also runs its own clock and feeds replayed
 * touches through the input layers into the event system. Globals that a test installs are put
 * back at its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Host/EAGL/GLESHost.h"
#include "Host/UIKit/InputReplay.h"
#include "Host/UIKit/ShellDriver.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Platform/ScreenManagerIPhone.h"
#include "Runtime/Platform/Tests/PlatformInputTestTarget.h"
#include "Runtime/Platform/TouchInput.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/TimeManager.h"
#include "ScriptAPI/EventSystems/InputModules.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "Runtime/GfxDevice/GLES/GLESSurfaceHooks.h"
#include "Runtime/GfxDevice/GLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Image/Image.h"
#include "Runtime/Graphics/Image/ImageDecodeTarget.h"
#include "Runtime/Graphics/Image/PNGCodec.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontEnvironment.h"
#include "Runtime/Text/Tests/FontTestSupport.h"
#include "Runtime/UI/CanvasManager.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/UI/Image.h"
#include "ScriptAPI/UI/GraphicRaycaster.h"
#include "ScriptAPI/UI/InputField.h"
#include "ScriptAPI/UI/Mask.h"
#include "ScriptAPI/UI/Slider.h"
#include "ScriptAPI/UI/Text.h"
#include "ScriptAPI/UI/Toggle.h"
#include "ScriptAPI/UI/Tests/GraphicsTestSupport.h"

#ifndef ORVEX_BUILTIN_CONTENT
// A fallback for builds that do not define the folder; being relative, it depends on the working
// directory.
#define ORVEX_BUILTIN_CONTENT "Content/Builtin"
#endif
#ifndef ORVEX_UI_GOLDEN
#define ORVEX_UI_GOLDEN "ScriptAPI/UI/Tests/Golden"
#endif

// Script graphics on an overlay canvas drawn headless on ES 3.0 with the
// built-in UI shader: images take their geometry and colour from the script
// side, and a mask clips its child through the stencil variants the two
// sides make.
namespace UIGraphicsTesting
{
// Counts a button's clicks.
class UIMenuClickCounter : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(UIMenuClickCounter, OrvexEngine::MonoBehaviour)
public:
    int32_t clicks;
    void Click() { ++clicks; }
};
} // namespace UIGraphicsTesting

// Registering Click by name lets the menu test find it with FindMethod and attach it to the
// button's event.
ORVEX_SCRIPT_CLASS(UIGraphicsTesting::UIMenuClickCounter, "Assembly-CSharp.dll", "", "UIMenuClickCounter")
{
    c.Method<&UIGraphicsTesting::UIMenuClickCounter::Click>("Click");
}

namespace
{
namespace SR = ScriptRuntime;
using namespace UIGraphicsTesting;
using OrvexEngine::Color;
using OrvexEngine::Vector2;
// The side of the surface, the canvas and the goldens. The probe coordinates and touch positions
// below are worked out for 128, so a new size means new numbers and new goldens.
constexpr int kSize = 128;

class GLES3CanvasGraphics : public UIGraphicsFixture
{
protected:
    void SetUp() override
    {
        // Drops graphics state that an earlier test in the same process may have left.
        ResetGraphicsProcessState();
        // Fixes the reported memory size, so that choices based on it do not vary with the
        // machine.
        SetPhysicalMemoryMBOverride(1024);
        GLESHostSettings settings;
        settings.apiVersion = 3;
        settings.width = kSize;
        settings.height = kSize;
        GLESHostResult result = CreateHeadlessGLESHost(settings);
        // A fatal failure here skips the test body, but TearDown still runs and has to cope with a
        // half-built fixture.
        ASSERT_NE(nullptr, result.host) << result.error;
        m_Host = std::move(result.host);
        // The global gets a plain pointer; m_Host keeps the ownership, so TearDown clears the
        // global before it frees the host.
        SetMainGLESHost(m_Host.get());
        GLESHost* host = m_Host.get();
        GLLoadResult loaded = LoadGLFunctions(m_GL, [host](const char* name) { return host->GetProcAddress(name); });
        ASSERT_TRUE(loaded.ok) << loaded.error;
        m_Device = std::make_unique<GfxDeviceGLES30>(m_GL);
        SetGfxDevice(m_Device.get());
        ASSERT_TRUE(AdoptHostMainFramebuffer(3, m_Host->GetMainFramebuffer(), m_Surfaces));
        // Runs once a device and a framebuffer are in place, so that the base fixture can already
        // use them.
        UIGraphicsFixture::SetUp();
        Tintforge::Initialize();
    }
    void TearDown() override
    {
        UIGraphicsFixture::TearDown();
        // The device is null when SetUp stopped early, and then no framebuffer was adopted.
        if (m_Device != nullptr)
            ReleaseHostMainFramebuffer(3, m_Surfaces);
        // Cleared before the device is destroyed, so the global never points at a dead device. The
        // host goes last, since the device works on its context.
        SetGfxDevice(nullptr);
        m_Device.reset();
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(-1);
        SetMainGLESHost(nullptr);
        m_Host.reset();
    }
    ::Shader* UIShader()
    {
        std::ifstream in(std::string(ORVEX_BUILTIN_CONTENT) + "/UI-Default.shader", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        ::Shader* shader = static_cast<::Shader*>(Shader::Produce(kMemShader, kCreateObjectDefault));
        ::Object::AssignNewInstanceID(shader);
        Track(shader->GetInstanceID());
        // An EXPECT, because gtest's fatal assertions need a function returning void; the same
        // holds in Draw.
        EXPECT_TRUE(shader->SetScriptText(text.str()));
        return shader;
    }
    // Each call parses the shader again and returns a separate material. A text can thus get its
    // own texture without changing what the images draw with.
    Ref<OrvexEngine::Material> UIMaterial()
    {
        ::Shader* shader = UIShader();
        Ref<OrvexEngine::Material> material = OrvexEngine::Material::New(
            SR::As<OrvexEngine::Shader>(Ref<SR::Object>(GetOrCreateScriptingWrapper(shader))));
        Track(material->GetInstanceID());
        return material;
    }
    // An image of one colour over a white sprite, offset from the canvas centre.
    Ref<UIS::Image> NewImage(const char* name, const Ref<ScriptRect>& parent, float x, float y, float w, float h,
                             Color color)
    {
        Ref<ScriptRect> rect = NewElement(name, w, h, parent);
        // With the anchors at the parent's centre, (x, y) is the offset from there: -30 under the
        // canvas lands at 64 - 30 = 34 on the screen.
        rect->set_anchoredPosition(Vector2(x, y));
        Ref<UIS::Image> image = Add<UIS::Image>(rect);
        // The test must have filled m_White and m_Material before it calls this.
        image->set_sprite(m_White);
        image->set_material(m_Material);
        image->set_color(color);
        return image;
    }
    std::vector<uint8_t> Draw()
    {
        // Script graphics hand over their changed geometry and materials here, so it has to
        // precede the layout and the drawing.
        OrvexEngine::Canvas::SendWillRenderCanvases();
        ::UI::CanvasManager& manager = *::UI::GetCanvasManagerPtr();
        manager.UpdateLayout();
        // Opaque black is what the probes for empty places expect. Stencil 0 gives masks a known
        // starting value.
        m_Device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        manager.RenderOverlays();
        // Four bytes a pixel, 65536 in total.
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
        return pixels;
    }

    // Compares a frame with the PNG golden of the name, every channel within 2. The frame
    // is also written to the temporary folder to be looked at; ORVEX_UPDATE_GOLDEN=1
    // writes it over the golden instead.
    static void ExpectUIGolden(const std::vector<uint8_t>& rgba, const std::string& name)
    {
        const std::string golden = std::string(ORVEX_UI_GOLDEN) + "/" + name + ".png";
        // The image wrapper takes a writable pointer, hence the cast; the frame is only encoded
        // from it.
        ImageReference frame(kSize, kSize, kSize * 4, kTexFormatRGBA32, const_cast<uint8_t*>(rgba.data()));
        const char* update = std::getenv("ORVEX_UPDATE_GOLDEN");
        // Exactly "1" switches to writing; another value, or none, compares. After writing, the
        // function returns without a comparison.
        if (update != nullptr && std::string(update) == "1")
        {
            ASSERT_TRUE(EncodeImageToPNGFile(frame, golden)) << golden;
            return;
        }
        // Written before the golden is read, so there is a picture to look at even when the golden
        // is missing or broken.
        EncodeImageToPNGFile(frame, (std::filesystem::temp_directory_path() / (name + ".png")).string());
        std::ifstream file(golden, std::ios::binary);
        // A file that cannot be opened yields no bytes, and the assertion below reports that as a
        // missing golden.
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        Image expected;
        ImageBufferTarget target(expected);
        ASSERT_TRUE(!bytes.empty() && LoadPNGIntoTexture(target, bytes.data(), bytes.size()))
            << "no golden " << golden << " (ORVEX_UPDATE_GOLDEN=1 writes it)";
        ASSERT_EQ(kSize, expected.GetWidth());
        ASSERT_EQ(kSize, expected.GetHeight());
        // off counts the pixels beyond the tolerance, while worst is the largest difference in the
        // frame, including those within it.
        int off = 0, worst = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < kSize; y++)
        {
            const uint8_t* row = expected.GetRowPtr(y);
            for (int x = 0; x < kSize; x++)
            {
                // The decoded golden is ARGB in memory, the frame RGBA.
                const uint8_t* got = &rgba[(size_t(y) * kSize + size_t(x)) * 4];
                int d = 0;
                // Covers red, green and blue; alpha takes no part. The + 1 steps over the golden's
                // leading alpha, so got[0] meets row[x * 4 + 1], both red.
                for (int c = 0; c < 3; c++)
                    d = std::max(d, std::abs(int(got[c]) - int(row[x * 4 + 1 + c])));
                // The count rises only for a difference above 2, and the old count of 0 marks the
                // first such pixel, whose position is kept for the message.
                if (d > 2 && off++ == 0)
                {
                    firstX = x;
                    firstY = y;
                }
                worst = std::max(worst, d);
            }
        }
        // One check for the whole frame, so a shifted picture gives a single message instead of
        // thousands.
        EXPECT_EQ(0, off) << name << ": " << off << " pixels differ by more than 2 (worst " << worst
                          << "), the first at (" << firstX << ", " << firstY << ")";
    }

    // Members are destroyed in reverse order, so the device would go before the function table and
    // the host even without TearDown.
    std::unique_ptr<GLESHost> m_Host;
    GLFunctions m_GL;
    std::unique_ptr<GfxDeviceGLES30> m_Device;
    GLESMainSurfaces m_Surfaces;
    // Left empty by SetUp: each test makes its own sprite and material, and NewImage applies them.
    Ref<OrvexEngine::Sprite> m_White;
    Ref<OrvexEngine::Material> m_Material;
};

TEST_F(GLES3CanvasGraphics, ImagesDrawAndAMaskClipsItsChild)
{
    m_Material = UIMaterial();
    // A white texture leaves the image's colour unchanged when the two are multiplied, so the
    // probes can expect the plain colours.
    m_White = NewSprite(4, 4);
    Ref<OrvexEngine::Texture2D> texture = m_White->get_texture();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            texture->SetPixel(x, y, Color(1, 1, 1, 1));
    // SetPixel alone changes the copy in memory; Apply sends it to the texture that is drawn.
    texture->Apply();

    Ref<ScriptRect> canvas = NewCanvas("canvas", kSize, kSize, 0, kSize / 2, kSize / 2);
    // Centred on (34, 34) and 30 wide, so it covers 19 to 49 both ways.
    NewImage("red", canvas, -30, -30, 30, 30, Color(1, 0, 0, 1));
    // Covers 74 to 114 both ways.
    Ref<UIS::Image> maskImage = NewImage("mask", canvas, 30, 30, 40, 40, Color(0, 0, 1, 1));
    Add<UIS::Mask>(maskImage->get_rectTransform());
    // Without the mask it would cover 64 to 124. The probes at (68, 68) and (94, 120) lie in that
    // area but outside the mask, so they turn white if clipping fails.
    NewImage("child", maskImage->get_rectTransform(), 0, 0, 60, 60, Color(1, 1, 1, 1));

    const std::vector<uint8_t> pixels = Draw();
    struct Probe
    {
        const char* what;
        int x, y;
        int r, g, b;
    } probes[] = {
        {"the red image", 34, 34, 255, 0, 0},
        {"the child inside the mask", 94, 94, 255, 255, 255},
        {"the child outside the mask", 68, 68, 0, 0, 0},
        {"the child outside the mask, above", 94, 120, 0, 0, 0},
        {"nothing", 10, 120, 0, 0, 0},
    };
    for (const Probe& p : probes)
    {
        // Rows count from the bottom, as canvas y does: the red image, below the centre, is found
        // at y = 34.
        const uint8_t* px = &pixels[(size_t(p.y) * kSize + size_t(p.x)) * 4];
        // A tolerance of 2 absorbs rounding in the conversion to bytes.
        EXPECT_TRUE(std::abs(px[0] - p.r) <= 2 && std::abs(px[1] - p.g) <= 2 && std::abs(px[2] - p.b) <= 2)
            << p.what << " at (" << p.x << ", " << p.y << "): got (" << int(px[0]) << ", " << int(px[1]) << ", "
            << int(px[2]) << ")";
    }
}
// The test's time in seconds. It is a global because the clock is handed over as a plain function,
// which cannot carry state.
double g_MenuNow = 0.0;
double MenuClock()
{
    return g_MenuNow;
}

// Delivers the shell's touches to the engine's touch table.
class MenuTouchSink : public ShellEventSink
{
public:
    void OnShellEvent(const ShellEvent& event) override
    {
        // Events of other types are dropped. Both the changed touches and the full list are passed
        // on.
        if (event.type == ShellEventType::kTouches)
            ProcessTouchEvents(event.touches.data(), int(event.touches.size()), event.allTouches.data(),
                               int(event.allTouches.size()));
    }
};

// A menu of a toggle, a slider and a button, driven by replayed touches
// through the touch module and the graphic raycaster, then drawn.
TEST_F(GLES3CanvasGraphics, AMenuDrivenByReplayedTouches)
{
    PlatformInputTests::FixedScreen screen{kSize, kSize};
    InitScreenManager();
    // Gives the screen manager the same size as the surface, the canvas and the view. The cast
    // relies on InitScreenManager having made the iPhone manager.
    static_cast<ScreenManagerIPhone&>(GetScreenManager()).OnSurfaceRecreated(kSize, kSize);
    TouchViewGeometry view;
    // A view as large as the surface makes one touch unit one pixel, with y turned over: view y 32
    // is screen y 96.
    view.width = float(kSize);
    view.height = float(kSize);
    SetTouchViewGeometry(0, view);
    StartInputSensors();
    ResetMouseEmulation();
    InputManager& input = ScriptAPITesting::ManagerInSlot<InputManager>(kInputManager);
    input.MakeDefaultAxes();
    input.InputEndFrame();
    SetTimeSinceStartupSource(&MenuClock);
    // Set before ResetTime, so the time manager starts from 10 and the first frame does not see a
    // jump.
    g_MenuNow = 10.0;
    GetTimeManager().ResetTime();

    m_Material = UIMaterial();
    m_White = NewSprite(4, 4);
    Ref<OrvexEngine::Texture2D> texture = m_White->get_texture();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            texture->SetPixel(x, y, Color(1, 1, 1, 1));
    texture->Apply();

    Ref<ScriptRect> canvas = NewCanvas("canvas", kSize, kSize, 0, kSize / 2, kSize / 2);
    // Lets pointer events find the graphics of this canvas; without it the touches would hit
    // nothing.
    Add<UIS::GraphicRaycaster>(canvas);
    // Toggle: a grey box at screen (20..44, 84..108) with a green check mark.
    Ref<UIS::Image> toggleBox = NewImage("toggle", canvas, -32, 32, 24, 24, Color(0.5f, 0.5f, 0.5f, 1));
    Ref<UIS::Toggle> toggle = Add<UIS::Toggle>(toggleBox->get_rectTransform());
    // No fade, so the check mark is fully there or fully gone when the frame is drawn.
    toggle->toggleTransition = UIS::Toggle::ToggleTransition::None;
    toggle->graphic = NewImage("check", toggleBox->get_rectTransform(), 0, 0, 12, 12, Color(0, 1, 0, 1));
    // Brings the check mark in line with the toggle's initial off state at once.
    toggle->PlayEffect(true);
    // Slider: a dark blue track at screen (16..112, 24..40) filled in red.
    Ref<UIS::Image> track = NewImage("slider", canvas, 0, -32, 96, 16, Color(0, 0, 0.5f, 1));
    Ref<UIS::Slider> slider = Add<UIS::Slider>(track->get_rectTransform());
    Ref<UIS::Image> fill = NewImage("fill", track->get_rectTransform(), 0, 0, 0, 0, Color(1, 0, 0, 1));
    // With no size of its own, the fill covers exactly the span between its anchors, which the
    // slider moves.
    fill->get_rectTransform()->set_sizeDelta(Vector2(0, 0));
    // There is no handle, so dragging measures along the fill's parent, which is the track itself.
    slider->set_fillRect(fill->get_rectTransform());
    // A new slider stands at 1; starting from 0 makes the later 0.75 proof that the press moved
    // it.
    slider->Set(0.0f);
    // Button: a sliced box at screen (84..108, 84..108): a 2-pixel red frame around white.
    Ref<UIS::Image> buttonBox = NewImage("button", canvas, 32, 32, 24, 24, Color(1, 1, 1, 1));
    // The border of 2 matches the red frame painted below: of the indices 0 to 7, the red ones are
    // 0, 1, 6 and 7.
    Ref<OrvexEngine::Sprite> framed = NewSprite(8, 8, Vector4f(2, 2, 2, 2));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const bool edge = x < 2 || y < 2 || x >= 6 || y >= 6;
            framed->get_texture()->SetPixel(x, y, edge ? Color(1, 0, 0, 1) : Color(1, 1, 1, 1));
        }
    framed->get_texture()->Apply();
    buttonBox->set_sprite(framed);
    // Slicing keeps the border at 2 pixels while the middle stretches from 4 to 20, so the
    // outermost column at x = 84 is still red.
    buttonBox->set_type(UIS::Image::Type::Sliced);
    Ref<UIS::Button> button = Add<UIS::Button>(buttonBox->get_rectTransform());
    Ref<UIMenuClickCounter> counter = Add<UIMenuClickCounter>(NewElement("counter", 1, 1));
    button->get_onClick()->AddListener(OrvexEngine::Events::OrvexAction<>::Create(
        Ref<SR::Object>(counter.Get()), *counter->GetClass().FindMethod("Click", 0)));
    for (const Ref<UIS::Selectable>& control :
         {Ref<UIS::Selectable>(toggle), Ref<UIS::Selectable>(slider), Ref<UIS::Selectable>(button)})
    {
        // Works on a copy that set_colors puts back. Without a fade the drawn frame shows the
        // final tint instead of a step on the way.
        UIS::ColorBlock colors = control->get_colors();
        colors.m_FadeDuration = 0.0f;
        control->set_colors(colors);
    }
    // A label in yellow: a static font whose glyphs are solid boxes 10 wide.
    TestFontEnvironment fonts;
    // Points at a local object, so it has to be cleared again before the test returns.
    SetFontEnvironment(&fonts);
    ::Font& font = *static_cast<::Font*>(Object::CreateObjectOfClass(ClassID(Font), 0, kMemFont, kCreateObjectDefault));
    font.Reset();
    Track(font.GetInstanceID());
    // The printable ASCII characters, 32 to 126.
    for (unsigned c = 32; c < 127; c++)
    {
        CharacterInfo info;
        info.index = c;
        info.width = 10.0f;
        // The negative height makes the box run downwards from its top edge.
        info.vert = Rectf(0, 0, 10, -16);
        // Covers the whole texture, which is white, so a glyph comes out as a solid box in the
        // text's colour.
        info.uv = Rectf(0, 0, 1, 1);
        font.m_CharacterRects.push_back(info);
    }
    font.m_LineSpacing = 20;
    font.m_FontSize = 14;
    // Comes after the glyphs and sizes are filled in, as it would for a font read from disk.
    font.AwakeAfterLoad(kDidLoadFromDisk);
    Ref<ScriptRect> labelRect = NewElement("label", 60, 20, canvas);
    Ref<UIS::Text> label = Add<UIS::Text>(labelRect);
    label->set_font(SR::As<OrvexEngine::Font>(Ref<SR::Object>(GetOrCreateScriptingWrapper(&font))));
    label->set_text(SR::String::FromUtf8("OK"));
    label->set_color(Color(1, 1, 0, 1));
    // A separate material, because the texture set on the next line would otherwise also apply to
    // the images that share m_Material.
    Ref<OrvexEngine::Material> labelMaterial = UIMaterial();
    labelMaterial->set_mainTexture(texture);
    label->set_material(labelMaterial);

    Ref<ScriptRect> systemRect = NewElement("events", 1, 1);
    Ref<OrvexEngine::EventSystems::EventSystem> system = Add<OrvexEngine::EventSystems::EventSystem>(systemRect);
    Add<OrvexEngine::EventSystems::TouchInputModule>(systemRect);
    Draw(); // gathers the renderers, so the raycaster sees their depths

    // View coordinates, y down: the toggle, the slider at 3/4 of its track, the button.
    InputReplay replay;
    std::string error;
    // Each entry is a frame, an action and a position. For the slider, x = 88 is 72 pixels into a
    // track that starts at 16 and is 96 wide, giving 0.75; y = 96 is screen y 32.
    ASSERT_TRUE(replay.Parse("2 down 32 32\n3 up 32 32\n6 down 88 96\n7 up 88 96\n10 down 96 32\n11 up 96 32\n", error))
        << error;
    NullShellDriver driver;
    driver.Initialize(kSize, kSize);
    MenuTouchSink sink;
    // The last touch ends in frame 11; two more frames follow it.
    for (long frame = 0; frame <= 13; ++frame)
    {
        // The clock moves first, a thirtieth of a second a frame, so that the touches delivered
        // below carry this frame's time.
        g_MenuNow = 10.0 + frame / 30.0;
        GetTimeManager().Update();
        replay.Deliver(frame, driver, g_MenuNow);
        driver.PumpEvents(sink);
        // The order is the data's path: the sink fills the touch table, this call makes it the
        // current frame's, the input manager reads it, and then the event system acts on it.
        // InputEndFrame closes the frame once the event system has run.
        UpdateTouchFrame();
        input.ProcessInput();
        system->Update();
        input.InputEndFrame();
    }
    EXPECT_TRUE(toggle->get_isOn()) << "the tap did not flip the toggle";
    // The tolerance of 0.02 is about two pixels of the 96-pixel track.
    EXPECT_NEAR(0.75f, slider->get_value(), 0.02f) << "the press did not move the slider";
    EXPECT_EQ(1, counter->clicks) << "the tap did not click the button";

    const std::vector<uint8_t> pixels = Draw();
    // The label's two glyph boxes, where its renderer's vertices put them on the screen.
    const ::UI::CanvasRenderer& labelRenderer = NativeRenderer(labelRect);
    // Two glyphs of four vertices each. The assertion is fatal because vertex 6 is read below.
    ASSERT_GE(labelRenderer.GetVertexCount(), 8);
    const auto* glyphs = labelRenderer.GetVertices();
    // Vertices 0 and 2 are opposite corners, so their mean is the glyph's centre. Adding 64 turns
    // coordinates around the canvas centre into pixels.
    const int glyphX = int(std::floor(kSize / 2 + (glyphs[0].position.x + glyphs[2].position.x) * 0.5f));
    const int glyphY = int(std::floor(kSize / 2 + (glyphs[0].position.y + glyphs[2].position.y) * 0.5f));
    // Vertex 6 belongs to the second glyph; three pixels to its right the background must show,
    // which also proves that the text ended there.
    const int afterX = int(std::floor(kSize / 2 + glyphs[6].position.x)) + 3;
    struct Probe
    {
        const char* what;
        int x, y;
        int r, g, b;
    } probes[] = {
        {"the label's first glyph", glyphX, glyphY, 255, 255, 0},
        {"beside the label's last glyph", afterX, glyphY, 0, 0, 0},
        {"the check mark", 32, 96, 0, 255, 0},
        {"the toggle box", 22, 86, 128, 128, 128},
        {"the slider fill", 50, 32, 255, 0, 0},
        {"the empty track", 100, 32, 0, 0, 128},
        {"the selected button's centre, highlighted", 96, 96, 245, 245, 245},
        {"the sliced button's frame", 84, 96, 245, 0, 0},
        {"the sliced button's frame, top", 96, 107, 245, 0, 0},
        {"nothing", 64, 64, 0, 0, 0},
    };
    // The fill ends at 16 + 72 = 88, so x = 50 is red and x = 100 shows the track. The button was
    // touched last and stays selected, and its highlight tint turns 255 into 245 in both the white
    // and the red parts.
    for (const Probe& p : probes)
    {
        const uint8_t* px = &pixels[(size_t(p.y) * kSize + size_t(p.x)) * 4];
        EXPECT_TRUE(std::abs(px[0] - p.r) <= 3 && std::abs(px[1] - p.g) <= 3 && std::abs(px[2] - p.b) <= 3)
            << p.what << " at (" << p.x << ", " << p.y << "): got (" << int(px[0]) << ", " << int(px[1]) << ", "
            << int(px[2]) << ")";
    }

    // Puts back the globals this test set itself, which the fixture's TearDown does not touch; the
    // font environment and the clock must not outlive their use here.
    SetFontEnvironment(nullptr);
    SetTimeSinceStartupSource(nullptr);
    ResetMouseEmulation();
    ResetTouchTable();
    ReleaseScreenManager();
    ResetScreenManagerState();
}

// Installed through s_RunningPlatform for the length of the next test, which sets the pointer back
// to null.
int32_t InPlaceEditingPlatform()
{
    return 13;
}

// An input field on a grey box, edited in place: its text, then the caret
// after the second character, then a selection of three characters. The
// caret and highlight quads sit behind the text in their own renderer, so
// the frames are compared with 128 x 128 goldens.
TEST_F(GLES3CanvasGraphics, AnInputFieldShowsItsCaretAndSelectionBehindTheText)
{
    UIS::InputField::s_RunningPlatform = &InPlaceEditingPlatform;
    // The caret object draws with the default UI material, which finds its shader by name
    // among the player's built-in shaders.
    auto* mapper = static_cast<ScriptMapper*>(ScriptMapper::Produce(kMemDefault, kCreateObjectDefault));
    ::Object::AssignNewInstanceID(mapper);
    // Has to be in its slot, with the shader added, before the default material is asked for
    // below, as that is when the name is looked up.
    SetGameManager(kScriptMapper, mapper);
    mapper->AddShader(*UIShader(), "UI/Default");
    m_Material = UIMaterial();
    m_White = NewSprite(4, 4);
    Ref<OrvexEngine::Texture2D> texture = m_White->get_texture();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            texture->SetPixel(x, y, Color(1, 1, 1, 1));
    texture->Apply();
    // The player's built-in "white" default texture, which the test process lacks.
    UIS::Graphic::get_defaultGraphicMaterial()->set_mainTexture(texture);
    // Glyphs are solid boxes 6 x 12 in cells 8 wide, so caret and highlight show between and behind them.
    TestFontEnvironment fonts;
    SetFontEnvironment(&fonts);
    ::Font& font = *static_cast<::Font*>(Object::CreateObjectOfClass(ClassID(Font), 0, kMemFont, kCreateObjectDefault));
    font.Reset();
    Track(font.GetInstanceID());
    for (unsigned c = 32; c < 127; c++)
    {
        CharacterInfo info;
        info.index = c;
        info.width = 8.0f;
        // The box starts 1 unit into the cell and is 6 wide, which leaves a gap of 1 on either
        // side of the 8-wide cell for the highlight to show.
        info.vert = Rectf(1, -2, 6, -12);
        info.uv = Rectf(0, 0, 1, 1);
        font.m_CharacterRects.push_back(info);
    }
    font.m_LineSpacing = 18;
    font.m_FontSize = 14;
    font.AwakeAfterLoad(kDidLoadFromDisk);

    Ref<ScriptRect> canvas = NewCanvas("canvas", kSize, kSize, 0, kSize / 2, kSize / 2);
    Ref<UIS::Image> box = NewImage("field", canvas, 0, 16, 104, 24, Color(0.25f, 0.25f, 0.25f, 1));
    Ref<ScriptRect> textRect = NewElement("text", 96, 18, box->get_rectTransform());
    Ref<UIS::Text> text = Add<UIS::Text>(textRect);
    text->set_font(SR::As<OrvexEngine::Font>(Ref<SR::Object>(GetOrCreateScriptingWrapper(&font))));
    text->set_fontSize(14);
    text->set_color(Color(1, 1, 0, 1));
    Ref<OrvexEngine::Material> textMaterial = UIMaterial();
    textMaterial->set_mainTexture(texture);
    text->set_material(textMaterial);
    Ref<UIS::InputField> field = Add<UIS::InputField>(box->get_rectTransform());
    // The text component is assigned directly, without a setter, so the field is switched off
    // meanwhile and its enabling code runs with the text in place.
    field->set_enabled(false);
    field->m_TextComponent = text;
    field->set_enabled(true);
    // Keeps state colours off the grey box, so the three goldens differ only by the caret and the
    // highlight.
    field->set_transition(UIS::Selectable::Transition::None);
    // A rate of 0 keeps the caret steady, so the golden does not depend on when the frame is
    // drawn.
    field->set_caretBlinkRate(0.0f);
    field->set_text(SR::String::FromUtf8("paint it"));
    Ref<ScriptRect> systemRect = NewElement("events", 1, 1);
    OrvexEngine::EventSystems::EventSystem::set_current(Add<OrvexEngine::EventSystems::EventSystem>(systemRect));

    // Taken before activation, so this golden shows the text with neither caret nor highlight.
    ExpectUIGolden(Draw(), "input_field_text");

    field->ActivateInputField();
    // Called by hand, as no player loop runs here; the focus is checked after it.
    field->LateUpdate();
    ASSERT_TRUE(field->get_isFocused());
    field->set_caretPosition(2);
    field->UpdateLabel();
    // The picture is thrown away: this frame lets the caret object come into being and fill its
    // renderer, and the next one is compared.
    Draw();
    ASSERT_TRUE(field->caretRectTrans) << "the focused field made its caret object";
    EXPECT_EQ(4, NativeRenderer(field->caretRectTrans).GetVertexCount());
    ExpectUIGolden(Draw(), "input_field_caret");

    // Anchor 1 and focus 4 enclose the characters at 1, 2 and 3, "ain" of "paint it".
    field->set_selectionAnchorPosition(1);
    field->set_selectionFocusPosition(4);
    field->UpdateLabel();
    Draw();
    // Still four vertices: the highlight takes the place of the caret in the same renderer, and
    // one line of text needs one quad.
    EXPECT_EQ(4, NativeRenderer(field->caretRectTrans).GetVertexCount()) << "one highlight quad";
    ExpectUIGolden(Draw(), "input_field_selection");

    OrvexEngine::EventSystems::EventSystem::set_current(nullptr);
    SetFontEnvironment(nullptr);
    UIS::InputField::s_RunningPlatform = nullptr;
    // The slot is emptied before the mapper is destroyed, so that no lookup can reach a dead
    // object.
    SetGameManager(kScriptMapper, nullptr);
    DestroyObjectWithChecks(mapper);
}
} // namespace
