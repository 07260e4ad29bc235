/*
 * Treats a particle system and its renderer-less descendants as one group drawn by the root.
 * Counting, gathering, adding rotation axes and combining bounds all go through
 * WalkRenderedSystems, so they agree on which systems belong and in what order. Gathering copies
 * each system's particles into one shared storage, turns locally simulated ones into world space
 * and then fills in colours, sizes and texture frames.
 */
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Particles/ParticleBillboards.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>

namespace ParticleRenderingCpp
{
// visit(system) for root, then depth-first for every child transform whose
// game object has a system and no renderer of its own.
template <class Visit>
void WalkRenderedSystems(ParticleSystem& root, const Visit& visit)
{
    visit(root);
    const Transform* transform = root.GetTransformPtr();
    if (transform == nullptr)
        return;
    for (int c = 0; c < transform->GetChildrenCount(); ++c)
    {
        const Transform* child = transform->GetChild(c);
        if (child == nullptr)
            continue;
        // A child without a system, or with a renderer of its own, ends the walk on that branch:
        // systems further below it are not visited either. The root is visited whether or not it
        // has a renderer.
        ParticleSystem* system = child->QueryComponent<ParticleSystem>();
        if (system == nullptr || system->GetRenderer() != nullptr)
            continue;
        WalkRenderedSystems(*system, visit);
    }
}

Matrix4x4f TransformWithoutScale(const ParticleSystem& system)
{
    const Transform* transform = system.GetTransformPtr();
    return transform != nullptr ? transform->GetLocalToWorldMatrixNoScale() : Matrix4x4f();
}
} // namespace ParticleRenderingCpp

ParticleSystemRenderer* ParticleSystem::GetRenderer() const
{
    return GetGameObjectPtr() != nullptr ? QueryComponent<ParticleSystemRenderer>() : nullptr;
}

size_t ParticleSystem::CountRenderedParticles()
{
    // Covers the same systems as GatherRenderedParticles, so while no system changes in between,
    // the total is how far that call advances counter.
    size_t count = 0;
    ParticleRenderingCpp::WalkRenderedSystems(*this,
                                              [&](ParticleSystem& system) { count += system.particles.Count(); });
    return count;
}

void ParticleSystem::GatherRenderedParticles(size_t& counter, ParticleStorage& target, ParticleRenderArrays& arrays,
                                             bool withAxis)
{
    ParticleRenderingCpp::WalkRenderedSystems(
        *this,
        [&](ParticleSystem& system)
        {
            // Each system fills the block [first, first + n) of target. Starting from 0, a root
            // with 3 particles and a child with 2 use 0 to 2 and 3 to 4, and counter ends at 5.
            const size_t first = counter, n = system.particles.Count();
            if (n == 0)
                return;
            target.CopyRange(system.particles, first, withAxis, false);
            if (system.settings.simulateInLocalSpace)
            {
                // Only the copies in target are converted, so the system's own particles stay in
                // local space. Positions take the translation as well; velocities and axes are
                // only turned.
                const Matrix4x4f toWorld = ParticleRenderingCpp::TransformWithoutScale(system);
                for (size_t i = first; i < first + n; ++i)
                {
                    target.position[i] = toWorld.MultiplyPoint3(target.position[i]);
                    target.velocity[i] = toWorld.MultiplyVector3(target.velocity[i]);
                    target.animatedVelocity[i] = toWorld.MultiplyVector3(target.animatedVelocity[i]);
                    if (withAxis && target.hasAxisOfRotation)
                        target.axisOfRotation[i] = toWorld.MultiplyVector3(target.axisOfRotation[i]);
                }
            }
            arrays.colors.resize(target.Count());
            arrays.sizes.resize(target.Count());
            // Frames are created at the first non-empty system that has a texture sheet; the zero
            // fill gives frame 0 to particles gathered before it.
            if (system.textureSheet.enabled && arrays.frames.empty())
                arrays.frames.resize(target.Count(), 0.0f);
            system.ApplyColorAndSize(target, arrays.colors.data(), arrays.sizes.data(),
                                     arrays.frames.empty() ? nullptr : arrays.frames.data(), first, first + n);
            counter += n;
        });
}

void ParticleSystem::EnsureAxisOfRotation()
{
    ParticleRenderingCpp::WalkRenderedSystems(
        *this,
        [](ParticleSystem& system)
        {
            for (ParticleStorage* store : {&system.particles, &system.addedParticles})
                if (!store->hasAxisOfRotation)
                    store->EnsureAxisOfRotation();
        });
}

void ParticleSystem::CombineBounds(Vector3f& boundsMin, Vector3f& boundsMax)
{
    // Into the space of this (the root) system's renderer: its transform's
    // rotation and position undone, without scale.
    const Matrix4x4f rootToWorld = ParticleRenderingCpp::TransformWithoutScale(*this);
    // The inverse of a pure rotation is its transpose. The translation is cleared first, as
    // transposing would move it into the bottom row, and is subtracted from the centre separately.
    Matrix4x4f toRoot = rootToWorld;
    toRoot[12] = toRoot[13] = toRoot[14] = 0.0f;
    toRoot.Transpose();
    ParticleRenderingCpp::WalkRenderedSystems(
        *this,
        [&](ParticleSystem& system)
        {
            Vector3f centre = (system.state.boundsMin + system.state.boundsMax) * 0.5f;
            Vector3f extents = (system.state.boundsMax - system.state.boundsMin) * 0.5f;
            if (!system.settings.simulateInLocalSpace)
            {
                centre = toRoot.MultiplyVector3(centre - rootToWorld.GetPosition());
                // Summing absolute matrix entries times extents gives the axis-aligned box around
                // the turned box. A quarter turn about z makes extents (1, 2, 3) into (2, 1, 3).
                Vector3f turned = Vector3f::zero;
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c)
                        (&turned.x)[r] += std::abs(toRoot.Get(r, c)) * (&extents.x)[c];
                extents = turned;
            }
            boundsMin = Min(boundsMin, centre - extents);
            boundsMax = Max(boundsMax, centre + extents);
        });
}
