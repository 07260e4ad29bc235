/*
 * Measures and places the children of layout groups, and registers the components with the script
 * runtime. The horizontal input pass collects the participating children into m_RectChildren; the
 * input passes then store totals per axis through SetLayoutInputForAxis, and the set passes read
 * the child list and the rect's current size to position each child with SetChildAlongAxis. The
 * horizontal input pass therefore has to come first, and rows and columns need the totals of an
 * axis before placing along it. Property changes and lifecycle events don't lay anything out
 * themselves; they mark the rect with LayoutRebuilder.
 */
#include "ScriptAPI/Attributes.h"
#include "ScriptAPI/UI/LayoutGroups.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Host/ScriptRuntime/Invocation.h"
#include "ScriptAPI/Mathf.h"
#include "ScriptAPI/SerializationAttributes.h"
#include "ScriptAPI/UI/ListPool.h"
#include "ScriptAPI/UI/SetPropertyUtility.h"

namespace SR = ScriptRuntime;
using ScriptRuntime::Ref;

namespace OrvexEngine
{
namespace UI
{
namespace
{
using EventSystems::IsAlive;

// Accepts min above max, which std::clamp does not allow: a value below min gives min, and any
// other value then gives max. SetChildrenAlongAxis can pass such a pair when a child's minimum
// exceeds its upper limit.
float LayoutGroupsClamp(float value, float min, float max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

// The rounded value must fit in int32_t, because converting a float outside that range is
// undefined.
int32_t LayoutGroupsCeil(float value)
{
    return static_cast<int32_t>(std::ceil(value));
}

// Rounds toward minus infinity, where a plain cast would round toward zero: -0.5 gives -1, which
// the callers then raise to 1 with std::max.
int32_t LayoutGroupsFloor(float value)
{
    return static_cast<int32_t>(std::floor(value));
}
} // namespace

// ---- LayoutElement -----------------------------------------------------------

void LayoutElement::ScriptConstructor()
{
    // All six sizes start at -1 rather than 0, so an untouched element differs from one that asks
    // for a size of zero.
    m_MinWidth = m_MinHeight = m_PreferredWidth = m_PreferredHeight = m_FlexibleWidth = m_FlexibleHeight = -1.0f;
}

// Each generated setter takes its parameter type from the field, so one macro serves the bool and
// the floats. A rebuild is marked only when SetStruct returns true.
#define ORVEX_UI_ELEMENT_SETTER(Name, Field)                                                                           \
    void LayoutElement::set_##Name(decltype(Field) value)                                                              \
    {                                                                                                                  \
        if (SetPropertyUtility::SetStruct(Field, value))                                                               \
            SetDirty();                                                                                                \
    }
ORVEX_UI_ELEMENT_SETTER(ignoreLayout, m_IgnoreLayout)
ORVEX_UI_ELEMENT_SETTER(minWidth, m_MinWidth)
ORVEX_UI_ELEMENT_SETTER(minHeight, m_MinHeight)
ORVEX_UI_ELEMENT_SETTER(preferredWidth, m_PreferredWidth)
ORVEX_UI_ELEMENT_SETTER(preferredHeight, m_PreferredHeight)
ORVEX_UI_ELEMENT_SETTER(flexibleWidth, m_FlexibleWidth)
ORVEX_UI_ELEMENT_SETTER(flexibleHeight, m_FlexibleHeight)
#undef ORVEX_UI_ELEMENT_SETTER

void LayoutElement::OnEnable()
{
    // The base runs first, since SetDirty does nothing unless IsActive() holds.
    UIBehaviour::OnEnable();
    SetDirty();
}

void LayoutElement::OnDisable()
{
    // Marked ahead of the base call. SetDirty still tests IsActive(), unlike
    // LayoutGroup::OnDisable, which marks the rect directly.
    SetDirty();
    UIBehaviour::OnDisable();
}

// Marks the element's own rect. The rebuild is queued, so several setters called in a row don't
// each lay out the tree.
void LayoutElement::SetDirty()
{
    if (!IsActive())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(SR::As<RectTransform>(get_transform()));
}

// ---- LayoutGroup -------------------------------------------------------------

void LayoutGroup::ScriptConstructor()
{
    // The sizing code dereferences m_Padding without a null check, so a group needs a RectOffset
    // from the start.
    m_Padding = SR::New<RectOffset>();
    m_Padding->ScriptConstructor();
    m_ChildAlignment = TextAnchor::UpperLeft;
}

// Caches the transform in m_Rect and looks it up again once the cached one is null or destroyed.
Ref<RectTransform> LayoutGroup::get_rectTransform()
{
    if (!IsAlive(m_Rect))
        m_Rect = SR::As<RectTransform>(get_transform());
    return m_Rect;
}

// Reads the rect as it is now, so the result depends on which passes have already resized it. Axis
// 0 is width and any other value is height.
float LayoutGroup::OwnSize(int32_t axis)
{
    Rect rect = get_rectTransform()->get_rect();
    return axis == 0 ? rect.get_width() : rect.get_height();
}

// Rebuilds the list of children that the other passes work on, in sibling order. Derived groups
// call this before computing their own totals; without it they would measure and place the
// children of the previous layout.
void LayoutGroup::CalculateLayoutInputHorizontal()
{
    m_RectChildren.clear();
    Ref<RectTransform> own = get_rectTransform();
    for (int32_t i = 0; i < own->get_childCount(); ++i)
    {
        // A child whose transform is not a RectTransform has no rect to drive and is dropped by
        // the IsAlive test, as are inactive children.
        Ref<RectTransform> child = SR::As<RectTransform>(own->GetChild(i));
        if (!IsAlive(child) || !child->get_gameObject()->get_activeInHierarchy())
            continue;
        // The first ignorer decides, enabled or not.
        Ref<ComponentList> ignorers = LayoutRebuilder::TakeLayoutComponents<ILayoutIgnorer>(child, false);
        // The count is tested first, so element 0 is read only when it exists. AsHandler can be
        // dereferenced because TakeLayoutComponents has already removed the components for which
        // it returns null.
        bool ignore = ignorers->Count() > 0 &&
                      EventSystems::Detail::AsHandler<ILayoutIgnorer>(*(*ignorers)[0])->get_ignoreLayout();
        // The list is pooled, so the ignorer's answer is taken before the list goes back.
        ComponentListPool::Release(ignorers);
        if (!ignore)
            m_RectChildren.push_back(child);
    }
    // Drops every driven rect from the last layout. The set passes add the current children again,
    // so a child that has left the group does not stay marked as driven.
    m_Tracker.Clear();
}

void LayoutGroup::OnEnable()
{
    UIBehaviour::OnEnable();
    SetDirty();
}

// Releases the driven children and marks the rect without going through SetDirty, so the request
// does not depend on IsActive().
void LayoutGroup::OnDisable()
{
    m_Tracker.Clear();
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    UIBehaviour::OnDisable();
}

// A group below another group is resized by that parent during layout, so marking here would ask
// for a new rebuild in answer to the layout's own work. Only a group with no layout group on its
// parent marks itself.
void LayoutGroup::OnRectTransformDimensionsChange()
{
    UIBehaviour::OnRectTransformDimensionsChange();
    if (get_isRootLayoutGroup())
        SetDirty();
}

// Looks at the direct parent only; a group further up does not count. A missing or destroyed
// parent makes this a root.
bool LayoutGroup::get_isRootLayoutGroup()
{
    Ref<Transform> parent = get_transform()->get_parent();
    if (!IsAlive(parent))
        return true;
    // With strip false, a disabled layout group on the parent still counts, and this group is then
    // not a root.
    Ref<ComponentList> groups = LayoutRebuilder::TakeLayoutComponents<ILayoutGroup>(parent, false);
    bool root = groups->Count() == 0;
    ComponentListPool::Release(groups);
    return root;
}

// Returns the distance from the left or top edge at which content of the given size starts. For
// example, with width 200, left padding 10, total horizontal padding 20 and content 100, the
// surplus is 80; a centred alignment gives 10 + 80 * 0.5 = 50. When the content is too large the
// surplus is negative, so centred or far-side content starts before the padding edge.
float LayoutGroup::GetStartOffset(int32_t axis, float requiredSpaceWithoutPadding)
{
    // Padding is added here, so callers must pass a size without it.
    float required = requiredSpaceWithoutPadding +
                     static_cast<float>(axis == 0 ? m_Padding->get_horizontal() : m_Padding->get_vertical());
    float surplus = OwnSize(axis) - required;
    int32_t alignment = static_cast<int32_t>(m_ChildAlignment);
    // The alignment value is row * 3 + column, so the remainder picks the horizontal third and the
    // quotient the vertical one. Value 5 gives 5 % 3 = 2, factor 1 (right), and 5 / 3 = 1, factor
    // 0.5 (middle).
    float factor = static_cast<float>(axis == 0 ? alignment % 3 : alignment / 3) * 0.5f;
    return static_cast<float>(axis == 0 ? m_Padding->get_left() : m_Padding->get_top()) + surplus * factor;
}

// Stores one axis of each total and leaves the other axis alone. The size getters return these
// values, which is how a parent group measures this one.
void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int32_t axis)
{
    (axis == 0 ? m_TotalMinSize.x : m_TotalMinSize.y) = totalMin;
    (axis == 0 ? m_TotalPreferredSize.x : m_TotalPreferredSize.y) = totalPreferred;
    (axis == 0 ? m_TotalFlexibleSize.x : m_TotalFlexibleSize.y) = totalFlexible;
}

// The placement primitive for all the groups. Positions are measured from the left or top edge, so
// a larger pos moves the child right or down.
void LayoutGroup::SetChildAlongAxis(const Ref<RectTransform>& rect, int32_t axis, float pos, float size)
{
    if (!rect)
        return;
    // Recorded before the rect is changed, on each call, with all its properties marked as driven
    // by this group. The input pass clears these records.
    m_Tracker.Add(Ref<OrvexEngine::Object>(this), rect, DrivenTransformProperties::All);
    rect->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

// Requests are ignored while the group is inactive; OnEnable marks the rect again later.
void LayoutGroup::SetDirty()
{
    if (!IsActive())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

// ---- Rows and columns --------------------------------------------------------

void HorizontalOrVerticalLayoutGroup::ScriptConstructor()
{
    // The base creates the padding and sets the alignment; only the expand flags are added here,
    // so by default children share leftover space.
    LayoutGroup::ScriptConstructor();
    m_ChildForceExpandWidth = true;
    m_ChildForceExpandHeight = true;
}

// Reads a child's three sizes for one axis. Measuring and placing both go through here, so the
// flexible weights used for placement match the total they are divided by.
void HorizontalOrVerticalLayoutGroup::ChildSizes(const Ref<RectTransform>& child, int32_t axis, float& min,
                                                 float& preferred, float& flexible)
{
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
    // Force expand is a floor, not a replacement: weights 0 and 3 become 1 and 3, so the second
    // child still gets three times the extra space of the first.
    if (axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight)
        flexible = std::max(flexible, 1.0f);
}

// Computes the group's totals for one axis. Along its direction the children's sizes add up;
// across it the largest child decides. With padding 20, spacing 5 and minimums 30 and 40, the
// total minimum is 20 + 35 + 45 - 5 = 95 along and 40 + 20 = 60 across.
void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int32_t axis, bool isVertical)
{
    float pad = static_cast<float>(axis == 0 ? m_Padding->get_horizontal() : m_Padding->get_vertical());
    float totalMin = pad;
    float totalPreferred = pad;
    float totalFlexible = 0.0f;
    // True when the axis is the direction in which the children follow each other: axis 1 for a
    // column, axis 0 for a row.
    bool along = (axis == 1) == isVertical;
    for (const Ref<RectTransform>& child : m_RectChildren)
    {
        float min, preferred, flexible;
        ChildSizes(child, axis, min, preferred, flexible);
        if (along)
        {
            totalMin += min + m_Spacing;
            totalPreferred += preferred + m_Spacing;
            totalFlexible += flexible;
        }
        else
        {
            totalMin = std::max(min + pad, totalMin);
            totalPreferred = std::max(preferred + pad, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        }
    }
    // The loop adds spacing after each child, one gap too many. An empty group added none, so its
    // total stays at the padding.
    if (along && !m_RectChildren.empty())
    {
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    // Keeps preferred at or above minimum, so the interpolation range in SetChildrenAlongAxis is
    // never negative.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Places the children on one axis from the rect's current size. Along the group's direction it
// relies on the totals that CalcAlongAxis stored for the same axis; across it, each child is sized
// and aligned on its own.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int32_t axis, bool isVertical)
{
    float size = OwnSize(axis);
    bool along = (axis == 1) == isVertical;
    if (!along)
    {
        float inner = size - static_cast<float>(axis == 0 ? m_Padding->get_horizontal() : m_Padding->get_vertical());
        for (const Ref<RectTransform>& child : m_RectChildren)
        {
            float min, preferred, flexible;
            ChildSizes(child, axis, min, preferred, flexible);
            // With size 100 and padding 10, inner is 90: a child with minimum 20 and preferred 60
            // gets 60, or the full 90 if it is flexible. A minimum above inner wins, and the child
            // then extends past the padding.
            float childSize = LayoutGroupsClamp(inner, min, flexible > 0.0f ? size : preferred);
            float pos = GetStartOffset(axis, childSize);
            SetChildAlongAxis(child, axis, pos, childSize);
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? m_Padding->get_left() : m_Padding->get_top());
    float pad = static_cast<float>(axis == 0 ? m_Padding->get_horizontal() : m_Padding->get_vertical());
    // Alignment matters along the axis only when there is space left and no child to absorb it.
    // The stored total includes padding and GetStartOffset adds it again, hence the subtraction.
    if (GetTotalFlexibleSize(axis) == 0.0f && size > GetTotalPreferredSize(axis))
        pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - pad);
    // How far children grow from minimum to preferred. With totals 100 and 200 and size 150, t is
    // 0.5, so a child with minimum 30 and preferred 70 gets 50. Equal totals skip the division by
    // zero, and a size below the minimum total gives 0, so children keep their minimum and run
    // past the edge.
    float t = 0.0f;
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        t = Mathf::Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    // Extra size per unit of flexible weight, once all preferred sizes are met. With size 260,
    // preferred total 200 and flexible total 3, f is 20, so a child of weight 2 gains 40.
    float f = 0.0f;
    if (size > GetTotalPreferredSize(axis) && GetTotalFlexibleSize(axis) > 0.0f)
        f = (size - GetTotalPreferredSize(axis)) / GetTotalFlexibleSize(axis);
    for (const Ref<RectTransform>& child : m_RectChildren)
    {
        float min, preferred, flexible;
        ChildSizes(child, axis, min, preferred, flexible);
        float childSize = min + (preferred - min) * t + flexible * f;
        SetChildAlongAxis(child, axis, pos, childSize);
        // Spacing is a fixed gap that neither t nor f scales.
        pos += childSize + m_Spacing;
    }
}

// ---- Grid --------------------------------------------------------------------

void GridLayoutGroup::ScriptConstructor()
{
    LayoutGroup::ScriptConstructor();
    m_CellSize = Vector2(100.0f, 100.0f);
    // Read only under the two fixed constraints; the flexible one derives its counts from the
    // available space.
    m_ConstraintCount = 2;
}

// Reports the width needed for the column count. The base call has to come first because the child
// count is read from the list it fills.
void GridLayoutGroup::CalculateLayoutInputHorizontal()
{
    LayoutGroup::CalculateLayoutInputHorizontal();
    const float n = static_cast<float>(m_RectChildren.size());
    int32_t minColumns, preferredColumns;
    // For fixed rows, 7 children in 3 rows need ceil(2.333 - 0.001) = 3 columns. The small
    // subtraction keeps an exact quotient that rounding left slightly high from adding a column.
    if (m_Constraint == Constraint::FixedColumnCount)
        minColumns = preferredColumns = m_ConstraintCount;
    else if (m_Constraint == Constraint::FixedRowCount)
        minColumns = preferredColumns = LayoutGroupsCeil(n / static_cast<float>(m_ConstraintCount) - 0.001f);
    else
    {
        // A flexible grid can shrink to a single column and prefers a roughly square shape: 10
        // children prefer ceil(3.16) = 4 columns.
        minColumns = 1;
        preferredColumns = LayoutGroupsCeil(std::sqrt(n));
    }
    const float pad = static_cast<float>(m_Padding->get_horizontal());
    // Columns have one gap fewer than cells, so one spacing is taken off: 3 cells of 100 with
    // spacing 10 give 320 plus padding.
    SetLayoutInputForAxis(pad + (m_CellSize.x + m_Spacing.x) * static_cast<float>(minColumns) - m_Spacing.x,
                          pad + (m_CellSize.x + m_Spacing.x) * static_cast<float>(preferredColumns) - m_Spacing.x,
                          -1.0f, 0);
}

// Reports the height needed for the row count, using the children collected by the horizontal
// input pass.
void GridLayoutGroup::CalculateLayoutInputVertical()
{
    const float n = static_cast<float>(m_RectChildren.size());
    int32_t minRows;
    if (m_Constraint == Constraint::FixedColumnCount)
        minRows = LayoutGroupsCeil(n / static_cast<float>(m_ConstraintCount) - 0.001f);
    else if (m_Constraint == Constraint::FixedRowCount)
        minRows = m_ConstraintCount;
    else
    {
        // A flexible grid's rows depend on how many columns fit the current width, so the width
        // must already be final. At width 320 without padding, cells of 100 and spacing 10 give
        // floor(330.001 / 110) = 3 columns, and 7 children then need 3 rows. Spacing is added once
        // because the last column has no gap after it.
        float width = OwnSize(0);
        int32_t cellCountX = std::max(
            1, LayoutGroupsFloor((width - static_cast<float>(m_Padding->get_horizontal()) + m_Spacing.x + 0.001f) /
                                 (m_CellSize.x + m_Spacing.x)));
        minRows = LayoutGroupsCeil(n / static_cast<float>(cellCountX));
    }
    float minSpace = static_cast<float>(m_Padding->get_vertical()) +
                     (m_CellSize.y + m_Spacing.y) * static_cast<float>(minRows) - m_Spacing.y;
    // Minimum and preferred are the same, since the rows are already settled and cells do not
    // shrink.
    SetLayoutInputForAxis(minSpace, minSpace, -1.0f, 1);
}

// The horizontal pass only fixes anchors and size. Positions on both axes are set in the vertical
// pass, because the arrangement depends on width and height together.
void GridLayoutGroup::SetCellsAlongAxis(int32_t axis)
{
    const int32_t count = static_cast<int32_t>(m_RectChildren.size());
    if (axis == 0)
    {
        for (const Ref<RectTransform>& child : m_RectChildren)
        {
            m_Tracker.Add(Ref<OrvexEngine::Object>(this), child, DrivenTransformProperties::All);
            // Both anchors sit at the parent's top left corner, so sizeDelta is the cell's actual
            // size rather than an offset from a stretched one.
            child->set_anchorMin(Vector2(0.0f, 1.0f));
            child->set_anchorMax(Vector2(0.0f, 1.0f));
            child->set_sizeDelta(m_CellSize);
        }
        return;
    }
    const float width = OwnSize(0);
    const float height = OwnSize(1);
    const float n = static_cast<float>(count);
    // These counts say how many cells fit or are prescribed on each axis, not how many are
    // occupied.
    int32_t cellCountX = 1;
    int32_t cellCountY = 1;
    if (m_Constraint == Constraint::FixedColumnCount)
    {
        cellCountX = m_ConstraintCount;
        cellCountY = LayoutGroupsCeil(n / static_cast<float>(cellCountX) - 0.001f);
    }
    else if (m_Constraint == Constraint::FixedRowCount)
    {
        cellCountY = m_ConstraintCount;
        cellCountX = LayoutGroupsCeil(n / static_cast<float>(cellCountY) - 0.001f);
    }
    else
    {
        // A cell plus spacing of zero or less can't be divided into the width, so the column count
        // is treated as unlimited. The clamps below bring it down to the number of children.
        cellCountX = m_CellSize.x + m_Spacing.x <= 0.0f
                         ? INT32_MAX
                         : std::max(1, LayoutGroupsFloor((width - static_cast<float>(m_Padding->get_horizontal()) +
                                                          m_Spacing.x + 0.001f) /
                                                         (m_CellSize.x + m_Spacing.x)));
        cellCountY = m_CellSize.y + m_Spacing.y <= 0.0f
                         ? INT32_MAX
                         : std::max(1, LayoutGroupsFloor((height - static_cast<float>(m_Padding->get_vertical()) +
                                                          m_Spacing.y + 0.001f) /
                                                         (m_CellSize.y + m_Spacing.y)));
    }
    // Splits the corner into two flags: LowerRight is 3, giving 3 % 2 = 1 for right and 3 / 2 = 1
    // for lower.
    const int32_t cornerX = static_cast<int32_t>(m_StartCorner) % 2;
    const int32_t cornerY = static_cast<int32_t>(m_StartCorner) / 2;
    int32_t cellsPerMainAxis, actualCellCountX, actualCellCountY;
    // Keeps the upper bound of the clamps at 1 or more when there are no children, as std::clamp
    // requires a bound not below its lower one.
    const int32_t atLeastOne = std::max(1, count);
    if (m_StartAxis == Axis::Horizontal)
    {
        // Wrapping uses the full capacity, while the actual counts cover only the occupied block,
        // so that alignment acts on the cells in use. With room for 8 columns and 5 children, the
        // block is 5 wide and 1 high.
        cellsPerMainAxis = cellCountX;
        actualCellCountX = std::clamp(cellCountX, 1, atLeastOne);
        actualCellCountY =
            std::clamp(cellCountY, 1, std::max(1, LayoutGroupsCeil(n / static_cast<float>(cellsPerMainAxis))));
    }
    else
    {
        cellsPerMainAxis = cellCountY;
        actualCellCountY = std::clamp(cellCountY, 1, atLeastOne);
        actualCellCountX =
            std::clamp(cellCountX, 1, std::max(1, LayoutGroupsCeil(n / static_cast<float>(cellsPerMainAxis))));
    }
    // Padding is left out because GetStartOffset adds it.
    const Vector2 required(
        static_cast<float>(actualCellCountX) * m_CellSize.x + static_cast<float>(actualCellCountX - 1) * m_Spacing.x,
        static_cast<float>(actualCellCountY) * m_CellSize.y + static_cast<float>(actualCellCountY - 1) * m_Spacing.y);
    const Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int32_t i = 0; i < count; ++i)
    {
        // With 4 cells per row, child 5 lands in column 1 of row 1, counted from zero. A vertical
        // start axis swaps the two results and fills columns first.
        int32_t posX, posY;
        if (m_StartAxis == Axis::Horizontal)
        {
            posX = i % cellsPerMainAxis;
            posY = i / cellsPerMainAxis;
        }
        else
        {
            posX = i / cellsPerMainAxis;
            posY = i % cellsPerMainAxis;
        }
        // Starting from the right or bottom mirrors the index within the occupied block: in 4
        // columns, column 1 becomes 4 - 1 - 1 = 2.
        if (cornerX == 1)
            posX = actualCellCountX - 1 - posX;
        if (cornerY == 1)
            posY = actualCellCountY - 1 - posY;
        const Ref<RectTransform>& child = m_RectChildren[static_cast<size_t>(i)];
        // Writes both axes here, replacing the provisional placement from the horizontal pass.
        SetChildAlongAxis(child, 0, start.x + (m_CellSize.x + m_Spacing.x) * static_cast<float>(posX), m_CellSize.x);
        SetChildAlongAxis(child, 1, start.y + (m_CellSize.y + m_Spacing.y) * static_cast<float>(posY), m_CellSize.y);
    }
}
} // namespace UI
} // namespace OrvexEngine

namespace UIGroups = OrvexEngine::UI;

ORVEX_SCRIPT_CLASS(UIGroups::LayoutElement, "OrvexEngine.dll", "OrvexEngine.UI", "LayoutElement")
{
    c.CustomAttribute(&OrvexEngine::RequireComponent::StaticClass,
                      &OrvexEngine::RequireComponent::Of<OrvexEngine::RectTransform>);
    c.Implements<UIGroups::ILayoutElement>();
    c.Implements<UIGroups::ILayoutIgnorer>();
    // Attribute list shared by the fields below, marking private fields as serialized.
    const std::initializer_list<SR::ClassGetter> stored = {&OrvexEngine::SerializeField::StaticClass};
    c.Field("m_IgnoreLayout", &UIGroups::LayoutElement::m_IgnoreLayout, SR::FieldAttr::Private, stored);
    c.Field("m_MinWidth", &UIGroups::LayoutElement::m_MinWidth, SR::FieldAttr::Private, stored);
    c.Field("m_MinHeight", &UIGroups::LayoutElement::m_MinHeight, SR::FieldAttr::Private, stored);
    c.Field("m_PreferredWidth", &UIGroups::LayoutElement::m_PreferredWidth, SR::FieldAttr::Private, stored);
    c.Field("m_PreferredHeight", &UIGroups::LayoutElement::m_PreferredHeight, SR::FieldAttr::Private, stored);
    c.Field("m_FlexibleWidth", &UIGroups::LayoutElement::m_FlexibleWidth, SR::FieldAttr::Private, stored);
    c.Field("m_FlexibleHeight", &UIGroups::LayoutElement::m_FlexibleHeight, SR::FieldAttr::Private, stored);
    c.Constructor(&UIGroups::LayoutElement::ScriptConstructor);
}

ORVEX_SCRIPT_CLASS(UIGroups::LayoutGroup, "OrvexEngine.dll", "OrvexEngine.UI", "LayoutGroup")
{
    c.CustomAttribute(&OrvexEngine::RequireComponent::StaticClass,
                      &OrvexEngine::RequireComponent::Of<OrvexEngine::RectTransform>);
    // Two groups on one object would both drive the same children, so only one is allowed.
    c.CustomAttribute(&OrvexEngine::DisallowMultipleComponent::StaticClass);
    // Registered as abstract and without a constructor; the concrete groups below register theirs.
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Abstract);
    c.Implements<UIGroups::ILayoutElement>();
    c.Implements<UIGroups::ILayoutGroup>();
    c.Implements<UIGroups::ILayoutController>();
    const std::initializer_list<SR::ClassGetter> stored = {&OrvexEngine::SerializeField::StaticClass};
    c.Field("m_Padding", &UIGroups::LayoutGroup::m_Padding, SR::FieldAttr::Private, stored);
    c.Field("m_ChildAlignment", &UIGroups::LayoutGroup::m_ChildAlignment, SR::FieldAttr::Private, stored);
    // Takes no field argument, so it has to stay right after the m_ChildAlignment registration it
    // belongs to.
    c.FormerlySerializedAs("m_Alignment");
    // This and the totals carry no serialize attribute: the transform is looked up on demand and
    // the totals are recomputed by the input passes.
    c.Field("m_Rect", &UIGroups::LayoutGroup::m_Rect, SR::FieldAttr::Private);
    c.Field("m_TotalMinSize", &UIGroups::LayoutGroup::m_TotalMinSize, SR::FieldAttr::Private);
    c.Field("m_TotalPreferredSize", &UIGroups::LayoutGroup::m_TotalPreferredSize, SR::FieldAttr::Private);
    c.Field("m_TotalFlexibleSize", &UIGroups::LayoutGroup::m_TotalFlexibleSize, SR::FieldAttr::Private);
    // Exposes by name the hook that marks the layout when children are added or removed.
    c.Method<&UIGroups::LayoutGroup::OnTransformChildrenChanged>("OnTransformChildrenChanged",
                                                                 SR::MethodAttr::Public | SR::MethodAttr::Virtual);
}

ORVEX_SCRIPT_CLASS(UIGroups::HorizontalOrVerticalLayoutGroup, "OrvexEngine.dll", "OrvexEngine.UI",
                   "HorizontalOrVerticalLayoutGroup")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Abstract);
    const std::initializer_list<SR::ClassGetter> stored = {&OrvexEngine::SerializeField::StaticClass};
    c.Field("m_Spacing", &UIGroups::HorizontalOrVerticalLayoutGroup::m_Spacing, SR::FieldAttr::Private, stored);
    c.Field("m_ChildForceExpandWidth", &UIGroups::HorizontalOrVerticalLayoutGroup::m_ChildForceExpandWidth,
            SR::FieldAttr::Private, stored);
    c.Field("m_ChildForceExpandHeight", &UIGroups::HorizontalOrVerticalLayoutGroup::m_ChildForceExpandHeight,
            SR::FieldAttr::Private, stored);
}

ORVEX_SCRIPT_CLASS(UIGroups::HorizontalLayoutGroup, "OrvexEngine.dll", "OrvexEngine.UI", "HorizontalLayoutGroup")
{
    // The constructor is inherited from HorizontalOrVerticalLayoutGroup, which in turn runs
    // LayoutGroup's.
    c.Constructor(&UIGroups::HorizontalLayoutGroup::ScriptConstructor);
}

ORVEX_SCRIPT_CLASS(UIGroups::VerticalLayoutGroup, "OrvexEngine.dll", "OrvexEngine.UI", "VerticalLayoutGroup")
{
    c.Constructor(&UIGroups::VerticalLayoutGroup::ScriptConstructor);
}

ORVEX_SCRIPT_CLASS(UIGroups::GridLayoutGroup, "OrvexEngine.dll", "OrvexEngine.UI", "GridLayoutGroup")
{
    // All six grid settings are serialized; the grid keeps no computed state of its own beyond the
    // base's totals and child list.
    const std::initializer_list<SR::ClassGetter> stored = {&OrvexEngine::SerializeField::StaticClass};
    c.Field("m_StartCorner", &UIGroups::GridLayoutGroup::m_StartCorner, SR::FieldAttr::Private, stored);
    c.Field("m_StartAxis", &UIGroups::GridLayoutGroup::m_StartAxis, SR::FieldAttr::Private, stored);
    c.Field("m_CellSize", &UIGroups::GridLayoutGroup::m_CellSize, SR::FieldAttr::Private, stored);
    c.Field("m_Spacing", &UIGroups::GridLayoutGroup::m_Spacing, SR::FieldAttr::Private, stored);
    c.Field("m_Constraint", &UIGroups::GridLayoutGroup::m_Constraint, SR::FieldAttr::Private, stored);
    c.Field("m_ConstraintCount", &UIGroups::GridLayoutGroup::m_ConstraintCount, SR::FieldAttr::Private, stored);
    c.Constructor(&UIGroups::GridLayoutGroup::ScriptConstructor);
}
