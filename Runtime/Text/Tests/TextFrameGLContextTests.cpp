#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Host/EAGL/GLESHost.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GLES/GLESSurfaceHooks.h"
#include "Runtime/GfxDevice/GLES2/GfxDeviceGLES20.h"
#include "Runtime/Text/GUI/DrawGUITexture.h"
#include "Runtime/Text/GUI/GUIText.h"
#include "Runtime/Text/Sprite.h"
#include "Runtime/Text/Tests/FakeSpriteRenderer.h"
#include "Runtime/Text/Tests/FontTestSupport.h"
#include "Runtime/Text/Tests/TextAssetTestSupport.h"
#include "Runtime/Text/TextMesh.h"

#ifndef ORVEX_BUILTIN_CONTENT
#define ORVEX_BUILTIN_CONTENT "Content/Builtin"
#endif

// One headless ES 2.0 frame with the three ways text and GUI pictures reach
// the screen: a text mesh in the built-in font (a DejaVu face under the
// built-in name, drawn with the built-in font shader), a GUI text, and a
// nine-slice GUI texture. The checks are analytic: the full-block character
// covers its whole glyph cell, so the lit pixels must fill the cell the
// engine computed, in the right colour, and nothing outside it.
namespace
{
constexpr int kWidth = 128;
constexpr int kHeight = 64;

struct Box
{
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1; // inclusive pixel bounds
    int count = 0;
    void Add(int x, int y)
    {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        count++;
    }
};

std::string ReadBuiltin(const char* file)
{
    std::ifstream in(std::string(ORVEX_BUILTIN_CONTENT) + "/" + file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class GLES2TextFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTextTestClasses();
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
        SetFontEnvironment(nullptr);
        Tintforge::Initialize();
    }

    void TearDown() override
    {
        TextMeshGenerator::Flush();
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = FindObjectByInstanceID(*it))
            {
                if (GameObject* go = dynamic_pptr_cast<GameObject>(object))
                    DestroyObjectWithChecks(go);
                else
                {
                    object->PrepareForDestroy();
                    DeleteObjectNow(object);
                }
            }
        m_Objects.clear();
        if (m_Device != nullptr)
            ReleaseHostMainFramebuffer(2, m_Surfaces);
        SetGfxDevice(nullptr);
        m_Device.reset();
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(-1);
        SetMainGLESHost(nullptr);
        m_Host.reset();
    }

    template <class T>
    T* NewObject()
    {
        Object* object = Object::CreateObjectOfClass(T::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault);
        object->Reset();
        m_Objects.push_back(object->GetInstanceID());
        return static_cast<T*>(object);
    }

    GameObject& NewGameObject(std::vector<int> classIDs)
    {
        GameObject& go = CreateGameObject("text", "Transform", nullptr);
        for (int classID : classIDs)
        {
            std::string error;
            EXPECT_NE(AddComponent(go, classID, &error), nullptr) << error;
        }
        m_Objects.push_back(go.GetInstanceID());
        return go;
    }

    Orvex::Material* NewBuiltinMaterial(const char* file)
    {
        Shader* shader = NewObject<Shader>();
        EXPECT_TRUE(shader->SetScriptText(ReadBuiltin(file))) << file;
        Orvex::Material* material = Orvex::Material::CreateMaterial(shader, 0);
        m_Objects.push_back(material->GetInstanceID());
        return material;
    }

    // The built-in font as the built-in resources hold it: the DejaVu face
    // under the built-in font's name, its glyph texture and its material.
    Font* NewBuiltinFont()
    {
        Font* font = NewObject<Font>();
        font->SetName("Arial.ttf");
        font->m_ConvertCase = Font::kDynamicFont;
        font->m_FontSize = 16;
        font->m_FontNames = {"Arial"};
        // DejaVu Sans at 16 pixels: ascender 1901 and descender -483 of 2048 units.
        font->m_LineSpacing = 16.0f * (1901 + 483) / 2048;
        font->m_Ascent = 16.0f * 1901 / 2048;
        font->m_FontData = ReadFontFile("DejaVuSans.ttf");
        Texture2D* texture = NewObject<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(4, 4, kTexFormatAlpha8));
        font->m_Texture = texture;
        Orvex::Material* material = NewBuiltinMaterial("Font.shader");
        material->SetTexture(FastPropertyName("_MainTex").index, texture);
        font->m_DefaultMaterial = material;
        font->AwakeAfterLoad(kDidLoadFromDisk);
        return font;
    }

    std::vector<uint8_t> ReadAll()
    {
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, kWidth, kHeight, pixels.data()));
        return pixels;
    }

    // Bounds of the pixels near the colour (GL rows: y up).
    static Box Find(const std::vector<uint8_t>& pixels, int r, int g, int b)
    {
        Box box;
        for (int y = 0; y < kHeight; y++)
            for (int x = 0; x < kWidth; x++)
            {
                const uint8_t* p = &pixels[(size_t(y) * kWidth + size_t(x)) * 4];
                if (std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2)
                    box.Add(x, y);
            }
        return box;
    }

    static std::string Describe(const Box& b)
    {
        return "[" + std::to_string(b.x0) + ".." + std::to_string(b.x1) + "] x [" + std::to_string(b.y0) + ".." +
               std::to_string(b.y1) + "], " + std::to_string(b.count) + " pixels";
    }

    // The lit pixels fill the rectangle [x0, x1) x [y0, y1) (pixel edges, y up)
    // up to `slack` pixels at each side, solidly, and nothing lies outside it.
    static void ExpectFills(const Box& lit, float x0, float y0, float x1, float y1, int slack, const char* what)
    {
        const int ix0 = int(std::floor(x0)), iy0 = int(std::floor(y0));
        const int ix1 = int(std::ceil(x1)) - 1, iy1 = int(std::ceil(y1)) - 1;
        const std::string expected = "[" + std::to_string(ix0) + ".." + std::to_string(ix1) + "] x [" +
                                     std::to_string(iy0) + ".." + std::to_string(iy1) + "]";
        ASSERT_GT(lit.count, 0) << what << ": nothing drawn, expected " << expected;
        EXPECT_TRUE(lit.x0 >= ix0 && lit.x1 <= ix1 && lit.y0 >= iy0 && lit.y1 <= iy1)
            << what << " drawn outside " << expected << ": " << Describe(lit);
        EXPECT_TRUE(lit.x0 <= ix0 + slack && lit.x1 >= ix1 - slack && lit.y0 <= iy0 + slack && lit.y1 >= iy1 - slack)
            << what << " does not fill " << expected << ": " << Describe(lit);
        const int area = (lit.x1 - lit.x0 + 1) * (lit.y1 - lit.y0 + 1);
        EXPECT_EQ(area, lit.count) << what << " has holes: " << Describe(lit);
    }

    std::unique_ptr<GLESHost> m_Host;
    GLFunctions m_GL;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
    GLESMainSurfaces m_Surfaces;
    std::vector<int> m_Objects;
};

TEST_F(GLES2TextFrame, TextMeshGUITextAndNineSliceTextureLandWhereTheEngineSays)
{
    Font* builtin = NewBuiltinFont();
    Orvex::Material* fontMaterial = builtin->m_DefaultMaterial.Resolve();
    ASSERT_NE(nullptr, fontMaterial);
    const std::string block = "\xE2\x96\x88"; // U+2588, the full block

    // A text mesh without a font of its own, one world unit per glyph pixel,
    // drawn as a camera would: its renderer's world matrix, the material's pass.
    GameObject& meshObject = NewGameObject({ClassID(MeshRenderer), ClassID(TextMesh)});
    meshObject.GetTransform().SetLocalPosition(Vector3f(96, 40, 0));
    TextMesh* textMesh = meshObject.QueryComponent<TextMesh>();
    textMesh->m_Color = ColorRGBA32(255, 255, 0, 255);
    textMesh->SetCharacterSize(1.0f / builtin->m_PixelScale);
    textMesh->SetText(block);
    ASSERT_EQ(builtin, textMesh->GetFont()) << "the built-in font stands in";
    MeshRenderer* renderer = meshObject.QueryComponent<MeshRenderer>();
    renderer->SetMaterialCount(1);
    renderer->SetMaterialInstanceID(fontMaterial->GetInstanceID(), 0);

    // A GUI text in the middle of the screen, pixel-correct.
    GameObject& guiObject = NewGameObject({ClassID(GUIText)});
    guiObject.GetTransform().SetLocalPosition(Vector3f(0.5f, 0.5f, 0));
    GUIText* guiText = guiObject.QueryComponent<GUIText>();
    guiText->m_Color = ColorRGBA32(0, 255, 0, 255);
    guiText->SetText(block);

    // An 8 x 8 picture: a red frame two pixels wide around a blue centre.
    Texture2D* picture = NewObject<Texture2D>();
    ASSERT_TRUE(picture->InitTexture(8, 8, kTexFormatRGBA32));
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
        {
            const bool frame = x < 2 || x > 5 || y < 2 || y > 5;
            picture->SetPixel(0, x, y, frame ? ColorRGBAf(1, 0, 0, 1) : ColorRGBAf(0, 0, 1, 1));
        }
    picture->SetFilterMode(kTexFilterNearest);
    picture->Apply(false, false);
    Orvex::Material* guiMaterial = NewBuiltinMaterial("Internal-GUITexture.shader");

    m_Device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);

    Matrix4x4f projection;
    projection.SetOrtho(0, float(kWidth), 0, float(kHeight), -1, 100);
    m_Device->SetProjectionMatrix(projection);
    m_Device->SetViewMatrix(Matrix4x4f());
    renderer->UpdateTransformInfo();
    m_Device->SetWorldMatrix(renderer->GetWorldMatrix());
    const VertexChannelBindings* channels = fontMaterial->SetPass(0);
    ASSERT_NE(nullptr, channels);
    renderer->Render(0, *channels);

    const Rectf camera(0, 0, float(kWidth), float(kHeight));
    guiText->Draw(camera);

    // GUI coordinates: y down from the top edge.
    projection.SetOrtho(0, float(kWidth), float(kHeight), 0, -1, 100);
    m_Device->SetProjectionMatrix(projection);
    m_Device->SetViewMatrix(Matrix4x4f());
    m_Device->SetWorldMatrix(Matrix4x4f());
    DrawGUITexture(Rectf(4, 4, 40, 24), picture, 2, 2, 2, 2, ColorRGBA32(128, 128, 128, 255), guiMaterial);

    const std::vector<uint8_t> pixels = ReadAll();

    // The text mesh: its glyph quad, moved by the game object.
    Mesh* mesh = textMesh->GetMesh();
    ASSERT_NE(nullptr, mesh);
    ASSERT_GE(mesh->GetVertexCount(), 4u);
    std::vector<Vector3f> vertices(mesh->GetVertexCount());
    mesh->ExtractVertexArray(vertices.data());
    float qx0 = 1e9f, qy0 = 1e9f, qx1 = -1e9f, qy1 = -1e9f;
    for (const Vector3f& c : {vertices[0], vertices[1], vertices[2], vertices[3]}) // the glyph's quad
        qx0 = std::min(qx0, c.x + 96), qx1 = std::max(qx1, c.x + 96), qy0 = std::min(qy0, c.y + 40),
        qy1 = std::max(qy1, c.y + 40);
    // Glyph cells carry a pixel of padding on each side; the world position
    // is not snapped to pixels, so one more pixel may round away.
    ExpectFills(Find(pixels, 255, 255, 0), qx0, qy0, qx1, qy1, 2, "text mesh");

    // The GUI text fills the rectangle its hit test uses.
    const Rectf hit = guiText->GetScreenRect(camera);
    ExpectFills(Find(pixels, 0, 255, 0), hit.x, hit.y, hit.x + hit.width, hit.y + hit.height, 1, "GUI text");
    EXPECT_TRUE(guiText->HitTest(Vector2f(hit.x + hit.width / 2, hit.y + hit.height / 2), camera));

    // Nine-slice: GUI rectangle x 4..44, y 4..28 is GL rows 36..59. The
    // two-pixel frame keeps its size; a plain stretch would make it 10 wide.
    const Box blue = Find(pixels, 0, 0, 255);
    EXPECT_EQ(6, blue.x0) << Describe(blue);
    EXPECT_EQ(41, blue.x1) << Describe(blue);
    EXPECT_EQ(38, blue.y0) << Describe(blue);
    EXPECT_EQ(57, blue.y1) << Describe(blue);
    EXPECT_EQ(36 * 20, blue.count) << "a solid centre";
    const Box red = Find(pixels, 255, 0, 0);
    EXPECT_EQ(40 * 24 - 36 * 20, red.count) << "the frame: " << Describe(red);
    EXPECT_EQ(4, red.x0);
    EXPECT_EQ(43, red.x1);
    EXPECT_EQ(36, red.y0);
    EXPECT_EQ(59, red.y1);
}
// 700 sprites of 6 indices are three dynamic batches (341, 341 and 18
// sprites): three draw calls in the device's frame statistics. Sprites tile
// 8 x 8 pixel cells in draw order, so a cell shows the last sprite drawn on it:
// red from the first two batches, green from the third; vertex colours and
// matrices are the batcher's.
TEST_F(GLES2TextFrame, SpriteRunsDrawAsFewDynamicBatches)
{
    Sprite* sprite = NewObject<Sprite>();
    SpriteRenderData& rd = sprite->GetRenderData();
    rd.vertices = {{{0, 0, 0}, {0, 0}}, {{8, 0, 0}, {1, 0}}, {{8, 8, 0}, {1, 1}}, {{0, 8, 0}, {0, 1}}};
    rd.indices = {0, 1, 2, 0, 2, 3};
    Shader* shader = NewObject<Shader>();
    ASSERT_TRUE(shader->SetScriptText("Shader \"Test/VertexColour\" { SubShader { Pass { Cull Off ZWrite Off ZTest "
                                      "Always BindChannels { Bind \"vertex\", vertex Bind \"color\", color } } } }"));
    Orvex::Material* material = Orvex::Material::CreateMaterial(shader, 0);
    m_Objects.push_back(material->GetInstanceID());

    constexpr int kSprites = 700;
    constexpr int kCells = (kWidth / 8) * (kHeight / 8);
    std::vector<std::unique_ptr<FakeSpriteRenderer>> renderers;
    for (int i = 0; i < kSprites; ++i)
        renderers.push_back(
            std::make_unique<FakeSpriteRenderer>(sprite, i >= 682 ? ColorRGBAf(0, 1, 0, 1) : ColorRGBAf(1, 0, 0, 1)));

    m_Device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    Matrix4x4f projection;
    projection.SetOrtho(0, float(kWidth), 0, float(kHeight), -1, 100);
    m_Device->SetProjectionMatrix(projection);
    m_Device->SetViewMatrix(Matrix4x4f());
    m_Device->ResetFrameStats();
    m_Device->BeginFrameStats();
    const VertexChannelBindings* channels = material->SetPass(0);
    ASSERT_NE(nullptr, channels);
    const BatchPass pass{material, channels, true};
    BatchRenderer batch;
    // Kept until the Flush: the batcher holds them by address.
    std::vector<Matrix4x4f> matrices(static_cast<size_t>(kSprites));
    for (int i = 0; i < kSprites; ++i)
    {
        const int cell = i % kCells;
        Matrix4x4f& matrix = matrices[size_t(i)];
        matrix.SetTranslate(Vector3f(float(cell % (kWidth / 8) * 8), float(cell / (kWidth / 8) * 8), 0));
        batch.Add(renderers[size_t(i)].get(), 0, pass, matrix, kNoScaleTransform);
    }
    batch.Flush();
    m_Device->EndFrameStats();
    EXPECT_EQ(3, m_Device->GetFrameStats().drawCalls);
    for (const auto& renderer : renderers)
        EXPECT_EQ(0, renderer->rendered);

    const std::vector<uint8_t> pixels = ReadAll();
    for (int cell = 0; cell < kCells; ++cell)
    {
        const int x = cell % (kWidth / 8) * 8 + 4, y = cell / (kWidth / 8) * 8 + 4;
        const uint8_t* p = &pixels[(size_t(y) * kWidth + size_t(x)) * 4];
        const bool green = cell + 5 * kCells >= 682 && cell + 5 * kCells < kSprites;
        EXPECT_EQ(green ? 0 : 255, p[0]) << "cell " << cell;
        EXPECT_EQ(green ? 255 : 0, p[1]) << "cell " << cell;
    }
}
} // namespace
