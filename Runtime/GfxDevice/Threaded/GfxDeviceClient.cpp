/*
 * Stands between the callers of the graphics device and the real device, which a worker may run on
 * another thread. Most calls go one of two ways: with m_Serialize set they become a command with
 * its arguments in the current stream, otherwise they go straight to the real device. State that
 * getters answer is also kept here, so reading it needs no wait. Many objects are handed out as
 * client records whose real counterpart is filled in later. Recording a display list swaps the
 * current stream and forces serializing; holding the device context turns serializing off outside
 * a recording.
 */
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/DrawBatching.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TexEnv.h"
#include "Runtime/GfxDevice/Threaded/ThreadedBatchingRecords.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/Threaded/ThreadedVBO.h"
#include "Runtime/Shaders/Runtime/TextureCombinerStage.h"

namespace
{
// The cast is unchecked: a handle must be a record of this client, not a surface of the real
// device. A null handle stays null.
ClientRenderSurface* AsRecord(RenderSurfaceHandle surface)
{
    return static_cast<ClientRenderSurface*>(surface);
}
} // namespace

GfxDevice* CreateGfxDevice(GfxDeviceRenderer kind, uint32_t flags, uint32_t bufferSize, void* memory)
{
    // This flag wins over all the others: no client is made, and the buffer size and memory block
    // are not looked at.
    if ((flags & kGfxCreateDirectly) != 0)
        return CreateRealGfxDevice(kind);
    const bool threaded = (flags & kGfxCreateThreaded) != 0;
    const bool withoutRealDevice = (flags & kGfxCreateWithoutRealDevice) != 0;
    // The flag is a negative one: a worker thread is the default and the bit takes it away.
    const bool workerThread = (flags & kGfxCreateWorkerWithoutThread) == 0;
    // Without a real device only a reader holding the block's other end can
    // take the commands; unthreaded, the client would forward to nothing.
    if (withoutRealDevice && (!threaded || !workerThread))
    {
        ErrorString(FormatString(
            "GfxDevice: a device client without a real device must be threaded, with no worker of its own (flags %u)",
            flags));
        return nullptr;
    }
    if (withoutRealDevice && memory == nullptr)
    {
        ErrorString("GfxDevice: a device client without a real device needs the memory block its reader shares");
        return nullptr;
    }
    // A queue in a block is read by a thread: an unthreaded client would never use it.
    if (memory != nullptr && (!threaded || !workerThread))
    {
        ErrorString(
            FormatString("GfxDevice: a memory block needs a threaded client with a worker thread (flags %u)", flags));
        return nullptr;
    }
    if (withoutRealDevice && bufferSize < GfxDeviceClient::kMinQueueBlockSize)
    {
        ErrorString(FormatString("GfxDevice: a memory block of %u bytes is too small for a device client (at least %u)",
                                 bufferSize, (unsigned)GfxDeviceClient::kMinQueueBlockSize));
        return nullptr;
    }
    // Before anything starts that would read a queue that cannot be made.
    if (memory != nullptr && !CommandStreamBuffer::CheckExternalBlock(memory, bufferSize))
        return nullptr;
    ConsolePrintf("GfxDevice: creating device client; threaded=%i\n", threaded ? 1 : 0);
    if (withoutRealDevice)
    {
        // This constructor starts no worker. The capabilities are asked for through the shared
        // block, so creation does not finish until the reader at its other end has answered.
        auto* client = new GfxDeviceClient(memory, bufferSize);
        client->QueryCapabilities();
        return client;
    }
    // The real device has to exist first, because the client's constructor copies its renderer,
    // options and coordinate conventions.
    GfxDevice* made = CreateRealGfxDevice(kind);
    // A device that is not threadable cannot sit behind a client. It is destroyed again and null
    // returned, before anything has been registered as the real device.
    auto* real = dynamic_cast<GfxThreadableDevice*>(made);
    if (real == nullptr)
    {
        if (made != nullptr)
            DestroyGfxDeviceObject(made);
        return nullptr;
    }
    SetRealGfxDevice(real);
    // 0x800000 bytes, 8 MiB, is the ring size when the caller gave neither a size nor a block.
    // With a block the size is passed on as it is, since it describes the block.
    auto* client = new GfxDeviceClient(threaded, *real, bufferSize != 0 || memory != nullptr ? bufferSize : 0x800000,
                                       workerThread, memory);
    // From here on, destroying the client also destroys the real device.
    client->m_OwnsRealDevice = true;
    if (kind == kGfxRendererOpenGLES30)
        SetGfxDevice(client);
    return client;
}

// Covers three setups. Unthreaded, the live context gets no stream and calls go straight to the
// real device. Threaded, a worker thread reads a ring or the caller's block. Threaded without a
// worker thread, commands collect in a growing buffer that RunInlineWorker plays on the calling
// thread.
GfxDeviceClient::GfxDeviceClient(bool threaded, GfxThreadableDevice& real, uint32_t ringSize, bool workerThread,
                                 void* queueBlock)
    : m_Real(&real),
      m_Threaded(threaded),
      m_Serialize(threaded),
      m_InlineWorker(threaded && !workerThread)
{
    m_Renderer = real.GetRenderer();
    m_UsesOpenGLTextureCoords = real.UsesOpenGLTextureCoords();
    m_UsesHalfTexelOffset = real.UsesHalfTexelOffset();
    m_DeviceOption = real.GetDeviceOption();
    m_KeepsPixels = real.KeepsPixels();
    m_IsThreadable = true;
    // Without a worker thread the queue grows until this thread runs it, so
    // that no write ever waits for a reader that is this very thread.
    if (m_InlineWorker)
        m_Contexts[0].stream.CreateRecording();
    else if (threaded && queueBlock != nullptr)
        m_Contexts[0].stream.CreateOverMemory(queueBlock, ringSize);
    else if (threaded)
        m_Contexts[0].stream.CreateRing(ringSize);
    SetUpRecordsAndStreams();
    // The live stream must have been created before the worker is built on it. An inline worker
    // reads m_InlineQueue instead, a read-only view that RunInlineWorker lays over the bytes
    // written so far.
    m_Worker = std::make_unique<GfxDeviceWorker>(real, m_InlineWorker ? m_InlineQueue : m_Contexts[0].stream);
    if (threaded)
    {
        // Only a threaded client has a dynamic VBO of its own; without one, GetDynamicVBO lends
        // the real device's.
        m_DynamicVBO = std::make_unique<ThreadedDynamicVBO>(*this);
        if (!m_InlineWorker)
            m_Worker->StartThread();
    }
}

// Sets up neither a real device nor a worker. Other methods test m_Real and m_Worker for null to
// recognise this case: waiting then means waiting for the outside reader to catch up with the
// queue, and calls that need the real device on this thread give a default answer.
GfxDeviceClient::GfxDeviceClient(void* queueBlock, uint32_t blockSize)
    : m_Threaded(true),
      m_Serialize(true)
{
    // What a real device would have given: no renderer, OpenGL's depth range,
    // no half-texel offset, setting 1.
    m_Renderer = (GfxDeviceRenderer)0;
    m_UsesOpenGLTextureCoords = true;
    m_UsesHalfTexelOffset = false;
    m_DeviceOption = 1;
    m_IsThreadable = true;
    m_Contexts[0].stream.CreateOverMemory(queueBlock, blockSize);
    SetUpRecordsAndStreams();
    m_DynamicVBO = std::make_unique<ThreadedDynamicVBO>(*this);
}

// Shared by both constructors. Context 0 is the live stream and becomes current; context 1 is a
// growing stream used just while a display list is recorded.
void GfxDeviceClient::SetUpRecordsAndStreams()
{
    m_Contexts[1].stream.CreateRecording();
    m_Current = &m_Contexts[0];
    // The back buffer's records are members and not heap objects, which is why
    // DestroyRenderSurface turns away a record marked backBuffer. They get no real surface here;
    // RealColor and RealDepth put the real device's back buffer in place of a missing one.
    m_BackBufferColorRecord.backBuffer = true;
    m_BackBufferColorRecord.colorSurface = true;
    m_BackBufferDepthRecord.backBuffer = true;
    m_BackBufferDepthRecord.colorSurface = false;
    SetBackBufferColorSurface(&m_BackBufferColorRecord);
    SetBackBufferDepthSurface(&m_BackBufferDepthRecord);
}

// Fetches the capabilities in chunks. Each round reserves a reply area in the queue itself, into
// which the reader puts a length word and up to kReplyChunk bytes. A full chunk means that more
// may follow and a shorter one ends the loop, so an answer of exactly one chunk takes a second
// round that brings nothing.
void GfxDeviceClient::QueryCapabilities()
{
    ThreadedStreamBuffer& queue = m_Contexts[0].stream;
    queue.WriteCommand(kGfxCmd_QueryGraphicsCaps);
    queue.WriteValueType<int32_t>(kReplyChunk, 4);
    m_CapsReply.clear();
    for (;;)
    {
        auto* area = static_cast<uint8_t*>(queue.GetWriteDataPointer(kReplyAreaSize, 4));
        if (area == nullptr)
            return;
        auto* lengthWord = reinterpret_cast<std::atomic<int32_t>*>(area);
        // -1 stands for "no answer yet". It has to be in place before the flush shows the area to
        // the reader; stored later, it could overwrite the answer, and left out, old bytes could
        // pass for a length.
        lengthWord->store(-1, std::memory_order_relaxed);
        queue.FlushWrites();
        // A worker posts once per area; take the post even when the length
        // is already there, or a later blocking wait would return early.
        if (m_Worker != nullptr)
        {
            RunInlineWorker();
            m_Worker->WaitForCompletion();
        }
        // The reader stores the length last, after the bytes.
        int32_t length = -1;
        const auto replied = [&] { return (length = lengthWord->load(std::memory_order_acquire)) != -1; };
        ThreadedStreamBuffer::PollExternal(replied);
        if (length > 0 && length <= kReplyChunk)
            m_CapsReply.insert(m_CapsReply.end(), area + 4, area + 4 + length);
        if (length < kReplyChunk)
            break;
    }
    size_t room = 0;
    uint8_t* area = GetCapsReplyArea(GetGraphicsCaps(), room);
    // Overwrites the process's capability record from shaderCapsLevel on. An answer longer than
    // the room there is cut, a shorter one leaves the rest as it was.
    if (!m_CapsReply.empty())
        std::memcpy(area, m_CapsReply.data(), std::min(m_CapsReply.size(), room));
}

// The reply area runs from shaderCapsLevel to the end of the record, capped at kCapsReplyMaxSize;
// the fields before it are not touched. The bytes are taken raw, so the side that answers must use
// the same layout of GraphicsCaps.
uint8_t* GfxDeviceClient::GetCapsReplyArea(GraphicsCaps& caps, size_t& size)
{
    uint8_t* const record = reinterpret_cast<uint8_t*>(&caps);
    uint8_t* const values = reinterpret_cast<uint8_t*>(&caps.shaderCapsLevel);
    size = std::min<size_t>(sizeof(GraphicsCaps) - (size_t)(values - record), kCapsReplyMaxSize);
    return values;
}

// The order matters. The client stops being the current device, borrowed contexts go back to the
// worker, and then the quit command is sent, waited for and the thread joined. The worker object
// and the real device may be destroyed only after that, because the thread uses both while it
// runs.
GfxDeviceClient::~GfxDeviceClient()
{
    // Nothing may draw through a client that is going.
    if (GetUncheckedGfxDevice() == this)
        SetGfxDevice(nullptr);
    // Without a real device nothing is ours to stop: the reader is not.
    if (m_Threaded && m_Real != nullptr)
    {
        // Each release takes back one acquire, so a context acquired three times needs three
        // rounds before the worker gets it back.
        while (m_ContextNesting > 0)
            ReleaseContextFromThisThread();
        // A recording may still be open, and its stream is not read by the worker: the quit
        // command has to go to the live one.
        m_Current = &m_Contexts[0];
        m_Current->stream.WriteCommand(kGfxCmd_Quit);
        m_Current->stream.FlushWrites();
        WaitForWorker();
        m_Worker->JoinThread();
        // The device context comes back to the thread that made the client.
        m_Real->AcquireContextOnThisThread();
    }
    // A recording left open still owns what it destroyed.
    for (const auto& [record, free] : m_Contexts[1].sentRecords)
        free(record);
    m_Contexts[1].sentRecords.clear();
    m_DynamicVBO.reset();
    m_Worker.reset();
    if (m_OwnsRealDevice)
        DestroyRealGfxDevice();
}

// Sixteen floats, 64 bytes, go into the stream as they lie in memory. The reader has to step over
// exactly as much with the same alignment of 4.
void GfxDeviceClient::WriteMatrix(const Matrix4x4f& matrix)
{
    void* dest = m_Current->stream.GetWriteDataPointer(64, 4);
    std::memcpy(dest, &matrix, 64);
}

// The array fixes the order r, g, b, a in the stream, independent of how the colour class lays out
// its members.
void GfxDeviceClient::WriteColor(const ColorRGBAf& color)
{
    const float values[4] = {color.r, color.g, color.b, color.a};
    void* dest = m_Current->stream.GetWriteDataPointer(16, 4);
    std::memcpy(dest, values, 16);
}

void GfxDeviceClient::WriteCommandIfSerializing(GfxCommand id)
{
    if (m_Serialize)
        WriteCommand(id);
}

// For calls that must have happened on return. Nothing reads a recording while it is being made,
// so waiting there would not end; calls that need an answer, such as CaptureScreenshot, take
// another way before they get here.
void GfxDeviceClient::SubmitAndWait()
{
    m_Current->stream.FlushWrites();
    if (!IsRecordingStream())
        WaitForWorker();
}

// Without a worker object the reader is outside, and its progress through the queue is all there
// is to wait for. An inline worker first has to run the queue on this thread. Flush before
// calling, or a worker thread may not see the commands being waited for.
void GfxDeviceClient::WaitForWorker()
{
    if (m_Worker == nullptr)
        return m_Contexts[0].stream.WaitForReaderToCatchUp();
    RunInlineWorker();
    m_Worker->WaitForCompletion();
}

// Settles who frees a record whose destroy command has just been written. With a worker that is
// the worker's part, so nothing happens here. For an outside reader the record is deleted at once,
// or, inside a recording, kept in sentRecords until EndRecording has called the list.
template <class Record>
void GfxDeviceClient::ReleaseSentRecord(Record* record)
{
    if (m_Worker != nullptr)
        return;
    if (!IsRecordingStream())
    {
        delete record;
        return;
    }
    // The small function remembers the record's type, so the void pointer can later be deleted as
    // what it really is.
    m_Current->sentRecords.emplace_back(record, [](void* sent) { delete static_cast<Record*>(sent); });
}

// Plays the worker on the calling thread: everything written so far runs through a read-only view,
// and the queue is then reset. m_RunningInline keeps a command that comes back into the client
// from running the same bytes a second time. An empty queue and a client with a real worker thread
// return at once.
void GfxDeviceClient::RunInlineWorker()
{
    if (!m_InlineWorker || m_RunningInline)
        return;
    ThreadedStreamBuffer& queue = m_Contexts[0].stream;
    // Taken once, because the view and the run must cover the same number of bytes.
    const uint32_t used = queue.GetUsedSize();
    if (used == 0)
        return;
    m_RunningInline = true;
    m_InlineQueue.CreateReadOnly(queue.GetBufferStart(), used);
    m_Worker->RunQueuedCommands(used);
    queue.ResetGrowable();
    m_RunningInline = false;
}

void GfxDeviceClient::WriteDataBlob(const void* data, uint32_t length)
{
    m_Current->stream.WriteStreamingData(data, length);
}

// Runs a function on the real device from this thread and passes its result back. If the worker
// has the context, it is acquired for the length of the call, which waits for the queue; if this
// thread holds it already, the nesting count stays as it is.
template <typename Function>
auto GfxDeviceClient::Borrowed(Function&& function) -> decltype(function(std::declval<GfxThreadableDevice&>()))
{
    // Inside a recording the call cannot be replayed: it happens now and the
    // recording is dropped.
    if (IsRecordingStream())
        m_Current->unkeepable = true;
    const bool borrow = m_Threaded && m_ContextNesting == 0;
    if (borrow)
        AcquireContextOnThisThread();
    // A destructor gives the context back after the result has been made, which also works for
    // functions returning void and when the function throws.
    struct GiveBack
    {
        GfxDeviceClient* client;
        bool borrowed;
        ~GiveBack()
        {
            if (borrowed)
                client->ReleaseContextFromThisThread();
        }
    } giveBack{this, borrow};
    // Without a real device the function does not run and the result is the default of its type:
    // false, 0 or null. For a void function the expression is void(), which a void function may
    // return.
    if (m_Real == nullptr)
        return decltype(function(std::declval<GfxThreadableDevice&>()))();
    return function(*m_Real);
}

// Puts the cached matrices back to identity and marks the products made from them as outdated: 7
// is bits 1 (world), 2 (view) and 4 (projection) together. The fog copy is filled with -1 instead
// of a usable setting, so later code must not read it as real fog.
void GfxDeviceClient::InvalidateState()
{
    m_World.SetIdentity();
    m_View.SetIdentity();
    m_Projection.SetIdentity();
    m_DeviceProjection.SetIdentity();
    m_ViewProjection.SetIdentity();
    m_WorldView.SetIdentity();
    m_MatrixDirty = 7;
    m_FogParams.mode = -1;
    m_FogParams.color = ColorRGBAf(-1.0f, -1.0f, -1.0f, -1.0f);
    m_FogParams.start = m_FogParams.end = m_FogParams.density = -1.0f;
    if (m_Serialize)
        WriteCommand(kGfxCmd_InvalidateState);
    else
        m_Real->InvalidateState();
}

// The client's copy changes at once, while the worker may run with the old option until it reaches
// the command.
void GfxDeviceClient::SetDeviceOption(int option)
{
    m_DeviceOption = option;
    if (m_Serialize)
    {
        WriteCommand(kGfxCmd_SetDeviceSetting);
        Write<int32_t>(option);
    }
    else
        m_Real->SetDeviceOption(option);
}

// While statistics are gathered, the clear also marks what is bound: the colour bit marks the
// surfaces in the colour slots, a depth or a stencil bit marks the depth surface. TrackContent
// passes over empty slots. This happens on both paths, before the clear is sent.
void GfxDeviceClient::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil)
{
    if (m_GatheringStats)
    {
        if ((clearFlags & kGfxClearColor) != 0)
            for (ClientRenderSurface* surface : m_ActiveColor)
                TrackContent(surface, ClientRenderSurface::kContentCleared);
        if ((clearFlags & (kGfxClearDepth | kGfxClearStencil)) != 0)
            TrackContent(m_ActiveDepth, ClientRenderSurface::kContentCleared);
    }
    if (!m_Serialize)
        return m_Real->Clear(clearFlags, color, depth, stencil);
    const GfxWorkerClearRecord record = {(int32_t)clearFlags, {color.r, color.g, color.b, color.a}, depth, stencil};
    WriteCommand(kGfxCmd_Clear);
    Write(record);
    Publish();
}

// An unchanged value writes no command. The client needs the flag as well, because
// SetProjectionMatrix folds it into the device projection it computes on this side.
void GfxDeviceClient::SetInvertProjectionMatrix(bool enable)
{
    if (enable == m_InvertProjectionMatrix)
        return;
    GfxDevice::SetInvertProjectionMatrix(enable);
    if (m_Serialize)
    {
        WriteCommand(kGfxCmd_SetInvertProjectionMatrix);
        Write<int32_t>(enable ? 1 : 0);
    }
    else
        m_Real->SetInvertProjectionMatrix(enable);
}

// Defines the Create methods of the state kinds, which differ only in names. A descriptor seen
// before gives back its existing record and sends nothing. A new one is created directly or
// announced to the worker by the record's address. The caller may use the record at once although
// its real pointer is still empty, because commands that use it come later in the stream than its
// creation.
#define ORVEX_CLIENT_CREATE_STATE(Kind, Map, Command)                                                                  \
    const Device##Kind##State* GfxDeviceClient::Create##Kind##State(const Gfx##Kind##State& state)                     \
    {                                                                                                                  \
        bool created = false;                                                                                          \
        ClientDevice##Kind##State* record = m_States.Map.FindOrCreate(state, created);                                 \
        if (!created)                                                                                                  \
            return record;                                                                                             \
        if (m_Serialize)                                                                                               \
        {                                                                                                              \
            WriteCommand(Command);                                                                                     \
            WritePointer(record);                                                                                      \
            Publish();                                                                                                 \
        }                                                                                                              \
        else                                                                                                           \
            record->real = m_Real->Create##Kind##State(state);                                                         \
        return record;                                                                                                 \
    }
ORVEX_CLIENT_CREATE_STATE(Blend, blend, kGfxCmd_CreateBlendState)
ORVEX_CLIENT_CREATE_STATE(Depth, depth, kGfxCmd_CreateDepthState)
ORVEX_CLIENT_CREATE_STATE(Stencil, stencil, kGfxCmd_CreateStencilState)
ORVEX_CLIENT_CREATE_STATE(Raster, raster, kGfxCmd_CreateRasterState)
#undef ORVEX_CLIENT_CREATE_STATE

namespace
{
// Unwraps a client record for a direct call; null stays null. The cast is unchecked, so the state
// must come from the matching Create method of this client, and Record must be the record type of
// that kind.
template <typename Record, typename State>
const State* RealState(const State* state)
{
    return state != nullptr ? static_cast<const Record*>(state)->real : nullptr;
}
} // namespace

// What travels is the address of the client record and not the real state, because the worker may
// not have filled the real pointer yet when this thread writes the command.
void GfxDeviceClient::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    if (!m_Serialize)
        return m_Real->SetBlendState(RealState<ClientDeviceBlendState>(state), alphaRef);
    WriteCommand(kGfxCmd_SetBlendState);
    WritePointer(state);
    Write<float>(alphaRef);
}

// Takes the alpha reference from the sheet now. In a recording, the resolver also gets a patch
// recorder and the position of the value in the stream, so that the value can be replaced when the
// list is played again.
void GfxDeviceClient::RecordSetBlendState(const DeviceBlendState* state, const GfxFloatSource& alphaRef,
                                          const ShaderPropertySheet* sheet)
{
    if (!m_Serialize)
        return SetBlendState(state, ResolvePropertyValue(alphaRef, sheet, nullptr, 0));
    WriteCommand(kGfxCmd_SetBlendState);
    WritePointer(state);
    // The offset is asked for after the command and the pointer and directly before the value, so
    // it is the value's own position. Any write put in between would make the patch hit other
    // bytes.
    const float value = ResolvePropertyValue(alphaRef, sheet, Patches(), NextOffset(4));
    Write<float>(value);
}

// The record is complete only after its values have been resolved, so patch positions are worked
// out before it is written: it will start at `base`, with the colours at base + 0, 16, 32 and 48
// and the shininess at base + 64. The fields of GfxWorkerMaterialRecord must stay in that layout.
void GfxDeviceClient::RecordSetMaterial(const GfxVectorSource& ambient, const GfxVectorSource& diffuse,
                                        const GfxVectorSource& specular, const GfxVectorSource& emissive,
                                        const GfxFloatSource& shininess, const ShaderPropertySheet* sheet)
{
    // On the direct path there are no bytes to patch: the resolver gets no recorder, and the
    // offsets are mere placeholders.
    GpuProgramPatchRecorder* patches = m_Serialize ? Patches() : nullptr;
    WriteCommandIfSerializing(kGfxCmd_SetMaterial);
    const int base = m_Serialize ? NextOffset(4) : 0;
    auto color = [&](const GfxVectorSource& source, int index)
    {
        const Vector4f v = ResolvePropertyVector(source, sheet, patches, base + index * 16);
        return ColorRGBAf(v.x, v.y, v.z, v.w);
    };
    // Braced initialisation evaluates from left to right, so patches are recorded in the order of
    // the fields.
    const GfxWorkerMaterialRecord record = {color(ambient, 0), color(diffuse, 1), color(specular, 2),
                                            color(emissive, 3),
                                            ResolvePropertyValue(shininess, sheet, patches, base + 64)};
    if (!m_Serialize)
        return m_Real->SetMaterial(record.ambient, record.diffuse, record.specular, record.emissive, record.shininess);
    Write(record);
}

void GfxDeviceClient::RecordSetColor(const GfxVectorSource& color, const ShaderPropertySheet* sheet)
{
    if (!m_Serialize)
    {
        const Vector4f v = ResolvePropertyVector(color, sheet, nullptr, 0);
        return m_Real->SetColor(ColorRGBAf(v.x, v.y, v.z, v.w));
    }
    WriteCommand(kGfxCmd_SetColor);
    // NextOffset is asked with alignment 4 because WriteColor reserves its 16 bytes with alignment
    // 4. The two must agree, or padding would separate the patch position from the value.
    const Vector4f v = ResolvePropertyVector(color, sheet, Patches(), NextOffset(4));
    WriteColor(ColorRGBAf(v.x, v.y, v.z, v.w));
}

// Resolves fog values from the sheet and stores them both here and in the stream. The patch
// offsets follow the fields of GfxFogParams: mode at 0, colour at 4, start at 20, end at 24,
// density at 28. A field added or moved there changes these numbers.
void GfxDeviceClient::RecordEnableFog(FogMode mode, const GfxFloatSource& start, const GfxFloatSource& end,
                                      const GfxFloatSource& density, const GfxVectorSource& color,
                                      const ShaderPropertySheet* sheet)
{
    GpuProgramPatchRecorder* patches = m_Serialize ? Patches() : nullptr;
    WriteCommandIfSerializing(kGfxCmd_EnableFog);
    const int base = m_Serialize ? NextOffset(4) : 0;
    GfxFogParams fog;
    fog.mode = (int32_t)mode;
    const Vector4f c = ResolvePropertyVector(color, sheet, patches, base + 4);
    fog.color = ColorRGBAf(c.x, c.y, c.z, c.w);
    fog.start = ResolvePropertyValue(start, sheet, patches, base + 20);
    fog.end = ResolvePropertyValue(end, sheet, patches, base + 24);
    fog.density = ResolvePropertyValue(density, sheet, patches, base + 28);
    m_FogParams = fog;
    if (!m_Serialize)
        return m_Real->EnableFog(fog);
    // Remembers where this recording last wrote fog values. A later fog command replaces the mark;
    // DisableFog stores -2, which cannot be a position.
    if (IsRecordingStream())
        m_Current->fogMarker = base;
    Write(fog);
}

void GfxDeviceClient::SetRasterState(const DeviceRasterState* state)
{
    if (!m_Serialize)
        return m_Real->SetRasterState(RealState<ClientDeviceRasterState>(state));
    WriteCommand(kGfxCmd_SetRasterState);
    WritePointer(state);
}

void GfxDeviceClient::SetDepthState(const DeviceDepthState* state)
{
    if (!m_Serialize)
        return m_Real->SetDepthState(RealState<ClientDeviceDepthState>(state));
    WriteCommand(kGfxCmd_SetDepthState);
    WritePointer(state);
}

void GfxDeviceClient::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (!m_Serialize)
        return m_Real->SetStencilState(RealState<ClientDeviceStencilState>(state), stencilRef);
    WriteCommand(kGfxCmd_SetStencilState);
    WritePointer(state);
    Write<int32_t>(stencilRef);
}

void GfxDeviceClient::SetAuxFlag(bool flag)
{
    m_AuxFlag = flag;
    if (!m_Serialize)
        return m_Real->SetAuxFlag(flag);
    WriteCommand(kGfxCmd_SetRenderFlagA);
    Write<int32_t>(flag ? 1 : 0);
}

void GfxDeviceClient::SetUserBackfaceMode(bool enable)
{
    if (!m_Serialize)
        return m_Real->SetUserBackfaceMode(enable);
    WriteCommand(kGfxCmd_SetUserBackfaceMode);
    Write<int32_t>(enable ? 1 : 0);
}

// Acts on the direct path only. While calls are serialized the request is dropped, and the flag
// kept by the base class stays as it was too.
void GfxDeviceClient::SetBackBufferDrawingDiscarded(bool discarded)
{
    if (m_Serialize)
        return;
    GfxDevice::SetBackBufferDrawingDiscarded(discarded);
    m_Real->SetBackBufferDrawingDiscarded(discarded);
}

void GfxDeviceClient::SetWireframe(bool wire)
{
    m_Wireframe = wire;
    if (!m_Serialize)
        return m_Real->SetWireframe(wire);
    WriteCommand(kGfxCmd_SetWireframe);
    Write<int32_t>(wire ? 1 : 0);
}

// Bit 1 says that the world matrix changed since the cached world-view product was made.
// GetWorldViewMatrix makes the product anew when somebody asks, so a run of world matrices costs
// no multiplications here.
void GfxDeviceClient::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    m_MatrixDirty |= 1;
    if (!m_Serialize)
        return m_Real->SetWorldMatrix(matrix);
    WriteCommand(kGfxCmd_SetWorldMatrix);
    WriteMatrix(matrix);
}

// A new view also sets the client's world matrix to identity, so the world matrix has to be set
// after the view. Both inputs of the world-view product have changed then, hence 3, bits 1 and 2
// together.
void GfxDeviceClient::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_View = matrix;
    m_MatrixDirty |= 3;
    // Uses the device projection as it stands at this moment: set the projection before the view
    // for the product to contain it.
    m_ViewProjection = m_DeviceProjection * m_View;
    m_World.SetIdentity();
    if (!m_Serialize)
        return m_Real->SetViewMatrix(matrix);
    WriteCommand(kGfxCmd_SetViewMatrix);
    WriteMatrix(matrix);
}

// Two versions are kept: the matrix as given, and one adjusted to the device's conventions and to
// the invert flag. The real device is sent the unadjusted one.
void GfxDeviceClient::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_MatrixDirty |= 4;
    m_Projection = matrix;
    m_DeviceProjection = matrix;
    CalculateDeviceProjectionMatrix(m_DeviceProjection, m_UsesOpenGLTextureCoords, m_InvertProjectionMatrix);
    if (!m_Serialize)
        return m_Real->SetProjectionMatrix(matrix);
    WriteCommand(kGfxCmd_SetProjectionMatrix);
    WriteMatrix(matrix);
}

// Multiplies only if the world or the view bit is set, then clears those two and leaves the
// projection bit: 7 becomes 4. The method is const but writes the cached product, so two threads
// must not call it at the same time.
void GfxDeviceClient::GetWorldViewMatrix(Matrix4x4f& out) const
{
    if ((m_MatrixDirty & 3) != 0)
    {
        m_WorldView = m_View * m_World;
        m_MatrixDirty &= ~3u;
    }
    out = m_WorldView;
}

void GfxDeviceClient::SetInstanceScale(float scale)
{
    GfxDevice::SetInstanceScale(scale);
    if (!m_Serialize)
        return m_Real->SetInstanceScale(scale);
    WriteCommand(kGfxCmd_SetBuiltinVectorW);
    Write<float>(scale);
}

void GfxDeviceClient::SetNormalizationBackface(int normalization, bool backface)
{
    if (!m_Serialize)
        return m_Real->SetNormalizationBackface(normalization, backface);
    WriteCommand(kGfxCmd_SetNormalizationBackface);
    Write(GfxWorkerNormalizationRecord{normalization, backface ? 1 : 0});
}

void GfxDeviceClient::SetFixedFunctionLighting(bool on, bool separateSpecular, int colorMaterial)
{
    if (!m_Serialize)
        return m_Real->SetFixedFunctionLighting(on, separateSpecular, colorMaterial);
    // Zeroed first, so any byte not assigned below goes into the stream as zero.
    GfxWorkerLightingRecord record = {};
    record.on = on ? 1 : 0;
    record.separateSpecular = separateSpecular ? 1 : 0;
    record.colorMaterial = colorMaterial;
    WriteCommand(kGfxCmd_SetFixedFunctionLighting);
    Write(record);
}

void GfxDeviceClient::SetMaterial(const ColorRGBAf& ambient, const ColorRGBAf& diffuse, const ColorRGBAf& specular,
                                  const ColorRGBAf& emissive, float shininess)
{
    if (!m_Serialize)
        return m_Real->SetMaterial(ambient, diffuse, specular, emissive, shininess);
    WriteCommand(kGfxCmd_SetMaterial);
    Write(GfxWorkerMaterialRecord{ambient, diffuse, specular, emissive, shininess});
}

void GfxDeviceClient::SetColor(const ColorRGBAf& color)
{
    if (!m_Serialize)
        return m_Real->SetColor(color);
    WriteCommand(kGfxCmd_SetColor);
    WriteColor(color);
}

void GfxDeviceClient::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    if (!m_Serialize)
        return m_Real->SetViewport(rect);
    WriteCommand(kGfxCmd_SetViewport);
    Write(rect);
}

// m_ScissorState is 1 while a rectangle is in force. DisableScissor sets it to 0 but leaves the
// last rectangle in m_Scissor, so the rectangle alone does not tell whether scissoring is on.
void GfxDeviceClient::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    m_ScissorState = 1;
    if (!m_Serialize)
        return m_Real->SetScissorRect(rect);
    WriteCommand(kGfxCmd_SetScissorRect);
    Write(rect);
}

void GfxDeviceClient::DisableScissor()
{
    m_ScissorState = 0;
    if (!m_Serialize)
        return m_Real->DisableScissor();
    WriteCommand(kGfxCmd_DisableScissor);
}

// Bad counts, a missing array and unsupported combine modes are refused before anything is
// allocated. A count of 0 is valid and needs no array. Serialized, the caller gets a record as
// soon as these checks pass, without knowing yet what the real device makes of it; only the direct
// path can report its refusal as null.
TextureCombiners* GfxDeviceClient::CreateTextureCombiners(int count, const Tintforge::TextureCombinerStage* stages,
                                                          const ShaderPropertySheet* sheet)
{
    if (count < 0 || count > GetGraphicsCaps().maxTexUnits || (count > 0 && stages == nullptr))
        return nullptr;
    for (int i = 0; i < count; ++i)
        if (!IsCombineModeSupported(stages[i].colorCombiner))
            return nullptr;
    auto* record = new ClientTextureCombiners();
    // The record has its own copy of the stages. SetTextureCombiners reads texture names and
    // colours from it later, when the caller's array may be gone.
    record->stages.assign(stages, stages + count);
    record->count = count;
    if (!m_Serialize)
    {
        record->real = m_Real->CreateTextureCombiners(count, record->stages.data(), sheet);
        if (record->real == nullptr)
        {
            delete record;
            return nullptr;
        }
        return record;
    }
    // The command makes the worker fill this one record. A second run would create the combiners
    // again into the same record, so the recording is not kept as a list.
    m_Current->unkeepable = true;
    WriteCommand(kGfxCmd_CreateTextureCombiners);
    WritePointer(record);
    Write(GfxWorkerCombinersHeader{count, 0, 0, {0, 0}});
    return record;
}

// The caller's pointer is cleared first and so ends up null on all paths. A null argument does
// nothing further.
void GfxDeviceClient::DeleteTextureCombiners(TextureCombiners*& combiners)
{
    auto* record = static_cast<ClientTextureCombiners*>(combiners);
    combiners = nullptr;
    if (record == nullptr)
        return;
    if (m_Serialize)
    {
        // The worker deletes the real combiners and frees the record; a
        // replay would free it again.
        m_Current->unkeepable = true;
        WriteCommand(kGfxCmd_DeleteTextureCombiners);
        WritePointer(record);
        ReleaseSentRecord(record);
        return;
    }
    m_Real->DeleteTextureCombiners(record->real);
    delete record;
}

// Binds the textures and constant colours of the stages. Directly, the real device takes them from
// the sheet itself. Serialized, they are resolved here and copied, because the sheet may have
// changed by the time the worker runs. On both paths the units from the stage count up to 31 lose
// their tex-gen bits; otherwise an earlier set with more stages would still show in the queries.
void GfxDeviceClient::SetTextureCombiners(TextureCombiners* combiners, const ShaderPropertySheet* sheet)
{
    auto* record = static_cast<ClientTextureCombiners*>(combiners);
    if (record == nullptr)
        return;
    if (!m_Serialize)
    {
        // The tex-gen queries answer from the client's masks on this path too.
        for (int i = 0; i < record->count; ++i)
        {
            const Tintforge::TexEnv* env =
                sheet != nullptr ? sheet->FindTexEnv(record->stages[(size_t)i].textureName) : nullptr;
            UpdateTexGenMasks(i, env != nullptr ? env->GetTexGen() : 0);
        }
        for (int unit = record->count; unit < 32; ++unit)
            UpdateTexGenMasks(unit, 0);
        return m_Real->SetTextureCombiners(record->real, sheet);
    }
    // The stage values are taken from the sheet now, as the real device takes them.
    std::vector<TextureBindingRecord> bindings((size_t)record->count);
    std::vector<Vector4f> colors((size_t)record->count);
    // The starting value also serves a call without a sheet: nothing is looked up then, and a
    // stage left at kPropertySourceSheet is not taken as a patch point below.
    std::vector<PropertySource> sources((size_t)record->count, kPropertySourceSheet);
    for (int i = 0; i < record->count; ++i)
    {
        const Tintforge::TextureCombinerStage& stage = record->stages[(size_t)i];
        if (sheet != nullptr)
            sheet->PrepareTexture(stage.textureName, i, bindings[(size_t)i], &sources[(size_t)i]);
        UpdateTexGenMasks(i, bindings[(size_t)i].GetTexGen());
        // No recorder is passed, so a recorded list keeps the constant colour of this moment.
        colors[(size_t)i] = ResolvePropertyVector(stage.constantColor, sheet, nullptr, 0);
    }
    for (int unit = record->count; unit < 32; ++unit)
        UpdateTexGenMasks(unit, 0);
    const int bindingsOffset = WriteTextureCombiners(*record, bindings.data(), colors.data());
    // A stage whose texture comes from a global property is a patch point:
    // every call of the list binds the texture the property holds then.
    GpuProgramPatchRecorder* patches = Patches();
    if (patches == nullptr)
        return;
    for (int i = 0; i < record->count; ++i)
    {
        // Textures from the sheet itself stay as recorded. The others are noted with the position
        // of their binding: stage 2 lies at bindingsOffset + 2 * sizeof(TextureBindingRecord).
        // Just the low 8 bits of the binding's flags go into the patch.
        const PropertySource source = sources[(size_t)i];
        if (source == kPropertySourceGlobal || source == kPropertySourceBuiltin || source == kPropertySourceDefault)
            patches->textures.push_back({record->stages[(size_t)i].textureName, bindings[(size_t)i].textureID, i,
                                         bindingsOffset + i * (int)sizeof(TextureBindingRecord),
                                         bindings[(size_t)i].flags & 0xFFu});
    }
}

// Writes the command, the record's address, the bindings and the colours, and returns the position
// of the first binding for patching. No count travels, so the reader has to take it from the
// record; the count must therefore not change once the record has been made.
int GfxDeviceClient::WriteTextureCombiners(ClientTextureCombiners& record, const TextureBindingRecord* bindings,
                                           const Vector4f* colors)
{
    WriteCommand(kGfxCmd_SetTextureCombiners);
    WritePointer(&record);
    const uint32_t count = (uint32_t)record.count;
    // Asked with alignment 8 because the bindings are written with 8; a smaller alignment could
    // give the position of padding in front of them. With no stages the offset points at no
    // binding.
    const int bindingsOffset = NextOffset(8);
    if (count != 0)
    {
        std::memcpy(m_Current->stream.GetWriteDataPointer(count * sizeof(TextureBindingRecord), 8), bindings,
                    count * sizeof(TextureBindingRecord));
        std::memcpy(m_Current->stream.GetWriteDataPointer(count * sizeof(Vector4f), 4), colors,
                    count * sizeof(Vector4f));
    }
    Publish();
    return bindingsOffset;
}

// For callers that have resolved the stages already. Both arrays must hold as many entries as the
// combiners have stages, as that number of each is copied.
void GfxDeviceClient::SetTextureCombinersThreadable(TextureCombiners* combiners, const TextureBindingRecord* bindings,
                                                    const Vector4f* colors)
{
    auto* record = static_cast<ClientTextureCombiners*>(combiners);
    if (record == nullptr)
        return;
    if (!m_Serialize)
        return m_Real->SetTextureCombinersThreadable(record->real, bindings, colors);
    WriteTextureCombiners(*record, bindings, colors);
}

void GfxDeviceClient::SetTexture(ShaderType stage, int unit, int samplerUnit, TextureID texture, TextureDimension dim,
                                 float bias)
{
    if (!m_Serialize)
        return m_Real->SetTexture(stage, unit, samplerUnit, texture, dim, bias);
    WriteCommand(kGfxCmd_SetTexture);
    Write(GfxWorkerSetTextureRecord{(int32_t)stage, unit, samplerUnit, 0, texture, (int32_t)dim, bias});
}

void GfxDeviceClient::SetTextureParams(TextureID texture, TextureDimension dim, TextureFilterMode filter,
                                       TextureWrapMode wrap, int anisoLevel, bool hasMipMap)
{
    if (!m_Serialize)
        return m_Real->SetTextureParams(texture, dim, filter, wrap, anisoLevel, hasMipMap);
    GfxWorkerTextureParamsRecord record = {};
    record.texture = texture;
    record.dimension = (int32_t)dim;
    record.filter = (int32_t)filter;
    record.wrap = (int32_t)wrap;
    record.anisoLevel = anisoLevel;
    record.hasMipMap = hasMipMap ? 1 : 0;
    WriteCommand(kGfxCmd_SetTextureParams);
    Write(record);
    Publish();
}

// Sorts the unit's mode into two masks: modes 2 and 3 set its bit in A, modes 1, 4 and 5 set it in
// B, and any other mode clears it in both. The tex-gen queries read A as "needs positions" and B
// as "needs normals". Unit 3 with mode 2 passes touched 8, A 8 and B 0. Units outside 0 to 31 have
// no bit and are ignored.
void GfxDeviceClient::UpdateTexGenMasks(int unit, int texGen)
{
    if (unit < 0 || unit > 31)
        return;
    const uint32_t bit = 1u << unit;
    uint32_t maskA = 0, maskB = 0;
    if (texGen == 2 || texGen == 3)
        maskA = bit;
    else if (texGen == 1 || texGen == 4 || texGen == 5)
        maskB = bit;
    SetTexGenMasks(bit, maskA, maskB);
}

// Replaces the bits named in `touched` and keeps the rest: a mask A of 6 with touched 2 and a new
// value of 0 becomes 4.
void GfxDeviceClient::SetTexGenMasks(uint32_t touched, uint32_t maskA, uint32_t maskB)
{
    m_TexGenMaskA = (m_TexGenMaskA & ~touched) | (maskA & touched);
    m_TexGenMaskB = (m_TexGenMaskB & ~touched) | (maskB & touched);
    // A recording's calls run again at every call of its list: the list
    // hands what they left back to the client each time.
    if (IsRecordingStream())
        m_Current->texGenTouched |= touched;
}

void GfxDeviceClient::SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity,
                                          const float* matrix)
{
    UpdateTexGenMasks(unit, (int)texGen);
    if (!m_Serialize)
        return m_Real->SetTextureTransform(unit, dim, texGen, identity, matrix);
    GfxWorkerTextureTransformRecord record = {};
    record.unit = unit;
    record.dimension = (int32_t)dim;
    record.texGen = (int32_t)texGen;
    record.identity = identity ? 1 : 0;
    // The record has room for a matrix whether one is given or not, so a missing one is told by
    // the kNoMatrix bit in the identity field. Without that bit the zeroed matrix would pass for a
    // real one.
    if (matrix != nullptr)
        std::memcpy(record.matrix, matrix, sizeof(record.matrix));
    else
        record.identity |= GfxWorkerTextureTransformRecord::kNoMatrix;
    WriteCommand(kGfxCmd_SetTextureTransform);
    Write(record);
}

void GfxDeviceClient::SetTextureName(TextureID texture, const char* name)
{
    if (!m_Serialize)
        return m_Real->SetTextureName(texture, name);
    // Counts the closing zero, so "abc" sends 4 bytes. A null name sends length 0 and no bytes,
    // which the header lets the reader tell apart from a name.
    const uint32_t length = name != nullptr ? (uint32_t)std::strlen(name) + 1 : 0;
    WriteCommand(kGfxCmd_SetTextureName);
    Write(GfxWorkerTextureNameHeader{texture, (int32_t)length, 0});
    if (length != 0)
        std::memcpy(m_Current->stream.GetWriteDataPointer(length, 1), name, length);
}

void GfxDeviceClient::SetShaderProperties(const GfxPropertyBlockView& properties)
{
    GfxDevice::SetShaderProperties(properties);
    if (!m_Serialize)
        return m_Real->SetShaderProperties(properties);
    // A missing array or a negative count becomes 0, so the header and the bytes behind it agree.
    // A record takes 16 bytes and a value 4: 3 records and 8 values add 48 and 32 bytes.
    const int records = properties.records != nullptr ? std::max(properties.recordCount, 0) : 0;
    const int values = properties.values != nullptr ? std::max(properties.valueCount, 0) : 0;
    WriteCommand(kGfxCmd_SetShaderProperties);
    Write(GfxWorkerPropertiesHeader{records, values});
    if (records != 0)
        std::memcpy(m_Current->stream.GetWriteDataPointer(records * 16u, 4), properties.records, records * 16u);
    if (values != 0)
        std::memcpy(m_Current->stream.GetWriteDataPointer(values * 4u, 4), properties.values, values * 4u);
}

// Threaded, the command goes to the live queue even during a recording, and this thread waits
// until it has run. That is why the record may carry the addresses of the caller's strings and of
// a local variable: they outlive the wait. Writing it without waiting would leave the worker with
// dangling addresses.
GpuProgram* GfxDeviceClient::CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output)
{
    // Never recorded: compiling takes effect at once.
    if (!m_Threaded)
        return m_Real->CreateGpuProgram(source, output);
    GpuProgram* result = nullptr;
    ThreadedStreamBuffer& queue = m_Contexts[0].stream;
    queue.WriteCommand(kGfxCmd_CreateGpuProgram);
    queue.WriteValueType(GfxWorkerCreateProgramRecord{&source, &output, &result}, 8);
    queue.FlushWrites();
    WaitForWorker();
    return result;
}

void GfxDeviceClient::SetShadersMainThread(GpuProgram* const*, const ShaderPropertySheet*)
{
    ErrorString("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}

// If this thread holds the context, the real device is called right here. Otherwise the worker
// patches while this thread waits, and the address of the local result stays valid for that time.
GpuProgram* GfxDeviceClient::PatchFogIntoProgram(ShaderPassPrograms& programs, FogMode fogMode)
{
    // Never recorded: the patched program is needed now.
    if (!m_Threaded || m_ContextNesting > 0)
        return m_Real->PatchFogIntoProgram(programs, fogMode);
    GpuProgram* result = nullptr;
    ThreadedStreamBuffer& queue = m_Contexts[0].stream;
    queue.WriteCommand(kGfxCmd_PatchFogIntoProgram);
    queue.WriteValueType(GfxWorkerPatchFogRecord{&programs, (int32_t)fogMode, 0, &result}, 8);
    queue.FlushWrites();
    WaitForWorker();
    return result;
}

// paramsBuffer holds values that the caller has already prepared. A stage without a buffer goes
// out with size 0, and no bytes follow for it.
void GfxDeviceClient::SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                                           const GpuProgramParamTable* const params[kShaderTypeCount],
                                           const uint8_t* const paramsBuffer[kShaderTypeCount])
{
    NoteShadersSet(programs);
    if (!m_Serialize)
        return m_Real->SetShadersThreadable(programs, params, paramsBuffer);
    bool hasValues[kShaderTypeCount];
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
        hasValues[stage] = paramsBuffer[stage] != nullptr;
    const GfxWorkerShadersHeader header = WriteShadersHeader(programs, params, hasValues);
    // The prepared values travel: the caller reuses its buffers at once.
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
        if (header.sizes[stage] > 0)
            std::memcpy(m_Current->stream.GetWriteDataPointer((uint32_t)header.sizes[stage], 1), paramsBuffer[stage],
                        (size_t)header.sizes[stage]);
}

// Like SetShadersThreadable, but starts from a sheet. Directly, the values are prepared into
// temporary buffers and handed to that method. Serialized, they are prepared right in the stream,
// and in a recording the places that depend on properties are noted for patching.
void GfxDeviceClient::RecordShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                                              GpuProgramParamTable* const params[kShaderTypeCount],
                                              const ShaderPropertySheet& sheet)
{
    const GpuProgramParamTable* tables[kShaderTypeCount];
    bool hasValues[kShaderTypeCount];
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        tables[stage] = params[stage];
        hasValues[stage] = params[stage] != nullptr;
    }
    GpuProgramPatchRecorder* patches = m_Serialize ? Patches() : nullptr;
    if (!m_Serialize)
    {
        std::vector<uint8_t> values[kShaderTypeCount];
        const uint8_t* buffers[kShaderTypeCount] = {};
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
        {
            if (params[stage] == nullptr)
                continue;
            // The extra byte keeps the vector from being empty, so data() is a real address even
            // for a table without values and the stage still counts as having a buffer.
            values[stage].resize((size_t)std::max(params[stage]->GetValuesSize(), 0) + 1);
            params[stage]->PrepareValues(sheet, values[stage].data(), values[stage].data(), nullptr, nullptr);
            buffers[stage] = values[stage].data();
        }
        return SetShadersThreadable(programs, tables, buffers);
    }
    NoteShadersSet(programs);
    const GfxWorkerShadersHeader header = WriteShadersHeader(programs, tables, hasValues);
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        if (header.sizes[stage] <= 0)
            continue;
        // Taken right before the room for the values is reserved, so it is where this stage's
        // values begin. Patches count from that beginning: one at 12 in values that start at 200
        // belongs at 212 in the stream.
        const int base = NextOffset(1);
        uint8_t* dest = static_cast<uint8_t*>(m_Current->stream.GetWriteDataPointer((uint32_t)header.sizes[stage], 1));
        if (patches == nullptr)
        {
            params[stage]->PrepareValues(sheet, dest, dest, nullptr, nullptr);
            continue;
        }
        // Each stage gets its own recorder, because its offsets count from the stage's values.
        // Written straight into the list's recorder, they could no longer be told from offsets
        // that are already shifted.
        GpuProgramPatchRecorder stagePatches;
        params[stage]->PrepareValues(sheet, dest, dest, &stagePatches, nullptr);
        // Offsets move from the stage's values to the list's bytes. A matrix
        // patch is recorded at its count; its floats follow the count.
        for (auto patch : stagePatches.floats)
            patches->floats.push_back({patch.name, patch.source, patch.offset + base});
        for (auto patch : stagePatches.vectors)
            patches->vectors.push_back({patch.name, patch.source, patch.offset + base});
        // With values starting at 200, a matrix patch recorded at 40 goes to 244, past the 4-byte
        // count.
        for (auto patch : stagePatches.matrices)
            patches->matrices.push_back({patch.name, patch.source, patch.offset + base + (int)sizeof(int32_t)});
        for (auto patch : stagePatches.textures)
        {
            patch.offset += base;
            patches->textures.push_back(patch);
        }
    }
}

// IsShaderActive, and through it the tex-gen queries, answer from these flags without asking the
// worker. They belong to the stream context, so a recording has its own set.
void GfxDeviceClient::NoteShadersSet(GpuProgram* const programs[kShaderTypeCount])
{
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
        m_Current->stageActive[stage] = programs[stage] != nullptr;
    m_Current->shadersSet = true;
}

// A stage without a table or without values gets size 0. The callers then write the values of
// exactly the stages with a size above 0, in stage order and with these sizes; the reader can find
// the stages' bytes only if both sides keep to that.
GfxWorkerShadersHeader GfxDeviceClient::WriteShadersHeader(GpuProgram* const programs[kShaderTypeCount],
                                                           const GpuProgramParamTable* const params[kShaderTypeCount],
                                                           const bool hasValues[kShaderTypeCount])
{
    GfxWorkerShadersHeader header = {};
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        header.programs[stage] = programs[stage];
        header.params[stage] = params[stage];
        header.sizes[stage] =
            params[stage] != nullptr && hasValues[stage] ? std::max(params[stage]->GetValuesSize(), 0) : 0;
    }
    WriteCommand(kGfxCmd_SetShadersMainThread);
    Write(header);
    return header;
}

bool GfxDeviceClient::IsShaderActive(ShaderType stage) const
{
    return stage >= 0 && stage < kShaderTypeCount && m_Current->stageActive[stage];
}

void GfxDeviceClient::SetStageActiveFlags(const bool flags[kShaderTypeCount])
{
    // The size is that of the member: the parameter looks like an array but is only a pointer, and
    // its sizeof would be that of a pointer.
    std::memcpy(m_Current->stageActive, flags, sizeof(m_Current->stageActive));
}

void GfxDeviceClient::DestroySubProgram(ShaderPassPrograms* programs)
{
    if (!m_Serialize)
        return m_Real->DestroySubProgram(programs);
    WriteCommand(kGfxCmd_DestroySubProgram);
    WritePointer(programs);
}

void GfxDeviceClient::DisableLights(int startLight)
{
    if (!m_Serialize)
        return m_Real->DisableLights(startLight);
    WriteCommand(kGfxCmd_DisableLights);
    Write<int32_t>(startLight);
}

// Light numbers outside 0 to 7 are ignored on both paths, so nothing is written for them.
void GfxDeviceClient::SetLight(int light, const GfxVertexLight& data)
{
    if (light < 0 || light > 7)
        return;
    if (!m_Serialize)
        return m_Real->SetLight(light, data);
    WriteCommand(kGfxCmd_SetLight);
    Write<int32_t>(light);
    uint8_t* dest = static_cast<uint8_t*>(m_Current->stream.GetWriteDataPointer(kGfxLightRecordSize, 4));
    // The room in the stream has a fixed size that may be larger than the struct. Zeroing all of
    // it first leaves no old stream bytes behind the light's data. The struct must not outgrow
    // kGfxLightRecordSize.
    std::memset(dest, 0, kGfxLightRecordSize);
    std::memcpy(dest, &data, sizeof(data));
}

void GfxDeviceClient::SetAmbient(const ColorRGBAf& color)
{
    m_BuiltinParamValues.SetVectorParam(kShaderVecLightModelAmbient, Vector4f(color.r, color.g, color.b, color.a));
    if (!m_Serialize)
        return m_Real->SetAmbient(color);
    WriteCommand(kGfxCmd_SetAmbient);
    WriteColor(color);
}

void GfxDeviceClient::EnableFog(const GfxFogParams& fog)
{
    m_FogParams = fog;
    if (!m_Serialize)
        return m_Real->EnableFog(fog);
    WriteCommand(kGfxCmd_EnableFog);
    // Taken between the command and its record, so the mark points at the fog values and not at
    // the command.
    if (IsRecordingStream())
        m_Current->fogMarker = (int32_t)m_Current->stream.GetUsedSize();
    Write(fog);
}

void GfxDeviceClient::DisableFog()
{
    m_FogParams.mode = kFogDisabled;
    if (!m_Serialize)
        return m_Real->DisableFog();
    WriteCommand(kGfxCmd_DisableFog);
    // -2 says that the recording's latest fog command turned fog off, in contrast to the position
    // that EnableFog stores.
    if (IsRecordingStream())
        m_Current->fogMarker = -2;
}

// The caller gets a client-side object. It is registered with the device, and DeleteVBO has to
// take it off again before deleting it, or the device would keep a dead pointer.
VBO* GfxDeviceClient::CreateVBO()
{
    auto* vbo = new ThreadedVBO(*this);
    RegisterVBO(*vbo);
    return vbo;
}

void GfxDeviceClient::DeleteVBO(VBO* vbo)
{
    if (vbo == nullptr)
        return;
    UnregisterVBO(*vbo);
    delete vbo;
}

DynamicVBO& GfxDeviceClient::GetDynamicVBO()
{
    if (m_DynamicVBO != nullptr)
        return *m_DynamicVBO;
    return m_Real->GetDynamicVBO();
}

// The real VBO sits behind the client's handle and may be set by another thread; the acquire load
// makes its contents visible together with the pointer. The result can be null, so callers must
// check it.
VBO* GfxDeviceClient::RealVBO(VBO& vbo)
{
    return static_cast<ThreadedVBO&>(vbo).GetHandle()->real.load(std::memory_order_acquire);
}

// The worker opens a job group of its own for the skins it deforms; the
// calling thread's group serves the skins that write into caller memory.
void GfxDeviceClient::BeginSkinning(int maxSkinCount)
{
    if (SendsJobsToWorker())
    {
        WriteCommand(kGfxCmd_BeginSkinning);
        Write<int32_t>(maxSkinCount);
    }
    GfxDevice::BeginSkinning(maxSkinCount);
}

// Skins that write into caller memory stay on this thread, as do all skins when no jobs go to the
// worker. The others are sent by value with the handle of their target VBO. True then means that
// the skin was queued, not that its vertices are ready.
bool GfxDeviceClient::SkinMesh(const SkinMeshInfo& skin, VBO* vbo)
{
    if (!SendsJobsToWorker() || skin.outVertices != nullptr)
        return GfxDevice::SkinMesh(skin, vbo);
    // The worker owns the record's buffers from here and frees them when the
    // pass ends: a recording could play the record only once.
    if (IsRecordingStream())
        m_Current->unkeepable = true;
    WriteCommand(kGfxCmd_SkinMesh);
    m_Current->stream.WriteValueType<SkinMeshInfo>(skin, 8);
    WritePointer(vbo != nullptr ? static_cast<ThreadedVBO*>(vbo)->GetHandle() : nullptr);
    Publish();
    return true;
}

void GfxDeviceClient::EndSkinning()
{
    if (SendsJobsToWorker())
        WriteCommand(kGfxCmd_EndSkinning);
    GfxDevice::EndSkinning();
}

// Opens a batch and sets the mesh count back to 0. StaticBatchMesh raises it and EndStaticBatching
// reads it, so the three must be called in that order. Dynamic batches use the same counter, so a
// batch has to be closed before another is opened.
void GfxDeviceClient::BeginStaticBatching(const VertexChannelBindings& channels, GfxPrimitiveType topology)
{
    if (!SendsJobsToWorker())
        return m_Real->BeginStaticBatching(channels, topology);
    m_BatchedMeshes = 0;
    GfxWorkerBeginStaticBatchRecord record;
    std::memcpy(record.channels, &channels, sizeof(record.channels));
    record.topology = (int32_t)topology;
    WriteCommand(kGfxCmd_BeginStaticBatching);
    Write(record);
}

void GfxDeviceClient::StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const IndexBufferView& indices,
                                      uint32_t firstIndexByte, uint32_t indexCount)
{
    if (!SendsJobsToWorker())
        return m_Real->StaticBatchMesh(firstVertex, vertexCount, indices, firstIndexByte, indexCount);
    ++m_BatchedMeshes;
    WriteCommand(kGfxCmd_StaticBatchMesh);
    Write(GfxWorkerStaticBatchMeshRecord{firstVertex, vertexCount, indices, firstIndexByte, indexCount});
}

// Counts as a draw on the bound surfaces even if no mesh was added. On the direct path a VBO that
// has no real counterpart yet is passed over and nothing is drawn. Serialized, the handle is sent,
// and the real VBO need not exist at this moment.
void GfxDeviceClient::EndStaticBatching(VBO& vbo, const Matrix4x4f& matrix, TransformType transformType)
{
    BeforeDrawCall(false);
    if (!SendsJobsToWorker())
    {
        if (VBO* real = RealVBO(vbo))
            m_Real->EndStaticBatching(*real, matrix, transformType);
        return;
    }
    GfxWorkerEndStaticBatchRecord record;
    record.handle = static_cast<ThreadedVBO&>(vbo).GetHandle();
    std::memcpy(record.matrix, &matrix, sizeof(record.matrix));
    record.transformType = (int32_t)transformType;
    record.last = 0;
    // The batch's draw leaves its matrix as the world matrix; getters answer so.
    if (m_BatchedMeshes != 0)
        StoreWorldMatrix(matrix);
    WriteCommand(kGfxCmd_EndStaticBatching);
    Write(record);
    Publish();
}

void GfxDeviceClient::BeginDynamicBatching(const VertexChannelBindings& channels, uint32_t channelMask,
                                           uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType topology)
{
    if (!SendsJobsToWorker())
        return m_Real->BeginDynamicBatching(channels, channelMask, maxVertices, maxIndices, topology);
    m_BatchedMeshes = 0;
    GfxWorkerBeginDynamicBatchRecord record = {};
    std::memcpy(record.channels, &channels, sizeof(record.channels));
    record.channelMask = channelMask;
    record.maxVertices = maxVertices;
    record.maxIndices = maxIndices;
    record.topology = (int32_t)topology;
    WriteCommand(kGfxCmd_BeginDynamicBatching);
    Write(record);
}

// The record is filled in place in the stream, which saves a copy. planSlot is used on the direct
// path only; on the serialized path nothing is written to it.
void GfxDeviceClient::DynamicBatchMesh(const Matrix4x4f& matrix, const VertexDataView& vertices, uint32_t firstVertex,
                                       uint32_t vertexCount, const IndexBufferView& indices, uint32_t firstIndexByte,
                                       uint32_t indexCount, DynamicBatchPlanSlot* planSlot)
{
    if (!SendsJobsToWorker())
        return m_Real->DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices, firstIndexByte, indexCount,
                                        planSlot);
    ++m_BatchedMeshes;
    WriteCommand(kGfxCmd_DynamicBatchMesh);
    auto* record = static_cast<GfxWorkerDynamicBatchMeshRecord*>(
        m_Current->stream.GetWriteDataPointer(sizeof(GfxWorkerDynamicBatchMeshRecord), 8));
    std::memcpy(record->matrix, &matrix, sizeof(record->matrix));
    std::memcpy(static_cast<void*>(&record->vertices), &vertices, sizeof(VertexDataView));
    record->firstVertex = firstVertex;
    record->vertexCount = vertexCount;
    record->indices = indices;
    record->firstIndexByte = firstIndexByte;
    record->indexCount = indexCount;
    Publish();
}

// `proof` is passed on by the direct path only.
void GfxDeviceClient::DynamicBatchMeshes(const DynamicBatchMeshDraw* draws, size_t count, DynamicBatchRunProof* proof)
{
    if (!SendsJobsToWorker())
        return m_Real->DynamicBatchMeshes(draws, count, proof);
    // Recorded mesh by mesh: the worker replays them as single meshes.
    DynamicBatchMeshesOneByOne(*this, draws, count);
}

// A null matrix stands for identity. Just the addresses of the vertices and indices are sent, so
// both arrays must stay in place and unchanged until the worker has run the command.
void GfxDeviceClient::DynamicBatchSprite(const Matrix4x4f* matrix, const SpriteVertex* vertices, uint32_t vertexCount,
                                         const uint16_t* indices, uint32_t indexCount, ColorRGBA32 color)
{
    if (!SendsJobsToWorker())
        return m_Real->DynamicBatchSprite(matrix, vertices, vertexCount, indices, indexCount, color);
    GfxWorkerDynamicBatchSpriteRecord record;
    const Matrix4x4f transform = matrix != nullptr ? *matrix : Matrix4x4f::Identity();
    std::memcpy(record.matrix, &transform, sizeof(record.matrix));
    record.vertices = vertices;
    record.vertexCount = vertexCount;
    record.padding = 0;
    record.indices = indices;
    record.indexCount = indexCount;
    record.color = color;
    ++m_BatchedMeshes;
    WriteCommand(kGfxCmd_DynamicBatchSprite);
    Write(record);
    Publish();
}

// Marks the bound surfaces as drawn on both paths. An empty batch leaves the client's world matrix
// alone, so the getters go on giving the one set before.
void GfxDeviceClient::EndDynamicBatching(TransformType transformType)
{
    BeforeDrawCall(false);
    if (!SendsJobsToWorker())
        return m_Real->EndDynamicBatching(transformType);
    // The batched vertices are in world space: the draw leaves the identity.
    if (m_BatchedMeshes != 0)
        StoreWorldMatrix(Matrix4x4f::Identity());
    WriteCommand(kGfxCmd_EndDynamicBatching);
    Write<int32_t>((int32_t)transformType);
    Publish();
}

void GfxDeviceClient::AddBatchingStats(int batchedTris, int batchedVerts, int batchedCalls)
{
    if (!SendsJobsToWorker())
        return m_Real->AddBatchingStats(batchedTris, batchedVerts, batchedCalls);
    WriteCommand(kGfxCmd_AddBatchingStats);
    Write(GfxWorkerBatchingStats{batchedTris, batchedVerts, batchedCalls});
}

void GfxDeviceClient::SetUniformBufferBinding(int first, int second)
{
    if (!m_Serialize)
        return m_Real->SetUniformBufferBinding(first, second);
    WriteCommand(kGfxCmd_SetUniformBufferBinding);
    Write<int32_t>(first);
    Write<int32_t>(second);
}

// The real object comes back inside a wrapper, which lets the client keep the target as its own
// kind of VBO. Null means that there is no real device or that it made no such object, so callers
// need another way to skin.
GPUSkinningInfo* GfxDeviceClient::CreateGPUSkinningInfo()
{
    // Made on this thread: the real devices make jobs without touching the context.
    GPUSkinningInfo* real = m_Real != nullptr ? m_Real->CreateGPUSkinningInfo() : nullptr;
    return real != nullptr ? new ClientGPUSkinningInfo(real) : nullptr;
}

// Threaded, the command goes to the live queue even during a recording. It carries the address of
// the real object only, so the wrapper can be deleted here at once, before the worker has run
// anything.
void GfxDeviceClient::DeleteGPUSkinningInfo(GPUSkinningInfo* info)
{
    auto* wrapper = static_cast<ClientGPUSkinningInfo*>(info);
    if (wrapper == nullptr)
        return;
    if (m_Threaded)
    {
        ThreadedStreamBuffer& queue = m_Contexts[0].stream;
        queue.WriteCommand(kGfxCmd_DeleteGPUSkinningInfo);
        queue.WriteValueType<uintptr_t>((uintptr_t)wrapper->GetReal(), 8);
        queue.PublishWrites();
    }
    else
        m_Real->DeleteGPUSkinningInfo(wrapper->GetReal());
    delete wrapper;
}

// The target is a client VBO whose real counterpart may not exist yet, so the worker gets its
// handle. The direct path looks the real one up here and sets it on the real object before
// skinning; without a target, null is set.
void GfxDeviceClient::SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame)
{
    auto* wrapper = static_cast<ClientGPUSkinningInfo*>(info);
    if (wrapper == nullptr)
        return;
    auto* destination = static_cast<ThreadedVBO*>(wrapper->GetDestVBO());
    if (m_Threaded)
    {
        ThreadedStreamBuffer& queue = m_Contexts[0].stream;
        queue.WriteCommand(kGfxCmd_SkinOnGPU);
        queue.WriteValueType<uintptr_t>((uintptr_t)wrapper->GetReal(), 8);
        queue.WriteValueType<uintptr_t>((uintptr_t)(destination != nullptr ? destination->GetHandle() : nullptr), 8);
        queue.WriteValueType<uint8_t>(lastThisFrame ? 1 : 0, 1);
        queue.PublishWrites();
        return;
    }
    wrapper->GetReal()->SetDestVBO(destination != nullptr ? destination->GetHandle()->real.load() : nullptr);
    m_Real->SkinOnGPU(wrapper->GetReal(), lastThisFrame);
}

// Sends the addresses of the vertex data and influences instead of copies. A fence is therefore
// inserted right behind the command and waited for, which makes this the slow one among the
// skinning calls.
void GfxDeviceClient::UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertexData,
                                           const BoneInfluence* influences, bool dirty)
{
    auto* wrapper = static_cast<ClientGPUSkinningInfo*>(info);
    if (wrapper == nullptr)
        return;
    if (!m_Threaded)
        return m_Real->UpdateSkinSourceData(wrapper->GetReal(), vertexData, influences, dirty);
    ThreadedStreamBuffer& queue = m_Contexts[0].stream;
    queue.WriteCommand(kGfxCmd_UpdateSkinSourceData);
    queue.WriteValueType<uintptr_t>((uintptr_t)wrapper->GetReal(), 8);
    queue.WriteValueType<uintptr_t>((uintptr_t)vertexData, 8);
    queue.WriteValueType<uintptr_t>((uintptr_t)influences, 8);
    queue.WriteValueType<uint8_t>(dirty ? 1 : 0, 1);
    queue.PublishWrites();
    // The worker reads the caller's arrays: they must stay until it has.
    WaitOnCPUFence(InsertCPUFence());
}

// Threaded, the poses are copied into the queue, 64 bytes each, so the caller may change its array
// at once and no wait is needed: 20 bones add 1280 bytes. A null array or a count of 0 or less
// sends a count of 0 and no matrices.
void GfxDeviceClient::UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* poses)
{
    auto* wrapper = static_cast<ClientGPUSkinningInfo*>(info);
    if (wrapper == nullptr)
        return;
    if (!m_Threaded)
        return m_Real->UpdateSkinBonePoses(wrapper->GetReal(), boneCount, poses);
    const uint32_t count = poses != nullptr && boneCount > 0 ? (uint32_t)boneCount : 0;
    ThreadedStreamBuffer& queue = m_Contexts[0].stream;
    queue.WriteCommand(kGfxCmd_UpdateSkinBonePoses);
    queue.WriteValueType<uintptr_t>((uintptr_t)wrapper->GetReal(), 8);
    queue.WriteValueType<uint32_t>(count, 4);
    if (count != 0)
        std::memcpy(queue.GetWriteDataPointer(count * 64, 4), poses, count * 64);
    queue.PublishWrites();
}

// Returns a record at once; the real surface is made now on the direct path and later by the
// worker otherwise. The record keeps what this side needs without asking, such as the size that
// CheckTargetSizes compares.
RenderSurfaceHandle GfxDeviceClient::CreateRenderColorSurface(TextureID texture, int width, int height, int samples,
                                                              int depth, TextureDimension dim,
                                                              RenderTextureFormat format, uint32_t createFlags)
{
    auto* record = new ClientRenderSurface();
    record->width = (uint32_t)width;
    record->height = (uint32_t)height;
    record->samples = 1;
    record->colorSurface = true;
    if (!m_Serialize)
    {
        record->real =
            m_Real->CreateRenderColorSurface(texture, width, height, samples, depth, dim, format, createFlags);
        return record;
    }
    WriteCommand(kGfxCmd_CreateRenderColorSurface);
    WritePointer(record);
    Write(GfxWorkerColorSurfaceRecord{texture, width, height, samples, depth, (int32_t)dim, (int32_t)format,
                                      (int32_t)createFlags, 0});
    return record;
}

RenderSurfaceHandle GfxDeviceClient::CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                              TextureDimension dim, DepthBufferFormat format,
                                                              uint32_t createFlags)
{
    auto* record = new ClientRenderSurface();
    record->width = (uint32_t)width;
    record->height = (uint32_t)height;
    record->samples = 1;
    record->colorSurface = false;
    record->depthFormat = (int32_t)format;
    if (!m_Serialize)
    {
        record->real = m_Real->CreateRenderDepthSurface(texture, width, height, samples, dim, format, createFlags);
        return record;
    }
    WriteCommand(kGfxCmd_CreateRenderDepthSurface);
    WritePointer(record);
    Write(GfxWorkerDepthSurfaceRecord{texture, width, height, samples, (int32_t)dim, (int32_t)format,
                                      (int32_t)createFlags});
    return record;
}

// Clears the caller's handle and leaves the back buffer's records alone. The record is then taken
// out of the active targets, because content tracking and the size check would otherwise go on
// using it after it has been freed.
void GfxDeviceClient::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    ClientRenderSurface* record = AsRecord(surface);
    surface = nullptr;
    if (record == nullptr || record->backBuffer)
        return;
    for (ClientRenderSurface*& active : m_ActiveColor)
        if (active == record)
            active = nullptr;
    if (m_ActiveDepth == record)
        m_ActiveDepth = nullptr;
    if (m_Serialize)
    {
        // The worker frees the record once it destroyed the real surface; a
        // replay would free it again.
        m_Current->unkeepable = true;
        WriteCommand(kGfxCmd_DestroyRenderSurface);
        WritePointer(record);
        ReleaseSentRecord(record);
        return;
    }
    m_Real->DestroyRenderSurface(record->real);
    delete record;
}

void GfxDeviceClient::TrackContent(ClientRenderSurface* surface, int32_t state)
{
    if (surface != nullptr)
        surface->contentState = state;
}

int32_t GfxDeviceClient::GetContentState(RenderSurfaceHandle surface)
{
    return surface != nullptr ? AsRecord(surface)->contentState : 0;
}

// Compares colour slot 0 with the depth surface. The back buffer is left out, as its record is
// given no size when the client is set up, and so is a missing target. A mismatch is logged and
// the targets are bound all the same.
void GfxDeviceClient::CheckTargetSizes()
{
    const ClientRenderSurface* color = m_ActiveColor[0];
    if (color == nullptr || color->backBuffer || m_ActiveDepth == nullptr)
        return;
    if (color->width != m_ActiveDepth->width || color->height != m_ActiveDepth->height)
        ErrorString("Dimensions of color surface does not match dimensions of depth surface");
}

// A null handle, or a record without a real surface, stands for the back buffer. That covers the
// client's own back-buffer records, which are set up without one. Used on the direct path; it
// needs a real device.
RenderSurfaceHandle GfxDeviceClient::RealColor(RenderSurfaceHandle record) const
{
    const ClientRenderSurface* client = AsRecord(record);
    return client != nullptr && client->real != nullptr ? client->real : m_Real->GetBackBufferColorSurface();
}

RenderSurfaceHandle GfxDeviceClient::RealDepth(RenderSurfaceHandle record) const
{
    const ClientRenderSurface* client = AsRecord(record);
    return client != nullptr && client->real != nullptr ? client->real : m_Real->GetBackBufferDepthSurface();
}

// The count is held to 0 to 4, the number of slots, and slots beyond it become null. Content
// states are changed before the slots are overwritten, because that step compares the old targets
// with the new ones.
void GfxDeviceClient::SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                                       int cubeFace)
{
    if (count < 0)
        count = 0;
    if (count > 4)
        count = 4;
    ClientRenderSurface* depthRecord = AsRecord(depth);
    if (m_GatheringStats)
    {
        // A surface that stays in its slot keeps its state. One that goes and had been cleared or
        // drawn is marked as left; moving from slot 0 to slot 1 counts as going, since slots are
        // compared one by one. State 0 stays 0.
        for (int slot = 0; slot < 4; ++slot)
        {
            const bool kept = slot < count && colors[slot] == m_ActiveColor[slot];
            if (!kept && m_ActiveColor[slot] != nullptr && m_ActiveColor[slot]->contentState != 0)
                m_ActiveColor[slot]->contentState = ClientRenderSurface::kContentLeft;
        }
        if (m_ActiveDepth != nullptr && m_ActiveDepth != depthRecord && m_ActiveDepth->contentState != 0)
            m_ActiveDepth->contentState = ClientRenderSurface::kContentLeft;
    }
    for (int slot = 0; slot < 4; ++slot)
        m_ActiveColor[slot] = slot < count ? AsRecord(colors[slot]) : nullptr;
    m_ActiveDepth = depthRecord;
    CheckTargetSizes();
    if (m_Serialize)
    {
        // Zeroed, so the slots from `count` on go out as null.
        GfxWorkerRenderTargetsRecord record = {};
        for (int slot = 0; slot < count; ++slot)
            record.colors[slot] = m_ActiveColor[slot];
        record.depth = depthRecord;
        record.count = count;
        record.mipLevel = mipLevel;
        record.cubeFace = cubeFace;
        WriteCommand(kGfxCmd_SetRenderTargets);
        Write(record);
        Publish();
        return;
    }
    // The real device must not see client records, so each handle is translated first. Slots from
    // `count` on stay null and do not turn into the back buffer.
    RenderSurfaceHandle real[4] = {};
    for (int slot = 0; slot < count; ++slot)
        real[slot] = RealColor(colors[slot]);
    m_Real->SetRenderTargets(count, real, RealDepth(depth), mipLevel, cubeFace);
}

// Both surfaces are needed: if either handle is null, nothing is sent or called.
void GfxDeviceClient::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    if (source == nullptr || destination == nullptr)
        return;
    if (!m_Serialize)
        return m_Real->ResolveColorSurface(AsRecord(source)->real, AsRecord(destination)->real);
    WriteCommand(kGfxCmd_ResolveColorSurface);
    WritePointer(source);
    WritePointer(destination);
}

// Resets the content state and passes the discard on. Unlike DestroyRenderSurface, it leaves the
// caller's handle and the record in place, so the surface can be drawn to again.
void GfxDeviceClient::DiscardContents(RenderSurfaceHandle& surface)
{
    ClientRenderSurface* record = AsRecord(surface);
    if (record == nullptr)
        return;
    record->contentState = ClientRenderSurface::kContentNone;
    if (!m_Serialize)
    {
        if (record->real != nullptr)
            m_Real->DiscardContents(record->real);
        return;
    }
    WriteCommand(kGfxCmd_DiscardContents);
    WritePointer(record);
}

void GfxDeviceClient::ResetActiveSurfaceFlags()
{
    for (ClientRenderSurface* surface : m_ActiveColor)
        TrackContent(surface, ClientRenderSurface::kContentNone);
    TrackContent(m_ActiveDepth, ClientRenderSurface::kContentNone);
}

void GfxDeviceClient::ResetSurfaceFlag(RenderSurfaceHandle surface)
{
    TrackContent(AsRecord(surface), ClientRenderSurface::kContentNone);
}

void GfxDeviceClient::ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    auto realOf = [](RenderSurfaceHandle s) { return s != nullptr ? AsRecord(s)->real : nullptr; };
    if (!m_Serialize)
        return m_Real->ResolveDepthIntoTexture(realOf(color), realOf(depth));
    WriteCommand(kGfxCmd_ResolveDepthIntoTexture);
    WritePointer(color);
    WritePointer(depth);
}

RenderSurfaceHandle GfxDeviceClient::GetActiveRenderColorSurface(int index) const
{
    return index >= 0 && index < 4 ? m_ActiveColor[index] : nullptr;
}

// Asks the real device from this thread, without the queue and without waiting. Without a real
// device the base class answers.
bool GfxDeviceClient::SupportsRenderTextureSize(int width, int height) const
{
    if (m_Real == nullptr)
        return GfxDevice::SupportsRenderTextureSize(width, height);
    return m_Real->SupportsRenderTextureSize(width, height);
}

void GfxDeviceClient::SetSurfaceOption(RenderSurfaceHandle surface, int option, int value)
{
    if (!m_Serialize)
        return m_Real->SetSurfaceOption(surface != nullptr ? AsRecord(surface)->real : nullptr, option, value);
    WriteCommand(kGfxCmd_SetRenderSurfaceFlags);
    Write(GfxWorkerSurfaceFlagsRecord{surface, option, value});
}

// Has no command of its own and borrows the real device instead. It therefore waits for the
// worker, and an open recording can no longer be kept as a list.
void GfxDeviceClient::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture)
{
    Borrowed([&](GfxThreadableDevice& real) { real.RegisterNativeTexture(texture, nativeTexture); });
}

// The header holds the numbers and the pixel data follows it in the stream. A data size of 0 or
// less sends an empty blob. A recording that contains an upload still plays once, at EndRecording,
// but is not kept.
void GfxDeviceClient::UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int dataSize,
                                      int width, int height, TextureFormat format, int mipCount, uint32_t uploadFlags,
                                      int skipMipLevels, int usageMode, int colorSpace)
{
    if (!m_Serialize)
        return m_Real->UploadTexture2D(texture, dim, data, dataSize, width, height, format, mipCount, uploadFlags,
                                       skipMipLevels, usageMode, colorSpace);
    m_Current->unkeepable = true;
    GfxWorkerUpload2DHeader header = {};
    header.texture = texture;
    header.dimension = (int32_t)dim;
    header.dataSize = dataSize;
    header.width = width;
    header.height = height;
    header.format = (int32_t)format;
    header.mipCountAndFlags[0] = (uint32_t)mipCount;
    header.mipCountAndFlags[1] = uploadFlags;
    header.skipAndUsage[0] = (uint32_t)skipMipLevels;
    header.skipAndUsage[1] = (uint32_t)usageMode;
    header.colorSpace = colorSpace;
    WriteCommand(kGfxCmd_UploadTexture2D);
    Write(header);
    WriteDataBlob(data, dataSize > 0 ? (uint32_t)dataSize : 0);
}

void GfxDeviceClient::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x,
                                             int y, int width, int height, TextureFormat format, int colorSpace)
{
    if (!m_Serialize)
        return m_Real->UploadTextureSubData2D(texture, data, dataSize, mipLevel, x, y, width, height, format,
                                              colorSpace);
    m_Current->unkeepable = true;
    GfxWorkerSubUploadHeader header = {};
    header.texture = texture;
    header.dataSize = dataSize;
    header.mipLevel = mipLevel;
    header.x = x;
    header.y = y;
    header.width = width;
    header.height = height;
    header.format = (int32_t)format;
    header.colorSpace = colorSpace;
    WriteCommand(kGfxCmd_UploadTextureSubData2D);
    Write(header);
    WriteDataBlob(data, dataSize > 0 ? (uint32_t)dataSize : 0);
}

void GfxDeviceClient::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize,
                                        int size, TextureFormat format, int mipCount, uint32_t uploadFlags,
                                        int colorSpace)
{
    if (!m_Serialize)
        return m_Real->UploadTextureCube(texture, data, dataSize, faceDataSize, size, format, mipCount, uploadFlags,
                                         colorSpace);
    m_Current->unkeepable = true;
    // Cube and 3D uploads share this header but fill it differently. Here the values are face
    // size, edge length, format and mip count, and `last` is the colour space. UploadTexture3D
    // puts width, height, depth and format there and the mip count into `last`, so the reader must
    // go by the command.
    GfxWorkerVolumeUploadHeader header = {};
    header.texture = texture;
    header.dataSize = dataSize;
    header.values[0] = faceDataSize;
    header.values[1] = size;
    header.values[2] = (int32_t)format;
    header.values[3] = mipCount;
    header.flags = uploadFlags;
    header.last = colorSpace;
    WriteCommand(kGfxCmd_UploadTextureCube);
    Write(header);
    WriteDataBlob(data, dataSize > 0 ? (uint32_t)dataSize : 0);
}

void GfxDeviceClient::UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
                                      int depth, TextureFormat format, int mipCount, uint32_t uploadFlags)
{
    if (!m_Serialize)
        return m_Real->UploadTexture3D(texture, data, dataSize, width, height, depth, format, mipCount, uploadFlags);
    m_Current->unkeepable = true;
    GfxWorkerVolumeUploadHeader header = {};
    header.texture = texture;
    header.dataSize = dataSize;
    header.values[0] = width;
    header.values[1] = height;
    header.values[2] = depth;
    header.values[3] = (int32_t)format;
    header.flags = uploadFlags;
    header.last = mipCount;
    WriteCommand(kGfxCmd_UploadTexture3D);
    Write(header);
    WriteDataBlob(data, dataSize > 0 ? (uint32_t)dataSize : 0);
}

void GfxDeviceClient::DeleteTexture(TextureID texture)
{
    if (!m_Serialize)
        return m_Real->DeleteTexture(texture);
    WriteCommand(kGfxCmd_DeleteTexture);
    m_Current->stream.WriteValueType<TextureID>(texture, 8);
}

// Without a real device the answer is true.
bool GfxDeviceClient::ResetStatsAfterFrame() const
{
    return m_Real == nullptr || m_Real->ResetStatsAfterFrame();
}

// Opens a frame and keeps the client from running too far ahead: when the throttle asks for it,
// the client waits before the new frame is written. A recording neither waits nor is counted by
// the throttle.
void GfxDeviceClient::BeginFrame()
{
    m_InsideFrame = true;
    if (!m_Serialize)
        return m_Real->BeginFrame();
    if (!IsRecordingStream() && m_Throttle.OnBeginFrame())
    {
        // Nothing posts a present for a reader outside: the frame before
        // this one must have been read.
        if (m_Worker == nullptr)
            m_Contexts[0].stream.WaitForReaderToCatchUp();
        else
        {
            // An inline worker presents nothing until its queue is run, and that happens on this
            // very thread. Waiting before running it would not end.
            RunInlineWorker();
            m_Worker->WaitForPresent();
        }
    }
    WriteCommand(kGfxCmd_BeginFrame);
}

// Without an open frame this does nothing, so a second EndFrame in a row writes no second command.
void GfxDeviceClient::EndFrame()
{
    if (!m_InsideFrame)
        return;
    m_InsideFrame = false;
    if (!m_Serialize)
        return m_Real->EndFrame();
    WriteCommand(kGfxCmd_EndFrame);
}

void GfxDeviceClient::PresentBackBuffer()
{
    PresentFrame();
}

// After a present the content of the back buffer no longer counts, so both of its records go back
// to state 0. That happens on each path, and in a recording too.
void GfxDeviceClient::PresentFrame()
{
    m_BackBufferColorRecord.contentState = 0;
    m_BackBufferDepthRecord.contentState = 0;
    if (!m_Serialize)
        return m_Real->PresentBackBuffer();
    // Inside a recording no worker posts the present semaphore at this point.
    GfxPresentHeader header = {};
    if (!IsRecordingStream())
        header = m_Throttle.OnPresentFrame(false);
    WriteCommand(kGfxCmd_PresentFrame);
    Write(header);
    Publish();
    // Without a worker thread each presented frame runs here.
    if (!IsRecordingStream())
        RunInlineWorker();
}

bool GfxDeviceClient::IsValidState()
{
    return m_Real == nullptr || m_Real->IsValidState();
}

// Brings a lost device back. Buffer data of the OpenGL ES renderers and the render textures are
// dropped first, and an open frame is closed, because the real device then does its part on this
// thread. On success the frame is opened again, so the caller finds itself inside a frame as
// before. On failure the frame stays closed and false is returned. A valid device returns true
// with nothing done.
bool GfxDeviceClient::HandleInvalidState()
{
    if (IsValidState())
        return true;
    if (m_Renderer == kGfxRendererOpenGLES20 || m_Renderer == kGfxRendererOpenGLES30)
        UnloadAllVBOData();
    ReloadGraphicsResources(kReleaseRenderTextures);
    const bool wasInsideFrame = m_InsideFrame;
    if (wasInsideFrame)
        EndFrame();
    const bool handled = Borrowed([](GfxThreadableDevice& real) { return real.HandleInvalidState(); });
    if (wasInsideFrame && handled)
    {
        BeginFrame();
        return true;
    }
    return handled;
}

// Returns only after the worker has run the command. Inside a recording the command is merely
// written.
void GfxDeviceClient::FinishRendering()
{
    if (!m_Serialize)
        return m_Real->FinishRendering();
    WriteCommand(kGfxCmd_FinishRendering);
    SubmitAndWait();
}

// Fences go to the live queue, even during a recording. One command and one step of the counter
// belong together; if either were left out, the numbers on the two sides would no longer match.
// Unthreaded, nothing can be pending and 0 is returned.
uint32_t GfxDeviceClient::InsertCPUFence()
{
    if (!m_Threaded)
        return 0;
    ThreadedStreamBuffer& queue = m_Contexts[0].stream;
    queue.WriteCommand(kGfxCmd_InsertCPUFence);
    queue.PublishWrites();
    return Fences().Insert();
}

uint32_t GfxDeviceClient::GetNextCPUFence()
{
    return m_Threaded ? Fences().GetNext() : 0;
}

void GfxDeviceClient::WaitOnCPUFence(uint32_t fence)
{
    if (!m_Threaded)
        return;
    // Flushed first, as a fence command that the reader cannot see yet would not be passed.
    m_Contexts[0].stream.FlushWrites();
    if (m_Worker == nullptr)
    {
        // The reader has run a fence once it has released what followed it.
        if (Fences().CheckInserted(fence))
            m_Contexts[0].stream.WaitForReaderToCatchUp();
        return;
    }
    // An inline worker has to run the queue here, since nobody else would ever pass the fence.
    RunInlineWorker();
    m_Worker->GetFences().Wait(fence);
}

// Nested calls only count. The first one has the worker give the context up, waits until that has
// happened and then takes it, because a graphics context can be current on one thread at a time.
// Each call needs its ReleaseContextFromThisThread.
void GfxDeviceClient::AcquireContextOnThisThread()
{
    if (!m_Threaded || m_Real == nullptr)
        return;
    if (m_ContextNesting++ != 0)
        return;
    ThreadedStreamBuffer& queue = m_Contexts[0].stream;
    queue.WriteCommand(kGfxCmd_AcquireContextOnThisThread);
    queue.FlushWrites();
    WaitForWorker();
    m_Real->AcquireContextOnThisThread();
    SetRealGfxDeviceThreadOwnership();
    // From here calls go straight to the real device on this thread. A recording in progress is
    // the exception and goes on writing to its stream.
    m_Serialize = IsRecordingStream();
}

// Takes back one acquire, and the last one does the work. This thread lets go of the context
// before the worker is told, so the two do not hold it at once. The wait at the end makes sure
// that the worker has run the command before this thread goes on. A release without an acquire is
// ignored.
void GfxDeviceClient::ReleaseContextFromThisThread()
{
    if (!m_Threaded || m_Real == nullptr || m_ContextNesting == 0)
        return;
    if (--m_ContextNesting != 0)
        return;
    m_Real->ReleaseContextFromThisThread();
    m_Serialize = true;
    ThreadedStreamBuffer& queue = m_Contexts[0].stream;
    queue.WriteCommand(kGfxCmd_ReleaseContextFromThisThread);
    queue.FlushWrites();
    WaitForWorker();
}

// The vertex publishes the stream; the normal, colour and texture coordinate calls do not, so
// their commands come along with the vertex that follows them. Those attributes therefore have to
// be given before it.
void GfxDeviceClient::ImmediateVertex(float x, float y, float z)
{
    if (!m_Serialize)
        return m_Real->ImmediateVertex(x, y, z);
    WriteCommand(kGfxCmd_ImmediateVertex);
    Write(GfxWorkerVector3{x, y, z});
    Publish();
}

void GfxDeviceClient::ImmediateNormal(float x, float y, float z)
{
    if (!m_Serialize)
        return m_Real->ImmediateNormal(x, y, z);
    WriteCommand(kGfxCmd_ImmediateNormal);
    Write(GfxWorkerVector3{x, y, z});
}

void GfxDeviceClient::ImmediateColor(float r, float g, float b, float a)
{
    if (!m_Serialize)
        return m_Real->ImmediateColor(r, g, b, a);
    WriteCommand(kGfxCmd_ImmediateColor);
    WriteColor(ColorRGBAf(r, g, b, a));
}

void GfxDeviceClient::ImmediateTexCoordAll(float x, float y, float z)
{
    if (!m_Serialize)
        return m_Real->ImmediateTexCoordAll(x, y, z);
    WriteCommand(kGfxCmd_ImmediateTexCoordAll);
    Write(GfxWorkerVector3{x, y, z});
}

void GfxDeviceClient::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (!m_Serialize)
        return m_Real->ImmediateTexCoord(unit, x, y, z);
    WriteCommand(kGfxCmd_ImmediateTexCoord);
    Write(GfxWorkerTexCoord{unit, x, y, z});
}

void GfxDeviceClient::ImmediateBegin(GfxImmediatePrimitive primitive)
{
    if (!m_Serialize)
        return m_Real->ImmediateBegin(primitive);
    WriteCommand(kGfxCmd_ImmediateBegin);
    Write<int32_t>((int32_t)primitive);
    Publish();
}

// The end of the sequence is what counts as the draw: the bound surfaces are marked here and not
// in ImmediateBegin.
void GfxDeviceClient::ImmediateEnd()
{
    BeforeDrawCall(true);
    if (!m_Serialize)
        return m_Real->ImmediateEnd();
    WriteCommand(kGfxCmd_ImmediateEnd);
    Publish();
}

// Serialized, the call blocks until the pixels are there. The record carries the addresses of the
// caller's buffer and of the local result, which is why it may not return early. `result` starts
// as false, so that is the answer unless the worker reports success.
bool GfxDeviceClient::CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32)
{
    if (!m_Serialize)
        return m_Real->CaptureScreenshot(x, y, width, height, rgba32);
    // A read-back cannot be replayed into memory the caller owns now.
    if (IsRecordingStream())
        return Borrowed([&](GfxThreadableDevice& real) { return real.CaptureScreenshot(x, y, width, height, rgba32); });
    bool result = false;
    WriteCommand(kGfxCmd_CaptureScreenshot);
    Write(GfxWorkerScreenshotRecord{x, y, width, height, rgba32, &result});
    SubmitAndWait();
    return result;
}

// Works like CaptureScreenshot: the image is passed by address and has to stay valid until the
// wait is over, and a recording makes the call at once and is not kept.
bool GfxDeviceClient::ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY)
{
    if (!m_Serialize)
        return m_Real->ReadbackImage(image, x, y, width, height, destX, destY);
    if (IsRecordingStream())
        return Borrowed([&](GfxThreadableDevice& real)
                        { return real.ReadbackImage(image, x, y, width, height, destX, destY); });
    bool result = false;
    WriteCommand(kGfxCmd_ReadbackImage);
    Write(GfxWorkerReadbackRecord{&image, x, y, width, height, destX, destY, &result});
    SubmitAndWait();
    return result;
}

// The direct path hands over the real surfaces and turns a null handle into null. The serialized
// one sends the client records, whose real surfaces may still be waiting to be made.
void GfxDeviceClient::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y,
                                            int width, int height)
{
    auto realOf = [](RenderSurfaceHandle s) { return s != nullptr ? AsRecord(s)->real : nullptr; };
    if (!m_Serialize)
        return m_Real->GrabIntoRenderTexture(realOf(color), realOf(depth), x, y, width, height);
    WriteCommand(kGfxCmd_GrabIntoRenderTexture);
    Write(GfxWorkerGrabRecord{color, depth, x, y, width, height});
    Publish();
}

// Marks the bound colour and depth surfaces as drawn while statistics are gathered. The parameter
// has no influence. The calls here that end in a draw make this call before choosing between their
// two paths, so the state is right on both.
void GfxDeviceClient::BeforeDrawCall(bool)
{
    if (!m_GatheringStats)
        return;
    for (ClientRenderSurface* surface : m_ActiveColor)
        TrackContent(surface, ClientRenderSurface::kContentDrawn);
    TrackContent(m_ActiveDepth, ClientRenderSurface::kContentDrawn);
}

// With a vertex shader active, fixed-function coordinate generation plays no part and the answer
// is false. Otherwise the unit's bit in mask A decides. The range is checked before the shift,
// because shifting a 32-bit value by 32 or more is undefined.
bool GfxDeviceClient::IsPositionRequiredForTexGen(int unit) const
{
    return !IsShaderActive(kShaderVertex) && unit >= 0 && unit < 32 && (m_TexGenMaskA & (1u << unit)) != 0;
}

// The same test against mask B, which holds the units with modes 1, 4 and 5.
bool GfxDeviceClient::IsNormalRequiredForTexGen(int unit) const
{
    return !IsShaderActive(kShaderVertex) && unit >= 0 && unit < 32 && (m_TexGenMaskB & (1u << unit)) != 0;
}

bool GfxDeviceClient::IsAnyPositionRequiredForTexGen() const
{
    return !IsShaderActive(kShaderVertex) && m_TexGenMaskA != 0;
}

bool GfxDeviceClient::IsAnyNormalRequiredForTexGen() const
{
    return !IsShaderActive(kShaderVertex) && m_TexGenMaskB != 0;
}

void GfxDeviceClient::ResetFrameStats()
{
    GfxDevice::ResetFrameStats();
    if (!m_Serialize)
        return m_Real->ResetFrameStats();
    WriteCommand(kGfxCmd_ResetFrameStats);
}

// From here to EndFrameStats, clears, draws and target changes update the content states of
// surfaces. The back buffer starts each such span at state 0.
void GfxDeviceClient::BeginFrameStats()
{
    m_BackBufferColorRecord.contentState = 0;
    m_BackBufferDepthRecord.contentState = 0;
    m_GatheringStats = true;
    GfxDevice::BeginFrameStats();
    if (!m_Serialize)
        return m_Real->BeginFrameStats();
    // The waiting time is a running total, so EndFrameStats takes off the difference: with 5 here
    // and 8 there, 3 comes off the frame time.
    m_WriterWaitAtBegin = m_Current->stream.GetWriterWaitTime();
    WriteCommand(kGfxCmd_BeginFrameStats);
}

void GfxDeviceClient::EndFrameStats()
{
    m_GatheringStats = false;
    GfxDevice::EndFrameStats();
    if (!m_Serialize)
        return m_Real->EndFrameStats();
    // The frame time counts the client's work, not its waits for ring room.
    m_Stats.frameTime -= (float)(m_Current->stream.GetWriterWaitTime() - m_WriterWaitAtBegin);
    WriteCommand(kGfxCmd_EndFrameStats);
}

// Both sides save their figures. The caller gets the client's through the base class; the real
// device's answer is not used, and serialized there is no wait for it.
const GfxDeviceStats& GfxDeviceClient::GetFrameStats()
{
    const GfxDeviceStats& saved = GfxDevice::GetFrameStats();
    if (!m_Serialize)
        m_Real->GetFrameStats();
    else
        WriteCommand(kGfxCmd_SaveFrameStats);
    return saved;
}

// Counterpart of GetFrameStats: the client and the real device each go back to the figures they
// saved, so the calls have to come in pairs.
const GfxDeviceStats& GfxDeviceClient::RestoreFrameStats()
{
    const GfxDeviceStats& live = GfxDevice::RestoreFrameStats();
    if (!m_Serialize)
        m_Real->RestoreFrameStats();
    else
        WriteCommand(kGfxCmd_RestoreFrameStats);
    return live;
}

// Threaded, the worker's copy is read before the command for a new one is written. The counters
// are therefore those of an earlier synchronisation, and in return this thread does not wait. An
// outside reader leaves no copy to read, and then the client's counters stay as they are.
void GfxDeviceClient::SynchronizeStats()
{
    if (m_Threaded)
    {
        if (m_Worker != nullptr)
            m_Stats.CopyFrameCounters(m_Worker->GetStatsCopy());
        WriteCommand(kGfxCmd_SynchronizeFrameStats);
        return;
    }
    m_Stats.CopyFrameCounters(m_Real->GetRunningStats());
}

// Needs the context, so the real device is borrowed: a threaded client waits for its worker here,
// and a client without a real device gets null.
void* GfxDeviceClient::GetNativeGfxDevice()
{
    return Borrowed([](GfxThreadableDevice& real) { return real.GetNativeGfxDevice(); });
}

intptr_t GfxDeviceClient::GetNativeTexturePointer(TextureID texture)
{
    return Borrowed([&](GfxThreadableDevice& real) { return real.GetNativeTexturePointer(texture); });
}

uint32_t GfxDeviceClient::GetNativeTextureName(TextureID texture)
{
    return Borrowed([&](GfxThreadableDevice& real) { return real.GetNativeTextureName(texture); });
}

void GfxDeviceClient::IssuePluginEvent(int eventID)
{
    if (!m_Serialize)
        return m_Real->IssuePluginEvent(eventID);
    WriteCommand(kGfxCmd_IssueRenderEvent);
    Write<int32_t>(eventID);
}

// Makes the recording stream current and turns serializing on, even for an unthreaded client or
// one that holds the context. The stage flags are carried over, so shader queries go on answering
// as before, while shadersSet starts as false and becomes true only if the recording itself sets
// shaders.
bool GfxDeviceClient::BeginRecording()
{
    // One recording stream: a nested recording is refused.
    if (m_RecordingDepth != 0)
    {
        ErrorString("GfxDevice: display lists cannot be recorded inside a recording");
        return false;
    }
    ClientStreamContext& outer = *m_Current;
    m_RecordingDepth = 1;
    m_IsRecording = true;
    m_Current = &m_Contexts[1];
    std::memcpy(m_Current->stageActive, outer.stageActive, sizeof(outer.stageActive));
    m_Current->shadersSet = false;
    m_Serialize = true;
    return true;
}

// Closes the recording, returns to the live stream and calls the list once, so the recorded calls
// take effect now. The list is handed out only if it can be played again; otherwise it is released
// and false returned, although its calls have been made. On success without `outList` the list is
// released as well, and the result is true.
bool GfxDeviceClient::EndRecording(ThreadedDisplayList** outList)
{
    if (outList != nullptr)
        *outList = nullptr;
    if (m_RecordingDepth == 0)
    {
        ErrorString("GfxDevice: no display list is being recorded");
        return false;
    }
    ClientStreamContext& context = *m_Current;
    context.stream.WriteCommand(kGfxCmd_DisplayListEnd);
    // This flag, the sent records and the stream's bytes are all taken out of the context before
    // Reset prepares it for the next recording.
    const bool unkeepable = context.unkeepable;
    std::vector<std::pair<void*, void (*)(void*)>> sentRecords;
    sentRecords.swap(context.sentRecords);
    // Stores just the bits that the recording touched, so a later call of the list changes no
    // other unit: mask A 5 with touched 6 keeps 4.
    context.texGenMaskA = m_TexGenMaskA & context.texGenTouched;
    context.texGenMaskB = m_TexGenMaskB & context.texGenTouched;
    auto* list = new ThreadedDisplayList(context.stream.GetBufferStart(), context.stream.GetUsedSize(), context);
    context.Reset();
    m_RecordingDepth = 0;
    m_IsRecording = false;
    // Serializing goes back to what it was outside the recording: off for an unthreaded client or
    // while this thread holds the context. This and m_Current have to be set before the list is
    // called, as the call goes through the client's normal state.
    m_Serialize = m_Threaded && m_ContextNesting == 0;
    m_Current = &m_Contexts[0];
    list->Call(*this);
    // Freed only after the list has been called, because its destroy commands carry the addresses
    // of these records.
    for (const auto& [record, free] : sentRecords)
        free(record);
    if (unkeepable)
    {
        list->Release();
        return false;
    }
    if (outList != nullptr)
        *outList = list;
    else
        list->Release();
    return true;
}

namespace
{
// Unwraps a record for the direct path; null stays null. The cast is unchecked, so the pointer
// must come from ExtCreateObjects. Pointers from ExtCreateCodeObject are boxes and belong to
// RealExtCode.
void* RealExtObject(void* record)
{
    return record != nullptr ? static_cast<ClientExtObject*>(record)->real : nullptr;
}

void* RealExtCode(void* box)
{
    return box != nullptr ? static_cast<ClientExtCodeBox*>(box)->real : nullptr;
}

// The large form carries 32-bit lengths.
bool FitsLargeBlob(uint64_t size)
{
    return size <= CommandStreamBuffer::kMaxStorageSize;
}
} // namespace

intptr_t GfxDeviceClient::TranslateNativeTexture(intptr_t nativeTexture)
{
    return Borrowed([&](GfxThreadableDevice& real) { return real.TranslateNativeTexture(nativeTexture); });
}

// Serialized, the worker writes into a local pair, which is valid because SubmitAndWait does not
// return before it has run. The pair starts as 1, 1, and that is the answer if nothing is written
// to it.
void GfxDeviceClient::QueryTexturePair(const void* data, int a, int b, int c, int d, int e, int& outA, int& outB)
{
    if (!m_Serialize)
        return m_Real->QueryTexturePair(data, a, b, c, d, e, outA, outB);
    // The answer lands on this thread's stack: a recording could not deliver it.
    if (IsRecordingStream())
        return Borrowed([&](GfxThreadableDevice& real) { real.QueryTexturePair(data, a, b, c, d, e, outA, outB); });
    int32_t result[2] = {1, 1};
    WriteCommand(kGfxCmd_QueryTexturePair);
    Write(GfxWorkerTexturePairRecord{(uint64_t)(uintptr_t)data, {a, b, c, d, e}, 0, result});
    SubmitAndWait();
    outA = result[0];
    outB = result[1];
}

// The last header field says whether a blob follows. With a null pointer or a size of 0 or less it
// is 0 and nothing comes after the header, so the reader has to check it before reading on.
void GfxDeviceClient::UploadTextureBlock(uint64_t target, int a, int b, int c, const uint8_t* data, int dataSize,
                                         int last)
{
    if (!m_Serialize)
        return m_Real->UploadTextureBlock(target, a, b, c, data, dataSize, last);
    m_Current->unkeepable = true;
    const bool hasData = data != nullptr && dataSize > 0;
    WriteCommand(kGfxCmd_UploadTextureBlock);
    Write(GfxWorkerTextureBlockHeader{target, {a, b, c}, dataSize, last, hasData ? 1 : 0});
    if (hasData)
        WriteDataBlob(data, (uint32_t)dataSize);
}

// Blocks until the worker has made the call, so its effect is there on return. In a recording the
// command is written without a wait.
void GfxDeviceClient::SyncDeviceCall(uint64_t value)
{
    if (!m_Serialize)
        return m_Real->SyncDeviceCall(value);
    WriteCommand(kGfxCmd_SyncDeviceCall);
    Write<uint64_t>(value);
    SubmitAndWait();
}

// On the serialized path a null source with a size, or a size above the storage limit, writes
// nothing. That check is also what keeps the cast to 32 bits below from losing anything.
void GfxDeviceClient::ExtWriteObjectData(void* object, const void* data, uint64_t size)
{
    if (!m_Serialize)
        return m_Real->ExtWriteObjectData(RealExtObject(object), data, size);
    if (!FitsLargeBlob(size) || (data == nullptr && size != 0))
        return;
    m_Current->unkeepable = true;
    WriteCommand(kGfxCmd_ExtWriteObjectData);
    WritePointer(object);
    Write<uint64_t>(size);
    m_Current->stream.WriteLargeBlob(data, (uint32_t)size);
}

// Blocks until the bytes are in `destination`, whose address is all that is sent. The caller must
// keep that memory in place and large enough for `size` bytes until the call returns.
void GfxDeviceClient::ExtReadObjectData(void* object, void* destination, uint64_t size)
{
    if (!m_Serialize)
        return m_Real->ExtReadObjectData(RealExtObject(object), destination, size);
    // The bytes go to memory the caller owns now, not at a later replay.
    if (IsRecordingStream())
        return Borrowed([&](GfxThreadableDevice& real)
                        { real.ExtReadObjectData(RealExtObject(object), destination, size); });
    WriteCommand(kGfxCmd_ExtReadObjectData);
    WritePointer(object);
    Write<uint64_t>(size);
    WritePointer(destination);
    SubmitAndWait();
}

void GfxDeviceClient::ExtCopyObjectValue(void* destination, void* source, int value)
{
    if (!m_Serialize)
        return m_Real->ExtCopyObjectValue(destination, source, value);
    WriteCommand(kGfxCmd_ExtCopyObjectValue);
    WritePointer(destination);
    WritePointer(source);
    Write<int32_t>(value);
}

// Null comes back only for input that cannot be sent. Otherwise the caller gets a box at once, and
// its real pointer may be filled later or stay null if the device makes nothing, so a box does not
// prove that the code was accepted.
void* GfxDeviceClient::ExtCreateCodeObject(const void* data, uint64_t size)
{
    if ((data == nullptr && size != 0) || !FitsLargeBlob(size))
        return nullptr;
    auto* box = new ClientExtCodeBox();
    if (!m_Serialize)
    {
        box->real = m_Real->ExtCreateCodeObject(data, size);
        return box;
    }
    m_Current->unkeepable = true;
    WriteCommand(kGfxCmd_ExtCreateCodeObject);
    WritePointer(box);
    Write<uint64_t>(size);
    m_Current->stream.WriteLargeBlob(data, (uint32_t)size);
    return box;
}

// Serialized, the box's address travels, so the box is not simply deleted here: ReleaseSentRecord
// decides who frees it and when. The caller must not use the pointer after this call.
void GfxDeviceClient::ExtDestroyCodeObject(void* code)
{
    auto* box = static_cast<ClientExtCodeBox*>(code);
    if (box == nullptr)
        return;
    if (!m_Serialize)
    {
        m_Real->ExtDestroyCodeObject(box->real);
        delete box;
        return;
    }
    // A replay would free the box again.
    m_Current->unkeepable = true;
    WriteCommand(kGfxCmd_ExtDestroyCodeObject);
    WritePointer(box);
    ReleaseSentRecord(box);
}

void GfxDeviceClient::ExtSetTextureTarget(int slot, TextureID texture)
{
    if (!m_Serialize)
        return m_Real->ExtSetTextureTarget(slot, texture);
    WriteCommand(kGfxCmd_ExtSetTextureTarget);
    Write<int32_t>(slot);
    Write<uint64_t>(texture);
}

void GfxDeviceClient::ExtSetObjectTarget(int slot, void* object)
{
    if (!m_Serialize)
        return m_Real->ExtSetObjectTarget(slot, object);
    WriteCommand(kGfxCmd_ExtSetObjectTarget);
    Write<int32_t>(slot);
    WritePointer(object);
}

void GfxDeviceClient::ExtClearTargets()
{
    if (!m_Serialize)
        return m_Real->ExtClearTargets();
    WriteCommand(kGfxCmd_ExtClearTargets);
}

// The caller gets client records carrying the requested sizes, before any real object exists. The
// records are made and handed out the same way on both paths; serialized, their addresses are sent
// so that the worker can fill in the real pointers. Bad arguments leave `results` untouched.
void GfxDeviceClient::ExtCreateObjects(int count, const int* sizes, void** results)
{
    if (count <= 0 || sizes == nullptr || results == nullptr)
        return;
    std::vector<ClientExtObject*> records((size_t)count);
    for (int i = 0; i < count; ++i)
    {
        records[(size_t)i] = new ClientExtObject();
        records[(size_t)i]->size = sizes[i];
        results[i] = records[(size_t)i];
    }
    if (!m_Serialize)
    {
        // The real objects go into an array of their own and from there into the records, because
        // `results` must show the client's records and not the real objects.
        std::vector<void*> real((size_t)count, nullptr);
        m_Real->ExtCreateObjects(count, sizes, real.data());
        for (int i = 0; i < count; ++i)
            records[(size_t)i]->real = real[(size_t)i];
        return;
    }
    // A replay would make the objects again into the same records.
    m_Current->unkeepable = true;
    WriteCommand(kGfxCmd_ExtCreateObjects);
    Write<int32_t>(count);
    for (ClientExtObject* record : records)
        WritePointer(record);
}

// The direct path first gathers the real objects, as the real device does not know the records,
// and deletes the records only after it has returned. Null entries pass through: they unwrap to
// null, and deleting null does nothing.
void GfxDeviceClient::ExtDestroyObjects(int count, void* const* objects)
{
    if (count <= 0 || objects == nullptr)
        return;
    if (!m_Serialize)
    {
        std::vector<void*> real((size_t)count, nullptr);
        for (int i = 0; i < count; ++i)
            real[(size_t)i] = RealExtObject(objects[i]);
        m_Real->ExtDestroyObjects(count, real.data());
        for (int i = 0; i < count; ++i)
            delete static_cast<ClientExtObject*>(objects[i]);
        return;
    }
    m_Current->unkeepable = true;
    WriteCommand(kGfxCmd_ExtDestroyObjects);
    Write<int32_t>(count);
    for (int i = 0; i < count; ++i)
        WritePointer(objects[i]);
    // A loop of its own, so no record is let go before the command with all of their addresses has
    // been written.
    for (int i = 0; i < count; ++i)
        ReleaseSentRecord(static_cast<ClientExtObject*>(objects[i]));
}

void GfxDeviceClient::ExtSetObjectTriple(void* a, void* b, void* c, int d)
{
    if (!m_Serialize)
        return m_Real->ExtSetObjectTriple(a, b, c, d);
    WriteCommand(kGfxCmd_ExtSetObjectTriple);
    WritePointer(a);
    WritePointer(b);
    WritePointer(c);
    Write<int32_t>(d);
}

void GfxDeviceClient::ExtReleaseObject(void* object)
{
    if (object == nullptr)
        return;
    if (!m_Serialize)
        return m_Real->ExtReleaseObject(object);
    WriteCommand(kGfxCmd_ExtReleaseObject);
    WritePointer(object);
}

// Applies several updates that share one block of data. Missing updates, null data with a size and
// a block that is too large are refused on both paths before anything is written.
void GfxDeviceClient::ExtUpdateObjects(int count, int mode, const GfxExtObjectUpdate* updates, const void* data,
                                       uint64_t size)
{
    if (count <= 0 || updates == nullptr || (data == nullptr && size != 0) || !FitsLargeBlob(size))
        return;
    if (!m_Serialize)
    {
        // Works on a copy, because the client records in it have to be replaced by real objects
        // and the caller's array must stay as it is.
        std::vector<GfxExtObjectUpdate> real(updates, updates + count);
        for (GfxExtObjectUpdate& update : real)
            update.object = RealExtObject(update.object);
        return m_Real->ExtUpdateObjects(count, mode, real.data(), data, size);
    }
    // The order in the stream is count, mode, then an address and its values for each update, and
    // last the size with the data. The reader must take them in the same order, as nothing marks
    // where one part ends.
    WriteCommand(kGfxCmd_ExtUpdateObjects);
    Write<int32_t>(count);
    Write<int32_t>(mode);
    for (int i = 0; i < count; ++i)
    {
        WritePointer(updates[i].object);
        for (int32_t value : updates[i].values)
            Write<int32_t>(value);
    }
    Write<uint64_t>(size);
    m_Current->stream.WriteLargeBlob(data, (uint32_t)size);
}

void GfxDeviceClient::ExtBindResources(const GfxExtResourceBindings& bindings)
{
    if (!m_Serialize)
        return m_Real->ExtBindResources(bindings);
    // Negative counts and missing arrays travel as empty.
    auto countOf = [](int count, const void* array) { return array != nullptr && count > 0 ? count : 0; };
    // Four lists follow one another, each led by its own count. An absent list is sent as a count
    // of 0 and nothing else, so the reader can go on to the next one. An entry must be written
    // field by field in the order in which it is read.
    const int objects = countOf(bindings.objectCount, bindings.objects);
    const int values = countOf(bindings.valueCount, bindings.values);
    const int targets = countOf(bindings.targetCount, bindings.targets);
    const int ranges = countOf(bindings.rangeCount, bindings.ranges);
    WriteCommand(kGfxCmd_ExtBindResources);
    Write<int32_t>(objects);
    for (int i = 0; i < objects; ++i)
    {
        WritePointer(bindings.objects[i].object);
        Write<int32_t>(bindings.objects[i].slot);
    }
    Write<int32_t>(values);
    for (int i = 0; i < values; ++i)
        Write<int32_t>(bindings.values[i]);
    Write<int32_t>(targets);
    for (int i = 0; i < targets; ++i)
    {
        WritePointer(bindings.targets[i].object);
        Write<int32_t>(bindings.targets[i].slot);
    }
    Write<int32_t>(ranges);
    for (int i = 0; i < ranges; ++i)
    {
        WritePointer(bindings.ranges[i].object);
        Write<uint64_t>(bindings.ranges[i].offset);
        Write<int32_t>(bindings.ranges[i].slot);
    }
}

// Without a code object nothing is run or written. The serialized path sends the box, because its
// real object may not have been made yet.
void GfxDeviceClient::ExtRunCodeObject(void* code, int x, int y, int z)
{
    if (code == nullptr)
        return;
    if (!m_Serialize)
        return m_Real->ExtRunCodeObject(RealExtCode(code), x, y, z);
    WriteCommand(kGfxCmd_ExtRunCodeObject);
    WritePointer(code);
    Write<int32_t>(x);
    Write<int32_t>(y);
    Write<int32_t>(z);
}

void GfxDeviceClient::ExtDraw(int a, int b, int c)
{
    if (!m_Serialize)
        return m_Real->ExtDraw(a, b, c);
    WriteCommand(kGfxCmd_ExtDraw);
    Write<int32_t>(a);
    Write<int32_t>(b);
    Write<int32_t>(c);
}

void GfxDeviceClient::ExtDrawIndirect(int a, void* buffer, int c)
{
    if (!m_Serialize)
        return m_Real->ExtDrawIndirect(a, buffer, c);
    WriteCommand(kGfxCmd_ExtDrawIndirect);
    Write<int32_t>(a);
    WritePointer(buffer);
    Write<int32_t>(c);
}

void GfxDeviceClient::ExtSetValue(int value)
{
    if (!m_Serialize)
        return m_Real->ExtSetValue(value);
    WriteCommand(kGfxCmd_ExtSetValue);
    Write<int32_t>(value);
}

// Returns 1 on both paths and does not wait for the worker, so the result says nothing about how
// the call went.
int GfxDeviceClient::ExtSetValueAndNotify(int value)
{
    if (!m_Serialize)
    {
        m_Real->ExtSetValueAndNotify(value);
        return 1;
    }
    WriteCommand(kGfxCmd_ExtSetValueAndNotify);
    Write<int32_t>(value);
    Publish();
    return 1;
}
