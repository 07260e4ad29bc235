#pragma once

// The records of the automatic layout. During the Layout event every request
// of an OnGUI function appends a leaf (GUILayoutEntry, or GUIWordWrapSizer
// for word-wrapped text) or a group (GUILayoutGroup, or GUIScrollGroup) to a
// tree; when the event ends, the tree is measured and placed in four passes
// (CalcWidth, SetHorizontal, CalcHeight, SetVertical), and the later events
// read the rectangles back in the same order. Sizes are floats; margins and
// padding the integer offsets of the styles; stretch weights integers.

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "ScriptAPI/GUIContent.h"
#include "ScriptAPI/GUIStyle.h"

namespace OrvexEngine
{
// One constraint passed by a script; value is a boxed float (sizes) or int
// (stretch weights and spacing).
class GUILayoutOption final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(GUILayoutOption, ScriptRuntime::Object)
public:
    enum class Type : int32_t
    {
        fixedWidth = 0,
        fixedHeight = 1,
        minWidth = 2,
        maxWidth = 3,
        minHeight = 4,
        maxHeight = 5,
        stretchWidth = 6,
        stretchHeight = 7,
        alignStart = 8,
        alignMiddle = 9,
        alignEnd = 10,
        alignJustify = 11,
        equalSize = 12,
        spacing = 13,
    };
    static Ref<GUILayoutOption> New(Type type, Ref<ScriptRuntime::Object> value);
    void Construct(Type type, Ref<ScriptRuntime::Object> value);

    Type type;
    Ref<ScriptRuntime::Object> value;
};

using GUILayoutOptions = ScriptRuntime::ArrayRef<Ref<GUILayoutOption>>;

class GUILayoutEntry : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(GUILayoutEntry, ScriptRuntime::Object)
public:
    // A null style becomes GUIStyle.none.
    static Ref<GUILayoutEntry> New(float minWidth, float maxWidth, float minHeight, float maxHeight,
                                   Ref<GUIStyle> style);
    static Ref<GUILayoutEntry> New(float minWidth, float maxWidth, float minHeight, float maxHeight,
                                   Ref<GUIStyle> style, GUILayoutOptions options);
    void Construct(float minWidth, float maxWidth, float minHeight, float maxHeight, Ref<GUIStyle> style);
    void Construct(float minWidth, float maxWidth, float minHeight, float maxHeight, Ref<GUIStyle> style,
                   GUILayoutOptions options);

    Ref<GUIStyle> get_style() const { return m_Style; }
    void set_style(Ref<GUIStyle> value);

    virtual Ref<ScriptRuntime::String> ToString();
    virtual Ref<RectOffset> get_margin();
    virtual void CalcWidth() {}
    virtual void CalcHeight() {}
    virtual void SetHorizontal(float x, float width);
    virtual void SetVertical(float y, float height);
    virtual void ApplyStyleSettings(Ref<GUIStyle> style);
    virtual void ApplyOptions(GUILayoutOptions options);

    float minWidth;
    float maxWidth;
    float minHeight;
    float maxHeight;
    Rect rect;
    int32_t stretchWidth;
    int32_t stretchHeight;
    Ref<GUIStyle> m_Style;

    static inline Rect kDummyRect{0.0f, 0.0f, 1.0f, 1.0f};
    static inline int32_t indent = 0;

    // Whether the entry is a space (its style is the space style).
    bool IsSpace() const;

protected:
    // The entry's own text, without children.
    std::string EntryText();
};

class GUILayoutGroup : public GUILayoutEntry
{
    ORVEX_SCRIPT_OBJECT(GUILayoutGroup, GUILayoutEntry)
public:
    using Entries = ScriptRuntime::List<Ref<GUILayoutEntry>>;
    void ScriptConstructor();
    static Ref<GUILayoutGroup> New();

    void Add(Ref<GUILayoutEntry> entry);
    // The next child; an argument error past the last one.
    Ref<GUILayoutEntry> GetNext();
    void ResetCursor() { cursor = 0; }

    Ref<ScriptRuntime::String> ToString() override;
    Ref<RectOffset> get_margin() override { return m_Margin; }
    void CalcWidth() override;
    void CalcHeight() override;
    void SetHorizontal(float x, float width) override;
    void SetVertical(float y, float height) override;
    void ApplyStyleSettings(Ref<GUIStyle> style) override;
    void ApplyOptions(GUILayoutOptions options) override;

    Ref<Entries> entries;
    bool isVertical;
    bool resetCoords;
    float spacing;
    bool sameSize;
    bool isWindow;
    int32_t windowID;
    int32_t cursor;
    int32_t stretchableCountX;
    int32_t stretchableCountY;
    bool userSpecifiedWidth;
    bool userSpecifiedHeight;
    float childMinWidth;
    float childMaxWidth;
    float childMinHeight;
    float childMaxHeight;
    Ref<RectOffset> m_Margin;

protected:
    // The group's own form of the passes (scroll groups wrap them).
    void GroupCalcWidth();
    void GroupCalcHeight();
    void GroupSetHorizontal(float x, float width);
    void GroupSetVertical(float y, float height);

private:
    // One measuring pass: across the stacking direction the largest child,
    // along it the sum with collapsed margins.
    void Measure(bool horizontalPass);
    void Place(bool horizontalPass, float position, float size);
};

class GUIScrollGroup final : public GUILayoutGroup
{
    ORVEX_SCRIPT_OBJECT(GUIScrollGroup, GUILayoutGroup)
public:
    void ScriptConstructor();
    static Ref<GUIScrollGroup> New();

    void CalcWidth() override;
    void CalcHeight() override;
    void SetHorizontal(float x, float width) override;
    void SetVertical(float y, float height) override;

    // The largest minimum a scrolling direction asks of its parent.
    static constexpr float kMaxScrollMinimum = 32.0f;

    float calcMinWidth, calcMaxWidth, calcMinHeight, calcMaxHeight;
    float clientWidth, clientHeight;
    bool allowHorizontalScroll, allowVerticalScroll;
    bool needsHorizontalScrollbar, needsVerticalScrollbar;
    Ref<GUIStyle> horizontalScrollbar, verticalScrollbar;
};

class GUIWordWrapSizer final : public GUILayoutEntry
{
    ORVEX_SCRIPT_OBJECT(GUIWordWrapSizer, GUILayoutEntry)
public:
    static Ref<GUIWordWrapSizer> New(Ref<GUIStyle> style, Ref<GUIContent> content, GUILayoutOptions options);
    void Construct(Ref<GUIStyle> style, Ref<GUIContent> content, GUILayoutOptions options);

    void CalcWidth() override;
    void CalcHeight() override;

    Ref<GUIContent> content;
    float forcedMinHeight;
    float forcedMaxHeight;
};
} // namespace OrvexEngine

ORVEX_SCRIPT_ENUM(OrvexEngine::GUILayoutOption::Type, "OrvexEngine.dll", "OrvexEngine", "GUILayoutOption/Type")
