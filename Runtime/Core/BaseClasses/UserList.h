#pragma once

// Links between an asset and the engine objects that use it, so the asset can
// tell its users when it changes. Both ends are embedded in their objects and
// link both ways: every entry knows where its back reference sits, so removal
// is O(1) (the last entry moves into the hole and its back reference is
// corrected). Main thread only.
//
//   UserListNode  in a user: the list it is in and its index there.
//   UserList      in a used object: {node, -1} per user, or {other list,
//                 this list's index in that list} per list link.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"

class Object;
class EngineMessage;
struct MessageArgument;
class UserList;

class UserListNode
{
public:
    explicit UserListNode(Object* target)
        : m_Target(target)
    {
    }
    ~UserListNode() { Clear(); }
    UserListNode(const UserListNode&) = delete;
    UserListNode& operator=(const UserListNode&) = delete;

    // Leaves the list it is in, if any.
    void Clear();

    bool IsInList() const { return m_List != nullptr; }
    Object* GetTarget() const { return m_Target; }
    UserList* GetList() const { return m_List; }
    int GetIndex() const { return m_Index; }

private:
    friend class UserList;
    Object* m_Target;
    UserList* m_List = nullptr;
    int m_Index = -1;
};

class UserList
{
public:
    explicit UserList(Object* target)
        : m_Target(target)
    {
    }
    ~UserList() { Clear(); }
    UserList(const UserList&) = delete;
    UserList& operator=(const UserList&) = delete;

    // Unlinks every node and every linked list, then frees the array.
    void Clear();
    // The node leaves any list it is in first.
    void AddUser(UserListNode& node);
    // Links both lists to each other; each holds an entry for the other.
    void AddUserList(UserList& other);
    // Sends to the owner of every entry, last first; entries removed by a
    // handler are skipped, entries added by one are not reached.
    void SendMessage(const EngineMessage& message, MessageArgument& data);
    void Reserve(int count) { m_Entries.reserve(size_t(count)); }

    int GetSize() const { return int(m_Entries.size()); }
    Object* GetTarget() const { return m_Target; }
    // The owner of entry i: the node's or the linked list's object.
    Object* GetEntryTarget(int index) const;
    bool IsNodeEntry(int index) const { return m_Entries[size_t(index)].index == -1; }

    // Checks every back reference (tests and debugging).
    bool Validate() const;

private:
    friend class UserListNode;

    struct Entry
    {
        void* other; // UserListNode* when index is -1, else UserList*
        int64_t index;
    };
    static_assert(sizeof(Entry) == 16, "entries are two words");

    void RemoveAt(int index);

    Object* m_Target;
    DynamicArray<Entry> m_Entries{kMemDynamicArray};
};
