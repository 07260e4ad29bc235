/*
 * Handles the reset, rate, share and score elements of the HUD. A reset takes two stages: the tap
 * starts a black loading screen and sets hasBeenActivated, then Update polls until the screen is
 * opaque and returns the player to the last checkpoint. The text and mesh reset buttons have
 * different bases, so templates hold the shared steps and both classes must keep the same member
 * names. The rate button passes its tap to a RateApp it owns, the share button toggles a set of
 * further buttons, and the score label picks its text by the bronze medal threshold.
 */
#include "Game/Hud/QZ_HudResetRateShareButtons.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudLoading.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/LevelObjects/QZ_LogicChangeLevel.h"
#include "Game/Minigames/QZ_MiniGameController.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/World/QZ_ProfileManager.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"

using ScriptRuntime::Ref;

namespace HudResetRateShareButtonsDetail
{
// The text and the mesh reset buttons share their steps.
template <class Button>
void FindResetParts(Button& b)
{
    b.menuManager = Game::FindObject<QZ_MenuManager>();
    b.gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::Find(Game::Text(GameTexts::kLoadingScreen));
    // With no loading screen object this is null, and the stages below test it before use.
    b.hudLoading = Game::Alive(go) ? go->GetComponent<QZ_HudLoading>() : nullptr;
}

// Its own press sound must not pause with the world it is about to restart.
template <class Button>
void KeepResetSoundUnpaused(Button& b)
{
    if (Game::Alive(b.gameWorldManager) && b.soundOnPressed)
        b.gameWorldManager->PreventFxFromPausing(b.soundOnPressed, b.get_gameObject());
}

// The release: normal time, silence at once, the black loading screen
// fading in without its sprite, and a level change already under way dropped.
template <class Button>
void BeginReset(Button& b)
{
    OrvexEngine::Time::set_timeScale(1.0f);
    // The button's own audio manager is preferred, and the scene is searched when that one is
    // missing or dead.
    Ref<QZ_AudioManager> audio = Game::Alive(b.audioManager) ? b.audioManager : Game::FindObject<QZ_AudioManager>();
    if (Game::Alive(audio))
        audio->StopAllVoiceAndFx();
    if (Game::Alive(b.hudLoading))
    {
        b.hudLoading->SetColor(LoadingColor::Black);
        b.hudLoading->Show(true, false);
    }
    // Arms FinishResetWhenOpaque, which the button's Update calls; the reset itself waits for the
    // screen.
    b.hasBeenActivated = true;
    if (Ref<QZ_LogicChangeLevel> change = Game::FindObject<QZ_LogicChangeLevel>())
        change->CancelChangeLevel();
}

// Once the screen is black: back to the state before the pause, the world
// running again, and the return to the last checkpoint, keeping the black.
template <class Button>
void FinishResetWhenOpaque(Button& b)
{
    // Leaves at once when no reset is pending, and keeps the flag set while the screen is still
    // fading, so the test repeats on the next Update.
    if (!b.hasBeenActivated || !Game::Alive(b.hudLoading) || !b.hudLoading->IsOpaque())
        return;
    // Cleared before the work so that one tap gives one return; left set, a screen still opaque
    // would trigger it again on the next frame.
    b.hasBeenActivated = false;
    b.menuManager->SetGameStateBeforePause();
    b.gameWorldManager->Unpause();
    b.gameWorldManager->ResetAndReturnToLastCheckPoint(true);
}
} // namespace HudResetRateShareButtonsDetail
using namespace HudResetRateShareButtonsDetail;

// ---- Reset level, text form ----------------------------------------------------------------

QZ_HudButtonResetLevel::~QZ_HudButtonResetLevel() = default;

void QZ_HudButtonResetLevel::Initialize()
{
    FindResetParts(*this);
    QZ_HudText::Initialize();
}

void QZ_HudButtonResetLevel::Reset()
{
    QZ_HudText::Reset();
    KeepResetSoundUnpaused(*this);
}

void QZ_HudButtonResetLevel::ApplyHudElementEffects()
{
    QZ_HudText::ApplyHudElementEffects();
    if (isElementPressUpAndFingerReleased())
        BeginReset(*this);
}

void QZ_HudButtonResetLevel::Update()
{
    // The base Update and the pending reset both wait until the button is initialized.
    if (!isInitialized)
        return;
    QZ_HudText::Update();
    FinishResetWhenOpaque(*this);
}

// ---- Reset level, mesh form ----------------------------------------------------------------

QZ_HudButtonResetLevelMinigame::~QZ_HudButtonResetLevelMinigame() = default;

void QZ_HudButtonResetLevelMinigame::Initialize()
{
    // The same parts as the text button, with QZ_HudButton as the base in place of QZ_HudText.
    FindResetParts(*this);
    QZ_HudButton::Initialize();
}

void QZ_HudButtonResetLevelMinigame::Reset()
{
    QZ_HudButton::Reset();
    KeepResetSoundUnpaused(*this);
}

void QZ_HudButtonResetLevelMinigame::ApplyHudElementEffects()
{
    QZ_HudButton::ApplyHudElementEffects();
    if (isElementPressUpAndFingerReleased())
        BeginReset(*this);
}

void QZ_HudButtonResetLevelMinigame::Update()
{
    if (!isInitialized)
        return;
    QZ_HudButton::Update();
    FinishResetWhenOpaque(*this);
}

// ---- Rate ----------------------------------------------------------------------------------------

QZ_HudButtonRateAplication::~QZ_HudButtonRateAplication() = default;

void QZ_HudButtonRateAplication::Initialize()
{
    QZ_HudMenuButton::Initialize();
    // Owned through a unique_ptr, so a repeated Initialize replaces the old RateApp. Both managers
    // are looked up before it is initialized with them.
    rateApp = std::make_unique<RateApp>();
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    profileManager = Game::FindObject<QZ_ProfileManager>();
    rateApp->Initialize(gameWorldManager, profileManager);
}

void QZ_HudButtonRateAplication::ApplyHudElementEffects()
{
    QZ_HudMenuButton::ApplyHudElementEffects();
    // rateApp is null until Initialize has run, hence the test.
    if (isElementPressUpAndFingerReleased() && rateApp)
        rateApp->ForceRateApp();
}

// ---- Share ---------------------------------------------------------------------------------------

QZ_HudButtonShare::~QZ_HudButtonShare() = default;

void QZ_HudButtonShare::Reset()
{
    QZ_HudButton::Reset();
    // The toggle goes back to closed with its normal mesh, so the next tap adds the share buttons.
    mPulsado = false;
    if (Game::Alive(meshFilter))
        meshFilter->set_sharedMesh(normalMesh);
}

void QZ_HudButtonShare::ApplyHudElementEffects()
{
    QZ_HudButton::ApplyHudElementEffects();
    Ref<OrvexEngine::Mesh> shown;
    if (isElementPressUpAndFingerReleased())
    {
        for (const char* name : MenuTexts::kShareButtons)
        {
            // mPulsado still holds the state before this tap. On the first tap it is false, so the
            // buttons are added, the touched mesh is shown and the flag turns true; the second tap
            // removes them and undoes both.
            if (mPulsado)
                hudManager->RemoveHudElement(Game::Text(name));
            else
                hudManager->AddHudElement(Game::Text(name));
        }
        shown = mPulsado ? normalMesh : touchedMesh;
        mPulsado = !mPulsado;
    }
    else
        shown = isElementActivated() || mPulsado ? touchedMesh : normalMesh;
    // Between taps the touched mesh stays while the button is activated or the share buttons are
    // open.
    if (Game::Alive(meshFilter))
        meshFilter->set_sharedMesh(shown);
}

// ---- Score label -----------------------------------------------------------------------------

QZ_HudScoreLabel::~QZ_HudScoreLabel() = default;

void QZ_HudScoreLabel::Initialize()
{
    QZ_HudText::Initialize();
    miniGameController = Game::FindObject<QZ_MiniGameController>();
}

void QZ_HudScoreLabel::OnAddedToHudManager()
{
    // The HUD outlives the scenes: a label first set up elsewhere takes the
    // current scene's controller.
    if (!Game::Alive(miniGameController))
        miniGameController = Game::FindObject<QZ_MiniGameController>();
    if (Game::Alive(miniGameController))
    {
        // Reaching the threshold is enough: 500 points against a bronze mark of 500 selects the
        // medal text.
        const bool medal = miniGameController->GetPuntuation() >= miniGameController->mBronzeMedalPoints;
        textID = Game::Text(medal ? MenuTexts::kScoreLabelMedal : MenuTexts::kScoreLabelNoMedal);
    }
    // Comes last so that the base step runs with the textID chosen above; without a controller the
    // old textID stays.
    QZ_HudText::OnAddedToHudManager();
}

ORVEX_SCRIPT_CLASS(QZ_HudButtonResetLevel, GameRegistration::kModule, "", "QZ_HudButtonResetLevel")
{
    using namespace GameRegistration;
    using T = QZ_HudButtonResetLevel;
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("menuManager", &T::menuManager, kRuntime);
    c.Field("hudLoading", &T::hudLoading, kRuntime);
    c.Field("hasBeenActivated", &T::hasBeenActivated, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudButtonResetLevelMinigame, GameRegistration::kModule, "", "QZ_HudButtonResetLevelMinigame")
{
    using namespace GameRegistration;
    using T = QZ_HudButtonResetLevelMinigame;
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("menuManager", &T::menuManager, kRuntime);
    c.Field("hudLoading", &T::hudLoading, kRuntime);
    c.Field("hasBeenActivated", &T::hasBeenActivated, kRuntime);
}

// rateApp is not listed: it is a native object that Initialize creates.
ORVEX_SCRIPT_CLASS(QZ_HudButtonRateAplication, GameRegistration::kModule, "", "QZ_HudButtonRateAplication")
{
    using namespace GameRegistration;
    using T = QZ_HudButtonRateAplication;
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("profileManager", &T::profileManager, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudButtonShare, GameRegistration::kModule, "", "QZ_HudButtonShare")
{
    using namespace GameRegistration;
    c.Field("mPulsado", &QZ_HudButtonShare::mPulsado, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudScoreLabel, GameRegistration::kModule, "", "QZ_HudScoreLabel")
{
    using namespace GameRegistration;
    c.Field("miniGameController", &QZ_HudScoreLabel::miniGameController, kRuntime);
}
