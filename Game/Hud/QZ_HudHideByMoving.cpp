/*
 * Slides a HUD element between its placed position and an offset beyond its anchor corner, by
 * adding a displacement to the position in each late update. Initialize derives the offset from
 * the mesh size and click margins, then a speed from its length. Hide and Show choose target and
 * direction, and UpdateDisplacement steps towards the target until HasReachedEnd sees it reached
 * or passed. The hidden flag flips with the command and tells HasReachedEnd which way the move
 * runs, so flag and target must change together.
 */
#include "Game/Hud/QZ_HudHideByMoving.h"

#include <cmath>
#include <limits>

#include "Game/Base/GameRegistration.h"
#include "Game/Hud/QZ_HudManager.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

void QZ_HudHideByMoving::ScriptConstructor()
{
    elapsedTime = 0.25f;
    fixedScale = true;
}

void QZ_HudHideByMoving::Initialize()
{
    QZ_HudElementTextured::Initialize();
    if (!isInitialized)
        return;
    // Must precede the speed, which is computed from the length of this displacement.
    CalculateHideDisplacement();
    // With the element's own time: the manager's counts from the next computation on.
    CalculateDisplacementSpeed();
    elapsedTime = Game::HudManagerOf(hudManager)->DefaultHideElapsedTime;
}

// The click margins are added unscaled. A top right element with scale (2, 1), a 1 by 1 mesh and
// margins of 0.1 gets (2.2, 1.2, 0). After a later change of scale this has to run again, followed
// by CalculateDisplacementSpeed, or the move no longer takes elapsedTime.
void QZ_HudHideByMoving::CalculateHideDisplacement()
{
    const Vector3 scale = get_transform()->get_localScale();
    const float a = scale.x * meshDimensions.x + clickQuadOffsetLeft + clickQuadOffsetRight;
    const float b = scale.y * meshDimensions.y + clickQuadOffsetBottom + clickQuadOffsetTop;
    switch (alignment)
    {
    case HudAlignment::TopLeft:
        hideDisplacement = Vector3(-a, b, 0.0f);
        break;
    case HudAlignment::TopRight:
        hideDisplacement = Vector3(a, b, 0.0f);
        break;
    case HudAlignment::BottomLeft:
        hideDisplacement = Vector3(-a, -b, 0.0f);
        break;
    case HudAlignment::BottomRight:
        hideDisplacement = Vector3(a, -b, 0.0f);
        break;
    case HudAlignment::Center:
        hideDisplacement = Vector3(0.0f, 0.0f, 0.0f);
        break;
    }
}

// A displacement of (3, 4, 0) has length 5; in 0.25 seconds that makes 20 units per second.
void QZ_HudHideByMoving::CalculateDisplacementSpeed()
{
    // A move of no duration completes in its first step.
    displacementSpeed =
        elapsedTime > 0.0f ? hideDisplacement.get_magnitude() / elapsedTime : std::numeric_limits<float>::infinity();
}

void QZ_HudHideByMoving::Hide()
{
    // A repeated Hide must not restart the move. One that comes during a Show turns it round from
    // the current displacement.
    if (hidden)
        return;
    hidden = true;
    displacementDirection = Vector3::Normalize(hideDisplacement);
    targetDisplacement = hideDisplacement;
    isAnimationDone = false;
}

void QZ_HudHideByMoving::Show()
{
    if (!hidden)
        return;
    hidden = false;
    displacementDirection = Vector3::Normalize(-hideDisplacement);
    targetDisplacement = Vector3(0.0f, 0.0f, 0.0f);
    isAnimationDone = false;
}

void QZ_HudHideByMoving::ForceHide()
{
    currentDisplacement = targetDisplacement = hideDisplacement;
    // Back to the placed position first, so the displacement is not added to one already applied.
    // isAnimationDone is left to the next UpdateDisplacement, which finds current and target
    // equal.
    SetPosition();
    Ref<OrvexEngine::Transform> transform = get_transform();
    transform->set_position(transform->get_position() + currentDisplacement);
    hidden = true;
}

// Does not move the transform itself; the zero displacement counts from the next late update.
void QZ_HudHideByMoving::ForceShow()
{
    hidden = false;
    displacementDirection = Vector3::Normalize(-hideDisplacement);
    targetDisplacement = currentDisplacement = Vector3(0.0f, 0.0f, 0.0f);
    isAnimationDone = true;
}

void QZ_HudHideByMoving::Reset()
{
    QZ_HudElementTextured::Reset();
    if (isAddedToHudManager)
        ForceShow();
}

void QZ_HudHideByMoving::LateUpdate()
{
    // The base update has to come first: the displacement is added anew each frame and would pile
    // up if the element were not placed again before it.
    QZ_HudElementTextured::LateUpdate();
    if (!isAddedToHudManager)
        return;
    UpdateDisplacement();
    Ref<OrvexEngine::Transform> transform = get_transform();
    transform->set_position(transform->get_position() + currentDisplacement);
}

void QZ_HudHideByMoving::UpdateDisplacement()
{
    // A squared length, so this means closer than about 0.00001 units.
    if ((currentDisplacement - targetDisplacement).get_sqrMagnitude() < 9.9999994e-11f)
    {
        isAnimationDone = true;
        return;
    }
    if (HasReachedEnd())
        return;
    // Multiplying would not do here: the direction has z = 0, and 0 times infinity is not a
    // number.
    if (std::isinf(displacementSpeed))
        currentDisplacement = targetDisplacement;
    else
        currentDisplacement =
            currentDisplacement + displacementDirection * (OrvexEngine::Time::get_deltaTime() * displacementSpeed);
    // Steps seldom land on the target. At 20 units per second and 0.02 seconds a frame, a move of
    // length 5 advances 0.4 each time, passes the end at the 13th step with 5.2 and is set back to
    // 5.
    if (HasReachedEnd())
    {
        currentDisplacement = targetDisplacement;
        isAnimationDone = true;
    }
}

// One axis is enough, as a straight move brings both to the target together. The comparisons
// follow the signs in CalculateHideDisplacement and must change with them: hiding at the top left
// runs x down and y up, showing runs x up and y down.
bool QZ_HudHideByMoving::HasReachedEnd() const
{
    const float cx = currentDisplacement.x;
    const float cy = currentDisplacement.y;
    const float tx = targetDisplacement.x;
    const float ty = targetDisplacement.y;
    switch (alignment)
    {
    case HudAlignment::TopLeft:
        return hidden ? (cx <= tx || cy >= ty) : (cx >= tx || cy <= ty);
    case HudAlignment::TopRight:
        return hidden ? (cx >= tx || cy >= ty) : (cx <= tx || cy <= ty);
    case HudAlignment::BottomLeft:
        return hidden ? (cx <= tx || cy <= ty) : (cx >= tx || cy >= ty);
    case HudAlignment::BottomRight:
        return hidden ? (cx >= tx || cy <= ty) : (cx <= tx || cy >= ty);
    // The hide displacement is zero here, so there is no way to go.
    case HudAlignment::Center:
        return true;
    }
    return true;
}

ORVEX_SCRIPT_CLASS(QZ_HudHideByMoving, GameRegistration::kModule, "", "QZ_HudHideByMoving")
{
    using namespace GameRegistration;
    using T = QZ_HudHideByMoving;
    c.Constructor(&T::ScriptConstructor);
    c.Field("displacementDirection", &T::displacementDirection, kRuntime);
    c.Field("currentDisplacement", &T::currentDisplacement, kRuntime);
    c.Field("targetDisplacement", &T::targetDisplacement, kRuntime);
    c.Field("hideDisplacement", &T::hideDisplacement, kRuntime);
    c.Field("elapsedTime", &T::elapsedTime, kLevelData);
    c.Field("displacementSpeed", &T::displacementSpeed, kRuntime);
    c.Field("hideByRotation", &T::hideByRotation, kLevelData);
    c.Field("isAnimationDone", &T::isAnimationDone, kRuntime);
    c.Method<&T::ForceShow>("ForceShow", kVirtual);
    c.Method<&T::CalculateHideDisplacement>("CalculateHideDisplacement", kVirtual);
    c.Method<&T::UpdateDisplacement>("UpdateDisplacement", kVirtual);
    c.Method<&T::IsAnimationDone>("IsAnimationDone");
    c.Method<&T::CalculateDisplacementSpeed>("CalculateDisplacementSpeed");
    c.Method<&T::HasReachedEnd>("HasReachedEnd");
}

ORVEX_SCRIPT_CLASS(QZ_HudElementTexturedWOScale, GameRegistration::kModule, "", "QZ_HudElementTexturedWOScale") {}
