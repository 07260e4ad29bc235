/*
 * Setters lead to SetDirty, which queues a rebuild, and the rebuild calls back into the layout
 * overrides declared here. The input overrides fill the totals and m_RectChildren, the size
 * getters only return what was stored, and the set overrides place the children from it. Rows and
 * columns share one implementation, told apart by an isVertical argument, while the grid supplies
 * its own. The horizontal input pass must come before the others because it gathers the children.
 */
#pragma once

// Components that place child rect transforms: the layout group base
// (padding, alignment, the children that take part, the placement
// primitive), rows and columns sharing space by minimum, preferred and
// flexible sizes, and grids of equal cells; and the layout element through
// which a child overrides the sizes the groups read or leaves layout.

#include <cstdint>
#include <vector>

#include "ScriptAPI/GeometryTypes.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/UI/Layout.h"

namespace OrvexEngine
{
namespace UI
{
// Reports fixed numbers for its rect and can take the rect out of its parent group's layout. It
// does not place anything.
class LayoutElement : public EventSystems::UIBehaviour, public ILayoutElement, public ILayoutIgnorer
{
    ORVEX_SCRIPT_OBJECT(LayoutElement, EventSystems::UIBehaviour)
public:
    void ScriptConstructor();

    bool get_ignoreLayout() override { return m_IgnoreLayout; }
    virtual void set_ignoreLayout(bool value);
    // Both input passes are empty because the sizes are set directly and need no computing.
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float get_minWidth() override { return m_MinWidth; }
    virtual void set_minWidth(float value);
    float get_minHeight() override { return m_MinHeight; }
    virtual void set_minHeight(float value);
    float get_preferredWidth() override { return m_PreferredWidth; }
    virtual void set_preferredWidth(float value);
    float get_preferredHeight() override { return m_PreferredHeight; }
    virtual void set_preferredHeight(float value);
    float get_flexibleWidth() override { return m_FlexibleWidth; }
    virtual void set_flexibleWidth(float value);
    float get_flexibleHeight() override { return m_FlexibleHeight; }
    virtual void set_flexibleHeight(float value);
    // One above LayoutGroup's 0, so that an element on the same rect as a group can override the
    // group's computed sizes.
    int32_t get_layoutPriority() override { return 1; }

    void OnEnable() override;
    void OnDisable() override;
    // Marked both before and after the move: the earlier call reaches the layout root being left,
    // the later one the root being joined.
    void OnTransformParentChanged() override { SetDirty(); }
    void OnBeforeTransformParentChanged() override { SetDirty(); }
    // Animation writes the fields without going through the setters, so the change has to be
    // marked here.
    void OnDidApplyAnimationProperties() override { SetDirty(); }
    void SetDirty();

    bool m_IgnoreLayout;
    // Sizes start at -1; see ScriptConstructor.
    float m_MinWidth;
    float m_MinHeight;
    float m_PreferredWidth;
    float m_PreferredHeight;
    float m_FlexibleWidth;
    float m_FlexibleHeight;
};

// Base of the groups, acting in two roles: as an element it reports totals to a parent group, and
// as a controller it places its own children. The vertical input pass and both set passes are left
// to derived classes.
class LayoutGroup : public EventSystems::UIBehaviour, public ILayoutElement, public ILayoutGroup
{
    ORVEX_SCRIPT_OBJECT(LayoutGroup, EventSystems::UIBehaviour)
public:
    void ScriptConstructor();

    Ref<RectOffset> get_padding() const { return m_Padding; }
    // Replacing the padding object marks the layout; changing values inside the current RectOffset
    // does not pass through here.
    void set_padding(Ref<RectOffset> value) { SetProperty(m_Padding, std::move(value)); }
    TextAnchor get_childAlignment() const { return m_ChildAlignment; }
    void set_childAlignment(TextAnchor value) { SetProperty(m_ChildAlignment, value); }
    Ref<RectTransform> get_rectTransform();
    // A reference to the live list, which the next horizontal input pass clears and refills, so
    // callers should not keep it or its iterators.
    const std::vector<Ref<RectTransform>>& get_rectChildren() const { return m_RectChildren; }

    void CalculateLayoutInputHorizontal() override;
    // The six size getters return stored totals, which are current only after the input pass of
    // their axis has run.
    float get_minWidth() override { return m_TotalMinSize.x; }
    float get_preferredWidth() override { return m_TotalPreferredSize.x; }
    float get_flexibleWidth() override { return m_TotalFlexibleSize.x; }
    float get_minHeight() override { return m_TotalMinSize.y; }
    float get_preferredHeight() override { return m_TotalPreferredSize.y; }
    float get_flexibleHeight() override { return m_TotalFlexibleSize.y; }
    int32_t get_layoutPriority() override { return 0; }
    virtual void OnTransformChildrenChanged() { SetDirty(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override { SetDirty(); }
    void OnRectTransformDimensionsChange() override;

    bool get_isRootLayoutGroup();
    // The axis argument is 0 for horizontal and anything else for vertical, here and in the other
    // per-axis methods.
    float GetTotalMinSize(int32_t axis) const { return axis == 0 ? m_TotalMinSize.x : m_TotalMinSize.y; }
    float GetTotalPreferredSize(int32_t axis) const
    {
        return axis == 0 ? m_TotalPreferredSize.x : m_TotalPreferredSize.y;
    }
    float GetTotalFlexibleSize(int32_t axis) const { return axis == 0 ? m_TotalFlexibleSize.x : m_TotalFlexibleSize.y; }
    float GetStartOffset(int32_t axis, float requiredSpaceWithoutPadding);
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int32_t axis);
    void SetChildAlongAxis(const Ref<RectTransform>& rect, int32_t axis, float pos, float size);
    void SetDirty();
    // The own rect's size along the axis.
    float OwnSize(int32_t axis);

    // Common path of the setters: an unchanged value returns early, so assigning the same value
    // repeatedly queues no rebuild.
    template <class T>
    void SetProperty(T& current, T value)
    {
        // References are compared by identity, not content. Passing back the same object after
        // editing it counts as unchanged.
        if constexpr (ScriptRuntime::RefTraits<T>::kIsRef)
        {
            if (!current && !value)
                return;
            if (current && current.Get() == value.Get())
                return;
        }
        else if constexpr (std::is_same_v<T, Vector2>)
        {
            // Exact, as value equality is; the vector's == is approximate.
            if (current.x == value.x && current.y == value.y)
                return;
        }
        else if (current == value)
            return;
        current = std::move(value);
        SetDirty();
    }

    // Must not be null during layout; the sizing code dereferences it unchecked.
    Ref<RectOffset> m_Padding;
    TextAnchor m_ChildAlignment;
    Ref<RectTransform> m_Rect;
    // Records the children this group drives; refilled by the set passes and cleared by the
    // horizontal input pass and on disable.
    DrivenRectTransformTracker m_Tracker;
    // The totals hold width in x and height in y. For rows, columns and grids they include the
    // padding.
    Vector2 m_TotalMinSize;
    Vector2 m_TotalPreferredSize;
    Vector2 m_TotalFlexibleSize;
    // The active children that don't ignore layout, in sibling order. All passes after the
    // horizontal input pass rely on it.
    std::vector<Ref<RectTransform>> m_RectChildren;
};

// Shared logic of rows and columns. Derived classes only choose isVertical and which axis each
// pass handles.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup
{
    ORVEX_SCRIPT_OBJECT(HorizontalOrVerticalLayoutGroup, LayoutGroup)
public:
    void ScriptConstructor();

    float get_spacing() const { return m_Spacing; }
    void set_spacing(float value) { SetProperty(m_Spacing, value); }
    bool get_childForceExpandWidth() const { return m_ChildForceExpandWidth; }
    void set_childForceExpandWidth(bool value) { SetProperty(m_ChildForceExpandWidth, value); }
    bool get_childForceExpandHeight() const { return m_ChildForceExpandHeight; }
    void set_childForceExpandHeight(bool value) { SetProperty(m_ChildForceExpandHeight, value); }

    void CalcAlongAxis(int32_t axis, bool isVertical);
    void SetChildrenAlongAxis(int32_t axis, bool isVertical);

    // Gap between neighbouring children along the group's direction; it is not applied across it
    // or at the ends.
    float m_Spacing;
    bool m_ChildForceExpandWidth;
    bool m_ChildForceExpandHeight;

private:
    void ChildSizes(const Ref<RectTransform>& child, int32_t axis, float& min, float& preferred, float& flexible);
};

// A row: axis 0 adds the children up, axis 1 takes the largest.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup
{
    ORVEX_SCRIPT_OBJECT(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)
public:
    void CalculateLayoutInputHorizontal() override
    {
        // Collects the children before CalcAlongAxis reads them; the vertical input pass reuses
        // that list.
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0, false);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

// A column: the same calls as a row with isVertical true, so axis 1 adds up and axis 0 takes the
// largest.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup
{
    ORVEX_SCRIPT_OBJECT(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)
public:
    void CalculateLayoutInputHorizontal() override
    {
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0, true);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

// Places children in equal cells whose size comes from m_CellSize; the children's own sizes are
// not read.
class GridLayoutGroup : public LayoutGroup
{
    ORVEX_SCRIPT_OBJECT(GridLayoutGroup, LayoutGroup)
public:
    // The values are used arithmetically: value % 2 is 1 for the right side and value / 2 is 1 for
    // the lower side. Renumbering them would break SetCellsAlongAxis.
    enum class Corner : int32_t
    {
        UpperLeft = 0,
        UpperRight = 1,
        LowerLeft = 2,
        LowerRight = 3,
    };
    // The direction filled first: Horizontal completes a row before starting the next, Vertical
    // completes a column.
    enum class Axis : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };
    // Flexible fits as many cells as the rect allows; the other two fix one count and derive the
    // other from the number of children.
    enum class Constraint : int32_t
    {
        Flexible = 0,
        FixedColumnCount = 1,
        FixedRowCount = 2,
    };
    void ScriptConstructor();

    Corner get_startCorner() const { return m_StartCorner; }
    void set_startCorner(Corner value) { SetProperty(m_StartCorner, value); }
    Axis get_startAxis() const { return m_StartAxis; }
    void set_startAxis(Axis value) { SetProperty(m_StartAxis, value); }
    Vector2 get_cellSize() const { return m_CellSize; }
    void set_cellSize(Vector2 value) { SetProperty(m_CellSize, value); }
    Vector2 get_spacing() const { return m_Spacing; }
    void set_spacing(Vector2 value) { SetProperty(m_Spacing, value); }
    Constraint get_constraint() const { return m_Constraint; }
    void set_constraint(Constraint value) { SetProperty(m_Constraint, value); }
    int32_t get_constraintCount() const { return m_ConstraintCount; }
    // Held at 1 or more because the layout divides the number of children by it.
    void set_constraintCount(int32_t value) { SetProperty(m_ConstraintCount, std::max<int32_t>(1, value)); }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    // Sets only anchors and sizes; the vertical pass sets the positions on both axes.
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }
    void SetCellsAlongAxis(int32_t axis);

    Corner m_StartCorner;
    Axis m_StartAxis;
    Vector2 m_CellSize;
    // Gaps between columns in x and between rows in y, with none at the outer edges.
    Vector2 m_Spacing;
    Constraint m_Constraint;
    // Columns or rows, depending on m_Constraint; unused when that is Flexible.
    int32_t m_ConstraintCount;
};
} // namespace UI
} // namespace OrvexEngine

// The slash in the registered names marks an enum nested in GridLayoutGroup.
ORVEX_SCRIPT_ENUM(OrvexEngine::UI::GridLayoutGroup::Corner, "OrvexEngine.dll", "OrvexEngine.UI",
                  "GridLayoutGroup/Corner")
ORVEX_SCRIPT_ENUM(OrvexEngine::UI::GridLayoutGroup::Axis, "OrvexEngine.dll", "OrvexEngine.UI", "GridLayoutGroup/Axis")
ORVEX_SCRIPT_ENUM(OrvexEngine::UI::GridLayoutGroup::Constraint, "OrvexEngine.dll", "OrvexEngine.UI",
                  "GridLayoutGroup/Constraint")
