/*
 * The creatures, the food and the Dudeved run here as state machines: UpdateState picks the next
 * state from flags and timers, and ChangeState does the entry work for it. A creature's wind
 * pushes bodies into its mouth trigger, where CheckCollision compares them with the first menu
 * entry, reports points or a lost life to the game logic and sends the swallow message. Food is
 * reused, not made anew: its renderer's enabled flag tells whether it is in play, and a hidden
 * item waits in Die until it is shown again. InitializeRudozovoz has to run before a creature is
 * reset or updated, since it finds the references the other methods use.
 */
#include "Game/Minigames/Rudozovoz/QZ_RudozovozActors.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Base/QZ_HudControl.h"
#include "Game/Base/QZ_HudItem.h"
#include "Game/Minigames/MinigameControllerTypes.h"
#include "Game/Minigames/Rudozovoz/QZ_MinigameRudozovozLogic.h"
#include "Game/Minigames/Rudozovoz/RudozovozTexts.h"
#include "Game/Physics/QZ_PhysicsMovable.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Mesh.h"
#include "ScriptAPI/MessageSender.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using OrvexEngine::Quaternion;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using FeedState = QZ_Logic::LogicState;
namespace FeedNames = RudozovozTexts;

QZ_LogicPlayerSuckingRudozovoz::~QZ_LogicPlayerSuckingRudozovoz() = default;
QZ_LogicPlayerRudozovoz::~QZ_LogicPlayerRudozovoz() = default;
QZ_LogicAlimentRudozovoz::~QZ_LogicAlimentRudozovoz() = default;
QZ_LogicBonusRudozovoz::~QZ_LogicBonusRudozovoz() = default;
QZ_LogicDudevedRudozovoz::~QZ_LogicDudevedRudozovoz() = default;
QZ_HudElementDragableMinigame::~QZ_HudElementDragableMinigame() = default;
QZ_HudMenuCounterMinigame::~QZ_HudMenuCounterMinigame() = default;

// The text is rebuilt only while the HUD manager holds this element; otherwise only the base reset
// runs.
void QZ_HudMenuCounterMinigame::Reset()
{
    QZ_HudText::Reset();
    if (isAddedToHudManager)
        QZ_HudText::UpdateText();
}

namespace
{
// The message climbs from the body's object through its parents, so it also reaches a food logic
// that sits above the body. With no receiver it is dropped quietly.
void FeedSwallow(const Ref<QZ_Physics>& body)
{
    body->SendMessageUpwards(Game::Text(FeedNames::kSwallowMessage),
                             OrvexEngine::SendMessageOptions::DontRequireReceiver);
}

// Moves the sprite in depth only; x and y stay where the level put them.
void FeedSpriteToZ(const Ref<QZ_GraphicsSpriteWithMultipleAtlas>& sprite, float z)
{
    Ref<OrvexEngine::Transform> t = sprite->get_transform();
    Vector3 p = t->get_position();
    p.z = z;
    t->set_position(p);
}

// Shared by the creatures and the Dudeved. The logic's own effect object is passed both to start
// and to stop, so a stop names the same source as its start. Without a live game world the call
// does nothing.
void FeedPlay(QZ_Logic& logic, const char* sound, bool play)
{
    if (!Game::Alive(logic.gameWorldManager))
        return;
    if (play)
        logic.gameWorldManager->PlayFx(Game::Text(sound), logic.GetFxGameObject());
    else
        logic.gameWorldManager->StopFx(Game::Text(sound), logic.GetFxGameObject());
}

// The food logic a body belongs to: on the body's object or on its parent.
Ref<QZ_LogicAlimentRudozovoz> FeedFoodOf(const Ref<QZ_Physics>& body)
{
    if (Ref<QZ_LogicAlimentRudozovoz> food = body->GetComponent<QZ_LogicAlimentRudozovoz>())
        return food;
    // Only one level up is searched, and the body's own object wins. A body with no food logic in
    // either place gives null, which CheckCollision counts as a wrong item.
    Ref<OrvexEngine::Transform> parent = body->get_transform()->get_parent();
    return parent ? parent->GetComponent<QZ_LogicAlimentRudozovoz>() : nullptr;
}
} // namespace

// ---- Wind -------------------------------------------------------------------------------------

void QZ_LogicPlayerSuckingRudozovoz::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    // World length covered by one repeat of the wind texture; SetWindDimensions divides by it, so
    // it must not be zero.
    windTilingFactor = 175.0f;
}

void QZ_LogicPlayerSuckingRudozovoz::Initialize()
{
    QZ_Logic::Initialize();
    physicsTrigger = GetComponent<QZ_PhysicsTrigger>();
}

// Scales the wind's quad to its trigger, with the local y axis along the flow. A Floor wind 100
// wide and 350 high with margin 25 gets scale 165 by 375. A sideways wind 350 wide and 100 high
// gets the same scale, because the creature's quarter turn lays that y axis flat.
void QZ_LogicPlayerSuckingRudozovoz::SetWindDimensions(Direction suckingDirection, float margin)
{
    if (!physicsTrigger)
        return;
    const float w = physicsTrigger->GetWidth(), h = physicsTrigger->GetHeight();
    const bool vertical = suckingDirection == Direction::Floor || suckingDirection == Direction::Roof;
    get_transform()->set_localScale(vertical ? Vector3(w * 1.65f, h + margin, 1.0f)
                                             : Vector3(h * 1.65f, w + margin, 1.0f));
    // The texture repeats along the flow without counting the margin: a length of 350 with a
    // tiling factor of 175 shows it twice.
    const float length = vertical ? h : w;
    if (Ref<OrvexEngine::Renderer> r = GetComponent<OrvexEngine::Renderer>())
        if (Ref<OrvexEngine::Material> m = r->get_sharedMaterial())
            m->SetTextureScale(Game::Text(FeedNames::kWindTexture), Vector2(1.0f, length / windTilingFactor));
}

// Enter and Exit act only while the wind is on. A body that enters an idle wind keeps its gravity
// until PhysicsTriggerStay takes it over.
void QZ_LogicPlayerSuckingRudozovoz::PhysicsTriggerEnter(Ref<QZ_Physics> col)
{
    if (isSuckingActive && Game::Alive(col))
        col->SetGravityTemporarilyDisactivated(true);
}

void QZ_LogicPlayerSuckingRudozovoz::PhysicsTriggerExit(Ref<QZ_Physics> col)
{
    if (isSuckingActive && Game::Alive(col))
        col->SetGravityTemporarilyDisactivated(false);
}

void QZ_LogicPlayerSuckingRudozovoz::PhysicsTriggerStay(Ref<QZ_Physics> col)
{
    if (!isSuckingActive || !Game::Alive(col) || !physicsTrigger)
        return;
    // Drawn towards the wind's line, at most 200 units a second, never past it.
    const float step = 200.0f * OrvexEngine::Time::get_deltaTime();
    const Vector3 at = col->get_transform()->get_position();
    const float target = get_transform()->get_position().y;
    // The clamp stops the body on the line instead of letting it swing around it. With a step of 4
    // and the line at 13, a body at 10 goes to 13, not 14; one at 20 goes to 16.
    const float y = at.y < target ? std::min(target, at.y + step) : std::max(target, at.y - step);
    col->get_transform()->set_position(Vector3(at.x, y, at.z));
    // Repeated here because Enter does nothing for a body that was already inside when the wind
    // came on.
    col->SetGravityTemporarilyDisactivated(true);
    // Each call pushes every live body in the trigger, not just col. The velocity is set and not
    // added, so several calls in one frame still leave the same speed.
    const auto inside = physicsTrigger->GetInsideTriggerObjects();
    for (int32_t i = 0; inside && i < inside->Count(); i++)
        if (Game::Alive((*inside)[i]))
            (*inside)[i]->SetVelocity(velocityModifier);
}

// Switching off has to free the bodies itself: once the flag is false, PhysicsTriggerExit no
// longer gives gravity back. They leave with the wind's last velocity and then fall normally.
// Switching on only sets the flag.
void QZ_LogicPlayerSuckingRudozovoz::SetSuckingActive(bool active)
{
    if (!active && isSuckingActive && physicsTrigger)
    {
        const auto inside = physicsTrigger->GetInsideTriggerObjects();
        for (int32_t i = 0; inside && i < inside->Count(); i++)
            if (Ref<QZ_Physics> body = (*inside)[i]; Game::Alive(body))
            {
                body->SetVelocity(velocityModifier);
                body->SetGravityTemporarilyDisactivated(false);
            }
    }
    // Set last, since the test above needs the old value to tell a real switch-off from a repeated
    // one.
    isSuckingActive = active;
}

// ---- Rudozovoz --------------------------------------------------------------------------------

void QZ_LogicPlayerRudozovoz::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    // Starting values for the tuning fields, which are also registered as level data at the end of
    // the file.
    pushForce = 5.0f;
    suckingTriggerDissapearSpeed = 4.0f;
    zPosition = -6.1f;
    zWindPosition = -6.7f;
    xPositionVariation = 2.0f;
    windMarginScaleY = 25.0f;
    windMarginPositionY = 15.0f;
}

// Wires one creature to its parts and to the game. Run it once per creature: RotateByOrientation
// swaps the trigger's width and height for sideways creatures, and a second run would swap them
// back.
void QZ_LogicPlayerRudozovoz::InitializeRudozovoz(float aTimerIronStomach, int32_t aMultiplicadorOnFire)
{
    TimerIronStomach = aTimerIronStomach;
    MultiplicadorOnFire = aMultiplicadorOnFire;
    physicsComponent = GetComponent<QZ_PhysicsTrigger>();
    mGameLogic = Game::FindObject<QZ_MinigameRudozovozLogic>();
    sprite = GetComponentInChildren<QZ_GraphicsSpriteWithMultipleAtlas>();
    suckingTrigger = GetComponentInChildren<QZ_LogicPlayerSuckingRudozovoz>();
    // The rest of the class uses these three without checking them, so a badly built prefab stops
    // here and not in the middle of play.
    if (!physicsComponent || !sprite || !suckingTrigger)
        ScriptRuntime::RaiseNullReferenceException();
    FeedSpriteToZ(sprite, zPosition);
    // The wind finds its trigger in its own Initialize, so this must come before physicsTrigger is
    // read on the next line; RotateByOrientation returns at once without it.
    suckingTrigger->Initialize();
    suckingTriggerPhysics = suckingTrigger->physicsTrigger;
    suckingTrigger->SetVelocityModifier(CalculateVelocityModifier());
    RotateByOrientation();
    mCurrentRudozovozMenu = ScriptRuntime::New<ScriptRuntime::List<Ref<String>>>();
    // The three menu slots are children that carry the names of the first three food kinds. The
    // names only locate the slots: any kind can appear in any slot. A missing child leaves a null
    // display, which the menu code skips.
    Ref<OrvexEngine::MeshFilter>* displays[3] = {&meshElementAlimento1, &meshElementAlimento2, &meshElementAlimento3};
    for (int i = 0; i < 3; i++)
    {
        Ref<OrvexEngine::Transform> child = get_transform()->Find(Game::Text(FeedNames::kFoodKinds[i]));
        *displays[i] = child ? child->GetComponent<OrvexEngine::MeshFilter>() : nullptr;
    }
    objectManager = Game::FindObject<QZ_MinigameRudozovozObjectManager>();
}

// The direction names the side the creature sits on, and the push leads towards it. A Left
// creature has its wind on its left and food moves to +x; a Floor creature has it above and food
// moves down. This agrees with the angles in RotateByOrientation.
Vector3 QZ_LogicPlayerRudozovoz::CalculateVelocityModifier() const
{
    switch (pushDirection)
    {
    case Direction::Floor:
        return Vector3(0.0f, -pushForce, 0.0f);
    case Direction::Roof:
        return Vector3(0.0f, pushForce, 0.0f);
    case Direction::Left:
        return Vector3(pushForce, 0.0f, 0.0f);
    case Direction::Right:
        return Vector3(-pushForce, 0.0f, 0.0f);
    }
    return Vector3(0.0f, 0.0f, 0.0f);
}

// Places the wind in front of the mouth and turns the whole creature to its side. The offset is
// set in local space first, so the rotation carries the wind round with it.
void QZ_LogicPlayerRudozovoz::RotateByOrientation()
{
    if (!suckingTriggerPhysics)
        return;
    Ref<OrvexEngine::Transform> wind = suckingTrigger->get_transform();
    // Half the height puts the wind's near end at the creature, and the margin moves it further
    // out: a height of 200 with margin 15 gives y = 115.
    wind->set_localPosition(Vector3(suckingTriggerPhysics->physicsWidth * 0.075f,
                                    suckingTriggerPhysics->physicsHeight * 0.5f + windMarginPositionY, 0.0f));
    // A turn by 90 degrees takes local up to -x, which is where a Left creature needs its wind;
    // 270 degrees takes it to +x for Right. Floor needs no turn.
    const float degrees = pushDirection == Direction::Roof    ? 180.0f
                          : pushDirection == Direction::Left  ? 90.0f
                          : pushDirection == Direction::Right ? 270.0f
                                                              : 0.0f;
    get_transform()->set_rotation(Quaternion::Euler(0.0f, 0.0f, degrees));
    // After a quarter turn the strip lies flat, so the trigger's width and height trade places:
    // 100 by 350 becomes 350 by 100. SetWindDimensions counts on this swap.
    if (pushDirection == Direction::Left || pushDirection == Direction::Right)
        std::swap(suckingTriggerPhysics->physicsWidth, suckingTriggerPhysics->physicsHeight);
    // Saved after the move, turn and swap, so the recorded starting transform and size are those
    // of the turned wind.
    suckingTriggerPhysics->SaveNewInitialTransform();
    suckingTriggerPhysics->SaveNewInitialDimensions();
    // Depth is set in world space and after the rotation, independent of the creature's own z.
    Vector3 at = wind->get_position();
    at.z = zWindPosition;
    wind->set_position(at);
}

void QZ_LogicPlayerRudozovoz::Sound(const char* name, bool play)
{
    FeedPlay(*this, name, play);
}

// Called on every Idle update, so the check keeps a sound that is still playing from being started
// again. It also brings the sound back after Attack has stopped it.
void QZ_LogicPlayerRudozovoz::PlaySuckSound()
{
    if (Game::Alive(gameWorldManager) &&
        !gameWorldManager->IsFxPlaying(Game::Text(FeedNames::kSuckSound), GetFxGameObject()))
        Sound(FeedNames::kSuckSound, true);
}

// Only the alpha changes; the colour set on the material is read first and kept. Die fades it down
// and Reset puts it back to 1.
void QZ_LogicPlayerRudozovoz::SetSuckingTriggerAlpha(float alpha)
{
    if (!suckingTrigger)
        return;
    if (Ref<OrvexEngine::Renderer> r = suckingTrigger->GetComponent<OrvexEngine::Renderer>())
        if (Ref<OrvexEngine::Material> m = r->get_sharedMaterial())
        {
            const Ref<String> property = Game::Text(FeedNames::kWindColor);
            Color c = m->GetColor(property);
            c.a = alpha;
            m->SetColor(property, c);
        }
}

void QZ_LogicPlayerRudozovoz::SetMenuShown(bool shown)
{
    for (const Ref<OrvexEngine::MeshFilter>& display :
         {meshElementAlimento1, meshElementAlimento2, meshElementAlimento3})
        if (display)
            if (Ref<OrvexEngine::Renderer> r = display->GetComponent<OrvexEngine::Renderer>())
                r->set_enabled(shown);
}

void QZ_LogicPlayerRudozovoz::ResetRudozovozMenuRenderer()
{
    SetMenuShown(false);
}

// Sizes the wind from the trigger's current dimensions, so it relies on RotateByOrientation having
// run.
void QZ_LogicPlayerRudozovoz::LateReset()
{
    if (suckingTrigger)
        suckingTrigger->SetWindDimensions(pushDirection, windMarginScaleY);
}

// Replaces the push strength. The wind holds a ready-made vector, so a change to pushForce has no
// effect until it is calculated again and handed over.
void QZ_LogicPlayerRudozovoz::SetVelocityModifier(float aVelocity)
{
    pushForce = aVelocity;
    suckingTrigger->SetVelocityModifier(CalculateVelocityModifier());
}

// Adds to the present strength, so calls build up: a Roof creature at 5 given 0.5 pushes with (0,
// 5.5, 0).
void QZ_LogicPlayerRudozovoz::AddSuckingVelocityModifier(float aModifier)
{
    pushForce += aModifier;
    suckingTrigger->SetVelocityModifier(CalculateVelocityModifier());
}

// Position i in both arrays belongs to kFoodKinds[i], so the three orders must stay the same. A
// null or unknown name gives a null mesh, which leaves the slot empty.
Ref<OrvexEngine::Mesh> QZ_LogicPlayerRudozovoz::GetMeshElementByAliment(Ref<String> aAliment, bool isBafarada) const
{
    const Ref<OrvexEngine::Mesh> bubbles[7] = {alimento1Bafarada, alimento2Bafarada, alimento3Bafarada,
                                               alimento4Bafarada, alimento5Bafarada, alimento6Bafarada,
                                               alimento7Bafarada};
    const Ref<OrvexEngine::Mesh> plain[7] = {alimento1, alimento2, alimento3, alimento4,
                                             alimento5, alimento6, alimento7};
    const std::string name = aAliment ? Game::Utf8(aAliment) : std::string();
    for (int i = 0; i < 7; i++)
        if (name == FeedNames::kFoodKinds[i])
            return isBafarada ? bubbles[i] : plain[i];
    return nullptr;
}

// Judges and swallows what is in the mouth. The pause of 0.3 seconds is checked once per call, so
// bodies that are inside together are all handled in the same pass, each with its own score or
// penalty.
void QZ_LogicPlayerRudozovoz::CheckCollision()
{
    if (mTimerEat <= 0.3f || !physicsComponent)
        return;
    // A copy: swallowing changes what the trigger holds.
    std::vector<Ref<QZ_Physics>> inside;
    const auto held = physicsComponent->GetInsideTriggerObjects();
    for (int32_t i = 0; held && i < held->Count(); i++)
        inside.push_back((*held)[i]);
    for (const Ref<QZ_Physics>& body : inside)
    {
        if (!Game::Alive(body))
            continue;
        const Ref<QZ_LogicAlimentRudozovoz> food = FeedFoodOf(body);
        // The bonus is itself a food logic, so it is told apart by its type and not by its name.
        const bool isBonus = food && ScriptRuntime::As<QZ_LogicBonusRudozovoz>(Ref<ScriptRuntime::Object>(food.Get()));
        // Tested first: with an iron stomach whatever is swallowed scores and the menu stays as it
        // is. A second bonus therefore only scores and starts no second burn.
        if (mIronStomach)
            mGameLogic->SetPuntuation(mPuntos);
        else if (food && !isBonus && mCurrentRudozovozMenu->Count() > 0 &&
                 Game::Utf8(food->alimentoName) == Game::Utf8((*mCurrentRudozovozMenu)[0]))
        {
            // Only the first menu entry counts; food that matches a later one costs a life. The
            // eaten entry goes, the others move up, and FillRudozovozMenu draws a new one for the
            // end.
            mCurrentRudozovozMenu->RemoveAt(0);
            FillRudozovozMenu(false);
            mGameLogic->SetPuntuation(mPuntos);
        }
        else if (isBonus)
        {
            // Takes the place of the usual 100 points for each item until the burn ends. It
            // applies at once, even to bodies later in this same loop.
            mPuntos = MultiplicadorOnFire;
            mIronStomach = true;
            StartCoroutineByName(Game::Text(FeedNames::kBurnCoroutine));
        }
        else
            mGameLogic->SetLife(false);
        FeedSwallow(body);
        // Right and wrong items both lead to the eating animation. The flag waits until
        // UpdateState is in Idle.
        haveToAttack = true;
        mTimerEat = 0.0f;
    }
}

// With true the menu is drawn afresh; with false the entries already shown stay and only the gap
// is filled. At menu size 3 with two entries left, one new kind is added. Raising the size takes
// effect at the next call.
void QZ_LogicPlayerRudozovoz::FillRudozovozMenu(bool clearCurrentMenu)
{
    if (clearCurrentMenu)
        mCurrentRudozovozMenu->Clear();
    while (mCurrentRudozovozMenu->Count() < objectManager->GetRudozovozMenuSize())
        mCurrentRudozovozMenu->Add(objectManager->GenerateOneAliment());
    UpdateRudozovozMenuGraphics();
}

void QZ_LogicPlayerRudozovoz::UpdateRudozovozMenuGraphics()
{
    const Ref<OrvexEngine::MeshFilter> displays[3] = {meshElementAlimento1, meshElementAlimento2, meshElementAlimento3};
    // The first slot gets the bubble mesh, which marks the item wanted now; the others get the
    // plain one. Slots past the end of the menu are emptied, and entries past the third have no
    // slot.
    for (int32_t i = 0; i < 3; i++)
        if (displays[i])
            displays[i]->set_sharedMesh(i < mCurrentRudozovozMenu->Count()
                                            ? GetMeshElementByAliment((*mCurrentRudozovozMenu)[i], i == 0)
                                            : nullptr);
    SetMenuShown(true);
}

// Keeps the glow going for the iron stomach's duration, one step per resume, and then takes back
// both the state and the raised points.
ScriptRuntime::Enumerator QZ_LogicPlayerRudozovoz::DisableRudozovozMultiplierAndBurn()
{
    Sound(FeedNames::kBurnSound, true);
    float t = 0.0f;
    // Copied once, so a change to TimerIronStomach during a burn affects only the next one.
    const float period = TimerIronStomach;
    while (t < period)
    {
        // The glow drops in thirds as a warning that time is running out. With 9 seconds the base
        // is 0.8 until 2.97, 0.6 until 5.94 and 0.4 after that, and the sine moves it by up to 0.1
        // either way.
        const float base = t < 0.33f * period ? 0.8f : t < 0.66f * period ? 0.6f : 0.4f;
        Burning(0.1f * std::sin(OrvexEngine::Time::get_time()) + base);
        t += OrvexEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
    Burning(0.0f);
    mIronStomach = false;
    mPuntos = 100;
    Sound(FeedNames::kBurnSound, false);
}

// Scales one warm tint by perc. Zero gives an all-zero colour, which the burn uses to end the
// glow.
void QZ_LogicPlayerRudozovoz::Burning(float perc)
{
    sprite->SetColor(Color(0.89f * perc, 0.77f * perc, 0.21f * perc, 0.0f));
}

// Undoes what Die and Disactivated did: the faded wind, the disabled sprite and triggers and the
// hidden renderer. The menu stays hidden until FillRudozovozMenu shows it. The base reset runs
// last, on fields that are already cleared.
void QZ_LogicPlayerRudozovoz::Reset()
{
    currentTriggerAlpha = 1.0f;
    SetSuckingTriggerAlpha(1.0f);
    sprite->Enable();
    physicsComponent->Enable();
    if (suckingTriggerPhysics)
        suckingTriggerPhysics->Enable();
    if (Ref<OrvexEngine::Renderer> r = suckingTrigger->GetComponent<OrvexEngine::Renderer>())
        r->set_enabled(true);
    isDead = false;
    haveToAttack = false;
    mTimerEat = 0.0f;
    ResetRudozovozMenuRenderer();
    mPuntos = 100;
    mIronStomach = false;
    QZ_Logic::Reset();
}

void QZ_LogicPlayerRudozovoz::Pause()
{
    sprite->Pause();
    QZ_Logic::Pause();
}

void QZ_LogicPlayerRudozovoz::Unpause()
{
    sprite->Unpause();
    QZ_Logic::Unpause();
}

FeedState QZ_LogicPlayerRudozovoz::UpdateState()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    // Runs in every state, so the eating pause also counts down during the animation.
    mTimerEat += dt;
    switch (currentState)
    {
    case FeedState::Idle:
        CheckCollision();
        PlaySuckSound();
        // Death goes before eating when both were asked for in the same update.
        return isDead ? FeedState::Die : haveToAttack ? FeedState::Attack : FeedState::Idle;
    case FeedState::Attack:
        // The mouth still works during the animation. Food taken now sets haveToAttack again, so
        // the creature passes through Idle and plays the eating animation once more.
        CheckCollision();
        if (isDead)
            return FeedState::Die;
        return sprite->IsAnimationDone() ? FeedState::Idle : FeedState::Attack;
    case FeedState::Die:
        // At the default speed of 4 the wind fades from 1 to 0 in a quarter of a second. The
        // creature leaves Die only when both the fade and the death animation are done.
        currentTriggerAlpha = std::max(0.0f, currentTriggerAlpha - dt * suckingTriggerDissapearSpeed);
        SetSuckingTriggerAlpha(currentTriggerAlpha);
        return sprite->IsAnimationDone() && currentTriggerAlpha <= 0.0f ? FeedState::Disactivated : FeedState::Die;
    default:
        return currentState;
    }
}

void QZ_LogicPlayerRudozovoz::ChangeState(FeedState state)
{
    switch (state)
    {
    case FeedState::Idle:
        suckingTrigger->isSuckingActive = true;
        sprite->SetAnimation(Game::Text(FeedNames::kSuck));
        // Creatures that enter Idle together need not move in step.
        sprite->SetRandomFrame();
        break;
    case FeedState::Die:
        suckingTrigger->isSuckingActive = true;
        Sound(FeedNames::kSuckSound, false);
        Sound(FeedNames::kDeathSound, true);
        sprite->SetAnimation(Game::Text(FeedNames::kDeath));
        // The mouth closes as soon as the death animation starts, while the wind stays active
        // until Disactivated.
        physicsComponent->Disable();
        break;
    case FeedState::Attack:
        suckingTrigger->isSuckingActive = true;
        Sound(FeedNames::kSuckSound, false);
        Sound(FeedNames::kEatSound, true);
        sprite->SetAnimation(Game::Text(FeedNames::kEat));
        // The request is used up here; left set, it would start the animation again after every
        // return to Idle.
        haveToAttack = false;
        break;
    case FeedState::Disactivated:
        physicsComponent->Disable();
        // Done before the wind's trigger is disabled, because the bodies to free are read from
        // that trigger.
        suckingTrigger->SetSuckingActive(false);
        sprite->Disable();
        if (suckingTriggerPhysics)
            suckingTriggerPhysics->Disable();
        if (Ref<OrvexEngine::Renderer> r = suckingTrigger->GetComponent<OrvexEngine::Renderer>())
            r->set_enabled(false);
        break;
    default:
        break;
    }
    QZ_Logic::ChangeState(state);
}

// Only marks the death; the next UpdateState moves to Die. The menu disappears at once.
void QZ_LogicPlayerRudozovoz::KillIt(Dying wayToDie)
{
    QZ_Logic::KillIt(wayToDie);
    isDead = true;
    ResetRudozovozMenuRenderer();
}

// ---- Food and bonus ---------------------------------------------------------------------------

bool QZ_LogicAlimentRudozovoz::IsInPlay() const
{
    // The renderer doubles as the in-play flag, so hiding the food also takes it out of play. Food
    // without a renderer never counts as in play.
    Ref<OrvexEngine::Renderer> r = GetComponent<OrvexEngine::Renderer>();
    return r && r->get_enabled();
}

void QZ_LogicAlimentRudozovoz::SetInPlay(bool on)
{
    if (Ref<OrvexEngine::Renderer> r = GetComponent<OrvexEngine::Renderer>())
        r->set_enabled(on);
}

void QZ_LogicAlimentRudozovoz::Initialize()
{
    hudElement = GetComponentInChildren<QZ_HudElementFollowGameObject>();
    if (hudElement)
    {
        // Every handle needs a name of its own: the HUD finds elements by name.
        Ref<OrvexEngine::GameObject> handle = hudElement->get_gameObject();
        handle->set_name(
            Game::Text(Game::Utf8(handle->get_name()) + FeedNames::kHandleSeparator + std::to_string(GetInstanceID())));
    }
    physics = GetComponent<QZ_PhysicsMovable>();
    hudManager = Game::FindObject<QZ_HudControl>();
    QZ_Logic::Initialize();
    // Food starts hidden, ready to be taken from the pool.
    SetInPlay(false);
}

void QZ_LogicAlimentRudozovoz::Reset()
{
    if (physics)
        physics->SetGravityTemporarilyDisactivated(false);
    doCrash = false;
    QZ_Logic::Reset();
}

// Asks for the food to be eaten. A repeated call in Crash, or one for hidden food, is ignored. The
// body is disabled at once, but the state changes only at the next update.
void QZ_LogicAlimentRudozovoz::ComerAlimento()
{
    if (currentState == FeedState::Crash || !IsInPlay())
        return;
    if (physics)
        physics->Disable();
    doCrash = true;
}

void QZ_LogicAlimentRudozovoz::LevelEnd()
{
    if (hudElement && Game::Alive(hudManager))
        hudManager->RemoveHudElement(hudElement->get_gameObject()->get_name());
}

// Eaten food goes from Activated through Crash to Die, one step per update. It rests in Die until
// something makes it visible, and that alone brings it back to Activated.
FeedState QZ_LogicAlimentRudozovoz::UpdateState()
{
    switch (currentState)
    {
    case FeedState::Activated:
        return doCrash ? FeedState::Crash : FeedState::Activated;
    case FeedState::Crash:
        return FeedState::Die;
    case FeedState::Die:
        if (IsInPlay())
        {
            if (physics)
                physics->Enable();
            return FeedState::Activated;
        }
        return FeedState::Die;
    default:
        return currentState;
    }
}

void QZ_LogicAlimentRudozovoz::ChangeState(FeedState state)
{
    switch (state)
    {
    case FeedState::Activated:
        // The drag handle is in the HUD only while the food is in play: added here, removed on Die
        // and at the end of the level.
        if (hudElement && Game::Alive(hudManager))
            hudManager->AddHudElement(hudElement->get_gameObject()->get_name());
        [[fallthrough]];
    case FeedState::Idle:
        if (physics)
            physics->Enable();
        // Cleared on entry, or reused food would still carry the request from its last life and
        // crash at once.
        doCrash = false;
        break;
    case FeedState::Die:
        SetInPlay(false);
        if (hudElement && Game::Alive(hudManager))
            hudManager->RemoveHudElement(hudElement->get_gameObject()->get_name());
        break;
    default:
        break;
    }
    QZ_Logic::ChangeState(state);
}

// ---- Dudeved ----------------------------------------------------------------------------------

void QZ_LogicDudevedRudozovoz::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    zPosition = -5.9f;
    mPenalizacion = mInitialPenalizacion = 500;
}

// Sets the starting value as well, so the next Reset does not bring the old penalty back.
void QZ_LogicDudevedRudozovoz::SetPenalizacion(int32_t aPenalizacion)
{
    mPenalizacion = mInitialPenalizacion = aPenalizacion;
}

void QZ_LogicDudevedRudozovoz::Initialize()
{
    sprite = GetComponent<QZ_GraphicsSpriteWithMultipleAtlas>();
    physicsComponent = GetComponent<QZ_PhysicsTrigger>();
    // Later methods use both without a check, so a missing part stops the setup here.
    if (!sprite || !physicsComponent)
        ScriptRuntime::RaiseNullReferenceException();
    FeedSpriteToZ(sprite, zPosition);
    mRudozovozLogic = Game::FindObject<QZ_MinigameRudozovozLogic>();
    QZ_Logic::Initialize();
}

void QZ_LogicDudevedRudozovoz::Reset()
{
    sprite->Enable();
    physicsComponent->Enable();
    isDead = false;
    // The level's penalty holds across resets (500 unless the level set another).
    mPenalizacion = mInitialPenalizacion;
    QZ_Logic::Reset();
}

void QZ_LogicDudevedRudozovoz::Pause()
{
    sprite->Pause();
    QZ_Logic::Pause();
}

void QZ_LogicDudevedRudozovoz::Unpause()
{
    sprite->Unpause();
    QZ_Logic::Unpause();
}

bool QZ_LogicDudevedRudozovoz::CheckRoofCollision()
{
    // Copied first, because swallowing can change the trigger's list during the loop.
    std::vector<Ref<QZ_Physics>> inside;
    const auto held = physicsComponent->GetInsideTriggerObjects();
    for (int32_t i = 0; held && i < held->Count(); i++)
        inside.push_back((*held)[i]);
    for (const Ref<QZ_Physics>& body : inside)
    {
        if (!Game::Alive(body))
            continue;
        const Ref<QZ_LogicAlimentRudozovoz> food = FeedFoodOf(body);
        // The bonus is neither swallowed nor penalised. Other live bodies cost the penalty once
        // each, so two foods at 500 take 1000.
        if (food && ScriptRuntime::As<QZ_LogicBonusRudozovoz>(Ref<ScriptRuntime::Object>(food.Get())))
            continue;
        if (Game::Alive(mRudozovozLogic))
            mRudozovozLogic->SetPenalization(mPenalizacion);
        FeedSwallow(body);
    }
    return !inside.empty();
}

FeedState QZ_LogicDudevedRudozovoz::UpdateState()
{
    switch (currentState)
    {
    case FeedState::Idle:
        if (isDead)
            return FeedState::Die;
        return CheckRoofCollision() ? FeedState::Attack : FeedState::Idle;
    case FeedState::Attack:
        if (isDead)
            return FeedState::Die;
        // Attack does not look at the trigger, so further food is taken only after the animation
        // has ended and the Dudeved is back in Idle.
        return sprite->IsAnimationDone() ? FeedState::Idle : FeedState::Attack;
    case FeedState::Die:
        return sprite->IsAnimationDone() ? FeedState::Disactivated : FeedState::Die;
    default:
        return currentState;
    }
}

void QZ_LogicDudevedRudozovoz::ChangeState(FeedState state)
{
    switch (state)
    {
    case FeedState::Idle:
        sprite->SetAnimation(Game::Text(FeedNames::kDudevedIdle));
        break;
    case FeedState::Die:
        physicsComponent->Disable();
        sprite->SetAnimation(Game::Text(FeedNames::kDudevedDeath));
        FeedPlay(*this, FeedNames::kDudevedDeathSound, true);
        break;
    case FeedState::Attack:
        FeedPlay(*this, FeedNames::kDudevedEatSound, true);
        sprite->SetAnimation(Game::Text(FeedNames::kDudevedEat));
        break;
    case FeedState::Disactivated:
        sprite->Disable();
        physicsComponent->Disable();
        break;
    default:
        break;
    }
    QZ_Logic::ChangeState(state);
}

// A Box death reaches the base class but leaves isDead alone, so it does not send the Dudeved to
// Die.
void QZ_LogicDudevedRudozovoz::KillIt(Dying wayToDie)
{
    QZ_Logic::KillIt(wayToDie);
    if (wayToDie != Dying::Box)
        isDead = true;
}

// ---- Drag handle ------------------------------------------------------------------------------

void QZ_HudElementDragableMinigame::Initialize()
{
    QZ_HudElementDragable::Initialize();
    if (Game::Alive(gameobjectToControl))
        physics = gameobjectToControl->GetComponent<QZ_PhysicsMovable>();
    gameWorldManager = Game::FindObject<QZ_GameWorld>();
    hudPalette = ScriptRuntime::As<QZ_HudItem>(
        ScriptRuntime::Ref<ScriptRuntime::Object>(Game::FindObjectNamed(RudozovozTexts::kPaletteClass).Get()));
}

// Played from the palette's object when there is one, otherwise with no source object. Without a
// game world there is no sound.
void QZ_HudElementDragableMinigame::Sound(const char* name)
{
    if (Game::Alive(gameWorldManager))
        gameWorldManager->PlayFx(Game::Text(name), Game::Alive(hudPalette) ? hudPalette->get_gameObject() : nullptr,
                                 true);
}

// Takes the food out of the simulation while it is held: no gravity, no collisions, no triggers,
// so neither a wind nor a mouth reacts to it on the way. Without a body only the sound is played.
void QZ_HudElementDragableMinigame::OnGrabGameObject()
{
    QZ_HudElementDragable::OnGrabGameObject();
    Sound(FeedNames::kGrabSound);
    if (!physics)
        return;
    physics->SetGravityTemporarilyDisactivated(true);
    physics->SetIgnoreObjectsCollisions(true);
    physics->canActivateTriggers = false;
    physics->SetVelocity(Vector3(0.0f, 0.0f, 0.0f));
    physics->Disable();
}

// Mirrors the grab, with the body enabled first. The velocity is zeroed again, so the food drops
// from rest and is not thrown by the drag.
void QZ_HudElementDragableMinigame::OnReleaseGameObject()
{
    QZ_HudElementDragable::OnReleaseGameObject();
    Sound(FeedNames::kReleaseSound);
    if (!physics)
        return;
    physics->Enable();
    physics->SetGravityTemporarilyDisactivated(false);
    physics->SetIgnoreObjectsCollisions(false);
    physics->canActivateTriggers = true;
    physics->SetVelocity(Vector3(0.0f, 0.0f, 0.0f));
}

// ---- Registration -----------------------------------------------------------------------------

ORVEX_SCRIPT_CLASS(QZ_LogicPlayerSuckingRudozovoz, GameRegistration::kModule, "", "QZ_LogicPlayerSuckingRudozovoz")
{
    using namespace GameRegistration;
    using T = QZ_LogicPlayerSuckingRudozovoz;
    c.Constructor(&T::ScriptConstructor);
    // The marks separate values the level supplies from state that is filled in while the game
    // runs.
    c.Field("maxDistance", &T::maxDistance, kLevelData);
    c.Field("isSuckingActive", &T::isSuckingActive, kRuntime);
    c.Field("velocityModifier", &T::velocityModifier, kRuntime);
    c.Field("physicsTrigger", &T::physicsTrigger, kRuntime);
    c.Field("windTilingFactor", &T::windTilingFactor, kLevelData);
    c.Method<&T::PhysicsTriggerEnter>("PhysicsTriggerEnter");
    c.Method<&T::PhysicsTriggerStay>("PhysicsTriggerStay");
    c.Method<&T::PhysicsTriggerExit>("PhysicsTriggerExit");
    c.Method<&T::SetSuckingActive>("SetSuckingActive");
    c.Method<&T::IsSuckingActive>("IsSuckingActive");
    c.Method<&T::SetWindDimensions>("SetWindDimensions");
}

ORVEX_SCRIPT_CLASS(QZ_LogicPlayerRudozovoz, GameRegistration::kModule, "", "QZ_LogicPlayerRudozovoz")
{
    using namespace GameRegistration;
    using T = QZ_LogicPlayerRudozovoz;
    c.Constructor(&T::ScriptConstructor);
    c.Field("physicsComponent", &T::physicsComponent, kRuntime);
    c.Field("mGameLogic", &T::mGameLogic, kRuntime);
    c.Field("pushForce", &T::pushForce, kLevelData);
    c.Field("pushDirection", &T::pushDirection, kLevelData);
    c.Field("suckingTrigger", &T::suckingTrigger, kRuntime);
    c.Field("suckingTriggerPhysics", &T::suckingTriggerPhysics, kRuntime);
    c.Field("sprite", &T::sprite, kRuntime);
    c.Field("isDead", &T::isDead, kRuntime);
    c.Field("haveToAttack", &T::haveToAttack, kRuntime);
    c.Field("accelerationModifierId", &T::accelerationModifierId, kRuntime);
    c.Field("currentTriggerAlpha", &T::currentTriggerAlpha, kRuntime);
    c.Field("suckingTriggerDissapearSpeed", &T::suckingTriggerDissapearSpeed, kLevelData);
    c.Field("zPosition", &T::zPosition, kLevelData);
    c.Field("zWindPosition", &T::zWindPosition, kLevelData);
    c.Field("xPositionVariation", &T::xPositionVariation, kLevelData);
    c.Field("windMarginScaleY", &T::windMarginScaleY, kLevelData);
    c.Field("windMarginPositionY", &T::windMarginPositionY, kLevelData);
    c.Field("mCurrentRudozovozMenu", &T::mCurrentRudozovozMenu, kRuntime);
    c.Field("meshElementAlimento1", &T::meshElementAlimento1, kRuntime);
    c.Field("meshElementAlimento2", &T::meshElementAlimento2, kRuntime);
    c.Field("meshElementAlimento3", &T::meshElementAlimento3, kRuntime);
    c.Field("alimento1Bafarada", &T::alimento1Bafarada, kLevelData);
    c.Field("alimento2Bafarada", &T::alimento2Bafarada, kLevelData);
    c.Field("alimento3Bafarada", &T::alimento3Bafarada, kLevelData);
    c.Field("alimento4Bafarada", &T::alimento4Bafarada, kLevelData);
    c.Field("alimento5Bafarada", &T::alimento5Bafarada, kLevelData);
    c.Field("alimento6Bafarada", &T::alimento6Bafarada, kLevelData);
    c.Field("alimento7Bafarada", &T::alimento7Bafarada, kLevelData);
    c.Field("alimento1", &T::alimento1, kLevelData);
    c.Field("alimento2", &T::alimento2, kLevelData);
    c.Field("alimento3", &T::alimento3, kLevelData);
    c.Field("alimento4", &T::alimento4, kLevelData);
    c.Field("alimento5", &T::alimento5, kLevelData);
    c.Field("alimento6", &T::alimento6, kLevelData);
    c.Field("alimento7", &T::alimento7, kLevelData);
    c.Field("mTimerEat", &T::mTimerEat, kRuntime);
    c.Field("mPuntos", &T::mPuntos, kRuntime);
    c.Field("mIronStomach", &T::mIronStomach, kRuntime);
    // This and MultiplicadorOnFire are runtime fields because their values arrive through
    // InitializeRudozovoz, not from the creature's own level data.
    c.Field("TimerIronStomach", &T::TimerIronStomach, kRuntime);
    c.Field("MultiplicadorOnFire", &T::MultiplicadorOnFire, kRuntime);
    c.Field("objectManager", &T::objectManager, kRuntime);
    c.Method<&T::LateReset>("LateReset");
    c.Method<&T::ActivateDieState>("ActivateDieState");
    // CheckCollision starts this coroutine by name and not by a direct call, so the registered
    // name and the text constant used there have to agree.
    c.Method<&T::DisableRudozovozMultiplierAndBurn>("DisableRudozovozMultiplierAndBurn");
}

ORVEX_SCRIPT_CLASS(QZ_LogicAlimentRudozovoz, GameRegistration::kModule, "", "QZ_LogicAlimentRudozovoz")
{
    using namespace GameRegistration;
    using T = QZ_LogicAlimentRudozovoz;
    c.Field("physics", &T::physics, kRuntime);
    c.Field("hudManager", &T::hudManager, kRuntime);
    c.Field("hudElement", &T::hudElement, kRuntime);
    c.Field("doCrash", &T::doCrash, kRuntime);
    c.Field("alimentoName", &T::alimentoName, kLevelData);
    c.Method<&T::ComerAlimento>("ComerAlimento");
    c.Method<&T::Activate>("Activate");
    c.Method<&T::LevelEnd>("LevelEnd");
}

// Nothing to register beyond the class itself; the creatures and the Dudeved only need the type to
// recognise a bonus.
ORVEX_SCRIPT_CLASS(QZ_LogicBonusRudozovoz, GameRegistration::kModule, "", "QZ_LogicBonusRudozovoz") {}

ORVEX_SCRIPT_CLASS(QZ_LogicDudevedRudozovoz, GameRegistration::kModule, "", "QZ_LogicDudevedRudozovoz")
{
    using namespace GameRegistration;
    using T = QZ_LogicDudevedRudozovoz;
    c.Constructor(&T::ScriptConstructor);
    c.Field("physicsComponent", &T::physicsComponent, kRuntime);
    c.Field("sprite", &T::sprite, kRuntime);
    c.Field("mRudozovozLogic", &T::mRudozovozLogic, kRuntime);
    c.Field("isDead", &T::isDead, kRuntime);
    c.Field("zPosition", &T::zPosition, kLevelData);
    // Both penalty fields are runtime state: the constructor gives 500 and SetPenalizacion
    // replaces it.
    c.Field("mPenalizacion", &T::mPenalizacion, kRuntime);
    c.Field("mInitialPenalizacion", &T::mInitialPenalizacion, kRuntime);
    c.Method<&T::SetPenalizacion>("SetPenalizacion");
    c.Method<&T::ActivateDieState>("ActivateDieState");
}

ORVEX_SCRIPT_CLASS(QZ_HudElementDragableMinigame, GameRegistration::kModule, "", "QZ_HudElementDragableMinigame")
{
    using namespace GameRegistration;
    using T = QZ_HudElementDragableMinigame;
    c.Field("physics", &T::physics, kRuntime);
    c.Field("hudPalette", &T::hudPalette, kRuntime);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudMenuCounterMinigame, GameRegistration::kModule, "", "QZ_HudMenuCounterMinigame") {}
