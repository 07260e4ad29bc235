/*
 * Moves level objects along with the player or with the tilt of the device. QZ_FollowCamera copies
 * the player's x onto its own object during its state update and periodically carries the physics
 * of its listed rains along, while LateReset returns those to their recorded places.
 * QZ_LogicScrollWithAccelerometer filters the tilt in LateUpdate and offsets its layer from a
 * remembered rest position. Both need Initialize first, since it finds the managers and records
 * the positions that the later steps build on.
 */
#include "Game/World/QZ_FollowCamera.h"

#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_Logic.h"
#include "Game/Creatures/QZ_LogicBox.h"
#include "Game/Creatures/QZ_LogicDudeved.h"
#include "Game/Creatures/QZ_LogicRudozovoz.h"
#include "Game/Creatures/QZ_LogicVizozuz.h"
#include "Game/Creatures/QZ_LogicZazirazovu.h"
#include "Game/Creatures/QZ_ZidoRuze.h"
#include "Game/LevelObjects/QZ_GodLight.h"
#include "Game/Minigames/Vizozuz/QZ_LogicPlayerVizozuz.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Presentation/QZ_TutorialParticles.h"
#include "Game/Terrain/QZ_ColorChecker.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_FollowCamera::~QZ_FollowCamera() = default;
QZ_LogicScrollWithAccelerometer::~QZ_LogicScrollWithAccelerometer() = default;

void QZ_FollowCamera::Initialize()
{
    QZ_Logic::Initialize();
    gwManager = Game::FindObject<QZ_GameWorldManager>();
    pos = ScriptRuntime::New<ScriptRuntime::List<Vector3>>();
    // The starting positions are stored in list order, so entry i of pos belongs to entry i of
    // cocoList; LateReset relies on that pairing.
    if (cocoList)
        for (int32_t i = 0; i < cocoList->Count(); i++)
            pos->Add((*cocoList)[i]->get_transform()->get_position());
    logicBorn = gwManager->GetBornPosition();
    initPos = get_transform()->get_position();
}

QZ_Logic::LogicState QZ_FollowCamera::UpdateState()
{
    MoveBackground();
    // The state is handed back unchanged: following the player never causes a transition.
    return currentState;
}

void QZ_FollowCamera::MoveBackground()
{
    const Vector3 born = gwManager->GetBornPosition();
    // Only x comes from the player; y and z stay at the values recorded in Initialize.
    get_transform()->set_position(Vector3(born.x, initPos.y, initPos.z));
    // The object itself moves on every call, but the physics positions of the rains are brought in
    // line with their transforms only on every tenth frame.
    if (OrvexEngine::Time::get_frameCount() % 10 != 0 || !cocoList)
        return;
    for (int32_t i = 0; i < cocoList->Count(); i++)
    {
        Ref<QZ_ZidoRuze> rain = (*cocoList)[i];
        rain->physics->SetPositionWithoutDetectingCollisions(rain->get_transform()->get_position());
    }
}

void QZ_FollowCamera::LateReset()
{
    // This takes all three coordinates of the player; the next MoveBackground puts y and z back to
    // the initial ones.
    get_transform()->set_position(gwManager->GetBornPosition());
    if (!cocoList)
        return;
    // Both counts bound the loop, so a rain added to the list after Initialize, which has no
    // recorded position, is left where it is.
    for (int32_t i = 0; i < cocoList->Count() && i < pos->Count(); i++)
        (*cocoList)[i]->physics->SetPositionWithoutDetectingCollisions((*pos)[i]);
}

// ---- QZ_LogicScrollWithAccelerometer -------------------------------------------------------------

void QZ_LogicScrollWithAccelerometer::Initialize()
{
    QZ_Logic::Initialize();
    inputManager = Game::FindObject<QZ_InputManager>();
    SetInitDisplacement();
}

void QZ_LogicScrollWithAccelerometer::Reset()
{
    // Clears only the remembered tilt. The layer itself is moved by the next MoveScroll.
    currentScroll = Vector3(0.0f, 0.0f, 0.0f);
    QZ_Logic::Reset();
}

void QZ_LogicScrollWithAccelerometer::SetInitDisplacement()
{
    // This position is the centre of all later offsets. Calling it again while the layer is
    // shifted makes the shifted place the new centre.
    initPos = get_transform()->get_position();
}

float QZ_LogicScrollWithAccelerometer::GetZFactor()
{
    // The shift shrinks with depth: a factor of 10 gives 0.5 at z 20 and 0.25 at z 40. A negative
    // z reverses the direction.
    return initPos.z == 0.0f ? 0.0f : inputManager->scrollWithAccelerometerZFactor / initPos.z;
}

void QZ_LogicScrollWithAccelerometer::LateUpdate()
{
    QZ_Logic::LateUpdate();
    const Vector3 tilt = inputManager->lastAccelerometerInput;
    const float jitter = inputManager->minDisplacementForScrollWithAccelerometer;
    auto follow = [jitter](float sample, float& kept)
    {
        // A dead zone against sensor noise. With a threshold of 0.05 and a kept value of 0.20, a
        // sample of 0.24 is ignored, while 0.26 is taken over whole rather than approached
        // gradually.
        if (std::fabs(sample - kept) > jitter)
            kept = sample;
    };
    follow(tilt.x, currentScroll.x);
    follow(tilt.y, currentScroll.y);
    follow(tilt.z, currentScroll.z);
    MoveScroll();
}

void QZ_LogicScrollWithAccelerometer::MoveScroll()
{
    const float f = GetZFactor();
    // The axes are crossed: tilt y shifts the layer along x and tilt x along y. Each offset starts
    // from initPos, not from the present position, so repeated calls do not add up.
    get_transform()->set_position(
        Vector3(initPos.x + f * currentScroll.y * inputManager->scrollWithAccelerometerMoveFactorX,
                initPos.y + f * currentScroll.x * inputManager->scrollWithAccelerometerMoveFactorY, initPos.z));
}

ORVEX_SCRIPT_CLASS(QZ_FollowCamera, GameRegistration::kModule, "", "QZ_FollowCamera")
{
    using namespace GameRegistration;
    using T = QZ_FollowCamera;
    // The two fields marked as level data, this one and cocoList, are the ones that the code above
    // never assigns.
    c.Field("debugging", &T::debugging, kLevelData);
    c.Field("initPos", &T::initPos, kRuntime);
    c.Field("cocoList", &T::cocoList, kLevelData);
    c.Field("pos", &T::pos, kRuntime);
    c.Field("gwManager", &T::gwManager, kRuntime);
    c.Field("logicBorn", &T::logicBorn, kRuntime);
    c.Method<&T::MoveBackground>("MoveBackground");
    c.Method<&T::LateReset>("LateReset");
}

ORVEX_SCRIPT_CLASS(QZ_LogicScrollWithAccelerometer, GameRegistration::kModule, "", "QZ_LogicScrollWithAccelerometer")
{
    using namespace GameRegistration;
    using T = QZ_LogicScrollWithAccelerometer;
    c.Field("currentScroll", &T::currentScroll, kRuntime);
    c.Field("initPos", &T::initPos, kRuntime);
    c.Field("inputManager", &T::inputManager, kRuntime);
    c.Method<&T::MoveScroll>("MoveScroll");
    c.Method<&T::SetInitDisplacement>("SetInitDisplacement");
    c.Method<&T::GetZFactor>("GetZFactor");
}
