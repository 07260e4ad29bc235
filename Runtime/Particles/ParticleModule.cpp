/*
 * Connects the particle code to the engine through the IParticles slot, class registration and a
 * mesh hook. Each frame update reads its clock, ray budget and scheduler from the current
 * IParticleHost and hands them to the static update functions, so the module itself keeps no
 * state.
 */
#include "Runtime/Particles/ParticleModule.h"

#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Particles/IParticles.h"
#include "Runtime/Particles/LegacyParticles.h"
#include "Runtime/Particles/ParticleHost.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/WindZone.h"

namespace ParticleModuleCpp
{
class ParticleModule : public IParticles
{
public:
    void BeginUpdateAll() override
    {
        IParticleHost& host = GetModule<IParticleHost>();
        ParticleSystem::BeginUpdateAll(host.GetJobScheduler(), host.GetDeltaTime(), host.GetParticleRaycastBudget());
    }
    void UpdateLegacyParticles() override
    {
        LegacyParticleEmitter::UpdateAll(GetModule<IParticleHost>().GetDeltaTime());
    }
    void EndUpdateAll() override { ParticleSystem::EndUpdateAll(); }
};

ParticleModule gModule;

// The cast is unchecked, so the hook must only be called with a LegacyMeshEmitter. An unchanged
// mesh is skipped to spare a needless SetMesh.
void SetEmitterMesh(Component& emitter, const PPtr<Mesh>& mesh)
{
    LegacyMeshEmitter& target = static_cast<LegacyMeshEmitter&>(emitter);
    if (target.mesh != mesh)
        target.SetMesh(mesh);
}

// The check lets RegisterParticleModuleClasses run again without registering a class twice.
template <class T>
void RegisterOnce()
{
    if (!ClassCallbacksRegistered(T::kClassIDStatic))
        RegisterClassCallbacks(T::kClassIDStatic, T::RegisterClass, nullptr, nullptr, nullptr);
}
} // namespace ParticleModuleCpp

void RegisterParticleModuleClasses()
{
    ParticleModuleCpp::RegisterOnce<ParticleSystem>();
    // The renderer installs the particle batch drawer when classes initialise.
    if (!ClassCallbacksRegistered(ParticleSystemRenderer::kClassIDStatic))
        RegisterClassCallbacks(ParticleSystemRenderer::kClassIDStatic, ParticleSystemRenderer::RegisterClass,
                               ParticleSystemRenderer::InitializeClass, nullptr, ParticleSystemRenderer::CleanupClass);
    ParticleModuleCpp::RegisterOnce<LegacyParticleEmitter>();
    ParticleModuleCpp::RegisterOnce<EllipsoidParticleEmitter>();
    ParticleModuleCpp::RegisterOnce<LegacyMeshEmitter>();
    ParticleModuleCpp::RegisterOnce<ParticleAnimator>();
    ParticleModuleCpp::RegisterOnce<WorldParticleCollider>();
    ParticleModuleCpp::RegisterOnce<LegacyParticleRenderer>();
    ParticleModuleCpp::RegisterOnce<WindZone>();
    MeshFilter::SetMeshEmitterHook(&ParticleModuleCpp::SetEmitterMesh);
}

void InstallParticleModule()
{
    GetModuleSlot<IParticles>().Set(&ParticleModuleCpp::gModule);
}

// Clears the slot only while it still holds this module, so an implementation installed later by
// someone else stays in place.
void RemoveParticleModule()
{
    if (GetModuleSlot<IParticles>().GetRegistered() == &ParticleModuleCpp::gModule)
        GetModuleSlot<IParticles>().Set(nullptr);
}
