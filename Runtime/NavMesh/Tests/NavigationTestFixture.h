/*
 * Prepares the engine's class system for the navigation tests and cleans up after each one. SetUp
 * does the registration on its first run in the process, and on every run empties the shared log
 * list and installs the hooks that fill it and silence the console. Tests create objects through
 * Make, which notes their instance IDs, and TearDown destroys those still alive before it removes
 * the hooks.
 */
#pragma once

// The navigation tests' fixture: the module's classes registered once, logs
// recorded, objects made by a test destroyed after it.

#include <gtest/gtest.h>
#include <cstdarg>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshModule.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"

namespace NavigationTestFixture
{
// An inline function's static is one object for the whole program, so the hook and the test files
// share the same list.
inline std::vector<std::string>& NavMeshLayersLogs()
{
    static std::vector<std::string> logs;
    return logs;
}

inline void NavMeshLayersRecordLog(const std::string& message, std::string&, std::string&, int, std::string&, int&,
                                   unsigned, int)
{
    NavMeshLayersLogs().push_back(message);
}

inline int NavMeshLayersSilence(int, const char*, va_list)
{
    return 0;
}

class NavigationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The static's initializer runs once, however many tests follow. Classes are registered
        // before InitializeAllClasses, which works on what has been registered by then.
        static const bool done = []
        {
            SetPlayMode(true);
            if (GetPersistentManagerPtr() == nullptr)
                CreatePersistentManager();
            RegisterNativeClasses();
            RegisterNavMeshModuleClasses();
            Object::InitializeAllClasses();
            CreateMessageHandlerTable();
            Object::CallInitializeClass();
            BuildClassMessageTables();
            return true;
        }();
        (void)done;
        NavMeshLayersLogs().clear();
        SetPreLogHook(&NavMeshLayersRecordLog);
        SetConsoleHook(&NavMeshLayersSilence);
    }
    void TearDown() override
    {
        // Goes from newest to oldest, so settings made after their mesh are destroyed before it.
        // The lookup by ID skips objects a test has already destroyed.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = FindObjectByInstanceID(*it))
                DestroyObjectWithChecks(object);
        SetPreLogHook(nullptr);
        SetConsoleHook(nullptr);
    }
    template <class T>
    T& Make()
    {
        // T must provide kClassIDStatic for its own class, because the cast below is unchecked.
        Object* object = Object::CreateObjectOfClass(T::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object->GetInstanceID());
        return *static_cast<T*>(object);
    }
    // A mesh asset from the set's bytes, made the scene's by its settings
    // (carving restores tiles from it), loaded into the manager.
    NavMesh& UseSceneNavMesh(std::vector<uint8_t> setBytes)
    {
        NavMesh& asset = Make<NavMesh>();
        asset.SetMeshData(std::move(setBytes));
        NavMeshSettings& settings = Make<NavMeshSettings>();
        settings.m_NavMesh = &asset;
        // The settings are registered as the scene's manager before they awake, so code run by the
        // awake already finds them.
        SetGameManager(kNavMeshSettings, &settings);
        settings.AwakeAfterLoad(kDefaultAwakeFromLoad);
        return asset;
    }
    // Instance IDs in order of creation. A pointer would dangle if a test destroyed its object
    // itself.
    std::vector<int> m_Objects;
};
} // namespace NavigationTestFixture

using NavigationTestFixture::NavigationTest;
using NavigationTestFixture::NavMeshLayersLogs;
