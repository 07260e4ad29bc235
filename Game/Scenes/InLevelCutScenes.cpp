/*
 * Runs two in-level cut scenes as state machines: the closing of a world, which covers the screen,
 * shows a story text and loads the next level, and the opening of the first level, where a light
 * flickers at the born's position before play begins. In both, UpdateState decides when the
 * current step is over and ChangeState does the work of entering the next one. The steps share one
 * clock, currentElapsedTime, which is zeroed on entering a timed step. Initialize has to run
 * first, since it looks up the scene objects; most of them are checked before use, so a missing
 * one skips its effect rather than stopping the sequence.
 */
#include "Game/Scenes/InLevelCutScenes.h"

#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Hud/QZ_HudFocusPointDarkness.h"
#include "Game/Hud/QZ_HudFocusPointLightSpark.h"
#include "Game/Hud/QZ_HudLoading.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/LevelObjects/QZ_TextDisplay.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_LogicBornAura.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/Presentation/CutSceneTexts.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "Game/Scenes/QZ_CutSceneStoryTelling.h"
#include "Game/Scenes/QZ_LogicTutorialControls.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "Game/World/QZ_GameCamera.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Game/World/QZ_Screen.h"
#include "Game/World/QZ_ScreenManager.h"
#include "ScriptAPI/Camera.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

// ---- QZ_CutSceneStoryTellingEndWorld ---------------------------------------------------------

QZ_CutSceneStoryTellingEndWorld::~QZ_CutSceneStoryTellingEndWorld() = default;

// Sets default step lengths in seconds. Steps 01 and 02 have none because they wait for the camera
// and the loading screen instead. A length of 0 ends its step at the first check, as the test is
// time >= length.
void QZ_CutSceneStoryTellingEndWorld::ScriptConstructor()
{
    QZ_CutScene::ScriptConstructor();
    elapsedTimeStep00 = 3.0f;
    elapsedTimeStep03 = elapsedTimeStep04 = 0.0f;
    elapsedTimeStep05 = 3.0f;
    elapsedTimeStep06 = 6.0f;
    elapsedTimeStep07 = 1.0f;
    elapsedTimeStep08 = elapsedTimeStep09 = 0.0f;
}

// Looks everything up once and keeps the references. The loading screen is found by name in the
// scene, while the text display has to be a child of this object; either may end up null.
void QZ_CutSceneStoryTellingEndWorld::Initialize()
{
    QZ_CutScene::Initialize();
    textManager = Game::FindObject<QZ_TextManager>();
    gameCamera = Game::FindObject<QZ_GameCamera>();
    screenManager = Game::FindObject<QZ_ScreenManager>();
    audioManager = Game::FindObject<QZ_AudioManager>();
    Ref<OrvexEngine::GameObject> loading = OrvexEngine::GameObject::Find(Game::Text(GameTexts::kLoadingScreen));
    hudLoading = loading ? loading->GetComponent<QZ_HudLoading>() : nullptr;
    Ref<OrvexEngine::Transform> child = get_transform()->Find(Game::Text(CutSceneTexts::kTextDisplayChildren[0]));
    textDisplay1 = child ? child->GetComponent<QZ_StoryTellingTextDisplay>() : nullptr;
}

// The display is used without a null check, so callers must make sure it exists. The hide speed
// goes first, then the show speed.
void QZ_CutSceneStoryTellingEndWorld::SetSkipSpeed(const Ref<QZ_StoryTellingTextDisplay>& d)
{
    d->SetSpeeds(hideSpeedSkip, showSpeedSkip);
}

void QZ_CutSceneStoryTellingEndWorld::SetNormalSpeed(const Ref<QZ_StoryTellingTextDisplay>& d)
{
    d->SetSpeeds(hideSpeedNormal, showSpeedNormal);
}

// A missing loading screen counts as opaque; otherwise the steps that wait for full cover would
// never end.
bool QZ_CutSceneStoryTellingEndWorld::Opaque()
{
    return !There(hudLoading, GameTexts::kLoadingScreen) || hudLoading->IsOpaque();
}

// Does the entry work of a state. Steps 00, 03, 04, 08 and 09 have no case of their own: they are
// pure waits that just restart the clock and pass the state to the base class.
void QZ_CutSceneStoryTellingEndWorld::ChangeState(LogicState state)
{
    const bool display = There(textDisplay1, CutSceneTexts::kTextDisplayChildren[0]);
    const bool loading = There(hudLoading, GameTexts::kLoadingScreen);
    const bool audio = Game::Alive(audioManager);
    const bool world = Game::Alive(gameWorldManager);
    // Each step measures time from its own entry, and a skip request counts for one step at most:
    // it is dropped here so that it can't also cut the next one short.
    if (state != State::Idle)
    {
        currentElapsedTime = 0.0f;
        skip = false;
    }
    switch (state)
    {
    case State::Idle:
        // The born is switched off and its aura turned black while the scene is still waiting to
        // start, so this happens as soon as Idle is entered, not when the scene begins.
        if (world && Game::Alive(gameWorldManager->GetBorn()))
        {
            gameWorldManager->SetBornEnabled(false);
            if (Game::Alive(gameWorldManager->GetBorn()->GetAura()))
                gameWorldManager->GetBorn()->GetAura()->SetColor(TerrainColor::Black);
        }
        if (There(inputManager, "the input manager"))
            inputManager->DisableControl();
        if (display)
        {
            // Without a text manager the display gets a null text instead of keeping whatever it
            // held before.
            textDisplay1->SetText(Game::Alive(textManager)
                                      ? textManager->GetText(Game::Text(CutSceneTexts::kEndWorldTextPack), textId)
                                      : Ref<QZ_Text>());
            SetNormalSpeed(textDisplay1);
            // Just in front of the curtain.
            Ref<OrvexEngine::Transform> t = textDisplay1->get_transform();
            const Vector3 p = t->get_position();
            // A smaller z is nearer the viewer here: a curtain at z 1.0 puts the text at 0.95.
            // Without a curtain the text keeps its own depth; x and y never change.
            const float z = loading ? hudLoading->get_transform()->get_position().z - 0.05f : p.z;
            t->set_position(Vector3(p.x, p.y, z));
        }
        skip = false;
        break;
    case State::Step01:
        if (world)
            gameWorldManager->SetCameraMode(QZ_GameCamera::CameraMode::CameraVoid, true);
        // Places the void sprite by the camera x of the screen that holds the world origin, or
        // leaves it alone if no screen is found there.
        if (Game::Alive(gameCamera) && Game::Alive(screenManager))
            if (Ref<QZ_Screen> screen = screenManager->CalculateScreenByPosition(Vector3(0.0f, 0.0f, 0.0f), true))
                gameCamera->ResetVoidSpriteToPositionX(screen->CalculateCamPos().x);
        if (audio)
        {
            audioManager->FadeOutSong();
            audioManager->PlayFx(Game::Text(CutSceneTexts::kEndWorldVoidFx), get_gameObject(), true, true);
        }
        break;
    case State::Step02:
        // Stops the sound started in Step01. The name and the owning object must be the same in
        // both calls for them to refer to the same sound.
        if (audio)
            audioManager->StopFx(Game::Text(CutSceneTexts::kEndWorldVoidFx), get_gameObject(), true);
        // The achievement belongs to normal mode, so challenge mode passes it by. A text-only run
        // enters at Step03 and therefore doesn't come through here.
        if (UnlocksAchievement && world && !gameWorldManager->IsChallengeModeActivated())
            gameWorldManager->SetAchievement(achievementsNormalModeToUnlock);
        // Starts covering the screen; UpdateState holds Step02 until the cover is opaque or the
        // step is skipped.
        if (loading)
            hudLoading->Show(true, false);
        break;
    case State::Step05:
        if (loading)
            hudLoading->Show();
        break;
    case State::Step06:
        // The text appears after Step05 has waited for an opaque curtain, so it is read against
        // the cover and not over the level.
        if (display)
            textDisplay1->Show();
        break;
    case State::Step07:
        // The new world's song starts as the text goes away, before the level itself is loaded in
        // Step10.
        if (audio)
            audioManager->PlaySong(songToPlayWhenStartingNewWorld, true);
        if (display)
            textDisplay1->Hide();
        break;
    case State::Step10:
        // The scene is ended before the load is requested, so its closing work is done while the
        // current level's objects are still in place.
        EndCutScene();
        if (world)
            gameWorldManager->LoadLevel(nextLevel, false);
        if (loading)
            hudLoading->Show(true, true);
        break;
    default:
        break;
    }
    QZ_CutScene::ChangeState(state);
}

// Gives the state to be in next, staying in the current one until its condition holds. With the
// default times, a text-only run takes at least 3 + 6 + 1 = 10 seconds from Step03 to Step10.
State QZ_CutSceneStoryTellingEndWorld::UpdateState()
{
    const float time = currentElapsedTime;
    bool ends = false;
    switch (currentState)
    {
    case State::Idle:
        if (!startCutScene)
            return State::Idle;
        if (!showOnlyText)
            return State::Step00;
        // Text-only runs miss Step02, which normally brings the curtain in, so it is shown and
        // forced here at once.
        if (There(hudLoading, GameTexts::kLoadingScreen))
        {
            hudLoading->Show(true, false);
            hudLoading->ForceShow();
        }
        return State::Step03;
    case State::Step00:
        ends = time >= elapsedTimeStep00;
        break;
    case State::Step01:
        // Waits for the void to finish covering the screen. A missing camera ends the step at
        // once, since nothing would ever report that it had finished.
        ends = !There(gameCamera, "the game camera") || gameCamera->VoidFinishedEatScreen() || skip;
        break;
    case State::Step02:
        ends = Opaque() || skip;
        break;
    case State::Step03:
        ends = time >= elapsedTimeStep03;
        break;
    case State::Step04:
        ends = time >= elapsedTimeStep04;
        break;
    case State::Step05:
        // Both conditions must hold, so the longer one decides: if the curtain needs 4 seconds and
        // the time is 3, the step lasts 4. Unlike Step02, a skip has no effect here.
        ends = Opaque() && time >= elapsedTimeStep05;
        break;
    case State::Step06:
        ends = time >= elapsedTimeStep06;
        break;
    case State::Step07:
        ends = time >= elapsedTimeStep07;
        break;
    case State::Step08:
        ends = time >= elapsedTimeStep08;
        break;
    case State::Step09:
        ends = time >= elapsedTimeStep09;
        break;
    // Step10 ends up here and stays, so its level load is requested once. The +1 below relies on
    // Step00 to Step10 being consecutive in the enum.
    default:
        return currentState;
    }
    // Each step leads to the one after it.
    return StepOn(ends, State(int(currentState) + 1), currentElapsedTime);
}

// ---- QZ_CutSceneW00L01GameStart --------------------------------------------------------------

QZ_CutSceneW00L01GameStart::~QZ_CutSceneW00L01GameStart() = default;

void QZ_CutSceneW00L01GameStart::ScriptConstructor()
{
    QZ_CutScene::ScriptConstructor();
    elapsedTimeStep00 = 1.0f;
    elapsedTimeStep01 = 1.5f;
    elapsedTimeStep02 = 0.1f;
    elapsedTimeStep03 = 1.3f;
    elapsedTimeStep04 = 0.1f;
    elapsedTimeStep05 = 1.5f;
    elapsedTimeStep06 = 0.3f;
    elapsedTimeStep07 = 1.0f;
    elapsedTimeStep08 = 1.0f;
    elapsedTimeStep09 = 3.7f;
}

// The light, the darkness, the black quad and the start text are found by object name; the
// managers and the tutorial are found by type. Any of them may be null afterwards.
void QZ_CutSceneW00L01GameStart::Initialize()
{
    QZ_CutScene::Initialize();
    auto named = [](const char* name) { return OrvexEngine::GameObject::Find(Game::Text(name)); };
    Ref<OrvexEngine::GameObject> darkness = named(CutSceneTexts::kDarknessElement);
    hudFocusDarkness = darkness ? darkness->GetComponent<QZ_HudFocusPointDarkness>() : nullptr;
    Ref<OrvexEngine::GameObject> spark = named(CutSceneTexts::kLightSparkElement);
    hudFocusLightSpark = spark ? spark->GetComponent<QZ_HudFocusPointLightSpark>() : nullptr;
    gameCamera = Game::FindObject<QZ_GameCamera>();
    hudManager = Game::FindObject<QZ_HudManager>();
    audioManager = Game::FindObject<QZ_AudioManager>();
    tutorialMove = Game::FindObject<QZ_LogicTutorialMove>();
    Ref<OrvexEngine::GameObject> quad = named(CutSceneTexts::kBlackQuad);
    blackQuad = quad ? quad->GetComponent<OrvexEngine::Renderer>() : nullptr;
    Ref<OrvexEngine::GameObject> text = named(CutSceneTexts::kStartGameText);
    textSystemStartGame = text ? text->GetComponent<QZ_TextDisplay>() : nullptr;
}

void QZ_CutSceneW00L01GameStart::Reset()
{
    QZ_CutScene::Reset();
    // The light only fades and grows while it is on the HUD; nothing else
    // puts it there before the opening, so its flickers would never show.
    if (Game::Alive(hudManager) && Game::Alive(hudFocusLightSpark))
        hudManager->AddHudElement(hudFocusLightSpark->get_gameObject()->get_name());
    if (Game::Alive(audioManager))
        audioManager->RestartSong();
}

// Turns a world position into a fraction of the picture inside the black borders. With a border of
// 240 and an inner width of 1440, pixel 960 becomes (960 - 240) / 1440 = 0.5. The result isn't
// clamped, so points outside the picture fall below 0 or above 1.
Vector2 QZ_CutSceneW00L01GameStart::CalculateScreenPos(Vector3 worldPos)
{
    Ref<OrvexEngine::Camera> camera =
        There(gameCamera, "the game camera") ? gameCamera->GetComponent<OrvexEngine::Camera>() : nullptr;
    // Without a camera the middle of the screen stands in, so the light still has a usable place.
    if (!Game::Alive(camera))
        return Vector2(0.5f, 0.5f);
    const Vector3 p = camera->WorldToScreenPoint(worldPos);
    QZ_ConfigurationManager& config = QZ_ConfigurationManager::GetInstance();
    const float w = config.GetScreenWithoutBordersWidth(), h = config.GetScreenWithoutBordersHeight();
    // Guards the divisions below against a screen size that is zero or negative.
    if (w <= 0.0f || h <= 0.0f)
        return Vector2(0.5f, 0.5f);
    return Vector2((p.x - config.GetBlackBorderX()) / w, (p.y - config.GetBlackBorderY()) / h);
}

// Sets the light's place and motion; the arguments are rotation speed, base scale, show speed,
// hide speed, pulsing speed and pulsing amount. It relies on screenBornPosition, so Step00 must
// have run. It doesn't make the light visible: the caller does that afterwards.
void QZ_CutSceneW00L01GameStart::LightFocus(float r, float b, float s, float h, float a, float m)
{
    if (!There(hudFocusLightSpark, CutSceneTexts::kLightSparkElement))
        return;
    QZ_HudLightSparkElementParameters p;
    p.rotationSpeed = r;
    p.baseScale = b;
    p.scalingTransitionSpeedShow = s;
    p.scalingTransitionSpeedHide = h;
    p.autoScalingSpeed = a;
    p.autoScalingAmount = m;
    hudFocusLightSpark->SetFocusPoint(screenBornPosition, 0.1f, HudAlignment::BottomLeft, p);
}

// Hides the light outright before showing it, so each flicker grows from nothing instead of
// carrying on from the last one's size.
void QZ_CutSceneW00L01GameStart::RestartSpark()
{
    if (!Game::Alive(hudFocusLightSpark))
        return;
    hudFocusLightSpark->ForceHide();
    hudFocusLightSpark->Show();
}

// Maps step 0 to 9 to its length, for example 3 to 1.3 by default, and anything else to 0. The
// table is built on each call, so changed fields count at once.
float QZ_CutSceneW00L01GameStart::StepTime(int step) const
{
    const float times[10] = {elapsedTimeStep00, elapsedTimeStep01, elapsedTimeStep02, elapsedTimeStep03,
                             elapsedTimeStep04, elapsedTimeStep05, elapsedTimeStep06, elapsedTimeStep07,
                             elapsedTimeStep08, elapsedTimeStep09};
    return step >= 0 && step < 10 ? times[step] : 0.0f;
}

// Enters a step of the opening: three flickers of shrinking base scale (100, 60, 35), then a flash
// of 6000 that gives way to the darkness and finally to play.
void QZ_CutSceneW00L01GameStart::ChangeState(LogicState state)
{
    const bool spark = Game::Alive(hudFocusLightSpark);
    const bool darkness = There(hudFocusDarkness, CutSceneTexts::kDarknessElement);
    const bool quad = There(blackQuad, CutSceneTexts::kBlackQuad);
    if (state != State::Idle && state != State::Step10)
        currentElapsedTime = 0.0f;
    switch (state)
    {
    case State::Idle:
        if (quad)
            blackQuad->set_enabled(true);
        break;
    case State::Step00:
        if (quad)
            blackQuad->set_enabled(true);
        // The position is worked out once, here, and reused by every later light and darkness
        // call. It won't follow the camera if that moves during the opening.
        if (Game::Alive(gameWorldManager))
            screenBornPosition = CalculateScreenPos(gameWorldManager->GetBornPosition());
        break;
    case State::Step01:
        LightFocus(50.0f, 100.0f, 700.0f, 800.0f, 25.0f, 0.1f);
        RestartSpark();
        // Stays false until Step08 sets it back to true, so the two steps bracket the time the
        // light is in use.
        if (spark)
            hudFocusLightSpark->finishedCutscene = false;
        break;
    case State::Step02:
    case State::Step04:
        if (spark)
            hudFocusLightSpark->Hide();
        break;
    case State::Step03:
        LightFocus(40.0f, 60.0f, 500.0f, 600.0f, 25.0f, 0.2f);
        RestartSpark();
        break;
    case State::Step05:
        LightFocus(35.0f, 35.0f, 500.0f, 700.0f, 25.0f, 0.2f);
        RestartSpark();
        break;
    case State::Step06:
        LightFocus(35.0f, 6000.0f, 15000.0f, 15000.0f, 25.0f, 0.2f);
        if (spark)
        {
            // The flash is forced to full size rather than grown like the flickers. The alpha
            // setting made here must be undone in Step08.
            hudFocusLightSpark->ForceShow();
            hudFocusLightSpark->supressAlpha = true;
        }
        // The shake depends on the sound: if PlayFx returns false, no shake starts.
        if (Game::Alive(gameWorldManager) &&
            gameWorldManager->PlayFx(Game::Text(CutSceneTexts::kGameStartFx), get_gameObject(), true))
            gameWorldManager->ActivateRamble(RambleType::Lighting, true, true, 0.0f);
        break;
    case State::Step07:
        // The quad goes away while the flash is still up, as that is not hidden until Step08, and
        // the darkness takes over in the same step at the same point.
        if (quad)
            blackQuad->set_enabled(false);
        if (darkness)
        {
            hudFocusDarkness->SetFocusPoint(DarknessType::FullDarkness, screenBornPosition, 0.2f,
                                            HudAlignment::BottomLeft, 1.0f, false, Vector3(800.0f, 800.0f, 1.0f),
                                            Vector3(20000.0f, 20000.0f, 1.0f), 1.0f, false);
            hudFocusDarkness->Show();
        }
        break;
    case State::Step08:
        if (spark)
        {
            // Undoes what Step06 set and removes the flash at once, leaving the darkness around
            // the born.
            hudFocusLightSpark->supressAlpha = false;
            hudFocusLightSpark->finishedCutscene = true;
            hudFocusLightSpark->ForceHide();
        }
        break;
    case State::Step09:
        // From here the darkness fades and the start text is enabled; the 3.7 seconds of this step
        // give both time before control is handed over.
        if (spark)
            hudFocusLightSpark->Reset();
        if (darkness)
            hudFocusDarkness->Hide();
        if (There(textSystemStartGame, CutSceneTexts::kStartGameText))
            textSystemStartGame->activateByCodeEnabler = true;
        break;
    case State::Step10:
        EndCutScene();
        // The movement tutorial takes the slider away until the player reaches it.
        if (Game::Alive(tutorialMove) && !tutorialMove->IsEnabled())
        {
            tutorialMove->SetupTutorial();
            tutorialMove->isEnabled = true;
        }
        // Control is given back last, once the tutorial has been set up.
        if (Game::Alive(gameWorldManager) && Game::Alive(gameWorldManager->GetBorn()))
            gameWorldManager->GetBorn()->SetCanControl(true);
        break;
    default:
        break;
    }
    QZ_CutScene::ChangeState(state);
}

// Every step here is purely timed, so one rule serves all ten: the state becomes an index from
// Step00, and that index picks the length.
State QZ_CutSceneW00L01GameStart::UpdateState()
{
    if (currentState == State::Idle)
        return startCutScene ? State::Step00 : State::Idle;
    const int step = int(currentState) - int(State::Step00);
    // Step10 gives index 10 and so remains the final state.
    if (step < 0 || step > 9)
        return currentState;
    return StepOn(currentElapsedTime >= StepTime(step), State(int(currentState) + 1), currentElapsedTime);
}

// Makes the class and its fields known to the script runtime by name. References found in
// Initialize and the running clock are marked as runtime; texts, times, speeds and the next level
// are marked as level data. A new field needs an entry here to be reachable by name.
ORVEX_SCRIPT_CLASS(QZ_CutSceneStoryTellingEndWorld, GameRegistration::kModule, "", "QZ_CutSceneStoryTellingEndWorld")
{
    using namespace GameRegistration;
    using S = QZ_CutSceneStoryTellingEndWorld;
    c.Constructor(&S::ScriptConstructor);
    c.Field("textManager", &S::textManager, kRuntime);
    c.Field("hudLoading", &S::hudLoading, kRuntime);
    c.Field("gameCamera", &S::gameCamera, kRuntime);
    c.Field("screenManager", &S::screenManager, kRuntime);
    c.Field("audioManager", &S::audioManager, kRuntime);
    c.Field("textDisplay1", &S::textDisplay1, kRuntime);
    c.Field("textId", &S::textId, kLevelData);
    c.Field("nextLevel", &S::nextLevel, kLevelData);
    c.Field("elapsedTimeStep00", &S::elapsedTimeStep00, kLevelData);
    c.Field("elapsedTimeStep03", &S::elapsedTimeStep03, kLevelData);
    c.Field("elapsedTimeStep04", &S::elapsedTimeStep04, kLevelData);
    c.Field("elapsedTimeStep05", &S::elapsedTimeStep05, kLevelData);
    c.Field("elapsedTimeStep06", &S::elapsedTimeStep06, kLevelData);
    c.Field("elapsedTimeStep07", &S::elapsedTimeStep07, kLevelData);
    c.Field("elapsedTimeStep08", &S::elapsedTimeStep08, kLevelData);
    c.Field("elapsedTimeStep09", &S::elapsedTimeStep09, kLevelData);
    c.Field("currentElapsedTime", &S::currentElapsedTime, kRuntime);
    c.Field("hideSpeedSkip", &S::hideSpeedSkip, kLevelData);
    c.Field("showSpeedSkip", &S::showSpeedSkip, kLevelData);
    c.Field("hideSpeedNormal", &S::hideSpeedNormal, kLevelData);
    c.Field("showSpeedNormal", &S::showSpeedNormal, kLevelData);
    c.Field("showOnlyText", &S::showOnlyText, kLevelData);
    c.Field("songToPlayWhenStartingNewWorld", &S::songToPlayWhenStartingNewWorld, kLevelData);
    c.Field("UnlocksAchievement", &S::UnlocksAchievement, kLevelData);
    c.Field("achievementsNormalModeToUnlock", &S::achievementsNormalModeToUnlock, kLevelData);
}

ORVEX_SCRIPT_CLASS(QZ_CutSceneW00L01GameStart, GameRegistration::kModule, "", "QZ_CutSceneW00L01GameStart")
{
    using namespace GameRegistration;
    using S = QZ_CutSceneW00L01GameStart;
    c.Constructor(&S::ScriptConstructor);
    c.Field("hudFocusDarkness", &S::hudFocusDarkness, kRuntime);
    c.Field("hudFocusLightSpark", &S::hudFocusLightSpark, kRuntime);
    c.Field("gameCamera", &S::gameCamera, kRuntime);
    c.Field("hudManager", &S::hudManager, kRuntime);
    c.Field("audioManager", &S::audioManager, kRuntime);
    c.Field("tutorialMove", &S::tutorialMove, kRuntime);
    // Although this and the start text are marked as level data, Initialize assigns both again
    // from a lookup by name, so the lookup's result is the one that counts.
    c.Field("blackQuad", &S::blackQuad, kLevelData);
    c.Field("textSystemStartGame", &S::textSystemStartGame, kLevelData);
    c.Field("elapsedTimeStep00", &S::elapsedTimeStep00, kLevelData);
    c.Field("elapsedTimeStep01", &S::elapsedTimeStep01, kLevelData);
    c.Field("elapsedTimeStep02", &S::elapsedTimeStep02, kLevelData);
    c.Field("elapsedTimeStep03", &S::elapsedTimeStep03, kLevelData);
    c.Field("elapsedTimeStep04", &S::elapsedTimeStep04, kLevelData);
    c.Field("elapsedTimeStep05", &S::elapsedTimeStep05, kLevelData);
    c.Field("elapsedTimeStep06", &S::elapsedTimeStep06, kLevelData);
    c.Field("elapsedTimeStep07", &S::elapsedTimeStep07, kLevelData);
    c.Field("elapsedTimeStep08", &S::elapsedTimeStep08, kLevelData);
    c.Field("elapsedTimeStep09", &S::elapsedTimeStep09, kLevelData);
    c.Field("currentElapsedTime", &S::currentElapsedTime, kRuntime);
    c.Field("screenBornPosition", &S::screenBornPosition, kRuntime);
    c.Method<&S::CalculateScreenPos>("CalculateScreenPos");
}
