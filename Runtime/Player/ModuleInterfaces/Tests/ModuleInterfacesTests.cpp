/*
 * Checks the contract of the module slots: a getter reads null until a module registers, the
 * engine then calls that very object, and unregistering brings the null implementation back. A
 * table of type-erased slots lets the same loops run over interfaces of unrelated types. Further
 * tests look at dispatch through the audio slot and at the answers the null implementations give.
 * The slots are shared by the whole process, so a test that registers an object has to clear it
 * again before the next one runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Player/ModuleInterfaces/IGUI.h"
#include "Runtime/Player/ModuleInterfaces/IPlatform.h"
#include "Runtime/Player/ModuleInterfaces/IPlayerGfxDevice.h"
#include "Runtime/Player/ModuleInterfaces/IScreenManager.h"
#include "Runtime/Player/ModuleInterfaces/ModuleInterfaces.h"

namespace
{
// Adds nothing to its base. What counts is that an object of it is distinct from the slot's own
// null object, so the tests can tell the two apart by address.
struct PhysicsStub : NullPhysics
{
};
struct RaycastStub : NullRaycast
{
};
struct Physics2DStub : NullPhysics2D
{
};
struct AnimationStub : NullAnimation
{
};
// Derives from the interface itself, which therefore has to stay free of pure virtual methods for
// the global below to compile.
struct TerrainStub : ITerrainManager
{
};
struct NetworkProviderStub : NullAnimationStateNetworkProvider
{
};

// Logs each call as a word, so that a test can compare both which methods were reached and in what
// order.
struct AudioStub : NullAudio
{
    std::vector<std::string> calls;
    // One method writes two different words, which shows that the argument arrived and not just
    // the call.
    void SetPaused(bool pause) override { calls.push_back(pause ? "pause" : "resume"); }
    void StepFixed() override { calls.push_back("fixed"); }
    void StepFrame() override { calls.push_back("update"); }
    void StopVideos() override { calls.push_back("stopVideo"); }
    void UpdateVideos() override { calls.push_back("updateVideo"); }
    void PauseVideos() override { calls.push_back("pauseVideo"); }
};

// A slot seen through type-erased install / read / clear, and what the engine
// calls while nothing is registered.
struct Slot
{
    const char* name;
    // Reads the slot through its public getter: null while the null implementation stands in.
    std::function<void*()> get;
    std::function<void()> install;
    std::function<void()> clear;
    // The address of what GetModule gives, which is not null even with an empty slot.
    std::function<void*()> called;
};

// The slots borrow these objects, so they live at namespace scope and outlast every registration
// made through the table.
AudioStub audio;
PhysicsStub physics;
RaycastStub raycast;
Physics2DStub physics2D;
AnimationStub animation;
TerrainStub terrain;
NetworkProviderStub provider;

template <class Interface>
std::function<void*()> Called()
{
    // The lookup runs when the function is called, not when the table is built, so it follows
    // later registrations. The address is taken from an Interface reference, just as the getters'
    // is from an Interface pointer, so the two void pointers can be compared.
    return [] { return static_cast<void*>(&GetModule<Interface>()); };
}

// Lists the slots that have their own Get and Set functions. The looping tests cover what is in
// this table, so such a slot added elsewhere needs an entry here to be tested.
std::vector<Slot> AllReadableSlots()
{
    // The fields go in the order of Slot: name, get, install, clear, called. Install and clear
    // have the same type, so the compiler would not notice them swapped.
    return {
        {"IAudio", [] { return (void*)GetIAudio(); }, [] { SetIAudio(&audio); }, [] { SetIAudio(nullptr); },
         Called<IAudio>()},
        {"IPhysics", [] { return (void*)GetIPhysics(); }, [] { SetIPhysics(&physics); }, [] { SetIPhysics(nullptr); },
         Called<IPhysics>()},
        {"IRaycast", [] { return (void*)GetIRaycast(); }, [] { SetIRaycast(&raycast); }, [] { SetIRaycast(nullptr); },
         Called<IRaycast>()},
        {"IPhysics2D", [] { return (void*)GetIPhysics2D(); }, [] { SetIPhysics2D(&physics2D); },
         [] { SetIPhysics2D(nullptr); }, Called<IPhysics2D>()},
        {"IAnimation", [] { return (void*)GetIAnimation(); }, [] { SetIAnimation(&animation); },
         [] { SetIAnimation(nullptr); }, Called<IAnimation>()},
        {"ITerrainManager", [] { return (void*)GetITerrainManager(); }, [] { SetITerrainManager(&terrain); },
         [] { SetITerrainManager(nullptr); }, Called<ITerrainManager>()},
        {"IAnimationStateNetworkProvider", [] { return (void*)GetIAnimationStateNetworkProvider(); },
         [] { SetIAnimationStateNetworkProvider(&provider); }, [] { SetIAnimationStateNetworkProvider(nullptr); },
         Called<IAnimationStateNetworkProvider>()},
    };
}

// Holds only if nothing in the process registered a module earlier and left it there.
TEST(ModuleInterfaces, EverySlotStartsEmpty)
{
    for (const Slot& slot : AllReadableSlots())
        EXPECT_EQ(slot.get(), nullptr) << slot.name << " slot not null before its module registered";
}

TEST(ModuleInterfaces, InstallingOneSlotLeavesTheOthersEmptyAndClearingResetsIt)
{
    const std::vector<Slot> slots = AllReadableSlots();
    // One slot is filled per round. With i = 0 only IAudio is installed, so the other six entries
    // must read null, and it is cleared before i = 1 installs IPhysics.
    for (size_t i = 0; i < slots.size(); ++i)
    {
        slots[i].install();
        for (size_t j = 0; j < slots.size(); ++j)
        {
            if (j == i)
            {
                EXPECT_NE(slots[j].get(), nullptr) << slots[i].name << " did not keep its object";
                // The getter and GetModule are separate ways into the slot; both must lead to the
                // same object.
                EXPECT_EQ(slots[j].get(), slots[j].called()) << slots[i].name << " not the object the engine calls";
            }
            else
                EXPECT_EQ(slots[j].get(), nullptr) << "installing " << slots[i].name << " filled " << slots[j].name;
        }
        slots[i].clear();
        EXPECT_EQ(slots[i].get(), nullptr) << slots[i].name << " not reset by unregistering";
    }
}

TEST(ModuleInterfaces, EngineCallsANullImplementationWhileNothingIsRegistered)
{
    for (const Slot& slot : AllReadableSlots())
    {
        // Taken with the slot empty, so this is the address of the null implementation, to be met
        // again after the install and clear below.
        void* before = slot.called();
        EXPECT_NE(before, nullptr) << slot.name;
        slot.install();
        slot.clear();
        EXPECT_EQ(before, slot.called()) << slot.name << ": unregistering must bring the null implementation back";
    }
}

TEST(ModuleInterfaces, AudioSlotDispatchesToTheInstalledModule)
{
    // A stub of its own starts with an empty log, whatever the shared one has recorded.
    AudioStub local;
    SetIAudio(&local);
    IAudio* slot = GetIAudio();
    ASSERT_EQ(slot, &local);
    // Paused is set both ways, so seven calls must give seven words.
    slot->SetPaused(true);
    slot->SetPaused(false);
    slot->StepFixed();
    slot->StepFrame();
    slot->StopVideos();
    slot->UpdateVideos();
    slot->PauseVideos();
    // Has to come before the end of the scope, since the slot would otherwise keep a pointer to a
    // destroyed local. The log is still readable below because the test owns the stub.
    SetIAudio(nullptr);
    const std::vector<std::string> expected = {"pause",     "resume",      "fixed",     "update",
                                               "stopVideo", "updateVideo", "pauseVideo"};
    EXPECT_EQ(local.calls, expected);
}

// What the engine reads back from absent modules decides whether it runs at
// all: a lost device would skip every frame, a pending screen change would
// drop every drawn frame.
TEST(ModuleInterfaces, NullImplementationsAnswerAsAnAbsentModule)
{
    // Stops the test here, since with a real device registered the checks below would not be
    // asking the null one.
    ASSERT_FALSE(GetModuleSlot<IPlayerGfxDevice>().IsPresent()) << "a test left a device registered";
    IPlayerGfxDevice& device = GetModule<IPlayerGfxDevice>();
    EXPECT_TRUE(device.IsValidState()) << "the null device must be usable";
    EXPECT_FALSE(device.IsInsideFrame());
    EXPECT_EQ("", device.GetGPUSupportError()) << "no device refuses the content";

    IScreenManager& screen = GetModule<IScreenManager>();
    EXPECT_FALSE(screen.ApplyPendingScreenChanges()) << "nothing pending without a screen manager";
    EXPECT_EQ(0, screen.GetScreenWidth());
    EXPECT_EQ(0, screen.GetScreenHeight());

    EXPECT_FALSE(GetModule<IGUI>().IsMouseUsed()) << "no GUI control can hold the pointer";
    EXPECT_EQ(nullptr, GetModule<IPlatform>().StartHardwareStatsReport()) << "no request to release at quit";
}

TEST(ModuleInterfaces, NullDeviceRecoversOnlyWhenMarkedRecoverableAndCountsPresents)
{
    // A local device, so that marking it lost does not touch the shared one that stands in for the
    // engine.
    NullPlayerGfxDevice device;
    // The second argument says whether the loss can be recovered from. With false, handling fails
    // and the state stays invalid.
    device.SetLost(true, false);
    EXPECT_FALSE(device.IsValidState());
    EXPECT_FALSE(device.HandleInvalidState());
    EXPECT_FALSE(device.IsValidState()) << "an unrecoverable loss lasts";
    // A new loss replaces the earlier mark, so the same device can now recover.
    device.SetLost(true, true);
    EXPECT_TRUE(device.HandleInvalidState());
    EXPECT_TRUE(device.IsValidState());
    device.PresentFrame();
    device.PresentFrame();
    EXPECT_EQ(2, device.GetPresentCount());
    EXPECT_EQ(&GetNullPlayerGfxDevice(), &GetModule<IPlayerGfxDevice>()) << "the null device is the one that stands in";
}
} // namespace
