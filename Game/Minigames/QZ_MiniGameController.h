#pragma once

// The frame every minigame logic shares: the phase (intro, play, end), the
// score with its multiplier and penalties, the intro logo, and the finish
// sequence that stores the record and medal in the profile, fills the trophy
// bar through the bronze, silver and gold ranges and hands over to the finish
// menu. The derived logic's Update drives the phases; the controller's
// coroutines (started and stopped by name) run the fades and the finish
// animations. Main thread.

#include "Game/Base/QZ_MiniGameControl.h"
#include "ScriptAPI/MathTypes.h"

class QZ_MenuFlow;
class QZ_HudControl;
class QZ_HudPuntuationMinigame;
class QZ_ProfileProgress;
class QZ_GameWorld;
class QZ_BrushManager;
class QZ_InputManager;
class QZ_LogicTrophyAnimation;
class QZ_HudElement;
class QZ_HudItem;
namespace OrvexEngine
{
class GameObject;
class Mesh;
} // namespace OrvexEngine

class QZ_MiniGameController : public QZ_MiniGameControl
{
    ORVEX_SCRIPT_OBJECT(QZ_MiniGameController, QZ_MiniGameControl)
public:
    enum class TGameStates : int32_t
    {
        INTRO = 0,
        PLAY = 1,
        END = 2,
    };
    enum class Medal : int32_t
    {
        None = 0,
        Bronze = 1,
        Silver = 2,
        Gold = 3,
    };

    ScriptRuntime::Ref<QZ_MenuFlow> menuManager;
    ScriptRuntime::Ref<QZ_HudControl> mHudManager;
    ScriptRuntime::Ref<QZ_HudPuntuationMinigame> mPuntuacion;
    ScriptRuntime::Ref<QZ_ProfileProgress> mProfileManager;
    ScriptRuntime::Ref<QZ_GameWorld> mGameWorldManager;
    ScriptRuntime::Ref<QZ_BrushManager> mBrushManager;
    ScriptRuntime::Ref<QZ_InputManager> inputManager;
    ScriptRuntime::Ref<QZ_LogicTrophyAnimation> mTrophyAnimationFlash;
    ScriptRuntime::Ref<QZ_LogicTrophyAnimation> mTrophyAnimationMedal;
    bool mInit;
    int32_t mPuntuation;
    int32_t mMultiplicadorPuntos;
    bool mIntro;
    bool mPlaying;
    float mGoldMedalPoints;   // level data
    float mSilverMedalPoints; // level data
    float mBronzeMedalPoints; // level data
    ScriptRuntime::Ref<ScriptRuntime::String> mMinigameName;
    ScriptRuntime::Ref<OrvexEngine::GameObject> mAnimationTrophy;
    ScriptRuntime::Ref<OrvexEngine::Mesh> AnimationBronce; // level data
    ScriptRuntime::Ref<OrvexEngine::Mesh> AnimationPlata;  // level data
    ScriptRuntime::Ref<OrvexEngine::Mesh> AnimationOro;    // level data
    ScriptRuntime::Ref<OrvexEngine::GameObject> mTrophy;
    ScriptRuntime::Ref<OrvexEngine::Mesh> TrophyBronce; // level data
    ScriptRuntime::Ref<OrvexEngine::Mesh> TrophyPlata;  // level data
    ScriptRuntime::Ref<OrvexEngine::Mesh> TrophyOro;    // level data
    OrvexEngine::Vector3 mInitialPosTrophyAnimation;
    bool mMakeFlash;
    bool mMakeFlashMedal;
    bool isInitialized;
    OrvexEngine::Vector3 mFlagMedalAnimationOriginalPosition;
    ScriptRuntime::Ref<QZ_HudElement> mLogo;
    ScriptRuntime::Ref<QZ_HudItem> mHudLoading; // loading screens (QZ_LoadingScreen)
    ScriptRuntime::Ref<QZ_HudItem> mHudFlash;
    bool mFinishMedalAnimations;
    int32_t mRoundCount;
    float mSpawnTrophyVelocity; // level data: bar points per second
    TGameStates mGameState;

    ~QZ_MiniGameController() override;

    // ---- Life cycle -------------------------------------------------------------------------
    void Initialize() override;
    bool IsMinigameController() override;
    virtual void Reset();
    // The minigame's keyboard handling, each frame in the Minigame state.
    void ProcessKeyboardInput() override {}
    // Nothing in the game calls this.
    virtual void ProcessMouseInput() {}
    // The minigame's hook just before its record is stored.
    virtual void FinishMenuStart() {}
    virtual void EndLevel();

    // ---- Score and phase --------------------------------------------------------------------
    void SetPuntuation(int32_t aAmount);
    void SetPuntuation();
    void SetPuntuationWithoutMultiplier(int32_t aAmount);
    // Only while playing; the score never goes below 0.
    void SetPenalization(int32_t aAmount);
    void ForcePuntuation(int32_t aPoints);
    float GetPuntuation() const { return float(mPuntuation); }
    void FinishMinigame() { mPlaying = false; }
    int32_t GetRoundCount() const { return mRoundCount; }
    ScriptRuntime::Ref<ScriptRuntime::String> GetMiniGameName() const override { return mMinigameName; }
    bool IsInitialized() const { return isInitialized; }
    TGameStates GetGameState() const { return mGameState; }
    Medal MedalOf(float score) const;
    // The record stored in the profile; a corrupt one (below zero) reads as none (0).
    int32_t GetStoredRecord();
    Medal GetMedal() const { return MedalOf(GetPuntuation()); }

    // ---- Intro logo ---------------------------------------------------------------------------
    void AppearLogo();
    ScriptRuntime::Enumerator DisappearLogo();

    // ---- Finish -------------------------------------------------------------------------------
    ScriptRuntime::Enumerator SpawnFinishMenu();
    void SpawnTrophy();
    ScriptRuntime::Enumerator TrophyAnimation();
    ScriptRuntime::Enumerator MakeFlash();
    ScriptRuntime::Enumerator MakeMedalFlash();
    ScriptRuntime::Enumerator StopMedalFlash(float aTime);
    ScriptRuntime::Enumerator HideHudLoading(float aTime);
    ScriptRuntime::Enumerator HideHudFlash(float aTime);
    // Called by the menu manager as the finish menu ends, starts and starts.
    virtual void HideTrophy();
    virtual void ShowTrophy();
    virtual void SpawnFinish();

protected:
    // The frame skeleton every minigame's Update runs: nothing until Reset
    // completed or while a pause state (the finish menu among them) holds,
    // then the phase step. The hooks below are the minigame's own parts.
    void UpdateFrame();
    // Whether the frame may run: Reset completed (and, for the minigames
    // that ask, Initialize too) and no pause state.
    virtual bool CanRunFrame();
    // INTRO: true while the intro timer is below the intro duration.
    virtual bool IsIntroRunning() { return false; }
    // One intro frame: the timer, the logo fade-in and the minigame's own work.
    virtual void IntroGameState();
    // The minigame's start-of-play work, on the first frame past the intro.
    virtual void OnPlayStart() {}
    virtual void PlayGameState() {}
    // The minigame's wrap-up on the first frame after FinishMinigame.
    virtual void OnPlayEnd() {}
    virtual void EndGameState() {}
    // The score display refreshed.
    void RefreshPuntuation();

private:
    void SetBar(float fraction, const OrvexEngine::Vector3& at);
    void SetRendererEnabled(const ScriptRuntime::Ref<OrvexEngine::GameObject>& go, bool enabled);
    void SetMesh(const ScriptRuntime::Ref<OrvexEngine::GameObject>& go,
                 const ScriptRuntime::Ref<OrvexEngine::Mesh>& mesh);
};
ORVEX_SCRIPT_ENUM(QZ_MiniGameController::TGameStates, "Assembly-CSharp.dll", "", "QZ_MiniGameController/TGameStates")
