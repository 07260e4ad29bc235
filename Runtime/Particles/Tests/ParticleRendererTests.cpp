/*
 * Checks how a renderer represents a tree of particle systems. It takes in its own system and the
 * descendants without a renderer, stopping at any child that has one. The tests follow this walk
 * through counting, gathering, preparing rotation axes and combining bounds, then check stretched
 * bounds and serialization.
 */
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Particles/Tests/ParticleTestSupport.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"

#include <gtest/gtest.h>

#include <vector>

namespace ParticleRendererTestsLocal
{
ParticleSystemRenderer& AddRenderer(ParticleSystem& system)
{
    Component* renderer = AddComponent(system.GetGameObject(), ParticleSystemRenderer::kClassIDStatic, nullptr);
    EXPECT_NE(renderer, nullptr);
    return *static_cast<ParticleSystemRenderer*>(renderer);
}

// The velocity along x isn't zero, so the turn of a local system shows in the gathered velocity
// and not just in the position.
void GiveParticleAt(ParticleSystem& system, const Vector3f& position)
{
    AddMovingParticle(system.particles, position, Vector3f(1, 0, 0), 1.0f, 1.0f);
}
} // namespace ParticleRendererTestsLocal

using namespace ParticleRendererTestsLocal;

TEST_F(ParticleTest, ARendererDrawsItsSystemAndTheRendererLessSystemsBelowIt)
{
    // root (renderer) > a > b, and root > c (renderer) > d.
    ParticleSystem& root = MakeSystem();
    ParticleSystemRenderer& renderer = AddRenderer(root);
    ParticleSystem& a = MakeChildSystem(root, false);
    ParticleSystem& b = MakeChildSystem(a, false);
    ParticleSystem& c = MakeChildSystem(root, true);
    ParticleSystem& d = MakeChildSystem(c, false);
    EXPECT_EQ(root.GetRenderer(), &renderer);
    EXPECT_EQ(a.GetRenderer(), nullptr);
    for (ParticleSystem* system : {&root, &a, &b, &c, &d})
        GiveParticleAt(*system, Vector3f::zero);
    GiveParticleAt(b, Vector3f::zero);
    // root, a and two particles in b make 4. The renderer on c cuts off c and d, which make up its
    // own count of 2.
    EXPECT_EQ(root.CountRenderedParticles(), 4u);
    EXPECT_EQ(c.CountRenderedParticles(), 2u);

    // A local-space child at (10, 0, 0) turned a quarter about y is gathered in world space.
    a.settings.simulateInLocalSpace = 1;
    a.GetTransform().SetPosition(Vector3f(10, 0, 0));
    a.GetTransform().SetLocalRotation(AxisAngleToQuaternion(Vector3f::yAxis, 1.5707964f));
    a.particles.position[0] = Vector3f(0, 0, 1);
    a.particles.color[0] = ColorRGBA32(1, 2, 3, 4);
    // One system with a texture sheet is enough for frames to be filled for all 4 gathered
    // particles.
    a.textureSheet.enabled = 1;
    ParticleStorage gathered;
    // The storage is sized from the count beforehand. The counter is the next index to fill and
    // must end at the same number.
    gathered.Resize(root.CountRenderedParticles());
    ParticleRenderArrays arrays;
    size_t counter = 0;
    root.GatherRenderedParticles(counter, gathered, arrays, false);
    EXPECT_EQ(counter, 4u);
    ASSERT_EQ(arrays.colors.size(), 4u);
    ASSERT_EQ(arrays.frames.size(), 4u);
    // The walk goes parent first, so index 1 belongs to a. Its (0, 0, 1) turns to (1, 0, 0) and
    // moves by 10 to (11, 0, 0). The velocity only turns, from x to -z.
    EXPECT_TRUE(NearVector(gathered.position[1], Vector3f(11, 0, 0)));
    EXPECT_TRUE(NearVector(gathered.velocity[1], Vector3f(0, 0, -1)));
    EXPECT_EQ(arrays.colors[1], ColorRGBA32(1, 2, 3, 4));
    EXPECT_EQ(arrays.sizes[3], 1.0f);

    // Mesh particles need axes: given at the frame's preparation to the walk only.
    renderer.renderMode = kParticleMesh;
    root.PrepareForUpdate(0.02f);
    EXPECT_TRUE(root.particles.hasAxisOfRotation && a.particles.hasAxisOfRotation && b.particles.hasAxisOfRotation);
    EXPECT_FALSE(c.particles.hasAxisOfRotation || d.particles.hasAxisOfRotation);
    EXPECT_EQ(b.particles.axisOfRotation[1], Vector3f::yAxis);
}

TEST_F(ParticleTest, TheRendererGetsTheCombinedBoxInItsOwnSpace)
{
    ParticleSystem& root = MakeSystem();
    ParticleSystemRenderer& renderer = AddRenderer(root);
    root.GetTransform().SetPosition(Vector3f(100, 0, 0));
    // A world-space system far from its transform: its box is taken relative to the renderer.
    GiveParticleAt(root, Vector3f(102, 0, 0));
    // With a size of zero the box is just the particle positions, without a margin around them.
    root.startValues.startSize.scale = 0.0f;
    root.UpdateBounds(root.particles);
    ParticleSystem& child = MakeChildSystem(root, false);
    child.settings.simulateInLocalSpace = 1;
    child.startValues.startSize.scale = 0.0f;
    GiveParticleAt(child, Vector3f(-1, 3, 0));
    child.UpdateBounds(child.particles);
    // Combines the boxes worked out by the two UpdateBounds calls, so it has to come after them.
    // The root's particle is at 102 - 100 = 2 and the child's at (-1, 3, 0), which together span
    // (-1, 0, 0) to (2, 3, 0).
    root.FinishUpdate();
    const AABB& box = renderer.GetLocalAABB();
    EXPECT_TRUE(NearVector(box.m_Center - box.m_Extent, Vector3f(-1, 0, 0)));
    EXPECT_TRUE(NearVector(box.m_Center + box.m_Extent, Vector3f(2, 3, 0)));

    // Stretched particles are measured with their tails, never estimated.
    renderer.renderMode = kParticleStretched;
    renderer.velocityScale = 0.5f;
    renderer.lengthScale = 0.0f;
    // Set so that the render mode alone decides: estimated bounds are refused for stretched
    // particles and allowed again for billboards.
    root.state.proceduralBoundsSupported = 1;
    EXPECT_FALSE(root.CanUseProceduralBounds());
    // The tail is velocity × velocityScale, 4 × 0.5 = 2, and trails behind the particle, so the
    // box runs from 102 back to 100.
    root.particles.velocity[0] = Vector3f(4, 0, 0);
    root.UpdateBounds(root.particles);
    EXPECT_TRUE(NearVector(root.state.boundsMin, Vector3f(100, 0, 0)));
    EXPECT_TRUE(NearVector(root.state.boundsMax, Vector3f(102, 0, 0)));
    renderer.renderMode = kParticleBillboard;
    EXPECT_TRUE(root.CanUseProceduralBounds());

    // Its settings make the byte round trip.
    renderer.sortMode = kParticleSortOldestFirst;
    renderer.maxParticleSize = 0.25f;
    std::vector<uint8_t> bytes;
    WriteObjectToVector(renderer, bytes);
    // The copy sits on a new system with default settings, so matching values can only come from
    // the bytes.
    ParticleSystemRenderer& copy = AddRenderer(MakeSystem());
    ASSERT_TRUE(ReadObjectFromVector(copy, bytes));
    EXPECT_EQ(copy.sortMode, kParticleSortOldestFirst);
    EXPECT_EQ(copy.maxParticleSize, 0.25f);
    EXPECT_EQ(copy.GetRendererType(), int(kRendererParticle));
}
