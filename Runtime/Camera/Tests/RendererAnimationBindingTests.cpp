/*
 * Checks how animation curve paths on a renderer turn into bindings, and what reading and writing
 * through those bindings does. The plain tests call MakeBinding alone and look at the packed
 * attribute, with no renderer involved. The fixture tests take the whole route: a binding looked
 * up in the animation binding cache makes a generic binding from the path, binds it to a live
 * quad, and then reads or writes through the resulting curve. Material property curves write to
 * the renderer's own property block, while slot curves change which material a slot holds.
 */
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Filters/RendererAnimationBinding.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"

namespace
{
using namespace CameraTests;

// Keeps the low 28 bits of the name hash. The top four bits are left clear for the kind and
// component flags that the expected attributes OR in.
uint32_t Hash(const char* name)
{
    return ComputePropertyNameHash(name) & 0x0FFFFFFFu;
}

TEST(RendererAnimationBindingPaths, MaterialPropertyPathsGiveNameKindAndComponent)
{
    const RendererMaterialAnimationBinding binding;
    struct Case
    {
        const char* path;
        bool reference;
        bool accepted;
        // Compared only for accepted paths, so the 0 in refused rows is a filler.
        uint32_t attribute;
    };
    // The component sits in bits 28 and 29: ".a" is component 3, and 3 << 28 is 0x30000000, while
    // ".r" is 0 and adds nothing. A colour suffix also sets 0x40000000, an x/y/z/w suffix sets
    // neither kind bit, and a path without a suffix sets 0x80000000. An empty name after
    // "material." is still accepted as a float. Refused are an unknown, doubled or absent
    // component letter, a reference curve, and any other prefix.
    const Case cases[] = {
        {"material._Color.a", false, true, Hash("_Color") | 0x40000000u | 0x30000000u},
        {"material._Color.r", false, true, Hash("_Color") | 0x40000000u},
        {"material._MainTex_ST.z", false, true, Hash("_MainTex_ST") | 0x20000000u},
        {"material._MainTex_ST.y", false, true, Hash("_MainTex_ST") | 0x10000000u},
        {"material._Glossiness", false, true, Hash("_Glossiness") | 0x80000000u},
        {"material.", false, true, Hash("") | 0x80000000u},
        {"material._Color.q", false, false, 0},
        {"material._Color.ab", false, false, 0},
        {"material._Color.", false, false, 0},
        {"material._Color.a", true, false, 0},
        {"materials._Color", false, false, 0},
        {"m_Materials.Array.data[0]", false, false, 0},
    };
    for (const Case& c : cases)
    {
        // Made anew for each row, so an attribute left by an earlier path cannot satisfy the
        // check.
        GenericBinding out;
        EXPECT_EQ(c.accepted, binding.MakeBinding(c.path, c.reference, out)) << c.path;
        if (c.accepted)
        {
            EXPECT_EQ(c.attribute, out.attribute) << c.path;
        }
    }
}

TEST(RendererAnimationBindingPaths, MaterialSlotPathsNeedAnObjectReferenceCurve)
{
    const RendererAnimationBinding binding;
    struct Case
    {
        const char* path;
        bool reference;
        bool accepted;
        uint32_t slot;
    };
    // The attribute is the slot number itself, read as a decimal of one or more digits. The
    // closing bracket is required and a negative index is refused. No renderer is known at this
    // point, so the number is not held against a material count.
    const Case cases[] = {
        {"m_Materials.Array.data[1]", true, true, 1},
        {"m_Materials.Array.data[12]", true, true, 12},
        {"m_Materials.Array.data[1]", false, false, 0},
        {"m_Materials.Array.data[-1]", true, false, 0},
        {"m_Materials.Array.data[1", true, false, 0},
        {"m_Other.Array.data[1]", true, false, 0},
        {"", true, false, 0},
    };
    for (const Case& c : cases)
    {
        GenericBinding out;
        EXPECT_EQ(c.accepted, binding.MakeBinding(c.path, c.reference, out)) << c.path;
        if (c.accepted)
        {
            EXPECT_EQ(c.slot, out.attribute) << c.path;
        }
    }
}

// A printf format: %d takes a serial number that keeps shader names apart, and %s takes further
// property declarations or an empty string. _Color is declared in every variant, white by default.
const char* kPropertiesShader = "Shader \"Test/Properties%d\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) %s }"
                                " SubShader { Pass { Color [_Color] } } }";

class RendererAnimationBindingTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        Tintforge::Initialize();
    }

    Orvex::Material& NewMaterial(const char* extraProperties)
    {
        // Static, so numbering runs on across the tests of one process and no two calls produce
        // the same shader name.
        static int serial = 0;
        // The formatted text must fit in 512 bytes with its terminator; snprintf would cut a
        // longer one short and leave an incomplete shader.
        char text[512];
        std::snprintf(text, sizeof(text), kPropertiesShader, ++serial, extraProperties);
        return NewShaderMaterial(text);
    }

    // Generates and binds a path through the binding the cache registered for it.
    GenericBoundCurve Bind(int type, Renderer& renderer, const char* path, bool reference, int expectedType)
    {
        IAnimationBinding* binding = GetAnimationBindingCache().GetCustomBinding(type);
        EXPECT_NE(nullptr, binding);
        GenericBinding generic;
        EXPECT_TRUE(binding->MakeBinding(path, reference, generic)) << path;
        GenericBoundCurve bound;
        EXPECT_EQ(expectedType, binding->Bind(&renderer, generic, bound)) << path;
        EXPECT_EQ(binding, bound.customBinding);
        return bound;
    }
};

TEST_F(RendererAnimationBindingTest, BothBindingsAreRegisteredForRenderersSlotsFirst)
{
    std::vector<std::pair<int, int>> renderer;
    // Keeps only the renderer entries, in registration order. Comparing whole vectors then checks
    // the order and also that there is no third entry.
    for (const auto& entry : GetAnimationBindingCache().GetRegistrations())
        if (entry.first == ClassID(Renderer))
            renderer.push_back(entry);
    const std::vector<std::pair<int, int>> expected = {{ClassID(Renderer), kRendererMaterialSlotBindingType},
                                                       {ClassID(Renderer), kRendererMaterialPropertyBindingType}};
    EXPECT_EQ(expected, renderer);
}

TEST_F(RendererAnimationBindingTest, AnimatedValuesGoToTheRendererBlockAndReadBackFromBlockThenMaterials)
{
    Orvex::Material& first = NewMaterial("");
    Orvex::Material& second = NewMaterial("_Glossiness (\"Gloss\", Float) = 0.5");
    // Differs from the declared default of 0.5, so a read of 0.25 can only come from the
    // material's own value.
    second.SetFloat(FastPropertyName("_Glossiness").index, 0.25f);
    // Both materials have _Color, but the second keeps green at 1. Reading 0.2 below therefore
    // shows that the lower slot answers first.
    first.SetColor(FastPropertyName("_Color").index, ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    MeshRenderer& quad = NewQuad(Vector3f(0, 0, 0));
    quad.SetMaterialCount(2);
    quad.SetMaterialInstanceID(first.GetInstanceID(), 0);
    quad.SetMaterialInstanceID(second.GetInstanceID(), 1);

    const GenericBoundCurve gloss =
        Bind(kRendererMaterialPropertyBindingType, quad, "material._Glossiness", false, kBindFloatValue);
    const GenericBoundCurve green =
        Bind(kRendererMaterialPropertyBindingType, quad, "material._Color.g", false, kBindFloatValue);
    const GenericBoundCurve nobody =
        Bind(kRendererMaterialPropertyBindingType, quad, "material._NeverRegistered.x", false, kBindFloatValue);
    // One binding object serves all three curves, since they were looked up under the same type;
    // the curve passed in selects the property and component.
    IAnimationBinding& binding = *gloss.customBinding;

    // Without a block: the first material that has the property answers.
    EXPECT_EQ(nullptr, quad.GetCustomProperties());
    EXPECT_FLOAT_EQ(0.25f, binding.ReadFloat(gloss)) << "only the second material has it";
    EXPECT_FLOAT_EQ(0.2f, binding.ReadFloat(green));
    EXPECT_EQ(0.0f, binding.ReadFloat(nobody));

    // The test never recomputes the hash itself, so a changed value shows that WriteFloat brings
    // it up to date.
    const uint32_t hashBefore = quad.GetCustomPropertiesHash();
    binding.WriteFloat(green, 0.5f);
    ASSERT_NE(nullptr, quad.GetCustomProperties());
    ColorRGBAf stored;
    ASSERT_TRUE(quad.GetCustomProperties()->GetColor(FastPropertyName("_Color").index, &stored));
    EXPECT_EQ(ColorRGBAf(0, 0.5f, 0, 0), stored) << "the block starts from zero";
    EXPECT_EQ(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f), first.GetColor(FastPropertyName("_Color").index))
        << "the shared material is untouched";
    EXPECT_FLOAT_EQ(0.5f, binding.ReadFloat(green)) << "the block wins";
    EXPECT_NE(hashBefore, quad.GetCustomPropertiesHash());

    // Taken again after the colour write, so that the later comparison proves the float write
    // changes the hash by itself.
    const uint32_t hashAfterColor = quad.GetCustomPropertiesHash();
    binding.WriteFloat(gloss, 0.75f);
    EXPECT_FLOAT_EQ(0.75f, binding.ReadFloat(gloss));
    EXPECT_FLOAT_EQ(0.25f, second.GetFloat(FastPropertyName("_Glossiness").index));
    EXPECT_NE(hashAfterColor, quad.GetCustomPropertiesHash());

    // A name nobody registered still binds; a written value reads back.
    binding.WriteFloat(nobody, 3.0f);
    EXPECT_FLOAT_EQ(3.0f, binding.ReadFloat(nobody));
}

TEST_F(RendererAnimationBindingTest, SlotCurvesSwapMaterialsWithinTheMaterialCount)
{
    Orvex::Material& first = NewMaterial("");
    Orvex::Material& other = NewMaterial("");
    MeshRenderer& quad = NewQuad(Vector3f(0, 0, 0));
    // Two slots but only slot 0 is filled, which is why slot 1 first reads as 0.
    quad.SetMaterialCount(2);
    quad.SetMaterialInstanceID(first.GetInstanceID(), 0);

    const GenericBoundCurve slot1 =
        Bind(kRendererMaterialSlotBindingType, quad, "m_Materials.Array.data[1]", true, kBindMaterialReference);
    // Binding succeeds although the quad has two slots: the range matters when the curve is read
    // or written, not when it is bound.
    const GenericBoundCurve slot5 =
        Bind(kRendererMaterialSlotBindingType, quad, "m_Materials.Array.data[5]", true, kBindMaterialReference);
    IAnimationBinding& binding = *slot1.customBinding;

    EXPECT_EQ(0, binding.ReadReference(slot1));
    binding.WriteReference(slot1, other.GetInstanceID());
    EXPECT_EQ(other.GetInstanceID(), quad.GetMaterialInstanceID(1));
    EXPECT_EQ(other.GetInstanceID(), binding.ReadReference(slot1));
    // Writing slot 1 must leave its neighbour alone.
    EXPECT_EQ(first.GetInstanceID(), quad.GetMaterialInstanceID(0));

    binding.WriteReference(slot5, other.GetInstanceID());
    EXPECT_EQ(2, quad.GetMaterialCount()) << "a slot past the count is ignored";
    // Reading past the count gives 0, the same answer as an empty slot.
    EXPECT_EQ(0, binding.ReadReference(slot5));
    // A slot curve carries a reference, so asking it for a float gives 0 even though the slot now
    // holds a material.
    EXPECT_EQ(0.0f, binding.ReadFloat(slot1));
}
} // namespace
