/*
 * Runs gfx commands from a stream through a worker and compares what the real device saw with the
 * same calls made directly, with expected counts, or with the log text. The test thread plays the
 * client: it writes ids and payloads, flushes, waits for the worker, ends it with Quit and joins
 * it. Traces are compared after the join, because the worker thread adds to them until then. Two
 * tests leave this path: one lets a bad id end the worker without a Quit, the other calls
 * RunCommand on the test thread and starts no worker thread.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/Threaded/ClientDeviceStates.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/ThreadedBatchingRecords.h"

namespace GfxDeviceWorkerTests
{
// Writes the id and then the record as one value. The alignment is that of the type but at least
// 4, so a record of plain bytes still starts on a 4-byte boundary, while one holding a 64-bit
// field is put on 8. An array such as float[3] is deduced as T and goes out whole.
template <typename T>
void WriteRecord(ThreadedStreamBuffer& stream, GfxCommand id, const T& record)
{
    stream.WriteCommand(id);
    stream.WriteValueType<T>(record, alignof(T) < 4 ? 4 : alignof(T));
}

// Fills the matrix with sixteen different values in steps of 0.5, so a shifted or swapped element
// would show in a comparison. A base of 2 gives 2, 2.5 and so on up to 9.5.
Matrix4x4f TestMatrix(float base)
{
    Matrix4x4f matrix;
    float values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = base + (float)i * 0.5f;
    // The copy goes by bytes, so it needs Matrix4x4f to hold at least sixteen floats and to be
    // trivially copyable.
    std::memcpy(&matrix, values, sizeof(values));
    return matrix;
}

// Linux keeps a directory for each thread of the process under /proc/self/task, with the thread's
// name in its comm file. The whole name has to match, so a caller must pass it as the kernel
// stores it, already cut.
bool AnyThreadNamed(const std::string& name)
{
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        // getline drops the newline that ends comm. It also fails for a thread that ended after
        // the directory was listed, which is then passed over.
        if (std::getline(comm, line) && line == name)
            return true;
    }
    return false;
}

// The same calls made directly and written into a small ring for a worker
// thread: the real devices see the same calls in the same order.
TEST(GfxDeviceWorker, CommandsFromTheStreamReachTheRealDeviceAsDirectCalls)
{
    RecordingGfxDevice direct;
    RecordingGfxDevice real;
    ThreadedStreamBuffer stream;
    // The payloads of one frame take 180 bytes, so the 20 frames below write 3600 bytes without
    // counting ids, and the writer has to go round the 512-byte ring several times.
    ASSERT_TRUE(stream.CreateRing(512));
    GfxDeviceWorker worker(real, stream);
    worker.StartThread();

    const ColorRGBAf clearColor(0.25f, 0.5f, 0.75f, 1.0f);
    const RectInt viewport{1, 2, 300, 200};
    const RectInt scissor{4, 5, 60, 70};
    for (int frame = 0; frame < 20; ++frame)
    {
        const Matrix4x4f world = TestMatrix((float)frame);
        direct.BeginFrame();
        stream.WriteCommand(kGfxCmd_BeginFrame);
        direct.Clear(3, clearColor, 1.0f, frame);
        // Laid out as the Clear payload: flags, four colour floats, depth and stencil, 28 bytes
        // with no padding. The stencil carries the frame number, so a lost or repeated frame
        // changes the trace.
        const struct
        {
            int32_t flags;
            float color[4];
            float depth;
            int32_t stencil;
        } clear = {3, {0.25f, 0.5f, 0.75f, 1.0f}, 1.0f, frame};
        WriteRecord(stream, kGfxCmd_Clear, clear);
        // Published here as well as at the end of the frame, so the frame reaches the worker in
        // two parts and may be run while its second part is still being written.
        stream.PublishWrites();
        direct.SetViewport(viewport);
        WriteRecord(stream, kGfxCmd_SetViewport, viewport);
        direct.SetScissorRect(scissor);
        WriteRecord(stream, kGfxCmd_SetScissorRect, scissor);
        direct.SetWorldMatrix(world);
        WriteRecord(stream, kGfxCmd_SetWorldMatrix, world);
        direct.SetColor(clearColor);
        WriteRecord(stream, kGfxCmd_SetColor, clearColor);
        direct.ImmediateBegin(kImmediateTriangles);
        WriteRecord(stream, kGfxCmd_ImmediateBegin, (int32_t)kImmediateTriangles);
        for (int v = 0; v < 3; ++v)
        {
            direct.ImmediateVertex((float)v, (float)frame, -1.0f);
            const float vertex[3] = {(float)v, (float)frame, -1.0f};
            WriteRecord(stream, kGfxCmd_ImmediateVertex, vertex);
        }
        direct.ImmediateEnd();
        stream.WriteCommand(kGfxCmd_ImmediateEnd);
        direct.DisableScissor();
        stream.WriteCommand(kGfxCmd_DisableScissor);
        direct.EndFrame();
        stream.WriteCommand(kGfxCmd_EndFrame);
        stream.PublishWrites();
    }
    // FinishRendering and Quit are each paired with one wait. The flush has to come before the
    // wait, or this thread could block on a command the worker has not been given.
    stream.WriteCommand(kGfxCmd_FinishRendering);
    stream.FlushWrites();
    worker.WaitForCompletion();
    stream.WriteCommand(kGfxCmd_Quit);
    stream.FlushWrites();
    worker.WaitForCompletion();
    // The thread must be gone before the trace is read below, as the worker thread is what writes
    // it.
    worker.JoinThread();
    EXPECT_TRUE(worker.HasQuit());
    EXPECT_FALSE(worker.StoppedOnError());

    // The assert on an empty list protects the end() - 1 below. Quit leaves no entry in the trace,
    // so FinishRendering is the last one and dropping it leaves just the frames.
    std::vector<std::string> calls = real.GetCalls();
    ASSERT_FALSE(calls.empty());
    // FinishRendering went only to the worker.
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.end() - 1), direct.GetCalls());
    EXPECT_EQ(real.CountCalls("FinishRendering"), 1);
}

TEST(GfxDeviceWorker, PresentsPostOncePerPendingPeriodAndFencesCountWhenRun)
{
    RecordingGfxDevice real;
    ThreadedStreamBuffer stream;
    ASSERT_TRUE(stream.CreateRing(1024));
    GfxDeviceWorker worker(real, stream);
    worker.StartThread();
    // The throttle belongs to the client side. What it returns for a present is the payload of
    // that command, so it is asked once for each command, in stream order.
    GfxPresentThrottle throttle;

    for (int present = 0; present < 2; ++present)
        WriteRecord(stream, kGfxCmd_PresentFrame, throttle.OnPresentFrame(false));
    stream.WriteCommand(kGfxCmd_InsertCPUFence);
    // The number stands for the fence command just written, so Insert goes with that write one to
    // one. Once Wait returns, the two presents ahead of the fence have run too, and their results
    // can be checked while the worker is still alive.
    const uint32_t fence = worker.GetFences().Insert();
    stream.FlushWrites();
    worker.GetFences().Wait(fence);
    EXPECT_EQ(worker.GetFences().GetExecuted(), 1u);
    EXPECT_EQ(worker.GetLastPresentedFrame(), 2);
    // An assert and not an expectation, so the test does not enter the wait below when the
    // throttle sees no present to wait for.
    ASSERT_TRUE(throttle.OnBeginFrame());
    // One post for the two presents: this wait returns, a second would not.
    worker.WaitForPresent();
    EXPECT_EQ(real.GetPresentCount(), 2);
    // Looked up before Quit is written, while the worker thread is sure to exist.
    EXPECT_TRUE(AnyThreadNamed("OrvexGfxDeviceW")) << "the name cut to Linux's 15 characters";

    stream.WriteCommand(kGfxCmd_Quit);
    stream.FlushWrites();
    worker.WaitForCompletion();
    worker.JoinThread();
}

TEST(GfxDeviceWorker, UnknownCommandIdIsLoggedAndStopsTheWorker)
{
    // Each id gets a new stream and worker, because a worker that met a bad id does not go on to
    // later commands.
    for (int32_t bad : {10002, 10000, 10164, 77})
    {
        SCOPED_TRACE(bad);
        RecordingGfxDevice real;
        ThreadedStreamBuffer stream;
        ASSERT_TRUE(stream.CreateRing(256));
        GfxDeviceWorker worker(real, stream);
        // Set up before the thread starts, so the message is caught however soon the worker
        // reaches the bad id.
        ConsoleCapture capture;
        worker.StartThread();
        // A known command ahead of the bad id shows that what was written before it still runs. It
        // is also the one the log message must give as the last command.
        stream.WriteCommand(kGfxCmd_DisableFog);
        stream.WriteCommand((GfxCommand)bad);
        // Bytes past the bad id are never run as commands.
        stream.WriteCommand(kGfxCmd_DisableScissor);
        stream.FlushWrites();
        // A client blocked on a reply is let go.
        worker.WaitForCompletion();
        // This returns although no Quit was written: the bad id itself ends the thread.
        worker.JoinThread();
        EXPECT_TRUE(worker.StoppedOnError());
        EXPECT_EQ(real.CountCalls("DisableFog"), 1);
        EXPECT_EQ(real.CountCalls("DisableScissor"), 0);
        EXPECT_NE(capture.AllText().find("Gfx command not handled: " + std::to_string(bad) + " (Last command: 10045)"),
                  std::string::npos)
            << capture.AllText();
    }
}

// A stream never holds an id the worker cannot run: every id with a name
// runs (here with an all-zero payload, inside the batch it belongs to where
// the device needs one open) and the next command is read; any other id in
// the range stops the worker.
TEST(GfxDeviceWorker, EveryNamedCommandRunsAndNoOtherIdDoes)
{
    // The zeros are a payload for whatever record the command reads. Sizes and counts within it
    // read as zero too, so nothing is expected to follow the record.
    const std::vector<uint8_t> zeros(4096, 0);
    int named = 0;
    for (int32_t id = kGfxCmdFirst; id <= kGfxCmdLast; ++id)
    {
        SCOPED_TRACE(id);
        const char* name = GetGfxCommandName(id);
        ThreadedStreamBuffer writer;
        ASSERT_TRUE(writer.CreateRecording());
        int commands = 1;
        // These two need an open static batch, so a Begin record goes first and the loop below has
        // to run two commands in place of one.
        if (id == kGfxCmd_StaticBatchMesh || id == kGfxCmd_EndStaticBatching)
        {
            WriteRecord(writer, kGfxCmd_BeginStaticBatching, GfxWorkerBeginStaticBatchRecord{});
            commands = 2;
        }
        else if (id >= kGfxCmd_DynamicBatchMesh && id <= kGfxCmd_EndDynamicBatching)
        {
            WriteRecord(writer, kGfxCmd_BeginDynamicBatching, GfxWorkerBeginDynamicBatchRecord{});
            commands = 2;
        }
        writer.WriteCommand((GfxCommand)id);
        // From right after the id: a payload item at any alignment reads zeros.
        std::memcpy(writer.GetWriteDataPointer((uint32_t)zeros.size(), 4), zeros.data(), zeros.size());
        // The reader goes over the finished bytes of the recording, so the worker can be stepped
        // by hand, one RunCommand for each command.
        ThreadedStreamBuffer reader;
        reader.CreateReadOnly(writer.GetBufferStart(), writer.GetUsedSize());
        RecordingGfxDevice real;
        GfxDeviceWorker worker(real, reader);
        ConsoleCapture capture;
        bool ran = true;
        // RunCommand stands left of the && so that it is called on each pass. With ran first, a
        // failed Begin would skip the command under test.
        for (int i = 0; i < commands; ++i)
            ran = worker.RunCommand(reader) && ran;
        const bool unknown = capture.AllText().find("Gfx command not handled") != std::string::npos;
        if (name != nullptr)
        {
            ++named;
            EXPECT_TRUE(ran && !worker.StoppedOnError() && !unknown)
                << name << " is written by the client but the worker cannot run it: " << capture.AllText();
        }
        else
            EXPECT_TRUE(!ran && worker.StoppedOnError() && unknown) << "unassigned id ran";
    }
    // Pins the size of the table: a new named id, or one that loses its name, fails here until the
    // number is changed on purpose.
    EXPECT_EQ(named, 137) << "the stream table assigns 137 ids, each with a name";
}
} // namespace GfxDeviceWorkerTests

namespace GfxDeviceWorkerTests
{
// Only the address goes into the stream, at an alignment of 8 whatever the pointer size. The
// object must therefore stay alive until the worker has run the command.
void WritePointer(ThreadedStreamBuffer& stream, const void* pointer)
{
    stream.WriteValueType<uintptr_t>((uintptr_t)pointer, 8);
}

// State records: one per distinct descriptor (by its bytes), made at once on
// the client; the worker creates each real object once and every set call
// reaches the real device with it.
TEST(GfxDeviceWorker, StateRecordsGetTheirRealObjectsAndSetCallsUseThem)
{
    // Declared before the worker, so the records the stream points to are destroyed after it.
    ClientDeviceStates states;
    GfxBlendState additive;
    additive.srcBlend = kBlendOne;
    additive.dstBlend = kBlendOne;
    GfxBlendState opaque;
    GfxDepthState noWrite;
    noWrite.depthWrite = 0;
    GfxRasterState noCull;
    noCull.cullMode = kCullOff;
    bool created = false;
    ClientDeviceBlendState* first = states.blend.FindOrCreate(additive, created);
    EXPECT_TRUE(created);
    // The same descriptor gives back the same record with created set to false, which tells a
    // client not to write a second create command.
    EXPECT_EQ(states.blend.FindOrCreate(additive, created), first);
    EXPECT_FALSE(created);
    ClientDeviceBlendState* second = states.blend.FindOrCreate(opaque, created);
    EXPECT_TRUE(created);
    EXPECT_NE(second, first);
    // The descriptor can be read from the record here, before a worker exists and before there is
    // a real object.
    EXPECT_EQ(first->sourceState.dstBlend, kBlendOne);
    ClientDeviceDepthState* depth = states.depth.FindOrCreate(noWrite, created);
    ClientDeviceRasterState* raster = states.raster.FindOrCreate(noCull, created);

    // The traces are compared as ordered lists, so these calls keep the order of the stream: two
    // blend states, depth, raster, then the sets.
    RecordingGfxDevice direct;
    const DeviceBlendState* directFirst = direct.CreateBlendState(additive);
    const DeviceBlendState* directSecond = direct.CreateBlendState(opaque);
    const DeviceDepthState* directDepth = direct.CreateDepthState(noWrite);
    const DeviceRasterState* directRaster = direct.CreateRasterState(noCull);
    direct.SetBlendState(directFirst, 0.5f);
    direct.SetDepthState(directDepth);
    direct.SetRasterState(directRaster);
    direct.SetBlendState(directSecond, 0.25f);
    // The first state is set again after the second, to show that its record still leads to the
    // object made for it.
    direct.SetBlendState(directFirst, 0.0f);

    RecordingGfxDevice real;
    ThreadedStreamBuffer stream;
    ASSERT_TRUE(stream.CreateRing(256));
    GfxDeviceWorker worker(real, stream);
    worker.StartThread();
    const std::pair<GfxCommand, const void*> creations[] = {{kGfxCmd_CreateBlendState, first},
                                                            {kGfxCmd_CreateBlendState, second},
                                                            {kGfxCmd_CreateDepthState, depth},
                                                            {kGfxCmd_CreateRasterState, raster}};
    for (const auto& creation : creations)
    {
        stream.WriteCommand(creation.first);
        WritePointer(stream, creation.second);
        stream.PublishWrites();
    }
    // Client records stand here where the direct calls use device states. The worker has to swap
    // each one for its real object before the call.
    const std::pair<const ClientDeviceBlendState*, float> blends[] = {{first, 0.5f}, {second, 0.25f}, {first, 0.0f}};
    for (int i = 0; i < 3; ++i)
    {
        stream.WriteCommand(kGfxCmd_SetBlendState);
        WritePointer(stream, blends[i].first);
        stream.WriteValueType<float>(blends[i].second);
        // Depth and raster are set once, after the first blend state. That gives the direct order:
        // blend 0.5, depth, raster, blend 0.25, blend 0.
        if (i == 0)
        {
            stream.WriteCommand(kGfxCmd_SetDepthState);
            WritePointer(stream, depth);
            stream.WriteCommand(kGfxCmd_SetRasterState);
            WritePointer(stream, raster);
        }
    }
    stream.WriteCommand(kGfxCmd_Quit);
    stream.FlushWrites();
    worker.WaitForCompletion();
    worker.JoinThread();

    EXPECT_EQ(real.GetCalls(), direct.GetCalls());
    // The worker fills in the real object on its own thread, so it is looked at only after the
    // join.
    EXPECT_NE(first->real, nullptr);
    EXPECT_NE(first->real, second->real);
    EXPECT_EQ(first->real->sourceState.dstBlend, kBlendOne);
}
} // namespace GfxDeviceWorkerTests

namespace GfxDeviceWorkerTests
{
// Records uploads with a checksum of their bytes, so a blob that arrives
// damaged shows in the trace.
class ChecksummingDevice : public RecordingGfxDevice
{
public:
    void UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int dataSize, int width,
                         int height, TextureFormat format, int mipCount, uint32_t uploadFlags, int skipMipLevels,
                         int usageMode, int colorSpace) override
    {
        // Each byte is mixed in before the multiplication, so its position counts as well as its
        // value, and the unsigned product wraps by definition. An empty upload keeps the start
        // value and never touches the data pointer.
        uint32_t sum = 2166136261u;
        for (int i = 0; i < dataSize; ++i)
            sum = (sum ^ data[i]) * 16777619u;
        m_Uploads.push_back(std::to_string(texture) + ":" + std::to_string(sum) + ":" + std::to_string(uploadFlags) +
                            ":" + std::to_string(skipMipLevels) + ":" + std::to_string(usageMode) + ":" +
                            std::to_string(colorSpace) + ":" + std::to_string(dim));
        RecordingGfxDevice::UploadTexture2D(texture, dim, data, dataSize, width, height, format, mipCount, uploadFlags,
                                            skipMipLevels, usageMode, colorSpace);
    }
    // Kept apart from the base class trace, so a damaged blob fails its own comparison even where
    // the calls agree.
    std::vector<std::string> m_Uploads;
};

// Makes each call on the direct device or writes it for the worker.
// The global texture-id map is the worker's alone while it runs, so one
// pass makes the direct calls and a second pass, from the same seed, writes.
struct DualWriter
{
    // One of the two pointers is null in each pass. The methods must draw the same random numbers
    // either way, so the draws stand outside the null checks; one made for a single side would put
    // the two passes out of step from there on.
    GfxDevice* direct;
    ThreadedStreamBuffer* stream;

    template <typename T>
    void Command(GfxCommand id, const T& record)
    {
        if (stream != nullptr)
            WriteRecord(*stream, id, record);
    }
    void Material(std::mt19937& random)
    {
        GfxWorkerMaterialRecord m;
        // Seventeen floats are four colours of four plus the shininess, so the loop relies on the
        // record holding them in that order without gaps. Eighths up to 12.375 are exact in a
        // float.
        float* values = &m.ambient.r;
        for (int i = 0; i < 17; ++i)
            values[i] = (float)(random() % 100) / 8.0f;
        if (direct != nullptr)
            direct->SetMaterial(m.ambient, m.diffuse, m.specular, m.emissive, m.shininess);
        Command(kGfxCmd_SetMaterial, m);
    }
    void Light(std::mt19937& random)
    {
        GfxVertexLight light;
        light.color = ColorRGBAf((float)(random() % 10), 0.5f, 0.25f, 1.0f);
        light.type = (int32_t)(random() % 3);
        const int index = (int)(random() % 8);
        if (direct != nullptr)
            direct->SetLight(index, light);
        if (stream != nullptr)
            stream->WriteCommand(kGfxCmd_SetLight);
        if (stream != nullptr)
            stream->WriteValueType<int32_t>(index);
        // The slot has a fixed size and is cleared first, so bytes past the end of the light are
        // zero. GfxVertexLight must not be larger than the slot.
        uint8_t item[kGfxLightRecordSize] = {};
        std::memcpy(item, &light, sizeof(light));
        if (stream != nullptr)
            std::memcpy(stream->GetWriteDataPointer(kGfxLightRecordSize, 4), item, kGfxLightRecordSize);
    }
    void TextureName(std::mt19937& random)
    {
        const TextureID texture = random() % 1000;
        const std::string name = "tex" + std::string(random() % 40, 'n');
        if (direct != nullptr)
            direct->SetTextureName(texture, name.c_str());
        // The length counts the terminating zero: "tex" with five more letters is 8 characters and
        // is sent as 9. The bytes follow the header at alignment 1, so no gap comes between them.
        const GfxWorkerTextureNameHeader header = {texture, (int32_t)name.size() + 1, 0};
        Command(kGfxCmd_SetTextureName, header);
        if (stream != nullptr)
            std::memcpy(stream->GetWriteDataPointer((uint32_t)name.size() + 1, 1), name.c_str(), name.size() + 1);
    }
    void Upload(std::mt19937& random, uint32_t maxSize)
    {
        // Gives 0 to maxSize - 1 bytes, so maxSize must not be zero and an empty blob can occur.
        std::vector<uint8_t> pixels(random() % maxSize);
        for (uint8_t& byte : pixels)
            byte = (uint8_t)random();
        GfxWorkerUpload2DHeader header = {};
        header.texture = 1 + random() % 50;
        header.dimension = kTexDim2D;
        // The size in the header has to equal the bytes streamed after it, since they carry no
        // length of their own here. Width and height stay at 4 whatever the size, as the checksum
        // goes by the byte count.
        header.dataSize = (int32_t)pixels.size();
        header.width = 4;
        header.height = 4;
        header.format = 4;
        header.mipCountAndFlags[0] = 1;
        header.mipCountAndFlags[1] = random() % 4;
        header.skipAndUsage[0] = random() % 3;
        header.skipAndUsage[1] = random() % 2;
        header.colorSpace = (int32_t)(random() % 2);
        if (direct != nullptr)
            direct->UploadTexture2D(header.texture, kTexDim2D, pixels.data(), header.dataSize, 4, 4, (TextureFormat)4,
                                    1, header.mipCountAndFlags[1], (int)header.skipAndUsage[0],
                                    (int)header.skipAndUsage[1], header.colorSpace);
        Command(kGfxCmd_UploadTexture2D, header);
        if (stream != nullptr)
            stream->WriteStreamingData(pixels.data(), (uint32_t)pixels.size());
    }
};

// Frames of random commands through rings small enough to wrap all the time,
// uploads of both blob forms among them: the worker's device sees exactly the
// calls and bytes the direct device saw.
TEST(GfxDeviceWorker, RandomFramesThroughSmallRingsMatchDirectCalls)
{
    for (uint32_t ringSize : {512u, 2048u, 8192u})
    {
        SCOPED_TRACE(testing::Message() << "ring " << ringSize);
        auto runFrames = [ringSize](GfxDevice* direct, ThreadedStreamBuffer* stream)
        {
            DualWriter writer{direct, stream};
            // A new generator with the same seed in each call makes both passes draw the same
            // frames.
            std::mt19937 random(ringSize);
            for (int frame = 0; frame < 5000; ++frame)
            {
                if (direct != nullptr)
                    direct->BeginFrame();
                if (stream != nullptr)
                    stream->WriteCommand(kGfxCmd_BeginFrame);
                const int commands = 1 + (int)(random() % 6);
                for (int i = 0; i < commands; ++i)
                {
                    // Nine outcomes: 0 to 7 have their own case and 8 falls to the default.
                    switch (random() % 9)
                    {
                    case 0:
                        writer.Material(random);
                        break;
                    case 1:
                        writer.Light(random);
                        break;
                    case 2:
                        writer.TextureName(random);
                        break;
                    case 3:
                        // With the 512-byte ring this gives blobs of up to 1023 bytes, so some are
                        // larger than the whole ring and cannot lie in it in one piece.
                        writer.Upload(random, ringSize * 2);
                        break;
                    case 4:
                    {
                        const GfxWorkerNormalizationRecord record = {(int32_t)(random() % 3), (int32_t)(random() % 2)};
                        if (direct != nullptr)
                            direct->SetNormalizationBackface(record.mode, record.backface != 0);
                        writer.Command(kGfxCmd_SetNormalizationBackface, record);
                        break;
                    }
                    case 5:
                    {
                        // The two bytes after the flags are set to zero by name, which puts
                        // colorMaterial at offset 4 with no unset padding in the record.
                        const GfxWorkerLightingRecord record = {
                            (uint8_t)(random() % 2), (uint8_t)(random() % 2), {0, 0}, (int32_t)(random() % 5)};
                        if (direct != nullptr)
                            direct->SetFixedFunctionLighting(record.on != 0, record.separateSpecular != 0,
                                                             record.colorMaterial);
                        writer.Command(kGfxCmd_SetFixedFunctionLighting, record);
                        break;
                    }
                    case 6:
                    {
                        GfxFogParams fog;
                        fog.mode = 1 + (int32_t)(random() % 3);
                        fog.start = (float)(random() % 10);
                        if (direct != nullptr)
                            direct->EnableFog(fog);
                        writer.Command(kGfxCmd_EnableFog, fog);
                        break;
                    }
                    case 7:
                    {
                        const RectInt viewport{(int)(random() % 10), 0, 100, (int)(random() % 100)};
                        if (direct != nullptr)
                            direct->SetViewport(viewport);
                        writer.Command(kGfxCmd_SetViewport, viewport);
                        break;
                    }
                    default:
                    {
                        // Deletes draw from 0 to 49 and uploads from 1 to 50, so a delete may hit
                        // a texture uploaded earlier or one that never was.
                        const TextureID texture = random() % 50;
                        if (direct != nullptr)
                            direct->DeleteTexture(texture);
                        if (stream != nullptr)
                            stream->WriteCommand(kGfxCmd_DeleteTexture);
                        if (stream != nullptr)
                            stream->WriteValueType<TextureID>(texture, 8);
                        break;
                    }
                    }
                }
                if (direct != nullptr)
                    direct->EndFrame();
                if (stream != nullptr)
                    stream->WriteCommand(kGfxCmd_EndFrame);
                // A frame may hold up to six large uploads, far more than the ring, before this
                // call is reached. The stream cannot depend on it alone to get room.
                if (stream != nullptr)
                    stream->PublishWrites();
            }
        };
        ChecksummingDevice direct;
        // The direct pass ends before the worker starts, which keeps the two from using the
        // texture-id map at the same time.
        runFrames(&direct, nullptr);
        ChecksummingDevice real;
        ThreadedStreamBuffer stream;
        ASSERT_TRUE(stream.CreateRing(ringSize));
        GfxDeviceWorker worker(real, stream);
        worker.StartThread();
        runFrames(nullptr, &stream);
        stream.WriteCommand(kGfxCmd_Quit);
        stream.FlushWrites();
        worker.WaitForCompletion();
        worker.JoinThread();
        EXPECT_FALSE(worker.StoppedOnError());
        EXPECT_EQ(real.GetCalls(), direct.GetCalls());
        EXPECT_EQ(real.m_Uploads, direct.m_Uploads);
        // Without an upload the two lists would be equal but empty, and the comparison above would
        // prove nothing.
        EXPECT_FALSE(direct.m_Uploads.empty());
    }
}
} // namespace GfxDeviceWorkerTests
