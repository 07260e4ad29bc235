/*
 * Tests the level's render settings from stored bytes to what reaches the graphics device:
 * defaults, serialization, clamping, fog, ambient light, built-in textures, pass options and
 * lightmap keywords. A fixture makes a freshly reset settings object, and the tests set fields,
 * call the applying method, and read the result back from the device's built-in parameters, the
 * global keywords or the global property sheet. Colour space, soft vegetation and built-in texture
 * lookup are answered by small functions over file-level variables, so a test sets the variable
 * before the call that reads it. Those hooks, like the manager slots, are process-wide and have to
 * be cleared again after use.
 */
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Serialize/FieldNameConversion.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/TransferFunctions/ReferenceRemapper.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Runtime/PassState.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
using CameraTests::CameraTest;

// Read through ColorSpace() at the time of each conversion; the tests use 0 for gamma and 1 for
// linear.
int gColorSpace = 0;
int ColorSpace()
{
    return gColorSpace;
}

Texture2D* gSoftTexture = nullptr;
int gSoftLookups = 0;
// Counts each lookup, so that a test can tell a kept result from a repeated search. Names other
// than the one known here give null.
Texture2D* FindSoft(const char* name)
{
    gSoftLookups++;
    return std::strcmp(name, "Soft.psd") == 0 ? gSoftTexture : nullptr;
}

bool gSoftVegetation = false;
bool SoftVegetationOn()
{
    return gSoftVegetation;
}

class RenderSettingsTest : public CameraTest
{
protected:
    // The settings are reset because a newly constructed object has other defaults, such as a halo
    // strength of 0 instead of 0.5. Gamma is chosen so that colours arrive unconverted unless a
    // test asks for linear.
    void SetUp() override
    {
        CameraTest::SetUp();
        gColorSpace = 0;
        SetActiveColorSpaceFunc(&ColorSpace);
        m_Settings = Make<RenderSettings>();
        m_Settings->Reset();
    }
    // The hooks, the fog mode and the keyword set are global and would carry over into the next
    // test. They are put back before the base fixture tears down.
    void TearDown() override
    {
        SetActiveColorSpaceFunc(nullptr);
        SetBuiltinTextureFinder(nullptr);
        SetSoftVegetationSource(nullptr);
        Tintforge::SetGlobalFogMode(0);
        GetGlobalShaderKeywordSet().Reset();
        CameraTest::TearDown();
    }

    // Creates the object by its class ID, registers it with the fixture and returns it without
    // awaking it. A test that depends on awake behaviour calls AwakeAfterLoad itself.
    template <class T>
    T* Make()
    {
        Object* object = Object::CreateObjectOfClass(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        Track(*object);
        return static_cast<T*>(object);
    }

    const BuiltinShaderParamValues& Values() const { return GetGfxDevice().GetBuiltinParamValues(); }
    Vector4f Vec(BuiltinShaderVectorParam param) const { return Values().GetVectorParam(param); }
    static bool KeywordOn(const char* name)
    {
        return GetGlobalShaderKeywordSet().IsEnabled(GetShaderKeywordIndex(name));
    }

    RenderSettings* m_Settings = nullptr;
};

// Compares with the few-ulp tolerance of EXPECT_FLOAT_EQ, because some expected values go through
// a power function and a halving. It does not stop at the first differing component.
void ExpectVector(const Vector4f& expected, const Vector4f& actual, const char* what)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x) << what;
    EXPECT_FLOAT_EQ(expected.y, actual.y) << what;
    EXPECT_FLOAT_EQ(expected.z, actual.z) << what;
    EXPECT_FLOAT_EQ(expected.w, actual.w) << what;
}

TEST_F(RenderSettingsTest, ConstructionAndResetGiveTheirOwnDefaults)
{
    // Makes its own object, since the one in the fixture has already been reset and no longer
    // shows the constructed values.
    RenderSettings* fresh = Make<RenderSettings>();
    EXPECT_EQ(104, fresh->GetClassIDVirtual());
    EXPECT_TRUE(fresh->IsDerivedFrom(ClassID(LevelGameManager)));
    EXPECT_EQ(0.0f, fresh->GetAmbientLight().a) << "constructed ambient is black and transparent";
    EXPECT_EQ(0.0f, fresh->GetHaloStrength());
    EXPECT_EQ(0.0f, fresh->GetFlareStrength());
    EXPECT_EQ(3.0f, fresh->GetFlareFadeSpeed());
    EXPECT_EQ(3, fresh->GetFogMode());
    EXPECT_EQ(300.0f, fresh->GetLinearFogEnd());
    EXPECT_EQ(0.01f, fresh->GetFogDensity());

    // Reset changes the ambient colour and both strengths away from their constructed values:
    // ambient alpha goes from 0 to 1, halo strength from 0 to 0.5 and flare strength from 0 to 1.
    fresh->Reset();
    EXPECT_EQ(0.2f, fresh->GetAmbientLight().r);
    EXPECT_EQ(1.0f, fresh->GetAmbientLight().a);
    EXPECT_EQ(0.5f, fresh->GetHaloStrength());
    EXPECT_EQ(1.0f, fresh->GetFlareStrength());
    EXPECT_EQ(0.5f, fresh->GetFogColor().g);
    EXPECT_EQ(1.0f, fresh->GetFogColor().a);
    EXPECT_FALSE(fresh->GetUseFog());
}

TEST_F(RenderSettingsTest, StoresFogFirstAndTheTexturesLast)
{
    // Nearly every field gets a value of its own, so two fields stored in swapped order would show
    // up at the offsets checked below.
    m_Settings->SetUseFog(true);
    m_Settings->SetFogColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    m_Settings->SetFogMode(2);
    m_Settings->SetFogDensity(0.25f);
    m_Settings->SetLinearFogStart(5.0f);
    m_Settings->SetLinearFogEnd(50.0f);
    m_Settings->SetAmbientLight(ColorRGBAf(0.5f, 0.6f, 0.7f, 0.8f));
    m_Settings->SetHaloStrength(0.75f);
    m_Settings->SetFlareStrength(2.0f);
    m_Settings->SetFlareFadeSpeed(4.0f);

    std::vector<uint8_t> bytes;
    WriteObjectToVector(*m_Settings, bytes);
    // bool + 3 padding, colour, mode, 3 floats, colour, material, 3 floats, 2 textures.
    ASSERT_EQ(size_t(4 + 16 + 4 + 12 + 16 + 8 + 12 + 16), bytes.size());
    EXPECT_EQ(1, bytes[0]);
    // Offsets follow from the sizes above: fog colour at 4, mode at 20, density at 24, fog start
    // at 28, fog end at 32, ambient at 36, skybox reference at 52, halo strength at 60, flare
    // strength at 64, fade speed at 68, and the two textures from 72 to the end at 88. A field
    // inserted or resized moves everything after it. The bytes are copied out with memcpy, as the
    // buffer holds no float objects to point at.
    auto floatAt = [&](size_t offset)
    {
        float value;
        std::memcpy(&value, bytes.data() + offset, 4);
        return value;
    };
    int32_t mode;
    std::memcpy(&mode, bytes.data() + 20, 4);
    EXPECT_EQ(0.1f, floatAt(4));
    EXPECT_EQ(2, mode);
    EXPECT_EQ(0.25f, floatAt(24));
    EXPECT_EQ(5.0f, floatAt(28));
    EXPECT_EQ(50.0f, floatAt(32));
    EXPECT_EQ(0.5f, floatAt(36));
    EXPECT_EQ(0.75f, floatAt(60));
    EXPECT_EQ(4.0f, floatAt(68));

    // The target starts from constructed defaults, where ambient alpha and flare strength are 0,
    // so the 0.8 and 2 read below can only have come from the bytes.
    RenderSettings* copy = Make<RenderSettings>();
    ASSERT_TRUE(ReadObjectFromVector(*copy, bytes));
    EXPECT_TRUE(copy->GetUseFog());
    EXPECT_EQ(0.4f, copy->GetFogColor().a);
    EXPECT_EQ(0.8f, copy->GetAmbientLight().a);
    EXPECT_EQ(2.0f, copy->GetFlareStrength());
}

TEST_F(RenderSettingsTest, TypeTreeMarksTheFogAmbientAndSkyboxFields)
{
    TypeTree root;
    GenerateTypeTree(*m_Settings, root, 0);
    // Names, types and order together make up the stored layout; this is the same order in which
    // the previous test finds the values.
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"m_Fog", "bool"},
        {"m_FogColor", "ColorRGBA"},
        {"m_FogMode", "int"},
        {"m_FogDensity", "float"},
        {"m_LinearFogStart", "float"},
        {"m_LinearFogEnd", "float"},
        {"m_AmbientLight", "ColorRGBA"},
        {"m_SkyboxMaterial", "PPtr<Material>"},
        {"m_HaloStrength", "float"},
        {"m_FlareStrength", "float"},
        {"m_FlareFadeSpeed", "float"},
        {"m_HaloTexture", "PPtr<Texture2D>"},
        {"m_SpotCookie", "PPtr<Texture2D>"},
    };
    // Has to be fatal, because the loop indexes the children by the size of the expected list.
    ASSERT_EQ(expected.size(), root.m_Children.size());
    for (size_t i = 0; i < expected.size(); i++)
    {
        const TypeTree& child = *root.m_Children[i];
        EXPECT_EQ(expected[i].first, child.m_Name);
        EXPECT_EQ(expected[i].second, child.m_Type) << child.m_Name;
        // Indices 0 to 5 are the fog fields, 6 is the ambient light and 7 the skybox material. The
        // halo, flare and cookie fields from 8 on must not carry the 0x800 flag.
        const bool marked = i <= 7;
        EXPECT_EQ(marked, (child.m_MetaFlag & 0x800) != 0) << child.m_Name;
    }
    // The fog switch takes one byte and is followed by four-byte values, so it needs the alignment
    // flag to produce the 3 padding bytes seen in the stored data.
    EXPECT_NE(0u, root.m_Children[0]->m_MetaFlag & 0x4000) << "the fog switch is not followed by alignment";
}

TEST_F(RenderSettingsTest, ReferencePassVisitsSkyboxThenHaloThenCookie)
{
    Orvex::Material* skybox = Make<Orvex::Material>();
    Texture2D* halo = Make<Texture2D>();
    Texture2D* cookie = Make<Texture2D>();
    m_Settings->SetSkyboxMaterial(skybox);
    m_Settings->SetHaloTexture(halo);
    m_Settings->SetSpotCookie(cookie);
    // Notes the instance IDs in the order the pass asks for them. That order matches the stored
    // one, with the skybox material ahead of the two textures.
    CameraTests::RecordVisits visits;
    ReferenceRemapper pass(0, false);
    pass.SetGenerateIDFunctor(&visits);
    m_Settings->TransferReferences(pass);
    EXPECT_EQ((std::vector<int>{skybox->GetInstanceID(), halo->GetInstanceID(), cookie->GetInstanceID()}), visits.seen);
}

TEST_F(RenderSettingsTest, OldAmbientFieldNameReadsIntoTheAmbientLight)
{
    // The table is looked up by the present field name and holds the older names accepted for it,
    // which is how data stored under m_Ambient finds its field.
    const auto* names = GetFieldNameConversions("RenderSettings", "m_AmbientLight");
    ASSERT_NE(nullptr, names);
    EXPECT_EQ(1u, names->count("m_Ambient"));
}

TEST_F(RenderSettingsTest, ConsistencyKeepsDensityAndHaloStrengthWithinZeroToOne)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float in, out;
    };
    // Covers a value above the range, one below it, one inside it, the upper bound itself and NaN.
    // NaN needs a row because every ordered comparison with it is false, so a clamp can let it
    // through depending on how its comparisons are written; here it must end as 0.
    const Case cases[] = {{2.0f, 1.0f}, {-0.5f, 0.0f}, {0.3f, 0.3f}, {1.0f, 1.0f}, {nan, 0.0f}};
    for (const Case& c : cases)
    {
        m_Settings->SetFogDensity(c.in);
        m_Settings->SetHaloStrength(c.in);
        m_Settings->SetLinearFogEnd(c.in * 1000.0f + 5.0f);
        m_Settings->CheckConsistency();
        EXPECT_EQ(c.out, m_Settings->GetFogDensity()) << c.in;
        EXPECT_EQ(c.out, m_Settings->GetHaloStrength()) << c.in;
    }
    // A fog end far outside zero to one is normal, as it is a distance, and has to survive the
    // check unchanged.
    m_Settings->SetLinearFogEnd(5000.0f);
    m_Settings->CheckConsistency();
    EXPECT_EQ(5000.0f, m_Settings->GetLinearFogEnd()) << "only density and halo strength are clamped";
}

TEST_F(RenderSettingsTest, FogVectorsAndModeFollowTheFogSwitch)
{
    m_Settings->SetFogMode(2);
    m_Settings->SetLinearFogStart(7.0f);
    m_Settings->SetLinearFogEnd(70.0f);
    m_Settings->SetFogDensity(0.4f);
    m_Settings->SetFogColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 0.5f));
    // The mode here is the one expected in the global state, not the one set: the settings hold
    // mode 2 throughout, and with the switch off 0 is applied instead.
    struct Case
    {
        bool fog;
        int colorSpace;
        int mode;
        Vector4f start, end, density, color;
    };
    const float half = GammaToLinearSpace(0.5f);
    const float quarter = GammaToLinearSpace(0.25f);
    // With fog off, start 10000 and end 20000 make the usual linear formula (end - d) / (end -
    // start) give 1 or more up to a distance of 10000, and density 0 gives exp(0) = 1. A shader
    // that still evaluates fog therefore adds none at such distances. The colour is sent in both
    // states. In linear space red, green and blue are converted while alpha stays 0.5; blue does
    // not show this, since 1 converts to 1.
    const Case cases[] = {
        {false, 0, 0, Vector4f(10000, 10000, 10000, 10000), Vector4f(20000, 20000, 20000, 20000), Vector4f(0, 0, 0, 0),
         Vector4f(0.5f, 0.25f, 1.0f, 0.5f)},
        {true, 0, 2, Vector4f(7, 7, 7, 7), Vector4f(70, 70, 70, 70), Vector4f(0.4f, 0.4f, 0.4f, 0.4f),
         Vector4f(0.5f, 0.25f, 1.0f, 0.5f)},
        {true, 1, 2, Vector4f(7, 7, 7, 7), Vector4f(70, 70, 70, 70), Vector4f(0.4f, 0.4f, 0.4f, 0.4f),
         Vector4f(half, quarter, 1.0f, 0.5f)},
    };
    for (const Case& c : cases)
    {
        // Set before ApplyFog, which converts the colour while it runs.
        gColorSpace = c.colorSpace;
        m_Settings->SetUseFog(c.fog);
        m_Settings->ApplyFog();
        // ExpectVector reports its own line on a failure, so the trace is what tells which row was
        // being checked.
        SCOPED_TRACE(testing::Message() << "fog " << c.fog << ", colour space " << c.colorSpace);
        EXPECT_EQ(c.mode, Tintforge::GetGlobalFogMode());
        ExpectVector(c.start, Vec(kShaderVecFogStart), "start");
        ExpectVector(c.end, Vec(kShaderVecFogEnd), "end");
        ExpectVector(c.density, Vec(kShaderVecFogDensity), "density");
        ExpectVector(c.color, Vec(kShaderVecFogColor), "colour");
    }
}

TEST_F(RenderSettingsTest, AmbientIsHalvedAfterTheColourSpaceConversion)
{
    struct Case
    {
        int colorSpace;
        ColorRGBAf ambient;
        Vector4f sent;
    };
    // The order of the two steps matters: 0.5 in gamma converts to about 0.214 and is then halved
    // to 0.107, while halving first would convert 0.25 and give about 0.051. The linear row takes
    // each channel through a different part of the curve: 0.02 lies on the straight segment near
    // black, 0.5 on the usual power curve, and 2.0 above 1, where a plain power of 2.4 applies.
    // Alpha is halved without conversion, 0.6 to 0.3.
    const Case cases[] = {
        {0, ColorRGBAf(0.2f, 0.4f, 1.0f, 1.0f), Vector4f(0.1f, 0.2f, 0.5f, 0.5f)},
        {1, ColorRGBAf(0.02f, 0.5f, 2.0f, 0.6f),
         Vector4f(0.02f / 12.92f * 0.5f, GammaToLinearSpace(0.5f) * 0.5f, std::pow(2.0f, 2.4f) * 0.5f, 0.3f)},
    };
    for (const Case& c : cases)
    {
        gColorSpace = c.colorSpace;
        m_Settings->SetAmbientLight(c.ambient);
        m_Settings->SetupAmbient();
        ExpectVector(c.sent, Vec(kShaderVecLightModelAmbient), c.colorSpace == 0 ? "gamma" : "linear");
    }
}

TEST_F(RenderSettingsTest, FogFactorIsExponentialSquaredAndZeroWithoutFog)
{
    m_Settings->SetFogDensity(0.1f);
    struct Case
    {
        bool fog;
        float distance, factor;
    };
    // The factor runs from 0 for no fog to 1 for full fog. Density 0.1 at distance 10 gives a
    // product of 1, so the factor is 1 - exp(-1), about 0.632. At distance 1000 the product is 100
    // and the exponential vanishes, leaving 1. With the switch off the same distance of 10 gives
    // 0.
    const Case cases[] = {
        {false, 10.0f, 0.0f}, {true, 0.0f, 0.0f}, {true, 10.0f, 1.0f - std::exp(-1.0f)}, {true, 1000.0f, 1.0f}};
    for (const Case& c : cases)
    {
        m_Settings->SetUseFog(c.fog);
        EXPECT_NEAR(c.factor, m_Settings->CalcFogFactor(c.distance), 1e-6f) << c.fog << " at " << c.distance;
    }
}

TEST_F(RenderSettingsTest, WithoutACookieEveryCallerGetsTheSameSoftTexture)
{
    gSoftTexture = Make<Texture2D>();
    // The counter is global, so it is cleared before the calls it is meant to count.
    gSoftLookups = 0;
    SetBuiltinTextureFinder(&FindSoft);
    EXPECT_EQ(gSoftTexture, m_Settings->GetSpotCookie());
    EXPECT_EQ(gSoftTexture, m_Settings->GetSpotCookie());
    // Two calls but one lookup: the texture found first is kept and returned again.
    EXPECT_EQ(1, gSoftLookups) << "the built-in texture is looked up at every call";

    Texture2D* cookie = Make<Texture2D>();
    // A cookie of the level's own takes precedence over the built-in one, even after that has been
    // found.
    m_Settings->SetSpotCookie(cookie);
    EXPECT_EQ(cookie, m_Settings->GetSpotCookie());
    // Keeps the global from pointing at a texture that belongs to this test.
    gSoftTexture = nullptr;
}

TEST_F(RenderSettingsTest, AwakeBindsAttenuationAndHaloFalloffGlobally)
{
    // Has to be asked before Initialize, after which the sheet exists in either case. Only a
    // shader runtime that this test brought up is shut down at the end.
    const bool ownRuntime = Tintforge::GlobalPropertySheet == nullptr;
    Tintforge::Initialize();
    InitializeBuiltinTextures();
    struct Case
    {
        bool ownHalo;
    };
    Texture2D* halo = Make<Texture2D>();
    // The row without a halo texture comes first, so the second awake must replace the fall-off
    // bound by the first one rather than merely fill an empty slot.
    for (const Case& c : {Case{false}, Case{true}})
    {
        m_Settings->SetHaloTexture(c.ownHalo ? halo : nullptr);
        m_Settings->AwakeAfterLoad(kDefaultAwakeFromLoad);
        const Tintforge::TexEnv* attenuation =
            Tintforge::GlobalPropertySheet->FindTexEnv(FastPropertyName("_LightTextureB0").index);
        const Tintforge::TexEnv* falloff =
            Tintforge::GlobalPropertySheet->FindTexEnv(FastPropertyName("_HaloFalloff").index);
        // Fatal checks, since both entries are dereferenced just below.
        ASSERT_NE(nullptr, attenuation);
        ASSERT_NE(nullptr, falloff);
        // The attenuation texture is the built-in one in both rows; setting a halo texture affects
        // the fall-off alone.
        EXPECT_EQ(GetAttenuationTexture()->GetTextureID(), attenuation->GetAssignedTextureID());
        Texture2D* expected = c.ownHalo ? halo : GetHaloFalloffTexture();
        EXPECT_EQ(expected->GetTextureID(), falloff->GetAssignedTextureID()) << "own halo " << c.ownHalo;
    }
    // Undone in the reverse order of the setup, textures before the shader runtime.
    CleanupBuiltinTextures();
    if (ownRuntime)
        Tintforge::Cleanup();
}

TEST_F(RenderSettingsTest, PassOptionsNeedSoftVegetationOnlyWhenThePassAsksForIt)
{
    SetSoftVegetationSource(&SoftVegetationOn);
    struct Case
    {
        int word;
        bool softVegetation;
        bool supported;
    };
    // In these rows a low bit of 1 asks for soft vegetation and is supported only while that is
    // on. The 4 << 16 alone asks for nothing, as does 0. A low value of 2 is refused even with
    // soft vegetation on, so an option that is not known counts as unsupported instead of being
    // ignored.
    const Case cases[] = {
        {4 << 16, false, true}, {(4 << 16) | 1, false, false}, {(4 << 16) | 1, true, true}, {0, true, true},
        {2, true, false},
    };
    for (const Case& c : cases)
    {
        gSoftVegetation = c.softVegetation;
        EXPECT_EQ(c.softVegetation, GetSoftVegetation());
        EXPECT_EQ(c.supported, ArePassOptionsSupported(c.word)) << "word " << c.word << " soft " << c.softVegetation;
    }
    // With no source installed the last answer must not linger: the final row left soft vegetation
    // on, and the result is still false.
    SetSoftVegetationSource(nullptr);
    EXPECT_FALSE(GetSoftVegetation()) << "without a quality level soft vegetation is off";
}

TEST_F(RenderSettingsTest, CamerasDrawWithTheLevelsAmbient)
{
    m_Settings->SetAmbientLight(ColorRGBAf(0.4f, 0.6f, 0.8f, 1.0f));
    // The test never calls SetupAmbient, so the ambient can only arrive if rendering finds the
    // settings through this slot and applies them itself.
    SetGameManager(kRenderSettings, m_Settings);
    NewCamera(Vector3f(0, 0, -10), 5.0f);
    NewQuad(Vector3f(0, 0, 0));
    GetRenderManager().RenderCameras();
    SetGameManager(kRenderSettings, nullptr);
    // Half of the colour set above, as the fixture leaves the colour space at gamma. The device
    // keeps the vector after the pass, so it can still be read once the slot is empty.
    ExpectVector(Vector4f(0.2f, 0.3f, 0.4f, 0.5f), Vec(kShaderVecLightModelAmbient), "ambient of the render");
}

TEST_F(RenderSettingsTest, TheLevelsSkyboxMaterialIsTheOneItsSettingsHold)
{
    Orvex::Material* skybox = Make<Orvex::Material>();
    m_Settings->SetSkyboxMaterial(skybox);
    // Holding a skybox is not enough; the settings must be installed in the manager slot before
    // the lookup reaches them.
    EXPECT_EQ(nullptr, GetLevelSkyboxMaterial()) << "no level settings yet";
    SetGameManager(kRenderSettings, m_Settings);
    EXPECT_EQ(skybox, GetLevelSkyboxMaterial());
    m_Settings->SetSkyboxMaterial(nullptr);
    // The material is taken from the settings at each call, so a change shows at once without
    // awaking them.
    EXPECT_EQ(nullptr, GetLevelSkyboxMaterial());
    SetGameManager(kRenderSettings, nullptr);
}

// ---------------------------------------------------------------------------
// Lightmap keywords and textures

class LightmapKeywordsTest : public RenderSettingsTest
{
protected:
    // Builds three sets that differ in which textures they have: entry 0 has both, entry 1 only
    // the first lightmap, entry 2 only the indirect one. The built-in textures are brought up too,
    // as empty slots are expected to get the black texture.
    void SetUp() override
    {
        RenderSettingsTest::SetUp();
        InitializeBuiltinTextures();
        m_Lightmaps = Make<LightmapSettings>();
        m_First = Make<Texture2D>();
        m_Second = Make<Texture2D>();
        LightmapSettings::LightmapArray list(3);
        list[0].m_Lightmap = m_First;
        list[0].m_IndirectLightmap = m_Second;
        list[1].m_Lightmap = m_First;
        // Entry 2 has no first lightmap.
        list[2].m_IndirectLightmap = m_Second;
        m_Lightmaps->SetLightmaps(list);
    }
    void TearDown() override
    {
        CleanupBuiltinTextures();
        RenderSettingsTest::TearDown();
    }

    // Reads the device's built-in parameters, which is where the lightmap binding goes, not the
    // global property sheet.
    TextureID Bound(BuiltinShaderTexEnvParam slot) const
    {
        return Values().GetTexEnvParam(slot).GetAssignedTextureID();
    }

    LightmapSettings* m_Lightmaps = nullptr;
    Texture2D* m_First = nullptr;
    Texture2D* m_Second = nullptr;
};

TEST_F(LightmapKeywordsTest, UnusableIndicesSwitchTheOffKeywordsAndBindNothing)
{
    struct Case
    {
        bool withSettings;
        int index;
    };
    // Without settings even index 0 is unusable. With them, 2 exists but lacks its first lightmap,
    // 3 is one past the end of the list, and 254, 255 and -1 lie outside it as well.
    const Case cases[] = {{false, 0}, {true, 2}, {true, 3}, {true, 254}, {true, 255}, {true, -1}};
    for (const Case& c : cases)
    {
        GetGlobalShaderKeywordSet().Reset();
        // Starting with the ON keywords set shows that the call turns them off and does more than
        // leave them unset. The shadow keyword is there to show that unrelated keywords are kept.
        GetGlobalShaderKeywordSet().Enable(GetShaderKeywordIndex("LIGHTMAP_ON"));
        GetGlobalShaderKeywordSet().Enable(GetShaderKeywordIndex("DIRLIGHTMAP_ON"));
        GetGlobalShaderKeywordSet().Enable(GetShaderKeywordIndex("SHADOWS_SCREEN"));
        // Puts the slot into a known empty state, so that reading 0 afterwards means the call
        // bound nothing.
        GetGfxDevice()
            .GetBuiltinParamValues()
            .GetWritableTexEnvParam(kShaderTexEnvOrvexLightmap)
            .SetTexture(0, kTexDim2D, nullptr, nullptr);
        const bool lit =
            SetLightmapKeywordsAndTextures(c.withSettings ? m_Lightmaps : nullptr, c.index, Vector4f(2, 3, 4, 5), true);
        SCOPED_TRACE(testing::Message() << "index " << c.index);
        EXPECT_FALSE(lit);
        EXPECT_TRUE(KeywordOn("LIGHTMAP_OFF"));
        EXPECT_TRUE(KeywordOn("DIRLIGHTMAP_OFF"));
        EXPECT_FALSE(KeywordOn("LIGHTMAP_ON"));
        EXPECT_FALSE(KeywordOn("DIRLIGHTMAP_ON"));
        EXPECT_TRUE(KeywordOn("SHADOWS_SCREEN")) << "another keyword changed";
        EXPECT_EQ(TextureID(0), Bound(kShaderTexEnvOrvexLightmap)) << "a lightmap was bound";
    }
}

TEST_F(LightmapKeywordsTest, UsableIndexBindsTheSetAndPicksDirectionalKeywordsByMode)
{
    struct Case
    {
        int mode;
        int index;
        bool directional;
        bool hasSecond;
    };
    // The directional keyword follows the mode alone. The last row has directional mode but no
    // second lightmap, and must still get DIRLIGHTMAP_ON, with black in the second slot.
    const Case cases[] = {
        {kDualLightmapsMode, 0, false, true},
        {kSingleLightmapsMode, 1, false, false},
        {kDirectionalLightmapsMode, 0, true, true},
        {kDirectionalLightmapsMode, 1, true, false},
    };
    for (const Case& c : cases)
    {
        GetGlobalShaderKeywordSet().Reset();
        GetGlobalShaderKeywordSet().Enable(GetShaderKeywordIndex("VERTEXLIGHT_ON"));
        m_Lightmaps->SetLightmapsMode(c.mode);
        const Vector4f st(0.5f, 0.25f, 0.125f, 0.75f);
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", index " << c.index);
        EXPECT_TRUE(SetLightmapKeywordsAndTextures(m_Lightmaps, c.index, st, true));
        EXPECT_TRUE(KeywordOn("LIGHTMAP_ON"));
        EXPECT_FALSE(KeywordOn("LIGHTMAP_OFF"));
        EXPECT_EQ(c.directional, KeywordOn("DIRLIGHTMAP_ON"));
        EXPECT_EQ(!c.directional, KeywordOn("DIRLIGHTMAP_OFF"));
        EXPECT_TRUE(KeywordOn("VERTEXLIGHT_ON")) << "another keyword changed";
        EXPECT_EQ(m_First->GetTextureID(), Bound(kShaderTexEnvOrvexLightmap));
        // Slots without a texture are given black, so a lightmap bound for an earlier object is
        // not sampled by mistake.
        const TextureID black = Texture2D::GetBlackTexture()->GetTextureID();
        EXPECT_EQ(c.hasSecond ? m_Second->GetTextureID() : black, Bound(kShaderTexEnvOrvexLightmapInd));
        EXPECT_EQ(black, Bound(kShaderTexEnvOrvexLightmapThird)) << "the third lightmap is never set";
        ExpectVector(st, Vec(kShaderVecLightmapST), "tiling-offset");
        // The matrix carries the same tiling and offset as the vector: scale on the diagonal,
        // offset in column 3. A coordinate of (0.5, 0.5) becomes (0.5 * 0.5 + 0.125, 0.5 * 0.25 +
        // 0.75) = (0.375, 0.875), and the third axis passes through unchanged.
        const Matrix4x4f& m = Values().GetMatrixParam(kShaderMatLightmapMatrix);
        EXPECT_EQ(0.5f, m.Get(0, 0));
        EXPECT_EQ(0.25f, m.Get(1, 1));
        EXPECT_EQ(0.125f, m.Get(0, 3));
        EXPECT_EQ(0.75f, m.Get(1, 3));
        EXPECT_EQ(1.0f, m.Get(2, 2));
        EXPECT_EQ(0.0f, m.Get(2, 3));
    }
}

TEST_F(LightmapKeywordsTest, MatrixIsLeftAloneWithoutSetMatrix)
{
    // An offset of 42 cannot come from the call, which would write 1 there for the tiling-offset
    // given below. Finding it afterwards shows that the matrix was not touched, although the
    // vector is still sent.
    Matrix4x4f marker;
    marker.SetIdentity();
    marker.Get(0, 3) = 42.0f;
    GetGfxDevice().GetBuiltinParamValues().SetMatrixParam(kShaderMatLightmapMatrix, marker);
    EXPECT_TRUE(SetLightmapKeywordsAndTextures(m_Lightmaps, 0, Vector4f(2, 2, 1, 1), false));
    EXPECT_EQ(42.0f, Values().GetMatrixParam(kShaderMatLightmapMatrix).Get(0, 3));
    ExpectVector(Vector4f(2, 2, 1, 1), Vec(kShaderVecLightmapST), "tiling-offset");
}
// Awaking the settings (but not straight after loading from disk) hands the
// halo and flare strengths to every light's halo and flare.
TEST_F(RenderSettingsTest, AwakeRefreshesTheHalosAndFlaresOfLights)
{
    // Both managers are installed before the light is made, so that its halo and flare have
    // somewhere to register and strengths to start from.
    HaloManager* halos = Make<HaloManager>();
    SetGameManager(kHaloManager, halos);
    SetGameManager(kRenderSettings, m_Settings);
    FlareManager::Get().Reset();
    m_Settings->SetHaloStrength(0.5f);
    m_Settings->SetFlareStrength(0.7f);

    Flare* flare = Make<Flare>();
    GameObject& go = NewGameObject("lamp");
    std::string error;
    Light* light = static_cast<Light*>(AddComponent(go, ClassID(Light), &error));
    ASSERT_NE(light, nullptr) << error;
    light->SetRange(4.0f);
    light->SetDrawHalo(true);
    light->SetFlareInstanceID(flare->GetInstanceID());
    // Fatal, as the lambdas below index the halo list at 0 and the flare entries by the handle; a
    // negative handle would turn into a huge index.
    ASSERT_EQ(1u, halos->GetHalos().size());
    ASSERT_GE(light->FlareHandle(), 0);
    // Both lambdas look into the managers again at each call, so they show the present state after
    // every awake.
    const auto haloSize = [&] { return halos->GetHalos()[0].size; };
    const auto flareBrightness = [&]
    { return FlareManager::Get().GetEntries()[size_t(light->FlareHandle())].brightness; };
    EXPECT_FLOAT_EQ(2.0f, haloSize()) << "strength times range";
    EXPECT_FLOAT_EQ(0.7f, flareBrightness());

    // The setters alone do not reach the light. The awake after a disk load leaves the old numbers
    // too, and the default awake then pushes the new ones: 0.25 times the range of 4 gives a halo
    // size of 1.
    m_Settings->SetHaloStrength(0.25f);
    m_Settings->SetFlareStrength(0.2f);
    m_Settings->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_FLOAT_EQ(2.0f, haloSize()) << "loaded from disk";
    EXPECT_FLOAT_EQ(0.7f, flareBrightness()) << "loaded from disk";
    m_Settings->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_FLOAT_EQ(1.0f, haloSize());
    EXPECT_FLOAT_EQ(0.2f, flareBrightness());

    // The flare manager and the manager slots outlast the test, so they are emptied before the
    // objects they refer to go away.
    FlareManager::Get().Reset();
    SetGameManager(kRenderSettings, nullptr);
    SetGameManager(kHaloManager, nullptr);
}

} // namespace
