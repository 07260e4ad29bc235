/*
 * Checks how masks change the materials of the graphics beneath them, and how vertex effects
 * rewrite a graphic's mesh. The mask tests nest images under masks and read stencil values from
 * the materials they draw with; those variants live in a shared, reference-counted table that the
 * tests inspect too. The effect tests mostly pass a hand-made quad straight to a modifier, and one
 * sends it through a frame to check the order of two effects. Destruction is checked only after
 * the frame's end, while materials and vertex lists can be read at once.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "ScriptAPI/UI/Image.h"
#include "ScriptAPI/UI/Mask.h"
#include "ScriptAPI/UI/Tests/GraphicsTestSupport.h"

namespace MaskTestsCpp
{

namespace
{
namespace SR = ScriptRuntime;
using namespace UIGraphicsTesting;
using OrvexEngine::Color;
using OrvexEngine::Color32;
using OrvexEngine::UIVertex;
using OrvexEngine::Vector2;
using Image = UIS::Image;

SR::Ref<SR::String> Name(const char* text)
{
    return SR::String::FromUtf8(text);
}

// Every image in a test uses the same fresh material, so a different pointer from get_material
// means that a masked variant was made.
class UIGraphicsMask : public UIGraphicsFixture
{
protected:
    // An image with a mask, under the parent.
    Ref<UIS::Mask> NewMask(const char* name, const Ref<ScriptRect>& parent)
    {
        Ref<ScriptRect> rect = NewElement(name, 100, 100, parent);
        // The image goes on before the mask, which works through the graphic on its own object.
        Add<Image>(rect)->set_material(m_Material);
        return Add<UIS::Mask>(rect);
    }
    Ref<Image> NewImage(const char* name, const Ref<ScriptRect>& parent)
    {
        Ref<Image> image = Add<Image>(NewElement(name, 10, 10, parent));
        image->set_material(m_Material);
        return image;
    }
    static float StencilOf(const Ref<OrvexEngine::Material>& material) { return material->GetFloat(Name("_Stencil")); }
    // Finds how many holders a variant has in the shared table. 0 means that it has no entry,
    // either because it was never a variant or because the last holder let go.
    static int CountOf(const Ref<OrvexEngine::Material>& custom)
    {
        for (const UIS::StencilMaterial::MatEntry& e : UIS::StencilMaterial::Entries())
            if (e.customMat.Get() == custom.Get())
                return e.count;
        return 0;
    }
    void SetUp() override
    {
        // The base set-up runs first, since creating the material needs a prepared runtime.
        UIGraphicsFixture::SetUp();
        m_Material = NewMaterial();
    }
    Ref<OrvexEngine::Material> m_Material;
};

// Switches off two nested masks one at a time and follows the leaf's stencil reference from 3 to 1
// to the plain material.
TEST_F(UIGraphicsMask, MaskDepthCountsEnabledMasksAbove)
{
    Ref<ScriptRect> canvas = NewCanvas("canvas", 200, 200);
    Ref<UIS::Mask> outer = NewMask("outer", canvas);
    Ref<UIS::Mask> inner = NewMask("inner", SR::As<ScriptRect>(outer->get_transform()));
    Ref<Image> leaf = NewImage("leaf", SR::As<ScriptRect>(inner->get_transform()));

    // A mask's own game object is not counted.
    EXPECT_EQ(1, SR::As<Image>(inner->get_graphic())->GetStencilForGraphic());
    // Each enabled mask above adds one low bit to the reference: depth 2 gives (1 << 2) - 1 = 3,
    // depth 1 gives 1.
    Ref<OrvexEngine::Material> variant = leaf->get_material();
    ASSERT_NE(m_Material.Get(), variant.Get()) << "a masked graphic draws with a variant";
    EXPECT_FLOAT_EQ(3.0f, StencilOf(variant)) << "two masks: reference 3";
    EXPECT_FLOAT_EQ(3.0f, variant->GetFloat(Name("_StencilComp"))) << "drawn only where the stencil equals it";
    EXPECT_FLOAT_EQ(0.0f, variant->GetFloat(Name("_StencilOp"))) << "a masked graphic writes no stencil";
    EXPECT_FLOAT_EQ(0.0f, StencilOf(m_Material)) << "the base material is untouched";

    // Nothing is rebuilt by hand here; the next get_material call already has to reflect the new
    // depth.
    outer->set_enabled(false);
    EXPECT_FLOAT_EQ(1.0f, StencilOf(leaf->get_material())) << "the outer mask off: reference 1";
    inner->set_enabled(false);
    EXPECT_EQ(m_Material.Get(), leaf->get_material().Get()) << "under disabled masks only: the plain material";
}

TEST_F(UIGraphicsMask, NineNestedMasksStopAtEight)
{
    Ref<ScriptRect> parent = NewCanvas("canvas", 200, 200);
    // Each mask becomes the parent of the next, which puts nine above the leaf.
    for (int i = 0; i < 9; ++i)
        parent = SR::As<ScriptRect>(NewMask("mask", parent)->get_transform());
    Ref<Image> leaf = NewImage("leaf", parent);
    // Eight bits are all the stencil reference has, so the depth stops at 8: (1 << 8) - 1 = 255,
    // the same as for eight masks.
    EXPECT_FLOAT_EQ(255.0f, StencilOf(leaf->get_material()));
}

TEST_F(UIGraphicsMask, VariantsAreSharedAndReleased)
{
    Ref<ScriptRect> canvas = NewCanvas("canvas", 200, 200);
    Ref<UIS::Mask> mask = NewMask("mask", canvas);
    Ref<ScriptRect> maskRect = SR::As<ScriptRect>(mask->get_transform());
    Ref<Image> a = NewImage("a", maskRect);
    Ref<Image> b = NewImage("b", maskRect);
    Ref<Image> loose = NewImage("loose", maskRect);
    loose->set_maskable(false);

    // Asking for the material is what makes a graphic take hold of a variant, so the count reaches
    // 2 only after b has asked as well.
    Ref<OrvexEngine::Material> variant = a->get_material();
    EXPECT_EQ(variant.Get(), b->get_material().Get()) << "one variant per material and depth";
    EXPECT_EQ(2, CountOf(variant));
    EXPECT_EQ(m_Material.Get(), loose->get_material().Get()) << "a graphic that is not maskable";

    // Disabling a graphic gives up its hold. The variant must outlive this, because b still draws
    // with it.
    a->set_enabled(false);
    EXPECT_EQ(1, CountOf(variant));
    EXPECT_TRUE(OrvexEngine::EventSystems::IsAlive(variant));
    b->set_enabled(false);
    EXPECT_EQ(0, CountOf(variant));
    // The table entry goes at once, but the material object itself is destroyed only at the end of
    // the frame.
    EndFrame();
    EXPECT_FALSE(OrvexEngine::EventSystems::IsAlive(variant)) << "the last holder destroys the variant";

    // Adding refuses no mask depth, a missing material and one without the stencil property.
    EXPECT_FALSE(UIS::StencilMaterial::Add(m_Material, 0));
    EXPECT_FALSE(UIS::StencilMaterial::Add(nullptr, 1));
    // The capture starts after the first two refusals, so the one message belongs to the material
    // without the stencil property.
    ScriptLogCapture log;
    EXPECT_FALSE(UIS::StencilMaterial::Add(NewMaterial(false), 1));
    EXPECT_EQ(1u, log.Take().size()) << "a material that cannot be masked is reported";
    // The base material is nobody's variant, so there is no entry to release; the line shows that
    // such a call returns normally.
    UIS::StencilMaterial::Remove(m_Material);
}

TEST_F(UIGraphicsMask, TheMaskGraphicWritesColourOnlyWhenShown)
{
    Ref<ScriptRect> canvas = NewCanvas("canvas", 200, 200);
    Ref<UIS::Mask> mask = NewMask("mask", canvas);
    // The material for rendering has passed through the modifiers on the object, the mask among
    // them, so it is a copy and not m_Material.
    Ref<OrvexEngine::Material> shown = mask->get_graphic()->get_materialForRendering();
    ASSERT_NE(m_Material.Get(), shown.Get());
    // 15 sets the four bits for red, green, blue and alpha. Hiding the graphic turns this to 0, so
    // that it puts no colour on the screen.
    EXPECT_FLOAT_EQ(15.0f, shown->GetFloat(Name("_ColorMask")));
    EXPECT_TRUE(NativeRenderer(SR::As<ScriptRect>(mask->get_transform())).GetIsMask());

    mask->set_showMaskGraphic(false);
    // Changing the setting replaces the copy. The old one is kept in a reference until after
    // EndFrame, to see that it is destroyed.
    Ref<OrvexEngine::Material> hidden = mask->get_graphic()->get_materialForRendering();
    EXPECT_FLOAT_EQ(0.0f, hidden->GetFloat(Name("_ColorMask")));
    EndFrame();
    EXPECT_FALSE(OrvexEngine::EventSystems::IsAlive(shown)) << "the previous copy is destroyed";

    mask->set_enabled(false);
    EXPECT_FALSE(NativeRenderer(SR::As<ScriptRect>(mask->get_transform())).GetIsMask());
    EXPECT_EQ(m_Material.Get(), mask->GetModifiedMaterial(m_Material).Get()) << "a disabled mask changes nothing";
    EXPECT_FALSE(mask->MaskEnabled());
}

TEST_F(UIGraphicsMask, AMaskWithoutGraphicStillTellsItsChildren)
{
    Ref<ScriptRect> canvas = NewCanvas("canvas", 200, 200);
    Ref<ScriptRect> maskRect = NewElement("bare", 100, 100, canvas);
    Ref<UIS::Mask> mask = Add<UIS::Mask>(maskRect);
    // The component is enabled, but without a graphic it has nothing to write the stencil with, so
    // it does not count as a mask.
    EXPECT_FALSE(mask->MaskEnabled());
    Ref<Image> leaf = NewImage("leaf", maskRect);
    // The frame clears the dirty flags left by creation. Without it, the last check would pass
    // even if the mask told its children nothing.
    Frame();
    // Under a mask component (even one that is not enabled) the graphic asks for a variant; depth 0 gives none.
    EXPECT_EQ(m_Material.Get(), leaf->get_material().Get());
    mask->set_enabled(false);
    EXPECT_TRUE(leaf->materialDirty()) << "the child was not told of the mask's change";
}

class UIGraphicsEffects : public UIGraphicsFixture
{
protected:
    // A unit square in the order lower left, upper left, upper right, lower right. The tests rely
    // on index 1 being (0, 1) and index 2 being (1, 1).
    static Ref<UIS::VertexList> QuadList(uint8_t alpha)
    {
        Ref<UIS::VertexList> list = SR::New<UIS::VertexList>();
        const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (const auto& c : corners)
        {
            UIVertex v = UIVertex::simpleVert;
            v.position = OrvexEngine::Vector3(c[0], c[1], 0.5f);
            v.color = Color32(10, 20, 30, alpha);
            list->Add(v);
        }
        return list;
    }
};

// Uses the default distance of (1, -1) and the default half-transparent black. The copies come
// first so that they are drawn beneath the source.
TEST_F(UIGraphicsEffects, ShadowPutsMovedCopiesFirstAndTheSourceAfter)
{
    Ref<ScriptRect> rect = NewElement("image", 10, 10);
    Add<Image>(rect);
    Ref<UIS::Shadow> shadow = Add<UIS::Shadow>(rect);
    Ref<UIS::VertexList> list = QuadList(255);
    shadow->ModifyVertices(list);
    // Four copies and four sources, so copy i belongs to source i + 4.
    ASSERT_EQ(8, list->Count());
    for (int i = 0; i < 4; ++i)
    {
        const UIVertex& copy = (*list)[i];
        const UIVertex& source = (*list)[i + 4];
        EXPECT_FLOAT_EQ(source.position.x + 1, copy.position.x);
        EXPECT_FLOAT_EQ(source.position.y - 1, copy.position.y);
        EXPECT_FLOAT_EQ(0.5f, copy.position.z);
        EXPECT_EQ(0, copy.color.r);
        EXPECT_EQ(127, copy.color.a) << "alpha 0.5 in bytes, truncated";
        EXPECT_EQ(30, source.color.b) << "the source vertices follow unchanged";
    }

    // Integer alpha: 128 over 100 gives 50.
    Ref<UIS::VertexList> faint = QuadList(100);
    // The byte alphas are multiplied and divided by 255: 128 * 100 / 255 = 50 after truncation,
    // and 128 * 255 / 255 = 128. Each call gets a new list, because it adds vertices to the one it
    // is given.
    shadow->ApplyShadow(*faint, Color32(0, 0, 0, 128), 0, 4, 0, 0);
    EXPECT_EQ(50, (*faint)[0].color.a);
    Ref<UIS::VertexList> opaque = QuadList(255);
    shadow->ApplyShadow(*opaque, Color32(0, 0, 0, 128), 0, 4, 0, 0);
    EXPECT_EQ(128, (*opaque)[0].color.a);
    shadow->set_useGraphicAlpha(false);
    Ref<UIS::VertexList> plain = QuadList(100);
    shadow->ApplyShadow(*plain, Color32(0, 0, 0, 128), 0, 4, 0, 0);
    EXPECT_EQ(128, (*plain)[0].color.a) << "without the graphic's alpha the colour is taken whole";
}

// Each pass copies only the four source vertices. Copying earlier copies too would double the list
// every time, to 64 vertices instead of 20.
TEST_F(UIGraphicsEffects, OutlineMakesFourOffsetCopiesInOrder)
{
    Ref<ScriptRect> rect = NewElement("image", 10, 10);
    Add<Image>(rect);
    Ref<UIS::Outline> outline = Add<UIS::Outline>(rect);
    outline->set_effectDistance(Vector2(2, 3));
    Ref<UIS::VertexList> list = QuadList(255);
    outline->ModifyVertices(list);
    ASSERT_EQ(20, list->Count());
    const float offsets[4][2] = {{2, 3}, {2, -3}, {-2, 3}, {-2, -3}};
    for (int pass = 0; pass < 4; ++pass)
        for (int i = 0; i < 4; ++i)
        {
            // The copies lie in blocks of four, one for each pass, and the sources close the list
            // at 16 to 19.
            const UIVertex& v = (*list)[pass * 4 + i];
            const UIVertex& source = (*list)[16 + i];
            EXPECT_FLOAT_EQ(source.position.x + offsets[pass][0], v.position.x) << "pass " << pass;
            EXPECT_FLOAT_EQ(source.position.y + offsets[pass][1], v.position.y) << "pass " << pass;
        }
}

TEST_F(UIGraphicsEffects, PositionAsUV1AndTheDistanceLimits)
{
    Ref<ScriptRect> rect = NewElement("image", 10, 10);
    Ref<Image> image = Add<Image>(rect);
    Ref<UIS::PositionAsUV1> uv1 = Add<UIS::PositionAsUV1>(rect);
    Ref<UIS::VertexList> list = QuadList(255);
    uv1->ModifyVertices(list);
    // Corner 2 lies at x = 1 and corner 1 at y = 1, so both values come straight from the
    // positions.
    EXPECT_FLOAT_EQ(1.0f, (*list)[2].uv1.x);
    EXPECT_FLOAT_EQ(1.0f, (*list)[1].uv1.y);

    Ref<UIS::Shadow> shadow = Add<UIS::Shadow>(rect);
    // Both components are limited to the range -600 to 600 with their sign kept.
    shadow->set_effectDistance(Vector2(700, -1000));
    EXPECT_FLOAT_EQ(600.0f, shadow->get_effectDistance().x);
    EXPECT_FLOAT_EQ(-600.0f, shadow->get_effectDistance().y);
    // Clears the dirty flags, so that the next check sees only the effect of setting a distance
    // equal to the limited one.
    Frame();
    shadow->set_effectDistance(Vector2(600, -600));
    EXPECT_FALSE(image->verticesDirty()) << "the same distance";

    // Through the graphic's rebuild: the quad, its shadow, then its uv1 from the shadowed positions.
    image->SetVerticesDirty();
    Frame();
    // The quad's four vertices and their four shadow copies; vertex 4 is the source of copy 0.
    ASSERT_EQ(8, NativeRenderer(rect).GetVertexCount());
    const auto* drawn = NativeRenderer(rect).GetVertices();
    // The uv1 component was added before the shadow and runs first, so the copies take over a uv1
    // computed from positions that had not been moved yet. Copy 0 lies 600 to the right, but its
    // uv1 is still that of its source.
    EXPECT_FLOAT_EQ(drawn[4].position.x, drawn[4].uv1.x);
    EXPECT_FLOAT_EQ(drawn[4].position.x, drawn[0].uv1.x) << "the copies keep their source's uv1";
    EXPECT_FLOAT_EQ(drawn[4].position.x + 600, drawn[0].position.x);
}
} // namespace
} // namespace MaskTestsCpp
