#pragma once

// The Vizozuz paint-eating game: the player walks a Vizozuz left and right
// (A/D or the arrows) under a row of boxes that come loose at growing speed
// and splash their colour where they land; the Vizozuz scores by eating the
// paint and dies when a box lands on it. The intro drops three boxes, brings
// in a figure that makes the Vizozuz look around, and counts only frames
// shorter than 0.2 s. Escape opens the pause menu.

#include "Game/Base/QZ_Logic.h"
#include "Game/Minigames/QZ_MiniGameController.h"

class QZ_MiniGameVizozuzObjectManager;
class QZ_LogicPlayerVizozuz;
class QZ_LogicIntroVizozuz;
class QZ_LogicTutorialDevuradidu;

class QZ_MiniGameVizozuzLogic : public QZ_MiniGameController
{
    ORVEX_SCRIPT_OBJECT(QZ_MiniGameVizozuzLogic, QZ_MiniGameController)
public:
    ScriptRuntime::Ref<QZ_MiniGameVizozuzObjectManager> mVizozuzMinigame;
    ScriptRuntime::Ref<QZ_LogicPlayerVizozuz> mPlayerVizozuz;
    ScriptRuntime::Ref<QZ_LogicIntroVizozuz> introBorn;
    float mTimerIntro;
    float TimerSpawnVariation; // level data
    float TimerChangeSpawn;    // level data
    float TimerSpawn;          // level data
    float introBoxTime1;
    float introBoxTime2;
    float introBoxTime3;
    float introBornTime1;
    float introBornTime2;
    bool spawnedBox1;
    bool spawnedBox2;
    bool spawnedBox3;
    bool activatedBorn1;
    bool activatedBorn2;
    ScriptRuntime::Ref<QZ_LogicTutorialDevuradidu> tutorial1;
    ScriptRuntime::Ref<QZ_LogicTutorialDevuradidu> tutorial2;

    ~QZ_MiniGameVizozuzLogic() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void ProcessKeyboardInput() override;
    void ProcessMouseInput() override;
    void FinishMenuStart() override;
    void EndLevel() override;
    void Update();
    void LateReset();
    void Unpause();

    // The intro's length, and the longest frame it counts.
    static constexpr float kIntroSeconds = 6.0f;
    static constexpr float kLongestIntroFrame = 0.2f;

protected:
    bool CanRunFrame() override;
    bool IsIntroRunning() override { return mTimerIntro < kIntroSeconds; }
    void IntroGameState() override;
    void OnPlayStart() override;
    void PlayGameState() override;
    void OnPlayEnd() override;

private:
    void Tutorials(QZ_Logic::LogicState state);
};
