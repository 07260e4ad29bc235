/*
 * Places HUD elements relative to the HUD camera and tracks whether they are pressed. Initialize
 * keeps the authored scale and position, and CalculateTransforms turns these fractions of the HUD
 * size into sizes and offsets, from which the transform and click quad are laid. LateUpdate
 * repeats position and rotation, skipping writes whose bits would not change. Touch state moves in
 * reads: PrepareForNextRead saves the old state, DoClick marks a hit, and UpdateActivations
 * derives the press and release edges. An element can also have a mirror copy, which receives its
 * activation through Sync.
 */
#include "Game/Widgets/QZ_HudElement.h"

#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <unordered_map>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Physics/QZ_InputManager.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/EngineValueTypes.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace
{
// A layer or child name as a managed string, made once: every element's
// initialisation asks for the same few names.
const Ref<ScriptRuntime::String>& NameText(const char* name)
{
    using Texts = std::unordered_map<std::string, Ref<ScriptRuntime::String>>;
    // Entries of an unordered_map keep their address when the table grows, so both the returned
    // references and the pointers kept in seen stay valid.
    static Texts texts;
    // The callers pass the game's text constants: a pointer seen before whose
    // characters still match finds its entry without a key made and hashed.
    struct Seen
    {
        const char* name;
        const Texts::value_type* entry;
    };
    // Eight slots are filled first come, first served and never replaced. Names that come later
    // still work, they just go through the map each time.
    static std::array<Seen, 8> seen{};
    static size_t seenCount = 0;
    for (size_t i = 0; i < seenCount; i++)
        if (seen[i].name == name && seen[i].entry->first == name)
            return seen[i].entry->second;
    // Adds an empty entry only for a new name, so the managed string is built once per distinct
    // text even if it arrives through different pointers.
    auto [it, made] = texts.try_emplace(name);
    if (made)
        it->second = Game::Text(name);
    if (seenCount < seen.size())
        seen[seenCount++] = Seen{name, &*it};
    return it->second;
}

// Compares bits, not values: 0 and -0 count as different, and a NaN equals an identical NaN. A
// false mismatch merely costs a write, while a match guarantees that writing would change nothing.
bool SameBits(const OrvexEngine::Quaternion& a, const OrvexEngine::Quaternion& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameBits(const OrvexEngine::Vector3& a, const OrvexEngine::Vector3& b)
{
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}
} // namespace

QZ_HudElement::~QZ_HudElement() = default;

void QZ_HudElement::ScriptConstructor()
{
    locksFingerWhenTouched = true;
    isTouchable = true;
    debugLinesColor = OrvexEngine::Color(0.0f, 1.0f, 0.0f, 1.0f);
    AllowPressEnter = true;
    // Five ids, all zero until level data sets them.
    allowedFingerIds = ScriptRuntime::ArrayRef<int32_t>::New(5);
    // Makes AuthoredHudSize use the basic HUD size rather than the current one, unless level data
    // says otherwise.
    forceBasicGameSize = true;
    alignment = HudAlignment::TopLeft;
}

// ---- Hooks -------------------------------------------------------------------------------------

void QZ_HudElement::SetHudMode(HudMode) {}

// Finds the managers and lays the element out for the first time. If either manager is missing it
// reports this and returns early, leaving isInitialized false; the placement methods use
// hudManager unchecked, so they must not run in that case.
void QZ_HudElement::Initialize()
{
    Ref<OrvexEngine::Transform> transform = get_transform();
    // Scale and position are saved before anything else because the layout below overwrites the
    // transform with computed values, and RecalculateTransforms needs the authored ones.
    initialScale = transform->get_localScale();
    initialPosition = transform->get_position();
    Ref<OrvexEngine::GameObject> go = get_gameObject();
    const int32_t layer = go->get_layer();
    bool keepsLayer = false;
    // An element already on the fixed, TV or gamepad layer stays there; any other is moved to the
    // common HUD layer.
    for (const char* name : {GameTexts::kLayerHudFixed, GameTexts::kLayerHudTV, GameTexts::kLayerHudGamepad})
        keepsLayer = keepsLayer || OrvexEngine::LayerMask::NameToLayer(NameText(name)) == layer;
    if (!keepsLayer)
        PutOnLayer(go, GameTexts::kLayerHud);
    gwm = Game::FindObject<QZ_GameWorld>();
    // The text child goes to the common HUD layer even when the element itself keeps a special
    // one.
    if (Ref<OrvexEngine::Transform> text = transform->FindChild(NameText(GameTexts::kHudTextChild)))
        PutOnLayer(text->get_gameObject(), GameTexts::kLayerHud);
    hudManager = Game::FindObject<QZ_HudControl>();
    inputManager = Game::FindObject<QZ_InputManager>();
    if (!Game::Alive(hudManager))
    {
        ReportMissingPart("a HUD manager in the scene");
        return;
    }
    if (!Game::Alive(inputManager))
    {
        ReportMissingPart("an input manager in the scene");
        return;
    }
    CalculateTransforms(transform->get_localScale(), transform->get_position());
    canControl = inputManager->CanControl();
    untouchableTemp = false;
    isInitialized = true;
}

void QZ_HudElement::OnAddedToHudManager() {}
void QZ_HudElement::OnRemovedFromHudManager() {}
void QZ_HudElement::OnTryToMoveFocus() {}
void QZ_HudElement::OnFocus() {}
void QZ_HudElement::OnUnfocus() {}

void QZ_HudElement::SetCanControl(bool can)
{
    canControl = can;
}

void QZ_HudElement::Reset()
{
    // An element that is not on the HUD manager keeps its state untouched, including whether it is
    // enabled or hidden.
    if (!isAddedToHudManager)
        return;
    isActivated = isPressUp = isPressDown = wasActivated = false;
    // -1 stands for no touch.
    lastTouchId = -1;
    canControl = true;
    locked = false;
    Enable();
    Show();
    relativeClickPosition = Vector2(0.0f, 0.0f);
    untouchableTemp = false;
}

void QZ_HudElement::SetClickQuad()
{
    // The attachment offset is already in the position SetPosition gave: it
    // is not added a second time.
    const Vector3 scale = OwnTransform()->get_localScale();
    quad = ClickQuadForSize(scale.x, scale.y);
}

// relativeScale is a fraction of the HUD size: 0.25 on a HUD 480 wide gives a scale of 120. Depth
// is fixed at 1.
void QZ_HudElement::SetScale()
{
    const Vector2 size = AuthoredHudSize();
    OwnTransform()->set_localScale(Vector3(relativeScale.x * size.x, relativeScale.y * size.y, 1.0f));
}

void QZ_HudElement::SetRotation()
{
    FaceView(*OwnTransform(), HudCameraTransform()->get_rotation(), zRotation);
}

// Gives the transform the passed rotation followed by a half turn about y and the element's own
// degrees. The result is kept with the inputs it came from, so an unchanged camera and parent cost
// no quaternion work.
void QZ_HudElement::FaceView(OrvexEngine::Transform& transform, OrvexEngine::Quaternion rotation, float degrees)
{
    const uint32_t bits = std::bit_cast<uint32_t>(degrees);
    // A new angle also drops the kept facing, because that was computed with the old turn.
    if (!hasKeptViewTurn || bits != keptViewTurnDegrees)
    {
        keptViewTurn = OrvexEngine::Quaternion::Euler(Vector3(0.0f, 180.0f, degrees));
        keptViewTurnDegrees = bits;
        hasKeptViewTurn = true;
        hasKeptFacing = false;
    }
    // The local rotation the world set leaves is a function of the rotation
    // and the parent's world rotation (none on a root).
    const Ref<OrvexEngine::Transform> parent = lateParentOf == &transform ? lateParent : transform.get_parent();
    const bool root = !parent;
    const OrvexEngine::Quaternion above = root ? OrvexEngine::Quaternion::get_identity() : parent->get_rotation();
    if (hasKeptFacing && root == keptFacingOnRoot && SameBits(rotation, keptFacingFrom) &&
        SameBits(above, keptFacingAbove))
    {
        // The write is skipped only in a late update whose position step has run and only while
        // the transform still holds the rotation stored last time. If something else turned it,
        // the kept facing is written again.
        if ((placedInLateUpdate || unmovedInLateUpdate) && SameBits(transform.get_localRotation(), keptFacingStored))
            return;
        transform.set_localRotation(keptFacing);
        return;
    }
    transform.set_rotation(rotation);
    // The world rotation is set first so the transform works out the matching local one.
    // Multiplying the turn on the right applies it in the element's own axes.
    const OrvexEngine::Quaternion facing = transform.get_localRotation() * keptViewTurn;
    transform.set_localRotation(facing);
    keptFacingFrom = rotation;
    keptFacingAbove = above;
    keptFacingOnRoot = root;
    keptFacing = facing;
    // Read back instead of copied from facing, since the later check compares bit for bit with
    // what the transform returns.
    keptFacingStored = transform.get_localRotation();
    hasKeptFacing = true;
}

// Sets a world rotation without the half turn that FaceView adds, and skips the write when
// rotation, parent and stored value are all unchanged.
void QZ_HudElement::TurnTo(OrvexEngine::Transform& transform, OrvexEngine::Quaternion rotation)
{
    if (!IsLaidThisLateUpdate())
    {
        transform.set_rotation(rotation);
        // A write outside the late layout is not recorded, so the kept turn is dropped and the
        // next late layout writes afresh.
        hasKeptTurn = false;
        return;
    }
    const Ref<OrvexEngine::Transform> parent = lateParentOf == &transform ? lateParent : transform.get_parent();
    const bool root = !parent;
    const OrvexEngine::Quaternion above = root ? OrvexEngine::Quaternion::get_identity() : parent->get_rotation();
    if (hasKeptTurn && root == keptTurnOnRoot && SameBits(rotation, keptTurnFrom) && SameBits(above, keptTurnAbove) &&
        SameBits(transform.get_localRotation(), keptTurnStored))
        return;
    transform.set_rotation(rotation);
    keptTurnFrom = rotation;
    keptTurnAbove = above;
    keptTurnOnRoot = root;
    keptTurnStored = transform.get_localRotation();
    hasKeptTurn = true;
}

void QZ_HudElement::PlaceAt(OrvexEngine::Transform& transform, Vector3 position)
{
    // A root stores the position as given, so a write of the bits it holds
    // would store nothing new; after this element's own write nothing of
    // the transform waits unsent, and its receivers hold what they made from
    // these values.
    if (inLateUpdate)
    {
        // Kept for the rotation step: nothing the HUD runs between the two
        // steps puts a transform under another parent.
        lateParent = transform.get_parent();
        lateParentOf = &transform;
    }
    // hasPlaced makes sure this element has written its position at least once; equal bits left by
    // someone else do not count. The flag set here still lets FaceView skip its own write.
    if (inLateUpdate && hasPlaced && !lateParent && SameBits(transform.get_localPosition(), position))
    {
        unmovedInLateUpdate = true;
        return;
    }
    if (inLateUpdate && lateParent)
    {
        // A child stores the point taken into its parent's space, the way
        // the world set takes it; the same bits stored already are left as
        // a root's are, and other bits go in by the local set, which sends
        // the message the world set would.
        const Vector3 local = lateParent->InverseTransformPoint(position);
        if (hasPlaced && SameBits(transform.get_localPosition(), local))
        {
            unmovedInLateUpdate = true;
            return;
        }
        transform.set_localPosition(local);
        placedInLateUpdate = true;
        hasPlaced = true;
        return;
    }
    // Reached by a root whose position changed and by every call outside LateUpdate, which
    // therefore always writes.
    transform.set_position(position);
    placedInLateUpdate = inLateUpdate;
    hasPlaced = true;
}

void QZ_HudElement::SetPosition()
{
    const Ref<OrvexEngine::Transform>& transform = OwnTransform();
    const Vector3 scale = transform->get_localScale();
    // Needs the scale to be final, as the alignment moves the element inward by half its size.
    const Vector2 half = hudManager->GetHalfHudSize();
    PlaceAt(*transform, AddAttachToScreenOffset(AlignedPosition(scale.x, scale.y, half.x, half.y)));
}

void QZ_HudElement::RecalculateTransforms()
{
    // Starts from the saved authored values, not from the transform, so repeated calls do not pile
    // up scaling.
    CalculateTransforms(initialScale, initialPosition);
    // CalculateTransforms has just laid the quad; laying it again from the
    // state it left sets the same values, unless a step moves per call.
    if (PlacementMovesPerCall())
        RecalculateHudQuad();
}

void QZ_HudElement::Update() {}
void QZ_HudElement::ForceSelectedClickMesh(bool) {}
void QZ_HudElement::DoLeftIntroAction() {}
void QZ_HudElement::DoRightIntroAction() {}
void QZ_HudElement::OnActivateNavigation() {}
void QZ_HudElement::OnDeactivateNavigation() {}

// Follows the camera once per frame, then passes the touch state to the mirror copy.
void QZ_HudElement::LateUpdate()
{
    if (!isAddedToHudManager)
        return;
    {
        // Cleared however the two steps end.
        struct LatePlacement
        {
            // The destructor clears the flags and the parent even if a step throws. A stale
            // inLateUpdate would make later direct placements skip writes.
            QZ_HudElement& e;
            explicit LatePlacement(QZ_HudElement& element)
                : e(element)
            {
                e.inLateUpdate = true;
            }
            ~LatePlacement()
            {
                e.inLateUpdate = e.placedInLateUpdate = e.unmovedInLateUpdate = false;
                e.lateParent = nullptr;
                e.lateParentOf = nullptr;
            }
        } late(*this);
        // Position goes before rotation here, because PlaceAt records the parent and the placed or
        // unmoved flags that FaceView relies on.
        SetPosition();
        SetRotation();
    }
    // The quad is measured from the camera, so it stays put when element and camera move together.
    // An attached element moves with its screen instead and needs the quad laid again.
    if (Game::Alive(screenToAttach))
        SetClickQuad();
    DoSync();
}

void QZ_HudElement::DoOnClickEvents(float, float) {}

bool QZ_HudElement::DoClick(float x, float y, int32_t clickId)
{
    Vector2 rel(0.0f, 0.0f);
    // While locked, only the touch that holds the lock gets through, unless the element takes
    // several touches. A refused touch also clears lastTouchId.
    if (!my_enabled || (locked && lockedTouchId != clickId && !canProcessMultipleTouches))
    {
        lastTouchId = -1;
        return false;
    }
    const bool inside = quad.IsPointInsideQuad(Vector2(x, y), Vector2(0.0f, 0.0f), rel);
    relativeClickPosition = rel;
    if (inside)
    {
        isActivated = true;
        lastTouchId = clickId;
        // Having a neighbour in any of the four directions makes the element part of the
        // navigation, so a click also moves the selection to it.
        if (mUpHudElement || mDownHudElement || mLeftHudElement || mRightHudElement)
            hudManager->SetSelected(Ref<QZ_HudElement>(this));
        DoOnClickEvents(x, y);
        return true;
    }
    // A drag that leaves the element keeps reporting for one read.
    if (wasActivated)
        DoOnClickEvents(x, y);
    return false;
}

// Only the activation is copied. The press and release edges are worked out anew from this
// element's own wasActivated.
void QZ_HudElement::Sync(Ref<QZ_HudElement> from)
{
    isActivated = from->isActivated;
    lastTouchId = from->lastTouchId;
    relativeClickPosition = from->relativeClickPosition;
    UpdateActivations();
}

void QZ_HudElement::OnInitializeLevel() {}

void QZ_HudElement::Enable()
{
    my_enabled = true;
}

void QZ_HudElement::Disable()
{
    my_enabled = false;
}

void QZ_HudElement::Show()
{
    hidden = false;
}

void QZ_HudElement::Hide()
{
    hidden = true;
}

void QZ_HudElement::ForceHide()
{
    Hide();
}

void QZ_HudElement::ApplyHudElementEffects() {}

// ---- Placement ---------------------------------------------------------------------------------

Vector2 QZ_HudElement::AuthoredHudSize() const
{
    return forceBasicGameSize ? hudManager->GetBasicHudSize() : hudManager->GetHudSize();
}

// Turns authored fractions into HUD units and lays the element. With TopLeft, (0.1, 0.2) on a 480
// by 320 HUD becomes (48, -64): right and down from the corner.
void QZ_HudElement::CalculateTransforms(Vector3 scale, Vector3 p)
{
    relativeScale = scale;
    // The authored depth is dropped, since depth comes from the HUD plane plus zOrder.
    relativeElementPosition = Vector3(p.x, p.y, 0.0f);
    // Positive authored values point into the HUD from the anchor.
    switch (alignment)
    {
    case HudAlignment::TopLeft:
        relativeElementPosition.y = -relativeElementPosition.y;
        break;
    case HudAlignment::TopRight:
        relativeElementPosition.x = -relativeElementPosition.x;
        relativeElementPosition.y = -relativeElementPosition.y;
        break;
    case HudAlignment::BottomRight:
        relativeElementPosition.x = -relativeElementPosition.x;
        break;
    // BottomLeft and Center need no flip, because right and up are already the positive
    // directions.
    default:
        break;
    }
    const Vector2 size = AuthoredHudSize();
    relativeElementPosition.x *= size.x;
    relativeElementPosition.y *= size.y;
    RecalculateHudQuad();
}

// Takes the transform as it stands for new authored values. It must hold fractions of the HUD size
// when this is called; a transform already laid out would be scaled a second time.
void QZ_HudElement::RecalculateInitialTransform()
{
    Ref<OrvexEngine::Transform> transform = get_transform();
    initialScale = transform->get_localScale();
    initialPosition = transform->get_position();
    CalculateTransforms(initialScale, initialPosition);
}

// The order matters: SetPosition reads the scale for alignment, and SetClickQuad reads both the
// final position and the scale.
void QZ_HudElement::RecalculateHudQuad()
{
    SetScale();
    SetRotation();
    SetPosition();
    SetClickQuad();
}

Vector3 QZ_HudElement::AddAttachToScreenOffset(Vector3 currentPosition)
{
    if (!Game::Alive(screenToAttach))
        return currentPosition;
    // Shifts the element by the attached screen's distance from the camera. A screen centred 300
    // to the right moves it 300 right; depth is not changed.
    const Vector3 camera = HudCameraTransform()->get_position();
    const Vector3 centre = screenToAttach->GetQuad().center;
    return currentPosition + Vector3(centre.x - camera.x, centre.y - camera.y, 0.0f);
}

// Puts the element's edges against the chosen HUD edges, then adds the relative position. For
// TopLeft with the camera at x 0, a width of 100 and a half HUD width of 240, x is 50 - 240 =
// -190, so the left edge lies at -240. Positive offsets push inward from each corner.
Vector3 QZ_HudElement::AlignedPosition(float sx, float sy, float hx, float hy) const
{
    const Vector3 c = HudCameraTransform()->get_position();
    const float ox = positionOffsetX;
    const float oy = positionOffsetY;
    Vector3 p(c.x, c.y, hudManager->GetHudZPosition() + zOrder);
    switch (alignment)
    {
    case HudAlignment::TopLeft:
        p.x = c.x + sx / 2.0f - hx + ox;
        p.y = c.y - sy / 2.0f + hy - oy;
        break;
    case HudAlignment::TopRight:
        p.x = c.x - sx / 2.0f + hx - ox;
        p.y = c.y - sy / 2.0f + hy - oy;
        break;
    case HudAlignment::BottomLeft:
        p.x = c.x + sx / 2.0f - hx + ox;
        p.y = c.y + sy / 2.0f - hy + oy;
        break;
    case HudAlignment::BottomRight:
        p.x = c.x - sx / 2.0f + hx - ox;
        p.y = c.y + sy / 2.0f - hy + oy;
        break;
    // Centred elements ignore positionOffsetX and positionOffsetY; only the relative position
    // moves them.
    case HudAlignment::Center:
        break;
    }
    return p + relativeElementPosition;
}

// Builds the quad in HUD coordinates, where an element at the camera's position has its centre at
// half the HUD size. Offsets enlarge it: a height of 40 with a top offset of 10 gives 50 with the
// centre 5 higher, so the bottom edge stays where it was.
QZ_Quad QZ_HudElement::ClickQuadForSize(float sx, float sy)
{
    const Vector3 d = OwnTransform()->get_position() - HudCameraTransform()->get_position();
    const Vector2 half = hudManager->GetHalfHudSize();
    const float L = clickQuadOffsetLeft;
    const float R = clickQuadOffsetRight;
    const float T = clickQuadOffsetTop;
    const float B = clickQuadOffsetBottom;
    return QZ_Quad::Make(Vector3(d.x + half.x + L / 2.0f - R / 2.0f, d.y + half.y + T / 2.0f - B / 2.0f,
                                 hudManager->GetHudZPosition() + zOrder),
                         sx + L + R, sy + T + B);
}

// ---- Touches -----------------------------------------------------------------------------------

bool QZ_HudElement::CheckIfItWouldClick(float x, float y, int32_t)
{
    // Only asks and changes no state. Any lock refuses here, even for the touch that holds it,
    // which is stricter than DoClick.
    if (!my_enabled || locked)
        return false;
    Vector2 rel;
    return quad.IsPointInsideQuad(Vector2(x, y), Vector2(0.0f, 0.0f), rel);
}

// Activates by id without a position, for presses that do not come from a point on the screen. It
// returns true only for the call that activates the element; a further call in the same read just
// updates the touch id.
bool QZ_HudElement::DoClick(int32_t clickId)
{
    if (!AllowPressEnter)
        return false;
    if (!my_enabled || (locked && lockedTouchId != clickId && !canProcessMultipleTouches))
    {
        lastTouchId = -1;
        return false;
    }
    if (isActivated)
    {
        lastTouchId = clickId;
        return false;
    }
    isActivated = true;
    if (mUpHudElement || mDownHudElement || mLeftHudElement || mRightHudElement)
        hudManager->SetSelected(Ref<QZ_HudElement>(this));
    lastTouchId = clickId;
    return true;
}

void QZ_HudElement::PrepareForNextRead()
{
    isPressUp = isPressDown = false;
    // Saved before isActivated is cleared, since the edges are found by comparing the two.
    wasActivated = isActivated;
    isActivated = false;
}

// Over four reads with the element hit in the second and third, isPressDown is true in the second
// only and isPressUp in the fourth only.
void QZ_HudElement::UpdateActivations()
{
    if (isActivated)
    {
        isPressUp = false;
        isPressDown = !wasActivated;
    }
    else
    {
        isPressUp = wasActivated;
        isPressDown = false;
    }
}

bool QZ_HudElement::isElementPressUpAndFingerReleased()
{
    if (!my_enabled || !isPressUp)
        return false;
    // A release counts only once the finger is gone, so sliding off the element does not qualify.
    // Without a live input manager every release counts.
    return !(Game::Alive(inputManager) && inputManager->HasTouch(lastTouchId));
}

// Elements with locksFingerWhenTouched off ignore the call and stay open to other touches.
void QZ_HudElement::Lock(int32_t id)
{
    if (!locksFingerWhenTouched)
        return;
    locked = true;
    lockedTouchId = id;
}

// ---- Mirror copies -----------------------------------------------------------------------------

void QZ_HudElement::DoSync()
{
    // Runs at the end of LateUpdate, so the mirror gets this element's state for the frame.
    if (Game::Alive(syncedHudElement))
        syncedHudElement->Sync(Ref<QZ_HudElement>(this));
}

// Makes a second object that shows the same element on the TV layer while this one moves to the
// gamepad layer. A copy is never copied again.
void QZ_HudElement::CloneAndSync()
{
    if (isCopy || !Game::Alive(gwm))
        return;
    const bool wasInitialized = isInitialized;
    // The flags are changed on the source just while it is being cloned, so the clone starts out
    // marked as a copy and not yet initialised. Both are put back right after.
    isCopy = true;
    isInitialized = false;
    Ref<OrvexEngine::GameObject> source = get_gameObject();
    Ref<OrvexEngine::GameObject> copy =
        gwm->CreateGameObject(source, initialPosition, get_transform()->get_rotation(), isAddedToHudManager);
    isCopy = false;
    isInitialized = wasInitialized;
    copy->set_name(Game::Text(Game::Utf8(source->get_name()) + GameTexts::kHudCopySuffix));
    // A copy of an object kept across levels must be kept as well, or the source would outlive its
    // mirror.
    if (gwm->IsKeptAcrossLevels(source))
        OrvexEngine::Object::DontDestroyOnLoad(copy);
    Ref<QZ_HudElement> mirror = copy->GetComponent<QZ_HudElement>();
    // The two elements refer to each other: this one pushes state through syncedHudElement, and
    // the mirror knows its source through hudElementSyncedFrom.
    syncedHudElement = mirror;
    mirror->hudElementSyncedFrom = Ref<QZ_HudElement>(this);
    mirror->isCopy = true;
    hudManager->SetToHudGamepadLayer(source);
    hudManager->SetToHudTVLayer(copy);
}

// ---- Helpers -----------------------------------------------------------------------------------

const Ref<OrvexEngine::Transform>& QZ_HudElement::HudCameraTransform() const
{
    return hudManager->GetHudCameraTransform();
}

// Logs once per element, however often the part is found missing. The result is always false, so a
// caller with a bool result can return it directly.
bool QZ_HudElement::ReportMissingPart(const std::string& what)
{
    if (!reportedMissingPart)
    {
        reportedMissingPart = true;
        OrvexEngine::Debug::LogError(Game::Text("HUD element \"" + Game::Utf8(get_gameObject()->get_name()) +
                                                "\" has no " + what + ": it stays off the HUD"));
    }
    return false;
}

void QZ_HudElement::SetRendererEnabled(bool on)
{
    if (Ref<OrvexEngine::Renderer> renderer = OwnRenderer())
        renderer->set_enabled(on);
}

void QZ_HudElement::PutOnLayer(const Ref<OrvexEngine::GameObject>& go, const char* layerName)
{
    const int32_t layer = OrvexEngine::LayerMask::NameToLayer(NameText(layerName));
    // A name without a layer gives a negative number; the object then keeps the layer it has.
    if (layer >= 0)
        go->set_layer(layer);
}

// Registers fields and methods under the names given as text. Those strings are separate from the
// C++ names, so renaming a member here does not rename it for whoever looks it up by text.
ORVEX_SCRIPT_CLASS(QZ_HudElement, GameRegistration::kModule, "", "QZ_HudElement")
{
    using namespace GameRegistration;
    using T = QZ_HudElement;
    c.Constructor(&T::ScriptConstructor);
    c.Field("quad", &T::quad, kRuntime);
    c.Field("hudManager", &T::hudManager, kRuntime);
    c.Field("inputManager", &T::inputManager, kRuntime);
    c.Field("gwm", &T::gwm, kRuntime);
    c.Field("relativeClickPosition", &T::relativeClickPosition, kRuntime);
    c.Field("locksFingerWhenTouched", &T::locksFingerWhenTouched, kLevelData);
    c.Field("isTouchable", &T::isTouchable, kLevelData);
    c.Field("screenToAttach", &T::screenToAttach, kLevelData);
    c.Field("relativeElementPosition", &T::relativeElementPosition, kRuntime);
    c.Field("relativeScale", &T::relativeScale, kRuntime);
    c.Field("isActivated", &T::isActivated, kRuntime);
    c.Field("isPressUp", &T::isPressUp, kRuntime);
    c.Field("isPressDown", &T::isPressDown, kRuntime);
    c.Field("wasActivated", &T::wasActivated, kRuntime);
    c.Field("locked", &T::locked, kRuntime);
    c.Field("lockedTouchId", &T::lockedTouchId, kRuntime);
    c.Field("lastTouchId", &T::lastTouchId, kRuntime);
    c.Field("my_enabled", &T::my_enabled, kRuntime);
    c.Field("hidden", &T::hidden, kRuntime);
    c.Field("positionOffsetX", &T::positionOffsetX, kLevelData);
    c.Field("positionOffsetY", &T::positionOffsetY, kLevelData);
    c.Field("clickQuadOffsetLeft", &T::clickQuadOffsetLeft, kLevelData);
    c.Field("clickQuadOffsetRight", &T::clickQuadOffsetRight, kLevelData);
    c.Field("clickQuadOffsetTop", &T::clickQuadOffsetTop, kLevelData);
    c.Field("clickQuadOffsetBottom", &T::clickQuadOffsetBottom, kLevelData);
    c.Field("isCopy", &T::isCopy, kLevelData);
    c.Field("zOrder", &T::zOrder, kLevelData);
    c.Field("alignment", &T::alignment, kLevelData);
    c.Field("isAddedToHudManager", &T::isAddedToHudManager, kRuntime);
    c.Field("isInitialized", &T::isInitialized, kRuntime);
    c.Field("priority", &T::priority, kLevelData);
    c.Field("debugLinesColor", &T::debugLinesColor, kLevelData);
    c.Field("canControl", &T::canControl, kRuntime);
    c.Field("canProcessMultipleTouches", &T::canProcessMultipleTouches, kLevelData);
    c.Field("untouchableTemp", &T::untouchableTemp, kRuntime);
    c.Field("initialScale", &T::initialScale, kRuntime);
    c.Field("initialPosition", &T::initialPosition, kRuntime);
    c.Field("zRotation", &T::zRotation, kLevelData);
    c.Field("mUpHudElement", &T::mUpHudElement, kLevelData);
    c.Field("mDownHudElement", &T::mDownHudElement, kLevelData);
    c.Field("mDownAuxHudElement", &T::mDownAuxHudElement, kLevelData);
    c.Field("mLeftHudElement", &T::mLeftHudElement, kLevelData);
    c.Field("mRightHudElement", &T::mRightHudElement, kLevelData);
    c.Field("mRightAuxHudElement", &T::mRightAuxHudElement, kLevelData);
    c.Field("AllowPressEnter", &T::AllowPressEnter, kLevelData);
    c.Field("mLeftIntroElement", &T::mLeftIntroElement, kLevelData);
    c.Field("mRightIntroElement", &T::mRightIntroElement, kLevelData);
    c.Field("allowedFingerIds", &T::allowedFingerIds, kLevelData);
    c.Field("setMouseClickedState", &T::setMouseClickedState, kLevelData);
    c.Field("forceBasicGameSize", &T::forceBasicGameSize, kLevelData);
    c.Field("syncedHudElement", &T::syncedHudElement, kRuntime);
    c.Field("hudElementSyncedFrom", &T::hudElementSyncedFrom, kRuntime);
    c.Field("reportedMissingPart", &T::reportedMissingPart, kRuntime);
    c.Method<&T::SetHudMode>("SetHudMode", kVirtual);
    c.Method<&T::Initialize>("Initialize", kVirtual);
    c.Method<&T::OnAddedToHudManager>("OnAddedToHudManager", kVirtual);
    c.Method<&T::OnRemovedFromHudManager>("OnRemovedFromHudManager", kVirtual);
    c.Method<&T::OnTryToMoveFocus>("OnTryToMoveFocus", kVirtual);
    c.Method<&T::OnFocus>("OnFocus", kVirtual);
    c.Method<&T::OnUnfocus>("OnUnfocus", kVirtual);
    c.Method<&T::SetCanControl>("SetCanControl", kVirtual);
    c.Method<&T::Reset>("Reset", kVirtual);
    c.Method<&T::SetClickQuad>("SetClickQuad", kVirtual);
    c.Method<&T::SetScale>("SetScale", kVirtual);
    c.Method<&T::SetRotation>("SetRotation", kVirtual);
    c.Method<&T::SetPosition>("SetPosition", kVirtual);
    c.Method<&T::RecalculateTransforms>("RecalculateTransforms", kVirtual);
    c.Method<&T::Update>("Update", kVirtual);
    c.Method<&T::ForceSelectedClickMesh>("ForceSelectedClickMesh", kVirtual);
    c.Method<&T::DoLeftIntroAction>("DoLeftIntroAction", kVirtual);
    c.Method<&T::DoRightIntroAction>("DoRightIntroAction", kVirtual);
    c.Method<&T::OnActivateNavigation>("OnActivateNavigation", kVirtual);
    c.Method<&T::OnDeactivateNavigation>("OnDeactivateNavigation", kVirtual);
    c.Method<&T::LateUpdate>("LateUpdate", kVirtual);
    c.Method<&T::DoOnClickEvents>("DoOnClickEvents", kVirtual);
    // DoClick has two overloads, and the cast selects which one is meant. The version with a
    // position is virtual; the one with just an id, registered further down under the same name,
    // is not.
    c.Method<static_cast<bool (T::*)(float, float, int32_t)>(&T::DoClick)>("DoClick", kVirtual);
    c.Method<&T::Sync>("Sync", kVirtual);
    c.Method<&T::OnInitializeLevel>("OnInitializeLevel", kVirtual);
    c.Method<&T::Enable>("Enable", kVirtual);
    c.Method<&T::Disable>("Disable", kVirtual);
    c.Method<&T::Show>("Show", kVirtual);
    c.Method<&T::Hide>("Hide", kVirtual);
    c.Method<&T::ForceHide>("ForceHide", kVirtual);
    c.Method<&T::ApplyHudElementEffects>("ApplyHudElementEffects", kVirtual);
    c.Method<&T::CalculateTransforms>("CalculateTransforms");
    c.Method<&T::RecalculateInitialTransform>("RecalculateInitialTransform");
    c.Method<&T::RecalculateHudQuad>("RecalculateHudQuad");
    c.Method<&T::AddAttachToScreenOffset>("AddAttachToScreenOffset");
    c.Method<&T::CheckIfItWouldClick>("CheckIfItWouldClick");
    c.Method<static_cast<bool (T::*)(int32_t)>(&T::DoClick)>("DoClick");
    c.Method<&T::PrepareForNextRead>("PrepareForNextRead");
    c.Method<&T::UpdateActivations>("UpdateActivations");
    c.Method<&T::isElementActivated>("isElementActivated");
    c.Method<&T::isElementPressDown>("isElementPressDown");
    c.Method<&T::isElementPressUp>("isElementPressUp");
    c.Method<&T::isElementPressUpAndFingerReleased>("isElementPressUpAndFingerReleased");
    c.Method<&T::Lock>("Lock");
    // The registered name differs from the C++ one: lookups by text must use "Release".
    c.Method<&T::ReleaseFinger>("Release");
    c.Method<&T::IsEnabled>("IsEnabled");
    c.Method<&T::IsHidden>("IsHidden");
    c.Method<&T::IsInitialized>("IsInitialized");
    c.Method<&T::CanControl>("CanControl");
    c.Method<&T::IsUntouchableTemporarily>("IsUntouchableTemporarily");
    c.Method<&T::SetUntouchableTemporarily>("SetUntouchableTemporarily");
    c.Method<&T::GetInitialPosition>("GetInitialPosition");
    c.Method<&T::GetInitialScale>("GetInitialScale");
    c.Method<&T::GetDebugLinesColor>("GetDebugLinesColor");
    c.Method<&T::DoSync>("DoSync");
    c.Method<&T::CloneAndSync>("CloneAndSync");
    c.Method<&T::SetSyncedHudElement>("SetSyncedHudElement");
    c.Method<&T::GetHudElementToSync>("GetHudElementToSync");
    c.Method<&T::SetSyncedHudElementSyncedFrom>("SetSyncedHudElementSyncedFrom");
    c.Method<&T::GetHudElementSyncedFrom>("GetHudElementSyncedFrom");
}
