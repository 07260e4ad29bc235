#pragma once

// Interfaces of the engine modules a build may leave out. Each module installs
// its object into a process-wide slot when it registers and clears the slot
// when it unregisters; callers test the slot for null before use. The slots
// borrow the object: the module keeps ownership and must clear the slot
// before destroying it.

class IAudio {
public:
  virtual ~IAudio() = default;

  // Pauses (true) or resumes (false) every playing source.
  virtual void SetPause(bool pause) = 0;
  // Fixed-step update of sources and listeners.
  virtual void FixedUpdate() = 0;
  // Per-frame update.
  virtual void Update() = 0;
  // Stops every video texture.
  virtual void StopVideoTextures() = 0;
  // Updates the playing video textures.
  virtual void UpdateVideoTextures() = 0;
  // Pauses every video texture.
  virtual void PauseVideoTextures() = 0;
};

// The remaining modules are only tested for presence here; their operations
// are declared by the modules that define them.
class IPhysics {
public:
  virtual ~IPhysics() = default;
};

class IRaycast {
public:
  virtual ~IRaycast() = default;
};

class IPhysics2D {
public:
  virtual ~IPhysics2D() = default;
};

class IAnimation {
public:
  virtual ~IAnimation() = default;
};

class ITerrainManager {
public:
  virtual ~ITerrainManager() = default;
};

class IAnimationStateNetworkProvider {
public:
  virtual ~IAnimationStateNetworkProvider() = default;
};

IAudio *GetIAudio();
void SetIAudio(IAudio *audio);

IPhysics *GetIPhysics();
void SetIPhysics(IPhysics *physics);

IRaycast *GetIRaycast();
void SetIRaycast(IRaycast *raycast);

// Nothing reads this slot: the 2D physics reaches the player loop through its
// hooks. The setter exists so the module's register/unregister stays uniform.
void SetIPhysics2D(IPhysics2D *physics2D);

IAnimation *GetIAnimation();
void SetIAnimation(IAnimation *animation);

ITerrainManager *GetITerrainManager();
void SetITerrainManager(ITerrainManager *terrainManager);

IAnimationStateNetworkProvider *GetIAnimationStateNetworkProvider();
void SetIAnimationStateNetworkProvider(
    IAnimationStateNetworkProvider *provider);
