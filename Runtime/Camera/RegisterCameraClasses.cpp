/*
 * Hands the engine's class list the static hooks of the rendering classes, one class after another
 * in a fixed order. Each inline entry first asks whether its class ID already has callbacks and
 * skips it if so, while four further classes go through registration functions of their own.
 */
#include "Runtime/Camera/RegisterCameraClasses.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Core/BaseClasses/CallbackList.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

void RegisterCameraClassCallbacks()
{
    // The check keeps a class that is already in the list from being entered twice, for instance
    // when this function runs again. Mesh supplies a register hook alone, so its other three slots
    // are null.
    if (!ClassCallbacksRegistered(ClassID(Mesh)))
        RegisterClassCallbacks(ClassID(Mesh), Mesh::RegisterClass, nullptr, nullptr, nullptr);
    if (!ClassCallbacksRegistered(ClassID(Renderer)))
        RegisterClassCallbacks(ClassID(Renderer), Renderer::RegisterClass, Renderer::InitializeClass, nullptr,
                               Renderer::CleanupClass);
    // MeshFilter has an initialize hook but no cleanup hook, unlike the renderer entries around
    // it.
    if (!ClassCallbacksRegistered(ClassID(MeshFilter)))
        RegisterClassCallbacks(ClassID(MeshFilter), MeshFilter::RegisterClass, MeshFilter::InitializeClass, nullptr,
                               nullptr);
    if (!ClassCallbacksRegistered(ClassID(MeshRenderer)))
        RegisterClassCallbacks(ClassID(MeshRenderer), MeshRenderer::RegisterClass, MeshRenderer::InitializeClass,
                               nullptr, MeshRenderer::CleanupClass);
    if (!ClassCallbacksRegistered(ClassID(SkinnedMeshRenderer)))
        RegisterClassCallbacks(ClassID(SkinnedMeshRenderer), SkinnedMeshRenderer::RegisterClass,
                               SkinnedMeshRenderer::InitializeClass, nullptr, SkinnedMeshRenderer::CleanupClass);
    if (!ClassCallbacksRegistered(ClassID(Camera)))
        RegisterClassCallbacks(ClassID(Camera), Camera::RegisterClass, Camera::InitializeClass, nullptr,
                               Camera::CleanupClass);
    if (!ClassCallbacksRegistered(ClassID(Light)))
        RegisterClassCallbacks(ClassID(Light), Light::RegisterClass, Light::InitializeClass, nullptr,
                               Light::CleanupClass);
    // These four calls have no check here, so every run of this function reaches them, even when
    // the guarded entries are all skipped.
    RegisterSceneSettingsClass();
    RegisterRenderSettingsClass();
    RegisterLightmapSettingsClass();
    RegisterHaloManagerClass();
    if (!ClassCallbacksRegistered(ClassID(Flare)))
        RegisterClassCallbacks(ClassID(Flare), Flare::RegisterClass, nullptr, nullptr, nullptr);
}
