#pragma once

// Project-wide graphics settings (global-manager slot 6): the shaders a build
// always carries whether or not a material references them. Holding the
// references keeps those shaders loaded with the global managers.

#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Serialize/ObjectSerialize.h"

// A reference to a shader, kept as its instance id. There is no shader class
// in this build yet, so the reference is untyped but names its stored type.
class ShaderReference : public PPtr<Object>
{
public:
    ShaderReference() = default;
    static ShaderReference FromInstanceID(int instanceID)
    {
        ShaderReference reference;
        reference.SetInstanceID(instanceID);
        return reference;
    }
    static const char* GetTypeString() { return "PPtr<Shader>"; }
};

template <>
struct SerializeTraits<ShaderReference> : SerializeTraits<PPtr<Object>>
{
    static const char* GetTypeString() { return ShaderReference::GetTypeString(); }
    template <class TransferFunction>
    static void Transfer(ShaderReference& data, TransferFunction& transfer)
    {
        transfer.TransferPPtr(static_cast<PPtr<Object>&>(data));
    }
};

class GraphicsSettings : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(GraphicsSettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::vector<ShaderReference, STLAllocator<ShaderReference, kMemRenderer>> ShaderArray;

    GraphicsSettings(MemLabelId label, ObjectCreationMode mode);
    ~GraphicsSettings() override;

    // Nothing to restore: the list starts empty and only comes from data.
    void Reset() override {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const ShaderArray& GetAlwaysIncludedShaders() const { return m_AlwaysIncludedShaders; }
    ShaderArray& GetAlwaysIncludedShaders() { return m_AlwaysIncludedShaders; }

private:
    ShaderArray m_AlwaysIncludedShaders;
};

template <class TransferFunction>
void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
}

// The manager in global-manager slot 6.
GraphicsSettings& GetGraphicsSettings();
GraphicsSettings* GetGraphicsSettingsPtr();

// Adds the class to the engine's class list (before the registry is built).
void RegisterGraphicsSettingsClass();
