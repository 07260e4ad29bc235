/*
 * Draws small scenes on a real context, with the device picked by the test parameter, and compares
 * pixels read back with colours worked out by hand. Some scenes set fixed-function state and let
 * the device generate a program from it; others create a GLSL program and bind it with its
 * parameter table and value buffer, then override values through a property block or switch to a
 * fog variant. The last test skips drawing and feeds generated shader texts straight to the
 * compiler and linker. Every test also requires that no GL error was collected.
 */
#include "Runtime/GfxDevice/GLES2/Tests/GLES2DeviceFixture.h"
#include "Runtime/GfxDevice/GLES3/GfxDeviceGLES30.h"

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionStateGLES.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/Runtime/TextureCombinerStage.h"

#include <cstring>

// The ES 2.0 device on an ES 2.0 context and the ES 3.0 device on an ES 3.0
// context draw the same scenes: pixels read back from the host's framebuffer
// against colours known in advance. Each version runs in processes of its
// own (an ES 2.0 override rules out ES 3 contexts).
namespace
{
using namespace GLES2Test;

// Combiner words: two-operand form, operands as (source kind, modifier).
constexpr uint32_t Combine(int op, int src1, int mod1, int src2, int mod2, int scale = 1)
{
    // The scale sits from bit 24, the first modifier from 18, the first source from 16, the
    // operation from 8, the second modifier from 2 and the second source from 0. A source has two
    // bits, so values above 3 would spill into its modifier. Combine(1, 1, 0, 3, 0) gives
    // 0x01010103.
    return uint32_t(scale) << 24 | uint32_t(mod1) << 18 | uint32_t(src1) << 16 | uint32_t(op) << 8 |
           uint32_t(mod2) << 2 | uint32_t(src2);
}
// Source 1 is the texture and source 3 the vertex colour, joined by operation 1, the product.
constexpr uint32_t kTextureTimesVertexColor = Combine(1, 1, 0, 3, 0);
// Operation 0 passes on the first source, the texture; the word is 0x01010000.
constexpr uint32_t kTextureReplace = Combine(0, 1, 0, 0, 0);

class GLESScenes : public DeviceFixture, public ::testing::WithParamInterface<int>
{
protected:
    int APIVersion() const override { return GetParam(); }
    std::unique_ptr<GfxDeviceGLES20> MakeDevice(const GLFunctions& gl) override
    {
        // Both devices are handed over as the ES 2.0 type, so the scenes drive either one through
        // the same pointer.
        if (GetParam() >= 3)
            return std::make_unique<GfxDeviceGLES30>(gl);
        return std::make_unique<GfxDeviceGLES20>(gl);
    }

    // A texture of the colour, nearest filtered.
    TextureID MakeSolidTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    {
        // All four texels are equal, so a sample gives the same colour whatever texture
        // coordinates the quad supplies. The data is 2 x 2 texels of 4 bytes, 16 bytes in all.
        const TextureID id = device->CreateTextureID();
        device->SetTextureParams(id, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false);
        std::vector<uint8_t> texels;
        for (int i = 0; i < 4; ++i)
            texels.insert(texels.end(), {r, g, b, a});
        device->UploadTexture2D(id, kTexDim2D, texels.data(), int(texels.size()), 2, 2, kTexFormatRGBA32, 1, 0, 0, 0,
                                0);
        return id;
    }

    // One fixed-function stage sampling the texture with the combiner word.
    void BindStage(TextureID texture, uint32_t combiner)
    {
        // The stage is a member, not a local, so it lives as long as the combiners created from
        // its address.
        stage = Tintforge::TextureCombinerStage();
        // One word serves both colour and alpha, so alpha goes through the same operation as the
        // colour.
        stage.colorCombiner = combiner;
        stage.alphaCombiner = combiner;
        combiners = device->CreateTextureCombiners(1, &stage, nullptr);
        ASSERT_NE(nullptr, combiners);
        TextureBindingRecord binding;
        binding.textureID = texture;
        binding.flags = TextureBindingRecord::PackFlags(kTexDim2D, 0, true);
        Vector4f color(0, 0, 0, 0);
        device->SetTextureCombinersThreadable(combiners, &binding, &color);
    }

    void TearDown() override
    {
        // Combiners are deleted through the device, so this must come before the base fixture's
        // teardown. The pointer stays null in scenes that never bind a stage.
        if (combiners != nullptr)
            device->DeleteTextureCombiners(combiners);
        DeviceFixture::TearDown();
    }

    Tintforge::TextureCombinerStage stage;
    TextureCombiners* combiners = nullptr;
};

TEST_P(GLESScenes, ClearFillsTheBackBuffer)
{
    // In bytes this is 0.2 x 255 = 51, 0.4 x 255 = 102 and 0.6 x 255 = 153.
    device->Clear(kGfxClearAll, ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f), 1.0f, 0);
    const std::vector<uint8_t> pixels = ReadAll();
    // Mismatches are counted over the whole buffer, so a bad clear gives one failure with a total
    // instead of one per pixel.
    int wrong = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        wrong += Near(Pixel{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]}, Pixel{51, 102, 153, 255}) ? 0 : 1;
    EXPECT_EQ(0, wrong) << "pixels not cleared to the colour";
    EXPECT_EQ(kDepthFormat24, device->GetBackBufferDepthFormat()) << "the host's depth is 24-bit";
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

TEST_P(GLESScenes, VertexColourQuadCoversOnlyItsHalf)
{
    device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    // The quad spans clip x from -1 to 0, the left half: the sample at x 4 shows it, the one at x
    // 28 still shows the blue clear. Green 0.5 x 255 is 127.5, compared as 128 with a tolerance.
    DrawQuad(-1, -1, 0, 1, 0, ColorRGBAf(1, 0.5f, 0, 1));
    EXPECT_PIXEL_NEAR((Pixel{255, 128, 0, 255}), ReadPixel(4, 16));
    EXPECT_PIXEL_NEAR((Pixel{0, 0, 255, 255}), ReadPixel(28, 16));
    // The clear is not counted as a draw call; the single quad is, and it needs a single generated
    // program.
    EXPECT_EQ(1, device->GetRunningStats().drawCalls);
    EXPECT_EQ(1u, device->GetFixedFunctionProgramCount());
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

TEST_P(GLESScenes, TextureModulatesVertexColour)
{
    const TextureID texture = MakeSolidTexture(200, 100, 50, 255);
    BindStage(texture, kTextureTimesVertexColor);
    device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    DrawQuad(-1, -1, 1, 1, 0, ColorRGBAf(1, 0.5f, 1, 1));
    // 200 x 1, 100 x 0.5, 50 x 1.
    EXPECT_PIXEL_NEAR((Pixel{200, 50, 50, 255}), ReadPixel(16, 16));
    EXPECT_EQ(1, int(device->GetLastFixedFunctionKey().texUnitCount));
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

TEST_P(GLESScenes, AlphaTestDiscardsFragmentsBelowTheReference)
{
    GfxBlendState alphaTested;
    alphaTested.alphaTest = kFuncGreater;
    // With the test set to greater and a reference of 0.5, the left quad's alpha of 0.25 fails and
    // leaves the blue clear. The right quad's 0.75 passes and is stored as 0.75 x 255, about 191.
    device->SetBlendState(device->CreateBlendState(alphaTested), 0.5f);
    device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    DrawQuad(-1, -1, 0, 1, 0, ColorRGBAf(1, 0, 0, 0.25f));
    DrawQuad(0, -1, 1, 1, 0, ColorRGBAf(0, 1, 0, 0.75f));
    EXPECT_PIXEL_NEAR((Pixel{0, 0, 255, 255}), ReadPixel(4, 16));
    EXPECT_PIXEL_NEAR((Pixel{0, 255, 0, 191}), ReadPixel(28, 16));
    EXPECT_EQ(kFuncGreater, int(device->GetLastFixedFunctionKey().alphaTest));
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

TEST_P(GLESScenes, LinearFogBlendsTowardsTheFogColour)
{
    GfxFogParams fog;
    fog.mode = kFogLinear;
    fog.color = ColorRGBAf(0, 0, 1, 1);
    fog.start = 0.0f;
    fog.end = 1.0f;
    device->EnableFog(fog);
    device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    // Clip z 0.5 with start 0 and end 1: fog factor 0.5; z 0.25: 0.75.
    DrawQuad(-1, -1, 0, 1, 0.5f, ColorRGBAf(1, 0, 0, 1));
    DrawQuad(0, -1, 1, 1, 0.25f, ColorRGBAf(1, 0, 0, 1));
    // Each channel is the quad's colour times the factor plus the fog colour times the rest. At
    // 0.5, red and blue both come to 127.5; at 0.75, red is 191 and blue 64.
    EXPECT_PIXEL_NEAR((Pixel{128, 0, 128, 255}), ReadPixel(4, 16));
    EXPECT_PIXEL_NEAR((Pixel{191, 0, 64, 255}), ReadPixel(28, 16));
    EXPECT_EQ(kFogLinear, int(device->GetLastFixedFunctionKey().fogMode));
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

TEST_P(GLESScenes, SameStateDrawsShareOneGeneratedProgram)
{
    // Three equal draws need one program and the fogged draw a second. After fog is disabled the
    // first key comes back and must find its program again, so five draws end with two programs.
    for (int i = 0; i < 3; ++i)
        DrawQuad(-1, -1, 1, 1, 0, ColorRGBAf(1, 1, 1, 1));
    GfxFogParams fog;
    fog.mode = kFogExp2;
    fog.density = 1.0f;
    device->EnableFog(fog);
    DrawQuad(-1, -1, 1, 1, 0, ColorRGBAf(1, 1, 1, 1));
    device->DisableFog();
    DrawQuad(-1, -1, 1, 1, 0, ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(2u, device->GetFixedFunctionProgramCount()) << "one program per distinct key";
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

// One text holds both stages, divided by the VERTEX and FRAGMENT defines. The uniform names
// matter: glstate_matrix_mvp is recognised as a built-in matrix, whereas _Tint becomes an ordinary
// value fed from the buffer.
const char* const kTintProgram = "#ifdef VERTEX\n"
                                 "attribute vec4 _glesVertex;\n"
                                 "uniform highp mat4 glstate_matrix_mvp;\n"
                                 "void main() {\n"
                                 "    gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                                 "}\n"
                                 "#endif\n"
                                 "#ifdef FRAGMENT\n"
                                 "uniform lowp vec4 _Tint;\n"
                                 "void main() {\n"
                                 "    gl_FragColor = _Tint;\n"
                                 "}\n"
                                 "#endif\n";

// The same program as an ES 3.0 text, for the ES 3.0 device.
const char* const kTintProgram3 = "#ifdef VERTEX\n"
                                  "in vec4 _glesVertex;\n"
                                  "uniform highp mat4 glstate_matrix_mvp;\n"
                                  "void main() {\n"
                                  "    gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                                  "}\n"
                                  "#endif\n"
                                  "#ifdef FRAGMENT\n"
                                  "uniform lowp vec4 _Tint;\n"
                                  "out mediump vec4 _glesFragData;\n"
                                  "void main() {\n"
                                  "    _glesFragData = _Tint;\n"
                                  "}\n"
                                  "#endif\n";

// The tint program in the text kind the device takes.
std::string TintProgram(int apiVersion)
{
    // The prefix and the body must match: the ES 3.0 body declares in and out variables, the ES
    // 2.0 one uses attribute and gl_FragColor.
    return apiVersion >= 3 ? std::string("!!GLES3") + kTintProgram3 : std::string("!!GLES") + kTintProgram;
}

TEST_P(GLESScenes, GlslProgramDrawsWithItsValuesAndFogVariant)
{
    CreateGpuProgramOutput output;
    std::unique_ptr<GpuProgram> program(device->CreateGpuProgram(TintProgram(GetParam()), output));
    ASSERT_NE(nullptr, program);
    ASSERT_TRUE(program->IsSupported());
    // The test now owns the parameter table and must keep it alive while the tables array points
    // to it.
    std::unique_ptr<GpuProgramParamTable> params = output.TakeParams();
    ASSERT_NE(nullptr, params);
    ASSERT_EQ(1u, params->GetValueParams().size()) << "only _Tint is a value; the matrix is an instance value";
    // An index of zero or more means that the matrix was found in the linked program.
    EXPECT_GE(params->GetBuiltinParams().mat[kShaderInstanceMatMVP].gpuIndex, 0);

    // The world matrix moves the quad right by half the screen.
    Matrix4x4f world;
    world.SetTranslate(Vector3f(1.0f, 0, 0));
    const float tint[4] = {0.25f, 0.75f, 0.5f, 1.0f};
    // A single program object covers both the vertex and fragment stages and fills one slot. The
    // three arrays run in parallel, so the program, its table and its values must stand at the
    // same index.
    GpuProgram* programs[kShaderTypeCount] = {nullptr, program.get()};
    const GpuProgramParamTable* tables[kShaderTypeCount] = {nullptr, params.get()};
    // The tint is the program's only value, so the buffer is nothing more than its four floats.
    const uint8_t* buffers[kShaderTypeCount] = {nullptr, reinterpret_cast<const uint8_t*>(tint)};
    device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    device->SetShadersThreadable(programs, tables, buffers);
    device->SetWorldMatrix(world);
    // Drawn at x from -1 to 0 and moved by 1, the quad lands on 0 to 1. So the left sample stays
    // black and the right one shows the tint: 0.25, 0.75 and 0.5 become 64, 191 and 128.
    DrawQuad(-1, -1, 0, 1, 0.5f, ColorRGBAf(1, 1, 1, 1));
    EXPECT_PIXEL_NEAR((Pixel{0, 0, 0, 255}), ReadPixel(4, 16));
    EXPECT_PIXEL_NEAR((Pixel{64, 191, 128, 255}), ReadPixel(28, 16));

    // Its linear fog variant: z 0.5 between 0 and 1 halves towards the fog colour.
    auto* glsl = static_cast<GlslGpuProgramGLES*>(program.get());
    GpuProgramParamTable fogParams;
    // Fills fogParams with the table of the fog variant and returns the mode it provides. Asking
    // again for the same mode must give the same answer.
    EXPECT_EQ(int(kFogLinear), glsl->PatchFog(kFogLinear, fogParams, nullptr));
    EXPECT_EQ(int(kFogLinear), glsl->PatchFog(kFogLinear, fogParams, nullptr)) << "built once, then reused";
    GfxFogParams fog;
    fog.mode = kFogLinear;
    fog.color = ColorRGBAf(1, 1, 1, 1);
    fog.start = 0.0f;
    fog.end = 1.0f;
    device->EnableFog(fog);
    // The variant is drawn with its own parameter table, while the program object and the tint
    // buffer stay the same.
    tables[kShaderVertex] = &fogParams;
    device->SetShadersThreadable(programs, tables, buffers);
    DrawQuad(-1, -1, 0, 1, 0.5f, ColorRGBAf(1, 1, 1, 1));
    // Each channel lies halfway between the tint and white: (0.25 + 1) / 2 x 255 is about 159,
    // 0.875 x 255 about 223 and 0.75 x 255 about 191. The world matrix is still set, so the quad
    // again covers the right half.
    EXPECT_PIXEL_NEAR((Pixel{159, 223, 191, 255}), ReadPixel(28, 16));
    EXPECT_TRUE(Errors().empty()) << FirstError();
    // The program is freed when the test body returns, before TearDown runs, so the device is
    // given empty slots first.
    GpuProgram* none[kShaderTypeCount] = {};
    device->SetShadersThreadable(none, tables, buffers);
}

TEST_P(GLESScenes, FogModeWithoutVariantDrawsThePlainProgram)
{
    CreateGpuProgramOutput output;
    std::unique_ptr<GpuProgram> program(device->CreateGpuProgram(TintProgram(GetParam()), output));
    ASSERT_NE(nullptr, program);
    std::unique_ptr<GpuProgramParamTable> params = output.TakeParams();
    const float tint[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    GpuProgram* programs[kShaderTypeCount] = {nullptr, program.get()};
    const GpuProgramParamTable* tables[kShaderTypeCount] = {nullptr, params.get()};
    const uint8_t* buffers[kShaderTypeCount] = {nullptr, reinterpret_cast<const uint8_t*>(tint)};
    GfxFogParams fog;
    fog.mode = kFogExp;
    fog.density = 1.0f;
    // Fog is enabled on the device but PatchFog is not called, so the table bound below is still
    // that of the plain program. The draw must fall back to that program and show the tint.
    device->EnableFog(fog);
    device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    device->SetShadersThreadable(programs, tables, buffers);
    DrawQuad(-1, -1, 1, 1, 0, ColorRGBAf(1, 1, 1, 1));
    EXPECT_PIXEL_NEAR((Pixel{0, 255, 0, 255}), ReadPixel(16, 16)) << "the object vanished";
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

TEST_P(GLESScenes, PropertyBlockSetsMatchingValuesForOneDraw)
{
    CreateGpuProgramOutput output;
    std::unique_ptr<GpuProgram> program(device->CreateGpuProgram(TintProgram(GetParam()), output));
    ASSERT_NE(nullptr, program);
    std::unique_ptr<GpuProgramParamTable> params = output.TakeParams();
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    GpuProgram* programs[kShaderTypeCount] = {nullptr, program.get()};
    const GpuProgramParamTable* tables[kShaderTypeCount] = {nullptr, params.get()};
    const uint8_t* buffers[kShaderTypeCount] = {nullptr, reinterpret_cast<const uint8_t*>(green)};
    // Records name their property by this index, not by text. The second name is absent from the
    // program, so its record has nothing to match.
    const ShaderPropertyID tint = FastPropertyName("_Tint").index;
    const ShaderPropertyID other = FastPropertyName("_NotInTheProgram").index;

    struct Case
    {
        const char* what;
        // The sixth member is the offset of the value, counted in floats from the start of the
        // block's values.
        GfxPropertyRecord record;
        std::vector<float> values;
        Pixel expected;
    };
    const std::vector<float> red = {1, 0, 0, 1};
    // All ones, so a matrix wrongly taken for the vector would show as white and not as the
    // expected green.
    std::vector<float> matrix(16, 1.0f);
    // At offset 2 the floats 9, 9, 0, 0, 1, 1 yield 0, 0, 1, 1, which is blue. The same offset
    // into the four floats of red would need floats 2 to 5, past the end, so that record is
    // ignored. An ignored record leaves the program's own green.
    const Case cases[] = {
        {"vector of the program", {tint, 1, 4, 1, 0, 0, 0}, red, Pixel{255, 0, 0, 255}},
        {"vector after other floats", {tint, 1, 4, 1, 0, 2, 0}, {9, 9, 0, 0, 1, 1}, Pixel{0, 0, 255, 255}},
        {"floats past the block", {tint, 1, 4, 1, 0, 2, 0}, red, Pixel{0, 255, 0, 255}},
        {"negative offset", {tint, 1, 4, 1, 0, -4, 0}, red, Pixel{0, 255, 0, 255}},
        {"matrix for a vector", {tint, 4, 4, 4, 0, 0, 0}, matrix, Pixel{0, 255, 0, 255}},
        {"name the program lacks", {other, 1, 4, 1, 0, 0, 0}, red, Pixel{0, 255, 0, 255}},
    };
    for (const Case& c : cases)
    {
        device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        device->SetShadersThreadable(programs, tables, buffers);
        // The view only points at the case's record and floats; both live in the cases array for
        // the whole loop, so they outlast the draws.
        GfxPropertyBlockView block;
        block.records = &c.record;
        block.recordCount = 1;
        block.values = c.values.data();
        block.valueCount = int(c.values.size());
        device->SetShaderProperties(block);
        DrawQuad(-1, -1, 1, 1, 0, ColorRGBAf(1, 1, 1, 1));
        EXPECT_PIXEL_NEAR(c.expected, ReadPixel(16, 16)) << c.what;
        // The block served one draw: the next one shows the program's own value.
        DrawQuad(-1, -1, 1, 1, 0, ColorRGBAf(1, 1, 1, 1));
        EXPECT_PIXEL_NEAR((Pixel{0, 255, 0, 255}), ReadPixel(16, 16)) << c.what << ", the draw after";
    }
    EXPECT_TRUE(Errors().empty()) << FirstError();
    // Empties the slots before the local program is freed at the end of the test.
    GpuProgram* none[kShaderTypeCount] = {};
    device->SetShadersThreadable(none, tables, buffers);
}

// A program showing its texture's middle texel, as ES 2.0 and ES 3.0 texts.
std::string SampleProgram(int apiVersion)
{
    // The two texts differ just in keywords, the sampling function and the output variable. The
    // coordinate is a constant, so the quad needs to supply no texture coordinates.
    const bool es3 = apiVersion >= 3;
    return std::string(es3 ? "!!GLES3" : "!!GLES") + "#ifdef VERTEX\n" + (es3 ? "in" : "attribute") +
           " vec4 _glesVertex;\n"
           "uniform highp mat4 glstate_matrix_mvp;\n"
           "void main() {\n"
           "    gl_Position = glstate_matrix_mvp * _glesVertex;\n"
           "}\n"
           "#endif\n"
           "#ifdef FRAGMENT\n"
           "uniform sampler2D _MainTex;\n" +
           (es3 ? "out mediump vec4 _glesFragData;\nvoid main() { _glesFragData = texture(_MainTex, vec2(0.5)); }\n"
                : "void main() { gl_FragColor = texture2D(_MainTex, vec2(0.5)); }\n") +
           "#endif\n";
}

TEST_P(GLESScenes, PropertyBlockTextureReplacesThePassTextureForOneDraw)
{
    CreateGpuProgramOutput output;
    std::unique_ptr<GpuProgram> program(device->CreateGpuProgram(SampleProgram(GetParam()), output));
    ASSERT_NE(nullptr, program);
    std::unique_ptr<GpuProgramParamTable> params = output.TakeParams();
    ASSERT_EQ(1u, params->GetTextureParams().size());
    const TextureID green = MakeSolidTexture(0, 255, 0, 255);
    const TextureID red = MakeSolidTexture(255, 0, 0, 255);
    // The pass's own texture, bound by the program at every draw.
    TextureBindingRecord passTexture;
    // This record takes the place that floats had in the tint scenes: the texture is the program's
    // only texture parameter, and the value buffer starts with its binding.
    passTexture.textureID = green;
    passTexture.flags = TextureBindingRecord::PackFlags(kTexDim2D, 0, true);
    GpuProgram* programs[kShaderTypeCount] = {nullptr, program.get()};
    const GpuProgramParamTable* tables[kShaderTypeCount] = {nullptr, params.get()};
    const uint8_t* buffers[kShaderTypeCount] = {nullptr, reinterpret_cast<const uint8_t*>(&passTexture)};
    const uint32_t redBits = uint32_t(red);
    // A texture id travels through the block's float array as raw bits, so it is copied and not
    // converted. Converting an id of 5 would store 5.0f, whose bits are 0x40A00000, and the id
    // would be lost.
    float redValue;
    std::memcpy(&redValue, &redBits, sizeof(redValue));

    struct Case
    {
        const char* what;
        GfxPropertyRecord record;
        std::vector<float> values;
        Pixel expected;
    };
    const ShaderPropertyID mainTex = FastPropertyName("_MainTex").index;
    const ShaderPropertyID other = FastPropertyName("_NotInTheProgram").index;
    // Offsets count floats here too: offset 1 finds the id in a block of two, but lies past the
    // end of a block of one. That record, like the one with an unknown name, leaves the pass's
    // green texture in place.
    const Case cases[] = {
        {"texture of the program",
         {mainTex, kGfxPropertyTexture, 1, 1, kTexDim2D, 0, 1},
         {redValue},
         Pixel{255, 0, 0, 255}},
        {"texture after a float",
         {mainTex, kGfxPropertyTexture, 1, 1, kTexDim2D, 1, 1},
         {0, redValue},
         Pixel{255, 0, 0, 255}},
        {"offset past the block",
         {mainTex, kGfxPropertyTexture, 1, 1, kTexDim2D, 1, 1},
         {redValue},
         Pixel{0, 255, 0, 255}},
        {"name the program lacks",
         {other, kGfxPropertyTexture, 1, 1, kTexDim2D, 0, 1},
         {redValue},
         Pixel{0, 255, 0, 255}},
    };
    for (const Case& c : cases)
    {
        device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        device->SetShadersThreadable(programs, tables, buffers);

        GfxPropertyBlockView block;
        block.records = &c.record;
        block.recordCount = 1;
        block.values = c.values.data();
        block.valueCount = int(c.values.size());
        device->SetShaderProperties(block);
        DrawQuad(-1, -1, 1, 1, 0, ColorRGBAf(1, 1, 1, 1));
        EXPECT_PIXEL_NEAR(c.expected, ReadPixel(16, 16)) << c.what;
        // No new block is set before this draw, so the pass's own texture must be back.
        DrawQuad(-1, -1, 1, 1, 0, ColorRGBAf(1, 1, 1, 1));
        EXPECT_PIXEL_NEAR((Pixel{0, 255, 0, 255}), ReadPixel(16, 16)) << c.what << ", the draw after";
    }
    EXPECT_TRUE(Errors().empty()) << FirstError();
    GpuProgram* none[kShaderTypeCount] = {};
    device->SetShadersThreadable(none, tables, buffers);
    // The textures go after the slots are emptied, so no program is still set that draws with
    // them.
    device->DeleteTexture(green);
    device->DeleteTexture(red);
}

// Keys of every class the generator knows; each must compile and link.
struct KeyCase
{
    const char* name;
    FixedFunctionInput input;
};

std::vector<KeyCase> KeyClasses()
{
    std::vector<KeyCase> cases;
    // Starts from a default input, lets the case change what it needs and stores the result. The
    // edit runs at once, so lambdas may capture locals by reference. The name is kept as a
    // pointer, so it must be a string literal that outlives the list.
    auto add = [&](const char* name, auto edit)
    {
        FixedFunctionInput input;
        edit(input);
        cases.push_back({name, input});
    };
    auto stage = [](FixedFunctionInput& in, int dimension, int texGen, bool identity, uint32_t color, uint32_t alpha)
    {
        // Takes the next free stage and raises the count, so repeated calls within one case stack
        // stages in order.
        FixedFunctionInput::Stage& s = in.stages[in.stageCount++];
        s.dimension = dimension;
        s.texGen = texGen;
        s.identityMatrix = identity;
        s.colorCombiner = color;
        s.alphaCombiner = alpha;
    };
    add("plain vertex colour", [](FixedFunctionInput&) {});
    add("uniform colour", [](FixedFunctionInput& in) { in.hasVertexColor = false; });
    add("points", [](FixedFunctionInput& in) { in.primitive = 5; });
    for (int fog = 1; fog <= 3; ++fog)
        add("fog", [fog](FixedFunctionInput& in) { in.fogMode = fog; });
    for (int alpha = 1; alpha <= 7; ++alpha)
        add("alpha test", [alpha](FixedFunctionInput& in) { in.alphaFunc = alpha; });
    add("lighting without lights", [](FixedFunctionInput& in) { in.lighting = true; });
    add("directional lights",
        [](FixedFunctionInput& in)
        {
            in.lighting = true;
            // The light types are left at their defaults here, as is the third light's type in the
            // next case.
            in.lightCount = 2;
        });
    add("spot, point, directional, specular",
        [](FixedFunctionInput& in)
        {
            in.lighting = true;
            in.separateSpecular = true;
            in.lightCount = 3;
            in.lightTypes[0] = kFFLightSpot;
            in.lightTypes[1] = kFFLightPoint;
        });
    add("five lights",
        [](FixedFunctionInput& in)
        {
            in.lighting = true;
            in.lightCount = 5;
            // Sets the type of the fifth light alone, at index 4; the first four keep the default.
            in.lightTypes[4] = kFFLightPoint;
        });
    for (int material = 1; material <= 2; ++material)
        add("colour material",
            [material](FixedFunctionInput& in)
            {
                in.lighting = true;
                in.lightCount = 1;
                in.colorMaterial = material;
            });
    add("texture modulate",
        [&](FixedFunctionInput& in) { stage(in, 2, 0, true, kTextureTimesVertexColor, kTextureTimesVertexColor); });
    add("texture matrix projective",
        [&](FixedFunctionInput& in)
        {
            stage(in, 2, 0, false, kTextureReplace, kTextureReplace);
            // Index 0 is the stage added on the line before, so the flag has to be set after that
            // call.
            in.stages[0].projective = true;
        });
    for (int texGen = 1; texGen <= 5; ++texGen)
        add("texture generation",
            [&, texGen](FixedFunctionInput& in) { stage(in, 2, texGen, true, kTextureReplace, kTextureReplace); });
    add("cube map without generation",
        [&](FixedFunctionInput& in) { stage(in, 4, 0, true, kTextureReplace, kTextureReplace); });
    add("cube reflection", [&](FixedFunctionInput& in) { stage(in, 4, 4, true, kTextureReplace, kTextureReplace); });
    // The two words differ, so colour and alpha need expressions of their own. The colour word is
    // 0x02010200 with a scale of 2, the alpha word 0x0105040E with a scale of 1.
    add("separate colour and alpha, scale 2",
        [&](FixedFunctionInput& in) { stage(in, 2, 0, true, Combine(2, 1, 0, 0, 0, 2), Combine(4, 1, 1, 2, 3)); });
    add("dot3 and add signed",
        [&](FixedFunctionInput& in)
        {
            // Two stages in one key, so the second is generated with another stage before it.
            stage(in, 2, 0, true, Combine(6, 1, 0, 3, 0), Combine(3, 1, 1, 3, 1));
            stage(in, 2, 0, true, Combine(7, 0, 0, 1, 0), Combine(7, 0, 0, 1, 0));
        });
    add("lerp, multiply-add, multiply-subtract",
        [&](FixedFunctionInput& in)
        {
            // Combine packs just two operands, so these words are written out. Each has bit 15
            // set, which the operation numbers passed to Combine in this list never reach; the
            // first one works out to 0x01018103.
            stage(in, 2, 0, true, 0x01018003u | (1u << 8), 0x0101A000u);
            stage(in, 2, 0, true, 0x0101E001u, 0x0101E001u);
        });
    add("eight stages, lights and fog",
        [&](FixedFunctionInput& in)
        {
            // Even stages use generation mode 0 and odd ones mode 3. Together with four lights,
            // fog and an alpha test in the same key, everything the stages pass between the
            // shaders has to fit the context's limits at once.
            for (int i = 0; i < 8; ++i)
                stage(in, 2, i % 2 == 0 ? 0 : 3, true, kTextureTimesVertexColor, kTextureReplace);
            in.lighting = true;
            in.lightCount = 4;
            in.fogMode = 1;
            in.alphaFunc = kFuncGreater;
        });
    return cases;
}

TEST_P(GLESScenes, EveryFixedFunctionKeyClassCompilesAndLinks)
{
    const GLFunctions& gl = checked;
    const int glslVersion = GetParam() >= 3 ? 300 : 200;
    // Shared by all programs in the loop and declared outside it, so it outlives each of them.
    GLESProgramState state;
    for (const KeyCase& c : KeyClasses())
    {
        FixedFunctionStateGLES key;
        // Each case runs the whole chain: the input is packed into a key, the key yields a vertex
        // and a fragment text, and both are compiled and then linked. The device's own program
        // cache is not involved.
        BuildFixedFunctionStateGLES(c.input, key);
        const GLuint vertex = gl.glCreateShader(GL_VERTEX_SHADER);
        const GLuint fragment = gl.glCreateShader(GL_FRAGMENT_SHADER);
        EXPECT_TRUE(CompileGlslShader(gl, vertex, 0, GenerateFixedFunctionVertexShader(key, glslVersion))) << c.name;
        EXPECT_TRUE(CompileGlslShader(gl, fragment, 1, GenerateFixedFunctionFragmentShader(key, glslVersion)))
            << c.name;
        FixedFunctionProgramGLES program(gl, state, vertex, fragment);
        EXPECT_NE(0u, program.GetProgram()) << c.name << ": link failed";
        // GL keeps a deleted shader alive while it is attached to a program, so the handles can be
        // given up before the program object goes at the end of the iteration.
        gl.glDeleteShader(vertex);
        gl.glDeleteShader(fragment);
    }
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

// The prefixes ES2 and ES3 become part of the test names, so a filter can select one version for a
// process. The values 2 and 3 are what GetParam returns.
INSTANTIATE_TEST_SUITE_P(ES2, GLESScenes, ::testing::Values(2));
INSTANTIATE_TEST_SUITE_P(ES3, GLESScenes, ::testing::Values(3));
} // namespace
