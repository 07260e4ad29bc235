/*
 * Plays two cut scenes over one set of backgrounds, which ShowChallengeWorlds first brings to full
 * alpha. The ending is a timed state machine: ChangeState does the work of entering a step, and
 * UpdateState moves the fades by the time spent in the step and names the next state. The unlock
 * scene keeps the storytelling base's steps and supplies only its setup, its loading screen and
 * the level it leads to. The backgrounds, the HUD parts and the managers may be missing, so they
 * are checked before use.
 */
#include "Game/Scenes/ChallengeCutScenes.h"

#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Hud/QZ_HudLoading.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Hud/QZ_HudSkipCutScene.h"
#include "Game/Hud/QZ_MenuBackground.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/Presentation/CutSceneTexts.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "Game/Scenes/CreditsCutScenes.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Time.h"

using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

namespace ChallengeCutScenesCpp
{
// Shown or hidden at an alpha; a missing background is logged once by its owner.
void SetBackground(QZ_CutScene& owner, const Ref<QZ_MenuBackground>& b, const char* name, bool visible, float alpha)
{
    if (!owner.There(b, name))
        return;
    if (visible)
        b->SetVisible();
    else
        b->SetInvisible();
    // The alpha is set for a hidden background too, so it starts from a known value when it is
    // shown later.
    b->SetAllAlphaPerc(alpha);
}
// Changes the alpha only and leaves visibility alone, which suits the fades that run on each
// update.
void SetAlpha(QZ_CutScene& owner, const Ref<QZ_MenuBackground>& b, const char* name, float alpha)
{
    if (owner.There(b, name))
        b->SetAllAlphaPerc(alpha);
}
// All worlds with their Void and the challenge background, the normal one hidden.
template <class Scene>
void ShowChallengeWorlds(Scene& s)
{
    SetBackground(s, s.worldsWithVoidGeneral, "worldsWithVoidGeneral", true, 1.0f);
    SetBackground(s, s.worldsWithVoidOnlyNormal, "worldsWithVoidOnlyNormal", false, 0.0f);
    const Ref<QZ_MenuBackground>* worlds[5] = {&s.worldsWithVoid01, &s.worldsWithVoid02, &s.worldsWithVoid03,
                                               &s.worldsWithVoid04, &s.worldsWithVoid05};
    // The index is turned into the field's name for the log: i = 0 gives "worldsWithVoid01". The
    // temporary string lives until the call returns, so its c_str() stays valid.
    for (int i = 0; i < 5; i++)
        SetBackground(s, *worlds[i], ("worldsWithVoid0" + std::to_string(i + 1)).c_str(), true, 1.0f);
    SetBackground(s, s.challengeBackground, "challengeBackground", true, 1.0f);
}
// Both scenes declare the same fields through one macro, so one template registers them for either
// class. The strings name the fields in the level data and must stay as the levels have them.
template <class Registrar, class Scene>
void RegisterBackgrounds(Registrar& c)
{
    using GameRegistration::kLevelData;
    c.Field("worldsWithVoidGeneral", &Scene::worldsWithVoidGeneral, kLevelData);
    c.Field("worldsWithVoidOnlyNormal", &Scene::worldsWithVoidOnlyNormal, kLevelData);
    c.Field("worldsWithVoid01", &Scene::worldsWithVoid01, kLevelData);
    c.Field("worldsWithVoid02", &Scene::worldsWithVoid02, kLevelData);
    c.Field("worldsWithVoid03", &Scene::worldsWithVoid03, kLevelData);
    c.Field("worldsWithVoid04", &Scene::worldsWithVoid04, kLevelData);
    c.Field("worldsWithVoid05", &Scene::worldsWithVoid05, kLevelData);
    c.Field("challengeBackground", &Scene::challengeBackground, kLevelData);
}
} // namespace ChallengeCutScenesCpp

// ---- QZ_CutSceneEndGameChallenge -------------------------------------------------------------

QZ_CutSceneEndGameChallenge::~QZ_CutSceneEndGameChallenge() = default;

// The base class runs first, so the times set below replace whatever it left in the fields.
void QZ_CutSceneEndGameChallenge::Initialize()
{
    audioManager = Game::FindObject<QZ_AudioManager>();
    QZ_CutSceneStoryTelling::Initialize();
    // The ending keeps its own timing whatever the scene holds.
    elapsedTimeStep00 = 3.0f;
    elapsedTimeStep01 = elapsedTimeStep02 = elapsedTimeStep03 = elapsedTimeStep04 = elapsedTimeStep05 = 1.0f;
    elapsedTimeStep06 = 2.0f;
    // The waits add up to 3 + 5 * 1 + 2 + 8 = 18. Step08 has no length and passes at its first
    // update, while Step09 does not use its time and waits for the loading screen.
    elapsedTimeStep07 = 8.0f;
    elapsedTimeStep08 = elapsedTimeStep09 = 0.0f;
}

// Goes straight to QZ_CutScene, past anything QZ_CutSceneStoryTelling does on reset. StartCutScene
// comes last so that the reset cannot undo it.
void QZ_CutSceneEndGameChallenge::Reset()
{
    QZ_CutScene::Reset();
    if (Game::Alive(gameWorldManager))
        gameWorldManager->SetBornEnabled(false);
    StartCutScene();
}

// Does what happens once on entering a state, then hands the state to QZ_CutScene. Steps without a
// case here have nothing to do on entry.
void QZ_CutSceneEndGameChallenge::ChangeState(LogicState state)
{
    using namespace ChallengeCutScenesCpp;
    // Each state starts its own clock at zero, which the fades rely on. Clearing skip makes one
    // press end one step and not the whole scene.
    currentElapsedTime = 0.0f;
    skip = false;
    switch (state)
    {
    case State::Idle:
        currentTextInTextPack = 0;
        if (Game::Alive(gameWorldManager))
            gameWorldManager->SetBornEnabled(false);
        // Control stays off from here until Step10 gives it back.
        if (There(inputManager, "the input manager"))
            inputManager->DisableControl();
        ShowChallengeWorlds(*this);
        ShowSkipButton(skipCutSceneButton, true);
        break;
    case State::Step00:
        // Starting the scene took the control away again.
        KeepSkipButtonPressable(skipCutSceneButton);
        break;
    case State::Step01:
        // The sound is played on the background's own object, so it needs both the audio manager
        // and the picture.
        if (Game::Alive(audioManager) && There(worldsWithVoid01, "worldsWithVoid01"))
            audioManager->PlayFx(Game::Text(CutSceneTexts::kChallengeEndingFx[0]), worldsWithVoid01->get_gameObject(),
                                 true);
        break;
    case State::Step06:
        // Shown at alpha 0, because UpdateState raises it from there. At any other alpha it would
        // flash up before the fade.
        SetBackground(*this, worldsWithVoidOnlyNormal, "worldsWithVoidOnlyNormal", true, 0.0f);
        break;
    case State::Step07:
        if (Game::Alive(audioManager) && There(worldsWithVoidOnlyNormal, "worldsWithVoidOnlyNormal"))
            audioManager->PlayFx(Game::Text(CutSceneTexts::kChallengeEndingFx[1]),
                                 worldsWithVoidOnlyNormal->get_gameObject(), true);
        break;
    case State::Step09:
        if (There(hudLoading, GameTexts::kLoadingScreen))
        {
            // The white screen starts to cover the scene here, and UpdateState holds Step09 until
            // it is opaque, so the level change happens behind it.
            hudLoading->SetColor(LoadingColor::White);
            hudLoading->Show();
        }
        if (changeSongBeforeLoadingNextLevel && Game::Alive(gameWorldManager))
            gameWorldManager->FadeOutSong();
        break;
    case State::Step10:
        // Control returns and the skip button goes before the next level is requested.
        if (There(inputManager, "the input manager"))
            inputManager->EnableControl();
        ShowSkipButton(skipCutSceneButton, false);
        LoadLevelAfterStoryTelling();
        break;
    default:
        break;
    }
    QZ_CutScene::ChangeState(state);
}

// Works out the current fade and decides whether the step is over. The timed steps only choose
// their length in the switch and share the final test.
State QZ_CutSceneEndGameChallenge::UpdateState()
{
    using namespace ChallengeCutScenesCpp;
    const float t = currentElapsedTime;
    float step = 0.0f;
    switch (currentState)
    {
    case State::Idle:
        return startCutScene ? State::Step00 : State::Idle;
    case State::Step00:
        step = elapsedTimeStep00;
        break;
    case State::Step01:
    case State::Step02:
    case State::Step03:
    case State::Step04:
    case State::Step05:
    {
        // Turns the step into an index: Step03 gives 2 and so worldsWithVoid03. This needs Step01
        // to Step05 to have consecutive values.
        const int w = int(currentState) - int(State::Step01);
        const float steps[5] = {elapsedTimeStep01, elapsedTimeStep02, elapsedTimeStep03, elapsedTimeStep04,
                                elapsedTimeStep05};
        const Ref<QZ_MenuBackground>* worlds[5] = {&worldsWithVoid01, &worldsWithVoid02, &worldsWithVoid03,
                                                   &worldsWithVoid04, &worldsWithVoid05};
        step = steps[w];
        // A step of length zero would divide by zero. It skips the fade and ends at once.
        if (step != 0.0f)
        {
            // The picture with the Void fades out: a quarter of the way through the step its alpha
            // is 0.75.
            currentBackgroundAlpha = 1.0f - t / step;
            SetAlpha(*this, *worlds[w], ("worldsWithVoid0" + std::to_string(w + 1)).c_str(), currentBackgroundAlpha);
        }
        break;
    }
    case State::Step06:
        step = elapsedTimeStep06;
        if (step != 0.0f)
        {
            // A crossfade whose two alphas add up to 1. At 0.5 of 2, the normal background has
            // 0.25 and the challenge background 0.75.
            currentBackgroundAlpha = t / step;
            SetAlpha(*this, worldsWithVoidOnlyNormal, "worldsWithVoidOnlyNormal", currentBackgroundAlpha);
            SetAlpha(*this, challengeBackground, "challengeBackground", 1.0f - currentBackgroundAlpha);
        }
        break;
    case State::Step07:
        step = elapsedTimeStep07;
        break;
    case State::Step08:
        step = elapsedTimeStep08;
        break;
    case State::Step09:
        // No clock here: the step ends when the loading screen covers everything, or on a skip.
        return StepOn(LoadingOpaque() || skip, State::Step10, currentElapsedTime);
    default:
        // Any other state stays as it is, so only Step00 to Step08 reach the increment below.
        // Their values must follow one another without a gap.
        return currentState;
    }
    // Each timed step leads to the one after it.
    return StepOn(t >= step || skip, State(int(currentState) + 1), currentElapsedTime);
}

// ---- QZ_CutSceneUnlockChallengeMode ----------------------------------------------------------

QZ_CutSceneUnlockChallengeMode::~QZ_CutSceneUnlockChallengeMode() = default;

// Collects the worlds of the scene once. If there are none the array is empty but not null.
void QZ_CutSceneUnlockChallengeMode::Initialize()
{
    QZ_CutSceneStoryTelling::Initialize();
    const std::vector<Ref<QZ_ChallengeWorldWithVoid>> found = Game::FindObjects<QZ_ChallengeWorldWithVoid>();
    worldsWithVoid = ScriptRuntime::ArrayRef<Ref<QZ_ChallengeWorldWithVoid>>::New(found.size());
    for (size_t i = 0; i < found.size(); i++)
        worldsWithVoid[i] = found[i];
}

// The scene starts on its own as soon as it is reset, and the pictures are set up after that.
void QZ_CutSceneUnlockChallengeMode::Reset()
{
    QZ_CutScene::Reset();
    if (Game::Alive(gameWorldManager))
        gameWorldManager->SetBornEnabled(false);
    StartCutScene();
    ChallengeCutScenesCpp::ShowChallengeWorlds(*this);
    // The game's end can be reached without the last level's clearing that
    // opens the mode; what is announced here must then be open.
    if (Game::Alive(gameWorldManager) && !gameWorldManager->EventHappened(GameEvent::UnlockedChallengeMode))
        gameWorldManager->SetGameEventHappened(GameEvent::UnlockedChallengeMode);
}

// Separate from Reset because each world's own Reset disactivates its particles. Particles spawned
// before that would be put out again.
void QZ_CutSceneUnlockChallengeMode::LateReset()
{
    // The array is null until Initialize has run.
    if (!worldsWithVoid)
        return;
    for (size_t i = 0; i < worldsWithVoid.Length(); i++)
        if (Game::Alive(worldsWithVoid[i]))
            worldsWithVoid[i]->ActivateAllParticles(Game::Text(CutSceneTexts::kVoidParticleAnimation));
}

void QZ_CutSceneUnlockChallengeMode::ShowHudLoading()
{
    if (!There(hudLoading, GameTexts::kLoadingScreen))
        return;
    hudLoading->SetColor(LoadingColor::Black);
    hudLoading->Show(true, true);
}

// Leads to a fixed menu level and game state instead of the scene's next level.
void QZ_CutSceneUnlockChallengeMode::LoadLevelAfterStoryTelling()
{
    if (Game::Alive(gameWorldManager))
        gameWorldManager->LoadLevel(Game::Text(CutSceneTexts::kMenuLevel), true, GameState::SelectLevelMenuWorld01);
}

// The backgrounds come from the level data. The alpha and the audio manager are set by the code
// and registered as runtime fields.
ORVEX_SCRIPT_CLASS(QZ_CutSceneEndGameChallenge, GameRegistration::kModule, "", "QZ_CutSceneEndGameChallenge")
{
    using namespace GameRegistration;
    using S = QZ_CutSceneEndGameChallenge;
    ChallengeCutScenesCpp::RegisterBackgrounds<decltype(c), S>(c);
    c.Field("currentBackgroundAlpha", &S::currentBackgroundAlpha, kRuntime);
    c.Field("audioManager", &S::audioManager, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_CutSceneUnlockChallengeMode, GameRegistration::kModule, "", "QZ_CutSceneUnlockChallengeMode")
{
    using namespace GameRegistration;
    using S = QZ_CutSceneUnlockChallengeMode;
    ChallengeCutScenesCpp::RegisterBackgrounds<decltype(c), S>(c);
    c.Field("worldsWithVoid", &S::worldsWithVoid, kRuntime);
    // LateReset is not one of the virtual methods overridden here, so it is registered by name.
    c.Method<&S::LateReset>("LateReset");
}
