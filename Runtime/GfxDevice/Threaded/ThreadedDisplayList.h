#pragma once

// A recorded sequence of device commands that can be replayed many times: a
// copy of the recording stream's bytes (ending with the list's end command),
// the fog parameters the list leaves behind and the shader stages it set.
// The worker's interpreter plays it, on the worker thread for a threaded
// client or on the calling thread otherwise; after each call the client takes
// over the fog and stage state the list leaves, so its own caches stay right.
//
// Values that came from global shader properties are patch points: every
// call takes their current values, written into the list's bytes (in place
// for an unthreaded client, by the worker from the stream otherwise). A
// texture from a global property is one too: each call binds the texture
// and matrix the property holds then.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgramParams.h"

class ThreadedStreamBuffer;

class GfxDeviceClient;
struct ClientStreamContext;

class ThreadedDisplayList : public ThreadSharedObject
{
public:
    // One reference, held by the caller. Takes over the references of the
    // lists the recording called.
    ThreadedDisplayList(const void* bytes, uint32_t size, ClientStreamContext& context);

    // Replays the list through the current graphics device, which must be
    // the client that recorded it.
    void Call();
    void Call(GfxDeviceClient& client);

    const uint8_t* GetData() const { return m_Bytes.data(); }
    uint32_t GetSize() const { return (uint32_t)m_Bytes.size(); }
    // -1 fog untouched, -2 fog left disabled, else the offset in the fog part.
    int32_t GetFogMarker() const { return m_FogMarker; }
    bool SetsShaders() const { return m_ShadersSet; }

    void UpdateClientState(GfxDeviceClient& client);

    const GpuProgramPatchRecorder& GetPatches() const { return m_Patches; }
    // The current values of the patches after a call command (client side).
    void WritePatchValues(ThreadedStreamBuffer& stream) const;
    // The worker's side: those values into the list's bytes.
    void ReadPatchValues(ThreadedStreamBuffer& stream);
    // The current values straight into the bytes (unthreaded client).
    static void ApplyPatchesInPlace(const GpuProgramPatchRecorder& patches, std::vector<uint8_t>& bytes);

protected:
    ~ThreadedDisplayList() override;

private:
    std::vector<uint8_t> m_Bytes;
    GpuProgramPatchRecorder m_Patches;
    std::vector<uint8_t> m_Fog;
    GpuProgramPatchRecorder m_FogPatches;
    bool m_ShadersSet = false;
    bool m_StageActive[kShaderTypeCount] = {};
    int32_t m_FogMarker = -1;
    // The units whose tex-gen the list sets, and the bits it leaves them.
    uint32_t m_TexGenTouched = 0;
    uint32_t m_TexGenMaskA = 0;
    uint32_t m_TexGenMaskB = 0;
    // One reference per list this list calls: a nested call runs at every
    // replay of this list, so the lists it names live as long as it does.
    std::vector<const ThreadedDisplayList*> m_CalledLists;
};
