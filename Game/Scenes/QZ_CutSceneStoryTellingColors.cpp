/*
 * Runs a cut scene that tells the texts of one pack on three displays in turn while the background
 * scrolls, then hands the screen back to play once the player character touches something. The
 * update method decides when a step is over and which comes next, and the state change method
 * carries out what a step does on entry. Both share the elapsed time, the index of the next text
 * and the skip flag. Initialize has to run before the idle state is entered, because it looks up
 * the objects used there and records which backgrounds rotate before idle stops them.
 */
#include "Game/Scenes/QZ_CutSceneStoryTellingColors.h"

#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameState.h"
#include "Game/Base/GameTexts.h"
#include "Game/Hud/QZ_HudFocusPointDarkness.h"
#include "Game/Hud/QZ_HudFocusPointLightSpark.h"
#include "Game/Hud/QZ_HudJump.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Hud/QZ_HudPause.h"
#include "Game/Hud/QZ_HudSkipCutScene.h"
#include "Game/Hud/QZ_HudSlider.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/Physics/QZ_Collision.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_LogicBornAura.h"
#include "Game/Physics/QZ_PhysicsCharacter.h"
#include "Game/Presentation/AmbientScenery.h"
#include "Game/Presentation/AnimatedUV.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/Presentation/CutSceneScreens.h"
#include "Game/Presentation/CutSceneTexts.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "Game/Scenes/QZ_CutSceneStoryTelling.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/Terrain/TerrainTexts.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

namespace ColourLessonCpp
{
// Looks below the owner's own transform, so two scene objects with equally named children each get
// their own. A missing child gives null instead of a crash, and callers test the result before
// use.
template <class T>
Ref<T> NamedChild(OrvexEngine::Component& owner, const char* name)
{
    Ref<OrvexEngine::Transform> child = owner.get_transform()->Find(Game::Text(name));
    return child ? child->template GetComponent<T>() : nullptr;
}

// Same lookup by name, but not tied to an owner: used for the two HUD focus elements, which are
// not looked for under the cut scene.
template <class T>
Ref<T> NamedObject(const char* name)
{
    Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::Find(Game::Text(name));
    return go ? go->template GetComponent<T>() : nullptr;
}
} // namespace ColourLessonCpp
using namespace ColourLessonCpp;

QZ_CutSceneStoryTellingColors::~QZ_CutSceneStoryTellingColors() = default;

// Starting values, in seconds for the times. Steps 05 and 06 get no duration: the first lasts a
// single update and the second waits for a collision.
void QZ_CutSceneStoryTellingColors::ScriptConstructor()
{
    QZ_CutScene::ScriptConstructor();
    currentTextPackId = Game::Text(ColourLessonTexts::kTextPack);
    elapsedTimeStep00 = 5.0f;
    elapsedTimeStep01 = elapsedTimeStep02 = elapsedTimeStep03 = 1.0f;
    elapsedTimeStep04 = 2.5f;
    elapsedTimeStep07 = elapsedTimeStep08 = elapsedTimeStep09 = 0.5f;
    extraTimeForInternet = 3.5f;
    currentElapsedTime = 0.0f;
    currentTextInTextPack = 0;
    moveBackgroundSpeed = 1.0f;
}

// Collects the objects the steps work with. Any of them may come back null, so the later code
// checks each one where it is used.
void QZ_CutSceneStoryTellingColors::Initialize()
{
    QZ_CutScene::Initialize();
    textManager = Game::FindObject<QZ_TextManager>();
    hudManager = Game::FindObject<QZ_HudManager>();
    brushManager = Game::FindObject<QZ_BrushManager>();
    audioManager = Game::FindObject<QZ_AudioManager>();
    textDisplay1 = NamedChild<QZ_StoryTellingTextDisplay>(*this, CutSceneTexts::kTextDisplayChildren[0]);
    textDisplay2 = NamedChild<QZ_StoryTellingTextDisplay>(*this, CutSceneTexts::kTextDisplayChildren[1]);
    textDisplay3 = NamedChild<QZ_StoryTellingTextDisplay>(*this, CutSceneTexts::kTextDisplayChildren[2]);
    hudPause = Game::FindObject<QZ_HudPause>();
    hudJump = Game::FindObject<QZ_HudJump>();
    hudSlider = Game::FindObject<QZ_HudSlider>();
    cloudsSpawnerL = NamedChild<QZ_StoryTellingCloudSpawner>(*this, ColourLessonTexts::kCloudSpawners[0]);
    cloudsSpawnerC = NamedChild<QZ_StoryTellingCloudSpawner>(*this, ColourLessonTexts::kCloudSpawners[1]);
    cloudsSpawnerR = NamedChild<QZ_StoryTellingCloudSpawner>(*this, ColourLessonTexts::kCloudSpawners[2]);
    particles = GetComponentInChildren<QZ_CutSceneTutorialParticles>();
    skipCutSceneButton = NamedChild<QZ_HudSkipCutScene>(*this, CutSceneTexts::kSkipButtonChild);
    if (There(skipCutSceneButton, CutSceneTexts::kSkipButtonChild))
    {
        // The button is a child, so its local position is offset by the cut scene's own. With the
        // cut scene at (3, 2) the button gets (-2.9, -1.9), which adds up to (0.1, 0.1) as long as
        // the parent is neither scaled nor turned.
        const Vector3 own = get_transform()->get_localPosition();
        skipCutSceneButton->get_transform()->set_localPosition(Vector3(0.1f - own.x, 0.1f - own.y, 0.0f));
    }
    // Without a renderer array the count is 0 and the record below becomes an empty array, not
    // null.
    const int32_t n = backgroundRenderers ? int32_t(backgroundRenderers.Length()) : 0;
    backgroundWasRotatingX = ScriptRuntime::ArrayRef<bool>::New(size_t(n));
    for (int32_t i = 0; i < n; i++)
    {
        Ref<AnimatedUV> uv =
            Game::Alive(backgroundRenderers[i]) ? backgroundRenderers[i]->GetComponent<AnimatedUV>() : nullptr;
        // Remembers which backgrounds rotated at the start, index for index with
        // backgroundRenderers. Renderers that are gone or have no AnimatedUV are stored as false,
        // so they are never switched on later.
        backgroundWasRotatingX[i] = uv && uv->ROTATINGX;
    }
    hudFocusDarkness = NamedObject<QZ_HudFocusPointDarkness>(CutSceneTexts::kDarknessElement);
    hudFocusLightSpark = NamedObject<QZ_HudFocusPointLightSpark>(CutSceneTexts::kLightSparkElement);
}

// One source for the name, so that the element Reset adds is the same one step 06 removes.
Ref<ScriptRuntime::String> QZ_CutSceneStoryTellingColors::SkipButtonName() const
{
    return Game::Text(CutSceneTexts::kSkipButtonChild);
}

// Step 06 takes the skip button off the HUD, so a reset has to put it back for the next run.
void QZ_CutSceneStoryTellingColors::Reset()
{
    QZ_CutScene::Reset();
    if (There(hudManager, "the HUD manager"))
        hudManager->AddHudElement(SkipButtonName());
}

// Uses the display without a check: callers must have tested it first, as EndText does. The hide
// speed comes before the show speed.
void QZ_CutSceneStoryTellingColors::SetSkipSpeed(const Ref<QZ_StoryTellingTextDisplay>& d)
{
    d->SetSpeeds(hideSpeedSkip, showSpeedSkip);
}

void QZ_CutSceneStoryTellingColors::SetNormalSpeed(const Ref<QZ_StoryTellingTextDisplay>& d)
{
    d->SetSpeeds(hideSpeedNormal, showSpeedNormal);
}

// The index is passed by reference and moves on by one with each call, so afterwards
// currentTextInTextPack is the text still to come, not the one on the display.
void QZ_CutSceneStoryTellingColors::SetNextText(const Ref<QZ_StoryTellingTextDisplay>& d)
{
    QZ_StoryTellingTextDisplay::TakeNextText(d, textManager, currentTextPackId, currentTextInTextPack);
}

// 0 without a text manager, which makes AfterText leave the text steps at once.
int32_t QZ_CutSceneStoryTellingColors::TextCount()
{
    return There(textManager, "the text manager") ? textManager->GetNumberOfTextInPack(currentTextPackId) : 0;
}

// Counts as ended when there is no audio manager; otherwise the text steps could not run out by
// time and would wait for a skip.
bool QZ_CutSceneStoryTellingColors::VoiceEnded()
{
    return !Game::Alive(audioManager) || !audioManager->IsVoicePlaying();
}

// Called on entering idle and again on each update of step 00, so elements that something shows in
// the meantime go away again.
void QZ_CutSceneStoryTellingColors::ForceHideCompletelyHud()
{
    if (There(hudManager, "the HUD manager"))
        hudManager->RemoveHudElement(Game::Text(TerrainTexts::kHudTerrainPainter));
    if (There(menuManager, "the menu manager"))
        menuManager->SetDoNotAddPalette(true);
    if (There(brushManager, "the brush manager"))
        brushManager->ChangeMouseVisible(false);
    if (Game::Alive(hudManager))
        hudManager->RemoveHudElement(Game::Text(GameTexts::kPalette));
    if (There(hudFocusDarkness, CutSceneTexts::kDarknessElement))
        hudFocusDarkness->ForceHide();
    if (There(hudFocusLightSpark, CutSceneTexts::kLightSparkElement))
        hudFocusLightSpark->ForceHide();
    if (There(hudPause, "the pause button"))
        hudPause->ForceHideCompletely();
    // Jump button and slider are touched only in the modes that use them: both with TwoFingers,
    // the jump button alone with AccelerometerWithJump. Without a HUD manager the mode falls back
    // to OneFingerLeft, where neither is needed.
    const HudMode mode = Game::Alive(hudManager) ? hudManager->GetHudMode() : HudMode::OneFingerLeft;
    if ((mode == HudMode::TwoFingers || mode == HudMode::AccelerometerWithJump) && There(hudJump, "the jump button"))
        hudJump->ForceHideCompletely();
    if (mode == HudMode::TwoFingers && There(hudSlider, "the slider"))
        hudSlider->ForceHideCompletely();
}

// Brings back the pause button, jump button and slider by the same mode rules that hid them. A new
// mode dependent element has to be added in both places.
void QZ_CutSceneStoryTellingColors::ShowPlayingHud()
{
    if (There(hudPause, "the pause button"))
        hudPause->Show();
    const HudMode mode = Game::Alive(hudManager) ? hudManager->GetHudMode() : HudMode::OneFingerLeft;
    if ((mode == HudMode::TwoFingers || mode == HudMode::AccelerometerWithJump) && There(hudJump, "the jump button"))
        hudJump->Show();
    if (mode == HudMode::TwoFingers && There(hudSlider, "the slider"))
        hudSlider->Show();
}

void QZ_CutSceneStoryTellingColors::PreloadHudElementsByShowing()
{
    // Shown once so that they are ready; the next hiding takes them away again.
    if (Game::Alive(hudFocusDarkness))
        hudFocusDarkness->Show();
    if (Game::Alive(hudFocusLightSpark))
        hudFocusLightSpark->Show();
    // The palette is added only if an object of that name is found in the scene.
    if (Game::Alive(hudManager) && OrvexEngine::GameObject::Find(Game::Text(GameTexts::kPalette)))
        hudManager->AddHudElement(Game::Text(GameTexts::kPalette));
}

// Passing true does not rotate everything: it restores only the backgrounds recorded as rotating
// in Initialize. The length test covers a renderer array that has grown since then.
void QZ_CutSceneStoryTellingColors::SetBackgroundsRotating(bool rotating)
{
    if (!backgroundRenderers)
        return;
    for (size_t i = 0; i < backgroundRenderers.Length(); i++)
        if (Game::Alive(backgroundRenderers[i]))
            if (Ref<AnimatedUV> uv = backgroundRenderers[i]->GetComponent<AnimatedUV>())
                uv->ROTATINGX = rotating && backgroundWasRotatingX && i < backgroundWasRotatingX.Length() &&
                                backgroundWasRotatingX[i];
}

void QZ_CutSceneStoryTellingColors::MoveBackgroundMaterial()
{
    if (!backgroundRenderers)
        return;
    // Scaled by the frame time, so the scroll speed does not depend on the frame rate: at speed 1
    // a frame of 0.02 seconds moves the texture by 0.02 of its height.
    const float step = OrvexEngine::Time::get_deltaTime() * moveBackgroundSpeed;
    for (size_t i = 0; i < backgroundRenderers.Length(); i++)
    {
        Ref<OrvexEngine::Material> m =
            Game::Alive(backgroundRenderers[i]) ? backgroundRenderers[i]->get_material() : nullptr;
        if (!m)
            continue;
        Vector2 offset = m->get_mainTextureOffset();
        offset.y -= step;
        if (offset.y >= 1.0f)
            offset.y -= 1.0f;
        m->set_mainTextureOffset(offset);
    }
}

// Each value has its own switch, so a caller can change one and leave the other alone. With
// (false, false, false, true) spawning stops while the clouds already there keep their movement
// setting.
void QZ_CutSceneStoryTellingColors::CloudSpawners(bool moving, bool setMoving, bool spawning, bool setSpawning)
{
    const Ref<QZ_StoryTellingCloudSpawner> spawners[3] = {cloudsSpawnerL, cloudsSpawnerC, cloudsSpawnerR};
    for (int i = 0; i < 3; i++)
    {
        if (!There(spawners[i], ColourLessonTexts::kCloudSpawners[i]))
            continue;
        if (setMoving)
            spawners[i]->SetCloudsMoving(moving);
        if (setSpawning)
            spawners[i]->SetSpawningClouds(spawning);
    }
}

// The text is taken before the early return, so a missing display still uses up its text and the
// following displays keep the order of the pack.
void QZ_CutSceneStoryTellingColors::StartText(const Ref<QZ_StoryTellingTextDisplay>& d, const char* what)
{
    const bool there = There(d, what);
    SetNextText(d);
    if (!there)
        return;
    SetNormalSpeed(d);
    d->Show();
}

// Speeds are set before hiding, so a skipped text fades out at the skip speed. On a normal end the
// speeds from StartText stay in force.
void QZ_CutSceneStoryTellingColors::EndText(const Ref<QZ_StoryTellingTextDisplay>& d, const char* what, bool stopVoice)
{
    if (!There(d, what))
        return;
    if (stopVoice)
        d->StopVoice();
    if (skip)
        SetSkipSpeed(d);
    d->Hide();
}

// Goes on only while texts are left. With four texts the steps run 01, 02, 03, 01; the index is
// then 4, 4 < 4 is false, and step 04 follows. An empty pack goes from step 00 straight to step
// 04.
State QZ_CutSceneStoryTellingColors::AfterText(State nextTextStep)
{
    return currentTextInTextPack < TextCount() ? nextTextStep : State::Step04;
}

// Entry actions of each step. The base class gets the state last, after these have run.
void QZ_CutSceneStoryTellingColors::ChangeState(LogicState state)
{
    // A character that is no longer alive is turned into null here, so the cases below need only a
    // plain null test.
    Ref<QZ_LogicBorn> born = Game::Alive(gameWorldManager) ? gameWorldManager->GetBorn() : nullptr;
    if (!Game::Alive(born))
        born = nullptr;
    // Every step starts with its own clock and a cleared skip flag. Without this, one press of the
    // skip button would run through several steps at once.
    if (state != State::Idle)
    {
        currentElapsedTime = 0.0f;
        skip = false;
    }
    switch (state)
    {
    case State::Idle:
        // Starts the pack from its first text again, so that a repeated cut scene does not begin
        // at its end.
        currentTextInTextPack = 0;
        ForceHideCompletelyHud();
        // Loaded before the first text step needs it and unloaded again in step 06, after the last
        // one has been shown.
        if (There(textManager, "the text manager"))
            textManager->LoadTextPack(currentTextPackId);
        if (born && Game::Alive(born->GetAura()))
            born->GetAura()->SetColor(TerrainColor::Black);
        CloudSpawners(true, true, true, true);
        SetBackgroundsRotating(false);
        // Has to come after the hiding above, which would otherwise undo it at once. The first
        // update of step 00 hides these elements again.
        PreloadHudElementsByShowing();
        skip = false;
        break;
    case State::Step00:
        if (There(born, "the player character"))
            born->SetStoryTellingState(true, true);
        if (There(inputManager, "the input manager"))
            inputManager->DisableControl();
        if (Game::Alive(skipCutSceneButton))
            skipCutSceneButton->SetCanControl(true);
        if (There(particles, "the tutorial particles"))
            particles->Show();
        break;
    case State::Step01:
        StartText(textDisplay1, CutSceneTexts::kTextDisplayChildren[0]);
        break;
    case State::Step02:
        StartText(textDisplay2, CutSceneTexts::kTextDisplayChildren[1]);
        break;
    case State::Step03:
        StartText(textDisplay3, CutSceneTexts::kTextDisplayChildren[2]);
        break;
    case State::Step05:
        if (Game::Alive(particles))
            particles->Hide();
        break;
    case State::Step06:
        // Skipping has no further use from here on: this step and the later ones do not look at
        // the skip flag.
        if (Game::Alive(hudManager))
            hudManager->RemoveHudElement(SkipButtonName());
        EndCutScene();
        if (born)
        {
            born->SetStoryTellingState(false, true);
            born->NextLandIsCrash();
            born->SetCanControl(false);
            born->SetIgnoreTerrainCollisions(disableBornTerrainCollisionsWhenEnded);
        }
        if (Game::Alive(textManager))
            textManager->UnLoadTextPack(currentTextPackId);
        ShowPlayingHud();
        // Undoes the stop made in idle, for those backgrounds that rotated before.
        SetBackgroundsRotating(true);
        // Only spawning ends here. The clouds on screen go on moving until step 07 stops them,
        // after the character's first collision.
        CloudSpawners(false, false, false, true);
        break;
    case State::Step07:
        if (There(brushManager, "the brush manager"))
            brushManager->ChangeMouseVisible(true);
        CloudSpawners(false, true, false, false);
        break;
    default:
        break;
    }
    QZ_CutScene::ChangeState(state);
}

// Works out whether the current step is over and what follows; the entry actions are left to
// ChangeState.
State QZ_CutSceneStoryTellingColors::UpdateState()
{
    // Taken before this update's time is added, so the comparisons below all use the same value.
    const float time = currentElapsedTime;
    const bool internet = Game::Alive(textManager) && textManager->GetSelectedLanguage() == Language::Internet;
    bool ends = false;
    // From the fifth step on, each step leads to the one after it.
    State next = State(int(currentState) + 1);
    switch (currentState)
    {
    case State::Idle:
    {
        Ref<QZ_LogicBorn> born = Game::Alive(gameWorldManager) ? gameWorldManager->GetBorn() : nullptr;
        if (Game::Alive(born) && Game::Alive(born->GetAura()))
        {
            // Set again on each update while waiting, so it replaces the black given on entering
            // idle. ForceToTargetColor follows SetColor because the target has to be set first.
            born->GetAura()->SetColor(cutSceneColor);
            born->GetAura()->ForceToTargetColor();
        }
        return startCutScene ? State::Step00 : State::Idle;
    }
    case State::Step00:
        ForceHideCompletelyHud();
        MoveBackgroundMaterial();
        // The skip flag ends the opening wait early; what comes next still depends on whether the
        // pack has texts.
        ends = time >= elapsedTimeStep00 || skip;
        next = ends ? AfterText(State::Step01) : next;
        break;
    case State::Step01:
        MoveBackgroundMaterial();
        // The extra time applies here in every language. With the starting values the first
        // display stays at least 1 + 3.5 = 4.5 seconds, and longer if the voice is still speaking;
        // a skip overrides both.
        ends = (time >= elapsedTimeStep01 + extraTimeForInternet && VoiceEnded()) || skip;
        if (ends)
        {
            // Display 1 stops its voice only when skipped; 2 and 3 always do.
            EndText(textDisplay1, CutSceneTexts::kTextDisplayChildren[0], skip);
            next = AfterText(State::Step02);
        }
        break;
    case State::Step02:
    case State::Step03:
    {
        MoveBackgroundMaterial();
        const bool second = currentState == State::Step02;
        const float step = second ? elapsedTimeStep02 : elapsedTimeStep03;
        // The extra time counts only for the Internet language. With the starting values the text
        // is due after 1 second in other languages and after 4.5 seconds in that one.
        const bool due = (time >= step && !internet) || time >= step + extraTimeForInternet;
        // A due text still waits for its voice to finish, while a skip ends the step regardless of
        // time and voice.
        ends = (due && VoiceEnded()) || skip;
        if (ends)
        {
            EndText(second ? textDisplay2 : textDisplay3, CutSceneTexts::kTextDisplayChildren[second ? 1 : 2], true);
            // Display 3 leads back to display 1, so a pack can hold more texts than there are
            // displays.
            next = AfterText(second ? State::Step03 : State::Step01);
        }
        break;
    }
    case State::Step04:
        MoveBackgroundMaterial();
        ends = time >= elapsedTimeStep04 || skip;
        break;
    case State::Step05:
        currentElapsedTime += OrvexEngine::Time::get_deltaTime();
        MoveBackgroundMaterial();
        // Returns directly without waiting, so this step lasts one update and serves for its entry
        // action, hiding the particles.
        return State::Step06;
    case State::Step06:
    {
        // Without a player character there is no landing to wait for.
        Ref<QZ_LogicBorn> born = Game::Alive(gameWorldManager) ? gameWorldManager->GetBorn() : nullptr;
        Ref<QZ_PhysicsCharacter> body = Game::Alive(born) ? born->GetBornPhysics() : nullptr;
        // Ends on any collision, not only with the ground. A missing body or missing collision
        // data also ends the step, since the wait could never be met.
        ends = !There(body, "the player character") || !body->collisionInfo || body->collisionInfo->HasAnyCollision();
        break;
    }
    case State::Step07:
        ends = time >= elapsedTimeStep07;
        break;
    case State::Step08:
        ends = time >= elapsedTimeStep08;
        break;
    case State::Step09:
        ends = time >= elapsedTimeStep09;
        break;
    default:
        return currentState;
    }
    // The time is handed over together with the decision; steps that return earlier, idle and step
    // 05, do not pass through here.
    return StepOn(ends, next, currentElapsedTime);
}

// The strings are the names the fields are registered under, so renaming a member leaves them as
// they are. kRuntime marks what Initialize finds or the running scene changes, kLevelData the
// settings that are only read after construction.
ORVEX_SCRIPT_CLASS(QZ_CutSceneStoryTellingColors, GameRegistration::kModule, "", "QZ_CutSceneStoryTellingColors")
{
    using namespace GameRegistration;
    using S = QZ_CutSceneStoryTellingColors;
    c.Constructor(&S::ScriptConstructor);
    c.Field("textManager", &S::textManager, kRuntime);
    c.Field("hudManager", &S::hudManager, kRuntime);
    c.Field("brushManager", &S::brushManager, kRuntime);
    c.Field("audioManager", &S::audioManager, kRuntime);
    c.Field("textDisplay1", &S::textDisplay1, kRuntime);
    c.Field("textDisplay2", &S::textDisplay2, kRuntime);
    c.Field("textDisplay3", &S::textDisplay3, kRuntime);
    c.Field("hudPause", &S::hudPause, kRuntime);
    c.Field("hudJump", &S::hudJump, kRuntime);
    c.Field("hudSlider", &S::hudSlider, kRuntime);
    c.Field("currentTextPackId", &S::currentTextPackId, kLevelData);
    c.Field("elapsedTimeStep00", &S::elapsedTimeStep00, kLevelData);
    c.Field("elapsedTimeStep01", &S::elapsedTimeStep01, kLevelData);
    c.Field("elapsedTimeStep02", &S::elapsedTimeStep02, kLevelData);
    c.Field("elapsedTimeStep03", &S::elapsedTimeStep03, kLevelData);
    c.Field("elapsedTimeStep04", &S::elapsedTimeStep04, kLevelData);
    c.Field("elapsedTimeStep07", &S::elapsedTimeStep07, kLevelData);
    c.Field("elapsedTimeStep08", &S::elapsedTimeStep08, kLevelData);
    c.Field("elapsedTimeStep09", &S::elapsedTimeStep09, kLevelData);
    c.Field("extraTimeForInternet", &S::extraTimeForInternet, kLevelData);
    c.Field("currentElapsedTime", &S::currentElapsedTime, kRuntime);
    c.Field("currentTextInTextPack", &S::currentTextInTextPack, kRuntime);
    c.Field("hideSpeedSkip", &S::hideSpeedSkip, kLevelData);
    c.Field("showSpeedSkip", &S::showSpeedSkip, kLevelData);
    c.Field("hideSpeedNormal", &S::hideSpeedNormal, kLevelData);
    c.Field("showSpeedNormal", &S::showSpeedNormal, kLevelData);
    c.Field("disableBornTerrainCollisionsWhenEnded", &S::disableBornTerrainCollisionsWhenEnded, kLevelData);
    c.Field("cutSceneColor", &S::cutSceneColor, kLevelData);
    c.Field("cloudsSpawnerL", &S::cloudsSpawnerL, kRuntime);
    c.Field("cloudsSpawnerC", &S::cloudsSpawnerC, kRuntime);
    c.Field("cloudsSpawnerR", &S::cloudsSpawnerR, kRuntime);
    c.Field("particles", &S::particles, kRuntime);
    c.Field("skipCutSceneButton", &S::skipCutSceneButton, kRuntime);
    c.Field("backgroundRenderers", &S::backgroundRenderers, kLevelData);
    c.Field("backgroundWasRotatingX", &S::backgroundWasRotatingX, kRuntime);
    c.Field("moveBackgroundSpeed", &S::moveBackgroundSpeed, kLevelData);
    c.Field("hudFocusDarkness", &S::hudFocusDarkness, kRuntime);
    c.Field("hudFocusLightSpark", &S::hudFocusLightSpark, kRuntime);
    c.Method<&S::ForceHideCompletelyHud>("ForceHideCompletelyHud");
    c.Method<&S::PreloadHudElementsByShowing>("PreloadHudElementsByShowing");
    c.Method<&S::SetBackgroundsRotating>("SetBackgroundsRotating");
    c.Method<&S::MoveBackgroundMaterial>("MoveBackgroundMaterial");
}
