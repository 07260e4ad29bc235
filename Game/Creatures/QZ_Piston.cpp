/*
 * Runs three mechanisms from timers and positions. The piston rests in Idle until StartsAStroke
 * releases it, then PushDown or PushUp moves it between InitPos and a point distance below or to
 * the left, while contacts arrive through ApplyObjectEffect. The spike strip goes through wait,
 * out, hold and back in NextMove and kills on entry. The door plays one animation forwards or
 * backwards, and Update opens its collider at the end. Pulse releases a managed piston from the
 * top, but sends managed spikes back in. Initialize must come before stepping, as it records the
 * rest positions the movements are measured from.
 */
#include "Game/Creatures/QZ_Piston.h"

#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMath.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/LevelFlowTexts.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Creatures/MechanismTexts.h"
#include "Game/Physics/QZ_Patrol.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "ScriptAPI/Animation.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Physics.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace PistonDetail
{
// The message goes upwards from the body's object, so a logic on a parent can take it. A body that
// is gone is ignored.
void SendPistonKill(const Ref<QZ_Physics>& body, QZ_Logic::Dying wayToDie)
{
    if (Game::Alive(body))
        SendGameMessageUpwards(body->get_gameObject(), GameMessage::KillIt, ScriptRuntime::Box(wayToDie));
}

// The sprite of the named child of the transform's parent, or none.
Ref<QZ_GraphicsSprite> PistonSibling(const Ref<OrvexEngine::Transform>& t, const char* name)
{
    Ref<OrvexEngine::Transform> parent = t->get_parent();
    if (!parent)
        return nullptr;
    Ref<OrvexEngine::Transform> child = parent->Find(Game::Text(name));
    return child ? child->GetComponent<QZ_GraphicsSprite>() : nullptr;
}
} // namespace PistonDetail

using namespace PistonDetail;

QZ_Piston::~QZ_Piston() = default;
QZ_Spikes::~QZ_Spikes() = default;
QZ_AnimatedDoor::~QZ_AnimatedDoor() = default;

// ---- QZ_Piston --------------------------------------------------------------------------------

void QZ_Piston::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    distance = 1280.0f;
    TimestopBottom = 0.5f;
    // The piston starts at rest at the top, so the first Idle step takes the top branch of
    // StartsAStroke.
    stoppedTop = true;
    spd = 2.0f;
    firstFrame = true;
    pistonTime = 5.0f;
    zPosition = -4.9f;
}

void QZ_Piston::Initialize()
{
    killTrigger = GetComponentInChildren<QZ_LogicTrigger>();
    killTriggerPhysics = GetComponentInChildren<QZ_PhysicsTrigger>();
    Ref<OrvexEngine::Transform> t = get_transform();
    const bool haveNode = Game::Alive(nodeStop);
    const Vector3 node = haveNode ? nodeStop->get_transform()->get_position() : Vector3(0.0f, 0.0f, 0.0f);
    dust1 = PistonSibling(t, MechanismTexts::kPistonDust1);
    dust2 = PistonSibling(t, MechanismTexts::kPistonDust2);
    // Each dust sprite is put 18 units past the stop node along the stroke axis, and d1 or d2
    // records where it ended up. Without a node it stays where the level has it.
    for (const auto& [dust, at] : {std::pair{dust1, &d1}, std::pair{dust2, &d2}})
        if (Game::Alive(dust))
        {
            *at = dust->get_transform()->get_position();
            if (haveNode && horizontal)
                at->x = node.x + 18.0f;
            else if (haveNode)
                at->y = node.y + 18.0f;
            dust->get_transform()->set_position(*at);
        }
    if (horizontal)
    {
        // Without its dust references a sideways piston ends its stroke with the sound alone, see
        // EndDownStroke.
        dust1 = nullptr;
        dust2 = nullptr;
    }
    Vector3 p = t->get_position();
    p.z = zPosition;
    t->set_position(p);
    // Taken after z is replaced, so Reset puts the piston back at the right depth. This is the
    // upper or right end of the stroke.
    InitPos = p;
    phys = GetComponent<QZ_Physics>();
    timestopTotBottom = TimestopBottom;
    timestopTotTop = TimestopTop;
    currPistonTime = pistonTime;
    QZ_Logic::Initialize();
}

void QZ_Piston::Reset()
{
    QZ_Logic::Reset();
    PlaceAt(InitPos);
}

// stoppedTop stays true during the down stroke, so a pulse is accepted then as well, but the first
// Idle step at the bottom clears it unused. Without isManaged the flag is not consulted.
void QZ_Piston::Pulse()
{
    if (stoppedTop)
        timeToMove = true;
}

void QZ_Piston::PlaceAt(Vector3 position)
{
    get_transform()->set_position(position);
    // The body jumps to where its logic put it at its next move.
    if (Ref<QZ_PhysicsSolidMovable> solid = ScriptRuntime::As<QZ_PhysicsSolidMovable>(phys))
        solid->MoveToPosition(position);
}

// Called only from Idle. The rest at the bottom is timed even for a managed piston; only the start
// from the top waits for a pulse.
bool QZ_Piston::StartsAStroke()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    bool start = false;
    if (stoppedBot)
    {
        timestopTotBottom -= dt;
        if (timestopTotBottom <= 0.0f)
        {
            timestopTotBottom = TimestopBottom;
            start = true;
        }
    }
    else if (stoppedTop && !isManaged)
    {
        timestopTotTop -= dt;
        // Both waits must be over. currPistonTime also runs during the strokes, so pistonTime is
        // the shortest time between two timed starts from the top. With the defaults, 0.5 s down,
        // 0.5 s rest and 1 s up leave about 3 of the 5 seconds to wait at the top.
        if (timestopTotTop <= 0.0f && currPistonTime <= 0.0f)
        {
            currPistonTime = pistonTime;
            timestopTotTop = TimestopTop;
            start = true;
        }
    }
    else if (stoppedTop)
        start = timeToMove;
    // A pulse counts only for the step it arrived before.
    if (isManaged)
        timeToMove = false;
    return start;
}

void QZ_Piston::EndDownStroke()
{
    if (Game::Alive(dust1) && Game::Alive(dust2))
    {
        dust1->Enable();
        dust2->Enable();
        dust1->SetAnimation(Game::Text(MechanismTexts::kPistonDustAnimation));
        dust2->SetAnimation(Game::Text(MechanismTexts::kPistonDustAnimation), false);
    }
    if (Game::Alive(gameWorldManager))
        gameWorldManager->PlayFx(Game::Text(LevelFlowTexts::kPistonHitSound), GetFxGameObject());
}

QZ_Logic::LogicState QZ_Piston::UpdateState()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    Ref<OrvexEngine::Transform> t = get_transform();
    if (!horizontal)
    {
        // Whatever is inside the kill trigger is smashed in every state, also while the piston
        // rests or rises.
        if (Game::Alive(killTrigger) && killTrigger->IsActivated())
            if (auto inside = killTrigger->GetObjectsInsideTrigger())
                for (int32_t i = 0; i < inside->Count(); i++)
                    SendPistonKill((*inside)[i], Dying::Smashed);
        // The trigger follows to the position from before this step's move, so it trails the
        // piston by one step.
        if (Game::Alive(killTriggerPhysics))
            killTriggerPhysics->MoveToPosition(t->get_position());
    }
    if (firstFrame)
    {
        firstFrame = false;
        if (Game::Alive(nodeStop) && Game::Alive(phys))
        {
            const Vector3 node = nodeStop->get_transform()->get_position();
            const Vector3 p = t->get_position();
            // Measures from the leading edge, not the centre, so the edge stops on the node. A
            // piston at y 500 with height 200 and a node at y 100 gets |100 - 400| = 300: it ends
            // at y 200 with its lower edge at 100. This replaces the level's distance.
            distance = horizontal ? std::fabs(node.x - (p.x - phys->GetWidth() / 2.0f))
                                  : std::fabs(node.y - (p.y - phys->GetHeight() / 2.0f));
        }
    }
    Vector3 p = t->get_position();
    // A reference into p, so changing axis changes the position handed to PlaceAt.
    float& axis = horizontal ? p.x : p.y;
    const float start = horizontal ? InitPos.x : InitPos.y;
    switch (currentState)
    {
    case LogicState::Idle:
        currPistonTime -= dt;
        if (!StartsAStroke())
            return currentState;
        // returning holds the direction of the last stroke and is flipped for the next. At the top
        // it must be true for the next stroke to go down; if it is false, the piston makes an up
        // stroke that ends at once at its start.
        returning = !returning;
        return returning ? LogicState::PushUp : LogicState::PushDown;
    case LogicState::PushUp:
        currPistonTime -= dt;
        // The speed is the full distance per second, so the way back takes about one second
        // whatever its length.
        axis += distance * dt;
        if (axis > start)
        {
            axis = start;
            PlaceAt(p);
            stoppedTop = true;
            stoppedBot = false;
            return LogicState::Idle;
        }
        PlaceAt(p);
        return currentState;
    case LogicState::PushDown:
        currPistonTime -= dt;
        // A vertical piston comes down spd times faster: with distance 300, spd 2 and a step of
        // 0.02 s it moves 12 units. A sideways one ignores spd.
        axis -= distance * dt * (horizontal ? 1.0f : spd);
        if (axis < start - distance)
        {
            // Clamping to the exact end keeps overshoot from long steps from adding up over the
            // strokes.
            axis = start - distance;
            PlaceAt(p);
            stoppedTop = false;
            stoppedBot = true;
            EndDownStroke();
            return LogicState::Idle;
        }
        PlaceAt(p);
        return currentState;
    case LogicState::StickedLoop:
    {
        // Missing or unread terrain comes back as White, so the piston stays in this state until a
        // real pixel of another colour is found.
        const TerrainColor under = HasArrivedToLimit(Game::Alive(phys) ? phys->GetCurrentTerrainPixel() : Vector2(), 0);
        if (under != TerrainColor::White && under != TerrainColor::Brown)
        {
            stoppedTop = false;
            stoppedBot = true;
            return LogicState::Idle;
        }
        return currentState;
    }
    default:
        return currentState;
    }
}

void QZ_Piston::ApplyObjectEffect(QZ_Collision o)
{
    const Ref<QZ_Physics> other = o.otherObject;
    if (!Game::Alive(other))
        return;
    // A killing piston needs no squeeze: any contact is enough, in any state.
    if (killingPiston)
    {
        SendPistonKill(other, horizontal ? Dying::Normal : Dying::Smashed);
        return;
    }
    // returning is false from the start of a down stroke until the next up stroke, so a piston
    // resting at the bottom can still crush, while a rising one or one waiting at the top after
    // its rise cannot.
    if (returning || !other->collisionInfo)
        return;
    // A body dies only if it cannot give way: it already touches something on the side named by
    // the contact's direction, or it is stuck to something. With free space on that side it
    // survives.
    const bool stuck = other->IsStickedNotFloor();
    if (horizontal)
    {
        if ((o.direction == Direction::Left && (other->collisionInfo->Left->HasCollided() || stuck)) ||
            (o.direction == Direction::Right && (other->collisionInfo->Right->HasCollided() || stuck)))
            SendPistonKill(other, Dying::Normal);
    }
    else if (o.direction == Direction::Floor && (other->collisionInfo->Floor->HasCollided() || stuck))
        SendPistonKill(other, Dying::Smashed);
}

// Returns the terrain colour at the piston, not a yes or no; the caller decides which colours
// count.
TerrainColor QZ_Piston::HasArrivedToLimit(Vector2 oldTerrainPixel, float)
{
    const Ref<QZ_Terrain> terrain = Game::Alive(phys) ? phys->GetCurrentTerrain() : nullptr;
    if (!Game::Alive(terrain) || !terrain->IsReaded())
        return TerrainColor::White;
    const int32_t px = Game::SaturatingTruncate(oldTerrainPixel.x);
    const int32_t py = Game::SaturatingTruncate(oldTerrainPixel.y);
    if (!horizontal)
        return terrain->GetColor(px, py);
    // Half the body's size converted to terrain pixels: a width of 40 at a factor of 0.5 gives 10.
    // The sample moves from the centre to a corner of the body.
    const int32_t dx = Game::SaturatingTruncate(phys->GetWidth() * 0.5f * terrain->worldToTerrainPixelFactor.x);
    const int32_t dy = Game::SaturatingTruncate(phys->GetHeight() * 0.5f * terrain->worldToTerrainPixelFactor.y);
    return terrain->GetColor(terrain->CorrectX(px - dx), terrain->CorrectY(py + dy));
}

// ---- QZ_Spikes --------------------------------------------------------------------------------

void QZ_Spikes::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    movingUp = true;
    timeStopped = 2.0f;
    timeStoppedTop = 2.0f;
    zPosition = -4.9f;
}

void QZ_Spikes::Initialize()
{
    Ref<OrvexEngine::Transform> t = get_transform();
    for (int32_t i = 0; i < t->get_childCount(); i++)
    {
        // Only the children change depth; the strip keeps its own z, which initPos then records.
        Ref<OrvexEngine::Transform> child = t->GetChild(i);
        Vector3 p = child->get_position();
        p.z = zPosition;
        child->set_position(p);
    }
    trig = GetComponent<QZ_PhysicsTrigger>();
    initPos = t->get_position();
    timeStoppedAct = timeStopped;
    timeStoppedTotTop = timeStoppedTop;
    // The strip travels 20 units up or down, depending on movingUp.
    maxY = initPos.y + (movingUp ? 20.0f : -20.0f);
    QZ_LogicTrigger::Initialize();
}

// The kill goes out before the trigger's own bookkeeping. Stay runs only the latter.
void QZ_Spikes::PhysicsTriggerEnter(Ref<QZ_Physics> col)
{
    SendPistonKill(col, Dying::Normal);
    QZ_LogicTrigger::PhysicsTriggerEnter(col);
}

bool QZ_Spikes::IsOut() const
{
    const float y = get_transform()->get_position().y;
    return movingUp ? y >= maxY : y <= maxY;
}

// Has an effect only while the spikes are out and not yet going back. Managed spikes still come
// out on their own timer and wait for this to go in.
void QZ_Spikes::Pulse()
{
    if (IsOut() && !returning)
        returning = true;
}

QZ_Logic::LogicState QZ_Spikes::UpdateState()
{
    if (currentState == LogicState::Idle && movingSpikes)
        NextMove();
    return currentState;
}

void QZ_Spikes::NextMove()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    // The wait is over, so the strip starts moving and the sound plays.
    if (timeStoppedAct <= 0.0f)
    {
        moving = true;
        if (Game::Alive(gameWorldManager))
            gameWorldManager->PlayFx(Game::Text(MechanismTexts::kSpikesSound), GetFxGameObject());
    }
    if (!moving)
    {
        timeStoppedAct -= dt;
        return;
    }
    // Out at 60 units a second, about a third of a second for the 20 units, and back at 20 a
    // second, about one second.
    const float speed = movingUp ? (returning ? -20.0f : 60.0f) : (returning ? 20.0f : -60.0f);
    const Vector3 p = get_transform()->get_position();
    Vector3 next(p.x, p.y + dt * speed, p.z);
    // Lifts the timer above zero again, so that with even steps the start above runs once: -0.01
    // plus a step of 0.02 gives 0.01.
    timeStoppedAct += dt;
    if (!returning && (movingUp ? next.y > maxY : next.y < maxY))
    {
        // Held one unit beyond maxY, so IsOut stays true while the strip waits. Each further step
        // lands here again and counts down the hold time.
        next.y = movingUp ? maxY + 1.0f : maxY - 1.0f;
        timeStoppedTotTop -= dt;
        // Managed spikes skip the timed return and stay out until Pulse sets returning.
        if (!isManaged && timeStoppedTotTop <= 0.0f)
        {
            timeStoppedTotTop = timeStoppedTop;
            returning = true;
        }
    }
    // Setting the exact start position ends the cycle without drift, and the wait begins anew with
    // timeStopped.
    if (returning && (movingUp ? next.y <= initPos.y : next.y >= initPos.y))
    {
        moving = false;
        timeStoppedAct = timeStopped;
        returning = false;
        next = initPos;
    }
    // The transform is not written here: the strip moves through its trigger, and the next step
    // reads its position back from the transform.
    if (Game::Alive(trig))
        trig->MoveToPosition(next);
}

// ---- QZ_AnimatedDoor ---------------------------------------------------------------------------

namespace PistonDetail
{
void SetDoorTrigger(const Ref<OrvexEngine::Component>& door, bool isTrigger)
{
    if (Ref<OrvexEngine::Collider> collider = door->GetComponent<OrvexEngine::Collider>())
        collider->set_isTrigger(isTrigger);
}
} // namespace PistonDetail

void QZ_AnimatedDoor::HeyActivated()
{
    Activated = true;
    if (Ref<OrvexEngine::Animation> animation = GetComponent<OrvexEngine::Animation>())
    {
        animation->Play(Game::Text(MechanismTexts::kDoorAnimation));
        // Closing leaves the same animation state at speed -1, so opening has to set it forwards
        // again.
        if (Ref<OrvexEngine::AnimationState> state = animation->get_Item(Game::Text(MechanismTexts::kDoorAnimation)))
            state->set_speed(1.0f);
    }
    // The door stays solid while it opens; Update makes it passable once the animation has ended.
    SetDoorTrigger(Ref<OrvexEngine::Component>(this), false);
}

// Clearing Activated also stops Update from making the door passable when the reversed animation
// ends.
void QZ_AnimatedDoor::HeyDisactivated()
{
    Activated = false;
    OrvexEngine::Debug::Log(Game::Text(MechanismTexts::kDoorClosingLine));
    SetDoorTrigger(Ref<OrvexEngine::Component>(this), false);
    if (Ref<OrvexEngine::Animation> animation = GetComponent<OrvexEngine::Animation>())
    {
        Ref<OrvexEngine::AnimationState> state = animation->get_Item(Game::Text(MechanismTexts::kDoorAnimation));
        if (state)
            state->set_speed(-1.0f);
        // A door still opening just turns round where it is, by the speed alone. A stopped one is
        // started again and moved to 3.9 seconds, since playing backwards from zero would have
        // nothing to run through.
        if (!animation->get_isPlaying())
        {
            animation->Play(Game::Text(MechanismTexts::kDoorAnimation));
            if (state)
                state->set_time(3.9f);
        }
    }
}

void QZ_AnimatedDoor::Update()
{
    if (!isInitialized || !Activated)
        return;
    Ref<OrvexEngine::Animation> animation = GetComponent<OrvexEngine::Animation>();
    // A door that is Activated from the level data and plays nothing becomes passable on its first
    // update after initialisation.
    if (animation && !animation->get_isPlaying())
        SetDoorTrigger(Ref<OrvexEngine::Component>(this), true);
}

// ---- Registration -----------------------------------------------------------------------------

ORVEX_SCRIPT_CLASS(QZ_Piston, GameRegistration::kModule, "", "QZ_Piston")
{
    using namespace GameRegistration;
    using P = QZ_Piston;
    c.Constructor(&P::ScriptConstructor);
    c.Field("distance", &P::distance, kLevelData);
    c.Field("TimestopTop", &P::TimestopTop, kLevelData);
    c.Field("timestopTotTop", &P::timestopTotTop, kRuntime);
    c.Field("TimestopBottom", &P::TimestopBottom, kLevelData);
    c.Field("timestopTotBottom", &P::timestopTotBottom, kRuntime);
    c.Field("killingPiston", &P::killingPiston, kLevelData);
    c.Field("phys", &P::phys, kRuntime);
    // These three flags change during play but are level data too, so a level can choose where in
    // its cycle a piston starts.
    c.Field("stoppedTop", &P::stoppedTop, kLevelData);
    c.Field("stoppedBot", &P::stoppedBot, kLevelData);
    c.Field("returning", &P::returning, kLevelData);
    c.Field("InitPos", &P::InitPos, kRuntime);
    c.Field("spd", &P::spd, kLevelData);
    c.Field("firstFrame", &P::firstFrame, kRuntime);
    c.Field("horizontal", &P::horizontal, kLevelData);
    c.Field("pistonTime", &P::pistonTime, kLevelData);
    c.Field("currPistonTime", &P::currPistonTime, kRuntime);
    c.Field("isManaged", &P::isManaged, kLevelData);
    c.Field("timeToMove", &P::timeToMove, kRuntime);
    c.Field("nodeStop", &P::nodeStop, kLevelData);
    c.Field("zPosition", &P::zPosition, kLevelData);
    c.Field("dust1", &P::dust1, kRuntime);
    c.Field("dust2", &P::dust2, kRuntime);
    c.Field("d1", &P::d1, kRuntime);
    c.Field("d2", &P::d2, kRuntime);
    c.Field("killTrigger", &P::killTrigger, kRuntime);
    c.Field("killTriggerPhysics", &P::killTriggerPhysics, kRuntime);
    c.Method<&P::Pulse>("Pulse");
    c.Method<&P::ApplyObjectEffect>("ApplyObjectEffect");
    c.Method<&P::HasArrivedToLimit>("HasArrivedToLimit");
}

ORVEX_SCRIPT_CLASS(QZ_Spikes, GameRegistration::kModule, "", "QZ_Spikes")
{
    using namespace GameRegistration;
    using S = QZ_Spikes;
    c.Constructor(&S::ScriptConstructor);
    c.Field("trig", &S::trig, kRuntime);
    // Without movingSpikes the strip never enters NextMove and just kills what enters it.
    c.Field("movingSpikes", &S::movingSpikes, kLevelData);
    c.Field("movingUp", &S::movingUp, kLevelData);
    c.Field("timeStopped", &S::timeStopped, kLevelData);
    c.Field("timeStoppedAct", &S::timeStoppedAct, kRuntime);
    c.Field("timeStoppedTop", &S::timeStoppedTop, kLevelData);
    c.Field("timeStoppedTotTop", &S::timeStoppedTotTop, kRuntime);
    c.Field("initPos", &S::initPos, kRuntime);
    c.Field("moving", &S::moving, kRuntime);
    c.Field("returning", &S::returning, kRuntime);
    c.Field("maxY", &S::maxY, kRuntime);
    c.Field("isManaged", &S::isManaged, kLevelData);
    c.Field("zPosition", &S::zPosition, kLevelData);
    c.Method<&S::GetMaxY>("GetMaxY");
    c.Method<&S::Pulse>("Pulse");
}

ORVEX_SCRIPT_CLASS(QZ_AnimatedDoor, GameRegistration::kModule, "", "QZ_AnimatedDoor")
{
    using namespace GameRegistration;
    c.Field("Activated", &QZ_AnimatedDoor::Activated, kLevelData);
    c.Method<&QZ_AnimatedDoor::HeyActivated>("HeyActivated");
    c.Method<&QZ_AnimatedDoor::HeyDisactivated>("HeyDisactivated");
}
