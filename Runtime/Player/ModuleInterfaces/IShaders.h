#pragma once

// The shader runtime as the engine's start-up, shutdown and frame see it.

#include "Runtime/Core/Utilities/ModuleSlot.h"

class IShaders
{
public:
    virtual ~IShaders() = default;

    // Engine graphics start-up, before the post-initialise class callbacks.
    virtual void InitializeShaderRuntime() = 0;
    // Engine graphics start-up, once the built-in resources are up.
    virtual void LoadErrorShader() = 0;
    virtual void ReleaseShaderRuntime() = 0;
    // Forgets the textures grab passes rendered into (their objects are going away).
    virtual void ForgetGrabPassTextures() = 0;
    // End of frame: reports the shaders that failed to load.
    virtual void ProcessShadersWithErrors() = 0;
};

class NullShaders : public IShaders
{
public:
    void InitializeShaderRuntime() override {}
    void LoadErrorShader() override {}
    void ReleaseShaderRuntime() override {}
    void ForgetGrabPassTextures() override {}
    void ProcessShadersWithErrors() override {}
};

ORVEX_DEFINE_MODULE_SLOT(IShaders, NullShaders)
