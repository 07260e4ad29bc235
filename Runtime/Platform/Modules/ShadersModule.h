#pragma once

// The shader runtime behind the player's IShaders slot: built-in shaders come
// from the built-in resource file, the full-screen clear draws with the
// built-in clear shader, and the built-in textures that shader texture slots
// fall back to are made once the device exists.

#include "Runtime/Player/ModuleInterfaces/IShaders.h"

class ShadersModule : public IShaders
{
public:
    void InitializeShaderRuntime() override;
    // Also makes the built-in textures and reports the built-in shaders found.
    void LoadErrorShader() override;
    void ReleaseShaderRuntime() override;
    void ForgetGrabPassTextures() override;
    void ProcessShadersWithErrors() override;
};
