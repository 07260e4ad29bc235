/*
 * Runs a checkpoint as a state machine: the first touch makes it the current checkpoint, then its
 * glow flashes, the paint around its respawn node is wiped outwards, and its parts return to rest
 * in the activated colour. UpdateState only names the next state, while ChangeState stores it and
 * does the entry work, mostly by setting targets that the Update methods then step towards each
 * frame and the Force methods apply at once. During the wipe, AddRemovingQuad draws and counts the
 * visible effect, and UpdateRemoveAllPainting uses that count to adjust the quota for the next
 * frame. RespawnBorn is the other half: it puts the player back at the respawn node with the saved
 * type, facing and automatic movement.
 */
#include "Game/LevelObjects/QZ_LogicCheckPoint.h"

#include <algorithm>
#include <cmath>

#include "Game/Base/ColorSteps.h"
#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/GameTrace.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/LevelFlowTexts.h"
#include "Game/Base/QZ_CameraControl.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Base/QZ_ScreenArea.h"
#include "Game/Base/QZ_ScreenMap.h"
#include "Game/Base/ReplayNotes.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Presentation/AnimatedUV.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/Terrain/QZ_TerrainPainter.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

QZ_LogicCheckPoint::~QZ_LogicCheckPoint() = default;

namespace CheckPointDetail
{
const Color kWhite(1.0f, 1.0f, 1.0f, 1.0f);
constexpr float kRemovingQuadZ = -5.6f;

// Returns a reference, so StepScale writes straight into the caller's vector. An index other than
// 0 or 1 selects z.
float& Axis(Vector3& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// Moves `value` toward `target` by `step`; true once it is there (snapped).
bool StepScale(float& value, float target, float step)
{
    if (value == target)
        return true;
    // The min and max stop at the target itself, which keeps the equality tests exact: 0.9 moving
    // towards 1 by 0.3 gives 1, not 1.2. The step has to be positive, because the direction is
    // chosen here.
    if (value < target)
        value = std::min(value + step, target);
    else
        value = std::max(value - step, target);
    return value == target;
}
} // namespace CheckPointDetail

// Sets the starting values of the tunable numbers. The growth speeds are multiplied by the frame's
// delta time where they are used, while removingEffectIncrWhenPaintingsNotFound is a plain
// distance added per search step.
void QZ_LogicCheckPoint::ScriptConstructor()
{
    maxFugunasScale = 800.0f;
    removingPaintingsFugunasScaleMin = 20.0f;
    removingPaintingsFugunasScaleMax = 40.0f;
    minFugunasScale = 0.0f;
    fugunassGrowSpeedWhenFlash = 10.0f;
    fugunassGrowSpeedWhenRemoving = 2.0f;
    removingEffectDistance = 1000.0f;
    startingRemovingEffectDistance = 200.0f;
    removingEffectQuadGrowthSpeed = 5.0f;
    removingEffectIncrWhenPaintingsNotFound = 25.0f;
    insiderGrowSpeed = 20.0f;
    idleInsiderSpeed = 15.0f;
    activatedInsiderSpeed = 30.0f;
    changeColorSpeed = 1.0f;
    // Share of the real colour that SetFrameColor shows; the rest is white.
    colorPerc = 0.5f;
    maxNumberOfRemovingQuadsAddedPerFrame = 6;
    currentNumberOfRemovingQuadsAddedPerFrame = 6;
    startLookingRightAfterReset = true;
    physicsExtraMarginPerc = 0.7f;
    fugunasZ = -9.6f;
    currentColor = CheckPointDetail::kWhite;
    targetColor = CheckPointDetail::kWhite;
}

// Finds the child objects and managers and prepares the painter before handing over to the base
// class. The children are used without a check, so a level must supply the insider, the stars, the
// glow and the respawn node, and for a starting checkpoint the decorations too.
void QZ_LogicCheckPoint::Initialize()
{
    brushManager = Game::FindObject<QZ_BrushManager>();
    physicsManager = Game::FindObject<QZ_PhysicsManager>();
    Ref<OrvexEngine::Transform> transform = get_transform();
    checkPointInsider = transform->Find(Game::Text(LevelFlowTexts::kCheckPointInsider))->get_gameObject();
    checkPointStars = transform->Find(Game::Text(LevelFlowTexts::kCheckPointStars))->get_gameObject();
    checkPointFugunas = transform->Find(Game::Text(LevelFlowTexts::kCheckPointFugunas))->get_gameObject();
    sprite = checkPointStars->GetComponent<QZ_GraphicsSprite>();
    // The stars and the insider are child objects without a logic, which a
    // level never initialises; the checkpoint drives both, so it sets them
    // up, or the stars play none of its animations and the insider never turns.
    if (Game::Alive(sprite) && !sprite->IsInitialized())
        sprite->Initialize();
    if (Ref<AnimatedUV> insiderAnimation = checkPointInsider->GetComponent<AnimatedUV>())
        if (!insiderAnimation->IsInitialized())
            insiderAnimation->Initialize();
    Ref<OrvexEngine::Transform> glow = checkPointFugunas->get_transform();
    const Vector3 glowAt = glow->get_position();
    // Only the depth changes; the glow keeps its x and y.
    glow->set_position(Vector3(glowAt.x, glowAt.y, fugunasZ));
    // Taken before any wipe has shrunk the insider, since this is the size that the rest and
    // restoring states bring back.
    initialInsiderScale = checkPointInsider->get_transform()->get_localScale();
    respawnNode = transform->Find(Game::Text(LevelFlowTexts::kCheckPointRespawnNode));
    checkPointStars->SendMessage(Game::Text(LevelFlowTexts::kCheckPointStarsStart),
                                 OrvexEngine::SendMessageOptions::DontRequireReceiver);
    // A starting checkpoint works without being seen. It begins in Hide, for which ChangeState has
    // no entry work and which UpdateState does not leave by itself.
    if (startingCheckPoint)
    {
        checkPointFugunas->SetActive(false);
        checkPointInsider->SetActive(false);
        checkPointStars->SetActive(false);
        for (const char* decoration : LevelFlowTexts::kCheckPointDecorations)
            transform->Find(Game::Text(decoration))->get_gameObject()->SetActive(false);
        initialState = State::Hide;
    }
    terrainPainter = GetComponent<QZ_TerrainPainter>();
    terrainPainter->InitializeTerrainPainter(brushManager, nullptr, physicsManager, brushManager->removingSpeed,
                                             brushManager->removingDistance, false, 0.0f);
    Ref<QZ_ScreenMap> screens = Game::FindObject<QZ_ScreenMap>();
    // Looked up once. WipeSquare and CanPaintQuadWhenRemovingAllPaintings keep using this screen,
    // so moving the respawn node to another screen later would leave them with the wrong bounds.
    screenQuad = screens->ScreenAt(respawnNode->get_position(), true)->GetQuadWithAddedSides();
    QZ_LogicBornTrigger::Initialize();
}

void QZ_LogicCheckPoint::Reset()
{
    removingQuadsAddedThisFrame = 0;
    terrainPainter->DeletePaintings();
    QZ_LogicBornTrigger::Reset();
    // Comes after the base reset so that the target colour in force by then shows at once instead
    // of fading in.
    ForceToTargetColor();
}

void QZ_LogicCheckPoint::Pause()
{
    // The wipe and the restoring both wait on this animation, so it has to stop and resume
    // together with the logic.
    sprite->Pause();
    QZ_LogicBornTrigger::Pause();
}

void QZ_LogicCheckPoint::Unpause()
{
    sprite->Unpause();
    QZ_LogicBornTrigger::Unpause();
}

QZ_Logic::LogicState QZ_LogicCheckPoint::UpdateState()
{
    // Cleared before the state runs, so the quota check in UpdateRemoveAllPainting sees only the
    // quads added since this update began.
    removingQuadsAddedThisFrame = 0;
    switch (currentState)
    {
    case State::NeverActivated:
        if (!IsActivated())
            return currentState;
        gameWorldManager->SetCurrentCheckPoint(Ref<QZ_LogicCheckPoint>(this));
        if (!startingCheckPoint)
            ReplayNotes::NoteCheckPointActivated(get_transform()->get_position().x);
        // From here on, the checkpoint's initial state is the used one: going back to it gives the
        // activated colour and a resting insider, with no second flash or wipe.
        initialState = State::Disactivated;
        // A starting checkpoint skips the flash and the wipe and counts as used straight away.
        return startingCheckPoint ? State::Disactivated : State::Flash;
    case State::Flash:
        return UpdateFugunasScale() ? State::RemoveAllPainting : currentState;
    case State::RemoveAllPainting:
        return UpdateRemoveAllPainting() ? State::Restoring : currentState;
    case State::Restoring:
        return UpdateRestoring() ? State::Disactivated : currentState;
    default:
        return currentState;
    }
}

// Stores the state and does its one-time setup. The gradual part happens in UpdateState, so a
// state without an update there must reach its final look here.
void QZ_LogicCheckPoint::ChangeState(LogicState state)
{
    currentState = state;
    GameTrace::Record("checkpoint.ChangeState ", Game::Utf8(get_name()), " ", LogicStateName(state));
    switch (state)
    {
    case State::NeverActivated:
        SetDisactivatedColor();
        ForceToTargetColor();
        SetCheckPointInsiderSpeed(idleInsiderSpeed);
        SetInsiderScale(initialInsiderScale);
        sprite->SetAnimation(Game::Text(LevelFlowTexts::kCheckPointRestAnimation));
        break;
    // UpdateState does nothing in this state, so glow and insider would never reach their targets
    // by stepping. The Force calls matter most when a starting checkpoint arrives here without
    // passing through Restoring.
    case State::Disactivated:
        SetCheckPointInsiderSpeed(idleInsiderSpeed);
        sprite->SetAnimation(Game::Text(LevelFlowTexts::kCheckPointRestAnimation));
        SetActivatedColor();
        ForceToTargetColor();
        SetFugunasScale(minFugunasScale);
        ForceFugunasScale();
        SetInsiderScale(initialInsiderScale);
        ForceInsiderScale();
        break;
    case State::Flash:
        StartFlash();
        break;
    case State::RemoveAllPainting:
        StartRemoveAllPainting();
        break;
    case State::Restoring:
        StartRestoring();
        break;
    default:
        break;
    }
}

// Only sets the glow's speed and target. The state lasts until UpdateFugunasScale reports that the
// glow has reached maxFugunasScale.
void QZ_LogicCheckPoint::StartFlash()
{
    SetFugunasSpeed(fugunassGrowSpeedWhenFlash);
    gameWorldManager->PlayFx(Game::Text(LevelFlowTexts::kCheckPointFlashEffect), GetFxGameObject());
    SetFugunasScale(maxFugunasScale);
    SetCheckPointInsiderSpeed(activatedInsiderSpeed);
}

void QZ_LogicCheckPoint::StartRemoveAllPainting()
{
    // Stays off through the whole wipe; UpdateRestoring switches it back on.
    physicsManager->SetCanUpdateBrownStuff(false);
    // Paired with EndCheckPointEffect in StartRestoring, which must pass the same instance ID.
    gameWorldManager->StartCheckPointEffect(get_gameObject()->GetInstanceID(), Ref<QZ_LogicCheckPoint>(this));
    sprite->SetAnimation(Game::Text(LevelFlowTexts::kCheckPointRemovingAnimation), true, false);
    // Shrinks the insider in x and y only. Its z target is the initial depth, so that axis does
    // not hold up the end of the wipe.
    SetInsiderScale(Vector3(0.0f, 0.0f, initialInsiderScale.z));
    // The flash speed still applies here, so the glow drops from its maximum at that rate. The
    // pulse speed is set once it gets down to this target.
    SetFugunasScale(removingPaintingsFugunasScaleMin);
    currentRemovingEffectDistance = startingRemovingEffectDistance;
    currentNumberOfRemovingQuadsAddedPerFrame = maxNumberOfRemovingQuadsAddedPerFrame;
    // Paint beyond the whole wipe goes at once: only the surroundings are wiped visibly.
    physicsManager->RemovePaintingsOutsideQuad(RemovePaintingsMode::GraphicsAndPhysics,
                                               WipeSquare(2.0f * removingEffectDistance), true, true, -1.0f, nullptr,
                                               false);
}

void QZ_LogicCheckPoint::StartRestoring()
{
    SetActivatedColor();
    // The deletion has to come before the repaint, or it could take the freshly restored automatic
    // paint with it.
    physicsManager->DeleteAllPaintingObjects(false);
    physicsManager->RepaintAllAutoPaints();
    gameWorldManager->EndCheckPointEffect(get_gameObject()->GetInstanceID());
    SetFugunasScale(minFugunasScale);
    sprite->SetAnimation(Game::Text(LevelFlowTexts::kCheckPointRemovingAnimation), true, true);
    SetCheckPointInsiderSpeed(idleInsiderSpeed);
    SetInsiderScale(initialInsiderScale);
    framesSinceStartCheckpointRestoring = 0;
}

// Builds the square to wipe, centred on the respawn node at depth 0. Under CameraNormal it is
// clipped to the checkpoint's screen, which can move its centre: a node at x 100 with side 400
// spans -100 to 300, and a screen starting at 0 leaves 0 to 300, centred on 150. The clipping
// relies on square and screen overlapping, as they do while the node lies on that screen.
QZ_Quad QZ_LogicCheckPoint::WipeSquare(float side)
{
    const Vector3 at = respawnNode->get_position();
    QZ_Quad square(Vector3(at.x, at.y, 0.0f), side, side);
    if (gameWorldManager->GetCameraMode() != CameraMode::CameraNormal)
        return square;
    const float top = std::min(square.topBound, screenQuad.topBound);
    const float right = std::min(square.rightBound, screenQuad.rightBound);
    const float bottom = std::max(square.bottomBound, screenQuad.bottomBound);
    const float left = std::max(square.leftBound, screenQuad.leftBound);
    return QZ_Quad(Vector3((left + right) * 0.5f, (top + bottom) * 0.5f, 0.0f), std::fabs(right - left),
                   std::fabs(top - bottom));
}

// Wipes one kind of paint inside a square of the given side. Callers take a true result to mean
// that there was paint to remove.
bool QZ_LogicCheckPoint::RemovePaints(RemovePaintingsMode mode, float side)
{
    // Under CameraVoid the visible wipe covers twice the side, but the physics wipe keeps the size
    // its caller computed.
    if (gameWorldManager->GetCameraMode() == CameraMode::CameraVoid && mode != RemovePaintingsMode::Physics)
        side *= 2.0f;
    removeQuad = WipeSquare(side);
    if (mode == RemovePaintingsMode::Physics)
        removingAllPaintingsQuadPhysics = removeQuad;
    // Half the side is the reach that matches the square: side 400 passes 200, or 400 once
    // CameraVoid has doubled the side to 800.
    return physicsManager->RemovePaintingsInsideQuad(mode, removeQuad, true, false, side * 0.5f, Ref<QZ_Logic>(this),
                                                     false);
}

// Performs one frame of the wipe: widens the reach, removes visible paint and then its physics,
// adjusts the quad quota, and pulses the glow. Returns true once nothing is left to wipe or to
// animate.
bool QZ_LogicCheckPoint::UpdateRemoveAllPainting()
{
    // Stepped here rather than inside the final condition, where short-circuiting would stop the
    // insider shrinking for as long as paint remained.
    const bool insiderDone = UpdateInsiderScale();
    const bool animationDone = sprite->IsAnimationDone();
    const float dt = OrvexEngine::Time::get_deltaTime();
    // Growth over time alone is slow: with the defaults, going from 200 to 1000 at 5 per second
    // would take 160 seconds. The jumps below cover the empty stretches.
    currentRemovingEffectDistance =
        std::min(currentRemovingEffectDistance + removingEffectQuadGrowthSpeed * dt, removingEffectDistance);
    const float brushWidth = float(brushManager->brushWidth);
    // The physics square is larger than the visible one by the brush width and a margin. At
    // distance 200 with a brush 10 wide, the side is 210 x 2.7 = 567 against 400 for the graphics.
    // The distance is captured by reference, so a call after a jump uses the widened value.
    auto removePhysics = [&]
    {
        RemovePaints(RemovePaintingsMode::Physics,
                     (currentRemovingEffectDistance + brushWidth) * (2.0f + physicsExtraMarginPerc));
    };
    // With no paint left within the full reach, the distance goes straight to its maximum, which
    // meets that part of the end condition.
    if (physicsManager->HasPaintingInsideRadium(respawnNode->get_position(), removingEffectDistance))
    {
        if (RemovePaints(RemovePaintingsMode::Graphics, 2.0f * currentRemovingEffectDistance))
            removePhysics();
        else
            while (currentRemovingEffectDistance < removingEffectDistance)
            {
                // An empty square is widened in fixed steps within the same frame until some paint
                // turns up, so the wipe does not seem to stall across bare ground. With the
                // defaults this adds at most 32 passes, from 200 to 1000 in steps of 25.
                currentRemovingEffectDistance = std::min(
                    currentRemovingEffectDistance + removingEffectIncrWhenPaintingsNotFound, removingEffectDistance);
                if (RemovePaints(RemovePaintingsMode::Graphics, 2.0f * currentRemovingEffectDistance))
                {
                    removePhysics();
                    break;
                }
            }
    }
    else
        currentRemovingEffectDistance = removingEffectDistance;

    // A frame that used its whole quota draws less next time; one that did not, more.
    if (removingQuadsAddedThisFrame == currentNumberOfRemovingQuadsAddedPerFrame)
        currentNumberOfRemovingQuadsAddedPerFrame = std::max(1, currentNumberOfRemovingQuadsAddedPerFrame - 1);
    else
        currentNumberOfRemovingQuadsAddedPerFrame =
            std::min(maxNumberOfRemovingQuadsAddedPerFrame, currentNumberOfRemovingQuadsAddedPerFrame + 1);

    gameWorldManager->UpdateCheckPointEffect();
    if (modifiedRemovingQuads)
        terrainPainter->ApplyChanges();
    terrainPainter->UpdatePaintings();

    if (UpdateFugunasScale())
    {
        SetFugunasSpeed(fugunassGrowSpeedWhenRemoving);
        // Swings the glow between its two pulse sizes, 20 and 40 by default. The first arrival is
        // the drop from the flash, which ends at the minimum, so the next target is the maximum.
        SetFugunasScale(targetFugunasScale == removingPaintingsFugunasScaleMax ? removingPaintingsFugunasScaleMin
                                                                               : removingPaintingsFugunasScaleMax);
    }
    // An empty painter is not enough by itself, as it is also empty before the first quad is
    // drawn; the reach must have got to its full distance as well.
    return terrainPainter->IsEmpty() && currentRemovingEffectDistance >= removingEffectDistance && insiderDone &&
           animationDone;
}

void QZ_LogicCheckPoint::AddRemovingQuad(Vector2 position, TerrainColor removingQuadColor)
{
    QZ_LogicBornTrigger::AddRemovingQuad(position, removingQuadColor);
    // Quads over the quota are dropped, not kept for later, so the count stops exactly at the
    // quota and the equality test in UpdateRemoveAllPainting can tell a full frame. A full frame
    // at 6 lowers the next quota to 5; a frame with room to spare raises it by one again.
    if (removingQuadsAddedThisFrame >= currentNumberOfRemovingQuadsAddedPerFrame)
        return;
    removingQuadsAddedThisFrame++;
    modifiedRemovingQuads = true;
    terrainPainter->PaintRemovingQuad(removingQuadColor, false,
                                      Vector3(position.x, position.y, CheckPointDetail::kRemovingQuadZ), respawnNode);
}

bool QZ_LogicCheckPoint::UpdateRestoring()
{
    const Ref<ScriptRuntime::String> rest = Game::Text(LevelFlowTexts::kCheckPointRestAnimation);
    bool animationDone = false;
    // Once the rest animation is playing, the removing animation counts as finished whatever
    // IsAnimationDone says, and the rest animation is not restarted every frame.
    const bool playingRest = Game::Utf8(sprite->GetCurrentAnimation()) == LevelFlowTexts::kCheckPointRestAnimation;
    if (sprite->IsAnimationDone() || playingRest)
    {
        if (!playingRest)
            sprite->SetAnimation(rest);
        animationDone = true;
    }
    // All three are stepped before the results are combined, so insider, glow and colour move side
    // by side and the slowest decides when restoring ends.
    const bool insiderDone = UpdateInsiderScale();
    const bool glowDone = UpdateFugunasScale();
    const bool colorDone = UpdateCheckPointColor();
    // The first two calls only count; from the third on, brown updates are allowed again, leaving
    // two frames after the deletion and repaint in StartRestoring.
    if (framesSinceStartCheckpointRestoring >= 2)
        physicsManager->SetCanUpdateBrownStuff(true);
    else
        framesSinceStartCheckpointRestoring++;
    return animationDone && insiderDone && glowDone && colorDone;
}

bool QZ_LogicCheckPoint::UpdateCheckPointColor()
{
    const Color next =
        Game::StepColorTowards(currentColor, targetColor, changeColorSpeed * OrvexEngine::Time::get_deltaTime());
    // The materials are written only when the colour has really changed, so a finished fade costs
    // no further writes while the other parts catch up.
    if (!Game::SameColor(next, currentColor))
    {
        currentColor = next;
        SetFrameColor(currentColor);
    }
    return Game::SameColor(currentColor, targetColor);
}

bool QZ_LogicCheckPoint::UpdateFugunasScale()
{
    Ref<OrvexEngine::Transform> glow = checkPointFugunas->get_transform();
    Vector3 scale = glow->get_localScale();
    if (scale.x == targetFugunasScale)
        return true;
    const float step =
        currentFugunasGrowSpeed * OrvexEngine::Time::get_deltaTime() * (scale.x < targetFugunasScale ? 1.0f : -1.0f);
    const bool rising = step > 0.0f;
    scale = Vector3(scale.x + step, scale.y + step, scale.z + step);
    if ((rising && scale.x >= targetFugunasScale) || (!rising && scale.x <= targetFugunasScale))
    {
        glow->set_localScale(Vector3(targetFugunasScale, targetFugunasScale, targetFugunasScale));
        return true;
    }
    glow->set_localScale(scale);
    return false;
}

// Reads the whole scale, changes one axis and writes it back, so the calls for the three axes
// build on each other's result.
bool QZ_LogicCheckPoint::UpdateInsiderScaleAxis(int axis)
{
    Ref<OrvexEngine::Transform> insider = checkPointInsider->get_transform();
    Vector3 scale = insider->get_localScale();
    const bool done = CheckPointDetail::StepScale(CheckPointDetail::Axis(scale, axis),
                                                  CheckPointDetail::Axis(targetInsiderScale, axis),
                                                  insiderGrowSpeed * OrvexEngine::Time::get_deltaTime());
    insider->set_localScale(scale);
    return done;
}

bool QZ_LogicCheckPoint::UpdateInsiderScale()
{
    // Each axis gets its step even when another is unfinished; joining the calls with && would
    // move them one after the other.
    const bool x = UpdateInsiderScaleAxis(0);
    const bool y = UpdateInsiderScaleAxis(1);
    const bool z = UpdateInsiderScaleAxis(2);
    return x && y && z;
}

void QZ_LogicCheckPoint::ForceFugunasScale()
{
    checkPointFugunas->get_transform()->set_localScale(
        Vector3(targetFugunasScale, targetFugunasScale, targetFugunasScale));
}

void QZ_LogicCheckPoint::ForceInsiderScale()
{
    checkPointInsider->get_transform()->set_localScale(targetInsiderScale);
}

void QZ_LogicCheckPoint::SetCheckPointInsiderSpeed(float speed)
{
    checkPointInsider->GetComponent<AnimatedUV>()->speed = speed;
}

void QZ_LogicCheckPoint::ForceToTargetColor()
{
    currentColor = targetColor;
    SetFrameColor(currentColor);
}

// Shows the colour mixed with white on the first material of the insider and the stars. With a
// colorPerc of 0.5, a channel of 0.2 shows as 0.6, and alpha is mixed the same way. The mix is not
// stored, so currentColor can still be compared with the target.
void QZ_LogicCheckPoint::SetFrameColor(Color c)
{
    const float p = colorPerc;
    const Color shown(c.r * p + (1.0f - p), c.g * p + (1.0f - p), c.b * p + (1.0f - p), c.a * p + (1.0f - p));
    const Ref<ScriptRuntime::String> property = Game::Text(GameTexts::kColorProperty);
    for (const Ref<OrvexEngine::GameObject>& part : {checkPointInsider, checkPointStars})
        part->GetComponent<OrvexEngine::Renderer>()->get_materials()[0]->SetColor(property, shown);
}

// Changes only the target; the parts show it after UpdateCheckPointColor has faded to it or
// ForceToTargetColor has applied it.
void QZ_LogicCheckPoint::SetColor(TerrainColor color)
{
    targetColor = gameWorldManager->GetAssetColor(color);
}

void QZ_LogicCheckPoint::SetDisactivatedColor()
{
    targetColor = CheckPointDetail::kWhite;
}

void QZ_LogicCheckPoint::SetActivatedColor()
{
    // The world's colour is read at this moment, so a later change of world colour shows only
    // after another call.
    targetColor = gameWorldManager->GetWorldAssetColor();
}

Vector3 QZ_LogicCheckPoint::GetRespawnPosition()
{
    // Asked before Initialize found the node (a level's first reset), the checkpoint itself.
    return (Game::Alive(respawnNode) ? respawnNode : get_transform())->get_position();
}

void QZ_LogicCheckPoint::RespawnBorn()
{
    GameTrace::Record("checkpoint.RespawnBorn ", Game::Utf8(get_name()));
    // Done before GetBorn, so the player is fetched with the saved type already in force.
    gameWorldManager->SetBornType(bornTypeWhenSaved);
    Ref<QZ_LogicBorn> born = gameWorldManager->GetBorn();
    const Vector3 at = GetRespawnPosition();
    // The node supplies x and y, but the depth comes from the world, so the node's own z has no
    // effect on the player.
    born->SetInitialPosition(Vector3(at.x, at.y, gameWorldManager->GetBornZ()));
    Ref<QZ_PhysicsCharacter> body = born->GetBornPhysics();
    // A zero amount sets the facing without making the player walk.
    body->SetNextMovement(startLookingRightAfterReset ? MoveDirection::Right : MoveDirection::Left, 0.0f);
    // A checkpoint reached during play, or one forced to, brings the player in by teleport and in
    // the air. A starting checkpoint puts them in the air only when the landing is to be a crash.
    if (!startingCheckPoint || forceRespawnWithTeleport)
    {
        born->DoTeleportAppear(true);
        body->SetOnAir();
        body->SetFramesForGrounding(0);
    }
    else if (nextLandIsCrash)
    {
        body->SetOnAir();
        body->SetFramesForGrounding(0);
    }
    born->ResetLastParticlesPosition();
    // Needs the new position, so it follows the placement above.
    body->CalculateCurrentTerrain();
    if (activateAutoMove)
        born->SetAutoMove(true, autoMoveDirection);
    if (nextLandIsCrash)
        born->NextLandIsCrash();
}

// Under CameraNormal, a quad that merely overlaps the checkpoint's screen is accepted. In the
// other modes all four corners must lie strictly inside the wipe's reach: with a reach of 1000, a
// corner 600 across and 800 up is exactly 1000 away and rules the quad out.
bool QZ_LogicCheckPoint::CanPaintQuadWhenRemovingAllPaintings(const QZ_Quad& paintQuad)
{
    if (gameWorldManager->GetCameraMode() == CameraMode::CameraNormal)
        return paintQuad.Overlaps(screenQuad);
    const Vector3 at = respawnNode->get_position();
    // The node's depth is left out, or it would add to the distances measured below.
    const Vector3 centre(at.x, at.y, 0.0f);
    for (const Vector3& corner : {paintQuad.topLeft, paintQuad.topRight, paintQuad.bottomLeft, paintQuad.bottomRight})
        if (Vector3::Distance(corner, centre) >= removingEffectDistance)
            return false;
    return true;
}

ORVEX_SCRIPT_CLASS(QZ_LogicCheckPoint, GameRegistration::kModule, "", "QZ_LogicCheckPoint")
{
    using namespace GameRegistration;
    using T = QZ_LogicCheckPoint;
    c.Constructor(&T::ScriptConstructor);
    // Fields marked kLevelData are the settings, and most of them get a default in
    // ScriptConstructor. The exceptions are startingCheckPoint, forceRespawnWithTeleport,
    // activateAutoMove, autoMoveDirection and nextLandIsCrash.
    c.Field("maxFugunasScale", &T::maxFugunasScale, kLevelData);
    c.Field("removingPaintingsFugunasScaleMin", &T::removingPaintingsFugunasScaleMin, kLevelData);
    c.Field("removingPaintingsFugunasScaleMax", &T::removingPaintingsFugunasScaleMax, kLevelData);
    c.Field("minFugunasScale", &T::minFugunasScale, kLevelData);
    c.Field("fugunassGrowSpeedWhenFlash", &T::fugunassGrowSpeedWhenFlash, kLevelData);
    c.Field("fugunassGrowSpeedWhenRemoving", &T::fugunassGrowSpeedWhenRemoving, kLevelData);
    c.Field("removingEffectDistance", &T::removingEffectDistance, kLevelData);
    c.Field("startingRemovingEffectDistance", &T::startingRemovingEffectDistance, kLevelData);
    c.Field("removingEffectQuadGrowthSpeed", &T::removingEffectQuadGrowthSpeed, kLevelData);
    c.Field("removingEffectIncrWhenPaintingsNotFound", &T::removingEffectIncrWhenPaintingsNotFound, kLevelData);
    c.Field("insiderGrowSpeed", &T::insiderGrowSpeed, kLevelData);
    c.Field("startingCheckPoint", &T::startingCheckPoint, kLevelData);
    c.Field("idleInsiderSpeed", &T::idleInsiderSpeed, kLevelData);
    c.Field("activatedInsiderSpeed", &T::activatedInsiderSpeed, kLevelData);
    c.Field("changeColorSpeed", &T::changeColorSpeed, kLevelData);
    c.Field("colorPerc", &T::colorPerc, kLevelData);
    c.Field("maxNumberOfRemovingQuadsAddedPerFrame", &T::maxNumberOfRemovingQuadsAddedPerFrame, kLevelData);
    c.Field("forceRespawnWithTeleport", &T::forceRespawnWithTeleport, kLevelData);
    c.Field("startLookingRightAfterReset", &T::startLookingRightAfterReset, kLevelData);
    c.Field("physicsExtraMarginPerc", &T::physicsExtraMarginPerc, kLevelData);
    c.Field("fugunasZ", &T::fugunasZ, kLevelData);
    c.Field("activateAutoMove", &T::activateAutoMove, kLevelData);
    c.Field("autoMoveDirection", &T::autoMoveDirection, kLevelData);
    c.Field("nextLandIsCrash", &T::nextLandIsCrash, kLevelData);
    // From here the fields are marked kRuntime: the progress of a wipe, which
    // StartRemoveAllPainting and UpdateState set afresh, and the player type and camera mode saved
    // with the checkpoint.
    c.Field("currentRemovingEffectDistance", &T::currentRemovingEffectDistance, kRuntime);
    c.Field("currentNumberOfRemovingQuadsAddedPerFrame", &T::currentNumberOfRemovingQuadsAddedPerFrame, kRuntime);
    c.Field("removingQuadsAddedThisFrame", &T::removingQuadsAddedThisFrame, kRuntime);
    c.Field("bornTypeWhenSaved", &T::bornTypeWhenSaved, kRuntime);
    c.Field("cameraModeWhenSaved", &T::cameraModeWhenSaved, kRuntime);
    c.Method<&T::GetRespawnPosition>("GetRespawnPosition");
    c.Method<&T::RespawnBorn>("RespawnBorn");
    c.Method<&T::ForceToTargetColor>("ForceToTargetColor");
    c.Method<&T::SetDisactivatedColor>("SetDisactivatedColor");
    c.Method<&T::SetActivatedColor>("SetActivatedColor");
}
