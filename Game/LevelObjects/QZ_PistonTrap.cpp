/*
 * Drives a trap body through one push per reset. The inherited CheckOpeners sets open; UpdateState
 * then goes from Disactivated through Activated to PushDown, moves the transform each update, and
 * ends in Idle when the terrain probe reads something other than White. Contacts come in
 * separately through ApplyObjectEffect, which decides whether the other body is killed. Initialize
 * records the start position that Reset restores.
 */
#include "Game/LevelObjects/QZ_PistonTrap.h"

#include <algorithm>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMath.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/LevelFlowTexts.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Physics/QZ_Physics.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "Game/Terrain/TerrainTextureReader.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_PistonTrap::~QZ_PistonTrap() = default;

void QZ_PistonTrap::ScriptConstructor()
{
    // Default values for level data; zPosition is applied once, in Initialize.
    TimePush = 1.0f;
    TimeReturning = 3.0f;
    distance = 1280.0f;
    zPosition = -4.9f;
}

void QZ_PistonTrap::Initialize()
{
    Ref<OrvexEngine::Transform> transform = get_transform();
    const Vector3 position = transform->get_position();
    transform->set_position(Vector3(position.x, position.y, zPosition));
    // Read back after the depth was set, so that Reset returns the trap to zPosition and not to
    // the depth it was placed at.
    InitPos = transform->get_position();
    phys = GetComponent<QZ_Physics>();
    QZ_Logic::Initialize();
}

void QZ_PistonTrap::Reset()
{
    // Repeats the steps of QZ_LogicActivableByTriggers::Reset and then moves the trap back.
    // InitPos is valid only after Initialize.
    open = false;
    initialState = LogicState::Disactivated;
    QZ_Logic::Reset();
    get_transform()->set_position(InitPos);
}

QZ_Logic::LogicState QZ_PistonTrap::UpdateState()
{
    switch (currentState)
    {
    case LogicState::Disactivated:
        if (open)
            return LogicState::Activated;
        // OnUpdateDisactivated is not called in this version of the waiting state.
        CheckOpeners();
        return currentState;
    case LogicState::Activated:
        if (!open)
            return LogicState::Disactivated;
        OnUpdateActivated();
        CheckOpeners();
        // From here on open is no longer read, so releasing the triggers does not stop a push that
        // has begun.
        return LogicState::PushDown;
    case LogicState::PushDown:
    {
        Ref<OrvexEngine::Transform> transform = get_transform();
        Vector3 position = transform->get_position();
        // Scaled by frame time: a frame of 0.05 seconds moves the trap 1 unit.
        const float step = kPushSpeed * OrvexEngine::Time::get_deltaTime();
        if (horizontal)
            position.x -= step;
        else
            position.y -= step;
        transform->set_position(position);
        // White means that the way is free, so the push goes on. Terrain that is absent or not yet
        // read also gives White.
        if (HasArrivedToLimit(Vector2(0.0f, 0.0f), 0.0f) != TerrainColor::White)
        {
            gameWorldManager->PlayFx(Game::Text(LevelFlowTexts::kPistonHitSound), GetFxGameObject());
            return LogicState::Idle;
        }
        return currentState;
    }
    default:
        // Idle after the arrival: the trap moves once per reset.
        return currentState;
    }
}

// Goes past the parent's version, straight to QZ_Logic, because the parent would log PushDown and
// Idle as unexpected.
void QZ_PistonTrap::ChangeState(LogicState state)
{
    if (state == LogicState::Activated)
        OnActivated();
    else if (state == LogicState::Disactivated)
        OnDisactivated();
    else if (state != LogicState::Idle && state != LogicState::PushDown)
        OrvexEngine::Debug::Log(Game::Text("QZ_PistonTrap " + Game::Utf8(get_name()) +
                                           " entered the unexpected state " + LogicStateName(state)));
    QZ_Logic::ChangeState(state);
}

TerrainColor QZ_PistonTrap::HasArrivedToLimit(Vector2, float)
{
    Ref<QZ_Terrain> terrain = phys->GetCurrentTerrain();
    if (!Game::Alive(terrain) || !terrain->IsReaded())
        return TerrainColor::White;
    const TerrainTextureReader& reader = *terrain->GetTextureReader();
    const Vector2 pixel = phys->GetCurrentTerrainPixel();
    int32_t x = Game::SaturatingTruncate(pixel.x);
    int32_t y = Game::SaturatingTruncate(pixel.y);
    if (horizontal)
    {
        // A sideways push probes away from the body's own pixel: half the width lower in x and
        // half the height higher in y, both in map pixels. With pixel (100, 50), size 40 by 20 and
        // factor 0.5 the probe is (90, 55). The clamp keeps it on the map near the edges; a
        // vertical push uses the pixel as it is.
        const Vector2 factor = terrain->worldToTerrainPixelFactor;
        x = std::clamp(x - Game::SaturatingTruncate(phys->GetWidth() * 0.5f * factor.x), 0, reader.currentWidth - 1);
        y = std::clamp(y + Game::SaturatingTruncate(phys->GetHeight() * 0.5f * factor.y), 0, reader.currentHeight - 1);
    }
    return reader.GetTerrainColor(x, y);
}

void QZ_PistonTrap::ApplyObjectEffect(QZ_Collision o)
{
    Ref<QZ_Physics> other = o.otherObject;
    if (!Game::Alive(other))
        return;
    const int32_t smashed = int32_t(QZ_Logic::Dying::Smashed);
    // Comes before the returning test, so a killing piston kills in either case and whatever the
    // direction of the contact.
    if (killingPiston)
    {
        other->SendKillIt(smashed);
        return;
    }
    if (returning)
        return;
    // A body is crushed only when it has something to be pressed against.
    auto pressed = [&](Direction side)
    { return other->collisionInfo->GetCollisionDirection(side)->HasCollided() || other->IsStickedNotFloor(); };
    // A vertical trap considers Floor contacts only, so a body brushing its side is left alone.
    // The sideways trap below accepts Left and Right, each checked against the same side of the
    // other body.
    if (!horizontal)
    {
        if (o.direction == Direction::Floor && pressed(Direction::Floor))
            other->SendKillIt(smashed);
        return;
    }
    if ((o.direction == Direction::Left && pressed(Direction::Left)) ||
        (o.direction == Direction::Right && pressed(Direction::Right)))
        other->SendKillIt(smashed);
}

// killingPiston and horizontal are level data too, but ScriptConstructor gives them no default.
ORVEX_SCRIPT_CLASS(QZ_PistonTrap, GameRegistration::kModule, "", "QZ_PistonTrap")
{
    using namespace GameRegistration;
    using T = QZ_PistonTrap;
    c.Constructor(&T::ScriptConstructor);
    c.Field("TimePush", &T::TimePush, kLevelData);
    c.Field("TimeReturning", &T::TimeReturning, kLevelData);
    c.Field("distance", &T::distance, kLevelData);
    c.Field("killingPiston", &T::killingPiston, kLevelData);
    c.Field("phys", &T::phys, kRuntime);
    c.Field("returning", &T::returning, kRuntime);
    c.Field("InitPos", &T::InitPos, kRuntime);
    c.Field("horizontal", &T::horizontal, kLevelData);
    c.Field("zPosition", &T::zPosition, kLevelData);
    c.Method<&T::HasArrivedToLimit>("HasArrivedToLimit");
    c.Method<&T::ApplyObjectEffect>("ApplyObjectEffect");
}
