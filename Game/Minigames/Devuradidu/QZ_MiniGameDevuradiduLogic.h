#pragma once

// The Devuradidu runner: a creature runs on the spot while the track
// scrolls; Space, Up or W jumps, Control, Down or S attacks, Escape opens the
// pause menu. The distance, smashed boxes and coins score; a box touched
// without attacking or spikes end the run.

#include "Game/Minigames/QZ_MiniGameController.h"

class QZ_LogicPlayerDevuradidu;
class QZ_MiniGameDevuRadiduScreensManager;
class QZ_LogicIntroDevuradidu;
class QZ_LogicTutorialDevuradidu;
class QZ_LogicVoidSprite;

class QZ_MiniGameDevuradiduLogic : public QZ_MiniGameController
{
    ORVEX_SCRIPT_OBJECT(QZ_MiniGameDevuradiduLogic, QZ_MiniGameController)
public:
    ScriptRuntime::Ref<QZ_LogicPlayerDevuradidu> mDevuradiduLogic;
    ScriptRuntime::Ref<QZ_MiniGameDevuRadiduScreensManager> mScreensManager;
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<QZ_LogicIntroDevuradidu>> mDevuradiduIntro;
    ScriptRuntime::Ref<QZ_LogicVoidSprite> mVoid;
    float mTimerIntro;
    float Velocity;                // level data
    float TimerChangeDifficulty;   // level data
    int32_t PointsBox;             // level data
    int32_t PointsCoin;            // level data
    int32_t CoinSequenceFrequency; // level data
    ScriptRuntime::Ref<QZ_LogicTutorialDevuradidu> tutorial1;
    ScriptRuntime::Ref<QZ_LogicTutorialDevuradidu> tutorial2;

    ~QZ_MiniGameDevuradiduLogic() override;
    void Initialize() override;
    void Reset() override;
    void ProcessKeyboardInput() override;
    void ProcessMouseInput() override {}
    void EndLevel() override;
    void Update();
    void Unpause();
    ScriptRuntime::Enumerator SpawnVoid();
    ScriptRuntime::Enumerator SpawnObstacles();

protected:
    bool CanRunFrame() override;
    bool IsIntroRunning() override { return mTimerIntro < 5.0f; }
    void IntroGameState() override;
    void OnPlayStart() override;
    void PlayGameState() override;
    void OnPlayEnd() override;
};
