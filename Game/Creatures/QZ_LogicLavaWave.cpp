/*
 * Moves a sheet of lava up and down between two heights worked out from where it was placed. Each
 * Idle update scrolls the textures and moves the wave; reaching an end leads to a resting state,
 * whose timer turns movingUp round and goes back to Idle. Contacts become KillIt messages, held
 * back for the first updates after Reset. Initialize has to run first, because movement and
 * contacts use the heights and physics references it stores.
 */
#include "Game/Creatures/QZ_LogicLavaWave.h"

#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/LevelFlowTexts.h"
#include "Game/Creatures/MechanismTexts.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_LogicLavaWave::~QZ_LogicLavaWave() = default;

void QZ_LogicLavaWave::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    // With these values the wave travels 1 unit per second at mid-height and 0.05 at either end.
    moveDistance = 100.0f;
    moveSpeed = 1.0f;
    bouncyFactor = 0.05f;
    timeStoppedAtMaxY = 1.0f;
    timeStoppedAtMinY = 1.0f;
    graphicsMoveSpeedBackground = 0.5f;
    graphicsMoveSpeedMain = 0.3f;
    skipKillFramesAtReset = 2;
}

void QZ_LogicLavaWave::Initialize()
{
    QZ_Logic::Initialize();
    // The placed height is the top of the travel: placed at y 50 with a moveDistance of 100, the
    // wave runs between 50 and -50 around a centre of 0.
    maxY = get_transform()->get_position().y;
    minY = maxY - moveDistance;
    totalMovement = maxY - minY;
    centerY = (maxY + minY) / 2.0f;
    physicsComponent = GetComponent<QZ_PhysicsTrigger>();
    physicsManager = Game::FindObject<QZ_PhysicsManager>();
}

void QZ_LogicLavaWave::Reset()
{
    QZ_Logic::Reset();
    currentKillFramesAtReset = skipKillFramesAtReset;
}

void QZ_LogicLavaWave::SetPosition(float y)
{
    const Vector3 p = get_transform()->get_position();
    physicsComponent->MoveToPosition(Vector3(p.x, y, p.z));
}

void QZ_LogicLavaWave::PhysicsTriggerStay(Ref<QZ_Physics> col)
{
    // Frames too long for the physics and the first frames after a reset kill nothing.
    if (OrvexEngine::Time::get_deltaTime() <= physicsManager->maximumTimeToUpdatePhysics &&
        currentKillFramesAtReset == 0 && Game::Alive(col))
        SendGameMessageUpwards(col->get_gameObject(), GameMessage::KillIt, ScriptRuntime::Box(Dying::Normal));
}

void QZ_LogicLavaWave::UpdateTextureOffset()
{
    if (Ref<OrvexEngine::Renderer> r = GetComponent<OrvexEngine::Renderer>())
        if (Ref<OrvexEngine::Material> m = r->get_material())
        {
            // The offsets are applied before they advance, so a new value shows one update later.
            m->SetTextureOffset(Game::Text(LevelFlowTexts::kMainTexture), currentOffsetMain);
            m->SetTextureOffset(Game::Text(MechanismTexts::kLavaBackgroundTexture), currentOffsetBackground);
        }
    const float dt = OrvexEngine::Time::get_deltaTime();
    for (auto [offset, speed] : {std::pair{&currentOffsetMain, graphicsMoveSpeedMain},
                                 std::pair{&currentOffsetBackground, graphicsMoveSpeedBackground}})
    {
        offset->x += speed * dt;
        // Taking off one whole texture length keeps the offset from growing without end: 1.02
        // becomes 0.02.
        if (offset->x > 1.0f)
            offset->x -= 1.0f;
    }
}

void QZ_LogicLavaWave::MoveWave()
{
    const float y = get_transform()->get_position().y;
    // The speed factor is 1 at the centre and falls evenly to bouncyFactor at the ends. For a
    // travel of -50 to 50 and a factor of 0.05, y 0 gives 1, y 25 gives 0.525 and y 50 gives 0.05.
    // With a bouncyFactor of 0 the wave could not leave an end. A travel of zero would divide by
    // zero, hence the separate case.
    const float a = totalMovement == 0.0f ? 0.0f
                                          : bouncyFactor + (1.0f - std::fabs(centerY - y) / (totalMovement / 2.0f)) *
                                                               (1.0f - bouncyFactor);
    const float step = a * OrvexEngine::Time::get_deltaTime() * moveSpeed;
    if (movingUp)
    {
        SetPosition(y + step);
        // y is the height before this step, so the wave can pass the end for one update and is put
        // back on the next.
        if (y >= maxY)
        {
            SetPosition(maxY);
            // Erasing comes after the move to maxY, so the area is taken at the top position.
            EraseCoveredPaintings();
        }
    }
    else
    {
        SetPosition(y - step);
        if (y <= minY)
            SetPosition(minY);
    }
}

void QZ_LogicLavaWave::EraseCoveredPaintings()
{
    const QZ_Quad& box = physicsComponent->quad;
    // The trigger's box is relative to the object, so the position is added to get the area in the
    // world.
    const QZ_Quad covered(box.GetCenterPosition() + get_transform()->get_position(), box.width, box.height);
    physicsManager->RemovePaintingsInsideQuad(RemovePaintingsMode::GraphicsAndPhysics, covered, true, false, -1.0f,
                                              Ref<QZ_Logic>(this), false);
}

QZ_Logic::LogicState QZ_LogicLavaWave::UpdateState()
{
    if (currentKillFramesAtReset > 0)
        currentKillFramesAtReset--;
    const float dt = OrvexEngine::Time::get_deltaTime();
    switch (currentState)
    {
    case LogicState::Idle:
    {
        UpdateTextureOffset();
        MoveWave();
        const float y = get_transform()->get_position().y;
        // An exact comparison is enough, because MoveWave sets the height to maxY or minY itself
        // at the ends.
        if (movingUp && y == maxY)
            return LogicState::StoppedAtMaxY;
        if (!movingUp && y == minY)
            return LogicState::StoppedAtMinY;
        return currentState;
    }
    case LogicState::StoppedAtMaxY:
    case LogicState::StoppedAtMinY:
    {
        const bool atTop = currentState == LogicState::StoppedAtMaxY;
        UpdateTextureOffset();
        currentTimeStopped += dt;
        if (currentTimeStopped > (atTop ? timeStoppedAtMaxY : timeStoppedAtMinY))
        {
            // After a rest at the top the wave goes down, and after one at the bottom it goes up.
            movingUp = !atTop;
            return LogicState::Idle;
        }
        return currentState;
    }
    default:
        return currentState;
    }
}

void QZ_LogicLavaWave::ChangeState(LogicState state)
{
    // Both ends share one timer, so it must start from zero at each rest.
    if (state == LogicState::StoppedAtMaxY || state == LogicState::StoppedAtMinY)
        currentTimeStopped = 0.0f;
    QZ_Logic::ChangeState(state);
}

ORVEX_SCRIPT_CLASS(QZ_LogicLavaWave, GameRegistration::kModule, "", "QZ_LogicLavaWave")
{
    using namespace GameRegistration;
    using L = QZ_LogicLavaWave;
    c.Constructor(&L::ScriptConstructor);
    c.Field("moveDistance", &L::moveDistance, kLevelData);
    c.Field("moveSpeed", &L::moveSpeed, kLevelData);
    c.Field("bouncyFactor", &L::bouncyFactor, kLevelData);
    c.Field("timeStoppedAtMaxY", &L::timeStoppedAtMaxY, kLevelData);
    c.Field("timeStoppedAtMinY", &L::timeStoppedAtMinY, kLevelData);
    c.Field("currentTimeStopped", &L::currentTimeStopped, kRuntime);
    c.Field("minY", &L::minY, kRuntime);
    c.Field("maxY", &L::maxY, kRuntime);
    c.Field("totalMovement", &L::totalMovement, kRuntime);
    c.Field("centerY", &L::centerY, kRuntime);
    c.Field("movingUp", &L::movingUp, kLevelData);
    c.Field("physicsManager", &L::physicsManager, kRuntime);
    c.Field("physicsComponent", &L::physicsComponent, kRuntime);
    c.Field("currentOffsetMain", &L::currentOffsetMain, kRuntime);
    c.Field("currentOffsetBackground", &L::currentOffsetBackground, kRuntime);
    c.Field("graphicsMoveSpeedBackground", &L::graphicsMoveSpeedBackground, kLevelData);
    c.Field("graphicsMoveSpeedMain", &L::graphicsMoveSpeedMain, kLevelData);
    c.Field("skipKillFramesAtReset", &L::skipKillFramesAtReset, kLevelData);
    c.Field("currentKillFramesAtReset", &L::currentKillFramesAtReset, kRuntime);
    c.Method<&L::PhysicsTriggerStay>("PhysicsTriggerStay");
    c.Method<&L::SetPosition>("SetPosition");
}
