#pragma once

// One engine set-up for the script API tests that need the player's
// managers: the engine and script classes registered once per process, the
// script manager over the engine module, and a time manager and a resource
// manager in their global slots. Safe to call from every test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialize/AssetBundle.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace ScriptAPITesting
{
template <class T>
void RegisterIfMissing()
{
    if (!ClassCallbacksRegistered(T::kClassIDStatic))
        RegisterClassCallbacks(T::kClassIDStatic, T::RegisterClass, nullptr, nullptr, nullptr);
}

template <class T>
T& NewObject()
{
    return *static_cast<T*>(Object::CreateObjectOfClass(T::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault));
}

template <class T>
T& ManagerInSlot(int slot)
{
    if (HasGameManager(slot))
        return *static_cast<T*>(GetGameManagerRaw(slot));
    T* manager = static_cast<T*>(Object::CreateObjectOfClass(T::kClassIDStatic, 0, kMemManager, kCreateObjectDefault));
    manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    SetGameManager(slot, manager);
    return *manager;
}

inline void InitializeEngineForScriptAPI()
{
    static bool initialized = false;
    if (!initialized)
    {
        initialized = true;
        if (GetPersistentManagerPtr() == nullptr)
            CreatePersistentManager();
        RegisterNativeClasses();
        RegisterTextAssetClassCallbacks();
        RegisterAssetBundleClassCallbacks();
        RegisterMonoScriptClassCallbacks();
        RegisterMonoBehaviourClassCallbacks();
        RegisterIfMissing<MonoManager>();
        RegisterIfMissing<DelayedCallManager>();
        RegisterTimeManagerClass();
        RegisterResourceManagerClass();
        Object::InitializeAllClasses();
        CreateMessageHandlerTable();
        Object::CallInitializeClass();
        BuildClassMessageTables();
        InitScriptingRuntime("", {});
    }
    // Per call: a level load or another suite may have ended the script
    // manager or switched its assemblies.
    MonoManager* manager = GetMonoManagerIfPresent();
    if (manager == nullptr)
    {
        manager = static_cast<MonoManager*>(
            Object::CreateObjectOfClass(ClassID(MonoManager), 0, kMemScriptManager, kCreateObjectDefault));
        manager->SetHideFlags(kDontSave);
    }
    const std::vector<std::string> assemblies = {"OrvexEngine.dll", "Assembly-CSharp.dll"};
    if (manager->GetAssemblyNames() != assemblies)
    {
        manager->SetAssemblyNames(assemblies);
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
    ManagerInSlot<TimeManager>(kTimeManager);
    ManagerInSlot<ResourceManager>(kResourceManager);
}
} // namespace ScriptAPITesting
