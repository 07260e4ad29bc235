#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Player/Tests/PlayerTestFixture.h"

namespace
{
double gModuleShellsNow = 0.0;
double ModuleShellsNow()
{
    return gModuleShellsNow;
}

template <class T>
T& MakeShellManager(int slot)
{
    T* manager = static_cast<T*>(Object::CreateObjectOfClass(T::kClassIDStatic, 0, kMemManager, kCreateObjectDefault));
    manager->Reset();
    manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    SetGameManager(slot, manager);
    return *manager;
}

// The engine's start makes the 2D physics and navigation modules; with their
// managers in slots 15, 16 and 21, every frame reaches them.
TEST(ModuleShellsTest, HeadlessFramesTickThe2DWorldPerFixedStepAndNavigationPerFrame)
{
    PlayerTests::StartEngineOnce();
    ASSERT_NE(GetPhysics2DManager(), nullptr) << "engine start did not start 2D physics";
    ASSERT_NE(GetWorld2D(), nullptr);
    ASSERT_NE(GetNavMeshManagerPtr(), nullptr) << "engine start made no navigation manager";
    EXPECT_EQ(GetIPhysics2D(), GetPhysics2DManager());
    EXPECT_EQ(GetModuleSlot<INavigation>().GetRegistered(), GetNavMeshManagerPtr());
    for (int slot : {kNavMeshLayers, kPhysics2DSettings, kNavMeshSettings})
        EXPECT_NE(GetManagerSlotClassID(slot), -1) << "slot " << slot << " has no registered class";

    SetTimeSinceStartupSource(ModuleShellsNow);
    InputManager& input = MakeShellManager<InputManager>(kInputManager);
    TimeManager& time = MakeShellManager<TimeManager>(kTimeManager);
    DelayedCallManager& calls = MakeShellManager<DelayedCallManager>(kDelayedCallManager);
    SetDelayedCallManager(&calls);
    calls.SetClock(&time.GetDelayedCallClock());
    NavMeshLayers& layers = MakeShellManager<NavMeshLayers>(kNavMeshLayers);
    Physics2DSettings& settings = MakeShellManager<Physics2DSettings>(kPhysics2DSettings);
    NavMeshSettings& navigation = MakeShellManager<NavMeshSettings>(kNavMeshSettings);
    time.SetFixedDeltaTime(0.02f);
    time.SetMaximumTimestep(1.0f);
    gModuleShellsNow = 100.0;
    time.ResetTime();

    const uint64_t steps2D = GetPhysics2DManager()->GetFixedStepCount();
    const uint64_t navigationSteps = GetNavMeshManagerPtr()->GetUpdateCount();
    static int observedFixedSteps;
    observedFixedSteps = 0;
    SetPlayerLoopStepObserver(
        [](const char* step)
        {
            if (std::strcmp(step, "FixedBehaviourManager.Update") == 0)
                observedFixedSteps++;
        });
    for (int frame = 0; frame < 100; frame++)
    {
        // Frames of uneven length: zero, one and several fixed steps.
        gModuleShellsNow += (frame % 3 == 0) ? 0.005 : 0.031;
        ASSERT_TRUE(PlayerLoop());
    }
    SetPlayerLoopStepObserver(nullptr);
    const int fixedSteps = observedFixedSteps;
    EXPECT_GT(fixedSteps, 50);
    EXPECT_EQ(GetPhysics2DManager()->GetFixedStepCount() - steps2D, uint64_t(fixedSteps))
        << "the 2D hook did not run once per fixed step";
    EXPECT_EQ(GetNavMeshManagerPtr()->GetUpdateCount() - navigationSteps, 100u);
    EXPECT_GT(time.GetDeltaTime(), 0.0f);
    EXPECT_EQ(GetNavMeshManagerPtr()->CurrentDeltaTime(), time.GetDeltaTime())
        << "agents would not walk by the game's clock";

    SetTimeSinceStartupSource(nullptr);
    SetDelayedCallManager(nullptr);
    for (int slot :
         {kNavMeshSettings, kPhysics2DSettings, kNavMeshLayers, kDelayedCallManager, kTimeManager, kInputManager})
        SetGameManager(slot, nullptr);
    for (Object* manager : std::initializer_list<Object*>{&navigation, &settings, &layers, &calls, &time, &input})
        DestroyObjectWithChecks(manager);
}
} // namespace
