#pragma once

// Project-wide graphics settings (global-manager slot 6): the shaders a build
// always carries whether or not a material references them. Holding the
// references keeps those shaders loaded with the global managers.

#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Serialize/ObjectSerialize.h"
#include "Runtime/Shaders/Shader.h"

class GraphicsSettings : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(GraphicsSettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::vector<PPtr<Shader>, STLAllocator<PPtr<Shader>, kMemRenderer>> ShaderArray;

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
