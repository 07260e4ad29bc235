// Materials: the saved blob, colour spaces, property access, per-renderer
// instances and SetPass as the calls it makes on the device.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Runtime/GrabPasses.h"
#include "Runtime/Shaders/Runtime/ShaderProgram.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/Tests/FakeTexture.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Shaders/Tests/ShaderRuntimeTestFixture.h"

using namespace ShaderRuntimeTests;
using Orvex::Material;

namespace MaterialTests
{
// Stands in for the project's colour space setting: tests pass it to SetActiveColorSpaceFunc,
// after which materials treat the space as linear.
int LinearColorSpace()
{
    return 1;
}

// Declares one property of each kind the tests set. The pass binds its colour mask to _Cutoff and
// its fixed colour to _Color, so changing either on a material alters what SetPass sends to the
// device.
const char* const kColoredShader = R"(Shader "Colored" {
Properties {
    _Color ("Color", Color) = (1, 0.5, 0.25, 1)
    _Offset ("Offset", Vector) = (0.5, 0.5, 0.5, 0.5)
    _Cutoff ("Cutoff", Range(0, 1)) = 0.5
    _MainTex ("Base", 2D) = "white" {}
    _Zed ("Z", Float) = 3
}
SubShader { Pass { ColorMask [_Cutoff] Color [_Color] } }
})";

class MaterialTest : public ShaderRuntimeTest
{
protected:
    // The base set-up comes first because the shaders made after it rely on the fixture.
    void SetUp() override
    {
        ShaderRuntimeTest::SetUp();
        InstallErrorShader();
        shader = MakeShader(kColoredShader);
    }

    Shader* shader = nullptr;
};

// Saves a material, reads it into a fresh one and compares both the bytes and the values; then
// checks the order in which a saved map writes its entries.
TEST_F(MaterialTest, BlobRoundTripKeepsTheSavedMapsAndWritesThemByName)
{
    Material* material = MakeMaterial(shader);
    material->SetFloat(ID("_Cutoff"), 0.25f);
    material->SetColor(ID("_Color"), ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    material->SetTextureScale(ID("_MainTex"), Vector2f(2, 3));
    material->SetShaderKeywords({"K_RED", "K_BLUE"});
    material->SetCustomRenderQueue(3100);
    const std::vector<uint8_t> bytes = WriteObject(*material);

    // Starts from an empty material of the same class, so whatever it holds afterwards came from
    // the bytes.
    Material* read = static_cast<Material*>(
        Track(Object::CreateObjectOfClass(ClassID(Material), 0, kMemShader, kCreateObjectDefault)));
    ReadObject(*read, bytes);
    // Writing the copy again must give the same bytes, which also covers saved fields not checked
    // one by one below.
    EXPECT_EQ(bytes, WriteObject(*read));
    EXPECT_EQ(material->GetShaderReference(), read->GetShaderReference());
    EXPECT_EQ(3100, read->GetCustomRenderQueue());
    EXPECT_EQ(std::vector<std::string>({"K_RED", "K_BLUE"}), read->GetShaderKeywords());
    const Orvex::OrvexPropertySheet& saved = read->GetSavedProperties();
    EXPECT_EQ(0.25f, saved.m_Floats.at(FastPropertyName("_Cutoff")));
    EXPECT_EQ(0.3f, saved.m_Colors.at(FastPropertyName("_Color")).b);
    EXPECT_EQ(3.0f, saved.m_TexEnvs.at(FastPropertyName("_MainTex")).m_Scale.y);

    // In the blob the floats follow the names' byte order, whatever the ids.
    FastPropertyName("_Zed");
    // _Zed is named before _Alpha, so an order by registration would differ from the byte order
    // _Alpha, _Mid, _Zed.
    FastPropertyName("_Alpha");
    Orvex::SavedPropertyMap<float> floats;
    floats[FastPropertyName("_Zed")] = 1;
    floats[FastPropertyName("_Alpha")] = 2;
    floats[FastPropertyName("_Mid")] = 3;
    std::vector<uint8_t> written;
    {
        // The block ends the writer and its sink before the bytes are read.
        StreamedBinaryWrite writer;
        MemoryCacheWriter sink(written);
        writer.Init(0).InitWrite(sink);
        floats.Transfer(writer);
        writer.GetCursor().CompleteWriting();
    }
    Orvex::SavedPropertyMap<float> reread;
    StreamedBinaryRead reader;
    MemoryCacheReader source(written);
    reader.Init(0).InitRead(source, 0, written.size());
    reread.Transfer(reader);
    EXPECT_EQ(3u, reread.size());
    // "_Alpha" (2) sits right after the count and its 6-byte name padded to 8.
    float first;
    // The offset is 16: four bytes of count, four of name length and eight of padded name.
    std::memcpy(&first, written.data() + 4 + 4 + 8, 4);
    EXPECT_EQ(2.0f, first);
}

// A reference walk meets every saved texture and a rewriting one moves it;
// the names and the other values it passes stay as they were.
TEST_F(MaterialTest, AReferenceWalkRewritesTheSavedTexturesAndKeepsTheirNames)
{
    // Records each id it is given and moves it by 100, so 7 becomes 107. Zero stays zero, because
    // an unset reference must not turn into a reference to object 100.
    struct Shift : GenerateIDFunctor
    {
        std::vector<int> seen;
        int GenerateInstanceID(int instanceID, uint32_t) override
        {
            seen.push_back(instanceID);
            return instanceID == 0 ? 0 : instanceID + 100;
        }
    } shift;
    Orvex::OrvexPropertySheet sheet;
    sheet.m_TexEnvs[FastPropertyName("_MainTex")].m_Texture.SetInstanceID(7);
    sheet.m_TexEnvs[FastPropertyName("_BumpMap")].m_Texture.SetInstanceID(9);
    sheet.m_TexEnvs[FastPropertyName("_BumpMap")].m_Scale = Vector2f(2, 3);
    // Indexing alone creates the entry, which leaves a texture slot whose reference is unset.
    sheet.m_TexEnvs[FastPropertyName("_Unset")];
    sheet.m_Floats[FastPropertyName("_Cutoff")] = 0.5f;

    ReferenceRemapper walk(0, true);
    walk.SetGenerateIDFunctor(&shift);
    // The walk goes through the same Transfer that saving and loading use, so the map has to cope
    // with a visitor that neither reads nor writes a blob.
    sheet.Transfer(walk);

    // Sorted because the order of the visits is not what is being checked. The zero shows that the
    // unset slot is visited as well.
    std::sort(shift.seen.begin(), shift.seen.end());
    EXPECT_EQ(std::vector<int>({0, 7, 9}), shift.seen);
    // The names are read back from the keys, which would reveal a walk that rebuilt or damaged
    // them.
    std::vector<std::string> names;
    for (const auto& entry : sheet.m_TexEnvs)
        names.push_back(entry.first.GetName());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::vector<std::string>({"_BumpMap", "_MainTex", "_Unset"}), names);
    EXPECT_EQ(107, sheet.m_TexEnvs.at(FastPropertyName("_MainTex")).m_Texture.GetInstanceID());
    EXPECT_EQ(109, sheet.m_TexEnvs.at(FastPropertyName("_BumpMap")).m_Texture.GetInstanceID());
    EXPECT_EQ(3.0f, sheet.m_TexEnvs.at(FastPropertyName("_BumpMap")).m_Scale.y);
    EXPECT_EQ(0, sheet.m_TexEnvs.at(FastPropertyName("_Unset")).m_Texture.GetInstanceID());
    EXPECT_EQ(0.5f, sheet.m_Floats.at(FastPropertyName("_Cutoff")));
}

// Builds the blob by hand, since a map cannot hold the same name twice and so could not write one
// like this.
TEST_F(MaterialTest, ADuplicateSavedNameKeepsItsFirstValue)
{
    // count 2: ("_Dup", 1), ("_Dup", 2)
    std::vector<uint8_t> bytes;
    // Appends the four bytes of v in the machine's own order; v is a copy, so its address can be
    // taken even for a literal.
    auto put32 = [&](uint32_t v)
    { bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); };
    put32(2);
    for (float value : {1.0f, 2.0f})
    {
        // The name's length. Four bytes already fill a whole word, so no padding follows the name
        // and each entry takes 12 bytes.
        put32(4);
        bytes.insert(bytes.end(), {'_', 'D', 'u', 'p'});
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        put32(bits);
    }
    Orvex::SavedPropertyMap<float> map;
    StreamedBinaryRead reader;
    MemoryCacheReader source(bytes);
    reader.Init(0).InitRead(source, 0, bytes.size());
    map.Transfer(reader);
    // Two entries were stored but one remains, holding 1 and not the later 2.
    ASSERT_EQ(1u, map.size());
    EXPECT_EQ(1.0f, map.begin()->second);
}

// Compares the saved colour, the value in the sheet and the value read back, first in the default
// space and then in linear space.
TEST_F(MaterialTest, ColoursAreLinearInTheSheetOnlyInLinearSpace)
{
    Material* gamma = MakeMaterial(shader);
    gamma->SetColor(ID("_Color"), ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(0.5f, gamma->GetProperties()->GetVector(ID("_Color")).x);

    // Switched before the next material is made, so its sheet is built in linear space from the
    // start.
    SetActiveColorSpaceFunc(&LinearColorSpace);
    Material* linear = MakeMaterial(shader);
    linear->SetColor(ID("_Color"), ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    const Vector4f& inSheet = linear->GetProperties()->GetVector(ID("_Color"));
    // The sRGB curve takes 0.5 to about 0.214. Alpha is coverage and not light, so it stays at
    // exactly 0.5.
    EXPECT_NEAR(0.214f, inSheet.x, 0.001f);
    EXPECT_EQ(0.5f, inSheet.w);
    const ColorRGBAf back = linear->GetColor(ID("_Color"));
    // Red went through the curve and back, so it needs a tolerance; alpha did not and must match
    // exactly.
    EXPECT_NEAR(0.5f, back.r, 1e-5f);
    EXPECT_EQ(0.5f, back.a);
    // The saved colour is kept as given; a rebuild converts it again.
    EXPECT_EQ(0.5f, linear->GetSavedProperties().m_Colors.at(FastPropertyName("_Color")).r);
    // The rebuild starts from the saved 0.5 and gives 0.214 again. Starting from the value already
    // in the sheet would convert it twice, to about 0.038.
    linear->BuildProperties();
    EXPECT_NEAR(0.214f, linear->GetProperties()->GetVector(ID("_Color")).x, 0.001f);
    // A vector property is never converted; a component setter converts alpha too.
    linear->SetColor(ID("_Offset"), ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(0.5f, linear->GetProperties()->GetVector(ID("_Offset")).x);
    linear->SetColorComponent(ID("_Color"), 3, 0.5f);
    EXPECT_NEAR(0.214f, linear->GetProperties()->GetVector(ID("_Color")).w, 0.001f);
}

// The sheet takes a value for any name it is given here, but only declared names reach the saved
// properties. Whatever is not saved is lost when the sheet is rebuilt.
TEST_F(MaterialTest, PropertiesTheShaderDoesNotDeclareLiveOnlyInTheSheet)
{
    Material* material = MakeMaterial(shader);
    // Nothing was set yet, so this is the default from the shader text.
    EXPECT_EQ(0.5f, material->GetFloat(ID("_Cutoff")));
    material->SetFloat(ID("_Undeclared"), 7);
    EXPECT_EQ(7.0f, material->GetFloat(ID("_Undeclared")));
    EXPECT_EQ(0u, material->GetSavedProperties().m_Floats.count(FastPropertyName("_Undeclared")));
    material->BuildProperties();
    // An absent float reads as zero, the same as one set to zero.
    EXPECT_EQ(0.0f, material->GetFloat(ID("_Undeclared")));

    // A shader change keeps the saved values of names both declare.
    material->SetFloat(ID("_Zed"), 9);
    Shader* other = MakeShader("Shader \"Other\" { Properties { _Zed (\"z\", Float) = 1 } SubShader { Pass { } } }");
    material->SetShader(other);
    // The saved 9 wins over the new shader's default of 1.
    EXPECT_EQ(9.0f, material->GetFloat(ID("_Zed")));
    // The other shader has no _Color, yet the saved value stays and is not pruned by the change.
    EXPECT_EQ(1u, material->GetSavedProperties().m_Colors.count(FastPropertyName("_Color")));
}

// Scale and offset share one array of four: components 0 and 1 are the scale, 2 and 3 the offset.
TEST_F(MaterialTest, TexturesScaleAndOffset)
{
    FakeTexture texture(42, kTexDim2D);
    Material* material = MakeMaterial(shader);
    material->SetTextureScale(ID("_MainTex"), Vector2f(2, 4));
    material->SetTextureOffset(ID("_MainTex"), Vector2f(0.5f, 0.25f));
    // Component 3 is the y offset, so (0.5, 0.25) becomes (0.5, 0.75) and the scale is left alone.
    material->SetTextureScaleOffsetComponent(ID("_MainTex"), 3, 0.75f);
    EXPECT_EQ(Vector2f(0.5f, 0.75f), material->GetTextureOffset(ID("_MainTex")));
    // The sheet's slot has to follow the setters at once, without a rebuild in between.
    const Tintforge::TexEnvEntry* slot = material->GetProperties()->FindTexEnvEntry(ID("_MainTex"));
    ASSERT_NE(nullptr, slot);
    EXPECT_EQ(2.0f, slot->scaleOffset[0]);
    EXPECT_EQ(0.75f, slot->scaleOffset[3]);
    // No texture was assigned, so the getter answers null even though the property exists and has
    // a scale.
    EXPECT_EQ(nullptr, material->GetTexture(ID("_MainTex")));
    EXPECT_TRUE(material->HasProperty(ID("_MainTex")));
    EXPECT_FALSE(material->HasProperty(ID("_Nothing")));
}

TEST_F(MaterialTest, RenderQueueAndTags)
{
    Material* material = MakeMaterial(shader);
    // The shader names no queue, so the material falls back to 2000.
    EXPECT_EQ(2000, material->GetActualRenderQueue());
    // Zero is a real queue and must win over the shader's; the value for no custom queue is -1, as
    // the copy below shows.
    material->SetCustomRenderQueue(0);
    EXPECT_EQ(0, material->GetActualRenderQueue());
    EXPECT_EQ("fallback", material->GetTag("RenderType", false, "fallback"));

    material->SetShaderKeywords({"K_ONE"});
    Material* copy = Material::CreateMaterialCopy(*material, 0);
    Track(copy);
    // The copy keeps the shader but takes neither the custom queue nor the keywords from its
    // source.
    EXPECT_EQ(-1, copy->GetCustomRenderQueue());
    EXPECT_TRUE(copy->GetShaderKeywords().empty());
    EXPECT_EQ(material->GetShaderReference(), copy->GetShaderReference());
}

// An instance belongs to the object that asked for it. The same owner gets its instance back,
// while another owner gets a new copy even when it starts from that instance.
TEST_F(MaterialTest, EachRendererGetsItsOwnInstance)
{
    Material* shared = MakeMaterial(shader);
    shared->SetName("Shared");
    shared->SetFloat(ID("_Zed"), 5);
    // Two more materials play the part of the renderers, since only their identity as owners
    // matters here.
    Material* rendererA = MakeMaterial(shader);
    Material* rendererB = MakeMaterial(shader);
    Material* first = Material::GetInstantiatedMaterial(shared, rendererA, true);
    Track(first);
    EXPECT_NE(shared, first);
    // Asking again with the instance itself must not create another, or each access would leave a
    // new material behind.
    EXPECT_EQ(first, Material::GetInstantiatedMaterial(first, rendererA, true));
    EXPECT_STREQ("Shared (Instance)", first->GetName());
    EXPECT_EQ(5.0f, first->GetFloat(ID("_Zed")));
    Material* second = Material::GetInstantiatedMaterial(first, rendererB, true);
    Track(second);
    EXPECT_NE(first, second);
    // Instances own their sheets.
    first->SetFloat(ID("_Zed"), 6);
    // The change to the instance must not reach the material it was made from, which keeps its 5.
    EXPECT_EQ(5.0f, shared->GetFloat(ID("_Zed")));
}

// Checks the exact list of device calls for one pass, then that a changed property leads to other
// state objects.
TEST_F(MaterialTest, SetPassMakesTheDeviceCalls)
{
    Material* material = MakeMaterial(shader);
    material->SetColor(ID("_Color"), ColorRGBAf(1, 0, 0, 1));
    // The mask is cut down to a whole number, so 7.9 gives 7: the three lower channel bits are set
    // and the fourth is off.
    material->SetFloat(ID("_Cutoff"), 7.9f);
    // Drops what the set-up recorded, so that the list starts with SetPass.
    device.ClearCalls();
    ASSERT_NE(nullptr, material->SetPass(0));
    // The state objects are the ones the pass made for the material's key.
    const Tintforge::Pass& pass = *shader->GetRuntimeShader()->GetSubShader(0).GetPass(0);
    // Looked up after SetPass, which creates the states for this key.
    const Tintforge::PassDeviceStates* states = pass.GetState().FindDeviceStates(material->GetStateKey());
    ASSERT_NE(nullptr, states);
    EXPECT_EQ(7, states->blend->sourceState.renderTargetWriteMask);
    // The whole list is compared, so an extra, missing or reordered call fails the test.
    const std::vector<std::string> expected = {
        "DisableFog()",
        "SetShadersThreadable(null, null)",
        "SetFixedFunctionLighting(false, false, 0)",
        "SetColor((1, 0, 0, 1))",
        "SetBlendState(" + device.NameOf(states->blend) + ", 0)",
        "SetDepthState(" + device.NameOf(states->depth) + ")",
        "SetRasterState(" + device.NameOf(states->raster) + ")",
        "SetStencilState(" + device.NameOf(states->stencil) + ", 0)",
        "SetTextureCombiners(" + device.NameOf(pass.GetCombiners()) + ")",
    };
    EXPECT_EQ(expected, device.GetCalls());

    // A colour mask bound to a property: the state key follows the value.
    material->SetFloat(ID("_Cutoff"), 15);
    device.ClearCalls();
    material->SetPass(0);
    // The new mask gives a new key with states of its own. The earlier states are still read
    // below, so adding this entry must leave the first one in place.
    const Tintforge::PassDeviceStates* all = pass.GetState().FindDeviceStates(material->GetStateKey());
    EXPECT_NE(states->blend, all->blend);
    EXPECT_EQ(15, all->blend->sourceState.renderTargetWriteMask);
    EXPECT_EQ("SetBlendState(" + device.NameOf(all->blend) + ", 0)", device.GetCallsNamed("SetBlendState").at(0));
    // Out-of-range indices apply nothing.
    device.ClearCalls();
    // The shader has a single pass, so index 3 does not exist.
    EXPECT_EQ(nullptr, material->SetPass(3));
    EXPECT_TRUE(device.GetCalls().empty());
}

// Changing a property marks a material until its pass is applied or the caches of all materials
// are cleared together. The test interleaves changes, clears and a new material to check that no
// mark is lost or left over.
TEST_F(MaterialTest, ClearingAllPassCachesEndsEveryChangeMarkUntilTheNextChange)
{
    Material* first = MakeMaterial(shader);
    Material* second = MakeMaterial(shader);
    // One material is marked by a float and the other by a colour, so both setters are covered.
    first->SetFloat(ID("_Cutoff"), 1);
    second->SetColor(ID("_Color"), ColorRGBAf(0, 1, 0, 1));
    ASSERT_TRUE(first->PropertiesChanged());
    ASSERT_TRUE(second->PropertiesChanged());

    ClearAllMaterialPassCaches();
    EXPECT_FALSE(first->PropertiesChanged()) << "a clear of all caches left a material marked";
    EXPECT_FALSE(second->PropertiesChanged()) << "a clear of all caches left a material marked";
    // Changes after the clear, and materials made after it, are marked again.
    second->SetFloat(ID("_Cutoff"), 2);
    EXPECT_TRUE(second->PropertiesChanged()) << "a change after a clear was lost";
    // Made after the clear, so that clear must not hide its changes.
    Material* later = MakeMaterial(shader);
    later->SetFloat(ID("_Cutoff"), 3);
    EXPECT_TRUE(later->PropertiesChanged()) << "a material made after a clear came unmarked";
    EXPECT_FALSE(first->PropertiesChanged());
    // A pass applied clears the mark of its own material only.
    ASSERT_NE(nullptr, second->SetPass(0));
    EXPECT_FALSE(second->PropertiesChanged());
    EXPECT_TRUE(later->PropertiesChanged());
    ClearAllMaterialPassCaches();
    EXPECT_FALSE(later->PropertiesChanged()) << "a second clear left a mark set between the two";
}

// Material keywords join the global set while the pass chooses its variants and must be gone
// afterwards, or they would carry over into the next material drawn.
TEST_F(MaterialTest, SetPassAddsTheMaterialKeywordsForThePassOnly)
{
    // Two vertex variants in text order: 0 is plain and 1 needs K_GLOW.
    Shader* variants = MakeShader("Shader \"Variants\" { SubShader { Pass { Program \"vp\" { "
                                  "SubProgram \"gles3 \" { \"!!GLES3 plain\" } "
                                  "SubProgram \"gles3 \" { Keywords { \"K_GLOW\" } \"!!GLES3 glow\" } } } } }");
    Material* material = MakeMaterial(variants);
    material->SetShaderKeywords({"K_GLOW"});
    Tintforge::Program* program =
        variants->GetRuntimeShader()->GetSubShader(0).GetPass(0)->GetState().GetProgram(kShaderVertex);
    material->SetPass(0);
    // An empty mask after the call shows that the material's keyword was taken out again.
    EXPECT_EQ(0u, GetGlobalShaderKeywordSet().GetMask());
    bool failed;
    // The one is widened before the shift because an index can reach 63, beyond the width of an
    // int.
    const uint64_t glow = uint64_t(1) << GetShaderKeywordIndex("K_GLOW");
    // The pass asked for the glow variant, so its mask is cached.
    EXPECT_EQ(program->GetVariant(1), program->GetSubProgram(glow, failed));
    // The lookup above used the same mask as the pass, so it found the cached entry; a second
    // entry would mean that the pass had asked with other keywords.
    EXPECT_EQ(1u, program->GetCachedMaskCount());
}

// Grab passes: named grabs once per camera rendering, unnamed every time.
class RecordingGrabServices : public Tintforge::GrabPassServices
{
public:
    // Reports a camera whose screen and grab areas are both 64 by 32. Only the sizes are filled
    // in; the other fields keep what the caller put there.
    bool GetCurrentCamera(Tintforge::GrabCameraInfo& out) override
    {
        out.screenRect[2] = 64;
        out.screenRect[3] = 32;
        out.grabRect[2] = 64;
        out.grabRect[3] = 32;
        return true;
    }
    // Answers that no render texture is active, so the size of a grab has to come from the camera.
    bool GetActiveRenderTextureSize(int&, int&) override { return false; }
    // The handles are the numbers 1, 2, 3 and so on cast to pointers. They serve as labels in the
    // log and must never be dereferenced.
    Tintforge::GrabTexture GetTemporary(int width, int height, int, RenderTextureFormat) override
    {
        log.push_back("get " + std::to_string(width) + "x" + std::to_string(height));
        return reinterpret_cast<Tintforge::GrabTexture>(++next);
    }
    void ReleaseTemporary(Tintforge::GrabTexture texture) override
    {
        log.push_back("release " + std::to_string(reinterpret_cast<intptr_t>(texture)));
    }
    void GrabPixels(Tintforge::GrabTexture texture, const RectInt& rect) override
    {
        log.push_back("grab " + std::to_string(reinterpret_cast<intptr_t>(texture)) + " " + std::to_string(rect.width));
    }
    // Each grab is bound to the same slot, so the test can look at it after the passes have run.
    Tintforge::TexEnv* SetGlobalTexture(Tintforge::GrabTexture, int) override { return &slot; }

    std::vector<std::string> log;
    intptr_t next = 0;
    Tintforge::TexEnv slot;
};

TEST_F(MaterialTest, NamedGrabsGrabOncePerCameraUnnamedOnesEveryTime)
{
    // Grabbing needs render textures, so the capability is switched on before the shader is made.
    GetGraphicsCaps().hasRenderToTexture = true;
    GetGraphicsCaps().npotRTSupport = 2;
    Shader* grabbing = MakeShader("Shader \"Grab\" { SubShader { GrabPass { \"_Shared\" } GrabPass { \"_Shared\" } "
                                  "GrabPass { } GrabPass { } } }");
    RecordingGrabServices services;
    Tintforge::SetGrabPassServices(&services);
    Material* material = MakeMaterial(grabbing);
    // Passes 0 and 1 share a name and passes 2 and 3 have none. A grab pass draws nothing itself,
    // so SetPass answers null even when the grab succeeds.
    for (int pass = 0; pass < 4; ++pass)
        EXPECT_EQ(nullptr, material->SetPass(pass));
    Tintforge::ReleaseGrabTextures();
    // Pass 0 takes texture 1 and pass 1 reuses it without a call. Passes 2 and 3 take textures 2
    // and 3, and 2 is released before 3 is taken. The named texture goes last, since later passes
    // may still need it.
    const std::vector<std::string> expected = {"get 64x32", "grab 1 64", "get 64x32", "grab 2 64", "release 2",
                                               "get 64x32", "grab 3 64", "release 3", "release 1"};
    EXPECT_EQ(expected, services.log);
    EXPECT_EQ(kTexGenEyeLinear, services.slot.GetTexGen());
    // Releasing also forgets the names, so the next camera grabs afresh.
    EXPECT_EQ(0, Tintforge::GetNamedGrabCount());
}
} // namespace MaterialTests
