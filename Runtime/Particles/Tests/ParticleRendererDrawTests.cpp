/*
 * Draws particle systems on a recording device and checks which chunks are requested and what is
 * written into them. The fixture installs the device, builds systems with renderers and meshes,
 * and reads the recorded calls back as text. The tests cover how billboards are shared or split
 * between chunks, how mesh particles are transformed and tinted, and how local-space systems reach
 * the world. The last test swaps in a device whose buffer refuses every request.
 */
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Particles/Tests/ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// What the particle renderer hands the device: its chunks of the dynamic
// vertex buffer and their contents, on the recording device.
namespace ParticleRendererDrawTestsLocal
{
// Owns the recording device and remembers the meshes a test creates. The device is installed
// globally as a raw pointer, so it has to outlive everything that may still draw with it.
class ParticleDrawTest : public ParticleTest
{
protected:
    void SetUp() override
    {
        ParticleTest::SetUp();
        m_Device = std::make_unique<RecordingGfxDevice>();
        SetGfxDevice(m_Device.get());
    }
    void TearDown() override
    {
        ParticleTest::TearDown();
        // Meshes are kept by instance ID and not by pointer, so one that is already gone is simply
        // skipped instead of being deleted twice.
        for (int id : m_Meshes)
            if (Object* mesh = FindObjectByInstanceID(id))
                DeleteObjectNow(mesh);
        // The global pointer is cleared before the device is destroyed, so it never points at
        // freed memory.
        SetGfxDevice(nullptr);
        m_Device.reset();
    }

    // A system with a renderer and count unit particles at the origin.
    std::pair<ParticleSystem*, ParticleSystemRenderer*> SystemWith(size_t count)
    {
        ParticleSystem& system = MakeSystem();
        auto* renderer = static_cast<ParticleSystemRenderer*>(
            AddComponent(system.GetGameObject(), ParticleSystemRenderer::kClassIDStatic, nullptr));
        EXPECT_NE(renderer, nullptr);
        system.settings.simulateInLocalSpace = 0;
        for (size_t i = 0; i < count; ++i)
            AddMovingParticle(system.particles, Vector3f::zero, Vector3f::zero, 1.0f, 1.0f);
        return {&system, renderer};
    }

    // The vertex counts of the chunks asked for, in order.
    std::vector<int> ChunkVertexCounts() const
    {
        // The device records calls as text, with the channel mask first and the vertex count
        // second. A result other than 2 from sscanf means the text no longer has that form.
        std::vector<int> counts;
        for (const std::string& call : m_Device->GetCallsNamed("GetChunk"))
        {
            int mask = 0, vertices = 0;
            EXPECT_EQ(std::sscanf(call.c_str(), "GetChunk(%d, %d", &mask, &vertices), 2) << call;
            counts.push_back(vertices);
        }
        return counts;
    }

    Mesh& NewMesh(const std::vector<Vector3f>& positions, const std::vector<int32_t>& triangles)
    {
        Mesh* mesh =
            static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        // Registered for deletion in TearDown, so a test must not delete the mesh itself without
        // expecting the lookup there to find nothing.
        m_Meshes.push_back(mesh->GetInstanceID());
        mesh->SetVertices(positions.data(), uint32_t(positions.size()));
        EXPECT_TRUE(mesh->SetIndices(triangles.data(), uint32_t(triangles.size()), 0, kPrimitiveTriangles));
        return *mesh;
    }

    static VertexChannelBindings Channels(uint32_t sourceMap)
    {
        VertexChannelBindings channels;
        channels.sourceMap = sourceMap;
        return channels;
    }

    std::unique_ptr<RecordingGfxDevice> m_Device;
    std::vector<int> m_Meshes;
};
} // namespace ParticleRendererDrawTestsLocal

using namespace ParticleRendererDrawTestsLocal;

// A billboard takes 4 vertices, and a chunk holds at most 21332 of them, which is 5333 particles.
// Small systems share a chunk while their sum fits, and a larger system is drawn alone in several
// chunks.
TEST_F(ParticleDrawTest, SystemsShareChunksUpToTheLimitAndLargerOnesAreCutIntoChunks)
{
    struct Case
    {
        std::vector<size_t> systems;
        std::vector<int> chunkVertices;
        int draws;
    };
    // 3000 + 3000 is over 5333, so each system gets its own chunk. 2000 + 3333 fits exactly, and
    // one more particle opens a new chunk. 6000 is cut into 5333 and 667, or 21332 and 2668
    // vertices. In the fourth case the group before the large system is drawn first, and the small
    // one after it doesn't join the 2668 left over, which keeps the order. Empty systems request
    // nothing.
    const Case cases[] = {
        {{3000, 3000}, {12000, 12000}, 2},
        {{2000, 3333, 1}, {21332, 4}, 2},
        {{6000}, {21332, 2668}, 2},
        {{10, 6000, 10}, {40, 21332, 2668, 40}, 4},
        {{0, 0}, {}, 0},
    };
    for (const Case& c : cases)
    {
        std::vector<ParticleSystemRenderer*> renderers;
        for (size_t n : c.systems)
            renderers.push_back(SystemWith(n).second);
        m_Device->ClearCalls();
        ParticleSystemRenderer::RenderBatch(renderers.data(), renderers.size(), Channels(0x0D));
        EXPECT_EQ(ChunkVertexCounts(), c.chunkVertices) << c.systems.size() << " systems, first " << c.systems[0];
        EXPECT_EQ(m_Device->CountCalls("DrawChunk"), c.draws);
        for (const std::string& call : m_Device->GetCallsNamed("GetChunk"))
            EXPECT_EQ(call.rfind("GetChunk(47, ", 0), 0u) << "billboards use channel mask 47: " << call;
        for (ParticleSystemRenderer* renderer : renderers)
            renderer->GetSystem()->particles.Resize(0);
    }
}

// A vertex is turned about the particle's axis, scaled by its size and then moved to its position.
// Its colour is the mesh colour times the particle's.
TEST_F(ParticleDrawTest, MeshParticlesAreTheMeshTurnedScaledAndTintedAtEachParticle)
{
    // One triangle; the particle at (10, 0, 0), size 2, a quarter turn about z.
    Mesh& mesh = NewMesh({Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)}, {0, 1, 2});
    const ColorRGBAf white(1, 1, 1, 1), half(0.5f, 0.5f, 0.5f, 0.5f);
    const ColorRGBAf colours[] = {white, half, white};
    mesh.SetColors(colours, 3);
    auto [system, renderer] = SystemWith(2);
    renderer->renderMode = kParticleMesh;
    renderer->SetMesh(0, &mesh);
    ParticleStorage& p = system->particles;
    p.position[0] = Vector3f(10, 0, 0);
    p.size[0] = 2.0f;
    p.color[0] = ColorRGBA32(200, 100, 50, 200);
    p.position[1] = Vector3f(0, 5, 0);
    // The axis array is optional and is created here after the particles. The second particle
    // keeps its default axis and no rotation, so its mesh is only moved.
    system->EnsureAxisOfRotation();
    p.axisOfRotation[0] = Vector3f(0, 0, 3); // normalised before use
    p.rotation[0] = 1.5707964f;

    // Without normals in the pass: position, colour, uv (24 bytes).
    ParticleSystemRenderer* one = renderer;
    ParticleSystemRenderer::RenderBatch(&one, 1, Channels(0x0D));
    ASSERT_EQ(m_Device->GetCallsNamed("GetChunk").size(), 1u);
    // Mask 13, then 6 vertices and 6 indices: one triangle for each of the two particles.
    EXPECT_EQ(m_Device->GetCallsNamed("GetChunk")[0].rfind("GetChunk(13, 6, 6, ", 0), 0u)
        << m_Device->GetCallsNamed("GetChunk")[0];
    auto& vbo = static_cast<NullDynamicVBO&>(m_Device->GetDynamicVBO());
    const std::vector<uint8_t>& bytes = vbo.GetChunkVertexBytes();
    ASSERT_EQ(bytes.size(), 6u * 24u);
    // Mirrors the bytes in the chunk: 12 for the position, 4 for the colour and 8 for the uv. The
    // copy below is correct only while this layout and the channel mask agree.
    struct Vertex
    {
        Vector3f position;
        ColorRGBA32 color;
        float uv[2];
    };
    std::vector<Vertex> v(6);
    std::memcpy(v.data(), bytes.data(), bytes.size());
    EXPECT_TRUE(NearVector(v[0].position, Vector3f(10, 2, 0))) << "x turned to y, doubled";
    // (0, 1, 0) turns to (-1, 0, 0), doubles to -2 and lands at 10 - 2 = 8.
    EXPECT_TRUE(NearVector(v[1].position, Vector3f(8, 0, 0)));
    EXPECT_TRUE(NearVector(v[2].position, Vector3f(10, 0, 2)));
    EXPECT_TRUE(NearVector(v[3].position, Vector3f(1, 5, 0))) << "the second particle, unturned";
    EXPECT_EQ(v[0].color, ColorRGBA32(200, 100, 50, 200));
    // (128 + 1) x particle >> 8 for the half-grey vertex.
    EXPECT_EQ(v[1].color, ColorRGBA32(100, 50, 25, 100));
    // The second particle's indices are moved up by the 3 vertices of the first. Without that,
    // both triangles would use the first particle's vertices.
    EXPECT_EQ(vbo.GetChunkIndices(), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));

    // A pass reading tangents gets normals too (mask 2 | 32 | 13).
    m_Device->ClearCalls();
    // 0x2D is 32 | 13 and doesn't ask for the 2 of the normals, yet the chunk's mask of 47
    // contains it.
    ParticleSystemRenderer::RenderBatch(&one, 1, Channels(0x2D));
    ASSERT_EQ(m_Device->GetCallsNamed("GetChunk").size(), 1u);
    EXPECT_EQ(m_Device->GetCallsNamed("GetChunk")[0].rfind("GetChunk(47, 6, 6, ", 0), 0u)
        << m_Device->GetCallsNamed("GetChunk")[0];
}

// Indices count from the start of a chunk, so the vertices in one chunk are limited by what 16
// bits can address, however few triangles there are.
TEST_F(ParticleDrawTest, MeshParticleBatchesKeepToSixteenBitIndices)
{
    // 30 000 vertices a particle: two particles fit under 65 535, three do not.
    std::vector<Vector3f> positions(30000, Vector3f::zero);
    Mesh& mesh = NewMesh(positions, {0, 1, 2});
    auto [system, renderer] = SystemWith(5);
    renderer->renderMode = kParticleMesh;
    renderer->SetMesh(0, &mesh);
    ParticleSystemRenderer* one = renderer;
    ParticleSystemRenderer::RenderBatch(&one, 1, Channels(0x0D));
    // Five particles go out as 2, 2 and 1. A third in the same chunk would make 90000 vertices.
    EXPECT_EQ(ChunkVertexCounts(), (std::vector<int>{60000, 60000, 30000}));
    EXPECT_EQ(m_Device->CountCalls("DrawChunk"), 3);

    // No usable mesh: nothing is drawn.
    renderer->SetMesh(0, nullptr);
    m_Device->ClearCalls();
    ParticleSystemRenderer::RenderBatch(&one, 1, Channels(0x0D));
    EXPECT_EQ(m_Device->CountCalls("GetChunk"), 0);
}

TEST_F(ParticleDrawTest, LocalSpaceBillboardsAreBuiltWithTheirTransformAloneOrGatheredByAParent)
{
    // Local (1, 0, 0) of a system at (10, 0, 0) turned a quarter about y is
    // world (10, 0, -1); with an identity view that is the quad's centre.
    auto centreOfDrawnQuad = [this](ParticleSystemRenderer* renderer)
    {
        // With an identity view the quad's corners are not turned or moved by the camera, so the
        // centre can be compared with a world position.
        m_Device->SetViewMatrix(Matrix4x4f::Identity());
        ParticleSystemRenderer::RenderBatch(&renderer, 1, Channels(0x0D));
        const std::vector<uint8_t>& bytes =
            static_cast<NullDynamicVBO&>(m_Device->GetDynamicVBO()).GetChunkVertexBytes();
        EXPECT_EQ(bytes.size(), 4u * sizeof(ParticleBillboardVertex));
        std::vector<ParticleBillboardVertex> quad(4);
        // EXPECT_EQ doesn't stop the test, so the copy is limited to the bytes that are really
        // there.
        std::memcpy(quad.data(), bytes.data(), std::min(bytes.size(), 4 * sizeof(ParticleBillboardVertex)));
        // Corners 0 and 2 lie opposite each other, so their middle is the centre whatever the size
        // of the quad.
        return (quad[0].position + quad[2].position) * 0.5f;
    };
    auto placeLocal = [](ParticleSystem& system)
    {
        system.settings.simulateInLocalSpace = 1;
        system.GetTransform().SetPosition(Vector3f(10, 0, 0));
        system.GetTransform().SetLocalRotation(AxisAngleToQuaternion(Vector3f::yAxis, 1.5707964f));
        AddMovingParticle(system.particles, Vector3f(1, 0, 0), Vector3f::zero, 1.0f, 1.0f);
    };

    auto [alone, aloneRenderer] = SystemWith(0);
    placeLocal(*alone);
    EXPECT_TRUE(NearVector(centreOfDrawnQuad(aloneRenderer), Vector3f(10, 0, -1))) << "drawn by its own renderer";
    alone->particles.Resize(0);

    // The parent has no particles of its own, so the single quad can only come from the child,
    // which has no renderer.
    auto [parent, parentRenderer] = SystemWith(0);
    ParticleSystem& child = MakeChildSystem(*parent, false);
    placeLocal(child);
    EXPECT_TRUE(NearVector(centreOfDrawnQuad(parentRenderer), Vector3f(10, 0, -1))) << "gathered by its parent";
}

namespace ParticleRendererDrawTestsLocal
{
// A buffer that never has room.
class RefusingDynamicVBO : public DynamicVBO
{
public:
    bool GetChunk(uint32_t, uint32_t, uint32_t, DynamicVBORenderMode, void**, void**) override
    {
        // Counts the request and leaves the output pointers unset, so a caller that ignored the
        // false would write through invalid pointers.
        ++requests;
        return false;
    }
    void ReleaseChunk(uint32_t, uint32_t) override { ++releases; }
    void DrawChunk(const VertexChannelBindings&) override { ++draws; }
    int requests = 0, releases = 0, draws = 0;
};

class FullBufferDevice : public RecordingGfxDevice
{
public:
    DynamicVBO& GetDynamicVBO() override { return full; }
    RefusingDynamicVBO full;
};
} // namespace ParticleRendererDrawTestsLocal

// When no chunk is granted, nothing may be released or drawn, and the number of requests must stay
// bounded so that a full buffer can't hold up the frame.
TEST_F(ParticleDrawTest, AFullBufferSkipsTheDrawInsteadOfWaitingForRoom)
{
    // Local to this test, so the fixture's device has to be installed again before the function
    // ends. Otherwise TearDown would run with a pointer to a destroyed device.
    auto device = std::make_unique<FullBufferDevice>();
    SetGfxDevice(device.get());
    struct Case
    {
        size_t particles;
        int requests;
    };
    // A shared group asks once; a system drawn alone asks twice, then gives up.
    const Case cases[] = {{10, 1}, {6000, 2}};
    // 10 particles fit into a shared group, while 6000 are over the 5333 a chunk can hold and take
    // the path for a system drawn alone.
    for (const Case& c : cases)
    {
        auto [system, renderer] = SystemWith(c.particles);
        // A fresh buffer sets the counters back to zero, so each case counts its own requests.
        device->full = RefusingDynamicVBO();
        ParticleSystemRenderer::RenderBatch(&renderer, 1, Channels(0x0D));
        EXPECT_EQ(device->full.requests, c.requests) << c.particles;
        EXPECT_EQ(device->full.releases, 0);
        EXPECT_EQ(device->full.draws, 0);
        system->particles.Resize(0);
    }
    SetGfxDevice(m_Device.get());
}
