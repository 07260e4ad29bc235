#pragma once

// The Shader asset (class 48): the source text of a shader and the runtime
// shader built from it when the asset is awakened. A text that cannot run
// stands in the built-in error shader's runtime shader (shared, never owned
// by the assets that use it). Also the lookups other code makes on shaders,
// the resolution of shaders a shader names, re-parsing on device reloads and
// the queue of shaders whose programs failed at draw time. Main thread only.

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/ObjectSerialize.h"

class ShaderPropertySheet;
struct VertexChannelBindings;

namespace Tintforge
{
class Pass;
class Shader;
} // namespace Tintforge

class Shader : public TextAsset
{
    REGISTER_DERIVED_CLASS(Shader, TextAsset)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::vector<PPtr<Shader>> DependencyList;

    Shader(MemLabelId label, ObjectCreationMode mode);
    ~Shader() override;

    bool PrepareForDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeOnLoadingThread() override;
    // The name declared in the text.
    const char* GetName() const override { return m_ShaderName.c_str(); }
    // Stores and parses the text; true when the result can run.
    bool SetScriptText(std::string text) override;
    const std::string& GetScriptClassName() const override { return m_ShaderName; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The runtime shader: the asset's own, the shared default one, or null.
    Tintforge::Shader* GetRuntimeShader() const { return m_RuntimeShader; }
    const std::string& GetShaderName() const { return m_ShaderName; }
    bool IsSupported() const;
    int GetSubShaderWithTagValue(int tagName, int tagValue) const;
    int GetActiveSubShaderIndex() const;
    Tintforge::Pass* GetShadowCasterPassToUse(int subShader) const;
    Tintforge::Pass* GetShadowCollectorPassToUse(int subShader) const;
    Tintforge::Pass* GetShadowCasterPass() const { return m_ShadowCasterPass; }
    Tintforge::Pass* GetShadowCollectorPass() const { return m_ShadowCollectorPass; }
    // Applies a pass of the runtime shader; indices are the caller's to check.
    const VertexChannelBindings* ApplyPass(int subShader, int pass, int stateKey, const ShaderPropertySheet& sheet);
    Shader* GetDependency(const std::string& name);
    void ParseIfPending();
    bool IsParsePending() const { return m_ParsePending; }

    DependencyList& GetDependencies() { return m_Dependencies; }
    bool IsBaked() const { return m_ShaderIsBaked; }
    void SetBaked(bool baked) { m_ShaderIsBaked = baked; }

    // The built-in error and clear shaders, looked up once and kept.
    static Shader* GetErrorShader();
    static Shader* GetClearShader();
    // The error shader's runtime shader; null before the error shader was found.
    static Tintforge::Shader* GetDefaultRuntimeShader();
    static void QueueShaderWithErrors(Shader* shader);
    static void ProcessShadersWithErrors();
    static int GetQueuedShaderWithErrorsCount();
    static void ReloadAllShaders();
    static void DeleteDefaultRuntimeShader();
    static void CleanupShaderRuntime();

private:
    void ParseText(const std::string& text);
    void ParsePendingDependencies();
    void ParseKeepingCurrentName();
    void CacheShadowPasses();
    void ReleaseRuntimeShader();

    Tintforge::Shader* m_RuntimeShader = nullptr;
    Tintforge::Pass* m_ShadowCasterPass = nullptr;
    Tintforge::Pass* m_ShadowCollectorPass = nullptr;
    std::string m_ShaderName;
    DependencyList m_Dependencies;
    bool m_ShaderIsBaked = false;
    bool m_ParsePending = false;
};

template <class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    // Written as it is: a shader whose dependency list is incomplete must not
    // come back as baked, or its fallbacks would never be found.
    transfer.Transfer(m_ShaderIsBaked, "m_ShaderIsBaked");
    transfer.Align();
}

// The current name of an old shader name, or null.
const char* FindLegacyShaderName(const std::string& name);
// A shader a shader's text names: from the dependency list when baked, else
// by name (recorded in the list); parsed before it is returned.
Shader* FindShaderDependency(const std::string& name, Shader::DependencyList& dependencies, bool baked);
// Drops the pass caches of every live material.
void ClearAllMaterialPassCaches();

// Registers Shader, ScriptMapper and Material with the class registry.
void RegisterShaderClasses();
