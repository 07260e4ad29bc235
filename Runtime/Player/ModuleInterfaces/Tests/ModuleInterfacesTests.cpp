#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Player/ModuleInterfaces/ModuleInterfaces.h"

namespace {
struct PhysicsStub : IPhysics {};
struct RaycastStub : IRaycast {};
struct AnimationStub : IAnimation {};
struct TerrainStub : ITerrainManager {};
struct NetworkProviderStub : IAnimationStateNetworkProvider {};

struct AudioStub : IAudio {
  std::vector<std::string> calls;
  void SetPause(bool pause) override {
    calls.push_back(pause ? "pause" : "resume");
  }
  void FixedUpdate() override { calls.push_back("fixed"); }
  void Update() override { calls.push_back("update"); }
  void StopVideoTextures() override { calls.push_back("stopVideo"); }
  void UpdateVideoTextures() override { calls.push_back("updateVideo"); }
  void PauseVideoTextures() override { calls.push_back("pauseVideo"); }
};

// A slot seen through type-erased install / read / clear.
struct Slot {
  const char *name;
  std::function<void *()> get;
  std::function<void()> install;
  std::function<void()> clear;
};

AudioStub audio;
PhysicsStub physics;
RaycastStub raycast;
AnimationStub animation;
TerrainStub terrain;
NetworkProviderStub provider;

std::vector<Slot> AllReadableSlots() {
  return {
      {"IAudio", [] { return (void *)GetIAudio(); }, [] { SetIAudio(&audio); },
       [] { SetIAudio(nullptr); }},
      {"IPhysics", [] { return (void *)GetIPhysics(); },
       [] { SetIPhysics(&physics); }, [] { SetIPhysics(nullptr); }},
      {"IRaycast", [] { return (void *)GetIRaycast(); },
       [] { SetIRaycast(&raycast); }, [] { SetIRaycast(nullptr); }},
      {"IAnimation", [] { return (void *)GetIAnimation(); },
       [] { SetIAnimation(&animation); }, [] { SetIAnimation(nullptr); }},
      {"ITerrainManager", [] { return (void *)GetITerrainManager(); },
       [] { SetITerrainManager(&terrain); },
       [] { SetITerrainManager(nullptr); }},
      {"IAnimationStateNetworkProvider",
       [] { return (void *)GetIAnimationStateNetworkProvider(); },
       [] { SetIAnimationStateNetworkProvider(&provider); },
       [] { SetIAnimationStateNetworkProvider(nullptr); }},
  };
}

TEST(ModuleInterfaces, EverySlotStartsEmpty) {
  for (const Slot &slot : AllReadableSlots())
    EXPECT_EQ(slot.get(), nullptr)
        << slot.name << " slot not null before its module registered";
}

TEST(ModuleInterfaces,
     InstallingOneSlotLeavesTheOthersEmptyAndClearingResetsIt) {
  const std::vector<Slot> slots = AllReadableSlots();
  for (size_t i = 0; i < slots.size(); ++i) {
    slots[i].install();
    for (size_t j = 0; j < slots.size(); ++j) {
      if (j == i)
        EXPECT_NE(slots[j].get(), nullptr)
            << slots[i].name << " did not keep its object";
      else
        EXPECT_EQ(slots[j].get(), nullptr)
            << "installing " << slots[i].name << " filled " << slots[j].name;
    }
    slots[i].clear();
    EXPECT_EQ(slots[i].get(), nullptr)
        << slots[i].name << " not reset by unregistering";
  }
}

TEST(ModuleInterfaces, AudioSlotDispatchesToTheInstalledModule) {
  AudioStub local;
  SetIAudio(&local);
  IAudio *slot = GetIAudio();
  ASSERT_EQ(slot, &local);
  slot->SetPause(true);
  slot->SetPause(false);
  slot->FixedUpdate();
  slot->Update();
  slot->StopVideoTextures();
  slot->UpdateVideoTextures();
  slot->PauseVideoTextures();
  SetIAudio(nullptr);
  const std::vector<std::string> expected = {
      "pause",     "resume",      "fixed",     "update",
      "stopVideo", "updateVideo", "pauseVideo"};
  EXPECT_EQ(local.calls, expected);
}
} // namespace
