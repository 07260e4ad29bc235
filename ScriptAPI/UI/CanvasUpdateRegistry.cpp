#include "ScriptAPI/UI/CanvasUpdateRegistry.h"

#include <string>

#include "ScriptAPI/Canvas.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/EventSystems/EventData.h"

namespace SR = ScriptRuntime;
using ScriptRuntime::Ref;

namespace OrvexEngine
{
namespace UI
{
namespace
{
std::string CanvasUpdateRegistryElementText(const ICanvasElement* element)
{
    Ref<Transform> transform = element ? element->get_transform() : nullptr;
    return EventSystems::NameOrNull(transform.Get());
}
} // namespace

CanvasUpdateRegistry& CanvasUpdateRegistry::instance()
{
    static CanvasUpdateRegistry* registry = new CanvasUpdateRegistry();
    return *registry;
}

CanvasUpdateRegistry::CanvasUpdateRegistry()
{
    // Never unsubscribed: the registry lives for the whole run.
    Canvas::add_willRenderCanvases(WillRenderCanvases::Create([] { instance().PerformUpdate(); }));
}

void CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(ICanvasElement* element, Ref<SR::Object> keepAlive)
{
    CanvasUpdateRegistry& registry = instance();
    if (element == nullptr || registry.m_LayoutRebuildQueue.Contains(element))
        return;
    registry.m_LayoutRebuildQueue.Add(element);
    if (keepAlive)
        registry.m_KeepAlive[element] = std::move(keepAlive);
}

void CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(ICanvasElement* element, Ref<SR::Object> keepAlive)
{
    CanvasUpdateRegistry& registry = instance();
    if (registry.m_PerformingGraphicUpdate)
    {
        Debug::LogError(SR::String::FromUtf8("Trying to add " + CanvasUpdateRegistryElementText(element) +
                                             " for graphic rebuild while we are already inside a graphic "
                                             "rebuild loop. This is not supported."));
        return;
    }
    if (element == nullptr || registry.m_GraphicRebuildQueue.Contains(element))
        return;
    registry.m_GraphicRebuildQueue.Add(element);
    if (keepAlive)
        registry.m_KeepAlive[element] = std::move(keepAlive);
}

void CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(ICanvasElement* element)
{
    CanvasUpdateRegistry& registry = instance();
    const std::string refused = "Trying to remove " + CanvasUpdateRegistryElementText(element) +
                                " from rebuild list while we are already inside a rebuild loop. This is not "
                                "supported.";
    if (registry.m_PerformingLayoutUpdate)
        Debug::LogError(SR::String::FromUtf8(refused));
    else
        registry.m_LayoutRebuildQueue.Remove(element);
    if (registry.m_PerformingGraphicUpdate)
        Debug::LogError(SR::String::FromUtf8(refused));
    else
        registry.m_GraphicRebuildQueue.Remove(element);
    if (!registry.m_LayoutRebuildQueue.Contains(element) && !registry.m_GraphicRebuildQueue.Contains(element))
        registry.m_KeepAlive.erase(element);
}

bool CanvasUpdateRegistry::ObjectValidForUpdate(const ICanvasElement* element)
{
    if (element == nullptr)
        return false;
    if (const auto* engineObject = dynamic_cast<const OrvexEngine::Object*>(element))
        return EventSystems::IsAlive(engineObject);
    return true;
}

int32_t CanvasUpdateRegistry::ParentCount(const Ref<Transform>& child)
{
    if (!EventSystems::IsAlive(child))
        return 0;
    int32_t count = 0;
    for (Ref<Transform> parent = child->get_parent(); EventSystems::IsAlive(parent); parent = parent->get_parent())
        ++count;
    return count;
}

void CanvasUpdateRegistry::RunStages(Collections::IndexedSet<ICanvasElement*>& queue, CanvasUpdate first,
                                     CanvasUpdate last)
{
    for (int32_t stage = static_cast<int32_t>(first); stage <= static_cast<int32_t>(last); ++stage)
    {
        // The count is read again at every step: elements added meanwhile join this stage.
        for (int32_t j = 0; j < queue.Count(); ++j)
        {
            ICanvasElement* element = queue[j];
            if (!ObjectValidForUpdate(element))
                continue;
            try
            {
                element->Rebuild(static_cast<CanvasUpdate>(stage));
            }
            catch (const SR::ScriptException& e)
            {
                Debug::LogException(e.GetException(), element->get_transform());
            }
            catch (const std::exception& e)
            {
                Debug::LogException(SR::CreateException<SR::Exception>(e.what()), element->get_transform());
            }
        }
    }
}

void CanvasUpdateRegistry::PerformUpdate()
{
    auto dead = [](ICanvasElement* element) { return element == nullptr || element->IsDestroyed(); };
    m_LayoutRebuildQueue.RemoveAll(dead);
    m_GraphicRebuildQueue.RemoveAll(dead);

    m_PerformingLayoutUpdate = true;
    // Fewer ancestors first: parents rebuild before their children. Parent
    // counts are worked out once per element rather than per comparison.
    std::unordered_map<ICanvasElement*, int32_t> depth;
    for (ICanvasElement* element : m_LayoutRebuildQueue.List())
        depth[element] = ParentCount(element->get_transform());
    m_LayoutRebuildQueue.Sort([&depth](ICanvasElement* a, ICanvasElement* b) { return depth[a] < depth[b]; });
    RunStages(m_LayoutRebuildQueue, CanvasUpdate::Prelayout, CanvasUpdate::PostLayout);
    m_LayoutRebuildQueue.Clear();
    m_PerformingLayoutUpdate = false;
    m_PerformingGraphicUpdate = true;

    RunStages(m_GraphicRebuildQueue, CanvasUpdate::PreRender, CanvasUpdate::LatePreRender);
    m_GraphicRebuildQueue.Clear();
    m_PerformingGraphicUpdate = false;
    // Only elements queued for the next frame's layout stay held.
    for (auto it = m_KeepAlive.begin(); it != m_KeepAlive.end();)
        it = m_LayoutRebuildQueue.Contains(it->first) ? std::next(it) : m_KeepAlive.erase(it);
}
} // namespace UI
} // namespace OrvexEngine

ORVEX_SCRIPT_CLASS(OrvexEngine::UI::ICanvasElement::Tag, "OrvexEngine.dll", "OrvexEngine.UI", "ICanvasElement")
{
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Interface |
                 ScriptRuntime::ClassAttr::Abstract);
    c.AbstractMethod<void(OrvexEngine::UI::CanvasUpdate)>("Rebuild");
    c.AbstractMethod<Ref<OrvexEngine::Transform>()>("get_transform");
    c.AbstractMethod<bool()>("IsDestroyed");
}
