/*
 * Finds built-in shaders, asking the script mapper first and the installed source second, and
 * adapts the clear shader to the interface of the full-screen clear. InstallInternalClearShader
 * registers LoadClearShader, which hands out one static adapter. The adapter stores no shader but
 * asks Shader::GetClearShader on each call, so it follows whatever shader is current.
 */
#include "Runtime/Shaders/BuiltinShaders.h"

#include "Runtime/GfxDevice/FullScreenClear.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"

namespace
{
BuiltinShaderSource gSource = nullptr;

class ClearShaderAdapter : public InternalClearShader
{
public:
    int GetActivePassCount() const override
    {
        Tintforge::Shader* runtime = Runtime();
        return runtime != nullptr && runtime->GetSubShaderCount() > 0 ? runtime->GetActiveSubShader().GetPassCount()
                                                                      : 0;
    }

    // Without a runtime shader, or with a pass out of range, nothing is applied.
    void ApplyPass(int pass) override
    {
        Shader* shader = Shader::GetClearShader();
        Tintforge::Shader* runtime = Runtime();
        if (runtime == nullptr || pass < 0 || pass >= GetActivePassCount())
            return;
        // The clear passes read no material: the global sheet stands in.
        static Tintforge::PropertySheet* const kEmpty = new Tintforge::PropertySheet();
        // The empty sheet covers calls made before the global sheet exists; it is created once and
        // never freed.
        const Tintforge::PropertySheet& sheet =
            Tintforge::GlobalPropertySheet != nullptr ? *Tintforge::GlobalPropertySheet : *kEmpty;
        shader->ApplyPass(runtime->GetActiveSubShaderIndex(), pass, 0, sheet);
    }

private:
    static Tintforge::Shader* Runtime()
    {
        Shader* shader = Shader::GetClearShader();
        return shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    }
};

InternalClearShader* LoadClearShader()
{
    static ClearShaderAdapter adapter;
    // Tested on each call, so a null answer can become the adapter once the shader is available.
    return Shader::GetClearShader() != nullptr ? &adapter : nullptr;
}
} // namespace

void SetBuiltinShaderSource(BuiltinShaderSource source)
{
    gSource = source;
}

BuiltinShaderSource GetBuiltinShaderSource()
{
    return gSource;
}

Shader* FindBuiltinShader(const char* shaderName, const char* resourceName)
{
    Shader* shader = nullptr;
    if (ScriptMapper* mapper = GetScriptMapperPtr())
        shader = mapper->FindShader(shaderName);
    if (shader == nullptr && gSource != nullptr)
        shader = gSource(resourceName);
    return shader;
}

void InstallInternalClearShader()
{
    SetInternalClearShaderLoader(&LoadClearShader);
}
