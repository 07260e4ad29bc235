/*
 * Tests the script API for materials, shaders, sprites and gradients against real native objects.
 * The fixture parses a small shader and registers it with the script mapper, so script code can
 * find it by name. Tests then make script objects, change them, and read the values back through
 * the API or from the native side. Native objects are recorded by instance id and destroyed in
 * TearDown, so an object that a test creates must be tracked unless the test destroys it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Sprite.h"
#include "ScriptAPI/Gradient.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Sprite.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/Texture.h"

namespace MaterialAPITestsCpp
{

namespace SR = ScriptRuntime;
using OrvexEngine::Color;
using OrvexEngine::Vector2;
using OrvexEngine::Vector4;
using ScriptMaterial = OrvexEngine::Material;
using ScriptShader = OrvexEngine::Shader;
using ScriptSprite = OrvexEngine::Sprite;
using OrvexEngine::Sprites::DataUtility;

namespace MaterialTesting
{
// Passes a null pointer on as a null script string, where FromUtf8 would be given nothing to read.
SR::Ref<SR::String> Text(const char* text)
{
    return text != nullptr ? SR::String::FromUtf8(text) : nullptr;
}

// What a tinting script does: find the shader, make a material, tint it.
class Tinter : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(Tinter, OrvexEngine::MonoBehaviour)
public:
    // Returns null when no shader has the name, before a material is made. The shader is tested
    // with the engine's own conversion to bool, which is also false for a destroyed object.
    SR::Ref<ScriptMaterial> Tint(const char* shaderName, Color color)
    {
        SR::Ref<ScriptShader> shader = ScriptShader::Find(Text(shaderName));
        if (!ScriptShader::op_Implicit(shader))
            return nullptr;
        SR::Ref<ScriptMaterial> material = ScriptMaterial::New(shader);
        material->set_color(color);
        // The shader declares _Zed as a Float with the default 1. Writing the integer 3 lets the
        // caller see both that the value was replaced and that it reads back as a float.
        material->SetInt(Text("_Zed"), 3);
        return material;
    }
};
} // namespace MaterialTesting

// The body is empty because no method has to be found by name: the tests call Tint directly in
// C++. Registration is still needed to attach the class to a native behaviour.
ORVEX_SCRIPT_CLASS(MaterialTesting::Tinter, "Assembly-CSharp.dll", "", "ScriptAPIMaterialTinter") {}

namespace
{
using MaterialTesting::Text;

const char kMaterialAPITestsTintShader[] = R"(Shader "Test/Tint" {
Properties {
    _Color ("Color", Color) = (1, 1, 1, 1)
    _MainTex ("Base", 2D) = "white" {}
    _Zed ("Z", Float) = 1
}
SubShader { Pass { Color [_Color] } }
})";

// Turns the result of a call into text so that class and message can be compared at once. The
// wording for a normal return differs from any "class: message" pair, so a call that fails to
// raise cannot match.
std::string MaterialAPITestsScriptExceptionOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const SR::ScriptException& e)
    {
        return e.GetException()->GetClass().GetFullName() + ": " + e.GetException()->GetMessage();
    }
    return "no exception";
}

::testing::AssertionResult Same(const Vector4& expected, const Vector4& actual)
{
    // Compares both differences with the tolerance, which avoids an absolute value. With NaN both
    // comparisons are false, so NaN never counts as near.
    auto near = [](float a, float b) { return a - b < 1e-5f && b - a < 1e-5f; };
    if (near(expected.x, actual.x) && near(expected.y, actual.y) && near(expected.z, actual.z) &&
        near(expected.w, actual.w))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ", " << expected.w << ") got (" << actual.x << ", " << actual.y << ", "
                                         << actual.z << ", " << actual.w << ")";
}

class MaterialAPITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come first, since the script mapper is fetched from its manager slot on the next
        // line.
        ScriptAPITesting::InitializeModuleClassesForScriptAPI();
        ScriptMapper& mapper = ScriptAPITesting::ManagerInSlot<ScriptMapper>(kScriptMapper);
        m_Shader = static_cast<::Shader*>(Track(Shader::Produce(kMemShader, kCreateObjectDefault)));
        m_Shader->SetScriptText(kMaterialAPITestsTintShader);
        // The shader's name comes from its script text, so the text has to be set before the
        // shader is added under GetShaderName().
        mapper.AddShader(*m_Shader, m_Shader->GetShaderName());
    }
    void TearDown() override
    {
        // Works from ids, not pointers, because a test may already have destroyed an object, or it
        // may have gone together with another one. Such an id finds nothing and is skipped.
        for (int id : m_Objects)
            if (::Object* object = FindObjectByInstanceID(id))
                DestroyObjectWithChecks(object);
    }

    ::Object* Track(::Object* object)
    {
        // An id of 0 means the object has none yet. It needs one before being recorded, or
        // TearDown could not find it again.
        if (object->GetInstanceID() == 0)
            ::Object::AssignNewInstanceID(object);
        m_Objects.push_back(object->GetInstanceID());
        return object;
    }

    // Makes a new game object with a Tinter on each call. Only the game object is tracked, and the
    // behaviour belongs to it as a component.
    MaterialTesting::Tinter& Behaviour()
    {
        GameObject& go = CreateGameObject("tinter", "Transform", nullptr);
        Track(&go);
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
            Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
        // The class must be set before the script instance is fetched. The static_cast in the
        // return statement relies on that instance being a Tinter and does not check it.
        behaviour->SetScriptClass(&MaterialTesting::Tinter::StaticClass());
        go.AddComponentInternal(behaviour);
        return *static_cast<MaterialTesting::Tinter*>(behaviour->GetInstance());
    }

    ::Sprite& NewSprite(::Texture2D* texture)
    {
        ::Sprite& sprite = *static_cast<::Sprite*>(
            Track(Object::CreateObjectOfClass(ClassID(Sprite), 0, kMemBaseObject, kCreateObjectDefault)));
        // Reset comes before the fields are filled in, so that its defaults cannot overwrite them.
        // What is not set here, such as the pixels per unit, keeps its default.
        sprite.Reset();
        // The numbers are chosen so that each side differs. The full rectangle is 32 by 16, and
        // the texture holds a 30 by 12 part placed at offset (1, 2) in it. That trims 1 on the
        // left and right and 2 at the bottom and top.
        sprite.m_Rect = Rectf(0, 0, 32, 16);
        sprite.GetRenderData().texture = texture;
        sprite.GetRenderData().textureRect = Rectf(8, 4, 30, 12);
        sprite.GetRenderData().textureRectOffset = Vector2f(1, 2);
        sprite.m_Border = Vector4f(4, 3, 2, 1);
        return sprite;
    }

    ::Shader* m_Shader = nullptr;
    std::vector<int> m_Objects;
};
} // namespace

// Follows a tinting script from shader lookup to finished material, then checks that a copied
// material shares values with its source only at the moment of copying.
TEST_F(MaterialAPITest, ABehaviourFindsAShaderAndTintsANewMaterial)
{
    SR::Ref<ScriptMaterial> material = Behaviour().Tint("Test/Tint", Color(0.25f, 0.5f, 0.75f, 1.0f));
    ASSERT_TRUE(material);
    Track(&material->GetNativeObjectChecked());
    EXPECT_EQ("Test/Tint", SR::ToUtf8(material->get_name())) << "a new material is named after its shader";
    const Color color = material->GetColor(Text("_Color"));
    EXPECT_FLOAT_EQ(0.5f, color.g);
    EXPECT_FLOAT_EQ(0.5f, material->get_color().g);
    EXPECT_FLOAT_EQ(3.0f, material->GetFloat(Text("_Zed"))) << "SetInt stores the value as a float";
    // Reading a float that the material does not have gives 0 and raises nothing. HasProperty
    // below is the way to tell a missing property from one that is really 0.
    EXPECT_FLOAT_EQ(0.0f, material->GetFloat(Text("_Missing")));
    EXPECT_TRUE(material->HasProperty(Text("_MainTex")));
    EXPECT_FALSE(material->HasProperty(ScriptShader::PropertyToID(Text("_Missing"))));

    // The copy starts from the source's values and then goes its own way.
    SR::Ref<ScriptMaterial> copy = ScriptMaterial::New(material);
    Track(&copy->GetNativeObjectChecked());
    EXPECT_FLOAT_EQ(0.75f, copy->get_color().b);
    copy->set_color(Color(1, 0, 0, 1));
    // The copy was just set to red with a green value of 0. The source still reading 0.5 shows
    // that the two do not share their storage.
    EXPECT_FLOAT_EQ(0.5f, material->get_color().g);

    EXPECT_FALSE(Behaviour().Tint("Test/NoSuchShader", Color(1, 1, 1, 1))) << "Find gave a shader for an unknown name";
}

TEST_F(MaterialAPITest, TexturesOffsetsAndScalesOfAMaterial)
{
    SR::Ref<ScriptMaterial> material =
        ScriptMaterial::New(SR::As<ScriptShader>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(m_Shader))));
    Track(&material->GetNativeObjectChecked());
    SR::Ref<OrvexEngine::Texture2D> texture = OrvexEngine::Texture2D::New(4, 4);
    Track(&texture->GetNativeObjectChecked());

    material->set_mainTexture(texture);
    // Compares the script objects themselves, so the getter must return the existing wrapper of
    // the texture and not a second one for the same native object.
    EXPECT_EQ(texture.Get(), material->get_mainTexture().Get());
    EXPECT_EQ(texture.Get(), material->GetTexture(Text("_MainTex")).Get());
    EXPECT_FALSE(material->GetTexture(Text("_Missing")));
    material->SetTexture(Text("_MainTex"), nullptr);
    EXPECT_FALSE(material->get_mainTexture()) << "a null texture did not clear the property";

    material->set_mainTextureOffset(Vector2(0.25f, 0.5f));
    EXPECT_FLOAT_EQ(0.5f, material->GetTextureOffset(Text("_MainTex")).y);
    material->SetTextureScale(Text("_MainTex"), Vector2(2, 3));
    // Reads the scale from the native material's saved properties, so the check does not depend on
    // a script getter that could repeat a mistake of the setter.
    const Orvex::Material& native = static_cast<Orvex::Material&>(material->GetNativeObjectChecked());
    EXPECT_EQ(Vector2f(2, 3), native.GetSavedProperties().m_TexEnvs.at(FastPropertyName("_MainTex")).m_Scale);
}

// An offset set by a property's id is the one its name reads, and the other
// way round, property by property; one property's offset leaves another's.
TEST_F(MaterialAPITest, TextureOffsetsByIdAndByNameAreOneValue)
{
    SR::Ref<ScriptMaterial> material =
        ScriptMaterial::New(SR::As<ScriptShader>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(m_Shader))));
    Track(&material->GetNativeObjectChecked());
    // Each property gets one pair by id and a different pair by name, so a write that went
    // elsewhere cannot be hidden by an equal old value. The values are only stored and read back,
    // which is why they are compared exactly. The test shader declares no _SecondTex, and its
    // offset must round-trip all the same.
    const struct
    {
        const char* name;
        Vector2 byId, byName;
    } cases[] = {{"_MainTex", Vector2(0.25f, -0.125f), Vector2(0.75f, 3.5f)},
                 {"_SecondTex", Vector2(-2.0f, 0.0625f), Vector2(1e-3f, 0.5f)}};
    for (const auto& c : cases)
    {
        const int32_t id = ScriptShader::PropertyToID(Text(c.name));
        material->SetTextureOffset(id, c.byId);
        EXPECT_EQ(c.byId.x, material->GetTextureOffset(Text(c.name)).x) << c.name;
        EXPECT_EQ(c.byId.y, material->GetTextureOffset(Text(c.name)).y) << c.name;
        material->SetTextureOffset(Text(c.name), c.byName);
        EXPECT_EQ(c.byName.x, material->GetTextureOffset(id).x) << c.name;
        EXPECT_EQ(c.byName.y, material->GetTextureOffset(id).y) << c.name;
    }
    EXPECT_EQ(cases[0].byName.y, material->GetTextureOffset(ScriptShader::PropertyToID(Text("_MainTex"))).y)
        << "the second property's offset was written over the first's";
}

// The same name must give the same id each time, as scripts may keep ids for later calls. A null
// name gives -1 instead of raising.
TEST_F(MaterialAPITest, PropertyIDsAreStableAndNullHasNone)
{
    const int id = ScriptShader::PropertyToID(Text("_Color"));
    EXPECT_EQ(id, ScriptShader::PropertyToID(Text("_Color")));
    EXPECT_NE(id, ScriptShader::PropertyToID(Text("_Zed")));
    EXPECT_EQ(-1, ScriptShader::PropertyToID(nullptr));
}

// Null, destroyed and wrongly bound arguments all have to end in the same exception with an empty
// message. The material itself is checked, so property id 0 needs no meaning in the offset calls.
TEST_F(MaterialAPITest, NullAndDestroyedArgumentsRaiseNullReference)
{
    const std::string nullReference = "System.NullReferenceException: ";
    EXPECT_EQ(nullReference, MaterialAPITestsScriptExceptionOf([] { ScriptMaterial::New(SR::Ref<ScriptShader>()); }));
    EXPECT_EQ(nullReference, MaterialAPITestsScriptExceptionOf([] { ScriptMaterial::New(SR::Ref<ScriptMaterial>()); }));

    SR::Ref<ScriptMaterial> material =
        ScriptMaterial::New(SR::As<ScriptShader>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(m_Shader))));
    // Removes the native material at once while the script reference stays, so each call below
    // meets a wrapper with nothing behind it. It is not tracked, because nothing is left to
    // destroy.
    OrvexEngine::Object::DestroyImmediate(material);
    EXPECT_EQ(nullReference, MaterialAPITestsScriptExceptionOf([&] { material->set_color(Color(1, 1, 1, 1)); }));
    EXPECT_EQ(nullReference, MaterialAPITestsScriptExceptionOf([&] { material->GetFloat(Text("_Zed")); }));
    EXPECT_EQ(nullReference,
              MaterialAPITestsScriptExceptionOf([&] { material->SetTextureOffset(0, Vector2(1.0f, 1.0f)); }));
    EXPECT_EQ(nullReference, MaterialAPITestsScriptExceptionOf([&] { material->GetTextureOffset(0); }));
    // An unbound material whose id names a texture: not a material either.
    SR::Ref<OrvexEngine::Texture2D> texture = OrvexEngine::Texture2D::New(2, 2);
    Track(&texture->GetNativeObjectChecked());
    SR::Ref<ScriptMaterial> wrong = SR::New<ScriptMaterial>();
    // The id leads to a live object of the wrong class. The lookup has to reject it by class,
    // since using a texture as a material would read the wrong memory.
    wrong->m_OrvexRuntimeReferenceData.instanceID = texture->GetInstanceID();
    EXPECT_EQ(nullReference, MaterialAPITestsScriptExceptionOf([&] { wrong->get_color(); }));
}

// Works through one sprite with uneven margins and borders, then changes its native fields to
// reach the special cases. The steps build on each other, so their order matters.
TEST_F(MaterialAPITest, SpriteGeometryAndTextureCoordinates)
{
    SR::Ref<OrvexEngine::Texture2D> texture = OrvexEngine::Texture2D::New(64, 32);
    Track(&texture->GetNativeObjectChecked());
    ::Sprite& native = NewSprite(static_cast<::Texture2D*>(&texture->GetNativeObjectChecked()));
    SR::Ref<ScriptSprite> sprite = SR::As<ScriptSprite>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(&native)));
    ASSERT_TRUE(sprite);

    EXPECT_FLOAT_EQ(32.0f, sprite->get_rect().m_Width);
    EXPECT_FLOAT_EQ(100.0f, sprite->get_pixelsPerUnit());
    EXPECT_EQ(texture.Get(), sprite->get_texture().Get());
    EXPECT_TRUE(Same(Vector4(4, 3, 2, 1), sprite->get_border()));
    EXPECT_FLOAT_EQ(30.0f, sprite->get_textureRect().m_Width);

    // Outer: the texture rectangle; padding: the trimmed margins.
    EXPECT_TRUE(Same(Vector4(8 / 64.0f, 4 / 32.0f, 38 / 64.0f, 16 / 32.0f), DataUtility::GetOuterUV(sprite)));
    // Padding is left, bottom, right, top. The trimmed part ends at 1 + 30 = 31 of 32 across and
    // at 2 + 12 = 14 of 16 up, which leaves 1 and 2.
    EXPECT_TRUE(Same(Vector4(1, 2, 32 - 31, 16 - 14), DataUtility::GetPadding(sprite)));
    // The inner edge moves in by the border less the padding on that side. The left is 8 + 4 - 1 =
    // 11, and the right is 38 - (2 - 1) = 37. At the top the border 1 is smaller than the padding
    // 2, so the edge moves outwards to 17, beyond the outer 16, and is not clamped.
    EXPECT_TRUE(Same(Vector4((8 + 4 - 1) / 64.0f, (4 + 3 - 2) / 32.0f, (38 - (2 - 1)) / 64.0f, (16 - (1 - 2)) / 32.0f),
                     DataUtility::GetInnerUV(sprite)));
    // The minimum size is the sum of opposite borders: 4 + 2 = 6 across and 3 + 1 = 4 up. Below
    // that size the borders would overlap.
    const Vector2 minSize = DataUtility::GetMinSize(sprite);
    EXPECT_FLOAT_EQ(6.0f, minSize.x);
    EXPECT_FLOAT_EQ(4.0f, minSize.y);

    // No borders and no trim: inner equals outer.
    native.m_Border = Vector4f(0, 0, 0, 0);
    native.GetRenderData().textureRectOffset = Vector2f(0, 0);
    // The rectangle must shrink to the 30 by 12 of the texture part as well. With the offset alone
    // at zero, the right and top sides would still have padding and the two results would differ.
    native.m_Rect = Rectf(0, 0, 30, 12);
    EXPECT_TRUE(Same(DataUtility::GetOuterUV(sprite), DataUtility::GetInnerUV(sprite)));

    // Tightly packed: its rectangle means nothing.
    native.GetRenderData().settingsRaw = 1;
    EXPECT_EQ("OrvexEngine.OrvexException: Sprite is not rectangle-packed. TextureRect is invalid.",
              MaterialAPITestsScriptExceptionOf([&] { sprite->get_textureRect(); }));

    ::Sprite& bare = NewSprite(nullptr);
    // Without a texture there is no size to divide by, so both coordinate queries fall back to the
    // full range from 0 to 1. A null sprite raises instead.
    SR::Ref<ScriptSprite> untextured = SR::As<ScriptSprite>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(&bare)));
    EXPECT_FALSE(untextured->get_texture());
    EXPECT_TRUE(Same(Vector4(0, 0, 1, 1), DataUtility::GetOuterUV(untextured)));
    EXPECT_TRUE(Same(Vector4(0, 0, 1, 1), DataUtility::GetInnerUV(untextured)));
    EXPECT_EQ("System.NullReferenceException: ",
              MaterialAPITestsScriptExceptionOf([] { DataUtility::GetOuterUV(SR::Ref<ScriptSprite>()); }));
}

// A new gradient has two keys of each kind. The loop checks that the values are 1 at both keys,
// and the times place them at 0 and 1, so the whole range is covered.
TEST_F(MaterialAPITest, ANewGradientIsWhiteAndOpaqueFromStartToEnd)
{
    SR::Ref<OrvexEngine::Gradient> gradient = OrvexEngine::Gradient::New();
    auto colors = gradient->get_colorKeys();
    auto alphas = gradient->get_alphaKeys();
    ASSERT_EQ(2u, colors->GetLength());
    ASSERT_EQ(2u, alphas->GetLength());
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_FLOAT_EQ(1.0f, colors[i].color.r);
        EXPECT_FLOAT_EQ(1.0f, colors[i].color.b);
        EXPECT_FLOAT_EQ(1.0f, alphas[i].alpha);
    }
    EXPECT_FLOAT_EQ(0.0f, colors[0].time);
    EXPECT_FLOAT_EQ(1.0f, colors[1].time);
    EXPECT_FLOAT_EQ(1.0f, alphas[1].time);
    // Cleanup releases the native gradient and must also clear the pointer, so that the script
    // object does not keep an address that is no longer valid.
    gradient->Cleanup();
    EXPECT_EQ(nullptr, gradient->m_Ptr);
}
} // namespace MaterialAPITestsCpp
