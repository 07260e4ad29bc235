/*
 * Replays on the real graphics device the commands that a client wrote into a stream. RunCommand
 * reads an id, takes the payload in the order it was written and calls the device; RunThread
 * repeats this on the worker's thread, RunQueuedCommands on the caller's. Client objects travel as
 * pointers to records whose real object a create command fills in, so creation must precede use in
 * the stream. Display lists are pushed as nested streams and played by the same loop until their
 * end command pops them. Commands the client waits for post a signal once their results are
 * written.
 */
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"

#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Threaded/ClientDeviceStates.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/ThreadedBatchingRecords.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/Threaded/ThreadedVBO.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"

namespace
{
// Takes 64 bytes, sixteen floats, from the stream. They are copied rather than cast in place
// because the stream promises an alignment of 4, which may be less than the matrix type wants. If
// the stream yields no pointer, the matrix keeps whatever its default constructor gave it.
Matrix4x4f ReadWorkerMatrix(ThreadedStreamBuffer& stream)
{
    Matrix4x4f matrix;
    const void* source = stream.GetReadDataPointer(64, 4);
    if (source != nullptr)
        std::memcpy(&matrix, source, 64);
    return matrix;
}

// The stream carries the address of a client object as an 8-byte value, not the object itself.
// This works because both sides share one address space, and it means the object must stay alive
// until the command naming it has run. The type is not checked: the caller must name the one the
// client wrote.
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

// Gives null for a null record and for one whose real surface was not created. Commands that use
// this directly let the null reach the device, while RealColorOf and RealDepthOf put the back
// buffer in its place.
RenderSurfaceHandle SurfaceOf(const ClientRenderSurface* record)
{
    return record != nullptr ? record->real : nullptr;
}

// A null record, or one whose creation produced nothing, stands for the back buffer.
RenderSurfaceHandle RealColorOf(GfxDevice& device, RenderSurfaceHandle record)
{
    // The handle in a command record is the client's, in truth a ClientRenderSurface pointer, so
    // it must be turned into the real handle before the device sees it.
    RenderSurfaceHandle real = SurfaceOf(static_cast<ClientRenderSurface*>(record));
    return real != nullptr ? real : device.GetBackBufferColorSurface();
}

// The depth twin of RealColorOf. The two fall back separately: a real color surface with a null
// depth record is paired with the back buffer's depth surface.
RenderSurfaceHandle RealDepthOf(GfxDevice& device, RenderSurfaceHandle record)
{
    RenderSurfaceHandle real = SurfaceOf(static_cast<ClientRenderSurface*>(record));
    return real != nullptr ? real : device.GetBackBufferDepthSurface();
}

// The box is filled by kGfxCmd_VBO_Create, so a box whose creation has not run, or gave nothing,
// yields null just as a null box does. Callers test the result after they have read their whole
// payload, which keeps the stream in step when there is nothing to draw or update.
VBO* RealVBOOf(const ThreadedVBOHandle* box)
{
    return box != nullptr ? box->real.load() : nullptr;
}

// Entry point handed to the scheduler, and also called directly by AddSkinJob. The argument points
// at an entry of m_SkinJobs, so that entry must keep its address until EndSkinJobs has waited for
// the group. The kernel is fetched again here without a test, because AddSkinJob has already
// turned back when none is installed.
void* RunSkinJob(void* userData)
{
    GetSkinMeshKernel()(*static_cast<SkinMeshInfo*>(userData));
    return nullptr;
}

// Rebuilds the bindings from the raw bytes of a batching record. The copy length is the size of
// the destination, so VertexChannelBindings must stay trivially copyable and no larger than the 40
// bytes the record holds.
VertexChannelBindings ChannelsOf(const uint8_t (&bytes)[40])
{
    VertexChannelBindings channels;
    std::memcpy(&channels, bytes, sizeof(channels));
    return channels;
}

// The parameter is a reference to an array, so sizeof(values) is 16 * 4 = 64 bytes. With a plain
// pointer parameter it would be the size of the pointer and most of the matrix would be left
// uncopied.
Matrix4x4f MatrixOf(const float (&values)[16])
{
    Matrix4x4f matrix;
    std::memcpy(&matrix, values, sizeof(values));
    return matrix;
}

// Reads four floats as red, green, blue and alpha. When the stream yields no pointer the color is
// zero in each channel, alpha included.
ColorRGBAf ReadWorkerColor(ThreadedStreamBuffer& stream)
{
    float values[4] = {};
    if (const void* source = stream.GetReadDataPointer(16, 4))
        std::memcpy(values, source, 16);
    return ColorRGBAf(values[0], values[1], values[2], values[3]);
}
} // namespace

// Starts no thread and leaves the device context where it is. The owner then either calls
// StartThread or drives the queue itself through RunQueuedCommands.
GfxDeviceWorker::GfxDeviceWorker(GfxThreadableDevice& device, ThreadedStreamBuffer& queue)
    : m_Device(device),
      m_Queue(queue)
{
}

GfxDeviceWorker::~GfxDeviceWorker()
{
    // The thread must be gone before the skinning members are touched below, since it changes them
    // without a lock. JoinThread does not ask the thread to stop: it returns once a quit command
    // or a stop on error has ended the loop.
    JoinThread();
    // A pass the stream never ended: its jobs finish and their records are
    // freed; the buffers go with the real device.
    if (m_SkinGroup >= 0)
        if (JobScheduler* scheduler = GetJobScheduler())
            scheduler->WaitForGroup(m_SkinGroup);
    // Freed after the wait above, because a running job still reads these buffers.
    for (SkinMeshInfo& job : m_SkinJobs)
        job.FreeBuffers();
}

// Opens a skinning pass for the jobs that AddSkinJob will add. The count is the client's
// announcement of how many will come and is used just to size the scheduler's group.
void GfxDeviceWorker::BeginSkinJobs(int count)
{
    // A pass left open by the stream ends first, so its group is not lost.
    if (m_SkinGroup >= 0 || !m_SkinJobs.empty() || !m_MappedSkinTargets.empty())
        EndSkinJobs();
    JobScheduler* scheduler = GetJobScheduler();
    // A group of -1 means there is none. The pass still works then: AddSkinJob deforms each skin
    // on this thread and EndSkinJobs has nothing to wait for.
    m_SkinGroup = scheduler != nullptr ? scheduler->BeginGroup(count) : -1;
}

// Reads one skin job and its target buffer, maps the target and has the kernel write into it,
// either through the scheduler or right here. Whichever way it leaves, the job stays in
// m_SkinJobs, so EndSkinJobs frees its buffers even if the skin was not deformed.
void GfxDeviceWorker::AddSkinJob(ThreadedStreamBuffer& stream)
{
    // Stored before anything can fail: the list is what owns the job's buffers from here on. The
    // payload order is the job first, then the pointer to the target's box.
    SkinMeshInfo& job = m_SkinJobs.emplace_back(stream.ReadValueType<SkinMeshInfo>(8));
    const auto* box = ReadWorkerRecord<ThreadedVBOHandle>(stream);
    // The job and the box pointer have been copied out, so the read space can go back to the
    // writer before a deformation that may take long on this thread.
    stream.ReleaseReads();
    // A buffer mapped for a kernel that is not there would go back unwritten.
    if (GetSkinMeshKernel() == nullptr)
    {
        ErrorString("No skinning kernel is installed");
        return;
    }
    VBO* vbo = RealVBOOf(box);
    VertexStreamMapping mapping;
    if (vbo == nullptr || !vbo->MapVertexStream(mapping, 0))
        return;
    // Noted as soon as the mapping succeeds, before its pointer is tested, so that a mapping
    // without memory is also closed by EndSkinJobs.
    m_MappedSkinTargets.push_back(vbo);
    if (mapping.data == nullptr)
        return;
    // Must be set before the job is submitted, as another thread may start on it at once.
    job.outVertices = mapping.data;
    // Without a group of its own (none left, or no scheduler) the worker
    // deforms the skin itself: the mapped buffer must not go back unwritten.
    // It does so too while the client has not yet sent the next command: it
    // would only wait for it, on a processor the scheduler's workers need.
    JobScheduler* scheduler = GetJobScheduler();
    // The tests run from left to right, so SubmitJob is reached when there is a scheduler, a group
    // and a further command already waiting in the stream. If it refuses, the skin is done here.
    // For example, with group 2 open and the next command published, the job goes to the scheduler
    // and this thread reads on; with nothing published it runs on this thread.
    if (scheduler == nullptr || m_SkinGroup < 0 || !stream.HasPublishedUnread() ||
        !scheduler->SubmitJob(m_SkinGroup, &RunSkinJob, &job, nullptr))
        RunSkinJob(&job);
}

// Closes the pass in a fixed order: wait for the jobs, free what they read, then unmap what they
// wrote. Unmapping earlier would take the memory away from a kernel still writing into it. With no
// pass open the lists are empty and the group is -1, so the call does nothing.
void GfxDeviceWorker::EndSkinJobs()
{
    if (m_SkinGroup >= 0)
        if (JobScheduler* scheduler = GetJobScheduler())
            scheduler->WaitForGroup(m_SkinGroup);
    // Cleared so that neither the next BeginSkinJobs nor the destructor takes this finished group
    // for an open one.
    m_SkinGroup = -1;
    for (SkinMeshInfo& job : m_SkinJobs)
        job.FreeBuffers();
    m_SkinJobs.clear();
    // Stream 0 is the one AddSkinJob mapped; the two numbers have to agree.
    for (VBO* vbo : m_MappedSkinTargets)
        vbo->UnmapVertexStream(0);
    m_MappedSkinTargets.clear();
}

// Handles the batching ids that RunCommand forwards, on the same stream and after the id has been
// read. RunCommand gives the read space back once this returns, so a record used in place stays
// valid for the whole device call. An id added here must also be added to the forwarding labels in
// RunCommand, or it will count as unhandled.
void GfxDeviceWorker::RunBatchingCommand(int32_t id, ThreadedStreamBuffer& stream)
{
    GfxDevice& device = m_Device;
    switch (id)
    {
    case kGfxCmd_BeginStaticBatching:
    {
        const auto r = Read<GfxWorkerBeginStaticBatchRecord>(stream);
        device.BeginStaticBatching(ChannelsOf(r.channels), (GfxPrimitiveType)r.topology);
        break;
    }
    case kGfxCmd_StaticBatchMesh:
    {
        const auto r = Read<GfxWorkerStaticBatchMeshRecord>(stream);
        device.StaticBatchMesh(r.firstVertex, r.vertexCount, r.indices, r.firstIndexByte, r.indexCount);
        break;
    }
    case kGfxCmd_EndStaticBatching:
    {
        const auto r = Read<GfxWorkerEndStaticBatchRecord>(stream);
        // The record has been consumed by now, so a missing buffer skips the device call without
        // putting the stream out of step.
        if (VBO* vbo = RealVBOOf(r.handle))
            device.EndStaticBatching(*vbo, MatrixOf(r.matrix), (TransformType)r.transformType);
        break;
    }
    case kGfxCmd_BeginDynamicBatching:
    {
        const auto r = Read<GfxWorkerBeginDynamicBatchRecord>(stream);
        device.BeginDynamicBatching(ChannelsOf(r.channels), r.channelMask, (uint32_t)r.maxVertices,
                                    (uint32_t)r.maxIndices, (GfxPrimitiveType)r.topology);
        break;
    }
    case kGfxCmd_DynamicBatchMesh:
    {
        // Read in place: the record is large and used once.
        const auto* r = static_cast<const GfxWorkerDynamicBatchMeshRecord*>(
            stream.GetReadDataPointer(sizeof(GfxWorkerDynamicBatchMeshRecord), 8));
        // Null when the stream could not supply the record; there is then nothing to batch.
        if (r != nullptr)
            device.DynamicBatchMesh(MatrixOf(r->matrix), r->vertices, r->firstVertex, r->vertexCount, r->indices,
                                    r->firstIndexByte, r->indexCount, nullptr);
        break;
    }
    case kGfxCmd_DynamicBatchSprite:
    {
        const auto r = Read<GfxWorkerDynamicBatchSpriteRecord>(stream);
        // The device takes this matrix by address, so it needs a named copy that lives through the
        // call.
        const Matrix4x4f matrix = MatrixOf(r.matrix);
        device.DynamicBatchSprite(&matrix, r.vertices, r.vertexCount, r.indices, r.indexCount, r.color);
        break;
    }
    case kGfxCmd_EndDynamicBatching:
        device.EndDynamicBatching((TransformType)Read<int32_t>(stream));
        break;
    default:
        break;
    }
}

// Hands the device from the calling thread to a new one. It must not be called while an earlier
// thread is still joinable: assigning over such a std::thread ends the process. The lambda keeps a
// plain pointer to this worker, which is why the destructor joins first.
void GfxDeviceWorker::StartThread()
{
    // Given up before the new thread exists, because RunThread takes the context over as one of
    // its first steps.
    m_Device.ReleaseContextFromThisThread();
    m_Thread = std::thread([this] { RunThread(); });
}

// Can be called again after the thread has ended, since a joined thread is no longer joinable; the
// destructor relies on this. It blocks until the command loop stops and does not set m_Quit
// itself, so a quit command has to be in the stream beforehand.
void GfxDeviceWorker::JoinThread()
{
    if (m_Thread.joinable())
        m_Thread.join();
}

void GfxDeviceWorker::RunThread()
{
    // Linux keeps 15 characters of a thread's name.
    char shortName[16] = {};
    // At most 15 characters are copied into a zeroed array of 16, so the terminator is there in
    // any case. A name of 20 characters keeps its first 15; passed whole, pthread_setname_np would
    // refuse it and the thread would keep its old name.
    std::memcpy(shortName, kThreadName, std::min(std::strlen(kThreadName), sizeof(shortName) - 1));
    pthread_setname_np(pthread_self(), shortName);
    // Comes before the loop because the commands call the device from this thread and need its
    // context here.
    m_Device.AcquireContextOnThisThread();
    SetRealGfxDeviceThreadOwnership();
    m_Device.SetIsThreaded(true);
    // CurrentStream is asked anew for each command, because a command may have pushed or popped a
    // display list and so changed where the next one comes from. After a quit command RunCommand
    // still returns true, and it is m_Quit that ends the loop.
    while (!m_Quit.load() && RunCommand(CurrentStream()))
    {
    }
    // Lets the thread that joins this one take the context afterwards.
    m_Device.ReleaseContextFromThisThread();
}

// Plays the commands lying in the first size bytes of the queue on the calling thread. It does not
// move the context, which must already be current there. It also ends early on a quit command or
// when RunCommand gives up.
void GfxDeviceWorker::RunQueuedCommands(uint32_t size)
{
    // Progress is the distance of the reader's cursor from the start of the buffer, so size counts
    // from the buffer's start and not from where the reader stood when this was called.
    auto consumed = [this]
    { return (uint32_t)(m_Queue.GetReaderPositions().cursor - (uintptr_t)m_Queue.GetBufferStart()); };
    // The depth test keeps a list playing after the queue itself is used up. Say size is 64 and
    // the last command, ending at byte 64, calls a display list: consumed() is already 64, but the
    // depth is 1, so the loop goes on until the list's end command brings it back to 0. Without
    // the test that list would not be played.
    while (!m_Quit.load() && (m_CallDepth > 0 || consumed() < size) && RunCommand(CurrentStream()))
    {
    }
}

// Gives the counters as of the last kGfxCmd_SynchronizeFrameStats, not the running ones. The
// return value is built while the lock is held, so a caller on another thread does not see a
// half-written copy.
GfxDeviceStats GfxDeviceWorker::GetStatsCopy() const
{
    std::lock_guard<std::mutex> lock(m_StatsLock);
    return m_StatsCopy;
}

// Makes a list the source of the next commands. It takes over one reference from the caller
// whatever happens: on success PopDisplayList releases it, and on refusal it is released here. A
// caller must therefore not release it again when this returns false.
bool GfxDeviceWorker::PushDisplayList(const ThreadedDisplayList* list)
{
    // m_Playing and m_Nested are indexed by the depth before it is raised, so the last usable
    // index is kMaxCallDepth - 1. The limit also stops a list that calls itself from recursing for
    // ever.
    if (m_CallDepth >= kMaxCallDepth)
    {
        ErrorString(FormatString("Display lists nested deeper than %d are not played", kMaxCallDepth));
        list->Release();
        return false;
    }
    m_Playing[m_CallDepth] = list;
    // The nested stream reads the list's bytes through the pointer given here, which is why the
    // list has to stay referenced for as long as it is being played.
    m_Nested[m_CallDepth].CreateReadOnly(list->GetData(), list->GetSize());
    ++m_CallDepth;
    return true;
}

// Leaves the innermost list and gives back the reference PushDisplayList took over. An end command
// met outside a list finds depth 0 and changes nothing.
void GfxDeviceWorker::PopDisplayList()
{
    if (m_CallDepth == 0)
        return;
    // Lowered first, because the innermost list sits at index depth - 1: with two lists open the
    // depth is 2 and the one to leave is at index 1.
    --m_CallDepth;
    const ThreadedDisplayList* list = m_Playing[m_CallDepth];
    m_Playing[m_CallDepth] = nullptr;
    // Last, since this may destroy the list together with its bytes; the slot no longer points at
    // it by then.
    list->Release();
}

// Plays a list to its end before returning, unlike the display list command, which pushes it and
// lets the outer loop play it. The reference added here is the one PushDisplayList consumes, so
// the caller's own is untouched.
void GfxDeviceWorker::CallDisplayList(const ThreadedDisplayList& list)
{
    list.AddRef();
    // Taken before the push, as it is the level to which playing must return.
    const int depth = m_CallDepth;
    if (!PushDisplayList(&list))
        return;
    // Lists called from within this one raise the depth further and lower it again at their ends.
    // Starting at depth 0, the push makes 1, an inner call 2, its end 1, and this list's own end
    // 0, where the loop stops. It also stops when RunCommand returns false.
    while (m_CallDepth > depth && RunCommand(CurrentStream()))
    {
    }
}

// Runs one command from the stream. Each case must take exactly the values the client wrote, in
// that order, even when it has no use for them: payloads have no common length field, so one value
// too few or too many makes the next id come from the wrong place. Returns false when the worker
// has stopped on an unknown id, and true otherwise, including for quit.
bool GfxDeviceWorker::RunCommand(ThreadedStreamBuffer& stream)
{
    // Once set, nothing more is read: the position of the next command is not known after an
    // unknown id.
    if (m_StoppedOnError.load())
        return false;
    const int32_t id = stream.ReadCommand();
    // Logged before the command is run, so an id that turns out to be unknown is in the log too.
    // The acquire load goes with a pointer that another thread may set while commands are running.
    if (std::vector<int32_t>* log = m_CommandLog.load(std::memory_order_acquire))
        log->push_back(id);
    GfxDevice& device = m_Device;
    bool handled = true;
    switch (id)
    {
    case kGfxCmd_BeginSkinning:
        BeginSkinJobs(Read<int32_t>(stream));
        break;
    case kGfxCmd_SkinMesh:
        AddSkinJob(stream);
        break;
    case kGfxCmd_EndSkinning:
        EndSkinJobs();
        break;
    case kGfxCmd_BeginStaticBatching:
    case kGfxCmd_StaticBatchMesh:
    case kGfxCmd_EndStaticBatching:
    case kGfxCmd_BeginDynamicBatching:
    case kGfxCmd_DynamicBatchMesh:
    case kGfxCmd_DynamicBatchSprite:
    case kGfxCmd_EndDynamicBatching:
        RunBatchingCommand(id, stream);
        break;
    case kGfxCmd_SetUniformBufferBinding:
    {
        // Read into a local first because C++ does not fix the order in which call arguments are
        // evaluated. With two Read calls in one argument list the values could come out swapped.
        // The same reason stands behind the other single locals in this switch.
        const int32_t first = Read<int32_t>(stream);
        device.SetUniformBufferBinding(first, Read<int32_t>(stream));
        break;
    }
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
        // The client made the record and keeps using its address as the state. Filling in the real
        // object here is enough for later commands, since those that set the state come after this
        // one in the stream.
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
        // The record pointer and this value follow each other in the payload, so both are read
        // into locals before the call.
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
    case kGfxCmd_SetDeviceSetting:
        device.SetDeviceOption(Read<int32_t>(stream));
        break;
    case kGfxCmd_SetNormalizationBackface:
    {
        const GfxWorkerNormalizationRecord record = Read<GfxWorkerNormalizationRecord>(stream);
        // The low byte alone carries the flag: 0x101 counts as true and 0x100 as false, so the
        // upper bytes of the word may hold anything.
        device.SetNormalizationBackface(record.mode, (record.backface & 0xff) != 0);
        break;
    }
    case kGfxCmd_SetFixedFunctionLighting:
    {
        const GfxWorkerLightingRecord record = Read<GfxWorkerLightingRecord>(stream);
        device.SetFixedFunctionLighting(record.on != 0, record.separateSpecular != 0, record.colorMaterial);
        break;
    }
    case kGfxCmd_SetMaterial:
    {
        const GfxWorkerMaterialRecord material = Read<GfxWorkerMaterialRecord>(stream);
        device.SetMaterial(material.ambient, material.diffuse, material.specular, material.emissive,
                           material.shininess);
        break;
    }
    case kGfxCmd_SetLight:
    {
        const int32_t index = Read<int32_t>(stream);
        GfxVertexLight light;
        // The stream moves on by kGfxLightRecordSize while the copy takes sizeof(light) bytes. The
        // struct must not grow beyond the record size, or the copy would run into what follows it.
        if (const void* source = stream.GetReadDataPointer(kGfxLightRecordSize, 4))
            std::memcpy(&light, source, sizeof(light));
        device.SetLight(index, light);
        break;
    }
    case kGfxCmd_EnableFog:
        device.EnableFog(Read<GfxFogParams>(stream));
        break;
    case kGfxCmd_AddBatchingStats:
    {
        const GfxWorkerBatchingStats stats = Read<GfxWorkerBatchingStats>(stream);
        device.AddBatchingStats(stats.triangles, stats.vertices, stats.drawCalls);
        break;
    }
    case kGfxCmd_SetTextureName:
    {
        const GfxWorkerTextureNameHeader header = Read<GfxWorkerTextureNameHeader>(stream);
        // The count includes the terminator: the name "sky" travels as 4 bytes and the test below
        // looks at name[3]. With a count of zero or less nothing is read and no name is set.
        const char* name = header.byteCount > 0
                               ? static_cast<const char*>(stream.GetReadDataPointer((uint32_t)header.byteCount, 1))
                               : nullptr;
        // The terminating zero travels with the name; a stream without it is not trusted.
        if (name != nullptr && name[header.byteCount - 1] == '\0')
            device.SetTextureName(header.texture, name);
        break;
    }
    case kGfxCmd_DeleteTexture:
        device.DeleteTexture(stream.ReadValueType<TextureID>(8));
        break;
    case kGfxCmd_UploadTexture2D:
    {
        const GfxWorkerUpload2DHeader header = Read<GfxWorkerUpload2DHeader>(stream);
        // A negative size becomes 0 before the cast; cast directly, -1 would ask the stream for
        // 4294967295 bytes.
        const uint32_t size = header.dataSize > 0 ? (uint32_t)header.dataSize : 0;
        // m_Scratch is lent to this and the other bulk reads, so the returned pointer must be used
        // up before the next of them.
        const uint8_t* data = static_cast<const uint8_t*>(stream.ReadStreamingData(size, m_Scratch));
        // The header has been read either way; without pixel data the upload is left out and the
        // stream goes on.
        if (data != nullptr)
            device.UploadTexture2D(header.texture, (TextureDimension)header.dimension, data, header.dataSize,
                                   header.width, header.height, (TextureFormat)header.format,
                                   (int)header.mipCountAndFlags[0], header.mipCountAndFlags[1],
                                   (int)header.skipAndUsage[0], (int)header.skipAndUsage[1], header.colorSpace);
        break;
    }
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
        // Stored after the device has presented, with release order, so a thread that reads this
        // count with acquire order knows that the frame with that number has been handed over.
        m_LastPresentedFrame.store(header.presentCount, std::memory_order_release);
        break;
    }
    case kGfxCmd_FinishRendering:
        device.FinishRendering();
        // Posted after the device call returns, so the waiting client goes on when rendering has
        // finished and not merely when the command was reached.
        SignalBlockingDone();
        break;
    case kGfxCmd_InsertCPUFence:
        // The fence needs no payload: its place in the stream is what matters. Counting it here
        // tells that the commands written before it have been run by this thread.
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
        // Starting mark for the subtraction in kGfxCmd_EndFrameStats.
        m_ReaderWaitAtBegin = stream.GetReaderWaitTime();
        break;
    case kGfxCmd_EndFrameStats:
        // Must come first, because the subtraction below corrects the frame time the device has
        // just worked out. If the reader had waited 2.0 in total at the beginning and 2.5 now, 0.5
        // is taken off.
        device.EndFrameStats();
        // Only the worker's busy time counts, not its waits for commands.
        device.GetRunningStats().frameTime -= (float)(stream.GetReaderWaitTime() - m_ReaderWaitAtBegin);
        break;
    case kGfxCmd_SaveFrameStats:
        device.GetFrameStats();
        break;
    case kGfxCmd_RestoreFrameStats:
        device.RestoreFrameStats();
        break;
    case kGfxCmd_SynchronizeFrameStats:
    {
        // Done outside the lock, which protects just m_StatsCopy and is wanted for as short a time
        // as possible by GetStatsCopy.
        device.SynchronizeStats();
        std::lock_guard<std::mutex> lock(m_StatsLock);
        m_StatsCopy.CopyFrameCounters(device.GetRunningStats());
        break;
    }
    case kGfxCmd_SetRenderFlagA:
        device.SetAuxFlag(Read<int32_t>(stream) != 0);
        break;
    case kGfxCmd_SetBuiltinVectorW:
        device.SetInstanceScale(Read<float>(stream));
        break;
    case kGfxCmd_SetTexture:
    {
        const GfxWorkerSetTextureRecord r = Read<GfxWorkerSetTextureRecord>(stream);
        device.SetTexture((ShaderType)r.stage, r.unit, r.samplerUnit, r.texture, (TextureDimension)r.dimension, r.bias);
        break;
    }
    case kGfxCmd_SetTextureParams:
    {
        const GfxWorkerTextureParamsRecord r = Read<GfxWorkerTextureParamsRecord>(stream);
        device.SetTextureParams(r.texture, (TextureDimension)r.dimension, (TextureFilterMode)r.filter,
                                (TextureWrapMode)r.wrap, r.anisoLevel, r.hasMipMap != 0);
        break;
    }
    case kGfxCmd_SetTextureTransform:
    {
        const GfxWorkerTextureTransformRecord r = Read<GfxWorkerTextureTransformRecord>(stream);
        // The identity word holds two things: its low byte is the identity flag, and the kNoMatrix
        // bit says that the client gave no matrix. The record has room for a matrix in both cases,
        // so the bit is what makes the device receive null instead of unset values.
        const bool hasMatrix = (r.identity & GfxWorkerTextureTransformRecord::kNoMatrix) == 0;
        device.SetTextureTransform(r.unit, (TextureDimension)r.dimension, (TexGenMode)r.texGen,
                                   (r.identity & 0xff) != 0, hasMatrix ? r.matrix : nullptr);
        break;
    }
    case kGfxCmd_CreateGpuProgram:
    {
        // Source, parameters and result are the client's own objects, reached by pointer. That
        // holds because the client stays blocked until the signal below, so the pointers must not
        // be used after it.
        const GfxWorkerCreateProgramRecord r = Read<GfxWorkerCreateProgramRecord>(stream);
        // The client waits whatever happens: the post comes without a record too.
        if (r.source != nullptr && r.output != nullptr && r.result != nullptr)
        {
            const std::string source = *r.source;
            *r.result = device.CreateGpuProgram(source, *r.output);
        }
        // Keeps the writes to the result and the output ahead of the signal, so the client finds
        // them complete when it wakes.
        std::atomic_thread_fence(std::memory_order_release);
        SignalBlockingDone();
        break;
    }
    case kGfxCmd_DestroySubProgram:
        device.DestroySubProgram(reinterpret_cast<ShaderPassPrograms*>(stream.ReadValueType<uintptr_t>(8)));
        break;
    case kGfxCmd_CreateRenderColorSurface:
    {
        auto* record = ReadWorkerRecord<ClientRenderSurface>(stream);
        const GfxWorkerColorSurfaceRecord r = Read<GfxWorkerColorSurfaceRecord>(stream);
        // Created here because the device belongs to this thread; the client has meanwhile been
        // using the record's address as its surface handle.
        RenderSurfaceHandle real = device.CreateRenderColorSurface(
            r.texture, r.width, r.height, r.samples, r.depth, (TextureDimension)r.dimension,
            (RenderTextureFormat)r.format, (uint32_t)r.createFlags);
        if (record != nullptr)
            record->real = real;
        break;
    }
    case kGfxCmd_CreateRenderDepthSurface:
    {
        auto* record = ReadWorkerRecord<ClientRenderSurface>(stream);
        const GfxWorkerDepthSurfaceRecord r = Read<GfxWorkerDepthSurfaceRecord>(stream);
        RenderSurfaceHandle real =
            device.CreateRenderDepthSurface(r.texture, r.width, r.height, r.samples, (TextureDimension)r.dimension,
                                            (DepthBufferFormat)r.format, (uint32_t)r.createFlags);
        if (record != nullptr)
            record->real = real;
        break;
    }
    case kGfxCmd_DestroyRenderSurface:
        // The record is deleted here and not by the client, since commands written earlier may
        // still name it until this point of the stream is reached. No later command may use it.
        // Its real surface is null if creation gave nothing, and the record alone goes then.
        if (auto* record = ReadWorkerRecord<ClientRenderSurface>(stream))
        {
            RenderSurfaceHandle real = record->real;
            if (real != nullptr)
                device.DestroyRenderSurface(real);
            delete record;
        }
        break;
    case kGfxCmd_DiscardContents:
        // Drops the contents but keeps both the surface and its record, which later commands may
        // use again.
        if (auto* record = ReadWorkerRecord<ClientRenderSurface>(stream))
        {
            RenderSurfaceHandle real = record->real;
            if (real != nullptr)
                device.DiscardContents(real);
        }
        break;
    // Both ids share one record; the second has one more word after it.
    case kGfxCmd_SetRenderTargets:
    case kGfxCmd_SetRenderTarget:
    {
        const GfxWorkerRenderTargetsRecord r = Read<GfxWorkerRenderTargetsRecord>(stream);
        RenderSurfaceHandle colors[4] = {};
        // The four slots are filled whatever the count, so a slot without a surface holds the back
        // buffer and not null.
        for (int slot = 0; slot < 4; ++slot)
            colors[slot] = RealColorOf(device, r.colors[slot]);
        // Held between 0 and 4, the size of the array above: a count of 7 becomes 4 and -1 becomes
        // 0.
        const int count = r.count < 0 ? 0 : (r.count > 4 ? 4 : r.count);
        RenderSurfaceHandle depth = RealDepthOf(device, r.depth);
        if (id == kGfxCmd_SetRenderTargets)
        {
            device.SetRenderTargets(count, colors, depth, r.mipLevel, r.cubeFace);
            break;
        }
        // The client's own SetRenderTarget is the base one (it sends 10061);
        // a stream from elsewhere may carry this form, with an extra word the
        // devices here do not take.
        Read<int32_t>(stream);
        device.SetRenderTarget(count, colors, depth, r.mipLevel, r.cubeFace);
        break;
    }
    case kGfxCmd_ResolveColorSurface:
    {
        auto* source = ReadWorkerRecord<ClientRenderSurface>(stream);
        auto* destination = ReadWorkerRecord<ClientRenderSurface>(stream);
        // Needs both records, whereas the depth resolve below passes a missing one on to the
        // device as null.
        if (source != nullptr && destination != nullptr)
            device.ResolveColorSurface(source->real, destination->real);
        break;
    }
    case kGfxCmd_ResolveDepthIntoTexture:
    {
        auto* color = ReadWorkerRecord<ClientRenderSurface>(stream);
        auto* depth = ReadWorkerRecord<ClientRenderSurface>(stream);
        device.ResolveDepthIntoTexture(SurfaceOf(color), SurfaceOf(depth));
        break;
    }
    case kGfxCmd_SetRenderSurfaceFlags:
    {
        const GfxWorkerSurfaceFlagsRecord r = Read<GfxWorkerSurfaceFlagsRecord>(stream);
        device.SetSurfaceOption(SurfaceOf(static_cast<ClientRenderSurface*>(r.surface)), r.option, r.value);
        break;
    }
    case kGfxCmd_GrabIntoRenderTexture:
    {
        const GfxWorkerGrabRecord r = Read<GfxWorkerGrabRecord>(stream);
        // No fallback to the back buffer is made here: a null record reaches the device as null.
        device.GrabIntoRenderTexture(SurfaceOf(static_cast<ClientRenderSurface*>(r.color)),
                                     SurfaceOf(static_cast<ClientRenderSurface*>(r.depth)), r.x, r.y, r.width,
                                     r.height);
        break;
    }
    case kGfxCmd_UploadTextureSubData2D:
    {
        const GfxWorkerSubUploadHeader h = Read<GfxWorkerSubUploadHeader>(stream);
        const uint32_t size = h.dataSize > 0 ? (uint32_t)h.dataSize : 0;
        if (const auto* data = static_cast<const uint8_t*>(stream.ReadStreamingData(size, m_Scratch)))
            device.UploadTextureSubData2D(h.texture, data, h.dataSize, h.mipLevel, h.x, h.y, h.width, h.height,
                                          (TextureFormat)h.format, h.colorSpace);
        break;
    }
    case kGfxCmd_UploadTextureCube:
    {
        const GfxWorkerVolumeUploadHeader h = Read<GfxWorkerVolumeUploadHeader>(stream);
        const uint32_t size = h.dataSize > 0 ? (uint32_t)h.dataSize : 0;
        // The cube and 3D uploads share one header but read its values differently. Here values[2]
        // is the format and flags come before last; in the 3D case values[2] is one of the sizes,
        // values[3] is the format, and last comes before flags.
        if (const auto* data = static_cast<const uint8_t*>(stream.ReadStreamingData(size, m_Scratch)))
            device.UploadTextureCube(h.texture, data, h.dataSize, h.values[0], h.values[1], (TextureFormat)h.values[2],
                                     h.values[3], h.flags, h.last);
        break;
    }
    case kGfxCmd_UploadTexture3D:
    {
        const GfxWorkerVolumeUploadHeader h = Read<GfxWorkerVolumeUploadHeader>(stream);
        const uint32_t size = h.dataSize > 0 ? (uint32_t)h.dataSize : 0;
        if (const auto* data = static_cast<const uint8_t*>(stream.ReadStreamingData(size, m_Scratch)))
            device.UploadTexture3D(h.texture, data, h.dataSize, h.values[0], h.values[1], h.values[2],
                                   (TextureFormat)h.values[3], h.last, h.flags);
        break;
    }
    case kGfxCmd_CaptureScreenshot:
    {
        const GfxWorkerScreenshotRecord r = Read<GfxWorkerScreenshotRecord>(stream);
        // The pixels and the result go straight into the client's memory while it waits. Without a
        // place for them the capture is skipped, but the signal below still comes, or the client
        // would stay blocked.
        if (r.result != nullptr && r.destination != nullptr)
            *r.result = device.CaptureScreenshot(r.x, r.y, r.width, r.height, r.destination);
        SignalBlockingDone();
        break;
    }
    case kGfxCmd_ReadbackImage:
    {
        const GfxWorkerReadbackRecord r = Read<GfxWorkerReadbackRecord>(stream);
        if (r.result != nullptr && r.image != nullptr)
            *r.result = device.ReadbackImage(*r.image, r.x, r.y, r.width, r.height, r.destX, r.destY);
        SignalBlockingDone();
        break;
    }
    case kGfxCmd_ReleaseContextFromThisThread:
        // The client gives the context back: the worker takes it again.
        m_Device.AcquireContextOnThisThread();
        // Done before the signal, so that the client does not go on while the context is still
        // changing hands.
        SetRealGfxDeviceThreadOwnership();
        SignalBlockingDone();
        break;
    case kGfxCmd_AcquireContextOnThisThread:
        // The ids are named from the client's side: when it wants the context, the worker must let
        // go first. The signal follows the release, because the client can take the context only
        // after that.
        m_Device.ReleaseContextFromThisThread();
        SignalBlockingDone();
        break;
    case kGfxCmd_QueryTexturePair:
    {
        const GfxWorkerTexturePairRecord r = Read<GfxWorkerTexturePairRecord>(stream);
        const int32_t* v = r.values;
        if (r.result != nullptr)
            device.QueryTexturePair(reinterpret_cast<const void*>((uintptr_t)r.data), v[0], v[1], v[2], v[3], v[4],
                                    r.result[0], r.result[1]);
        SignalBlockingDone();
        break;
    }
    case kGfxCmd_UploadTextureBlock:
    {
        const GfxWorkerTextureBlockHeader h = Read<GfxWorkerTextureBlockHeader>(stream);
        const uint8_t* data = nullptr;
        // Two kinds of missing data are kept apart. With hasData at 0 no bytes follow and the
        // device is called with null on purpose; with hasData set but nothing delivered by the
        // stream, the call is left out.
        if (h.hasData != 0)
        {
            data = static_cast<const uint8_t*>(stream.ReadStreamingData((uint32_t)h.dataSize, m_Scratch));
            if (data == nullptr)
                break;
        }
        device.UploadTextureBlock(h.target, h.values[0], h.values[1], h.values[2], data, h.dataSize, h.last);
        break;
    }
    case kGfxCmd_SyncDeviceCall:
        device.SyncDeviceCall(Read<uint64_t>(stream));
        SignalBlockingDone();
        break;
    case kGfxCmd_ExtWriteObjectData:
    {
        auto* record = ReadWorkerRecord<ClientExtObject>(stream);
        const uint64_t size = Read<uint64_t>(stream);
        if (const void* data = stream.ReadLargeBlob((uint32_t)size, m_Scratch))
            device.ExtWriteObjectData(RealOf(record), data, size);
        break;
    }
    case kGfxCmd_ExtReadObjectData:
    {
        // Written as first, third, second.
        auto* record = ReadWorkerRecord<ClientExtObject>(stream);
        const uint64_t size = Read<uint64_t>(stream);
        void* destination = ReadWorkerRecord<void>(stream);
        // The device writes into the client's memory, so the signal comes after the call and the
        // client must keep the destination alive until then.
        device.ExtReadObjectData(RealOf(record), destination, size);
        SignalBlockingDone();
        break;
    }
    case kGfxCmd_ExtCopyObjectValue:
    {
        void* destination = ReadWorkerRecord<void>(stream);
        void* source = ReadWorkerRecord<void>(stream);
        device.ExtCopyObjectValue(destination, source, Read<int32_t>(stream));
        break;
    }
    case kGfxCmd_ExtSetTextureTarget:
    {
        const int32_t slot = Read<int32_t>(stream);
        device.ExtSetTextureTarget(slot, (TextureID)Read<uint64_t>(stream));
        break;
    }
    case kGfxCmd_ExtSetObjectTarget:
    {
        const int32_t slot = Read<int32_t>(stream);
        device.ExtSetObjectTarget(slot, ReadWorkerRecord<void>(stream));
        break;
    }
    case kGfxCmd_ExtClearTargets:
        device.ExtClearTargets();
        break;
    case kGfxCmd_ExtCreateCodeObject:
    {
        // The client is not signalled, so it goes on with the box while the real object may not
        // exist yet. Commands after this one in the stream can rely on it if the device produced
        // one.
        auto* box = ReadWorkerRecord<ClientExtCodeBox>(stream);
        const uint64_t size = Read<uint64_t>(stream);
        const void* data = stream.ReadLargeBlob((uint32_t)size, m_Scratch);
        if (data != nullptr && box != nullptr)
            box->real = device.ExtCreateCodeObject(data, size);
        break;
    }
    case kGfxCmd_ExtDestroyCodeObject:
        if (auto* box = ReadWorkerRecord<ClientExtCodeBox>(stream))
        {
            device.ExtDestroyCodeObject(box->real);
            delete box;
        }
        break;
    // Create and destroy have the same payload, a count followed by that many record pointers, and
    // part ways once it has been read. A negative count is taken as 0.
    case kGfxCmd_ExtCreateObjects:
    case kGfxCmd_ExtDestroyObjects:
    {
        // The arrays take the count the client sent, not a fixed size.
        const int32_t count = std::max(Read<int32_t>(stream), 0);
        std::vector<ClientExtObject*> records((size_t)count);
        for (ClientExtObject*& record : records)
            record = ReadWorkerRecord<ClientExtObject>(stream);
        std::vector<void*> objects((size_t)count, nullptr);
        if (id == kGfxCmd_ExtCreateObjects)
        {
            std::vector<int> sizes((size_t)count, 0);
            // A null record keeps its place in the arrays with size 0, so that index i means the
            // same object in records, sizes and objects.
            for (size_t i = 0; i < records.size(); ++i)
                sizes[i] = records[i] != nullptr ? records[i]->size : 0;
            device.ExtCreateObjects(count, sizes.data(), objects.data());
            // The objects array started out as nulls, so a record whose object the device did not
            // make ends up with a null real object.
            for (size_t i = 0; i < records.size(); ++i)
                if (records[i] != nullptr)
                    records[i]->real = objects[i];
            break;
        }
        for (size_t i = 0; i < records.size(); ++i)
        {
            // The real object is taken out before its record is deleted. The device then gets the
            // whole array in one call, after the records are gone.
            objects[i] = RealOf(records[i]);
            delete records[i];
        }
        device.ExtDestroyObjects(count, objects.data());
        break;
    }
    case kGfxCmd_ExtSetObjectTriple:
    {
        // Three reads into three locals fix their order; written inside the call they could be
        // evaluated in another.
        void* a = ReadWorkerRecord<void>(stream);
        void* b = ReadWorkerRecord<void>(stream);
        void* c = ReadWorkerRecord<void>(stream);
        device.ExtSetObjectTriple(a, b, c, Read<int32_t>(stream));
        break;
    }
    case kGfxCmd_ExtReleaseObject:
        device.ExtReleaseObject(ReadWorkerRecord<void>(stream));
        break;
    case kGfxCmd_ExtUpdateObjects:
    {
        const int32_t count = std::max(Read<int32_t>(stream), 0);
        const int32_t mode = Read<int32_t>(stream);
        std::vector<GfxExtObjectUpdate> updates((size_t)count);
        // Each entry is one record pointer followed by its values, with the client's record
        // replaced by the real object on the way. The data bytes for the whole batch come after
        // the last entry.
        for (GfxExtObjectUpdate& update : updates)
        {
            update.object = RealOf(ReadWorkerRecord<ClientExtObject>(stream));
            for (int32_t& value : update.values)
                value = Read<int32_t>(stream);
        }
        const uint64_t size = Read<uint64_t>(stream);
        // A size of 0 is still read as a blob to keep step with the client, but the device is then
        // given null for the data.
        if (const void* data = stream.ReadLargeBlob((uint32_t)size, m_Scratch))
            device.ExtUpdateObjects(count, mode, updates.data(), size != 0 ? data : nullptr, size);
        break;
    }
    case kGfxCmd_ExtBindResources:
    {
        // Four arrays follow each other, each led by its own count, so a count can be read only
        // once the array before it has been used up. With 2 objects and 0 values the order is 2,
        // two object and slot pairs, 0, then the count of targets. Negative counts become 0.
        std::vector<GfxExtSlot> objects((size_t)std::max(Read<int32_t>(stream), 0));
        for (GfxExtSlot& slot : objects)
        {
            slot.object = ReadWorkerRecord<void>(stream);
            slot.slot = Read<int32_t>(stream);
        }
        std::vector<int32_t> values((size_t)std::max(Read<int32_t>(stream), 0));
        for (int32_t& value : values)
            value = Read<int32_t>(stream);
        std::vector<GfxExtSlot> targets((size_t)std::max(Read<int32_t>(stream), 0));
        for (GfxExtSlot& slot : targets)
        {
            slot.object = ReadWorkerRecord<void>(stream);
            slot.slot = Read<int32_t>(stream);
        }
        std::vector<GfxExtRange> ranges((size_t)std::max(Read<int32_t>(stream), 0));
        for (GfxExtRange& range : ranges)
        {
            range.object = ReadWorkerRecord<void>(stream);
            range.offset = Read<uint64_t>(stream);
            range.slot = Read<int32_t>(stream);
        }
        // Empty arrays are passed as null with a count of 0. The pointers lead into the local
        // vectors above and are good for the length of the call.
        GfxExtResourceBindings bindings;
        bindings.objectCount = (int)objects.size();
        bindings.objects = objects.empty() ? nullptr : objects.data();
        bindings.valueCount = (int)values.size();
        bindings.values = values.empty() ? nullptr : values.data();
        bindings.targetCount = (int)targets.size();
        bindings.targets = targets.empty() ? nullptr : targets.data();
        bindings.rangeCount = (int)ranges.size();
        bindings.ranges = ranges.empty() ? nullptr : ranges.data();
        device.ExtBindResources(bindings);
        break;
    }
    case kGfxCmd_ExtRunCodeObject:
    {
        auto* box = ReadWorkerRecord<ClientExtCodeBox>(stream);
        const int32_t x = Read<int32_t>(stream);
        const int32_t y = Read<int32_t>(stream);
        const int32_t z = Read<int32_t>(stream);
        device.ExtRunCodeObject(RealOf(box), x, y, z);
        break;
    }
    case kGfxCmd_ExtDraw:
    {
        const int32_t a = Read<int32_t>(stream);
        const int32_t b = Read<int32_t>(stream);
        device.ExtDraw(a, b, Read<int32_t>(stream));
        break;
    }
    case kGfxCmd_ExtDrawIndirect:
    {
        const int32_t a = Read<int32_t>(stream);
        void* buffer = ReadWorkerRecord<void>(stream);
        device.ExtDrawIndirect(a, buffer, Read<int32_t>(stream));
        break;
    }
    case kGfxCmd_ExtSetValue:
        device.ExtSetValue(Read<int32_t>(stream));
        break;
    case kGfxCmd_ExtSetValueAndNotify:
        device.ExtSetValueAndNotify(Read<int32_t>(stream));
        break;
    case kGfxCmd_IssueRenderEvent:
        device.IssuePluginEvent(Read<int32_t>(stream));
        break;
    case kGfxCmd_VBO_Create:
        // Later commands reach the buffer through this box, so they can be written by the client
        // before the real buffer exists.
        if (auto* box = ReadWorkerRecord<ThreadedVBOHandle>(stream))
            box->real = device.CreateVBO();
        break;
    case kGfxCmd_VBO_Destroy:
        if (auto* box = ReadWorkerRecord<ThreadedVBOHandle>(stream))
        {
            // A box whose creation gave nothing has no buffer to delete, but the box itself is
            // still freed. As with surfaces, no later command may name it.
            if (box->real != nullptr)
                device.DeleteVBO(box->real);
            delete box;
        }
        break;
    case kGfxCmd_VBO_UpdateVertexData:
    {
        auto* box = ReadWorkerRecord<ThreadedVBOHandle>(stream);
        VertexDataView data = stream.ReadValueType<VertexDataView>(8);
        // The view is copied with the client's own data pointer in it, and that pointer serves
        // here as a flag: non-null means a size and the bytes follow in the stream. It is then
        // replaced by the address of those bytes, so the client's memory is not read.
        if (data.data != nullptr)
        {
            const uint32_t size = Read<uint32_t>(stream);
            data.data = static_cast<const uint8_t*>(stream.ReadStreamingData(size, m_Scratch));
            if (data.data == nullptr)
                break;
        }
        if (VBO* vbo = RealVBOOf(box))
            vbo->UpdateVertexData(data);
        break;
    }
    case kGfxCmd_VBO_UpdateIndexData:
    {
        auto* box = ReadWorkerRecord<ThreadedVBOHandle>(stream);
        const uint32_t count = Read<uint32_t>(stream);
        // A second word follows the count; it is not used but has to be taken so that the indices
        // are found.
        Read<uint32_t>(stream);
        // Indices are 16 bits wide, so 6 of them take 12 bytes.
        const void* indices = stream.ReadStreamingData(count * 2, m_Scratch);
        if (indices == nullptr)
            break;
        IndexBufferView view;
        view.indices = count != 0 ? static_cast<const uint16_t*>(indices) : nullptr;
        view.count = count;
        if (VBO* vbo = RealVBOOf(box))
            vbo->UpdateIndexData(view);
        break;
    }
    case kGfxCmd_VBO_DrawVBO:
    {
        // The same record serves both draw commands with its values in different places: here
        // values[2] is the primitive type, while the custom indexed draw has the index count in
        // values[0] and the type in values[1].
        const GfxWorkerDrawVBORecord r = Read<GfxWorkerDrawVBORecord>(stream);
        VertexChannelBindings channels;
        std::memcpy(&channels, r.channels, sizeof(channels));
        if (VBO* vbo = RealVBOOf(r.handle))
            vbo->DrawVBO(channels, r.values[0], r.values[1], (GfxPrimitiveType)r.values[2], r.values[3], r.values[4]);
        break;
    }
    case kGfxCmd_VBO_DrawCustomIndexed:
    {
        const GfxWorkerDrawVBORecord r = Read<GfxWorkerDrawVBORecord>(stream);
        // The indices lie behind the record and are read before the buffer is looked up. If they
        // were skipped for a missing buffer, they would be taken for the next command.
        const auto* indices = static_cast<const uint16_t*>(stream.ReadLargeBlob(r.values[0] * 2, m_Scratch));
        VertexChannelBindings channels;
        std::memcpy(&channels, r.channels, sizeof(channels));
        if (indices != nullptr)
            if (VBO* vbo = RealVBOOf(r.handle))
                vbo->DrawCustomIndexed(channels, indices, r.values[0], (GfxPrimitiveType)r.values[1], r.values[2],
                                       r.values[3], r.values[4]);
        break;
    }
    case kGfxCmd_VBO_Recreate:
        if (VBO* vbo = RealVBOOf(ReadWorkerRecord<ThreadedVBOHandle>(stream)))
            vbo->Recreate();
        break;
    case kGfxCmd_VBO_SetVertexStreamMode:
    {
        const GfxWorkerStreamRecord r = Read<GfxWorkerStreamRecord>(stream);
        if (VBO* vbo = RealVBOOf(r.handle))
            vbo->SetVertexStreamMode((unsigned)r.stream, (VertexStreamMode)r.value);
        break;
    }
    case kGfxCmd_VBO_SetIndicesDynamic:
    {
        const GfxWorkerStreamRecord r = Read<GfxWorkerStreamRecord>(stream);
        // The record is shared with the stream mode command; its stream field carries the on or
        // off flag here.
        if (VBO* vbo = RealVBOOf(r.handle))
            vbo->SetIndicesDynamic(r.stream != 0);
        break;
    }
    case kGfxCmd_VBO_UseAsStreamOutput:
        // The pointer is read to stay in step and nothing is done with it.
        ReadWorkerRecord<ThreadedVBOHandle>(stream);
        break;
    // The client has filled memory of its own and sends the bytes with this command. The whole
    // cycle on the real buffer happens here: map the stream, copy the bytes in, unmap it.
    case kGfxCmd_VBO_UnmapVertexStream:
    {
        stream.ReleaseReads();
        const GfxWorkerStreamRecord r = Read<GfxWorkerStreamRecord>(stream);
        const uint32_t size = r.value > 0 ? (uint32_t)r.value : 0;
        VBO* vbo = RealVBOOf(r.handle);
        VertexStreamMapping mapping;
        if (vbo != nullptr && device.IsValidState())
        {
            if (vbo->MapVertexStream(mapping, (unsigned)r.stream) && mapping.data != nullptr)
            {
                // Reads straight into the mapped memory and so spares a copy through m_Scratch.
                // The bytes must be taken exactly once, hence the break that keeps this path away
                // from the skipping read below.
                stream.ReadLargeData(mapping.data, size, ThreadedStreamBuffer::kBlobAlignment, stream.GetChunkSize());
                vbo->UnmapVertexStream((unsigned)r.stream);
                break;
            }
            ErrorString("Failed to map vertex stream!");
        }
        // The bytes are skipped so that the next command is found.
        stream.ReadLargeBlob(size, m_Scratch);
        break;
    }
    // Repeats on the real dynamic buffer what the client did on its own: get a chunk, fill it,
    // release it. The vertex bytes come first in the stream, then the indices if there are some.
    case kGfxCmd_DynVBO_ReleaseChunk:
    {
        const GfxWorkerDynamicChunkRecord r = Read<GfxWorkerDynamicChunkRecord>(stream);
        DynamicVBO& dynamic = device.GetDynamicVBO();
        void* vertices = nullptr;
        void* indices = nullptr;
        // The index pointer is asked for only when indices were written; null tells the device
        // that the chunk has none.
        const bool granted =
            dynamic.GetChunk(r.channelMask, r.vertexCount, r.indexCount, (DynamicVBORenderMode)r.renderMode, &vertices,
                             r.indexCount != 0 ? &indices : nullptr);
        // For 4 vertices with a stride of 24 this is 96 bytes. The stride comes from the client,
        // so it has to match what the device lays out for the same channel mask.
        const uint32_t vertexBytes = r.vertexCount * r.stride;
        // A refused chunk still has its bytes in the stream, so they are read into m_Scratch and
        // dropped. The indices below are treated in the same way.
        if (granted && vertices != nullptr)
            stream.ReadLargeData(vertices, vertexBytes, ThreadedStreamBuffer::kBlobAlignment, stream.GetChunkSize());
        else
            stream.ReadLargeBlob(vertexBytes, m_Scratch);
        if (r.indexCount != 0)
        {
            if (granted && indices != nullptr)
                stream.ReadLargeData(indices, r.indexCount * 2, ThreadedStreamBuffer::kBlobAlignment,
                                     stream.GetChunkSize());
            else
                stream.ReadLargeBlob(r.indexCount * 2, m_Scratch);
        }
        // Releasing belongs to a chunk that was granted; after a refusal there is none to give
        // back.
        if (granted)
            dynamic.ReleaseChunk(r.vertexCount, r.indexCount);
        break;
    }
    case kGfxCmd_DynVBO_DrawChunk:
    {
        const VertexChannelBindings channels = Read<VertexChannelBindings>(stream);
        // Draws from the dynamic buffer as the preceding release left it, so the two commands must
        // keep their order in the stream.
        device.GetDynamicVBO().DrawChunk(channels);
        break;
    }
    case kGfxCmd_DisplayList:
    {
        auto* list = reinterpret_cast<ThreadedDisplayList*>(stream.ReadValueType<uintptr_t>(8));
        if (list == nullptr)
            break;
        // Earlier calls of the list have been played by now: its bytes are free to patch.
        list->ReadPatchValues(stream);
        stream.ReleaseReads();
        // A call from the queue brings the client's reference; a call from
        // inside a list runs at every replay, so it takes one of its own.
        if (m_CallDepth > 0)
            list->AddRef();
        // Nothing is played yet: the loops ask for the current stream again and find the list
        // there. The result needs no test, because a refused list has been released inside and the
        // calling stream simply goes on.
        PushDisplayList(list);
        break;
    }
    case kGfxCmd_DisplayListEnd:
        // The list's bytes may go with its last reference.
        stream.ReleaseReads();
        PopDisplayList();
        break;
    case kGfxCmd_CreateTextureCombiners:
    {
        auto* record = ReadWorkerRecord<ClientTextureCombiners>(stream);
        const GfxWorkerCombinersHeader header = Read<GfxWorkerCombinersHeader>(stream);
        // The stream brings just the count; the stages are read from the client's record, which
        // must therefore stay unchanged until this command has run.
        if (record != nullptr)
            record->real = device.CreateTextureCombiners(header.count, record->stages.data(), nullptr);
        break;
    }
    case kGfxCmd_DeleteTextureCombiners:
        if (auto* record = ReadWorkerRecord<ClientTextureCombiners>(stream))
        {
            if (record->real != nullptr)
                device.DeleteTextureCombiners(record->real);
            delete record;
        }
        break;
    case kGfxCmd_SetTextureCombiners:
    {
        auto* record = ReadWorkerRecord<ClientTextureCombiners>(stream);
        // The number of entries comes from the record and not from the stream, so the record must
        // still hold the count the client had when writing. A count of 3 means three
        // TextureBindingRecord entries and then three Vector4f values; a null record means that
        // neither follows.
        const uint32_t count = record != nullptr ? (uint32_t)record->count : 0;
        const void* bindings =
            count != 0 ? stream.GetReadDataPointer(count * sizeof(TextureBindingRecord), 8) : nullptr;
        const void* colors = count != 0 ? stream.GetReadDataPointer(count * sizeof(Vector4f), 4) : nullptr;
        // Combiners whose creation produced nothing read their values and set nothing.
        if (record != nullptr && record->real != nullptr)
            m_Device.SetTextureCombinersThreadable(record->real, static_cast<const TextureBindingRecord*>(bindings),
                                                   static_cast<const Vector4f*>(colors));
        break;
    }
    case kGfxCmd_SetShaderProperties:
    {
        const GfxWorkerPropertiesHeader header = Read<GfxWorkerPropertiesHeader>(stream);
        GfxPropertyBlockView view;
        view.recordCount = header.recordCount;
        view.valueCount = header.valueCount;
        // Records take 16 bytes each and values 4. A header of 3 records and 20 values is followed
        // by 48 bytes and then 80. Both arrays are used in place, so GfxPropertyRecord must keep
        // to 16 bytes.
        view.records = header.recordCount > 0 ? static_cast<const GfxPropertyRecord*>(
                                                    stream.GetReadDataPointer((uint32_t)header.recordCount * 16u, 4))
                                              : nullptr;
        view.values = header.valueCount > 0
                          ? static_cast<const float*>(stream.GetReadDataPointer((uint32_t)header.valueCount * 4u, 4))
                          : nullptr;
        device.SetShaderProperties(view);
        break;
    }
    case kGfxCmd_SetShadersMainThread:
    {
        const GfxWorkerShadersHeader header = Read<GfxWorkerShadersHeader>(stream);
        const uint8_t* buffers[kShaderTypeCount] = {};
        // The buffers follow the header in stage order, and a stage with size 0 has no bytes and
        // keeps its null pointer. The pointers lead into the stream and are good until the reads
        // are released after the switch.
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
            if (header.sizes[stage] > 0)
                buffers[stage] =
                    static_cast<const uint8_t*>(stream.GetReadDataPointer((uint32_t)header.sizes[stage], 1));
        m_Device.SetShadersThreadable(header.programs, header.params, buffers);
        break;
    }
    case kGfxCmd_PatchFogIntoProgram:
    {
        const GfxWorkerPatchFogRecord r = Read<GfxWorkerPatchFogRecord>(stream);
        // The client's programs are changed in place and its result written while it waits; the
        // fence and signal below play the same part as for kGfxCmd_CreateGpuProgram.
        if (r.programs != nullptr && r.result != nullptr)
            *r.result = m_Device.PatchFogIntoProgram(*r.programs, (FogMode)r.fogMode);
        std::atomic_thread_fence(std::memory_order_release);
        SignalBlockingDone();
        break;
    }
    case kGfxCmd_HandleInvalidState:
    {
        bool* result = reinterpret_cast<bool*>(stream.ReadValueType<uintptr_t>(8));
        // The device is asked even when there is nowhere to put the answer, since the call may do
        // work of its own.
        const bool valid = device.HandleInvalidState();
        if (result != nullptr)
            *result = valid;
        SignalBlockingDone();
        break;
    }
    case kGfxCmd_DeleteGPUSkinningInfo:
        device.DeleteGPUSkinningInfo(reinterpret_cast<GPUSkinningInfo*>(stream.ReadValueType<uintptr_t>(8)));
        break;
    case kGfxCmd_SkinOnGPU:
    {
        auto* job = reinterpret_cast<GPUSkinningInfo*>(stream.ReadValueType<uintptr_t>(8));
        const auto* box = reinterpret_cast<const ThreadedVBOHandle*>(stream.ReadValueType<uintptr_t>(8));
        // Flags in the skinning commands travel as a single byte with alignment 1, unlike the
        // 32-bit words used for most flags above. Reading a word here would shift what follows.
        const bool last = stream.ReadValueType<uint8_t>(1) != 0;
        if (job != nullptr)
        {
            // The target is looked up at this point because the real buffer is known to this
            // thread through its box; the client could not set it when it wrote the command.
            job->SetDestVBO(RealVBOOf(box));
            device.SkinOnGPU(job, last);
        }
        break;
    }
    case kGfxCmd_UpdateSkinSourceData:
    {
        auto* job = reinterpret_cast<GPUSkinningInfo*>(stream.ReadValueType<uintptr_t>(8));
        // Vertices and influences are sent as addresses, not as bytes, and no signal is posted.
        // The client must keep both alive and unchanged until this command has run.
        const void* vertices = reinterpret_cast<const void*>(stream.ReadValueType<uintptr_t>(8));
        const auto* influences = reinterpret_cast<const BoneInfluence*>(stream.ReadValueType<uintptr_t>(8));
        const bool dirty = stream.ReadValueType<uint8_t>(1) != 0;
        if (job != nullptr)
            device.UpdateSkinSourceData(job, vertices, influences, dirty);
        break;
    }
    case kGfxCmd_UpdateSkinBonePoses:
    {
        auto* job = reinterpret_cast<GPUSkinningInfo*>(stream.ReadValueType<uintptr_t>(8));
        const uint32_t count = Read<uint32_t>(stream);
        // Unlike the source data above, the poses travel in the stream itself, 64 bytes each: 10
        // bones take 640 bytes. With a count of 0 nothing follows and the device gets null.
        const auto* poses =
            count != 0 ? static_cast<const Matrix4x4f*>(stream.GetReadDataPointer(count * 64, 4)) : nullptr;
        if (job != nullptr)
            device.UpdateSkinBonePoses(job, (int)count, poses);
        break;
    }
    case kGfxCmd_QueryGraphicsCaps:
    {
        size_t size = 0;
        const uint8_t* caps = GfxDeviceClient::GetCapsReplyArea(GetGraphicsCaps(), size);
        WriteReply(stream, caps, (uint32_t)size);
        // The client waits on this before it looks at the length word: the
        // post must come whether or not it has looked yet.
        SignalBlockingDone();
        break;
    }
    case kGfxCmd_Quit:
        // Set before the signal, so that a client woken by it finds the worker already on its way
        // out. The loops test this flag before they read another command.
        m_Quit.store(true);
        SignalBlockingDone();
        break;
    // An unknown id also has an unknown payload length, so the command cannot be skipped and the
    // worker has to stop.
    default:
        handled = false;
        break;
    }
    // Pointers that the cases got from the stream end here; the writer may reuse the space from
    // now on.
    stream.ReleaseReads();
    // Kept for the message below: the command before an unknown id is often the one that read too
    // much or too little.
    const int32_t previous = m_LastCommand;
    m_LastCommand = id;
    if (handled)
        return true;
    ErrorString(FormatString("Gfx command not handled: %d (Last command: %d)", id, previous));
    // Set before the waiting client is woken, so that it can tell a stop from a finished command.
    m_StoppedOnError.store(true);
    // A client waiting on a blocking command would otherwise wait for good.
    SignalCompletion();
    return false;
}

// Answers a command inside the stream. The client has left a chunk size followed by an area made
// of a 4-byte length word and room for the data. The bytes go in first and the length last, so the
// length also says that the answer is there.
void GfxDeviceWorker::WriteReply(ThreadedStreamBuffer& stream, const void* data, uint32_t size)
{
    const int32_t chunk = stream.ReadValueType<int32_t>(4);
    // The client reserved no area, so there is nothing to write and no length word to set.
    if (chunk <= 0)
        return;
    // The area is the client's: the one place where the reader writes into the ring.
    auto* area = static_cast<uint8_t*>(const_cast<void*>(stream.GetReadDataPointer(((uint32_t)chunk + 7) & ~3u, 4)));
    if (area == nullptr)
        return;
    // An answer longer than the chunk is cut to fit: 100 bytes into a chunk of 64 store 64, and
    // the length word says so.
    const uint32_t length = std::min<uint32_t>(size, (uint32_t)chunk);
    if (length != 0)
        std::memcpy(area + 4, data, length);
    // The release order pairs with an acquire load by the client: when it sees the length, it sees
    // the bytes as well. The alignment of 4 asked for above is what lets this word be treated as
    // an atomic.
    reinterpret_cast<std::atomic<int32_t>*>(area)->store((int32_t)length, std::memory_order_release);
}
