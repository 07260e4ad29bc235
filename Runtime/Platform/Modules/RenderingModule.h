#pragma once

// The player's scene rendering: the render manager and the scene's renderer
// registry live from the graphics settings' class initialisation to its
// clean-up; each frame refreshes queued renderers, skins visible skinned
// meshes, renders every camera and closes the frame's visibility.

#include "Runtime/Player/ModuleInterfaces/IRendering.h"

class RenderingModule : public IRendering
{
public:
    // Adds the scene-rendering classes to the class list (before start-up)
    // and plugs the renderer into the layers that call up into it: grab
    // passes, the reload after a lost context, and the quality level's
    // texture settings. The destructor unplugs them.
    RenderingModule();
    ~RenderingModule() override;

    void InitializeRenderManager() override;
    void CleanupRenderManager() override;
    void CreateTemporaryRenderTexturePool() override;
    void DeleteTemporaryRenderTexturePool() override;
    void ReleaseAllTemporaryRenderTextures() override;
    void ReleaseMaterialRenderData(Object& material) override;
    void UpdateProceduralMaterials() override {}
    void UpdateSceneVisibility() override;
    void AgeTemporaryRenderTextures() override;
    void UpdateAllRenderers() override;
    void UpdateSkinnedMeshes() override;
    void RenderOffscreenCameras() override;
    void RenderCameras() override;
    void ReleaseIntermediateRenderers() override {}

private:
    void UpdateEnvironment();
};
