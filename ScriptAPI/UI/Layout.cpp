#include "ScriptAPI/UI/Layout.h"

#include <climits>
#include <string>

#include "Host/ScriptRuntime/Invocation.h"
#include "ScriptAPI/UI/ListPool.h"

namespace SR = ScriptRuntime;
using ScriptRuntime::Ref;

namespace OrvexEngine
{
namespace UI
{
namespace
{
using EventSystems::IsAlive;

// Rebuilders are kept per root (by the root's instance id) and reused from
// frame to frame; a root's entry goes when the root does.
std::unordered_map<int32_t, LayoutRebuilder*>& LayoutRebuilderCache()
{
    static auto* cache = new std::unordered_map<int32_t, LayoutRebuilder*>();
    return *cache;
}

void LayoutRebuilderSubscribeDriven()
{
    static const bool subscribed = []
    {
        RectTransform::add_reapplyDrivenProperties(ReapplyDrivenProperties::Create(
            [](Ref<RectTransform> driven) { LayoutRebuilder::MarkLayoutForRebuild(driven); }));
        return true;
    }();
    (void)subscribed;
}

Ref<RectTransform> LayoutAsRect(const Ref<Transform>& transform)
{
    return SR::As<RectTransform>(transform);
}
} // namespace

LayoutRebuilder::LayoutRebuilder(Ref<RectTransform> controller)
    : m_ToRebuild(std::move(controller)),
      m_CachedHashFromTransform(m_ToRebuild ? m_ToRebuild->GetHashCode() : 0)
{
}

bool LayoutRebuilder::IsDestroyed() const
{
    return !IsAlive(m_ToRebuild);
}

bool LayoutRebuilder::Equals(const LayoutRebuilder& other) const
{
    return EventSystems::SameObject(m_ToRebuild, other.m_ToRebuild);
}

std::string LayoutRebuilder::ToString() const
{
    return "(Layout Rebuilder for) " + EventSystems::NameOrNull(m_ToRebuild.Get());
}

bool LayoutRebuilder::IsCountingComponent(Component& component)
{
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component))
        return behaviour->get_enabled() && behaviour->get_isActiveAndEnabled();
    return true;
}

Ref<SR::List<Ref<Component>>> LayoutRebuilder::TakePooledComponents(const Ref<Transform>& rect)
{
    Ref<ComponentList> list = ComponentListPool::Get();
    rect->GetComponentsForListInternal(ScriptTypeOf<Component>(), ScriptTypeOf<Component>(), false, true, list);
    return list;
}

bool LayoutRebuilder::ValidLayoutGroup(const Ref<RectTransform>& parent)
{
    if (!IsAlive(parent))
        return false;
    Ref<ComponentList> list = TakeLayoutComponents<ILayoutGroup>(parent, true);
    bool valid = list->Count() > 0;
    ComponentListPool::Release(list);
    return valid;
}

bool LayoutRebuilder::ValidController(const Ref<RectTransform>& root)
{
    if (!IsAlive(root))
        return false;
    Ref<ComponentList> list = TakeLayoutComponents<ILayoutController>(root, true);
    bool valid = list->Count() > 0;
    ComponentListPool::Release(list);
    return valid;
}

void LayoutRebuilder::MarkLayoutForRebuild(const Ref<RectTransform>& rect)
{
    if (!IsAlive(rect))
        return;
    LayoutRebuilderSubscribeDriven();
    Ref<RectTransform> root = rect;
    while (true)
    {
        Ref<RectTransform> parent = LayoutAsRect(root->get_parent());
        if (!ValidLayoutGroup(parent))
            break;
        root = parent;
    }
    if (root.Get() == rect.Get() && !ValidController(rect))
        return;
    MarkLayoutRootForRebuild(root);
}

void LayoutRebuilder::MarkLayoutRootForRebuild(const Ref<RectTransform>& root)
{
    if (!IsAlive(root))
        return;
    std::unordered_map<int32_t, LayoutRebuilder*>& cache = LayoutRebuilderCache();
    LayoutRebuilder*& rebuilder = cache[root->GetHashCode()];
    if (rebuilder == nullptr || rebuilder->IsDestroyed())
    {
        delete rebuilder;
        rebuilder = new LayoutRebuilder(root);
    }
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(rebuilder);
}

void LayoutRebuilder::Rebuild(CanvasUpdate executing)
{
    if (executing != CanvasUpdate::Layout)
        return;
    PerformLayoutCalculation(m_ToRebuild, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
    PerformLayoutControl(m_ToRebuild, [](ILayoutController& c) { c.SetLayoutHorizontal(); });
    PerformLayoutCalculation(m_ToRebuild, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
    PerformLayoutControl(m_ToRebuild, [](ILayoutController& c) { c.SetLayoutVertical(); });
}

void LayoutRebuilder::PerformLayoutCalculation(const Ref<RectTransform>& rect, void (*action)(ILayoutElement&))
{
    if (!IsAlive(rect))
        return;
    Ref<ComponentList> list = TakeLayoutComponents<ILayoutElement>(rect, true);
    if (list->Count() > 0)
    {
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            PerformLayoutCalculation(LayoutAsRect(rect->GetChild(i)), action);
        for (int32_t i = 0; i < list->Count(); ++i)
            if (ILayoutElement* element = EventSystems::Detail::AsHandler<ILayoutElement>(*(*list)[i]))
                action(*element);
    }
    ComponentListPool::Release(list);
}

void LayoutRebuilder::PerformLayoutControl(const Ref<RectTransform>& rect, void (*action)(ILayoutController&))
{
    if (!IsAlive(rect))
        return;
    Ref<ComponentList> list = TakeLayoutComponents<ILayoutController>(rect, true);
    if (list->Count() > 0)
    {
        // Self controllers size the rect before a group places children in it.
        for (int32_t i = 0; i < list->Count(); ++i)
            if (EventSystems::Detail::AsHandler<ILayoutSelfController>(*(*list)[i]))
                action(*EventSystems::Detail::AsHandler<ILayoutController>(*(*list)[i]));
        for (int32_t i = 0; i < list->Count(); ++i)
            if (!EventSystems::Detail::AsHandler<ILayoutSelfController>(*(*list)[i]))
                action(*EventSystems::Detail::AsHandler<ILayoutController>(*(*list)[i]));
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            PerformLayoutControl(LayoutAsRect(rect->GetChild(i)), action);
    }
    ComponentListPool::Release(list);
}

// ---- LayoutUtility -----------------------------------------------------------

float LayoutUtility::GetLayoutProperty(const Ref<RectTransform>& rect, Property property, float defaultValue,
                                       ILayoutElement*& source)
{
    source = nullptr;
    if (!IsAlive(rect))
        return 0.0f;
    Ref<ComponentList> list = LayoutRebuilder::TakeLayoutComponents<ILayoutElement>(rect, false);
    float min = defaultValue;
    int32_t maxPriority = INT32_MIN;
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        Component& component = *(*list)[i];
        if (!LayoutRebuilder::IsCountingComponent(component))
            continue;
        ILayoutElement* element = EventSystems::Detail::AsHandler<ILayoutElement>(component);
        int32_t priority = element->get_layoutPriority();
        if (priority < maxPriority)
            continue;
        float value = property(*element);
        if (value < 0.0f)
            continue;
        if (priority > maxPriority)
        {
            min = value;
            maxPriority = priority;
            source = element;
        }
        else if (value > min)
        {
            min = value;
            source = element;
        }
    }
    ComponentListPool::Release(list);
    return min;
}

float LayoutUtility::GetMinWidth(const Ref<RectTransform>& rect)
{
    return GetLayoutProperty(
        rect, [](ILayoutElement& e) { return e.get_minWidth(); }, 0.0f);
}

float LayoutUtility::GetPreferredWidth(const Ref<RectTransform>& rect)
{
    return std::max(GetLayoutProperty(
                        rect, [](ILayoutElement& e) { return e.get_minWidth(); }, 0.0f),
                    GetLayoutProperty(
                        rect, [](ILayoutElement& e) { return e.get_preferredWidth(); }, 0.0f));
}

float LayoutUtility::GetFlexibleWidth(const Ref<RectTransform>& rect)
{
    return GetLayoutProperty(
        rect, [](ILayoutElement& e) { return e.get_flexibleWidth(); }, 0.0f);
}

float LayoutUtility::GetMinHeight(const Ref<RectTransform>& rect)
{
    return GetLayoutProperty(
        rect, [](ILayoutElement& e) { return e.get_minHeight(); }, 0.0f);
}

float LayoutUtility::GetPreferredHeight(const Ref<RectTransform>& rect)
{
    return std::max(GetLayoutProperty(
                        rect, [](ILayoutElement& e) { return e.get_minHeight(); }, 0.0f),
                    GetLayoutProperty(
                        rect, [](ILayoutElement& e) { return e.get_preferredHeight(); }, 0.0f));
}

float LayoutUtility::GetFlexibleHeight(const Ref<RectTransform>& rect)
{
    return GetLayoutProperty(
        rect, [](ILayoutElement& e) { return e.get_flexibleHeight(); }, 0.0f);
}
} // namespace UI
} // namespace OrvexEngine

namespace UILayout = OrvexEngine::UI;

ORVEX_SCRIPT_CLASS(UILayout::ILayoutElement::Tag, "OrvexEngine.dll", "OrvexEngine.UI", "ILayoutElement")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Interface | SR::ClassAttr::Abstract);
    c.AbstractMethod<void()>("CalculateLayoutInputHorizontal");
    c.AbstractMethod<void()>("CalculateLayoutInputVertical");
    c.AbstractMethod<float()>("get_minWidth");
    c.AbstractMethod<float()>("get_preferredWidth");
    c.AbstractMethod<float()>("get_flexibleWidth");
    c.AbstractMethod<float()>("get_minHeight");
    c.AbstractMethod<float()>("get_preferredHeight");
    c.AbstractMethod<float()>("get_flexibleHeight");
    c.AbstractMethod<int32_t()>("get_layoutPriority");
}

ORVEX_SCRIPT_CLASS(UILayout::ILayoutController::Tag, "OrvexEngine.dll", "OrvexEngine.UI", "ILayoutController")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Interface | SR::ClassAttr::Abstract);
    c.AbstractMethod<void()>("SetLayoutHorizontal");
    c.AbstractMethod<void()>("SetLayoutVertical");
}

ORVEX_SCRIPT_CLASS(UILayout::ILayoutGroup::Tag, "OrvexEngine.dll", "OrvexEngine.UI", "ILayoutGroup")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Interface | SR::ClassAttr::Abstract);
    c.Implements<UILayout::ILayoutController>();
}

ORVEX_SCRIPT_CLASS(UILayout::ILayoutSelfController::Tag, "OrvexEngine.dll", "OrvexEngine.UI", "ILayoutSelfController")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Interface | SR::ClassAttr::Abstract);
    c.Implements<UILayout::ILayoutController>();
}

ORVEX_SCRIPT_CLASS(UILayout::ILayoutIgnorer::Tag, "OrvexEngine.dll", "OrvexEngine.UI", "ILayoutIgnorer")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Interface | SR::ClassAttr::Abstract);
    c.AbstractMethod<bool()>("get_ignoreLayout");
}
