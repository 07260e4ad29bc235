/*
 * Manages a shader's list of subshaders: extends it with copies from a fallback shader, drops
 * those whose passes do not validate, and picks the ones to use. AppendFallback must run before
 * ResolveDependenciesAndPrune if the copies are to be validated and given channels, and
 * EvaluateSubShaders then sets the active index, the index per render path and the queue that the
 * getters read. Removing subshaders shifts indices, so evaluation has to follow pruning.
 */
#include "Runtime/Shaders/Runtime/RuntimeShader.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobals.h"

namespace Tintforge
{
Shader::Shader() = default;

// The default sheet is shared by reference count, while the subshaders belong to this shader
// alone, fallback copies included.
Shader::~Shader()
{
    if (m_DefaultProperties != nullptr)
        m_DefaultProperties->Release();
    for (SubShader* sub : m_SubShaders)
        delete sub;
}

// Takes over the caller's reference: none is added here, and the destructor or the next call gives
// it back.
void Shader::SetDefaultProperties(PropertySheet* sheet)
{
    if (m_DefaultProperties != nullptr)
        m_DefaultProperties->Release();
    m_DefaultProperties = sheet;
}

void Shader::EvaluateSubShaders()
{
    for (SubShader* sub : m_SubShaders)
        sub->Evaluate();
    // A shader's own limit replaces the global one, even when it is higher; -1 means it has none.
    const int maximumLOD = m_MaximumLOD != -1 ? m_MaximumLOD : GetGlobalMaximumShaderLOD();
    m_ActiveSubShader = -1;
    for (int path = 0; path < kRenderPathIndexCount; ++path)
    {
        int& index = m_RenderPathSubShaders[path];
        index = -1;
        for (int i = 0; i < int(m_SubShaders.size()); ++i)
        {
            const SubShader& sub = *m_SubShaders[size_t(i)];
            if (sub.lod > maximumLOD)
                continue;
            // The active subshader is the first within the LOD limit, whether or not it supports a
            // render path. With LODs 600, 300 and 200 and a maximum of 400, index 1 becomes
            // active.
            if (m_ActiveSubShader < 0)
                m_ActiveSubShader = i;
            if ((sub.renderPaths & (1 << path)) != 0)
            {
                index = i;
                break;
            }
        }
        // A forward subshader listed after a vertex-lit one (or a pre-pass one
        // after either) is not used for that path.
        if (path >= kRenderPathIndexForward && index != -1)
            for (int earlier = 0; earlier < path; ++earlier)
                if (m_RenderPathSubShaders[earlier] != -1 && m_RenderPathSubShaders[earlier] < index)
                {
                    // If an earlier path chose index 0 and this one found index 1, this path is
                    // left at -1. The comparison needs the earlier results, so paths must be
                    // handled in ascending order.
                    index = -1;
                    break;
                }
    }
    // Index 0 is used even if its LOD is too high. An empty list also gets 0, hence the check for
    // emptiness before the active subshader is read.
    if (m_ActiveSubShader < 0)
        m_ActiveSubShader = 0;

    // Reset first, so that a repeated evaluation does not keep values from a previously active
    // subshader.
    m_Queue = 2000;
    m_IgnoreProjector = false;
    if (m_SubShaders.empty())
        return;
    const SubShader& active = GetActiveSubShader();
    const int queueTag = active.GetTag(GetShaderTagID("QUEUE"));
    if (queueTag != -1)
    {
        int queue = 2000;
        if (ParseQueueName(GetShaderTagName(queueTag), queue))
            m_Queue = queue;
        else
            ErrorString("Undefined Queue: '" + GetShaderTagName(queueTag) + "'");
    }
    m_IgnoreProjector = active.GetTag(GetShaderTagID("IGNOREPROJECTOR")) == GetShaderTagID("true");
}

// Without activeOnly, the first subshader in list order that has the tag decides, whatever its
// LOD. A result of -1 means the tag was not found.
int Shader::GetTag(int tagName, bool activeOnly) const
{
    if (activeOnly)
        return m_SubShaders.empty() ? -1 : GetActiveSubShader().GetTag(tagName);
    for (const SubShader* sub : m_SubShaders)
    {
        const int value = sub->GetTag(tagName);
        if (value != -1)
            return value;
    }
    return -1;
}

int Shader::GetSubShaderQueue(int index) const
{
    const int queue = GetSubShader(index).queue;
    // A subshader queue of -1 inherits m_Queue, which EvaluateSubShaders sets.
    return queue != -1 ? queue : m_Queue;
}

const std::string* Shader::FindDependency(const std::string& name) const
{
    for (const auto& dependency : dependencies)
        if (dependency.first == name)
            return &dependency.second;
    return nullptr;
}

// The caller gets a new sheet of its own, empty if there are no defaults, and never null.
PropertySheet* Shader::CopyDefaultProperties() const
{
    return m_DefaultProperties != nullptr ? new PropertySheet(*m_DefaultProperties) : new PropertySheet();
}

void Shader::AppendFallback(DependencyList& dependencyList, bool baked)
{
    if (fallbackName.empty())
        return;
    ::Shader* found = FindShaderDependency(fallbackName, dependencyList, baked);
    Shader* runtime = found != nullptr ? found->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
    {
        ConsolePrintf("Shader '%s': fallback shader '%s' not found\n", GetCurrentShaderName().c_str(),
                      fallbackName.c_str());
        return;
    }
    // The limit is checked against the chain the fallback already has, before anything is copied.
    if (runtime->m_FallbackChain >= kMaxFallbackChain)
    {
        ErrorString(FormatString("Shader '%s': fallback shader '%s' is not used: its own fallbacks go on for %d "
                                 "shaders or more",
                                 GetCurrentShaderName().c_str(), fallbackName.c_str(), kMaxFallbackChain));
        return;
    }
    // A fallback with a chain of 2 makes this one 3. Its subshaders are copied because both
    // shaders delete their own.
    m_FallbackChain = runtime->m_FallbackChain + 1;
    for (const SubShader* sub : runtime->m_SubShaders)
        m_SubShaders.push_back(SubShader::CopyFrom(*sub));
}

void Shader::ResolveDependenciesAndPrune(DependencyList& dependencyList, bool baked)
{
    for (const auto& dependency : dependencies)
        if (FindShaderDependency(dependency.second, dependencyList, baked) == nullptr)
            ConsolePrintf("Shader '%s': dependency '%s' shader '%s' not found\n", GetCurrentShaderName().c_str(),
                          dependency.first.c_str(), dependency.second.c_str());

    static PropertySheet* const kEmpty = new PropertySheet();
    const PropertySheet& defaults = m_DefaultProperties != nullptr ? *m_DefaultProperties : *kEmpty;
    // Runs backwards so that erasing an entry does not shift those still to be visited.
    for (int i = int(m_SubShaders.size()) - 1; i >= 0; --i)
    {
        if (!m_SubShaders[size_t(i)]->ValidatePasses(defaults))
        {
            delete m_SubShaders[size_t(i)];
            m_SubShaders.erase(m_SubShaders.begin() + i);
        }
    }
    for (SubShader* sub : m_SubShaders)
    {
        // Runs after pruning, so removed subshaders add nothing to the shader's list of state
        // properties.
        sub->ComputeChannels(defaults);
        for (int p = 0; p < sub->GetPassCount(); ++p)
        {
            Pass& pass = *sub->GetPass(p);
            if (pass.GetKind() == kPassNormal)
                pass.GetState().CollectStateProperties(defaults, m_StateProperties);
        }
    }
}

void Shader::CreateDeviceStatesForKey(int stateKey, const PropertySheet& sheet)
{
    // Covers all subshaders, not just the active one, so a different choice after a LOD change
    // already has its objects for this key.
    for (SubShader* sub : m_SubShaders)
        for (Pass* pass : sub->GetPasses())
            if (pass->GetKind() == kPassNormal)
                pass->GetState().CreateDeviceStatesForKey(stateKey, sheet);
}

void Shader::ReleaseDeviceResources()
{
    for (SubShader* sub : m_SubShaders)
        sub->ReleaseDeviceResources();
}
} // namespace Tintforge
