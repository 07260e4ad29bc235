#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Host/EAGL/GLESHost.h"
#include "Runtime/GfxDevice/GLES/GLESSurfaceHooks.h"
#include "Runtime/GfxDevice/GLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/UI/CanvasManager.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/UI/Image.h"
#include "ScriptAPI/UI/Mask.h"
#include "ScriptAPI/UI/Tests/GraphicsTestSupport.h"

#ifndef ORVEX_BUILTIN_CONTENT
#define ORVEX_BUILTIN_CONTENT "Content/Builtin"
#endif

// Script graphics on an overlay canvas drawn headless on ES 3.0 with the
// built-in UI shader: images take their geometry and colour from the script
// side, and a mask clips its child through the stencil variants the two
// sides make.
namespace
{
namespace SR = ScriptRuntime;
using namespace UIGraphicsTesting;
using OrvexEngine::Color;
using OrvexEngine::Vector2;
constexpr int kSize = 128;

class GLES3CanvasGraphics : public UIGraphicsFixture
{
protected:
    void SetUp() override
    {
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(1024);
        GLESHostSettings settings;
        settings.apiVersion = 3;
        settings.width = kSize;
        settings.height = kSize;
        GLESHostResult result = CreateHeadlessGLESHost(settings);
        ASSERT_NE(nullptr, result.host) << result.error;
        m_Host = std::move(result.host);
        SetMainGLESHost(m_Host.get());
        GLESHost* host = m_Host.get();
        GLLoadResult loaded = LoadGLFunctions(m_GL, [host](const char* name) { return host->GetProcAddress(name); });
        ASSERT_TRUE(loaded.ok) << loaded.error;
        m_Device = std::make_unique<GfxDeviceGLES30>(m_GL);
        SetGfxDevice(m_Device.get());
        ASSERT_TRUE(AdoptHostMainFramebuffer(3, m_Host->GetMainFramebuffer(), m_Surfaces));
        UIGraphicsFixture::SetUp();
        Tintforge::Initialize();
    }
    void TearDown() override
    {
        UIGraphicsFixture::TearDown();
        if (m_Device != nullptr)
            ReleaseHostMainFramebuffer(3, m_Surfaces);
        SetGfxDevice(nullptr);
        m_Device.reset();
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(-1);
        SetMainGLESHost(nullptr);
        m_Host.reset();
    }
    Ref<OrvexEngine::Material> UIMaterial()
    {
        std::ifstream in(std::string(ORVEX_BUILTIN_CONTENT) + "/UI-Default.shader", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        ::Shader* shader = static_cast<::Shader*>(Shader::Produce(kMemShader, kCreateObjectDefault));
        ::Object::AssignNewInstanceID(shader);
        Track(shader->GetInstanceID());
        EXPECT_TRUE(shader->SetScriptText(text.str()));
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
        rect->set_anchoredPosition(Vector2(x, y));
        Ref<UIS::Image> image = Add<UIS::Image>(rect);
        image->set_sprite(m_White);
        image->set_material(m_Material);
        image->set_color(color);
        return image;
    }
    std::vector<uint8_t> Draw()
    {
        OrvexEngine::Canvas::SendWillRenderCanvases();
        ::UI::CanvasManager& manager = *::UI::GetCanvasManagerPtr();
        manager.UpdateLayout();
        m_Device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        manager.RenderOverlays();
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
        return pixels;
    }

    std::unique_ptr<GLESHost> m_Host;
    GLFunctions m_GL;
    std::unique_ptr<GfxDeviceGLES30> m_Device;
    GLESMainSurfaces m_Surfaces;
    Ref<OrvexEngine::Sprite> m_White;
    Ref<OrvexEngine::Material> m_Material;
};

TEST_F(GLES3CanvasGraphics, ImagesDrawAndAMaskClipsItsChild)
{
    m_Material = UIMaterial();
    m_White = NewSprite(4, 4);
    Ref<OrvexEngine::Texture2D> texture = m_White->get_texture();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            texture->SetPixel(x, y, Color(1, 1, 1, 1));
    texture->Apply();

    Ref<ScriptRect> canvas = NewCanvas("canvas", kSize, kSize, 0, kSize / 2, kSize / 2);
    NewImage("red", canvas, -30, -30, 30, 30, Color(1, 0, 0, 1));
    Ref<UIS::Image> maskImage = NewImage("mask", canvas, 30, 30, 40, 40, Color(0, 0, 1, 1));
    Add<UIS::Mask>(maskImage->get_rectTransform());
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
        const uint8_t* px = &pixels[(size_t(p.y) * kSize + size_t(p.x)) * 4];
        EXPECT_TRUE(std::abs(px[0] - p.r) <= 2 && std::abs(px[1] - p.g) <= 2 && std::abs(px[2] - p.b) <= 2)
            << p.what << " at (" << p.x << ", " << p.y << "): got (" << int(px[0]) << ", " << int(px[1]) << ", "
            << int(px[2]) << ")";
    }
}
} // namespace
