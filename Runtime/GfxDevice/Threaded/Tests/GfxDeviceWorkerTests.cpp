#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/Threaded/ClientDeviceStates.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"

namespace GfxDeviceWorkerTests
{
template <typename T>
void WriteRecord(ThreadedStreamBuffer& stream, GfxCommand id, const T& record)
{
    stream.WriteCommand(id);
    stream.WriteValueType<T>(record, alignof(T) < 4 ? 4 : alignof(T));
}

Matrix4x4f TestMatrix(float base)
{
    Matrix4x4f matrix;
    float values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = base + (float)i * 0.5f;
    std::memcpy(&matrix, values, sizeof(values));
    return matrix;
}

bool AnyThreadNamed(const std::string& name)
{
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        std::ifstream comm(task.path() / "comm");
        std::string line;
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
        const struct
        {
            int32_t flags;
            float color[4];
            float depth;
            int32_t stencil;
        } clear = {3, {0.25f, 0.5f, 0.75f, 1.0f}, 1.0f, frame};
        WriteRecord(stream, kGfxCmd_Clear, clear);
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
    stream.WriteCommand(kGfxCmd_FinishRendering);
    stream.FlushWrites();
    worker.WaitForCompletion();
    stream.WriteCommand(kGfxCmd_Quit);
    stream.FlushWrites();
    worker.WaitForCompletion();
    worker.JoinThread();
    EXPECT_TRUE(worker.HasQuit());
    EXPECT_FALSE(worker.StoppedOnError());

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
    GfxPresentThrottle throttle;

    for (int present = 0; present < 2; ++present)
        WriteRecord(stream, kGfxCmd_PresentFrame, throttle.OnPresentFrame(false));
    stream.WriteCommand(kGfxCmd_InsertCPUFence);
    const uint32_t fence = worker.GetFences().Insert();
    stream.FlushWrites();
    worker.GetFences().Wait(fence);
    EXPECT_EQ(worker.GetFences().GetExecuted(), 1u);
    EXPECT_EQ(worker.GetLastPresentedFrame(), 2);
    ASSERT_TRUE(throttle.OnBeginFrame());
    // One post for the two presents: this wait returns, a second would not.
    worker.WaitForPresent();
    EXPECT_EQ(real.GetPresentCount(), 2);
    EXPECT_TRUE(AnyThreadNamed("OrvexGfxDeviceW")) << "the name cut to Linux's 15 characters";

    stream.WriteCommand(kGfxCmd_Quit);
    stream.FlushWrites();
    worker.WaitForCompletion();
    worker.JoinThread();
}

TEST(GfxDeviceWorker, UnknownCommandIdIsLoggedAndStopsTheWorker)
{
    for (int32_t bad : {10002, 10000, 10164, 77})
    {
        SCOPED_TRACE(bad);
        RecordingGfxDevice real;
        ThreadedStreamBuffer stream;
        ASSERT_TRUE(stream.CreateRing(256));
        GfxDeviceWorker worker(real, stream);
        ConsoleCapture capture;
        worker.StartThread();
        stream.WriteCommand(kGfxCmd_DisableFog);
        stream.WriteCommand((GfxCommand)bad);
        // Bytes past the bad id are never run as commands.
        stream.WriteCommand(kGfxCmd_DisableScissor);
        stream.FlushWrites();
        // A client blocked on a reply is let go.
        worker.WaitForCompletion();
        worker.JoinThread();
        EXPECT_TRUE(worker.StoppedOnError());
        EXPECT_EQ(real.CountCalls("DisableFog"), 1);
        EXPECT_EQ(real.CountCalls("DisableScissor"), 0);
        EXPECT_NE(capture.AllText().find("Gfx command not handled: " + std::to_string(bad) + " (Last command: 10045)"),
                  std::string::npos)
            << capture.AllText();
    }
}
} // namespace GfxDeviceWorkerTests

namespace GfxDeviceWorkerTests
{
void WritePointer(ThreadedStreamBuffer& stream, const void* pointer)
{
    stream.WriteValueType<uintptr_t>((uintptr_t)pointer, 8);
}

// State records: one per distinct descriptor (by its bytes), made at once on
// the client; the worker creates each real object once and every set call
// reaches the real device with it.
TEST(GfxDeviceWorker, StateRecordsGetTheirRealObjectsAndSetCallsUseThem)
{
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
    EXPECT_EQ(states.blend.FindOrCreate(additive, created), first);
    EXPECT_FALSE(created);
    ClientDeviceBlendState* second = states.blend.FindOrCreate(opaque, created);
    EXPECT_TRUE(created);
    EXPECT_NE(second, first);
    EXPECT_EQ(first->sourceState.dstBlend, kBlendOne);
    ClientDeviceDepthState* depth = states.depth.FindOrCreate(noWrite, created);
    ClientDeviceRasterState* raster = states.raster.FindOrCreate(noCull, created);

    RecordingGfxDevice direct;
    const DeviceBlendState* directFirst = direct.CreateBlendState(additive);
    const DeviceBlendState* directSecond = direct.CreateBlendState(opaque);
    const DeviceDepthState* directDepth = direct.CreateDepthState(noWrite);
    const DeviceRasterState* directRaster = direct.CreateRasterState(noCull);
    direct.SetBlendState(directFirst, 0.5f);
    direct.SetDepthState(directDepth);
    direct.SetRasterState(directRaster);
    direct.SetBlendState(directSecond, 0.25f);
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
    const std::pair<const ClientDeviceBlendState*, float> blends[] = {{first, 0.5f}, {second, 0.25f}, {first, 0.0f}};
    for (int i = 0; i < 3; ++i)
    {
        stream.WriteCommand(kGfxCmd_SetBlendState);
        WritePointer(stream, blends[i].first);
        stream.WriteValueType<float>(blends[i].second);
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
    EXPECT_NE(first->real, nullptr);
    EXPECT_NE(first->real, second->real);
    EXPECT_EQ(first->real->sourceState.dstBlend, kBlendOne);
}
} // namespace GfxDeviceWorkerTests
