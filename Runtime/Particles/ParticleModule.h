#pragma once

// Registration of the particle classes and of the module's frame steps.
// Start-up installs the frame steps (they run over an empty playing list
// while no content makes particle systems); the class list is run by tests.

// The module's class list: ParticleSystem, ParticleSystemRenderer and the
// legacy emitters, animator, world collider and renderer.
void RegisterParticleModuleClasses();
// Replaces the null particle module with this one; Remove puts it back.
void InstallParticleModule();
void RemoveParticleModule();
