/*
 * Renders canvases on a headless GLES context and compares the pixels read back with expected
 * colours. The fixture brings up host, GL functions, device and main framebuffer in that order,
 * and TearDown takes them down again once the scene objects are gone. A test builds a hierarchy
 * with MakeRect, AddCanvas and AddQuad, runs the canvas manager's layout before its render calls,
 * and then probes the buffer from ReadAll. The derived fixtures pick the ES version through
 * APIVersion, which SetUp and TearDown both consult.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Host/EAGL/GLESHost.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GLES/GLESSurfaceHooks.h"
#include "Runtime/GfxDevice/GLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Filters/IntermediateRenderer.h"
#include "Runtime/Filters/SceneCullingState.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/RenderTargetEnvironment.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/RegisterTextureClasses.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/Tests/RectTransformTestSupport.h"

#ifndef ORVEX_BUILTIN_CONTENT
// Used when the build defines no content directory; being relative, it depends on the working
// directory of the test run.
#define ORVEX_BUILTIN_CONTENT "Content/Builtin"
#endif

// Headless frames of an overlay canvas drawn by the canvas manager with the
// built-in UI shader: flat quads that blend, a mask whose child is clipped
// to it through the stencil, and a nested canvas that overrides sorting and
// so draws over its parent although it comes first in the hierarchy.
namespace CanvasFrameTests
{
// Frame width and height in pixels. AddQuad and the camera size follow from it, but the quad and
// probe coordinates in the tests are written for 128.
constexpr int kSize = 128;

std::string ReadBuiltinShader(const char* file)
{
    // A file that cannot be opened yields an empty string instead of an error, so callers check
    // the result of SetScriptText.
    std::ifstream in(std::string(ORVEX_BUILTIN_CONTENT) + "/" + file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class CanvasFrameBase : public RectTransformTesting::RectTransformTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, and its TearDown runs before the device is released.
        RectTransformTest::SetUp();
        RegisterTextureClassCallbacks();
        RegisterShaderClasses();
        Mesh::RegisterClass();
        Object::InitializeAllClasses();
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(1024);
        GLESHostSettings settings;
        settings.apiVersion = APIVersion();
        settings.width = kSize;
        settings.height = kSize;
        GLESHostResult result = CreateHeadlessGLESHost(settings);
        // A failed assertion here leaves SetUp early and skips the test body, but TearDown still
        // runs. That is why TearDown checks m_White and m_Device for null.
        ASSERT_NE(nullptr, result.host) << result.error;
        m_Host = std::move(result.host);
        SetMainGLESHost(m_Host.get());
        GLESHost* host = m_Host.get();
        // The entry points come from the host, so it must exist by now, and the table must be
        // loaded before a device is built on it.
        GLLoadResult loaded = LoadGLFunctions(m_GL, [host](const char* name) { return host->GetProcAddress(name); });
        ASSERT_TRUE(loaded.ok) << loaded.error;
        // The ES3 device converts to a pointer to the ES2 one, so a single member serves both
        // versions.
        m_Device.reset(APIVersion() == 3 ? new GfxDeviceGLES30(m_GL) : new GfxDeviceGLES20(m_GL));
        SetGfxDevice(m_Device.get());
        // Fills m_Surfaces, which TearDown needs again to release the framebuffer.
        ASSERT_TRUE(AdoptHostMainFramebuffer(APIVersion(), m_Host->GetMainFramebuffer(), m_Surfaces));
        Tintforge::Initialize();
        const Rectf window = GetRenderTargetEnvironment().GetWindowRect();
        ASSERT_EQ(float(kSize), window.width);
        ASSERT_EQ(float(kSize), window.height);
        // Creation by class leaves Reset and AwakeAfterLoad to the caller; both run before the
        // texture is given its size and pixels.
        Object* object = Object::CreateObjectOfClass(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault);
        object->Reset();
        object->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_White = static_cast<Texture2D*>(object);
        ASSERT_TRUE(m_White->InitTexture(2, 2, kTexFormatARGB32));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                m_White->SetPixel(0, x, y, ColorRGBAf(1, 1, 1, 1));
        // Comes after the last SetPixel so that it covers the whole texture.
        m_White->Apply(false, false);
    }

    void TearDown() override
    {
        // Textures go while the device is still set as the current one.
        for (Texture2D* texture : m_Textures)
            DestroyObjectWithChecks(texture);
        if (m_White != nullptr)
            DestroyObjectWithChecks(m_White);
        RectTransformTest::TearDown();
        // The framebuffer is released before the device is destroyed and while the host still
        // exists.
        if (m_Device != nullptr)
            ReleaseHostMainFramebuffer(APIVersion(), m_Surfaces);
        // The global pointer is cleared before the object behind it is destroyed; the host below
        // gets the same treatment.
        SetGfxDevice(nullptr);
        m_Device.reset();
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(-1);
        SetMainGLESHost(nullptr);
        m_Host.reset();
    }

    // Called from SetUp and not from a constructor, so the override of a derived fixture takes
    // effect.
    virtual int APIVersion() const { return 2; }

    UI::Canvas* AddCanvas(Transform& t)
    {
        std::string error;
        auto* canvas = static_cast<UI::Canvas*>(AddComponent(*t.GetGameObjectPtr(), ClassID(Canvas), &error));
        // EXPECT is used because the fatal ASSERT macros work only in functions that return void.
        EXPECT_NE(nullptr, canvas) << error;
        // Overlay is merely the starting mode; the camera and world test switches it afterwards.
        canvas->SetRenderMode(UI::kRenderModeScreenSpaceOverlay);
        return canvas;
    }

    // A quad covering pixels [x0, x1) x [y0, y1) of the screen (y up), for a
    // renderer whose rect transform sits at the screen's centre.
    UI::CanvasRenderer* AddQuad(Transform& parent, const char* name, float x0, float y0, float x1, float y1,
                                const ColorRGBAf& color, Orvex::Material* material, bool mask = false)
    {
        UI::RectTransform* rect = MakeRect(name, &parent);
        std::string error;
        auto* r =
            static_cast<UI::CanvasRenderer*>(AddComponent(*rect->GetGameObjectPtr(), ClassID(CanvasRenderer), &error));
        EXPECT_NE(nullptr, r) << error;
        // Vertices are relative to the rect transform at the screen's centre, so pixel 8 becomes 8
        // - 64 = -56.
        const float c = kSize * 0.5f;
        // Corners run around the perimeter from the lower left through the upper left, so that the
        // four form one quad.
        const float xs[4] = {x0, x0, x1, x1}, ys[4] = {y0, y1, y1, y0};
        UIVertex quad[4];
        for (int i = 0; i < 4; ++i)
            quad[i].position = Vector3f(xs[i] - c, ys[i] - c, 0.0f);
        r->SetVertices(quad, 4);
        r->SetColor(color);
        r->SetMaterial(material, m_White);
        r->SetIsMask(mask);
        return r;
    }

    // A 2x2 texture of one colour.
    Texture2D* NewFlatTexture(const ColorRGBAf& color)
    {
        Object* object = Object::CreateObjectOfClass(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault);
        object->Reset();
        object->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        auto* texture = static_cast<Texture2D*>(object);
        EXPECT_TRUE(texture->InitTexture(2, 2, kTexFormatARGB32));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                texture->SetPixel(0, x, y, color);
        texture->Apply(false, false);
        // Remembered so that TearDown destroys it; the caller must not.
        m_Textures.push_back(texture);
        return texture;
    }

    // A world canvas in the camera's view and a camera canvas in front of
    // it, each with one quad whose texture tints its colour; both reach the
    // screen only through the camera's render, as one-frame renderers.
    void CheckCameraAndWorldCanvases()
    {
        // Created only if absent, but the end of this function cleans it up in either case.
        if (GetRenderManagerPtr() == nullptr)
            RenderManager::InitializeClass();
        // The pools come before the culling state; the teardown at the end runs in reverse.
        CreateIntermediateRendererPools();
        CreateSceneCullingState();
        GetRenderManager().SetWindowRect(Rectf(0, 0, kSize, kSize));
        Shader* shader = static_cast<Shader*>(Shader::Produce(kMemShader, kCreateObjectDefault));
        Object::AssignNewInstanceID(shader);
        ASSERT_TRUE(shader->SetScriptText(ReadBuiltinShader("UI-Default.shader")));
        Orvex::Material* material = Orvex::Material::CreateMaterial(shader, kHideAndDontSave);

        // One world unit per pixel, the view centred on the origin.
        Transform* eye = MakePlain("camera");
        eye->SetPosition(Vector3f(0, 0, -10));
        std::string error;
        auto* camera = static_cast<Camera*>(AddComponent(*eye->GetGameObjectPtr(), ClassID(Camera), &error));
        ASSERT_NE(nullptr, camera) << error;
        camera->SetOrthographic(true);
        // The orthographic size is half the view's height: 64 units up and 64 down fill 128
        // pixels.
        camera->SetOrthographicSize(kSize * 0.5f);
        camera->SetClearFlags(kCameraClearSolidColor);
        // Blue 0.5 reads back as about 128 in the two clear colour probes.
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0.5f, 1));

        UI::RectTransform* world = MakeRect("world");
        AddCanvas(*world)->SetRenderMode(UI::kRenderModeWorldSpace);
        // AddQuad assigns the white texture and the second SetMaterial replaces it. Yellow (1, 1,
        // 0) times cyan (0, 1, 1) leaves green (0, 1, 0), a colour that neither input gives alone,
        // so the probe proves that both are used.
        AddQuad(*world, "yellow", 8, 8, 56, 56, ColorRGBAf(1, 1, 0, 1), material)
            ->SetMaterial(material, NewFlatTexture(ColorRGBAf(0, 1, 1, 1)));
        UI::RectTransform* screen = MakeRect("screen");
        UI::Canvas* cameraCanvas = AddCanvas(*screen);
        cameraCanvas->SetRenderMode(UI::kRenderModeScreenSpaceCamera);
        cameraCanvas->SetCamera(camera);
        // Nearer to the camera than the world canvas, which lies 10 units from it.
        cameraCanvas->SetPlaneDistance(5.0f);
        AddQuad(*screen, "white", 72, 72, 120, 120, ColorRGBAf(1, 1, 1, 1), material)
            ->SetMaterial(material, NewFlatTexture(ColorRGBAf(1, 0, 1, 1)));

        UI::CanvasManager& manager = *UI::GetCanvasManagerPtr();
        // Layout and placement come first because the two render calls take the canvases as they
        // then stand. Those calls only queue renderers for the camera.
        manager.UpdateLayout();
        manager.PlaceCameraCanvases();
        manager.RenderWorldSpaceCanvases();
        manager.RenderCameraSpaceCanvases();
        // Counting starts after the queueing, so the two draws are those made by RenderCameras.
        m_Device->ResetFrameStats();
        m_Device->BeginFrameStats();
        GetRenderManager().RenderCameras();
        m_Device->EndFrameStats();
        EXPECT_EQ(2, m_Device->GetFrameStats().drawCalls) << "one draw per canvas";
        const std::vector<uint8_t> pixels = ReadAll();
        struct Probe
        {
            const char* what;
            int x, y;
            int r, g, b;
        };
        const Probe probes[] = {
            {"the world canvas's yellow through its cyan texture", 30, 30, 0, 255, 0},
            {"the camera canvas's white through its magenta texture", 100, 100, 255, 0, 255},
            {"the clear colour", 100, 30, 0, 0, 128},
            {"the clear colour", 30, 100, 0, 0, 128},
        };
        for (const Probe& p : probes)
        {
            // Four bytes a pixel, with row 0 at the bottom of the screen to match the y-up quad
            // coordinates. The tolerance of 2 absorbs rounding in blending and storage.
            const uint8_t* px = &pixels[(size_t(p.y) * kSize + size_t(p.x)) * 4];
            EXPECT_TRUE(std::abs(px[0] - p.r) <= 2 && std::abs(px[1] - p.g) <= 2 && std::abs(px[2] - p.b) <= 2)
                << p.what << " at (" << p.x << ", " << p.y << "): got (" << int(px[0]) << ", " << int(px[1]) << ", "
                << int(px[2]) << ")";
        }
        // The queued renderers are cleared while the culling state and the pools they belong to
        // still exist.
        GetSceneCullingState().ClearIntermediateRenderers();
        DestroySceneCullingState();
        RenderManager::CleanupClass();
        DestroyIntermediateRendererPools();
    }

    std::vector<uint8_t> ReadAll()
    {
        // 128 * 128 * 4 = 65536 bytes.
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
        return pixels;
    }

    std::unique_ptr<GLESHost> m_Host;
    GLFunctions m_GL;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
    GLESMainSurfaces m_Surfaces;
    // Canvas renderers hand their texture to the batch; the default one of
    // the shader is not there without the built-in resources.
    Texture2D* m_White = nullptr;
    std::vector<Texture2D*> m_Textures;
};

class GLES2CanvasFrame : public CanvasFrameBase
{
};

class GLES3CanvasFrame : public CanvasFrameBase
{
protected:
    int APIVersion() const override { return 3; }
};

TEST_F(GLES2CanvasFrame, AnOverlayCanvasBlendsMasksAndSortsItsNestedCanvas)
{
    Shader* shader = static_cast<Shader*>(Shader::Produce(kMemShader, kCreateObjectDefault));
    Object::AssignNewInstanceID(shader);
    ASSERT_TRUE(shader->SetScriptText(ReadBuiltinShader("UI-Default.shader")));
    Orvex::Material* material = Orvex::Material::CreateMaterial(shader, kHideAndDontSave);
    // What the script side gives a masked child: pass only where the
    // mask's stencil level is.
    Orvex::Material* clipped = Orvex::Material::CreateMaterialCopy(*material, kHideAndDontSave);
    // Set on a copy, so the quads that share the plain material are not clipped.
    clipped->SetFloat(FastPropertyName("_Stencil").index, 1.0f);
    clipped->SetFloat(FastPropertyName("_StencilReadMask").index, 1.0f);
    clipped->SetFloat(FastPropertyName("_StencilComp").index, 3.0f);

    UI::RectTransform* root = MakeRect("root");
    UI::Canvas* canvas = AddCanvas(*root);
    UI::RectTransform* nestedRoot = MakeRect("nested", root);
    UI::Canvas* nested = AddCanvas(*nestedRoot);
    // Overriding with order 1 lifts the nested canvas out of its parent's order; without it the
    // hierarchy would decide.
    nested->SetOverrideSorting(true);
    nested->SetSortingOrder(1);
    nested->CheckConsistency();
    // Added before the root's own quads, so its place on top can come only from the sorting order.
    AddQuad(*nestedRoot, "yellow", 30, 30, 50, 50, ColorRGBAf(1, 1, 0, 1), material);
    AddQuad(*root, "red", 8, 8, 40, 40, ColorRGBAf(1, 0, 0, 1), material);
    AddQuad(*root, "green", 24, 24, 56, 56, ColorRGBAf(0, 1, 0, 0.5f), material);
    UI::CanvasRenderer* mask = AddQuad(*root, "mask", 70, 70, 120, 120, ColorRGBAf(0, 0, 1, 1), material, true);
    // A child of the mask's transform that reaches past it: the mask starts at 70, the child at
    // 60. The strip between them must stay black.
    AddQuad(mask->GetTransform(), "clipped", 60, 60, 100, 100, ColorRGBAf(1, 1, 1, 1), clipped);
    // The render order the test relies on: the root canvas first, then the nested one.
    ASSERT_EQ((std::vector<UI::Canvas*>{canvas, nested}), UI::GetCanvasManagerPtr()->GetCanvases());

    UI::GetCanvasManagerPtr()->UpdateLayout();
    // Stencil must start at 0 everywhere, or the clipped child could pass outside the mask. The
    // black background gives the blend probes a known base.
    m_Device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    // Reset after the clear so that only RenderOverlays is counted.
    m_Device->ResetFrameStats();
    m_Device->BeginFrameStats();
    UI::GetCanvasManagerPtr()->RenderOverlays();
    m_Device->EndFrameStats();
    // Red and green share a batch; mask, clipped child and mask end one each;
    // the nested canvas one.
    EXPECT_EQ(5, m_Device->GetFrameStats().drawCalls);

    const std::vector<uint8_t> pixels = ReadAll();
    struct Probe
    {
        const char* what;
        int x, y;
        int r, g, b;
    };
    // At (36, 26) only red and green overlap, as yellow starts at y 30: half of red's 255 remains
    // and half of green's is added, about 127 and 128. At (40, 40) red has just ended, so yellow
    // covers green there.
    const Probe probes[] = {
        {"red alone", 12, 12, 255, 0, 0},
        {"half green over black", 52, 52, 0, 128, 0},
        {"half green over red", 36, 26, 127, 128, 0},
        {"the nested canvas on top", 40, 40, 255, 255, 0},
        {"the mask", 110, 110, 0, 0, 255},
        {"the child inside the mask", 80, 80, 255, 255, 255},
        {"the child outside the mask", 65, 65, 0, 0, 0},
        {"nothing", 5, 120, 0, 0, 0},
    };
    for (const Probe& p : probes)
    {
        const uint8_t* px = &pixels[(size_t(p.y) * kSize + size_t(p.x)) * 4];
        EXPECT_TRUE(std::abs(px[0] - p.r) <= 2 && std::abs(px[1] - p.g) <= 2 && std::abs(px[2] - p.b) <= 2)
            << p.what << " at (" << p.x << ", " << p.y << "): got (" << int(px[0]) << ", " << int(px[1]) << ", "
            << int(px[2]) << ")";
    }
}

TEST_F(GLES2CanvasFrame, CameraAndWorldCanvasesDrawThroughTheCameraWithTheirTextures)
{
    // The same scene and probes run on both ES versions; only the fixture differs.
    CheckCameraAndWorldCanvases();
}

TEST_F(GLES3CanvasFrame, CameraAndWorldCanvasesDrawThroughTheCameraWithTheirTextures)
{
    CheckCameraAndWorldCanvases();
}

TEST_F(GLES3CanvasFrame, AnOverlayCanvasDrawsTheSameOnES3)
{
    // A smaller form of the ES2 overlay test: the two blending quads without mask or nested
    // canvas, checked against the same colours.
    Shader* shader = static_cast<Shader*>(Shader::Produce(kMemShader, kCreateObjectDefault));
    Object::AssignNewInstanceID(shader);
    ASSERT_TRUE(shader->SetScriptText(ReadBuiltinShader("UI-Default.shader")));
    Orvex::Material* material = Orvex::Material::CreateMaterial(shader, kHideAndDontSave);
    UI::RectTransform* root = MakeRect("root");
    AddCanvas(*root);
    AddQuad(*root, "red", 8, 8, 40, 40, ColorRGBAf(1, 0, 0, 1), material);
    AddQuad(*root, "green", 24, 24, 56, 56, ColorRGBAf(0, 1, 0, 0.5f), material);
    UI::GetCanvasManagerPtr()->UpdateLayout();
    m_Device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    UI::GetCanvasManagerPtr()->RenderOverlays();
    const std::vector<uint8_t> pixels = ReadAll();
    // Pixel (36, 26), where half-transparent green lies over red, at byte (26 * 128 + 36) * 4 =
    // 13456.
    const uint8_t* overlap = &pixels[(size_t(26) * kSize + 36) * 4];
    EXPECT_NEAR(127, overlap[0], 2);
    EXPECT_NEAR(128, overlap[1], 2);
    const uint8_t* red = &pixels[(size_t(12) * kSize + 12) * 4];
    EXPECT_NEAR(255, red[0], 2);
    EXPECT_NEAR(0, red[1], 2);
}
} // namespace CanvasFrameTests
