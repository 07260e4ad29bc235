#include "Runtime/Camera/SceneSettings.h"

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Filters/SceneCullingState.h"

IMPLEMENT_CLASS(SceneSettings)
IMPLEMENT_OBJECT_SERIALIZE(SceneSettings)

SceneSettings::SceneSettings(MemLabelId label, ObjectCreationMode mode)
    : LevelGameManager(label, mode)
{
}

SceneSettings::~SceneSettings()
{
    ReleaseOcclusionData();
}

void SceneSettings::InitializeClass()
{
    // The render manager's set-up may have made it already.
    if (GetSceneCullingStatePtr() == nullptr)
        CreateSceneCullingState();
}

void SceneSettings::CleanupClass()
{
    DestroySceneCullingState();
}

void SceneSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (SceneCullingState* scene = GetSceneCullingStatePtr())
        scene->SetOcclusionDirty();
}

void SceneSettings::ReleaseOcclusionData()
{
    if (m_OcclusionTome == nullptr)
        return;
    // The scene must not keep mapping data that is about to go; another
    // level's data it uses stays untouched.
    SceneCullingState* scene = GetSceneCullingStatePtr();
    if (scene != nullptr && scene->GetOcclusionData() == m_OcclusionTome)
        scene->SetOcclusionDirty();
    OcclusionKit::ReleaseTome(m_OcclusionTome);
    m_OcclusionTome = nullptr;
}

void SceneSettings::SetOcclusionData(const uint8_t* bytes, size_t size)
{
    ReleaseOcclusionData();
    if (size == 0)
        return;
    m_OcclusionTome = OcclusionKit::LoadTome(bytes, size);
    if (m_OcclusionTome != nullptr && m_OcclusionTome->IsDeprecated())
    {
        WarningString(
            "Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion culling data.");
        OcclusionKit::ReleaseTome(m_OcclusionTome);
        m_OcclusionTome = nullptr;
    }
}

SceneSettings* GetSceneSettingsPtr()
{
    return dynamic_pptr_cast<SceneSettings>(GetGameManager(kSceneSettings));
}

void RebuildSceneOcclusionIfNeeded()
{
    SceneCullingState* scene = GetSceneCullingStatePtr();
    if (scene == nullptr || !scene->NeedsOcclusionRebuild())
        return;
    SceneSettings* settings = GetSceneSettingsPtr();
    if (settings == nullptr || settings->GetOcclusionTome() == nullptr)
    {
        scene->RebuildOcclusion(nullptr);
        return;
    }
    // Entries resolve only to objects already live; nothing is loaded here.
    OcclusionTables tables;
    for (const PPtr<Renderer>& entry : settings->GetPVSObjectsArray())
        tables.objects.push_back(dynamic_pptr_cast<Renderer>(FindObjectByInstanceID(entry.GetInstanceID())));
    // The portal component is not part of this build, so no entry is a live
    // portal: gates of the data start closed and are opened through the scene
    // (SceneCullingState::SetGateOpen).
    tables.portals.assign(settings->GetPVSPortalsArray().size(), int8_t(-1));
    scene->RebuildOcclusion(settings->GetOcclusionTome(), tables);
}

void RegisterSceneSettingsClass()
{
    if (!ClassCallbacksRegistered(ClassID(SceneSettings)))
        RegisterClassCallbacks(ClassID(SceneSettings), SceneSettings::RegisterClass, SceneSettings::InitializeClass,
                               nullptr, SceneSettings::CleanupClass);
}
