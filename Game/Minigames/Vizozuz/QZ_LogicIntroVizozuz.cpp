/*
 * Slides a figure into view along x, holds it there and slides it out again, using the logic state
 * as a small timeline: Activated waits, FadeIn moves in, Idle holds, FadeOut moves out and
 * Disactivated rests. UpdateState advances the timers and picks the next state, while ChangeState
 * sets the values a state starts from. Both go through SetAlpha, which turns progress from 0 to 1
 * into a position. Entering Idle is also what asks the player's creature for its alert.
 */
#include "Game/Minigames/Vizozuz/QZ_LogicIntroVizozuz.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/LevelFlowTexts.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Minigames/Vizozuz/QZ_LogicPlayerVizozuz.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;

QZ_LogicIntroVizozuz::~QZ_LogicIntroVizozuz() = default;

void QZ_LogicIntroVizozuz::ScriptConstructor()
{
    fadeSpeed = 1.0f;
    idleTime = 4.0f;
    activationDelay = 3.0f;
    displacement = 100.0f;
}

void QZ_LogicIntroVizozuz::Initialize()
{
    QZ_Logic::Initialize();
    vizozuz = Game::FindObject<QZ_LogicPlayerVizozuz>();
    // The x found here becomes the hidden end of the slide, so the object has to stand at its
    // out-of-view place when this runs.
    initDisplacement = get_transform()->get_position().x;
    sprite = GetComponent<QZ_GraphicsSprite>();
    sprite->SetAnimation(Game::Text(LevelFlowTexts::kRestAnimation), false, true);
}

// Progress becomes an x offset and leaves y and z alone: with displacement 100, an a of 0.25 puts
// the figure 25 units past its start.
void QZ_LogicIntroVizozuz::SetAlpha(float a)
{
    Ref<OrvexEngine::Transform> transform = get_transform();
    OrvexEngine::Vector3 position = transform->get_position();
    position.x = initDisplacement + displacement * a;
    transform->set_position(position);
}

QZ_Logic::LogicState QZ_LogicIntroVizozuz::UpdateState()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    switch (currentState)
    {
    case LogicState::Idle:
        currentIdleTime += dt;
        return currentIdleTime > idleTime ? LogicState::FadeOut : currentState;
    case LogicState::Activated:
        currentIdleTime += dt;
        return currentIdleTime > activationDelay ? LogicState::FadeIn : currentState;
    case LogicState::FadeIn:
        currentAlpha += dt * fadeSpeed;
        SetAlpha(currentAlpha);
        // A long frame can overshoot, say to 1.03, so the end position is set exactly before Idle
        // begins.
        if (currentAlpha > 1.0f)
        {
            currentAlpha = 1.0f;
            SetAlpha(1.0f);
            return LogicState::Idle;
        }
        return currentState;
    case LogicState::FadeOut:
        currentAlpha -= dt * fadeSpeed;
        SetAlpha(currentAlpha);
        if (currentAlpha < 0.0f)
        {
            currentAlpha = 0.0f;
            SetAlpha(0.0f);
            return LogicState::Disactivated;
        }
        return currentState;
    default:
        return currentState;
    }
}

// Activated resets the timer alone, so a slide in continues from the current progress; Idle and
// Disactivated snap to their end, which is what makes ForceFadeIn immediate.
void QZ_LogicIntroVizozuz::ChangeState(LogicState state)
{
    if (state == LogicState::Idle)
    {
        currentAlpha = 1.0f;
        currentIdleTime = 0.0f;
        SetAlpha(1.0f);
        vizozuz->ActivateAlertState();
    }
    else if (state == LogicState::Disactivated)
    {
        currentAlpha = 0.0f;
        SetAlpha(0.0f);
    }
    else if (state == LogicState::Activated)
        currentIdleTime = 0.0f;
    QZ_Logic::ChangeState(state);
}

ORVEX_SCRIPT_CLASS(QZ_LogicIntroVizozuz, GameRegistration::kModule, "", "QZ_LogicIntroVizozuz")
{
    using namespace GameRegistration;
    using T = QZ_LogicIntroVizozuz;
    c.Constructor(&T::ScriptConstructor);
    c.Field("fadeSpeed", &T::fadeSpeed, kLevelData);
    c.Field("currentAlpha", &T::currentAlpha, kRuntime);
    c.Field("idleTime", &T::idleTime, kLevelData);
    c.Field("currentIdleTime", &T::currentIdleTime, kRuntime);
    c.Field("activationDelay", &T::activationDelay, kLevelData);
    c.Field("displacement", &T::displacement, kLevelData);
    c.Field("initDisplacement", &T::initDisplacement, kRuntime);
    c.Field("sprite", &T::sprite, kRuntime);
    c.Field("vizozuz", &T::vizozuz, kRuntime);
    c.Method<&T::FadeIn>("FadeIn");
    c.Method<&T::FadeOut>("FadeOut");
    c.Method<&T::ForceFadeIn>("ForceFadeIn");
    c.Method<&T::SetAlpha>("SetAlpha");
}
