#pragma once

// The game core's small classes: the advertisement and social-network
// managers (present, inert), a logic object that tints its children's
// materials, and the per-level switches of a level object (deactivation by
// level flags and game events, and its layer). The per-language font holder
// is the text manager's, beside it.

#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/QZ_Logic.h"
#include "Game/Base/QZ_Manager.h"
#include "Game/Presentation/QZ_FontResources.h"
#include "ScriptAPI/EngineValueTypes.h"

namespace OrvexEngine
{
class Material;
} // namespace OrvexEngine
class QZ_GraphicsSpriteWithMultipleAtlas;

class QZ_AddsManager : public QZ_Manager
{
    ORVEX_SCRIPT_OBJECT(QZ_AddsManager, QZ_Manager)
public:
    // The menu manager skips the advertisement screen.
    bool IsAddSkipped() const { return true; }
    bool HasInternetConnectionToShowAdd() const;
    void Start() {}
    void Update() {}
};

class QZ_SocialNetworkManager : public QZ_Manager
{
    ORVEX_SCRIPT_OBJECT(QZ_SocialNetworkManager, QZ_Manager)
public:
    void Update() {}
};

class QZ_QuorvantheChartboost : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_QuorvantheChartboost, OrvexEngine::MonoBehaviour)
public:
    void Start() {}
    void Update() {}
};

class QZ_ApplyMaterialChanges : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_ApplyMaterialChanges, QZ_Logic)
public:
    float alphaToGive; // level data
    ScriptRuntime::Ref<QZ_GraphicsSpriteWithMultipleAtlas> sprite;

    ~QZ_ApplyMaterialChanges() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    // Once initialised: the colour (0, 0, 0, alphaToGive) on the shared
    // material of every direct child with a mesh renderer.
    void Update() override;
};

class QZ_GameObjectLevelFlags : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_GameObjectLevelFlags, OrvexEngine::MonoBehaviour)
public:
    ScriptRuntime::ArrayRef<LevelFlags> disabledLevelFlags;         // level data
    ScriptRuntime::ArrayRef<GameEvent> disabledUnlessEventHappened; // level data
    ScriptRuntime::ArrayRef<GameEvent> disabledIfEventHappened;     // level data

    ~QZ_GameObjectLevelFlags() override;
    // Chooses the layer from the levels in which the object is not disabled.
    void SetGameModeLayer();
    // The layer on the object and, recursively, on all its children.
    static void SetGameObjectLayer(ScriptRuntime::Ref<OrvexEngine::GameObject> go, OrvexEngine::LayerMask layer);
    bool IsDisabledIn(LevelFlags flag) const;
    // The name of the layer SetGameModeLayer chooses.
    const char* GameModeLayerName() const;
};
