/*
 * Turns particles from a ParticleStorage into camera-space quads and plans how systems share
 * vertex-buffer chunks of at most 5333 particles. The render mode decides a quad's axes and
 * corners; the size limit, sheet frames and normals are then handled the same way for the quad
 * modes. Sorting permutes the store and the render arrays together, because building reads both by
 * the same particle index, so a sort has to come before the build that should show its order.
 */
#include "Runtime/Particles/ParticleBillboards.h"

#include "Runtime/Particles/ParticleStorage.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ParticleBillboardsCpp
{
Vector3f RotateBy(const Matrix4x4f& m, const Vector3f& v)
{
    return m.MultiplyVector3(v);
}

// Inverts by transposing, which is right only while the upper 3x3 is a pure rotation; a scaled
// view would give wrong world normals. The translation is cleared first, or the transpose would
// carry it into the bottom row.
Matrix4x4f InverseRotation(const Matrix4x4f& m)
{
    Matrix4x4f inverse = m;
    inverse[12] = inverse[13] = inverse[14] = 0.0f;
    inverse.Transpose();
    return inverse;
}

Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length <= 1e-5f ? Vector3f::zero : v / length;
}

// The corner order's texture coordinates within a rectangle u0, v0, u1, v1.
void CornerUV(const float rect[4], int corner, float* uv)
{
    // Corners run top left, top right, bottom right, bottom left: corner 0 reads u0, v1 and corner
    // 2 reads u1, v0. An unrotated billboard in Build has the same order, so the two must change
    // together.
    static const int kU[4] = {0, 2, 2, 0};
    static const int kV[4] = {3, 3, 1, 1};
    uv[0] = rect[kU[corner]];
    uv[1] = rect[kV[corner]];
}
} // namespace ParticleBillboardsCpp

// Greedy packing in the given order. Counts 3000, 2000, 1000 give one group of two systems with
// 5000 particles and one of a single system with 1000. Empty systems directly before an oversized
// one, or left over at the end without particles, land in no group.
DynamicArray<ParticleDrawGroup> ParticleBillboards::GroupSystems(const uint32_t* counts, size_t count)
{
    DynamicArray<ParticleDrawGroup> groups;
    size_t start = 0;
    uint32_t total = 0;
    for (size_t i = 0; i < count;)
    {
        const uint32_t c = counts[i];
        // Summed in 64 bits, so a huge count cannot wrap round and appear to fit.
        if (uint64_t(total) + c <= kMaxParticlesPerChunk)
        {
            total += c;
            ++i;
        }
        else if (total > 0)
        {
            // i is not advanced: the system that did not fit is tried again against an empty
            // group.
            groups.push_back(ParticleDrawGroup{start, i - start, total});
            start = i;
            total = 0;
        }
        else
        {
            groups.push_back(ParticleDrawGroup{i, 1, c});
            start = ++i;
        }
    }
    if (total > 0)
        groups.push_back(ParticleDrawGroup{start, count - start, total});
    return groups;
}

DynamicArray<uint32_t> ParticleBillboards::SplitIntoChunks(uint32_t particles)
{
    DynamicArray<uint32_t> chunks;
    for (uint32_t left = particles; left > 0;)
    {
        const uint32_t n = std::min(left, kMaxParticlesPerChunk);
        chunks.push_back(n);
        left -= n;
    }
    return chunks;
}

float ParticleBillboards::HalfSize(const ParticleBillboardParameters& parameters, float size, float z)
{
    const float widest = parameters.viewportWidth * parameters.maxParticleSize;
    // The perspective limit grows with distance. With width 2, share 0.5, near distance 1 and z =
    // -3 it is 3, so size 4 gives a half size of 1.5 while size 1 keeps 0.5.
    const float limit = parameters.orthographic ? widest : -(widest / parameters.nearDistance) * z;
    return std::min(limit, size) * 0.5f;
}

// Frames count row by row from the top left, while v runs upwards. On a 4 by 2 sheet, frame 5 is
// column 1, row 1: u 0.25 to 0.5, v 0 to 0.5. Tile counts below 1 are taken as 1, which also
// avoids dividing by zero.
void ParticleBillboards::FrameRect(int32_t tilesX, int32_t tilesY, int32_t frame, float rect[4])
{
    const int32_t x = std::max(tilesX, 1), y = std::max(tilesY, 1);
    const int32_t column = frame % x, row = frame / x;
    rect[0] = float(column) / float(x);
    rect[2] = rect[0] + 1.0f / float(x);
    rect[1] = 1.0f - 1.0f / float(y) - float(row) / float(y);
    rect[3] = 1.0f - float(row) / float(y);
}

void ParticleBillboards::Build(const ParticleBillboardParameters& parameters, const ParticleStorage& store,
                               const ParticleRenderArrays& arrays, ParticleBillboardVertex* out, size_t first,
                               size_t count)
{
    using namespace ParticleBillboardsCpp;
    const Matrix4x4f& V = parameters.view;
    const Matrix4x4f VW = V * parameters.world;
    const Matrix4x4f toWorld = InverseRotation(V);
    const int32_t mode = parameters.renderMode;
    Vector3f right = Vector3f::zero, up = Vector3f::zero, face = Vector3f::zAxis;
    if (mode == kParticleHorizontal)
    {
        right = RotateBy(V, Vector3f(-1.0f, 0.0f, 0.0f));
        up = RotateBy(V, Vector3f::zAxis);
    }
    else if (mode == kParticleVertical)
    {
        right = RotateBy(V, NormalizeOrZero(Vector3f(V.Get(2, 2), 0.0f, -V.Get(0, 2))));
        up = RotateBy(V, Vector3f::yAxis);
    }
    if (mode == kParticleHorizontal || mode == kParticleVertical)
        face = NormalizeOrZero(Cross(right, up));
    // Blends along a quarter circle: cosine weights the corner directions and sine the face, so 0
    // leaves the corners alone and 1 the face alone.
    const float alpha = parameters.normalDirection * 1.5707964f;
    // Billboard directions below are sqrt(2) long, unlike the other modes' directions built from
    // unit axes, hence the extra factor.
    const float cornerWeight = (mode == kParticleBillboard ? 0.70710677f : 1.0f) * std::cos(alpha);
    const Vector3f faceWorld = RotateBy(toWorld, face) * std::sin(alpha);
    const bool sheet = !arrays.frames.empty();
    const int32_t frameCount = std::max(parameters.tilesX, 1) * std::max(parameters.tilesY, 1);
    const float plain[4] = {0.0f, 0.0f, 1.0f, 1.0f};

    for (size_t i = first; i < first + count; ++i)
    {
        const Vector3f P = VW.MultiplyPoint3(store.position[i]);
        const float size = arrays.sizes[i];
        const float h = HalfSize(parameters, size, P.z);
        Vector3f corners[4], directions[4];
        if (mode == kParticleStretched)
        {
            Vector3f v = RotateBy(VW, store.velocity[i] + store.animatedVelocity[i]) -
                         parameters.cameraVelocityScale * parameters.cameraVelocity;
            // A particle almost at rest keeps its tail at P, so its quad has no area.
            Vector3f tail = P, width = Vector3f::xAxis;
            const float speed2 = SqrMagnitude(v);
            if (speed2 > 1e-5f)
            {
                const float speed = std::sqrt(speed2);
                // The length is speed * velocityScale + lengthScale * size: speed 4, scales 0.1
                // and 2 and size 0.5 give 1.4. It uses the unclamped size, so the screen limit
                // bounds the width only.
                tail = P - v * (parameters.velocityScale + parameters.lengthScale * size / speed);
                // The camera sits at the origin, so this cross product is perpendicular to both
                // the streak and the line of sight. It vanishes when the streak points at the
                // camera, where the x axis steps in.
                const Vector3f across = Cross(tail, P);
                const float flat = std::sqrt(across.x * across.x + across.y * across.y);
                width = flat > 0.0f ? Vector3f(across.x / flat, across.y / flat, 0.0f) : Vector3f::xAxis;
            }
            corners[0] = P + h * width, corners[1] = tail + h * width;
            corners[2] = tail - h * width, corners[3] = P - h * width;
            directions[0] = directions[1] = width;
            directions[2] = directions[3] = -width;
        }
        else if (mode == kParticleBillboard)
        {
            const float s = std::sin(store.rotation[i]), c = std::cos(store.rotation[i]);
            directions[0] = Vector3f(s - c, s + c, 0.0f);
            directions[1] = Vector3f(s + c, c - s, 0.0f);
            directions[2] = -directions[0];
            directions[3] = -directions[1];
            for (int k = 0; k < 4; ++k)
                corners[k] = P + h * directions[k];
        }
        else
        {
            // The added 45 degrees puts the corners of an unrotated particle on the diagonals
            // between right and up.
            const float angle = store.rotation[i] + 0.7853982f;
            const float s = std::sin(angle), c = std::cos(angle);
            directions[0] = up * s + right * c;
            directions[1] = up * c - right * s;
            directions[2] = -directions[0];
            directions[3] = -directions[1];
            for (int k = 0; k < 4; ++k)
                corners[k] = P + h * directions[k];
        }
        float rect[4], next[4], blend = 0.0f;
        std::copy(plain, plain + 4, rect);
        std::copy(plain, plain + 4, next);
        if (sheet)
        {
            // Eight frames at 0.3 give 2.4: frame 2 is blended with frame 3 by 0.4.
            const float H = float(frameCount) * arrays.frames[i];
            const float whole = std::floor(H);
            blend = H - whole;
            FrameRect(parameters.tilesX, parameters.tilesY, int32_t(whole), rect);
            FrameRect(parameters.tilesX, parameters.tilesY, int32_t(whole) + 1, next);
        }
        // out begins at particle first, not at particle 0, and needs room for 4 * count vertices.
        ParticleBillboardVertex* quad = out + 4 * (i - first);
        for (int k = 0; k < 4; ++k)
        {
            ParticleBillboardVertex& vertex = quad[k];
            vertex.position = corners[k];
            vertex.normal = cornerWeight * RotateBy(toWorld, directions[k]) + faceWorld;
            vertex.color = arrays.colors[i];
            CornerUV(rect, k, vertex.uv);
            CornerUV(next, k, vertex.nextFrame);
            vertex.nextFrame[2] = blend;
            vertex.nextFrame[3] = 0.0f;
        }
    }
}

void ParticleBillboards::Sort(const Matrix4x4f& matrix, ParticleStorage& store, int32_t sortMode,
                              ParticleRenderArrays* arrays)
{
    const size_t count = store.Count();
    if (sortMode == kParticleSortNone || count < 2)
        return;
    DynamicArray<std::pair<int32_t, uint32_t>> keys;
    keys.resize(count);
    // Row 2 yields the depth without the translation, which would shift all keys alike and leave
    // the order unchanged.
    const Vector3f row(matrix.Get(2, 0), matrix.Get(2, 1), matrix.Get(2, 2));
    for (size_t i = 0; i < count; ++i)
    {
        const float age = store.startLifetime[i] - store.lifetime[i];
        float key = sortMode == kParticleSortByDepth         ? Dot(row, store.position[i]) * 40000.0f
                    : sortMode == kParticleSortYoungestFirst ? age * 40000.0f
                                                             : age * -40000.0f;
        // Keys are whole steps of 1/40000. Pairs compare the index second, so particles with equal
        // keys keep their storage order.
        keys[i] = {int32_t(key), uint32_t(i)};
    }
    std::sort(keys.begin(), keys.end());
    // Slot j takes the particle first at keys[j]; where[] follows the moves.
    DynamicArray<uint32_t> where, who;
    where.resize(count);
    who.resize(count);
    for (size_t i = 0; i < count; ++i)
        where[i] = who[i] = uint32_t(i);
    for (size_t j = 0; j < count; ++j)
    {
        // who[] names the particle in a slot and where[] is its inverse. For the order 2, 0, 1 the
        // first swap exchanges slots 0 and 2, so particle 0 is then found in slot 2. Slots below j
        // are final.
        const uint32_t from = where[keys[j].second];
        if (from == j)
            continue;
        store.SwapParticles(j, from);
        if (arrays != nullptr)
        {
            std::swap(arrays->colors[j], arrays->colors[from]);
            std::swap(arrays->sizes[j], arrays->sizes[from]);
            if (!arrays->frames.empty())
                std::swap(arrays->frames[j], arrays->frames[from]);
        }
        std::swap(who[j], who[from]);
        where[who[j]] = uint32_t(j);
        where[who[from]] = from;
    }
}
