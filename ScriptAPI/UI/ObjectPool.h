#pragma once

// A pool of reusable elements, shared by the dispatcher and the UI's list
// pools. Elements are handed out from a stack and made new only when it is
// empty, so per-frame queries allocate nothing once the pool holds enough.

#include <cstdint>
#include <vector>

namespace OrvexEngine
{
namespace UI
{
// Element is a pointer-like handle (a managed reference or a raw pointer);
// make builds a new one.
template <class Element>
class ObjectPool
{
public:
    using Action = void (*)(Element& element);
    using Make = Element (*)();

    ObjectPool(Make make, Action actionOnGet, Action actionOnRelease)
        : m_Make(make),
          m_ActionOnGet(actionOnGet),
          m_ActionOnRelease(actionOnRelease)
    {
    }

    Element Get()
    {
        Element element;
        if (m_Stack.empty())
        {
            element = m_Make();
            ++m_CountAll;
        }
        else
        {
            element = std::move(m_Stack.back());
            m_Stack.pop_back();
        }
        if (m_ActionOnGet)
            m_ActionOnGet(element);
        return element;
    }
    void Release(Element element)
    {
        if (!m_Stack.empty() && m_Stack.back() == element)
            ReportDoubleRelease();
        if (m_ActionOnRelease)
            m_ActionOnRelease(element);
        m_Stack.push_back(std::move(element));
    }

    int32_t countAll() const { return m_CountAll; }
    int32_t countInactive() const { return static_cast<int32_t>(m_Stack.size()); }
    int32_t countActive() const { return m_CountAll - countInactive(); }

private:
    static void ReportDoubleRelease();

    std::vector<Element> m_Stack;
    Make m_Make;
    Action m_ActionOnGet;
    Action m_ActionOnRelease;
    int32_t m_CountAll = 0;
};

// Logged through the script log, so it is declared apart from the template.
void LogPoolDoubleRelease();
template <class Element>
void ObjectPool<Element>::ReportDoubleRelease()
{
    LogPoolDoubleRelease();
}
} // namespace UI
} // namespace OrvexEngine
