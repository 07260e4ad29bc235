#pragma once

// The client's render-state records: handed to callers at once, each with one
// field for the real state object that the worker fills when it runs the
// creation command. One record per distinct descriptor, compared by its raw
// bytes; records live as long as the client.

#include <array>
#include <cstring>
#include <map>
#include <memory>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// What the client hands out for the extension objects: a code object's box
// and an object record {real object, size}; the worker fills real.
struct ClientExtCodeBox
{
    void* real = nullptr;
};
struct ClientExtObject
{
    void* real = nullptr;
    int32_t size = 0;
    int32_t padding = 0;
};
static_assert(sizeof(ClientExtObject) == 16, "extension object records are 16 bytes");

struct ClientDeviceBlendState : DeviceBlendState
{
    const DeviceBlendState* real = nullptr;
};
struct ClientDeviceDepthState : DeviceDepthState
{
    const DeviceDepthState* real = nullptr;
};
struct ClientDeviceStencilState : DeviceStencilState
{
    const DeviceStencilState* real = nullptr;
};
struct ClientDeviceRasterState : DeviceRasterState
{
    const DeviceRasterState* real = nullptr;
};

template <typename Record, typename Descriptor>
class ClientDeviceStateMap
{
public:
    // The record for the descriptor; created says whether it is new (and so
    // needs its creation command).
    Record* FindOrCreate(const Descriptor& descriptor, bool& created)
    {
        Key key;
        std::memcpy(key.data(), &descriptor, sizeof(Descriptor));
        std::unique_ptr<Record>& slot = m_Records[key];
        created = slot == nullptr;
        if (created)
        {
            slot = std::make_unique<Record>();
            slot->sourceState = descriptor;
        }
        return slot.get();
    }
    size_t GetCount() const { return m_Records.size(); }

private:
    // Byte arrays order as memcmp does.
    using Key = std::array<unsigned char, sizeof(Descriptor)>;
    std::map<Key, std::unique_ptr<Record>> m_Records;
};

struct ClientDeviceStates
{
    ClientDeviceStateMap<ClientDeviceBlendState, GfxBlendState> blend;
    ClientDeviceStateMap<ClientDeviceDepthState, GfxDepthState> depth;
    ClientDeviceStateMap<ClientDeviceStencilState, GfxStencilState> stencil;
    ClientDeviceStateMap<ClientDeviceRasterState, GfxRasterState> raster;
};
