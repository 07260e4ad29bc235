/*
 * Runs the paint cursor as a state machine and turns logic states into sprite animations.
 * UpdateState works out the next state from visibility, the stroke in progress, the selected brush
 * colour and the no-paint-left element; ChangeState gives that state its animation or hides the
 * sprite. Idle updates also keep a timer and a moved flag, which ShowParticleEffect reads to drop
 * particles near the cursor. Initialize has to fill the manager references before the first
 * update, and Reset sees to that when needed. The second logic only maps states set from outside
 * to clips.
 */
#include "Game/Terrain/QZ_LogicCursor.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameState.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Base/QZ_HudItem.h"
#include "Game/Base/QZ_MenuFlow.h"
#include "Game/Base/QZ_MouseInput.h"
#include "Game/Base/QZ_PaletteControl.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

namespace LogicCursorDetail
{
// The three clips for paint start, erase start and no-paint start also serve as the way out of
// their states: ChangeState plays them backwards for the matching end states.
constexpr const char* kAnimIdle = "CursorIdle";
constexpr const char* kAnimPaintStart = "CursorPaintStart";
constexpr const char* kAnimClick = "CursorClick";
constexpr const char* kAnimEraseStart = "CursorEraseStart";
constexpr const char* kAnimEraseLoop = "CursorEraseLoop";
constexpr const char* kAnimNoPaintStart = "CursorNoPaintStart";
constexpr const char* kAnimNoPaintLoop = "CursorNoPaintLoop";

// A dead or missing element, or one without a renderer, counts as not showing, so the cursor then
// behaves as if paint were left.
bool RendererOn(const Ref<QZ_HudItem>& element, KeptFirstComponent<OrvexEngine::Renderer>& kept)
{
    if (!Game::Alive(element))
        return false;
    const OrvexEngine::Renderer* renderer = kept.Of(element);
    return renderer != nullptr && renderer->get_enabled();
}
} // namespace LogicCursorDetail

using namespace LogicCursorDetail;

QZ_LogicCursor::~QZ_LogicCursor() = default;
QZ_LogicMouseAnimations::~QZ_LogicMouseAnimations() = default;

void QZ_LogicCursor::ScriptConstructor()
{
    // Seconds between two cursor particles.
    timeBetweenPaintParticles = 0.1f;
    // Full width of the scatter, so a particle lands at most 1.5 units from the cursor on x and on
    // y.
    particlePositionVariation = 3.0f;
}

void QZ_LogicCursor::Initialize()
{
    sprite = GetComponent<QZ_GraphicsSprite>();
    menuManager = Game::FindObject<QZ_MenuFlow>();
    brushManager = Game::FindObject<QZ_BrushManager>();
    hudPalette = QZ_PaletteControl::Find();
    inputManager = Game::FindObject<QZ_MouseInput>();
    Ref<OrvexEngine::GameObject> noPaint = OrvexEngine::GameObject::Find(Game::Text(GameTexts::kHudNoMorePaintings));
    // A level without this element leaves the reference null, which RendererOn reads as paint
    // being left.
    hudNoPaintingsLeft = Game::Alive(noPaint) ? noPaint->GetComponent<QZ_HudItem>() : nullptr;
    QZ_Logic::Initialize();
}

void QZ_LogicCursor::Reset()
{
    // The cursor lives on the brush manager, which outlasts the levels: the
    // world manager resets it with the level's logics but leaves persistent
    // objects to initialize themselves.
    if (!isInitialized)
        Initialize();
    QZ_Logic::Reset();
    showParticleEffect = false;
}

// Pausing puts the cursor away instead of freezing it. From Disactivated, UpdateState brings it
// back through IdleStart once its conditions hold again.
void QZ_LogicCursor::Pause()
{
    QZ_Logic::Pause();
    gameWorldManager->FinishAllCursorParticles();
    ChangeState(State::Disactivated);
}

// Gives either Disactivated or the unchanged current state, so a caller can tell that the cursor
// must go by comparing the two. The palette is tested for being alive before it is asked anything.
State QZ_LogicCursor::CheckMouseVisibility()
{
    const GameState state = menuManager->GetGameState();
    if (menuManager->IsLoadingScreenActive() || !Game::Alive(hudPalette) || !hudPalette->IsAddedToHudManager() ||
        !brushManager->mMouseVisible || QZ_MenuFlow::IsMenuMode(state) || QZ_MenuFlow::IsPauseGameState(state))
        return State::Disactivated;
    return currentState;
}

State QZ_LogicCursor::UpdateState()
{
    const State current = currentState;
    // Timer and movement are followed only while idle. In other states the flag keeps its last
    // value, which does no harm because ShowParticleEffect also asks for Idle.
    if (current == State::Idle)
    {
        currentTimeBetweenPaintParticles += OrvexEngine::Time::get_deltaTime();
        showParticleEffect = inputManager->GetWorldMousePosition() != inputManager->GetLastWorldMousePosition();
    }
    const State v = CheckMouseVisibility();
    const bool noPaint = RendererOn(hudNoPaintingsLeft, m_NoPaintRenderer);
    const bool eraser = brushManager->GetSelectedBrushTerrainColor() == TerrainColor::Black;
    const bool painting = brushManager->particlesActive;
    // Refers to the clip started for the current state, so states wait on it to play their
    // animation to the end.
    const bool done = sprite->IsAnimationDone();
    // The no-paint-left states, Disactivated and states outside the table
    // do not look at the visibility first.
    bool looksAtVisibility = false;
    switch (current)
    {
    case State::Idle:
    case State::PaintStart:
    case State::ClickStart:
    case State::EraseStart:
    case State::EraseLoop:
    case State::IdleStart:
    case State::EraseEnd:
    case State::PaintLoop:
    case State::PaintEnd:
        looksAtVisibility = true;
        break;
    default:
        break;
    }
    // A difference here can only mean Disactivated, and hiding wins over every transition below.
    if (looksAtVisibility && v != current)
        return v;
    const State startPainting = eraser ? State::EraseStart : State::PaintStart;
    switch (current)
    {
    case State::Idle:
        // Running out of paint stops painting but not erasing, so the eraser goes past this check.
        if (noPaint && !eraser)
            return State::NoPaintLeftStart;
        return painting ? startPainting : current;
    case State::Disactivated:
    {
        const GameState state = menuManager->GetGameState();
        // The reverse of CheckMouseVisibility with one more demand: no stroke may be running, so
        // the cursor does not reappear in the middle of one.
        if (brushManager->mMouseVisible && !QZ_MenuFlow::IsMenuMode(state) && !QZ_MenuFlow::IsPauseGameState(state) &&
            Game::Alive(hudPalette) && hudPalette->IsAddedToHudManager() && !menuManager->IsLoadingScreenActive() &&
            !painting)
            return State::IdleStart;
        return current;
    }
    case State::PaintStart:
        // Choosing the eraser during a stroke goes by way of IdleStart: if the stroke is still
        // running at the next update, that state moves on to EraseStart.
        if (!painting || eraser)
            return State::IdleStart;
        return done ? State::PaintLoop : current;
    case State::ClickStart:
        // Apart from being hidden, a click plays to its end before the brush is looked at again.
        if (!done)
            return current;
        if (noPaint)
            return State::NoPaintLeftLoop;
        if (painting)
            return eraser ? State::EraseLoop : State::PaintLoop;
        return State::IdleStart;
    case State::EraseStart:
        // Plays out even if the stroke has already stopped; EraseLoop then notices and leaves
        // through EraseEnd.
        return done ? State::EraseLoop : current;
    case State::EraseLoop:
        return painting && eraser ? current : State::EraseEnd;
    case State::IdleStart:
    case State::PaintEnd:
        // Both states can be cut short by a new stroke or by missing paint; only without either do
        // they wait for their clip and settle in Idle.
        if (noPaint && !eraser)
            return State::NoPaintLeftStart;
        if (painting)
            return startPainting;
        return done ? State::Idle : current;
    case State::EraseEnd:
        return done ? State::Idle : current;
    case State::PaintLoop:
        return painting && !eraser ? current : State::IdleStart;
    case State::NoPaintLeftStart:
        // The eraser is asked first in all three no-paint states, as it works without paint and
        // need not wait for their clips.
        if (eraser)
            return State::EraseStart;
        if (!noPaint)
            return State::NoPaintLeftEnd;
        return done ? State::NoPaintLeftLoop : current;
    case State::NoPaintLeftLoop:
        if (eraser)
            return State::EraseStart;
        return noPaint ? current : State::NoPaintLeftEnd;
    case State::NoPaintLeftEnd:
        if (eraser)
            return State::EraseStart;
        return done ? State::Idle : current;
    default:
        return current;
    }
}

// Checks the hidden flag at each state change, so a cursor hidden between two states stays off.
// With reverse set, the clip runs backwards.
void QZ_LogicCursor::Play(const char* animation, bool reverse)
{
    if (gameWorldManager->IsCursorHidden())
    {
        sprite->Disable(); // a hidden cursor never shows
        return;
    }
    sprite->Enable();
    sprite->SetAnimation(Game::Text(animation), true, reverse);
}

void QZ_LogicCursor::ChangeState(State state)
{
    switch (state)
    {
    case State::Idle:
        Play(kAnimIdle);
        // Starts with a full timer so that the first movement need not wait: with 0.1 against an
        // interval of 0.1 the test for too early already fails.
        currentTimeBetweenPaintParticles = timeBetweenPaintParticles;
        break;
    case State::Disactivated:
    // During the paint loop only the cursor's own sprite goes; the carried sprites are still
    // handled below and stay on.
    case State::PaintLoop:
        sprite->Disable();
        break;
    case State::PaintStart:
        Play(kAnimPaintStart);
        break;
    case State::ClickStart:
        Play(kAnimClick);
        break;
    case State::EraseStart:
        Play(kAnimEraseStart);
        break;
    case State::EraseLoop:
        Play(kAnimEraseLoop);
        break;
    case State::NoPaintLeftStart:
        Play(kAnimNoPaintStart);
        break;
    case State::NoPaintLeftLoop:
        Play(kAnimNoPaintLoop);
        break;
    case State::IdleStart:
    case State::PaintEnd:
        Play(kAnimPaintStart, true);
        break;
    case State::EraseEnd:
        Play(kAnimEraseStart, true);
        break;
    case State::NoPaintLeftEnd:
        Play(kAnimNoPaintStart, true);
        break;
    default:
        // States outside the table touch neither the sprite nor the carried children.
        QZ_Logic::ChangeState(state);
        return;
    }
    // The drop it carries marks the mouse also while the ring gives way to the
    // paint under the finger, but goes wherever the cursor is put away.
    ShowCarried(state != State::Disactivated && !gameWorldManager->IsCursorHidden());
    QZ_Logic::ChangeState(state);
}

// Looks at direct children only. A child counts when it has the mouse animator, and one without a
// sprite is passed over.
void QZ_LogicCursor::ShowCarried(bool shown)
{
    Ref<OrvexEngine::Transform> transform = get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); i++)
    {
        Ref<OrvexEngine::Transform> child = transform->GetChild(i);
        if (!child->GetComponent<QZ_LogicMouseAnimations>())
            continue;
        if (Ref<QZ_GraphicsSprite> carried = child->GetComponent<QZ_GraphicsSprite>())
        {
            if (shown)
                carried->Enable();
            else
                carried->Disable();
        }
    }
}

void QZ_LogicCursor::ShowParticleEffect()
{
    if (!gameWorldManager->IsCursorHidden() && currentState == State::Idle && showParticleEffect)
        ShowPaintingParticleEffect();
}

void QZ_LogicCursor::ShowPaintingParticleEffect()
{
    // Limits the rate: calls that come before the interval is over do nothing and leave the timer
    // alone.
    if (currentTimeBetweenPaintParticles < timeBetweenPaintParticles)
        return;
    currentTimeBetweenPaintParticles = 0.0f;
    const Vector3 p = get_transform()->get_position();
    const float r1 = OrvexEngine::Random::get_value();
    const float r2 = OrvexEngine::Random::get_value();
    // The random value is centred on zero before scaling: with a variation of 3, a value of 0
    // gives -1.5, 0.5 gives 0 and 1 gives 1.5.
    const Vector3 at(p.x + (r1 - 0.5f) * particlePositionVariation, p.y + (r2 - 0.5f) * particlePositionVariation,
                     p.z + 0.05f);
    gameWorldManager->InitParticle(ParticleType::Cursor, OrvexEngine::TextAnchor::MiddleCenter, at,
                                   OrvexEngine::Quaternion::get_identity(), 1.5f * sprite->GetWidth());
}

void QZ_LogicCursor::SetColor(OrvexEngine::Color lColor)
{
    if (Ref<OrvexEngine::Renderer> renderer = GetComponent<OrvexEngine::Renderer>())
        renderer->get_material()->SetColor(Game::Text(GameTexts::kColorProperty), lColor);
}

// ---- Mouse animations ------------------------------------------------------------------------------

void QZ_LogicMouseAnimations::Initialize()
{
    sprite = GetComponent<QZ_GraphicsSprite>();
    QZ_Logic::Initialize();
}

// On the brush manager's cursor it outlasts the levels like the cursor itself:
// the level's reset reaches it uninitialized, and without its sprite no state
// would ever play.
void QZ_LogicMouseAnimations::Reset()
{
    if (!isInitialized)
        Initialize();
    QZ_Logic::Reset();
}

void QZ_LogicMouseAnimations::Pause()
{
    // The sprite is optional in this logic, so each use checks it while the base call goes ahead
    // regardless.
    if (sprite)
        sprite->Pause();
    QZ_Logic::Pause();
}

void QZ_LogicMouseAnimations::Unpause()
{
    if (sprite)
        sprite->Unpause();
    QZ_Logic::Unpause();
}

void QZ_LogicMouseAnimations::ChangeState(State state)
{
    // Stays null for a state without a clip. The sprite then keeps what it is playing, and the
    // base still receives the state.
    const char* animation = nullptr;
    switch (state)
    {
    case State::Idle:
        animation = "MouseIdle";
        break;
    case State::Walk:
        animation = "MouseWalk";
        break;
    case State::Attack:
        animation = "MouseAttack";
        break;
    case State::Crash:
        animation = "MouseCrash";
        break;
    case State::DoTransform:
        animation = "MouseTransform";
        break;
    default:
        break;
    }
    if (animation && sprite)
        sprite->SetAnimation(Game::Text(animation));
    QZ_Logic::ChangeState(state);
}

// The interval, the particle material and the position variation are registered as kLevelData, the
// other fields as kRuntime. The kept renderer is not registered.
ORVEX_SCRIPT_CLASS(QZ_LogicCursor, GameRegistration::kModule, "", "QZ_LogicCursor")
{
    using namespace GameRegistration;
    using L = QZ_LogicCursor;
    c.Constructor(&L::ScriptConstructor);
    c.Field("sprite", &L::sprite, kRuntime);
    c.Field("menuManager", &L::menuManager, kRuntime);
    c.Field("brushManager", &L::brushManager, kRuntime);
    c.Field("hudPalette", &L::hudPalette, kRuntime);
    c.Field("inputManager", &L::inputManager, kRuntime);
    c.Field("hudNoPaintingsLeft", &L::hudNoPaintingsLeft, kRuntime);
    c.Field("timeBetweenPaintParticles", &L::timeBetweenPaintParticles, kLevelData);
    c.Field("currentTimeBetweenPaintParticles", &L::currentTimeBetweenPaintParticles, kRuntime);
    c.Field("cursorParticlesMaterial", &L::cursorParticlesMaterial, kLevelData);
    c.Field("particlePositionVariation", &L::particlePositionVariation, kLevelData);
    c.Field("showParticleEffect", &L::showParticleEffect, kRuntime);
    c.Method<&L::SetState>("SetState");
    c.Method<&L::CheckMouseVisibility>("CheckMouseVisibility");
    c.Method<&L::ShowParticleEffect>("ShowParticleEffect");
    c.Method<&L::ShowPaintingParticleEffect>("ShowPaintingParticleEffect");
    c.Method<&L::SetColor>("SetColor");
}

ORVEX_SCRIPT_CLASS(QZ_LogicMouseAnimations, GameRegistration::kModule, "", "QZ_LogicMouseAnimations")
{
    using namespace GameRegistration;
    c.Field("sprite", &QZ_LogicMouseAnimations::sprite, kRuntime);
}
