#pragma once

// Tintforge::Shader: what a shader text converts to. Subshaders in order,
// the subshader each render path uses, the active one, queue, default
// property values, fallback and named dependencies. Owned by its Shader asset.

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Shaders/Runtime/SubShader.h"

class Shader;

namespace Tintforge
{
class PropertySheet;

enum RenderPath
{
    kRenderPathIndexVertexLit = 0,
    kRenderPathIndexVertexLitLightmaps = 1,
    kRenderPathIndexForward = 2,
    kRenderPathIndexPrePass = 3,
    kRenderPathIndexCount = 4,
};

class Shader
{
public:
    typedef std::vector<PPtr<::Shader>> DependencyList;

    Shader();
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Evaluates every subshader, picks the active one and the one of each
    // render path (within the LOD limit), the queue and the projector flag.
    void EvaluateSubShaders();
    // Active-only: the tag of the active subshader; else of the first that has it.
    int GetTag(int tagName, bool activeOnly) const;
    int GetSubShaderQueue(int index) const;
    // The shader name of the first dependency with exactly that name, or null.
    const std::string* FindDependency(const std::string& name) const;
    // A new sheet holding the defaults; the caller owns the reference.
    PropertySheet* CopyDefaultProperties() const;
    // Appends copies of the fallback's subshaders (itself holding those of its
    // own fallback, and so on). A fallback whose chain is already
    // kMaxFallbackChain shaders long is not used: every shader of a chain
    // would copy the whole rest of it.
    void AppendFallback(DependencyList& dependencies, bool baked);
    static constexpr int kMaxFallbackChain = 64;
    void ResolveDependenciesAndPrune(DependencyList& dependencies, bool baked);
    void CreateDeviceStatesForKey(int stateKey, const PropertySheet& sheet);
    void ReleaseDeviceResources();

    int GetSubShaderCount() const { return int(m_SubShaders.size()); }
    SubShader& GetSubShader(int index) const { return *m_SubShaders[size_t(index)]; }
    std::vector<SubShader*>& GetSubShaders() { return m_SubShaders; }
    int GetActiveSubShaderIndex() const { return m_ActiveSubShader; }
    SubShader& GetActiveSubShader() const { return GetSubShader(m_ActiveSubShader); }
    int GetRenderPathSubShader(int path) const { return m_RenderPathSubShaders[path]; }
    int GetQueue() const { return m_Queue; }
    bool GetIgnoreProjector() const { return m_IgnoreProjector; }
    int GetMaximumLOD() const { return m_MaximumLOD; }
    const std::vector<int>& GetStateProperties() const { return m_StateProperties; }
    const PropertySheet* GetDefaultProperties() const { return m_DefaultProperties; }
    // Takes the caller's reference.
    void SetDefaultProperties(PropertySheet* sheet);

    std::string customEditorName;
    std::string fallbackName;
    std::vector<std::pair<std::string, std::string>> dependencies;

private:
    std::vector<SubShader*> m_SubShaders;
    int m_RenderPathSubShaders[kRenderPathIndexCount] = {-1, -1, -1, -1};
    int m_ActiveSubShader = 0;
    int m_Queue = 2000;
    int m_MaximumLOD = -1;
    bool m_IgnoreProjector = false;
    // This shader and the fallbacks whose subshaders it holds.
    int m_FallbackChain = 1;
    std::vector<int> m_StateProperties;
    PropertySheet* m_DefaultProperties = nullptr;
};
} // namespace Tintforge
