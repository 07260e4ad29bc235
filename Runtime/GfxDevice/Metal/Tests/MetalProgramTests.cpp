/*
 * Checks the text edits that add fog to Metal shader sources, and the program object that compiles
 * the edited variants on demand. Two short sources, one per stage, are the input. The golden tests
 * compare the whole patched text, so a changed space or a different insertion order fails them.
 * The last test hands the vertex source to MetalProgram on a device that counts the libraries it
 * creates, which shows when compiling happens and when an earlier result is reused.
 */
#include "Runtime/GfxDevice/Metal/MetalProgram.h"

#include <gtest/gtest.h>

namespace
{
// Has the three places the vertex patch edits, as the expected text below shows: the end of the
// output struct, the start of the parameter list and the return statement.
const char* const kMetalProgramTestVertex =
    "metal_vs\n"
    "struct xlatMtlShaderOutput {\n"
    "  float4 gl_Position [[position]];\n"
    "};\n"
    "vertex xlatMtlShaderOutput xlatMtlMain (constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n"
    "{\n"
    "  xlatMtlShaderOutput _mtl_o;\n"
    "  return _mtl_o;\n"
    "}\n";

const char* const kMetalProgramTestFragment =
    "metal_fs\n"
    "struct xlatMtlShaderInput {\n"
    "  float2 uv;\n"
    "};\n"
    "struct xlatMtlShaderOutput {\n"
    "  half4 _glesFragData_0 [[color(0)]];\n"
    "};\n"
    "fragment xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], "
    "constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n"
    "{\n"
    "  xlatMtlShaderOutput _mtl_o;\n"
    "  return _mtl_o;\n"
    "}\n";
} // namespace

TEST(MetalProgram, VertexFogPatchGolden)
{
    // The patch edits its argument in place, so each run starts from a fresh copy of the constant.
    std::string text = kMetalProgramTestVertex;
    ASSERT_TRUE(PatchMetalVertexFog(text, 3));
    // The fog lines go in right before the word return, after its two spaces of indent. That is
    // why the first inserted line is indented by four spaces and the return ends up with none.
    const std::string expected =
        "metal_vs\n"
        "struct xlatMtlShaderOutput {\n"
        "  float4 gl_Position [[position]];\n"
        "  half fogVar;\n"
        "};\n"
        "struct metalFogStruct { float4 fogParams; };\n"
        "vertex xlatMtlShaderOutput xlatMtlMain (constant metalFogStruct& _mtl_fog [[buffer(6)]], "
        "constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n"
        "{\n"
        "  xlatMtlShaderOutput _mtl_o;\n"
        "    float _patchFog = _mtl_fog.fogParams.x * _mtl_o.gl_Position.z;\n"
        "  _patchFog = _patchFog * _patchFog;\n"
        "  _mtl_o.fogVar = saturate (exp2(-_patchFog));\n"
        "return _mtl_o;\n"
        "}\n";
    EXPECT_EQ(text, expected);

    struct Case
    {
        int mode;
        const char* line;
    };
    // Mode 1 is a straight line in z from fogParams.z and w, and mode 2 an exponential of y times
    // z without the squaring of mode 3. Mode 7 matches no formula: the call still succeeds, but
    // the body stays as it was.
    const Case modes[] = {
        {1, "    _mtl_o.fogVar = saturate (_mtl_fog.fogParams.z * _mtl_o.gl_Position.z + "
            "_mtl_fog.fogParams.w);\nreturn _mtl_o;"},
        {2, "    float _patchFog = _mtl_fog.fogParams.y * _mtl_o.gl_Position.z;\n  _mtl_o.fogVar = saturate "
            "(exp2(-_patchFog));\nreturn _mtl_o;"},
        {7, "  xlatMtlShaderOutput _mtl_o;\n  return _mtl_o;"},
    };
    for (const Case& c : modes)
    {
        std::string t = kMetalProgramTestVertex;
        ASSERT_TRUE(PatchMetalVertexFog(t, c.mode)) << c.mode;
        EXPECT_NE(t.find(c.line), std::string::npos) << c.mode;
    }
}

TEST(MetalProgram, FragmentFogPatchGolden)
{
    std::string text = kMetalProgramTestFragment;
    ASSERT_TRUE(PatchMetalFragmentFog(text));
    // The mix weighs by fogVar: 1 keeps the shader's colour and 0 gives pure fog colour. Only rgb
    // is assigned, so alpha passes through.
    const std::string expected =
        "metal_fs\n"
        "struct xlatMtlShaderInput {\n"
        "  float2 uv;\n"
        "  half fogVar;\n"
        "};\n"
        "struct xlatMtlShaderOutput {\n"
        "  half4 _glesFragData_0 [[color(0)]];\n"
        "};\n"
        "struct metalFogStruct { half4 fogColor; };\n"
        "fragment xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], "
        "constant metalFogStruct& _mtl_fog [[buffer(1)]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n"
        "{\n"
        "  xlatMtlShaderOutput _mtl_o;\n"
        "    _mtl_o._glesFragData_0.rgb = mix (_mtl_fog.fogColor.rgb, _mtl_o._glesFragData_0.rgb, _mtl_i.fogVar);\n"
        "return _mtl_o;\n"
        "}\n";
    EXPECT_EQ(text, expected);
}

TEST(MetalProgram, VariantsCompileLazilyAndFailuresFallBackOnce)
{
    auto device = std::make_shared<mtl::Device>();
    MetalProgram vs(device, kMetalProgramTestVertex);
    ASSERT_TRUE(vs.IsSupported());
    EXPECT_TRUE(vs.IsVertex());
    // The constructor compiles the unpatched source; that is the one library counted here.
    EXPECT_EQ(device->createdCount("library"), 1);
    auto linear = vs.GetFunction(1);
    ASSERT_NE(linear, nullptr);
    EXPECT_NE(linear, vs.GetFunction(0));
    EXPECT_EQ(vs.GetFunction(1), linear);
    // Three variant requests and one for mode 0 add a single library: mode 0 reuses the
    // constructor's, and the repeated mode 1 comes from the cache.
    EXPECT_EQ(device->createdCount("library"), 2) << "a variant is compiled once";

    // A failed compile of a variant falls back to the unpatched function for good.
    device->injectFailure(mtl::Failure::LibraryCompile);
    EXPECT_EQ(vs.GetFunction(2), vs.GetFunction(0));
    // The mask has one bit per mode, so mode 2 sets the value 4.
    EXPECT_EQ(vs.FailedVariantMask(), 1 << 2);
    // The injected failure is spent by now, since the programs below compile on the same device.
    // Getting the plain function again therefore means that mode 2 was not retried.
    EXPECT_EQ(vs.GetFunction(2), vs.GetFunction(0));

    // No position output: no fog variant.
    std::string noPosition = kMetalProgramTestVertex;
    // The 24 characters are the full length of the name plus its attribute, which leaves a member
    // declared as "float4 pos;".
    noPosition.replace(noPosition.find("gl_Position [[position]]"), 24, "pos");
    MetalProgram plain(device, noPosition);
    ASSERT_TRUE(plain.IsSupported());
    EXPECT_EQ(plain.GetFunction(1), plain.GetFunction(0));

    // A source without the entry point is not supported.
    MetalProgram broken(device, "metal_fs\nfragment half4 other() {}\n");
    EXPECT_FALSE(broken.IsSupported());
    EXPECT_FALSE(broken.IsVertex());
}
