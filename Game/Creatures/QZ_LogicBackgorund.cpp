/*
 * Collects paint quads on a painter of its own and runs an erasing cycle for as long as that
 * painter holds something. AddRemovingQuad feeds the painter, UpdateState moves the paint on and
 * names the next state, and ChangeState starts the animation and sound of the state being entered.
 * The normal cycle is Idle, IdleToRemovePaintings, RemovePaintings, RemovePaintingsToIdle and back
 * to Idle. Initialize has to run first, since the other methods use the painter, sprite and node
 * it looks up without checking them.
 */
#include "Game/Creatures/QZ_LogicBackgorund.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/QZ_CameraControl.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Base/QZ_ScreenArea.h"
#include "Game/Base/QZ_ScreenMap.h"
#include "Game/Base/QZ_ScreenSizes.h"
#include "Game/Creatures/MechanismTexts.h"
#include "Game/Physics/QZ_Patrol.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/Terrain/QZ_TerrainPainter.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_LogicBackgorund::~QZ_LogicBackgorund() = default;

void QZ_LogicBackgorund::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    zPosition = -4.5f;
    removingPaintingsRadium = 5.0f;
}

void QZ_LogicBackgorund::Initialize()
{
    QZ_Logic::Initialize();
    // The node is looked up first because GetErasePosition reads it, and the screen lookup below
    // depends on that position.
    removePaintNode = GetComponentInChildren<QZ_Node>();
    sprite = GetComponent<QZ_GraphicsSprite>();
    Ref<OrvexEngine::Transform> spriteTransform = sprite->get_transform();
    Vector3 p = spriteTransform->get_position();
    // Only the depth changes; x and y stay where the level placed the sprite.
    p.z = zPosition;
    spriteTransform->set_position(p);
    Ref<QZ_ScreenMap> screenManager = Game::FindObject<QZ_ScreenMap>();
    gameCamera = Game::FindObject<QZ_CameraControl>();
    brushManager = Game::FindObject<QZ_BrushManager>();
    Ref<QZ_PhysicsManager> physicsManager = Game::FindObject<QZ_PhysicsManager>();
    // The screen is the one under the erase point, which need not be the one under the
    // background's own origin.
    screen = screenManager->ScreenAt(GetErasePosition(), true);
    sprite->SetColor(gameWorldManager->GetBornAuraColor(color));
    terrainPainter = GetComponent<QZ_TerrainPainter>();
    terrainPainter->InitializeTerrainPainter(brushManager, nullptr, physicsManager, brushManager->removingSpeed,
                                             removingPaintingsRadium, false, 0.0f);
}

Vector3 QZ_LogicBackgorund::GetErasePosition() const
{
    // Read from the node on each call, so a node that moves takes the erase point with it.
    return removePaintNode->get_transform()->get_position();
}

void QZ_LogicBackgorund::AddRemovingQuad(OrvexEngine::Vector2 position, TerrainColor removingQuadColor)
{
    // Lets UpdateState start driving the painter; until a first quad arrives it leaves the painter
    // alone.
    modifiedRemovingQuads = true;
    terrainPainter->PaintRemovingQuad(removingQuadColor, true, Vector3(position.x, position.y, -5.6f),
                                      removePaintNode->get_transform());
}

void QZ_LogicBackgorund::Reset()
{
    QZ_Logic::Reset();
    // Paint left on the painter would send Idle straight back into the erasing cycle.
    terrainPainter->DeletePaintings();
    sprite->SetRandomFrame();
}

QZ_Logic::LogicState QZ_LogicBackgorund::UpdateState()
{
    // Done before the switch, so the IsEmpty tests below see the paint as it is after this update.
    if (modifiedRemovingQuads)
    {
        terrainPainter->ApplyChanges();
        terrainPainter->UpdatePaintings();
    }
    if (Game::Alive(gameCamera) && gameCamera->GetCameraMode() == CameraMode::CameraVoid)
    {
        const float halfWidth = QZ_ScreenSizes::Get().GetGameSize().x * 0.5f;
        // Applies in whatever state the background is. With a game width of 100 and the camera at
        // x 200, the left edge is 150, so an erase point at 149 switches the background off and
        // one at 150 does not.
        if (GetErasePosition().x < gameCamera->get_transform()->get_position().x - halfWidth)
            return LogicState::Disactivated;
    }
    switch (currentState)
    {
    case LogicState::Idle:
        return terrainPainter->IsEmpty() ? currentState : LogicState::IdleToRemovePaintings;
    case LogicState::IdleToRemovePaintings:
        return sprite->IsAnimationDone() ? LogicState::RemovePaintings : currentState;
    case LogicState::RemovePaintings:
        return terrainPainter->IsEmpty() ? LogicState::RemovePaintingsToIdle : currentState;
    case LogicState::RemovePaintingsToIdle:
        // Paint that arrives during the closing animation waits: the state goes to Idle first, and
        // the next Idle update finds the painter filled and starts the cycle again.
        return sprite->IsAnimationDone() ? LogicState::Idle : currentState;
    case LogicState::Disactivated:
        return currentState;
    default:
        OrvexEngine::Debug::Log(Game::Text("QZ_LogicBackgorund " + Game::Utf8(get_name()) +
                                           " is in the unexpected state " + LogicStateName(currentState)));
        return currentState;
    }
}

void QZ_LogicBackgorund::ChangeState(LogicState state)
{
    const Ref<ScriptRuntime::String> sound = Game::Text(MechanismTexts::kBackgroundErasingSound);
    switch (state)
    {
    case LogicState::Idle:
        // In the normal cycle the sound was already stopped on entering RemovePaintingsToIdle;
        // this stop covers entries to Idle that skip that state.
        gameWorldManager->StopFx(sound, GetFxGameObject(), false);
        sprite->SetAnimation(Game::Text(MechanismTexts::kIdleAnimation));
        break;
    case LogicState::IdleToRemovePaintings:
        gameWorldManager->PlayFx(sound, GetFxGameObject(), false, false);
        sprite->SetAnimation(Game::Text(MechanismTexts::kBackgroundTransitionAnimation), true, true);
        break;
    case LogicState::RemovePaintings:
        sprite->SetAnimation(Game::Text(MechanismTexts::kBackgroundErasingAnimation));
        break;
    case LogicState::RemovePaintingsToIdle:
        gameWorldManager->StopFx(sound, GetFxGameObject(), true);
        sprite->SetAnimation(Game::Text(MechanismTexts::kBackgroundTransitionAnimation));
        break;
    default:
        break;
    }
    // Runs for every state, including those without an effect of their own above.
    QZ_Logic::ChangeState(state);
}

// The fields marked kLevelData are the colour, the depth and the radius; the kRuntime ones are
// filled in by the code.
ORVEX_SCRIPT_CLASS(QZ_LogicBackgorund, GameRegistration::kModule, "", "QZ_LogicBackgorund")
{
    using namespace GameRegistration;
    using B = QZ_LogicBackgorund;
    c.Constructor(&B::ScriptConstructor);
    c.Field("removePaintNode", &B::removePaintNode, kRuntime);
    c.Field("sprite", &B::sprite, kRuntime);
    c.Field("screen", &B::screen, kRuntime);
    c.Field("color", &B::color, kLevelData);
    c.Field("terrainPainter", &B::terrainPainter, kRuntime);
    c.Field("modifiedRemovingQuads", &B::modifiedRemovingQuads, kRuntime);
    c.Field("brushManager", &B::brushManager, kRuntime);
    c.Field("gameCamera", &B::gameCamera, kRuntime);
    c.Field("zPosition", &B::zPosition, kLevelData);
    c.Field("removingPaintingsRadium", &B::removingPaintingsRadium, kLevelData);
}
