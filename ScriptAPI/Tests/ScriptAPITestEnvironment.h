#pragma once

// One engine set-up for the script API tests: the engine started once per
// process, the script manager over the engine module, the test scripts'
// module and the plug-in module beside it (the sprite kit, where it is
// linked), and a time manager and a resource manager in their global slots.
// Safe to call from every test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/RegisterCameraClasses.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/RegisterTextureClasses.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/RegisterTextClasses.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialize/AssetBundle.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace ScriptAPITesting
{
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
    static const bool started = []
    {
        if (!IsEngineGraphicsInitialized())
        {
            InitializeEngineNoGraphics();
            InitializeEngineGraphics();
        }
        if (GetPersistentManagerPtr() == nullptr)
            CreatePersistentManager();
        InitScriptingRuntime("", {});
        return true;
    }();
    (void)started;
    // Per call: a level load or another suite may have ended the script
    // manager or switched its assemblies.
    MonoManager* manager = GetMonoManagerIfPresent();
    if (manager == nullptr)
    {
        manager = static_cast<MonoManager*>(
            Object::CreateObjectOfClass(ClassID(MonoManager), 0, kMemScriptManager, kCreateObjectDefault));
        manager->SetHideFlags(kDontSave);
    }
    const std::vector<std::string> assemblies = {"OrvexEngine.dll", "Assembly-CSharp.dll",
                                                 "Assembly-CSharp-firstpass.dll"};
    if (manager->GetAssemblyNames() != assemblies)
    {
        manager->SetAssemblyNames(assemblies);
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
    ManagerInSlot<TimeManager>(kTimeManager);
    ManagerInSlot<ResourceManager>(kResourceManager);
    // The stack-trace hook would stand in the way of log captures.
    SetPreLogHook(nullptr);
}

// The graphics modules' classes (textures, shaders and materials, sprites,
// fonts and text meshes) for the suites that use them; the script manager
// then maps them to their script classes.
inline void InitializeModuleClassesForScriptAPI()
{
    InitializeEngineForScriptAPI();
    static const bool registered = []
    {
        RegisterTextureClassCallbacks();
        RegisterShaderClasses();
        RegisterTextClassCallbacks();
        if (!ClassCallbacksRegistered(ClassID(Mesh)))
            RegisterClassCallbacks(ClassID(Mesh), Mesh::RegisterClass, nullptr, nullptr, nullptr);
        if (!ClassCallbacksRegistered(ClassID(Renderer)))
            RegisterClassCallbacks(ClassID(Renderer), Renderer::RegisterClass, nullptr, nullptr, nullptr);
        if (!ClassCallbacksRegistered(ClassID(MeshRenderer)))
            RegisterClassCallbacks(ClassID(MeshRenderer), MeshRenderer::RegisterClass, nullptr, nullptr, nullptr);
        RegisterCameraClassCallbacks();
        Object::InitializeAllClasses();
        InitializeManagerSlotClassIDs();
        MeshRenderer::InitializeClass();
        MeshFilter::InitializeClass();
        SkinnedMeshRenderer::InitializeClass();
        Camera::InitializeClass();
        TextMesh::InitializeClass();
        Font::InitializeClass();
        BuildClassMessageTables();
        // Shaders and materials need a device; this one draws nothing and
        // stays for the rest of the run.
        if (!IsGfxDevice())
            SetGfxDevice(new NullGfxDevice());
        Tintforge::Initialize();
        return true;
    }();
    (void)registered;
    GetMonoManager().RebuildClassIDToScriptingClass();
}
} // namespace ScriptAPITesting
