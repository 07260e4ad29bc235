/*
 * Runs the in-level lesson that teaches one colour: open the palette, pick the colour, paint the
 * marked spot. UpdateState decides when a step is over and names the next one, while ChangeState
 * does the work of entering a step, such as placing marks and granting or taking controls. The
 * steps run in a fixed order from Idle to Step09 and share one timer, currentElapsedTime. The skip
 * flags do not remove steps; they make them pass without marks or waiting for the player. Managers
 * and marks are looked up in Initialize and tested before use, since a level may lack some of
 * them.
 */
#include "Game/Scenes/QZ_LogicTutorialColor.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Hud/QZ_HudColor.h"
#include "Game/Hud/QZ_HudFocusPointDarkness.h"
#include "Game/Hud/QZ_HudFocusPointLightSpark.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Hud/QZ_HudPalette.h"
#include "Game/Hud/QZ_HudTutorialArrow.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/LevelObjects/QZ_LogicTriggers.h"
#include "Game/LevelObjects/QZ_TextDisplay.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_LogicBornAura.h"
#include "Game/Physics/QZ_Physics.h"
#include "Game/Presentation/QZ_TutorialParticles.h"
#include "Game/Presentation/TutorialTexts.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "Game/World/QZ_GameCamera.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Game/World/QZ_ProfileManager.h"
#include "ScriptAPI/Camera.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

namespace TutorialColorCpp
{
// Gives the name of the HUD object for a colour's button. A colour without a button gives nullptr,
// which NamedComponent turns into a null reference.
const char* ColorButtonName(TerrainColor color)
{
    switch (color)
    {
    case TerrainColor::Black:
        return TutorialTexts::kColorBlack;
    case TerrainColor::Blue:
        return TutorialTexts::kColorBlue;
    case TerrainColor::Red:
        return TutorialTexts::kColorRed;
    case TerrainColor::Yellow:
        return TutorialTexts::kColorYellow;
    case TerrainColor::Green:
        return TutorialTexts::kColorGreen;
    case TerrainColor::Brown:
        return TutorialTexts::kColorBrown;
    default:
        return nullptr;
    }
}

// Finds an object by name and takes its component. A null name skips the search, and an object
// that is not found gives null, so callers must test the result before using it.
template <class T>
Ref<T> NamedComponent(const char* name)
{
    Ref<OrvexEngine::GameObject> go = name ? OrvexEngine::GameObject::Find(Game::Text(name)) : nullptr;
    return go ? go->GetComponent<T>() : nullptr;
}
} // namespace TutorialColorCpp

QZ_LogicTutorialColor::~QZ_LogicTutorialColor() = default;

// Sets the defaults of a new lesson. The fields set here are registered as level data, so these
// are starting values and not constants.
void QZ_LogicTutorialColor::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    mouseDisplacementSpeed = 0.7f;
    mTutorialMouseZPosition = -11.0f;
    tutorialColor = TerrainColor::Blue;
    wakeTime = 1.5f;
    firstDarknessSpeed = 0.3f;
    darknessSpeed = 0.3f;
    colorScalingSpeed = 1.0f;
    colorScalingAmount = 0.5f;
    triggerAlways = true;
    clickTime = 1.0f;
    mouseTargetPositionForSecondStep = Vector2(-220.0f, -90.0f);
    timeBetweenTabAndMouse = 1.0f;
}

// Looks up everything the later steps use. The colour button is found through tutorialColor, so a
// colour changed after this call would leave hudColor on the old button.
void QZ_LogicTutorialColor::Initialize()
{
    QZ_Logic::Initialize();
    hudManager = Game::FindObject<QZ_HudManager>();
    brushManager = Game::FindObject<QZ_BrushManager>();
    gameCamera = Game::FindObject<QZ_GameCamera>();
    inputManager = Game::FindObject<QZ_InputManager>();
    hudPalette = Game::FindObject<QZ_HudPalette>();
    menuManager = Game::FindObject<QZ_MenuManager>();
    tutorialTrigger = GetComponentInChildren<QZ_LogicBornTrigger>();
    tutorialParticles = GetComponentInChildren<QZ_TutorialParticles>();
    tutorialArrows = GetComponentInChildren<QZ_HudTutorialArrow>();
    hudColor = TutorialColorCpp::NamedComponent<QZ_HudColor>(TutorialColorCpp::ColorButtonName(tutorialColor));
    hudFocusDarkness = TutorialColorCpp::NamedComponent<QZ_HudFocusPointDarkness>(TutorialTexts::kDarkness);
    hudFocusLightSpark = TutorialColorCpp::NamedComponent<QZ_HudFocusPointLightSpark>(TutorialTexts::kLightSpark);
    wasVisibleBeforePause = false;
    RemoveGamepadHint();
}

// Compares the game objects and not the components, so two different physics components on the
// same object count as a match. Any dead link on the way to the player's body gives false.
bool QZ_LogicTutorialColor::IsBorn(Ref<QZ_Physics> p)
{
    if (!Game::Alive(p) || !Game::Alive(gameWorldManager) || !Game::Alive(gameWorldManager->GetBorn()))
        return false;
    Ref<QZ_Physics> body(gameWorldManager->GetBorn()->GetBornPhysics().Get());
    return Game::Alive(body) && p->get_gameObject()->GetInstanceID() == body->get_gameObject()->GetInstanceID();
}

bool QZ_LogicTutorialColor::CheckTutorialTrigger()
{
    return Game::Alive(tutorialTrigger) && tutorialTrigger->IsActivated();
}

// Turns a world position into a fraction of the picture between the black borders. With a border
// of 100 and a picture 800 wide, a point at pixel 500 gives (500 - 100) / 800 = 0.5. Points
// outside the picture give values below 0 or above 1, as nothing is clamped.
Vector2 QZ_LogicTutorialColor::CalculateScreenPos(Vector3 worldPos)
{
    Ref<OrvexEngine::Camera> camera =
        Game::Alive(gameCamera) ? gameCamera->GetComponent<OrvexEngine::Camera>() : nullptr;
    QZ_ConfigurationManager& config = QZ_ConfigurationManager::GetInstance();
    const float w = config.GetScreenWithoutBordersWidth(), h = config.GetScreenWithoutBordersHeight();
    // Without a camera or a usable picture size the centre is returned, which also keeps the
    // divisions below from dividing by zero.
    if (!Game::Alive(camera) || w <= 0.0f || h <= 0.0f)
        return Vector2(0.5f, 0.5f);
    const Vector3 p = camera->WorldToScreenPoint(worldPos);
    return Vector2((p.x - config.GetBlackBorderX()) / w, (p.y - config.GetBlackBorderY()) / h);
}

// Puts the arrows on the HUD but hidden; PlaceArrows is what shows them. The flag stays true until
// RemoveArrows, so it tells whether the lesson currently owns arrows on the HUD.
void QZ_LogicTutorialColor::AddArrows()
{
    if (!Game::Alive(tutorialArrows))
        return;
    if (Game::Alive(hudManager))
        hudManager->AddHudElement(tutorialArrows->get_gameObject()->get_name());
    tutorialArrows->ForceHide();
    arrowsWereAddedBeforePause = true;
}

// Counterpart of AddArrows. It clears the flag as well, so an unpause after this call does not
// bring the arrows back; Pause has to work around that.
void QZ_LogicTutorialColor::RemoveArrows()
{
    if (!Game::Alive(tutorialArrows))
        return;
    tutorialArrows->ForceHide();
    if (Game::Alive(hudManager))
        hudManager->RemoveHudElement(tutorialArrows->get_gameObject()->get_name());
    arrowsWereAddedBeforePause = false;
}

void QZ_LogicTutorialColor::RemoveGamepadHint()
{
    if (Game::Alive(hudManager))
        hudManager->RemoveHudElement(Game::Text(TutorialTexts::kGamepadHint));
}

void QZ_LogicTutorialColor::Pause()
{
    QZ_Logic::Pause();
    RemoveGamepadHint();
    // The flag says what the unpause brings back, so taking the arrows off keeps it.
    const bool arrows = arrowsWereAddedBeforePause;
    // This call sets arrowsWereAddedBeforePause to false, so the copy taken above is written back
    // afterwards. Without it Unpause would never restore the arrows.
    RemoveArrows();
    arrowsWereAddedBeforePause = arrows;
}

void QZ_LogicTutorialColor::Unpause()
{
    QZ_Logic::Unpause();
    if (wasVisibleBeforePause && UseWiiGamepad && Game::Alive(hudManager))
        hudManager->AddHudElement(Game::Text(TutorialTexts::kGamepadHint));
    if (arrowsWereAddedBeforePause)
        AddArrows();
}

// Shows the particles while their spot lacks the right colour and hides them once it has it. Being
// called on every update of the last steps, it also brings them back if the spot stops being
// painted correctly.
void QZ_LogicTutorialColor::CheckTutorialParticles()
{
    if (!Game::Alive(tutorialParticles))
        return;
    if (tutorialParticles->IsPaintedOfRightColor())
        tutorialParticles->Hide();
    else
        tutorialParticles->Show();
}

// Tests before it adds, so a duration of zero passes on the first call. With a duration of 1.0 and
// frames of 0.4 s, three calls raise the timer to 1.2 and the fourth returns true. ChangeState
// must have cleared the timer when the step began.
bool QZ_LogicTutorialColor::WaitFor(float duration)
{
    if (currentElapsedTime >= duration)
        return true;
    currentElapsedTime += OrvexEngine::Time::get_deltaTime();
    return false;
}

// Without a live profile the event counts as not done, so the lesson can still start.
bool QZ_LogicTutorialColor::EventDone()
{
    Ref<QZ_ProfileManager> profile = Game::FindObject<QZ_ProfileManager>();
    return Game::Alive(profile) && profile->EventHappened(tutorialEvent);
}

void QZ_LogicTutorialColor::RecordEvent()
{
    if (Ref<QZ_ProfileManager> profile = Game::FindObject<QZ_ProfileManager>())
        profile->SetGameEventHappened(tutorialEvent);
}

Vector3 QZ_LogicTutorialColor::PalettePosition()
{
    return Game::Alive(hudPalette) ? hudPalette->get_transform()->get_position() : get_transform()->get_position();
}

// Falls back to the palette when the colour has no button, and through PalettePosition to this
// object's own place when there is no palette either, so the marks get a position in each case.
Vector3 QZ_LogicTutorialColor::ColorButtonPosition()
{
    return Game::Alive(hudColor) ? hudColor->get_transform()->get_position() : PalettePosition();
}

// Called on each update of the steps that point at something, because the target or the camera can
// move after the marks were placed. The light is optional since the painting step places only
// darkness and arrows.
void QZ_LogicTutorialColor::FollowWithMarks(Vector2 p, bool withLight)
{
    if (withLight && Game::Alive(hudFocusLightSpark))
        hudFocusLightSpark->UpdateFocusPosition(p);
    if (Game::Alive(hudFocusDarkness))
        hudFocusDarkness->UpdateFocusPosition(p);
    if (Game::Alive(tutorialArrows))
        tutorialArrows->UpdateFocusPosition(p);
}

void QZ_LogicTutorialColor::SetPaletteAndButtonControl(bool can)
{
    if (Game::Alive(hudPalette))
        hudPalette->SetCanControl(can);
    if (Game::Alive(hudColor))
        hudColor->SetCanControl(can);
}

// Returns the step to be in next, or currentState to stay. Apart from the timer, the marks, the
// particles and the control taken away at the end of Step04, it changes nothing; entry work
// belongs in ChangeState.
State QZ_LogicTutorialColor::UpdateState()
{
    switch (currentState)
    {
    case State::Idle:
        // With triggerAlways set, the lesson starts even if its event is already recorded;
        // otherwise a recorded event keeps it in Idle although the trigger is activated.
        return CheckTutorialTrigger() && (!EventDone() || triggerAlways) ? State::Wake : currentState;
    case State::Wake:
        return WaitFor(wakeTime) ? State::Step00 : currentState;
    case State::Step00:
        return WaitFor(elapsedTimeStep00) ? State::Step01 : currentState;
    case State::Step01:
    {
        FollowWithMarks(CalculateScreenPos(PalettePosition()), true);
        const PaletteState s = Game::Alive(hudPalette) ? hudPalette->GetPaletteState() : PaletteState::Idle;
        // Folded, idle or on the way to idle means the player has not opened the palette yet; any
        // other state counts as opened. A missing palette reads as Idle, so then only skipFirst
        // leads on.
        const bool opened =
            s != PaletteState::Idle && s != PaletteState::ShowPaletteFolded && s != PaletteState::MovingToIdle;
        return opened || skipFirst ? State::Step02 : currentState;
    }
    case State::Step02:
        return WaitFor(elapsedTimeStep02) ? State::Step03 : currentState;
    // Step03 lasts a single update: its marks are placed on entry, and Step04 then does the
    // waiting and keeps them in position.
    case State::Step03:
        return State::Step04;
    case State::Step04:
    {
        FollowWithMarks(CalculateScreenPos(ColorButtonPosition()), true);
        const PaletteState s = Game::Alive(hudPalette) ? hudPalette->GetPaletteState() : PaletteState::Idle;
        // The choice counts only once the palette is closing or closed. The brush may hold the
        // lesson colour since Step00, so the colour alone would end the step while the palette is
        // still open. A missing palette reads as Idle and so passes this half of the test.
        const bool closing = s == PaletteState::Idle || s == PaletteState::HideColors ||
                             s == PaletteState::HidePaletteUnfolded || s == PaletteState::ShowPaletteFolded ||
                             s == PaletteState::MovingToIdle;
        const bool chosen = Game::Alive(brushManager) && brushManager->GetSelectedBrushTerrainColor() == tutorialColor;
        // UseMouseRight ends the step on its first update, whatever the brush holds. Palette and
        // button are locked here, on the way out, so the choice cannot be changed during the steps
        // that follow.
        if ((chosen && closing) || UseMouseRight)
        {
            SetPaletteAndButtonControl(false);
            return State::Step05;
        }
        return currentState;
    }
    case State::Step05:
        return WaitFor(elapsedTimeStep05) ? State::Step06 : currentState;
    case State::Step06:
        return WaitFor(elapsedTimeStep06) ? State::Step07 : currentState;
    case State::Step07:
        if (Game::Alive(tutorialParticles))
            FollowWithMarks(CalculateScreenPos(tutorialParticles->GetCenterNodesPosition()), false);
        // A lesson without particles has no spot to paint and passes at once, as does one with
        // skipThird.
        return (!Game::Alive(tutorialParticles) || tutorialParticles->IsPaintedOfRightColor() || skipThird)
                   ? State::Step08
                   : currentState;
    case State::Step08:
        // Same test as WaitFor, written out because the particles must also be refreshed on each
        // waiting update.
        if (currentElapsedTime >= elapsedTimeStep08)
            return State::Step09;
        currentElapsedTime += OrvexEngine::Time::get_deltaTime();
        CheckTutorialParticles();
        return currentState;
    // The last step has no way out here; it goes on showing or hiding the particles for as long as
    // it is updated.
    case State::Step09:
        CheckTutorialParticles();
        return currentState;
    default:
        return currentState;
    }
}

// The HUD keeps its focus marks off until somebody places them, and a mark
// off the HUD neither moves nor shows.
void QZ_LogicTutorialColor::PutOnHud(const Ref<QZ_HudElement>& mark)
{
    if (Game::Alive(hudManager) && !mark->isAddedToHudManager)
        hudManager->AddHudElement(mark->get_gameObject()->get_name());
}

// Hides the light before showing it, so that it grows from nothing at the new place even if it was
// still visible at the last one. PlaceDarkness and PlaceArrows do the same.
void QZ_LogicTutorialColor::PlaceLightSpark(Vector2 p)
{
    if (!Game::Alive(hudFocusLightSpark))
        return;
    PutOnHud(hudFocusLightSpark);
    QZ_HudLightSparkElementParameters k{};
    // One set of parameters serves for both arguments of SetFocusPoint; the braces zero any field
    // not set here.
    k.rotationSpeed = 1.0f;
    k.baseScale = 400.0f;
    // Half the full size a second: 0.5 units a second would keep a light of
    // 400 units out of sight for the whole lesson.
    k.scalingTransitionSpeedShow = k.scalingTransitionSpeedHide = 0.5f * k.baseScale;
    k.autoScalingSpeed = 0.5f;
    k.autoScalingAmount = 0.15f;
    hudFocusLightSpark->SetFocusPoint(p, 0.5f, HudAlignment::BottomLeft, k, k);
    hudFocusLightSpark->ForceHide();
    hudFocusLightSpark->Show();
}

// The speed and the smallest scale come from the caller: the first step has its own speed,
// firstDarknessSpeed, and the painting step uses a scale of 1200 where the palette steps use 1100.
void QZ_LogicTutorialColor::PlaceDarkness(Vector2 p, float speed, float minScale)
{
    if (!Game::Alive(hudFocusDarkness))
        return;
    PutOnHud(hudFocusDarkness);
    hudFocusDarkness->SetFocusPoint(DarknessType::FullDarkness, p, -0.001f, HudAlignment::BottomLeft, speed, true,
                                    Vector3(minScale, minScale, 1.0f), Vector3(10000.0f, 10000.0f, 1.0f), 0.75f, false);
    hudFocusDarkness->ForceHide();
    hudFocusDarkness->Show();
}

// Does not put the arrows on the HUD as the other two do with their marks; it relies on AddArrows
// having run in Idle. The arrow name differs per step and comes from the level.
void QZ_LogicTutorialColor::PlaceArrows(Vector2 p, const Ref<ScriptRuntime::String>& arrow)
{
    if (!Game::Alive(tutorialArrows))
        return;
    tutorialArrows->SetFocusPoint(p, -0.0015f, HudAlignment::BottomLeft, 0.0f, 70.0f, 1.0f, arrow);
    tutorialArrows->ForceHide();
    tutorialArrows->Show();
}

// Darkness goes through its ordinary Hide, while light and arrows are forced off.
void QZ_LogicTutorialColor::HideMarks(bool darkness, bool light, bool arrows)
{
    if (darkness && Game::Alive(hudFocusDarkness))
        hudFocusDarkness->Hide();
    if (light && Game::Alive(hudFocusLightSpark))
        hudFocusLightSpark->ForceHide();
    if (arrows && Game::Alive(tutorialArrows))
        tutorialArrows->ForceHide();
}

// Entry work for each step. States without a case, such as Wake and Step06, only need the timer
// reset and the call to the base class at the end.
void QZ_LogicTutorialColor::ChangeState(LogicState state)
{
    // The timed steps share this timer, so it must start at zero: time left from a wake of 1.5 s
    // would end a following wait of 1.0 s at once. Idle and Step04 do not read it.
    if (state != State::Idle && state != State::Step04)
        currentElapsedTime = 0.0f;
    const bool palette = Game::Alive(hudPalette);
    const bool input = Game::Alive(inputManager);
    switch (state)
    {
    // Brings the lesson to its resting look: particles and marks out of sight, arrows on the HUD
    // but hidden, ready for PlaceArrows.
    case State::Idle:
        if (Game::Alive(tutorialParticles))
            tutorialParticles->Hide();
        if (Game::Alive(hudFocusLightSpark))
            hudFocusLightSpark->ForceHide();
        if (Game::Alive(hudFocusDarkness))
            hudFocusDarkness->ForceHide();
        AddArrows();
        if (UseWiiGamepad)
            RemoveGamepadHint();
        break;
    case State::Step00:
    {
        // Colours other than black are recorded as soon as the lesson starts. Black is recorded in
        // Step08, after the painting step.
        if (tutorialColor != TerrainColor::Black)
            RecordEvent();
        if (Game::Alive(hudManager))
        {
            // The mouse is reset only if the palette is not on the HUD yet, so this test has to
            // come before the palette is added below.
            if (input && !hudManager->HasHudElement(Game::Text(TutorialTexts::kPalette)))
                inputManager->ResetMousePosition();
            hudManager->AddHudElement(Game::Text(TutorialTexts::kTerrainPainter));
            hudManager->AddHudElement(Game::Text(TutorialTexts::kPalette));
        }
        // The palette takes a colour only while on the HUD, so it is put there first.
        if (palette)
            hudPalette->GetNewColor(tutorialColor);
        // Gives the brush the lesson colour in advance. Step04 then finds the colour already
        // chosen and waits only for the palette to close.
        if (!skipFirst && setTutorialColorBeforeFirstStep && Game::Alive(brushManager))
        {
            if (tutorialColor == TerrainColor::Blue)
                brushManager->ForceWhiteParticle(true);
            brushManager->SetSelectedBrushColor(tutorialColor);
        }
        if (Game::Alive(menuManager))
            menuManager->SetDoNotAddPalette(false);
        // The palette is left alone only when both palette steps are skipped and it is idle.
        // Otherwise it is set to show folded if the player has to open it, and not folded if
        // skipFirst is set.
        if (palette && !(skipFirst && skipSecond && hudPalette->GetPaletteState() == PaletteState::Idle))
            hudPalette->SetShowFoldedPaletteState(!skipFirst);
        Ref<QZ_LogicBorn> born = Game::Alive(gameWorldManager) ? gameWorldManager->GetBorn() : nullptr;
        if (Game::Alive(born))
        {
            if (Game::Alive(born->GetAura()))
            {
                born->GetAura()->SetColor(tutorialColor);
                born->GetAura()->ForceToTargetColor();
            }
            // The player is stopped before control is taken away, so that no movement carries on
            // through the lesson.
            born->Stop();
        }
        // Control is first cut as a whole, then given back piece by piece: palette, colour button,
        // left mouse and tab. Moving this call below the grants could take them away again.
        if (input)
            inputManager->DisableControl();
        SetPaletteAndButtonControl(true);
        if (input)
        {
            inputManager->SetCanControlMouseLeft(true);
            inputManager->SetCanControlTab(true);
            inputManager->SetCanControlMouseRight(false);
        }
        RemoveGamepadHint();
        break;
    }
    case State::Step01:
        // With the first step skipped nobody opens the palette by hand, so it is forced open for
        // the choice of colour, unless that is skipped too. UpdateState then leaves this step on
        // its next update.
        if (skipFirst)
        {
            if (!skipSecond && palette)
                hudPalette->ForceOpenPalette();
            break;
        }
        showTab = true;
        showMouse = hideMouse = hideTab = false;
        elapsedTimeAuxForTabMouse = 0.0f;
        {
            const Vector2 p = CalculateScreenPos(PalettePosition()) + Vector2(0.06f, 0.02f);
            if (palette)
                hudPalette->SetAutoScaling(colorScalingAmount, colorScalingSpeed);
            PlaceLightSpark(p);
            PlaceDarkness(p, firstDarknessSpeed, 1100.0f);
            PlaceArrows(p, enabledArrowAtStep1);
        }
        break;
    case State::Step02:
        // Tab was allowed for opening the palette only, so it is withdrawn even when the first
        // step was skipped.
        if (input)
            inputManager->SetCanControlTab(false);
        if (!skipFirst)
        {
            if (palette)
                hudPalette->DisableAutoScaling();
            HideMarks(true, true, true);
        }
        break;
    case State::Step03:
        // The marks move from the palette to the colour button. It is placed on entry here so that
        // Step04, which has no timer or marks of its own, can simply follow it.
        if (!skipSecond)
        {
            const Vector2 p = CalculateScreenPos(ColorButtonPosition());
            PlaceLightSpark(p);
            PlaceDarkness(p, darknessSpeed, 1100.0f);
            PlaceArrows(p, enabledArrowAtStep2);
            if (Game::Alive(hudColor))
                hudColor->SetAutoScaling(colorScalingAmount, colorScalingSpeed);
        }
        break;
    case State::Step04:
        // Stands in for the player's choice when the second step is skipped. With UseMouseRight
        // and a live brush manager the brush's present colour is used, otherwise the lesson
        // colour.
        if (skipSecond && palette)
            hudPalette->ActivateFastAccess(UseMouseRight && Game::Alive(brushManager)
                                               ? brushManager->GetSelectedBrushTerrainColor()
                                               : tutorialColor);
        break;
    case State::Step05:
        if (!skipSecond)
        {
            HideMarks(true, true, true);
            // Pairs with the white particle forced for blue in Step00.
            if (tutorialColor == TerrainColor::Blue && Game::Alive(brushManager))
                brushManager->ForceWhiteParticle(false);
        }
        break;
    case State::Step07:
        // Control is cut only if there is a spot to paint. The painter and the left mouse are
        // granted after this block in either case, so they survive the cut.
        if (!skipThird && Game::Alive(tutorialParticles))
        {
            const Vector2 p = CalculateScreenPos(tutorialParticles->GetCenterNodesPosition());
            PlaceDarkness(p, darknessSpeed, 1200.0f);
            PlaceArrows(p, enabledArrowAtStep3);
            if (input)
                inputManager->DisableControl();
        }
        // Painting is the one control left.
        if (Game::Alive(hudManager))
            if (Ref<QZ_HudElement> painter = hudManager->GetHudElement(Game::Text(TutorialTexts::kTerrainPainter)))
                painter->SetCanControl(true);
        if (input)
            inputManager->SetCanControlMouseLeft(true);
        CheckTutorialParticles();
        break;
    case State::Step08:
        if (input)
            inputManager->EnableControl();
        if (UseWiiGamepad)
            RemoveGamepadHint();
        // Catches black, which Step00 left out, and does not record an event twice.
        if (!EventDone())
            RecordEvent();
        // Leaves the light out because Step07 never placed it.
        if (!skipThird)
            HideMarks(true, false, true);
        break;
    case State::Step09:
        // Also clears the arrows flag, so a pause after the lesson does not bring them back.
        RemoveArrows();
        if (Game::Alive(textToActivateWhenDone))
            textToActivateWhenDone->activateByCodeEnabler = true;
        if (UseWiiGamepad)
            RemoveGamepadHint();
        break;
    default:
        break;
    }
    // The base class is called last, after the entry work of the step is complete.
    QZ_Logic::ChangeState(state);
}

// Binds the members to the names known to scripts and levels. kLevelData marks what a level
// supplies, kRuntime what is looked up or tracked during play. Renaming a member breaks the build
// here, but the string beside it does not follow, so a name used by level data should stay as it
// is.
ORVEX_SCRIPT_CLASS(QZ_LogicTutorialColor, GameRegistration::kModule, "", "QZ_LogicTutorialColor")
{
    using namespace GameRegistration;
    using T = QZ_LogicTutorialColor;
    c.Constructor(&T::ScriptConstructor);
    c.Field("hudManager", &T::hudManager, kRuntime);
    c.Field("hudFocusLightSpark", &T::hudFocusLightSpark, kRuntime);
    c.Field("hudFocusDarkness", &T::hudFocusDarkness, kRuntime);
    c.Field("brushManager", &T::brushManager, kRuntime);
    c.Field("hudColor", &T::hudColor, kRuntime);
    c.Field("gameCamera", &T::gameCamera, kRuntime);
    c.Field("inputManager", &T::inputManager, kRuntime);
    c.Field("hudPalette", &T::hudPalette, kRuntime);
    c.Field("menuManager", &T::menuManager, kRuntime);
    c.Field("tutorialParticles", &T::tutorialParticles, kRuntime);
    c.Field("tutorialArrows", &T::tutorialArrows, kRuntime);
    c.Field("TutorialMouseIdle", &T::TutorialMouseIdle, kLevelData);
    c.Field("TutorialMouseClickLeft", &T::TutorialMouseClickLeft, kLevelData);
    c.Field("TutorialMouseClickRight", &T::TutorialMouseClickRight, kLevelData);
    c.Field("mouseDisplacementSpeed", &T::mouseDisplacementSpeed, kLevelData);
    c.Field("mTutorialMouseClick", &T::mTutorialMouseClick, kLevelData);
    c.Field("mTutorialMouseZPosition", &T::mTutorialMouseZPosition, kLevelData);
    c.Field("tutorialTrigger", &T::tutorialTrigger, kRuntime);
    c.Field("tutorialEvent", &T::tutorialEvent, kLevelData);
    c.Field("tutorialColor", &T::tutorialColor, kLevelData);
    c.Field("textToActivateWhenDone", &T::textToActivateWhenDone, kLevelData);
    c.Field("tutorialColorSelected", &T::tutorialColorSelected, kRuntime);
    c.Field("setTutorialColorBeforeFirstStep", &T::setTutorialColorBeforeFirstStep, kLevelData);
    c.Field("wakeTime", &T::wakeTime, kLevelData);
    c.Field("elapsedTimeStep00", &T::elapsedTimeStep00, kLevelData);
    c.Field("elapsedTimeStep02", &T::elapsedTimeStep02, kLevelData);
    c.Field("elapsedTimeStep05", &T::elapsedTimeStep05, kLevelData);
    c.Field("elapsedTimeStep06", &T::elapsedTimeStep06, kLevelData);
    c.Field("elapsedTimeStep08", &T::elapsedTimeStep08, kLevelData);
    c.Field("currentElapsedTime", &T::currentElapsedTime, kRuntime);
    c.Field("skipFirst", &T::skipFirst, kLevelData);
    c.Field("skipSecond", &T::skipSecond, kLevelData);
    c.Field("skipThird", &T::skipThird, kLevelData);
    c.Field("firstDarknessSpeed", &T::firstDarknessSpeed, kLevelData);
    c.Field("darknessSpeed", &T::darknessSpeed, kLevelData);
    c.Field("colorScalingSpeed", &T::colorScalingSpeed, kLevelData);
    c.Field("colorScalingAmount", &T::colorScalingAmount, kLevelData);
    c.Field("enabledArrowAtStep1", &T::enabledArrowAtStep1, kLevelData);
    c.Field("enabledArrowAtStep2", &T::enabledArrowAtStep2, kLevelData);
    c.Field("enabledArrowAtStep3", &T::enabledArrowAtStep3, kLevelData);
    c.Field("triggerAlways", &T::triggerAlways, kLevelData);
    c.Field("UseMouseLeft", &T::UseMouseLeft, kLevelData);
    c.Field("UseMouseRight", &T::UseMouseRight, kLevelData);
    c.Field("UseWiiGamepad", &T::UseWiiGamepad, kLevelData);
    c.Field("clickTime", &T::clickTime, kLevelData);
    c.Field("wasVisibleBeforePause", &T::wasVisibleBeforePause, kRuntime);
    c.Field("arrowsWereAddedBeforePause", &T::arrowsWereAddedBeforePause, kRuntime);
    c.Field("paletteStartAnimationPos", &T::paletteStartAnimationPos, kLevelData);
    c.Field("mouseTargetPositionForSecondStep", &T::mouseTargetPositionForSecondStep, kLevelData);
    c.Field("showMouse", &T::showMouse, kRuntime);
    c.Field("hideMouse", &T::hideMouse, kRuntime);
    c.Field("showTab", &T::showTab, kRuntime);
    c.Field("hideTab", &T::hideTab, kRuntime);
    c.Field("timeBetweenTabAndMouse", &T::timeBetweenTabAndMouse, kLevelData);
    c.Field("elapsedTimeAuxForTabMouse", &T::elapsedTimeAuxForTabMouse, kRuntime);
    c.Method<&T::CheckTutorialTrigger>("CheckTutorialTrigger");
    c.Method<&T::AddArrows>("AddArrows");
    c.Method<&T::RemoveArrows>("RemoveArrows");
    c.Method<&T::CheckTutorialParticles>("CheckTutorialParticles");
}
