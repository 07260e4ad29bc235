#pragma once

// ScriptMapper (class 94, global-manager slot 4): the registry of shaders by
// name behind Shader.Find and the resolution of shaders that shader texts
// name. Stored as a map from shader to name; a name-to-shader multimap is
// rebuilt after every read. Old shader names are tried when a name is not found.

#include <map>
#include <string>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Serialize/ObjectSerialize.h"
#include "Runtime/Shaders/Shader.h"

// The serialized form: shader to name, ordered by instance id.
struct NameToObjectMap
{
    typedef std::map<PPtr<Shader>, std::string> ObjectToName;
    ObjectToName m_ObjectToName;

    static const char* GetTypeString() { return "NameToObjectMap"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ObjectToName, "m_ObjectToName");
    }
};

class ScriptMapper : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(ScriptMapper, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    ScriptMapper(MemLabelId label, ObjectCreationMode mode);
    ~ScriptMapper() override;

    // Names a shader; they must not keep it alive.
    bool SkipReferencesInAssetGC() override { return true; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // A visible shader of the name wins over hidden built-in ones; among
    // visible ones the last. Falls back to the name's current form.
    Shader* FindShader(const std::string& name);
    // Adds (or renames) an entry; for content builders and tests.
    void AddShader(Shader& shader, const std::string& name);

    const NameToObjectMap::ObjectToName& GetObjectToName() const { return m_Shaders.m_ObjectToName; }

private:
    void RebuildNameToObject();
    Shader* FindShaderExact(const std::string& name);

    NameToObjectMap m_Shaders;
    std::multimap<std::string, PPtr<Shader>> m_NameToObject;
};

template <class TransferFunction>
void ScriptMapper::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Shaders, "m_Shaders");
    if (transfer.IsReading())
        RebuildNameToObject();
}

ScriptMapper* GetScriptMapperPtr();
