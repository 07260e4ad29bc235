#pragma once

// The cut scenes over the five world pictures with the Void: the end of the
// challenge mode, whose worlds lose their Void one by one before the normal
// background returns, and the announcement that the challenge mode is
// unlocked, which returns to the first world's level selection.

#include "Game/Scenes/QZ_CutSceneStoryTelling.h"

class QZ_ChallengeWorldWithVoid;
class QZ_MenuBackground;

// The seven world backgrounds both scenes set up alike.
#define QZ_CHALLENGE_BACKGROUND_FIELDS                                                                                 \
    ScriptRuntime::Ref<QZ_MenuBackground> worldsWithVoidGeneral;                                                       \
    ScriptRuntime::Ref<QZ_MenuBackground> worldsWithVoidOnlyNormal;                                                    \
    ScriptRuntime::Ref<QZ_MenuBackground> worldsWithVoid01;                                                            \
    ScriptRuntime::Ref<QZ_MenuBackground> worldsWithVoid02;                                                            \
    ScriptRuntime::Ref<QZ_MenuBackground> worldsWithVoid03;                                                            \
    ScriptRuntime::Ref<QZ_MenuBackground> worldsWithVoid04;                                                            \
    ScriptRuntime::Ref<QZ_MenuBackground> worldsWithVoid05;                                                            \
    ScriptRuntime::Ref<QZ_MenuBackground> challengeBackground;

class QZ_CutSceneEndGameChallenge : public QZ_CutSceneStoryTelling
{
    ORVEX_SCRIPT_OBJECT(QZ_CutSceneEndGameChallenge, QZ_CutSceneStoryTelling)
public:
    QZ_CHALLENGE_BACKGROUND_FIELDS
    float currentBackgroundAlpha;
    ScriptRuntime::Ref<QZ_AudioManager> audioManager;

    ~QZ_CutSceneEndGameChallenge() override;
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
};

class QZ_CutSceneUnlockChallengeMode : public QZ_CutSceneStoryTelling
{
    ORVEX_SCRIPT_OBJECT(QZ_CutSceneUnlockChallengeMode, QZ_CutSceneStoryTelling)
public:
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<QZ_ChallengeWorldWithVoid>> worldsWithVoid;
    QZ_CHALLENGE_BACKGROUND_FIELDS

    ~QZ_CutSceneUnlockChallengeMode() override;
    void Initialize() override;
    void Reset() override;
    void LateReset();
    void ShowHudLoading() override;
    void LoadLevelAfterStoryTelling() override;
};
