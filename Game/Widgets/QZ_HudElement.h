#pragma once

// The base of every on-screen element: placed each frame in front of the HUD
// camera by alignment and authored fractions of the HUD size, a click quad in
// HUD units (origin at the HUD's lower-left corner, y up), a touch state the
// HUD manager drives once per read, an optional finger binding, and the hooks
// its subclasses override, declared in the order of their slots. An element
// that is not on the HUD does nothing per frame. Main thread.

#include <cstdint>
#include <string>

#include "Game/Base/GameState.h"
#include "Game/Base/KeptFirstComponent.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_HudControl.h"
#include "Game/Base/QZ_HudItem.h"
#include "Game/Base/QZ_Quad.h"
#include "Game/Base/QZ_ScreenArea.h"
#include "Game/Physics/QZ_InputManager.h"
#include "ScriptAPI/ColorTypes.h"
#include "ScriptAPI/MathTypes.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/RotationTypes.h"

class QZ_HudElement : public QZ_HudItem
{
    ORVEX_SCRIPT_OBJECT(QZ_HudElement, QZ_HudItem)
public:
    QZ_Quad quad; // HUD coordinates
    ScriptRuntime::Ref<QZ_HudControl> hudManager;
    ScriptRuntime::Ref<QZ_InputManager> inputManager;
    ScriptRuntime::Ref<QZ_GameWorld> gwm;
    // ((x - left) / width, (y - bottom) / height) of the last click test, inside or not.
    OrvexEngine::Vector2 relativeClickPosition;
    bool locksFingerWhenTouched;
    bool isTouchable;
    ScriptRuntime::Ref<QZ_ScreenArea> screenToAttach;
    OrvexEngine::Vector3 relativeElementPosition; // HUD units, signs applied
    OrvexEngine::Vector3 relativeScale;           // fractions of the HUD size
    bool isActivated;
    bool isPressUp;
    bool isPressDown;
    bool wasActivated;
    bool locked;
    int32_t lockedTouchId;
    int32_t lastTouchId; // -1 after a refused click and after Reset
    bool my_enabled;
    bool hidden;
    float positionOffsetX;
    float positionOffsetY;
    float clickQuadOffsetLeft;
    float clickQuadOffsetRight;
    float clickQuadOffsetTop;
    float clickQuadOffsetBottom;
    bool isCopy;
    float zOrder;
    HudAlignment alignment;
    bool isAddedToHudManager;
    bool isInitialized;
    int32_t priority; // higher is tested first
    OrvexEngine::Color debugLinesColor;
    bool canControl;
    bool canProcessMultipleTouches;
    bool untouchableTemp;
    OrvexEngine::Vector3 initialScale;
    OrvexEngine::Vector3 initialPosition;
    float zRotation; // degrees about the view axis
    ScriptRuntime::Ref<QZ_HudElement> mUpHudElement;
    ScriptRuntime::Ref<QZ_HudElement> mDownHudElement;
    ScriptRuntime::Ref<QZ_HudElement> mDownAuxHudElement;
    ScriptRuntime::Ref<QZ_HudElement> mLeftHudElement;
    ScriptRuntime::Ref<QZ_HudElement> mRightHudElement;
    ScriptRuntime::Ref<QZ_HudElement> mRightAuxHudElement;
    bool AllowPressEnter;
    ScriptRuntime::Ref<QZ_HudElement> mLeftIntroElement;
    ScriptRuntime::Ref<QZ_HudElement> mRightIntroElement;
    ScriptRuntime::ArrayRef<int32_t> allowedFingerIds; // stored only
    bool setMouseClickedState;                         // stored only
    bool forceBasicGameSize;
    ScriptRuntime::Ref<QZ_HudElement> syncedHudElement;
    ScriptRuntime::Ref<QZ_HudElement> hudElementSyncedFrom;
    // A part the element needs is missing from the scene: reported once, and
    // the element stays uninitialised, so it never goes on the HUD.
    bool reportedMissingPart;

    ~QZ_HudElement() override;
    void ScriptConstructor();

    // ---- Hooks, in slot order --------------------------------------------------------------
    virtual void SetHudMode(HudMode mode);
    virtual void Initialize();
    virtual void OnAddedToHudManager();
    virtual void OnRemovedFromHudManager();
    virtual void OnTryToMoveFocus();
    virtual void OnFocus();
    virtual void OnUnfocus();
    void SetCanControl(bool can) override;
    // Only while on the HUD.
    virtual void Reset();
    virtual void SetClickQuad();
    virtual void SetScale();
    virtual void SetRotation();
    virtual void SetPosition();
    virtual void RecalculateTransforms();
    // True where a placement step moves on at each call (a spin): such an
    // element is laid twice by RecalculateTransforms, as it always was.
    virtual bool PlacementMovesPerCall() const { return false; }
    // The engine's per-frame message.
    virtual void Update();
    virtual void ForceSelectedClickMesh(bool aForce);
    virtual void DoLeftIntroAction();
    virtual void DoRightIntroAction();
    virtual void OnActivateNavigation();
    virtual void OnDeactivateNavigation();
    // The engine's late per-frame message: placement, only while on the HUD.
    virtual void LateUpdate();
    // x, y: the touch in HUD coordinates.
    virtual void DoOnClickEvents(float x, float y);
    // The touch test (HUD coordinates); true when the touch hit the element.
    bool DoClick(float x, float y, int32_t clickId) override;
    virtual void Sync(ScriptRuntime::Ref<QZ_HudElement> hudElementToSyncFrom);
    virtual void OnInitializeLevel();
    virtual void Enable();
    virtual void Disable();
    virtual void Show();
    virtual void Hide();
    virtual void ForceHide();
    // After the touches of a read, once per frame on the HUD.
    virtual void ApplyHudElementEffects();

    // ---- Placement ---------------------------------------------------------------------------
    // The authored transform read as fractions of the HUD (only x and y of p count).
    void CalculateTransforms(OrvexEngine::Vector3 scale, OrvexEngine::Vector3 p);
    void RecalculateInitialTransform();
    // SetScale, SetRotation, SetPosition, then SetClickQuad.
    void RecalculateHudQuad();
    // The attached screen's centre offset from the camera added, when attached.
    OrvexEngine::Vector3 AddAttachToScreenOffset(OrvexEngine::Vector3 currentPosition);
    // The HUD width and height authored fractions refer to.
    OrvexEngine::Vector2 AuthoredHudSize() const;
    // The alignment table over a size (sx, sy) and a half HUD (hx, hy), z on
    // the HUD plane, the relative position added; no screen attachment.
    OrvexEngine::Vector3 AlignedPosition(float sx, float sy, float hx, float hy) const;
    // The click quad of an element of size (sx, sy) at its current position.
    QZ_Quad ClickQuadForSize(float sx, float sy);

    // ---- Touches -------------------------------------------------------------------------
    // Side-effect free: false while disabled or bound to any finger.
    bool CheckIfItWouldClick(float x, float y, int32_t clickId);
    // The enter-key click: no quad test.
    bool DoClick(int32_t clickId);
    bool DoKeyClick(int32_t clickId) override { return DoClick(clickId); }
    bool LocksFingerWhenTouched() const override { return locksFingerWhenTouched; }
    void PrepareForNextRead();
    void UpdateActivations();
    bool isElementActivated() const { return my_enabled && isActivated; }
    bool isElementPressDown() const override { return my_enabled && isPressDown; }
    bool isElementPressUp() const { return my_enabled && isPressUp; }
    // Released this read with its finger gone from the screen: a tap.
    bool isElementPressUpAndFingerReleased();
    void Lock(int32_t id) override;
    // Scripts call it Release; in C++ that name would hide the reference
    // count's own Release, and every dropped reference would unbind the finger.
    void ReleaseFinger() override { locked = false; }

    bool IsEnabled() const { return my_enabled; }
    bool IsHidden() const { return hidden; }
    bool IsInitialized() const override { return isInitialized; }
    bool IsCopy() const override { return isCopy; }
    bool IsAddedToHudManager() const override { return isAddedToHudManager; }
    bool HasFocusNeighbour() const override
    {
        return mUpHudElement || mDownHudElement || mLeftHudElement || mRightHudElement;
    }
    bool CanControl() const { return canControl; }
    bool IsUntouchableTemporarily() const { return untouchableTemp; }
    void SetUntouchableTemporarily(bool untouchable) { untouchableTemp = untouchable; }
    OrvexEngine::Vector3 GetInitialPosition() const { return initialPosition; }
    OrvexEngine::Vector3 GetInitialScale() const { return initialScale; }
    OrvexEngine::Color GetDebugLinesColor() const { return debugLinesColor; }

    // ---- Mirror copies ---------------------------------------------------------------------
    void DoSync();
    void CloneAndSync();
    void SetSyncedHudElement(ScriptRuntime::Ref<QZ_HudElement> element) { syncedHudElement = element; }
    ScriptRuntime::Ref<QZ_HudElement> GetHudElementToSync() const { return syncedHudElement; }
    void SetSyncedHudElementSyncedFrom(ScriptRuntime::Ref<QZ_HudElement> element) { hudElementSyncedFrom = element; }
    ScriptRuntime::Ref<QZ_HudElement> GetHudElementSyncedFrom() const { return hudElementSyncedFrom; }
    ScriptRuntime::Ref<QZ_HudItem> GetHudItemSyncedFrom() const override { return hudElementSyncedFrom; }

protected:
    // get_transform(), kept for the component's life.
    const ScriptRuntime::Ref<OrvexEngine::Transform>& OwnTransform() const
    {
        return ownTransform.OfOwn(*this, [](const QZ_HudElement& e) { return e.get_transform(); });
    }
    // get_renderer() as a renderer, kept while it lives (none found is asked again).
    const ScriptRuntime::Ref<OrvexEngine::Renderer>& OwnRenderer() const
    {
        return ownRenderer.OfOwn(*this, [](const QZ_HudElement& e)
                                 { return ScriptRuntime::As<OrvexEngine::Renderer>(e.get_renderer()); });
    }
    // The HUD camera's transform (the game camera's).
    const ScriptRuntime::Ref<OrvexEngine::Transform>& HudCameraTransform() const;
    // Logs once that the element lacks the part; returns false.
    bool ReportMissingPart(const std::string& what);
    // The element's renderer on or off (nothing when it has none).
    void SetRendererEnabled(bool on);
    // Puts the object on the named layer (nothing for a layer the project lacks).
    static void PutOnLayer(const ScriptRuntime::Ref<OrvexEngine::GameObject>& go, const char* layerName);
    // transform.rotation = rotation, then what Transform.Rotate(0, 180,
    // degrees) does: the local rotation times that turn. The turn is a pure
    // function of the angle, so the one made for the last angle (by its bits)
    // is kept: the HUD turns every element every frame, mostly by one angle.
    // The local rotation the world set leaves is a function of the rotation
    // and the parent's, so the turned one made from the same bits of both is
    // set at once: the world set's change message would reach the same
    // receivers just before the local set's, with nothing read between.
    //
    // Inside LateUpdate, once the position set (PlaceAt) has sent its change
    // message through the element's hierarchy, a rotation set that would
    // store the bits already there is left out: its message would only mark
    // again what that one marked (renderers are the only receivers a HUD
    // object has, and nothing clears their marks in between). The transform
    // is the element's own. So is one after a PlaceAt that found the element
    // already there: the transform then holds the values its receivers last
    // heard of, and the set would store the bits it holds.
    void FaceView(OrvexEngine::Transform& transform, OrvexEngine::Quaternion rotation, float degrees);
    // transform.position = position, noted for the rotation step of LateUpdate.
    // Inside LateUpdate, a transform this element has placed before that
    // holds the bits the set would store (the position on a root, the point
    // in the parent's space under one) is left as it is: the set would only
    // send a change message, whose receivers (renderers: their matrix and
    // bounds) would remake what they hold from the same values.
    void PlaceAt(OrvexEngine::Transform& transform, OrvexEngine::Vector3 position);
    // transform.rotation = rotation. Inside LateUpdate, once PlaceAt has laid
    // the element, a set that would store the local rotation the transform
    // holds is left out, as FaceView's is: the local rotation the set leaves
    // is a function of the rotation and the parent's, kept with what the
    // last set from the same bits of both left.
    void TurnTo(OrvexEngine::Transform& transform, OrvexEngine::Quaternion rotation);
    // True between PlaceAt and the end of LateUpdate's rotation step: the
    // element's own hierarchy has been told of a change this LateUpdate.
    bool IsPlacedThisLateUpdate() const { return placedInLateUpdate; }
    // The same, or PlaceAt found the element already in place: either way its
    // hierarchy's receivers hold what they made from the values it has now.
    bool IsLaidThisLateUpdate() const { return placedInLateUpdate || unmovedInLateUpdate; }

private:
    OrvexEngine::Quaternion keptViewTurn{};
    uint32_t keptViewTurnDegrees = 0; // the bits of the angle keptViewTurn was made for
    bool hasKeptViewTurn = false;
    // The local rotation FaceView last set and the rotation, the parent's
    // rotation and the turn it came from; dropped when the turn changes.
    OrvexEngine::Quaternion keptFacingFrom{};
    OrvexEngine::Quaternion keptFacingAbove{};
    OrvexEngine::Quaternion keptFacing{};
    OrvexEngine::Quaternion keptFacingStored{}; // what the local set left, read back
    bool keptFacingOnRoot = false;
    bool hasKeptFacing = false;
    // The same for TurnTo: the rotation and the parent's it last set from
    // inside LateUpdate, and the local rotation that set left.
    OrvexEngine::Quaternion keptTurnFrom{};
    OrvexEngine::Quaternion keptTurnAbove{};
    OrvexEngine::Quaternion keptTurnStored{};
    bool keptTurnOnRoot = false;
    bool hasKeptTurn = false;
    bool inLateUpdate = false;
    bool placedInLateUpdate = false;
    bool unmovedInLateUpdate = false; // PlaceAt found it there this LateUpdate
    bool hasPlaced = false;           // PlaceAt has set the position once
    // The parent PlaceAt found for lateParentOf in this LateUpdate.
    ScriptRuntime::Ref<OrvexEngine::Transform> lateParent;
    const OrvexEngine::Transform* lateParentOf = nullptr;
    mutable KeptFirstComponent<OrvexEngine::Transform> ownTransform;
    mutable KeptFirstComponent<OrvexEngine::Renderer> ownRenderer;
};
