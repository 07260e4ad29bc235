#pragma once

// The text module (text meshes and dynamic fonts) as the player sees it.

#include "Runtime/Core/Utilities/ModuleSlot.h"

class IText
{
public:
    virtual ~IText() = default;

    // Destroys the cached text-mesh generators unused for a few render frames.
    virtual void AgeTextMeshGenerators() = 0;
    // Destroys every cached text-mesh generator.
    virtual void FlushTextMeshGenerators() = 0;
    // Advances the frame counter that ages dynamic-font glyphs.
    virtual void AdvanceDynamicFontFrame() = 0;
};

class NullText : public IText
{
public:
    void AgeTextMeshGenerators() override {}
    void FlushTextMeshGenerators() override {}
    void AdvanceDynamicFontFrame() override {}
};

ORVEX_DEFINE_MODULE_SLOT(IText, NullText)
