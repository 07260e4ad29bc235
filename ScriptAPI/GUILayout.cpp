/*
 * Gives GUI controls their rectangles from automatic layout instead of from the caller. Simple
 * controls reserve a rectangle through GUILayoutUtility::GetRect and pass it to the matching GUI
 * call. Groups, areas and scroll views open a layout group that their End call closes, so the
 * calls must be balanced and nested. The innermost group is topLevel in the shared layout cache,
 * and it decides which way Space and FlexibleSpace extend. Areas and scroll views write their
 * settings only on the Layout event; other events use what the group has stored.
 */
#include "ScriptAPI/GUILayout.h"

#include "ScriptAPI/Event.h"
#include "ScriptAPI/GUILayoutUtility.h"
#include "ScriptAPI/GUISkin.h"
#include "ScriptAPI/GUIUtility.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::GUILayout, "OrvexEngine.dll", "OrvexEngine", "GUILayout")
{
    using OrvexEngine::GUIContent;
    using OrvexEngine::GUILayout;
    using OrvexEngine::GUILayoutOptions;
    using OrvexEngine::GUIStyle;
    using OrvexEngine::Ref;
    using Text = Ref<SR::String>;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Method<&GUILayout::Width>("Width");
    c.Method<&GUILayout::Height>("Height");
    c.Method<&GUILayout::ExpandWidth>("ExpandWidth");
    c.Method<&GUILayout::ExpandHeight>("ExpandHeight");
    // Overloaded methods need a cast that picks one signature. Width, DoLabel or Button are bound
    // without one, so giving them a second overload would make their lines ambiguous.
    c.Method<static_cast<void (*)(Text, GUILayoutOptions)>(&GUILayout::Label)>("Label");
    c.Method<static_cast<void (*)(Ref<OrvexEngine::Texture>, GUILayoutOptions)>(&GUILayout::Label)>("Label");
    c.Method<&GUILayout::DoLabel>("DoLabel", SR::MethodAttr::Private);
    c.Method<&GUILayout::Button>("Button");
    c.Method<&GUILayout::DoButton>("DoButton", SR::MethodAttr::Private);
    c.Method<&GUILayout::Space>("Space");
    c.Method<&GUILayout::FlexibleSpace>("FlexibleSpace");
    c.Method<static_cast<void (*)(GUILayoutOptions)>(&GUILayout::BeginHorizontal)>("BeginHorizontal");
    c.Method<static_cast<void (*)(Ref<GUIStyle>, GUILayoutOptions)>(&GUILayout::BeginHorizontal)>("BeginHorizontal");
    c.Method<static_cast<void (*)(Ref<GUIContent>, Ref<GUIStyle>, GUILayoutOptions)>(&GUILayout::BeginHorizontal)>(
        "BeginHorizontal");
    c.Method<&GUILayout::EndHorizontal>("EndHorizontal");
    c.Method<static_cast<void (*)(GUILayoutOptions)>(&GUILayout::BeginVertical)>("BeginVertical");
    c.Method<static_cast<void (*)(Ref<GUIContent>, Ref<GUIStyle>, GUILayoutOptions)>(&GUILayout::BeginVertical)>(
        "BeginVertical");
    c.Method<&GUILayout::EndVertical>("EndVertical");
    c.Method<static_cast<void (*)(OrvexEngine::Rect)>(&GUILayout::BeginArea)>("BeginArea");
    c.Method<static_cast<void (*)(OrvexEngine::Rect, Ref<GUIContent>, Ref<GUIStyle>)>(&GUILayout::BeginArea)>(
        "BeginArea");
    c.Method<&GUILayout::EndArea>("EndArea");
    c.Method<static_cast<OrvexEngine::Vector2 (*)(OrvexEngine::Vector2, GUILayoutOptions)>(
        &GUILayout::BeginScrollView)>("BeginScrollView");
    c.Method<static_cast<OrvexEngine::Vector2 (*)(OrvexEngine::Vector2, bool, bool, Ref<GUIStyle>, Ref<GUIStyle>,
                                                  Ref<GUIStyle>, GUILayoutOptions)>(&GUILayout::BeginScrollView)>(
        "BeginScrollView");
    c.Method<static_cast<void (*)()>(&GUILayout::EndScrollView)>("EndScrollView");
    c.Method<static_cast<void (*)(bool)>(&GUILayout::EndScrollView)>("EndScrollView");
    c.Method<&GUILayout::Window>("Window");
    c.Method<&GUILayout::DoWindow>("DoWindow", SR::MethodAttr::Private);
}

namespace OrvexEngine
{
namespace
{
// Reads the innermost open group, so the answer changes with each Begin and End call.
bool InVerticalGroup()
{
    return GUILayoutUtility::Current()->topLevel->isVertical;
}
} // namespace

GUILayoutOptions MakeLayoutOptions(std::initializer_list<Ref<GUILayoutOption>> options)
{
    if (options.size() == 0)
        return nullptr;
    GUILayoutOptions array = GUILayoutOptions::New(options.size());
    size_t i = 0;
    for (const Ref<GUILayoutOption>& option : options)
        array[i++] = option;
    return array;
}

Ref<GUILayoutOption> GUILayout::Width(float width)
{
    return GUILayoutOption::New(GUILayoutOption::Type::fixedWidth, SR::Box(width));
}

Ref<GUILayoutOption> GUILayout::Height(float height)
{
    return GUILayoutOption::New(GUILayoutOption::Type::fixedHeight, SR::Box(height));
}

Ref<GUILayoutOption> GUILayout::ExpandWidth(bool expand)
{
    // Stored as the number 1 or 0, a stretch weight rather than a bool; FlexibleSpace replaces it
    // with a much larger one.
    return GUILayoutOption::New(GUILayoutOption::Type::stretchWidth, SR::Box(int32_t(expand ? 1 : 0)));
}

Ref<GUILayoutOption> GUILayout::ExpandHeight(bool expand)
{
    return GUILayoutOption::New(GUILayoutOption::Type::stretchHeight, SR::Box(int32_t(expand ? 1 : 0)));
}

void GUILayout::Label(Ref<SR::String> text, GUILayoutOptions options)
{
    DoLabel(GUIContent::Temp(std::move(text)), GUI::get_skin()->get_label(), std::move(options));
}

void GUILayout::Label(Ref<Texture> image, GUILayoutOptions options)
{
    DoLabel(GUIContent::Temp(std::move(image)), GUI::get_skin()->get_label(), std::move(options));
}

void GUILayout::DoLabel(Ref<GUIContent> content, Ref<GUIStyle> style, GUILayoutOptions options)
{
    // The same content and style must be measured and then drawn, or the text would not fit its
    // rectangle. They are passed without a move here because the draw call still needs them;
    // options has no later use.
    const Rect r = GUILayoutUtility::GetRect(content, style, std::move(options));
    GUI::Label(r, std::move(content), std::move(style));
}

bool GUILayout::Button(Ref<SR::String> text, GUILayoutOptions options)
{
    return DoButton(GUIContent::Temp(std::move(text)), GUI::get_skin()->get_button(), std::move(options));
}

bool GUILayout::DoButton(Ref<GUIContent> content, Ref<GUIStyle> style, GUILayoutOptions options)
{
    const Rect r = GUILayoutUtility::GetRect(content, style, std::move(options));
    return GUI::Button(r, std::move(content), std::move(style));
}

void GUILayout::Space(float pixels)
{
    GUIUtility::CheckOnGUI();
    // Room is taken only along the group's own axis. Space(20) in a vertical group asks for 0 by
    // 20 with a fixed height of 20; in a horizontal one it asks for 20 by 0 with a fixed width of
    // 20.
    if (InVerticalGroup())
        GUILayoutUtility::GetRect(0.0f, pixels, GUILayoutUtility::get_spaceStyle(),
                                  MakeLayoutOptions({Height(pixels)}));
    else
        GUILayoutUtility::GetRect(pixels, 0.0f, GUILayoutUtility::get_spaceStyle(), MakeLayoutOptions({Width(pixels)}));
}

void GUILayout::FlexibleSpace()
{
    GUIUtility::CheckOnGUI();
    Ref<GUILayoutOption> option = InVerticalGroup() ? ExpandHeight(true) : ExpandWidth(true);
    // Raises the weight from 1 to 10000, so beside a control with a plain Expand option the
    // weights are 10000 to 1. The option was created just above, so changing it affects no other
    // control. The number is boxed as int32_t, like the value it replaces.
    option->value = SR::Box(int32_t(10000));
    GUILayoutUtility::GetRect(0.0f, 0.0f, GUILayoutUtility::get_spaceStyle(), MakeLayoutOptions({option}));
}

void GUILayout::BeginHorizontal(GUILayoutOptions options)
{
    // Passing the two shared none objects makes the identity test in the full overload skip the
    // box.
    BeginHorizontal(GUIContent::get_none(), GUIStyle::get_none(), std::move(options));
}

void GUILayout::BeginHorizontal(Ref<GUIStyle> style, GUILayoutOptions options)
{
    BeginHorizontal(GUIContent::get_none(), std::move(style), std::move(options));
}

void GUILayout::BeginHorizontal(Ref<GUIContent> content, Ref<GUIStyle> style, GUILayoutOptions options)
{
    Ref<GUILayoutGroup> group =
        GUILayoutUtility::BeginLayoutGroup(style, std::move(options), GUILayoutUtility::TypeOf<GUILayoutGroup>());
    group->isVertical = false;
    // Compares objects, not what they hold: another GUIContent that also shows nothing still draws
    // a box. One argument differing from none is enough.
    if (style != GUIStyle::get_none() || content != GUIContent::get_none())
        GUI::Box(group->rect, std::move(content), std::move(style));
}

void GUILayout::EndHorizontal()
{
    GUILayoutUtility::EndLayoutGroup();
}

void GUILayout::BeginVertical(GUILayoutOptions options)
{
    BeginVertical(GUIContent::get_none(), GUIStyle::get_none(), std::move(options));
}

void GUILayout::BeginVertical(Ref<GUIContent> content, Ref<GUIStyle> style, GUILayoutOptions options)
{
    Ref<GUILayoutGroup> group =
        GUILayoutUtility::BeginLayoutGroup(style, std::move(options), GUILayoutUtility::TypeOf<GUILayoutGroup>());
    group->isVertical = true;
    if (style != GUIStyle::get_none() || content != GUIContent::get_none())
        GUI::Box(group->rect, std::move(content), std::move(style));
}

void GUILayout::EndVertical()
{
    // No group is named, so End calls must come in the reverse order of their Begin calls.
    // EndHorizontal does exactly the same, and neither checks the direction of the group it
    // closes.
    GUILayoutUtility::EndLayoutGroup();
}

void GUILayout::BeginArea(Rect screenRect)
{
    BeginArea(screenRect, GUIContent::get_none(), GUIStyle::get_none());
}

void GUILayout::BeginArea(Rect screenRect, Ref<GUIContent> content, Ref<GUIStyle> style)
{
    GUIUtility::CheckOnGUI();
    Ref<GUILayoutGroup> group = GUILayoutUtility::BeginLayoutArea(style, GUILayoutUtility::TypeOf<GUILayoutGroup>());
    if (Event::get_current()->get_type() == EventType::Layout)
    {
        group->resetCoords = true;
        // Equal minimum and maximum leave the layout no freedom: a screenRect 300 wide sets both
        // to 300.
        group->minWidth = group->maxWidth = screenRect.m_Width;
        group->minHeight = group->maxHeight = screenRect.m_Height;
        // Sets only the left and top edges from screenRect; the right and bottom edges keep their
        // present values, so the size of this rectangle need not be that of screenRect.
        group->rect =
            Rect::MinMaxRect(screenRect.m_XMin, screenRect.m_YMin, group->rect.get_xMax(), group->rect.get_yMax());
    }
    // Uses group->rect rather than screenRect, so events other than Layout draw with what the
    // group has stored. EndArea closes this group.
    GUI::BeginGroup(group->rect, std::move(content), std::move(style));
}

void GUILayout::EndArea()
{
    GUIUtility::CheckOnGUI();
    // On a Used event the layout pop and EndGroup are skipped together, so neither happens without
    // the other.
    if (Event::get_current()->get_type() == EventType::Used)
        return;
    Ref<LayoutCache> current = GUILayoutUtility::Current();
    current->layoutGroups->Pop();
    // Must follow the Pop: the entry now on top is the enclosing group, which takes the controls
    // that come next.
    current->topLevel = SR::Cast<GUILayoutGroup>(current->layoutGroups->Peek());
    GUI::EndGroup();
}

Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, GUILayoutOptions options)
{
    Ref<GUISkin> skin = GUI::get_skin();
    return BeginScrollView(scrollPosition, false, false, skin->get_horizontalScrollbar(), skin->get_verticalScrollbar(),
                           skin->get_scrollView(), std::move(options));
}

Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                   Ref<GUIStyle> horizontalScrollbar, Ref<GUIStyle> verticalScrollbar,
                                   Ref<GUIStyle> background, GUILayoutOptions options)
{
    GUIUtility::CheckOnGUI();
    // The type argument asks for a GUIScrollGroup, and the cast gives access to its scroll fields.
    // Options go in as null because they are applied further down, after the defaults.
    Ref<GUIScrollGroup> group = SR::Cast<GUIScrollGroup>(
        GUILayoutUtility::BeginLayoutGroup(background, nullptr, GUILayoutUtility::TypeOf<GUIScrollGroup>()));
    if (Event::get_current()->get_type() == EventType::Layout)
    {
        group->resetCoords = true;
        group->isVertical = true;
        // Defaults that let the view stretch both ways. ApplyOptions runs last so that a caller's
        // option, such as ExpandWidth(false), can override them.
        group->stretchWidth = 1;
        group->stretchHeight = 1;
        group->horizontalScrollbar = horizontalScrollbar;
        group->verticalScrollbar = verticalScrollbar;
        group->needsVerticalScrollbar = alwaysShowVertical;
        group->needsHorizontalScrollbar = alwaysShowHorizontal;
        group->ApplyOptions(std::move(options));
    }
    // The content area starts at (0, 0) and takes its size from the group. The styles can be moved
    // here because this is their last use; the assignments above had to copy them.
    return GUI::BeginScrollView(group->rect, scrollPosition, Rect(0.0f, 0.0f, group->clientWidth, group->clientHeight),
                                alwaysShowHorizontal, alwaysShowVertical, std::move(horizontalScrollbar),
                                std::move(verticalScrollbar), std::move(background));
}

void GUILayout::EndScrollView()
{
    EndScrollView(true);
}

void GUILayout::EndScrollView(bool handleScrollWheel)
{
    // BeginScrollView opened two things, a layout group and a GUI scroll view, and both have to be
    // closed.
    GUILayoutUtility::EndLayoutGroup();
    GUI::EndScrollView(handleScrollWheel);
}

Rect GUILayout::Window(int32_t id, Rect screenRect, Ref<WindowFunction> func, Ref<SR::String> text,
                       GUILayoutOptions options)
{
    return DoWindow(id, screenRect, std::move(func), GUIContent::Temp(std::move(text)), GUI::get_skin()->get_window(),
                    std::move(options));
}

Rect GUILayout::DoWindow(int32_t id, Rect screenRect, Ref<WindowFunction> func, Ref<GUIContent> content,
                         Ref<GUIStyle> style, GUILayoutOptions options)
{
    GUIUtility::CheckOnGUI();
    Ref<LayoutedWindow> window = LayoutedWindow::New(std::move(func), screenRect, content, std::move(options), style);
    // GUI::Window receives this wrapper instead of the caller's function. The lambda holds the Ref
    // by value, so the LayoutedWindow lives on after this method returns, for as long as the
    // delegate keeps the lambda.
    Ref<WindowFunction> layouted = WindowFunction::Create([window](int32_t windowID) { window->DoWindow(windowID); });
    return GUI::Window(id, screenRect, std::move(layouted), std::move(content), std::move(style));
}
} // namespace OrvexEngine
