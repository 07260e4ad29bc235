#pragma once

// The script-side scheduler of the UI: elements whose layout or geometry must
// be recomputed register here, and once a frame, just before the canvases
// draw, every registered element is rebuilt: all layout stages first (parents
// before children), then the graphic stages. Also the ordered set the UI uses
// for its queues.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "ScriptAPI/Transform.h"

namespace OrvexEngine
{
namespace UI
{
enum class CanvasUpdate : int32_t
{
    Prelayout = 0,
    Layout = 1,
    PostLayout = 2,
    PreRender = 3,
    LatePreRender = 4,
    MaxUpdateValue = 5,
};

struct ICanvasElement
{
    struct Tag
    {
        ORVEX_SCRIPT_VALUE(Tag)
    };
    static const ScriptRuntime::Class& StaticClass() { return Tag::StaticClass(); }
    virtual ~ICanvasElement() = default;
    virtual void Rebuild(CanvasUpdate executing) = 0;
    virtual Ref<Transform> get_transform() const = 0;
    virtual bool IsDestroyed() const = 0;
};

namespace Collections
{
// Distinct items in list order with constant-time lookup; removal moves the
// last item into the gap, so it does not keep the order.
template <class T, class Hash = std::hash<T>>
class IndexedSet
{
public:
    void Add(const T& item)
    {
        if (m_Dictionary.count(item) != 0)
            return;
        m_List.push_back(item);
        m_Dictionary.emplace(item, static_cast<int32_t>(m_List.size()) - 1);
    }
    bool Remove(const T& item)
    {
        auto found = m_Dictionary.find(item);
        if (found == m_Dictionary.end())
            return false;
        RemoveAt(found->second);
        return true;
    }
    void RemoveAt(int32_t index)
    {
        m_Dictionary.erase(m_List[static_cast<size_t>(index)]);
        if (static_cast<size_t>(index) + 1 == m_List.size())
        {
            m_List.pop_back();
            return;
        }
        m_List[static_cast<size_t>(index)] = std::move(m_List.back());
        m_List.pop_back();
        m_Dictionary[m_List[static_cast<size_t>(index)]] = index;
    }
    bool Contains(const T& item) const { return m_Dictionary.count(item) != 0; }
    int32_t IndexOf(const T& item) const
    {
        auto found = m_Dictionary.find(item);
        return found == m_Dictionary.end() ? -1 : found->second;
    }
    const T& operator[](int32_t index) const { return m_List[static_cast<size_t>(index)]; }
    void Set(int32_t index, const T& item)
    {
        m_Dictionary.erase(m_List[static_cast<size_t>(index)]);
        m_List[static_cast<size_t>(index)] = item;
        m_Dictionary[item] = index;
    }
    int32_t Count() const { return static_cast<int32_t>(m_List.size()); }
    void Clear()
    {
        m_List.clear();
        m_Dictionary.clear();
    }
    // Removes with Remove, so the item moved into a gap is tested next.
    template <class Match>
    void RemoveAll(Match match)
    {
        int32_t i = 0;
        while (i < Count())
        {
            if (match(m_List[static_cast<size_t>(i)]))
                Remove(T(m_List[static_cast<size_t>(i)]));
            else
                ++i;
        }
    }
    template <class Less>
    void Sort(Less less)
    {
        std::sort(m_List.begin(), m_List.end(), less);
        for (size_t i = 0; i < m_List.size(); ++i)
            m_Dictionary[m_List[i]] = static_cast<int32_t>(i);
    }
    const std::vector<T>& List() const { return m_List; }

private:
    std::vector<T> m_List;
    std::unordered_map<T, int32_t, Hash> m_Dictionary;
};
} // namespace Collections

class CanvasUpdateRegistry
{
public:
    static CanvasUpdateRegistry& instance();

    // keepAlive holds the element's object while it waits in a queue.
    static void RegisterCanvasElementForLayoutRebuild(ICanvasElement* element,
                                                      Ref<ScriptRuntime::Object> keepAlive = nullptr);
    static void RegisterCanvasElementForGraphicRebuild(ICanvasElement* element,
                                                       Ref<ScriptRuntime::Object> keepAlive = nullptr);
    static void UnRegisterCanvasElementForRebuild(ICanvasElement* element);
    static bool IsRebuildingLayout() { return instance().m_PerformingLayoutUpdate; }
    static bool IsRebuildingGraphics() { return instance().m_PerformingGraphicUpdate; }

    // Runs once a frame from the canvases' will-render event.
    void PerformUpdate();

private:
    CanvasUpdateRegistry();
    static bool ObjectValidForUpdate(const ICanvasElement* element);
    static int32_t ParentCount(const Ref<Transform>& child);
    void RunStages(Collections::IndexedSet<ICanvasElement*>& queue, CanvasUpdate first, CanvasUpdate last);

    bool m_PerformingLayoutUpdate = false;
    bool m_PerformingGraphicUpdate = false;
    Collections::IndexedSet<ICanvasElement*> m_LayoutRebuildQueue;
    Collections::IndexedSet<ICanvasElement*> m_GraphicRebuildQueue;
    std::unordered_map<ICanvasElement*, Ref<ScriptRuntime::Object>> m_KeepAlive;
};
} // namespace UI
} // namespace OrvexEngine

ORVEX_SCRIPT_ENUM(OrvexEngine::UI::CanvasUpdate, "OrvexEngine.dll", "OrvexEngine.UI", "CanvasUpdate")
