#pragma once

// The Vadizudada shooting game: objects are thrown up from the lower right
// and the player taps them. Each shot box scores, each box that drops out
// costs one of five lives and the score multiplier; bonuses raise the
// multiplier to x2, x4 and x8 for ten seconds (its icon flies to the corner,
// pulses and blinks through its last seconds); a bomb blows up every box in
// flight. The game ends when the last life is lost. Escape pauses.

#include "Game/Minigames/QZ_MiniGameController.h"
#include "Game/Widgets/QZ_HudText.h"

class QZ_MinigameVadizudadaObjectManager;
class QZ_LogicPlayerVadizudada;
class QZ_HudElementTextured;
class QZ_MiniGameVadizudadaLogic;

// The multiplier's whole seconds left, empty while no multiplier has run.
class QZ_HudMultiplicadorCounter : public QZ_HudText
{
    ORVEX_SCRIPT_OBJECT(QZ_HudMultiplicadorCounter, QZ_HudText)
public:
    ScriptRuntime::Ref<QZ_MiniGameVadizudadaLogic> mGameLogic;

    ~QZ_HudMultiplicadorCounter() override;
    void Initialize() override;
    void UpdateText() override;
    // The text the seconds left give ("" outside 0 to 10).
    static std::string CounterText(float seconds);
};

class QZ_MiniGameVadizudadaLogic : public QZ_MiniGameController
{
    ORVEX_SCRIPT_OBJECT(QZ_MiniGameVadizudadaLogic, QZ_MiniGameController)
public:
    ScriptRuntime::Ref<QZ_MinigameVadizudadaObjectManager> mVadizudadaMinigame;
    ScriptRuntime::Ref<QZ_LogicPlayerVadizudada> mVadizudadaLogic;
    int32_t mMaxLifes;
    float boomSizeIncr; // fraction of the boom flash's scale per second
    int32_t mLife;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_HudElement>>> mLifeObjects;
    float mTimerIntro;
    ScriptRuntime::Ref<OrvexEngine::GameObject> mMinigameCursor; // level data: the prefab, then its instance
    ScriptRuntime::Ref<QZ_HudElementTextured> mBoomFlash;
    float MinimaVelocidad;                 // level data
    float MaximaVariacionVelocidad;        // level data
    float MinimoAngulo;                    // level data
    float MaximaVariacionAngulo;           // level data
    float TimerCambioVelocidad;            // level data
    float FactorCambioVelocidad;           // level data
    float TiempoRespawnObjects;            // level data
    float TiempoCambioRespawn;             // level data
    float FactorCambioRespawn;             // level data
    float MinimoTiempoRespawn;             // level data
    float FactorTiempoVelocidadCaidaLibre; // level data
    float RangoProbabilidadTarget;         // level data
    float RangoProbabilidadBonus;          // level data
    float RangoProbabilidadBomb;           // level data
    ScriptRuntime::Ref<OrvexEngine::GameObject> mMultiplicadorObjectx2;
    bool mMultiplicadorObjectx2Getting;
    ScriptRuntime::Ref<OrvexEngine::GameObject> mMultiplicadorObjectx4;
    bool mMultiplicadorObjectx4Getting;
    ScriptRuntime::Ref<OrvexEngine::GameObject> mMultiplicadorObjectx8;
    bool mMultiplicadorObjectx8Getting;
    ScriptRuntime::Ref<OrvexEngine::GameObject> mMultiplicadorObjectx8Extra;
    bool mMultiplicadorObjectx8ExtraGetting;
    float currentMultiplierScale;
    float mMultiplicadorTime; // seconds left; -1 while none has run
    ScriptRuntime::Ref<QZ_HudMultiplicadorCounter> mMultiplicadorCounter;
    OrvexEngine::Vector3 mInitialScaleMultiplicadorCounter;
    bool mPaused;
    float multiplicadorSizeIncr;
    float multiplicadorSizeScaling;
    float scalingSpeed; // unused
    float totalMultiplicatorTime;
    float fadeOutTime;
    float fadeoutSpeed;
    bool wasFadingOut;
    OrvexEngine::Vector3 mMousePosition;

    ~QZ_MiniGameVadizudadaLogic() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void ProcessKeyboardInput() override;
    void ProcessMouseInput() override {}
    void EndLevel() override;
    void Update();
    void LateReset();
    void Unpause();

    void SetPlayerShootBox(OrvexEngine::Vector3 aPosition);
    void SetPlayerShootBonus(OrvexEngine::Vector3 aPosition);
    void SetPlayerShootBomb(OrvexEngine::Vector3 aPosition);
    void SetMultiplicador(OrvexEngine::Vector3 aPositionAppearIcon);
    void SetLife(bool aSuma);
    void ResetMultiplicador();
    void SetMultiplicadorSize(const ScriptRuntime::Ref<OrvexEngine::GameObject>& multiplicador, bool getting);
    void FlashHudLoading(OrvexEngine::Vector3 aPosition);
    float GetMultiplicadorTime() const { return mMultiplicadorTime; }

    ScriptRuntime::Enumerator HideBoomFlash(float aTime);
    ScriptRuntime::Enumerator MultiplicadorAnimation(int32_t aIndex);
    ScriptRuntime::Enumerator MultiplicadorCounterAnimation();
    ScriptRuntime::Enumerator DisableMultiplicador();

    // The icon of a multiplier (2, 4, 8), or the extra x8 icon.
    ScriptRuntime::Ref<OrvexEngine::GameObject> IconOf(int32_t multiplier, bool extra = false) const;

protected:
    bool CanRunFrame() override;
    bool IsIntroRunning() override { return mTimerIntro < 5.0f; }
    void IntroGameState() override;
    void OnPlayStart() override;
    void PlayGameState() override;
    void OnPlayEnd() override;

private:
    void PulseAndBlink();
    void GrowBoomFlash();
    void HideIcons();
    void Sound(const char* name);
    void CursorBack();
};
