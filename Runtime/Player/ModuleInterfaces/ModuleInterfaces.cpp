#include "Runtime/Player/ModuleInterfaces/ModuleInterfaces.h"

namespace {
IAudio *gAudio = nullptr;
IPhysics *gPhysics = nullptr;
IRaycast *gRaycast = nullptr;
IPhysics2D *gPhysics2D = nullptr;
IAnimation *gAnimation = nullptr;
ITerrainManager *gTerrainManager = nullptr;
IAnimationStateNetworkProvider *gAnimationStateNetworkProvider = nullptr;
} // namespace

IAudio *GetIAudio() { return gAudio; }
void SetIAudio(IAudio *audio) { gAudio = audio; }

IPhysics *GetIPhysics() { return gPhysics; }
void SetIPhysics(IPhysics *physics) { gPhysics = physics; }

IRaycast *GetIRaycast() { return gRaycast; }
void SetIRaycast(IRaycast *raycast) { gRaycast = raycast; }

void SetIPhysics2D(IPhysics2D *physics2D) { gPhysics2D = physics2D; }

IAnimation *GetIAnimation() { return gAnimation; }
void SetIAnimation(IAnimation *animation) { gAnimation = animation; }

ITerrainManager *GetITerrainManager() { return gTerrainManager; }
void SetITerrainManager(ITerrainManager *terrainManager) {
  gTerrainManager = terrainManager;
}

IAnimationStateNetworkProvider *GetIAnimationStateNetworkProvider() {
  return gAnimationStateNetworkProvider;
}
void SetIAnimationStateNetworkProvider(
    IAnimationStateNetworkProvider *provider) {
  gAnimationStateNetworkProvider = provider;
}
