#pragma once

// Scene rendering (renderers, cameras, render textures, materials) as the
// player's start-up, shutdown and frame see it.

#include "Runtime/Core/Utilities/ModuleSlot.h"

class Object;

class IRendering
{
public:
    virtual ~IRendering() = default;

    // Class callbacks of the graphics settings, which carry the render manager's.
    virtual void InitializeRenderManager() = 0;
    virtual void CleanupRenderManager() = 0;
    // Engine start-up and shutdown.
    virtual void CreateTemporaryRenderTexturePool() = 0;
    virtual void DeleteTemporaryRenderTexturePool() = 0;
    // Releases every pooled texture (when a pool exists).
    virtual void ReleaseAllTemporaryRenderTextures() = 0;
    // A material that survives a clean-up drops its cached render data.
    virtual void ReleaseMaterialRenderData(Object& material) = 0;

    virtual void UpdateProceduralMaterials() = 0;
    // Sends "OnBecameInvisible" and moves the visibility marks on for the coming render.
    virtual void UpdateSceneVisibility() = 0;
    // Releases the temporary render textures unused for a while.
    virtual void AgeTemporaryRenderTextures() = 0;
    virtual void UpdateAllRenderers() = 0;
    // Returns when its skinning jobs are done.
    virtual void UpdateSkinnedMeshes() = 0;
    virtual void RenderOffscreenCameras() = 0;
    virtual void RenderCameras() = 0;
    // Releases the renderers queued for this frame only.
    virtual void ReleaseIntermediateRenderers() = 0;
};

class NullRendering : public IRendering
{
public:
    void InitializeRenderManager() override {}
    void CleanupRenderManager() override {}
    void CreateTemporaryRenderTexturePool() override {}
    void DeleteTemporaryRenderTexturePool() override {}
    void ReleaseAllTemporaryRenderTextures() override {}
    void ReleaseMaterialRenderData(Object&) override {}
    void UpdateProceduralMaterials() override {}
    void UpdateSceneVisibility() override {}
    void AgeTemporaryRenderTextures() override {}
    void UpdateAllRenderers() override {}
    void UpdateSkinnedMeshes() override {}
    void RenderOffscreenCameras() override {}
    void RenderCameras() override {}
    void ReleaseIntermediateRenderers() override {}
};

ORVEX_DEFINE_MODULE_SLOT(IRendering, NullRendering)
