#pragma once

// HUD elements tied to an object of the game world: a follower kept over the
// object every frame, and a draggable element that follows the finger while
// held (carrying the object along, its z unchanged) and reports grab and
// release. Both compute the relative position that the element's own
// placement turns into the wanted spot.

#include "Game/Widgets/QZ_HudElement.h"

class QZ_HudElementFollowGameObject : public QZ_HudElement
{
    ORVEX_SCRIPT_OBJECT(QZ_HudElementFollowGameObject, QZ_HudElement)
public:
    ScriptRuntime::Ref<OrvexEngine::GameObject> gameobjectToControl;

    ~QZ_HudElementFollowGameObject() override;
    void Reset() override;
    void SetScale() override {}
    void ApplyHudElementEffects() override;

    virtual void FollowGameObject();

    // The relative position that puts the element's centre on the object
    // (moved by the click-quad offsets of the anchor's sides).
    OrvexEngine::Vector3 GetHudPositionFromGameObject();
};

class QZ_HudElementDragable : public QZ_HudElementFollowGameObject
{
    ORVEX_SCRIPT_OBJECT(QZ_HudElementDragable, QZ_HudElementFollowGameObject)
public:
    bool wasActivatedLastFrame;
    OrvexEngine::Vector2 initialClickRelativePosition; // where the finger grabbed it
    bool grabbed;

    void Initialize() override;
    void Reset() override;
    void DoOnClickEvents(float x, float y) override;
    void ApplyHudElementEffects() override;
    void FollowGameObject() override;

    virtual void OnGrabGameObject();
    virtual void OnReleaseGameObject();

    // The relative position that keeps the grabbed point under the finger at p (HUD coordinates).
    OrvexEngine::Vector3 GetPositionFromRelativePosition(OrvexEngine::Vector2 newRelativePosition);

private:
    bool IsHeld() const { return my_enabled && isActivated; }
    void PutObjectUnderElement();
};

// A plain element with no behaviour of its own.
class QZ_HudElementMoveCharacter : public QZ_HudElement
{
    ORVEX_SCRIPT_OBJECT(QZ_HudElementMoveCharacter, QZ_HudElement)
public:
    void Initialize() override { QZ_HudElement::Initialize(); }
    void ApplyHudElementEffects() override {}
};
