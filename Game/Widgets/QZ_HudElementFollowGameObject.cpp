/*
 * Keeps a HUD element over a game object, or lets a finger drag the element and carry the object
 * along. World positions and touch points are both turned into relativeElementPosition, the offset
 * from the aligned HUD edge that placement adds back, and the click quad is then refreshed.
 * ApplyHudElementEffects runs after the touches of a read, so a drag has already stored its new
 * offset by then. FollowGameObject is virtual, and the dragable form skips it while held, leaving
 * the finger in charge.
 */
#include "Game/Widgets/QZ_HudElementFollowGameObject.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_HudElementFollowGameObject::~QZ_HudElementFollowGameObject() = default;

// Takes the object's offset from the HUD camera, shifts it to the HUD's lower-left origin, then
// measures from the aligned edge. The object must be alive, which FollowGameObject checks first.
Vector3 QZ_HudElementFollowGameObject::GetHudPositionFromGameObject()
{
    const Vector3 object = gameobjectToControl->get_transform()->get_position();
    const Vector3 camera = HudCameraTransform()->get_position();
    const Vector2 half = hudManager->GetHalfHudSize();
    const Vector2 size = hudManager->GetHudSize();
    const float bx = object.x - camera.x + half.x;
    const float by = object.y - camera.y + half.y;
    const Vector3 scale = get_transform()->get_localScale();
    const float sx = scale.x;
    const float sy = scale.y;
    const float ox = positionOffsetX;
    const float oy = positionOffsetY;
    const float L = clickQuadOffsetLeft;
    const float R = clickQuadOffsetRight;
    const float T = clickQuadOffsetTop;
    const float B = clickQuadOffsetBottom;
    switch (alignment)
    {
    case HudAlignment::TopLeft:
        return Vector3(bx - ox - L - sx / 2.0f, by + oy + T - size.y + sy / 2.0f, 0.0f);
    case HudAlignment::TopRight:
        // Right and top offsets are negative inside the HUD. With bx 900, width 1024, sx 100 and
        // no offsets, x is 900 - 1024 + 50 = -74: the right edge sits 74 units in.
        return Vector3(bx + ox + R - size.x + sx / 2.0f, by + oy + T - size.y + sy / 2.0f, 0.0f);
    case HudAlignment::BottomLeft:
        return Vector3(bx - ox - L - sx / 2.0f, by - oy - B - sy / 2.0f, 0.0f);
    case HudAlignment::BottomRight:
        return Vector3(bx + ox + R - size.x + sx / 2.0f, by - oy - B - sy / 2.0f, 0.0f);
    case HudAlignment::Center:
        break;
    }
    // Centre alignment ignores size and offsets, leaving the plain distance from the camera.
    return Vector3(bx - half.x, by - half.y, 0.0f);
}

void QZ_HudElementFollowGameObject::FollowGameObject()
{
    if (!Game::Alive(gameobjectToControl))
        return;
    relativeElementPosition = GetHudPositionFromGameObject();
    // From the current position; the new one shows at the next placement.
    SetClickQuad();
}

void QZ_HudElementFollowGameObject::Reset()
{
    QZ_HudElement::Reset();
    FollowGameObject();
}

void QZ_HudElementFollowGameObject::ApplyHudElementEffects()
{
    FollowGameObject();
}

void QZ_HudElementDragable::Initialize()
{
    QZ_HudElement::Initialize();
}

// Finds the offset that keeps the grabbed point of the element under p. With BottomLeft, p.x 300,
// sx 100, ix 0.25 and no offsets, x is 300 - 25 = 275, the left edge. A grab at 0.5, 0.5 gives the
// same formulas as following an object at p.
Vector3 QZ_HudElementDragable::GetPositionFromRelativePosition(Vector2 p)
{
    const Vector2 half = hudManager->GetHalfHudSize();
    const Vector2 size = hudManager->GetHudSize();
    const Vector3 scale = get_transform()->get_localScale();
    const float sx = scale.x;
    const float sy = scale.y;
    const float ix = initialClickRelativePosition.x;
    const float iy = initialClickRelativePosition.y;
    const float ox = positionOffsetX;
    const float oy = positionOffsetY;
    const float L = clickQuadOffsetLeft;
    const float R = clickQuadOffsetRight;
    const float T = clickQuadOffsetTop;
    const float B = clickQuadOffsetBottom;
    switch (alignment)
    {
    case HudAlignment::TopLeft:
        return Vector3(p.x - ox - L - sx * ix, oy + p.y + T + sy * (1.0f - iy) - size.y, 0.0f);
    case HudAlignment::TopRight:
        return Vector3(ox + p.x + R + sx * (1.0f - ix) - size.x, oy + p.y + T + sy * (1.0f - iy) - size.y, 0.0f);
    case HudAlignment::BottomLeft:
        return Vector3(p.x - ox - L - sx * ix, p.y - oy - B - sy * iy, 0.0f);
    case HudAlignment::BottomRight:
        return Vector3(ox + p.x + R + sx * (1.0f - ix) - size.x, p.y - oy - B - sy * iy, 0.0f);
    case HudAlignment::Center:
        break;
    }
    return Vector3(p.x - half.x + sx * (0.5f - ix), p.y - half.y + sy * (0.5f - iy), 0.0f);
}

void QZ_HudElementDragable::DoOnClickEvents(float x, float y)
{
    // The grab point is taken only on the first read of a press; taking it again later would lose
    // the point first grabbed.
    if (isActivated && !wasActivated)
        initialClickRelativePosition = relativeClickPosition;
    relativeElementPosition = GetPositionFromRelativePosition(Vector2(x, y));
    SetClickQuad();
    // Held while the finger moves outside the element.
    isActivated = true;
}

void QZ_HudElementDragable::FollowGameObject()
{
    if (!IsHeld())
        QZ_HudElementFollowGameObject::FollowGameObject();
}

// Moves the object in x and y only, so its depth is kept. Callers check that it is alive.
void QZ_HudElementDragable::PutObjectUnderElement()
{
    Ref<OrvexEngine::Transform> object = gameobjectToControl->get_transform();
    const Vector3 element = get_transform()->get_position();
    object->set_position(Vector3(element.x, element.y, object->get_position().z));
}

void QZ_HudElementDragable::ApplyHudElementEffects()
{
    const bool held = IsHeld();
    const bool carries = Game::Alive(gameobjectToControl);
    // Uses the element's position from before the SetPosition below, so the object takes a new
    // drag position on the next call.
    if (held && carries)
        PutObjectUnderElement();
    FollowGameObject();
    if (held)
    {
        if (carries)
            SetPosition();
        // Reported once per press, also for a press in the read right after a release.
        if (!grabbed)
        {
            // Set before the hook, so an override that skips the base version still gets one
            // report per press.
            grabbed = true;
            OnGrabGameObject();
        }
    }
    else if (grabbed)
    {
        grabbed = false;
        OnReleaseGameObject();
    }
    // Stays true for the read in which the finger lifts, through isPressUp.
    wasActivatedLastFrame = my_enabled && (isActivated || isPressUp);
}

void QZ_HudElementDragable::OnGrabGameObject()
{
    grabbed = true;
}

void QZ_HudElementDragable::OnReleaseGameObject()
{
    if (!Game::Alive(gameobjectToControl))
        return;
    // The element is placed first because the object copies its transform's position.
    SetPosition();
    PutObjectUnderElement();
}

void QZ_HudElementDragable::Reset()
{
    // Calls the root Reset directly, since the parent's would run FollowGameObject a second time.
    // A grab in progress is dropped without OnReleaseGameObject.
    QZ_HudElement::Reset();
    FollowGameObject();
    wasActivatedLastFrame = false;
    grabbed = false;
}

ORVEX_SCRIPT_CLASS(QZ_HudElementFollowGameObject, GameRegistration::kModule, "", "QZ_HudElementFollowGameObject")
{
    using namespace GameRegistration;
    using T = QZ_HudElementFollowGameObject;
    c.Field("gameobjectToControl", &T::gameobjectToControl, kLevelData);
    c.Method<&T::FollowGameObject>("FollowGameObject", kVirtual);
    c.Method<&T::GetHudPositionFromGameObject>("GetHudPositionFromGameObject");
}

ORVEX_SCRIPT_CLASS(QZ_HudElementDragable, GameRegistration::kModule, "", "QZ_HudElementDragable")
{
    using namespace GameRegistration;
    using T = QZ_HudElementDragable;
    // Drag state is registered as runtime, unlike gameobjectToControl, which is level data.
    c.Field("wasActivatedLastFrame", &T::wasActivatedLastFrame, kRuntime);
    c.Field("initialClickRelativePosition", &T::initialClickRelativePosition, kRuntime);
    c.Field("grabbed", &T::grabbed, kRuntime);
    c.Method<&T::OnGrabGameObject>("OnGrabGameObject", kVirtual);
    c.Method<&T::OnReleaseGameObject>("OnReleaseGameObject", kVirtual);
    c.Method<&T::GetPositionFromRelativePosition>("GetPositionFromRelativePosition");
}

ORVEX_SCRIPT_CLASS(QZ_HudElementMoveCharacter, GameRegistration::kModule, "", "QZ_HudElementMoveCharacter") {}
