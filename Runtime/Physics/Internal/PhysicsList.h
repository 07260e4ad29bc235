#pragma once

// An intrusive doubly linked list: each member carries its node, so joining
// and leaving cost nothing and never allocate. The physics manager's depth
// buckets and interpolation list, the fixed-step members of the cloths. Main
// thread.

template <class T>
class PhysicsListNode
{
public:
    explicit PhysicsListNode(T* owner = nullptr)
        : m_Data(owner)
    {
    }
    ~PhysicsListNode() { RemoveFromList(); }
    PhysicsListNode(const PhysicsListNode&) = delete;
    PhysicsListNode& operator=(const PhysicsListNode&) = delete;

    bool IsInList() const { return m_Next != nullptr; }
    void RemoveFromList()
    {
        if (m_Next != nullptr)
        {
            m_Next->m_Prev = m_Prev;
            m_Prev->m_Next = m_Next;
        }
        m_Next = m_Prev = nullptr;
    }
    T* GetData() const { return m_Data; }
    void SetData(T* data) { m_Data = data; }

private:
    template <class>
    friend class PhysicsList;
    T* m_Data;
    PhysicsListNode* m_Next = nullptr;
    PhysicsListNode* m_Prev = nullptr;
};

template <class T>
class PhysicsList
{
public:
    typedef PhysicsListNode<T> Node;

    PhysicsList() { m_Head.m_Next = m_Head.m_Prev = &m_Head; }
    ~PhysicsList()
    {
        while (m_Head.m_Next != &m_Head)
            m_Head.m_Next->RemoveFromList();
        m_Head.m_Next = m_Head.m_Prev = nullptr;
    }
    PhysicsList(const PhysicsList&) = delete;
    PhysicsList& operator=(const PhysicsList&) = delete;

    // Moves the node out of any list it is in, to the end of this one.
    void push_back(Node& node)
    {
        node.RemoveFromList();
        node.m_Prev = m_Head.m_Prev;
        node.m_Next = &m_Head;
        m_Head.m_Prev->m_Next = &node;
        m_Head.m_Prev = &node;
    }
    bool empty() const { return m_Head.m_Next == &m_Head; }
    int size() const
    {
        int count = 0;
        for (const Node* n = m_Head.m_Next; n != &m_Head; n = n->m_Next)
            count++;
        return count;
    }

    // Plain iteration: the body must not unlink (ForEach allows it).
    class iterator
    {
    public:
        explicit iterator(Node* node)
            : m_Node(node)
        {
        }
        T& operator*() const { return *m_Node->GetData(); }
        Node& GetNode() const { return *m_Node; }
        iterator& operator++()
        {
            m_Node = m_Node->m_Next;
            return *this;
        }
        bool operator!=(const iterator& other) const { return m_Node != other.m_Node; }

    private:
        Node* m_Node;
    };
    iterator begin() { return iterator(m_Head.m_Next); }
    iterator end() { return iterator(&m_Head); }

    // Calls f(data) for each member; f may unlink the member it is given.
    template <class F>
    void ForEach(F f)
    {
        for (Node* n = m_Head.m_Next; n != &m_Head;)
        {
            Node* next = n->m_Next;
            f(*n->GetData());
            n = next;
        }
    }

private:
    Node m_Head;
};
