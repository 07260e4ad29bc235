/*
 * Runs the paint palette: a folded picture slides out, comes back unfolded with a ball for each
 * owned colour, takes a choice and folds again. ApplyHudElementEffects steps the state machine,
 * one case per call, mostly waiting for a slide or for the balls to finish scaling. SetColor
 * changes the choice and passes it to the bars, the fast-access ball and the brush manager. Two
 * lists stay apart: colors holds the balls on the HUD, currentColors the colours counted as
 * gained. Show, Hide and ForceHide take the two colour bars along with the palette.
 */
#include "Game/Hud/QZ_HudPalette.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/GameTrace.h"
#include "Game/Hud/QZ_HudColor.h"
#include "Game/Hud/QZ_HudColorBar.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
// The six balls by their colour, eraser first.
struct PaletteBall
{
    // Names both the HUD element and the scene object: AddColorToHud uses it for the two lookups.
    const char* name;
    TerrainColor color;
};
constexpr PaletteBall kPaletteBalls[6] = {
    {GameTexts::kHudColorEraser, TerrainColor::Black},  {GameTexts::kHudColorBlue, TerrainColor::Blue},
    {GameTexts::kHudColorRed, TerrainColor::Red},       {GameTexts::kHudColorGreen, TerrainColor::Green},
    {GameTexts::kHudColorYellow, TerrainColor::Yellow}, {GameTexts::kHudColorBrown, TerrainColor::Brown},
};

// Null for a colour without a ball. PaletteKnowsColor builds on that, and SetColor and GetNewColor
// ask it first, so past that guard the name is known to exist.
const char* PaletteBallName(TerrainColor color)
{
    for (const PaletteBall& ball : kPaletteBalls)
        if (ball.color == color)
            return ball.name;
    return nullptr;
}

bool PaletteKnowsColor(TerrainColor color)
{
    return PaletteBallName(color) != nullptr;
}

// The companions put on and taken off the HUD with the palette.
constexpr const char* kPaletteCompanions[5] = {GameTexts::kHudColorBarCounter, GameTexts::kHudColorBarEmpty,
                                               GameTexts::kHudNoMorePaintings, GameTexts::kHudPaletteResetLevel,
                                               GameTexts::kHudPaletteFastAccess};

// Searches the scene by object name and takes the component T from what it finds; null when no
// such object is alive.
template <class T>
Ref<T> PaletteNamed(const char* name)
{
    Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::Find(Game::Text(name));
    return Game::Alive(go) ? go->GetComponent<T>() : nullptr;
}
} // namespace

QZ_HudPalette::~QZ_HudPalette() = default;

void QZ_HudPalette::ScriptConstructor()
{
    state = PaletteState::Idle;
    autocloseTime = 3.0f;
    // Does not last: Initialize replaces it with the value of elapsedTime.
    hidePaletteToPaintElapsedTime = 0.1f;
    paletteFoldedElapsedTime = 0.1f;
    paletteUnfoldedElapsedTime = 0.1f;
    showGrowSpeed = 6.0f;
    clickGrowSpeed = 3.0f;
    clickScale = 2.0f;
    // This scale and minScale are set to the same 1 and 0 again by SetInitialTexture, so other
    // values hold only until then.
    normalScale = 1.0f;
    minScale = 0.0f;
    scaleFactorForFastAccess = 0.5f;
    additionalPaletteVerticalDisplacement = 100.0f;
    elapsedTime = 0.25f;
    fixedScale = true;
}

// Gathers the parts in order of need: the default colour comes from the brush manager, and the
// bars must be known before the base Initialize runs. Each early return reports what is missing
// and leaves colors uncreated.
void QZ_HudPalette::Initialize()
{
    brushManager = Game::FindObject<QZ_BrushManager>();
    physicsManager = Game::FindObject<QZ_PhysicsManager>();
    if (!Game::Alive(brushManager) || !Game::Alive(physicsManager))
    {
        ReportMissingPart("brush and physics managers in the scene");
        return;
    }
    // All three start equal, so the last colour has a usable value before the first choice is
    // made.
    choosenColor = lastColor = lastColorBlackIncluded = brushManager->defaultBrushColor;
    colorBar = Game::FindObject<QZ_HudColorBarCounter>();
    // The empty-colour bar by its exact class: the counter is a colour bar too.
    colorEmpty = nullptr;
    for (const Ref<QZ_HudColorBar>& bar : Game::FindObjects<QZ_HudColorBar>())
        if (&bar->GetClass() == &QZ_HudColorBar::StaticClass())
        {
            colorEmpty = bar;
            break;
        }
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    audioManager = Game::FindObject<QZ_AudioManager>();
    // Found by name and not by type, because the palette is itself a QZ_HudElementTextured and a
    // search by type could give another element.
    noMorePaintingsTexture = PaletteNamed<QZ_HudElementTextured>(GameTexts::kHudNoMorePaintings);
    fastAccess = Game::FindObject<QZ_HudPaletteFastAccess>();
    if (!colorBar || !colorEmpty || !noMorePaintingsTexture || !fastAccess || !Game::Alive(gameWorldManager))
    {
        ReportMissingPart(!noMorePaintingsTexture
                              ? std::string("sign \"") + GameTexts::kHudNoMorePaintings + "\""
                              : std::string("counter, empty-colour bar, fast-access ball or world manager"));
        return;
    }
    currentColors = ScriptRuntime::New<ScriptRuntime::List<TerrainColor>>();
    QZ_HudHideByMoving::Initialize();
    // The base can leave the element uninitialized; the ball list is then not created.
    if (!isInitialized)
        return;
    colors = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_HudColor>>>();
    // elapsedTime is overwritten at each fold and unfold, so its starting value (0.25 from the
    // constructor, unless changed since) is saved here. MovingToIdle puts it back when the palette
    // comes to rest.
    hidePaletteToPaintElapsedTime = elapsedTime;
    initialRotationDisplacement = Vector3(0.0f, 0.0f, 0.0f);
    ResetAddedPaletteColors();
}

// Rebuilds the ball list from the colour events that have happened, then adds the companions. The
// list is cleared first, since removal from the HUD leaves the old balls in it and they would
// otherwise be listed twice.
void QZ_HudPalette::OnAddedToHudManager()
{
    colors->Clear();
    const std::pair<GameEvent, TerrainColor> owned[6] = {
        {GameEvent::GetEraserColor, TerrainColor::Black}, {GameEvent::GetBlueColor, TerrainColor::Blue},
        {GameEvent::GetBrownColor, TerrainColor::Brown},  {GameEvent::GetGreenColor, TerrainColor::Green},
        {GameEvent::GetRedColor, TerrainColor::Red},      {GameEvent::GetYellowColor, TerrainColor::Yellow},
    };
    for (const auto& [event, color] : owned)
        if (gameWorldManager->EventHappened(event))
            AddColorToHud(Game::Text(PaletteBallName(color)));
    for (const char* name : kPaletteCompanions)
        hudManager->AddHudElement(Game::Text(name));
    if (colors->Count() > 0)
    {
        SetInitialTexture();
        QZ_HudElementTextured::OnAddedToHudManager();
        brushManager->UpdateBornAura();
        return;
    }
    // With no colour owned, the balls are taken off the HUD and the folded picture and the bars
    // are not set up.
    for (const PaletteBall& ball : kPaletteBalls)
        hudManager->RemoveHudElement(Game::Text(ball.name));
    QZ_HudElementTextured::OnAddedToHudManager();
}

void QZ_HudPalette::OnRemovedFromHudManager()
{
    for (const PaletteBall& ball : kPaletteBalls)
        hudManager->RemoveHudElement(Game::Text(ball.name));
    for (const char* name : kPaletteCompanions)
        hudManager->RemoveHudElement(Game::Text(name));
    // The renderers are switched off directly as well, for the listed balls and for the
    // fast-access ball below. The list itself stays filled until the palette is added again.
    for (int32_t i = 0; i < colors->Count(); i++)
        if (Game::Alive((*colors)[i]))
            if (Ref<OrvexEngine::Renderer> r = ScriptRuntime::As<OrvexEngine::Renderer>((*colors)[i]->get_renderer()))
                r->set_enabled(false);
    if (Ref<OrvexEngine::Renderer> r = ScriptRuntime::As<OrvexEngine::Renderer>(fastAccess->get_renderer()))
        r->set_enabled(false);
    brushManager->SetBornWhenNoPalette();
    QZ_HudElementTextured::OnRemovedFromHudManager();
}

void QZ_HudPalette::Reset()
{
    // Skipped while the palette is off the HUD or empty, as there is then no selection to show.
    if (isAddedToHudManager && HasAnyColourAdded())
    {
        // The counter gets the brush's remaining paint first, because SetColor, reached through
        // SetInitialTexture, asks the counter for its amount.
        SetRemainingPainting(brushManager->GetRemainingPaintingPercentage());
        SetInitialTexture();
    }
    ShowNoMorePaintingsLeft(false, true);
    hasTouchedSomethingAfterChoosingColor = false;
    elapsedAutoCloseTime = 0.0f;
    // Has to come after SetInitialTexture: the SetColor in there raises autoFoldPalette, which
    // must be down once the reset is over.
    openPalette = activatedFastAccess = autoFoldPalette = disactivateAutoFoldPalette = false;
    QZ_HudHideByMoving::Reset();
    ForceShow();
}

// Jumps straight to the resting look without any slide: folded picture, brush colour selected,
// state Idle. The balls are put at full scale but not drawn, since they show only on the unfolded
// palette.
void QZ_HudPalette::SetInitialTexture()
{
    SetTexturePalette(paletteFolded);
    SetColor(brushManager->GetSelectedBrushTerrainColor());
    state = PaletteState::Idle;
    currentRotationDisplacement = initialRotationDisplacement;
    normalScale = 1.0f;
    minScale = 0.0f;
    for (int32_t i = 0; i < colors->Count(); i++)
    {
        Ref<QZ_HudColor> ball = (*colors)[i];
        ball->ForceScale(normalScale);
        if (Ref<OrvexEngine::Renderer> r = ScriptRuntime::As<OrvexEngine::Renderer>(ball->get_renderer()))
            r->set_enabled(false);
    }
    // The fast-access ball is kept at a fixed share of the other balls' scale: with the defaults,
    // 0.5 * 1 = 0.5.
    fastAccess->ForceScale(scaleFactorForFastAccess * normalScale);
    if (Ref<OrvexEngine::Renderer> r = ScriptRuntime::As<OrvexEngine::Renderer>(fastAccess->get_renderer()))
        r->set_enabled(false);
    EnableBars();
    ForceShow();
}

void QZ_HudPalette::EnableBars()
{
    colorBar->Enable();
    // The eraser has no empty-colour picture; SetColor turns that bar off for Black, and this must
    // not turn it on again.
    if (choosenColor != TerrainColor::Black)
        colorEmpty->Enable();
}

// ---- Colours -----------------------------------------------------------------------------------

void QZ_HudPalette::ResetAddedPaletteColors()
{
    if (!isInitialized || !currentColors)
        return;
    currentColors->Clear();
    const std::pair<GameEvent, TerrainColor> tutorials[5] = {
        {GameEvent::ClearedLevelWithBlueTutorial, TerrainColor::Blue},
        {GameEvent::ClearedLevelWithBrownTutorial, TerrainColor::Brown},
        {GameEvent::ClearedLevelWithGreenTutorial, TerrainColor::Green},
        {GameEvent::ClearedLevelWithRedTutorial, TerrainColor::Red},
        {GameEvent::ClearedLevelWithYellowTutorial, TerrainColor::Yellow},
    };
    for (const auto& [event, color] : tutorials)
        if (gameWorldManager->EventHappened(event) && !HasBrushColor(color))
            currentColors->Add(color);
}

bool QZ_HudPalette::HasBrushColor(TerrainColor color) const
{
    // The list may not exist yet, when Initialize stopped early; the answer is then false.
    for (int32_t i = 0; currentColors && i < currentColors->Count(); i++)
        if ((*currentColors)[i] == color)
            return true;
    return false;
}

// Adds a colour gained during play. Nothing happens while the palette is off the HUD, for a colour
// without a ball, or for one already in currentColors, so a repeated call adds no second ball.
void QZ_HudPalette::GetNewColor(TerrainColor color)
{
    if (!isAddedToHudManager || !PaletteKnowsColor(color) || HasBrushColor(color))
        return;
    if (color == TerrainColor::Black)
    {
        currentColors->Add(color);
        AddColorToHud(Game::Text(GameTexts::kHudColorEraser));
        return;
    }
    AddColorToHud(Game::Text(PaletteBallName(color)));
    currentColors->Add(color);
}

// The ball joins colors only when its scene object is alive and carries a QZ_HudColor, which is
// why the loops over the list can use the entries directly.
void QZ_HudPalette::AddColorToHud(Ref<String> name)
{
    hudManager->AddHudElement(name);
    Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::Find(name);
    if (Ref<QZ_HudColor> ball = Game::Alive(go) ? go->GetComponent<QZ_HudColor>() : nullptr)
        colors->Add(ball);
}

void QZ_HudPalette::SetColor(TerrainColor color)
{
    if (!PaletteKnowsColor(color))
    {
        // The counter has no picture for it either: the selection stays.
        OrvexEngine::Debug::Log(Game::Text(GameTexts::kPaletteUnknownColor + std::to_string(int32_t(color))));
        return;
    }
    // lastColor skips the eraser, lastColorBlackIncluded does not. Going Blue, Black, Red: after
    // Black both are Blue; after Red lastColor is still Blue while the other is Black. Setting a
    // paint colour that is already chosen makes both equal to it.
    if (choosenColor != TerrainColor::Black)
        lastColor = choosenColor;
    lastColorBlackIncluded = choosenColor;
    choosenColor = color;
    switch (color)
    {
    case TerrainColor::Black:
        colorEmpty->Disable();
        break;
    case TerrainColor::Blue:
        SetTextureEmpty(blueEmptyTexture);
        break;
    case TerrainColor::Red:
        SetTextureEmpty(redEmptyTexture);
        break;
    case TerrainColor::Yellow:
        SetTextureEmpty(yellowEmptyTexture);
        break;
    case TerrainColor::Green:
        SetTextureEmpty(greenEmptyTexture);
        break;
    // Only Brown gets here, since the check at the top lets through just the six colours of the
    // table.
    default:
        SetTextureEmpty(brownEmptyTexture);
        break;
    }
    fastAccess->UpdateColor();
    colorBar->isTouchedMeshActive = false;
    colorBar->SetRemainingPainting(color, colorBar->GetRemainingPerc(color));
    brushManager->SetSelectedBrushColor(color);
    // Makes an open palette fold on the next pass through ChooseColor, whoever set the colour. In
    // Idle the flag is lowered again without effect.
    autoFoldPalette = true;
    colorEmpty->ResetRotation();
    GameTrace::Record("palette.SetColor ", int32_t(color));
}

void QZ_HudPalette::SetTextureEmpty(Ref<OrvexEngine::Mesh> textureMesh)
{
    colorEmpty->SetTextureMesh(textureMesh);
}

// ---- Opening and folding -----------------------------------------------------------------------

void QZ_HudPalette::PlaySound(const char* name)
{
    GameTrace::Record("palette.Sound ", name);
    if (Game::Alive(audioManager))
        audioManager->PlayFx(Game::Text(name), get_gameObject(), true, false);
}

void QZ_HudPalette::DisableBalls()
{
    for (int32_t i = 0; i < colors->Count(); i++)
        (*colors)[i]->Disable();
}

// Only leaves a request: the slide starts when the state machine next passes through Idle or
// ShowPaletteFolded, which take the flag down. If the palette is already opening,
// ShowPaletteUnfolded drops it once the slide ends.
void QZ_HudPalette::ForceOpenPalette()
{
    if (isAddedToHudManager)
        ForceHide();
    openPalette = true;
}

// Cuts any opening or choosing short: the balls go at once without shrinking, and the palette is
// hidden without a slide. The state machine then brings in the folded picture as after a normal
// fold.
void QZ_HudPalette::SetShowFoldedPaletteState(bool playFx)
{
    if (playFx)
        PlaySound(GameTexts::kPaletteCloseSound);
    DisableBalls();
    elapsedTime = paletteUnfoldedElapsedTime;
    CalculateDisplacementSpeed();
    ForceHide();
    state = PaletteState::ShowPaletteFolded;
}

// Folds from outside the state machine: the balls shrink first, then the palette slides away. The
// chosen colour stays as it is.
void QZ_HudPalette::SetHideColorsState()
{
    hasTouchedSomethingAfterChoosingColor = false;
    elapsedAutoCloseTime = 0.0f;
    autoFoldPalette = false;
    state = PaletteState::HideColors;
}

bool QZ_HudPalette::AllColorsHaveFinishedChangingScale() const
{
    // Balls off the HUD are passed over, so they cannot hold up the state machine. An empty list
    // counts as finished.
    for (int32_t i = 0; colors && i < colors->Count(); i++)
    {
        const Ref<QZ_HudColor>& ball = (*colors)[i];
        if (ball->isAddedToHudManager && !ball->HasFinishedChangingScale())
            return false;
    }
    return true;
}

float QZ_HudPalette::GetCurrentGrowSpeed() const
{
    // The fast speed serves the balls' appearing and shrinking away, the slow one the growth of a
    // pressed ball; by default 6 against 3. HideColors needs no mention, as it lasts a single pass
    // and the shrinking runs in HidePaletteUnfolded.
    return state == PaletteState::ShowColors || state == PaletteState::HidePaletteUnfolded ? showGrowSpeed
                                                                                           : clickGrowSpeed;
}

// Only ever raises the flag: it stays up until a ball is touched, the palette folds or a reset
// comes, so one attempt to move or jump is enough to start the auto-close count.
void QZ_HudPalette::CheckIfHasTouchedSomethingAfterColor()
{
    Ref<QZ_LogicBorn> born = gameWorldManager->GetBorn();
    if (Game::Alive(born) && (born->HasTriedToJump() || born->HasTriedToMove()))
        hasTouchedSomethingAfterChoosingColor = true;
}

void QZ_HudPalette::ActivateFastAccess(TerrainColor color)
{
    // One use until the palette is idle again.
    if (activatedFastAccess || !isAddedToHudManager || !colorEmpty->isAddedToHudManager)
        return;
    // Raised before the colour change and lowered in Idle or by Reset. An opening under way sees
    // it and turns back.
    activatedFastAccess = true;
    SetColor(color);
    physicsManager->FastAccessChangeColor(color);
    // The empty-colour bar may be off because the eraser was selected. It is turned on here only
    // while the folded palette is in place or arriving; in the other states EnableBars does it
    // when the folded picture returns.
    if (choosenColor != TerrainColor::Black && (state == PaletteState::Idle || state == PaletteState::MovingToIdle))
        colorEmpty->Enable();
}

// ---- Display -----------------------------------------------------------------------------------

void QZ_HudPalette::CopySlideToBars()
{
    for (QZ_HudColorBar* bar : {static_cast<QZ_HudColorBar*>(colorBar.Get()), colorEmpty.Get()})
    {
        bar->hideDisplacement = hideDisplacement;
        bar->displacementSpeed = displacementSpeed;
    }
}

void QZ_HudPalette::Show()
{
    QZ_HudHideByMoving::Show();
    // Without a counter only the palette itself moves; the same holds in Hide and ForceHide.
    if (!colorBar)
        return;
    CopySlideToBars();
    colorEmpty->Show();
    colorBar->Show();
}

void QZ_HudPalette::Hide()
{
    QZ_HudHideByMoving::Hide();
    if (!colorBar)
        return;
    CopySlideToBars();
    colorBar->Hide();
    colorEmpty->Hide();
}

void QZ_HudPalette::ForceHide()
{
    QZ_HudHideByMoving::ForceHide();
    if (!colorBar)
        return;
    CopySlideToBars();
    // The bars are elements with their own initialization, which may not have happened yet when
    // the palette is already being hidden.
    if (colorBar->isInitialized)
        colorBar->ForceHide();
    if (colorEmpty->isInitialized)
        colorEmpty->ForceHide();
}

// Swaps the picture and measures everything that hangs on its size again. The order matters: the
// quad uses the new dimensions, the hide distance follows the quad, and the speed is worked out
// from distance and elapsedTime. Callers therefore set elapsedTime beforehand.
void QZ_HudPalette::SetTexturePalette(Ref<OrvexEngine::Mesh> textureMesh)
{
    Ref<OrvexEngine::Renderer> renderer = ScriptRuntime::As<OrvexEngine::Renderer>(get_renderer());
    // Meshes are compared by name, not by reference. Only the unfolded picture takes Atlas1; the
    // folded and the pressed one both use Atlas2.
    const bool unfolded = Game::Alive(textureMesh) && Game::Alive(paletteTexture) &&
                          Game::Utf8(textureMesh->get_name()) == Game::Utf8(paletteTexture->get_name());
    if (renderer)
        renderer->set_sharedMaterial(unfolded ? Atlas1 : Atlas2);
    if (Ref<OrvexEngine::MeshFilter> filter = GetComponent<OrvexEngine::MeshFilter>())
        filter->set_sharedMesh(textureMesh);
    meshDimensions = CalculateMeshDimensions();
    RecalculateHudQuad();
    CalculateHideDisplacement();
    CalculateDisplacementSpeed();
}

// Turns the palette to the camera first and then adds the tilt worked out in UpdateDisplacement,
// so the tilt does not build up from frame to frame.
void QZ_HudPalette::SetRotation()
{
    Ref<OrvexEngine::Transform> transform = get_transform();
    FaceView(*transform, HudCameraTransform()->get_rotation(), 0.0f);
    transform->Rotate(currentRotationDisplacement);
}

void QZ_HudPalette::UpdateDisplacement()
{
    QZ_HudHideByMoving::UpdateDisplacement();
    const float full = hideDisplacement.get_magnitude();
    // The share of the slide still to go: 1 at the start, 0 at the end, and 0 when there is no
    // distance, which avoids a division by zero.
    const float t = full > 0.0f ? Vector3::Distance(currentDisplacement, targetDisplacement) / full : 0.0f;
    // In this state the unfolded palette is sliding out, so the tilt grows: with a quarter of the
    // way left, t is 0.25 and the tilt 0.75 of the maximum. Sliding in, in ShowPaletteUnfolded, it
    // shrinks from the maximum to none.
    if (state == PaletteState::ShowPaletteFolded)
        currentRotationDisplacement = initialRotationDisplacement + maxRotationDisplacement * (1.0f - t);
    else if (state == PaletteState::ShowPaletteUnfolded)
        currentRotationDisplacement = initialRotationDisplacement + maxRotationDisplacement * t;
    else
        currentRotationDisplacement = initialRotationDisplacement;
    // At rest the counter's picture follows the finger.
    if (state == PaletteState::Idle)
        colorBar->SetTextureCounter(brushManager->GetSelectedBrushTerrainColor(),
                                    brushManager->HasTouchedPaintableLastFrame(), false);
}

void QZ_HudPalette::SetRemainingPainting(float percRemainingPainting)
{
    if (colorBar)
        colorBar->SetRemainingPainting(choosenColor, percRemainingPainting);
}

// Shows or hides the sign for used-up paint. A visible sign slides away unless force is set; one
// already hidden is simply put in its hidden place, so repeated calls start no new slide.
void QZ_HudPalette::ShowNoMorePaintingsLeft(bool activated, bool force)
{
    if (!isAddedToHudManager || !noMorePaintingsTexture)
        return;
    if (activated)
    {
        if (noMorePaintingsTexture->hidden)
            noMorePaintingsTexture->Show();
    }
    else if (force)
        noMorePaintingsTexture->ForceHide();
    else if (noMorePaintingsTexture->hidden)
        noMorePaintingsTexture->ForceHide();
    else
        noMorePaintingsTexture->Hide();
}

void QZ_HudPalette::SetAutoScaling(float autoScalingFactor, float autoScalingSpeed)
{
    colorBar->SetAutoScaling(autoScalingFactor, autoScalingSpeed);
    colorEmpty->SetAutoScaling(autoScalingFactor, autoScalingSpeed);
}

void QZ_HudPalette::DisableAutoScaling()
{
    colorBar->DisableAutoScaling();
    colorEmpty->DisableAutoScaling();
}

// ---- The state machine -------------------------------------------------------------------------

void QZ_HudPalette::FoldAgain()
{
    hasTouchedSomethingAfterChoosingColor = false;
    elapsedAutoCloseTime = 0.0f;
    autoFoldPalette = false;
    state = PaletteState::HideColors;
}

// Runs once per pass while the balls are out. A released ball wins over everything else; after
// that come a requested fold and, last, the auto-close count.
void QZ_HudPalette::ChooseColor()
{
    for (int32_t i = 0; i < colors->Count(); i++)
    {
        Ref<QZ_HudColor> ball = (*colors)[i];
        // A finger on any ball restarts the count, so the palette does not close under a player
        // who is still choosing.
        if (ball->isElementActivated())
        {
            hasTouchedSomethingAfterChoosingColor = false;
            elapsedAutoCloseTime = 0.0f;
        }
        if (ball->isElementPressDown())
            ball->SetTargetScale(clickScale);
        // The choice falls on release, not on press, and ends the loop, so one pass picks at most
        // one ball.
        if (ball->isElementPressUpAndFingerReleased())
        {
            SetColor(ball->color);
            FoldAgain();
            return;
        }
        // Released without the condition above: the ball shrinks back and nothing is chosen.
        if (ball->isElementPressUp())
            ball->SetTargetScale(normalScale);
    }
    // Stops both the requested fold and the timed one; picking a ball above still folds.
    if (disactivateAutoFoldPalette)
        return;
    if (autoFoldPalette)
    {
        // Sets the current colour once more, so closing without a choice passes through the same
        // updates as a choice.
        SetColor(choosenColor);
        FoldAgain();
        return;
    }
    CheckIfHasTouchedSomethingAfterColor();
    if (!hasTouchedSomethingAfterChoosingColor)
        return;
    elapsedAutoCloseTime += OrvexEngine::Time::get_deltaTime();
    // Time counts only after the player has tried to move or jump. With the default of 3.0 the
    // palette folds on the first pass where the sum goes above 3 seconds; until then it stays
    // open.
    if (elapsedAutoCloseTime > autocloseTime)
    {
        SetColor(choosenColor);
        FoldAgain();
    }
}

void QZ_HudPalette::ApplyHudElementEffects()
{
    switch (state)
    {
    case PaletteState::Idle:
    {
        // Lowered on each pass at rest: fast access becomes usable again, and a fold requested
        // while already folded is forgotten.
        activatedFastAccess = autoFoldPalette = false;
        const bool tapped = isElementPressUpAndFingerReleased();
        if (tapped || openPalette)
        {
            // The pressed picture is the one that slides out.
            openPalette = false;
            elapsedTime = paletteFoldedElapsedTime;
            CalculateDisplacementSpeed();
            Hide();
            PlaySound(GameTexts::kPaletteOpenSound);
            state = PaletteState::HidePaletteFolded;
        }
        else if (my_enabled)
        {
            Ref<OrvexEngine::MeshFilter> filter = GetComponent<OrvexEngine::MeshFilter>();
            Ref<OrvexEngine::Mesh> shown = filter ? filter->get_sharedMesh() : nullptr;
            // The shown mesh is compared first, so the costly swap and measuring in
            // SetTexturePalette happen only when the picture changes, not on each frame the finger
            // is held.
            if (isActivated && shown != paletteFoldedFoil)
                SetTexturePalette(paletteFoldedFoil);
            else if (isPressUp && shown != paletteFolded)
                SetTexturePalette(paletteFolded);
        }
        break;
    }
    case PaletteState::HidePaletteFolded:
        if (!isAnimationDone)
            break;
        if (activatedFastAccess)
        {
            // The opening is cancelled.
            PlaySound(GameTexts::kPaletteCloseSound);
            // The folded picture is already out of sight, so the next pass through
            // ShowPaletteFolded finds the slide done and brings it back in, without the unfolded
            // picture ever being shown.
            state = PaletteState::ShowPaletteFolded;
            break;
        }
        elapsedTime = paletteUnfoldedElapsedTime;
        locksFingerWhenTouched = false;
        SetTexturePalette(paletteTexture);
        // After the speed: this last stretch lengthens the move.
        hideDisplacement.y += additionalPaletteVerticalDisplacement;
        colorBar->Disable();
        colorEmpty->Disable();
        // Puts the new picture at its hidden place before sliding it in; without this the slide
        // would start from where the previous picture stood.
        ForceHide();
        Show();
        state = PaletteState::ShowPaletteUnfolded;
        break;
    case PaletteState::ShowPaletteUnfolded:
        if (activatedFastAccess)
        {
            // Skips HideColors, which would first force the balls to full scale although they have
            // not appeared yet.
            state = PaletteState::HidePaletteUnfolded;
            break;
        }
        if (!isAnimationDone)
            break;
        for (int32_t i = 0; i < colors->Count(); i++)
        {
            Ref<QZ_HudColor> ball = (*colors)[i];
            // The balls start from nothing and grow towards full scale, so the forced scale has to
            // come before the target.
            ball->ForceScale(minScale);
            ball->SetTargetScale(normalScale);
            ball->Enable();
        }
        fastAccess->ForceScale(scaleFactorForFastAccess * minScale);
        fastAccess->SetTargetScale(scaleFactorForFastAccess * normalScale);
        openPalette = false;
        elapsedAutoCloseTime = 0.0f;
        hasTouchedSomethingAfterChoosingColor = false;
        state = PaletteState::ShowColors;
        break;
    case PaletteState::ShowColors:
        if (AllColorsHaveFinishedChangingScale())
            state = PaletteState::ChoosingColor;
        break;
    case PaletteState::ChoosingColor:
        // The work is done by ChooseColor after the switch.
        break;
    case PaletteState::HideColors:
        for (int32_t i = 0; i < colors->Count(); i++)
        {
            Ref<QZ_HudColor> ball = (*colors)[i];
            ball->ForceScale(normalScale);
            ball->SetTargetScale(minScale);
            ball->autoScaling = false;
        }
        fastAccess->ForceScale(scaleFactorForFastAccess * normalScale);
        fastAccess->SetTargetScale(scaleFactorForFastAccess * minScale);
        fastAccess->autoScaling = false;
        state = PaletteState::HidePaletteUnfolded;
        break;
    case PaletteState::HidePaletteUnfolded:
        // The palette waits for the balls to shrink away before it slides out, and only then are
        // they disabled.
        if (!AllColorsHaveFinishedChangingScale())
            break;
        PlaySound(GameTexts::kPaletteCloseSound);
        DisableBalls();
        elapsedTime = paletteUnfoldedElapsedTime;
        CalculateDisplacementSpeed();
        Hide();
        state = PaletteState::ShowPaletteFolded;
        break;
    case PaletteState::ShowPaletteFolded:
        // A request to open that arrives during the fold is served at once, without going through
        // Idle.
        if (openPalette)
        {
            openPalette = false;
            elapsedTime = paletteFoldedElapsedTime;
            CalculateDisplacementSpeed();
            Hide();
            state = PaletteState::HidePaletteFolded;
            break;
        }
        if (!isAnimationDone)
            break;
        elapsedTime = paletteFoldedElapsedTime;
        SetTexturePalette(paletteFolded);
        // The bars were turned off for the unfolded palette; they return here while still out of
        // sight and slide in with the folded picture.
        EnableBars();
        ForceHide();
        Show();
        locksFingerWhenTouched = true;
        state = PaletteState::MovingToIdle;
        break;
    case PaletteState::MovingToIdle:
        if (!isAnimationDone)
            break;
        // Back to the resting speed saved in Initialize, used for slides that begin outside the
        // opening and folding.
        elapsedTime = hidePaletteToPaintElapsedTime;
        CalculateDisplacementSpeed();
        state = PaletteState::Idle;
        break;
    }
    // Tested after the switch, on the new state, so a ball can be picked in the very pass that
    // ends its growth, and even while it is still growing.
    if (state == PaletteState::ShowColors || state == PaletteState::ChoosingColor)
        ChooseColor();
}

ORVEX_SCRIPT_CLASS(QZ_HudPalette, GameRegistration::kModule, "", "QZ_HudPalette")
{
    using namespace GameRegistration;
    using T = QZ_HudPalette;
    // The registered names are plain strings, separate from the C++ identifiers: renaming a member
    // in code does not rename it here, and odd spellings such as choosenColor have to match
    // whatever looks them up.
    c.Constructor(&T::ScriptConstructor);
    c.Field("state", &T::state, kRuntime);
    c.Field("colors", &T::colors, kRuntime);
    c.Field("colorBar", &T::colorBar, kRuntime);
    c.Field("colorEmpty", &T::colorEmpty, kRuntime);
    c.Field("noMorePaintingsTexture", &T::noMorePaintingsTexture, kRuntime);
    c.Field("fastAccess", &T::fastAccess, kRuntime);
    c.Field("physicsManager", &T::physicsManager, kRuntime);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("choosenColor", &T::choosenColor, kRuntime);
    c.Field("lastColor", &T::lastColor, kRuntime);
    c.Field("lastColorBlackIncluded", &T::lastColorBlackIncluded, kRuntime);
    c.Field("Atlas1", &T::Atlas1, kLevelData);
    c.Field("Atlas2", &T::Atlas2, kLevelData);
    c.Field("paletteFolded", &T::paletteFolded, kLevelData);
    c.Field("paletteFoldedFoil", &T::paletteFoldedFoil, kLevelData);
    c.Field("paletteTexture", &T::paletteTexture, kLevelData);
    c.Field("redEmptyTexture", &T::redEmptyTexture, kLevelData);
    c.Field("blueEmptyTexture", &T::blueEmptyTexture, kLevelData);
    c.Field("greenEmptyTexture", &T::greenEmptyTexture, kLevelData);
    c.Field("brownEmptyTexture", &T::brownEmptyTexture, kLevelData);
    c.Field("yellowEmptyTexture", &T::yellowEmptyTexture, kLevelData);
    c.Field("autocloseTime", &T::autocloseTime, kLevelData);
    c.Field("elapsedAutoCloseTime", &T::elapsedAutoCloseTime, kRuntime);
    c.Field("hasTouchedSomethingAfterChoosingColor", &T::hasTouchedSomethingAfterChoosingColor, kRuntime);
    c.Field("hidePaletteToPaintElapsedTime", &T::hidePaletteToPaintElapsedTime, kLevelData);
    c.Field("paletteFoldedElapsedTime", &T::paletteFoldedElapsedTime, kLevelData);
    c.Field("paletteUnfoldedElapsedTime", &T::paletteUnfoldedElapsedTime, kLevelData);
    c.Field("showGrowSpeed", &T::showGrowSpeed, kLevelData);
    c.Field("clickGrowSpeed", &T::clickGrowSpeed, kLevelData);
    c.Field("clickScale", &T::clickScale, kLevelData);
    c.Field("normalScale", &T::normalScale, kLevelData);
    c.Field("minScale", &T::minScale, kLevelData);
    c.Field("scaleFactorForFastAccess", &T::scaleFactorForFastAccess, kLevelData);
    c.Field("currentRotationDisplacement", &T::currentRotationDisplacement, kRuntime);
    c.Field("initialRotationDisplacement", &T::initialRotationDisplacement, kLevelData);
    c.Field("maxRotationDisplacement", &T::maxRotationDisplacement, kLevelData);
    c.Field("additionalPaletteVerticalDisplacement", &T::additionalPaletteVerticalDisplacement, kLevelData);
    c.Field("maxBallRandomWaitTime", &T::maxBallRandomWaitTime, kLevelData);
    c.Field("openPalette", &T::openPalette, kRuntime);
    c.Field("activatedFastAccess", &T::activatedFastAccess, kRuntime);
    c.Field("autoFoldPalette", &T::autoFoldPalette, kRuntime);
    c.Field("disactivateAutoFoldPalette", &T::disactivateAutoFoldPalette, kRuntime);
    c.Field("brushManager", &T::brushManager, kRuntime);
    c.Field("audioManager", &T::audioManager, kRuntime);
    c.Field("currentColors", &T::currentColors, kRuntime);
    c.Method<&T::SetInitialTexture>("SetInitialTexture");
    c.Method<&T::ResetAddedPaletteColors>("ResetAddedPaletteColors");
    c.Method<&T::GetNewColor>("GetNewColor");
    c.Method<&T::AddColorToHud>("AddColorToHud");
    c.Method<&T::HasBrushColor>("HasBrushColor");
    c.Method<&T::HasAnyColourAdded>("HasAnyColourAdded");
    c.Method<&T::GetCurrentColor>("GetCurrentColor");
    c.Method<&T::GetLastColor>("GetLastColor");
    c.Method<&T::GetLastColorBlackIncluded>("GetLastColorBlackIncluded");
    c.Method<&T::SetColor>("SetColor");
    c.Method<&T::SetTextureEmpty>("SetTextureEmpty");
    c.Method<&T::ForceOpenPalette>("ForceOpenPalette");
    c.Method<&T::SetShowFoldedPaletteState>("SetShowFoldedPaletteState");
    c.Method<&T::SetHideColorsState>("SetHideColorsState");
    c.Method<&T::AutoFoldPalette>("AutoFoldPalette");
    c.Method<&T::SetEnableAutoFoldPalette>("SetEnableAutoFoldPalette");
    c.Method<&T::GetPaletteState>("GetPaletteState");
    c.Method<&T::GetIsFolded>("GetIsFolded");
    c.Method<&T::GetIsUnFolded>("GetIsUnFolded");
    c.Method<&T::AllColorsHaveFinishedChangingScale>("AllColorsHaveFinishedChangingScale");
    c.Method<&T::GetCurrentGrowSpeed>("GetCurrentGrowSpeed");
    c.Method<&T::CheckIfHasTouchedSomethingAfterColor>("CheckIfHasTouchedSomethingAfterColor");
    c.Method<&T::ActivateFastAccess>("ActivateFastAccess");
    c.Method<&T::SetTexturePalette>("SetTexturePalette");
    c.Method<&T::SetRemainingPainting>("SetRemainingPainting");
    c.Method<&T::ShowNoMorePaintingsLeft>("ShowNoMorePaintingsLeft");
    c.Method<&T::SetAutoScaling>("SetAutoScaling");
    c.Method<&T::DisableAutoScaling>("DisableAutoScaling");
}
