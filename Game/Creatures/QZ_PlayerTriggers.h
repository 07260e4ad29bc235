#pragma once

// Triggers the player walks into: a paint hint that shows its guiding
// particles once the player has spent long enough and died often enough in
// the area, and hides them once the right colour is painted; a trigger that
// switches hints off; and one that changes the player's form through the
// spare character made at level start.

#include "Game/Base/PhysicsTypes.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/LevelObjects/QZ_LogicTriggers.h"

class QZ_TextDisplay;
class QZ_TutorialParticles;

class QZ_PaintHintTrigger : public QZ_LogicBornTrigger
{
    ORVEX_SCRIPT_OBJECT(QZ_PaintHintTrigger, QZ_LogicBornTrigger)
public:
    bool hasBeenActivatedSinceLevelStarted;
    bool hasBeenActivatedSinceLastReset;
    float timeSinceActivated;
    int32_t deadsSinceActivated;
    bool doNotActivateUntilEnterTrigger; // level data
    float timeUntilItAppearsInSeconds;   // level data
    int32_t deadsUntilItAppears;         // level data
    ScriptRuntime::Ref<QZ_TutorialParticles> tutorialParticles;
    bool resetTimeWhenDie; // level data
    bool isDisabled;

    ~QZ_PaintHintTrigger() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void OnActivated() override;
    void OnUpdateActivated() override { UpdatePaintParticles(); }
    void OnUpdateDisactivated() override { UpdatePaintParticles(); }
    void UpdatePaintParticles();
    void SetDisabled(bool disabled);

private:
    void HideHint();
};

class QZ_PaintHintDisableTrigger : public QZ_LogicBornTrigger
{
    ORVEX_SCRIPT_OBJECT(QZ_PaintHintDisableTrigger, QZ_LogicBornTrigger)
public:
    bool resetDisablingWhenDie;                                                           // level data
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<QZ_PaintHintTrigger>> paintHintsToDisable; // level data

    ~QZ_PaintHintDisableTrigger() override;
    void Reset() override;
    void OnActivated() override;
};

class QZ_ReplaceBornTypeTrigger : public QZ_LogicBornTrigger
{
    ORVEX_SCRIPT_OBJECT(QZ_ReplaceBornTypeTrigger, QZ_LogicBornTrigger)
public:
    BornType bornType;                                         // level data
    ScriptRuntime::Ref<QZ_TextDisplay> textToActivateWhenDone; // level data
    MoveDirection lookingDirection;                            // level data

    ~QZ_ReplaceBornTypeTrigger() override;
    void ScriptConstructor();
    void Initialize() override;
    void OnActivated() override;
    void OnUpdateActivated() override;
    void ReplaceBorn();
};
