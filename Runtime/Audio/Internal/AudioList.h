#pragma once

// The manager's lists of sources, listeners, zones and delayed starts: each
// member carries its own node, so joining and leaving are constant-time and
// never allocate. Main thread.

template <class T>
class AudioListNode
{
public:
    explicit AudioListNode(T* owner)
        : m_Owner(owner)
    {
    }
    ~AudioListNode() { Unlink(); }
    AudioListNode(const AudioListNode&) = delete;
    AudioListNode& operator=(const AudioListNode&) = delete;

    bool IsLinked() const { return m_Next != nullptr; }
    void Unlink()
    {
        if (m_Next == nullptr)
            return;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = m_Next = nullptr;
    }
    T* GetOwner() const { return m_Owner; }
    AudioListNode* GetNext() const { return m_Next; }
    AudioListNode* GetPrev() const { return m_Prev; }

private:
    template <class>
    friend class AudioList;
    T* m_Owner;
    AudioListNode* m_Prev = nullptr;
    AudioListNode* m_Next = nullptr;
};

template <class T>
class AudioList
{
public:
    AudioList()
        : m_Root(nullptr)
    {
        m_Root.m_Prev = m_Root.m_Next = &m_Root;
    }
    ~AudioList() { Clear(); }
    AudioList(const AudioList&) = delete;
    AudioList& operator=(const AudioList&) = delete;

    // Takes the node from whatever list holds it.
    void PushBack(AudioListNode<T>& node)
    {
        node.Unlink();
        node.m_Prev = m_Root.m_Prev;
        node.m_Next = &m_Root;
        m_Root.m_Prev->m_Next = &node;
        m_Root.m_Prev = &node;
    }
    bool Empty() const { return m_Root.m_Next == &m_Root; }
    AudioListNode<T>* First() const { return m_Root.m_Next == &m_Root ? nullptr : m_Root.m_Next; }
    AudioListNode<T>* Last() const { return m_Root.m_Prev == &m_Root ? nullptr : m_Root.m_Prev; }
    // Null after the last node.
    AudioListNode<T>* Next(const AudioListNode<T>* node) const
    {
        return node->m_Next == &m_Root ? nullptr : node->m_Next;
    }
    int Count() const
    {
        int n = 0;
        for (const AudioListNode<T>* node = First(); node != nullptr; node = Next(node))
            n++;
        return n;
    }
    void Clear()
    {
        while (!Empty())
            m_Root.m_Next->Unlink();
    }
    // Calls f(owner) for each member; the next node is taken before the call,
    // so f may move or unlink the one it is given.
    template <class F>
    void ForEach(F f) const
    {
        AudioListNode<T>* node = First();
        while (node != nullptr)
        {
            AudioListNode<T>* next = Next(node);
            f(*node->GetOwner());
            node = next;
        }
    }

private:
    AudioListNode<T> m_Root;
};
