#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/Tests/FakePropertySheet.h"

#include <cstring>

namespace
{
// Stands in for the GLSL and Metal programs: remembers the text it was made from.
class TextProgram final : public GpuProgramGL
{
public:
    explicit TextProgram(const std::string& text)
    {
        m_SourceText = text;
        m_ImplType = kGpuProgramImplGLSL;
    }
    void ApplyGpuProgram(const GpuProgramParamTable&, const uint8_t*) override {}
};

GpuProgram* MakeTextProgram(const std::string& text, CreateGpuProgramOutput& output)
{
    output.status = 1;
    return new TextProgram(text);
}

class GpuProgramCreation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetGlslGpuProgramFactory(&MakeTextProgram);
        SetMetalGpuProgramFactory(&MakeTextProgram);
    }
    void TearDown() override
    {
        SetGlslGpuProgramFactory(nullptr);
        SetMetalGpuProgramFactory(nullptr);
    }

    // The program text made for kind, or "none".
    std::string Create(GfxDeviceRenderer kind, const std::string& text)
    {
        CreateGpuProgramOutput output;
        std::unique_ptr<GpuProgram> program(CreateGpuProgramForRenderer(kind, text, output));
        if (program == nullptr)
            return "none";
        return static_cast<TextProgram*>(program.get())->GetSourceText();
    }
};
} // namespace

TEST_F(GpuProgramCreation, ThePrefixDecidesWhichDeviceRunsATextAndWhatItGets)
{
    struct Case
    {
        GfxDeviceRenderer kind;
        const char* text;
        const char* program;
    } cases[] = {
        {kGfxRendererOpenGLES20, "!!GLESvoid main(){}", "void main(){}"},
        {kGfxRendererOpenGLES20Variant, "!!GLESvoid main(){}", "void main(){}"},
        {kGfxRendererOpenGLES30, "!!GLESvoid main(){}", "none"},
        {kGfxRendererOpenGLES30, "!!GLES3#version 300 es", "#version 300 es"},
        {kGfxRendererOpenGLES20, "!!GLES3#version 300 es", "none"},
        {kGfxRendererMetal, "!!GLES3x", "none"},
        {kGfxRendererMetal, "metal_vs kernel", "metal_vs kernel"},
        {kGfxRendererOpenGLES30, "metal_fs kernel", "none"},
        {kGfxRendererOpenGLES20, "!!ARBvp1.0 MOV", "none"},
        {kGfxRendererOpenGLES20, "3.0-!!ARBfp1.0 MOV", "none"},
        {kGfxRendererOpenGLES30, "!!GLSL void main", "none"},
        {kGfxRendererOpenGLES20, "vs_2_0 dcl", "none"},
        {kGfxRendererOpenGLES30, "ps_4_0_level_9 dcl", "none"},
        {kGfxRendererOpenGLES30, "sce_gs x", "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.program, Create(c.kind, c.text)) << c.text << " on kind " << c.kind;
}

TEST_F(GpuProgramCreation, BadTextsSayWhy)
{
    CreateGpuProgramOutput unrecognised;
    EXPECT_EQ(nullptr, CreateGpuProgramForRenderer(kGfxRendererOpenGLES30, "0123456789abcdefghij", unrecognised));
    ASSERT_NE(nullptr, unrecognised.GetErrors());
    ASSERT_EQ(1u, unrecognised.GetErrors()->size());
    EXPECT_EQ("Unrecognized program string: 0123456789 ...", (*unrecognised.GetErrors())[0].message)
        << "only the first ten characters are reported";

    CreateGpuProgramOutput empty;
    EXPECT_EQ(nullptr, CreateGpuProgramForRenderer(kGfxRendererOpenGLES30, "", empty));
    EXPECT_EQ("Empty program string", (*empty.GetErrors())[0].message);

    ConsoleCapture console;
    CreateGpuProgramOutput marked;
    EXPECT_EQ(nullptr, CreateGpuProgramForRenderer(kGfxRendererOpenGLES30, "!!error", marked));
    EXPECT_EQ(nullptr, CreateGpuProgramForRenderer(kGfxRendererOpenGLES30, "!!ATIfs1.0 x", marked));
    EXPECT_EQ(nullptr, marked.GetErrors()) << "these go to the console only";
    EXPECT_TRUE(console.Contains("Shader had programs with errors, disabling subshader\n"));
    EXPECT_TRUE(console.Contains("@TODO: found ATIfs1.0 shader; those are not supported anymore\n"));
}

TEST_F(GpuProgramCreation, WithoutAGlslBackEndAGlesTextMakesNoProgramAndSaysSo)
{
    SetGlslGpuProgramFactory(nullptr);
    CreateGpuProgramOutput output;
    EXPECT_EQ(nullptr, CreateGpuProgramForRenderer(kGfxRendererOpenGLES20, "!!GLESx", output));
    ASSERT_NE(nullptr, output.GetErrors());
}

TEST(GpuProgramKind, WhetherADeviceCanUseATextFollowsThePrefixes)
{
    struct Case
    {
        GfxDeviceRenderer kind;
        const char* text;
        bool usable;
    } cases[] = {
        {kGfxRendererNull, "!!ARBvp1.0", true},          {kGfxRendererNull, "vs_2_0", true},
        {kGfxRendererOpenGLES20, "!!GLES x", true},      {kGfxRendererOpenGLES30, "!!GLES x", false},
        {kGfxRendererOpenGLES30, "!!GLES3 x", true},     {kGfxRendererOpenGLES20, "!!GLES3 x", false},
        {kGfxRendererOpenGLES20, "!!ATIfs1.0", false},   {kGfxRendererOpenGLES30, "ps_5_0", false},
        {kGfxRendererMetal, "metal_fs", true},           {kGfxRendererOpenGLES30, "metal_fs", false},
        {kGfxRendererOpenGLES30, "anything else", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.usable, GpuProgramKindFromSource(c.kind, c.text)) << c.text << " on kind " << c.kind;
}

TEST(GpuProgramParamTable, BuiltInInstanceValuesOnlyRecordTheirLocation)
{
    GpuProgramParamTable table;
    ShaderPropertyNameSet used;
    table.AddMatrixParam(4, 0, "glstate_matrix_mvp", 4, 4, -1, &used);
    table.AddVectorParam(9, 0, 4, "orvex_Scale", -1, &used);
    EXPECT_TRUE(table.GetValueParams().empty());
    EXPECT_EQ(0, table.GetValuesSize());
    EXPECT_EQ(4, table.GetBuiltinParams().mat[kShaderInstanceMatMVP].gpuIndex);
    EXPECT_EQ(9, table.GetBuiltinParams().vec[kShaderInstanceVecScale].gpuIndex);
    EXPECT_TRUE(used.names.empty());
}

TEST(GpuProgramParamTable, ValuesGrowByTheirFlatSizeAndOnlyOwnNamesAreUsedNames)
{
    GpuProgramParamTable table;
    ShaderPropertyNameSet used;
    table.AddVectorParam(0, 0, 4, "_ParamColor", -1, &used);
    table.AddMatrixParam(1, 0, "_ParamMatrix", 4, 4, -1, &used);
    table.AddTextureParam(2, 0, "_ParamTex", kTexDim2D, &used);
    table.AddBufferParam(3, "_ParamBuffer", &used);
    table.AddVectorParam(4, 0, 4, "_Time", -1, &used);
    table.AddVectorParam(5, 0, 4, "_ParamColor", -1, &used);
    EXPECT_EQ(16 + 68 + 88 + 8 + 16 + 16, table.GetValuesSize());
    EXPECT_EQ(GpuProgramParamTable::kChanged, table.GetStatus());
    EXPECT_EQ(4u, used.names.size()) << "_Time is built in and _ParamColor came twice";
    EXPECT_TRUE(std::is_sorted(used.names.begin(), used.names.end()));
    EXPECT_EQ(16 + 68 + 88 + 8, used.valueSize);
}

TEST(GpuProgramParamTable, MakeReadyIndexesParametersByNameId)
{
    GpuProgramParamTable table;
    const ShaderPropertyID b = FastPropertyName("_ReadyB").index;
    const ShaderPropertyID a = FastPropertyName("_ReadyA").index;
    ASSERT_LT(b, a);
    table.AddVectorParam(0, 0, 4, "_ReadyA", -1, nullptr);
    table.AddVectorParam(1, 0, 4, "_ReadyB", -1, nullptr);
    const int cb = table.AddConstantBuffer("_ReadyBlock", 32);
    table.AddVectorParam(2, 0, 4, "_ReadyC", cb, nullptr);
    table.MakeReady();
    EXPECT_EQ(GpuProgramParamTable::kReady, table.GetStatus());
    const auto& index = table.GetNameIndex();
    ASSERT_EQ(3u, index.size());
    EXPECT_EQ(b, index[0].name);
    EXPECT_EQ(a, index[1].name);
    EXPECT_EQ(-1, index[0].constantBuffer);
    EXPECT_EQ(1, table.GetValueParams()[index[0].parameter].location) << "the index points at B's parameter";
    EXPECT_EQ(0, table.GetValueParams()[index[1].parameter].location) << "the index points at A's parameter";
    EXPECT_EQ(0, index[2].constantBuffer);
}

TEST(GpuProgramParamTable, PrepareValuesWritesTheFlatBufferAndRecordsGlobalValues)
{
    GpuProgramParamTable table;
    table.AddVectorParam(0, 0, 4, "_FlatColor", -1, nullptr);
    table.AddVectorParam(1, 0, 1, "_FlatCutoff", -1, nullptr);
    table.AddMatrixParam(2, 0, "_FlatMatrix", 3, 3, -1, nullptr);
    table.AddTextureParam(3, 5, "_FlatTex", kTexDimCUBE, nullptr);
    table.AddTextureParam(4, 6, "_FlatMissing", kTexDim2D, nullptr);

    FakePropertySheet sheet;
    const ShaderPropertyID color = FastPropertyName("_FlatColor").index;
    const ShaderPropertyID cutoff = FastPropertyName("_FlatCutoff").index;
    const ShaderPropertyID matrix = FastPropertyName("_FlatMatrix").index;
    const ShaderPropertyID texture = FastPropertyName("_FlatTex").index;
    sheet.vectors[color] = {Vector4f(1, 2, 3, 4), kPropertySourceSheet};
    sheet.floats[cutoff] = {0.5f, kPropertySourceGlobal};
    sheet.matrices[matrix] = {{1, 2, 3, 4, 5, 6, 7, 8, 9}, kPropertySourceSheet};
    sheet.textures[texture] = {77, kTexDimCUBE, kPropertySourceSheet};

    std::vector<uint8_t> buffer(size_t(table.GetValuesSize()), 0xCD);
    GpuProgramPatchRecorder recorder;
    bool missing = false;
    uint8_t* end = table.PrepareValues(sheet, buffer.data(), buffer.data(), &recorder, &missing);
    ASSERT_EQ(buffer.data() + buffer.size(), end) << "the values filled exactly the declared size";

    // Parameters come sorted by name id: colour, cutoff, matrix (interned in that order).
    const float* f = reinterpret_cast<const float*>(buffer.data());
    EXPECT_EQ(Vector4f(1, 2, 3, 4), Vector4f(f[0], f[1], f[2], f[3]));
    EXPECT_EQ(Vector4f(0.5f, 0, 0, 0), Vector4f(f[4], f[5], f[6], f[7])) << "one column: the float, then zeros";
    int32_t count = 0;
    std::memcpy(&count, buffer.data() + 32, 4);
    EXPECT_EQ(16, count) << "a 3x3 matrix still takes sixteen floats";
    EXPECT_EQ(9.0f, f[9 + 8]);
    EXPECT_EQ(0.0f, f[9 + 9]) << "floats past the value are zero";
    TextureBindingRecord binding;
    std::memcpy(&binding, buffer.data() + 32 + 68, sizeof(binding));
    EXPECT_EQ(77u, binding.textureID);
    EXPECT_EQ(5, binding.samplerUnit);
    EXPECT_EQ(kTexDimCUBE, binding.GetDimension());

    ASSERT_EQ(1u, recorder.floats.size());
    EXPECT_EQ(cutoff, recorder.floats[0].name);
    EXPECT_EQ(16, recorder.floats[0].offset);
    EXPECT_TRUE(recorder.vectors.empty()) << "a local value needs no patch";
    ASSERT_EQ(1u, recorder.textures.size()) << "only the default texture is global";
    EXPECT_TRUE(missing) << "a default texture must be reported";
}
