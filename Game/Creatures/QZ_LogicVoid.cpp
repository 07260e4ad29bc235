/*
 * Drives a void that scrolls through the level, a trigger that kills what it touches, and a solid
 * wall at the right edge of the view. The camera leads: GetNextCameraPosition steps it from one
 * screen centre to the next at the speed UpdateState has set, and the sprite, its trigger and the
 * wall are then placed from the camera. The sprite's horizontal place is the camera plus
 * currentPositionOffset, which the states grow or reset. Reaching the last centre sets endLevel,
 * which UpdateState reads to stop chasing and cover the screen. UpdateResolution must run before
 * the start, as it computes the offset at which the void comes to rest.
 */
#include "Game/Creatures/QZ_LogicVoid.h"

#include <algorithm>
#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/QZ_CameraControl.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Base/QZ_ScreenMap.h"
#include "Game/Base/QZ_ScreenSizes.h"
#include "Game/Creatures/CreatureTexts.h"
#include "Game/LevelObjects/QZ_LogicChangeLevel.h"
#include "Game/LevelObjects/QZ_LogicCheckPoint.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_PhysicsCharacter.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/SpriteKit/SpriteBase.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

namespace VoidDetail
{
// Reference width: only the part of the view beyond it shifts the resting offset of the void.
constexpr float kBasicGameWidth = 480.0f;

float VoidGameWidth()
{
    // No width is cached here, but initialPositionOffset is derived from it and has to be
    // refreshed through UpdateResolution.
    return QZ_ScreenSizes::Get().GetGameSize().x;
}

void SendVoidKill(const Ref<OrvexEngine::GameObject>& go)
{
    // The cause travels with the message, so a receiver can filter on it; QZ_LogicVizozuz::KillIt,
    // for one, lets Void through.
    SendGameMessageUpwards(go, GameMessage::KillIt, ScriptRuntime::Box(QZ_Logic::Dying::Void));
}
} // namespace VoidDetail

QZ_LogicVoidSprite::~QZ_LogicVoidSprite() = default;

void QZ_LogicVoidSprite::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    voidCameraSpeed = 50.0f;
    startVoidSpeed = 70.0f;
    // Despite the name this is an acceleration, since it is multiplied by the frame time and added
    // to the speed. Going from 0 to the chase speed of 50 at 40 per second takes 1.25 seconds.
    voidStartToChaseSpeed = 40.0f;
    // Also an acceleration: from 50 to the limit of 150 it needs about 3.3 seconds, unless the
    // screen is covered sooner.
    voidChangeToEatScreenSpeed = 30.0f;
    voidEatScreenSpeed = 150.0f;
    voidPhysicsXOffset = 20.0f;
    zPosition = -9.5f;
    isDestroyable = true;
    maxUpdateTime = 0.2f;
}

bool QZ_LogicVoidSprite::InVoidMode()
{
    // A true result also means the camera is alive, so a caller may use CameraPosition straight
    // after.
    return Game::Alive(gameCamera) && gameCamera->GetCameraMode() == CameraMode::CameraVoid;
}

Vector3 QZ_LogicVoidSprite::CameraPosition()
{
    // Does not test the camera; callers have to know it is alive.
    return gameCamera->get_transform()->get_position();
}

int32_t QZ_LogicVoidSprite::CentreCount()
{
    // A missing manager, a missing list and an empty list all count as 0, so an index below this
    // count can be used without further tests.
    if (!Game::Alive(screenManager) || !screenManager->GetScreenCentersSortedByX())
        return 0;
    return screenManager->GetScreenCentersSortedByX()->Count();
}

void QZ_LogicVoidSprite::Initialize()
{
    QZ_Logic::Initialize();
    gameCamera = Game::FindObject<QZ_CameraControl>();
    screenManager = Game::FindObject<QZ_ScreenMap>();
    hasDoneVoidStart = false;
    physicsTrigger = GetComponentInChildren<QZ_PhysicsTrigger>();
    sprite = GetComponent<QZ_GraphicsSpriteWithMultipleAtlas>();
    // Names only the first missing part, in this order; the others show up once that one is
    // present.
    const char* missing = !Game::Alive(sprite)           ? "sprite"
                          : !Game::Alive(physicsTrigger) ? "kill trigger"
                          : !Game::Alive(gameCamera)     ? "game camera"
                          : !Game::Alive(screenManager)  ? "screen manager"
                                                         : nullptr;
    // isBroken still holds the previous result here, so running Initialize again on a broken
    // object does not repeat the message.
    if (missing && !isBroken)
        OrvexEngine::Debug::Log(
            Game::Text(Game::Utf8(get_name()) + ": missing " + std::string(missing) + ", stays idle"));
    // Assigned both ways, so a later Initialize that finds all the parts brings the object back to
    // work.
    isBroken = missing != nullptr;
    if (Game::Alive(sprite))
    {
        Ref<OrvexEngine::Transform> st = sprite->get_transform();
        Vector3 at = st->get_position();
        at.z = zPosition;
        st->set_position(at);
    }
    Ref<OrvexEngine::Transform> t = get_transform();
    Ref<OrvexEngine::Transform> m1 = t->Find(Game::Text(CreatureTexts::kVoidMagentaBackground1));
    Ref<OrvexEngine::Transform> m2 = t->Find(Game::Text(CreatureTexts::kVoidMagentaBackground2));
    magentaBackground1 = m1;
    magentaBackground2 = m2;
    const std::vector<Ref<QZ_LogicChangeLevel>> exits = Game::FindObjects<QZ_LogicChangeLevel>();
    changeLevels = ScriptRuntime::ArrayRef<Ref<QZ_LogicChangeLevel>>::New(exits.size());
    // Kept so that IsLoadingLevel can ask the exits on each update without searching the scene
    // again.
    for (size_t i = 0; i < exits.size(); i++)
        changeLevels[i] = exits[i];
    currentVoidMoveScreenCenter = 0;
    // Needed before the first state entry, because spriteSizeX is the distance by which the void
    // is hidden.
    SetSpriteSize();
}

void QZ_LogicVoidSprite::SetSpriteSize()
{
    if (!Game::Alive(screenManager))
        return;
    Ref<OrvexEngine::Transform> t = get_transform();
    for (int32_t i = 0; i < t->GetChildCount(); i++)
    {
        Ref<OrvexEngine::Transform> child = t->GetChild(i);
        Ref<SpriteBase> kitSprite = child->GetComponent<SpriteBase>();
        // Children without a kit sprite keep their place and do not affect the size.
        if (!kitSprite)
            continue;
        Vector3 local = child->get_localPosition();
        // With a sprite width of 200 and a factor of 60 the child goes to x = 40.
        local.x = kitSprite->width / 2.0f - screenManager->GetScreenWidthFactor();
        child->set_localPosition(local);
        // With several kit sprites the last child decides the size.
        spriteSizeX = kitSprite->width;
    }
}

void QZ_LogicVoidSprite::UpdatePosition()
{
    if (!Game::Alive(gameCamera))
        return;
    const Vector3 camera = CameraPosition();
    Ref<OrvexEngine::Transform> t = get_transform();
    const float z = t->get_position().z;
    // At the resting offset the width cancels out. With the camera at 1000, a width of 480 and
    // offset 0 give 1240, and a width of 600 with offset 60 also gives 1240. Smaller offsets put
    // the void further left.
    t->set_position(
        Vector3(camera.x - VoidDetail::VoidGameWidth() / 2.0f + VoidDetail::kBasicGameWidth + currentPositionOffset,
                camera.y, z));
}

void QZ_LogicVoidSprite::UpdateKillTriggerPosition()
{
    if (!Game::Alive(physicsTrigger) || !Game::Alive(screenManager))
        return;
    const Vector3 at = get_transform()->get_position();
    // Measured from the sprite, not the camera: a sprite at 1240, a factor of 100 and an offset of
    // 20 put the trigger at 1110.
    physicsTrigger->MoveToPosition(
        Vector3(at.x - 1.5f * screenManager->GetScreenWidthFactor() + voidPhysicsXOffset, at.y, at.z));
    physicsTrigger->Move();
    physicsTrigger->UpdateControlVars();
}

void QZ_LogicVoidSprite::SetVoidMoveDirection(Vector3 p)
{
    // Target and direction have to change together, because the arrival test in
    // GetNextCameraPosition compares the camera with one along the signs of the other.
    targetCamPos = p;
    const Vector3 camera = CameraPosition();
    // Depth is left out, so the speed applies to the screen plane alone. From (100, 50) to (400,
    // 450) the direction is (0.6, 0.8).
    voidMoveDirection = Vector3(p.x - camera.x, p.y - camera.y, 0.0f).get_normalized();
}

int32_t QZ_LogicVoidSprite::CalculateCurrentVoidScreenCenter()
{
    const int32_t count = CentreCount();
    if (count == 0 || !Game::Alive(gameCamera))
        return count;
    const float x = CameraPosition().x;
    // The list is sorted by x, so the first match is the nearest centre at or to the right of the
    // camera. With centres at 240, 720 and 1200 and the camera at 500 the result is 1.
    for (int32_t i = 0; i < count; i++)
        if ((*screenManager->GetScreenCentersSortedByX())[i].x >= x)
            return i;
    // Past the last centre the count itself is returned, an index that AimAtCentre and
    // GetNextCameraPosition both take as run out.
    return count;
}

void QZ_LogicVoidSprite::AimAtCentre(int32_t index)
{
    if (index >= 0 && index < CentreCount())
    {
        SetVoidMoveDirection((*screenManager->GetScreenCentersSortedByX())[index]);
        return;
    }
    // Nothing ahead: the camera holds where it is (GetNextCameraPosition sees the index has run out).
    if (!hasLoggedNoCentre)
        OrvexEngine::Debug::Log(Game::Text(Game::Utf8(get_name()) + ": no screen centre ahead, holds position"));
    // Set after the first message, so later calls stay silent.
    hasLoggedNoCentre = true;
}

void QZ_LogicVoidSprite::AlignCameraToScreen(bool firstCentre)
{
    const Vector3 camera = CameraPosition();
    Ref<QZ_ScreenArea> screen = screenManager->ScreenAt(camera, true);
    // Outside any screen the camera is left where it is.
    if (!Game::Alive(screen))
        return;
    const Vector3 centre = screen->CalculateCamPos();
    // On the first centre the camera may be moved right but not back: with the centre at 240, a
    // camera at 200 goes to 240 and one at 300 stays. On later centres only the height is aligned.
    const float x = firstCentre ? std::max(camera.x, centre.x) : camera.x;
    gameCamera->ForceCameraPos(Vector3(x, centre.y, gameCamera->GetCameraZ()));
}

// Not a plain query: a call can advance the centre index, change the direction and set endLevel,
// so an extra call has effects.
Vector3 QZ_LogicVoidSprite::GetNextCameraPosition()
{
    if (!Game::Alive(gameCamera))
        return get_transform()->get_position();
    const Vector3 c = CameraPosition();
    const int32_t count = CentreCount();
    if (!canUpdate || currentVoidMoveScreenCenter >= count || isBroken)
        return c;
    Vector3 next = c;
    // In the other states the position is returned unchanged, so the camera stands still during
    // the start and while the screen is being covered. At speed 50 and a frame time of 0.02 a step
    // is 1 unit.
    if (currentState == State::Chase || currentState == State::VoidStartToChase)
        next = c + voidMoveDirection * (OrvexEngine::Time::get_deltaTime() * currentVoidCameraSpeed);
    const Vector3 t = targetCamPos, d = voidMoveDirection;
    // Passing the target on either axis is enough, since a step rarely lands on it exactly: moving
    // right to 720, a camera at 721 has arrived. The test uses the position before this step, so
    // the switch comes on the call after the passing one.
    const bool arrived = (c.x == t.x && c.y == t.y) || (d.y > 0.0f && c.y > t.y) || (d.y < 0.0f && c.y < t.y) ||
                         (d.x > 0.0f && c.x > t.x) || (d.x < 0.0f && c.x < t.x);
    if (arrived)
    {
        currentVoidMoveScreenCenter++;
        if (currentVoidMoveScreenCenter < count)
            SetVoidMoveDirection((*screenManager->GetScreenCentersSortedByX())[currentVoidMoveScreenCenter]);
        else
        {
            // The index goes back to the last valid centre, and endLevel carries the news that the
            // route is over.
            currentVoidMoveScreenCenter = count - 1;
            endLevel = true;
        }
    }
    return next;
}

bool QZ_LogicVoidSprite::IsLoadingLevel()
{
    // The array does not exist until Initialize has run.
    if (!changeLevels)
        return false;
    for (size_t i = 0; i < changeLevels.Length(); i++)
        if (Game::Alive(changeLevels[i]) && changeLevels[i]->IsLoadingLevel())
            return true;
    return false;
}

bool QZ_LogicVoidSprite::ChangeToVoidEatScreenState()
{
    Ref<QZ_LogicBorn> born = Game::Alive(gameWorldManager) ? gameWorldManager->GetBorn() : nullptr;
    // With no live player there is nobody to chase, so the void goes on to cover the screen.
    if (!Game::Alive(born))
        return true;
    const State s = born->GetCurrentState();
    if (s == State::Die || s == State::DieByFalling || s == State::Disactivated)
        return true;
    return endLevel || forceEatScreen || IsLoadingLevel();
}

State QZ_LogicVoidSprite::EatScreenTest(LogicState current)
{
    return ChangeToVoidEatScreenState() ? State::VoidEatScreen : current;
}

State QZ_LogicVoidSprite::UpdateState()
{
    const State current = currentState;
    const float dt = OrvexEngine::Time::get_deltaTime();
    // An overlong frame is dropped whole, not shortened: at a limit of 0.2 an update of 0.25
    // seconds moves nothing, so a stall does not make the void leap.
    if (isBroken || !InVoidMode() || dt > maxUpdateTime)
        return current;
    // Placed from the sprite's present transform, before the switch below moves the sprite.
    UpdateKillTriggerPosition();
    switch (current)
    {
    case State::Idle:
        // The entrance has already been played, so after a respawn the void appears at its resting
        // offset and goes straight to gaining speed.
        if (hasDoneVoidStart)
        {
            currentPositionOffset = initialPositionOffset;
            UpdatePosition();
            return State::VoidStartToChase;
        }
        UpdatePosition();
        return State::VoidStart;
    case State::Disactivated:
        // Stays dormant until initVoid is set; Reset clears it again.
        return initVoid ? State::Idle : current;
    case State::VoidStart:
        UpdatePosition();
        // Slides in from one sprite width to the left. With a width of 200 and a resting offset of
        // 60 it covers 260 units at 70 per second, about 3.7 seconds.
        currentPositionOffset += dt * startVoidSpeed;
        if (ChangeToVoidEatScreenState())
            return State::VoidEatScreen;
        if (currentPositionOffset >= initialPositionOffset)
        {
            // Cuts off the overshoot of the last step, so the chase starts from the exact resting
            // offset.
            currentPositionOffset = initialPositionOffset;
            return State::VoidStartToChase;
        }
        return current;
    case State::VoidStartToChase:
        UpdatePosition();
        currentVoidCameraSpeed += dt * voidStartToChaseSpeed;
        if (currentVoidCameraSpeed >= voidCameraSpeed)
        {
            // Reaching full speed returns at once, so the test for covering the screen waits until
            // the first Chase update.
            currentVoidCameraSpeed = voidCameraSpeed;
            return State::Chase;
        }
        return EatScreenTest(current);
    case State::Chase:
    {
        Ref<QZ_LogicBorn> born = gameWorldManager->GetBorn();
        Ref<QZ_PhysicsCharacter> body = Game::Alive(born) ? born->GetBornPhysics() : nullptr;
        if (bornSpeedModeActivated && Game::Alive(body))
        {
            const float scale = OrvexEngine::Time::get_timeScale();
            // Dividing by the time scale keeps the gain steady in real time: a frame time of 0.01
            // at scale 0.5 counts as 0.02. A scale of 0 is skipped to avoid dividing by it. The
            // player's own top speed is the ceiling.
            if (scale != 0.0f)
                currentVoidCameraSpeed =
                    std::min(currentVoidCameraSpeed + dt * voidStartToChaseSpeed / scale, body->maxVelocityDefault.x);
        }
        else
            currentVoidCameraSpeed = std::max(currentVoidCameraSpeed - dt * voidStartToChaseSpeed, voidCameraSpeed);
        UpdatePosition();
        return EatScreenTest(current);
    }
    case State::VoidEatScreen:
    {
        UpdatePosition();
        // The speed carries on from the state before, as entering this state does not reset it.
        currentVoidCameraSpeed = std::min(currentVoidCameraSpeed + dt * voidChangeToEatScreenSpeed, voidEatScreenSpeed);
        // The camera is still now, so the void crosses the view by its growing offset alone.
        currentPositionOffset += dt * currentVoidCameraSpeed;
        const float width = VoidDetail::VoidGameWidth();
        if (currentPositionOffset >= width)
        {
            // An offset of one full game width ends the movement; the state that follows falls to
            // the default branch and holds.
            currentPositionOffset = width;
            return State::VoidEatScreenEnded;
        }
        return current;
    }
    default:
        return current;
    }
}

void QZ_LogicVoidSprite::ChangeState(LogicState state)
{
    switch (state)
    {
    case State::Idle:
        // One sprite width to the left is the hidden position, shared by Idle, VoidStart and
        // Disactivated.
        currentPositionOffset = -spriteSizeX;
        currentVoidCameraSpeed = 0.0f;
        break;
    case State::VoidStart:
        // Outlives Reset, so a respawn skips the entrance; ResetToInitialState clears it.
        hasDoneVoidStart = true;
        currentPositionOffset = -spriteSizeX;
        currentVoidCameraSpeed = 0.0f;
        break;
    case State::VoidStartToChase:
        currentVoidCameraSpeed = 0.0f;
        break;
    case State::Chase:
        currentPositionOffset = initialPositionOffset;
        currentVoidCameraSpeed = voidCameraSpeed;
        break;
    case State::Disactivated:
        currentPositionOffset = -spriteSizeX;
        break;
    case State::VoidEatScreen:
        // The request is used up on entry, so it cannot trigger a second time.
        forceEatScreen = false;
        break;
    default:
        break;
    }
    QZ_Logic::ChangeState(state);
}

void QZ_LogicVoidSprite::UpdateResolution()
{
    if (isBroken || !Game::Alive(gameCamera))
        return;
    SetSpriteSize();
    // Stored on each call; ResetToInitialState puts the object back here.
    initialPosition = get_transform()->get_position();
    // Half the width beyond the reference: 600 gives 60, and 480 gives 0.
    initialPositionOffset = (VoidDetail::VoidGameWidth() - VoidDetail::kBasicGameWidth) * 0.5f;
    gameCamera->ForceCameraPos(GetNextCameraPosition());
    AlignCameraToScreen(currentVoidMoveScreenCenter == 0);
    // The new resting offset is applied where the void should be at rest or hidden. VoidEatScreen
    // is left out, so its progress across the screen is kept.
    switch (currentState)
    {
    case State::Idle:
        currentPositionOffset = hasDoneVoidStart ? initialPositionOffset : -spriteSizeX;
        break;
    case State::Disactivated:
        currentPositionOffset = -spriteSizeX;
        break;
    case State::Chase:
    case State::VoidStartToChase:
        currentPositionOffset = initialPositionOffset;
        break;
    case State::VoidStart:
        // A narrower view lowers the resting offset, so an entrance that is already past it is
        // pulled back.
        currentPositionOffset = std::min(currentPositionOffset, initialPositionOffset);
        break;
    default:
        break;
    }
    if (InVoidMode())
    {
        // Aimed again because the calls above may have moved the camera, which would leave the old
        // direction off target.
        AimAtCentre(currentVoidMoveScreenCenter);
        UpdatePosition();
    }
}

void QZ_LogicVoidSprite::ResetToPositionX(float x)
{
    if (isBroken || !Game::Alive(gameCamera))
        return;
    // The camera goes first: the centre index, the direction and the sprite's place are all worked
    // out from it.
    gameCamera->ForceCameraPos(Vector3(x, get_transform()->get_position().y, gameCamera->GetCameraZ()));
    currentVoidMoveScreenCenter = CalculateCurrentVoidScreenCenter();
    AimAtCentre(currentVoidMoveScreenCenter);
    // The sprite is used untested, because isBroken would be set if it had been missing at
    // Initialize.
    sprite->SetAnimation(Game::Text(CreatureTexts::kVoidAnimation));
    UpdatePosition();
    UpdateKillTriggerPosition();
    AlignCameraToScreen(currentVoidMoveScreenCenter == 0);
}

void QZ_LogicVoidSprite::ResetToInitialState()
{
    // Calls the base directly, so the checkpoint handling in this class's own Reset does not run.
    QZ_Logic::Reset();
    get_transform()->set_position(initialPosition);
    hasDoneVoidStart = false;
    bornSpeedModeActivated = false;
}

void QZ_LogicVoidSprite::Reset()
{
    QZ_Logic::Reset();
    forceEatScreen = false;
    if (InVoidMode() && !isBroken)
    {
        Ref<QZ_LogicCheckPoint> checkPoint =
            Game::Alive(gameWorldManager) ? gameWorldManager->GetCurrentCheckPoint() : nullptr;
        // The void restarts around the respawn point, so the next centre is looked up from there
        // and not from where the chase stopped.
        if (Game::Alive(checkPoint))
            ResetToPositionX(checkPoint->GetRespawnPosition().x);
        if (hasDoneVoidStart)
        {
            currentPositionOffset = 0.0f;
            UpdatePosition();
        }
    }
    // With zPosition at -9.5 the two land at -9.55 and -9.548; the small gap keeps them from
    // sharing one depth.
    const std::pair<Ref<OrvexEngine::Transform>, float> backgrounds[] = {{magentaBackground1, zPosition - 0.05f},
                                                                         {magentaBackground2, zPosition - 0.048f}};
    for (const auto& [background, z] : backgrounds)
    {
        if (!Game::Alive(background))
            continue;
        Vector3 at = background->get_position();
        at.z = z;
        background->set_position(at);
    }
    bornSpeedModeActivated = false;
    initVoid = false;
    UpdateResolution();
    // Cleared last, because UpdateResolution calls GetNextCameraPosition, which can set it.
    endLevel = false;
}

// ---- The kill trigger ---------------------------------------------------------------------------

QZ_LogicVoidKillTrigger::~QZ_LogicVoidKillTrigger() = default;

void QZ_LogicVoidKillTrigger::Initialize()
{
    QZ_Logic::Initialize();
    physicsTrigger = GetComponentInChildren<QZ_PhysicsTrigger>();
    // Without a trigger the object only reports it; UpdateLogic then returns before doing any
    // kill.
    if (Game::Alive(physicsTrigger))
        physicsTrigger->Enable();
    else
        OrvexEngine::Debug::Log(Game::Text(Game::Utf8(get_name()) + ": missing kill trigger, stays idle"));
}

void QZ_LogicVoidKillTrigger::PhysicsTriggerStay(Ref<QZ_Physics> col)
{
    // Sends the kill to whatever stays inside, not just to the player; each receiver decides what
    // to do with it.
    if (Game::Alive(col))
        VoidDetail::SendVoidKill(col->get_gameObject());
}

void QZ_LogicVoidKillTrigger::UpdateLogic()
{
    QZ_Logic::UpdateLogic();
    if (!Game::Alive(physicsTrigger) || !Game::Alive(gameWorldManager))
        return;
    Ref<QZ_LogicBorn> born = gameWorldManager->GetBorn();
    // Catches a player who ended up behind the trigger without touching it: with its left edge at
    // 100, a player at 95 is killed all the same.
    if (Game::Alive(born) && gameWorldManager->GetBornPosition().x < physicsTrigger->GetCenterLeftPosition().x)
        VoidDetail::SendVoidKill(born->get_gameObject());
}

// ---- The wall -----------------------------------------------------------------------------------

QZ_LogicVoidWall::~QZ_LogicVoidWall() = default;

void QZ_LogicVoidWall::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    isDestroyable = true;
}

void QZ_LogicVoidWall::Initialize()
{
    QZ_Logic::Initialize();
    gameCamera = Game::FindObject<QZ_CameraControl>();
    // May be absent; the wall then still follows the camera but is not switched off at the end.
    voidSprite = Game::FindObject<QZ_LogicVoidSprite>();
    physics = GetComponent<QZ_PhysicsSolidMovable>();
    initialPosition = get_transform()->get_position();
}

void QZ_LogicVoidWall::Reset()
{
    // Undoes the Disable in UpdatePosition, so the wall blocks again after a respawn in void mode.
    if (Game::Alive(gameCamera) && gameCamera->GetCameraMode() == CameraMode::CameraVoid && Game::Alive(physics))
        physics->Enable();
    QZ_Logic::Reset();
}

State QZ_LogicVoidWall::UpdateState()
{
    if (Game::Alive(gameCamera) && gameCamera->GetCameraMode() == CameraMode::CameraVoid)
        UpdatePosition();
    // The wall makes no transitions of its own; it uses the update only to follow the camera.
    return currentState;
}

void QZ_LogicVoidWall::UpdatePosition()
{
    if (!Game::Alive(gameCamera) || !Game::Alive(physics))
        return;
    const Vector3 camera = gameCamera->get_transform()->get_position();
    Ref<OrvexEngine::Transform> t = get_transform();
    // Half its own width is added so that its left face meets the right edge of the view. With the
    // camera at 1000, a width of 600 and a wall 40 wide, the centre is at 1320 and the face at
    // 1300.
    const Vector3 at(camera.x + VoidDetail::VoidGameWidth() / 2.0f + physics->quad.width / 2.0f, camera.y,
                     t->get_position().z);
    t->set_position(at);
    // The physics body is moved along with the transform, so the solid stays where the object is.
    physics->MoveToPosition(at);
    physics->Move();
    physics->UpdateControlVars();
    // At the end screen the wall stops being solid; the IsEnabled test makes this happen once and
    // not on each update.
    if (Game::Alive(voidSprite) && voidSprite->HasArrivedToEndScreen() && physics->IsEnabled())
        physics->Disable();
}

void QZ_LogicVoidWall::ResetToInitialState()
{
    // The base is called directly, so the body is not enabled again here as it is in Reset.
    QZ_Logic::Reset();
    get_transform()->set_position(initialPosition);
}

ORVEX_SCRIPT_CLASS(QZ_LogicVoidSprite, GameRegistration::kModule, "", "QZ_LogicVoidSprite")
{
    using namespace GameRegistration;
    using V = QZ_LogicVoidSprite;
    c.Constructor(&V::ScriptConstructor);
    c.Field("sprite", &V::sprite, kRuntime);
    c.Field("physicsTrigger", &V::physicsTrigger, kRuntime);
    c.Field("changeLevels", &V::changeLevels, kRuntime);
    c.Field("voidMoveDirection", &V::voidMoveDirection, kRuntime);
    c.Field("currentVoidMoveScreenCenter", &V::currentVoidMoveScreenCenter, kRuntime);
    c.Field("voidCameraSpeed", &V::voidCameraSpeed, kLevelData);
    // Rebuilt on state entry, either as 0 or from the level's voidCameraSpeed, so it needs no
    // level value of its own.
    c.Field("currentVoidCameraSpeed", &V::currentVoidCameraSpeed, kRuntime);
    c.Field("targetCamPos", &V::targetCamPos, kRuntime);
    c.Field("spriteSizeX", &V::spriteSizeX, kRuntime);
    c.Field("currentPositionOffset", &V::currentPositionOffset, kRuntime);
    c.Field("initVoid", &V::initVoid, kRuntime);
    c.Field("initialPositionOffset", &V::initialPositionOffset, kRuntime);
    c.Field("startVoidSpeed", &V::startVoidSpeed, kLevelData);
    c.Field("voidStartToChaseSpeed", &V::voidStartToChaseSpeed, kLevelData);
    c.Field("voidChangeToEatScreenSpeed", &V::voidChangeToEatScreenSpeed, kLevelData);
    c.Field("voidEatScreenSpeed", &V::voidEatScreenSpeed, kLevelData);
    c.Field("hasDoneVoidStart", &V::hasDoneVoidStart, kRuntime);
    c.Field("voidPhysicsXOffset", &V::voidPhysicsXOffset, kLevelData);
    c.Field("zPosition", &V::zPosition, kLevelData);
    c.Field("gameCamera", &V::gameCamera, kRuntime);
    c.Field("screenManager", &V::screenManager, kRuntime);
    c.Field("magentaBackground1", &V::magentaBackground1, kRuntime);
    c.Field("magentaBackground2", &V::magentaBackground2, kRuntime);
    c.Field("isDestroyable", &V::isDestroyable, kLevelData);
    c.Field("initialPosition", &V::initialPosition, kRuntime);
    c.Field("maxUpdateTime", &V::maxUpdateTime, kLevelData);
    c.Field("bornSpeedModeActivated", &V::bornSpeedModeActivated, kRuntime);
    c.Field("forceEatScreen", &V::forceEatScreen, kRuntime);
    c.Field("endLevel", &V::endLevel, kRuntime);
    c.Field("hasLoggedNoCentre", &V::hasLoggedNoCentre, kRuntime);
    c.Field("isBroken", &V::isBroken, kRuntime);
    c.Method<&V::GetNextCameraPosition>("GetNextCameraPosition");
    c.Method<&V::ResetToInitialState>("ResetToInitialState");
    c.Method<&V::InitVoid>("InitVoid");
    c.Method<&V::SetSpeed>("SetSpeed");
    c.Method<&V::ForceEatScreen>("ForceEatScreen");
    c.Method<&V::HasArrivedToEndScreen>("HasArrivedToEndScreen");
}

ORVEX_SCRIPT_CLASS(QZ_LogicVoidKillTrigger, GameRegistration::kModule, "", "QZ_LogicVoidKillTrigger")
{
    using namespace GameRegistration;
    c.Field("physicsTrigger", &QZ_LogicVoidKillTrigger::physicsTrigger, kRuntime);
    c.Method<&QZ_LogicVoidKillTrigger::PhysicsTriggerStay>("PhysicsTriggerStay");
}

ORVEX_SCRIPT_CLASS(QZ_LogicVoidWall, GameRegistration::kModule, "", "QZ_LogicVoidWall")
{
    using namespace GameRegistration;
    using W = QZ_LogicVoidWall;
    c.Constructor(&W::ScriptConstructor);
    // The three references and the start position are filled in by Initialize; isDestroyable is
    // the only level value here.
    c.Field("physics", &W::physics, kRuntime);
    c.Field("gameCamera", &W::gameCamera, kRuntime);
    c.Field("voidSprite", &W::voidSprite, kRuntime);
    c.Field("isDestroyable", &W::isDestroyable, kLevelData);
    c.Field("initialPosition", &W::initialPosition, kRuntime);
    c.Method<&W::ResetToInitialState>("ResetToInitialState");
}
