/*
 * Keeps the parallel particle arrays in step, so that one index means the same particle in all of
 * them. The has flags and emitAccumulatorCount say which optional arrays take part, and Resize,
 * the copies, the swap and AttachExternal consult them. An array left out is not resized along
 * with the rest, so the Ensure methods and SetEmitAccumulatorCount size and fill it when it comes
 * into use. A new per-particle array has to be added to all of these operations and to
 * kMaxBytesPerParticle.
 */
#include "Runtime/Particles/ParticleStorage.h"

#include <algorithm>
#include <utility>

namespace
{
// Capacity at least doubles, so particles appended one by one cost amortised
// constant time.
template <typename T>
void ResizeParticleArray(DynamicArray<T>& array, size_t count)
{
    // A borrowed array that grows past its size asks for new memory even if the block has room,
    // while shrinking stays within the block. An array with capacity 100 asked for 101 reserves
    // 200; asked for 500, it reserves 500.
    if (count > array.capacity() || (!array.owns_data() && count > array.size()))
        array.reserve(std::max(count, array.capacity() * 2));
    array.resize(count);
}
} // namespace

// Count() reads the position array alone, so the others must be resized here too, or indices below
// Count() would run past their ends.
void ParticleStorage::Resize(size_t count)
{
    ResizeParticleArray(position, count);
    ResizeParticleArray(velocity, count);
    ResizeParticleArray(animatedVelocity, count);
    if (hasAxisOfRotation)
        ResizeParticleArray(axisOfRotation, count);
    ResizeParticleArray(rotation, count);
    if (hasRotationalSpeed)
        ResizeParticleArray(rotationalSpeed, count);
    ResizeParticleArray(size, count);
    ResizeParticleArray(color, count);
    ResizeParticleArray(randomSeed, count);
    ResizeParticleArray(lifetime, count);
    ResizeParticleArray(startLifetime, count);
    for (int a = 0; a < emitAccumulatorCount; ++a)
        ResizeParticleArray(emitAccumulator[a], count);
}

// Overwrites the axes already present too, so a repeated call resets them all to +y.
void ParticleStorage::EnsureAxisOfRotation()
{
    hasAxisOfRotation = 1;
    axisOfRotation.resize(Count());
    for (Vector3f& axis : axisOfRotation)
        axis = Vector3f::yAxis;
}

void ParticleStorage::EnsureRotationalSpeed()
{
    // Set along with the resize, so that later calls to Resize, the copies and the swap include
    // the array.
    hasRotationalSpeed = 1;
    rotationalSpeed.resize(Count());
    for (float& speed : rotationalSpeed)
        speed = 0.0f;
}

void ParticleStorage::SetEmitAccumulatorCount(int count)
{
    // Only the arrays newly brought into use are sized and zeroed; those below the old count keep
    // their carried values. Lowering the count and raising it again therefore starts the returning
    // arrays at 0. count must not exceed kMaxEmitAccumulators.
    for (int a = emitAccumulatorCount; a < count; ++a)
    {
        emitAccumulator[a].resize(Count());
        for (float& value : emitAccumulator[a])
            value = 0.0f;
    }
    emitAccumulatorCount = count;
}

// Overwrites slot to and leaves slot from and the count as they are; both must be below Count().
void ParticleStorage::CopyParticle(size_t to, size_t from)
{
    position[to] = position[from];
    velocity[to] = velocity[from];
    animatedVelocity[to] = animatedVelocity[from];
    if (hasAxisOfRotation)
        axisOfRotation[to] = axisOfRotation[from];
    rotation[to] = rotation[from];
    if (hasRotationalSpeed)
        rotationalSpeed[to] = rotationalSpeed[from];
    size[to] = size[from];
    color[to] = color[from];
    randomSeed[to] = randomSeed[from];
    lifetime[to] = lifetime[from];
    startLifetime[to] = startLifetime[from];
    for (int a = 0; a < emitAccumulatorCount; ++a)
        emitAccumulator[a][to] = emitAccumulator[a][from];
}

void ParticleStorage::SwapParticles(size_t i, size_t j)
{
    std::swap(position[i], position[j]);
    std::swap(velocity[i], velocity[j]);
    std::swap(animatedVelocity[i], animatedVelocity[j]);
    if (hasAxisOfRotation)
        std::swap(axisOfRotation[i], axisOfRotation[j]);
    std::swap(rotation[i], rotation[j]);
    if (hasRotationalSpeed)
        std::swap(rotationalSpeed[i], rotationalSpeed[j]);
    std::swap(size[i], size[j]);
    std::swap(color[i], color[j]);
    std::swap(randomSeed[i], randomSeed[j]);
    std::swap(lifetime[i], lifetime[j]);
    std::swap(startLifetime[i], startLifetime[j]);
    for (int a = 0; a < emitAccumulatorCount; ++a)
        std::swap(emitAccumulator[a][i], emitAccumulator[a][j]);
}

// This store's flags decide what is written, and an array the source lacks is filled with a
// default: speed 0, axis +y, accumulator 0. With two accumulators here and one in the source, the
// second becomes 0. When withAxis or withAccumulators is false those slots stay unwritten, so the
// caller has to fill them.
void ParticleStorage::CopyRange(const ParticleStorage& source, size_t at, bool withAxis, bool withAccumulators)
{
    const size_t n = source.Count();
    for (size_t k = 0; k < n; ++k)
    {
        const size_t to = at + k;
        position[to] = source.position[k];
        velocity[to] = source.velocity[k];
        animatedVelocity[to] = source.animatedVelocity[k];
        rotation[to] = source.rotation[k];
        if (hasRotationalSpeed)
            rotationalSpeed[to] = source.hasRotationalSpeed ? source.rotationalSpeed[k] : 0.0f;
        size[to] = source.size[k];
        color[to] = source.color[k];
        randomSeed[to] = source.randomSeed[k];
        lifetime[to] = source.lifetime[k];
        startLifetime[to] = source.startLifetime[k];
        if (withAxis && hasAxisOfRotation)
            axisOfRotation[to] = source.hasAxisOfRotation ? source.axisOfRotation[k] : Vector3f::yAxis;
        if (withAccumulators)
            for (int a = 0; a < emitAccumulatorCount; ++a)
                emitAccumulator[a][to] = a < source.emitAccumulatorCount ? source.emitAccumulator[a][k] : 0.0f;
    }
}

namespace
{
// Copies and initialises nothing: the elements are whatever the bytes at cursor hold. cursor is a
// reference, so each call starts where the previous one stopped.
template <typename T>
void BorrowParticleArray(DynamicArray<T>& array, unsigned char*& cursor, size_t capacity)
{
    T* begin = reinterpret_cast<T*>(cursor);
    array.assign_external(begin, begin + capacity);
    cursor += sizeof(T) * capacity;
}
} // namespace

// The flags and the accumulator count must be set beforehand, as they fix the layout. The parts
// follow one another without padding: with capacity 100 and 12-byte vectors, velocity starts at
// byte 1200 and rotation at 3600. Whoever fills or reads the block directly must use this same
// order, in which the axis comes after startLifetime.
void ParticleStorage::AttachExternal(void* block, size_t capacity)
{
    unsigned char* cursor = static_cast<unsigned char*>(block);
    BorrowParticleArray(position, cursor, capacity);
    BorrowParticleArray(velocity, cursor, capacity);
    BorrowParticleArray(animatedVelocity, cursor, capacity);
    BorrowParticleArray(rotation, cursor, capacity);
    if (hasRotationalSpeed)
        BorrowParticleArray(rotationalSpeed, cursor, capacity);
    BorrowParticleArray(size, cursor, capacity);
    BorrowParticleArray(color, cursor, capacity);
    BorrowParticleArray(randomSeed, cursor, capacity);
    BorrowParticleArray(lifetime, cursor, capacity);
    BorrowParticleArray(startLifetime, cursor, capacity);
    if (hasAxisOfRotation)
        BorrowParticleArray(axisOfRotation, cursor, capacity);
    for (int a = 0; a < emitAccumulatorCount; ++a)
        BorrowParticleArray(emitAccumulator[a], cursor, capacity);
}
