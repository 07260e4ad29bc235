/*
 * Turns the finger's relative position on the slider into a MoveDirection and hands it to the born
 * object's Move. Initialize picks the meshes and offsets for the device, then
 * ApplyHudElementEffects decides the direction from the press state and keeps the start point and
 * last direction for the next call. SetNewDirectionInit is the one place where that start point is
 * written. The free function HudControls::SetFoil does the mesh swap for any textured control,
 * with the flag and meshes passed in by the caller.
 */
#include "Game/Hud/QZ_HudSlider.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Renderer.h"

using ScriptRuntime::Ref;

namespace HudControls
{
// isFoil is the caller's own flag, changed through the reference.
void SetFoil(QZ_HudElementTextured& control, bool& isFoil, bool foil, const Ref<OrvexEngine::Mesh>& foilMesh,
             const Ref<OrvexEngine::Mesh>& normalMesh)
{
    // A look the content leaves out keeps the one shown: a control switched
    // to no mesh would vanish and take no more touches.
    const Ref<OrvexEngine::Mesh>& look = foil ? foilMesh : normalMesh;
    if (foil != isFoil && look)
    {
        if (Ref<OrvexEngine::MeshFilter> filter = control.GetComponent<OrvexEngine::MeshFilter>())
            filter->set_sharedMesh(look);
        // The new mesh is measured before the quad is rebuilt, so the touch area goes with the
        // mesh now shown.
        control.meshDimensions = control.CalculateMeshDimensions();
        control.RecalculateHudQuad();
    }
    // Recorded even when no mesh was swapped. With no foil mesh, a press only sets the flag, and
    // the release then sets the normal mesh again.
    isFoil = foil;
}
} // namespace HudControls

QZ_HudSlider::~QZ_HudSlider() = default;

void QZ_HudSlider::ScriptConstructor()
{
    // A fraction of the slider's width, compared with differences of relativeClickPosition.x.
    changeDirectionEdge = 0.3f;
    iPadPositionYDisplacement = 20.0f;
    direction = MoveDirection::Stop;
    fixedScale = true;
}

void QZ_HudSlider::Initialize()
{
    lastMovingDirection = MoveDirection::Left;
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    hudManager = Game::FindObject<QZ_HudManager>();
    if (!Game::Alive(gameWorldManager) || !Game::Alive(hudManager))
    {
        // Leaves before the device setup and the base Initialize.
        ReportMissingPart("world and HUD managers in the scene");
        return;
    }
    const Ref<QZ_HudManager> hud = Game::HudManagerOf(hudManager);
    if (hud->GetDevice() == QZ_Device::IPad)
    {
        foilMesh = foilMeshIpad;
        normalMesh = normalMeshIpad;
        // The offsets are changed in place, so this block must run only once per instance. X
        // values are scaled, while the vertical ones are shifted by a fixed amount.
        positionOffsetX *= hud->iPadHudFactor;
        clickQuadOffsetLeft *= hud->iPadHudFactor;
        clickQuadOffsetRight *= hud->iPadHudFactor;
        positionOffsetY += iPadPositionYDisplacement;
        clickQuadOffsetBottom += iPadPositionYDisplacement;
    }
    else
    {
        foilMesh = foilMeshIphone;
        normalMesh = normalMeshIphone;
    }
    if (Ref<OrvexEngine::MeshFilter> filter = GetComponent<OrvexEngine::MeshFilter>())
        filter->set_sharedMesh(normalMesh);
    QZ_HudHideByAlpha::Initialize();
    // Swapping needs a control that the base Initialize has finished setting up.
    if (isInitialized)
        SetFoil(false);
}

void QZ_HudSlider::SetFoil(bool foil)
{
    HudControls::SetFoil(*this, isFoil, foil, foilMesh, normalMesh);
}

// Starts a new stretch of movement at the finger's present position, so the next reversal is
// measured from here.
void QZ_HudSlider::SetNewDirectionInit(MoveDirection newDirection)
{
    direction = lastMovingDirection = newDirection;
    displacement = 0.0f;
    displacementInitClickPositionX = relativeClickPosition.x;
}

// Needs the gameWorldManager found by Initialize. A press picks the side afresh; a held finger
// continues from lastMovingDirection, which Stop doesn't clear, so a slider disabled and enabled
// again under the same finger resumes its old direction and start.
void QZ_HudSlider::ApplyHudElementEffects()
{
    const float x = relativeClickPosition.x;
    if (!my_enabled)
        direction = MoveDirection::Stop;
    else if (isPressDown)
        SetNewDirectionInit(x < 0.5f ? MoveDirection::Left : MoveDirection::Right);
    else if (isActivated)
    {
        // The start moves only at a press and at a reversal.
        displacement = displacementInitClickPositionX - x;
        // Displacement is positive when the finger has gone left of the start. With an edge of
        // 0.3, a press at 0.7 means Right; at 0.45 the displacement is 0.25 and Right stays, at
        // 0.35 it is 0.35 and the direction turns Left with 0.35 as the new start. Going Right
        // again then takes a position beyond 0.65.
        if (lastMovingDirection == MoveDirection::Right)
        {
            if (displacement > changeDirectionEdge)
                SetNewDirectionInit(MoveDirection::Left);
            else
                direction = MoveDirection::Right;
        }
        else
        {
            if (displacement < -changeDirectionEdge)
                SetNewDirectionInit(MoveDirection::Right);
            else
                direction = MoveDirection::Left;
        }
    }
    else
        direction = MoveDirection::Stop;
    SetFoil(my_enabled && isActivated);
    if (Ref<QZ_LogicBorn> born = gameWorldManager->GetBorn(); Game::Alive(born))
        born->Move(direction);
}

ORVEX_SCRIPT_CLASS(QZ_HudSlider, GameRegistration::kModule, "", "QZ_HudSlider")
{
    using namespace GameRegistration;
    using T = QZ_HudSlider;
    c.Constructor(&T::ScriptConstructor);
    c.Field("displacement", &T::displacement, kRuntime);
    c.Field("direction", &T::direction, kRuntime);
    c.Field("displacementInitClickPositionX", &T::displacementInitClickPositionX, kRuntime);
    c.Field("lastMovingDirection", &T::lastMovingDirection, kRuntime);
    c.Field("changeDirectionEdge", &T::changeDirectionEdge, kLevelData);
    c.Field("foilMeshIphone", &T::foilMeshIphone, kLevelData);
    c.Field("normalMeshIphone", &T::normalMeshIphone, kLevelData);
    c.Field("foilMeshIpad", &T::foilMeshIpad, kLevelData);
    c.Field("normalMeshIpad", &T::normalMeshIpad, kLevelData);
    c.Field("foilMesh", &T::foilMesh, kRuntime);
    c.Field("normalMesh", &T::normalMesh, kRuntime);
    c.Field("oneFingerLeftModePosition", &T::oneFingerLeftModePosition, kLevelData);
    c.Field("oneFingerRightModePosition", &T::oneFingerRightModePosition, kLevelData);
    c.Field("twoFingerModePosition", &T::twoFingerModePosition, kLevelData);
    c.Field("isFoil", &T::isFoil, kRuntime);
    c.Field("iPadPositionYDisplacement", &T::iPadPositionYDisplacement, kLevelData);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Method<&T::SetFoil>("SetFoil");
    c.Method<&T::SetNewDirectionInit>("SetNewDirectionInit");
}
