#include "Runtime/Physics/Tests/PhysicsTestFixture.h"

#include <cmath>
#include <cstring>
#include <functional>

#include "Runtime/Core/Geometry/DynamicVBO.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/ClothRenderer.h"
#include "Runtime/Physics/InteractiveCloth.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/SkinnedCloth.h"

using namespace PhysicsTests;
using Orvex::Cloth;
using Orvex::InteractiveCloth;
using Orvex::SkinnedCloth;
using PhysicsKit::Recording::RecordingCloth;

namespace ClothTestsLocal
{
// A side x side grid of points 0.1 apart in the plane y = 0, two triangles a cell.
void FillGrid(Mesh& mesh, int side, bool normals)
{
    std::vector<Vector3f> points;
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x)
            points.push_back(Vector3f(float(x) * 0.1f, 0.0f, float(z) * 0.1f));
    std::vector<int32_t> triangles;
    for (int z = 0; z + 1 < side; ++z)
        for (int x = 0; x + 1 < side; ++x)
        {
            const int32_t i = z * side + x;
            triangles.insert(triangles.end(), {i, i + side, i + 1, i + 1, i + side, i + side + 1});
        }
    mesh.SetVertices(points.data(), uint32_t(points.size()));
    mesh.SetIndices(triangles.data(), uint32_t(triangles.size()), 0, kPrimitiveTriangles);
    if (normals)
        mesh.RecalculateNormals();
}

RecordingCloth& Recorded(Cloth& cloth)
{
    return *static_cast<RecordingCloth*>(cloth.GetKitCloth());
}
} // namespace ClothTestsLocal

using namespace ClothTestsLocal;

class ClothTest : public PhysicsTest
{
protected:
    InteractiveCloth& MakeCloth(const std::function<void(InteractiveCloth&)>& configure = nullptr, int side = 4,
                                bool normals = true)
    {
        Mesh& mesh = Make<Mesh>();
        FillGrid(mesh, side, normals);
        GameObject& go = NewGameObject("cloth");
        go.GetTransform().SetPosition(Vector3f(0, 2, 0));
        auto& cloth = Add<InteractiveCloth>(go);
        cloth.SetMesh(PPtr<Mesh>(&mesh));
        if (configure)
            configure(cloth);
        cloth.AwakeAfterLoad(kDefaultAwakeFromLoad);
        return cloth;
    }
};

TEST_F(ClothTest, OutOfRangeParametersAreRefusedWithTheirMessages)
{
    struct Case
    {
        const char* name;
        std::function<void(InteractiveCloth&)> set;
        std::function<float(InteractiveCloth&)> get;
        const char* message;
        float stored;
    };
    const Case cases[] = {
        {"thickness -1", [](InteractiveCloth& c) { c.SetThickness(-1); },
         [](InteractiveCloth& c) { return c.GetThickness(); }, "value must be greater than 0", 0},
        {"bending 1.5", [](InteractiveCloth& c) { c.SetBendingStiffness(1.5f); },
         [](InteractiveCloth& c) { return c.GetBendingStiffness(); }, "value must be smaller than or equal to 1", 1},
        {"stretching 0", [](InteractiveCloth& c) { c.SetStretchingStiffness(0); },
         [](InteractiveCloth& c) { return c.GetStretchingStiffness(); }, "value must be greater than 0", 0},
        {"damping -0.5", [](InteractiveCloth& c) { c.SetDamping(-0.5f); },
         [](InteractiveCloth& c) { return c.GetDamping(); }, "value must be greater than or equal to 0", 0},
        {"density -1", [](InteractiveCloth& c) { c.SetDensity(-1); },
         [](InteractiveCloth& c) { return c.GetDensity(); }, "value must be greater than 0", 0},
        {"friction 2", [](InteractiveCloth& c) { c.SetFriction(2); },
         [](InteractiveCloth& c) { return c.GetFriction(); }, "value must be smaller than or equal to 1", 1},
        {"attachment response -1", [](InteractiveCloth& c) { c.SetAttachmentResponse(-1); },
         [](InteractiveCloth& c) { return c.GetAttachmentResponse(); }, "value must be greater than or equal to 0", 0},
        {"pressure NaN", [](InteractiveCloth& c) { c.SetPressure(std::nanf("")); },
         [](InteractiveCloth& c) { return c.GetPressure(); }, "value must be greater than or equal to 0", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto& cloth = Add<InteractiveCloth>(NewGameObject());
        Log().Clear();
        c.set(cloth);
        EXPECT_EQ(1, Log().Count(c.message));
        EXPECT_EQ(c.stored, c.get(cloth));
    }

    // A reset cloth, and a value equal to the stored one wakes nothing.
    auto& fresh = Add<InteractiveCloth>(NewGameObject());
    EXPECT_EQ(0.5f, fresh.GetFriction());
    EXPECT_EQ(1.0f, fresh.GetDensity());
    EXPECT_EQ(0.5f, fresh.GetAttachmentTearFactor());
    EXPECT_EQ(0.2f, fresh.GetAttachmentResponse());
    EXPECT_EQ(0.0f, fresh.GetPressure() + fresh.GetTearFactor() + fresh.GetCollisionResponse());
    fresh.SetFriction(0.5f);
    EXPECT_FALSE(fresh.HasWakeRequest());
    fresh.SetFriction(0.25f);
    EXPECT_TRUE(fresh.HasWakeRequest());
}

TEST_F(ClothTest, TheSharedGeneratorAddsItsRandomPartToTheExternalAcceleration)
{
    Cloth::SeedRandom();
    EXPECT_NEAR(0.999685f, Cloth::NextRandom(), 1e-6f);
    EXPECT_NEAR(0.774263f, Cloth::NextRandom(), 1e-6f);
    EXPECT_NEAR(0.680984f, Cloth::NextRandom(), 1e-6f);

    InteractiveCloth& random = MakeCloth([](InteractiveCloth& c) { c.SetRandomAcceleration(Vector3f(1, 1, 1)); });
    InteractiveCloth& steady = MakeCloth([](InteractiveCloth& c) { c.SetExternalAcceleration(Vector3f(0, 0, 3)); });
    ASSERT_NE(nullptr, random.GetKitCloth());
    Cloth::SeedRandom();
    random.FixedUpdate();
    const Vector3f a = FromKit(Recorded(random).current.externalAcceleration);
    EXPECT_NEAR(-0.999369f, a.x, 1e-5f);
    EXPECT_NEAR(-0.548525f, a.y, 1e-5f);
    EXPECT_NEAR(-0.361968f, a.z, 1e-5f);
    steady.FixedUpdate();
    EXPECT_EQ(Vector3f(0, 0, 3), FromKit(Recorded(steady).current.externalAcceleration));
}

TEST_F(ClothTest, CreationHandsTheKitTheFieldsTheReceiveBuffersAndTheFlags)
{
    InteractiveCloth& plain = MakeCloth();
    ASSERT_NE(nullptr, plain.GetKitCloth());
    const PhysicsKit::ClothDesc& d = Recorded(plain).desc;
    EXPECT_EQ(16u, plain.GetVertexCount());
    EXPECT_EQ(54u, plain.GetIndexCount());
    EXPECT_EQ(16u, d.meshData.maxVertices) << "no tearing: room for the vertices as they are";
    EXPECT_EQ(nullptr, d.meshData.parentIndicesBegin);
    EXPECT_FLOAT_EQ(1.5f, d.tearFactor) << "the kit's default stays";
    EXPECT_FLOAT_EQ(1.5f, d.attachmentTearFactor) << "0.5 + 1";
    EXPECT_EQ(0u, d.flags & (PhysicsKit::kClothTearable | PhysicsKit::kClothPressure | PhysicsKit::kClothBending));
    EXPECT_NE(0u, d.flags & PhysicsKit::kClothGravity);
    EXPECT_FLOAT_EQ(0.2f, d.thickness);
    EXPECT_FLOAT_EQ(0.2f, d.selfCollisionThickness);
    EXPECT_EQ(Vector3f(0, 2, 0), plain.GetSimulationVertices()[0]) << "simulated in world space";

    InteractiveCloth& torn = MakeCloth(
        [](InteractiveCloth& c)
        {
            c.SetTearFactor(0.5f);
            c.SetAttachmentTearFactor(0);
            c.SetPressure(2);
            c.SetBendingStiffness(0.5f);
        });
    const PhysicsKit::ClothDesc& t = Recorded(torn).desc;
    EXPECT_FLOAT_EQ(1.5f, t.tearFactor);
    EXPECT_FLOAT_EQ(1.0f, t.attachmentTearFactor);
    EXPECT_EQ(PhysicsKit::kClothTearable | PhysicsKit::kClothPressure | PhysicsKit::kClothBending,
              t.flags & (PhysicsKit::kClothTearable | PhysicsKit::kClothPressure | PhysicsKit::kClothBending));
    EXPECT_EQ(32u, t.meshData.maxVertices) << "doubled for the vertices tearing adds";
    EXPECT_EQ(32u, t.meshData.maxParentIndices);
}

TEST_F(ClothTest, AttachmentsTearingAndRebuilding)
{
    GameObject& pin = NewGameObject("pin");
    auto& box = Add<BoxCollider>(pin);
    GameObject& off = NewGameObject("off");
    auto& disabled = Add<BoxCollider>(off);
    disabled.SetEnabled(false);
    InteractiveCloth& cloth = MakeCloth(
        [&](InteractiveCloth& c)
        {
            c.GetAttachedColliders().push_back({PPtr<Collider>(&box), true, true});
            c.GetAttachedColliders().push_back({PPtr<Collider>(&box), false, true});
            c.GetAttachedColliders().push_back({PPtr<Collider>(&box), false, false});
            c.GetAttachedColliders().push_back({PPtr<Collider>(&disabled), true, true});
        });
    const auto& attachments = Recorded(cloth).attachments;
    ASSERT_EQ(3u, attachments.size()) << "the disabled collider is skipped";
    EXPECT_EQ(3u, attachments[0].second);
    EXPECT_EQ(2u, attachments[1].second);
    EXPECT_EQ(0u, attachments[2].second);

    // The kit tears: it writes more vertices than the cloth had.
    PhysicsKit::Cloth* before = cloth.GetKitCloth();
    cloth.SetTearFactor(1.0f);
    ASSERT_NE(nullptr, cloth.GetKitCloth());
    EXPECT_NE(0u, Recorded(cloth).current.flags & PhysicsKit::kClothTearable) << "0 to 1 rebuilds";
    (void)before;
    cloth.SetTearFactor(2.0f);
    EXPECT_FLOAT_EQ(3.0f, Recorded(cloth).current.tearFactor) << "1 to 2 only updates";
    cloth.SetPressure(1.0f);
    *Recorded(cloth).desc.meshData.numVerticesPtr = cloth.GetVertexCount() + 2;
    cloth.FixedUpdate();
    EXPECT_TRUE(cloth.IsTorn());
    EXPECT_EQ(0u, Recorded(cloth).current.flags & PhysicsKit::kClothPressure);
    cloth.SetPressure(2.0f);
    EXPECT_EQ(2.0f, cloth.GetPressure());
    EXPECT_EQ(0u, Recorded(cloth).current.flags & PhysicsKit::kClothPressure) << "a torn cloth holds no pressure";
}

TEST_F(ClothTest, DisablingPutsTheClothToSleepAsStaticAndEnablingWakesIt)
{
    InteractiveCloth& cloth = MakeCloth();
    RecordingCloth& kit = Recorded(cloth);
    cloth.SetEnabled(false);
    EXPECT_TRUE(kit.isSleeping());
    EXPECT_TRUE(cloth.IsSuspended());
    const uint32_t both = PhysicsKit::kClothStatic | PhysicsKit::kClothDisableCollision;
    EXPECT_EQ(both, kit.current.flags & both);
    cloth.AdjustSuspendCount(true);
    EXPECT_EQ(2, cloth.GetSuspendCount());
    cloth.AdjustSuspendCount(false);
    EXPECT_TRUE(kit.isSleeping()) << "still disabled";
    cloth.SetEnabled(true);
    EXPECT_FALSE(kit.isSleeping());
    EXPECT_EQ(0u, kit.current.flags & both);
}

TEST_F(ClothTest, MeshesWithoutNormalsWarnAndSeamsKeepSeparateRenderVertices)
{
    Log().Clear();
    InteractiveCloth& bare = MakeCloth(nullptr, 3, false);
    EXPECT_EQ(1, Log().Count("Cloth simulation requires normals!"));
    ASSERT_NE(nullptr, bare.GetKitCloth());
    EXPECT_EQ(Vector3f(0, 0, 0), bare.GetSimulationNormals()[0]);
    EXPECT_TRUE(bare.GetWeldMap().empty()) << "no duplicate positions: drawn from the simulation mesh";

    // A quad whose two halves share an edge by position but not by UV: a seam.
    const Vector3f corners[6] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    const Vector2f uvs[6] = {{0, 0}, {1, 0}, {0, 1}, {0.5f, 0}, {1, 1}, {0.5f, 1}};
    const int32_t triangles[6] = {0, 2, 1, 3, 5, 4};
    Mesh& seam = Make<Mesh>();
    seam.SetVertices(corners, 6);
    seam.SetUv(0, uvs, 6);
    seam.SetIndices(triangles, 6, 0, kPrimitiveTriangles);
    seam.RecalculateNormals();
    auto& cloth = Add<InteractiveCloth>(NewGameObject("seam"));
    cloth.SetMesh(PPtr<Mesh>(&seam));
    cloth.AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(nullptr, cloth.GetKitCloth());
    EXPECT_EQ(4u, cloth.GetVertexCount());
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 1, 3, 2}), cloth.GetWeldMap());
    EXPECT_EQ(6u, cloth.GetRenderVertexCount()) << "drawn with the source's vertices";
    EXPECT_EQ(6u, cloth.GetUvs().size());
    cloth.ProcessMeshForRenderer();
    EXPECT_EQ(cloth.GetSimulationVertices()[1], cloth.GetDrawnVertices()[3]) << "both copies follow one particle";
}

TEST_F(ClothTest, TheInteractiveClothRoundTripsByteForByte)
{
    GameObject& pin = NewGameObject("pin");
    auto& box = Add<BoxCollider>(pin);
    auto& original = Add<InteractiveCloth>(NewGameObject("a"));
    original.SetTearFactor(0.25f);
    original.SetExternalAcceleration(Vector3f(1, 2, 3));
    original.GetAttachedColliders().push_back({PPtr<Collider>(&box), true, false});
    auto& copy = Add<InteractiveCloth>(NewGameObject("b"));
    const RoundTrip trip = WriteReadWrite(original, copy);
    EXPECT_TRUE(trip.readWhole);
    EXPECT_EQ(trip.written, trip.rewritten);
    ASSERT_EQ(1u, copy.GetAttachedColliders().size());
    EXPECT_EQ(box.GetInstanceID(), copy.GetAttachedColliders()[0].m_Collider.GetInstanceID());
    EXPECT_EQ(0.25f, copy.GetTearFactor());
}

class ClothRendererTest : public ClothTest
{
protected:
    void SetUp() override
    {
        ClothTest::SetUp();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        ClothTest::TearDown();
        SetGfxDevice(nullptr);
    }
    ClothRenderer& RendererOn(InteractiveCloth& cloth)
    {
        auto& renderer = Add<ClothRenderer>(cloth.GetGameObject());
        renderer.AwakeAfterLoad(kDefaultAwakeFromLoad);
        return renderer;
    }
    static VertexChannelBindings Asking(std::initializer_list<int> channels)
    {
        VertexChannelBindings bindings;
        for (int channel : channels)
            bindings.Bind(channel, GetDefaultVertexInputForChannel(channel));
        return bindings;
    }

    NullGfxDevice m_Device;
};

TEST_F(ClothRendererTest, UploadsTheChannelsAskedForThatTheClothHasAndRecordsTheRest)
{
    InteractiveCloth& cloth = MakeCloth(nullptr, 3);
    ClothRenderer& renderer = RendererOn(cloth);
    ASSERT_NE(nullptr, renderer.GetVBO());
    ASSERT_NE(0u, cloth.GetWrittenVertexCount()) << "creation placed the vertices in the world";

    renderer.Render(0, Asking({kShaderChannelVertex, kShaderChannelColor, kShaderChannelTexCoord1}));
    EXPECT_EQ(0u, cloth.GetWrittenVertexCount()) << "the output was taken";
    EXPECT_EQ((1u << kShaderChannelVertex) | (1u << kShaderChannelColor), renderer.GetBufferChannels());
    EXPECT_EQ(1u << kShaderChannelTexCoord1, renderer.GetMissingChannels()) << "the mesh has no second UV";
    const auto& bytes = static_cast<NullVBO*>(renderer.GetVBO())->GetVertexBytes();
    ASSERT_GE(bytes.size(), size_t(16 * 9));
    // Vertex 4 of the 3 x 3 grid sits at (0.1, 2, 0.1); its colour follows it, white.
    float position[3];
    std::memcpy(position, bytes.data() + 16 * 4, 12);
    EXPECT_FLOAT_EQ(0.1f, position[0]);
    EXPECT_FLOAT_EQ(2.0f, position[1]);
    EXPECT_EQ(0xFF, bytes[16 * 4 + 12]);
    EXPECT_EQ(0xFF, bytes[16 * 4 + 15]);

    // The bounds hold the cloth; the world matrix is the identity.
    renderer.UpdateTransformInfo();
    EXPECT_EQ(Vector3f(0.1f, 2.0f, 0.1f), renderer.GetWorldAABB().m_Center);
    EXPECT_TRUE(renderer.GetWorldMatrix().IsIdentity());
}

TEST_F(ClothRendererTest, AnUnseenClothSleepsOnlyWhenTheRendererSaysSoAndCountsEveryReason)
{
    InteractiveCloth& cloth = MakeCloth();
    ClothRenderer& renderer = RendererOn(cloth);
    renderer.RendererBecameInvisible();
    EXPECT_TRUE(Recorded(cloth).isSleeping());
    renderer.RendererBecameVisible();
    EXPECT_FALSE(Recorded(cloth).isSleeping());

    // Disabled while unseen: two reasons; being seen again leaves one.
    renderer.RendererBecameInvisible();
    cloth.SetEnabled(false);
    EXPECT_EQ(2, cloth.GetSuspendCount());
    renderer.RendererBecameVisible();
    EXPECT_EQ(1, cloth.GetSuspendCount());
    EXPECT_TRUE(Recorded(cloth).isSleeping());
    cloth.SetEnabled(true);
    EXPECT_FALSE(Recorded(cloth).isSleeping());

    InteractiveCloth& other = MakeCloth();
    ClothRenderer& keeps = RendererOn(other);
    keeps.SetPauseWhenNotVisible(false);
    keeps.RendererBecameInvisible();
    EXPECT_FALSE(Recorded(other).isSleeping()) << "told to keep simulating";
    EXPECT_EQ(0, other.GetSuspendCount());
}

TEST_F(ClothRendererTest, TheRendererRoundTripsWithItsOneByte)
{
    InteractiveCloth& cloth = MakeCloth();
    ClothRenderer& original = RendererOn(cloth);
    original.SetPauseWhenNotVisible(false);
    auto& copy = Add<ClothRenderer>(NewGameObject("copy"));
    const RoundTrip trip = WriteReadWrite(original, copy);
    EXPECT_TRUE(trip.readWhole);
    EXPECT_EQ(trip.written, trip.rewritten);
    EXPECT_FALSE(copy.GetPauseWhenNotVisible());
}

class SkinnedClothTest : public ClothTest
{
protected:
    // A skinned mesh renderer drawing a side x side grid, and its cloth.
    SkinnedCloth& ClothOnRenderer(int side = 3)
    {
        Mesh& mesh = Make<Mesh>();
        FillGrid(mesh, side, true);
        GameObject& go = NewGameObject("skin");
        auto& renderer = Add<SkinnedMeshRenderer>(go);
        renderer.SetMesh(&mesh);
        auto& cloth = Add<SkinnedCloth>(go);
        cloth.AwakeAfterLoad(kDefaultAwakeFromLoad);
        return cloth;
    }
    void Frame(float dt) { Clock().deltaTime = dt; }
};

TEST_F(SkinnedClothTest, NothingIsBuiltWithoutARendererAndItsMesh)
{
    auto& alone = Add<SkinnedCloth>(NewGameObject("alone"));
    alone.AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(nullptr, alone.GetKitCloth());
    GameObject& go = NewGameObject("empty");
    Add<SkinnedMeshRenderer>(go);
    auto& meshless = Add<SkinnedCloth>(go);
    meshless.AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(nullptr, meshless.GetKitCloth());
}

TEST_F(SkinnedClothTest, DistancesFadeInAfterEnablingAndTheSkinPlacesTheCloth)
{
    SkinnedCloth& cloth = ClothOnRenderer();
    ASSERT_NE(nullptr, cloth.GetKitCloth());
    RecordingCloth& kit = Recorded(cloth);
    EXPECT_NE(0u, kit.desc.flags & PhysicsKit::kClothDisableCollision);
    ASSERT_EQ(9u, cloth.GetCoefficients().size());
    const ClothConstrainCoefficients& first = cloth.GetCoefficients()[0];
    EXPECT_EQ(0.05f, first.maxDistance);
    EXPECT_EQ(0.0f, first.maxDistanceBias);
    EXPECT_EQ(0.5f, first.collisionSphereRadius);
    EXPECT_EQ(0.0f, first.collisionSphereDistance);

    cloth.SetEnabled(false);
    cloth.SetEnabled(true);
    Frame(0.05f);
    cloth.LateUpdate();
    EXPECT_FLOAT_EQ(0.5f, cloth.GetBlend());
    EXPECT_FLOAT_EQ(0.025f, kit.coefficients[0]) << "the distances times the blend";
    cloth.LateUpdate();
    cloth.LateUpdate();
    EXPECT_FLOAT_EQ(1.0f, cloth.GetBlend()) << "it stops at the target";
    EXPECT_FLOAT_EQ(0.05f, kit.coefficients[0]);
    EXPECT_EQ(Vector3f(0, 0, 0), FromKit(kit.current.externalAcceleration)) << "a root at rest adds nothing";

    // The skinned output: 9 vertices of position and normal, 24 bytes apart.
    std::vector<float> output(9 * 6, 0.0f);
    for (int i = 0; i < 9; ++i)
    {
        output[size_t(i) * 6 + 0] = float(i);
        output[size_t(i) * 6 + 4] = 1.0f;
    }
    cloth.SetUpSkinnedBuffers(output.data(), output.data() + 3, nullptr, 24);
    ASSERT_EQ(9u, kit.positions.size()) << "the first set-up places the cloth on the skin";
    EXPECT_FLOAT_EQ(4.0f, kit.positions[4].x);
    EXPECT_FLOAT_EQ(4.0f, kit.constrainPositions[4].x);
    cloth.SetUpSkinnedBuffers(output.data(), output.data() + 3, nullptr, 24);
    EXPECT_EQ(1, PhysicsKit::Recording::CountCalls("Cloth.setPositions")) << "only the first";

    // The simulation's result goes back into the output, vertex by vertex.
    const_cast<std::vector<Vector3f>&>(cloth.GetSimulationVertices())[4] = Vector3f(7, 8, 9);
    cloth.WriteBack();
    EXPECT_FLOAT_EQ(7.0f, output[4 * 6 + 0]);
    EXPECT_FLOAT_EQ(9.0f, output[4 * 6 + 2]);
}

TEST_F(SkinnedClothTest, AMeshWithAnotherVertexCountRebuildsTheClothAtTheNextSetUp)
{
    SkinnedCloth& cloth = ClothOnRenderer(3);
    ASSERT_EQ(9u, cloth.GetVertexCount());
    Mesh& bigger = Make<Mesh>();
    FillGrid(bigger, 4, true);
    cloth.GetGameObject().QueryComponent<SkinnedMeshRenderer>()->SetMesh(&bigger);
    std::vector<float> output(16 * 3, 0.0f);
    cloth.SetUpSkinnedBuffers(output.data(), nullptr, nullptr, 12);
    EXPECT_EQ(16u, cloth.GetVertexCount());
    EXPECT_EQ(16u, cloth.GetCoefficients().size());
    EXPECT_EQ(&cloth, cloth.GetGameObject().QueryComponent<SkinnedMeshRenderer>()->GetCloth());
}

TEST_F(SkinnedClothTest, TheSkinnedClothRoundTripsItsCoefficientsByteForByte)
{
    SkinnedCloth& original = ClothOnRenderer();
    original.GetCoefficients()[2].maxDistance = 0.3f;
    original.SetWorldVelocityScale(0.25f);
    auto& copy = Add<SkinnedCloth>(NewGameObject("copy"));
    const RoundTrip trip = WriteReadWrite(original, copy);
    EXPECT_TRUE(trip.readWhole);
    EXPECT_EQ(trip.written, trip.rewritten);
    ASSERT_EQ(9u, copy.GetCoefficients().size());
    EXPECT_EQ(0.3f, copy.GetCoefficients()[2].maxDistance);
    EXPECT_EQ(0.25f, copy.GetWorldVelocityScale());
}

TEST_F(ClothTest, RefusedZerosNeverReachTheKitAndTheSuspendCountStopsAtZero)
{
    // A cloth made with zero thickness, stretching and density still gets a cloth the kit accepts.
    InteractiveCloth& zeros = MakeCloth(
        [](InteractiveCloth& c)
        {
            c.SetThickness(0);
            c.SetStretchingStiffness(0);
            c.SetDensity(0);
        });
    ASSERT_NE(nullptr, zeros.GetKitCloth());
    const PhysicsKit::ClothDesc& d = Recorded(zeros).desc;
    EXPECT_GT(d.thickness, 0.0f);
    EXPECT_GT(d.stretchingStiffness, 0.0f);
    EXPECT_GT(d.density, 0.0f);

    InteractiveCloth& cloth = MakeCloth();
    RecordingCloth& kit = Recorded(cloth);
    cloth.SetThickness(-1);
    EXPECT_EQ(0.0f, cloth.GetThickness());
    EXPECT_FLOAT_EQ(0.2f, kit.current.thickness) << "the kit keeps its last good thickness";
    PhysicsKit::Cloth* before = cloth.GetKitCloth();
    cloth.SetDensity(-1);
    EXPECT_EQ(before, cloth.GetKitCloth()) << "no rebuild with a density the kit would refuse";

    // A becoming-visible without a becoming-invisible first leaves no debt.
    cloth.AdjustSuspendCount(false);
    EXPECT_EQ(0, cloth.GetSuspendCount());
    cloth.SetEnabled(false);
    EXPECT_TRUE(kit.isSleeping());
    cloth.SetEnabled(true);
    EXPECT_FALSE(kit.isSleeping());
}
