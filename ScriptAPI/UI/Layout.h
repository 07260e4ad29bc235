#pragma once

// The automatic layout of rect transform trees: the interfaces through which
// components report sizes (elements), place children or themselves
// (controllers) or leave layout (ignorers); the rebuilder that runs the four
// passes over a layout root once a frame; and the priority rule that combines
// the elements of one rect.

#include <cstdint>
#include <unordered_map>

#include "ScriptAPI/Canvas.h"
#include "ScriptAPI/EventSystems/ExecuteEvents.h"
#include "ScriptAPI/UI/CanvasUpdateRegistry.h"

namespace OrvexEngine
{
namespace UI
{
#define ORVEX_UI_INTERFACE_TAG                                                                                         \
    struct Tag                                                                                                         \
    {                                                                                                                  \
        ORVEX_SCRIPT_VALUE(Tag)                                                                                        \
    };                                                                                                                 \
    static const ScriptRuntime::Class& StaticClass()                                                                   \
    {                                                                                                                  \
        return Tag::StaticClass();                                                                                     \
    }

struct ILayoutElement
{
    ORVEX_UI_INTERFACE_TAG
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() = 0;
    virtual void CalculateLayoutInputVertical() = 0;
    virtual float get_minWidth() = 0;
    virtual float get_preferredWidth() = 0;
    virtual float get_flexibleWidth() = 0;
    virtual float get_minHeight() = 0;
    virtual float get_preferredHeight() = 0;
    virtual float get_flexibleHeight() = 0;
    virtual int32_t get_layoutPriority() = 0;
};

struct ILayoutController
{
    ORVEX_UI_INTERFACE_TAG
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

// A controller that drives its children.
struct ILayoutGroup : ILayoutController
{
    ORVEX_UI_INTERFACE_TAG
};

// A controller that drives its own rect transform.
struct ILayoutSelfController : ILayoutController
{
    ORVEX_UI_INTERFACE_TAG
};

struct ILayoutIgnorer
{
    ORVEX_UI_INTERFACE_TAG
    virtual ~ILayoutIgnorer() = default;
    virtual bool get_ignoreLayout() = 0;
};
#undef ORVEX_UI_INTERFACE_TAG

// One job per layout root: equal and hashed by the root alone, so marking
// many rects under one root in a frame costs one rebuild.
class LayoutRebuilder final : public ICanvasElement
{
public:
    explicit LayoutRebuilder(Ref<RectTransform> controller);

    static void MarkLayoutForRebuild(const Ref<RectTransform>& rect);

    void Rebuild(CanvasUpdate executing) override;
    Ref<Transform> get_transform() const override { return m_ToRebuild; }
    bool IsDestroyed() const override;
    bool Equals(const LayoutRebuilder& other) const;
    int32_t GetHashCode() const { return m_CachedHashFromTransform; }
    std::string ToString() const;

    // A pooled list of the rect's components implementing I, in component
    // order; only the counting ones (enabled behaviours, any other component)
    // when strip is set. The caller gives it back to ComponentListPool.
    template <class I>
    static Ref<ScriptRuntime::List<Ref<Component>>> TakeLayoutComponents(const Ref<Transform>& rect, bool strip);
    static bool IsCountingComponent(Component& component);

    // Every component of the rect, in a list from ComponentListPool.
    static Ref<ScriptRuntime::List<Ref<Component>>> TakePooledComponents(const Ref<Transform>& rect);

private:
    static void MarkLayoutRootForRebuild(const Ref<RectTransform>& root);
    static bool ValidLayoutGroup(const Ref<RectTransform>& parent);
    static bool ValidController(const Ref<RectTransform>& root);
    static void PerformLayoutCalculation(const Ref<RectTransform>& rect, void (*action)(ILayoutElement&));
    static void PerformLayoutControl(const Ref<RectTransform>& rect, void (*action)(ILayoutController&));

    Ref<RectTransform> m_ToRebuild;
    int32_t m_CachedHashFromTransform;
};

template <class I>
Ref<ScriptRuntime::List<Ref<Component>>> LayoutRebuilder::TakeLayoutComponents(const Ref<Transform>& rect, bool strip)
{
    Ref<ScriptRuntime::List<Ref<Component>>> list = TakePooledComponents(rect);
    for (int32_t i = list->Count() - 1; i >= 0; --i)
    {
        Component* component = (*list)[i].Get();
        if (component == nullptr || EventSystems::Detail::AsHandler<I>(*component) == nullptr ||
            (strip && !IsCountingComponent(*component)))
            list->RemoveAt(i);
    }
    return list;
}

struct LayoutUtility
{
    using Property = float (*)(ILayoutElement& element);

    static float GetMinWidth(const Ref<RectTransform>& rect);
    static float GetPreferredWidth(const Ref<RectTransform>& rect);
    static float GetFlexibleWidth(const Ref<RectTransform>& rect);
    static float GetMinHeight(const Ref<RectTransform>& rect);
    static float GetPreferredHeight(const Ref<RectTransform>& rect);
    static float GetFlexibleHeight(const Ref<RectTransform>& rect);
    static float GetMinSize(const Ref<RectTransform>& rect, int32_t axis)
    {
        return axis == 0 ? GetMinWidth(rect) : GetMinHeight(rect);
    }
    static float GetPreferredSize(const Ref<RectTransform>& rect, int32_t axis)
    {
        return axis == 0 ? GetPreferredWidth(rect) : GetPreferredHeight(rect);
    }
    static float GetFlexibleSize(const Ref<RectTransform>& rect, int32_t axis)
    {
        return axis == 0 ? GetFlexibleWidth(rect) : GetFlexibleHeight(rect);
    }
    static float GetLayoutProperty(const Ref<RectTransform>& rect, Property property, float defaultValue)
    {
        ILayoutElement* source = nullptr;
        return GetLayoutProperty(rect, property, defaultValue, source);
    }
    static float GetLayoutProperty(const Ref<RectTransform>& rect, Property property, float defaultValue,
                                   ILayoutElement*& source);
};
} // namespace UI
} // namespace OrvexEngine
