#pragma once

// The lightmaps as the player's additive level load reaches them: the
// lightmap settings' count, mode and append, and the renderers' lightmap
// indices. Objects of other classes count as having no lightmaps.

#include "Runtime/Player/ModuleInterfaces/ILightmaps.h"

class LightmapsModule : public ILightmaps
{
public:
    int GetLightmapCount(Object& settings) override;
    int GetLightmapsMode(Object& settings) override;
    void AppendLightmaps(Object& current, Object& loaded) override;
    int GetRendererLightmapIndex(Object& renderer) override;
    void SetRendererLightmapIndex(Object& renderer, int index) override;
};
