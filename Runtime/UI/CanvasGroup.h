#pragma once

// CanvasGroup: an alpha that multiplies the alpha of every UI element below
// it, and the flags the script-side UI reads for the whole sub-tree. The group
// only keeps its values and tells its sub-tree when they may have changed;
// renderers and canvases compute their group alpha with CalculateGroupAlpha.

#include <cstdint>

#include "Runtime/Core/Behaviour/Behaviour.h"

class Transform;

namespace UI
{
class CanvasGroup : public Behaviour
{
    REGISTER_DERIVED_CLASS(CanvasGroup, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    CanvasGroup(MemLabelId label, ObjectCreationMode mode);
    ~CanvasGroup() override;

    // Registers the re-parenting handler.
    static void InitializeClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void AddToUpdateManager() override;
    void RemoveFromUpdateManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    float GetAlpha() const { return m_Alpha; }
    // Stored as given; the consistency check clamps it.
    void SetAlpha(float alpha) { m_Alpha = alpha; }
    bool GetInteractable() const { return m_Interactable; }
    void SetInteractable(bool value) { m_Interactable = value; }
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool value) { m_BlocksRaycasts = value; }
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool value) { m_IgnoreParentGroups = value; }

    // "OnCanvasGroupChanged" to the sub-tree while the game object is active.
    void NotifyHierarchy();

private:
    float m_Alpha;
    bool m_Interactable;
    bool m_BlocksRaycasts;
    bool m_IgnoreParentGroups;
};

// The product of the enabled groups' alphas from start up to, not including,
// stop, times inherited; a group that ignores its parents ends the walk
// without the inherited value.
float CalculateGroupAlpha(Transform* start, const Transform* stop, float inherited);

template <class TransferFunction>
void CanvasGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    constexpr int kGroupFieldFlag = 0x800;
    transfer.Transfer(m_Alpha, "m_Alpha", kGroupFieldFlag);
    transfer.Transfer(m_Interactable, "m_Interactable", kGroupFieldFlag);
    transfer.Transfer(m_BlocksRaycasts, "m_BlocksRaycasts", kGroupFieldFlag);
    transfer.Transfer(m_IgnoreParentGroups, "m_IgnoreParentGroups", kGroupFieldFlag);
    transfer.Align();
}
} // namespace UI
