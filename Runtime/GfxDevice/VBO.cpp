/*
 * Gives each buffer zeroed stream state and a list link that is undone on destruction.
 */
#include "Runtime/GfxDevice/VBO.h"

#include <cstring>

void GfxListNode::InsertAfter(GfxListNode& position)
{
    Unlink();
    prev = &position;
    next = position.next;
    position.next->prev = this;
    position.next = this;
}

void GfxListNode::Unlink()
{
    prev->next = next;
    next->prev = prev;
    // Pointing at itself again makes a repeated Unlink harmless, so callers need no IsLinked
    // check.
    prev = this;
    next = this;
}

VBO::VBO()
{
    std::memset(m_Streams, 0, sizeof(m_Streams));
    std::memset(m_StreamModes, 0, sizeof(m_StreamModes));
    std::memset(m_IsStreamMapped, 0, sizeof(m_IsStreamMapped));
    m_ListNode.owner = this;
}

VBO::~VBO()
{
    m_ListNode.Unlink();
}
