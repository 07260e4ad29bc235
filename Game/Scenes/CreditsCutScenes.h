#pragma once

// The credits, told on the story-telling displays over scrolling backgrounds,
// which choose from the profile where the game goes next; the announcement
// of the unlocked Internet language; and the grid of Void particles laid over
// a world picture in the challenge announcement.

#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/QZ_Quad.h"
#include "Game/Scenes/QZ_CutSceneStoryTelling.h"

namespace OrvexEngine
{
class Renderer;
}
class QZ_LogicParticle;

class QZ_CutSceneCredits : public QZ_CutSceneStoryTelling
{
    ORVEX_SCRIPT_OBJECT(QZ_CutSceneCredits, QZ_CutSceneStoryTelling)
public:
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<OrvexEngine::Renderer>> backgroundRenderers;
    float moveBackgroundSpeed; // texture units per second
    ScriptRuntime::Ref<ScriptRuntime::String> challengeModeUnlockedLevel;
    ScriptRuntime::Ref<ScriptRuntime::String> internetLanguageUnlockedLevel;

    ~QZ_CutSceneCredits() override;
    void ScriptConstructor();
    void Reset() override;
    void Update() override;
    void StartStep02() override;
    void StartStep03() override;
    void LoadLevelAfterStoryTelling() override;
    void SetBackgroundsRotating(bool rotating);
    void MoveBackgroundMaterial();

private:
    // Seen credits can be skipped: the skip button is on the HUD only then.
    void PlaceSkipButtonOnHud();
    void ShowLabelOnce(GameEvent unlocked, GameEvent shown, const char* label);
    bool Happened(GameEvent e);
    void Record(GameEvent e);
};

class QZ_CutSceneUnlockInternetLanguage : public QZ_CutSceneStoryTelling
{
    ORVEX_SCRIPT_OBJECT(QZ_CutSceneUnlockInternetLanguage, QZ_CutSceneStoryTelling)
public:
    ~QZ_CutSceneUnlockInternetLanguage() override;
    void Reset() override;
    void ShowHudLoading() override;
};

class QZ_ChallengeWorldWithVoid : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_ChallengeWorldWithVoid, QZ_Logic)
public:
    float rotationSpeedForParticles;
    float rotationVariation;
    float particlesScale;
    float particlesScaleVariation;
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<QZ_LogicParticle>> voidParticles;
    int32_t numXPartitions;
    int32_t numYPartitions;
    float positionVariation;
    float quadWidth;
    float quadHeight;
    QZ_Quad quad;

    ~QZ_ChallengeWorldWithVoid() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void DisactivateAllParticles();
    OrvexEngine::Vector3 GetQuadDistributedPosition(int32_t i);
    void SpawnOneParticle(int32_t i, ScriptRuntime::Ref<ScriptRuntime::String> animation);
    void ActivateAllParticles(ScriptRuntime::Ref<ScriptRuntime::String> animation);
    void SetAnimation(int32_t i, ScriptRuntime::Ref<ScriptRuntime::String> animation);
    void SetAnimationToAllParticles(ScriptRuntime::Ref<ScriptRuntime::String> animation);
    int32_t GetNumParticles() const { return voidParticles ? int32_t(voidParticles.Length()) : 0; }
    void DisactivateParticles(int32_t n);
};
