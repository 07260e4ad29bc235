/*
 * Tests on-screen text and GUI textures against a recording graphics device that keeps calls and
 * vertex bytes. The fixture supplies a box font with a material and a layer; the layer's Render
 * takes in newly made elements and draws them by depth, and HitTest then searches those elements.
 * Screen rectangles are compared with the vertices really drawn, so layout and drawing cannot
 * drift apart. The texture tests check the pure geometry first, then the path through the dynamic
 * buffer and the shared material.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Text/GUI/DrawGUITexture.h"
#include "Runtime/Text/GUI/GUIText.h"
#include "Runtime/Text/Tests/TextAssetTestSupport.h"

namespace
{
class GUITest : public TextAssetTest
{
protected:
    void SetUp() override
    {
        TextAssetTest::SetUp();
        // The element set is global, so changes still waiting from earlier work are applied before
        // this test adds its own elements.
        GetGUIElementSet().ApplyPendingChanges();
        m_Font = NewBoxFont();
        // A font without a material makes the text fall back to the built-in font, which most
        // tests here do not set up.
        m_Font->m_DefaultMaterial = NewMaterial();
        m_Layer = NewObject<GUILayer>();
    }

    // The element is not yet known to the layer when this returns: a hit test finds it after the
    // next Render.
    GUIText* NewText(const char* text, const Vector3f& position, int layer = 0)
    {
        GameObject& go = NewGameObject({ClassID(GUIText)});
        go.SetLayer(layer);
        go.GetTransform().SetLocalPosition(position);
        GUIText* gui = go.QueryComponent<GUIText>();
        gui->m_Font = m_Font;
        gui->SetText(text);
        return gui;
    }

    std::string ViewMatrixTrace(GUIText& text, const Rectf& camera)
    {
        Matrix4x4f view, projection;
        EXPECT_TRUE(text.GetDrawMatrices(camera, view, projection));
        // Sends the matrix through a second recording device, so the result has the same text form
        // as the calls logged by the real one. The two can then be compared as strings, and the
        // real log stays untouched.
        RecordingGfxDevice scratch;
        scratch.SetViewMatrix(view);
        return scratch.GetCalls().empty() ? std::string() : scratch.GetCalls().back();
    }

    Font* m_Font = nullptr;
    GUILayer* m_Layer = nullptr;
};

// The cast holds for chunks written as GUITextureVertex, so call this after a draw that uses that
// layout.
const GUITextureVertex* ChunkVertices(RecordingGfxDevice& device)
{
    auto& vbo = static_cast<NullDynamicVBO&>(device.GetDynamicVBO());
    return reinterpret_cast<const GUITextureVertex*>(vbo.GetChunkVertexBytes().data());
}
} // namespace

TEST_F(GUITest, GUITextRoundTripIsByteExactWithTheStoredLayout)
{
    GUIText* text = NewText("Score", Vector3f(0.5f, 0.5f, 0));
    text->m_Anchor = 4;
    text->m_Alignment = 1;
    text->m_PixelOffset = Vector2f(3, -4);
    text->m_Material = m_Font->m_DefaultMaterial;
    text->m_Color = ColorRGBA32(9, 8, 7, 6);
    // Set to false so that the last two bytes differ, 0 then 1. Swapped flags would otherwise go
    // unnoticed.
    text->m_PixelCorrect = false;

    std::vector<uint8_t> bytes;
    WriteObjectToVector(*text, bytes, kIgnoreObjectLinks);
    // enabled 1+3, text 4+5+3, anchor+alignment 4, offset 8, spacing+tab 8, font+material 16,
    // size+style 8, colour 4, two flags 2 with nothing after them.
    EXPECT_EQ(bytes.size(), 4u + 12 + 4 + 8 + 8 + 16 + 8 + 4 + 2);
    EXPECT_EQ(bytes[bytes.size() - 2], 0) << "pixel correct";
    EXPECT_EQ(bytes[bytes.size() - 1], 1) << "rich text";

    // Starts with other text and default fields, so equal bytes after the second write show that
    // reading restored each stored value.
    GUIText* copy = NewText("", Vector3f(0, 0, 0));
    ASSERT_TRUE(ReadObjectFromVector(*copy, bytes, kIgnoreObjectLinks));
    std::vector<uint8_t> again;
    WriteObjectToVector(*copy, again, kIgnoreObjectLinks);
    EXPECT_EQ(bytes, again);

    TypeTree tree;
    GenerateTypeTree(*text, tree);
    EXPECT_EQ(FindTypeTreeChildByPath(tree, "m_Text")->m_MetaFlag & 2048, 2048);
    EXPECT_EQ(FindTypeTreeChildByPath(tree, "m_Color")->m_Type, "ColorRGBA");
}

TEST_F(GUITest, LayerDrawsByLocalDepthAndHitsTheTopmost)
{
    const Rectf camera(0, 0, 400, 300);
    // The text in front is made first, so drawing in order of creation would give the wrong
    // result. The slightly different heights give the two texts different view matrices, which the
    // trace needs to tell them apart.
    GUIText* front = NewText("ABC", Vector3f(0.5f, 0.5f, 2));
    GUIText* back = NewText("ABC", Vector3f(0.5f, 0.52f, 1));
    m_Device->ClearCalls();
    m_Layer->Render(GUICameraView{camera});
    const std::vector<std::string> views = m_Device->GetCallsNamed("SetViewMatrix");
    // Each draw sets its own view, then restores the saved one.
    ASSERT_EQ(views.size(), 4u);
    EXPECT_EQ(views[0], ViewMatrixTrace(*back, camera)) << "lower z first";
    EXPECT_EQ(views[2], ViewMatrixTrace(*front, camera));
    EXPECT_EQ(m_Device->CountCalls("DrawChunk"), 2);

    const Rectf r = front->GetScreenRect(camera);
    // One pixel in from the left and one below the top edge; y grows upward here, so y + height is
    // the top.
    const Vector2f inside(r.x + 1, r.y + r.height - 1);
    EXPECT_EQ(m_Layer->HitTest(GUICameraView{camera}, inside), front);
    // Both texts now share position and depth, which leaves the instance id as the one thing to
    // decide between them.
    front->GetTransform().SetLocalPosition(Vector3f(0.5f, 0.5f, 0.5f));
    back->GetTransform().SetLocalPosition(Vector3f(0.5f, 0.5f, 0.5f));
    GUIText* lowerID = front->GetInstanceID() < back->GetInstanceID() ? front : back;
    EXPECT_EQ(m_Layer->HitTest(GUICameraView{camera}, inside), lowerID) << "equal depth: the lower id";
}

TEST_F(GUITest, HitTestEdgesLayersAndPendingElements)
{
    const Rectf camera(100, 50, 400, 300);
    GUIText* text = NewText("ABC", Vector3f(0.5f, 0.5f, 0));
    // At depth 5 this text lies in front and covers the same spot, so it would win the hit test if
    // its layer were not skipped.
    GUIText* ignored = NewText("ABC", Vector3f(0.5f, 0.5f, 5), 2);
    // Relative to the camera's corner, hence the 100 and 50 added for the screen point below.
    const Rectf r = text->GetScreenRect(camera);
    // Screen points are in the target; the rectangle is in the camera's pixels.
    const Vector2f hit(camera.x + r.x + 1, camera.y + r.y + r.height - 1);
    EXPECT_EQ(m_Layer->HitTest(GUICameraView{camera}, hit), nullptr) << "not drawn yet";
    m_Layer->Render(GUICameraView{camera});
    EXPECT_EQ(m_Device->CountCalls("DrawChunk"), 2) << "layer 2 is drawn";
    EXPECT_EQ(m_Layer->HitTest(GUICameraView{camera}, hit), text) << "layer 2 is never hit";
    // The second value of the view is the layer mask; 0 leaves no layer to hit, although the text
    // was drawn before.
    EXPECT_EQ(m_Layer->HitTest(GUICameraView{camera, 0}, hit), nullptr) << "culled layers are not hit";

    // A text filling the camera from its lower-left corner: the left and bottom
    // edges hit, the right and top edges (viewport 1) do not.
    text->SetText("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ");
    text->m_Anchor = 6;
    text->GetTransform().SetLocalPosition(Vector3f(0, 0, 0));
    ignored->SetText("");
    EXPECT_EQ(m_Layer->HitTest(GUICameraView{camera}, Vector2f(camera.x, camera.y)), text);
    // The hit area is half open. The camera spans x from 100 to 500, so 100 is inside and 500 is
    // already outside; the same goes for y from 50 to 350.
    EXPECT_EQ(m_Layer->HitTest(GUICameraView{camera}, Vector2f(camera.x + camera.width, camera.y)), nullptr);
    EXPECT_EQ(m_Layer->HitTest(GUICameraView{camera}, Vector2f(camera.x, camera.y + camera.height)), nullptr);
}

TEST_F(GUITest, ScreenRectIsWhereTheTextIsDrawnForEveryAlignmentAndMode)
{
    // A camera covering part of the window: rectangle and drawing agree in its pixels.
    const Rectf camera(40, 30, 320, 200);
    // Runs 2 * 9 * 3 = 54 combinations. Texts of earlier rounds stay alive, but each round draws
    // its own text directly and not through the layer, so one chunk is expected.
    for (bool pixelCorrect : {true, false})
        for (int anchor = 0; anchor < 9; anchor++)
            for (int alignment = 0; alignment < 3; alignment++)
            {
                // Lines of unequal length make the alignment matter, since the shorter one is
                // shifted within the width of the longer.
                GUIText* text = NewText("AB\nABCD", Vector3f(0.25f, 0.75f, 0));
                text->m_PixelCorrect = pixelCorrect;
                text->m_Anchor = int16_t(anchor);
                text->m_Alignment = int16_t(alignment);
                text->m_PixelOffset = Vector2f(3, 0);
                Matrix4x4f view, projection;
                ASSERT_TRUE(text->GetDrawMatrices(camera, view, projection));
                // Draw the text and map its drawn vertices to camera pixels.
                m_Device->ClearCalls();
                text->Draw(camera);
                ASSERT_EQ(m_Device->CountCalls("DrawChunk"), 1);
                auto& vbo = static_cast<NullDynamicVBO&>(m_Device->GetDynamicVBO());
                const auto* vertices = reinterpret_cast<const GUITextureVertex*>(vbo.GetChunkVertexBytes().data());
                // Start values lie far outside the camera, so the first vertex replaces them all.
                float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
                for (uint32_t i = 0; i < vbo.GetLastChunkVertices(); i++)
                {
                    Vector3f p = view.MultiplyPoint3(vertices[i].position);
                    // Without pixel correction the view matrix yields fractions of the camera,
                    // which have to be scaled to pixels: 0.25 * 320 = 80 and 0.75 * 200 = 150.
                    if (!pixelCorrect)
                        p = Vector3f(p.x * camera.width, p.y * camera.height, 0);
                    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
                }
                const Rectf r = text->GetScreenRect(camera);
                // Names the combination in the failure message, as the loops share the same four
                // checks.
                const std::string where = "pixel " + std::to_string(pixelCorrect) + " anchor " +
                                          std::to_string(anchor) + " alignment " + std::to_string(alignment);
                EXPECT_NEAR(r.x, minX, 1e-3f) << where;
                EXPECT_NEAR(r.x + r.width, maxX, 1e-3f) << where;
                EXPECT_NEAR(r.y, minY, 1e-3f) << where;
                EXPECT_NEAR(r.y + r.height, maxY, 1e-3f) << where;
            }
}

TEST_F(GUITest, PixelCorrectAnchorPointAndEmptyText)
{
    const Rectf camera(0, 0, 1024, 768);
    GUIText* text = NewText("A", Vector3f(0.5f, 0.5f, 0));
    // The anchor falls at 0.5 * 1024 + 0.25 = 512.25, and pixel correction must round it to 512.
    // The vertical centre, 0.5 * 768 = 384, is whole already.
    text->m_PixelOffset = Vector2f(0.25f, 0);
    const Rectf r = text->GetScreenRect(camera);
    EXPECT_EQ(r.x, 512.0f);
    EXPECT_EQ(r.y + r.height, 384.0f) << "upper left anchor: the text hangs below the point";
    text->SetText("");
    EXPECT_EQ(text->GetScreenRect(camera), Rectf(0, 0, 0, 0));
    m_Device->ClearCalls();
    text->Draw(camera);
    EXPECT_EQ(m_Device->CountCalls("DrawChunk"), 0);
}

TEST_F(GUITest, DefaultFontAndMaterial)
{
    GUIText* text = NewText("A", Vector3f(0, 0, 0));
    Font* own = NewBoxFont("Own");
    text->m_Font = own; // no material of its own
    Font* font = nullptr;
    Orvex::Material* material = nullptr;
    {
        // No built-in font exists yet, so the missing material cannot be replaced and the call
        // fails with a message, even though the text has a font of its own.
        PreLogCapture log;
        EXPECT_FALSE(text->GetFontAndMaterial(font, material));
        EXPECT_TRUE(log.Contains("Couldn't load default font!"));
    }
    // The fallback is found by this name, so it must differ from the name of the text's own font.
    Font* builtin = NewBoxFont("Arial.ttf");
    builtin->m_DefaultMaterial = NewMaterial("Hidden/Builtin");
    ASSERT_TRUE(text->GetFontAndMaterial(font, material));
    EXPECT_EQ(font, own);
    EXPECT_EQ(material, builtin->m_DefaultMaterial.Resolve()) << "drawn with the built-in font's material";
}

TEST_F(GUITest, GUITextureVerticesWithAndWithoutBorders)
{
    // Room for the larger case: a grid of 4 x 4 vertices and 9 cells with 6 indices each.
    GUITextureVertex v[16];
    uint16_t indices[54];
    int indexCount = 0;
    const ColorRGBA32 white(255, 255, 255, 255);
    EXPECT_EQ(BuildGUITextureGeometry(Rectf(10.4f, 20.6f, 100.2f, 50.0f), 64, 64, Rectf(0, 0, 1, 1), 0, 0, 0, 0, white,
                                      v, indices, indexCount),
              4);
    EXPECT_EQ(indexCount, 6);
    // The right edge is 10.4 + 100.2 = 110.6, which rounds to 111, and the lower one is 70.6,
    // which rounds to 71. Rounding position and width separately would give 10 + 100 = 110 and
    // leave gaps between neighbouring textures.
    EXPECT_EQ(v[0].position, Vector3f(10, 71, 0)) << "each edge rounded separately";
    EXPECT_EQ(v[3].position, Vector3f(111, 21, 0));
    EXPECT_EQ(v[0].uv, Vector2f(0, 0)) << "v 0 at the y + height edge";
    EXPECT_EQ(v[3].uv, Vector2f(1, 1));
    // Two triangles sharing the edge between vertices 1 and 2; the grid below repeats this pattern
    // in each cell.
    const uint16_t quad[6] = {0, 2, 1, 1, 2, 3};
    EXPECT_EQ(std::memcmp(indices, quad, sizeof(quad)), 0);

    // Borders: left 4, right 8, top 2, bottom 6 on a 32 x 16 texture.
    EXPECT_EQ(BuildGUITextureGeometry(Rectf(0, 0, 100, 50), 32, 16, Rectf(0, 0, 1, 1), 4, 8, 2, 6, white, v, indices,
                                      indexCount),
              16);
    EXPECT_EQ(indexCount, 54);
    // Borders keep their size in pixels while the middle stretches: 100 - 8 = 92 on screen, but 1
    // - 8 / 32 = 0.75 in the texture.
    const float xs[4] = {0, 4, 92, 100}, us[4] = {0, 4 / 32.0f, 1 - 8 / 32.0f, 1};
    // Rows start at the y + height edge, where v is 0, so the bottom border comes first: 50 - 6 =
    // 44 with v 6 / 16 = 0.375, then the top border at 2 with v 0.875.
    const float ys[4] = {50, 44, 2, 0}, vs[4] = {0, 6 / 16.0f, 1 - 2 / 16.0f, 1};
    for (int row = 0; row < 4; row++)
        for (int column = 0; column < 4; column++)
        {
            const GUITextureVertex& vertex = v[row * 4 + column];
            EXPECT_EQ(vertex.position, Vector3f(xs[column], ys[row], 0)) << row << "," << column;
            EXPECT_EQ(vertex.uv, Vector2f(us[column], vs[row])) << row << "," << column;
        }
    // The centre cell starts at vertex 5.
    const uint16_t centre[6] = {5, 9, 6, 6, 9, 10};
    EXPECT_EQ(std::memcmp(indices + 4 * 6, centre, sizeof(centre)), 0);
    // A single border gives the full grid; borders wider than the rectangle cross without clamping.
    EXPECT_EQ(BuildGUITextureGeometry(Rectf(0, 0, 10, 10), 32, 16, Rectf(0, 0, 1, 1), 30, 0, 0, 0, white, v, indices,
                                      indexCount),
              16);
    // The left border of 30 lands beyond the right edge at 10, and the position is kept as it is.
    EXPECT_EQ(v[1].position.x, 30.0f);
}

TEST_F(GUITest, DrawGUITextureThroughTheDynamicBuffer)
{
    Texture2D* texture = NewTexture(64, 32, kTexFormatRGBA32);
    Orvex::Material* material = NewMaterial();
    m_Device->ClearCalls();
    DrawGUITexture(Rectf(0, 0, 64, 32), texture, 8, 8, 8, 8, ColorRGBA32(1, 2, 3, 4), material);
    ASSERT_EQ(m_Device->CountCalls("DrawChunk"), 1);
    auto& vbo = static_cast<NullDynamicVBO&>(m_Device->GetDynamicVBO());
    EXPECT_EQ(vbo.GetLastChunkVertices(), 16u);
    EXPECT_EQ(vbo.GetLastChunkIndices(), 54u);
    EXPECT_EQ(vbo.GetLastChunkChannelMask(), 13u);
    // The last of the 16 vertices has the colour too, so it was written across the whole grid.
    EXPECT_EQ(ChunkVertices(*m_Device)[15].color, ColorRGBA32(1, 2, 3, 4));
    // Drawing stores the texture in the material itself, under the _MainTex property, and it can
    // still be read there afterwards.
    const Tintforge::TexEnvEntry* entry =
        material->GetProperties()->FindTexEnvEntry(FastPropertyName("_MainTex").index);
    ASSERT_NE(entry, nullptr);
    // The entry holds a pointer to the base class, so the texture is converted before the
    // addresses are compared.
    EXPECT_EQ(entry->texEnv->GetTexture(), static_cast<TexEnvTexture*>(texture));

    PreLogCapture log;
    m_Device->ClearCalls();
    // A null texture is reported and nothing reaches the device, even though a usable material is
    // passed.
    DrawGUITexture(Rectf(0, 0, 64, 32), nullptr, 0, 0, 0, 0, ColorRGBA32(1, 2, 3, 4), material);
    EXPECT_TRUE(log.Contains("DrawGUITexture: texture is null"));
    EXPECT_EQ(m_Device->CountCalls("DrawChunk"), 0);
}

namespace
{
// Kept outside the test because the shader source is installed as a plain function pointer and
// cannot carry state of its own.
int gGUITextureShaderLookups = 0;
Shader* gGUITextureShader = nullptr;
Shader* CountingBuiltinShaderSource(const char* name)
{
    // Answers for this one resource name. Requests for other names get null and are not counted.
    if (std::strcmp(name, "Internal-GUITexture.shader") != 0)
        return nullptr;
    ++gGUITextureShaderLookups;
    return gGUITextureShader;
}
} // namespace

// The GUI texture material is made once from the built-in resource, found
// through the built-in resources; a live shader that merely carries the
// resource's name is not it.
TEST_F(GUITest, TheGUITextureMaterialIsMadeOnceFromTheBuiltinResource)
{
    Shader* impostor = NewObject<Shader>();
    ASSERT_TRUE(impostor->SetScriptText("Shader \"Internal-GUITexture.shader\" { SubShader { Pass { } } }"));
    // The source is global, so the earlier one is kept here and put back at the end for the tests
    // that follow.
    const BuiltinShaderSource previous = GetBuiltinShaderSource();
    SetBuiltinShaderSource(&CountingBuiltinShaderSource);
    // With no shader to hand out, the call must return null although the impostor is alive under
    // the requested name.
    gGUITextureShader = nullptr;
    EXPECT_EQ(GetGUITextureMaterial(), nullptr) << "a live shader stood in for the missing resource";

    // The failure above must not be remembered: once the resource exists, the next call has to
    // make the material.
    gGUITextureShader = NewObject<Shader>();
    ASSERT_TRUE(gGUITextureShader->SetScriptText("Shader \"Hidden/Internal-GUITexture\" { SubShader { Pass { } } }"));
    // Forgets the failed lookup, so the final count covers just the calls from here on.
    gGUITextureShaderLookups = 0;
    Orvex::Material* material = GetGUITextureMaterial();
    ASSERT_NE(material, nullptr);
    m_Objects.push_back(material->GetInstanceID());
    EXPECT_EQ(material->GetShader(), gGUITextureShader);
    Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32);
    // A null material makes the draw use the shared one, so this is a second use that must not
    // look up the shader again.
    DrawGUITexture(Rectf(0, 0, 4, 4), texture, 0, 0, 0, 0, ColorRGBA32(1, 2, 3, 4), nullptr);
    EXPECT_EQ(GetGUITextureMaterial(), material);
    EXPECT_EQ(gGUITextureShaderLookups, 1) << "the resource is looked up on every draw";
    SetBuiltinShaderSource(previous);
    gGUITextureShader = nullptr;
}
