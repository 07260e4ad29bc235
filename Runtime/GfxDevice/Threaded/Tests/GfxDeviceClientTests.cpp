/*
 * Holds a GfxDeviceClient to the behaviour of the device behind it: the same calls made on a
 * recording device directly and through a client must leave the same call list. Recording
 * subclasses add what a plain call list lacks, such as checksums of uploaded bytes or the bindings
 * a stage received. A threaded client's worker may still be running when a call returns, so the
 * tests read worker-side results after FinishRendering, a fence wait, a context hand-over or the
 * client's destruction. Graphics caps, the global property sheet, the skin kernel, the job
 * scheduler and the current device are process-wide, and tests that change them reset them at
 * their end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <cstring>
#include <iterator>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/DrawBatching.h"
#include "Runtime/GfxDevice/GLES/GLRecorder.h"
#include "Runtime/GfxDevice/GLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Runtime/PassState.h"
#include "Runtime/Shaders/Runtime/ShaderPassPrograms.h"
#include "Runtime/Shaders/Runtime/TextureCombinerStage.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/Threaded/ThreadedVBO.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"

namespace GfxDeviceClientTests
{
// The recording device, plus a checksum of every upload's bytes so that a
// blob that arrives damaged shows in the call list.
class ByteCheckingDevice : public RecordingGfxDevice
{
public:
    // Xors a byte in before multiplying, so the result depends on the order of the bytes as well
    // as on their values. Unsigned arithmetic wraps, which the language defines. With a size of 0
    // the loop does not run and data is not touched, so an empty vector's pointer, which may be
    // null, can be passed.
    static std::string Sum(const uint8_t* data, int size)
    {
        // The value returned for empty input. One byte of 0 leaves it unchanged by the xor, and
        // the multiply modulo 2^32 then gives 84696351, so a blob that gains or loses a zero byte
        // still changes its sum.
        uint32_t sum = 2166136261u;
        for (int i = 0; i < size; ++i)
            sum = (sum ^ data[i]) * 16777619u;
        return std::to_string(sum);
    }
    // Traces the checksum ahead of the base class's own entry, so a damaged upload shows as a
    // differing line just before the upload itself. The bytes are read during the call, because
    // neither the caller's buffer nor the stream's copy is promised to last beyond it. Both sides
    // of a comparison must use this class, or the extra lines alone would make the lists differ.
    void UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int dataSize, int width,
                         int height, TextureFormat format, int mipCount, uint32_t uploadFlags, int skipMipLevels,
                         int usageMode, int colorSpace) override
    {
        Trace("bytes " + Sum(data, dataSize));
        RecordingGfxDevice::UploadTexture2D(texture, dim, data, dataSize, width, height, format, mipCount, uploadFlags,
                                            skipMipLevels, usageMode, colorSpace);
    }
    // The buffers arrive as bare pointers with no length, so the size to sum comes from the
    // stage's parameter table. A stage missing either its table or its buffer gets no checksum
    // line, though the base class still receives the arrays as they came.
    void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                              const GpuProgramParamTable* const params[kShaderTypeCount],
                              const uint8_t* const paramsBuffer[kShaderTypeCount]) override
    {
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
            if (params[stage] != nullptr && paramsBuffer[stage] != nullptr)
                Trace("stage " + std::to_string(stage) + " bytes " +
                      Sum(paramsBuffer[stage], params[stage]->GetValuesSize()));
        RecordingGfxDevice::SetShadersThreadable(programs, params, paramsBuffer);
    }
    // Reads element 1 of both arrays, so it may be called only with combiners of two or more
    // stages. std::to_string prints a float with six decimals, which is why a colour of 0.5 is
    // expected as "0.500000".
    void SetTextureCombinersThreadable(TextureCombiners* combiners, const TextureBindingRecord* bindings,
                                       const Vector4f* colors) override
    {
        Trace("binding " + std::to_string(bindings[1].textureID) + " color " + std::to_string(colors[1].y));
        RecordingGfxDevice::SetTextureCombinersThreadable(combiners, bindings, colors);
    }
    // The "sub bytes" prefix keeps these lines apart from the "bytes" lines of whole uploads, so a
    // test can count one kind by its exact text without catching the other.
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y,
                                int width, int height, TextureFormat format, int colorSpace) override
    {
        Trace("sub bytes " + Sum(data, dataSize));
        RecordingGfxDevice::UploadTextureSubData2D(texture, data, dataSize, mipLevel, x, y, width, height, format,
                                                   colorSpace);
    }
};

// Builds sixteen different values in memory order: TestMatrix(1) holds 1, 1.25, 1.5 and so on up
// to 4.75. Quarter steps are exact in float at the bases the tests use, so matrices can be
// compared with memcmp, and two bases that differ give matrices that differ in each element.
Matrix4x4f TestMatrix(float base)
{
    Matrix4x4f matrix;
    float values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = base + (float)i * 0.25f;
    std::memcpy(&matrix, values, sizeof(values));
    return matrix;
}

// Neighbouring bytes differ by 7 modulo 256; seed 3 gives 3, 10, 17. As 7 is odd the sequence
// takes 256 bytes to repeat, so a copy shifted by fewer bytes than that does not match. The seed
// sets the first byte, which tells apart the blobs of different frames or of different uploads in
// one frame.
std::vector<uint8_t> Pattern(size_t size, int seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = (uint8_t)(i * 7 + seed);
    return bytes;
}

// A frame that touches every kind of command the client writes: states,
// matrices, lighting, textures (one upload larger than half a small ring),
// render targets, immediate geometry, vertex buffers and the dynamic buffer.
void DrawScene(GfxDevice& device, int frame)
{
    // Through a threaded client this call also waits until the previous frame's present has been
    // run, so calling DrawScene in a loop does not let the client run several frames ahead of its
    // worker.
    device.BeginFrame();
    GfxBlendState blend;
    blend.srcBlend = kBlendOne;
    // Odd frames use another destination blend, so a run asks for two different descriptors in
    // turn and the bound blend state really changes from frame to frame.
    blend.dstBlend = (frame % 2) != 0 ? kBlendOne : kBlendZero;
    GfxDepthState depth;
    GfxStencilState stencil;
    GfxRasterState raster;
    raster.cullMode = kCullOff;
    // State objects are made again in each frame on purpose. The client keeps one record per
    // descriptor and answers with it at once, so repeating the creation hands back the earlier
    // pointer and does not pile up records.
    device.SetBlendState(device.CreateBlendState(blend), 0.5f);
    device.SetDepthState(device.CreateDepthState(depth));
    device.SetStencilState(device.CreateStencilState(stencil), frame);
    device.SetRasterState(device.CreateRasterState(raster));
    // Several arguments take the frame number, here a width of 64, 65, 66 and so on. Without such
    // values a frame that was dropped, doubled or swapped with its neighbour could leave a call
    // list that looks right.
    device.SetViewport(RectInt{0, 0, 64 + frame, 48});
    device.SetScissorRect(RectInt{1, 2, 30, 20});
    device.Clear(kGfxClearAll, ColorRGBAf(0.1f, 0.2f, 0.3f, 1.0f), 1.0f, 0);
    device.SetProjectionMatrix(TestMatrix(1.0f));
    device.SetViewMatrix(TestMatrix(2.0f + (float)frame));
    // The world matrix has to follow the view: setting the view resets the world matrix to the
    // identity, so in the opposite order this value would be lost before the draws below.
    device.SetWorldMatrix(TestMatrix(3.0f));
    device.SetNormalizationBackface(1, true);
    device.SetFixedFunctionLighting(true, false, 2);
    device.SetMaterial(ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1), ColorRGBAf(0, 0, 1, 1), ColorRGBAf(1, 1, 1, 1),
                       0.75f);
    GfxVertexLight light;
    light.color = ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f);
    // Light indices run from 0 to 7 and the client drops a larger one without writing a command.
    // The remainder keeps the later frames valid: frame 9 sets light 1.
    device.SetLight(frame % 8, light);
    device.DisableLights(3);
    device.SetAmbient(ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f));
    GfxFogParams fog;
    fog.mode = kFogLinear;
    fog.start = 1.0f;
    fog.end = 9.0f;
    device.EnableFog(fog);
    // On in frames 0, 3, 6 and 9 of a twelve-frame run, while the backface mode below changes with
    // the frame's parity, so the two flags do not move together and one written in the other's
    // place would show.
    device.SetWireframe(frame % 3 == 0);
    device.SetAuxFlag(true);
    device.SetUserBackfaceMode(frame % 2 == 0);

    // A texture id of its own for each frame, made, drawn with and deleted before the frame ends.
    // A command that reached the real device in the wrong frame would carry an id that does not
    // belong there.
    const TextureID texture = 100 + (TextureID)frame;
    // 1024 bytes, as many as the smallest ring the scene is run with has in all. Together with the
    // command's id and arguments they cannot sit in that ring at once, so this upload has to
    // travel in more than one piece.
    const std::vector<uint8_t> pixels = Pattern(16 * 16 * 4, frame);
    device.UploadTexture2D(texture, kTexDim2D, pixels.data(), (int)pixels.size(), 16, 16, kTexFormatRGBA32, 1, 0, 0, 0,
                           0);
    // 64 bytes for a 4 by 4 block placed at 2, 2, well inside the 16 by 16 texture. The seed is
    // one higher than the whole upload's, so the two blobs cannot be taken for each other.
    const std::vector<uint8_t> sub = Pattern(4 * 4 * 4, frame + 1);
    device.UploadTextureSubData2D(texture, sub.data(), (int)sub.size(), 0, 2, 2, 4, 4, kTexFormatRGBA32, 0);
    device.SetTextureName(texture, "scene texture");
    device.SetTextureParams(texture, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 2, false);
    device.SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.25f);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The transform is sent once with sixteen floats and once, below, with a null matrix, because
    // the pointer is optional and both shapes of the command have to reach the device intact.
    device.SetTextureTransform(0, kTexDim2D, kTexGenObject, false, identity);
    device.SetTextureTransform(1, kTexDim2D, kTexGenDisabled, true, nullptr);

    // The handle is used on the next lines without a wait. A threaded client answers with a record
    // of its own, and the worker puts the real surface behind it before it reaches the commands
    // that use it, since commands run in the order they were written.
    RenderSurfaceHandle color = device.CreateRenderColorSurface(texture, 32, 32, 1, 0, kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceHandle depthSurface = device.CreateRenderDepthSurface(0, 32, 32, 1, kTexDim2D, kDepthFormat24, 0);
    device.SetRenderTargets(1, &color, depthSurface, 0, 0);
    device.Clear(kGfxClearColor, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    device.DiscardContents(depthSurface);
    RenderSurfaceHandle back = device.GetBackBufferColorSurface();
    // The back buffer is bound again before the grab below, so that the surface the grab writes
    // into is not at the same time the current render target.
    device.SetRenderTargets(1, &back, device.GetBackBufferDepthSurface(), 0, 0);
    device.GrabIntoRenderTexture(color, nullptr, 0, 0, 8, 8);

    device.ImmediateBegin(kImmediateTriangles);
    device.ImmediateColor(1, 0, 0, 1);
    device.ImmediateNormal(0, 0, 1);
    device.ImmediateTexCoordAll(0, 0, 0);
    device.ImmediateTexCoord(1, 1, 0, 0);
    for (int v = 0; v < 3; ++v)
        device.ImmediateVertex((float)v, (float)frame, 0.0f);
    device.ImmediateEnd();

    VBO* vbo = device.CreateVBO();
    // The stream mode is set before the first data, so the buffer is filled under the access mode
    // it keeps for the rest of its life in this scene.
    vbo->SetVertexStreamMode(0, kStreamModeWritePersist);
    const std::vector<uint8_t> vertices = Pattern(4 * 12, frame);
    VertexDataView data = {};
    data.data = vertices.data();
    data.vertexCount = 4;
    // Channel mask 1, offset 0 and stride 12: one stream of 12-byte vertices. Four of them are the
    // 48 pattern bytes exactly. Their values make no sense as positions, which does not matter
    // because bytes and calls are compared, not pictures.
    data.streams[0] = {1, 0, 12};
    vbo->UpdateVertexData(data);
    // Two triangles that share the vertices 0 and 2. The highest index is 3, inside the four
    // vertices given above, so the ranges passed to the draws below cover each index.
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    vbo->UpdateIndexData(IndexBufferView{indices, 6});
    VertexChannelBindings channels;
    vbo->DrawVBO(channels, 0, 6, kPrimitiveTriangles, 0, 4);
    vbo->DrawCustomIndexed(channels, indices, 3, kPrimitiveTriangles, 0, 3, 3);
    // Batches are built where the real device runs (the worker reads the
    // caller's vertices and indices then) and drawn through its buffers. Like
    // every batching caller, the scene keeps that memory until a fence set
    // after the batches has passed.
    device.BeginStaticBatching(channels, kPrimitiveTriangles);
    device.StaticBatchMesh(0, 4, IndexBufferView{indices, 6}, 0, 6);
    // The start within the indices is counted in bytes. An offset of 6 skips three 16-bit indices,
    // so this second mesh is the triangle 0, 2, 3, while the first mesh took the six indices from
    // offset 0.
    device.StaticBatchMesh(0, 4, IndexBufferView{indices, 6}, 6, 3);
    device.EndStaticBatching(*vbo, TestMatrix(4.0f), kNoScaleTransform);
    // Room for 8 vertices and 12 indices, which the two meshes of 4 vertices and 6 indices below
    // fill exactly. They end up in a single chunk draw.
    device.BeginDynamicBatching(channels, 1, 8, 12, kPrimitiveTriangles);
    device.DynamicBatchMesh(TestMatrix(5.0f), data, 0, 4, IndexBufferView{indices, 6}, 0, 6, nullptr);
    device.DynamicBatchMesh(TestMatrix(6.0f), data, 0, 4, IndexBufferView{indices, 6}, 0, 6, nullptr);
    device.EndDynamicBatching(kNoScaleTransform);
    // The batches read vertices and indices, which are locals of this function, on the worker. The
    // fence must be inserted after the last batch and waited for before the function returns, or
    // the worker could read memory that is already gone. The buffer the static batch draws from is
    // deleted after the same wait.
    device.WaitOnCPUFence(device.InsertCPUFence());
    device.DeleteVBO(vbo);

    DynamicVBO& dynamic = device.GetDynamicVBO();
    void* chunkVertices = nullptr;
    void* chunkIndices = nullptr;
    // ASSERT_TRUE leaves the function on failure, which gtest allows only in functions returning
    // void; that is why DrawScene returns nothing. A failure here leaves the frame open and the
    // surfaces undestroyed, and the caller still goes on with its next frame.
    ASSERT_TRUE(dynamic.GetChunk(1, 3, 3, kDrawIndexedTriangles, &chunkVertices, &chunkIndices));
    // Three vertices of 12 bytes, and below three 16-bit indices in 6 bytes: exactly what GetChunk
    // reserved. The chunk is reserved, written, released with the counts really used and then
    // drawn, and the order matters because the release is what fixes how much is shipped.
    std::memcpy(chunkVertices, vertices.data(), 36);
    std::memcpy(chunkIndices, indices, 6);
    dynamic.ReleaseChunk(3, 3);
    dynamic.DrawChunk(channels);

    device.DisableScissor();
    device.DisableFog();
    // Surfaces go before the texture the colour surface was created over. The destroy call takes
    // the handle by reference and, through the client, leaves it null, so neither handle may be
    // used after this point.
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depthSurface);
    device.DeleteTexture(texture);
    device.EndFrame();
    // Presenting comes after the frame was ended, and it is the point the client's next BeginFrame
    // waits for.
    device.PresentFrame();
}

// One triangle of positions as a batch reads it.
struct BatchTriangle
{
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const uint16_t indices[3] = {0, 1, 2};
    // Points into this object's own positions, three vertices of 12 bytes. A copy of the struct
    // would keep pointing at the original's array, so a BatchTriangle is used in place as a local
    // that lives until the batches reading it have run.
    VertexDataView view = {reinterpret_cast<const uint8_t*>(positions), 3, {{1, 0, 12}}};
};

// The reference a client run is compared with. It contains no finishing call, so a test that ends
// its client run with FinishRendering has to take that entry out first. The list is returned by
// value, as the device that recorded it dies with the function.
std::vector<std::string> DirectCalls(int frames)
{
    ByteCheckingDevice direct;
    for (int frame = 0; frame < frames; ++frame)
        DrawScene(direct, frame);
    return direct.GetCalls();
}

// The same frames through the client reach the real device as the same
// calls in the same order, with the same bytes: forwarded on the calling
// thread, or written into rings that the frames wrap many times and run by
// the worker thread.
TEST(GfxDeviceClient, SceneThroughTheClientReachesTheRealDeviceAsDirectCalls)
{
    // Twelve frames take the scene through both parities, through the multiples of three and past
    // the eighth light, so each frame-dependent choice in DrawScene is made both ways.
    const int kFrames = 12;
    const std::vector<std::string> expected = DirectCalls(kFrames);
    // Two empty lists would compare equal. This guard, like the draw counts below, stops the test
    // from passing when the scene itself did next to nothing.
    ASSERT_GT(expected.size(), 100u);
    // Counts the calls that begin with the prefix: rfind with position 0 can match only at the
    // start of the string, so text inside another call's arguments is not counted.
    auto count = [&](const std::string& prefix)
    {
        return std::count_if(expected.begin(), expected.end(),
                             [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    };
    // The static batch draws custom-indexed, the dynamic batch a chunk.
    ASSERT_EQ(count("DrawCustomIndexed("), 2 * kFrames);
    // 24 draws of each kind: per frame one from the scene's own call and one from a batch of two
    // meshes. If a batch were drawn mesh by mesh, or left out, the count would be 36 or 12, and
    // the comparison below would no longer cover batching.
    ASSERT_EQ(count("DrawChunk("), 2 * kFrames);
    struct Mode
    {
        bool threaded;
        // 0 marks the unthreaded mode, in which commands are forwarded directly; the constructor
        // is then handed 4096 instead, so it does not see a size of 0.
        uint32_t ring;
        // Has no effect without threaded: the first mode sets it and HasWorkerThread is still
        // expected to be false.
        bool workerThread;
    };
    // The last: serialised, with the queue run on the calling thread.
    for (const Mode mode : {Mode{false, 0, true}, Mode{true, 1024, true}, Mode{true, 4096, true},
                            Mode{true, 0x10000, true}, Mode{true, 1024, false}})
    {
        SCOPED_TRACE(testing::Message() << "threaded " << mode.threaded << " ring " << mode.ring << " thread "
                                        << mode.workerThread);
        // Declared outside the inner block so that it outlives the client that refers to it. The
        // client is gone before the list is read, so nothing can still be adding to the list
        // meanwhile.
        ByteCheckingDevice real;
        {
            GfxDeviceClient client(mode.threaded, real, mode.ring != 0 ? mode.ring : 4096, mode.workerThread);
            EXPECT_EQ(client.IsSerializing(), mode.threaded);
            EXPECT_EQ(client.HasWorkerThread(), mode.threaded && mode.workerThread);
            for (int frame = 0; frame < kFrames; ++frame)
                DrawScene(client, frame);
            client.FinishRendering();
        }
        std::vector<std::string> calls = real.GetCalls();
        // Takes out one finish only. DrawScene makes none, so the entry found is the one from the
        // end of the client run, and a second one would stay in the list and fail the comparison.
        const auto finish = std::find(calls.begin(), calls.end(), "FinishRendering()");
        ASSERT_NE(finish, calls.end());
        calls.erase(finish);
        EXPECT_EQ(calls, expected);
    }
}

// Everything a caller reads back is answered by the client at once.
TEST(GfxDeviceClient, GettersAnswerFromTheClientsOwnCopies)
{
    RecordingGfxDevice real;
    GfxDeviceClient client(true, real, 4096);
    EXPECT_FALSE(client.IsScissorEnabled()) << "scissor state starts unknown";
    client.SetProjectionMatrix(TestMatrix(1.0f));
    client.SetWorldMatrix(TestMatrix(5.0f));
    // Set after the world matrix on purpose, so that the reset of the world matrix shows: the
    // product read back must be the view alone and not the view times TestMatrix(5).
    client.SetViewMatrix(TestMatrix(2.0f));
    Matrix4x4f worldView;
    client.GetWorldViewMatrix(worldView);
    // Setting the view resets the world matrix: view x identity.
    EXPECT_EQ(std::memcmp(&worldView, &client.GetViewMatrix(), 64), 0);
    const Matrix4x4f identity;
    EXPECT_EQ(std::memcmp(&client.GetWorldMatrix(), &identity, 64), 0);
    client.SetWorldMatrix(TestMatrix(3.0f));
    client.GetWorldViewMatrix(worldView);
    // The view stands on the left. Matrix products do not commute, so a client that multiplied the
    // other way round would give other bits here. 64 bytes are the sixteen floats.
    const Matrix4x4f product = TestMatrix(2.0f) * TestMatrix(3.0f);
    EXPECT_EQ(std::memcmp(&worldView, &product, 64), 0);
    Matrix4x4f device = TestMatrix(1.0f);
    // Works in place on a copy of the projection set above, with the same texture-coordinate
    // convention the client takes from its device and with no inversion, since the test has not
    // asked for one.
    CalculateDeviceProjectionMatrix(device, real.UsesOpenGLTextureCoords(), false);
    EXPECT_EQ(std::memcmp(&client.GetDeviceProjectionMatrix(), &device, 64), 0);

    client.SetViewport(RectInt{1, 2, 3, 4});
    client.SetScissorRect(RectInt{5, 6, 7, 8});
    EXPECT_EQ(client.GetViewport(), (RectInt{1, 2, 3, 4}));
    EXPECT_EQ(client.GetScissorRect(), (RectInt{5, 6, 7, 8}));
    // Setting a rectangle also turns the scissor on, with no separate call; DisableScissor turns
    // it off again.
    EXPECT_TRUE(client.IsScissorEnabled());
    client.DisableScissor();
    EXPECT_FALSE(client.IsScissorEnabled());
    client.SetWireframe(true);
    client.SetAuxFlag(true);
    EXPECT_TRUE(client.GetWireframe());
    EXPECT_TRUE(client.GetAuxFlag());

    GfxBlendState blend;
    const DeviceBlendState* first = client.CreateBlendState(blend);
    EXPECT_EQ(client.CreateBlendState(blend), first) << "one record per descriptor";
    // A single differing field is enough for another record, so the lookup has to compare the
    // whole descriptor and not just its main settings.
    blend.extraFlag = 1;
    EXPECT_NE(client.CreateBlendState(blend), first);
    client.FinishRendering();
    EXPECT_EQ(real.CountCalls("CreateBlendState"), 0) << "the null device does not trace creation";
    EXPECT_EQ(real.CountCalls("FinishRendering"), 1);
}

// The render loops ask the client whether anything reads what is drawn: it
// answers for the device behind it, threaded or not.
TEST(GfxDeviceClient, KeepsPixelsWhenTheDeviceBehindItDoes)
{
    NullGfxDevice null;
    RecordingGfxDevice recording;
    for (const bool threaded : {false, true})
    {
        // The client is a temporary, destroyed at the end of the statement, so the next one can
        // take over the same device without two clients being in front of it at once.
        EXPECT_FALSE(GfxDeviceClient(threaded, null, 4096).KeepsPixels()) << "threaded " << threaded;
        EXPECT_TRUE(GfxDeviceClient(threaded, recording, 4096).KeepsPixels()) << "threaded " << threaded;
    }
}

// Inside a recording the bytes written show exactly what each call sends.
TEST(GfxDeviceClient, CallsThatChangeNothingWriteNothing)
{
    RecordingGfxDevice real;
    // Even an unthreaded client writes commands into a stream while it records. That makes the
    // size of the stream a measure of what each call sent, with no worker reading it at the same
    // time.
    GfxDeviceClient client(false, real);
    ASSERT_TRUE(client.BeginRecording());
    // Fetched after BeginRecording, because from then on the current stream is the recording's
    // own.
    ThreadedStreamBuffer& stream = client.GetCurrentStream();
    const uint32_t start = stream.GetUsedSize();
    client.SetInvertProjectionMatrix(false);
    client.EndFrame();
    client.SetLight(8, GfxVertexLight());
    EXPECT_EQ(stream.GetUsedSize(), start) << "same invert flag, EndFrame outside a frame, light index over 7";
    client.SetInvertProjectionMatrix(true);
    EXPECT_EQ(stream.GetUsedSize(), start + 8) << "id and flag";
    VBO* vbo = client.CreateVBO();
    const uint32_t afterCreate = stream.GetUsedSize();
    vbo->SetVertexStreamMode(0, kStreamModeNoAccess);
    // A new stream starts without CPU access, so asking for that mode changes nothing and no bytes
    // are written. Below, the first change to the dynamic mode is written, and repeating it is
    // not.
    EXPECT_EQ(stream.GetUsedSize(), afterCreate);
    vbo->SetVertexStreamMode(0, kStreamModeDynamic);
    EXPECT_GT(stream.GetUsedSize(), afterCreate);
    const uint32_t afterMode = stream.GetUsedSize();
    vbo->SetVertexStreamMode(0, kStreamModeDynamic);
    EXPECT_EQ(stream.GetUsedSize(), afterMode);
    ThreadedDisplayList* list = nullptr;
    EXPECT_TRUE(client.EndRecording(&list));
    ASSERT_NE(list, nullptr);
    list->Release();
    // The buffer is deleted after the list has been released, so no list that mentions it is left
    // when it goes.
    client.DeleteVBO(vbo);
}

// A recorded command reaches the real device only when the list is called:
// the first time at EndRecording, then at every call, through the worker
// thread or on the calling thread.
TEST(GfxDeviceClient, RecordedCommandsRunAtEveryCallOfTheList)
{
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded);
        RecordingGfxDevice real;
        GfxDeviceClient client(threaded, real, 1024);
        ASSERT_TRUE(client.BeginRecording());
        // From here on calls go into the recording's stream. EndRecording plays the list once,
        // which is why the counts further down are one higher than the number of Call loops.
        EXPECT_TRUE(client.IsRecording());
        client.SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
        client.SetViewport(RectInt{0, 0, 10, 10});
        client.DisableFog();
        // Recorded like the other calls and not waited for. When the list plays it the worker
        // posts no completion, as no client is waiting for it; a post there would let a later
        // FinishRendering return too early.
        client.FinishRendering();
        EXPECT_EQ(real.CountCalls("SetColor"), 0);
        EXPECT_FALSE(client.BeginRecording()) << "one recording at a time";
        ThreadedDisplayList* list = nullptr;
        ASSERT_TRUE(client.EndRecording(&list));
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(client.IsRecording());
        // The marker says what the recording did to fog: -2 after a DisableFog, -1 when fog was
        // not touched, as the empty recording below shows.
        EXPECT_EQ(list->GetFogMarker(), -2);
        // The next recording starts on an empty stream with fog untouched.
        ASSERT_TRUE(client.BeginRecording());
        EXPECT_EQ(client.GetCurrentStream().GetUsedSize(), 0u);
        EXPECT_EQ(client.GetCurrentContext().fogMarker, -1);
        ThreadedDisplayList* empty = nullptr;
        ASSERT_TRUE(client.EndRecording(&empty));
        EXPECT_EQ(empty->GetFogMarker(), -1);
        empty->Release();
        for (int call = 0; call < 3; ++call)
        {
            GfxFogParams fog;
            fog.mode = kFogLinear;
            // Turns fog on in the client's copy before each call, so the disabled mode read
            // afterwards can have come only from the list's marker and not from an earlier round.
            client.EnableFog(fog);
            list->Call(client);
            // The list leaves fog disabled, and the client knows it.
            EXPECT_EQ(client.GetFogParams().mode, kFogDisabled);
        }
        client.FinishRendering();
        // Four plays: one at EndRecording and three from the loop. The finish is counted five
        // times because the direct call just above adds one to the four that were played.
        EXPECT_EQ(real.CountCalls("SetColor"), 4);
        EXPECT_EQ(real.CountCalls("SetViewport"), 4);
        EXPECT_EQ(real.CountCalls("FinishRendering"), 5) << "one recorded, played with the list";
        // The owner lets go at once; the worker still holds what it must play.
        list->Call(client);
        // Drops the owner's reference while a threaded worker may not have reached the list yet.
        // The call took a reference for the reader, so the list lives until it was played, and the
        // fifth colour arrives.
        list->Release();
        client.FinishRendering();
        EXPECT_EQ(real.CountCalls("SetColor"), 5);
    }
}

// Uploads cannot be replayed: the recording yields no list, but what it
// recorded took effect once.
TEST(GfxDeviceClient, RecordingThatUploadsATextureGivesNoListButRunsOnce)
{
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded);
        ByteCheckingDevice real;
        GfxDeviceClient client(threaded, real, 1024);
        // 2048 bytes are 16 by 32 pixels of 4 bytes, twice the size of the ring, so playing the
        // recording involves a blob that the ring could not hold in one piece.
        const std::vector<uint8_t> pixels = Pattern(2048, 3);
        ASSERT_TRUE(client.BeginRecording());
        client.UploadTexture2D(7, kTexDim2D, pixels.data(), (int)pixels.size(), 16, 32, kTexFormatRGBA32, 1, 0, 0, 0,
                               0);
        client.SetColor(ColorRGBAf(1, 1, 1, 1));
        // A non-null start value that must not be dereferenced. The null found afterwards
        // therefore proves that EndRecording wrote to the pointer even though it returned false.
        ThreadedDisplayList* list = reinterpret_cast<ThreadedDisplayList*>(1);
        EXPECT_FALSE(client.EndRecording(&list));
        EXPECT_EQ(list, nullptr);
        client.FinishRendering();
        EXPECT_EQ(real.CountCalls("UploadTexture2D"), 1);
        EXPECT_EQ(real.CountCalls("SetColor"), 1);
        const std::vector<std::string>& calls = real.GetCalls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "bytes " + ByteCheckingDevice::Sum(pixels.data(), 2048)), 1);
    }
}

// A list called inside a recording plays nested at every replay of the outer
// list, even after its owner released it; nesting past the worker's depth is
// refused with a message instead of overrunning its tables.
TEST(GfxDeviceClient, NestedListsReplayAndOutliveTheirOwnersReference)
{
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded);
        RecordingGfxDevice real;
        GfxDeviceClient client(threaded, real, 2048);
        std::vector<ThreadedDisplayList*> lists;
        // List n holds DisableLights(n) followed by a call of list n-1, so playing list 5 would go
        // six lists deep. The newest list holds a reference to the one before it, which links all
        // six into a chain.
        for (int level = 0; level < 6; ++level)
        {
            ASSERT_TRUE(client.BeginRecording());
            client.DisableLights(level);
            if (!lists.empty())
                lists.back()->Call(client);
            ThreadedDisplayList* list = nullptr;
            // Created before EndRecording, which already plays the new list, and alive until after
            // the finish below, so a message the worker prints while playing still falls into it.
            ConsoleCapture capture;
            ASSERT_TRUE(client.EndRecording(&list));
            lists.push_back(list);
            client.FinishRendering();
            // Level n plays levels n..0, up to the deepest the worker plays.
            EXPECT_EQ(capture.AllText().find("nested deeper") != std::string::npos, level >= 4) << capture.AllText();
        }
        // Drops the calls made while the lists were being built, so what remains comes from the
        // single call below.
        real.ClearCalls();
        for (int level = 0; level < 5; ++level)
            lists[level]->Release();
        ConsoleCapture capture;
        lists[3]->Call(client);
        client.FinishRendering();
        EXPECT_EQ(
            real.GetCallsNamed("DisableLights"),
            (std::vector<std::string>{"DisableLights(3)", "DisableLights(2)", "DisableLights(1)", "DisableLights(0)"}));
        EXPECT_EQ(capture.AllText().find("nested deeper"), std::string::npos);
        // The end of the chain: releasing list 5 lets the nested ones go with it, once the worker
        // has dropped what it still held for playing.
        lists[5]->Release();
        client.FinishRendering();
    }
}

// The dynamic buffer ships what was written in the chunk, and nothing for an
// empty chunk or one reserved with indices that came back without any.
TEST(GfxDeviceClient, DynamicChunksShipOnlyWhatHasSomethingToDraw)
{
    struct Case
    {
        // What GetChunk reserves for indices, followed by the counts handed to ReleaseChunk. Ten
        // vertices are reserved in each case.
        uint32_t maxIndices, vertices, indices;
        bool draws;
    };
    // A chunk is drawn when it has vertices and either reserved no indices or got some. {0, 10, 0}
    // draws without indices and {6, 4, 6} draws with them. {6, 4, 0} reserved indices and returned
    // none, and the last two have no vertices, so these three send nothing to the real device.
    const Case cases[] = {{0, 10, 0, true}, {6, 4, 6, true}, {6, 4, 0, false}, {0, 0, 5, false}, {6, 0, 6, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.maxIndices << "/" << c.vertices << "/" << c.indices);
        RecordingGfxDevice real;
        GfxDeviceClient client(true, real, 1024);
        DynamicVBO& dynamic = client.GetDynamicVBO();
        // The client's dynamic buffer is an object of its own, written on the calling thread,
        // while the real one belongs to the worker.
        ASSERT_NE(&dynamic, &real.GetDynamicVBO());
        void* vertices = nullptr;
        void* indices = nullptr;
        // Channels 0 and 1: stride 24.
        ASSERT_TRUE(dynamic.GetChunk(3, 10, c.maxIndices, kDrawIndexedTriangles, &vertices,
                                     c.maxIndices != 0 ? &indices : nullptr));
        // Channels 0 and 1 take 12 bytes each in this buffer, so mask 3 gives 24 per vertex.
        EXPECT_EQ(dynamic.GetLastChunkStride(), 24u);
        dynamic.ReleaseChunk(c.vertices, c.indices);
        VertexChannelBindings channels;
        dynamic.DrawChunk(channels);
        client.FinishRendering();
        EXPECT_EQ(real.CountCalls("ReleaseChunk"), c.draws ? 1 : 0);
        EXPECT_EQ(real.CountCalls("DrawChunk"), c.draws ? 1 : 0);
        if (c.draws)
        {
            // The real buffer is asked for the counts that were released and not for those
            // reserved: the second case reserves 10 vertices, releases 4 and must arrive as
            // "GetChunk(3, 4, 6, 0)".
            EXPECT_EQ(real.GetCallsNamed("GetChunk").front(),
                      "GetChunk(3, " + std::to_string(c.vertices) + ", " + std::to_string(c.indices) + ", 0)");
        }
    }
}

// A mapped stream is written in the client's copy and its bytes reach the
// real buffer at unmap; a stream without CPU access cannot be mapped.
TEST(GfxDeviceClient, MappedVertexStreamBytesReachTheRealBufferAtUnmap)
{
    RecordingGfxDevice real;
    GfxDeviceClient client(true, real, 512);
    VBO* vbo = client.CreateVBO();
    // Only stream 1 is given CPU access. Stream 0 stays in its starting mode, which is what makes
    // the attempt to map it fail further down.
    vbo->SetVertexStreamMode(1, kStreamModeDynamic);
    // Two streams of 64 vertices at 16 bytes, 2048 bytes in all. Stream 1 therefore begins at byte
    // 1024, the offset given in its description below, and the whole upload is four times the size
    // of the ring.
    const std::vector<uint8_t> initial = Pattern(2 * 64 * 16, 0);
    VertexDataView data = {};
    data.data = initial.data();
    data.vertexCount = 64;
    data.streams[0] = {1, 0, 16};
    data.streams[1] = {2, 1024, 16};
    vbo->UpdateVertexData(data);
    VertexStreamMapping mapping;
    EXPECT_FALSE(vbo->MapVertexStream(mapping, 0)) << "stream 0 has no CPU access";
    EXPECT_FALSE(vbo->IsVertexStreamMapped(0));
    ASSERT_TRUE(vbo->MapVertexStream(mapping, 1));
    EXPECT_EQ(mapping.stride, 16u);
    EXPECT_EQ(mapping.vertexCount, 64u);
    // The mapping shows the bytes uploaded before, so the client answers from its own copy without
    // asking the worker. A caller may change part of a mapped stream and leave the rest as it was.
    EXPECT_EQ(std::memcmp(mapping.data, initial.data() + 1024, 1024), 0);
    const std::vector<uint8_t> written = Pattern(1024, 99);
    std::memcpy(mapping.data, written.data(), written.size());
    // The written bytes go into the command stream here. Writing through the mapping afterwards
    // would no longer reach the real buffer.
    vbo->UnmapVertexStream(1);
    EXPECT_FALSE(vbo->IsVertexStreamMapped(1));
    // Map the real buffer's stream with the context borrowed to see its bytes.
    client.AcquireContextOnThisThread();
    EXPECT_FALSE(client.IsSerializing());
    auto* threaded = static_cast<ThreadedVBO*>(vbo);
    // The worker fills in the real pointer when it runs the creation command. It may be read here
    // because the hand-over above made the worker run all it had been given and then stop.
    VBO* realVBO = threaded->GetHandle()->real;
    ASSERT_NE(realVBO, nullptr);
    VertexStreamMapping realMapping;
    ASSERT_TRUE(realVBO->MapVertexStream(realMapping, 1));
    EXPECT_EQ(std::memcmp(realMapping.data, written.data(), written.size()), 0);
    // The mapping has to be closed on the real buffer before the context goes back, as the worker
    // is free to use the buffer from then on.
    realVBO->UnmapVertexStream(1);
    client.ReleaseContextFromThisThread();
    EXPECT_TRUE(client.IsSerializing());
    client.DeleteVBO(vbo);
    client.FinishRendering();
    EXPECT_EQ(real.CountCalls("DeleteVBO"), 1);
}

// A buffer skins deform: one dynamic stream of the given layout, every byte 1.
VBO* NewSkinBuffer(GfxDevice& device, uint32_t vertices, uint32_t channelMask, uint32_t stride)
{
    // The caller owns the buffer and gives it back through the same device's DeleteVBO.
    VBO* vbo = device.CreateVBO();
    vbo->SetVertexStreamMode(0, kStreamModeDynamic);
    // Filled with 1, a value neither skin kernel below writes: one writes 0xAB and the other
    // vertex counts of 8 and more. A buffer that a skin missed is thus recognised. The count is
    // widened before the multiplication so the product is formed in size_t.
    const std::vector<uint8_t> initial((size_t)vertices * stride, 1);
    VertexDataView data = {};
    data.data = initial.data();
    data.vertexCount = vertices;
    data.streams[0] = {channelMask, 0, stride};
    vbo->UpdateVertexData(data);
    return vbo;
}

// Must be set before a skin is queued. The kernel compares its own thread with this one to decide
// which counter to raise.
std::thread::id gCallingThread;
// Both counters are atomic because the kernel may raise them on the worker while the test's own
// thread raises them too. They are read once a fence has shown that the queued skins are done.
std::atomic<int> gSkinsOnCallingThread{0};
std::atomic<int> gSkinsElsewhere{0};

// The kernel installed in place of the real deformation: it fills the whole output, for 32
// vertices of 24 bytes that is 768 bytes, with one recognisable value. The write comes before the
// count, so a counted skin has its output in place.
void FillSkinnedVertices(SkinMeshInfo& info)
{
    std::memset(info.outVertices, 0xAB, (size_t)info.vertexCount * (size_t)info.outStride);
    (std::this_thread::get_id() == gCallingThread ? gSkinsOnCallingThread : gSkinsElsewhere)++;
}

// A skin into a buffer is deformed where the real device runs: threaded, by
// the worker straight into the mapped real buffer; otherwise on the calling
// thread (unthreaded, the queue run here, or the context borrowed). A skin
// into the caller's own memory is deformed on the calling thread in every
// mode. Each record owns its matrices: the sanitizer run reports a leak when
// the side that ran it does not free them.
TEST(GfxDeviceClient, SkinsAreDeformedWhereTheRealDeviceRuns)
{
    struct Mode
    {
        const char* what;
        // onWorker is the expected outcome, the other three choose the mode: whether the skin into
        // the vertex buffer is deformed away from the calling thread.
        bool threaded, workerThread, borrow, onWorker;
    };
    const Mode modes[] = {
        {"unthreaded", false, true, false, false},
        {"threaded", true, true, false, true},
        {"threaded, queue run on the calling thread", true, false, false, false},
        {"threaded, context borrowed", true, true, true, false},
    };
    SetSkinMeshKernel(&FillSkinnedVertices);
    gCallingThread = std::this_thread::get_id();
    for (const Mode& mode : modes)
    {
        SCOPED_TRACE(mode.what);
        // The counters are global and carry over, so they start from zero in each mode.
        gSkinsOnCallingThread = 0;
        gSkinsElsewhere = 0;
        RecordingGfxDevice real;
        GfxDeviceClient client(mode.threaded, real, 512, mode.workerThread);
        // Mask 3 with stride 24, the layout the skins below write. Its 768 bytes are more than the
        // ring of 512 holds.
        VBO* vbo = NewSkinBuffer(client, 32, 3, 24);
        std::vector<uint8_t> own(32 * 24, 0);
        // Borrowed only after the buffer was created through the queue, so the real buffer exists
        // by the time the skins are made directly on this thread.
        if (mode.borrow)
            client.AcquireContextOnThisThread();
        client.BeginSkinning(2);
        // The first round passes no output memory and names the buffer instead; the second gives
        // the caller's memory and no buffer. The count of 2 given to BeginSkinning covers both.
        for (uint8_t* out : {(uint8_t*)nullptr, own.data()})
        {
            SkinMeshInfo info;
            info.Clear();
            info.vertexCount = 32;
            info.outStride = 24;
            info.boneCount = 2;
            // Needs the bone count, so it comes after the fields above. The memory it takes passes
            // on with the record: this local goes out of scope without freeing it, and the side
            // that runs the skin does.
            info.AllocateBuffers();
            info.outVertices = out;
            EXPECT_TRUE(client.SkinMesh(info, out == nullptr ? vbo : nullptr));
        }
        client.EndSkinning();
        // EndSkinning does not promise that the skins are finished. The fence does, and the
        // counters and the caller's memory may be checked only after it.
        client.WaitOnCPUFence(client.InsertCPUFence());
        EXPECT_EQ(own, std::vector<uint8_t>(32 * 24, 0xAB)) << "the caller's memory";
        // One skin each when the worker does the buffer's skin, since the one into the caller's
        // memory stays here. In the other three modes both are counted on the calling thread.
        EXPECT_EQ(gSkinsOnCallingThread.load(), mode.onWorker ? 1 : 2);
        EXPECT_EQ(gSkinsElsewhere.load(), mode.onWorker ? 1 : 0);
        // The borrowing mode already holds the context. Acquiring only in the others leaves
        // exactly one acquire open in each mode, which the single release further down closes.
        if (!mode.borrow)
            client.AcquireContextOnThisThread();
        VertexStreamMapping mapping;
        VBO* realVBO = static_cast<ThreadedVBO*>(vbo)->GetHandle()->real;
        ASSERT_TRUE(realVBO->MapVertexStream(mapping, 0));
        EXPECT_EQ(std::vector<uint8_t>((uint8_t*)mapping.data, (uint8_t*)mapping.data + 32 * 24),
                  std::vector<uint8_t>(32 * 24, 0xAB));
        realVBO->UnmapVertexStream(0);
        client.ReleaseContextFromThisThread();
        client.DeleteVBO(vbo);
        client.FinishRendering();
    }
    // Removes the kernel so that later tests do not skin with it.
    SetSkinMeshKernel(nullptr);
}

// A skin recorded by a threaded client runs at the recording's one call and
// the list is not kept: a second replay would deform with matrices the first
// one freed.
TEST(GfxDeviceClient, RecordingThatSkinsGivesNoListButSkinsOnce)
{
    SetSkinMeshKernel(&FillSkinnedVertices);
    gCallingThread = std::this_thread::get_id();
    gSkinsOnCallingThread = 0;
    gSkinsElsewhere = 0;
    // Threaded on purpose: the recorded skin is then carried out by the worker, which is the side
    // that frees the matrices allocated below.
    RecordingGfxDevice real;
    GfxDeviceClient client(true, real, 1024);
    VBO* vbo = NewSkinBuffer(client, 8, 1, 12);
    ASSERT_TRUE(client.BeginRecording());
    client.BeginSkinning(1);
    SkinMeshInfo info;
    info.Clear();
    info.vertexCount = 8;
    info.outStride = 12;
    info.boneCount = 2;
    info.AllocateBuffers();
    EXPECT_TRUE(client.SkinMesh(info, vbo));
    client.EndSkinning();
    // Starts non-null so that the null checked below must have been stored by EndRecording.
    ThreadedDisplayList* list = reinterpret_cast<ThreadedDisplayList*>(1);
    EXPECT_FALSE(client.EndRecording(&list));
    EXPECT_EQ(list, nullptr);
    // EndRecording has queued its one play of the list, so this fence also covers the recorded
    // skin, and the counter may be read after it.
    client.WaitOnCPUFence(client.InsertCPUFence());
    EXPECT_EQ(gSkinsElsewhere.load(), 1) << "the worker ran the recorded skin once";
    client.DeleteVBO(vbo);
    client.FinishRendering();
    SetSkinMeshKernel(nullptr);
}

// A batch drawn on the worker leaves the world matrix its draw set, and the
// client answers with it as the device does: the static batch's matrix, the
// identity after a dynamic batch (its vertices are in world space). Callers
// that save and restore the world matrix around their own draws rely on it.
// Meshes handed over together reach the real device as the same meshes
// handed over one by one: forwarded, recorded for the worker thread, or
// recorded and run on the calling thread.
TEST(GfxDeviceClient, MeshesBatchedTogetherReachTheRealDeviceAsSingleMeshes)
{
    const BatchTriangle triangle;
    // Ties vertices, indices and a batching plan together. The one object is shared by all runs of
    // this test, which is why the lambda below resets the plan.
    DynamicBatchSource source;
    source.vertices = triangle.view;
    source.indices = IndexBufferView{triangle.indices, 3};
    const Matrix4x4f first = TestMatrix(2.0f), second = TestMatrix(3.0f), baked = TestMatrix(0.5f);
    // The second with a baked scale: the matrix the worker gets is the product.
    const DynamicBatchMeshDraw draws[] = {{&first, nullptr, &source, 0, 3, 0, 3},
                                          {&second, &baked, &source, 1, 2, sizeof(uint16_t), 2}};
    VertexChannelBindings channels;
    auto batch = [&](GfxDevice& device, bool together)
    {
        // The previous run left its plan in the shared source. Clearing the batch number makes
        // each run start alike, whichever device came before.
        source.plan.batch = 0;
        device.BeginDynamicBatching(channels, 1, 8, 8, kPrimitiveTriangles);
        if (together)
            device.DynamicBatchMeshes(draws, std::size(draws));
        else
            for (const DynamicBatchMeshDraw& d : draws)
            {
                // What the joint call does by itself has to be done by hand here: the matrix times
                // the baked scale, in that order, or just the matrix when there is no scale.
                Matrix4x4f product = *d.matrix;
                if (d.scale != nullptr)
                    MultiplyMatrices4x4(*d.matrix, *d.scale, product);
                device.DynamicBatchMesh(product, source.vertices, d.firstVertex, d.vertexCount, source.indices,
                                        d.firstIndexByte, d.indexCount, &source.plan);
            }
        device.EndDynamicBatching(kNoScaleTransform);
    };
    ByteCheckingDevice direct;
    batch(direct, false);
    // The call list does not show what was written into the chunk, so the vertex bytes are
    // compared as well. The cast relies on the recording device's dynamic buffer being a
    // NullDynamicVBO.
    const std::vector<uint8_t> bytes = static_cast<NullDynamicVBO&>(direct.GetDynamicVBO()).GetChunkVertexBytes();
    // 5 vertices of 12 bytes, 60 in all. The check keeps the later comparison from passing on two
    // empty chunks.
    ASSERT_EQ(bytes.size(), 5 * 12u);
    // Forwarded directly, queued for the worker thread, and queued but run on the calling thread:
    // the three ways a batch can travel.
    for (const auto& [threaded, workerThread] : {std::pair{false, false}, {true, true}, {true, false}})
    {
        SCOPED_TRACE(testing::Message() << "threaded " << threaded << " thread " << workerThread);
        ByteCheckingDevice real;
        {
            GfxDeviceClient client(threaded, real, 4096, workerThread);
            batch(client, true);
            client.FinishRendering();
        }
        std::vector<std::string> calls = real.GetCalls();
        const auto finish = std::find(calls.begin(), calls.end(), "FinishRendering()");
        ASSERT_NE(finish, calls.end());
        calls.erase(finish);
        EXPECT_EQ(calls, direct.GetCalls());
        EXPECT_EQ(static_cast<NullDynamicVBO&>(real.GetDynamicVBO()).GetChunkVertexBytes(), bytes);
    }
}

// Runs the same steps on a plain device and on a threaded client, then compares both answers the
// client side can give: the matrix GetWorldMatrix returns at once and the one the real device
// holds after the finish. The static batch must leave TestMatrix(3), the dynamic one the identity.
TEST(GfxDeviceClient, BatchesLeaveTheWorldMatrixTheirDrawSet)
{
    const BatchTriangle triangle;
    const VertexDataView& data = triangle.view;
    const uint16_t* indices = triangle.indices;
    VertexChannelBindings channels;
    auto worldAfter = [&](GfxDevice& device, bool dynamic)
    {
        VBO* vbo = device.CreateVBO();
        vbo->UpdateVertexData(data);
        // A value that neither kind of batch leaves behind, so a client whose copy was not updated
        // by the batch is noticed.
        device.SetWorldMatrix(TestMatrix(1.0f));
        if (dynamic)
        {
            device.BeginDynamicBatching(channels, 1, 6, 6, kPrimitiveTriangles);
            device.DynamicBatchMesh(TestMatrix(2.0f), data, 0, 3, IndexBufferView{indices, 3}, 0, 3, nullptr);
            device.EndDynamicBatching(kNoScaleTransform);
        }
        else
        {
            device.BeginStaticBatching(channels, kPrimitiveTriangles);
            device.StaticBatchMesh(0, 3, IndexBufferView{indices, 3}, 0, 3);
            device.EndStaticBatching(*vbo, TestMatrix(3.0f), kNoScaleTransform);
        }
        // Read before the fence, when the worker may not have drawn yet. The client has to know
        // the outcome from the call alone.
        const Matrix4x4f world = device.GetWorldMatrix();
        // The worker may still be reading the triangle for the batch, and the static batch draws
        // from the buffer deleted on the next line.
        device.WaitOnCPUFence(device.InsertCPUFence());
        device.DeleteVBO(vbo);
        // Returned as a vector, as gtest compares and prints vectors element by element.
        return std::vector<float>(world.m_Data, world.m_Data + 16);
    };
    for (bool dynamic : {false, true})
    {
        SCOPED_TRACE(dynamic ? "dynamic" : "static");
        RecordingGfxDevice direct;
        const std::vector<float> expected = worldAfter(direct, dynamic);
        RecordingGfxDevice real;
        GfxDeviceClient client(true, real, 1024);
        EXPECT_EQ(worldAfter(client, dynamic), expected);
        client.FinishRendering();
        EXPECT_EQ(std::vector<float>(real.GetWorldMatrix().m_Data, real.GetWorldMatrix().m_Data + 16), expected);
    }
}

// What the client writes is what the worker runs: the ids the worker read
// from a threaded frame with skinning, batching and sprites all have names,
// the worker never stopped, and the skinning and batching commands are
// among them, in the order the frame made the calls.
TEST(GfxDeviceClient, EveryCommandTheClientWritesIsOneTheWorkerRuns)
{
    SetSkinMeshKernel(&FillSkinnedVertices);
    RecordingGfxDevice real;
    // Lives outside the client's block so that it outlasts the worker that appends to it. The
    // worker writes without a lock, so the test reads it only after the log was switched off
    // again.
    std::vector<int32_t> log;
    {
        GfxDeviceClient client(true, real, 4096);
        // Switched on before the first scene call, so the log begins with that call's commands.
        client.GetWorker().SetCommandLog(&log);
        DrawScene(client, 0);
        VBO* vbo = NewSkinBuffer(client, 4, 1, 12);
        client.BeginSkinning(1);
        SkinMeshInfo info;
        info.Clear();
        // No bones are set and no matrices allocated: here the commands count, not the
        // deformation.
        info.vertexCount = 4;
        info.outStride = 12;
        client.SkinMesh(info, vbo);
        client.EndSkinning();
        const SpriteVertex sprite[3] = {{{0, 0, 0}, {0, 0}}, {{1, 0, 0}, {1, 0}}, {{0, 1, 0}, {0, 1}}};
        const uint16_t indices[3] = {0, 1, 2};
        VertexChannelBindings channels;
        client.BeginDynamicBatching(channels, 1, 6, 6, kPrimitiveTriangles);
        // Two sprites without a matrix, three vertices and three indices each, filling the 6 and 6
        // reserved for the batch. They differ in colour only.
        client.DynamicBatchSprite(nullptr, sprite, 3, indices, 3, ColorRGBA32(255, 0, 0, 255));
        client.DynamicBatchSprite(nullptr, sprite, 3, indices, 3, ColorRGBA32(0, 255, 0, 255));
        client.EndDynamicBatching(kNoScaleTransform);
        client.AddBatchingStats(2, 6, 1);
        client.WaitOnCPUFence(client.InsertCPUFence());
        client.DeleteVBO(vbo);
        client.FinishRendering();
        EXPECT_FALSE(client.GetWorker().StoppedOnError());
        // Done after the finish, while the worker has nothing left to run. What the client still
        // sends when it is destroyed, the quit command among it, then stays out of the list.
        client.GetWorker().SetCommandLog(nullptr);
    }
    SetSkinMeshKernel(nullptr);
    ASSERT_FALSE(log.empty());
    for (int32_t id : log)
        EXPECT_NE(GetGfxCommandName(id), nullptr) << id;
    std::vector<int32_t> jobs;
    // Keeps the ids from the first skinning to the last batching command and preserves their
    // order, so states, uploads and fences in between do not matter to the comparison.
    std::copy_if(log.begin(), log.end(), std::back_inserter(jobs),
                 [](int32_t id) { return id >= kGfxCmd_BeginSkinning && id <= kGfxCmd_AddBatchingStats; });
    // In order: the scene's static batch (10049, two meshes, 10051) and its dynamic batch (10052,
    // two meshes, 10055), then the skin (10046 to 10048), the sprite batch (10052, two sprites,
    // 10055) and the batching statistics, 10056.
    EXPECT_EQ(jobs, (std::vector<int32_t>{10049, 10050, 10050, 10051, 10052, 10053, 10053, 10055, 10046, 10047, 10048,
                                          10052, 10054, 10054, 10055, 10056}));
}

// Fills the output with the skin's own vertex count, so a job that read another entry leaves a
// foreign value or a wrong length. memset keeps the low byte only, which is enough for the counts
// of 8 to 104 used here.
void FillWithVertexCount(SkinMeshInfo& info)
{
    std::memset(info.outVertices, info.vertexCount, (size_t)info.vertexCount * (size_t)info.outStride);
}

// Many skins queued in one skinning pass run as jobs while more are queued:
// every job still reads its own entry (the sanitizer run catches an entry
// that moved under a running job) and every buffer gets its own vertices.
TEST(GfxDeviceClient, ManySkinsInOnePassEachReachTheirOwnBuffer)
{
    SetSkinMeshKernel(&FillWithVertexCount);
    // Created before the skins are queued, because the worker hands them to the scheduler as jobs
    // while it goes on reading further ones.
    CreateJobScheduler();
    RecordingGfxDevice real;
    GfxDeviceClient client(true, real, 4096);
    // Enough that entries are added while earlier jobs still run, and more commands than the ring
    // of 4096 holds buffers for at once.
    constexpr int kSkins = 150;
    std::vector<VBO*> vbos;
    for (int i = 0; i < kSkins; ++i)
    {
        // Vertex counts go from 8 to 104 and then start again: skin 96 has 104 vertices and skin
        // 97 has 8. The skins and the check further down use the same formula and have to be
        // changed together.
        vbos.push_back(NewSkinBuffer(client, (uint32_t)(8 + i % 97), 1, 4));
    }
    client.BeginSkinning(kSkins);
    for (int i = 0; i < kSkins; ++i)
    {
        SkinMeshInfo info;
        info.Clear();
        info.vertexCount = 8 + i % 97;
        info.outStride = 4;
        EXPECT_TRUE(client.SkinMesh(info, vbos[(size_t)i]));
    }
    client.EndSkinning();
    // The worker runs the pass on the scheduler: it must outlive the pass.
    client.WaitOnCPUFence(client.InsertCPUFence());
    DestroyJobScheduler();
    // The real pointers and mappings belong to the worker. Borrowing the context once around the
    // loop is what allows all the buffers to be looked at from here.
    client.AcquireContextOnThisThread();
    for (int i = 0; i < kSkins; ++i)
    {
        const int vertices = 8 + i % 97;
        VertexStreamMapping mapping;
        VBO* realVBO = static_cast<ThreadedVBO*>(vbos[(size_t)i])->GetHandle()->real;
        ASSERT_TRUE(realVBO->MapVertexStream(mapping, 0));
        // The whole buffer, 4 bytes for each vertex, must hold the vertex count. A buffer its job
        // missed would still hold the value 1 that NewSkinBuffer put there.
        EXPECT_EQ(std::vector<uint8_t>((uint8_t*)mapping.data, (uint8_t*)mapping.data + vertices * 4),
                  std::vector<uint8_t>((size_t)vertices * 4, (uint8_t)vertices))
            << "skin " << i;
        realVBO->UnmapVertexStream(0);
    }
    client.ReleaseContextFromThisThread();
    for (VBO* vbo : vbos)
        client.DeleteVBO(vbo);
    client.FinishRendering();
    SetSkinMeshKernel(nullptr);
}

// Borrowing the device context nests: only the outermost acquire stops
// serialising, and calls made meanwhile go straight to the real device.
TEST(GfxDeviceClient, BorrowedContextSendsCallsStraightToTheRealDevice)
{
    RecordingGfxDevice real;
    GfxDeviceClient client(true, real, 1024);
    // Queued before the context is borrowed, to show that borrowing lets the worker finish what it
    // had been given.
    client.SetColor(ColorRGBAf(1, 0, 0, 1));
    EXPECT_FALSE(IsRealGfxDeviceThreadOwner()) << "the worker owns the real device";
    client.AcquireContextOnThisThread();
    EXPECT_TRUE(IsRealGfxDeviceThreadOwner());
    // The worker ran everything before the hand-over.
    EXPECT_EQ(real.CountCalls("SetColor"), 1);
    client.AcquireContextOnThisThread();
    client.ReleaseContextFromThisThread();
    // Two acquires and one release leave one acquire open, so calls still go directly to the
    // device. Serialising starts again only after the second release further down.
    EXPECT_FALSE(client.IsSerializing());
    client.DisableFog();
    // Checked without a finish: the call ran on this thread before it returned.
    EXPECT_EQ(real.CountCalls("DisableFog"), 1) << "made on this thread, at once";
    // Batches too, although batching otherwise asks whether the client is
    // threaded: the parked worker must not run them without the context.
    const BatchTriangle triangle;
    const VertexDataView& data = triangle.view;
    const uint16_t* indices = triangle.indices;
    VertexChannelBindings channels;
    client.BeginDynamicBatching(channels, 1, 6, 6, kPrimitiveTriangles);
    client.DynamicBatchMesh(Matrix4x4f::Identity(), data, 0, 3, IndexBufferView{indices, 3}, 0, 3, nullptr);
    client.DynamicBatchMesh(Matrix4x4f::Identity(), data, 0, 3, IndexBufferView{indices, 3}, 0, 3, nullptr);
    client.EndDynamicBatching(kNoScaleTransform);
    // The two meshes of the batch come out as one draw, already made when EndDynamicBatching
    // returned.
    EXPECT_EQ(real.CountCalls("DrawChunk"), 1) << "drawn on this thread, at once";
    client.ReleaseContextFromThisThread();
    EXPECT_TRUE(client.IsSerializing());
    EXPECT_FALSE(IsRealGfxDeviceThreadOwner());
    client.DisableScissor();
    client.FinishRendering();
    // The call made after the hand-back went through the queue again and was run before the
    // finish, so the order across the change is kept.
    EXPECT_EQ(real.GetCalls().back(), "FinishRendering()");
    EXPECT_EQ(real.CountCalls("DisableScissor"), 1);
}

// Present throttling and CPU fences through the client: BeginFrame waits for
// the previous present, and a fence returns once the worker ran it.
TEST(GfxDeviceClient, FramesRunAtMostOnePresentAheadAndFencesWaitForTheWorker)
{
    RecordingGfxDevice real;
    GfxDeviceClient client(true, real, 1024);
    // Fence numbers start at 1, and an InsertCPUFence hands out the next one, so frame 0 gets
    // fence 1 and frame 49 gets fence 50.
    EXPECT_EQ(client.GetNextCPUFence(), 1u);
    for (int frame = 0; frame < 50; ++frame)
    {
        client.BeginFrame();
        // The previous frame's present has been run by now.
        EXPECT_GE(client.GetWorker().GetLastPresentedFrame(), frame);
        client.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        client.EndFrame();
        client.PresentFrame();
        const uint32_t fence = client.InsertCPUFence();
        EXPECT_EQ(fence, (uint32_t)frame + 1);
        client.WaitOnCPUFence(fence);
        // At least, not exactly: the executed count may go on rising, but it must have reached the
        // fence by the time the wait returns.
        EXPECT_GE(client.GetWorker().GetFences().GetExecuted(), fence);
    }
    client.FinishRendering();
    EXPECT_EQ(real.GetPresentCount(), 50);

    RecordingGfxDevice direct;
    GfxDeviceClient unthreaded(false, direct);
    // Without a worker there is nothing to wait for, so fences are 0, and waiting for a number
    // that was not given out returns at once.
    EXPECT_EQ(unthreaded.InsertCPUFence(), 0u);
    EXPECT_EQ(unthreaded.GetNextCPUFence(), 0u);
    unthreaded.WaitOnCPUFence(5);
}

// Render-target checks and content tracking happen on the client.
TEST(GfxDeviceClient, TargetsAreTrackedAndMismatchedSizesReported)
{
    RecordingGfxDevice real;
    GfxDeviceClient client(true, real, 1024);
    RenderSurfaceHandle color = client.CreateRenderColorSurface(1, 64, 64, 1, 0, kTexDim2D, kRTFormatARGB32, 0);
    // 32 wide against the colour surface's 64, with the same height: a difference in one dimension
    // has to be enough for the message.
    RenderSurfaceHandle depth = client.CreateRenderDepthSurface(0, 32, 64, 1, kTexDim2D, kDepthFormat24, 0);
    {
        ConsoleCapture capture;
        client.SetRenderTargets(1, &color, depth, 0, 0);
        // Looked for without a finish, because the client itself compares the sizes, on this
        // thread. The targets are bound all the same, as the getters below show.
        EXPECT_NE(capture.AllText().find("Dimensions of color surface does not match dimensions of depth surface"),
                  std::string::npos);
    }
    EXPECT_EQ(client.GetActiveRenderColorSurface(0), color);
    // Asking for a colour slot that has no target gives null instead of a stale handle.
    EXPECT_EQ(client.GetActiveRenderColorSurface(1), nullptr);
    EXPECT_EQ(client.GetActiveRenderDepthSurface(), depth);
    client.BeginFrameStats();
    client.Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    EXPECT_EQ(GfxDeviceClient::GetContentState(color), ClientRenderSurface::kContentCleared);
    // Only colour was cleared, so the depth surface's state does not move until something is
    // drawn.
    EXPECT_EQ(GfxDeviceClient::GetContentState(depth), ClientRenderSurface::kContentNone);
    client.ImmediateBegin(kImmediateTriangles);
    client.ImmediateEnd();
    EXPECT_EQ(GfxDeviceClient::GetContentState(depth), ClientRenderSurface::kContentDrawn);
    RenderSurfaceHandle back = client.GetBackBufferColorSurface();
    client.SetRenderTargets(1, &back, client.GetBackBufferDepthSurface(), 0, 0);
    // Binding other targets marks what was drawn to before as left, which the client can tell
    // without the worker.
    EXPECT_EQ(GfxDeviceClient::GetContentState(color), ClientRenderSurface::kContentLeft);
    client.EndFrameStats();
    client.DestroyRenderSurface(color);
    client.DestroyRenderSurface(depth);
    // The destroy call nulls the caller's handle.
    EXPECT_EQ(color, nullptr);
    client.FinishRendering();
    EXPECT_EQ(real.CountCalls("DestroyRenderSurface"), 2);
}

// Prepared shader values and combiner stages travel in the stream: the
// caller may reuse its buffers as soon as the call returns.
TEST(GfxDeviceClient, ShaderValuesAndCombinerStagesTravelAsTheCallerPreparedThem)
{
    // Sets the limit the client checks stage counts against: five stages are refused below with a
    // null result and two are accepted.
    GetGraphicsCaps().maxTexUnits = 4;
    ByteCheckingDevice real;
    GfxDeviceClient client(true, real, 512);
    EXPECT_TRUE(client.IsThreadable()) << "the shader runtime binds through the threadable forms";
    GpuProgramParamTable table;
    table.AddVectorParam(0, 0, 4, "_TintA", -1, nullptr);
    table.AddVectorParam(1, 0, 4, "_TintB", -1, nullptr);
    // The table has to be made ready before its size is asked for, since the buffer that follows
    // is allocated from that size.
    table.MakeReady();
    ASSERT_GT(table.GetValuesSize(), 0);
    std::vector<uint8_t> values = Pattern((size_t)table.GetValuesSize(), 5);
    // Computed now because the buffer is overwritten further down. The fragment stage is traced by
    // its index, 2.
    const std::string expected = "stage 2 bytes " + ByteCheckingDevice::Sum(values.data(), (int)values.size());
    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParamTable* params[kShaderTypeCount] = {};
    const uint8_t* buffers[kShaderTypeCount] = {};
    // The address serves as a non-null program pointer and must not be dereferenced as a
    // GpuProgram. It marks the fragment stage as active.
    programs[kShaderFragment] = reinterpret_cast<GpuProgram*>(&table);
    params[kShaderFragment] = &table;
    buffers[kShaderFragment] = values.data();
    client.SetShadersThreadable(programs, params, buffers);
    EXPECT_TRUE(client.IsShaderActive(kShaderFragment));
    EXPECT_FALSE(client.IsShaderActive(kShaderVertex));
    // Overwrites the values right after the call. A client that had kept the pointer instead of
    // copying the bytes would let the worker sum zeros, and the expected line would be missing.
    std::fill(values.begin(), values.end(), 0);

    Tintforge::TextureCombinerStage stages[2];
    EXPECT_EQ(client.CreateTextureCombiners(5, nullptr, nullptr), nullptr) << "more stages than texture units";
    TextureCombiners* combiners = client.CreateTextureCombiners(2, stages, nullptr);
    ASSERT_NE(combiners, nullptr);
    TextureBindingRecord bindings[2];
    bindings[1].textureID = 42;
    Vector4f colors[2] = {Vector4f(0, 0, 0, 0), Vector4f(0, 0.5f, 0, 0)};
    client.SetTextureCombinersThreadable(combiners, bindings, colors);
    // The same check for the bindings: the worker must still see texture 42, not the 0 stored
    // after the call.
    bindings[1].textureID = 0;
    // Leaves the caller's pointer null. The worker frees the real combiners after it has run the
    // binding queued before.
    client.DeleteTextureCombiners(combiners);
    EXPECT_EQ(combiners, nullptr);
    client.FinishRendering();
    const std::vector<std::string>& calls = real.GetCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), expected), 1);
    EXPECT_EQ(real.GetCallsNamed("CreateTextureCombiners"), std::vector<std::string>{"CreateTextureCombiners(2)"});
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "binding 42 color 0.500000"), 1);
    EXPECT_EQ(real.CountCalls("DeleteTextureCombiners"), 1);
    ResetGraphicsProcessState();
}

// A device with GPU skinning jobs that report what reached them.
class SkinningDevice : public RecordingGfxDevice
{
public:
    // The work methods do nothing. What counts are the stride and destination buffer the base
    // class stores, which SkinOnGPU below reads back.
    struct Job : GPUSkinningInfo
    {
        void UpdateSourceData(const void*, const BoneInfluence*, bool) override {}
        void UpdateSourceBones(int, const Matrix4x4f*) override {}
        void SkinMesh(bool) override {}
    };
    // Registered under the name "job", so traces say job#1 instead of an address that changes from
    // run to run.
    GPUSkinningInfo* CreateGPUSkinningInfo() override { return Named(new Job(), "job"); }
    // Traced before the deletion, while the pointer still belongs to a live job.
    void DeleteGPUSkinningInfo(GPUSkinningInfo* info) override
    {
        TraceCall("DeleteGPUSkinningInfo", info);
        delete info;
    }
    // Reads the destination and the stride from the job when the command runs, so the trace shows
    // what had been set on the real job by that time.
    void SkinOnGPU(GPUSkinningInfo* info, bool last) override
    {
        TraceCall("SkinOnGPU", info, static_cast<void*>(info->GetDestVBO()), last, info->GetStride());
    }
    void UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertices, const BoneInfluence*, bool dirty) override
    {
        TraceCall("UpdateSkinSourceData", info, (int)static_cast<const uint8_t*>(vertices)[0], dirty);
    }
    // Reports the last pose's translation only, so the count must be at least 1.
    void UpdateSkinBonePoses(GPUSkinningInfo* info, int count, const Matrix4x4f* poses) override
    {
        TraceCall("UpdateSkinBonePoses", info, count, poses[count - 1].m_Data[12]);
    }
};

// GPU skinning through the client: the job is made at once, its layout set
// on the real job, the caller's source arrays read before the call returns
// and the bone matrices copied into the stream.
TEST(GfxDeviceClient, GPUSkinningJobsRunOnTheWorkerWithTheRealDestinationBuffer)
{
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded);
        SkinningDevice real;
        {
            GfxDeviceClient client(threaded, real, 512);
            GPUSkinningInfo* info = client.CreateGPUSkinningInfo();
            ASSERT_NE(info, nullptr);
            info->SetStride(28);
            EXPECT_EQ(info->GetStride(), 28);
            VBO* vbo = client.CreateVBO();
            info->SetDestVBO(vbo);
            // The client hands back the buffer it was given, while the real job must hold the real
            // buffer, traced as vbo#1 at the end.
            EXPECT_EQ(info->GetDestVBO(), vbo);
            {
                // The source array ends with this block, before the worker is known to have run
                // the command, so the client must have finished reading it when the call returns.
                std::vector<uint8_t> vertices(64, 9);
                client.UpdateSkinSourceData(info, vertices.data(), nullptr, true);
            }
            std::vector<Matrix4x4f> poses(3);
            poses[2].m_Data[12] = 4.5f;
            client.UpdateSkinBonePoses(info, 3, poses.data());
            // Changed after the call. The trace must still show 4.5, which holds only if the poses
            // were copied into the stream.
            poses[2].m_Data[12] = 0.0f;
            client.SkinOnGPU(info, true);
            // The job is deleted before the buffer it writes to, and both while their commands may
            // still be queued; the worker reaches the deletions in order, after the skinning.
            client.DeleteGPUSkinningInfo(info);
            client.DeleteVBO(vbo);
            client.FinishRendering();
        }
        EXPECT_EQ(real.GetCallsNamed("UpdateSkinSourceData"),
                  std::vector<std::string>{"UpdateSkinSourceData(job#1, 9, true)"});
        EXPECT_EQ(real.GetCallsNamed("UpdateSkinBonePoses"),
                  std::vector<std::string>{"UpdateSkinBonePoses(job#1, 3, 4.5)"});
        EXPECT_EQ(real.GetCallsNamed("SkinOnGPU"), std::vector<std::string>{"SkinOnGPU(job#1, vbo#1, true, 28)"});
        EXPECT_EQ(real.CountCalls("DeleteGPUSkinningInfo"), 1);
    }
}

// Statistics: the worker's frame time leaves out its waits for commands, and
// the client takes the worker's counters from the copy the last synchronise
// command made.
TEST(GfxDeviceClient, FrameStatisticsComeFromTheWorkerWithoutItsWaits)
{
    RecordingGfxDevice real;
    GfxDeviceClient client(true, real, 1024);
    client.BeginFrameStats();
    for (int draw = 0; draw < 3; ++draw)
    {
        client.ImmediateBegin(kImmediateTriangles);
        for (int v = 0; v < 3; ++v)
            client.ImmediateVertex((float)v, 0, 0);
        client.ImmediateEnd();
    }
    // Empties the queue, so the worker spends the pause that follows waiting for commands and not
    // working on draws.
    client.FinishRendering();
    // The worker sleeps on an empty ring meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    client.EndFrameStats();
    client.SynchronizeStats();
    // SynchronizeStats takes over the last copy and queues the command that makes a new one. The
    // first call therefore still finds nothing; the second, after a finish, finds the three draws.
    EXPECT_EQ(client.GetRunningStats().drawCalls, 0) << "no copy was made yet";
    client.FinishRendering();
    client.SynchronizeStats();
    EXPECT_EQ(client.GetRunningStats().drawCalls, 3);
    // The pause alone lasts 0.06 seconds inside the measured frame. A time below 0.04 is possible
    // only if the worker's waiting has been taken out.
    EXPECT_LT(client.GetRunningStats().frameTime, 0.04f);
    EXPECT_GE(client.GetRunningStats().frameTime, 0.0f);
}

// A lost device is handled with the context borrowed; a frame that was open
// is ended first and begun again once the device recovered.
TEST(GfxDeviceClient, LostDeviceIsHandledOnTheRealDeviceAndTheFrameReopened)
{
    for (bool recoverable : {true, false})
    {
        SCOPED_TRACE(recoverable);
        RecordingGfxDevice real;
        GfxDeviceClient client(true, real, 1024);
        // With a device that is not lost the call reports success right away.
        EXPECT_TRUE(client.HandleInvalidState());
        client.BeginFrame();
        client.FinishRendering();
        real.SetLost(true, recoverable);
        // Done after a finish, when the worker is idle, so neither the lost flag nor the list
        // changes under it. The list then starts with the handling itself.
        real.ClearCalls();
        EXPECT_EQ(client.HandleInvalidState(), recoverable);
        EXPECT_EQ(client.IsInsideFrame(), recoverable);
        client.FinishRendering();
        // The open frame is ended on the real device before the handling. BeginFrame follows only
        // after a recovery, matching the client's answer to IsInsideFrame above.
        std::vector<std::string> expected = {"EndFrame()", "HandleInvalidState()"};
        if (recoverable)
            expected.push_back("BeginFrame()");
        expected.push_back("FinishRendering()");
        EXPECT_EQ(real.GetCalls(), expected);
    }
}

// A global sheet of a few floats and vectors. Names below 100 are found in
// it (global); others fall back to the shared default (no storage).
class GlobalSheet : public ShaderPropertySheet
{
public:
    float floats[100] = {};
    Vector4f vectors[100];
    float defaultFloat = 0.0f;
    Vector4f defaultVector = Vector4f(0, 0, 0, 0);

    // Takes the name directly as an index into the 100 floats, so names must not be negative. An
    // unknown name gets the address of the shared default and no null, and the source tells the
    // two apart.
    const float* FindFloatWithSource(int name, PropertySource* source) const override
    {
        *source = name < 100 ? kPropertySourceGlobal : kPropertySourceDefault;
        return name < 100 ? &floats[name] : &defaultFloat;
    }
    // Same rule for vectors. defaultVector is a plain member, so a test can change what unknown
    // names return between two calls.
    const Vector4f* FindVectorWithSource(int name, PropertySource* source) const override
    {
        *source = name < 100 ? kPropertySourceGlobal : kPropertySourceDefault;
        return name < 100 ? &vectors[name] : &defaultVector;
    }
    const float* FindFloatBlockWithSource(int, uint32_t, uint32_t* length, PropertySource* source) const override
    {
        *length = 0;
        *source = kPropertySourceDefault;
        return nullptr;
    }
    const uint64_t* FindBufferWithSource(int, PropertySource*) const override { return nullptr; }
    // Textures: names below 100 are global, 200 and over the material's own.
    TextureID textures[300] = {};
    bool identity[300] = {};
    float translation[300] = {};
    // Derives two visible values from one number: a translation of 10 gives a mip bias of 5 and a
    // 10 in matrix element 12. Names from 100 to 199 still report the array's texture but count as
    // defaults, and names of 300 and more give texture 0.
    void PrepareTexture(int name, int samplerUnit, TextureBindingRecord& out, PropertySource* source) const override
    {
        *source = name < 100 ? kPropertySourceGlobal : name >= 200 ? kPropertySourceSheet : kPropertySourceDefault;
        out = TextureBindingRecord();
        out.textureID = name < 300 ? textures[name] : 0;
        out.nameID = name;
        out.samplerUnit = samplerUnit;
        out.mipBias = name < 300 ? translation[name] * 0.5f : 0.0f;
        // The identity bit comes from its own array and not from the matrix, so a test can tell
        // whether a list call refreshed the matrix, the bit or both.
        out.flags = TextureBindingRecord::PackFlags(kTexDim2D, 0, name < 300 && identity[name]);
        out.matrix.SetIdentity();
        out.matrix[12] = name < 300 ? translation[name] : 0.0f;
    }
    Tintforge::TexEnv* FindTexEnv(int) const override { return nullptr; }
};
// The sheet lookup is a plain function pointer that can carry no state, so the sheet in use is
// kept in this global. It points to a local of the running test and has to be cleared before that
// local ends.
GlobalSheet* g_Global = nullptr;
const ShaderPropertySheet* CurrentGlobalSheet()
{
    return g_Global;
}

// Values from global properties are patch points of a list: each call plays
// the values current at that call, in the bytes and in the client's fog cache.
TEST(GfxDeviceClient, ListCallsTakeTheCurrentValuesOfGlobalProperties)
{
    GlobalSheet sheet;
    g_Global = &sheet;
    SetGlobalShaderPropertySheetFunc(&CurrentGlobalSheet);
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded);
        RecordingGfxDevice real;
        GfxDeviceClient client(threaded, real, 1024);
        // The values in place during the recording. They are played once, at EndRecording, and
        // then replaced by those of each call.
        sheet.vectors[7] = Vector4f(1, 0, 0, 1);
        sheet.floats[9] = 2.0f;
        ASSERT_TRUE(client.BeginRecording());
        GfxVectorSource color;
        // Takes all four components from property 7. The second colour below names no property, so
        // it is fixed when recorded: 0.25 and three zeros.
        color.wholeID = 7;
        client.RecordSetColor(color, &sheet);
        GfxVectorSource constant;
        constant.components[0].value = 0.25f;
        client.RecordSetColor(constant, &sheet);
        // Fog gets one value from property 9 and one constant, to show that the two kinds can be
        // mixed within a command.
        GfxFloatSource start;
        start.propertyID = 9;
        GfxFloatSource end;
        end.value = 50.0f;
        GfxVectorSource fogColor;
        fogColor.wholeID = 120; // not in the sheet: looked up by name at each call
        client.RecordEnableFog(kFogLinear, start, end, GfxFloatSource(), fogColor, &sheet);
        ThreadedDisplayList* list = nullptr;
        ASSERT_TRUE(client.EndRecording(&list));
        // One patch for each value that comes from a property: the first colour and the fog colour
        // as vectors, the fog start as a float. The constant colour and the fog end need none.
        EXPECT_EQ(list->GetPatches().vectors.size(), 2u);
        EXPECT_EQ(list->GetPatches().floats.size(), 1u);
        for (int call = 0; call < 3; ++call)
        {
            // All three sources change before each call, including the default that property 120
            // falls back to. A call that played old values would repeat the previous round's
            // numbers.
            sheet.vectors[7] = Vector4f(0, (float)call, 0, 1);
            sheet.floats[9] = 10.0f + (float)call;
            sheet.defaultVector = Vector4f(0, 0, (float)call, 0);
            list->Call(client);
            // Asked right after the call, with no finish: the client's own copy has to take the
            // patched values as well, and not just the bytes the worker reads.
            EXPECT_EQ(client.GetFogParams().start, 10.0f + (float)call);
            EXPECT_EQ(client.GetFogParams().color.b, (float)call);
            EXPECT_EQ(client.GetFogParams().end, 50.0f);
        }
        client.FinishRendering();
        list->Release();
        // Two colours for each of four plays, the first play being the one at EndRecording. The
        // constant colour stays the same throughout.
        EXPECT_EQ(real.GetCallsNamed("SetColor"),
                  (std::vector<std::string>{"SetColor((1, 0, 0, 1))", "SetColor((0.25, 0, 0, 0))",
                                            "SetColor((0, 0, 0, 1))", "SetColor((0.25, 0, 0, 0))",
                                            "SetColor((0, 1, 0, 1))", "SetColor((0.25, 0, 0, 0))",
                                            "SetColor((0, 2, 0, 1))", "SetColor((0.25, 0, 0, 0))"}));
        // The last play is the one of call 2: a blue of 2 from the default vector, a start of 10 +
        // 2 and the constant end of 50.
        EXPECT_EQ(real.GetCallsNamed("EnableFog").back(), "EnableFog(1, (0, 0, 2, 0), 12, 50, 0)");
    }
    // The sheet is a local of this test, so the lookup is removed before it goes out of scope.
    SetGlobalShaderPropertySheetFunc(nullptr);
    g_Global = nullptr;
}

// Destroying a surface or deleting combiners frees the client's record: a
// recording that does it is played once and not kept, or a second call of
// the list would free the record again.
TEST(GfxDeviceClient, RecordingsThatFreeRecordsAreNotKept)
{
    GetGraphicsCaps().maxTexUnits = 4;
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded);
        RecordingGfxDevice real;
        GfxDeviceClient client(threaded, real, 1024);
        // Made before the recording starts; only the destruction is recorded.
        RenderSurfaceHandle surface = client.CreateRenderColorSurface(0, 8, 8, 1, 0, kTexDim2D, kRTFormatARGB32, 0);
        Tintforge::TextureCombinerStage stage;
        TextureCombiners* combiners = client.CreateTextureCombiners(1, &stage, nullptr);
        ASSERT_NE(combiners, nullptr);
        ThreadedDisplayList* list = nullptr;
        ASSERT_TRUE(client.BeginRecording());
        client.DestroyRenderSurface(surface);
        // The list has already been played once when this returns false, so the destruction takes
        // effect although no list is handed out.
        EXPECT_FALSE(client.EndRecording(&list));
        EXPECT_EQ(list, nullptr);
        ASSERT_TRUE(client.BeginRecording());
        client.DeleteTextureCombiners(combiners);
        EXPECT_FALSE(client.EndRecording(&list));
        client.FinishRendering();
        // One each: the recorded destruction ran exactly once and nothing repeated it.
        EXPECT_EQ(real.CountCalls("DestroyRenderSurface"), 1);
        EXPECT_EQ(real.CountCalls("DeleteTextureCombiners"), 1);
    }
    ResetGraphicsProcessState();
}

// A client whose reader is outside the process has no worker to free what a
// recording destroys or to drop the reference a list call takes: the client
// frees those itself once the list is done (LeakSanitizer finds any left).
TEST(GfxDeviceClient, RecordingsWithoutAWorkerFreeWhatTheyDestroy)
{
    GetGraphicsCaps().maxTexUnits = 4;
    const uint32_t blockSize = GfxDeviceClient::kMinQueueBlockSize + 4096;
    // Pairs of functions for the kinds of records a recording can destroy. The lambdas capture
    // nothing, which is what lets them convert to plain function pointers, and records pass
    // through void* so one loop serves all four.
    const struct
    {
        const char* what;
        void* (*create)(GfxDeviceClient&);
        void (*destroy)(GfxDeviceClient&, void*);
    } cases[] = {
        {"render surface",
         [](GfxDeviceClient& c) -> void*
         { return c.CreateRenderColorSurface(0, 8, 8, 1, 0, kTexDim2D, kRTFormatARGB32, 0); },
         [](GfxDeviceClient& c, void* r)
         {
             // The destroy call takes its handle by reference, so the untyped pointer has to be
             // put into a variable of the right type first.
             RenderSurfaceHandle surface = static_cast<RenderSurfaceHandle>(r);
             c.DestroyRenderSurface(surface);
         }},
        {"texture combiners",
         [](GfxDeviceClient& c) -> void*
         {
             Tintforge::TextureCombinerStage stage;
             return c.CreateTextureCombiners(1, &stage, nullptr);
         },
         [](GfxDeviceClient& c, void* r)
         {
             TextureCombiners* combiners = static_cast<TextureCombiners*>(r);
             c.DeleteTextureCombiners(combiners);
         }},
        {"code object",
         [](GfxDeviceClient& c) -> void*
         {
             const uint8_t code[8] = {1, 2, 3};
             return c.ExtCreateCodeObject(code, sizeof(code));
         },
         [](GfxDeviceClient& c, void* r) { c.ExtDestroyCodeObject(r); }},
        {"objects",
         [](GfxDeviceClient& c) -> void*
         {
             // One object of 16 bytes. The client writes its own record into the pointer passed
             // along, and that record is what has to be freed.
             const int sizes[1] = {16};
             void* object = nullptr;
             c.ExtCreateObjects(1, sizes, &object);
             return object;
         },
         [](GfxDeviceClient& c, void* r) { c.ExtDestroyObjects(1, &r); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Words of 8 bytes give the block the 8-byte alignment an external block must have, and
        // they start at zero.
        std::vector<uint64_t> storage(blockSize / 8);
        // No reader works on this block. Whatever the test writes has to fit into it, and a
        // FinishRendering would wait for a release that does not come, so the test makes no
        // blocking call.
        GfxDeviceClient client(storage.data(), blockSize);
        ASSERT_FALSE(client.HasWorker());
        void* record = c.create(client);
        ASSERT_NE(record, nullptr);
        ThreadedDisplayList* list = nullptr;
        ASSERT_TRUE(client.BeginRecording());
        // The record was created outside the recording and its destruction is written inside. With
        // no worker to run it, the client itself has to free the record when the recording ends.
        c.destroy(client, record);
        EXPECT_FALSE(client.EndRecording(&list));
        EXPECT_EQ(list, nullptr);

        ASSERT_TRUE(client.BeginRecording());
        client.SetColor(ColorRGBAf(1, 0, 0, 1));
        ASSERT_TRUE(client.EndRecording(&list));
        list->Call(client);
        // Only the owner's reference is left after the play at EndRecording and a further call, so
        // the release below frees the list.
        EXPECT_EQ(list->GetRefCount(), 1) << "a call keeps a reference no reader drops";
        list->Release();
    }
    ResetGraphicsProcessState();
}

// Reports each combiner stage's binding as the real device receives it.
class CombinerBindingDevice : public RecordingGfxDevice
{
public:
    // Reads three stages whatever the combiners hold, so it may be used only with combiners of
    // three or more. Each call yields one line, built before the base class traces it.
    void SetTextureCombinersThreadable(TextureCombiners* combiners, const TextureBindingRecord* bindings,
                                       const Vector4f* colors) override
    {
        std::string line;
        for (int i = 0; i < 3; ++i)
            line += "[" + std::to_string(bindings[i].textureID) + " unit " + std::to_string(bindings[i].samplerUnit) +
                    " bias " + std::to_string(bindings[i].mipBias) + " identity " +
                    std::to_string((int)bindings[i].IsIdentityMatrix()) + " m12 " +
                    std::to_string(bindings[i].matrix[12]) + "]";
        stages.push_back(line);
        RecordingGfxDevice::SetTextureCombinersThreadable(combiners, bindings, colors);
    }
    std::vector<std::string> stages;
};

// A combiner stage whose texture comes from a global property binds, at each
// call of the list, the texture the property holds then, with its current
// matrix and bias; the recorded identity bit and sampler unit stay. A stage
// with the material's own texture keeps what was recorded.
TEST(GfxDeviceClient, ListCallsBindTheCurrentTexturesOfGlobalProperties)
{
    GetGraphicsCaps().maxTexUnits = 4;
    GlobalSheet sheet;
    g_Global = &sheet;
    SetGlobalShaderPropertySheetFunc(&CurrentGlobalSheet);
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded);
        CombinerBindingDevice real;
        GfxDeviceClient client(threaded, real, 1024);
        Tintforge::TextureCombinerStage stages[3];
        // Properties 6 and 5 are global, in descending order on purpose, so a patch applied by
        // property order instead of by stage would exchange the textures of units 0 and 1.
        // Property 200 counts as the material's own.
        stages[0].textureName = 6;
        stages[1].textureName = 5;
        stages[2].textureName = 200;
        TextureCombiners* combiners = client.CreateTextureCombiners(3, stages, &sheet);
        ASSERT_NE(combiners, nullptr);
        // Set after the combiners were created: the stages keep property names, and the values are
        // looked up when the combiners are set.
        sheet.textures[6] = 30;
        sheet.textures[5] = 11;
        sheet.identity[5] = true;
        sheet.textures[200] = 77;
        sheet.translation[5] = sheet.translation[6] = 0.0f;
        ASSERT_TRUE(client.BeginRecording());
        client.SetTextureCombiners(combiners, &sheet);
        ThreadedDisplayList* list = nullptr;
        ASSERT_TRUE(client.EndRecording(&list));
        EXPECT_EQ(list->GetPatches().textures.size(), 2u) << "the material's own texture is no patch";
        // The bit was true while recording and is false from now on. The expected lines still show
        // identity 1 for unit 1, since a call keeps the recorded bit.
        sheet.identity[5] = false;
        for (int call = 1; call <= 2; ++call)
        {
            sheet.textures[6] = (TextureID)(30 + call);
            sheet.textures[5] = (TextureID)(11 + call);
            // Changed to show that it has no effect: this stage was recorded with texture 77 and
            // keeps it in both calls.
            sheet.textures[200] = (TextureID)(90 + call);
            sheet.translation[5] = (float)call;
            // Ten times the step of the other property, so the two stages cannot be confused. At
            // call 1 unit 0 gets bias 5 and element 12 of 10, and unit 1 gets 0.5 and 1.
            sheet.translation[6] = (float)(10 * call);
            list->Call(client);
        }
        client.FinishRendering();
        list->Release();
        client.DeleteTextureCombiners(combiners);
        client.FinishRendering();
        // Three lines: the play at EndRecording with the recorded values, then the two calls.
        EXPECT_EQ(real.stages,
                  (std::vector<std::string>{
                      "[30 unit 0 bias 0.000000 identity 0 m12 0.000000][11 unit 1 bias 0.000000 identity 1 m12 "
                      "0.000000][77 unit 2 bias 0.000000 identity 0 m12 0.000000]",
                      "[31 unit 0 bias 5.000000 identity 0 m12 10.000000][12 unit 1 bias 0.500000 identity 1 m12 "
                      "1.000000][77 unit 2 bias 0.000000 identity 0 m12 0.000000]",
                      "[32 unit 0 bias 10.000000 identity 0 m12 20.000000][13 unit 1 bias 1.000000 identity 1 m12 "
                      "2.000000][77 unit 2 bias 0.000000 identity 0 m12 0.000000]"}));
    }
    SetGlobalShaderPropertySheetFunc(nullptr);
    g_Global = nullptr;
    ResetGraphicsProcessState();
}

// A sheet for program values: the names it knows are global or the
// material's own; anything else is a default.
class ProgramValuesSheet : public ShaderPropertySheet
{
public:
    // The ids come from the names when the sheet is constructed, so the table below, which uses
    // the same names, meets the same ids.
    ShaderPropertyID globalTex = FastPropertyName("_ListGlobalTex").index;
    ShaderPropertyID ownTex = FastPropertyName("_ListOwnTex").index;
    ShaderPropertyID globalTint = FastPropertyName("_ListGlobalTint").index;
    ShaderPropertyID ownTint = FastPropertyName("_ListOwnTint").index;
    ShaderPropertyID globalMatrix = FastPropertyName("_ListGlobalMatrix").index;
    TextureID globalTexture = 0;
    float globalBias = 0.0f;
    Vector4f tint = Vector4f(0, 0, 0, 0);
    Vector4f own = Vector4f(0.5f, 0.5f, 0.5f, 0.5f);
    float matrix[16] = {};
    float defaultFloat = 0.0f;
    Vector4f defaultVector = Vector4f(0, 0, 0, 0);

    const float* FindFloatWithSource(int, PropertySource* source) const override
    {
        *source = kPropertySourceDefault;
        return &defaultFloat;
    }
    // Three outcomes: the global tint, which changes with each step, the material's own, which
    // stays at 0.5, and a default of zeros for other names.
    const Vector4f* FindVectorWithSource(int name, PropertySource* source) const override
    {
        *source = name == globalTint ? kPropertySourceGlobal
                  : name == ownTint  ? kPropertySourceSheet
                                     : kPropertySourceDefault;
        return name == globalTint ? &tint : name == ownTint ? &own : &defaultVector;
    }
    // Only the matrix is known as a block, with 16 floats. For other names the length is 0 and the
    // result null, so the length must be checked before the pointer is read.
    const float* FindFloatBlockWithSource(int name, uint32_t, uint32_t* length, PropertySource* source) const override
    {
        *length = name == globalMatrix ? 16 : 0;
        *source = name == globalMatrix ? kPropertySourceGlobal : kPropertySourceDefault;
        return name == globalMatrix ? matrix : nullptr;
    }
    const uint64_t* FindBufferWithSource(int, PropertySource*) const override { return nullptr; }
    // Names other than the global one count as the material's own and give texture 500. The global
    // one carries the bias and, in matrix element 12, twice the bias, so a stale matrix shows as
    // clearly as a stale bias.
    void PrepareTexture(int name, int samplerUnit, TextureBindingRecord& out, PropertySource* source) const override
    {
        *source = name == globalTex ? kPropertySourceGlobal : kPropertySourceSheet;
        out = TextureBindingRecord();
        out.textureID = name == globalTex ? globalTexture : 500;
        out.nameID = name;
        out.samplerUnit = samplerUnit;
        out.mipBias = name == globalTex ? globalBias : 0.0f;
        out.flags = TextureBindingRecord::PackFlags(kTexDim2D, 0, false);
        out.matrix.SetIdentity();
        out.matrix[12] = name == globalTex ? globalBias * 2.0f : 0.0f;
    }
    Tintforge::TexEnv* FindTexEnv(int) const override { return nullptr; }
};

// Kept global for the same reason as g_Global: the lookup function takes no argument that could
// carry it.
ProgramValuesSheet* g_ProgramValuesGlobal = nullptr;
const ShaderPropertySheet* CurrentProgramValuesSheet()
{
    return g_ProgramValuesGlobal;
}

// Keeps the fragment values each program binding hands the real device.
class ProgramValuesDevice : public RecordingGfxDevice
{
public:
    // Copies the fragment bytes during the call, as the buffer belongs to the caller or the stream
    // and may be reused afterwards. The length comes from the table, and a binding without a table
    // or buffer adds nothing.
    void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                              const GpuProgramParamTable* const params[kShaderTypeCount],
                              const uint8_t* const paramsBuffer[kShaderTypeCount]) override
    {
        const GpuProgramParamTable* table = params[kShaderFragment];
        if (table != nullptr && paramsBuffer[kShaderFragment] != nullptr)
            values.emplace_back(paramsBuffer[kShaderFragment], paramsBuffer[kShaderFragment] + table->GetValuesSize());
        RecordingGfxDevice::SetShadersThreadable(programs, params, paramsBuffer);
    }
    std::vector<std::vector<uint8_t>> values;
};

// Program values from global properties (textures, vectors, matrices) are
// patch points of a list: each call binds what the global sheet holds then,
// exactly as if the values were prepared at that moment; the material's own
// values stay as recorded.
TEST(GfxDeviceClient, ListCallsBindTheCurrentGlobalProgramValues)
{
    ProgramValuesSheet sheet;
    g_ProgramValuesGlobal = &sheet;
    SetGlobalShaderPropertySheetFunc(&CurrentProgramValuesSheet);
    // The shader runtime's variant asks the current device for its program.
    RecordingGfxDevice maker;
    // Has to be in place before the variant is built, since the variant asks the current device
    // for its program.
    SetGfxDevice(&maker);
    ShaderErrors errors;
    auto variant = std::make_unique<ShaderPassPrograms>("!!GLES3 list values", errors);
    GpuProgramParamTable& table = variant->GetParams();
    // The order of these calls matters for the checks at the end: the global texture is added
    // before the own one, and the two texture records close the value block in that order.
    table.AddVectorParam(0, 0, 4, "_ListGlobalTint", -1, nullptr);
    table.AddVectorParam(1, 0, 4, "_ListOwnTint", -1, nullptr);
    table.AddMatrixParam(2, 0, "_ListGlobalMatrix", 4, 4, -1, nullptr);
    table.AddTextureParam(3, 2, "_ListGlobalTex", kTexDim2D, nullptr);
    table.AddTextureParam(4, 3, "_ListOwnTex", kTexDim2D, nullptr);
    // Prepares the values directly from the sheet as it stands now. That is the yardstick: a list
    // call must produce these same bytes for the same state of the sheet.
    auto prepared = [&]
    {
        std::vector<uint8_t> bytes((size_t)table.GetValuesSize());
        table.PrepareValues(sheet, bytes.data(), bytes.data(), nullptr, nullptr);
        return bytes;
    };
    // Moves all global values together. Step 2 gives texture 42, bias 0.5 and a matrix counting up
    // from 200, so a value left over from an earlier step differs in each parameter.
    auto setGlobals = [&](int step)
    {
        sheet.globalTexture = (TextureID)(40 + step);
        sheet.globalBias = 0.25f * (float)step;
        sheet.tint = Vector4f((float)step, 1, 2, 3);
        std::iota(std::begin(sheet.matrix), std::end(sheet.matrix), (float)(100 * step));
    };
    // The two low bits choose the mode: runs 0 and 1 record through the client's recorder
    // interface, 2 and 3 through the shader runtime, each without and with a worker.
    for (int run = 0; run < 4; ++run)
    {
        const bool threaded = (run & 1) != 0;
        const bool throughShaderRuntime = (run & 2) != 0;
        SCOPED_TRACE(testing::Message() << "threaded " << threaded << " through the shader runtime "
                                        << throughShaderRuntime);
        ProgramValuesDevice real;
        GfxDeviceClient client(threaded, real, 1024);
        std::vector<std::vector<uint8_t>> expected;
        // The run before left the sheet at step 2, so each run goes back to step 0 before
        // recording.
        setGlobals(0);
        ASSERT_TRUE(client.BeginRecording());
        if (throughShaderRuntime)
        {
            Tintforge::SubProgram* variants[Tintforge::kPassProgramSlotCount] = {};
            variants[kShaderFragment] = variant.get();
            Tintforge::SetShadersWithParams(client, variants, sheet, kFogDisabled);
        }
        else
        {
            table.MakeReady();
            GpuProgram* programs[kShaderTypeCount] = {};
            GpuProgramParamTable* params[kShaderTypeCount] = {};
            programs[kShaderFragment] = variant->GetGpuProgram();
            params[kShaderFragment] = &table;
            // Reached through the recorder interface, the one that takes the sheet itself. The
            // value buffers of SetShadersThreadable could not say which bytes came from global
            // properties.
            ShaderValueRecorder& recorder = client;
            recorder.RecordShadersThreadable(programs, params, sheet);
        }
        // Taken while the sheet is still at step 0, the state in which EndRecording plays the list
        // for the first time.
        expected.push_back(prepared());
        ThreadedDisplayList* list = nullptr;
        ASSERT_TRUE(client.EndRecording(&list));
        EXPECT_EQ(list->GetPatches().textures.size(), 1u) << "the material's own texture is no patch";
        for (int call = 1; call <= 2; ++call)
        {
            setGlobals(call);
            list->Call(client);
            expected.push_back(prepared());
        }
        client.FinishRendering();
        list->Release();
        // Checked with ASSERT, because the loop below indexes the received values by the expected
        // ones and must not run past them.
        ASSERT_EQ(real.values.size(), 3u) << "the list plays once at its end and at each call";
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(real.values[i], expected[i]) << "call " << i;
        TextureBindingRecord bound;
        // The first of the two texture records lies two record sizes before the end. It is copied
        // out with memcpy, as the bytes carry no promise of alignment for the type. Step 2 gives
        // texture 42, and twice the bias of 0.5 gives the 1 in element 12.
        std::memcpy(&bound, real.values[2].data() + table.GetValuesSize() - 2 * sizeof(TextureBindingRecord),
                    sizeof(bound));
        EXPECT_EQ(bound.textureID, 42u) << "the global texture of the last call";
        EXPECT_EQ(bound.samplerUnit, 2);
        EXPECT_EQ(bound.matrix[12], 1.0f);
    }
    SetGfxDevice(&maker);
    // The variant goes while the device that made its program is current again and still alive.
    // The current device is cleared only after that.
    variant.reset();
    SetGfxDevice(nullptr);
    SetGlobalShaderPropertySheetFunc(nullptr);
    g_ProgramValuesGlobal = nullptr;
}

// Inside a recording the stage flags are the outer ones until the recording
// sets shaders; a list that set shaders leaves its flags behind when called.
TEST(GfxDeviceClient, StageFlagsFollowTheRecordingAndTheListsThatSetShaders)
{
    RecordingGfxDevice real;
    GfxDeviceClient client(true, real, 1024);
    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParamTable* params[kShaderTypeCount] = {};
    const uint8_t* buffers[kShaderTypeCount] = {};
    GpuProgramParamTable table;
    programs[kShaderFragment] = reinterpret_cast<GpuProgram*>(&table);
    // Makes the fragment stage active outside the recording, the state the recording starts from.
    client.SetShadersThreadable(programs, params, buffers);
    ASSERT_TRUE(client.BeginRecording());
    EXPECT_TRUE(client.IsShaderActive(kShaderFragment));
    // Exchanges the stages inside the recording, so the outer flags and the list's flags have no
    // stage in common and cannot be mistaken for each other.
    programs[kShaderFragment] = nullptr;
    programs[kShaderVertex] = reinterpret_cast<GpuProgram*>(&table);
    client.SetShadersThreadable(programs, params, buffers);
    EXPECT_TRUE(client.IsShaderActive(kShaderVertex));
    EXPECT_FALSE(client.IsShaderActive(kShaderFragment));
    ThreadedDisplayList* list = nullptr;
    ASSERT_TRUE(client.EndRecording(&list));
    EXPECT_TRUE(list->SetsShaders());
    EXPECT_TRUE(client.IsShaderActive(kShaderVertex)) << "the list was called at its end";
    programs[kShaderVertex] = nullptr;
    programs[kShaderFragment] = reinterpret_cast<GpuProgram*>(&table);
    client.SetShadersThreadable(programs, params, buffers);
    // The direct call just above made the fragment stage active again. The list sets the vertex
    // stage only, so after this call the client's flags must be the list's and not a union of
    // both.
    list->Call(client);
    EXPECT_TRUE(client.IsShaderActive(kShaderVertex));
    EXPECT_FALSE(client.IsShaderActive(kShaderFragment));
    list->Release();
    client.FinishRendering();
    // Four bindings reached the device: the direct one at the start, the play at EndRecording, the
    // second direct one and the explicit call.
    EXPECT_EQ(real.CountCalls("SetShadersThreadable"), 4);
}

// The tex-gen queries answer for the state the real device is in: after a
// list call that state is what the list's combiners and transforms left, for
// the units the list touched; the other units keep theirs.
TEST(GfxDeviceClient, TexGenQueriesFollowTheListsThatSetThem)
{
    // The steps below use units up to 5, so the default limit is raised to a value that covers
    // them.
    GetGraphicsCaps().maxTexUnits = 8;
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded ? "threaded" : "unthreaded");
        RecordingGfxDevice real;
        GfxDeviceClient client(threaded, real, 1024);
        Tintforge::TextureCombinerStage stages[2];
        TextureCombiners* combiners = client.CreateTextureCombiners(2, stages, nullptr);
        ASSERT_NE(combiners, nullptr);
        // Records whatever the callable does and returns the list. The checks are EXPECT and not
        // ASSERT because ASSERT cannot be used in a function that returns a value. The caller has
        // to release the list.
        auto record = [&](auto&& calls)
        {
            ThreadedDisplayList* list = nullptr;
            EXPECT_TRUE(client.BeginRecording());
            calls();
            EXPECT_TRUE(client.EndRecording(&list));
            return list;
        };
        ThreadedDisplayList* eyeLinear =
            record([&] { client.SetTextureTransform(2, kTexDim2D, kTexGenEyeLinear, true, nullptr); });
        ThreadedDisplayList* combinersOnly = record([&] { client.SetTextureCombiners(combiners, nullptr); });
        ThreadedDisplayList* empty = record([] {});
        // Contains nothing but a call of the first list, so its effect on the units has to be
        // carried over from the nested list.
        ThreadedDisplayList* outer = record([&] { eyeLinear->Call(client); });

        struct Step
        {
            const char* what;
            // A unit index of -1 below means that no transform is set directly before the list is
            // called.
            ThreadedDisplayList* list;
            // A unit left with tex-gen by direct calls before the list.
            int setUnit;
            TexGenMode setMode;
            bool positionAt2, normalAt5;
        };
        // Eye-linear and object tex-gen need positions, sphere mapping needs normals. The first
        // list touches unit 2, so the sphere map set on unit 5 stays. The two-stage combiners
        // switch off tex-gen on unit 2 and the empty list leaves it as it was.
        const Step steps[] = {
            {"a list setting a transform", eyeLinear, 5, kTexGenSphereMap, true, true},
            {"a list calling that list", outer, -1, kTexGenDisabled, true, false},
            {"a list setting two-stage combiners", combinersOnly, 2, kTexGenObject, false, false},
            {"a list touching no unit", empty, 2, kTexGenEyeLinear, true, false},
        };
        for (const Step& step : steps)
        {
            SCOPED_TRACE(step.what);
            // Brings the units back to a known state between the steps: setting two-stage
            // combiners turns off the tex-gen the previous step left on units 2 and 5.
            client.SetTextureCombiners(combiners, nullptr);
            if (step.setUnit >= 0)
                client.SetTextureTransform(step.setUnit, kTexDim2D, step.setMode, true, nullptr);
            step.list->Call(client);
            EXPECT_EQ(client.IsPositionRequiredForTexGen(2), step.positionAt2) << "unit 2 answers a stale tex-gen";
            EXPECT_EQ(client.IsNormalRequiredForTexGen(5), step.normalAt5) << "unit 5 answers a stale tex-gen";
            // Unit 2 is the only unit that gets a mode needing positions in these steps, so the
            // answer for all units must equal the one for unit 2.
            EXPECT_EQ(client.IsAnyPositionRequiredForTexGen(), step.positionAt2);
        }
        for (ThreadedDisplayList* list : {eyeLinear, combinersOnly, empty, outer})
            list->Release();
        client.DeleteTextureCombiners(combiners);
        client.FinishRendering();
    }
    ResetGraphicsProcessState();
}

// Remembers the device made last, without owning it. The test reads it only while the device or
// the client in front of it is alive.
RecordingGfxDevice* g_Created = nullptr;
// The creator registered for the tests. It is a plain function pointer, so the new device can be
// passed to the test only through the global.
GfxDevice* MakeRecordingDevice()
{
    g_Created = new RecordingGfxDevice();
    return g_Created;
}

// Only the create-directly flag is used at run time: it returns the real
// device and makes no client. Without it (tests only) a client in front of a
// worker that owns the real device.
TEST(GfxDeviceClient, CreationFlagsChooseTheDirectDeviceOrAClient)
{
    ResetGraphicsProcessState();
    SetGfxDeviceCreator(kGfxRendererOpenGLES30, &MakeRecordingDevice);
    {
        ConsoleCapture capture;
        // Both flags are given, and the direct one wins: the result is the creator's own device,
        // with no client and no message about one.
        GfxDevice* device = CreateGfxDevice(kGfxRendererOpenGLES30, kGfxCreateDirectly | kGfxCreateThreaded);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device, g_Created);
        EXPECT_EQ(dynamic_cast<GfxDeviceClient*>(device), nullptr);
        EXPECT_EQ(capture.AllText().find("creating device client"), std::string::npos);
        DestroyGfxDeviceObject(device);
    }
    for (uint32_t flags : {0u, (uint32_t)kGfxCreateThreaded})
    {
        ConsoleCapture capture;
        GfxDevice* device = CreateGfxDevice(kGfxRendererOpenGLES30, flags, 4096);
        auto* client = dynamic_cast<GfxDeviceClient*>(device);
        ASSERT_NE(client, nullptr);
        EXPECT_NE(capture.AllText().find(std::string("GfxDevice: creating device client; threaded=") +
                                         (flags != 0 ? "1" : "0")),
                  std::string::npos);
        EXPECT_EQ(client->IsThreaded(), flags != 0);
        EXPECT_EQ(&GetRealGfxDevice(), g_Created);
        EXPECT_EQ(GetUncheckedGfxDevice(), client) << "an ES 3.0 client is the main device at once";
        client->SetColor(ColorRGBAf(0, 1, 0, 1));
        client->FinishRendering();
        EXPECT_EQ(g_Created->CountCalls("SetColor"), 1);
        delete client;
        // Deleting the client also clears the process's current device, so no pointer to a deleted
        // device stays behind.
        EXPECT_EQ(GetUncheckedGfxDevice(), nullptr);
    }
    {
        // Threaded without a worker thread: every call is serialised, and the
        // real device runs it on the calling thread when the client waits.
        GfxDevice* device =
            CreateGfxDevice(kGfxRendererOpenGLES30, kGfxCreateThreaded | kGfxCreateWorkerWithoutThread, 4096);
        auto* client = dynamic_cast<GfxDeviceClient*>(device);
        ASSERT_NE(client, nullptr);
        EXPECT_TRUE(client->IsSerializing());
        EXPECT_FALSE(client->HasWorkerThread());
        client->SetColor(ColorRGBAf(0, 1, 0, 1));
        // Without a worker thread nothing runs behind the caller's back, so this count is certain
        // and needs no wait. The finish below runs the queue on this thread.
        EXPECT_EQ(g_Created->CountCalls("SetColor"), 0) << "queued until the client waits";
        client->FinishRendering();
        EXPECT_EQ(g_Created->CountCalls("SetColor"), 1);
        client->BeginFrame();
        client->PresentFrame();
        EXPECT_EQ(g_Created->GetPresentCount(), 1) << "a present runs the queue";
        client->BeginFrame();
        client->PresentFrame();
        client->BeginFrame();
        const uint32_t fence = client->InsertCPUFence();
        client->WaitOnCPUFence(fence);
        // The third BeginFrame has no present after it; the fence wait ran it. Finish, present and
        // fence are thus the three points shown here at which the queue is emptied.
        EXPECT_EQ(g_Created->CountCalls("BeginFrame"), 3);
        delete client;
    }
    {
        // A block given with a worker: the worker queue lies in it.
        alignas(16) uint8_t block[40 + 1024] = {};
        GfxDevice* device = CreateGfxDevice(kGfxRendererOpenGLES30, kGfxCreateThreaded, sizeof(block), block);
        auto* client = dynamic_cast<GfxDeviceClient*>(device);
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(client->GetQueue().GetBufferStart(), block + 40);
        EXPECT_EQ(client->GetQueue().GetSize(), 1024u);
        // A colour takes 20 bytes in the stream, 4 for the id and 16 for the four floats. A
        // hundred of them are 2000 bytes, so the 1024-byte ring must start over at least once.
        for (int i = 0; i < 100; ++i)
            client->SetColor(ColorRGBAf(0, 1, 0, 1));
        client->FinishRendering();
        EXPECT_EQ(g_Created->CountCalls("SetColor"), 100) << "the commands passed the block's ring several times";
        uint32_t writerLap;
        // The writer's record is the second one, at byte 20, and its lap count is 8 bytes further.
        // A value above 0 proves that the ring in the caller's block was the one in use.
        std::memcpy(&writerLap, block + 20 + 8, 4);
        EXPECT_GT(writerLap, 0u);
        delete client;
    }
    EXPECT_EQ(CreateGfxDevice(kGfxRendererMetal, kGfxCreateThreaded), nullptr) << "no creator, no device";
    ResetGraphicsProcessState();
}

// Random device calls with rings small enough to wrap all the time, checked
// against the same calls made directly.
TEST(GfxDeviceClient, RandomFramesThroughSmallRingsMatchDirectCalls)
{
    // Makes the same calls for the same seed: the generator's sequence is fixed by the C++
    // standard, and the values are formed with a plain remainder. The number of values drawn must
    // not depend on the device, or the two runs would drift apart.
    auto run = [](GfxDevice& device, uint32_t seed)
    {
        std::mt19937 random(seed);
        std::vector<uint8_t> bytes;
        for (int frame = 0; frame < 10000; ++frame)
        {
            device.BeginFrame();
            const int commands = 1 + (int)(random() % 5);
            for (int i = 0; i < commands; ++i)
            {
                // Half steps from 0 to 499.5, exact in float, so they print the same on both
                // sides.
                const float value = (float)(random() % 1000) * 0.5f;
                switch (random() % 10)
                {
                case 8:
                {
                    // A list of two calls, played at its end and twice more.
                    const int first = (int)(random() % 8);
                    // Only the client can record. The plain device gets null here and makes the
                    // three plays by hand, colour and lights in turn, as the list would. The light
                    // index was drawn before the branch, so both runs have used up the same random
                    // values.
                    auto* client = dynamic_cast<GfxDeviceClient*>(&device);
                    if (client == nullptr)
                    {
                        for (int play = 0; play < 3; ++play)
                        {
                            device.SetColor(ColorRGBAf(value, 1, 1, 1));
                            device.DisableLights(first);
                        }
                        break;
                    }
                    ASSERT_TRUE(client->BeginRecording());
                    client->SetColor(ColorRGBAf(value, 1, 1, 1));
                    client->DisableLights(first);
                    ThreadedDisplayList* list = nullptr;
                    ASSERT_TRUE(client->EndRecording(&list));
                    list->Call(*client);
                    list->Call(*client);
                    list->Release();
                    break;
                }
                case 9:
                {
                    // A buffer filled, drawn, mapped and written, then deleted.
                    VBO* vbo = device.CreateVBO();
                    vbo->SetVertexStreamMode(0, kStreamModeWritePersist);
                    // 1 to 60 vertices, so 12 to 720 bytes: some uploads fit into the smallest
                    // ring of 512 bytes and others do not.
                    const uint32_t vertexCount = 1 + (uint32_t)(random() % 60);
                    bytes = Pattern(vertexCount * 12, (int)value);
                    VertexDataView data = {};
                    data.data = bytes.data();
                    data.vertexCount = vertexCount;
                    data.streams[0] = {1, 0, 12};
                    vbo->UpdateVertexData(data);
                    // Three times vertex 0, the one index that is valid even for a buffer with a
                    // single vertex.
                    const uint16_t indices[3] = {0, 0, 0};
                    vbo->UpdateIndexData(IndexBufferView{indices, 3});
                    vbo->DrawVBO(VertexChannelBindings(), 0, 3, kPrimitiveTriangles, 0, vertexCount);
                    VertexStreamMapping mapping;
                    if (vbo->MapVertexStream(mapping, 0))
                    {
                        std::memset(mapping.data, (int)value & 255, vertexCount * 12);
                        vbo->UnmapVertexStream(0);
                    }
                    device.DeleteVBO(vbo);
                    break;
                }
                case 0:
                    device.SetWorldMatrix(TestMatrix(value));
                    break;
                case 1:
                    device.SetColor(ColorRGBAf(value, 0.5f, 0.25f, 1.0f));
                    break;
                case 2:
                    device.SetViewport(RectInt{0, 0, (int)value, 7});
                    break;
                case 3:
                    // From 0 to 699 bytes, so empty uploads and uploads larger than the smallest
                    // ring both occur.
                    bytes = Pattern(random() % 700, (int)value);
                    device.UploadTexture2D(1, kTexDim2D, bytes.data(), (int)bytes.size(), 1, 1, kTexFormatRGBA32, 1, 0,
                                           0, 0, 0);
                    break;
                case 4:
                    device.ImmediateBegin(kImmediateLines);
                    device.ImmediateVertex(value, 0, 0);
                    device.ImmediateVertex(0, value, 0);
                    device.ImmediateEnd();
                    break;
                case 5:
                    // Names of 0 to 19 characters make command lengths vary, so the commands that
                    // follow start at changing places in the ring. The temporary string lives
                    // until the call has returned.
                    device.SetTextureName(2, std::string((size_t)(random() % 20), 'n').c_str());
                    break;
                case 6:
                    device.Clear(kGfxClearDepth, ColorRGBAf(0, 0, 0, 0), value, 0);
                    break;
                default:
                    device.SetStencilState(device.CreateStencilState(GfxStencilState()), (int)value);
                    break;
                }
            }
            device.EndFrame();
            device.PresentFrame();
        }
    };
    // Ring 0: no worker thread, the queue run on the calling thread.
    for (uint32_t ring : {512u, 2048u, 0u})
    {
        SCOPED_TRACE(ring);
        ByteCheckingDevice direct;
        run(direct, ring);
        ByteCheckingDevice real;
        {
            // No finish is made at the end. The comparison follows the block, so it depends on the
            // client running what is still queued before its destruction ends.
            GfxDeviceClient client(true, real, ring != 0 ? ring : 512u, ring != 0);
            run(client, ring);
        }
        EXPECT_EQ(real.GetCalls(), direct.GetCalls());
    }
}

// The scene on the ES 3.0 device over the recording GL: drawn through a
// threaded client and its worker it makes the same GL calls, with the same
// arguments and buffer bytes, as drawn on the device directly.
std::vector<std::string> GLCallsOfScene(bool throughClient, uint32_t ring, bool workerThread = true)
{
    ResetGraphicsProcessState();
    // Fixes the memory size, as the limits below fix what the recorder answers to queries, so the
    // device is set up alike in each of the runs being compared.
    SetPhysicalMemoryMBOverride(1024);
    std::vector<std::string> calls;
    {
        // Declared before the device that calls its functions, so the device is destroyed first.
        GLRecorder recorder;
        recorder.SetVersion(3, "");
        recorder.SetInteger(GL_MAX_VERTEX_ATTRIBS, 16);
        recorder.SetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 16);
        recorder.SetInteger(GL_MAX_TEXTURE_SIZE, 2048);
        recorder.SetInteger(GL_MAX_DRAW_BUFFERS, 4);
        recorder.SetInteger(GL_MAX_COLOR_ATTACHMENTS, 4);
        GfxDeviceGLES30 device(recorder.GetFunctions());
        SetGfxDevice(&device);
        if (throughClient)
        {
            GfxDeviceClient client(true, device, ring, workerThread);
            // The scene runs with the client as the current device. The real device is made
            // current again before the client's block ends, so no pointer to a destroyed client
            // stays behind.
            SetGfxDevice(&client);
            for (int frame = 0; frame < 4; ++frame)
                DrawScene(client, frame);
            client.FinishRendering();
            SetGfxDevice(&device);
        }
        else
        {
            for (int frame = 0; frame < 4; ++frame)
                DrawScene(device, frame);
            // Both paths finish once, so the finish is part of both lists and needs no removal
            // here.
            device.FinishRendering();
        }
        for (const GLCall& call : recorder.GetCalls())
        {
            // The text of a call does not show the contents of a buffer, so the checksum of the
            // data handed over is added where there is any.
            std::string text = call.ToString();
            if (!call.data.empty())
                text += " bytes " + ByteCheckingDevice::Sum(call.data.data(), (int)call.data.size());
            calls.push_back(text);
        }
        SetGfxDevice(nullptr);
    }
    ResetGraphicsProcessState();
    SetPhysicalMemoryMBOverride(-1);
    return calls;
}

TEST(GfxDeviceClient, SceneOnTheRecordingGLMakesTheSameCallsThroughTheWorker)
{
    // The ES 3.0 buffer pool is process-wide and keeps freed buffers across
    // devices: a first run brings it to the state every later run starts from.
    GLCallsOfScene(false, 0);
    const std::vector<std::string> direct = GLCallsOfScene(false, 0);
    // Guards against a comparison of two lists that are both nearly empty.
    ASSERT_GT(direct.size(), 200u);
    for (uint32_t ring : {1024u, 0x10000u})
    {
        SCOPED_TRACE(ring);
        const std::vector<std::string> threaded = GLCallsOfScene(true, ring);
        // The form with four iterators also copes with lists of different lengths. Both results
        // must be at the end, or one list is merely the beginning of the other. Reporting the
        // first difference is more useful than printing hundreds of calls.
        const auto [first, second] = std::mismatch(direct.begin(), direct.end(), threaded.begin(), threaded.end());
        EXPECT_TRUE(first == direct.end() && second == threaded.end())
            << "first difference at call " << (first - direct.begin()) << ": "
            << (first != direct.end() ? *first : "end") << " / " << (second != threaded.end() ? *second : "end");
    }
    EXPECT_EQ(GLCallsOfScene(true, 1024, false), direct) << "without a worker thread";
}

// Answers the operations no device of ours has work for, so that a test sees
// what reaches the real device: objects it made are numbered ("obj#2"), other
// pointers traced as numbers, blobs by their checksum.
class ExtDevice : public RecordingGfxDevice
{
public:
    // Numbers an object by its place in the list, so traces do not contain addresses that change
    // from run to run. Destroyed objects stay in the list and keep their number. Foreign pointers
    // are printed as decimal numbers: the token 0x40 appears as 64 and null as 0.
    std::string Name(const void* object) const
    {
        for (size_t i = 0; i < objects.size(); ++i)
            if (&objects[i] == object)
                return "obj#" + std::to_string(i);
        return std::to_string((uintptr_t)object);
    }
    // The address of the stored vector is the object's handle, and its zeroed bytes are the
    // contents. The container must therefore not move its elements when more are added.
    void* Make(size_t size)
    {
        objects.emplace_back(size, 0);
        return &objects.back();
    }
    // Keeps "no data" apart from data of any content, since a null pointer can come with a size
    // that is not 0.
    static std::string Blob(const void* data, uint64_t size)
    {
        return data != nullptr ? ByteCheckingDevice::Sum(static_cast<const uint8_t*>(data), (int)size) : "none";
    }

    // Answers with ten times the first and last argument, so a caller can tell that both outputs
    // came from the device and were not exchanged. The trace holds the sum of the five arguments.
    void QueryTexturePair(const void* data, int a, int b, int c, int d, int e, int& outA, int& outB) override
    {
        Trace("QueryTexturePair(" + Name(data) + ", " + std::to_string(a + b + c + d + e) + ")");
        outA = a * 10;
        outB = e * 10;
    }
    void UploadTextureBlock(uint64_t target, int a, int b, int c, const uint8_t* data, int size, int last) override
    {
        Trace("UploadTextureBlock(" + std::to_string(target) + ", " + std::to_string(a + b + c) + ", " +
              Blob(data, (uint64_t)size) + ", " + std::to_string(size) + ", " + std::to_string(last) + ")");
    }
    void SyncDeviceCall(uint64_t value) override { Trace("SyncDeviceCall(" + std::to_string(value) + ")"); }
    // Adds 1 so that an answer from the device differs from the argument. It is not traced, so the
    // test sees it only through the returned value.
    intptr_t TranslateNativeTexture(intptr_t native) override { return native + 1; }
    // The handle must be one that Make returned, as it is cast back to the vector. Data longer
    // than the object is traced but not stored.
    void ExtWriteObjectData(void* object, const void* data, uint64_t size) override
    {
        Trace("ExtWriteObjectData(" + Name(object) + ", " + Blob(data, size) + ")");
        auto* bytes = static_cast<std::vector<uint8_t>*>(object);
        if (bytes != nullptr && bytes->size() >= size)
            std::memcpy(bytes->data(), data, size);
    }
    // When the object is null or too small the destination stays as it was, and the call is still
    // traced.
    void ExtReadObjectData(void* object, void* destination, uint64_t size) override
    {
        Trace("ExtReadObjectData(" + Name(object) + ", " + std::to_string(size) + ")");
        auto* bytes = static_cast<std::vector<uint8_t>*>(object);
        if (bytes != nullptr && bytes->size() >= size)
            std::memcpy(destination, bytes->data(), size);
    }
    void ExtCopyObjectValue(void* a, void* b, int c) override
    {
        Trace("ExtCopyObjectValue(" + Name(a) + ", " + Name(b) + ", " + std::to_string(c) + ")");
    }
    // Only the size of the code is kept. Its bytes appear as a checksum in the trace, which is
    // where a damaged blob would show.
    void* ExtCreateCodeObject(const void* data, uint64_t size) override
    {
        Trace("ExtCreateCodeObject(" + Blob(data, size) + ")");
        return Make(size);
    }
    void ExtDestroyCodeObject(void* code) override { Trace("ExtDestroyCodeObject(" + Name(code) + ")"); }
    void ExtSetTextureTarget(int slot, TextureID texture) override
    {
        Trace("ExtSetTextureTarget(" + std::to_string(slot) + ", " + std::to_string(texture) + ")");
    }
    void ExtSetObjectTarget(int slot, void* object) override
    {
        Trace("ExtSetObjectTarget(" + std::to_string(slot) + ", " + Name(object) + ")");
    }
    void ExtClearTargets() override { Trace("ExtClearTargets()"); }
    // Objects are made in the order of the sizes, so their numbers follow the order of the
    // requests, and the results are written before the call returns.
    void ExtCreateObjects(int count, const int* sizes, void** results) override
    {
        std::string line = "ExtCreateObjects(";
        for (int i = 0; i < count; ++i)
        {
            results[i] = Make((size_t)sizes[i]);
            line += std::to_string(sizes[i]) + " ";
        }
        Trace(line + ")");
    }
    void ExtDestroyObjects(int count, void* const* list) override
    {
        std::string line = "ExtDestroyObjects(";
        for (int i = 0; i < count; ++i)
            line += Name(list[i]) + " ";
        Trace(line + ")");
    }
    void ExtSetObjectTriple(void* a, void* b, void* c, int d) override
    {
        Trace("ExtSetObjectTriple(" + Name(a) + ", " + Name(b) + ", " + Name(c) + ", " + std::to_string(d) + ")");
    }
    void ExtReleaseObject(void* object) override { Trace("ExtReleaseObject(" + Name(object) + ")"); }
    void ExtUpdateObjects(int count, int mode, const GfxExtObjectUpdate* updates, const void* data,
                          uint64_t size) override
    {
        std::string line = "ExtUpdateObjects(" + std::to_string(mode) + ", ";
        for (int i = 0; i < count; ++i)
            line += Name(updates[i].object) + ":" + std::to_string(updates[i].values[0]) + "/" +
                    std::to_string(updates[i].values[1]) + "/" + std::to_string(updates[i].values[2]) + " ";
        Trace(line + Blob(data, size) + ")");
    }
    // The four lists are divided by bars, so an entry that slipped from one list into the next
    // changes the text even when all the numbers are still there.
    void ExtBindResources(const GfxExtResourceBindings& b) override
    {
        std::string line = "ExtBindResources(";
        for (int i = 0; i < b.objectCount; ++i)
            line += Name(b.objects[i].object) + "@" + std::to_string(b.objects[i].slot) + " ";
        line += "|";
        for (int i = 0; i < b.valueCount; ++i)
            line += std::to_string(b.values[i]) + " ";
        line += "|";
        for (int i = 0; i < b.targetCount; ++i)
            line += Name(b.targets[i].object) + "@" + std::to_string(b.targets[i].slot) + " ";
        line += "|";
        for (int i = 0; i < b.rangeCount; ++i)
            line += Name(b.ranges[i].object) + "+" + std::to_string(b.ranges[i].offset) + "@" +
                    std::to_string(b.ranges[i].slot) + " ";
        Trace(line + ")");
    }
    // Packs the three values into one number: 4, 5 and 6 give 456, so an exchange of two of them
    // shows.
    void ExtRunCodeObject(void* code, int x, int y, int z) override
    {
        Trace("ExtRunCodeObject(" + Name(code) + ", " + std::to_string(x * 100 + y * 10 + z) + ")");
    }
    void ExtDraw(int a, int b, int c) override
    {
        Trace("ExtDraw(" + std::to_string(a) + ", " + std::to_string(b) + ", " + std::to_string(c) + ")");
    }
    void ExtDrawIndirect(int a, void* buffer, int c) override
    {
        Trace("ExtDrawIndirect(" + std::to_string(a) + ", " + Name(buffer) + ", " + std::to_string(c) + ")");
    }
    void ExtSetValue(int value) override { Trace("ExtSetValue(" + std::to_string(value) + ")"); }
    // Returns 0, unlike the client, which answers 1 by itself without waiting for the device.
    int ExtSetValueAndNotify(int value) override
    {
        Trace("ExtSetValueAndNotify(" + std::to_string(value) + ")");
        return 0;
    }

    // A deque, because appending to it does not move the existing elements: their addresses are
    // the handles given out by Make.
    std::deque<std::vector<uint8_t>> objects;
};

// Every extension operation and the texture-pair, block-upload and sync
// calls, with blobs above half of a small ring so they go in chunks; returns
// what the caller got back.
std::vector<std::string> UseExtensions(GfxDevice& device)
{
    std::vector<std::string> answers;
    // An arbitrary non-null address that nobody may dereference. It has to arrive unchanged and
    // shows up as 64 in the trace.
    void* token = reinterpret_cast<void*>(uintptr_t(0x40));
    int a = 0, b = 0;
    device.QueryTexturePair(token, 1, 2, 3, 4, 5, a, b);
    answers.push_back(std::to_string(a) + "," + std::to_string(b));
    // 3000 bytes are more than half of the 4096-byte ring used below, so this upload goes in
    // chunks, as do the object data and the 5000 bytes of code.
    const std::vector<uint8_t> pixels = Pattern(3000, 3);
    device.UploadTextureBlock(77, 1, 2, 3, pixels.data(), (int)pixels.size(), 9);
    // No data but a size of 16: the null has to arrive as null and not as sixteen bytes of
    // something.
    device.UploadTextureBlock(78, 1, 2, 3, nullptr, 16, 9);
    device.SyncDeviceCall(42);
    answers.push_back(std::to_string(device.TranslateNativeTexture(500)));

    void* objects[3] = {};
    // The third object is as large as the blob written to it, so the write and the read-back below
    // both fit.
    const int sizes[3] = {16, 32, 3000};
    device.ExtCreateObjects(3, sizes, objects);
    const std::vector<uint8_t> data = Pattern(3000, 8);
    device.ExtWriteObjectData(objects[2], data.data(), data.size());
    std::vector<uint8_t> back(3000, 0);
    // Must wait until the write before it has run, because the answer lands in a local buffer that
    // is summed on the next line.
    device.ExtReadObjectData(objects[2], back.data(), back.size());
    answers.push_back(ByteCheckingDevice::Sum(back.data(), (int)back.size()));
    const std::vector<uint8_t> source = Pattern(5000, 1);
    void* code = device.ExtCreateCodeObject(source.data(), source.size());
    answers.push_back(code != nullptr ? "code" : "no code");
    device.ExtRunCodeObject(code, 4, 5, 6);
    const GfxExtObjectUpdate updates[2] = {{objects[0], {1, 2, 3}}, {objects[1], {4, 5, 6}}};
    const std::vector<uint8_t> update = Pattern(100, 4);
    device.ExtUpdateObjects(2, 7, updates, update.data(), update.size());
    const GfxExtSlot slots[2] = {{token, 1}, {nullptr, 2}};
    const int32_t values[3] = {5, 6, 7};
    // An offset of 2^40 does not fit into 32 bits, so it arrives intact only if the stream carries
    // it in full width. The texture id further down does the same for ids.
    const GfxExtRange ranges[1] = {{token, 1ull << 40, 3}};
    GfxExtResourceBindings bindings;
    bindings.objectCount = 2;
    bindings.objects = slots;
    bindings.valueCount = 3;
    bindings.values = values;
    bindings.targetCount = 1;
    // Points at the second slot of the same array, the one with a null object, so the two lists
    // overlap in memory but must arrive as separate entries.
    bindings.targets = slots + 1;
    bindings.rangeCount = 1;
    bindings.ranges = ranges;
    device.ExtBindResources(bindings);
    // All counts are 0, so no array may be read.
    device.ExtBindResources(GfxExtResourceBindings());
    device.ExtCopyObjectValue(token, nullptr, 3);
    device.ExtSetTextureTarget(2, 0x123456789ull);
    device.ExtSetObjectTarget(1, token);
    device.ExtClearTargets();
    device.ExtSetObjectTriple(token, nullptr, token, 4);
    device.ExtReleaseObject(token);
    device.ExtDraw(1, 2, 3);
    device.ExtDrawIndirect(1, token, 3);
    device.ExtSetValue(8);
    device.ExtSetValueAndNotify(9);
    device.ExtDestroyCodeObject(code);
    device.ExtDestroyObjects(3, objects);
    // Part of the sequence, so both the direct and the client run contain it, and it ensures that
    // everything was run before the caller compares.
    device.FinishRendering();
    return answers;
}

// Through the client the real device gets the same calls as directly, with
// the real objects in place of the client's records, and the caller gets the
// same answers; the records are freed with their objects (the sanitizer
// would report them otherwise).
TEST(GfxDeviceClient, ExtensionCallsReachTheRealDeviceAsDirectCalls)
{
    ExtDevice direct;
    const std::vector<std::string> answers = UseExtensions(direct);
    // Ten times 1 and 5, then 500 + 1, then the checksum of the 3000 bytes that were written and
    // read back, and a code object that is not null.
    EXPECT_EQ(answers, (std::vector<std::string>{"10,50", "501", ByteCheckingDevice::Sum(Pattern(3000, 8).data(), 3000),
                                                 "code"}));
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded);
        ExtDevice real;
        GfxDeviceClient client(threaded, real, 4096);
        EXPECT_EQ(UseExtensions(client), answers);
        EXPECT_EQ(real.GetCalls(), direct.GetCalls());
        EXPECT_EQ(client.ExtSetValueAndNotify(1), 1) << "the client always reports success";
        // Nothing to run, release or update: nothing is sent or forwarded.
        client.FinishRendering();
        // Taken after a finish, so no command of the long sequence is still on its way when the
        // list is cleared.
        real.ClearCalls();
        client.ExtRunCodeObject(nullptr, 1, 1, 1);
        client.ExtReleaseObject(nullptr);
        // Comes with a count of 0, so neither the null object nor the null data may be looked at.
        const GfxExtObjectUpdate update = {nullptr, {1, 2, 3}};
        client.ExtUpdateObjects(0, 7, &update, nullptr, 0);
        client.FinishRendering();
        EXPECT_EQ(real.GetCalls(), std::vector<std::string>{"FinishRendering()"});
    }
}

// Inside a recording: the answers that land in the caller's memory are had
// at once; objects made or destroyed there, and uploads, make the recording
// one that is not kept; other calls replay at every call of the list.
TEST(GfxDeviceClient, ExtensionCallsInsideRecordings)
{
    for (bool threaded : {false, true})
    {
        SCOPED_TRACE(threaded);
        ExtDevice real;
        GfxDeviceClient client(threaded, real, 4096);
        ThreadedDisplayList* list = nullptr;
        ASSERT_TRUE(client.BeginRecording());
        int a = 0, b = 0;
        // The results go to variables of the caller, which a later replay could not fill sensibly.
        // They are therefore there when the call returns: ten times 1 and ten times 2.
        client.QueryTexturePair(nullptr, 1, 0, 0, 0, 2, a, b);
        EXPECT_EQ(a, 10);
        EXPECT_EQ(b, 20);
        EXPECT_FALSE(client.EndRecording(&list));
        EXPECT_EQ(list, nullptr);

        void* objects[1] = {};
        const int sizes[1] = {8};
        ASSERT_TRUE(client.BeginRecording());
        // The object still comes into being, because the recording is played once when it ends.
        // The recordings below go on using it.
        client.ExtCreateObjects(1, sizes, objects);
        EXPECT_FALSE(client.EndRecording(&list)) << "a replay would make the object again";

        ASSERT_TRUE(client.BeginRecording());
        const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        const GfxExtObjectUpdate update = {objects[0], {1, 2, 3}};
        client.ExtUpdateObjects(1, 0, &update, bytes, sizeof(bytes));
        client.ExtDraw(1, 2, 3);
        uint8_t back[8] = {};
        // Also answered during the recording and therefore ahead of the update recorded before it,
        // which the worker runs only at EndRecording.
        client.ExtReadObjectData(objects[0], back, sizeof(back));
        EXPECT_FALSE(client.EndRecording(&list)) << "the read-back happened at once";

        ASSERT_TRUE(client.BeginRecording());
        client.ExtUpdateObjects(1, 0, &update, bytes, sizeof(bytes));
        client.ExtDraw(1, 2, 3);
        ASSERT_TRUE(client.EndRecording(&list));
        list->Call(client);
        list->Release();
        // After the list was released, since the list's recorded update names this object.
        client.ExtDestroyObjects(1, objects);
        client.FinishRendering();
        EXPECT_EQ(real.CountCalls("ExtCreateObjects"), 1);
        // One play of the recording that was not kept, one at the end of the one that was, and one
        // from the explicit call. The draws come to three in the same way.
        EXPECT_EQ(real.CountCalls("ExtUpdateObjects"), 3);
        EXPECT_EQ(real.GetCallsNamed("ExtUpdateObjects").back(),
                  "ExtUpdateObjects(0, obj#0:1/2/3 " + ByteCheckingDevice::Sum(bytes, 8) + ")");
        EXPECT_EQ(real.CountCalls("ExtDraw"), 3);
        EXPECT_EQ(real.CountCalls("ExtReadObjectData"), 1);
        EXPECT_EQ(std::count(back, back + 8, 0), 8) << "read at once, before the recorded update ran";
    }
}

// The ES 3.0 device has no work for these operations: directly and through
// the client and its worker they make no GL call but the finish, and answer
// as the interface does.
TEST(GfxDeviceClient, TheES3DeviceAnswersExtensionCallsWithoutGL)
{
    // The read-back buffer starts zeroed and this device does not write to it, so the expected
    // checksum is that of 3000 zeros.
    const std::string zeros = ByteCheckingDevice::Sum(std::vector<uint8_t>(3000, 0).data(), 3000);
    for (bool throughClient : {false, true})
    {
        SCOPED_TRACE(throughClient);
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(1024);
        {
            GLRecorder recorder;
            recorder.SetVersion(3, "");
            recorder.SetInteger(GL_MAX_VERTEX_ATTRIBS, 16);
            recorder.SetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 16);
            recorder.SetInteger(GL_MAX_TEXTURE_SIZE, 2048);
            GfxDeviceGLES30 device(recorder.GetFunctions());
            SetGfxDevice(&device);
            // Drops the GL calls made while the device was set up, so that only those of the
            // operations themselves are left.
            recorder.ClearCalls();
            std::vector<std::string> answers;
            if (throughClient)
            {
                GfxDeviceClient client(true, device, 4096);
                answers = UseExtensions(client);
                SetGfxDevice(&device);
            }
            else
                answers = UseExtensions(device);
            // A client box stands for the code object even when the device made none.
            EXPECT_EQ(answers, (std::vector<std::string>{"1,1", "0", zeros, throughClient ? "code" : "no code"}));
            // Without this check the loop below would pass on an empty list.
            ASSERT_FALSE(recorder.GetCalls().empty()) << "the finish reaches GL";
            for (const GLCall& call : recorder.GetCalls())
                EXPECT_EQ(call.name, "glFinish");
            SetGfxDevice(nullptr);
        }
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(-1);
    }
}
} // namespace GfxDeviceClientTests

namespace GfxDeviceClientTests
{
// The party holding the other end of a client's block, as another process
// would: it knows only the block's layout (reader's cursor record, writer's,
// then the data) and the command format.
class OutsideQueueReader
{
public:
    // The block begins with ten 32-bit words, five for the reader's cursor and five for the
    // writer's. The data starts at byte 40, so the capacity is the block size less 40. The block
    // must be at least that large and must outlive this object.
    OutsideQueueReader(uint8_t* block, uint32_t blockSize)
        : m_Words(reinterpret_cast<std::atomic<uint32_t>*>(block)),
          m_Data(block + 40),
          m_Capacity(blockSize - 40)
    {
    }

    // Returns the next size bytes and waits until the writer has provided them. An item is not
    // split: if it does not fit before the end, it starts at 0 in the next lap, and the writer
    // must decide the same way. At position 20 an alignment of 8 starts the item at 24. The bytes
    // stay valid until Release, after which the writer may reuse them.
    uint8_t* Read(uint32_t size, uint32_t alignment)
    {
        uint32_t start = (m_Position + alignment - 1) & ~(alignment - 1);
        uint32_t itemLap = m_Lap;
        if (start + size > m_Capacity)
        {
            start = 0;
            ++itemLap;
        }
        for (;;)
        {
            const uint32_t lap = m_Words[5 + 4].load(std::memory_order_acquire);
            const uint32_t position = m_Words[5 + 3].load(std::memory_order_acquire);
            // In the same lap the writer's position is the limit. With the writer one lap ahead
            // the rest of this lap is complete, so the whole area up to its end is readable. In
            // other cases, for instance when the reader has wrapped and the writer has not,
            // nothing is readable yet. The unsigned difference stays right when the lap counter
            // overflows.
            const uint32_t limit = lap == itemLap ? position : (lap - itemLap == 1 ? m_Capacity : 0);
            if (start + size <= limit)
                break;
            std::this_thread::yield();
        }
        // Moves only the reader's private cursor. The client learns nothing of it until Release.
        m_Position = start + size;
        m_Lap = itemLap;
        return m_Data + start;
    }
    // Copies the value out with memcpy instead of reading through a cast pointer.
    int32_t ReadInt()
    {
        int32_t value;
        std::memcpy(&value, Read(4, 4), 4);
        return value;
    }
    // Publishes how far the reader has come: the client may reuse the space, and its waits for the
    // reader end. The last two stores have release order, so a client that sees them also sees
    // what was written before, such as a reply in the block.
    void Release()
    {
        m_Words[0].store(m_Position, std::memory_order_relaxed);
        m_Words[2].store(m_Lap, std::memory_order_relaxed);
        m_Words[3].store(m_Position, std::memory_order_release);
        m_Words[4].store(m_Lap, std::memory_order_release);
    }
    // The answer to a capability query: areas of at most the client's
    // chunk, the length stored last.
    void Reply(const std::vector<uint8_t>& bytes)
    {
        // The client states the largest area it wants before the areas themselves.
        const int32_t chunk = ReadInt();
        size_t sent = 0;
        for (;;)
        {
            // An area is a 4-byte length followed by the chunk rounded up to whole words. A chunk
            // of 10 gives 17 & ~3 = 16, which is 4 + 12.
            uint8_t* area = Read((uint32_t)(chunk + 7) & ~3u, 4);
            const int32_t length = (int32_t)std::min<size_t>(bytes.size() - sent, (size_t)chunk);
            if (length > 0)
                std::memcpy(area + 4, bytes.data() + sent, (size_t)length);
            // Stored after the bytes and with release order, so a client that sees the length can
            // read the data behind it.
            reinterpret_cast<std::atomic<int32_t>*>(area)->store(length, std::memory_order_release);
            sent += (size_t)length;
            Release();
            // A shorter area ends the reply. A full one means that another follows, so a reply
            // whose size is an exact multiple of the chunk closes with an area of length 0, and so
            // does an empty reply.
            if (length < chunk)
                return;
        }
    }

private:
    // Views the cursor words in the shared block as atomics, since the client changes its half
    // from another thread while this reader polls it.
    std::atomic<uint32_t>* m_Words;
    uint8_t* m_Data;
    uint32_t m_Capacity;
    // Position and lap belong together: the position starts again from 0 each time the lap goes
    // up.
    uint32_t m_Position = 0;
    uint32_t m_Lap = 0;
};

// Capabilities as the reader's own record holds them, in reply form.
std::vector<uint8_t> OutsideCapsReply(size_t size)
{
    // A local record with a few values unlike the defaults, so the test can tell whether the
    // client took them over. The reply is copied out of it before it goes out of scope.
    GraphicsCaps theirs;
    theirs.maxTextureSize = 4096;
    theirs.maxLights = 3;
    theirs.hasAnisoFilter = true;
    size_t room = 0;
    const uint8_t* values = GfxDeviceClient::GetCapsReplyArea(theirs, room);
    // Takes no more than the record's reply area holds and no more than was asked for. A size of 0
    // yields an empty reply.
    std::vector<uint8_t> reply(values, values + std::min(room, size));
    // Past the record: bytes the client must drop.
    reply.resize(size, 0xee);
    return reply;
}

// A client without a real device: its commands go into the caller's block,
// the outside party answers the capability query there, and every wait for
// the worker becomes a wait for that party to release what it read.
TEST(GfxDeviceClient, ClientWithoutARealDeviceIsServedThroughTheCallersBlock)
{
    const struct
    {
        // How long the outside party's answer is, and below it whether the client's record is
        // expected to take values from it.
        size_t replySize;
        bool capsTaken;
    } cases[] = {
        {300, true},         // one area; 288 bytes at most reach the record
        {0x4000 + 10, true}, // a full area asks for a second one
        {0, false},          // an empty reply leaves the record alone
    };
    const uint32_t blockSize = GfxDeviceClient::kMinQueueBlockSize + 4096;
    for (const auto& c : cases)
    {
        ResetGraphicsCaps();
        // Vector words of 8 bytes give the alignment the block needs, and the zeros in them are an
        // empty queue, in which the reader can start before the client exists.
        std::vector<uint64_t> storage(blockSize / 8);
        uint8_t* block = reinterpret_cast<uint8_t*>(storage.data());
        const std::vector<uint8_t> reply = OutsideCapsReply(c.replySize);
        std::atomic<bool> finishRun{false};
        std::atomic<bool> presentRead{false};
        std::vector<int32_t> ids;
        std::string problems;
        // Started before the client is created: creating it sends the capability query and waits
        // for the answer, so with no reader running CreateGfxDevice would not return.
        std::thread outside(
            [&]
            {
                OutsideQueueReader reader(block, blockSize);
                // Notes a wrong id and goes on. The texts are collected and checked on the main
                // thread after the join, when nothing changes them any more.
                const auto expect = [&](int32_t id)
                {
                    const int32_t read = reader.ReadInt();
                    ids.push_back(read);
                    if (read != id)
                        problems += "read " + std::to_string(read) + " for " + std::to_string(id) + "; ";
                };
                // The ids follow the calls in the main thread below, in the same order. A call
                // added or moved there needs its counterpart here, or both sides end up waiting
                // for each other.
                expect(10155);
                reader.Reply(reply);
                expect(10024);
                float color[4];
                std::memcpy(color, reader.Read(16, 4), 16);
                if (color[1] != 1.0f || color[3] != 0.5f)
                    problems += "colour; ";
                expect(10004);
                // The contents are not checked, but the 28 bytes have to be taken, or the next
                // ReadInt would read payload as an id.
                reader.Read(28, 4);
                expect(10077);
                // The client must still be waiting for this.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                // The flag is set before the release, so a client that returned from its finish
                // without waiting would find it false.
                finishRun = true;
                reader.Release();
                expect(10073);
                expect(10075);
                GfxPresentHeader header;
                std::memcpy(&header, reader.Read(8, 4), 8);
                if (header.postPresentSignal != 1 || header.presentCount != 1)
                    problems += "present header; ";
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                // Set before the release as well. The client's second BeginFrame may go on only
                // once this present has been taken.
                presentRead = true;
                reader.Release();
                expect(10073);
                expect(10078);
                // Lets the wait for the fence return, since no worker raises an executed count for
                // this client.
                reader.Release();
                // The box is only a name here; the client frees it itself.
                expect(10113);
                uint64_t created, destroyed;
                // An 8-byte value aligned to 8, so the reader must skip the same padding the
                // writer left after the id. The creation and the deletion have to name the same
                // non-null record.
                std::memcpy(&created, reader.Read(8, 8), 8);
                expect(10114);
                std::memcpy(&destroyed, reader.Read(8, 8), 8);
                if (created == 0 || created != destroyed)
                    problems += "vertex buffer box; ";
                expect(10077);
                reader.Release();
            });

        ConsoleCapture capture;
        GfxDevice* device =
            CreateGfxDevice(kGfxRendererOpenGLES30, kGfxCreateThreaded | kGfxCreateWithoutRealDevice, blockSize, block);
        auto* client = dynamic_cast<GfxDeviceClient*>(device);
        ASSERT_NE(client, nullptr) << c.replySize;
        EXPECT_NE(capture.AllText().find("GfxDevice: creating device client; threaded=1"), std::string::npos);
        EXPECT_EQ(client->GetRealDevice(), nullptr);
        EXPECT_FALSE(client->HasWorker());
        EXPECT_TRUE(client->IsSerializing());
        EXPECT_EQ(client->GetQueue().GetBufferStart(), block + 40);
        EXPECT_EQ(client->GetRenderer(), (GfxDeviceRenderer)0);
        EXPECT_TRUE(client->UsesOpenGLTextureCoords());
        EXPECT_EQ(client->GetDeviceOption(), 1);

        // The whole reply is kept; the record takes what fits its plain values.
        EXPECT_EQ(client->GetCapabilityReply(), reply) << c.replySize;
        // Without a reply the record keeps its defaults, 256 for the texture size here and 8
        // lights below.
        EXPECT_EQ(GetGraphicsCaps().maxTextureSize, c.capsTaken ? 4096 : 256) << c.replySize;
        EXPECT_EQ(GetGraphicsCaps().maxLights, c.capsTaken ? 3 : 8) << c.replySize;
        EXPECT_EQ(GetGraphicsCaps().hasAnisoFilter, c.capsTaken) << c.replySize;
        EXPECT_TRUE(GetGraphicsCaps().rendererString.empty()) << "a reply never reaches the strings";

        // Calls that would reach the real device at once answer without one.
        EXPECT_TRUE(client->IsValidState());
        EXPECT_EQ(client->CreateGPUSkinningInfo(), nullptr);
        EXPECT_EQ(client->GetNativeGfxDevice(), nullptr);
        client->AcquireContextOnThisThread();
        // With no real device behind it the client goes on writing commands even between acquire
        // and release.
        EXPECT_TRUE(client->IsSerializing()) << "there is no context to borrow";
        client->ReleaseContextFromThisThread();

        client->SetColor(ColorRGBAf(0, 1, 0, 0.5f));
        client->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        client->FinishRendering();
        EXPECT_TRUE(finishRun.load()) << "a blocking call returns once the reader released it";
        client->BeginFrame();
        client->PresentFrame();
        client->BeginFrame();
        EXPECT_TRUE(presentRead.load()) << "a frame starts once the reader has taken the last present";
        const uint32_t fence = client->InsertCPUFence();
        EXPECT_EQ(fence, 1u);
        client->WaitOnCPUFence(fence);
        {
            ScriptLogCapture log;
            // This fence was never inserted, so waiting for it could not end. The client reports
            // it and returns instead.
            client->WaitOnCPUFence(fence + 1);
            const std::vector<std::string> messages = log.Take();
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].find("CPU fence is invalid or very old!"), std::string::npos);
        }
        client->DeleteVBO(client->CreateVBO());
        client->FinishRendering();
        // Comes before the checks, because the ids and problems belong to the other thread until
        // it has ended.
        outside.join();
        EXPECT_EQ(problems, "") << c.replySize;
        // One id for each expect above: eleven in all, from the capability query to the last
        // finish.
        EXPECT_EQ(ids.size(), 11u);
        // The reader is gone by now, so deleting the client must not wait for one.
        delete client;
    }
    // Puts the process's record back, as the replies have changed it.
    ResetGraphicsCaps();
}

TEST(GfxDeviceClient, ClientOverABlockIsRefusedForBadFlagsOrASmallBlock)
{
    const uint32_t minimum = GfxDeviceClient::kMinQueueBlockSize;
    // The extra word leaves room for the case that starts four bytes into the block, so a block of
    // the minimum size still ends inside the storage.
    std::vector<uint64_t> storage(minimum / 8 + 1);
    uint8_t* block = reinterpret_cast<uint8_t*>(storage.data());
    const uint32_t withoutReal = kGfxCreateThreaded | kGfxCreateWithoutRealDevice;
    const struct
    {
        uint32_t flags;
        uint32_t size;
        // Null in one case, and in another moved by four bytes to break the 8-byte boundary.
        void* memory;
        std::string message;
    } cases[] = {
        {kGfxCreateWithoutRealDevice, minimum, block,
         "GfxDevice: a device client without a real device must be threaded, with no worker of its own (flags 8)"},
        {withoutReal | kGfxCreateWorkerWithoutThread, minimum, block,
         "GfxDevice: a device client without a real device must be threaded, with no worker of its own (flags 25)"},
        {withoutReal, minimum, nullptr,
         "GfxDevice: a device client without a real device needs the memory block its reader shares"},
        {withoutReal, minimum - 1, block,
         "GfxDevice: a memory block of " + std::to_string(minimum - 1) +
             " bytes is too small for a device client (at least " + std::to_string(minimum) + ")"},
        {0, minimum, block, "GfxDevice: a memory block needs a threaded client with a worker thread (flags 0)"},
        {kGfxCreateThreaded | kGfxCreateWorkerWithoutThread, minimum, block,
         "GfxDevice: a memory block needs a threaded client with a worker thread (flags 17)"},
        {withoutReal, minimum, block + 4, "CommandStreamBuffer: an external block must start on an 8-byte boundary"},
        {kGfxCreateThreaded, 40, block,
         "CommandStreamBuffer: an external block of 40 bytes leaves no data area after its two cursor records of 20 "
         "bytes"},
    };
    ResetGraphicsProcessState();
    SetGfxDeviceCreator(kGfxRendererOpenGLES30, &MakeRecordingDevice);
    for (const auto& c : cases)
    {
        ScriptLogCapture log;
        EXPECT_EQ(CreateGfxDevice(kGfxRendererOpenGLES30, c.flags, c.size, c.memory), nullptr) << c.message;
        const std::vector<std::string> messages = log.Take();
        // Exactly one message: a refused request is reported once, with no follow-up errors, and
        // it leaves no current device behind.
        ASSERT_EQ(messages.size(), 1u) << c.message;
        EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
        EXPECT_EQ(GetUncheckedGfxDevice(), nullptr) << c.message;
    }
    ResetGraphicsProcessState();
}
// The worker answers the capability query from the process's record with one
// area, and posts once for it: a blocking call after the query still waits.
TEST(GfxDeviceClient, WorkerAnswersTheCapabilityQueryWithOneArea)
{
    for (const bool workerThread : {true, false})
    {
        ResetGraphicsCaps();
        // Values unlike the defaults, so a query that reset the record would be noticed.
        GetGraphicsCaps().maxTextureSize = 2048;
        GetGraphicsCaps().maxLights = 5;
        size_t room = 0;
        const uint8_t* values = GfxDeviceClient::GetCapsReplyArea(GetGraphicsCaps(), room);
        // Copied before the query, because the answer is written back into the very record these
        // bytes come from.
        const std::vector<uint8_t> expected(values, values + room);

        RecordingGfxDevice real;
        // The ring holds the reply area twice.
        GfxDeviceClient client(true, real, 0x10000, workerThread);
        // Waits for the answer itself. The worker posts once for it, and this call has to use that
        // post up.
        client.QueryCapabilities();
        EXPECT_EQ(client.GetCapabilityReply(), expected) << workerThread;
        EXPECT_EQ(GetGraphicsCaps().maxTextureSize, 2048);
        EXPECT_EQ(GetGraphicsCaps().maxLights, 5);
        EXPECT_FALSE(client.GetWorker().StoppedOnError()) << workerThread;

        // Had the query's post been left over, this would return before the
        // worker ran the colour.
        client.SetColor(ColorRGBAf(0, 1, 0, 1));
        client.FinishRendering();
        // A finish that returned on a leftover post could come back before the worker had run the
        // colour, and the count would be 0.
        EXPECT_EQ(real.CountCalls("SetColor"), 1) << workerThread;
    }
    ResetGraphicsCaps();
}
} // namespace GfxDeviceClientTests
