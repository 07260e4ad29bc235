#include <gtest/gtest.h>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ShaderPropertyNames.h"

#include <string>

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

TEST(BuiltinShaderParams, NamesThatOnlyStartOrEndLikeABuiltInAreNotBuiltIn)
{
    const char* names[] = {"_Time2", "_Tim", "orvex_LightColor8", "glstate_light4_position", "white ", "_MainTex",
                           "orvex_World2Shadow4", "", "glstate_matrix_mvp0"};
    for (const char* name : names)
    {
        EXPECT_FALSE(IsBuiltinVectorParam(name, nullptr)) << name;
        EXPECT_FALSE(IsBuiltinMatrixParam(name, nullptr)) << name;
        EXPECT_FALSE(IsBuiltinTexEnvParam(name, nullptr)) << name;
        EXPECT_FALSE(IsBuiltinInstanceMatrixParam(name, nullptr)) << name;
    }
    EXPECT_TRUE(IsBuiltinInstanceVectorParam("orvex_Scale"));
    EXPECT_FALSE(IsBuiltinInstanceVectorParam("orvex_Scale1"));
}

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
        const bool lightPosition = i >= kShaderVecLightPosition0 && i < kShaderVecLightPosition0 + 8;
        EXPECT_EQ(Vector4f(lightPosition ? 1.0f : 0.0f, 0, 0, 0), values.GetVectorParam(BuiltinShaderVectorParam(i)))
            << GetBuiltinVectorParamName(i);
    }
    for (int i = 0; i < kShaderMatCount; ++i)
        for (int e = 0; e < 16; ++e)
            EXPECT_EQ(0.0f, values.GetMatrixParam(BuiltinShaderMatrixParam(i))[e]) << GetBuiltinMatrixParamName(i);
    const BuiltinTexEnv& white = values.GetTexEnvParam(kShaderTexEnvWhite);
    EXPECT_EQ(0, white.texture);
    EXPECT_TRUE(white.matrix.IsIdentity());
    EXPECT_EQ(1.0f, white.texelWidth);
    EXPECT_EQ(Vector4f(), values.GetInstanceVectorParam(kShaderInstanceVecScale));
}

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

TEST(ShaderPropertyNames, BuiltInNamesCarryTheirKindInTheTopBitsAndOthersCountFromZero)
{
    EXPECT_EQ(ShaderPropertyID(0x40000000u | 10), InternShaderPropertyName("glstate_light2_position"));
    EXPECT_EQ(ShaderPropertyID(0x80000000u | 5), InternShaderPropertyName("orvex_World2Shadow0"));
    EXPECT_EQ(ShaderPropertyID(0xC0000000u | 7), InternShaderPropertyName("bump"));
    const ShaderPropertyID mainTex = InternShaderPropertyName("_MainTex_builtin_test");
    EXPECT_GE(mainTex, 0);
    EXPECT_FALSE(IsBuiltinPropertyID(mainTex));
    EXPECT_EQ(mainTex, InternShaderPropertyName("_MainTex_builtin_test")) << "the same name gave another id";
    EXPECT_NE(mainTex, InternShaderPropertyName("_Color_builtin_test"));
    EXPECT_STREQ("_MainTex_builtin_test", GetShaderPropertyName(mainTex));
    EXPECT_STREQ("_World2Shadow", GetShaderPropertyName(InternShaderPropertyName("orvex_World2Shadow0")))
        << "an alias names the declared matrix";
    EXPECT_STREQ("<noninit>", GetShaderPropertyName(1 << 29));
    EXPECT_EQ(-1, InternShaderPropertyName(""));
    EXPECT_FALSE(IsBuiltinPropertyID(-1));
}
