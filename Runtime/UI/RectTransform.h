#pragma once

// RectTransform: the transform of a UI object. Anchors (fractions of the
// parent's rectangle), an anchored position, a size delta and a pivot are the
// truth; the rectangle and the local position follow from them and the
// parent's rectangle. A direct move of the local position is folded back into
// the anchored position.
//
// Main thread only. Setters ignore changes within a small tolerance so that
// unchanged values send no messages.

#include <cstdint>

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Transform/Transform.h"

namespace UI
{
// Bits of RectTransform::UpdateRect's result.
enum RectUpdateResult
{
    kRectPositionChanged = 1,
    kRectSizeChanged = 2,
};

class RectTransform : public Transform
{
    REGISTER_DERIVED_CLASS(RectTransform, Transform)
    DECLARE_OBJECT_SERIALIZE()
public:
    RectTransform(MemLabelId label, ObjectCreationMode mode);
    ~RectTransform() override;

    // Registers the transform-change handler and the old field name.
    static void InitializeClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void ResetFromContext() override;
    void SetGameObjectMessageMask(uint32_t mask) override;
    void Deactivate(DeactivateOperation operation) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    Vector2f GetAnchorMin() const { return m_AnchorMin; }
    Vector2f GetAnchorMax() const { return m_AnchorMax; }
    Vector2f GetAnchoredPosition() const { return m_AnchoredPosition; }
    Vector2f GetSizeDelta() const { return m_SizeDelta; }
    Vector2f GetPivot() const { return m_Pivot; }

    void SetAnchorMin(const Vector2f& value);
    void SetAnchorMax(const Vector2f& value);
    void SetAnchoredPosition(const Vector2f& value);
    void SetSizeDelta(const Vector2f& value);
    void SetPivot(const Vector2f& value);

    // The rectangle in own local space (relative to the pivot); computed
    // first while it is all zero.
    const Rectf& GetRect();
    // The rectangle in the parent's local space.
    Rectf CalculateRectInParentSpace();
    // RectUpdateResult bits.
    int UpdateRect();
    // UpdateRect, and when the rectangle changed the children's pass and the
    // dimension notifications (deepest first, this one last).
    void UpdateRectAndNotify();
    void OnTransformChanged(int mask);

    // Around a reparent that keeps the world position.
    void CaptureBeforeReparent(Vector3f& outWorldPosition, Rectf& outRect);
    void RestoreAfterReparent(const Vector3f& oldWorldPosition, const Rectf& oldRect);

    // Asks the script side to re-apply what drives this rect transform.
    static void InvokeReapplyDrivenProperties(RectTransform& driven);

private:
    void UpdateChildRects();
    void SetValueAndNotify(Vector2f& field, const Vector2f& value);
    Rectf GetParentRect();

    Rectf m_Rect;
    Vector2f m_AnchorMin;
    Vector2f m_AnchorMax;
    Vector2f m_AnchoredPosition;
    Vector2f m_SizeDelta;
    Vector2f m_Pivot;
};

// True when a setter would take value in place of old (per component:
// |value - old| >= max(1e-6 * max(|old|, |value|), 8e-5)).
bool RectValueDiffers(const Vector2f& old, const Vector2f& value);

// What a component of the sprite renderer class tells ResetFromContext: the
// sprite's rectangle size in pixels, its pixels per unit and the lower corner
// of its local bounds. The sprite renderer's module answers it.
class IRectTransformSpriteContext
{
public:
    virtual ~IRectTransformSpriteContext() = default;
    struct SpriteShape
    {
        Vector2f rectSize;
        float pixelsToUnits;
        Vector2f boundsMin;
    };
    // False when the renderer has no sprite.
    virtual bool GetSpriteShape(Orvex::Component& spriteRenderer, SpriteShape& out) = 0;
};

class NullRectTransformSpriteContext : public IRectTransformSpriteContext
{
public:
    bool GetSpriteShape(Orvex::Component&, SpriteShape&) override { return false; }
};

template <class TransferFunction>
void RectTransform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    constexpr int kVector2NodeFlag = 0x200000;
    transfer.Transfer(m_AnchorMin, "m_AnchorMin", kVector2NodeFlag);
    transfer.Transfer(m_AnchorMax, "m_AnchorMax", kVector2NodeFlag);
    transfer.Transfer(m_AnchoredPosition, "m_AnchoredPosition", kVector2NodeFlag);
    transfer.Transfer(m_SizeDelta, "m_SizeDelta", kVector2NodeFlag);
    transfer.Transfer(m_Pivot, "m_Pivot", kVector2NodeFlag);
}
} // namespace UI

ORVEX_DEFINE_MODULE_SLOT(UI::IRectTransformSpriteContext, UI::NullRectTransformSpriteContext)
