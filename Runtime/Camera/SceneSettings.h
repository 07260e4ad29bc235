#pragma once

// The level's scene settings (class 29, level-manager slot 17): the baked
// occlusion data as the occlusion kit's tome, stored as the kit's byte block,
// and the tables that map the kit's object and portal indices to the level's
// renderers and occlusion portals. Loading it tells the scene culling state,
// which maps the data before the next camera renders.

#include "Host/Occlusion/OcclusionKit.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Serialize/ObjectSerialize.h"

#include <cstdint>
#include <vector>

// A reference to an occlusion portal, kept as its instance id: the portal
// class is not part of this build, so the reference is untyped but names its
// stored type.
class OcclusionPortalReference : public PPtr<Object>
{
public:
    static const char* GetTypeString() { return "PPtr<OcclusionPortal>"; }
};

template <>
struct SerializeTraits<OcclusionPortalReference> : SerializeTraits<PPtr<Object>>
{
    static const char* GetTypeString() { return OcclusionPortalReference::GetTypeString(); }
    template <class TransferFunction>
    static void Transfer(OcclusionPortalReference& data, TransferFunction& transfer)
    {
        transfer.TransferPPtr(static_cast<PPtr<Object>&>(data));
    }
};

class SceneSettings : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(SceneSettings, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    SceneSettings(MemLabelId label, ObjectCreationMode mode);
    ~SceneSettings() override;

    // The scene culling state lives as long as the class is initialised.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Null when the level has no occlusion data.
    const OcclusionKit::Tome* GetOcclusionTome() const { return m_OcclusionTome; }
    // Replaces the data by a tome loaded from the bytes (none when empty or
    // of a version the kit no longer reads).
    void SetOcclusionData(const uint8_t* bytes, size_t size);

    DynamicArray<PPtr<Renderer>>& GetPVSObjectsArray() { return m_PVSObjectsArray; }
    DynamicArray<OcclusionPortalReference>& GetPVSPortalsArray() { return m_PVSPortalsArray; }

private:
    void ReleaseOcclusionData();

    OcclusionKit::Tome* m_OcclusionTome = nullptr;
    DynamicArray<PPtr<Renderer>> m_PVSObjectsArray;
    DynamicArray<OcclusionPortalReference> m_PVSPortalsArray;
};

template <class TransferFunction>
void SceneSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    std::vector<uint8_t> data;
    if (transfer.IsWriting() && m_OcclusionTome != nullptr)
        data.assign(m_OcclusionTome->GetData(), m_OcclusionTome->GetData() + m_OcclusionTome->GetSize());
    transfer.Transfer(data, "m_PVSData");
    transfer.Align();
    if (transfer.IsReading())
        SetOcclusionData(data.data(), data.size());
    transfer.Transfer(m_PVSObjectsArray, "m_PVSObjectsArray");
    transfer.Transfer(m_PVSPortalsArray, "m_PVSPortalsArray");
}

// The manager in level-manager slot 17, or null.
SceneSettings* GetSceneSettingsPtr();

// Before each frame's cameras: maps the scene culling state onto the current
// scene settings' occlusion data when it was marked dirty.
void RebuildSceneOcclusionIfNeeded();

void RegisterSceneSettingsClass();
