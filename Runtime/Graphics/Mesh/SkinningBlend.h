#pragma once

// The scalar blend of a vertex's bone matrices, shared by the reference
// packed kernels and the strided CPU skinning: all 16 elements, weights in
// bone order, used as stored.

#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstdint>
#include <cstring>

// influence: an int32 index (1 bone), or kBones weights then kBones indices.
template <int kBones>
inline void BlendBoneMatrices(const Matrix4x4f* bones, const uint8_t* influence, float* out)
{
    if constexpr (kBones == 1)
    {
        int32_t index;
        std::memcpy(&index, influence, 4);
        std::memcpy(out, bones[index].GetPtr(), 64);
    }
    else
    {
        float w[kBones];
        int32_t index[kBones];
        std::memcpy(w, influence, sizeof(w));
        std::memcpy(index, influence + sizeof(w), sizeof(index));
        for (int e = 0; e < 16; ++e)
        {
            float sum = bones[index[0]][e] * w[0];
            for (int k = 1; k < kBones; ++k)
                sum = sum + bones[index[k]][e] * w[k];
            out[e] = sum;
        }
    }
}
