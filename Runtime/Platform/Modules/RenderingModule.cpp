/*
 * Connects the player to the scene renderer and drives it through the frame. The constructor
 * installs free functions as callbacks; those that need the quality settings or built-in resources
 * look them up when called, so they may be installed before those managers exist.
 * InitializeRenderManager and CleanupRenderManager bound the life of the render manager and the
 * culling state, and the frame methods that look these up do nothing without them.
 * RenderOffscreenCameras refreshes the camera environment that RenderCameras then draws with, so
 * it has to run first in a frame.
 */
#include "Runtime/Platform/Modules/RenderingModule.h"

#include "Runtime/Camera/CameraGrabPasses.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/ProbeInterpolation.h"
#include "Runtime/Camera/RegisterCameraClasses.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Filters/SceneCullingState.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTextures.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Player/ModuleInterfaces/IScreenManager.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"

namespace
{
// Free pooled textures unused for this many frames are destroyed.
constexpr int kTemporaryTextureMaxAge = 15;

// Gives null while the built-in resources are not there, so a caller has to handle a missing
// texture.
Texture2D* FindBuiltinTexture(const char* name)
{
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    return resources != nullptr ? resources->GetResource<Texture2D>(name) : nullptr;
}

bool QualityLevelSoftVegetation()
{
    QualitySettings* quality = GetQualitySettingsRaw();
    return quality != nullptr && quality->GetCurrent().softVegetation;
}

LightQuality QualityLevelLighting()
{
    // With no quality settings the struct's own defaults are returned; otherwise only the pixel
    // light count is replaced.
    LightQuality lighting;
    if (QualitySettings* quality = GetQualitySettingsRaw())
    {
        lighting.pixelLightCount = quality->GetCurrent().pixelLightCount;
    }
    return lighting;
}

ShadowQuality QualityLevelShadows()
{
    ShadowQuality shadows;
    if (QualitySettings* quality = GetQualitySettingsRaw())
    {
        const QualitySetting& level = quality->GetCurrent();
        // The level's values are copied into the result, so a later change of level shows only
        // when this source is asked again.
        shadows.shadows = level.shadows;
        shadows.shadowResolution = level.shadowResolution;
        shadows.shadowProjection = level.shadowProjection;
        shadows.shadowCascades = level.shadowCascades;
        shadows.shadowDistance = level.shadowDistance;
    }
    return shadows;
}

// A lost context took every texture, program and render surface with it.
void ReloadAllTexturesAfterContextLoss()
{
    Texture::ReloadAll(true, true, true);
}

void SetMasterTextureLimitFromQuality(int limit, bool reloadTextures)
{
    Texture::SetMasterTextureLimit(limit, reloadTextures);
}

void SetAnisotropicModeFromQuality(int mode)
{
    // The quality hook carries only a mode, so the second argument is fixed here.
    Texture::SetAnisotropicFilteringMode(mode, false);
}
} // namespace

RenderingModule::RenderingModule()
{
    RegisterCameraClassCallbacks();
    SetBuiltinTextureFinder(&FindBuiltinTexture);
    SetSoftVegetationSource(&QualityLevelSoftVegetation);
    SetLightQualitySource(&QualityLevelLighting);
    SetShadowQualitySource(&QualityLevelShadows);
    InstallCameraGrabPassServices();
    GraphicsResourceReloadHooks reload;
    reload.reloadAllTextures = &ReloadAllTexturesAfterContextLoss;
    reload.reloadAllShaders = &Shader::ReloadAllShaders;
    reload.releaseAllRenderTextures = &RenderTexture::ReleaseAll;
    SetGraphicsResourceReloadHooks(reload);
    QualitySettingsOutputs quality;
    quality.setAnisotropicMode = &SetAnisotropicModeFromQuality;
    quality.setMasterTextureLimit = &SetMasterTextureLimitFromQuality;
    SetQualitySettingsOutputs(quality);
}

RenderingModule::~RenderingModule()
{
    // Default-constructed sets take the place of the ones the constructor filled in, so the
    // quality settings and the reload no longer hold those functions.
    SetQualitySettingsOutputs(QualitySettingsOutputs());
    SetGraphicsResourceReloadHooks(GraphicsResourceReloadHooks());
    UninstallCameraGrabPassServices();
}

void RenderingModule::InitializeRenderManager()
{
    // Materials parse their shaders on load; the shader globals must exist.
    Tintforge::Initialize();
    RenderManager::InitializeClass();
    // The scene's renderer registry has no settings class of its own in the
    // player's class list; it lives as long as the render manager.
    CreateSceneCullingState();
}

void RenderingModule::CleanupRenderManager()
{
    // Reverse of the set-up: the culling state was made after the render manager and goes before
    // it.
    DestroySceneCullingState();
    RenderManager::CleanupClass();
}

void RenderingModule::CreateTemporaryRenderTexturePool()
{
    InitTemporaryRenderTextures();
}

void RenderingModule::DeleteTemporaryRenderTexturePool()
{
    CleanupTemporaryRenderTextures();
}

void RenderingModule::ReleaseAllTemporaryRenderTextures()
{
    // The pool has its own create and delete calls, so it may be absent here and in
    // AgeTemporaryRenderTextures.
    if (TemporaryRenderTextures* pool = GetTemporaryRenderTextures())
        pool->ReleaseAll();
}

// Nothing is released per material here; the call is accepted and has no effect.
void RenderingModule::ReleaseMaterialRenderData(Object&) {}

void RenderingModule::UpdateSceneVisibility()
{
    if (SceneCullingState* scene = GetSceneCullingStatePtr())
    {
        scene->NotifyBecameInvisible();
        // Intermediate renderers are dropped here and not in ReleaseIntermediateRenderers, whose
        // body is empty, so this call has to follow the frame's drawing.
        scene->ClearIntermediateRenderers();
    }
}

void RenderingModule::AgeTemporaryRenderTextures()
{
    if (TemporaryRenderTextures* pool = GetTemporaryRenderTextures())
        pool->GarbageCollect(kTemporaryTextureMaxAge);
}

void RenderingModule::UpdateAllRenderers()
{
    Renderer::UpdateQueuedRenderers();
    LightProbes::UpdateSceneRendererLightProbes();
}

void RenderingModule::UpdateSkinnedMeshes()
{
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(1, nullptr);
}

// Copies settings, quality, time and screen size into the render manager's camera environment.
// When the player settings, quality settings or time manager is missing, its fields keep their
// last values, so a frame can still be drawn with older ones.
void RenderingModule::UpdateEnvironment()
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr)
        return;
    CameraEnvironment& env = manager->GetEnvironment();
    if (const PlayerSettings* settings = GetPlayerSettingsRaw())
        env.defaultRenderingPath = settings->GetMobileRenderingPath();
    env.linearColorSpace = GetActiveColorSpace() == 1;
    if (QualitySettings* quality = GetQualitySettingsRaw(); quality != nullptr && quality->GetLevelCount() > 0)
    {
        env.antiAliasing = quality->GetCurrent().antiAliasing;
        env.softParticles = quality->GetCurrent().softParticles;
    }
    if (TimeManager* time = GetTimeManagerPtr())
    {
        env.deltaTime = time->GetDeltaTime();
        env.smoothDeltaTime = time->GetDeltaTime();
        env.timeSinceLevelLoad = time->GetTimeSinceLevelLoad();
    }
    IScreenManager& screen = GetModule<IScreenManager>();
    const Rectf window(0, 0, float(screen.GetScreenWidth()), float(screen.GetScreenHeight()));
    // The rectangle is set only when it has a real area and differs from the current one: a screen
    // reporting 0 x 0 keeps the old window, and an unchanged 1136 x 640 causes no call.
    if (window.width > 0 && window.height > 0 && window != manager->GetWindowRect())
        manager->SetWindowRect(window);
}

void RenderingModule::RenderOffscreenCameras()
{
    UpdateEnvironment();
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RenderOffscreenCameras();
}

void RenderingModule::RenderCameras()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RenderCameras();
}
