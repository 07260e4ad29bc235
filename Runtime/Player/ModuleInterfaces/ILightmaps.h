#pragma once

// Lightmap settings and the renderers' lightmap indices, which the rendering
// layer owns; an additive level load merges the loaded lightmaps through this.
// Without the module no lightmap exists: the count is 0, so nothing is merged
// and no index moves (a loaded lightmap settings object is still destroyed).

#include "Runtime/Core/Utilities/ModuleSlot.h"

class Object;

class ILightmaps
{
public:
    virtual ~ILightmaps() = default;

    virtual int GetLightmapCount(Object& settings) = 0;
    virtual int GetLightmapsMode(Object& settings) = 0;
    // Appends the loaded lightmaps to the current list (it caps and logs itself).
    virtual void AppendLightmaps(Object& current, Object& loaded) = 0;
    virtual int GetRendererLightmapIndex(Object& renderer) = 0;
    virtual void SetRendererLightmapIndex(Object& renderer, int index) = 0;
};

class NullLightmaps : public ILightmaps
{
public:
    int GetLightmapCount(Object&) override { return 0; }
    int GetLightmapsMode(Object&) override { return 0; }
    void AppendLightmaps(Object&, Object&) override {}
    int GetRendererLightmapIndex(Object&) override { return 0; }
    void SetRendererLightmapIndex(Object&, int) override {}
};

ORVEX_DEFINE_MODULE_SLOT(ILightmaps, NullLightmaps)
