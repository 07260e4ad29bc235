#pragma once

// The Duvozovaz rounds game: the player's monster smashes the floor with its
// left arm (A, Left), its right arm (D, Right) or its head (S, Down, Space).
// Each round more targets and friends walk below; killing every target ends
// the round and opens the recount screen (Return or the next-round button
// goes on); killing a friend ends the game.

#include "Game/Minigames/QZ_MiniGameController.h"
#include "Game/Widgets/QZ_HudButton.h"
#include "Game/Widgets/QZ_HudText.h"

class QZ_HudRoundsCounter;
class QZ_LogicDuvozovazArmDuvozovaz;
class QZ_LogicDuvozovazHeadDuvozovaz;
class QZ_LogicTutorialDevuradidu;
class QZ_MiniGameDuvozovazObjectManager;
class QZ_ShakeCamera;
class QZ_HudRoundCounter;

class QZ_MiniGameDuvozovazLogic : public QZ_MiniGameController
{
    ORVEX_SCRIPT_OBJECT(QZ_MiniGameDuvozovazLogic, QZ_MiniGameController)
public:
    ScriptRuntime::Ref<QZ_LogicDuvozovazHeadDuvozovaz> mPlayer;
    ScriptRuntime::Ref<QZ_LogicDuvozovazArmDuvozovaz> mVedededezArm1;
    ScriptRuntime::Ref<QZ_LogicDuvozovazArmDuvozovaz> mVedededezArm2;
    ScriptRuntime::Ref<QZ_MiniGameDuvozovazObjectManager> mObjectManager;
    bool mGenerateNewRound;
    int32_t mTargetCount;
    bool mJump;
    float mTotalTimeRound;
    float mTimerIntro;
    float mTimerRound;
    ScriptRuntime::Ref<QZ_HudRoundCounter> mRoundCounter;
    ScriptRuntime::Ref<QZ_HudRoundsCounter> mRoundsCounter;
    bool mUpdateRoundTimer;
    int32_t mPuntuacionRonda;
    float mAccuracy;
    int32_t mTryKill;
    int32_t mSuccessKill;
    ScriptRuntime::Ref<OrvexEngine::GameObject> mRecountQuad;
    ScriptRuntime::Ref<OrvexEngine::GameObject> mUpSteelBlind;
    ScriptRuntime::Ref<OrvexEngine::GameObject> mDownSteelBlind;
    ScriptRuntime::Ref<QZ_HudRoundsCounter> mRecountBetween;
    ScriptRuntime::Ref<OrvexEngine::GameObject> mTotalCounterLogo;
    ScriptRuntime::Ref<OrvexEngine::GameObject> mTotalCounter;
    bool mFirstTime;
    ScriptRuntime::Ref<QZ_ShakeCamera> mShakeCamera;
    int32_t mPuntuacionPorTarget; // level data
    int32_t mPuntuacionPorRonda;  // level data
    int32_t mPuntuacionPorTimer;  // level data
    float mPuntuacionPorAccuracy; // level data
    float mMinVelocity;           // level data
    float mSumRandomVelocity;     // level data
    ScriptRuntime::Ref<QZ_LogicTutorialDevuradidu> tutorial1, tutorial2, tutorial3;

    ~QZ_MiniGameDuvozovazLogic() override;
    void Initialize() override;
    void Reset() override;
    void ProcessKeyboardInput() override;
    void ProcessMouseInput() override {}
    void EndLevel() override;
    void Update();
    void Unpause();

    void SetKillTarget();
    void SetKillFriend() { mPlaying = false; }
    void SetPicarEnSuelo();
    void StartNewRound();
    // One attack made, whatever input made it.
    void CountAttack() { mTryKill++; }
    void RemoveHudElements();
    void InitSteelDoors();
    float GetAccuracyRound() const { return mAccuracy; }
    int32_t GetKillsInRound() const { return mSuccessKill; }
    int32_t GetPointsInRound() const { return mPuntuacionRonda; }
    float GetRoundTimer() const { return mTimerRound; }
    float GetTimerCount() const { return mTotalTimeRound; }
    // Kills over attacks; no attack is no accuracy.
    static float Accuracy(int32_t kills, int32_t attacks);
    // What a finished round scores: its targets, the round, the time left and the accuracy.
    int32_t RoundScore(int32_t targets, float timerRound, float accuracy) const;

    ScriptRuntime::Enumerator FinishRound();
    ScriptRuntime::Enumerator AppearNewRoundTimer();
    ScriptRuntime::Enumerator DisappearNewRoundTimer();
    ScriptRuntime::Enumerator ResetJump();

protected:
    bool CanRunFrame() override;
    bool IsIntroRunning() override { return mTimerIntro < 5.0f; }
    void IntroGameState() override;
    void OnPlayStart() override;
    void PlayGameState() override;
    void OnPlayEnd() override;

private:
    void Hud(const char* name, bool add);
    void Fx(const char* name);
};

// The six counters of the play and recount screens.
class QZ_HudDuvozovazCounter : public QZ_HudText
{
    ORVEX_SCRIPT_OBJECT(QZ_HudDuvozovazCounter, QZ_HudText)
public:
    ScriptRuntime::Ref<QZ_MiniGameDuvozovazLogic> mGameLogic;

    ~QZ_HudDuvozovazCounter() override;
    void Initialize() override;
    void UpdateText() override;
    // The counter's text for the logic's state now.
    virtual std::string CounterText() const { return ""; }
};

#define QZ_DUVOZOVAZ_COUNTER(Name)                                                                                     \
    class Name : public QZ_HudDuvozovazCounter                                                                         \
    {                                                                                                                  \
        ORVEX_SCRIPT_OBJECT(Name, QZ_HudDuvozovazCounter)                                                              \
    public:                                                                                                            \
        ~Name() override;                                                                                              \
        std::string CounterText() const override;                                                                      \
    };
QZ_DUVOZOVAZ_COUNTER(QZ_HudTimeCounter)
QZ_DUVOZOVAZ_COUNTER(QZ_HudRoundCounter)
QZ_DUVOZOVAZ_COUNTER(QZ_HudKillCounter)
QZ_DUVOZOVAZ_COUNTER(QZ_HudPointsInRound)
QZ_DUVOZOVAZ_COUNTER(QZ_HudAccuracyCounter)
#undef QZ_DUVOZOVAZ_COUNTER

class QZ_HudButtonNextRound : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonNextRound, QZ_HudButton)
public:
    ScriptRuntime::Ref<QZ_MiniGameDuvozovazLogic> mGameLogic;

    ~QZ_HudButtonNextRound() override;
    void Initialize() override;
    void ApplyHudElementEffects() override;
};
