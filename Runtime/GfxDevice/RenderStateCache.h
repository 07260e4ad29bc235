#pragma once

// One device-side object per distinct render-state descriptor, so that
// pointer equality means state equality and a device can skip redundant
// state changes by comparing pointers. Descriptors are compared byte by byte;
// objects live as long as the cache and never move.

#include <cstring>
#include <map>

template <typename Descriptor, typename DeviceState>
class RenderStateCache
{
public:
    // The object for desc; made on first request with fill(desc, object),
    // which completes the descriptor copy with what the device needs.
    template <typename Fill>
    const DeviceState* GetOrCreate(const Descriptor& desc, Fill fill)
    {
        Key key;
        std::memcpy(key.bytes, &desc, sizeof(Descriptor));
        auto it = m_States.find(key);
        if (it != m_States.end())
            return &it->second;
        DeviceState& state = m_States[key];
        state.sourceState = desc;
        fill(desc, state);
        return &state;
    }

    const DeviceState* GetOrCreate(const Descriptor& desc)
    {
        return GetOrCreate(desc, [](const Descriptor&, DeviceState&) {});
    }

    size_t Size() const { return m_States.size(); }
    void Clear() { m_States.clear(); }

private:
    struct Key
    {
        unsigned char bytes[sizeof(Descriptor)];
        bool operator<(const Key& other) const { return std::memcmp(bytes, other.bytes, sizeof(bytes)) < 0; }
    };
    std::map<Key, DeviceState> m_States;
};
