#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"

#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Threaded/ClientDeviceStates.h"

namespace
{
// Payload records as the client writes them.
struct GfxWorkerClearRecord
{
    int32_t flags;
    float color[4];
    float depth;
    int32_t stencil;
};
static_assert(sizeof(GfxWorkerClearRecord) == 28, "clear record layout");

struct GfxWorkerVector3
{
    float x, y, z;
};

struct GfxWorkerTexCoord
{
    int32_t unit;
    float x, y, z;
};

Matrix4x4f ReadWorkerMatrix(ThreadedStreamBuffer& stream)
{
    Matrix4x4f matrix;
    const void* source = stream.GetReadDataPointer(64, 4);
    if (source != nullptr)
        std::memcpy(&matrix, source, 64);
    return matrix;
}

template <typename Record>
Record* ReadWorkerRecord(ThreadedStreamBuffer& stream)
{
    return reinterpret_cast<Record*>(stream.ReadValueType<uintptr_t>(8));
}

// The real object of a client record; a null record (the caller passed no
// state) reaches the device as null.
template <typename Record>
auto RealOf(const Record* record) -> decltype(record->real)
{
    return record != nullptr ? record->real : nullptr;
}

ColorRGBAf ReadWorkerColor(ThreadedStreamBuffer& stream)
{
    float values[4] = {};
    if (const void* source = stream.GetReadDataPointer(16, 4))
        std::memcpy(values, source, 16);
    return ColorRGBAf(values[0], values[1], values[2], values[3]);
}
} // namespace

GfxDeviceWorker::GfxDeviceWorker(GfxThreadableDevice& device, ThreadedStreamBuffer& queue)
    : m_Device(device),
      m_Queue(queue)
{
}

GfxDeviceWorker::~GfxDeviceWorker()
{
    JoinThread();
}

void GfxDeviceWorker::StartThread()
{
    m_Device.ReleaseContextFromThisThread();
    m_Thread = std::thread([this] { RunThread(); });
}

void GfxDeviceWorker::JoinThread()
{
    if (m_Thread.joinable())
        m_Thread.join();
}

void GfxDeviceWorker::RunThread()
{
    // Linux keeps 15 characters of a thread's name.
    char shortName[16] = {};
    std::memcpy(shortName, kThreadName, std::min(std::strlen(kThreadName), sizeof(shortName) - 1));
    pthread_setname_np(pthread_self(), shortName);
    m_Device.AcquireContextOnThisThread();
    m_Device.SetIsThreaded(true);
    while (!m_Quit.load() && RunCommand(m_Queue))
    {
    }
    m_Device.ReleaseContextFromThisThread();
}

bool GfxDeviceWorker::RunCommand(ThreadedStreamBuffer& stream)
{
    if (m_StoppedOnError.load())
        return false;
    const int32_t id = stream.ReadCommand();
    GfxDevice& device = m_Device;
    bool handled = true;
    switch (id)
    {
    case kGfxCmd_InvalidateState:
        device.InvalidateState();
        break;
    case kGfxCmd_Clear:
    {
        const GfxWorkerClearRecord clear = Read<GfxWorkerClearRecord>(stream);
        device.Clear((uint32_t)clear.flags, ColorRGBAf(clear.color[0], clear.color[1], clear.color[2], clear.color[3]),
                     clear.depth, clear.stencil);
        break;
    }
    case kGfxCmd_CreateBlendState:
        if (auto* record = ReadWorkerRecord<ClientDeviceBlendState>(stream))
            record->real = device.CreateBlendState(record->sourceState);
        break;
    case kGfxCmd_CreateDepthState:
        if (auto* record = ReadWorkerRecord<ClientDeviceDepthState>(stream))
            record->real = device.CreateDepthState(record->sourceState);
        break;
    case kGfxCmd_CreateStencilState:
        if (auto* record = ReadWorkerRecord<ClientDeviceStencilState>(stream))
            record->real = device.CreateStencilState(record->sourceState);
        break;
    case kGfxCmd_CreateRasterState:
        if (auto* record = ReadWorkerRecord<ClientDeviceRasterState>(stream))
            record->real = device.CreateRasterState(record->sourceState);
        break;
    case kGfxCmd_SetBlendState:
    {
        const auto* record = ReadWorkerRecord<ClientDeviceBlendState>(stream);
        const float alphaRef = Read<float>(stream);
        device.SetBlendState(RealOf(record), alphaRef);
        break;
    }
    case kGfxCmd_SetDepthState:
        device.SetDepthState(RealOf(ReadWorkerRecord<ClientDeviceDepthState>(stream)));
        break;
    case kGfxCmd_SetStencilState:
    {
        const auto* record = ReadWorkerRecord<ClientDeviceStencilState>(stream);
        const int32_t stencilRef = Read<int32_t>(stream);
        device.SetStencilState(RealOf(record), stencilRef);
        break;
    }
    case kGfxCmd_SetRasterState:
        device.SetRasterState(RealOf(ReadWorkerRecord<ClientDeviceRasterState>(stream)));
        break;
    case kGfxCmd_SetUserBackfaceMode:
        device.SetUserBackfaceMode(Read<int32_t>(stream) != 0);
        break;
    case kGfxCmd_SetInvertProjectionMatrix:
        device.SetInvertProjectionMatrix(Read<int32_t>(stream) != 0);
        break;
    case kGfxCmd_SetWorldMatrix:
        device.SetWorldMatrix(ReadWorkerMatrix(stream));
        break;
    case kGfxCmd_SetViewMatrix:
        device.SetViewMatrix(ReadWorkerMatrix(stream));
        break;
    case kGfxCmd_SetProjectionMatrix:
        device.SetProjectionMatrix(ReadWorkerMatrix(stream));
        break;
    case kGfxCmd_SetColor:
        device.SetColor(ReadWorkerColor(stream));
        break;
    case kGfxCmd_SetViewport:
        device.SetViewport(Read<RectInt>(stream));
        break;
    case kGfxCmd_SetScissorRect:
        device.SetScissorRect(Read<RectInt>(stream));
        break;
    case kGfxCmd_DisableScissor:
        device.DisableScissor();
        break;
    case kGfxCmd_DisableLights:
        device.DisableLights(Read<int32_t>(stream));
        break;
    case kGfxCmd_SetAmbient:
        device.SetAmbient(ReadWorkerColor(stream));
        break;
    case kGfxCmd_DisableFog:
        device.DisableFog();
        break;
    case kGfxCmd_SetWireframe:
        device.SetWireframe(Read<int32_t>(stream) != 0);
        break;
    case kGfxCmd_BeginFrame:
        device.BeginFrame();
        break;
    case kGfxCmd_EndFrame:
        device.EndFrame();
        break;
    case kGfxCmd_PresentFrame:
    {
        const GfxPresentHeader header = Read<GfxPresentHeader>(stream);
        // The devices here present the back buffer only; the record is read to stay in step.
        if (header.recordPresent != 0)
            stream.GetReadDataPointer(40, 4);
        device.PresentFrame();
        if (header.postPresentSignal != 0)
            SignalPresent();
        m_LastPresentedFrame.store(header.presentCount, std::memory_order_release);
        break;
    }
    case kGfxCmd_FinishRendering:
        device.FinishRendering();
        SignalCompletion();
        break;
    case kGfxCmd_InsertCPUFence:
        m_Fences.OnWorkerExecuted();
        break;
    case kGfxCmd_ImmediateVertex:
    {
        const GfxWorkerVector3 v = Read<GfxWorkerVector3>(stream);
        device.ImmediateVertex(v.x, v.y, v.z);
        break;
    }
    case kGfxCmd_ImmediateNormal:
    {
        const GfxWorkerVector3 v = Read<GfxWorkerVector3>(stream);
        device.ImmediateNormal(v.x, v.y, v.z);
        break;
    }
    case kGfxCmd_ImmediateColor:
    {
        const ColorRGBAf c = ReadWorkerColor(stream);
        device.ImmediateColor(c.r, c.g, c.b, c.a);
        break;
    }
    case kGfxCmd_ImmediateTexCoordAll:
    {
        const GfxWorkerVector3 v = Read<GfxWorkerVector3>(stream);
        device.ImmediateTexCoordAll(v.x, v.y, v.z);
        break;
    }
    case kGfxCmd_ImmediateTexCoord:
    {
        const GfxWorkerTexCoord t = Read<GfxWorkerTexCoord>(stream);
        device.ImmediateTexCoord(t.unit, t.x, t.y, t.z);
        break;
    }
    case kGfxCmd_ImmediateBegin:
        device.ImmediateBegin((GfxImmediatePrimitive)Read<int32_t>(stream));
        break;
    case kGfxCmd_ImmediateEnd:
        device.ImmediateEnd();
        break;
    case kGfxCmd_ResetFrameStats:
        device.ResetFrameStats();
        break;
    case kGfxCmd_BeginFrameStats:
        device.BeginFrameStats();
        break;
    case kGfxCmd_EndFrameStats:
        device.EndFrameStats();
        break;
    case kGfxCmd_SaveFrameStats:
        device.GetFrameStats();
        break;
    case kGfxCmd_RestoreFrameStats:
        device.RestoreFrameStats();
        break;
    case kGfxCmd_SynchronizeFrameStats:
        device.SynchronizeStats();
        break;
    case kGfxCmd_Quit:
        m_Quit.store(true);
        SignalCompletion();
        break;
    default:
        handled = false;
        break;
    }
    stream.ReleaseReads();
    const int32_t previous = m_LastCommand;
    m_LastCommand = id;
    if (handled)
        return true;
    ErrorString(FormatString("Gfx command not handled: %d (Last command: %d)", id, previous));
    m_StoppedOnError.store(true);
    // A client waiting on a blocking command would otherwise wait for good.
    SignalCompletion();
    return false;
}
