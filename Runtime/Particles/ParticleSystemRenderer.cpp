/*
 * Draws particle systems as quads or as copies of meshes. A run of renderers enters through
 * DrawParticleRun or the single-renderer Render, and RenderBatch waits for the simulation jobs,
 * counts particles and splits the run into groups. RenderGroup lets a small group without mesh
 * particles fill one vertex chunk and draw once; otherwise each system draws through chunks of its
 * own. The static Render picks the particles, their space, order, colours and sizes for one
 * system. The device's view matrix is shared state: quad draws replace it with identity and must
 * put it back, because each system reads it again.
 */
#include "Runtime/Particles/ParticleSystemRenderer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Geometry/VertexChannels.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleStorage.h"
#include "Runtime/Particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

IMPLEMENT_CLASS(ParticleSystemRenderer)
IMPLEMENT_OBJECT_SERIALIZE(ParticleSystemRenderer)

namespace ParticleSystemRendererCpp
{
// Position, normal, colour, uv and the four-float channel of the next frame.
constexpr uint32_t kBillboardChannels = 47;
// Position, colour and uv; mesh particles add normals and tangents.
constexpr uint32_t kMeshBaseChannels = 13;
// Batch indices are written as uint16_t: with 65535 vertices the highest index is 65534, which
// still fits.
constexpr uint32_t kMaxMeshBatchVertices = 65535;
constexpr uint32_t kMaxMeshBatchIndices = 31999;

// The batch drawer of renderer kind 8: the run's renderers in order.
void DrawParticleRun(const BatchInstance* instances, size_t count, const BatchPass& pass)
{
    if (pass.channels == nullptr)
        return;
    std::vector<ParticleSystemRenderer*> renderers;
    renderers.reserve(count);
    // Instances that are not particle renderers are skipped, and the rest keep their order, so
    // later grouping sees neighbours as they came.
    for (size_t i = 0; i < count; ++i)
        if (auto* renderer = dynamic_cast<ParticleSystemRenderer*>(instances[i].renderer))
            renderers.push_back(renderer);
    ParticleSystemRenderer::RenderBatch(renderers.data(), renderers.size(), *pass.channels);
}

// The on-screen size limit and the stretched mode's camera motion come from
// the camera being drawn; without one sizes are not limited.
void ReadCamera(ParticleBillboardParameters& parameters, const Matrix4x4f& view)
{
    const RenderManager* manager = GetRenderManagerPtr();
    const Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
    {
        // An infinite viewport width turns a size limit relative to it into no limit. The near
        // distance and camera velocity keep the values the caller's parameters already had.
        parameters.orthographic = true;
        parameters.viewportWidth = std::numeric_limits<float>::infinity();
        return;
    }
    parameters.orthographic = camera->GetOrthographic();
    parameters.nearDistance = camera->GetNear();
    // Height of the view at the near plane, with half the field of view turned from degrees to
    // radians. A perspective camera with a 90 degree field, near 0.3 and aspect 2 gives 2 * 0.3 *
    // tan(45°) = 0.6, so the width below becomes 1.2.
    const float height = parameters.orthographic
                             ? 2.0f * camera->GetOrthographicSize()
                             : 2.0f * camera->GetNear() * std::tan(camera->GetFov() * 0.5f * 0.017453292f);
    parameters.viewportWidth = height * camera->GetAspect();
    // Turned into view space as a direction, so the view's translation does not add to the
    // velocity.
    parameters.cameraVelocity = view.MultiplyVector3(camera->GetVelocity());
}

// One mesh slot as mesh particles read it; missing channels read zeros
// (stride 0), a missing colour white.
struct MeshSource
{
    uint32_t vertices = 0;
    // Points into the renderer's own meshTriangles, so SetMesh must not change that slot while
    // this source is in use.
    const DynamicArray<uint16_t>* triangles = nullptr;
    StrideIterator<Vector3f> position, normal;
    StrideIterator<Vector4f> tangent;
    StrideIterator<Vector2f> uv;
    StrideIterator<ColorRGBA32> color;
};

// The fallback iterator stores the address of zero, not a copy, so the argument must outlive the
// iterator. Stride 0 makes each vertex index read that same value.
template <class T>
StrideIterator<T> ChannelOrZeros(const VertexData& data, int channel, const T& zero)
{
    StrideIterator<T> it = data.MakeStrideIterator<T>(channel);
    if (!it.IsValid())
        it = StrideIterator<T>{reinterpret_cast<uint8_t*>(const_cast<T*>(&zero)), 0};
    return it;
}

// Fills out from slot 0 and stops at the first slot without a mesh, vertices, triangles or
// positions. Slots after such a gap are not drawn, even when they hold usable meshes. Returns how
// many entries of out are valid.
int CollectMeshes(const ParticleSystemRenderer& renderer, MeshSource* out)
{
    // Static because the iterators handed back may point at these values after the function has
    // returned.
    static const Vector3f kZero3 = Vector3f::zero;
    static const Vector4f kZero4(0.0f, 0.0f, 0.0f, 0.0f);
    static const Vector2f kZero2(0.0f, 0.0f);
    static const ColorRGBA32 kWhite(255, 255, 255, 255);
    int count = 0;
    for (int k = 0; k < ParticleSystemRenderer::kMaxMeshes; ++k)
    {
        const Mesh* mesh = renderer.meshes[k];
        if (mesh == nullptr || mesh->GetVertexCount() == 0 || renderer.meshTriangles[k].empty())
            break;
        const VertexData& data = mesh->GetVertexData();
        MeshSource& source = out[count];
        source.position = data.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
        if (!source.position.IsValid())
            break;
        source.vertices = mesh->GetVertexCount();
        source.triangles = &renderer.meshTriangles[k];
        source.normal = ChannelOrZeros(data, kShaderChannelNormal, kZero3);
        source.tangent = ChannelOrZeros(data, kShaderChannelTangent, kZero4);
        source.uv = ChannelOrZeros(data, kShaderChannelTexCoord0, kZero2);
        source.color = ChannelOrZeros(data, kShaderChannelColor, kWhite);
        ++count;
    }
    return count;
}

// Splits 0..1 into meshCount equal parts and takes the part that holds the particle's random
// number. Both ends of a part count, so a value on a border goes to the lower mesh: with 4 meshes,
// 0.5 picks mesh 1. The last return catches a value that rounding leaves outside the parts.
int ChooseMesh(uint32_t seed, int meshCount)
{
    const float r = Random01(seed, kParticleRandomMeshChoice);
    for (int k = 0; k < meshCount; ++k)
        if (float(k) / float(meshCount) <= r && r <= float(k + 1) / float(meshCount))
            return k;
    return meshCount - 1;
}

// Packs values back to back with no padding; memcpy lets the byte cursor stand at any alignment
// for T.
template <class T>
void WriteAndAdvance(uint8_t*& cursor, const T& value)
{
    std::memcpy(cursor, &value, sizeof(T));
    cursor += sizeof(T);
}

// Multiplies two 0..255 colours without a division. Adding 1 to the vertex value makes 255
// neutral: (256 * 200) >> 8 = 200, while 127 gives (128 * 200) >> 8 = 100 and 0 gives 0. The
// products are computed as int, so they do not overflow a byte.
ColorRGBA32 Modulate(const ColorRGBA32& particle, const ColorRGBA32& vertex)
{
    return ColorRGBA32(uint8_t(((vertex.r + 1) * particle.r) >> 8), uint8_t(((vertex.g + 1) * particle.g) >> 8),
                       uint8_t(((vertex.b + 1) * particle.b) >> 8), uint8_t(((vertex.a + 1) * particle.a) >> 8));
}

// Mesh particles in simulation space, drawn with world matrix W in batches
// that keep to 16-bit indices.
void DrawMeshParticles(const ParticleSystemRenderer& renderer, const ParticleStorage& store,
                       const ParticleRenderArrays& arrays, const Matrix4x4f& view, const Matrix4x4f& world,
                       const VertexChannelBindings& channels)
{
    MeshSource meshes[ParticleSystemRenderer::kMaxMeshes];
    const int meshCount = CollectMeshes(renderer, meshes);
    const size_t count = store.Count();
    if (meshCount == 0 || count == 0)
        return;
    const uint32_t bits = channels.sourceMap;
    // Keeps the normal bit (2) and the tangent bit (32) of what the shader reads, and shifts the
    // tangent bit down onto the normal bit, so tangents bring normals with them. Bits of 32 give a
    // mask of 34.
    const uint32_t mask = (bits & 0x22u) | ((bits >> 4) & 2u);
    const bool normals = (mask & 2u) != 0, tangents = (mask & 32u) != 0;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    // Chosen once per particle, because the sizing loop and the writing loop below must agree on
    // the mesh or the chunk would not match what is written.
    std::vector<int> choice(count);
    for (size_t i = 0; i < count; ++i)
        choice[i] = ChooseMesh(store.randomSeed[i], meshCount);

    for (size_t first = 0; first < count;)
    {
        // Takes particles until the next one would pass a limit. With 1000 vertices and 300
        // indices a mesh, 65 particles make 65000 vertices and the 66th starts a new batch. The
        // first particle is taken without the test, so each batch holds at least one and the outer
        // loop moves on.
        uint32_t vertices = 0, indices = 0;
        size_t end = first;
        while (end < count)
        {
            const MeshSource& mesh = meshes[choice[end]];
            const uint32_t v = vertices + mesh.vertices, n = indices + uint32_t(mesh.triangles->size());
            if (end > first && (v > kMaxMeshBatchVertices || n > kMaxMeshBatchIndices))
                break;
            vertices = v, indices = n;
            ++end;
        }
        void* vertexOut = nullptr;
        void* indexOut = nullptr;
        if (!vbo.GetChunk(mask | kMeshBaseChannels, vertices, indices, kDrawIndexedTriangles, &vertexOut, &indexOut))
            return;
        uint8_t* cursor = static_cast<uint8_t*>(vertexOut);
        uint16_t* indexCursor = static_cast<uint16_t*>(indexOut);
        uint32_t written = 0;
        for (size_t i = first; i < end; ++i)
        {
            const MeshSource& mesh = meshes[choice[i]];
            // Without stored axes particles turn about y. An axis too short to normalise also
            // becomes y, which avoids dividing by a length near zero.
            Vector3f axis = store.hasAxisOfRotation ? store.axisOfRotation[i] : Vector3f::yAxis;
            const float length = Magnitude(axis);
            axis = length <= 1e-5f ? Vector3f::yAxis : axis / length;
            const Quaternionf rotation = AxisAngleToQuaternion(axis, store.rotation[i]);
            const float size = arrays.sizes[i];
            Matrix4x4f M;
            M.SetTRS(store.position[i], rotation, Vector3f(size, size, size));
            const ColorRGBA32 colour = arrays.colors[i];
            // The write order is position, normal, colour, uv, tangent, and the optional two
            // follow the same mask that was given to GetChunk; a mismatch would shift all later
            // data. Normals and tangents need the rotation alone because the scale is uniform.
            for (uint32_t v = 0; v < mesh.vertices; ++v)
            {
                WriteAndAdvance(cursor, M.MultiplyPoint3(mesh.position[v]));
                if (normals)
                    WriteAndAdvance(cursor, RotateVectorByQuat(rotation, mesh.normal[v]));
                WriteAndAdvance(cursor, Modulate(colour, mesh.color[v]));
                WriteAndAdvance(cursor, mesh.uv[v]);
                if (tangents)
                {
                    const Vector4f& t = mesh.tangent[v];
                    const Vector3f turned = RotateVectorByQuat(rotation, Vector3f(t.x, t.y, t.z));
                    // The tangent's w is a sign for the bitangent, not part of the direction, so
                    // it is passed on unturned.
                    WriteAndAdvance(cursor, Vector4f(turned.x, turned.y, turned.z, t.w));
                }
            }
            // Mesh indices start at 0 for each particle, so they are moved past the vertices
            // already in the batch: after one mesh of 1000 vertices, index 5 becomes 1005.
            for (uint16_t index : *mesh.triangles)
                *indexCursor++ = uint16_t(index + written);
            written += mesh.vertices;
        }
        vbo.ReleaseChunk(vertices, indices);
        device.SetViewMatrix(view);
        device.SetWorldMatrix(world);
        vbo.DrawChunk(channels);
        first = end;
    }
}

// Billboards of a system drawn on their own, 5 333 particles a chunk. A
// chunk refused twice in a row (the buffer was renewed in between) ends the
// draw rather than spinning.
void DrawBillboardChunks(const ParticleBillboardParameters& parameters, const ParticleStorage& store,
                         const ParticleRenderArrays& arrays, const VertexChannelBindings& channels)
{
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    const Matrix4x4f view = device.GetViewMatrix();
    const size_t count = store.Count();
    for (size_t first = 0; first < count;)
    {
        const uint32_t n = uint32_t(std::min<size_t>(count - first, ParticleBillboards::kMaxParticlesPerChunk));
        void* vertices = nullptr;
        bool got = false;
        for (int attempt = 0; attempt < 2 && !got; ++attempt)
            got = vbo.GetChunk(kBillboardChannels, 4 * n, 0, kDrawQuads, &vertices, nullptr);
        if (!got)
            return;
        ParticleBillboards::Build(parameters, store, arrays, static_cast<ParticleBillboardVertex*>(vertices), first, n);
        vbo.ReleaseChunk(4 * n, 0);
        // The quads were built with the view and world matrices from parameters, so a second view
        // transform at draw time would move them twice.
        device.SetViewMatrix(Matrix4x4f::Identity());
        vbo.DrawChunk(channels);
        device.SetViewMatrix(view);
        first += n;
    }
}
} // namespace ParticleSystemRendererCpp

// The kind passed to the base class is the same key under which InitializeClass registers the
// batch drawer.
ParticleSystemRenderer::ParticleSystemRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererParticle)
{
}

ParticleSystemRenderer::~ParticleSystemRenderer() = default;

void ParticleSystemRenderer::InitializeClass()
{
    BatchRenderer::SetBatchDrawer(kRendererParticle, &ParticleSystemRendererCpp::DrawParticleRun);
}

void ParticleSystemRenderer::CleanupClass()
{
    BatchRenderer::SetBatchDrawer(kRendererParticle, nullptr);
}

void ParticleSystemRenderer::SetRendererBounds(const Vector3f& centre, const Vector3f& extents)
{
    SetLocalAABB(AABB(centre, extents));
    BoundsChanged();
}

// Looked up on each call rather than cached, and null without a game object or a system on it; the
// drawing code treats null as zero particles.
ParticleSystem* ParticleSystemRenderer::GetSystem() const
{
    return GetGameObjectPtr() != nullptr ? QueryComponent<ParticleSystem>() : nullptr;
}

// Out-of-range slots are ignored. The triangle list is a copy made now, so a mesh whose triangles
// change later has to be set again. Null empties the slot, which also hides the slots after it
// from CollectMeshes.
void ParticleSystemRenderer::SetMesh(int index, Mesh* mesh)
{
    if (index < 0 || index >= kMaxMeshes)
        return;
    meshes[index] = mesh;
    meshTriangles[index].clear();
    if (mesh == nullptr)
        return;
    std::vector<int32_t> triangles;
    mesh->GetTriangles(triangles);
    meshTriangles[index].reserve(triangles.size());
    for (int32_t t : triangles)
        meshTriangles[index].push_back(uint16_t(t));
}

// Fills in the camera fields itself; the caller must have set the other parameters, the view first
// of all, since the camera velocity is turned by it.
void ParticleSystemRenderer::DrawBillboards(ParticleBillboardParameters& parameters, const ParticleStorage& store,
                                            const ParticleRenderArrays& arrays, const VertexChannelBindings& channels)
{
    ParticleSystemRendererCpp::ReadCamera(parameters, parameters.view);
    ParticleSystemRendererCpp::DrawBillboardChunks(parameters, store, arrays, channels);
}

void ParticleSystemRenderer::Render(int /*subsetIndex*/, const VertexChannelBindings& channels)
{
    ParticleSystemRenderer* self = this;
    RenderBatch(&self, 1, channels);
}

void ParticleSystemRenderer::RenderBatch(ParticleSystemRenderer* const* renderers, size_t count,
                                         const VertexChannelBindings& channels)
{
    // Must come before any count is taken: the jobs add and remove particles, and the counts below
    // decide chunk sizes.
    ParticleSystem::CompleteUpdateJobs();
    DynamicArray<uint32_t> counts;
    counts.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        ParticleSystem* system = renderers[i]->GetSystem();
        counts[i] = system != nullptr ? uint32_t(system->CountRenderedParticles()) : 0u;
    }
    for (const ParticleDrawGroup& group : ParticleBillboards::GroupSystems(counts.data(), count))
        RenderGroup(renderers + group.first, group.count, group.particles, channels);
}

void ParticleSystemRenderer::RenderGroup(ParticleSystemRenderer* const* renderers, size_t count, size_t particles,
                                         const VertexChannelBindings& channels)
{
    using namespace ParticleSystemRendererCpp;
    // A shared group ends in one draw call, which carries one set of custom properties: those of
    // the first renderer.
    if (count > 0 && renderers[0]->GetCustomProperties() != nullptr)
        SetCustomPropertiesOnDevice(renderers[0]->GetCustomProperties());
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f view = device.GetViewMatrix();
    // Mesh particles take chunks of their own, so a group with them shares none.
    bool shared = particles <= ParticleBillboards::kMaxParticlesPerChunk;
    for (size_t i = 0; i < count; ++i)
        shared = shared && renderers[i]->renderMode != kParticleMesh;
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* chunk = nullptr;
    // Room for the whole group at four vertices a particle. The counts taken again in the loop
    // must add up to particles, or the systems would write past the chunk or leave part of it
    // unfilled.
    if (shared && !vbo.GetChunk(kBillboardChannels, uint32_t(4 * particles), 0, kDrawQuads, &chunk, nullptr))
        return;
    auto* target = static_cast<ParticleBillboardVertex*>(chunk);
    size_t offset = 0;
    for (size_t i = 0; i < count; ++i)
    {
        ParticleSystem* system = renderers[i]->GetSystem();
        const size_t c = system != nullptr ? system->CountRenderedParticles() : 0;
        if (c == 0)
            continue;
        // With counts of 10, 0 and 20, the first system writes from vertex 0, the second is
        // skipped and the third writes from vertex 40 of 120.
        Render(*system, *renderers[i], channels, shared ? target + 4 * offset : nullptr, c);
        offset += c;
    }
    if (!shared)
        return;
    vbo.ReleaseChunk(uint32_t(4 * particles), 0);
    device.SetViewMatrix(Matrix4x4f::Identity());
    // Statistics are added when at least two renderers share the draw; each quad counts as two
    // triangles and four vertices.
    if (count >= 2)
        device.AddBatchingStats(int(2 * particles), int(4 * particles), int(count));
    vbo.DrawChunk(channels);
    device.SetViewMatrix(view);
}

void ParticleSystemRenderer::Render(ParticleSystem& system, ParticleSystemRenderer& renderer,
                                    const VertexChannelBindings& channels, ParticleBillboardVertex* target,
                                    size_t particles)
{
    using namespace ParticleSystemRendererCpp;
    if (particles == 0)
        return;
    const Matrix4x4f view = GetGfxDevice().GetViewMatrix();
    const bool meshMode = renderer.renderMode == kParticleMesh;
    // Fewer particles of its own than are to be drawn means that descendants without a renderer
    // contribute, so all are collected into a temporary store.
    const bool gathered = system.particles.Count() < particles;
    if (meshMode)
        system.EnsureAxisOfRotation();
    // Stays identity for gathered particles, which are already in world space, and for systems
    // that simulate there. Otherwise local particles get the transform without its scale.
    Matrix4x4f world = Matrix4x4f::Identity();
    if (system.settings.simulateInLocalSpace && !gathered)
        if (const Transform* transform = system.GetTransformPtr())
            world = transform->GetLocalToWorldMatrixNoScale();

    ParticleStorage temporary;
    ParticleStorage* source = &system.particles;
    ParticleRenderArrays arrays;
    if (gathered)
    {
        if (meshMode)
            temporary.EnsureAxisOfRotation();
        temporary.Resize(particles);
        size_t counter = 0;
        system.GatherRenderedParticles(counter, temporary, arrays, meshMode);
        // Colours, sizes and frames are already filled here, so they are passed along to be
        // reordered with their particles. The view alone is enough, as the positions are in world
        // space.
        if (renderer.sortMode != kParticleSortNone)
            ParticleBillboards::Sort(view, temporary, renderer.sortMode, &arrays);
        source = &temporary;
    }
    else
    {
        const size_t n = system.particles.Count();
        arrays.colors.resize(n);
        arrays.sizes.resize(n);
        if (system.textureSheet.enabled)
            arrays.frames.resize(n, 0.0f);
        // Sorts the system's own store, before the colours and sizes are worked out, so those
        // arrays follow the new order and none needs to be passed.
        if (renderer.sortMode != kParticleSortNone)
            ParticleBillboards::Sort(view * world, system.particles, renderer.sortMode, nullptr);
        system.ApplyColorAndSize(system.particles, arrays.colors.data(), arrays.sizes.data(),
                                 arrays.frames.empty() ? nullptr : arrays.frames.data(), 0, n);
    }

    if (meshMode)
    {
        DrawMeshParticles(renderer, *source, arrays, view, world, channels);
        return;
    }
    ParticleBillboardParameters parameters;
    parameters.renderMode = renderer.renderMode;
    parameters.view = view;
    parameters.world = world;
    ReadCamera(parameters, view);
    parameters.maxParticleSize = renderer.maxParticleSize;
    system.GetEmitterTiles(parameters.tilesX, parameters.tilesY);
    parameters.cameraVelocityScale = renderer.cameraVelocityScale;
    parameters.velocityScale = renderer.velocityScale;
    parameters.lengthScale = renderer.lengthScale;
    parameters.normalDirection = renderer.normalDirection;
    // A target means the caller owns the chunk and will release and draw it, so this writes
    // vertices and leaves the device alone.
    if (target != nullptr)
        ParticleBillboards::Build(parameters, *source, arrays, target, 0, source->Count());
    else
        DrawBillboardChunks(parameters, *source, arrays, channels);
}
