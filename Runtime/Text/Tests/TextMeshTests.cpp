/*
 * Checks the text component from its stored bytes to the finished mesh: serialization, placement,
 * rebuild counting, the hand-over to the renderer, the fallback font, the layout cache and the
 * vertex limit. The tests build their own fonts and objects through the fixture. Setters rebuild
 * the mesh when a value really changes, while a test that writes a field directly has to cause the
 * rebuild itself, by ApplyToMesh or a later setter, before it reads the mesh.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Text/Tests/TextAssetTestSupport.h"
#include "Runtime/Text/TextMesh.h"

namespace
{
class TextMeshTest : public TextAssetTest
{
protected:
    // The font is set before the text, so the text is laid out with the given font rather than the
    // fallback. Callers read the mesh bounds right after this returns.
    TextMesh* NewText(Font* font, const char* text)
    {
        GameObject& go = NewGameObject({ClassID(MeshRenderer), ClassID(TextMesh)});
        TextMesh* mesh = go.QueryComponent<TextMesh>();
        mesh->SetFont(PPtr<Font>(font));
        mesh->SetText(text);
        return mesh;
    }
};
} // namespace

TEST_F(TextMeshTest, RoundTripIsByteExactWithTheStoredLayout)
{
    Font* font = NewBoxFont();
    TextMesh* text = NewText(font, "Hello");
    // The values differ from one another, so two swapped fields would show up in the bytes.
    text->m_OffsetZ = 0.5f;
    text->m_Anchor = 4;
    text->m_Alignment = 2;
    text->m_FontStyle = 3;
    text->m_RichText = false;
    text->m_Color = ColorRGBA32(1, 2, 3, 4);

    std::vector<uint8_t> bytes;
    WriteObjectToVector(*text, bytes, kIgnoreObjectLinks);
    // text 4+5+3, offset/size/spacing 12, anchor+alignment 4, tab/size/style 12, rich 1+3, font 8, colour 4.
    ASSERT_EQ(bytes.size(), 12u + 12 + 4 + 12 + 4 + 8 + 4);
    EXPECT_EQ(std::memcmp(&bytes[bytes.size() - 4], "\x01\x02\x03\x04", 4), 0) << "colour bytes r, g, b, a";
    // Offset 24 is the 12 text bytes plus the 12 bytes of offset, size and spacing. An alignment
    // stored first would read as 2 here.
    int16_t anchor;
    std::memcpy(&anchor, &bytes[24], 2);
    EXPECT_EQ(anchor, 4) << "anchor comes before alignment";

    GameObject& other = NewGameObject({ClassID(MeshRenderer), ClassID(TextMesh)});
    TextMesh* copy = other.QueryComponent<TextMesh>();
    ASSERT_TRUE(ReadObjectFromVector(*copy, bytes, kIgnoreObjectLinks));
    // A field that is written but not read back would keep the copy's initial value and change
    // these bytes wherever the two differ.
    std::vector<uint8_t> again;
    WriteObjectToVector(*copy, again, kIgnoreObjectLinks);
    EXPECT_EQ(bytes, again);
    EXPECT_EQ(copy->GetFont(), font);

    TypeTree tree;
    GenerateTypeTree(*text, tree);
    const TypeTree* color = FindTypeTreeChildByPath(tree, "m_Color");
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->m_Type, "ColorRGBA");
    EXPECT_EQ(color->m_Version, 2);
    ASSERT_NE(FindTypeTreeChildByPath(tree, "m_Color.rgba"), nullptr);
    EXPECT_EQ(FindTypeTreeChildByPath(tree, "m_Anchor")->m_Type, "SInt16");
}

TEST_F(TextMeshTest, AnchorAndAlignmentPlaceTheTextBox)
{
    Font* font = NewBoxFont();
    font->m_PixelScale = 0.1f;
    // Per anchor column: where the box's left edge sits as a fraction of its width.
    const float leftEdge[3] = {0.0f, -0.5f, -1.0f};
    float centreY[3] = {};
    // The anchor numbers a 3 by 3 grid: anchor % 3 is the column, anchor / 3 the row. Anchor 5 is
    // column 2 in row 1, so its left edge is expected at -1.0 * 4 = -4.
    for (int anchor = 0; anchor < 9; anchor++)
        for (int alignment = 0; alignment < 3; alignment++)
        {
            // The lines differ in length so that alignment has something to move: the short line
            // shifts, the box around both must not.
            TextMesh* text = NewText(font, "AB\nABCD");
            text->m_Anchor = int16_t(anchor);
            text->m_Alignment = int16_t(alignment);
            // The fields above were written past the setters, so the mesh has to be rebuilt by
            // hand.
            text->ApplyToMesh();
            const AABB& box = text->GetMesh()->GetLocalAABB();
            const float width = 2 * box.m_Extent.x;
            EXPECT_NEAR(width, 4.0f, 1e-4f) << "the longest line, 40 pixels at scale 0.1";
            EXPECT_NEAR(box.GetMin().x, leftEdge[anchor % 3] * width, 1e-4f)
                << "anchor " << anchor << " alignment " << alignment;
            // Alignment 0 comes first for each anchor and sets the row's reference height, to
            // which alignments 1 and 2 are then held.
            if (alignment == 0)
                centreY[anchor / 3] = box.m_Center.y;
            else
                EXPECT_NEAR(box.m_Center.y, centreY[anchor / 3], 1e-5f) << "alignment never moves y";
        }
    // Middle is half a text height above upper, lower a whole one.
    EXPECT_GT(centreY[1], centreY[0]);
    EXPECT_NEAR(centreY[2] - centreY[0], 2 * (centreY[1] - centreY[0]), 1e-4f);
}

TEST_F(TextMeshTest, OffsetZAndCharacterSize)
{
    Font* font = NewBoxFont();
    TextMesh* text = NewText(font, "AB");
    // A copy, since the mesh is rebuilt below and its bounds change.
    const AABB base = text->GetMesh()->GetLocalAABB();
    // The field write alone builds nothing; the rebuild in SetCharacterSize picks up the new
    // offset.
    text->m_OffsetZ = 3.0f;
    text->SetCharacterSize(2.0f);
    const AABB doubled = text->GetMesh()->GetLocalAABB();
    EXPECT_NEAR(doubled.m_Extent.x, 2 * base.m_Extent.x, 1e-5f);
    EXPECT_FLOAT_EQ(doubled.m_Center.z, 3.0f) << "z offset is not scaled";
    // At size 0 the vertices fall on one point, and the z offset still applies to it.
    text->SetCharacterSize(0.0f);
    const AABB collapsed = text->GetMesh()->GetLocalAABB();
    EXPECT_EQ(collapsed.m_Extent, Vector3f(0, 0, 0));
    EXPECT_EQ(collapsed.m_Center, Vector3f(0, 0, 3.0f));
}

TEST_F(TextMeshTest, SettersRebuildOnlyOnARealChange)
{
    Font* font = NewBoxFont();
    TextMesh* text = NewText(font, "AB");
    const int count = text->GetRebuildCount();
    text->SetText("AB");
    text->SetFont(PPtr<Font>(font));
    // Nothing has set the font size or character size before, so 0 and 1.0 are expected to be the
    // values already held.
    text->SetFontSize(0);
    text->SetCharacterSize(1.0f);
    EXPECT_EQ(text->GetRebuildCount(), count);
    text->SetText("ABC");
    EXPECT_EQ(text->GetRebuildCount(), count + 1);
}

TEST_F(TextMeshTest, TheRendererIsHandedTheTextMeshWithoutANewLayout)
{
    Font* font = NewBoxFont();
    // The object starts without components, so the renderer found below comes from adding the
    // text.
    GameObject& go = NewGameObject({});
    std::string error;
    TextMesh* text = static_cast<TextMesh*>(AddComponent(go, ClassID(TextMesh), &error));
    ASSERT_NE(text, nullptr) << error;
    MeshRenderer* renderer = go.QueryComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr) << "the text requires a mesh renderer";
    text->SetFont(PPtr<Font>(font));
    text->SetText("AB");
    EXPECT_EQ(renderer->GetSharedMesh().GetInstanceID(), text->GetMesh()->GetInstanceID());
    // With the mesh taken away, SetupMeshRenderer has to put it back, and the unchanged count
    // shows that no layout was needed for it.
    renderer->SetSharedMesh(PPtr<Mesh>());
    const int count = text->GetRebuildCount();
    text->SetupMeshRenderer();
    EXPECT_EQ(renderer->GetSharedMesh().GetInstanceID(), text->GetMesh()->GetInstanceID());
    EXPECT_EQ(text->GetRebuildCount(), count);
}

TEST_F(TextMeshTest, WithoutAFontTheBuiltinFontIsUsed)
{
    GameObject& go = NewGameObject({ClassID(MeshRenderer), ClassID(TextMesh)});
    TextMesh* text = go.QueryComponent<TextMesh>();
    // Asked before the font exists, so a remembered miss would show in the next lookup.
    EXPECT_EQ(text->GetFont(), nullptr);
    Font* builtin = NewBoxFont("Arial.ttf");
    EXPECT_EQ(text->GetFont(), builtin) << "a lookup that found nothing is repeated";
    text->SetText("AB");
    EXPECT_GT(text->GetMesh()->GetVertexCount(), 0u);
}

TEST_F(TextMeshTest, LayoutsOfADestroyedFontAreForgotten)
{
    Font* kept = NewBoxFont("Kept");
    NewText(kept, "AB");
    // The baseline holds the first font's layouts. The same text in a second font must add to
    // them, and destroying that font must remove just its own share.
    const size_t keptLayouts = TextMeshGenerator::GetCacheSize();
    Font* font = NewBoxFont();
    NewText(font, "AB");
    ASSERT_GT(TextMeshGenerator::GetCacheSize(), keptLayouts);
    font->PrepareForDestroy();
    DeleteObjectNow(font);
    EXPECT_EQ(TextMeshGenerator::GetCacheSize(), keptLayouts);
}

TEST_F(TextMeshTest, TextBeyondTheMeshVertexLimitStaysWithinIt)
{
    Font* font = NewBoxFont();
    TextMesh* text = NewText(font, "AB");
    // The capture has to exist before SetText, or a message logged during the rebuild would be
    // missed.
    PreLogCapture log;
    // 20000 characters at four vertices each would need 80000, more than the 65535 allowed below.
    text->SetText(std::string(20000, 'A'));
    EXPECT_EQ(log.Count(), 0u) << "cut short, not refused by the mesh";
    Mesh* mesh = text->GetMesh();
    EXPECT_LE(mesh->GetVertexCount(), 65535u);
    std::vector<int32_t> triangles;
    mesh->GetTriangles(triangles);
    // The cast turns a negative index into a huge one, so one comparison covers both ends of the
    // range.
    for (int32_t index : triangles)
        ASSERT_LT(uint32_t(index), mesh->GetVertexCount());
}
