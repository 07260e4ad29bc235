#include "Runtime/GfxDevice/GLES2/Tests/GLES2DeviceFixture.h"
#include "Runtime/GfxDevice/GLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"

#include <cstring>
#include <vector>

// The worker on its own thread over the ES 3.0 device on Mesa: the context
// moves to the worker and back, and a frame run from the stream gives the
// pixels the same frame gives when drawn directly.
namespace GfxDeviceWorkerGLContextTests
{
using namespace GLES2Test;

class ThreadedGLES3Frame : public DeviceFixture
{
protected:
    int APIVersion() const override { return 3; }
    std::unique_ptr<GfxDeviceGLES20> MakeDevice(const GLFunctions& gl) override
    {
        return std::make_unique<GfxDeviceGLES30>(gl);
    }
};

struct FrameQuad
{
    float x0, y0, x1, y1;
    float color[4];
};

const FrameQuad kFrameQuads[] = {
    {-1.0f, -1.0f, 0.25f, 0.5f, {1.0f, 0.0f, 0.0f, 1.0f}},
    {-0.5f, -0.75f, 1.0f, 1.0f, {0.0f, 0.5f, 1.0f, 1.0f}},
    {0.1f, -1.0f, 0.6f, 0.3f, {0.2f, 0.9f, 0.1f, 1.0f}},
};

void DrawFrameDirectly(GfxDevice& device)
{
    device.Clear(kGfxClearAll, ColorRGBAf(0.1f, 0.2f, 0.3f, 1.0f), 1.0f, 0);
    for (const FrameQuad& quad : kFrameQuads)
    {
        device.ImmediateBegin(kImmediateQuads);
        device.ImmediateColor(quad.color[0], quad.color[1], quad.color[2], quad.color[3]);
        device.ImmediateVertex(quad.x0, quad.y0, 0.0f);
        device.ImmediateVertex(quad.x1, quad.y0, 0.0f);
        device.ImmediateVertex(quad.x1, quad.y1, 0.0f);
        device.ImmediateVertex(quad.x0, quad.y1, 0.0f);
        device.ImmediateEnd();
    }
}

void WriteVertex(ThreadedStreamBuffer& stream, float x, float y)
{
    const float vertex[3] = {x, y, 0.0f};
    stream.WriteCommand(kGfxCmd_ImmediateVertex);
    stream.WriteValueType(vertex, 4);
}

void WriteFrame(ThreadedStreamBuffer& stream)
{
    const struct
    {
        int32_t flags;
        float color[4];
        float depth;
        int32_t stencil;
    } clear = {(int32_t)kGfxClearAll, {0.1f, 0.2f, 0.3f, 1.0f}, 1.0f, 0};
    stream.WriteCommand(kGfxCmd_Clear);
    stream.WriteValueType(clear, 4);
    stream.PublishWrites();
    for (const FrameQuad& quad : kFrameQuads)
    {
        stream.WriteCommand(kGfxCmd_ImmediateBegin);
        stream.WriteValueType<int32_t>(kImmediateQuads);
        stream.WriteCommand(kGfxCmd_ImmediateColor);
        stream.WriteValueType(quad.color, 4);
        WriteVertex(stream, quad.x0, quad.y0);
        WriteVertex(stream, quad.x1, quad.y0);
        WriteVertex(stream, quad.x1, quad.y1);
        WriteVertex(stream, quad.x0, quad.y1);
        stream.WriteCommand(kGfxCmd_ImmediateEnd);
        stream.PublishWrites();
    }
}

TEST_F(ThreadedGLES3Frame, FrameThroughTheWorkerEqualsTheFrameDrawnDirectly)
{
    DrawFrameDirectly(*device);
    const std::vector<uint8_t> direct = ReadAll();
    device->Clear(kGfxClearAll, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    ASSERT_NE(ReadAll(), direct) << "the frame must be drawn again to match";

    ThreadedStreamBuffer stream;
    // Small enough that the frame wraps the ring.
    ASSERT_TRUE(stream.CreateRing(256));
    {
        GfxDeviceWorker worker(*device, stream);
        worker.StartThread();
        WriteFrame(stream);
        stream.WriteCommand(kGfxCmd_FinishRendering);
        stream.FlushWrites();
        worker.WaitForCompletion();
        stream.WriteCommand(kGfxCmd_Quit);
        stream.FlushWrites();
        worker.WaitForCompletion();
        worker.JoinThread();
        EXPECT_FALSE(worker.StoppedOnError());
    }
    device->AcquireContextOnThisThread();
    EXPECT_EQ(ReadAll(), direct);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}
// The frame drawn through the threaded client: the worker draws it with the
// context it took over, the calling thread borrows the context to read the
// pixels, and gets it back for good when the client goes.
TEST_F(ThreadedGLES3Frame, FrameThroughTheClientEqualsTheFrameDrawnDirectly)
{
    DrawFrameDirectly(*device);
    const std::vector<uint8_t> direct = ReadAll();
    // Also without a worker thread: the queue runs here, the context never moves.
    for (bool workerThread : {true, false})
    {
        SCOPED_TRACE(workerThread);
        device->Clear(kGfxClearAll, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
        ASSERT_NE(ReadAll(), direct);
        {
            GfxDeviceClient client(true, *device, 256, workerThread);
            SetGfxDevice(&client);
            DrawFrameDirectly(client);
            client.AcquireContextOnThisThread();
            EXPECT_EQ(ReadAll(), direct);
            device->Clear(kGfxClearAll, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
            client.ReleaseContextFromThisThread();
            DrawFrameDirectly(client);
            client.FinishRendering();
            SetGfxDevice(device.get());
        }
        EXPECT_EQ(ReadAll(), direct);
        EXPECT_TRUE(Errors().empty()) << Errors().front();
    }
}
} // namespace GfxDeviceWorkerGLContextTests
