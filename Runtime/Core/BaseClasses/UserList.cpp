#include "Runtime/Core/BaseClasses/UserList.h"

#include <algorithm>

#include "Runtime/Core/Messages/MessageHandler.h"

void UserListNode::Clear()
{
    if (m_List != nullptr)
        m_List->RemoveAt(m_Index);
    m_List = nullptr;
    m_Index = -1;
}

void UserList::RemoveAt(int index)
{
    const size_t last = m_Entries.size() - 1;
    if (size_t(index) != last)
    {
        Entry& moved = m_Entries[size_t(index)];
        moved = m_Entries[last];
        if (moved.index == -1)
            static_cast<UserListNode*>(moved.other)->m_Index = index;
        else
            static_cast<UserList*>(moved.other)->m_Entries[size_t(moved.index)].index = index;
    }
    m_Entries.pop_back();
}

void UserList::Clear()
{
    for (size_t i = 0; i < m_Entries.size(); i++)
    {
        const Entry entry = m_Entries[i];
        if (entry.index == -1)
        {
            UserListNode* node = static_cast<UserListNode*>(entry.other);
            node->m_List = nullptr;
            node->m_Index = -1;
        }
        else if (entry.other != this)
        {
            // Removing our entry there may move one of its entries that points
            // back here; that only rewrites an index we have not reached yet.
            static_cast<UserList*>(entry.other)->RemoveAt(int(entry.index));
        }
    }
    m_Entries.free();
}

void UserList::AddUser(UserListNode& node)
{
    node.Clear();
    node.m_List = this;
    node.m_Index = int(m_Entries.size());
    m_Entries.push_back(Entry{&node, -1});
}

void UserList::AddUserList(UserList& other)
{
    const int64_t ownIndex = int64_t(m_Entries.size());
    m_Entries.push_back(Entry{&other, int64_t(other.m_Entries.size())});
    other.m_Entries.push_back(Entry{this, ownIndex});
}

Object* UserList::GetEntryTarget(int index) const
{
    const Entry& entry = m_Entries[size_t(index)];
    if (entry.index == -1)
        return static_cast<const UserListNode*>(entry.other)->m_Target;
    return static_cast<const UserList*>(entry.other)->m_Target;
}

void UserList::SendMessage(const EngineMessage& message, MessageArgument& data)
{
    size_t i = m_Entries.size();
    while (i > 0)
    {
        SendMessageToObject(GetEntryTarget(int(i - 1)), message, data);
        // A handler may have removed users, this one or others.
        i = std::min(i - 1, m_Entries.size());
    }
}

bool UserList::Validate() const
{
    for (size_t k = 0; k < m_Entries.size(); k++)
    {
        const Entry& entry = m_Entries[k];
        if (entry.index == -1)
        {
            const UserListNode* node = static_cast<const UserListNode*>(entry.other);
            if (node->m_List != this || node->m_Index != int(k))
                return false;
        }
        else
        {
            const UserList* other = static_cast<const UserList*>(entry.other);
            if (entry.index < 0 || size_t(entry.index) >= other->m_Entries.size())
                return false;
            const Entry& back = other->m_Entries[size_t(entry.index)];
            if (back.other != this || back.index != int64_t(k))
                return false;
        }
    }
    return true;
}
