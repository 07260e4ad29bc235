/*
 * Computes automatic GUI layout in two passes over a tree of entries: sizes are gathered from the
 * children up, then rectangles are handed from the group down. The order is CalcWidth,
 * SetHorizontal, CalcHeight, SetVertical, because wrapped text needs its final width before it can
 * report a height and a scroll group settles its horizontal bar before measuring height. Groups
 * run one shared Measure and Place for both axes, with the childMin, childMax and stretchable
 * totals carrying results from the first to the second. Scroll groups wrap that algorithm to
 * separate content size from visible size. In size bounds, 0 mostly stands for "not set yet".
 */
#include "ScriptAPI/GUILayoutEntry.h"

#include <string>

#include "ScriptAPI/Event.h"
#include "ScriptAPI/GUILayoutUtility.h"
#include "ScriptAPI/Mathf.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::GUILayoutOption, "OrvexEngine.dll", "OrvexEngine", "GUILayoutOption")
{
    using OrvexEngine::GUILayoutOption;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Field("type", &GUILayoutOption::type);
    c.Field("value", &GUILayoutOption::value);
    c.Method<&GUILayoutOption::Construct>(".ctor");
}

// Script-visible names are given as strings, so renaming a C++ member here leaves the name scripts
// see unchanged; changing the string does the opposite.
ORVEX_SCRIPT_CLASS(OrvexEngine::GUILayoutEntry, "OrvexEngine.dll", "OrvexEngine", "GUILayoutEntry")
{
    using OrvexEngine::GUILayoutEntry;
    using OrvexEngine::GUILayoutOptions;
    using OrvexEngine::GUIStyle;
    using OrvexEngine::Ref;
    c.Field("minWidth", &GUILayoutEntry::minWidth);
    c.Field("maxWidth", &GUILayoutEntry::maxWidth);
    c.Field("minHeight", &GUILayoutEntry::minHeight);
    c.Field("maxHeight", &GUILayoutEntry::maxHeight);
    c.Field("rect", &GUILayoutEntry::rect);
    c.Field("stretchWidth", &GUILayoutEntry::stretchWidth);
    c.Field("stretchHeight", &GUILayoutEntry::stretchHeight);
    c.Field("m_Style", &GUILayoutEntry::m_Style, SR::FieldAttr::Private);
    c.StaticField("kDummyRect", &GUILayoutEntry::kDummyRect);
    c.StaticField("indent", &GUILayoutEntry::indent);
    // Construct is overloaded, so each registration needs a cast to pick its signature. Both
    // overloads share the script name .ctor and differ by the trailing options.
    c.Method<static_cast<void (GUILayoutEntry::*)(float, float, float, float, Ref<GUIStyle>)>(
        &GUILayoutEntry::Construct)>(".ctor");
    c.Method<static_cast<void (GUILayoutEntry::*)(float, float, float, float, Ref<GUIStyle>, GUILayoutOptions)>(
        &GUILayoutEntry::Construct)>(".ctor");
    c.Method<&GUILayoutEntry::get_style>("get_style");
    c.Method<&GUILayoutEntry::set_style>("set_style");
    c.Method<&GUILayoutEntry::ToString>("ToString");
    c.Method<&GUILayoutEntry::get_margin>("get_margin");
    c.Method<&GUILayoutEntry::CalcWidth>("CalcWidth");
    c.Method<&GUILayoutEntry::CalcHeight>("CalcHeight");
    c.Method<&GUILayoutEntry::SetHorizontal>("SetHorizontal");
    c.Method<&GUILayoutEntry::SetVertical>("SetVertical");
    c.Method<&GUILayoutEntry::ApplyStyleSettings>("ApplyStyleSettings");
    c.Method<&GUILayoutEntry::ApplyOptions>("ApplyOptions");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::GUILayoutGroup, "OrvexEngine.dll", "OrvexEngine", "GUILayoutGroup")
{
    using OrvexEngine::GUILayoutGroup;
    c.Field("entries", &GUILayoutGroup::entries);
    c.Field("isVertical", &GUILayoutGroup::isVertical);
    c.Field("resetCoords", &GUILayoutGroup::resetCoords);
    c.Field("spacing", &GUILayoutGroup::spacing);
    c.Field("sameSize", &GUILayoutGroup::sameSize);
    c.Field("isWindow", &GUILayoutGroup::isWindow);
    c.Field("windowID", &GUILayoutGroup::windowID);
    c.Field("cursor", &GUILayoutGroup::cursor, SR::FieldAttr::Private);
    c.Field("stretchableCountX", &GUILayoutGroup::stretchableCountX, SR::FieldAttr::Private);
    c.Field("stretchableCountY", &GUILayoutGroup::stretchableCountY, SR::FieldAttr::Private);
    c.Field("userSpecifiedWidth", &GUILayoutGroup::userSpecifiedWidth, SR::FieldAttr::Private);
    c.Field("userSpecifiedHeight", &GUILayoutGroup::userSpecifiedHeight, SR::FieldAttr::Private);
    c.Field("childMinWidth", &GUILayoutGroup::childMinWidth, SR::FieldAttr::Private);
    c.Field("childMaxWidth", &GUILayoutGroup::childMaxWidth, SR::FieldAttr::Private);
    c.Field("childMinHeight", &GUILayoutGroup::childMinHeight, SR::FieldAttr::Private);
    c.Field("childMaxHeight", &GUILayoutGroup::childMaxHeight, SR::FieldAttr::Private);
    c.Field("m_Margin", &GUILayoutGroup::m_Margin, SR::FieldAttr::Private);
    c.Constructor(&GUILayoutGroup::ScriptConstructor);
    c.Method<&GUILayoutGroup::Add>("Add");
    c.Method<&GUILayoutGroup::GetNext>("GetNext");
    c.Method<&GUILayoutGroup::ResetCursor>("ResetCursor");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::GUIScrollGroup, "OrvexEngine.dll", "OrvexEngine", "GUIScrollGroup")
{
    using OrvexEngine::GUIScrollGroup;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Field("calcMinWidth", &GUIScrollGroup::calcMinWidth);
    c.Field("calcMaxWidth", &GUIScrollGroup::calcMaxWidth);
    c.Field("calcMinHeight", &GUIScrollGroup::calcMinHeight);
    c.Field("calcMaxHeight", &GUIScrollGroup::calcMaxHeight);
    c.Field("clientWidth", &GUIScrollGroup::clientWidth);
    c.Field("clientHeight", &GUIScrollGroup::clientHeight);
    c.Field("allowHorizontalScroll", &GUIScrollGroup::allowHorizontalScroll);
    c.Field("allowVerticalScroll", &GUIScrollGroup::allowVerticalScroll);
    c.Field("needsHorizontalScrollbar", &GUIScrollGroup::needsHorizontalScrollbar);
    c.Field("needsVerticalScrollbar", &GUIScrollGroup::needsVerticalScrollbar);
    c.Field("horizontalScrollbar", &GUIScrollGroup::horizontalScrollbar);
    c.Field("verticalScrollbar", &GUIScrollGroup::verticalScrollbar);
    c.Constructor(&GUIScrollGroup::ScriptConstructor);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::GUIWordWrapSizer, "OrvexEngine.dll", "OrvexEngine", "GUIWordWrapSizer")
{
    using OrvexEngine::GUIWordWrapSizer;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Field("content", &GUIWordWrapSizer::content);
    c.Field("forcedMinHeight", &GUIWordWrapSizer::forcedMinHeight);
    c.Field("forcedMaxHeight", &GUIWordWrapSizer::forcedMaxHeight);
    c.Method<&GUIWordWrapSizer::Construct>(".ctor");
}

namespace OrvexEngine
{
namespace
{
// The fields one pass reads and writes: the width pass works left to right,
// the height pass top to bottom.
struct LayoutAxis
{
    // Bounds and stretch weight of a single entry on this axis, used both for the group itself and
    // for its children.
    float GUILayoutEntry::*min;
    float GUILayoutEntry::*max;
    int32_t GUILayoutEntry::*stretch;
    // Totals over the children, written by Measure and read back by Place. Measure must therefore
    // run before Place on the same axis, or Place shares out space by stale totals.
    float GUILayoutGroup::*childMin;
    float GUILayoutGroup::*childMax;
    int32_t GUILayoutGroup::*stretchable;
    // When set, Measure keeps the children's outer margins inside the group as padding even if the
    // group has no style.
    bool GUILayoutGroup::*userSpecified;
    // Start and end mean left and right in the width pass, top and bottom in the height pass.
    int32_t (RectOffset::*startOf)() const;
    int32_t (RectOffset::*endOf)() const;
    void (RectOffset::*setStart)(int32_t);
    void (RectOffset::*setEnd)(int32_t);
    float (GUIStyle::*fixedSize)();
    bool (GUIStyle::*styleStretches)();
};

// The initializers are matched by position. Several neighbours share a type, such as minWidth and
// maxWidth, so swapping two of them would still compile and silently mix up the layout.
const LayoutAxis kLayoutX = {&GUILayoutEntry::minWidth,
                             &GUILayoutEntry::maxWidth,
                             &GUILayoutEntry::stretchWidth,
                             &GUILayoutGroup::childMinWidth,
                             &GUILayoutGroup::childMaxWidth,
                             &GUILayoutGroup::stretchableCountX,
                             &GUILayoutGroup::userSpecifiedWidth,
                             &RectOffset::get_left,
                             &RectOffset::get_right,
                             &RectOffset::set_left,
                             &RectOffset::set_right,
                             &GUIStyle::get_fixedWidth,
                             &GUIStyle::get_stretchWidth};
const LayoutAxis kLayoutY = {&GUILayoutEntry::minHeight,
                             &GUILayoutEntry::maxHeight,
                             &GUILayoutEntry::stretchHeight,
                             &GUILayoutGroup::childMinHeight,
                             &GUILayoutGroup::childMaxHeight,
                             &GUILayoutGroup::stretchableCountY,
                             &GUILayoutGroup::userSpecifiedHeight,
                             &RectOffset::get_top,
                             &RectOffset::get_bottom,
                             &RectOffset::set_top,
                             &RectOffset::set_bottom,
                             &GUIStyle::get_fixedHeight,
                             &GUIStyle::get_stretchHeight};

// Unboxing needs the exact boxed type: the fixed, min and max size options are read as float,
// while stretch and spacing options go through OptionInt.
float OptionFloat(const Ref<GUILayoutOption>& option)
{
    return SR::Unbox<float>(option->value);
}

int32_t OptionInt(const Ref<GUILayoutOption>& option)
{
    return SR::Unbox<int32_t>(option->value);
}

// Prints a float without padding zeros: std::to_string gives 12.500000, which becomes 12.5, and
// 10.000000 is cut to "10." and then to 10. The point stops the erase, so zeros of the whole part
// survive.
std::string LayoutNumber(float value)
{
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}
} // namespace

// ---- GUILayoutOption ------------------------------------------------------------------------

Ref<GUILayoutOption> GUILayoutOption::New(Type type, Ref<SR::Object> value)
{
    // Creation takes two steps: SR::New makes the object and Construct fills it. Construct is also
    // registered as .ctor, so native and script callers share the same initialization.
    Ref<GUILayoutOption> option = SR::New<GUILayoutOption>();
    option->Construct(type, std::move(value));
    return option;
}

void GUILayoutOption::Construct(Type optionType, Ref<SR::Object> optionValue)
{
    type = optionType;
    value = std::move(optionValue);
}

// ---- GUILayoutEntry -------------------------------------------------------------------------

Ref<GUILayoutEntry> GUILayoutEntry::New(float minWidth, float maxWidth, float minHeight, float maxHeight,
                                        Ref<GUIStyle> style)
{
    Ref<GUILayoutEntry> entry = SR::New<GUILayoutEntry>();
    entry->Construct(minWidth, maxWidth, minHeight, maxHeight, std::move(style));
    return entry;
}

Ref<GUILayoutEntry> GUILayoutEntry::New(float minWidth, float maxWidth, float minHeight, float maxHeight,
                                        Ref<GUIStyle> style, GUILayoutOptions options)
{
    Ref<GUILayoutEntry> entry = SR::New<GUILayoutEntry>();
    entry->Construct(minWidth, maxWidth, minHeight, maxHeight, std::move(style), std::move(options));
    return entry;
}

// This overload accepts a null style and replaces it with the none style, so m_Style can be read
// without a check afterwards.
void GUILayoutEntry::Construct(float minW, float maxW, float minH, float maxH, Ref<GUIStyle> style)
{
    minWidth = minW;
    maxWidth = maxW;
    minHeight = minH;
    maxHeight = maxH;
    rect = Rect(0.0f, 0.0f, 0.0f, 0.0f);
    if (!style)
        style = GUIStyle::get_none();
    set_style(std::move(style));
}

// Unlike the overload without options, this one does not replace a null style, which then meets
// the null check in ApplyStyleSettings. Options come after the style because applying a style
// resets both stretch flags, which would undo a stretch option.
void GUILayoutEntry::Construct(float minW, float maxW, float minH, float maxH, Ref<GUIStyle> style,
                               GUILayoutOptions options)
{
    minWidth = minW;
    maxWidth = maxW;
    minHeight = minH;
    maxHeight = maxH;
    rect = Rect(0.0f, 0.0f, 0.0f, 0.0f);
    set_style(std::move(style));
    ApplyOptions(std::move(options));
}

void GUILayoutEntry::set_style(Ref<GUIStyle> value)
{
    m_Style = value;
    ApplyStyleSettings(std::move(value));
}

Ref<RectOffset> GUILayoutEntry::get_margin()
{
    return m_Style->get_margin();
}

void GUILayoutEntry::SetHorizontal(float x, float width)
{
    rect.m_XMin = x;
    rect.m_Width = width;
}

void GUILayoutEntry::SetVertical(float y, float height)
{
    rect.m_YMin = y;
    rect.m_Height = height;
}

// Derives the stretch flags from the style. A nonzero fixed size wins over the style's stretch
// setting on that axis: fixedWidth 80 with stretchWidth true still gives stretchWidth 0.
void GUILayoutEntry::ApplyStyleSettings(Ref<GUIStyle> style)
{
    GUIStyle& s = *SR::CheckNotNull(style.Get());
    stretchWidth = s.get_fixedWidth() == 0.0f && s.get_stretchWidth() ? 1 : 0;
    stretchHeight = s.get_fixedHeight() == 0.0f && s.get_stretchHeight() ? 1 : 0;
    m_Style = std::move(style);
}

// Applies options in array order, so a later one can override an earlier one. Starting from 0 and
// 0, a maximum of 50 followed by a minimum of 80 ends at 80 and 80; the reverse order ends at 50
// and 50. A null array leaves the entry as it is.
void GUILayoutEntry::ApplyOptions(GUILayoutOptions options)
{
    if (!options)
        return;
    using Type = GUILayoutOption::Type;
    for (size_t i = 0; i < options.Length(); ++i)
    {
        const Ref<GUILayoutOption>& option = options[i];
        switch (option->type)
        {
        case Type::fixedWidth:
            minWidth = maxWidth = OptionFloat(option);
            stretchWidth = 0;
            break;
        case Type::fixedHeight:
            minHeight = maxHeight = OptionFloat(option);
            stretchHeight = 0;
            break;
        // A minimum pushes the maximum up if needed but leaves the stretch flag alone, so the
        // entry can still grow. The fixed and maximum options clear that flag.
        case Type::minWidth:
            minWidth = OptionFloat(option);
            if (maxWidth < minWidth)
                maxWidth = minWidth;
            break;
        case Type::maxWidth:
            maxWidth = OptionFloat(option);
            if (minWidth > maxWidth)
                minWidth = maxWidth;
            stretchWidth = 0;
            break;
        case Type::minHeight:
            minHeight = OptionFloat(option);
            if (maxHeight < minHeight)
                maxHeight = minHeight;
            break;
        case Type::maxHeight:
            maxHeight = OptionFloat(option);
            if (minHeight > maxHeight)
                minHeight = maxHeight;
            stretchHeight = 0;
            break;
        // Stored as a weight, not a flag: Place gives an entry with stretch 2 twice the spare
        // space of one with stretch 1.
        case Type::stretchWidth:
            stretchWidth = OptionInt(option);
            break;
        case Type::stretchHeight:
            stretchHeight = OptionInt(option);
            break;
        default:
            break;
        }
    }
    // Catches bounds handed to Construct in the wrong order that no option corrected. A maximum of
    // 0 is left alone because GUILayoutGroup::Measure and GUIWordWrapSizer::CalcWidth read it as
    // "not set" and fill it in.
    if (maxWidth != 0.0f && maxWidth < minWidth)
        maxWidth = minWidth;
    if (maxHeight != 0.0f && maxHeight < minHeight)
        maxHeight = minHeight;
}

// Spaces are recognized by identity with the one shared space style, not by comparing style
// contents. Measure and Place use this to leave them out of margin handling.
bool GUILayoutEntry::IsSpace() const
{
    return m_Style && m_Style == GUILayoutUtility::s_SpaceStyle();
}

// Builds one line with style name, class name, rectangle and bounds. A plus sign after a bound
// pair marks a nonzero stretch, as in "W: 50-80+". The indent is clamped at 0 so the cast to
// size_t cannot turn a negative value into a huge length.
std::string GUILayoutEntry::EntryText()
{
    std::string text(size_t(std::max(indent, 0)), ' ');
    text += (m_Style ? SR::ToUtf8(m_Style->get_name()) : std::string("NULL")) + " " + GetClass().GetName() + " (" +
            LayoutNumber(rect.m_XMin) + "-" + LayoutNumber(rect.get_xMax()) + ", " + LayoutNumber(rect.m_YMin) + "-" +
            LayoutNumber(rect.get_yMax()) + ")";
    text += " - W: " + LayoutNumber(minWidth) + "-" + LayoutNumber(maxWidth) + (stretchWidth != 0 ? "+" : "");
    text += ", H: " + LayoutNumber(minHeight) + "-" + LayoutNumber(maxHeight) + (stretchHeight != 0 ? "+" : "");
    return text;
}

Ref<SR::String> GUILayoutEntry::ToString()
{
    return SR::String::FromUtf8(EntryText());
}

// ---- GUILayoutGroup -------------------------------------------------------------------------

void GUILayoutGroup::ScriptConstructor()
{
    entries = SR::New<Entries>();
    isVertical = true;
    resetCoords = false;
    spacing = 0.0f;
    sameSize = true;
    isWindow = false;
    windowID = -1;
    cursor = 0;
    stretchableCountX = stretchableCountY = 100;
    userSpecifiedWidth = userSpecifiedHeight = false;
    childMinWidth = childMaxWidth = childMinHeight = childMaxHeight = 100.0f;
    // Must exist before a style is applied, because GUILayoutGroup::ApplyStyleSettings writes the
    // style's margins into this object.
    m_Margin = RectOffset::New(0, 0, 0, 0);
    GUILayoutEntry::Construct(0.0f, 0.0f, 0.0f, 0.0f, GUIStyle::get_none());
}

Ref<GUILayoutGroup> GUILayoutGroup::New()
{
    Ref<GUILayoutGroup> group = SR::New<GUILayoutGroup>();
    group->ScriptConstructor();
    return group;
}

void GUILayoutGroup::Add(Ref<GUILayoutEntry> entry)
{
    entries->Add(entry);
}

// Hands out the entries in the order they were added and moves the cursor on by one. Controls must
// therefore be asked for in the same order and number as they were recorded; with 3 entries, a
// fourth request raises the exception instead of reading past the end.
Ref<GUILayoutEntry> GUILayoutGroup::GetNext()
{
    if (cursor >= entries->Count())
    {
        Ref<Event> current = Event::get_current();
        // Reported as -1 when there is no current event.
        const int type = current ? int(current->get_rawType()) : -1;
        SR::RaiseArgumentException("Getting control " + std::to_string(cursor) + "'s position in a group with only " +
                                   std::to_string(entries->Count()) + " controls when doing " + std::to_string(type) +
                                   "\nAborting");
    }
    return (*entries)[cursor++];
}

Ref<SR::String> GUILayoutGroup::ToString()
{
    std::string text(size_t(std::max(indent, 0)), ' ');
    text += EntryText() + " Children: " + LayoutNumber(childMinHeight) + " {\n";
    // The indent is a static shared by all entries, so nested groups print deeper by 4 for each
    // level. The matching decrease below restores it for whatever is printed next.
    indent += 4;
    for (int32_t i = 0; i < entries->Count(); ++i)
        text += SR::ToUtf8((*entries)[i]->ToString()) + "\n";
    indent -= 4;
    text += std::string(size_t(std::max(indent, 0)), ' ') + "}";
    return SR::String::FromUtf8(text);
}

// Copies the four margin values into the group's own RectOffset rather than keeping the style's
// object. Measure later overwrites m_Margin for unstyled groups, and sharing the object would
// change the style itself.
void GUILayoutGroup::ApplyStyleSettings(Ref<GUIStyle> style)
{
    GUILayoutEntry::ApplyStyleSettings(style);
    const Ref<RectOffset> margin = style->get_margin();
    m_Margin->set_left(margin->get_left());
    m_Margin->set_right(margin->get_right());
    m_Margin->set_top(margin->get_top());
    m_Margin->set_bottom(margin->get_bottom());
}

void GUILayoutGroup::ApplyOptions(GUILayoutOptions options)
{
    if (!options)
        return;
    // The base handles sizes and stretch and skips spacing; the loop below then picks up what
    // matters to a group. If spacing is given twice, the last one stays.
    GUILayoutEntry::ApplyOptions(options);
    using Type = GUILayoutOption::Type;
    for (size_t i = 0; i < options.Length(); ++i)
    {
        const Ref<GUILayoutOption>& option = options[i];
        switch (option->type)
        {
        case Type::fixedWidth:
        case Type::minWidth:
        case Type::maxWidth:
            userSpecifiedHeight = true;
            break;
        case Type::fixedHeight:
        case Type::minHeight:
        case Type::maxHeight:
            userSpecifiedWidth = true;
            break;
        case Type::spacing:
            spacing = float(OptionInt(option));
            break;
        default:
            break;
        }
    }
}

// Measures the children on one axis and derives the group's own bounds and stretch from them. Each
// child is measured first, so the recursion finishes the leaves before their parents.
void GUILayoutGroup::Measure(bool horizontalPass)
{
    const LayoutAxis& a = horizontalPass ? kLayoutX : kLayoutY;
    const Ref<RectOffset> padding = m_Style->get_padding();
    const int32_t count = entries->Count();
    // An empty group is as large as its padding: left 4 and right 6 give a width of 10. It returns
    // before the child totals are touched, and Place likewise returns early for an empty group.
    if (count == 0)
    {
        this->*a.min = this->*a.max = float(horizontalPass ? padding->get_horizontal() : padding->get_vertical());
        return;
    }
    float& childMin = this->*a.childMin;
    float& childMax = this->*a.childMax;
    int32_t& stretchable = this->*a.stretchable;
    childMin = childMax = 0.0f;
    stretchable = 0;
    int32_t start = 0, end = 0;
    // True when this pass runs along the direction in which children follow one another: height
    // for a vertical group, width for a horizontal one.
    const bool stacking = horizontalPass ? !isVertical : isVertical;
    if (!stacking)
    {
        bool first = true;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry& child = *(*entries)[i];
            horizontalPass ? child.CalcWidth() : child.CalcHeight();
            const Ref<RectOffset> margin = child.get_margin();
            if (!child.IsSpace())
            {
                // The group's outer margin on each side is the smallest one among the children,
                // ignoring spaces. The flag lets the first real child set the value, since
                // starting the minimum from 0 would pin it there.
                const int32_t s = ((*margin).*a.startOf)(), e = ((*margin).*a.endOf)();
                start = first ? s : std::min(s, start);
                end = first ? e : std::min(e, end);
                first = false;
                // The height pass takes the children across a row without their margins.
                const float around = horizontalPass ? float(s + e) : 0.0f;
                childMin = std::max(child.*a.min + around, childMin);
                childMax = std::max(child.*a.max + around, childMax);
            }
            // Spaces add no size in this direction, yet their stretch still counts toward the
            // total.
            stretchable += child.*a.stretch;
        }
        if (horizontalPass)
        {
            // Takes the shared outer margins back out, as they are added again as padding or
            // passed to m_Margin. Children of minimum 50 with margins 4 and 4, and 60 with margins
            // 2 and 6, give max(58, 68) = 68, less 2 + 4, so 62.
            childMin -= float(start + end);
            childMax -= float(start + end);
        }
    }
    else
    {
        int32_t lastMargin = 0;
        bool firstCounted = true;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry& child = *(*entries)[i];
            horizontalPass ? child.CalcWidth() : child.CalcHeight();
            const Ref<RectOffset> margin = child.get_margin();
            if (child.IsSpace())
            {
                childMin += child.*a.min;
                childMax += child.*a.max;
            }
            else
            {
                // Neighbouring margins overlap instead of adding up: an end margin of 4 followed
                // by a start margin of 6 makes a gap of 6. The first child's start margin is not
                // counted here, because it goes into start below. A space in between leaves
                // lastMargin unchanged.
                const int32_t gap = firstCounted ? 0 : std::max(lastMargin, ((*margin).*a.startOf)());
                firstCounted = false;
                childMin += float(gap) + (child.*a.min + spacing);
                childMax += float(gap) + (child.*a.max + spacing);
                lastMargin = ((*margin).*a.endOf)();
            }
            stretchable += child.*a.stretch;
        }
        // Each counted child added spacing after itself, so the one behind the last child is
        // removed.
        childMin -= spacing;
        childMax -= spacing;
        const Ref<RectOffset> firstMargin = (*entries)[0]->get_margin();
        start = ((*firstMargin).*a.startOf)();
        end = lastMargin;
    }

    float startPadding = 0.0f, endPadding = 0.0f;
    if (m_Style != GUIStyle::get_none() || this->*a.userSpecified)
    {
        // Padding and the children's outer margin overlap too, the larger one winning: padding 5
        // against margin 8 reserves 8, not 13.
        startPadding = float(std::max(((*padding).*a.startOf)(), start));
        endPadding = float(std::max(((*padding).*a.endOf)(), end));
    }
    else
    {
        // The children's outer margins become the group's own.
        ((*m_Margin).*a.setStart)(start);
        ((*m_Margin).*a.setEnd)(end);
    }
    float& minSize = this->*a.min;
    float& maxSize = this->*a.max;
    int32_t& stretch = this->*a.stretch;
    // A minimum that is already set acts as a floor and is raised if the content needs more.
    minSize = std::max(minSize, startPadding + childMin + endPadding);
    // A maximum of 0 means no limit was given, so the group takes the content's maximum and
    // inherits its children's stretch. Any other value is a limit that turns stretching off.
    if (maxSize == 0.0f)
    {
        stretch += stretchable + (((*m_Style).*a.styleStretches)() ? 1 : 0);
        maxSize = startPadding + childMax + endPadding;
    }
    else
        stretch = 0;
    maxSize = std::max(maxSize, minSize);
    // A fixed size in the style comes last and overrides content, options and stretch alike.
    const float fixed = ((*m_Style).*a.fixedSize)();
    if (fixed != 0.0f)
    {
        minSize = maxSize = fixed;
        stretch = 0;
    }
}

// Stores the group's own extent on one axis, then distributes it among the children using the
// totals Measure left behind. Placing a child that is itself a group repeats this one level down.
void GUILayoutGroup::Place(bool horizontalPass, float position, float size)
{
    const LayoutAxis& a = horizontalPass ? kLayoutX : kLayoutY;
    if (horizontalPass)
        GUILayoutEntry::SetHorizontal(position, size);
    else
        GUILayoutEntry::SetVertical(position, size);
    const int32_t count = entries->Count();
    if (count == 0)
        return;
    const auto placeChild = [horizontalPass](GUILayoutEntry& child, float at, float extent)
    { horizontalPass ? child.SetHorizontal(at, extent) : child.SetVertical(at, extent); };
    const Ref<RectOffset> padding = m_Style->get_padding();
    const bool styled = m_Style != GUIStyle::get_none();
    // With resetCoords the children are placed relative to the group's own corner, so they start
    // at 0 wherever the group sits.
    float base = resetCoords ? 0.0f : position;
    const bool stacking = horizontalPass ? !isVertical : isVertical;
    if (!stacking)
    {
        // Across the stacking direction: every child fills the group, unrounded.
        const float ownStart = float(((*m_Margin).*a.startOf)());
        const float ownEnd = float(((*m_Margin).*a.endOf)());
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry& child = *(*entries)[i];
            const Ref<RectOffset> margin = child.get_margin();
            const int32_t s = ((*margin).*a.startOf)(), e = ((*margin).*a.endOf)();
            float at, extent;
            if (styled)
            {
                // Margin and padding overlap as in Measure. At position 10 and size 200, with
                // padding 5 and 5 and child margins 4 and 8, the child starts at 15 and gets 200 -
                // 8 - 5 = 187.
                const float lm = float(std::max(s, ((*padding).*a.startOf)()));
                const float rm = float(std::max(e, ((*padding).*a.endOf)()));
                at = base + lm;
                extent = size - rm - lm;
            }
            else
            {
                // The group's margin came from its children, so it is added back before each
                // child's own margin is taken off. With group margins 2 and 4, position 2 and size
                // 62, a child with margins 4 and 4 starts at 4 and gets 60.
                at = base - ownStart + float(s);
                extent = size + ownStart + ownEnd - float(s + e);
            }
            // A child without stretch keeps within its bounds and stays at the start side instead
            // of filling the group.
            placeChild(child, at, child.*a.stretch != 0 ? extent : Mathf::Clamp(extent, child.*a.min, child.*a.max));
        }
        return;
    }
    if (styled)
    {
        // Removes the same start and end room that Measure reserved for a styled group, so that
        // the rest can be compared with the child totals.
        int32_t startPadding = ((*padding).*a.startOf)(), endPadding = ((*padding).*a.endOf)();
        const Ref<RectOffset> firstMargin = (*entries)[0]->get_margin();
        const Ref<RectOffset> lastMargin = (*entries)[count - 1]->get_margin();
        startPadding = std::max(startPadding, ((*firstMargin).*a.startOf)());
        endPadding = std::max(endPadding, ((*lastMargin).*a.endOf)());
        base += float(startPadding);
        size -= float(endPadding + startPadding);
    }
    size -= spacing * float(count - 1);
    const float childMin = this->*a.childMin, childMax = this->*a.childMax;
    const int32_t stretchable = this->*a.stretchable;
    // Says how far children grow from minimum to maximum. With totals 100 and 200 and a size of
    // 150, each child gets half of its own range. Below the total minimum the scale stays 0 and
    // the children run past the end. Equal totals are handled apart to avoid dividing by zero.
    const float scale =
        childMin == childMax ? 0.0f : Mathf::Clamp((size - childMin) / (childMax - childMin), 0.0f, 1.0f);
    // Space beyond the total maximum is split by stretch weight: size 260, maximum 200 and total
    // stretch 2 give 30 for each unit. Without any stretch the surplus stays empty at the end.
    const float extra = size > childMax && stretchable > 0 ? (size - childMax) / float(stretchable) : 0.0f;
    int32_t lastMarginEnd = 0;
    bool firstCounted = true;
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutEntry& child = *(*entries)[i];
        float extent = Mathf::Lerp(child.*a.min, child.*a.max, scale);
        if (!child.IsSpace())
        {
            const Ref<RectOffset> margin = child.get_margin();
            // Must follow the same gap rule as Measure, or the children would not add up to the
            // measured totals.
            const int32_t gap = std::max(lastMarginEnd, firstCounted ? 0 : ((*margin).*a.startOf)());
            firstCounted = false;
            base += float(gap);
            lastMarginEnd = ((*margin).*a.endOf)();
        }
        extent += extra * float(child.*a.stretch);
        // Only the placed values are rounded; base keeps the exact sum so that errors do not pile
        // up. Three children of 33.4 from 0 start at 0, 33 and 67, with no spacing or margins.
        placeChild(child, Mathf::Round(base), Mathf::Round(extent));
        base += extent + spacing;
    }
}

// This and the next three run the group algorithm itself. GUIScrollGroup calls them from inside
// its own CalcWidth, SetHorizontal, CalcHeight and SetVertical.
void GUILayoutGroup::GroupCalcWidth()
{
    Measure(true);
}
void GUILayoutGroup::GroupCalcHeight()
{
    Measure(false);
}
void GUILayoutGroup::GroupSetHorizontal(float x, float width)
{
    Place(true, x, width);
}
void GUILayoutGroup::GroupSetVertical(float y, float height)
{
    Place(false, y, height);
}
void GUILayoutGroup::CalcWidth()
{
    GroupCalcWidth();
}
void GUILayoutGroup::CalcHeight()
{
    GroupCalcHeight();
}
void GUILayoutGroup::SetHorizontal(float x, float width)
{
    GroupSetHorizontal(x, width);
}
void GUILayoutGroup::SetVertical(float y, float height)
{
    GroupSetVertical(y, height);
}

// ---- GUIScrollGroup -------------------------------------------------------------------------

void GUIScrollGroup::ScriptConstructor()
{
    allowHorizontalScroll = allowVerticalScroll = true;
    calcMinWidth = calcMaxWidth = calcMinHeight = calcMaxHeight = 0.0f;
    clientWidth = clientHeight = 0.0f;
    needsHorizontalScrollbar = needsVerticalScrollbar = false;
    horizontalScrollbar = verticalScrollbar = nullptr;
}

Ref<GUIScrollGroup> GUIScrollGroup::New()
{
    Ref<GUIScrollGroup> group = SR::New<GUIScrollGroup>();
    group->GUILayoutGroup::ScriptConstructor();
    group->ScriptConstructor();
    return group;
}

// Measures the content and then decides how much of it the view asks for. The full content width
// stays in calcMinWidth and calcMaxWidth, while minWidth and maxWidth describe the view.
void GUIScrollGroup::CalcWidth()
{
    const float keptMin = minWidth, keptMax = maxWidth;
    // Clearing the bounds makes Measure report the natural content width. Otherwise a width option
    // would act as floor or limit and hide how much there is to scroll.
    if (allowHorizontalScroll)
        minWidth = maxWidth = 0.0f;
    GroupCalcWidth();
    calcMinWidth = minWidth;
    calcMaxWidth = maxWidth;
    if (!allowHorizontalScroll)
        return;
    // Wide content must not force the view to be equally wide, so its minimum is capped; a minimum
    // that was set beforehand then replaces the capped value.
    if (minWidth > kMaxScrollMinimum)
        minWidth = kMaxScrollMinimum;
    if (keptMin != 0.0f)
        minWidth = keptMin;
    if (keptMax != 0.0f)
    {
        maxWidth = keptMax;
        stretchWidth = 0;
    }
}

// Decides whether a horizontal bar is needed, which CalcHeight relies on afterwards. The vertical
// bar's width and left margin come off first: 200 wide with a bar of 15 and margin 1 leaves 184
// for content.
void GUIScrollGroup::SetHorizontal(float x, float width)
{
    float available = width;
    if (needsVerticalScrollbar)
    {
        GUIStyle& bar = *SR::CheckNotNull(verticalScrollbar.Get());
        available -= bar.get_fixedWidth() + float(bar.get_margin()->get_left());
    }
    if (allowHorizontalScroll && available < calcMinWidth)
    {
        needsHorizontalScrollbar = true;
        minWidth = calcMinWidth;
        maxWidth = calcMaxWidth;
        // Content that does not fit is laid out at its full minimum width, then the rectangle is
        // set back to the visible width. For content of 350 in a view of 200, clientWidth is 350
        // and rect.m_Width is 200.
        GroupSetHorizontal(x, calcMinWidth);
        rect.m_Width = width;
        clientWidth = calcMinWidth;
        return;
    }
    needsHorizontalScrollbar = false;
    if (allowHorizontalScroll)
    {
        minWidth = calcMinWidth;
        maxWidth = calcMaxWidth;
    }
    GroupSetHorizontal(x, available);
    rect.m_Width = width;
    clientWidth = available;
}

void GUIScrollGroup::CalcHeight()
{
    const float keptMin = minHeight, keptMax = maxHeight;
    if (allowVerticalScroll)
        minHeight = maxHeight = 0.0f;
    GroupCalcHeight();
    // Recorded before the bar's room is added, so these two describe the content alone, which
    // SetVertical compares with the height left over.
    calcMinHeight = minHeight;
    calcMaxHeight = maxHeight;
    if (needsHorizontalScrollbar)
    {
        GUIStyle& bar = *SR::CheckNotNull(horizontalScrollbar.Get());
        const float room = bar.get_fixedHeight() + float(bar.get_margin()->get_top());
        minHeight += room;
        maxHeight += room;
    }
    if (!allowVerticalScroll)
        return;
    if (minHeight > kMaxScrollMinimum)
        minHeight = kMaxScrollMinimum;
    // Bounds set beforehand replace the measured ones as they are, without extra room for the bar.
    if (keptMin != 0.0f)
        minHeight = keptMin;
    if (keptMax != 0.0f)
    {
        maxHeight = keptMax;
        stretchHeight = 0;
    }
}

// Fits the content into the given height, with the horizontal bar's room taken off first. It can
// go back and redo the width, because a vertical bar narrows the content.
void GUIScrollGroup::SetVertical(float y, float height)
{
    float available = height;
    if (needsHorizontalScrollbar)
    {
        GUIStyle& bar = *SR::CheckNotNull(horizontalScrollbar.Get());
        available -= bar.get_fixedHeight() + float(bar.get_margin()->get_top());
    }
    if (allowVerticalScroll && available < calcMinHeight)
    {
        if (!needsHorizontalScrollbar && !needsVerticalScrollbar)
        {
            // Narrow the content for a vertical bar and measure it again at that width.
            GUIStyle& bar = *SR::CheckNotNull(verticalScrollbar.Get());
            // With a width of 200, a bar of 15 and margin 1, content gets 184, but not less than
            // its minimum width. Wrapped text may grow taller at that width, hence the new
            // CalcHeight before calcMinHeight is used below.
            clientWidth = rect.m_Width - bar.get_fixedWidth() - float(bar.get_margin()->get_left());
            if (clientWidth < calcMinWidth)
                clientWidth = calcMinWidth;
            const float outerWidth = rect.m_Width;
            SetHorizontal(rect.m_XMin, clientWidth);
            CalcHeight();
            // SetHorizontal stored the narrowed width in the rectangle; the group itself must
            // still cover the bar, so the outer width is put back.
            rect.m_Width = outerWidth;
        }
        // The content's bounds stand in during placement and the view's own bounds return
        // afterwards.
        const float keptMin = minHeight, keptMax = maxHeight;
        minHeight = calcMinHeight;
        maxHeight = calcMaxHeight;
        GroupSetVertical(y, calcMinHeight);
        minHeight = keptMin;
        maxHeight = keptMax;
        // Placement stored the content height here; the rectangle has to report the visible
        // height, while clientHeight keeps the full one.
        rect.m_Height = height;
        clientHeight = calcMinHeight;
        return;
    }
    if (allowVerticalScroll)
    {
        minHeight = calcMinHeight;
        maxHeight = calcMaxHeight;
    }
    GroupSetVertical(y, available);
    rect.m_Height = height;
    clientHeight = available;
}

// ---- GUIWordWrapSizer -----------------------------------------------------------------------

Ref<GUIWordWrapSizer> GUIWordWrapSizer::New(Ref<GUIStyle> style, Ref<GUIContent> content, GUILayoutOptions options)
{
    Ref<GUIWordWrapSizer> sizer = SR::New<GUIWordWrapSizer>();
    sizer->Construct(std::move(style), std::move(content), std::move(options));
    return sizer;
}

// All bounds start at 0 so that anything nonzero after ApplyOptions must come from an option. The
// heights are saved separately because CalcHeight overwrites minHeight and maxHeight and would
// otherwise take its own earlier result for a forced value.
void GUIWordWrapSizer::Construct(Ref<GUIStyle> style, Ref<GUIContent> source, GUILayoutOptions options)
{
    GUILayoutEntry::Construct(0.0f, 0.0f, 0.0f, 0.0f, std::move(style));
    content = GUIContent::New(std::move(source));
    ApplyOptions(std::move(options));
    forcedMinHeight = minHeight;
    forcedMaxHeight = maxHeight;
}

// Fills in just the bounds that options left at 0. After a nonzero measurement both are set, so
// another call returns without measuring the text again.
void GUIWordWrapSizer::CalcWidth()
{
    if (minWidth != 0.0f && maxWidth != 0.0f)
        return;
    float measuredMin = 0.0f, measuredMax = 0.0f;
    m_Style->CalcMinMaxWidth(content, measuredMin, measuredMax);
    if (minWidth == 0.0f)
        minWidth = measuredMin;
    if (maxWidth == 0.0f)
        maxWidth = measuredMax;
}

// Depends on rect.m_Width, so SetHorizontal must have run first. Starting from the forced values
// each time lets it run again after a width change, as GUIScrollGroup::SetVertical requires: text
// measured at 200 gets a fresh height at 184.
void GUIWordWrapSizer::CalcHeight()
{
    if (forcedMinHeight != 0.0f && forcedMaxHeight != 0.0f)
        return;
    const float measured = m_Style->CalcHeight(content, rect.m_Width);
    minHeight = forcedMinHeight != 0.0f ? forcedMinHeight : measured;
    maxHeight = forcedMaxHeight != 0.0f ? forcedMaxHeight : measured;
}
} // namespace OrvexEngine
