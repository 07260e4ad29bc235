#pragma once

// The pinned state of the soak levels: FNV-1a over the exact bits of the
// values added, so any change of a state or a coordinate shows.

#include <cstddef>
#include <cstdint>

#include "ScriptAPI/MathTypes.h"

namespace CreatureTesting
{
struct SoakHash
{
    uint64_t h = 1469598103934665603ull;
    void Add(const void* data, size_t n)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; i++)
            h = (h ^ p[i]) * 1099511628211ull;
    }
    void Add(float v) { Add(&v, sizeof v); }
    void Add(int32_t v) { Add(&v, sizeof v); }
    void Add(OrvexEngine::Vector3 v)
    {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
};
} // namespace CreatureTesting
