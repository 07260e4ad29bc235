#include "Runtime/Core/Process/IdFreeList.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"

IdFreeList::IdFreeList()
{
    // Entry 0 stands in for the id that is never handed out.
    m_Next.push_back(2);
    m_Head = 1;
}

uint32_t IdFreeList::Allocate()
{
    const uint32_t id = m_Head;
    if (id == m_Next.size())
        m_Next.push_back(id + 1);
    m_Head = m_Next[id];
    return id;
}

void IdFreeList::Release(uint32_t id)
{
    if (id == 0 || id >= m_Next.size())
    {
        ErrorString(FormatString("Releasing id %u that was never allocated", id));
        return;
    }
    m_Next[id] = m_Head;
    m_Head = id;
}

IdFreeList& GetMeshIdFreeList()
{
    static IdFreeList list;
    return list;
}
