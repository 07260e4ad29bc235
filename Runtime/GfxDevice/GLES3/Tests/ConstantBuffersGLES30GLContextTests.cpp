/*
 * Compiles one program whose vertex stage reads its matrix from one uniform block and whose
 * fragment stage adds two colours from another, then draws with it four times. The fixture
 * supplies the context, the quad and the pixel reads; the class here asks for API version 3 and
 * makes the ES 3.0 device, whose block buffers the test inspects. Draws are judged by the pixels
 * they leave or by how far the device's upload counter moved. The draws depend on their order,
 * because each expected count is relative to what the draws before left in the buffers.
 */
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GLES2/Tests/GLES2DeviceFixture.h"
#include "Runtime/GfxDevice/GLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GpuProgramParams.h"

#include <cstring>

// Uniform blocks of ES 3 programs on a real ES 3 context: built-in matrices
// and material values reach the shader through block buffers, and a buffer
// is uploaded again only when a value in it changed.
namespace
{
using namespace GLES2Test;

// The std140 layout fixes the sizes checked below: a mat4 takes 64 bytes, and two vec4 take 16
// each, 32 in all. Adding the two colours makes a wrong value in either one show in the pixel.
const char* const kBlockProgram = "!!GLES3#ifdef VERTEX\n"
                                  "in vec4 _glesVertex;\n"
                                  "layout(std140) uniform PerDraw { highp mat4 glstate_matrix_mvp; };\n"
                                  "void main() {\n"
                                  "    gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                                  "}\n"
                                  "#endif\n"
                                  "#ifdef FRAGMENT\n"
                                  "layout(std140) uniform Tints { lowp vec4 _Tint; lowp vec4 _Second; };\n"
                                  "out mediump vec4 _glesFragData;\n"
                                  "void main() {\n"
                                  "    _glesFragData = _Tint + _Second;\n"
                                  "}\n"
                                  "#endif\n";

class GLES3ConstantBuffers : public DeviceFixture
{
protected:
    int APIVersion() const override { return 3; }
    std::unique_ptr<GfxDeviceGLES20> MakeDevice(const GLFunctions& gl) override
    {
        return std::make_unique<GfxDeviceGLES30>(gl);
    }
    const ConstantBuffersGLES& Blocks() const
    {
        // The downcast holds because MakeDevice above makes the fixture's device.
        return static_cast<const GfxDeviceGLES30&>(*device).GetConstantBuffers();
    }
};

TEST_F(GLES3ConstantBuffers, BlockMembersAndBuiltInMatricesReachTheShader)
{
    CreateGpuProgramOutput output;
    std::unique_ptr<GpuProgram> program(device->CreateGpuProgram(kBlockProgram, output));
    ASSERT_NE(nullptr, program);
    ASSERT_TRUE(program->IsSupported());
    std::unique_ptr<GpuProgramParamTable> params = output.TakeParams();
    ASSERT_NE(nullptr, params);
    params->MakeReady();
    EXPECT_TRUE(params->GetValueParams().empty()) << "every value lives in a block";
    const std::vector<GpuProgramParamTable::ConstantBuffer>& blocks = params->GetConstantBuffers();
    ASSERT_EQ(2u, blocks.size());
    const ShaderPropertyID tintsName = FastPropertyName("Tints").index;
    // The order of the blocks in the table is not assumed. With two blocks the other one is 1 -
    // tints, which the matrix checks below rely on.
    const size_t tints = blocks[0].name == tintsName ? 0 : 1;
    ASSERT_EQ(tintsName, blocks[tints].name);
    EXPECT_EQ(32, blocks[tints].size);
    ASSERT_EQ(2u, blocks[tints].values.size());
    EXPECT_EQ(64, blocks[1 - tints].size);
    const BuiltinShaderParamIndices::MatrixParamData& mvp = params->GetBuiltinParams().mat[kShaderInstanceMatMVP];
    EXPECT_EQ(int(1 - tints), mvp.cbID) << "the matrix is read from the other block";
    EXPECT_EQ(0, mvp.gpuIndex) << "at its byte offset there";
    EXPECT_EQ(2u, Blocks().GetBufferCount()) << "the program registered both blocks with the device";

    // Packed values: the block members in table order, 16 bytes each.
    auto packed = [&](const float(&tint)[4], const float(&second)[4])
    {
        std::vector<float> values;
        for (const GpuProgramParamTable::ConstantBuffer& block : blocks)
            for (const GpuProgramParamTable::ValueParameter& value : block.values)
            {
                // Values are matched by name because the order of the members in the table is not
                // assumed either; whatever is not _Tint is given the second colour.
                const float* v = value.name == FastPropertyName("_Tint").index ? tint : second;
                values.insert(values.end(), v, v + 4);
            }
        return values;
    };
    auto draw = [&](const std::vector<float>& values)
    {
        // One program object carries both stages and sits in slot 1, with its table and its packed
        // values in the same slot of the parallel arrays. The device gets a bare pointer into the
        // vector, which outlives the draw made here.
        GpuProgram* programs[kShaderTypeCount] = {nullptr, program.get()};
        const GpuProgramParamTable* tables[kShaderTypeCount] = {nullptr, params.get()};
        const uint8_t* buffers[kShaderTypeCount] = {nullptr, reinterpret_cast<const uint8_t*>(values.data())};
        device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        device->SetShadersThreadable(programs, tables, buffers);
        DrawQuad(-1, -1, 0, 1, 0.5f, ColorRGBAf(1, 1, 1, 1));
    };

    // The world matrix moves the quad right by half the screen.
    Matrix4x4f world;
    // The quad spans x from -1 to 0 in clip space, so a shift of 1 puts it on 0 to 1. Column 4
    // then shows the clear colour and column 28 the quad, which fails if the matrix block never
    // arrives.
    world.SetTranslate(Vector3f(1.0f, 0, 0));
    device->SetWorldMatrix(world);
    const float tint[4] = {0.25f, 0.5f, 0.0f, 1.0f};
    const float second[4] = {0.0f, 0.25f, 0.5f, 0.0f};
    draw(packed(tint, second));
    EXPECT_PIXEL_NEAR((Pixel{0, 0, 0, 255}), ReadPixel(4, 16));
    // The sum is (0.25, 0.75, 0.5, 1), which in bytes is 64, 191, 128 and 255.
    EXPECT_PIXEL_NEAR((Pixel{64, 191, 128, 255}), ReadPixel(28, 16));

    // The baseline is taken after the first draw, which had to fill both buffers.
    const uint64_t uploads = Blocks().GetUploadCount();
    draw(packed(tint, second));
    EXPECT_EQ(uploads, Blocks().GetUploadCount()) << "nothing changed, nothing uploaded";
    const float other[4] = {0.5f, 0.0f, 0.0f, 0.0f};
    draw(packed(tint, other));
    EXPECT_EQ(uploads + 1, Blocks().GetUploadCount()) << "only the block that changed";
    EXPECT_PIXEL_NEAR((Pixel{191, 128, 0, 255}), ReadPixel(28, 16));

    // With the shift gone the quad is back on the left half. The tints stay as they were, so one
    // upload more means the matrix block alone was sent.
    device->SetWorldMatrix(Matrix4x4f());
    draw(packed(tint, other));
    EXPECT_EQ(uploads + 2, Blocks().GetUploadCount()) << "the matrix block changed";
    EXPECT_PIXEL_NEAR((Pixel{191, 128, 0, 255}), ReadPixel(4, 16));
    EXPECT_PIXEL_NEAR((Pixel{0, 0, 0, 255}), ReadPixel(28, 16));
    EXPECT_TRUE(Errors().empty()) << FirstError();
    // The program and its table are locals that end with this test while the fixture's device
    // lives on, so the device must let go of them first.
    GpuProgram* none[kShaderTypeCount] = {};
    const GpuProgramParamTable* noTables[kShaderTypeCount] = {};
    const uint8_t* noBuffers[kShaderTypeCount] = {};
    device->SetShadersThreadable(none, noTables, noBuffers);
}
} // namespace
