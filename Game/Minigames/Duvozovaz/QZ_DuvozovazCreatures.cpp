/*
 * Fills two pools of hidden creatures, targets and friends, and lets some of them loose each round
 * to walk, turn and jump until they are killed or the round is reset. Initialize must come first,
 * as it builds the pools; UpdateRound then releases creatures into mObjectList, UpdateManager
 * steers the visible ones, and ResetRound returns them to rest and empties that list. In each
 * creature UpdateState chooses the next state and ChangeState starts its animation and adjusts its
 * body. A kill is counted with the minigame's logic at once, while the death itself shows through
 * the state machine. The spawner's mJump holds back steering during a common jump, and a
 * creature's disabled renderer takes it out of both steering and jumping.
 */
#include "Game/Minigames/Duvozovaz/QZ_DuvozovazCreatures.h"

#include <algorithm>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Base/QZ_HudControl.h"
#include "Game/Base/QZ_LoadingScreen.h"
#include "Game/Minigames/Duvozovaz/DuvozovazTexts.h"
#include "Game/Minigames/Duvozovaz/QZ_MiniGameDuvozovazLogic.h"
#include "Game/Physics/QZ_Collision.h"
#include "Game/Physics/QZ_GraphicsDisplacementController.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Physics/QZ_LogicBornAura.h"
#include "Game/Physics/QZ_PhysicsCharacter.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/MessageSender.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"
#include "ScriptAPI/YieldInstructions.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using WalkState = QZ_Logic::LogicState;
namespace WalkNames = DuvozovazTexts;

// Defaulted out of line, so they are compiled with the includes above in view; this matters
// wherever the header merely declares a type that these classes hold.
QZ_MiniGameDuvozovazObjectManager::~QZ_MiniGameDuvozovazObjectManager() = default;
QZ_LogicBornDuvozovaz::~QZ_LogicBornDuvozovaz() = default;
QZ_LogicDevuradiduDuvozovaz::~QZ_LogicDevuradiduDuvozovaz() = default;

namespace
{
// Disables the first renderer found under the owner, the same lookup the pool uses for mRenderer.
// When the logic sits on the pooled object itself, this is how a finished death takes the creature
// out of steering and jumping.
void WalkRendererOff(const OrvexEngine::Component& owner)
{
    if (Ref<OrvexEngine::Renderer> r = owner.GetComponentInChildren<OrvexEngine::Renderer>())
        r->set_enabled(false);
}

// Plays the sound on the logic's own effects object; with no live world manager the call is
// silently skipped.
void WalkFx(QZ_Logic& logic, const char* name)
{
    if (Game::Alive(logic.gameWorldManager))
        logic.gameWorldManager->PlayFx(Game::Text(name), logic.GetFxGameObject(), true);
}

// Gives null when there is no such child. The target's Initialize accepts that for the aura but
// raises for a missing body or sprite.
Ref<OrvexEngine::GameObject> WalkChild(const OrvexEngine::Component& owner, const char* name)
{
    Ref<OrvexEngine::Transform> t = owner.get_transform()->Find(Game::Text(name));
    return t ? t->get_gameObject() : nullptr;
}
} // namespace

// ---- Spawner ----------------------------------------------------------------------------------

void QZ_MiniGameDuvozovazObjectManager::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    // The pools are created at x 500, well outside the -200 to 200 range the creatures are steered
    // in. On release LetLoose takes just y and z from these positions and draws its own x.
    mRespawnPositionFriend = Vector3(500.0f, -70.0f, -6.7f);
    mRespawnPositionTarget = Vector3(500.0f, -70.0f, -5.0f);
}

// Must run before UpdateRound, which reads the pools built here. The two speeds are kept and
// applied to a creature at each release, not at creation.
void QZ_MiniGameDuvozovazObjectManager::Initialize(float aMinVelocity, float aRandomSumVelocity)
{
    mMinVelocity = aMinVelocity;
    mSumRandomVelocity = aRandomSumVelocity;
    mWorldManager = Game::FindObject<QZ_GameWorld>();
    if (!mWorldManager)
        ScriptRuntime::RaiseNullReferenceException();
    mObjectList.clear();
    mTargetList.clear();
    mFriendList.clear();
    const auto fill = [&](std::vector<TCreaturesStruct>& pool, const Ref<OrvexEngine::GameObject>& prefab,
                          const Vector3& at, const char* what)
    {
        // A missing prefab is not fatal: the pool stays empty, and UpdateRound then releases none
        // of that kind because it limits its count by the pool's size.
        if (!prefab)
        {
            OrvexEngine::Debug::LogWarning(Game::Text(std::string("Duvozovaz: no ") + what + " prefab; none walk"));
            return;
        }
        for (int32_t i = 0; i < kPoolSize; i++)
        {
            Ref<OrvexEngine::GameObject> go = mWorldManager->CreateGameObject(
                Ref<OrvexEngine::Object>(prefab.Get()), at, OrvexEngine::Quaternion::get_identity());
            // The renderer and the body are looked up once and kept, as they are needed every
            // frame. Either may be null, so later code tests them before use.
            TCreaturesStruct entry{go, go->GetComponentInChildren<OrvexEngine::Renderer>(),
                                   go->GetComponentInChildren<QZ_PhysicsCharacter>()};
            // Hidden from the start: the spawner treats an enabled renderer as the sign that a
            // creature is in play.
            if (entry.mRenderer)
                entry.mRenderer->set_enabled(false);
            pool.push_back(entry);
        }
    };
    fill(mTargetList, mTargetObjective, mRespawnPositionTarget, "target");
    fill(mFriendList, mFriendObjetive, mRespawnPositionFriend, "friend");
}

// Puts the round counters back to 0, so the next UpdateRound is round 1 again, with one target and
// no friend. The pools stay as they are, merely hidden.
void QZ_MiniGameDuvozovazObjectManager::Reset()
{
    QZ_Logic::Reset();
    mJump = false;
    mRound = mBornRound = mDevuradiduRound = 0;
    for (const std::vector<TCreaturesStruct>* pool : {&mTargetList, &mFriendList})
        for (const TCreaturesStruct& c : *pool)
            if (c.mRenderer)
                c.mRenderer->set_enabled(false);
}

// Releases one pooled creature at a random place, direction and speed, and records it in
// mObjectList. It divides by mRound, so mRound must already be at least 1; UpdateRound raises it
// before calling.
void QZ_MiniGameDuvozovazObjectManager::LetLoose(const TCreaturesStruct& creature, const Vector3& spawn,
                                                 float periodScale, float periodBase)
{
    // All four numbers are drawn before the body is tested, so a creature without a body uses up
    // as many random values as the others and leaves the later creatures' draws unchanged.
    const float x = OrvexEngine::Random::get_value();
    const float direction = OrvexEngine::Random::get_value();
    const float speed = OrvexEngine::Random::get_value();
    const float period = OrvexEngine::Random::get_value();
    if (!creature.mPhysics)
        return;
    // Starting places are random and may overlap, so collisions between objects are turned off
    // before the creature is placed. A friend's Reset turns them on again, which is why this is
    // set at every release.
    creature.mPhysics->SetIgnoreObjectsCollisions(true);
    if (creature.mRenderer)
        creature.mRenderer->set_enabled(true);
    // A draw of 0 gives x -220, 0.5 gives 10 and 1 gives 240. The ends lie beyond the 200 limits,
    // and SteerDirection sends such a creature inwards at its first update.
    creature.mPhysics->SetPositionWithoutDetectingCollisions(Vector3(x * 460.0f - 220.0f, spawn.y, spawn.z));
    const MoveDirection walk = direction < 0.5f ? MoveDirection::Right : MoveDirection::Left;
    // The speed lies between the minimum and the minimum plus the random part: with 40 and 20, a
    // draw of 0.5 gives 50.
    creature.mPhysics->maxVelocityDefault.x = mMinVelocity + speed * mSumRandomVelocity;
    creature.mPhysics->SetNextMovement(walk);
    TObjectGen gen;
    gen.mObject = creature.mObject;
    // The time between direction draws shrinks as rounds go by. For a target (scale 6, base 10) it
    // is 10 to 16 seconds in round 1 and 2 to 8 in round 5; for a friend (scale 3, base 6) it is 3
    // to 6 seconds in round 2.
    gen.mTimerChangeDirection = period * periodScale + periodBase / float(mRound);
    gen.mDirection = walk;
    gen.mRenderer = creature.mRenderer;
    gen.mPhysics = creature.mPhysics;
    mObjectList.push_back(gen);
}

// Starts the next round: one more target each round and one more friend every second round, within
// the pools' sizes. Round 1 has one target and no friend, and round 5 has five targets and two
// friends if the pools hold that many.
void QZ_MiniGameDuvozovazObjectManager::UpdateRound()
{
    mRound++;
    mBornRound++;
    if (mRound % 2 == 0)
        mDevuradiduRound++;
    // Past the pools' size a round lets loose every creature of the pool, no more.
    const int32_t targets = std::min<int32_t>(mBornRound, int32_t(mTargetList.size()));
    const int32_t friends = std::min<int32_t>(mDevuradiduRound, int32_t(mFriendList.size()));
    // The two counters stop at the pool size, while mRound goes on growing because it still
    // shortens the time between direction draws.
    mBornRound = std::min(mBornRound, kPoolSize);
    mDevuradiduRound = std::min(mDevuradiduRound, kPoolSize);
    // Targets are released before friends, so the friends stand at the end of mObjectList.
    // HacerSaltarObjetos waits on the last entry that jumped.
    for (int32_t i = 0; i < targets; i++)
        LetLoose(mTargetList[size_t(i)], mRespawnPositionTarget, 6.0f, 10.0f);
    for (int32_t i = 0; i < friends; i++)
        LetLoose(mFriendList[size_t(i)], mRespawnPositionFriend, 3.0f, 6.0f);
}

// Pure decision without side effects: a draw below 0.7 reverses the direction, then the limits
// override whatever came out. At x 210 a creature walking left that draws 0.3 would turn right,
// but the limit keeps it going left; at x 0 the same draw does turn it.
MoveDirection QZ_MiniGameDuvozovazObjectManager::SteerDirection(MoveDirection current, bool draw, float r, float x)
{
    MoveDirection d = current;
    if (draw && r < 0.7f)
        d = d == MoveDirection::Right ? MoveDirection::Left : MoveDirection::Right;
    if (x > 200.0f)
        d = MoveDirection::Left;
    else if (x < -200.0f)
        d = MoveDirection::Right;
    return d;
}

void QZ_MiniGameDuvozovazObjectManager::UpdateManager()
{
    // During a common jump neither directions nor timers advance. Otherwise SetNextMovement below
    // would replace the Stop given at the jump, and the creatures would drift sideways in the air.
    if (mJump)
        return;
    const float dt = OrvexEngine::Time::get_deltaTime();
    for (TObjectGen& gen : mObjectList)
    {
        // Skips creatures whose death has finished and hidden their renderer; their entries stay
        // in the list until ResetRound.
        if (!gen.mRenderer || !gen.mRenderer->get_enabled() || !Game::Alive(gen.mPhysics))
            continue;
        const bool draw = gen.mCurrentTimer > gen.mTimerChangeDirection;
        // 1 is above the 0.7 threshold, so a frame without a draw cannot reverse the direction.
        float r = 1.0f;
        if (draw)
        {
            r = OrvexEngine::Random::get_value();
            // The timer restarts even when the draw keeps the direction, so the creature then
            // walks on for another full period before the next chance.
            gen.mCurrentTimer = 0.0f;
        }
        else
            gen.mCurrentTimer += dt;
        gen.mDirection = SteerDirection(gen.mDirection, draw, r, gen.mPhysics->get_transform()->get_position().x);
        // Given every frame, also when the direction is unchanged; this is what sets the creatures
        // walking again after a jump has stopped them.
        gen.mPhysics->SetNextMovement(gen.mDirection);
    }
}

// Makes every creature in play jump straight up together. A second call is ignored until
// ResetSalto has cleared mJump.
void QZ_MiniGameDuvozovazObjectManager::HacerSaltarObjetos()
{
    if (mJump)
        return;
    mJump = true;
    // Stays 0 if nobody jumps; ResetSalto then looks at the first entry, or ends at once on an
    // empty list.
    int32_t last = 0;
    for (size_t i = 0; i < mObjectList.size(); i++)
    {
        const TObjectGen& gen = mObjectList[i];
        if (!gen.mRenderer || !gen.mRenderer->get_enabled() || !Game::Alive(gen.mPhysics))
            continue;
        const Vector3 v = gen.mPhysics->GetVelocity();
        // Just the sideways speed is removed; the vertical and depth parts are kept for the jump
        // that follows.
        gen.mPhysics->SetVelocity(Vector3(0.0f, v.y, v.z));
        gen.mPhysics->SetNextMovement(MoveDirection::Stop);
        gen.mPhysics->Jump();
        // A target enters its jump state through this flag. A friend has no such flag and notices
        // by itself that its body is in the air.
        if (Ref<QZ_LogicBornDuvozovaz> born = gen.mObject->GetComponentInChildren<QZ_LogicBornDuvozovaz>())
            born->mJump = true;
        last = int32_t(i);
    }
    StartCoroutine(ResetSalto(last));
}

// Ends the common jump once the creature at aIndex is back on the ground; that one entry stands
// for the whole group. Clearing mJump lets UpdateManager steer again and allows the next jump.
ScriptRuntime::Enumerator QZ_MiniGameDuvozovazObjectManager::ResetSalto(int32_t aIndex)
{
    // The wait comes before the first ground test, since a body that has not yet left the ground
    // would end the jump immediately.
    co_yield OrvexEngine::WaitForSeconds::New(0.1f);
    while (true)
    {
        // The entry is looked up by index on every pass, because ResetRound may empty the list
        // between two frames and a kept reference would dangle. An entry that is gone or dead
        // counts as landed, so mJump cannot stay set on its account.
        if (mObjectList.empty() || size_t(aIndex) >= mObjectList.size() ||
            !Game::Alive(mObjectList[size_t(aIndex)].mObject) || !Game::Alive(mObjectList[size_t(aIndex)].mPhysics) ||
            mObjectList[size_t(aIndex)].mPhysics->IsGrounded())
        {
            mJump = false;
            co_return;
        }
        co_yield nullptr;
    }
}

// Returns the released creatures to their resting state and forgets them; the pooled objects
// themselves remain for the next round.
void QZ_MiniGameDuvozovazObjectManager::ResetRound()
{
    for (const TObjectGen& gen : mObjectList)
    {
        if (gen.mRenderer)
            gen.mRenderer->set_enabled(false);
        // Resetting the logic is what brings a killed creature back: it clears isDead and enables
        // the body and sprite again.
        if (Game::Alive(gen.mObject))
            if (Ref<QZ_Logic> logic = gen.mObject->GetComponent<QZ_Logic>())
                logic->Reset();
        if (Game::Alive(gen.mPhysics))
            gen.mPhysics->Reset();
    }
    mObjectList.clear();
}

// ---- Target -----------------------------------------------------------------------------------

void QZ_LogicBornDuvozovaz::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    timeToActivateSlidingState = 0.2f;
    physicsHeightWhenNotStickedRatio = 0.5f;
    alternateIdle1Probability = alternateIdle2Probability = 0.04f;
    timeBetweenBlinks = timeBeforeTransform = 2.0f;
    minFrameToSwitchAnimationIdleToHot = 4;
    widthPercToCenterParticle = 0.05f;
}

// Before Initialize has found the body this gives an empty reference instead of failing.
Ref<QZ_Terrain> QZ_LogicBornDuvozovaz::GetCurrentTerrain() const
{
    return physicsComponent ? physicsComponent->GetCurrentTerrain() : Ref<QZ_Terrain>();
}

// Finds the creature's parts and starts them in a fixed order. Body and sprite are required, the
// aura is optional, and all later aura code tests for it.
void QZ_LogicBornDuvozovaz::Initialize()
{
    hudManager = Game::FindObject<QZ_HudControl>();
    inputManager = Game::FindObject<QZ_InputManager>();
    if (Ref<OrvexEngine::GameObject> loading = OrvexEngine::GameObject::Find(Game::Text(GameTexts::kLoadingScreen)))
        hudLoading = QZ_LoadingScreen::On(loading);
    Ref<OrvexEngine::GameObject> aura = WalkChild(*this, WalkNames::kAuraChild);
    Ref<OrvexEngine::GameObject> body = WalkChild(*this, WalkNames::kBodyChild);
    Ref<OrvexEngine::GameObject> look = WalkChild(*this, WalkNames::kSpriteChild);
    if (aura)
    {
        bornAuraSprite = aura->GetComponent<QZ_GraphicsSpriteWithMultipleAtlas>();
        bornAura = aura->GetComponent<QZ_LogicBornAura>();
    }
    physicsComponent = body ? body->GetComponent<QZ_PhysicsCharacter>() : nullptr;
    sprite = look ? look->GetComponent<QZ_GraphicsSpriteWithMultipleAtlas>() : nullptr;
    if (!physicsComponent || !sprite)
        ScriptRuntime::RaiseNullReferenceException();
    // The parts receive their own Initialize before the displacement controllers are attached to
    // them and before the body's height is read below.
    for (const Ref<OrvexEngine::GameObject>& part : {aura, body, look})
        if (part)
            part->SendMessage(Game::Text(WalkNames::kPartMessage),
                              OrvexEngine::SendMessageOptions::DontRequireReceiver);
    graphicsDisplacementController = QZ_GraphicsDisplacementController::New();
    graphicsDisplacementController->Initialize(physicsComponent, sprite, Vector3(0.0f, 0.0f, 0.2f));
    if (bornAuraSprite)
    {
        graphicsDisplacementControllerAura = QZ_GraphicsDisplacementController::New();
        graphicsDisplacementControllerAura->Initialize(physicsComponent, bornAuraSprite, Vector3(0.0f, 0.0f, 0.2f));
    }
    physicsHeightWhenNotSticked = physicsComponent->physicsHeight;
    // Despite its name, the ratio gives the sticked height: with the default 0.5, a body 40 high
    // becomes 20.
    physicsHeightWhenSticked = physicsHeightWhenNotSticked * physicsHeightWhenNotStickedRatio;
    // Called after the parts are found, because this class's state handling uses the body and
    // sprite without testing them.
    QZ_Logic::Initialize();
    if (Game::Alive(gameWorldManager))
    {
        Vector3 p = get_transform()->get_position();
        p.z = gameWorldManager->GetBornZ();
        get_transform()->set_position(p);
    }
    mGameLogic = Game::FindObject<QZ_MiniGameDuvozovazLogic>();
}

// Makes a killed target usable again and undoes what Die, SetCanControl, DoLookAnimation and
// NextLandIsCrash left behind. Initialize must have run, as the body, sprite and displacement
// controller are used untested.
void QZ_LogicBornDuvozovaz::Reset()
{
    nextLandIsCrash = isDead = doLookAnimation = hasTriedToMove = autoMoveActivated = mJump = false;
    canControl = allowMove = allowJump = enableDie = true;
    physicsComponent->affectedByGravity = true;
    sprite->Enable();
    // Needed after a death, since entering Die disables the body.
    physicsComponent->Enable();
    inputMoveDirection = autoMoveDirection = MoveDirection::Stop;
    graphicsDisplacementController->Reset();
    if (graphicsDisplacementControllerAura)
        graphicsDisplacementControllerAura->Reset();
    QZ_Logic::Reset();
}

void QZ_LogicBornDuvozovaz::Pause()
{
    sprite->Pause();
    QZ_Logic::Pause();
}

void QZ_LogicBornDuvozovaz::Unpause()
{
    sprite->Unpause();
    QZ_Logic::Unpause();
}

void QZ_LogicBornDuvozovaz::UpdateLogic()
{
    QZ_Logic::UpdateLogic();
    // The displacement is updated after the base step, so sprite and aura are placed from what
    // that step left behind.
    graphicsDisplacementController->UpdateDisplacement();
    if (graphicsDisplacementControllerAura)
        graphicsDisplacementControllerAura->UpdateDisplacement();
}

// Chooses the next state. While walking or turning, death comes before a pending jump, so a target
// hit in the same frame dies instead of leaping.
WalkState QZ_LogicBornDuvozovaz::UpdateState()
{
    switch (currentState)
    {
    case WalkState::Walk:
    case WalkState::Turn:
        if (isDead)
            return WalkState::Die;
        if (mJump)
        {
            // Consumed here so that one request gives one jump; left set, it would start another
            // as soon as the target walked again.
            mJump = false;
            return WalkState::JumpStart;
        }
        if (currentState == WalkState::Walk)
            return physicsComponent->HasChangedDirection() ? WalkState::Turn : WalkState::Walk;
        return sprite->IsAnimationDone() ? WalkState::Walk : WalkState::Turn;
    case WalkState::Landing:
        return sprite->IsAnimationDone() ? WalkState::Walk : WalkState::Landing;
    case WalkState::JumpStart:
        return physicsComponent->IsGrounded() ? WalkState::Landing : WalkState::JumpStart;
    // No way leads out of Die here; the target stays hidden in it until a Reset.
    case WalkState::Die:
        if (sprite->IsAnimationDone())
            WalkRendererOff(*this);
        return WalkState::Die;
    default:
        return currentState;
    }
}

void QZ_LogicBornDuvozovaz::SetAnimation(Ref<ScriptRuntime::String> name, bool isLookingRight, bool reverse)
{
    sprite->SetAnimation(name, isLookingRight, reverse);
    if (bornAuraSprite)
        bornAuraSprite->SetAnimation(name, isLookingRight, reverse);
}

// Enters a state by choosing its animation and facing. States without a case keep the current
// animation but are still handed to the base at the end.
void QZ_LogicBornDuvozovaz::ChangeState(WalkState state)
{
    const bool right = physicsComponent->isLookingRight;
    switch (state)
    {
    case WalkState::Walk:
        SetAnimation(Game::Text(WalkNames::kWalk), right);
        break;
    case WalkState::Landing:
        SetAnimation(Game::Text(WalkNames::kLanding), right);
        break;
    case WalkState::JumpStart:
        SetAnimation(Game::Text(WalkNames::kJump), right);
        break;
    case WalkState::Turn:
        lookingRightBeforeTurn = right;
        // The turn gets the opposite of the body's present facing: when isLookingRight is false,
        // the animation is played with true.
        SetAnimation(Game::Text(WalkNames::kTurn), !right);
        break;
    case WalkState::Die:
        physicsComponent->SetForceUnattachAllParticles(true);
        WalkFx(*this, WalkNames::kDeathSound);
        SetAnimation(Game::Text(WalkNames::kDeath), right);
        Stop();
        // The body stays disabled until Reset enables it.
        physicsComponent->Disable();
        physicsComponent->SetVelocity(Vector3(0.0f, 0.0f, 0.0f));
        physicsComponent->SetNextMovement(MoveDirection::Stop);
        break;
    default:
        break;
    }
    ChangeBaseState(state);
}

// Counts the kill at once and leaves the visible death to UpdateState. isDead makes a second hit
// count for nothing. Hits during the jump or landing are refused, as UpdateState does not look at
// isDead in those states and the kill would be counted before it could show.
void QZ_LogicBornDuvozovaz::KillIt(Dying wayToDie)
{
    if (isDead || currentState == WalkState::Landing || currentState == WalkState::JumpStart)
        return;
    isDead = true;
    dieAnim = wayToDie;
    if (Game::Alive(mGameLogic))
        mGameLogic->SetKillTarget();
}

// Tints the sprite and the aura with the same colour, so the two stay matched.
void QZ_LogicBornDuvozovaz::Burning(float perc)
{
    if (!Game::Alive(gameWorldManager))
        return;
    sprite->SetColor(gameWorldManager->GetBurningColor(perc));
    if (bornAuraSprite)
        bornAuraSprite->SetColor(gameWorldManager->GetBurningColor(perc));
}

// Automatic movement and player control exclude each other: turning one on turns the other off.
// The direction is stored here and applied by UpdateBornMovements.
void QZ_LogicBornDuvozovaz::SetAutoMove(bool activated, MoveDirection direction)
{
    SetCanControl(!activated);
    autoMoveActivated = activated;
    autoMoveDirection = direction;
}

void QZ_LogicBornDuvozovaz::DoLookAnimation()
{
    doLookAnimation = true;
    SetCanControl(false);
}

// Taking control away also clears the stored input; otherwise UpdateBornMovements would go on
// applying the last direction. Giving it back restores no movement, which waits for the next Move.
void QZ_LogicBornDuvozovaz::SetCanControl(bool can)
{
    canControl = can;
    if (!can)
    {
        inputMoveDirection = MoveDirection::Stop;
        physicsComponent->SetNextMovement(MoveDirection::Stop);
    }
}

void QZ_LogicBornDuvozovaz::NextLandIsCrash()
{
    nextLandIsCrash = true;
    SetCanControl(false);
}

bool QZ_LogicBornDuvozovaz::AcelerometerCanResetCancelJump() const
{
    return currentState != WalkState::Fall && currentState != WalkState::Bouncing && currentState != WalkState::JumpTop;
}

// Acts on the body directly, whereas Move just stores the direction for the next
// UpdateBornMovements. Both are ignored without control.
void QZ_LogicBornDuvozovaz::ForceDirection(MoveDirection direction)
{
    if (canControl)
        physicsComponent->SetNextMovement(direction);
}

void QZ_LogicBornDuvozovaz::Move(MoveDirection direction)
{
    if (canControl)
        inputMoveDirection = direction;
}

// Automatic movement comes first, then the stored input, and with allowMove off the creature is
// stopped. hasTriedToMove reports input alone, so it stays false during automatic movement.
void QZ_LogicBornDuvozovaz::UpdateBornMovements()
{
    hasTriedToMove = false;
    if (autoMoveActivated)
        physicsComponent->SetNextMovement(autoMoveDirection);
    else if (allowMove)
    {
        physicsComponent->SetNextMovement(inputMoveDirection);
        hasTriedToMove = inputMoveDirection != MoveDirection::Stop;
    }
    else
    {
        inputMoveDirection = MoveDirection::Stop;
        physicsComponent->SetNextMovement(MoveDirection::Stop);
    }
}

void QZ_LogicBornDuvozovaz::Stop()
{
    inputMoveDirection = MoveDirection::Stop;
    physicsComponent->SetVelocity(Vector3(0.0f, 0.0f, 0.0f));
}

// Does nothing while enableDie is off. It reaches beyond this creature, because it also disables
// control on the input manager found in the scene.
void QZ_LogicBornDuvozovaz::Paralize()
{
    if (!enableDie)
        return;
    if (Game::Alive(inputManager))
        inputManager->DisableControl();
    SetCanControl(false);
    physicsComponent->SetCanMove(false);
}

// ---- Friend -----------------------------------------------------------------------------------

void QZ_LogicDevuradiduDuvozovaz::ScriptConstructor()
{
    QZ_LogicWithGraphicsDisplacementController::ScriptConstructor();
    // Last animation frame that counts as a moving step in DoWalkMovement.
    maxMovingWalkFrame = 3;
    framesToStartMoving = 2;
}

void QZ_LogicDevuradiduDuvozovaz::Initialize()
{
    physicsComponent = GetComponentInChildren<QZ_PhysicsCharacter>();
    physicsManager = Game::FindObject<QZ_PhysicsManager>();
    mGameLogic = Game::FindObject<QZ_MiniGameDuvozovazLogic>();
    sprite = GetComponentInChildren<QZ_GraphicsSpriteWithMultipleAtlas>();
    if (!physicsComponent || !sprite)
        ScriptRuntime::RaiseNullReferenceException();
    QZ_LogicWithGraphicsDisplacementController::Initialize();
}

void QZ_LogicDevuradiduDuvozovaz::Reset()
{
    sprite->Enable();
    physicsComponent->Enable();
    hasPlayedWalkFxThisCycle = false;
    QZ_LogicWithGraphicsDisplacementController::Reset();
    // Starts the countdown that silences the step sound: with 2, UpdateLogic takes it to 1, then
    // 0, and holds it there.
    currentFramesToStartMoving = framesToStartMoving;
    // A random starting frame keeps friends that are reset together from stepping in unison.
    sprite->SetRandomFrame();
    physicsComponent->SetIgnoreObjectsCollisions(false);
    isDead = false;
}

void QZ_LogicDevuradiduDuvozovaz::Pause()
{
    sprite->Pause();
    QZ_LogicWithGraphicsDisplacementController::Pause();
}

void QZ_LogicDevuradiduDuvozovaz::Unpause()
{
    sprite->Unpause();
    QZ_LogicWithGraphicsDisplacementController::Unpause();
}

void QZ_LogicDevuradiduDuvozovaz::UpdateLogic()
{
    QZ_LogicWithGraphicsDisplacementController::UpdateLogic();
    currentFramesToStartMoving = std::max(0, currentFramesToStartMoving - 1);
}

// The friend reads its jump from the body being in the air, so it needs no request flag like the
// target's. In Walk and Landing, death is tested first, then a change of direction, then the air.
WalkState QZ_LogicDevuradiduDuvozovaz::UpdateState()
{
    switch (currentState)
    {
    case WalkState::Walk:
    case WalkState::Landing:
        if (isDead)
            return WalkState::Die;
        if (physicsComponent->HasChangedDirection())
            return WalkState::Turn;
        if (physicsComponent->IsOnAir())
            return WalkState::JumpStart;
        return currentState;
    case WalkState::JumpStart:
        return physicsComponent->IsOnAir() ? WalkState::JumpStart : WalkState::Landing;
    // The air is not tested during a turn, so a jump begun then shows as JumpStart after the turn
    // has finished, if the friend is still up.
    case WalkState::Turn:
        if (isDead)
            return WalkState::Die;
        return sprite->IsAnimationDone() ? WalkState::Walk : WalkState::Turn;
    case WalkState::Die:
        if (sprite->IsAnimationDone())
            WalkRendererOff(*this);
        return WalkState::Die;
    default:
        return currentState;
    }
}

void QZ_LogicDevuradiduDuvozovaz::ChangeState(WalkState state)
{
    const bool right = physicsComponent->isLookingRight;
    switch (state)
    {
    case WalkState::Walk:
        sprite->SetAnimation(Game::Text(WalkNames::kWalk), right);
        break;
    case WalkState::JumpStart:
        sprite->SetAnimation(Game::Text(WalkNames::kJump), right);
        break;
    case WalkState::Landing:
        sprite->SetAnimation(Game::Text(WalkNames::kLanding), right);
        break;
    case WalkState::Turn:
        sprite->SetAnimation(Game::Text(WalkNames::kTurn), !right);
        break;
    // Speed and movement are cleared, but unlike the target's the friend's body stays enabled.
    case WalkState::Die:
        WalkFx(*this, WalkNames::kDeathSound);
        sprite->SetAnimation(Game::Text(WalkNames::kDeath), true);
        physicsComponent->SetVelocity(Vector3(0.0f, 0.0f, 0.0f));
        physicsComponent->SetNextMovement(MoveDirection::Stop);
        break;
    default:
        break;
    }
    QZ_Logic::ChangeState(state);
}

// Reports a killed friend once. Landing is accepted here, unlike for the target, because the
// friend's UpdateState looks at isDead in that state too.
void QZ_LogicDevuradiduDuvozovaz::KillIt(Dying)
{
    if (isDead || currentState == WalkState::JumpStart)
        return;
    isDead = true;
    if (Game::Alive(mGameLogic))
        mGameLogic->SetKillFriend();
}

// Enters JumpStart directly instead of waiting for UpdateState; a friend already in the air is
// left alone, so there is no double jump.
void QZ_LogicDevuradiduDuvozovaz::Jump()
{
    if (physicsComponent->IsOnAir())
        return;
    physicsComponent->Jump();
    ChangeState(WalkState::JumpStart);
}

// A body without collision data counts as not crashed.
bool QZ_LogicDevuradiduDuvozovaz::CheckIfCrash() const
{
    return physicsComponent->collisionInfo && physicsComponent->collisionInfo->HasCollisionsWithObjects();
}

// Plays the step sound once for each pass through the moving frames. With a last moving frame of
// 3, the first moving frame plays it, the following ones stay silent, and frame 4 arms it for the
// next pass.
void QZ_LogicDevuradiduDuvozovaz::DoWalkMovement()
{
    if (currentFramesToStartMoving > 0)
        return;
    const int32_t frame = sprite->GetCurrentFrame();
    if (frame >= minMovingWalkFrame && frame <= maxMovingWalkFrame)
    {
        if (!hasPlayedWalkFxThisCycle)
        {
            WalkFx(*this, WalkNames::kWalkSound);
            hasPlayedWalkFxThisCycle = true;
        }
    }
    else
        hasPlayedWalkFxThisCycle = false;
}

// The body is enabled first, as the manager is then asked to check it as a newly enabled object.
void QZ_LogicDevuradiduDuvozovaz::EnablePhysicsAndCheckPossibleCollisions()
{
    physicsComponent->Enable();
    if (Game::Alive(physicsManager))
        physicsManager->CheckCollisionsForNewEnabledObject(physicsComponent);
}

void QZ_LogicDevuradiduDuvozovaz::Move(MoveDirection direction, float speed)
{
    physicsComponent->SetNextMovement(direction, speed);
}

// ---- Registration -----------------------------------------------------------------------------

ORVEX_SCRIPT_CLASS(QZ_MiniGameDuvozovazObjectManager, GameRegistration::kModule, "",
                   "QZ_MiniGameDuvozovazObjectManager")
{
    using namespace GameRegistration;
    using T = QZ_MiniGameDuvozovazObjectManager;
    // The strings are the names registered for the script side, so changing a C++ member's name
    // must not change them. kLevelData marks the prefabs and positions that come with the level,
    // kRuntime the values set while the game runs.
    c.Constructor(&T::ScriptConstructor);
    c.Field("mWorldManager", &T::mWorldManager, kRuntime);
    c.Field("mTargetObjective", &T::mTargetObjective, kLevelData);
    c.Field("mFriendObjetive", &T::mFriendObjetive, kLevelData);
    c.Field("mRespawnPositionFriend", &T::mRespawnPositionFriend, kLevelData);
    c.Field("mRespawnPositionTarget", &T::mRespawnPositionTarget, kLevelData);
    c.Field("mRound", &T::mRound, kRuntime);
    c.Field("mJump", &T::mJump, kRuntime);
    c.Field("mMinVelocity", &T::mMinVelocity, kRuntime);
    c.Field("mSumRandomVelocity", &T::mSumRandomVelocity, kRuntime);
    c.Field("mBornRound", &T::mBornRound, kRuntime);
    c.Field("mDevuradiduRound", &T::mDevuradiduRound, kRuntime);
    c.Method<&T::ResetSalto>("ResetSalto");
}

// Tuning values such as times, ratios and probabilities are registered as level data, so the
// figures in ScriptConstructor are defaults; references, flags and counters are runtime state.
ORVEX_SCRIPT_CLASS(QZ_LogicBornDuvozovaz, GameRegistration::kModule, "", "QZ_LogicBornDuvozovaz")
{
    using namespace GameRegistration;
    using T = QZ_LogicBornDuvozovaz;
    c.Constructor(&T::ScriptConstructor);
    c.Field("mGameLogic", &T::mGameLogic, kRuntime);
    c.Field("hudLoading", &T::hudLoading, kRuntime);
    c.Field("physicsComponent", &T::physicsComponent, kRuntime);
    c.Field("inputManager", &T::inputManager, kRuntime);
    c.Field("hudManager", &T::hudManager, kRuntime);
    c.Field("sprite", &T::sprite, kRuntime);
    c.Field("bornAuraSprite", &T::bornAuraSprite, kRuntime);
    c.Field("bornAura", &T::bornAura, kRuntime);
    c.Field("timeToActivateSlidingState", &T::timeToActivateSlidingState, kLevelData);
    c.Field("learnColor", &T::learnColor, kLevelData);
    c.Field("inStoryTellingMode", &T::inStoryTellingMode, kLevelData);
    c.Field("isDead", &T::isDead, kRuntime);
    c.Field("canControl", &T::canControl, kRuntime);
    c.Field("jumpButtonPressed", &T::jumpButtonPressed, kRuntime);
    c.Field("cancelBounce", &T::cancelBounce, kRuntime);
    c.Field("lastSlideLoopWasRight", &T::lastSlideLoopWasRight, kRuntime);
    c.Field("pushStartLookingRight", &T::pushStartLookingRight, kRuntime);
    c.Field("nextLandIsCrash", &T::nextLandIsCrash, kRuntime);
    c.Field("subtractColor", &T::subtractColor, kLevelData);
    c.Field("physicsHeightWhenNotSticked", &T::physicsHeightWhenNotSticked, kRuntime);
    c.Field("physicsHeightWhenSticked", &T::physicsHeightWhenSticked, kRuntime);
    c.Field("physicsHeightWhenNotStickedRatio", &T::physicsHeightWhenNotStickedRatio, kLevelData);
    c.Field("timeSinceNotSticked", &T::timeSinceNotSticked, kRuntime);
    c.Field("timeToChangeToNotStickedState", &T::timeToChangeToNotStickedState, kLevelData);
    c.Field("dieAnim", &T::dieAnim, kRuntime);
    c.Field("allowMove", &T::allowMove, kRuntime);
    c.Field("allowJump", &T::allowJump, kRuntime);
    c.Field("alternateIdle1Probability", &T::alternateIdle1Probability, kLevelData);
    c.Field("alternateIdle2Probability", &T::alternateIdle2Probability, kLevelData);
    c.Field("lookingRightBeforeTurn", &T::lookingRightBeforeTurn, kRuntime);
    c.Field("autoMoveActivated", &T::autoMoveActivated, kRuntime);
    c.Field("autoMoveDirection", &T::autoMoveDirection, kRuntime);
    c.Field("inputMoveDirection", &T::inputMoveDirection, kRuntime);
    c.Field("enableDie", &T::enableDie, kRuntime);
    c.Field("wasLookingRightWhenStartedLanding", &T::wasLookingRightWhenStartedLanding, kRuntime);
    c.Field("doLookAnimation", &T::doLookAnimation, kRuntime);
    c.Field("doJump", &T::doJump, kRuntime);
    c.Field("doIdleHot", &T::doIdleHot, kRuntime);
    c.Field("doIdleCold", &T::doIdleCold, kRuntime);
    c.Field("doSneeze", &T::doSneeze, kRuntime);
    c.Field("timeBetweenBlinks", &T::timeBetweenBlinks, kLevelData);
    c.Field("timeBeforeTransform", &T::timeBeforeTransform, kLevelData);
    c.Field("currentTimeBetweenLinksLeft", &T::currentTimeBetweenLinksLeft, kRuntime);
    c.Field("minFrameToSwitchAnimationIdleToHot", &T::minFrameToSwitchAnimationIdleToHot, kLevelData);
    c.Field("hasTriedToMove", &T::hasTriedToMove, kRuntime);
    c.Field("stickedStartDirection", &T::stickedStartDirection, kRuntime);
    c.Field("widthPercToCenterParticle", &T::widthPercToCenterParticle, kLevelData);
    c.Field("mJump", &T::mJump, kRuntime);
    c.Method<&T::Jump>("Jump");
    c.Method<&T::GetBornPhysics>("GetBornPhysics");
    c.Method<&T::isHudLoading>("isHudLoading");
    c.Method<&T::GetAura>("GetAura");
    c.Method<&T::GetCurrentTerrain>("GetCurrentTerrain");
}

// The step frames and the start delay are level data, while their running counterparts, the
// countdown and the sound flag, are runtime state that Reset sets anew.
ORVEX_SCRIPT_CLASS(QZ_LogicDevuradiduDuvozovaz, GameRegistration::kModule, "", "QZ_LogicDevuradiduDuvozovaz")
{
    using namespace GameRegistration;
    using T = QZ_LogicDevuradiduDuvozovaz;
    c.Constructor(&T::ScriptConstructor);
    c.Field("mGameLogic", &T::mGameLogic, kRuntime);
    c.Field("physicsComponent", &T::physicsComponent, kRuntime);
    c.Field("physicsManager", &T::physicsManager, kRuntime);
    c.Field("sprite", &T::sprite, kRuntime);
    c.Field("minMovingWalkFrame", &T::minMovingWalkFrame, kLevelData);
    c.Field("maxMovingWalkFrame", &T::maxMovingWalkFrame, kLevelData);
    c.Field("hasPlayedWalkFxThisCycle", &T::hasPlayedWalkFxThisCycle, kRuntime);
    c.Field("framesToStartMoving", &T::framesToStartMoving, kLevelData);
    c.Field("currentFramesToStartMoving", &T::currentFramesToStartMoving, kRuntime);
    c.Field("isDead", &T::isDead, kRuntime);
    c.Method<&T::Jump>("Jump");
}
