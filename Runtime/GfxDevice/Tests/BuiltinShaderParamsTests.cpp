/*
 * Checks the built-in shader parameter tables from both sides: names to indices and back, aliases,
 * near misses, the ids interned from them, the start values, and what a vertex light writes into
 * its slots. A table is reached through a look-up that fills an index and a getter that gives the
 * declared name. The last two tests clean up name tables or reset the graphics state, which the
 * whole process shares, so they rely on the next look-up to rebuild the tables and end with no
 * device set.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"

#include <cmath>
#include <string>

// Pins the numbers as well as the names. The vector cases show the lights in groups of eight:
// position 2 is 8 + 2 = 10, spot direction 0 is 16, attenuation 1 is 24 + 1 = 25. Three spellings
// of the first shadow matrix all give 5. Moving an entry in a table breaks these cases even if
// names still resolve.
TEST(BuiltinShaderParams, NamesResolveToTheirDeclaredIndexIncludingAliases)
{
    struct Case
    {
        const char* name;
        bool (*lookup)(const char*, int*);
        int index;
    } cases[] = {
        {"glstate_matrix_mvp", IsBuiltinInstanceMatrixParam, 0},
        {"_World2Object", IsBuiltinInstanceMatrixParam, 3},
        {"glstate_matrix_texture7", IsBuiltinInstanceMatrixParam, 13},
        {"_glesNormalMatrix", IsBuiltinInstanceMatrixParam, 14},
        {"orvex_LightColor0", IsBuiltinVectorParam, 0},
        {"glstate_lightmodel_ambient", IsBuiltinVectorParam, 32},
        {"orvex_LightmapFade", IsBuiltinVectorParam, 41},
        {"orvex_CameraWorldClipPlanes5", IsBuiltinVectorParam, 84},
        {"orvex_RandomRotation16_TexelSize", IsBuiltinVectorParam, 100},
        {"_glesFrontMaterial.shininess", IsBuiltinVectorParam, 114},
        {"_glesFogParams", IsBuiltinVectorParam, 117},
        {"glstate_light2_position", IsBuiltinVectorParam, 10},
        {"glstate_light3_diffuse", IsBuiltinVectorParam, 3},
        {"glstate_light0_spotDirection", IsBuiltinVectorParam, 16},
        {"glstate_light1_attenuation", IsBuiltinVectorParam, 25},
        {"orvex_MatrixV", IsBuiltinMatrixParam, 0},
        {"_World2Shadow", IsBuiltinMatrixParam, 5},
        {"orvex_World2Shadow0", IsBuiltinMatrixParam, 5},
        {"orvex_World2Shadow", IsBuiltinMatrixParam, 5},
        {"orvex_World2Shadow3", IsBuiltinMatrixParam, 8},
        {"_LightMatrix0", IsBuiltinMatrixParam, 14},
        {"white", IsBuiltinTexEnvParam, 0},
        {"orvex_RandomRotation16", IsBuiltinTexEnvParam, 13},
    };
    for (const Case& c : cases)
    {
        int index = -1;
        EXPECT_TRUE(c.lookup(c.name, &index)) << c.name;
        EXPECT_EQ(c.index, index) << c.name;
    }
}

// Compares names, not indices, so a table that declares one name twice still passes here. It also
// covers the instance matrices, which the stricter index test further down leaves out.
TEST(BuiltinShaderParams, EveryTablesNameFindsAnIndexOfThatName)
{
    const struct
    {
        bool (*lookup)(const char*, int*);
        const char* (*nameOf)(int);
        int count;
    } tables[] = {
        {IsBuiltinInstanceMatrixParam, GetBuiltinInstanceMatrixParamName, kShaderInstanceMatCount},
        {IsBuiltinVectorParam, GetBuiltinVectorParamName, kShaderVecCount},
        {IsBuiltinMatrixParam, GetBuiltinMatrixParamName, kShaderMatCount},
        {IsBuiltinTexEnvParam, GetBuiltinTexEnvParamName, kShaderTexEnvCount},
    };
    for (const auto& table : tables)
        for (int i = 0; i < table.count; ++i)
        {
            // The copy sits at another address than the table's own text, so the look-up has to
            // compare characters. The index is bounded before it goes back into nameOf.
            const std::string name = table.nameOf(i);
            int index = -1;
            ASSERT_TRUE(table.lookup(name.c_str(), &index)) << name;
            ASSERT_GE(index, 0) << name;
            ASSERT_LT(index, table.count) << name;
            EXPECT_EQ(name, table.nameOf(index));
        }
}

// Near misses: a character too many or too few, a trailing space, an empty name, and numbers one
// past the last. The fixed-function light names stop at 3 although there are eight position slots.
// A null index pointer asks only for yes or no.
TEST(BuiltinShaderParams, NamesThatOnlyStartOrEndLikeABuiltInAreNotBuiltIn)
{
    const char* names[] = {"_Time2",
                           "_Tim",
                           "orvex_LightColor8",
                           "glstate_light4_position",
                           "white ",
                           "_MainTex",
                           "orvex_World2Shadow4",
                           "",
                           "glstate_matrix_mvp0"};
    for (const char* name : names)
    {
        EXPECT_FALSE(IsBuiltinVectorParam(name, nullptr)) << name;
        EXPECT_FALSE(IsBuiltinMatrixParam(name, nullptr)) << name;
        EXPECT_FALSE(IsBuiltinTexEnvParam(name, nullptr)) << name;
        EXPECT_FALSE(IsBuiltinInstanceMatrixParam(name, nullptr)) << name;
    }
    int scale = -1;
    EXPECT_TRUE(IsBuiltinInstanceVectorParam("orvex_Scale", &scale));
    EXPECT_EQ(kShaderInstanceVecScale, scale);
    EXPECT_FALSE(IsBuiltinInstanceVectorParam("orvex_Scale1"));
}

// Going from index to name and back must give the same index, so no declared name may be hidden by
// an earlier entry or an alias.
TEST(BuiltinShaderParams, EveryDeclaredNameLooksUpToItsOwnIndex)
{
    for (int i = 0; i < kShaderVecCount; ++i)
    {
        int index = -1;
        ASSERT_TRUE(IsBuiltinVectorParam(GetBuiltinVectorParamName(i), &index)) << GetBuiltinVectorParamName(i);
        EXPECT_EQ(i, index) << GetBuiltinVectorParamName(i);
    }
    for (int i = 0; i < kShaderMatCount; ++i)
    {
        int index = -1;
        ASSERT_TRUE(IsBuiltinMatrixParam(GetBuiltinMatrixParamName(i), &index));
        EXPECT_EQ(i, index) << GetBuiltinMatrixParamName(i);
    }
    for (int i = 0; i < kShaderTexEnvCount; ++i)
    {
        int index = -1;
        ASSERT_TRUE(IsBuiltinTexEnvParam(GetBuiltinTexEnvParamName(i), &index));
        EXPECT_EQ(i, index) << GetBuiltinTexEnvParamName(i);
    }
}

TEST(BuiltinShaderParams, ValuesStartZeroWithLightsOnTheXAxisAndEmptyTextures)
{
    const BuiltinShaderParamValues values;
    for (int i = 0; i < kShaderVecCount; ++i)
    {
        // The first light position is slot 8, so slots 8 to 15 start as (1, 0, 0, 0), a direction
        // along x as w is 0; the other vectors start at zero.
        const bool lightPosition = i >= kShaderVecLightPosition0 && i < kShaderVecLightPosition0 + 8;
        EXPECT_EQ(Vector4f(lightPosition ? 1.0f : 0.0f, 0, 0, 0), values.GetVectorParam(BuiltinShaderVectorParam(i)))
            << GetBuiltinVectorParamName(i);
    }
    for (int i = 0; i < kShaderMatCount; ++i)
        for (int e = 0; e < 16; ++e)
            EXPECT_EQ(0.0f, values.GetMatrixParam(BuiltinShaderMatrixParam(i))[e]) << GetBuiltinMatrixParamName(i);
    for (int i = 0; i < kShaderTexEnvCount; ++i)
    {
        const Tintforge::TexEnv& slot = values.GetTexEnvParam(BuiltinShaderTexEnvParam(i));
        EXPECT_EQ(0u, slot.GetAssignedTextureID()) << GetBuiltinTexEnvParamName(i);
        EXPECT_EQ(0u, slot.GetEffectiveTextureID()) << GetBuiltinTexEnvParamName(i);
        EXPECT_TRUE(slot.GetMatrix().IsIdentity()) << GetBuiltinTexEnvParamName(i);
        EXPECT_EQ(nullptr, slot.GetTexture()) << GetBuiltinTexEnvParamName(i);
    }
    EXPECT_EQ(Vector4f(), values.GetInstanceVectorParam(kShaderInstanceVecScale));
}

TEST(BuiltinShaderParams, AVertexLightIsWrittenToItsSlotsAsTheEyeSeesIt)
{
    // A quarter turn about z (x to y) and a step of 5 along x: a point moves,
    // a direction only turns.
    Matrix4x4f view;
    // With this view the point (1, 2, 3) goes to (-2 + 5, 1, 3) = (3, 1, 3), while the direction
    // (1, 0, 0) turns to (0, 1, 0). The table expects it negated, (0, -1, 0), for the directional
    // light and for the spot direction.
    view.Get(0, 0) = 0.0f;
    view.Get(0, 1) = -1.0f;
    view.Get(1, 0) = 1.0f;
    view.Get(1, 1) = 0.0f;
    view.Get(0, 3) = 5.0f;
    auto light = [](int type, Vector3f at, Vector3f spot, float angle, float range, float quad)
    {
        GfxVertexLight l;
        l.type = type;
        l.position[0] = at.x, l.position[1] = at.y, l.position[2] = at.z;
        l.spotDirection[0] = spot.x, l.spotDirection[1] = spot.y, l.spotDirection[2] = spot.z;
        l.spotAngle = angle;
        l.range = range;
        l.quadAtten = quad;
        l.color = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
        return l;
    };
    // For the 60 degree cone these are about 0.866 and 0.966, so the second attenuation entry is 1
    // / 0.0999, about 10. The lights with angle 0 expect -1 and 1 in those two entries.
    const float cosHalf = std::cos(30.0f * 3.14159265358979f / 180.0f);
    const float cosQuarter = std::cos(15.0f * 3.14159265358979f / 180.0f);
    struct Case
    {
        const char* what;
        GfxVertexLight light;
        Vector4f position, spotDirection, atten;
    } cases[] = {
        {"directional: the turned direction towards the light, w 0",
         light(GfxVertexLight::kDirectional, {1, 0, 0}, {0, 0, 1}, 0, 0, 0),
         {0, -1, 0, 0},
         {0, 0, 1, 0},
         {-1, 1, 0, 0}},
        {"point: the moved position, no spot, the squared range",
         light(0, {1, 2, 3}, {0, 0, 1}, 0, 3, 0.5f),
         {3, 1, 3, 1},
         {0, 0, 1, 0},
         {-1, 1, 0.5f, 9}},
        {"spot: the turned spot direction and the cone's cosines",
         light(0, {0, 0, 0}, {1, 0, 0}, 60, 2, 0.25f),
         {5, 0, 0, 1},
         {0, -1, 0, 0},
         {cosHalf, 1.0f / (cosQuarter - cosHalf), 0.25f, 4}},
    };
    // All three lights are written before anything is read, so one that spilled into a neighbour's
    // slots would show.
    BuiltinShaderParamValues values;
    for (int i = 0; i < 3; ++i)
        values.SetVertexLight(i, cases[i].light, view);
    auto expectNear = [](const Vector4f& expected, const Vector4f& got, const std::string& what)
    {
        EXPECT_NEAR(expected.x, got.x, 1e-5f) << what;
        EXPECT_NEAR(expected.y, got.y, 1e-5f) << what;
        EXPECT_NEAR(expected.z, got.z, 1e-5f) << what;
        EXPECT_NEAR(expected.w, got.w, 1e-5f) << what;
    };
    for (int i = 0; i < 3; ++i)
    {
        const Case& c = cases[i];
        // Light i sits i places behind the first slot of each group: the attenuation of light 1 is
        // read at 24 + 1 = 25.
        auto slot = [&](int first) { return values.GetVectorParam(BuiltinShaderVectorParam(first + i)); };
        expectNear({0.25f, 0.5f, 0.75f, 1.0f}, slot(kShaderVecLightColor0), std::string(c.what) + ", colour");
        expectNear(c.position, slot(kShaderVecLightPosition0), std::string(c.what) + ", position");
        expectNear(c.spotDirection, slot(kShaderVecSpotDirection0), std::string(c.what) + ", spot direction");
        expectNear(c.atten, slot(kShaderVecLightAtten0), std::string(c.what) + ", attenuation");
    }
    EXPECT_EQ(Vector4f(1, 0, 0, 0), values.GetVectorParam(BuiltinShaderVectorParam(kShaderVecLightPosition0 + 3)))
        << "the next light's slots are left alone";
}

// The indices note where a program reads its per-draw parameters. An entry not recorded has
// gpuIndex -1, and a name that is a global built-in returns false. In the vector call the 3 comes
// back as gpuIndex and the last number, 2, as cbID.
TEST(BuiltinShaderParams, InstanceParametersRecordOnlyWhereTheProgramReadsThem)
{
    BuiltinShaderParamIndices indices;
    EXPECT_TRUE(indices.CheckMatrixParam("_Object2World", 7, 4, 4, -1));
    EXPECT_EQ(7, indices.mat[kShaderInstanceMatM].gpuIndex);
    EXPECT_EQ(4, indices.mat[kShaderInstanceMatM].rows);
    EXPECT_EQ(-1, indices.mat[kShaderInstanceMatMVP].gpuIndex) << "another matrix was touched";
    EXPECT_FALSE(indices.CheckMatrixParam("orvex_MatrixV", 9, 4, 4, -1)) << "a global matrix is not per draw";
    EXPECT_TRUE(indices.CheckVectorParam("orvex_Scale", 3, 4, 2));
    EXPECT_EQ(3, indices.vec[kShaderInstanceVecScale].gpuIndex);
    EXPECT_EQ(2, indices.vec[kShaderInstanceVecScale].cbID);
    EXPECT_FALSE(indices.CheckVectorParam("_Time", 4, 4, -1));
}

// The top two bits give the kind (01 vector, 10 matrix, 11 texture) and the rest is the table
// index, so the matrix at 5 has the id 0x80000005. Other names have ids from zero up with both
// bits clear.
TEST(BuiltinShaderParams, InternedBuiltInNamesCarryTheirKindInTheTopBitsAndOthersCountFromZero)
{
    EXPECT_EQ(ShaderPropertyID(0x40000000u | 10), FastPropertyName("glstate_light2_position").index);
    EXPECT_EQ(ShaderPropertyID(0x80000000u | 5), FastPropertyName("orvex_World2Shadow0").index);
    EXPECT_EQ(ShaderPropertyID(0xC0000000u | 7), FastPropertyName("bump").index);
    const ShaderPropertyID mainTex = FastPropertyName("_MainTex_builtin_test").index;
    EXPECT_GE(mainTex, 0);
    EXPECT_FALSE(FastPropertyName::IsBuiltinID(mainTex));
    EXPECT_EQ(mainTex, FastPropertyName("_MainTex_builtin_test").index) << "the same name gave another id";
    EXPECT_NE(mainTex, FastPropertyName("_Color_builtin_test").index);
    EXPECT_STREQ("_MainTex_builtin_test", GetFastPropertyNameText(mainTex));
    EXPECT_STREQ("_World2Shadow", FastPropertyName("orvex_World2Shadow0").GetName())
        << "an alias names the declared matrix";
    EXPECT_STREQ("<noninit>", GetFastPropertyNameText(1 << 29));
    // Other values with the top bits set are no ids: they name nothing.
    EXPECT_STREQ("<noninit>", GetFastPropertyNameText(int(0x40000000u | kShaderVecCount)));
    EXPECT_STREQ("<noninit>", GetFastPropertyNameText(int(0x80000000u | kShaderMatCount)));
    // These bits are the same number as -1. The kind bits say texture, but the index is far past
    // the texture count, so -1 can still mean no id.
    EXPECT_STREQ("<noninit>", GetFastPropertyNameText(int(0xC0000000u | 0x3FFFFFFFu)));
    EXPECT_FALSE(FastPropertyName::IsBuiltinID(-1));
}

// The first half lets a look-up rebuild the tables by itself, the second builds them by an
// explicit call. The answers must not depend on which way was taken.
TEST(BuiltinShaderParams, CleanedUpTablesAreBuiltAgainOnTheNextLookUp)
{
    CleanupBuiltinShaderParamNames();
    int index = -1;
    EXPECT_TRUE(IsBuiltinMatrixParam("orvex_World2Shadow2", &index));
    EXPECT_EQ(7, index);
    CleanupBuiltinShaderParamNames();
    BuildBuiltinParamNameTables();
    EXPECT_TRUE(IsBuiltinVectorParam("glstate_light0_attenuation", &index));
    EXPECT_EQ(24, index);
}

TEST(BuiltinShaderParams, LookUpsReadTheMainDevicesValuesAndAStandInWithoutOne)
{
    ResetGraphicsProcessState();
    BuiltinShaderParamValues& standIn = GetBuiltinShaderParamValues();
    {
        RecordingGfxDevice device;
        SetGfxDevice(&device);
        EXPECT_EQ(&device.GetBuiltinParamValues(), &GetBuiltinShaderParamValues());
        // The reset comes before the device leaves this scope, so the process does not keep a
        // pointer to a destroyed device.
        ResetGraphicsProcessState();
    }
    EXPECT_EQ(&standIn, &GetBuiltinShaderParamValues()) << "no device: the stand-in again";
}
