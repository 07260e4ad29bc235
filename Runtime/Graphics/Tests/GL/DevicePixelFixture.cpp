/*
 * Brings up a headless GLES host and a graphics device for each test, and supplies helpers that
 * make textures, shaders and materials, draw quads and read pixels back. SetUp works in a fixed
 * order: classes, host, device creator, device, then the adopted main framebuffer. The making
 * helpers record instance IDs in m_Objects, so TearDown can delete those objects while the device
 * still exists, before the device and then the host go. DrawTexture builds its copy shader and
 * material on first use and keeps them until the test ends.
 */
#include "Runtime/Graphics/Tests/GL/DevicePixelFixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RegisterTextureClasses.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"

namespace DevicePixels
{
namespace
{
void RegisterClassesOnce()
{
    // A function-local static runs its initializer on the first call in the process, so later
    // tests in the same process skip the registration. The returned value only gives the static
    // something to hold.
    static const bool done = []
    {
        RegisterNativeClasses();
        RegisterTextureClassCallbacks();
        RegisterShaderClasses();
        Object::InitializeAllClasses();
        InitializeManagerSlotClassIDs();
        if (GetPersistentManagerPtr() == nullptr)
            CreatePersistentManager();
        return true;
    }();
    (void)done;
}
} // namespace

// The list is built on the first call, so it does not depend on the order in which globals of
// other files are initialised.
const std::vector<DeviceKind>& DeviceKinds()
{
    // A kind added here also needs its entry in ORVEX_PIXEL_TEST_DEVICES
    // (Runtime/Graphics/CMakeLists.txt), which runs it in its own processes.
    static const std::vector<DeviceKind> kinds = {
        {"GLES2", kGfxRendererOpenGLES20, 2, &RegisterGfxDeviceGLES20},
        {"GLES3", kGfxRendererOpenGLES30, 3, &RegisterGfxDeviceGLES30},
    };
    return kinds;
}

std::string DeviceKindName(const ::testing::TestParamInfo<DeviceKind>& info)
{
    // The text becomes the suffix of the test name, so googletest needs it to be unique and made
    // of letters, digits and underscores.
    return info.param.name;
}

std::ostream& operator<<(std::ostream& os, const Pixel& p)
{
    return os << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

bool Near(const Pixel& p, const Pixel& q, int tolerance)
{
    // Each channel is compared on its own. The tolerance absorbs rounding: 0.5 x 255 is 127.5,
    // which may be stored as 127 or 128.
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance && std::abs(p.b - q.b) <= tolerance &&
           std::abs(p.a - q.a) <= tolerance;
}

void DevicePixelTest::SetUp()
{
    RegisterClassesOnce();
    ResetGraphicsProcessState();
    SetPhysicalMemoryMBOverride(1024);
    const DeviceKind& kind = GetParam();
    GLESHostSettings settings;
    settings.apiVersion = kind.apiVersion;
    settings.width = kWidth;
    settings.height = kHeight;
    GLESHostResult result = CreateHeadlessGLESHost(settings);
    // A failed ASSERT leaves SetUp at once; googletest then skips the test body but still calls
    // TearDown, which must therefore cope with a half-finished setup.
    ASSERT_NE(nullptr, result.host) << result.error;
    host = std::move(result.host);
    // The main host is registered as a raw pointer while `host` keeps ownership, so TearDown
    // unregisters it before destroying it.
    SetMainGLESHost(host.get());
    // The creator is registered and the API version selected before InitializeGfxDevice, which
    // needs both to make a device of this kind.
    kind.registerCreator();
    SetSelectedRenderingAPI(kind.apiVersion);
    ASSERT_EQ(kind.renderer, GetRendererForRenderingAPI(kind.apiVersion));
    ASSERT_TRUE(InitializeGfxDevice()) << "no device of kind " << kind.name;
    ASSERT_TRUE(AdoptHostMainFramebuffer(kind.apiVersion, host->GetMainFramebuffer(), surfaces));
    GfxDevice& device = GetGfxDevice();
    device.SetViewport(RectInt{0, 0, kWidth, kHeight});
    // DrawQuad's coordinates are meant as clip space, which relies on these three matrices leaving
    // a vertex where it is.
    device.SetProjectionMatrix(Matrix4x4f());
    device.SetViewMatrix(Matrix4x4f());
    device.SetWorldMatrix(Matrix4x4f());
    Tintforge::Initialize();
}

void DevicePixelTest::TearDown()
{
    // Newest first, so a material goes before the shader and textures made ahead of it. Looking up
    // by ID skips an object that has already been destroyed.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (Object* object = FindObjectByInstanceID(*it))
            DeleteObjectNow(object);
    m_Objects.clear();
    // Both pointed at tracked objects that the loop has deleted.
    m_BlitShader = nullptr;
    m_BlitMaterial = nullptr;
    Shader::CleanupShaderRuntime();
    // There may be no device if SetUp stopped early.
    if (IsGfxDevice())
        ReleaseHostMainFramebuffer(GetParam().apiVersion, surfaces);
    DestroyGfxDevice();
    ResetGraphicsProcessState();
    SetPhysicalMemoryMBOverride(-1);
    SetMainGLESHost(nullptr);
    host.reset();
}

Object& DevicePixelTest::Track(Object& object)
{
    // The ID is kept instead of the pointer, so TearDown can tell whether the object still exists.
    m_Objects.push_back(object.GetInstanceID());
    return object;
}

Texture2D& DevicePixelTest::MakeTexture(int width, int height, int format)
{
    Object* object = Object::CreateObjectOfClass(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault);
    object->Reset();
    object->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    Texture2D& texture = static_cast<Texture2D&>(Track(*object));
    // EXPECT is used in the helpers that return a value, because googletest's fatal ASSERT only
    // compiles in functions returning void.
    EXPECT_TRUE(texture.InitTexture(width, height, format));
    // With nearest filtering and clamping a pixel takes one texel unmixed: a 2 x 2 texture over
    // the 32 x 32 target gives four flat 16 x 16 blocks.
    texture.SetFilterMode(kTexFilterNearest);
    texture.SetWrapMode(kTexWrapClamp);
    return texture;
}

Shader& DevicePixelTest::MakeShader(const std::string& text)
{
    Shader* shader = static_cast<Shader*>(Shader::Produce(kMemShader, kCreateObjectDefault));
    // The ID must be assigned before Track, which stores it.
    Object::AssignNewInstanceID(shader);
    Track(*shader);
    EXPECT_TRUE(shader->SetScriptText(text)) << text;
    return *shader;
}

Shader& DevicePixelTest::LoadBuiltinShader(const char* fileName)
{
    std::ifstream file(std::string(ORVEX_BUILTIN_CONTENT) + "/" + fileName);
    std::stringstream text;
    text << file.rdbuf();
    // A file that cannot be opened leaves the text empty, so the failure is reported here with its
    // name.
    EXPECT_FALSE(text.str().empty()) << fileName;
    return MakeShader(text.str());
}

Orvex::Material& DevicePixelTest::MakeMaterial(Shader& shader)
{
    Orvex::Material* material = Orvex::Material::CreateMaterial(&shader, 0);
    Track(*material);
    return *material;
}

void DevicePixelTest::DrawQuad(float x0, float y0, float x1, float y1, const ColorRGBAf& color)
{
    GfxDevice& device = GetGfxDevice();
    device.ImmediateBegin(kImmediateQuads);
    // The colour is set once for the four vertices, while each texture coordinate is set before
    // the vertex it belongs to. v = 0 goes with y0, so texture row 0 lands at the bottom.
    device.ImmediateColor(color.r, color.g, color.b, color.a);
    device.ImmediateTexCoordAll(0, 0, 0);
    device.ImmediateVertex(x0, y0, 0);
    device.ImmediateTexCoordAll(1, 0, 0);
    device.ImmediateVertex(x1, y0, 0);
    device.ImmediateTexCoordAll(1, 1, 0);
    device.ImmediateVertex(x1, y1, 0);
    device.ImmediateTexCoordAll(0, 1, 0);
    device.ImmediateVertex(x0, y1, 0);
    device.ImmediateEnd();
}

void DevicePixelTest::DrawTexture(Texture2D& texture)
{
    if (m_BlitShader == nullptr)
    {
        m_BlitShader = &LoadBuiltinShader("Internal-BlitCopy.shader");
        m_BlitMaterial = &MakeMaterial(*m_BlitShader);
    }
    m_BlitMaterial->SetTexture(FastPropertyName("_MainTex").index, &texture);
    // SetPass puts the material's shader and state in place, so it comes after SetTexture and
    // before the quad.
    ASSERT_NE(nullptr, m_BlitMaterial->SetPass(0));
    DrawQuad(-1, -1, 1, 1);
}

Pixel DevicePixelTest::ReadPixel(int x, int y)
{
    uint8_t rgba[4] = {};
    // Reads a single pixel, with y counted from the bottom row of the target.
    EXPECT_TRUE(GetGfxDevice().CaptureScreenshot(x, y, 1, 1, rgba));
    return Pixel{rgba[0], rgba[1], rgba[2], rgba[3]};
}
} // namespace DevicePixels
