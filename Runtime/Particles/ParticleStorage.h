#pragma once

// The live particles of one system as a structure of arrays. Every present
// array has the particle count as its size; the axis, rotational-speed and
// accumulator arrays exist only while a module needs them.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Particles/ParticleCollisionEvents.h"

#include <cstddef>
#include <cstdint>

struct ParticleStorage
{
    static constexpr int kMaxEmitAccumulators = 2;

    DynamicArray<Vector3f> position;
    DynamicArray<Vector3f> velocity;
    DynamicArray<Vector3f> animatedVelocity;
    DynamicArray<Vector3f> axisOfRotation;
    DynamicArray<float> rotation;
    DynamicArray<float> rotationalSpeed;
    DynamicArray<float> size;
    DynamicArray<ColorRGBA32> color;
    DynamicArray<uint32_t> randomSeed;
    DynamicArray<float> lifetime;
    DynamicArray<float> startLifetime;
    DynamicArray<float> emitAccumulator[kMaxEmitAccumulators];
    // Hits on colliders of this frame and the one before.
    CollisionEventBuffer collisionEvents;
    uint8_t hasAxisOfRotation = 0;
    uint8_t hasRotationalSpeed = 0;
    uint8_t usesCollisionEvents = 0;
    int32_t emitAccumulatorCount = 0;

    size_t Count() const { return position.size(); }
    // New slots are left unwritten.
    void Resize(size_t count);

    void EnsureAxisOfRotation();
    void EnsureRotationalSpeed();
    // Lowering the count keeps the arrays beyond it.
    void SetEmitAccumulatorCount(int count);
    // Switching it off frees the recorded hits.
    void SetUsesCollisionEvents(bool uses)
    {
        usesCollisionEvents = uses ? 1 : 0;
        if (!uses)
            collisionEvents.Clear();
    }

    void CopyParticle(size_t to, size_t from);
    void SwapParticles(size_t i, size_t j);
    // Copies all of source to slots at.. of this store, already resized to hold them.
    void CopyRange(const ParticleStorage& source, size_t at, bool withAxis, bool withAccumulators);
    // Makes the present arrays borrow consecutive parts of block, capacity
    // particles each (the count becomes capacity); kMaxBytesPerParticle a
    // particle holds every array. The block outlives the borrowing.
    static constexpr size_t kMaxBytesPerParticle = 84;
    void AttachExternal(void* block, size_t capacity);

    // (startLifetime - lifetime) / startLifetime; a particle born with no
    // lifetime counts as fully aged rather than 0/0.
    float NormalizedAge(size_t i) const
    {
        const float start = startLifetime[i];
        if (!(start > 0.0f))
            return 1.0f;
        return (start - lifetime[i]) / start;
    }
};
