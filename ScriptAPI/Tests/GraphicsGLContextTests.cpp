/*
 * Draws part of a texture from a script behaviour into a headless OpenGL ES 2 framebuffer and
 * checks the resulting pixels. The fixture builds a host, loads the GL functions through it,
 * creates the device on them and adopts the host's main framebuffer; teardown undoes this with the
 * host last. The test then attaches the behaviour to a game object, fills a texture, builds a
 * material from the GUI shader's text and draws. Engine objects it creates are recorded by
 * instance ID so that they can be destroyed while the device still exists.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Host/EAGL/GLESHost.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/GfxDevice/GLES/GLESSurfaceHooks.h"
#include "Runtime/GfxDevice/GLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Shaders/Shader.h"
#include "ScriptAPI/Graphics.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

#ifndef ORVEX_BUILTIN_CONTENT
// This fallback is a relative path, so it depends on the directory the test is started from.
#define ORVEX_BUILTIN_CONTENT "Content/Builtin"
#endif

namespace SR = ScriptRuntime;
using OrvexEngine::Color;
using OrvexEngine::Color32;
using OrvexEngine::Rect;

namespace GraphicsTesting
{
// A HUD icon drawn straight to the screen, as the GUI draws its pictures.
class HudIcon : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(HudIcon, OrvexEngine::MonoBehaviour)
public:
    // Packs the request into the argument struct; fields not set here keep the zero values of the
    // empty braces. The source rectangle is in fractions of the texture, where (0.5, 0, 0.5, 1) is
    // its right half. A null texture is passed on as it is.
    void Draw(Rect where, SR::Ref<OrvexEngine::Texture> texture, Rect source, SR::Ref<OrvexEngine::Material> material)
    {
        OrvexEngine::InternalDrawTextureArguments arguments{};
        arguments.screenRect = where;
        arguments.texture = texture;
        arguments.sourceRect = source;
        arguments.color = Color32(128, 128, 128, 255); // neutral for the GUI shader
        arguments.mat = material;
        OrvexEngine::Graphics::DrawTexture(arguments);
    }
};
} // namespace GraphicsTesting

ORVEX_SCRIPT_CLASS(GraphicsTesting::HudIcon, "Assembly-CSharp.dll", "", "ScriptAPIHudIcon") {}

namespace
{
constexpr int kWidth = 64;
constexpr int kHeight = 32;

class GLES2ScriptDrawTexture : public ::testing::Test
{
protected:
    // The order matters: the host supplies the GL entry points, the device is built on the loaded
    // table, and the framebuffer is adopted once the device is set. A failed ASSERT skips the test
    // body, but TearDown still runs.
    void SetUp() override
    {
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(1024);
        GLESHostSettings settings;
        settings.apiVersion = 2;
        settings.width = kWidth;
        settings.height = kHeight;
        GLESHostResult result = CreateHeadlessGLESHost(settings);
        ASSERT_NE(nullptr, result.host) << result.error;
        m_Host = std::move(result.host);
        SetMainGLESHost(m_Host.get());
        GLESHost* host = m_Host.get();
        GLLoadResult loaded = LoadGLFunctions(m_GL, [host](const char* name) { return host->GetProcAddress(name); });
        ASSERT_TRUE(loaded.ok) << loaded.error;
        m_Device = std::make_unique<GfxDeviceGLES20>(m_GL);
        SetGfxDevice(m_Device.get());
        ASSERT_TRUE(AdoptHostMainFramebuffer(2, m_Host->GetMainFramebuffer(), m_Surfaces));
        m_Device->SetViewport(RectInt{0, 0, kWidth, kHeight});
        ScriptAPITesting::InitializeModuleClassesForScriptAPI();
    }
    void TearDown() override
    {
        // Goes from newest to oldest and looks each object up by ID. One that has already gone is
        // not found and is skipped, where a stored pointer would dangle.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (::Object* object = FindObjectByInstanceID(*it))
            {
                if (GameObject* go = dynamic_pptr_cast<GameObject>(object))
                    DestroyObjectWithChecks(go);
                else
                    DestroyObjectWithChecks(object);
            }
        // The device is null when SetUp stopped early, and then no framebuffer was adopted.
        if (m_Device != nullptr)
            ReleaseHostMainFramebuffer(2, m_Surfaces);
        SetGfxDevice(nullptr);
        m_Device.reset();
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(-1);
        SetMainGLESHost(nullptr);
        m_Host.reset();
    }

    ::Object* Track(::Object* object)
    {
        // An ID of 0 means none has been given yet. One is assigned before recording, as TearDown
        // finds the object by it.
        if (object->GetInstanceID() == 0)
            ::Object::AssignNewInstanceID(object);
        m_Objects.push_back(object->GetInstanceID());
        return object;
    }
    std::vector<uint8_t> ReadAll()
    {
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
        // EXPECT is used because ASSERT returns without a value and would not compile in this
        // function.
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, kWidth, kHeight, pixels.data()));
        return pixels;
    }
    // GL rows: y up.
    static const uint8_t* At(const std::vector<uint8_t>& pixels, int x, int y)
    {
        // Rows are stored one after another at 4 bytes a pixel: (8, 16) starts at (16 * 64 + 8) *
        // 4 = 4128.
        return &pixels[(size_t(y) * kWidth + size_t(x)) * 4];
    }

    std::unique_ptr<GLESHost> m_Host;
    GLFunctions m_GL;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
    GLESMainSurfaces m_Surfaces;
    std::vector<int> m_Objects;
};
} // namespace

TEST_F(GLES2ScriptDrawTexture, ABehaviourDrawsTheSourceRectangleOfATextureIntoTheScreenRectangle)
{
    GameObject& go = CreateGameObject("hud", "Transform", nullptr);
    Track(&go);
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
        Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
    // The script class is set before GetInstance, whose result is cast to HudIcon without a
    // runtime check.
    behaviour->SetScriptClass(&GraphicsTesting::HudIcon::StaticClass());
    go.AddComponentInternal(behaviour);
    auto* icon = static_cast<GraphicsTesting::HudIcon*>(behaviour->GetInstance());

    // Left half red, right half a blue-grey; only the right half is drawn.
    SR::Ref<OrvexEngine::Texture2D> texture = OrvexEngine::Texture2D::New(4, 4);
    Track(texture->GetNativeObject());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            texture->SetPixel(x, y, x < 2 ? Color(1, 0, 0, 1) : Color(0.2f, 0.4f, 0.6f, 1));
    // Two texels are stretched over 16 pixels. Linear filtering would blend red into the columns
    // next to the texture's middle; point filtering keeps the colour flat.
    texture->set_filterMode(OrvexEngine::FilterMode::Point);
    texture->Apply();

    std::ifstream file(std::string(ORVEX_BUILTIN_CONTENT) + "/Internal-GUITexture.shader", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    ::Shader* shader = static_cast<::Shader*>(Track(Shader::Produce(kMemShader, kCreateObjectDefault)));
    ASSERT_TRUE(shader->SetScriptText(text.str()));
    SR::Ref<OrvexEngine::Material> material = OrvexEngine::Material::New(
        SR::As<OrvexEngine::Shader>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(shader))));
    Track(material->GetNativeObject());

    // Opaque black makes any stray drawing visible, because pixels outside the rectangle must add
    // up to 0.
    m_Device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    // Screen space with y down, as the GUI sets it up.
    Matrix4x4f projection;
    projection.SetOrtho(0, float(kWidth), float(kHeight), 0, -1, 100);
    m_Device->SetProjectionMatrix(projection);
    m_Device->SetViewMatrix(Matrix4x4f());
    m_Device->SetWorldMatrix(Matrix4x4f());

    {
        PreLogCapture log;
        // A missing texture must be reported in the log and not raised as an exception. The block
        // ends the capture's life before the real draw.
        icon->Draw(Rect(8, 4, 16, 12), nullptr, Rect(0, 0, 1, 1), material);
        EXPECT_TRUE(log.Contains("DrawGUITexture: texture is null"));
    }
    icon->Draw(Rect(8, 4, 16, 12), texture, Rect(0.5f, 0, 0.5f, 1), material);
    const std::vector<uint8_t> pixels = ReadAll();

    // x 8..23, y 4..15 from the top: GL rows 16..27.
    int lit = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const uint8_t* p = At(pixels, x, y);
            // The rectangle is given from the top and GL rows count from the bottom: row 4 becomes
            // 31 - 4 = 27 and row 15 becomes 31 - 15 = 16.
            const bool inside = x >= 8 && x < 24 && y >= kHeight - 16 && y < kHeight - 4;
            if (!inside)
            {
                EXPECT_EQ(0, p[0] + p[1] + p[2]) << "drawn outside at " << x << "," << y;
                continue;
            }
            ++lit;
            // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153, with 3 steps left for rounding. The
            // wrong half would give a red of 255.
            EXPECT_NEAR(51, p[0], 3) << x << "," << y << ": the red half of the texture shows";
            EXPECT_NEAR(102, p[1], 3) << x << "," << y;
            EXPECT_NEAR(153, p[2], 3) << x << "," << y;
        }
    EXPECT_EQ(16 * 12, lit);
}
