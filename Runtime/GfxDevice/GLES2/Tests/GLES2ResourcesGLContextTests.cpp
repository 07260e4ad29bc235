/*
 * Tests the ES 2.0 device by drawing quads, reading pixels back and comparing them with colours
 * worked out by hand or by a software decoder. The fixture adds helpers to bind a texture, a
 * property block or a program, and the tests draw through them or through vertex buffers. Where
 * the number of GL calls matters, an entry of the checked function table is swapped for a wrapper
 * that counts and forwards. Hooks and pointers that outlive a test are process-wide, so the tests
 * that set them put them back at their end.
 */
#include "Runtime/GfxDevice/GLES2/Tests/GLES2DeviceFixture.h"

#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/GfxDevice/GLES/GPUProgramBinaryCacheGLES.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GLES2/TextureUploadGLES2.h"
#include "Runtime/GfxDevice/GLES2/VertexBufferGLES2.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Runtime/Graphics/Image/Image.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"
#include "Runtime/Shaders/Runtime/TextureCombinerStage.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Render textures, texture upload and binding, vertex buffers, the program
// binary cache and a forced resource reload, on a real ES 2.0 context.
namespace
{
using namespace GLES2Test;

constexpr uint32_t kTextureReplace = 0x01010000u;

// Both GLSL stages sit in one text, told apart by the VERTEX and FRAGMENT defines. The fragment
// stage writes _Tint unchanged, so a pixel shows the uniform's value directly: 0.75 reads back as
// 191.
const char* const kTintProgram = "!!GLES#ifdef VERTEX\n"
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

// Draws land in a 32 pixel wide target, so clip-space x maps to pixel (x + 1) * 16: a quad from -1
// to 0 covers pixels 0 to 15 and one from 0.5 to 1 covers 24 to 31. The probe positions in the
// tests follow from this.
class GLES2Resources : public DeviceFixture
{
protected:
    // The combiners were created by the device and are deleted through it, so this has to come
    // before the base TearDown, which destroys the device.
    void TearDown() override
    {
        if (combiners != nullptr)
            device->DeleteTextureCombiners(combiners);
        DeviceFixture::TearDown();
    }

    void BindTexture(TextureID texture, int dimension = kTexDim2D, ShaderPropertyID name = -1)
    {
        // The combiners are created by the first call of a test and used again by later ones,
        // where only the binding record differs.
        if (combiners == nullptr)
        {
            stage.colorCombiner = kTextureReplace;
            stage.alphaCombiner = kTextureReplace;
            combiners = device->CreateTextureCombiners(1, &stage, nullptr);
        }
        TextureBindingRecord binding;
        binding.textureID = texture;
        binding.nameID = name;
        binding.flags = TextureBindingRecord::PackFlags(dimension, 0, true);
        Vector4f color(0, 0, 0, 0);
        device->SetTextureCombinersThreadable(combiners, &binding, &color);
    }

    // A property block holding one texture under the name.
    void SetBlockTexture(ShaderPropertyID name, TextureID texture)
    {
        GfxPropertyRecord record;
        record.nameID = name;
        record.kind = kGfxPropertyTexture;
        record.columnCount = record.rowCount = 1;
        record.textureDimension = kTexDim2D;
        // Property values travel as floats, so the texture id is copied bit for bit instead of
        // being converted: id 3 is stored as the bits 0x00000003, not as 3.0f. The view points at
        // locals and is good only during this call.
        float bits = 0.0f;
        const uint32_t id = uint32_t(texture);
        std::memcpy(&bits, &id, sizeof(bits));
        GfxPropertyBlockView view;
        view.records = &record;
        view.recordCount = 1;
        view.values = &bits;
        view.valueCount = 1;
        device->SetShaderProperties(view);
    }

    // Sets combiners of zero stages, so the next fixed-function draw shows its vertex colour
    // alone. The temporary object is deleted at once, and the fixture's own combiners stay for the
    // next BindTexture.
    void UnbindTexture()
    {
        TextureBindingRecord binding;
        Vector4f color(0, 0, 0, 0);
        TextureCombiners* none = device->CreateTextureCombiners(0, &stage, nullptr);
        device->SetTextureCombinersThreadable(none, &binding, &color);
        device->DeleteTextureCombiners(none);
    }

    // The single program goes into slot 1 of arrays indexed by shader type, and the other slots
    // are null. Calling it with three nulls goes back to fixed-function drawing, which callers do
    // before a program they own is destroyed.
    void UseProgram(GpuProgram* program, const GpuProgramParamTable* params, const float* values)
    {
        GpuProgram* programs[kShaderTypeCount] = {nullptr, program};
        const GpuProgramParamTable* tables[kShaderTypeCount] = {nullptr, params};
        const uint8_t* buffers[kShaderTypeCount] = {nullptr, reinterpret_cast<const uint8_t*>(values)};
        device->SetShadersThreadable(programs, tables, buffers);
    }

    Tintforge::TextureCombinerStage stage;
    TextureCombiners* combiners = nullptr;
};

// Paints a 16x16 texture green with a red left half, then draws that texture over the whole back
// buffer. Pixel 4 lies in the left half and pixel 28 in the right, so a lost, mirrored or stale
// target shows up as a wrong colour.
TEST_F(GLES2Resources, RenderTextureRoundTrip)
{
    const TextureID target = device->CreateTextureID();
    RenderSurfaceHandle color = device->CreateRenderColorSurface(target, 16, 16, 1, 24, kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceHandle depth = device->CreateRenderDepthSurface(0, 16, 16, 1, kTexDim2D, kDepthFormat24, 0);
    ASSERT_NE(nullptr, color);
    ASSERT_NE(nullptr, depth);

    device->SetRenderTargets(1, &color, depth, 0, 0);
    device->SetViewport(RectInt{0, 0, 16, 16});
    device->Clear(kGfxClearAll, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    DrawQuad(-1, -1, 0, 1, 0, ColorRGBAf(1, 0, 0, 1));

    RenderSurfaceHandle back = device->GetBackBufferColorSurface();
    device->SetRenderTargets(1, &back, device->GetBackBufferDepthSurface(), 0, 0);
    // The viewport used for the texture covers only 16x16 of the 32x32 back buffer, so it has to
    // be widened before the full-size quad is drawn.
    device->SetViewport(RectInt{0, 0, kWidth, kHeight});
    device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    device->SetTextureParams(target, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false);
    BindTexture(target);
    DrawQuad(-1, -1, 1, 1, 0, ColorRGBAf(1, 1, 1, 1));
    EXPECT_PIXEL_NEAR((Pixel{255, 0, 0, 255}), ReadPixel(4, 16));
    EXPECT_PIXEL_NEAR((Pixel{0, 255, 0, 255}), ReadPixel(28, 16));
    // One change goes to the texture and one comes back.
    EXPECT_EQ(2, device->GetRunningStats().renderTargetChanges);

    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
    // DestroyRenderSurface also clears the caller's handle.
    EXPECT_EQ(nullptr, color);
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

// The target setup holds plain pointers to its surfaces, so a destroyed surface that stayed active
// would be left dangling. The device has to put the back buffer in its place, and the blue clear
// proves that drawing really goes there afterwards.
TEST_F(GLES2Resources, DestroyingTheBoundTargetFallsBackToTheBackBuffer)
{
    RenderSurfaceHandle color =
        device->CreateRenderColorSurface(device->CreateTextureID(), 8, 8, 1, 0, kTexDim2D, kRTFormatARGB32, 0);
    device->SetRenderTargets(1, &color, nullptr, 0, 0);
    device->Clear(kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    device->DestroyRenderSurface(color);
    EXPECT_EQ(device->GetBackBufferColorSurface(), device->GetActiveRenderColorSurface(0));
    device->SetViewport(RectInt{0, 0, kWidth, kHeight});
    device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    EXPECT_PIXEL_NEAR((Pixel{0, 0, 255, 255}), ReadPixel(16, 16));
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

// The state of a linear congruential generator with a fixed start, so a run draws the same bytes
// each time. The multiplication wraps modulo 2^32, and the top byte is taken because the low bits
// of such a generator repeat after short periods.
uint32_t gSeed = 12345;
uint8_t NextByte()
{
    gSeed = gSeed * 1664525u + 1013904223u;
    return uint8_t(gSeed >> 24);
}

// The RGBA a texel of an uncompressed image format reads as.
void ExpectedTexels(int format, const std::vector<uint8_t>& source, int size, std::vector<uint8_t>& rgba)
{
    rgba.assign(size_t(size) * size * 4, 0);
    if (format == kTexFormatAlpha8)
    {
        // Colour stays at the zero written by assign; only the alpha byte of each texel comes from
        // the source.
        for (int i = 0; i < size * size; ++i)
            rgba[size_t(i) * 4 + 3] = source[size_t(i)];
        return;
    }
    // GL widens 5, 6 and 4 bit channels exactly (x * 255 / max, rounded).
    auto widen = [](int value, int bits) { return uint8_t((value * 255 + ((1 << bits) - 1) / 2) / ((1 << bits) - 1)); };
    if (format == kTexFormatRGB565 || format == kTexFormatRGBA4444)
    {
        for (int i = 0; i < size * size; ++i)
        {
            // The two bytes form a little-endian 16-bit value: 0x00, 0xF8 give 0xF800, whose red
            // field is 31 and widens to 255. A red field of 16 widens to (16 * 255 + 15) / 31 =
            // 132.
            const int v = source[size_t(i) * 2] | source[size_t(i) * 2 + 1] << 8;
            uint8_t* out = &rgba[size_t(i) * 4];
            if (format == kTexFormatRGB565)
            {
                out[0] = widen(v >> 11 & 31, 5);
                out[1] = widen(v >> 5 & 63, 6);
                out[2] = widen(v & 31, 5);
                out[3] = 255;
            }
            else
            {
                // The channels run from the top nibble down, red first and alpha last.
                out[0] = widen(v >> 12 & 15, 4);
                out[1] = widen(v >> 8 & 15, 4);
                out[2] = widen(v >> 4 & 15, 4);
                out[3] = widen(v & 15, 4);
            }
        }
        return;
    }
    // The remaining formats are converted by the image code's own blit. The constructor takes a
    // mutable pointer, hence the cast, though the source is only read here.
    ImageReference from(size, size, TextureFormatRowBytes(size, format), format, const_cast<uint8_t*>(source.data()));
    ImageReference to(size, size, size * 4, kTexFormatRGBA32, rgba.data());
    to.BlitImage(from);
}

// Uploads random bytes in each listed format, draws the texture over the whole target and compares
// each texel with what the software path gives. Uncompressed formats go through ExpectedTexels and
// compressed ones through the block decoder.
TEST_F(GLES2Resources, UploadOfEveryFormatInTheTable)
{
    const int size = 8;
    const int formats[] = {kTexFormatAlpha8,     kTexFormatARGB4444,    kTexFormatRGB24,      kTexFormatRGBA32,
                           kTexFormatARGB32,     kTexFormatRGB565,      kTexFormatBGR24,      kTexFormatRGBA4444,
                           kTexFormatBGRA32,     kTexFormatDXT1,        kTexFormatDXT3,       kTexFormatDXT5,
                           kTexFormatPVRTC_RGB2, kTexFormatPVRTC_RGBA2, kTexFormatPVRTC_RGB4, kTexFormatPVRTC_RGBA4,
                           kTexFormatETC_RGB4,   kTexFormatATC_RGB4};
    for (int format : formats)
    {
        const bool compressed = IsCompressedTextureFormat(format);
        std::vector<uint8_t> source(size_t(ComputeTextureImageSize(size, size, format)) + 16);
        for (uint8_t& b : source)
            b = NextByte();
        std::vector<uint8_t> expected;
        if (!compressed)
        {
            ExpectedTexels(format, source, size, expected);
        }
        else
        {
            // The zero fill matters when decoding fails: with alpha then raised to 255 it becomes
            // the opaque black such a format is expected to show.
            expected.assign(size_t(size) * size * 4, 0);
            const bool decoded =
                DecompressTextureBlocks(format, size, size, source.data(), size, size, expected.data());
            // Undecodable formats upload opaque black; DXT1 is uploaded as an RGB format.
            if (!decoded || format == kTexFormatDXT1)
                for (size_t i = 3; i < expected.size(); i += 4)
                    expected[i] = 255;
        }

        const TextureID texture = device->CreateTextureID();
        device->SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false);
        device->UploadTexture2D(texture, kTexDim2D, source.data(), int(source.size()), size, size,
                                TextureFormat(format), 1, 0, 0, 0, 0);
        // Half-grey differs from the opaque black expected of undecodable formats, so a draw that
        // never happened cannot pass for a correct one.
        device->Clear(kGfxClearAll, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), 1.0f, 0);
        BindTexture(texture);
        DrawQuad(-1, -1, 1, 1, 0, ColorRGBAf(1, 1, 1, 1));
        int wrong = 0;
        std::string first;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const uint8_t* e = &expected[size_t(y * size + x) * 4];
                const Pixel want{e[0], e[1], e[2], e[3]};
                // The 8 texels spread over 32 pixels, so each covers a 4x4 block and the probe
                // sits at offset 2 inside it, away from the block's edges: texel 7 is read at
                // pixel 30.
                const Pixel got = ReadPixel(x * 4 + 2, y * 4 + 2);
                if (!Near(want, got))
                {
                    // Only the first mismatch is described; the rest are counted, so a broken
                    // format gives one readable message instead of up to 64.
                    if (wrong++ == 0)
                        first = "texel " + std::to_string(x) + "," + std::to_string(y) + " expected " + Describe(want) +
                                " got " + Describe(got);
                }
            }
        EXPECT_EQ(0, wrong) << "format " << format << ": " << first;
        device->DeleteTexture(texture);
    }
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

TEST_F(GLES2Resources, UploadChoosesFormatsAndSizes)
{
    // Both flags are outputs that each call may rewrite, so they are checked right after the call
    // they belong to.
    bool compressed = false;
    bool decompress = false;
    EXPECT_EQ(int(kTexFormatRGBA32), ChooseUploadFormatGLES2(kTexFormatARGB32, compressed, decompress));
    EXPECT_EQ(int(kTexFormatRGBA32), ChooseUploadFormatGLES2(kTexFormatARGB4444, compressed, decompress))
        << "id 2 is not supported on this device";
    EXPECT_EQ(int(kTexFormatRGBA4444), ChooseUploadFormatGLES2(kTexFormatRGBA4444, compressed, decompress));
    EXPECT_EQ(int(kTexFormatRGB24), ChooseUploadFormatGLES2(kTexFormatBGR24, compressed, decompress));
    EXPECT_EQ(int(kTexFormatRGBA32), ChooseUploadFormatGLES2(kTexFormatPVRTC_RGB4, compressed, decompress));
    EXPECT_TRUE(decompress);
    EXPECT_FALSE(compressed);
    EXPECT_EQ(int(kTexFormatDXT5), ChooseUploadFormatGLES2(kTexFormatDXT5, compressed, decompress));
    EXPECT_TRUE(compressed) << "Mesa takes DXT as it is";
    GLenum internal = 0;
    int bytes = 0;
    CompressedUploadInfoGLES2(kTexFormatPVRTC_RGB2, false, 8, 4, internal, bytes);
    // PVRTC at 2 bits per pixel has a smallest image of 16x8, so 8x4 is charged as 16 * 8 * 2 / 8
    // = 32 bytes and not as 8.
    EXPECT_EQ(32, bytes);
    CompressedUploadInfoGLES2(kTexFormatDXT1, false, 5, 5, internal, bytes);
    // DXT1 stores 4x4 blocks of 8 bytes. A 5x5 image needs 2x2 blocks because partial blocks count
    // whole, which makes 32 bytes.
    EXPECT_EQ(32, bytes);
}

TEST_F(GLES2Resources, MipLevelsAboveTheMaximumSizeAreDropped)
{
    // The upload takes its limit from the caps, so lowering the value here makes the 8x8 level too
    // large whatever the driver could hold.
    GetGraphicsCaps().maxTextureSize = 4;
    const TextureID texture = device->CreateTextureID();
    // 8x8 red, 4x4 green, 2x2 blue, 1x1 white: level 0 is too large.
    std::vector<uint8_t> data;
    // Each level has its own colour, so the pixel tells which one was sampled. The levels take
    // 256, 64, 16 and 4 bytes, one after another. The second upload below claims 266 bytes, which
    // is level 0 and only 10 of the 64 bytes of level 1.
    const uint8_t colors[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    for (int level = 0, s = 8; level < 4; ++level, s /= 2)
        for (int i = 0; i < s * s; ++i)
            data.insert(data.end(), colors[level], colors[level] + 4);
    device->SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false);
    device->UploadTexture2D(texture, kTexDim2D, data.data(), int(data.size()), 8, 8, kTexFormatRGBA32, 4, 0, 0, 0, 0);
    BindTexture(texture);
    DrawQuad(-1, -1, 1, 1, 0, ColorRGBAf(1, 1, 1, 1));
    EXPECT_PIXEL_NEAR((Pixel{0, 255, 0, 255}), ReadPixel(16, 16)) << "the 4x4 level became level 0";
    // Data shorter than the levels it claims is never read past its end.
    device->UploadTexture2D(texture, kTexDim2D, data.data(), 8 * 8 * 4 + 10, 8, 8, kTexFormatRGBA32, 4, 0, 0, 0, 0);
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

TEST_F(GLES2Resources, ReadbackIsBoundsChecked)
{
    device->Clear(kGfxClearAll, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    Image image(4, 4, kTexFormatRGBA32);
    // Zeroed first, so that texels the readback must not touch can be told from the red it writes.
    std::memset(image.GetImageData(), 0, size_t(image.GetRowBytes()) * 4);
    EXPECT_TRUE(device->ReadbackImage(image, 0, 0, 2, 2, 2, 2));
    // The 2x2 block lands at columns and rows 2 to 3, so the last texel of row 3, at byte 3 * 4,
    // must be red while texel 0 of row 0 keeps its zero. In the refused calls below, 1 + 4 passes
    // the width of 4 and -1 lies before the first column.
    EXPECT_EQ(255, image.GetRowPtr(3)[3 * 4]);
    EXPECT_EQ(0, image.GetRowPtr(0)[0]) << "outside the destination rectangle";
    EXPECT_FALSE(device->ReadbackImage(image, 0, 0, 4, 4, 1, 0)) << "would write past the image";
    EXPECT_FALSE(device->ReadbackImage(image, 0, 0, 2, 2, -1, 0));
}

// A static quad mesh (position and colour) drawn as quads from its own index copy.
VBO* MakeQuadMesh(GfxDevice& device, float x0, float x1, ColorRGBA32 color)
{
    struct Vertex
    {
        float position[3];
        ColorRGBA32 color;
    };
    // The corners go round the quad, so the indices 0, 1, 2, 3 name one quad. The array is a
    // local, and the mesh is drawn long after this function has returned.
    const Vertex vertices[4] = {{{x0, -1, 0}, color}, {{x1, -1, 0}, color}, {{x1, 1, 0}, color}, {{x0, 1, 0}, color}};
    VertexDataView view = {};
    view.data = reinterpret_cast<const uint8_t*>(vertices);
    view.vertexCount = 4;
    // Position and colour are interleaved in stream 0, so the stride is the size of the whole
    // Vertex.
    view.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    view.streams[0].stride = sizeof(Vertex);
    VBO* vbo = device.CreateVBO();
    vbo->UpdateVertexData(view);
    std::vector<uint16_t> indices = {0, 1, 2, 3};
    vbo->UpdateIndexData(IndexBufferView{indices.data(), 4});
    // The mesh frees its indices; the buffer keeps its own copy.
    std::fill(indices.begin(), indices.end(), uint16_t(0xDEAD));
    indices.clear();
    indices.shrink_to_fit();
    // The caller owns the mesh and gives it back with DeleteVBO.
    return vbo;
}

VertexChannelBindings PositionColorBindings()
{
    VertexChannelBindings bindings;
    bindings.Bind(kShaderChannelVertex, 1);
    bindings.Bind(kShaderChannelColor, 2);
    return bindings;
}

TEST_F(GLES2Resources, StaticAndDynamicVertexBuffersDraw)
{
    VBO* mesh = MakeQuadMesh(*device, -1, 0, ColorRGBA32(255, 0, 0, 255));
    device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    mesh->DrawVBO(PositionColorBindings(), 0, 4, kPrimitiveQuads, 0, 4);

    DynamicVBO& dynamic = device->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    // A chunk follows a fixed order: GetChunk hands out memory to write, ReleaseChunk states how
    // many vertices and indices were written, and DrawChunk draws them. This chunk has no indices,
    // so that pointer is not used.
    ASSERT_TRUE(dynamic.GetChunk(mask, 4, 0, kDrawQuads, &vertices, &indices));
    struct Vertex
    {
        float position[3];
        ColorRGBA32 color;
    };
    const ColorRGBA32 green(0, 255, 0, 255);
    const Vertex quad[4] = {{{0, -1, 0}, green}, {{1, -1, 0}, green}, {{1, 1, 0}, green}, {{0, 1, 0}, green}};
    std::memcpy(vertices, quad, sizeof(quad));
    dynamic.ReleaseChunk(4, 0);
    dynamic.DrawChunk(PositionColorBindings());

    EXPECT_PIXEL_NEAR((Pixel{255, 0, 0, 255}), ReadPixel(4, 16));
    EXPECT_PIXEL_NEAR((Pixel{0, 255, 0, 255}), ReadPixel(28, 16));
    EXPECT_EQ(2, device->GetRunningStats().drawCalls);
    // Two quads, each drawn as two triangles.
    EXPECT_EQ(4, device->GetRunningStats().triangles);
    device->DeleteVBO(mesh);
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

// Index uploads to GL_ELEMENT_ARRAY_BUFFER, counted around the checked functions.
PFNGLBUFFERDATAPROC gInnerBufferData = nullptr;
int gIndexUploads = 0;
// A null data pointer only reserves storage, so it is not counted as an upload. Each call is
// forwarded through gInnerBufferData, which must be set before this function goes into the table.
void CountingBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    if (target == GL_ELEMENT_ARRAY_BUFFER && data != nullptr)
        ++gIndexUploads;
    gInnerBufferData(target, size, data, usage);
}

// Indexed chunks whose indices repeat are drawn from a kept buffer: each
// frame must still draw its own indices (same count, other contents) and its
// own vertices, and a list is uploaded again only when it comes back after
// it was replaced.
TEST_F(GLES2Resources, RepeatedChunkIndicesDrawTheirOwnFrame)
{
    // The device was built on this table and calls through it, so an entry replaced now takes
    // effect for its later calls. The old entry is saved first because the wrapper forwards to it.
    gInnerBufferData = checked.glBufferData;
    checked.glBufferData = &CountingBufferData;
    gIndexUploads = 0;
    struct Vertex
    {
        float position[3];
        ColorRGBA32 color;
    };
    const ColorRGBA32 red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255);
    const Pixel black{0, 0, 0, 255};
    // Two quads, left and right; a list names both, or the left one twice.
    const uint16_t both[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    // Has the same length as the list above but other contents, so a kept buffer chosen by count
    // alone would draw the right quad here too and fail the black pixel check.
    const uint16_t leftTwice[12] = {0, 1, 2, 0, 2, 3, 0, 1, 2, 0, 2, 3};
    const uint16_t rightOnly[6] = {4, 5, 6, 4, 6, 7};
    // uploads is a running total over the frames, not a count per frame. It stays at 1 through
    // frame 5 because leftTwice and rightOnly are each new when first drawn, and reaches 2 in
    // frame 6, when leftTwice comes back.
    struct Frame
    {
        const uint16_t* indices;
        uint32_t count;
        ColorRGBA32 left, right;
        Pixel leftPixel, rightPixel;
        int uploads;
    };
    const Frame frames[] = {
        {both, 12, red, green, {255, 0, 0, 255}, {0, 255, 0, 255}, 0},   // seen once: staged
        {both, 12, red, green, {255, 0, 0, 255}, {0, 255, 0, 255}, 1},   // repeated: uploaded
        {both, 12, blue, red, {0, 0, 255, 255}, {255, 0, 0, 255}, 1},    // kept, new vertices
        {leftTwice, 12, green, blue, {0, 255, 0, 255}, black, 1},        // same count, other list
        {rightOnly, 6, red, blue, black, {0, 0, 255, 255}, 1},           // another count
        {both, 12, green, green, {0, 255, 0, 255}, {0, 255, 0, 255}, 1}, // still kept
        {leftTwice, 12, red, red, {255, 0, 0, 255}, black, 2},           // repeated: uploaded
        {both, 12, blue, blue, {0, 0, 255, 255}, {0, 0, 255, 255}, 2},   // both stay kept
        {leftTwice, 12, blue, blue, {0, 0, 255, 255}, black, 2},
    };
    DynamicVBO& dynamic = device->GetDynamicVBO();
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    for (size_t f = 0; f < std::size(frames); ++f)
    {
        const Frame& frame = frames[f];
        device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        void* vertices = nullptr;
        void* indices = nullptr;
        // Room for 12 indices is reserved in each frame; a frame with 6 writes fewer and gives its
        // real count to ReleaseChunk.
        ASSERT_TRUE(dynamic.GetChunk(mask, 8, 12, kDrawIndexedTriangles, &vertices, &indices));
        // Vertices 0 to 3 are the left quad and 4 to 7 the right one, which is what the index
        // lists rely on. The colours change between frames, so stale vertices would be seen even
        // where the indices repeat.
        const Vertex quads[8] = {{{-1, -1, 0}, frame.left}, {{0, -1, 0}, frame.left},  {{0, 1, 0}, frame.left},
                                 {{-1, 1, 0}, frame.left},  {{0, -1, 0}, frame.right}, {{1, -1, 0}, frame.right},
                                 {{1, 1, 0}, frame.right},  {{0, 1, 0}, frame.right}};
        std::memcpy(vertices, quads, sizeof(quads));
        std::memcpy(indices, frame.indices, frame.count * sizeof(uint16_t));
        dynamic.ReleaseChunk(8, frame.count);
        dynamic.DrawChunk(PositionColorBindings());
        EXPECT_PIXEL_NEAR(frame.leftPixel, ReadPixel(8, 16)) << "frame " << f;
        EXPECT_PIXEL_NEAR(frame.rightPixel, ReadPixel(24, 16)) << "frame " << f;
        EXPECT_EQ(frame.uploads, gIndexUploads) << "frame " << f;
    }
    // The fixture goes on using the table in TearDown, so the original entry is put back.
    checked.glBufferData = gInnerBufferData;
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

// The ES 2.0 device's meshes, chunks, immediate batches and clears skip the
// back buffer only.
TEST_F(GLES2Resources, DiscardedDrawingSparesRenderTexturesOnly)
{
    VBO* mesh = MakeQuadMesh(*device, -1, 0, ColorRGBA32(255, 0, 0, 255));
    // The helper runs this scene three times: into the back buffer with drawing discarded, into a
    // render texture, and into the back buffer once drawing is on again. Mesh, chunk and immediate
    // quad fill pixels 0 to 15, 16 to 23 and 24 to 31, so each probe watches one way of drawing.
    // The 3 counts those draws; the clear is not one of them.
    CheckDiscardedBackBufferDrawing(
        [&]
        {
            device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
            mesh->DrawVBO(PositionColorBindings(), 0, 4, kPrimitiveQuads, 0, 4);
            DynamicVBO& dynamic = device->GetDynamicVBO();
            void* vertices = nullptr;
            void* indices = nullptr;
            ASSERT_TRUE(dynamic.GetChunk((1u << kShaderChannelVertex) | (1u << kShaderChannelColor), 4, 0, kDrawQuads,
                                         &vertices, &indices));
            struct Vertex
            {
                float position[3];
                ColorRGBA32 color;
            };
            const ColorRGBA32 green(0, 255, 0, 255);
            const Vertex quad[4] = {
                {{0, -1, 0}, green}, {{0.5f, -1, 0}, green}, {{0.5f, 1, 0}, green}, {{0, 1, 0}, green}};
            std::memcpy(vertices, quad, sizeof(quad));
            dynamic.ReleaseChunk(4, 0);
            dynamic.DrawChunk(PositionColorBindings());
            DrawQuad(0.5f, -1, 1, 1, 0, ColorRGBAf(1, 1, 1, 1));
        },
        3, {{4, Pixel{255, 0, 0, 255}}, {20, Pixel{0, 255, 0, 255}}, {28, Pixel{255, 255, 255, 255}}});
    device->DeleteVBO(mesh);
}

// A property block's texture holds its stage for one draw; the material's
// texture comes back for the next. A pass that binds the block's own texture
// there meanwhile (a GUI label after a camera canvas's text, both of one font)
// keeps it: that draw samples the texture its pass bound, not the material's.
TEST_F(GLES2Resources, APassBindingTheBlocksTextureAgainKeepsIt)
{
    // Makes a 1x1 texture of one opaque colour, so the pixel alone tells which texture a draw
    // sampled.
    auto solid = [&](uint8_t r, uint8_t g, uint8_t b)
    {
        const TextureID texture = device->CreateTextureID();
        const uint8_t texels[4] = {r, g, b, 255};
        device->SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false);
        device->UploadTexture2D(texture, kTexDim2D, texels, 4, 1, 1, kTexFormatRGBA32, 1, 0, 0, 0, 0);
        return texture;
    };
    const TextureID material = solid(255, 255, 255);
    const TextureID glyphs = solid(200, 40, 40);
    // The shared name ties the two together: BindTexture stores it in the binding and
    // SetBlockTexture in the property record, so the block's texture replaces the one bound under
    // that name.
    const ShaderPropertyID mainTex = 7;
    device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);

    BindTexture(material, kTexDim2D, mainTex);
    SetBlockTexture(mainTex, glyphs);
    DrawQuad(-1, -1, -0.5f, 1, 0, ColorRGBAf(1, 1, 1, 1));
    // No block is set for this strip, so it turns white only if the material's texture has
    // replaced the block's one from the draw before.
    BindTexture(material, kTexDim2D, mainTex);
    DrawQuad(-0.5f, -1, 0, 1, 0, ColorRGBAf(1, 1, 1, 1));
    BindTexture(material, kTexDim2D, mainTex);
    SetBlockTexture(mainTex, glyphs);
    DrawQuad(0, -1, 0.5f, 1, 0, ColorRGBAf(1, 1, 1, 1));
    // The stage already holds glyphs from the block when the pass binds the same texture. The
    // pending return to the material's texture has to be dropped here, or the last strip would
    // come out white.
    BindTexture(glyphs, kTexDim2D, mainTex);
    DrawQuad(0.5f, -1, 1, 1, 0, ColorRGBAf(1, 1, 1, 1));

    EXPECT_PIXEL_NEAR((Pixel{200, 40, 40, 255}), ReadPixel(4, 16)) << "the block's texture for its draw";
    EXPECT_PIXEL_NEAR((Pixel{255, 255, 255, 255}), ReadPixel(12, 16)) << "the material's back for the next";
    EXPECT_PIXEL_NEAR((Pixel{200, 40, 40, 255}), ReadPixel(20, 16));
    EXPECT_PIXEL_NEAR((Pixel{200, 40, 40, 255}), ReadPixel(28, 16))
        << "the pass bound the block's texture itself: the material's must not come back";
    device->DeleteTexture(material);
    device->DeleteTexture(glyphs);
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

// The texture and shader layers' reload hooks, played by the test.
struct ReloadScene
{
    TextureID texture = 0;
    std::unique_ptr<GpuProgram> program;
    std::unique_ptr<GpuProgramParamTable> params;
    int textureReloads = 0;
    int shaderReloads = 0;
};
// The reload hooks capture nothing and reach the scene through this pointer. It has to be set
// before MakeSceneProgram runs and cleared before the scene, a local of the test, goes away.
ReloadScene* gScene = nullptr;

void UploadSceneTexture(GfxDevice& device, TextureID texture)
{
    // The four texels are equal, so the result does not depend on where the quad samples.
    const uint8_t texels[16] = {40, 80, 120, 255, 40, 80, 120, 255, 40, 80, 120, 255, 40, 80, 120, 255};
    device.SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false);
    device.UploadTexture2D(texture, kTexDim2D, texels, 16, 2, 2, kTexFormatRGBA32, 1, 0, 0, 0, 0);
}

void MakeSceneProgram(GfxDevice& device)
{
    CreateGpuProgramOutput output;
    // reset destroys the program held before, once the new one exists. After a lost context the
    // old one must therefore have forgotten its GL names first.
    gScene->program.reset(device.CreateGpuProgram(kTintProgram, output));
    gScene->params = output.TakeParams();
}

// Draws a mesh, a texture and a program side by side, throws the context away, reloads and draws
// again. The hooks bring back only the texture and the program; the mesh has no hook and its
// source array is gone, so its strip returns only if the device restores vertex buffers by itself.
TEST_F(GLES2Resources, ForcedReloadRestoresTexturesProgramsAndMeshes)
{
    ReloadScene scene;
    gScene = &scene;
    scene.texture = device->CreateTextureID();
    UploadSceneTexture(*device, scene.texture);
    MakeSceneProgram(*device);
    VBO* mesh = MakeQuadMesh(*device, -1, -0.5f, ColorRGBA32(255, 255, 0, 255));
    const float tint[4] = {0.75f, 0.25f, 0.5f, 1.0f};

    // Sets the viewport, raster and blend state itself, so both runs start alike whatever state
    // the reload leaves behind.
    auto drawScene = [&]()
    {
        device->SetViewport(RectInt{0, 0, kWidth, kHeight});
        GfxRasterState noCull;
        noCull.cullMode = kCullOff;
        device->SetRasterState(device->CreateRasterState(noCull));
        GfxBlendState opaque;
        device->SetBlendState(device->CreateBlendState(opaque), 0.0f);
        device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        // The mesh has to show its vertex colour, so a texture still bound from an earlier run
        // must not take part.
        UnbindTexture();
        mesh->DrawVBO(PositionColorBindings(), 0, 4, kPrimitiveQuads, 0, 4);
        BindTexture(scene.texture);
        DrawQuad(-0.5f, -1, 0, 1, 0, ColorRGBAf(1, 1, 1, 1));
        UseProgram(scene.program.get(), scene.params.get(), tint);
        DrawQuad(0, -1, 1, 1, 0, ColorRGBAf(1, 1, 1, 1));
        UseProgram(nullptr, nullptr, nullptr);
        return ReadAll();
    };
    const std::vector<uint8_t> before = drawScene();
    EXPECT_PIXEL_NEAR((Pixel{255, 255, 0, 255}), ReadPixel(2, 16));
    EXPECT_PIXEL_NEAR((Pixel{40, 80, 120, 255}), ReadPixel(12, 16));
    // The tint times 255, rounded: 0.75 gives 191, 0.25 gives 64 and 0.5 gives 128.
    EXPECT_PIXEL_NEAR((Pixel{191, 64, 128, 255}), ReadPixel(28, 16));

    // Lose the context: every GL object is gone with it.
    GraphicsResourceReloadHooks hooks;
    hooks.reloadAllTextures = []()
    {
        ++gScene->textureReloads;
        UploadSceneTexture(GetGfxDevice(), gScene->texture);
    };
    hooks.reloadAllShaders = []()
    {
        ++gScene->shaderReloads;
        // The names belong to the lost context, and the new one may have given the same numbers to
        // other objects. Without this step, destroying the old program could delete something that
        // is alive in the new context.
        static_cast<GlslGpuProgramGLES*>(gScene->program.get())->ForgetGLObjects();
        MakeSceneProgram(GetGfxDevice());
    };
    SetGraphicsResourceReloadHooks(hooks);
    // Destroying the host takes its context along while the device lives on. The new host must be
    // open and its framebuffer adopted before ReloadResources, since recreating objects needs a
    // current context.
    host.reset();
    OpenHost();
    ASSERT_TRUE(AdoptHostMainFramebuffer(2, host->GetMainFramebuffer(), surfaces));
    device->ReloadResources();
    EXPECT_EQ(1, scene.textureReloads);
    EXPECT_EQ(1, scene.shaderReloads);

    const std::vector<uint8_t> after = drawScene();
    int different = 0;
    // Compares all 4096 bytes of the 32x32 RGBA image, with a tolerance of 2 per channel.
    for (size_t i = 0; i < before.size(); ++i)
        different += std::abs(int(before[i]) - int(after[i])) > 2 ? 1 : 0;
    EXPECT_EQ(0, different) << "pixels differ after the reload";
    device->DeleteVBO(mesh);
    // The hooks use gScene, so they are removed before the pointer is cleared.
    SetGraphicsResourceReloadHooks(GraphicsResourceReloadHooks());
    gScene = nullptr;
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

// Plays the platform's answer: the validity query reads it, and the handler passes it on and then
// clears it.
bool gPlatformContextLost = false;

// The platform says the context was lost: the device reports an invalid
// state, and handling it reloads every resource once, every live program
// having forgotten its names first, so that deleting it deletes nothing.
TEST_F(GLES2Resources, ThePlatformsLostContextIsReportedAndHandledByOneReload)
{
    // Static so that the hook can count without capturing anything. It keeps its value between
    // runs in one process, hence the separate reset.
    static int reloads;
    reloads = 0;
    gPlatformContextLost = true;
    SetGfxDeviceStateValidQuery([] { return !gPlatformContextLost; });
    SetInvalidGfxDeviceStateHandler(
        [](bool& resetNeeded)
        {
            // The loss is reported once. The flag is then cleared, so the second
            // HandleInvalidState finds resetNeeded false and succeeds without a reload.
            resetNeeded = gPlatformContextLost;
            gPlatformContextLost = false;
            return true;
        });
    GraphicsResourceReloadHooks hooks;
    hooks.reloadAllShaders = [] { ++reloads; };
    SetGraphicsResourceReloadHooks(hooks);
    CreateGpuProgramOutput output;
    std::unique_ptr<GpuProgram> program(device->CreateGpuProgram(kTintProgram, output));
    auto* glsl = static_cast<GlslGpuProgramGLES*>(program.get());
    // The name has to be nonzero before the loss, or the later check for 0 would prove nothing.
    ASSERT_NE(0u, glsl->GetGLProgram(0));

    EXPECT_FALSE(device->IsValidState()) << "the lost context was not reported";
    EXPECT_TRUE(device->HandleInvalidState());
    EXPECT_EQ(1, reloads);
    EXPECT_TRUE(device->IsValidState());
    EXPECT_EQ(0u, glsl->GetGLProgram(0)) << "the program kept a name of the lost context";
    EXPECT_TRUE(device->HandleInvalidState());
    EXPECT_EQ(1, reloads) << "a context that was not lost was reloaded";

    program.reset();
    SetGraphicsResourceReloadHooks(GraphicsResourceReloadHooks());
    // Query and handler are installed outside the device, so they are taken out here to keep the
    // next test from running them.
    SetInvalidGfxDeviceStateHandler(nullptr);
    SetGfxDeviceStateValidQuery(nullptr);
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

// Mesa's shader cache on, in a folder of the test's own: program binaries exist.
class GLES2ProgramBinaryCache : public GLES2Resources
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder, and remove_all clears what an earlier process with the same id left. A leftover
        // binary would make the first build load instead of compile.
        folder = std::filesystem::temp_directory_path() / ("orvex-binary-cache-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "mesa");
        // The environment and the caches folder are set before the base SetUp, which opens the
        // context and makes the device.
        setenv("MESA_SHADER_CACHE_DISABLE", "false", 1);
        setenv("MESA_SHADER_CACHE_DIR", (folder / "mesa").c_str(), 1);
        SetCachesFolder(folder.string());
        GLES2Resources::SetUp();
        // The base SetUp fills the table, so the wrapper can only go in after it. The counter
        // starts from zero here, leaving out any shader made during setup.
        gInnerCreateShader = checked.glCreateShader;
        checked.glCreateShader = &CountingCreateShader;
        gShadersCreated = 0;
    }
    void TearDown() override
    {
        // The device goes first, then the cache is reset, and only then is the folder removed that
        // both could still be using.
        GLES2Resources::TearDown();
        ResetProgramBinaryCache();
        std::filesystem::remove_all(folder);
    }

    static GLuint CountingCreateShader(GLenum type)
    {
        // Compiling one program creates a vertex and a fragment shader, so each compiled build
        // adds 2 and a build loaded from its binary adds 0.
        ++gShadersCreated;
        return gInnerCreateShader(type);
    }

    int CacheFiles() const
    {
        int n = 0;
        // The iterator throws when the folder does not exist, and it does not look into
        // subfolders.
        for (const auto& entry : std::filesystem::directory_iterator(folder / "OrvexShaderCache"))
            n += entry.is_regular_file() ? 1 : 0;
        return n;
    }

    // Builds the program, draws a quad with it and returns the centre pixel.
    Pixel BuildAndDraw(const std::string& text)
    {
        CreateGpuProgramOutput output;
        // The program lives only until this function returns, so a later build of the same text
        // cannot reuse it and has to come from the cache file or a compile.
        std::unique_ptr<GpuProgram> program(device->CreateGpuProgram(text, output));
        EXPECT_TRUE(program != nullptr && program->IsSupported());
        std::unique_ptr<GpuProgramParamTable> params = output.TakeParams();
        const float tint[4] = {0.0f, 0.5f, 1.0f, 1.0f};
        device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        UseProgram(program.get(), params.get(), tint);
        DrawQuad(-1, -1, 1, 1, 0, ColorRGBAf(1, 1, 1, 1));
        UseProgram(nullptr, nullptr, nullptr);
        return ReadPixel(16, 16);
    }

    static inline PFNGLCREATESHADERPROC gInnerCreateShader = nullptr;
    static inline int gShadersCreated = 0;
    std::filesystem::path folder;
};

// Follows the shader count through the builds: 2 for the first, still 2 when the binary loads,
// then 4, 6 and 8 after a changed text, a changed driver version and a damaged file. The pixel is
// checked each time, so a binary that loads but draws wrongly fails as well.
TEST_F(GLES2ProgramBinaryCache, SecondBuildLoadsTheBinaryAndChangesRecompile)
{
    ASSERT_TRUE(GetGraphicsCaps().gles.hasProgramBinary) << "Mesa's cache is on: binaries are expected";
    const Pixel tint{0, 128, 255, 255};
    EXPECT_PIXEL_NEAR(tint, BuildAndDraw(kTintProgram));
    EXPECT_EQ(2, gShadersCreated);
    EXPECT_EQ(1, CacheFiles());

    EXPECT_PIXEL_NEAR(tint, BuildAndDraw(kTintProgram));
    EXPECT_EQ(2, gShadersCreated) << "the second build loads the binary";

    // A newline at the end leaves the meaning of the shader alone, which shows that the cache goes
    // by the exact text.
    const std::string changed = std::string(kTintProgram) + "\n";
    EXPECT_PIXEL_NEAR(tint, BuildAndDraw(changed));
    EXPECT_EQ(4, gShadersCreated) << "a changed text compiles";

    GraphicsCaps& caps = GetGraphicsCaps();
    const std::string version = caps.versionString;
    caps.versionString += " (another driver)";
    // The cache is set up again because the version string has changed.
    ASSERT_TRUE(InitProgramBinaryCache(checked, caps));
    EXPECT_PIXEL_NEAR(tint, BuildAndDraw(kTintProgram));
    EXPECT_EQ(6, gShadersCreated) << "another driver's binary is not used";

    // A damaged file is refused by its header and rewritten.
    caps.versionString = version;
    ASSERT_TRUE(InitProgramBinaryCache(checked, caps));
    for (const auto& entry : std::filesystem::directory_iterator(folder / "OrvexShaderCache"))
        std::filesystem::resize_file(entry.path(), 30);
    EXPECT_PIXEL_NEAR(tint, BuildAndDraw(kTintProgram));
    EXPECT_EQ(8, gShadersCreated);
    EXPECT_PIXEL_NEAR(tint, BuildAndDraw(kTintProgram));
    EXPECT_EQ(8, gShadersCreated) << "the rewritten file loads again";
    EXPECT_TRUE(Errors().empty()) << FirstError();
}

// Two variants whose 64-bit file names meet: the texts kept in the file tell
// that the binary is the other variant's.
TEST_F(GLES2ProgramBinaryCache, ABinaryOfOtherTextsUnderTheSameNameIsNotUsed)
{
    ASSERT_TRUE(GetGraphicsCaps().gles.hasProgramBinary) << "Mesa's cache is on: binaries are expected";
    std::string red = kTintProgram;
    // 21 is the length of the statement being replaced. The new one ignores _Tint, so red in a
    // pixel can only come from this variant.
    red.replace(red.find("gl_FragColor = _Tint;"), 21, "gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0);");
    const Pixel tint{0, 128, 255, 255};
    const Pixel redPixel{255, 0, 0, 255};
    EXPECT_PIXEL_NEAR(redPixel, BuildAndDraw(red));
    std::filesystem::path redFile;
    // Just one program has been built in the emptied folder, so the loop ends with its file. With
    // two files present, the loop further down finds the other by leaving this one out.
    for (const auto& entry : std::filesystem::directory_iterator(folder / "OrvexShaderCache"))
        redFile = entry.path();
    EXPECT_PIXEL_NEAR(tint, BuildAndDraw(kTintProgram));
    ASSERT_EQ(2, CacheFiles());
    std::filesystem::path tintFile;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "OrvexShaderCache"))
        if (entry.path() != redFile)
            tintFile = entry.path();

    // The red binary under the tint variant's name, its header naming the
    // tint variant's hash (the file name is that hash in hexadecimal).
    std::ifstream in(redFile, std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as the
    // declaration of a function.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // The key is written over bytes 8 to 15 of the header, so the file must be longer than 16
    // bytes.
    ASSERT_GT(bytes.size(), 16u);
    const uint64_t tintKey = std::stoull(tintFile.stem().string(), nullptr, 16);
    std::memcpy(bytes.data() + 8, &tintKey, sizeof(tintKey));
    std::ofstream out(tintFile, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing flushes the file, so the next build reads it whole.
    out.close();

    gShadersCreated = 0;
    // The file name and the hash in the header now both match the tint variant. Only the
    // comparison with the stored texts can still refuse the binary; if it were accepted, the pixel
    // would be red.
    EXPECT_PIXEL_NEAR(tint, BuildAndDraw(kTintProgram)) << "the other variant's binary was drawn with";
    EXPECT_EQ(2, gShadersCreated) << "the variant is compiled from its own texts";
    EXPECT_TRUE(Errors().empty()) << FirstError();
}
} // namespace
