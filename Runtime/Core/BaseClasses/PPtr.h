#pragma once

// Typed lazy object reference. It keeps the instance id and resolves it on first
// use (which may load the object from its file). The resolved pointer is cached
// together with the destroy generation it was taken at, so a reference never
// hands out a pointer to an object destroyed since: once any object has been
// destroyed the cache is re-validated through the instance-id map.

#include <string>

#include "Runtime/Core/BaseClasses/Object.h"

template <class T>
class PPtr
{
public:
    PPtr()
        : m_InstanceID(0),
          m_Cached(nullptr),
          m_Generation(0)
    {
    }
    PPtr(const T* object) { Assign(object); }
    PPtr(const PPtr& other) = default;
    PPtr& operator=(const PPtr& other) = default;
    PPtr& operator=(const T* object)
    {
        Assign(object);
        return *this;
    }

    template <class U>
    PPtr(const PPtr<U>& other)
        : m_InstanceID(other.GetInstanceID()),
          m_Cached(nullptr),
          m_Generation(0)
    {
    }

    static PPtr FromInstanceID(int instanceID)
    {
        PPtr p;
        p.m_InstanceID = instanceID;
        return p;
    }

    int GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int instanceID)
    {
        m_InstanceID = instanceID;
        m_Cached = nullptr;
    }
    bool IsNull() const { return m_InstanceID == 0; }

    // The lazy word of this reference in its unresolved form (0 for null).
    intptr_t GetUnresolvedWord() const { return LazyReferenceFromInstanceID(m_InstanceID); }
    void SetUnresolvedWord(intptr_t word) { SetInstanceID(word == 0 ? 0 : InstanceIDFromLazyReference(word)); }

    // Resolves (loading when needed); null when the object is gone or of another class.
    T* Resolve() const
    {
        if (m_Cached != nullptr && m_Generation == GetObjectDestroyGeneration())
            return m_Cached;
        if (m_InstanceID == 0)
            return nullptr;
        Object* obj = DereferenceInstanceID(m_InstanceID);
        T* typed = dynamic_pptr_cast<T>(obj);
        m_Cached = typed;
        m_Generation = GetObjectDestroyGeneration();
        return typed;
    }

    // Like Resolve but never loads: only objects already in the id map.
    T* ResolveLoaded() const
    {
        if (m_Cached != nullptr && m_Generation == GetObjectDestroyGeneration())
            return m_Cached;
        return m_InstanceID == 0 ? nullptr : dynamic_pptr_cast<T>(FindObjectByInstanceIDUnlocked(m_InstanceID));
    }

    // What Resolve would return without looking anything up, or null when it
    // would have to look (or the reference is null).
    T* GetIfResolved() const
    {
        return m_Cached != nullptr && m_Generation == GetObjectDestroyGeneration() ? m_Cached : nullptr;
    }

    operator T*() const { return Resolve(); }
    T* operator->() const { return Resolve(); }
    T& operator*() const { return *Resolve(); }

    bool operator==(const PPtr& o) const { return m_InstanceID == o.m_InstanceID; }
    bool operator!=(const PPtr& o) const { return m_InstanceID != o.m_InstanceID; }
    bool operator<(const PPtr& o) const { return m_InstanceID < o.m_InstanceID; }

    // "PPtr<" + class name + ">", built once per referenced class.
    static const char* GetTypeString()
    {
        static const std::string name = std::string("PPtr<") + T::GetClassStringStatic() + ">";
        return name.c_str();
    }

    // The pass converts the id to and from ("m_FileID", "m_PathID").
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(*this);
    }

private:
    void Assign(const T* object)
    {
        m_InstanceID = object != nullptr ? object->GetInstanceID() : 0;
        m_Cached = m_InstanceID != 0 ? const_cast<T*>(object) : nullptr;
        m_Generation = GetObjectDestroyGeneration();
    }

    int m_InstanceID;
    mutable T* m_Cached;
    mutable uint32_t m_Generation;
};
