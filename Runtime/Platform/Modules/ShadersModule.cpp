/*
 * Sets up the shader runtime in two stages and takes it down again. InitializeShaderRuntime
 * installs the lookup for built-in shaders and the clear shader; LoadErrorShader then checks the
 * built-in shaders and makes the fallback textures, which needs a graphics device.
 * ReleaseShaderRuntime undoes both stages.
 */
#include "Runtime/Platform/Modules/ShadersModule.h"

#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/FullScreenClear.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/Runtime/GrabPasses.h"
#include "Runtime/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
Shader* FindBuiltinShader(const char* name)
{
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    return resources != nullptr ? resources->GetResource<Shader>(name) : nullptr;
}

std::string Describe(Shader* shader, const char* resourceName)
{
    if (shader == nullptr)
        return std::string(resourceName) + " is missing";
    std::string text = shader->GetShaderName();
    Tintforge::Shader* runtime = shader->GetRuntimeShader();
    // Passes are counted in the active subshader only, and a shader with no runtime form or no
    // subshader counts as 0: one pass gives "Name (1 pass)", none gives "Name (0 passes)".
    const int passes =
        runtime != nullptr && runtime->GetSubShaderCount() > 0 ? runtime->GetActiveSubShader().GetPassCount() : 0;
    return text + " (" + std::to_string(passes) + (passes == 1 ? " pass)" : " passes)");
}
} // namespace

void ShadersModule::InitializeShaderRuntime()
{
    SetBuiltinShaderSource(&FindBuiltinShader);
    InstallInternalClearShader();
}

void ShadersModule::LoadErrorShader()
{
    if (Shader::GetErrorShader() == nullptr)
        ErrorString("The built-in error shader (Internal-ErrorShader.shader) is missing");
    Shader* clear = Shader::GetClearShader();
    Shader* blit = FindBuiltinShader("Internal-BlitCopy.shader");
    // A parse still pending is done now, so that the pass count printed below describes the parsed
    // shader.
    if (blit != nullptr)
        blit->ParseIfPending();
    // Shader texture slots fall back to these; the device exists by now.
    InitializeBuiltinTextures();
    if (Texture2D::GetWhiteTexture() != nullptr)
        ConsolePrintf("Built-in textures made\n");
    ConsolePrintf("Built-in shaders: %s, %s\n", Describe(clear, "Internal-Clear.shader").c_str(),
                  Describe(blit, "Internal-BlitCopy.shader").c_str());
}

void ShadersModule::ReleaseShaderRuntime()
{
    // The built-in shader source goes last, so it is still installed while the textures, the clear
    // shader and the runtime are taken down.
    CleanupBuiltinTextures();
    ResetInternalClearShader();
    SetInternalClearShaderLoader(nullptr);
    Shader::CleanupShaderRuntime();
    SetBuiltinShaderSource(nullptr);
}

void ShadersModule::ForgetGrabPassTextures()
{
    Tintforge::ForgetGrabTextures();
}

void ShadersModule::ProcessShadersWithErrors()
{
    Shader::ProcessShadersWithErrors();
}
