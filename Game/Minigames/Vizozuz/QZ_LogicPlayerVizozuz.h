#pragma once

// The Vizozuz the player walks in its minigame: while it walks or turns it
// eats the paint in a rectangle in front of it, 50 points (times the
// multiplier) a paint particle thrown up; a box landing on it kills it and
// ends the game. The intro figure makes it look around first.

#include "Game/Base/PhysicsTypes.h"
#include "Game/Base/QZ_Quad.h"
#include "Game/LevelObjects/QZ_GodLight.h"

class QZ_PhysicsManager;
class QZ_PhysicsCharacter;
class QZ_GraphicsSpriteWithMultipleAtlas;
class QZ_MiniGameController;
class QZ_BrushManager;

class QZ_LogicPlayerVizozuz : public QZ_LogicWithGraphicsDisplacementController
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicPlayerVizozuz, QZ_LogicWithGraphicsDisplacementController)
public:
    ScriptRuntime::Ref<QZ_PhysicsManager> physicsManager;
    ScriptRuntime::Ref<QZ_PhysicsCharacter> physicsComponent;
    ScriptRuntime::Ref<QZ_GraphicsSpriteWithMultipleAtlas> sprite;
    ScriptRuntime::Ref<QZ_MiniGameController> minigameController;
    int32_t currentToughUpdateFrame; // erasing runs when 0
    QZ_Quad removePaintingsQuad;
    ScriptRuntime::Ref<QZ_BrushManager> brushManager;
    float removePaintQuadSizeX;                           // level data
    float removePaintQuadSizeY;                           // level data
    OrvexEngine::Vector3 removePaintQuadSizeDisplacement; // level data, facing right
    float zPositionRespawnWhenDeadParticles;
    int32_t killBornFrame; // unused by the minigame
    int32_t numParticlesCreated;
    bool isAtBorderLeft;
    bool isAtBorderRight;
    bool isDead;
    OrvexEngine::Vector3 mInitialPosition;
    int32_t totalTurnTimes;
    int32_t turnTimes;
    bool hasBeenUnpaused;
    bool isSpritePaused;
    bool activateAlert;
    // How many alerts were asked for, for the level's trace.
    int32_t alerts;

    ~QZ_LogicPlayerVizozuz() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void Unpause() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    using QZ_Logic::KillIt;
    void KillIt() { isDead = true; }
    void ActivateAlertState();
    void DoWalkMovement(MoveDirection aDirection, float aSpeed);
    void Move(MoveDirection direction, float speed);
    void StopMovement();
    OrvexEngine::Vector3 GetPosition() const;
    bool CheckIfCrash() const;
    QZ_Quad CalculateRemoveQuad(bool lookingRight) const;
    void UpdateToughUpdateFrame();
    void UpdateIsAtBorder();
    void DeleteAPaint();
    void PlayWalkSound();

private:
    void Animate(const char* name, bool lookingRight);
    void PauseSprite(bool paused);
    void Sound(const char* name, bool stop = false);
};
