/*
 * Drives a coloured box that comes down in steps, then falls, and either kills the player's
 * creature or paints the ground where it lands. Empieza starts a box in Idle, whose entry starts
 * the StartPhysics descent unless the box is told to fall at once. UpdateState watches for a
 * collision in Idle, moves to Crash for the breaking animation and then to Disactivated, which
 * hides the box. Painting runs in its own coroutine beside these states, and FinishAllCoroutines
 * ends both coroutines before the box is used again.
 */
#include "Game/Minigames/Vizozuz/QZ_LogicVizozuzBox.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Base/QZ_Logic.h"
#include "Game/Creatures/QZ_LogicBox.h"
#include "Game/Creatures/QZ_LogicDudeved.h"
#include "Game/Creatures/QZ_LogicRudozovoz.h"
#include "Game/Creatures/QZ_LogicVizozuz.h"
#include "Game/Creatures/QZ_LogicZazirazovu.h"
#include "Game/Creatures/QZ_ZidoRuze.h"
#include "Game/LevelObjects/QZ_GodLight.h"
#include "Game/Minigames/Vizozuz/QZ_LogicPlayerVizozuz.h"
#include "Game/Minigames/Vizozuz/VizozuzTexts.h"
#include "Game/Physics/QZ_Collision.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Physics/QZ_PhysicsMovable.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/Presentation/QZ_TutorialParticles.h"
#include "Game/Terrain/QZ_ColorChecker.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"
#include "ScriptAPI/YieldInstructions.h"

using OrvexEngine::Color;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using BoxState = QZ_Logic::LogicState;
namespace VizozuzNames = VizozuzTexts;

namespace
{
// The whole stepped descent, in units.
constexpr float kVizozuzBoxDescent = 50.0f;
// A black box erases this rectangle, centred this far below where it paints.
constexpr float kVizozuzEraseWidth = 135.0f;
constexpr float kVizozuzEraseHeight = 50.0f;
constexpr float kVizozuzEraseDrop = 20.0f;
} // namespace

QZ_LogicVizozuzBox::~QZ_LogicVizozuzBox() = default;

void QZ_LogicVizozuzBox::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    // Hidden until the spawner starts it.
    initialState = LogicState::Disactivated;
    downSpeed = 10.0f;
    waitTimeBetweenDowns = 1.5f;
}

// Gives the sprite's tint for a paint colour; a colour without a case of its own gets the light
// blue at the end.
Color QZ_LogicVizozuzBox::TintOf(TerrainColor color)
{
    switch (color)
    {
    case TerrainColor::Black:
        return Color(0.20f, 0.06f, 0.35f, 0.0f);
    case TerrainColor::Blue:
        return Color(0.11f, 0.55f, 0.69f, 0.0f);
    case TerrainColor::Red:
        return Color(0.65f, 0.0f, 0.0f, 0.0f);
    case TerrainColor::Yellow:
        return Color(0.90f, 0.77f, 0.21f, 0.0f);
    case TerrainColor::Green:
        return Color(0.20f, 0.33f, 0.11f, 0.0f);
    case TerrainColor::Brown:
        return Color(0.52f, 0.27f, 0.11f, 0.0f);
    default:
        return Color(0.28f, 0.75f, 0.86f, 0.0f);
    }
}

void QZ_LogicVizozuzBox::Initialize()
{
    audioManager = Game::FindObject<QZ_AudioManager>();
    mPlayer = Game::FindObject<QZ_LogicPlayerVizozuz>();
    physicsManager = Game::FindObject<QZ_PhysicsManager>();
    physics = GetComponentInChildren<QZ_PhysicsMovable>();
    sprite = GetComponentInChildren<QZ_GraphicsSprite>();
    // The one-element list just holds the transform. Direct children alone are searched, and
    // mBoxRenderer stays unassigned here if none has the name, which is why its uses test it.
    for (const Ref<OrvexEngine::Transform>& child : {get_transform()})
        for (int32_t i = 0; i < child->GetChildCount(); i++)
            if (Game::Utf8(child->GetChild(i)->get_name()) == VizozuzNames::kBoxRenderer)
                mBoxRenderer = child->GetChild(i)->GetComponent<OrvexEngine::Renderer>();
    // Without a player this stays unassigned, CheckCrashWithVizozuz answers false and each landing
    // counts as hitting the ground.
    if (Game::Alive(mPlayer))
        playerPhysics = mPlayer->GetComponentInChildren<QZ_Physics>();
    // Runs after the lookups, so the references used by Reset and ChangeState are already in place
    // if the base class needs them.
    QZ_LogicWithGraphicsDisplacementController::Initialize();
}

bool QZ_LogicVizozuzBox::RendererOn() const
{
    return mBoxRenderer && mBoxRenderer->get_enabled();
}

void QZ_LogicVizozuzBox::Reset()
{
    physics->Disable();
    physics->affectedByGravity = false;
    if (mBoxRenderer)
        mBoxRenderer->set_enabled(true);
    forceFall = false;
    QZ_LogicWithGraphicsDisplacementController::Reset();
}

void QZ_LogicVizozuzBox::Pause()
{
    if (sprite)
        sprite->Pause();
    QZ_Logic::Pause();
}

void QZ_LogicVizozuzBox::Unpause()
{
    if (sprite)
        sprite->Unpause();
    QZ_Logic::Unpause();
}

// Starts the box afresh with a colour. With aForceFall, gravity is on and it drops at once;
// otherwise gravity is off and the coroutine lowers it. The flag has to be set before ChangeState,
// because entering Idle reads and clears it.
void QZ_LogicVizozuzBox::Empieza(TerrainColor aColor, bool aForceFall)
{
    forceFall = aForceFall;
    if (forceFall)
        physics->Enable();
    else
        physics->Disable();
    physics->affectedByGravity = forceFall;
    physics->SetVelocity(Vector3(0.0f, 0.0f, 0.0f));
    physics->Reset();
    if (mBoxRenderer)
        mBoxRenderer->set_enabled(true);
    ChangeState(BoxState::Idle);
    mColor = aColor;
    if (sprite)
        sprite->SetColor(TintOf(aColor));
}

// The descent is started by name and stopped by name, while painting is stopped through its
// handle. The handle is cleared so that a later call does not stop a routine that is already gone.
void QZ_LogicVizozuzBox::FinishAllCoroutines()
{
    StopCoroutineByName(Game::Text(VizozuzNames::kStartPhysics));
    if (mPaintRoutine)
        StopCoroutine(mPaintRoutine);
    mPaintRoutine = nullptr;
}

void QZ_LogicVizozuzBox::ChangeState(BoxState state)
{
    switch (state)
    {
    case BoxState::Idle:
        physics->Enable();
        physics->SetVelocity(Vector3(0.0f, 0.0f, 0.0f));
        if (sprite)
            sprite->SetAnimation(Game::Text(VizozuzNames::kBoxIdle));
        // Passes a random value from 6 to 10, which StartPhysics cuts to a whole number of steps,
        // so boxes started together come down at different rhythms.
        if (!forceFall)
            StartCoroutineByName(Game::Text(VizozuzNames::kStartPhysics),
                                 ScriptRuntime::Box(OrvexEngine::Random::get_value() * 4.0f + 6.0f));
        // A forced fall holds for one start; entering Idle again without Empieza would use the
        // stepped descent.
        forceFall = false;
        break;
    case BoxState::Disactivated:
        physics->Disable();
        if (mBoxRenderer)
            mBoxRenderer->set_enabled(false);
        FinishAllCoroutines();
        break;
    case BoxState::Crash:
        physics->Disable();
        if (Game::Alive(audioManager))
            audioManager->PlayFx(Game::Text(VizozuzNames::kCrashSound), GetFxGameObject());
        if (sprite)
            sprite->SetAnimation(Game::Text(VizozuzNames::kBoxCrash));
        // Stops the descent alone. The paint coroutine begun on landing goes on during the
        // breaking animation, until it ends or Disactivated or Spawn stops it.
        StopCoroutineByName(Game::Text(VizozuzNames::kStartPhysics));
        break;
    case BoxState::Spawn:
        if (sprite)
            sprite->SetAnimation(Game::Text(VizozuzNames::kBoxCrash), true);
        physics->Disable();
        physics->affectedByGravity = false;
        if (mBoxRenderer)
            mBoxRenderer->set_enabled(false);
        FinishAllCoroutines();
        break;
    default:
        break;
    }
    QZ_Logic::ChangeState(state);
}

bool QZ_LogicVizozuzBox::HasAnyCollision() const
{
    // A body without collision information counts as touching nothing.
    return physics->collisionInfo && physics->collisionInfo->HasAnyCollision();
}

bool QZ_LogicVizozuzBox::CheckCrashWithVizozuz() const
{
    return Game::Alive(playerPhysics) && physics->HasCollidedWithObject(playerPhysics);
}

BoxState QZ_LogicVizozuzBox::UpdateState()
{
    if (currentState == BoxState::Idle && HasAnyCollision())
    {
        // Hitting the player takes the place of painting, so a box that kills leaves no colour
        // behind.
        if (CheckCrashWithVizozuz())
        {
            if (Game::Alive(mPlayer))
                mPlayer->KillIt();
        }
        else
            PaintTerrain();
        physics->Disable();
        return BoxState::Crash;
    }
    // Without a sprite there is no animation to wait for, so the box is hidden on the next update.
    if (currentState == BoxState::Crash && (!sprite || sprite->IsAnimationDone()))
        return BoxState::Disactivated;
    return currentState;
}

void QZ_LogicVizozuzBox::PlaceBody(Vector3 at)
{
    physics->SetPositionWithoutDetectingCollisions(at);
}

// Lowers the box by kVizozuzBoxDescent in equal steps and then lets it fall. The argument is a
// number of steps and not of seconds: 7.8 gives 7 steps of about 7.14 units. It should be at least
// 1, or no step is made.
ScriptRuntime::Enumerator QZ_LogicVizozuzBox::StartPhysics(float aTime)
{
    const int32_t steps = int32_t(aTime);
    const float stepHeight = kVizozuzBoxDescent / float(steps);
    Vector3 at = physics->GetPosition();
    for (int32_t step = 0; step < steps; step++)
    {
        PlaceBody(at);
        const float target = at.y - stepHeight;
        float spent = 0.0f;
        while (physics->GetPosition().y > target)
        {
            const float dt = OrvexEngine::Time::get_deltaTime();
            at.y -= downSpeed * dt;
            PlaceBody(at);
            co_yield nullptr;
            spent += dt;
        }
        // Frames rarely end exactly on the target, so the box is set on it; otherwise the
        // overshoot of each step would add up and the descent would depend on the frame rate.
        at.y = target;
        PlaceBody(at);
        // The time spent moving is taken off the pause, so a step keeps its rhythm: at speed 10,
        // 7.14 units take about 0.71 seconds, which leaves about 0.79 of the 1.5.
        co_yield OrvexEngine::WaitForSeconds::New(waitTimeBetweenDowns - spent);
    }
    physics->Enable();
    // From here gravity brings the box down, and UpdateState notices the landing.
    physics->affectedByGravity = true;
    co_yield nullptr;
}

void QZ_LogicVizozuzBox::PaintTerrain()
{
    // Position and colour are passed by value, so the paint stays where this box landed even if
    // the box is moved or given another colour meanwhile.
    mPaintRoutine = StartCoroutine(PaintCoroutine(physics->GetPosition() - Vector3(0.0f, 10.0f, 0.0f), mColor));
}

ScriptRuntime::Enumerator QZ_LogicVizozuzBox::PaintCoroutine(Vector3 aPosition, TerrainColor aColor)
{
    if (!Game::Alive(physicsManager))
        co_return;
    if (aColor == TerrainColor::Black)
    {
        // With the box at y 100, painting starts from 90 and this rectangle is centred at 70,
        // reaching from 45 to 95.
        const QZ_Quad erased(aPosition - Vector3(0.0f, kVizozuzEraseDrop, 0.0f), kVizozuzEraseWidth,
                             kVizozuzEraseHeight);
        physicsManager->RemovePaintingsInsideQuad(RemovePaintingsMode::GraphicsAndPhysics, erased, false, false, -1.0f,
                                                  Ref<QZ_Logic>(this), true);
        if (Game::Alive(gameWorldManager))
        {
            const Vector3 centre = erased.GetCenterPosition();
            // The burst does not depend on the removal's result, so a black box shows it even over
            // bare ground.
            gameWorldManager->InitParticle(ParticleType::Paint, OrvexEngine::TextAnchor::MiddleCenter,
                                           Vector3(centre.x, centre.y + 10.0f, physics->GetPosition().z - 0.01f),
                                           OrvexEngine::Quaternion::get_identity(), 35.0f,
                                           Game::Text(VizozuzNames::kPaintParticle));
        }
        co_return;
    }
    // Spreads paint along five lines, one unit further per pass: left, right, down and the two
    // lower diagonals. Pass 3 paints (0,-3), (3,0), (-3,0), (3,-3) and (-3,-3) around the start.
    // The 20 short waits make the stain grow over at least a tenth of a second.
    for (int i = 0; i < 20; i++)
    {
        const float d = float(i);
        for (const Vector3& offset : {Vector3(0.0f, -d, 0.0f), Vector3(d, 0.0f, 0.0f), Vector3(-d, 0.0f, 0.0f),
                                      Vector3(d, -d, 0.0f), Vector3(-d, -d, 0.0f)})
            physicsManager->PaintPoint(aPosition + offset, aColor, true);
        co_yield OrvexEngine::WaitForSeconds::New(0.005f);
    }
}

ORVEX_SCRIPT_CLASS(QZ_LogicVizozuzBox, GameRegistration::kModule, "", "QZ_LogicVizozuzBox")
{
    using namespace GameRegistration;
    using T = QZ_LogicVizozuzBox;
    c.Constructor(&T::ScriptConstructor);
    c.Field("physics", &T::physics, kRuntime);
    c.Field("playerPhysics", &T::playerPhysics, kRuntime);
    c.Field("sprite", &T::sprite, kRuntime);
    c.Field("audioManager", &T::audioManager, kRuntime);
    c.Field("mBoxRenderer", &T::mBoxRenderer, kRuntime);
    c.Field("mColor", &T::mColor, kRuntime);
    c.Field("physicsManager", &T::physicsManager, kRuntime);
    c.Field("mPlayer", &T::mPlayer, kRuntime);
    c.Field("forceFall", &T::forceFall, kRuntime);
    c.Field("downSpeed", &T::downSpeed, kLevelData);
    c.Field("waitTimeBetweenDowns", &T::waitTimeBetweenDowns, kLevelData);
    c.Method<&T::Empieza>("Empieza");
    c.Method<&T::Finish>("Finish");
    c.Method<&T::HasAnyCollision>("HasAnyCollision");
    c.Method<&T::CheckCrashWithVizozuz>("CheckCrashWithVizozuz");
    c.Method<&T::PaintTerrain>("PaintTerrain");
    c.Method<&T::FinishAllCoroutines>("FinishAllCoroutines");
    // ChangeState starts this coroutine by name, so the name registered here has to match
    // kStartPhysics.
    c.Method<&T::StartPhysics>("StartPhysics");
    c.Method<&T::PaintCoroutine>("PaintCoroutine");
}
