/*
 * Computes a rectangle from anchors, anchored position, size delta and pivot, relative to the
 * parent's rectangle, and keeps the transform's local position in step with it. Setters, loading
 * and parent changes go through UpdateRectAndNotify, which refreshes this rect, then the child
 * rects that depend on it, then messages the owner. Data also flows the other way: when something
 * else moves the transform, OnTransformChanged folds that move back into the anchored position. A
 * flag bit in the change mask tells the two directions apart and keeps them from feeding each
 * other.
 */
#include "Runtime/UI/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Serialize/FieldNameConversion.h"

IMPLEMENT_CLASS(UI::RectTransform)
IMPLEMENT_OBJECT_SERIALIZE(UI::RectTransform)

namespace UI
{
namespace RectTransformCpp
{
// The sprite renderer's class id; its module answers the sprite's shape.
constexpr int kSpriteRendererClassID = 212;

void OnTransformChangedHandler(Object* receiver, int, MessageArgument& argument)
{
    static_cast<RectTransform*>(receiver)->OnTransformChanged(argument.GetInt());
}

void SendToOwner(Transform& t, const EngineMessage& message)
{
    // A transform without a game object has nobody to tell, so the message is dropped.
    if (GameObject* go = t.GetGameObjectPtr())
    {
        MessageArgument none;
        go->SendMessageToComponents(message, none);
    }
}

// The tolerance is 8e-5 up to a magnitude of 80 and relative beyond it: at 1000 it is 0.001. The
// negated less-than makes NaN count as different, so such a value still gets stored.
bool ComponentDiffers(float old, float value)
{
    const float scale = std::max(std::fabs(old), std::fabs(value));
    return !(std::fabs(value - old) < std::max(1e-6f * scale, 8e-5f));
}

// Carries the rect across the module interface as four plain floats in the order x, y, width,
// height; both methods must keep that order. The casts require that callers pass only transforms
// that really are RectTransforms.
class Reparent : public IRectTransformReparent
{
public:
    void RecordWorldState(Transform& rectTransform, Vector3f& outWorldPosition, float outRect[4]) override
    {
        Rectf rect;
        static_cast<RectTransform&>(rectTransform).CaptureBeforeReparent(outWorldPosition, rect);
        outRect[0] = rect.x;
        outRect[1] = rect.y;
        outRect[2] = rect.width;
        outRect[3] = rect.height;
    }
    void RestoreWorldState(Transform& rectTransform, const Vector3f& worldPosition, const float rect[4]) override
    {
        static_cast<RectTransform&>(rectTransform)
            .RestoreAfterReparent(worldPosition, Rectf(rect[0], rect[1], rect[2], rect[3]));
    }
};

// The module slot keeps a pointer to this object, hence the static lifetime.
Reparent gReparent;
} // namespace RectTransformCpp

bool RectValueDiffers(const Vector2f& old, const Vector2f& value)
{
    return RectTransformCpp::ComponentDiffers(old.x, value.x) || RectTransformCpp::ComponentDiffers(old.y, value.y);
}

RectTransform::RectTransform(MemLabelId label, ObjectCreationMode mode)
    : Super(label, mode),
      m_AnchorMin(0.5f, 0.5f),
      m_AnchorMax(0.5f, 0.5f),
      m_AnchoredPosition(0.0f, 0.0f),
      m_SizeDelta(100.0f, 100.0f),
      m_Pivot(0.5f, 0.5f)
{
}

RectTransform::~RectTransform() = default;

void RectTransform::InitializeClass()
{
    RegisterMessageHandler(ClassID(RectTransform), kOnTransformChanged, RectTransformCpp::OnTransformChangedHandler,
                           ParamInt);
    // Lets data stored under the older field name load into m_AnchoredPosition.
    RegisterFieldNameConversion("RectTransform", "m_Position", "m_AnchoredPosition");
    GetModuleSlot<IRectTransformReparent>().Set(&RectTransformCpp::gReparent);
}

void RectTransform::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateRectAndNotify();
    InvokeReapplyDrivenProperties(*this);
}

void RectTransform::Reset()
{
    // The same values as in the constructor, assigned directly, so no rect update or message
    // happens here.
    Super::Reset();
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_AnchoredPosition = Vector2f(0.0f, 0.0f);
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
}

// Fits the rect to a sprite renderer on the same object. A sprite of 200 by 100 at 100 pixels per
// unit gives a size of 2 by 1; with boundsMin at (-1, -0.25) the pivot becomes (0.5, 0.25).
void RectTransform::ResetFromContext()
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
        return;
    Orvex::Component* renderer = go->QueryComponentExactClass(RectTransformCpp::kSpriteRendererClassID);
    if (renderer == nullptr)
        return;
    IRectTransformSpriteContext::SpriteShape shape{};
    if (!GetModule<IRectTransformSpriteContext>().GetSpriteShape(*renderer, shape))
    {
        SetSizeDelta(Vector2f(1.0f, 1.0f));
        return;
    }
    const Vector2f size(shape.rectSize.x / shape.pixelsToUnits, shape.rectSize.y / shape.pixelsToUnits);
    SetSizeDelta(size);
    // The pivot divides by the size, so a sprite with a zero side keeps its current pivot.
    if (size.x != 0.0f && size.y != 0.0f)
        SetPivot(Vector2f(-shape.boundsMin.x / size.x, -shape.boundsMin.y / size.y));
}

void RectTransform::SetGameObjectMessageMask(uint32_t mask)
{
    // Rect transforms always hear their own moves.
    Super::SetGameObjectMessageMask(mask | 8u);
}

void RectTransform::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // Only this operation broadcasts the removal down the hierarchy; the script call below runs
    // for every deactivation.
    if (operation == kWillDestroySingleComponentDeactivate)
    {
        MessageArgument none;
        BroadcastMessageToHierarchy(kOnRectTransformRemoved, none);
    }
    InvokeReapplyDrivenProperties(*this);
}

// ---- Values ------------------------------------------------------------------

void RectTransform::SetValueAndNotify(Vector2f& field, const Vector2f& value)
{
    // Changes within the tolerance are discarded, field included, which spares the layout pass and
    // its messages.
    if (!RectValueDiffers(field, value))
        return;
    field = value;
    UpdateRectAndNotify();
}

void RectTransform::SetAnchorMin(const Vector2f& value)
{
    SetValueAndNotify(m_AnchorMin, value);
}

void RectTransform::SetAnchorMax(const Vector2f& value)
{
    SetValueAndNotify(m_AnchorMax, value);
}

void RectTransform::SetAnchoredPosition(const Vector2f& value)
{
    SetValueAndNotify(m_AnchoredPosition, value);
}

void RectTransform::SetSizeDelta(const Vector2f& value)
{
    SetValueAndNotify(m_SizeDelta, value);
}

void RectTransform::SetPivot(const Vector2f& value)
{
    SetValueAndNotify(m_Pivot, value);
}

// ---- Layout ------------------------------------------------------------------

const Rectf& RectTransform::GetRect()
{
    // An all-zero rect means not computed yet. Computing it asks the parent for its own rect, so
    // the request climbs until it meets a parent with a known one. A rect that really is all zero
    // is recomputed on each call.
    if (m_Rect.x == 0.0f && m_Rect.y == 0.0f && m_Rect.width == 0.0f && m_Rect.height == 0.0f)
        UpdateRect();
    return m_Rect;
}

Rectf RectTransform::GetParentRect()
{
    Transform* parent = GetParent();
    // Only a direct parent of exactly this class supplies a rect; the search does not go further
    // up.
    if (parent == nullptr || parent->GetClassID() != ClassID(RectTransform))
        return Rectf();
    return static_cast<RectTransform*>(parent)->GetRect();
}

Rectf RectTransform::CalculateRectInParentSpace()
{
    const Rectf p = GetParentRect();
    const Vector2f a0(p.x + p.width * m_AnchorMin.x, p.y + p.height * m_AnchorMin.y);
    const Vector2f a1(p.x + p.width * m_AnchorMax.x, p.y + p.height * m_AnchorMax.y);
    // The size delta is added to the distance between the anchors. With a parent rect of x -400
    // and width 800, anchors 0 and 1, size delta -20 and pivot 0.5, x is -400 + 10 = -390 and the
    // width 800 - 20 = 780.
    return Rectf(a0.x + m_AnchoredPosition.x - m_SizeDelta.x * m_Pivot.x,
                 a0.y + m_AnchoredPosition.y - m_SizeDelta.y * m_Pivot.y, a1.x - a0.x + m_SizeDelta.x,
                 a1.y - a0.y + m_SizeDelta.y);
}

int RectTransform::UpdateRect()
{
    int result = 0;
    const Rectf r = CalculateRectInParentSpace();
    const Vector3f& local = GetLocalPosition();
    // The local position is where the pivot lies in parent space; z does not take part in layout
    // and is kept.
    const Vector3f p(r.x + r.width * m_Pivot.x, r.y + r.height * m_Pivot.y, local.z);
    if (!(local == p))
    {
        SetLocalValuesInternal(p, GetLocalRotation(), GetLocalScale());
        AddPendingChangeMask(kPositionChanged);
        // kAwakeOrLayoutChanged marks the move as layout's own. Without it OnTransformChanged
        // would treat the move as coming from outside and write it into the anchored position.
        SendTransformChanged(kPositionChanged | kAwakeOrLayoutChanged);
        result |= kRectPositionChanged;
    }
    // Stored relative to the pivot, so a pure move leaves m_Rect alone and children need no
    // update. A pivot change does count as a size change: going from 0.5 to 0 at width 100 turns x
    // from -50 into 0.
    const Rectf rect(r.x - p.x, r.y - p.y, r.width, r.height);
    if (!(rect == m_Rect))
    {
        m_Rect = rect;
        result |= kRectSizeChanged;
    }
    return result;
}

void RectTransform::UpdateChildRects()
{
    for (int i = 0; i < GetChildrenCount(); ++i)
    {
        Transform* child = GetChild(i);
        if (child == nullptr || child->GetClassID() != ClassID(RectTransform))
            continue;
        RectTransform* rectChild = static_cast<RectTransform*>(child);
        // A child's descendants depend on its m_Rect, so the descent stops where that stays the
        // same. Deeper levels are finished and messaged before the child itself.
        if ((rectChild->UpdateRect() & kRectSizeChanged) != 0)
        {
            rectChild->UpdateChildRects();
            RectTransformCpp::SendToOwner(*rectChild, kOnRectTransformDimensionsChange);
        }
    }
}

void RectTransform::UpdateRectAndNotify()
{
    if ((UpdateRect() & kRectSizeChanged) == 0)
        return;
    UpdateChildRects();
    RectTransformCpp::SendToOwner(*this, kOnRectTransformDimensionsChange);
}

void RectTransform::OnTransformChanged(int mask)
{
    // The anchors now refer to another parent's rect, so the rect is recomputed while the anchored
    // position stays as it is.
    if ((mask & kParentChanged) != 0)
    {
        UpdateRectAndNotify();
        return;
    }
    // Continues only for a position change carrying neither of the other two bits.
    if ((mask & (kPositionChanged | kAwakeOrLayoutChanged | kSiblingOrderChanged)) != kPositionChanged)
        return;
    const Rectf r = CalculateRectInParentSpace();
    const Vector3f& local = GetLocalPosition();
    // Adds the gap between the actual position and the one layout would give. If anchored x is 10,
    // layout puts the pivot at 10 and the transform was moved to 25, the new value is 25 + 10 - 10
    // = 25.
    SetAnchoredPosition(Vector2f(local.x + m_AnchoredPosition.x - (r.x + r.width * m_Pivot.x),
                                 local.y + m_AnchoredPosition.y - (r.y + r.height * m_Pivot.y)));
}

// ---- Reparenting ---------------------------------------------------------------

void RectTransform::CaptureBeforeReparent(Vector3f& outWorldPosition, Rectf& outRect)
{
    outRect = GetRect();
    outWorldPosition = GetPosition();
}

// Expects the new parent to be set already, and the values from CaptureBeforeReparent. Size is
// restored before position, because the size delta also affects where the rect lies.
void RectTransform::RestoreAfterReparent(const Vector3f& oldWorldPosition, const Rectf& oldRect)
{
    UpdateRect();
    // Size delta adds one to one to the size whatever the anchors are: if a width of 300 became
    // 500 under the new parent, -200 brings it back.
    m_SizeDelta.x += oldRect.width - m_Rect.width;
    m_SizeDelta.y += oldRect.height - m_Rect.height;
    // Applies the corrected size, so that GetPosition below reports the position that goes with
    // it.
    UpdateRect();
    const Vector3f d = oldWorldPosition - GetPosition();
    Transform* parent = GetParent();
    const Matrix4x4f worldToLocal = parent != nullptr ? parent->GetWorldToLocalMatrix() : GetWorldToLocalMatrix();
    // d is an offset between two points, not a point, hence the vector form. The result is in the
    // parent's space, where the anchored position is measured.
    const Vector3f local = worldToLocal.MultiplyVector3(d);
    m_AnchoredPosition.x += local.x;
    m_AnchoredPosition.y += local.y;
    UpdateRectAndNotify();
}

// ---- Script side -----------------------------------------------------------------

void RectTransform::InvokeReapplyDrivenProperties(RectTransform& driven)
{
    // Does nothing when there is no script runtime, or when the method is not found below.
    if (GetMonoManagerIfPresent() == nullptr)
        return;
    ScriptingInvocation invocation("OrvexEngine.dll", "OrvexEngine", "RectTransform", "SendReapplyDrivenProperties");
    if (invocation.method == nullptr)
        return;
    invocation.AddObject(GetOrCreateScriptingWrapper(&driven));
    invocation.Invoke();
}
} // namespace UI
