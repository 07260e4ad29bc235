#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"

ThreadedDisplayList::ThreadedDisplayList(const void* bytes, uint32_t size, ClientStreamContext& context)
    : m_Bytes(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size),
      m_ShadersSet(context.shadersSet)
{
    std::memcpy(m_StageActive, context.stageActive, sizeof(m_StageActive));
    m_CalledLists.swap(context.calledLists);
    if (context.fogMarker < 0)
    {
        m_FogMarker = context.fogMarker;
        return;
    }
    const uint32_t marker = (uint32_t)context.fogMarker;
    if (marker + sizeof(GfxFogParams) <= size)
    {
        m_Fog.assign(m_Bytes.begin() + marker, m_Bytes.begin() + marker + sizeof(GfxFogParams));
        m_FogMarker = 0;
    }
}

ThreadedDisplayList::~ThreadedDisplayList()
{
    for (const ThreadedDisplayList* list : m_CalledLists)
        list->Release();
}

void ThreadedDisplayList::Call()
{
    if (auto* client = dynamic_cast<GfxDeviceClient*>(GetUncheckedGfxDevice()))
        Call(*client);
}

void ThreadedDisplayList::Call(GfxDeviceClient& client)
{
    if (client.IsSerializing())
    {
        // Dropped by the worker at the list's end (or owned by the outer list
        // when this call is itself recorded).
        AddRef();
        ThreadedStreamBuffer& stream = client.GetCurrentStream();
        stream.WriteCommand(kGfxCmd_DisplayList);
        stream.WriteValueType<uintptr_t>((uintptr_t)this, 8);
        if (client.IsRecording())
            client.GetCurrentContext().calledLists.push_back(this);
    }
    else
    {
        client.GetWorker().CallDisplayList(*this);
    }
    UpdateClientState(client);
}

void ThreadedDisplayList::UpdateClientState(GfxDeviceClient& client) const
{
    if (m_FogMarker == -2)
        client.ClearFogState();
    else if (m_FogMarker >= 0 && m_Fog.size() >= (size_t)m_FogMarker + sizeof(GfxFogParams))
    {
        GfxFogParams fog;
        std::memcpy(&fog, m_Fog.data() + m_FogMarker, sizeof(fog));
        client.SetFogState(fog);
    }
    if (m_ShadersSet)
        client.SetStageActiveFlags(m_StageActive);
}
