#pragma once

// The player in its baby form: the player logic with a paint trail behind
// it, animations and sounds of its own per state, no sneezing and no jump
// dust, and a transformation that darkens the screen around it and grows
// its body from 30 to 48 units high.

#include "Game/Physics/QZ_LogicBorn.h"

class QZ_Node;

class QZ_BabyBorn : public QZ_LogicBorn
{
    ORVEX_SCRIPT_OBJECT(QZ_BabyBorn, QZ_LogicBorn)
public:
    float timeBetweenSpawnParticles;         // level data
    float maxDistanceSpawnParticles;         // level data
    float particlesScale;                    // level data
    float particlesDisplacementYWhenJumping; // level data
    float currentTimeSinceLastSpawn;
    float currentParticlesNodeDisplacementY;
    int32_t maxNumberOfPaintParticlesToSpawnMore; // level data
    ScriptRuntime::Ref<QZ_Node> particlesNode;
    OrvexEngine::Vector3 lastParticlePosition;
    ScriptRuntime::Ref<QZ_HudItem> hudFocusDarkness; // the HUD's darkness (QZ_FocusDarkness)
    float transformDarknessSpeed;                    // level data
    int32_t maxParticlesCreatedPerFrame;             // level data

    static constexpr float kBabyHeight = 30.0f;
    static constexpr float kGrownHeight = 48.0f;

    ~QZ_BabyBorn() override;
    void ScriptConstructor();

    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void SetAnimation(ScriptRuntime::Ref<ScriptRuntime::String> animation, bool isLookingRight,
                      bool reverseAnimation) override;
    using QZ_LogicBorn::SetAnimation;
    LogicState UpdateNormalIdle() override;
    void SpawnJumpParticles() override {}
    void ResetLastParticlesPosition() override;

    OrvexEngine::Vector3 GetParticlesCorrectedPosition(OrvexEngine::Vector3 particlesPosition) const;
    void SpawnOneParticle(OrvexEngine::Vector3 particlesPosition);
    void SpawnParticles();

private:
    OrvexEngine::Vector3 NodePosition();
    void PlayBaby(const char* animation);
    void PlayBaby(const char* animation, bool lookingRight);
    void PlayBabySound(const char* sound);
    // The entries several states share.
    void EnterJumpTop();
    void EnterFall(LogicState previous);
    void EnterLanding();
};
