/*
 * Maps shader names to shader objects, with the object-to-name map as the master and a reverse
 * index for lookups. The index is rebuilt whole after each addition, and any other change to the
 * master needs RebuildNameToObject too.
 */
#include "Runtime/Shaders/ScriptMapper.h"

#include "Runtime/Core/BaseClasses/ManagerContext.h"

IMPLEMENT_CLASS(ScriptMapper)
IMPLEMENT_OBJECT_SERIALIZE(ScriptMapper)

ScriptMapper::ScriptMapper(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

ScriptMapper::~ScriptMapper() = default;

void ScriptMapper::RebuildNameToObject()
{
    m_NameToObject.clear();
    for (const auto& entry : m_Shaders.m_ObjectToName)
        m_NameToObject.emplace(entry.second, entry.first);
}

void ScriptMapper::AddShader(Shader& shader, const std::string& name)
{
    // Adding a known shader again replaces its name.
    m_Shaders.m_ObjectToName[PPtr<Shader>(&shader)] = name;
    RebuildNameToObject();
}

Shader* ScriptMapper::FindShaderExact(const std::string& name)
{
    Shader* result = nullptr;
    auto range = m_NameToObject.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
    {
        Shader* shader = it->second.Resolve();
        if (shader == nullptr)
            continue;
        // Several shaders may share a name: a kHideAndDontSave one is returned only if it is the
        // first that resolves and no other kind follows.
        if (result == nullptr || shader->GetHideFlags() != kHideAndDontSave)
            result = shader;
    }
    return result;
}

Shader* ScriptMapper::FindShader(const std::string& name)
{
    if (Shader* shader = FindShaderExact(name))
        return shader;
    // Only one renaming step is made; the current name is not looked up as a legacy name again.
    if (const char* current = FindLegacyShaderName(name))
        return FindShaderExact(current);
    return nullptr;
}

ScriptMapper* GetScriptMapperPtr()
{
    return dynamic_pptr_cast<ScriptMapper>(GetGameManagerRaw(kScriptMapper));
}
